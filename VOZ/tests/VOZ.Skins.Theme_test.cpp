/*
 * Checks a skin theme by filling one, writing it with SaveToXML under a root node and reading that
 * node with LoadFromXML into a second theme, whose content is then inspected. Change notices are
 * counted by a small object bound to OnChange. The menu and tray icon tests feed in generated
 * pictures whose sizes, frame counts and colours are known, and check what comes out.
 */
#include "VOZ.Skins.Theme.h"

#include "ZOLSkinImageTestData.h"

#include "VOZ.Schema.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Resources.h"

#include "Graphics.Icon.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// OnChange gets the raw pointer of this object, while the test's unique_ptr owns it. The counter
// therefore has to be alive whenever the test triggers a change.
struct TCounter : TObject
{
    RTL_CLASS_INLINE(TCounter, TObject)
public:
    void Changed(TObject*) { ++Count; }
    Integer Count = 0;
};

TEST(SkinTheme, GenerateResourceIDCountsFromTheBase)
{
    const std::unique_ptr<TVOZSkinTheme> Theme(TVOZSkinTheme::Create(nullptr));
    const TZOLResourceClass Color = TZOLResourceClass(TZOLResourceColor::StaticClass());
    EXPECT_EQ(Theme->GenerateResourceID(Color), u"Skin.Color.New");
    // Each proposed ID is added before the next call, so the generator has to move on. The plain
    // name comes first, and the number appended after it starts at 1: Skin.Back, Skin.Back1,
    // Skin.Back2.
    Theme->Items()->Add(u"Skin.Color.New", Color);
    EXPECT_EQ(Theme->GenerateResourceID(Color), u"Skin.Color.New1");
    EXPECT_EQ(Theme->GenerateResourceID(Color, u"Skin.Back"), u"Skin.Back");
    Theme->Items()->Add(u"Skin.Back", Color);
    EXPECT_EQ(Theme->GenerateResourceID(Color, u"Skin.Back"), u"Skin.Back1");
    Theme->Items()->Add(u"Skin.Back1", Color);
    EXPECT_EQ(Theme->GenerateResourceID(Color, u"Skin.Back"), u"Skin.Back2");
}

TEST(SkinTheme, SavesResourcesThenMenuHintMiscAndReadsThemBack)
{
    const std::unique_ptr<TVOZSkinTheme> Theme(TVOZSkinTheme::Create(nullptr));
    const TZOLResourceClass Color = TZOLResourceClass(TZOLResourceColor::StaticClass());
    // The three bytes of the colour differ, so a swap of channels on the way through the XML would
    // show.
    static_cast<TZOLResourceColor*>(Theme->Items()->Add(u"Skin.Back", Color))->SetAsColor(TColor(0x123456));
    Theme->Items()->Add(u"Skin.Text", Color);
    Theme->StyleMenu()->SetAllowTextFormatting(true);

    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"skin");
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    Theme->SaveToXML(Schema.get(), Root);
    // The saved sections sit one level below Root, in its first child. Their number is asserted
    // before the loop, which indexes exactly four nodes.
    TZOLXMLNode* Properties = Root->Nodes(0);
    ASSERT_EQ(Properties->Count(), 4);
    const char16_t* Order[] = {u"resources", u"menu", u"hint", u"misc"};
    for (Integer I = 0; I < 4; ++I)
        EXPECT_EQ(UnicodeString(Properties->Nodes(I)->NodeName()), Order[I]);
    EXPECT_EQ(Properties->Nodes(0)->Count(), 2);

    const std::unique_ptr<TVOZSkinTheme> Back(TVOZSkinTheme::Create(nullptr));
    // This entry is not in the saved XML. The later count of 2 proves that loading replaces the
    // old resources and does not add to them.
    Back->Items()->Add(u"Skin.Stale", Color);
    const std::unique_ptr<TCounter> Counter(TCounter::Create());
    // The handler is attached after the stale entry was added, so the count of 1 belongs to the
    // load alone.
    Back->OnChange = TNotifyEvent(Counter.get(), &TCounter::Changed);
    Back->LoadFromXML(Schema.get(), Root);
    EXPECT_EQ(Counter->Count, 1) << "one notice for the whole load";
    ASSERT_EQ(Back->Items()->Count(), 2);
    EXPECT_EQ(Back->Items()->Items(0)->ID(), u"Skin.Back");
    // The resource was created from the XML, so the cast also checks that its class was restored.
    auto* Loaded = dynamic_cast<TZOLResourceColor*>(Back->Items()->FindByID(u"Skin.Back")->Resource());
    ASSERT_NE(Loaded, nullptr);
    EXPECT_EQ(Loaded->GetAsColor(), TColor(0x123456));
    EXPECT_TRUE(Back->StyleMenu()->AllowTextFormatting());
}

TEST(SkinTheme, ChangesInsideUpdatesAreToldOnce)
{
    const std::unique_ptr<TVOZSkinTheme> Theme(TVOZSkinTheme::Create(nullptr));
    const std::unique_ptr<TCounter> Counter(TCounter::Create());
    Theme->OnChange = TNotifyEvent(Counter.get(), &TCounter::Changed);
    Theme->BeginUpdate();
    // Two changes inside one BeginUpdate/EndUpdate pair: nothing is told while the pair is open,
    // and closing it gives one notice, not two.
    Theme->ApplyColorSchema(TZOLColorSchema());
    Theme->ApplyColorSchema(TZOLColorSchema());
    EXPECT_EQ(Counter->Count, 0);
    Theme->EndUpdate();
    EXPECT_EQ(Counter->Count, 1);
}

TEST(SkinThemeStyleMenu, OneImageListPerGlyphItemClosestDPIFirst)
{
    const std::unique_ptr<TVOZSkinTheme> Theme(TVOZSkinTheme::Create(nullptr));
    TVOZSkinThemeStyleMenu* Menu = Theme->StyleMenu();
    EXPECT_EQ(Menu->GetImageList(96), nullptr);
    const std::unique_ptr<TZOLSkinImageSet> Glyphs(TZOLSkinImageSet::Create());
    // Three frames side by side in 48 x 16 give glyphs of 16 x 16. The second item holds the same
    // strip at twice the size, for 192 DPI.
    Glyphs->Items(0)->Assign(MakeSkinImage(48, 16, NoisePixel).get());
    Glyphs->Items(0)->SetFrameCount(3);
    TZOLSkinImageSetItem* Large = Glyphs->Add(192);
    Large->Assign(MakeSkinImage(96, 32, NoisePixel).get());
    Large->SetFrameCount(3);
    Menu->TextureGlyphs()->MakeUnique();
    Menu->TextureGlyphs()->GetImage()->Assign(Glyphs.get());
    // The set was assigned straight into the texture's image, so the menu is told of the new value
    // by hand.
    Menu->Changed(zoResourceValueChange);

    // 144 is 48 away from both 96 and 192, so this is the tie, and the earlier item wins. 180 is
    // 84 away from 96 but only 12 from 192, so the second item is chosen.
    TZOLImageList* Near96 = Menu->GetImageList(144);
    ASSERT_NE(Near96, nullptr);
    EXPECT_EQ(Near96->SourceDPI(), 96) << "equally close: the first";
    EXPECT_EQ(Near96->Width(), 16);
    EXPECT_EQ(Near96->Height(), 16);
    EXPECT_EQ(Near96->Count(), 3);
    EXPECT_EQ(Menu->GetImageList(180)->SourceDPI(), 192);
    // The requested DPI values match neither item, yet there are still two lists: they are kept
    // per glyph item, not per requested DPI.
    EXPECT_EQ(Menu->ImageLists()->Count(), 2);
    EXPECT_GT(Menu->Resources()->Items()->Count(), 0);
}

} // namespace

namespace {

TEST(SkinThemeStyleMisc, TheTrayIconsTextureIsStoredAndRendersOneFrameAsAnIcon)
{
    const std::unique_ptr<TVOZSkinTheme> Theme(TVOZSkinTheme::Create(nullptr));
    // Only the ID is set, without a picture, and it has to survive the round trip by itself.
    Theme->StyleMisc()->TrayIcons()->SetID(u"TrayIcons");
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"skin");
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    Theme->SaveToXML(Schema.get(), Root);
    const std::unique_ptr<TVOZSkinTheme> Back(TVOZSkinTheme::Create(nullptr));
    Back->LoadFromXML(Schema.get(), Root);
    EXPECT_EQ(Back->StyleMisc()->TrayIcons()->ID(), u"TrayIcons");

    // Four frames of 16 x 16, each of its own red.
    const std::unique_ptr<TZOLSkinImage> Frames(
        MakeSkinImage(64, 16, [](Integer X, Integer) { return TZOLPixel32{0, 0, Byte(60 * (X / 16)), 255}; }));
    // X / 16 is the frame number, so the reds are 0, 60, 120 and 180, and a single pixel tells
    // which frame was rendered.
    Frames->SetFrameCount(4);
    const std::unique_ptr<TZOLResourceTexture> Texture(TZOLResourceTexture::Create(nullptr));
    Texture->ImportImage(Frames.get(), 96);
    TIcon Icon;
    for (const Integer Frame : {0, 3}) {
        TVOZSkinThemeStyleMisc::RenderTrayIcon(Texture.get(), Frame, &Icon);
        ASSERT_EQ(Icon.GetWidth(), 16);
        ASSERT_EQ(Icon.GetHeight(), 16);
        TMemoryStream Png;
        Icon.SaveToStream(&Png);
        // Saving leaves the stream at its end, so it is rewound before the picture is read from
        // it.
        Png.SetPosition(0);
        const std::unique_ptr<TZOLSkinImage> Picture(TZOLSkinImage::Create());
        Picture->LoadFromStream(&Png);
        // Row 8, column 8 of a picture 16 wide, near the middle of the frame. For frame 3 the red
        // has to be 180.
        EXPECT_EQ(Picture->Pixels()[8 * 16 + 8].R, Byte(60 * Frame)) << Frame;
    }
    const std::unique_ptr<TZOLResourceTexture> Empty(TZOLResourceTexture::Create(nullptr));
    // The icon still holds frame 3 from the loop, so this shows that a texture without a picture
    // clears the icon and does not leave the old one in place.
    TVOZSkinThemeStyleMisc::RenderTrayIcon(Empty.get(), 0, &Icon);
    EXPECT_TRUE(Icon.GetEmpty());
}

} // namespace
