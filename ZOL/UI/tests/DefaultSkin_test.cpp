// The built-in light and dark resource sets as the root collection loads them.

#include "ZOL.UI.Styles.h"

#include "DefaultSkinItems.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Reads the text as one base-16 number, alpha first: "FFC57721" gives 0xFFC57721. Text that does
// not begin with a hex number makes std::stoul throw, which fails the running test.
TAlphaColor ColorOf(const std::string& AHex)
{
    return TAlphaColor(Cardinal(std::stoul(AHex, nullptr, 16)));
}

bool Has(const std::string& AText, std::string_view APart)
{
    return AText.find(APart) != std::string::npos;
}

class DefaultSkin : public testing::Test
{
protected:
    // The root collection is a single shared instance, so a mode left behind by one test would be
    // seen by the next. Going back to light on both sides lets each test assume light at its
    // start, even after one that ended in dark.
    void SetUp() override { Load(false); }
    void TearDown() override { Load(false); }

    static TZOLRootResourceCollectionImpl* Root() { return TZOLRootResourceCollection::GetInstance(); }
    static void Load(bool ADark)
    {
        // Loading the mode that is already set does nothing, so listeners hear nothing either.
        // Tests that count notifications must therefore alternate the modes.
        if (Root()->DarkMode() != ADark) Root()->ApplicationChanged(1, ADark, TZOLColorSchema::Default());
    }
    static TZOLResource* Find(const char* AID)
    {
        // Looks the item up anew on each call and returns null for an unknown ID. Callers use it
        // again after Load instead of keeping a pointer from the previous set.
        TZOLResourceCollectionItem* Item = Root()->Items()->FindByID(UTF8ToString(AID));
        return Item ? Item->Resource() : nullptr;
    }

    // Checks the item AID against its expected value text.
    static void Check(const char* AID, const std::string& AValue)
    {
        // Names the item in each failure below, since one test runs this check over the whole
        // table.
        SCOPED_TRACE(std::string(AID) + ": " + AValue);
        const std::string ID = AID;
        TZOLResource* Resource = Find(AID);
        // "none" stands for an item that must not exist in the loaded set. It has to be handled
        // before the assertion below, which demands a resource.
        if (AValue == "none") {
            EXPECT_EQ(Resource, nullptr);
            return;
        }
        // A failed ASSERT leaves only this function, so the calling loop still goes on to check
        // the next item.
        ASSERT_NE(Resource, nullptr);
        std::vector<std::string> Items = SplitParts(AValue);
        // A leading "-> " names the master: for "-> Common.Fonts.Default", substr(3) gives
        // "Common.Fonts.Default". The link is compared both by ID and by pointer, so a copy of the
        // master with equal values would fail. The part is then erased, leaving just the item's
        // own values, possibly none.
        if (Items[0].starts_with("-> ")) {
            EXPECT_EQ(UTF8Encode(Resource->ID()), Items[0].substr(3));
            ASSERT_NE(Resource->Master(), nullptr);
            EXPECT_EQ(Resource->Master(), Find(Items[0].substr(3).c_str()));
            Items.erase(Items.begin());
        } else
            EXPECT_EQ(Resource->ID(), u"");
        // The group name inside the ID decides which resource class is expected, and the cast
        // fails the check if the item holds another class.
        if (Has(ID, ".Colors.")) {
            auto* Color = dynamic_cast<TZOLResourceColor*>(Resource);
            ASSERT_NE(Color, nullptr);
            // Nothing is left only when the value was just a link, so the master was already
            // asserted to exist and its colour is what the item must return.
            if (Items.empty())
                EXPECT_EQ(Color->GetValue(),
                          dynamic_cast<TZOLResourceColor*>(Resource->Master())->GetValue());
            else
                EXPECT_EQ(Color->GetValue(), Items[0] == "no colour" ? claDefault : ColorOf(Items[0]));
        } else if (Has(ID, ".Fonts.")) {
            auto* Font = dynamic_cast<TZOLResourceFont*>(Resource);
            ASSERT_NE(Font, nullptr);
            // The face and height come from the default font data.
            EXPECT_FALSE(Font->GetName().empty());
            for (const std::string& Part : Items) {
                // This longer prefix has to be tested before "colour ", which also matches it. In
                // the other order "-> " and an ID would reach ColorOf, and std::stoul would throw.
                if (Part.starts_with("colour -> ")) {
                    EXPECT_EQ(UTF8Encode(Font->GetColorID()), Part.substr(10));
                } else if (Part.starts_with("colour ")) {
                    EXPECT_EQ(Font->GetColor(), ColorOf(Part.substr(7)));
                } else if (Part == "style bold") {
                    EXPECT_TRUE(Font->GetStyle().Contains(TFontStyle::fsBold));
                }
            }
        } else if (Has(ID, ".Margins.") && Has(AValue, ",")) {
            // The same group holds two kinds of values. A comma in the text means a rectangle of
            // margins, while text without one is a single integer, handled in the next branch.
            auto* Margins = dynamic_cast<TZOLResourceMargins*>(Resource);
            ASSERT_NE(Margins, nullptr);
            EXPECT_EQ(Margins->GetValue(), MarginsOf(Items[0]));
        } else if (Has(ID, ".Margins.")) {
            auto* Value = dynamic_cast<TZOLResourceInteger*>(Resource);
            ASSERT_NE(Value, nullptr);
            EXPECT_EQ(Value->GetValue(), std::stoi(Items[0]));
        } else
            CheckTexture(dynamic_cast<TZOLResourceTexture*>(Resource), Items);
    }

    // Works in two passes: the parts are first gathered into expectations, then every image of the
    // set is compared with them. The texture may arrive as null from the caller's cast, which the
    // first assertion reports.
    static void CheckTexture(TZOLResourceTexture* ATexture, const std::vector<std::string>& AItems)
    {
        ASSERT_NE(ATexture, nullptr);
        if (AItems.empty()) return; // follows its master
        TZOLSkinImageSet* Set = ATexture->GetImage();
        ASSERT_NE(Set, nullptr);
        // The expected DPI of each image, by its index in the set. The first is the 96 DPI image,
        // and the size part appends the others: one with the numbers 11, 60, 120 and 144 gives 96,
        // 120, 144.
        std::vector<int> DPIs{96};
        // DPI values whose images are centred instead of stretched. A 0 in the list stands for
        // every DPI.
        std::vector<int> Centred;
        TZOLSkinImageSetItem* First = Set->Items(0);
        // A text without a frames part is expected to have one frame in vertical layout.
        Integer Frames = 1;
        TRect Margins, Offsets;
        bool Vertical = true;
        for (const std::string& Part : AItems) {
            if (Part == "empty")
                EXPECT_TRUE(First->IsEmpty());
            else if (Part == "not scalable")
                EXPECT_FALSE(ATexture->IsScalable());
            else if (Part.starts_with("margins "))
                Margins = MarginsOf(Part);
            else if (Part.starts_with("offsets "))
                Offsets = MarginsOf(Part);
            else if (Part == "centred")
                Centred = {0};
            else if (Part.starts_with("centred at "))
                Centred = Numbers(Part);
            else if (Has(Part, " frames ")) {
                // The first number of the part is the frame count, and any wording without
                // "vertical" means a horizontal strip.
                Frames = Numbers(Part)[0];
                Vertical = Has(Part, "vertical");
            } else {
                // Whatever no other branch took is read as the size: width, height, then the
                // further DPI values. With fewer than two numbers, at() throws and the test fails
                // instead of passing unnoticed.
                const std::vector<int> N = Numbers(Part);
                EXPECT_EQ(First->Width(), N.at(0));
                EXPECT_EQ(First->Height(), N.at(1));
                DPIs.insert(DPIs.end(), N.begin() + 2, N.end());
            }
        }
        // This must be an ASSERT, because the loop runs to the set's count and indexes DPIs with
        // it. A set with more images than expected would read past the end of the vector.
        ASSERT_EQ(Set->Count(), Integer(DPIs.size()));
        for (Integer I = 0; I < Set->Count(); ++I) {
            TZOLSkinImageSetItem* Image = Set->Items(I);
            const int DPI = DPIs[I];
            SCOPED_TRACE(DPI);
            EXPECT_EQ(Image->DPI(), DPI);
            EXPECT_EQ(Image->FrameCount(), Frames);
            EXPECT_EQ(Image->Layout(),
                      Vertical ? TZOLSkinImageLayout::ilVertical : TZOLSkinImageLayout::ilHorizontal);
            // The text gives one set of margins and offsets, and each image has to carry them
            // scaled to its own DPI.
            EXPECT_EQ(Image->Margins(), zoScaleRectByDpi(Margins, DPI));
            EXPECT_EQ(Image->ContentOffsets(), zoScaleRectByDpi(Offsets, DPI));
            EXPECT_TRUE(Image->AllowColoration());
            EXPECT_EQ(Image->SizingMode(), TZOLSkinImageSizingMode::ismMargins);
            const bool IsCentred = std::count(Centred.begin(), Centred.end(), 0) > 0 ||
                                   std::count(Centred.begin(), Centred.end(), DPI) > 0;
            EXPECT_EQ(Image->StretchMode(),
                      IsCentred ? TZOLStretchMode::isCenter : TZOLStretchMode::isStretch)
                << DPI;
            // An empty first image offers no size to derive the others from.
            if (!First->IsEmpty()) {
                // The size of one frame is scaled and then multiplied by the frame count, so that
                // frames stay whole pixels. At 120 DPI a 15 pixel frame becomes 18.75 before
                // rounding, so four equal whole frames can never make up the 75 pixels that
                // scaling the 60 pixel strip at once would give.
                EXPECT_EQ(Image->Width(), zoScaleByDpi(First->Width() / (Vertical ? 1 : Frames), DPI) *
                                              (Vertical ? 1 : Frames));
                EXPECT_EQ(Image->Height(), zoScaleByDpi(First->Height() / (Vertical ? Frames : 1), DPI) *
                                               (Vertical ? Frames : 1));
            }
        }
    }
};

TEST_F(DefaultSkin, EveryIdHasItsValueInBothSets)
{
    for (const TDefaultSkinItem& Item : DefaultSkinItems)
        Check(Item.ID, Item.Light);
    // Items marked "none" are left out of the count. Comparing it with the collection also catches
    // items that are loaded but absent from the table, which the loop above cannot see.
    Integer LightItems = 0;
    for (const TDefaultSkinItem& Item : DefaultSkinItems)
        LightItems += std::string(Item.Light) != "none";
    EXPECT_EQ(Root()->Items()->Count(), LightItems);

    Load(true);
    for (const TDefaultSkinItem& Item : DefaultSkinItems)
        Check(Item.ID, Item.DarkValue());
    // In dark mode the collection has as many items as the whole table, including those that the
    // light set lacks.
    EXPECT_EQ(Root()->Items()->Count(), Integer(std::size(DefaultSkinItems)));
}

TEST_F(DefaultSkin, ValuesTakenFromMasters)
{
    // Both lambdas search on each call, so the same expressions read the new set after Load(true).
    const auto Frame = [] {
        return static_cast<TZOLResourceColor*>(Find("Calendar.Colors.Frame"))->GetValue();
    };
    const auto Bold = [] { return static_cast<TZOLResourceFont*>(Find("Common.Fonts.Bold")); };
    EXPECT_EQ(Frame(), TAlphaColor(0xFFC57721));
    EXPECT_EQ(Bold()->GetColor(), TAlphaColor(0xFF000000));
    EXPECT_EQ(Bold()->GetName(), static_cast<TZOLResourceFont*>(Find("Common.Fonts.Default"))->GetName());
    EXPECT_EQ(Bold()->GetHeight(), static_cast<TZOLResourceFont*>(Find("Common.Fonts.Default"))->GetHeight());
    Load(true);
    EXPECT_EQ(Frame(), TAlphaColor(0xFFDC8628));
    // The dark frame colour is a value of its own: with no master, it no longer follows another
    // item as a linked one would.
    EXPECT_EQ(Find("Calendar.Colors.Frame")->Master(), nullptr);
    EXPECT_EQ(Bold()->GetColor(), TAlphaColor(0xFFFFFFFF));
    EXPECT_TRUE(Bold()->GetStyle().Contains(TFontStyle::fsBold));
}

// The item whose description names another colour keeps the value it stores.
TEST_F(DefaultSkin, PopupItemSelectedKeepsItsValueOverItsDescription)
{
    TZOLResourceCollectionItem* Item = Root()->Items()->FindByID(u"Popup.Colors.ItemSelected");
    ASSERT_NE(Item, nullptr);
    // The description names FFDE8C33 while the stored value is FFFFD384. Both are pinned, so
    // bringing either into line with the other fails here.
    EXPECT_EQ(Item->Description(), u"Popup.Colors.ItemSelected ($FFDE8C33)");
    EXPECT_EQ(static_cast<TZOLResourceColor*>(Item->Resource())->GetValue(), TAlphaColor(0xFFFFD384));
}

// Counts notifications without looking at their arguments. The test sets Count back to zero before
// each switch.
class TChangeCounter : public TImplements<TInterfacedObject, IZOLResourceChangeListener>
{
    RTL_CLASS_INLINE(TChangeCounter, TInterfacedObject)
public:
    Integer Count = 0;
    void ResourceChanged(TObject*, TZOLResource*) override { ++Count; }
};

TEST_F(DefaultSkin, SwitchingModesReloadsOnceAndFollowersChangeTheirValues)
{
    TInterfacePtr<TChangeCounter> Counter(TChangeCounter::Create());
    Root()->ListenerAdd(Counter.get());
    auto Text = [] { return static_cast<TZOLResourceColor*>(Find("Buttons.Colors.Text"))->GetValue(); };
    EXPECT_EQ(Text(), TAlphaColor(0xFF000000));
    // SetUp left the light set loaded, so starting with dark and alternating makes each of the
    // three loads a real change. Two equal values in a row would be skipped by Load and leave the
    // count at 0.
    for (bool Dark : {true, false, true}) {
        Counter->Count = 0;
        Load(Dark);
        EXPECT_EQ(Counter->Count, 1) << Dark;
        EXPECT_EQ(Text(), TAlphaColor(Dark ? 0xFFFFFFFF : 0xFF000000));
    }
    // The test ends in dark mode, so TearDown switches once more. The counter has to be off the
    // list by then, as its interface pointer goes out of scope with this function.
    Root()->ListenerRemove(Counter.get());
}

TEST_F(DefaultSkin, TheWindowGlyphsAndIconsAreTheSameInBothSets)
{
    // Copies the bytes of the first image into a vector, so that the light pixels can still be
    // compared after the dark set has been loaded.
    const auto Pixels = [](const char* AID) {
        TZOLSkinImageSetItem* Image = static_cast<TZOLResourceTexture*>(Find(AID))->GetImage()->Items(0);
        const TZOLPixel32* P = Image->Pixels();
        return std::vector<Byte>(reinterpret_cast<const Byte*>(P),
                                 reinterpret_cast<const Byte*>(P + Image->Width() * Image->Height()));
    };
    const auto Icons = Pixels("Labels.Textures.Icons"), Glyphs = Pixels("Form.Textures.Glyphs");
    const auto Button = Pixels("Buttons.Textures.Button");
    Load(true);
    EXPECT_EQ(Pixels("Labels.Textures.Icons"), Icons);
    EXPECT_EQ(Pixels("Form.Textures.Glyphs"), Glyphs);
    // The button has to differ. Without this, the two equalities above would also hold if the
    // switch had loaded nothing new.
    EXPECT_NE(Pixels("Buttons.Textures.Button"), Button);
}

// The tree list draws frame Ascending * 2 + Enabled: the two directions are mirror images, and disabled
// arrows differ in colour from enabled ones.
TEST_F(DefaultSkin, TheSortingArrowsPointBothWays)
{
    for (bool Dark : {false, true}) {
        Load(Dark);
        auto* Texture = static_cast<TZOLResourceTexture*>(Find("TreeList.Textures.ColumnHeaderSortingArrow"));
        // Draws one frame on a fresh bitmap and returns a copy of its pixels, since the bitmap is
        // destroyed when the lambda ends.
        const auto Frame = [&](Integer AFrame) {
            std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(11, 15));
            Texture->Draw(Dib->GetCanvas(), TRect(0, 0, 11, 15), AFrame);
            std::vector<TZOLPixel32> Pixels(Dib->Colors(), Dib->Colors() + 11 * 15);
            // With this variable set, each drawn frame is also written to that folder for viewing,
            // for example as SortingArrowDark3.png. The checks do not depend on it.
            if (const char* Folder = std::getenv("OVIX_TEST_PNG_DIR")) {
                std::unique_ptr<TZOLImage> Image(TZOLImage::Create(Dib->Colors(), 11, 15));
                Image->SaveToFile(UTF8ToString(std::string(Folder) + "/SortingArrow" + (Dark ? "Dark" : "Light") +
                                               std::to_string(AFrame) + ".png"),
                                  TZOLImageFormat::Of<TZOLImageFormatPNG>());
            }
            return Pixels;
        };
        // How far from the middle column the strongest pixel of the topmost inked row lies.
        const auto TopOffCentre = [](const std::vector<TZOLPixel32>& P) {
            // A row counts as inked once a pixel has an alpha above 100, which passes over faint
            // antialiasing. The columns run from 0 to 10, so the middle one is 5.
            for (Integer Y = 0; Y < 15; ++Y) {
                Integer Best = -1;
                for (Integer X = 0; X < 11; ++X)
                    if (P[size_t(Y * 11 + X)].A > 100 && (Best < 0 || P[size_t(Y * 11 + X)].A > P[size_t(Y * 11 + Best)].A))
                        Best = X;
                if (Best >= 0) return std::abs(Best - 5);
            }
            return -1;
        };
        // By the formula above, 0 * 2 + 1 = 1 is descending and enabled, and 1 * 2 + 1 = 3 is
        // ascending and enabled.
        const std::vector<TZOLPixel32> Down = Frame(1), Up = Frame(3);
        Integer Mirrored = 0;
        // Compares row Y of one arrow with row 14 - Y of the other, so the top row 0 meets the
        // bottom row 14, and keeps the largest alpha difference found.
        for (Integer Y = 0; Y < 15; ++Y)
            for (Integer X = 0; X < 11; ++X)
                Mirrored = std::max(Mirrored, std::abs(Integer(Up[size_t(Y * 11 + X)].A) -
                                                       Integer(Down[size_t((14 - Y) * 11 + X)].A)));
        EXPECT_LE(Mirrored, 8) << Dark; // antialiasing is not exactly symmetric
        // The ascending arrow's point is on top, the descending one's arms.
        EXPECT_LE(TopOffCentre(Up), 1) << Dark;
        EXPECT_GE(TopOffCentre(Down), 2) << Dark;
        EXPECT_NE(Up, Down) << Dark;
        const auto Colour = [](const std::vector<TZOLPixel32>& P) {
            // Takes the most opaque pixel and divides its red by its alpha, so that a fainter
            // arrow of the same colour gives about the same number: red 64 at alpha 128 yields
            // 127. The lower bound of 1 avoids a division by zero on a blank frame.
            const TZOLPixel32 Strongest =
                *std::max_element(P.begin(), P.end(), [](auto A, auto B) { return A.A < B.A; });
            return Strongest.R * 255 / std::max<Integer>(1, Strongest.A);
        };
        // Frame 0 is the descending arrow when disabled, so the two differ only in the enabled
        // state.
        EXPECT_NE(Colour(Frame(0)), Colour(Down)) << "disabled differs from enabled " << Dark;
    }
}

// Drawn nine-part sliced over a wider rectangle, a button keeps its one-pixel border and rounded corners.
TEST_F(DefaultSkin, ButtonsDrawWithTheirFrameAndFace)
{
    for (bool Dark : {false, true}) {
        Load(Dark);
        std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(80, 24));
        auto* Texture = static_cast<TZOLResourceTexture*>(Find("Buttons.Textures.Button"));
        Texture->Draw(Dib->GetCanvas(), TRect(0, 0, 80, 24), 0);
        const auto At = [&](Integer X, Integer Y) { return Dib->Colors()[Y * 80 + X]; };
        const TZOLPixel32 Face =
            Dark ? TZOLPixel32{0x2B, 0x2B, 0x2B, 255} : TZOLPixel32{0xFD, 0xFD, 0xFD, 255};
        const TZOLPixel32 Border =
            Dark ? TZOLPixel32{0x50, 0x50, 0x50, 255} : TZOLPixel32{0xBC, 0xBC, 0xBC, 255};
        // Samples the middle of the face, then the top edge, then the left and right edges.
        // Columns 0 and 79 are the outermost ones, so they show that stretching did not move or
        // widen the border. Red alone is enough because the expected colours are greys.
        EXPECT_EQ(std::make_tuple(At(40, 12).R, At(40, 12).A), std::make_tuple(Face.R, Face.A)) << Dark;
        EXPECT_EQ(std::make_tuple(At(40, 0).R, At(40, 0).A), std::make_tuple(Border.R, Border.A)) << Dark;
        EXPECT_EQ(std::make_tuple(At(0, 12).R, At(79, 12).R), std::make_tuple(Border.R, Border.R)) << Dark;
        // A rounded corner leaves its outermost pixel less than half opaque.
        EXPECT_LT(At(0, 0).A, 128) << Dark;
        if (const char* Folder = std::getenv("OVIX_TEST_PNG_DIR")) {
            std::unique_ptr<TZOLImage> Image(TZOLImage::Create(Dib->Colors(), 80, 24));
            Image->SaveToFile(UTF8ToString(std::string(Folder) + (Dark ? "/DefaultSkinButtonDark.png"
                                                                       : "/DefaultSkinButtonLight.png")),
                              TZOLImageFormat::Of<TZOLImageFormatPNG>());
        }
    }
}

} // namespace
