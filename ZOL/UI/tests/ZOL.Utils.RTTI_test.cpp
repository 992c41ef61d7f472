#include "ZOL.Utils.RTTI.h"

#include "RTL.DateTime.h"
#include "RTL.Strings.h"
#include "TestUtils.h"

#include <gtest/gtest.h>

#include <vector>

RTL_ENUM(TRttiSampleMode, rsmOff, rsmSlow, rsmFast, rsmTurbo);
RTL_ENUM(TRttiSampleFlag, rsfA, rsfB, rsfC);
using TRttiSampleFlags = TSet<TRttiSampleFlag>;

namespace {

class TRttiSampleFont : public TPersistent
{
    RTL_CLASS(TRttiSampleFont, TPersistent)
public:
    TRttiSampleFont() = default;
    UnicodeString FName = u"Sans";
    Integer FSize = 9;
};

class TRttiSampleBase : public TPersistent
{
    RTL_CLASS(TRttiSampleBase, TPersistent)
public:
    TRttiSampleBase() = default;
    UnicodeString FCaption;
};

class TRttiSample final : public TRttiSampleBase
{
    RTL_CLASS(TRttiSample, TRttiSampleBase)
public:
    TRttiSample() : FFont(TRttiSampleFont::Create()), FInner(TRttiSampleFont::Create()) {}
    ~TRttiSample() override
    {
        delete FFont;
        delete FInner;
    }
    [[nodiscard]] Integer GetReadOnly() const { return 7; }

    Integer FWidth = 0;
    Cardinal FColor = 0;
    TRttiSampleMode FMode = TRttiSampleMode::rsmOff;
    bool FVisible = false;
    double FRatio = 0;
    TRttiSampleFlags FFlags;
    TDateTime FWhen = 0;
    Int64 FBig = 0;
    Char FLetter = u'a';
    Variant FExtra;
    TNotifyEvent FOnChange;
    TRttiSampleFont* FFont;
    TRttiSampleFont* FInner;
    TRttiSampleFont* FEmpty = nullptr;
    TComponent* FPeer = nullptr;
};

// Redeclares Caption without the attribute.
class TRttiSampleDerived final : public TRttiSampleBase
{
    RTL_CLASS(TRttiSampleDerived, TRttiSampleBase)
public:
    TRttiSampleDerived() = default;
};

} // namespace

RTL_PUBLISH(TRttiSampleFont)
{
    P.Property(u"Name", &TRttiSampleFont::FName, &TRttiSampleFont::FName);
    P.Property(u"Size", &TRttiSampleFont::FSize, &TRttiSampleFont::FSize).Default(9);
}

RTL_PUBLISH(TRttiSampleBase)
{
    P.Property(u"Caption", &TRttiSampleBase::FCaption, &TRttiSampleBase::FCaption)
        .Attribute<HiddenAttribute>();
}

RTL_PUBLISH(TRttiSample)
{
    P.Property(u"Width", &TRttiSample::FWidth, &TRttiSample::FWidth).Default(0);
    P.Property(u"Color", &TRttiSample::FColor, &TRttiSample::FColor);
    P.Property(u"Mode", &TRttiSample::FMode, &TRttiSample::FMode).Default(TRttiSampleMode::rsmOff);
    P.Property(u"Visible", &TRttiSample::FVisible, &TRttiSample::FVisible).Default(false);
    P.Property(u"Ratio", &TRttiSample::FRatio, &TRttiSample::FRatio);
    P.Property(u"Flags", &TRttiSample::FFlags, &TRttiSample::FFlags).Default({});
    P.Property(u"When", &TRttiSample::FWhen, &TRttiSample::FWhen).TypeAs(DateTimeTypeInfo());
    P.Property(u"Big", &TRttiSample::FBig, &TRttiSample::FBig);
    P.Property(u"Letter", &TRttiSample::FLetter, &TRttiSample::FLetter);
    P.Property(u"Extra", &TRttiSample::FExtra, &TRttiSample::FExtra);
    P.Property(u"ReadOnly", &TRttiSample::GetReadOnly);
    P.Property(u"Font", &TRttiSample::FFont, &TRttiSample::FFont);
    P.Property(u"Inner", &TRttiSample::FInner, &TRttiSample::FInner);
    P.Property(u"Empty", &TRttiSample::FEmpty, &TRttiSample::FEmpty);
    P.Property(u"Peer", &TRttiSample::FPeer, &TRttiSample::FPeer);
    P.Property(u"OnChange", &TRttiSample::FOnChange, &TRttiSample::FOnChange);
}

RTL_PUBLISH(TRttiSampleDerived)
{
    P.Property(u"Caption", &TRttiSampleBase::FCaption, &TRttiSampleBase::FCaption);
}

namespace {

class RTTITest : public ::testing::Test
{
protected:
    ~RTTITest() override { delete FSample; }
    const TPropInfo* Prop(UnicodeStringView AName) { return TRTTI::FindProperty(FSample, AName); }

    TRttiSample* FSample = TRttiSample::Create();
};

TEST_F(RTTITest, FindsPublishedPropertiesIgnoringCaseAndOnlyWhenPublishedIsAsked)
{
    EXPECT_EQ(TRTTI::FindProperty(FSample, u"width"), FSample->ClassType()->FindProperty(u"Width"));
    EXPECT_NE(TRTTI::FindProperty(FSample, u"Caption"), nullptr);
    EXPECT_EQ(TRTTI::FindProperty(FSample, u"Width", TMemberVisibilities{TMemberVisibility::mvPublic}),
              nullptr);
    EXPECT_EQ(TRTTI::FindProperty(FSample, u"Missing"), nullptr);
    EXPECT_EQ(TRTTI::FindProperty(nullptr, u"Width"), nullptr);

    std::span<const TPropInfo* const> List;
    ASSERT_TRUE(TRTTI::GetProperties(FSample, List));
    EXPECT_EQ(List.front()->Name(), u"Caption"); // inherited first
    EXPECT_FALSE(TRTTI::GetProperties(static_cast<TObject*>(nullptr), List));
    EXPECT_FALSE(TRTTI::GetProperties(TObject::StaticClass(), List));
}

TEST_F(RTTITest, PathsMoveTheObjectAlongAndReportBadParts)
{
    TObject* Obj = FSample;
    const TPropInfo* Name = TRTTI::FindPropertyByPath(Obj, u"Font.Name");
    EXPECT_EQ(Obj, FSample->FFont);
    EXPECT_EQ(Name->Name(), u"Name");

    Obj = FSample;
    EXPECT_EQ(MessageOf<EPropertyError>([&] { (void)TRTTI::FindPropertyByPath(Obj, u"Width.Size"); }),
              u"Invalid property type: TRttiSample.Width");
    Obj = FSample;
    EXPECT_EQ(MessageOf<EPropertyError>([&] { (void)TRTTI::FindPropertyByPath(Obj, u"Font.Weight"); }),
              u"Unknown property TRttiSampleFont.Weight");
    Obj = FSample;
    EXPECT_EQ(MessageOf<EPropertyError>([&] { (void)TRTTI::FindPropertyByPath(Obj, u"Empty.Size"); }),
              u"Unknown property nil.Size");
}

TEST_F(RTTITest, EveryKindReadsAndWritesAsText)
{
    struct TCase
    {
        const Char* Name;
        const Char* Text;
        const Char* Expected;
    };
    const TCase Cases[] = {
        {u"Width", u"-12", u"-12"},
        {u"Color", u"4294967295", u"4294967295"},
        {u"Mode", u"rsmFast", u"rsmFast"},
        {u"Mode", u"3", u"rsmTurbo"},
        {u"Visible", u"True", u"True"},
        {u"Flags", u"rsfA,rsfC", u"rsfA,rsfC"},
        {u"Big", u"-9000000000", u"-9000000000"},
        {u"Letter", u"z", u"z"},
        {u"Extra", u"text", u"text"},
        {u"Caption", u"Hello", u"Hello"},
        {u"Ratio", u"2.5", u"2.5"},
    };
    for (const TCase& Case : Cases) {
        TRTTI::SetPropValue(FSample, Case.Name, Case.Text);
        EXPECT_EQ(TRTTI::GetPropValue(FSample, Case.Name), Case.Expected) << UTF8Encode(Case.Name);
    }
    TObject* Obj = FSample;
    TRTTI::SetPropValueFromString(Obj, TRTTI::FindPropertyByPath(Obj, u"Font.Size"), u"14");
    EXPECT_EQ(FSample->FFont->FSize, 14);

    FSample->FWhen = EncodeDate(2024, 2, 29);
    EXPECT_EQ(TRTTI::GetPropValue(FSample, u"When"), DateTimeToStr(FSample->FWhen));
    EXPECT_EQ(TRTTI::GetPropValue(nullptr, u"Width"), u"");
    EXPECT_EQ(TRTTI::GetPropValue(FSample, u"Missing"), u"");
}

TEST_F(RTTITest, EnumerationsComeFromIdentifiersOrNumbersInRange)
{
    TRTTI::SetEnumPropFromString(FSample, Prop(u"Mode"), u"2");
    EXPECT_EQ(FSample->FMode, TRttiSampleMode::rsmFast);
    for (const Char* Bad : {u"4", u"-1", u"rsmWarp", u""})
        EXPECT_EQ(MessageOf<EPropertyConvertError>(
                      [&] { TRTTI::SetEnumPropFromString(FSample, Prop(u"Mode"), Bad); }),
                  u"Can't set \"" + UnicodeString(Bad) + u"\" to \"Mode\"");
    EXPECT_EQ(FSample->FMode, TRttiSampleMode::rsmFast);
}

TEST_F(RTTITest, BooleansFromNumbersTruncateTowardZero)
{
    struct TCase
    {
        Variant Value;
        bool Expected;
    };
    const TCase Cases[] = {{0.7, false},
                           {1.2, true},
                           {-1.2, true},
                           {-0.9, false},
                           {Integer(3), true},
                           {Integer(0), false},
                           {true, true},
                           {Variant(u"True"), true},
                           {Variant(u"False"), false}};
    for (const TCase& Case : Cases) {
        FSample->FVisible = !Case.Expected;
        TRTTI::SetPropValueFromVariant(FSample, Prop(u"Visible"), Case.Value);
        EXPECT_EQ(FSample->FVisible, Case.Expected) << UTF8Encode(VarToStr(Case.Value));
    }
    EXPECT_TRUE(TRTTI::IsBooleanProp(Prop(u"Visible")));
    EXPECT_FALSE(TRTTI::IsBooleanProp(Prop(u"Mode")));
}

TEST_F(RTTITest, UnsignedValuesKeepTheirSign)
{
    FSample->FColor = 4294967295u;
    const Variant Value = TRTTI::GetPropValueAsVariant(FSample, Prop(u"Color"), false);
    EXPECT_EQ(VarType(Value), varLongWord);
    EXPECT_EQ(Value.AsInt64(), 4294967295LL);
    EXPECT_TRUE(TRTTI::IsCardinalType(TypeInfo<Cardinal>()));
    EXPECT_FALSE(TRTTI::IsCardinalType(TypeInfo<Integer>()));
    EXPECT_FALSE(TRTTI::IsCardinalType(TypeInfo<Word>()));
    EXPECT_TRUE(VarIsEmpty(TRTTI::GetPropValueAsVariant(nullptr, Prop(u"Color"), false)));
}

TEST_F(RTTITest, ReadOnlyPropertiesRefuseEveryWrite)
{
    const UnicodeString Expected = u"The ReadOnly is read only";
    EXPECT_EQ(MessageOf<EPropReadOnly>([&] { TRTTI::SetPropValue(FSample, u"ReadOnly", u"1"); }), Expected);
    EXPECT_EQ(
        MessageOf<EPropReadOnly>([&] { TRTTI::SetPropValueFromVariant(FSample, Prop(u"ReadOnly"), 1); }),
        Expected);
    TRTTI::SetPropValueFromString(FSample, nullptr, u"ignored");
}

TEST_F(RTTITest, StoredFollowsTheSpecifierAndTheDefault)
{
    EXPECT_FALSE(TRTTI::IsPropertyStored(FSample, Prop(u"Width")));
    FSample->FWidth = 5;
    EXPECT_TRUE(TRTTI::IsPropertyStored(FSample, Prop(u"Width")));
    EXPECT_FALSE(TRTTI::IsPropertyStored(FSample, Prop(u"OnChange")));
    EXPECT_TRUE(TRTTI::IsPropertyStored(FSample, Prop(u"Color"))); // an ordinal without default
}

TEST_F(RTTITest, AttributesAreFoundOnTheNearestDeclaration)
{
    const TClass Hidden = HiddenAttribute::StaticClass();
    EXPECT_NE(TRTTI::GetAttribute(FSample, Prop(u"Caption"), Hidden, false), nullptr);
    EXPECT_EQ(TRTTI::GetAttribute(FSample, Prop(u"Width"), Hidden, true), nullptr);

    TRttiSampleDerived* Derived = TRttiSampleDerived::Create();
    const TPropInfo* Caption = TRTTI::FindProperty(Derived, u"Caption");
    EXPECT_EQ(TRTTI::GetAttribute(Derived, Caption, Hidden, false), nullptr);
    EXPECT_NE(TRTTI::GetAttribute(Derived, Caption, Hidden, true), nullptr);
    EXPECT_EQ(TRTTI::GetAttribute(Derived, Prop(u"Caption"), Hidden, true),
              nullptr); // not Derived's property
    delete Derived;
}

TEST_F(RTTITest, ObjectPropertiesAndTheirEnumeration)
{
    EXPECT_EQ(TRTTI::GetObjectProp(FSample, u"Font"), FSample->FFont);
    EXPECT_EQ(TRTTI::GetObjectProp(FSample, u"Font", TComponent::StaticClass()), nullptr);
    EXPECT_EQ(TRTTI::GetObjectProp(FSample, u"Width"), nullptr);
    EXPECT_EQ(TRTTI::GetObjectProp(nullptr, u"Font"), nullptr);

    TComponent* Peer = TComponent::Create(nullptr);
    FSample->FPeer = Peer;
    std::vector<TObject*> Found;
    TRTTI::EnumClassProperties<TRttiSampleFont>(
        FSample, [&](TRttiSampleFont* AFont) { Found.push_back(AFont); }, false);
    EXPECT_EQ(Found, (std::vector<TObject*>{FSample->FFont, FSample->FInner}));
    Found.clear();
    TRTTI::EnumClassProperties<TComponent>(
        FSample, [&](TComponent* A) { Found.push_back(A); }, true);
    EXPECT_TRUE(Found.empty()); // components are skipped
    delete Peer;
}

TEST(RTTIError, NamesThePropertyAndItsKind)
{
    TRttiSample* Sample = TRttiSample::Create();
    EXPECT_EQ(ERttiError(TRTTI::FindProperty(Sample, u"OnChange")).Message(),
              u"The OnChange property has unsupported type (8)");
    delete Sample;
}

} // namespace
