/*
 * Holds the skin resources of the playlist view and the painter that measures and draws with them.
 * TVOZPlaylistViewResources owns textures, colours, font sets and offsets, and folds changes made
 * between BeginUpdate and EndUpdate into one notification. TVOZPlaylistViewPainter scales these
 * values to the view's DPI; its Reset caches fonts, the widest digit and line heights, and has to
 * run again after a resource or DPI change. The width methods size the columns, and the drawing
 * methods fill the rectangles held in the view infos, choosing frames, fonts and colours by row
 * state and compatibility mode.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "OVIX.FileManager.Formatter.h"
#include "QUD.UI.RatingStars.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.Fonts.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "Graphics.DrawText.h"

#include <algorithm>

RTL_PUBLISH(TVOZPlaylistViewResourcesColors)
{
    P.Property(u"CornerRadius", &TVOZPlaylistViewResourcesColors::CornerRadius,
               &TVOZPlaylistViewResourcesColors::SetCornerRadius);
}

RTL_PUBLISH(TVOZPlaylistViewResourcesHeaderBackgroundColors)
{
    constexpr auto Get = &TVOZPlaylistViewResourcesColors::GetColor;
    constexpr auto Set = &TVOZPlaylistViewResourcesColors::SetColor;
    // These indexes follow StateChoice: 0 for selected, 1 for selected and focused, 2 while the
    // view lacks the focus.
    P.Property(u"Selected", Get, Set).Index(0);
    P.Property(u"SelectedFocused", Get, Set).Index(1);
    P.Property(u"SelectedInactive", Get, Set).Index(2);
}

RTL_PUBLISH(TVOZPlaylistViewResourcesItemBackgroundColors)
{
    constexpr auto Get = &TVOZPlaylistViewResourcesColors::GetColor;
    constexpr auto Set = &TVOZPlaylistViewResourcesColors::SetColor;
    // GetItemBackgroundIndex returns these indexes, and DrawItem also uses them as frame numbers
    // of the ItemBackground texture. Renumbering here means changing all three.
    P.Property(u"Normal", Get, Set).Index(0);
    P.Property(u"Normal2", Get, Set).Index(1);
    P.Property(u"Playing", Get, Set).Index(2);
    P.Property(u"PlayingSelected", Get, Set).Index(3);
    P.Property(u"PlayingSelectedFocused", Get, Set).Index(4);
    P.Property(u"PlayingSelectedInactive", Get, Set).Index(5);
    P.Property(u"Selected", Get, Set).Index(6);
    P.Property(u"SelectedFocused", Get, Set).Index(7);
    P.Property(u"SelectedInactive", Get, Set).Index(8);
}

RTL_PUBLISH(TVOZPlaylistViewResourcesHeaderFonts)
{
    constexpr auto Get = &TVOZFonts::GetItem;
    constexpr auto Set = &TVOZFonts::SetItem;
    // GetHeaderFontIndex relies on this order: 0 for an unselected header, otherwise 1 plus
    // StateChoice.
    P.Property(u"Normal", Get, Set).Index(0);
    P.Property(u"Selected", Get, Set).Index(1);
    P.Property(u"SelectedFocused", Get, Set).Index(2);
    P.Property(u"SelectedInactive", Get, Set).Index(3);
}

RTL_PUBLISH(TVOZPlaylistViewResourcesItemFonts)
{
    constexpr auto Get = &TVOZFonts::GetItem;
    constexpr auto Set = &TVOZFonts::SetItem;
    // In each family the three selected forms have to stay consecutive, because GetItemFontIndex
    // adds 0, 1 or 2 to the first of them.
    P.Property(u"Dead", Get, Set).Index(0);
    P.Property(u"DeadSelected", Get, Set).Index(1);
    P.Property(u"DeadSelectedFocused", Get, Set).Index(2);
    P.Property(u"DeadSelectedInactive", Get, Set).Index(3);
    P.Property(u"Normal", Get, Set).Index(4);
    P.Property(u"Playing", Get, Set).Index(5);
    P.Property(u"PlayingSelected", Get, Set).Index(6);
    P.Property(u"PlayingSelectedFocused", Get, Set).Index(7);
    P.Property(u"PlayingSelectedInactive", Get, Set).Index(8);
    P.Property(u"Selected", Get, Set).Index(9);
    P.Property(u"SelectedFocused", Get, Set).Index(10);
    P.Property(u"SelectedInactive", Get, Set).Index(11);
}

RTL_PUBLISH(TVOZPlaylistViewResources)
{
    using R = TVOZPlaylistViewResources;
    constexpr auto GetTexture = &R::GetTexture;
    constexpr auto SetTexture = &R::SetTexture;
    constexpr auto GetColor = &R::GetColor;
    constexpr auto SetColor = &R::SetColor;
    // Textures and colours are numbered apart: a tx value is an index into FTextures, a cl value
    // one into FColors, and each goes with its own accessor pair.
    P.Property(u"Background", GetTexture, SetTexture).Index(R::txBackground);
    P.Property(u"BackgroundColor", GetColor, SetColor).Index(R::clBackground);
    P.Property(u"ContentOffsets", &R::ContentOffsets, &R::SetContentOffsets);
    P.Property(u"DefaultThumbnail", GetTexture, SetTexture).Index(R::txDefaultThumbnail);
    P.Property(u"DisplayAreaOffsets", &R::DisplayAreaOffsets, &R::SetDisplayAreaOffsets);
    P.Property(u"FocusRectColor", GetColor, SetColor).Index(R::clFocusRect);
    P.Property(u"HeaderBackground", GetTexture, SetTexture).Index(R::txHeaderBackground);
    P.Property(u"HeaderBackgroundColors", &R::HeaderBackgroundColors, &R::SetHeaderBackgroundColors);
    // The declared defaults of this property and of ItemLine2Offset equal the values
    // ResetToDefaults assigns; they have to change together.
    P.Property(u"HeaderExpandButtonPosition", &R::HeaderExpandButtonPosition, &R::SetHeaderExpandButtonPosition)
        .Default(TOVIXPlaylistHeaderExpandButtonPosition::ebpLeft);
    P.Property(u"HeaderExpandButtons", GetTexture, SetTexture).Index(R::txHeaderExpandButtons);
    P.Property(u"HeaderFonts", &R::HeaderFonts, &R::SetHeaderFonts);
    P.Property(u"HeaderIndents", &R::HeaderIndents, &R::SetHeaderIndents);
    P.Property(u"HeaderSwitches", GetTexture, SetTexture).Index(R::txHeaderSwitches);
    P.Property(u"ItemBackground", GetTexture, SetTexture).Index(R::txItemBackground);
    P.Property(u"ItemBackgroundColors", &R::ItemBackgroundColors, &R::SetItemBackgroundColors);
    P.Property(u"ItemIndents", &R::ItemIndents, &R::SetItemIndents);
    P.Property(u"ItemLine1Fonts", &R::ItemLine1Fonts, &R::SetItemLine1Fonts);
    P.Property(u"ItemLine2Fonts", &R::ItemLine2Fonts, &R::SetItemLine2Fonts);
    P.Property(u"ItemLine2Offset", &R::ItemLine2Offset, &R::SetItemLine2Offset).Default(0);
    P.Property(u"ItemMarks", GetTexture, SetTexture).Index(R::txItemMarks);
    P.Property(u"ItemIndicators", GetTexture, SetTexture).Index(R::txItemIndicators);
    P.Property(u"ItemSwitches", GetTexture, SetTexture).Index(R::txItemSwitches);
    P.Property(u"IncSearchColor", GetColor, SetColor).Index(R::clIncSearch);
    P.Property(u"IncSearchTextColor", GetColor, SetColor).Index(R::clIncSearchText);
    P.Property(u"OverlayColor", GetColor, SetColor).Index(R::clOverlay);
    P.Property(u"SelectionRectColor", GetColor, SetColor).Index(R::clSelectionRect);
}

RTL_DEFINE_CLASS(TVOZPlaylistViewPainter);

// ---- TVOZPlaylistViewResourcesColors ----

TVOZPlaylistViewResourcesColors::TVOZPlaylistViewResourcesColors(TComponent* AOwner, TNotifyEvent AOnChange,
                                                                 Integer ACount)
    : TVOZOptionsPersistent(AOwner, AOnChange)
{
    // The number of colours is fixed here for the life of the object, and Assign depends on it.
    for (Integer I = 0; I < ACount; ++I)
        FColors.push_back(TZOLResourceColor::Create(AOwner));
    FCornerRadius = TZOLResourceInteger::Create(AOwner);
}

TVOZPlaylistViewResourcesColors::~TVOZPlaylistViewResourcesColors()
{
    for (TZOLResourceColor* Color : FColors)
        delete Color;
    delete FCornerRadius;
}

void TVOZPlaylistViewResourcesColors::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TVOZPlaylistViewResourcesColors*>(Source);
    // A source of another type, the object itself or a set of another size is ignored without
    // notice. A three-colour set is not partly copied into a nine-colour one.
    if (!Other || Other == this || Other->FColors.size() != FColors.size()) return;
    for (size_t I = 0; I < FColors.size(); ++I)
        FColors[I]->Assign(Other->FColors[I]);
    FCornerRadius->Assign(Other->FCornerRadius);
}

void TVOZPlaylistViewResourcesColors::ResetToDefaults()
{
    for (TZOLResourceColor* Color : FColors)
        Color->Reset();
    FCornerRadius->Reset();
}

void TVOZPlaylistViewResourcesItemBackgroundColors::InitializeDefaults()
{
    // Covers the three Selected forms here, the three PlayingSelected forms next and Playing last.
    // Normal and Normal2 get no default in this method.
    for (Integer I : {6, 7, 8})
        GetColor(I)->InitializeDefaultsFromColor(u"", TColor(0xF0CAA6));
    for (Integer I : {3, 4, 5})
        GetColor(I)->InitializeDefaultsFromColor(u"", TColor(0xC0C0C0));
    GetColor(2)->InitializeDefaultsFromColor(u"", TColor(0x808080));
}

// ---- TVOZPlaylistViewResources ----

TVOZPlaylistViewResources::TVOZPlaylistViewResources(TComponent* AOwner, TNotifyEvent AOnChange)
    : TVOZOptionsPersistent(AOwner, AOnChange)
{
    // One handler serves the parts: a change in a rectangle, font set or texture counts as a
    // change of the whole resource set.
    const TNotifyEvent Part(this, &TVOZPlaylistViewResources::PartChanged);
    FItemIndents = TZOLRect::Create(Part, Rect(2, 2, 2, 2));
    FItemBackgroundColors = TVOZPlaylistViewResourcesItemBackgroundColors::Create(AOwner, Part);
    FHeaderBackgroundColors = TVOZPlaylistViewResourcesHeaderBackgroundColors::Create(AOwner, Part);
    FHeaderIndents = TZOLRect::Create(Part, Rect(2, 2, 2, 2));
    FDisplayAreaOffsets = TZOLRect::Create(Part);
    FDisplayAreaOffsets->OnValidate = TZOLRectValidateEvent(this, &TVOZPlaylistViewResources::ValidateDisplayAreaOffsets);
    FContentOffsets = TZOLRect::Create(Part, Rect(4, 4, 4, 4));
    FHeaderFonts = TVOZPlaylistViewResourcesHeaderFonts::Create(AOwner, Part);
    FItemLine1Fonts = TVOZPlaylistViewResourcesItemFonts::Create(AOwner, Part);
    FItemLine2Fonts = TVOZPlaylistViewResourcesItemFonts::Create(AOwner, Part);
    for (TVOZTexture*& Texture : FTextures) {
        Texture = TVOZTexture::Create(AOwner);
        Texture->OnChange = Part;
    }
    for (TZOLResourceColor*& Color : FColors)
        Color = TZOLResourceColor::Create(AOwner);
    FColors[clBackground]->InitializeDefaultsFromColor(u"", TColor(0xAAAAAA));
    FColors[clFocusRect]->InitializeDefaults(u"", claNone);
    FColors[clOverlay]->InitializeDefaults(u"", claNone);
    // Loads the defaults without notifying the owner. The inner bracket of ResetToDefaults ends at
    // count 1 and so only leaves the pending flag set; the flag is cleared, and the outer
    // EndUpdate finds nothing to report.
    BeginUpdate();
    ResetToDefaults();
    FChangePending = false;
    EndUpdate();
}

TVOZPlaylistViewResources::~TVOZPlaylistViewResources()
{
    for (TVOZTexture* Texture : FTextures) {
        // Detached first, so that a texture cannot call PartChanged while this object is being
        // taken apart.
        Texture->OnChange = {};
        delete Texture;
    }
    for (TZOLResourceColor* Color : FColors)
        delete Color;
    delete FItemLine2Fonts;
    delete FItemLine1Fonts;
    delete FHeaderFonts;
    delete FContentOffsets;
    delete FDisplayAreaOffsets;
    delete FHeaderIndents;
    delete FHeaderBackgroundColors;
    delete FItemBackgroundColors;
    delete FItemIndents;
}

void TVOZPlaylistViewResources::PartChanged(TObject*)
{
    Changed();
}

void TVOZPlaylistViewResources::ValidateDisplayAreaOffsets(TObject*, TRect& AValue)
{
    // The display area can be inset only at top and bottom: (5, 10, 5, 10) becomes (0, 10, 0, 10).
    AValue.Left = AValue.Right = 0;
}

void TVOZPlaylistViewResources::Changed()
{
    // Inside an update bracket the change is just remembered; EndUpdate delivers it.
    if (FUpdateCount > 0) {
        FChangePending = true;
        return;
    }
    TVOZOptionsPersistent::Changed();
}

void TVOZPlaylistViewResources::EndUpdate()
{
    // The count goes down on each call, but only the outermost bracket reports, and only if
    // something changed. Ten changes in two nested brackets give one notification.
    if (--FUpdateCount > 0 || !FChangePending) return;
    // Cleared before the notification, so a handler that opens and closes a bracket of its own
    // does not raise the same change again.
    FChangePending = false;
    Changed();
}

void TVOZPlaylistViewResources::ResetToDefaults()
{
    BeginUpdate();
    for (TZOLResourceColor* Color : FColors)
        Color->Reset();
    for (TVOZTexture* Texture : FTextures)
        Texture->Reset();
    FContentOffsets->Reset();
    FDisplayAreaOffsets->Reset();
    FHeaderBackgroundColors->ResetToDefaults();
    FHeaderExpandButtonPosition = TOVIXPlaylistHeaderExpandButtonPosition::ebpLeft;
    FHeaderIndents->Reset();
    FItemBackgroundColors->ResetToDefaults();
    FItemIndents->Reset();
    FItemLine2Offset = 0;
    // Comes after the loop that resets all textures, which would otherwise undo this load.
    FTextures[txDefaultThumbnail]->LoadFromResource(u"DEFAULT-THUMBNAIL", {}, {}, 1, TZOLSkinImageLayout::ilHorizontal,
                                                    TZOLStretchMode::isStretch);
    // Marks a change even if no part reported one. The closing EndUpdate sends it, unless a
    // caller's bracket is still open.
    Changed();
    EndUpdate();
}

void TVOZPlaylistViewResources::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TVOZPlaylistViewResources*>(Source);
    if (!Other || Other == this) return;
    // Parts may report while they are being copied; the bracket holds this back until the whole
    // set is consistent.
    BeginUpdate();
    for (size_t I = 0; I < FColors.size(); ++I)
        FColors[I]->Assign(Other->FColors[I]);
    for (size_t I = 0; I < FTextures.size(); ++I)
        FTextures[I]->Assign(Other->FTextures[I]);
    FContentOffsets->Assign(Other->FContentOffsets);
    FDisplayAreaOffsets->Assign(Other->FDisplayAreaOffsets);
    FHeaderBackgroundColors->Assign(Other->FHeaderBackgroundColors);
    FHeaderFonts->Assign(Other->FHeaderFonts);
    FHeaderIndents->Assign(Other->FHeaderIndents);
    FItemBackgroundColors->Assign(Other->FItemBackgroundColors);
    FItemIndents->Assign(Other->FItemIndents);
    FItemLine1Fonts->Assign(Other->FItemLine1Fonts);
    FItemLine2Fonts->Assign(Other->FItemLine2Fonts);
    SetHeaderExpandButtonPosition(Other->FHeaderExpandButtonPosition);
    SetItemLine2Offset(Other->FItemLine2Offset);
    Changed();
    EndUpdate();
}

void TVOZPlaylistViewResources::SetHeaderExpandButtonPosition(TOVIXPlaylistHeaderExpandButtonPosition AValue)
{
    if (AValue == FHeaderExpandButtonPosition) return;
    FHeaderExpandButtonPosition = AValue;
    Changed();
}

void TVOZPlaylistViewResources::SetItemLine2Offset(Integer AValue)
{
    if (AValue == FItemLine2Offset) return;
    FItemLine2Offset = AValue;
    Changed();
}

// ---- TVOZPlaylistViewPainter ----

TVOZPlaylistViewPainter::TVOZPlaylistViewPainter(TVOZPlaylistView* AOwner)
    : TVOZPlaylistViewPersistent(AOwner), FNumberFont(TZOLFont::Create())
{
    // Reset reads the owner's resources and uses FNumberFont, so the view needs its resources in
    // place before it creates the painter.
    Reset();
}

TVOZPlaylistViewPainter::~TVOZPlaylistViewPainter()
{
    for (auto* Fonts : {&FHeaderFonts, &FLine1Fonts, &FLine2Fonts})
        for (TZOLFont* Font : *Fonts)
            delete Font;
    delete FNumberFont;
}

void TVOZPlaylistViewPainter::ResolveFonts(std::vector<TZOLFont*>& AFonts, TVOZFonts* ASource, Integer ACount) const
{
    // Font objects are created once and then only reassigned, so pointers to them stay valid
    // across a Reset.
    while (Integer(AFonts.size()) < ACount)
        AFonts.push_back(TZOLFont::Create());
    for (Integer I = 0; I < ACount; ++I)
        AssignFont(AFonts[size_t(I)], ASource->GetItem(I));
}

TVOZPlaylistViewResources* TVOZPlaylistViewPainter::Resources() const
{
    return Owner()->Resources();
}

Integer TVOZPlaylistViewPainter::Dpi() const
{
    return Owner()->TargetDPI();
}

Integer TVOZPlaylistViewPainter::ScaleValue(Integer AValue) const
{
    return zoScaleByDpi(AValue, Dpi());
}

TRect TVOZPlaylistViewPainter::GetContentOffsets() const
{
    return zoScaleRectByDpi(Resources()->ContentOffsets()->Value(), Dpi());
}

TRect TVOZPlaylistViewPainter::GetDisplayAreaOffsets() const
{
    return zoScaleRectByDpi(Resources()->DisplayAreaOffsets()->Value(), Dpi());
}

TRect TVOZPlaylistViewPainter::GetHeaderIndents() const
{
    return zoScaleRectByDpi(Resources()->HeaderIndents()->Value(), Dpi());
}

TRect TVOZPlaylistViewPainter::GetItemIndents() const
{
    return zoScaleRectByDpi(Resources()->ItemIndents()->Value(), Dpi());
}

Integer TVOZPlaylistViewPainter::GetItemLine2Offset() const
{
    return ScaleValue(Resources()->ItemLine2Offset());
}

bool TVOZPlaylistViewPainter::IsTextureEmpty(Integer ATexture) const
{
    return Resources()->GetTexture(ATexture)->FrameCount() == 0;
}

TSize TVOZPlaylistViewPainter::GetFrameSize(Integer ATexture) const
{
    TVOZTexture* Texture = Resources()->GetTexture(ATexture);
    if (Texture->FrameCount() == 0) return {0, 0};
    // The size is first taken back from the image's own DPI and then scaled to the view's. A 32
    // pixel frame made for 200% counts as 16 and comes out as 24 at 150%.
    return zoScaleSizeByDpi(zoUnscaleSizeByDpi(Texture->GetFrameSize(), Texture->ImageDPI()), Dpi());
}

TRect TVOZPlaylistViewPainter::GetImageMargins(Integer ATexture) const
{
    TZOLSkinImageSetItem* Image = Resources()->GetTexture(ATexture)->Image();
    // A texture without an image gives an empty rectangle.
    return Image ? zoScaleRectByDpi(zoUnscaleRectByDpi(Image->Margins(), Image->DPI()), Dpi()) : TRect{};
}

TRect TVOZPlaylistViewPainter::GetImageContentOffsets(Integer ATexture) const
{
    TZOLSkinImageSetItem* Image = Resources()->GetTexture(ATexture)->Image();
    return Image ? zoScaleRectByDpi(zoUnscaleRectByDpi(Image->ContentOffsets(), Image->DPI()), Dpi()) : TRect{};
}

void TVOZPlaylistViewPainter::AssignFont(TZOLFont* ADest, TVOZFont* ASource) const
{
    // The copy has to come first, since it would overwrite the height and colour set below. The
    // height is scaled by the DPI, and the manager's own font scaling is applied on top at the
    // end.
    ADest->Assign(ASource->GetFont());
    ADest->SetHeight(zoScaleByDpi(ASource->GetHeight(), Dpi()));
    ADest->SetAlphaColor(ASource->GetColor());
    VOZManager()->ScaleFont(ADest);
}

Integer TVOZPlaylistViewPainter::TextHeight(TFont* AFont) const
{
    return zoFontTextHeight(AFont);
}

void TVOZPlaylistViewPainter::Reset()
{
    TVOZPlaylistViewResources* R = Resources();
    TVOZPlaylistViewResourcesColors* ItemColors = R->ItemBackgroundColors();
    TZOLResourceColor* Selection = R->GetColor(TVOZPlaylistViewResources::clSelectionRect);
    // Without a valid colour of its own the rubber band takes the item background SelectedFocused,
    // index 7.
    FSelectionRectColor = zoAlphaColorIsValid(Selection->GetValue()) ? Selection->GetValue()
                                                                     : ItemColors->GetColor(7)->GetValue();
    // The stars were loaded from the earlier marks texture; DrawRating loads them again when next
    // needed.
    FRatingStars.reset();
    const auto Effective = [](TZOLResourceColor* AColor, TColor ADefault) {
        return zoAlphaColorIsValid(AColor->GetValue()) ? AColor->GetAsColor() : ADefault;
    };
    FIncSearchTextColor = Effective(R->GetColor(TVOZPlaylistViewResources::clIncSearchText), TColor(0x800000));
    FIncSearchColor = Effective(R->GetColor(TVOZPlaylistViewResources::clIncSearch), TColor(0x00FFFF));

    ResolveFonts(FHeaderFonts, R->HeaderFonts(), TVOZPlaylistViewResourcesHeaderFonts::Count);
    ResolveFonts(FLine1Fonts, R->ItemLine1Fonts(), TVOZPlaylistViewResourcesItemFonts::Count);
    ResolveFonts(FLine2Fonts, R->ItemLine2Fonts(), TVOZPlaylistViewResourcesItemFonts::Count);
    TVOZPlaylistViewResourcesItemFonts* Fonts = R->ItemLine1Fonts();
    TFontStyles Styles;
    TVOZFont* Tallest = Fonts->GetItem(TVOZPlaylistViewResourcesItemFonts::Normal);
    for (Integer I = 0; I < TVOZPlaylistViewResourcesItemFonts::Count; ++I) {
        TVOZFont* Font = Fonts->GetItem(I);
        Styles = Styles + Font->GetStyle();
        // Font heights may be negative, which is why sizes are compared without the sign.
        if (std::abs(Font->GetHeight()) > std::abs(Tallest->GetHeight())) Tallest = Font;
    }
    AssignFont(FNumberFont, Fonts->GetItem(TVOZPlaylistViewResourcesItemFonts::Normal));
    FNumberFont->SetStyle(Styles);
    // This replaces the height AssignFont had already scaled, so the manager's scaling has to be
    // applied once more and does not add up.
    FNumberFont->SetHeight(zoScaleByDpi(Tallest->GetHeight(), Dpi()));
    VOZManager()->ScaleFont(FNumberFont);
    TCanvas* Canvas = zoMeasureCanvas();
    Canvas->GetFont()->Assign(FNumberFont);
    // Column widths count each digit at this width, so a column does not change its width when one
    // digit replaces another.
    FWidestDigit = 0;
    for (Char Digit = u'0'; Digit <= u'9'; ++Digit)
        FWidestDigit = std::max(FWidestDigit, Canvas->TextExtent(UnicodeString(1, Digit)).cx);
    // Needs the fonts resolved above, as it measures the first header font and the number font.
    CalculateMetrics();
    Owner()->Changed(false);
}

void TVOZPlaylistViewPainter::CalculateMetrics()
{
    const Integer Frames = std::max(GetFrameSize(TVOZPlaylistViewResources::txHeaderSwitches).cy,
                                    GetExpandButtonSize().cy);
    // The tallest of switch, expand button and text decides, plus 2 scaled pixels. At 100%, a
    // switch of 13, a button of 9 and a text of 15 give 17.
    FHeaderContentHeight = std::max(Frames, TextHeight(FHeaderFonts[0])) + ScaleValue(2);
    FLineHeight = TextHeight(FNumberFont);
    // From cmv350 on a line is at least as high as a rating mark; earlier modes use the text
    // height alone.
    if (Owner()->CompatibilityMode() >= TVOZCompatibilityMode::cmv350)
        FLineHeight = std::max(FLineHeight, GetMarkSize().cy);
}

Integer TVOZPlaylistViewPainter::MeasureNumberText(const UnicodeString& AText) const
{
    TCanvas* Canvas = zoMeasureCanvas();
    Canvas->GetFont()->Assign(FNumberFont);
    return Canvas->TextExtent(AText).cx;
}

Integer TVOZPlaylistViewPainter::MeasureDigits(const UnicodeString& AText) const
{
    TCanvas* Canvas = zoMeasureCanvas();
    Canvas->GetFont()->Assign(FNumberFont);
    Integer Width = 0;
    // Characters are measured one at a time, digits at the widest one. With a widest digit of 7
    // and a colon of 3, "12:34" takes 4 * 7 + 3 = 31, and so does "11:11".
    for (Char C : AText)
        Width += C >= u'0' && C <= u'9' ? FWidestDigit : Canvas->TextExtent(UnicodeString(1, C)).cx;
    return Width;
}

Integer TVOZPlaylistViewPainter::GetDurationWidth() const
{
    if (!Owner()->DisplayFlag(VOZPlaylistDisplay::Durations)) return 0;
    using enum TZOLTimeFormatPart;
    // The longest duration in the view sets the width for all rows, which keeps the column
    // aligned. It is held in milliseconds, hence the division by 1000.
    const Int64 Longest = Owner()->GetSummary().MaxDuration;
    Integer Width = MeasureDigits(
        TZOLTimeFormat::Format(float(Longest) / 1000.0f, {tfpSeconds, tfpMinutes, tfpHours, tfpDays}, u":", true));
    // With a stream entry in view the column also has to hold this word. It has no digits, so it
    // is measured as a whole.
    if (Owner()->StreamEntryVisible()) Width = std::max(Width, MeasureNumberText(u"Radio"));
    return Width + 2;
}

Integer TVOZPlaylistViewPainter::GetQueueWidth() const
{
    TOVIXPlaylistQueue* Queue = PlaylistController()->Queue();
    TOVIXPlaylistStorage* Storage = Owner()->Storage();
    if (!Queue->IsActive() || !Storage) return 0;
    // Searches from the back, where the position numbers are highest, and stops at the first item
    // of this playlist. For an item queued more than once, only the position IndexOf reports is
    // counted.
    for (Integer I = Queue->GetCount() - 1; I >= 0; --I)
        if (TOVIXPlaylistItem* Item = Queue->GetItem(I); Item->Storage() == Storage && Queue->IndexOf(Item) == I)
            return MeasureDigits(TOVIXPlaylistQueue::FormatQueuePosition(I, false)) + ScaleValue(3);
    return 0;
}

Integer TVOZPlaylistViewPainter::GetRatingWidth() const
{
    if (!Owner()->DisplayFlag(VOZPlaylistDisplay::Ratings) || !FileMarksSupported()) return 0;
    // Room for five marks side by side; a width of zero means no ratings are shown.
    return 5 * GetMarkSize().cx;
}

Integer TVOZPlaylistViewPainter::StateChoice(Byte AState) const
{
    // Tested first, so a view without the focus gives 2 even for its focused row. The result is
    // used as an array index and as an offset, and has to stay within 0 to 2.
    if (!Owner()->IsFocused()) return 2;
    return (AState & VOZPlaylistRowState::Focused) != 0 ? 1 : 0;
}

Integer TVOZPlaylistViewPainter::GetItemBackgroundIndex(Byte AState, bool AOdd) const
{
    const bool Playing = (AState & VOZPlaylistRowState::Playing) != 0;
    const bool Selected = (AState & VOZPlaylistRowState::Selected) != 0;
    // Plain, Focused and Inactive forms.
    static constexpr Integer PlayingSelected[3] = {3, 4, 5};
    static constexpr Integer SelectedOnly[3] = {6, 7, 8};
    // A selected, playing and focused row in a focused view gives PlayingSelected[1] = 4, and 5
    // once the view loses the focus. AOdd matters only for rows that are neither selected nor
    // playing.
    if (Selected) return (Playing ? PlayingSelected : SelectedOnly)[StateChoice(AState)];
    if (Playing) return 2;
    return AOdd ? 1 : 0;
}

Integer TVOZPlaylistViewPainter::GetItemFontIndex(Byte AState) const
{
    // Per family: the unselected font, then the first of its Selected, SelectedFocused, SelectedInactive.
    const bool Dead = (AState & VOZPlaylistRowState::Dead) != 0;
    const bool Playing = (AState & VOZPlaylistRowState::Playing) != 0;
    if ((AState & VOZPlaylistRowState::Selected) == 0) return Dead ? 0 : Playing ? 5 : 4;
    // Dead takes precedence over Playing. A dead, playing, selected and focused row gives 1 + 1 =
    // 2; a playing, selected row in an unfocused view gives 6 + 2 = 8.
    return (Dead ? 1 : Playing ? 6 : 9) + StateChoice(AState);
}

void TVOZPlaylistViewPainter::DrawBackground(TVOZRenderBuffer* ARenderer, const TRect& R)
{
    // The colour is laid down first, so it shows through wherever the texture is transparent.
    ARenderer->FillRectangle(R, Resources()->GetColor(TVOZPlaylistViewResources::clBackground)->GetValue());
    if (!IsTextureEmpty(TVOZPlaylistViewResources::txBackground))
        ARenderer->DrawTexture(R, Resources()->GetTexture(TVOZPlaylistViewResources::txBackground), 0, 255);
}

void TVOZPlaylistViewPainter::DrawContentBackground(TVOZRenderBuffer* ARenderer)
{
    TVOZPlaylistView* View = Owner();
    // Below cmv400 the overlay belongs to a background texture and is left out without one; later
    // modes draw it over a plain colour too.
    if (IsTextureEmpty(TVOZPlaylistViewResources::txBackground) &&
        View->CompatibilityMode() < TVOZCompatibilityMode::cmv400)
        return;
    const TAlphaColor Color = Resources()->GetColor(TVOZPlaylistViewResources::clOverlay)->GetValue();
    if (!zoAlphaColorIsValid(Color)) return;
    const TRect Offsets = GetContentOffsets();
    // The overlay reaches 2 scaled pixels beyond the content: at 100%, a left offset of 4 makes it
    // start 2 pixels from the edge.
    const Integer Grow = ScaleValue(2);
    const TRect Client = View->GetClientRect();
    TRect R = Rect(Client.Left + Offsets.Left - Grow, Client.Top + Offsets.Top - Grow,
                   Client.Right - Offsets.Right + Grow, Client.Bottom - Offsets.Bottom + Grow);
    if (TVOZPlaylistViewItemList* Rows = View->Rows(); Rows->Count() > 0) {
        R.Top = std::min(R.Top, Rows->GetItem(0)->Origin().Y);
        R.Bottom = std::max(R.Bottom, Rows->GetItem(Rows->Count() - 1)->Bottom());
    }
    ARenderer->FillRectangle(R, Color);
}

void TVOZPlaylistViewPainter::DrawOverlay(TVOZRenderBuffer* ARenderer, const TRect& R)
{
    TVOZTexture* Background = Resources()->GetTexture(TVOZPlaylistViewResources::txBackground);
    // Frame 0 is the background itself. A second frame, if the texture has one, is laid over the
    // given area.
    if (Background->FrameCount() > 1) ARenderer->DrawTexture(R, Background, 1, 255);
}

void TVOZPlaylistViewPainter::DrawMessage(TVOZRenderBuffer* ARenderer, const TRect& R, const UnicodeString& AText,
                                          bool AWordWrap)
{
    TZOLFont* Font = FLine1Fonts[TVOZPlaylistViewResourcesItemFonts::Normal];
    const TRect Box = Rect(R.Left + 16, R.Top + 16, R.Right - 16, R.Bottom - 16);
    // Text drawn through the canvas leaves the alpha as it was: the background under it is opaque.
    ARenderer->DrawWithCanvas(Box, true, [&](TCanvas* ACanvas) {
        ACanvas->GetFont()->Assign(Font);
        ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
        TRect Bounds = Box;
        const Cardinal Flags = DT_CENTER | DT_NOPREFIX | (AWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
        // The first pass only measures. DT_VCENTER works for single lines only, so the vertical
        // place of wrapped text has to be worked out by hand.
        zoDrawText(ACanvas, Bounds, AText, Flags | DT_CALCRECT);
        const Integer Shift = (Box.Height() - Bounds.Height()) / 2;
        // DT_CALCRECT may change the width, and DT_CENTER needs the whole box to centre in. A 40
        // pixel text in a 100 pixel box moves down by 30; a text taller than the box starts above
        // it.
        Bounds = Rect(Box.Left, Box.Top + Shift, Box.Right, Box.Top + Shift + Bounds.Height());
        zoDrawText(ACanvas, Bounds, AText, Flags);
    });
}

void TVOZPlaylistViewPainter::DrawSelectionRect(TVOZRenderBuffer* ARenderer, const TRect& R)
{
    if (R.IsEmpty()) return;
    // Keeps red, green and blue of the frame colour and sets the alpha to 100 of 255: 0xFF3366CC
    // becomes 0x643366CC.
    const TAlphaColor Fill = TAlphaColor((Cardinal(FSelectionRectColor) & 0x00FFFFFFu) | (100u << 24));
    ARenderer->FillRectangleWithFrame(R, Fill, FSelectionRectColor);
}

TAlphaColor TVOZPlaylistViewPainter::GetHeaderBackgroundColor(Byte AState) const
{
    // DrawHeader passes this result straight to FillRounded, which skips a colour that is not
    // valid.
    if ((AState & VOZPlaylistRowState::Selected) == 0) return claNone;
    // Selected 0, SelectedFocused 1, SelectedInactive 2.
    static constexpr Integer Index[3] = {0, 1, 2};
    return Resources()->HeaderBackgroundColors()->GetColor(Index[StateChoice(AState)])->GetValue();
}

Integer TVOZPlaylistViewPainter::GetHeaderFontIndex(Byte AState) const
{
    if ((AState & VOZPlaylistRowState::Selected) == 0) return 0;
    return 1 + StateChoice(AState);
}

void TVOZPlaylistViewPainter::FillRounded(TVOZRenderBuffer* ARenderer, const TRect& R, TAlphaColor AColor,
                                          Integer ARadius)
{
    // Callers may pass an unset colour or an empty rectangle and need no test of their own.
    if (!zoAlphaColorIsValid(AColor) || R.IsEmpty()) return;
    // Square corners need no path, so they take the direct fill.
    if (ARadius <= 0) {
        ARenderer->FillRectangle(R, AColor);
        return;
    }
    ARenderer->DrawWithCanvas(R, false, [&](TCanvas* ACanvas) {
        TZOL2DRender* Render = Default2DRender();
        Render->BeginPaint(ACanvas);
        std::unique_ptr<TZOL2DRenderPath> Path(Render->CreatePath());
        Path->AddRoundRect(TRectF(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)), float(ARadius),
                           float(ARadius));
        Render->FillPath(Path.get(), AColor);
        Render->EndPaint();
    });
}

void TVOZPlaylistViewPainter::DrawFrame(TVOZRenderBuffer* ARenderer, Integer ATexture, const TRect& R, Integer AFrame)
{
    TVOZTexture* Texture = Resources()->GetTexture(ATexture);
    // A texture with too few frames for the wanted state draws nothing, where the index would
    // otherwise run past its last frame.
    if (R.IsEmpty() || !Texture->IsValidFrame(AFrame)) return;
    ARenderer->DrawTexture(R, Texture, AFrame, 255);
}

void TVOZPlaylistViewPainter::DrawIndicator(TVOZRenderBuffer* ARenderer, const TRect& R, TAlphaColor AFontColor)
{
    TVOZPlaylistView* View = Owner();
    // Frame 0 is for the playlist that is playing, frame 1 for a view whose playlist is not the
    // playing one.
    const Integer Frame = View->Storage() != PlaylistController()->PlayingStorage() ? 1 : 0;
    TVOZTexture* Texture = Resources()->GetTexture(TVOZPlaylistViewResources::txItemIndicators);
    if (R.IsEmpty() || !Texture->IsValidFrame(Frame)) return;
    // With the default font colour the texture keeps its own colours; any other colour tints it
    // below.
    if (zoAlphaColorIsDefault(AFontColor)) {
        ARenderer->DrawTexture(R, Texture, Frame, 255);
        return;
    }
    // The frame goes to a bitmap of its own first, because the tint has to read and rewrite single
    // pixels.
    TZOLDib Dib(R.Width(), R.Height());
    Dib.Reset();
    Texture->Draw(Dib.GetCanvas(), Dib.GetClientRect(), Frame);
    const TZOLPixel32 Color = zoAlphaColorToPixel(AFontColor);
    TZOLPixel32* Pixel = Dib.Colors();
    // Only the alpha of the texture is used, as a mask; its colours are replaced. A font red of
    // 200 at alpha 128 is stored as 200 * 128 / 255 = 100.
    for (Integer I = 0; I < Dib.Width() * Dib.Height(); ++I, ++Pixel)
        if (Pixel->A != 0) {
            // Premultiplied: the font colour at the pixel's alpha.
            Pixel->R = Byte(Color.R * Pixel->A / 255);
            Pixel->G = Byte(Color.G * Pixel->A / 255);
            Pixel->B = Byte(Color.B * Pixel->A / 255);
        }
    ARenderer->DrawDib(R, &Dib, 255);
}

void TVOZPlaylistViewPainter::DrawRating(TVOZRenderBuffer* ARenderer, const TRect& R, Byte ARating, bool ASelected)
{
    TVOZTexture* Marks = Resources()->GetTexture(TVOZPlaylistViewResources::txItemMarks);
    if (R.IsEmpty() || !Marks->Image()) return;
    // Loaded on first use and kept for later rows until Reset drops it.
    if (!FRatingStars) {
        FRatingStars.reset(TQUDRatingStars::Create());
        FRatingStars->LoadFromSkinImage(Marks->Image());
    }
    // Frames come in sets of four. The second set is for selected rows and is used only if the
    // texture has at least eight frames.
    const Integer O = ASelected && Marks->FrameCount() >= 8 ? 4 : 0;
    // Bit 64 is a flag and the six lower bits hold tenths of a star: 99 is 64 + 35, the flag with
    // 3.5 stars.
    const bool Flag = (ARating & 64) != 0;
    const float Stars = float(ARating & 63) / 10.0f;
    ARenderer->DrawWithCanvas(R, false, [&](TCanvas* ACanvas) {
        // Without the flag an unselected row passes frames 1, 0 and 0, with it 2, 0 and 3; the
        // selected set adds 4 to each.
        FRatingStars->Draw(ACanvas, R, Stars, Flag ? O + 2 : O + 1, O, Flag ? O + 3 : O);
    });
}

void TVOZPlaylistViewPainter::DrawRowText(TVOZRenderBuffer* ARenderer, const TRect& R, const UnicodeString& AText,
                                          TZOLFont* AFont, Byte AState)
{
    Integer Start = 0, Finish = 0;
    // Only the focused row can show a match, since the lookup focuses the row it finds. If there
    // is nothing to highlight, the text takes the plain path.
    if ((AState & VOZPlaylistRowState::Focused) == 0 ||
        !Owner()->Navigator()->IncrementalSearch()->GetHighlightBounds(AText, Start, Finish)) {
        ARenderer->DrawText(R, AText, AFont, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, true);
        return;
    }
    // Text drawn through the canvas leaves the alpha as it was: the row under it is opaque.
    ARenderer->DrawWithCanvas(R, true, [&](TCanvas* ACanvas) {
        ACanvas->GetFont()->Assign(AFont);
        ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
        zoTextDrawHighlighted(ACanvas, AText, R, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, true,
                              Start, Finish, FIncSearchColor, FIncSearchTextColor);
    });
}

void TVOZPlaylistViewPainter::DrawThumbnail(TVOZRenderBuffer* ARenderer, const TRect& R, TOVIXPlaylistItem* AItem)
{
    TInterfacePtr<IZOLImage> Image;
    const bool Known = Owner()->ThumbnailCache()->TryGet(AItem->GetFileName(), Image);
    TVOZSavedClip Clip;
    // With nothing left to draw inside the clip it returns before any picture is converted.
    if (!ARenderer->IntersectClip(R, Clip)) return;
    if (Known && Image) {
        TZOLImage* Picture = Image->GetImage();
        TZOLDib Dib;
        Picture->ToDib(Dib);
        // Fill mode covers the whole rectangle and may reach beyond it on one axis; the clip set
        // above cuts off the excess.
        ARenderer->DrawDib(zoFitRect(R, Dib.Width(), Dib.Height(), TZOLFitMode::afmFill, true), &Dib, 255);
    } else {
        // Known without an image means the cache has an entry but no picture, so the default is
        // drawn and no fetch is started. Only a file the cache does not know starts one.
        if (!Known) Owner()->StartThumbnailFetching();
        TVOZTexture* Default = Resources()->GetTexture(TVOZPlaylistViewResources::txDefaultThumbnail);
        const TSize Size = GetFrameSize(TVOZPlaylistViewResources::txDefaultThumbnail);
        if (Size.cx > 0 && Size.cy > 0)
            ARenderer->DrawTexture(zoFitRect(R, Size.cx, Size.cy, TZOLFitMode::afmFit, true), Default, 0, 255);
    }
    // Puts back the earlier clip; otherwise the rest of the row would be cut to the thumbnail.
    ARenderer->RestoreClip(Clip);
}

void TVOZPlaylistViewPainter::DrawFocusRect(TVOZRenderBuffer* ARenderer, const TRect& R)
{
    const TAlphaColor Color = Resources()->GetColor(TVOZPlaylistViewResources::clFocusRect)->GetValue();
    if (!zoAlphaColorIsValid(Color) || R.IsEmpty()) return;
    ARenderer->DrawWithCanvas(R, false, [&](TCanvas* ACanvas) {
        TZOL2DRender* Render = Default2DRender();
        Render->BeginPaint(ACanvas);
        // One is taken off right and bottom so that the line stays on the last pixel inside R: a
        // width of 100 puts the right edge at 99.
        Render->DrawRectangle(float(R.Left), float(R.Top), float(R.Right - 1), float(R.Bottom - 1), Color, 1,
                              TZOL2DRenderStrokeStyle::ssDot);
        Render->EndPaint();
    });
}

void TVOZPlaylistViewPainter::DrawDropMark(TVOZRenderBuffer* ARenderer, const TRect& ARow, bool ABelow)
{
    // The mark is 2 pixels high and stays inside the row: for a row from 40 to 60 it covers 40 to
    // 42, or 58 to 60 when below.
    const Integer Top = ABelow ? ARow.Bottom - 2 : ARow.Top;
    ARenderer->FillRectangle(Rect(ARow.Left, Top, ARow.Right, Top + 2),
                             FLine1Fonts[TVOZPlaylistViewResourcesItemFonts::Normal]->GetAlphaColor());
}

void TVOZPlaylistViewPainter::DrawHeader(TVOZRenderBuffer* ARenderer, TOVIXPlaylistGroup* AGroup, Byte AState)
{
    using enum TVOZCompatibilityMode;
    TVOZPlaylistView* View = Owner();
    TVOZPlaylistViewItemGroupViewInfo* Info = View->GroupViewInfo();
    TVOZPlaylistViewResources* R = Resources();
    const TVOZCompatibilityMode Mode = View->CompatibilityMode();
    // While a search is active each group is drawn as open, whatever its own state.
    const bool Shows = AGroup->Expanded() || View->IsSearchActive();
    const bool Selected = (AState & VOZPlaylistRowState::Selected) != 0;
    // Background: the texture's frame, or below 500 a line through the bottom margin band.
    if (TVOZTexture* Background = R->GetTexture(TVOZPlaylistViewResources::txHeaderBackground);
        Background->FrameCount() > 0) {
        // Frame 0 is closed and 1 is open. From cmv500 on a selected header adds 2 if the texture
        // has more than two frames, so an open, selected one uses 3.
        const Integer Frame = (Shows ? 1 : 0) + (Selected && Mode >= cmv500 && Background->FrameCount() > 2 ? 2 : 0);
        DrawFrame(ARenderer, TVOZPlaylistViewResources::txHeaderBackground, Rect(0, 0, Info->Width, Info->Height),
                  Frame);
    } else if (Mode < cmv500 && Shows) {
        const Integer Margin = Info->BottomMargin();
        const Integer Line = ScaleValue(1);
        // Centres the line in the bottom margin: a height of 30, a margin of 9 and a line of 1
        // give 30 - 9 + 4 = 25.
        const Integer Top = Info->Height - Margin + (Margin - Line) / 2;
        ARenderer->FillRectangle(Rect(Info->Content.Left, Top, Info->Content.Right, Top + Line),
                                 FHeaderFonts[0]->GetAlphaColor());
    }
    // Drawn after the header texture and before the text, so the selection colour covers the first
    // but not the second.
    FillRounded(ARenderer, Info->GetFocusRect(), GetHeaderBackgroundColor(AState),
                ScaleValue(R->HeaderBackgroundColors()->CornerRadius()->GetValue()));
    TZOLFont* Font = FHeaderFonts[size_t(GetHeaderFontIndex(AState))];
    TRect Text = Info->Text;
    if (View->DisplayFlag(VOZPlaylistDisplay::Durations)) {
        using enum TZOLTimeFormatPart;
        UnicodeString Totals = IntToStr(AGroup->Items()->Count());
        // Without a duration of at least one millisecond the item count stands alone.
        if (const Int64 Duration = AGroup->GetDuration(); Duration >= 1)
            Totals += u" / " + TZOLTimeFormat::Format(float(Duration) / 1000.0f,
                                                     {tfpSeconds, tfpMinutes, tfpHours, tfpDays}, u":", true);
        TCanvas* Canvas = zoMeasureCanvas();
        Canvas->GetFont()->Assign(Font);
        const Integer Width = Canvas->TextExtent(Totals).cx + ScaleValue(3);
        // The totals take their width from the right and the caption gets the rest: a text area
        // from 10 to 200 with totals of 50 splits at 150. In a narrow header the strip stops at
        // the left edge.
        const TRect Strip = Rect(std::max(Text.Right - Width, Text.Left), Text.Top, Text.Right, Text.Bottom);
        ARenderer->DrawText(Strip, Totals, Font, TAlignment::taRightJustify, TVerticalAlignment::taVerticalCenter,
                            false);
        Text.Right = Strip.Left;
    }
    DrawRowText(ARenderer, Text, AGroup->GetDisplayText(), Font, AState);
    if (TVOZTexture* Buttons = R->GetTexture(TVOZPlaylistViewResources::txHeaderExpandButtons);
        Buttons->FrameCount() > 0)
        DrawFrame(ARenderer, TVOZPlaylistViewResources::txHeaderExpandButtons, Info->ExpandButton,
                  (Shows ? 1 : 0) + (Selected && Mode >= cmv450 && Buttons->FrameCount() > 2 ? 2 : 0));
    // Each set holds three frames, indexed by the check state. From cmv400 on a selected header
    // uses the second set, so state 1 becomes frame 4.
    if (TVOZTexture* Switches = R->GetTexture(TVOZPlaylistViewResources::txHeaderSwitches); Switches->FrameCount() > 0)
        DrawFrame(ARenderer, TVOZPlaylistViewResources::txHeaderSwitches, Info->Switch,
                  AGroup->GetCheckState() + (Selected && Mode >= cmv400 && Switches->FrameCount() > 3 ? 3 : 0));
}

void TVOZPlaylistViewPainter::DrawItem(TVOZRenderBuffer* ARenderer, TOVIXPlaylistItem* AItem, Integer AIndex,
                                       Byte AState)
{
    TVOZPlaylistView* View = Owner();
    TVOZPlaylistViewItemViewInfo* Info = View->ItemViewInfo();
    TVOZPlaylistViewResources* R = Resources();
    const bool Selected = (AState & VOZPlaylistRowState::Selected) != 0;
    const bool Playing = (AState & VOZPlaylistRowState::Playing) != 0;
    // Inside a group the stripes count from the group's start, so the first item of each group is
    // odd; other items go by row index.
    const bool Odd = ((AItem->Group() ? AItem->GetGroupIndex() + 1 : Info->RowIndex) & 1) != 0;
    const Integer Index = GetItemBackgroundIndex(AState, Odd);
    if (R->GetTexture(TVOZPlaylistViewResources::txItemBackground)->FrameCount() > 0) {
        DrawFrame(ARenderer, TVOZPlaylistViewResources::txItemBackground, Info->FocusRect, Index);
    } else {
        TAlphaColor Fill = R->ItemBackgroundColors()->GetColor(Index)->GetValue();
        // A playing or selected state without a valid colour falls back to the stripe colour of
        // its row, so the row is not left without a background.
        if (!zoAlphaColorIsValid(Fill) && Index > 1) Fill = R->ItemBackgroundColors()->GetColor(Odd ? 1 : 0)->GetValue();
        FillRounded(ARenderer, Info->FocusRect, Fill,
                    ScaleValue(R->ItemBackgroundColors()->CornerRadius()->GetValue()));
    }
    // The playback flag adds 1 and selection adds 2, the latter only with at least four frames. A
    // flagged, selected item uses frame 3.
    if (TVOZTexture* Switches = R->GetTexture(TVOZPlaylistViewResources::txItemSwitches); Switches->FrameCount() > 0)
        DrawFrame(ARenderer, TVOZPlaylistViewResources::txItemSwitches, Info->Switch,
                  (AItem->HasFlag(TQUDPlaylistItem::FlagPlayback) ? 1 : 0) +
                      (Selected && Switches->FrameCount() >= 4 ? 2 : 0));
    // One index serves both lines, as the two font sets are laid out alike.
    const size_t FontIndex = size_t(GetItemFontIndex(AState));
    TZOLFont* Font = FLine1Fonts[FontIndex];
    if (!Info->Thumbnail.IsEmpty()) DrawThumbnail(ARenderer, Info->Thumbnail, AItem);
    if (!Info->Number.IsEmpty()) {
        const bool Continuous = View->DisplayFlag(VOZPlaylistDisplay::ContinuousNumbers) || !AItem->Group();
        // Numbers run through the list or start again at 1 in each group. Items outside a group
        // use the list index in either case.
        const Integer Number = (Continuous ? AIndex : AItem->GetGroupIndex()) + 1;
        ARenderer->DrawText(Info->Number, IntToStr(Number) + u".", Font, TAlignment::taRightJustify,
                            TVerticalAlignment::taVerticalCenter, false);
    }
    if (!Info->Duration.IsEmpty())
        ARenderer->DrawText(Info->Duration, AItem->GetDurationText(), Font, TAlignment::taRightJustify,
                            TVerticalAlignment::taVerticalCenter, false);
    if (!Info->Queue.IsEmpty())
        ARenderer->DrawText(Info->Queue, PlaylistController()->Queue()->GetItemQueueText(AItem), Font,
                            TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, false);
    if (!Info->Rating.IsEmpty() && !AItem->HasFlag(TQUDPlaylistItem::FlagURL))
        DrawRating(ARenderer, Info->Rating, AItem->GetRating(), Selected);
    // The colour as set in the resources, which lets DrawIndicator tell a default colour from a
    // chosen one.
    const TAlphaColor Line1Color = R->ItemLine1Fonts()->GetItem(Integer(FontIndex))->GetColor();
    if (Info->IndicatorMode == 1 && Playing) DrawIndicator(ARenderer, Info->Indicator, Line1Color);
    DrawRowText(ARenderer, Info->Line1, AItem->GetDisplayText(), Font, AState);
    if (!Info->Line2.IsEmpty()) {
        ARenderer->DrawText(Info->Line2, AItem->GetSecondLine(), FLine2Fonts[FontIndex], TAlignment::taLeftJustify,
                            TVerticalAlignment::taVerticalCenter, true);
        if (Info->IndicatorMode >= 2 && Playing)
            DrawIndicator(ARenderer, Info->Indicator, R->ItemLine2Fonts()->GetItem(Integer(FontIndex))->GetColor());
    }
}
