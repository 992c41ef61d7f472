/*
 * These tests send a skin out to a folder and back again, first through the export and import
 * helpers alone and then through the project manager with its dialogs. MakeSkin supplies a skin
 * with content of many kinds; Tree and ReadBytes show what reached the disk, and ContentOf and the
 * loaded images show what came back. The fixture gives each test an empty target folder and a
 * second one beside it that must stay untouched. The manager tests drive modal dialogs with
 * injected keys, so their steps depend on the order in which the dialogs open.
 */
#include "OVIXSE.ImportExport.h"

#include "ProjectTest.h"
#include "QUD.RecentList.h"
#include "ZOLSkinImageTestData.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.ShellTreeView.h"
#include "ZOL.UI.Dialogs.FolderBrowser.h"
#include "ZOL.UI.Dialogs.MessageBox.h"

#include <cstdlib>

namespace {

void AddText(TVOZSkin* ASkin, const UnicodeString& AFileName, const std::string& ABytes)
{
    // The stream ends with this function, so the skin must have taken the bytes by the time Add
    // returns. No kind is passed; Add has only the file name to go by.
    TBytesStream Stream(TBytes(ABytes.begin(), ABytes.end()));
    ASkin->Files()->Add(AFileName, &Stream, -1);
}

// A skin of every kind: a schema of version 600, an image with drawing parameters, an image set of two
// sizes, a font, a language, a script, a text, a bitmap, details with a preview.
std::unique_ptr<TVOZSkin> MakeSkin()
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // The target attribute is what the import later reports as the skin's version.
    AddText(Skin.get(), u"Schema.xml", "<skin target=\"600\"><forms/></skin>");
    AddText(Skin.get(), u"Other.xml", "<list/>");
    AddText(Skin.get(), u"Fancy.ttf", "not really a font");
    AddText(Skin.get(), u"german.lng", "[MSG]\n1=Hallo\n");
    AddText(Skin.get(), u"Main.script", "begin end.");
    AddText(Skin.get(), u"ReadMe.txt", "read me");
    const std::unique_ptr<TZOLSkinImage> Image = MakeSkinImage(12, 20, NoisePixel);
    Image->SetLayout(TZOLSkinImageLayout::ilVertical);
    // Two frames stacked in a height of 20 make each frame 12 by 10, and the margins and tiled
    // areas below fit into that.
    Image->SetFrameCount(2);
    Image->SetMargins(Rect(1, 2, 3, 4));
    Image->SetContentOffsets(Rect(2, 2, 2, 2));
    Image->SetTiledAreas({1, 2, 5, 3});
    Image->SetStretchMode(TZOLStretchMode::isTile);
    Image->SetHitTestMask(TZOLSkinImageHitTestMode::ihtmTransparent);
    Image->SetAllowColoration(false);
    Skin->Resources()->SaveImage(u"Button", Image.get());
    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    // A new set already has its first item, so only the second size is added. On disk they become
    // Glyph.png and Glyph-192.png.
    Set->Items(0)->SetSize(4, 4);
    PaintSkinImage(*Set->Items(0), NoisePixel);
    TZOLSkinImageSetItem* Large = Set->Add(192);
    Large->SetSize(8, 8);
    PaintSkinImage(*Large, NoisePixel);
    Skin->Resources()->SaveImageSet(u"Glyph", Set.get());
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(3, 2));
    Skin->Resources()->SaveBitmap(u"Back", Dib.get());
    TVOZSkinDetails* Details = Skin->Details();
    Details->SetAuthor(u"Ann");
    Details->SetName(u"Night");
    // The line break is deliberate: the description has to survive the way through a text file
    // with more than one line.
    Details->SetDescription(u"Dark.\r\nVery dark.");
    Details->Preview()->SetSize(4, 3);
    return Skin;
}

std::vector<std::string> Tree(const std::filesystem::path& AFolder)
{
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(AFolder))
        if (!Entry.is_directory()) Names.push_back(std::filesystem::relative(Entry.path(), AFolder).string());
    // The order of a directory walk is not specified, so the names are sorted before they are
    // compared. Folders are left out, so an empty result means that no file was written.
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Progress events are bound to an object and one of its methods, so the recorder is a TObject that
// keeps the values in the order they arrive.
class TSteps : public TObject
{
    RTL_CLASS_INLINE(TSteps, TObject)
public:
    void Step(TObject*, float AValue) { Values.push_back(AValue); }
    std::vector<float> Values;
};

class ImportExport : public ProjectTest
{
protected:
    // The path ends with a slash, and the helpers get it in that form throughout.
    UnicodeString Out() const { return ToPath(Folder / "out") + u"/"; }
    void SetUp() override
    {
        ProjectTest::SetUp();
        std::filesystem::create_directories(Folder / "out");
        // A neighbour of the target folder, where anything written through a link would turn up.
        std::filesystem::create_directories(Folder / "outside");
    }
};

TEST_F(ImportExport, TheFolderHoldsEveryFileByKind)
{
    const std::unique_ptr<TVOZSkin> Skin = MakeSkin();
    const std::unique_ptr<TSteps> Recorder(TSteps::Create());
    TOVIXSEExportHelper::Export(Skin.get(), Out(), true, TZOLProgressEvent(Recorder.get(), &TSteps::Step));
    const std::vector<float>& Steps = Recorder->Values;
    // The list is in plain byte order, so capitals come first and Glyph-192 stands before
    // Glyph.imgset. An image gives a PNG and an XML file; an image set gives its own file plus
    // such a pair for each size. Notes.txt and Preview.bmp come from the skin's details.
    EXPECT_EQ(Tree(Folder / "out"),
              (std::vector<std::string>{"Back.bmp", "Fonts/Fancy.ttf", "Images/Button.png",
                                        "Images/Button.xml", "Images/Glyph-192.png", "Images/Glyph-192.xml",
                                        "Images/Glyph.imgset", "Images/Glyph.png", "Images/Glyph.xml",
                                        "Langs/german.lng", "Notes.txt", "Other.xml", "Preview.bmp",
                                        "ReadMe.txt", "Schema.xml", "Scripts/Main.script"}));
    // One step is reported per file of the skin, not per file written; Button alone writes two.
    EXPECT_EQ(Steps.size(), size_t(Skin->Files()->Count()));
    EXPECT_FLOAT_EQ(Steps.back(), 100);
    EXPECT_NE(ReadBytes(Folder / "out/Images/Button.xml").find("<image"), std::string::npos);
    // Only the PNG check needs the tool. The expectations above have run by then, and a failure
    // there still counts.
    if (std::system("command -v pngcheck >/dev/null") != 0) GTEST_SKIP() << "pngcheck is not installed";
    for (const char* Png : {"Button", "Glyph", "Glyph-192"}) {
        const std::string Command =
            "pngcheck -q '" + (Folder / "out/Images" / Png).string() + ".png' >/dev/null";
        EXPECT_EQ(std::system(Command.c_str()), 0) << Png;
    }
}

TEST_F(ImportExport, ImportGivesEveryFileBackAndThePreviewAndTheNotes)
{
    const std::unique_ptr<TVOZSkin> Skin = MakeSkin();
    TOVIXSEExportHelper::Export(Skin.get(), Out(), true, nullptr);
    const std::unique_ptr<TVOZSkin> Back(TVOZSkin::Create());
    // The import replaces what the skin held: this file must be missing from the names compared
    // below.
    AddText(Back.get(), u"Stale.txt", "gone");
    TOVIXSEImportHelper::Import(Back.get(), Out());

    std::vector<UnicodeString> Expected, Names;
    for (Integer I = 0; I < Skin->Files()->Count(); ++I)
        Expected.push_back(Skin->Files()->Items(I)->GetFileName());
    // The export adds these two, and they come back as ordinary files besides filling the details.
    Expected.push_back(u"Notes.txt");
    Expected.push_back(u"Preview.bmp");
    for (Integer I = 0; I < Back->Files()->Count(); ++I)
        Names.push_back(Back->Files()->Items(I)->GetFileName());
    std::sort(Expected.begin(), Expected.end());
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, Expected);

    for (Integer I = 0; I < Skin->Files()->Count(); ++I) {
        TVOZSkinFile* File = Skin->Files()->Items(I);
        TVOZSkinFile* Other;
        // Other is set by Find, so the test has to stop here when the file is missing.
        ASSERT_TRUE(Back->Files()->Find(File->Name, File->Kind, Other)) << UTF8Encode(File->Name);
        // Images pass through PNG and need not come back with the same bytes, so they are loaded
        // and compared as images. All other kinds must match byte for byte.
        if (File->Kind != TVOZSkinFileKind::sfkImage) {
            EXPECT_EQ(ContentOf(Other), ContentOf(File)) << UTF8Encode(File->Name);
            continue;
        }
        const std::unique_ptr<TZOLSkinImage> A(TZOLSkinImage::Create()), B(TZOLSkinImage::Create());
        Skin->Resources()->LoadImage(File->Name, A.get());
        Back->Resources()->LoadImage(File->Name, B.get());
        // Both images are brought to the unpacked state first, so that Equals compares like with
        // like.
        A->CheckUnpacked();
        B->CheckUnpacked();
        EXPECT_TRUE(A->Equals(B.get())) << UTF8Encode(File->Name);
        EXPECT_EQ(B->Margins(), A->Margins());
        EXPECT_EQ(B->TiledAreas(), A->TiledAreas());
        EXPECT_EQ(B->HitTestMask(), A->HitTestMask());
    }
    TVOZSkinDetails* Details = Back->Details();
    EXPECT_EQ(Details->Author(), u"Ann");
    EXPECT_EQ(Details->Name(), u"Night");
    EXPECT_EQ(Details->Description(), u"Dark.\r\nVery dark.");
    EXPECT_EQ(Details->Preview()->GetWidth(), 4);
    EXPECT_EQ(Details->Version.Version, 600);
}

TEST_F(ImportExport, ImportTakesWhatTheFolderHas)
{
    std::filesystem::create_directories(Folder / "out/Images");
    WriteBytes(Folder / "outside/secret.txt", "secret");
    std::filesystem::create_symlink(Folder / "outside/secret.txt", Folder / "out/Linked.txt");
    // The first line of the notes is the author. With nothing after it, the name and the
    // description stay empty.
    WriteBytes(Folder / "out/Notes.txt", "Bob\n");
    WriteBytes(Folder / "out/Schema.xml", "<skin/>");
    // There is no image of this name beside it, and in the Images folder an XML file is not taken
    // as a file of its own.
    WriteBytes(Folder / "out/Images/Stray.xml", "<image/>");
    const std::unique_ptr<TZOLSkinImage> Image = MakeSkinImage(3, 3, NoisePixel);
    // The reverse case, an image without an XML file: it is imported all the same and has a single
    // frame.
    Image->SaveToFile(ToPath(Folder / "out/Images/Plain.png"), TZOLImageFormat::Of<TZOLImageFormatPNG>());

    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    TOVIXSEImportHelper::Import(Skin.get(), Out());
    TVOZSkinFile* File;
    EXPECT_FALSE(Skin->Files()->Find(u"Linked", TVOZSkinFileKind::sfkText, File))
        << "a link is no regular file";
    EXPECT_FALSE(Skin->Files()->Find(u"Stray", TVOZSkinFileKind::sfkXML, File));
    const std::unique_ptr<TZOLSkinImage> Plain(TZOLSkinImage::Create());
    Skin->Resources()->LoadImage(u"Plain", Plain.get());
    EXPECT_EQ(Plain->Width(), 3);
    EXPECT_EQ(Plain->FrameCount(), 1);
    EXPECT_EQ(Skin->Details()->Author(), u"Bob");
    EXPECT_TRUE(Skin->Details()->Name().empty());
    EXPECT_TRUE(Skin->Details()->Description().empty());
    EXPECT_EQ(Skin->Details()->Version.Version, 350) << "a schema without a target";

    // The same skin is imported again, so this also shows that the version of the first import,
    // 350, does not linger.
    std::filesystem::remove(Folder / "out/Schema.xml");
    TOVIXSEImportHelper::Import(Skin.get(), Out());
    EXPECT_EQ(Skin->Details()->Version.Version, 0);
}

TEST_F(ImportExport, NothingIsWrittenOutsideTheFolder)
{
    // Three ways to leave the folder: steps up with slashes, steps up with backslashes, and an
    // absolute path.
    for (const char16_t* Name : {u"../x", u"a\\..\\..\\b", u"/tmp/abs"}) {
        const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        AddText(Skin.get(), u"Ok.txt", "fine");
        TBytesStream Stream(TBytes{'x'});
        // The kind is given outright and the name carries no extension; the export is what has to
        // reject it. From out/deep, the first name would lead to out/x.txt.
        Skin->Files()->Add(Name, TVOZSkinFileKind::sfkText, &Stream, -1);
        EXPECT_THROW(
            TOVIXSEExportHelper::Export(Skin.get(), ToPath(Folder / "out/deep") + u"/", false, nullptr),
            EVOZException)
            << UTF8Encode(Name);
    }
    EXPECT_FALSE(std::filesystem::exists(Folder / "x.txt"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "out/x.txt"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "b.txt"));

    // A link planted in the folder leads nowhere: neither as a subfolder nor as a file.
    std::filesystem::create_symlink(Folder / "outside", Folder / "out/Images");
    // The link's target does not exist. Writing through the link would create it, and the check of
    // the outside folder would find it.
    std::filesystem::create_symlink(Folder / "outside/schema", Folder / "out/Schema.xml");
    const std::unique_ptr<TVOZSkin> Skin = MakeSkin();
    EXPECT_ANY_THROW(TOVIXSEExportHelper::Export(Skin.get(), Out(), true, nullptr));
    // With the folder link gone, the file link is the one left to stop the second export.
    std::filesystem::remove(Folder / "out/Images");
    EXPECT_ANY_THROW(TOVIXSEExportHelper::Export(Skin.get(), Out(), true, nullptr));
    // One look at the end covers both exports.
    EXPECT_TRUE(Tree(Folder / "outside").empty());
}

TEST_F(ImportExport, ExportChoosesItsFolderInTheFolderBrowser)
{
    std::filesystem::create_directories(Folder / "proj/export");
    std::filesystem::create_directories(Profile / "home");
    const char* Home = std::getenv("HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string SavedHome = Home ? Home : "";
    setenv("HOME", (Profile / "home").c_str(), 1);
    Manager->Open(WriteProject("proj/My.jux6proj", u"Mine"));
    UnicodeString Opened;
    // The first two blocks run in turn while the dialog is open; the last one opens it and returns
    // once it is closed.
    RunModal({[&] {
                  auto* Browser = ModalDialog<TZOLFolderBrowserDialog>();
                  ASSERT_NE(Browser, nullptr);
                  Opened = Browser->ShellTree()->Path();
                  // Right expands the project's folder and Down moves to export, the folder inside
                  // it; Return in the next step accepts it.
                  Inject(VK_RIGHT);
                  Inject(VK_DOWN);
              },
              [&] { Inject(VK_RETURN); }},
             [&] {
                 Manager->Export();
                 return true;
             });
    setenv("HOME", SavedHome.c_str(), 1);
    // The browser starts in the folder of the open project.
    EXPECT_EQ(Opened, ToPath(Folder / "proj"));
    EXPECT_TRUE(std::filesystem::exists(Folder / "proj/export/ToDo.txt"));
    // The chosen folder is also handed on to be opened, here with a slash at the end.
    EXPECT_EQ(ReadBytes(Profile / "opened"), (Folder / "proj/export/").string() + "\n");
}

TEST_F(ImportExport, TheManagerImportsAsANewProjectAndExportsASnapshot)
{
    const UnicodeString Path = WriteProject("Old.jux6proj", u"Old");
    Manager->Open(Path);
    const std::unique_ptr<TVOZSkin> Skin = MakeSkin();
    TOVIXSEExportHelper::Export(Skin.get(), Out(), true, nullptr);
    ASSERT_TRUE(Manager->ImportFromFolder(Out()));
    EXPECT_EQ(Engine->Details()->Name(), u"Night");
    // An imported skin has no project file yet, so the old path must not remain as the place to
    // save to.
    EXPECT_TRUE(Manager->FileName().empty());
    // The project opened before still heads the recent list; the import does not put itself there.
    EXPECT_EQ(Manager->Recents()->Items()->GetString(0), Path);

    // Given a folder, Export needs no browser, and that path is passed on as it stands, without a
    // slash.
    Manager->Export(ToPath(Folder / "again"));
    // The engine writes what its objects hold: its schema, not the image nothing uses.
    EXPECT_TRUE(std::filesystem::exists(Folder / "again/Schema.xml"));
    EXPECT_TRUE(std::filesystem::exists(Folder / "again/ToDo.txt")) << "the owner's files too";
    EXPECT_EQ(ReadBytes(Profile / "opened"), (Folder / "again").string() + "\n");

    // A folder without a schema has no version: nothing changes.
    std::filesystem::create_directories(Folder / "empty");
    const Integer LoadsBefore = Loads;
    // This is the answer to the coming file dialog. The user picks the schema, and its folder is
    // what gets imported.
    Manager->Answers = {ToPath(Folder / "empty/Schema.xml")};
    UnicodeString Warning;
    RunModal({[&] {
                 // The text has to be read before Return closes the box.
                 Warning = ModalDialog<TZOLMessageDialog>()->MessageLabel()->Caption();
                 Inject(VK_RETURN);
             }},
             [&] {
                 Manager->Import();
                 return 0;
             });
    EXPECT_EQ(Warning, u"Cannot load the skin. Unknown version.");
    EXPECT_EQ(Manager->Asked.back().Filter, u"Schema.xml|Schema.xml");
    EXPECT_EQ(Manager->Asked.back().Key, u"ImportExport");
    // The version is checked before anything is loaded, so the load counter stands still and the
    // current project remains.
    EXPECT_EQ(Loads, LoadsBefore);
}

} // namespace
