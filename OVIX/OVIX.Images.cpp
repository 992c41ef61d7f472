/*
 * Gives plug-ins image objects over the program's own ones. TOVIXImageAdapter wraps an IZOLImage
 * that can be drawn and changed; TOVIXImageContainerAdapter wraps the encoded bytes and makes an
 * image from them on request. The loading methods build the new image first and then swap it in
 * through SetImage, so a failed load keeps the old picture. Both adapters remember a file name and
 * hand it out as IOVIXString while it is known. The helper classes at the end translate format ids
 * and convert between the interfaces, using the adapters and Encode.
 */
#include "OVIX.Images.h"

#include "OVIX.Streams.h"
#include "OVIX.Strings.h"

#include "Graphics.Objects.h"
#include "OS.Memory.h"
#include "UI.Cursors.h"
#include "ZOL.Graphics.h"
#include "ZOL.Hashes.h"

#include <algorithm>
#include <memory>
#include <vector>

RTL_DEFINE_CLASS(TOVIXImageAdapter);
RTL_DEFINE_CLASS(TOVIXImageContainerAdapter);

namespace {

constexpr Integer MinDPI = 48;
constexpr Integer MaxDPI = 480;
constexpr Integer MaxBitsSide = 32767;
// A larger step could jump over a whole 4 KB page and miss an unreadable one.
constexpr size_t ProbeStep = 4096;

// Draw flags.
constexpr Integer dfFill = 1;
constexpr Integer dfProportional = 2;
constexpr Integer dfTile = 4;
constexpr Integer dfNearest = 8;
constexpr Integer dfHighQuality = 16;

TInterfacePtr<IZOLImage> KeeperOf(TZOLImage* AImage)
{
    // Takes over AImage: should making the keeper throw, the image is freed here. After that the
    // keeper has it, so it is released and not deleted twice.
    std::unique_ptr<TZOLImage> Image(AImage);
    TInterfacePtr<IZOLImage> Result(TZOLImageKeeper::Create(Image.get()));
    Image.release();
    return Result;
}

// A block of a plug-in's memory is readable: one byte of every page and the last one, copied without
// allocating.
bool IsReadable(const void* AData, size_t ASize)
{
    const auto* Bytes = static_cast<const Byte*>(AData);
    Byte Probe;
    for (size_t Offset = 0; Offset < ASize; Offset += ProbeStep)
        if (!TryReadMemory(&Probe, Bytes + Offset, 1)) return false;
    // The loop alone can miss the final page when the block does not start on a page boundary.
    // With 200 bytes starting 100 bytes before a page ends, it probes offset 0 only, while byte
    // 199 lies in the next page. A size of 0 reads nothing and counts as readable.
    return ASize == 0 || TryReadMemory(&Probe, Bytes + ASize - 1, 1);
}

TInterfacePtr<IOVIXStream> OpenFile(IOVIXString* AFileName, Word AMode)
{
    return TInterfacePtr<IOVIXStream>(TOVIXFileStreamAdapter::Create(OVIXStringToString(AFileName), AMode));
}

} // namespace

// ---- TOVIXImageAdapter ----

TOVIXImageAdapter::TOVIXImageAdapter() : TOVIXImageAdapter(TZOLImage::Create()) {}

// Takes ownership of the raw image, unlike the constructor for an IZOLImage, which holds a
// reference to it.
TOVIXImageAdapter::TOVIXImageAdapter(TZOLImage* AImage) : FImage(KeeperOf(AImage)) {}

TOVIXImageAdapter::TOVIXImageAdapter(IZOLImage* AImage, const UnicodeString& AFileName)
    : FImage(AImage), FFileName(AFileName)
{}

TOVIXImageAdapter::TOVIXImageAdapter(const TZOLPixel32* ABits, Integer AWidth, Integer AHeight)
    : TOVIXImageAdapter(TZOLImage::Create(ABits, AWidth, AHeight))
{}

HRESULT TOVIXImageAdapter::QueryInterface(const TGUID& AIID, void** AObj)
{
    const HRESULT Result = TImplements::QueryInterface(AIID, AObj);
    // The file name is offered only if the class itself does not answer for IOVIXString and a name
    // is known. The reference made below passes to the caller.
    if (Result == S_OK || AIID != IOVIXString::IID || FFileName.empty()) return Result;
    return ApiBarrier([&] {
        *AObj = static_cast<IOVIXString*>(CreateOVIXString(FFileName).Detach());
        return S_OK;
    });
}

void TOVIXImageAdapter::SetImage(IZOLImage* AImage, const UnicodeString& AFileName)
{
    // Picture and name change together, so a picture from elsewhere does not keep the name of an
    // earlier file.
    FImage = AImage;
    FFileName = AFileName;
}

HRESULT TOVIXImageAdapter::LoadFromFile(IOVIXString* AFileName)
{
    TInterfacePtr<IOVIXStream> Stream;
    UnicodeString Name;
    try {
        Name = OVIXStringToString(AFileName);
        Stream = OpenFile(AFileName, fmOpenRead | fmShareDenyNone);
    } catch (...) {
        return E_FAIL;
    }
    const HRESULT Result = LoadFromStream(Stream.get());
    // Set last, because LoadFromStream clears the name.
    if (Result == S_OK) FFileName = Name;
    return Result;
}

HRESULT TOVIXImageAdapter::LoadFromStream(IOVIXStream* AStream)
{
    if (!AStream) return E_INVALIDARG;
    return ApiBarrier([&] {
        // The name goes at once, while the picture stays until the data was read within the size
        // limit and the new image exists.
        FFileName.clear();
        TMemoryStream Data;
        const HRESULT Result = ReadOVIXStream(AStream, Data, OVIXMaxImageDataSize);
        if (ApiFailed(Result)) return Result;
        SetImage(TInterfacePtr<IZOLImage>(TZOLImageKeeper::Create(&Data)).get(), {});
        return S_OK;
    });
}

HRESULT TOVIXImageAdapter::SaveToFile(IOVIXString* AFileName, Integer AFormatID)
{
    // Checked before the file is opened: fmCreate would empty an existing file even though an
    // unknown format can never be written.
    if (!TOVIXImageHelper::FormatOf(AFormatID)) return E_INVALIDARG;
    TInterfacePtr<IOVIXStream> Stream;
    try {
        Stream = OpenFile(AFileName, fmCreate);
    } catch (...) {
        return E_FAIL;
    }
    return SaveToStream(Stream.get(), AFormatID);
}

HRESULT TOVIXImageAdapter::SaveToStream(IOVIXStream* AStream, Integer AFormatID)
{
    const TZOLImageFormatClass Format = TOVIXImageHelper::FormatOf(AFormatID);
    if (!Format || !AStream) return E_INVALIDARG;
    return ApiBarrier([&] {
        TOVIXStreamWrapper Target(AStream);
        GetImage()->SaveToStream(&Target, Format);
        return S_OK;
    });
}

Integer TOVIXImageAdapter::GetFormatID()
{
    // 0 stands both for a format without an id and for a failure.
    return ApiBarrier([&] { return TOVIXImageHelper::FormatIDOf(GetImage()->GetFormat()); }, Integer(0));
}

HRESULT TOVIXImageAdapter::GetSize(TSize* ASize)
{
    if (!ASize) return E_INVALIDARG;
    return ApiBarrier(
        [&] {
            *ASize = {GetImage()->Width(), GetImage()->Height()};
            return S_OK;
        },
        E_FAIL);
}

HRESULT TOVIXImageAdapter::Clone(IOVIXImage** AImage)
{
    if (!AImage) return E_INVALIDARG;
    *AImage = nullptr;
    return ApiBarrier([&] {
        // The copy gets a TZOLImage of its own and keeps the file name. It is detached only once
        // complete, so after a failure the caller finds the nullptr set above.
        TInterfacePtr<IOVIXImage> Copy(
            TOVIXImageAdapter::Create(KeeperOf(TZOLImage::CreateFrom(GetImage())).get(), FFileName));
        *AImage = Copy.Detach();
        return S_OK;
    });
}

HRESULT TOVIXImageAdapter::Draw(HDC ADC, const TRect& R, Integer AFlags, IInterface* AAttrs)
{
    if (AAttrs) return E_INVALIDARG;
    return ApiBarrier([&] {
        TZOLImage* Image = GetImage();
        // Set on every draw, so the mode of an earlier call does not linger. Nearest wins over
        // high quality: flags 8 and 24 give 1, 16 gives 2, and neither gives 0.
        Image->InterpolationMode = (AFlags & dfNearest) ? 1 : (AFlags & dfHighQuality) ? 2 : 0;
        // Fill wins over proportional, so flags 1 + 2 = 3 fill; with neither the image is
        // stretched to R.
        const TZOLFitMode Mode = (AFlags & dfFill)           ? TZOLFitMode::afmFill
                                 : (AFlags & dfProportional) ? TZOLFitMode::afmProportionalStretch
                                                             : TZOLFitMode::afmStretch;
        TCanvas Canvas;
        Canvas.SetHandle(ADC);
        if (AFlags & dfTile) {
            HRGN Saved;
            // Tiles are clipped to R. Saved is valid only when this returns true, so restoring the
            // clipping belongs inside the branch.
            if (zoBeginClippedDraw(&Canvas, R, Saved)) {
                Image->Draw(&Canvas, zoFitRect(R, Image->Width(), Image->Height(), Mode, true), 255, true);
                zoEndClippedDraw(&Canvas, Saved);
            }
        } else {
            Image->Draw(&Canvas, R, Mode);
        }
        // The DC belongs to the caller, so the canvas lets go of it before it is destroyed.
        Canvas.SetHandle(nullptr);
        return S_OK;
    });
}

HRESULT TOVIXImageAdapter::Resize(Integer AWidth, Integer AHeight)
{
    return ApiBarrier([&] {
        GetImage()->Resize(AWidth, AHeight);
        return S_OK;
    });
}

HRESULT TOVIXImageAdapter::LoadFromResource(void* AInstance, const Char* AResName, const Char* AResType)
{
    if (!AResName || !AResType) return E_INVALIDARG;
    // Only the program's own resources exist here: a module carries none.
    if (AInstance && AInstance != HInstance()) return E_INVALIDARG;
    return ApiBarrier([&] {
        UnicodeString Name;
        UnicodeString Type;
        HRESULT Result = ReadTextParam(AResName, -1, Name);
        // The type is read only if the name was readable; the first failure is the one returned.
        if (ApiSucceeded(Result)) Result = ReadTextParam(AResType, -1, Type);
        if (ApiFailed(Result)) return Result;
        SetImage(KeeperOf(TZOLImage::Create(Name, Type)).get(), {});
        return S_OK;
    });
}

HRESULT TOVIXImageAdapter::LoadFromBitmap(HBITMAP ABitmap)
{
    // A null handle or one of another kind of object fails here too.
    if (GetObjectType(ABitmap) != OBJ_BITMAP) return E_INVALIDARG;
    return ApiBarrier([&] {
        SetImage(KeeperOf(TZOLImage::Create(ABitmap)).get(), {});
        return S_OK;
    });
}

HRESULT TOVIXImageAdapter::LoadFromBits(const void* ABits, Integer AWidth, Integer AHeight)
{
    if (AWidth < 1 || AHeight < 1 || AWidth > MaxBitsSide || AHeight > MaxBitsSide ||
        Int64(AWidth) * AHeight > MaxImagePixels)
        return E_INVALIDARG;
    const size_t Size = size_t(AWidth) * size_t(AHeight) * sizeof(TZOLPixel32);
    // Probed before the pixel buffer is allocated, so a bad pointer costs no large allocation. The
    // block is read as rows of AWidth pixels without padding between them.
    if (!IsReadable(ABits, Size)) return E_POINTER;
    return ApiBarrier([&] {
        std::vector<TZOLPixel32> Pixels(size_t(AWidth) * size_t(AHeight));
        // Still a guarded copy, since the plug-in's memory can change after the probe.
        if (!TryReadMemory(Pixels.data(), ABits, Size)) return E_POINTER;
        SetImage(KeeperOf(TZOLImage::Create(Pixels.data(), AWidth, AHeight)).get(), {});
        return S_OK;
    });
}

HRESULT TOVIXImageAdapter::CopyToClipboard()
{
    return ApiBarrier([&] {
        TZOLImageTools::CopyToClipboard(GetImage());
        return S_OK;
    });
}

HRESULT TOVIXImageAdapter::CanPasteFromClipboard()
{
    return ApiBarrier([&] { return TZOLImageTools::HasClipboardImage() ? S_OK : E_FAIL; });
}

HRESULT TOVIXImageAdapter::PasteFromClipboard()
{
    return ApiBarrier([&] {
        TInterfacePtr<IZOLDataContainer> Data;
        TZOLImageTools::GetFromClipboard(Data);
        // Without an image on the clipboard the current one stays.
        if (!Data) return E_FAIL;
        SetImage(TInterfacePtr<IZOLImage>(TZOLImageKeeper::Create(Data.get())).get(), {});
        return S_OK;
    });
}

HRESULT TOVIXImageAdapter::SaveToBits(void* ABits)
{
    return ApiBarrier([&] {
        TZOLDib Dib;
        GetImage()->ToDib(Dib);
        // ABits must have room for every pixel of the image; the call takes no size, so the caller
        // works it out from GetSize. An empty image writes nothing and succeeds whatever ABits is.
        const size_t Size = size_t(Dib.ColorCount()) * sizeof(TZOLPixel32);
        return Size == 0 || TryWriteMemory(ABits, Dib.Colors(), Size) ? S_OK : E_POINTER;
    });
}

HRESULT TOVIXImageAdapter::SetDPI(Integer AValue)
{
    // Out of range values are adjusted, not refused: 20 becomes 48 and 600 becomes 480.
    FDPI = std::clamp(AValue, MinDPI, MaxDPI);
    return S_OK;
}

// ---- TOVIXImageContainerAdapter ----

TOVIXImageContainerAdapter::TOVIXImageContainerAdapter()
    : TOVIXImageContainerAdapter(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create()).get())
{}

TOVIXImageContainerAdapter::TOVIXImageContainerAdapter(IZOLDataContainer* AData,
                                                       const UnicodeString& AFileName)
    : FData(AData), FFileName(AFileName)
{
    // The other constructors delegate to this one, so the methods can use FData without a null
    // check.
    if (!FData) throw EArgumentException(ClassName());
}

TOVIXImageContainerAdapter::TOVIXImageContainerAdapter(TStream* AStream)
    : TOVIXImageContainerAdapter(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(AStream)).get())
{}

TOVIXImageContainerAdapter::TOVIXImageContainerAdapter(TZOLImage* AImage, Integer AFormatID)
    : TOVIXImageContainerAdapter(TOVIXImageContainer::Encode(AImage, AFormatID).get())
{}

HRESULT TOVIXImageContainerAdapter::QueryInterface(const TGUID& AIID, void** AObj)
{
    const HRESULT Result = TImplements::QueryInterface(AIID, AObj);
    if (Result == S_OK) return Result;
    // Hands out the container itself, not a copy; DataOf relies on this to get at the bytes.
    if (AIID == IZOLDataContainer::IID) {
        *AObj = static_cast<IZOLDataContainer*>(TInterfacePtr<IZOLDataContainer>(FData).Detach());
        return S_OK;
    }
    // An image is made anew for each such query, so two queries give two separate objects, and
    // changing one does not change this container.
    if (AIID == IOVIXImage::IID || AIID == IOVIXImage2::IID || AIID == IOVIXImage3::IID) {
        IOVIXImage* Image = nullptr;
        const HRESULT Created = CreateImage(&Image);
        if (ApiFailed(Created)) return Created;
        const HRESULT Answer = Image->QueryInterface(AIID, AObj);
        // Drops the reference from CreateImage. After a successful query the caller's own
        // reference keeps the image; after a failed one the image is freed here.
        Image->_Release();
        return Answer;
    }
    if (AIID != IOVIXString::IID || FFileName.empty()) return Result;
    return ApiBarrier([&] {
        *AObj = static_cast<IOVIXString*>(CreateOVIXString(FFileName).Detach());
        return S_OK;
    });
}

HRESULT TOVIXImageContainerAdapter::CreateImage(IOVIXImage** AImage)
{
    if (!AImage) return E_INVALIDARG;
    *AImage = nullptr;
    return ApiBarrier([&] {
        TInterfacePtr<IZOLImage> Image(TZOLImageKeeper::Create(FData.get()));
        *AImage = TInterfacePtr<IOVIXImage>(TOVIXImageAdapter::Create(Image.get(), FFileName)).Detach();
        return S_OK;
    });
}

HRESULT TOVIXImageContainerAdapter::GetInfo(TSize* ASize, Integer* AFormatID)
{
    if (!ASize || !AFormatID) return E_INVALIDARG;
    *ASize = {};
    *AFormatID = 0;
    return ApiBarrier([&] {
        TZOLImageFormatClass Format = nullptr;
        TSize Size;
        // Unrecognised data is not an error: the result is S_OK with a zero size and format 0.
        if (TZOLImageFormatRepository::GetSize(FData.get(), Format, Size)) {
            *ASize = Size;
            *AFormatID = TOVIXImageHelper::FormatIDOf(Format);
        }
        return S_OK;
    });
}

HRESULT TOVIXImageContainerAdapter::SetDataSize(Integer ASize)
{
    if (ASize < 0 || ASize > OVIXMaxImageDataSize) return E_INVALIDARG;
    return ApiBarrier([&] {
        if (!FData->SetDataSize(ASize)) return E_OUTOFMEMORY;
        // The bytes are no longer those of the file, so the name goes, and a hash of 0 makes
        // GetHashCode compute it again.
        FFileName.clear();
        FHashCode = 0;
        return S_OK;
    });
}

Integer TOVIXImageContainerAdapter::GetHashCode()
{
    // 0 means not computed yet. Data whose CRC really is 0 is hashed again on each call, with the
    // same result. Two threads may both compute it, which only stores the same number twice.
    Integer Result = FHashCode.load();
    if (Result != 0) return Result;
    TMemoryStream* Stream = FData->LockData();
    TZOLHashState State;
    TZOLHashCRC32::Initialize(State);
    TZOLHashCRC32::Update(State, Stream->Memory(), Cardinal(Stream->GetSize()));
    FData->UnlockData();
    Result = Integer(Cardinal(State));
    FHashCode = Result;
    return Result;
}

// ---- TOVIXImageHelper ----

Integer TOVIXImageHelper::FormatIDOf(TZOLImageFormatClass AFormat)
{
    if (!AFormat) return 0;
    if (AFormat == TZOLImageFormat::Of<TZOLImageFormatBMP>()) return 1;
    if (AFormat == TZOLImageFormat::Of<TZOLImageFormatGIF>()) return 2;
    // Two classes share id 3, and FormatOf(3) gives the JPEG one, so a JPG class does not survive
    // the round trip through its id.
    if (AFormat == TZOLImageFormat::Of<TZOLImageFormatJPEG>() ||
        AFormat == TZOLImageFormat::Of<TZOLImageFormatJPG>())
        return 3;
    if (AFormat == TZOLImageFormat::Of<TZOLImageFormatPNG>()) return 4;
    return 0;
}

TZOLImageFormatClass TOVIXImageHelper::FormatOf(Integer AFormatID)
{
    switch (AFormatID) {
    case 1:
        return TZOLImageFormat::Of<TZOLImageFormatBMP>();
    case 2:
        return TZOLImageFormat::Of<TZOLImageFormatGIF>();
    case 3:
        return TZOLImageFormat::Of<TZOLImageFormatJPEG>();
    case 4:
        return TZOLImageFormat::Of<TZOLImageFormatPNG>();
    default:
        return nullptr;
    }
}

void TOVIXImageHelper::ToImage(TInterfacePtr<IOVIXImage>& AImage, IOVIXImage* AImage1, IInterface* AOther)
{
    // AImage1 wins if given. Otherwise AOther is tried as an image and then as a container to make
    // one from; AImage stays null when neither works.
    AImage = AImage1;
    if (AImage || !AOther) return;
    if (Supports(AOther, AImage)) return;
    TInterfacePtr<IOVIXImageContainer> Container;
    IOVIXImage* Created = nullptr;
    // CreateImage already returned a reference for the caller, so it is attached without adding
    // another.
    if (Supports(AOther, Container) && ApiSucceeded(Container->CreateImage(&Created)))
        AImage = TInterfacePtr<IOVIXImage>::Attach(Created);
}

TZOLBitmap* TOVIXImageHelper::ToBitmap(IInterface* AObj)
{
    TInterfacePtr<IZOLImage> Internal;
    // The program's own images convert directly. Images that offer only IOVIXImage are drawn into
    // a new bitmap below. Either way the caller owns the bitmap; nullptr means AObj is no image or
    // did not tell its size.
    if (Supports(AObj, Internal)) return Internal->GetImage()->ToBitmap(TAlphaFormat::afPremultiplied);
    TInterfacePtr<IOVIXImage> Image;
    if (!Supports(AObj, Image)) return nullptr;
    TSize Size;
    if (ApiFailed(Image->GetSize(&Size))) return nullptr;
    std::unique_ptr<TZOLBitmap> Bitmap(TZOLBitmap::Create());
    Bitmap->SetPixelFormat(TPixelFormat::pf32bit);
    Bitmap->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    Bitmap->SetSize(Size.cx, Size.cy);
    (void)Image->Draw(Bitmap->GetCanvas()->GetHandle(), TRect(0, 0, Size.cx, Size.cy), 0, nullptr);
    return Bitmap.release();
}

UnicodeString TOVIXImageHelper::ToText(IInterface* AObj)
{
    return IOVIXStringToText(AObj);
}

// ---- TOVIXImageContainer ----

TInterfacePtr<IZOLDataContainer> TOVIXImageContainer::Encode(TZOLImage* AImage, Integer AFormatID)
{
    TInterfacePtr<IZOLDataContainer> Data(TZOLDataContainer::Create());
    // No image or one without pixels gives an empty container, not null, so callers can use the
    // result unchecked.
    if (!AImage || AImage->Width() < 1 || AImage->Height() < 1) return Data;
    // A negative id keeps the image's own format. An id without a format, such as 0 or 9, ends up
    // as PNG like an image that has none.
    TZOLImageFormatClass Format = AFormatID < 0 ? AImage->GetFormat() : TOVIXImageHelper::FormatOf(AFormatID);
    // An image made from pixels has no format of its own: PNG keeps all of it.
    if (!Format) Format = TZOLImageFormat::Of<TZOLImageFormatPNG>();
    TMemoryStream* Stream = Data->LockData();
    try {
        AImage->SaveToStream(Stream, Format);
    } catch (...) {
        // A failed save may have written part of the data. Clearing it gives an empty container,
        // and swallowing the exception lets UnlockData follow LockData.
        Stream->Clear();
    }
    Data->UnlockData();
    return Data;
}

bool TOVIXImageContainer::ToContainer(IInterface* AObj, TInterfacePtr<IOVIXImageContainer>& AContainer)
{
    AContainer = nullptr;
    // No object is a valid answer: true with a null container. False is kept for an object that is
    // neither a container nor an image of the program.
    if (!AObj) return true;
    if (Supports(AObj, AContainer)) return true;
    TInterfacePtr<IZOLImage> Image;
    if (!Supports(AObj, Image)) return false;
    AContainer =
        TInterfacePtr<IOVIXImageContainer>(TOVIXImageContainerAdapter::Create(Image->GetImage(), -1));
    return true;
}

TInterfacePtr<IOVIXImageContainer> TOVIXImageContainer::FromImage(TZOLImage* AImage)
{
    // Unlike Encode, returns null for an empty image, so no container without data is handed out.
    if (!AImage || AImage->IsEmpty()) return nullptr;
    return TInterfacePtr<IOVIXImageContainer>(TOVIXImageContainerAdapter::Create(AImage, -1));
}

TInterfacePtr<IZOLDataContainer> TOVIXImageContainer::DataOf(IInterface* AObj)
{
    TInterfacePtr<IZOLDataContainer> Data;
    (void)Supports(AObj, Data);
    return Data;
}
