#pragma once

// DrawTextW and DrawTextExW: formatted text in a rectangle, built on the measuring and writing calls of
// Graphics.Text.h with the device context's font, colours and background mode.
//
// Lines. The text breaks at CR LF, CR and LF, except with DT_SINGLELINE (the break characters then take
// no room). With DT_WORDBREAK a line that is wider than the rectangle breaks after the last space that
// fits (the spaces at the break take no room); a word wider than the rectangle stays whole and runs
// past it, unless DT_EDITCONTROL breaks it between characters. DT_EXPANDTABS turns tabs into stops every
// 8 average character widths (DRAWTEXTPARAMS::iTabLength of them with DrawTextExW). A line is tmHeight
// high.
//
// Placing. DT_LEFT, DT_CENTER and DT_RIGHT place each line; DT_TOP, DT_VCENTER and DT_BOTTOM place the
// text only with DT_SINGLELINE (other text starts at the top), as GDI does. DT_EDITCONTROL leaves out a
// line that the rectangle shows only in part. DT_RTLREADING lays the text out right to left. Unless
// DT_NOCLIP, nothing is drawn outside the rectangle.
//
// Ellipses ("…", U+2026) replace what does not fit the width: DT_END_ELLIPSIS cuts the end of a line
// that ends the text or its paragraph (other lines of wrapped text are clipped) and, with
// DT_EDITCONTROL, ends the last line shown when lines were left out; DT_WORD_ELLIPSIS cuts the end of
// every line that is too wide; DT_PATH_ELLIPSIS keeps the part from the last "\" or "/" and cuts what
// comes before it (the middle, without a separator). DT_MODIFYSTRING writes the text shown back into
// the caller's buffer when one line was cut (DrawTextExW, or DrawTextW given a writable buffer).
//
// Prefixes. Unless DT_NOPREFIX, "&&" shows one "&" and "&" before a character underlines it (the first
// such character); DT_HIDEPREFIX drops the "&" without underlining, DT_PREFIXONLY draws the underline
// alone.
//
// DT_CALCRECT draws nothing: it sets the rectangle's right and bottom to bound the text (its width
// gives the wrapping width). The answer is the height of the text, or with DT_VCENTER or DT_BOTTOM on a
// single line the offset of the text's bottom from the rectangle's top; 0 on failure or for no text.

#include "Graphics.Types.h"

inline constexpr Cardinal DT_TOP = 0x00000000;
inline constexpr Cardinal DT_LEFT = 0x00000000;
inline constexpr Cardinal DT_CENTER = 0x00000001;
inline constexpr Cardinal DT_RIGHT = 0x00000002;
inline constexpr Cardinal DT_VCENTER = 0x00000004;
inline constexpr Cardinal DT_BOTTOM = 0x00000008;
inline constexpr Cardinal DT_WORDBREAK = 0x00000010;
inline constexpr Cardinal DT_SINGLELINE = 0x00000020;
inline constexpr Cardinal DT_EXPANDTABS = 0x00000040;
inline constexpr Cardinal DT_NOCLIP = 0x00000100;
inline constexpr Cardinal DT_CALCRECT = 0x00000400;
inline constexpr Cardinal DT_NOPREFIX = 0x00000800;
inline constexpr Cardinal DT_EDITCONTROL = 0x00002000;
inline constexpr Cardinal DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr Cardinal DT_END_ELLIPSIS = 0x00008000;
inline constexpr Cardinal DT_MODIFYSTRING = 0x00010000;
inline constexpr Cardinal DT_RTLREADING = 0x00020000;
inline constexpr Cardinal DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr Cardinal DT_HIDEPREFIX = 0x00100000;
inline constexpr Cardinal DT_PREFIXONLY = 0x00200000;

struct DRAWTEXTPARAMS
{
    Cardinal cbSize = sizeof(DRAWTEXTPARAMS);
    // Tab stops, in average character widths.
    Integer iTabLength = 8;
    Integer iLeftMargin = 0;
    Integer iRightMargin = 0;
    // Out: the characters of the text that were laid out (all but those of lines left out).
    Cardinal uiLengthDrawn = 0;
};

// cchText -1: the text ends at its terminating zero. A read-only text cannot be modified: DT_MODIFYSTRING
// is then left out.
Integer DrawTextW(HDC hdc, const Char* lpchText, Integer cchText, RECT* lprc, Cardinal format);
Integer DrawTextW(HDC hdc, Char* lpchText, Integer cchText, RECT* lprc, Cardinal format);
// The same, with margins inside the rectangle and a tab length; lpdtp may be nullptr.
Integer DrawTextExW(HDC hdc, Char* lpchText, Integer cchText, RECT* lprc, Cardinal format,
                    DRAWTEXTPARAMS* lpdtp);
