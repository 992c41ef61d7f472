#pragma once

// The process's text machinery behind the font and text calls: one fontconfig configuration (the
// installed fonts plus the process's private ones), one Pango font map over it, the faces that font
// records resolve to, and a cache of shaped texts.
//
// Shaping is the costly step of measuring and drawing, so each (face, text, direction) is shaped once
// and kept, the least recently used dropped beyond LayoutCacheSize; measuring the same label again
// costs a hash lookup. Changing the private fonts drops every face and layout.
//
// Threads: Pango and fontconfig objects are not shared safely between threads, so all of it sits
// behind one lock. Every call takes it through TTextEngine::Lock (TTextContext in Graphics.Text.h does)
// and keeps it while it uses what the engine hands out; nothing here may be called without it.

#include "Graphics.DC.h"
#include "Graphics.Fonts.h"

#include <pango/pangocairo.h>

#include <fontconfig/fontconfig.h>

#include <array>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace GraphicsDetail {

enum class TAntialias : Byte
{
    Gray,
    None,
    Subpixel
};

// What a font record resolved to. Immutable once made.
struct TFontFace
{
    TFontFace() = default;
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;
    ~TFontFace();

    // Distinct for every face made: the layout cache's key.
    UInt64 Id = 0;
    // The family found (after fallback).
    UnicodeString Family;
    PangoFontDescription* Description = nullptr;
    // What a layout of the face in single-paragraph mode itemizes and shapes with: the description,
    // and line separators shown as glyphs.
    PangoAttrList* Attributes = nullptr;
    TAntialias Antialias = TAntialias::Gray;
    // Tenths of a degree, counter-clockwise.
    Integer Escapement = 0;
    TEXTMETRICW Metrics;
    bool Underline = false;
    bool StrikeOut = false;
    // The tops of the lines below the baseline (the strike-out's is negative: above it), in pixels.
    Integer UnderlineOffset = 1;
    Integer UnderlineThickness = 1;
    Integer StrikeOutOffset = -3;
    Integer StrikeOutThickness = 1;
};

// An item of a shaped text with its glyphs.
struct TGlyphRun
{
    PangoItem* Item;
    PangoGlyphString* Glyphs;
};

// One shaped text: a single line, laid out from (0, 0) with its baseline at Baseline, as a Pango
// layout in single-paragraph mode without a width lays it out.
struct TTextLayout
{
    TTextLayout() = default;
    TTextLayout(const TTextLayout&) = delete;
    TTextLayout& operator=(const TTextLayout&) = delete;
    ~TTextLayout() { ClearRuns(); }
    void ClearRuns();

    // From left to right.
    std::vector<TGlyphRun> Runs;
    // The advance width, in pixels.
    Integer Width = 0;
    Integer Baseline = 0;
    // The pixels the glyphs touch, relative to the layout's origin.
    TRect Ink;
    // UTF-16 unit count of the text.
    Integer Length = 0;
    // The extent after each UTF-16 unit (the two units of a surrogate pair share one); made on first
    // use by Extents().
    std::vector<Integer> PartialExtents;
    // The UTF-8 text that was shaped.
    std::string Utf8;
};

class TTextEngine
{
public:
    static constexpr size_t LayoutCacheSize = 4096;

    [[nodiscard]] static TTextEngine& Instance();
    [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(FMutex); }

    // ---- With the lock held ----

    // Pango's font map asks fontconfig on a thread of its own: the configuration it holds never changes
    // (it is not rescanned, and fonts never added to it); other fonts come in a new one.
    [[nodiscard]] FcConfig* Config() const { return FConfig; }
    // Installs a new configuration (the private fonts changed); every face and layout is dropped.
    // Takes over Config.
    void ReplaceConfig(FcConfig* Config);
    [[nodiscard]] PangoContext* Context(TAntialias Antialias, bool RightToLeft);

    [[nodiscard]] std::shared_ptr<const TFontFace> Face(const LOGFONTW& Log);
    // Counts the times the faces were dropped: a face kept from another generation is stale.
    [[nodiscard]] UInt64 FacesGeneration() const { return FFacesGeneration; }
    // The face of a DC without a font.
    [[nodiscard]] std::shared_ptr<const TFontFace> DefaultFace();
    [[nodiscard]] const UnicodeString& DefaultFamily();
    // Whether the family's best match has a glyph for the code point.
    [[nodiscard]] bool HasCodePoint(const UnicodeString& Family, char32_t CodePoint);
    // Whether fontconfig knows the family, ignoring case; "" for none.
    [[nodiscard]] UnicodeString InstalledFamily(const UnicodeString& Name);
    // The family that fontconfig matches for a pattern name such as "monospace".
    [[nodiscard]] UnicodeString MatchFamily(const char* Pattern);

    // The shaped text, from the cache or made now; valid until the next call that shapes.
    [[nodiscard]] TTextLayout& Layout(const TFontFace& Face, UnicodeStringView Text, bool RightToLeft);
    // The layout's partial extents.
    [[nodiscard]] std::span<const Integer> Extents(TTextLayout& Layout);

private:
    TTextEngine();
    ~TTextEngine();

    struct TLayoutKey
    {
        UInt64 FaceId;
        bool RightToLeft;
        UnicodeStringView Text;
        friend bool operator==(const TLayoutKey&, const TLayoutKey&) = default;
    };
    struct TLayoutKeyHash
    {
        size_t operator()(const TLayoutKey& Key) const noexcept;
    };
    struct TLayoutEntry
    {
        UInt64 FaceId;
        bool RightToLeft;
        UnicodeString Text;
        TTextLayout Layout;
    };

    void DropCaches();
    void Shape(const TFontFace& Face, bool RightToLeft, TLayoutEntry& Entry);

    std::mutex FMutex;
    FcConfig* FConfig = nullptr;
    PangoFontMap* FFontMap = nullptr;
    PangoContext* FContexts[3][2] = {};
    UInt64 FNextFaceId = 1;
    UInt64 FFacesGeneration = 1;
    std::unordered_map<std::string, std::shared_ptr<const TFontFace>> FFaces;
    std::unordered_map<UnicodeString, UnicodeString> FFamilies;
    UnicodeString FDefaultFamily;
    std::list<TLayoutEntry> FLayouts; // most recently used first
    std::unordered_map<TLayoutKey, std::list<TLayoutEntry>::iterator, TLayoutKeyHash> FLayoutIndex;
    // The entries found last, by their key's hash: a text measured and then drawn is found again without
    // the index's scattered nodes. An entry here is checked against the key, as it may hold another text.
    std::array<std::optional<std::list<TLayoutEntry>::iterator>, 16> FRecent;
};

// The glyphs [First, Last) of the cluster at which a glyph-item iterator stands; right-to-left runs are
// walked from their last glyph, so their cluster is (end_glyph, start_glyph].
struct TClusterGlyphs
{
    explicit TClusterGlyphs(const PangoGlyphItemIter& Cluster)
        : First(Cluster.start_glyph < Cluster.end_glyph ? Cluster.start_glyph : Cluster.end_glyph + 1),
          Last(Cluster.start_glyph < Cluster.end_glyph ? Cluster.end_glyph : Cluster.start_glyph + 1)
    {}

    // The sum of their advances, in Pango units.
    [[nodiscard]] int Width(const PangoGlyphString* Glyphs) const
    {
        int Sum = 0;
        for (int G = First; G < Last; ++G)
            Sum += Glyphs->glyphs[G].geometry.width;
        return Sum;
    }

    int First;
    int Last;
};

// The UTF-16 unit of each byte of the layout's UTF-8 text, and Length for the byte past its end.
[[nodiscard]] std::vector<Integer> UnitsOfBytes(const TTextLayout& Layout);

// Resolves a record to a face (Graphics.Fonts.cpp), with the lock held.
[[nodiscard]] std::unique_ptr<TFontFace> ResolveFace(TTextEngine& Engine, const LOGFONTW& Log, UInt64 Id);
// The face of the font selected into the context, or the default face; with the lock held.
[[nodiscard]] std::shared_ptr<const TFontFace> SelectedFace(TTextEngine& Engine, const TDeviceContext& DC);

} // namespace GraphicsDetail
