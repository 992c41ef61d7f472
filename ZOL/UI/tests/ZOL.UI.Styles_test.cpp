/*
 * Checks how style slots get their values: a slot holds a resource ID, looks for an item with that
 * ID in the style's own collection or its owner's, goes on through master collections to the root,
 * and keeps its default where none answers. Test components own styles built from one small look,
 * so that lookup, notification and streaming can be watched from outside. StylesTest empties the
 * process-wide root before and after its tests, and they add just the items they need. What
 * changes the root for good, such as finalizing it, runs in a child process. The closing test
 * walks the published properties of the resource classes instead.
 */
#include "ZOL.UI.Styles.h"

#include "ZOL.ObjectLinks.h"

#include "RTL.Filer.h"
#include "RTL.Resources.h"
#include "RTL.Streams.h"
#include "UI.Screen.h"
#include "TestUtils.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A look with one slot of each kind.
class TTestStyle final : public TZOLStyle
{
    RTL_CLASS(TTestStyle, TZOLStyle)
public:
    explicit TTestStyle(TPersistent* AOwner) : TZOLStyle(AOwner) {}

protected:
    void InitializeResources() override
    {
        // The second argument is what the slot shows while no collection has the ID. The
        // finalization test relies on this exact colour: its border goes from 0xFF0000FF back to
        // 0xFF808080 once the root is gone.
        GetColor(0)->InitializeDefaults(u"EditBox.Colors.Border", TAlphaColor(0xFF808080));
        GetFont(0)->InitializeDefaults(u"Common.Fonts.Default");
        GetInteger(0)->InitializeDefaults(u"Popup.Margins.CornerRadius", 3);
        GetMargins(0)->InitializeDefaults(u"EditBox.Margins.Content", TRect(1, 1, 1, 1));
        GetTexture(0)->InitializeDefaults(u"Buttons.Textures.Button");
    }
};

// A control: offers its collection and counts what its styles tell it.
class TTestControl final : public TImplements<TComponent, IZOLResourceCollection, IZOLResourceChangeListener>
{
    RTL_CLASS(TTestControl, TComponent)
public:
    explicit TTestControl(TComponent* AOwner) : TImplements(AOwner)
    {
        // The member initialisers have already run when this body starts, so a style that asks its
        // owner for a collection during creation gets null and not an indeterminate pointer.
        Style = TTestStyle::Create(this);
        Other = TTestStyle::Create(this);
    }
    ~TTestControl() override
    {
        // The control frees its styles itself, while its own members and overrides still exist, so
        // a style that calls back during its destruction still meets a whole control.
        delete Style;
        delete Other;
    }
    TZOLCustomResourceCollection* GetCollection() override { return Collection; }
    // Counts calls from both styles together and ignores who sent them. Tests set Heard to zero
    // after their setup, since attaching collections may already have been reported.
    void ResourceChanged(TObject*, TZOLResource*) override { ++Heard; }

    TTestStyle* Style;
    TTestStyle* Other;
    // Borrowed, never freed here. Assigning this plain field tells the styles nothing, so a test
    // calls Style->Refresh() afterwards. Declare the collection before the control in a test:
    // locals die in reverse order, and the control then goes first.
    TZOLCustomResourceCollection* Collection = nullptr;
    Integer Heard = 0;
};

// Streams a style as a published sub-object.
class TTestStyleHolder final : public TComponent
{
    RTL_CLASS(TTestStyleHolder, TComponent)
public:
    explicit TTestStyleHolder(TComponent* AOwner) : TComponent(AOwner), Style(TTestStyle::Create(this)) {}
    ~TTestStyleHolder() override { delete Style; }
    [[nodiscard]] TTestStyle* GetStyle() const { return Style; }

    TTestStyle* Style;
};

} // namespace

RTL_PUBLISH(TTestStyle)
{
    // The properties share the indexed accessors, and index 0 selects the one slot of the kind.
    // The Stored predicate decides at writing time whether the slot goes into the stream, so an
    // untouched slot leaves no trace there.
    P.Property(u"BorderColor", &TTestStyle::GetColor, &TTestStyle::SetColor)
        .Index(0)
        .Stored(&TTestStyle::IsColorStored);
    P.Property(u"Font", &TTestStyle::GetFont, &TTestStyle::SetFont)
        .Index(0)
        .Stored(&TTestStyle::IsFontStored);
    P.Property(u"Radius", &TTestStyle::GetInteger, &TTestStyle::SetInteger)
        .Index(0)
        .Stored(&TTestStyle::IsIntegerStored);
    P.Property(u"Content", &TTestStyle::GetMargins, &TTestStyle::SetMargins)
        .Index(0)
        .Stored(&TTestStyle::IsMarginsStored);
    P.Property(u"Button", &TTestStyle::GetTexture, &TTestStyle::SetTexture)
        .Index(0)
        .Stored(&TTestStyle::IsTextureStored);
}
RTL_DEFINE_CLASS(TTestControl);
RTL_PUBLISH(TTestStyleHolder)
{
    // There is no setter: reading a stream fills the style the holder has already created, and its
    // values appear under dotted names such as Style.BorderColor.Value.
    P.Property(u"Style", &TTestStyleHolder::GetStyle);
}

namespace {

TZOLResourceColor* AddColor(TZOLCustomResourceCollection* ACollection, const UnicodeString& AID,
                            Cardinal AValue)
{
    // The cast holds because the item is asked for with the same class that it is cast to. The
    // resource belongs to the collection, so callers must not delete it, nor use it after the item
    // is removed.
    auto* Color =
        static_cast<TZOLResourceColor*>(ACollection->Items()->Add(AID, ClassOf<TZOLResourceColor>()));
    Color->SetValue(TAlphaColor(AValue));
    return Color;
}

// A skin image of AFrames frames of 4 x 4 pixels side by side, each filled with its own colour.
std::unique_ptr<TZOLSkinImage> MakeImage(Integer AFrames, const TRect& AContentOffsets = {})
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(4 * AFrames, 4);
    TZOLPixel32* Pixels = Image->Pixels();
    // A row is 4 * AFrames pixels wide, so the remainder is the column and a quarter of it the
    // frame number. With two frames, pixel 13 lies in column 5, frame 1, and its first component
    // is 40. Eight frames would reach 280 and wrap in the byte.
    for (Integer I = 0; I < 16 * AFrames; ++I)
        Pixels[I] = {Byte(40 * (I % (4 * AFrames) / 4)), 0x40, 0x80, 0xFF};
    Image->SetFrameCount(AFrames);
    Image->SetContentOffsets(AContentOffsets);
    return Image;
}

// Items of the root collection that a test added are removed again.
class StylesTest : public ::testing::Test
{
protected:
    // The root starts with the built-in set; these tests give it their own items.
    StylesTest() { TZOLRootResourceCollection::GetInstance()->Items()->Clear(); }
    // The fixture is destroyed after the test body's locals, so the controls and styles of the
    // test are gone by the time the root loses its items. Without this, items would reach later
    // tests in the same process.
    ~StylesTest() override { TZOLRootResourceCollection::GetInstance()->Items()->Clear(); }

    // GetInstance answers null after Finalize. The test that finalizes the root therefore does so
    // in a child process; done here, it would leave the later tests without a root to clear.
    TZOLRootResourceCollectionImpl* Root() { return TZOLRootResourceCollection::GetInstance(); }
};

TEST_F(StylesTest, AStyleWithoutCollectionsResolvesInTheRoot)
{
    // Added before the control exists, so the style has to find the item while it is being
    // created; no Refresh follows.
    TZOLResourceColor* Border = AddColor(Root(), u"EditBox.Colors.Border", 0xFF0000FF);
    auto Control = Make<TTestControl>(nullptr);
    EXPECT_EQ(Control->Style->GetColor(0)->Master(), Border);
    EXPECT_EQ(Control->Style->GetColor(0)->GetValue(), TAlphaColor(0xFF0000FF));
    EXPECT_EQ(Control->Style->GetInteger(0)->GetValue(), 3); // no master: the default
}

TEST_F(StylesTest, ControlCollectionsOverrideAndPassTheRestThroughTheirMastersToTheRoot)
{
    // The last byte of each colour tells which level answered: 1 for the root, 2 for the master, 3
    // for the local collection. The test moves the answer nearer step by step and finally back to
    // the root.
    AddColor(Root(), u"EditBox.Colors.Border", 0xFF000001);
    auto Master = Make<TZOLResourceCollection>(nullptr);
    auto Local = Make<TZOLResourceCollection>(nullptr);
    auto Control = Make<TTestControl>(nullptr);
    Local->SetMasterCollection(Master.get());
    Control->Collection = Local.get();
    Control->Style->Refresh();
    EXPECT_EQ(Control->Style->GetColor(0)->GetValue(), TAlphaColor(0xFF000001));

    // A style hears its own collection; the owner's collection is the owner's to follow.
    Control->Other->SetCollection(Local.get());
    // Other is attached to Local, yet an item added to Local's master reaches it without a
    // Refresh: a collection passes on what it hears from its master.
    AddColor(Master.get(), u"EditBox.Colors.Border", 0xFF000002);
    EXPECT_EQ(Control->Other->GetColor(0)->GetValue(), TAlphaColor(0xFF000002));
    // Local now has the ID as well and hides the master's item. Style takes Local from its owner
    // and so needs the Refresh, while Other, attached directly, has followed by itself.
    AddColor(Local.get(), u"EditBox.Colors.Border", 0xFF000003);
    Control->Style->Refresh();
    EXPECT_EQ(Control->Style->GetColor(0)->GetValue(), TAlphaColor(0xFF000003));
    EXPECT_EQ(Control->Other->GetColor(0)->GetValue(), TAlphaColor(0xFF000003));

    Master.reset(); // the master's removal leaves the local collection on the root
    EXPECT_EQ(Local->MasterCollection(), nullptr);
    // With its master gone and its own items cleared, Local has nothing to offer, and the lookup
    // ends at the root's colour 1.
    Local->Items()->Clear();
    EXPECT_EQ(Control->Other->GetColor(0)->GetValue(), TAlphaColor(0xFF000001));
}

TEST_F(StylesTest, CircularMasterCollectionsAreRefused)
{
    auto A = Make<TZOLResourceCollection>(nullptr);
    auto B = Make<TZOLResourceCollection>(nullptr);
    B->SetMasterCollection(A.get());
    // B already looks to A, so this link would close the ring A, B, A, and a lookup that finds
    // nothing would go round without end. Linking A to itself is the shortest such ring.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { A->SetMasterCollection(B.get()); }),
              u"Circular master collection");
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { A->SetMasterCollection(A.get()); }),
              u"Circular master collection");
    // A refused link must leave the old master in place, which is null here.
    EXPECT_EQ(A->MasterCollection(), nullptr);
}

TEST_F(StylesTest, AnItemNeverFindsItselfAsMaster)
{
    AddColor(Root(), u"Common.Colors.Text", 0xFF111111);
    auto Collection = Make<TZOLResourceCollection>(nullptr);
    TZOLResource* Item = AddColor(Collection.get(), u"Common.Colors.Text", 0xFF222222);
    // The ID now exists both in this collection and in the root. Looking for a master, the
    // resource must skip its own item and take the root's, so its value turns from 0xFF222222 into
    // 0xFF111111; finding itself would make it follow itself.
    Item->SetID(u"Common.Colors.Text");
    EXPECT_EQ(static_cast<TZOLResourceColor*>(Item)->GetValue(), TAlphaColor(0xFF111111));
    EXPECT_NE(Item->Master(), Item);
}

TEST_F(StylesTest, ResourceClassNamesFromTheClassRegistry)
{
    auto Collection = Make<TZOLResourceCollection>(nullptr);
    // AddItem accepts a null class and gives an item without a resource, unlike Add, which raises
    // at the end of this test. Such an item shows "<empty>" even though it has an ID.
    TZOLResourceCollectionItem* Item = Collection->Items()->AddItem(u"X", nullptr);
    EXPECT_EQ(Item->DisplayName(), u"<empty>");
    struct TCase
    {
        const Char* Name;
        TClass Expected;
    };
    // The same item takes the classes in turn, so each case also replaces what the one before
    // left. Both the short name, as in Color, and the full class name are accepted; a null
    // Expected means the item ends up without a resource.
    for (const TCase& Case : {TCase{u"Color", TZOLResourceColor::StaticClass()},
                              TCase{u"TZOLResourceFont", TZOLResourceFont::StaticClass()},
                              TCase{u"Texture", TZOLResourceTexture::StaticClass()}, TCase{u"", nullptr}}) {
        Item->SetResourceClassName(Case.Name);
        EXPECT_EQ(Item->Resource() ? Item->Resource()->ClassType() : nullptr, Case.Expected)
            << UTF8Encode(Case.Name);
    }
    // TComponent is a real class but no resource, and Nothing names no resource class at all. Both
    // are refused with the same exception and wording.
    for (const Char* Bad : {u"TComponent", u"Nothing"})
        EXPECT_EQ(MessageOf<EInvalidCast>([&] { Item->SetResourceClassName(Bad); }),
                  u"The " + UnicodeString(Bad) + u" is not valid resource");
    Item->SetResourceClassName(u"Color");
    // With a resource present the ID is displayed, until a description is set and takes
    // precedence.
    EXPECT_EQ(Item->DisplayName(), u"X");
    Item->SetDescription(u"Border");
    EXPECT_EQ(Item->DisplayName(), u"Border");
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { (void)Collection->Items()->Add(u"Y", nullptr); }),
              u"The \"\" is unknown resource");
}

TEST_F(StylesTest, TheIndexPointsAtTheItemThatGotAnIDLast)
{
    auto Collection = Make<TZOLResourceCollection>(nullptr);
    TZOLResourceCollectionItem* First = Collection->Items()->AddItem(u"Same", ClassOf<TZOLResourceColor>());
    TZOLResourceCollectionItem* Second = Collection->Items()->AddItem(u"Same", ClassOf<TZOLResourceColor>());
    EXPECT_EQ(Collection->Items()->FindByID(u"Same"), Second);
    EXPECT_EQ(Collection->Items()->FindByID(u"same"), nullptr); // IDs are case-sensitive
    // The index keeps one entry per ID. Renaming First removes the entry for its old ID although
    // that entry points at Second, so Second still bears the ID Same but is no longer found by it.
    // A null from FindByID is thus no proof that the ID is unused.
    First->SetID(u"Other");
    EXPECT_EQ(Collection->Items()->FindByID(u"Same"), nullptr);
    EXPECT_EQ(Collection->Items()->FindByID(u"Other"), First);
}

TEST_F(StylesTest, AFreedItemIsNoLongerOfferedToItsFollowers)
{
    auto Collection = Make<TZOLResourceCollection>(nullptr);
    AddColor(Root(), u"EditBox.Colors.Border", 0xFF000001);
    AddColor(Collection.get(), u"EditBox.Colors.Border", 0xFF000002);
    auto Control = Make<TTestControl>(nullptr);
    Control->Collection = Collection.get();
    Control->Style->Refresh();
    EXPECT_EQ(Control->Style->GetColor(0)->GetValue(), TAlphaColor(0xFF000002));
    // No Refresh follows: the removal itself must make the slot let go of the item and search
    // again, which leads from colour 2 in the collection to colour 1 in the root. A slot that kept
    // its master would point at a freed resource.
    Collection->Items()->Delete(0);
    EXPECT_EQ(Control->Style->GetColor(0)->GetValue(), TAlphaColor(0xFF000001));
}

TEST_F(StylesTest, ALoadedCollectionTellsEachStyleOwnerOnce)
{
    auto Source = Make<TZOLResourceCollection>(nullptr);
    AddColor(Source.get(), u"EditBox.Colors.Border", 0xFF123456);
    AddColor(Source.get(), u"Common.Colors.Text", 0xFF654321);
    auto Stream = Make<TMemoryStream>();
    Stream->WriteComponent(Source.get());

    auto Target = Make<TZOLResourceCollection>(nullptr);
    auto Control = Make<TTestControl>(nullptr);
    Control->Style->SetCollection(Target.get());
    Control->Other->SetCollection(Target.get());
    Control->Heard = 0;
    // Writing left the position at the end of the stream; without the rewind the load would find
    // nothing to read.
    Stream->SetPosition(0);
    Target->LoadFromStream(Stream.get());
    // Two styles are attached and two items arrive. One call per style gives 2, where a call for
    // each item and style would give 4, so the load has to gather its changes into a single
    // notification.
    EXPECT_EQ(Control->Heard, 2);
    EXPECT_EQ(Control->Style->GetColor(0)->GetValue(), TAlphaColor(0xFF123456));
    EXPECT_EQ(Target->Items()->Count(), 2);
    // The missing resource must be noticed before the present items are given up: both are still
    // there after the exception.
    EXPECT_THROW(Target->LoadFromResource(u"NO_SUCH_SET"), EResNotFound);
    EXPECT_EQ(Target->Items()->Count(), 2);
}

TEST_F(StylesTest, EveryResourceKindStreamsOutAndBackUnchanged)
{
    auto Source = Make<TZOLResourceCollection>(nullptr);
    auto Control = Make<TTestControl>(nullptr);
    TTestStyle* Style = Control->Style;
    // Each slot is moved away from its default, so that a property lost on the way through the
    // stream shows up in the comparisons below.
    Style->GetColor(0)->SetOpacity(128);
    Style->GetColor(0)->SetValue(TAlphaColor(0xFF102030));
    Style->GetFont(0)->SetStyle({TFontStyle::fsBold});
    Style->GetFont(0)->SetColorID(u"Common.Colors.Text");
    Style->GetInteger(0)->SetValue(7);
    Style->GetMargins(0)->SetSide(2, 5);
    Style->GetTexture(0)->ImportImage(MakeImage(2).get(), 144);
    Style->GetTexture(0)->SetScalable(TZOLBoolean::False);
    // Adding a style puts one item into the collection for each of its slots: colour, font,
    // integer, margins and texture, five in all.
    Source->Items()->Add(Style);
    ASSERT_EQ(Source->Items()->Count(), 5);

    auto First = Make<TMemoryStream>();
    First->WriteComponent(Source.get());
    auto Copy = Make<TZOLResourceCollection>(nullptr);
    First->SetPosition(0);
    Copy->LoadFromStream(First.get());
    ASSERT_EQ(Copy->Items()->Count(), 5);
    for (Integer I = 0; I < 5; ++I) {
        TZOLResource* Original = Source->Items()->Items(I)->Resource();
        TZOLResource* Read = Copy->Items()->Items(I)->Resource();
        EXPECT_EQ(Copy->Items()->Items(I)->ID(), Source->Items()->Items(I)->ID());
        // A read texture's pixels stay packed, and packed images compare by their packed form: the
        // texture's image is compared through the bytes written again below.
        if (!dynamic_cast<TZOLResourceTexture*>(Read)) {
            EXPECT_TRUE(Read->IsEqual(Original)) << I;
        }
        EXPECT_EQ(Read->ToString(), Original->ToString());
    }
    // Writing the copy again must give the same bytes, which also covers the texture images that
    // the loop could not compare. The sizes are asserted first, because memcmp reads First's
    // length from both buffers and would run past a shorter second one.
    auto Second = Make<TMemoryStream>();
    Second->WriteComponent(Copy.get());
    ASSERT_EQ(Second->GetSize(), First->GetSize());
    EXPECT_EQ(std::memcmp(Second->Memory(), First->Memory(), size_t(First->GetSize())), 0);
}

TEST_F(StylesTest, ABrokenTextureStreamRaisesAndKeepsWhatWasRead)
{
    auto Source = Make<TZOLResourceCollection>(nullptr);
    auto* Texture = static_cast<TZOLResourceTexture*>(
        Source->Items()->Add(u"Buttons.Textures.Button", ClassOf<TZOLResourceTexture>()));
    Texture->ImportImage(MakeImage(2).get(), 96);
    auto Stream = Make<TMemoryStream>();
    Stream->WriteComponent(Source.get());
    // The image's container signature sits inside the "Data" bytes.
    Byte* Bytes = static_cast<Byte*>(Stream->Memory());
    // The view is given its length, since binary data may contain zero bytes and a plain C string
    // would end at the first of them.
    const std::string_view All(reinterpret_cast<const char*>(Bytes), size_t(Stream->GetSize()));
    const size_t Signature = All.find("ZOLIMG32");
    // Must stop the test if nothing was found: npos + 8 wraps round to a small number, and the
    // loop would then overwrite the start of the stream.
    ASSERT_NE(Signature, std::string_view::npos);
    // Leaves the eight signature characters intact and overwrites the 16 bytes behind them, so the
    // image is still recognised and the failure comes from what follows.
    for (size_t I = Signature + 8; I < Signature + 24; ++I)
        Bytes[I] = 0xFF;

    auto Copy = Make<TZOLResourceCollection>(nullptr);
    Stream->SetPosition(0);
    EXPECT_THROW(Copy->LoadFromStream(Stream.get()), Exception);
    // The item being read when the exception came may stay in the collection, so none or one is
    // accepted, but not more than the stream held.
    ASSERT_LE(Copy->Items()->Count(), 1);
}

TEST_F(StylesTest, AStyleStreamsItsStoredSlotsAsSubProperties)
{
    auto Holder = Make<TTestStyleHolder>(nullptr);
    Holder->Style->GetColor(0)->SetValue(TAlphaColor(0xFF0A0B0C));
    Holder->Style->GetMargins(0)->SetID(u"Other.Margins.Content");
    Holder->Style->GetFont(0)->SetSize(12);
    auto Stream = Make<TMemoryStream>();
    Stream->WriteComponent(Holder.get());
    auto Text = Make<TMemoryStream>();
    Stream->SetPosition(0);
    // The conversion reads the binary stream to its end, which is why the position is set back to
    // 0 both before this call and before the copy is read.
    ObjectBinaryToText(Stream.get(), Text.get());
    const std::string Form(static_cast<const char*>(Text->Memory()), size_t(Text->GetSize()));
    // The colour is written as a signed 32-bit number: 0xFF0A0B0C less 2^32 is -16119028.
    EXPECT_NE(Form.find("Style.BorderColor.Value = -16119028"), std::string::npos) << Form;
    EXPECT_NE(Form.find("Style.Content.ID = 'Other.Margins.Content'"), std::string::npos) << Form;
    // Font size is stored as a negative height at 96 DPI: 12 * 96 / 72 = 16.
    EXPECT_NE(Form.find("Style.Font.Height = -16"), std::string::npos) << Form; // size 12
    EXPECT_EQ(Form.find("Radius"), std::string::npos) << Form;                  // nothing of a default slot

    auto Copy = Make<TTestStyleHolder>(nullptr);
    Stream->SetPosition(0);
    Stream->ReadComponent(Copy.get());
    EXPECT_EQ(Copy->Style->GetColor(0)->GetValue(), TAlphaColor(0xFF0A0B0C));
    EXPECT_EQ(Copy->Style->GetMargins(0)->ID(), u"Other.Margins.Content");
    EXPECT_EQ(Copy->Style->GetFont(0)->GetSize(), 12);
}

TEST_F(StylesTest, StylesPassTheirDPIAndSchemaToTheirResourcesAndCopyEachOther)
{
    auto Control = Make<TTestControl>(nullptr);
    Control->Style->GetColor(0)->SetValue(TAlphaColor(0xFF2040C0));
    Control->Style->SetTargetDPI(144);
    EXPECT_EQ(Control->Style->GetFont(0)->TargetDPI(), 144);
    EXPECT_EQ(Control->Style->GetTexture(0)->TargetDPI(), 144);

    // The copy takes values and IDs but not the DPI, and it keeps the slot defaults. A font never
    // touched in the source therefore still counts as not stored in the copy.
    Control->Other->Assign(Control->Style);
    EXPECT_EQ(Control->Other->GetColor(0)->GetValue(), TAlphaColor(0xFF2040C0));
    EXPECT_EQ(Control->Other->GetFont(0)->TargetDPI(), 96); // the copy keeps its own DPI
    EXPECT_EQ(Control->Other->GetColor(0)->DefaultID(), u"EditBox.Colors.Border");
    EXPECT_FALSE(Control->Other->IsFontStored(0));
    Control->Other->GetColor(0)->Reset(); // back to the slot's default, not to no ID at all
    EXPECT_EQ(Control->Other->GetColor(0)->ID(), u"EditBox.Colors.Border");

    const TZOLColorSchema Schema(100, 255, 100);
    // The temporary holder lives until the end of the full expression, so the raw pointer stays
    // valid for the whole call.
    zoApplyColorSchemaToProperties(Make<TTestStyleHolder>(nullptr).get(), Schema); // walks without harm
    Control->Style->ApplyColorSchema(Schema);
    EXPECT_EQ(Control->Style->GetColor(0)->ColorSchema(), Schema);

    Control->Style->Reset();
    EXPECT_EQ(Control->Style->GetColor(0)->ID(), u"EditBox.Colors.Border");
}

TEST_F(StylesTest, StylesOfAnObjectRefreshThroughItsPublishedProperties)
{
    auto Holder = Make<TTestStyleHolder>(nullptr);
    TZOLResourceColor* Border = Holder->Style->GetColor(0);
    EXPECT_EQ(Border->Master(), nullptr);
    // An item added while the root holds updates reaches no style until the refresh.
    Root()->Items()->BeginUpdate();
    AddColor(Root(), u"EditBox.Colors.Border", 0xFF00FF00);
    EXPECT_EQ(Border->Master(), nullptr);
    // The static Refresh gets only an object and reaches its styles through published properties.
    // If the holder did not publish Style, the border would still have no master afterwards.
    TZOLStyle::Refresh(Holder.get());
    EXPECT_NE(Border->Master(), nullptr);
    // The root outlives the test, so an update left open here would hold back notifications in the
    // tests after it.
    Root()->Items()->EndUpdate();
}

TEST_F(StylesTest, TheRootRecoloursOnASchemaChangeAndReloadsOnADarkModeChange)
{
    TZOLResourceColor* Text = AddColor(Root(), u"Common.Colors.Text", 0xFF2040C0);
    auto Control = Make<TTestControl>(nullptr);
    Control->Heard = 0;
    const TZOLColorSchema Schema(100, 255, 100);
    Root()->ApplicationChanged(8, false, Schema);
    EXPECT_EQ(Text->ColorSchema(), Schema);
    // Do not use Text after this call: a dark-mode change reloads the root's items, so the colour
    // is looked up again by its ID. The earlier schema change recoloured the existing item in
    // place, and Text was still valid then.
    Root()->ApplicationChanged(1, true, Schema);
    EXPECT_TRUE(Root()->DarkMode());
    TZOLResource* Reloaded = Root()->Items()->FindResource(u"Common.Colors.Text", ClassOf<TZOLResourceColor>());
    ASSERT_NE(Reloaded, nullptr);
    EXPECT_EQ(static_cast<TZOLResourceColor*>(Reloaded)->ColorSchema(), Schema);
    // Clearing the items does not reset the mode or the schema, so both are put back for the tests
    // that follow.
    Root()->ApplicationChanged(1, false, TZOLColorSchema::Default());
}

// The application's own settings reach the root: a dark-mode change there reloads the dark set.
TEST_F(StylesTest, TheRootFollowsTheApplicationsDarkMode)
{
    // Starts from an explicit False, so that the step to True is a real change whatever the system
    // prefers. The fixture has emptied the root, so a count above zero afterwards can only come
    // from the reload.
    TZOLApplication::SetDarkMode(TZOLBoolean::False);
    EXPECT_FALSE(Root()->DarkMode());
    TZOLApplication::SetDarkMode(TZOLBoolean::True);
    EXPECT_TRUE(Root()->DarkMode());
    EXPECT_GT(Root()->Items()->Count(), 0);
    TZOLApplication::SetDarkMode(TZOLBoolean::False);
    EXPECT_FALSE(Root()->DarkMode());
    TZOLApplication::SetDarkMode(TZOLBoolean::Default);
}

TEST_F(StylesTest, TheDesignerHearsOfChangesOutsideLoading)
{
    // Static, because the hook's lambda captures nothing and can name only variables of static
    // storage.
    static std::vector<TComponent*> Modified;
    zoSetDesignerModifiedHook([](TComponent* AComponent) { Modified.push_back(AComponent); });
    auto Collection = Make<TZOLResourceCollection>(nullptr);
    AddColor(Collection.get(), u"A", 1);
    EXPECT_FALSE(Modified.empty());
    // AddColor adds an item and then sets its value, which may be reported more than once, so the
    // test looks at the last report and not at the count.
    EXPECT_EQ(Modified.back(), Collection.get());
    Modified.clear();
    Collection->Loading();
    AddColor(Collection.get(), u"B", 2);
    EXPECT_TRUE(Modified.empty());
    // Removed before the collection is destroyed and before other tests run; otherwise their
    // components would be recorded too, and the list would keep pointers to freed ones.
    zoSetDesignerModifiedHook(nullptr);
}

TEST_F(StylesTest, ResourcesEnumerateInLogicalOrder)
{
    auto Collection = Make<TZOLResourceCollection>(nullptr);
    // Added in descending order so that the sorting shows. Comparing character by character would
    // put Item10 before Item2; here the digits count as a number. The integer item added next must
    // be left out by the class filter.
    for (const Char* ID : {u"A.Colors.Item10", u"A.Colors.Item2", u"A.Colors.Item1"})
        AddColor(Collection.get(), ID, 1);
    Collection->Items()->Add(u"A.Integers.Item3", ClassOf<TZOLResourceInteger>());
    auto List = Make<TZOLStringList>();
    Collection->EnumResources(ClassOf<TZOLResourceColor>(), List.get());
    EXPECT_EQ(List->ToArray(),
              (std::vector<UnicodeString>{u"A.Colors.Item1", u"A.Colors.Item2", u"A.Colors.Item10"}));
    // The object beside each name is the resource itself. Asking for the base class TZOLResource
    // finds it whatever its kind.
    EXPECT_EQ(List->GetObject(0),
              Collection->Items()->FindResource(u"A.Colors.Item1", ClassOf<TZOLResource>()));
}

TEST_F(StylesTest, CollectionRefsMoveListenerAndFreeNotification)
{
    auto A = Make<TZOLResourceCollection>(nullptr);
    auto B = Make<TZOLResourceCollection>(nullptr);
    auto Receiver = Make<TZOLResourceCollection>(nullptr);
    TZOLCustomResourceCollection* Field = nullptr;
    EXPECT_TRUE(zoSetCollectionRef(Field, Receiver.get(), Receiver.get(), A.get()));
    // The result tells whether the reference changed, so setting the same collection again answers
    // false.
    EXPECT_FALSE(zoSetCollectionRef(Field, Receiver.get(), Receiver.get(), A.get()));
    EXPECT_TRUE(zoSetCollectionRef(Field, Receiver.get(), Receiver.get(), B.get()));
    EXPECT_EQ(Field, B.get());
    // Receiver is declared last and destroyed first. Clearing the reference here detaches it from
    // B while both still exist.
    EXPECT_TRUE(zoSetCollectionRef(Field, Receiver.get(), Receiver.get(), nullptr));
}

TEST_F(StylesTest, WeakReferencesToStylesAndResourcesClearWhenTheyGo)
{
    // A plain pointer, because the test has to delete the style itself and then look at the
    // references.
    auto* Style = TTestStyle::Create(nullptr);
    TZOLResource* Border = Style->GetColor(0);
    TZOLStyle* StyleRef = nullptr;
    TZOLResource* BorderRef = nullptr;
    // Registering also assigns the reference, which was null up to here. Deleting the style must
    // clear both references, although only the style is deleted by name.
    TZOLObjectLinks::RegisterWeakReference(Style, StyleRef);
    TZOLObjectLinks::RegisterWeakReference(Border, BorderRef);
    ASSERT_EQ(StyleRef, Style);
    ASSERT_EQ(BorderRef, Border);
    delete Style;
    EXPECT_EQ(BorderRef, nullptr) << "the style's resources go with it";
    EXPECT_EQ(StyleRef, nullptr);
}

// The children leave through _exit: a leak check at their exit would decide the result instead of the check.
TEST(RootResourceCollection, ItsCreationInstallsTheProgramsDragCursors)
{
    // Re-run in a fresh process: earlier tests of this program may have made the root already.
    const std::string Style = GTEST_FLAG_GET(death_test_style);
    // In this mode the child starts the test program afresh instead of continuing from a fork, so
    // no root exists yet in it. The former mode is put back below, as the flag is shared by the
    // whole program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool Created = TZOLRootResourceCollection::GetInstance() != nullptr;
            const bool After = Created && Screen()->Cursors(-31) && Screen()->Cursors(-32);
            _exit(After ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, Style);
}

TEST(RootResourceCollection, AfterFinalizationLookupsAnswerNilAndStylesKeepTheirValues)
{
    // Finalize cannot be undone within the process, hence the child. The exit code carries the
    // three results out: the colour followed the root, then fell back to the slot's default
    // without a master, and both lookups answered null. The control is deleted before _exit so
    // that the styles' destruction is also run without a root.
    EXPECT_EXIT(
        {
            AddColor(TZOLRootResourceCollection::GetInstance(), u"EditBox.Colors.Border", 0xFF0000FF);
            TTestControl* Control = TTestControl::Create(nullptr);
            const bool Followed = Control->Style->GetColor(0)->GetValue() == TAlphaColor(0xFF0000FF);
            TZOLRootResourceCollection::Finalize();
            const bool Dropped = Control->Style->GetColor(0)->Master() == nullptr &&
                                 Control->Style->GetColor(0)->GetValue() == TAlphaColor(0xFF808080);
            const bool Nil = !TZOLRootResourceCollection::GetInstance() &&
                             !TZOLRootResourceCollection::GetResource(u"EditBox.Colors.Border",
                                                                      ClassOf<TZOLResourceColor>(), nullptr);
            delete Control;
            _exit(Followed && Dropped && Nil ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

// The published classes of resources, styles and collections: each property holds its default and takes
// its value back.
TEST(ResourceClasses, PropertiesHoldTheirDefaultsAndWriteBackUnchanged)
{
    for (TClass Class :
         {TZOLResourceColor::StaticClass(), TZOLResourceMargins::StaticClass(),
          TZOLResourceInteger::StaticClass(), TZOLResourceFont::StaticClass(),
          TZOLResourceTexture::StaticClass(), TZOLGlyph::StaticClass(), TZOLStyle::StaticClass(),
          TZOLResourceCollectionItem::StaticClass(), TZOLCustomResourceCollection::StaticClass(),
          TZOLResourceCollection::StaticClass()}) {
        SCOPED_TRACE(UTF8Encode(Class->ClassName()));
        // Asserted before anything is created, so leaving the test here has no instance to free.
        ASSERT_TRUE(Class->CanCreate());
        TObject* Instance = Class->CreateDefault();
        for (const TPropInfo* Prop : Class->Properties()) {
            SCOPED_TRACE(UTF8Encode(Prop->Name()));
            if (Prop->HasDefault()) {
                EXPECT_TRUE(Prop->IsDefaultValue(Instance));
            }
            if (Prop->Kind() == TTypeKind::tkClass) {
                // A property of class type has no text to compare, so it is given its own current
                // object. The setter must survive receiving what it already holds.
                if (Prop->IsWritable()) Prop->SetObject(Instance, Prop->GetObject(Instance));
            } else {
                // Reading, writing back and reading again must give the same text. Read-only
                // properties skip the write and are merely read twice.
                const UnicodeString Text = GetPropText(Instance, Prop);
                if (Prop->IsWritable()) SetPropText(Instance, Prop, Text);
                EXPECT_EQ(GetPropText(Instance, Prop), Text);
            }
        }
        delete Instance;
    }
}

} // namespace
