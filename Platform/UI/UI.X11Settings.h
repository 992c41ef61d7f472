#pragma once

// The desktop's XSETTINGS: the property _XSETTINGS_SETTINGS of the window that owns the selection
// _XSETTINGS_S<screen> (the settings manager of a GTK-style desktop) holds named integers, strings and
// colours, in the byte order its first byte names.

#include "RTL.Types.h"

#include <map>
#include <string>
#include <string_view>

// The integer settings of such a property, by name; strings and colours are passed over. A property cut
// short or damaged gives the settings read before the damage.
[[nodiscard]] std::map<std::string, Integer> ParseXSettingsIntegers(std::string_view AData);
