#include "VOZ.Skins.v450.h"

#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "ZOL.Utils.Streams.h"

#include <memory>
#include <vector>

RTL_REGISTER_CLASS(TVOZSkinFormatJUX4);

namespace {

[[maybe_unused]] const bool Registered = [] {
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX4>());
    return true;
}();

// The smallest table entry: an empty name, offset and size.
constexpr Int64 MinEntrySize = 2 + 4 + 4;

struct TFileEntry
{
    UnicodeString Name;
    Cardinal Offset;
    Cardinal Size;
};

std::vector<TFileEntry> ReadFileTable(TStream* AStream)
{
    const Integer Count = Integer(TVOZSkinStreamHelper::ReadCardinal(AStream));
    std::vector<TFileEntry> Entries;
    if (Count <= 0) return Entries;
    if (Int64(Count) * MinEntrySize > StreamGetRemainingSize(AStream)) voRaiseStreamCorrupted();
    Entries.reserve(size_t(Count));
    for (Integer I = 0; I < Count; ++I) {
        TFileEntry Entry;
        Entry.Name = StreamReadWideStringWithLength(AStream);
        Entry.Offset = TVOZSkinStreamHelper::ReadCardinal(AStream);
        Entry.Size = TVOZSkinStreamHelper::ReadCardinal(AStream);
        Entries.push_back(std::move(Entry));
    }
    return Entries;
}

} // namespace

TVOZSkinFormatSignature TVOZSkinFormatJUX4::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX4", 0);
}

void TVOZSkinFormatJUX4::Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const
{
    TVOZSkinDetails* Details = ASkin->Details();
    Details->Version = TVOZSkinVersion::FromCardinal(ReadVersion(AStream));
    const Cardinal Key = TVOZSkinStreamHelper::ReadCardinal(AStream);
    DetailsLoad(AStream, Details, &Key);
    const TInterfacePtr<IZOLStreamContainer> Block = OpenFileTable(AStream, Key, AProgress);
    LoadFiles(Block.get(), ASkin);
}

void TVOZSkinFormatJUX4::LoadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const
{
    ADetails->Clear();
    ADetails->Version = TVOZSkinVersion::FromCardinal(ReadVersion(AStream));
    const Cardinal Key = TVOZSkinStreamHelper::ReadCardinal(AStream);
    DetailsLoad(AStream, ADetails, &Key);
}

void TVOZSkinFormatJUX4::Save(TStream*, TVOZSkin*, const TVOZSkinProgressEvent&) const
{
    throw ENotSupportedException(u"TVOZSkinFormatJUX4.Save");
}

void TVOZSkinFormatJUX4::LoadFiles(IZOLStreamContainer* AContainer, TVOZSkin* ASkin) const
{
    TVOZSkinFiles* Files = ASkin->Files();
    TStream* Stream = AContainer->LockData();
    try {
        const std::vector<TFileEntry> Entries = ReadFileTable(Stream);
        const Int64 DataBase = Stream->GetPosition();
        const Int64 BlockSize = Stream->GetSize();
        for (const TFileEntry& Entry : Entries) {
            TVOZSkinFiles::CheckFileName(Entry.Name);
            if (DataBase + Int64(Entry.Offset) + Int64(Entry.Size) > BlockSize) voRaiseStreamCorrupted();
            Files->Add(Entry.Name, TZOLSubStreamContainer::Create(AContainer, DataBase + Int64(Entry.Offset),
                                                                  Entry.Size));
        }
    } catch (...) {
        AContainer->UnlockData();
        throw;
    }
    AContainer->UnlockData();
}

TInterfacePtr<IZOLStreamContainer>
TVOZSkinFormatJUX4::OpenFileTable(TStream* AStream, Cardinal AKey,
                                  const TVOZSkinProgressEvent& AProgress) const
{
    const Cardinal UnpackedSize = TVOZSkinStreamHelper::ReadCardinal(AStream);
    // A stored size of 0 would make the inflater measure; an empty block still holds its count.
    if (UnpackedSize == 0) voRaiseStreamCorrupted();
    return TZOLStreamContainer::Create(
        TVOZSkinStreamHelper::Inflate(AStream, AProgress, &AKey, UnpackedSize, MaxUnpackedSize));
}

Cardinal TVOZSkinFormatJUX4::ReadVersion(TStream* AStream) const
{
    return TVOZSkinStreamHelper::ReadCardinal(AStream);
}

void TVOZSkinFormatJUX4::DetailsLoad(TStream* AStream, TVOZSkinDetails* ADetails, const Cardinal* AKey) const
{
    const Cardinal Size = TVOZSkinStreamHelper::ReadCardinal(AStream);
    if (Size < 1 || Size > MaxDetailsSize) throw Exception(ClassName() + u".DetailsLoad fails");
    const std::unique_ptr<TMemoryStream> Block(StreamCreateMemoryStream(AStream, Size));
    if (AKey) TVOZSkinStreamHelper::ScrambleBlock(Block->Memory(), Size, *AKey);
    ADetails->LoadFromStream(Block.get());
}
