/*
 * Tests how the engine's present state is written into a new skin and how the skin's ID is
 * computed. The tests put scenes into the global manager, by loading a skin or adding them
 * directly, then save and read the resulting schema and files. The ID is an MD5 over some of the
 * files, the schema among them, so a stable order of writing is needed for a reloaded skin to keep
 * its ID. Scenes added by hand are taken out again before their test ends.
 */
#include "VOZ.Skins.Builder.h"

#include "VOZSkinLoadingTestSupport.h"

#include "VOZ.Expressions.h"
#include "VOZ.Layout.h"
#include "VOZ.Schema.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Hashes.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// A scene with nothing to store.
class TUnstoredSkinForm final : public TImplements<TTestSkinForm, IVOZSchemaCustomStoring>
{
    // The builder asks NeedsStoring first; with false the scene gets no form element, so Load and
    // Save can stay empty.
    RTL_CLASS_INLINE(TUnstoredSkinForm, TTestSkinForm)
public:
    TUnstoredSkinForm() = default;
    void Load(TZOLXMLNode*, TVOZSchema*) override {}
    void Save(TZOLXMLNode*, TVOZSchema*) override {}
    bool NeedsStoring() override { return false; }
};

class SkinBuilder : public TSkinLoadingTest
{
protected:
    static std::unique_ptr<TVOZSkin> Saved()
    {
        auto Skin = std::unique_ptr<TVOZSkin>(TVOZSkin::Create());
        // The new skin is filled from the global manager, so the result depends on what the test
        // has loaded or added there.
        VOZManager()->SaveSkin(Skin.get());
        return Skin;
    }
    static std::unique_ptr<TZOLXMLDocument> SchemaOf(TVOZSkin* ASkin)
    {
        // The caller owns the document, and changing it leaves the skin's stored schema as it was.
        return std::unique_ptr<TZOLXMLDocument>(ASkin->Resources()->LoadSchema(u"Schema"));
    }
    static void Put(TVOZSkinFiles* AFiles, const UnicodeString& AName, TVOZSkinFileKind AKind,
                    const std::string& AData)
    {
        TBytesStream Stream(TBytes(AData.begin(), AData.end()));
        AFiles->Add(AName, AKind, &Stream, -1);
    }
};

TEST_F(SkinBuilder, TheSchemaIsWrittenInItsOrderAndReadsBackToTheSameBytesAndID)
{
    auto Skin = SkinOf(SkinSchema);
    Skin->Details()->Version.Version = 600;
    VOZManager()->LoadSkin(Skin.get());
    // An empty texture is added so that the check for image files below has something to catch.
    TVOZLayoutTexture::Create()->SetParent(SceneNamed(u"Main")->Layout());

    auto First = Saved();
    const auto Document = SchemaOf(First.get());
    TZOLXMLNode* Root = Document->FindNode(u"skin");
    ASSERT_NE(Root, nullptr);
    std::vector<UnicodeString> Parts;
    for (Integer I = 0; I < Root->Count(); ++I)
        Parts.emplace_back(Root->Nodes(I)->NodeName().View());
    // The order of the sections is part of the format: the ID is taken over the bytes of the
    // schema, so moving a section would give an unchanged skin a new ID.
    EXPECT_EQ(Parts, (std::vector<UnicodeString>{u"properties", u"variables", u"forms", u"providers",
                                                 u"localizations"}));
    EXPECT_EQ(Root->Attributes()->Items(0)->Name.View(), u"target");
    EXPECT_EQ(Root->Attributes()->GetValue(u"target"), u"600");
    // An MD5 has 16 bytes, written as 32 lower-case hexadecimal digits. Saving also puts the new
    // ID into the engine's manifest.
    const UnicodeString ID = Root->Attributes()->GetValue(u"ID");
    EXPECT_TRUE(std::regex_match(UTF8Encode(ID), std::regex("[0-9a-f]{32}"))) << UTF8Encode(ID);
    EXPECT_EQ(VOZManager()->Manifest()->ID(), ID);
    EXPECT_EQ(Root->FindNode(u"forms")->Nodes(1)->Attributes()->GetValue(u"master"), u"Main");
    EXPECT_EQ(Root->FindNode(u"providers")->Count(), 1);
    EXPECT_EQ(First->Details()->Version.Version, 600);
    // The scenes' empty textures leave no image files.
    for (Integer I = 0; I < First->Files()->Count(); ++I)
        EXPECT_NE(First->Files()->Items(I)->Kind, TVOZSkinFileKind::sfkImage)
            << UTF8Encode(First->Files()->Items(I)->Name);

    // The ID covers the schema as it reads without the ID.
    Root->Attributes()->SetValue(u"ID", u"");
    // The schema contains the ID and is itself hashed, so the ID has to be blank while it is
    // computed. To repeat that, the files are copied into a second skin, whose schema is then
    // replaced by one with an empty ID.
    auto Unsigned = std::unique_ptr<TVOZSkin>(TVOZSkin::Create());
    for (Integer I = 0; I < First->Files()->Count(); ++I)
        Unsigned->Files()->Add(First->Files()->Items(I)->Name, First->Files()->Items(I)->Kind,
                               First->Files()->Items(I)->Data.get());
    // Has to come after the copying, which brings the signed schema along under the same name.
    Unsigned->Resources()->SaveSchema(u"Schema", Document.get());
    EXPECT_EQ(TVOZSkinBuilder::ComputeID(Unsigned->Files()), ID);

    // Loading the saved skin and saving again gives the same bytes, so nothing is lost, added or
    // reordered on the way.
    VOZManager()->LoadSkin(First.get());
    auto Second = Saved();
    EXPECT_EQ(FileBytes(Second.get(), u"Schema", TVOZSkinFileKind::sfkXML),
              FileBytes(First.get(), u"Schema", TVOZSkinFileKind::sfkXML));
    EXPECT_EQ(VOZManager()->Manifest()->ID(), ID);
}

// The ID is the MD5 of the image, image set, XML and script files in the case-folded order of their file
// names; fonts, bitmaps, localizations and texts do not count.
TEST_F(SkinBuilder, TheIDHashesOnlyTheDrawingAndSchemaFilesInFileNameOrder)
{
    auto Files = std::unique_ptr<TVOZSkinFiles>(TVOZSkinFiles::Create());
    // Added out of order on purpose: by name the contents read "123", in the order of adding they
    // would read "213".
    Put(Files.get(), u"b", TVOZSkinFileKind::sfkImage, "2");
    Put(Files.get(), u"A", TVOZSkinFileKind::sfkXML, "1");
    Put(Files.get(), u"c", TVOZSkinFileKind::sfkScript, "3");
    const std::string Expected = "123";
    const UnicodeString ID = TVOZSkinBuilder::ComputeID(Files.get());
    // The hash runs over the joined contents alone, with no names or separators between them.
    EXPECT_EQ(ID, TZOLHash::Calculate<TZOLHashMD5>(Expected.data(), Cardinal(Expected.size())).AsString());

    struct TCase
    {
        const char16_t* Name;
        TVOZSkinFileKind Kind;
        bool Changes;
    };
    // The first four kinds leave the ID as it is. The image set adds to the hashed files, and the
    // last case gives the name and kind of an existing file new contents.
    for (const TCase& Case : {TCase{u"Font", TVOZSkinFileKind::sfkFont, false},
                              TCase{u"Preview", TVOZSkinFileKind::sfkBitmap, false},
                              TCase{u"english", TVOZSkinFileKind::sfkLocalization, false},
                              TCase{u"Notes", TVOZSkinFileKind::sfkText, false},
                              TCase{u"Set", TVOZSkinFileKind::sfkImageSet, true},
                              TCase{u"b", TVOZSkinFileKind::sfkImage, true}}) {
        // Each case starts from its own copy, so that changes do not add up.
        auto Changed = std::unique_ptr<TVOZSkinFiles>(TVOZSkinFiles::Create());
        for (Integer I = 0; I < Files->Count(); ++I)
            Changed->Add(Files->Items(I)->Name, Files->Items(I)->Kind, Files->Items(I)->Data.get());
        Put(Changed.get(), Case.Name, Case.Kind, "new");
        EXPECT_EQ(TVOZSkinBuilder::ComputeID(Changed.get()) != ID, Case.Changes) << UTF8Encode(Case.Name);
    }
}

TEST_F(SkinBuilder, ScenesWithNothingToStoreAreLeftOutAndOnesThatCannotStoreRaise)
{
    const std::unique_ptr<TUnstoredSkinForm> Unstored(TUnstoredSkinForm::Create());
    Unstored->SetName(u"Quiet");
    // The manager gets a pointer to a form that the test owns, so the form has to be removed
    // before the unique_ptr frees it.
    VOZManager()->Forms()->Add(Unstored.get());
    // The forms element is written even when it has no children. The temporary skin and document
    // live until the end of the full expression, long enough for the nodes to be read.
    EXPECT_EQ(SchemaOf(Saved().get())->FindNode(u"skin")->FindNode(u"forms")->Count(), 0);
    VOZManager()->Forms()->Remove(Unstored.get());

    // A plain test form does not offer the storing interface. Leaving it out silently would lose a
    // scene, so the save raises an error that names it.
    TTestSkinForm* Plain = NewForm();
    Plain->SetName(u"Plain");
    VOZManager()->Forms()->Add(Plain);
    try {
        (void)Saved();
        ADD_FAILURE() << "nothing raised";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"TVOZSkinBuilder>Plain");
    }
    // Reached after a failed check as well, because ADD_FAILURE does not leave the test.
    VOZManager()->Forms()->Remove(Plain);
}

} // namespace
