/*
 * Exercises published properties: how classes declare them, and how values are read, written,
 * converted and compared with defaults through property records. The sample classes hold plain
 * fields and accessors, and the RTL_PUBLISH blocks tie a name to a reader, a writer and options
 * such as a default, an index or a stored function. The tests then reach the same fields both
 * directly and by property name, so each path checks the other. Number texts depend on the global
 * format settings, which the fixture resets before each of its tests. The last test applies the
 * same checks to every registered class.
 */
#include "RTL.FormatSettings.h"
#include "RTL.Properties.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The order fixes the ordinals, 0 for saNone up to 3 for saClient, and the tests below rely on
// these numbers.
RTL_ENUM(TSampleAlign, saNone, saTop, saBottom, saClient);
// As set elements these take bits 0, 1 and 2, so bold with underline is 0b101, or 5.
RTL_ENUM(TSampleStyle, ssBold, ssItalic, ssUnderline);
using TSampleStyles = TSet<TSampleStyle>;

// A distinct ordinal type, the way a colour type is declared.
enum class TSampleColor : Integer
{
};
// Gives the type its own record: the property Color reports tkInteger, but under the name
// TSampleColor rather than Integer.
RTL_ORDINAL_TYPE(TSampleColor);

namespace {

struct ISample : public IInterface
{
    RTL_INTERFACE(ISample, IInterface, "{3C8D7E21-6A4B-4F0C-9E2D-1B5A6C7D8E9F}")
};

class TSampleHidden final : public TCustomAttribute
{
    RTL_CLASS_INLINE(TSampleHidden, TCustomAttribute)
};

class TSampleFont final : public TObject
{
    RTL_CLASS(TSampleFont, TObject)
public:
    // Must agree with the default of 10 published for Size, since IsDefaultValue compares the live
    // field with the declared value.
    Integer FSize = 10;
};

// Supplies the inherited properties. Name goes through a getter and setter, while Tag and Align
// are bound straight to their fields.
class TSampleBase : public TObject
{
    RTL_CLASS(TSampleBase, TObject)
public:
    [[nodiscard]] const UnicodeString& GetName() const { return FName; }
    void SetName(const UnicodeString& Value) { FName = Value; }

    UnicodeString FName;
    Integer FTag = 0;
    TSampleAlign FAlign = TSampleAlign::saNone;
};

// Has one property for nearly each kind of value. It implements ISample so that an instance can
// also serve as the value of another sample's Link.
class TSample final : public TImplements<TSampleBase, ISample>
{
    RTL_CLASS(TSample, TSampleBase)
public:
    // The sample owns its font: it is created here, deleted in the destructor and handed out
    // without passing ownership.
    TSample() : FFont(TSampleFont::Create()) {}
    ~TSample() override { delete FFont; }

    [[nodiscard]] TSampleFont* GetFont() const { return FFont; }
    // One accessor pair serves both Min and Max; the property's index picks the element. There is
    // no range check, so only 0 and 1 are valid.
    [[nodiscard]] Integer GetLimit(Integer Index) const { return FLimits[Index]; }
    void SetLimit(Integer Index, Integer Value) { FLimits[Index] = Value; }
    [[nodiscard]] bool IsScaleStored() const { return FScale != 1; }
    // Repeats the published defaults, 0 for Min and 100 for Max. The two places must be changed
    // together.
    [[nodiscard]] bool IsLimitStored(Integer Index) const { return FLimits[Index] != (Index == 0 ? 0 : 100); }
    // Stored functions need not be const.
    [[nodiscard]] bool IsNoteStored()
    {
        // Counts the calls, so that a test can tell how often the property record really asked.
        ++FStoredAsked;
        return !FNote.empty();
    }
    void Change(TObject*) {}
    // Differs from Change only in its parameter type, which makes it the handler that OnChange
    // must reject.
    void Resize(Integer) {}

    ShortInt FTiny = 0;
    Word FSmall = 0;
    Cardinal FCount = 0;
    Int64 FBig = 0;
    // Fields published with a default must start at that value, or a fresh object would not count
    // as being at its defaults.
    bool FEnabled = true;
    Char FLetter = u'a';
    TSampleStyles FStyle = {TSampleStyle::ssBold};
    float FRatio = 1.5f;
    double FScale = 1;
    TSampleColor FColor{};
    TDateTime FWhen = 0;
    // Element 0 backs Min and element 1 backs Max.
    Integer FLimits[2] = {0, 100};
    Integer FStoredAsked = 0;
    UnicodeString FNote;
    TNotifyEvent FOnChange;
    TInterfacePtr<ISample> FLink;
    Variant FExtra;
    TSampleFont* FFont;
};

// Texts behind each kind of reader: a field, a getter handing out a reference, one handing out a copy
// and an indexed one.
class TSampleTexts final : public TObject
{
    RTL_CLASS(TSampleTexts, TObject)
public:
    TSampleTexts() = default;

    [[nodiscard]] const UnicodeString& GetTitle() const { return FTitle; }
    [[nodiscard]] UnicodeString GetCopy() const { return FCopy; }
    [[nodiscard]] const UnicodeString& GetPart(Integer Index) const { return FParts[Index]; }
    void SetPart(Integer Index, const UnicodeString& Value) { FParts[Index] = Value; }

    UnicodeString FField = u"none";
    UnicodeString FTitle;
    UnicodeString FCopy = u"copied";
    // The property Second reads and writes element 1 through its index.
    UnicodeString FParts[2] = {u"", u"second"};
};

// Offers a writable object property, unlike the read-only Font. FTarget is a plain pointer that
// this class never deletes.
class TSampleWithOwner final : public TObject
{
    RTL_CLASS(TSampleWithOwner, TObject)
public:
    TSampleWithOwner() = default;
    TSampleFont* FTarget = nullptr;
};

} // namespace

RTL_PUBLISH(TSampleWithOwner)
{
    P.Property(u"Target", &TSampleWithOwner::FTarget, &TSampleWithOwner::FTarget);
}

RTL_PUBLISH(TSampleTexts)
{
    P.Property(u"Field", &TSampleTexts::FField, &TSampleTexts::FField).Default(u"none");
    // Reads through the getter but writes the field directly. With no default declared, an empty
    // text counts as the default.
    P.Property(u"Title", &TSampleTexts::GetTitle, &TSampleTexts::FTitle);
    P.Property(u"Copy", &TSampleTexts::GetCopy, &TSampleTexts::FCopy).Default(u"copied");
    // The index is passed to both GetPart and SetPart, so the name Second always means FParts[1].
    P.Property(u"Second", &TSampleTexts::GetPart, &TSampleTexts::SetPart).Index(1).Default(u"second");
}

RTL_PUBLISH(TSampleFont)
{
    P.Property(u"Size", &TSampleFont::FSize, &TSampleFont::FSize).Default(10);
}

RTL_PUBLISH(TSampleBase)
{
    // A constant false means that no instance ever stores the name; the record answers this
    // without an object.
    P.Property(u"Name", &TSampleBase::GetName, &TSampleBase::SetName).Stored(false);
    P.Property(u"Tag", &TSampleBase::FTag, &TSampleBase::FTag).Default(0);
    P.Property(u"Align", &TSampleBase::FAlign, &TSampleBase::FAlign).Default(TSampleAlign::saNone);
}

RTL_PUBLISH(TSample)
{
    // The order of these calls is the order in which Properties lists them, and a test compares
    // the whole list.
    P.Property(u"Tiny", &TSample::FTiny, &TSample::FTiny).Default(0);
    P.Property(u"Small", &TSample::FSmall, &TSample::FSmall).Default(0);
    P.Property(u"Count", &TSample::FCount, &TSample::FCount).Default(0);
    P.Property(u"Big", &TSample::FBig, &TSample::FBig);
    P.Property(u"Enabled", &TSample::FEnabled, &TSample::FEnabled).Default(true);
    P.Property(u"Letter", &TSample::FLetter, &TSample::FLetter).Default(u'a');
    P.Property(u"Style", &TSample::FStyle, &TSample::FStyle).Default({TSampleStyle::ssBold});
    P.Property(u"Ratio", &TSample::FRatio, &TSample::FRatio).Default(1.5f);
    // Has no declared default; whether it is stored is decided per object, by comparing the scale
    // with 1.
    P.Property(u"Scale", &TSample::FScale, &TSample::FScale).Stored(&TSample::IsScaleStored);
    P.Property(u"Color", &TSample::FColor, &TSample::FColor).Category(u"Look");
    // Attaches the TDateTime record, which makes GetPropValue return a varDate; Scale, a plain
    // Double, gives varDouble.
    P.Property(u"When", &TSample::FWhen, &TSample::FWhen).TypeAs(DateTimeTypeInfo());
    P.Property(u"Min", &TSample::GetLimit, &TSample::SetLimit)
        .Index(0)
        .Default(0)
        .Stored(&TSample::IsLimitStored);
    P.Property(u"Max", &TSample::GetLimit, &TSample::SetLimit)
        .Index(1)
        .Default(100)
        .Stored(&TSample::IsLimitStored);
    P.Property(u"Note", &TSample::FNote, &TSample::FNote)
        .Attribute<TSampleHidden>()
        .Stored(&TSample::IsNoteStored);
    // Without a writer the property is read-only, and SetObject raises EPropReadOnly.
    P.Property(u"Font", &TSample::GetFont);
    P.Property(u"OnChange", &TSample::FOnChange, &TSample::FOnChange);
    P.Property(u"Link", &TSample::FLink, &TSample::FLink);
    P.Property(u"Extra", &TSample::FExtra, &TSample::FExtra);
    // Published again with another default: it keeps its inherited place.
    P.Property(u"Align", &TSampleBase::FAlign, &TSampleBase::FAlign)
        .Default(TSampleAlign::saNone)
        .Category(u"Layout");
}

namespace {

// Each test gets a new fixture and thus a fresh Sample with its initial values, so changes made by
// one test do not reach the next.
struct TPropertiesTest : testing::Test
{
    // Texts such as 2.25 need a decimal point, so settings left by an earlier test must not apply
    // here.
    void SetUp() override { FormatSettings() = TFormatSettings::Invariant(); }
    void TearDown() override { delete Sample; }

    TSample* Sample = TSample::Create();
};

TEST_F(TPropertiesTest, InheritedPropertiesComeFirstInDeclarationOrder)
{
    std::vector<UnicodeString> Names;
    for (const TPropInfo* Prop : TSample::StaticClass()->Properties())
        Names.push_back(Prop->Name());
    // The three inherited names lead, although TSample publishes Align last. Its 18 new names
    // follow, 21 in all.
    EXPECT_EQ(Names, (std::vector<UnicodeString>{
                         u"Name",    u"Tag",    u"Align", u"Tiny",  u"Small",    u"Count", u"Big",
                         u"Enabled", u"Letter", u"Style", u"Ratio", u"Scale",    u"Color", u"When",
                         u"Min",     u"Max",    u"Note",  u"Font",  u"OnChange", u"Link",  u"Extra"}));
    EXPECT_EQ(TSampleBase::StaticClass()->Properties().size(), 3u);
    // 18 new properties plus the repeated Align. The full list still has 21 entries, not 22,
    // because the repeat replaces the inherited record.
    EXPECT_EQ(TSample::StaticClass()->DeclaredProperties().size(), 19u);
    const TPropInfo* Align = GetPropInfo(Sample, u"align");
    EXPECT_EQ(Align->DeclaringClass(), TSample::StaticClass());
    EXPECT_EQ(Align->Category(), u"Layout");
    // Publishing Align again leaves the base class's own record as it was, without a category.
    EXPECT_EQ(TSampleBase::StaticClass()->FindProperty(u"Align")->Category(), u"");
    EXPECT_EQ(GetPropInfo(Sample, u"Missing"), nullptr);
}

TEST_F(TPropertiesTest, RecordsCarryKindAndType)
{
    struct TCase
    {
        const char16_t* Name;
        TTypeKind Kind;
        const char16_t* TypeName;
    };
    const TCase Cases[] = {
        {u"Name", TTypeKind::tkUString, u"string"},
        {u"Tiny", TTypeKind::tkInteger, u"ShortInt"},
        {u"Small", TTypeKind::tkInteger, u"Word"},
        {u"Count", TTypeKind::tkInteger, u"Cardinal"},
        {u"Big", TTypeKind::tkInt64, u"Int64"},
        {u"Enabled", TTypeKind::tkEnumeration, u"Boolean"},
        {u"Letter", TTypeKind::tkWChar, u"Char"},
        {u"Align", TTypeKind::tkEnumeration, u"TSampleAlign"},
        {u"Style", TTypeKind::tkSet, u"set of TSampleStyle"},
        {u"Ratio", TTypeKind::tkFloat, u"Single"},
        {u"Scale", TTypeKind::tkFloat, u"Double"},
        {u"Color", TTypeKind::tkInteger, u"TSampleColor"},
        {u"Font", TTypeKind::tkClass, u"TSampleFont"},
        {u"OnChange", TTypeKind::tkMethod, u"TMethod"},
        {u"Link", TTypeKind::tkInterface, u"ISample"},
        {u"Extra", TTypeKind::tkVariant, u"Variant"},
    };
    // A missing property stops the test at once, because the lines after the check use the
    // pointer.
    for (const TCase& Case : Cases) {
        const TPropInfo* Prop = GetPropInfo(Sample, Case.Name);
        ASSERT_NE(Prop, nullptr);
        EXPECT_EQ(Prop->Kind(), Case.Kind) << UTF8Encode(Case.Name);
        EXPECT_EQ(Prop->PropType()->Name, Case.TypeName);
    }
    const TTypeInfo* Small = GetPropInfo(Sample, u"Small")->PropType();
    EXPECT_EQ(Small->OrdType, TOrdType::otUWord);
    // Word is an unsigned 16-bit type, so its record ends at 65535.
    EXPECT_EQ(Small->MaxValue, 65535);
    EXPECT_EQ(GetPropInfo(Sample, u"Ratio")->PropType()->FloatType, TFloatType::ftSingle);
    EXPECT_EQ(GetPropInfo(Sample, u"Font")->PropType()->ClassType, TSampleFont::StaticClass());
    const TTypeInfo* Link = GetPropInfo(Sample, u"Link")->PropType();
    EXPECT_EQ(Link->Guid, ISample::IID);
    EXPECT_EQ(Link->IntfParent->Name, u"IInterface");
    // A set's record points to the record of its element type, which supplies the element names.
    EXPECT_EQ(GetPropInfo(Sample, u"Style")->PropType()->CompType, TypeInfo<TSampleStyle>());
    EXPECT_FALSE(GetPropInfo(Sample, u"Font")->IsWritable());
    EXPECT_TRUE(GetPropInfo(Sample, u"Max")->IsWritable());
}

TEST_F(TPropertiesTest, TextRoundTripsByName)
{
    // Several values sit at the edge of their type: -128 is the lowest ShortInt, 65535 the highest
    // Word and 4294967295 the highest Cardinal. Big needs more than 32 bits. Style comes twice,
    // the second time with an empty text that clears the set.
    const std::pair<const char16_t*, const char16_t*> Cases[] = {
        {u"Name", u"Panel1"},      {u"Tiny", u"-128"},       {u"Small", u"65535"},
        {u"Count", u"4294967295"}, {u"Big", u"-9000000000"}, {u"Enabled", u"False"},
        {u"Letter", u"x"},         {u"Align", u"saClient"},  {u"Style", u"ssBold,ssUnderline"},
        {u"Style", u""},           {u"Ratio", u"2.25"},      {u"Scale", u"0.1"},
        {u"Color", u"-16777201"},  {u"Min", u"-5"},          {u"Max", u"7"},
    };
    for (const auto& [Name, Text] : Cases) {
        SetPropText(Sample, Name, Text);
        EXPECT_EQ(GetPropText(Sample, Name), Text);
    }
    // Shows that Min and Max reached their own elements, which equal texts alone would not prove.
    EXPECT_EQ(Sample->FLimits[0], -5);
    EXPECT_EQ(Sample->FLimits[1], 7);
    EXPECT_EQ(Sample->FCount, 4294967295u);

    // Names are matched ignoring case; sets take brackets and blanks.
    SetPropText(Sample, u"align", u"SATOP");
    EXPECT_EQ(Sample->FAlign, TSampleAlign::saTop);
    // The elements are given in reverse order, but a set has no order, so the result equals bold
    // with italic.
    SetPropText(Sample, u"Style", u"[ ssItalic , ssBold ]");
    EXPECT_EQ(Sample->FStyle, (TSampleStyles{TSampleStyle::ssBold, TSampleStyle::ssItalic}));
    SetPropText(Sample, u"Enabled", u"true");
    EXPECT_TRUE(Sample->FEnabled);
}

TEST_F(TPropertiesTest, BadTextAndWrongAccessRaise)
{
    struct TCase
    {
        const char16_t* Name;
        const char16_t* Text;
        const char16_t* Message;
    };
    // Most cases fail by a small step: 128 is one above the ShortInt range, -1 one below the
    // Cardinal range, and the trailing comma leaves an empty element, which the message names as
    // nothing.
    const TCase Cases[] = {
        {u"Align", u"saLeft", u"Invalid property element: saLeft"},
        {u"Style", u"ssBold,ssStrike", u"Invalid property element: ssStrike"},
        {u"Style", u"ssBold,", u"Invalid property element: "},
        {u"Tiny", u"128", u"Invalid property value"},
        {u"Count", u"-1", u"Invalid property value"},
        {u"Letter", u"xy", u"Invalid property value"},
        {u"Tag", u"ten", u"'ten' is not a valid integer value"},
        {u"Nothing", u"1", u"Property Nothing does not exist"},
        {u"Font", u"x", u"Invalid property type: Font"},
    };
    for (const TCase& Case : Cases) {
        try {
            SetPropText(Sample, Case.Name, Case.Text);
            // ADD_FAILURE records the error and carries on, so one accepted text does not hide the
            // remaining cases.
            ADD_FAILURE() << "no error";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), Case.Message);
        }
    }
    const TPropInfo* Tag = GetPropInfo(Sample, u"Tag");
    // The typed accessors do not convert: an integer property refuses text and floating-point
    // access, although SetPropText can fill it from a text.
    EXPECT_THROW((void)Tag->GetStr(Sample), EPropertyError);
    EXPECT_THROW(Tag->SetFloat(Sample, 1), EPropertyError);
    try {
        GetPropInfo(Sample, u"Font")->SetObject(Sample, nullptr);
        FAIL();
    } catch (const EPropReadOnly& E) {
        EXPECT_EQ(E.Message(), u"Property Font is read-only");
    }
    // The refused 128 must leave the old value in place.
    EXPECT_EQ(Sample->FTiny, 0);
}

// AssignStr and IsDefaultValue read a text in place where the reader gives a reference, and agree with
// GetStr for every reader.
TEST(TPropertiesTexts, ReadInPlaceOrAsACopy)
{
    const std::unique_ptr<TSampleTexts> Texts(TSampleTexts::Create());
    const TClassRecord* Class = TSampleTexts::StaticClass();
    const auto Check = [&](const char16_t* AName, bool ADefault) {
        const TPropInfo* Prop = Class->FindProperty(AName);
        // Starts with a longer, unrelated text so that anything AssignStr fails to replace shows
        // up in the comparison.
        UnicodeString Text = u"an earlier text longer than the value";
        Prop->AssignStr(Texts.get(), Text);
        EXPECT_EQ(Text, Prop->GetStr(Texts.get())) << UTF8Encode(AName);
        EXPECT_EQ(Prop->IsDefaultValue(Texts.get()), ADefault) << UTF8Encode(AName);
    };
    for (const char16_t* Name : {u"Field", u"Title", u"Copy", u"Second"})
        Check(Name, true);
    Texts->FField = u"a field";
    Texts->FTitle = u"a title";
    // Empty is not the default here, since Copy declares "copied" and Second declares "second";
    // for Title, any text that is not empty differs.
    Texts->FCopy = u"";
    Texts->FParts[1] = u"";
    for (const char16_t* Name : {u"Field", u"Title", u"Copy", u"Second"})
        Check(Name, false);
    const std::unique_ptr<TSampleFont> Font(TSampleFont::Create());
    UnicodeString Text;
    // AssignStr works on text properties only; the Integer property Size must raise instead of
    // converting.
    EXPECT_THROW(TSampleFont::StaticClass()->FindProperty(u"Size")->AssignStr(Font.get(), Text),
                 EPropertyError);
}

TEST_F(TPropertiesTest, DefaultsAndStoredFlags)
{
    const TClassRecord* Class = TSample::StaticClass();
    for (const char16_t* Name :
         {u"Tag", u"Align", u"Tiny", u"Enabled", u"Letter", u"Style", u"Ratio", u"Max"})
        EXPECT_TRUE(Class->FindProperty(Name)->IsDefaultValue(Sample)) << UTF8Encode(Name);
    EXPECT_EQ(Class->FindProperty(u"Style")->DefaultText(), u"ssBold");
    EXPECT_EQ(Class->FindProperty(u"Ratio")->DefaultText(), u"1.5");
    EXPECT_EQ(Class->FindProperty(u"Max")->DefaultText(), u"100");
    // The empty text alone cannot tell a missing default from an empty one, so HasDefault is
    // checked as well.
    EXPECT_EQ(Class->FindProperty(u"Big")->DefaultText(), u"");
    EXPECT_FALSE(Class->FindProperty(u"Big")->HasDefault());

    // Without a declared default: ordinals are never at their default, other kinds at 0, "" or nil.
    EXPECT_FALSE(Class->FindProperty(u"Color")->IsDefaultValue(Sample));
    EXPECT_TRUE(Class->FindProperty(u"Big")->IsDefaultValue(Sample));
    EXPECT_TRUE(Class->FindProperty(u"Note")->IsDefaultValue(Sample));
    EXPECT_TRUE(Class->FindProperty(u"OnChange")->IsDefaultValue(Sample));
    EXPECT_TRUE(Class->FindProperty(u"Extra")->IsDefaultValue(Sample));
    // The constructor has already created the font, so the value is not null.
    EXPECT_FALSE(Class->FindProperty(u"Font")->IsDefaultValue(Sample));
    // The declared default is the set with ssBold, so the empty set differs from it.
    Sample->FStyle = {};
    EXPECT_FALSE(Class->FindProperty(u"Style")->IsDefaultValue(Sample));

    const TPropInfo* Name = Class->FindProperty(u"Name");
    // IsNeverStored describes the property itself, while IsStored asks about one object: Scale
    // turns from false to true when FScale goes from 1 to 2.
    EXPECT_TRUE(Name->IsNeverStored());
    EXPECT_FALSE(Name->IsStored(Sample));
    const TPropInfo* Scale = Class->FindProperty(u"Scale");
    EXPECT_FALSE(Scale->IsNeverStored());
    EXPECT_FALSE(Scale->IsStored(Sample));
    Sample->FScale = 2;
    EXPECT_TRUE(Scale->IsStored(Sample));
    // Tag still holds its default of 0, yet it counts as stored. The stored flag and the default
    // are separate questions.
    EXPECT_TRUE(Class->FindProperty(u"Tag")->IsStored(Sample));
}

TEST_F(TPropertiesTest, ObjectMethodAndInterfaceValues)
{
    const TPropInfo* Font = GetPropInfo(Sample, u"Font");
    EXPECT_EQ(Font->GetObject(Sample), Sample->FFont);
    EXPECT_EQ(GetPropInfo(Sample->FFont, u"Size")->GetOrd(Sample->FFont), 10);

    TSample* Other = TSample::Create();
    const TPropInfo* OnChange = GetPropInfo(Sample, u"OnChange");
    // AsMethod turns the event into the untyped form that all method properties share; its Data is
    // the object the handler belongs to.
    OnChange->SetMethod(Sample, TNotifyEvent(Other, &TSample::Change).AsMethod());
    EXPECT_EQ(Sample->FOnChange, TNotifyEvent(Other, &TSample::Change));
    EXPECT_EQ(OnChange->GetMethod(Sample).Data, Other);
    using TOtherEvent = TDelegate<void(Integer)>;
    // The signature is still checked in the untyped form: a handler taking an Integer does not fit
    // an event taking a TObject pointer.
    EXPECT_THROW(OnChange->SetMethod(Sample, TOtherEvent(Other, &TSample::Resize).AsMethod()), EInvalidCast);

    const TPropInfo* Link = GetPropInfo(Sample, u"Link");
    // The value arrives as a plain IInterface and must end up in the field as the matching ISample
    // of the same object.
    Link->SetInterface(Sample, TInterfacePtr<IInterface>(static_cast<ISample*>(Other)));
    EXPECT_EQ(Sample->FLink.get(), static_cast<ISample*>(Other));
    EXPECT_TRUE(Link->GetInterface(Sample));
    // Link is cleared before Other is deleted, so the field does not keep a pointer to a dead
    // object.
    Link->SetInterface(Sample, nullptr);
    EXPECT_FALSE(Sample->FLink);
    delete Other;

    EXPECT_NE(GetPropInfo(Sample, u"Note")->FindAttribute(TSampleHidden::StaticClass()), nullptr);
    // The search also accepts an ancestor: asking for TCustomAttribute finds the TSampleHidden
    // attached to Note.
    EXPECT_NE(GetPropInfo(Sample, u"Note")->FindAttribute(TCustomAttribute::StaticClass()), nullptr);
    EXPECT_EQ(GetPropInfo(Sample, u"Name")->FindAttribute(TCustomAttribute::StaticClass()), nullptr);
}

TEST_F(TPropertiesTest, VariantValuesByName)
{
    // This value does not fit a signed 32-bit integer, so it shows that the variant keeps the
    // unsigned type.
    Sample->FCount = 4294967295u;
    Sample->FStyle = {TSampleStyle::ssItalic};
    const Variant Count = GetPropValue(Sample, u"Count");
    EXPECT_EQ(Count.VType(), varLongWord);
    EXPECT_EQ(Count.AsInt64(), 4294967295);
    EXPECT_EQ(GetPropValue(Sample, u"Tiny").VType(), varShortInt);
    EXPECT_EQ(GetPropValue(Sample, u"Big").VType(), varInt64);
    EXPECT_EQ(GetPropValue(Sample, u"Enabled").VType(), varBoolean);
    EXPECT_EQ(GetPropValue(Sample, u"Align").AsString(), u"saNone");
    // Enumerations and sets come as names unless the last argument is false; then saNone gives 0
    // and the set with ssItalic, bit 1, gives 2.
    EXPECT_EQ(GetPropValue(Sample, u"Align", false).AsInteger(), 0);
    EXPECT_EQ(GetPropValue(Sample, u"Style").AsString(), u"ssItalic");
    EXPECT_EQ(GetPropValue(Sample, u"Style", false).AsInteger(), 2);
    EXPECT_EQ(GetPropValue(Sample, u"Ratio").VType(), varSingle);
    EXPECT_EQ(GetPropValue(Sample, u"Letter").AsString(), u"a");
    EXPECT_TRUE(VarIsEmpty(GetPropValue(Sample, u"Extra")));
    EXPECT_THROW((void)GetPropValue(Sample, u"OnChange"), EPropertyError);

    SetPropValue(Sample, u"Align", Variant(2));
    EXPECT_EQ(Sample->FAlign, TSampleAlign::saBottom);
    SetPropValue(Sample, u"Align", Variant(u"saTop"));
    EXPECT_EQ(Sample->FAlign, TSampleAlign::saTop);
    // The highest ordinal is 3 for saClient, so 4 is refused rather than stored as an unnamed
    // value.
    EXPECT_THROW(SetPropValue(Sample, u"Align", Variant(4)), EPropertyConvertError);
    SetPropValue(Sample, u"Enabled", Variant(0));
    EXPECT_FALSE(Sample->FEnabled);
    SetPropValue(Sample, u"Scale", Variant(u"2.5"));
    EXPECT_EQ(Sample->FScale, 2.5);
    // A floating-point variant is accepted for an ordinal property; 7.0 becomes 7.
    SetPropValue(Sample, u"Count", Variant(7.0));
    EXPECT_EQ(Sample->FCount, 7u);
    SetPropValue(Sample, u"Extra", Variant(u"any"));
    EXPECT_EQ(GetPropText(Sample, u"Extra"), u"any");
    // The number is read as a bit mask: 5 is 0b101, bit 0 for ssBold and bit 2 for ssUnderline.
    SetPropValue(Sample, u"Style", Variant(5));
    EXPECT_EQ(Sample->FStyle, (TSampleStyles{TSampleStyle::ssBold, TSampleStyle::ssUnderline}));
}

// True when Stored can be called with an argument of type A. This lets the test assert at compile
// time that a call is rejected, which an ordinary call could not do without breaking the build.
template <class B, class A>
concept CStoredTakes = requires(B Builder, A Arg)
{
    Builder.Stored(Arg);
};

TEST_F(TPropertiesTest, StoredFunctionsOfEveryForm)
{
    // A stored constant is a real bool; a member function of another form must not pass for one.
    using TBuilder = TPropBuilder<TSample, Integer>;
    static_assert(CStoredTakes<TBuilder, bool>);
    static_assert(!CStoredTakes<TBuilder, int>);
    static_assert(!CStoredTakes<TBuilder, void (TSample::*)(TObject*)>);

    const TPropInfo* Min = GetPropInfo(Sample, u"Min");
    const TPropInfo* Max = GetPropInfo(Sample, u"Max");
    // Min is 0 and Max is 100, the values IsLimitStored compares with, so neither needs storing.
    EXPECT_FALSE(Min->IsStored(Sample));
    EXPECT_FALSE(Max->IsStored(Sample));
    Sample->FLimits[1] = 7; // the function is asked with each property's index
    EXPECT_FALSE(Min->IsStored(Sample));
    EXPECT_TRUE(Max->IsStored(Sample));

    const TPropInfo* Note = GetPropInfo(Sample, u"Note");
    EXPECT_FALSE(Note->IsStored(Sample));
    Sample->FNote = u"x";
    EXPECT_TRUE(Note->IsStored(Sample));
    // Note was asked twice, so the function ran twice: the answer is not cached, and the Min and
    // Max queries did not touch this counter.
    EXPECT_EQ(Sample->FStoredAsked, 2);
}

TEST_F(TPropertiesTest, DeclaredDefaultsAsValues)
{
    const TClassRecord* Class = TSample::StaticClass();
    EXPECT_EQ(Class->FindProperty(u"Max")->DefaultOrd(), 100);
    // A set's default is given as its bit mask; ssBold alone is bit 0, hence 1.
    EXPECT_EQ(Class->FindProperty(u"Style")->DefaultOrd(), 1);
    EXPECT_EQ(Class->FindProperty(u"Enabled")->DefaultOrd(), 1);
    // An ordinal property without a default answers with the marker NoDefault, whereas the
    // floating-point Scale has no ordinal default and raises.
    EXPECT_EQ(Class->FindProperty(u"Color")->DefaultOrd(), TPropInfo::NoDefault);
    EXPECT_THROW((void)Class->FindProperty(u"Scale")->DefaultOrd(), EPropertyError);

    EXPECT_EQ(Class->FindProperty(u"Max")->DefaultValue().VType(), varInteger);
    EXPECT_EQ(Class->FindProperty(u"Max")->DefaultValue().AsInteger(), 100);
    EXPECT_EQ(Class->FindProperty(u"Align")->DefaultValue().AsString(), u"saNone");
    EXPECT_EQ(Class->FindProperty(u"Enabled")->DefaultValue().VType(), varBoolean);
    EXPECT_EQ(Class->FindProperty(u"Ratio")->DefaultValue().VType(), varSingle);
    EXPECT_EQ(Class->FindProperty(u"Letter")->DefaultValue().AsString(), u"a");
    // Without a declared default the variant is empty, not zero.
    EXPECT_TRUE(VarIsEmpty(Class->FindProperty(u"Big")->DefaultValue()));
}

TEST_F(TPropertiesTest, ADateTimePropertyCarriesItsOwnTypeRecord)
{
    const TPropInfo* When = GetPropInfo(Sample, u"When");
    EXPECT_EQ(When->PropType(), DateTimeTypeInfo());
    EXPECT_EQ(When->PropType()->Name, u"TDateTime");
    EXPECT_EQ(When->Kind(), TTypeKind::tkFloat);
    EXPECT_TRUE(IsDateTimeType(When->PropType()));
    EXPECT_FALSE(IsDateTimeType(GetPropInfo(Sample, u"Scale")->PropType()));
    EXPECT_EQ(TimeTypeInfo()->Name, u"TTime");
    Sample->FWhen = 45000.5;
    // The type record decides the variant's type, not the field's value: the same kind tkFloat
    // gives varDate for When and varDouble for Scale.
    EXPECT_EQ(GetPropValue(Sample, When).VType(), varDate);
    EXPECT_EQ(GetPropValue(Sample, u"Scale").VType(), varDouble);
}

TEST_F(TPropertiesTest, TextConversionsTakeTheirFormatSettings)
{
    // German settings use a decimal comma. Calls without settings follow this global value, and
    // calls that pass Invariant must ignore it.
    FormatSettings() = TFormatSettings::Create("de_DE");
    const TFormatSettings Invariant = TFormatSettings::Invariant();
    Sample->FScale = 0.5;
    EXPECT_EQ(GetPropText(Sample, u"Scale"), u"0,5");
    EXPECT_EQ(GetPropText(Sample, u"Scale", Invariant), u"0.5");
    SetPropText(Sample, u"Scale", u"2.25", Invariant);
    EXPECT_EQ(Sample->FScale, 2.25);
    // The same text was accepted just above with Invariant; under the German settings the point
    // does not make a valid number.
    EXPECT_THROW(SetPropText(Sample, u"Scale", u"2.25"), EConvertError);
    Sample->FExtra = 1.5;
    EXPECT_EQ(GetPropText(Sample, u"Extra", Invariant), u"1.5");
    SetPropValue(Sample, GetPropInfo(Sample, u"Note"), Variant(0.25), Invariant);
    EXPECT_EQ(Sample->FNote, u"0.25");
    SetPropValue(Sample, GetPropInfo(Sample, u"Ratio"), Variant(u"0.75"), Invariant);
    EXPECT_EQ(Sample->FRatio, 0.75f);
    // Restores the global settings for tests that do not use this fixture and so do not reset
    // them.
    FormatSettings() = Invariant;
}

TEST_F(TPropertiesTest, ObjectPropertiesAsVariants)
{
    const Variant Font = GetPropValue(Sample, u"Font");
    EXPECT_EQ(Font.VType(), varObject);
    EXPECT_EQ(VarToObject(Font), Sample->FFont);

    TSampleWithOwner* Holder = TSampleWithOwner::Create();
    TSampleFont* Other = TSampleFont::Create();
    SetPropValue(Holder, u"Target", VarFromObject(Other));
    EXPECT_EQ(Holder->FTarget, Other);
    // A Null variant clears an object property.
    SetPropValue(Holder, u"Target", Null());
    EXPECT_EQ(Holder->FTarget, nullptr);
    // Two different refusals: the sample is an object of the wrong class, while the number is not
    // an object at all.
    EXPECT_THROW(SetPropValue(Holder, u"Target", VarFromObject(Sample)), EInvalidCast);
    EXPECT_THROW(SetPropValue(Holder, u"Target", Variant(1)), EVariantTypeCastError);
    // The holder does not own its target, so both objects are deleted here.
    delete Other;
    delete Holder;
}

TEST(TypeRecords, EnumerationAndSetNames)
{
    const TTypeInfo* Align = TypeInfo<TSampleAlign>();
    EXPECT_EQ(Align->Kind, TTypeKind::tkEnumeration);
    EXPECT_EQ(Align->OrdType, TOrdType::otUByte);
    EXPECT_EQ(Align->MinValue, 0);
    EXPECT_EQ(Align->MaxValue, 3);
    EXPECT_EQ(GetEnumName(Align, 2), u"saBottom");
    // An ordinal without a name comes back as its number in text, and an unknown name comes back
    // as -1; neither raises.
    EXPECT_EQ(GetEnumName(Align, 9), u"9");
    EXPECT_EQ(GetEnumValue(Align, u"SACLIENT"), 3);
    EXPECT_EQ(GetEnumValue(Align, u"saLeft"), -1);
    EXPECT_EQ(GetEnumName(TypeInfo<bool>(), 1), u"True");
    EXPECT_EQ(GetEnumName(TypeInfo<TTypeKind>(), Integer(TTypeKind::tkInterface)), u"tkInterface");
    EXPECT_EQ(Integer(TTypeKind::tkUString), 18);
    static_assert(EnumCount<TSampleAlign> == 4);

    const TTypeInfo* Styles = TypeInfo<TSampleStyles>();
    EXPECT_EQ(SetToString(Styles, 0b101), u"ssBold,ssUnderline");
    // The last argument adds the brackets. StringToSet reads texts with or without them.
    EXPECT_EQ(SetToString(Styles, 0b101, true), u"[ssBold,ssUnderline]");
    EXPECT_EQ(SetToString(Styles, 0), u"");
    EXPECT_EQ(StringToSet(Styles, u"[]"), 0u);
    // Bits 1 and 2 are set whatever the order of the names, and the blanks around the text are
    // ignored.
    EXPECT_EQ(StringToSet(Styles, u" ssUnderline,ssItalic "), 0b110u);
    EXPECT_EQ(TypeInfo<Integer>()->Name, u"Integer");
    EXPECT_EQ(TypeInfo<UInt64>()->Name, u"UInt64");
    EXPECT_EQ(TypeInfo<Byte>()->MaxValue, 255);
}

// Every registered class: create it, read each property, compare with its declared default, write the
// value back and check that nothing changed. A wrong accessor or default anywhere shows up here.
TEST(RegisteredClasses, PropertiesHoldTheirDefaultsAndWriteBackUnchanged)
{
    for (TClass Class : GetRegisteredClasses()) {
        // Adds the class name, and below it the property name, to each failure message; the loop
        // would otherwise not show which one failed.
        SCOPED_TRACE(UTF8Encode(Class->ClassName()));
        ASSERT_TRUE(Class->CanCreate());
        TObject* Instance = Class->CreateDefault();
        for (const TPropInfo* Prop : Class->Properties()) {
            SCOPED_TRACE(UTF8Encode(Prop->Name()));
            if (Prop->HasDefault()) {
                // Checked before anything is written, so a failure here means that the constructor
                // and the declared default disagree.
                EXPECT_TRUE(Prop->IsDefaultValue(Instance)) << "default " << UTF8Encode(Prop->DefaultText());
            }
            // Objects, methods and interfaces are copied through their typed accessors; the other
            // kinds take the trip through text.
            switch (Prop->Kind()) {
            case TTypeKind::tkClass:
                if (Prop->IsWritable()) Prop->SetObject(Instance, Prop->GetObject(Instance));
                break;
            case TTypeKind::tkMethod:
                // Written without asking IsWritable, so each published event needs a writer. A new
                // object must have no handler assigned.
                Prop->SetMethod(Instance, Prop->GetMethod(Instance));
                EXPECT_FALSE(Prop->GetMethod(Instance).Assigned());
                break;
            case TTypeKind::tkInterface:
                if (Prop->IsWritable()) Prop->SetInterface(Instance, Prop->GetInterface(Instance));
                break;
            default: {
                const UnicodeString Text = GetPropText(Instance, Prop);
                // A read-only property is not written, but it must still give the same text when
                // read a second time.
                if (Prop->IsWritable()) SetPropText(Instance, Prop, Text);
                EXPECT_EQ(GetPropText(Instance, Prop), Text);
            }
            }
            if (Prop->HasDefault()) {
                // Asked again after the write, because a setter may change the value even when it
                // is given its own.
                EXPECT_TRUE(Prop->IsDefaultValue(Instance));
            }
        }
        delete Instance;
    }
}

} // namespace
