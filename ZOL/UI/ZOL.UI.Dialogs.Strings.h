#pragma once

// The texts of the common dialogs: built-in English ones, replaced from section "CommonDialogs" of the
// current language by Load. Process-wide; GUI thread only.
//
// Keys: "L1" BrowseFolder, "L2" IncludeSubFolders, "B3" NewFolder, "B4" Apply, "Search", "SearchNoResults",
// and the "|"-separated lists "BS" (the button captions), "MsgBoxCaptions" (the message captions) and
// "SizePrefixes" (the unit words of zoFormatSize), in which an empty or missing part keeps its default.
// "B5".."B9" and "SA" go to the edit context menu: Undo, Cut, Copy, Paste, Delete and "Select All".

#include "RTL.Types.h"

#include <array>

// The button captions by index.
enum class TZOLDialogButton
{
    dbYes,
    dbNo,
    dbOK,
    dbCancel,
    dbAbort,
    dbRetry,
    dbIgnore,
    dbAll,
    dbNoToAll,
    dbYesToAll,
    dbHelp,
    dbClose
};

class TZOLDialogsStrs
{
public:
    TZOLDialogsStrs() = delete;

    // Back to the defaults, then the texts the current language has.
    static void Load();
    // The built-in texts (also the size units' and the edit menu's).
    static void Reset();

    [[nodiscard]] static const UnicodeString& Button(TZOLDialogButton AButton);
    // By message type (TMsgDlgType): warning, error, information, confirmation, custom (empty).
    [[nodiscard]] static const UnicodeString& MessageCaption(Integer AType);
    [[nodiscard]] static const UnicodeString& BrowseFolder();
    [[nodiscard]] static const UnicodeString& IncludeSubFolders();
    [[nodiscard]] static const UnicodeString& NewFolder();
    [[nodiscard]] static const UnicodeString& Apply();
    [[nodiscard]] static const UnicodeString& Search();
    [[nodiscard]] static const UnicodeString& SearchNoResults();
};
