/*
 * Turns LOGFONTW records into loaded Pango fonts with GDI-style metrics. Creating a font only
 * stores its record. SelectedFace asks the text engine for the face when a device context first
 * needs it, and again once the engine's generation moves on. ResolveFace does the mapping: it
 * picks a family, turns the height into an em size, loads the font and measures it. The engine's
 * faces are shared, so its lock must be held around SelectedFace and for as long as its caches are
 * used.
 */
#include "Graphics.Fonts.h"

#include "Graphics.TextEngine.h"

#include "RTL.Strings.h"

#include <hb.h>

#include <cerrno>
#include <cmath>

using namespace GraphicsDetail;

namespace {

// Beyond this an em height is taken as this: no surface could hold more.
constexpr Integer MaxEmHeight = 16384;

TAntialias AntialiasOfQuality(Byte Quality)
{
    switch (Quality) {
    case NONANTIALIASED_QUALITY:
        return TAntialias::None;
    case CLEARTYPE_QUALITY:
    case CLEARTYPE_NATURAL_QUALITY:
        return TAntialias::Subpixel;
    default:
        return TAntialias::Gray;
    }
}

// A 16-bit big-endian field of an OpenType table, 0 when the table or the field is missing.
Integer TableField(hb_face_t* Face, hb_tag_t Table, unsigned Offset, bool Signed)
{
    // The blob is a counted reference and Data points into it, so the value must be read before
    // the blob is destroyed.
    hb_blob_t* Blob = hb_face_reference_table(Face, Table);
    unsigned Length = 0;
    const auto* Data = reinterpret_cast<const Byte*>(hb_blob_get_data(Blob, &Length));
    Integer Value = 0;
    // Both bytes must lie inside the table: a field at offset 2 needs a length of at least 4. The
    // bytes 0x04 0x66 give 1126, and 0xFF 0xFE read as signed gives -2.
    if (Data && Length >= Offset + 2) {
        const Word Raw = Word(Data[Offset] << 8 | Data[Offset + 1]);
        Value = Signed ? Integer(SmallInt(Raw)) : Integer(Raw);
    }
    hb_blob_destroy(Blob);
    return Value;
}

// Answers a new reference that the caller must unref, or nullptr. The size stays in Description
// afterwards, so the description always carries the em height of the latest load; 12 pixels are
// stored as 12 * PANGO_SCALE.
PangoFont* LoadFont(PangoContext* Context, PangoFontDescription* Description, double EmPixels)
{
    pango_font_description_set_absolute_size(Description, EmPixels * PANGO_SCALE);
    return pango_context_load_font(Context, Description);
}

// The em height that gives the font a cell (ascent + descent) of Cell pixels.
double EmForCell(PangoContext* Context, PangoFontDescription* Description, Integer Cell)
{
    // Measuring at a large size keeps rounding out of the ratio. If ascent and descent together
    // are 1.2 em, a cell of 24 pixels gives an em of 20.
    constexpr double Reference = 1024;
    PangoFont* Font = LoadFont(Context, Description, Reference);
    if (!Font) return Cell;
    hb_font_extents_t Extents{};
    hb_font_t* HarfBuzz = pango_font_get_hb_font(Font);
    int XScale = 0, YScale = 0;
    hb_font_get_scale(HarfBuzz, &XScale, &YScale);
    hb_font_get_h_extents(HarfBuzz, &Extents);
    // The HarfBuzz font belongs to the Pango font, so this release has to follow the last read
    // from it.
    g_object_unref(Font);
    // HarfBuzz gives the descender as a negative number below the baseline, so subtracting it adds
    // the descent.
    const double CellPerEm = YScale > 0 ? double(Extents.ascender - Extents.descender) / YScale : 0;
    return CellPerEm > 0 ? Cell / CellPerEm : Cell;
}

UnicodeString FaceName(const LOGFONTW& Log)
{
    // The search stops at the array's end, so a name without a terminator is still read within
    // bounds.
    const Char* End = std::find(Log.lfFaceName, Log.lfFaceName + LF_FACESIZE, u'\0');
    return UnicodeString(Log.lfFaceName, End);
}

TEXTMETRICW MeasureFont(PangoFont* Font, const LOGFONTW& Log, double EmPixels, Integer Weight)
{
    PangoFontMetrics* Metrics = pango_font_get_metrics(Font, nullptr);
    const auto Pixels = [](int Units) { return Integer(PANGO_PIXELS(Units)); };
    TEXTMETRICW M;
    // Ascent and descent are rounded separately, so their sum can pass the true height: 9.6 and
    // 2.6 become 10 and 3, a height of 13 for 12.2. ResolveFace's shrinking loop exists because of
    // this.
    M.tmAscent = Pixels(pango_font_metrics_get_ascent(Metrics));
    M.tmDescent = Pixels(pango_font_metrics_get_descent(Metrics));
    M.tmHeight = M.tmAscent + M.tmDescent;
    M.tmInternalLeading = M.tmHeight - Integer(std::lround(EmPixels));
    M.tmExternalLeading = std::max(0, Pixels(pango_font_metrics_get_height(Metrics)) - M.tmHeight);

    // The font's own average and widest advances, as GDI reports them; Pango's estimate without them.
    hb_face_t* Face = hb_font_get_face(pango_font_get_hb_font(Font));
    // Converts font design units to pixels. With 2048 units per em and an em of 16 pixels, an
    // average advance of 1126 becomes 8.8, rounded to 9.
    const double Scale = EmPixels / std::max(1u, hb_face_get_upem(Face));
    const Integer Approximate = Pixels(pango_font_metrics_get_approximate_char_width(Metrics));
    const Integer Average = TableField(Face, HB_TAG('O', 'S', '/', '2'), 2, true);
    const Integer Widest = TableField(Face, HB_TAG('h', 'h', 'e', 'a'), 10, false);
    M.tmAveCharWidth = Average > 0 ? Integer(std::lround(Average * Scale)) : Approximate;
    M.tmMaxCharWidth = Widest > 0 ? Integer(std::lround(Widest * Scale)) : 2 * Approximate;
    pango_font_metrics_unref(Metrics);

    // The pitch reported is that of the family actually loaded, not the one the record asked for;
    // only the family bits are copied from the record.
    const bool Monospace =
        pango_font_family_is_monospace(pango_font_face_get_family(pango_font_get_face(Font)));
    M.tmWeight = Weight;
    M.tmItalic = Log.lfItalic ? 255 : 0;
    M.tmUnderlined = Log.lfUnderline ? 255 : 0;
    M.tmStruckOut = Log.lfStrikeOut ? 255 : 0;
    M.tmPitchAndFamily = Byte((Monospace ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                              (Log.lfPitchAndFamily & 0xF0));
    M.tmCharSet = Log.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : Log.lfCharSet;
    M.tmFirstChar = 0x20;
    M.tmLastChar = 0xFFFC;
    M.tmDefaultChar = 0x1F;
    M.tmBreakChar = 0x20;
    M.tmDigitizedAspectX = M.tmDigitizedAspectY = 96;
    return M;
}

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* lplf)
{
    if (!lplf) return Fail(HFONT(), EINVAL);
    // The copy lets the last character be forced to a terminator without touching the caller's
    // record. No face is looked up here, so an uninstalled family is no error.
    LOGFONTW Log = *lplf;
    Log.lfFaceName[LF_FACESIZE - 1] = 0;
    return Add<HFONT>(std::make_unique<TGdiFont>(Log));
}

bool GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm)
{
    const TDeviceContext* DC = FindDC(hdc);
    if (!DC || !lptm) return Fail(false, EINVAL);
    TTextEngine& Engine = TTextEngine::Instance();
    // Held until the metrics are copied out, because SelectedFace may replace the face cached in
    // the font object.
    const auto Lock = Engine.Lock();
    *lptm = SelectedFace(Engine, *DC)->Metrics;
    return true;
}

UnicodeString DefaultFontName()
{
    TTextEngine& Engine = TTextEngine::Instance();
    const auto Lock = Engine.Lock();
    return Engine.DefaultFamily();
}

namespace GraphicsDetail {

Integer TGdiFont::GetObjectData(Integer Count, void* Buffer) const
{
    return CopyObjectData(Log, Count, Buffer);
}

std::unique_ptr<TFontFace> ResolveFace(TTextEngine& Engine, const LOGFONTW& Log, UInt64 Id)
{
    auto Face = std::make_unique<TFontFace>();
    Face->Id = Id;
    Face->Family = Engine.InstalledFamily(FaceName(Log));
    if (Face->Family.empty()) {
        // A fixed pitch wins over the family bits: 0x11 (fixed, roman) gives the monospace family,
        // 0x12 (variable, roman) the serif one.
        const Byte Pitch = Log.lfPitchAndFamily & 3, Family = Log.lfPitchAndFamily & 0xF0;
        Face->Family = Pitch == FIXED_PITCH || Family == FF_MODERN ? Engine.MatchFamily("monospace")
                       : Family == FF_ROMAN                        ? Engine.MatchFamily("serif")
                                                                   : Engine.DefaultFamily();
    }
    Face->Antialias = AntialiasOfQuality(Log.lfQuality);
    Face->Escapement = Log.lfEscapement;
    // Zero and negative weights become 400, and 1200 becomes 1000.
    const Integer Weight = Log.lfWeight <= 0 ? FW_NORMAL : std::min(Log.lfWeight, 1000);

    Face->Description = pango_font_description_new();
    pango_font_description_set_family(Face->Description, UTF8Encode(Face->Family).c_str());
    pango_font_description_set_weight(Face->Description, PangoWeight(Weight));
    pango_font_description_set_style(Face->Description,
                                     Log.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoContext* Context = Engine.Context(Face->Antialias, false);
    // Clamping before the sign is changed also keeps the negation below from overflowing. A height
    // of -16 is an em of 16, 0 becomes -11 and so an em of 11, and 24 goes through EmForCell.
    const Integer Height =
        Log.lfHeight == 0 ? DefaultFontHeight : std::clamp(Log.lfHeight, -MaxEmHeight, MaxEmHeight);
    double Em = std::clamp(Height < 0 ? double(-Height) : EmForCell(Context, Face->Description, Height), 1.0,
                           double(MaxEmHeight));
    PangoFont* Font = LoadFont(Context, Face->Description, Em);
    // A cell height is a promise: whole-pixel ascent and descent may round past it, so shrink to fit.
    for (int Try = 0; Font && Height > 0 && Try < 4; ++Try) {
        const TEXTMETRICW Trial = MeasureFont(Font, Log, Em, Weight);
        // An em of one pixel is the floor, so a cell too small for the font ends the loop here.
        if (Trial.tmHeight <= Height || Em <= 1) break;
        g_object_unref(Font);
        // Aiming half a pixel under the cell leaves room for rounding: an em of 10 that measures
        // 13 for a cell of 12 becomes 10 * 11.5 / 13, about 8.85. After four tries the last font
        // is kept.
        Em = std::max(1.0, Em * (Height - 0.5) / Trial.tmHeight);
        Font = LoadFont(Context, Face->Description, Em);
    }
    if (!Font) throw EInvalidOperation(u"No font can be loaded: fontconfig knows no fonts");
    Face->Metrics = MeasureFont(Font, Log, Em, Weight);
    PangoFontMetrics* Metrics = pango_font_get_metrics(Font, nullptr);
    const auto Pixels = [](int Units) { return Integer(PANGO_PIXELS(Units)); };
    // Pango counts positions upwards from the baseline, while these offsets count downwards, hence
    // the negation. The limits keep the underline at least one pixel below the baseline, the
    // strike-out at least one above, and both at least one pixel thick.
    Face->UnderlineOffset = std::max(1, Pixels(-pango_font_metrics_get_underline_position(Metrics)));
    Face->UnderlineThickness = std::max(1, Pixels(pango_font_metrics_get_underline_thickness(Metrics)));
    Face->StrikeOutOffset = std::min(-1, Pixels(-pango_font_metrics_get_strikethrough_position(Metrics)));
    Face->StrikeOutThickness = std::max(1, Pixels(pango_font_metrics_get_strikethrough_thickness(Metrics)));
    pango_font_metrics_unref(Metrics);
    g_object_unref(Font);
    Face->Attributes = pango_attr_list_new();
    // The attribute copies the description, so it can only be made once the final em size is set;
    // the list then owns the attribute.
    pango_attr_list_insert(Face->Attributes, pango_attr_font_desc_new(Face->Description));
    pango_attr_list_insert(Face->Attributes, pango_attr_show_new(PANGO_SHOW_LINE_BREAKS));
    Face->Underline = Log.lfUnderline != 0;
    Face->StrikeOut = Log.lfStrikeOut != 0;
    return Face;
}

std::shared_ptr<const TFontFace> SelectedFace(TTextEngine& Engine, const TDeviceContext& DC)
{
    const TGdiFont* Font = DC.State().Font ? Find<TGdiFont>(DC.State().Font) : nullptr;
    if (!Font) return Engine.DefaultFace();
    // A cached face serves only while the engine's generation is the one it was found under. If
    // the lookup throws, neither field has changed, so the next call tries again.
    if (!Font->Face || Font->FaceGeneration != Engine.FacesGeneration()) {
        Font->Face = Engine.Face(Font->Log);
        Font->FaceGeneration = Engine.FacesGeneration();
    }
    return Font->Face;
}

} // namespace GraphicsDetail
