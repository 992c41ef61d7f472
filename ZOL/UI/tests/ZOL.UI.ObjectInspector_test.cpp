/*
 * Tests the object inspector on two levels: first its engine alone, then the whole control on a
 * visible form, driven by keys, clicks and modal dialogs. Both fixtures find rows by a dotted path
 * such as Font.Style.fsBold, write or edit them, and compare the row texts with the fields of the
 * inspected object. Tests that write those fields directly call Repopulate before they read the
 * rows again. Two small property editors, registered for one event and one text property, supply
 * the rows that need a handler name or a dialog.
 */
#include "ZOL.UI.ObjectInspector.h"

#include "InspectedTestClasses.h"
#include "TestModal.h"
#include "TestWindows.h"
#include "TestZOLControls.h"
#include "TreeListTest.h"

#include "RTL.Exceptions.h"
#include "UI.Forms.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.ColorPicker.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.Dialogs.FontPicker.h"

#include "RTL.FormatSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

// Has the same published properties as its base but is a class of its own, so the tests can
// separate what is kept per class from what is kept per object.
class TOtherInspected : public TInspected
{
    RTL_CLASS(TOtherInspected, TInspected)
public:
    using TInspected::TInspected;
};

} // namespace

// The anonymous namespace is closed before this macro and opened again after it, so that the macro
// stands at global scope.
RTL_REGISTER_CLASS(TOtherInspected);

namespace {

// TEngineTest supplies Engine, and TLambdaEvents supplies On, which turns a lambda into an event
// handler. Form is a plain component here: it only serves as the owner of the inspected objects.
class ObjectInspectorTest : public TEngineTest<TZOLObjectInspectorSubClass>, protected TLambdaEvents
{
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        Object = TInspected::Create(Form.get());
        Object->SetName(u"Object");
    }
    // The captions of ANode's children (the top-level rows without one), each followed by its own
    // children in parentheses when it has any.
    std::string Tree(TZOLTreeListNode* ANode = nullptr, bool ADeep = false)
    {
        // The root has no row of its own, so starting there yields the top-level rows.
        TZOLTreeListNode* Node = ANode ? ANode : Engine->GetRootNode();
        std::string Text;
        // Children() may be null for a node without rows below it, so it is tested before Count.
        for (Integer I = 0; Node->Children() && I < Node->Children()->Count(); ++I) {
            TZOLTreeListNode* Child = Node->Children()->Items(I);
            // A blank goes before each caption except the first. The walk reads nodes, not visible
            // rows, so collapsed children are listed too; with ADeep a result looks like
            // Font(Style(fsBold)).
            Text += (I ? " " : "") + UTF8Encode(Child->GetValue(0));
            if (ADeep && Child->Children() && Child->Children()->Count())
                Text += "(" + Tree(Child, true) + ")";
        }
        return Text;
    }
    TZOLObjectInspectorNode* Row(const char16_t* APath)
    {
        // A row that is not found is reported with its path, and the null is still returned. Tests
        // that expect no row therefore call Engine->FindNode themselves.
        TZOLObjectInspectorNode* Node = Engine->FindNode(APath);
        EXPECT_NE(Node, nullptr) << UTF8Encode(APath);
        return Node;
    }

    std::unique_ptr<TComponent> Form{TComponent::Create(nullptr)};
    // Form was passed as its owner, so it is not freed here; one test deletes it early on purpose.
    TInspected* Object = nullptr;
};

TEST_F(ObjectInspectorTest, RowsForThePublishedPropertiesOfEveryShownKind)
{
    Engine->SetInspectedObject(Object);
    // The blanks at both ends allow a search for whole captions: " Kind " is not found within "
    // Kinds ", and the first and last rows can still match.
    const std::string Rows = " " + Tree() + " ";
    for (const char* Shown : {"Name", "Number", "Fixed", "Ratio", "Caption", "Active", "Kind", "Kinds",
                              "Color", "Tint", "Link", "Peer", "Font", "Options"})
        EXPECT_NE(Rows.find(std::string(" ") + Shown + " "), std::string::npos) << Shown;
    // No editor for characters and events, nor a row for a hidden attribute.
    for (const char* Left : {"Letter", "OnChange", "Secret"})
        EXPECT_EQ(Rows.find(std::string(" ") + Left + " "), std::string::npos) << Left;

    // A set opens into one row for each of its elements, and Options into the row of its own
    // property.
    EXPECT_EQ(Tree(Row(u"Kinds")), "ikAlpha ikBeta ikGamma");
    EXPECT_EQ(Tree(Row(u"Options")), "Depth");
    // A component is a reference: no rows of its own.
    Object->FPeer = TInspected::Create(Form.get());
    // The field was written without the engine knowing, so the rows are rebuilt before they are
    // read.
    Engine->Repopulate();
    EXPECT_EQ(Tree(Row(u"Peer")), "");
    // A font: its sample row with the rows of its properties, its style set among them.
    EXPECT_EQ(Row(u"Font")->GetValue(1), u"DejaVu Sans, 9pt");
    EXPECT_NE(Tree(Row(u"Font")).find("Name"), std::string::npos);
    // An element of a set reads as a boolean, and its path runs through all the rows above it.
    EXPECT_EQ(Row(u"Font.Style.fsBold")->GetValue(1), u"False");
    EXPECT_EQ(Row(u"Font.Style.fsBold")->Editor()->FullName(), u"Font.Style.fsBold");
    // An unknown last part gives null instead of the nearest row found, and so does an empty path.
    EXPECT_EQ(Engine->FindNode(u"Font.NoSuch"), nullptr);
    EXPECT_EQ(Engine->FindNode(u""), nullptr);
}

TEST_F(ObjectInspectorTest, HiddenAndRefusedPropertiesLeaveTheOthers)
{
    // The hiding is tied to this class. TInspected keeps its Caption row, which other tests rely
    // on.
    TZOLPropertyEditors::HideProperty(TOtherInspected::StaticClass(), u"Caption");
    TOtherInspected* Other = TOtherInspected::Create(Form.get());
    Engine->SetInspectedObject(Other);
    EXPECT_EQ(Engine->FindNode(u"Caption"), nullptr);
    EXPECT_NE(Engine->FindNode(u"Scratch"), nullptr);

    Engine->OnPropertyAdd =
        On<TZOLObjectInspectorPropertyAddEvent>([](TObject*, TObject*, const TPropInfo* AProp, bool& AAllow) {
            // The handler is asked for each property while the rows are made, so it has to be in
            // place before the next object is set.
            AAllow = AProp->Name() != u"Number";
        });
    Integer Populated = 0;
    // Attached after the first object was shown, so only the second filling is counted and the
    // result is 1.
    Engine->OnPopulated = On<TNotifyEvent>([&](TObject*) { ++Populated; });
    Engine->SetInspectedObject(Object);
    EXPECT_EQ(Engine->FindNode(u"Number"), nullptr);
    EXPECT_NE(Engine->FindNode(u"Fixed"), nullptr);
    EXPECT_EQ(Populated, 1);
}

TEST_F(ObjectInspectorTest, EditingRowsGoesThroughTheEditors)
{
    std::vector<std::string> Log;
    // Captured by reference: setting it to false further down turns the same handler into a veto.
    bool Allow = true;
    Engine->OnPropertyChanging = On<TZOLObjectInspectorPropertyChangingEvent>(
        [&](TObject* Sender, TObject* AObject, const TPropInfo* AProp, TZOLPropertyEditor*,
            const Variant& AValue, bool& AAllow) {
            EXPECT_EQ(Sender, Engine);
            // The event names the object that holds the property, which for Font.Style.fsBold is
            // the font and not the inspected object.
            EXPECT_TRUE(AObject == Object || AObject == Object->FFont);
            Log.push_back("changing " + UTF8Encode(AProp->Name()) + " " + UTF8Encode(VarToStr(AValue)));
            AAllow = Allow;
        });
    Engine->OnPropertyChanged = On<TZOLObjectInspectorPropertyChangedEvent>(
        [&](TObject*, TObject*, const TPropInfo* AProp, TZOLPropertyEditor*) {
            Log.push_back("changed " + UTF8Encode(AProp->Name()));
        });
    Engine->SetInspectedObject(Object);

    Row(u"Number")->SetValue(1, u"12");
    Row(u"Kind")->SetValue(1, u"ikGamma");
    Row(u"Color")->SetValue(1, u"FF0000");
    Row(u"Font.Style.fsBold")->SetValue(1, u"True");
    EXPECT_EQ(Object->FNumber, 12);
    EXPECT_EQ(Object->FKind, TInspectedKind::ikGamma);
    // A colour typed with six digits comes back with full alpha in front, so FF0000 reads
    // FFFF0000.
    EXPECT_EQ(Row(u"Color")->GetValue(1), u"FFFF0000");
    EXPECT_TRUE(Object->FFont->GetStyle().Contains(TFontStyle::fsBold));
    // Four rows were written, and each write is logged once before and once after the change: 4 x
    // 2 = 8.
    EXPECT_EQ(Log.size(), 8u);

    // A value that does not convert: the property's error, the object keeps its value.
    EXPECT_THROW(Row(u"Number")->SetValue(1, u"twelve"), EConvertError);
    // The row still shows the 12 written earlier, so the failed conversion touched neither the
    // object nor the text.
    EXPECT_EQ(Row(u"Number")->GetValue(1), u"12");
    // A veto leaves the value; the row reads it back.
    Allow = false;
    Row(u"Caption")->SetValue(1, u"Vetoed");
    EXPECT_EQ(Row(u"Caption")->GetValue(1), u"");
    // Only the value column is written.
    Row(u"Caption")->SetValue(0, u"Renamed");
    EXPECT_EQ(Row(u"Caption")->GetValue(0), u"Caption");
}

TEST_F(ObjectInspectorTest, ExpansionIsRememberedPerClass)
{
    // Second shares the class of Object, while Other is of a derived class. The first must take
    // over the open rows, the second must not.
    TInspected* Second = TInspected::Create(Form.get());
    TOtherInspected* Other = TOtherInspected::Create(Form.get());
    Engine->SetInspectedObject(Object);
    Row(u"Font")->SetExpanded(true);
    Row(u"Font.Style")->SetExpanded(true);

    Engine->SetInspectedObject(Second);
    EXPECT_TRUE(Row(u"Font")->GetExpanded());
    EXPECT_TRUE(Row(u"Font.Style")->GetExpanded());
    // Kinds was not opened for Object, which shows that the memory holds single rows rather than
    // one state for the whole tree.
    EXPECT_FALSE(Row(u"Kinds")->GetExpanded());
    Engine->SetInspectedObject(Other);
    EXPECT_FALSE(Row(u"Font")->GetExpanded());
    // Returning to the first class shows that the visit to the other one did not overwrite its
    // memory.
    Engine->SetInspectedObject(Second);
    EXPECT_TRUE(Row(u"Font")->GetExpanded());

    // A rebuild of the same object reads the memory as last written.
    Row(u"Font")->SetExpanded(false);
    Engine->Repopulate();
    // Font is open again: collapsing the row had not reached the memory yet, and Repopulate
    // restores from there instead of saving first.
    EXPECT_TRUE(Row(u"Font")->GetExpanded());
}

TEST_F(ObjectInspectorTest, SearchKeepsMatchingRowsWithTheirParents)
{
    Object->FCaption = u"red button";
    Engine->SetInspectedObject(Object);
    // Every word in the caption or every word in the value.
    Engine->SetSearchString(u"button red");
    // The order of the words does not count: the value "red button" answers to "button red".
    EXPECT_EQ(Tree(nullptr, true), "Caption");
    // A child that matches keeps its parents, which open.
    Engine->SetSearchString(u"fsbold");
    EXPECT_EQ(Tree(nullptr, true), "Font(Style(fsBold))");
    // Nothing in this test opened the row, so the search itself must have done it.
    EXPECT_TRUE(Row(u"Font.Style")->GetExpanded());
    // A matching row keeps all its children.
    Engine->SetSearchString(u"dejavu");
    // The word occurs in the value of the Font row, "DejaVu Sans, 9pt", whatever its case. Charset
    // does not contain it and stays only because its parent matched.
    EXPECT_NE(Tree(Row(u"Font")).find("Charset"), std::string::npos);
    Engine->SetSearchString(u"");
    EXPECT_NE(Engine->FindNode(u"Number"), nullptr);
}

TEST_F(ObjectInspectorTest, GroupHeadersOnlyForTwoOrMoreGroups)
{
    Engine->SetInspectedObject(Object);
    EXPECT_FALSE(Engine->OptionsBehavior()->Groups());

    // While this is empty the handler puts Font under Text and the other rows under Other, which
    // makes two groups. Any other content sends every row to Other.
    UnicodeString Single = u"";
    Engine->OnPropertyGetGroupName = On<TZOLObjectInspectorGetGroupNameEvent>(
        [&](TObject*, TZOLObjectInspectorNode* ANode, UnicodeString& AName) {
            AName = Single.empty() && ANode->GetValue(0) == u"Font" ? u"Text" : u"Other";
        });
    Engine->Repopulate();
    EXPECT_TRUE(Engine->OptionsBehavior()->Groups());
    EXPECT_EQ(Engine->Groups()->Count(), 2);
    EXPECT_EQ(Row(u"Font")->Group()->Caption(), u"Text");

    Single = u"one";
    // Group names are asked for while the rows are built, so the new content of Single shows only
    // after another Repopulate. One group alone then switches the headers off.
    Engine->Repopulate();
    EXPECT_FALSE(Engine->OptionsBehavior()->Groups());
}

TEST_F(ObjectInspectorTest, TheInspectedObjectsRemovalEmptiesTheTree)
{
    Engine->SetInspectedObject(Object);
    // Deleted while the engine still inspects it. The engine has to learn of this by itself and
    // drop both its pointer and its rows.
    delete Object;
    EXPECT_EQ(Engine->InspectedObject(), nullptr);
    EXPECT_EQ(Tree(), "");
}

TEST_F(ObjectInspectorTest, TheEngineIsTheEditorsOwnerAndStyleSet)
{
    Engine->SetInspectedObject(Object);
    TZOLPropertyEditor* Editor = Row(u"Number")->Editor();
    // The cast makes both sides pointers to the same interface, as the editor knows its owner only
    // through that.
    EXPECT_EQ(Editor->Owner(), static_cast<IZOLObjectInspector*>(Engine));
    ASSERT_NE(Editor->StyleSet(), nullptr);
    EXPECT_EQ(Editor->StyleSet()->GetStyleHatch(), Engine->StyleHatch());
    EXPECT_EQ(Editor->Owner()->GetInspectedObject(), Object);
    // Until the window control hands over its styles, the custom-drawn cells draw with the defaults.
    TInterfacePtr<IZOLPropertyEditorCustomDraw> Draw;
    ASSERT_TRUE(Supports(Row(u"Active")->Editor(), Draw));
    // The cell is drawn into an off-screen bitmap, and no pixels are compared: the check is that
    // drawing works without styles from a window.
    TZOLDib Dib(100, 20);
    Draw->Draw(Dib.GetCanvas(), Rect(0, 0, 100, 20));
}

TEST_F(ObjectInspectorTest, ViewOptionsFollowTheTreeList)
{
    TZOLObjectInspectorOptionsView* View = Engine->InspectorOptionsView();
    EXPECT_TRUE(View->HighlightNonStorableProperties());
    // Set on the inspector's options and read back from those of the tree list, which is where it
    // takes effect.
    View->SetGridlines({TZOLTreeListGridLine::tlglVertical});
    EXPECT_EQ(Engine->OptionsView()->Nodes()->GridLines(),
              TZOLTreeListGridLines{TZOLTreeListGridLine::tlglVertical});
    EXPECT_TRUE(Engine->OptionsBehavior()->Editing());
    EXPECT_EQ(Engine->Columns()->Count(), 2);
}

TEST_F(ObjectInspectorTest, TheColumnLayoutIsKeptInTheSettingsFile)
{
    Engine->Columns()->Items(0)->SetWidth(80);
    const std::unique_ptr<TZOLIniFile> Settings(TZOLIniFile::Create());
    // The layout goes into a single text. Two columns of seven bytes make 14 bytes, and at two
    // characters a byte that gives the length of 28 expected below.
    Engine->ConfigSave(Settings.get(), u"SkinEditor", u"ObjectInspector");
    // Seven bytes for each of the two columns.
    EXPECT_EQ(Settings->ReadString(u"SkinEditor", u"ObjectInspector.ColumnsData", u"").size(), 28u);
    // A different width is set before loading, so the 80 checked at the end can only come from the
    // settings.
    Engine->Columns()->Items(0)->SetWidth(10);
    Engine->ConfigLoad(Settings.get(), u"SkinEditor", u"ObjectInspector");
    EXPECT_EQ(Engine->Columns()->Items(0)->Width(), 80);
}

TEST_F(ObjectInspectorTest, ReadOnlyRowsAndNeverStoredOnesWhileAskedAreGreyed)
{
    Engine->SetInspectedObject(Object);
    TAlphaColor Background, Text, Shown;
    // Caption can be written and is stored, so its text colour serves as the normal one for the
    // comparisons below.
    Engine->GetRowColors(false, Background, Text, Row(u"Caption"));
    const TAlphaColor Disabled = Engine->Style()->RowColorDisabledText()->GetValue();
    const struct
    {
        const char16_t* Path;
        bool Highlight;
        bool Greyed;
    } Cases[] = {
        {u"Fixed", false, true},
        {u"Scratch", true, true},
        {u"Scratch", false, false},
        {u"Options", true, false},
    };
    for (const auto& Case : Cases) {
        // Scratch is listed with the switch on and off, as it is greyed only while the switch is
        // on. Fixed is greyed even with it off, because it is read-only.
        Engine->InspectorOptionsView()->SetHighlightNonStorableProperties(Case.Highlight);
        Engine->GetRowColors(false, Background, Shown, Row(Case.Path));
        EXPECT_EQ(Shown, Case.Greyed ? Disabled : Text) << UTF8Encode(Case.Path) << " " << Case.Highlight;
    }
}

TEST_F(ObjectInspectorTest, ResettingTheSortRebuildsTheRowsInDeclarationOrder)
{
    Engine->SetInspectedObject(Object);
    // The rows start out sorted by caption, which puts Active first. After the reset Name leads,
    // as the first property declared.
    EXPECT_EQ(Tree().substr(0, 6), "Active");
    Integer Resets = 0;
    // Attached after the rows were filled, so that only the reset below is counted.
    Engine->OnSortReset = On<TNotifyEvent>([&](TObject*) { ++Resets; });
    Engine->Sort(Engine->Columns()->Items(0), TZOLSortDirection::sdDefault, true);
    EXPECT_EQ(Resets, 1);
    EXPECT_EQ(Tree().substr(0, 5), "Name ");
}

} // namespace

namespace {

TEST(ObjectInspectorExpressionEdit, NumericTextIsEvaluated)
{
    using enum TZOLEditNumberOption;
    // The options decide how the text is taken. With digits allowed 2*(3+4) becomes 2*7 = 14 and
    // an empty text becomes 0; with no options the text is returned as typed.
    const struct
    {
        TZOLEditNumberOptions Options;
        const char16_t* Typed;
        const char16_t* Value;
    } Cases[] = {
        {{Digits, Signs, Zeros}, u"2*(3+4)", u"14"},
        {{Digits, Signs, Zeros}, u"", u"0"},
        {{Digits, Decimals, Signs, Zeros}, u"1/4", u"0.25"},
        {{Digits, Decimals, Signs, Zeros}, u"-3/2", u"-1.5"},
        {{}, u"2*(3+4)", u"2*(3+4)"},
    };
    for (const auto& Case : Cases) {
        std::unique_ptr<TZOLObjectInspectorExpressionEdit> Edit(
            TZOLObjectInspectorExpressionEdit::Create(nullptr));
        // The options are set before the text, so they already apply when it is taken over.
        Edit->SetNumbersOnly(Case.Options);
        Edit->SetValueAsText(Case.Typed);
        EXPECT_EQ(Edit->GetValueAsText(), Case.Value) << UTF8Encode(Case.Typed);
    }
}

TEST(ObjectInspectorExpressionEdit, AnExpressionThatDoesNotEvaluateIsNoNumber)
{
    std::unique_ptr<TZOLObjectInspectorExpressionEdit> Edit(
        TZOLObjectInspectorExpressionEdit::Create(nullptr));
    Edit->SetNumbersOnly({TZOLEditNumberOption::Digits});
    // The open parenthesis makes the expression incomplete, and the error comes at once, when the
    // text is set.
    EXPECT_THROW(Edit->SetText(u"2*("), EConvertError);
}

} // namespace

// ---- The inspector on a form ----

namespace {

// What the editor user interface registers for events: the handler's name as the value.
class TEventInspected : public TInspected
{
    RTL_CLASS(TEventInspected, TInspected)
public:
    using TInspected::TInspected;
    // The OnChange row shows and edits this name only; no handler is connected to the event
    // itself.
    UnicodeString FOnChangeName;
};

class TEventNameEditor : public TZOLPropertyEditor
{
    RTL_CLASS(TEventNameEditor, TZOLPropertyEditor)
public:
    using TZOLPropertyEditor::TZOLPropertyEditor;
    // The cast relies on the registration in SetUp, which ties this editor to TEventInspected.
    UnicodeString GetValueText() override { return static_cast<TEventInspected*>(Instance())->FOnChangeName; }
    void SetValueText(const UnicodeString& AText) override
    {
        // A refused text returns before anything is stored, and AfterChange is reached only once
        // the field holds the new name. The two calls must keep enclosing the assignment.
        if (!BeforeChange(AText)) return;
        static_cast<TEventInspected*>(Instance())->FOnChangeName = AText;
        AfterChange();
    }
};

// A text with a dialog behind its "…" button.
class TDialogEditor : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorDialog>
{
    RTL_CLASS(TDialogEditor, TZOLPropertyEditor)
public:
    using TImplements::TImplements;
    // Static, because the inspector creates the editors and the test has no instance at hand. Both
    // values outlive a single test, so whoever changes them has to put them back.
    static inline Integer Runs = 0;
    static inline bool Enabled = true;
    [[nodiscard]] bool IsDialogEnabled() override { return Enabled; }
    void Edit() override
    {
        ++Runs;
        // The outcome of the dialog takes the same way as typed text, so a run is visible both in
        // Runs and in the value 99.
        SetValueText(u"99");
    }
};

} // namespace

RTL_REGISTER_CLASS(TEventInspected);
RTL_DEFINE_CLASS(TEventNameEditor);
RTL_DEFINE_CLASS(TDialogEditor);

namespace {

// An inspector of 300 x 820 on a form, an edit after it, inspecting an object of every kind with a
// named component to link to.
class ObjectInspectorControl : public TWindowTest, protected TLambdaEvents
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        // The initializer of a local static runs once in the process, whereas SetUp runs before
        // every test, so the two editors are registered a single time. Registration goes by
        // property type, class and name; the type is read from the property itself.
        static const bool Registered = [] {
            const TPropInfo* OnChange = TEventInspected::StaticClass()->FindProperty(u"OnChange");
            TZOLPropertyEditors::Register(OnChange->PropType(), TEventInspected::StaticClass(), u"OnChange",
                                          ClassOf<TEventNameEditor>());
            const TPropInfo* Scratch = TEventInspected::StaticClass()->FindProperty(u"Scratch");
            TZOLPropertyEditors::Register(Scratch->PropType(), TEventInspected::StaticClass(), u"Scratch",
                                          ClassOf<TDialogEditor>());
            return true;
        }();
        (void)Registered;
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 340, 900);
        Form->SetColor(clWhite);
        Inspector = TZOLObjectInspector::Create(Form.get());
        Inspector->SetBoundsRect(Rect(10, 10, 310, 830));
        Inspector->SetParent(Form.get());
        // Apart from the inspector this is the only control on the form, so Tab arrives here
        // whether the focus leaves the inspector forwards or backwards.
        After = TZOLEdit::Create(Form.get());
        After->SetBoundsRect(Rect(10, 840, 310, 861));
        After->SetParent(Form.get());
        Engine = Inspector->SubClass();
        Object = TEventInspected::Create(Form.get());
        Object->SetName(u"Object");
        Target = TComponent::Create(Form.get());
        // The Link row offers components by their names, so this one has to have a name to be
        // picked.
        Target->SetName(u"Target");
        Inspector->SetInspectedObject(Object);
        Form->Show();
        // Injected keys go to the control with the keyboard focus, so the tree list takes it once
        // the form is shown.
        Inspector->TreeList()->SetFocus();
        PumpMessages();
    }
    void TearDown() override
    {
        // The form goes first, and the messages left by its end are handled before the base class
        // takes its own set-up down.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    TZOLObjectInspectorNode* Row(const char16_t* APath)
    {
        TZOLObjectInspectorNode* Node = Engine->FindNode(APath);
        EXPECT_NE(Node, nullptr) << UTF8Encode(APath);
        return Node;
    }
    void Focus(const char16_t* APath)
    {
        // This moves the focused row inside the tree; the keyboard focus is a separate matter,
        // settled in SetUp.
        Engine->SetFocusedNode(Row(APath));
        PumpMessages();
    }
    [[nodiscard]] TZOLTreeListEditingController* Controller() const { return Engine->EditingController(); }
    // The value cell of a row, in the tree list's client coordinates.
    [[nodiscard]] TRect ValueCell(const char16_t* APath)
    {
        TZOLTreeListContentViewInfo* Content = Engine->Content();
        TZOLCompoundControlBaseContentCell* Cell = nullptr;
        EXPECT_TRUE(Content->RowCells()->Find(Row(APath), Cell));
        const TRect R = Cell->GetAbsoluteBounds();
        // The cell found above spans the whole row. Its left edge is replaced by that of column 1,
        // the value column, so that a click at Left + 20 lands on the value and not on the
        // caption.
        const Integer Left = Content->ColumnBar()->Column(1)->Bounds().Left;
        return Rect(Left, R.Top, R.Right, R.Bottom);
    }

    std::unique_ptr<TForm> Form;
    // This pointer and those below are borrowed. The form owns the objects made in SetUp and the
    // engine belongs to the inspector, so none of them may be used once Form is reset.
    TZOLObjectInspector* Inspector = nullptr;
    TZOLEdit* After = nullptr;
    TZOLObjectInspectorSubClass* Engine = nullptr;
    TEventInspected* Object = nullptr;
    TComponent* Target = nullptr;
};

TEST_F(ObjectInspectorControl, ACodeMadeInspectorIs200By400WithoutBordersAndHidesItsSearchBox)
{
    std::unique_ptr<TZOLObjectInspector> Fresh(TZOLObjectInspector::Create(nullptr));
    EXPECT_EQ(Fresh->Width(), 200);
    EXPECT_EQ(Fresh->Height(), 400);
    EXPECT_EQ(Fresh->Borders(), TZOLBorders());
    EXPECT_FALSE(Fresh->SearchBox());
    EXPECT_EQ(Fresh->TreeList()->Align(), TAlign::alClient);
    // Column 0 holds the captions, so the incremental search goes by property name.
    EXPECT_EQ(Fresh->TreeList()->OptionsBehavior()->IncSearchColumnIndex(), 0);
    EXPECT_EQ(Fresh->SubClass()->Columns()->Count(), 2);
}

// Each kind by keyboard: Enter opens the value, the steps edit it, Enter applies.
TEST_F(ObjectInspectorControl, EveryKindIsEditedByKeyboard)
{
    using TStep = std::variant<const char16_t*, Word>;
    // A step is either a text to type or a key to press, and the casts to Word make a key code
    // choose the second kind. Kind starts at ikAlpha, so two presses of Down reach ikGamma. The x
    // in 42x is not accepted by the number's edit, which leaves 42.
    const struct
    {
        const char16_t* Path;
        std::vector<TStep> Steps;
        const char16_t* Shown;
    } Cases[] = {
        {u"Caption", {u"Hello"}, u"Hello"},
        {u"Number", {u"42x"}, u"42"},
        {u"Ratio", {u"2.5"}, u"2.5"},
        {u"Kind", {Word(VK_DOWN), Word(VK_DOWN)}, u"ikGamma"},
        {u"Kinds.ikBeta", {Word(VK_SPACE)}, u"True"},
        {u"Active", {Word(VK_SPACE)}, u"True"},
        {u"Color", {u"FF8000"}, u"FFFF8000"},
        {u"Font", {u"DejaVu Serif, 12pt"}, u"DejaVu Serif, 12pt"},
        {u"Font.Size", {u"14"}, u"14"},
        {u"Link", {Word(VK_DOWN), Word(VK_DOWN)}, u"Target"},
        {u"OnChange", {u"ObjectChange"}, u"ObjectChange"},
    };
    for (const auto& Case : Cases) {
        Focus(Case.Path);
        Press(VK_RETURN);
        ASSERT_TRUE(Controller()->IsEditing()) << UTF8Encode(Case.Path);
        for (const TStep& Step : Case.Steps)
            if (const auto* Text = std::get_if<const char16_t*>(&Step))
                Type(*Text);
            else
                Press(std::get<Word>(Step));
        Press(VK_RETURN);
        EXPECT_FALSE(Controller()->IsEditing()) << UTF8Encode(Case.Path);
        // Both sides are turned into UTF-8, so a failure prints readable text.
        EXPECT_EQ(UTF8Encode(Row(Case.Path)->GetValue(1)), UTF8Encode(Case.Shown)) << UTF8Encode(Case.Path);
    }
    EXPECT_EQ(Object->FCaption, u"Hello");
    EXPECT_EQ(Object->FKind, TInspectedKind::ikGamma);
    EXPECT_TRUE(Object->FKinds.Contains(TInspectedKind::ikBeta));
    EXPECT_EQ(Object->FLink, Target);
    EXPECT_EQ(Object->FFont->GetName(), u"DejaVu Serif");
    // The cases share one object: the Font row set the size to 12, and the later Font.Size row
    // replaced it with 14 while keeping the name.
    EXPECT_EQ(Object->FFont->GetSize(), 14);
    // The row of the whole set follows the change made in one of its element rows.
    EXPECT_EQ(Row(u"Kinds")->GetValue(1), u"[ikBeta]");
    // Escape leaves the value.
    Focus(u"Caption");
    Press(VK_RETURN);
    Type(u"Dropped");
    Press(VK_ESCAPE);
    EXPECT_EQ(Object->FCaption, u"Hello");
}

TEST_F(ObjectInspectorControl, TypedFloatsStoreUnderADecimalComma)
{
    // The format settings are shared by the whole process, so they are copied here and put back at
    // the end.
    const TFormatSettings Saved = FormatSettings();
    FormatSettings() = TFormatSettings::Create("de_DE");
    for (const bool Expressions : {true, false}) {
        Inspector->OptionsBehavior()->SetAllowExpressions(Expressions);
        Engine->Repopulate();
        Focus(u"Ratio");
        Press(VK_RETURN);
        auto* Edit = dynamic_cast<TZOLEdit*>(Controller()->Edit());
        ASSERT_NE(Edit, nullptr);
        // The number is typed with a point although the settings ask for a comma. In both modes it
        // must arrive as a number, and the row shows it with a point again.
        Edit->SetValueAsText(Expressions ? u"1/4" : u"0.75");
        Controller()->Apply(Edit);
        Press(VK_ESCAPE);
        EXPECT_DOUBLE_EQ(Object->FRatio, Expressions ? 0.25 : 0.75);
        EXPECT_EQ(Row(u"Ratio")->GetValue(1), Expressions ? u"0.25" : u"0.75");
    }
    FormatSettings() = Saved;
}

TEST_F(ObjectInspectorControl, ExpressionsAreEvaluatedAndAValueThatDoesNotConvertKeepsTheObjectsValue)
{
    Inspector->OptionsBehavior()->SetAllowExpressions(true);
    // Starting from 5, both later results, 14 and then 0 for the empty text, are real changes.
    Object->FNumber = 5;
    Engine->Repopulate();
    const struct
    {
        const char16_t* Path;
        const char16_t* Typed;
        const char16_t* Shown;
    } Cases[] = {
        {u"Number", u"2*(3+4)", u"14"},
        {u"Ratio", u"1/4", u"0.25"},
        {u"Number", u"", u"0"},
    };
    for (const auto& Case : Cases) {
        Focus(Case.Path);
        Press(VK_RETURN);
        auto* Edit = dynamic_cast<TZOLObjectInspectorExpressionEdit*>(Controller()->Edit());
        ASSERT_NE(Edit, nullptr);
        Edit->SetValueAsText(Case.Typed);
        Controller()->Apply(Edit);
        EXPECT_EQ(UTF8Encode(Row(Case.Path)->GetValue(1)), UTF8Encode(Case.Shown)) << UTF8Encode(Case.Typed);
        // Reported without a key while the inspector has the focus: the editor stays and shows the value.
        ASSERT_EQ(Controller()->Edit(), Edit);
        EXPECT_EQ(UTF8Encode(Edit->Text()), UTF8Encode(Case.Shown));
        // Escape closes the editor but does not take back a value that was already applied, as the
        // check of FRatio after the loop confirms.
        Press(VK_ESCAPE);
    }
    EXPECT_DOUBLE_EQ(Object->FRatio, 0.25);

    Focus(u"Number");
    Press(VK_RETURN);
    TComponent* Edit = Controller()->Edit();
    Type(u"2*(");
    EXPECT_THROW(Controller()->Apply(Edit), EConvertError);
    // The 0 comes from the last case of the table. The failed text changed nothing, and the editor
    // stays open so that it can be corrected.
    EXPECT_EQ(Object->FNumber, 0);
    EXPECT_TRUE(Controller()->IsEditing());
    // Without expressions a number's edit takes digits and signs only.
    Press(VK_ESCAPE);
    // The failed editor is closed before the option changes, so the next Enter opens a new one
    // under the new setting.
    Inspector->OptionsBehavior()->SetAllowExpressions(false);
    Press(VK_RETURN);
    auto* Plain = dynamic_cast<TZOLEdit*>(Controller()->Edit());
    ASSERT_NE(Plain, nullptr);
    EXPECT_EQ(Plain->NumbersOnly(),
              (TZOLEditNumberOptions{TZOLEditNumberOption::Digits, TZOLEditNumberOption::Signs,
                                     TZOLEditNumberOption::Zeros}));
}

TEST_F(ObjectInspectorControl, TabMovesFromValueToValueAndLeavesTheInspectorAtTheEnds)
{
    TZOLTreeListNodeList* Rows = Engine->AbsoluteVisibleNodes();
    Focus(u"Caption");
    // The position among the visible rows is used, so the neighbour is found whatever property the
    // sorting puts there.
    const Integer Index = Rows->IndexOf(Row(u"Caption"));
    Press(VK_RETURN);
    Type(u"Renamed");
    Press(VK_TAB);
    EXPECT_EQ(Object->FCaption, u"Renamed") << "a modified value is committed first";
    EXPECT_EQ(Engine->FocusedNode(), Rows->Items(Index + 1));
    EXPECT_TRUE(Controller()->IsEditing());
    Press(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Engine->FocusedNode(), Rows->Items(Index));
    EXPECT_TRUE(Controller()->IsEditing());

    // Shift+Tab on the first row and Tab on the last one have no further value to go to, so the
    // focus must leave the inspector.
    const struct
    {
        Integer Row;
        bool Shift;
    } Ends[] = {{0, true}, {Rows->Count() - 1, false}};
    for (const auto& End : Ends) {
        Press(VK_ESCAPE);
        // The previous round ended with the focus in After, so it is brought back before the next
        // end is tried.
        Inspector->TreeList()->SetFocus();
        Engine->SetFocusedNode(Rows->Items(End.Row));
        PumpMessages();
        if (End.Shift)
            Press(VK_TAB, {VK_SHIFT});
        else
            Press(VK_TAB);
        EXPECT_TRUE(After->Focused()) << End.Row;
    }
}

TEST_F(ObjectInspectorControl, AClickOnAValueOpensItsEditorAndReachesIt)
{
    const TRect Active = ValueCell(u"Active");
    // The point is given in the client coordinates of the tree list, which is what ValueCell
    // returns.
    ClickOnce(Null, Inspector->TreeList(), {Active.Left + 20, Active.CenterPoint().Y});
    ASSERT_NE(dynamic_cast<TZOLInplaceCheckBox*>(Controller()->Edit()), nullptr);
    EXPECT_TRUE(Object->FActive) << "the click that opened the check box toggled it";
    EXPECT_TRUE(Controller()->IsEditing()) << "a toggle by the mouse keeps the box open";

    const TRect Caption = ValueCell(u"Caption");
    ClickOnce(Null, Inspector->TreeList(), {Caption.Left + 20, Caption.CenterPoint().Y});
    auto* Edit = dynamic_cast<TZOLEdit*>(Controller()->Edit());
    ASSERT_NE(Edit, nullptr);
    // Having the focus shows that the click went on to the edit and did not merely select the row.
    EXPECT_TRUE(Edit->Focused());
}

TEST_F(ObjectInspectorControl, AValueListDropsDownAndAClickedItemIsApplied)
{
    Focus(u"Kind");
    Press(VK_RETURN);
    auto* Edit = dynamic_cast<TZOLComboBox*>(Controller()->Edit());
    ASSERT_NE(Edit, nullptr);
    EXPECT_EQ(Edit->Items()->Count(), 3);
    EXPECT_EQ(Edit->ItemIndex(), 0);
    Press(VK_F4);
    ASSERT_TRUE(Edit->DroppedDown());
    TZOLBasicDropDownList* List = nullptr;
    ASSERT_TRUE(Edit->TryGetDropDownList(List));
    PumpMessages();
    WriteControlPng("ObjectInspectorValueList", Null, Inspector);
    // Row 2 of the list, counted from 0, is ikGamma. Its rectangle belongs to the drop-down
    // window, so the click below is sent there and not to the tree list.
    const TRect Item = List->Content()->RowCells()->Cells(2)->GetAbsoluteBounds();
    ClickOnce(Null, Edit->DropDownWindow(), Item.CenterPoint());
    EXPECT_EQ(Object->FKind, TInspectedKind::ikGamma);
    EXPECT_FALSE(Edit->DroppedDown());
    EXPECT_EQ(Controller()->Edit(), Edit) << "a pick by the mouse keeps the editor";
    EXPECT_EQ(Edit->Text(), u"ikGamma");
}

TEST_F(ObjectInspectorControl, TheDialogButtonOfTheSelectedRowRunsTheDialog)
{
    TDialogEditor::Runs = 0;
    Focus(u"Scratch");
    auto* Node = static_cast<TZOLObjectInspectorNodeViewInfo*>(Engine->Content()->NodeViewInfo());
    TZOLCompoundControlBaseContentCell* Cell = nullptr;
    ASSERT_TRUE(Engine->Content()->RowCells()->Find(Row(u"Scratch"), Cell));
    // One view info object describes whichever row it was last given, so it has to be initialized
    // for Scratch before HasButton and ButtonRect are asked.
    Node->Initialize(Row(u"Scratch"), Cell->Height(), Cell->Flags());
    ASSERT_TRUE(Node->HasButton());
    TRect Button = Node->ButtonRect();
    // The button's rectangle is relative to its row. Adding the corner of the cell turns it into
    // the client coordinates that the click needs.
    Button.Offset(Cell->GetAbsoluteBounds().Left, Cell->GetAbsoluteBounds().Top);
    ClickOnce(Null, Inspector->TreeList(), Button.CenterPoint());
    EXPECT_EQ(TDialogEditor::Runs, 1);
    EXPECT_EQ(Object->FScratch, u"99");
    // The in-place editor of such a row has the button too; it runs the dialog and closes the editor.
    Press(VK_RETURN);
    auto* Edit = dynamic_cast<TZOLEdit*>(Controller()->Edit());
    ASSERT_NE(Edit, nullptr);
    ASSERT_EQ(Edit->Buttons()->Count(), 1);
    EXPECT_EQ(Edit->Buttons()->Items(0)->Caption(), u"\u2026");
    // The handler is called directly, with the button as its sender, so no position has to be
    // worked out inside the edit.
    Edit->Buttons()->Items(0)->OnClick(Edit->Buttons()->Items(0));
    EXPECT_EQ(TDialogEditor::Runs, 2);
    EXPECT_FALSE(Controller()->IsEditing());
    // A dialog that cannot run greys the button and is not run.
    TDialogEditor::Enabled = false;
    // ShowDialog is called in spite of the disabled dialog; Runs still being 2 at the end shows
    // that Edit was not reached.
    Engine->ShowDialog(Row(u"Scratch"));
    Press(VK_RETURN);
    Edit = dynamic_cast<TZOLEdit*>(Controller()->Edit());
    ASSERT_NE(Edit, nullptr);
    EXPECT_FALSE(Edit->Buttons()->Items(0)->Enabled());
    Press(VK_ESCAPE);
    TDialogEditor::Enabled = true;
    EXPECT_EQ(TDialogEditor::Runs, 2);
    // A row without a dialog has no button.
    Focus(u"Caption");
    // The same view info now describes Caption, and the button of the former row must not linger.
    Node->Initialize(Row(u"Caption"));
    EXPECT_FALSE(Node->HasButton());
}

TEST_F(ObjectInspectorControl, TheSearchBoxFiltersAndF3TakesTheFocusThere)
{
    Inspector->SetSearchBox(true);
    std::vector<Word> Keys;
    Inspector->OnKeyDown = On<TKeyEvent>([&](TObject*, Word& Key, TShiftState) { Keys.push_back(Key); });
    PumpMessages();
    Press(VK_F3);
    EXPECT_TRUE(Inspector->SearchEdit()->Focused());
    // The key moves the focus and also reaches the inspector's own handler, exactly once.
    EXPECT_EQ(Keys, std::vector<Word>{VK_F3});
    Type(u"kind");
    EXPECT_EQ(Engine->SearchString(), u"") << "the search waits until the typing stops";
    // The wait uses the edit's own constant, so it stays right if the delay is changed.
    Wait(TZOLSearchEdit::DefaultChangeDelay);
    EXPECT_EQ(Engine->SearchString(), u"kind");
    EXPECT_NE(Engine->FindNode(u"Kinds"), nullptr);
    EXPECT_EQ(Engine->FindNode(u"Caption"), nullptr);
    // A text set from code filters at once: the next check comes without any waiting.
    Inspector->SetSearchText(u"");
    EXPECT_NE(Engine->FindNode(u"Caption"), nullptr);
}

TEST_F(ObjectInspectorControl, APictureOfEveryKind)
{
    Object->FCaption = u"Play button";
    Object->FNumber = 42;
    Object->FRatio = 0.75;
    Object->FKind = TInspectedKind::ikBeta;
    Object->FKinds = {TInspectedKind::ikAlpha, TInspectedKind::ikGamma};
    Object->FColor = TColor(0x0080FF);
    Object->FTint = TAlphaColor(0x8000A0FF);
    Object->FLink = Target;
    Object->FActive = true;
    Object->FOnChangeName = u"ObjectChange";
    Engine->Repopulate();
    Row(u"Kinds")->SetExpanded(true);
    Row(u"Font")->SetExpanded(true);
    Focus(u"Scratch");
    // The picture is written for looking at; the only thing compared is the colour sample below.
    WriteControlPng("ObjectInspector", Null, Inspector);
    // The colour sample of Color shows the colour.
    const TRect Color = ValueCell(u"Color");
    // Compose reads screen coordinates, while ValueCell gives client ones, so the corner is
    // converted first.
    const TPoint S = Inspector->TreeList()->ClientToScreen(Color.TopLeft());
    const std::vector<uint32_t> Pixels = Null->Compose(Bounds(S.X, S.Y, 40, Color.Height()));
    // TColor keeps red in its lowest byte, so it is converted before it is compared with a pixel,
    // and the mask drops the top byte of the pixel. One matching pixel within the first 40 columns
    // of the cell is enough.
    EXPECT_TRUE(std::any_of(Pixels.begin(), Pixels.end(),
                            [](uint32_t P) { return (P & 0xFFFFFF) == ColorToRgbPixel(TColor(0x0080FF)); }));
}

TEST_F(ObjectInspectorControl, ColourAndFontRowsOpenTheirDialogs)
{
    Object->FTint = TAlphaColor(0x8000A0FF);
    Engine->Repopulate();
    UnicodeString ColorCaption;
    // The script has to exist before ShowDialog, which returns only when the dialog is closed. Its
    // steps run in the meantime: the first inspects and changes the dialog, the second confirms it
    // with Enter.
    const std::unique_ptr<TModalScript> ColorScript(TModalScript::Create(std::vector<TModalScript::TStep>{
        [&] {
            auto* Dialog = dynamic_cast<TZOLColorPickerDialog*>(TModalScript::ModalForm());
            ASSERT_NE(Dialog, nullptr);
            ColorCaption = Dialog->Caption();
            EXPECT_EQ(Dialog->Picker()->Color(), TAlphaColor(0x8000A0FF));
            Dialog->Picker()->SetColor(TAlphaColor(0x40FF0000));
        },
        [&] { Inject(VK_RETURN); }}));
    Engine->ShowDialog(Inspector->FindNode(u"Tint"));
    // The checks inside the steps count only if the steps were run, so this is asserted too.
    EXPECT_TRUE(ColorScript->Finished());
    EXPECT_EQ(ColorCaption, u"Tint");
    EXPECT_EQ(Object->FTint, TAlphaColor(0x40FF0000));

    const std::unique_ptr<TModalScript> FontScript(TModalScript::Create(std::vector<TModalScript::TStep>{
        [&] {
            auto* Dialog = dynamic_cast<TZOLFontPickerDialog*>(TModalScript::ModalForm());
            ASSERT_NE(Dialog, nullptr);
            EXPECT_EQ(Dialog->NameEdit()->Text(), u"DejaVu Sans");
            // Only the size is changed, so the name checked at the end must come through the
            // dialog unaltered.
            Dialog->SizeEdit()->SetText(u"14");
        },
        [&] { Inject(VK_RETURN); }}));
    Engine->ShowDialog(Inspector->FindNode(u"Font"));
    EXPECT_TRUE(FontScript->Finished());
    EXPECT_EQ(Object->GetFont()->GetSize(), 14);
    EXPECT_EQ(Object->GetFont()->GetName(), u"DejaVu Sans");
}

} // namespace
