// Writes the editor's built-in project templates into a folder, as the files TEMPLATE_<NAME>.<ext> that
// the build compiles in as RCDATA resources, and a preview sheet of the three:
//   template_generator <folder> [<preview.png>]
// Cinder (dark, warm accent) and Mistral 4K (light, drawn for 100, 150 and 200 %) are current projects of
// engine-600 skins holding a small player: the main form "OVIXMainForm" with cover art, a running line of
// the playing title, the track time, a spectrum, a seek bar, the transport buttons and a volume slider,
// the main menu on a right click and a script run when the form is placed; and the form "PlaylistFrame"
// with the player's shared "Playlist" control, glued below the main form. Blank is a version-5 project of
// an engine-500 skin with one empty form of 300 x 200, so that a new blank project runs the 500-to-600
// converter. Every texture is drawn here, and each skin's preview is a picture of its forms.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Bindings.h"
#include "VOZ.Controls.Buttons.h"
#include "VOZ.Controls.CoverArt.h"
#include "VOZ.Controls.Displays.SignalVisuals.h"
#include "VOZ.Controls.Displays.Text.h"
#include "VOZ.Controls.Playlist.Classes.h"
#include "VOZ.Controls.Playlist.h"
#include "VOZ.Controls.RunningLine.h"
#include "VOZ.Controls.SeekBar.h"
#include "VOZ.Controls.Sliders.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Manager.h"
#include "VOZ.Providers.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.Projects.h"
#include "VOZ.Skins.Settings.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.FileSystem.h"

#include "Graphics.Canvas.h"

#include "RTL.Exceptions.h"
#include "RTL.Strings.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One row of the table below. Version decides two things in WriteTemplate: which forms are built
// and which project format writes them. The four colours are the whole palette that the textures,
// controls and pictures draw from.
struct TTemplate
{
    // The file name without its extension; WriteTemplate puts the folder before it and the
    // format's extension after it.
    const char16_t* ResourceName;
    const char16_t* Name;
    const char16_t* Description;
    Word Version;
    // The scale factors the textures are drawn for besides 100 %.
    TVOZScalingFactors ExtraScales;
    // 0xRRGGBB
    uint32_t Background;
    uint32_t Panel;
    uint32_t Accent;
    uint32_t Text;
};

// The order of the rows matters: main collects the pictures in this order, and WritePreviewSheet
// pairs Templates[I] with picture I. That sheet is laid out for exactly three entries, so a
// further row needs its loop and width changed too.
const TTemplate Templates[] = {
    {u"TEMPLATE_CINDER",
     u"Cinder",
     u"A dark skin with warm accents.",
     600,
     {},
     0x1E1C1A,
     0x2E2A26,
     0xE0782A,
     0xF2E8DC},
    {u"TEMPLATE_MISTRAL4K",
     u"Mistral 4K",
     u"A light skin for high-resolution screens.",
     600,
     {TVOZScalingFactor::sf150, TVOZScalingFactor::sf200},
     0xEEF1F4,
     0xDDE3E9,
     0x3A7BC8,
     0x1F2A36},
    {u"TEMPLATE_BLANK",
     u"Blank",
     u"An empty skin to start from.",
     500,
     {},
     0xFFFFFF,
     0xFFFFFF,
     0x808080,
     0x000000},
};

// The player and the playlist share the width 420, so stacked they make a picture of 420 x 370
// with no strip left at the side. WritePreviewSheet repeats this width as its own constant and
// must follow a change here.
constexpr TSize PlayerSize{420, 170};
constexpr TSize PlaylistSize{420, 200};
constexpr TSize BlankSize{300, 200};

// The player's places at 96 DPI.
constexpr TRect CoverPlace{10, 10, 140, 140};
constexpr TRect TitlePlace{150, 12, 410, 32};
constexpr TRect TimePlace{150, 36, 260, 56};
constexpr TRect SpectrumPlace{150, 60, 410, 100};
constexpr TRect SeekPlace{150, 106, 410, 118};
// The four buttons start at SeekPlace.Left and step by 26 + 6, so they sit at x = 150, 182, 214
// and 246. The last one ends at 272, clear of the volume slider at 310; a larger size or a fifth
// button has to keep that gap in mind.
constexpr Integer ButtonSize = 26;
constexpr Integer ButtonTop = 128;
constexpr TRect VolumePlace{310, 135, 410, 145};

// The palette holds 0xRRGGBB with an empty top byte, which as an alpha colour would be fully
// transparent, so the alpha is filled in here.
TAlphaColor Opaque(uint32_t ARgb)
{
    return TAlphaColor(0xFF000000u | ARgb);
}

void SetSource(cairo_t* ACairo, uint32_t ARgb, double AAlpha = 1)
{
    // Cairo wants channels from 0 to 1, not premultiplied: 0xE0782A becomes about 0.878, 0.471 and
    // 0.165. It multiplies by the alpha itself when it draws.
    cairo_set_source_rgba(ACairo, ((ARgb >> 16) & 0xFF) / 255.0, ((ARgb >> 8) & 0xFF) / 255.0,
                          (ARgb & 0xFF) / 255.0, AAlpha);
}

// A skin image of AWidth x AHeight whose pixels ADraw paints through Cairo (the same premultiplied
// B, G, R, A bytes).
std::unique_ptr<TZOLSkinImage> DrawImage(Integer AWidth, Integer AHeight,
                                         const std::function<void(cairo_t*)>& ADraw)
{
    // The size is set before Pixels() is read, since the surface draws straight into that memory.
    // ADraw must therefore not resize the image it is painting.
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(AWidth, AHeight);
    // The stride is exactly AWidth * 4, so rows follow each other without padding. The code that
    // copies pixels out of these images, by Y * Width or as one run of W * H, relies on that.
    cairo_surface_t* Surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(Image->Pixels()), CAIRO_FORMAT_ARGB32, AWidth, AHeight, AWidth * 4);
    cairo_t* Cairo = cairo_create(Surface);
    ADraw(Cairo);
    cairo_destroy(Cairo);
    // The flush completes any drawing still pending before the pixels are read directly.
    // Destroying the surface does not free the pixels, because Cairo only borrowed them from
    // Image.
    cairo_surface_flush(Surface);
    cairo_surface_destroy(Surface);
    return Image;
}

// Adds a path and leaves the filling or stroking to the caller. R may be at most half of the
// shorter side, or the corner arcs run into each other.
void RoundedRect(cairo_t* ACairo, double X, double Y, double W, double H, double R)
{
    // Starting a new sub-path keeps Cairo from drawing a line from an earlier current point to the
    // first arc. Each later arc is joined to the one before by a straight line, which gives the
    // sides.
    cairo_new_sub_path(ACairo);
    cairo_arc(ACairo, X + W - R, Y + R, R, -M_PI / 2, 0);
    cairo_arc(ACairo, X + W - R, Y + H - R, R, 0, M_PI / 2);
    cairo_arc(ACairo, X + R, Y + H - R, R, M_PI / 2, M_PI);
    cairo_arc(ACairo, X + R, Y + R, R, M_PI, 3 * M_PI / 2);
    cairo_close_path(ACairo);
}

enum class TGlyph
{
    Previous,
    PlayPause,
    Stop,
    Next
};

// The shapes are given as fractions of a square of side S whose top left corner is X, Y, so one
// set of numbers serves any size. They are filled with whatever source the caller has set.
void DrawGlyph(cairo_t* ACairo, TGlyph AGlyph, double X, double Y, double S)
{
    // Left is the flat side and Right the tip, so the order of the two decides the direction.
    // Previous passes 0.62 and 0.36 and points left, with its tip touching the bar that spans 0.3
    // to 0.36; Next passes 0.38 and 0.64 and points right.
    const auto Triangle = [&](double Left, double Right) {
        cairo_move_to(ACairo, X + Left * S, Y + 0.3 * S);
        cairo_line_to(ACairo, X + Right * S, Y + 0.5 * S);
        cairo_line_to(ACairo, X + Left * S, Y + 0.7 * S);
        cairo_close_path(ACairo);
    };
    switch (AGlyph) {
    case TGlyph::Previous:
        Triangle(0.62, 0.36);
        cairo_rectangle(ACairo, X + 0.3 * S, Y + 0.3 * S, 0.06 * S, 0.4 * S);
        break;
    case TGlyph::PlayPause:
        Triangle(0.32, 0.56);
        cairo_rectangle(ACairo, X + 0.6 * S, Y + 0.32 * S, 0.05 * S, 0.36 * S);
        cairo_rectangle(ACairo, X + 0.69 * S, Y + 0.32 * S, 0.05 * S, 0.36 * S);
        break;
    case TGlyph::Stop:
        cairo_rectangle(ACairo, X + 0.33 * S, Y + 0.33 * S, 0.34 * S, 0.34 * S);
        break;
    case TGlyph::Next:
        Triangle(0.38, 0.64);
        cairo_rectangle(ACairo, X + 0.64 * S, Y + 0.3 * S, 0.06 * S, 0.4 * S);
        break;
    }
    // The parts of a glyph are collected in one path and filled together here.
    cairo_fill(ACairo);
}

// Four frames one under another at AScale (1 at 96 DPI): normal, hover, pressed, disabled.
std::unique_ptr<TZOLSkinImage> DrawButtonFrames(const TTemplate& ATemplate, TGlyph AGlyph, double AScale)
{
    // Rounded to whole pixels: 26 at 150 % gives 39, and at 200 % it gives 52.
    const Integer Side = Integer(std::lround(ButtonSize * AScale));
    return DrawImage(Side, Side * 4, [&](cairo_t* Cairo) {
        // Scales by the rounded side rather than by AScale, so that four frames of 26 units end
        // exactly at Side * 4 and no frame drifts across a pixel border.
        cairo_scale(Cairo, double(Side) / ButtonSize, double(Side) / ButtonSize);
        // The strength of the accent tint laid over the panel colour in each frame, in the order
        // normal, hover, pressed, disabled.
        const double Fill[] = {0.0, 0.18, 0.32, 0.0};
        for (Integer Frame = 0; Frame < 4; ++Frame) {
            const double Top = Frame * ButtonSize;
            // The inset of one unit leaves room for the outline. A line of width 1 centred on the
            // edge covers 0.5 to 1.5, so it stays inside its own frame and does not show in the
            // neighbouring one.
            RoundedRect(Cairo, 1, Top + 1, ButtonSize - 2, ButtonSize - 2, 5);
            SetSource(Cairo, ATemplate.Panel);
            // The path is kept for the tint and again for the outline. The plain stroke at the end
            // clears it, so that DrawGlyph starts with an empty path.
            cairo_fill_preserve(Cairo);
            SetSource(Cairo, ATemplate.Accent, Fill[Frame]);
            cairo_fill_preserve(Cairo);
            SetSource(Cairo, ATemplate.Accent, Frame == 3 ? 0.25 : 0.7);
            cairo_set_line_width(Cairo, 1);
            cairo_stroke(Cairo);
            SetSource(Cairo, Frame == 3 ? ATemplate.Panel : ATemplate.Text, Frame == 3 ? 1 : 0.95);
            DrawGlyph(Cairo, AGlyph, 0, Top, ButtonSize);
        }
    });
}

template <class T>
T* PlaceControl(TVOZCustomVisualItem* AParent, const UnicodeString& AName, const TRect& APlace)
{
    // The rectangle is split in two: its left and top become margins and its width and height
    // become the size. CoverPlace, for example, gives margins of 10 and 10 and a size of 130 x
    // 130. The coordinates are those of AParent at 96 DPI.
    auto* Control = T::Create(VOZManager());
    Control->SetName(AName);
    Control->PlaceInfo()->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop});
    Control->PlaceInfo()->Margins()->SetValue({APlace.Left, APlace.Top, 0, 0});
    Control->PlaceInfo()->Size()->SetValue({APlace.Width(), APlace.Height()});
    Control->SetParent(AParent);
    return Control;
}

// The button's frames drawn for 96 DPI and for each of the template's further scale factors.
void SetButtonTexture(const TTemplate& ATemplate, TVOZControl* AButton, TGlyph AGlyph)
{
    TVOZTexture* Texture = AButton->Skin();
    // The 96 DPI strip comes first and is the only one for a template without extra scales. Each
    // strip is a temporary that is freed at the end of its statement.
    Texture->ImportImage(DrawButtonFrames(ATemplate, AGlyph, 1).get(), 96);
    TZOLSkinImageSet* Images = Texture->GetImage();
    // Walks the scale factors from 125 % to 500 % by counting through the enumeration, so its
    // values have to stay consecutive. Cinder adds nothing here; Mistral 4K adds strips of 39 x
    // 156 and 52 x 208 pixels.
    for (auto Factor = Integer(TVOZScalingFactor::sf125); Factor <= Integer(TVOZScalingFactor::sf500);
         ++Factor)
        if (const auto F = TVOZScalingFactor(Factor); ATemplate.ExtraScales.Contains(F))
            Images->Add(voScalingFactorDPI(F))
                ->AssignImage(DrawButtonFrames(ATemplate, AGlyph, voScalingFactorPercent(F) / 100.0).get());
    // Runs after all the images are in the set, so that the added ones are cut up as well. The
    // count of 4 and the vertical layout must match what DrawButtonFrames draws.
    for (Integer I = 0; I < Images->Count(); ++I) {
        Images->Items(I)->SetLayout(TZOLSkinImageLayout::ilVertical);
        Images->Items(I)->SetFrameCount(4);
    }
}

void SetFont(TVOZControl* AControl, uint32_t AColor, Integer AHeight)
{
    AControl->Font()->SetName(u"DejaVu Sans");
    AControl->Font()->SetHeight(AHeight);
    AControl->Font()->SetColor(Opaque(AColor));
}

void BuildPlayer(const TTemplate& ATemplate, TVOZMainScene* AForm, TZOLPopupMenu* AMainMenu)
{
    // The initial size is what the skin stores for the form, while the bounds give this instance
    // the size that RenderForms reads when it takes the picture.
    AForm->InitialSize()->SetValue(PlayerSize);
    AForm->SetBoundsRect(Bounds(0, 0, PlayerSize.cx, PlayerSize.cy));
    // The template's name is placed inside a quoted Pascal string, so a name with an apostrophe
    // would end the literal early and break the script.
    AForm->OnLoaded()->SetSource(
        u"procedure Execute(Sender: TComponent);\r\nbegin\r\n  Sender.Set('DisplayName', '" +
        UnicodeString(ATemplate.Name) + u"');\r\nend;");
    // One container fills the whole form and carries the background colour and the main menu. The
    // controls are its children, so their places count from its corner.
    TVOZLayoutContainer* Box = TVOZLayoutContainer::Create();
    Box->SetName(u"lcPlayer");
    Box->SetAlignment(TVOZLayoutAlignment::laClient);
    Box->Color()->SetValue(Opaque(ATemplate.Background));
    Box->SetPopupMenu(AMainMenu);
    Box->SetParent(AForm->Layout());

    auto* Cover = PlaceControl<TVOZCoverArtDisplay>(Box, u"caCover", CoverPlace);
    // The link finds its source by name. ProviderStandIns has to hold a provider with this exact
    // name before the link is made, and the same goes for the links below.
    Cover->Bindings()->AddLink(u"prvPlayingFileInfo", u"CoverArt", u"DisplayValue");
    Cover->SetHint(u"The cover of the playing file");

    // This control has no link: its text comes from the shared RunningLineController, which
    // WriteTemplate fills just for the picture.
    auto* Title = PlaceControl<TVOZRunningLine>(Box, u"rlTitle", TitlePlace);
    SetFont(Title, ATemplate.Text, -13);
    Title->SetHint(u"The playing file");

    auto* Time = PlaceControl<TVOZTextDisplay>(Box, u"tdTime", TimePlace);
    SetFont(Time, ATemplate.Accent, -15);
    Time->SetTemplate(u"%v");
    Time->Bindings()->AddLink(u"prvPlayerState", u"TrackPosition", u"DisplayValue");
    Time->SetHint(u"The playing position");

    auto* Spectrum = PlaceControl<TVOZSpectrumDisplay>(Box, u"sdSpectrum", SpectrumPlace);
    Spectrum->Color()->SetValue(Opaque(ATemplate.Accent));
    Spectrum->PeakColor()->SetValue(Opaque(ATemplate.Text));
    // Two links to the same source, one for the data that is drawn and one for the context menu.
    Spectrum->Bindings()->AddLink(u"prvVisual", u"DisplayValue", u"DisplayValue");
    Spectrum->Bindings()->AddLink(u"prvVisual", u"ContextMenu", u"ContextMenu");
    Spectrum->SetHint(u"The spectrum of the playing sound");

    auto* Seek = PlaceControl<TVOZSeekBar>(Box, u"sbSeek", SeekPlace);
    Seek->Color()->SetValue(Opaque(ATemplate.Panel));
    Seek->ColorProgress()->SetValue(Opaque(ATemplate.Accent));
    // Position and duration arrive as two separate values, and the third link carries the action
    // back to the player.
    Seek->Bindings()->AddLink(u"prvPlayerState", u"TrackPosition", u"DisplayValue1");
    Seek->Bindings()->AddLink(u"prvPlayerState", u"TrackDuration", u"DisplayValue2");
    Seek->Bindings()->AddLink(u"prvPlayerState", u"Action", u"Action");
    Seek->SetHint(u"Seek");

    struct TButton
    {
        const char16_t* Name;
        const char16_t* Action;
        const char16_t* Hint;
        TGlyph Glyph;
    };
    const TButton Buttons[] = {
        {u"btnPrevious", u"acPlayerPrevTrack", u"Previous track", TGlyph::Previous},
        {u"btnPlayPause", u"acPlayerPlayPause", u"Play or pause", TGlyph::PlayPause},
        {u"btnStop", u"acPlayerStop", u"Stop", TGlyph::Stop},
        {u"btnNext", u"acPlayerNextTrack", u"Next track", TGlyph::Next},
    };
    // The button row begins flush with the seek bar and moves right by one button and a gap of 6
    // on each pass.
    Integer Left = SeekPlace.Left;
    for (const TButton& Spec : Buttons) {
        auto* Button = PlaceControl<TVOZButton>(Box, Spec.Name,
                                                {Left, ButtonTop, Left + ButtonSize, ButtonTop + ButtonSize});
        SetButtonTexture(ATemplate, Button, Spec.Glyph);
        // A button's link names just its action as the source, without a service or a property.
        Button->Bindings()->AddLink(Spec.Action, {}, {});
        Button->SetHint(Spec.Hint);
        Left += ButtonSize + 6;
    }

    auto* Volume = PlaceControl<TVOZSlider>(Box, u"slVolume", VolumePlace);
    Volume->Color()->SetValue(Opaque(ATemplate.Panel));
    Volume->ColorProgress()->SetValue(Opaque(ATemplate.Accent));
    Volume->Bindings()->AddLink(u"prvVolume", u"Action", u"Action");
    Volume->SetHint(u"Volume");
}

// The form glued below the main form, filled by the player's shared playlist with its menu.
void BuildPlaylist(const TTemplate& ATemplate, TVOZMainScene* AForm, TVOZMainScene* AMain,
                   TVOZPlaylist* APlaylist, TZOLPopupMenu* AMenu)
{
    AForm->InitialSize()->SetValue(PlaylistSize);
    // The form starts at y = 170, the player's height, so it touches the lower edge of the main
    // form before the pin is set.
    AForm->SetBoundsRect(Bounds(0, PlayerSize.cy, PlaylistSize.cx, PlaylistSize.cy));
    AForm->SetMasterForm(AMain);
    AForm->MasterFormPin()->SetSide(3);
    AForm->MasterFormPin()->SetPinned(true);
    TVOZLayoutContainer* Box = TVOZLayoutContainer::Create();
    Box->SetName(u"lcPlaylist");
    Box->SetAlignment(TVOZLayoutAlignment::laClient);
    // A glued form takes the master's width and its own least height.
    Box->SizeMinimal()->SetValue({0, PlaylistSize.cy});
    Box->Color()->SetValue(Opaque(ATemplate.Panel));
    Box->SetParent(AForm->Layout());

    // Anchored on all four sides with margins of 6, the list follows the size of its form. At 420
    // x 200 it covers 408 x 188.
    APlaylist->PlaceInfo()->SetAnchors(
        {TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight, TAnchorKind::akBottom});
    APlaylist->PlaceInfo()->Margins()->SetValue({6, 6, 6, 6});
    // The list becomes a child of this box but still belongs to WriteTemplate, which deletes it
    // before it frees the engine.
    APlaylist->SetParent(Box);
    APlaylist->SetPopupMenu(AMenu);
    APlaylist->SetHint(u"The playlist");
    TVOZPlaylistViewResources* Resources = APlaylist->Resources();
    Resources->GetColor(TVOZPlaylistViewResources::clBackground)->SetValue(Opaque(ATemplate.Background));
    // Item fonts: 4 normal, 5 playing.
    for (TVOZPlaylistViewResourcesItemFonts* Fonts :
         {Resources->ItemLine1Fonts(), Resources->ItemLine2Fonts()}) {
        // Both lines of an item get the same pair of colours, so a playing entry stands out as a
        // whole.
        Fonts->GetItem(4)->SetColor(Opaque(ATemplate.Text));
        Fonts->GetItem(5)->SetColor(Opaque(ATemplate.Accent));
    }
}

// The forms one under another as the skin draws them at 96 DPI, on the template's background.
std::unique_ptr<TZOLSkinImage> RenderForms(const TTemplate& ATemplate,
                                           std::initializer_list<TVOZBaseForm*> AForms)
{
    // The picture is as wide as the widest form and as high as all of them together: 420 x 370 for
    // the player with its playlist, 300 x 200 for the blank form.
    Integer Width = 0, Height = 0;
    for (TVOZBaseForm* Form : AForms) {
        Width = std::max(Width, Form->Width());
        Height += Form->Height();
    }
    // The background fills the picture first, so it remains visible beside a form narrower than
    // the widest one.
    std::unique_ptr<TZOLSkinImage> Picture = DrawImage(Width, Height, [&](cairo_t* Cairo) {
        SetSource(Cairo, ATemplate.Background);
        cairo_paint(Cairo);
    });
    Integer Top = 0;
    for (TVOZBaseForm* Form : AForms) {
        TVOZRenderBufferWin32 Buffer(Form->Width(), Form->Height());
        Form->PaintTo(&Buffer);
        // Copied row by row because the buffer's rows are as long as the form, while the picture's
        // are as long as the widest form. The pixels replace the background and are not blended
        // with it.
        for (Integer Y = 0; Y < Form->Height(); ++Y)
            std::copy_n(Buffer.Colors() + Y * Form->Width(), Form->Width(),
                        Picture->Pixels() + (Top + Y) * Width);
        Top += Form->Height();
    }
    return Picture;
}

// APicture scaled into AWidth x AHeight, centred on the template's background.
void DrawScaled(const TTemplate& ATemplate, TZOLSkinImage* APicture, cairo_t* ACairo, double AWidth,
                double AHeight)
{
    // This paints everything the clip allows, not just AWidth x AHeight, so a caller drawing on a
    // larger surface has to clip first.
    SetSource(ACairo, ATemplate.Background);
    cairo_paint(ACairo);
    const Integer W = APicture->Width(), H = APicture->Height();
    // The surface borrows the picture's pixels. APicture has to live until ACairo drops this
    // source, which can be after the function returns.
    cairo_surface_t* Source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(APicture->Pixels()), CAIRO_FORMAT_ARGB32, W, H, W * 4);
    // The smaller ratio keeps the proportions, and the limit of 1 means a picture is never
    // enlarged. For 420 x 370 in 160 x 120 the ratios are 0.381 and 0.324, so it is drawn about
    // 136 x 120.
    const double Scale = std::min({AWidth / W, AHeight / H, 1.0});
    // The shift comes before the scaling, so it is measured in units of the target: about 12 on
    // the left in the case above. Both stay set on ACairo, so a caller that goes on drawing must
    // save and restore its state.
    cairo_translate(ACairo, (AWidth - W * Scale) / 2, (AHeight - H * Scale) / 2);
    cairo_scale(ACairo, Scale, Scale);
    cairo_set_source_surface(ACairo, Source, 0, 0);
    // The filter belongs to the source pattern, so it can only be set once the surface has become
    // the source.
    cairo_pattern_set_filter(cairo_get_source(ACairo), CAIRO_FILTER_GOOD);
    cairo_paint(ACairo);
    cairo_surface_destroy(Source);
}

// The 160 x 120 preview of the skin's details.
void DrawDetailsPreview(const TTemplate& ATemplate, TZOLSkinImage* APicture, TZOLBitmap* APreview)
{
    APreview->SetSize(160, 120);
    const std::unique_ptr<TZOLSkinImage> Preview =
        DrawImage(160, 120, [&](cairo_t* Cairo) { DrawScaled(ATemplate, APicture, Cairo, 160, 120); });
    TCanvas* Canvas = APreview->GetCanvas();
    for (Integer Y = 0; Y < 120; ++Y)
        for (Integer X = 0; X < 160; ++X) {
            // The background was painted opaque, so the blended result is opaque too. Its
            // premultiplied channels are then the plain colours, and the alpha can be dropped.
            const TZOLPixel32 P = Preview->Pixels()[Y * 160 + X];
            // A TColor keeps red in its lowest byte, the reverse of the palette's order: 0xE0782A
            // turns into 0x2A78E0.
            Canvas->SetPixels(X, Y, TColor(P.R | (P.G << 8) | (P.B << 16)));
        }
}

// A playing position as text, for the picture of the skin.
class TSampleTime final : public TImplements<TInterfacedObject, IVOZBindingServiceDataText>
{
    RTL_CLASS(TSampleTime, TInterfacedObject)
public:
    UnicodeString GetText() override { return u"00:01:23"; }
};
RTL_DEFINE_CLASS(TSampleTime);

// A cover of the template's colours, for the picture of the skin.
class TSampleCover final : public TImplements<TInterfacedObject, IVOZBindingServiceImage>
{
    RTL_CLASS(TSampleCover, TInterfacedObject)
public:
    explicit TSampleCover(const TTemplate& ATemplate) : FTemplate(ATemplate) {}

    bool HasImage() override { return true; }
    void BoundsChanged() override {}
    // Only a nominal size, since Draw paints the cover anew at whatever size it is asked for.
    TSize GetImageSize() override { return {128, 128}; }
    void Draw(TZOLBaseDib* ATarget, const TRect& ARect) override
    {
        // Without an area there is nothing to paint, and the drawing below needs a width and
        // height above zero.
        if (ARect.IsEmpty()) return;
        const Integer W = ARect.Width(), H = ARect.Height();
        const std::unique_ptr<TZOLSkinImage> Cover = DrawImage(W, H, [&](cairo_t* Cairo) {
            cairo_pattern_t* Fill = cairo_pattern_create_linear(0, 0, W, H);
            const auto Stop = [&](double AOffset, uint32_t ARgb) {
                cairo_pattern_add_color_stop_rgb(Fill, AOffset, ((ARgb >> 16) & 0xFF) / 255.0,
                                                 ((ARgb >> 8) & 0xFF) / 255.0, (ARgb & 0xFF) / 255.0);
            };
            // The gradient runs from the accent colour at the top left to the panel colour at the
            // bottom right.
            Stop(0, FTemplate.Accent);
            Stop(1, FTemplate.Panel);
            cairo_set_source(Cairo, Fill);
            cairo_paint(Cairo);
            // The context holds its own reference to the pattern, so this one can be given up
            // here.
            cairo_pattern_destroy(Fill);
            SetSource(Cairo, FTemplate.Background);
            // A disc with a smaller hub, both sized by the shorter side so that they stay round
            // and inside a rectangle that is not square. At 130 x 130 the radii are 49.4 and 15.6.
            cairo_arc(Cairo, W / 2.0, H / 2.0, std::min(W, H) * 0.38, 0, 2 * M_PI);
            cairo_fill(Cairo);
            SetSource(Cairo, FTemplate.Accent);
            cairo_arc(Cairo, W / 2.0, H / 2.0, std::min(W, H) * 0.12, 0, 2 * M_PI);
            cairo_fill(Cairo);
        });
        TZOLDib Image(W, H);
        // The cover is copied in one run, which works because both images are W x H with unpadded
        // rows.
        std::copy_n(Cover->Pixels(), W * H, Image.Colors());
        // Two kinds of target are handled, each with its own way of copying; on any other kind the
        // cover is not drawn.
        if (auto* Buffer = dynamic_cast<TVOZRenderBuffer*>(ATarget))
            Buffer->DrawDib(ARect, &Image, 255);
        else if (auto* Dib = dynamic_cast<TZOLDib*>(ATarget))
            Dib->CopyRect(ARect, &Image, Image.GetClientRect());
    }

private:
    // A reference and not a copy, so the template must outlive the cover. The rows passed in come
    // from the static table, which does.
    const TTemplate& FTemplate;
};
RTL_DEFINE_CLASS(TSampleCover);

// The editor's and the player's own providers are not here: links name their source, so stand-ins of
// those names take the links while the skin is written. The picture of the skin shows a cover and a
// playing position from them.
std::vector<std::unique_ptr<TVOZCustomProvider>> ProviderStandIns(const TTemplate& ATemplate)
{
    std::vector<std::unique_ptr<TVOZCustomProvider>> Result;
    for (const char16_t* Name :
         {u"prvPlayingFileInfo", u"prvPlayerState", u"prvVisual", u"prvVolume", u"acPlayerPrevTrack",
          u"acPlayerPlayPause", u"acPlayerStop", u"acPlayerNextTrack"}) {
        // The providers have no owner. The returned vector frees them, so the caller has to keep
        // it as long as the links are in use.
        Result.emplace_back(TVOZCustomProvider::Create(nullptr));
        Result.back()->SetName(Name);
    }
    // The positions follow the list of names above: 0 is prvPlayingFileInfo and 1 is
    // prvPlayerState. Reordering that list would register these services with the wrong provider.
    // The others carry no service and are there for their names alone.
    Result[0]->Binding()->RegisterService(u"CoverArt", TSampleCover::Create(ATemplate));
    Result[1]->Binding()->RegisterService(u"TrackPosition", TSampleTime::Create());
    return Result;
}

// Writes the template and answers the picture of its forms.
std::unique_ptr<TZOLSkinImage> WriteTemplate(const TTemplate& ATemplate, const UnicodeString& AFolder)
{
    // The providers and both menus are declared before the forms are built, so they are destroyed
    // at the end of the function, after the engine that refers to them has been freed.
    const std::vector<std::unique_ptr<TVOZCustomProvider>> StandIns = ProviderStandIns(ATemplate);
    const std::unique_ptr<TZOLPopupMenu> MainMenu(TZOLPopupMenu::Create(nullptr));
    MainMenu->SetName(u"pmMainMenu");
    const std::unique_ptr<TZOLPopupMenu> PlaylistMenu(TZOLPopupMenu::Create(nullptr));
    PlaylistMenu->SetName(u"pmPlaylistMain");
    TVOZManager* Engine = VOZManager();
    // Set before the first scene is created, because the casts of CreateScene's results below rely
    // on this class.
    Engine->SceneClass = ClassOf<TVOZMainScene>();
    auto* Form = static_cast<TVOZMainScene*>(Engine->CreateScene(u"OVIXMainForm"));
    // The shared control is the player's: it is stored as a link and leaves before the engine does.
    std::unique_ptr<TVOZPlaylist> Playlist;
    std::unique_ptr<TZOLSkinImage> Picture;
    if (ATemplate.Version == 600) {
        // The scales listed here have to agree with the textures that SetButtonTexture draws: 100
        // % plus the extras, so 100, 150 and 200 % for Mistral 4K.
        Engine->Manifest()->SetSupportedScaleFactors(TVOZScalingFactors{TVOZScalingFactor::sf100} +
                                                     ATemplate.ExtraScales);
        BuildPlayer(ATemplate, Form, MainMenu.get());
        Playlist.reset(TVOZPlaylist::Create(nullptr));
        Playlist->SetName(u"Playlist");
        auto* PlaylistForm = static_cast<TVOZMainScene*>(Engine->CreateScene(u"PlaylistFrame"));
        BuildPlaylist(ATemplate, PlaylistForm, Form, Playlist.get(), PlaylistMenu.get());
        // A sample title just for the picture. The controller is shared, so it is emptied again
        // before the skin is saved and before the next template is built.
        RunningLineController()->SetText(u"Artist - Title");
        Picture = RenderForms(ATemplate, {Form, PlaylistForm});
        RunningLineController()->SetText({});
    } else {
        Form->InitialSize()->SetValue(BlankSize);
        Form->SetBoundsRect(Bounds(0, 0, BlankSize.cx, BlankSize.cy));
        // The picture is taken while the forms are alive; it owns its pixels and can be used after
        // the engine is gone.
        Picture = RenderForms(ATemplate, {Form});
    }
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Engine->SaveSkin(Skin.get());
    Playlist.reset();
    // The forms go with the engine, so Form must not be used from here on, and the next call
    // builds its template without this one's forms. Skin was created separately and stays valid.
    VOZManagerFree();

    TVOZSkinDetails* Details = Skin->Details();
    Details->SetName(ATemplate.Name);
    Details->SetAuthor(u"OVIX");
    Details->SetDescription(ATemplate.Description);
    // The version goes into the details as well, and it has to agree with the format chosen below.
    Details->Version.Version = ATemplate.Version;
    DrawDetailsPreview(ATemplate, Picture.get(), Details->Preview());

    const TOVIXSEProjectFormatJUX6 Current;
    const TOVIXSEProjectFormatJUX5 Previous;
    // Format refers to one of the two objects above, not to a copy, so both have to stay in scope
    // until the file is written.
    const TOVIXSEProjectFormatJUX6& Format =
        ATemplate.Version == 600 ? Current : static_cast<const TOVIXSEProjectFormatJUX6&>(Previous);
    const UnicodeString FileName = AFolder + ATemplate.ResourceName + Format.GetExt();
    // A failed write ends the whole run through main's handler; files of templates already written
    // stay in the folder.
    if (!zoSaveToFile(FileName, [&](TStream* AStream) { Format.Save(AStream, Skin.get(), nullptr); }))
        throw Exception(u"Cannot write " + FileName);
    return Picture;
}

// The pictures of the three templates side by side with their names, as one PNG.
void WritePreviewSheet(const std::string& AFile, const std::vector<std::unique_ptr<TZOLSkinImage>>& APictures)
{
    // A cell is 170 + 200 + 30 = 400 high, the last 30 being the strip for the name. With gaps of
    // 10 all round, the sheet measures 1300 x 420 and the cells start at x = 10, 440 and 870.
    constexpr int Width = 420, Height = PlayerSize.cy + PlaylistSize.cy + 30, Gap = 10;
    cairo_surface_t* Sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3 * Width + 4 * Gap, Height + 2 * Gap);
    cairo_t* Cairo = cairo_create(Sheet);
    cairo_set_source_rgb(Cairo, 0.5, 0.5, 0.5);
    cairo_paint(Cairo);
    for (int I = 0; I < 3; ++I) {
        // Saved for each cell, because the shift, the clip and the scaling that DrawScaled leaves
        // behind would otherwise add up from one cell to the next.
        cairo_save(Cairo);
        cairo_translate(Cairo, Gap + I * (Width + Gap), Gap);
        cairo_rectangle(Cairo, 0, 0, Width, Height - 30);
        // Without the clip, the background that DrawScaled paints would cover the whole sheet,
        // including the cells already finished.
        cairo_clip(Cairo);
        DrawScaled(Templates[I], APictures[size_t(I)].get(), Cairo, Width, Height - 30);
        cairo_restore(Cairo);
        cairo_set_source_rgb(Cairo, 1, 1, 1);
        cairo_select_font_face(Cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(Cairo, 15);
        // After the restore the coordinates count from the sheet's corner again. The baseline lies
        // at y = 402, inside the name strip from 380 to 410.
        cairo_move_to(Cairo, Gap + I * (Width + Gap), Gap + Height - 8);
        cairo_show_text(Cairo, UTF8Encode(Templates[I].Name).c_str());
    }
    cairo_destroy(Cairo);
    // The status is kept so that the surface can be released before a failure is thrown.
    const cairo_status_t Status = cairo_surface_write_to_png(Sheet, AFile.c_str());
    cairo_surface_destroy(Sheet);
    if (Status != CAIRO_STATUS_SUCCESS) throw Exception(u"Cannot write " + UTF8ToString(AFile));
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong arguments end with code 2, a failure while working with code 1, so a build script can
    // tell them apart.
    if (argc != 2 && argc != 3) {
        std::fputs("usage: template_generator <folder> [<preview.png>]\n", stderr);
        return 2;
    }
    try {
        // WriteTemplate joins the folder and the file name without adding a separator, so the
        // folder must end with one.
        const UnicodeString Folder = zoIncludeTrailingPathDelimiter(UTF8ToString(argv[1]));
        std::vector<std::unique_ptr<TZOLSkinImage>> Pictures;
        for (const TTemplate& Template : Templates)
            Pictures.push_back(WriteTemplate(Template, Folder));
        // The sheet needs all three pictures, so it is written last, after the templates are on
        // disk.
        if (argc == 3) WritePreviewSheet(argv[2], Pictures);
        return 0;
    } catch (const Exception& E) {
        std::fprintf(stderr, "template_generator: %s\n", UTF8Encode(E.Message()).c_str());
        return 1;
    }
}
