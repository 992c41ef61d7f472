/*
 * Draws the frame and grips around the selected element and carries out mouse drags of controls
 * and guidelines. A press on a grip starts the drag helper, which applies the axis lock and passes
 * the total movement since the press to an adapter; the control adapter writes new place info, the
 * guideline adapter a new position. Each adapter keeps its starting state, so Escape can put it
 * back. UpdateSelection closes the circle by fitting the frame, the quick access toolbar, the
 * guidelines and the rulers to the element's current bounds.
 */
#include "OVIXSEDesignDesktop.h"

#include "OVIXSEDesignDesktop.QAT.h"

#include "VOZ.Controls.h"
#include "VOZ.Manager.h"

#include "ZOL.UI.HintWindow.h"
#include "ZOL.UI.ObjectInspector.h"

#include "Graphics.Regions.h"
#include "RTL.Math.h"
#include "UI.Input.h"
#include "UI.Painting.h"
#include "UI.Windows.h"

#include <algorithm>
#include <cstdlib>

RTL_DEFINE_CLASS(TOVIXSEDesignDesktopSelection);

namespace {

// True for the modes that move the left edge: 3 is left, 4 top left, 5 bottom left.
bool ChangesLeft(TOVIXSEDesignDesktopDragMode AMode)
{
    return AMode == 3 || AMode == 4 || AMode == 5;
}

// True for the modes that move the top edge: 1 is top, 4 top left, 7 top right.
bool ChangesTop(TOVIXSEDesignDesktopDragMode AMode)
{
    return AMode == 1 || AMode == 4 || AMode == 7;
}

// ADelta limited so that AStartSize - ADelta stays within the constraint; 0 is no limit.
Integer LimitEdge(Integer ADelta, Integer AStartSize, Integer AMin, Integer AMax)
{
    // Needed for left and top edges because position and size change together there; clamping the
    // size alone would push the opposite edge away. With a start size of 100, a minimum of 40 and
    // a delta of 80, the size stops at 40 and the result is 60.
    Integer Size = std::max(AStartSize - ADelta, std::max(AMin, 0));
    // If the maximum is below the minimum, the minimum wins.
    if (AMax > 0) Size = std::min(Size, std::max(AMax, std::max(AMin, 0)));
    return AStartSize - Size;
}

} // namespace

// ---- Adapters ----

bool TOVIXSEDesignDesktopDragHelper::TAdapter::GetCursor(TCursor&)
{
    // By default an adapter has no cursor of its own, and the caller's variable is left untouched.
    return false;
}

// Moves or resizes one control by rewriting its place info. Each step is computed from the bounds
// at the start of the drag, not from the previous step, so rounding and snapping do not add up.
// The copy in FPlaceInfo is what Cancel restores.
class TOVIXSEDesignDesktopDragHelper::TControlAdapter final : public TAdapter
{
public:
    TControlAdapter(TOVIXSEDesignDesktop* ADesktop, TVOZControl* AControl, TOVIXSEDesignDesktopDragMode AMode)
        : TAdapter(ADesktop), FControl(AControl), FMode(AMode), FStartBounds(AControl->GetBounds()),
          FPlaceInfo(TVOZPlaceInfo::Create())
    {
        const TRect Parent = ParentBounds();
        FStartInParent = FStartBounds;
        FStartInParent.Offset(-Parent.Left, -Parent.Top);
        FPlaceInfo->Assign(AControl->PlaceInfo());
    }

    void Drag(Integer ADX, Integer ADY) override
    {
        // Mouse pixels become 96-DPI units before anything is compared: 30 pixels at a TargetPPI
        // of 144 are 20 units.
        ADX = MulDiv(ADX, 96, FDesktop->TargetPPI());
        ADY = MulDiv(ADY, 96, FDesktop->TargetPPI());
        if (FDesktop->SnapElementsToGuidelines()) {
            Integer Snap = SnapAxis(FStartInParent.Left + ADX, ADX, true);
            // The right edge is tried only when the left gave no correction, so the two edges
            // cannot both add one. Top and bottom work the same way.
            if (Snap == 0) Snap = SnapAxis(FStartInParent.Right + ADX, ADX, true);
            ADX += Snap;
            Snap = SnapAxis(FStartInParent.Top + ADY, ADY, false);
            if (Snap == 0) Snap = SnapAxis(FStartInParent.Bottom + ADY, ADY, false);
            ADY += Snap;
        }
        if (ADX == 0 && ADY == 0) return;
        TVOZSizeConstraints Constraints;
        FControl->GetSizeConstraints(Constraints);
        // Limits come after snapping, so a guideline cannot pull the control past its size
        // constraints.
        if (ChangesLeft(FMode))
            ADX = LimitEdge(ADX, FStartBounds.Width(), Constraints.MinWidth, Constraints.MaxWidth);
        if (ChangesTop(FMode))
            ADY = LimitEdge(ADY, FStartBounds.Height(), Constraints.MinHeight, Constraints.MaxHeight);
        const TOVIXSEDesignDesktopDragChange Change = ChangeOf(FMode, ADX, ADY);
        // The constraints are passed on as well, since right and bottom edges were not limited
        // above.
        TVOZPlaceHelper::PlaceInfoFromBounds(
            FControl->PlaceInfo(), ParentBounds(), {FStartBounds.Left + Change.Left, FStartBounds.Top + Change.Top},
            {FStartBounds.Width() + Change.Width, FStartBounds.Height() + Change.Height}, Constraints,
            FControl->TargetDPI());
        FDesktop->Update();
    }

    void Cancel() override
    {
        FControl->PlaceInfo()->Assign(FPlaceInfo.get());
        FDesktop->Update();
    }

private:
    [[nodiscard]] TRect ParentBounds() const
    {
        TVOZCustomVisualItem* Parent = FControl->Parent();
        // A control without a parent is measured against its own start bounds, which puts its
        // relative position at 0, 0.
        return Parent ? Parent->GetBounds() : FStartBounds;
    }

    // What to add to a delta so that an edge at AValue lands on a guideline up to 9 pixels ahead.
    [[nodiscard]] Integer SnapAxis(Integer AValue, Integer ADelta, bool AVertical) const
    {
        TOVIXSEDesignDesktopFormGuidelines* List = FDesktop->Guidelines()->Active();
        // An axis the mouse has not moved along is not snapped, so a purely horizontal drag cannot
        // jump vertically.
        if (ADelta == 0 || !List || !List->IsActive()) return 0;
        const Integer Sign = ADelta > 0 ? 1 : -1;
        TOVIXSEDesignDesktopFormGuideline* Found = nullptr;
        // Searches only in the direction of movement, nearest position first. An edge at 95 moving
        // right towards a guideline at 100 gives 5; an edge at 104 moving left gives -4.
        for (Integer K = 0; K <= 9; ++K)
            if (List->Find(AValue + K * Sign, AVertical, Found)) return K * Sign;
        return 0;
    }

    TVOZControl* FControl;
    TOVIXSEDesignDesktopDragMode FMode;
    TRect FStartBounds;
    // Start bounds relative to the parent, the form in which edges are compared with guidelines.
    TRect FStartInParent;
    std::unique_ptr<TVOZPlaceInfo> FPlaceInfo;
};

// Moves one guideline and shows its position in a hint window. It owns the hint, and at the end of
// the drag it also decides whether the guideline survives.
class TOVIXSEDesignDesktopDragHelper::TGuidelineAdapter final : public TAdapter
{
public:
    TGuidelineAdapter(TOVIXSEDesignDesktop* ADesktop, TOVIXSEDesignDesktopFormGuideline* AGuideline)
        : TAdapter(ADesktop), FGuideline(AGuideline), FHint(TZOLHintWindow::Create(nullptr)),
          FStartPosition(AGuideline->Position())
    {
        // The press may have landed on a ruler, which is another window; capture brings the
        // following mouse messages to the desktop.
        if (FDesktop->HandleAllocated()) SetCapture(FDesktop->Handle());
    }
    ~TGuidelineAdapter() override
    {
        if (FDesktop->HandleAllocated() && GetCapture() == FDesktop->Handle()) ReleaseCapture();
        // Created without an owner, so it has to be deleted here.
        delete FHint;
        // A guideline dropped at a negative position is removed. This is how one is thrown away by
        // dragging it back over the ruler.
        if (FGuideline->Position() < 0) delete FGuideline;
    }

    bool GetCursor(TCursor& ACursor) override
    {
        ACursor = FGuideline->GetCursor();
        return true;
    }

    void Drag(Integer ADX, Integer ADY) override
    {
        // A vertical guideline follows only the horizontal movement, and a horizontal one only the
        // vertical.
        FGuideline->SetPosition(FStartPosition +
                                MulDiv(FGuideline->Vertical() ? ADX : ADY, 96, FDesktop->TargetPPI()));
        FHint->ShowHintNear(FGuideline->ToString(), FGuideline->GetScreenRect(), 0, 0, 0);
        FDesktop->Update();
    }

    void Cancel() override
    {
        // If the start position was negative, as for a guideline just pulled off a ruler, the
        // destructor then deletes the guideline.
        FGuideline->SetPosition(FStartPosition);
        FDesktop->Update();
    }

private:
    TOVIXSEDesignDesktopFormGuideline* FGuideline;
    TZOLHintWindow* FHint;
    Integer FStartPosition;
};

// ---- TOVIXSEDesignDesktopDragHelper ----

TOVIXSEDesignDesktopDragHelper::~TOVIXSEDesignDesktopDragHelper() = default;

// Turns a mouse delta into changes of position and size for a drag mode. Mode 0 moves without
// resizing. For mode 4 a delta of 10, 5 gives Left 10, Width -10, Top 5 and Height -5, so the
// bottom right corner stays where it was.
TOVIXSEDesignDesktopDragChange TOVIXSEDesignDesktopDragHelper::ChangeOf(TOVIXSEDesignDesktopDragMode AMode,
                                                                      Integer ADX, Integer ADY)
{
    TOVIXSEDesignDesktopDragChange C;
    if (AMode == 0) {
        C.Left = ADX;
        C.Top = ADY;
        return C;
    }
    if (ChangesLeft(AMode)) {
        C.Left = ADX;
        C.Width = -ADX;
    }
    if (ChangesTop(AMode)) {
        C.Top = ADY;
        C.Height = -ADY;
    }
    if (AMode == 6 || AMode == 7 || AMode == 8) C.Width = ADX;
    if (AMode == 2 || AMode == 5 || AMode == 8) C.Height = ADY;
    return C;
}

void TOVIXSEDesignDesktopDragHelper::BeginControlDrag(TPoint APoint, TOVIXSEDesignDesktopDragMode AMode,
                                                      TVOZControl* AControl, bool AStartNow)
{
    Begin(std::make_unique<TControlAdapter>(FDesktop, AControl, AMode), APoint, AStartNow);
}

void TOVIXSEDesignDesktopDragHelper::BeginGuidelineDrag(TPoint APoint, TOVIXSEDesignDesktopFormGuideline* AGuideline)
{
    // Not started at once: the mouse must first travel the system's drag distance, so a mere click
    // does not move the guideline.
    Begin(std::make_unique<TGuidelineAdapter>(FDesktop, AGuideline), APoint, false);
}

void TOVIXSEDesignDesktopDragHelper::Begin(std::unique_ptr<TAdapter> AAdapter, TPoint APoint, bool AStartNow)
{
    // Destroys an adapter left from an earlier drag, including whatever its destructor does.
    FAdapter = std::move(AAdapter);
    FLockedAxis = 0;
    FStartPoint = APoint;
    FState = StatePending;
    if (AStartNow) StartDragging();
    // Picks up a Shift key that was already down when the button was pressed.
    ReadAxisLock();
}

void TOVIXSEDesignDesktopDragHelper::StartDragging()
{
    FState = StateDragging;
    TControlState S = FDesktop->ControlState();
    // Without this flag the release of the button no longer counts as a click on the desktop.
    S.Exclude(TControlStateItem::csClicked);
    FDesktop->SetControlState(S);
}

void TOVIXSEDesignDesktopDragHelper::ReadAxisLock()
{
    // GetKeyState sets the high bit while a key is down, which makes the result negative.
    const bool Lock = GetKeyState(VK_SHIFT) < 0;
    // Pressing or releasing Shift forgets the chosen axis, so the next move chooses again.
    if (Lock != FAxisLock) FLockedAxis = 0;
    FAxisLock = Lock;
}

void TOVIXSEDesignDesktopDragHelper::DragMove(TPoint APoint)
{
    if (FState == StatePending && CheckStartDrag(FStartPoint, APoint, FDesktop->CurrentPPI())) StartDragging();
    if (FState != StateDragging) return;
    // The distance is always taken from the press, as the adapters expect.
    Integer DX = APoint.X - FStartPoint.X, DY = APoint.Y - FStartPoint.Y;
    if (FAxisLock) {
        // The longer distance decides, and a tie goes to vertical. A move of 12, -5 locks to
        // horizontal and DY becomes 0. The choice then holds until Shift changes, even if the
        // mouse later travels further the other way.
        if (FLockedAxis == 0 && (DX != 0 || DY != 0)) FLockedAxis = std::abs(DX) > std::abs(DY) ? 1 : 2;
        if (FLockedAxis == 1) DY = 0;
        if (FLockedAxis == 2) DX = 0;
    }
    FAdapter->Drag(DX, DY);
}

void TOVIXSEDesignDesktopDragHelper::DragKeyDown(Word AKey)
{
    if (!IsDragging()) return;
    if (AKey == VK_ESCAPE) {
        CancelDrag();
        return;
    }
    // Only the lock state changes here; the element itself follows at the next DragMove.
    ReadAxisLock();
}

void TOVIXSEDesignDesktopDragHelper::DragKeyUp()
{
    if (IsDragging()) ReadAxisLock();
}

void TOVIXSEDesignDesktopDragHelper::EndDrag()
{
    if (!IsDragging()) return;
    // Idle is set before the adapter goes, because its destructor may release the mouse capture
    // and Windows then sends WM_CAPTURECHANGED at once. The desktop is told last, when any
    // discarded guideline is already deleted.
    FState = StateIdle;
    FAdapter.reset();
    FDesktop->DragEnded();
}

void TOVIXSEDesignDesktopDragHelper::CancelDrag()
{
    if (!IsDragging()) return;
    // Must come before EndDrag, which destroys the adapter holding the starting state.
    FAdapter->Cancel();
    EndDrag();
}

bool TOVIXSEDesignDesktopDragHelper::GetCursor(TCursor& ACursor) const
{
    return FAdapter && FAdapter->GetCursor(ACursor);
}

// ---- TOVIXSEDesignDesktopSelection ----

TOVIXSEDesignDesktopSelection::TOVIXSEDesignDesktopSelection(TOVIXSEDesignDesktop* ADesktop)
    : TCustomControl(ADesktop), FDragHelper(std::make_unique<TOVIXSEDesignDesktopDragHelper>(ADesktop))
{
    SetAlign(TAlign::alCustom);
    // Stays hidden until SetTarget gives it a rectangle. The parent must be the desktop, since
    // SetTarget casts Parent() to it.
    SetVisible(false);
    SetParent(ADesktop);
}

TOVIXSEDesignDesktopSelection::~TOVIXSEDesignDesktopSelection() = default;

// The index runs clockwise from the left grip: left, top left, top, top right, right, bottom
// right, bottom left, bottom. GripCursor and the FGrips array use the same order, so a change in
// one must be made in all three.
TOVIXSEDesignDesktopDragMode TOVIXSEDesignDesktopSelection::GripMode(Integer AIndex)
{
    static constexpr TOVIXSEDesignDesktopDragMode Modes[8] = {3, 4, 1, 7, 6, 8, 5, 2};
    return Modes[AIndex];
}

TCursor TOVIXSEDesignDesktopSelection::GripCursor(Integer AIndex)
{
    static constexpr TCursor Cursors[8] = {crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW,
                                           crSizeWE, crSizeNWSE, crSizeNESW, crSizeNS};
    return Cursors[AIndex];
}

// Fits the frame around ARect, given in desktop coordinates. A null AControl still gets a frame,
// but no grips. Grips also need sizing points to be allowed, an unlocked position and constraints
// that leave the dimension changeable.
void TOVIXSEDesignDesktopSelection::SetTarget(const TRect& ARect, TVOZControl* AControl)
{
    auto* Desktop = static_cast<TOVIXSEDesignDesktop*>(Parent());
    FTarget = AControl;
    FGripSides = 0;
    if (FTarget && Desktop->AllowUseSizingPoints() &&
        TOVIXSEDesignDesktop::IsPositionUnlocked(Desktop->SelectedObject())) {
        TVOZSizeConstraints Constraints;
        FTarget->GetSizeConstraints(Constraints);
        if (Constraints.CanChangeWidth()) FGripSides |= gsHorizontal;
        if (Constraints.CanChangeHeight()) FGripSides |= gsVertical;
    }
    constexpr Integer Widen = (GripSize - 1) / 2;
    TRect R = ARect;
    // Widens the window so that the grips sit centred on the element's edge; a GripSize of 7 would
    // add 3 pixels on each side.
    R.Inflate(Widen, Widen);
    SetBoundsRect(R);
    // Called directly because the grip sides can change while the size stays the same.
    UpdateGrips();
    Show();
    BringToFront();
}

// AIndex is written only when a grip is hit.
bool TOVIXSEDesignDesktopSelection::GripAt(TPoint APoint, Integer& AIndex) const
{
    for (Integer I = 0; I < 8; ++I)
        if (FGrips[size_t(I)].Contains(APoint)) {
            AIndex = I;
            return true;
        }
    return false;
}

void TOVIXSEDesignDesktopSelection::UpdateGrips()
{
    const Integer W = ClientWidth(), H = ClientHeight();
    const Integer MidX = (W - GripSize) / 2, MidY = (H - GripSize) / 2, Far = W - GripSize, Low = H - GripSize;
    const bool Horz = FGripSides & gsHorizontal, Vert = FGripSides & gsVertical, Both = Horz && Vert;
    const auto Grip = [](bool AOn, Integer X, Integer Y) { return AOn ? Bounds(X, Y, GripSize, GripSize) : TRect(); };
    // Side grips need their own dimension to be changeable, corner grips both. A disabled grip
    // becomes an empty rectangle but keeps its slot, so the indexes stay valid.
    FGrips = {Grip(Horz, 0, MidY),   Grip(Both, 0, 0),     Grip(Vert, MidX, 0), Grip(Both, Far, 0),
              Grip(Horz, Far, MidY), Grip(Both, Far, Low), Grip(Both, 0, Low),  Grip(Vert, MidX, Low)};
    if (!HandleAllocated()) return;
    constexpr Integer Widen = (GripSize - 1) / 2;
    TRect Frame = ClientRect();
    Frame.Inflate(-Widen, -Widen);
    // The window is cut down to a one-pixel outline plus the grips, so the element inside the
    // frame remains visible.
    HRGN Region = CreateRectRgnIndirect(&Frame);
    HRGN Inner = CreateRectRgn(Frame.Left + 1, Frame.Top + 1, Frame.Right - 1, Frame.Bottom - 1);
    CombineRgn(Region, Region, Inner, RGN_DIFF);
    DeleteObject(Inner);
    for (const TRect& G : FGrips) {
        if (G.IsEmpty()) continue;
        HRGN Part = CreateRectRgnIndirect(&G);
        CombineRgn(Region, Region, Part, RGN_OR);
        DeleteObject(Part);
    }
    // Windows owns Region after this call, so unlike Inner and Part it must not be deleted here.
    SetWindowRgn(Handle(), Region, true);
}

void TOVIXSEDesignDesktopSelection::Resize()
{
    TCustomControl::Resize();
    UpdateGrips();
}

void TOVIXSEDesignDesktopSelection::Paint()
{
    TCanvas* C = Canvas();
    constexpr Integer Widen = (GripSize - 1) / 2;
    TRect Frame = ClientRect();
    Frame.Inflate(-Widen, -Widen);
    C->GetPen()->SetColor(clBlack);
    C->GetBrush()->SetColor(clWhite);
    C->GetPen()->SetStyle(TPenStyle::psDot);
    // The white fill would cover the element, but the window region leaves only the outline of it
    // showing.
    C->Rectangle(Frame);
    C->GetPen()->SetStyle(TPenStyle::psSolid);
    for (const TRect& G : FGrips)
        if (!G.IsEmpty()) C->Rectangle(G);
}

void TOVIXSEDesignDesktopSelection::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_NCHITTEST) {
        Integer Index = 0;
        const TPoint P = ScreenToClient(PointFromLParam(Message.LParam));
        // Outside the grips the mouse goes through to the window beneath. During a drag every
        // point counts as client area, because the pointer often leaves the grip.
        Message.Result = FDragHelper->IsDragging() || GripAt(P, Index) ? HTCLIENT : HTTRANSPARENT;
        return;
    }
    TCustomControl::WndProc(Message);
}

TPoint TOVIXSEDesignDesktopSelection::ToDesktop(Integer X, Integer Y) const
{
    // Drags are measured in desktop coordinates because this window moves and resizes while its
    // target does, which would shift its own client coordinates under a resting mouse.
    return {Left() + X, Top() + Y};
}

void TOVIXSEDesignDesktopSelection::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    Integer Index = 0;
    // Passing true starts the drag at once, with no minimum distance: pressing a grip already
    // shows the intent.
    if (Button == TMouseButton::mbLeft && FTarget && GripAt({X, Y}, Index))
        FDragHelper->BeginControlDrag(ToDesktop(X, Y), GripMode(Index), FTarget, true);
}

void TOVIXSEDesignDesktopSelection::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (FDragHelper->IsDragging()) {
        FDragHelper->DragMove(ToDesktop(X, Y));
        return;
    }
    Integer Index = 0;
    SetCursor(GripAt({X, Y}, Index) ? GripCursor(Index) : crDefault);
}

void TOVIXSEDesignDesktopSelection::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FDragHelper->EndDrag();
}

// ---- The desktop's selection ----

bool TOVIXSEDesignDesktop::IsPositionUnlocked(TObject* AObject)
{
    TInterfacePtr<IVOZAnnotations> Annotations;
    auto* Component = dynamic_cast<TComponent*>(AObject);
    // Only a non-empty PositionLocked annotation locks an object; null, non-components and objects
    // without annotations count as unlocked.
    return !Component || !Supports(Component, Annotations) || Annotations->GetValue(u"PositionLocked").empty();
}

// Fills ABounds in form coordinates, or returns false and leaves it untouched when the object has
// nothing to show.
bool TOVIXSEDesignDesktop::GetElementBounds(TObject* AObject, TOVIXSEDesignDesktopElementBounds& ABounds) const
{
    if (TVOZCustomVisualItem* Item = TVOZCustomVisualItem::AsVisualItem(AObject)) {
        // A hidden ancestor hides the element too, so the whole chain is checked.
        for (TVOZCustomVisualItem* I = Item; I; I = I->GetParent())
            if (!I->Visible()) return false;
        ABounds.Bounds = Item->GetBounds();
        TVOZCustomVisualItem* Parent = Item->GetParent();
        ABounds.ParentBounds = Parent ? Parent->GetBounds() : ABounds.Bounds;
        ABounds.BoundsInParent = ABounds.Bounds;
        // With Bounds.Left 130 and a parent at 100, BoundsInParent.Left is 30.
        ABounds.BoundsInParent.Offset(-ABounds.ParentBounds.Left, -ABounds.ParentBounds.Top);
        auto* Control = dynamic_cast<TVOZControl*>(Item);
        ABounds.ZOrder = Control ? Control->ZOrder() : 0;
        return true;
    }
    auto* Form = dynamic_cast<TVOZBaseForm*>(AObject);
    if (!Form || VOZManager()->OwnedScenes()->IndexOf(Form) >= 0) return false;
    // The client size is scaled from display to render DPI: 800 at a RenderDpi of 144 and a
    // DisplayDpi of 96 gives 1200.
    ABounds.Bounds = Rect(0, 0, MulDiv(Form->ClientWidth(), Form->RenderDpi(), Form->DisplayDpi()),
                          MulDiv(Form->ClientHeight(), Form->RenderDpi(), Form->DisplayDpi()));
    ABounds.ParentBounds = ABounds.Bounds;
    ABounds.BoundsInParent = ABounds.Bounds;
    ABounds.ZOrder = 0;
    return true;
}

TVOZBaseForm* TOVIXSEDesignDesktop::FormOf(TObject* AObject)
{
    if (auto* Form = dynamic_cast<TVOZBaseForm*>(AObject)) return Form;
    if (TVOZCustomVisualItem* Item = TVOZCustomVisualItem::AsVisualItem(AObject))
        return dynamic_cast<TVOZBaseForm*>(Item->GetForm());
    return nullptr;
}

TRect TOVIXSEDesignDesktop::FormToDesktop(TVOZBaseForm* AForm, const TRect& R)
{
    // Form and desktop are separate windows, so screen coordinates serve as the common ground.
    const TRect S = AForm->ClientToScreenRect(R);
    const TPoint TopLeft = ScreenToClient(S.TopLeft()), BottomRight = ScreenToClient(S.BottomRight());
    return Rect(TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y);
}

void TOVIXSEDesignDesktop::UpdateSelection()
{
    if (!FSelection) return;
    TOVIXSEDesignDesktopElementBounds B;
    TVOZBaseForm* Form = FormOf(FSelectedObject);
    // Layout items are framed as well, but the cast yields null for anything that is not a
    // control, so they get no grips.
    if (!FLiveMode && Form && GetElementBounds(FSelectedObject, B))
        FSelection->SetTarget(FormToDesktop(Form, B.Bounds), dynamic_cast<TVOZControl*>(FSelectedObject));
    else
        FSelection->Hide();
    if (FSelection->Visible() && FAllowUseShortcuts) {
        FQuickAccessToolbar->SetBounds(FSelection->BoundsRect().Right + 1, FSelection->Top(),
                                       FQuickAccessToolbar->Width(), FQuickAccessToolbar->Height());
        FQuickAccessToolbar->Show();
        FQuickAccessToolbar->BringToFront();
    } else {
        FQuickAccessToolbar->Hide();
    }
    // The inspector and the event handler are left alone while the desktop is being destroyed.
    if (!ComponentState().Contains(TComponentStateItem::csDestroying)) {
        if (TZOLObjectInspectorNode* Node =
                FObjectInspector ? FObjectInspector->SubClass()->FindNode(u"PlaceInfo") : nullptr;
            Node && Node->Expanded())
            FObjectInspector->Invalidate();
        if (OnUpdatePlaceInfo) OnUpdatePlaceInfo(this);
    }
    // Guidelines and rulers are refreshed even with nothing selected.
    if (TOVIXSEDesignDesktopFormGuidelines* List = FGuidelines->Active()) List->UpdateBounds();
    UpdateRulers();
}
