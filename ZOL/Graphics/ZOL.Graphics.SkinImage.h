#pragma once

// Skin images: the picture behind every texture. A TZOLSkinImage is a 32-bit pixel buffer (the bits of a
// DIB section, rows top-down, B, G, R, A) holding FrameCount equally sized frames side by side or one
// under another, with the settings that say how a frame is cut when it is drawn at another size: margins
// (nine parts), tiled areas (five parts), the stretch mode of what stretches, and content offsets for
// what a control draws on top.
//
// States of the pixels. Empty (no pixels) -> has pixels (SetSize, a load, an assignment) -> dormant
// (MakeDormant, or a container read with a "bitz" chunk: only the zlib block is kept) -> has pixels again
// at the first access (CheckUnpacked, which every pixel operation calls). ClearData empties from any
// state; settings outlive it.
//
// Caches. The frame states (what each frame and each frame's centre is made of: see TZOLSkinFrameState)
// and the answer of HasAlpha are computed on demand and dropped by Changed, except while LoadFromStream
// runs, so that states read from a container survive the load.
//
// Container. SaveToStream writes the chunked "ZOLIMG32" container: a 16-byte header (signature, version
// 1, chunk count), then chunks of a little-endian id, a size and the data: the pixels ("bits" raw, or
// "bitz" zlib-compressed at SkinImageCompressionLevel), "draw", "layt", then "fram" or, with known frame
// states, "ifam". LoadFromStream also reads the older fixed layouts "VOZIMG32" and "MySknImg", and any
// other data as an ordinary image file. A container is outside input: every size and count is checked
// against the bytes that hold it before anything is allocated, at most 2^28 pixels, and damage raises
// EZOLSkinImageException (or the stream's EReadError when the data ends early).
//
// Drawing goes through one renderer for the whole program, which holds the recursive lock
// "SkinImageRender" from the start of a draw to its end. A skin image itself has no lock: it belongs to
// the GUI thread.

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.Common.h"

#include "RTL.Classes.h"
#include "RTL.Delegates.h"

#include <array>
#include <vector>

class TBitmap;
class TCanvas;
class TStream;

// ---- Errors ----

RTL_DECLARE_EXCEPTION(EZOLSkinImageException, Exception);

// A zlib failure, with zlib's own text for the result code as the message.
class EZLibError : public Exception
{
    RTL_CLASS_INLINE(EZLibError, Exception)
public:
    explicit EZLibError(Integer ACode);

    [[nodiscard]] Integer ErrorCode() const noexcept { return FErrorCode; }

private:
    Integer FErrorCode;
};
RTL_DECLARE_EXCEPTION(EZLibCompressError, EZLibError);
RTL_DECLARE_EXCEPTION(EZLibDecompressError, EZLibError);

// ---- Settings ----

// zlib levels 0, 1, -1 and 9.
RTL_ENUM(TZCompressionLevel, zcNone, zcFastest, zcDefault, zcMax);

// The level of dormant blocks and of the "bitz" chunk; zcNone writes "bits". zcFastest unless changed: a
// writer that wants another level for an image sets it for the time of writing that image.
inline TZCompressionLevel SkinImageCompressionLevel = TZCompressionLevel::zcFastest;

// The stored values are the ordinals.
RTL_ENUM(TZOLSkinImageLayout, ilHorizontal, ilVertical);
RTL_ENUM(TZOLSkinImageHitTestMode, ihtmOpaque, ihtmMask, ihtmTransparent);
RTL_ENUM(TZOLSkinImageSizingMode, ismDefault, ismMargins, ismTiledAreas);
RTL_ENUM(TZOLSkinImageTiledAreasMode, tpmHorizontal, tpmVertical);

// Two stretchable areas along one direction: offsets and lengths in the frame.
struct TZOLSkinImageTiledAreas
{
    Integer Tile1 = 0;
    Integer Tile1Width = 0;
    Integer Tile2 = 0;
    Integer Tile2Width = 0;

    [[nodiscard]] constexpr bool IsEmpty() const { return Tile1Width == 0 && Tile2Width == 0; }
    [[nodiscard]] constexpr bool Equals(const TZOLSkinImageTiledAreas& A) const { return *this == A; }
    constexpr void Assign(const TZOLSkinImageTiledAreas& A) { *this = A; }
    // Left Tile1, Top Tile1Width, Right Tile2, Bottom Tile2Width.
    [[nodiscard]] constexpr TRect ToRect() const { return {Tile1, Tile1Width, Tile2, Tile2Width}; }
    friend constexpr bool operator==(const TZOLSkinImageTiledAreas&,
                                     const TZOLSkinImageTiledAreas&) = default;
};

// ---- Frame states ----
// What a frame, or its centre inside the margins, is made of: every pixel transparent, translucent pixels
// (the alpha varies, or one alpha below 255 under different colours), opaque pixels of different colours,
// or one colour: then the state is that colour, straight, as a TAlphaColor (0x01000000 and above).

using TZOLSkinImageFrameStateArray = std::vector<Cardinal>;

inline constexpr Cardinal zoSkinFrameTransparent = 0;
inline constexpr Cardinal zoSkinFrameTranslucent = 1;
inline constexpr Cardinal zoSkinFrameOpaque = 2;
[[nodiscard]] constexpr bool zoSkinFrameIsColor(Cardinal AState)
{
    return AState >= 0x01000000;
}

// The five parts of R along the direction of ATiledAreas: head, first area, middle, second area, tail.
// AFrameLength is the frame's length along that direction; split with R = the frame rect this gives the
// source parts, and destination parts differ from them only in the lengths of the two areas.
using TZOLTiledAreasParts = std::array<TRect, 5>;
void zoCalculateTiledAreasParts(TZOLTiledAreasParts& AParts, const TRect& R,
                                const TZOLSkinImageTiledAreas& ATiledAreas, TZOLSkinImageTiledAreasMode AMode,
                                Integer AFrameLength);

// Margins, content offsets and tiled areas: each side lies within +-65535 (beyond the longest side an image
// can have they mean nothing, and would overflow the arithmetic of drawing). Raises EZOLSkinImageException
// "Invalid <AName>: left, top, right, bottom" otherwise; the setters check, so nothing can write what the
// reader refuses.
inline constexpr Integer zoSkinImageMaxLength = 65535;
const TRect& zoCheckSkinImageLengths(const TRect& R, UnicodeStringView AName);

// ---- Container ----

// The four letters in file order, read as a little-endian number: "bits" is stored as 62 69 74 73.
[[nodiscard]] constexpr Cardinal zoSkinImageChunkID(const char (&AName)[5])
{
    return Cardinal(Byte(AName[0])) | Cardinal(Byte(AName[1])) << 8 | Cardinal(Byte(AName[2])) << 16 |
           Cardinal(Byte(AName[3])) << 24;
}

// ---- Dormant pixels ----

// A zlib block (RFC 1950) of a pixel run.
class TZOLSkinFrameDormantData : public TObject
{
    RTL_CLASS(TZOLSkinFrameDormantData, TObject)
public:
    // Compresses ACount pixels at SkinImageCompressionLevel; the output buffer starts at ASizeHint bytes
    // when it is above 0. Raises EZLibCompressError.
    TZOLSkinFrameDormantData(const TZOLPixel32* APixels, Integer ACount, Integer ASizeHint);
    TZOLSkinFrameDormantData(const TZOLSkinFrameDormantData& ASource) = default;
    // A u32 byte count, then the bytes; the count and the bytes must fit into the next AAvailable bytes
    // of the stream.
    TZOLSkinFrameDormantData(TStream* AStream, Int64 AAvailable);

    // A u32 byte count, then the bytes.
    void SaveToStream(TStream* AStream) const;
    // Inflates into exactly ACount pixels: EZLibDecompressError for a zlib failure, EZOLSkinImageException
    // "Dormant data has been corrupted" when the block holds more or fewer bytes.
    void Expand(TZOLPixel32* APixels, Integer ACount) const;

    [[nodiscard]] bool Equals(const TObject* Obj) const override;
    // From the CRC-32 of the bytes.
    [[nodiscard]] Integer GetHashCode() const;

    [[nodiscard]] const Byte* Data() const noexcept { return FData.data(); }
    [[nodiscard]] Cardinal Size() const noexcept { return Cardinal(FData.size()); }

private:
    std::vector<Byte> FData;
};

// ---- Skin image ----

class TZOLSkinImage : public TImplements<TZOLUnknownPersistent, IZOLColorSchema>
{
    RTL_CLASS(TZOLSkinImage, TZOLUnknownPersistent)
public:
    // Empty, AllowColoration on, one frame.
    TZOLSkinImage();
    ~TZOLSkinImage() override;

    // Listeners and updates
    // A listener hears the image after each change made outside an update, once per setter call and once
    // at the outermost EndUpdate.
    void ListenerAdd(TNotifyEvent AEvent);
    void ListenerRemove(TNotifyEvent AEvent);
    void BeginUpdate();
    // Calls Changed.
    void EndUpdate();
    void EndUpdateNoNotify();
    // Outside a load the caches are dropped; outside an update the listeners are called.
    void Changed();

    // Settings. Each setter stores a different value and calls Changed; the same value changes nothing.
    [[nodiscard]] bool AllowColoration() const noexcept { return FAllowColoration; }
    void SetAllowColoration(bool AValue);
    [[nodiscard]] const TRect& ContentOffsets() const noexcept { return FContentOffsets; }
    void SetContentOffsets(const TRect& AValue);
    [[nodiscard]] Integer FrameCount() const noexcept { return FFrameCount; }
    // Limited to the image's width (horizontal) or height (vertical), then to at least 1.
    void SetFrameCount(Integer AValue);
    [[nodiscard]] TZOLSkinImageHitTestMode HitTestMask() const noexcept { return FHitTestMask; }
    void SetHitTestMask(TZOLSkinImageHitTestMode AValue);
    [[nodiscard]] Integer HitTestMaskFrameIndex() const noexcept { return FHitTestMaskFrameIndex; }
    void SetHitTestMaskFrameIndex(Integer AValue);
    [[nodiscard]] TZOLSkinImageLayout Layout() const noexcept { return FLayout; }
    void SetLayout(TZOLSkinImageLayout AValue);
    [[nodiscard]] const TRect& Margins() const noexcept { return FMargins; }
    void SetMargins(const TRect& AValue);
    [[nodiscard]] TZOLSkinImageSizingMode SizingMode() const noexcept { return FSizingMode; }
    void SetSizingMode(TZOLSkinImageSizingMode AValue);
    [[nodiscard]] TZOLStretchMode StretchMode() const noexcept { return FStretchMode; }
    void SetStretchMode(TZOLStretchMode AValue);
    [[nodiscard]] const TZOLSkinImageTiledAreas& TiledAreas() const noexcept { return FTiledAreas; }
    void SetTiledAreas(const TZOLSkinImageTiledAreas& AValue);
    [[nodiscard]] TZOLSkinImageTiledAreasMode TiledAreasMode() const noexcept { return FTiledAreasMode; }
    void SetTiledAreasMode(TZOLSkinImageTiledAreasMode AValue);

    // Queries
    // A dormant image is not empty.
    [[nodiscard]] bool IsEmpty() const noexcept { return FPixelCount == 0; }
    [[nodiscard]] bool IsDormant() const noexcept { return FDormantData != nullptr; }
    [[nodiscard]] Integer Width() const noexcept { return FWidth; }
    [[nodiscard]] Integer Height() const noexcept { return FHeight; }
    [[nodiscard]] bool Premultiplied() const noexcept { return FPremultiplied; }
    // The pixels, expanded first; nullptr for an empty image.
    [[nodiscard]] TZOLPixel32* Pixels();
    [[nodiscard]] Integer GetFrameWidth() const;
    [[nodiscard]] Integer GetFrameHeight() const;
    // An index outside 0..FrameCount-1 means frame 0.
    [[nodiscard]] TRect GetFrameRect(Integer AIndex) const;
    // Tiled areas unless SizingMode excludes them or they are empty; else margins unless SizingMode
    // excludes them or all are 0; else ismDefault.
    [[nodiscard]] TZOLSkinImageSizingMode GetActualSizingMode() const;
    // The state of a frame, computing the states when they are stale; EInvalidArgument "%s: %d is invalid
    // FrameInfo index" for an index outside them.
    [[nodiscard]] Cardinal GetFrameInfo(Integer AIndex);
    // The states as they stand, without computing them.
    [[nodiscard]] const TZOLSkinImageFrameStateArray& FrameInfo() const noexcept { return FFrameInfo; }
    [[nodiscard]] const TZOLSkinImageFrameStateArray& FrameContentInfo() const noexcept
    {
        return FFrameContentInfo;
    }
    [[nodiscard]] bool FrameStatesKnown() const noexcept { return FFrameStatesKnown; }
    // Whether the pixels use alpha (cached). Pixels whose alpha bytes are all 0 carry no alpha channel:
    // they become opaque, their magenta pixels transparent, and the answer is whether any was magenta.
    [[nodiscard]] bool HasAlpha();
    // Same class, settings and data: equal compressed blocks when this image is dormant, else equal pixel
    // bytes. The premultiplied flag and the caches are not compared.
    [[nodiscard]] bool Equals(const TObject* Obj) const override;
    // Raises ENotSupportedException "TZOLSkinImage.GetHashCode".
    [[nodiscard]] Integer GetHashCode() const;

    // Pixels and conversions
    // ClearData, then a cleared DIB section of that size (none for a side below 1).
    void SetSize(Integer AWidth, Integer AHeight);
    // ClearData and Changed when not empty.
    void Clear();
    // Converts the pixels when the flag changes and the image has alpha; the flag is stored either way.
    void SetPremultiplied(bool AValue);
    // A copy of AWidth x AHeight pixels, not premultiplied.
    void LoadFromBits(const TZOLPixel32* ABits, Integer AWidth, Integer AHeight);
    void LoadFromDib(const TZOLBaseDib& ADib);
    // The bitmap's pixels; a pf24bit bitmap gets magenta pixels transparent and all others opaque, a
    // premultiplied one marks the image premultiplied.
    void LoadFromBitmap(TBitmap* ABitmap);
    // 32 bits a pixel with straight alpha, or pf24bit when the image has no alpha.
    void SaveToBitmap(TBitmap* ABitmap);
    void SaveToImage(TZOLImage* AImage);
    // A TBitmap is imported; a skin image is copied with its settings (a dormant one stays dormant).
    // Other sources are ignored. One notification.
    void Assign(TPersistent* Source) override;
    // The settings of a skin image; one notification.
    void AssignParams(TPersistent* Source);
    // Recolours straight pixels when coloration is allowed and the schema assigned.
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    // Rearranges the pixels so that the frames stay whole and the layout flips.
    void ConvertLayout();
    // Scales every frame to AFrameSize; the image becomes vertical.
    void Resize(const TSize& AFrameSize);
    // Ready for storage: premultiplied, vertical, frame states computed; no notification.
    void Normalize();
    // Keeps only the compressed pixels; images under 256 pixels stay as they are.
    virtual void MakeDormant();
    // Expands a dormant image. A corrupt block raises (see TZOLSkinFrameDormantData::Expand) and leaves a
    // pixel buffer of undefined content.
    void CheckUnpacked();

    // Container
    virtual void SaveToStream(TStream* AStream);
    // The container, a legacy layout or an ordinary image, from the stream's position. A failing load keeps
    // what was read so far.
    void LoadFromStream(TStream* AStream);
    void LoadFromFile(const UnicodeString& AFileName);
    // Any resource type through LoadFromStream; bitmap resources are BMP files here.
    void LoadFromResource(const UnicodeString& AName, const UnicodeString& AResType);
    // The pixels (straight alpha) as an ordinary image file: BMP through a 32-bit bitmap, other formats
    // through TZOLImage. An empty image writes nothing.
    void SaveToStream(TStream* AStream, TZOLImageFormatClass AFormat);
    void SaveToFile(const UnicodeString& AFileName, TZOLImageFormatClass AFormat);

    // Drawing and hit testing
    // Frame AFrameIndex (another index: frame 0) into R at the constant opacity AAlpha. A frame of one
    // colour is filled with that colour at its own alpha.
    void Draw(TCanvas* ACanvas, const TRect& R, Integer AFrameIndex, Byte AAlpha = 255);
    // Not enabled: the frame's grey, disabled look.
    void Draw(TCanvas* ACanvas, const TRect& R, Integer AFrameIndex, bool AEnabled, Byte AAlpha);
    // Whether the pixel under (X, Y) of the frame drawn into R has an alpha of at least AAlphaThreshold;
    // APixel (when given) receives it. True for an empty image.
    [[nodiscard]] bool HitTest(const TRect& R, Integer X, Integer Y, Integer AFrameIndex,
                               Byte AAlphaThreshold, TZOLPixel32* APixel = nullptr);

protected:
    // Frees the pixels and the dormant block: size 0 x 0, not premultiplied, caches dropped. Settings stay.
    virtual void ClearData();
    virtual void DoAssign(TPersistent* Source);
    virtual void DoAssignParams(TPersistent* Source);
    // One chunk of the table; unknown ids are ignored. The table skips ASize bytes from the chunk's start
    // afterwards, whatever was read.
    virtual void ReadChunk(TStream* AStream, Cardinal AChunkID, Integer ASize);
    // Adds one to ACount per chunk written.
    virtual void WriteChunks(TStream* AStream, Integer& ACount);

private:
    // Container
    void ReadChunkTable(TStream* AStream);
    void ReadLegacy(TStream* AStream, bool AMySknImg);
    void ReadOrdinaryImage(TStream* AStream);
    void ReadPixelChunk(TStream* AStream, Integer ASize, bool ACompressed);
    void ReadFrameStates(TStream* AStream, Integer ASize);
    void WritePixelChunk(TStream* AStream, Integer& ACount);

    // Frame states and drawing
    void CalculateFrameStates();
    [[nodiscard]] Cardinal ScanFrameState(const TRect& R) const;

    HBITMAP FBitmap = nullptr;
    TZOLSkinImageFrameStateArray FFrameContentInfo;
    bool FAllowColoration = true;
    Integer FPixelCount = 0;
    TZOLPixel32* FPixels = nullptr;
    bool FPremultiplied = false;
    TRect FContentOffsets;
    TZOLSkinFrameDormantData* FDormantData = nullptr;
    Integer FCompressedSizeHint = 0;
    Integer FFrameCount = 1;
    TZOLSkinImageFrameStateArray FFrameInfo;
    bool FFrameStatesKnown = false;
    TZOLBoolean FHasAlpha = TZOLBoolean::Default;
    Integer FHeight = 0;
    TZOLSkinImageHitTestMode FHitTestMask = TZOLSkinImageHitTestMode::ihtmOpaque;
    Integer FHitTestMaskFrameIndex = 0;
    TZOLSkinImageLayout FLayout = TZOLSkinImageLayout::ilHorizontal;
    bool FLoading = false;
    TRect FMargins;
    TZOLSkinImageSizingMode FSizingMode = TZOLSkinImageSizingMode::ismDefault;
    TZOLStretchMode FStretchMode = TZOLStretchMode::isStretch;
    TZOLSkinImageTiledAreas FTiledAreas;
    TZOLSkinImageTiledAreasMode FTiledAreasMode = TZOLSkinImageTiledAreasMode::tpmHorizontal;
    Integer FUpdateCount = 0;
    Integer FWidth = 0;
    std::vector<TNotifyEvent> FListeners;
};
