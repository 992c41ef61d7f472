/*
 * Implements playlist entries, the summary block, the reader and writer bases and the registry
 * that picks a format by extension or signature. Loading goes from the registry to a reader, whose
 * Read gets either a summary or a receiver. File writers fill a temporary file, and only Commit
 * puts it in place of the target; destroying an uncommitted writer deletes that file. The format
 * list is shared by the whole program and kept sorted, so the first match wins.
 */
#include "QUD.Playlists.h"

#include "QUD.FileOps.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Hashes.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Streams.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.Consts.h"
#include "RTL.Exceptions.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>

RTL_REGISTER_CLASS(TQUDPlaylistItem);
RTL_DEFINE_CLASS(TQUDPlaylistFiler);
RTL_DEFINE_CLASS(TQUDPlaylistReader);
RTL_DEFINE_CLASS(TQUDPlaylistTextReader);
RTL_DEFINE_CLASS(TQUDPlaylistWriter);
RTL_DEFINE_CLASS(TQUDPlaylistTextWriter);

namespace {

constexpr Integer FileBufferSize = 262144;
constexpr UnicodeStringView CustomPrefix = u"Custom";

} // namespace

// ---- TQUDPlaylistItem ----

void TQUDPlaylistItem::AfterConstruction()
{
    inherited::AfterConstruction();
    SetFlag(FlagPlayback, true);
}

// The copy is a plain TQUDCustomFileInfo, so the flags, the custom text and the cached format stay
// behind. The caller owns it; if Assign throws, it is freed here.
TQUDCustomFileInfo* TQUDPlaylistItem::Clone()
{
    TQUDCustomFileInfo* Result = TQUDCustomFileInfo::Create();
    try {
        Result->Assign(this);
    } catch (...) {
        delete Result;
        throw;
    }
    return Result;
}

void TQUDPlaylistItem::SetCustom(const UnicodeString& AValue)
{
    if (FCustom == AValue) return;
    FCustom = AValue;
    Changed();
}

// Asks the hook on first use and keeps the answer until ResetFileDates clears it. An empty answer
// is not remembered, so a name without a format asks again on the next call.
const UnicodeString& TQUDPlaylistItem::GetFileFormat()
{
    if (FFileFormat.empty() && QUDFileFormatHook) FFileFormat = QUDFileFormatHook(GetFileName());
    return FFileFormat;
}

// Hashes the lower-cased name as UTF-16 bytes, low byte first, so names differing only in simple
// case get the same value on any machine. "Ab" is hashed as 61 00 62 00. The mapping ignores the
// locale; changing it or the byte order changes the hashes.
Cardinal TQUDPlaylistItem::HashFileName(UnicodeStringView AFileName)
{
    std::vector<Byte> Bytes;
    Bytes.reserve(AFileName.size() * 2);
    const auto Put = [&Bytes](Char AUnit) {
        Bytes.push_back(Byte(AUnit & 0xFF));
        Bytes.push_back(Byte(AUnit >> 8));
    };
    const Integer Length = Integer(AFileName.size());
    for (Integer I = 0; I < Length;) {
        UChar32 CodePoint;
        U16_NEXT(AFileName.data(), I, Length, CodePoint);
        const UChar32 Lower = u_tolower(CodePoint);
        if (U_IS_BMP(Lower)) {
            Put(Char(Lower));
        } else {
            Put(Char(U16_LEAD(Lower)));
            Put(Char(U16_TRAIL(Lower)));
        }
    }
    TZOLHashState State = 0;
    TZOLHashBobJenkins::Update(State, Bytes.data(), Cardinal(Bytes.size()));
    return Cardinal(State);
}

// DoFlagChanged runs only on a real change and after FFlags is updated, so an override sees the
// new state.
void TQUDPlaylistItem::SetFlag(Word AFlag, bool AValue)
{
    if (HasFlag(AFlag) == AValue) return;
    FFlags = AValue ? Word(FFlags | AFlag) : Word(FFlags & ~AFlag);
    DoFlagChanged(AFlag);
}

// The own fields follow the inherited call because a ResetFileDates during it would clear the
// format just copied. Other record classes bring no playlist fields, and those here then stay as
// they are. FlagURL is not copied; ResetFileDates derives it from the name.
void TQUDPlaylistItem::AssignCore(TQUDCustomFileInfo* ASource)
{
    inherited::AssignCore(ASource);
    if (auto* Source = dynamic_cast<TQUDPlaylistItem*>(ASource)) {
        FFileFormat = Source->FFileFormat;
        SetFlag(FlagPlayback, Source->HasFlag(FlagPlayback));
        SetCustom(Source->FCustom);
    }
}

// Renews or drops what depends on the file name: the URL flag is worked out again, while the
// format and the hash are emptied so that no value of the old name survives.
void TQUDPlaylistItem::ResetFileDates()
{
    inherited::ResetFileDates();
    SetFlag(FlagURL, zoIsUrlFileName(GetFileName()));
    FFileFormat.clear();
    FFileNameHash = 0;
}

// ---- TQUDPlaylistSummary ----

void TQUDPlaylistSummary::LoadFromSection(TZOLIniFileSection* ASection)
{
    const auto ReadFlag = [ASection](UnicodeStringView AKey, bool ADefault) {
        return ASection->ReadInteger(AKey, ADefault ? 1 : 0) != 0;
    };
    // Clearing first keeps Custom from growing on a second load and gives the bookmark its
    // fallback.
    Clear();
    // Read as 64 bits and then limited, so the cast cannot wrap: -5 becomes 0 and 5000000000
    // becomes 4294967295.
    ContentFiles = Cardinal(std::clamp<Int64>(ASection->ReadInt64(u"ContentFiles", 0), 0, 0xFFFFFFFF));
    ContentDuration = ASection->ReadInt64(u"ContentDuration", 0);
    ContentSize = ASection->ReadInt64(u"ContentSize", 0);
    ID = ASection->ReadString(u"ID", {});
    Name = ASection->ReadString(u"Name", {});
    NameIsAutoSet = ReadFlag(u"NameIsAutoSet", false);
    PlaybackCursor = ASection->ReadInteger(u"PlaybackCursor", -1);
    // The file holds seconds, the field milliseconds: 12.3456 becomes 12346. A value that is not
    // finite or exceeds the Integer range is skipped, because converting it would be undefined;
    // the field then keeps its cleared value.
    const double Bookmark = std::round(ASection->ReadFloat(u"PlaybackCursorAutoBookmark", 0) * 1000);
    if (std::isfinite(Bookmark) && std::abs(Bookmark) <= std::numeric_limits<Integer>::max())
        PlaybackCursorAutoBookmark = Integer(Bookmark);
    PlaybackTempo = ASection->ReadInteger(u"PlaybackTempo", 0);
    Preimage = ReadFlag(u"Preimage", false);
    PreimageAutoSync = ReadFlag(u"PreimageAutoSync", false);
    ReadOnly = ReadFlag(u"ReadOnly", false);
    Shuffled = ReadFlag(u"Shuffled", false);
    SortingTemplate = ASection->ReadString(u"SortingTemplate", {});
    // The default depends on SortingTemplate, so that must be read first: without a template and
    // without this key the list counts as reordered by the user.
    UserReordered = ReadFlag(u"UserReordered", SortingTemplate.empty());
    for (Integer I = 0; I < ASection->Count(); ++I) {
        const UnicodeString Line = ASection->GetString(I);
        // The entry is kept without the prefix: "Custom1=abc" is stored as "1=abc", and
        // SaveToSection puts the prefix back. The comparison is case-sensitive.
        if (UnicodeStringView(Line).starts_with(CustomPrefix))
            Custom.push_back(zoDecodeLineBreaks(UnicodeStringView(Line).substr(CustomPrefix.size())));
    }
}

// Expects an empty section: a skipped key does not remove an older one, and the custom lines are
// appended. Keys are skipped only where LoadFromSection falls back to the same value, 0 or false.
void TQUDPlaylistSummary::SaveToSection(TZOLIniFileSection* ASection) const
{
    const auto WriteIfSet = [ASection](UnicodeStringView AKey, bool AValue) {
        if (AValue) ASection->WriteString(AKey, u"1");
    };
    const auto WriteIfNotZero = [ASection](UnicodeStringView AKey, Int64 AValue) {
        if (AValue != 0) ASection->WriteInt64(AKey, AValue);
    };
    ASection->WriteString(u"ID", ID);
    ASection->WriteString(u"Name", Name);
    ASection->WriteBool(u"NameIsAutoSet", NameIsAutoSet);
    WriteIfNotZero(u"ContentDuration", ContentDuration);
    WriteIfNotZero(u"ContentFiles", ContentFiles);
    WriteIfNotZero(u"ContentSize", ContentSize);
    // Written even when 0, since a missing key loads as -1.
    ASection->WriteInteger(u"PlaybackCursor", PlaybackCursor);
    ASection->WriteFloat(u"PlaybackCursorAutoBookmark", PlaybackCursorAutoBookmark / 1000.0);
    WriteIfNotZero(u"PlaybackTempo", PlaybackTempo);
    WriteIfSet(u"ReadOnly", ReadOnly);
    WriteIfSet(u"Preimage", Preimage);
    WriteIfSet(u"PreimageAutoSync", PreimageAutoSync);
    if (!SortingTemplate.empty()) ASection->WriteString(u"SortingTemplate", SortingTemplate);
    ASection->WriteBool(u"Shuffled", Shuffled);
    // A sorting template rules out the user's order, so the flag is saved as set only without one.
    // It is written even when false, because the loader's default may be true.
    ASection->WriteBool(u"UserReordered", UserReordered && SortingTemplate.empty());
    // Raw lines, so that the entry's own "=" makes the key; line breaks are encoded as in any value.
    for (const UnicodeString& Entry : Custom)
        ASection->Add(UnicodeString(CustomPrefix) + zoEncodeLineBreaks(Entry));
}

UnicodeString TQUDPlaylistSummary::ToString() const
{
    // Milliseconds are rounded up to whole seconds: 61500 gives 62, shown as 00:00:01:02 in days,
    // hours, minutes and seconds.
    const Int64 Seconds = Int64(std::ceil(float(ContentDuration) / 1000.0f));
    const auto TwoDigits = [](Int64 AValue) {
        return AValue < 10 ? u"0" + IntToStr(AValue) : IntToStr(AValue);
    };
    const UnicodeString Duration = TwoDigits(Seconds / 86400) + u":" + TwoDigits(Seconds / 3600 % 24) + u":" +
                                   TwoDigits(Seconds / 60 % 60) + u":" + TwoDigits(Seconds % 60);
    return IntToStr(Int64(ContentFiles)) + u" / " + Duration + u" / " + zoFormatSize(ContentSize, false);
}

// ---- Line fields ----

void SplitPlaylistFields(UnicodeStringView ALine, std::span<UnicodeStringView> AFields)
{
    std::fill(AFields.begin(), AFields.end(), UnicodeStringView());
    size_t Start = 0;
    // Start may equal the size, which yields the empty field after a closing bar. Once the last
    // field is taken Start is one past the size, and the loop must stop before substr throws.
    for (size_t Field = 0; Field < AFields.size() && Start <= ALine.size(); ++Field) {
        const size_t Bar = std::min(ALine.find(u'|', Start), ALine.size());
        AFields[Field] = ALine.substr(Start, Bar - Start);
        Start = Bar + 1;
    }
}

// ---- TQUDPlaylistFiler ----

TQUDPlaylistFiler::~TQUDPlaylistFiler()
{
    if (OwnsStream) delete Stream;
}

// ---- TQUDPlaylistReader ----

TQUDPlaylistReader::TQUDPlaylistReader(const UnicodeString& AFileName)
    : TQUDPlaylistReader(
          TZOLBufferedFileStream::Create(AFileName, Word(fmOpenRead | fmShareDenyNone), FileBufferSize), true)
{
    FileName = AFileName;
}

TQUDPlaylistReader::TQUDPlaylistReader(TStream* AStream, bool AOwnsStream) : TImplements(AStream, AOwnsStream) {}

TQUDPlaylistReader::~TQUDPlaylistReader()
{
    delete FBasePaths;
}

void TQUDPlaylistReader::AfterConstruction()
{
    inherited::AfterConstruction();
    // Each path goes to the front, so the playlist's folder, added last, is tried before the
    // drive.
    AddBasePath(zoExtractFileDrive(FileName));
    AddBasePath(zoExtractFilePath(FileName));
}

// The newest path gets the highest priority. Paths must be added before ExpandFileName meets its
// first relative name, because the base chosen then is kept.
void TQUDPlaylistReader::AddBasePath(const UnicodeString& APath)
{
    if (APath.empty()) return;
    if (!FBasePaths) FBasePaths = TZOLStringList::Create();
    FBasePaths->Insert(0, APath);
}

// Returns absolute names, drive names, URLs and UNC paths unchanged, as well as every name when
// there is no base path. A relative name is joined to BasePath, which is settled once.
UnicodeString TQUDPlaylistReader::ExpandFileName(const UnicodeString& AName)
{
    if (!FBasePaths || FBasePaths->Count() == 0 || AName.empty()) return AName;
    const bool Relative = AName[0] != u'/' && !(AName.size() >= 2 && AName[1] == u':') &&
                          !zoIsUrlFileName(AName) && !zoIsUNCPath(AName);
    if (!Relative) return AName;

    // Either delimiter separates folders here; one leading delimiter joins the base's own.
    UnicodeString Name = zoToUnixPath(AName);
    // Only a leading backslash can get here as a slash, since names starting with "/" have already
    // returned. "\Music\a.mp3" becomes "Music/a.mp3".
    if (Name[0] == u'/') Name.erase(0, 1);
    // The first relative name decides for the whole playlist: the first base under which that file
    // exists wins, otherwise the first in the list. Later names use the same base without a check,
    // which saves a file lookup for each entry.
    if (BasePath.empty()) {
        BasePath = zoIncludeTrailingPathDelimiter(FBasePaths->GetString(0));
        if (FBasePaths->Count() > 1)
            for (Integer I = 0; I < FBasePaths->Count(); ++I) {
                const UnicodeString Candidate = zoIncludeTrailingPathDelimiter(FBasePaths->GetString(I));
                if (QUDFileExistsHook && QUDFileExistsHook(Candidate + Name)) {
                    BasePath = Candidate;
                    break;
                }
            }
    }
    UnicodeString Result = BasePath + Name;
    // Only names containing ".." are expanded; the others keep the joined text.
    if (Result.find(u"..") != UnicodeString::npos) Result = zoExpandFileName(Result);
    return Result;
}

// ---- TQUDPlaylistTextReader ----

void TQUDPlaylistTextReader::AfterConstruction()
{
    inherited::AfterConstruction();
    if (!Stream) return;
    if (Stream->GetSize() - Stream->GetPosition() > MaxFileSize)
        throw EReadError(u"The playlist is larger than " + IntToStr(MaxFileSize >> 20) + u" MB");
    TEncoding* Encoding = nullptr;
    FText = zoLoadString(Stream, GetDefaultEncoding(), Encoding);
}

TEncoding* TQUDPlaylistTextReader::GetDefaultEncoding()
{
    return TZOLEncodings::Default();
}

// Examines all the remaining bytes and then restores the position, so the text can still be loaded
// from the same place. Empty input counts as UTF-8.
TEncoding* TQUDPlaylistTextReader::UTF8OrDefaultEncoding()
{
    const Int64 Position = Stream->GetPosition();
    TBytes Bytes(size_t(std::max<Int64>(Stream->GetSize() - Position, 0)));
    Bytes.resize(size_t(std::max<Int64>(Stream->Read(Bytes.data(), Int64(Bytes.size())), 0)));
    Stream->SetPosition(Position);
    return Bytes.empty() || zoIsUTF8(Bytes.data(), Integer(Bytes.size())) ? TEncoding::UTF8()
                                                                          : TZOLEncodings::Default();
}

// ---- TQUDPlaylistWriter ----

namespace {

// A new file beside AFileName named "~" + its name, or "~" + name + ".N" when that is taken; never
// opened through a link.
int CreateTempFile(const UnicodeString& AFileName, UnicodeString& ATempFileName)
{
    const UnicodeString Base = zoExtractFilePath(AFileName) + u"~" + zoExtractFileName(AFileName);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        ATempFileName = Attempt == 0 ? Base : Base + u"." + IntToStr(Attempt);
        // O_EXCL makes the check and the creation one step, so an existing file is never truncated
        // or shared with another writer.
        const int Handle = ::open(zoEncodeUTF8(ATempFileName).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (Handle >= 0) return Handle;
        // Only a taken name is worth another attempt; errors such as a missing folder or denied
        // access would repeat.
        if (errno != EEXIST) break;
    }
    const int Error = errno;
    throw EFCreateError(SFCreateErrorEx, {ATempFileName, SysErrorMessage(Error)});
}

} // namespace

TQUDPlaylistWriter::TQUDPlaylistWriter(const UnicodeString& AFileName) : TImplements(nullptr, true)
{
    UnicodeString TempFileName;
    const int Handle = CreateTempFile(AFileName, TempFileName);
    // A filled FTempFileName marks a writer that made its own file. Commit and DiscardTempFile
    // rely on it when they cast Stream to the buffered class.
    FTempFileName = TempFileName;
    FFile = TZOLFileStream::Create(THandle(Handle), TempFileName);
    Stream = TZOLBufferedFileStream::Create(FFile, FileBufferSize);
    FileName = AFileName;
}

TQUDPlaylistWriter::TQUDPlaylistWriter(TStream* AStream, bool AOwnsStream) : TImplements(AStream, AOwnsStream) {}

TQUDPlaylistWriter::~TQUDPlaylistWriter()
{
    if (!FCommitted) DiscardTempFile();
}

// Finishes the output and, for a file writer, replaces the target. A second call after success
// does nothing, and a cancelled writer leaves the target as it was. If a step throws, FCommitted
// stays false and the destructor deletes the temporary file. A writer on a caller's stream only
// runs Finish.
void TQUDPlaylistWriter::Commit()
{
    if (FCommitted) return;
    if (FCancelled) {
        DiscardTempFile();
        return;
    }
    Finish();
    if (!FTempFileName.empty()) {
        // The order matters: the buffer must reach the file before fsync can put it on disk, and
        // the contents must be there before the new file takes the old name. Otherwise a crash
        // could leave a truncated playlist.
        static_cast<TZOLBufferedStream*>(Stream)->FlushBuffer();
        if (::fsync(int(FFile->Handle())) != 0) RaiseLastOSError();
        // Frees FFile as well, so both pointers are cleared; the base destructor then finds
        // nothing left to delete.
        delete Stream;
        Stream = nullptr;
        FFile = nullptr;
        if (!zoReplaceFile(FTempFileName, FileName)) {
            // Taken before the clean-up, whose own system calls could overwrite the error.
            const int Error = GetLastError();
            DiscardTempFile();
            throw EWriteError(u"Cannot replace \"" + FileName + u"\". " + SysErrorMessage(Error));
        }
        FTempFileName.clear();
    }
    FCommitted = true;
}

// Does nothing once the name is empty, so the destructor may follow a cancelled or failed Commit.
// The stream is closed before its file is deleted.
void TQUDPlaylistWriter::DiscardTempFile()
{
    if (FTempFileName.empty()) return;
    if (Stream) {
        // What the buffer still holds is dropped: a write-back error must not escape a destructor.
        try {
            static_cast<TZOLBufferedStream*>(Stream)->FlushBuffer();
        } catch (const std::exception&) {
        }
        delete Stream;
        Stream = nullptr;
        FFile = nullptr;
    }
    zoDeleteFile(FTempFileName);
    FTempFileName.clear();
}

UnicodeString TQUDPlaylistWriter::RelativeFileName(const UnicodeString& AName)
{
    return BasePath.empty() ? AName : zoExtractRelativePath(AName, BasePath);
}

// ---- TQUDPlaylistTextWriter ----

void TQUDPlaylistTextWriter::AfterConstruction()
{
    inherited::AfterConstruction();
    FEncoding = GetEncoding();
    // The preamble needs the real encoding, so it is written before a UTF-16 encoding is replaced
    // by null. From then on WriteText passes that null along.
    if (Stream) WritePreamble();
    if (zoIsUTF16(FEncoding)) FEncoding = nullptr;
}

void TQUDPlaylistTextWriter::WriteText(UnicodeStringView AText, bool ANewLine)
{
    if (!Stream) return;
    StreamWriteString(Stream, AText, FEncoding);
    if (ANewLine) StreamWriteString(Stream, u"\r\n", FEncoding);
}

TEncoding* TQUDPlaylistTextWriter::GetEncoding()
{
    return TZOLEncodings::Default();
}

// Encodes the text and decodes it again: if a character is missing from the code page the result
// differs, and UTF-8 is returned instead.
TEncoding* TQUDPlaylistTextWriter::FittingEncoding(UnicodeStringView AText) const
{
    TEncoding* Encoding = FEncoding ? FEncoding : TZOLEncodings::Default();
    return Encoding->GetString(Encoding->GetBytes(AText)) == AText ? Encoding : TEncoding::UTF8();
}

void TQUDPlaylistTextWriter::WritePreamble()
{
    StreamWritePreamble(Stream, FEncoding);
}

// ---- TQUDPlaylistFormats ----

namespace {

// A static inside a function is created on first use, so formats can register during static
// initialisation, whatever order the source files are initialised in.
std::vector<TQUDPlaylistFormats::TFormatInfo>& FormatList()
{
    static std::vector<TQUDPlaylistFormats::TFormatInfo> List;
    return List;
}

} // namespace

const std::vector<TQUDPlaylistFormats::TFormatInfo>& TQUDPlaylistFormats::Formats()
{
    return FormatList();
}

// Inserts behind the formats of equal Order, so these keep their order of registration. An
// insertion can move the elements, so pointers from FindByExtension and FindBySignature must not
// be kept across it.
void TQUDPlaylistFormats::Register(const TFormatInfo& AInfo)
{
    auto& List = FormatList();
    const auto Place = std::upper_bound(List.begin(), List.end(), AInfo.Order,
                                        [](Integer AOrder, const TFormatInfo& AItem) { return AOrder < AItem.Order; });
    List.insert(Place, AInfo);
}

const TQUDPlaylistFormats::TFormatInfo* TQUDPlaylistFormats::FindByExtension(UnicodeStringView AExt)
{
    for (const TFormatInfo& Info : FormatList())
        if (zoIsOurFile(Info.Masks, AExt)) return &Info;
    return nullptr;
}

const TQUDPlaylistFormats::TFormatInfo* TQUDPlaylistFormats::FindBySignature(UnicodeStringView AText)
{
    for (const TFormatInfo& Info : FormatList())
        if (!Info.Signature.empty() && AText.find(Info.Signature) != UnicodeStringView::npos) return &Info;
    return nullptr;
}

// The masks are joined with nothing between them, so each Masks text has to bring its own
// separator.
UnicodeString TQUDPlaylistFormats::GetReadableMasks()
{
    UnicodeString Result;
    for (const TFormatInfo& Info : FormatList())
        if (Info.FileReader) Result += Info.Masks;
    return Result;
}

bool TQUDPlaylistFormats::CanRead(const UnicodeString& AFileName)
{
    return zoIsOurFile(GetReadableMasks(), zoExtractFileExt(AFileName));
}

bool TQUDPlaylistFormats::CreateReader(const UnicodeString& AFileName, TQUDPlaylistReader*& AReader)
{
    const TFormatInfo* Info = FindByExtension(zoExtractFileExt(AFileName));
    if (!Info || !Info->FileReader) return false;
    AReader = Info->FileReader(AFileName);
    return true;
}

// Recognises the format by its contents: the signature must lie within the first 256 bytes. On
// success the stream is back at 0 for the reader; on false it stays where the read ended and
// AReader is untouched.
bool TQUDPlaylistFormats::CreateReaderForStream(TStream* AStream, TQUDPlaylistReader*& AReader)
{
    AStream->SetPosition(0);
    TBytes Head(256);
    Head.resize(size_t(std::max<Int64>(AStream->Read(Head.data(), Int64(Head.size())), 0)));
    TEncoding* Encoding = nullptr;
    // The preamble's length is skipped when decoding; without a preamble the ANSI encoding is
    // used.
    const Integer Preamble = zoGetBufferEncoding(Head, Encoding, TZOLEncodings::ANSI());
    const UnicodeString Text = Encoding->GetString(Head, Preamble, Integer(Head.size()) - Preamble);
    const TFormatInfo* Info = FindBySignature(Text);
    if (!Info || !Info->StreamReader) return false;
    AStream->SetPosition(0);
    AReader = Info->StreamReader(AStream);
    return true;
}

bool TQUDPlaylistFormats::CreateWriter(const UnicodeString& AFileName, TQUDPlaylistWriter*& AWriter)
{
    const TFormatInfo* Info = FindByExtension(zoExtractFileExt(AFileName));
    if (!Info || !Info->Writer) return false;
    AWriter = Info->Writer(AFileName);
    return true;
}

bool TQUDPlaylistFormats::LoadPlaylist(const UnicodeString& AFileName, IQUDPlaylistItemsReceiver* AReceiver)
{
    TQUDPlaylistReader* Reader = nullptr;
    if (!CreateReader(AFileName, Reader)) return false;
    std::unique_ptr<TQUDPlaylistReader> Owner(Reader);
    Reader->Read(nullptr, AReceiver);
    return true;
}

// The summary is emptied before the format is looked up, so a false result leaves no old values in
// it. The null receiver asks Read for the summary alone.
bool TQUDPlaylistFormats::LoadSummary(const UnicodeString& AFileName, TQUDPlaylistSummary& ASummary)
{
    ASummary.Clear();
    TQUDPlaylistReader* Reader = nullptr;
    if (!CreateReader(AFileName, Reader)) return false;
    std::unique_ptr<TQUDPlaylistReader> Owner(Reader);
    Reader->Read(&ASummary, nullptr);
    return true;
}

bool IsPlaylistFile(const UnicodeString& AName)
{
    return !zoIsUrlFileName(AName) && TQUDPlaylistFormats::CanRead(AName);
}

// A missing or empty list gives false, and a single entry that is a URL or has no file reader is
// enough to reject the rest.
bool ArePlaylistFiles(const TZOLStringList* AList)
{
    if (!AList || AList->Count() == 0) return false;
    for (Integer I = 0; I < AList->Count(); ++I)
        if (!IsPlaylistFile(AList->GetString(I))) return false;
    return true;
}
