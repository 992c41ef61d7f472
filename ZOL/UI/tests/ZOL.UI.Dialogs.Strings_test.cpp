/*
 * Tests how the dialogs' texts are taken from the language file. Set writes entries into the
 * shared LangFile(), and they take effect when Load is called. Load also changes the edit menu's
 * captions and the size unit words, which are held outside TZOLDialogsStrs, so the fixture cleans
 * up more than the dialog texts.
 */
#include "ZOL.UI.Dialogs.Strings.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.Utils.Strings.h"

#include <gtest/gtest.h>

namespace {

// The edit menu's own captions come back afterwards.
class DialogsStrs : public testing::Test
{
protected:
    void SetUp() override
    {
        // The six edit actions are numbered 0 to 5, and each caption is kept under its number.
        for (Integer I = 0; I < 6; ++I)
            FEditCaptions[size_t(I)] = TZOLEditContextMenu::Caption(TZOLEditAction(I));
    }
    void TearDown() override
    {
        LangFile()->Clear();
        // Loading from the cleared file brings the defaults back. It has to come before the loop,
        // because Load may write the edit captions itself.
        TZOLDialogsStrs::Load();
        for (Integer I = 0; I < 6; ++I)
            TZOLEditContextMenu::SetCaption(TZOLEditAction(I), FEditCaptions[size_t(I)]);
    }
    static void Set(const char16_t* AKey, const char16_t* AValue)
    {
        LangFile()->WriteString(u"CommonDialogs", AKey, AValue);
    }

    std::array<UnicodeString, 6> FEditCaptions;
};

TEST_F(DialogsStrs, ListsReplaceOnlyTheirNonEmptyParts)
{
    // Parts are separated by a bar and matched by position. The empty second part leaves "&No" in
    // place, and the buttons after the third keep their defaults.
    Set(u"BS", u"&Ja||OK!");
    Set(u"MsgBoxCaptions", u"Warnung");
    // Two of four units are given, so MB and GB remain as they were.
    Set(u"SizePrefixes", u"o|Ko");
    Set(u"B4", u"Anwenden");
    Set(u"SA", u"Alles");
    TZOLDialogsStrs::Load();

    struct TCase
    {
        TZOLDialogButton Button;
        const char16_t* Caption;
    };
    for (const TCase& C :
         {TCase{TZOLDialogButton::dbYes, u"&Ja"}, TCase{TZOLDialogButton::dbNo, u"&No"},
          TCase{TZOLDialogButton::dbOK, u"OK!"}, TCase{TZOLDialogButton::dbCancel, u"Cancel"},
          TCase{TZOLDialogButton::dbClose, u"&Close"}})
        EXPECT_EQ(TZOLDialogsStrs::Button(C.Button), C.Caption);
    EXPECT_EQ(TZOLDialogsStrs::MessageCaption(0), u"Warnung");
    EXPECT_EQ(TZOLDialogsStrs::MessageCaption(3), u"Confirm");
    // An index behind the last caption gives an empty text.
    EXPECT_EQ(TZOLDialogsStrs::MessageCaption(4), u"");
    EXPECT_EQ(zoGetSizeUnitWords(), (TZOLSizeUnitWords{u"o", u"Ko", u"MB", u"GB"}));
    EXPECT_EQ(TZOLDialogsStrs::Apply(), u"Anwenden");
    // The entry SA ends up in the edit menu, while Undo, which has no entry here, keeps its
    // caption.
    EXPECT_EQ(TZOLEditContextMenu::Caption(TZOLEditAction::eaSelectAll), u"Alles");
    EXPECT_EQ(TZOLEditContextMenu::Caption(TZOLEditAction::eaUndo), u"Undo");
    EXPECT_EQ(TZOLDialogsStrs::BrowseFolder(), u"Browse Folder");
}

TEST_F(DialogsStrs, LoadingAnotherLanguageStartsFromTheDefaults)
{
    Set(u"BS", u"&Ja|&Nein");
    Set(u"SizePrefixes", u"o|Ko|Mo|Go");
    Set(u"Search", u"Suchen");
    TZOLDialogsStrs::Load();
    // The second language has a single entry. Whatever it does not mention must return to the
    // default and not stay German.
    LangFile()->Clear();
    Set(u"B3", u"Neuer Ordner");
    TZOLDialogsStrs::Load();

    EXPECT_EQ(TZOLDialogsStrs::Button(TZOLDialogButton::dbYes), u"&Yes");
    EXPECT_EQ(TZOLDialogsStrs::Search(), u"Type here to search");
    EXPECT_EQ(TZOLDialogsStrs::NewFolder(), u"Neuer Ordner");
    // The unit words are reset as well, although they are read through a separate function.
    EXPECT_EQ(zoGetSizeUnitWords(), (TZOLSizeUnitWords{u"B", u"KB", u"MB", u"GB"}));
}

} // namespace
