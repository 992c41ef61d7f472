#pragma once

// Drawing with Cairo into the pixels of a device context, for anti-aliased drawing with real alpha
// beside the GDI-style calls: a Cairo context over what a device context draws into, and text laid out
// by Pango in the layer's fonts (private ones included) on such a context.
//
// A context made here starts in the device context's logical coordinates (window and viewport origins
// applied) and clipped to what the device context's drawing reaches, both as they are when it is made;
// later changes of the device context do not reach it. Cairo blends premultiplied colours with their
// alpha, so unlike pens and brushes it writes real alpha bytes.

#include "Graphics.DC.h"

#include "RTL.Geometry.h"

// A new context over the device context's pixels, for cairo_destroy before the pixels go; nullptr
// (EINVAL) for an invalid device context, (ENOMEM) when Cairo cannot make one.
[[nodiscard]] cairo_t* CreateCairoForDC(HDC hdc);

enum class TCairoTextAlign : Byte
{
    Near,
    Center,
    Far
};

struct TCairoTextFormat
{
    TCairoTextAlign Horz = TCairoTextAlign::Near;
    TCairoTextAlign Vert = TCairoTextAlign::Near;
    // Lines break between words to fit the rectangle's width; without it only the text's own line breaks
    // (CR LF, CR, LF) end lines.
    bool WordWrap = false;
};

// The size of the text laid out as in a rectangle of that width (which only matters with WordWrap and a
// width above 0): the widest line with its trailing spaces by the lines' height, in pixels. False for an
// invalid font.
bool CairoMeasureText(HFONT Font, UnicodeStringView Text, float Width, bool WordWrap, TSizeF& Size);
// Fills the glyphs of the text, laid out and placed in Rect (user space) as Format says and clipped to
// Rect, with the context's source; the font's underline and strike-out are drawn too. False for an
// invalid font.
bool CairoShowText(cairo_t* Cairo, HFONT Font, UnicodeStringView Text, const TRectF& Rect,
                   const TCairoTextFormat& Format);
