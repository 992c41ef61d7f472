/*
 * Builds the default grouping and sorting template lists from bar-separated literals, and creates
 * playlists under a default or user-entered name. NewPlaylistWithName settles the name through
 * QueryPlaylistName and reaches the controller only when that succeeds, so a cancelled dialog
 * creates nothing.
 */
#include "OVIX.Playlists.Tools.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Dialogs.Input.h"

// Empty pieces are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty piece.
std::vector<UnicodeString> SplitTemplates(UnicodeStringView AText)
{
    std::vector<UnicodeString> Result;
    for (size_t Start = 0;;) {
        const size_t Bar = AText.find(u'|', Start);
        Result.emplace_back(AText.substr(Start, Bar == UnicodeStringView::npos ? UnicodeStringView::npos : Bar - Start));
        if (Bar == UnicodeStringView::npos) return Result;
        Start = Bar + 1;
    }
}

const std::vector<UnicodeString>& PlaylistGroupingTemplates()
{
    // Split once, on the first call; later calls return the same list.
    static const std::vector<UnicodeString> Templates =
        SplitTemplates(u"%Album|%Artist|%Genre|%FileDir|%Year|%Genre - %Artist|%Artist - %Album");
    return Templates;
}

const std::vector<UnicodeString>& PlaylistSortingTemplates()
{
    static const std::vector<UnicodeString> Templates =
        SplitTemplates(u"%Artist - %Title|%TrackNumber|%!%Mark|%FileCreatedDate|%!%FileModifiedDateAndTime");
    return Templates;
}

bool QueryPlaylistName(UnicodeString& AName, std::optional<bool> AAsk, HWND AOwner)
{
    AName = UnicodeString(TOVIXPlaylistStorage::AutoName);
    if (!AAsk.value_or(PlaylistAskForName)) return true;
    return TZOLInputQueryDialog::Execute(LangGetMsg(1), LangGetMsg(2), AName, AOwner);
}

// On cancel AStorage keeps its previous value.
bool NewPlaylistWithName(TOVIXPlaylistStorage*& AStorage, HWND AOwner)
{
    UnicodeString Name;
    if (!QueryPlaylistName(Name, std::nullopt, AOwner)) return false;
    AStorage = PlaylistController()->NewPlaylist(Name, true);
    return true;
}
