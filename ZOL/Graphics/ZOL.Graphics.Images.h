#pragma once

// Raster images and the registry of their file formats.
//
// TZOLImage holds 32-bit pixels in the bitmaps' layout (B, G, R, A; rows top-down, stride Width * 4)
// with a pixel format that says what the alpha bytes mean: nothing (the image is opaque), straight
// alpha, or premultiplied alpha. Decoded images are premultiplied; images made from pixels keep the
// format their alpha mode gives. An image remembers the file format it came from, which SaveToStream
// uses. An image has no lock: one thread uses it at a time.
//
// The format classes are descriptors with one instance each (TZOLImageFormat::Of<TZOLImageFormatPNG>()):
// they detect a format from the first bytes, read the size from the header without decoding, name the
// format for file dialogs, and decode and encode through the image codecs, whose size limits apply. The
// registry is filled before its first use and only read afterwards, so any thread may look formats up.

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"

#include "Graphics.Codecs.h"
#include "RTL.Classes.h"

#include <optional>

class TCanvas;
class TStream;
class TZOLImage;
struct IZOLDataContainer;

// ---- Errors ----

// A format that no codec encodes.
RTL_DECLARE_EXCEPTION(EZOLImageFormatError, Exception);

// A failure of the image codecs with its status: "Invalid operation in GDI+ (Code: %d)". Data that cannot
// be decoded reports InvalidParameter, as the GDI+ decoders do.
class EGdipException : public Exception
{
    RTL_CLASS_INLINE(EGdipException, Exception)
public:
    static constexpr Integer InvalidParameter = 2;

    explicit EGdipException(Integer AErrorCode);

    [[nodiscard]] Integer ErrorCode() const noexcept { return FErrorCode; }

private:
    Integer FErrorCode;
};

// ---- Pixels ----

enum class TZOLImagePixelFormat : Byte
{
    PixelFormatUndefined,
    // Opaque: the alpha bytes are 255.
    PixelFormat32bppRGB,
    PixelFormat32bppARGB,
    PixelFormat32bppPARGB
};

// How the alpha bytes of pixels given to an image are taken: ignored (the image gets alpha 255), as
// straight alpha, or as premultiplied alpha.
enum class TZOLImageAlphaMode : Byte
{
    iamNone,
    iamStraight,
    iamPremultiplied
};

enum class TZOLImageLockMode : Byte
{
    ilmRead = 1,
    ilmWrite = 2,
    ilmReadWrite = 3
};

// Pixels that LockBits lends until UnlockBits: the image's own, or a copy in the format asked for, which
// a lock for writing converts back.
struct TZOLImageBitmapData
{
    Integer Width = 0;
    Integer Height = 0;
    Integer Stride = 0;
    TZOLImagePixelFormat PixelFormat = TZOLImagePixelFormat::PixelFormatUndefined;
    TZOLPixel32* Scan0 = nullptr;

private:
    friend class TZOLImage;
    TZOLImageLockMode FMode = TZOLImageLockMode::ilmRead;
    std::vector<TZOLPixel32> FCopy;
};

// ---- Formats ----

class TZOLImageFormat;
using TZOLImageFormatClass = const TZOLImageFormat*;

class TZOLImageFormat : public TObject
{
    RTL_CLASS(TZOLImageFormat, TObject)
public:
    // The one descriptor of format class F.
    template <class F> [[nodiscard]] static TZOLImageFormatClass Of()
    {
        static const F Instance;
        return &Instance;
    }

    // Whether the format may be registered.
    [[nodiscard]] virtual bool Available() const { return true; }
    // Whether the first ASize bytes at AData (at least SignatureLength) are this format's.
    [[nodiscard]] virtual bool CheckSignature(const Byte* AData, Integer ASize) const = 0;
    [[nodiscard]] virtual Integer SignatureLength() const = 0;
    // Decodes the stream from its position to its end into AImage, which then has this format (or the
    // format the data turns out to have); raises EGdipException for data that cannot be decoded.
    virtual void Load(TStream* AStream, TZOLImage* AImage) const;
    // Encodes the image with the encoder of MimeType; EZOLImageFormatError when there is none.
    virtual void Save(TStream* AStream, const TZOLImage* AImage) const;
    // The clipboard format; 0 for none.
    [[nodiscard]] virtual Word ClipboardFormat() const { return 0; }
    [[nodiscard]] virtual UnicodeString Description() const = 0;
    // The extension with its dot.
    [[nodiscard]] virtual UnicodeString Ext() const = 0;
    // The width and height from the header at the stream's position, read without decoding and without
    // reading past the header; false unless both are above 0.
    [[nodiscard]] virtual bool GetSize(TStream* AStream, TSize& ASize) const = 0;
    [[nodiscard]] virtual UnicodeString MimeType() const = 0;

protected:
    TZOLImageFormat() = default;
    // Encodes with the codec of the mime type ("image/jpg" is JPEG), AQuality for JPEG.
    static void Encode(TStream* AStream, const TZOLImage* AImage, const UnicodeString& AMimeType,
                       std::optional<Integer> AQuality);
};

class TZOLImageFormatPNG : public TZOLImageFormat
{
    RTL_CLASS(TZOLImageFormatPNG, TZOLImageFormat)
public:
    TZOLImageFormatPNG() = default;
    [[nodiscard]] bool CheckSignature(const Byte* AData, Integer ASize) const override;
    [[nodiscard]] Integer SignatureLength() const override { return 4; }
    // The registered format "PNG".
    [[nodiscard]] Word ClipboardFormat() const override;
    [[nodiscard]] UnicodeString Description() const override { return u"PNG Image"; }
    [[nodiscard]] UnicodeString Ext() const override { return u".png"; }
    [[nodiscard]] bool GetSize(TStream* AStream, TSize& ASize) const override;
    [[nodiscard]] UnicodeString MimeType() const override { return u"image/png"; }
};

class TZOLImageFormatBMP : public TZOLImageFormat
{
    RTL_CLASS(TZOLImageFormatBMP, TZOLImageFormat)
public:
    TZOLImageFormatBMP() = default;
    [[nodiscard]] bool CheckSignature(const Byte* AData, Integer ASize) const override;
    [[nodiscard]] Integer SignatureLength() const override { return 2; }
    // CF_BITMAP.
    [[nodiscard]] Word ClipboardFormat() const override;
    [[nodiscard]] UnicodeString Description() const override { return u"Bitmap Image"; }
    [[nodiscard]] UnicodeString Ext() const override { return u".bmp"; }
    // A bottom-up bitmap (negative height in an info header) has no size.
    [[nodiscard]] bool GetSize(TStream* AStream, TSize& ASize) const override;
    [[nodiscard]] UnicodeString MimeType() const override { return u"image/bmp"; }
};

class TZOLImageFormatGIF : public TZOLImageFormat
{
    RTL_CLASS(TZOLImageFormatGIF, TZOLImageFormat)
public:
    TZOLImageFormatGIF() = default;
    [[nodiscard]] bool CheckSignature(const Byte* AData, Integer ASize) const override;
    [[nodiscard]] Integer SignatureLength() const override { return 3; }
    [[nodiscard]] UnicodeString Description() const override { return u"GIF Image"; }
    [[nodiscard]] UnicodeString Ext() const override { return u".gif"; }
    // The logical screen's size.
    [[nodiscard]] bool GetSize(TStream* AStream, TSize& ASize) const override;
    [[nodiscard]] UnicodeString MimeType() const override { return u"image/gif"; }
};

class TZOLImageFormatJPEG : public TZOLImageFormat
{
    RTL_CLASS(TZOLImageFormatJPEG, TZOLImageFormat)
public:
    // The quality JPEG images are saved with.
    static inline Integer Quality = DefaultJpegQuality;

    TZOLImageFormatJPEG() = default;
    [[nodiscard]] bool CheckSignature(const Byte* AData, Integer ASize) const override;
    [[nodiscard]] Integer SignatureLength() const override { return 3; }
    void Save(TStream* AStream, const TZOLImage* AImage) const override;
    [[nodiscard]] UnicodeString Description() const override { return u"JPEG Image"; }
    [[nodiscard]] UnicodeString Ext() const override { return u".jpg"; }
    // From the first start-of-frame marker.
    [[nodiscard]] bool GetSize(TStream* AStream, TSize& ASize) const override;
    [[nodiscard]] UnicodeString MimeType() const override { return u"image/jpeg"; }
};

class TZOLImageFormatJPEG2 : public TZOLImageFormatJPEG
{
    RTL_CLASS(TZOLImageFormatJPEG2, TZOLImageFormatJPEG)
public:
    TZOLImageFormatJPEG2() = default;
    [[nodiscard]] UnicodeString Ext() const override { return u".jpeg"; }
};

class TZOLImageFormatJPG : public TZOLImageFormatJPEG
{
    RTL_CLASS(TZOLImageFormatJPG, TZOLImageFormatJPEG)
public:
    TZOLImageFormatJPG() = default;
    [[nodiscard]] UnicodeString MimeType() const override { return u"image/jpg"; }
};

// The registered formats in the order of registration: PNG, BMP, GIF, JPEG, JPEG2, JPG.
class TZOLImageFormatRepository
{
public:
    TZOLImageFormatRepository() = delete;

    // Appends an available format.
    static void Register(TZOLImageFormatClass AFormat);

    // The first format whose signature fits into ASize bytes and matches; nullptr when none does.
    [[nodiscard]] static TZOLImageFormatClass GetFormat(const Byte* AData, Integer ASize);
    // From the bytes at the stream's position, which is kept; nullptr when fewer than the longest
    // signature are left.
    [[nodiscard]] static TZOLImageFormatClass GetFormat(TStream* AStream);
    // From the container's bytes; nullptr for nil.
    [[nodiscard]] static TZOLImageFormatClass GetFormat(IZOLDataContainer* AData);
    // The first format of that mime type or extension, ignoring case; nullptr when none has it.
    [[nodiscard]] static TZOLImageFormatClass GetFormatByMimeType(UnicodeStringView AMimeType);
    [[nodiscard]] static TZOLImageFormatClass GetFormatByExt(UnicodeStringView AExt);
    // The mime type of the data's format; empty when none is detected.
    [[nodiscard]] static UnicodeString GetMimeType(IZOLDataContainer* AData);
    // A file-dialog filter "PNG Image (*.png;)|*.png;" and the extension; false when no format has the
    // mime type (or the data's format).
    static bool GetFileFilter(UnicodeStringView AMimeType, UnicodeString& AFilter, UnicodeString& AExt);
    static bool GetFileFilter(IZOLDataContainer* AData, UnicodeString& AFilter, UnicodeString& AExt);
    // The format at the stream's position and the size from its header; false without a format or size.
    static bool GetSize(TStream* AStream, TZOLImageFormatClass& AFormat, TSize& ASize);
    // The same from the start of the container's stream, under its lock.
    static bool GetSize(IZOLDataContainer* AData, TZOLImageFormatClass& AFormat, TSize& ASize);
};

// ---- Images ----

class TZOLImage : public TPersistent
{
    RTL_CLASS(TZOLImage, TPersistent)
public:
    // Construction: empty; from a bitmap handle (opaque); from a class-library bitmap; from a program
    // resource; from a stream (read from its start); from a file; from premultiplied pixels.
    TZOLImage() = default;
    explicit TZOLImage(HBITMAP ABitmap);
    TZOLImage(TBitmap* ABitmap, TZOLImageAlphaMode AAlphaMode);
    TZOLImage(const UnicodeString& AName, const UnicodeString& AResType);
    explicit TZOLImage(TStream* AStream);
    explicit TZOLImage(const UnicodeString& AFileName);
    TZOLImage(const TZOLPixel32* ABits, Integer AWidth, Integer AHeight);
    // A new image assigned from ASource.
    [[nodiscard]] static TZOLImage* CreateFrom(TPersistent* ASource);

    // Loading. A load that raises leaves the image as it was.
    // In the format the data announces, else as BMP.
    void LoadFromStream(TStream* AStream);
    void LoadFromFile(const UnicodeString& AFileName);
    void LoadFromResource(const UnicodeString& AName, const UnicodeString& AResType);
    // From the start of the container's stream, under its lock; nil clears the image.
    void LoadFromData(IZOLDataContainer* AData);
    // A copy of AWidth x AHeight pixels; a side below 1 clears the image.
    void LoadFromBits(const TZOLPixel32* ABits, Integer AWidth, Integer AHeight,
                      TZOLImageAlphaMode AAlphaMode);
    void LoadFromDib(const TZOLBaseDib& ADib, TZOLImageAlphaMode AAlphaMode);
    // A 32-bit bitmap through its pixels, any other as opaque.
    void LoadFromBitmap(TBitmap* ABitmap, TZOLImageAlphaMode AAlphaMode);
    // Any graphic, drawn into a bitmap first (TZOLDib::Assign).
    void LoadFromGraphic(TGraphic* AGraphic);
    // nil clears; a bitmap loads premultiplied, another graphic through LoadFromGraphic, another image is
    // copied (pixels, pixel format, drawing modes and file format), a picture gives its graphic.
    void Assign(TPersistent* Source) override;
    void Clear();

    // Queries
    [[nodiscard]] bool IsEmpty() const noexcept { return FPixels.IsEmpty(); }
    [[nodiscard]] Integer Width() const noexcept { return FPixels.Width(); }
    [[nodiscard]] Integer Height() const noexcept { return FPixels.Height(); }
    [[nodiscard]] TRect GetClientRect() const { return {0, 0, Width(), Height()}; }
    // PixelFormatUndefined while empty.
    [[nodiscard]] TZOLImagePixelFormat GetPixelFormat() const noexcept { return FPixelFormat; }
    // The file format the image came from (BMP for images made in memory); nullptr while never loaded.
    [[nodiscard]] TZOLImageFormatClass GetFormat() const noexcept { return FFormat; }
    // False for an empty image. PixelFormatUndefined asks for the image's own format.
    bool LockBits(TZOLImageBitmapData& AData, TZOLImagePixelFormat AFormat, TZOLImageLockMode AMode);
    void UnlockBits(TZOLImageBitmapData& AData);
    // The same object, or an image of the same size whose pixels in its own format have the same bytes.
    [[nodiscard]] bool Equals(const TObject* Obj) const override;

    // Conversions
    // A new 32-bit bitmap (owned by the caller): opaque pixels as they are; pixels with alpha marked
    // with their alpha format, then converted to AAlphaFormat.
    [[nodiscard]] TZOLBitmap* ToBitmap(TAlphaFormat AAlphaFormat) const;
    // The pixels premultiplied (opaque ones with alpha 255).
    void ToDib(TZOLBaseDib& ADib) const;
    // Recolours the pixels, as straight colour; nothing for an unassigned schema.
    void ApplyColorSchema(const TZOLColorSchema& ASchema);
    // Moves every pixel's colour towards AColor by its alpha; nothing for either marker.
    void ApplyTint(TAlphaColor AColor);
    // The part inside ACrop's insets, resampled to AWidth x AHeight (premultiplied, bicubic with
    // prefiltering). Nothing when the size is the same and there is no crop; raises EInvalidArgument
    // "The %dx%d is not valid resolution for an image" for a side below 1.
    void Resize(const TRect& ACrop, Integer AWidth, Integer AHeight);
    void Resize(Integer AWidth, Integer AHeight);
    // Resize to the size times ANumerator / ADenominator; nothing when they are equal.
    void Scale(Integer ANumerator, Integer ADenominator);

    // Drawing onto a canvas, blending premultiplied pixels over it; the canvas's clip is restored.
    // The image fitted into R by AMode, centred, at full opacity, clipped to R.
    void Draw(TCanvas* ACanvas, const TRect& R, TZOLFitMode AMode) const;
    // The whole image stretched into R at AAlpha, or, with ATile, repeated at its own size from R's
    // top-left corner and cut at R.
    void Draw(TCanvas* ACanvas, const TRect& R, Byte AAlpha, bool ATile) const;

    // Saving. EInvalidOperation "Image is empty" for an empty image.
    // In the image's own format.
    virtual void SaveToStream(TStream* AStream) const;
    void SaveToStream(TStream* AStream, TZOLImageFormatClass AFormat) const;
    void SaveToFile(const UnicodeString& AFileName, TZOLImageFormatClass AFormat) const;

    // Drawing modes for the render; 0 leaves the target's own. Pixel offset: 1 half, 2 none, 3 high
    // speed. Interpolation: 1 nearest neighbour, 2 high quality (also the canvas's own).
    Byte PixelOffsetMode = 0;
    Byte InterpolationMode = 0;

protected:
    // A picture gets the pixels as a 32-bit bitmap; an empty image empties it.
    void AssignTo(TPersistent* Dest) override;
    // Called after the pixels were replaced.
    virtual void Changed() {}

private:
    friend class TZOLImageFormat;

    // Every load ends here. The file format is AFormat (BMP when not given), corrected to what decoded
    // data turned out to be (ARawFormat); Unknown for pixels made in memory.
    void SetHandle(TRasterImage APixels, TZOLImagePixelFormat APixelFormat, TZOLImageFormatClass AFormat,
                   TImageFormat ARawFormat);
    // The pixels premultiplied: the image's own, or a copy made in AHolder.
    [[nodiscard]] const TRasterImage& Premultiplied(TRasterImage& AHolder) const;
    void DrawPixels(TCanvas* ACanvas, const TRect& ADestRect, Byte AAlpha, bool ATile) const;

    TRasterImage FPixels;
    TZOLImagePixelFormat FPixelFormat = TZOLImagePixelFormat::PixelFormatUndefined;
    TZOLImageFormatClass FFormat = nullptr;
};

// ---- The clipboard ----

// Images on the clipboard, as a bitmap (CF_BITMAP) and as PNG (the registered format "PNG"). Main thread
// only, as the clipboard is.
class TZOLImageTools
{
public:
    TZOLImageTools() = delete;

    // Replaces the clipboard's content by the image as a premultiplied bitmap, then as PNG.
    static void CopyToClipboard(const TZOLImage* AImage);
    [[nodiscard]] static bool HasClipboardImage();
    // The clipboard's image as PNG: the "PNG" bytes as they are, else the bitmap encoded; nil without an
    // image.
    static void GetFromClipboard(TInterfacePtr<IZOLDataContainer>& AData);
};

// Lends an image through a reference-counted interface.
struct IZOLImage : public IInterface
{
    RTL_INTERFACE(IZOLImage, IInterface, "{6B0E4D52-3F7A-4C19-9E2D-81A5C7F0B3D4}")
    [[nodiscard]] virtual TZOLImage* GetImage() = 0;
};

// Owns its image and frees it with itself.
class TZOLImageKeeper : public TImplements<TInterfacedObject, IZOLImage>
{
    RTL_CLASS(TZOLImageKeeper, TInterfacedObject)
public:
    // Takes AImage over.
    explicit TZOLImageKeeper(TZOLImage* AImage);
    // Premultiplied pixels.
    explicit TZOLImageKeeper(const TZOLBaseDib& ADib);
    // From the stream's start.
    explicit TZOLImageKeeper(TStream* AStream);
    // From the container's stream, under its lock.
    explicit TZOLImageKeeper(IZOLDataContainer* AData);
    // Premultiplied.
    explicit TZOLImageKeeper(TBitmap* ABitmap);
    ~TZOLImageKeeper() override;

    [[nodiscard]] TZOLImage* GetImage() override { return FImage; }

private:
    TZOLImage* FImage;
};
