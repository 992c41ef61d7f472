/*
 * Keeps one process-wide set of dialog texts and overlays it with the current language. Load first
 * restores the English defaults through Reset, then replaces the texts the language file supplies;
 * the getters only read the result. The size units and edit-menu captions are kept elsewhere, so
 * both routines push them out to their owners. Load has to be called again after a language
 * change, as nothing here follows one by itself.
 */
#include "ZOL.UI.Dialogs.Strings.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.Utils.Strings.h"

namespace {

constexpr const char16_t* Section = u"CommonDialogs";

// The array order matters: Buttons follows TZOLDialogButton, MessageCaptions follows TMsgDlgType,
// and the language file's lists use the same order.
struct TStrings
{
    std::array<UnicodeString, 12> Buttons{u"&Yes",       u"&No",         u"OK",      u"Cancel",
                                          u"&Abort",     u"&Retry",      u"&Ignore", u"&All",
                                          u"N&o to All", u"Yes to &All", u"&Help",   u"&Close"};
    std::array<UnicodeString, 5> MessageCaptions{u"Warning", u"Error", u"Information", u"Confirm", u""};
    UnicodeString BrowseFolder = u"Browse Folder";
    UnicodeString IncludeSubFolders = u"Include sub-folders";
    UnicodeString NewFolder = u"New folder";
    UnicodeString Apply = u"Apply";
    UnicodeString Search = u"Type here to search";
    UnicodeString SearchNoResults = u"No results matching your search query";
};

TStrings& Strings()
{
    static TStrings Instance;
    return Instance;
}

void ReadKey(const char16_t* AKey, UnicodeString& AText)
{
    UnicodeString Value;
    if (LangFile()->TryReadString(Section, AKey, Value)) AText = std::move(Value);
}

// Part N of the list replaces AParts[N] when it is not empty.
template <size_t N> void ReadParts(const char16_t* AKey, std::array<UnicodeString, N>& AParts)
{
    UnicodeString Value;
    if (!LangFile()->TryReadString(Section, AKey, Value)) return;
    // With "BS" as "&Ja||OK", part 0 replaces "&Yes", the empty part 1 leaves "&No", and the parts
    // past the end leave their defaults; parts beyond N are not read.
    for (size_t I = 0; I < N; ++I)
        if (UnicodeString Part = LangExtractPart(Value, Integer(I)); !Part.empty())
            AParts[I] = std::move(Part);
}

struct TEditMenuText
{
    const char16_t* Key;
    TZOLEditAction Action;
    const char16_t* Default;
};

constexpr TEditMenuText EditMenuTexts[] = {
    {u"B5", TZOLEditAction::eaUndo, u"Undo"},     {u"B6", TZOLEditAction::eaCut, u"Cut"},
    {u"B7", TZOLEditAction::eaCopy, u"Copy"},     {u"B8", TZOLEditAction::eaPaste, u"Paste"},
    {u"B9", TZOLEditAction::eaDelete, u"Delete"}, {u"SA", TZOLEditAction::eaSelectAll, u"Select All"}};

} // namespace

void TZOLDialogsStrs::Reset()
{
    // Assigned into the same object, so references handed out by the getters stay valid but show
    // the new text.
    Strings() = TStrings();
    zoSetSizeUnitWords({u"B", u"KB", u"MB", u"GB"});
    for (const TEditMenuText& Text : EditMenuTexts)
        TZOLEditContextMenu::SetCaption(Text.Action, Text.Default);
}

void TZOLDialogsStrs::Load()
{
    // Without this, a key absent from the new language would keep the previous language's text.
    Reset();
    TStrings& S = Strings();
    ReadKey(u"L1", S.BrowseFolder);
    ReadKey(u"L2", S.IncludeSubFolders);
    ReadKey(u"B3", S.NewFolder);
    ReadKey(u"B4", S.Apply);
    ReadKey(u"Search", S.Search);
    ReadKey(u"SearchNoResults", S.SearchNoResults);
    ReadParts(u"BS", S.Buttons);
    ReadParts(u"MsgBoxCaptions", S.MessageCaptions);
    // Starts from the words Reset has just set, so a partial list changes only its own parts.
    TZOLSizeUnitWords Units = zoGetSizeUnitWords();
    ReadParts(u"SizePrefixes", Units);
    zoSetSizeUnitWords(Units);
    for (const TEditMenuText& Text : EditMenuTexts) {
        UnicodeString Caption = Text.Default;
        ReadKey(Text.Key, Caption);
        TZOLEditContextMenu::SetCaption(Text.Action, Caption);
    }
}

const UnicodeString& TZOLDialogsStrs::Button(TZOLDialogButton AButton)
{
    return Strings().Buttons[size_t(AButton)];
}

const UnicodeString& TZOLDialogsStrs::MessageCaption(Integer AType)
{
    // AType is not checked here; it must be 0 to 4.
    return Strings().MessageCaptions[size_t(AType)];
}

const UnicodeString& TZOLDialogsStrs::BrowseFolder()
{
    return Strings().BrowseFolder;
}

const UnicodeString& TZOLDialogsStrs::IncludeSubFolders()
{
    return Strings().IncludeSubFolders;
}

const UnicodeString& TZOLDialogsStrs::NewFolder()
{
    return Strings().NewFolder;
}

const UnicodeString& TZOLDialogsStrs::Apply()
{
    return Strings().Apply;
}

const UnicodeString& TZOLDialogsStrs::Search()
{
    return Strings().Search;
}

const UnicodeString& TZOLDialogsStrs::SearchNoResults()
{
    return Strings().SearchNoResults;
}
