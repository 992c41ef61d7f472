#pragma once

// The binding diagram: the objects of a TZOLBindingDiagramData as boxes with a caption and one row per
// pin, and its links as coloured orthogonal polylines from output pins to input pins, routed around the
// boxes (OVIXSE.Controls.BindingDiagram.Routing). Boxes can be moved, links drawn from pin to pin and
// re-attached by an end, the view panned; objects and links can be deleted. Each of these can be
// switched off by the options and vetoed by the events. The engine owns the data, the options and the
// style; its view infos are rebuilt on structure changes and recalculated on layout changes. GUI thread
// only.

#include "OVIXSE.Controls.BindingDiagram.Data.h"
#include "OVIXSE.Controls.BindingDiagram.Routing.h"

#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.CompoundControl.ScrollBars.h"
#include "ZOL.UI.CompoundControl.h"
#include "ZOL.UI.Controls.Base.h"

#include <array>
#include <vector>

class TZOLBindingDiagramLinkViewInfo;
class TZOLBindingDiagramObjectViewInfo;
class TZOLBindingDiagramSubClass;

// The program's link cursor.
inline constexpr TCursor crZOLDragLink = TCursor(-32);

// ---- Options and style ----

// What the options ask of the engine.
class TZOLBindingDiagramCustomOptions : public TPersistent
{
    RTL_CLASS(TZOLBindingDiagramCustomOptions, TPersistent)
public:
    explicit TZOLBindingDiagramCustomOptions(TZOLBindingDiagramSubClass* AOwner) : FOwner(AOwner) {}

protected:
    [[nodiscard]] TZOLBindingDiagramSubClass* Owner() const { return FOwner; }

private:
    TZOLBindingDiagramSubClass* FOwner;
};

class TZOLBindingDiagramOptionsBehavior : public TZOLBindingDiagramCustomOptions
{
    RTL_CLASS(TZOLBindingDiagramOptionsBehavior, TZOLBindingDiagramCustomOptions)
public:
    using TZOLBindingDiagramCustomOptions::TZOLBindingDiagramCustomOptions;
    void Assign(TPersistent* Source) override;

    bool AllowCreateLinks = true;
    bool AllowDeleteLinks = true;
    bool AllowDeleteObjects = true;
    bool AllowEditLinks = true;
    bool AllowMoveObjects = true;
};

// A differing CardWidth, RowHeight or ShowCaption recalculates and repaints; pixels at 96 DPI.
class TZOLBindingDiagramOptionsView : public TZOLBindingDiagramCustomOptions
{
    RTL_CLASS(TZOLBindingDiagramOptionsView, TZOLBindingDiagramCustomOptions)
public:
    using TZOLBindingDiagramCustomOptions::TZOLBindingDiagramCustomOptions;
    void Assign(TPersistent* Source) override;

    // 0: each box as wide as it needs.
    [[nodiscard]] Integer CardWidth() const { return FCardWidth; }
    void SetCardWidth(Integer Value) { Set(FCardWidth, std::max(Value, 0)); }
    // 0: from the font.
    [[nodiscard]] Integer RowHeight() const { return FRowHeight; }
    void SetRowHeight(Integer Value) { Set(FRowHeight, std::max(Value, 0)); }
    [[nodiscard]] bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value) { Set(FShowCaption, Value); }

private:
    template <class T> void Set(T& Field, T Value)
    {
        if (Field == Value) return;
        Field = Value;
        Changed();
    }
    void Changed();

    Integer FCardWidth = 0;
    Integer FRowHeight = 0;
    bool FShowCaption = true;
};

class TZOLStyleBindingDiagram : public TZOLStyleContent
{
    RTL_CLASS(TZOLStyleBindingDiagram, TZOLStyleContent)
public:
    explicit TZOLStyleBindingDiagram(TPersistent* AOwner) : TZOLStyleContent(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorObjectBorder() const { return GetColor(6); }
    [[nodiscard]] TZOLResourceColor* ColorObjectCaption() const { return GetColor(7); }
    [[nodiscard]] TZOLResourceColor* ColorObjectCaptionText() const { return GetColor(8); }
    [[nodiscard]] TZOLResourceColor* ColorObjectContent() const { return GetColor(9); }
    [[nodiscard]] TZOLResourceColor* ColorObjectDragHighlight() const { return GetColor(10); }
    [[nodiscard]] TZOLResourceColor* ColorObjectSelection() const { return GetColor(11); }
    [[nodiscard]] TZOLResourceColor* ColorLinkBaseColor() const { return GetColor(12); }

protected:
    void InitializeResources() override;
};

// ---- View infos ----

// The diagram's views are laid out in content coordinates (the scroll position is applied when painting
// and hit testing); the root view owns the object views, which own their pin views, and the link views.

class TZOLBindingDiagramObjectPinViewInfo final
    : public TImplements<TZOLCompoundControlCustomViewInfo, IZOLDraggableObject>
{
    RTL_CLASS(TZOLBindingDiagramObjectPinViewInfo, TZOLCompoundControlCustomViewInfo)
public:
    TZOLBindingDiagramObjectPinViewInfo(TZOLBindingDiagramObjectViewInfo* AObject,
                                        TZOLBindingDiagramObjectPin* APin);

    [[nodiscard]] TZOLBindingDiagramObjectPin* Pin() const { return FPin; }
    [[nodiscard]] TZOLBindingDiagramObjectViewInfo* Object() const { return FObject; }
    // The link views that touch the pin: target ends first, then source ends.
    [[nodiscard]] std::vector<TZOLBindingDiagramLinkViewInfo*>& Links() { return FLinks; }
    // Empty without the mode.
    [[nodiscard]] const TRect& InputAnchor() const { return FInputAnchor; }
    [[nodiscard]] const TRect& OutputAnchor() const { return FOutputAnchor; }
    // The left edge of the input anchor and the right edge of the output anchor, at their middle.
    [[nodiscard]] TPoint InputPoint() const;
    [[nodiscard]] TPoint OutputPoint() const;
    [[nodiscard]] TPoint AnchorPoint(TZOLBindingDiagramPinMode AMode) const;
    [[nodiscard]] bool Supports(TZOLBindingDiagramPinMode AMode) const
    {
        return FPin->Modes().Contains(AMode);
    }
    TZOLBindingDiagramPinModes DragHighlight;

    void Place(const TRect& ARow);
    // P in content coordinates; the pin, or a link of its strips, or false.
    bool HitTestAt(TZOLHitTestInfo* AHitTest, TPoint P);
    void Paint(TCanvas* ACanvas);
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

private:
    TZOLBindingDiagramObjectViewInfo* FObject;
    TZOLBindingDiagramObjectPin* FPin;
    std::vector<TZOLBindingDiagramLinkViewInfo*> FLinks;
    TRect FInputAnchor;
    TRect FOutputAnchor;
};

class TZOLBindingDiagramObjectViewInfo final
    : public TImplements<TZOLCompoundControlCustomViewInfo, IZOLDraggableObject>
{
    RTL_CLASS(TZOLBindingDiagramObjectViewInfo, TZOLCompoundControlCustomViewInfo)
public:
    TZOLBindingDiagramObjectViewInfo(TZOLBindingDiagramSubClass* ASubClass,
                                     TZOLBindingDiagramObject* AObject);
    ~TZOLBindingDiagramObjectViewInfo() override;

    [[nodiscard]] TZOLBindingDiagramObject* Object() const { return FObject; }
    [[nodiscard]] TZOLBindingDiagramSubClass* Diagram() const;
    [[nodiscard]] Integer PinCount() const { return Integer(FPins.size()); }
    [[nodiscard]] TZOLBindingDiagramObjectPinViewInfo* Pins(Integer AIndex) const
    {
        return FPins[size_t(AIndex)];
    }
    [[nodiscard]] TZOLBindingDiagramObjectPinViewInfo* FindPin(const TZOLBindingDiagramObjectPin* APin) const;
    [[nodiscard]] const TRect& CaptionRect() const { return FCaptionRect; }
    // Empty when the object shows none.
    [[nodiscard]] const TRect& RemoveButtonRect() const { return FRemoveButtonRect; }
    // The drawn box: the rectangle less the anchors' room at the sides.
    [[nodiscard]] TRect Box() const;
    [[nodiscard]] bool ShowsRemoveButton() const;
    void ForgetCaptionSize() { FCaptionSize = {-1, -1}; }

    // Snaps the position, sizes the box and places its parts, AMargin from the content's corner.
    void Place(Integer AMargin);
    bool HitTestAt(TZOLHitTestInfo* AHitTest, TPoint P);
    void Paint(TCanvas* ACanvas);
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

private:
    [[nodiscard]] TSize CaptionSize();
    [[nodiscard]] TSize MeasureSize();

    TZOLBindingDiagramObject* FObject;
    std::vector<TZOLBindingDiagramObjectPinViewInfo*> FPins;
    TSize FCaptionSize{-1, -1};
    TRect FCaptionRect;
    TRect FRemoveButtonRect;
};

class TZOLBindingDiagramLinkViewInfo final
    : public TImplements<TZOLCompoundControlCustomViewInfo, IZOLDraggableObject>
{
    RTL_CLASS(TZOLBindingDiagramLinkViewInfo, TZOLCompoundControlCustomViewInfo)
public:
    // Registers with both pin views: at the front of the target's list, at the end of the source's.
    TZOLBindingDiagramLinkViewInfo(TZOLBindingDiagramSubClass* ASubClass, TZOLBindingDiagramLink* ALink,
                                   TZOLBindingDiagramObjectPinViewInfo* ASource,
                                   TZOLBindingDiagramObjectPinViewInfo* ATarget, TColor AColor);

    [[nodiscard]] TZOLBindingDiagramLink* Link() const { return FLink; }
    [[nodiscard]] TColor Color() const { return FColor; }
    [[nodiscard]] TZOLBindingDiagramObjectPinViewInfo* Source() const { return FSource; }
    [[nodiscard]] TZOLBindingDiagramObjectPinViewInfo* Target() const { return FTarget; }
    [[nodiscard]] const std::vector<TPoint>& Path() const { return FPath; }
    [[nodiscard]] bool HasTargetArrow() const { return FHasTargetArrow; }
    [[nodiscard]] bool HasSourceArrow() const { return FHasSourceArrow; }
    [[nodiscard]] const std::array<TPoint, 4>& TargetArrow() const { return FTargetArrow; }
    [[nodiscard]] const std::array<TPoint, 4>& SourceArrow() const { return FSourceArrow; }
    // Set while the link is being re-attached.
    bool Hidden = false;

    // Routes the path, then the arrows and the bounds.
    void Route(TZOLBindingDiagramLinkCustomPathBuilder* ABuilder);
    // Inside the bounds and within 6 px of a segment.
    [[nodiscard]] bool IsNear(TPoint P) const;
    [[nodiscard]] bool IsHighlighted() const;
    void Paint(TCanvas* ACanvas);
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

private:
    [[nodiscard]] TZOLBindingDiagramSubClass* Diagram() const;

    TZOLBindingDiagramLink* FLink;
    TZOLBindingDiagramObjectPinViewInfo* FSource;
    TZOLBindingDiagramObjectPinViewInfo* FTarget;
    TColor FColor;
    std::vector<TPoint> FPath;
    std::array<TPoint, 4> FTargetArrow{};
    std::array<TPoint, 4> FSourceArrow{};
    bool FHasTargetArrow = false;
    bool FHasSourceArrow = false;
};

// The scroll container of the diagram: links under objects, panned by dragging empty space.
class TZOLBindingDiagramSubClassViewInfo final
    : public TImplements<TZOLCompoundControlScrollContainerViewInfo, IZOLDraggableObject>
{
    RTL_CLASS(TZOLBindingDiagramSubClassViewInfo, TZOLCompoundControlScrollContainerViewInfo)
public:
    explicit TZOLBindingDiagramSubClassViewInfo(TZOLCompoundControlSubClass* ASubClass);
    ~TZOLBindingDiagramSubClassViewInfo() override;

    [[nodiscard]] TZOLBindingDiagramSubClass* Diagram() const;
    // 13 px scaled.
    [[nodiscard]] Integer ObjectMargin() const { return FObjectMargin; }
    [[nodiscard]] Integer RowHeight() const { return FRowHeight; }
    [[nodiscard]] Integer ObjectCount() const { return Integer(FObjects.size()); }
    [[nodiscard]] TZOLBindingDiagramObjectViewInfo* Objects(Integer AIndex) const
    {
        return FObjects[size_t(AIndex)];
    }
    [[nodiscard]] Integer LinkCount() const { return Integer(FLinks.size()); }
    [[nodiscard]] TZOLBindingDiagramLinkViewInfo* Links(Integer AIndex) const
    {
        return FLinks[size_t(AIndex)];
    }
    [[nodiscard]] TZOLBindingDiagramObjectViewInfo* FindObject(const TZOLBindingDiagramObject* AObject) const;
    [[nodiscard]] TZOLBindingDiagramLinkViewInfo* FindLink(const TZOLBindingDiagramLink* ALink) const;
    // While set, a layout routes only the links that touch it.
    TZOLBindingDiagramObjectViewInfo* DraggedObject = nullptr;
    // Where content coordinate (0, 0) is on the client area.
    [[nodiscard]] TPoint Origin() const;
    void ForgetPalette() { FPalette->Clear(); }
    // Every link view again; with ADraggedOnly those of the dragged object.
    void RouteLinks(bool ADraggedOnly);

    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

protected:
    void Calculate(const TRect& R, TZOLCompoundControlChanges Changes) override;
    void CalculateContentLayout() override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDrawCells(TCanvas* Canvas) override;
    void ContentScrolled(Integer DeltaX, Integer DeltaY) override;

private:
    void FreeViews();
    void BuildViews();
    void CalculateMetrics();

    Integer FObjectMargin = 13;
    Integer FRowHeight = 0;
    std::vector<TZOLBindingDiagramObjectViewInfo*> FObjects;
    std::vector<TZOLBindingDiagramLinkViewInfo*> FLinks;
    TZOLListOf<Integer>* FPalette;
};

// ---- The engine and the control ----

using TZOLBindingDiagramLinkNotifyEvent = TDelegate<void(TObject* Sender, TZOLBindingDiagramLink* ALink)>;
using TZOLBindingDiagramLinkChangingEvent =
    TDelegate<void(TObject* Sender, TZOLBindingDiagramLink* ALink, TZOLBindingDiagramObjectPin* ASourcePin,
                   TZOLBindingDiagramObjectPin* ATargetPin, bool& AAccept)>;
using TZOLBindingDiagramLinkCreatingEvent =
    TDelegate<void(TObject* Sender, TZOLBindingDiagramObjectPin* ASourcePin,
                   TZOLBindingDiagramObjectPin* ATargetPin, bool& AAccept)>;
using TZOLBindingDiagramLinkAcceptEvent =
    TDelegate<void(TObject* Sender, TZOLBindingDiagramLink* ALink, bool& AAccept)>;
using TZOLBindingDiagramObjectAcceptEvent =
    TDelegate<void(TObject* Sender, TZOLBindingDiagramObject* AObject, bool& AAccept)>;

class TZOLBindingDiagramSubClass : public TZOLCompoundControlSubClass
{
    RTL_CLASS(TZOLBindingDiagramSubClass, TZOLCompoundControlSubClass)
public:
    explicit TZOLBindingDiagramSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    ~TZOLBindingDiagramSubClass() override;

    [[nodiscard]] TZOLBindingDiagramData* Data() const { return FData; }
    [[nodiscard]] TZOLBindingDiagramOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior; }
    [[nodiscard]] TZOLBindingDiagramOptionsView* OptionsView() const { return FOptionsView; }
    [[nodiscard]] TZOLStyleBindingDiagram* Style() const { return FStyle; }
    [[nodiscard]] TZOLBindingDiagramSubClassViewInfo* View() const
    {
        return static_cast<TZOLBindingDiagramSubClassViewInfo*>(ViewInfo());
    }
    [[nodiscard]] Integer ScaleValue(Integer AValue);

    // An object, a link or nil; a change fires DoSelectionChanged and repaints.
    [[nodiscard]] TObject* Selection() const { return FSelection; }
    void SetSelection(TObject* Value);
    // Vetoed by the options and the events.
    void DeleteObject(TZOLBindingDiagramObject* AObject);
    void DeleteLink(TZOLBindingDiagramLink* ALink);

    TZOLBindingDiagramLinkNotifyEvent OnLinkChanged;
    TZOLBindingDiagramLinkChangingEvent OnLinkChanging;
    TZOLBindingDiagramLinkNotifyEvent OnLinkCreated;
    TZOLBindingDiagramLinkCreatingEvent OnLinkCreating;
    TZOLBindingDiagramLinkAcceptEvent OnLinkRemoving;
    TZOLBindingDiagramObjectAcceptEvent OnObjectRemoving;
    TNotifyEvent OnSelectionChanged;

    [[nodiscard]] virtual bool DoLinkChanging(TZOLBindingDiagramLink* ALink,
                                              TZOLBindingDiagramObjectPin* ASourcePin,
                                              TZOLBindingDiagramObjectPin* ATargetPin);
    virtual void DoLinkChanged(TZOLBindingDiagramLink* ALink);
    [[nodiscard]] virtual bool DoLinkCreating(TZOLBindingDiagramObjectPin* ASourcePin,
                                              TZOLBindingDiagramObjectPin* ATargetPin);
    virtual void DoLinkCreated(TZOLBindingDiagramLink* ALink);
    virtual void DoSelectionChanged();

    void SetTargetDPI(Integer Value) override;
    void ResourceChanged() override;

protected:
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override;
    void ProcessMouseDown(TMouseButton Button, TShiftState Shift) override;
    void ProcessMouseLeave() override { SetSelection(nullptr); }
    void ProcessMouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift) override
    {
        View()->ScrollByMouseWheel(Direction, Shift);
    }
    void ProcessKeyDown(Word& Key, TShiftState Shift) override;

private:
    void DataChanged(TObject* Sender, TZOLBindingDiagramChanges Changes);

    TZOLStyleBindingDiagram* FStyle;
    TZOLBindingDiagramData* FData;
    TZOLBindingDiagramOptionsBehavior* FOptionsBehavior;
    TZOLBindingDiagramOptionsView* FOptionsView;
    TObject* FSelection = nullptr;
    Integer FDpi = 96;
};

class TZOLBindingDiagram : public TZOLCompoundControl
{
    RTL_CLASS(TZOLBindingDiagram, TZOLCompoundControl)
public:
    explicit TZOLBindingDiagram(TComponent* AOwner);

    [[nodiscard]] TZOLBindingDiagramSubClass* SubClass() const
    {
        return static_cast<TZOLBindingDiagramSubClass*>(TZOLCompoundControl::SubClass());
    }
    [[nodiscard]] TZOLBindingDiagramData* Data() const { return SubClass()->Data(); }

    // Published
    [[nodiscard]] TZOLBorders Borders() const { return FBorders; }
    void SetBorders(TZOLBorders Value);
    [[nodiscard]] TZOLBindingDiagramOptionsBehavior* OptionsBehavior() const
    {
        return SubClass()->OptionsBehavior();
    }
    void SetOptionsBehavior(TZOLBindingDiagramOptionsBehavior* Value) { OptionsBehavior()->Assign(Value); }
    [[nodiscard]] TZOLBindingDiagramOptionsView* OptionsView() const { return SubClass()->OptionsView(); }
    void SetOptionsView(TZOLBindingDiagramOptionsView* Value) { OptionsView()->Assign(Value); }
    [[nodiscard]] TZOLStyleBindingDiagram* Style() const { return SubClass()->Style(); }
    void SetStyle(TZOLStyleBindingDiagram* Value) { Style()->Assign(Value); }
    // The events, kept by the engine.
    template <auto AMember>
    using TEngineField = std::remove_cvref_t<decltype(std::declval<TZOLBindingDiagramSubClass&>().*AMember)>;
    template <auto AMember> [[nodiscard]] TEngineField<AMember> EngineEvent() const
    {
        return SubClass()->*AMember;
    }
    template <auto AMember> void SetEngineEvent(TEngineField<AMember> Value) { SubClass()->*AMember = Value; }

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
    void Paint() override;

private:
    TZOLBorders FBorders;
};
