/*
 * Tests the language chooser against a temporary folder with three small language files. SetUp
 * points the language lookup at that folder and writes the files; the dialogs then list them,
 * preselect one by the LANGUAGE variable and load the choice into the shared LangFile(). Because
 * the variable and LangFile() belong to the whole process, TearDown puts the first back and clears
 * the second, so that no test depends on the one before.
 */
#include "ZOL.UI.Dialogs.Language.h"

#include "TestModal.h"
#include "TestZOLControls.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.ImageComboBox.h"
#include "ZOL.UI.ImageList.h"

#include "ZOL.Graphics.Images.h"

#include "RTL.Strings.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;

class LanguageDialog : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        std::string Template = (fs::temp_directory_path() / "ovix-langdlg-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string's own buffer, so Template holds the
        // real path only after this call.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        LangSetFolder(UTF8ToString(Folder.string()) + u"/");
        const char* Language = std::getenv("LANGUAGE");
        // Copied at once, because a later setenv may invalidate the pointer from getenv. An empty
        // optional means the variable was not set, which differs from being set to nothing.
        SavedLanguage = Language ? std::optional<std::string>(Language) : std::nullopt;
        // In folder order: Russian, English, French (with a flag).
        Write("1.lng", 1049, u"\u0420\u0443\u0441\u0441\u043A\u0438\u0439", false);
        Write("2.lng", 1033, u"english", false);
        Write("3.lng", 1036, u"Fran\u00E7ais", true);
    }
    void TearDown() override
    {
        // A variable that did not exist before is removed again and not left behind as an empty
        // one.
        SavedLanguage ? setenv("LANGUAGE", SavedLanguage->c_str(), 1) : unsetenv("LANGUAGE");
        LangFile()->Clear();
        std::error_code Error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not keep the base class from tearing down.
        fs::remove_all(Folder, Error);
        TModalTest::TearDown();
    }
    // Writes one language file with its identifier and name and, on request, a 32 x 32 PNG as its
    // icon.
    void Write(const std::string& AName, Integer ALangId, const UnicodeString& ATitle, bool AFlag)
    {
        const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
        Ini->WriteString(u"File", u"LangId", IntToStr(ALangId));
        Ini->WriteString(u"File", u"Name", ATitle);
        if (AFlag) {
            std::vector<TZOLPixel32> Blue(32 * 32, TZOLPixel32{255, 0, 0, 255});
            const std::unique_ptr<TZOLImage> Flag(TZOLImage::Create(Blue.data(), 32, 32));
            const std::unique_ptr<TMemoryStream> Png(TMemoryStream::Create());
            Flag->SaveToStream(Png.get(), TZOLImageFormatRepository::GetFormatByExt(u".png"));
            // Saving leaves the position behind the last byte, so the stream is rewound before it
            // is read into the file.
            Png->SetPosition(0);
            Ini->WriteStream(u"File", u"Icon", Png.get());
        }
        // ASSERT_TRUE returns from this helper alone; a caller goes on after a failure.
        ASSERT_TRUE(Ini->SaveToFile(UTF8ToString((Folder / AName).string()), nullptr));
    }
    std::vector<UnicodeString> Names(TZOLLanguageDialog* ADialog)
    {
        std::vector<UnicodeString> Result;
        TZOLImageComboBoxItems* Items = ADialog->ComboBox()->Items();
        for (Integer I = 0; I < Items->Count(); ++I)
            Result.push_back(Items->Items(I)->Text());
        return Result;
    }
    // A negative index means that nothing is selected and must not be used to look up an item.
    UnicodeString Selected(TZOLLanguageDialog* ADialog)
    {
        TZOLImageComboBox* Combo = ADialog->ComboBox();
        return Combo->ItemIndex() < 0 ? UnicodeString(u"none")
                                      : Combo->Items()->Items(Combo->ItemIndex())->Text();
    }

    fs::path Folder;
    std::optional<std::string> SavedLanguage;
};

TEST_F(LanguageDialog, TheLanguagesAreSortedByNameWithTheirFlags)
{
    const std::unique_ptr<TZOLLanguageDialog> Dialog(TZOLLanguageDialog::Create(HWND(nullptr)));
    EXPECT_EQ(Dialog->Caption(), u"Select Language");
    EXPECT_TRUE(Dialog->StayOnTop());
    // The order ignores case: by character code "F" (0x46) would come before "e" (0x65), yet
    // "english" is first.
    EXPECT_EQ(Names(Dialog.get()),
              (std::vector<UnicodeString>{u"english", u"Fran\u00E7ais",
                                          u"\u0420\u0443\u0441\u0441\u043A\u0438\u0439"}));
    TZOLImageComboBoxItems* Items = Dialog->ComboBox()->Items();
    EXPECT_EQ(Items->Items(0)->Tag(), 1033);
    // Sorting moves the items, so Data keeps the position in folder order: English comes from the
    // second file and has 1, Russian from the first and has 0.
    EXPECT_EQ(Items->Items(0)->Data, 1) << "the file's index";
    EXPECT_EQ(Items->Items(0)->ImageIndex(), -1) << "no flag";
    // Only languages with a flag add an image, so the French one is image 0 although its item is
    // number 1.
    EXPECT_EQ(Items->Items(1)->ImageIndex(), 0);
    EXPECT_EQ(Dialog->Images()->Count(), 1);
    EXPECT_EQ(Items->Items(2)->Data, 0);

    Dialog->Show();
    PumpMessages();
    WriteControlPng("language_dialog", Null, Dialog.get());
    EXPECT_EQ(Dialog->ClientWidth(), 220);
    // The button is 100 wide and centred in 220: (220 - 100) / 2 = 60, up to 160.
    EXPECT_EQ(
        Dialog->ButtonOK()->BoundsRect(),
        Rect(60, Dialog->ClientHeight() - 8 - Dialog->ButtonOK()->Height(), 160, Dialog->ClientHeight() - 8));
}

TEST_F(LanguageDialog, TheUsersLanguageIsPreselectedElseEnglishElseTheFirst)
{
    struct TCase
    {
        const char* Language;
        UnicodeString Expected;
    };
    // French has a file and is chosen; German has none, so English steps in.
    for (const TCase& C : {TCase{"fr_FR", u"Fran\u00E7ais"}, TCase{"de_DE", u"english"}}) {
        setenv("LANGUAGE", C.Language, 1);
        const std::unique_ptr<TZOLLanguageDialog> Dialog(TZOLLanguageDialog::Create(HWND(nullptr)));
        EXPECT_EQ(Selected(Dialog.get()), C.Expected) << C.Language;
    }
    // Without the English file, German falls back to the first item as sorted. That is French,
    // although the Russian file comes first in the folder.
    fs::remove(Folder / "2.lng");
    setenv("LANGUAGE", "de_DE", 1);
    const std::unique_ptr<TZOLLanguageDialog> Dialog(TZOLLanguageDialog::Create(HWND(nullptr)));
    EXPECT_EQ(Selected(Dialog.get()), u"Fran\u00E7ais") << "the first";
}

TEST_F(LanguageDialog, ExecuteLoadsTheChosenLanguageWhateverClosedTheDialog)
{
    setenv("LANGUAGE", "de_DE", 1);
    // TZOLLanguageDialog::Execute gives no result to pass on, so the wrapper returns a fixed true
    // for RunModal.
    const auto Execute = [] {
        TZOLLanguageDialog::Execute();
        return true;
    };
    // German has no file, so English is preselected at the top, and one Down reaches French.
    RunModal({[&] { Inject(VK_DOWN); }, [&] { Inject(VK_RETURN); }}, Execute);
    EXPECT_EQ(LangFile()->GetLangId(), 1036);
    EXPECT_EQ(LangFile()->GetShortFileName(), u"3.lng");
    // Escape loads a language too: the preselected English replaces the French of the first run.
    RunModal({[&] { Inject(VK_ESCAPE); }}, Execute);
    EXPECT_EQ(LangFile()->GetLangId(), 1033);
}

} // namespace
