#pragma once

// Pictures across the plug-in boundary: TOVIXImageAdapter shows a decoded image as IOVIXImage (with
// IOVIXImage2, IOVIXImage3 and IOVIXDPIAware), TOVIXImageContainerAdapter encoded image bytes as
// IOVIXImageContainer with IOVIXHashCode. TOVIXImageHelper and TOVIXImageContainer convert between
// them and the program's images, bitmaps and data containers.
//
// What plug-ins hand in is bounded: streams are read in blocks up to OVIXMaxImageDataSize and never sized
// by what they report, pixel blocks are read through the memory probe and limited as the codecs limit
// decoded images, and data sizes above OVIXMaxImageDataSize are refused.

#include "OVIX.API.Helpers.h"

#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Graphics.Images.h"

#include <atomic>

class TZOLBitmap;

inline constexpr Integer OVIXMaxImageDataSize = 256 * 1024 * 1024;

class TOVIXImageAdapter final : public TImplements<TInterfacedObjectEx, IOVIXImage3, IOVIXDPIAware, IZOLImage>
{
    RTL_CLASS(TOVIXImageAdapter, TInterfacedObjectEx)
public:
    // Over a new empty image.
    TOVIXImageAdapter();
    // Takes AImage over.
    explicit TOVIXImageAdapter(TZOLImage* AImage);
    TOVIXImageAdapter(IZOLImage* AImage, const UnicodeString& AFileName);
    // A copy of AWidth x AHeight premultiplied pixels.
    TOVIXImageAdapter(const TZOLPixel32* ABits, Integer AWidth, Integer AHeight);

    [[nodiscard]] const UnicodeString& FileName() const { return FFileName; }

    // Also IOVIXString with the file name, when there is one.
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;

    // IOVIXImage
    HRESULT LoadFromFile(IOVIXString* AFileName) override;
    HRESULT LoadFromStream(IOVIXStream* AStream) override;
    HRESULT SaveToFile(IOVIXString* AFileName, Integer AFormatID) override;
    HRESULT SaveToStream(IOVIXStream* AStream, Integer AFormatID) override;
    Integer GetFormatID() override;
    HRESULT GetSize(TSize* ASize) override;
    HRESULT Clone(IOVIXImage** AImage) override;
    HRESULT Draw(HDC ADC, const TRect& R, Integer AFlags, IInterface* AAttrs) override;
    HRESULT Resize(Integer AWidth, Integer AHeight) override;
    // IOVIXImage2
    HRESULT LoadFromResource(void* AInstance, const Char* AResName, const Char* AResType) override;
    HRESULT LoadFromBitmap(HBITMAP ABitmap) override;
    HRESULT LoadFromBits(const void* ABits, Integer AWidth, Integer AHeight) override;
    // IOVIXImage3
    HRESULT CopyToClipboard() override;
    HRESULT CanPasteFromClipboard() override;
    HRESULT PasteFromClipboard() override;
    HRESULT SaveToBits(void* ABits) override;

    // IOVIXDPIAware: kept within 48..480.
    Integer GetDPI() override { return FDPI; }
    HRESULT SetDPI(Integer AValue) override;

    // IZOLImage
    [[nodiscard]] TZOLImage* GetImage() override { return FImage->GetImage(); }

private:
    // Replaces the image as a whole.
    void SetImage(IZOLImage* AImage, const UnicodeString& AFileName);

    TInterfacePtr<IZOLImage> FImage;
    Integer FDPI = 96;
    UnicodeString FFileName;
};

class TOVIXImageContainerAdapter final
    : public TImplements<TInterfacedObjectEx, IOVIXImageContainer, IOVIXHashCode>
{
    RTL_CLASS(TOVIXImageContainerAdapter, TInterfacedObjectEx)
public:
    // Over a new empty container.
    TOVIXImageContainerAdapter();
    // Raises EArgumentException with the class name when AData is nil.
    explicit TOVIXImageContainerAdapter(IZOLDataContainer* AData, const UnicodeString& AFileName = {});
    // The stream's bytes from its start.
    explicit TOVIXImageContainerAdapter(TStream* AStream);
    // The image encoded as TOVIXImageContainer::Encode does.
    TOVIXImageContainerAdapter(TZOLImage* AImage, Integer AFormatID);

    [[nodiscard]] IZOLDataContainer* Data() const { return FData.get(); }
    [[nodiscard]] const UnicodeString& FileName() const { return FFileName; }

    // Also IZOLDataContainer (the data itself), IOVIXImage (as CreateImage) and IOVIXString with the file
    // name, when there is one.
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;

    // IOVIXImageContainer
    HRESULT CreateImage(IOVIXImage** AImage) override;
    HRESULT GetInfo(TSize* ASize, Integer* AFormatID) override;
    void* GetData() override { return FData->GetData(); }
    Integer GetDataSize() override { return FData->GetDataSize(); }
    // Also forgets the file name and the hash code.
    HRESULT SetDataSize(Integer ASize) override;

    // IOVIXHashCode: the CRC-32 of the data, computed when it is 0.
    Integer GetHashCode() override;
    void Recalculate() override { FHashCode = 0; }

private:
    TInterfacePtr<IZOLDataContainer> FData;
    UnicodeString FFileName;
    std::atomic<Integer> FHashCode{0};
};

// Conversions of the plug-in images.
class TOVIXImageHelper
{
public:
    TOVIXImageHelper() = delete;

    // 0 unknown, 1 BMP, 2 GIF, 3 JPEG (the JPG format too), 4 PNG.
    [[nodiscard]] static Integer FormatIDOf(TZOLImageFormatClass AFormat);
    // nullptr for 0 and for ids outside the table.
    [[nodiscard]] static TZOLImageFormatClass FormatOf(Integer AFormatID);
    [[nodiscard]] static bool IsFormatID(Integer AFormatID) { return AFormatID >= 0 && AFormatID <= 4; }

    // AImage1 when given; else AOther as an image, or the image an image container of AOther creates;
    // nil when nothing works.
    static void ToImage(TInterfacePtr<IOVIXImage>& AImage, IOVIXImage* AImage1, IInterface* AOther);
    // A new bitmap (the caller's) of an IZOLImage's pixels, or of a plug-in image drawn at its size; nil
    // for anything else.
    [[nodiscard]] static TZOLBitmap* ToBitmap(IInterface* AObj);
    // The text of an IOVIXString; empty for anything else.
    [[nodiscard]] static UnicodeString ToText(IInterface* AObj);
};

// Image data containers.
class TOVIXImageContainer
{
public:
    TOVIXImageContainer() = delete;

    // A new container with the image in the format of AFormatID (its own when negative, PNG without one);
    // empty for an image below 1 x 1 and when the encoding fails.
    [[nodiscard]] static TInterfacePtr<IZOLDataContainer> Encode(TZOLImage* AImage, Integer AFormatID);
    // nil gives nil and true; a container is taken as it is; an image is encoded in its own format into
    // a new container; anything else gives false.
    [[nodiscard]] static bool ToContainer(IInterface* AObj, TInterfacePtr<IOVIXImageContainer>& AContainer);
    // nil for an empty image, else a new container with the image in its own format.
    [[nodiscard]] static TInterfacePtr<IOVIXImageContainer> FromImage(TZOLImage* AImage);
    // The object's data container, nil when it has none.
    [[nodiscard]] static TInterfacePtr<IZOLDataContainer> DataOf(IInterface* AObj);
};
