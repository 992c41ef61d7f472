/*
 * Checks how a mapped filer moves values between keys and tag properties, using a small field map
 * of its own. ReadValue looks a key up in the map and sets the matching property, or stores a
 * custom field when the map has no such key; EnumValues goes the other way and yields key and
 * value pairs. TFixture ties a fresh tag to a filer for each case, while the map is one instance
 * shared by the tests.
 */
#include "YUB.Tags.h"

#include "ZOL.Utils.Encodings.h"

#include <gtest/gtest.h>

namespace {

class TTestFieldMap : public TYUBTagFieldMap
{
    RTL_CLASS(TTestFieldMap, TYUBTagFieldMap)
public:
    TTestFieldMap() = default;

protected:
    // The inherited entries come first, which is why replaygain_track_gain leads the written pairs
    // below. The last argument of Add tells whether several values may be joined in the property;
    // a numeric key such as 100 is written as the text "100".
    void Populate() override
    {
        inherited::Populate();
        Add("ARTIST", u"Artist", true);
        // A second key of the same property: read, never written.
        Add("PERFORMER", u"Artist", true);
        Add("TITLE", u"Title", false);
        Add("BPM", u"BPM", false);
        Add("RATING", u"Rating", false);
        Add("COMPILATION", u"PartOfCompilation", false);
        Add(100, u"Genre", true);
    }
};

class TTestFiler : public TYUBTagMappedFiler
{
    RTL_CLASS(TTestFiler, TYUBTagMappedFiler)
public:
    using TYUBTagMappedFiler::TYUBTagMappedFiler;

protected:
    TYUBTagFieldMap* GetFieldMap() override { return TYUBTagFieldMap::Instance<TTestFieldMap>(); }
};

RTL_DEFINE_CLASS(TTestFieldMap);
RTL_DEFINE_CLASS(TTestFiler);

struct TFixture
{
    TFixture() : Tag(TYUBTag::Create()), Filer(TTestFiler::Create(Tag, nullptr)) {}
    ~TFixture()
    {
        // The filer was created with the tag, so it goes first.
        delete Filer;
        delete Tag;
    }
    // With ASplit a joined value yields one pair per part: "A;B" becomes two ARTIST pairs.
    std::vector<std::pair<std::string, std::string>> Written(bool ASplit = false)
    {
        std::vector<std::pair<std::string, std::string>> Result;
        Filer->EnumValues([&](const AnsiString& K, const RawByteString& V) { Result.emplace_back(K, V); },
                          ASplit);
        return Result;
    }
    // Must stay declared before Filer: members are initialised in declaration order, and Filer's
    // initialiser uses Tag.
    TYUBTag* Tag;
    TTestFiler* Filer;
};

using TPairs = std::vector<std::pair<std::string, std::string>>;

} // namespace

TEST(YUBTags, MultiValuesJoinAndSingleValuesReplace)
{
    TFixture F;
    F.Filer->ReadValue("ARTIST", "A");
    F.Filer->ReadValue("artist", "B");
    // PERFORMER feeds the same property as ARTIST, and "A" is already in it, so the result stays
    // "A;B".
    F.Filer->ReadValue("PERFORMER", "A");
    F.Filer->ReadValue("TITLE", " One ");
    F.Filer->ReadValue("TITLE", "Two");
    F.Filer->ReadValue(100, "Rock");
    EXPECT_EQ(F.Tag->GetValue(qivArtist), u"A;B");
    EXPECT_EQ(F.Tag->GetValue(qivTitle), u"Two");
    EXPECT_EQ(F.Tag->GetValue(qivGenre), u"Rock");

    TFixture Twice;
    Twice.Filer->ReadValue("ARTIST", "A");
    Twice.Filer->ReadValue("ARTIST", "A");
    EXPECT_EQ(Twice.Tag->GetValue(qivArtist), u"A");

    TFixture Replacing;
    // Without joining, even a multi-value key keeps just the last value read.
    Replacing.Filer->JoinValues = false;
    Replacing.Filer->ReadValue("ARTIST", "A");
    Replacing.Filer->ReadValue("ARTIST", "B");
    EXPECT_EQ(Replacing.Tag->GetValue(qivArtist), u"B");
}

TEST(YUBTags, NumbersAndEnumerationsFromText)
{
    // Fractions are cut toward zero: 4.6 gives 4 and -2.5 gives -2. There is no scaling to five
    // steps here, so 1e2 stays 100.
    const std::pair<std::string, SmallInt> Ratings[] = {
        {"4.6", 4}, {"-2.5", -2}, {"x", 0}, {"", 0}, {"1e2", 100}};
    for (const auto& [Text, Rating] : Ratings) {
        TFixture F;
        // Starting from 9 shows that unreadable or empty text sets the rating to 0 instead of
        // leaving the old value.
        F.Tag->Rating = 9;
        F.Filer->ReadValue("RATING", Text);
        EXPECT_EQ(F.Tag->Rating, Rating) << Text;
    }

    TFixture F;
    F.Filer->ReadValue("COMPILATION", "1");
    EXPECT_TRUE(F.Tag->GetPartOfCompilation());
    // "yes" isn't accepted as a Boolean. It leaves the property as it was and raises nothing, so
    // the fields after it are still read.
    F.Filer->ReadValue("COMPILATION", "yes");
    F.Filer->ReadValue("TITLE", "Still read");
    EXPECT_TRUE(F.Tag->GetPartOfCompilation());
    EXPECT_EQ(F.Tag->GetValue(qivTitle), u"Still read");
    F.Filer->ReadValue("COMPILATION", "False");
    EXPECT_FALSE(F.Tag->GetPartOfCompilation());
}

TEST(YUBTags, UnknownKeysTravelAsCustomFields)
{
    TFixture F;
    // The explicit length keeps the zero byte; the value must come back byte for byte, though 0xFF
    // isn't valid UTF-8.
    F.Filer->ReadValue("MOOD_UNKNOWN", std::string("raw\0\xFF", 5));
    F.Filer->ReadValue(1234, "x");
    F.Filer->ReadValue(0, "zero");
    F.Filer->ReadValue("", "nameless");
    TQUDFileInfoCustomFields* Fields = F.Tag->CustomFields();
    ASSERT_EQ(Fields->Count(), 4);
    // Unknown numeric keys become decimal names, and 0 is a key like any other, distinct from the
    // empty name.
    EXPECT_EQ(Fields->Items(1)->Name, "1234");
    EXPECT_EQ(Fields->Items(2)->Name, "0");
    EXPECT_EQ(
        F.Written(),
        (TPairs{
            {"MOOD_UNKNOWN", std::string("raw\0\xFF", 5)}, {"1234", "x"}, {"0", "zero"}, {"", "nameless"}}));
}

TEST(YUBTags, WritingUsesTheFirstKeyAndSkipsEmptyValues)
{
    TFixture F;
    F.Tag->SetValue(qivArtist, u"A;B");
    F.Tag->SetValue(qivTitle, u"T\u00EDtulo");
    F.Tag->SetValue(qivGenre, u"Rock");
    F.Tag->SetValue(qivTrackGain, u"-1.5");
    F.Tag->SetBPM(0);
    // The gain is normalised from "-1.5" to two decimals with a unit. BPM is missing because 0
    // counts as empty, and PERFORMER because ARTIST already covers the property.
    EXPECT_EQ(F.Written(), (TPairs{{"replaygain_track_gain", "-1.50 dB"},
                                   {"ARTIST", "A;B"},
                                   {"TITLE", "T\xC3\xADtulo"},
                                   {"100", "Rock"}}));
    EXPECT_EQ(F.Written(true), (TPairs{{"replaygain_track_gain", "-1.50 dB"},
                                       {"ARTIST", "A"},
                                       {"ARTIST", "B"},
                                       {"TITLE", "T\xC3\xADtulo"},
                                       {"100", "Rock"}}));
    F.Tag->SetBPM(120);
    F.Tag->SetPartOfCompilation(true);
    const TPairs Written = F.Written();
    EXPECT_NE(std::ranges::find(Written, std::pair<std::string, std::string>{"BPM", "120"}), Written.end());
    EXPECT_NE(std::ranges::find(Written, std::pair<std::string, std::string>{"COMPILATION", "1"}),
              Written.end());
}

TEST(YUBTags, OneMapPerClass)
{
    TTestFieldMap* Map = TYUBTagFieldMap::Instance<TTestFieldMap>();
    EXPECT_EQ(Map, TYUBTagFieldMap::Instance<TTestFieldMap>());
    // The lookup ignores case, and this entry comes from the inherited Populate, as the test map
    // adds no such key.
    EXPECT_EQ(Map->Find("cuesheet")->PropInfo->Name(), u"CueSheet");
    EXPECT_EQ(Map->Find(100)->PropInfo->Name(), u"Genre");
    EXPECT_EQ(Map->Find(101), nullptr);
    // A misspelt property name fails when the entry is added, not later when a value is read.
    EXPECT_THROW(Map->Add("NOPE", u"NoSuchProperty", false), EPropertyError);
}
