#include "GraphicsTestFonts.h"

#include <algorithm>

LOGFONTW LogFontOf(const TFontSpec& Spec)
{
    LOGFONTW Log;
    Log.lfHeight = Spec.Height;
    Log.lfWeight = Spec.Weight;
    Log.lfItalic = Spec.Italic;
    const std::u16string_view Face(Spec.Face);
    std::copy_n(Face.begin(), std::min<size_t>(Face.size(), LF_FACESIZE - 1), Log.lfFaceName);
    return Log;
}

TFontOwner MakeFont(const TFontSpec& Spec)
{
    const LOGFONTW Log = LogFontOf(Spec);
    return TFontOwner(CreateFontIndirectW(&Log));
}

TPangoReference::TPangoReference(const std::string& Family, double EmPixels, Integer Weight, bool Italic)
    : FFontMap(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT)),
      FContext(pango_font_map_create_context(FFontMap)), FDescription(pango_font_description_new())
{
    cairo_font_options_t* Options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(Options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(Options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(FContext, Options);
    cairo_font_options_destroy(Options);
    pango_context_set_base_dir(FContext, PANGO_DIRECTION_LTR);
    pango_font_description_set_family(FDescription, Family.c_str());
    pango_font_description_set_absolute_size(FDescription, EmPixels * PANGO_SCALE);
    pango_font_description_set_weight(FDescription, PangoWeight(Weight));
    pango_font_description_set_style(FDescription, Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
}

TPangoReference::~TPangoReference()
{
    pango_font_description_free(FDescription);
    g_object_unref(FContext);
    g_object_unref(FFontMap);
}

Integer TPangoReference::Ascent() const
{
    PangoFontMetrics* Metrics = pango_context_get_metrics(FContext, FDescription, nullptr);
    const Integer Value = PANGO_PIXELS(pango_font_metrics_get_ascent(Metrics));
    pango_font_metrics_unref(Metrics);
    return Value;
}

Integer TPangoReference::Descent() const
{
    PangoFontMetrics* Metrics = pango_context_get_metrics(FContext, FDescription, nullptr);
    const Integer Value = PANGO_PIXELS(pango_font_metrics_get_descent(Metrics));
    pango_font_metrics_unref(Metrics);
    return Value;
}

PangoLayout* TPangoReference::NewLayout(const std::string& Utf8) const
{
    PangoLayout* Layout = pango_layout_new(FContext);
    pango_layout_set_auto_dir(Layout, FALSE);
    pango_layout_set_font_description(Layout, FDescription);
    pango_layout_set_text(Layout, Utf8.data(), int(Utf8.size()));
    return Layout;
}

Integer TPangoReference::Width(const std::string& Utf8) const
{
    PangoLayout* Layout = NewLayout(Utf8);
    PangoRectangle Logical;
    pango_layout_get_extents(Layout, nullptr, &Logical);
    g_object_unref(Layout);
    return PANGO_PIXELS(Logical.width);
}

Integer TPangoReference::Boundary(const std::string& Utf8, Integer Index) const
{
    PangoLayout* Layout = NewLayout(Utf8);
    PangoRectangle Position;
    pango_layout_index_to_pos(Layout, Index, &Position);
    g_object_unref(Layout);
    return PANGO_PIXELS(Position.x);
}
