#pragma once

// The vocabulary of the drawing layer: object handles, colour references, the records that drawing
// calls take and give, and their constants.
//
// Handles are this layer's own values, not pointers into memory: a deleted object's handle is never
// used again, so a stale handle names no object and calls given one fail as with any invalid handle.
// Every object handle converts to HGDIOBJ; the way back is a static_cast, as SelectObject's result needs.

#include "RTL.Geometry.h"
#include "RTL.Types.h"

struct HGDIOBJ__
{};
struct HBITMAP__ : HGDIOBJ__
{};
struct HPEN__ : HGDIOBJ__
{};
struct HBRUSH__ : HGDIOBJ__
{};
struct HFONT__ : HGDIOBJ__
{};
struct HRGN__ : HGDIOBJ__
{};
struct HPALETTE__ : HGDIOBJ__
{};
struct HDC__
{};

using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HBITMAP__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HRGN = HRGN__*;
using HPALETTE = HPALETTE__*;
using HDC = HDC__*;

using RECT = TRect;
using POINT = TPoint;
using SIZE = TSize;

// 0x00BBGGRR
using COLORREF = Cardinal;

[[nodiscard]] constexpr COLORREF RGB(Byte R, Byte G, Byte B)
{
    return COLORREF(R) | COLORREF(G) << 8 | COLORREF(B) << 16;
}
[[nodiscard]] constexpr Byte GetRValue(COLORREF Color)
{
    return Byte(Color);
}
[[nodiscard]] constexpr Byte GetGValue(COLORREF Color)
{
    return Byte(Color >> 8);
}
[[nodiscard]] constexpr Byte GetBValue(COLORREF Color)
{
    return Byte(Color >> 16);
}

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Object types (GetObjectType, GetCurrentObject)
inline constexpr Cardinal OBJ_PEN = 1;
inline constexpr Cardinal OBJ_BRUSH = 2;
inline constexpr Cardinal OBJ_DC = 3;
inline constexpr Cardinal OBJ_PAL = 5;
inline constexpr Cardinal OBJ_FONT = 6;
inline constexpr Cardinal OBJ_BITMAP = 7;
inline constexpr Cardinal OBJ_REGION = 8;
inline constexpr Cardinal OBJ_MEMDC = 10;

// Stock objects (GetStockObject)
inline constexpr Integer WHITE_BRUSH = 0;
inline constexpr Integer BLACK_BRUSH = 4;
inline constexpr Integer NULL_BRUSH = 5;
inline constexpr Integer WHITE_PEN = 6;
inline constexpr Integer BLACK_PEN = 7;
inline constexpr Integer NULL_PEN = 8;
inline constexpr Integer DEFAULT_PALETTE = 15;

// Region kinds, the results of the region and clipping calls
inline constexpr Integer ERROR = 0;
inline constexpr Integer NULLREGION = 1;
inline constexpr Integer SIMPLEREGION = 2;
inline constexpr Integer COMPLEXREGION = 3;

// Region combination modes
inline constexpr Integer RGN_AND = 1;
inline constexpr Integer RGN_OR = 2;
inline constexpr Integer RGN_XOR = 3;
inline constexpr Integer RGN_DIFF = 4;
inline constexpr Integer RGN_COPY = 5;

// Pen styles: the line style, and for ExtCreatePen the kind, end cap and join.
inline constexpr Integer PS_SOLID = 0;
inline constexpr Integer PS_DASH = 1;
inline constexpr Integer PS_DOT = 2;
inline constexpr Integer PS_DASHDOT = 3;
inline constexpr Integer PS_DASHDOTDOT = 4;
inline constexpr Integer PS_NULL = 5;
inline constexpr Integer PS_ALTERNATE = 8;
inline constexpr Integer PS_STYLE_MASK = 0x0000000F;
inline constexpr Integer PS_ENDCAP_ROUND = 0x00000000;
inline constexpr Integer PS_ENDCAP_SQUARE = 0x00000100;
inline constexpr Integer PS_ENDCAP_FLAT = 0x00000200;
inline constexpr Integer PS_ENDCAP_MASK = 0x00000F00;
inline constexpr Integer PS_JOIN_ROUND = 0x00000000;
inline constexpr Integer PS_JOIN_BEVEL = 0x00001000;
inline constexpr Integer PS_JOIN_MITER = 0x00002000;
inline constexpr Integer PS_JOIN_MASK = 0x0000F000;
inline constexpr Integer PS_COSMETIC = 0x00000000;
inline constexpr Integer PS_GEOMETRIC = 0x00010000;
inline constexpr Integer PS_TYPE_MASK = 0x000F0000;

// Brush styles and the hatches of BS_HATCHED.
inline constexpr Cardinal BS_SOLID = 0;
inline constexpr Cardinal BS_NULL = 1;
inline constexpr Cardinal BS_HATCHED = 2;
inline constexpr Cardinal BS_PATTERN = 3;
inline constexpr Integer HS_HORIZONTAL = 0;
inline constexpr Integer HS_VERTICAL = 1;
inline constexpr Integer HS_FDIAGONAL = 2;
inline constexpr Integer HS_BDIAGONAL = 3;
inline constexpr Integer HS_CROSS = 4;
inline constexpr Integer HS_DIAGCROSS = 5;

// Mixing modes of SetROP2: how a pen's or brush's pixel P meets the pixel D it is drawn on.
inline constexpr Integer R2_BLACK = 1;
inline constexpr Integer R2_NOTMERGEPEN = 2;
inline constexpr Integer R2_MASKNOTPEN = 3;
inline constexpr Integer R2_NOTCOPYPEN = 4;
inline constexpr Integer R2_MASKPENNOT = 5;
inline constexpr Integer R2_NOT = 6;
inline constexpr Integer R2_XORPEN = 7;
inline constexpr Integer R2_NOTMASKPEN = 8;
inline constexpr Integer R2_MASKPEN = 9;
inline constexpr Integer R2_NOTXORPEN = 10;
inline constexpr Integer R2_NOP = 11;
inline constexpr Integer R2_MERGENOTPEN = 12;
inline constexpr Integer R2_COPYPEN = 13;
inline constexpr Integer R2_MERGEPENNOT = 14;
inline constexpr Integer R2_MERGEPEN = 15;
inline constexpr Integer R2_WHITE = 16;

// Raster operations: SRCCOPY of the blits, and those of PatBlt.
inline constexpr Cardinal SRCCOPY = 0x00CC0020;
inline constexpr Cardinal PATCOPY = 0x00F00021;
inline constexpr Cardinal PATINVERT = 0x005A0049;
inline constexpr Cardinal DSTINVERT = 0x00550009;
inline constexpr Cardinal BLACKNESS = 0x00000042;
inline constexpr Cardinal WHITENESS = 0x00FF0062;

// Stretch modes: COLORONCOPY (and the two older ones) pick the nearest pixel, HALFTONE interpolates.
inline constexpr Integer BLACKONWHITE = 1;
inline constexpr Integer WHITEONBLACK = 2;
inline constexpr Integer COLORONCOPY = 3;
inline constexpr Integer HALFTONE = 4;

// Background modes
inline constexpr Integer TRANSPARENT = 1;
inline constexpr Integer OPAQUE = 2;

// Device-independent bitmaps
inline constexpr Cardinal DIB_RGB_COLORS = 0;
inline constexpr Cardinal BI_RGB = 0;

// AlphaBlend
inline constexpr Byte AC_SRC_OVER = 0;
inline constexpr Byte AC_SRC_ALPHA = 1;

// GetGuiResources
inline constexpr Cardinal GR_GDIOBJECTS = 0;

struct BITMAP
{
    Integer bmType = 0;
    Integer bmWidth = 0;
    Integer bmHeight = 0;
    Integer bmWidthBytes = 0;
    Word bmPlanes = 0;
    Word bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct BITMAPINFOHEADER
{
    Cardinal biSize = 0;
    Integer biWidth = 0;
    Integer biHeight = 0;
    Word biPlanes = 0;
    Word biBitCount = 0;
    Cardinal biCompression = 0;
    Cardinal biSizeImage = 0;
    Integer biXPelsPerMeter = 0;
    Integer biYPelsPerMeter = 0;
    Cardinal biClrUsed = 0;
    Cardinal biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD
{
    Byte rgbBlue = 0;
    Byte rgbGreen = 0;
    Byte rgbRed = 0;
    Byte rgbReserved = 0;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct DIBSECTION
{
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    Cardinal dsBitfields[3] = {};
    THandle dshSection = 0;
    Cardinal dsOffset = 0;
};

struct LOGPEN
{
    Cardinal lopnStyle = 0;
    POINT lopnWidth;
    COLORREF lopnColor = 0;
};

struct LOGBRUSH
{
    Cardinal lbStyle = 0;
    COLORREF lbColor = 0;
    NativeUInt lbHatch = 0;
};

// A region as a list of rectangles: the header, then nCount RECTs in Buffer.
inline constexpr Cardinal RDH_RECTANGLES = 1;

struct RGNDATAHEADER
{
    Cardinal dwSize = 0;
    Cardinal iType = 0;
    Cardinal nCount = 0;
    Cardinal nRgnSize = 0;
    RECT rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32);

struct RGNDATA
{
    RGNDATAHEADER rdh;
    char Buffer[1];
};
static_assert(sizeof(RGNDATA) == 36);

struct BLENDFUNCTION
{
    Byte BlendOp = AC_SRC_OVER;
    Byte BlendFlags = 0;
    Byte SourceConstantAlpha = 255;
    Byte AlphaFormat = 0;
};
