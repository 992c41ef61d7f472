/*
 * Simulates mouse and key input through the Null backend and checks the resulting drag and dock
 * behaviour of real controls. The fixture wires control events to one TDragEvents recorder, which
 * turns each call it logs into a text line, so a test compares the whole sequence of callbacks
 * with a list. Two recorder flags let a test refuse a drop or an undocking. Input is followed by
 * PumpMessages before its effects are checked. The tests cover plain drags first, then docking and
 * floating, then the frame shown during a dock drag.
 */
#include "TestControls.h"

#include "UI.Cursors.h"
#include "UI.Screen.h"

#include "RTL.Strings.h"

namespace {

// The drag and dock events, as "Name:Event" lines.
struct TDragEvents
{
    std::vector<std::string> Lines;
    // The answer DragOver gives whatever the state, so clearing it makes Target refuse for the
    // whole drag.
    bool Accept = true;

    static std::string At(Integer X, Integer Y)
    {
        return "(" + std::to_string(X) + "," + std::to_string(Y) + ")";
    }
    // The cast is unchecked, so Object must be null or a TComponent. Null gives "nil", which is
    // how an end without a target reads in the log.
    static std::string Named(TObject* Object)
    {
        return Object ? UTF8Encode(static_cast<TComponent*>(Object)->Name()) : "nil";
    }

    void StartDrag(TObject* S, TDragObject*&) { Lines.push_back(Named(S) + ":StartDrag"); }
    void EndDrag(TObject* S, TObject* Target, Integer X, Integer Y)
    {
        Lines.push_back(Named(S) + ":EndDrag(" + Named(Target) + ")" + At(X, Y));
    }
    void DragOver(TObject* S, TObject* Source, Integer X, Integer Y, TDragState State, bool& A)
    {
        // Indexed by the ordinal of TDragState, so the order Enter, Leave, Move must match the
        // enum.
        static const char* const States[] = {"Enter", "Leave", "Move"};
        Lines.push_back(Named(S) + ":Over" + States[Integer(State)] + "(" + Named(Source) + ")" + At(X, Y));
        A = Accept;
    }
    void DragDrop(TObject* S, TObject* Source, Integer X, Integer Y)
    {
        Lines.push_back(Named(S) + ":Drop(" + Named(Source) + ")" + At(X, Y));
    }
    void StartDock(TObject* S, TDragDockObject*&) { Lines.push_back(Named(S) + ":StartDock"); }
    void EndDock(TObject* S, TObject* Target, Integer, Integer)
    {
        Lines.push_back(Named(S) + ":EndDock(" + Named(Target) + ")");
    }
    // Moves are left out, so the expected lists don't depend on how many arrive over a site. The
    // last parameter is not written, which leaves the caller's answer standing.
    void DockOver(TObject* S, TDragDockObject*, Integer, Integer, TDragState State, bool&)
    {
        if (State != TDragState::dsDragMove)
            Lines.push_back(Named(S) + (State == TDragState::dsDragEnter ? ":DockEnter" : ":DockLeave"));
    }
    void DockDrop(TObject* S, TDragDockObject* Source, Integer, Integer)
    {
        Lines.push_back(Named(S) + ":DockDrop(" + Named(Source->Control) + ")");
    }
    // Logs before answering, so a refused undocking leaves a line as well.
    void UnDock(TObject* S, TControl* Client, TWinControl* NewTarget, bool& Allow)
    {
        Lines.push_back(Named(S) + ":UnDock(" + Named(Client) + "," + Named(NewTarget) + ")");
        Allow = AllowUnDock;
    }
    bool AllowUnDock = true;
};

using Lines = std::vector<std::string>;

// A shown form at (100, 100), 400 x 300: Source (graphic) at (10, 10, 60 x 40), Target (windowed) at
// (200, 10, 150 x 100) and Site (windowed, a dock site) at (10, 150, 300 x 120).
class DragDock : public TControlTest
{
protected:
    void SetUp() override
    {
        TControlTest::SetUp();
        Form = NewForm(Bounds(100, 100, 400, 300));
        Source = New<TTestShape>(Form, u"Source", Bounds(10, 10, 60, 40));
        Target = New<TTestPanel>(Form, u"Target", Bounds(200, 10, 150, 100));
        Site = New<TTestPanel>(Form, u"Site", Bounds(10, 150, 300, 120));
        Site->SetDockSite(true);
        Source->OnStartDrag = TStartDragEvent(&Events, &TDragEvents::StartDrag);
        Source->OnEndDrag = TEndDragEvent(&Events, &TDragEvents::EndDrag);
        Target->OnDragOver = TDragOverEvent(&Events, &TDragEvents::DragOver);
        Target->OnDragDrop = TDragDropEvent(&Events, &TDragEvents::DragDrop);
        ShowAndPaint(Form);
    }

    // Screen points over each control.
    static constexpr TPoint OverSource = {120, 120};
    // Less the form's origin (100, 100) and Target's (200, 10), this is (20, 30) inside Target,
    // the position that the drag events report.
    static constexpr TPoint OverTarget = {320, 140};
    static constexpr TPoint OverSite = {200, 300};

    // Presses at the first point, moves through the path and releases at the last. APath must not
    // be empty, since front() and back() are read unconditionally. The loop starts with the first
    // point again, so the first move after the press covers no distance.
    void Drag(const std::vector<TPoint>& APath, bool ARelease = true)
    {
        Null->MouseMove(APath.front());
        Null->MouseDown(TMouseButton::mbLeft, APath.front());
        for (const TPoint& P : APath)
            Null->MouseMove(P);
        if (ARelease) Null->MouseUp(TMouseButton::mbLeft, APath.back());
        PumpMessages();
    }

    TDragEvents Events;
    TTestForm* Form = nullptr;
    TTestShape* Source = nullptr;
    TTestPanel* Target = nullptr;
    TTestPanel* Site = nullptr;
};

TEST_F(DragDock, AnAutomaticDragDropsOntoTheControlThatAcceptsIt)
{
    Source->SetDragMode(TDragMode::dmAutomatic);
    Mouse()->SetDragImmediate(false);
    Drag({OverSource, {122, 121}, {200, 130}, OverTarget, {321, 141}});
    // The points (122, 121) and (200, 130) lie outside Target and log nothing. Reaching OverTarget
    // gives both an enter and a move at the same place. After a drop, EndDrag carries the target's
    // coordinates, here (21, 31).
    EXPECT_EQ(Events.Lines, (Lines{"Source:StartDrag", "Target:OverEnter(Source)(20,30)",
                                   "Target:OverMove(Source)(20,30)", "Target:OverMove(Source)(21,31)",
                                   "Target:Drop(Source)(21,31)", "Source:EndDrag(Target)(21,31)"}));
    EXPECT_FALSE(Source->Dragging());
    EXPECT_FALSE(IsDragging());

    // Refused: the target hears the drag leave, the source that it ended nowhere.
    Events.Lines.clear();
    Events.Accept = false;
    Drag({OverSource, OverTarget});
    // With no target, EndDrag reports the screen point (320, 140), while the leave is still in
    // Target's coordinates.
    EXPECT_EQ(Events.Lines,
              (Lines{"Source:StartDrag", "Target:OverEnter(Source)(20,30)", "Target:OverMove(Source)(20,30)",
                     "Target:OverLeave(Source)(20,30)", "Source:EndDrag(nil)(320,140)"}));
    // The setting belongs to the object behind Mouse(), not to the fixture. The checks above are
    // EXPECTs, which don't return on failure, so this line is still reached.
    Mouse()->SetDragImmediate(true);
}

TEST_F(DragDock, TheThresholdEscapeAndTheCursors)
{
    // Released within the threshold: nothing was dragged.
    Null->MouseMove(OverSource);
    PumpMessages();
    // The second argument is the threshold: the move to (125, 125) is 5 pixels each way, below 10.
    // StartDrag and EndDrag are logged even so, but Target hears nothing.
    Source->BeginDrag(false, 10);
    EXPECT_TRUE(Source->Dragging());
    Null->MouseMove({125, 125});
    Null->MouseUp(TMouseButton::mbLeft, {125, 125});
    PumpMessages();
    EXPECT_EQ(Events.Lines, (Lines{"Source:StartDrag", "Source:EndDrag(nil)(125,125)"}));

    // Escape cancels; the cursor shows whether the place takes the drop.
    Events.Lines.clear();
    Null->MouseMove(OverSource);
    PumpMessages();
    Source->BeginDrag(true);
    Null->MouseMove(OverTarget);
    PumpMessages();
    EXPECT_EQ(GetCursor(), CursorHandle(crDrag));
    // This point is over Site, at (40, 50) inside it. Being a dock site doesn't make it take a
    // plain drag, and it has no OnDragOver handler to accept one.
    Null->MouseMove({150, 300});
    PumpMessages();
    EXPECT_EQ(GetCursor(), CursorHandle(crNoDrop));
    Null->MouseMove(OverTarget);
    Null->KeyDown(VK_ESCAPE);
    Null->KeyUp(VK_ESCAPE);
    PumpMessages();
    EXPECT_FALSE(IsDragging());
    // Only the last two lines are compared, so the number of moves over Target before the cancel
    // doesn't matter.
    EXPECT_EQ(Events.Lines.back(), "Source:EndDrag(nil)(320,140)");
    EXPECT_EQ(Events.Lines[Events.Lines.size() - 2], "Target:OverLeave(Source)(20,30)");

    // EndDrag from code drops where the drag is.
    Events.Lines.clear();
    Source->BeginDrag(true);
    Null->MouseMove(OverTarget);
    PumpMessages();
    // No button is released and no messages are pumped before the check, so the drop has to be
    // complete when EndDrag returns.
    Source->EndDrag(true);
    EXPECT_EQ(Events.Lines.back(), "Source:EndDrag(Target)(20,30)");
}

TEST_F(DragDock, APanelDocksIntoASiteByDragAndFloatsByManualFloat)
{
    auto* Tool = New<TTestPanel>(Form, u"Tool", Bounds(80, 10, 100, 60));
    Tool->SetDragKind(TDragKind::dkDock);
    Tool->OnStartDock = TStartDockEvent(&Events, &TDragEvents::StartDock);
    Tool->OnEndDock = TEndDragEvent(&Events, &TDragEvents::EndDock);
    Site->OnDockOver = TDockOverEvent(&Events, &TDragEvents::DockOver);
    Site->OnDockDrop = TDockDropEvent(&Events, &TDragEvents::DockDrop);
    Site->OnUnDock = TUnDockEvent(&Events, &TDragEvents::UnDock);
    ShowAndPaint(Form);

    Null->MouseMove({190, 120});
    PumpMessages();
    Tool->BeginDrag(true);
    // Target has an OnDragOver handler but is no dock site, so a dock drag passing over it adds no
    // line.
    Null->MouseMove(OverTarget);
    Null->MouseMove(OverSite);
    Null->MouseUp(TMouseButton::mbLeft, OverSite);
    PumpMessages();
    EXPECT_EQ(Events.Lines,
              (Lines{"Tool:StartDock", "Site:DockEnter", "Site:DockDrop(Tool)", "Tool:EndDock(Site)"}));
    EXPECT_EQ(Tool->Parent(), Site);
    EXPECT_EQ(Tool->HostDockSite(), Site);
    EXPECT_FALSE(Tool->Floating());
    ASSERT_EQ(Site->DockClientCount(), 1);
    EXPECT_EQ(Site->DockClients(0), Tool);
    // The docked panel fills the 300 x 120 site, while its former 100 x 60 is kept as the undock
    // size.
    EXPECT_EQ(Tool->BoundsRect(), Rect(0, 0, 300, 120));
    EXPECT_EQ(Tool->UndockWidth(), 100);
    EXPECT_EQ(Tool->UndockHeight(), 60);

    // The site can keep it; then it floats in a host form of its own, at its undocked size.
    Events.Lines.clear();
    Events.AllowUnDock = false;
    EXPECT_FALSE(Tool->ManualFloat(Bounds(600, 400, 100, 60)));
    EXPECT_EQ(Tool->Parent(), Site);
    Events.AllowUnDock = true;
    ASSERT_TRUE(Tool->ManualFloat(Bounds(600, 400, 100, 60)));
    EXPECT_EQ(Events.Lines, (Lines{"Site:UnDock(Tool,nil)", "Site:UnDock(Tool,nil)"}));
    EXPECT_EQ(Site->DockClientCount(), 0);
    // ASSERT rather than EXPECT follows, because Host is dereferenced below.
    auto* Host = dynamic_cast<TCustomDockForm*>(Tool->HostDockSite());
    ASSERT_NE(Host, nullptr);
    EXPECT_TRUE(Tool->Floating());
    EXPECT_EQ(Tool->Parent(), Host);
    EXPECT_TRUE(Host->Visible());
    EXPECT_EQ(Host->ClientToScreen({0, 0}), TPoint(600, 400));
    EXPECT_EQ(Tool->BoundsRect(), Rect(0, 0, 100, 60));
    PumpMessages();

    // Docked back by ManualDock: the empty host form goes.
    Events.Lines.clear();
    // Docking from code logs the drop alone: there is no StartDock, DockEnter or EndDock without a
    // drag.
    ASSERT_TRUE(Tool->ManualDock(Site, nullptr, TAlign::alTop));
    EXPECT_EQ(Events.Lines, (Lines{"Site:DockDrop(Tool)"}));
    EXPECT_EQ(Tool->Parent(), Site);
    EXPECT_EQ(Tool->Align(), TAlign::alTop);
    PumpMessages();
    bool HostGone = true;
    // Host may already be destroyed here, so its pointer is only compared and never dereferenced.
    for (Integer I = 0; I < Screen()->CustomFormCount(); ++I)
        if (Screen()->CustomForms(I) == Host) HostGone = false;
    EXPECT_TRUE(HostGone);

    // Dragged off the site to an empty place: it floats there, its grip under the pointer.
    Events.Lines.clear();
    // Site's client area starts at (110, 250) on the screen, so this grips Tool at (20, 10). The
    // same offset is subtracted from the release point below: (700, 500) gives (680, 490).
    Null->MouseMove({130, 260});
    PumpMessages();
    Tool->BeginDrag(true);
    Null->MouseMove({700, 500});
    Null->MouseUp(TMouseButton::mbLeft, {700, 500});
    PumpMessages();
    EXPECT_EQ(Events.Lines, (Lines{"Tool:StartDock", "Site:DockEnter", "Site:DockLeave",
                                   "Site:UnDock(Tool,nil)", "Tool:EndDock(nil)"}));
    EXPECT_TRUE(Tool->Floating());
    EXPECT_EQ(Tool->ClientToScreen({0, 0}), TPoint(700 - 20, 500 - 10));
    const HWND HostWindow = Tool->HostDockSite()->Handle();
    Null->MouseMove({200, 300});
    PumpMessages();
    // From here on the local Screen hides the Screen() function used above. The picture is written
    // out but not compared with anything.
    const std::vector<uint32_t> Screen = Null->Compose(Bounds(600, 400, 300, 200));
    WritePng("DragDock.Floating", Screen, 300, 200);
    EXPECT_TRUE(IsWindowVisible(HostWindow));
}

// The translucent frame of where a dock drag would put the control: the visible drag image, if any.
TEST_F(DragDock, ADockDragShowsWhereTheControlWouldGoInATranslucentFrame)
{
    auto* Tool = New<TTestPanel>(Form, u"Tool", Bounds(80, 10, 100, 60));
    Tool->SetDragKind(TDragKind::dkDock);
    ShowAndPaint(Form);
    // Searches the window stack anew on each call, so the checks see the current state; null means
    // that no drag image is visible.
    const auto Frame = [&]() -> const TNullBackend::TNative* {
        for (const TNativeWindow W : Null->Stack())
            if (const TNullBackend::TNative* N = Null->Native(W);
                N->Visible && N->Params.Kind == TNativeKind::nkDragImage)
                return N;
        return nullptr;
    };

    Null->MouseMove({190, 120});
    PumpMessages();
    Tool->BeginDrag(true);
    Null->MouseMove(OverSite);
    PumpMessages();
    const TPoint SiteOrigin = Site->ClientToScreen({0, 0});
    ASSERT_NE(Frame(), nullptr);
    // The frame covers the site's whole client area, (110, 250, 300 x 120), rather than Tool's own
    // 100 x 60.
    EXPECT_EQ(Frame()->Bounds, Bounds(SiteOrigin.X, SiteOrigin.Y, 300, 120));
    EXPECT_TRUE(Frame()->InputTransparent);
    EXPECT_LT(Frame()->Opacity, 255);
    EXPECT_EQ(GetActiveWindow(), Form->Handle()) << "the frame takes no activation";
    const std::vector<uint32_t> Screen = Null->Compose(Bounds(0, 0, 600, 500));
    WritePng("DragDock.Frame", Screen, 600, 500);

    // Off every site: the frame floats at the undocked size, the grip under the pointer.
    Null->MouseMove({700, 500});
    PumpMessages();
    ASSERT_NE(Frame(), nullptr);
    // The press point (190, 120) was (10, 10) inside Tool, whose origin is (180, 110) on the
    // screen. Keeping that grip puts the frame at (690, 490).
    EXPECT_EQ(Frame()->Bounds, Bounds(700 - 10, 500 - 10, 100, 60));
    Null->MouseUp(TMouseButton::mbLeft, {700, 500});
    PumpMessages();
    EXPECT_EQ(Frame(), nullptr) << "gone with the drag";
}

} // namespace
