#pragma once

// Turns the names the user dropped or chose (files, folders, playlists, container files) into the entries
// to add, on a worker of the thread pool: a first pass collects the files without splitting containers,
// a second one delivers them (containers split, information read) through filters of duration, size and
// extension. The receiver hears of the start, the progress, each file and the end on the worker; the UI
// receiver carries those calls to the main thread.

#include "OVIX.FileManager.Expanders.h"

#include "RTL.Classes.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Threading.Pool.h"

#include <memory>

class TOVIXFilesScannerFilter final : public TPersistent
{
    RTL_CLASS(TOVIXFilesScannerFilter, TPersistent)
public:
    explicit TOVIXFilesScannerFilter(Cardinal ADefault = 0) : Default(ADefault), Value(ADefault) {}

    // True when disabled or AValue lies above Value.
    [[nodiscard]] bool Accept(Cardinal AValue) const { return !Enabled || AValue > Value; }
    void Assign(TPersistent* ASource) override;

    Cardinal Default;
    bool Enabled = false;
    Cardinal Value;
};

// Called on the scanner's worker thread.
struct IOVIXFilesScannerReceiver : public IInterface
{
    RTL_INTERFACE(IOVIXFilesScannerReceiver, IInterface, "{33FB71C2-5597-4D01-B8A3-7930BED9A86A}")
    virtual void Finished(bool ACanceled) = 0;
    virtual void FileFound(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo) = 0;
    virtual void Progress(const UnicodeString& AFileName, Integer AIndex, Integer ACount) = 0;
    virtual void Started(TZOLTask* ATask) = 0;
};

class TOVIXFilesScanner
    : public TImplements<TZOLTask, IOVIXFileManagerPathReceiver, IOVIXFileManagerFilesReceiver>
{
    RTL_CLASS(TOVIXFilesScanner, TZOLTask)
public:
    explicit TOVIXFilesScanner(IOVIXFilesScannerReceiver* AReceiver);
    // Copies the names (with their attached file infos) and the attributes; both filters off.
    TOVIXFilesScanner(IOVIXFilesScannerReceiver* AReceiver, const TZOLStringList* ASources,
                      const TOVIXFileManagerExpandAttributes* AAttributes);
    ~TOVIXFilesScanner() override;

    // Started, both passes, then Finished in every case.
    void Execute() override;

    // Folders not to enter, and Apple metadata folders.
    void ReceivePath(const UnicodeString& APath, bool& ASkip, bool& ACancel) override;
    void ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, bool& ACancel) override;

    // Apple metadata paths ("/__MACOSX", "/.AppleDouble", "/._" and their "\" forms).
    [[nodiscard]] static bool IsAppleMetadataPath(const UnicodeString& AFileName);

    TOVIXFileManagerExpandAttributes* ExpandAttributes;
    TZOLSortedStrings* SkippedFolders;
    // Whole seconds and KiB.
    TOVIXFilesScannerFilter* DurationFilter;
    TOVIXFilesScannerFilter* SizeFilter;
    // Masks "*.ext;" that are refused, double extensions too.
    UnicodeString ExcludedMasks;
    TZOLStringList* Sources;
    TZOLStringList* Files;

protected:
    virtual void CollectFiles();
    virtual void DeliverFiles();
    [[nodiscard]] virtual bool CanAddFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo);
    virtual void DoFinished(bool ACanceled);
    virtual void DoFileFound(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo);
    virtual void DoProgress(const UnicodeString& AFileName, Integer AIndex, Integer ACount);
    virtual void DoStarted(TZOLTask* ATask);
    // The file's information read with all sources; nil when it cannot be read.
    virtual void ReadFileInfo(TInterfacePtr<IQUDFileInfo>& AFileInfo, const UnicodeString& AFileName);

    Integer Index = 0;
    Byte Phase = 0;

private:
    void ExpandEach(const TZOLStringList* AList, TOVIXFileManagerExpandAttributes* AAttributes, bool AReport);

    TInterfacePtr<IOVIXFilesScannerReceiver> FReceiver;
};

// Carries each call to the main thread (waiting for it) and hands it to a Handle... operation there.
// Progress is passed on at most once per 100 ms.
class TOVIXFilesScannerUIReceiver : public TImplements<TInterfacedObject, IOVIXFilesScannerReceiver>
{
    RTL_CLASS(TOVIXFilesScannerUIReceiver, TInterfacedObject)
public:
    static constexpr Cardinal ProgressInterval = 100;

    TOVIXFilesScannerUIReceiver() = default;

    void Finished(bool ACanceled) override;
    void FileFound(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo) override;
    void Progress(const UnicodeString& AFileName, Integer AIndex, Integer ACount) override;
    void Started(TZOLTask* ATask) override;

    bool NotifyFiles = true;
    bool NotifyProgress = true;

protected:
    virtual void HandleFinished(bool) {}
    virtual void HandleFileFound(const UnicodeString&, IQUDFileInfo*) {}
    virtual void HandleProgress(const UnicodeString&, Integer, Integer) {}
    // Keeps the task's handle.
    virtual void HandleStarted(TZOLTask* ATask);

    TObjHandle TaskHandle = 0;

private:
    Cardinal FLastProgressTick = 0;
    Integer FValue = 0;
    UnicodeString FFileName;
    TInterfacePtr<IQUDFileInfo> FFileInfo;
    Integer FCount = 0;
    TZOLTask* FTask = nullptr;
};
