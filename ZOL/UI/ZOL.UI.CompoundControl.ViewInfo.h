#pragma once

// View infos and the hit test of compound controls.
//
// A compound control lays out and paints its items through a tree of view infos: each knows its
// rectangle (the host's client coordinates), computes what lies inside it for a set of change flags,
// paints it and says what lies under a point. A hit test walks the tree from the root: every level that
// holds the point names itself the hit object and lets its children (the last first, since it paints on
// top) refine the answer, so the most deeply nested view info that claims the point writes last. Flags
// and named data accumulate along the way. GUI thread only.

#include "ZOL.UI.HintWindow.h"

#include "ZOL.Classes.h"
#include "ZOL.Generics.Collections.h"
#include "ZOL.Generics.Dictionary.h"

#include "UI.Controls.h"

#include <vector>

class TZOLCompoundControlDragObject;
class TZOLCompoundControlSubClass;
class TZOLHitTestInfo;

// Change flags: a 32-bit set of bits; descendants add their own from 16 upward.
using TZOLCompoundControlChanges = Cardinal;
// Content looks different, no geometry changed: repaint only.
inline constexpr TZOLCompoundControlChanges cccnContent = 1;
// The scroll position or per-item metrics changed: positions and scroll bars, not the content layout.
inline constexpr TZOLCompoundControlChanges cccnViewport = 2;
// Sizes or arrangement changed: the content layout is recalculated.
inline constexpr TZOLCompoundControlChanges cccnLayout = 4;
// Items were added, removed or regrouped: child lists are rebuilt, hot and pressed objects forgotten.
inline constexpr TZOLCompoundControlChanges cccnStruct = 8;

// Hit flags of the framework; descendants add their own.
inline constexpr Integer cchtCheckable = 1;
inline constexpr Integer cchtExpandable = 2;
inline constexpr Integer cchtScrollBar = 4;

// Names of the hit data in use.
inline constexpr const char16_t* SZOLHitDataSubPart = u"SubPart";
inline constexpr const char16_t* SZOLHitDataViewInfo = u"ViewInfo";

// ---- Interaction interfaces of items (view infos or data objects) ----

RTL_ENUM(TZOLHotTrackChange, htcEntered, htcLeft, htcSubPartChanged);

struct IZOLHotTrackObject : public IInterface
{
    RTL_INTERFACE(IZOLHotTrackObject, IInterface, "{8E3A5D2B-1C7F-4B49-9E0A-6F2D4C8B1A01}")
    virtual void HotTrackChanged(TZOLHotTrackChange AChange) = 0;
};

struct IZOLPressableObject : public IInterface
{
    RTL_INTERFACE(IZOLPressableObject, IInterface, "{8E3A5D2B-1C7F-4B49-9E0A-6F2D4C8B1A02}")
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, TZOLHitTestInfo* HitTest) = 0;
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, TZOLHitTestInfo* HitTest) = 0;
};

struct IZOLDraggableObject : public IInterface
{
    RTL_INTERFACE(IZOLDraggableObject, IInterface, "{8E3A5D2B-1C7F-4B49-9E0A-6F2D4C8B1A03}")
    // A new drag object for the hit, owned by the caller; nullptr refuses the drag.
    [[nodiscard]] virtual TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) = 0;
};

struct IZOLCheckableObject : public IInterface
{
    RTL_INTERFACE(IZOLCheckableObject, IInterface, "{8E3A5D2B-1C7F-4B49-9E0A-6F2D4C8B1A04}")
    [[nodiscard]] virtual bool CanCheck() = 0;
    [[nodiscard]] virtual bool GetChecked() = 0;
    virtual void SetChecked(bool Value) = 0;
};

struct IZOLExpandableObject : public IInterface
{
    RTL_INTERFACE(IZOLExpandableObject, IInterface, "{8E3A5D2B-1C7F-4B49-9E0A-6F2D4C8B1A05}")
    [[nodiscard]] virtual bool CanToggle() = 0;
    [[nodiscard]] virtual bool GetExpanded() = 0;
    virtual void SetExpanded(bool Value) = 0;
};

struct IZOLSelectableObject : public IInterface
{
    RTL_INTERFACE(IZOLSelectableObject, IInterface, "{8E3A5D2B-1C7F-4B49-9E0A-6F2D4C8B1A06}")
    [[nodiscard]] virtual bool GetSelected() = 0;
    virtual void SetSelected(bool Value) = 0;
};

// ---- The hit test ----

// What lies under a point: reset and filled for every mouse event, cursor query and hint request.
class TZOLHitTestInfo : public TObject
{
    RTL_CLASS(TZOLHitTestInfo, TObject)
public:
    TZOLHitTestInfo() = default;

    // A new drag object from the hit object's IZOLDraggableObject, else from the one stored under
    // "ViewInfo"; nullptr when neither drags.
    [[nodiscard]] virtual TZOLCompoundControlDragObject* CreateDragObject();
    // Everything but the hit point.
    virtual void Reset();

    [[nodiscard]] bool GetHitObjectFlag(Integer Flag) const;
    // A flag is listed once at most.
    void SetHitObjectFlag(Integer Flag, bool Value);
    // nullptr for a name never set.
    [[nodiscard]] void* GetHitObjectData(const UnicodeString& Name) const;
    void SetHitObjectData(const UnicodeString& Name, void* Value) { FData.AddOrSetValue(Name, Value); }
    // The "SubPart" entry as a number.
    [[nodiscard]] NativeInt GetSubPart() const { return NativeInt(GetHitObjectData(SZOLHitDataSubPart)); }

    // Set for a hint request: view infos fill HintData only then.
    bool CalcHint = false;
    TCursor Cursor = crDefault;
    // Not owned: a view info or a data object.
    TObject* HitObject = nullptr;
    // Client coordinates.
    TPoint HitPoint;
    TShiftState Shift;
    // The hint area (client coordinates), the text, and in TextRect where the text is to stand (its
    // top-left corner (0, 0): where the hint window places it).
    TZOLHintData HintData;

private:
    std::vector<Integer> FFlags;
    TZOLDictionary<UnicodeString, void*> FData;
};

// ---- View infos ----

// The base of view infos and of the drag-and-drop controller: the engine it belongs to.
class TZOLCompoundControlPersistent : public TZOLUnknownObject
{
    RTL_CLASS(TZOLCompoundControlPersistent, TZOLUnknownObject)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLCompoundControlSubClass*>;
    explicit TZOLCompoundControlPersistent(TZOLCompoundControlSubClass* ASubClass) : FSubClass(ASubClass) {}

    [[nodiscard]] TZOLCompoundControlSubClass* SubClass() const { return FSubClass; }

private:
    TZOLCompoundControlSubClass* FSubClass;
};

class TZOLCompoundControlCustomViewInfo : public TZOLCompoundControlPersistent
{
    RTL_CLASS(TZOLCompoundControlCustomViewInfo, TZOLCompoundControlPersistent)
public:
    explicit TZOLCompoundControlCustomViewInfo(TZOLCompoundControlSubClass* ASubClass)
        : TZOLCompoundControlPersistent(ASubClass)
    {}

    [[nodiscard]] const TRect& Bounds() const { return FBounds; }

    // Stores R, then DoCalculate.
    virtual void Calculate(const TRect& R, TZOLCompoundControlChanges Changes);
    // When Bounds holds the hit point (right and bottom edges outside): DoCalculateHitTest, true.
    virtual bool CalculateHitTest(TZOLHitTestInfo* HitTest);

    // Paints only when Bounds is visible in the canvas's clip area.
    void Draw(TCanvas* Canvas);
    // Draws with the top-left corner of Bounds at (X, Y).
    void DrawTo(TCanvas* Canvas, Integer X, Integer Y);
    void Invalidate();

protected:
    virtual void DoCalculate(TZOLCompoundControlChanges) {}
    // Makes this view info the hit object.
    virtual void DoCalculateHitTest(TZOLHitTestInfo* HitTest);
    virtual void DoDraw(TCanvas*) {}

    void SetBounds(const TRect& Value) { FBounds = Value; }

private:
    TRect FBounds;
};

// A view info with owned children, painted in list order and hit-tested from the last.
class TZOLCompoundControlContainerViewInfo : public TZOLCompoundControlCustomViewInfo
{
    RTL_CLASS(TZOLCompoundControlContainerViewInfo, TZOLCompoundControlCustomViewInfo)
public:
    explicit TZOLCompoundControlContainerViewInfo(TZOLCompoundControlSubClass* ASubClass);
    ~TZOLCompoundControlContainerViewInfo() override;
    TZOLCompoundControlContainerViewInfo(const TZOLCompoundControlContainerViewInfo&) = delete;
    TZOLCompoundControlContainerViewInfo& operator=(const TZOLCompoundControlContainerViewInfo&) = delete;

    [[nodiscard]] Integer CellCount() const { return FCells->Count(); }
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* Cells(Integer Index) const
    {
        return FCells->Items(Index);
    }

protected:
    // Appends an owned child and keeps it in the descendant's Variable.
    template <class T> T* AddCell(T* ViewInfo, T*& Variable)
    {
        Variable = ViewInfo;
        FCells->Add(ViewInfo);
        return ViewInfo;
    }

    // Descendants lay their children out here.
    virtual void CalculateSubCells(TZOLCompoundControlChanges) {}
    virtual void DoDrawCells(TCanvas* Canvas);
    // Frees the children; descendants create them again.
    virtual void RecreateSubCells() { FCells->Clear(); }

    // RecreateSubCells with cccnStruct, then CalculateSubCells.
    void DoCalculate(TZOLCompoundControlChanges Changes) override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    // Clipped to Bounds.
    void DoDraw(TCanvas* Canvas) override;

private:
    TZOLObjectListOf<TZOLCompoundControlCustomViewInfo>* FCells;
};
