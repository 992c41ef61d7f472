/*
 * Tests the two helpers that rework a skin's resource references: one moves the items' own colours
 * and fonts into shared repository items, the other redirects references from one ID to another.
 * The fixture runs each helper on the test theme and hands back its log or the repository's IDs. A
 * test builds items, runs a helper once or twice and then compares the IDs held by the items with
 * those in the repository.
 */
#include "OVIXSE.Dialogs.Resources.Utils.h"

#include "ResourceTestSkin.h"

#include "ZOL.Classes.StringList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ResourceHelpers : public ResourceSkinTest
{
protected:
    // Runs the helper over the whole theme and returns its log; an empty result means that no
    // property failed.
    std::vector<UnicodeString> AutoPopulate()
    {
        const std::unique_ptr<TOVIXSEResourceManagerAutoPopulateHelper> Helper(
            TOVIXSEResourceManagerAutoPopulateHelper::Create(Theme()));
        Helper->Execute();
        return Helper->Log()->ToArray();
    }
    // The log must stay empty, so an error during a rename fails the calling test too.
    void Rename(const UnicodeString& AOldID, const UnicodeString& ANewID)
    {
        const std::unique_ptr<TOVIXSEResourceManagerRenameHelper> Helper(
            TOVIXSEResourceManagerRenameHelper::Create(Theme(), AOldID, ANewID));
        Helper->Execute();
        EXPECT_EQ(Helper->Log()->Count(), 0);
    }
    // The IDs come in repository order, so comparing them also checks the order in which items
    // were added.
    std::vector<UnicodeString> RepositoryIDs()
    {
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < Repository()->Count(); ++I)
            Result.push_back(Repository()->Items(I)->ID());
        return Result;
    }
};

using Strings = std::vector<UnicodeString>;

TEST_F(ResourceHelpers, AutoPopulateSharesEqualColoursAndLeavesEmptyOnes)
{
    auto* First = AddItem(u"First");
    First->Color()->SetValue(TAlphaColor(0xFFFF0000));
    auto* Second = AddItem(u"Second");
    Second->Color()->SetValue(TAlphaColor(0xFFFF0000));
    // Empty (transparent) colours and textures equal to nothing stay as they are.
    auto* Empty = AddItem(u"Empty");
    // A plain item's colour finds no master for the ID: logged, and the walk goes on.
    auto* Plain = TVOZLayoutTexture::Create();
    Plain->SetName(u"Plain");
    Plain->Color()->SetValue(TAlphaColor(0xFFFF0000));
    Plain->SetParent(Scene->Layout());
    // Added after Plain, so its ID shows that the walk continued past the logged error.
    auto* Last = AddItem(u"Last");
    Last->Color()->SetValue(TAlphaColor(0xFFFF0000));

    EXPECT_EQ(AutoPopulate(), (Strings{u"An error occurs while processing the \"Plain.Color\" property"}));
    EXPECT_EQ(Last->Color()->ID(), u"Skin.FFFF0000");
    EXPECT_EQ(First->Color()->ID(), u"Skin.FFFF0000");
    EXPECT_EQ(Second->Color()->ID(), u"Skin.FFFF0000");
    // Equal IDs are not enough: the colour must also be linked to the resource object in the
    // repository.
    EXPECT_EQ(First->Color()->Master(), Repository()->FindByID(u"Skin.FFFF0000")->Resource());
    EXPECT_EQ(Empty->Color()->ID(), u"");
    EXPECT_EQ(Empty->Texture()->ID(), u"");
    // The items' equal default fonts share the first one's new item.
    EXPECT_EQ(RepositoryIDs(), (Strings{u"Skin.FFFF0000", u"Skin.First.Font"}));
    EXPECT_EQ(Second->Font()->ID(), u"Skin.First.Font");
}

TEST_F(ResourceHelpers, AutoPopulatedFontOwnsNothing)
{
    auto* Item = AddItem(u"Label");
    Item->Font()->SetName(u"DejaVu Sans");
    Item->Font()->SetHeight(-13);
    // Without values of its own at the start, the emptiness checked below would prove nothing.
    ASSERT_FALSE(Item->Font()->AssignedValues().IsEmpty());
    EXPECT_TRUE(AutoPopulate().empty());
    EXPECT_EQ(Item->Font()->ID(), u"Skin.Label.Font");
    EXPECT_TRUE(Item->Font()->AssignedValues().IsEmpty());
    EXPECT_TRUE(Item->Font()->GetAssignedValues().IsEmpty());
    // The name and height still read the same, now through the shared item instead of the font's
    // own values.
    EXPECT_EQ(Item->Font()->GetName(), u"DejaVu Sans");
    EXPECT_EQ(Item->Font()->GetHeight(), -13);
}

TEST_F(ResourceHelpers, AutoPopulateLeavesReferencesAlone)
{
    AddRepositoryColor(u"Skin.Red", TAlphaColor(0xFFFF0000));
    auto* Item = AddItem(u"Item");
    Item->Color()->SetID(u"Skin.Missing");
    EXPECT_TRUE(AutoPopulate().empty());
    EXPECT_EQ(Item->Color()->ID(), u"Skin.Missing");
    // A reference that finds no item must not be replaced by a new item made from a colour value,
    // here opaque black.
    EXPECT_FALSE(Repository()->FindByID(u"Skin.FF000000"));
}

TEST_F(ResourceHelpers, TakenIDsGetAReproducibleSuffix)
{
    TResourceTestItem* Item = nullptr;
    auto Populate = [&] {
        // The ID that the green colour would get is already held by another colour, so it can't be
        // shared and a suffix is needed.
        AddRepositoryColor(u"Skin.FF00FF00", TAlphaColor(0xFF000001));
        Item = AddItem(u"Item");
        Item->Color()->SetValue(TAlphaColor(0xFF00FF00));
        AutoPopulate();
        return RepositoryIDs();
    };
    const Strings First = Populate();
    EXPECT_EQ(First, (Strings{u"Skin.FF00FF00", u"Skin.FF00FF00-0000000000000001", u"Skin.Item.Font"}));
    EXPECT_EQ(Item->Color()->ID(), u"Skin.FF00FF00-0000000000000001");
    // The same skin built again in the same process gets the same IDs.
    delete Item;
    // With the item and the repository entries gone, the second run starts from the same state; a
    // suffix drawn from a running counter or a random number would differ.
    Repository()->Clear();
    EXPECT_EQ(Populate(), First);
}

TEST_F(ResourceHelpers, RenameChangesExactReferencesOnly)
{
    AddRepositoryColor(u"A", TAlphaColor(0xFFFF0000));
    AddRepositoryItem<TZOLResourceColor>(u"Alias")->SetID(u"A");
    // This reference differs from the renamed ID in case alone and must survive, since IDs are
    // matched case-sensitively.
    AddRepositoryItem<TZOLResourceColor>(u"CaseAlias")->SetID(u"a");
    auto* Item = AddItem(u"Item");
    Item->Color()->SetID(u"A");
    Item->Font()->SetColorID(u"A");
    Item->Texture()->SetColorID(u"A");
    // The quoted 'A' in the script equals the old ID, yet script text is not rewritten.
    Item->Script()->SetSource(u"procedure Execute;\r\nvar S: string;\r\nbegin\r\n  S := 'A';\r\nend;");
    auto* Other = AddItem(u"Other");
    Other->Color()->SetID(u"a");

    Rename(u"A", u"B");
    EXPECT_EQ(Item->Color()->ID(), u"B");
    EXPECT_EQ(Item->Font()->GetColorID(), u"B");
    EXPECT_EQ(Item->Texture()->GetColorID(), u"B");
    EXPECT_EQ(Repository()->FindByID(u"Alias")->Resource()->ID(), u"B");
    EXPECT_EQ(Repository()->FindByID(u"CaseAlias")->Resource()->ID(), u"a");
    EXPECT_EQ(Other->Color()->ID(), u"a");
    EXPECT_NE(Item->Script()->Source().find(u"'A'"), UnicodeString::npos);
    // The repository item itself keeps its ID: the resource manager renames it afterwards.
    EXPECT_TRUE(Repository()->FindByID(u"A"));
}

} // namespace
