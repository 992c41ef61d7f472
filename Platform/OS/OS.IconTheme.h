#pragma once

// Icons of the freedesktop icon themes installed: the user's theme (gtk-3.0's "gtk-icon-theme-name"),
// then "Adwaita", then "hicolor", each looked for in "icons" below $XDG_DATA_HOME and every folder of
// $XDG_DATA_DIRS (by default /usr/local/share and /usr/share). Only the themes' fixed-size PNG folders
// ("32x32/status", "48x48/legacy"...) are read; scalable images are not.

#include "RTL.Types.h"

// The PNG file of the icon AName ("dialog-warning") of the first theme that has it, at the smallest size
// of at least ASize pixels, else the largest below; empty when no theme has it.
[[nodiscard]] UnicodeString IconThemeFindFile(UnicodeStringView AName, Integer ASize);
