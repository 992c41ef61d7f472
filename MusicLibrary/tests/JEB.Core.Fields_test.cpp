/*
 * Pins down how fields hash, compare, display and group values, and how field lists, string tables
 * and calculated fields behave. ReferenceHashLittle is held to known results in a test of its own
 * and then serves as the measure for GetHash. Tests on the JEBFieldsTest fixture take their fields
 * by name from a provider built anew for each test, so texts put into it do not reach the next
 * one. Calculated fields are followed from SetExpression to Calculate, and through XML from
 * SaveToNode back to Create.
 */
#include "JEB.Core.Fields.h"
#include "JEBTestProvider.h"
#include "TestUtils.h"

#include "ZOL.Expressions.Factory.h"
#include "ZOL.FileFormats.XML.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>

namespace {

// Bob Jenkins' public-domain lookup3 hashlittle, byte by byte, as the oracle of the field hashes.
uint32_t Rot(uint32_t X, int K)
{
    // K has to lie between 1 and 31: with 0 the right shift would be by 32 bits, which is
    // undefined for a 32-bit value. The constants used below run from 4 to 25.
    return (X << K) | (X >> (32 - K));
}

uint32_t ReferenceHashLittle(const void* AKey, size_t ALength, uint32_t AInitVal)
{
    uint32_t A, B, C;
    // The length is part of the seed, so keys that differ just in trailing zero bytes start from
    // different states.
    A = B = C = 0xdeadbeef + uint32_t(ALength) + AInitVal;
    const auto* K = static_cast<const uint8_t*>(AKey);
    // Builds the word from single bytes, lowest first, so the result depends neither on the
    // alignment of the key nor on the byte order of the machine. With N below 4 the upper bytes
    // stay zero.
    const auto Word = [&](size_t I, size_t N) {
        uint32_t W = 0;
        for (size_t J = 0; J < N; ++J)
            W += uint32_t(K[I + J]) << (8 * J);
        return W;
    };
    // Strictly greater than 12, so a last block of exactly 12 bytes is left for the final mixing.
    // A key of 30 bytes runs twice and leaves 6; one of 24 bytes runs once and leaves 12.
    while (ALength > 12) {
        A += Word(0, 4);
        B += Word(4, 4);
        C += Word(8, 4);
        A -= C, A ^= Rot(C, 4), C += B;
        B -= A, B ^= Rot(A, 6), A += C;
        C -= B, C ^= Rot(B, 8), B += A;
        A -= C, A ^= Rot(C, 16), C += B;
        B -= A, B ^= Rot(A, 19), A += C;
        C -= B, C ^= Rot(B, 4), B += A;
        ALength -= 12;
        K += 12;
    }
    // Reached with 0 just for a key that was empty from the start; it returns its seed unmixed,
    // 0xdeadbeef for AInitVal 0.
    if (ALength == 0) return C;
    // The bounds keep the reads inside the key: with 6 bytes left, A takes four, B takes two and C
    // none.
    A += Word(0, std::min<size_t>(ALength, 4));
    if (ALength > 4) B += Word(4, std::min<size_t>(ALength - 4, 4));
    if (ALength > 8) C += Word(8, ALength - 8);
    C ^= B, C -= Rot(B, 14);
    A ^= C, A -= Rot(C, 11);
    B ^= A, B -= Rot(A, 25);
    C ^= B, C -= Rot(B, 16);
    A ^= C, A -= Rot(C, 4);
    B ^= A, B -= Rot(A, 14);
    C ^= B, C -= Rot(B, 24);
    return C;
}

Integer OracleOfText(UnicodeStringView AText)
{
    // The length is counted in bytes, not characters, and the unsigned hash becomes a signed
    // Integer to be comparable with GetHash.
    return Integer(ReferenceHashLittle(AText.data(), AText.size() * sizeof(Char), 0));
}

class JEBFieldsTest : public ::testing::Test
{
protected:
    std::unique_ptr<TJEBTestProvider> FProvider{TJEBTestProvider::Create()};

    // The field belongs to the provider: a test must not free it or use it after the fixture is
    // gone.
    TJEBField* F(UnicodeStringView AName) const { return FProvider->Field(AName); }
};

} // namespace

TEST(JEBFieldLookup3, ReferenceMatchesThePublishedVectors)
{
    EXPECT_EQ(ReferenceHashLittle("", 0, 0), 0xdeadbeefu);
    EXPECT_EQ(ReferenceHashLittle("Four score and seven years ago", 30, 0), 0x17770551u);
    EXPECT_EQ(ReferenceHashLittle("Four score and seven years ago", 30, 1), 0xcd628161u);
}

TEST_F(JEBFieldsTest, HashesAgreeWithLookup3)
{
    for (const UnicodeStringView Text :
         {u"", u"a", u"Four score and seven years ago", u"Абба – Gold", u"0123456789ab"})
        EXPECT_EQ(F(u"Title")->GetHash(Variant(Text)), OracleOfText(Text)) << UTF8Encode(Text);
    for (const double Value : {0.0, 3.5, -1e300, 45000.75}) {
        EXPECT_EQ(F(u"Duration")->GetHash(Value), Integer(ReferenceHashLittle(&Value, sizeof(Value), 0)));
        EXPECT_EQ(F(u"Added")->GetHash(Value), Integer(ReferenceHashLittle(&Value, sizeof(Value), 0)));
    }
    EXPECT_EQ(F(u"FileName")->GetHash(u"/music/a.mp3"), OracleOfText(u"/music/a.mp3"));
    // An empty file name gives 0, unlike an empty title, which gives the hash of zero bytes.
    EXPECT_EQ(F(u"FileName")->GetHash(u""), 0);
    // A name of 70000 characters is hashed as if it had no bytes, which gives 0xdeadbeef and not
    // the 0 of an empty name.
    EXPECT_EQ(F(u"FileName")->GetHash(UnicodeString(70000, u'x')), Integer(ReferenceHashLittle("", 0, 0)));
    EXPECT_EQ(F(u"Year")->GetHash(1999), 1999);
    // An integer is its own hash, cut to the low 32 bits: 0x100000007 loses the upper 1 and leaves
    // 7.
    EXPECT_EQ(F(u"Size")->GetHash(Variant(Int64(0x100000007))), 7);
}

TEST(JEBAlphabeticIndex, FirstCharacterOrBang)
{
    // Letters come back in upper case, also beyond ASCII, while digits and '[' stay as they are.
    // An empty text, a leading space and the other marks in the table fall under '!'.
    const struct
    {
        UnicodeStringView Text;
        Char Expected;
    } Cases[] = {{u"", u'!'},        {u" x", u'!'},   {u"(x", u'!'}, {u"_x", u'!'},
                 {u"`x", u'!'},      {u"~x", u'!'},   {u";x", u'!'}, {u"beatles", u'B'},
                 {u"7 years", u'7'}, {u"élan", u'É'}, {u"[x", u'['}};
    for (const auto& Case : Cases)
        EXPECT_EQ(TJEBAlphabeticIndex::Get(Case.Text), Case.Expected) << UTF8Encode(Case.Text);
}

TEST_F(JEBFieldsTest, CompareOrdersEmptyAndNullFirst)
{
    // The order is Empty, then Null, then real values, and two of the same kind are equal.
    TJEBField* Year = F(u"Year");
    EXPECT_EQ(Year->Compare(Variant(), 5), -1);
    EXPECT_EQ(Year->Compare(5, Null()), 1);
    EXPECT_EQ(Year->Compare(Variant(), Null()), -1);
    EXPECT_EQ(Year->Compare(Variant(), Variant()), 0);
    EXPECT_EQ(Year->Compare(Null(), Null()), 0);
    EXPECT_EQ(Year->Compare(3, 9), -1);
    EXPECT_EQ(Year->Compare(9, 3), 1);
    // Digits compare as numbers and case is ignored, so 9 comes before 10; compared character by
    // character, '1' would put the second text first.
    EXPECT_LT(F(u"Title")->Compare(u"track 9", u"Track 10"), 0);
    EXPECT_EQ(F(u"Title")->Compare(u"ABBA", u"abba"), 0);
    // A text that is no number raises the cast error in an integer field rather than counting as
    // empty or 0.
    EXPECT_THROW((void)Year->Compare(u"abc", 5), EVariantTypeCastError);
}

TEST_F(JEBFieldsTest, KindsFlagsAndGroupDetails)
{
    using K = TJEBFieldKind;
    // Flags are compared as a whole, so an extra flag fails as well as a missing one. The float
    // fields and the file name lack jebffFilterByValues, and ID alone carries jebffKey.
    const struct
    {
        TJEBField* Field;
        K Kind;
        Byte Flags;
        Byte Details;
    } Cases[] = {
        {F(u"ID"), K::fkInteger, jebffGroupable | jebffFilterByValues | jebffKey, jebgdkFirst},
        {F(u"Artist"), K::fkIndexedString, jebffGroupable | jebffFilterByValues, jebgdkFirst},
        {F(u"Title"), K::fkString, jebffGroupable | jebffFilterByValues, jebgdkFirst},
        {F(u"Duration"), K::fkFloat, jebffGroupable, jebgdkSum},
        {F(u"Size"), K::fkInteger, jebffGroupable | jebffFilterByValues, jebgdkSum},
        {F(u"FileName"), K::fkFileName, jebffGroupable, jebgdkFirst},
        {F(u"Added"), K::fkFloat, jebffGroupable, jebgdkFirst},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(Case.Field->GetKind(), Case.Kind) << UTF8Encode(Case.Field->Name());
        EXPECT_EQ(Case.Field->Flags(), Case.Flags) << UTF8Encode(Case.Field->Name());
        EXPECT_EQ(Case.Field->GetDefaultGroupDetailsKind(), Case.Details) << UTF8Encode(Case.Field->Name());
    }
    // This field is not added to a provider, so its index stays -1, and with no caption set it
    // shows its name.
    const std::unique_ptr<TJEBMarkField> Mark(TJEBMarkField::Create(u"Rating"));
    EXPECT_EQ(Mark->GetDefaultGroupDetailsKind(), jebgdkAverage);
    EXPECT_EQ(Mark->Index(), -1);
    EXPECT_EQ(Mark->Caption(), u"Rating");
    // Year is the fifth field of the test provider; a field inserted before it would shift this
    // number.
    EXPECT_EQ(F(u"Year")->Index(), 4);
}

TEST_F(JEBFieldsTest, DisplayTexts)
{
    // 3355443 / 1048576 is just under 3.2, and rounding to two decimals gives 3.20.
    EXPECT_EQ(F(u"Size")->GetDisplayText(Int64(3355443)), u"3.20 MB");
    EXPECT_EQ(F(u"Added")->GetDisplayText(0.0), u"");
    EXPECT_EQ(F(u"Added")->GetDisplayText(EncodeDate(2024, 3, 5) + EncodeTime(17, 4, 9, 0)),
              u"2024.03.05 17:04:09");
    // 3725 is 1 * 3600 + 2 * 60 + 5. Below an hour the hour part is left out and the minutes get
    // no leading zero.
    EXPECT_EQ(F(u"Duration")->GetDisplayText(3725.0), u"1:02:05");
    EXPECT_EQ(F(u"Duration")->GetDisplayText(65.0), u"1:05");
    EXPECT_EQ(F(u"Title")->GetDisplayText(42), u"42");
}

TEST_F(JEBFieldsTest, FileNamesCompareAsTheFileSystemDoes)
{
    // Display takes the part after the last slash, grouping the folder with its closing slash, and
    // the alphabetic index the first character of the whole path.
    TJEBField* FileName = F(u"FileName");
    EXPECT_EQ(FileName->GetDisplayText(u"/music/a.mp3"), u"a.mp3");
    EXPECT_EQ(FileName->GetGroupingText(u"/music/a.mp3"), u"/music/");
    EXPECT_EQ(FileName->GetAlphabeticIndex(u"/music/a.mp3"), u'/');
    EXPECT_TRUE(FileName->ValuesEqual(u"/music/a.mp3", u"/music/a.mp3"));
    EXPECT_FALSE(FileName->ValuesEqual(u"/music/a.mp3", u"/music/A.mp3"));
    // Hash and equality have to agree on case: names that count as equal need the same hash, or a
    // hash lookup would miss them.
    EXPECT_NE(FileName->GetHash(u"/music/a.mp3"), FileName->GetHash(u"/music/A.mp3"));
}

TEST_F(JEBFieldsTest, ValuesEqualKeepsEmptyApartFromZero)
{
    // Empty, Null and 0 are three different values here, while the width of the integer type makes
    // no difference.
    TJEBField* Year = F(u"Year");
    EXPECT_TRUE(Year->ValuesEqual(Variant(), Variant()));
    EXPECT_TRUE(Year->ValuesEqual(Null(), Null()));
    EXPECT_FALSE(Year->ValuesEqual(Variant(), 0));
    EXPECT_FALSE(Year->ValuesEqual(Variant(), Null()));
    EXPECT_TRUE(Year->ValuesEqual(7, Variant(Int64(7))));
}

TEST(JEBIndexedStrings, IDsGiveTheirTexts)
{
    const std::unique_ptr<TJEBIndexedStrings> Strings(TJEBIndexedStrings::Create());
    EXPECT_EQ(Strings->GetString(0), u"");
    EXPECT_EQ(Strings->GetString(-5), u"");
    Strings->Add(7, u"Abba");
    EXPECT_EQ(Strings->GetString(7), u"Abba");
    EXPECT_EQ(Strings->MaxID(), 7);
    EXPECT_EQ(Strings->GetString(8), u"");
    // Adding a known ID again replaces its text.
    Strings->Add(7, u"Again");
    EXPECT_EQ(Strings->GetString(7), u"Again");
    // More texts than buckets: every one is still found.
    for (Integer ID = 100; ID < 100 + 70000; ++ID)
        Strings->Add(ID, u"T" + IntToStr(ID));
    EXPECT_EQ(Strings->MaxID(), 70099);
    EXPECT_EQ(Strings->GetString(100), u"T100");
    EXPECT_EQ(Strings->GetString(70099), u"T70099");
}

TEST_F(JEBFieldsTest, IndexedStringsShowAndCompareByText)
{
    // The cells of an indexed field hold IDs; the texts come from the provider's string table and
    // must be added there before the field can show or compare them.
    FProvider->Strings()->Add(1, u"track 9");
    FProvider->Strings()->Add(2, u"Track 10");
    TJEBField* Artist = F(u"Artist");
    EXPECT_EQ(Artist->GetDisplayText(2), u"Track 10");
    EXPECT_EQ(Artist->GetDisplayText(Variant()), u"");
    EXPECT_LT(Artist->Compare(1, 2), 0);
    EXPECT_EQ(Artist->GetAlphabeticIndex(1), u'T');
}

TEST(JEBFields, ListOperations)
{
    const std::unique_ptr<TJEBTestProvider> Provider(TJEBTestProvider::Create());
    TJEBField* A = Provider->Field(u"Title");
    TJEBField* B = Provider->Field(u"Year");
    TJEBField* C = Provider->Field(u"Genre");
    // The list must not free its fields: A goes in twice and C is also put into Other, so they
    // would be freed more than once.
    const std::unique_ptr<TJEBFields> List(TJEBFields::Create(false));
    for (TJEBField* Field : {A, B, A, C})
        List->Add(Field);
    // Of equal entries the last one stays, so A, B, A, C becomes B, A, C.
    List->RemoveDuplicates();
    ASSERT_EQ(List->Count(), 3);
    EXPECT_EQ(List->Items(0), B);
    EXPECT_EQ(List->Items(1), A);
    EXPECT_EQ(List->Items(2), C);
    EXPECT_EQ(List->FindByName(u"yEAR"), B);
    EXPECT_EQ(List->FindByName(u"Nope"), nullptr);

    const std::unique_ptr<TJEBFields> Other(TJEBFields::Create(false));
    Other->Add(Provider->Field(u"ID"));
    EXPECT_FALSE(List->ContainsAny(Other.get()));
    Other->Add(C);
    EXPECT_TRUE(List->ContainsAny(Other.get()));

    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Node = Document->Add(u"fields");
    List->ConfigSave(Node);
    // The provider does not know this name and loading skips it, so four items in the node give
    // three fields.
    Node->Add(u"item")->SetNodeValue(u"Unknown");
    const std::unique_ptr<TJEBFields> Loaded(TJEBFields::Create(false));
    Loaded->ConfigLoad(Node, Provider.get());
    ASSERT_EQ(Loaded->Count(), 3);
    EXPECT_EQ(Loaded->Items(1), A);
    // Assign replaces the content instead of appending: three fields give way to the two of Other.
    Loaded->Assign(Other.get());
    EXPECT_EQ(Loaded->Count(), 2);
}

TEST(JEBValues, UniqueValuesStaySortedAndDistinct)
{
    const std::unique_ptr<TJEBUniqueValues> Values(TJEBUniqueValues::Create());
    for (const Variant& Value : {Variant(5), Variant(1), Variant(5), Variant(3), Variant(), Variant(1)})
        Values->Add(Value);
    // 5, 1, 5, 3, Empty, 1 ends as Empty, 1, 3, 5. The empty value counts as one of its own and
    // sorts first, which puts 3 at position 2.
    ASSERT_EQ(Values->Count(), 4);
    EXPECT_TRUE(VarIsEmpty(Values->Items(0)));
    EXPECT_EQ(Values->Items(1).AsInteger(), 1);
    EXPECT_EQ(Values->Items(3).AsInteger(), 5);
    EXPECT_EQ(Values->IndexOf(3), 2);
    EXPECT_EQ(Values->IndexOf(4), -1);
    const auto Integers = Values->ToIntegerList();
    EXPECT_EQ(Integers->Count(), 4);
    // The empty value turns into 0, so the integer list can no longer tell it from a real 0.
    EXPECT_EQ(Integers->Items(0), 0);
}

TEST_F(JEBFieldsTest, CalculatedFieldEvaluatesFieldReferences)
{
    const std::unique_ptr<TJEBCalcField> Calc(TJEBCalcField::Create(u"Line"));
    Calc->Fields()->Add(F(u"Title"));
    // A source alone is not enough: without an expression the field is invalid, and Calculate
    // gives an empty text instead of raising an error.
    EXPECT_FALSE(Calc->IsValid());
    const std::unique_ptr<TJEBDataTableRow> Row(FProvider->NewRow({{u"Title", u"Help"}}));
    Variant Value;
    Calc->Calculate(Value, Row.get());
    EXPECT_EQ(VarToStr(Value), u"");

    // The number is the position in Calc->Fields(), not the index of the field in the provider.
    // Text outside the call is copied unchanged.
    Calc->SetExpression(u"%field(0)!");
    EXPECT_TRUE(Calc->IsValid());
    Calc->Calculate(Value, Row.get());
    EXPECT_EQ(VarToStr(Value), u"Help!");
    // Without a row, the title of the source stands in for its value.
    Calc->Calculate(Value, nullptr);
    EXPECT_EQ(VarToStr(Value), u"Title!");

    // Of a multi-valued cell the first element is used.
    Row->Values[size_t(F(u"Title")->Index())] = VarArrayOf({u"Rock", u"Pop"});
    Calc->Calculate(Value, Row.get());
    EXPECT_EQ(VarToStr(Value), u"Rock!");

    // There is one source, so position 1 does not exist. Setting the expression succeeds; the
    // error comes when it is evaluated.
    Calc->SetExpression(u"%field(1)");
    EXPECT_EQ(MessageOf<Exception>([&] { Calc->Calculate(Value, Row.get()); }), u"field1 was not found");
    Calc->SetExpression(u"%field(x)");
    EXPECT_EQ(MessageOf<Exception>([&] { Calc->Calculate(Value, Row.get()); }), u"Field has an invalid argument");
    EXPECT_THROW(Calc->Calculate(Value, Row.get()), EInvalidArgument);
}

TEST_F(JEBFieldsTest, CalculatedFieldRoundTripsAsXml)
{
    const std::unique_ptr<TJEBCalcField> Calc(TJEBCalcField::Create(u"Line"));
    Calc->SetCaption(u"Artist and title");
    Calc->Fields()->Add(F(u"Artist"));
    Calc->Fields()->Add(F(u"Title"));
    Calc->SetExpression(u"%field(0) - %field(1)");
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Node = Document->Add(u"calcField");
    Calc->SaveToNode(Node);
    EXPECT_EQ(Node->Attributes()->GetValue(u"title"), u"Artist and title");
    ASSERT_EQ(Node->Count(), 2);
    EXPECT_EQ(Node->Nodes(0)->NodeName(), u"field");
    // Puts an unknown name in the place of Artist. Loading drops that source without failing, so
    // Title moves from position 1 to 0.
    Node->Nodes(0)->SetNodeValue(u"NoSuchField");

    const std::unique_ptr<TJEBCalcField> Loaded(TJEBCalcField::Create(Node, FProvider.get()));
    EXPECT_EQ(Loaded->Name(), u"Line");
    EXPECT_EQ(Loaded->Caption(), u"Artist and title");
    EXPECT_EQ(Loaded->Expression(), u"%field(0) - %field(1)");
    ASSERT_EQ(Loaded->Fields()->Count(), 1);
    EXPECT_EQ(Loaded->Fields()->Items(0), F(u"Title"));

    const std::unique_ptr<TJEBCalcField> Clone(Calc->Clone());
    EXPECT_EQ(Clone->Fields()->Count(), 2);
    EXPECT_EQ(Clone->Expression(), Calc->Expression());
    // A calculated text comes from Calculate; asking for it through GetValue is refused with an
    // exception.
    EXPECT_THROW(Clone->GetValue(*std::make_unique<Variant>(), nullptr, 0), EJEBFieldError);
}

// Expressions come from stored files: the language may only compute texts.
TEST(JEBCalcFieldFactory, RegistersOnlyTextFunctions)
{
    const std::set<UnicodeString> Allowed = {u"Caps",
                                             u"Caps2",
                                             u"Low",
                                             u"Up",
                                             u"Case",
                                             u"IF",
                                             u"IFEqual",
                                             u"IFGreater",
                                             u"IFGreaterOrEqual",
                                             u"Char",
                                             u"Format",
                                             u"Length",
                                             u"Remove",
                                             u"Replace",
                                             u"ReplaceEx",
                                             u"StrCopy",
                                             u"StrLeft",
                                             u"StrPart",
                                             u"StrPos",
                                             u"StrRight",
                                             u"StrTrim",
                                             u"StrTrimDiacritic",
                                             u"Detransliterate",
                                             u"Transliterate",
                                             u"Dec",
                                             u"Inc",
                                             u"field"};
    TZOLExpressionFunctionInfoList* Functions = TJEBCalcFieldExpressionFactory::Instance()->Functions();
    std::set<UnicodeString> Registered;
    for (TZOLExpressionFunctionInfo* Info : *Functions)
        Registered.insert(Info->Name);
    // The sets are compared as a whole, so a newly registered function fails the test until its
    // name is added above, just as a missing one does.
    EXPECT_EQ(Registered, Allowed);
}
