#pragma once

// Font services: the installed font families, fonts private to the process, the text key of a font, the
// reading direction of characters, and the font with an opacity and a shadow with its 32-bit text
// routines.

#include "ZOL.Generics.Collections.h"
#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"

#include "Graphics.Font.h"
#include "RTL.Delegates.h"
#include "RTL.Types.h"

#include <functional>
#include <span>
#include <vector>

class TMemoryStream;

// Class-level only. The family names are loaded once per process by a loader task on the thread pool,
// started early (StartLoader, meant for the GUI thread) or by the first reader; readers wait for it. The
// repository's messages go to the program's log under "Fonts".
class TZOLFontRepository
{
public:
    TZOLFontRepository() = delete;

    // Starts the loader unless it has been started before.
    static void StartLoader();
    // Returns once the loader has finished. Before any start: nothing when AFinalizing, else the loader
    // starts. A loader still waiting in the queue is run at once.
    static void WaitForLoader(bool AFinalizing);
    // The names of the installed families, each once, after waiting for the loader. Vertical variants
    // (names beginning with "@") and bitmap fonts are left out. An enumerator holds the repository's lock
    // while it lives, so release it on the thread that made it, and soon.
    [[nodiscard]] static TInterfacePtr<IZOLEnumerable<UnicodeString>> GetFamilies();
    // Writes "FlushCache" to the log; there is nothing else to flush.
    static void FlushCache();

    // Makes the fonts of a font file in AData usable by their family names in this process until
    // unregistered. 0 (and "RegisterFont(<AName>) failed" in the log) when the data holds no font;
    // nothing is raised.
    [[nodiscard]] static THandle RegisterFont(TMemoryStream* AData, const UnicodeString& AName);
    // Nothing for 0.
    static void UnregisterFont(THandle AHandle);
};

// "name,charset,height,orientation,pitch,style": numbers in decimal, the pitch as its ordinal, the style
// as the bits 1 italic, 2 bold, 4 underline, 8 strikeout. Fonts with the same key draw alike.
[[nodiscard]] UnicodeString zoFontToKey(TFont* AFont);

// The Unicode bidirectional classes (Bidi_Class) in the numbering of the direction table.
enum class TZOLBidiClass : Byte
{
    bcON,
    bcL,
    bcR,
    bcAN,
    bcEN,
    bcAL,
    bcNSM,
    bcCS,
    bcES,
    bcET,
    bcBN,
    bcS,
    bcWS,
    bcB,
    bcRLO,
    bcRLE,
    bcLRO,
    bcLRE,
    bcPDF,
    bcLRI,
    bcRLI,
    bcFSI,
    bcPDI
};

// The class of a UTF-16 code unit, from a three-stage table built from ICU's character properties on
// first use: three lookups, no call.
[[nodiscard]] TZOLBidiClass zoGetCharBidiClass(Char AChar);
// 1 (left to right) for L, LRE and LRO; 2 (right to left) for R, AL, RLE and RLO; 0 for all others.
[[nodiscard]] Integer zoGetCharDirection(Char AChar);

// ---- Fonts with shadow ----

// A shadow behind text: a colour with alpha (0: no shadow), the direction it falls in (mzClient: all
// around), its offset Size (1..3 pixels) and its Blur (0..50, in tenths of a pixel). The four values are
// reached only through the virtual getters and setters, so that a descendant may publish and store them
// itself. A setter that changes its value calls Changed, which tells OnChange.
class TZOLFontShadow : public TPersistent
{
    RTL_CLASS(TZOLFontShadow, TPersistent)
public:
    // Starts reset; construction notifies nobody.
    explicit TZOLFontShadow(TNotifyEvent AOnChange);

    // From another shadow: color, direction, size and blur, in this order.
    void Assign(TPersistent* ASource) override;
    // The same class and equal values.
    [[nodiscard]] bool Equals(const TObject* Obj) const override;

    virtual void Changed();
    [[nodiscard]] virtual Integer GetBlur() const;
    [[nodiscard]] virtual TAlphaColor GetColor() const;
    [[nodiscard]] virtual TZOLMarginPart GetDirection() const;
    [[nodiscard]] virtual Integer GetSize() const;
    // Clamped to 0..50.
    virtual void SetBlur(Integer AValue);
    virtual void SetColor(TAlphaColor AValue);
    virtual void SetDirection(TZOLMarginPart AValue);
    // Clamped to 1..3.
    virtual void SetSize(Integer AValue);
    // No colour, mzRightBottom, size 1, no blur; then Changed.
    virtual void Reset();

    // Blur in whole pixels, rounded up.
    [[nodiscard]] Integer BlurRadius() const { return (GetBlur() + 9) / 10; }
    // Size at least 1 and a usable colour.
    [[nodiscard]] bool IsAssigned() const;
    // The room the shadow needs around text, as four margins; all 0 when not assigned.
    [[nodiscard]] TRect GetExtends() const;
    // The one-pixel step of the direction ((0, 0) for mzClient).
    [[nodiscard]] TPoint GetDirectionStep() const;
    // Where the text is drawn to make the shadow: the direction's step taken 1 to Size times, or all
    // around every offset within Size but those of the diagonal dx = dy.
    [[nodiscard]] std::vector<TPoint> GetOffsets() const;

    TNotifyEvent OnChange;

private:
    Integer FBlur = 0;
    TAlphaColor FColor = claNone;
    TZOLMarginPart FDirection = TZOLMarginPart::mzRightBottom;
    Integer FSize = 1;
};

// The font of the system's own text: a TFont with an opacity for its colour and an owned shadow. A change
// of the shadow is a change of the font.
class TZOLFont : public TFont
{
    RTL_CLASS(TZOLFont, TFont)
public:
    TZOLFont();
    ~TZOLFont() override;

    // TFont's values, and from a TZOLFont also the opacity and the shadow.
    void Assign(TPersistent* ASource) override;
    // ASize grown by the shadow's extents when both of its sides are at least 1.
    [[nodiscard]] TSize AppendShadowExtends(const TSize& ASize) const;

    [[nodiscard]] Byte GetColorAlpha() const { return FColorAlpha; }
    void SetColorAlpha(Byte AValue);
    [[nodiscard]] TZOLFontShadow* GetShadow() const { return FShadow; }
    // Copies AValue into the owned shadow.
    void SetShadow(TZOLFontShadow* AValue);
    // Color from the colour part, ColorAlpha from the alpha byte.
    void SetAlphaColor(TAlphaColor AValue);
    // Color (clDefault read as black, system colours resolved) with ColorAlpha.
    [[nodiscard]] TAlphaColor GetAlphaColor() const;

private:
    void ShadowChanged(TObject* Sender);

    Byte FColorAlpha = 255;
    TZOLFontShadow* FShadow;
};

// ---- 32-bit text ----
//
// Text with shadow and alpha on premultiplied 32-bit bitmaps. The text is drawn in white into one
// process-wide buffer, its coverage becomes alpha through a gamma table and the layer is coloured; the
// shadow (all its copies drawn into the buffer, then blurred) and the text are each handed out as one
// layer. The buffer, the blur filter and the table belong to the GUI thread.

using TZOLDrawText32Output = std::function<void(TZOLDib& ABuffer)>;

// One line of text aligned in ARect, shortened with "…" to the width when AEndEllipsis. Nothing for an
// empty text or rectangle, a hidden rectangle, or invisible text without a shadow.
void DrawText32(TCanvas* ACanvas, const TRect& ARect, const UnicodeString& AText, TZOLFont* AFont,
                TAlignment AHorzAlignment, TVerticalAlignment AVertAlignment, bool AEndEllipsis);
// The text at ATextOffset inside ARect, and again ADuplicateOffset pixels to the right when that is
// positive.
void DrawText32Duplicated(TCanvas* ACanvas, const TRect& ARect, const UnicodeString& AText,
                          const TPoint& ATextOffset, Integer ADuplicateOffset, TZOLFont* AFont);
// Renders ALength characters at AOrigin in a buffer of AWidth x AHeight and hands out the shadow layer
// (when the shadow is assigned), then the text layer (when the text's alpha is not 0).
void DrawText32Core(const Char* AText, Integer ALength, Integer AWidth, Integer AHeight, TZOLFont* AFont,
                    const TPoint& AOrigin, Integer ADuplicateOffset, const TZOLDrawText32Output& AOutput);
// A text of DrawText32Runs: drawn from its cell's top left and clipped to the cell.
struct TZOLText32Run
{
    UnicodeStringView Text;
    TRect Cell;
};
// The largest area of runs that the 32-bit layout render holds back to draw together.
inline constexpr size_t zoText32RunsPixels = size_t(1) << 16;
// The text layer of each run drawn onto ACanvas at its cell in AColor (a font's GetAlphaColor), as
// DrawText32Core renders it in a buffer of the cell's size, all in one pass straight into the canvas; the
// cells must not overlap, no shadow is drawn, and the canvas's font is the text's.
void DrawText32Runs(TCanvas* ACanvas, std::span<const TZOLText32Run> ARuns, TAlphaColor AColor);
// Blurs text drawn in white into a cleared bitmap by the shadow's blur and colours it with the shadow's
// colour.
void DrawText32Shadow(TZOLBaseDib& AMask, const TZOLFontShadow& AShadow);
