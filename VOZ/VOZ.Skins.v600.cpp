/*
 * Reads and writes skin packages as one sequential pass: a plain header, then a scrambled body
 * with the details block and the file entries. Load and LoadDetails share OpenBody, which consumes
 * the header and hands back the body stream that the other helpers read in turn, so each must
 * leave it exactly at the next field. They start at the version record, so the signature must
 * already have been consumed, while Save writes it itself. Compressed entries enter the file list
 * as TVOZZLibFileData, which inflates under a lock whenever its data is asked for.
 */
#include "VOZ.Skins.v600.h"

#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "ZOL.Crypto.h"
#include "ZOL.Utils.Streams.h"

#include <cstring>
#include <memory>

RTL_REGISTER_CLASS(TVOZSkinFormatJUX6);
RTL_REGISTER_CLASS(TVOZSkinFormatJUX5);
RTL_DEFINE_CLASS(TVOZSkinConverter500to600);
RTL_DEFINE_CLASS(TVOZZLibFileData);

namespace {

// The constant exists for its initialiser, which runs the registrations during static
// initialisation, with no call from elsewhere.
[[maybe_unused]] const bool Registered = [] {
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX6>());
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX5>());
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinConverter500to600>());
    return true;
}();

// The ordinals are the storage bytes in the package (Stored 0, ZLib 1), so reordering them would
// change the format.
enum class TStorage : Byte
{
    Stored,
    ZLib
};

// The length Save writes; OpenBody accepts 1 to 255.
constexpr Byte KeyLength = 16;
// The smallest file entry: an empty name, kind, size and storage.
constexpr Int64 MinEntrySize = 2 + 1 + 4 + 1;

// Reads the version record and the key and answers the body as a stream that unscrambles it, over the
// package stream. The key travels in plain beside the data it scrambles: it hides the bytes from a casual
// look and protects nothing.
std::unique_ptr<TXORStream> OpenBody(TStream* AStream, TVOZSkinDetails* ADetails)
{
    ADetails->Version = TVOZSkinVersion::FromCardinal(TVOZSkinStreamHelper::ReadCardinal(AStream));
    if (TVOZSkinStreamHelper::ReadByte(AStream) != 0) voRaiseStreamCorrupted();
    const Byte Length = TVOZSkinStreamHelper::ReadByte(AStream);
    // An empty key scrambles nothing; no writer makes one.
    if (Length == 0) voRaiseStreamCorrupted();
    TBytes Key(Length);
    AStream->ReadBuffer(Key.data(), Length);
    // The mask follows the stream position, not the body offset. With a 16-byte key and a package
    // starting at position 0, the body starts at 5 + 4 + 1 + 1 + 16 = 27 and its first byte takes
    // key byte 27 mod 16 = 11.
    return std::unique_ptr<TXORStream>(TXORStream::Create(std::move(Key), AStream, false));
}

void ReadDetails(TStream* ABody, TVOZSkinDetails* ADetails)
{
    const Cardinal Length = TVOZSkinStreamHelper::ReadCardinal(ABody);
    // The block gets a stream of its own, so however much of it LoadFromStream consumes, the body
    // stays at the field after it.
    const std::unique_ptr<TMemoryStream> Block(StreamCreateMemoryStream(ABody, Length));
    ADetails->LoadFromStream(Block.get());
}

// Packed data is checked once here, so that a damaged entry fails the load instead of its first use.
void CheckPacked(const TBytes& APacked, Cardinal ASize)
{
    try {
        // The inflated bytes are dropped at once; only the success counts. For a declared size of
        // 0 the inflater measures instead, and LockData's size test decides.
        const std::unique_ptr<TMemoryStream> Unpacked(TVOZSkinStreamHelper::InflateBytes(APacked, ASize));
    } catch (const Exception& E) {
        // The text starts in lower case because ReadFile puts the entry's number and name in front
        // of it.
        throw EVOZStreamCorrupted(u"its %d packed bytes do not inflate to the %d bytes it declares (%s)",
                                  {Integer(APacked.size()), Int64(ASize), E.Message()});
    }
}

void ReadFileBody(TStream* ABody, TVOZSkinFiles* AFiles, const UnicodeString& Name)
{
    TVOZSkinFiles::CheckFileName(Name);
    const Byte Kind = TVOZSkinStreamHelper::ReadByte(ABody);
    // Tested before the casts below, so only declared kinds reach the file list.
    if (Kind >= EnumCount<TVOZSkinFileKind>)
        throw EVOZException(u"the kind %d is unknown (expected 0 to %d)",
                            {Integer(Kind), Integer(EnumCount<TVOZSkinFileKind>) - 1});
    // For a stored entry this is also the number of bytes that follow; for a zlib entry it is the
    // unpacked size, and the packed size comes after the storage byte.
    const Cardinal Size = TVOZSkinStreamHelper::ReadCardinal(ABody);
    const Byte Storage = TVOZSkinStreamHelper::ReadByte(ABody);
    if (Storage == Byte(TStorage::Stored)) {
        AFiles->Add(Name, TVOZSkinFileKind(Kind), ABody, Size);
    } else if (Storage == Byte(TStorage::ZLib)) {
        const Cardinal PackedSize = TVOZSkinStreamHelper::ReadCardinal(ABody);
        // Must precede the allocation, or a damaged size could ask for up to 4 GB.
        StreamCheckRemaining(ABody, PackedSize);
        TBytes Packed(PackedSize);
        ABody->ReadBuffer(Packed.data(), PackedSize);
        CheckPacked(Packed, Size);
        AFiles->Add(Name, TVOZSkinFileKind(Kind), TVOZZLibFileData::Create(std::move(Packed), Size));
    } else {
        throw EVOZUnsupportedCompression(u"Unsupported compression is used");
    }
}

// An error names the entry by its number and, once read, its name; a package that ends early says so.
void ReadFile(TStream* ABody, TVOZSkinFiles* AFiles, Cardinal AIndex, Cardinal ACount)
{
    UnicodeString Entry = Format(u"Skin file %d of %d", {Int64(AIndex) + 1, Int64(ACount)});
    try {
        const UnicodeString Name = StreamReadWideStringWithLength(ABody);
        Entry += u" \"" + Name + u"\"";
        ReadFileBody(ABody, AFiles, Name);
    } catch (EReadError& E) {
        E.SetMessage(Entry + u": the package ends before the entry does (" + E.Message() + u")");
        throw;
    } catch (Exception& E) {
        E.SetMessage(Entry + u": " + E.Message());
        throw;
    }
}

void WriteFile(TStream* ABody, TVOZSkinFile* AFile)
{
    const Int64 Size = AFile->GetSize();
    // The size field has 32 bits; a larger value would be cut by the cast below.
    if (Size > Int64(0xFFFFFFFF))
        throw EVOZException(u"The skin file \"%s\" is too large to be stored", {AFile->GetFileName()});
    TVOZSkinStreamHelper::WriteText(ABody, AFile->Name);
    TVOZSkinStreamHelper::WriteByte(ABody, Byte(AFile->Kind));
    TVOZSkinStreamHelper::WriteCardinal(ABody, Cardinal(Size));
    AFile->ReadData([&](TStream* AData) {
        // An image's container has compressed its pixels already.
        if (AFile->Kind == TVOZSkinFileKind::sfkImage) {
            TVOZSkinStreamHelper::WriteByte(ABody, Byte(TStorage::Stored));
            StreamCopy(ABody, AData, Size);
            return;
        }
        TVOZSkinStreamHelper::WriteByte(ABody, Byte(TStorage::ZLib));
        // The packed size is known only after deflating, so a 0 holds its place and is overwritten
        // later. This needs a seekable stream, and works through the scrambling because the mask
        // depends on the position alone.
        const Int64 SizePosition = ABody->GetPosition();
        TVOZSkinStreamHelper::WriteCardinal(ABody, 0);
        TVOZSkinStreamHelper::Deflate(AData, ABody, nullptr);
        const Int64 End = ABody->GetPosition();
        ABody->SetPosition(SizePosition);
        // The 4 is the size field itself: with the field at 100 and the end at 350, 246 packed
        // bytes are recorded.
        TVOZSkinStreamHelper::WriteCardinal(ABody, Cardinal(End - SizePosition - 4));
        // Without the return to the end, the next entry would overwrite the packed data.
        ABody->SetPosition(End);
    });
}

} // namespace

// ---- TVOZSkinFormatJUX6 ----

TVOZSkinFormatSignature TVOZSkinFormatJUX6::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX6", 0);
}

void TVOZSkinFormatJUX6::Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const
{
    const std::unique_ptr<TXORStream> Body = OpenBody(AStream, ASkin->Details());
    ReadDetails(Body.get(), ASkin->Details());

    TVOZSkinFiles* Files = ASkin->Files();
    Files->Clear();
    const Cardinal Count = TVOZSkinStreamHelper::ReadCardinal(Body.get());
    // Widened before multiplying: 0x20000000 entries of 8 bytes would wrap to 0 in 32 bits and
    // pass.
    StreamCheckRemaining(Body.get(), Int64(Count) * MinEntrySize);
    for (Cardinal I = 0; I < Count; ++I) {
        ReadFile(Body.get(), Files, I, Count);
        voReportFileProgress(AProgress, Integer(I), Integer(Count));
    }
}

void TVOZSkinFormatJUX6::LoadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const
{
    // Has to come before OpenBody, which already stores the version in the details.
    ADetails->Clear();
    const std::unique_ptr<TXORStream> Body = OpenBody(AStream, ADetails);
    ReadDetails(Body.get(), ADetails);
}

void TVOZSkinFormatJUX6::Save(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const
{
    // A virtual call, so the inherited Save writes the JUX5 signature for a TVOZSkinFormatJUX5.
    GetSignature().Write(AStream);
    TVOZSkinStreamHelper::WriteCardinal(AStream, ASkin->Details()->Version.ToCardinal());
    const TGUID Guid = TGUID::NewGuid();
    static_assert(sizeof(TGUID) == KeyLength);
    TBytes Key(KeyLength);
    std::memcpy(Key.data(), &Guid, KeyLength);
    // The scramble flag; OpenBody refuses other values.
    TVOZSkinStreamHelper::WriteByte(AStream, 0);
    TVOZSkinStreamHelper::WriteByte(AStream, KeyLength);
    AStream->WriteBuffer(Key.data(), KeyLength);

    // Takes over the key's bytes, so the key has to be written out before this.
    const std::unique_ptr<TXORStream> Body(TXORStream::Create(std::move(Key), AStream, false));
    // Collected in memory first, because the length goes in front of the block.
    const std::unique_ptr<TMemoryStream> Details(TMemoryStream::Create());
    ASkin->Details()->SaveToStream(Details.get());
    TVOZSkinStreamHelper::WriteCardinal(Body.get(), Cardinal(Details->GetSize()));
    Body->WriteBuffer(Details->Memory(), Details->GetSize());

    TVOZSkinFiles* Files = ASkin->Files();
    const Cardinal Count = Cardinal(Files->Count());
    TVOZSkinStreamHelper::WriteCardinal(Body.get(), Count);
    for (Cardinal I = 0; I < Count; ++I) {
        WriteFile(Body.get(), Files->Items(Integer(I)));
        voReportFileProgress(AProgress, Integer(I), Integer(Count));
    }
}

// ---- TVOZSkinFormatJUX5 ----

TVOZSkinFormatSignature TVOZSkinFormatJUX5::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX5", 0);
}

// ---- TVOZZLibFileData ----

TVOZZLibFileData::TVOZZLibFileData(TBytes APacked, Int64 AUnpackedSize)
    : FPacked(std::move(APacked)), FUnpackedSize(AUnpackedSize)
{}

TVOZZLibFileData::~TVOZZLibFileData()
{
    // Nil unless a lock is still open, since the last UnlockData clears it.
    delete FUnpacked;
}

TStream* TVOZZLibFileData::LockData()
{
    // Held until the matching UnlockData, so another thread waits here for the whole time the
    // stream is out. Each successful call needs exactly one UnlockData.
    FLock.Enter();
    try {
        if (FLockCount == 0) {
            // Size 0 makes the inflater measure: data that holds anything is then refused here.
            std::unique_ptr<TMemoryStream> Unpacked(
                TVOZSkinStreamHelper::InflateBytes(FPacked, FUnpackedSize));
            if (Unpacked->GetSize() != FUnpackedSize) throw Exception(u"Unpack Error");
            FUnpacked = Unpacked.release();
        }
        // Counted only after inflating succeeded; a failure leaves the count unchanged and the
        // handler below releases the lock, so no UnlockData may follow it.
        ++FLockCount;
    } catch (...) {
        FLock.Leave();
        throw;
    }
    // A nested lock rewinds the shared stream too, so an outer reader loses its place.
    FUnpacked->SetPosition(0);
    return FUnpacked;
}

void TVOZZLibFileData::UnlockData()
{
    if (--FLockCount == 0) {
        delete FUnpacked;
        FUnpacked = nullptr;
    }
    // Left last, so that the count and the stream change only under the lock.
    FLock.Leave();
}
