#pragma once

// The user's folders as the freedesktop conventions name them: the base folders for configuration and
// data, and the user folders of "user-dirs.dirs" (desktop, documents, music...). Every call reads the
// environment and the file anew, so that a test can point them at a folder of its own.

#include "RTL.Types.h"

// $HOME, else the home folder of the user's account; without a trailing "/".
[[nodiscard]] UnicodeString XDGHomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else "~/.config"; without a trailing "/".
[[nodiscard]] UnicodeString XDGConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else "~/.local/share"; without a trailing "/".
[[nodiscard]] UnicodeString XDGDataHome();

// The user folders, in the order a file manager lists them.
enum class TXDGUserDirectory
{
    Desktop,
    Documents,
    Download,
    Music,
    Pictures,
    Videos,
    Templates,
    PublicShare
};

inline constexpr TXDGUserDirectory XDGUserDirectories[] = {
    TXDGUserDirectory::Desktop,   TXDGUserDirectory::Documents,  TXDGUserDirectory::Download,
    TXDGUserDirectory::Music,     TXDGUserDirectory::Pictures,   TXDGUserDirectory::Videos,
    TXDGUserDirectory::Templates, TXDGUserDirectory::PublicShare};

// The folder that "user-dirs.dirs" in XDGConfigHome names for the entry ("XDG_MUSIC_DIR"), else the
// usual English name below the home folder ("~/Music"). A folder set to the home folder itself means
// the user turned it off; the home folder is returned then. Without a trailing "/"; the folder need not
// exist.
[[nodiscard]] UnicodeString XDGUserDirectory(TXDGUserDirectory ADirectory);
