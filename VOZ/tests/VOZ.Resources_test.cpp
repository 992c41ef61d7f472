/*
 * Checks how skin fonts and textures combine values of their own with those of a master, a
 * resource in the shared collection that they find by ID. Values are grouped, and setting one
 * member makes its whole group the resource's own; groups not set are read from the master, or
 * from defaults when there is none. Most tests build a master and a follower, change one of them
 * and compare what the getters answer. The rest cover change notifications, copying, hit testing,
 * tinting and the way through the schema's XML. The fixture registers the resource classes before
 * each test and unregisters them afterwards.
 */
#include "VOZ.Resources.h"

#include "VOZ.Schema.Writer.h"
#include "VOZ.Schema.h"
#include "VOZResourcesTestSupport.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using enum TVOZFontAssignedValue;
using enum TVOZTextureAssignedValue;

namespace {

// Notes the change flags it reports.
class TFlagTexture final : public TVOZTexture
{
    RTL_CLASS_INLINE(TFlagTexture, TVOZTexture)
public:
    using TVOZTexture::TVOZTexture;
    std::vector<TZOLChanges> Flags;
    // Answers the base class, so this recorder passes for an ordinary texture wherever the
    // resource class is asked for.
    [[nodiscard]] TZOLResourceClass GetResourceClass() const override { return ClassOf<TVOZTexture>(); }

protected:
    // Records first and then passes the change on, so the texture still reacts as usual.
    void DoChanged(TZOLChanges AChanges) override
    {
        Flags.push_back(AChanges);
        TVOZTexture::DoChanged(AChanges);
    }
};

class SkinFontsAndTextures : public ::testing::Test
{
protected:
    void SetUp() override { voRegisterSkinResources(); }
    void TearDown() override { voUnregisterSkinResources(); }

    // A master font "Base": 9 pt DejaVu Sans, dark red, with a blurred blue shadow.
    TVOZFont* AddMasterFont()
    {
        // The shadow values set here differ from the defaults (no colour, size 1, right bottom),
        // so a follower that shows them must have read them from this font.
        auto* Master = Collection.Add<TVOZFont>(u"Base");
        Master->SetName(u"DejaVu Sans");
        Master->SetSize(9);
        Master->SetColor(TAlphaColor(0xFF800000));
        Master->Shadow()->SetColor(TAlphaColor(0xFF0000FF));
        Master->Shadow()->SetBlur(3);
        Master->Shadow()->SetSize(2);
        Master->Shadow()->SetDirection(TZOLMarginPart::mzBottom);
        return Master;
    }
    // The ID ties the font to a master of that name in Collection. Collection is a member of the
    // fixture, so it outlives the fonts that tests hold in local variables.
    std::unique_ptr<TVOZFont> MakeFont(const UnicodeString& AID = {})
    {
        std::unique_ptr<TVOZFont> Font(TVOZFont::Create(&Collection));
        Font->SetID(AID);
        return Font;
    }
    std::unique_ptr<TVOZTexture> MakeTexture(const UnicodeString& AID = {})
    {
        std::unique_ptr<TVOZTexture> Texture(TVOZTexture::Create(&Collection));
        Texture->SetID(AID);
        return Texture;
    }

    TTestResourceCollection Collection;
};

} // namespace

// ---- Fonts ----

TEST_F(SkinFontsAndTextures, AFontWithoutOwnPartsFollowsItsMasterShadowIncluded)
{
    AddMasterFont();
    const auto Font = MakeFont(u"Base");
    // An empty set means the font owns nothing, so each value read below comes through from the
    // master.
    EXPECT_EQ(Font->GetAssignedValues(), TVOZFontAssignedValues());
    EXPECT_EQ(Font->GetName(), u"DejaVu Sans");
    EXPECT_EQ(Font->GetSize(), 9);
    EXPECT_EQ(Font->GetColor(), TAlphaColor(0xFF800000));
    EXPECT_FALSE(Font->Shadow()->Assigned());
    EXPECT_EQ(Font->Shadow()->GetColor(), TAlphaColor(0xFF0000FF));
    EXPECT_EQ(Font->Shadow()->GetBlur(), 3);
    EXPECT_EQ(Font->Shadow()->GetSize(), 2);
    EXPECT_EQ(Font->Shadow()->GetDirection(), TZOLMarginPart::mzBottom);
}

TEST_F(SkinFontsAndTextures, SettingOneShadowValueMakesTheWholeShadowOwn)
{
    AddMasterFont();
    const auto Font = MakeFont(u"Base");
    TChangeCounter Changes;
    Font->OnChange = Changes.Event();
    // One setter call turns the whole shadow into the font's own, yet listeners get a single
    // notification.
    Font->Shadow()->SetBlur(5);
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_TRUE(Font->Shadow()->Assigned());
    EXPECT_EQ(Font->GetAssignedValues(), TVOZFontAssignedValues{afavShadow});
    EXPECT_EQ(Font->Shadow()->GetBlur(), 5);
    // The rest of the group falls back to defaults and is not copied from the master: the colour
    // becomes none although the master's shadow is blue.
    EXPECT_EQ(Font->Shadow()->GetColor(), claNone);
    EXPECT_EQ(Font->Shadow()->GetDirection(), TZOLMarginPart::mzRightBottom);
    EXPECT_EQ(Font->Shadow()->GetSize(), 1);
    // The master's own parts still come through.
    EXPECT_EQ(Font->GetName(), u"DejaVu Sans");

    // The new set replaces the old one. It lacks afavShadow, so the own shadow is dropped and the
    // master's blur of 3 shows again.
    Font->SetAssignedValues({afavStyle});
    EXPECT_FALSE(Font->Shadow()->Assigned());
    EXPECT_EQ(Font->Shadow()->GetBlur(), 3);
    // The style flag is kept by the base class under its own enumeration, so the set of the
    // derived class has to be translated on the way.
    EXPECT_TRUE(Font->TZOLResourceFont::AssignedValues().Contains(TZOLResourceFontAssignedValue::rfavStyle));
}

TEST_F(SkinFontsAndTextures, APlainFontGetsTheEffectiveColourAndTheShadowScaledToTheDpi)
{
    const auto Font = MakeFont();
    Font->SetColor(TAlphaColor(0x80102030));
    Font->Shadow()->SetColor(TAlphaColor(0xFF000000));
    Font->Shadow()->SetBlur(2);
    Font->Shadow()->SetSize(1);
    // 192 is twice the base of 96 DPI, so blur 2 becomes 4 and size 1 becomes 2 in the plain font.
    // The colour, with its alpha, is taken over unscaled.
    Font->SetTargetDPI(192);
    const std::unique_ptr<TZOLFont> Plain(TZOLFont::Create());
    Plain->Assign(Font.get());
    EXPECT_EQ(Plain->GetAlphaColor(), TAlphaColor(0x80102030));
    EXPECT_EQ(Plain->GetShadow()->GetBlur(), 4);
    EXPECT_EQ(Plain->GetShadow()->GetSize(), 2);
    EXPECT_EQ(Plain->GetShadow()->GetColor(), TAlphaColor(0xFF000000));

    // Huge values from a skin are limited before they size anything.
    Font->Shadow()->SetBlur(1'000'000'000);
    Font->Shadow()->SetSize(1'000'000'000);
    Plain->Assign(Font.get());
    // Only the upper bound is checked, not the exact value the limit produces.
    EXPECT_LE(Plain->GetShadow()->GetBlur(), 200);
    EXPECT_LE(Plain->GetShadow()->GetSize(), 200);
}

TEST_F(SkinFontsAndTextures, MeasuredTextLeavesRoomForTheShadow)
{
    const auto Font = MakeFont();
    Font->SetName(u"DejaVu Sans");
    Font->SetSize(10);
    const TSize Bare = Font->MeasureText(u"Skin");
    Font->Shadow()->SetColor(TAlphaColor(0xFF000000));
    Font->Shadow()->SetSize(2);
    // In this direction the shadow spreads to all sides: 2 pixels left and right add 4 to the
    // width, and the same goes for the height.
    Font->Shadow()->SetDirection(TZOLMarginPart::mzClient);
    const TSize Shadowed = Font->MeasureText(u"Skin");
    EXPECT_EQ(Shadowed.cx, Bare.cx + 4);
    EXPECT_EQ(Shadowed.cy, Bare.cy + 4);
}

TEST_F(SkinFontsAndTextures, CopiesCarryTheShadowAndEqualityComparesIt)
{
    const auto Source = MakeFont();
    Source->SetSize(12);
    Source->Shadow()->SetBlur(7);
    const auto Copy = MakeFont();
    Copy->Assign(Source.get());
    EXPECT_TRUE(Copy->Shadow()->Assigned());
    EXPECT_EQ(Copy->Shadow()->GetBlur(), 7);
    EXPECT_TRUE(Copy->IsEqual(Source.get()));
    // The fonts now differ in nothing but the blur, 8 against 7, which shows that equality looks
    // into the shadow.
    Copy->Shadow()->SetBlur(8);
    EXPECT_FALSE(Copy->IsEqual(Source.get()));
    Copy->Reset();
    EXPECT_FALSE(Copy->Shadow()->Assigned());
    EXPECT_EQ(Copy->GetTypeName(), u"FontEx");
}

TEST_F(SkinFontsAndTextures, FontCollectionsCreateOnDemandAndKnowWhetherMetricsVary)
{
    TChangeCounter Changes;
    const std::unique_ptr<TVOZFonts> Fonts(TVOZFonts::Create(nullptr, Changes.Event()));
    // The number is a key, not a position: asking for 5 creates one item, asking again returns the
    // same one, and the count stays 1.
    TVOZFont* Five = Fonts->GetItem(5);
    EXPECT_EQ(Fonts->GetItem(5), Five);
    EXPECT_EQ(Fonts->Count(), 1);

    Fonts->GetItem(0)->SetSize(9);
    Five->SetSize(9);
    EXPECT_FALSE(Fonts->HasVaryingMetrics());
    // Both fonts still have size 9, but bold glyphs can be wider, so style counts as well as size.
    Five->SetStyle({TFontStyle::fsBold});
    EXPECT_TRUE(Fonts->HasVaryingMetrics());
    EXPECT_GT(Changes.Count, 0);

    const std::unique_ptr<TVOZFonts> Copy(TVOZFonts::Create(nullptr, TNotifyEvent()));
    // Item 9 exists before the assignment and must vanish with it: a merge would leave three
    // items, a replacement leaves two.
    Copy->GetItem(9)->SetSize(20);
    Copy->Assign(Fonts.get());
    EXPECT_EQ(Copy->Count(), 2);
    EXPECT_EQ(Copy->GetItem(5)->GetStyle(), TFontStyles{TFontStyle::fsBold});
    Copy->Assign(Five); // anything but a collection is ignored
    EXPECT_EQ(Copy->Count(), 2);
}

TEST_F(SkinFontsAndTextures, FontAttributesOfTheSchemaSetAlphaAndShadow)
{
    // The property 4278190335 is 0xFF0000FF, and ColorAlpha replaces its alpha with 128, giving
    // 0x800000FF. ShadowColor 255 has its red in the lowest byte, as in a TColor, and becomes the
    // opaque 0xFFFF0000.
    const auto Document =
        ParseXml(R"(<f ColorAlpha="128" ShadowColor="255" ShadowBlur="4" ShadowDirection="3">)"
                 R"(<property name="Color" value="4278190335"/></f>)");
    const auto Font = MakeFont();
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    TVOZSchema::FindClassAdapter(Font.get())->Load(Font.get(), Document->Nodes(0), Schema.get());
    EXPECT_EQ(Font->GetColor(), TAlphaColor(0x800000FF));
    EXPECT_TRUE(Font->Shadow()->Assigned());
    EXPECT_EQ(Font->Shadow()->GetColor(), TAlphaColor(0xFFFF0000));
    EXPECT_EQ(Font->Shadow()->GetBlur(), 4);
    // Not in the XML: the other shadow attributes made the whole group own, so the size comes from
    // the defaults.
    EXPECT_EQ(Font->Shadow()->GetSize(), 1);
    EXPECT_EQ(Font->Shadow()->GetDirection(), TZOLMarginPart::mzTop);

    // Without shadow attributes a font keeps following its master's shadow.
    AddMasterFont();
    const auto Follower = MakeFont(u"Base");
    const auto Plain = ParseXml(R"(<f><property name="Name" value="DejaVu Serif"/></f>)");
    // Loading must not touch groups the node does not mention; a single shadow setter called here
    // would cut the font off from its master.
    TVOZSchema::FindClassAdapter(Follower.get())->Load(Follower.get(), Plain->Nodes(0), Schema.get());
    EXPECT_FALSE(Follower->Shadow()->Assigned());
}

// ---- Textures ----

TEST_F(SkinFontsAndTextures, TextureGroupsComeFromTheMasterUntilSetAndSignalTheirFlags)
{
    auto* Master = Collection.Add<TVOZTexture>(u"Panel");
    Master->ImportImage(MakeFramesImage().get(), 96);
    Master->SetMaskFrameIndex(2);
    Master->SetCoverFrameIndex(1);
    const std::unique_ptr<TFlagTexture> Texture(TFlagTexture::Create(&Collection));
    Texture->SetID(u"Panel");
    EXPECT_EQ(Texture->GetMaskFrameIndex(), 2);
    EXPECT_EQ(Texture->GetCoverFrameIndex(), 1);
    // The image itself also comes from the master, as this texture never imported one.
    EXPECT_EQ(Texture->FrameCount(), 4);

    // Drops whatever creation and setting the ID reported, so that the list below holds only the
    // setters under test.
    Texture->Flags.clear();
    // Setting -1 is not the same as having nothing set: it makes the mask group own and so hides
    // the master's frame 2.
    Texture->SetMaskFrameIndex(-1);
    EXPECT_EQ(Texture->GetMaskFrameIndex(), -1);
    EXPECT_EQ(Texture->AssignedValues(), TVOZTextureAssignedValues{atavMask});
    Texture->SetMaskFrameIndex(-1); // own and equal: nothing
    Texture->SetCoverFrameIndex(3);
    Texture->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmMask);
    // Four calls but three flags, since the repeated mask frame reports nothing. A new mask counts
    // as a value change, a new cover or hit test mode only as a change of look.
    EXPECT_EQ(Texture->Flags,
              (std::vector<TZOLChanges>{zoResourceValueChange, zoResourceLookChange, zoResourceLookChange}));

    // Without master and own group: the table's defaults and the image's hit test.
    const auto Lonely = MakeTexture();
    const auto Image = MakeFramesImage();
    // Set before the import, so that the texture can answer with the image's mode while it has no
    // hit test group of its own.
    Image->SetHitTestMask(TZOLSkinImageHitTestMode::ihtmTransparent);
    Lonely->ImportImage(Image.get(), 96);
    EXPECT_EQ(Lonely->GetHitTestMode(), TZOLSkinImageHitTestMode::ihtmTransparent);
    EXPECT_EQ(Lonely->GetCoverFrameIndex(), -1);
    EXPECT_EQ(Lonely->GetMaskMode(), TVOZTextureMaskMode::tmmApplyToAll);
    EXPECT_EQ(Lonely->GetColorMode(), TZOLSkinImageColorationMode::cmTint);
}

TEST_F(SkinFontsAndTextures, HasMaskFollowsTheFrameInformation)
{
    const auto Texture = MakeTexture();
    Texture->ImportImage(MakeFramesImage().get(), 96);
    // -1 and 4 lie outside the four frames and 0 and 3 are frames that give no mask, so a valid
    // index alone is not enough.
    const std::pair<Integer, bool> Cases[] = {{-1, false}, {0, false}, {1, true},
                                              {2, true},   {3, false}, {4, false}};
    for (const auto& [Frame, Expected] : Cases) {
        Texture->SetMaskFrameIndex(Frame);
        EXPECT_EQ(Texture->HasMask(), Expected) << Frame;
    }
}

TEST_F(SkinFontsAndTextures, HitTestingByMaskReadsOnlyFramesOfTheImage)
{
    const auto Texture = MakeTexture();
    Texture->ImportImage(MakeFramesImage().get(), 96);
    Texture->SetHitTestMaskFrameIndex(1); // the left half opaque
    // (1, 1) falls on the opaque left half and (6, 1) on the right one, while (9, 1) is outside
    // the rectangle.
    const TRect R(0, 0, 8, 8);
    EXPECT_TRUE(Texture->HitTestMask(R, {1, 1}));
    EXPECT_FALSE(Texture->HitTestMask(R, {6, 1}));
    EXPECT_FALSE(Texture->HitTestMask(R, {9, 1}));
    // Such an index can be stored, so the lookup has to refuse it instead of reading past the
    // frames: just below, just above and far above the range.
    for (Integer Outside : {-1, 4, 1000}) {
        Texture->SetHitTestMaskFrameIndex(Outside);
        EXPECT_FALSE(Texture->HitTestMask(R, {1, 1})) << Outside;
    }
}

TEST_F(SkinFontsAndTextures, TheImageIsTintedByTheEffectiveColour)
{
    auto* Master = Collection.Add<TVOZTexture>(u"Glyph");
    Master->ImportImage(MakeFramesImage().get(), 96);
    const auto Texture = MakeTexture(u"Glyph");
    // Kept to compare by address: without a colour the texture shows the untinted image.
    TZOLSkinImageSetItem* Plain = Texture->Image();
    ASSERT_NE(Plain, nullptr);
    Texture->SetColor(TAlphaColor(0xFF00FF00));
    EXPECT_EQ(Texture->GetEffectiveColor(), TAlphaColor(0xFF00FF00));
    // A tint must come as a separate image, because the untinted one is shared with the master and
    // its other followers.
    ASSERT_NE(Texture->Image(), Plain);
    const TZOLPixel32 Tinted = Texture->Image()->Pixels()[0];
    EXPECT_EQ(Tinted.G, 255);
    EXPECT_EQ(Tinted.R, 0);
    // A follower of the tinted texture shows the same tint.
    Master->SetColor(TAlphaColor(0xFF0000FF));
    const auto Follower = MakeTexture(u"Glyph");
    EXPECT_EQ(Follower->GetEffectiveColor(), TAlphaColor(0xFF0000FF));
    // Gives up the own green, so the blue set on the master in the meantime comes through.
    Texture->SetAssignedValues({});
    EXPECT_EQ(Texture->GetEffectiveColor(), TAlphaColor(0xFF0000FF));
    EXPECT_EQ(Texture->GetTypeName(), u"TextureEx");
}

TEST_F(SkinFontsAndTextures, SchemaAttributesAreWrittenForAssignedGroupsOnly)
{
    // Set changes one value of a fresh texture; Written lists the attribute names expected from
    // it, in the order they are written.
    struct TCase
    {
        const char* Name;
        std::function<void(TVOZTexture*)> Set;
        std::vector<UnicodeString> Written;
    };
    // A group is written whole, so setting one member yields two names: the mask mode alone also
    // writes the mask frame. The cover group consists of a single value.
    const TCase Cases[] = {
        {"nothing", [](TVOZTexture*) {}, {}},
        {"cover", [](TVOZTexture* T) { T->SetCoverFrameIndex(2); }, {u"CoverFrame"}},
        {"mask",
         [](TVOZTexture* T) { T->SetMaskMode(TVOZTextureMaskMode::tmmApplyToContent); },
         {u"MaskFrame", u"MaskMode"}},
        {"hit test",
         [](TVOZTexture* T) { T->SetHitTestMaskFrameIndex(1); },
         {u"HitTestMask", u"HitTestMode"}},
        {"colour", [](TVOZTexture* T) { T->SetColor(TAlphaColor(0xFF112233)); }, {u"ColorMode", u"Color"}},
        {"colour ID", [](TVOZTexture* T) { T->SetColorID(u"Accent"); }, {u"ColorMode", u"ColorID"}},
    };
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    for (const TCase& C : Cases) {
        const auto Texture = MakeTexture(u"Linked");
        C.Set(Texture.get());
        const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        TZOLXMLNode* Node = Document->Add(u"texture");
        const TVOZSchemaClassAdapter* Adapter = TVOZSchema::FindClassAdapter(Texture.get());
        TVOZSchemaNodeWriter Writer(Node);
        Adapter->Save(Texture.get(), Writer, Schema.get(), u"T");
        std::vector<UnicodeString> Written;
        // The link attribute carries the ID and not a group, so it is left out of the comparison;
        // otherwise even the case that sets nothing would have an entry.
        for (Integer I = 0; I < Node->Attributes()->Count(); ++I)
            if (UnicodeString(Node->Attributes()->Items(I)->Name) != u"link")
                Written.push_back(UnicodeString(Node->Attributes()->Items(I)->Name));
        EXPECT_EQ(Written, C.Written) << C.Name;

        const auto Loaded = MakeTexture();
        Adapter->Load(Loaded.get(), Node, Schema.get());
        // Comparing the sets as well as the values catches a load that marks a group as own
        // although the node says nothing about it.
        EXPECT_EQ(Loaded->AssignedValues(), Texture->AssignedValues()) << C.Name;
        EXPECT_TRUE(Loaded->IsEqual(Texture.get())) << C.Name;
    }
}
