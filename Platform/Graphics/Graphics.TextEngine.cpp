/*
 * Turns UTF-16 text into shaped Pango glyph runs and keeps the results for reuse. A LOGFONTW
 * becomes a cached face in Face; Layout finds the entry for face, direction and text, or has Shape
 * build it from the UTF-8 that ShapingText writes; Extents later derives the advance of each unit
 * from those runs. Family lookups ask fontconfig through FConfig, the configuration the font map
 * also uses, so replacing it empties every cache. The caches are shared and nothing here locks
 * them: callers hold the engine's lock, as TTextContext does.
 */
#include "Graphics.TextEngine.h"

#include "RTL.Strings.h"

#include <pango/pangofc-fontmap.h>

#include <cstring>

namespace GraphicsDetail {

namespace {

// The text as Pango shapes it, in UTF-8: C0 controls and DEL become zero-width spaces, so that no
// character breaks the line or shows as a box; a lone surrogate becomes U+FFFD. Every UTF-16 unit
// becomes one character, except that a surrogate pair becomes one four-byte character.
std::string ShapingText(UnicodeStringView Text)
{
    std::string Out;
    Out.reserve(Text.size() + 8);
    // Appends one code point as UTF-8. U+20AC, for example, takes the three-byte branch and
    // becomes E2 82 AC.
    const auto Put = [&Out](char32_t C) {
        if (C < 0x80) {
            Out += char(C);
        } else if (C < 0x800) {
            Out += char(0xC0 | C >> 6);
            Out += char(0x80 | (C & 0x3F));
        } else if (C < 0x10000) {
            Out += char(0xE0 | C >> 12);
            Out += char(0x80 | (C >> 6 & 0x3F));
            Out += char(0x80 | (C & 0x3F));
        } else {
            Out += char(0xF0 | C >> 18);
            Out += char(0x80 | (C >> 12 & 0x3F));
            Out += char(0x80 | (C >> 6 & 0x3F));
            Out += char(0x80 | (C & 0x3F));
        }
    };
    for (size_t I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I];
        // The replacement takes three bytes but is still one character for one unit, which
        // UnitsOfBytes relies on to map bytes back to units.
        if (C < 0x20 || C == 0x7F) {
            Put(0x200B);
        } else if (C >= 0xD800 && C < 0xDC00 && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
                   Text[I + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the low half is then
            // skipped.
            Put(0x10000 + (char32_t(C - 0xD800) << 10) + (Text[I + 1] - 0xDC00));
            ++I;
        } else if (C >= 0xD800 && C < 0xE000) {
            // Reached by a high half without a low one after it and by a low half on its own.
            // Encoding either directly would make invalid UTF-8.
            Put(0xFFFD);
        } else {
            Put(C);
        }
    }
    return Out;
}

// Rounds to the nearest pixel, 1024 Pango units each: 1535 gives 1, 1536 gives 2.
Integer Pixels(int PangoUnits)
{
    return Integer(PANGO_PIXELS(PangoUnits));
}

cairo_antialias_t CairoAntialias(TAntialias Antialias)
{
    switch (Antialias) {
    case TAntialias::None:
        return CAIRO_ANTIALIAS_NONE;
    case TAntialias::Subpixel:
        return CAIRO_ANTIALIAS_SUBPIXEL;
    case TAntialias::Gray:
        break;
    }
    return CAIRO_ANTIALIAS_GRAY;
}

// The string fontconfig hands out belongs to Pattern, so it is converted here, before callers
// destroy the pattern. Empty when the pattern has no family at Index.
UnicodeString FamilyOf(FcPattern* Pattern, Integer Index)
{
    FcChar8* Family = nullptr;
    return FcPatternGetString(Pattern, FC_FAMILY, Index, &Family) == FcResultMatch
               ? UTF8ToString(reinterpret_cast<const char*>(Family))
               : UnicodeString();
}

} // namespace

// Runs when the last shared_ptr goes: emptying FFaces leaves a face intact for those who still
// hold it.
TFontFace::~TFontFace()
{
    if (Attributes) pango_attr_list_unref(Attributes);
    if (Description) pango_font_description_free(Description);
}

// The runs own their items and glyph strings, taken over in Shape, so a recycled layout must pass
// through here before it gets new ones.
void TTextLayout::ClearRuns()
{
    for (const TGlyphRun& Run : Runs) {
        pango_glyph_string_free(Run.Glyphs);
        pango_item_free(Run.Item);
    }
    Runs.clear();
}

// ---- The engine ----

TTextEngine& TTextEngine::Instance()
{
    static TTextEngine Engine;
    return Engine;
}

TTextEngine::TTextEngine()
{
    // fontconfig's own default configuration is made here, before the font map's thread starts (which
    // makes it too, and would race with every other first use).
    FcInit();
    FConfig = FcInitLoadConfigAndFonts();
    // Zero turns off fontconfig's periodic check for changed fonts; the font set then changes
    // through ReplaceConfig, together with the caches.
    FcConfigSetRescanInterval(FConfig, 0);
    FFontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    // The font map takes a reference of its own, so the engine still has to release FConfig
    // itself.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(FFontMap), FConfig);
}

TTextEngine::~TTextEngine()
{
    // Layouts and faces hold Pango objects made from the font map, so they go before the contexts
    // and the map.
    DropCaches();
    for (auto& Row : FContexts)
        for (PangoContext* Context : Row)
            if (Context) g_object_unref(Context);
    g_object_unref(FFontMap);
    FcConfigDestroy(FConfig);
}

// Takes over the caller's reference to Config. The font map is switched to it before the old
// configuration is released, and the caches go last because their contents were resolved with the
// old fonts.
void TTextEngine::ReplaceConfig(FcConfig* Config)
{
    FcConfigSetRescanInterval(Config, 0);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(FFontMap), Config);
    FcConfigDestroy(FConfig);
    FConfig = Config;
    DropCaches();
}

void TTextEngine::DropCaches()
{
    // The index keys view the text inside the layout entries and FRecent holds iterators to them,
    // so both are emptied before FLayouts.
    FLayoutIndex.clear();
    FRecent.fill(std::nullopt);
    FLayouts.clear();
    FFaces.clear();
    // Rises whenever FFaces is emptied, here and in Face when it is full, so a changed number
    // tells that the cached faces were dropped.
    ++FFacesGeneration;
    FFamilies.clear();
    FDefaultFamily.clear();
}

PangoContext* TTextEngine::Context(TAntialias Antialias, bool RightToLeft)
{
    // A reference into the table: the assignment below fills the slot, and later calls with the
    // same antialiasing and direction reuse it.
    PangoContext*& Context = FContexts[size_t(Antialias)][RightToLeft];
    if (Context) return Context;
    Context = pango_font_map_create_context(FFontMap);
    cairo_font_options_t* Options = cairo_font_options_create();
    cairo_font_options_set_antialias(Options, CairoAntialias(Antialias));
    cairo_font_options_set_subpixel_order(Options, CAIRO_SUBPIXEL_ORDER_RGB);
    cairo_font_options_set_hint_style(Options, CAIRO_HINT_STYLE_SLIGHT);
    // Whole-pixel advances, as GDI measures.
    cairo_font_options_set_hint_metrics(Options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(Context, Options);
    cairo_font_options_destroy(Options);
    pango_context_set_round_glyph_positions(Context, TRUE);
    pango_context_set_base_dir(Context, RightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
    return Context;
}

// ---- Faces and families ----

std::shared_ptr<const TFontFace> TTextEngine::Face(const LOGFONTW& Log)
{
    // The key is the structure's raw bytes, so whatever follows the name's terminator is zeroed
    // first; otherwise two equal fonts with different leftovers would be resolved twice.
    LOGFONTW Key = Log;
    const size_t NameLength = std::char_traits<Char>::length(Key.lfFaceName);
    std::fill(Key.lfFaceName + std::min<size_t>(NameLength, LF_FACESIZE - 1), std::end(Key.lfFaceName), 0);
    std::string KeyBytes(reinterpret_cast<const char*>(&Key), sizeof Key);
    if (auto It = FFaces.find(KeyBytes); It != FFaces.end()) return It->second;
    if (FFaces.size() >= 1024) {
        FFaces.clear();
        ++FFacesGeneration;
    }
    // Ids are not reused after a clear. A font resolved again gets a new Id, so layouts stored
    // under its old one no longer match and age out of the cache.
    std::shared_ptr<const TFontFace> Face = ResolveFace(*this, Key, FNextFaceId++);
    FFaces.emplace(std::move(KeyBytes), Face);
    return Face;
}

std::shared_ptr<const TFontFace> TTextEngine::DefaultFace()
{
    LOGFONTW Log;
    Log.lfHeight = DefaultFontHeight;
    const UnicodeString& Family = DefaultFamily();
    // Stops at LF_FACESIZE - 1 units to leave the last place for the terminator.
    std::copy_n(Family.begin(), std::min<size_t>(Family.size(), LF_FACESIZE - 1), Log.lfFaceName);
    return Face(Log);
}

const UnicodeString& TTextEngine::DefaultFamily()
{
    // Empty means not looked up yet. MatchFamily falls back to the name it was given, so the
    // lookup runs once until DropCaches.
    if (FDefaultFamily.empty()) FDefaultFamily = MatchFamily("sans-serif");
    return FDefaultFamily;
}

// Answers the family as the font spells it, or an empty string when it is not installed.
// FcFontList lists matching fonts without substituting others, unlike the FcFontMatch used in
// MatchFamily.
UnicodeString TTextEngine::InstalledFamily(const UnicodeString& Name)
{
    if (Name.empty()) return {};
    if (auto It = FFamilies.find(Name); It != FFamilies.end()) return It->second;
    const UTF8String Utf8 = UTF8Encode(Name);
    FcPattern* Pattern = FcPatternCreate();
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Utf8.c_str()));
    FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* Fonts = FcFontList(FConfig, Pattern, Objects);
    UnicodeString Found;
    if (Fonts && Fonts->nfont > 0) {
        // A font may carry its family in several languages: answer the name that was asked for.
        FcChar8* Family = nullptr;
        for (Integer I = 0; FcPatternGetString(Fonts->fonts[0], FC_FAMILY, I, &Family) == FcResultMatch; ++I)
            if (FcStrCmpIgnoreCase(Family, reinterpret_cast<const FcChar8*>(Utf8.c_str())) == 0)
                Found = UTF8ToString(reinterpret_cast<const char*>(Family));
        if (Found.empty()) Found = FamilyOf(Fonts->fonts[0], 0);
    }
    if (Fonts) FcFontSetDestroy(Fonts);
    FcObjectSetDestroy(Objects);
    FcPatternDestroy(Pattern);
    // Misses are stored too, as empty strings, so an absent font is searched for once.
    FFamilies.emplace(Name, Found);
    return Found;
}

// Tests the font fontconfig picks for Family, which may be a substitute when the family is not
// installed.
bool TTextEngine::HasCodePoint(const UnicodeString& Family, char32_t CodePoint)
{
    const UTF8String Utf8 = UTF8Encode(Family);
    FcPattern* Pattern = FcPatternCreate();
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Utf8.c_str()));
    FcConfigSubstitute(FConfig, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result;
    FcPattern* Match = FcFontMatch(FConfig, Pattern, &Result);
    FcCharSet* Characters = nullptr;
    // The character set belongs to Match, so it is queried before Match is destroyed.
    const bool Has = Match && FcPatternGetCharSet(Match, FC_CHARSET, 0, &Characters) == FcResultMatch &&
                     FcCharSetHasChar(Characters, FcChar32(CodePoint));
    if (Match) FcPatternDestroy(Match);
    FcPatternDestroy(Pattern);
    return Has;
}

// Name is parsed as a fontconfig pattern, so an alias such as "sans-serif" resolves to a real
// family. Without a match the name itself is answered.
UnicodeString TTextEngine::MatchFamily(const char* Name)
{
    FcPattern* Pattern = FcNameParse(reinterpret_cast<const FcChar8*>(Name));
    FcConfigSubstitute(FConfig, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result;
    FcPattern* Match = FcFontMatch(FConfig, Pattern, &Result);
    UnicodeString Family = Match ? FamilyOf(Match, 0) : UnicodeString();
    if (Match) FcPatternDestroy(Match);
    FcPatternDestroy(Pattern);
    return Family.empty() ? UTF8ToString(Name) : Family;
}

// ---- Layouts ----

size_t TTextEngine::TLayoutKeyHash::operator()(const TLayoutKey& Key) const noexcept
{
    // Face ids are consecutive small numbers; the multiplication spreads them over the high bits
    // too. The direction flips the lowest bit.
    return std::hash<UnicodeStringView>()(Key.Text) ^ (Key.FaceId * 0x9E3779B97F4A7C15ull) ^
           size_t(Key.RightToLeft);
}

// FLayouts is ordered by use, latest first. Splicing moves an entry without invalidating its
// address or iterators. The returned layout lasts until its entry is recycled or the caches are
// dropped.
TTextLayout& TTextEngine::Layout(const TFontFace& Face, UnicodeStringView Text, bool RightToLeft)
{
    const TLayoutKey Key{Face.Id, RightToLeft, Text};
    std::optional<std::list<TLayoutEntry>::iterator>& Recent = FRecent[TLayoutKeyHash()(Key) % FRecent.size()];
    // The whole key is compared, since different keys can share a slot. A slot may also point to
    // an entry since recycled for another text: the iterator is still valid, and the comparison
    // rejects it.
    if (Recent && (*Recent)->FaceId == Face.Id && (*Recent)->RightToLeft == RightToLeft && (*Recent)->Text == Text) {
        FLayouts.splice(FLayouts.begin(), FLayouts, *Recent);
        return (*Recent)->Layout;
    }
    if (auto It = FLayoutIndex.find(Key); It != FLayoutIndex.end()) {
        FLayouts.splice(FLayouts.begin(), FLayouts, It->second);
        Recent = It->second;
        return It->second->Layout;
    }
    // A full cache hands its oldest entry, with its Pango layout, to the new text.
    if (FLayouts.size() >= LayoutCacheSize) {
        const TLayoutEntry& Oldest = FLayouts.back();
        // Must come before Entry.Text is overwritten, because the stored key views that text.
        FLayoutIndex.erase(TLayoutKey{Oldest.FaceId, Oldest.RightToLeft, Oldest.Text});
        FLayouts.splice(FLayouts.begin(), FLayouts, std::prev(FLayouts.end()));
    } else {
        FLayouts.emplace_front();
    }
    TLayoutEntry& Entry = FLayouts.front();
    try {
        Entry.FaceId = Face.Id;
        Entry.RightToLeft = RightToLeft;
        Entry.Text = Text;
        Shape(Face, RightToLeft, Entry);
        // The key views the entry's own text, not the caller's, which may be gone after this call.
        FLayoutIndex.emplace(TLayoutKey{Entry.FaceId, RightToLeft, Entry.Text}, FLayouts.begin());
        Recent = FLayouts.begin();
    } catch (...) {
        // The front entry is half filled and not in the index, but any slot may still point to it
        // from its earlier use, so all are cleared before it is removed.
        FRecent.fill(std::nullopt);
        FLayouts.pop_front();
        throw;
    }
    return Entry.Layout;
}

// What PangoLayout does for one unwrapped line, without the line breaking that it needs only to
// wrap: itemize, shape, order the runs visually and add up their extents.
void TTextEngine::Shape(const TFontFace& Face, bool RightToLeft, TLayoutEntry& Entry)
{
    TTextLayout& Out = Entry.Layout;
    Out.Utf8 = ShapingText(Entry.Text);
    Out.Length = Integer(Entry.Text.size());
    // Empty marks the extents as not computed; Extents fills them on first request.
    Out.PartialExtents.clear();
    Out.ClearRuns();
    const char* Text = Out.Utf8.c_str();
    const int Size = int(Out.Utf8.size());
    // Empty text has no items: the loop is skipped, and width, baseline and ink all come out as
    // zero.
    GList* Logical =
        Size ? pango_itemize_with_base_dir(Context(Face.Antialias, RightToLeft),
                                           RightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR, Text, 0,
                                           Size, Face.Attributes, nullptr)
             : nullptr;
    // The visual list is a new one holding the same items, so only the logical list's nodes are
    // freed.
    GList* Visual = pango_reorder_items(Logical);
    g_list_free(Logical);
    Out.Runs.reserve(g_list_length(Visual));
    // The line's extents, in Pango units about the baseline's left end.
    PangoRectangle LineInk{}, LineLogical{};
    int X = 0;
    for (GList* Node = Visual; Node; Node = Node->next) {
        auto* Item = static_cast<PangoItem*>(Node->data);
        PangoGlyphString* Glyphs = pango_glyph_string_new();
        pango_shape_item(Item, Text, Size, nullptr, Glyphs, PANGO_SHAPE_ROUND_POSITIONS);
        // Runs now owns the item and the glyphs; freeing Visual afterwards releases just its
        // nodes.
        Out.Runs.push_back({Item, Glyphs});
        PangoRectangle Ink, Logical;
        pango_glyph_string_extents(Glyphs, Item->analysis.font, &Ink, &Logical);
        // While the line has no ink, as after leading spaces, the run's ink replaces it; a union
        // would stretch the box to the empty rectangle.
        if (LineInk.width == 0 || LineInk.height == 0) {
            LineInk = Ink;
            LineInk.x += X;
        } else if (Ink.width != 0 && Ink.height != 0) {
            // Left and Top are kept aside because the old x and y are still needed for the far
            // edges. Ink from 100 to 600 joined with a run at X = 1024 whose ink is 50 + 400 spans
            // 100 to 1474, a width of 1374.
            const int Left = std::min(LineInk.x, X + Ink.x), Top = std::min(LineInk.y, Ink.y);
            LineInk.width = std::max(LineInk.x + LineInk.width, X + Ink.x + Ink.width) - Left;
            LineInk.height = std::max(LineInk.y + LineInk.height, Ink.y + Ink.height) - Top;
            LineInk.x = Left;
            LineInk.y = Top;
        }
        const int Left = std::min(LineLogical.x, X + Logical.x), Top = std::min(LineLogical.y, Logical.y);
        LineLogical.width = std::max(LineLogical.x + LineLogical.width, X + Logical.x + Logical.width) - Left;
        LineLogical.height = std::max(LineLogical.y + LineLogical.height, Logical.y + Logical.height) - Top;
        LineLogical.x = Left;
        LineLogical.y = Top;
        X += Logical.width;
    }
    g_list_free(Visual);
    Out.Width = Pixels(LineLogical.width);
    // y is negative above the baseline, so its negation is the distance from the line's top to the
    // baseline: -12288 gives 12 pixels.
    Out.Baseline = Pixels(-LineLogical.y);
    // Moves the ink from baseline-relative to top-relative. The conversion below rounds outwards,
    // so partly touched pixels count: 500 to 1500 units becomes pixels 0 to 2.
    PangoRectangle Ink{LineInk.x, LineInk.y - LineLogical.y, LineInk.width, LineInk.height};
    pango_extents_to_pixels(&Ink, nullptr);
    Out.Ink = TRect(Ink.x, Ink.y, Ink.x + Ink.width, Ink.y + Ink.height);
}

std::span<const Integer> TTextEngine::Extents(TTextLayout& Layout)
{
    if (Layout.Length == 0 || !Layout.PartialExtents.empty()) return Layout.PartialExtents;
    const std::string& Utf8 = Layout.Utf8;
    const std::vector<Integer> UnitOfByte = UnitsOfBytes(Layout);

    // Each cluster's advance, in Pango units, is shared among its characters and given to the first
    // unit of each; extents are the running sums, in logical order.
    std::vector<Int64> Advances(size_t(Layout.Length), 0);
    // Runs come in visual order, but advances are stored by logical unit, so right-to-left text
    // still sums in reading order.
    for (const TGlyphRun& Run : Layout.Runs) {
        PangoGlyphItem Item{Run.Item, Run.Glyphs, 0, 0, 0};
        PangoGlyphItemIter Cluster;
        for (gboolean More = pango_glyph_item_iter_init_start(&Cluster, &Item, Utf8.c_str()); More;
             More = pango_glyph_item_iter_next_cluster(&Cluster)) {
            const Int64 Width = TClusterGlyphs(Cluster).Width(Run.Glyphs);
            const Int64 Characters = std::max(1, Cluster.end_char - Cluster.start_char);
            Int64 Index = 0;
            for (int Byte = Cluster.start_index; Byte < Cluster.end_index; ++Byte) {
                // Continuation bytes are skipped, so each character gets one share.
                if ((static_cast<unsigned char>(Utf8[size_t(Byte)]) & 0xC0) == 0x80) continue;
                // Differences of rounded-down products add up to exactly Width: 1000 over three
                // characters gives 333, 333 and 334.
                Advances[size_t(UnitOfByte[size_t(Byte)])] +=
                    Width * (Index + 1) / Characters - Width * Index / Characters;
                ++Index;
            }
        }
    }
    Layout.PartialExtents.resize(Advances.size());
    Int64 Sum = 0;
    for (size_t I = 0; I < Advances.size(); ++I) {
        Sum += Advances[I];
        // The sum is rounded, not each advance, so errors do not build up: two advances of 1536
        // give 2 and 3, not 2 and 4. The second unit of a surrogate pair has advance 0 and repeats
        // its predecessor's extent.
        Layout.PartialExtents[I] = Pixels(int(Sum));
    }
    return Layout.PartialExtents;
}

// Maps each UTF-8 byte to the UTF-16 unit where its character starts, with one more entry, equal
// to Length, for the end of the text. For "a", U+1F600, "b" the result is 0, 1, 1, 1, 1, 3, 4.
std::vector<Integer> UnitsOfBytes(const TTextLayout& Layout)
{
    const std::string& Utf8 = Layout.Utf8;
    std::vector<Integer> Units(Utf8.size() + 1, Layout.Length);
    for (size_t Byte = 0, Unit = 0; Byte < Utf8.size();) {
        const unsigned char Lead = Utf8[Byte];
        const size_t Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
        for (size_t K = 0; K < Length && Byte + K < Utf8.size(); ++K)
            Units[Byte + K] = Integer(Unit);
        Byte += Length;
        // A four-byte character came from a surrogate pair and so counts as two units.
        Unit += Length == 4 ? 2 : 1;
    }
    return Units;
}

} // namespace GraphicsDetail
