/*
 * Lays out, paints and hit-tests tree list nodes as cards, and adds card navigation, deletion and
 * link clicks to the tree list engine. The content places the row cells in a grid, and one shared
 * node view info is loaded with each node's data, computes card-local rectangles and then serves
 * both drawing and hit testing from them. Those rectangles and the cached texts therefore belong
 * to whichever node was initialised last. A scaled card width below 1 switches layout, painting
 * and hints to the ordinary list form. Clicks are resolved from the hit data that the hit test
 * left behind.
 */
#include "OVIX.CardView.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"
#include "RTL.Resources.h"

#include "RTL.Format.h"
#include "RTL.Properties.h"

#include <algorithm>

RTL_REGISTER_CLASS(TOVIXCardViewItem);
// Each default repeats the initial value of its field in the class declaration; change the two
// together. GlyphSize is not published here, but DoAssign still copies it.
RTL_PUBLISH(TOVIXCardViewOptionsView)
{
    using C = TOVIXCardViewOptionsView;
    P.Property(u"Caption", &C::Caption, &C::SetCaption).Default(true);
    P.Property(u"CellSpacingHorz", &C::CellSpacingHorz, &C::SetCellSpacingHorz).Default(0);
    P.Property(u"CellSpacingVert", &C::CellSpacingVert, &C::SetCellSpacingVert).Default(0);
    P.Property(u"CellWidth", &C::CellWidth, &C::SetCellWidth).Default(0);
    P.Property(u"GlyphFrame", &C::GlyphFrame, &C::SetGlyphFrame).Default(false);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Default(5);
    P.Property(u"SettingsButton", &C::SettingsButton, &C::SetSettingsButton).Default(false);
}
RTL_REGISTER_CLASS(TOVIXCardViewStyle);
RTL_DEFINE_CLASS(TOVIXCardViewSubClassFormattedText);
RTL_REGISTER_CLASS(TOVIXCardViewSubClassContentCell);
RTL_REGISTER_CLASS(TOVIXCardViewSubClassNodeViewInfo);
RTL_REGISTER_CLASS(TOVIXCardViewSubClassContentViewInfo);
RTL_REGISTER_CLASS(TOVIXCardViewSubClassViewInfo);
RTL_REGISTER_CLASS(TOVIXCardViewSubClass);
RTL_REGISTER_CLASS(TOVIXCustomCardView);
RTL_PUBLISH(TOVIXCardView)
{
    using C = TOVIXCardView;
    P.Property(u"OptionsView", &C::OptionsView, &C::SetOptionsView);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleScrollBox", &C::StyleScrollBox, &C::SetStyleScrollBox);
    P.Property(u"OnNodeSettings", &C::GetOnNodeSettings, &C::SetOnNodeSettings);
}

namespace {

// Unscaled distance between the check box, picture, text and buttons; Calculate scales it to the
// DPI.
constexpr Integer Offset = 5;
// Unscaled side of the delete square. The settings area has no such constant, as its size comes
// from the glyph.
constexpr Integer ButtonSize = 16;
// Added once to the scaled glyph width, so the glyph, centred in its area, keeps half of this on
// each side.
constexpr Integer SettingsGap = 4;
constexpr const char16_t* SettingsGlyphResource = u"CARDVIEW_GLYPH_SETTINGS";
// Applied twice on every side of the delete square: at 96 DPI a 16 pixel square loses 4 on each
// side and leaves a cross of 8.
constexpr Integer CrossInset = 2;
// The background's share of the description's colour.
constexpr Integer DescriptionFade = 100;

// Blends each colour channel by weight out of 255 and keeps the alpha of AColor. A weight of 0
// returns AColor, 255 gives the background's channels. Black text on white with a weight of 100
// gives (0 * 155 + 255 * 100) / 255 = 100 in each channel, a dark grey.
[[nodiscard]] TAlphaColor Mix(TAlphaColor AColor, TAlphaColor ABackground, Integer AWeight)
{
    const auto Channel = [&](Integer AShift) {
        const Integer A = (Cardinal(AColor) >> AShift) & 0xFF, B = (Cardinal(ABackground) >> AShift) & 0xFF;
        return Cardinal((A * (255 - AWeight) + B * AWeight) / 255) << AShift;
    };
    return TAlphaColor((Cardinal(AColor) & 0xFF000000) | Channel(16) | Channel(8) | Channel(0));
}

// Left and top aligned, one line with an end ellipsis.
void DrawText(TCanvas* ACanvas, const UnicodeString& AText, const TRect& R, TAlphaColor AColor)
{
    ACanvas->GetFont()->SetColor(zoAlphaColorToColor(AColor));
    zoTextDraw(ACanvas, AText, R, TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop, true, true, false);
}

} // namespace

// ---- Items and options ----

TOVIXCardViewItem::TOVIXCardViewItem(IZOLTreeList* ATreeList) : TImplements(ATreeList), FImage(TZOLImage::Create())
{}

void TOVIXCardViewItem::HotTrackChanged(TZOLHotTrackChange AChange)
{
    // Reports a content change, not the layout change the options report: hovering alters a
    // button's colour and moves no rectangle.
    if (AChange == TZOLHotTrackChange::htcSubPartChanged && FAllowDelete) TreeList()->Changed(cccnContent);
}

void TOVIXCardViewOptionsView::DoAssign(TPersistent* Source)
{
    inherited::DoAssign(Source);
    // A source of another class leaves the card options as they are. The values go through the
    // setters, so negative numbers are clamped and changes are reported as for a direct
    // assignment.
    if (auto* Options = dynamic_cast<TOVIXCardViewOptionsView*>(Source)) {
        SetCaption(Options->Caption());
        SetCellSpacingHorz(Options->CellSpacingHorz());
        SetCellSpacingVert(Options->CellSpacingVert());
        SetCellWidth(Options->CellWidth());
        SetGlyphFrame(Options->GlyphFrame());
        SetGlyphSize(Options->GlyphSize());
        SetPadding(Options->Padding());
        SetSettingsButton(Options->SettingsButton());
    }
}

TColor TOVIXCardViewSubClassFormattedText::GetDefaultHyperlinkColor() const
{
    // The colour schema works on alpha colours, hence the conversion there and back.
    const TAlphaColor Link = zoColorToAlphaColor(TZOLTextLayout::GetDefaultHyperlinkColor());
    return zoAlphaColorToColor(zoApplyColorSchema(Link, TZOLApplication::ColorSchema()));
}

void TOVIXCardViewStyle::InitializeResources()
{
    inherited::InitializeResources();
    ColorHyperlink()->InitializeDefaults(u"Labels.Colors.TextHyperlink", false);
}

// ---- Cells ----

TRect TOVIXCardViewSubClassContentCell::GetBounds() const
{
    // Group headers, and every cell in the list layout, are placed with width 0 and keep the
    // inherited bounds.
    if (FWidth == 0) return inherited::GetBounds();
    return Rect(FLeft, Top(), FLeft + FWidth, Top() + Height());
}

// ---- One card ----

TOVIXCardViewSubClassNodeViewInfo::~TOVIXCardViewSubClassNodeViewInfo() = default;

TOVIXCardViewSubClassFormattedText* TOVIXCardViewSubClassNodeViewInfo::Title()
{
    // Built on first use and then kept for all nodes: Initialize swaps the text, Calculate the
    // bounds and DoDraw the colour.
    if (!FTitle) {
        FTitle.reset(TOVIXCardViewSubClassFormattedText::Create(SubClass()->GetFont()));
        FTitle->SetOptions({TZOLTextLayoutOption::tloEndEllipsis});
    }
    return FTitle.get();
}

TOVIXCardViewSubClassFormattedText* TOVIXCardViewSubClassNodeViewInfo::Description()
{
    if (!FDescription) {
        FDescription.reset(TOVIXCardViewSubClassFormattedText::Create(SubClass()->GetFont()));
        FDescription->SetOptions({TZOLTextLayoutOption::tloEditControl, TZOLTextLayoutOption::tloEndEllipsis});
        // A short description rests on the lower edge of its rectangle, while the title stays
        // directly under the caption.
        FDescription->SetVertAlignment(TVerticalAlignment::taAlignBottom);
    }
    return FDescription.get();
}

void TOVIXCardViewSubClassNodeViewInfo::Initialize(TObject* AData)
{
    inherited::Initialize(AData);
    // Value 0, the caption, is missing here because DoDraw reads it straight from the node. The
    // comparison avoids importing a text again when the value equals what the layout already
    // holds.
    for (const auto& [Text, Index] : {std::pair{Title(), 1}, std::pair{Description(), 2}})
        if (const UnicodeString& Value = Node()->GetValue(Index); Value != Text->Text())
            Text->SetText(Value, TOVIXCardViewSubClassFormattedText::ImportSettings);
}

void TOVIXCardViewSubClassNodeViewInfo::Initialize(TObject* AData, Integer AHeight, Word AFlags)
{
    inherited::Initialize(AData, IsCardMode() && HorzGridLines() ? AHeight + 1 : AHeight, AFlags);
}

TZOLSkinImageSet* TOVIXCardViewSubClassNodeViewInfo::SettingsGlyph()
{
    if (!FSettingsGlyph) {
        FSettingsGlyph.reset(TZOLSkinImageSet::Create());
        // Without the resource the set stays empty but exists, so the lookup is not repeated.
        // SettingsGlyphItem then returns null and Calculate reserves no room for the button.
        if (FindResource(SettingsGlyphResource, u"PNG")) FSettingsGlyph->LoadFromResource(SettingsGlyphResource, u"PNG");
    }
    return FSettingsGlyph.get();
}

TZOLSkinImageSetItem* TOVIXCardViewSubClassNodeViewInfo::SettingsGlyphItem()
{
    TZOLSkinImageSet* Glyph = SettingsGlyph();
    return Glyph->IsEmpty() ? nullptr : Glyph->GetBestItem(Style()->TargetDPI());
}

TOVIXCardViewSubClass* TOVIXCardViewSubClassNodeViewInfo::CardView() const
{
    // The unchecked cast relies on this view info being created only through the card view's own
    // content, in CreateNodeViewInfo.
    return static_cast<TOVIXCardViewSubClass*>(SubClass());
}

Integer TOVIXCardViewSubClassNodeViewInfo::CellWidthScaled() const
{
    return CardView()->CellWidthScaled();
}

TSize TOVIXCardViewSubClassNodeViewInfo::PictureSize() const
{
    TOVIXCardViewOptionsView* Options = CardView()->CardOptionsView();
    const TSize Glyph = Options->GlyphSize();
    // Both sides must be positive, otherwise both come back as 0. Callers depend on this:
    // Calculate tests only the width and MeasureDefaultHeight only the height.
    if (Glyph.cx <= 0 || Glyph.cy <= 0) return {};
    TSize Size{Scale(Glyph.cx), Scale(Glyph.cy)};
    // Two unscaled pixels of frame on every side, which Calculate takes off again for the picture.
    // A 16 x 16 glyph at 144 DPI gives 24 x 24, or 28 x 28 with the frame.
    if (Options->GlyphFrame()) Size.cx += 4, Size.cy += 4;
    return Size;
}

Integer TOVIXCardViewSubClassNodeViewInfo::LineHeight(bool ABold) const
{
    // Measures with a copy, so the engine's font keeps its style. Bold replaces the whole style
    // set, just as DoDraw does when it paints the caption.
    std::unique_ptr<TFont> Font(TFont::Create());
    Font->Assign(SubClass()->GetFont());
    if (ABold) Font->SetStyle(TFontStyles{TFontStyle::fsBold});
    return zoFontTextHeight(Font.get());
}

Integer TOVIXCardViewSubClassNodeViewInfo::MeasureDefaultHeight()
{
    TOVIXCardViewOptionsView* Options = CardView()->CardOptionsView();
    // Room for the bold caption, one title line and two description lines.
    const Integer Text = (Options->Caption() ? LineHeight(true) : 0) + 3 * LineHeight(false);
    const TSize Picture = PictureSize();
    // A card stacks picture and text, a list row puts them side by side and takes the taller. With
    // a bold line of 16, a plain line of 15, a 16 pixel picture and padding 5 at 96 DPI, the text
    // needs 61: a card is 18 + 61 + 10 = 89 high, a row 61 + 10 = 71.
    const Integer Inner = IsCardMode() ? (Picture.cy > 0 ? Picture.cy + 2 : 0) + Text : std::max(Picture.cy, Text);
    return Inner + 2 * Scale(Options->Padding());
}

void TOVIXCardViewSubClassNodeViewInfo::Calculate(Integer AWidth, Integer AHeight)
{
    // The inherited call comes first, since the check box rectangle is read below. From there R is
    // the space still free, and each part cuts its share off it, so the order of the blocks
    // decides the layout.
    inherited::Calculate(AWidth, AHeight);
    TOVIXCardViewOptionsView* Options = CardView()->CardOptionsView();
    TRect R = GetBounds();
    R.Inflate(-Scale(Options->Padding()), -Scale(Options->Padding()));
    const Integer Gap = Scale(Offset);
    if (Options->CheckBoxes() && !CheckBoxRect.IsEmpty()) R.Left = CheckBoxRect.Right + Gap;

    FPictureRect = FFrameRect = TRect();
    if (const TSize Size = PictureSize(); Size.cx > 0) {
        // On a card the picture sits at the top left and pushes the text down. In a list row it is
        // centred vertically and pushes the text to the right.
        if (IsCardMode()) {
            FPictureRect = Bounds(R.Left, R.Top, Size.cx, Size.cy);
            R.Top = FPictureRect.Bottom + 2;
        } else {
            FPictureRect = Bounds(R.Left, R.Top + (R.Height() - Size.cy) / 2, Size.cx, Size.cy);
            R.Left = FPictureRect.Right + Gap;
        }
        // The frame takes the full rectangle and the picture shrinks back to the scaled GlyphSize.
        // Without a frame FFrameRect stays empty, which is how DrawPicture knows to skip it.
        if (Options->GlyphFrame()) {
            FFrameRect = FPictureRect;
            FPictureRect.Inflate(-2, -2);
        }
    }

    // Depends on the view's option, not on the item's AllowDelete, so the texts of all cards end
    // at the same place. With deleting off the rectangle is empty but still marks the right edge.
    const Integer D = SubClass()->OptionsBehavior()->Deleting() ? Scale(ButtonSize) : 0;
    FDeleteRect = Rect(R.Right - D, R.Top, R.Right, R.Top + D);
    Integer G = 0;
    if (TZOLSkinImageSetItem* Glyph = Options->SettingsButton() ? SettingsGlyphItem() : nullptr)
        G = MulDiv(Glyph->GetFrameWidth(), Style()->TargetDPI(), Glyph->DPI());
    if (G > 0) G += Scale(SettingsGap);
    FSettingsRect = Rect(R.Right - G, R.Bottom - G, R.Right, R.Bottom);
    // The text ends left of the wider button area. With a right edge of 200, a delete square of 16
    // and a settings area of 20 at 96 DPI, it ends at min(184, 180) - 5 = 175. The gap is taken
    // off even when there are no buttons.
    R.Right = std::min(FDeleteRect.Left, FSettingsRect.Left) - Gap;

    // Left empty when captions are off; DoDraw and the hit test then pass over it.
    FCaptionRect = TRect();
    if (Options->Caption()) {
        FCaptionRect = Rect(R.Left, R.Top, R.Right, R.Top + LineHeight(true));
        R.Top = FCaptionRect.Bottom;
    }
    // On a card too low for every line the title is cut at the inner bottom edge, and the
    // description is left with no height.
    FTitleRect = Rect(R.Left, R.Top, R.Right, std::min(R.Bottom, R.Top + LineHeight(false)));
    FDescriptionRect = Rect(R.Left, FTitleRect.Bottom, R.Right, std::max(R.Bottom, FTitleRect.Bottom));
    Title()->SetBounds(FTitleRect);
    Description()->SetBounds(FDescriptionRect);
}

TAlphaColor TOVIXCardViewSubClassNodeViewInfo::ButtonColor(Integer ASubPart, TAlphaColor AText) const
{
    TZOLTreeListSubClass* Engine = SubClass();
    // The pressed test covers the whole node, so a press anywhere on the card removes the
    // highlight from both buttons.
    const bool Hovered = Engine->HotObject() == Node() && Engine->HotSubPart() == ASubPart &&
                         Engine->PressedObject() != Node();
    return Hovered ? CardView()->CardStyle()->ColorHyperlink()->GetValue() : AText;
}

void TOVIXCardViewSubClassNodeViewInfo::DrawPicture(TCanvas* Canvas)
{
    if (FPictureRect.IsEmpty()) return;
    TZOLStyleTreeList* S = Style();
    // The placeholder keeps the picture's place, so cards with and without an image line up.
    if (Item()->Image()->IsEmpty()) {
        Canvas->GetFont()->SetColor(zoAlphaColorToColor(S->RowColorDisabledText()->GetValue()));
        zoTextDraw(Canvas, u"(no preview)", FPictureRect, TAlignment::taCenter, TVerticalAlignment::taVerticalCenter,
                   true, true, false);
    } else
        Item()->Image()->Draw(Canvas, FPictureRect, TZOLFitMode::afmProportionalStretch);
    if (FFrameRect.IsEmpty()) return;
    TRect Outer = FFrameRect, Inner = FFrameRect;
    // The two nested frames lie in the two pixel band that Calculate took off the picture.
    Inner.Inflate(-1, -1);
    zoDrawFrameAlpha(Canvas, Outer, S->BorderColor()->GetValue());
    zoDrawFrameAlpha(Canvas, Inner, S->BackgroundColor()->GetValue());
}

void TOVIXCardViewSubClassNodeViewInfo::DrawButtons(TCanvas* Canvas, TAlphaColor AText)
{
    TZOL2DRender* Render = Default2DRender();
    // The cross needs the item's permission and a non-empty rectangle, which exists only while the
    // view allows deleting. CalculateHitTest applies the same conditions, so change them in both
    // places.
    const bool Cross = Item()->AllowDelete() && !FDeleteRect.IsEmpty();
    const bool Settings = Item()->SettingsButton() && !FSettingsRect.IsEmpty();
    if (!Cross && !Settings) return;
    Render->BeginPaint(Canvas);
    try {
        if (Cross) {
            TRect R = FDeleteRect;
            R.Inflate(-2 * Scale(CrossInset), -2 * Scale(CrossInset));
            const TAlphaColor Color = ButtonColor(cvhtDelete, AText);
            Render->DrawLine(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom), Color, 2.0f,
                             TZOL2DRenderStrokeStyle::ssSolid);
            Render->DrawLine(float(R.Right), float(R.Top), float(R.Left), float(R.Bottom), Color, 2.0f,
                             TZOL2DRenderStrokeStyle::ssSolid);
        }
    } catch (...) {
        // BeginPaint must be matched on the failing path too, before the exception goes on.
        Render->EndPaint();
        throw;
    }
    Render->EndPaint();
    // Drawn after EndPaint because the glyph is blended directly onto the canvas, not through the
    // renderer.
    if (Settings) DrawSettingsGlyph(Canvas, ButtonColor(cvhtSettings, AText));
}

void TOVIXCardViewSubClassNodeViewInfo::DrawSettingsGlyph(TCanvas* Canvas, TAlphaColor AColor)
{
    TZOLSkinImageSetItem* Glyph = SettingsGlyphItem();
    if (!Glyph) return;
    const Integer Dpi = Style()->TargetDPI();
    const TSize Size(MulDiv(Glyph->GetFrameWidth(), Dpi, Glyph->DPI()), MulDiv(Glyph->GetFrameHeight(), Dpi, Glyph->DPI()));
    // The recoloured bitmap is kept until the size or colour changes. As one view info serves all
    // cards, a hovered button among plain ones makes it rebuild during a paint.
    if (!FColoredGlyph || FColoredGlyph->Size() != Size || FColoredGlyphColor != AColor) {
        FColoredGlyph.reset(TZOLDib::Create(Size.cx, Size.cy));
        Glyph->Draw(FColoredGlyph->GetCanvas(), FColoredGlyph->GetClientRect(), 0);
        FColoredGlyph->ChangeColor(zoAlphaColorToColor(AColor));
        FColoredGlyphColor = AColor;
    }
    const TPoint At(FSettingsRect.Left + (FSettingsRect.Width() - Size.cx) / 2,
                    FSettingsRect.Top + (FSettingsRect.Height() - Size.cy) / 2);
    FColoredGlyph->DrawBlend(Canvas, Bounds(At.X, At.Y, Size.cx, Size.cy), 255, false);
}

void TOVIXCardViewSubClassNodeViewInfo::DoDraw(TCanvas* Canvas)
{
    TZOLTreeListSubClass* Engine = SubClass();
    TAlphaColor Background, Text;
    Engine->GetRowColors(IsOdd(), Background, Text, Node());
    const TRect Card = GetBounds();
    // An unselected card leaves the background behind it visible; a list row is always filled.
    if (!IsCardMode() || Node()->Selected()) zoFillRectAlpha(Canvas, Card, Background);
    if (!IsCardMode() && HorzGridLines())
        Style()->DrawGridline(Canvas, Rect(Card.Left, Card.Top, Card.Right, Card.Bottom + 1), TZOLBorder::mBottom);
    // The handler comes after the background and grid line, so it paints over them. When it takes
    // over, none of the card's parts are drawn.
    if (Engine->DoCustomDrawNode(Canvas, Card, Node())) return;
    HRGN Saved = nullptr;
    if (!zoBeginClippedDraw(Canvas, Card, Saved)) return;
    try {
        // Parts drawn for the previous card change the canvas font, so every card starts again
        // from the engine's font.
        Canvas->GetFont()->Assign(Engine->GetFont());
        Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
        DrawPicture(Canvas);
        if (!FCaptionRect.IsEmpty()) {
            Canvas->GetFont()->SetStyle(TFontStyles{TFontStyle::fsBold});
            DrawText(Canvas, Node()->GetValue(0), FCaptionRect, Text);
            Canvas->GetFont()->SetStyle(Engine->GetFont()->GetStyle());
        }
        // Set on every draw: the layout object is shared between nodes, and the row colours depend
        // on the node.
        Title()->SetTextColor(zoAlphaColorToColor(Text));
        Title()->Draw(Canvas);
        Description()->SetTextColor(zoAlphaColorToColor(Mix(Text, Background, DescriptionFade)));
        Description()->Draw(Canvas);
        DrawButtons(Canvas, Text);
        if (!CheckBoxRect.IsEmpty())
            Style()->DrawCheckMark(Canvas, CheckBoxRect, 0, Node()->GetCheckBoxState());
    } catch (...) {
        zoEndClippedDraw(Canvas, Saved);
        throw;
    }
    zoEndClippedDraw(Canvas, Saved);
}

void TOVIXCardViewSubClassNodeViewInfo::CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest)
{
    const auto SetPart = [&](Integer APart) {
        HitTest->SetHitObjectFlag(APart, true);
        // The part number itself is stored in the pointer-sized slot; it is not an address and
        // must not be dereferenced.
        HitTest->SetHitObjectData(SZOLHitDataSubPart, reinterpret_cast<void*>(NativeInt(APart)));
        HitTest->Cursor = crHandPoint;
    };
    // On a card the full description is the hint for the whole area. It is set before the parts
    // are tested, so HitTestText, which fills only an empty hint, does not replace it.
    if (HitTest->CalcHint && IsCardMode() && HitTest->HintData.Text.empty() && !Node()->GetValue(2).empty()) {
        HitTest->HintData.Text = Node()->GetValue(2);
        HitTest->HintData.Rect = Bounds;
    }
    if (FPictureRect.Contains(P))
        HitTest->SetHitObjectFlag(tlhtImage, true);
    else if (FCaptionRect.Contains(P) || FTitleRect.Contains(P) || FDescriptionRect.Contains(P)) {
        HitTest->SetHitObjectFlag(tlhtText, true);
        // The caption counts as text but has no layout object; null makes HitTestText return at
        // once.
        HitTestText(FTitleRect.Contains(P) ? Title() : FDescriptionRect.Contains(P) ? Description() : nullptr, P,
                    Bounds, HitTest);
    }
    else if (Item()->AllowDelete() && FDeleteRect.Contains(P))
        SetPart(cvhtDelete);
    else if (Item()->SettingsButton() && FSettingsRect.Contains(P))
        SetPart(cvhtSettings);
    else if (CheckBoxRect.Contains(P)) {
        SetPart(cchtCheckable);
    }
}

void TOVIXCardViewSubClassNodeViewInfo::HitTestText(TOVIXCardViewSubClassFormattedText* AText, TPoint P,
                                                    const TRect& Bounds, TZOLHitTestInfo* HitTest)
{
    if (!AText) return;
    // The layout must be calculated before links or truncation can be asked for. There is no paint
    // canvas during a hit test, so the shared measuring canvas is used.
    AText->Calculate(zoMeasureCanvas());
    if (TZOLTextLayoutBlockHyperlink* Link = nullptr; AText->FindHyperlink(P, Link) && Link) {
        // The address is copied into the engine first, because the hit data stores only a pointer.
        // That pointer stays good after this view info moves to another node, but the next link
        // found overwrites the text.
        CardView()->SetHitHyperlink(Link->Hyperlink);
        HitTest->SetHitObjectData(SOVIXCardViewHitDataHyperlink,
                                  const_cast<UnicodeString*>(&CardView()->HitHyperlink()));
        HitTest->Cursor = crHandPoint;
    }
    if (HitTest->CalcHint && HitTest->HintData.Text.empty() && AText->IsTruncated()) {
        HitTest->HintData.Text = AText->ToStringEx(ClassOf<TZOLPlainTextExporter>());
        TRect R = AText->Bounds();
        // Moves the rectangle from card-local coordinates to the card's place in Bounds: a text at
        // left 10 in a card at 200 gets its hint at 210.
        R.Offset(Bounds.Left - GetBounds().Left, Bounds.Top - GetBounds().Top);
        HitTest->HintData.Rect = R;
    }
}

// ---- The content ----

TOVIXCardViewSubClass* TOVIXCardViewSubClassContentViewInfo::CardView() const
{
    return static_cast<TOVIXCardViewSubClass*>(TreeList());
}

TClassOf<TZOLCompoundControlBaseContentCell> TOVIXCardViewSubClassContentViewInfo::GetRowCellClass()
{
    // CalculateRows casts every row cell to this class without a check, so the two must stay in
    // step.
    return ClassOf<TOVIXCardViewSubClassContentCell>();
}

TZOLTreeListNodeViewInfo* TOVIXCardViewSubClassContentViewInfo::CreateNodeViewInfo()
{
    return TOVIXCardViewSubClassNodeViewInfo::Create(this);
}

void TOVIXCardViewSubClassContentViewInfo::CalculateCellViewInfos()
{
    inherited::CalculateCellViewInfos();
    // Card mode lays the shared view info out again at the card's width, replacing the rectangles
    // from the inherited pass.
    if (const Integer Width = CardView()->CellWidthScaled(); Width >= 1)
        NodeViewInfo()->Calculate(Width, GetNodeHeight());
}

void TOVIXCardViewSubClassContentViewInfo::CalculateRows()
{
    const Integer CellWidth = CardView()->CellWidthScaled();
    if (CellWidth < 1) {
        // Cells may still hold a column and width from the card layout; resetting them lets
        // GetBounds return the inherited bounds again.
        for (TZOLCompoundControlBaseContentCell* Cell : *RowCells())
            static_cast<TOVIXCardViewSubClassContentCell*>(Cell)->Place(0, 0);
        inherited::CalculateRows();
        return;
    }
    TOVIXCardViewOptionsView* Options = CardView()->CardOptionsView();
    const Integer CardHeight = GetNodeHeight();
    const Integer Dpi = TreeList()->Style()->TargetDPI();
    const Integer SpacingH = zoScaleByDpi(Options->CellSpacingHorz(), Dpi);
    const Integer SpacingV = zoScaleByDpi(Options->CellSpacingVert(), Dpi);
    // Never less than one card, so a narrow control shows a single column.
    const Integer Available = std::max(GetViewItemsArea().Width(), CellWidth);
    Integer X = 0, Y = 0;
    for (TZOLCompoundControlBaseContentCell* Base : *RowCells()) {
        auto* Cell = static_cast<TOVIXCardViewSubClassContentCell*>(Base);
        Integer Width = CellWidth, Height = CardHeight;
        // Anything but a node is a group header: it gets width 0 and its own height, and first
        // closes a partly filled row of cards.
        if (!dynamic_cast<TZOLTreeListNode*>(Cell->Data())) {
            Width = 0;
            Height = Cell->MeasureHeight();
            if (X > 0) Y += CardHeight + SpacingV, X = 0;
        }
        Cell->SetTop(Y);
        Cell->SetHeight(SmallInt(Height));
        Cell->Place(X, Width);
        X += Width + SpacingH;
        // Wraps when the next card would not fit. With cards of 100, spacing 10 and 320 available,
        // X runs 0, 110, 220: the third fits as 220 + 100 is not above 320, then 330 + 100 is, and
        // the fourth starts a new row. A header always ends its row.
        if (Width == 0 || X + CellWidth > Available) Y += Height + SpacingV, X = 0;
    }
    RowCells()->UpdateVisibleBounds();
}

void TOVIXCardViewSubClassContentViewInfo::DrawRows(TCanvas* Canvas)
{
    if (CardView()->CellWidthScaled() < 1) inherited::DrawRows(Canvas);
}

TZOLTreeListContentViewInfo* TOVIXCardViewSubClassViewInfo::CreateContent()
{
    return TOVIXCardViewSubClassContentViewInfo::Create(TreeList());
}

// ---- The engine ----

void TOVIXCardViewSubClass::AfterConstruction()
{
    inherited::AfterConstruction();
    OptionsView()->Columns()->SetVisible(false);
    OptionsView()->Columns()->SetAutoWidth(true);
}

Integer TOVIXCardViewSubClass::CellWidthScaled() const
{
    // Every choice between card and list layout tests this result against 1. A CellWidth of 150
    // gives 225 at 144 DPI.
    return zoScaleByDpi(CardOptionsView()->CellWidth(), Style()->TargetDPI());
}

TZOLTreeListOptionsView* TOVIXCardViewSubClass::CreateOptionsView()
{
    // CardOptionsView() casts without a check, so this must return the card options class or a
    // descendant. CreateStyle has the same duty towards CardStyle().
    return TOVIXCardViewOptionsView::Create(this);
}

TZOLStyleTreeList* TOVIXCardViewSubClass::CreateStyle()
{
    return TOVIXCardViewStyle::Create(this);
}

TZOLCompoundControlCustomViewInfo* TOVIXCardViewSubClass::CreateViewInfo()
{
    return TOVIXCardViewSubClassViewInfo::Create(this);
}

void TOVIXCardViewSubClass::DoGetNodeClass(TZOLTreeListNodeClass& AClass)
{
    // Set before the inherited call as the default it may replace. The result is checked
    // afterwards because Item() casts nodes without a check.
    AClass = ClassOf<TOVIXCardViewItem>();
    inherited::DoGetNodeClass(AClass);
    if (!AClass || !AClass->InheritsFrom(TOVIXCardViewItem::StaticClass()))
        throw EInvalidOperation(Format(SOVIXCardViewNodeClassError, {u"TOVIXCardViewItem"}));
}

void TOVIXCardViewSubClass::DeleteSelectedNodes()
{
    // Gathered first, since the selection is read by index and is emptied before any node is
    // freed. Items that refuse deletion are left alone but lose their selection.
    std::vector<TZOLTreeListNode*> Doomed;
    for (Integer I = 0; I < SelectedCount(); ++I) {
        auto* Item = dynamic_cast<TOVIXCardViewItem*>(Selected(I));
        if (Item && Item->AllowDelete() && !(Item->Parent() && Item->Parent()->Selected())) Doomed.push_back(Item);
    }
    Selection()->Clear();
    for (auto It = Doomed.rbegin(); It != Doomed.rend(); ++It)
        delete *It;
    Changed(tlcnSelection);
}

TObject* TOVIXCardViewSubClass::GetNextCardInRow(TObject* ACurrent, bool AForward) const
{
    const Integer Row = GetRowIndex(ACurrent);
    const Integer Next = Row + (AForward ? 1 : -1);
    TZOLCompoundControlContentCellList* Cells = Content()->RowCells();
    TZOLCompoundControlBaseContentCell *Current, *Target;
    if (Row < 0 || !Cells->TryGetCell(Row, Current) || !Cells->TryGetCell(Next, Target)) return ACurrent;
    // Cells of one row share the same top, so a differing top means the row has ended and the
    // focus stays. In the list layout every row has its own top, so Left and Right do not move.
    return Target->Top() == Current->Top() && Target->Data() != Current->Data() ? Target->Data() : ACurrent;
}

TObject* TOVIXCardViewSubClass::GetCardInNextRow(TObject* ACurrent, bool AForward) const
{
    TZOLCompoundControlContentCellList* Cells = Content()->RowCells();
    TZOLCompoundControlBaseContentCell* From;
    if (!Cells->TryGetCell(GetRowIndex(ACurrent), From)) return ACurrent;
    // Taken once from the starting card and kept while headers are skipped, so the column survives
    // a move between groups.
    const Integer Left = From->GetBounds().Left;
    const Integer Step = AForward ? 1 : -1;
    Integer Index = GetRowIndex(ACurrent);
    while (true) {
        // The first cell of the adjacent row whose left matches, else that row's last visited cell.
        const Integer RowTop = From->Top();
        TZOLCompoundControlBaseContentCell *Cell = nullptr, *Reached = nullptr;
        Integer I = Index + Step;
        // Leaves the current row first. With three cards per row, Down from index 1 passes 2,
        // meets a new top at 3 and stops at 4, whose left matches. If 3 were the only card there,
        // it would be the result.
        for (; Cells->TryGetCell(I, Cell) && Cell->Top() == RowTop; I += Step) {}
        if (!Cells->TryGetCell(I, Cell)) return ACurrent;
        const Integer NextTop = Cell->Top();
        Integer ReachedIndex = I;
        for (; Cells->TryGetCell(I, Cell) && Cell->Top() == NextTop; I += Step) {
            // Runs at least once, as the first cell defines NextTop, so Reached is not null after
            // the loop.
            Reached = Cell, ReachedIndex = I;
            if (Cell->GetBounds().Left == Left) break;
        }
        // A header that cannot take focus becomes the new starting row and the search goes on in
        // the same direction.
        if (!dynamic_cast<TZOLTreeListGroup*>(Reached->Data()) || OptionsBehavior()->GroupsFocus())
            return Reached->Data();
        if (ReachedIndex == 0) return ACurrent;
        From = Reached;
        Index = ReachedIndex;
    }
}

TObject* TOVIXCardViewSubClass::GetNextObject(TObject* ACurrent, Word AKey)
{
    if (AKey == VK_UP || AKey == VK_DOWN) return GetCardInNextRow(ACurrent, AKey == VK_DOWN);
    return inherited::GetNextObject(ACurrent, AKey);
}

void TOVIXCardViewSubClass::ProcessKeyDown(Word& AKey, TShiftState AShift)
{
    if (AKey == VK_RETURN) {
        // Enter acts as a double click on the focused node. The key is consumed even when there is
        // nothing to open.
        if (HasSelection() && FocusedNode()) (void)DoNodeDblClicked(FocusedNode());
        AKey = 0;
        return;
    }
    if (AKey == VK_LEFT || AKey == VK_RIGHT) {
        // Reads the key and clears it in one step, so it counts as handled on every path below.
        const bool Forward = std::exchange(AKey, 0) == VK_RIGHT;
        if (!FocusedObject()) {
            // With nothing focused, either arrow goes to the first row.
            if (!Rows().empty()) SetFocusedObject(Rows().front().Object);
            return;
        }
        FocusObjectByShift(GetNextCardInRow(FocusedObject(), Forward), AShift);
        return;
    }
    inherited::ProcessKeyDown(AKey, AShift);
}

void TOVIXCardViewSubClass::ProcessMouseClick(TShiftState AShift)
{
    auto* Item = dynamic_cast<TOVIXCardViewItem*>(HitTest()->HitObject);
    const NativeInt Part = Item ? HitTest()->GetSubPart() : 0;
    // A link wins over the other parts. The hit data is tested, not FHitHyperlink, because that
    // member keeps the last address found after the mouse has left the link.
    if (Item && HitTest()->GetHitObjectData(SOVIXCardViewHitDataHyperlink))
        zoCallHyperlinkEvent(this, {}, FHitHyperlink);
    else if (Part == cvhtSettings) {
        // Without a handler the click is still consumed and does not reach the inherited
        // processing.
        if (OnNodeSettings) OnNodeSettings(this, Item);
    } else if (Part == cvhtDelete)
        DeleteSelected();
    else
        inherited::ProcessMouseClick(AShift);
}

TZOLCompoundControlSubClass* TOVIXCustomCardView::CreateSubClass()
{
    // SubClass() of the control casts to this class without a check, and the options, style and
    // event accessors all go through it.
    return TOVIXCardViewSubClass::Create(this);
}
