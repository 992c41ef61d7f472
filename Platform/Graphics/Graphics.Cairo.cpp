/*
 * Lets cairo draw into a device context's pixels and uses Pango to measure and show text with a
 * GDI font. CreateCairoForDC sets up a cairo context with the device context's clip and origin.
 * The two text functions go through WithFace, which turns the font handle into an engine face and
 * holds the engine's lock while a TLayout is built, used and destroyed. Both build the layout in
 * the same way, so measured and shown text wrap alike for the same width.
 */
#include "Graphics.Cairo.h"

#include "Graphics.TextEngine.h"

#include "RTL.Strings.h"

#include <cerrno>

using namespace GraphicsDetail;

cairo_t* CreateCairoForDC(HDC hdc)
{
    const TDeviceContext* DC = FindDC(hdc);
    if (!DC) return nullptr;
    const TPixels& Target = DC->Target();
    // The surface draws straight into the target's pixels without a copy, so these must outlive
    // the cairo context.
    cairo_surface_t* Surface = cairo_image_surface_create_for_data(
        Target.Bits, CAIRO_FORMAT_ARGB32, Target.Width, Target.Height, Target.Stride());
    cairo_t* Cairo = cairo_create(Surface);
    // The cairo context keeps its own reference to the surface. A failed surface also shows up in
    // the context's status, so the one check below covers both.
    cairo_surface_destroy(Surface);
    if (cairo_status(Cairo) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(Cairo);
        return Fail<cairo_t*>(nullptr, ENOMEM);
    }
    // An empty path clips everything, as an empty region does.
    for (const pixman_box32_t& Box : DC->EffectiveClip().Boxes())
        cairo_rectangle(Cairo, Box.x1, Box.y1, Box.x2 - Box.x1, Box.y2 - Box.y1);
    cairo_clip(Cairo);
    // Comes after the clip because the clip boxes are in target pixels, while callers draw in
    // logical coordinates.
    cairo_translate(Cairo, double(DC->TargetX(0)), double(DC->TargetY(0)));
    return Cairo;
}

// ---- Text ----

namespace {

class TLayout
{
public:
    // With the engine's lock held for the layout's life.
    TLayout(TTextEngine& Engine, const TFontFace& Face, UnicodeStringView Text, float Width, bool WordWrap)
        : FLayout(pango_layout_new(Engine.Context(Face.Antialias, false)))
    {
        pango_layout_set_font_description(FLayout, Face.Description);
        const UTF8String Utf8 = UTF8Encode(Text);
        // Pango copies the text, so Utf8 may go out of scope afterwards.
        pango_layout_set_text(FLayout, Utf8.data(), int(Utf8.size()));
        if (Face.Underline || Face.StrikeOut) {
            PangoAttrList* Attributes = pango_attr_list_new();
            if (Face.Underline)
                pango_attr_list_insert(Attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            if (Face.StrikeOut) pango_attr_list_insert(Attributes, pango_attr_strikethrough_new(TRUE));
            pango_layout_set_attributes(FLayout, Attributes);
            pango_attr_list_unref(Attributes);
        }
        // Without a positive width the layout stays unwrapped and breaks lines only at line breaks
        // in the text. When wrapping, a word too long for a line is split between characters.
        if (WordWrap && Width > 0) {
            pango_layout_set_width(FLayout, pango_units_from_double(Width));
            pango_layout_set_wrap(FLayout, PANGO_WRAP_WORD_CHAR);
        }
    }
    ~TLayout() { g_object_unref(FLayout); }
    TLayout(const TLayout&) = delete;
    TLayout& operator=(const TLayout&) = delete;

    [[nodiscard]] PangoLayout* get() const { return FLayout; }
    [[nodiscard]] PangoRectangle Logical() const
    {
        PangoRectangle Result;
        pango_layout_get_extents(FLayout, nullptr, &Result);
        return Result;
    }

private:
    PangoLayout* FLayout;
};

// The share of the free room that goes before the text.
double Lead(TCairoTextAlign Align, double Room)
{
    switch (Align) {
    case TCairoTextAlign::Center:
        return Room / 2;
    case TCairoTextAlign::Far:
        return Room;
    default:
        return 0;
    }
}

PangoAlignment PangoAlignmentOf(TCairoTextAlign Align)
{
    switch (Align) {
    case TCairoTextAlign::Center:
        return PANGO_ALIGN_CENTER;
    case TCairoTextAlign::Far:
        return PANGO_ALIGN_RIGHT;
    default:
        return PANGO_ALIGN_LEFT;
    }
}

// Runs Work(Face) with the engine's lock held; false for an invalid font.
template <class TWork> bool WithFace(HFONT Font, TWork Work)
{
    LOGFONTW Log;
    if (GetObjectType(Font) != OBJ_FONT || GetObject(Font, sizeof Log, &Log) != Integer(sizeof Log))
        return false;
    TTextEngine& Engine = TTextEngine::Instance();
    // Named so that the lock lasts until the function returns, after Work has released its layout.
    const auto Lock = Engine.Lock();
    Work(Engine, *Engine.Face(Log));
    return true;
}

} // namespace

bool CairoMeasureText(HFONT Font, UnicodeStringView Text, float Width, bool WordWrap, TSizeF& Size)
{
    return WithFace(Font, [&](TTextEngine& Engine, const TFontFace& Face) {
        const PangoRectangle Logical = TLayout(Engine, Face, Text, Width, WordWrap).Logical();
        Size = {float(pango_units_to_double(Logical.width)), float(pango_units_to_double(Logical.height))};
    });
}

bool CairoShowText(cairo_t* Cairo, HFONT Font, UnicodeStringView Text, const TRectF& Rect,
                   const TCairoTextFormat& Format)
{
    return WithFace(Font, [&](TTextEngine& Engine, const TFontFace& Face) {
        const TLayout Layout(Engine, Face, Text, Rect.Width(), Format.WordWrap);
        pango_layout_set_alignment(Layout.get(), PangoAlignmentOf(Format.Horz));
        // For unwrapped, centred text 40 wide in a rectangle from 10 to 110, the free room is 60
        // and the block starts at 10 + 30 = 40, less the layout's own left offset.
        const PangoRectangle Logical = Layout.Logical();
        // A wrapped layout places its lines in the rectangle's width itself; one that is not is placed
        // as a block, its lines aligned with each other.
        const double X = pango_layout_get_width(Layout.get()) > 0
                             ? Rect.Left
                             : Rect.Left +
                                   Lead(Format.Horz, Rect.Width() - pango_units_to_double(Logical.width)) -
                                   pango_units_to_double(Logical.x);
        const double Y = Rect.Top + Lead(Format.Vert, Rect.Height() - pango_units_to_double(Logical.height));
        // The save and restore pair confines the clip to this text, which is cut off where it
        // leaves Rect.
        cairo_save(Cairo);
        cairo_rectangle(Cairo, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
        cairo_clip(Cairo);
        cairo_move_to(Cairo, X, Y);
        pango_cairo_show_layout(Cairo, Layout.get());
        cairo_restore(Cairo);
    });
}
