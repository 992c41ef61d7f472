/*
 * Draws a canvas of object boxes joined by routed links and lets the user move boxes, draw or
 * re-end links, select and delete. The engine owns the data. A structural change of it makes the
 * root view rebuild its object, pin and link views, and each layout then places the boxes first
 * and routes the links second, since a route starts and ends at placed anchors. Views work in
 * content coordinates, which the root view's Origin turns into client ones for painting and hit
 * testing. Selection and link drags refer to data items and not to views, because a rebuild
 * deletes the views.
 */
#include "OVIXSE.Controls.BindingDiagram.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Properties.h"

#include <algorithm>
#include <cmath>
#include <memory>

RTL_PUBLISH(TZOLBindingDiagramOptionsBehavior)
{
    using C = TZOLBindingDiagramOptionsBehavior;
    // The behaviour options are bound straight to their fields, so setting one sends no change
    // notice. The drag objects and the delete methods read them at the moment of use.
    P.Property(u"AllowCreateLinks", &C::AllowCreateLinks, &C::AllowCreateLinks).Default(true);
    P.Property(u"AllowDeleteLinks", &C::AllowDeleteLinks, &C::AllowDeleteLinks).Default(true);
    P.Property(u"AllowDeleteObjects", &C::AllowDeleteObjects, &C::AllowDeleteObjects).Default(true);
    P.Property(u"AllowEditLinks", &C::AllowEditLinks, &C::AllowEditLinks).Default(true);
    P.Property(u"AllowMoveObjects", &C::AllowMoveObjects, &C::AllowMoveObjects).Default(true);
}
RTL_PUBLISH(TZOLBindingDiagramOptionsView)
{
    using C = TZOLBindingDiagramOptionsView;
    // Zero means automatic for both sizes: a card is then as wide as its measured texts, and a row
    // as high as the font plus padding. These go through setters because a new value has to
    // rebuild the layout.
    P.Property(u"CardWidth", &C::CardWidth, &C::SetCardWidth).Default(0);
    P.Property(u"RowHeight", &C::RowHeight, &C::SetRowHeight).Default(0);
    P.Property(u"ShowCaption", &C::ShowCaption, &C::SetShowCaption).Default(true);
}
RTL_DEFINE_CLASS(TZOLBindingDiagramCustomOptions);
RTL_PUBLISH(TZOLStyleBindingDiagram)
{
    using C = TZOLStyleBindingDiagram;
    // The index is the colour's slot in the style, counted on from 6: ColorObjectBorder gets 6 and
    // ColorLinkBaseColor, the seventh name, gets 12. The order of the names is therefore part of
    // the mapping; a name put in the middle shifts those after it.
    Integer Index = 6;
    for (const char16_t* Name :
         {u"ColorObjectBorder", u"ColorObjectCaption", u"ColorObjectCaptionText", u"ColorObjectContent",
          u"ColorObjectDragHighlight", u"ColorObjectSelection", u"ColorLinkBaseColor"})
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
}
RTL_DEFINE_CLASS(TZOLBindingDiagramObjectPinViewInfo);
RTL_DEFINE_CLASS(TZOLBindingDiagramObjectViewInfo);
RTL_DEFINE_CLASS(TZOLBindingDiagramLinkViewInfo);
RTL_REGISTER_CLASS(TZOLBindingDiagramSubClassViewInfo);
RTL_REGISTER_CLASS(TZOLBindingDiagramSubClass);
RTL_PUBLISH(TZOLBindingDiagram)
{
    using C = TZOLBindingDiagram;
    using S = TZOLBindingDiagramSubClass;
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(TZOLBorders());
    // The control's constructor sets the same value, so the two have to be changed together.
    P.Property(u"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(true);
    P.Property(u"Font", &C::Font, &C::SetFont);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Stored(&C::IsPaddingStored);
    P.Property(u"OptionsBehavior", &C::OptionsBehavior, &C::SetOptionsBehavior);
    P.Property(u"OptionsView", &C::OptionsView, &C::SetOptionsView);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleScrollBox", &C::StyleScrollBox, &C::SetStyleScrollBox);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    P.Property(u"OnClick", &C::OnClick, &C::OnClick);
    P.Property(u"OnDblClick", &C::OnDblClick, &C::OnDblClick);
    // The link, object and selection events live in the engine; the control publishes them through
    // forwarding accessors and keeps no copy of the handlers here.
    P.Property(u"OnLinkChanged", &C::EngineEvent<&S::OnLinkChanged>, &C::SetEngineEvent<&S::OnLinkChanged>);
    P.Property(u"OnLinkChanging", &C::EngineEvent<&S::OnLinkChanging>,
               &C::SetEngineEvent<&S::OnLinkChanging>);
    P.Property(u"OnLinkCreated", &C::EngineEvent<&S::OnLinkCreated>, &C::SetEngineEvent<&S::OnLinkCreated>);
    P.Property(u"OnLinkCreating", &C::EngineEvent<&S::OnLinkCreating>,
               &C::SetEngineEvent<&S::OnLinkCreating>);
    P.Property(u"OnLinkRemoving", &C::EngineEvent<&S::OnLinkRemoving>,
               &C::SetEngineEvent<&S::OnLinkRemoving>);
    P.Property(u"OnObjectRemoving", &C::EngineEvent<&S::OnObjectRemoving>,
               &C::SetEngineEvent<&S::OnObjectRemoving>);
    P.Property(u"OnSelectionChanged", &C::EngineEvent<&S::OnSelectionChanged>,
               &C::SetEngineEvent<&S::OnSelectionChanged>);
}

namespace {

// 96-DPI pixels.
constexpr Integer ObjectMarginSize = 13;
constexpr Integer TextPadding = 2;
// Band left free at both sides of an object's box inside its bounds. The pin anchors stick out of
// the box into it.
constexpr Integer SideRoom = 4;
// Half extent of an anchor: the drawn square is 2 * 4 + 1 = 9 pixels wide, so it has a true middle
// pixel.
constexpr Integer AnchorSize = 4;
// Half side of the square that catches the mouse round an anchor's middle. At 12 pixels it is
// larger than the drawn 9, which makes the anchor easier to grab.
constexpr Integer AnchorHitHalf = 6;
constexpr Integer LinkHitDistance = 6;
constexpr Integer ArrowSize = 3;
constexpr Integer SelectionWidth = 2;
constexpr Integer SnapStep = 10;
// More links than this are routed link by link (the Simple builder).
constexpr Integer ComplexRoutingLinks = 40;
// A link's strip on a pin row is filled with the link's own colour at this opacity, or at the
// stronger one below while the link is highlighted, so the caption stays readable over it.
constexpr Byte StripAlpha = 48;
constexpr Byte StripHotAlpha = 128;
// The hit's sub part on an object's remove button.
constexpr NativeInt RemoveButtonPart = 1;

// Up to the next multiple of the snap step: -1 gives 0, 1 gives 10.
Integer SnapUp(Integer V)
{
    // Integer division cuts towards zero, so the signs need different formulas. 11 gives (11 + 9)
    // / 10 = 2 and so 20; 20 gives 29 / 10 = 2 and stays 20; -11 gives -(11 / 10) = -1 and so -10,
    // which is again the next multiple not below the value.
    const Integer Q = V >= 0 ? (V + SnapStep - 1) / SnapStep : -((-V) / SnapStep);
    return Q * SnapStep;
}

TRect Centred(TPoint C, Integer AHalf)
{
    return Rect(C.X - AHalf, C.Y - AHalf, C.X + AHalf, C.Y + AHalf);
}

TPoint Middle(const TRect& R)
{
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

// Takes the rectangle by value, so the caller's own one stays in content coordinates.
TRect Translated(TRect R, TPoint Delta)
{
    R.Offset(Delta.X, Delta.Y);
    return R;
}

// Prepares the canvas for text without a filled background. Bold is added but not taken away: with
// ABold false a font that is bold already stays bold. The brush is left clear, so code that fills
// with it later must set its style again.
void SetCanvasFont(TCanvas* ACanvas, TFont* AFont, TColor AColor, bool ABold)
{
    zoAssignFontToCanvas(ACanvas, AFont);
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    TFontStyles Styles = ACanvas->GetFont()->GetStyle();
    if (ABold) Styles.Include(TFontStyle::fsBold);
    ACanvas->GetFont()->SetStyle(Styles);
    ACanvas->GetFont()->SetColor(AColor);
}

// Measures on a bold clone and leaves the shared font as it is. Captions are painted in bold, and
// measuring them in the plain style would make the box too narrow.
TSize MeasureBold(TFont* AFont, const UnicodeString& AText)
{
    std::unique_ptr<TFont> Bold(zoCloneFont(AFont));
    TFontStyles Styles = Bold->GetStyle();
    Styles.Include(TFontStyle::fsBold);
    Bold->SetStyle(Styles);
    return zoMeasureText(Bold.get(), AText);
}

// ---- Drag objects ----

class TZOLBindingDiagramObjectDragObject final : public TZOLCompoundControlDragObject
{
    RTL_CLASS_INLINE(TZOLBindingDiagramObjectDragObject, TZOLCompoundControlDragObject)
public:
    explicit TZOLBindingDiagramObjectDragObject(TZOLBindingDiagramObjectViewInfo* AView)
        : FDiagram(AView->Diagram()), FObject(AView->Object())
    {}

    // An object is dragged by its caption, so without captions there is nothing to start from.
    // DraggedObject makes the layouts during the drag reroute just the links of this object.
    bool DragStart() override
    {
        if (!FDiagram->OptionsBehavior()->AllowMoveObjects || !FDiagram->OptionsView()->ShowCaption())
            return false;
        FDiagram->View()->DraggedObject = FDiagram->View()->FindObject(FObject);
        return true;
    }
    void DragMove(TPoint, Integer& DeltaX, Integer& DeltaY) override
    {
        TZOLBindingDiagramObject* Object = FObject;
        const TPoint Old = Object->Position();
        // The position stops at 0 on both axes, and the deltas are handed back as the movement
        // really made: at X = 5 a DeltaX of -8 gives position 0 and a returned DeltaX of -5.
        // SetPosition gets the unsnapped value and Place does the rounding, so several small moves
        // can add up to a snap step.
        const TPoint New(std::max(Old.X + DeltaX, 0), std::max(Old.Y + DeltaY, 0));
        DeltaX = New.X - Old.X;
        DeltaY = New.Y - Old.Y;
        Object->SetPosition(New);
    }
    void DragFinished(bool) override
    {
        // The mark must be gone before the layout is asked for. With it still set, RouteLinks
        // would leave the other links on their old paths, which may now run through the moved box.
        FDiagram->View()->DraggedObject = nullptr;
        FDiagram->Changed(cccnLayout);
    }

private:
    TZOLBindingDiagramSubClass* FDiagram;
    TZOLBindingDiagramObject* FObject;
};

class TZOLBindingDiagramScrollDragObject final : public TZOLCompoundControlDragObject
{
    RTL_CLASS_INLINE(TZOLBindingDiagramScrollDragObject, TZOLCompoundControlDragObject)
public:
    explicit TZOLBindingDiagramScrollDragObject(TZOLBindingDiagramSubClassViewInfo* AView) : FView(AView) {}

    bool DragStart() override
    {
        SetCursor(crSizeAll);
        return true;
    }
    void DragMove(TPoint, Integer& DeltaX, Integer& DeltaY) override
    {
        const TPoint Old = FView->GetViewport();
        // The viewport moves against the mouse, so the content follows it. The deltas are then
        // computed from the viewport read back, which also covers a position that was not taken in
        // full: from 4 with DeltaX 10 the request is -6, and if the viewport ends at 0 the
        // returned DeltaX is 4.
        FView->SetViewport(Old - TPoint(DeltaX, DeltaY));
        DeltaX = Old.X - FView->ViewportX();
        DeltaY = Old.Y - FView->ViewportY();
    }

private:
    TZOLBindingDiagramSubClassViewInfo* FView;
};

} // namespace

// The drag of a link end: from the starting pin in its mode to a pin that takes the opposite mode. It
// keeps the data's pins, not their views, since a change of the data rebuilds the views.
class TZOLBindingDiagramCustomLinkDragObject : public TZOLCompoundControlDragObject
{
    RTL_CLASS_INLINE(TZOLBindingDiagramCustomLinkDragObject, TZOLCompoundControlDragObject)
public:
    // AMode is the mode in which the starting pin takes part: dpmOutput means that it is the
    // link's source and a target is sought, dpmInput the reverse.
    TZOLBindingDiagramCustomLinkDragObject(TZOLBindingDiagramSubClass* ADiagram,
                                           TZOLBindingDiagramObjectPin* AStart,
                                           TZOLBindingDiagramPinMode AMode)
        : FDiagram(ADiagram), FStart(AStart), FMode(AMode)
    {}

    bool DragStart() override
    {
        // A pin without a view, or one that lacks the mode, refuses the drag before anything is
        // highlighted.
        TZOLBindingDiagramObjectPinViewInfo* Start = ViewOf(FStart);
        if (!Start || !Start->Supports(FMode)) return false;
        Start->DragHighlight = {FMode};
        // Until the first move the line runs from the anchor to itself, so nothing stray is drawn.
        FPoint = Start->AnchorPoint(FMode);
        SetCursor(crNoDrop);
        FDiagram->Invalidate();
        return true;
    }
    void DragMove(TPoint P, Integer&, Integer&) override
    {
        // The mouse comes in client coordinates and the pins lie in content coordinates; taking
        // off the origin converts the point.
        FPoint = P - FDiagram->View()->Origin();
        TZOLBindingDiagramObjectPinViewInfo* Pin = PinAt(FPoint);
        if (Pin && !Accepts(Pin)) Pin = nullptr;
        TZOLBindingDiagramObjectPin* Accepted = Pin ? Pin->Pin() : nullptr;
        // Highlights change only when the accepted pin does. The old pin's view is looked up
        // afresh from the data pin, because it may have been rebuilt since the last move.
        if (Accepted != FAccepted) {
            if (TZOLBindingDiagramObjectPinViewInfo* Old = ViewOf(FAccepted)) Old->DragHighlight = {};
            FAccepted = Accepted;
            if (Pin) Pin->DragHighlight = {Wanted()};
        }
        SetCursor(FAccepted ? crDrag : crNoDrop);
        FDiagram->Invalidate();
    }
    void DragFinished(bool Canceled) override
    {
        // The highlights go before the drop, because a drop can change the data and with it
        // replace the views. FAccepted may be null here; ViewOf answers null for that.
        for (TZOLBindingDiagramObjectPin* Pin : {FStart, FAccepted})
            if (TZOLBindingDiagramObjectPinViewInfo* View = ViewOf(Pin)) View->DragHighlight = {};
        if (!Canceled && FAccepted) {
            // Drop takes the output pin first, whichever end the user started from. A drag begun
            // at an input pin therefore swaps the two.
            const bool StartIsOutput = FMode == TZOLBindingDiagramPinMode::dpmOutput;
            Drop(StartIsOutput ? FStart : FAccepted, StartIsOutput ? FAccepted : FStart);
        }
        FDiagram->Invalidate();
    }
    void Draw(TCanvas* Canvas) override
    {
        TZOLBindingDiagramObjectPinViewInfo* Start = ViewOf(FStart);
        if (!Start) return;
        const TPoint Origin = FDiagram->View()->Origin();
        TZOLBindingDiagramObjectPinViewInfo* Accepted = ViewOf(FAccepted);
        const TPoint From = Start->AnchorPoint(FMode) + Origin;
        // Over an accepted pin the line snaps to that pin's anchor; elsewhere it follows the
        // mouse.
        const TPoint To = (Accepted ? Accepted->AnchorPoint(Wanted()) : FPoint) + Origin;
        TZOL2DRender* Render = Default2DRender();
        Render->BeginPaint(Canvas);
        try {
            Render->DrawLine(float(From.X), float(From.Y), float(To.X), float(To.Y),
                             FDiagram->Style()->ColorObjectDragHighlight()->GetValue(), 1,
                             TZOL2DRenderStrokeStyle::ssSolid);
        } catch (...) {
            // BeginPaint and EndPaint have to pair up, so a failed DrawLine closes the painting
            // too before the exception goes on.
            Render->EndPaint();
            throw;
        }
        Render->EndPaint();
    }

protected:
    [[nodiscard]] TZOLBindingDiagramPinMode Wanted() const
    {
        return FMode == TZOLBindingDiagramPinMode::dpmInput ? TZOLBindingDiagramPinMode::dpmOutput
                                                            : TZOLBindingDiagramPinMode::dpmInput;
    }
    // A pin is a fit end when it supports the opposite mode, belongs to another object than the
    // starting pin and is not yet linked to it in this direction. FindLink gets the pair as source
    // and target, the same order as in Drop.
    [[nodiscard]] virtual bool Accepts(TZOLBindingDiagramObjectPinViewInfo* APin) const
    {
        if (!APin->Supports(Wanted()) || APin->Pin()->Owner() == FStart->Owner()) return false;
        const bool StartIsOutput = FMode == TZOLBindingDiagramPinMode::dpmOutput;
        return !FDiagram->Data()->FindLink(StartIsOutput ? FStart : APin->Pin(),
                                           StartIsOutput ? APin->Pin() : FStart);
    }
    virtual void Drop(TZOLBindingDiagramObjectPin* AOut, TZOLBindingDiagramObjectPin* AIn) = 0;

    // Finds the present view of a data pin by way of its owner's view. The result is good until
    // the next structural rebuild, so callers look it up each time and do not keep it.
    [[nodiscard]] TZOLBindingDiagramObjectPinViewInfo* ViewOf(const TZOLBindingDiagramObjectPin* APin) const
    {
        if (!APin) return nullptr;
        TZOLBindingDiagramObjectViewInfo* Object = FDiagram->View()->FindObject(APin->Owner());
        return Object ? Object->FindPin(APin) : nullptr;
    }

    TZOLBindingDiagramSubClass* FDiagram;
    TZOLBindingDiagramObjectPin* FStart;
    TZOLBindingDiagramPinMode FMode;

private:
    [[nodiscard]] TZOLBindingDiagramObjectPinViewInfo* PinAt(TPoint P) const
    {
        TZOLBindingDiagramSubClassViewInfo* View = FDiagram->View();
        const Integer Half = FDiagram->ScaleValue(AnchorHitHalf);
        // Runs from the last object to the first: the last one is painted on top and has to win
        // where boxes overlap.
        for (Integer I = View->ObjectCount() - 1; I >= 0; --I)
            for (Integer J = 0; J < View->Objects(I)->PinCount(); ++J) {
                TZOLBindingDiagramObjectPinViewInfo* Pin = View->Objects(I)->Pins(J);
                if (Pin->Bounds().Contains(P)) return Pin;
                // An anchor the pin lacks is an empty rectangle with its middle at (0, 0). Without
                // the test for it, a point near the content's corner would hit such a pin.
                for (const TRect& A : {Pin->InputAnchor(), Pin->OutputAnchor()})
                    if (!A.IsEmpty() && Centred(Middle(A), Half).Contains(P)) return Pin;
            }
        return nullptr;
    }

    TZOLBindingDiagramObjectPin* FAccepted = nullptr;
    TPoint FPoint;
};

namespace {

class TZOLBindingDiagramCreateLinkDragObject final : public TZOLBindingDiagramCustomLinkDragObject
{
    RTL_CLASS_INLINE(TZOLBindingDiagramCreateLinkDragObject, TZOLBindingDiagramCustomLinkDragObject)
public:
    using TZOLBindingDiagramCustomLinkDragObject::TZOLBindingDiagramCustomLinkDragObject;

    // The option and the modes are checked first, so a refused drag leaves no highlight behind.
    bool DragStart() override
    {
        return FDiagram->OptionsBehavior()->AllowCreateLinks && !FStart->Modes().IsEmpty() &&
               TZOLBindingDiagramCustomLinkDragObject::DragStart();
    }

protected:
    void Drop(TZOLBindingDiagramObjectPin* AOut, TZOLBindingDiagramObjectPin* AIn) override
    {
        // The creating event can veto the link; the created event follows once the data holds it.
        if (!FDiagram->DoLinkCreating(AOut, AIn)) return;
        FDiagram->DoLinkCreated(FDiagram->Data()->AddLink(AOut, AIn, {}));
    }
};

class TZOLBindingDiagramEditLinkDragObject final : public TZOLBindingDiagramCustomLinkDragObject
{
    RTL_CLASS_INLINE(TZOLBindingDiagramEditLinkDragObject, TZOLBindingDiagramCustomLinkDragObject)
public:
    // AStart is the end that stays in place and AMode its mode; the other end of ALink is the one
    // being moved.
    TZOLBindingDiagramEditLinkDragObject(TZOLBindingDiagramSubClass* ADiagram, TZOLBindingDiagramLink* ALink,
                                         TZOLBindingDiagramObjectPin* AStart, TZOLBindingDiagramPinMode AMode)
        : TZOLBindingDiagramCustomLinkDragObject(ADiagram, AStart, AMode), FLink(ALink)
    {}

    bool DragStart() override
    {
        // The base call comes before hiding, so a refused start leaves the link visible. While the
        // drag runs, the line drawn by the base class stands in for the link.
        if (!FDiagram->OptionsBehavior()->AllowEditLinks ||
            !TZOLBindingDiagramCustomLinkDragObject::DragStart())
            return false;
        SetHidden(true);
        return true;
    }
    void DragFinished(bool Canceled) override
    {
        // The base class drops first and the link is shown again after that. SetHidden looks the
        // view up by the data link, so it works on the new view when the drop has rebuilt them.
        TZOLBindingDiagramCustomLinkDragObject::DragFinished(Canceled);
        SetHidden(false);
    }

protected:
    [[nodiscard]] bool Accepts(TZOLBindingDiagramObjectPinViewInfo* APin) const override
    {
        // The pin the moving end came from takes it back.
        TZOLBindingDiagramObjectPin* Moving =
            FMode == TZOLBindingDiagramPinMode::dpmInput ? FLink->SourcePin() : FLink->TargetPin();
        // The base class would refuse that pin, since FindLink finds this very link between the
        // two.
        return APin->Pin() == Moving || TZOLBindingDiagramCustomLinkDragObject::Accepts(APin);
    }
    void Drop(TZOLBindingDiagramObjectPin* AOut, TZOLBindingDiagramObjectPin* AIn) override
    {
        // Dropped where it came from: the link stays as it is and no changing or changed event is
        // raised.
        if (AOut == FLink->SourcePin() && AIn == FLink->TargetPin()) return;
        if (!FDiagram->DoLinkChanging(FLink, AOut, AIn)) return;
        // Both ends are set in one update block. The end that stayed is FStart, which the link has
        // already, so in effect one of the two setters brings a new pin, and no case distinction
        // is needed.
        zoUpdating(*FLink, [&] {
            FLink->SetSourcePin(AOut);
            FLink->SetTargetPin(AIn);
        });
        FDiagram->DoLinkChanged(FLink);
    }

private:
    void SetHidden(bool Value)
    {
        // A link whose view no longer exists is passed over; the diagram is repainted either way.
        if (TZOLBindingDiagramLinkViewInfo* View = FDiagram->View()->FindLink(FLink)) View->Hidden = Value;
        FDiagram->Invalidate();
    }

    TZOLBindingDiagramLink* FLink;
};

} // namespace

// ---- Options and style ----

void TZOLBindingDiagramOptionsBehavior::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TZOLBindingDiagramOptionsBehavior*>(Source);
    // A null source or one of another class fails the cast and is left to the base class.
    if (!Other) return TPersistent::Assign(Source);
    AllowCreateLinks = Other->AllowCreateLinks;
    AllowDeleteLinks = Other->AllowDeleteLinks;
    AllowDeleteObjects = Other->AllowDeleteObjects;
    AllowEditLinks = Other->AllowEditLinks;
    AllowMoveObjects = Other->AllowMoveObjects;
}

void TZOLBindingDiagramOptionsView::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TZOLBindingDiagramOptionsView*>(Source);
    if (!Other) return TPersistent::Assign(Source);
    // Goes through the setters and not the fields, so that the owner learns of the new sizes.
    SetCardWidth(Other->FCardWidth);
    SetRowHeight(Other->FRowHeight);
    SetShowCaption(Other->FShowCaption);
}

void TZOLBindingDiagramOptionsView::Changed()
{
    // A new layout alone would not do: the row height is computed in CalculateMetrics, which runs
    // on a structural change, and each object view caches its caption size for life. New views
    // measure again.
    Owner()->Changed(cccnStruct | cccnLayout);
}

void TZOLStyleBindingDiagram::InitializeResources()
{
    inherited::InitializeResources();
    ColorObjectBorder()->InitializeDefaultsFromColor(u"Diagram.Colors.ObjectBorder", TColor(0x808080));
    ColorObjectCaption()->InitializeDefaultsFromColor(u"Diagram.Colors.ObjectCaption", TColor(0x404040));
    ColorObjectCaptionText()->InitializeDefaultsFromColor(u"Diagram.Colors.ObjectCaptionText",
                                                          TColor(0xFFFFFF));
    ColorObjectContent()->InitializeDefaultsFromColor(u"Diagram.Colors.ObjectContent", TColor(0xFFFFFF));
    // This colour is given with its own opacity, as an alpha colour; its neighbours here start
    // from plain colours.
    ColorObjectDragHighlight()->InitializeDefaults(u"Diagram.Colors.ObjectDragHighlight",
                                                   TAlphaColor(0x70FF0000));
    ColorObjectSelection()->InitializeDefaultsFromColor(u"Diagram.Colors.ObjectSelection", TColor(0x800000));
    ColorLinkBaseColor()->InitializeDefaultsFromColor(u"Diagram.Colors.LinkBaseColor", TColor(0xC00000));
}

// ---- Pin views ----

TZOLBindingDiagramObjectPinViewInfo::TZOLBindingDiagramObjectPinViewInfo(
    TZOLBindingDiagramObjectViewInfo* AObject, TZOLBindingDiagramObjectPin* APin)
    : TImplements(AObject->SubClass()), FObject(AObject), FPin(APin)
{}

TPoint TZOLBindingDiagramObjectPinViewInfo::InputPoint() const
{
    // The outer edge of the anchor at half its height. Routes end here, and Route looks for this
    // exact point to make room for the arrow, so both must use the same formula.
    return {FInputAnchor.Left, (FInputAnchor.Top + FInputAnchor.Bottom) / 2};
}

TPoint TZOLBindingDiagramObjectPinViewInfo::OutputPoint() const
{
    return {FOutputAnchor.Right, (FOutputAnchor.Top + FOutputAnchor.Bottom) / 2};
}

TPoint TZOLBindingDiagramObjectPinViewInfo::AnchorPoint(TZOLBindingDiagramPinMode AMode) const
{
    return AMode == TZOLBindingDiagramPinMode::dpmInput ? InputPoint() : OutputPoint();
}

// Sets the two anchors astride the box's borders. At 96 DPI S is 4: a row from 100 to 200 with its
// middle at 50 gets an input anchor from 94 to 103 and an output anchor from 197 to 206, both from
// 46 to 55 in height. The box's left border is at 98, the middle of the first. A mode the pin
// lacks leaves an empty rectangle, which the other methods take as no anchor.
void TZOLBindingDiagramObjectPinViewInfo::Place(const TRect& ARow)
{
    Calculate(ARow, cccnLayout);
    const Integer S = FObject->Diagram()->ScaleValue(AnchorSize);
    const Integer Top = (ARow.Top + ARow.Bottom) / 2 - S;
    FInputAnchor = Supports(TZOLBindingDiagramPinMode::dpmInput)
                       ? Rect(ARow.Left - S - 2, Top, ARow.Left - S - 2 + 2 * S + 1, Top + 2 * S + 1)
                       : TRect();
    FOutputAnchor = Supports(TZOLBindingDiagramPinMode::dpmOutput)
                        ? Rect(ARow.Right + S + 2 - (2 * S + 1), Top, ARow.Right + S + 2, Top + 2 * S + 1)
                        : TRect();
}

bool TZOLBindingDiagramObjectPinViewInfo::HitTestAt(TZOLHitTestInfo* AHitTest, TPoint P)
{
    TZOLBindingDiagramSubClass* D = FObject->Diagram();
    const Integer Half = D->ScaleValue(AnchorHitHalf);
    // Anchors come before the row, since they overlap its ends and start a new link where the row
    // would pick up an existing one.
    for (const TRect& A : {FInputAnchor, FOutputAnchor})
        if (!A.IsEmpty() && Centred(Middle(A), Half).Contains(P)) {
            AHitTest->HitObject = this;
            if (D->OptionsBehavior()->AllowCreateLinks) AHitTest->Cursor = crZOLDragLink;
            return true;
        }
    const TRect& R = Bounds();
    if (!R.Contains(P)) return false;
    AHitTest->HitObject = this;
    // A row with links is divided among them, and the hit goes to the link under the mouse, so
    // pressing there takes hold of that link. While a drag is active the pin itself stays the hit.
    if (!FLinks.empty() && !D->DragAndDropController()->IsActive()) {
        const Integer N = Integer(FLinks.size());
        // The inner maximum avoids a division by zero when there are more links than pixels, the
        // outer minimum catches the rounding rest: 3 links on 100 pixels give strips of 33, and
        // offset 99 would be index 3 but is held at 2.
        const Integer Index = std::min((P.X - R.Left) / std::max(1, R.Width() / N), N - 1);
        AHitTest->HitObject = FLinks[size_t(Index)];
        AHitTest->HintData.Text = FLinks[size_t(Index)]->Link()->Hint;
    }
    return true;
}

TZOLCompoundControlDragObject* TZOLBindingDiagramObjectPinViewInfo::CreateDragObject(TZOLHitTestInfo* HitTest)
{
    // The grabbed half of the row chooses the mode when the pin has both.
    const TPoint P = HitTest->HitPoint - FObject->Diagram()->View()->Origin();
    const bool LeftHalf = P.X < (Bounds().Left + Bounds().Right) / 2;
    TZOLBindingDiagramPinMode Mode =
        LeftHalf ? TZOLBindingDiagramPinMode::dpmInput : TZOLBindingDiagramPinMode::dpmOutput;
    // A pin with just one mode uses that one, whichever half was grabbed. A pin with neither also
    // gets here; the drag object's DragStart turns it down.
    if (!Supports(Mode))
        Mode = Mode == TZOLBindingDiagramPinMode::dpmInput ? TZOLBindingDiagramPinMode::dpmOutput
                                                           : TZOLBindingDiagramPinMode::dpmInput;
    return TZOLBindingDiagramCreateLinkDragObject::Create(FObject->Diagram(), FPin, Mode);
}

void TZOLBindingDiagramObjectPinViewInfo::Paint(TCanvas* ACanvas)
{
    TZOLBindingDiagramSubClass* D = FObject->Diagram();
    TZOLStyleBindingDiagram* Style = D->Style();
    const TRect& R = Bounds();
    if (!FLinks.empty()) {
        const Integer N = Integer(FLinks.size()), Strip = R.Width() / N;
        for (Integer I = 0; I < N; ++I) {
            // Same division and order as in HitTestAt, so the strip seen is the link hit. The last
            // strip takes the rest: 100 pixels and 3 links give 33, 33 and 34.
            const Integer Left = R.Left + I * Strip, Right = I == N - 1 ? R.Right : Left + Strip;
            const Byte Alpha = FLinks[size_t(I)]->IsHighlighted() ? StripHotAlpha : StripAlpha;
            zoFillRectAlpha(ACanvas, Rect(Left, R.Top, Right, R.Bottom),
                            zoColorToAlphaColor(FLinks[size_t(I)]->Color(), Alpha));
        }
    }
    SetCanvasFont(ACanvas, D->GetFont(), Style->ColorText()->GetAsColor(), false);
    TRect Text = R;
    // Keeps the caption clear of the anchors, which reach into both ends of the row. MeasureSize
    // reckons with this inset.
    Text.Inflate(-(D->ScaleValue(SideRoom) + D->ScaleValue(TextPadding)), 0);
    zoTextDraw(ACanvas, FPin->Caption(), Text, TAlignment::taLeftJustify,
               TVerticalAlignment::taVerticalCenter, false, false, false);
    const auto Anchor = [&](const TRect& A, TZOLBindingDiagramPinMode AMode) {
        if (A.IsEmpty()) return;
        const TAlphaColor Fill = DragHighlight.Contains(AMode) ? Style->ColorObjectDragHighlight()->GetValue()
                                                               : Style->ColorObjectContent()->GetValue();
        zoFillRectAlpha(ACanvas, A, Fill);
        zoDrawFrameAlpha(ACanvas, A, Style->ColorObjectBorder()->GetValue());
    };
    // The anchors are painted last, to lie over the link strips.
    Anchor(FInputAnchor, TZOLBindingDiagramPinMode::dpmInput);
    Anchor(FOutputAnchor, TZOLBindingDiagramPinMode::dpmOutput);
}

// ---- Object views ----

TZOLBindingDiagramObjectViewInfo::TZOLBindingDiagramObjectViewInfo(TZOLBindingDiagramSubClass* ASubClass,
                                                                   TZOLBindingDiagramObject* AObject)
    : TImplements(ASubClass), FObject(AObject)
{
    // One view for each pin, in the data's order, which is also the order of the rows. The object
    // view owns them and its destructor deletes them.
    for (Integer I = 0; I < AObject->PinCount(); ++I)
        FPins.push_back(TZOLBindingDiagramObjectPinViewInfo::Create(this, AObject->Pins(I)));
}

TZOLBindingDiagramObjectViewInfo::~TZOLBindingDiagramObjectViewInfo()
{
    for (TZOLBindingDiagramObjectPinViewInfo* Pin : FPins)
        delete Pin;
}

TZOLBindingDiagramSubClass* TZOLBindingDiagramObjectViewInfo::Diagram() const
{
    // The cast holds because the constructor accepts no other kind of engine.
    return static_cast<TZOLBindingDiagramSubClass*>(SubClass());
}

TZOLBindingDiagramObjectPinViewInfo*
TZOLBindingDiagramObjectViewInfo::FindPin(const TZOLBindingDiagramObjectPin* APin) const
{
    for (TZOLBindingDiagramObjectPinViewInfo* Pin : FPins)
        if (Pin->Pin() == APin) return Pin;
    return nullptr;
}

// The button sits in the caption, so it goes when captions are off. Measuring and placing both ask
// here, which keeps the room reserved and the button in step.
bool TZOLBindingDiagramObjectViewInfo::ShowsRemoveButton() const
{
    TZOLBindingDiagramSubClass* D = Diagram();
    return FObject->CanRemove() && D->OptionsBehavior()->AllowDeleteObjects &&
           D->OptionsView()->ShowCaption();
}

TSize TZOLBindingDiagramObjectViewInfo::CaptionSize()
{
    // A negative width marks a size not measured yet. The result is kept for the life of the view,
    // also the zero size of a hidden caption.
    if (FCaptionSize.cx >= 0) return FCaptionSize;
    TZOLBindingDiagramSubClass* D = Diagram();
    FCaptionSize = TSize();
    if (!D->OptionsView()->ShowCaption()) return FCaptionSize;
    const Integer Pad = 2 * D->ScaleValue(TextPadding);
    FCaptionSize = MeasureBold(D->GetFont(), FObject->Caption());
    FCaptionSize.cx += Pad;
    FCaptionSize.cy += Pad;
    if (ShowsRemoveButton()) {
        const Integer Row = D->View()->RowHeight();
        // Makes room for the button: one row height more in width, and a caption at least as high
        // as a row.
        FCaptionSize.cx += Row;
        FCaptionSize.cy = std::max(Integer(FCaptionSize.cy), Row);
    }
    return FCaptionSize;
}

TSize TZOLBindingDiagramObjectViewInfo::MeasureSize()
{
    TZOLBindingDiagramSubClass* D = Diagram();
    const TSize Caption = CaptionSize();
    Integer Width = Caption.cx;
    // The widest of the caption and the pin texts decides.
    for (TZOLBindingDiagramObjectPinViewInfo* Pin : FPins)
        Width = std::max(Width, Integer(zoMeasureText(D->GetFont(), Pin->Pin()->Caption()).cx) +
                                    2 * D->ScaleValue(TextPadding));
    // The extra width is what placing and painting take away again. At 96 DPI a pin text gets 4 +
    // 16 + 4 = 24 pixels: Place uses 2 * (4 + 2) = 12 and the pin's Paint another 12. In height, a
    // caption of 20 and 3 rows of 18 give 20 + 54 + 4 = 78, the 4 being Place's padding above and
    // below.
    return {Width + 4 * D->ScaleValue(SideRoom) + 4,
            Integer(Caption.cy) + PinCount() * D->View()->RowHeight() + 4};
}

// The visible frame: the bounds without the side bands. The bounds themselves are wider, so that
// they cover the anchors for visibility tests and the content size.
TRect TZOLBindingDiagramObjectViewInfo::Box() const
{
    TRect R = Bounds();
    const Integer Side = Diagram()->ScaleValue(SideRoom);
    R.Left += Side;
    R.Right -= Side;
    return R;
}

// Lays out the object from its stored position: bounds first, then the caption, then the rows
// below it. CalculateMetrics must have run, since the sizes depend on the row height. AMargin
// shifts the object right and down, which leaves space for links along the content's left and top
// edges.
void TZOLBindingDiagramObjectViewInfo::Place(Integer AMargin)
{
    TZOLBindingDiagramSubClass* D = Diagram();
    const TPoint P(SnapUp(FObject->Position().X), SnapUp(FObject->Position().Y));
    TSize Size = MeasureSize();
    // A set card width replaces the measured one, also when the texts need more.
    if (D->OptionsView()->CardWidth() > 0) Size.cx = D->ScaleValue(D->OptionsView()->CardWidth());
    const TRect R = ::Bounds(P.X + AMargin, P.Y + AMargin, Size.cx, Size.cy);
    Calculate(R, cccnLayout);
    TRect Content = R;
    Content.Inflate(-D->ScaleValue(SideRoom), 0);
    Content.Inflate(-D->ScaleValue(TextPadding), -D->ScaleValue(TextPadding));
    const TSize Caption = CaptionSize();
    // With captions off the height is 0, so the rectangle is empty: it is not painted, and the
    // rows start right at the top of the content.
    FCaptionRect = Rect(Content.Left, Content.Top, Content.Right, Content.Top + Caption.cy);
    FRemoveButtonRect = TRect();
    if (ShowsRemoveButton()) {
        const Integer Row = D->View()->RowHeight(), Side = Integer(Caption.cy);
        const Integer Top = FCaptionRect.Top + (Row - Side) / 2;
        FRemoveButtonRect = Rect(FCaptionRect.Right - Side, Top, FCaptionRect.Right, Top + Side);
        // The inset shrinks the button's square to the cross: a caption of 18 pixels loses 6 on
        // each side at 96 DPI and leaves 6 by 6.
        const Integer Inset = 3 * D->ScaleValue(TextPadding);
        FRemoveButtonRect.Inflate(-Inset, -Inset);
    }
    const Integer N = PinCount();
    // Without pins there are no rows to divide the height among, and N is the divisor below.
    if (N == 0) return;
    const Integer Top = FCaptionRect.Bottom, Strip = (Content.Bottom - Top) / N;
    for (Integer I = 0; I < N; ++I) {
        const Integer RowTop = Top + I * Strip;
        // The last row reaches down to the content's bottom and so takes up the rest of the
        // division: 56 pixels for 3 rows give 18, 18 and 20.
        FPins[size_t(I)]->Place(
            Rect(Content.Left, RowTop, Content.Right, I == N - 1 ? Content.Bottom : RowTop + Strip));
    }
}

bool TZOLBindingDiagramObjectViewInfo::HitTestAt(TZOLHitTestInfo* AHitTest, TPoint P)
{
    // Pins are asked first, because their anchors reach beyond the rows. A point that is neither
    // on a pin nor in the caption is no hit, and the root view goes on to what lies below.
    for (TZOLBindingDiagramObjectPinViewInfo* Pin : FPins)
        if (Pin->HitTestAt(AHitTest, P)) return true;
    if (!FCaptionRect.Contains(P)) return false;
    AHitTest->HitObject = this;
    AHitTest->HintData.Text = FObject->Hint.empty() ? FObject->Caption() : FObject->Hint;
    if (FRemoveButtonRect.Contains(P)) {
        AHitTest->Cursor = crHandPoint;
        // The part number travels in the pointer-sized data slot. ProcessMouseDown and
        // CreateDragObject compare it through GetSubPart.
        AHitTest->SetHitObjectData(SZOLHitDataSubPart, reinterpret_cast<void*>(RemoveButtonPart));
    }
    return true;
}

TZOLCompoundControlDragObject* TZOLBindingDiagramObjectViewInfo::CreateDragObject(TZOLHitTestInfo* HitTest)
{
    // A press on the remove button deletes the object, so it must not start a move as well.
    if (HitTest->GetSubPart() == RemoveButtonPart) return nullptr;
    return TZOLBindingDiagramObjectDragObject::Create(this);
}

void TZOLBindingDiagramObjectViewInfo::Paint(TCanvas* ACanvas)
{
    TZOLBindingDiagramSubClass* D = Diagram();
    TZOLStyleBindingDiagram* Style = D->Style();
    const TRect B = Box();
    zoFillRectAlpha(ACanvas, B, Style->ColorObjectContent()->GetValue());
    zoDrawFrameAlpha(ACanvas, B, Style->ColorObjectBorder()->GetValue());
    if (D->Selection() == FObject) {
        // The selection frame lies outside the box by its own width. At 96 DPI these 2 pixels fit
        // into the side band of 4.
        const Integer W = zoScaleByDpi(SelectionWidth, Style->TargetDPI());
        TRect S = B;
        S.Inflate(W, W);
        zoDrawFrameAlpha(ACanvas, S, Style->ColorObjectSelection()->GetValue(), W);
    }
    if (!FCaptionRect.IsEmpty()) {
        zoFillRectAlpha(ACanvas, FCaptionRect, Style->ColorObjectCaption()->GetValue());
        SetCanvasFont(ACanvas, D->GetFont(), Style->ColorObjectCaptionText()->GetAsColor(), true);
        TRect Text = FCaptionRect;
        // The text is centred in what the button leaves over, so the two do not overlap.
        if (!FRemoveButtonRect.IsEmpty()) Text.Right = FRemoveButtonRect.Left;
        Text.Inflate(-D->ScaleValue(TextPadding), -D->ScaleValue(TextPadding));
        zoTextDraw(ACanvas, FObject->Caption(), Text, TAlignment::taCenter,
                   TVerticalAlignment::taVerticalCenter, true, false, false);
    }
    if (!FRemoveButtonRect.IsEmpty()) {
        const TRect& R = FRemoveButtonRect;
        const TAlphaColor Color = Style->ColorObjectCaptionText()->GetValue();
        const float W = float(D->ScaleValue(2));
        TZOL2DRender* Render = Default2DRender();
        Render->BeginPaint(ACanvas);
        Render->DrawLine(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom), Color, W,
                         TZOL2DRenderStrokeStyle::ssSolid);
        Render->DrawLine(float(R.Right), float(R.Top), float(R.Left), float(R.Bottom), Color, W,
                         TZOL2DRenderStrokeStyle::ssSolid);
        Render->EndPaint();
    }
    for (TZOLBindingDiagramObjectPinViewInfo* Pin : FPins)
        Pin->Paint(ACanvas);
}

// ---- Link views ----

TZOLBindingDiagramLinkViewInfo::TZOLBindingDiagramLinkViewInfo(TZOLBindingDiagramSubClass* ASubClass,
                                                               TZOLBindingDiagramLink* ALink,
                                                               TZOLBindingDiagramObjectPinViewInfo* ASource,
                                                               TZOLBindingDiagramObjectPinViewInfo* ATarget,
                                                               TColor AColor)
    : TImplements(ASubClass), FLink(ALink), FSource(ASource), FTarget(ATarget), FColor(AColor)
{
    // Incoming links go to the front of the pin's list and outgoing ones to the back. On a pin
    // with both, the strips of the incoming links thus lie at the left, by the input anchor, and
    // those of the outgoing ones at the right. The lists do not own the link views.
    FTarget->Links().insert(FTarget->Links().begin(), this);
    FSource->Links().push_back(this);
}

TZOLBindingDiagramSubClass* TZOLBindingDiagramLinkViewInfo::Diagram() const
{
    return static_cast<TZOLBindingDiagramSubClass*>(SubClass());
}

bool TZOLBindingDiagramLinkViewInfo::IsHighlighted() const
{
    TZOLBindingDiagramSubClass* D = Diagram();
    // The selection holds the data link while the hit object is a view, hence the two different
    // comparisons. A link is also highlighted when the mouse is on its strip in a pin row, as
    // HitTestAt reports the link there.
    return D->Selection() == FLink || D->HitTest()->HitObject == this;
}

// Gets the path from the builder, shortens it where an arrow goes and computes the bounds. Both
// pins must have been placed before.
void TZOLBindingDiagramLinkViewInfo::Route(TZOLBindingDiagramLinkCustomPathBuilder* ABuilder)
{
    ABuilder->BuildPath(FPath, FSource, FTarget);
    const Integer A = Diagram()->ScaleValue(ArrowSize);
    // Finds the path's end by its coordinates, so it does not matter in which direction the
    // builder delivers. It gives null for an empty path or one that does not end at the point, and
    // the path then stays as it is.
    const auto EndAt = [&](TPoint P) -> TPoint* {
        if (!FPath.empty() && FPath.front() == P) return &FPath.front();
        if (!FPath.empty() && FPath.back() == P) return &FPath.back();
        return nullptr;
    };
    FHasTargetArrow = FLink->Arrows().Contains(TZOLBindingDiagramLinkArrow::dlaTarget);
    if (FHasTargetArrow) {
        const TPoint P = FTarget->InputPoint();
        // The tip is at the input point and the base A pixels to the left. With P = (100, 50) and
        // A = 3 the corners are (100, 50), (100, 49), (97, 52) and (97, 47), and the line is
        // pulled back to X = 97, so that a thick highlighted line does not cover the tip.
        FTargetArrow = {P, TPoint(P.X, P.Y - 1), TPoint(P.X - A, P.Y - 1 + A), TPoint(P.X - A, P.Y - A)};
        if (TPoint* End = EndAt(P)) End->X = P.X - A;
    }
    FHasSourceArrow = FLink->Arrows().Contains(TZOLBindingDiagramLinkArrow::dlaSource);
    if (FHasSourceArrow) {
        const TPoint P = FSource->OutputPoint();
        // The mirror image: the tip is at the output point and the base to the right, at X + A.
        FSourceArrow = {P, TPoint(P.X, P.Y - 1), TPoint(P.X + A, P.Y - 1 + A), TPoint(P.X + A, P.Y - A)};
        if (TPoint* End = EndAt(P)) End->X = P.X + A;
    }
    TRect R;
    for (const TPoint& P : FPath) {
        // Each point counts as one pixel, because a straight path has no height or no width and
        // its plain rectangle would be empty. From (10, 20) to (50, 20) the union is 10 to 51 by
        // 20 to 21, and with 6 pixels of hit distance 4 to 57 by 14 to 27.
        const TRect Dot = Rect(P.X, P.Y, P.X + 1, P.Y + 1);
        R = R.IsEmpty() ? Dot : TRect::Union(R, Dot);
    }
    const Integer Inflate = Diagram()->ScaleValue(LinkHitDistance);
    R.Inflate(Inflate, Inflate);
    Calculate(R, cccnLayout);
}

// The bounds sort out most points cheaply; then each segment is tested as a rectangle widened by
// the hit distance. That is exact enough because segments run along the axes: one from (30, 10) to
// (30, 40) catches X from 24 to 37 and Y from 4 to 47.
bool TZOLBindingDiagramLinkViewInfo::IsNear(TPoint P) const
{
    if (!Bounds().Contains(P)) return false;
    const Integer D = Diagram()->ScaleValue(LinkHitDistance);
    for (size_t I = 1; I < FPath.size(); ++I) {
        const TPoint A = FPath[I - 1], B = FPath[I];
        TRect S =
            Rect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X) + 1, std::max(A.Y, B.Y) + 1);
        S.Inflate(D, D);
        if (S.Contains(P)) return true;
    }
    return false;
}

TZOLCompoundControlDragObject* TZOLBindingDiagramLinkViewInfo::CreateDragObject(TZOLHitTestInfo* HitTest)
{
    // The nearer end moves: farther from the target's anchor than from the source's keeps the target.
    const TPoint P = HitTest->HitPoint - Diagram()->View()->Origin();
    const auto Distance = [&](const TRect& R) {
        return std::hypot(double(P.X - Middle(R).X), double(P.Y - Middle(R).Y));
    };
    // The drag object gets the pin that stays and its mode. At equal distances the source stays
    // and the target end moves.
    if (Distance(FTarget->InputAnchor()) > Distance(FSource->OutputAnchor()))
        return TZOLBindingDiagramEditLinkDragObject::Create(Diagram(), FLink, FTarget->Pin(),
                                                            TZOLBindingDiagramPinMode::dpmInput);
    return TZOLBindingDiagramEditLinkDragObject::Create(Diagram(), FLink, FSource->Pin(),
                                                        TZOLBindingDiagramPinMode::dpmOutput);
}

void TZOLBindingDiagramLinkViewInfo::Paint(TCanvas* ACanvas)
{
    if (Hidden || FPath.empty()) return;
    ACanvas->GetPen()->SetColor(FColor);
    ACanvas->GetPen()->SetWidth(IsHighlighted() ? 3 : 1);
    // Text drawing leaves the brush clear, and the arrow heads have to be filled.
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsSolid);
    ACanvas->GetBrush()->SetColor(FColor);
    // Segment by segment: a polyline is covered over the box of the whole path, a line over its own.
    ACanvas->MoveTo(FPath[0].X, FPath[0].Y);
    for (size_t I = 1; I < FPath.size(); ++I)
        ACanvas->LineTo(FPath[I].X, FPath[I].Y);
    // Back to one pixel, or the outline would swell the arrow heads of a highlighted link.
    ACanvas->GetPen()->SetWidth(1);
    if (FHasTargetArrow) ACanvas->Polygon(FTargetArrow);
    if (FHasSourceArrow) ACanvas->Polygon(FSourceArrow);
}

// ---- The root view ----

TZOLBindingDiagramSubClassViewInfo::TZOLBindingDiagramSubClassViewInfo(TZOLCompoundControlSubClass* ASubClass)
    : TImplements(ASubClass), FPalette(TZOLListOf<Integer>::Create())
{}

TZOLBindingDiagramSubClassViewInfo::~TZOLBindingDiagramSubClassViewInfo()
{
    FreeViews();
    delete FPalette;
}

TZOLBindingDiagramSubClass* TZOLBindingDiagramSubClassViewInfo::Diagram() const
{
    return static_cast<TZOLBindingDiagramSubClass*>(SubClass());
}

// The offset from content to client coordinates: add it to paint, subtract it from a mouse point.
// With the client area at (5, 5) and the viewport at (0, 120) it is (5, -115), so content point
// (20, 130) appears at (25, 15).
TPoint TZOLBindingDiagramSubClassViewInfo::Origin() const
{
    return ClientBounds().TopLeft() - GetViewport();
}

TZOLBindingDiagramObjectViewInfo*
TZOLBindingDiagramSubClassViewInfo::FindObject(const TZOLBindingDiagramObject* AObject) const
{
    for (TZOLBindingDiagramObjectViewInfo* View : FObjects)
        if (View->Object() == AObject) return View;
    return nullptr;
}

// Null is a normal answer: BuildViews makes no view for a link that lacks an end.
TZOLBindingDiagramLinkViewInfo*
TZOLBindingDiagramSubClassViewInfo::FindLink(const TZOLBindingDiagramLink* ALink) const
{
    for (TZOLBindingDiagramLinkViewInfo* View : FLinks)
        if (View->Link() == ALink) return View;
    return nullptr;
}

void TZOLBindingDiagramSubClassViewInfo::FreeViews()
{
    // The dragged object is one of the views about to be deleted. With the mark cleared, the
    // layout after a rebuild routes every link, as new link views have no path yet.
    DraggedObject = nullptr;
    // Links go before objects: they point to pin views, which the object views own.
    for (TZOLBindingDiagramLinkViewInfo* Link : FLinks)
        delete Link;
    FLinks.clear();
    for (TZOLBindingDiagramObjectViewInfo* Object : FObjects)
        delete Object;
    FObjects.clear();
}

void TZOLBindingDiagramSubClassViewInfo::CalculateMetrics()
{
    TZOLBindingDiagramSubClass* D = Diagram();
    FObjectMargin = D->ScaleValue(ObjectMarginSize);
    const Integer Row = D->OptionsView()->RowHeight();
    // A set row height is scaled like the other sizes; the font's height is used as it is and just
    // the padding is scaled.
    FRowHeight =
        Row >= 1 ? D->ScaleValue(Row) : zoFontTextHeight(D->GetFont()) + 2 * D->ScaleValue(TextPadding);
}

void TZOLBindingDiagramSubClassViewInfo::BuildViews()
{
    TZOLBindingDiagramSubClass* D = Diagram();
    TZOLBindingDiagramData* Data = D->Data();
    // The palette outlives a rebuild and is made only while the list is empty.
    if (FPalette->Count() == 0) zoMakeColorPalette(*FPalette, D->Style()->ColorLinkBaseColor()->GetAsColor());
    // Objects come first, because a link view needs the pin views of both its ends.
    for (Integer I = 0; I < Data->ObjectCount(); ++I)
        FObjects.push_back(TZOLBindingDiagramObjectViewInfo::Create(D, Data->Objects(I)));
    for (Integer I = 0; I < Data->LinkCount(); ++I) {
        TZOLBindingDiagramLink* Link = Data->Links(I);
        TZOLBindingDiagramObjectViewInfo* Source =
            Link->SourcePin() ? FindObject(Link->SourcePin()->Owner()) : nullptr;
        TZOLBindingDiagramObjectViewInfo* Target =
            Link->TargetPin() ? FindObject(Link->TargetPin()->Owner()) : nullptr;
        // A link without one of its pins, or with a pin whose object has no view, is not shown.
        if (!Source || !Target) continue;
        // The colour follows the link's index in the data, round the palette: with 5 colours link
        // 7 gets colour 2. Links that are skipped still use up their colour.
        const TColor Color = FPalette->Count() > 0 ? TColor(FPalette->Items(I % FPalette->Count())) : clNavy;
        FLinks.push_back(TZOLBindingDiagramLinkViewInfo::Create(D, Link, Source->FindPin(Link->SourcePin()),
                                                                Target->FindPin(Link->TargetPin()), Color));
    }
}

void TZOLBindingDiagramSubClassViewInfo::Calculate(const TRect& R, TZOLCompoundControlChanges Changes)
{
    // The views are replaced before the inherited call, so that it already works with the new set.
    if (Changes & cccnStruct) {
        FreeViews();
        CalculateMetrics();
        BuildViews();
    }
    inherited::Calculate(R, Changes);
}

void TZOLBindingDiagramSubClassViewInfo::CalculateContentLayout()
{
    for (TZOLBindingDiagramObjectViewInfo* Object : FObjects)
        Object->Place(FObjectMargin);
    // Routing reads the anchors and the object bounds, so it comes after the placing. During an
    // object drag it is limited to that object's links to keep the moves quick.
    RouteLinks(DraggedObject != nullptr);
    TRect All;
    const auto Add = [&](const TRect& B) { All = All.IsEmpty() ? B : TRect::Union(All, B); };
    for (TZOLBindingDiagramObjectViewInfo* Object : FObjects)
        Add(Object->Bounds());
    for (TZOLBindingDiagramLinkViewInfo* Link : FLinks)
        Add(Link->Bounds());
    // The right and bottom edges are enough, as the content begins at 0. Links count too, because
    // a route round a box can reach beyond the objects.
    SetContentWidth(All.IsEmpty() ? 0 : All.Right);
    SetContentHeight(All.IsEmpty() ? 0 : All.Bottom);
}

// Chooses the builder and routes the links in list order. The order matters: a later link avoids
// the cells that earlier ones took. The builder is made anew for each layout, so during a drag it
// knows nothing of the paths that are kept.
void TZOLBindingDiagramSubClassViewInfo::RouteLinks(bool ADraggedOnly)
{
    if (FLinks.empty()) return;
    std::unique_ptr<TZOLBindingDiagramLinkCustomPathBuilder> Builder;
    if (Integer(FLinks.size()) <= ComplexRoutingLinks) {
        auto Complex = std::make_unique<TZOLBindingDiagramComplexPathBuilder>();
        Complex->Prepare(this);
        // When the grid would be too large the Complex builder is dropped here, and the Simple one
        // below takes over for all links of this pass.
        if (!Complex->TooLarge()) Builder = std::move(Complex);
    }
    if (!Builder) {
        Builder = std::make_unique<TZOLBindingDiagramSimplePathBuilder>();
        Builder->Prepare(this);
    }
    for (TZOLBindingDiagramLinkViewInfo* Link : FLinks)
        if (!ADraggedOnly || Link->Source()->Object() == DraggedObject ||
            Link->Target()->Object() == DraggedObject)
            Link->Route(Builder.get());
}

void TZOLBindingDiagramSubClassViewInfo::ContentScrolled(Integer DeltaX, Integer DeltaY)
{
    // Content coordinates do not move: a repaint is enough.
    SubClass()->Changed(cccnContent);
    SubClass()->Update();
    (void)DeltaX, (void)DeltaY;
}

void TZOLBindingDiagramSubClassViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    inherited::DoCalculateHitTest(HitTest);
    // The inherited test has found the scroll bars by now, and they take precedence over content
    // beneath them. Points outside the client area hit no object or link.
    if (HitTest->GetHitObjectFlag(cchtScrollBar) || !ClientBounds().Contains(HitTest->HitPoint)) return;
    const TPoint P = HitTest->HitPoint - Origin();
    const auto ToClient = [&](const TRect& R) { return Translated(R, Origin()); };
    // The reverse of the painting order: objects before links and the last before the first, so
    // the hit is what the user sees on top.
    for (Integer I = ObjectCount() - 1; I >= 0; --I)
        if (FObjects[size_t(I)]->HitTestAt(HitTest, P)) {
            // The hint's rectangle is wanted in client coordinates, unlike the bounds.
            HitTest->HintData.Rect = ToClient(FObjects[size_t(I)]->Bounds());
            return;
        }
    for (Integer I = LinkCount() - 1; I >= 0; --I)
        if (!FLinks[size_t(I)]->Hidden && FLinks[size_t(I)]->IsNear(P)) {
            HitTest->HitObject = FLinks[size_t(I)];
            HitTest->HintData.Text = FLinks[size_t(I)]->Link()->Hint;
            HitTest->HintData.Rect = ToClient(FLinks[size_t(I)]->Bounds());
            return;
        }
}

void TZOLBindingDiagramSubClassViewInfo::DoDrawCells(TCanvas* Canvas)
{
    HRGN Clip;
    // With nothing to clip to, the content is left out but the inherited drawing still runs.
    if (zoBeginClippedDraw(Canvas, ClientBounds(), Clip)) {
        const HDC DC = Canvas->GetHandle();
        // Moves the device's origin, so that the views can paint in content coordinates. The
        // visibility tests below rely on this as well.
        const TPoint Previous = zoMoveWindowOrg(DC, Origin());
        try {
            // Links are painted first and so pass under the boxes.
            for (TZOLBindingDiagramLinkViewInfo* Link : FLinks)
                if (zoRectVisible(Canvas, Link->Bounds())) Link->Paint(Canvas);
            for (TZOLBindingDiagramObjectViewInfo* Object : FObjects)
                if (zoRectVisible(Canvas, Object->Bounds())) Object->Paint(Canvas);
        } catch (...) {
            // The canvas is used further after a failure, so the origin and the clipping are put
            // back in the reverse order before the exception goes on.
            zoRestoreWindowOrg(DC, Previous);
            zoEndClippedDraw(Canvas, Clip);
            throw;
        }
        zoRestoreWindowOrg(DC, Previous);
        zoEndClippedDraw(Canvas, Clip);
    }
    inherited::DoDrawCells(Canvas);
}

TZOLCompoundControlDragObject* TZOLBindingDiagramSubClassViewInfo::CreateDragObject(TZOLHitTestInfo*)
{
    // A drag that starts on no object, pin or link scrolls the content.
    return TZOLBindingDiagramScrollDragObject::Create(this);
}

// ---- The engine ----

TZOLBindingDiagramSubClass::TZOLBindingDiagramSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TZOLCompoundControlSubClass(AContainer),
      FStyle(TZOLStyleBindingDiagram::Create(static_cast<TPersistent*>(this))),
      FData(TZOLBindingDiagramData::Create()),
      FOptionsBehavior(TZOLBindingDiagramOptionsBehavior::Create(this)),
      FOptionsView(TZOLBindingDiagramOptionsView::Create(this))
{
    // From here on each change the data reports goes through DataChanged.
    FData->OnChanged = TZOLBindingDiagramChangedEvent(this, &TZOLBindingDiagramSubClass::DataChanged);
}

TZOLBindingDiagramSubClass::~TZOLBindingDiagramSubClass()
{
    // The views read the data: they go first.
    if (auto* View = dynamic_cast<TZOLBindingDiagramSubClassViewInfo*>(ViewInfo()))
        View->DraggedObject = nullptr;
    delete FData;
    delete FOptionsView;
    delete FOptionsBehavior;
    delete FStyle;
}

TZOLCompoundControlCustomViewInfo* TZOLBindingDiagramSubClass::CreateViewInfo()
{
    return TZOLBindingDiagramSubClassViewInfo::Create(static_cast<TZOLCompoundControlSubClass*>(this));
}

// Turns a size for 96 DPI into one for the current resolution: 4 becomes 6 at 144 DPI.
Integer TZOLBindingDiagramSubClass::ScaleValue(Integer AValue)
{
    return zoScaleByDpi(AValue, FDpi);
}

// The strongest change decides, as a structural one includes a new layout. The selection is
// dropped first, because the selected item may be among those removed.
void TZOLBindingDiagramSubClass::DataChanged(TObject*, TZOLBindingDiagramChanges Changes)
{
    if (Changes & dcStructure) {
        SetSelection(nullptr);
        Changed(cccnStruct | cccnLayout);
    } else if (Changes & dcLayout)
        Changed(cccnLayout);
    else if (Changes & dcContent)
        Changed(cccnContent);
}

// Value is a data object, a data link or null, and is not owned. The field is set before the
// event, so a handler already sees the new selection.
void TZOLBindingDiagramSubClass::SetSelection(TObject* Value)
{
    if (FSelection == Value) return;
    FSelection = Value;
    DoSelectionChanged();
    Invalidate();
}

// Asks the option, the object itself and then the handler, in that order. Once accepted, AObject
// is deleted and the caller must not touch it again.
void TZOLBindingDiagramSubClass::DeleteObject(TZOLBindingDiagramObject* AObject)
{
    if (!FOptionsBehavior->AllowDeleteObjects || !AObject->CanRemove()) return;
    bool Accept = true;
    if (OnObjectRemoving) OnObjectRemoving(Container()->GetControl(), AObject, Accept);
    if (Accept) delete AObject;
}

void TZOLBindingDiagramSubClass::DeleteLink(TZOLBindingDiagramLink* ALink)
{
    if (!FOptionsBehavior->AllowDeleteLinks) return;
    bool Accept = true;
    if (OnLinkRemoving) OnLinkRemoving(Container()->GetControl(), ALink, Accept);
    if (Accept) delete ALink;
}

bool TZOLBindingDiagramSubClass::DoLinkChanging(TZOLBindingDiagramLink* ALink,
                                                TZOLBindingDiagramObjectPin* ASourcePin,
                                                TZOLBindingDiagramObjectPin* ATargetPin)
{
    // Starts as true, so without a handler the change goes ahead.
    bool Accept = true;
    if (OnLinkChanging) OnLinkChanging(Container()->GetControl(), ALink, ASourcePin, ATargetPin, Accept);
    return Accept;
}

void TZOLBindingDiagramSubClass::DoLinkChanged(TZOLBindingDiagramLink* ALink)
{
    if (OnLinkChanged) OnLinkChanged(Container()->GetControl(), ALink);
}

bool TZOLBindingDiagramSubClass::DoLinkCreating(TZOLBindingDiagramObjectPin* ASourcePin,
                                                TZOLBindingDiagramObjectPin* ATargetPin)
{
    bool Accept = true;
    if (OnLinkCreating) OnLinkCreating(Container()->GetControl(), ASourcePin, ATargetPin, Accept);
    return Accept;
}

void TZOLBindingDiagramSubClass::DoLinkCreated(TZOLBindingDiagramLink* ALink)
{
    if (OnLinkCreated) OnLinkCreated(Container()->GetControl(), ALink);
}

void TZOLBindingDiagramSubClass::DoSelectionChanged()
{
    if (OnSelectionChanged) OnSelectionChanged(Container()->GetControl());
}

void TZOLBindingDiagramSubClass::SetTargetDPI(Integer Value)
{
    // Positions are kept in pixels of the current resolution and are rescaled by the ratio of new
    // to old: 144 to 96 takes 100 to 150. This needs the old FDpi, so it comes before the
    // assignment, and an unchanged value is skipped. ScaleValue uses the new one from then on.
    if (Value != FDpi && FDpi > 0) FData->Scale(Value, FDpi);
    FDpi = Value;
    FStyle->SetTargetDPI(Value);
    inherited::SetTargetDPI(Value);
    // The resolution can be set before there is a view; then there is nothing to refresh.
    if (ViewInfo()) FullRefresh();
}

void TZOLBindingDiagramSubClass::ResourceChanged()
{
    // BuildViews keeps a filled palette, so without this the links would go on using the colours
    // of the old base colour.
    View()->ForgetPalette();
    inherited::ResourceChanged();
}

void TZOLBindingDiagramSubClass::ProcessMouseDown(TMouseButton Button, TShiftState Shift)
{
    inherited::ProcessMouseDown(Button, Shift);
    TObject* Hit = HitTest()->HitObject;
    if (auto* Object = dynamic_cast<TZOLBindingDiagramObjectViewInfo*>(Hit)) {
        // Returns at once: deleting the object can rebuild the views, and the hit view would be
        // gone with them.
        if (HitTest()->GetSubPart() == RemoveButtonPart) return DeleteObject(Object->Object());
        return SetSelection(Object->Object());
    }
    if (auto* Link = dynamic_cast<TZOLBindingDiagramLinkViewInfo*>(Hit)) return SetSelection(Link->Link());
    // Reached for the empty background and also for a pin or its anchor, which are not selectable.
    SetSelection(nullptr);
}

void TZOLBindingDiagramSubClass::ProcessKeyDown(Word& Key, TShiftState)
{
    if (Key != VK_DELETE || !FSelection) return;
    // The selection can be either kind, and the cast finds out which. The delete methods apply the
    // options and events, so the key has no more rights than the mouse.
    if (auto* Object = dynamic_cast<TZOLBindingDiagramObject*>(FSelection))
        DeleteObject(Object);
    else if (auto* Link = dynamic_cast<TZOLBindingDiagramLink*>(FSelection))
        DeleteLink(Link);
}

// ---- The control ----

TZOLBindingDiagram::TZOLBindingDiagram(TComponent* AOwner) : TZOLCompoundControl(AOwner)
{
    SetDoubleBuffered(true);
}

TZOLCompoundControlSubClass* TZOLBindingDiagram::CreateSubClass()
{
    return TZOLBindingDiagramSubClass::Create(static_cast<IZOLCompoundControlSubClassContainer*>(this));
}

void TZOLBindingDiagram::SetBorders(TZOLBorders Value)
{
    if (FBorders == Value) return;
    FBorders = Value;
    FullRefresh();
}

void TZOLBindingDiagram::Paint()
{
    // Background and borders go first, as the inherited painting puts the content on top of them.
    Style()->Draw(Canvas(), ClientRect(), Transparent(), FBorders);
    inherited::Paint();
}
