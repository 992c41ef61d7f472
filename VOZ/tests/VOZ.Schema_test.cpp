/*
 * Checks how the schema turns an object's published properties into XML and back: round trips,
 * defaults, name matching, references, errors, annotations and images. Forms are filled by the
 * shared test classes, saved to text and loaded again, and then compared both as text and through
 * the RTTI. Single controls go through LoadControl, which wraps property elements in the frame a
 * schema expects. Two tests change global state, the error handler and the format settings, and
 * put it back before they end.
 */
#include "VOZ.Schema.h"

#include "VOZ.Skins.h"
#include "VOZSchemaTestClasses.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.RTTI.h"
#include "ZOLSkinImageTestData.h"

#include "RTL.Conversions.h"
#include "RTL.FormatSettings.h"
#include "RTL.Streams.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every published property as text, nested objects and references by path, as the RTTI reads them.
void CollectProperties(TObject* AObject, const UnicodeString& APrefix, std::vector<UnicodeString>& AOut)
{
    std::span<const TPropInfo* const> List;
    if (!TRTTI::GetProperties(AObject, List)) return;
    for (const TPropInfo* Prop : List) {
        // Event handlers have no text form to compare, so they are left out of the list.
        if (Prop->Kind() == TTypeKind::tkMethod) continue;
        const UnicodeString Path = APrefix + Prop->Name();
        if (Prop->Kind() != TTypeKind::tkClass) {
            AOut.push_back(Path + u"=" + TRTTI::GetPropValueAsString(AObject, Prop));
            continue;
        }
        TObject* Value = Prop->GetObject(AObject);
        // A component is listed by name and not entered. Entering it would never end for
        // MakeForm's second control, whose Buddy is the control itself. Nested objects that are
        // not components are walked with a longer path, such as "Control0.Nested.Level".
        if (auto* Component = dynamic_cast<TComponent*>(Value))
            AOut.push_back(Path + u"->" + Component->Name());
        else if (Value)
            CollectProperties(Value, Path + u".", AOut);
    }
    // Annotations are not published properties, so the walk above misses them; the value
    // "Coloration" stands in for them in the comparison.
    if (TInterfacePtr<IVOZAnnotations> Annotations; Supports(AObject, Annotations))
        AOut.push_back(APrefix + u"#Coloration=" + Annotations->GetValue(u"Coloration"));
}

// The form's own properties come first, then those of its components in their order. Comparing two
// such lists therefore also detects a lost or reordered component.
std::vector<UnicodeString> FormProperties(TVOZTestForm* AForm)
{
    std::vector<UnicodeString> Result;
    CollectProperties(AForm, {}, Result);
    for (Integer I = 0; I < AForm->ComponentCount(); ++I)
        CollectProperties(AForm->Components(I), AForm->Components(I)->Name() + u".", Result);
    return Result;
}

// A form of three controls whose references point forward, backward and to the control itself.
std::unique_ptr<TVOZTestForm> MakeForm()
{
    auto Form = std::unique_ptr<TVOZTestForm>(TVOZTestForm::Create(nullptr));
    Form->Title = u"Main";
    TVOZTestControl* Controls[3];
    for (Integer I = 0; I < 3; ++I) {
        Controls[I] = TVOZTestControl::Create(Form.get());
        Controls[I]->SetName(u"Control" + IntToStr(I));
        FillTestControl(Controls[I], I + 1);
    }
    // The references are set once all three controls exist. On loading, Control0 names Control2
    // before that one has been read, so a reference can be resolved only after the whole tree is
    // there.
    Controls[0]->SetBuddy(Controls[2]);
    Controls[2]->SetBuddy(Controls[0]);
    Controls[1]->SetBuddy(Controls[1]);
    return Form;
}

std::unique_ptr<TZOLXMLDocument> Parse(const std::string& AText)
{
    const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(TBytes(AText.begin(), AText.end())));
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Document->LoadFromStream(Stream.get());
    return Document;
}

// The document is needed only while LoadObject runs; the control that is returned outlives it.
// BadValueStopsLoadingWithTheObjectPropertyAndPlace relies on this frame of <control> and
// <properties> when it checks the reported place.
std::unique_ptr<TVOZTestControl> LoadControl(const std::string& AProperties)
{
    const auto Document = Parse("<control><properties>" + AProperties + "</properties></control>");
    std::unique_ptr<TVOZTestControl> Control(TVOZTestControl::Create(nullptr));
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    Schema->LoadObject(Control.get(), Document->Nodes(0));
    return Control;
}

} // namespace

TEST(VOZSchema, TreeWithEveryPropertyKindRoundTripsUnchanged)
{
    const auto Form = MakeForm();
    const std::string First = Form->SaveToText(nullptr);
    const std::unique_ptr<TVOZTestForm> Loaded(TVOZTestForm::LoadFromText(First, nullptr));
    // Equal texts alone would not reveal a property that saving leaves out, because it would be
    // missing from both; comparing the properties themselves does.
    EXPECT_EQ(FormProperties(Loaded.get()), FormProperties(Form.get()));
    EXPECT_EQ(Loaded->SaveToText(nullptr), First);
    EXPECT_NE(First.find("<property name=\"Margins\" value=\"1,2,3,1\"/>"), std::string::npos) << First;
    EXPECT_NE(First.find("<property name=\"Options\" value=\"toBold,toTall\"/>"), std::string::npos);
    EXPECT_NE(First.find("<property name=\"Color\" value=\"4278190081\"/>"), std::string::npos);
    EXPECT_NE(First.find("<property name=\"Buddy\" value=\"Control2\"/>"), std::string::npos);
    // Neither the hidden property nor the event may reach the text, whatever their values.
    EXPECT_EQ(First.find("Secret"), std::string::npos);
    EXPECT_EQ(First.find("OnClick"), std::string::npos);
}

TEST(VOZSchema, DefaultsLeaveNoElementsAndStoreAllWritesEveryVisibleProperty)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"skin");
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    const std::unique_ptr<TVOZTestNested> Nested(TVOZTestNested::Create());
    TZOLXMLNode* NestedNode = Root->Add(u"nested");
    Schema->SaveObject(Nested.get(), NestedNode);
    // An object at its defaults adds nothing to its node, which is what lets a parent leave out
    // the whole nested property.
    EXPECT_EQ(NestedNode->Count(), 0);

    const std::unique_ptr<TVOZTestControl> Control(TVOZTestControl::Create(nullptr));
    TZOLXMLNode* ControlNode = Root->Add(u"control");
    Schema->SaveObject(Control.get(), ControlNode);
    ASSERT_NE(ControlNode->FindNode(u"annotations"), nullptr);
    // The annotations element is written even when it has nothing in it, so a reader can meet it
    // without children.
    EXPECT_EQ(ControlNode->FindNode(u"annotations")->Count(), 0);
    TZOLXMLNode* Properties = ControlNode->FindNode(u"properties");
    ASSERT_NE(Properties, nullptr);
    TZOLXMLNode* Found;
    // Resources are always written; nested objects, rectangles and sizes at their defaults are not.
    EXPECT_TRUE(TVOZSchema::FindProperty(Properties, u"Texture", Found));
    EXPECT_TRUE(TVOZSchema::FindProperty(Properties, u"Fill", Found));
    for (UnicodeStringView Name : {u"Count", u"Nested", u"Margins", u"Extent", u"Big"})
        EXPECT_FALSE(TVOZSchema::FindProperty(Properties, Name, Found)) << UTF8Encode(Name);

    TZOLXMLNode* All = Root->Add(u"all");
    // The setting stays on for this schema, so it has to come after the checks on what is left out
    // by default.
    Schema->SetStoreAll(true);
    Schema->SaveObject(Control.get(), All);
    Properties = All->FindNode(u"properties");
    ASSERT_NE(Properties, nullptr);
    for (UnicodeStringView Name : {u"Count", u"Enabled", u"Kind", u"Nested", u"Margins", u"Fill", u"Name"})
        EXPECT_TRUE(TVOZSchema::FindProperty(Properties, Name, Found)) << UTF8Encode(Name);
    // Storing everything covers visible properties only; these two stay out even now.
    EXPECT_FALSE(TVOZSchema::FindProperty(Properties, u"Secret", Found));
    EXPECT_FALSE(TVOZSchema::FindProperty(Properties, u"OnClick", Found));
}

TEST(VOZSchema, LoadingMatchesNamesIgnoringCaseAndReadsOlderResourceForms)
{
    // "Unknown" is passed over without an error. Kind accepts the ordinal 2 in place of a name,
    // counted from zero and so the third value. Fill carries its number directly on the property
    // element instead of in a nested "Value".
    const auto Control =
        LoadControl("<property name=\"cOUNT\" value=\"5\"/><property name=\"kind\" value=\"2\"/>"
                    "<property name=\"Unknown\" value=\"x\"/>"
                    "<property name=\"Fill\" value=\"2164269104\"/>"
                    "<property name=\"TextFont\" value=\"DejaVu Serif,0,-14,2\"/>"
                    "<property name=\"Nested\"><property name=\"Level\" value=\"9\"/></property>");
    EXPECT_EQ(Control->Count, 5);
    EXPECT_EQ(Control->Kind, TVOZTestKind::tkThird);
    // The decimal number in the text is the whole 32-bit value: 2164269104 is 0x81002030. The cast
    // to Cardinal keeps the set top bit from making it negative in the comparison.
    EXPECT_EQ(Cardinal(Control->Fill->GetStoredValue()), 0x81002030u);
    EXPECT_EQ(Control->TextFont->GetName(), u"DejaVu Serif");
    EXPECT_EQ(Control->TextFont->GetHeight(), -14);
    EXPECT_TRUE(Control->TextFont->GetStyle().Contains(TFontStyle::fsBold));
    EXPECT_EQ(Control->TextFont->GetQuality(), TFontQuality::fqDefault);
    EXPECT_EQ(Control->Nested->Level, 9);

    // Written back, the colour is a nested "Value" property.
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    Schema->SaveObject(Control.get(), Document->Add(u"control"));
    TZOLXMLNode *Fill, *Value;
    ASSERT_TRUE(TVOZSchema::FindProperty(Document->Nodes(0)->FindNode(u"properties"), u"Fill", Fill));
    // The older direct form is read but not written: after saving, the number sits one level
    // deeper.
    ASSERT_TRUE(TVOZSchema::FindProperty(Fill, u"Value", Value));
    EXPECT_EQ(Value->Attributes()->GetValue(u"value"), u"2164269104");
}

// Property elements are met in the class's order when the schema wrote them; in any other order, with
// namesakes, unnamed elements or more elements than a short search covers, the first element of each name
// is still the one loaded.
TEST(VOZSchema, LoadingTakesTheFirstElementOfEachNameInAnyOrder)
{
    // Forty foreign elements, placed before or after the real ones, push the wanted names out of
    // reach of a short search from the current position.
    std::string Unknown;
    for (Integer I = 0; I < 40; ++I)
        Unknown += "<property name=\"Unknown" + std::to_string(I) + "\" value=\"x\"/>";
    // Each case has to give Count 5, Kind 1 and Caption "c". The second values differ from the
    // first, such as 6 after 5, so taking a later namesake would show. In the last case the
    // leading element has no name, and its 9 must not land in any property.
    const std::string Cases[] = {
        "<property name=\"Count\" value=\"5\"/><property name=\"count\" value=\"6\"/>"
        "<property name=\"Kind\" value=\"1\"/><property name=\"Caption\" value=\"c\"/>",
        "<property name=\"Caption\" value=\"c\"/><property name=\"Kind\" value=\"1\"/>"
        "<property name=\"Kind\" value=\"2\"/><property name=\"COUNT\" value=\"5\"/>"
        "<property name=\"Count\" value=\"6\"/>",
        "<property value=\"9\"/><property name=\"Kind\" value=\"1\"/><property name=\"Count\" value=\"5\"/>"
        "<property name=\"Caption\" value=\"c\"/><property name=\"Caption\" value=\"d\"/>",
    };
    // Three cases in three arrangements make nine loads, each into a new control, so no value
    // carries over from one to the next.
    for (const std::string& Case : Cases)
        for (const std::string& Properties : {Case, Unknown + Case, Case + Unknown}) {
            const auto Control = LoadControl(Properties);
            EXPECT_EQ(Control->Count, 5) << Properties;
            EXPECT_EQ(Integer(Control->Kind), 1) << Properties;
            EXPECT_EQ(Control->Caption, u"c") << Properties;
        }
}

TEST(VOZSchema, BadValueStopsLoadingWithTheObjectPropertyAndPlace)
{
    // Each value fails to convert: a word for an integer, an unknown enumeration name, a fraction
    // for an integer and an empty text for a floating-point number. For the nested case the
    // message must name the inner property "Level", not "Nested".
    const struct
    {
        const char* Xml;
        const char16_t* Property;
    } Cases[] = {{"<property name=\"Count\" value=\"many\"/>", u"Count"},
                 {"<property name=\"Kind\" value=\"tkFourth\"/>", u"Kind"},
                 {"<property name=\"Nested\"><property name=\"Level\" value=\"1.5\"/></property>", u"Level"},
                 {"<property name=\"Ratio\" value=\"\"/>", u"Ratio"}};
    for (const auto& Case : Cases) {
        try {
            (void)LoadControl(std::string("<property name=\"Caption\" value=\"kept\"/>") + Case.Xml);
            // This line is reached only if loading accepted the bad value, which would otherwise
            // pass unnoticed because the checks are in the catch block.
            ADD_FAILURE() << Case.Xml;
        } catch (const EVOZSchemaError& E) {
            EXPECT_NE(E.Message().find(u"\"" + UnicodeString(Case.Property) + u"\""), UnicodeString::npos)
                << UTF8Encode(E.Message());
            // The path is checked up to the opening bracket only, so the index that follows is
            // left open. For "Level" this part is the path to the outer property.
            EXPECT_NE(E.Message().find(u"control/properties/property["), UnicodeString::npos)
                << UTF8Encode(E.Message());
        }
    }
}

TEST(VOZSchema, UnresolvedReferenceIsReportedOnceAndLeavesNil)
{
    const TInterfacePtr<TRecordingErrorHandler> Handler(TRecordingErrorHandler::Create());
    // The handler is global and receives reports from any schema, so it is installed only around
    // the load.
    VOZErrorHandler = Handler.get();
    const auto Document = Parse("<skin><control class=\"TestControl\" name=\"A\"><properties>"
                                "<property name=\"Buddy\" value=\"Missing\"/></properties></control>"
                                "<control class=\"TestControl\" name=\"B\"><properties>"
                                "<property name=\"Buddy\" value=\"A\"/></properties></control>"
                                "<control class=\"Nothing\" name=\"C\"/></skin>");
    const std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::LoadForm(Document->Nodes(0), nullptr));
    // It is reset before the first ASSERT, since a failed one leaves the test at once and would
    // keep the handler installed for later tests.
    VOZErrorHandler.Reset();
    // The third element names a class that does not exist and yields no component, while the two
    // before it still load.
    ASSERT_EQ(Form->ComponentCount(), 2);
    EXPECT_EQ(static_cast<TVOZTestControl*>(Form->Components(0))->Buddy, nullptr);
    EXPECT_EQ(static_cast<TVOZTestControl*>(Form->Components(1))->Buddy, Form->Components(0));
    // The one report has the form property, colon, missing name. Neither B's valid reference nor
    // the unknown class adds an entry.
    EXPECT_EQ(Handler->Reports, (std::vector<UnicodeString>{u"Buddy:Missing"}));
}

TEST(VOZSchema, ClassNamesAndTheirPrefixes)
{
    // The prefix "TVOZ" is dropped from the name, while a class with another prefix, as in the
    // next check, keeps its name in full.
    EXPECT_EQ(TVOZSchema::GetClassShortName(TVOZTestControl::StaticClass()), u"TestControl");
    EXPECT_EQ(TVOZSchema::GetClassShortName(TZOLRect::StaticClass()), u"TZOLRect");
    const auto Document = Parse("<a class=\"testcontrol\"/>");
    TClass Class;
    // The class name matches in any letter case, but the class found must also descend from the
    // one asked for: a control is a TComponent and not a TVOZTestForm, so the second lookup fails.
    EXPECT_TRUE(TVOZSchema::GetClass(Document->Nodes(0), TComponent::StaticClass(), Class));
    EXPECT_EQ(Class, TVOZTestControl::StaticClass());
    EXPECT_FALSE(TVOZSchema::GetClass(Document->Nodes(0), TVOZTestForm::StaticClass(), Class));
    const UnicodeString ID = TVOZSchema::GenerateID();
    EXPECT_EQ(ID.size(), 39u);
    EXPECT_EQ(ID[0], u'D');
    EXPECT_EQ(ID.find_first_of(u"{-}"), UnicodeString::npos);
}

TEST(VOZSchema, AnnotationValues)
{
    const TInterfacePtr<IVOZAnnotations> Annotations(TVOZAnnotations::Create());
    Annotations->SetValue(u"A", u"4294967295");
    Annotations->SetValue(u"B", u"-1");
    Annotations->SetValue(u"C", u"x");
    // The text is read as an unsigned 32-bit number and returned as a signed one, so 4294967295
    // comes out as -1.
    EXPECT_EQ(Annotations->GetValueAsInteger(u"A"), -1);
    // A minus sign is not accepted, so "-1" gives the same fallback of 66051 as "x" and as a name
    // that was never set.
    EXPECT_EQ(Annotations->GetValueAsInteger(u"B"), 66051);
    EXPECT_EQ(Annotations->GetValueAsInteger(u"C"), 66051);
    EXPECT_EQ(Annotations->GetValueAsInteger(u"None"), 66051);
    Annotations->SetValue(u"A", u"");
    EXPECT_EQ(Annotations->GetValue(u"A"), u"");
    // A number is written as it is read: an opaque colour comes back.
    Annotations->SetValue(u"D", Integer(0xFF00FF00u));
    EXPECT_EQ(Annotations->GetValue(u"D"), u"4278255360");
    EXPECT_EQ(Annotations->GetValueAsInteger(u"D"), Integer(0xFF00FF00u));
}

TEST(VOZSchema, TextureImagesGoToTheResourcesUnderTheirPath)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    const std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::Create(nullptr));
    auto* Control = TVOZTestControl::Create(Form.get());
    Control->SetName(u"Panel");
    const auto Image = MakeSkinImage(4, 3, NoisePixel);
    Control->Texture->ImportImage(Image.get(), 96);
    Control->Texture->SetScalable(TZOLBoolean::False);
    const std::string Text = Form->SaveToText(Resources.get());
    // The XML holds no image data, only a key made of the control's name and the property's name.
    // Scalable, set to False above, is stored as 0.
    EXPECT_NE(Text.find("value=\"Panel.Texture\" AllowColoration=\"1\" Scalable=\"0\""), std::string::npos)
        << Text;
    TVOZSkinFile* File;
    EXPECT_TRUE(Resources->Files()->Find(u"Panel.Texture", TVOZSkinFileKind::sfkImage, File));

    // The same resources must be passed in again, because the text has only the key under which
    // the image was stored.
    const std::unique_ptr<TVOZTestForm> Loaded(TVOZTestForm::LoadFromText(Text, Resources.get()));
    auto* Texture = static_cast<TVOZTestControl*>(Loaded->Components(0))->Texture;
    EXPECT_EQ(Texture->GetFrameSize(), (TSize{4, 3}));
    EXPECT_EQ(Texture->Scalable(), TZOLBoolean::False);
    // The test never sets this value. It was saved as 1, as the text above shows, so loading makes
    // it explicit.
    EXPECT_NE(Texture->AllowColoration(), TZOLBoolean::Default);
}

TEST(VOZSchema, SaveLoadSaveGivesTheSameBytesInAnyLocale)
{
    const TFormatSettings Saved = FormatSettings();
    // German settings use a comma as the decimal separator, so any number formatted or parsed by
    // locale would turn 0.1 into "0,1" or fail to read back.
    FormatSettings() = TFormatSettings::Create("de_DE");
    // The values cover the largest finite double, the smallest subnormal one, 4.9E-324, and
    // fractions such as 0.1 and 1/3 that have no exact binary form.
    for (const double Ratio : {1.7976931348623157E308, 0.1, 1.0 / 3, -2.5E-300, 4.9E-324, 1E15, 123.25}) {
        // The control's texture is never loaded: its coloration is still Default.
        const std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::Create(nullptr));
        auto* Control = TVOZTestControl::Create(Form.get());
        Control->SetName(u"Panel");
        Control->Ratio = Ratio;
        const std::string First = Form->SaveToText(nullptr);
        const std::unique_ptr<TVOZTestForm> Loaded(TVOZTestForm::LoadFromText(First, nullptr));
        // The comparison is exact on purpose: the text must carry enough digits to give back the
        // same double, not just a close one.
        EXPECT_EQ(static_cast<TVOZTestControl*>(Loaded->Components(0))->Ratio, Ratio) << First;
        EXPECT_EQ(Loaded->SaveToText(nullptr), First);
    }
    const std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::Create(nullptr));
    TVOZTestControl::Create(Form.get())->Ratio = 1.7976931348623157E308;
    EXPECT_NE(Form->SaveToText(nullptr).find("value=\"1.7976931348623157E308\""), std::string::npos);
    // This adds a second control to the same form, so the text searched next holds both ratios.
    TVOZTestControl::Create(Form.get())->Ratio = 0.1;
    EXPECT_NE(Form->SaveToText(nullptr).find("value=\"0.1\""), std::string::npos);
    // The settings are global. The checks above are EXPECTs, which do not leave the test when they
    // fail, so a failed check still gets here.
    FormatSettings() = Saved;
}
