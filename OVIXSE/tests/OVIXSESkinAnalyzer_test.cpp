/*
 * Tests the searches that walk a skin's items and repository for resource IDs, and the linter that
 * looks for equal values. The skin is built from test items with published properties, and each
 * search runs a new analyzer over it and returns its results as lines of text. IDs in properties
 * are compared as a whole, while string literals in scripts count as prefixes of an ID. Compiled
 * scripts are kept in a cache that outlives the single analyzer, and the linter reports only
 * through the global debug message proc.
 */
#include "OVIXSESkinAnalyzer.h"

#include "VOZ.Controls.Playlist.h"

#include "ResourceTestSkin.h"

#include "VOZ.Script.h"
#include "ZOL.Classes.StringList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The published names become the last part of the reported paths, as in btnPlay.Texture. Broken
// stands before Font, Texture and Script, so a walk that stopped at its exception would miss them.
RTL_PUBLISH(TResourceTestItem)
{
    P.Property(u"Color", &TResourceTestItem::Color);
    P.Property(u"Broken", &TResourceTestItem::GetBroken);
    P.Property(u"Font", &TResourceTestItem::Font);
    P.Property(u"Texture", &TResourceTestItem::Texture);
    P.Property(u"Script", &TResourceTestItem::Script);
}

namespace {

std::vector<UnicodeString> Lines(TZOLStringList* AList)
{
    return AList->ToArray();
}

class SkinAnalyzer : public ResourceSkinTest
{
protected:
    // Each call replaces Log, so after several searches it holds the messages of the last one
    // only.
    std::vector<UnicodeString> FindUsages(const UnicodeString& AID)
    {
        const std::unique_ptr<TOVIXSESkinAnalyzerFindUsages> Analyzer(
            TOVIXSESkinAnalyzerFindUsages::Create(AID));
        Analyzer->Execute();
        Log = Lines(Analyzer->Log());
        return Lines(Analyzer->Results());
    }
    std::vector<UnicodeString> Lint()
    {
        std::vector<UnicodeString> Messages;
        // The proc refers to the local Messages, so it has to be reset before this method returns.
        ScriptDebugMessageProc = [&](const UnicodeString& AText) { Messages.push_back(AText); };
        const std::unique_ptr<TOVIXSESkinLinter> Linter(TOVIXSESkinLinter::Create());
        Linter->Execute();
        ScriptDebugMessageProc = nullptr;
        return Messages;
    }

    std::vector<UnicodeString> Log;
};

using Strings = std::vector<UnicodeString>;

TEST_F(SkinAnalyzer, FindsPropertyUsagesWithTheirPaths)
{
    FillTexture(AddRepositoryItem<TVOZTexture>(u"Skin.Button"), 4, 4, 200);
    AddRepositoryColor(u"Skin.Text", TAlphaColor(0xFF102030));
    auto* Button = AddItem(u"btnPlay");
    Button->Texture()->SetID(u"Skin.Button");
    // The label is a child of the button, yet its path begins with lbTitle: paths use the item's
    // own name without its parents.
    auto* Label = AddItem(u"lbTitle", Button);
    Label->Font()->SetColorID(u"Skin.Text");
    Label->Texture()->SetColorID(u"skin.text");
    // An alias in the repository counts as a usage too.
    AddRepositoryItem<TVOZTexture>(u"Skin.Alias")->SetID(u"Skin.Button");

    EXPECT_EQ(FindUsages(u"Skin.Button"), (Strings{u"Repository: Skin.Alias", u"btnPlay.Texture"}));
    // Find usages ignores case.
    EXPECT_EQ(FindUsages(u"SKIN.TEXT"), (Strings{u"lbTitle.Font.ColorID", u"lbTitle.Texture.ColorID"}));
    EXPECT_TRUE(FindUsages(u"Skin.Nothing").empty());
    EXPECT_TRUE(Log.empty());
}

TEST_F(SkinAnalyzer, ScriptLiteralsArePrefixesIgnoringCase)
{
    AddItem(u"Item")->Script()->SetSource(u"procedure Execute;\r\n"
                                          u"var S: string;\r\n"
                                          u"begin\r\n"
                                          u"  S := 'skin.colors.';\r\n"
                                          u"  S := 'Skin.Colors.Back';\r\n"
                                          u"  S := 'Skin Colors';\r\n"
                                          u"  S := 'Skin-Colors';\r\n"
                                          u"  S := 'skin.colors.';\r\n"
                                          u"end;");
    const Strings Found = FindUsages(u"Skin.Colors.Back");
    // A repeated literal keeps its first position.
    EXPECT_EQ(Found, (Strings{u"Item.Script at 4:22", u"Item.Script at 5:26"}));
    // Only the literal that ends in a dot is a prefix of this ID; the longer one ends in Back and
    // does not match.
    EXPECT_EQ(FindUsages(u"SKIN.COLORS.Front").size(), 1u);
    // A literal with a space or a hyphen is not taken for an ID, even when it equals the text
    // searched for.
    EXPECT_TRUE(FindUsages(u"Skin Colors").empty());
    EXPECT_TRUE(FindUsages(u"Skin-Colors").empty());
    // The literal has to be a prefix of the ID and not the other way round, so a short ID does not
    // match longer literals.
    EXPECT_TRUE(FindUsages(u"Skin").empty());
}

TEST_F(SkinAnalyzer, UsageSetIsExactForPropertiesAndPrefixForScripts)
{
    AddItem(u"Item")->Color()->SetID(u"Skin.Red");
    AddItem(u"Other")->Script()->SetSource(u"procedure Execute;\r\nvar S: string;\r\n"
                                           u"begin\r\n  S := 'Skin.Colors.';\r\nend;");
    TOVIXSEUsageSet Set;
    // Execute has to empty the set before it fills it, otherwise this entry would survive.
    Set.Include(u"Stale");
    {
        const std::unique_ptr<TOVIXSESkinAnalyzerFindUsagesEx> Analyzer(
            TOVIXSESkinAnalyzerFindUsagesEx::Create(&Set));
        Analyzer->Execute();
    }
    EXPECT_FALSE(Set.Contains(u"Stale"));
    EXPECT_TRUE(Set.Contains(u"Skin.Red"));
    // An ID from a property must match in case as well; the script prefix checked next ignores
    // case.
    EXPECT_FALSE(Set.Contains(u"skin.red"));
    EXPECT_TRUE(Set.Contains(u"skin.COLORS.back"));
    // The prefix ends with a dot that this ID lacks, so the ID is shorter than the prefix and does
    // not match.
    EXPECT_FALSE(Set.Contains(u"Skin.Colors"));
    // Every resource's empty ID is stored like any other.
    EXPECT_TRUE(Set.Contains(u""));
    Set.Clear();
    EXPECT_FALSE(Set.Contains(u"Skin.Red"));
    // Clear has to drop the script prefixes as well as the exact IDs.
    EXPECT_FALSE(Set.Contains(u"Skin.Colors.Back"));
}

TEST_F(SkinAnalyzer, PropertyThatRaisesIsLoggedOnceAndTheWalkGoesOn)
{
    auto* Item = AddItem(u"Item");
    Item->Broken = true;
    Item->Texture()->SetID(u"Skin.Button");
    AddItem(u"Next")->Color()->SetID(u"Skin.Button");
    // The walk goes on both in the same item, whose Texture comes after Broken, and in the item
    // after it.
    EXPECT_EQ(FindUsages(u"Skin.Button"), (Strings{u"Item.Texture", u"Next.Color"}));
    EXPECT_EQ(Log, (Strings{u"An error occurs while processing the \"Item.Broken\" property"}));
}

TEST_F(SkinAnalyzer, ScriptCacheCompilesOnlyChangedSources)
{
    auto* Item = AddItem(u"Item");
    Item->Script()->SetSource(u"procedure Execute;\r\nvar S: string;\r\nbegin\r\n  S := 'Skin.A';\r\nend;");
    TFindUsagesScriptCache& Cache = TFindUsagesScriptCache::Instance();
    // The cache is shared by the whole process, so the test counts builds from this value and not
    // from zero.
    const Integer Built = Cache.BuildCount();
    EXPECT_EQ(FindUsages(u"Skin.A").size(), 1u);
    EXPECT_EQ(FindUsages(u"Skin.A").size(), 1u);
    EXPECT_EQ(Cache.BuildCount(), Built + 1);

    Item->Script()->SetSource(u"procedure Execute;\r\nvar S: string;\r\nbegin\r\n  S := 'Skin.B';\r\nend;");
    // This search compiles the new source and the next one reuses it, so two searches add a single
    // build.
    EXPECT_TRUE(FindUsages(u"Skin.A").empty());
    EXPECT_EQ(FindUsages(u"Skin.B").size(), 1u);
    EXPECT_EQ(Cache.BuildCount(), Built + 2);

    // A script that does not compile has no literals.
    Item->Script()->SetSource(u"procedure Execute(; 'Skin.B'");
    EXPECT_TRUE(FindUsages(u"Skin.B").empty());

    const Integer Cached = Cache.Count();
    // Deleting the item must also remove its cache entry.
    delete Item;
    EXPECT_EQ(Cache.Count(), Cached - 1);
}

TEST_F(SkinAnalyzer, LinterReportsRepeatedValues)
{
    AddRepositoryColor(u"Skin.Red", TAlphaColor(0xFFFF0000));
    AddRepositoryColor(u"Skin.Blue1", TAlphaColor(0xFF0000FF));
    AddRepositoryColor(u"Skin.Blue2", TAlphaColor(0xFF0000FF));
    // A reference and a transparent colour never count.
    AddRepositoryItem<TZOLResourceColor>(u"Skin.Link")->SetID(u"Skin.Red");
    AddRepositoryColor(u"Skin.Clear1", TAlphaColor(0));
    AddRepositoryColor(u"Skin.Clear2", TAlphaColor(0));
    AddItem(u"First")->Color()->SetValue(TAlphaColor(0xFF00FF00));
    AddItem(u"Second")->Color()->SetValue(TAlphaColor(0xFF00FF00));
    AddItem(u"Third")->Color()->SetValue(TAlphaColor(0xFFFF0000));
    // Two empty textures and two equal ones.
    AddItem(u"Empty1");
    AddItem(u"Empty2");
    FillTexture(AddItem(u"Tex1")->Texture(), 4, 4, 10);
    FillTexture(AddItem(u"Tex2")->Texture(), 4, 4, 10);

    const Strings Messages = Lint();
    // Five messages: the two blue repository colours name each other, Second and Tex2 name the
    // earlier item with the same value, and Third names the repository's red. The reference, the
    // transparent colours and the empty textures add none.
    ASSERT_EQ(Messages.size(), 5u);
    auto Starts = [&](size_t AIndex, const UnicodeString& AText) {
        EXPECT_EQ(Messages[AIndex].substr(0, AText.size()), AText) << UTF8Encode(Messages[AIndex]);
        // The ending is 14 characters long. The number of bytes before it is left unchecked.
        EXPECT_EQ(Messages[AIndex].substr(Messages[AIndex].size() - 14), u" bytes saving)");
    };
    Starts(0, u"The \"Repository: Skin.Blue1\" is equal to \"Skin.Blue2\" (");
    Starts(1, u"The \"Repository: Skin.Blue2\" is equal to \"Skin.Blue1\" (");
    Starts(2, u"The \"Second.Color\" is equal to \"First.Color\" (");
    Starts(3, u"The \"Third.Color\" is equal to \"Skin.Red\" (");
    Starts(4, u"The \"Tex2.Texture\" is equal to \"Tex1.Texture\" (");
    // The expected text takes its tail from the message itself, starting after the last bracket,
    // so it matches only if that bracket follows First.Color directly.
    EXPECT_EQ(Messages[2], u"The \"Second.Color\" is equal to \"First.Color\" (" +
                               Messages[2].substr(Messages[2].rfind(u'(') + 1));
}

TEST_F(SkinAnalyzer, LinterIsQuietWithoutTheDebugMessageProc)
{
    AddItem(u"First")->Color()->SetValue(TAlphaColor(0xFF00FF00));
    AddItem(u"Second")->Color()->SetValue(TAlphaColor(0xFF00FF00));
    ScriptDebugMessageProc = nullptr;
    const std::unique_ptr<TOVIXSESkinLinter> Linter(TOVIXSESkinLinter::Create());
    Linter->Execute();
    EXPECT_EQ(Linter->Log()->Count(), 0);
}

TEST(CalculateSizeStream, CountsWithoutStoring)
{
    // Position and size are separate. After 10 bytes and a seek to 4, writing 3 moves the position
    // to 7 and leaves the size at 10; two further on is 9, and one before the end is 9 too.
    // Writing 5 from there ends at 14, the new size.
    TCalculateSizeStream Stream;
    char Buffer[10] = {};
    EXPECT_EQ(Stream.Write(Buffer, 10), 10);
    EXPECT_EQ(Stream.Seek(4, TSeekOrigin::soBeginning), 4);
    EXPECT_EQ(Stream.Write(Buffer, 3), 3);
    EXPECT_EQ(Stream.GetSize(), 10);
    EXPECT_EQ(Stream.Seek(2, TSeekOrigin::soCurrent), 9);
    EXPECT_EQ(Stream.Seek(-1, TSeekOrigin::soEnd), 9);
    EXPECT_EQ(Stream.Write(Buffer, 5), 5);
    EXPECT_EQ(Stream.GetSize(), 14);
    EXPECT_EQ(Stream.Read(Buffer, 5), 0);
}

} // namespace

TEST_F(SkinAnalyzer, AControlThatIsAlsoAProviderIsWalkedOnce)
{
    FillTexture(AddRepositoryItem<TVOZTexture>(u"Skin.List"), 4, 4, 90);
    auto* Playlist = TVOZPlaylist::Create(VOZManager());
    Playlist->SetName(u"Playlist");
    Playlist->Skin()->SetID(u"Skin.List");
    // The playlist can be reached as a control and as a provider, but its usage must be listed
    // once.
    EXPECT_EQ(FindUsages(u"Skin.List"), (Strings{u"Playlist.Skin"}));
    delete Playlist;
}
