#pragma once

// The binding surface: the links of one object edited as cards and wires. One card, the target, stands
// at the top left; the source cards stand in one column at the right edge; each card lists named rows. A
// link joins a row of a source card to a row of the target card and is drawn as a wire routed through
// the area between the two columns (TZOLBindingSurfaceLayoutCalculator). Links are made by dragging from
// a row to a row and re-attached by dragging one of their ends; source cards are reordered by dragging
// their captions, removed by the cross in their caption or, selected, by the Delete key. Drags are the
// class library's drag of the control. The control knows nothing of what the rows stand for. GUI thread
// only.
//
// Ownership: the control owns its target card, the source items (each owning its card), the links and
// the options. A row frees the links that touch it; a source card frees the links that start at it.

#include "ZOL.UI.CompoundControl.ScrollBars.h"
#include "ZOL.UI.CompoundControl.h"
#include "ZOL.UI.Controls.Base.h"

#include "ZOL.Classes.h"
#include "ZOL.Generics.Collections.h"
#include "ZOL.Utils.Common.h"

#include <array>
#include <vector>

class TZOLBindingSurface;
class TZOLBindingSurfaceHitTest;
class TZOLBindingSurfaceLink;
class TZOLBindingSurfaceObject;
class TZOLBindingSurfaceSourceObject;
class TZOLStringList;
class TZOLTimer;

RTL_ENUM(TZOLBindingSurfaceLinkDirection, ldToSource, ldToTarget);
using TZOLBindingSurfaceLinkDirections = TSet<TZOLBindingSurfaceLinkDirection>;
RTL_ENUM(TZOLBindingSurfaceLinkMode, lmOneToMany, lmManyToMany, lmOneToOne);

// ---- Rows ----

class TZOLBindingSurfaceObjectProperty : public TZOLCollectionItem
{
    RTL_CLASS(TZOLBindingSurfaceObjectProperty, TZOLCollectionItem)
public:
    explicit TZOLBindingSurfaceObjectProperty(TCollection* ACollection) : TZOLCollectionItem(ACollection) {}
    // Frees every link that touches the row.
    ~TZOLBindingSurfaceObjectProperty() override;
    void Assign(TPersistent* Source) override;

    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    // The links that touch the row, in the order they were made.
    [[nodiscard]] const std::vector<TZOLBindingSurfaceLink*>& Links() const { return FLinks; }

private:
    friend class TZOLBindingSurfaceLink;

    UnicodeString FCaption;
    std::vector<TZOLBindingSurfaceLink*> FLinks;
};

// Any update recalculates the card and refreshes the control.
class TZOLBindingSurfaceObjectProperties : public TZOLCollection
{
    RTL_CLASS(TZOLBindingSurfaceObjectProperties, TZOLCollection)
public:
    explicit TZOLBindingSurfaceObjectProperties(TZOLBindingSurfaceObject* AObject);

    [[nodiscard]] TZOLBindingSurfaceObject* Object() const { return FObject; }
    [[nodiscard]] TPersistent* GetOwner() override;
    [[nodiscard]] TZOLBindingSurfaceObjectProperty* Items(Integer AIndex) const
    {
        return static_cast<TZOLBindingSurfaceObjectProperty*>(TCollection::Items(AIndex));
    }
    TZOLBindingSurfaceObjectProperty* Add(const UnicodeString& ACaption);
    // A TZOLStringList becomes one row per string, in one update; other sources as a collection.
    void Assign(TPersistent* Source) override;
    // The first row of exactly that caption, or nullptr.
    [[nodiscard]] TZOLBindingSurfaceObjectProperty* FindByCaption(UnicodeStringView ACaption) const;

protected:
    void UpdateCore(TCollectionItem* AItem) override;

private:
    TZOLBindingSurfaceObject* FObject;
};

// ---- Cards ----

// Coordinates are the control's client coordinates.
class TZOLBindingSurfaceObject : public TPersistent
{
    RTL_CLASS(TZOLBindingSurfaceObject, TPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLBindingSurface*>;
    explicit TZOLBindingSurfaceObject(TZOLBindingSurface* ASurface);
    // Frees the links that start at this card.
    ~TZOLBindingSurfaceObject() override;
    TZOLBindingSurfaceObject(const TZOLBindingSurfaceObject&) = delete;
    TZOLBindingSurfaceObject& operator=(const TZOLBindingSurfaceObject&) = delete;
    // Caption, Component and Properties.
    void Assign(TPersistent* Source) override;

    [[nodiscard]] TZOLBindingSurface* Surface() const { return FSurface; }
    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    // A weak reference: nullptr once the component is destroyed.
    [[nodiscard]] TComponent* Component() const { return FComponent; }
    void SetComponent(TComponent* Value);
    [[nodiscard]] TZOLBindingSurfaceObjectProperties* Properties() const { return FProperties; }
    void SetProperties(TZOLBindingSurfaceObjectProperties* Value) { FProperties->Assign(Value); }
    [[nodiscard]] Int64 Tag() const { return FTag; }
    void SetTag(Int64 Value) { FTag = Value; }

    // Geometry, set by the control's layout
    [[nodiscard]] const TRect& Bounds() const { return FBounds; }
    void SetBounds(const TRect& Value) { FBounds = Value; }
    [[nodiscard]] const TRect& CaptionRect() const { return FCaptionRect; }
    [[nodiscard]] const TRect& CaptionTextRect() const { return FCaptionTextRect; }
    // Empty when the card cannot be removed.
    [[nodiscard]] const TRect& RemoveButtonRect() const { return FRemoveButtonRect; }
    [[nodiscard]] Integer RowHeight() const { return FRowHeight; }
    [[nodiscard]] TRect PropertyRect(Integer AIndex) const;

    // The parts within Bounds.
    virtual void Calculate();
    // Writes the card and the part under the hit point into AHitTest when Bounds holds it.
    virtual void CalculateHitTest(TZOLBindingSurfaceHitTest* AHitTest);
    virtual void Draw(TCanvas* ACanvas);
    virtual void DrawRemoveButton(TCanvas* ACanvas);
    virtual void DrawProperty(TCanvas* ACanvas, Integer AIndex);
    // The index in the control's Sources; -1 for a card that is none.
    [[nodiscard]] virtual Integer GetIndex() const { return -1; }
    // Yes unless the card is the control's target.
    [[nodiscard]] virtual bool CanRemove() const;
    // Caches the row height; answers the card's height.
    virtual Integer CalculateHeight();
    virtual void Notification(TComponent* AComponent, TOperation AOperation);

    // Recalculates the card and refreshes the control.
    void Changed();

private:
    TZOLBindingSurface* FSurface;
    UnicodeString FCaption;
    TComponent* FComponent = nullptr;
    TZOLBindingSurfaceObjectProperties* FProperties;
    Int64 FTag = 0;
    TRect FBounds;
    TRect FCaptionRect;
    TRect FCaptionTextRect;
    TRect FRemoveButtonRect;
    Integer FRowHeight = 0;
};

class TZOLBindingSurfaceSourceObject : public TZOLBindingSurfaceObject
{
    RTL_CLASS(TZOLBindingSurfaceSourceObject, TZOLBindingSurfaceObject)
public:
    using TZOLBindingSurfaceObject::TZOLBindingSurfaceObject;
    // Also CanRemoveMode between source cards.
    void Assign(TPersistent* Source) override;

    // Published as "CanRemove": Default follows the control's AllowRemoveCards.
    [[nodiscard]] TZOLBoolean CanRemoveMode() const { return FCanRemove; }
    void SetCanRemoveMode(TZOLBoolean Value);

    [[nodiscard]] Integer GetIndex() const override;
    [[nodiscard]] bool CanRemove() const override;

private:
    TZOLBoolean FCanRemove = TZOLBoolean::Default;
};

// An item of Sources: owns one source card.
class TZOLBindingSurfaceObjectItem : public TCollectionItem
{
    RTL_CLASS(TZOLBindingSurfaceObjectItem, TCollectionItem)
public:
    explicit TZOLBindingSurfaceObjectItem(TCollection* ACollection);
    ~TZOLBindingSurfaceObjectItem() override;
    TZOLBindingSurfaceObjectItem(const TZOLBindingSurfaceObjectItem&) = delete;
    TZOLBindingSurfaceObjectItem& operator=(const TZOLBindingSurfaceObjectItem&) = delete;
    void Assign(TPersistent* Source) override;

    [[nodiscard]] TZOLBindingSurfaceSourceObject* Data() const { return FData; }
    void SetData(TZOLBindingSurfaceSourceObject* Value) { FData->Assign(Value); }

private:
    TZOLBindingSurfaceSourceObject* FData;
};

// The source cards in column order; any update refreshes the control.
class TZOLBindingSurfaceObjectItems : public TCollection
{
    RTL_CLASS(TZOLBindingSurfaceObjectItems, TCollection)
public:
    explicit TZOLBindingSurfaceObjectItems(TZOLBindingSurface* ASurface);

    [[nodiscard]] TZOLBindingSurface* Surface() const { return FSurface; }
    [[nodiscard]] TPersistent* GetOwner() override;
    [[nodiscard]] TZOLBindingSurfaceObjectItem* Items(Integer AIndex) const
    {
        return static_cast<TZOLBindingSurfaceObjectItem*>(TCollection::Items(AIndex));
    }
    TZOLBindingSurfaceObjectItem* Add(const UnicodeString& ACaption);
    [[nodiscard]] TZOLBindingSurfaceObjectItem* FindByComponent(TComponent* AComponent) const;
    // The index of the item owning the card; -1 when none does.
    [[nodiscard]] Integer IndexOfObject(const TZOLBindingSurfaceObject* AObject) const;

protected:
    void Update(TCollectionItem* AItem) override;

private:
    TZOLBindingSurface* FSurface;
};

// ---- Links ----

class TZOLBindingSurfaceLink : public TObject
{
    RTL_CLASS(TZOLBindingSurfaceLink, TObject)
public:
    // Joins the link lists of both rows.
    TZOLBindingSurfaceLink(TZOLBindingSurface* ASurface, TZOLBindingSurfaceObject* ASourceObject,
                           TZOLBindingSurfaceObject* ATargetObject,
                           TZOLBindingSurfaceObjectProperty* ASourceProperty,
                           TZOLBindingSurfaceObjectProperty* ATargetProperty);
    // Leaves both link lists.
    ~TZOLBindingSurfaceLink() override;
    TZOLBindingSurfaceLink(const TZOLBindingSurfaceLink&) = delete;
    TZOLBindingSurfaceLink& operator=(const TZOLBindingSurfaceLink&) = delete;

    [[nodiscard]] TZOLBindingSurface* Surface() const { return FSurface; }
    [[nodiscard]] TZOLBindingSurfaceObject* SourceObject() const { return FSourceObject; }
    [[nodiscard]] TZOLBindingSurfaceObjectProperty* SourceProperty() const { return FSourceProperty; }
    [[nodiscard]] TZOLBindingSurfaceObject* TargetObject() const { return FTargetObject; }
    [[nodiscard]] TZOLBindingSurfaceObjectProperty* TargetProperty() const { return FTargetProperty; }
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // Carried only, kept across a re-attachment.
    UnicodeString Expression;
    UnicodeString TextFormat;
    NativeInt Tag = 0;

    // Asked of the control once, then cached.
    [[nodiscard]] TZOLBindingSurfaceLinkDirections Directions();
    [[nodiscard]] bool IsHighlighted() const;

    // Routing: set by the layout calculator
    Integer TargetY = 0;
    Integer SourceY = 0;
    Integer ChannelX = 0;

    // Geometry from the three routing values
    void Calculate();
    [[nodiscard]] const std::vector<TRect>& Segments() const { return FSegments; }
    [[nodiscard]] bool HasTargetArrow() const { return FHasTargetArrow; }
    [[nodiscard]] bool HasSourceArrow() const { return FHasSourceArrow; }
    [[nodiscard]] const std::array<TPoint, 4>& TargetArrow() const { return FTargetArrow; }
    [[nodiscard]] const std::array<TPoint, 4>& SourceArrow() const { return FSourceArrow; }
    // The union of the segments; empty without any.
    [[nodiscard]] TRect BoundsRect() const;
    // The top-left of the first segment and the bottom-right of the last.
    [[nodiscard]] TPoint TargetEndPoint() const;
    [[nodiscard]] TPoint SourceEndPoint() const;
    // A segment inflated by 4 px holds P.
    [[nodiscard]] bool CalculateHitTest(TPoint P) const;
    void Draw(TCanvas* ACanvas) const;

private:
    TZOLBindingSurface* FSurface;
    TZOLBindingSurfaceObject* FSourceObject;
    TZOLBindingSurfaceObject* FTargetObject;
    TZOLBindingSurfaceObjectProperty* FSourceProperty;
    TZOLBindingSurfaceObjectProperty* FTargetProperty;
    TColor FColor = TColor(0x800000);
    TZOLBindingSurfaceLinkDirections FDirections;
    bool FDirectionsKnown = false;
    std::vector<TRect> FSegments;
    std::array<TPoint, 4> FTargetArrow{};
    std::array<TPoint, 4> FSourceArrow{};
    bool FHasTargetArrow = false;
    bool FHasSourceArrow = false;
};

// Owns the links; every addition and removal refreshes the control.
class TZOLBindingSurfaceLinks : public TZOLObjectListOf<TZOLBindingSurfaceLink>
{
    RTL_CLASS(TZOLBindingSurfaceLinks, TZOLObjectListOf<TZOLBindingSurfaceLink>)
public:
    explicit TZOLBindingSurfaceLinks(TZOLBindingSurface* ASurface);
    ~TZOLBindingSurfaceLinks() override;
    TZOLBindingSurfaceLinks(const TZOLBindingSurfaceLinks&) = delete;
    TZOLBindingSurfaceLinks& operator=(const TZOLBindingSurfaceLinks&) = delete;

    // With AColor clDefault the link takes GetNextColor.
    TZOLBindingSurfaceLink* Add(TZOLBindingSurfaceObject* ASourceObject,
                                TZOLBindingSurfaceObject* ATargetObject,
                                TZOLBindingSurfaceObjectProperty* ASourceProperty,
                                TZOLBindingSurfaceObjectProperty* ATargetProperty, TColor AColor,
                                const UnicodeString& AExpression, const UnicodeString& ATextFormat);
    // By source card index, source row index, target row index.
    void Sort();
    // A nil card matches any link on its side; else the link's card and row index both match.
    [[nodiscard]] bool FindLink(TZOLBindingSurfaceObject* ATargetObject,
                                TZOLBindingSurfaceObject* ASourceObject, Integer ATargetIndex,
                                Integer ASourceIndex) const;
    // Frees the link.
    void Remove(TZOLBindingSurfaceLink* ALink);
    // Frees every link whose source card is AObject.
    void RemoveLinksOf(TZOLBindingSurfaceObject* AObject);
    // The palette colour for the next link.
    [[nodiscard]] TColor GetNextColor() const;
    // The 21 colours around the base colour.
    void BuildPalette(TColor ABaseColor);

protected:
    void Notify(TZOLBindingSurfaceLink* const& Item, TCollectionNotification Action) override;

private:
    TZOLBindingSurface* FSurface;
    TZOLListOf<Integer>* FPalette;
};

// Assigns every link its two heights and its vertical channel in the routing rectangle R: link ends snap
// to a grid of AStep pixels, and each link takes the first channel, in a fixed breadth-first order, whose
// path crosses the fewest earlier links. The grid is sized once per run.
class TZOLBindingSurfaceLayoutCalculator
{
public:
    static void Execute(TZOLBindingSurfaceLinks* ALinks, const TRect& R, Integer AStep);
    // The channels in the order they are tried: N div 2 first, then the halves; unreached entries 0.
    static void CandidateOrder(Integer AChannels, std::vector<Integer>& AOrder);
};

// ---- Hit test ----

class TZOLBindingSurfaceHitTest : public TObject
{
    RTL_CLASS(TZOLBindingSurfaceHitTest, TObject)
public:
    // Hit indexes on a card beside its rows (0 and up).
    static constexpr Integer htBody = -1;
    static constexpr Integer htRemoveButton = -2;
    static constexpr Integer htCaption = -3;

    explicit TZOLBindingSurfaceHitTest(TZOLBindingSurface* ASurface) : FSurface(ASurface) {}

    void Clear();
    // The target card, the source cards, then the links: a later hit overwrites, so links win.
    void Calculate(TPoint P);
    [[nodiscard]] TZOLBindingSurface* Surface() const { return FSurface; }
    [[nodiscard]] TZOLBindingSurfaceObject* HitCard() const;
    [[nodiscard]] TZOLBindingSurfaceLink* HitLink() const;
    [[nodiscard]] bool IsRow() const { return HitCard() && HitIndex >= 0; }

    // A card, a link or nil.
    TObject* HitObject = nullptr;
    Integer HitIndex = 0;
    TPoint HitPoint;

private:
    TZOLBindingSurface* FSurface;
};

// ---- Options ----

// Any differing value recalculates and repaints the control; sizes are pixels at 96 DPI.
class TZOLBindingSurfaceCustomOptions : public TPersistent
{
    RTL_CLASS(TZOLBindingSurfaceCustomOptions, TPersistent)
public:
    explicit TZOLBindingSurfaceCustomOptions(TZOLBindingSurface* ASurface) : FSurface(ASurface) {}
    [[nodiscard]] TPersistent* GetOwner() override;

protected:
    template <class T> void SetReported(T& Field, T Value)
    {
        if (Field == Value) return;
        Field = Value;
        Changed();
    }
    virtual void Changed();
    [[nodiscard]] TZOLBindingSurface* Surface() const { return FSurface; }

private:
    TZOLBindingSurface* FSurface;
};

class TZOLBindingSurfaceOptionsBehavior : public TZOLBindingSurfaceCustomOptions
{
    RTL_CLASS(TZOLBindingSurfaceOptionsBehavior, TZOLBindingSurfaceCustomOptions)
public:
    using TZOLBindingSurfaceCustomOptions::TZOLBindingSurfaceCustomOptions;
    void Assign(TPersistent* Source) override;

    [[nodiscard]] bool AllowRemoveCards() const { return FAllowRemoveCards; }
    void SetAllowRemoveCards(bool Value) { SetReported(FAllowRemoveCards, Value); }
    [[nodiscard]] TZOLBindingSurfaceLinkMode LinkMode() const { return FLinkMode; }
    // A change clears every link.
    void SetLinkMode(TZOLBindingSurfaceLinkMode Value);

private:
    bool FAllowRemoveCards = false;
    TZOLBindingSurfaceLinkMode FLinkMode = TZOLBindingSurfaceLinkMode::lmOneToMany;
};

class TZOLBindingSurfaceOptionsView : public TZOLBindingSurfaceCustomOptions
{
    RTL_CLASS(TZOLBindingSurfaceOptionsView, TZOLBindingSurfaceCustomOptions)
public:
    using TZOLBindingSurfaceCustomOptions::TZOLBindingSurfaceCustomOptions;
    void Assign(TPersistent* Source) override;

    // Never below 10.
    [[nodiscard]] Integer CardWidth() const { return FCardWidth; }
    void SetCardWidth(Integer Value) { SetReported(FCardWidth, std::max(Value, 10)); }
    // Never below 1.
    [[nodiscard]] Integer DragDropIndicatorSize() const { return FDragDropIndicatorSize; }
    void SetDragDropIndicatorSize(Integer Value) { SetReported(FDragDropIndicatorSize, std::max(Value, 1)); }
    [[nodiscard]] Integer IndentBetweenCards() const { return FIndentBetweenCards; }
    void SetIndentBetweenCards(Integer Value) { SetReported(FIndentBetweenCards, std::max(Value, 0)); }
    // 0: from the font.
    [[nodiscard]] Integer RowHeight() const { return FRowHeight; }
    void SetRowHeight(Integer Value) { SetReported(FRowHeight, std::max(Value, 0)); }

private:
    Integer FCardWidth = 200;
    Integer FDragDropIndicatorSize = 8;
    Integer FIndentBetweenCards = 8;
    Integer FRowHeight = 0;
};

// ---- Style ----

class TZOLStyleBindingSurface : public TZOLStyleContent
{
    RTL_CLASS(TZOLStyleBindingSurface, TZOLStyleContent)
public:
    explicit TZOLStyleBindingSurface(TPersistent* AOwner) : TZOLStyleContent(AOwner) {}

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

// ---- The control ----

using TZOLBindingSurfaceLinkOperationConfirmationEvent =
    TDelegate<void(TObject* Sender, TZOLBindingSurfaceLink* ALink, bool& AAllow)>;
using TZOLBindingSurfaceObjectOperationConfirmationEvent =
    TDelegate<void(TObject* Sender, TZOLBindingSurfaceObject* AObject, bool& AAllow)>;
using TZOLBindingSurfaceLinkNotifyEvent = TDelegate<void(TObject* Sender, TZOLBindingSurfaceLink* ALink)>;
using TZOLBindingSurfaceGetHintEvent =
    TDelegate<void(TObject* Sender, TZOLBindingSurfaceHitTest* AHitTest, UnicodeString& AHint)>;
using TZOLBindingSurfaceGetLinkDirectionEvent = TDelegate<void(
    TObject* Sender, TZOLBindingSurfaceLink* ALink, TZOLBindingSurfaceLinkDirections& ADirections)>;

class TZOLBindingSurface : public TZOLCompoundControl
{
    RTL_CLASS(TZOLBindingSurface, TZOLCompoundControl)
public:
    explicit TZOLBindingSurface(TComponent* AOwner);
    ~TZOLBindingSurface() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Published
    [[nodiscard]] TZOLBorders Borders() const { return FBorders; }
    void SetBorders(TZOLBorders Value);
    [[nodiscard]] TZOLBindingSurfaceOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior; }
    void SetOptionsBehavior(TZOLBindingSurfaceOptionsBehavior* Value) { FOptionsBehavior->Assign(Value); }
    [[nodiscard]] TZOLBindingSurfaceOptionsView* OptionsView() const { return FOptionsView; }
    void SetOptionsView(TZOLBindingSurfaceOptionsView* Value) { FOptionsView->Assign(Value); }
    [[nodiscard]] TZOLBindingSurfaceObjectItems* Sources() const { return FSources; }
    void SetSources(TZOLBindingSurfaceObjectItems* Value) { FSources->Assign(Value); }
    [[nodiscard]] TZOLBindingSurfaceObject* Target() const { return FTarget; }
    void SetTarget(TZOLBindingSurfaceObject* Value) { FTarget->Assign(Value); }
    [[nodiscard]] TZOLStyleBindingSurface* Style() const { return FStyle; }
    void SetStyle(TZOLStyleBindingSurface* Value) { FStyle->Assign(Value); }

    TZOLBindingSurfaceLinkOperationConfirmationEvent OnCanRemoveLink;
    TZOLBindingSurfaceObjectOperationConfirmationEvent OnCanRemoveObject;
    TZOLBindingSurfaceLinkNotifyEvent OnCreateLink;
    TZOLBindingSurfaceGetHintEvent OnGetHint;
    TZOLBindingSurfaceGetLinkDirectionEvent OnGetLinkDirection;
    TZOLBindingSurfaceLinkNotifyEvent OnRemoveLink;
    TNotifyEvent OnSelectionChanged;
    TZOLBindingSurfaceLinkNotifyEvent OnUpdateLink;

    // State
    [[nodiscard]] TZOLBindingSurfaceLinks* Links() const { return FLinks; }
    [[nodiscard]] TZOLBindingSurfaceHitTest* HitTest() const { return FHitTest; }
    // Exists only while a drag runs.
    [[nodiscard]] TZOLBindingSurfaceHitTest* DragHitTest() const { return FDragHitTest; }
    // A source card, a link or nil.
    [[nodiscard]] TObject* Selection() const { return FSelection; }
    // Only a link of Links or a card of Sources; anything else selects nil.
    void SetSelection(TObject* Value);
    [[nodiscard]] const TRect& LinksArea() const { return FLinksArea; }
    [[nodiscard]] bool IsHot(const TZOLBindingSurfaceLink* ALink) const
    {
        return FHitTest->HitObject == ALink;
    }
    // A link drag runs and the row is its start row or the row under the pointer.
    [[nodiscard]] bool IsDragRow(const TZOLBindingSurfaceObject* AObject, Integer AIndex) const;
    // 4 px at the control's DPI.
    [[nodiscard]] Integer GridStep() const;
    [[nodiscard]] Integer ScaleValue(Integer AValue) const;

    // Deletes a link (after the confirmation, with OnRemoveLink) or a source card (after the
    // confirmation; its links go without OnRemoveLink); anything else is ignored.
    void Delete(TObject* AItem);
    void DeleteSelection() { Delete(FSelection); }

    // Layout: the cards, then the links (called by the view)
    void CalculateCards(const TRect& AContent, TPoint AViewport, bool AVScrollBar);
    void CalculateLinks();
    // Only the highlighting changed: the links' geometry again.
    void CalculateLinksGeometry();
    // The height the cards need below the content's top.
    [[nodiscard]] Integer CalculateContentHeight();
    // Relayout and repaint (gathered while the engine is inside an update), unless destroying.
    void LayoutChanged();
    // The links list changed; ARemoved: a link that is gone.
    void LinksChanged(TZOLBindingSurfaceLink* ARemoved);
    // A card or link is going: hit tests and the selection forget it.
    void ForgetObject(TObject* AObject);

    // Notifications, fired through these
    [[nodiscard]] virtual bool DoCanRemoveLink(TZOLBindingSurfaceLink* ALink);
    [[nodiscard]] virtual bool DoCanRemoveObject(TZOLBindingSurfaceObject* AObject);
    virtual void DoCreateLink(TZOLBindingSurfaceLink* ALink);
    [[nodiscard]] virtual TZOLBindingSurfaceLinkDirections DoGetLinkDirection(TZOLBindingSurfaceLink* ALink);
    virtual void DoRemoveLink(TZOLBindingSurfaceLink* ALink);
    virtual void DoSelectionChanged();
    virtual void DoUpdateLink(TZOLBindingSurfaceLink* ALink);

    // Whether dropping the drag's start hit on D would be taken.
    [[nodiscard]] bool CanLink(TZOLBindingSurfaceHitTest* S, TZOLBindingSurfaceHitTest* D) const;
    [[nodiscard]] bool CanMoveCard(TZOLBindingSurfaceHitTest* S, TZOLBindingSurfaceHitTest* D) const;

    // Input from the engine (client coordinates)
    void SurfaceMouseDown(TMouseButton Button, TShiftState Shift, TPoint P);
    void SurfaceMouseMove(TPoint P);
    void SurfaceMouseUp(TMouseButton Button, TPoint P);
    void SurfaceMouseLeave();
    void SurfaceKeyUp(Word Key);
    void SurfaceHint(TZOLHitTestInfo* AHitTest);
    // Cards, selection frame, links and the drag indicator, in that order.
    void DrawContent(TCanvas* ACanvas);

    void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
    void DragDrop(TObject* Source, Integer X, Integer Y) override;

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
    void DoStartDrag(TDragObject*& DragObject) override;
    void DoEndDrag(TObject* Target, Integer X, Integer Y) override;
    void DblClick() override;
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void ResourceChanged() override;

private:
    enum class TDragKind
    {
        None,
        Link,
        Card
    };

    [[nodiscard]] TZOLCompoundControlScrollContainerViewInfo* View() const;
    void UpdateHitTest(TPoint P);
    void ValidateSelection();
    void DropLink();
    void DropCard(TPoint P);
    void DrawDragIndicator(TCanvas* ACanvas);
    void AutoScrollTimer(TObject* Sender);
    void UpdateAutoScroll(TPoint P);

    TZOLBorders FBorders;
    TZOLBindingSurfaceOptionsBehavior* FOptionsBehavior;
    TZOLBindingSurfaceOptionsView* FOptionsView;
    TZOLBindingSurfaceObjectItems* FSources;
    TZOLBindingSurfaceObject* FTarget;
    // The engine's, from AfterConstruction on.
    TZOLStyleBindingSurface* FStyle = nullptr;
    TZOLBindingSurfaceLinks* FLinks;
    TZOLBindingSurfaceHitTest* FHitTest;
    // What the drag started on, kept while it runs.
    TZOLBindingSurfaceHitTest* FDragSource;
    TZOLBindingSurfaceHitTest* FDragHitTest = nullptr;
    TObject* FSelection = nullptr;
    TRect FLinksArea;
    TZOLTimer* FAutoScrollTimer;
    // The drag: what it started on, where, at which scroll position
    TDragKind FDragKind = TDragKind::None;
    TPoint FDragStartPoint;
    TPoint FDragScrollStart;
    TPoint FDragPoint;
    bool FDragAccepted = false;
    // A grabbed link: its target end (else its source end).
    bool FDragTargetEnd = false;
    TColor FDragColor = clDefault;
    bool FAutoScrollUp = false;
    bool FDestroying = false;
};
