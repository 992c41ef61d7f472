#include "UI.ImageList.h"

#include "Graphics.Blits.h"
#include "Graphics.Colors.h"

#include "RTL.Filer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

RTL_DEFINE_CLASS(TChangeLink);
RTL_DEFINE_CLASS(TCustomImageList);
RTL_PUBLISH(TImageList)
{
    P.Property(u"ColorDepth", &TImageList::ColorDepth, &TImageList::SetColorDepth)
        .Default(TColorDepth::cdDeviceDependent);
    P.Property(u"Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
    P.Property(u"Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
}

namespace {

constexpr std::array<Byte, 4> StreamSignature = {'I', 'L', '3', '2'};
constexpr Integer MaxSide = 32768;

[[nodiscard]] Byte Channel(uint32_t APixel, Integer AShift)
{
    return Byte(APixel >> AShift);
}

[[nodiscard]] uint32_t Pack(Byte B, Byte G, Byte R, Byte A)
{
    return uint32_t(B) | uint32_t(G) << 8 | uint32_t(R) << 16 | uint32_t(A) << 24;
}

// Pixel (X, Y) of Image, premultiplied: with its alpha when the bitmap has one, else opaque.
[[nodiscard]] uint32_t SourcePixel(TBitmap* Image, Integer X, Integer Y)
{
    const uint32_t P = Image->ScanLine(Y)[X];
    if (Image->GetPixelFormat() != TPixelFormat::pf32bit) return P | 0xFF000000;
    switch (Image->GetAlphaFormat()) {
    case TAlphaFormat::afPremultiplied:
        return P;
    case TAlphaFormat::afDefined: {
        const Byte A = Channel(P, 24);
        const auto Scale = [&](Integer Shift) { return Byte((Channel(P, Shift) * A + 127) / 255); };
        return Pack(Scale(0), Scale(8), Scale(16), A);
    }
    default:
        return P | 0xFF000000;
    }
}

[[nodiscard]] uint32_t Gray(uint32_t APixel)
{
    const Byte Y =
        Byte((Channel(APixel, 16) * 30 + Channel(APixel, 8) * 59 + Channel(APixel, 0) * 11 + 50) / 100);
    return Pack(Y, Y, Y, Channel(APixel, 24));
}

void WriteInt32(TStream* Stream, Integer Value)
{
    const auto U = uint32_t(Value);
    const std::array<Byte, 4> Bytes = {Byte(U), Byte(U >> 8), Byte(U >> 16), Byte(U >> 24)};
    Stream->WriteBuffer(Bytes.data(), 4);
}

[[nodiscard]] Integer ReadInt32(TStream* Stream)
{
    std::array<Byte, 4> Bytes{};
    Stream->ReadBuffer(Bytes.data(), 4);
    return Integer(uint32_t(Bytes[0]) | uint32_t(Bytes[1]) << 8 | uint32_t(Bytes[2]) << 16 |
                   uint32_t(Bytes[3]) << 24);
}

[[noreturn]] void ReadFail()
{
    throw EReadError(SImageReadFail);
}

} // namespace

// ---- TChangeLink ----

TChangeLink::~TChangeLink()
{
    if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    if (OnChange) OnChange(FSender);
}

// ---- TCustomImageList: life ----

TCustomImageList::~TCustomImageList()
{
    delete FStrip;
}

void TCustomImageList::AfterConstruction()
{
    inherited::AfterConstruction();
    Initialize();
}

void TCustomImageList::BeforeDestruction()
{
    for (TChangeLink* Link : std::exchange(FClients, {}))
        Link->FSender = nullptr;
    inherited::BeforeDestruction();
}

void TCustomImageList::AssignTo(TPersistent* Dest)
{
    auto* Other = dynamic_cast<TCustomImageList*>(Dest);
    if (!Other) return inherited::AssignTo(Dest);
    Other->FWidth = FWidth;
    Other->FHeight = FHeight;
    Other->FColorDepth = FColorDepth;
    Other->FCount = FCount;
    FreeAndNil(Other->FStrip);
    if (FStrip) {
        Other->FStrip = TBitmap::Create();
        Other->FStrip->Assign(FStrip);
    }
    Other->Change();
}

// ---- Size ----

void TCustomImageList::SetSize(Integer AWidth, Integer AHeight)
{
    if (AWidth == FWidth && AHeight == FHeight) return;
    if (AWidth < 1 || AHeight < 1 || AWidth > MaxSide || AHeight > MaxSide)
        throw EInvalidOperation(SInvalidImageSize);
    FWidth = AWidth;
    FHeight = AHeight;
    Delete(-1);
}

void TCustomImageList::SetColorDepth(TColorDepth Value)
{
    if (Value == FColorDepth) return;
    FColorDepth = Value;
    Delete(-1);
}

// ---- Images ----

uint32_t* TCustomImageList::Cell(Integer Index)
{
    return FStrip->ScanLine(Index * FHeight);
}

void TCustomImageList::Grow(Integer ACount)
{
    if (!FStrip) {
        FStrip = TBitmap::Create();
        FStrip->SetPixelFormat(TPixelFormat::pf32bit);
        FStrip->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    }
    FStrip->SetSize(FWidth, FHeight * ACount);
    FCount = ACount;
}

Integer TCustomImageList::CellsIn(TBitmap* Image) const
{
    if (!Image || Image->GetEmpty()) return 0;
    return std::max(Image->GetWidth() / FWidth, 1);
}

void TCustomImageList::Store(Integer Index, Integer Cells, TBitmap* Image,
                             const std::function<bool(Integer, Integer)>& Keep)
{
    const Integer Rows = std::min(FHeight, Image->GetHeight());
    for (Integer C = 0; C < Cells; ++C) {
        uint32_t* Target = Cell(Index + C);
        std::fill(Target, Target + size_t(FWidth) * FHeight, 0);
        const Integer Left = C * FWidth;
        const Integer Columns = std::min(FWidth, Image->GetWidth() - Left);
        for (Integer Y = 0; Y < Rows; ++Y)
            for (Integer X = 0; X < Columns; ++X)
                if (!Keep || Keep(Left + X, Y))
                    Target[size_t(Y) * FWidth + X] = SourcePixel(Image, Left + X, Y);
    }
}

namespace {

// The mask's white (any not black) pixels are transparent; outside the mask every pixel stays.
std::function<bool(Integer, Integer)> MaskTest(TBitmap* Mask)
{
    if (!Mask || Mask->GetEmpty()) return nullptr;
    return [Mask](Integer X, Integer Y) {
        return X >= Mask->GetWidth() || Y >= Mask->GetHeight() || (Mask->ScanLine(Y)[X] & 0xFFFFFF) == 0;
    };
}

} // namespace

Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask)
{
    const Integer Cells = CellsIn(Image);
    if (Cells == 0) return -1;
    const Integer First = FCount;
    Grow(FCount + Cells);
    Store(First, Cells, Image, MaskTest(Mask));
    Change();
    return First;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor)
{
    const Integer Cells = CellsIn(Image);
    if (Cells == 0) return -1;
    if (MaskColor == clDefault) MaskColor = Image->GetTransparentColor();
    const auto Key = uint32_t(ColorToRGB(MaskColor));
    // The colour as a pixel (0xRRGGBB) of the bitmap.
    const uint32_t KeyPixel = (Key & 0xFF) << 16 | (Key & 0xFF00) | (Key >> 16 & 0xFF);
    const Integer First = FCount;
    Grow(FCount + Cells);
    Store(First, Cells, Image,
          [&](Integer X, Integer Y) { return (Image->ScanLine(Y)[X] & 0xFFFFFF) != KeyPixel; });
    Change();
    return First;
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask)
{
    if (Index < 0 || Index >= FCount || CellsIn(Image) == 0) throw EInvalidOperation(SReplaceImage);
    Store(Index, 1, Image, MaskTest(Mask));
    Change();
}

void TCustomImageList::Delete(Integer Index)
{
    if (Index >= FCount) throw EInvalidOperation(SImageIndexError);
    if (Index < 0) {
        FCount = 0;
        FreeAndNil(FStrip);
    } else {
        // The cells after Index move up one; the strip loses its last cell.
        for (Integer I = Index; I + 1 < FCount; ++I)
            std::memcpy(Cell(I), Cell(I + 1), sizeof(uint32_t) * size_t(FWidth) * FHeight);
        if (FCount > 1)
            Grow(FCount - 1);
        else {
            FCount = 0;
            FreeAndNil(FStrip);
        }
    }
    Change();
}

// ---- Drawing ----

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled)
{
    DoDraw(Index, Canvas, X, Y, 0, Enabled);
}

void TCustomImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, Cardinal, bool Enabled)
{
    if (Index < 0 || Index >= FCount || !Canvas) return;
    std::unique_ptr<TBitmap> Grayed;
    TBitmap* Source = FStrip;
    Integer Top = Index * FHeight;
    if (!Enabled) {
        Grayed.reset(TBitmap::Create());
        GetBitmap(Index, Grayed.get());
        for (Integer Row = 0; Row < FHeight; ++Row)
            for (uint32_t *P = Grayed->ScanLine(Row), *End = P + FWidth; P != End; ++P)
                *P = Gray(*P);
        Source = Grayed.get();
        Top = 0;
    }
    BLENDFUNCTION Blend;
    Blend.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(Canvas->GetHandle(), X, Y, FWidth, FHeight, Source->GetCanvas()->GetHandle(), 0, Top, FWidth,
               FHeight, Blend);
}

bool TCustomImageList::GetBitmap(Integer Index, TBitmap* Image)
{
    if (Index < 0 || Index >= FCount || !Image) return false;
    Image->SetSize(0, 0);
    Image->SetPixelFormat(TPixelFormat::pf32bit);
    Image->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    Image->SetSize(FWidth, FHeight);
    const uint32_t* From = Cell(Index);
    for (Integer Row = 0; Row < FHeight; ++Row)
        std::memcpy(Image->ScanLine(Row), From + size_t(Row) * FWidth, sizeof(uint32_t) * size_t(FWidth));
    return true;
}

// ---- Change links ----

void TCustomImageList::RegisterChanges(TChangeLink* Value)
{
    if (Value->FSender == this) return;
    if (Value->FSender) Value->FSender->UnRegisterChanges(Value);
    Value->FSender = this;
    FClients.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value)
{
    if (std::erase(FClients, Value) > 0) Value->FSender = nullptr;
}

void TCustomImageList::Change()
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    for (TChangeLink* Link : std::vector<TChangeLink*>(FClients))
        if (std::find(FClients.begin(), FClients.end(), Link) != FClients.end()) Link->Change();
    if (OnChange) OnChange(this);
}

// ---- Streaming ----

void TCustomImageList::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    Filer->DefineBinaryProperty(u"Bitmap", TStreamProc(this, &TCustomImageList::ReadData),
                                TStreamProc(this, &TCustomImageList::WriteData), FCount > 0);
}

void TCustomImageList::WriteData(TStream* Stream)
{
    Stream->WriteBuffer(StreamSignature.data(), StreamSignature.size());
    WriteInt32(Stream, FCount);
    WriteInt32(Stream, FWidth);
    WriteInt32(Stream, FHeight);
    // A pixel's bytes are blue, green, red and alpha in memory, as in the stream.
    for (Integer Row = 0; Row < FCount * FHeight; ++Row)
        Stream->WriteBuffer(FStrip->ScanLine(Row), Int64(FWidth) * 4);
}

void TCustomImageList::ReadData(TStream* Stream)
{
    Delete(-1);
    std::array<Byte, 4> Signature{};
    Integer NewCount = 0, NewWidth = 0, NewHeight = 0;
    try {
        Stream->ReadBuffer(Signature.data(), Signature.size());
        NewCount = ReadInt32(Stream);
        NewWidth = ReadInt32(Stream);
        NewHeight = ReadInt32(Stream);
    } catch (const EReadError&) {
        ReadFail();
    }
    if (Signature != StreamSignature || NewCount < 0 || NewWidth < 1 || NewHeight < 1 || NewWidth > MaxSide ||
        NewHeight > MaxSide)
        ReadFail();
    const Int64 Bytes = Int64(NewCount) * NewWidth * NewHeight * 4;
    if (Bytes > Stream->GetSize() - Stream->GetPosition()) ReadFail();
    FWidth = NewWidth;
    FHeight = NewHeight;
    if (NewCount == 0) return;
    Grow(NewCount);
    try {
        for (Integer Row = 0; Row < NewCount * NewHeight; ++Row)
            Stream->ReadBuffer(FStrip->ScanLine(Row), Int64(NewWidth) * 4);
    } catch (const EReadError&) {
        Delete(-1);
        ReadFail();
    }
    Change();
}
