/*
 * Sets up newly placed skin controls and hands the palette the list of kinds it offers. A
 * descriptor's constructor fixes the control class, glyph resource and optional name suffix, and
 * its InitializeControl then writes the starting state through the shared helpers SetUpTexture,
 * SetSize and Bind. The descriptors hold no per-control state, so one constant object can
 * initialize any number of controls, provided each is of the class that descriptor reports.
 * ComponentInfos builds the descriptors on its first call, and RegisterComponentInfos passes them
 * to the bar in group order.
 */
#include "OVIXSE.ComponentInfos.h"

#include "VOZ.Controls.Animator.h"
#include "VOZ.Controls.Buttons.h"
#include "VOZ.Controls.CoverArt.h"
#include "VOZ.Controls.Displays.SignalVisuals.h"
#include "VOZ.Controls.Displays.Text.h"
#include "VOZ.Controls.Displays.h"
#include "VOZ.Controls.Edit.h"
#include "VOZ.Controls.Gauge.h"
#include "VOZ.Controls.PageSelector.h"
#include "VOZ.Controls.Panel.h"
#include "VOZ.Controls.Rating.h"
#include "VOZ.Controls.RunningLine.h"
#include "VOZ.Controls.ScrollBar.h"
#include "VOZ.Controls.SeekBar.h"
#include "VOZ.Controls.Sliders.h"
#include "VOZ.Controls.TabControl.h"
#include "VOZ.Manager.h"
#include "VOZ.Resources.h"

#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Menus.Popup.h"

#include <optional>

namespace {

// Chooses whether SetUpTexture overrides the frame layout that the image item has after loading.
enum class TImageLayout : Byte
{
    // Makes no SetLayout call, so it does not mean horizontal; the layout found after the load
    // stands.
    AsLoaded,
    Vertical
};

// The program's bitmap AName as the texture's image (made the texture's own first, unless AOwn is
// false), then its layout, frame count (0: as loaded), margins and hit-test mode.
void SetUpTexture(TZOLResourceTexture* ATexture, const UnicodeString& AName,
                  TImageLayout ALayout = TImageLayout::AsLoaded, Integer AFrames = 0,
                  const TRect& AMargins = {}, std::optional<TZOLSkinImageHitTestMode> AHitTest = {},
                  bool AOwn = true)
{
    // Must come before GetImage: the pointer fetched below has to be the texture's own image set,
    // or the load would write into one that other textures may share.
    if (AOwn) ATexture->MakeUnique();
    TZOLSkinImageSet* Set = ATexture->GetImage();
    // The load and the settings that go with it are made as one update of the set, so they belong
    // inside this block.
    zoUpdating(*Set, [&] {
        // Picks the item for 96 DPI, the same base that the sizes given to SetSize are written
        // for.
        TZOLSkinImageSetItem* Item = Set->GetBestItem(96);
        // Loading comes first because the frame count can come from the bitmap; the explicit
        // settings below then override what was loaded.
        Item->LoadFromResource(AName, u"BITMAP");
        if (ALayout == TImageLayout::Vertical) Item->SetLayout(TZOLSkinImageLayout::ilVertical);
        // Zero skips the call rather than asking for zero frames, so the equalizer display and the
        // scroll bar backgrounds keep the loaded count.
        if (AFrames > 0) Item->SetFrameCount(AFrames);
        // Unlike the other settings, margins are written unconditionally: a caller that leaves
        // them out gets 0 on all four sides, not the margins as loaded.
        Item->SetMargins(AMargins);
        // An empty optional leaves the hit-test mode alone; only the state display and digits
        // descriptors pass one.
        if (AHitTest) Item->SetHitTestMask(*AHitTest);
    });
}

// Writes the size into the control's placement info, in units at 96 DPI. Descriptors that don't
// call this leave the size as the control already has it.
void SetSize(TVOZControl* AControl, Integer AWidth, Integer AHeight)
{
    AControl->PlaceInfo()->Size()->SetValue({AWidth, AHeight});
}

// A link from the provider of that name, added also when there is none.
void Bind(TVOZControl* AControl, const UnicodeString& ASource, const UnicodeString& ASourcePin,
          const UnicodeString& ATargetPin)
{
    // The order is source object, source pin, then the pin on this control. For the equalizer
    // display, the Curve pin of prvEqualizer feeds the display's own Action pin.
    AControl->Bindings()->AddLink(ASource, ASourcePin, ATargetPin);
}

// An unchecked downcast. It holds only while T matches the class that the same descriptor passed
// to ClassOf in its constructor, so change the two together; a mismatch is undefined behaviour,
// not a nil result.
template <class T> T* As(TVOZControl* AControl)
{
    return static_cast<T*>(AControl);
}

// Used both as texture margins for the button and as label and waveform offsets in the seek bar,
// so changing it moves all three.
constexpr TRect Margins4{4, 4, 4, 4};
constexpr TRect Margins2{2, 2, 2, 2};

} // namespace

// ---- TOVIXSEComponentKindInfo ----

void TOVIXSEComponentKindInfo::LoadGlyph(TZOLSkinImage* AImage) const
{
    // FGlyph is a bare pointer kept from construction, not a copy of the text, so constructors
    // must pass strings that outlive the descriptor, as the literals here do.
    LoadBitmapGlyph(AImage, FGlyph);
}

// The suffix tells apart descriptors that share a control class. Both scroll bar kinds use
// TVOZScrollBar, so their captions differ only in " (Horizontal)" and " (Vertical)"; an empty
// suffix leaves the class name as it is.
UnicodeString TOVIXSEComponentKindInfo::GetDisplayName() const
{
    return TOVIXSEComponentInfo::GetDisplayName() + FSuffix;
}

// The name is looked up once, while the control is being initialized. It is not a binding, so a
// menu given that name later is not attached by this code.
TZOLPopupMenu* TOVIXSEComponentKindInfo::FindPopupMenu(const UnicodeString& AName)
{
    // Another kind of object under that name leaves the menu empty.
    return dynamic_cast<TZOLPopupMenu*>(VOZManager()->FindObject(AName));
}

// ---- Group 0 ----

TOVIXSEComponentButtonInfo::TOVIXSEComponentButtonInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZButton>(), u"COMPONENT_BUTTON_GLYPH")
{}

// The 4-pixel margins apply to each side of the image; no size is set here.
void TOVIXSEComponentButtonInfo::InitializeControl(TVOZControl* AControl) const
{
    SetUpTexture(AControl->Skin(), u"COMPONENT_BUTTON", TImageLayout::Vertical, 4, Margins4);
}

TOVIXSEComponentPanelInfo::TOVIXSEComponentPanelInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZPanel>(), u"COMPONENT_PANEL_GLYPH")
{}

// Has no texture, so the look comes from the system button-face colour and the size has to be
// given explicitly.
void TOVIXSEComponentPanelInfo::InitializeControl(TVOZControl* AControl) const
{
    AControl->Color()->SetAsColor(clBtnFace);
    SetSize(AControl, 100, 100);
}

TOVIXSEComponentRunningLineInfo::TOVIXSEComponentRunningLineInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZRunningLine>(), u"COMPONENT_RUNNINGLINE_GLYPH")
{}

void TOVIXSEComponentRunningLineInfo::InitializeControl(TVOZControl* AControl) const
{
    SetUpTexture(AControl->Skin(), u"COMPONENT_RUNNINGLINE", TImageLayout::Vertical, 2);
    // The top byte is alpha, so this is fully opaque white.
    AControl->Font()->SetColor(TAlphaColor(0xFFFFFFFF));
}

TOVIXSEComponentSwitchInfo::TOVIXSEComponentSwitchInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZSwitch>(), u"COMPONENT_SWITCH_GLYPH")
{}

void TOVIXSEComponentSwitchInfo::InitializeControl(TVOZControl* AControl) const
{
    // The bitmap's name does not follow the glyph's: the glyph is COMPONENT_SWITCH_GLYPH but the
    // texture is COMPONENT_CHECKBOX.
    SetUpTexture(AControl->Skin(), u"COMPONENT_CHECKBOX", TImageLayout::Vertical, 8);
}

TOVIXSEComponentTextDisplayInfo::TOVIXSEComponentTextDisplayInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZTextDisplay>(), u"COMPONENT_TEXT_GLYPH")
{}

// Also runs for TVOZTextDisplayEx controls through the derived descriptor, so it should keep to
// members of TVOZControl.
void TOVIXSEComponentTextDisplayInfo::InitializeControl(TVOZControl* AControl) const
{
    SetSize(AControl, 120, 20);
}

// Goes through the base's protected constructor to replace the class and glyph while inheriting
// the 120 x 20 starting size.
TOVIXSEComponentTextDisplayExInfo::TOVIXSEComponentTextDisplayExInfo()
    : TOVIXSEComponentTextDisplayInfo(ClassOf<TVOZTextDisplayEx>(), u"COMPONENT_TEXTEX_GLYPH")
{}

// ---- Group 1 ----

TOVIXSEComponentAnimatorInfo::TOVIXSEComponentAnimatorInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZAnimator>(), u"COMPONENT_ANIMATOR_GLYPH")
{}

void TOVIXSEComponentAnimatorInfo::InitializeControl(TVOZControl* AControl) const
{
    // The layout is left as loaded, but the count is still forced to 12 frames.
    SetUpTexture(AControl->Skin(), u"COMPONENT_ANIMATOR", TImageLayout::AsLoaded, 12);
    As<TVOZAnimator>(AControl)->SetAnimationInterval(100);
}

TOVIXSEComponentBlurredGlassInfo::TOVIXSEComponentBlurredGlassInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZBlurredGlass>(), u"COMPONENT_BLURREDGLASS_GLYPH")
{}

// There is no texture to set up; only the size and the blur strength are given.
void TOVIXSEComponentBlurredGlassInfo::InitializeControl(TVOZControl* AControl) const
{
    SetSize(AControl, 100, 100);
    As<TVOZBlurredGlass>(AControl)->SetBlurLevel(20);
}

TOVIXSEComponentStateDisplayInfo::TOVIXSEComponentStateDisplayInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZStateDisplay>(), u"COMPONENT_STATEDISPLAY_GLYPH")
{}

void TOVIXSEComponentStateDisplayInfo::InitializeControl(TVOZControl* AControl) const
{
    // The empty braces stand for zero margins and are there to reach the hit-test argument after
    // them.
    SetUpTexture(AControl->Skin(), u"COMPONENT_STATEDISPLAY", TImageLayout::Vertical, 3, {},
                 TZOLSkinImageHitTestMode::ihtmOpaque);
}

// ---- Group 2 ----

TOVIXSEComponentCoverArtInfo::TOVIXSEComponentCoverArtInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZCoverArtDisplay>(), u"COMPONENT_COVERART_GLYPH")
{}

// The link feeds the display from the playing file's cover, so no picture is assigned here.
void TOVIXSEComponentCoverArtInfo::InitializeControl(TVOZControl* AControl) const
{
    SetSize(AControl, 200, 200);
    Bind(AControl, u"prvPlayingFileInfo", u"CoverArt", u"DisplayValue");
}

TOVIXSEComponentDigitsDisplayInfo::TOVIXSEComponentDigitsDisplayInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZDigitsDisplay>(), u"COMPONENT_DIGITS_GLYPH")
{}

// Shared with the time display, whose descriptor derives from this one; a change to the 13-frame
// strip or the hit-test mode affects both kinds.
void TOVIXSEComponentDigitsDisplayInfo::InitializeControl(TVOZControl* AControl) const
{
    SetUpTexture(AControl->Skin(), u"COMPONENT_DIGITS", TImageLayout::Vertical, 13, {},
                 TZOLSkinImageHitTestMode::ihtmOpaque);
}

// Differs from the digits descriptor only in class and glyph, and so uses the COMPONENT_DIGITS
// texture too.
TOVIXSEComponentTimeDisplayInfo::TOVIXSEComponentTimeDisplayInfo()
    : TOVIXSEComponentDigitsDisplayInfo(ClassOf<TVOZTimeDisplay>(), u"COMPONENT_TIME_GLYPH")
{}

TOVIXSEComponentEQDisplayInfo::TOVIXSEComponentEQDisplayInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZEqualizerDisplay>(), u"COMPONENT_EQDISPLAY_GLYPH")
{}

void TOVIXSEComponentEQDisplayInfo::InitializeControl(TVOZControl* AControl) const
{
    SetUpTexture(AControl->Skin(), u"COMPONENT_EQDISPLAY");
    auto* Display = As<TVOZEqualizerDisplay>(AControl);
    // Both colours carry alpha 0xFF in the top byte, so the preamp and the curve are drawn with
    // opaque colours.
    Display->ColorPreamp()->SetValue(TAlphaColor(0xFF763600));
    Display->ColorCurve()->SetValue(TAlphaColor(0xFFD06023));
    Bind(AControl, u"prvEqualizer", u"Curve", u"Action");
}

TOVIXSEComponentRatingInfo::TOVIXSEComponentRatingInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZRating>(), u"COMPONENT_RATING_GLYPH")
{}

void TOVIXSEComponentRatingInfo::InitializeControl(TVOZControl* AControl) const
{
    SetUpTexture(AControl->Skin(), u"COMPONENT_RATING", TImageLayout::AsLoaded, 4);
    Bind(AControl, u"prvPlayingFileInfo", u"Mark", u"DisplayValue");
    // A second link from the same provider drives visibility, separately from the mark that
    // supplies the value.
    Bind(AControl, u"prvPlayingFileInfo", u"MarkAvailable", u"Visibility");
}

// ---- Group 3 ----

TOVIXSEComponentSpectrogramDisplayInfo::TOVIXSEComponentSpectrogramDisplayInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZSpectrogramDisplay>(), u"COMPONENT_SPECTROGRAMM_GLYPH")
{}

// Also initializes waveform displays through the derived descriptor, so it uses no cast to the
// spectrogram class.
void TOVIXSEComponentSpectrogramDisplayInfo::InitializeControl(TVOZControl* AControl) const
{
    Bind(AControl, u"prvVisual", u"DisplayValue", u"DisplayValue");
    SetSize(AControl, 100, 50);
}

TOVIXSEComponentSpectrumInfo::TOVIXSEComponentSpectrumInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZSpectrumDisplay>(), u"COMPONENT_SPECTRUM_GLYPH")
{}

// Same steps as the spectrogram, but a separate copy: a change to one does not reach the other.
void TOVIXSEComponentSpectrumInfo::InitializeControl(TVOZControl* AControl) const
{
    Bind(AControl, u"prvVisual", u"DisplayValue", u"DisplayValue");
    SetSize(AControl, 100, 50);
}

TOVIXSEComponentVisualDisplayInfo::TOVIXSEComponentVisualDisplayInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZVisualDisplay>(), u"COMPONENT_VISUAL_GLYPH")
{}

void TOVIXSEComponentVisualDisplayInfo::InitializeControl(TVOZControl* AControl) const
{
    SetUpTexture(AControl->Skin(), u"COMPONENT_VISUAL");
    // Yields a nil menu when the skin has no popup menu called pmDisplay.
    AControl->SetPopupMenu(FindPopupMenu(u"pmDisplay"));
    Bind(AControl, u"prvVisual", u"DisplayValue", u"DisplayValue");
}

// Inherits the prvVisual link and the 100 x 50 size; only the class and glyph are its own.
TOVIXSEComponentWaveFormDisplayInfo::TOVIXSEComponentWaveFormDisplayInfo()
    : TOVIXSEComponentSpectrogramDisplayInfo(ClassOf<TVOZWaveformDisplay>(), u"COMPONENT_WAVEFORM_GLYPH")
{}

// ---- Group 4 ----

TOVIXSEComponentGaugeInfo::TOVIXSEComponentGaugeInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZGauge>(), u"COMPONENT_GAUGE_GLYPH")
{}

void TOVIXSEComponentGaugeInfo::InitializeControl(TVOZControl* AControl) const
{
    SetUpTexture(AControl->Skin(), u"COMPONENT_GAUGE", TImageLayout::Vertical, 2);
}

TOVIXSEComponentSeekBarInfo::TOVIXSEComponentSeekBarInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZSeekBar>(), u"COMPONENT_SEEKBAR_GLYPH")
{}

// Needs the concrete class for its progress, selection, label and waveform properties. It loads no
// bitmap: the look is made of colours, and the data comes from two providers, the waveform from
// prvPlayingFileInfo and the rest from prvPlayerState.
void TOVIXSEComponentSeekBarInfo::InitializeControl(TVOZControl* AControl) const
{
    auto* Bar = As<TVOZSeekBar>(AControl);
    SetSize(Bar, 100, 50);
    Bind(Bar, u"prvPlayingFileInfo", u"Waveform", u"Waveform");
    // The position goes to the first display value and the duration to the second; swapping the
    // pins would swap the two.
    Bind(Bar, u"prvPlayerState", u"TrackPosition", u"DisplayValue1");
    Bind(Bar, u"prvPlayerState", u"TrackDuration", u"DisplayValue2");
    Bind(Bar, u"prvPlayerState", u"TrackSelection", u"Seleciton");
    Bind(Bar, u"prvPlayerState", u"Action", u"Action");
    // A plain TColor has no alpha, so it goes through SetAsColor, while colours that need their
    // own alpha use SetValue with a TAlphaColor.
    Bar->Color()->SetAsColor(TColor(0));
    Bar->ColorProgress()->SetAsColor(TColor(0x808080));
    // Alpha 0x78 is 120 of 255, about 47 percent, so the selection is translucent; the colour for
    // its played part below is opaque.
    Bar->ColorSelection()->SetValue(TAlphaColor(0x78FFFF00));
    Bar->ColorSelectionProgress()->SetValue(TAlphaColor(0xFF999464));
    TVOZSliderTextLabels* Labels = Bar->TextLabels();
    Labels->Font()->SetColor(TAlphaColor(0xFFFFFFFF));
    Labels->SetTemplate1(u"%time(HMS;:;Z)");
    Labels->SetTemplate2(u"%time(HMS;:;Z)");
    Labels->OverlayColor()->SetAsColor(TColor(0));
    Labels->Offsets()->SetValue(Margins4);
    // Nil when the skin has no popup menu named pmJump.
    Bar->SetPopupMenu(FindPopupMenu(u"pmJump"));
    Bar->Waveform()->Offsets()->SetValue(Margins4);
}

TOVIXSEComponentScrollBarHorzInfo::TOVIXSEComponentScrollBarHorzInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZScrollBar>(), u"COMPONENT_SCROLL_H_GLYPH", u" (Horizontal)")
{}

// Fills four textures: the skin is the background, and the indexed textures are 0 for the DOWN
// bitmap, 1 for UP and 2 for the thumb. The vertical version uses the same indexes.
void TOVIXSEComponentScrollBarHorzInfo::InitializeControl(TVOZControl* AControl) const
{
    auto* Bar = As<TVOZScrollBar>(AControl);
    Bar->SetOrientation(TZOLOrientation::oHorizontal);
    SetUpTexture(Bar->Skin(), u"COMPONENT_SCROLL_H_BK");
    SetUpTexture(Bar->GetTexture(0), u"COMPONENT_SCROLL_H_DOWN", TImageLayout::Vertical, 4);
    SetUpTexture(Bar->GetTexture(1), u"COMPONENT_SCROLL_H_UP", TImageLayout::Vertical, 4);
    // TRect order is left, top, right, bottom, so 4 pixels are kept at the left and right ends and
    // none above or below. The vertical thumb turns this into {0, 4, 0, 4}.
    SetUpTexture(Bar->GetTexture(2), u"COMPONENT_SCROLL_H_THUMB", TImageLayout::AsLoaded, 0, {4, 0, 4, 0});
    // Set last and with the long side along the bar: 40 wide by 16 high, against 16 by 40 for the
    // vertical one.
    SetSize(Bar, 40, 16);
}

TOVIXSEComponentScrollBarInfo::TOVIXSEComponentScrollBarInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZScrollBar>(), u"COMPONENT_SCROLL_V_GLYPH", u" (Vertical)")
{}

// Mirrors the horizontal setup with the V bitmaps, the thumb margins moved to top and bottom, and
// width and height exchanged. Keep the two in step.
void TOVIXSEComponentScrollBarInfo::InitializeControl(TVOZControl* AControl) const
{
    auto* Bar = As<TVOZScrollBar>(AControl);
    Bar->SetOrientation(TZOLOrientation::oVertical);
    SetUpTexture(Bar->Skin(), u"COMPONENT_SCROLL_V_BK");
    SetUpTexture(Bar->GetTexture(0), u"COMPONENT_SCROLL_V_DOWN", TImageLayout::Vertical, 4);
    SetUpTexture(Bar->GetTexture(1), u"COMPONENT_SCROLL_V_UP", TImageLayout::Vertical, 4);
    SetUpTexture(Bar->GetTexture(2), u"COMPONENT_SCROLL_V_THUMB", TImageLayout::AsLoaded, 0, {0, 4, 0, 4});
    SetSize(Bar, 16, 40);
}

TOVIXSEComponentSliderHInfo::TOVIXSEComponentSliderHInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZSlider>(), u"COMPONENT_SLIDER_H_GLYPH", u" (Horizontal)")
{}

// Sets no orientation, so it relies on a new TVOZSlider being horizontal already; the vertical
// descriptor has to set its own.
void TOVIXSEComponentSliderHInfo::InitializeControl(TVOZControl* AControl) const
{
    SetUpTexture(AControl->Skin(), u"COMPONENT_SLIDER_H", TImageLayout::Vertical, 2, Margins2);
}

TOVIXSEComponentSliderVInfo::TOVIXSEComponentSliderVInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZSlider>(), u"COMPONENT_SLIDER_V_GLYPH", u" (Vertical)")
{}

void TOVIXSEComponentSliderVInfo::InitializeControl(TVOZControl* AControl) const
{
    As<TVOZSlider>(AControl)->SetOrientation(TZOLOrientation::oVertical);
    SetUpTexture(AControl->Skin(), u"COMPONENT_SLIDER_V", TImageLayout::Vertical, 2, Margins2);
}

TOVIXSEComponentSliderMInfo::TOVIXSEComponentSliderMInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZSliderMasked>(), u"COMPONENT_SLIDER_M_GLYPH")
{}

void TOVIXSEComponentSliderMInfo::InitializeControl(TVOZControl* AControl) const
{
    // Uses 9 frames and no margins, unlike the plain sliders with 2 frames and 2-pixel margins.
    SetUpTexture(AControl->Skin(), u"COMPONENT_SLIDER_M", TImageLayout::Vertical, 9);
}

// ---- Group 5 ----

TOVIXSEComponentPageSelectorInfo::TOVIXSEComponentPageSelectorInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZPageSelector>(), u"COMPONENT_PAGESELECTOR_GLYPH")
{}

void TOVIXSEComponentPageSelectorInfo::InitializeControl(TVOZControl* AControl) const
{
    // The last argument skips MakeUnique, so the bitmap is loaded into whatever image set the
    // texture holds now. The two empty braces only fill the margins and hit-test positions before
    // it.
    SetUpTexture(AControl->Skin(), u"COMPONENT_PAGESELECTOR", TImageLayout::Vertical, 2, {}, {}, false);
    Bind(AControl, u"prvPlaylistManager", u"Action", u"Action");
}

TOVIXSEComponentTabControlInfo::TOVIXSEComponentTabControlInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZTabControl>(), u"COMPONENT_TABS_GLYPH")
{}

// The texture and fonts belong to the tab options object, not to the control itself, so the
// control's own Skin is left untouched here.
void TOVIXSEComponentTabControlInfo::InitializeControl(TVOZControl* AControl) const
{
    TVOZTabControlOptions* Options = As<TVOZTabControl>(AControl)->TabsOptions();
    SetUpTexture(Options->Skin(), u"COMPONENT_TABS", TImageLayout::Vertical, 2);
    Options->Font()->SetColor(TAlphaColor(0xFF808080));
    // The active tab has a font colour of its own; both it and the grey above are opaque.
    Options->FontActive()->SetColor(TAlphaColor(0xFFC76C36));
    SetSize(AControl, 250, 23);
}

TOVIXSEComponentSearchEditInfo::TOVIXSEComponentSearchEditInfo()
    : TOVIXSEComponentKindInfo(ClassOf<TVOZSearchEdit>(), u"COMPONENT_SEARCHEDIT_GLYPH")
{}

void TOVIXSEComponentSearchEditInfo::InitializeControl(TVOZControl* AControl) const
{
    SetSize(AControl, 75, 21);
    // The edit is linked to the object named Playlist through its own Action pin, not through a
    // display value.
    Bind(AControl, u"Playlist", u"QuickSearch", u"Action");
}

// ---- Registration ----

const std::vector<TOVIXSEComponentEntry>& ComponentInfos()
{
    // Function-local statics are built on the first call, not at program start, and live until the
    // program exits. That keeps the addresses in Entries valid, along with the pointers the
    // palette keeps. A new kind needs an object here and a line in Entries, placed with its group;
    // that list, not the order of these declarations, sets the palette order.
    static const TOVIXSEComponentButtonInfo Button;
    static const TOVIXSEComponentPanelInfo Panel;
    static const TOVIXSEComponentRunningLineInfo RunningLine;
    static const TOVIXSEComponentSwitchInfo Switch;
    static const TOVIXSEComponentTextDisplayInfo TextDisplay;
    static const TOVIXSEComponentTextDisplayExInfo TextDisplayEx;
    static const TOVIXSEComponentAnimatorInfo Animator;
    static const TOVIXSEComponentBlurredGlassInfo BlurredGlass;
    static const TOVIXSEComponentStateDisplayInfo StateDisplay;
    static const TOVIXSEComponentCoverArtInfo CoverArt;
    static const TOVIXSEComponentDigitsDisplayInfo DigitsDisplay;
    static const TOVIXSEComponentEQDisplayInfo EQDisplay;
    static const TOVIXSEComponentRatingInfo Rating;
    static const TOVIXSEComponentTimeDisplayInfo TimeDisplay;
    static const TOVIXSEComponentSpectrogramDisplayInfo SpectrogramDisplay;
    static const TOVIXSEComponentSpectrumInfo Spectrum;
    static const TOVIXSEComponentVisualDisplayInfo VisualDisplay;
    static const TOVIXSEComponentWaveFormDisplayInfo WaveFormDisplay;
    static const TOVIXSEComponentGaugeInfo Gauge;
    static const TOVIXSEComponentSeekBarInfo SeekBar;
    static const TOVIXSEComponentScrollBarHorzInfo ScrollBarHorz;
    static const TOVIXSEComponentScrollBarInfo ScrollBar;
    static const TOVIXSEComponentSliderHInfo SliderH;
    static const TOVIXSEComponentSliderVInfo SliderV;
    static const TOVIXSEComponentSliderMInfo SliderM;
    static const TOVIXSEComponentPageSelectorInfo PageSelector;
    static const TOVIXSEComponentTabControlInfo TabControl;
    static const TOVIXSEComponentSearchEditInfo SearchEdit;
    // clang-format off
    static const std::vector<TOVIXSEComponentEntry> Entries{
        {&Button, 0}, {&Panel, 0}, {&RunningLine, 0}, {&Switch, 0}, {&TextDisplay, 0}, {&TextDisplayEx, 0},
        {&Animator, 1}, {&BlurredGlass, 1}, {&StateDisplay, 1},
        {&CoverArt, 2}, {&DigitsDisplay, 2}, {&EQDisplay, 2}, {&Rating, 2}, {&TimeDisplay, 2},
        {&SpectrogramDisplay, 3}, {&Spectrum, 3}, {&VisualDisplay, 3}, {&WaveFormDisplay, 3},
        {&Gauge, 4}, {&SeekBar, 4}, {&ScrollBarHorz, 4}, {&ScrollBar, 4}, {&SliderH, 4}, {&SliderV, 4},
        {&SliderM, 4},
        {&PageSelector, 5}, {&TabControl, 5}, {&SearchEdit, 5}};
    // clang-format on
    return Entries;
}

// Add places each button after the earlier ones, so list order becomes button order. Nothing here
// remembers an earlier call: calling it again for the same bar passes the whole list again.
void RegisterComponentInfos(TOVIXSEComponentBar* ABar)
{
    for (const TOVIXSEComponentEntry& Entry : ComponentInfos())
        ABar->Add(Entry.Info, Entry.Group);
}
