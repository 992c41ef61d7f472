/*
 * Checks how an editor class is chosen for a published property and how the chosen editor reads,
 * writes, lists and draws the value. A test names a property, the fixture looks up its type
 * information, asks the registry for a class and creates the editor with a recording inspector as
 * its owner. A write passes through that inspector twice, first as a question that can be refused
 * and then as a report, so its log shows the path a change took. Registrations go into one
 * registry shared by the whole process and are not undone here, so the registry tests use their
 * own classes or types, or rely on the order in which they run.
 */
#include "ZOL.UI.PropertyEditors.h"

#include "CompoundControlTest.h"
#include "InspectedTestClasses.h"

#include "RTL.Exceptions.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.UI.Controls.Edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Owner classes of the registry cases, so that their registrations stay out of the other tests.
class TLinkHolder : public TInspected
{
    RTL_CLASS(TLinkHolder, TInspected)
public:
    using TInspected::TInspected;
};
// Gets no registration of its own, so a match on it proves that a registration for TLinkHolder
// also reaches descendants.
class TLinkHolderChild : public TLinkHolder
{
    RTL_CLASS(TLinkHolderChild, TLinkHolder)
public:
    using TLinkHolder::TLinkHolder;
};
// Derives from TInspected directly rather than from TLinkHolder, so the named registration on
// TLinkHolder cannot interfere with the unnamed one made here.
class TAnyLinkHolder : public TInspected
{
    RTL_CLASS(TAnyLinkHolder, TInspected)
public:
    using TInspected::TInspected;
};

// Editor classes that only the registry tests hand out.
#define TEST_EDITOR(TName)                                                                                   \
    class TName : public TZOLPropertyEditor                                                                  \
    {                                                                                                        \
        RTL_CLASS_INLINE(TName, TZOLPropertyEditor)                                                          \
    public:                                                                                                  \
        using TZOLPropertyEditor::TZOLPropertyEditor;                                                        \
    }
// These classes add no behaviour. They differ in their run-time class name and class reference,
// which is what the registry tests compare.
TEST_EDITOR(TLinkEditor);
TEST_EDITOR(TAnyLinkEditor);
TEST_EDITOR(TTagEditorOld);
TEST_EDITOR(TTagEditorNew);
TEST_EDITOR(TPeerBaseEditor);
TEST_EDITOR(TPeerEditor);

} // namespace

RTL_REGISTER_CLASS(TLinkHolder);
RTL_REGISTER_CLASS(TLinkHolderChild);
RTL_REGISTER_CLASS(TAnyLinkHolder);

namespace {

// Records what the editors ask and report, and vetoes while Allow is off.
class TTestInspector final : public TImplements<TObject, IZOLObjectInspector, IZOLObjectInspectorStyleSet>
{
    RTL_CLASS_INLINE(TTestInspector, TObject)
public:
    TTestInspector() = default;
    ~TTestInspector() override
    {
        // The three styles are created with a null owner, so nothing else frees them. The getters
        // hand out these same pointers, so editors that use them must be gone before the
        // inspector.
        delete FTreeStyle;
        delete FEditStyle;
        delete FHatch;
    }

    TComponent* GetInspectedObject() override { return Inspected; }
    bool PropertyChanging(TZOLPropertyEditor* AEditor, const Variant& AValue) override
    {
        // An object value is logged as the fixed word "object" instead of being turned into text
        // by VarToStr.
        const UnicodeString Value = VarType(AValue) == varObject ? u"object" : VarToStr(AValue);
        // The question is logged before Allow is returned, so a refused change still leaves a
        // "changing" entry and merely lacks the "changed" entry that would follow.
        Log.push_back("changing " + UTF8Encode(AEditor->GetName()) + " " + UTF8Encode(Value));
        return Allow;
    }
    void PropertyChanged(TZOLPropertyEditor* AEditor) override
    {
        Log.push_back("changed " + UTF8Encode(AEditor->GetName()));
    }

    TZOLCustomResourceCollection* GetResourceCollection() override { return nullptr; }
    TZOLStyle* GetStyle() override { return FTreeStyle; }
    TZOLStyleEdit* GetStyleInplaceEdit() override { return FEditStyle; }
    TZOLStyleHatch* GetStyleHatch() override { return FHatch; }

    TComponent* Inspected = nullptr;
    bool Allow = true;
    // Entries read "changing <name> <new value>" or "changed <name>", in call order. Tests that
    // count or compare entries clear the log between steps.
    std::vector<std::string> Log;

private:
    TZOLStyle* FTreeStyle = TZOLStyleEdit::Create(nullptr);
    TZOLStyleEdit* FEditStyle = TZOLStyleEdit::Create(nullptr);
    TZOLStyleHatch* FHatch = TZOLStyleHatch::Create(nullptr);
};

const TPropInfo* Prop(TObject* AObject, UnicodeStringView AName)
{
    const TPropInfo* Result = AObject->ClassType()->FindProperty(AName);
    // A missing property fails the test here without stopping it, and the null result still goes
    // back to the caller.
    EXPECT_NE(Result, nullptr) << UTF8Encode(UnicodeString(AName));
    return Result;
}

// Test bodies keep their editors in local variables, so these are destroyed before the fixture's
// members and never outlive the inspector they were given as owner.
class PropertyEditorsTest : public ::testing::Test
{
protected:
    // An editor of the registered class for the property of Object, owned by Inspector.
    std::unique_ptr<TZOLPropertyEditor> Editor(UnicodeStringView AName, TObject* AInstance = nullptr)
    {
        // Most tests work on Object. Passing an instance serves cases that need another state,
        // such as a component without an owner.
        TObject* Instance = AInstance ? AInstance : Object;
        const TPropInfo* Info = Prop(Instance, AName);
        const TZOLPropertyEditorClass Class = TZOLPropertyEditors::GetEditorClass(Info, Instance);
        EXPECT_TRUE(Class) << UTF8Encode(UnicodeString(AName));
        return std::unique_ptr<TZOLPropertyEditor>(Class.Create(Info, Instance, &Inspector));
    }
    std::string EditorClassName(TObject* AInstance, UnicodeStringView AName)
    {
        const TZOLPropertyEditorClass Class =
            TZOLPropertyEditors::GetEditorClass(Prop(AInstance, AName), AInstance);
        // An empty class reference means that no editor serves the property, either because
        // nothing is registered for it or because it was hidden. Both cases read as "none".
        return Class ? UTF8Encode(Class->ClassName()) : "none";
    }

    // Form has to be declared before Object, whose initializer passes it as owner. Form then frees
    // Object and the other components created with it as owner, which is why the tests hold those
    // through plain pointers.
    std::unique_ptr<TComponent> Form{TComponent::Create(nullptr)};
    TInspected* Object = TInspected::Create(Form.get());
    TTestInspector Inspector;
};

// ---- Registry ----

TEST_F(PropertyEditorsTest, StandardRegistrationsServeEachKind)
{
    // Number, Ratio and Caption share the base editor class, while Letter and OnChange expect no
    // editor at all. The lookups pass a component instance, which the two component properties
    // need to get their own editor.
    const struct
    {
        const char16_t* Name;
        const char* Editor;
    } Cases[] = {
        {u"Number", "TZOLPropertyEditor"},
        {u"Ratio", "TZOLPropertyEditor"},
        {u"Caption", "TZOLPropertyEditor"},
        {u"Active", "TZOLBooleanPropertyEditor"},
        {u"Kind", "TZOLEnumPropertyEditor"},
        {u"Kinds", "TZOLSetPropertyEditor"},
        {u"Color", "TZOLColorPropertyEditor"},
        {u"Tint", "TZOLAlphaColorPropertyEditor"},
        {u"Font", "TZOLFontPropertyEditor"},
        {u"Link", "TZOLComponentPropertyEditor"},
        {u"Peer", "TZOLComponentPropertyEditor"},
        {u"Options", "TZOLObjectPropertyEditor"},
        {u"Letter", "none"},
        {u"OnChange", "none"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(EditorClassName(Object, Case.Name), Case.Editor) << UTF8Encode(UnicodeString(Case.Name));
}

// This relies on running before AnExactTypeBeatsABaseClassType. That test registers
// TPeerBaseEditor for TComponent* without an owner class, after which the same lookup with a null
// instance finds that editor instead of the default.
TEST_F(PropertyEditorsTest, ComponentPropertiesNeedAPersistentInstance)
{
    // The standard component editor is narrowed to persistent owners: without an instance the default
    // of the class kind serves.
    const TZOLPropertyEditorClass Class = TZOLPropertyEditors::GetEditorClass(Prop(Object, u"Link"), nullptr);
    EXPECT_EQ(Class.get(), TZOLObjectPropertyEditor::StaticClass());
}

TEST_F(PropertyEditorsTest, OwnerClassAndNameNarrowARegistration)
{
    // The capitals are deliberate input: "LINK" has to match the property "Link", so registered
    // names are compared without regard to case.
    TZOLPropertyEditors::Register(TypeInfo<TComponent*>(), TLinkHolder::StaticClass(), u"LINK",
                                  ClassOf<TLinkEditor>());
    TZOLPropertyEditors::Register(TypeInfo<TComponent*>(), TAnyLinkHolder::StaticClass(), u"",
                                  ClassOf<TAnyLinkEditor>());
    std::unique_ptr<TLinkHolder> Holder(TLinkHolder::Create(nullptr));
    std::unique_ptr<TLinkHolderChild> Child(TLinkHolderChild::Create(nullptr));
    std::unique_ptr<TAnyLinkHolder> AnyHolder(TAnyLinkHolder::Create(nullptr));

    // The name registration: that property of the class and its descendants only.
    EXPECT_EQ(EditorClassName(Holder.get(), u"Link"), "TLinkEditor");
    EXPECT_EQ(EditorClassName(Child.get(), u"Link"), "TLinkEditor");
    // Other is also a component property of the holder, but its name does not match the
    // registration, so the standard editor still serves it.
    EXPECT_EQ(EditorClassName(Holder.get(), u"Other"), "TZOLComponentPropertyEditor");
    EXPECT_EQ(EditorClassName(Object, u"Link"), "TZOLComponentPropertyEditor");
    // The class registration without a name: every component property of that class, the descendant types
    // of TComponent included.
    EXPECT_EQ(EditorClassName(AnyHolder.get(), u"Link"), "TAnyLinkEditor");
    EXPECT_EQ(EditorClassName(AnyHolder.get(), u"Other"), "TAnyLinkEditor");
    EXPECT_EQ(EditorClassName(AnyHolder.get(), u"Peer"), "TAnyLinkEditor");
}

TEST_F(PropertyEditorsTest, TheLaterOfEqualRegistrationsWins)
{
    // TTagValue stands apart from the types used by the other cases, so replacing its editor
    // leaves their lookups alone. Registering the old editor first also makes the test repeatable,
    // since it then becomes the latest again.
    TZOLPropertyEditors::Register(TypeInfo<TTagValue>(), nullptr, u"", ClassOf<TTagEditorOld>());
    EXPECT_EQ(EditorClassName(Object, u"Tag"), "TTagEditorOld");
    TZOLPropertyEditors::Register(TypeInfo<TTagValue>(), nullptr, u"Tag", ClassOf<TTagEditorNew>());
    // A name without an owner class is dropped, so this registration equals the first one.
    EXPECT_EQ(EditorClassName(Object, u"Tag"), "TTagEditorNew");
}

TEST_F(PropertyEditorsTest, AnExactTypeBeatsABaseClassType)
{
    // The more specific type wins whichever came first.
    TZOLPropertyEditors::Register(TypeInfo<TInspected*>(), nullptr, u"", ClassOf<TPeerEditor>());
    // The base type is registered second on purpose. If the later registration simply won, Peer
    // would get TPeerBaseEditor below instead of TPeerEditor.
    TZOLPropertyEditors::Register(TypeInfo<TComponent*>(), nullptr, u"", ClassOf<TPeerBaseEditor>());
    std::unique_ptr<TInspectedOptions> Options(TInspectedOptions::Create());
    // On a component the owner-class registration of the standard editor outranks both.
    EXPECT_EQ(EditorClassName(Object, u"Peer"), "TZOLComponentPropertyEditor");
    // Without an instance only the type registrations match.
    EXPECT_EQ(TZOLPropertyEditors::GetEditorClass(Prop(Object, u"Peer"), nullptr).get(),
              TPeerEditor::StaticClass());
    // Link is declared as TComponent*, so the registration for the descendant TInspected* does not
    // apply to it and the base one is used.
    EXPECT_EQ(TZOLPropertyEditors::GetEditorClass(Prop(Object, u"Link"), nullptr).get(),
              TPeerBaseEditor::StaticClass());
}

TEST_F(PropertyEditorsTest, HidingProperties)
{
    // A name the class does not publish changes nothing.
    TZOLPropertyEditors::HideProperties(TLinkHolder::StaticClass(), {u"NoSuchProperty", u"Caption"});
    std::unique_ptr<TLinkHolder> Holder(TLinkHolder::Create(nullptr));
    EXPECT_EQ(EditorClassName(Holder.get(), u"Caption"), "none");
    EXPECT_EQ(EditorClassName(Holder.get(), u"Number"), "TZOLPropertyEditor");
    EXPECT_EQ(EditorClassName(Object, u"Caption"), "TZOLPropertyEditor");

    // A type without class and name: every property of the type.
    TZOLPropertyEditors::Register(TypeInfo<THiddenValue>(), nullptr, u"", nullptr);
    EXPECT_EQ(EditorClassName(Object, u"Hidden"), "none");
}

// ---- Values ----

TEST_F(PropertyEditorsTest, ValueTexts)
{
    Object->FNumber = -42;
    Object->FRatio = 0.25;
    Object->FCaption = u"Play";
    Object->FActive = true;
    Object->FKind = TInspectedKind::ikBeta;
    Object->FKinds = {TInspectedKind::ikAlpha, TInspectedKind::ikGamma};
    // The text is alpha, red, green, blue in hexadecimal. A TColor has no alpha of its own, so
    // clRed shows as FFFF0000 with full alpha, while the TAlphaColor below keeps its 80.
    Object->FColor = clRed;
    Object->FTint = TAlphaColor(0x80112233);
    Object->FFont->SetName(u"DejaVu Serif");
    // The sign of a font size is dropped in the text: -11 is expected as "11pt".
    Object->FFont->SetSize(-11);
    const struct
    {
        const char16_t* Name;
        const char16_t* Text;
    } Cases[] = {
        {u"Number", u"-42"},
        {u"Ratio", u"0.25"},
        {u"Caption", u"Play"},
        {u"Active", u"True"},
        {u"Kind", u"ikBeta"},
        {u"Kinds", u"[ikAlpha,ikGamma]"},
        {u"Color", u"FFFF0000"},
        {u"Tint", u"80112233"},
        {u"Font", u"DejaVu Serif, 11pt"},
        {u"Link", u""},
        {u"Options", u"(TInspectedOptions)"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Editor(Case.Name)->GetValueText(), Case.Text) << UTF8Encode(UnicodeString(Case.Name));

    // The special colours appear by name rather than as hexadecimal digits, for both colour types.
    Object->FColor = clNone;
    Object->FTint = claDefault;
    EXPECT_EQ(Editor(u"Color")->GetValueText(), u"None");
    EXPECT_EQ(Editor(u"Tint")->GetValueText(), u"Default");
}

TEST_F(PropertyEditorsTest, TypedTextIsWrittenAskedAndReported)
{
    const struct
    {
        const char16_t* Name;
        const char16_t* Text;
        const char16_t* Shown;
    } Cases[] = {
        {u"Number", u"17", u"17"},           {u"Ratio", u"1.5", u"1.5"},
        {u"Caption", u"Stop", u"Stop"},      {u"Active", u"True", u"True"},
        {u"Kind", u"ikGamma", u"ikGamma"},   {u"Color", u"00FF00", u"FF00FF00"},
        {u"Tint", u"40ABCDEF", u"40ABCDEF"}, {u"Tint", u"none", u"None"},
        {u"Color", u"Default", u"Default"},
    };
    for (const auto& Case : Cases) {
        // The log must start empty for each case, because exactly two entries are expected: the
        // question at index 0 and the report at index 1.
        Inspector.Log.clear();
        const std::unique_ptr<TZOLPropertyEditor> E = Editor(Case.Name);
        E->SetValueText(Case.Text);
        // The text read back can differ from the text typed. Six digits such as 00FF00 gain full
        // alpha and return as FF00FF00, and "none" returns as "None".
        EXPECT_EQ(E->GetValueText(), Case.Shown) << UTF8Encode(UnicodeString(Case.Name));
        ASSERT_EQ(Inspector.Log.size(), 2u) << UTF8Encode(UnicodeString(Case.Name));
        EXPECT_EQ(Inspector.Log[1], "changed " + UTF8Encode(UnicodeString(Case.Name)));
    }
    // The table's last row typed "Default" into Color, so the property must hold the constant
    // itself and not some colour value that merely shows that text.
    EXPECT_EQ(Object->FColor, clDefault);
}

TEST_F(PropertyEditorsTest, TextThatDoesNotConvertRaisesAndKeepsTheValue)
{
    Object->FNumber = 5;
    Object->FKind = TInspectedKind::ikBeta;
    EXPECT_THROW(Editor(u"Number")->SetValueText(u"five"), EConvertError);
    EXPECT_EQ(Object->FNumber, 5);
    try {
        Editor(u"Kind")->SetValueText(u"ikDelta");
        // FAIL leaves the test at once, so reaching this line means that the unknown enumeration
        // name was accepted.
        FAIL() << "no conversion error";
    } catch (const EPropertyConvertError& E) {
        EXPECT_EQ(E.Message(), u"Can't set \"ikDelta\" to \"Kind\"");
    }
    EXPECT_EQ(Object->FKind, TInspectedKind::ikBeta);
    // The name part is valid and the size part is not. The font must still have its initial name
    // afterwards, so a bad size may not leave the new name half applied.
    EXPECT_THROW(Editor(u"Font")->SetValueText(u"DejaVu Serif, big"), EConvertError);
    EXPECT_EQ(Object->FFont->GetName(), u"DejaVu Sans");
}

TEST_F(PropertyEditorsTest, VetoedAndReadOnlyChangesLeaveTheValue)
{
    Inspector.Allow = false;
    Editor(u"Number")->SetValueText(u"9");
    Editor(u"Kinds")->SetValueText(u"[ikBeta]");
    EXPECT_EQ(Object->FNumber, 0);
    // Two questions and no report: a refusal ends the write without an exception, and FNumber
    // keeps its initial 0.
    EXPECT_EQ(Inspector.Log, (std::vector<std::string>{"changing Number 9", "changing Kinds [ikBeta]"}));

    Inspector.Allow = true;
    Inspector.Log.clear();
    const std::unique_ptr<TZOLPropertyEditor> Fixed = Editor(u"Fixed");
    EXPECT_TRUE(Fixed->IsReadOnly());
    // A write to a read-only property is dropped silently. The inspector is not even asked, as the
    // empty log shows although Allow is on again.
    Fixed->SetValueText(u"9");
    EXPECT_EQ(Object->FFixed, 7);
    EXPECT_TRUE(Inspector.Log.empty());
    // A class property without setter stays editable through its children.
    EXPECT_FALSE(Editor(u"Options")->IsReadOnly());
    EXPECT_FALSE(Editor(u"Options")->HasInplaceEditor());
}

TEST_F(PropertyEditorsTest, NonStorableProperties)
{
    EXPECT_TRUE(Editor(u"Scratch")->IsNonStorable());
    EXPECT_FALSE(Editor(u"Caption")->IsNonStorable());
}

TEST_F(PropertyEditorsTest, WithoutAnOwnerChangesAreNeitherAskedNorReported)
{
    const TPropInfo* Info = Prop(Object, u"Number");
    std::unique_ptr<TZOLPropertyEditor> E(TZOLPropertyEditor::Create(Info, Object, nullptr));
    // The style set comes from the owner, so without one it is null and code that uses it has to
    // allow for that. The write below still goes through.
    EXPECT_EQ(E->StyleSet(), nullptr);
    E->SetValueText(u"3");
    EXPECT_EQ(Object->FNumber, 3);
}

TEST_F(PropertyEditorsTest, AnUnchangedColourFiresNoEventsButAnAlphaColourDoes)
{
    Object->FColor = clRed;
    Object->FTint = TAlphaColor(0xFF102030);
    // The cast works for both editors because the TColor editor descends from the alpha colour
    // editor. It is needed to reach AllowAlpha and the colour value, which the base editor type
    // does not offer.
    auto* Color = static_cast<TZOLAlphaColorPropertyEditor*>(Editor(u"Color").release());
    auto* Tint = static_cast<TZOLAlphaColorPropertyEditor*>(Editor(u"Tint").release());
    // The pointers were released from their owners for the cast, so this array takes them back and
    // frees both editors at the end of the test.
    const std::unique_ptr<TZOLPropertyEditor> Owned[] = {std::unique_ptr<TZOLPropertyEditor>(Color),
                                                         std::unique_ptr<TZOLPropertyEditor>(Tint)};
    EXPECT_FALSE(Color->AllowAlpha());
    EXPECT_TRUE(Tint->AllowAlpha());
    Color->SetColorValue(Color->GetColorValue());
    EXPECT_TRUE(Inspector.Log.empty());
    Tint->SetColorValue(Tint->GetColorValue());
    // The colour goes to the inspector as a signed 32-bit number: 0xFF102030 is 4279246896, and
    // less 4294967296 that gives -15720400.
    EXPECT_EQ(Inspector.Log, (std::vector<std::string>{"changing Tint -15720400", "changed Tint"}));
    // A TColor keeps no alpha.
    Color->SetColorValue(TAlphaColor(0x80010203 + 0x10));
    EXPECT_EQ(Color->GetValueText(), u"FF010213");
}

TEST_F(PropertyEditorsTest, EnumerationValueList)
{
    const std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    const std::unique_ptr<TZOLPropertyEditor> E = Editor(u"Kind");
    TInterfacePtr<IZOLPropertyEditorValueList> Values;
    ASSERT_TRUE(Supports(E.get(), Values));
    Values->GetValues(List.get());
    ASSERT_EQ(List->Count(), 3);
    // The object slot of an item carries the ordinal of the enumeration value as a number, not a
    // pointer to a real object, so it must not be dereferenced or freed.
    for (Integer I = 0; I < 3; ++I)
        EXPECT_EQ(zoObjectToTag(List->GetObject(I)), NativeUInt(I));
    EXPECT_EQ(List->GetText(), u"ikAlpha\r\nikBeta\r\nikGamma\r\n");
}

// ---- Sets ----

std::vector<std::unique_ptr<TZOLPropertyEditor>> SubEditors(TZOLPropertyEditor* AEditor)
{
    std::vector<std::unique_ptr<TZOLPropertyEditor>> Result;
    TInterfacePtr<IZOLPropertyEditorSubProperties> Sub;
    EXPECT_TRUE(Supports(AEditor, Sub));
    if (Sub)
        Sub->GetSubProperties([&](std::unique_ptr<TZOLPropertyEditor> E) { Result.push_back(std::move(E)); });
    return Result;
}

TEST_F(PropertyEditorsTest, SetMembersAreBooleanSubRows)
{
    Object->FKinds = {TInspectedKind::ikBeta};
    const std::unique_ptr<TZOLPropertyEditor> Set = Editor(u"Kinds");
    EXPECT_FALSE(Set->HasInplaceEditor());
    const auto Members = SubEditors(Set.get());
    ASSERT_EQ(Members.size(), 3u);
    std::vector<std::string> Rows;
    for (const auto& M : Members) {
        EXPECT_TRUE(M->InheritsFrom(TZOLBooleanPropertyEditor::StaticClass()));
        Rows.push_back(UTF8Encode(M->GetName() + u"=" + M->GetValueText()));
    }
    EXPECT_EQ(Rows, (std::vector<std::string>{"ikAlpha=False", "ikBeta=True", "ikGamma=False"}));

    Members[2]->SetValueText(u"True");
    EXPECT_EQ(Object->FKinds, (TInspectedKinds{TInspectedKind::ikBeta, TInspectedKind::ikGamma}));
    // The question names the member but carries the whole new set as a bit mask: ikBeta is bit 1
    // and ikGamma bit 2, so 2 + 4 = 6.
    EXPECT_EQ(Inspector.Log, (std::vector<std::string>{"changing ikGamma 6", "changed ikGamma"}));
    // Only "True" exactly sets; an unchanged set fires nothing.
    Inspector.Log.clear();
    // Lower-case "true" counts as False. ikAlpha is not in the set, so removing it changes nothing
    // and no event follows.
    Members[0]->SetValueText(u"true");
    EXPECT_TRUE(Inspector.Log.empty());
    Members[1]->SetValueText(u"False");
    EXPECT_EQ(Object->FKinds, TInspectedKinds{TInspectedKind::ikGamma});
    // The parent editor was created before these changes and still shows the current set, so it
    // reads the property on each call instead of keeping a copy.
    EXPECT_EQ(Set->GetValueText(), u"[ikGamma]");
}

TEST_F(PropertyEditorsTest, SetMembersFromBit32OnNeverChange)
{
    // Bits 0 and 32 are set, one on each side of the limit, so a member that works can be compared
    // with one that does not.
    Object->FWide = TWideMembers::FromBits(UInt64(1) << 32 | 1);
    // The parent editor is a temporary that is destroyed at the end of this statement, so the
    // sub-editors must work without it.
    const auto Members = SubEditors(Editor(u"Wide").get());
    ASSERT_EQ(Members.size(), 34u);
    EXPECT_EQ(Members[0]->GetValueText(), u"True");
    // Bit 32 is set in the property, yet its row reads False. The two writes below must neither
    // clear bit 32 nor set bit 33, and must not ask the inspector either.
    EXPECT_EQ(Members[32]->GetValueText(), u"False");
    Members[32]->SetValueText(u"False");
    Members[33]->SetValueText(u"True");
    EXPECT_EQ(Object->FWide.ToBits(), UInt64(1) << 32 | 1);
    EXPECT_TRUE(Inspector.Log.empty());
}

TEST_F(PropertyEditorsTest, SetMemberFullNameKeepsThePartBeforeTheFirstDot)
{
    const auto Members = SubEditors(Editor(u"Kinds").get());
    Members[0]->SetFullName(u"Kinds.ikAlpha");
    EXPECT_EQ(Members[0]->GetFullName(), u"Kinds");
    // With two dots the cut is still at the first one: "Font.Style.fsBold" becomes "Font", not
    // "Font.Style".
    Members[0]->SetFullName(u"Font.Style.fsBold");
    EXPECT_EQ(Members[0]->GetFullName(), u"Font");
}

// ---- Components ----

TEST_F(PropertyEditorsTest, ComponentValueListAndChoice)
{
    Inspector.Inspected = Object;
    // Creation order matters. Object is component 0 of Form, followed by Button10, Button9,
    // Unnamed and Plain, so Unnamed has index 3. Creating another component earlier would change
    // the "<Components[3]>" expected below.
    TInspected* Button10 = TInspected::Create(Form.get());
    Button10->SetName(u"Button10");
    TInspected* Button9 = TInspected::Create(Form.get());
    Button9->SetName(u"Button9");
    TInspected* Unnamed = TInspected::Create(Form.get());
    TComponent* Plain = TComponent::Create(Form.get());
    Plain->SetName(u"Plain");
    Object->FPeer = Unnamed;

    const std::unique_ptr<TZOLPropertyEditor> Peer = Editor(u"Peer");
    EXPECT_EQ(Peer->GetValueText(), u"<Components[3]>");
    const std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    TInterfacePtr<IZOLPropertyEditorValueList> Values;
    ASSERT_TRUE(Supports(Peer.get(), Values));
    Values->GetValues(List.get());
    // Sorted with numbers as numbers, the component of another class left out.
    EXPECT_EQ(List->GetText(), u"\r\n<Components[3]>\r\nButton9\r\nButton10\r\n");
    // Item 0 is the empty choice that clears the property, and the unnamed current value comes
    // next, ahead of the sorted names.
    EXPECT_EQ(List->GetObject(1), Unnamed);

    Peer->SetValueText(u"Button10");
    EXPECT_EQ(Object->FPeer, Button10);
    // Plain exists but is not a TInspected, and Nobody does not exist. Both are ignored without an
    // exception, so Button10 stays, whereas the empty text further down does clear the property.
    Peer->SetValueText(u"Plain");
    Peer->SetValueText(u"Nobody");
    EXPECT_EQ(Object->FPeer, Button10);
    Peer->SetValueText(u"");
    EXPECT_EQ(Object->FPeer, nullptr);

    // A TComponent property takes any named component.
    const std::unique_ptr<TZOLPropertyEditor> Link = Editor(u"Link");
    Link->SetValueText(u"Plain");
    EXPECT_EQ(Object->FLink, Plain);
}

TEST_F(PropertyEditorsTest, ComponentValuesNeedAnOwnerComponent)
{
    // The inspected object has no owner: only the empty item and the current value.
    std::unique_ptr<TInspected> Lonely(TInspected::Create(nullptr));
    Inspector.Inspected = Lonely.get();
    const std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    const std::unique_ptr<TZOLPropertyEditor> Link = Editor(u"Link", Lonely.get());
    TInterfacePtr<IZOLPropertyEditorValueList> Values;
    ASSERT_TRUE(Supports(Link.get(), Values));
    Values->GetValues(List.get());
    // FLink is null here, so the current value adds no item of its own and just the empty one
    // remains.
    EXPECT_EQ(List->Count(), 1);
}

// ---- Fonts and objects ----

TEST_F(PropertyEditorsTest, FontTextSetsNameAndSize)
{
    const std::unique_ptr<TZOLPropertyEditor> Font = Editor(u"Font");
    EXPECT_TRUE(Font->HasInplaceEditor());
    Font->SetValueText(u"DejaVu Serif, 14pt");
    EXPECT_EQ(Object->FFont->GetName(), u"DejaVu Serif");
    EXPECT_EQ(Object->FFont->GetSize(), 14);
    // A text without a size changes the name and leaves the size at the 14 set before.
    Font->SetValueText(u"DejaVu Sans Mono");
    EXPECT_EQ(Font->GetValueText(), u"DejaVu Sans Mono, 14pt");
    EXPECT_EQ(Inspector.Log.back(), "changed Font");
}

TEST_F(PropertyEditorsTest, ObjectTextFallsBackToTheDeclaredClass)
{
    std::unique_ptr<TInspected> Empty(TInspected::Create(nullptr));
    delete Empty->FOptions;
    // The pointer is cleared after the delete so that the editor finds null instead of a freed
    // object. With no object to take the class name from, the text has to come from the property's
    // declared type.
    Empty->FOptions = nullptr;
    EXPECT_EQ(Editor(u"Options", Empty.get())->GetValueText(), u"(TInspectedOptions)");
}

// ---- Drawing ----

TEST_F(PropertyEditorsTest, CustomDrawnCellsShowTheirSamples)
{
    Object->FColor = clRed;
    Object->FActive = true;
    Object->FFont->SetColor(clBlue);
    TZOLDib Dib(160, 60);
    TCanvas* Canvas = Dib.GetCanvas();
    Canvas->GetBrush()->SetColor(clWhite);
    // The white ground gives untouched pixels a green value of 255, which the search for dark text
    // pixels below depends on.
    Canvas->FillRect(Rect(0, 0, 160, 60));
    const char16_t* Names[] = {u"Color", u"Active", u"Font"};
    for (Integer I = 0; I < 3; ++I) {
        const std::unique_ptr<TZOLPropertyEditor> E = Editor(Names[I]);
        TInterfacePtr<IZOLPropertyEditorCustomDraw> Draw;
        ASSERT_TRUE(Supports(E.get(), Draw));
        // Each cell is a row 20 pixels high, so Color takes y 0 to 19, Active 20 to 39 and Font 40
        // to 59. The samples are therefore read at y 10 and y 50, the middle of the first and
        // third row.
        Draw->Draw(Canvas, Rect(0, I * 20, 160, I * 20 + 20));
    }
    WriteDibPng("PropertyEditorsCells", &Dib);
    // The colour samples fill their squares, 2 pixels in from the cell's square of 20.
    const TZOLPixel32 Red = PixelAt(&Dib, 10, 10);
    EXPECT_GT(Red.R, 200);
    EXPECT_LT(Red.G, 60);
    const TZOLPixel32 Blue = PixelAt(&Dib, 10, 50);
    EXPECT_GT(Blue.B, 200);
    EXPECT_LT(Blue.R, 60);
    // Text beside them.
    Integer Dark = 0;
    // The count starts at x 24, beyond the 20-pixel sample square. Red has a green value near 0
    // and would be counted as dark, so an earlier start could pass without any text.
    for (Integer X = 24; X < 160; ++X)
        for (Integer Y = 0; Y < 20; ++Y)
            Dark += PixelAt(&Dib, X, Y).G < 128;
    EXPECT_GT(Dark, 20);
}

TEST_F(PropertyEditorsTest, BooleanEditBoxShowsTheValue)
{
    Object->FActive = true;
    const std::unique_ptr<TZOLPropertyEditor> E = Editor(u"Active");
    TInterfacePtr<IZOLPropertyEditorCustomEditBox> Box;
    ASSERT_TRUE(Supports(E.get(), Box));
    TZOLInplaceInfo Info;
    Info.Bounds = Rect(0, 0, 100, 20);
    Info.TextBounds = Info.Bounds;
    // The caller owns the new control. It is declared after the editor and is therefore destroyed
    // before it, and the interface pointer taken below is released before the control goes.
    const std::unique_ptr<TComponent> Control(Box->CreateEditBox(Info));
    TInterfacePtr<IZOLInplaceControl> Inplace;
    ASSERT_TRUE(Supports(Control.get(), Inplace));
    EXPECT_EQ(Inplace->GetValueAsText(), u"True");
    // Its value reaches the property as text.
    E->SetValueText(u"False");
    EXPECT_FALSE(Object->FActive);
}

} // namespace
