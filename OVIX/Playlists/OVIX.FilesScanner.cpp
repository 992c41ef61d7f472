/*
 * Expands the source names in two passes that share the same callbacks: Phase tells ReceiveFile
 * whether a file goes into Files or on to the receiver. The second pass walks what the first one
 * collected, and the length of that list is the progress total. Cancellation is polled between
 * entries and handed back from each callback. The UI receiver parks the arguments in its fields
 * and blocks the worker until the main thread has used them, so one set of fields is enough.
 */
#include "OVIX.FilesScanner.h"

#include "OVIX.FileManager.h"

#include "ZOL.Threading.h"
#include "ZOL.Utils.FileSystem.h"

#include <array>

RTL_DEFINE_CLASS(TOVIXFilesScannerFilter);
RTL_DEFINE_CLASS(TOVIXFilesScanner);
RTL_DEFINE_CLASS(TOVIXFilesScannerUIReceiver);

namespace {

constexpr Integer FilesCapacity = 4096;

// Both separators: the names may come from either system.
constexpr std::array<UnicodeStringView, 6> AppleMetadata{u"/__MACOSX", u"/.AppleDouble", u"/._",
                                                          u"\\__MACOSX", u"\\.AppleDouble", u"\\._"};

} // namespace

// ---- TOVIXFilesScannerFilter ----

void TOVIXFilesScannerFilter::Assign(TPersistent* ASource)
{
    // Default is not copied; a source of another class is left to the base.
    auto* Source = dynamic_cast<TOVIXFilesScannerFilter*>(ASource);
    if (!Source) return inherited::Assign(ASource);
    Enabled = Source->Enabled;
    Value = Source->Value;
}

// ---- TOVIXFilesScanner ----

TOVIXFilesScanner::TOVIXFilesScanner(IOVIXFilesScannerReceiver* AReceiver)
    : ExpandAttributes(TOVIXFileManagerExpandAttributes::Create()), SkippedFolders(TZOLSortedStrings::Create()),
      DurationFilter(TOVIXFilesScannerFilter::Create(0)), SizeFilter(TOVIXFilesScannerFilter::Create(0)),
      Sources(TZOLStringList::Create()), Files(TZOLStringList::Create()), FReceiver(AReceiver)
{
    Files->SetCapacity(FilesCapacity);
}

// The delegated constructor has finished by the time this body runs, so an exception here still
// runs the destructor and frees the lists.
TOVIXFilesScanner::TOVIXFilesScanner(IOVIXFilesScannerReceiver* AReceiver, const TZOLStringList* ASources,
                                     const TOVIXFileManagerExpandAttributes* AAttributes)
    : TOVIXFilesScanner(AReceiver)
{
    ExpandAttributes->Assign(AAttributes);
    if (ASources)
        for (Integer I = 0; I < ASources->Count(); ++I)
            Sources->Add(ASources->GetString(I), nullptr, ASources->GetInterface(I));
}

TOVIXFilesScanner::~TOVIXFilesScanner()
{
    delete Files;
    delete Sources;
    delete SizeFilter;
    delete DurationFilter;
    delete SkippedFolders;
    delete ExpandAttributes;
}

void TOVIXFilesScanner::Execute()
{
    DoStarted(this);
    try {
        CollectFiles();
        DeliverFiles();
    } catch (...) {
        // The end is reported before the exception goes on; a failure counts as canceled only if a
        // cancel was requested.
        DoFinished(IsCanceled());
        throw;
    }
    // Outside the try, so an exception thrown by the receiver here does not report the end a
    // second time.
    DoFinished(IsCanceled());
}

void TOVIXFilesScanner::ExpandEach(const TZOLStringList* AList, TOVIXFileManagerExpandAttributes* AAttributes,
                                   bool AReport)
{
    bool Cancel = false;
    // Index is a member, so callbacks of derived classes can tell which entry is being expanded.
    for (Index = 0; Index < AList->Count() && !Cancel && !IsCanceled(); ++Index) {
        const UnicodeString Name = AList->GetString(Index);
        // Reported before the entry is expanded and counted from one: three files give 1, 2 and 3
        // of 3.
        if (AReport) DoProgress(Name, Index + 1, AList->Count());
        TInterfacePtr<IQUDFileInfo> Info;
        (void)Supports(AList->GetInterface(Index).get(), Info);
        FileManager()->ExpandFile(Name, Info.get(), this, AAttributes, Cancel);
    }
}

void TOVIXFilesScanner::CollectFiles()
{
    Phase = 0;
    const std::unique_ptr<TOVIXFileManagerExpandAttributes> Attributes(TOVIXFileManagerExpandAttributes::Create());
    Attributes->Assign(ExpandAttributes);
    // Switched off on a copy, because the second pass needs the caller's own setting in
    // ExpandAttributes.
    Attributes->SetValue(u"fmaExpandContainers", false);
    ExpandEach(Sources, Attributes.get(), false);
}

void TOVIXFilesScanner::DeliverFiles()
{
    Phase = 1;
    // In this phase ReceiveFile does not add to Files, so the list stays fixed while it is walked.
    ExpandEach(Files, ExpandAttributes, true);
}

void TOVIXFilesScanner::ReceivePath(const UnicodeString& APath, bool& ASkip, bool& ACancel)
{
    ASkip = SkippedFolders->Contains(APath) || IsAppleMetadataPath(APath);
    ACancel = IsCanceled();
}

void TOVIXFilesScanner::ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, bool& ACancel)
{
    if (Phase == 0) {
        // A file without information is judged by name alone here; duration and size are tested in
        // the second pass, after the information is read.
        if (CanAddFile(AFileName, AFileInfo)) Files->Add(AFileName, nullptr, TInterfacePtr<IInterface>(AFileInfo));
    } else {
        TInterfacePtr<IQUDFileInfo> Info(AFileInfo);
        if (!Info) ReadFileInfo(Info, AFileName);
        if (CanAddFile(AFileName, Info.get())) DoFileFound(AFileName, Info.get());
    }
    ACancel = IsCanceled();
}

bool TOVIXFilesScanner::IsAppleMetadataPath(const UnicodeString& AFileName)
{
    // Matches anywhere in the path: "/music/._a.mp3" is refused, a bare "._a.mp3" without a
    // separator is not.
    for (const UnicodeStringView Part : AppleMetadata)
        if (AFileName.find(Part) != UnicodeString::npos) return true;
    return false;
}

bool TOVIXFilesScanner::CanAddFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo)
{
    if (IsAppleMetadataPath(AFileName)) return false;
    // Without data the duration and size filters are passed over, even when enabled.
    if (AFileInfo && AFileInfo->GetData()) {
        TQUDCustomFileInfo* Info = AFileInfo->GetData();
        // Fractions are cut off and the limit itself is refused: with Value 60, 60999 gives 60 and
        // fails, 61000 gives 61 and passes.
        if (!DurationFilter->Accept(Info->StreamInfo.Duration / 1000)) return false;
        // The clamp keeps sizes from 4 TiB up from wrapping to a small Cardinal; exactly 4 TiB
        // would become 0.
        if (!SizeFilter->Accept(Cardinal(std::min<Int64>(Info->GetFileSize() / 1024, 0xFFFFFFFF)))) return false;
    }
    if (!ExcludedMasks.empty() && (zoIsOurFile(ExcludedMasks, zoExtractFileExt(AFileName)) ||
                                   zoIsOurFile(ExcludedMasks, zoExtractFileExt(AFileName, true))))
        return false;
    return true;
}

void TOVIXFilesScanner::DoFinished(bool ACanceled)
{
    if (FReceiver) FReceiver->Finished(ACanceled);
}

void TOVIXFilesScanner::DoFileFound(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo)
{
    if (FReceiver) FReceiver->FileFound(AFileName, AFileInfo);
}

void TOVIXFilesScanner::DoProgress(const UnicodeString& AFileName, Integer AIndex, Integer ACount)
{
    if (FReceiver) FReceiver->Progress(AFileName, AIndex, ACount);
}

void TOVIXFilesScanner::DoStarted(TZOLTask* ATask)
{
    if (FReceiver) FReceiver->Started(ATask);
}

void TOVIXFilesScanner::ReadFileInfo(TInterfacePtr<IQUDFileInfo>& AFileInfo, const UnicodeString& AFileName)
{
    AFileInfo = FileManager()->GetFileInfoKeeper(AFileName, fmrAll);
}

// ---- TOVIXFilesScannerUIReceiver ----

void TOVIXFilesScannerUIReceiver::Finished(bool ACanceled)
{
    // FValue carries the flag here and the index in Progress; the waiting call keeps the two uses
    // apart.
    FValue = ACanceled;
    TZOLMainThread::RunProc([this] { HandleFinished(FValue != 0); }, true);
}

void TOVIXFilesScannerUIReceiver::FileFound(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo)
{
    if (!NotifyFiles) return;
    FFileName = AFileName;
    FFileInfo = AFileInfo;
    TZOLMainThread::RunProc([this] { HandleFileFound(FFileName, FFileInfo.get()); }, true);
    // Dropped at once, so the receiver does not hold the information until the next file.
    FFileInfo = nullptr;
}

void TOVIXFilesScannerUIReceiver::Progress(const UnicodeString& AFileName, Integer AIndex, Integer ACount)
{
    // A report that comes too early is dropped, not kept for later.
    if (!NotifyProgress || !TZOLThread::IsTimeout(FLastProgressTick, ProgressInterval)) return;
    FFileName = AFileName;
    FValue = AIndex;
    FCount = ACount;
    TZOLMainThread::RunProc([this] { HandleProgress(FFileName, FValue, FCount); }, true);
    // Taken after the main thread has returned, so time spent in the handler does not count
    // towards the interval.
    FLastProgressTick = TZOLThread::GetTickCount();
}

void TOVIXFilesScannerUIReceiver::Started(TZOLTask* ATask)
{
    FTask = ATask;
    // The interval runs from the start, so the first reports of a scan may be dropped as well.
    FLastProgressTick = TZOLThread::GetTickCount();
    TZOLMainThread::RunProc([this] { HandleStarted(FTask); }, true);
}

void TOVIXFilesScannerUIReceiver::HandleStarted(TZOLTask* ATask)
{
    TaskHandle = ATask ? ATask->GetHandle() : 0;
}
