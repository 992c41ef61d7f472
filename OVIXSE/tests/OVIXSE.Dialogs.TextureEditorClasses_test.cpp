/*
 * Tests the adapters through which a texture editor works on bitmaps, image sets and textures of
 * different classes. A factory picks the adapter for a source object; the adapter holds a working
 * value that is changed between BeginEditImage and EndEditImage, Apply writes that value to the
 * source, and Cancel restores what the source held at the start. Further tests cover capability
 * bits, frame index limits and textures linked by ID. The last one checks the helpers that list
 * scale factors and fill the image set combo box.
 */
#include "OVIXSE.Dialogs.TextureEditorClasses.h"

#include "ResourceTestSkin.h"

#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include "Graphics.Bitmap.h"
#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using TAdapter = TOVIXSETextureEditorValueAdapter;
using TAdapters = TOVIXSETextureEditorValueAdapters;
using TAssigned = TVOZTextureAssignedValues;
using enum TVOZTextureAssignedValue;

// Serves as the target of a notification event, so a test can count how often an adapter reports a
// change.
struct TChanges
{
    Integer Count = 0;
    void Changed(TObject*) { ++Count; }
};

class TextureAdapters : public ResourceSkinTest
{
protected:
    void SetUp() override
    {
        ResourceSkinTest::SetUp();
        // The item needs the skin that the base SetUp prepares, so it is added afterwards; every
        // test gets its own.
        Item = AddItem(u"Item");
    }
    // The caller owns the adapter but not through it the source, which the tests keep and free
    // separately.
    [[nodiscard]] static std::unique_ptr<TAdapter> Make(TObject* ASource)
    {
        return std::unique_ptr<TAdapter>(TAdapters::Create(ASource));
    }
    // The frame count of the image a texture draws at 96 DPI.
    [[nodiscard]] static Integer FramesOf(TZOLResourceTexture* ATexture)
    {
        return ATexture->GetImage()->GetBestItem(96)->FrameCount();
    }

    TResourceTestItem* Item = nullptr;
};

TEST_F(TextureAdapters, TheFactoryPicksTheAdapterByExactClassAndRefusesOthers)
{
    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    const std::unique_ptr<TZOLResourceTexture> Texture(TZOLResourceTexture::Create(Item));
    const std::unique_ptr<TZOLGlyph> Glyph(TZOLGlyph::Create(Item));
    // The skin texture can also be passed as a TZOLResourceTexture, as FramesOf does, so a match
    // on the base class could hand it the adapter of the plain texture. Comparing ClassType
    // exposes such a mix-up.
    const struct
    {
        TObject* Source;
        TClass Adapter;
        Byte Capabilities;
    } Cases[] = {
        {Bitmap.get(), TOVIXSETextureEditorBitmapValueAdapter::StaticClass(), 0},
        {Set.get(), TOVIXSETextureEditorSkinImageSetValueAdapter::StaticClass(), 1},
        {Texture.get(), TOVIXSETextureEditorResourceTextureValueAdapter::StaticClass(), 99},
        {Glyph.get(), TOVIXSETextureEditorResourceTextureValueAdapter::StaticClass(), 99},
        // Hit test, cover and mask by default: every bit.
        {Item->Texture(), TOVIXSETextureEditorTextureValueAdapter::StaticClass(), 0xFF},
    };
    for (const auto& C : Cases) {
        const std::unique_ptr<TAdapter> Adapter = Make(C.Source);
        EXPECT_EQ(Adapter->ClassType(), C.Adapter) << UTF8Encode(C.Source->ClassName());
        EXPECT_EQ(Adapter->GetCapabilities(), C.Capabilities) << UTF8Encode(C.Source->ClassName());
    }
    // The casts give both entries the common type TObject*, which the braced list needs. A colour
    // resource and a null pointer must be refused with the same exception.
    for (TObject* Refused : {static_cast<TObject*>(Item->Color()), static_cast<TObject*>(nullptr)}) {
        try {
            (void)Make(Refused);
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidArgument& E) {
            EXPECT_EQ(E.Message(), u"TOVIXSETextureEditorValueAdapters");
        }
    }
}

TEST_F(TextureAdapters, ASkinTexturesLayersAddTheirCapabilityBits)
{
    // The layers build on a common base: 99 is 0x63, and with 0x80, 0x04, 0x08 and 0x10 added it
    // becomes 0xFF, the value the factory test expects when all three layers are available. The
    // colour value adds no bit.
    const struct
    {
        TAssigned Available;
        Byte Capabilities;
    } Cases[] = {
        {{}, 99 | 0x80},
        {{atavMask}, 99 | 0x80 | 0x04},
        {{atavCover}, 99 | 0x80 | 0x08},
        {{atavHitTest}, 99 | 0x80 | 0x10},
        {{atavColor}, 99 | 0x80},
    };
    for (const auto& C : Cases) {
        // The available values are set before the adapter is made, and each row makes a new one,
        // so no row depends on the one before.
        Item->Texture()->SetAvailableValues(C.Available);
        EXPECT_EQ(Make(Item->Texture())->GetCapabilities(), C.Capabilities);
    }
}

TEST_F(TextureAdapters, ApplyToAnotherClassRaisesAndCancelUndoesEveryApply)
{
    FillTexture(Item->Texture(), 40, 10, 200);
    const std::unique_ptr<TAdapter> Adapter = Make(Item->Texture());
    const std::unique_ptr<TZOLResourceTexture> Other(TZOLResourceTexture::Create(Item));
    try {
        // Both objects are textures, but the adapter was made for the skin texture class, and a
        // target of another class must raise instead of being partly filled.
        Adapter->ApplyTo(Other.get());
        ADD_FAILURE() << "applied";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"TOVIXSETextureEditorTextureValueAdapter.ApplyTo");
    }
    TChanges Counter;
    Adapter->OnChange = TNotifyEvent(&Counter, &TChanges::Changed);
    // Each round edits the working image, closes the edit and then applies it, so the source shows
    // the new frame count after Apply. Two rounds are needed to tell a full undo from a single
    // step back.
    for (Integer Frames : {2, 4}) {
        TZOLSkinImageSetItem* Image = Adapter->BeginEditImage();
        Image->SetFrameCount(Frames);
        Image->SetMargins(TRect(1, 1, 1, 1));
        Adapter->EndEditImage();
        Adapter->Apply();
        EXPECT_EQ(FramesOf(Item->Texture()), Frames);
    }
    // One notification per Apply, for two rounds.
    EXPECT_EQ(Counter.Count, 2);
    Adapter->Cancel();
    // The single frame and empty margins are those from before the first round; undoing just the
    // last Apply would have left 2 frames.
    EXPECT_EQ(FramesOf(Item->Texture()), 1);
    EXPECT_EQ(Item->Texture()->GetImage()->GetBestItem(96)->Margins(), TRect());
}

TEST_F(TextureAdapters, FrameIndexesAreKeptWithinTheTargetsFrames)
{
    TVOZTexture* Texture = Item->Texture();
    FillTexture(Texture, 40, 10, 200);
    // Four frames allow the indexes 0 to 3. The cover index 9 is therefore cut to 3, 2 stays, and
    // -1 is kept as it is and not raised to 0.
    Texture->GetImage()->Items(0)->SetFrameCount(4);
    Texture->SetCoverFrameIndex(9);
    Texture->SetHitTestMaskFrameIndex(2);
    Texture->SetMaskFrameIndex(-1);
    const std::unique_ptr<TAdapter> Adapter = Make(Texture);
    TVOZTexture* Value = Adapter->Value();
    EXPECT_EQ(Value->GetCoverFrameIndex(), 3);
    EXPECT_EQ(Value->GetHitTestMaskFrameIndex(), 2);
    EXPECT_EQ(Value->GetMaskFrameIndex(), -1);
    // Limiting an index must not mark further values as assigned or available.
    EXPECT_EQ(Value->AssignedValues(), Texture->AssignedValues());
    EXPECT_EQ(Value->AvailableValues(), Texture->AvailableValues());
}

TEST_F(TextureAdapters, ALinkedTextureKeepsOnlyItsIDAndAnUnresolvedOneItsImages)
{
    auto* Shared = AddRepositoryItem<TVOZTexture>(u"Skin.Tex");
    FillTexture(Shared, 30, 30, 100);
    TVOZTexture* Texture = Item->Texture();
    // Setting an ID that exists in the repository links the texture to the shared one, which then
    // appears as its Master.
    Texture->SetID(u"Skin.Tex");
    ASSERT_EQ(Texture->Master(), Shared);
    const std::unique_ptr<TAdapter> Adapter = Make(Texture);
    EXPECT_EQ(Adapter->Value()->Master(), Shared);
    EXPECT_EQ(Adapter->ResourceClass(), ClassOf<TVOZTexture>());
    Adapter->Apply();
    EXPECT_EQ(Texture->Master(), Shared);
    // Applying a linked value must store the link alone; copying the shared images into the
    // texture would cut it off from later changes to the shared one.
    EXPECT_FALSE(Texture->HasData());

    Texture->SetID(u"Skin.Missing");
    ASSERT_EQ(Texture->Master(), nullptr);
    FillTexture(Shared, 8, 8, 50);
    const std::unique_ptr<TAdapter> Unresolved = Make(Texture);
    TZOLSkinImageSetItem* Image = Unresolved->BeginEditImage();
    Image->SetSize(12, 6);
    Unresolved->EndEditImage();
    // An ID that resolves to nothing is dropped from the working value, and Apply passes the empty
    // ID on to the texture together with the edited image.
    EXPECT_EQ(Unresolved->Value()->ID(), u"");
    Unresolved->Apply();
    EXPECT_EQ(Texture->ID(), u"");
    EXPECT_EQ(Texture->GetImage()->GetBestItem(96)->Width(), 12);
}

TEST_F(TextureAdapters, BitmapsAndImageSetsGetTheirPixelsBack)
{
    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->SetPixelFormat(TPixelFormat::pf32bit);
    Bitmap->SetSize(5, 3);
    const std::unique_ptr<TAdapter> ForBitmap = Make(Bitmap.get());
    // BeginEditImage returns the image to work on, here resized from 5x3 to 7x2. The edit has to
    // be ended before Apply can carry the new size back to the bitmap.
    ForBitmap->BeginEditImage()->SetSize(7, 2);
    ForBitmap->EndEditImage();
    ForBitmap->Apply();
    EXPECT_EQ(Bitmap->GetWidth(), 7);
    EXPECT_EQ(Bitmap->GetHeight(), 2);
    // A bitmap is not a skin resource, so there is no resource class to report.
    EXPECT_EQ(ForBitmap->ResourceClass(), nullptr);

    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    const std::unique_ptr<TAdapter> ForSet = Make(Set.get());
    ForSet->BeginEditImage()->SetSize(4, 4);
    ForSet->EndEditImage();
    // The edit has been closed but not applied, so the source set must still be untouched.
    EXPECT_TRUE(Set->IsEmpty());
    ForSet->Apply();
    EXPECT_EQ(Set->Items(0)->Width(), 4);
    ForSet->Cancel();
    EXPECT_TRUE(Set->IsEmpty());
}

TEST_F(TextureAdapters, MissingScaleFactorsAndTheImageSetList)
{
    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    Set->Items(0)->SetSize(16, 8);
    std::unique_ptr<TZOLStringList> Missing(TOVIXSETextureEditorHelper::GetMissingScaleFactors(Set.get()));
    // The set already has its 96 dpi image, which leaves 11 of the 12 scale factors. Each label
    // pairs a percentage with its resolution: 120 / 96 = 125% and 480 / 96 = 500%.
    ASSERT_EQ(Missing->Count(), 11);
    EXPECT_EQ(Missing->GetString(0), u"125% / 120 dpi");
    // The object slot carries the enum value as a number, not a pointer to an object, so it must
    // not be dereferenced or freed.
    EXPECT_EQ(NativeInt(Missing->GetObject(0)), NativeInt(TVOZScalingFactor::sf125));
    EXPECT_EQ(Missing->GetString(10), u"500% / 480 dpi");

    const std::unique_ptr<TZOLComboBox> Combo(TZOLComboBox::Create(nullptr));
    // PopulateImageSetCombo addresses the buttons by position, so both must exist before the call,
    // adding first and removing second. With a single image adding is enabled and removing is not;
    // with a full set it is the other way round.
    Combo->Buttons()->Add(u"+");
    Combo->Buttons()->Add(u"-");
    TOVIXSETextureEditorHelper::PopulateImageSetCombo(Combo.get(), Set.get());
    EXPECT_EQ(Combo->Items()->GetString(0), u"100% / 96 dpi - 16x8");
    EXPECT_TRUE(Combo->Buttons()->Items(0)->Enabled());
    EXPECT_FALSE(Combo->Buttons()->Items(1)->Enabled());

    // Together with the 96 dpi image these eleven resolutions complete the set of twelve.
    for (Integer DPI : {120, 144, 168, 192, 216, 240, 288, 336, 384, 432, 480})
        Set->Add(DPI);
    // The helper returns a new list that belongs to the caller; reset frees the previous one.
    Missing.reset(TOVIXSETextureEditorHelper::GetMissingScaleFactors(Set.get()));
    EXPECT_EQ(Missing->Count(), 0);
    EXPECT_FALSE(TOVIXSETextureEditorHelper::HasMissingScaleFactors(Set.get()));
    TOVIXSETextureEditorHelper::PopulateImageSetCombo(Combo.get(), Set.get());
    EXPECT_EQ(Combo->Items()->Count(), 12);
    EXPECT_FALSE(Combo->Buttons()->Items(0)->Enabled());
    EXPECT_TRUE(Combo->Buttons()->Items(1)->Enabled());
    TVOZScalingFactor Factor = TVOZScalingFactor::sf100;
    bool Copy = false;
    // With no factor left to offer, the selector must return false by itself. No modal script is
    // set up here to close a dialog.
    EXPECT_FALSE(TOVIXSETextureScaleFactorSelector::Execute(u"Texture", Set.get(), Factor, Copy));
}

} // namespace
