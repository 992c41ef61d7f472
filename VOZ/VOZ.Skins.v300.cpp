/*
 * Loads the older skin containers into a TVOZSkin: one block is inflated in memory, its files are
 * put into the skin, then the details are filled from those files. TVOZSkinFormatJUX3v2::Load
 * fixes that order for its descendants, which vary it through the virtual ReadVersion and
 * LoadFiles. TVOZSkinFormatJUX2 has its own Load, where a fixed header comes first and aliases are
 * resolved between the files and the details. The entry loops here pass counts and sizes through
 * CheckFits before they read the data described.
 */
#include "VOZ.Skins.v300.h"

#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"
#include "ZOL.Utils.Streams.h"

#include "RTL.Encoding.h"
#include "RTL.Strings.h"

#include <memory>

RTL_REGISTER_CLASS(TVOZSkinFormatJUX3v2);
RTL_REGISTER_CLASS(TVOZSkinFormatJUX3v1);
RTL_REGISTER_CLASS(TVOZSkinFormatJUXPv33);
RTL_REGISTER_CLASS(TVOZSkinFormatJUXPv32);
// Abstract, since GetVersion is pure, so it is not among the formats added below;
// TVOZSkinFormatJUXPv30 is its concrete class here.
RTL_DEFINE_CLASS(TVOZSkinFormatJUX2);
RTL_REGISTER_CLASS(TVOZSkinFormatJUXPv30);

namespace {

[[maybe_unused]] const bool Registered = [] {
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX3v1>());
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX3v2>());
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUXPv30>());
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUXPv32>());
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUXPv33>());
    return true;
}();

// The JUX2 header after the signature: name, author, 3 unused bytes, the file count.
constexpr size_t HeaderNameSize = 32;
// 32 + 32 + 3 + 4 = 71, with the count in the last four bytes, from 67 on.
constexpr size_t HeaderSize = 71;
constexpr size_t HeaderCountOffset = 67;

// A "links.system" record: alias and target.
constexpr size_t LinkFieldSize = 32;
constexpr Int64 LinkRecordSize = 2 * LinkFieldSize;

// The smallest entry of the early files laid one after another: an empty name and the size.
constexpr Int64 MinSequentialEntrySize = 2 + 4;

// Measures from the current position, so it is called after the size field has been read. A size
// equal to the rest passes. Int64 keeps a u32 size above 0x7FFFFFFF positive.
void CheckFits(TStream* AStream, Int64 ASize)
{
    if (ASize > StreamGetRemainingSize(AStream)) voRaiseStreamCorrupted();
}

} // namespace

UnicodeString voReadFixedAnsi(const Byte* AField, size_t ASize)
{
    size_t Length = 0;
    // The bound is tested before the byte, so a field with no zero, all 32 bytes used, is not read
    // past its end.
    while (Length < ASize && AField[Length] != 0)
        ++Length;
    return TEncoding::ANSI()->GetString(AField, Length);
}

// ---- TVOZSkinFormatJUX3v2 ----

TVOZSkinFormatSignature TVOZSkinFormatJUX3v2::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX3", 2);
}

void TVOZSkinFormatJUX3v2::Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const
{
    // The ReadVersion overrides here return constants and consume nothing, so the key is the first
    // thing read. The files must be in the skin before LoadDetailsFromFiles, which looks them up
    // there.
    ASkin->Details()->Version = TVOZSkinVersion::FromCardinal(ReadVersion(AStream));
    const Cardinal Key = TVOZSkinStreamHelper::ReadCardinal(AStream);
    const TInterfacePtr<IZOLStreamContainer> Block = OpenFileTable(AStream, Key, AProgress);
    LoadFiles(Block.get(), ASkin);
    LoadDetailsFromFiles(ASkin);
}

void TVOZSkinFormatJUX3v2::LoadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const
{
    TVOZSkinFormat::LoadDetails(AStream, ADetails);
}

Cardinal TVOZSkinFormatJUX3v2::ReadVersion(TStream*) const
{
    return 305;
}

void TVOZSkinFormatJUX3v2::LoadDetailsFromFiles(TVOZSkin* ASkin)
{
    TVOZSkinDetails* Details = ASkin->Details();
    TVOZSkinFile* File;
    if (ASkin->Files()->Find(u"Preview", TVOZSkinFileKind::sfkBitmap, File))
        File->ReadData([Details](TStream* AStream) { Details->Preview()->LoadFromStream(AStream); });
    if (ASkin->Files()->Find(u"Info", TVOZSkinFileKind::sfkText, File))
        File->ReadData([Details](TStream* AStream) {
            TEncoding* Encoding = nullptr;
            Details->SetDescription(Trim(zoLoadString(AStream, TEncoding::ANSI(), Encoding)));
        });
    // Once this file exists both details are set, to empty text where a key is missing.
    if (ASkin->Files()->Find(u"Main.ini", TVOZSkinFileKind::sfkNone, File)) {
        const std::unique_ptr<TZOLIniFile> Config(TZOLIniFile::Create());
        File->ReadData([&Config](TStream* AStream) { Config->LoadFromStream(AStream); });
        Details->SetAuthor(Trim(Config->ReadString(u"FILE", u"Author", u"")));
        Details->SetName(Config->ReadString(u"FILE", u"SkinName", u""));
    }
}

// ---- TVOZSkinFormatJUX3v1 ----

TVOZSkinFormatSignature TVOZSkinFormatJUX3v1::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX3", 1);
}

Cardinal TVOZSkinFormatJUX3v1::ReadVersion(TStream*) const
{
    return 304;
}

// ---- TVOZSkinFormatJUXPv33 ----

TVOZSkinFormatSignature TVOZSkinFormatJUXPv33::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXP", 33);
}

void TVOZSkinFormatJUXPv33::LoadFiles(IZOLStreamContainer* AContainer, TVOZSkin* ASkin) const
{
    // The locked stream has to be released on both ways out, hence one unlock in the handler and
    // one after it.
    TStream* Stream = AContainer->LockData();
    try {
        const Integer Count = Integer(TVOZSkinStreamHelper::ReadCardinal(Stream));
        // A count of 1000 needs at least 6000 bytes; fewer raise here, before a single file is
        // added. The product is taken in Int64 because a large count times 6 overflows 32 bits.
        if (Count > 0) CheckFits(Stream, Int64(Count) * MinSequentialEntrySize);
        for (Integer I = 0; I < Count; ++I) {
            const UnicodeString Name = StreamReadWideStringWithLength(Stream);
            TVOZSkinFiles::CheckFileName(Name);
            const Cardinal Size = TVOZSkinStreamHelper::ReadCardinal(Stream);
            CheckFits(Stream, Size);
            ASkin->Files()->Add(Name, Stream, Size);
        }
    } catch (...) {
        AContainer->UnlockData();
        throw;
    }
    AContainer->UnlockData();
}

Cardinal TVOZSkinFormatJUXPv33::ReadVersion(TStream*) const
{
    return 303;
}

// ---- TVOZSkinFormatJUXPv32 ----

TVOZSkinFormatSignature TVOZSkinFormatJUXPv32::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXP", 32);
}

Cardinal TVOZSkinFormatJUXPv32::ReadVersion(TStream*) const
{
    return 302;
}

// ---- TVOZSkinFormatJUX2 ----

void TVOZSkinFormatJUX2::Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const
{
    ASkin->Details()->Version = TVOZSkinVersion::FromCardinal(GetVersion());
    Byte Header[HeaderSize];
    AStream->ReadBuffer(Header, HeaderSize);
    Integer Count;
    // Copied bytewise because offset 67 is not aligned for an Integer.
    std::memcpy(&Count, Header + HeaderCountOffset, sizeof(Count));

    const std::unique_ptr<TMemoryStream> Block(
        TVOZSkinStreamHelper::Inflate(AStream, AProgress, nullptr, 0, TVOZSkinFormatJUX4::MaxUnpackedSize));
    if (Count > 0) CheckFits(Block.get(), Int64(Count) * MinEntrySize());
    for (Integer I = 0; I < Count; ++I) {
        // Normalised first, so that the check sees the name that is stored.
        const UnicodeString Name = NormalizeFileName(ReadFileName(Block.get()));
        TVOZSkinFiles::CheckFileName(Name);
        const Cardinal Size = TVOZSkinStreamHelper::ReadCardinal(Block.get());
        CheckFits(Block.get(), Size);
        ASkin->Files()->Add(Name, Block.get(), Size);
    }

    // Links need their targets loaded, and aliases must exist before the details are looked up by
    // name.
    LoadLinks(ASkin);
    LoadHeaderDetails(ASkin, Header);
}

void TVOZSkinFormatJUX2::LoadHeaderDetails(TVOZSkin* ASkin, const Byte* AHeader)
{
    TVOZSkinFormatJUX3v2::LoadDetailsFromFiles(ASkin);
    const UnicodeString Author = voReadFixedAnsi(AHeader + HeaderNameSize, HeaderNameSize);
    if (!Author.empty()) ASkin->Details()->SetAuthor(Author);
    const UnicodeString Name = voReadFixedAnsi(AHeader, HeaderNameSize);
    if (!Name.empty()) ASkin->Details()->SetName(Name);
}

UnicodeString TVOZSkinFormatJUX2::ReadFileName(TStream* AStream) const
{
    const Byte Length = TVOZSkinStreamHelper::ReadByte(AStream);
    // A byte length is at most 255, so the name cannot overrun the buffer.
    Byte Name[255];
    AStream->ReadBuffer(Name, Length);
    return TEncoding::ANSI()->GetString(Name, Length);
}

UnicodeString TVOZSkinFormatJUX2::NormalizeFileName(UnicodeStringView AName)
{
    return zoStringReplace(AName, u"_skin", u"", false, false);
}

void TVOZSkinFormatJUX2::LoadLinks(TVOZSkin* ASkin)
{
    TVOZSkinFiles* Files = ASkin->Files();
    TVOZSkinFile* Links;
    if (!Files->Find(u"links.system", TVOZSkinFileKind::sfkNone, Links)) return;
    const TInterfacePtr<IZOLStreamContainer> Data = Links->Data;
    // Files of a known kind are looked up without extension, "Preview" as sfkBitmap, while sfkNone
    // keeps it, as in "Main.ini".
    const auto WithoutExtension = [](const UnicodeString& AName, TVOZSkinFileKind AKind) {
        return AKind == TVOZSkinFileKind::sfkNone ? AName : zoChangeFileExt(AName, u"");
    };
    try {
        Links->ReadData([&](TStream* AStream) {
            Byte Record[LinkRecordSize];
            // Whole records only: 200 bytes give 3, and the last 8 are ignored.
            for (Int64 I = AStream->GetSize() / LinkRecordSize; I > 0; --I) {
                AStream->ReadBuffer(Record, LinkRecordSize);
                const UnicodeString TargetName = NormalizeFileName(voReadFixedAnsi(Record + LinkFieldSize, LinkFieldSize));
                const TVOZSkinFileKind Kind = TVOZSkinFileKindFromFileName(TargetName);
                TVOZSkinFile* Target;
                // A missing target drops just this record. Aliases already added can be targets of
                // later records.
                if (!Files->Find(WithoutExtension(TargetName, Kind), Kind, Target)) continue;
                // The alias takes its kind from the target, not from its own extension, which is
                // cut off unless that kind is sfkNone.
                const UnicodeString Alias =
                    WithoutExtension(NormalizeFileName(voReadFixedAnsi(Record, LinkFieldSize)), Kind);
                TVOZSkinFiles::CheckFileName(Alias);
                const TInterfacePtr<IZOLStreamContainer> Shared = Target->Data;
                Files->Add(Alias, Kind, Shared.get());
            }
        });
    } catch (...) {
        // Removed on failure as well, so the links file does not stay in the skin either way.
        Files->Delete(u"links.system", TVOZSkinFileKind::sfkNone);
        throw;
    }
    Files->Delete(u"links.system", TVOZSkinFileKind::sfkNone);
}

// ---- TVOZSkinFormatJUXPv30 ----

TVOZSkinFormatSignature TVOZSkinFormatJUXPv30::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXP", 30);
}
