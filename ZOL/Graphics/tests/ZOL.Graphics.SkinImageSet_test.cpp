/*
 * Checks a set that holds a skin image per DPI: how it orders, finds, shares, caches and streams
 * its items. Items are reference counted, so sets can share them after Assign and outside holders
 * keep them through zoSkinImageSetItemRef; once the set alone holds an item again, it goes dormant
 * until Pixels() is read. A change of an item reaches the set, which drops its tinted copies and
 * fires OnChanged, once for a whole update block or load. MakeSet builds the usual input, while
 * TCounter and ExpectMessage observe notifications and errors.
 */
#include "ZOL.Graphics.SkinImageSet.h"

#include "ZOLGraphicsTestDib.h"
#include "ZOLSkinImageTestData.h"

#include "Graphics.Bitmap.h"
#include "RTL.Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using enum TZOLSkinImageColorationMode;

std::vector<Integer> DPIsOf(const TZOLSkinImageSet& ASet)
{
    std::vector<Integer> DPIs;
    for (Integer I = 0; I < ASet.Count(); ++I)
        DPIs.push_back(ASet.Items(I)->DPI());
    return DPIs;
}

// A set of items for the DPIs, each ASide x ASide times DPI / 96 of noise.
std::unique_ptr<TZOLSkinImageSet> MakeSet(std::initializer_list<Integer> ADPIs, Integer ASide = 16)
{
    std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    for (const Integer DPI : ADPIs) {
        // A new set already holds a 96 dpi item at index 0, and adding a second one throws. Order
        // matters in ADPIs: a value below 96 given before 96 would push that item away from index
        // 0.
        TZOLSkinImageSetItem* Item = DPI == 96 ? Set->Items(0) : Set->Add(DPI);
        // Multiplying before dividing keeps the size exact: 16 at 144 dpi is 2304 / 96 = 24.
        Item->SetSize(ASide * DPI / 96, ASide * DPI / 96);
        PaintSkinImage(*Item, NoisePixel);
    }
    return Set;
}

class TCounter : public TObject
{
public:
    void Changed(TObject*) { ++Count; }
    Integer Count = 0;
};

void ExpectMessage(const std::function<void()>& AWork, const UnicodeString& AMessage)
{
    try {
        AWork();
        // Reached when AWork returns normally; the failure is recorded and the test goes on.
        // Exceptions not derived from Exception pass through.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), AMessage);
    }
}

TEST(SkinImageSet, StartsWithOneEmptyItemOf96DPI)
{
    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    EXPECT_EQ(Set->Count(), 1);
    EXPECT_EQ(Set->Items(0)->DPI(), 96);
    EXPECT_EQ(Set->Items(0)->RefCount(), 1);
    EXPECT_TRUE(Set->IsEmpty());
    EXPECT_EQ(Set->GetHashCode(), 1);
}

TEST(SkinImageSet, AddChecksTheDPIAndKeepsTheOrder)
{
    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    // 47 and 481 lie just outside the accepted range; 48 and 480, added below, are its ends. A
    // second 96 is refused because the set starts with one.
    ExpectMessage([&] { Set->Add(47); }, u"The 47 dpi is not valid.");
    ExpectMessage([&] { Set->Add(481); }, u"The 481 dpi is not valid.");
    ExpectMessage([&] { Set->Add(96); }, u"Image for 96 dpi is already exists.");
    Set->Add(480);
    Set->Add(144);
    Set->Add(48);
    EXPECT_EQ(DPIsOf(*Set), (std::vector<Integer>{48, 96, 144, 480}));
    // No item has been given a size, yet the set no longer counts as empty once it holds more than
    // its blank 96 dpi item.
    EXPECT_FALSE(Set->IsEmpty());
    EXPECT_EQ(Set->FindByDPI(144), Set->Items(2));
    EXPECT_EQ(Set->FindByDPI(120), nullptr);
}

TEST(SkinImageSet, TheLastItemCannotBeDeletedAndClearKeepsThe96DPIOne)
{
    const auto Set = MakeSet({96, 144, 192});
    TZOLSkinImageSetItem* Base = Set->Items(0);
    Set->Delete(2);
    EXPECT_EQ(DPIsOf(*Set), (std::vector<Integer>{96, 144}));
    Set->Add(192);
    Set->Clear();
    EXPECT_EQ(Set->Count(), 1);
    // Clear keeps the 96 dpi object itself, so pointers to it stay valid, but empties its picture.
    EXPECT_EQ(Set->Items(0), Base);
    EXPECT_TRUE(Set->Items(0)->IsEmpty());
    EXPECT_TRUE(Set->IsEmpty());
    try {
        Set->Delete(0);
        FAIL();
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"You cannot delete the last image");
    }
}

TEST(SkinImageSet, TheBestItemIsTheClosestFromBelow)
{
    const auto Set = MakeSet({96, 144, 192});
    const struct
    {
        // The choice is the highest DPI not above the target, so 191 still gives 144. When the
        // target lies below the lowest item, as 72 does, the lowest is taken.
        Integer Target, Expected;
    } Cases[] = {{120, 96}, {144, 144}, {200, 192}, {72, 96}, {191, 144}, {480, 192}};
    for (const auto& Case : Cases)
        EXPECT_EQ(Set->GetBestItem(Case.Target)->DPI(), Case.Expected) << Case.Target;
    EXPECT_EQ(Set->GetItem(120, claNone, cmTint), Set->Items(0));
    EXPECT_EQ(Set->GetItem(150, claDefault, cmTint), Set->Items(1));
    EXPECT_EQ(Set->GetItem(150, TZOLColorSchema()), Set->Items(1));
}

TEST(SkinImageSet, AddOrReplaceTakesThePlaceOfTheSameDPI)
{
    const auto Set = MakeSet({96, 144});
    TZOLSkinImageSetItem* Replacement = TZOLSkinImageSetItem::Create(144);
    Set->AddOrReplace(Replacement);
    EXPECT_EQ(DPIsOf(*Set), (std::vector<Integer>{96, 144}));
    EXPECT_EQ(Set->Items(1), Replacement);
    // Passing an item the set already holds must leave it in place; releasing the old one first
    // would free the very object being added.
    Set->AddOrReplace(Replacement);
    EXPECT_EQ(Set->Count(), 2);
    Set->AddOrReplace(TZOLSkinImageSetItem::Create(120));
    EXPECT_EQ(DPIsOf(*Set), (std::vector<Integer>{96, 120, 144}));
}

TEST(SkinImageSet, AssignedSetsShareTheirItemsUntilMadeUnique)
{
    const auto A = MakeSet({96, 144});
    const std::unique_ptr<TZOLSkinImageSet> B(TZOLSkinImageSet::Create());
    B->Assign(A.get());
    EXPECT_EQ(B->Items(0), A->Items(0));
    EXPECT_EQ(B->Items(1), A->Items(1));
    EXPECT_EQ(A->Items(1)->RefCount(), 2);
    EXPECT_TRUE(B->Equals(A.get()));

    // Gives B copies of its own and lets go of the shared items, whose counts fall from 2 to 1.
    B->MakeItemsUnique();
    EXPECT_NE(B->Items(0), A->Items(0));
    EXPECT_NE(B->Items(1), A->Items(1));
    EXPECT_EQ(A->Items(0)->RefCount(), 1);
    EXPECT_EQ(A->Items(1)->RefCount(), 1);
    // Back to their one holder, the 16 x 16 and 24 x 24 items go dormant.
    EXPECT_TRUE(A->Items(0)->IsDormant());
    EXPECT_TRUE(A->Items(1)->IsDormant());
    EXPECT_FALSE(A->Items(1)->Detached());
    EXPECT_FALSE(B->Items(1)->IsDormant());
    (void)A->Items(1)->Pixels();
    EXPECT_TRUE(B->Items(1)->Equals(A->Items(1)));
}

TEST(SkinImageSet, AnItemGoesDormantWhenOnlyItsSetHoldsIt)
{
    const auto Set = MakeSet({96});
    TZOLSkinImageSetItem* Held = nullptr;
    // Takes a reference on the new item and gives up the one Held had, so Held must start as null.
    // Passing null just releases.
    zoSkinImageSetItemRef(Held, Set->Items(0));
    EXPECT_EQ(Held->RefCount(), 2);
    zoSkinImageSetItemRef(Held, nullptr);
    EXPECT_TRUE(Set->Items(0)->IsDormant());

    (void)Set->Items(0)->Pixels();
    SkinImageSetItemDormantOnRelease = false;
    zoSkinImageSetItemRef(Held, Set->Items(0));
    zoSkinImageSetItemRef(Held, nullptr);
    // The switch is global, so it is restored at once and later tests find items going dormant as
    // usual.
    SkinImageSetItemDormantOnRelease = true;
    EXPECT_FALSE(Set->Items(0)->IsDormant());

    // An item that left its set stays expanded for its remaining holder, and goes with it.
    const auto Other = MakeSet({96, 144});
    zoSkinImageSetItemRef(Held, Other->Items(1));
    Other->Delete(1);
    EXPECT_TRUE(Held->Detached());
    EXPECT_EQ(Held->RefCount(), 1);
    EXPECT_FALSE(Held->IsDormant());
    zoSkinImageSetItemRef(Held, nullptr);
}

TEST(SkinImageSet, TintedCopiesAreMadeOnceAndDroppedOnChange)
{
    const auto Set = MakeSet({96, 144});
    const TAlphaColor Orange = zoMakeAlphaColor(255, 255, 128, 0);
    TZOLSkinImageSetItem* Tinted = Set->GetItem(144, Orange, cmTint);
    EXPECT_NE(Tinted, Set->Items(1));
    EXPECT_EQ(Tinted->DPI(), 144);
    EXPECT_EQ(Tinted->Width(), 24);
    EXPECT_EQ(Set->GetItem(144, Orange, cmTint), Tinted);
    // A DPI without an item of its own finds the copy of its best item.
    EXPECT_EQ(Set->GetItem(150, Orange, cmTint), Tinted);
    // The mode is part of the cache key, so the same colour in another mode gets another copy.
    EXPECT_NE(Set->GetItem(144, Orange, cmColor), Tinted);
    EXPECT_FALSE(Tinted->Premultiplied());
    EXPECT_EQ(Tinted->Pixels()[0], (TZOLPixel32{0, 128, 255, 255}));

    // A held copy outlives the cache; a change of an item drops the cache.
    TZOLSkinImageSetItem* Held = nullptr;
    // Must come before the change below: without this reference, dropping the cache would free
    // Tinted, and a new copy could land at the same address and defeat the pointer comparison.
    zoSkinImageSetItemRef(Held, Tinted);
    Set->Items(1)->SetMargins(TRect(1, 1, 1, 1));
    EXPECT_NE(Set->GetItem(144, Orange, cmTint), Tinted);
    EXPECT_TRUE(Held->Detached());
    EXPECT_EQ(Held->Pixels()[0], (TZOLPixel32{0, 128, 255, 255}));
    zoSkinImageSetItemRef(Held, nullptr);
}

TEST(SkinImageSet, CopiesForAColorSchemaRecolourStraightPixels)
{
    const auto Set = MakeSet({96});
    const TZOLColorSchema Schema(100, 255, 100);
    TZOLSkinImageSetItem* Recoloured = Set->GetItem(96, Schema);
    EXPECT_EQ(Set->GetItem(96, Schema), Recoloured);
    const std::unique_ptr<TZOLSkinImage> Expected(TZOLSkinImage::Create());
    // A separate copy is recoloured, because changing the set's own item would drop the cache that
    // holds Recoloured.
    Expected->Assign(Set->Items(0));
    Expected->ApplyColorSchema(Schema);
    EXPECT_EQ(std::memcmp(Recoloured->Pixels(), Expected->Pixels(), 16 * 16 * 4), 0);
    // The upper half of a schema key is all ones, while a colour key has the mode there, 2 for
    // cmColor, so the two do not clash when their lower halves are equal.
    EXPECT_EQ(TZOLSkinImageSetTintedItem::KeyOf(Schema),
              0xFFFFFFFF00000000ull | Cardinal(Schema.ToInteger()));
    EXPECT_EQ(TZOLSkinImageSetTintedItem::KeyOf(TAlphaColor(0x11223344), cmColor), 0x0000000211223344ull);
}

TEST(SkinImageSet, TheStreamSeparatesContainersWithNext)
{
    const auto Set = MakeSet({96, 144, 192});
    Set->Items(2)->SetFrameCount(2);
    TMemoryStream Stream;
    Set->SaveToStream(&Stream);
    // Foreign bytes behind the set: loading has to stop in front of them, which the position check
    // confirms with size - 4.
    Stream.WriteBuffer("TAIL", 4);
    const TTestBytes Bytes = StreamBytes(&Stream);
    WriteFuzzSeed("set-three.zolset", Bytes);

    const std::unique_ptr<TZOLSkinImageSet> Read(TZOLSkinImageSet::Create());
    TCounter Counter;
    Read->OnChanged = TNotifyEvent(&Counter, &TCounter::Changed);
    Stream.SetPosition(0);
    Read->LoadFromStream(&Stream);
    EXPECT_EQ(Counter.Count, 1);
    EXPECT_EQ(Stream.GetPosition(), Stream.GetSize() - 4);
    EXPECT_EQ(DPIsOf(*Read), (std::vector<Integer>{96, 144, 192}));
    // Reading Pixels() on both sides expands dormant items before the sets are compared.
    for (Integer I = 0; I < 3; ++I)
        (void)Read->Items(I)->Pixels();
    for (Integer I = 0; I < 3; ++I)
        (void)Set->Items(I)->Pixels();
    EXPECT_TRUE(Read->Equals(Set.get()));
    // The separator is the only thing between two containers.
    const auto Second =
        std::search(Bytes.begin(), Bytes.end(), std::begin("NEXTZOLIMG32"), std::end("NEXTZOLIMG32") - 1);
    EXPECT_NE(Second, Bytes.end());
}

TEST(SkinImageSet, StreamedItemsKeepTheirOrderAndRefuseImpossibleDPIs)
{
    const auto Item = [](Integer ADPI) {
        std::unique_ptr<TZOLSkinImageSetItem> Result(TZOLSkinImageSetItem::Create(ADPI));
        Result->SetSize(2, 2);
        return ContainerBytes(*Result);
    };
    TTestBytes Bytes = Item(144);
    Bytes.insert(Bytes.end(), {'N', 'E', 'X', 'T'});
    const TTestBytes Base = Item(96);
    Bytes.insert(Bytes.end(), Base.begin(), Base.end());
    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    const std::unique_ptr<TCustomMemoryStream> Stream(
        TCustomMemoryStream::Create(Bytes.data(), Int64(Bytes.size())));
    Set->LoadFromStream(Stream.get());
    EXPECT_EQ(DPIsOf(*Set), (std::vector<Integer>{144, 96}));
    // No item is at or below 72, and the answer is the item at index 0. Here that is 144, although
    // 96 is closer, as loading does not sort.
    EXPECT_EQ(Set->GetBestItem(72)->DPI(), 144);

    // A DPI the set refuses is damage; the items read before it stay.
    TTestBytes Damaged = Item(96);
    Damaged.insert(Damaged.end(), {'N', 'E', 'X', 'T'});
    TTestBytes Bad = Item(120);
    // The DPI takes the last two bytes of the container, low byte first, so 20 and 0 turn 120 into
    // 20.
    const size_t DPIOffset = Bad.size() - 2;
    Bad[DPIOffset] = 20;
    Bad[DPIOffset + 1] = 0;
    Damaged.insert(Damaged.end(), Bad.begin(), Bad.end());
    WriteFuzzSeed("set-bad-dpi.zolset", Damaged);
    const std::unique_ptr<TCustomMemoryStream> DamagedStream(
        TCustomMemoryStream::Create(Damaged.data(), Int64(Damaged.size())));
    ExpectMessage([&] { Set->LoadFromStream(DamagedStream.get()); }, u"The 20 dpi is not valid.");
    EXPECT_EQ(Set->Count(), 2);
    EXPECT_EQ(Set->Items(0)->Width(), 2);
}

TEST(SkinImageSet, ItemsDescribeThemselvesAndCompareWithTheirDPI)
{
    std::unique_ptr<TZOLSkinImageSetItem> Item(TZOLSkinImageSetItem::Create(144));
    Item->SetSize(48, 48);
    EXPECT_EQ(Item->ToString(), u"150% / 144 dpi - 48x48");
    const std::unique_ptr<TZOLSkinImageSetItem> Copy(Item->Clone());
    EXPECT_EQ(Copy->DPI(), 144);
    EXPECT_TRUE(Copy->Equals(Item.get()));
    const std::unique_ptr<TZOLSkinImageSetItem> Other(TZOLSkinImageSetItem::Create(96));
    // Takes over the picture but leaves the DPI at 96, which is enough to make the two unequal.
    Other->AssignImage(Item.get());
    EXPECT_EQ(Other->DPI(), 96);
    EXPECT_EQ(Other->Width(), 48);
    EXPECT_FALSE(Other->Equals(Item.get()));
}

TEST(SkinImageSet, ChangesOfItemsAndOfTheListNotifyTheSet)
{
    const auto Set = MakeSet({96});
    TCounter Counter;
    Set->OnChanged = TNotifyEvent(&Counter, &TCounter::Changed);
    Set->Items(0)->SetStretchMode(TZOLStretchMode::isTile);
    EXPECT_EQ(Counter.Count, 1);
    Set->Add(192);
    EXPECT_EQ(Counter.Count, 2);
    // Two changes inside the block raise one notification at its end. Items(1) is the 120 just
    // added, as it sorts between 96 and 192.
    Set->BeginUpdate();
    Set->Add(120);
    Set->Items(1)->SetFrameCount(2);
    Set->EndUpdate();
    EXPECT_EQ(Counter.Count, 3);

    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->SetSize(3, 3);
    // A refused DPI must leave the old items alone, so the three are still there. The valid load
    // afterwards replaces them, the 96 dpi one included.
    EXPECT_THROW(Set->LoadFromBitmap(Bitmap.get(), 20), Exception);
    EXPECT_EQ(Set->Count(), 3);
    Set->LoadFromBitmap(Bitmap.get(), 144);
    EXPECT_EQ(DPIsOf(*Set), (std::vector<Integer>{144}));
    EXPECT_EQ(Set->Items(0)->Width(), 3);
}

TEST(SkinImageSet, PreviewsDrawTheClosestItemAtTheWantedWidth)
{
    const std::unique_ptr<TZOLSkinImageSet> Empty(TZOLSkinImageSet::Create());
    EXPECT_FALSE(Empty->GetPreview({16, 16}, 0));
    const auto Set = MakeSet({96, 192});
    EXPECT_FALSE(Set->GetPreview({0, 16}, 0));

    // The items are 16 and 32 wide. For 31 the wider one comes back at its own size, one pixel
    // off; for 20 the nearest is 16, and the result is scaled to 20.
    const TInterfacePtr<IZOLImage> Near = Set->GetPreview({31, 31}, 0);
    ASSERT_TRUE(Near);
    EXPECT_EQ(Near->GetImage()->Width(), 32);
    const TInterfacePtr<IZOLImage> Scaled = Set->GetPreview({20, 20}, 0);
    EXPECT_EQ(Scaled->GetImage()->Width(), 20);
    EXPECT_EQ(Scaled->GetImage()->Height(), 20);
}

} // namespace
