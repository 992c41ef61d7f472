#include "ZOL.UI.ImageList.h"

#include "RTL.Conversions.h"
#include "RTL.Math.h"
#include "RTL.Resources.h"
#include "RTL.Streams.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.UI.Application.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.RTTI.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

RTL_PUBLISH(TZOLImageList)
{
    P.Property(u"AllowColoration", &TZOLImageList::AllowColoration, &TZOLImageList::SetAllowColoration)
        .Default(false);
    P.Property(u"ColorDepth", &TZOLImageList::ColorDepth, &TZOLImageList::SetColorDepth)
        .Default(TColorDepth::cd32Bit);
    P.Property(u"Scalable", &TZOLImageList::Scalable, &TZOLImageList::SetScalable).Stored(false);
    P.Property(u"SourceDPI", &TZOLImageList::SourceDPI, &TZOLImageList::SetSourceDPI).Default(96);
}
RTL_DEFINE_CLASS(TZOLImageListReplacer);

namespace {

using TSignature = std::array<Byte, 4>;
constexpr TSignature CompressedSignature = {'L', 'I', 'C', 'Z'};
constexpr TSignature RefusedSignature = {'L', 'I', 'a', 'L'};
// Deflate gives at most about 1032 bytes for one compressed byte; a header that claims more is damaged.
constexpr uint64_t MaxInflateRatio = 1032;
constexpr TColor MaskColor = TColor(0xFF00FF);

void WriteUInt32(TStream* AStream, uint32_t AValue)
{
    const TSignature Bytes = {Byte(AValue), Byte(AValue >> 8), Byte(AValue >> 16), Byte(AValue >> 24)};
    AStream->WriteBuffer(Bytes.data(), 4);
}

[[nodiscard]] uint32_t ReadUInt32(TStream* AStream)
{
    TSignature Bytes{};
    AStream->ReadBuffer(Bytes.data(), 4);
    return uint32_t(Bytes[0]) | uint32_t(Bytes[1]) << 8 | uint32_t(Bytes[2]) << 16 | uint32_t(Bytes[3]) << 24;
}

[[noreturn]] void ReadFail()
{
    throw EReadError(SImageReadFail);
}

[[nodiscard]] bool Is32Bit(TBitmap* ABitmap)
{
    return ABitmap->GetPixelFormat() != TPixelFormat::pf24bit;
}

} // namespace

// ---- TZOLImageList ----

void TZOLImageList::Initialize()
{
    FSourceDPI = 96;
    inherited::Initialize();
    TComponent* Owner = this->Owner();
    const bool BeingRead = Owner && Owner->ComponentState().Contains(TComponentStateItem::csReading) &&
                           !Owner->ComponentState().Contains(TComponentStateItem::csDesigning);
    if (!BeingRead) SetColorDepth(TColorDepth::cd32Bit);
}

void TZOLImageList::SetAllowColoration(bool AValue)
{
    if (AValue == FAllowColoration) return;
    FAllowColoration = AValue;
    Change();
}

void TZOLImageList::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    if (ASchema == FColorSchema) return;
    FColorSchema = ASchema;
    if (FAllowColoration) Change();
}

void TZOLImageList::SetSourceDPI(Integer AValue)
{
    if (AValue != 0) AValue = std::clamp(AValue, 48, 480);
    if (AValue == FSourceDPI) return;
    FSourceDPI = AValue;
    Change();
}

void TZOLImageList::SetScalable(bool AValue)
{
    if (AValue != Scalable()) SetSourceDPI(AValue ? 96 : 0);
}

TZOLDib* TZOLImageList::GetImage(Integer AIndex, bool AEnabled)
{
    TZOLDib* Image = ImageListToDib(this, AIndex);
    if (!AEnabled)
        Image->MakeDisabled(false);
    else if (FAllowColoration && FColorSchema.IsAssigned())
        Image->ApplyColorSchema(FColorSchema);
    return Image;
}

void TZOLImageList::DoDraw(Integer AIndex, TCanvas* ACanvas, Integer X, Integer Y, Cardinal, bool AEnabled)
{
    if (Width() <= 0 || Height() <= 0 || !ACanvas) return;
    const std::unique_ptr<TZOLDib> Image(GetImage(AIndex, AEnabled));
    Image->DrawBlend(ACanvas, TPoint{X, Y}, 255);
}

void TZOLImageList::WriteData(TStream* AStream)
{
    if (!ComponentState().Contains(TComponentStateItem::csWriting)) return inherited::WriteData(AStream);
    TMemoryStream Plain;
    inherited::WriteData(&Plain);
    uLongf PackedSize = compressBound(uLong(Plain.GetSize()));
    std::vector<Byte> Packed(PackedSize);
    if (compress2(Packed.data(), &PackedSize, static_cast<const Bytef*>(Plain.Memory()),
                  uLong(Plain.GetSize()), Z_BEST_COMPRESSION) != Z_OK)
        throw EWriteError(u"Failed to compress ImageList data");
    AStream->WriteBuffer(CompressedSignature.data(), 4);
    WriteUInt32(AStream, uint32_t(Plain.GetSize()));
    const Int64 SizeAt = AStream->GetPosition();
    WriteUInt32(AStream, 0);
    AStream->WriteBuffer(Packed.data(), Int64(PackedSize));
    const Int64 End = AStream->GetPosition();
    AStream->SetPosition(SizeAt);
    WriteUInt32(AStream, uint32_t(PackedSize));
    AStream->SetPosition(End);
}

void TZOLImageList::ReadData(TStream* AStream)
{
    TSignature Signature{};
    if (AStream->Read(Signature.data(), 4) != 4) ReadFail();
    if (Signature == RefusedSignature) throw EInvalidGraphic(SZOLImageListUnsupported);
    if (Signature != CompressedSignature) {
        AStream->Seek(-4, TSeekOrigin::soCurrent);
        return inherited::ReadData(AStream);
    }
    uint32_t PlainSize = 0, PackedSize = 0;
    try {
        PlainSize = ReadUInt32(AStream);
        PackedSize = ReadUInt32(AStream);
    } catch (const EReadError&) {
        ReadFail();
    }
    if (PackedSize > AStream->GetSize() - AStream->GetPosition() || PlainSize > PackedSize * MaxInflateRatio)
        ReadFail();
    std::vector<Byte> Packed(PackedSize);
    AStream->ReadBuffer(Packed.data(), PackedSize);
    TMemoryStream Plain;
    Plain.SetSize(PlainSize);
    uLongf Inflated = PlainSize;
    if (uncompress(static_cast<Bytef*>(Plain.Memory()), &Inflated, Packed.data(), PackedSize) != Z_OK ||
        Inflated != PlainSize)
        ReadFail();
    inherited::ReadData(&Plain);
}

// ---- Image list routines ----

TZOLDib* ImageListToDib(TCustomImageList* AImageList, Integer AIndex)
{
    std::unique_ptr<TZOLDib> Image(TZOLDib::Create(AImageList->Width(), AImageList->Height()));
    const std::unique_ptr<TBitmap> Cell(TBitmap::Create());
    if (!AImageList->GetBitmap(AIndex, Cell.get())) return Image.release();
    const auto* Pixels = reinterpret_cast<const TZOLPixel32*>(Cell->ScanLine(0));
    const TColorDepth Depth = AImageList->ColorDepth();
    if (Depth == TColorDepth::cdDeviceDependent || Depth == TColorDepth::cd32Bit) {
        Image->Assign(Pixels, Cell->GetWidth(), Cell->GetHeight());
    } else {
        const TZOLPixel32 Magenta = zoColorToPixel(MaskColor, 255);
        std::fill_n(Image->Colors(), Image->ColorCount(), Magenta);
        TZOLColors::AlphaBlend(Image->Colors(), Pixels, Image->ColorCount(), 255);
        Image->MakeTransparent(MaskColor);
    }
    return Image.release();
}

void DrawImageListItem(TCanvas* ACanvas, const TRect& R, TCustomImageList* AImageList, Integer AIndex,
                       bool AEnabled, bool ASmooth)
{
    if (!AImageList || AIndex < 0 || AIndex >= AImageList->Count() || !zoRectVisible(ACanvas, R)) return;
    std::unique_ptr<TZOLDib> Image;
    if (auto* List = dynamic_cast<TZOLImageList*>(AImageList)) {
        Image.reset(List->GetImage(AIndex, AEnabled));
    } else {
        Image.reset(ImageListToDib(AImageList, AIndex));
        if (!AEnabled) Image->MakeDisabled(false);
    }
    Image->DrawBlend(ACanvas, R, 255, ASmooth);
}

TSize GetImageListSize(TCustomImageList* AImageList, Integer ATargetDPI)
{
    if (!AImageList) return {0, 0};
    TSize Size{AImageList->Width(), AImageList->Height()};
    if (auto* List = dynamic_cast<TZOLImageList*>(AImageList); List && List->Scalable()) {
        Size.cx = MulDiv(Size.cx, ATargetDPI, List->SourceDPI());
        Size.cy = MulDiv(Size.cy, ATargetDPI, List->SourceDPI());
    }
    return Size;
}

Integer ImageListAddBitmap(TCustomImageList* AImageList, TBitmap* ABitmap)
{
    if (!ABitmap || ABitmap->GetEmpty()) return -1;
    if (Is32Bit(ABitmap))
        return ImageListAddSlices(AImageList, ABitmap, ABitmap->GetWidth() / AImageList->Width(),
                                  ABitmap->GetHeight() / AImageList->Height());
    const std::unique_ptr<TZOLBitmap> Keyed(TZOLBitmap::Create());
    Keyed->Assign(ABitmap);
    Keyed->MakeTransparent(MaskColor);
    // Keyed pixels are 0 or opaque: premultiplied already.
    Keyed->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    return ImageListAddBitmap(AImageList, Keyed.get());
}

Integer ImageListAddSlices(TCustomImageList* AImageList, TBitmap* ABitmap, Integer AColumns, Integer ARows)
{
    if (AColumns <= 0 || ARows <= 0) return -1;
    if (ARows == 1) {
        const Integer First = AImageList->Add(ABitmap, nullptr);
        return First < 0 ? First : AImageList->Count() - 1;
    }
    const Integer Width = AImageList->Width(), Height = AImageList->Height();
    const Integer CellWidth = ABitmap->GetWidth() / AColumns, CellHeight = ABitmap->GetHeight() / ARows;
    const std::unique_ptr<TZOLBitmap> Cell(TZOLBitmap::CreateEx(Width, Height, TPixelFormat::pf32bit, true));
    if (ABitmap->GetPixelFormat() == TPixelFormat::pf32bit) Cell->SetAlphaFormat(ABitmap->GetAlphaFormat());
    Integer Result = -1;
    for (Integer Row = 0; Row < ARows; ++Row)
        for (Integer Column = 0; Column < AColumns; ++Column) {
            // Nearest pixel of the cell for each pixel of the image.
            for (Integer Y = 0; Y < Height; ++Y) {
                const uint32_t* From = ABitmap->ScanLine(Row * CellHeight + Y * CellHeight / Height);
                uint32_t* To = Cell->ScanLine(Y);
                for (Integer X = 0; X < Width; ++X)
                    To[X] = From[Column * CellWidth + X * CellWidth / Width];
            }
            Result = AImageList->Add(Cell.get(), nullptr);
        }
    return Result;
}

void ImageListLoadFromBitmap(TCustomImageList* AImageList, TBitmap* ABitmap)
{
    AImageList->Clear();
    ImageListAddBitmap(AImageList, ABitmap);
}

void ImageListLoadFromResource(TCustomImageList* AImageList, const UnicodeString& AResourceName)
{
    TResourceStream Stream(AResourceName, u"BITMAP");
    const std::unique_ptr<TZOLBitmap> Bitmap(TZOLBitmap::Create());
    Bitmap->LoadFromStream(&Stream);
    ImageListLoadFromBitmap(AImageList, Bitmap.get());
}

void ImageListLoadFromImage(TCustomImageList* AImageList, TStream* AStream)
{
    const TZOLImage Image(AStream);
    const std::unique_ptr<TZOLBitmap> Bitmap(Image.ToBitmap(TAlphaFormat::afPremultiplied));
    ImageListLoadFromBitmap(AImageList, Bitmap.get());
}

void ImageListSetSize(TCustomImageList* AImageList, Integer ASize)
{
    AImageList->SetSize(ASize, ASize);
}

void ImageListSetLinked(TCustomImageList* ANewList, TCustomImageList*& AField, TChangeLink* AChangeLink,
                        TComponent* AReceiver)
{
    if (ANewList == AField) return;
    if (AField) {
        AField->RemoveFreeNotification(AReceiver);
        if (AChangeLink) AField->UnRegisterChanges(AChangeLink);
    }
    AField = ANewList;
    if (ANewList) {
        if (AChangeLink) ANewList->RegisterChanges(AChangeLink);
        ANewList->FreeNotification(AReceiver);
    }
    if (AChangeLink) AChangeLink->Change();
}

// ---- TZOLImageListReplacer ----

void TZOLImageListReplacer::Execute(Integer ATargetDPI, TComponent* AForm)
{
    TZOLImageListReplacer Replacer(ATargetDPI, TZOLApplication::IsDarkMode());
    for (Integer I = 0; I < AForm->ComponentCount(); ++I)
        Replacer.Walk(AForm->Components(I));
}

void TZOLImageListReplacer::Walk(TObject* AObject)
{
    std::span<const TPropInfo* const> Properties;
    if (!TRTTI::GetProperties(AObject, Properties)) return;
    for (const TPropInfo* Prop : Properties) {
        if (Prop->Kind() != TTypeKind::tkClass) continue;
        const TClass Class = Prop->PropType()->ClassType;
        TObject* Value = Prop->GetObject(AObject);
        if (!Value) continue;
        if (Class->InheritsFrom(TCustomImageList::StaticClass())) {
            auto* List = static_cast<TCustomImageList*>(Value);
            TCustomImageList* NewList = Replacement(List);
            if (NewList != List && Prop->IsWritable()) Prop->SetObject(AObject, NewList);
        } else if (dynamic_cast<TPersistent*>(Value) && !dynamic_cast<TComponent*>(Value)) {
            Walk(Value);
        }
    }
}

TCustomImageList* TZOLImageListReplacer::Replacement(TCustomImageList* AImageList)
{
    TObject* Found = nullptr;
    if (FCache.TryGetValue(AImageList, Found)) return static_cast<TCustomImageList*>(Found);
    TCustomImageList* Result = FindReplacement(AImageList, FTargetDPI, FDarkMode);
    FCache.Add(AImageList, Result);
    return Result;
}

namespace {

[[nodiscard]] UnicodeString BaseName(UnicodeStringView AName)
{
    while (!AName.empty() && AName.back() >= u'0' && AName.back() <= u'9')
        AName.remove_suffix(1);
    constexpr UnicodeStringView Dark = u"Dark";
    if (AName.size() >= Dark.size() && SameText(AName.substr(AName.size() - Dark.size()), Dark))
        AName.remove_suffix(Dark.size());
    return UnicodeString(AName);
}

[[nodiscard]] TCustomImageList* FindList(TComponent* AOwner, const UnicodeString& AName)
{
    return dynamic_cast<TCustomImageList*>(AOwner->FindComponent(AName));
}

[[nodiscard]] TCustomImageList* FindAt(TComponent* AOwner, const UnicodeString& ABase, Integer ADPI,
                                       bool ADark)
{
    const UnicodeString Percent = IntToStr(MulDiv(100, ADPI, 96));
    TCustomImageList* Result = ADark ? FindList(AOwner, ABase + u"Dark" + Percent) : nullptr;
    if (!Result) Result = FindList(AOwner, ABase + Percent);
    // At 96 DPI the lists carry no scale: "ilImagesDark", then "ilImages".
    if (!Result && ADPI == 96 && ADark) Result = FindList(AOwner, ABase + u"Dark");
    if (!Result && ADPI == 96) Result = FindList(AOwner, ABase);
    return Result;
}

constexpr std::array<Integer, 8> FallbackDPIs = {288, 240, 216, 192, 168, 144, 120, 96};

} // namespace

TCustomImageList* TZOLImageListReplacer::FindReplacement(TCustomImageList* AImageList, Integer ADPI,
                                                         bool ADark)
{
    TComponent* Owner = AImageList->Owner();
    const UnicodeString Base = BaseName(AImageList->Name());
    if (Base.empty() || !Owner) return AImageList;
    if (TCustomImageList* Found = FindAt(Owner, Base, ADPI, ADark)) return Found;
    for (const Integer DPI : FallbackDPIs)
        if (DPI < ADPI)
            if (TCustomImageList* Found = FindAt(Owner, Base, DPI, ADark)) return Found;
    return AImageList;
}

TCustomImageList* TZOLImageListReplacer::GetReplacement(TCustomImageList* AImageList, TControl* AControl)
{
    Integer DPI = zoGetCurrentDpi(AControl);
    if (DPI == 0) DPI = zoGetSystemDpi();
    return FindReplacement(AImageList, DPI, TZOLApplication::IsDarkMode());
}
