#pragma once

// The plug-in file info over a file-info record: most ids map to named properties of the record, the
// technical values, the user's mark, the play statistics, the library's text and the album art are
// served here. Calls are accepted on any thread (the file manager fills file infos on workers); the
// mark and library-text writes go through the file manager, which takes them on the main thread only.
// The unit registers with the core the creator of an empty file info, and offers the file-name template.

#include "OVIX.Adapters.h"
#include "OVIX.FileManager.Formatter.h"

class TOVIXFileInfoAdapter
    : public TOVIXPropertyListOf<TOVIXMappedObjectAdapter, IOVIXFileInfo, IQUDFileInfo, IOVIXFileInfoInternal>
{
    RTL_CLASS(TOVIXFileInfoAdapter, TOVIXMappedObjectAdapter)
public:
    // Over an existing record; AChapters belongs to the record's owner (freed with an owned record).
    TOVIXFileInfoAdapter(TQUDCustomFileInfo* AFileInfo, bool AOwnsFileInfo, TQUDChapters* AChapters = nullptr,
                         Integer AFileNumber = 0, Integer AFileCount = 0);
    ~TOVIXFileInfoAdapter() override;
    void AfterConstruction() override;
    // Owns a new empty TQUDFileInfo.
    [[nodiscard]] static TOVIXFileInfoAdapter* CreateNew();
    // Registers the creator of IOVIXFileInfo with the core when it starts.
    static void RegisterWithCore();

    [[nodiscard]] TQUDCustomFileInfo* FileInfo() { return FRecord; }
    // The record, held without a weak link: records do not carry the link support.
    TObject* GetObject() override { return FRecord; }
    HRESULT CheckObject() override { return FRecord ? S_OK : E_HANDLE; }

    // IOVIXFileInfo: Source must be one of ours, else E_INVALIDARG.
    HRESULT Assign(IOVIXFileInfo* ASource) override;
    HRESULT Clone(IOVIXFileInfo** AResult) override;
    // IQUDFileInfo
    TQUDCustomFileInfo* GetData() override { return FileInfo(); }
    // IOVIXFileInfoInternal
    TQUDChapters* GetChapters() override { return FChapters; }
    Integer GetFileNumber() override { return FFileNumber; }
    Integer GetFileCount() override { return FFileCount; }

protected:
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    HRESULT DoReset() override;
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    // Reads the statistics once; false when there are none.
    bool ReadStatistics();

    TQUDCustomFileInfo* FRecord;
    bool FOwnsRecord;
    TQUDChapters* FChapters;
    TOVIXFileStatistics FStatistics;
    Integer FFileNumber;
    Integer FFileCount;
    bool FStatisticsRead = false;
    bool FStatisticsAvailable = false;
};

// The template with "%album%", "%artist%", "%title%" and "%filename%" replaced (case-sensitive) by the
// values, ";" as ","; an empty value is "Unknown"; %filename% without the extension.
[[nodiscard]] UnicodeString FormatFileNameTemplate(const UnicodeString& ATemplate, const UnicodeString& AAlbum,
                                                   const UnicodeString& AArtist, const UnicodeString& ATitle,
                                                   const UnicodeString& AFileName);
// Album, artist, title and the container file's name of the record.
[[nodiscard]] UnicodeString FormatFileNameTemplate(const UnicodeString& ATemplate, TQUDCustomFileInfo* AInfo);
// The template unchanged when AInfo is not one of ours.
[[nodiscard]] UnicodeString FormatFileNameTemplate(const UnicodeString& ATemplate, IOVIXFileInfo* AInfo);
