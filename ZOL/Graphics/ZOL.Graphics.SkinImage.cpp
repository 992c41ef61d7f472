// TZOLSkinImage: settings, pixels, conversions and the dormant state; the zlib blocks and errors.
// The container is in ZOL.Graphics.SkinImage.Container.cpp, drawing and hit testing in
// ZOL.Graphics.SkinImage.Draw.cpp.

#include "ZOL.Graphics.SkinImage.h"

#include "Graphics.Bitmap.h"
#include "Graphics.DIBSections.h"
#include "RTL.Format.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.Hashes.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

RTL_DEFINE_CLASS(TZOLSkinFrameDormantData);
RTL_REGISTER_CLASS(TZOLSkinImage);

// The message is zlib's own static text for the code, while the number stays readable through
// ErrorCode.
EZLibError::EZLibError(Integer ACode) : Exception(AsciiToString(zError(ACode))), FErrorCode(ACode) {}

// ---- Dormant pixels ----

namespace {

// Maps the setting to the level that deflateInit expects; the two numberings differ, so a cast
// would not do.
Integer ZLibLevel(TZCompressionLevel ALevel)
{
    switch (ALevel) {
    case TZCompressionLevel::zcNone:
        return Z_NO_COMPRESSION;
    case TZCompressionLevel::zcFastest:
        return Z_BEST_SPEED;
    case TZCompressionLevel::zcDefault:
        return Z_DEFAULT_COMPRESSION;
    case TZCompressionLevel::zcMax:
        return Z_BEST_COMPRESSION;
    }
    // Reached only by a value outside the enumeration, which is compressed at zlib's default
    // level.
    return Z_DEFAULT_COMPRESSION;
}

} // namespace

TZOLSkinFrameDormantData::TZOLSkinFrameDormantData(const TZOLPixel32* APixels, Integer ACount,
                                                   Integer ASizeHint)
{
    // A negative count is treated as no pixels, because the cast to size_t would turn it into a
    // huge length.
    const size_t InputSize = size_t(std::max(ACount, 0)) * 4;
    // A first guess only, since the loop below grows the buffer. 1000 pixels are 4000 bytes and
    // start with 2012; 10 pixels are 40 bytes and start with 20 + 12 + 13 = 45, because zlib's
    // fixed overhead weighs more on tiny blocks.
    size_t OutputSize = InputSize / 2 + 12 + (InputSize < 100 ? InputSize / 3 : 0);
    // A hint replaces the guess. MakeDormant passes the size of the image's last block, so packing
    // the same image again usually needs no growth.
    if (ASizeHint > 0) OutputSize = size_t(ASizeHint);
    FData.resize(OutputSize);

    z_stream Stream{};
    const int Init = deflateInit(&Stream, ZLibLevel(SkinImageCompressionLevel));
    if (Init != Z_OK) throw EZLibCompressError(Init);
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<TZOLPixel32*>(APixels));
    Stream.avail_in = uInt(InputSize);
    Stream.next_out = FData.data();
    Stream.avail_out = uInt(FData.size());
    // A full buffer is not an error: it grows until deflate has written the stream's end.
    for (;;) {
        const int Result = deflate(&Stream, Z_FINISH);
        if (Result == Z_STREAM_END) break;
        // With Z_FINISH, Z_OK and Z_BUF_ERROR both mean that the output ran full before the end
        // was written. Any other code is a real failure, and the stream must be released before
        // the exception leaves.
        if (Result != Z_OK && Result != Z_BUF_ERROR) {
            deflateEnd(&Stream);
            throw EZLibCompressError(Result);
        }
        // resize may move the buffer, so next_out is rebuilt from the bytes written so far; the
        // old pointer would dangle. next_in needs no such care, as deflate advances it itself.
        const size_t Used = Stream.total_out;
        FData.resize(FData.size() + 256);
        Stream.next_out = FData.data() + Used;
        Stream.avail_out = uInt(FData.size() - Used);
    }
    const size_t Written = Stream.total_out;
    deflateEnd(&Stream);
    FData.resize(Written);
    // The slack is given back only when it exceeds 256 bytes; for less, another reallocation and
    // copy is not worth it.
    if (FData.capacity() - Written > 256) FData.shrink_to_fit();
}

TZOLSkinFrameDormantData::TZOLSkinFrameDormantData(TStream* AStream, Int64 AAvailable)
{
    Cardinal Size = 0;
    AStream->ReadBuffer(&Size, sizeof(Size));
    // AAvailable includes the four bytes of the count itself: with 100 available, a Size of 96
    // passes and 97 is refused. The comparison is made in 64 bits, so a count near 2^32 cannot
    // wrap, and an AAvailable below 4 gives a negative limit that refuses every count.
    if (Int64(Size) > AAvailable - Int64(sizeof(Size)))
        throw EZOLSkinImageException(
            Format(u"The compressed pixels (%d bytes) do not fit into their %d bytes", {Size, AAvailable}));
    // Checked before the resize, so that a false count does not cause a large allocation first.
    StreamCheckRemaining(AStream, Size);
    FData.resize(Size);
    AStream->ReadBuffer(FData.data(), Size);
}

void TZOLSkinFrameDormantData::SaveToStream(TStream* AStream) const
{
    const Cardinal Count = Size();
    AStream->WriteBuffer(&Count, sizeof(Count));
    AStream->WriteBuffer(FData.data(), Count);
}

// Inflates in a single call, which is possible because the caller knows the exact size. APixels
// must have room for ACount pixels; on failure they may be partly written.
void TZOLSkinFrameDormantData::Expand(TZOLPixel32* APixels, Integer ACount) const
{
    const size_t Expected = size_t(std::max(ACount, 0)) * 4;
    z_stream Stream{};
    const int Init = inflateInit(&Stream);
    if (Init != Z_OK) throw EZLibDecompressError(Init);
    Stream.next_in = const_cast<Bytef*>(FData.data());
    Stream.avail_in = uInt(FData.size());
    Stream.next_out = reinterpret_cast<Bytef*>(APixels);
    Stream.avail_out = uInt(Expected);
    const int Result = inflate(&Stream, Z_FINISH);
    // The results are copied out before inflateEnd, so that one release serves the normal return
    // and both exceptions.
    const size_t Written = Stream.total_out;
    const bool Full = Stream.avail_out == 0;
    inflateEnd(&Stream);
    // Both conditions matter: a stream that ends early is valid zlib data but would leave the last
    // pixels unwritten.
    if (Result == Z_STREAM_END && Written == Expected) return;
    // A full buffer before the stream's end means more bytes than the pixels hold.
    if (Result < 0 && !(Result == Z_BUF_ERROR && Full)) throw EZLibDecompressError(Result);
    throw EZOLSkinImageException(u"Dormant data has been corrupted");
}

bool TZOLSkinFrameDormantData::Equals(const TObject* Obj) const
{
    if (Obj == this) return true;
    if (!Obj || Obj->ClassType() != ClassType()) return false;
    // Compares the compressed bytes, not the pixels: the same picture packed at two levels can
    // compare unequal.
    return static_cast<const TZOLSkinFrameDormantData*>(Obj)->FData == FData;
}

// Built from the same bytes that Equals compares, so equal blocks have equal hashes.
Integer TZOLSkinFrameDormantData::GetHashCode() const
{
    TZOLHashState State;
    TZOLHashCRC32::Initialize(State);
    TZOLHashCRC32::Update(State, FData.data(), Size());
    return Integer(Cardinal(State));
}

// ---- Construction ----

TZOLSkinImage::TZOLSkinImage() = default;

TZOLSkinImage::~TZOLSkinImage()
{
    // A virtual call in a destructor runs this class's version, so a descendant has to release its
    // own data in its own destructor.
    ClearData();
}

// ---- Listeners and updates ----

void TZOLSkinImage::ListenerAdd(TNotifyEvent AEvent)
{
    // Duplicates are kept: an event added twice is called twice and has to be removed twice.
    FListeners.push_back(AEvent);
}

void TZOLSkinImage::ListenerRemove(TNotifyEvent AEvent)
{
    // Removes the first match only; an unknown event is ignored.
    const auto Found = std::find(FListeners.begin(), FListeners.end(), AEvent);
    if (Found != FListeners.end()) FListeners.erase(Found);
}

void TZOLSkinImage::BeginUpdate()
{
    ++FUpdateCount;
}

// Changed is called at every level, so a nested call drops the caches too, but listeners are
// reached only when the count is back at 0. Each BeginUpdate needs exactly one EndUpdate or
// EndUpdateNoNotify.
void TZOLSkinImage::EndUpdate()
{
    --FUpdateCount;
    Changed();
}

// Ends an update without reporting it. The caches are left alone, which lets Normalize keep the
// frame states it has just computed.
void TZOLSkinImage::EndUpdateNoNotify()
{
    --FUpdateCount;
}

void TZOLSkinImage::Changed()
{
    // The caches are dropped even inside an update, so a query made before the outermost EndUpdate
    // does not get stale answers.
    if (!FLoading) {
        FFrameStatesKnown = false;
        FHasAlpha = TZOLBoolean::Default;
    }
    if (FUpdateCount != 0) return;
    // A listener may remove itself, or others, while it is called.
    const std::vector<TNotifyEvent> Listeners = FListeners;
    for (const TNotifyEvent& Listener : Listeners)
        Listener(this);
}

// ---- Settings ----

const TRect& zoCheckSkinImageLengths(const TRect& R, UnicodeStringView AName)
{
    // The limits themselves are allowed: 65535 and -65535 pass, 65536 raises. The setters call
    // this before they store, so a refused value leaves the old one in place.
    for (const Integer Value : {R.Left, R.Top, R.Right, R.Bottom})
        if (Value < -zoSkinImageMaxLength || Value > zoSkinImageMaxLength)
            throw EZOLSkinImageException(
                Format(u"Invalid %s: %d, %d, %d, %d", {AName, R.Left, R.Top, R.Right, R.Bottom}));
    return R;
}

namespace {

// Tells whether the value differed, so that a setter can skip Changed, and with it the listeners
// and the loss of the caches, when nothing is new.
template <class T> bool Store(T& AField, const T& AValue)
{
    if (AField == AValue) return false;
    AField = AValue;
    return true;
}

} // namespace

void TZOLSkinImage::SetAllowColoration(bool AValue)
{
    if (Store(FAllowColoration, AValue)) Changed();
}

void TZOLSkinImage::SetContentOffsets(const TRect& AValue)
{
    zoCheckSkinImageLengths(AValue, u"content offsets");
    if (Store(FContentOffsets, AValue)) Changed();
}

void TZOLSkinImage::SetFrameCount(Integer AValue)
{
    // A frame must be at least one pixel long along the layout. A 64 pixel wide horizontal image
    // asked for 100 frames gets 64; an empty image gets 1. Size and layout must therefore be set
    // before the count. The lower limit is applied last, so the count is never 0 and the frame
    // size can divide by it.
    AValue = std::max(std::min(AValue, FLayout == TZOLSkinImageLayout::ilHorizontal ? FWidth : FHeight), 1);
    if (!Store(FFrameCount, AValue)) return;
    // States of another frame count are no states of this one, not even while loading.
    FFrameStatesKnown = false;
    Changed();
}

void TZOLSkinImage::SetHitTestMask(TZOLSkinImageHitTestMode AValue)
{
    if (Store(FHitTestMask, AValue)) Changed();
}

void TZOLSkinImage::SetHitTestMaskFrameIndex(Integer AValue)
{
    if (Store(FHitTestMaskFrameIndex, AValue)) Changed();
}

void TZOLSkinImage::SetLayout(TZOLSkinImageLayout AValue)
{
    // Changes only how the pixels are divided into frames; ConvertLayout is what moves them.
    if (Store(FLayout, AValue)) Changed();
}

void TZOLSkinImage::SetMargins(const TRect& AValue)
{
    zoCheckSkinImageLengths(AValue, u"margins");
    if (Store(FMargins, AValue)) Changed();
}

void TZOLSkinImage::SetSizingMode(TZOLSkinImageSizingMode AValue)
{
    if (Store(FSizingMode, AValue)) Changed();
}

void TZOLSkinImage::SetStretchMode(TZOLStretchMode AValue)
{
    if (Store(FStretchMode, AValue)) Changed();
}

void TZOLSkinImage::SetTiledAreas(const TZOLSkinImageTiledAreas& AValue)
{
    zoCheckSkinImageLengths(AValue.ToRect(), u"tiled areas");
    if (Store(FTiledAreas, AValue)) Changed();
}

void TZOLSkinImage::SetTiledAreasMode(TZOLSkinImageTiledAreasMode AValue)
{
    if (Store(FTiledAreasMode, AValue)) Changed();
}

// ---- Queries ----

TZOLPixel32* TZOLSkinImage::Pixels()
{
    // A dormant image has no buffer until this call. The pointer is valid until the pixels are
    // released, for example by SetSize, ClearData or MakeDormant.
    CheckUnpacked();
    return FPixels;
}

Integer TZOLSkinImage::GetFrameWidth() const
{
    // The division rounds down: 10 columns in 3 frames give a width of 3, and the last column
    // belongs to no frame.
    return FLayout == TZOLSkinImageLayout::ilHorizontal ? FWidth / FFrameCount : FWidth;
}

Integer TZOLSkinImage::GetFrameHeight() const
{
    return FLayout == TZOLSkinImageLayout::ilVertical ? FHeight / FFrameCount : FHeight;
}

TRect TZOLSkinImage::GetFrameRect(Integer AIndex) const
{
    // Falling back to frame 0 keeps the rectangle inside the image for any index. With 3 frames
    // across 90 columns, index 2 gives columns 60 to 90 and index 5 gives 0 to 30.
    if (AIndex < 0 || AIndex >= FFrameCount) AIndex = 0;
    if (FLayout == TZOLSkinImageLayout::ilHorizontal) {
        const Integer W = GetFrameWidth();
        return {W * AIndex, 0, W * AIndex + W, FHeight};
    }
    const Integer H = GetFrameHeight();
    return {0, H * AIndex, FWidth, H * AIndex + H};
}

TZOLSkinImageSizingMode TZOLSkinImage::GetActualSizingMode() const
{
    using enum TZOLSkinImageSizingMode;
    // Tiled areas win over margins when the mode is ismDefault and both are set. A mode that names
    // one kind excludes the other: ismTiledAreas with empty areas gives ismDefault even if there
    // are margins.
    if (FSizingMode != ismMargins && !FTiledAreas.IsEmpty()) return ismTiledAreas;
    if (FSizingMode != ismTiledAreas && FMargins != TRect()) return ismMargins;
    return ismDefault;
}

Cardinal TZOLSkinImage::GetFrameInfo(Integer AIndex)
{
    // Must come before the index check, because the check uses the size of the array that this
    // call fills.
    if (!FFrameStatesKnown) CalculateFrameStates();
    if (AIndex < 0 || size_t(AIndex) >= FFrameInfo.size())
        throw EInvalidArgument(Format(u"%s: %d is invalid FrameInfo index", {ClassName(), AIndex}));
    return FFrameInfo[size_t(AIndex)];
}

bool TZOLSkinImage::Equals(const TObject* Obj) const
{
    if (Obj == this) return true;
    if (!Obj || Obj->ClassType() != ClassType()) return false;
    const auto* Other = static_cast<const TZOLSkinImage*>(Obj);
    const bool SameSettings =
        FHeight == Other->FHeight && FWidth == Other->FWidth && FMargins == Other->FMargins &&
        FAllowColoration == Other->FAllowColoration && FHitTestMask == Other->FHitTestMask &&
        FHitTestMaskFrameIndex == Other->FHitTestMaskFrameIndex && FLayout == Other->FLayout &&
        FStretchMode == Other->FStretchMode && FTiledAreas == Other->FTiledAreas &&
        FTiledAreasMode == Other->FTiledAreasMode && FContentOffsets == Other->FContentOffsets &&
        FSizingMode == Other->FSizingMode && FFrameCount == Other->FFrameCount;
    if (!SameSettings) return false;
    // Neither image is expanded for a comparison, so a dormant image never equals an unpacked one,
    // even with the same picture.
    if (FDormantData) return Other->FDormantData && FDormantData->Equals(Other->FDormantData);
    if (Other->FDormantData) return false;
    if (!FPixels || !Other->FPixels) return FPixels == Other->FPixels;
    // One count serves both buffers, since width and height have already been found equal.
    return std::memcmp(FPixels, Other->FPixels, size_t(FPixelCount) * 4) == 0;
}

Integer TZOLSkinImage::GetHashCode() const
{
    throw ENotSupportedException(u"TZOLSkinImage.GetHashCode");
}

// ---- Pixels ----

void TZOLSkinImage::SetSize(Integer AWidth, Integer AHeight)
{
    // Everything is released first, so the old pixels are lost even if the new buffer cannot be
    // created. Listeners are not told here; callers that change the picture call Changed once the
    // pixels are filled in.
    ClearData();
    // Without pixels the image is 0 x 0; a buffer that cannot be had raises and leaves it so.
    if (AWidth < 1 || AHeight < 1) return;
    zoCreateDibSection(AWidth, AHeight, FPixels, FBitmap);
    FWidth = AWidth;
    FHeight = AHeight;
    FPixelCount = AWidth * AHeight;
}

void TZOLSkinImage::ClearData()
{
    FreeAndNil(FDormantData);
    // The pixels are the bits of the DIB section and go with it, so FPixels is only reset and
    // never freed by itself.
    if (FBitmap) DeleteObject(FBitmap);
    FBitmap = nullptr;
    FPixels = nullptr;
    FWidth = 0;
    FHeight = 0;
    FPixelCount = 0;
    FPremultiplied = false;
    FFrameStatesKnown = false;
    FHasAlpha = TZOLBoolean::Default;
}

void TZOLSkinImage::Clear()
{
    if (IsEmpty()) return;
    ClearData();
    Changed();
}

void TZOLSkinImage::SetPremultiplied(bool AValue)
{
    CheckUnpacked();
    // The flag is compared first, so HasAlpha, which may scan and alter the pixels, runs only when
    // a conversion is possible. Without alpha both forms are identical and only the flag changes.
    if (AValue != FPremultiplied && HasAlpha()) {
        if (AValue)
            TZOLColors::Premultiply(FPixels, FPixelCount);
        else
            TZOLColors::Unpremultiply(FPixels, FPixelCount);
    }
    FPremultiplied = AValue;
}

void TZOLSkinImage::LoadFromBits(const TZOLPixel32* ABits, Integer AWidth, Integer AHeight)
{
    // ABits must not point into this image's own buffer, because SetSize frees that before the
    // copy.
    SetSize(AWidth, AHeight);
    if (FPixels) std::memcpy(FPixels, ABits, size_t(FPixelCount) * 4);
    Changed();
}

void TZOLSkinImage::LoadFromDib(const TZOLBaseDib& ADib)
{
    LoadFromBits(ADib.Colors(), ADib.Width(), ADib.Height());
}

void TZOLSkinImage::LoadFromBitmap(TBitmap* ABitmap)
{
    SetSize(ABitmap->GetWidth(), ABitmap->GetHeight());
    if (FPixels) {
        BITMAPINFO Info{};
        Info.bmiHeader = zoInitBitmapInfoHeader(FWidth, FHeight);
        GetDIBits(nullptr, ABitmap->GetHandle(), 0, Cardinal(FHeight), FPixels, &Info, DIB_RGB_COLORS);
        if (ABitmap->GetPixelFormat() == TPixelFormat::pf24bit)
            TZOLColors::MakeTransparent(FPixels, FPixelCount, TZOLPixel32{255, 0, 255, 0});
        FPremultiplied = ABitmap->GetAlphaFormat() == TAlphaFormat::afPremultiplied;
    }
    Changed();
}

void TZOLSkinImage::SaveToBitmap(TBitmap* ABitmap)
{
    ABitmap->SetPixelFormat(TPixelFormat::pf32bit);
    ABitmap->SetAlphaFormat(TAlphaFormat::afIgnored);
    ABitmap->SetSize(FWidth, FHeight);
    if (IsEmpty()) return;
    // This converts the image itself, not a copy: it is unpacked and holds straight alpha
    // afterwards.
    SetPremultiplied(false);
    zoSetBitmapColors(ABitmap, FPixels, FPixelCount);
    if (!HasAlpha()) ABitmap->SetPixelFormat(TPixelFormat::pf24bit);
}

void TZOLSkinImage::SaveToImage(TZOLImage* AImage)
{
    if (IsEmpty()) {
        AImage->Clear();
        return;
    }
    // Needed before FPixels is passed on below, as a dormant image has a size but no buffer.
    CheckUnpacked();
    const TZOLImageAlphaMode Mode = !HasAlpha()      ? TZOLImageAlphaMode::iamNone
                                    : FPremultiplied ? TZOLImageAlphaMode::iamPremultiplied
                                                     : TZOLImageAlphaMode::iamStraight;
    AImage->LoadFromBits(FPixels, FWidth, FHeight, Mode);
}

// ---- Assignment ----

void TZOLSkinImage::Assign(TPersistent* Source)
{
    // Assigning an image to itself would clear the pixels before they could be copied.
    if (Source == this) return;
    zoUpdating(*this, [&] {
        DoAssign(Source);
        Changed();
    });
}

void TZOLSkinImage::AssignParams(TPersistent* Source)
{
    if (Source == this) return;
    zoUpdating(*this, [&] {
        DoAssignParams(Source);
        Changed();
    });
}

void TZOLSkinImage::DoAssign(TPersistent* Source)
{
    if (auto* Bitmap = dynamic_cast<TBitmap*>(Source)) {
        LoadFromBitmap(Bitmap);
        return;
    }
    const auto* Image = dynamic_cast<const TZOLSkinImage*>(Source);
    if (!Image) return;
    if (Image->FDormantData) {
        // The block is copied without being expanded. ClearData zeroes the size, so width, height
        // and pixel count are taken over afterwards; CheckUnpacked relies on them to create the
        // buffer.
        ClearData();
        FWidth = Image->FWidth;
        FHeight = Image->FHeight;
        FPixelCount = Image->FPixelCount;
        FDormantData = TZOLSkinFrameDormantData::Create(*Image->FDormantData);
    } else {
        SetSize(Image->FWidth, Image->FHeight);
        if (FPixels) std::memcpy(FPixels, Image->FPixels, size_t(FPixelCount) * 4);
    }
    // Set after the pixels are in place, because both SetSize and ClearData reset the flag.
    FPremultiplied = Image->FPremultiplied;
    FHasAlpha = Image->FHasAlpha;
    DoAssignParams(Source);
}

void TZOLSkinImage::DoAssignParams(TPersistent* Source)
{
    const auto* Image = dynamic_cast<const TZOLSkinImage*>(Source);
    if (!Image) return;
    // These two fields are written directly, without a call to Changed; Assign and AssignParams
    // make that call once the copy is done.
    FAllowColoration = Image->FAllowColoration;
    FSizingMode = Image->FSizingMode;
    SetHitTestMask(Image->FHitTestMask);
    SetLayout(Image->FLayout);
    SetMargins(Image->FMargins);
    SetStretchMode(Image->FStretchMode);
    SetTiledAreas(Image->FTiledAreas);
    SetTiledAreasMode(Image->FTiledAreasMode);
    SetContentOffsets(Image->FContentOffsets);
    // Follows SetLayout because the limit depends on the layout. It also uses this image's own
    // size, so AssignParams onto a smaller image may store fewer frames than the source has.
    SetFrameCount(Image->FFrameCount);
    SetHitTestMaskFrameIndex(Image->FHitTestMaskFrameIndex);
}

// ---- Conversions ----

void TZOLSkinImage::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    if (IsEmpty() || !FAllowColoration || !ASchema.IsAssigned()) return;
    // Recolouring works on straight colours. The call also unpacks a dormant image, so FPixels is
    // valid on the next line; the image stays straight afterwards.
    SetPremultiplied(false);
    TZOLColors::ApplyColorSchema(FPixels, FPixelCount, ASchema);
    Changed();
}

void TZOLSkinImage::ConvertLayout()
{
    if (IsEmpty() || FFrameCount == 1) return;
    zoUpdating(*this, [this] {
        CheckUnpacked();
        const bool WasPremultiplied = FPremultiplied;
        const Integer N = FFrameCount;
        // The frames are gathered in a separate buffer because SetSize below frees the pixels they
        // come from. The old pixel count is always enough, as whole frames never cover more than
        // the image.
        const auto Buffer = std::make_unique_for_overwrite<TZOLPixel32[]>(size_t(FPixelCount));
        const bool ToHorizontal = FLayout == TZOLSkinImageLayout::ilVertical;
        // Frame i of W x H pixels goes to its place in an image NewWidth wide.
        const Integer W = GetFrameWidth(), H = GetFrameHeight();
        const Integer NewWidth = ToHorizontal ? W * N : W, NewHeight = ToHorizontal ? H : H * N;
        for (Integer I = 0; I < N; ++I) {
            const TRect Frame = GetFrameRect(I);
            TZOLPixel32* Target = Buffer.get() + (ToHorizontal ? size_t(W) * I : size_t(H) * I * NewWidth);
            const TZOLPixel32* Source = FPixels + size_t(Frame.Top) * FWidth + Frame.Left;
            for (Integer Row = 0; Row < H; ++Row)
                std::memcpy(Target + size_t(Row) * NewWidth, Source + size_t(Row) * FWidth, size_t(W) * 4);
        }
        SetSize(NewWidth, NewHeight);
        SetLayout(ToHorizontal ? TZOLSkinImageLayout::ilHorizontal : TZOLSkinImageLayout::ilVertical);
        FPremultiplied = WasPremultiplied;
        SetFrameCount(N);
        // SetSize has recalculated FPixelCount, so pixels that belonged to no frame are left out:
        // a 10 x 4 image with 3 frames becomes 3 x 12, and 36 of the 40 pixels are copied.
        std::memcpy(FPixels, Buffer.get(), size_t(FPixelCount) * 4);
    });
}

void TZOLSkinImage::Resize(const TSize& AFrameSize)
{
    const TSize FrameSize{GetFrameWidth(), GetFrameHeight()};
    if (IsEmpty() || AFrameSize.cx < 1 || AFrameSize.cy < 1 || AFrameSize == FrameSize) return;
    zoUpdating(*this, [&] {
        const Integer N = FFrameCount;
        // The scaled frames are stacked: 3 frames at 16 x 10 need 16 x 30, with frame 2 starting
        // at row 20.
        const std::unique_ptr<TZOLDib> Frames(TZOLDib::Create(AFrameSize.cx, AFrameSize.cy * N));
        const std::unique_ptr<TZOLDib> Scratch(TZOLDib::Create(FrameSize));
        for (Integer I = 0; I < N; ++I) {
            // The scratch picture is reused for every frame and must be emptied, or the previous
            // frame would show through transparent pixels.
            Scratch->Reset();
            // Drawn at the frame's own size first; the scaling is left to DrawBlend, which treats
            // the frame as one picture.
            Draw(Scratch->GetCanvas(), Scratch->GetClientRect(), I, Byte(255));
            Scratch->DrawBlend(Frames->GetCanvas(),
                               Bounds(0, AFrameSize.cy * I, AFrameSize.cx, AFrameSize.cy), 255, true);
        }
        const bool WasPremultiplied = FPremultiplied;
        LoadFromDib(*Frames);
        // The layout comes before the count, so that the limit is the new height. That is at least
        // N, as every frame has a row or more, and the count survives.
        SetLayout(TZOLSkinImageLayout::ilVertical);
        SetFrameCount(N);
        FPremultiplied = WasPremultiplied;
    });
}

void TZOLSkinImage::Normalize()
{
    BeginUpdate();
    try {
        SetPremultiplied(true);
        if (FLayout == TZOLSkinImageLayout::ilHorizontal) ConvertLayout();
        // Has to be last: ConvertLayout changes the image and thereby drops the states.
        CalculateFrameStates();
    } catch (...) {
        EndUpdateNoNotify();
        throw;
    }
    EndUpdateNoNotify();
}

// ---- Dormant state ----

void TZOLSkinImage::MakeDormant()
{
    // An image that is already dormant has no buffer and returns here too, as does an empty one.
    if (!FPixels || FPixelCount < 256) return;
    FreeAndNil(FDormantData);
    // The buffer is released only after compression has succeeded, so an exception here leaves the
    // image with its pixels.
    FDormantData = TZOLSkinFrameDormantData::Create(FPixels, FPixelCount, FCompressedSizeHint);
    FCompressedSizeHint = Integer(FDormantData->Size());
    // Size and pixel count are kept, so IsEmpty stays false and CheckUnpacked knows how large a
    // buffer to create.
    DeleteObject(FBitmap);
    FBitmap = nullptr;
    FPixels = nullptr;
}

void TZOLSkinImage::CheckUnpacked()
{
    if (FPixels || !FDormantData) return;
    // The block is detached first because SetSize calls ClearData, which would free it before it
    // is expanded. The local owner releases it on every way out, including an exception from
    // Expand.
    const std::unique_ptr<TZOLSkinFrameDormantData> Block(std::exchange(FDormantData, nullptr));
    const bool WasPremultiplied = FPremultiplied;
    // Expanding does not change the picture, so the caches stay valid, but SetSize resets their
    // flags. ClearData leaves the state arrays themselves alone, so restoring the flag is enough.
    const bool StatesKnown = FFrameStatesKnown;
    const TZOLBoolean AlphaAnswer = FHasAlpha;
    FCompressedSizeHint = Integer(Block->Size());
    // Both sizes are passed by value, so they survive ClearData setting the fields to 0.
    SetSize(FWidth, FHeight);
    Block->Expand(FPixels, FPixelCount);
    FPremultiplied = WasPremultiplied;
    FFrameStatesKnown = StatesKnown;
    FHasAlpha = AlphaAnswer;
}
