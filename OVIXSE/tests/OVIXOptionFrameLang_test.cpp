/*
 * Drives the language page of the options dialog against small language files written into the
 * test's own program folder. The fixture writes the files first and registers the page after them;
 * a test then opens the page, moves the focus between cards or picks a code page, and looks at the
 * card order, the Apply button, the loaded language file and the default code page. The loaded
 * texts, the default code page and the LANGUAGE variable belong to the whole process, so the
 * fixture clears them or puts them back after a test.
 */
#include "OVIXOptionFrameLang.h"

#include "OVIXOptionFrameLangClasses.h"
#include "OptionsPagesTest.h"

#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.TreeList.Types.h"
#include "ZOL.Utils.Encodings.h"

#include <fstream>

namespace {

// Adds four languages to the options pages' bench. English has no file written here, yet the tests
// expect its card too, which makes five.
class LanguagePage : public TOptionsPagesTest
{
protected:
    void SetUp() override
    {
        TOptionsPagesTest::SetUp();
        SavedCodePage = zoDefaultCodePage();
        // An unset variable leaves SavedLanguage empty, which TearDown takes as the sign to unset
        // it again.
        if (const char* Language = std::getenv("LANGUAGE")) SavedLanguage = Language;
        Language("russian.lng", u"Русский", 1049, u"6000");
        // The file's own code page, 1250, differs from the 1251 that the tests choose on the page,
        // so a test can tell which of the two won.
        Language("deutsch.lng", u"Deutsch", 1031, u"6000", u"ANSICP=1250\n");
        Language("dansk.lng", u"Dansk", 1030, u"6000");
        // The lower VersionId, 5000 against 6000, sets this file apart as the outdated one.
        Language("cestina.lng", u"Čeština", 1029, u"5000");
        OptionsFrames()->AddFrame<TOVIXOptionsFrameLang>(false);
    }
    void TearDown() override
    {
        TOptionsPagesTest::TearDown();
        LangFile()->Clear();
        zoSetDefaultCodePage(SavedCodePage);
        if (SavedLanguage.empty())
            unsetenv("LANGUAGE");
        else
            setenv("LANGUAGE", SavedLanguage.c_str(), 1);
    }
    // Writes one UTF-8 language file with a byte order mark. AExtra lands inside the [File]
    // section, so it must consist of whole lines, each with its line break. The page caption is
    // the language's own name, which lets a test see from the page which file is loaded.
    void Language(const std::string& AFile, const UnicodeString& AName, Integer ALangId,
                  const UnicodeString& AVersion, const UnicodeString& AExtra = {})
    {
        // The stream is a temporary: the file is flushed and closed when the statement ends, so it
        // is complete on return.
        std::ofstream(Folder / "program/Langs" / AFile)
            << "\xEF\xBB\xBF" << UTF8Encode(u"[File]\nName=" + AName + u"\nAuthor=The " + AName + u" team\nLangId=" +
                          IntToStr(ALangId) + u"\nVersionId=" + AVersion + u"\n" + AExtra +
                          u"[OptionsFrameLang]\nCaption=" + AName + u"\n");
    }
    // A failed opening is reported but does not stop the test here, as the function has to return
    // a value.
    TOVIXOptionsFrameLang* OpenPage()
    {
        EXPECT_NE(Open(TOVIXOptionsFrameLang::GetID()), nullptr);
        return Page<TOVIXOptionsFrameLang>();
    }
    static std::vector<UnicodeString> Cards(TOVIXLangBox* ABox)
    {
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < ABox->ItemCount(); ++I)
            Result.push_back(ABox->Items(I)->FileName);
        return Result;
    }
    // Takes the colour from the row colour routine rather than from a picture; the background it
    // also delivers is dropped.
    static TAlphaColor TextColor(TOVIXLangBox* ABox, TOVIXLangBoxItem* AItem)
    {
        TAlphaColor Background{}, Text{};
        ABox->LangSubClass()->GetRowColors(false, Background, Text, AItem);
        return Text;
    }
    // Finds the entry by the number kept as its object, not by its caption, and then calls
    // OnSelect by hand so that the page's handler runs for the choice.
    static void SelectCodePage(TOVIXOptionsFrameLang* APage, Integer ACodePage)
    {
        TZOLComboBox* Box = APage->cbCodePage;
        Box->SetItemIndex(Box->IndexOfObject(zoTagToObject(NativeUInt(ACodePage))));
        if (Box->OnSelect) Box->OnSelect(Box);
    }

    Integer SavedCodePage = 0;
    std::string SavedLanguage;
};

TEST_F(LanguagePage, CardsStandInTheirGroupsAndOutdatedOnesComeLastDimmed)
{
    TOVIXOptionsFrameLang* Page = OpenPage();
    ASSERT_NE(Page, nullptr);
    TOVIXLangBox* Box = Page->LangBox;
    // Not the order in which the files were written: Danish comes before German, and Czech comes
    // last although its file name would sort before both.
    EXPECT_EQ(Cards(Box), (std::vector<UnicodeString>{u"english.lng", u"russian.lng", u"dansk.lng", u"deutsch.lng",
                                                       u"cestina.lng"}));
    TZOLTreeListGroups* Groups = Box->SubClass()->Groups();
    ASSERT_EQ(Groups->Count(), 2);
    EXPECT_EQ(Groups->Items(0)->Caption(), u"1. Built-in languages");
    EXPECT_EQ(Groups->Items(1)->Caption(), u"2. Other languages");
    EXPECT_EQ(Groups->Items(0)->Links()->Count(), 2);

    TOVIXLangBoxItem* English = Box->FindByFileName(u"english.lng");
    TOVIXLangBoxItem* Czech = Box->FindByFileName(u"cestina.lng");
    EXPECT_EQ(Box->FocusedItem(), English);
    EXPECT_EQ(English->LangId, 1033);
    EXPECT_EQ(English->GetValue(0), u"English");
    EXPECT_EQ(Czech->GetValue(1), u"The Čeština team");
    EXPECT_TRUE(Czech->Flags.Contains(TOVIXLangBoxItemFlag::lbifOutdated));
    EXPECT_FALSE(English->Flags.Contains(TOVIXLangBoxItemFlag::lbifOutdated));
    EXPECT_FALSE(English->Flags.Contains(TOVIXLangBoxItemFlag::lbifNotBuiltIn));
    EXPECT_EQ(TextColor(Box, Czech), Box->Style()->RowColorDisabledText()->GetValue());
    // Rules out that the disabled colour is simply the colour of every row.
    EXPECT_NE(TextColor(Box, Czech), TextColor(Box, Box->FindByFileName(u"dansk.lng")));
    EXPECT_EQ(Page->cbCodePage->Items()->GetString(0), u"Default");
    WriteDialogPng("OptionsPage_Language");
}

TEST_F(LanguagePage, ResetFocusesTheUsersLanguageElseEnglishAndTheDefaultCodePage)
{
    TOVIXOptionsFrameLang* Page = OpenPage();
    struct TCase
    {
        const char* Language;
        const char16_t* File;
    };
    // No file has a French language, so fr_FR falls back to English, while de_DE finds the German
    // file.
    for (const TCase& C : {TCase{"de_DE", u"deutsch.lng"}, TCase{"fr_FR", u"english.lng"}}) {
        setenv("LANGUAGE", C.Language, 1);
        // Each round starts from a card and a code page that are both wrong for the result, so the
        // reset has to move both.
        Page->LangBox->SetFocusedNode(Page->LangBox->FindByFileName(u"dansk.lng"));
        SelectCodePage(Page, 1251);
        OptionsDialogInstance()->ResetPage();
        EXPECT_EQ(Page->LangBox->FocusedItem()->FileName, C.File) << C.Language;
        EXPECT_EQ(Page->cbCodePage->ItemIndex(), 0) << C.Language;
    }
    // The last round ends on English and entry 0, yet Apply stays enabled: coming back does not
    // withdraw a change.
    EXPECT_TRUE(ApplyEnabled());
}

TEST_F(LanguagePage, OnlyAnotherLanguageEnablesApply)
{
    TOVIXOptionsFrameLang* Page = OpenPage();
    EXPECT_FALSE(ApplyEnabled());
    Page->LangBox->SetFocusedNode(Page->LangBox->FindByFileName(u"russian.lng"));
    Page->LangBox->SetFocusedNode(Page->LangBox->FindByFileName(u"english.lng"));
    PumpMessages();
    // The first change was one; the second alone would not have been.
    EXPECT_TRUE(ApplyEnabled());
    Apply();
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(LangFile()->GetShortFileName(), u"english.lng");
    Page->LangBox->SetFocusedNode(Page->LangBox->FindByFileName(u"russian.lng"));
    // Clearing the focus on the way back does not cancel the change that the Russian card made.
    Page->LangBox->SetFocusedNode(nullptr);
    Page->LangBox->SetFocusedNode(Page->LangBox->FindByFileName(u"english.lng"));
    EXPECT_TRUE(ApplyEnabled());
}

// Neither clearing the focus nor returning to the language already loaded counts as a change.
TEST_F(LanguagePage, TheCurrentCardAloneLeavesApplyDisabled)
{
    TOVIXOptionsFrameLang* Page = OpenPage();
    Page->LangBox->SetFocusedNode(nullptr);
    Page->LangBox->SetFocusedNode(Page->LangBox->FindByFileName(u"english.lng"));
    PumpMessages();
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(LanguagePage, ApplyLoadsTheLanguageAndThePagesCodePageBeatsItsAnsiCodePage)
{
    TOVIXOptionsFrameLang* Page = OpenPage();
    Page->LangBox->SetFocusedNode(Page->LangBox->FindByFileName(u"deutsch.lng"));
    SelectCodePage(Page, 1251);
    Apply();
    EXPECT_EQ(LangFile()->GetShortFileName(), u"deutsch.lng");
    EXPECT_EQ(zoDefaultCodePage(), 1251);
    // The dialog speaks the new language, and the reload kept the card list and the choice.
    EXPECT_EQ(Page->Caption(), u"Deutsch");
    EXPECT_EQ(Page->LangBox->FocusedItem()->FileName, u"deutsch.lng");
    EXPECT_EQ(Page->cbCodePage->GetSelectedObject(), zoTagToObject(1251));

    // A double click applies at once; the file's own code page stands when the page keeps it.
    TOVIXLangBoxItem* English = Page->LangBox->FindByFileName(u"english.lng");
    Page->LangBox->SetFocusedNode(English);
    // Calls the handler directly, without Apply(), so the language can only have been loaded by
    // the double click.
    Page->LangBox->SubClass()->OnNodeDblClicked(Page->LangBox, English);
    EXPECT_EQ(LangFile()->GetShortFileName(), u"english.lng");
    // The 1251 chosen earlier still stands on the page, so loading another language leaves it in
    // force.
    EXPECT_EQ(zoDefaultCodePage(), 1251);
}

} // namespace
