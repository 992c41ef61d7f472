#pragma once

// The system's image list: 32-bit images with alpha drawn for a known DPI, recoloured with the
// application's colour schema when allowed, and stored compressed in form streams. Beside it, the
// routines that load and draw image lists for menus, buttons, edits and lists, and the replacer that
// swaps a form's image lists for the variants drawn for its DPI and for dark mode.
//
// Stream form of TZOLImageList while its owner is being written (the "Bitmap" property):
//   0  4  "LICZ"
//   4  4  uncompressed size (32-bit unsigned, little-endian)
//   8  4  compressed size (32-bit unsigned, little-endian)
//  12  .. a zlib stream at the maximum level of the image-list data of TCustomImageList::WriteData:
//         "IL32", the count, the width and the height (32-bit little-endian each), then count x height
//         rows of width premultiplied BGRA pixels.
// Reading also takes that inner data without the header; data that begins with "LIaL" is refused.

#include "Graphics.Graphic.h"
#include "UI.Controls.h"
#include "UI.ImageList.h"
#include "ZOL.Generics.Dictionary.h"
#include "ZOL.Graphics.h"

inline constexpr const char16_t* SZOLImageListUnsupported = u"LCL-ImageLists are not supported.";

class TZOLImageList : public TImplements<TImageList, IZOLColorSchema>
{
    RTL_CLASS(TZOLImageList, TImageList)
public:
    explicit TZOLImageList(TComponent* AOwner) : TImplements(AOwner) {}

    [[nodiscard]] bool AllowColoration() const noexcept { return FAllowColoration; }
    void SetAllowColoration(bool AValue);
    // The schema last applied; used only with AllowColoration.
    [[nodiscard]] const TZOLColorSchema& ColorSchema() const noexcept { return FColorSchema; }
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    // The DPI the images were drawn for; 0: not scalable. A value other than 0 is limited to 48..480.
    [[nodiscard]] Integer SourceDPI() const noexcept { return FSourceDPI; }
    void SetSourceDPI(Integer AValue);
    [[nodiscard]] bool Scalable() const noexcept { return FSourceDPI > 0; }
    // True sets SourceDPI to 96, False to 0.
    void SetScalable(bool AValue);

    // Image Index as drawn: grayed when not enabled, else recoloured when coloration is allowed and a
    // schema is applied. Owned by the caller.
    [[nodiscard]] TZOLDib* GetImage(Integer AIndex, bool AEnabled);

protected:
    // SourceDPI 96 and 32-bit colour, unless the owner is being read (not designed): the stream then
    // sets the colour depth.
    void Initialize() override;
    void DoDraw(Integer AIndex, TCanvas* ACanvas, Integer X, Integer Y, Cardinal AStyle,
                bool AEnabled) override;
    // EInvalidGraphic SZOLImageListUnsupported for "LIaL"; EReadError "Failed to read ImageList data from
    // stream" for a compressed region that is damaged, ends early or claims more than zlib can give.
    void ReadData(TStream* AStream) override;
    void WriteData(TStream* AStream) override;

private:
    bool FAllowColoration = false;
    TZOLColorSchema FColorSchema;
    Integer FSourceDPI = 96;
};

// ---- Image list routines ----

// Image Index of any list as a bitmap of the list's size; transparent for a bad index. Lists of fewer
// than 32 bits are drawn over magenta, which then becomes transparent. Owned by the caller.
[[nodiscard]] TZOLDib* ImageListToDib(TCustomImageList* AImageList, Integer AIndex);
// Image Index blended into R, stretched to it (smoothly with ASmooth); nothing without a list, for a bad
// index or when R is not visible on the canvas.
void DrawImageListItem(TCanvas* ACanvas, const TRect& R, TCustomImageList* AImageList, Integer AIndex,
                       bool AEnabled, bool ASmooth);
// The list's size, scaled from SourceDPI to ATargetDPI for a scalable TZOLImageList; (0, 0) for nil.
[[nodiscard]] TSize GetImageListSize(TCustomImageList* AImageList, Integer ATargetDPI);
// Adds a sheet of images of the list's size, row by row, left to right; the index of the last image
// added, -1 when nothing was. A bitmap without alpha (pf24bit) is keyed on magenta first; pf32bit and
// device bitmaps count as 32-bit (the screen has 32 bits a pixel here).
Integer ImageListAddBitmap(TCustomImageList* AImageList, TBitmap* ABitmap);
// Cuts the bitmap into AColumns x ARows cells, each stretched to the list's size, and adds them; one
// row goes to the list as a strip. The index of the last image added; -1 for a count below 1.
Integer ImageListAddSlices(TCustomImageList* AImageList, TBitmap* ABitmap, Integer AColumns, Integer ARows);
// Clear the list, then add the sheet; an empty sheet adds nothing.
void ImageListLoadFromBitmap(TCustomImageList* AImageList, TBitmap* ABitmap);
// The sheet is the program's "BITMAP" resource of that name (a BMP file).
void ImageListLoadFromResource(TCustomImageList* AImageList, const UnicodeString& AResourceName);
// The sheet is an image in any format TZOLImage reads.
void ImageListLoadFromImage(TCustomImageList* AImageList, TStream* AStream);
void ImageListSetSize(TCustomImageList* AImageList, Integer ASize);
// The setter of a control's image-list property: moves the change link and the receiver's free
// notification from the old list to the new one, then tells the link; nothing for the current list.
void ImageListSetLinked(TCustomImageList* ANewList, TCustomImageList*& AField, TChangeLink* AChangeLink,
                        TComponent* AReceiver);

// ---- Variants per DPI and dark mode ----

// A list's variants are its owner's image lists named after its base name (its name without trailing
// digits, then without a trailing "Dark"), the scale in percent and "Dark": ilGlyphs, ilGlyphs150,
// ilGlyphsDark150.
class TZOLImageListReplacer : public TObject
{
    RTL_CLASS(TZOLImageListReplacer, TObject)
public:
    TZOLImageListReplacer(Integer ATargetDPI, bool ADarkMode) : FDarkMode(ADarkMode), FTargetDPI(ATargetDPI)
    {}

    // Sets every published image-list property of the components AForm owns (and of their nested
    // persistent objects that are no components) to its variant for ATargetDPI and the application's
    // dark mode.
    static void Execute(Integer ATargetDPI, TComponent* AForm);
    // The variant for the control's DPI (the system's when it has none) and the current dark mode.
    [[nodiscard]] static TCustomImageList* GetReplacement(TCustomImageList* AImageList, TControl* AControl);
    // The variant for ADPI: tried at ADPI, then at 288, 240, 216, 192, 168, 144, 120 and 96 below it; at
    // each, the dark name (in dark mode), the plain one, and at 96 the base name. The list itself when
    // none exists.
    [[nodiscard]] static TCustomImageList* FindReplacement(TCustomImageList* AImageList, Integer ADPI,
                                                           bool ADark);

private:
    void Walk(TObject* AObject);
    [[nodiscard]] TCustomImageList* Replacement(TCustomImageList* AImageList);

    TZOLObjectDictionary FCache;
    bool FDarkMode;
    Integer FTargetDPI;
};
