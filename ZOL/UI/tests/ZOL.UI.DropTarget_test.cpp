/*
 * Checks the receiving side of drag and drop by playing drags onto a panel and reading back what
 * the target reported. A test makes a target, sets the listener's answers, and then runs a drag
 * from the program's own source or from a simulated other program. The listener writes enter,
 * over, drop and leave as lines in one log, and its drop callback reads the data while the drop is
 * still going on. Other tests cover the hook that ties targets to a control's window, and the
 * defaults of the published properties.
 */
#include "TestDrags.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.Clipboard.h"

#include "UI.Monitors.h"

#include "RTL.Strings.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A target over a part of its control only.
class TAreaTarget final : public TZOLDropTarget
{
    RTL_CLASS_INLINE(TAreaTarget, TZOLDropTarget)
public:
    using TZOLDropTarget::TZOLDropTarget;
    // In client coordinates of the control. Set it before the drag, since it replaces the target's
    // own rectangle and decides which points belong to this target.
    TRect Area;

protected:
    TRect GetTargetClientRect() override { return Area; }
};

// Receives the target's events and keeps them as lines.
class TListener : public TObject
{
    // One listener can serve several targets: the lines begin with the target's name, so a shared
    // log shows the order of events between them.
    RTL_CLASS_INLINE(TListener, TObject)
public:
    std::vector<std::string> Log;
    UnicodeString Hint;
    bool Allow = true;
    // Left empty, the action that the target comes with is not touched.
    std::optional<TZOLDropAction> Action;
    std::function<void(TZOLDropTarget*)> OnDropped;
    std::function<void(Integer, TZOLMouseWheelDirection)> OnScrolled;

    // Connects the four drag events. Scrolling is left out, and a test that wants it sets OnScroll
    // itself.
    void Listen(TZOLDropTarget* ATarget)
    {
        ATarget->OnEnter = TNotifyEvent(this, &TListener::Entered);
        ATarget->OnLeave = TNotifyEvent(this, &TListener::Left);
        ATarget->OnOver = TZOLDropTargetOverEvent(this, &TListener::Over);
        ATarget->OnDrop = TZOLDropTargetDropEvent(this, &TListener::Dropped);
    }

    // The last parameter is left as it came, so the scroll step stays unhandled and goes on to the
    // control.
    void Scrolled(TObject*, const TPoint&, Integer ALines, TZOLMouseWheelDirection ADirection, bool&)
    {
        if (OnScrolled) OnScrolled(ALines, ADirection);
    }

private:
    static const char* Name(TZOLDropAction AAction)
    {
        return AAction == TZOLDropAction::daMove   ? "move"
               : AAction == TZOLDropAction::daLink ? "link"
                                                   : "copy";
    }
    void Entered(TObject* Sender)
    {
        Log.push_back(UTF8Encode(static_cast<TComponent*>(Sender)->Name()) + " enter");
    }
    void Left(TObject* Sender)
    {
        Log.push_back(UTF8Encode(static_cast<TComponent*>(Sender)->Name()) + " leave");
    }
    void Over(TZOLDropTarget* Sender, TShiftState, const TPoint& P, UnicodeString& AHint, bool& AAllow,
              TZOLDropAction& AAction)
    {
        // Logged before the answers below are written, so the line shows the action that was
        // proposed and not the one chosen here. With Action set to move, an over line can say copy
        // while the drop line says move.
        Log.push_back(UTF8Encode(Sender->Name()) + " over " + std::to_string(P.X) + "," +
                      std::to_string(P.Y) + " " + Name(AAction));
        AHint = Hint;
        AAllow = Allow;
        if (Action) AAction = *Action;
    }
    void Dropped(TZOLDropTarget* Sender, TShiftState, const TPoint& P, TZOLDropAction AAction)
    {
        Log.push_back(UTF8Encode(Sender->Name()) + " drop " + std::to_string(P.X) + "," +
                      std::to_string(P.Y) + " " + Name(AAction));
        // Runs inside the drop event, where the target can still read the dragged data.
        if (OnDropped) OnDropped(Sender);
    }
};

class DropTarget : public TDragTest
{
protected:
    // The target belongs to Owner and is not deleted by the tests. Its name has to be set, because
    // it starts the lines in the log.
    TZOLDropTarget* NewTarget(const UnicodeString& AName, TWinControl* AControl)
    {
        TZOLDropTarget* T = TZOLDropTarget::Create(Owner);
        T->SetName(AName);
        T->SetTarget(AControl);
        Listener.Listen(T);
        return T;
    }
    void DragText(const UnicodeString& AText, const std::vector<TPoint>& APath,
                  TZOLDropSourceActions AAllowed = {TZOLDropSourceAction::dsaCopy,
                                                    TZOLDropSourceAction::dsaMove})
    {
        // Captures copies, because the function runs later, when the mouse events start the drag,
        // and fills the drop source at that moment.
        StartDrag([=](TZOLDropSource* ADrop) {
            ADrop->SetAllowedActions(AAllowed);
            ADrop->DataProviders()->Add(TTextProvider::Create(AText));
        });
        DragThrough(APath);
    }
    void DragFiles(std::vector<UnicodeString> ANames, const std::vector<TPoint>& APath)
    {
        StartDrag([=](TZOLDropSource* ADrop) {
            ADrop->DataProviders()->Add(TZOLDragDropDataProviderFiles::Create(TFileList::Create(ANames)));
        });
        DragThrough(APath);
    }
    // On a drop, the files the target reads and whether it read any.
    void ReadFilesOnDrop(std::vector<UnicodeString>& AFiles, bool& AGot)
    {
        // Holds references to both arguments, so they must outlive the next drop. Names are
        // appended, so pass an empty vector.
        Listener.OnDropped = [&AFiles, &AGot](TZOLDropTarget* ADrop) {
            TZOLStringList* List = nullptr;
            AGot = ADrop->GetFiles(List);
            // List stays null when the target has no files to give; the loop then ends at once and
            // the delete does nothing. Otherwise the list belongs to this function.
            for (Integer I = 0; List && I < List->Count(); ++I)
                AFiles.push_back(List->GetString(I));
            delete List;
        };
    }

    TListener Listener;
};

TEST_F(DropTarget, ADragBetweenControlsShowsHintsAndDropsWithTheTargetsAction)
{
    TZOLDropTarget* T = NewTarget(u"T", Target);
    Listener.Hint = u"Drop here";
    Listener.Action = TZOLDropAction::daMove;
    UnicodeString Text;
    Listener.OnDropped = [&](TZOLDropTarget* ADrop) {
        EXPECT_TRUE(ADrop->IsActive());
        EXPECT_TRUE(ADrop->GetText(Text));
    };
    DragText(u"dragged", {OnTarget({5, 6}), OnTarget({7, 8})});
    // The second over proposes copy again although the first was answered with move: the proposal
    // comes from the drag's effects each time, not from the last answer.
    EXPECT_EQ(Listener.Log, (std::vector<std::string>{"T enter", "T over 5,6 copy", "T over 7,8 copy",
                                                      "T drop 7,8 move", "T leave"}));
    EXPECT_EQ(Text, u"dragged");
    EXPECT_FALSE(T->IsActive());
    EXPECT_EQ(Operation->Log, (std::vector<std::string>{"Begin active", "End"}));
    // The action the target chose, move, gets back to the requester, although copy was the first
    // proposal.
    EXPECT_EQ(Operation->Performed, TZOLDropSourceActions{TZOLDropSourceAction::dsaMove});
    EXPECT_FALSE(TZOLDropSource::IsActive());
    // The hint beside the cursor, at the cursor's size below and right of it; gone after the drop.
    const TPoint Offset{GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)};
    // One hint for each of the two positions.
    ASSERT_EQ(Hints.Shown.size(), 2u);
    EXPECT_EQ(Hints.Shown[1], std::make_pair(UnicodeString(u"Drop here"), OnTarget({7, 8}) + Offset));
    EXPECT_EQ(Hints.Windows, 0);
}

TEST_F(DropTarget, TheTargetAddedLastWinsWhereTargetsOverlap)
{
    TAreaTarget* Lower = TAreaTarget::Create(Owner);
    Lower->SetName(u"Lower");
    Lower->Area = Bounds(0, 0, 100, 100);
    Lower->SetTarget(Target);
    TAreaTarget* Upper = TAreaTarget::Create(Owner);
    Upper->SetName(u"Upper");
    // Covers 50 to 150 in both directions, while Lower covers 0 to 100, so they overlap from 50 to
    // 100.
    Upper->Area = Bounds(50, 50, 100, 100);
    Upper->SetTarget(Target);
    Listener.Listen(Lower);
    Listener.Listen(Upper);
    // Targets on the same control share one hook, which picks the target for a point.
    EXPECT_EQ(Lower->Hook(), Upper->Hook());
    // The first point lies in Lower alone, the second in both, the third in Upper alone. The leave
    // of the old target comes before the enter of the new one.
    DragText(u"x", {OnTarget({10, 10}), OnTarget({60, 60}), OnTarget({120, 120})});
    EXPECT_EQ(Listener.Log,
              (std::vector<std::string>{"Lower enter", "Lower over 10,10 copy", "Lower leave", "Upper enter",
                                        "Upper over 60,60 copy", "Upper over 120,120 copy",
                                        "Upper drop 120,120 copy", "Upper leave"}));
    // The hook lets go of the control when its last target does.
    Upper->SetTarget(nullptr);
    // Upper has gone, but Lower still needs the hook.
    EXPECT_NE(TZOLDropTargetHookManager::HookOf(Target), nullptr);
    Lower->SetTarget(nullptr);
    EXPECT_EQ(TZOLDropTargetHookManager::HookOf(Target), nullptr);
    // Refused, because the window's registration was already withdrawn together with the hook.
    EXPECT_EQ(RevokeDragDrop(Target->Handle()), DRAGDROP_E_NOTREGISTERED);
}

TEST_F(DropTarget, TheDragsEffectsGiveTheFirstAction)
{
    NewTarget(u"T", Target);
    DragText(u"x", {OnTarget({5, 5})}, {TZOLDropSourceAction::dsaMove});
    DragText(u"x", {OnTarget({6, 6})}, {TZOLDropSourceAction::dsaLink});
    // With both allowed, copy is proposed before move.
    DragText(u"x", {OnTarget({7, 7})}, {TZOLDropSourceAction::dsaCopy, TZOLDropSourceAction::dsaMove});
    // The three drags write into one log, so the over lines are picked out: one for each drag.
    std::vector<std::string> Overs;
    for (const std::string& Line : Listener.Log)
        if (Line.find(" over ") != std::string::npos) Overs.push_back(Line);
    EXPECT_EQ(Overs, (std::vector<std::string>{"T over 5,5 move", "T over 6,6 link", "T over 7,7 copy"}));
}

TEST_F(DropTarget, ARefusedDropStillShowsItsHint)
{
    NewTarget(u"T", Target);
    // The button is let go over the target, yet a refused drag logs no drop; the target still
    // hears a leave.
    Listener.Allow = false;
    Listener.Hint = u"Not here";
    DragText(u"x", {OnTarget({5, 5})});
    EXPECT_EQ(Listener.Log, (std::vector<std::string>{"T enter", "T over 5,5 copy", "T leave"}));
    EXPECT_TRUE(Operation->Performed.IsEmpty());
    // The hint doesn't depend on the permission: it is shown during the drag and its window is
    // gone afterwards.
    ASSERT_EQ(Hints.Shown.size(), 1u);
    EXPECT_EQ(Hints.Shown[0].first, u"Not here");
    EXPECT_EQ(Hints.Windows, 0);
}

TEST_F(DropTarget, DroppedFilesFollowTheShortcutAndUrlOptions)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const std::string Dir = testing::TempDir() + "dropped-" + std::to_string(getpid());
    std::filesystem::create_directories(Dir + "/sub");
    std::ofstream(Dir + "/song.mp3") << "x";
    // A symbolic link plays the part of the shortcut: expanding it must lead to song.mp3.
    std::filesystem::create_symlink(Dir + "/song.mp3", Dir + "/song.lnk");
    const UnicodeString Base = UTF8ToString(Dir);
    // The folder "sub" exists, so the way through it and back resolves on disk, while a.mp3 is
    // never created.
    const std::vector<UnicodeString> Names = {Base + u"/sub/../song.lnk", u"http://host/stream",
                                              Base + u"/./a.mp3"};
    TZOLDropTarget* T = NewTarget(u"T", Target);

    struct TCase
    {
        bool ExpandShortcuts;
        bool AllowURLs;
        std::vector<UnicodeString> Files;
    };
    // With expansion the link becomes its target, and the name of the missing file stays as it was
    // given, "/./" included. Without expansion the link stays, but both paths are tidied:
    // "/sub/../song.lnk" becomes "/song.lnk". Forbidding URLs only takes the URL out of the list.
    const TCase Cases[] = {
        {true, true, {Base + u"/song.mp3", u"http://host/stream", Base + u"/./a.mp3"}},
        {false, true, {Base + u"/song.lnk", u"http://host/stream", Base + u"/a.mp3"}},
        {true, false, {Base + u"/song.mp3", Base + u"/./a.mp3"}},
    };
    for (const TCase& C : Cases) {
        T->Options()->SetExpandShortcuts(C.ExpandShortcuts);
        T->Options()->SetAllowURLsInFiles(C.AllowURLs);
        std::vector<UnicodeString> Files;
        bool Got = false;
        // Set again for each case, because the callback refers to this round's variables, which
        // are gone in the next round.
        ReadFilesOnDrop(Files, Got);
        DragFiles(Names, {OnTarget({5, 5})});
        EXPECT_TRUE(Got);
        EXPECT_EQ(Files, C.Files) << C.ExpandShortcuts << C.AllowURLs;
    }
    std::filesystem::remove_all(Dir);
}

TEST_F(DropTarget, AUrlTextIsAFileOnlyWhereUrlsAre)
{
    TZOLDropTarget* T = NewTarget(u"T", Target);
    for (const bool Allow : {true, false}) {
        T->Options()->SetAllowURLsInFiles(Allow);
        // Starts as the opposite of the expected answer, so a callback that never ran would fail
        // the test.
        bool Got = !Allow;
        std::vector<UnicodeString> Files;
        ReadFilesOnDrop(Files, Got);
        // The drag carries text and no file list, so a file can only come from reading the text as
        // a URL.
        DragText(u"https://host/radio", {OnTarget({5, 5})});
        EXPECT_EQ(Got, Allow);
        EXPECT_EQ(Files,
                  Allow ? std::vector<UnicodeString>{u"https://host/radio"} : std::vector<UnicodeString>{});
    }
    // A text that is no URL names no files.
    bool Got = true;
    std::vector<UnicodeString> Files;
    ReadFilesOnDrop(Files, Got);
    T->Options()->SetAllowURLsInFiles(true);
    DragText(u"just words", {OnTarget({5, 5})});
    EXPECT_FALSE(Got);
}

TEST_F(DropTarget, DropsGoOnAfterTheWindowIsMadeAnew)
{
    NewTarget(u"T", Target);
    const HWND Old = Target->Handle();
    // Gives the control a new window handle. Drop registration hangs on the handle, so it must be
    // taken off the old window and made again on the new one, without the target being set anew.
    Target->RecreateWnd();
    ASSERT_NE(Target->Handle(), Old);
    EXPECT_EQ(RevokeDragDrop(Old), DRAGDROP_E_NOTREGISTERED);
    DragText(u"x", {OnTarget({5, 5})});
    EXPECT_EQ(Listener.Log.back(), "T leave");
    // The order is enter, over, drop, leave, so the drop is the third line.
    EXPECT_EQ(Listener.Log[2], "T drop 5,5 copy");
}

TEST_F(DropTarget, RestingNearTheTopScrollsUpOnceADelay)
{
    TZOLDropTarget* T = NewTarget(u"T", Target);
    // 16 pixels below the top edge, halfway into the scroll zone.
    const TPoint Rest = OnTarget({70, 16});
    std::vector<UInt64> Times;
    Listener.OnScrolled = [&](Integer ALines, TZOLMouseWheelDirection ADirection) {
        EXPECT_EQ(ALines, 1);
        EXPECT_EQ(ADirection, TZOLMouseWheelDirection::mwdUp);
        Times.push_back(GetTimerClock());
        // The drag has no other end in this test: the third step lets the button go, and the
        // messages pumped below can then finish.
        if (Times.size() == 3) Null->MouseUp(TMouseButton::mbLeft, Rest);
    };
    T->OnScroll = TZOLDropTargetScrollEvent(&Listener, &TListener::Scrolled);
    // 16 pixels into the 32-pixel zone: a step every 10 + 290 * 16 / 32 = 155 ms, the drag asking every 50.
    StartDrag([](TZOLDropSource* ADrop) { ADrop->DataProviders()->Add(TTextProvider::Create(u"x")); });
    Null->MouseDown(TMouseButton::mbLeft, {20, 20});
    Null->MouseMove({25, 25});
    Null->MouseMove(Rest);
    PumpMessages();
    ASSERT_EQ(Times.size(), 3u);
    // A delay of 155 ms is first found to be over at a multiple of 50, after 200 ms.
    EXPECT_EQ(Times[1] - Times[0], 200u);
    EXPECT_EQ(Times[2] - Times[1], 200u);
    // Unhandled, each step is a line up for the control.
    EXPECT_EQ(Target->Scrolls, (std::vector<WPARAM>{SB_LINEUP, SB_LINEUP, SB_LINEUP}));
}

TEST_F(DropTarget, SettingsBlocksComeFromTheProgramsOwnDragsUnlessAsked)
{
    NewTarget(u"T", Target);
    std::unique_ptr<TZOLIniFile> Settings(TZOLIniFile::Create());
    Settings->WriteString(u"Skin", u"Name", u"Dark");
    UnicodeString Read;
    Listener.OnDropped = [&](TZOLDropTarget* ADrop) {
        // On success the caller gets a new object and has to delete it.
        TZOLIniFile* Config = nullptr;
        ASSERT_TRUE(ADrop->GetConfig(Config));
        Read = Config->ReadString(u"Skin", u"Name", {});
        delete Config;
    };
    StartDrag([&](TZOLDropSource* ADrop) {
        ADrop->DataProviders()->Add(TZOLDragDropDataProviderConfig::Create(Settings.get()));
    });
    DragThrough({OnTarget({5, 5})});
    EXPECT_EQ(Read, u"Dark");

    // The same block dragged in by another program.
    std::vector<bool> Got;
    Listener.OnDropped = [&](TZOLDropTarget* ADrop) {
        // Both questions are put during one drop, so the same data is refused without the second
        // argument and accepted with it.
        for (const bool Outside : {false, true}) {
            TZOLIniFile* Config = nullptr;
            Got.push_back(ADrop->GetConfig(Config, Outside));
            // Config is still null if the block was refused, and the delete then does nothing.
            delete Config;
        }
    };
    // The data is given under its format name, the same one that the program's own settings
    // provider registers.
    Null->OtherProgramDragTo(OnTarget({5, 5}), DROPEFFECT_COPY,
                             {{"text/ovix-config", "[Skin]\r\nName=Evil\r\n"}});
    Null->OtherProgramDrop();
    PumpMessages();
    // The plain call refuses the block from outside; passing true lets it in.
    EXPECT_EQ(Got, (std::vector<bool>{false, true}));
}

TEST_F(DropTarget, FilesDroppedByAnotherProgramArriveAsPaths)
{
    TZOLDropTarget* T = NewTarget(u"T", Target);
    // Only the two file entries may remain: the http entry in the list below is left out.
    T->Options()->SetAllowURLsInFiles(false);
    std::vector<UnicodeString> Files;
    bool Got = false;
    ReadFilesOnDrop(Files, Got);
    // The file entries arrive as URIs and come out as plain paths, with "%20" turned into a space.
    Null->OtherProgramDragTo(
        OnTarget({5, 5}), DROPEFFECT_COPY | DROPEFFECT_MOVE,
        {{"text/uri-list", "file:///music/a%20b.mp3\r\nhttp://host/x\r\nfile:///music/c.ogg\r\n"}});
    Null->OtherProgramDrop();
    PumpMessages();
    EXPECT_TRUE(Got);
    EXPECT_EQ(Files, (std::vector<UnicodeString>{u"/music/a b.mp3", u"/music/c.ogg"}));
    // Copy and move were both offered, and the target answers with copy alone.
    EXPECT_EQ(Null->DragAnswers(), (std::vector<Cardinal>{DROPEFFECT_COPY, DROPEFFECT_COPY}));
}

TEST_F(DropTarget, ATargetLetsGoOfAControlThatIsFreed)
{
    TZOLDropTarget* T = NewTarget(u"T", Target);
    TDragPanel* Other = NewPanel(Bounds(0, 200, 50, 50));
    T->SetTarget(Other);
    // Moving the only target to another control takes the hook off the first one at once.
    EXPECT_EQ(TZOLDropTargetHookManager::HookOf(Target), nullptr);
    // The panel goes while the target still points to it, so the target must clear both its
    // control and its hook by itself.
    delete Other;
    EXPECT_EQ(T->Target(), nullptr);
    EXPECT_EQ(T->Hook(), nullptr);
    EXPECT_EQ(TZOLDropTargetHookManager::HookOf(Other), nullptr);
}

} // namespace

namespace {

// The published classes of drop targets: each property holds its default and takes its value back.
TEST(DropTargetClasses, PropertiesHoldTheirDefaultsAndWriteBackUnchanged)
{
    for (TClass Class : {TZOLDropTargetOptions::StaticClass(), TZOLDropTarget::StaticClass()}) {
        SCOPED_TRACE(UTF8Encode(Class->ClassName()));
        ASSERT_TRUE(Class->CanCreate());
        // Made without an owner, so it is deleted at the end of the round.
        TObject* Instance = Class->CreateDefault();
        for (const TPropInfo* Prop : Class->Properties()) {
            // Names the property in a failure message, since one loop runs through them all.
            SCOPED_TRACE(UTF8Encode(Prop->Name()));
            if (Prop->HasDefault()) {
                EXPECT_TRUE(Prop->IsDefaultValue(Instance));
            }
            if (Prop->Kind() == TTypeKind::tkClass) {
                // An object property is given back the object it already holds; this must be
                // accepted, and no value is compared after it.
                Prop->SetObject(Instance, Prop->GetObject(Instance));
            } else if (Prop->Kind() == TTypeKind::tkMethod) {
                // Events have no default text to compare, so it is only checked that none is
                // assigned in a new instance.
                EXPECT_FALSE(Prop->GetMethod(Instance).Assigned());
            } else {
                // Other kinds go through their text form: reading, writing and reading again must
                // give the same text.
                const UnicodeString Text = GetPropText(Instance, Prop);
                SetPropText(Instance, Prop, Text);
                EXPECT_EQ(GetPropText(Instance, Prop), Text);
            }
        }
        delete Instance;
    }
}

} // namespace
