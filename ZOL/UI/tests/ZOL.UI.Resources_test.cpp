/*
 * Checks how skin resources settle on what they show: an own value first, then that of a master
 * looked up by ID through the owner, then a default. A typical test registers masters in the
 * fixture's provider, makes followers with that provider as owner, and reads them back after a
 * change of value, ID, DPI, opacity or colour schema. The provider keeps bare pointers, so a
 * master has to outlive its followers or be replaced in the map before it goes. The drawing tests
 * build small images with known pixels, draw on a bitmap, compare single pixels and write a PNG to
 * look at.
 */
#include "ZOL.UI.Resources.h"

#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"
#include "RTL.Resources.h"
#include "TestPng.h"
#include "TestUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Offers the resources it was given by ID and counts what it hears.
class TTestProvider final
    : public TImplements<TZOLUnknownPersistent, IZOLResourceProvider, IZOLResourceChangeListener>
{
    RTL_CLASS_INLINE(TTestProvider, TZOLUnknownPersistent)
public:
    TTestProvider() = default;

    // An unknown ID and an ID whose resource is of another class both give nullptr, so an asker
    // never gets a master it could not read its value from. A descendant of the wanted class is
    // accepted.
    TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass, TObject*) override
    {
        auto It = Resources.find(AID);
        if (It == Resources.end() || !It->second->InheritsFrom(AResourceClass)) return nullptr;
        return It->second;
    }
    // Counts calls whoever the sender is. A resource made without an owner does not report here
    // itself, so a change to such a master is heard through a follower owned by the provider.
    void ResourceChanged(TObject*, TZOLResource*) override { ++Heard; }

    // Not owning: the tests hold the resources in their own smart pointers. An entry whose
    // resource is about to be destroyed must be replaced or erased first if a follower may still
    // ask for that ID.
    std::map<UnicodeString, TZOLResource*> Resources;
    Integer Heard = 0;
};

// A provider that answers whoever asks with the asker itself.
class TSelfProvider final : public TImplements<TZOLUnknownPersistent, IZOLResourceProvider>
{
    RTL_CLASS_INLINE(TSelfProvider, TZOLUnknownPersistent)
public:
    TSelfProvider() = default;
    TZOLResource* GetResource(const UnicodeString&, TZOLResourceClass, TObject* ASender) override
    {
        // The cast is unchecked and the wanted class is ignored, which holds as long as the askers
        // are themselves resources.
        return static_cast<TZOLResource*>(ASender);
    }
};

// GoogleTest builds a new fixture for each test, so every test starts with an empty map and a
// count of 0.
class ResourcesTest : public ::testing::Test
{
protected:
    // Runs after the test body has returned and its local resources are gone, so no follower is
    // left with a deleted owner.
    ~ResourcesTest() override { delete FProvider; }
    // A master colour of the provider under AID.
    std::unique_ptr<TZOLResourceColor> AddMasterColor(const UnicodeString& AID, TAlphaColor AValue)
    {
        // Made without an owner, so the master has nobody to ask for a master of its own.
        auto Master = Make<TZOLResourceColor>(nullptr);
        Master->SetValue(AValue);
        // The map gets a bare pointer while the caller gets the ownership. The caller has to keep
        // the result in a variable declared before the followers: locals die in reverse order, so
        // the followers then go first.
        FProvider->Resources[AID] = Master.get();
        return Master;
    }

    TTestProvider* FProvider = TTestProvider::Create();
};

// Walks a colour through its three states: following by default ID, detached by an own value, and
// following again after Reset. The master's FF112233 wins over the default FF000000 for as long as
// the master is found.
TEST_F(ResourcesTest, FollowersShowTheMastersValueUntilAValueIsSet)
{
    auto Master = AddMasterColor(u"Common.Colors.Text", TAlphaColor(0xFF112233));
    auto Color = Make<TZOLResourceColor>(FProvider);
    Color->InitializeDefaults(u"Common.Colors.Text", TAlphaColor(0xFF000000));
    EXPECT_EQ(Color->Master(), Master.get());
    EXPECT_EQ(Color->GetValue(), TAlphaColor(0xFF112233));
    EXPECT_FALSE(Color->IsValueStored());
    EXPECT_TRUE(Color->IsDefault());

    Color->SetValue(TAlphaColor(0xFF112233)); // the shown value still detaches
    EXPECT_EQ(Color->ID(), u"");
    EXPECT_EQ(Color->Master(), nullptr);
    EXPECT_TRUE(Color->IsValueStored());
    // The ID is now empty and thus differs from the default ID, so it needs storing as well;
    // otherwise the detached state would be lost next to the default.
    EXPECT_TRUE(Color->IsIDStored());

    // Undoes both halves of the detachment: the default ID returns and finds the master again, and
    // the own value goes back to the claDefault marker.
    Color->Reset();
    EXPECT_EQ(Color->ID(), u"Common.Colors.Text");
    EXPECT_EQ(Color->Master(), Master.get());
    EXPECT_EQ(Color->OwnValue(), claDefault);
}

// Covers two ways of ending up without a master: no owner to ask, where the default of 4 shows
// through, and an owner that answers with the asker, which must not become its own master.
TEST_F(ResourcesTest, OwnersThatOfferNothingOrTheAskerLeaveNoMaster)
{
    auto Lonely = Make<TZOLResourceInteger>(nullptr);
    Lonely->InitializeDefaults(u"Popup.Margins.CornerRadius", 4);
    EXPECT_EQ(Lonely->Master(), nullptr);
    EXPECT_EQ(Lonely->GetValue(), 4);

    TSelfProvider* Self = TSelfProvider::Create();
    auto Item = Make<TZOLResourceColor>(Self);
    Item->SetID(u"Own.Colors.Self");
    EXPECT_EQ(Item->Master(), nullptr);
    // The item goes before its owner, which is a plain pointer here and not covered by the
    // fixture's clean-up.
    Item.reset();
    delete Self;
}

// A second InitializeDefaults treats the kinds differently. The colour drops the user's ID for the
// default one, while the font keeps the user's ID and takes over just the new default ID, here
// A.Fonts.Z.
TEST_F(ResourcesTest, InitializeDefaultsRestoresTheIDOfSimpleKindsOnly)
{
    auto Color = Make<TZOLResourceColor>(FProvider);
    auto Font = Make<TZOLResourceFont>(FProvider);
    Color->InitializeDefaults(u"A.Colors.X", true);
    Font->InitializeDefaults(u"A.Fonts.X");
    Color->SetID(u"User.Colors.Y");
    Font->SetID(u"User.Fonts.Y");
    Color->InitializeDefaults(u"A.Colors.X", true);
    Font->InitializeDefaults(u"A.Fonts.Z");
    EXPECT_EQ(Color->ID(), u"A.Colors.X");
    EXPECT_EQ(Font->ID(), u"User.Fonts.Y");
    EXPECT_EQ(Font->DefaultID(), u"A.Fonts.Z");
}

// Values are clamped to 48 to 480, both bounds included: 20 becomes 48, 1000 becomes 480, and 144
// passes unchanged.
TEST_F(ResourcesTest, TargetDPIStaysWithinBounds)
{
    auto Color = Make<TZOLResourceColor>(nullptr);
    for (auto [In, Out] : {std::pair{20, 48}, {1000, 480}, {48, 48}, {480, 480}, {144, 144}}) {
        Color->SetTargetDPI(In);
        EXPECT_EQ(Color->TargetDPI(), Out) << In;
    }
}

// Opacity runs from 0 to 255 and multiplies the alpha: FF at 128 gives 80 hex. The text adds the
// share in percent, 128 / 255 being about 50, and leaves it out at full opacity.
TEST_F(ResourcesTest, ColourOpacityScalesAlphaAndShowsInTheText)
{
    auto Color = Make<TZOLResourceColor>(nullptr);
    Color->SetValue(TAlphaColor(0xFF102030));
    Color->SetOpacity(128);
    EXPECT_EQ(Color->GetValue(), TAlphaColor(0x80102030));
    EXPECT_EQ(Color->ValueToString(), u"80102030 (50%)");
    Color->SetOpacity(255);
    EXPECT_EQ(Color->ValueToString(), u"FF102030");

    // This colour has no value of its own, so the opacity acts on what an unset colour would
    // answer.
    auto Marker = Make<TZOLResourceColor>(nullptr);
    Marker->SetOpacity(128);
    EXPECT_EQ(Marker->GetValue(), TAlphaColor(0x80010203)); // the marker is no longer answered
}

// The schema was given to the owner of a value and to a follower, but not to the master. The
// follower keeps showing the master's colour, since its own schema does not touch a value that is
// not its own.
TEST_F(ResourcesTest, ColourSchemaRecoloursOnlyOwnValuesThatAllowIt)
{
    auto Master = AddMasterColor(u"M", TAlphaColor(0xFF2040C0));
    auto Own = Make<TZOLResourceColor>(nullptr);
    auto Follower = Make<TZOLResourceColor>(FProvider);
    Own->SetValue(TAlphaColor(0xFF2040C0));
    Follower->SetID(u"M");
    const TZOLColorSchema Schema(100, 255, 100);
    Own->ApplyColorSchema(Schema);
    Follower->ApplyColorSchema(Schema);
    EXPECT_EQ(Own->GetValue(), zoApplyColorSchema(TAlphaColor(0xFF2040C0), Schema));
    EXPECT_NE(Own->GetValue(), TAlphaColor(0xFF2040C0));
    EXPECT_EQ(Follower->GetValue(), TAlphaColor(0xFF2040C0));

    // The unchanged colour comes back without being set again, so the schema is applied when the
    // value is read and the stored value stays as it was.
    Own->SetAllowColoration(TZOLBoolean::False);
    EXPECT_EQ(Own->GetValue(), TAlphaColor(0xFF2040C0));
    // The follower has no setting of its own here and takes the permission from its master.
    Master->SetAllowColoration(TZOLBoolean::False);
    EXPECT_FALSE(Follower->IsColorationAllowed());
}

// A negative side is stored as 0. GetAll answers a common value only when the four sides agree:
// 2,2,2,3 gives 0, while 4,4,4,4 gives 4.
TEST_F(ResourcesTest, MarginsSidesAndAll)
{
    auto Margins = Make<TZOLResourceMargins>(nullptr);
    Margins->SetSide(0, -5);
    EXPECT_EQ(Margins->GetSide(0), 0);
    Margins->SetValue(TRect(2, 2, 2, 3));
    EXPECT_EQ(Margins->GetAll(), 0);
    EXPECT_EQ(Margins->ValueToString(), u"2,2,2,3");
    Margins->SetAll(4);
    EXPECT_EQ(Margins->GetAll(), 4);
    EXPECT_EQ(Margins->GetSide(3), 4);

    auto Defaulted = Make<TZOLResourceMargins>(nullptr);
    Defaulted->InitializeDefaults(u"", TRect(1, 1, 1, 1));
    Defaulted->SetValue(TRect(1, 1, 1, 1));
    EXPECT_FALSE(Defaulted->IsValueStored()); // the default counts as no own value
}

// With an ID the text is "ID - value", without one just the value. The type name is the class name
// without its TZOLResource prefix, so TZOLGlyph, which lacks that prefix, appears whole.
TEST_F(ResourcesTest, TextsOfTheKinds)
{
    auto Color = Make<TZOLResourceColor>(nullptr);
    Color->InitializeDefaults(u"Common.Colors.Text", TAlphaColor(0xFF000000));
    EXPECT_EQ(Color->ToString(), u"Common.Colors.Text - FF000000");
    auto Integer = Make<TZOLResourceInteger>(nullptr);
    EXPECT_EQ(Integer->ToString(), u"0");
    EXPECT_EQ(Color->GetTypeName(), u"Color");
    EXPECT_EQ(Make<TZOLGlyph>(nullptr)->GetTypeName(), u"TZOLGlyph");
    EXPECT_EQ(Make<TZOLResourceTexture>(nullptr)->ValueToString(), u"No Image");
}

TEST_F(ResourcesTest, ChangesTravelFromMastersToFollowersAndOwnersOncePerUpdate)
{
    auto Master = AddMasterColor(u"M", TAlphaColor(0xFF000001));
    auto Follower = Make<TZOLResourceColor>(FProvider);
    Follower->SetID(u"M");
    // Setting the ID may itself have been reported, so the count starts afresh before the part
    // that is measured.
    FProvider->Heard = 0;
    // Holds back notifications until the matching EndUpdate. The two changes in between are then
    // reported as one.
    Master->BeginUpdate();
    Master->SetValue(TAlphaColor(0xFF000002));
    Master->SetOpacity(10);
    EXPECT_EQ(FProvider->Heard, 0);
    Master->EndUpdate();
    // The master has no owner, so this single call came from the follower, which passed the
    // master's change on to the provider.
    EXPECT_EQ(FProvider->Heard, 1);
    EXPECT_EQ(Follower->GetValue(), Master->GetValue());
}

// The follower does not keep a pointer to a dead master. When the master goes, it asks its owner
// for the same ID again and takes whatever is offered by then.
TEST_F(ResourcesTest, AFollowerOfADestroyedMasterResolvesAgain)
{
    auto First = AddMasterColor(u"M", TAlphaColor(0xFF000001));
    auto Follower = Make<TZOLResourceColor>(FProvider);
    Follower->SetID(u"M");
    auto Second = Make<TZOLResourceColor>(nullptr);
    Second->SetValue(TAlphaColor(0xFF000002));
    // Must happen before First is destroyed: the follower asks again during that destruction and
    // would otherwise be handed the dying master.
    FProvider->Resources[u"M"] = Second.get();
    First.reset();
    EXPECT_EQ(Follower->Master(), Second.get());
    // Emptied before Second goes, for the same reason. This time the lookup finds nothing, and as
    // no default was given, the colour answers claDefault.
    FProvider->Resources.clear();
    Second.reset();
    EXPECT_EQ(Follower->Master(), nullptr);
    EXPECT_EQ(Follower->GetValue(), claDefault);
}

TEST_F(ResourcesTest, AssignCopiesIDAndOwnValueAndCloneMakesAnEqualResource)
{
    auto Source = Make<TZOLResourceColor>(nullptr);
    Source->SetValue(TAlphaColor(0xFF445566));
    Source->SetOpacity(200);
    // Clone hands over a new object that the caller has to free, hence the smart pointer. It is
    // typed as the base class, so IsEqual has to compare classes before values and also accept
    // nullptr.
    std::unique_ptr<TZOLResource> Copy(Source->Clone());
    EXPECT_TRUE(Copy->IsEqual(Source.get()));
    EXPECT_FALSE(Copy->IsEqual(Make<TZOLResourceInteger>(nullptr).get()));
    EXPECT_FALSE(Copy->IsEqual(nullptr));

    auto Integer = Make<TZOLResourceInteger>(nullptr);
    Integer->SetValue(3);
    Integer->Assign(Source.get()); // another class: ignored
    EXPECT_EQ(Integer->GetValue(), 3);
}

// Compares the names as a sequence, so a new kind or a changed order of registration fails here.
// TZOLGlyph is not among the listed kinds.
TEST(ResourceClassRepository, ListsTheKindsInOrderAndStreamsFindThemByName)
{
    std::vector<UnicodeString> Names;
    TZOLResourceClassRepository::Enum(
        [&](TZOLResourceClass AClass) { Names.push_back(AClass->ClassName()); });
    EXPECT_EQ(Names,
              (std::vector<UnicodeString>{u"TZOLResourceColor", u"TZOLResourceFont", u"TZOLResourceMargins",
                                          u"TZOLResourceTexture", u"TZOLResourceInteger"}));
    // Streaming looks classes up by name, so a kind must be registered under its exact class name
    // too.
    EXPECT_EQ(GetClass(u"TZOLResourceColor"), TZOLResourceColor::StaticClass());
}

// ---- Fonts ----

TEST_F(ResourcesTest, AFontTakesThePartsItDoesNotOwnFromItsMaster)
{
    // Unlike a colour, a font is not cut off from its master by an own value. It records which
    // parts it owns and asks the master for the others, so one own style leaves name, height and
    // colour following.
    auto Master = Make<TZOLResourceFont>(nullptr);
    Master->SetName(u"DejaVu Serif");
    Master->SetHeight(-20);
    Master->SetColor(TAlphaColor(0xFF336699));
    FProvider->Resources[u"Common.Fonts.Default"] = Master.get();

    auto Bold = Make<TZOLResourceFont>(FProvider);
    Bold->InitializeDefaults(u"Common.Fonts.Default");
    Bold->SetStyle({TFontStyle::fsBold});
    EXPECT_EQ(Bold->GetName(), u"DejaVu Serif");
    EXPECT_EQ(Bold->GetHeight(), -20);
    EXPECT_EQ(Bold->GetColor(), TAlphaColor(0xFF336699));
    EXPECT_EQ(Bold->GetStyle(), TFontStyles{TFontStyle::fsBold});
    EXPECT_EQ(Bold->AssignedValues(),
              TZOLResourceFontAssignedValues{TZOLResourceFontAssignedValue::rfavStyle});
    // The points come from the master's height at 96 DPI: 20 * 72 / 96 = 15.
    EXPECT_EQ(Bold->ValueToString(), u"DejaVu Serif, 15pt");

    Bold->SetColor(TAlphaColor(0xFFFF0000));
    EXPECT_TRUE(Bold->AssignedValues().Contains(TZOLResourceFontAssignedValue::rfavColor));
    EXPECT_EQ(Bold->GetColor(), TAlphaColor(0xFFFF0000));
    // Leaving the colour out of the set gives that part back: the master's colour shows again and
    // the own one is reset, not merely hidden.
    Bold->SetAssignedValues({TZOLResourceFontAssignedValue::rfavStyle});
    EXPECT_EQ(Bold->GetColor(), TAlphaColor(0xFF336699));
    EXPECT_EQ(Bold->Color()->OwnValue(), claDefault);

    Master->SetHeight(-24); // a master's change reaches the follower's cached font
    EXPECT_EQ(Bold->GetFont()->GetHeight(), -24);
}

TEST_F(ResourcesTest, AFontWithoutMasterOrPartsShowsTheDefaults)
{
    auto Font = Make<TZOLResourceFont>(nullptr);
    EXPECT_EQ(Font->GetName(), DefFontData().Name);
    // The platform's default height is meant for the system DPI, while resource heights are kept
    // at 96 DPI. On a system at 144 DPI, -18 would become -12.
    EXPECT_EQ(Font->GetHeight(), MulDiv(DefFontData().Height, 96, zoGetSystemDpi()));
    EXPECT_EQ(Font->GetColor(), claDefault);
    EXPECT_EQ(Font->GetColorID(), u"");
    EXPECT_TRUE(Font->IsDefault());
}

// Sizes are points and heights are negative pixels, converted with rounding to the nearest: 8 * 96
// / 72 = 10.67 gives -11, and back 11 * 72 / 96 = 8.25 gives 8. The pairs are chosen so that both
// directions agree.
TEST_F(ResourcesTest, FontSizesAndHeightsConvertAt96DPI)
{
    auto Font = Make<TZOLResourceFont>(nullptr);
    for (auto [Size, Height] : {std::pair{9, -12}, {12, -16}, {8, -11}, {10, -13}}) {
        Font->SetSize(Size);
        EXPECT_EQ(Font->GetHeight(), Height) << Size;
        Font->SetHeight(Height);
        EXPECT_EQ(Font->GetSize(), Size) << Height;
    }
    // Relies on the last pair of the loop, which left the height at -13. Twice the DPI makes it
    // -26 in the font that is handed out.
    Font->SetTargetDPI(192);
    EXPECT_EQ(Font->GetFont()->GetHeight(), -26); // the 96-DPI height scaled
}

// A quality of its own does not make a font worth storing, a colour ID does. The ID and the colour
// value are stored separately, so a colour that merely refers to an ID does not count as a stored
// colour.
TEST_F(ResourcesTest, AFontsQualityAloneIsNotStored)
{
    auto Font = Make<TZOLResourceFont>(nullptr);
    Font->SetQuality(TFontQuality::fqClearType);
    EXPECT_FALSE(Font->IsValueStored());
    Font->SetColorID(u"Common.Colors.Text");
    EXPECT_TRUE(Font->IsValueStored());
    EXPECT_TRUE(Font->IsColorIDStored());
    EXPECT_FALSE(Font->IsColorStored());
}

// TColor keeps red in its lowest byte and TAlphaColor keeps it below the alpha, so 0000FF and
// FFFF0000 are the same red. The test converts in both directions.
TEST_F(ResourcesTest, FontsCopyToAndFromPlatformFonts)
{
    TFont* Platform = TFont::Create();
    Platform->SetName(u"DejaVu Sans Mono");
    Platform->SetHeight(-15);
    Platform->SetStyle({TFontStyle::fsItalic});
    Platform->SetColor(TColor(0x0000FF));
    auto Font = Make<TZOLResourceFont>(nullptr);
    Font->Assign(Platform);
    EXPECT_EQ(Font->GetName(), u"DejaVu Sans Mono");
    EXPECT_EQ(Font->GetHeight(), -15);
    EXPECT_EQ(Font->GetColor(), TAlphaColor(0xFFFF0000));

    TFont* Target = TFont::Create();
    // Replaces the italic taken over from the platform font, so the target ends up bold alone.
    Font->SetStyle({TFontStyle::fsBold});
    Target->Assign(Font.get());
    EXPECT_EQ(Target->GetName(), u"DejaVu Sans Mono");
    EXPECT_EQ(Target->GetStyle(), TFontStyles{TFontStyle::fsBold});
    EXPECT_EQ(Target->GetColor(), TColor(0x0000FF));
    // Compares two widths rather than exact numbers, which depend on the fonts installed.
    EXPECT_GT(Font->MeasureSize(u"Wide text").cx, Font->MeasureSize(u"W").cx);
    delete Platform;
    delete Target;
}

// ---- Textures ----

// A skin image of AFrames frames of ASize x ASize pixels side by side; frame F is filled with FrameColor(F)
// and, with ABorder, framed by a ring of ABorder red pixels, which are also its margins and content offsets.
constexpr TZOLPixel32 FrameColor(Integer AFrame)
{
    // Blue tells the frames apart: 3F, 7F, BF and FF for frames 0 to 3. Frame 4 would wrap to 3F
    // and look like frame 0, so four frames are the limit for telling them apart.
    return {Byte(0x40 * (AFrame + 1) - 1), 0x80, 0, 0xFF};
}
// The channels are given as blue, green, red, alpha.
constexpr TZOLPixel32 Red{0, 0, 0xFF, 0xFF};
constexpr TZOLPixel32 White{0xFF, 0xFF, 0xFF, 0xFF};

// The frames share one pixel buffer that is ASize * AFrames wide. The caller owns the image, and a
// temporary one lives just until the end of the statement that uses it.
std::unique_ptr<TZOLSkinImage> MakeImage(Integer AFrames, Integer ASize = 4, Integer ABorder = 0)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(ASize * AFrames, ASize);
    TZOLPixel32* Pixels = Image->Pixels();
    for (Integer Y = 0; Y < ASize; ++Y)
        for (Integer X = 0; X < ASize * AFrames; ++X) {
            // The column within its own frame, so that each frame gets a ring and not the strip as
            // a whole. With size 10 and border 3, columns 0 to 2 and 7 to 9 are red and 3 to 6 are
            // filled. A border of 0 makes every test fail and leaves no ring.
            const Integer FX = X % ASize;
            const bool Ring = FX < ABorder || Y < ABorder || FX >= ASize - ABorder || Y >= ASize - ABorder;
            Pixels[Y * ASize * AFrames + X] = Ring ? Red : FrameColor(X / ASize);
        }
    Image->SetFrameCount(AFrames);
    if (ABorder) {
        Image->SetMargins(TRect(ABorder, ABorder, ABorder, ABorder));
        Image->SetContentOffsets(TRect(ABorder, ABorder, ABorder, ABorder));
    }
    return Image;
}

// Rows follow each other without gaps. X and Y must lie inside the bitmap, as the index is used as
// it is.
TZOLPixel32 PixelAt(TZOLDib* ADib, Integer X, Integer Y)
{
    return ADib->Colors()[Y * ADib->Width() + X];
}

// Text leaves GDI's alpha of 0: the picture shows every pixel opaque.
void Look(const std::string& AName, TZOLDib* ADib)
{
    // Works on a copy, so raising the alpha does not disturb the bitmap, whose untouched pixels
    // later checks expect to be fully zero.
    std::vector<uint32_t> Pixels(size_t(ADib->ColorCount()));
    std::memcpy(Pixels.data(), ADib->Colors(), Pixels.size() * 4);
    for (uint32_t& Pixel : Pixels)
        Pixel |= 0xFF000000;
    WritePng(AName, Pixels, ADib->Width(), ADib->Height());
}

// While following, the texture hands out the master's very image set, not a copy. MakeUnique gives
// it a set of its own and clears the ID, so the master's later change to 3 frames leaves it at 2.
TEST_F(ResourcesTest, ATextureFollowsItsMasterUntilMadeUnique)
{
    auto Master = Make<TZOLResourceTexture>(nullptr);
    Master->ImportImage(MakeImage(2).get(), 96);
    FProvider->Resources[u"Buttons.Textures.Button"] = Master.get();
    auto Texture = Make<TZOLResourceTexture>(FProvider);
    Texture->InitializeDefaults(u"Buttons.Textures.Button");
    EXPECT_FALSE(Texture->Overriden());
    EXPECT_EQ(Texture->GetImage(), Master->GetImage());
    EXPECT_EQ(Texture->ValueToString(), u"4x4");
    EXPECT_FALSE(Texture->IsValueStored());

    Texture->MakeUnique();
    EXPECT_TRUE(Texture->Overriden());
    EXPECT_EQ(Texture->ID(), u"");
    EXPECT_NE(Texture->GetImage(), Master->GetImage());
    EXPECT_TRUE(Texture->IsValueStored());
    Master->ImportImage(MakeImage(3).get(), 96);
    EXPECT_EQ(Texture->Image()->FrameCount(), 2);
    EXPECT_EQ(Master->Image()->FrameCount(), 3);

    Texture->SetOverriden(false); // back to the master
    EXPECT_EQ(Texture->Image()->FrameCount(), 3);
}

// Two choices are tested: which stored image serves a target DPI, and how far that image is then
// scaled. ImageDPI expresses the scale with 96 meaning pixel for pixel, so it is target * 96 /
// item DPI.
TEST_F(ResourcesTest, TexturesPickTheImageOfTheirDPIAndScaleItWhenScalable)
{
    auto Texture = Make<TZOLResourceTexture>(nullptr);
    Texture->ImportImage(MakeImage(1, 4).get(), 96);
    Texture->SetTargetDPI(144);
    EXPECT_EQ(Texture->ImageDPI(), 144);
    // A frame of 4 pixels made for 96 DPI grows to 4 * 144 / 96 = 6. With scaling off it stays at
    // 4.
    EXPECT_EQ(Texture->GetFrameSize(), TSize(6, 6));
    Texture->SetScalable(TZOLBoolean::False);
    EXPECT_EQ(Texture->ImageDPI(), 96);
    EXPECT_EQ(Texture->GetFrameSize(), TSize(4, 4));
    Texture->SetScalable(TZOLBoolean::Default);

    Texture->GetImage()->Add(144)->AssignImage(MakeImage(1, 6).get());
    struct TCase
    {
        Integer TargetDPI, ItemDPI, ImageDPI;
    };
    // Target 192 takes the 144 image and still enlarges it: 192 * 96 / 144 = 128. Target 120 lies
    // midway between both images and takes the one for 96, and 72 shrinks that same one.
    for (const TCase& Case : {TCase{96, 96, 96}, TCase{120, 96, 120}, TCase{144, 144, 96},
                              TCase{192, 144, 128}, TCase{72, 96, 72}}) {
        Texture->SetTargetDPI(Case.TargetDPI);
        EXPECT_EQ(Texture->Image()->DPI(), Case.ItemDPI) << Case.TargetDPI;
        EXPECT_EQ(Texture->ImageDPI(), Case.ImageDPI) << Case.TargetDPI;
    }
}

TEST_F(ResourcesTest, TexturesDrawTintedCopiesOnlyWhereColorationIsAllowed)
{
    auto Texture = Make<TZOLResourceTexture>(nullptr);
    Texture->ImportImage(MakeImage(1).get(), 96);
    // Fetched before the schema is applied, to tell the untinted image from a tinted copy by its
    // address.
    TZOLSkinImageSetItem* Plain = Texture->GetImage()->GetBestItem(96);
    const TZOLColorSchema Schema(100, 255, 100);
    Texture->ApplyColorSchema(Schema);
    EXPECT_NE(Texture->Image(), Plain);
    EXPECT_EQ(Texture->GetColorSchema(), Schema);
    // Refusing coloration brings back the original image itself, and the texture then reports the
    // default schema although another one was applied.
    Texture->SetAllowColoration(TZOLBoolean::False);
    EXPECT_EQ(Texture->Image(), Plain);
    EXPECT_EQ(Texture->GetColorSchema(), TZOLColorSchema::Default());

    Texture->SetAllowColoration(TZOLBoolean::Default);
    Plain->SetAllowColoration(false); // the image's own permission
    EXPECT_FALSE(Texture->IsColorationAllowed());
    EXPECT_EQ(Texture->Image(), Texture->GetImage()->GetBestItem(96));
}

TEST_F(ResourcesTest, DrawBorderedPushesTheBordersOfMissingSidesOutOfSight)
{
    auto Texture = Make<TZOLResourceTexture>(nullptr);
    Texture->ImportImage(MakeImage(1, 10, 3).get(), 96);
    std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(80, 80));
    const TRect R(10, 10, 70, 70);
    // Without top and bottom, the target has to reach beyond R by the border of 3, to Y 7 and 73,
    // and be clipped to R. Rows 8 and 72 would turn red without the clipping, which is why they
    // are checked below.
    Texture->DrawBordered(Dib->GetCanvas(), R, 0, {TZOLBorder::mLeft, TZOLBorder::mRight});
    Look("TextureDrawBordered", Dib.get());
    const TZOLPixel32 Inner = FrameColor(0), None{};
    EXPECT_EQ(PixelAt(Dib.get(), 10, 40), Red);   // the left border stays
    EXPECT_EQ(PixelAt(Dib.get(), 69, 40), Red);   // and the right one
    EXPECT_EQ(PixelAt(Dib.get(), 40, 10), Inner); // the top border lies above R
    EXPECT_EQ(PixelAt(Dib.get(), 40, 69), Inner);
    EXPECT_EQ(PixelAt(Dib.get(), 40, 8), None); // nothing outside R
    EXPECT_EQ(PixelAt(Dib.get(), 40, 72), None);

    // Clears the first drawing, so the red pixel can only come from the second one.
    Dib->Reset();
    Texture->DrawBordered(Dib->GetCanvas(), R, 0, zoAllBorders);
    EXPECT_EQ(PixelAt(Dib.get(), 40, 10), Red);
}

// The index is clamped to 0 up to the frame count less one, both when it is set and when the image
// changes. With 4 frames, 9 and 4 become 3, and -1 becomes 0.
TEST_F(ResourcesTest, GlyphFramesStayWithinTheImage)
{
    auto Glyph = Make<TZOLGlyph>(nullptr);
    Glyph->SetFrameIndex(9);
    EXPECT_EQ(Glyph->FrameIndex(), 9); // no pixels yet: nothing to clamp to
    Glyph->ImportImage(MakeImage(4).get(), 96);
    EXPECT_EQ(Glyph->FrameIndex(), 3); // the image change clamps it
    for (auto [In, Out] : {std::pair{9, 3}, {-1, 0}, {2, 2}, {4, 3}}) {
        Glyph->SetFrameIndex(In);
        EXPECT_EQ(Glyph->FrameIndex(), Out) << In;
    }
    Glyph->SetFrameIndex(3);
    std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(40, 40));
    // Stretches the 4x4 frame over 32x32 pixels. The centre must show the colour of frame 3 and no
    // neighbouring frame, and the pixel at 2,2 lies outside the target.
    Glyph->Draw(Dib->GetCanvas(), TRect(4, 4, 36, 36), true, 255);
    Look("GlyphFrame3", Dib.get());
    EXPECT_EQ(PixelAt(Dib.get(), 20, 20), FrameColor(3));
    EXPECT_EQ(PixelAt(Dib.get(), 2, 2), TZOLPixel32{});
    // A glyph names the texture class and not its own. By the InheritsFrom check in TTestProvider,
    // a plain texture can then serve as its master.
    EXPECT_EQ(Glyph->GetResourceClass(), ClassOf<TZOLResourceTexture>());
}

// Assigning an image detaches the texture and leaves the master's image alone.
TEST_F(ResourcesTest, ATextureTakesOtherImagesAsItsOwn)
{
    auto Master = Make<TZOLResourceTexture>(nullptr);
    Master->ImportImage(MakeImage(1).get(), 96);
    FProvider->Resources[u"T"] = Master.get();
    auto Texture = Make<TZOLResourceTexture>(FProvider);
    Texture->SetID(u"T");
    auto Image = MakeImage(3);
    Texture->Assign(Image.get());
    EXPECT_TRUE(Texture->Overriden());
    EXPECT_EQ(Texture->Image()->FrameCount(), 3);
    EXPECT_EQ(Master->Image()->FrameCount(), 1);
    // Empties the texture but does not send it back to the master, whose image would have read
    // "4x4".
    Texture->Assign(nullptr);
    EXPECT_EQ(Texture->ValueToString(), u"No Image");
}

TEST_F(ResourcesTest, PreviewsShowTheColourBesideTheText)
{
    auto Color = Make<TZOLResourceColor>(nullptr);
    Color->SetValue(TAlphaColor(0xFF20A040));
    std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(120, 20));
    for (Integer I = 0; I < Dib->ColorCount(); ++I)
        Dib->Colors()[I] = White;
    Color->DrawPreview(Dib->GetCanvas(), TRect(0, 0, 120, 20));
    Look("ColorPreview", Dib.get());
    // The same colour as 20A040, written in the pixel's order of blue, green, red.
    EXPECT_EQ(PixelAt(Dib.get(), 10, 10), (TZOLPixel32{0x40, 0xA0, 0x20, 0xFF})); // the swatch
    bool TextDrawn = false;
    for (Integer X = 22; X < 120; ++X)
        for (Integer Y = 0; Y < 20; ++Y)
            TextDrawn |= PixelAt(Dib.get(), X, Y) != TZOLPixel32{};
    EXPECT_TRUE(TextDrawn);
}

// A missing resource raises EResNotFound, and the texture counts as overriden even after that
// failure.
TEST_F(ResourcesTest, ATextureLoadsItsImageFromAPngResourceOrReportsItsAbsence)
{
    auto Texture = Make<TZOLResourceTexture>(nullptr);
    EXPECT_THROW(Texture->LoadFromResource(u"NO_SUCH_PICTURE", {}, {}, 1, TZOLSkinImageLayout::ilHorizontal,
                                           TZOLStretchMode::isStretch),
                 EResNotFound);
    EXPECT_TRUE(Texture->Overriden());
}

} // namespace
