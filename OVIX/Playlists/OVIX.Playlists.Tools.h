#pragma once

// Small shared pieces of the playlist user interface: the name of a new playlist, the default template
// lists for grouping and sorting, and where dropped files go.

#include "OVIX.Playlists.Controller.h"

#include "UI.Messages.h"

#include <optional>
#include <vector>

RTL_ENUM(TOVIXPlaylistDropToPosition, dtpCurrent, dtpBottom, dtpTop, dtpRandomize);

[[nodiscard]] std::vector<UnicodeString> SplitTemplates(UnicodeStringView AText);
[[nodiscard]] const std::vector<UnicodeString>& PlaylistGroupingTemplates();
[[nodiscard]] const std::vector<UnicodeString>& PlaylistSortingTemplates();

// Whether a new playlist's name is asked for when the caller leaves it open.
inline bool PlaylistAskForName = true;

// AName := "<AutoName>"; asked (AAsk, else PlaylistAskForName): the input dialog's answer, else true.
bool QueryPlaylistName(UnicodeString& AName, std::optional<bool> AAsk, HWND AOwner);
// An active new playlist of the asked name; false when the user cancelled.
bool NewPlaylistWithName(TOVIXPlaylistStorage*& AStorage, HWND AOwner);
