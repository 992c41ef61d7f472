/*
 * Shows one target card on the left and a stack of source cards on the right, and lets the user
 * join their rows with links, move a link's end, reorder source cards and delete items. A layout
 * change or a scroll leads to PlaceCards, which sets the card rectangles first and then has the
 * links sorted, routed and turned into segments; painting and hit tests read that stored geometry.
 * The surface owns the cards and the link list owns the links, while rows, hit tests and the
 * selection hold plain pointers, so whatever is freed has to pass through ForgetObject. A mouse
 * press fills the drag source and the drag kind, and a non-null FDragHitTest marks the time in
 * which the drag runs. Drops are checked again by CanLink or CanMoveCard before they change
 * anything.
 */
#include "OVIXSE.Controls.BindingSurface.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"
#include "RTL.Properties.h"
#include "UI.Application.h"
#include "UI.Cursors.h"
#include "UI.Input.h"

#include <algorithm>

RTL_PUBLISH(TZOLBindingSurfaceObjectProperty)
{
    using C = TZOLBindingSurfaceObjectProperty;
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
}
RTL_DEFINE_CLASS(TZOLBindingSurfaceObjectProperties);
RTL_PUBLISH(TZOLBindingSurfaceObject)
{
    using C = TZOLBindingSurfaceObject;
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Component", &C::Component, &C::SetComponent);
    P.Property(u"Properties", &C::Properties, &C::SetProperties);
    P.Property(u"Tag", &C::Tag, &C::SetTag).Default(Int64(0));
}
RTL_PUBLISH(TZOLBindingSurfaceSourceObject)
{
    using C = TZOLBindingSurfaceSourceObject;
    P.Property(u"CanRemove", &C::CanRemoveMode, &C::SetCanRemoveMode).Default(TZOLBoolean::Default);
}
RTL_PUBLISH(TZOLBindingSurfaceObjectItem)
{
    using C = TZOLBindingSurfaceObjectItem;
    P.Property(u"Data", &C::Data, &C::SetData);
}
RTL_DEFINE_CLASS(TZOLBindingSurfaceObjectItems);
RTL_DEFINE_CLASS(TZOLBindingSurfaceLink);
RTL_DEFINE_CLASS(TZOLBindingSurfaceLinks);
RTL_DEFINE_CLASS(TZOLBindingSurfaceHitTest);
RTL_DEFINE_CLASS(TZOLBindingSurfaceCustomOptions);
RTL_PUBLISH(TZOLBindingSurfaceOptionsBehavior)
{
    using C = TZOLBindingSurfaceOptionsBehavior;
    P.Property(u"AllowRemoveCards", &C::AllowRemoveCards, &C::SetAllowRemoveCards).Default(false);
    P.Property(u"LinkMode", &C::LinkMode, &C::SetLinkMode).Default(TZOLBindingSurfaceLinkMode::lmOneToMany);
}
RTL_PUBLISH(TZOLBindingSurfaceOptionsView)
{
    using C = TZOLBindingSurfaceOptionsView;
    P.Property(u"CardWidth", &C::CardWidth, &C::SetCardWidth).Default(200);
    P.Property(u"DragDropIndicatorSize", &C::DragDropIndicatorSize, &C::SetDragDropIndicatorSize).Default(8);
    P.Property(u"IndentBetweenCards", &C::IndentBetweenCards, &C::SetIndentBetweenCards).Default(8);
    P.Property(u"RowHeight", &C::RowHeight, &C::SetRowHeight).Default(0);
}
RTL_PUBLISH(TZOLStyleBindingSurface)
{
    using C = TZOLStyleBindingSurface;
    // The names take the indexes 6 to 12 in the order listed, so reordering the list would bind a
    // name to another color.
    Integer Index = 6;
    for (const char16_t* Name :
         {u"ColorObjectBorder", u"ColorObjectCaption", u"ColorObjectCaptionText", u"ColorObjectContent",
          u"ColorObjectDragHighlight", u"ColorObjectSelection", u"ColorLinkBaseColor"})
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
}
RTL_PUBLISH(TZOLBindingSurface)
{
    using C = TZOLBindingSurface;
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(TZOLBorders());
    P.Property(u"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(true);
    P.Property(u"Font", &C::Font, &C::SetFont);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Stored(&C::IsPaddingStored);
    P.Property(u"OptionsBehavior", &C::OptionsBehavior, &C::SetOptionsBehavior);
    P.Property(u"OptionsView", &C::OptionsView, &C::SetOptionsView);
    P.Property(u"Sources", &C::Sources, &C::SetSources);
    P.Property(u"Target", &C::Target, &C::SetTarget);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleScrollBox", &C::StyleScrollBox, &C::SetStyleScrollBox);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    P.Property(u"OnClick", &C::OnClick, &C::OnClick);
    P.Property(u"OnDblClick", &C::OnDblClick, &C::OnDblClick);
    P.Property(u"OnCanRemoveLink", &C::OnCanRemoveLink, &C::OnCanRemoveLink);
    P.Property(u"OnCanRemoveObject", &C::OnCanRemoveObject, &C::OnCanRemoveObject);
    P.Property(u"OnCreateLink", &C::OnCreateLink, &C::OnCreateLink);
    P.Property(u"OnGetHint", &C::OnGetHint, &C::OnGetHint);
    P.Property(u"OnGetLinkDirection", &C::OnGetLinkDirection, &C::OnGetLinkDirection);
    P.Property(u"OnRemoveLink", &C::OnRemoveLink, &C::OnRemoveLink);
    P.Property(u"OnSelectionChanged", &C::OnSelectionChanged, &C::OnSelectionChanged);
    P.Property(u"OnUpdateLink", &C::OnUpdateLink, &C::OnUpdateLink);
}

namespace {

// Unscaled: the hit area around a link's segments.
constexpr Integer LinkHitInflate = 4;
// Unscaled: one wheel notch.
constexpr Integer WheelStep = 20;
// While the pointer stays near an edge during a drag, each tick of this interval scrolls by
// WheelStep.
constexpr Integer AutoScrollInterval = 100;
// 96-DPI pixels.
constexpr Integer AutoScrollZone = 50;
// Scaled before use. It serves both as the margin around the column of cards and as the space
// between a card's edge and its content.
constexpr Integer CardInset = 2;
// Shrinks the button's cross on all sides within the square at the right end of the caption.
constexpr Integer RemoveButtonInset = 4;
// Strength of the link color tinted over a linked row; the hot value below replaces it while the
// link is highlighted.
constexpr Byte RowLinkAlpha = 50;
constexpr Byte RowLinkHotAlpha = 120;
// Used for new links while the palette is still empty.
constexpr TColor DefaultLinkColor = TColor(0x800000);

} // namespace

// ---- The view and the engine ----

// The scroll container of the surface: content height from the cards, the cards and links placed after
// every layout or scroll, drawn clipped to the client area.
class TZOLBindingSurfaceViewInfo final : public TZOLCompoundControlScrollContainerViewInfo
{
    RTL_CLASS(TZOLBindingSurfaceViewInfo, TZOLCompoundControlScrollContainerViewInfo)
public:
    using TZOLCompoundControlScrollContainerViewInfo::TZOLCompoundControlScrollContainerViewInfo;

    // The inherited call comes first because PlaceCards reads the client bounds, the viewport and
    // the scroll bar's visibility.
    void Calculate(const TRect& R, TZOLCompoundControlChanges Changes) override
    {
        inherited::Calculate(R, Changes);
        if (Changes & (cccnViewport | cccnLayout | cccnStruct)) PlaceCards();
    }

protected:
    bool GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info) override
    {
        const bool Result = inherited::GetScrollInfo(Kind, Info);
        // Makes a scroll bar line step move as far as one wheel notch.
        Info.LineSize = WheelStep;
        return Result;
    }
    // Reports a height only: the cards are set against the left and right client edges, so there
    // is no width to scroll. Measuring the height also refreshes the row height of each card,
    // which placing them depends on.
    void CalculateContentLayout() override
    {
        SetContentWidth(0);
        SetContentHeight(Surface()->CalculateContentHeight());
    }
    // Cards and links store client coordinates that already contain the scroll offset, so a scroll
    // has to place them all again before they are drawn or hit.
    void ContentScrolled(Integer DeltaX, Integer DeltaY) override
    {
        PlaceCards();
        inherited::ContentScrolled(DeltaX, DeltaY);
    }
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override
    {
        inherited::DoCalculateHitTest(HitTest);
        if (HitTest->CalcHint && !HitTest->GetHitObjectFlag(cchtScrollBar)) Surface()->SurfaceHint(HitTest);
    }
    // The clip region must be restored even when drawing throws, hence the catch that ends the
    // clipping and rethrows. The content is drawn before the inherited cells, so those end up on
    // top of cards that reach the edge.
    void DoDrawCells(TCanvas* Canvas) override
    {
        HRGN Clip;
        if (zoBeginClippedDraw(Canvas, ClientBounds(), Clip)) {
            try {
                Surface()->DrawContent(Canvas);
            } catch (...) {
                zoEndClippedDraw(Canvas, Clip);
                throw;
            }
            zoEndClippedDraw(Canvas, Clip);
        }
        inherited::DoDrawCells(Canvas);
    }

private:
    [[nodiscard]] TZOLBindingSurface* Surface() const
    {
        // The cast holds because this view is created by the binding surface's own engine, whose
        // container is the surface.
        return static_cast<TZOLBindingSurface*>(SubClass()->Container()->GetControl());
    }
    // The order matters: CalculateCards sets the links area and the row rectangles from which
    // CalculateLinks takes the link ends.
    void PlaceCards()
    {
        Surface()->CalculateCards(ClientBounds(), GetViewport(), VScrollBar() && VScrollBar()->Visible());
        Surface()->CalculateLinks();
    }
};

// The engine between the compound control framework and the surface. It passes mouse and key
// events on, keeps those over the scroll bar away from cards and links, and owns the style that
// the surface borrows after construction.
class TZOLBindingSurfaceSubClass final : public TZOLCompoundControlSubClass
{
    RTL_CLASS(TZOLBindingSurfaceSubClass, TZOLCompoundControlSubClass)
public:
    explicit TZOLBindingSurfaceSubClass(IZOLCompoundControlSubClassContainer* AContainer)
        : TZOLCompoundControlSubClass(AContainer),
          FStyle(TZOLStyleBindingSurface::Create(static_cast<TPersistent*>(this)))
    {}
    ~TZOLBindingSurfaceSubClass() override { delete FStyle; }

    [[nodiscard]] TZOLStyleBindingSurface* Style() const { return FStyle; }
    // The style gets the new DPI before the inherited call, so whatever that call recalculates
    // meets a style that is already scaled.
    void SetTargetDPI(Integer Value) override
    {
        FStyle->SetTargetDPI(Value);
        inherited::SetTargetDPI(Value);
    }

protected:
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override
    {
        return TZOLBindingSurfaceViewInfo::Create(static_cast<TZOLCompoundControlSubClass*>(this));
    }
    void ProcessMouseDown(TMouseButton Button, TShiftState Shift) override
    {
        inherited::ProcessMouseDown(Button, Shift);
        // A press on the scroll bar is left to the inherited engine; otherwise it would change the
        // selection or start a drag on the card behind.
        if (!OnScrollBar()) Surface()->SurfaceMouseDown(Button, Shift, HitTest()->HitPoint);
    }
    void ProcessMouseMove(TShiftState Shift, TPoint P) override
    {
        inherited::ProcessMouseMove(Shift, P);
        // The point (-1, -1) is the agreed sign for no position: UpdateHitTest clears the hot
        // object on it, so nothing stays highlighted while the pointer is on the scroll bar.
        Surface()->SurfaceMouseMove(OnScrollBar() ? TPoint(-1, -1) : P);
    }
    void ProcessMouseUp(TMouseButton Button, TShiftState Shift) override
    {
        inherited::ProcessMouseUp(Button, Shift);
        if (!OnScrollBar()) Surface()->SurfaceMouseUp(Button, HitTest()->HitPoint);
    }
    void ProcessMouseLeave() override { Surface()->SurfaceMouseLeave(); }
    void ProcessKeyUp(Word& Key, TShiftState) override { Surface()->SurfaceKeyUp(Key); }
    // Moves the viewport by 20 pixels per call: up lowers the offset, the other direction raises
    // it.
    void ProcessMouseWheel(TZOLMouseWheelDirection Direction, TShiftState) override
    {
        auto* View = static_cast<TZOLBindingSurfaceViewInfo*>(ViewInfo());
        View->SetViewportY(View->ViewportY() +
                           (Direction == TZOLMouseWheelDirection::mwdUp ? -WheelStep : WheelStep));
    }
    void DoGetCursor(TZOLHitTestInfo* AHitTest) override
    {
        if (!AHitTest->GetHitObjectFlag(cchtScrollBar)) {
            // A local hit test is used, so asking for the cursor does not change the surface's hot
            // object.
            TZOLBindingSurfaceHitTest Hit(Surface());
            Hit.Calculate(AHitTest->HitPoint);
            if (Hit.HitCard() && Hit.HitIndex == TZOLBindingSurfaceHitTest::htRemoveButton)
                AHitTest->Cursor = crHandPoint;
        }
        inherited::DoGetCursor(AHitTest);
    }

private:
    [[nodiscard]] TZOLBindingSurface* Surface() const
    {
        return static_cast<TZOLBindingSurface*>(Container()->GetControl());
    }
    [[nodiscard]] bool OnScrollBar() const { return HitTest()->GetHitObjectFlag(cchtScrollBar); }

    // Owned here and freed with the engine; the surface keeps only a pointer to it.
    TZOLStyleBindingSurface* FStyle;
};

RTL_REGISTER_CLASS(TZOLBindingSurfaceViewInfo);
RTL_REGISTER_CLASS(TZOLBindingSurfaceSubClass);

// ---- Rows ----

TZOLBindingSurfaceObjectProperty::~TZOLBindingSurfaceObjectProperty()
{
    // Each link leaves this list as it is freed.
    while (!FLinks.empty()) {
        // Removing the link through the surface's list frees it, and its destructor erases it from
        // FLinks, which is what ends the loop. The list must therefore still exist while a row has
        // links; the surface meets this by freeing all links before the cards.
        TZOLBindingSurfaceLink* Link = FLinks.back();
        Link->Surface()->Links()->Remove(Link);
    }
}

// Copies the caption only. Links belong to the surface and stay with the row they were made for.
void TZOLBindingSurfaceObjectProperty::Assign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TZOLBindingSurfaceObjectProperty*>(Source))
        return SetCaption(Other->FCaption);
    TZOLCollectionItem::Assign(Source);
}

void TZOLBindingSurfaceObjectProperty::SetCaption(const UnicodeString& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    // Reports a change of this one row; the collection answers by recalculating its card and
    // asking for a new layout.
    Changed(false);
}

TZOLBindingSurfaceObjectProperties::TZOLBindingSurfaceObjectProperties(TZOLBindingSurfaceObject* AObject)
    : TZOLCollection(ClassOf<TZOLBindingSurfaceObjectProperty>()), FObject(AObject)
{}

TPersistent* TZOLBindingSurfaceObjectProperties::GetOwner()
{
    return FObject;
}

// Adding the row and setting its caption share one update block, so the card is not laid out for a
// row that has no caption yet.
TZOLBindingSurfaceObjectProperty* TZOLBindingSurfaceObjectProperties::Add(const UnicodeString& ACaption)
{
    TZOLBindingSurfaceObjectProperty* Row = nullptr;
    zoUpdating(*this, [&] {
        Row = static_cast<TZOLBindingSurfaceObjectProperty*>(TCollection::Add());
        Row->SetCaption(ACaption);
    });
    return Row;
}

// A string list is turned into one row per string. Clear frees the old rows first, and with them
// the links that end there; other sources take the inherited path.
void TZOLBindingSurfaceObjectProperties::Assign(TPersistent* Source)
{
    auto* Strings = dynamic_cast<TZOLStringList*>(Source);
    if (!Strings) return TZOLCollection::Assign(Source);
    zoUpdating(*this, [&] {
        Clear();
        for (Integer I = 0; I < Strings->Count(); ++I)
            Add(Strings->GetString(I));
    });
}

// Compares captions exactly and returns the first match, so of two rows with the same caption the
// later one is not found. Returns null when there is no match.
TZOLBindingSurfaceObjectProperty*
TZOLBindingSurfaceObjectProperties::FindByCaption(UnicodeStringView ACaption) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Caption() == ACaption) return Items(I);
    return nullptr;
}

// A change to one row may alter the height of the card and move the cards below it, so the card
// recalculates and requests a full layout.
void TZOLBindingSurfaceObjectProperties::UpdateCore(TCollectionItem*)
{
    FObject->Changed();
}

// ---- Cards ----

TZOLBindingSurfaceObject::TZOLBindingSurfaceObject(TZOLBindingSurface* ASurface)
    : FSurface(ASurface), FProperties(TZOLBindingSurfaceObjectProperties::Create(this))
{}

// The surface forgets the card first, so that no hot, drag or selection pointer outlives it. Next
// go the links that start here, then the rows, which take along the links that end at them. During
// the surface's own destruction the link list is already null, which the check allows for.
TZOLBindingSurfaceObject::~TZOLBindingSurfaceObject()
{
    FSurface->ForgetObject(this);
    if (TZOLBindingSurfaceLinks* Links = FSurface->Links()) Links->RemoveLinksOf(this);
    // The rows free the links that end at them.
    delete FProperties;
    if (FComponent) FComponent->RemoveFreeNotification(FSurface);
}

// Copies caption, component and rows but no links. The caption is written to the field directly,
// because the closing Changed covers it.
void TZOLBindingSurfaceObject::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TZOLBindingSurfaceObject*>(Source);
    if (!Other) return TPersistent::Assign(Source);
    FCaption = Other->FCaption;
    SetComponent(Other->FComponent);
    FProperties->Assign(Other->FProperties);
    Changed();
}

void TZOLBindingSurfaceObject::SetCaption(const UnicodeString& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    Changed();
}

// The surface, not the card, registers for the component's free notification, and passes it on to
// its cards. The old registration is dropped before the pointer is replaced.
void TZOLBindingSurfaceObject::SetComponent(TComponent* Value)
{
    if (FComponent == Value) return;
    if (FComponent) FComponent->RemoveFreeNotification(FSurface);
    FComponent = Value;
    if (FComponent) FComponent->FreeNotification(FSurface);
}

// Only the pointer is dropped when the component goes away; the card, its rows and its links
// remain.
void TZOLBindingSurfaceObject::Notification(TComponent* AComponent, TOperation AOperation)
{
    if (AOperation == TOperation::opRemove && AComponent == FComponent) FComponent = nullptr;
}

// Refreshes the inner rectangles within the current bounds at once, then asks for the layout that
// may change the bounds themselves.
void TZOLBindingSurfaceObject::Changed()
{
    Calculate();
    FSurface->LayoutChanged();
}

// The target card is the fixed end of the links, so it can't be removed; source cards override
// this with their own setting.
bool TZOLBindingSurfaceObject::CanRemove() const
{
    return this != FSurface->Target();
}

// Besides returning the height, this sets FRowHeight, on which Calculate and PropertyRect depend,
// so it has to run before them. A configured row height below 1 means that it is measured from the
// font plus 4. With a configured height of 20 at 96 DPI, a card of three rows is 20 * 4 + 4 = 84
// high, the caption counting as one row.
Integer TZOLBindingSurfaceObject::CalculateHeight()
{
    const Integer Configured = FSurface->OptionsView()->RowHeight();
    FRowHeight =
        Configured < 1 ? zoMeasureText(FSurface->Font(), u"Qq").cy + 4 : FSurface->ScaleValue(Configured);
    return FRowHeight * (FProperties->Count() + 1) + 4;
}

// Derives the caption and button rectangles from the bounds and FRowHeight. At 96 DPI, a card at
// (0, 0) that is 200 wide with rows of 20 gets its caption at 2..198 by 2..22 and a button square
// at 178..198, shrunk to 182..194 by 6..18. The caption text ends up at 4..176.
void TZOLBindingSurfaceObject::Calculate()
{
    const Integer Inset = FSurface->ScaleValue(CardInset);
    TRect Content = FBounds;
    Content.Inflate(-Inset, -Inset);
    FCaptionRect = Rect(Content.Left, Content.Top, Content.Right, Content.Top + FRowHeight);
    // An empty rectangle stands for no button: it contains no point in the hit test, and Draw
    // skips the cross.
    FRemoveButtonRect = TRect();
    FCaptionTextRect = FCaptionRect;
    if (CanRemove()) {
        const Integer Side = FCaptionRect.Height();
        FRemoveButtonRect =
            Rect(FCaptionRect.Right - Side, FCaptionRect.Top, FCaptionRect.Right, FCaptionRect.Bottom);
        // The text must stop at the full square, so this is done before the button is shrunk.
        FCaptionTextRect.Right = FRemoveButtonRect.Left;
        const Integer ButtonInset = FSurface->ScaleValue(RemoveButtonInset);
        FRemoveButtonRect.Inflate(-ButtonInset, -ButtonInset);
    }
    FCaptionTextRect.Inflate(-Inset, -Inset);
}

// Rows stack directly below the caption. With the caption ending at 22 and rows of 20, row 2
// covers 62 to 82. The index is not checked against the number of rows.
TRect TZOLBindingSurfaceObject::PropertyRect(Integer AIndex) const
{
    const Integer Top = FCaptionRect.Bottom + AIndex * FRowHeight;
    return Rect(FCaptionRect.Left, Top, FCaptionRect.Right, Top + FRowHeight);
}

void TZOLBindingSurfaceObject::CalculateHitTest(TZOLBindingSurfaceHitTest* AHitTest)
{
    const TPoint P = AHitTest->HitPoint;
    // A point outside leaves the result untouched, so one hit test can be passed from card to card
    // and keep an earlier hit.
    if (!FBounds.Contains(P)) return;
    AHitTest->HitObject = this;
    // The body is the answer unless a finer part is found below, as in the narrow border between
    // the card's edge and its rows.
    AHitTest->HitIndex = TZOLBindingSurfaceHitTest::htBody;
    if (FRemoveButtonRect.Contains(P)) {
        AHitTest->HitIndex = TZOLBindingSurfaceHitTest::htRemoveButton;
        return;
    }
    if (FCaptionTextRect.Contains(P)) {
        AHitTest->HitIndex = TZOLBindingSurfaceHitTest::htCaption;
        return;
    }
    for (Integer I = 0; I < FProperties->Count(); ++I)
        if (PropertyRect(I).Contains(P)) {
            // A row is reported by its own index; values of zero or more are read as rows by the
            // mouse and hint code.
            AHitTest->HitIndex = I;
            return;
        }
}

void TZOLBindingSurfaceObject::Draw(TCanvas* ACanvas)
{
    TZOLStyleBindingSurface* Style = FSurface->Style();
    zoDrawFrame(ACanvas, FBounds, Style->ColorObjectBorder()->GetAsColor());
    TRect Inner = FBounds;
    // Leaves the one-pixel frame visible when the content is filled.
    Inner.Inflate(-1, -1);
    zoFillRect(ACanvas, Inner, Style->ColorObjectContent()->GetAsColor());
    zoFillRect(ACanvas, FCaptionRect, Style->ColorObjectCaption()->GetAsColor());
    zoAssignFontToCanvas(ACanvas, FSurface->Font());
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    // Bold applies to the caption only. DrawProperty assigns the surface's font to the canvas
    // again, so the rows do not inherit it.
    TFontStyles Bold = ACanvas->GetFont()->GetStyle();
    Bold.Include(TFontStyle::fsBold);
    ACanvas->GetFont()->SetStyle(Bold);
    ACanvas->GetFont()->SetColor(Style->ColorObjectCaptionText()->GetAsColor());
    zoTextDraw(ACanvas, FCaption, FCaptionTextRect, TAlignment::taCenter,
               TVerticalAlignment::taVerticalCenter, true, false, false);
    if (!FRemoveButtonRect.IsEmpty()) DrawRemoveButton(ACanvas);
    for (Integer I = 0; I < FProperties->Count(); ++I)
        DrawProperty(ACanvas, I);
}

// Draws the two diagonals of the button's rectangle. The renderer is a shared one, so BeginPaint
// has to be matched by EndPaint even when a line throws.
void TZOLBindingSurfaceObject::DrawRemoveButton(TCanvas* ACanvas)
{
    const TRect& R = FRemoveButtonRect;
    const TAlphaColor Color = FSurface->Style()->ColorObjectCaptionText()->GetValue();
    const float Width = float(FSurface->ScaleValue(2));
    TZOL2DRender* Render = Default2DRender();
    Render->BeginPaint(ACanvas);
    try {
        Render->DrawLine(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom), Color, Width,
                         TZOL2DRenderStrokeStyle::ssSolid);
        Render->DrawLine(float(R.Right), float(R.Top), float(R.Left), float(R.Bottom), Color, Width,
                         TZOL2DRenderStrokeStyle::ssSolid);
    } catch (...) {
        Render->EndPaint();
        throw;
    }
    Render->EndPaint();
}

void TZOLBindingSurfaceObject::DrawProperty(TCanvas* ACanvas, Integer AIndex)
{
    TZOLBindingSurfaceObjectProperty* Row = FProperties->Items(AIndex);
    const TRect R = PropertyRect(AIndex);
    const std::vector<TZOLBindingSurfaceLink*>& Links = Row->Links();
    if (!Links.empty()) {
        // The row is divided into one tinted strip per link, and the last strip takes the
        // remainder. For three links on a width of 196, Strip is 65 and the last strip is 66 wide.
        const Integer N = Integer(Links.size()), Strip = R.Width() / N;
        for (Integer I = 0; I < N; ++I) {
            const Integer Left = R.Left + I * Strip, Right = I == N - 1 ? R.Right : Left + Strip;
            const Byte Alpha = Links[I]->IsHighlighted() ? RowLinkHotAlpha : RowLinkAlpha;
            zoFillRectAlpha(ACanvas, Rect(Left, R.Top, Right, R.Bottom),
                            zoColorToAlphaColor(Links[I]->Color(), Alpha));
        }
    }
    // Painted over the link strips but before the text, so the caption stays on top of the
    // highlight.
    if (FSurface->IsDragRow(this, AIndex))
        zoFillRectAlpha(ACanvas, R, FSurface->Style()->ColorObjectDragHighlight()->GetValue());
    zoAssignFontToCanvas(ACanvas, FSurface->Font());
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    ACanvas->GetFont()->SetColor(FSurface->Style()->ColorText()->GetAsColor());
    TRect TextRect = R;
    TextRect.Inflate(-FSurface->ScaleValue(CardInset), 0);
    zoTextDraw(ACanvas, Row->Caption(), TextRect, TAlignment::taLeftJustify,
               TVerticalAlignment::taVerticalCenter, false, false, false);
}

void TZOLBindingSurfaceSourceObject::Assign(TPersistent* Source)
{
    // Set directly, before the inherited Assign, because that ends with Changed and so lays the
    // card out with the new value. A plain card as source leaves the setting alone.
    if (auto* Other = dynamic_cast<TZOLBindingSurfaceSourceObject*>(Source)) FCanRemove = Other->FCanRemove;
    TZOLBindingSurfaceObject::Assign(Source);
}

void TZOLBindingSurfaceSourceObject::SetCanRemoveMode(TZOLBoolean Value)
{
    if (FCanRemove == Value) return;
    FCanRemove = Value;
    Changed();
}

Integer TZOLBindingSurfaceSourceObject::GetIndex() const
{
    // The position in the collection is also the order from top to bottom, and the first key by
    // which links are sorted.
    return Surface()->Sources()->IndexOfObject(this);
}

bool TZOLBindingSurfaceSourceObject::CanRemove() const
{
    // Default defers to the surface-wide option, while the two explicit values override it for
    // this card alone.
    switch (FCanRemove) {
    case TZOLBoolean::Default:
        return Surface()->OptionsBehavior()->AllowRemoveCards();
    case TZOLBoolean::False:
        return false;
    default:
        return true;
    }
}

// ---- Sources ----

TZOLBindingSurfaceObjectItem::TZOLBindingSurfaceObjectItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FData(TZOLBindingSurfaceSourceObject::Create(
                                        static_cast<TZOLBindingSurfaceObjectItems*>(ACollection)->Surface()))
{}

TZOLBindingSurfaceObjectItem::~TZOLBindingSurfaceObjectItem()
{
    // The item owns its card, so deleting an item from the collection also removes the card's
    // links through the card's destructor.
    delete FData;
}

void TZOLBindingSurfaceObjectItem::Assign(TPersistent* Source)
{
    // Copies the content into this item's own card, so two items do not come to share one.
    if (auto* Other = dynamic_cast<TZOLBindingSurfaceObjectItem*>(Source)) return FData->Assign(Other->FData);
    TCollectionItem::Assign(Source);
}

TZOLBindingSurfaceObjectItems::TZOLBindingSurfaceObjectItems(TZOLBindingSurface* ASurface)
    : TCollection(ClassOf<TZOLBindingSurfaceObjectItem>()), FSurface(ASurface)
{}

TPersistent* TZOLBindingSurfaceObjectItems::GetOwner()
{
    return FSurface;
}

// Insertion and caption are reported as one change. EndUpdate runs on both paths, since an
// unmatched BeginUpdate would keep the collection from reporting later changes.
TZOLBindingSurfaceObjectItem* TZOLBindingSurfaceObjectItems::Add(const UnicodeString& ACaption)
{
    TZOLBindingSurfaceObjectItem* Item = nullptr;
    BeginUpdate();
    try {
        Item = static_cast<TZOLBindingSurfaceObjectItem*>(TCollection::Add());
        Item->Data()->SetCaption(ACaption);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return Item;
}

// Passing null finds the first card that has no component.
TZOLBindingSurfaceObjectItem* TZOLBindingSurfaceObjectItems::FindByComponent(TComponent* AComponent) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Data()->Component() == AComponent) return Items(I);
    return nullptr;
}

// Compares addresses. The target card is not in this collection and gives -1, so callers also use
// this to tell source cards from everything else.
Integer TZOLBindingSurfaceObjectItems::IndexOfObject(const TZOLBindingSurfaceObject* AObject) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Data() == AObject) return I;
    return -1;
}

void TZOLBindingSurfaceObjectItems::Update(TCollectionItem*)
{
    FSurface->LayoutChanged();
}

// ---- Links ----

TZOLBindingSurfaceLinks::TZOLBindingSurfaceLinks(TZOLBindingSurface* ASurface)
    : TZOLObjectListOf<TZOLBindingSurfaceLink>(true), FSurface(ASurface),
      FPalette(TZOLListOf<Integer>::Create())
{}

TZOLBindingSurfaceLinks::~TZOLBindingSurfaceLinks()
{
    // Cleared here and not left to the base destructor, because only now does removing an item
    // still reach this class's Notify. The palette goes last.
    Clear();
    delete FPalette;
}

TZOLBindingSurfaceLink* TZOLBindingSurfaceLinks::Add(TZOLBindingSurfaceObject* ASourceObject,
                                                     TZOLBindingSurfaceObject* ATargetObject,
                                                     TZOLBindingSurfaceObjectProperty* ASourceProperty,
                                                     TZOLBindingSurfaceObjectProperty* ATargetProperty,
                                                     TColor AColor, const UnicodeString& AExpression,
                                                     const UnicodeString& ATextFormat)
{
    auto* Link = TZOLBindingSurfaceLink::Create(FSurface, ASourceObject, ATargetObject, ASourceProperty,
                                                ATargetProperty);
    // The color is chosen before the link enters the list, since GetNextColor picks by the current
    // number of links.
    if (AColor == clDefault) AColor = GetNextColor();
    Link->Expression = AExpression;
    Link->TextFormat = ATextFormat;
    Link->SetColor(AColor);
    // The link joins the list only when it has its texts and color, because joining triggers
    // Notify and with it a new layout.
    TZOLObjectListOf<TZOLBindingSurfaceLink>::Add(Link);
    return Link;
}

// Orders by source card, then source row, then target row. Routing hands out channels in this
// order, so the same links get the same routes no matter in which order they were created.
void TZOLBindingSurfaceLinks::Sort()
{
    TZOLObjectListOf<TZOLBindingSurfaceLink>::Sort(
        [](TZOLBindingSurfaceLink* const& A, TZOLBindingSurfaceLink* const& B) {
            if (const Integer D = A->SourceObject()->GetIndex() - B->SourceObject()->GetIndex()) return D;
            if (const Integer D = A->SourceProperty()->Index() - B->SourceProperty()->Index()) return D;
            return A->TargetProperty()->Index() - B->TargetProperty()->Index();
        });
}

// A null object leaves that side open and its index is then ignored, so FindLink(FTarget, nullptr,
// 3, 0) asks whether target row 3 has a link from anywhere. With both objects null, the presence
// of a link is enough.
bool TZOLBindingSurfaceLinks::FindLink(TZOLBindingSurfaceObject* ATargetObject,
                                       TZOLBindingSurfaceObject* ASourceObject, Integer ATargetIndex,
                                       Integer ASourceIndex) const
{
    for (TZOLBindingSurfaceLink* Link : *this) {
        if (ATargetObject &&
            (Link->TargetObject() != ATargetObject || Link->TargetProperty()->Index() != ATargetIndex))
            continue;
        if (ASourceObject &&
            (Link->SourceObject() != ASourceObject || Link->SourceProperty()->Index() != ASourceIndex))
            continue;
        return true;
    }
    return false;
}

// The list owns its links, so the pointer must not be used after this call.
void TZOLBindingSurfaceLinks::Remove(TZOLBindingSurfaceLink* ALink)
{
    TZOLObjectListOf<TZOLBindingSurfaceLink>::Remove(ALink);
}

void TZOLBindingSurfaceLinks::RemoveLinksOf(TZOLBindingSurfaceObject* AObject)
{
    // Runs backwards because Delete moves the later entries down. Only the source side is matched;
    // links that end at a target row go with that row.
    for (Integer I = Count() - 1; I >= 0; --I)
        if (Items(I)->SourceObject() == AObject) Delete(I);
}

TColor TZOLBindingSurfaceLinks::GetNextColor() const
{
    if (FPalette->Count() == 0) return DefaultLinkColor;
    // Cycles through the palette: with 5 colors and 7 links present, the next link gets entry 2.
    // Removing a link shifts the choice back, so colors can repeat before the palette is used up.
    return TColor(FPalette->Items(Count() % FPalette->Count()));
}

void TZOLBindingSurfaceLinks::BuildPalette(TColor ABaseColor)
{
    zoMakeColorPalette(*FPalette, ABaseColor);
}

void TZOLBindingSurfaceLinks::Notify(TZOLBindingSurfaceLink* const& Item, TCollectionNotification Action)
{
    // After the inherited call the item is used only as an address to compare with stored
    // pointers, so nothing here should start reading its fields. Changes other than a removal pass
    // null and just request a layout.
    inherited::Notify(Item, Action);
    FSurface->LinksChanged(Action == TCollectionNotification::cnRemoved ? Item : nullptr);
}

// ---- Hit test ----

void TZOLBindingSurfaceHitTest::Clear()
{
    HitObject = nullptr;
    HitIndex = 0;
    HitPoint = TPoint();
}

// Checks the target, then the source cards, then the links, and a later hit replaces an earlier
// one. Links thus win over cards, and of overlapping links the last in the list wins, which is
// also the one drawn on top. HitPoint is kept even when nothing is hit.
void TZOLBindingSurfaceHitTest::Calculate(TPoint P)
{
    Clear();
    HitPoint = P;
    FSurface->Target()->CalculateHitTest(this);
    TZOLBindingSurfaceObjectItems* Sources = FSurface->Sources();
    for (Integer I = 0; I < Sources->Count(); ++I)
        Sources->Items(I)->Data()->CalculateHitTest(this);
    for (TZOLBindingSurfaceLink* Link : *FSurface->Links())
        if (Link->CalculateHitTest(P)) {
            HitObject = Link;
            // The index has no meaning for a link, so 0 must not be taken for a row without
            // checking HitCard first.
            HitIndex = 0;
        }
}

TZOLBindingSurfaceObject* TZOLBindingSurfaceHitTest::HitCard() const
{
    // Gives null both for no hit and for a hit on a link, so callers can branch on the pointer
    // alone.
    return dynamic_cast<TZOLBindingSurfaceObject*>(HitObject);
}

TZOLBindingSurfaceLink* TZOLBindingSurfaceHitTest::HitLink() const
{
    return dynamic_cast<TZOLBindingSurfaceLink*>(HitObject);
}

// ---- Options ----

TPersistent* TZOLBindingSurfaceCustomOptions::GetOwner()
{
    return FSurface;
}

void TZOLBindingSurfaceCustomOptions::Changed()
{
    // Options hold sizes and rules that the placement reads, so a change is answered with a full
    // layout.
    FSurface->LayoutChanged();
}

void TZOLBindingSurfaceOptionsBehavior::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TZOLBindingSurfaceOptionsBehavior*>(Source);
    if (!Other) return TZOLBindingSurfaceCustomOptions::Assign(Source);
    SetAllowRemoveCards(Other->FAllowRemoveCards);
    SetLinkMode(Other->FLinkMode);
}

// Links made under the old mode may break the rules of the new one, so all are dropped. This
// bypasses Delete, so the OnCanRemoveLink and OnRemoveLink events are not raised.
void TZOLBindingSurfaceOptionsBehavior::SetLinkMode(TZOLBindingSurfaceLinkMode Value)
{
    if (FLinkMode == Value) return;
    FLinkMode = Value;
    Surface()->Links()->Clear();
    Changed();
}

void TZOLBindingSurfaceOptionsView::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TZOLBindingSurfaceOptionsView*>(Source);
    if (!Other) return TZOLBindingSurfaceCustomOptions::Assign(Source);
    SetCardWidth(Other->FCardWidth);
    SetDragDropIndicatorSize(Other->FDragDropIndicatorSize);
    SetIndentBetweenCards(Other->FIndentBetweenCards);
    SetRowHeight(Other->FRowHeight);
}

// ---- Style ----

void TZOLStyleBindingSurface::InitializeResources()
{
    inherited::InitializeResources();
    ColorObjectBorder()->InitializeDefaultsFromColor(u"BindingSurface.Colors.ObjectBorder", TColor(0x808080));
    ColorObjectCaption()->InitializeDefaultsFromColor(u"BindingSurface.Colors.ObjectCaption",
                                                      TColor(0x404040));
    ColorObjectCaptionText()->InitializeDefaultsFromColor(u"BindingSurface.Colors.ObjectCaptionText",
                                                          TColor(0xFFFFFF));
    ColorObjectContent()->InitializeDefaultsFromColor(u"BindingSurface.Colors.ObjectContent",
                                                      TColor(0xFFFFFF));
    // This default is an alpha color, because the highlight is blended over rows and cards instead
    // of replacing them.
    ColorObjectDragHighlight()->InitializeDefaults(u"BindingSurface.Colors.ObjectDragHighlight",
                                                   TAlphaColor(0x70FF0000));
    ColorObjectSelection()->InitializeDefaultsFromColor(u"BindingSurface.Colors.ObjectSelection",
                                                        TColor(0x800000));
    ColorLinkBaseColor()->InitializeDefaultsFromColor(u"BindingSurface.Colors.LinkBaseColor",
                                                      TColor(0xC00000));
}

// ---- The control ----

TZOLBindingSurface::TZOLBindingSurface(TComponent* AOwner)
    : TZOLCompoundControl(AOwner), FOptionsBehavior(TZOLBindingSurfaceOptionsBehavior::Create(this)),
      FOptionsView(TZOLBindingSurfaceOptionsView::Create(this)),
      FHitTest(TZOLBindingSurfaceHitTest::Create(this)), FDragSource(TZOLBindingSurfaceHitTest::Create(this)),
      FAutoScrollTimer(
          TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLBindingSurface::AutoScrollTimer), AutoScrollInterval))
{
    SetDoubleBuffered(true);
    // The timer stays off until a drag comes near the upper or lower edge.
    FAutoScrollTimer->SetEnabled(false);
    // The list has to be there before links can be added, but its palette stays empty until the
    // style is available in AfterConstruction.
    FLinks = TZOLBindingSurfaceLinks::Create(this);
    FSources = TZOLBindingSurfaceObjectItems::Create(this);
    FTarget = TZOLBindingSurfaceObject::Create(this);
}

TZOLBindingSurface::~TZOLBindingSurface()
{
    // From here on LayoutChanged, Notification and the selection event do nothing, so freeing the
    // parts starts no work on a half-destroyed surface.
    FDestroying = true;
    delete FAutoScrollTimer;
    delete FDragHitTest;
    // The links leave their rows first, so that freeing the cards finds none.
    delete std::exchange(FLinks, nullptr);
    // The cards find a null link list here and skip it.
    delete FSources;
    delete FTarget;
    // FDragSource and FHitTest are freed after the links and cards, whose destruction still reads
    // them in ForgetObject.
    delete FDragSource;
    delete FHitTest;
    delete FOptionsView;
    delete FOptionsBehavior;
}

void TZOLBindingSurface::AfterConstruction()
{
    inherited::AfterConstruction();
    // The style belongs to the engine, so it is fetched once construction is complete. The palette
    // needs its base color, which fixes the order of these steps.
    FStyle = static_cast<TZOLBindingSurfaceSubClass*>(SubClass())->Style();
    FLinks->BuildPalette(FStyle->ColorLinkBaseColor()->GetAsColor());
    FullRefresh();
}

void TZOLBindingSurface::BeforeDestruction()
{
    // The flag is set before the drag is cancelled, so that ending the drag starts no new layout.
    // The drag has to end while the hit tests and the timer still exist.
    FDestroying = true;
    CancelDrag();
    inherited::BeforeDestruction();
}

TZOLCompoundControlSubClass* TZOLBindingSurface::CreateSubClass()
{
    return TZOLBindingSurfaceSubClass::Create(static_cast<IZOLCompoundControlSubClassContainer*>(this));
}

TZOLCompoundControlScrollContainerViewInfo* TZOLBindingSurface::View() const
{
    return static_cast<TZOLCompoundControlScrollContainerViewInfo*>(SubClass()->ViewInfo());
}

void TZOLBindingSurface::SetBorders(TZOLBorders Value)
{
    if (FBorders == Value) return;
    FBorders = Value;
    FullRefresh();
}

Integer TZOLBindingSurface::ScaleValue(Integer AValue) const
{
    return zoScaleByDpi(AValue, CurrentPPI());
}

Integer TZOLBindingSurface::GridStep() const
{
    // The grid cell height of the routing. It equals the arrow size used by the links, 4 pixels at
    // 96 DPI.
    return ScaleValue(4);
}

void TZOLBindingSurface::LayoutChanged()
{
    // Setters can run before the engine exists or while the surface is being freed; both cases are
    // ignored.
    if (FDestroying || !SubClass()) return;
    SubClass()->Changed(cccnLayout);
}

// Only compares addresses, so it may be called for an object that is just being freed. It clears
// the hover result and both drag results, then drops the selection and reports that, except during
// destruction.
void TZOLBindingSurface::ForgetObject(TObject* AObject)
{
    for (TZOLBindingSurfaceHitTest* Hit : {FHitTest, FDragSource, FDragHitTest})
        if (Hit && Hit->HitObject == AObject) Hit->Clear();
    if (FSelection == AObject && !FDestroying) {
        FSelection = nullptr;
        DoSelectionChanged();
    }
}

void TZOLBindingSurface::LinksChanged(TZOLBindingSurfaceLink* ARemoved)
{
    if (ARemoved) ForgetObject(ARemoved);
    LayoutChanged();
}

// ---- Layout ----

Integer TZOLBindingSurface::CalculateContentHeight()
{
    // The taller column decides. At 96 DPI, a target of 84 gives 86 with its inset; two sources of
    // 64 and 44 with a gap of 8 give 116, so the content is 116 + 4 = 120 high.
    const Integer Gap = ScaleValue(FOptionsView->IndentBetweenCards());
    const Integer TargetBottom = ScaleValue(CardInset) + FTarget->CalculateHeight();
    Integer Sources = 0;
    for (Integer I = 0; I < FSources->Count(); ++I)
        Sources += FSources->Items(I)->Data()->CalculateHeight() + (I > 0 ? Gap : 0);
    return std::max(TargetBottom, Sources) + 4;
}

// Works in client coordinates with the scroll offset already taken off. At 96 DPI, a client width
// of 600 without a scroll bar leaves 2..598; cards 200 wide then put the target at 2..202, the
// sources at 398..598 and the links area between them at 202..398.
void TZOLBindingSurface::CalculateCards(const TRect& AContent, TPoint AViewport, bool AVScrollBar)
{
    const Integer W = ScaleValue(FOptionsView->CardWidth()),
                  Gap = ScaleValue(FOptionsView->IndentBetweenCards());
    TRect R = AContent;
    R.Inflate(-ScaleValue(CardInset), -ScaleValue(CardInset));
    if (AVScrollBar) R.Right -= Gap;
    R.Offset(-AViewport.X, -AViewport.Y);
    // CalculateHeight is evaluated before Calculate, because it sets the row height from which the
    // inner rectangles are built.
    FTarget->SetBounds(Rect(R.Left, R.Top, R.Left + W, R.Top + FTarget->CalculateHeight()));
    FTarget->Calculate();
    Integer Y = R.Top;
    for (Integer I = 0; I < FSources->Count(); ++I) {
        TZOLBindingSurfaceSourceObject* Card = FSources->Items(I)->Data();
        Card->SetBounds(Rect(R.Right - W, Y, R.Right, Y + Card->CalculateHeight()));
        Card->Calculate();
        Y = Card->Bounds().Bottom + Gap;
    }
    const TRect& T = FTarget->Bounds();
    // The area is as tall as the stack of sources. Without sources its height is zero, and
    // CalculateLinks then does nothing.
    FLinksArea = Rect(T.Right, T.Top, R.Right - W, FSources->Count() > 0 ? Y : R.Top);
    ValidateSelection();
}

void TZOLBindingSurface::CalculateLinks()
{
    const Integer S = GridStep();
    // With a step of 4 the area must be more than 10 pixels wide and high. Otherwise the links
    // keep the segments they had.
    if (FLinks->Count() == 0 || FLinksArea.Width() <= 2 * (S + 1) || FLinksArea.Height() <= 2 * (S + 1))
        return;
    // Channels are given out in list order, so sorting has to come before Execute.
    FLinks->Sort();
    TRect R = FLinksArea;
    // Keeps the vertical runs away from the cards and their arrowheads: at a step of 4, an area
    // 196 wide leaves the middle 176 for channels.
    R.Inflate(-2 * (S + 1), 0);
    TZOLBindingSurfaceLayoutCalculator::Execute(FLinks, R, S);
    CalculateLinksGeometry();
}

// Rebuilds the segments from the routes already found. This is enough when only the highlight
// changes, since that alters the thickness of a link and not its path.
void TZOLBindingSurface::CalculateLinksGeometry()
{
    for (TZOLBindingSurfaceLink* Link : *FLinks)
        Link->Calculate();
}

// ---- Selection and deletion ----

void TZOLBindingSurface::SetSelection(TObject* Value)
{
    auto* Link = dynamic_cast<TZOLBindingSurfaceLink*>(Value);
    auto* Card = dynamic_cast<TZOLBindingSurfaceObject*>(Value);
    // Only links in the list and source cards can be selected. The target card, like a click on
    // empty space, clears the selection.
    if (!(Link && FLinks->Contains(Link)) && !(Card && FSources->IndexOfObject(Card) >= 0)) Value = nullptr;
    if (FSelection == Value) return;
    FSelection = Value;
    DoSelectionChanged();
    // A selected link is drawn thicker, so both the old and the new one need fresh segments before
    // the repaint.
    CalculateLinksGeometry();
    Invalidate();
}

// Runs after each placement of the cards, to drop a selected object that is no longer in its list.
// The casts need a live object, which depends on ForgetObject having cleared the pointer to a
// freed one.
void TZOLBindingSurface::ValidateSelection()
{
    if (!FSelection) return;
    auto* Link = dynamic_cast<TZOLBindingSurfaceLink*>(FSelection);
    auto* Card = dynamic_cast<TZOLBindingSurfaceObject*>(FSelection);
    if ((Link && FLinks->Contains(Link)) || (Card && FSources->IndexOfObject(Card) >= 0)) return;
    FSelection = nullptr;
    DoSelectionChanged();
}

void TZOLBindingSurface::Delete(TObject* AItem)
{
    if (auto* Link = dynamic_cast<TZOLBindingSurfaceLink*>(AItem); Link && FLinks->Contains(Link)) {
        if (!DoCanRemoveLink(Link)) return;
        // The event comes before the removal, so its handler still gets a live link.
        DoRemoveLink(Link);
        FLinks->Remove(Link);
        return;
    }
    auto* Card = dynamic_cast<TZOLBindingSurfaceObject*>(AItem);
    const Integer Index = Card ? FSources->IndexOfObject(Card) : -1;
    // The target card has the index -1 and is refused here before the event is asked. Links of a
    // deleted card go with it, without an OnRemoveLink for each.
    if (Index < 0 || !DoCanRemoveObject(Card)) return;
    FSources->Delete(Index);
}

// ---- Notifications ----

bool TZOLBindingSurface::DoCanRemoveLink(TZOLBindingSurfaceLink* ALink)
{
    bool Allow = true;
    if (OnCanRemoveLink) OnCanRemoveLink(this, ALink, Allow);
    return Allow;
}

bool TZOLBindingSurface::DoCanRemoveObject(TZOLBindingSurfaceObject* AObject)
{
    // The handler starts from the card's own setting and may turn it either way. The button is
    // drawn from CanRemove alone, so a refusal by the handler does not hide it.
    bool Allow = AObject->CanRemove();
    if (OnCanRemoveObject) OnCanRemoveObject(this, AObject, Allow);
    return Allow;
}

void TZOLBindingSurface::DoCreateLink(TZOLBindingSurfaceLink* ALink)
{
    if (OnCreateLink) OnCreateLink(this, ALink);
}

TZOLBindingSurfaceLinkDirections TZOLBindingSurface::DoGetLinkDirection(TZOLBindingSurfaceLink* ALink)
{
    TZOLBindingSurfaceLinkDirections Directions;
    // The handler fills in the set, and each direction in it gives the link an arrowhead at that
    // end.
    if (OnGetLinkDirection) OnGetLinkDirection(this, ALink, Directions);
    return Directions;
}

void TZOLBindingSurface::DoRemoveLink(TZOLBindingSurfaceLink* ALink)
{
    if (OnRemoveLink) OnRemoveLink(this, ALink);
}

void TZOLBindingSurface::DoSelectionChanged()
{
    if (OnSelectionChanged) OnSelectionChanged(this);
}

void TZOLBindingSurface::DoUpdateLink(TZOLBindingSurfaceLink* ALink)
{
    if (OnUpdateLink) OnUpdateLink(this, ALink);
}

void TZOLBindingSurface::Notification(TComponent* AComponent, TOperation AOperation)
{
    inherited::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove || FDestroying) return;
    // The surface is the registered listener for the components of all cards, so it has to hand
    // the removal on to each of them.
    FTarget->Notification(AComponent, AOperation);
    for (Integer I = 0; I < FSources->Count(); ++I)
        FSources->Items(I)->Data()->Notification(AComponent, AOperation);
}

void TZOLBindingSurface::ResourceChanged()
{
    inherited::ResourceChanged();
    // The style is still null until construction is complete. A new palette affects only links
    // added later; existing ones keep their color.
    if (FStyle) FLinks->BuildPalette(FStyle->ColorLinkBaseColor()->GetAsColor());
}

// ---- Painting ----

void TZOLBindingSurface::Paint()
{
    FStyle->Draw(Canvas(), ClientRect(), Transparent(), FBorders);
    inherited::Paint();
}

// The order sets what lies on top: sources, the selection frame, the target, the links over all
// cards, and last the drag indicator.
void TZOLBindingSurface::DrawContent(TCanvas* ACanvas)
{
    for (Integer I = 0; I < FSources->Count(); ++I)
        FSources->Items(I)->Data()->Draw(ACanvas);
    if (auto* Card = dynamic_cast<TZOLBindingSurfaceObject*>(FSelection)) {
        const Integer S = ScaleValue(2);
        TRect R = Card->Bounds();
        // The frame is drawn just outside the card, so it does not cover the card's own border. A
        // selected link gets no frame, as its thickness shows it.
        R.Inflate(S, S);
        zoDrawFrame(ACanvas, R, FStyle->ColorObjectSelection()->GetAsColor(), S);
    }
    FTarget->Draw(ACanvas);
    for (TZOLBindingSurfaceLink* Link : *FLinks)
        Link->Draw(ACanvas);
    DrawDragIndicator(ACanvas);
}

void TZOLBindingSurface::DrawDragIndicator(TCanvas* ACanvas)
{
    if (!FDragHitTest) return;
    if (FDragKind == TDragKind::Link) {
        // The start point was stored in client coordinates when the drag began, so later scrolling
        // has to be taken off. After scrolling down by 40, a start at y 100 is drawn at y 60 and
        // stays on its row.
        const TPoint Scrolled = View()->GetViewport() - FDragScrollStart;
        const TPoint From = FDragStartPoint - Scrolled;
        TZOL2DRender* Render = Default2DRender();
        Render->BeginPaint(ACanvas);
        try {
            Render->DrawLine(float(From.X), float(From.Y), float(FDragPoint.X), float(FDragPoint.Y),
                             zoColorToAlphaColor(FDragColor), float(ScaleValue(2)),
                             TZOL2DRenderStrokeStyle::ssSolid);
        } catch (...) {
            Render->EndPaint();
            throw;
        }
        Render->EndPaint();
    } else if (FDragKind == TDragKind::Card && FDragAccepted) {
        TZOLBindingSurfaceObject* Card = FDragHitTest->HitCard();
        if (!Card) return;
        const TRect& B = Card->Bounds();
        const Integer H = ScaleValue(FOptionsView->DragDropIndicatorSize());
        // Uses the same midpoint rule as DropCard, so the strip shows the side on which the
        // dragged card will land.
        const bool Top = FDragPoint.Y <= (B.Top + B.Bottom) / 2;
        const TRect Strip =
            Top ? Rect(B.Left, B.Top, B.Right, B.Top + H) : Rect(B.Left, B.Bottom - H, B.Right, B.Bottom);
        zoFillRectAlpha(ACanvas, Strip, FStyle->ColorObjectDragHighlight()->GetValue());
    }
}

// Marks the row where the drag started and the row under the pointer. The second is marked even
// where the drop would be refused. A grabbed link has no start row, as the drag source is then the
// link itself.
bool TZOLBindingSurface::IsDragRow(const TZOLBindingSurfaceObject* AObject, Integer AIndex) const
{
    if (FDragKind != TDragKind::Link || !FDragHitTest) return false;
    for (const TZOLBindingSurfaceHitTest* Hit : {FDragSource, FDragHitTest})
        if (Hit->HitObject == AObject && Hit->HitIndex == AIndex) return true;
    return false;
}

// ---- Mouse, keys, hints ----

void TZOLBindingSurface::UpdateHitTest(TPoint P)
{
    TObject* const OldObject = FHitTest->HitObject;
    const Integer OldIndex = FHitTest->HitIndex;
    if (P == TPoint(-1, -1))
        FHitTest->Clear();
    else
        FHitTest->Calculate(P);
    // Nothing to do while the pointer stays on the same part of the same object.
    if (FHitTest->HitObject == OldObject && FHitTest->HitIndex == OldIndex) return;
    if (Application()) Application()->CancelHint();
    // Moving between parts of one object only cancels the hint. The highlight goes by object, so
    // the segments and the picture are still right.
    if (FHitTest->HitObject == OldObject) return;
    CalculateLinksGeometry();
    Invalidate();
}

// Selects what is under the pointer and prepares a drag for a single left press. A press on a row
// starts a link, one on the caption or body moves the card, and one on a link grabs one of its
// ends.
void TZOLBindingSurface::SurfaceMouseDown(TMouseButton Button, TShiftState Shift, TPoint P)
{
    UpdateHitTest(P);
    SetSelection(FHitTest->HitObject);
    FDragKind = TDragKind::None;
    if (Button != TMouseButton::mbLeft || Shift.Contains(TShiftStateItem::ssDouble)) return;
    // The hit is copied, not shared, because FHitTest goes on following the pointer while the drag
    // needs its starting object.
    FDragSource->HitObject = FHitTest->HitObject;
    FDragSource->HitIndex = FHitTest->HitIndex;
    FDragSource->HitPoint = P;
    if (FHitTest->HitCard()) {
        // The button acts when the mouse is released, so it must not begin a drag.
        if (FHitTest->HitIndex == TZOLBindingSurfaceHitTest::htRemoveButton) return;
        FDragStartPoint = P;
        FDragKind = FHitTest->HitIndex >= 0 ? TDragKind::Link : TDragKind::Card;
    } else if (TZOLBindingSurfaceLink* Link = FHitTest->HitLink()) {
        const TRect B = Link->BoundsRect();
        // The target is on the left, so the left half of the link grabs its target end. For bounds
        // from 202 to 398 the middle is 300, and a press at 250 moves the target end while the
        // line stays fixed at the source end.
        FDragTargetEnd = P.X <= (B.Left + B.Right) / 2;
        FDragStartPoint = FDragTargetEnd ? Link->SourceEndPoint() : Link->TargetEndPoint();
        FDragKind = TDragKind::Link;
    } else
        return;
    // Stored before BeginDrag, because the drag indicator measures later scrolling against it.
    FDragScrollStart = View()->GetViewport();
    BeginDrag(false);
}

void TZOLBindingSurface::SurfaceMouseMove(TPoint P)
{
    // While a drag runs, the drag hit test follows the pointer and the hot object stays as it was.
    if (!FDragHitTest) UpdateHitTest(P);
}

void TZOLBindingSurface::SurfaceMouseUp(TMouseButton, TPoint P)
{
    UpdateHitTest(P);
    // The button takes effect on release, and Delete still asks whether the card may be removed.
    if (TZOLBindingSurfaceObject* Card = FHitTest->HitCard();
        Card && FHitTest->HitIndex == TZOLBindingSurfaceHitTest::htRemoveButton)
        Delete(Card);
}

void TZOLBindingSurface::SurfaceMouseLeave()
{
    if (!FDragHitTest) UpdateHitTest({-1, -1});
}

void TZOLBindingSurface::SurfaceKeyUp(Word Key)
{
    if (Key == VK_DELETE) DeleteSelection();
}

void TZOLBindingSurface::SurfaceHint(TZOLHitTestInfo* AHitTest)
{
    // A separate hit test leaves the hot object alone. Only the caption part has a default text;
    // for the rest the text stays empty unless the handler supplies one. The area narrows from the
    // whole card to the caption or row that was hit.
    TZOLBindingSurfaceHitTest Hit(this);
    Hit.Calculate(AHitTest->HitPoint);
    UnicodeString Text;
    TRect Area;
    if (TZOLBindingSurfaceObject* Card = Hit.HitCard()) {
        Area = Card->Bounds();
        if (Hit.HitIndex == TZOLBindingSurfaceHitTest::htCaption) {
            Text = Card->Caption();
            Area = Card->CaptionTextRect();
        } else if (Hit.HitIndex >= 0)
            Area = Card->PropertyRect(Hit.HitIndex);
    } else if (TZOLBindingSurfaceLink* Link = Hit.HitLink())
        Area = Link->BoundsRect();
    if (OnGetHint) OnGetHint(this, &Hit, Text);
    AHitTest->HintData.Text = Text;
    AHitTest->HintData.Rect = Area;
}

void TZOLBindingSurface::DblClick()
{
    const TPoint P = ScreenToClient(MouseCursorPos());
    // Double clicks outside the view's client bounds are not passed on as clicks on the surface.
    if (View()->ClientBounds().Contains(P)) inherited::DblClick();
}

// ---- Dragging ----

void TZOLBindingSurface::DoStartDrag(TDragObject*& DragObject)
{
    inherited::DoStartDrag(DragObject);
    delete FDragHitTest;
    // Creating this object is what marks the drag as running, and DoEndDrag undoes it by setting
    // the pointer to null.
    FDragHitTest = TZOLBindingSurfaceHitTest::Create(this);
    FDragHitTest->Calculate(FDragStartPoint);
    FDragPoint = FDragStartPoint;
    FDragAccepted = false;
    TZOLBindingSurfaceLink* Grabbed = FDragSource->HitLink();
    // A grabbed link keeps its color in the preview. For a new one, GetNextColor gives the color
    // that Add will choose too, as long as the number of links stays the same.
    FDragColor = Grabbed ? Grabbed->Color() : FLinks->GetNextColor();
}

void TZOLBindingSurface::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    // Drags from other controls, or ones without drag state here, get the inherited handling.
    if (Source != this || !FDragHitTest) return inherited::DragOver(Source, X, Y, State, Accept);
    FDragPoint = {X, Y};
    FDragHitTest->Calculate(FDragPoint);
    UpdateAutoScroll(FDragPoint);
    Accept = FDragKind == TDragKind::Link ? CanLink(FDragSource, FDragHitTest)
                                          : CanMoveCard(FDragSource, FDragHitTest);
    // The handler has the last word on what the pointer shows, and FDragAccepted stores that
    // result. It can't force a drop through, since DropLink and DropCard test the rules again.
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
    FDragAccepted = Accept;
    Invalidate();
}

void TZOLBindingSurface::DragDrop(TObject* Source, Integer X, Integer Y)
{
    if (Source != this || !FDragHitTest) return inherited::DragDrop(Source, X, Y);
    FDragPoint = {X, Y};
    // Calculated anew for the drop position, so the drop does not depend on the last DragOver.
    FDragHitTest->Calculate(FDragPoint);
    if (FDragKind == TDragKind::Link)
        DropLink();
    else if (FDragKind == TDragKind::Card)
        DropCard(FDragPoint);
    inherited::DragDrop(Source, X, Y);
}

void TZOLBindingSurface::DoEndDrag(TObject* Target, Integer X, Integer Y)
{
    // The timer stops and the drag state is cleared before the inherited call, so code that runs
    // from there finds the surface without a drag and with no pointer to the dragged object.
    FAutoScrollTimer->SetEnabled(false);
    delete std::exchange(FDragHitTest, nullptr);
    FDragKind = TDragKind::None;
    FDragSource->Clear();
    inherited::DoEndDrag(Target, X, Y);
    Invalidate();
}

void TZOLBindingSurface::UpdateAutoScroll(TPoint P)
{
    const TRect Client = ClientRect();
    const Integer Zone = ScaleValue(AutoScrollZone);
    const bool Near = Client.Contains(P) && (P.Y < Client.Top + Zone || P.Y >= Client.Bottom - Zone);
    // In a client area 300 high at 96 DPI, y below 50 scrolls up and y from 250 on scrolls down.
    // If the area is so low that both zones overlap, the upper one wins. Outside the client area
    // the timer is off.
    FAutoScrollUp = P.Y < Client.Top + Zone;
    FAutoScrollTimer->SetEnabled(Near);
}

void TZOLBindingSurface::AutoScrollTimer(TObject*)
{
    View()->SetViewportY(View()->ViewportY() + (FAutoScrollUp ? -WheelStep : WheelStep));
}

// Decides whether the drag from S may end at D, for a new link between two rows or for an end of
// an existing link. The drop must land on a row of another object. The link mode then limits how
// many links a row may carry.
bool TZOLBindingSurface::CanLink(TZOLBindingSurfaceHitTest* S, TZOLBindingSurfaceHitTest* D) const
{
    if (!S->HitObject || !D->HitObject || S->HitObject == D->HitObject || !D->IsRow()) return false;
    const TZOLBindingSurfaceLinkMode Mode = FOptionsBehavior->LinkMode();
    TZOLBindingSurfaceObject* DCard = D->HitCard();
    const bool DOnTarget = DCard == FTarget;
    if (S->IsRow()) {
        const bool SOnTarget = S->HitCard() == FTarget;
        // One row must be on the target and the other on a source card, in either direction. Src
        // and TargetRow then hold the two sides independently of where the drag began.
        if (SOnTarget == DOnTarget) return false;
        TZOLBindingSurfaceHitTest* Src = SOnTarget ? D : S;
        const Integer TargetRow = (SOnTarget ? S : D)->HitIndex;
        const bool TargetFree = !FLinks->FindLink(FTarget, nullptr, TargetRow, 0);
        switch (Mode) {
        case TZOLBindingSurfaceLinkMode::lmOneToMany:
            // A source row may feed many target rows, but a target row takes one link.
            return TargetFree;
        case TZOLBindingSurfaceLinkMode::lmManyToMany:
            // Rows may be shared freely; only a second link between the same two rows is refused.
            return !FLinks->FindLink(FTarget, Src->HitCard(), TargetRow, Src->HitIndex);
        default:
            // Both rows must still be free.
            return TargetFree && !FLinks->FindLink(nullptr, Src->HitCard(), 0, Src->HitIndex);
        }
    }
    TZOLBindingSurfaceLink* Link = S->HitLink();
    if (!Link) return false;
    if (!FDragTargetEnd) {
        if (DOnTarget) return false;
        // Dropping the end back on its own row would change nothing, so it is refused.
        if (DCard == Link->SourceObject() && D->HitIndex == Link->SourceProperty()->Index()) return false;
        if (Mode == TZOLBindingSurfaceLinkMode::lmOneToOne)
            return !FLinks->FindLink(nullptr, DCard, 0, D->HitIndex);
        // The target row stays the same, so its limit is not affected by the move; it is enough
        // that the new pair does not exist yet.
        return !FLinks->FindLink(Link->TargetObject(), DCard, Link->TargetProperty()->Index(), D->HitIndex);
    }
    if (!DOnTarget || D->HitIndex == Link->TargetProperty()->Index()) return false;
    if (Mode == TZOLBindingSurfaceLinkMode::lmManyToMany)
        return !FLinks->FindLink(FTarget, Link->SourceObject(), D->HitIndex, Link->SourceProperty()->Index());
    // In the other two modes a target row holds a single link, so the new row must be empty. The
    // source row keeps the link it had.
    return !FLinks->FindLink(FTarget, nullptr, D->HitIndex, 0);
}

bool TZOLBindingSurface::CanMoveCard(TZOLBindingSurfaceHitTest* S, TZOLBindingSurfaceHitTest* D) const
{
    TZOLBindingSurfaceObject* From = S->HitCard();
    TZOLBindingSurfaceObject* To = D->HitCard();
    // Both must be source cards, which rules out the target as well as a drop of a card on itself.
    return From && To && From != To && FSources->IndexOfObject(From) >= 0 && FSources->IndexOfObject(To) >= 0;
}

// A row-to-row drag adds a new link. Dragging an end builds a replacement and then frees the old
// link, and the events come in the order remove, create, update.
void TZOLBindingSurface::DropLink()
{
    if (!CanLink(FDragSource, FDragHitTest)) return;
    TZOLBindingSurfaceHitTest* S = FDragSource;
    TZOLBindingSurfaceHitTest* D = FDragHitTest;
    if (S->IsRow()) {
        const bool SOnTarget = S->HitCard() == FTarget;
        // A drag may begin on either side, so source and target are put in place before the link
        // is added.
        TZOLBindingSurfaceHitTest* Src = SOnTarget ? D : S;
        TZOLBindingSurfaceHitTest* Dst = SOnTarget ? S : D;
        TZOLBindingSurfaceLink* Link =
            FLinks->Add(Src->HitCard(), FTarget, Src->HitCard()->Properties()->Items(Src->HitIndex),
                        FTarget->Properties()->Items(Dst->HitIndex), clDefault, {}, {});
        DoCreateLink(Link);
        return;
    }
    TZOLBindingSurfaceLink* Old = S->HitLink();
    TZOLBindingSurfaceObjectProperty* Row = D->HitCard()->Properties()->Items(D->HitIndex);
    DoRemoveLink(Old);
    TZOLBindingSurfaceLink* Link =
        FDragTargetEnd
            ? FLinks->Add(Old->SourceObject(), FTarget, Old->SourceProperty(), Row, Old->Color(), {}, {})
            : FLinks->Add(D->HitCard(), Old->TargetObject(), Row, Old->TargetProperty(), Old->Color(), {},
                          {});
    DoCreateLink(Link);
    // Copied after the create event and before the update event, so the update handler sees the
    // carried-over values.
    Link->Expression = Old->Expression;
    Link->TextFormat = Old->TextFormat;
    Link->Tag = Old->Tag;
    DoUpdateLink(Link);
    // Has to be last, because the replacement was filled from Old and this call frees it. It also
    // clears the drag source, and the selection if Old was selected.
    FLinks->Remove(Old);
}

void TZOLBindingSurface::DropCard(TPoint P)
{
    if (!CanMoveCard(FDragSource, FDragHitTest)) return;
    TZOLBindingSurfaceObject* To = FDragHitTest->HitCard();
    const Integer From = FSources->IndexOfObject(FDragSource->HitCard());
    Integer Index = FSources->IndexOfObject(To);
    // Above the middle means in front of the card under the pointer, otherwise behind it.
    const bool Above = P.Y <= (To->Bounds().Top + To->Bounds().Bottom) / 2;
    // The new index is the final position once the card has left its old place. Dragging card 0
    // onto the upper half of card 2 gives 1, between cards 1 and 2; dragging card 3 onto the lower
    // half of card 0 also gives 1.
    if (Above && From < Index)
        --Index;
    else if (!Above && From > Index)
        ++Index;
    FSources->Items(From)->SetIndex(Index);
    LayoutChanged();
}
