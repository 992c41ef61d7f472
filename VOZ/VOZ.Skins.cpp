// TVOZSkin with its file kinds, files, file list and details.

#include "VOZ.Skins.h"

#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Types.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Streams.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Properties.h"
#include "RTL.Resources.h"

#include <array>
#include <memory>

// Keeps a skin's files in one list ordered by kind and then by name, and carries that list and the
// skin's details to and from their binary forms. The Add overloads end in the one that takes a
// stream container; it lets Find choose the place, which keeps the order that the binary search
// relies on. So a listed file must not have its Name or Kind changed in place: Rename takes it out
// and adds it again. TVOZSkin joins the details to a resources object, owned or borrowed, that
// holds the list.
RTL_REGISTER_CLASS(TVOZSkinFile);
RTL_REGISTER_CLASS(TVOZSkinFiles);
RTL_PUBLISH(TVOZSkinDetails)
{
    P.Property(u"Author", &TVOZSkinDetails::Author, &TVOZSkinDetails::SetAuthor);
    P.Property(u"Description", &TVOZSkinDetails::Description, &TVOZSkinDetails::SetDescription);
    P.Property(u"Name", &TVOZSkinDetails::Name, &TVOZSkinDetails::SetName);
}
RTL_REGISTER_CLASS(TVOZSkin);

// ---- File kinds ----

namespace {

// Indexed by the kind's stored byte, so the order has to follow the enumeration: sfkImageSet is 2
// and finds ".imgset".
constexpr std::array<UnicodeStringView, EnumCount<TVOZSkinFileKind>> KindExtensions = {
    u"", u".img", u".imgset", u".xml", u".ttf", u".bmp", u".lng", u".script", u".txt"};

// The smallest entry of the file list: an empty name, a size and a kind.
constexpr Int64 MinFileListEntrySize = 2 + 4 + 1;

} // namespace

UnicodeStringView voSkinFileKindExtension(TVOZSkinFileKind AKind)
{
    return KindExtensions[Byte(AKind)];
}

TVOZSkinFileKind TVOZSkinFileKindFromFileName(UnicodeStringView AFileName)
{
    const UnicodeString Extension = zoLowerCase(zoExtractFileExt(AFileName));
    for (Byte Kind = 0; Kind < KindExtensions.size(); ++Kind)
        if (Extension == KindExtensions[Kind]) return TVOZSkinFileKind(Kind);
    // These two spellings are only read: the kind keeps no trace of them, so a file added as
    // "a.myimg" is named "a.img" by GetFileName.
    if (Extension == u".myimg") return TVOZSkinFileKind::sfkImage;
    if (Extension == u".myimgset") return TVOZSkinFileKind::sfkImageSet;
    return TVOZSkinFileKind::sfkNone;
}

// ---- TVOZSkinFile ----

TVOZSkinFile::TVOZSkinFile(const UnicodeString& AName, TVOZSkinFileKind AKind, IZOLStreamContainer* AData)
    : Name(AName), Kind(AKind), Data(AData)
{}

UnicodeString TVOZSkinFile::GetFileName() const
{
    return Name + UnicodeString(voSkinFileKindExtension(Kind));
}

// ---- TVOZSkinFiles ----

void voReportFileProgress(const TZOLProgressEvent& AProgress, Integer AIndex, Integer ACount)
{
    if (AProgress) AProgress(nullptr, float(double(AIndex + 1) / double(ACount) * 100));
}

namespace {

// Negative when the file sorts before the sought key. This is the list's sort order, so a change
// affects lookup and insertion alike.
int CompareFile(const TVOZSkinFile* AFile, UnicodeStringView AName, TVOZSkinFileKind AKind)
{
    if (AFile->Kind != AKind) return AFile->Kind < AKind ? -1 : 1;
    return zoCompareStrings(AFile->Name, AName, true);
}

// Splits a name given with its extension into the name of the file and its kind.
TVOZSkinFileKind SplitFileName(const UnicodeString& AFileName, UnicodeString& AName)
{
    const TVOZSkinFileKind Kind = TVOZSkinFileKindFromFileName(AFileName);
    AName = Kind == TVOZSkinFileKind::sfkNone ? AFileName : zoChangeFileExt(AFileName, u"");
    return Kind;
}

} // namespace

// Binary search. On a miss Low stops at the first file that sorts after the key: with three files
// and a key between the last two, Low goes 0, 2 and High 2, 1, which gives index 2. An empty list
// gives 0.
bool TVOZSkinFiles::Find(UnicodeStringView AName, TVOZSkinFileKind AKind, Integer& AIndex) const
{
    Integer Low = 0;
    Integer High = Count() - 1;
    while (Low <= High) {
        const Integer Middle = (Low + High) / 2;
        const int Order = CompareFile(Items(Middle), AName, AKind);
        if (Order == 0) {
            AIndex = Middle;
            return true;
        }
        if (Order < 0)
            Low = Middle + 1;
        else
            High = Middle - 1;
    }
    AIndex = Low;
    return false;
}

bool TVOZSkinFiles::Find(UnicodeStringView AName, TVOZSkinFileKind AKind, TVOZSkinFile*& AFile) const
{
    Integer Index;
    const bool Found = Find(AName, AKind, Index);
    AFile = Found ? Items(Index) : nullptr;
    return Found;
}

TVOZSkinFile* TVOZSkinFiles::Add(const UnicodeString& AName, TVOZSkinFileKind AKind,
                                 IZOLStreamContainer* AData)
{
    Integer Index;
    if (Find(AName, AKind, Index)) {
        // Only the container is exchanged; the file object stays in its place, so pointers to it
        // stay good.
        Items(Index)->Data = AData;
        return Items(Index);
    }
    TVOZSkinFile* File = TVOZSkinFile::Create(AName, AKind, AData);
    Insert(Index, File);
    return File;
}

TVOZSkinFile* TVOZSkinFiles::Add(const UnicodeString& AName, TVOZSkinFileKind AKind, TStream* AStream,
                                 Int64 ASize)
{
    const Int64 Count = ASize < 0 ? StreamGetRemainingSize(AStream) : ASize;
    // The bytes are copied into a stream of their own, so the caller may free or move AStream
    // afterwards.
    return Add(AName, AKind, TZOLStreamContainer::Create(StreamCreateMemoryStream(AStream, Count)));
}

TVOZSkinFile* TVOZSkinFiles::Add(const UnicodeString& AName, TVOZSkinFileKind AKind,
                                 const TVOZSkinFileWriter& AWriter)
{
    return Add(AName, AKind, TZOLStreamContainer::Create(AWriter));
}

TVOZSkinFile* TVOZSkinFiles::Add(const UnicodeString& AFileName, IZOLStreamContainer* AData)
{
    UnicodeString Name;
    const TVOZSkinFileKind Kind = SplitFileName(AFileName, Name);
    return Add(Name, Kind, AData);
}

TVOZSkinFile* TVOZSkinFiles::Add(const UnicodeString& AFileName, TStream* AStream, Int64 ASize)
{
    UnicodeString Name;
    const TVOZSkinFileKind Kind = SplitFileName(AFileName, Name);
    return Add(Name, Kind, AStream, ASize);
}

TVOZSkinFile* TVOZSkinFiles::AddFromResource(const UnicodeString& AName, TVOZSkinFileKind AKind,
                                             UnicodeStringView AResourceName, UnicodeStringView AResourceType)
{
    const std::unique_ptr<TResourceStream> Stream(TResourceStream::Create(AResourceName, AResourceType));
    return Add(AName, AKind, Stream.get(), -1);
}

void TVOZSkinFiles::Delete(UnicodeStringView AName, TVOZSkinFileKind AKind)
{
    Integer Index;
    if (Find(AName, AKind, Index)) TZOLObjectList::Delete(Index);
}

void TVOZSkinFiles::Remove(TVOZSkinFile* AFile)
{
    (void)TZOLObjectList::Remove(AFile);
}

void TVOZSkinFiles::Rename(UnicodeStringView AOldName, const UnicodeString& ANewName, TVOZSkinFileKind AKind)
{
    TVOZSkinFile* File;
    if (AOldName == ANewName || !Find(AOldName, AKind, File)) return;
    // Holds the data while Remove frees its file. The removal has to come first: when "logo"
    // becomes "Logo", Add would find the old file, as Find ignores case, and keep its old name.
    const TInterfacePtr<IZOLStreamContainer> Data = File->Data;
    Remove(File);
    Add(ANewName, AKind, Data.get());
}

void TVOZSkinFiles::CheckFileName(UnicodeStringView AName)
{
    const auto IsSeparator = [](Char C) { return C == u'/' || C == u'\\'; };
    const bool HasDrive = AName.size() >= 2 && AName[1] == u':' &&
                          ((AName[0] >= u'A' && AName[0] <= u'Z') || (AName[0] >= u'a' && AName[0] <= u'z'));
    bool Refused = HasDrive || (!AName.empty() && IsSeparator(AName[0]));
    // Walks the parts between separators and stops at the first "..". In "a/../b" the first part
    // ends at 1, the next runs from 2 to 4 and is refused; "a..b" is one part and passes. Start
    // may equal the length, for the empty part after a closing separator.
    for (size_t Start = 0; !Refused && Start <= AName.size();) {
        size_t End = Start;
        while (End < AName.size() && !IsSeparator(AName[End]))
            ++End;
        Refused = AName.substr(Start, End - Start) == u"..";
        Start = End + 1;
    }
    if (Refused)
        throw EVOZException(u"The skin file name \"%s\" points outside the skin", {UnicodeString(AName)});
}

void TVOZSkinFiles::LoadFromStream(TStream* AStream, const TZOLProgressEvent& AProgress)
{
    Clear();
    const Cardinal FileCount = TVOZSkinStreamHelper::ReadCardinal(AStream);
    // Stops an impossible count before the loop begins: 1000 files need at least 7000 bytes. The
    // product is taken in 64 bits because a count near 2^32 times 7 does not fit in 32.
    StreamCheckRemaining(AStream, Int64(FileCount) * MinFileListEntrySize);
    for (Cardinal I = 0; I < FileCount; ++I) {
        const UnicodeString Name = StreamReadWideStringWithLength(AStream);
        CheckFileName(Name);
        const Cardinal Size = TVOZSkinStreamHelper::ReadCardinal(AStream);
        Byte Kind;
        AStream->ReadBuffer(&Kind, 1);
        if (Kind >= EnumCount<TVOZSkinFileKind>)
            throw EVOZException(u"The skin file \"%s\" has the unknown kind %d", {Name, Integer(Kind)});
        // Size is unsigned, so it never turns into the negative value that means the rest of the
        // stream. An entry that repeats a name and kind replaces the earlier data, so the list can
        // end shorter than the count. If a later entry raises, the files added so far stay.
        Add(Name, TVOZSkinFileKind(Kind), AStream, Size);
        voReportFileProgress(AProgress, Integer(I), Integer(FileCount));
    }
}

void TVOZSkinFiles::SaveToStream(TStream* AStream, const TZOLProgressEvent& AProgress) const
{
    TVOZSkinStreamHelper::WriteCardinal(AStream, Cardinal(Count()));
    for (Integer I = 0; I < Count(); ++I) {
        TVOZSkinFile* File = Items(I);
        const Int64 Size = File->GetSize();
        // The size field has 32 bits. The check comes before this file's first byte is written,
        // but the files before it are already in the stream.
        if (Size > Int64(0xFFFFFFFF))
            throw EVOZException(u"The skin file \"%s\" is too large to be stored", {File->GetFileName()});
        TVOZSkinStreamHelper::WriteText(AStream, File->Name);
        TVOZSkinStreamHelper::WriteCardinal(AStream, Cardinal(Size));
        const Byte Kind = Byte(File->Kind);
        AStream->WriteBuffer(&Kind, 1);
        File->ReadData([&](TStream* AData) { StreamCopy(AStream, AData, Size); });
        voReportFileProgress(AProgress, I, Count());
    }
}

// ---- TVOZSkinDetails ----

TVOZSkinDetails::TVOZSkinDetails() : FPreview(TZOLBitmap::Create()) {}

TVOZSkinDetails::~TVOZSkinDetails()
{
    delete FPreview;
}

void TVOZSkinDetails::BeforeDestruction()
{
    inherited::BeforeDestruction();
    TZOLObjectLinks::Release(this);
}

void TVOZSkinDetails::Assign(TPersistent* Source)
{
    if (!Source) {
        Clear();
    } else if (auto* Other = dynamic_cast<TVOZSkinDetails*>(Source)) {
        // The pixels go into this object's own bitmap; taking over the pointer would have both
        // destructors delete it.
        FPreview->Assign(Other->FPreview);
        FAuthor = Other->FAuthor;
        FDescription = Other->FDescription;
        FName = Other->FName;
        Version = Other->Version;
    } else {
        inherited::Assign(Source);
    }
}

void TVOZSkinDetails::Clear()
{
    FAuthor.clear();
    FDescription.clear();
    FName.clear();
    FPreview->SetSize(0, 0);
    Version = {};
}

void TVOZSkinDetails::SetAuthor(const UnicodeString& AValue)
{
    FAuthor = zoTrim(AValue);
}

void TVOZSkinDetails::SetDescription(const UnicodeString& AValue)
{
    FDescription = zoTrim(AValue);
}

void TVOZSkinDetails::LoadFromStream(TStream* AStream)
{
    SetName(StreamReadWideStringWithLength(AStream));
    SetAuthor(StreamReadWideStringWithLength(AStream));
    SetDescription(StreamReadWideStringWithLength(AStream));
    Byte HasPreview;
    AStream->ReadBuffer(&HasPreview, 1);
    // Any byte other than 0 counts as a preview. Without one the bitmap is emptied, or an earlier
    // picture would stay with the new texts.
    if (HasPreview)
        FPreview->LoadFromStream(AStream);
    else
        FPreview->SetSize(0, 0);
}

void TVOZSkinDetails::SaveToStream(TStream* AStream) const
{
    TVOZSkinStreamHelper::WriteText(AStream, FName);
    TVOZSkinStreamHelper::WriteText(AStream, FAuthor);
    TVOZSkinStreamHelper::WriteText(AStream, FDescription);
    const Byte HasPreview = FPreview->GetEmpty() ? 0 : 1;
    AStream->WriteBuffer(&HasPreview, 1);
    if (HasPreview) FPreview->SaveToStream(AStream);
}

// ---- TVOZSkin ----

TVOZSkin::TVOZSkin() : TVOZSkin(TVOZSkinResources::Create(), true) {}

// AResources must not be null, since Files goes through it. When it is not owned, it has to
// outlive the skin's use of it.
TVOZSkin::TVOZSkin(TVOZSkinResources* AResources, bool AOwnsResources)
    : FDetails(TVOZSkinDetails::Create()), FResources(AResources), FOwnsResources(AOwnsResources)
{}

TVOZSkin::~TVOZSkin()
{
    delete FDetails;
    if (FOwnsResources) delete FResources;
}

// This empties the file list inside the resources, so another holder of borrowed resources loses
// its files too.
void TVOZSkin::Clear()
{
    FDetails->Clear();
    Files()->Clear();
}
