#pragma once

// Edit masks, as the masked edit uses them: "mask[;save literals[;blank]]".
//
// The mask's input positions are L (letter), l (letter, optional), A (letter or digit), a (optional),
// C (any character), c (optional), 0 (digit), 9 (optional digit) and # (digit or sign, optional).
// > upper-cases the characters that follow, < lower-cases them, <> ends either; ! only marks where
// blanks go in the control, and is ignored here. \ makes the next character a literal, _ is a literal
// space, : and / are the locale's time and date separators; every other character is a literal.
// The save-literals field is "0" when the value holds the input characters only (default "1": the
// value holds the literals at their places too); blank (default "_") fills positions without input.

#include "RTL.Types.h"

// Value laid out through AEditMask: literals in place, the value's characters in the input positions;
// a character that does not fit its position, or a missing one, gives the blank.
[[nodiscard]] UnicodeString FormatMaskText(UnicodeStringView AEditMask, UnicodeStringView AValue);
