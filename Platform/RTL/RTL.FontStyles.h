#pragma once

// The platform's font style set, shared by the value texts of the base library and the font classes.

#include "RTL.Sets.h"

RTL_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFontStyles = TSet<TFontStyle>;
