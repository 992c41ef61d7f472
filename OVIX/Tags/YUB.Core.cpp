/*
 * Identifies, loads, merges and saves the tags of audio files. A registry holds records of
 * container classes, and its search tries them on a stream until one loads; that container then
 * belongs to the caller. Loading runs the class's own reader first and then passes the file name,
 * size and stream info on to the tags. Saving goes the other way: the class edits a rewriter's
 * view of the file, and a commit writes it out. The remaining routines handle texts of several
 * values and replace byte ranges for writers.
 */
#include "YUB.Core.h"

#include "YUB.FileFormats.FLAC.h"
#include "YUB.FileFormats.M4A.h"
#include "YUB.FileFormats.OPUS.h"
#include "YUB.FileFormats.OggVorbis.h"
#include "YUB.FileFormats.WMA.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Streams.h"
#include "ZOL.Utils.Strings.h"

#include "OS.Files.h"

#include <memory>

namespace {

constexpr const char16_t* SCannotModifyVirtual = u"Cannot modify virtual container";
constexpr const char16_t* SSaveFailed = u"Something goes wrong while saving the file";
constexpr const char16_t* SFileReadOnly = u"Cannot write \"%s\": the file is read-only";
constexpr Integer ReadBufferSize = 262144;

bool IsVirtual(const TYUBTagsContainerClass& AClass)
{
    return AClass.GetFlags().Contains(TYUBTagsContainerFlag::tcfVirtual);
}

// The ";"-item at APosition of AList, of ALength characters, is a whole item.
bool IsWholeItem(const UnicodeString& AList, size_t APosition, size_t ALength)
{
    // The end tests come first in each half, so no index leaves the text. In "Pop;Rock" the item
    // at 4 with length 4 passes: a ";" stands before it and 4 + 4 is the size. "Rock" in "Hard
    // Rock" fails, since a space precedes it.
    return (APosition == 0 || AList[APosition - 1] == u';') &&
           (APosition + ALength == AList.size() || AList[APosition + ALength] == u';');
}

} // namespace

// ---- TYUBTag ----

RTL_PUBLISH(TYUBTag)
{
    P.Property(u"DeleteTagOnSave", &TYUBTag::DeleteTagOnSave, &TYUBTag::DeleteTagOnSave);
}

void TYUBTag::AssignCore(TQUDCustomFileInfo* ASource)
{
    inherited::AssignCore(ASource);
    // A source that is a file info but not a tag carries no tag size, so the present one is kept.
    if (auto* Source = dynamic_cast<TYUBTag*>(ASource)) TagSize = Source->TagSize;
}

// ---- TYUBTagsContainer ----

RTL_REGISTER_CLASS(TYUBTagsContainer);

TYUBTagsContainer::TYUBTagsContainer()
    : FChapters(TQUDChapters::Create()), FTags(TZOLObjectListOf<TYUBTag>::Create(true))
{}

TYUBTagsContainer::~TYUBTagsContainer()
{
    // The tags are destroyed while the chapters object still exists.
    FTags->Clear();
    delete FChapters;
    delete FTags;
}

TYUBTagsContainer* TYUBTagsContainer::CreateFromFile(const TYUBTagsContainerClass& AClass,
                                                     const UnicodeString& AFileName, UInt64 AFlags)
{
    // The unique_ptr frees the container when loading raises. A Load that merely returns false
    // raises nothing, so the caller still gets a container and has to ask Loaded().
    std::unique_ptr<TYUBTagsContainer> Container(AClass.ClassType.Create());
    // Name and flags are set before loading: LoadFromStream copies the name to the tags, and Load
    // can already read the flags.
    Container->SetFileName(AFileName);
    Container->FFlags = AFlags;
    if (!IsVirtual(AClass)) Container->LoadFromFile(AFileName);
    return Container.release();
}

TYUBTagsContainer* TYUBTagsContainer::CreateFromStream(const TYUBTagsContainerClass& AClass, TStream* AStream,
                                                       UInt64 AFlags)
{
    std::unique_ptr<TYUBTagsContainer> Container(AClass.ClassType.Create());
    Container->FFlags = AFlags;
    // Set before loading because LoadFromStream hands it to the tags. No file name is set on this
    // path, so the caller must use SetFileName before SaveToFile.
    Container->FileSize = AStream->GetSize();
    if (!IsVirtual(AClass)) Container->LoadFromStream(AStream);
    return Container.release();
}

const TYUBTagsContainerClass& TYUBTagsContainer::ClassInfo() const
{
    return TYUBTagsContainerClass::Of<TYUBTagsContainer>();
}

bool TYUBTagsContainer::IsFlag1Set() const
{
    // Goes through the virtual ClassInfo because GetFlags is static: a direct call here would give
    // this base class's flags, not those of the actual class.
    return ClassInfo().GetFlags().Contains(TYUBTagsContainerFlag::tcfFlag1);
}

void TYUBTagsContainer::LoadFromFile(const UnicodeString& AFileName)
{
    // A URL leaves FLoaded and FileSize as they were and raises no error.
    if (zoIsUrlFileName(AFileName)) return;
    // Reading shares the file with other readers; a save in progress holds it exclusively.
    std::unique_ptr<TZOLBufferedFileStream> Stream(
        TZOLBufferedFileStream::Create(AFileName, fmOpenRead | fmShareDenyWrite, ReadBufferSize));
    FileSize = Stream->GetSize();
    LoadFromStream(Stream.get());
}

void TYUBTagsContainer::LoadFromStream(TStream* AStream)
{
    if (IsVirtual(ClassInfo())) throw EInvalidOperation(ClassName());
    AStream->SetPosition(0);
    // When Load raises, the assignment does not happen and FLoaded keeps its former value.
    FLoaded = Load(AStream);
    if (!FLoaded) return;
    // Has to follow Load, which fills StreamInfo and may add tags.
    for (Integer Index = 0; Index < FTags->Count(); ++Index) {
        TYUBTag* Tag = FTags->Items(Index);
        Tag->StreamInfo = StreamInfo;
        Tag->SetFileName(FFileName);
        Tag->SetFileSize(FileSize);
    }
}

void TYUBTagsContainer::SaveToFile()
{
    if (IsVirtual(ClassInfo())) throw EYUBError(SCannotModifyVirtual);
    Cardinal Attributes;
    // When the attributes cannot be read, the test is passed over and opening the file in the
    // rewriter reports the problem.
    if (zoFileGetAttr(FFileName, Attributes) && (Attributes & FILE_ATTRIBUTE_READONLY))
        throw EYUBError(Format(SFileReadOnly, {FFileName}));
    std::unique_ptr<TYUBFileRewriter> Rewriter(TYUBFileRewriter::Create(FFileName));
    // Save only edits the view, so leaving here, before Commit, changes nothing on disk.
    if (!Save(Rewriter.get())) throw EYUBError(SSaveFailed);
    try {
        Rewriter->Commit(OnProgress, this);
    } catch (const Exception&) {
        throw EYUBError(SSaveFailed);
    }
    FileSize = Rewriter->GetSize();
}

UnicodeString TYUBTagsContainer::GetFileFormat()
{
    return zoExtractFileFormat(FFileName);
}

// The outer loop makes two passes over the tags, and within a pass they keep their list order.
// Weak A, strong B and weak C are merged as B, A, C.
void TYUBTagsContainer::GetInfo(TQUDFileInfo* ATarget)
{
    ATarget->Clear();
    ATarget->SetFileName(FFileName);
    ATarget->SetFileSize(FileSize);
    ATarget->StreamInfo = StreamInfo;
    for (const bool Weak : {false, true})
        for (Integer Index = 0; Index < FTags->Count(); ++Index)
            if (FTags->Items(Index)->IsWeakTag() == Weak) ATarget->Merge(FTags->Items(Index), true);
}

// The caller owns the result; it is freed here if merging raises.
TQUDFileInfo* TYUBTagsContainer::CreateFileInfo()
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    GetInfo(Info.get());
    return Info.release();
}

// Moves no file and reloads nothing, but SaveToFile opens whatever name is set here.
void TYUBTagsContainer::SetFileName(const UnicodeString& AValue)
{
    FFileName = AValue;
    for (Integer Index = 0; Index < FTags->Count(); ++Index)
        FTags->Items(Index)->SetFileName(AValue);
}

// ---- TYUBTagsManager ----

RTL_DEFINE_CLASS(TYUBTagsManager);

TYUBTagsManager::TYUBTagsManager() : FTagNames(TZOLStringList::Create()) {}

TYUBTagsManager::~TYUBTagsManager()
{
    delete FTagNames;
}

void TYUBTagsManager::RegisterContainer(const TYUBTagsContainerClass& AClass)
{
    // Only the address is kept, so the record must outlive the registry's use of it. The static
    // records of TYUBTagsContainerClass::Of do; a temporary would not.
    FContainers.push_back(&AClass);
}

void TYUBTagsManager::RegisterTag(const UnicodeString& AName)
{
    if (FTagNames->IndexOf(AName) >= 0) return;
    FTagNames->Add(AName);
    // Sorting can move names that are already present, so an index into TagNames() may not hold
    // after a new name is registered.
    FTagNames->SortLogical();
}

// On true the caller owns AContainer; on false it is null. The stream is left wherever the last
// attempt stopped.
bool TYUBTagsManager::Find(TStream* AStream, TYUBTagsContainer*& AContainer, UInt64 AFlags,
                           const UnicodeString& AFileName, bool AUseFallback)
{
    AContainer = nullptr;
    // Loading is deterministic: a class that failed once is not asked again in a later pass.
    std::vector<const TYUBTagsContainerClass*> Tried;
    const auto TryClass = [&](const TYUBTagsContainerClass* AClass) {
        if (std::ranges::find(Tried, AClass) != Tried.end()) return false;
        // Noted before the attempt, so a class that raises counts as tried too. Comparing
        // addresses is enough because Of returns the same record for a class each time.
        Tried.push_back(AClass);
        std::unique_ptr<TYUBTagsContainer> Candidate;
        try {
            // Needs no rewind between candidates, since LoadFromStream itself starts at position
            // 0.
            Candidate.reset(TYUBTagsContainer::CreateFromStream(*AClass, AStream, AFlags));
        } catch (const Exception&) {
            return false;
        }
        if (!Candidate->Loaded()) return false;
        AContainer = Candidate.release();
        return true;
    };
    const auto Pass = [&](auto AAccepts) {
        for (const TYUBTagsContainerClass* Class : FContainers)
            if (AAccepts(*Class) && TryClass(Class)) return true;
        return false;
    };
    const auto MaskHolds = [](const UnicodeString& AExt) {
        return
            [AExt](const TYUBTagsContainerClass& AClass) { return zoIsOurFile(AClass.GetFileMask(), AExt); };
    };
    const UnicodeString Ext = zoExtractFileExt(AFileName, false);
    const UnicodeString DoubleExt = zoExtractFileExt(AFileName, true);
    const auto Has = [](TYUBTagsContainerFlag AFlag) {
        // AFlag is copied into the inner lambda, which outlives this call; a reference to the
        // parameter would dangle.
        return [AFlag](const TYUBTagsContainerClass& AClass) { return AClass.GetFlags().Contains(AFlag); };
    };
    // With equal extensions this pass would only repeat the next one.
    if (DoubleExt != Ext && Pass(MaskHolds(DoubleExt))) return true;
    if (Pass(MaskHolds(Ext))) return true;
    if (Pass(Has(TYUBTagsContainerFlag::tcfDetectable))) return true;
    if (Pass(Has(TYUBTagsContainerFlag::tcfVirtual))) return true;
    // With a file name given, a class that is not detectable has to match by extension, so this
    // pass is kept for nameless streams.
    if (AUseFallback && AFileName.empty())
        return Pass([](const TYUBTagsContainerClass& AClass) {
            return !AClass.GetFlags().Contains(TYUBTagsContainerFlag::tcfDetectable);
        });
    return false;
}

// The static is initialized once even when several threads call first, but later registrations
// take no lock. The registry keeps ownership of itself here, so callers must not delete the
// pointer.
TYUBTagsManager* TagsManager()
{
    // The container units add their classes in one list here, in this order, since C++ gives no order
    // between the start-ups of units: FLAC, ASF/WMA, MP4/M4A, Ogg Vorbis, Opus.
    static const std::unique_ptr<TYUBTagsManager> Manager = [] {
        std::unique_ptr<TYUBTagsManager> Result(TYUBTagsManager::Create());
        Result->RegisterContainer(TYUBTagsContainerClass::Of<TYUBTagsContainerFLAC>());
        Result->RegisterContainer(TYUBTagsContainerClass::Of<TYUBTagsContainerWMA>());
        Result->RegisterContainer(TYUBTagsContainerClass::Of<TYUBTagsContainerM4A>());
        Result->RegisterContainer(TYUBTagsContainerClass::Of<TYUBTagsContainerOggVorbis>());
        Result->RegisterContainer(TYUBTagsContainerClass::Of<TYUBTagsContainerOpus>());
        return Result;
    }();
    return Manager.get();
}

// ---- Multi-value texts ----

UnicodeString TagsAddValue(const UnicodeString& AList, const UnicodeString& AValue)
{
    // The two empty cases keep a stray ";" out of the result.
    if (AList.empty()) return AValue;
    if (AValue.empty()) return AList;
    // A hit inside a longer item does not end the search. Adding "Pop" to "Rock;Pop Rock" finds it
    // at 5, but a space follows, so the result is "Rock;Pop Rock;Pop".
    for (size_t Position = AList.find(AValue); Position != UnicodeString::npos;
         Position = AList.find(AValue, Position + 1))
        if (IsWholeItem(AList, Position, AValue.size())) return AList;
    return AList + u";" + AValue;
}

UnicodeString TagsDecodeValues(const UnicodeString& AValue, Char ASeparator)
{
    // Without a separator the text comes back as it is, untrimmed. With "/" the text "a / b//c"
    // becomes "a;b;c".
    if (AValue.find(ASeparator) == UnicodeString::npos) return AValue;
    UnicodeString Result;
    zoSplitStringProc(
        AValue, UnicodeStringView(&ASeparator, 1),
        [&](const Char* AStart, const Char* AEnd) {
            if (!Result.empty()) Result += u';';
            Result.append(AStart, AEnd);
        },
        zoSplitTrim | zoSplitSkipEmpty);
    return Result;
}

Integer TagsEnumValues(const UnicodeString& AValue, bool AMultiValue,
                       const std::function<void(const UnicodeString&)>& AProc)
{
    if (AMultiValue)
        return zoSplitStringProc(
            AValue, u";", [&](const Char* AStart, const Char* AEnd) { AProc(UnicodeString(AStart, AEnd)); },
            zoSplitTrim | zoSplitSkipEmpty);
    // A single value is passed on untrimmed and unsplit: "a;b" makes one call here but two with
    // AMultiValue.
    if (AValue.empty()) return 0;
    AProc(AValue);
    return 1;
}

UnicodeString TagsFirstValue(const UnicodeString& AValue)
{
    // Without a ";" find gives npos and substr returns the whole text. The part is not trimmed,
    // and ";b" gives an empty text.
    return AValue.substr(0, AValue.find(u';'));
}

UnicodeString TagsCleanValue(const UnicodeString& AValue)
{
    UnicodeString Result = zoTrim(AValue);
    // The cut comes after trimming, so a space just before the control character stays at the end.
    const auto Cut =
        std::ranges::find_if(Result, [](Char C) { return C < 32 && C != u'\t' && C != u'\n' && C != u'\r'; });
    Result.erase(Cut, Result.end());
    return Result;
}

UnicodeString TagsNormalizeLineBreaks(const UnicodeString& AText, bool ATrimLines)
{
    if (!ATrimLines) return zoReplaceLineBreaks(AText, u"\r\n");
    UnicodeString Result;
    size_t Start = 0;
    // The last line gets a CR LF even when it had no break: " a", CR LF, "b" becomes "a", CR LF,
    // "b", CR LF. An empty text stays empty.
    while (Start < AText.size()) {
        const size_t Break = AText.find_first_of(u"\r\n", Start);
        const size_t End = Break == UnicodeString::npos ? AText.size() : Break;
        Result += zoTrim(UnicodeStringView(AText).substr(Start, End - Start));
        Result += u"\r\n";
        // CR LF counts as one break and is skipped as two characters, while a lone CR or LF is
        // one. After the last line Start passes the size and ends the loop.
        Start = End + (End + 1 < AText.size() && AText[End] == u'\r' && AText[End + 1] == u'\n' ? 2 : 1);
    }
    return Result;
}

void TagsReplaceRange(TStream* AStream, TStream* AData, Int64 AOffset, Int64 AOldLength,
                      const TYUBProgressEvent& AOnProgress, TObject* ASender)
{
    TMemoryStream Data;
    // Copies from AData's current position, so the caller must place it first. With nothing left
    // the block stays empty and the old range is simply cut out.
    if (const Int64 Size = StreamGetRemainingSize(AData); Size > 0) Data.CopyFrom(AData, Size);
    // The rewriter only records the change, so AOnProgress goes unused in this branch; progress is
    // passed to Commit instead.
    if (auto* Rewriter = dynamic_cast<TYUBFileRewriter*>(AStream))
        Rewriter->Replace(AOffset, AOldLength, Data.Memory(), Data.GetSize());
    else
        StreamReplaceRegion(AStream, &Data, AOffset, AOldLength, AOnProgress, ASender);
}
