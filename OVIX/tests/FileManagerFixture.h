/*
 * Runs the file manager on a started core without real decoders or plug-ins. The fixture brings up
 * the core, then the manager, then registers the decoder service, and withdraws that service
 * before the manager is finalized. A test creates the info extension or the cue expander itself
 * and passes it to Register, which gives the manager the interface named by the fake's TExtension.
 * Public fields steer what a fake answers, and public counters show how often it was asked.
 */
#pragma once

// A started core with the file manager in a test folder, and fakes of what plug-ins and the host give
// the file manager: the audio decoders service, file-info extensions, container expanders with their
// virtual files, and the music library.

#include "OVIX.FileManager.Adapters.h"
#include "OVIX.FileManager.h"
#include "OVIX.Core.h"
#include "OVIX.ObjectLists.h"

#include "TestCoreFolder.h"

#include <atomic>
#include <map>

// Decodes every file into Seconds of 16-bit stereo at 44,100 Hz.
class TFakeDecoder : public TImplements<TInterfacedObject, IOVIXAudioDecoder>
{
    RTL_CLASS_INLINE(TFakeDecoder, TInterfacedObject)
public:
    // AFormat changes only what GetFormat reports; the size stays that of 16-bit stereo.
    explicit TFakeDecoder(Integer ASeconds, Integer AFormat = 2) : FSeconds(ASeconds), FFormat(AFormat) {}
    HRESULT GetFormat(Integer* ASampleRate, Integer* AChannels, Integer* ASampleFormat) override
    {
        *ASampleRate = 44100;
        *AChannels = 2;
        *ASampleFormat = FFormat;
        return S_OK;
    }
    // Bytes: 2 channels of 2 bytes make 4 per frame, so 300 s give 300 * 44100 * 4 = 52,920,000.
    // The cast comes first because a 32-bit product would overflow from 12,174 s on.
    Int64 GetSize() override { return Int64(FSeconds) * 44100 * 4; }
    // Refuses, so a title seen in a test cannot have come from the decoder.
    HRESULT GetFileInfo(IOVIXFileInfo*) override { return E_FAIL; }

private:
    Integer FSeconds;
    Integer FFormat;
};

class TFakeDecoders : public TImplements<TInterfacedObject, IOVIXServiceAudioDecoders>
{
    RTL_CLASS_INLINE(TFakeDecoders, TInterfacedObject)
public:
    // Ignores the name and the stream. Detach gives the pointer's reference to the caller, who has
    // to release it.
    HRESULT CreateDecoder(IOVIXString*, IOVIXStream*, IOVIXAudioDecoder** ADecoder) override
    {
        ++Created;
        *ADecoder = TInterfacePtr<IOVIXAudioDecoder>(TFakeDecoder::Create(Seconds)).Detach();
        return S_OK;
    }
    // Atomic, so calls from several threads are counted without a lock.
    std::atomic<Integer> Created = 0;
    // Read when a decoder is created, so a change reaches later decoders only. It is a plain
    // field: set it before another thread starts decoding.
    Integer Seconds = 300;
};

// Answers every file with the title "From extension", or refuses.
class TFakeInfoExtension : public TImplements<TInterfacedObject, IOVIXExtensionFileInfo>
{
    RTL_CLASS_INLINE(TFakeInfoExtension, TInterfacedObject)
public:
    using TExtension = IOVIXExtensionFileInfo;
    explicit TFakeInfoExtension(bool AAnswers = true) : FAnswers(AAnswers) {}
    HRESULT GetFileInfo(IOVIXString*, IOVIXStream*, IOVIXFileInfo* AInfo) override
    {
        // Counted before the refusal, so a test can see that a refusing extension was asked at
        // all.
        ++Calls;
        if (!FAnswers) return E_FAIL;
        // The string lives only until this statement ends unless the info takes a reference of its
        // own.
        return AInfo->SetValueAsObject(25, CreateOVIXString(u"From extension").get());
    }
    std::atomic<Integer> Calls = 0;

private:
    bool FAnswers;
};

// A part of a container: its names and clipping as properties; reads as the title "Part <name>".
class TFakeVirtualFile : public TOVIXPropertyListOf<TOVIXPropertyList, IOVIXVirtualFile>
{
    RTL_CLASS_INLINE(TFakeVirtualFile, TOVIXPropertyList)
public:
    // Start and finish are in seconds; TFakeCueExpander passes multiples of 60.
    TFakeVirtualFile(UnicodeString AName, UnicodeString ADataFile, double AStart, double AFinish)
        : FName(std::move(AName)), FDataFile(std::move(ADataFile)), FStart(AStart), FFinish(AFinish)
    {}

    HRESULT GetFileInfo(IOVIXFileInfo* AInfo) override
    {
        return AInfo->SetValueAsObject(25, CreateOVIXString(u"Part " + FName).get());
    }
    HRESULT CreateStream(IOVIXStream**) override { return E_NOTIMPL; }
    HRESULT IsFileExists() override { return Exists ? S_OK : E_FAIL; }
    HRESULT GetFileSize(Int64* ASize) override
    {
        *ASize = 1000;
        return S_OK;
    }
    HRESULT GetFileFormat(IOVIXString** AText) override
    {
        *AText = CreateOVIXString(u"PART").Detach();
        return S_OK;
    }
    // Both answers are success codes, so a caller has to compare with S_OK; a test of the sign
    // alone would take S_FALSE for a change.
    HRESULT CheckForChanges() override { return Changed ? S_OK : S_FALSE; }

    // Public, so a test can let a part vanish or change after it was expanded.
    bool Exists = true;
    bool Changed = false;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override
    {
        // Success is assumed first; an unknown ID replaces it and leaves AValue as it was.
        AResult = S_OK;
        switch (APropertyID) {
        case OVIXVirtualFileName: AValue = FName; break;
        case OVIXVirtualFileDataFileName: AValue = FDataFile; break;
        case OVIXVirtualFileClippingStart: AValue = FStart; break;
        case OVIXVirtualFileClippingFinish: AValue = FFinish; break;
        default: AResult = E_INVALIDARG;
        }
    }

private:
    UnicodeString FName;
    UnicodeString FDataFile;
    double FStart;
    double FFinish;
};

// Expands every ".cue" file into parts 1 to Parts, 60 s each, over "<name>.flac".
class TFakeCueExpander : public TImplements<TInterfacedObject, IOVIXExtensionFileExpander>
{
    RTL_CLASS_INLINE(TFakeCueExpander, TInterfacedObject)
public:
    using TExtension = IOVIXExtensionFileExpander;
    HRESULT Expand(IOVIXString* AFileName, IOVIXObjectList* AList) override
    {
        const UnicodeString Name = IOVIXStringToText(AFileName);
        // The comparison is case-sensitive, and other files are refused before the count, so Calls
        // holds expansions of cue files only.
        if (!Name.ends_with(u".cue")) return E_FAIL;
        ++Calls;
        // "a.cue" with 3 parts gives "a.cue:1" from 0 to 60, "a.cue:2" from 60 to 120 and
        // "a.cue:3" from 120 to 180, each over "a.flac". Cutting 4 characters relies on the suffix
        // check above. With Parts at 0 the list stays empty and the call still succeeds.
        for (Integer I = 1; I <= Parts; ++I)
            AList->Add(static_cast<IOVIXVirtualFile*>(TFakeVirtualFile::Create(
                Name + u':' + IntToStr(I), Name.substr(0, Name.size() - 4) + u".flac", (I - 1) * 60.0, I * 60.0)));
        return S_OK;
    }
    std::atomic<Integer> Calls = 0;
    Integer Parts = 3;
};

class TFakeMusicLibrary : public TImplements<TInterfacedObject, IOVIXMusicLibrary>
{
    RTL_CLASS_INLINE(TFakeMusicLibrary, TInterfacedObject)
public:
    bool GetText(const UnicodeString& AFileName, UnicodeString& AText) override
    {
        AText = u"text of " + AFileName;
        return true;
    }
    bool GetMark(const UnicodeString& AFileName, Byte& AMark) override
    {
        const auto Found = Marks.find(AFileName);
        // A file without a mark is reported by the result alone; AMark keeps its old value.
        if (Found == Marks.end()) return false;
        AMark = Found->second;
        return true;
    }
    bool GetStatistics(const UnicodeString& AFileName, TOVIXFileStatistics& AStatistics) override
    {
        // Counts lookups that find nothing too, so a test can tell a repeated query from a
        // remembered answer.
        ++StatisticsReads;
        // The file name picks the case: "played.mp3" at the end has statistics, another name has
        // none.
        if (!AFileName.ends_with(u"played.mp3")) return false;
        AStatistics = {45000.5, 45001.25, 4, 7, 3.5};
        return true;
    }
    bool SetValue(const UnicodeString& AFileName, const UnicodeString& AValue) override
    {
        Values[AFileName] = AValue;
        return true;
    }
    bool SetMark(const UnicodeString& AFileName, Byte AMark) override
    {
        Marks[AFileName] = AMark;
        return true;
    }
    void FileInfoUpdated(TQUDCustomFileInfo*) override {}

    // Written by SetMark and read by GetMark, so a test can also fill it beforehand.
    std::map<UnicodeString, Byte> Marks;
    // Only records what was set; GetText does not read it back.
    std::map<UnicodeString, UnicodeString> Values;
    Integer StatisticsReads = 0;
};

class TFileManagerTest : public TTestCoreFolder
{
protected:
    void SetUp() override
    {
        // The folder comes first, then the core, then the manager; the service needs the core
        // instance to register with.
        TTestCoreFolder::SetUp();
        TOVIXCore::Initialize(false);
        TOVIXFileManager::Initialize();
        // The fixture keeps its own reference, so tests can set Seconds and read Created while the
        // service is in use.
        Decoders = TFakeDecoders::Create();
        TOVIXCore::GetInstance()->RegisterService(static_cast<IOVIXServiceAudioDecoders*>(Decoders.get()));
    }
    void TearDown() override
    {
        (void)TOVIXCore::GetInstance()->UnregisterService(static_cast<IOVIXServiceAudioDecoders*>(Decoders.get()));
        // Dropped only after the service was withdrawn, because that call still needs the pointer.
        Decoders = nullptr;
        TOVIXFileManager::Finalize();
        TTestCoreFolder::TearDown();
    }

    [[nodiscard]] static TOVIXFileManager* Manager() { return FileManager(); }
    // A new plug-in file info over a new record.
    [[nodiscard]] static TInterfacePtr<IOVIXFileInfo> NewInfo()
    {
        return TInterfacePtr<IOVIXFileInfo>(static_cast<IOVIXFileInfo*>(TOVIXFileInfoAdapter::CreateNew()));
    }
    [[nodiscard]] static TQUDCustomFileInfo* RecordOf(IOVIXFileInfo* AInfo)
    {
        // The cast is unchecked: AInfo must be a TOVIXFileInfoAdapter, such as one from NewInfo.
        // Another implementation of the interface would be read as the wrong class.
        return static_cast<TOVIXFileInfoAdapter*>(AInfo)->FileInfo();
    }
    // Under its extension interface (T::TExtension), as the core hands it on.
    template <class T> static TInterfacePtr<T> Register(T* AExtension)
    {
        // Held before registering, so a reference taken and dropped during the call cannot destroy
        // the new object.
        TInterfacePtr<T> Result(AExtension);
        (void)Manager()->RegisterExtension(static_cast<typename T::TExtension*>(AExtension));
        return Result;
    }

    TInterfacePtr<TFakeDecoders> Decoders;
};
