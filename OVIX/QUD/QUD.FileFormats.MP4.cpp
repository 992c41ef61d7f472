/*
 * Reads an MP4 stream into a tree of atoms, lets callers look up, edit and remove them, and writes
 * the tree back. Loading starts at the container: list atoms parse the headers, have the container
 * create a child for the name and parent, and hand that child its content. Large contents may stay
 * in the source stream until first use, so that stream must remain open and unchanged until then.
 * Saving runs the same way down, with sizes recomputed first, so what an atom's GetSize reports
 * has to match what its SaveContent writes. The path functions at the end walk the tree one name
 * at a time.
 */
#include "QUD.FileFormats.MP4.h"

#include "RTL.Conversions.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Utils.Encodings.h"

#include <algorithm>
#include <cmath>
#include <utility>

RTL_DEFINE_CLASS(TMP4Atom);
RTL_DEFINE_CLASS(TMP4AtomList);
RTL_DEFINE_CLASS(TMP4AtomMeta);
RTL_DEFINE_CLASS(TMP4AtomTable);
RTL_DEFINE_CLASS(TMP4AtomRaw);
RTL_DEFINE_CLASS(TMP4AtomData);
RTL_DEFINE_CLASS(TMP4AtomFTYP);
RTL_DEFINE_CLASS(TMP4AtomName);
RTL_DEFINE_CLASS(TMP4AtomFree);
RTL_DEFINE_CLASS(TMP4AtomMDAT);
RTL_DEFINE_CLASS(TMP4AtomSTCO);
RTL_DEFINE_CLASS(TMP4AtomCO64);
RTL_DEFINE_CLASS(TMP4AtomCHPL);
RTL_DEFINE_CLASS(TMP4Container);

namespace {

// Big-endian read: the bytes 00 00 01 02 give 258. ABytes may be at most 8, the size of the
// buffer.
UInt64 ReadBE(TStream* AStream, Integer ABytes)
{
    Byte Buffer[8];
    AStream->ReadBuffer(Buffer, ABytes);
    UInt64 Result = 0;
    for (Integer I = 0; I < ABytes; ++I)
        Result = Result << 8 | Buffer[I];
    return Result;
}

Cardinal ReadBE32(TStream* AStream)
{
    return Cardinal(ReadBE(AStream, 4));
}

void WriteBE(TStream* AStream, UInt64 AValue, Integer ABytes)
{
    Byte Buffer[8];
    // Filled from the last byte back while the value shifts down, so bits above ABytes bytes are
    // dropped.
    for (Integer I = ABytes - 1; I >= 0; --I, AValue >>= 8)
        Buffer[I] = Byte(AValue);
    AStream->WriteBuffer(Buffer, ABytes);
}

// ACount bytes. Contents never pass their list, and the root's list is the stream's rest, so a count
// the stream cannot give is refused before anything is allocated.
RawByteString ReadBytes(TStream* AStream, Int64 ACount)
{
    if (ACount < 0) throw EReadError();
    RawByteString Result(size_t(ACount), '\0');
    AStream->ReadBuffer(Result.data(), ACount);
    return Result;
}

void CheckMinimum(TMP4FourCC AName, Int64 AContentSize, Int64 AMinimum)
{
    if (AContentSize < AMinimum)
        throw EMP4InvalidAtomStructure(u"MP4: atom %s has a wrong size (%d < %d)",
                                       {FourCCToString(AName), AContentSize, AMinimum});
}

// A count of entries of AEntrySize bytes that must fit in AAvailable bytes.
void CheckCount(UInt64 ACount, Int64 AEntrySize, Int64 AAvailable, TMP4FourCC AName)
{
    // Dividing the space instead of multiplying the count keeps the test free of overflow. With 16
    // bytes left and 4-byte entries, a count of 5 fails because 16 / 4 = 4.
    if (Int64(ACount) > AAvailable / AEntrySize)
        throw EMP4InvalidAtomStructure(u"MP4: atom %s has a wrong size (%d < %d)",
                                       {FourCCToString(AName), AAvailable, Int64(ACount) * AEntrySize});
}

} // namespace

UnicodeString FourCCToString(TMP4FourCC ACode)
{
    UnicodeString Result(4, u'\0');
    for (Integer I = 0; I < 4; ++I)
        Result[size_t(I)] = Char(Byte(ACode >> (24 - 8 * I)));
    return Result;
}

RawByteString FourCCToBytes(TMP4FourCC ACode)
{
    return {char(ACode >> 24), char(ACode >> 16), char(ACode >> 8), char(ACode)};
}

// ---- TMP4Atom ----

TMP4Container* TMP4Atom::GetContainer()
{
    // Climbs the parents until an override answers. An atom in a tree without a container gets
    // null, which callers must expect.
    return Parent ? Parent->GetContainer() : nullptr;
}

void TMP4Atom::LoadContent(TStream*, Int64)
{
    throw ENotImplemented(u"TMP4Atom.LoadContent");
}

TMP4Atom* TMP4Atom::AddChild(TMP4FourCC)
{
    throw EMP4InvalidAtomStructure(u"MP4: unable to add child to the %s atom", {FourCCToString(Name)});
}

bool TMP4Atom::Find(TMP4FourCC, TMP4Atom*&)
{
    // Atoms without children answer "not found" instead of raising, so a path lookup can run into
    // a leaf and simply fail.
    return false;
}

void TMP4Atom::Save(TStream* AStream)
{
    // The size goes out ahead of the content and is not patched afterwards, so it is computed
    // afresh from the current state. Only the 4-byte size form is written, hence the limit below.
    Size = GetSize();
    if (Size > Int64(0xFFFFFFFF))
        throw EMP4InvalidAtomStructure(u"MP4: atom \"%s\" is too large", {FourCCToString(Name)});
    WriteBE(AStream, UInt64(Size), 4);
    WriteBE(AStream, Name, 4);
    SaveContent(AStream);
}

bool TMP4Atom::Remove()
{
    auto* List = dynamic_cast<TMP4AtomList*>(Parent);
    if (!List) return false;
    const auto Found =
        std::ranges::find_if(List->Children, [this](const auto& AChild) { return AChild.get() == this; });
    if (Found == List->Children.end()) return false;
    // Erasing the owning pointer destroys this atom and its subtree. Nothing after this may touch
    // a member, and callers must drop their pointers to it.
    List->Children.erase(Found);
    return true;
}

Integer TMP4Atom::Depth() const
{
    // Counts the ancestors below the root: the root and its direct children give 0, grandchildren
    // give 1.
    Integer Result = 0;
    for (const TMP4Atom* Atom = Parent; Atom && Atom->Parent; Atom = Atom->Parent)
        ++Result;
    return Result;
}

// ---- TMP4AtomList ----

void TMP4AtomList::LoadContent(TStream* AStream, Int64 AContentSize)
{
    // Loading recurses once for each level of nesting, so this limit keeps a crafted or damaged
    // file from exhausting the stack.
    if (Depth() >= MaxDepth)
        throw EMP4InvalidAtomStructure(u"MP4: atom %s is nested too deeply", {FourCCToString(Name)});
    // Positions are counted here: a seek of some streams asks the file for its size.
    Int64 Remaining = AContentSize;
    Int64 Start = AStream->GetPosition();
    // A header takes 8 bytes; a shorter remainder cannot hold an atom and is skipped.
    while (Remaining >= 8) {
        Int64 AtomSize = ReadBE32(AStream);
        const TMP4FourCC Code = ReadBE32(AStream);
        Int64 HeaderSize = 8;
        // Size 1 means that a 64-bit size follows the name, which makes the header 16 bytes long;
        // size 0 means that the atom runs to the end of its parent.
        if (AtomSize == 1 && Remaining >= 16) {
            const UInt64 Wide = ReadBE(AStream, 8);
            // A wide size beyond the remainder is replaced by Remaining + 1. That still fails the
            // range check below, but cannot turn negative when converted to Int64.
            AtomSize = Wide > UInt64(Remaining) ? Remaining + 1 : Int64(Wide);
            HeaderSize = 16;
        } else if (AtomSize == 0)
            AtomSize = Remaining;
        // A bad size is tolerated in two cases: an mdat is taken to fill the rest, and a zero name
        // ends the list as padding. Any other name raises.
        if (AtomSize < HeaderSize || AtomSize > Remaining) {
            if (Code == MP4Code("mdat"))
                AtomSize = Remaining;
            else if (Code == 0)
                break;
            else
                throw EMP4InvalidAtomStructure(u"MP4: atom \"%s\" at %s has a wrong size ",
                                               {FourCCToString(Code), IntToStr(Start)});
        }
        if (Code != 0) {
            TMP4Atom* Child = AddChild(Code);
            // Size and Position must be set before LoadContent, because raw atoms and offset
            // tables work out from them where their content lies in the stream.
            Child->Size = AtomSize;
            Child->Position = Start;
            Child->LoadContent(AStream, std::max<Int64>(AtomSize - HeaderSize, 0));
        }
        Remaining -= AtomSize;
        Start += AtomSize;
        // Moves to the next atom however much the child consumed; one that defers its content
        // leaves the stream short of its end.
        AStream->SetPosition(Start);
    }
}

void TMP4AtomList::SaveContent(TStream* AStream)
{
    for (const auto& Child : Children)
        Child->Save(AStream);
}

TMP4Atom* TMP4AtomList::AddChild(TMP4FourCC AName)
{
    // Needs a container above this list, since that is what chooses the class for the name.
    Append(GetContainer()->CreateAtom(AName, this));
    return Children.back().get();
}

void TMP4AtomList::Append(std::unique_ptr<TMP4Atom> AAtom)
{
    // The list takes ownership, and the parent link is set here so that Remove, Depth and
    // GetContainer work for the atom.
    AAtom->Parent = this;
    Children.push_back(std::move(AAtom));
}

Int64 TMP4AtomList::GetSize()
{
    // 8 bytes for the atom's own header, then the full size of each child, headers included.
    Int64 Result = 8;
    for (const auto& Child : Children)
        Result += Child->GetSize();
    return Result;
}

bool TMP4AtomList::Find(TMP4FourCC AName, TMP4Atom*& AAtom)
{
    for (const auto& Child : Children)
        if (Child->Name == AName) {
            AAtom = Child.get();
            return true;
        }
    return false;
}

bool TMP4AtomList::FindRecursive(TMP4FourCC AName, TMP4Atom*& AAtom)
{
    // Direct children are tried before any descent, so a match in this list wins over one nested
    // deeper.
    if (Find(AName, AAtom)) return true;
    for (const auto& Child : Children)
        if (Child->FindRecursive(AName, AAtom)) return true;
    return false;
}

// ---- TMP4AtomMeta, TMP4AtomTable ----

void TMP4AtomMeta::LoadContent(TStream* AStream, Int64 AContentSize)
{
    CheckMinimum(Name, AContentSize, 4);
    VersionAndFlags = ReadBE32(AStream);
    inherited::LoadContent(AStream, AContentSize - 4);
}

void TMP4AtomMeta::SaveContent(TStream* AStream)
{
    WriteBE(AStream, VersionAndFlags, 4);
    inherited::SaveContent(AStream);
}

void TMP4AtomTable::LoadContent(TStream* AStream, Int64 AContentSize)
{
    CheckMinimum(Name, AContentSize, 8);
    VersionAndFlags = ReadBE32(AStream);
    const Cardinal EntryCount = ReadBE32(AStream);
    inherited::LoadContent(AStream, AContentSize - 8);
    // Checked after loading because the number of children is known only then. On saving, the
    // count comes from Children, so edits need no separate counter.
    if (EntryCount != Children.size()) throw EMP4InvalidAtomStructure(u"TMP4AtomTable");
}

void TMP4AtomTable::SaveContent(TStream* AStream)
{
    WriteBE(AStream, VersionAndFlags, 4);
    WriteBE(AStream, Children.size(), 4);
    inherited::SaveContent(AStream);
}

// ---- TMP4AtomRaw, TMP4AtomData, TMP4AtomFTYP ----

bool TMP4DeferredContent::Defer(TMP4Atom* AAtom, TStream* AStream, Int64 APosition, Int64 ASize)
{
    // Dropped first, so that loading an atom again cannot leave it pointing at an earlier deferred
    // range.
    Source = nullptr;
    TMP4Container* Root = AAtom->GetContainer();
    // Deferral needs enough bytes to be worthwhile and a container that is currently loading from
    // this very stream. In any other case the caller has to read the content at once.
    if (ASize < TMP4AtomRaw::DeferredSize || !Root || Root->DeferredSource() != AStream) return false;
    Source = AStream;
    Position = APosition;
    Size = ASize;
    return true;
}

RawByteString TMP4DeferredContent::Take()
{
    // Source is cleared as it is taken, so the content is fetched once and edits made later are
    // not overwritten by a second read. Callers check that Source is set before calling.
    TStream* Stream = std::exchange(Source, nullptr);
    const Int64 Current = Stream->GetPosition();
    Stream->SetPosition(Position);
    RawByteString Result = ReadBytes(Stream, Size);
    // The position is put back so that a caller in the middle of using the same stream is not
    // disturbed.
    Stream->SetPosition(Current);
    return Result;
}

void TMP4AtomRaw::LoadContent(TStream* AStream, Int64 AContentSize)
{
    // Counting back from the atom's end works for both header lengths and for subclasses that have
    // already read fields. An atom at 100 of size 50 with 34 bytes left starts its content at 100
    // + 50 - 34 = 116.
    FData.clear();
    // The content runs to the atom's end.
    if (!FDeferred.Defer(this, AStream, Position + Size - AContentSize, AContentSize))
        FData = ReadBytes(AStream, AContentSize);
}

void TMP4AtomRaw::SaveContent(TStream* AStream)
{
    // Deferred content is fetched here at the latest, so the source stream must still hold the
    // original bytes when saving gets this far.
    const RawByteString& Bytes = Data();
    AStream->WriteBuffer(Bytes.data(), Int64(Bytes.size()));
}

void TMP4AtomRaw::Clear()
{
    // Without this, the next call of Data would bring the old content back from the stream.
    FDeferred.Source = nullptr;
    FData.clear();
}

RawByteString& TMP4AtomRaw::Data()
{
    if (FDeferred.Source) FData = FDeferred.Take();
    return FData;
}

void TMP4AtomData::LoadContent(TStream* AStream, Int64 AContentSize)
{
    CheckMinimum(Name, AContentSize, 8);
    DataType = ReadBE32(AStream);
    Locale = ReadBE32(AStream);
    inherited::LoadContent(AStream, AContentSize - 8);
}

void TMP4AtomData::SaveContent(TStream* AStream)
{
    WriteBE(AStream, DataType, 4);
    WriteBE(AStream, Locale, 4);
    inherited::SaveContent(AStream);
}

void TMP4AtomData::Clear()
{
    inherited::Clear();
    DataType = 0;
    Locale = 0;
}

Integer TMP4AtomData::GetAsInteger() const
{
    // Numbers are big-endian and only the first two bytes count: 01 02 gives 258, a single 05
    // gives 5, no bytes give 0. Other types are parsed as text, with 0 for anything that is not a
    // number.
    if (DataType == dtBinary || DataType == dtInteger) {
        const RawByteString& Bytes = Data();
        if (Bytes.size() >= 2) return Integer(Byte(Bytes[0])) << 8 | Byte(Bytes[1]);
        return Bytes.empty() ? 0 : Byte(Bytes[0]);
    }
    return StrToIntDef(GetAsString(), 0);
}

UnicodeString TMP4AtomData::GetAsString() const
{
    if (DataType == dtUTF8) return zoDecodeUTF8(Data());
    // This does not recurse endlessly, because GetAsInteger answers these two types itself and
    // calls back only for the others.
    if (DataType == dtBinary || DataType == dtInteger) return IntToStr(GetAsInteger());
    return {};
}

void TMP4AtomData::SetData(Cardinal ADataType, std::string_view ABytes)
{
    // Clearing first also cancels a deferred read, so Data returns the empty buffer without
    // loading content about to be replaced. ABytes must not point into this atom's own data, which
    // is emptied before the copy.
    Clear();
    DataType = ADataType;
    Data() = ABytes;
}

void TMP4AtomData::SetAsImage(std::string_view ABytes)
{
    // At most the first 64 bytes are examined to recognise the format. Anything other than PNG or
    // BMP, unrecognised data included, is labelled JPEG.
    const TZOLImageFormatClass Format = TZOLImageFormatRepository::GetFormat(
        reinterpret_cast<const Byte*>(ABytes.data()), Integer(std::min<size_t>(ABytes.size(), 64)));
    const UnicodeString Mime = Format ? Format->MimeType() : UnicodeString();
    SetData(Mime == u"image/png" ? dtPNG : Mime == u"image/bmp" ? dtBMP : dtJPEG, ABytes);
}

void TMP4AtomData::SetAsString(UnicodeStringView AText)
{
    SetAsUTF8(zoEncodeUTF8(AText));
}

void TMP4AtomData::SetAsByte(Byte AValue)
{
    SetData(dtInteger, std::string(1, char(AValue)));
}

void TMP4AtomData::SetAsWord(Word AValue)
{
    // High byte first, as GetAsInteger expects: 258 is stored as 01 02 and reads back as 258.
    SetData(dtInteger, std::string{char(AValue >> 8), char(AValue)});
}

void TMP4AtomFTYP::LoadContent(TStream* AStream, Int64 AContentSize)
{
    CheckMinimum(Name, AContentSize, 4);
    MajorBrand = ReadBE32(AStream);
    // Whatever follows the major brand is kept as raw bytes and saved unchanged.
    inherited::LoadContent(AStream, AContentSize - 4);
}

void TMP4AtomFTYP::SaveContent(TStream* AStream)
{
    WriteBE(AStream, MajorBrand, 4);
    inherited::SaveContent(AStream);
}

void TMP4AtomFTYP::Clear()
{
    inherited::Clear();
    MajorBrand = 0;
}

// ---- TMP4AtomName, TMP4AtomFree, TMP4AtomMDAT ----

void TMP4AtomName::LoadContent(TStream* AStream, Int64 AContentSize)
{
    CheckMinimum(Name, AContentSize, 1);
    // Too short for the 4-byte field: the first byte alone is read and the text is left empty. The
    // parent list then skips the rest.
    if (AContentSize < 4) {
        VersionAndFlags = Cardinal(ReadBE(AStream, 1));
        Text.clear();
        return;
    }
    VersionAndFlags = ReadBE32(AStream);
    Text = ReadBytes(AStream, AContentSize - 4);
}

void TMP4AtomName::SaveContent(TStream* AStream)
{
    WriteBE(AStream, VersionAndFlags, 4);
    AStream->WriteBuffer(Text.data(), Int64(Text.size()));
}

void TMP4AtomFree::SaveContent(TStream* AStream)
{
    static const char Zeros[4096] = {};
    // Written in blocks to avoid a buffer of the full size: 10000 bytes go out as 4096, 4096 and
    // 1808.
    for (Int64 Left = ContentSize; Left > 0; Left -= Int64(sizeof Zeros))
        AStream->WriteBuffer(Zeros, std::min<Int64>(Left, Int64(sizeof Zeros)));
}

void TMP4AtomMDAT::SaveContent(TStream*)
{
    throw EInvalidOperation(u"MP4: MDAT does not store the data");
}

// ---- TMP4AtomSTCO ----

void TMP4AtomSTCO::LoadContent(TStream* AStream, Int64 AContentSize)
{
    CheckMinimum(Name, AContentSize, 8);
    VersionAndFlags = ReadBE32(AStream);
    const Cardinal Count = ReadBE32(AStream);
    // Must come before TableSize is used, since the count is read from the file and decides how
    // much is allocated.
    CheckCount(Count, EntrySize(), AContentSize - 8, Name);
    FOffsets.clear();
    const Int64 TableSize = Int64(Count) * EntrySize();
    // The added 8 skips the version and count already read. Only the table is deferred, so its
    // size is known without loading it.
    if (!FDeferred.Defer(this, AStream, Position + Size - AContentSize + 8, TableSize))
        Decode(ReadBytes(AStream, TableSize));
}

void TMP4AtomSTCO::Decode(const RawByteString& ATable)
{
    // EntrySize decides the layout, so this decoder serves both 4-byte and 8-byte offsets. The
    // table's length must be a multiple of it, which LoadContent ensures.
    const Integer Width = EntrySize();
    FOffsets.resize(ATable.size() / size_t(Width));
    const auto* Bytes = reinterpret_cast<const Byte*>(ATable.data());
    const auto Read32 = [](const Byte* B) {
        return Cardinal(B[0]) << 24 | Cardinal(B[1]) << 16 | Cardinal(B[2]) << 8 | Cardinal(B[3]);
    };
    if (Width == 4)
        for (UInt64& Offset : FOffsets) {
            Offset = Read32(Bytes);
            Bytes += 4;
        }
    else
        for (UInt64& Offset : FOffsets) {
            Offset = UInt64(Read32(Bytes)) << 32 | Read32(Bytes + 4);
            Bytes += 8;
        }
}

std::vector<UInt64>& TMP4AtomSTCO::Offsets()
{
    if (FDeferred.Source) Decode(FDeferred.Take());
    return FOffsets;
}

Int64 TMP4AtomSTCO::GetSize()
{
    // 16 is the header of 8 plus version and count of 4 each. A deferred table is measured by its
    // stored length, so asking for the size does not load it.
    return 16 + (FDeferred.Source ? FDeferred.Size : EntrySize() * Int64(FOffsets.size()));
}

void TMP4AtomSTCO::SaveContent(TStream* AStream)
{
    const std::vector<UInt64>& Table = Offsets();
    WriteBE(AStream, VersionAndFlags, 4);
    WriteBE(AStream, Table.size(), 4);
    const Integer Width = EntrySize();
    RawByteString Bytes(Table.size() * size_t(Width), '\0');
    char* Out = Bytes.data();
    for (const UInt64 Offset : Table)
        for (Integer B = Width - 1; B >= 0; --B)
            *Out++ = char(Offset >> (8 * B));
    AStream->WriteBuffer(Bytes.data(), Int64(Bytes.size()));
}

void TMP4AtomSTCO::Shift(Int64 ADelta)
{
    // A negative delta works through unsigned wraparound: 1000 shifted by -200 gives 800. The mask
    // keeps 4-byte entries within 32 bits, matching what SaveContent writes.
    const UInt64 Mask = EntrySize() == 4 ? 0xFFFFFFFFull : ~0ull;
    for (UInt64& Offset : Offsets())
        Offset = (Offset + UInt64(ADelta)) & Mask;
}

// ---- TMP4AtomCHPL ----

void TMP4AtomCHPL::LoadContent(TStream* AStream, Int64 AContentSize)
{
    Chapters.clear();
    CheckMinimum(Name, AContentSize, 9);
    ReadBE(AStream, 1);
    ReadBE32(AStream);
    const Cardinal Count = ReadBE32(AStream);
    // An entry takes at least 9 bytes, 8 for the start and 1 for the title length, so this bounds
    // the count before memory is reserved for it.
    CheckCount(Count, 9, AContentSize - 9, Name);
    Chapters.reserve(Count);
    for (Cardinal I = 0; I < Count; ++I) {
        const auto Start = Int64(ReadBE(AStream, 8));
        const auto Length = Integer(ReadBE(AStream, 1));
        // Start times are stored in units of 100 ns and kept in seconds: 15,000,000 becomes 1.5.
        Chapters.push_back({ReadBytes(AStream, Length), double(Start) / 10'000'000});
    }
}

void TMP4AtomCHPL::SaveContent(TStream* AStream)
{
    WriteBE(AStream, 1, 1);
    WriteBE(AStream, 0, 4);
    WriteBE(AStream, Chapters.size(), 4);
    for (const TChapter& Chapter : Chapters) {
        WriteBE(AStream, UInt64(Int64(std::trunc(Chapter.Start * 10'000'000))), 8);
        // The length has a single byte, so titles must not exceed 255 bytes; Add enforces this for
        // new chapters.
        WriteBE(AStream, Chapter.Title.size(), 1);
        AStream->WriteBuffer(Chapter.Title.data(), Int64(Chapter.Title.size()));
    }
}

Int64 TMP4AtomCHPL::GetSize()
{
    Int64 Result = 8 + 9;
    for (const TChapter& Chapter : Chapters)
        Result += 9 + Int64(Chapter.Title.size());
    return Result;
}

void TMP4AtomCHPL::Add(UnicodeStringView ATitle, double AStart)
{
    RawByteString Title = zoEncodeUTF8(ATitle);
    // The limit counts encoded bytes, not characters: 130 two-byte letters take 260 bytes and are
    // cut.
    if (Title.size() > 255) Title.resize(255);
    Chapters.push_back({std::move(Title), AStart});
}

UnicodeString TMP4AtomCHPL::Title(Integer AIndex) const
{
    // AIndex is not checked and must lie between 0 and the number of chapters less one.
    return zoDecodeUTF8(Chapters[size_t(AIndex)].Title);
}

// ---- TMP4Container ----

std::unique_ptr<TMP4Atom> TMP4Container::CreateAtom(TMP4FourCC AName, TMP4Atom* AParent)
{
    const TMP4FourCC ParentName = AParent ? AParent->Name : 0;
    // The pointer argument only carries the type to create and is never read. The new atom knows
    // its parent but is not yet in the parent's list; Append does that.
    const auto Made = [&]<class T>(T*) -> std::unique_ptr<TMP4Atom> {
        return std::unique_ptr<TMP4Atom>(T::Create(AName, AParent));
    };
    switch (AName) {
    case MP4Code("moov"):
    case MP4Code("trak"):
    case MP4Code("mdia"):
    case MP4Code("minf"):
    case MP4Code("stbl"):
    case MP4Code("udta"):
    case MP4Code("dinf"):
    case MP4Code("tref"):
    case MP4Code("ilst"):
        return Made(static_cast<TMP4AtomList*>(nullptr));
    case MP4Code("stsd"):
    case MP4Code("dref"):
        return Made(static_cast<TMP4AtomTable*>(nullptr));
    case MP4Code("data"):
        return Made(static_cast<TMP4AtomData*>(nullptr));
    case MP4Code("ftyp"):
        return Made(static_cast<TMP4AtomFTYP*>(nullptr));
    case MP4Code("mean"):
    case MP4Code("name"):
        return Made(static_cast<TMP4AtomName*>(nullptr));
    case MP4Code("free"):
        return Made(static_cast<TMP4AtomFree*>(nullptr));
    case MP4Code("mdat"):
        return Made(static_cast<TMP4AtomMDAT*>(nullptr));
    case MP4Code("stco"):
        return Made(static_cast<TMP4AtomSTCO*>(nullptr));
    case MP4Code("co64"):
        return Made(static_cast<TMP4AtomCO64*>(nullptr));
    case MP4Code("chpl"):
        return Made(static_cast<TMP4AtomCHPL*>(nullptr));
    default:
        break;
    }
    // Reached only by names the switch does not handle. A meta atom is parsed as a list with a
    // version field only inside udta; elsewhere it normally stays raw.
    if (AName == MP4Code("meta") && ParentName == MP4Code("udta"))
        return Made(static_cast<TMP4AtomMeta*>(nullptr));
    // Entries of ilst have many different names, so the parent decides: each becomes a list that
    // can hold data, mean and name atoms.
    if (ParentName == MP4Code("ilst")) return Made(static_cast<TMP4AtomList*>(nullptr));
    // Unknown atoms keep their bytes untouched and so survive loading and saving.
    return Made(static_cast<TMP4AtomRaw*>(nullptr));
}

void TMP4Container::LoadFromStream(TStream* AStream, bool ADeferContents)
{
    // Set only while loading, so atoms loaded later from another source are read at once. With
    // ADeferContents the caller must keep the stream alive as long as any content is still
    // deferred.
    FDeferredSource = ADeferContents ? AStream : nullptr;
    LoadContent(AStream, AStream->GetSize() - AStream->GetPosition());
    FDeferredSource = nullptr;
}

Int64 TMP4Container::FitInto(Int64 AAvailable, Int64 AMaxPadding)
{
    TMP4Atom* Free;
    // Removing an atom changes the list being searched and destroys the atom found, so the search
    // starts over until no padding is left at any depth.
    while (FindRecursive(MP4Code("free"), Free))
        Free->Remove();
    const Int64 Gap = AAvailable - GetSize();
    // Padding needs at least its own 8-byte header. With 1000 available and 900 used, the gap of
    // 100 allows 92 bytes of content; an AMaxPadding of 50 makes a 58-byte atom and leaves 42.
    if (Gap >= 8) {
        auto Padding = std::unique_ptr<TMP4AtomFree>(TMP4AtomFree::Create(MP4Code("free"), this));
        Padding->ContentSize = Cardinal(std::min(AMaxPadding, Gap - 8));
        Append(std::move(Padding));
    }
    // Zero means an exact fit, a positive result is space still unfilled, and a negative one tells
    // how far the tree exceeds AAvailable.
    return AAvailable - GetSize();
}

// ---- Paths ----

bool FindPath(TMP4Atom* AAtom, std::initializer_list<TMP4FourCC> APath, TMP4Atom*& AFound)
{
    TMP4Atom* Atom = AAtom;
    for (const TMP4FourCC Code : APath)
        if (!Atom->Find(Code, Atom)) return false;
    AFound = Atom;
    return true;
}

TMP4Atom* FindOrCreatePath(TMP4Atom* AAtom, std::initializer_list<TMP4FourCC> APath)
{
    TMP4Atom* Atom = AAtom;
    for (const TMP4FourCC Code : APath) {
        TMP4Atom* Next;
        // Creating step by step gives each atom its proper parent, on which its class can depend.
        // A step below an atom that cannot have children raises, and atoms created before it stay
        // in the tree.
        Atom = Atom->Find(Code, Next) ? Next : Atom->AddChild(Code);
    }
    return Atom;
}

bool DeletePath(TMP4Atom* AAtom, std::initializer_list<TMP4FourCC> APath)
{
    TMP4Atom* Found;
    // Only the last atom of the path goes, with all it contains; its parents stay even if they are
    // now empty. False means that the path was not found or that it led to an atom outside any
    // list, such as the root.
    return FindPath(AAtom, APath, Found) && Found->Remove();
}
