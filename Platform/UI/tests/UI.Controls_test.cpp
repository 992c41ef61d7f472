/*
 * Checks the rules of the control tree apart from mouse input and painting: child order, change
 * notifications, values taken from the parent, the link between a control and its window, and
 * streaming. The tests build small trees, change one thing and compare the resulting state or the
 * recorded messages. The message log is shared static state, so the notification test sets its
 * filter after building a tree and empties it before tearing the tree down.
 */
#include "TestControls.h"

#include "UI.Menus.h"

#include "RTL.Filer.h"
#include "RTL.Strings.h"

namespace {

using Controls = TControlTest;

// Serves as the filter, through its keys, and as the names in the expected lines. A new entry
// makes its message show up in the cases below that send it, so their lists have to be checked
// too.
const std::map<UINT, std::string> Notifications = {
    {CM_ENABLEDCHANGED, "Enabled"},
    {CM_VISIBLECHANGED, "Visible"},
    {CM_TEXTCHANGED, "Text"},
    {CM_COLORCHANGED, "Color"},
    {CM_PARENTCOLORCHANGED, "ParentColor"},
    {CM_FONTCHANGED, "Font"},
    {CM_PARENTFONTCHANGED, "ParentFont"},
    {CM_SHOWHINTCHANGED, "ShowHint"},
    {CM_PARENTSHOWHINTCHANGED, "ParentShowHint"},
    {CM_CURSORCHANGED, "Cursor"},
    {CM_PARENTBIDIMODECHANGED, "ParentBiDiMode"},
    {CM_CONTROLLISTCHANGE, "ListChange"},
    {CM_CONTROLCHANGE, "Change"},
    {CM_INVALIDATE, "Invalidate"},
    {CM_RECREATEWND, "RecreateWnd"},
};

// The message numbers in the form TControlLog::Recorded takes them.
std::vector<UINT> NotificationNumbers()
{
    std::vector<UINT> Result;
    for (const auto& [Msg, Name] : Notifications)
        Result.push_back(Msg);
    return Result;
}

// Every control class of the layer: create it, read each property, compare with its declared default,
// write it back and check that nothing changed.
TEST_F(Controls, RegisteredControlClassesHoldTheirDefaults)
{
    for (TClass Class : GetRegisteredClasses()) {
        if (!Class->InheritsFrom(TControl::StaticClass())) continue;
        // The traces put the class and property names into a failure message, which would
        // otherwise point at the same few lines for each of them.
        SCOPED_TRACE(UTF8Encode(Class->ClassName()));
        TObject* Instance = Class->CreateDefault();
        for (const TPropInfo* Prop : Class->Properties()) {
            SCOPED_TRACE(UTF8Encode(Prop->Name()));
            // Asked on the fresh instance, before anything is written, so it compares the
            // constructor's value with the declared default.
            if (Prop->HasDefault()) {
                EXPECT_TRUE(Prop->IsDefaultValue(Instance));
            }
            // An object property is written back as the same pointer; the other kinds make the
            // round trip through their text form.
            if (Prop->Kind() == TTypeKind::tkClass)
                Prop->SetObject(Instance, Prop->GetObject(Instance));
            else {
                const UnicodeString Text = GetPropText(Instance, Prop);
                SetPropText(Instance, Prop, Text);
                EXPECT_EQ(GetPropText(Instance, Prop), Text);
            }
            // Asked a second time because writing the value just read must not make the property
            // differ from its default.
            if (Prop->HasDefault()) {
                EXPECT_TRUE(Prop->IsDefaultValue(Instance));
            }
        }
        delete Instance;
    }
}

TEST_F(Controls, ChildrenKeepGraphicOnesBelowWindowedOnesAndRefuseLoops)
{
    TTestPanel* Parent = New<TTestPanel>(nullptr, u"Parent", Bounds(0, 0, 100, 100));
    // Added first, yet it ends at index 2: graphic children are kept in front of the windowed ones
    // in the list, whatever the order of creation.
    TTestPanel* Win = New<TTestPanel>(Parent, u"Win", Bounds(0, 0, 10, 10));
    TTestShape* Shape1 = New<TTestShape>(Parent, u"Shape1", Bounds(0, 0, 10, 10));
    TTestShape* Shape2 = New<TTestShape>(Parent, u"Shape2", Bounds(0, 0, 10, 10));
    ASSERT_EQ(Parent->ControlCount(), 3);
    EXPECT_EQ(Parent->Controls(0), Shape1);
    EXPECT_EQ(Parent->Controls(1), Shape2);
    EXPECT_EQ(Parent->Controls(2), Win);
    // Valid indexes are 0 to 2 here; one past the end raises an exception instead of returning
    // null.
    EXPECT_THROW((void)Parent->Controls(3), EListError);
    // A higher index is nearer the front. Shape1 goes from 0 to 1, the last graphic place, and not
    // past Win at 2.
    Shape1->BringToFront();
    EXPECT_EQ(Parent->Controls(1), Shape1);
    Shape1->SendToBack();
    EXPECT_EQ(Parent->Controls(0), Shape1);

    EXPECT_TRUE(Parent->ContainsControl(Shape2));
    EXPECT_FALSE(Win->ContainsControl(Parent));
    // Both kinds of loop are refused: a control inside itself, and a control inside its own child.
    // The failed call leaves the old parent in place, as the last check shows.
    EXPECT_THROW(Win->SetParent(Win), EInvalidOperation);
    EXPECT_THROW(Parent->SetParent(Win), EInvalidOperation);
    EXPECT_EQ(Parent->Parent(), nullptr);

    // A freed child leaves its parent; a freed parent frees the children still in it.
    delete Shape2;
    EXPECT_EQ(Parent->ControlCount(), 2);
    delete Parent;
    // Owner had these controls as components as well, so a count of zero shows that freeing Parent
    // also freed Shape1 and Win and took them off Owner's list.
    EXPECT_EQ(Owner->ComponentCount(), 0);
}

// The notifications each change sends, to the control and to the children that follow it.
TEST_F(Controls, PropertyChangesSendTheirNotifications)
{
    // Expected is the complete list in order, so a message sent twice or to the wrong control
    // fails the case.
    struct TCase
    {
        const char* What;
        std::function<void(TTestPanel* Parent, TTestShape* Follower, TTestShape* Own)> Change;
        std::vector<std::string> Expected;
    };
    // Follower takes its values from Parent and Own has its own. Both hear that the parent's value
    // changed, but only Follower goes on to report a change of its own: after SetColor come
    // Follower:ParentColor and Follower:Color, then Own:ParentColor alone.
    const TCase Cases[] = {
        {"Enabled",
         [](auto* P, auto*, auto*) { P->SetEnabled(false); },
         {"Parent:Enabled", "Parent:Invalidate"}},
        {"Visible", [](auto* P, auto*, auto*) { P->SetVisible(false); }, {"Parent:Visible"}},
        {"Caption", [](auto* P, auto*, auto*) { P->SetCaption(u"Hello"); }, {"Parent:Text"}},
        {"Caption unchanged", [](auto* P, auto*, auto*) { P->SetCaption(u""); }, {}},
        {"Color",
         [](auto* P, auto*, auto*) { P->SetColor(clRed); },
         {"Parent:Color", "Follower:ParentColor", "Follower:Color", "Own:ParentColor", "Parent:Invalidate"}},
        {"Font",
         [](auto* P, auto*, auto*) { P->Font()->SetHeight(-20); },
         {"Parent:Font", "Follower:ParentFont", "Follower:Font", "Own:ParentFont", "Parent:Invalidate"}},
        {"ShowHint",
         [](auto* P, auto*, auto*) { P->SetShowHint(true); },
         {"Parent:ShowHint", "Follower:ParentShowHint", "Follower:ShowHint", "Own:ParentShowHint"}},
        {"ParentColor again",
         [](auto*, auto*, auto* O) { O->SetParentColor(true); },
         {"Own:ParentColor", "Own:Color"}},
        {"Cursor", [](auto* P, auto*, auto*) { P->SetCursor(crHandPoint); }, {"Parent:Cursor"}},
        {"Invalidate", [](auto* P, auto*, auto*) { P->Invalidate(); }, {"Parent:Invalidate"}},
        {"Removing",
         [](auto*, auto* F, auto*) { F->SetParent(nullptr); },
         {"Parent:Change", "Parent:ListChange"}},
        {"Inserting",
         [](auto*, auto*, auto* O) {
             O->SetParent(nullptr);
             // Drops the lines of the removal just above, so that the list holds the insertion
             // alone.
             TControlLog::Clear();
             // Parent can be found by name although Own has left it, because SetParent changes the
             // parent and not the owner.
             O->SetParent(dynamic_cast<TWinControl*>(O->Owner()->FindComponent(u"Parent")));
         },
         {"Parent:ListChange", "Own:ParentColor", "Own:ParentFont", "Own:ParentShowHint",
          "Own:ParentBiDiMode", "Parent:Change"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TTestPanel* Parent = New<TTestPanel>(nullptr, u"Parent", Bounds(0, 0, 100, 100));
        TTestShape* Follower = New<TTestShape>(Parent, u"Follower", Bounds(0, 0, 10, 10));
        TTestShape* Own = New<TTestShape>(Parent, u"Own", Bounds(0, 0, 10, 10));
        // Setting a colour or a font height is enough to stop following the parent. For the hint
        // the flag is also switched off explicitly, so that Own keeps its value when Parent's
        // changes.
        Own->SetColor(clBlue);
        Own->Font()->SetHeight(-9);
        Own->SetShowHint(false);
        Own->SetParentShowHint(false);
        // Switched on after the tree is built and set up, so those messages stay out of the list.
        TControlLog::Recorded = NotificationNumbers();
        TControlLog::Clear();
        C.Change(Parent, Follower, Own);
        EXPECT_EQ(TControlLog::Lines(Notifications), C.Expected);
        // Emptied before the controls are destroyed, which keeps the teardown and the next case's
        // set-up out of the log.
        TControlLog::Recorded.clear();
        // Each case gets a new tree. The Inserting case looks up "Parent" by name, so no earlier
        // control of that name may be left in Owner.
        Owner->DestroyComponents();
    }
}

TEST_F(Controls, ParentValuesFollowUntilTheChildSetsItsOwn)
{
    TTestPanel* Parent = New<TTestPanel>(nullptr, u"Parent", Bounds(0, 0, 100, 100));
    Parent->SetColor(clYellow);
    Parent->Font()->SetName(u"DejaVu Serif");
    Parent->SetShowHint(true);
    // Created after Parent got its values, so the checks below show that a child picks them up on
    // joining, not just when they change later.
    TTestShape* Child = New<TTestShape>(Parent, u"Child", Bounds(0, 0, 10, 10));
    EXPECT_EQ(Child->Color(), clYellow);
    EXPECT_EQ(Child->Font()->GetName(), u"DejaVu Serif");
    EXPECT_TRUE(Child->ShowHint());
    EXPECT_TRUE(Child->ParentColor());
    EXPECT_TRUE(Child->ParentFont());
    // Setting the value also turns ParentColor off, which is why the green given to Parent below
    // doesn't reach Child.
    Child->SetColor(clRed);
    Child->Font()->SetHeight(-30);
    EXPECT_FALSE(Child->ParentColor());
    EXPECT_FALSE(Child->ParentFont());
    Parent->SetColor(clGreen);
    EXPECT_EQ(Child->Color(), clRed);
    // Turning the flag on again takes the parent's present colour at once: green, not the yellow
    // Child started with.
    Child->SetParentColor(true);
    EXPECT_EQ(Child->Color(), clGreen);
    delete Parent;
}

TEST_F(Controls, WindowsAreMadeWhenShowingAndFollowTheControl)
{
    TTestForm* Form = NewForm(Bounds(100, 100, 300, 200));
    TTestPanel* Panel = New<TTestPanel>(Form, u"Panel", Bounds(10, 10, 100, 50));
    TTestPanel* Hidden = New<TTestPanel>(Form, u"Hidden", Bounds(10, 70, 100, 50));
    // Hidden before the form is shown, so showing the form makes a window for Panel but not for
    // this one.
    Hidden->Hide();
    EXPECT_FALSE(Panel->HandleAllocated());
    Form->Show();
    ASSERT_TRUE(Panel->HandleAllocated());
    EXPECT_TRUE(Panel->Showing());
    EXPECT_FALSE(Hidden->HandleAllocated());
    EXPECT_EQ(FindControl(Panel->Handle()), Panel);
    EXPECT_EQ(GetParent(Panel->Handle()), Form->Handle());
    EXPECT_NE(Null->NativeOf(Form->Handle()), nullptr);

    // Bounds, text and visibility go to the window; a window moved by someone else moves the control.
    Panel->SetBounds(20, 30, 120, 60);
    TRect R;
    GetWindowRect(Panel->Handle(), R);
    // GetWindowRect gives screen coordinates: the form's (100, 100) plus (20, 30) is (120, 130).
    EXPECT_EQ(R, Bounds(120, 130, 120, 60));
    Form->SetCaption(u"Title");
    EXPECT_EQ(Null->NativeOf(Form->Handle())->Title, u"Title");
    // Goes straight to the window, past the control, which has to take over the new bounds. Its
    // origin becomes (105, 106), so the screen point (110, 110) is (5, 4) in it.
    MoveWindow(Panel->Handle(), 5, 6, 70, 80, true);
    EXPECT_EQ(Panel->BoundsRect(), Bounds(5, 6, 70, 80));
    EXPECT_EQ(Panel->ClientOrigin(), Point(105, 106));
    EXPECT_EQ(Panel->ScreenToClient({110, 110}), Point(5, 4));
    Panel->Hide();
    EXPECT_FALSE(IsWindowVisible(Panel->Handle()));
    EXPECT_FALSE(Panel->Showing());

    // The window can be made again; disabling reaches it.
    const HWND Old = Panel->Handle();
    // Shown again first, so that the check after the remake proves the new window comes up
    // visible.
    Panel->Show();
    Panel->Perform(CM_RECREATEWND);
    // The handle changes when the window is remade, so code that keeps one across CM_RECREATEWND
    // holds a dead window.
    EXPECT_NE(Panel->Handle(), Old);
    EXPECT_FALSE(IsWindow(Old));
    EXPECT_TRUE(IsWindowVisible(Panel->Handle()));
    Panel->SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(Panel->Handle()));
    delete Form;
    EXPECT_FALSE(IsWindow(Old));
}

TEST_F(Controls, AControlWithoutAParentControlLivesInAParentWindow)
{
    // A bare window handle with no control behind it, made by the fixture's helper.
    const HWND Host = Form(Bounds(50, 50, 200, 100), WS_POPUP | WS_VISIBLE);
    TTestPanel* Panel = New<TTestPanel>(nullptr, u"Panel", Bounds(10, 20, 50, 30));
    // With neither a parent control nor a parent window there is nothing to create the window in,
    // so asking for the handle raises an exception.
    EXPECT_THROW((void)Panel->Handle(), EInvalidOperation);
    Panel->SetColor(clRed);
    // Creates the window straight away; no call to Show is needed. Its origin is the host's (50,
    // 50) plus (10, 20).
    Panel->SetParentWindow(Host);
    ASSERT_TRUE(Panel->HandleAllocated());
    EXPECT_EQ(GetParent(Panel->Handle()), Host);
    EXPECT_TRUE(Panel->Showing());
    EXPECT_EQ(Panel->ClientOrigin(), Point(60, 70));
    PumpMessages();
    EXPECT_EQ(ScreenAt(65, 75), 0xFF0000u);
    // Without a form it focuses its own window.
    Panel->SetFocus();
    EXPECT_TRUE(Panel->Focused());
    delete Panel;
}

TEST_F(Controls, APopupMenuThatGoesAwayIsForgotten)
{
    TTestShape* Shape = New<TTestShape>(nullptr, u"Shape", Bounds(0, 0, 10, 10));
    // Has no owner and isn't a child of Shape, so neither of those ties can clear the pointer;
    // Shape has to learn of the deletion in some other way.
    TPopupMenu* Menu = TPopupMenu::Create(nullptr);
    Shape->SetPopupMenu(Menu);
    EXPECT_EQ(Shape->PopupMenu(), Menu);
    delete Menu;
    EXPECT_EQ(Shape->PopupMenu(), nullptr);
}

// A control tree written by TWriter and read back by TReader: children, parents, properties, the
// tab order, Loaded once each, and anchors laid out for the size the stream gave.
TEST_F(Controls, ATreeStreamsThroughTheFilerAndBack)
{
    TTestForm* Form = NewForm(Bounds(0, 0, 300, 200), u"Form1");
    Form->SetCaption(u"Streamed");
    // The form owns what it streams.
    TTestPanel* Panel = New<TTestPanel>(Form, u"Panel1", Bounds(0, 0, 300, 40), Form);
    Panel->SetAlign(TAlign::alTop);
    Panel->SetColor(clRed);
    Panel->SetTabStop(true);
    TTestPanel* Second = New<TTestPanel>(Form, u"Panel2", Bounds(10, 50, 100, 100), Form);
    // Puts Panel2 ahead of Panel1, the reverse of their creation, so the order read back can't
    // come right by accident.
    Second->SetTabOrder(0);
    Second->Padding()->SetMargins(1, 2, 3, 4);
    TTestShape* Shape = New<TTestShape>(Second, u"Shape1", Bounds(60, 70, 30, 20), Form);
    // Without the left and top anchors the shape moves with the far edges instead of stretching;
    // the resize near the end relies on this.
    Shape->SetAnchors({TAnchorKind::akRight, TAnchorKind::akBottom});
    Shape->SetCaption(u"Caption");
    Shape->Font()->SetHeight(-15);
    Shape->SetCursor(crHandPoint);
    Shape->Margins()->SetLeft(7);

    TBytesStream Stream;
    Stream.WriteComponent(Form);
    TBytesStream Text;
    // Writing leaves the position at the end, so the stream is rewound before each of its three
    // reads.
    Stream.SetPosition(0);
    ObjectBinaryToText(&Stream, &Text);
    const std::string Source(reinterpret_cast<const char*>(Text.Bytes().data()), size_t(Text.GetSize()));
    EXPECT_NE(Source.find("Cursor = crHandPoint"), std::string::npos) << Source;
    EXPECT_NE(Source.find("Anchors = [akRight, akBottom]"), std::string::npos) << Source;
    // Only the panel that has a colour of its own stores it.
    size_t Colors = 0;
    // The leading space keeps "ParentColor = " from matching. Panel1's red is the one colour
    // counted.
    for (size_t At = Source.find(" Color = "); At != std::string::npos; At = Source.find(" Color = ", At + 1))
        ++Colors;
    EXPECT_EQ(Colors, 1u) << Source;

    Stream.SetPosition(0);
    // A null root makes the reader create the form itself; the later read passes a form and gets
    // that same one back.
    auto* Copy = dynamic_cast<TTestForm*>(Stream.ReadComponent(nullptr));
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->Caption(), u"Streamed");
    ASSERT_EQ(Copy->ControlCount(), 2);
    auto* Panel1 = dynamic_cast<TTestPanel*>(Copy->FindComponent(u"Panel1"));
    auto* Panel2 = dynamic_cast<TTestPanel*>(Copy->FindComponent(u"Panel2"));
    auto* Shape1 = dynamic_cast<TTestShape*>(Copy->FindComponent(u"Shape1"));
    ASSERT_TRUE(Panel1 && Panel2 && Shape1);
    EXPECT_EQ(Panel1->Parent(), Copy);
    EXPECT_EQ(Shape1->Parent(), Panel2);
    // The root owns the whole tree, while the parent is the panel the shape sits in.
    EXPECT_EQ(Shape1->Owner(), Copy);
    EXPECT_EQ(Panel1->BoundsRect(), Bounds(0, 0, 300, 40));
    EXPECT_EQ(Panel1->Color(), clRed);
    EXPECT_FALSE(Panel1->ParentColor());
    EXPECT_TRUE(Panel1->TabStop());
    EXPECT_EQ(Panel2->TabOrder(), 0);
    EXPECT_EQ(Panel1->TabOrder(), 1);
    EXPECT_EQ(Panel2->Padding()->Bottom(), 4);
    EXPECT_EQ(Shape1->Caption(), u"Caption");
    EXPECT_EQ(Shape1->Font()->GetHeight(), -15);
    EXPECT_EQ(Shape1->Color(), Panel2->Color());
    EXPECT_EQ(Shape1->Cursor(), crHandPoint);
    EXPECT_EQ(Shape1->Margins()->Left(), 7);
    // Left was set to 7 before writing and Top was not touched, so setting one side leaves the
    // other at its default of 3.
    EXPECT_EQ(Shape1->Margins()->Top(), 3);
    EXPECT_EQ(Panel1->LoadedCalls, 1);
    EXPECT_EQ(Shape1->LoadedCalls, 1);
    EXPECT_FALSE(Shape1->ComponentState().Contains(TComponentStateItem::csLoading));
    // Panel2 grows from 100 x 100 to 150 x 130, so Shape1 moves by (50, 30) from (60, 70) to (110,
    // 100) and keeps its size. The distances must come from the streamed bounds, not from a size
    // the panel had while loading.
    Panel2->SetBounds(10, 50, 150, 130);
    EXPECT_EQ(Shape1->BoundsRect(), Bounds(110, 100, 30, 20));
    delete Copy;

    // Read into an existing root, the children join it.
    delete Form;
    TTestForm* Target = NewForm(Bounds(0, 0, 500, 400), u"Target");
    Stream.SetPosition(0);
    EXPECT_EQ(Stream.ReadComponent(Target), Target);
    ASSERT_EQ(Target->ControlCount(), 2);
    EXPECT_EQ(Target->Controls(0)->Name(), u"Panel1");
    // The children belong to the form passed in, not to a form created by the reader.
    EXPECT_EQ(Target->Controls(0)->Owner(), Target);
}

} // namespace
