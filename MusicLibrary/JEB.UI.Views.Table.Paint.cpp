/*
 * Lays out, hit-tests and paints the table view: its banner, column headers, rows and group
 * headers, along with the style resources they draw with. The root view info measures the banner
 * first and leaves the rest of the area to a content object picked by view mode, which in turn
 * makes the header, row and group parts. Headers and rows get their button frames and rating stars
 * from one painter. The painter keeps images loaded from the style, so it must hear of a style
 * change before the next layout.
 */
#include "JEB.UI.Views.Table.h"
#include "JEB.UI.Views.Table.AlbumThumbnails.h"
#include "JEB.UI.Views.Table.GroupDetails.h"

#include "JEB.Core.Fields.h"

#include "QUD.UI.RatingStars.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Conversions.h"
#include "RTL.Properties.h"

#include <algorithm>

RTL_PUBLISH(TJEBStyleTableView)
{
    using C = TJEBStyleTableView;
    // Index tells the shared getter and setter which resource of its kind is meant. Each kind is
    // numbered by itself, so the margins and the font that both use 2 do not clash, while two
    // colours with one number would be one resource.
    P.Property(u"ColumnHeaderFilterButton", &C::GetTexture, &C::SetTexture).Index(5).Stored(&C::IsTextureStored);
    P.Property(u"GroupDetailsAllowResize", &C::GroupDetailsAllowResize, &C::SetGroupDetailsAllowResize).Default(false);
    P.Property(u"GroupDetailsColor", &C::GetColor, &C::SetColor).Index(22).Stored(&C::IsColorStored);
    P.Property(u"GroupDetailsColorBorder", &C::GetColor, &C::SetColor).Index(23).Stored(&C::IsColorStored);
    P.Property(u"GroupDetailsColorText", &C::GetColor, &C::SetColor).Index(24).Stored(&C::IsColorStored);
    P.Property(u"GroupDetailsContentOffsets", &C::GetMargins, &C::SetMargins).Index(2).Stored(&C::IsMarginsStored);
    P.Property(u"GroupDetailsMinWidth", &C::GroupDetailsMinWidth, &C::SetGroupDetailsMinWidth).Default(0);
    P.Property(u"GroupDetailsPreviewArea", &C::GetTexture, &C::SetTexture).Index(6).Stored(&C::IsTextureStored);
    P.Property(u"GroupDetailsWidth", &C::GroupDetailsWidth, &C::SetGroupDetailsWidth).Default(200);
    P.Property(u"GroupDetailsTitleFont", &C::GetFont, &C::SetFont).Index(2).Stored(&C::IsFontStored);
    P.Property(u"GroupDetailsTitleOffsets", &C::GetMargins, &C::SetMargins).Index(3).Stored(&C::IsMarginsStored);
    P.Property(u"Marks", &C::GetTexture, &C::SetTexture).Index(7).Stored(&C::IsTextureStored);
    P.Property(u"ThumbnailsCellSpacing", &C::ThumbnailsCellSpacing, &C::SetThumbnailsCellSpacing).Default(8);
    P.Property(u"ThumbnailsContentOffsets", &C::GetMargins, &C::SetMargins).Index(4).Stored(&C::IsMarginsStored);
    P.Property(u"ThumbnailsContentPadding", &C::GetMargins, &C::SetMargins).Index(5).Stored(&C::IsMarginsStored);
    P.Property(u"ThumbnailsContentSeparator", &C::GetColor, &C::SetColor).Index(25).Stored(&C::IsColorStored);
    P.Property(u"ThumbnailsExpandButton", &C::GetTexture, &C::SetTexture).Index(8).Stored(&C::IsTextureStored);
}
RTL_REGISTER_CLASS(TJEBTableViewPainter);
RTL_DEFINE_CLASS(TJEBTableViewBannerText);
RTL_REGISTER_CLASS(TJEBTableViewBannerViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewColumnViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewColumnBarViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewNodeViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewGroupViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewContentViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewViewInfo);

namespace {

// At 96 DPI.
constexpr Integer BannerIndent = 8;
constexpr Integer AlbumImageSize = 32;
constexpr Integer GroupTextIndent = 5;
constexpr Integer FilterButtonGap = 2;

// The type of the field object decides, not its name or kind, so a descendant of TJEBMarkField
// counts too. A null field gives false, as dynamic_cast of a null pointer does, and callers rely
// on this for columns without a field.
bool IsMarkField(const TJEBField* AField)
{
    return dynamic_cast<const TJEBMarkField*>(AField) != nullptr;
}

// Null comes back for no column as well as for a column without a field, so one test on the result
// covers both. The cast relies on the columns of this view being TJEBTableViewColumn objects.
TJEBField* FieldOf(TZOLTreeListColumnViewInfo* AColumn)
{
    return AColumn ? static_cast<TJEBTableViewColumn*>(AColumn->Column())->Field() : nullptr;
}

// Halves the spare room on each axis: a size of 32 by 32 in a rectangle of 100 by 40 at the origin
// gives Left 34 and Top 4. A size larger than R makes the spare room negative, so the result hangs
// over on both sides.
TRect CentredIn(const TRect& R, TSize ASize)
{
    const Integer Left = R.Left + (R.Width() - ASize.cx) / 2, Top = R.Top + (R.Height() - ASize.cy) / 2;
    return Rect(Left, Top, Left + ASize.cx, Top + ASize.cy);
}

} // namespace

// ---- TJEBStyleTableView ----

void TJEBStyleTableView::SetGroupDetailsAllowResize(bool AValue)
{
    if (AValue == FGroupDetailsAllowResize) return;
    FGroupDetailsAllowResize = AValue;
    Changed(zoResourceValueChange);
}

// Keeps the width at or above the minimum: with a width of 200, a new minimum of 250 raises both
// to 250, and a later minimum of 100 lowers the minimum alone. The width is set on its field
// directly, so the two values cause one change notice.
void TJEBStyleTableView::SetGroupDetailsMinWidth(Integer AValue)
{
    AValue = std::max(AValue, 0);
    if (AValue == FGroupDetailsMinWidth) return;
    FGroupDetailsMinWidth = AValue;
    FGroupDetailsWidth = std::max(FGroupDetailsWidth, AValue);
    Changed(zoResourceValueChange);
}

// The value is clamped before the comparison, so asking for less than the minimum when the width
// already stands there is no change and raises no notice.
void TJEBStyleTableView::SetGroupDetailsWidth(Integer AValue)
{
    AValue = std::max(AValue, FGroupDetailsMinWidth);
    if (AValue == FGroupDetailsWidth) return;
    FGroupDetailsWidth = AValue;
    Changed(zoResourceValueChange);
}

void TJEBStyleTableView::SetThumbnailsCellSpacing(Integer AValue)
{
    // Anything below 1 is stored as 0, so a negative spacing cannot reach the layout.
    AValue = AValue < 1 ? 0 : AValue;
    if (AValue == FThumbnailsCellSpacing) return;
    FThumbnailsCellSpacing = AValue;
    Changed(zoResourceValueChange);
}

// Copies straight into the fields instead of calling the setters, which would raise a notice for
// each changed value. The source already keeps its width at or above its minimum, so nothing has
// to be clamped again. A source of another type leaves these four values alone and goes to the
// inherited assignment only.
void TJEBStyleTableView::DoAssign(TPersistent* Source)
{
    if (auto* Style = dynamic_cast<TJEBStyleTableView*>(Source)) {
        FGroupDetailsAllowResize = Style->FGroupDetailsAllowResize;
        FGroupDetailsMinWidth = Style->FGroupDetailsMinWidth;
        FGroupDetailsWidth = Style->FGroupDetailsWidth;
        FThumbnailsCellSpacing = Style->FThumbnailsCellSpacing;
    }
    inherited::DoAssign(Source);
}

void TJEBStyleTableView::InitializeResources()
{
    inherited::InitializeResources();
    using enum TZOLSkinImageLayout;
    // The image holds two frames: the column header draws frame 0 for an empty filter and frame 1
    // for one in use.
    ColumnHeaderFilterButton()->LoadFromResource(u"TJEBTABLEVIEW-FILTERBUTTON", {}, {}, 2, ilVertical,
                                                 TZOLStretchMode::isCenter);
    Marks()->LoadFromResource(u"TJEBTABLEVIEW-MARKS", {}, {}, 6, ilVertical, TZOLStretchMode::isStretch);
    GroupDetailsColor()->InitializeDefaultsFromColor(u"JEBTable.Colors.GroupDetails", TColor(0xF0F0F0));
    GroupDetailsColorBorder()->InitializeDefaultsFromColor(u"JEBTable.Colors.GroupDetailsBorder", TColor(0xC0C0C0));
    GroupDetailsColorText()->InitializeDefaultsFromColor(u"JEBTable.Colors.GroupDetailsText", TColor(0xFF0000));
    ThumbnailsContentSeparator()->InitializeDefaultsFromColor(u"JEBTable.Colors.ThumbnailsContentSeparator", clDefault);
    RowColorHovered()->InitializeDefaultsFromColor(u"JEBTable.Colors.RowHovered", clNone);
    RowColorHoveredText()->InitializeDefaultsFromColor(u"JEBTable.Colors.RowHoveredText", TColor(0xFF0000));
    GroupDetailsContentOffsets()->InitializeDefaults(u"JEBTable.Margins.GroupDetailsContentOffsets", Rect(4, 4, 4, 4));
    GroupDetailsTitleOffsets()->InitializeDefaults(u"JEBTable.Margins.GroupDetailsTitleOffsets", Rect(4, 12, 4, 4));
    ThumbnailsContentOffsets()->InitializeDefaults(u"JEBTable.Margins.ThumbnailsContentOffsets", Rect(8, 8, 8, 8));
    GroupDetailsTitleFont()->InitializeDefaults(u"TreeList.Fonts.GroupHeader");
}

// ---- TJEBTableViewPainter ----

TJEBTableViewPainter::TJEBTableViewPainter(TJEBTableViewSubClass* AOwner)
    : TZOLTreeListCustomViewInfo(AOwner), FStars(TQUDRatingStars::Create())
{
    // StyleChanged loads images into FStars, so the initialiser list has to create the stars
    // first.
    StyleChanged();
}

TJEBTableViewPainter::~TJEBTableViewPainter()
{
    delete FStars;
}

TJEBStyleTableView* TJEBTableViewPainter::TableStyle() const
{
    return static_cast<TJEBStyleTableView*>(Style());
}

// Drops or reloads what was derived from the old style. The default cover is only discarded and
// gets drawn again by the next GetDefaultCover, while the stars are loaded at once because layout
// asks for their size. If the style has no marks image, the stars keep what they had.
void TJEBTableViewPainter::StyleChanged()
{
    FDefaultCover.reset();
    if (TZOLSkinImageSetItem* Image = TableStyle()->Marks()->Image()) FStars->LoadFromSkinImage(Image);
}

void TJEBTableViewPainter::DrawGroupDetailsBackground(TCanvas* ACanvas, const TRect& R)
{
    zoFillRectAlpha(ACanvas, R, TableStyle()->GroupDetailsColor()->GetValue());
    // The border is the last pixel column inside R, painted over the background: for R from 0 to
    // 200 it covers 199 to 200.
    zoFillRectAlpha(ACanvas, Rect(R.Right - 1, R.Top, R.Right, R.Bottom), TableStyle()->GroupDetailsColorBorder()->GetValue());
}

void TJEBTableViewPainter::DrawGroupDetailsSeparator(TCanvas* ACanvas, const TRect& R)
{
    zoFillRectAlpha(ACanvas, R, TableStyle()->GroupDetailsColorBorder()->GetValue());
}

void TJEBTableViewPainter::PrepareRowFont(TCanvas* ACanvas) const
{
    ACanvas->GetFont()->Assign(TreeList()->GetFont());
    // The clear brush keeps text output from filling the area behind the letters, which would
    // cover the row background painted before.
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
}

void TJEBTableViewPainter::PrepareGroupDetailsFont(TCanvas* ACanvas)
{
    PrepareRowFont(ACanvas);
    ACanvas->GetFont()->SetColor(TableStyle()->GroupDetailsColorText()->GetAsColor());
}

void TJEBTableViewPainter::PrepareGroupDetailsTitleFont(TCanvas* ACanvas)
{
    ACanvas->GetFont()->Assign(TableStyle()->GroupDetailsTitleFont());
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
}

// Goes from the narrowest state to the widest: focused item, selection in a focused list,
// selection in a list without focus, and otherwise the plain row colour set at the start.
// RowFontColor makes the same choice for the text, so a change here has to be made there too. The
// inactive colour is optional and gives way to the normal selection colour when the style leaves
// it invalid.
void TJEBTableViewPainter::DrawThumbnailBackground(TCanvas* ACanvas, const TRect& R, bool ASelected, bool AFocused)
{
    TJEBStyleTableView* S = TableStyle();
    TAlphaColor Color = S->RowColor1()->GetValue();
    if (ASelected && AFocused)
        Color = S->RowColorFocused()->GetValue();
    else if (ASelected && TreeList()->GetFocused())
        Color = S->RowColorSelected()->GetValue();
    else if (ASelected)
        Color = zoAlphaColorIsValid(S->RowColorSelectedInactive()->GetValue()) ? S->RowColorSelectedInactive()->GetValue()
                                                                                : S->RowColorSelected()->GetValue();
    zoFillRectAlpha(ACanvas, R, Color);
}

void TJEBTableViewPainter::DrawThumbnailsSeparator(TCanvas* ACanvas, const TRect& R)
{
    zoFillRectAlpha(ACanvas, R, TableStyle()->ThumbnailsContentSeparator()->GetValue());
}

// Frame 0 is collapsed and 1 expanded. A texture with four or more frames holds the selected pair
// at 2 and 3, so expanded and selected gives 1 + 2 = 3; with fewer frames a selected button looks
// like a normal one. If the style has no image for this button, the one of the group headers is
// used.
void TJEBTableViewPainter::DrawThumbnailExpandButton(TCanvas* ACanvas, const TRect& R, bool AExpanded, bool ASelected)
{
    TZOLResourceTexture* Texture = TableStyle()->ThumbnailsExpandButton();
    if (!Texture->Image()) Texture = TableStyle()->GroupHeaderExpandButton();
    Integer Frame = AExpanded ? 1 : 0;
    if (ASelected && Texture->Image() && Texture->Image()->FrameCount() >= 4) Frame += 2;
    Texture->Draw(ACanvas, R, Frame);
}

void TJEBTableViewPainter::DrawThumbnailsContentFrame(TCanvas* ACanvas, const TRect& R)
{
    TJEBStyleTableView* S = TableStyle();
    TAlphaColor Color = S->ThumbnailsContentSeparator()->GetValue();
    // A separator colour that the style leaves invalid is replaced by the group header border, so
    // the frame still has a colour to draw with.
    if (!zoAlphaColorIsValid(Color)) Color = S->GroupHeaderColorBorder()->GetValue();
    // The frame's top and bottom stay out: only the left and right pixel columns are drawn.
    zoFillRectAlpha(ACanvas, Rect(R.Left, R.Top, R.Left + 1, R.Bottom), Color);
    zoFillRectAlpha(ACanvas, Rect(R.Right - 1, R.Top, R.Right, R.Bottom), Color);
}

// Picks the texture by the same fallback as DrawThumbnailExpandButton. If the two differed, the
// button would be laid out in the size of one image and drawn with the other.
TSize TJEBTableViewPainter::GetThumbnailExpandButtonSize()
{
    TZOLResourceTexture* Texture = TableStyle()->ThumbnailsExpandButton();
    if (!Texture->Image()) Texture = TableStyle()->GroupHeaderExpandButton();
    return Texture->GetFrameSize();
}

TColor TJEBTableViewPainter::RowFontColor(bool ASelected, bool AFocused) const
{
    TJEBStyleTableView* S = TableStyle();
    if (!ASelected) return S->GetRowColorText(true);
    if (AFocused) return S->RowColorFocusedText()->GetAsColor();
    if (TreeList()->GetFocused()) return S->RowColorSelectedText()->GetAsColor();
    return zoAlphaColorIsValid(S->RowColorSelectedTextInactive()->GetValue()) ? S->RowColorSelectedTextInactive()->GetAsColor()
                                                                              : S->RowColorSelectedText()->GetAsColor();
}

void TJEBTableViewPainter::PrepareThumbnailFont(TCanvas* ACanvas, bool ASelected, bool AFocused)
{
    PrepareRowFont(ACanvas);
    ACanvas->GetFont()->SetColor(RowFontColor(ASelected, AFocused));
}

void TJEBTableViewPainter::DrawFilterButton(TCanvas* ACanvas, const TRect& R, Integer AFrame)
{
    TableStyle()->ColumnHeaderFilterButton()->Draw(ACanvas, R, AFrame);
}

TSize TJEBTableViewPainter::GetFilterButtonSize()
{
    return TableStyle()->ColumnHeaderFilterButton()->GetFrameSize();
}

// The images for a selected row lie three places after the normal ones, so 1 and 0 become 4 and 3.
// The count is tested because a skin may bring fewer than six images; a selected row then gets the
// normal pair.
void TJEBTableViewPainter::DrawMarks(TCanvas* ACanvas, const TRect& R, double AValue, bool ASelected)
{
    if (ASelected && FStars->Count() >= 6)
        FStars->Draw(ACanvas, R, float(AValue), 4, 3);
    else
        FStars->Draw(ACanvas, R, float(AValue), 1, 0);
}

TSize TJEBTableViewPainter::GetMarksSize()
{
    return FStars->Size();
}

// Draws the preview texture into a bitmap once and hands out that same bitmap until StyleChanged
// drops it. The painter keeps ownership, so callers must not free it. While none is cached, a
// style without a preview image or an empty size gives null, and callers have to test for that.
TZOLDib* TJEBTableViewPainter::GetDefaultCover(TSize ASize)
{
    if (!FDefaultCover) {
        TZOLResourceTexture* Texture = TableStyle()->GroupDetailsPreviewArea();
        if (!Texture->Image() || ASize.cx <= 0 || ASize.cy <= 0) return nullptr;
        FDefaultCover.reset(TZOLDib::Create(ASize.cx, ASize.cy));
        Texture->Draw(FDefaultCover->GetCanvas(), Rect(0, 0, ASize.cx, ASize.cy), 0);
    }
    return FDefaultCover.get();
}

TRect TJEBTableViewPainter::GetGroupDetailsTitleOffsets() const
{
    // The style keeps its offsets unscaled, so they are scaled on each call for the DPI the style
    // has at that moment.
    return zoScaleRectByDpi(TableStyle()->GroupDetailsTitleOffsets()->GetValue(), Style()->TargetDPI());
}

Integer TJEBTableViewPainter::GetThumbnailsCellSpacing() const
{
    return Scale(TableStyle()->ThumbnailsCellSpacing());
}

TRect TJEBTableViewPainter::GetThumbnailsContentPadding() const
{
    return zoScaleRectByDpi(TableStyle()->ThumbnailsContentPadding()->GetValue(), Style()->TargetDPI());
}

// ---- The banner ----

TColor TJEBTableViewBannerText::GetDefaultTextColor() const
{
    return FOwner->Style()->RowColorText()->GetAsColor();
}

TJEBTableViewBannerViewInfo::TJEBTableViewBannerViewInfo(TJEBTableViewSubClass* AOwner)
    : TZOLTreeListCustomViewInfo(AOwner)
{}

TJEBTableViewBannerViewInfo::~TJEBTableViewBannerViewInfo() = default;

// Makes the font and the layout on first use, so FText stays null until a banner with text has
// been measured. The layout is created on FFont, which is why the font comes first. The text is
// set again only when it differs, which saves importing the same text at each layout pass.
void TJEBTableViewBannerViewInfo::UpdateText()
{
    auto* View = static_cast<TJEBTableViewSubClass*>(TreeList());
    if (!FText) {
        FFont.reset(TFont::Create());
        FText.reset(TJEBTableViewBannerText::Create(FFont.get(), View));
        FText->SetHorzAlignment(TAlignment::taCenter);
        FText->SetOptions({TZOLTextLayoutOption::tloAutoHeight, TZOLTextLayoutOption::tloWordWrap});
    }
    FFont->Assign(View->GetFont());
    if (FText->Text() != View->BannerText()) FText->SetText(View->BannerText(), TZOLTextImporter::DefaultSettings());
}

// Gives the banner's height for the width of ATop, or 0 when there is no text, which leaves the
// whole area to the content. Only the width of the strip counts: it is one pixel high, and the
// auto-height option lets the text grow past it. With an indent of 8, text 30 high gives 30 + 2 *
// 8 = 46.
Integer TJEBTableViewBannerViewInfo::MeasureHeight(const TRect& ATop)
{
    auto* View = static_cast<TJEBTableViewSubClass*>(TreeList());
    if (View->BannerText().empty()) return 0;
    UpdateText();
    const Integer Indent = Scale(BannerIndent);
    FText->SetBounds(Rect(ATop.Left + Indent, ATop.Top + Indent, ATop.Right - Indent, ATop.Top + Indent + 1));
    FText->Calculate(zoMeasureCanvas());
    return FText->GetRowCount() > 0 ? FText->MeasureSize().cy + 2 * Indent : 0;
}

void TJEBTableViewBannerViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    inherited::DoCalculateHitTest(HitTest);
    TZOLTextLayoutBlockHyperlink* Link = nullptr;
    if (!FText || !FText->FindHyperlink(HitTest->HitPoint, Link) || !Link) return;
    HitTest->HitObject = Link;
    HitTest->SetHitObjectFlag(jebhtBannerLink, true);
    HitTest->SetHitObjectData(SJEBHitDataLink, Link);
    HitTest->Cursor = crHandPoint;
}

void TJEBTableViewBannerViewInfo::DoDraw(TCanvas* Canvas)
{
    // Clearing the banner text gives a height of 0 and so empty bounds, but FText still holds the
    // earlier text, because MeasureHeight returns before UpdateText. Testing the bounds keeps that
    // old text off the screen.
    if (Bounds().IsEmpty() || !FText) return;
    zoFillRectAlpha(Canvas, Bounds(), Style()->RowColor1()->GetValue());
    Style()->DrawGridline(Canvas, Bounds(), TZOLBorder::mBottom);
    Canvas->GetFont()->Assign(TreeList()->GetFont());
    // The layout was measured in a strip of one row; it draws in the banner less its indent.
    TRect Area = Bounds();
    const Integer Indent = Scale(BannerIndent);
    Area.Left += Indent;
    Area.Top += Indent;
    Area.Right -= Indent;
    Area.Bottom -= Indent;
    FText->SetBounds(Area);
    FText->Draw(Canvas);
}

// ---- Column headers ----

void TJEBTableViewColumnViewInfo::CalculateWidth()
{
    auto* View = static_cast<TJEBTableViewSubClass*>(TreeList());
    if (IsMarkField(FieldOf(this))) {
        const TRect Offsets = Style()->RowContentOffsets()->GetValue();
        const Integer Stars = zoUnscaleByDpi(View->Painter()->GetMarksSize().cx, Style()->TargetDPI());
        const Integer Min = Stars + Offsets.Left + Offsets.Right;
        if (Column()->MinWidth() != Min) Column()->SetMinWidth(Min);
        if (Column()->Width() < Min) Column()->SetWidth(Min);
    }
    inherited::CalculateWidth();
}

// Puts the button at the right end of the header, centred vertically, and cuts the text short
// before it. With a right bound of 200, an offset of 4, a button 16 wide and a gap of 2, the
// button spans 180 to 196 and the text ends at 178 or earlier.
void TJEBTableViewColumnViewInfo::CalculateContentRects()
{
    inherited::CalculateContentRects();
    // Cleared before the early return: a column that lost its filter would otherwise keep a
    // clickable button, and DoDraw takes a rectangle that is not empty as proof that Filter() is
    // there.
    FFilterButtonRect = {};
    if (!static_cast<TJEBTableViewColumn*>(Column())->Filter()) return;
    auto* View = static_cast<TJEBTableViewSubClass*>(TreeList());
    const TSize Button = View->Painter()->GetFilterButtonSize();
    const TRect Offsets = Style()->ColumnHeaderContentOffsets();
    const Integer Right = Bounds().Right - Offsets.Right;
    const Integer Top = Bounds().Top + (Bounds().Height() - Button.cy) / 2;
    FFilterButtonRect = Rect(Right - Button.cx, Top, Right, Top + Button.cy);
    TRect Text = TextRect();
    Text.Right = std::min(Text.Right, FFilterButtonRect.Left - Scale(FilterButtonGap));
    SetTextRect(Text);
}

void TJEBTableViewColumnViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    inherited::DoCalculateHitTest(HitTest);
    // An empty rectangle contains no point, so a column without a filter button leaves here.
    if (!FFilterButtonRect.Contains(HitTest->HitPoint)) return;
    HitTest->SetHitObjectFlag(jebhtFilterButton, true);
    HitTest->SetHitObjectData(SZOLHitDataColumn, Column());
    HitTest->Cursor = crHandPoint;
}

void TJEBTableViewColumnViewInfo::DoDraw(TCanvas* Canvas)
{
    inherited::DoDraw(Canvas);
    if (FFilterButtonRect.IsEmpty()) return;
    TJEBFieldFilterByArray* Filter = static_cast<TJEBTableViewColumn*>(Column())->Filter();
    static_cast<TJEBTableViewSubClass*>(TreeList())->Painter()->DrawFilterButton(Canvas, FFilterButtonRect,
                                                                                 Filter->IsEmpty() ? 0 : 1);
}

TZOLTreeListColumnViewInfo* TJEBTableViewColumnBarViewInfo::CreateColumnViewInfo(TZOLTreeListColumn* AColumn,
                                                                                 Integer AVisibleIndex)
{
    return TJEBTableViewColumnViewInfo::Create(this, AColumn, AVisibleIndex);
}

// ---- Rows ----

TJEBTableViewSubClass* TJEBTableViewNodeViewInfo::View() const
{
    return static_cast<TJEBTableViewSubClass*>(SubClass());
}

// Centres the stars in the cell's text area, in row coordinates, and narrows them to the text
// width when the column is too small. Hit testing and drawing both start from this rectangle, so
// the star under the mouse is the star on the screen.
TRect TJEBTableViewNodeViewInfo::MarksRect(TZOLTreeListColumnViewInfo* AColumn) const
{
    const TRect Text = GetCellTextBounds(AColumn);
    const TSize Stars = View()->Painter()->GetMarksSize();
    const Integer Width = std::min(Stars.cx, Text.Width());
    const Integer Left = Text.Left + (Text.Width() - Width) / 2;
    return Rect(Left, Text.Top, Left + Width, Text.Bottom);
}

// The picture square exists only in album rows mode; in other modes the empty rectangle makes
// DoDraw skip the picture. At 96 DPI a row 40 high gives Top (40 - 32) / 2 = 4 and a square that
// runs from 2 to 34 across.
void TJEBTableViewNodeViewInfo::Calculate(Integer AWidth, Integer AHeight)
{
    inherited::Calculate(AWidth, AHeight);
    FAlbumImageRect = {};
    if (View()->ViewMode() != TJEBTableViewMode::tvmAlbumRows) return;
    const Integer Side = Scale(AlbumImageSize);
    const Integer Top = (AHeight - Side) / 2;
    FAlbumImageRect = Rect(Scale(2), Top, Scale(2) + Side, Top + Side);
}

// Refines the inherited hit for a cell whose column has a field, in this order: rating stars,
// short links, file name hint. The first two cases return once the field fits them, even when the
// point misses their area, so the later cases do not see such a cell.
void TJEBTableViewNodeViewInfo::CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest)
{
    inherited::CalculateHitTest(P, Bounds, HitTest);
    TJEBTableViewSubClass* Engine = View();
    auto* Hit = static_cast<TZOLTreeListHitTest*>(HitTest);
    if (!Hit->HitAtNode() || !Hit->HitColumnViewInfo()) return;
    TZOLTreeListColumnViewInfo* Column = Hit->HitColumnViewInfo();
    TJEBField* Field = FieldOf(Column);
    if (!Field) return;
    // P is in the row's coordinates, the hit point in the client's.
    if (IsMarkField(Field)) {
        const TRect Stars = MarksRect(Column);
        // The right edge counts as inside, unlike the bottom one, so a point at the very end of
        // the stars still gives a rating.
        if (P.X >= Stars.Left && P.X <= Stars.Right && P.Y >= Stars.Top && P.Y < Stars.Bottom) {
            const Integer Rating = TQUDRatingStars::CalcRating(P.X - Stars.Left, Stars.Width());
            HitTest->SetHitObjectFlag(jebhtMark, true);
            // The rating travels as a number in the pointer slot, times 100: a rating of 4 is
            // stored as 400. Readers must turn it back into a number and never follow it as a
            // pointer.
            HitTest->SetHitObjectData(SJEBHitDataMark, reinterpret_cast<void*>(NativeInt(Rating * 100)));
            HitTest->Cursor = crHandPoint;
        }
        return;
    }
    if (Engine->ShortLinksActive() && Field->HasFlag(jebffGroupable)) {
        TRect Text = GetCellTextBounds(Column);
        if (!Text.Contains(P)) return;
        Text.Offset(Bounds.Left, Bounds.Top);
        TRect Cell = GetCellBounds(Column);
        Cell.Offset(Bounds.Left, Bounds.Top);
        (void)Engine->CalculateShortLinkHitTest(HitTest, Node()->GetValue(Column->ValueIndex()), Engine->GetFont(), Text,
                                                Cell, Column->ValueIndex(), Node());
        return;
    }
    // A cut file name shows its whole path: the tree list placed its hint over the cell's text.
    TJEBDataTableRow* Row = static_cast<TJEBTableViewNode*>(Node())->Row;
    if (HitTest->CalcHint && !HitTest->HintData.Text.empty() && Field->GetKind() == TJEBFieldKind::fkFileName && Row &&
        Field->Index() >= 0 && size_t(Field->Index()) < Row->Values.size())
        HitTest->HintData.Text = VarToStr(Row->Values[size_t(Field->Index())]);
}

// Mark cells draw stars in place of text; other cells go to the inherited drawing, underlined
// while they are the hot short link. The font belongs to the canvas and outlives this cell, so its
// style is put back after an exception too.
void TJEBTableViewNodeViewInfo::DrawCellContent(TCanvas* Canvas, const TRect& R, TZOLTreeListColumnViewInfo* AColumn)
{
    TJEBTableViewSubClass* Engine = View();
    TJEBField* Field = FieldOf(AColumn);
    if (IsMarkField(Field)) {
        const UnicodeString Text = Node()->GetValue(AColumn->ValueIndex());
        double Value = 0;
        // Text that is not a number, empty text included, draws the stars for a value of 0.
        if (!TryStrToFloat(Text, Value)) Value = 0;
        TRect Stars = MarksRect(AColumn);
        // MarksRect answers in row coordinates, while R says where the cell is really drawn, so
        // the stars move by the difference: a cell at 100 that is drawn at 130 shifts them by 30.
        Stars.Offset(R.Left - GetCellBounds(AColumn).Left, R.Top - GetCellBounds(AColumn).Top);
        Engine->Painter()->DrawMarks(Canvas, Stars, Value, Node()->Selected());
        return;
    }
    const bool Hot = AColumn && Engine->HotShortLinkOwner() == Node() && Engine->HotShortLinkField() == AColumn->ValueIndex();
    TFont* Font = Canvas->GetFont();
    const TFontStyles Styles = Font->GetStyle();
    if (Hot) Font->SetStyle({TFontStyle::fsUnderline});
    try {
        inherited::DrawCellContent(Canvas, R, AColumn);
    } catch (...) {
        Font->SetStyle(Styles);
        throw;
    }
    Font->SetStyle(Styles);
}

void TJEBTableViewNodeViewInfo::DoDraw(TCanvas* Canvas)
{
    inherited::DoDraw(Canvas);
    if (FAlbumImageRect.IsEmpty()) return;
    auto* Row = static_cast<TJEBTableViewNode*>(Node());
    const TRect Square = FAlbumImageRect;
    if (Row->Image()) {
        Row->Image()->Draw(Canvas, Square, TZOLFitMode::afmStretch);
        return;
    }
    // The flag is set before the request, so a repaint while the picture is on its way does not
    // ask again; the node's ResetImage clears it. Until a picture arrives, the default cover fills
    // the square, or nothing does when the painter has none to give.
    if (!Row->ImageRequested) {
        Row->ImageRequested = true;
        View()->RequestNodeImage(Row);
    }
    if (TZOLDib* Cover = View()->Painter()->GetDefaultCover(Square.Size()))
        Cover->DrawBlend(Canvas, Square, 255, true);
}

// ---- Group headers ----

UnicodeString TJEBTableViewGroupViewInfo::GetCaption()
{
    auto* G = static_cast<TJEBTableViewGroup*>(Group());
    TJEBDataController* Controller = static_cast<TJEBTableViewSubClass*>(SubClass())->DataController();
    const Integer Count = Controller ? Controller->Storage()->GroupDetails()->Count() : 0;
    if (Count >= 2) return G->DetailsValue(0) + u" / " + G->DetailsValue(1);
    if (Count == 1) return G->DetailsValue(0);
    return G->Caption();
}

void TJEBTableViewGroupViewInfo::DoDraw(TCanvas* Canvas)
{
    TZOLStyleTreeList* S = Style();
    TZOLTreeListGroup* G = Group();
    const TRect Row = GetBounds();
    S->DrawGroupHeader(Canvas, Rect(Row.Left, Row.Top - 1, Row.Right, Row.Bottom - 1), {TZOLBorder::mTop, TZOLBorder::mBottom});
    if (ExpandButtonVisible) S->DrawGroupExpandButton(Canvas, ExpandButtonRect, G->GetExpanded());
    Canvas->GetFont()->Assign(S->GroupHeaderFont());
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    // Rows paint in their own coordinates, as the content rectangle is.
    TRect Area = ContentRect();
    // The count is drawn first and takes its width plus the indent off the right of Area, so the
    // caption has to end before it. At 96 DPI a count 30 wide in an area of 300 leaves 300 - 30 -
    // 5 = 265. A row too low for the count keeps the whole width for the caption.
    const UnicodeString Count = IntToStr(G->Links()->Count());
    const TSize CountSize = zoMeasureText(Canvas, Count);
    if (Area.Height() >= CountSize.cy) {
        zoTextDraw(Canvas, Count, Area, TAlignment::taRightJustify, TVerticalAlignment::taVerticalCenter, false, false, false);
        Area.Right -= CountSize.cx + Scale(GroupTextIndent);
    }
    const UnicodeString Caption = GetCaption();
    const TSize Size = zoMeasureText(Canvas, Caption);
    if (Area.Height() < Size.cy) return;
    zoTextDraw(Canvas, Caption, Area, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, true, false, false);
    // The frame follows the caption, not the row. Its width is the smaller of text and area on
    // both sides of the call, so CentredIn only centres it vertically here. A caption 120 wide
    // gets a frame of 124 once it is inflated by 2 on each side.
    TRect Frame = CentredIn(Rect(Area.Left, Area.Top, Area.Left + std::min(Size.cx, Area.Width()), Area.Bottom),
                            {std::min(Size.cx, Area.Width()), Size.cy});
    Frame.Inflate(2, 2);
    if (!G->GetExpanded() && G->GetSelected() && G->Links()->Count() > 0)
        zoDrawFrame(Canvas, Frame, zoAlphaColorToColor(S->GroupHeaderFont()->GetColor()));
}

// ---- Content and root ----

TSize TJEBTableViewContentViewInfo::GetAlbumImageSize()
{
    const Integer Side = zoScaleByDpi(AlbumImageSize, TreeList()->Style()->TargetDPI());
    return {Side, Side};
}

TZOLTreeListColumnBarViewInfo* TJEBTableViewContentViewInfo::CreateColumnBar()
{
    return TJEBTableViewColumnBarViewInfo::Create(this);
}

TZOLTreeListGroupViewInfo* TJEBTableViewContentViewInfo::CreateGroupViewInfo()
{
    return TJEBTableViewGroupViewInfo::Create(this);
}

TZOLTreeListNodeViewInfo* TJEBTableViewContentViewInfo::CreateNodeViewInfo()
{
    return TJEBTableViewNodeViewInfo::Create(this);
}

TJEBTableViewViewInfo::TJEBTableViewViewInfo(TJEBTableViewSubClass* ASubClass)
    : TZOLTreeListViewInfo(ASubClass), FBanner(TJEBTableViewBannerViewInfo::Create(ASubClass))
{}

TJEBTableViewViewInfo::~TJEBTableViewViewInfo()
{
    delete FBanner;
}

// The class is chosen when the content is created, so a new view mode takes effect only after the
// view info is made again, as SetViewMode does with RecreateViewInfo. The default and album rows
// modes share the last case; the row view info tells them apart when it calculates the picture
// square.
TZOLTreeListContentViewInfo* TJEBTableViewViewInfo::CreateContent()
{
    auto* View = static_cast<TJEBTableViewSubClass*>(TreeList());
    // The plain group-details content is for descendants; this view titles its groups where it could
    // also show thumbnails.
    if (View->ViewMode() == TJEBTableViewMode::tvmGroupDetails && View->CanUseViewMode(TJEBTableViewMode::tvmAlbumThumbnails))
        return TJEBTableViewTitledGroupDetailsContentViewInfo::Create(TreeList());
    if (View->ViewMode() == TJEBTableViewMode::tvmAlbumThumbnails)
        return TJEBTableViewAlbumThumbnailsContentViewInfo::Create(TreeList());
    return TJEBTableViewContentViewInfo::Create(TreeList());
}

// Gives the banner the height it asks for and the content the rest: a banner of 46 in an area 400
// high leaves 354. The banner is limited to the height there is, so a very long text leaves the
// content with no height instead of a negative one.
void TJEBTableViewViewInfo::CalculateSubCells(TZOLCompoundControlChanges Changes)
{
    TRect Area = GetContentBounds();
    const Integer Height = std::min(FBanner->MeasureHeight(Area), Area.Height());
    FBanner->Calculate(Rect(Area.Left, Area.Top, Area.Right, Area.Top + Height), Changes);
    Area.Top += Height;
    Content()->Calculate(Area, Changes);
}

void TJEBTableViewViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    // The banner is asked first, and a hit on it ends the search, so the content does not answer
    // for the same point.
    if (FBanner->CalculateHitTest(HitTest)) return;
    inherited::DoCalculateHitTest(HitTest);
}

void TJEBTableViewViewInfo::DoDraw(TCanvas* Canvas)
{
    inherited::DoDraw(Canvas);
    FBanner->Draw(Canvas);
}
