#include "ZOL.UI.ObjectInspector.h"

#include "InspectedTestClasses.h"
#include "TreeListTest.h"

#include "RTL.Exceptions.h"
#include "ZOL.FileFormats.Ini.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TOtherInspected : public TInspected
{
    RTL_CLASS(TOtherInspected, TInspected)
public:
    using TInspected::TInspected;
};

} // namespace

RTL_REGISTER_CLASS(TOtherInspected);

namespace {

class ObjectInspectorTest : public TEngineTest<TZOLObjectInspectorSubClass>
{
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        Object = TInspected::Create(Form.get());
        Object->SetName(u"Object");
    }
    void TearDown() override
    {
        TEngineTest::TearDown();
        for (TObject* Sink : FSinks)
            delete Sink;
    }
    template <class TEvent, class F> TEvent On(F&& AFunction)
    {
        using Sig = typename TEventSignature<TEvent>::Type;
        auto* Sink = TLambdaSink<Sig>::Create(std::function<Sig>(std::forward<F>(AFunction)));
        FSinks.push_back(Sink);
        return TEvent(Sink, &TLambdaSink<Sig>::Call);
    }
    // The captions of ANode's children (the top-level rows without one), each followed by its own
    // children in parentheses when it has any.
    std::string Tree(TZOLTreeListNode* ANode = nullptr, bool ADeep = false)
    {
        TZOLTreeListNode* Node = ANode ? ANode : Engine->GetRootNode();
        std::string Text;
        for (Integer I = 0; Node->Children() && I < Node->Children()->Count(); ++I) {
            TZOLTreeListNode* Child = Node->Children()->Items(I);
            Text += (I ? " " : "") + UTF8Encode(Child->GetValue(0));
            if (ADeep && Child->Children() && Child->Children()->Count())
                Text += "(" + Tree(Child, true) + ")";
        }
        return Text;
    }
    TZOLObjectInspectorNode* Row(const char16_t* APath)
    {
        TZOLObjectInspectorNode* Node = Engine->FindNode(APath);
        EXPECT_NE(Node, nullptr) << UTF8Encode(APath);
        return Node;
    }

    std::unique_ptr<TComponent> Form{TComponent::Create(nullptr)};
    TInspected* Object = nullptr;

private:
    std::vector<TObject*> FSinks;
};

TEST_F(ObjectInspectorTest, RowsForThePublishedPropertiesOfEveryShownKind)
{
    Engine->SetInspectedObject(Object);
    const std::string Rows = " " + Tree() + " ";
    for (const char* Shown : {"Name", "Number", "Fixed", "Ratio", "Caption", "Active", "Kind", "Kinds",
                              "Color", "Tint", "Link", "Peer", "Font", "Options"})
        EXPECT_NE(Rows.find(std::string(" ") + Shown + " "), std::string::npos) << Shown;
    // No editor for characters and events, nor a row for a hidden attribute.
    for (const char* Left : {"Letter", "OnChange", "Secret"})
        EXPECT_EQ(Rows.find(std::string(" ") + Left + " "), std::string::npos) << Left;

    EXPECT_EQ(Tree(Row(u"Kinds")), "ikAlpha ikBeta ikGamma");
    EXPECT_EQ(Tree(Row(u"Options")), "Depth");
    // A component is a reference: no rows of its own.
    Object->FPeer = TInspected::Create(Form.get());
    Engine->Repopulate();
    EXPECT_EQ(Tree(Row(u"Peer")), "");
    // A font: its sample row with the rows of its properties, its style set among them.
    EXPECT_EQ(Row(u"Font")->GetValue(1), u"DejaVu Sans, 9pt");
    EXPECT_NE(Tree(Row(u"Font")).find("Name"), std::string::npos);
    EXPECT_EQ(Row(u"Font.Style.fsBold")->GetValue(1), u"False");
    EXPECT_EQ(Row(u"Font.Style.fsBold")->Editor()->FullName(), u"Font.Style.fsBold");
    EXPECT_EQ(Engine->FindNode(u"Font.NoSuch"), nullptr);
    EXPECT_EQ(Engine->FindNode(u""), nullptr);
}

TEST_F(ObjectInspectorTest, HiddenAndRefusedPropertiesLeaveTheOthers)
{
    TZOLPropertyEditors::HideProperty(TOtherInspected::StaticClass(), u"Caption");
    TOtherInspected* Other = TOtherInspected::Create(Form.get());
    Engine->SetInspectedObject(Other);
    EXPECT_EQ(Engine->FindNode(u"Caption"), nullptr);
    EXPECT_NE(Engine->FindNode(u"Scratch"), nullptr);

    Engine->OnPropertyAdd =
        On<TZOLObjectInspectorPropertyAddEvent>([](TObject*, TObject*, const TPropInfo* AProp, bool& AAllow) {
            AAllow = AProp->Name() != u"Number";
        });
    Integer Populated = 0;
    Engine->OnPopulated = On<TNotifyEvent>([&](TObject*) { ++Populated; });
    Engine->SetInspectedObject(Object);
    EXPECT_EQ(Engine->FindNode(u"Number"), nullptr);
    EXPECT_NE(Engine->FindNode(u"Fixed"), nullptr);
    EXPECT_EQ(Populated, 1);
}

TEST_F(ObjectInspectorTest, EditingRowsGoesThroughTheEditors)
{
    std::vector<std::string> Log;
    bool Allow = true;
    Engine->OnPropertyChanging = On<TZOLObjectInspectorPropertyChangingEvent>(
        [&](TObject* Sender, TObject* AObject, const TPropInfo* AProp, TZOLPropertyEditor*,
            const Variant& AValue, bool& AAllow) {
            EXPECT_EQ(Sender, Engine);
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
    EXPECT_EQ(Row(u"Color")->GetValue(1), u"FFFF0000");
    EXPECT_TRUE(Object->FFont->GetStyle().Contains(TFontStyle::fsBold));
    EXPECT_EQ(Log.size(), 8u);

    // A value that does not convert: the property's error, the object keeps its value.
    EXPECT_THROW(Row(u"Number")->SetValue(1, u"twelve"), EConvertError);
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
    TInspected* Second = TInspected::Create(Form.get());
    TOtherInspected* Other = TOtherInspected::Create(Form.get());
    Engine->SetInspectedObject(Object);
    Row(u"Font")->SetExpanded(true);
    Row(u"Font.Style")->SetExpanded(true);

    Engine->SetInspectedObject(Second);
    EXPECT_TRUE(Row(u"Font")->GetExpanded());
    EXPECT_TRUE(Row(u"Font.Style")->GetExpanded());
    EXPECT_FALSE(Row(u"Kinds")->GetExpanded());
    Engine->SetInspectedObject(Other);
    EXPECT_FALSE(Row(u"Font")->GetExpanded());
    Engine->SetInspectedObject(Second);
    EXPECT_TRUE(Row(u"Font")->GetExpanded());

    // A rebuild of the same object reads the memory as last written.
    Row(u"Font")->SetExpanded(false);
    Engine->Repopulate();
    EXPECT_TRUE(Row(u"Font")->GetExpanded());
}

TEST_F(ObjectInspectorTest, SearchKeepsMatchingRowsWithTheirParents)
{
    Object->FCaption = u"red button";
    Engine->SetInspectedObject(Object);
    // Every word in the caption or every word in the value.
    Engine->SetSearchString(u"button red");
    EXPECT_EQ(Tree(nullptr, true), "Caption");
    // A child that matches keeps its parents, which open.
    Engine->SetSearchString(u"fsbold");
    EXPECT_EQ(Tree(nullptr, true), "Font(Style(fsBold))");
    EXPECT_TRUE(Row(u"Font.Style")->GetExpanded());
    // A matching row keeps all its children.
    Engine->SetSearchString(u"dejavu");
    EXPECT_NE(Tree(Row(u"Font")).find("Charset"), std::string::npos);
    Engine->SetSearchString(u"");
    EXPECT_NE(Engine->FindNode(u"Number"), nullptr);
}

TEST_F(ObjectInspectorTest, GroupHeadersOnlyForTwoOrMoreGroups)
{
    Engine->SetInspectedObject(Object);
    EXPECT_FALSE(Engine->OptionsBehavior()->Groups());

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
    Engine->Repopulate();
    EXPECT_FALSE(Engine->OptionsBehavior()->Groups());
}

TEST_F(ObjectInspectorTest, TheInspectedObjectsRemovalEmptiesTheTree)
{
    Engine->SetInspectedObject(Object);
    delete Object;
    EXPECT_EQ(Engine->InspectedObject(), nullptr);
    EXPECT_EQ(Tree(), "");
}

TEST_F(ObjectInspectorTest, TheEngineIsTheEditorsOwnerAndStyleSet)
{
    Engine->SetInspectedObject(Object);
    TZOLPropertyEditor* Editor = Row(u"Number")->Editor();
    EXPECT_EQ(Editor->Owner(), static_cast<IZOLObjectInspector*>(Engine));
    ASSERT_NE(Editor->StyleSet(), nullptr);
    EXPECT_EQ(Editor->StyleSet()->GetStyleHatch(), Engine->StyleHatch());
    EXPECT_EQ(Editor->Owner()->GetInspectedObject(), Object);
    // Until the window control hands over its styles, the custom-drawn cells draw with the defaults.
    TInterfacePtr<IZOLPropertyEditorCustomDraw> Draw;
    ASSERT_TRUE(Supports(Row(u"Active")->Editor(), Draw));
    TZOLDib Dib(100, 20);
    Draw->Draw(Dib.GetCanvas(), Rect(0, 0, 100, 20));
}

TEST_F(ObjectInspectorTest, ViewOptionsFollowTheTreeList)
{
    TZOLObjectInspectorOptionsView* View = Engine->InspectorOptionsView();
    EXPECT_TRUE(View->HighlightNonStorableProperties());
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
    Engine->ConfigSave(Settings.get(), u"SkinEditor", u"ObjectInspector");
    // Seven bytes for each of the two columns.
    EXPECT_EQ(Settings->ReadString(u"SkinEditor", u"ObjectInspector.ColumnsData", u"").size(), 28u);
    Engine->Columns()->Items(0)->SetWidth(10);
    Engine->ConfigLoad(Settings.get(), u"SkinEditor", u"ObjectInspector");
    EXPECT_EQ(Engine->Columns()->Items(0)->Width(), 80);
}

} // namespace

namespace {

TEST(ObjectInspectorExpressionEdit, NumericTextIsEvaluated)
{
    using enum TZOLEditNumberOption;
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
    EXPECT_THROW(Edit->SetText(u"2*("), EConvertError);
}

} // namespace
