#pragma once

// The fixed texts and glyphs with which playlists describe themselves.

#include "RTL.Types.h"

inline const UnicodeString NewPlaylistText = u"New Playlist";
inline const UnicodeString AutoNameText = u"autoname";
inline const UnicodeString GroupLabelText = u"Group:";
inline const UnicodeString LoadingText = u"Loading...";
inline const UnicodeString LockedText = u"Locked";
inline const UnicodeString HasPreimageText = u"Has preimage";
inline const UnicodeString SettingsText = u"Settings";
inline const UnicodeString ShuffledText = u"Shuffled";
// With the playlist's tempo in percent.
inline const UnicodeString TempoFormat = u"Tempo: %d%%";

// "🔒" when the UI font has the lock sign, else "*": marks a read-only playlist in captions.
[[nodiscard]] UnicodeString PlaylistLockedGlyph();
// "→".
[[nodiscard]] UnicodeString PlaylistArrowGlyph();
