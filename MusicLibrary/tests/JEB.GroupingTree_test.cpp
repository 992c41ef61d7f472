/*
 * Checks a grouping tree against a provider whose nodes come from a function that each test can
 * set. Reading children through the tree leads to PopulateNode, which counts the call and runs
 * Fill, so the counter shows when the tree asked for data and when it reused what it had. Some
 * tests call AddChild directly instead, to look at node identity, paths and errors without a
 * population. Fill has to be set before the first read, because a populated node is not asked
 * again until Rebuild.
 */
#include "JEB.GroupingTree.h"
#include "JEBTestProvider.h"

#include "ZOL.Threading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Fills nodes from a function; counts its calls and tells when a population starts.
class TTestTreeProvider : public TJEBGroupingTreeCustomDataProvider
{
    RTL_CLASS_INLINE(TTestTreeProvider, TJEBGroupingTreeCustomDataProvider)
public:
    using TJEBGroupingTreeCustomDataProvider::TJEBGroupingTreeCustomDataProvider;

    // Adds one equality condition per path value, in the order received. The group's operator is
    // left alone, which is why PathsTextsAndFilters expects the conditions joined by OR.
    void BuildNodeFilter(TJEBFieldFilterGroup* AGroup, const TJEBGroupingTreeNodeValues* AValues,
                         bool) override
    {
        for (const TJEBGroupingTreeNodeValue& Value : *AValues)
            AGroup->Add(Value.Field, Value.Value, Variant(), TJEBFieldFilterOperation::ffoEquals);
    }
    bool ShowAllAtRoot() override { return true; }
    bool UsesAnyField(const TJEBFields*) override { return false; }
    bool IsEmpty() override { return false; }
    void PopulateNode(TJEBGroupingTreeNode* ANode) override
    {
        // Counted before Fill runs, so a population that throws still counts;
        // ProviderErrorsLeaveTheLockAndThePartlyFilledList relies on this.
        ++Populations;
        // Calling an empty std::function would throw, so without a Fill the node simply stays
        // without children.
        if (Fill) Fill(ANode);
    }
    void Tell() { Changed(); }

    std::function<void(TJEBGroupingTreeNode*)> Fill;
    // Atomic because ThreadsWaitForAPopulation populates on a thread other than the one that reads
    // the count.
    std::atomic<Integer> Populations = 0;
};

// A field whose values need no text to be hashed.
class TOpaqueField : public TJEBStringField
{
    RTL_CLASS_INLINE(TOpaqueField, TJEBStringField)
public:
    using TJEBStringField::TJEBStringField;
    // A constant hash lets a node be made from a value that has no text form, such as the object
    // in TextPathsIgnoreCaseAndBadValuesShowAnError.
    Integer GetHash(const Variant&) const override { return 0; }
};

class TTreeListener : public TImplements<TInterfacedObject, IJEBGroupingTreeDataProviderListener>
{
    RTL_CLASS_INLINE(TTreeListener, TInterfacedObject)
public:
    void DataProviderChanged() override { ++Calls; }
    Integer Calls = 0;
};

class JEBGroupingTreeTest : public ::testing::Test
{
protected:
    JEBGroupingTreeTest()
    {
        // Artist and album nodes hold these numbers as values and show the strings as text: value
        // 1 displays "Abba" while its path still says 1.
        FProvider->Strings()->Add(1, u"Abba");
        FProvider->Strings()->Add(2, u"Gold");
        FProvider->Strings()->Add(3, u"Silver");
        FTree->SetDataProvider(TInterfacePtr<IJEBGroupingTreeDataProvider>(FTreeProvider));
    }

    TJEBField* F(UnicodeStringView AName) const { return FProvider->Field(AName); }
    // Artists at the first level, their albums below.
    void FillArtistsAndAlbums()
    {
        // The lambda reads the fixture's fields only when the tree populates a node, so setting it
        // does no work yet.
        FTreeProvider->Fill = [this](TJEBGroupingTreeNode* ANode) {
            if (ANode->IsRoot()) {
                // Without the hint the artist would count as a leaf, and its albums would never be
                // requested.
                ANode->AddChild(F(u"Artist"), 1)->SetHasChildrenHint(true);
            } else if (ANode->Level() == 0) {
                // Added as 3 (Silver) before 2 (Gold), so the expected order Gold, Silver can only
                // come from sorting by text.
                ANode->AddChild(F(u"Album"), 3);
                ANode->AddChild(F(u"Album"), 2);
            }
        };
    }

    // Members are initialised in this order: the tree provider takes FProvider's pointer, so
    // FProvider must come first. The fixture has no delete for the raw FTreeProvider; the
    // constructor wraps it in an interface pointer for the tree.
    std::unique_ptr<TJEBTestProvider> FProvider{TJEBTestProvider::Create()};
    TTestTreeProvider* FTreeProvider = TTestTreeProvider::Create(FProvider.get());
    std::unique_ptr<TJEBGroupingTree> FTree{TJEBGroupingTree::Create()};
};

} // namespace

TEST(JEBGroupingTree, WithoutAProviderTheTreeIsEmpty)
{
    const std::unique_ptr<TJEBGroupingTree> Tree(TJEBGroupingTree::Create());
    EXPECT_EQ(Tree->GetChildren()->Count(), 0);
    EXPECT_EQ(Tree->AlphabeticIndex()->Count(), 0);
    EXPECT_EQ(Tree->Level(), -1);
    EXPECT_TRUE(Tree->IsRoot());
    EXPECT_FALSE(Tree->ShowAllAtRoot());
    EXPECT_EQ(Tree->ToString(), u"");
}

TEST_F(JEBGroupingTreeTest, AddChildFindsOrAdds)
{
    // A child is identified by field, value and delimiter together. The same Artist 1 returns the
    // existing node, while adding '/' or changing the field to Album makes a new one, which gives
    // three children.
    TJEBGroupingTreeNode* Abba = FTree->AddChild(F(u"Artist"), 1);
    EXPECT_EQ(FTree->AddChild(F(u"Artist"), 1), Abba);
    EXPECT_NE(FTree->AddChild(F(u"Artist"), 1, u'/'), Abba);
    EXPECT_NE(FTree->AddChild(F(u"Album"), 1), Abba);
    EXPECT_EQ(FTree->Children()->Count(), 3);
    EXPECT_EQ(Abba->Level(), 0);
    EXPECT_EQ(Abba->Value().Hash, Cardinal(F(u"Artist")->GetHash(1)));
    EXPECT_EQ(Abba->GetDisplayText(), u"Abba");
    // The image comes from the field until the node has its own: 0 at first, 4 once the field is
    // changed, then 2 from the node, which wins over the field.
    EXPECT_EQ(Abba->GetImageIndex(), 0);
    F(u"Artist")->SetImageIndex(4);
    EXPECT_EQ(Abba->GetImageIndex(), 4);
    Abba->SetImageIndex(2);
    EXPECT_EQ(Abba->GetImageIndex(), 2);
    EXPECT_FALSE(Abba->HasChildren());
    // The hint alone makes HasChildren true; it neither adds children nor marks the node as
    // populated.
    Abba->SetHasChildrenHint(true);
    EXPECT_TRUE(Abba->HasChildren());
    EXPECT_FALSE(Abba->IsPopulated());

    // Past the size where children are found by a hash index.
    std::vector<TJEBGroupingTreeNode*> Years;
    for (Integer I = 0; I < 200; ++I)
        Years.push_back(Abba->AddChild(F(u"Year"), I));
    for (Integer I = 199; I >= 0; --I)
        ASSERT_EQ(Abba->AddChild(F(u"Year"), I), Years[size_t(I)]);
    // An Int64 7 must find the node added with an Integer 7, so hashing and comparison have to
    // agree across integer types. The count of 200 below confirms that no lookup added a
    // duplicate.
    EXPECT_EQ(Abba->AddChild(F(u"Year"), Variant(Int64(7))), Years[7]);
    EXPECT_EQ(Abba->Children()->Count(), 200);
}

TEST_F(JEBGroupingTreeTest, ChildrenArePopulatedOnceAndSorted)
{
    FillArtistsAndAlbums();
    TJEBGroupingTreeNodes* First = FTree->GetChildren();
    ASSERT_EQ(First->Count(), 1);
    TJEBGroupingTreeNode* Abba = First->Items(0);
    EXPECT_EQ(FTreeProvider->Populations, 1);
    TJEBGroupingTreeNodes* Albums = Abba->GetChildren();
    ASSERT_EQ(Albums->Count(), 2);
    EXPECT_EQ(Albums->Items(0)->GetDisplayText(), u"Gold");
    EXPECT_EQ(Albums->Items(1)->GetDisplayText(), u"Silver");
    // A second read returns the same list. The two populations so far are the root and Abba.
    EXPECT_EQ(Abba->GetChildren(), Albums);
    EXPECT_EQ(FTreeProvider->Populations, 2);
    EXPECT_TRUE(Abba->IsPopulated());
    // A leaf without a hint is not asked.
    EXPECT_EQ(Albums->Items(0)->GetChildren()->Count(), 0);
    EXPECT_EQ(FTreeProvider->Populations, 2);
    // Rebuild asks for the root again at once but not for the artist below it, so the count goes
    // from 2 to 3, not 4.
    FTree->Rebuild();
    EXPECT_EQ(FTreeProvider->Populations, 3);
}

TEST_F(JEBGroupingTreeTest, PathsTextsAndFilters)
{
    FillArtistsAndAlbums();
    TJEBGroupingTreeNode* Gold = FTree->GetChildren()->Items(0)->GetChildren()->Items(0);
    // A path is made of the values, not the display texts, each closed by a backslash: artist 1,
    // then album 2.
    EXPECT_EQ(Gold->ToString(), u"1\\2\\");
    EXPECT_EQ(FTree->FindNodeByPath(u"1\\2\\"), Gold);
    EXPECT_EQ(FTree->FindNodeByPath(u"1\\4\\"), nullptr);
    EXPECT_EQ(FTree->FindNode(F(u"Artist"), 1), Gold->Parent());
    EXPECT_EQ(Gold->Parent()->FindNode(F(u"Album"), 2), Gold);
    EXPECT_EQ(Gold->Parent()->FindNode(F(u"Album"), 5), nullptr);

    const std::unique_ptr<TJEBGroupingTreeNodeValues> Values(TJEBGroupingTreeNodeValues::Create());
    // Collected from the node upwards, so the album precedes the artist; the filter text below has
    // the same order.
    Gold->CollectPath(Values.get());
    ASSERT_EQ(Values->Count(), 2);
    EXPECT_EQ(Values->Items(0).Field, F(u"Album"));
    EXPECT_EQ(Values->Items(1).Field, F(u"Artist"));

    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    Gold->BuildFilter(Filter.get(), false);
    EXPECT_EQ(Filter->ToString(), u"(Album = \"2\") OR (Artist = \"1\")");
}

TEST_F(JEBGroupingTreeTest, TextPathsIgnoreCaseAndBadValuesShowAnError)
{
    TJEBGroupingTreeNode* Abba = FTree->AddChild(F(u"Title"), u"Abba");
    TJEBGroupingTreeNode* Gold = Abba->AddChild(F(u"Title"), u"Gold");
    TJEBGroupingTreeNode* Third = Gold->AddChild(F(u"Year"), 1976);
    EXPECT_EQ(Gold->ToString(), u"Abba\\Gold\\");
    // Text values match without regard to case here, unlike the folder paths in
    // FoldersAreFoundAndPackedAsFileNames.
    EXPECT_EQ(FTree->FindNodeByPath(u"abba\\gold\\"), Gold);
    EXPECT_EQ(FTree->FindNodeByPath(u"Abba\\Silver\\"), nullptr);
    const std::unique_ptr<TJEBGroupingTreeNodeValues> Values(TJEBGroupingTreeNodeValues::Create());
    Third->CollectPath(Values.get());
    ASSERT_EQ(Values->Count(), 3);
    EXPECT_EQ(Values->Items(0).Value.AsInteger(), 1976);
    EXPECT_EQ(VarToStr(Values->Items(2).Value), u"Abba");

    // A path node ends the collected path.
    Gold->SetPathNode(true);
    Values->Clear();
    Third->CollectPath(Values.get());
    EXPECT_EQ(Values->Count(), 2);

    const std::unique_ptr<TOpaqueField> Opaque(TOpaqueField::Create(u"Opaque"));
    // The value is an object that cannot be turned into text, so its path part becomes an error
    // marker and ToString does not throw.
    TJEBGroupingTreeNode* Odd = FTree->AddChild(Opaque.get(), VarFromObject(FTree.get()));
    EXPECT_EQ(Odd->ToString(), u"!Error\\");
}

TEST_F(JEBGroupingTreeTest, FoldersAreFoundAndPackedAsFileNames)
{
    TJEBField* FileName = F(u"FileName");
    FTreeProvider->Fill = [&](TJEBGroupingTreeNode* ANode) {
        if (!ANode->IsRoot()) return;
        // Folder nodes hold their whole path, as the standard provider adds them.
        TJEBGroupingTreeNode* Music = ANode->AddChild(FileName, u"/music", u'/');
        TJEBGroupingTreeNode* Rock =
            Music->AddChild(FileName, u"/music/rock", u'/')->AddChild(FileName, u"/music/rock/70s", u'/');
        // Own rows stop a folder from being packed away. /jazz has a single child just as /music
        // has, but it stays because its rows would otherwise have no node.
        Rock->SetHasOwnRows(true);
        Rock->AddChild(FileName, u"/music/rock/70s/a", u'/');
        Rock->AddChild(FileName, u"/music/rock/70s/b", u'/');
        TJEBGroupingTreeNode* Jazz = ANode->AddChild(FileName, u"/jazz", u'/');
        Jazz->SetHasOwnRows(true);
        Jazz->AddChild(FileName, u"/jazz/cool", u'/');
    };
    // The chain /music, /music/rock packs into the 70s folder, which shows "70s" before "jazz".
    TJEBGroupingTreeNodes* First = FTree->GetChildren();
    ASSERT_EQ(First->Count(), 2);
    TJEBGroupingTreeNode* Rock = First->Items(0);
    TJEBGroupingTreeNode* Jazz = First->Items(1);
    EXPECT_EQ(VarToStr(Rock->Value().Value), u"/music/rock/70s");
    EXPECT_EQ(Rock->GetChildren()->Count(), 2);
    // Packing must also leave the children pointing at the node that is now in the list.
    EXPECT_EQ(Rock->GetChildren()->Items(0)->Parent(), Rock);
    EXPECT_TRUE(Rock->HasOwnRows());
    EXPECT_EQ(Jazz->GetChildren()->Count(), 1);
    EXPECT_EQ(VarToStr(Jazz->Value().Value), u"/jazz");

    // Unpacked folders: the file's folder node is found at its depth, case-sensitively.
    FTree->SetPackEmptyLevels(false);
    FTree->Rebuild();
    // Given a file path, the search goes down through /music and /music/rock and returns the
    // folder that holds the file, not a node for the file itself.
    TJEBGroupingTreeNode* Seventies = FTree->FindNode(FileName, u"/music/rock/70s/x.mp3");
    ASSERT_TRUE(Seventies);
    EXPECT_EQ(VarToStr(Seventies->Value().Value), u"/music/rock/70s");
    EXPECT_EQ(FTree->FindNode(FileName, u"/Music/rock/70s/x.mp3"), nullptr);
    EXPECT_EQ(FTree->FindNodeByPath(Seventies->ToString()), Seventies);
    EXPECT_EQ(FTree->FindNodeByPath(zoUpperCase(Seventies->ToString())), nullptr);
}

TEST_F(JEBGroupingTreeTest, AlphabeticIndexOfTheFirstLevel)
{
    FTreeProvider->Fill = [&](TJEBGroupingTreeNode* ANode) {
        if (!ANode->IsRoot()) return;
        // "Abba" and "abc" share A, "beatles" and "Blur" share B, and "(live)", which does not
        // start with a letter, goes under '!', which sorts first.
        for (UnicodeStringView Text : {u"beatles", u"Abba", u"(live)", u"", u"Blur", u"abc"})
            ANode->AddChild(F(u"Title"), Text);
    };
    FTree->Rebuild();
    TJEBGroupingTreeAlphabeticIndex* Index = FTree->AlphabeticIndex();
    ASSERT_EQ(Index->Count(), 3);
    EXPECT_EQ(Index->Items(0), u'!');
    EXPECT_EQ(Index->Items(1), u'A');
    EXPECT_EQ(Index->Items(2), u'B');
}

TEST_F(JEBGroupingTreeTest, ListenersHearChanges)
{
    const TInterfacePtr<IJEBGroupingTreeDataProviderListener> Listener(TTreeListener::Create());
    FTreeProvider->AddListener(Listener.get());
    FTreeProvider->Tell();
    FTreeProvider->RemoveListener(Listener.get());
    FTreeProvider->Tell();
    EXPECT_EQ(static_cast<TTreeListener*>(Listener.get())->Calls, 1);
}

TEST_F(JEBGroupingTreeTest, ProviderErrorsLeaveTheLockAndThePartlyFilledList)
{
    FTreeProvider->Fill = [&](TJEBGroupingTreeNode* ANode) {
        // Added before the throw, so the list is partly filled when the error leaves GetChildren.
        ANode->AddChild(F(u"Year"), 1);
        throw EConvertError(u"fetch failed");
    };
    EXPECT_THROW((void)FTree->GetChildren(), EConvertError);
    // A second thread is needed, since the thread that failed might re-enter a lock it still held.
    // If the lock were kept, this call would block. It gets the one child, and the count of 1
    // shows that the failed population is not retried.
    std::thread Other([&] { EXPECT_EQ(FTree->GetChildren()->Count(), 1); });
    Other.join();
    EXPECT_EQ(FTreeProvider->Populations, 1);
}

// Run under the tsan preset: a population on a pool thread while the main thread asks for children.
TEST_F(JEBGroupingTreeTest, ThreadsWaitForAPopulation)
{
    std::atomic<bool> Started = false;
    FTreeProvider->Fill = [&](TJEBGroupingTreeNode* ANode) {
        if (!ANode->IsRoot()) return;
        // Set inside the population, so the main thread goes on only once the pool thread is
        // already filling the root.
        Started = true;
        for (Integer I = 1; I <= 2000; ++I)
            ANode->AddChild(F(u"Year"), I)->SetHasChildrenHint(I % 2 == 0);
        // Holds the population open after the last node, giving the main thread time to arrive
        // while it is still running.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    std::thread Pool([&] { (void)FTree->GetChildren(); });
    while (!Started)
        std::this_thread::yield();
    // Waits for the population, then sees all of it.
    EXPECT_TRUE(FTree->HasChildren());
    EXPECT_EQ(FTree->Children()->Count(), 2000);
    TJEBGroupingTreeNode* Found = FTree->FindNodeByPath(u"1000\\");
    ASSERT_TRUE(Found);
    // Even years carry the hint, so 1000 reports children although it has none yet.
    EXPECT_TRUE(Found->HasChildren());
    Pool.join();
    // One population in all: the main thread waited for the running one and did not start its own.
    EXPECT_EQ(FTreeProvider->Populations, 1);
}
