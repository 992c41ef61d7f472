/*
 * Serves the numbered properties of a plug-in file info from a file-info record. Ids in the table
 * are mapped to the record's named properties once the adapter is constructed and are then handled
 * by the base class; the get and set methods here answer the remaining ids from the stream info,
 * the file name and size, the album art or the file manager. Play statistics are fetched on first
 * request and kept until the adapter is given another file name, is reset or takes over another
 * record's data. The functions at the end fill a file-name template from a record's tags.
 */
#include "OVIX.FileManager.Adapters.h"

#include "OVIX.Core.h"
#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.h"
#include "OVIX.Images.h"

#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <cmath>

RTL_DEFINE_CLASS(TOVIXFileInfoAdapter);

namespace {

// Ids served by the record's published properties, in the order they are mapped.
struct TMappedId
{
    Integer ID;
    const char16_t* Property;
};
// An id listed here must not also have a case in the switches below: they are tested first, so the
// mapping would not be reached.
constexpr TMappedId MappedIds[] = {
    {1, u"Album"},       {3, u"AlbumArtist"},      {4, u"AlbumGainAsSingle"}, {5, u"AlbumPeakAsSingle"},
    {6, u"Artist"},      {8, u"BPM"},              {35, u"Catalog"},          {10, u"Comment"},
    {11, u"Composer"},   {33, u"Conductor"},       {12, u"Copyright"},        {13, u"CueSheet"},
    {14, u"Date"},       {15, u"DiskNumber"},      {16, u"DiskTotal"},        {38, u"EncodedBy"},
    {20, u"Genre"},      {36, u"ISRC"},            {46, u"Key"},              {37, u"Lyricist"},
    {21, u"Lyrics"},     {34, u"Mood"},            {23, u"Publisher"},        {39, u"Rating"},
    {25, u"Title"},      {26, u"TrackGainAsSingle"}, {27, u"TrackNumber"},    {28, u"TrackPeakAsSingle"},
    {29, u"TrackTotal"}, {30, u"Link"},
};

// Ids answered by code instead of a mapping. The statistics ids 40 to 44 must stay consecutive,
// because DoGetValueAsVariant tests them as a range.
enum : Integer
{
    idAlbumArt = 2,
    idBitrate = 7,
    idChannels = 9,
    idDuration = 17,
    idFileName = 18,
    idFileSize = 19,
    idMark = 22,
    idSampleRate = 24,
    idSampleFormat = 31,
    idCodec = 32,
    idStatisticsDate = 40,
    idStatisticsLastPlayDate = 41,
    idStatisticsMark = 42,
    idStatisticsPlayCount = 43,
    idStatisticsRating = 44,
    idLibraryText = 45,
};

// Without a file manager the file simply counts as unrated.
Byte MarkOf(const UnicodeString& AFileName)
{
    TOVIXFileManager* Manager = FileManagerOrNil();
    return Manager ? Manager->GetMark(AFileName) : EmptyRating;
}

// Unlike the read, a write without a file manager is reported, as E_NOTIMPL.
HRESULT SetMarkOf(const UnicodeString& AFileName, double AStars)
{
    TOVIXFileManager* Manager = FileManagerOrNil();
    return Manager ? Manager->SetMark(AFileName, MakeRatingEx(AStars, false)) : E_NOTIMPL;
}

double StarsOf(Byte AMark)
{
    // The low six bits hold tenths of a star and the two bits above them are masked off: 45 gives
    // 4.5, and so does 109, which is 64 + 45.
    return double(float(AMark & 63) / 10.0f);
}

UnicodeString ValueOrUnknown(const UnicodeString& AValue)
{
    // The empty test comes first, so "Unknown" stands in for a missing value, while "A;B" becomes
    // "A,B".
    return AValue.empty() ? UnicodeString(u"Unknown") : zoReplaceChar(AValue, u';', u',');
}

} // namespace

// The base gets no object of its own; the record is kept in FRecord, which GetObject returns.
TOVIXFileInfoAdapter::TOVIXFileInfoAdapter(TQUDCustomFileInfo* AFileInfo, bool AOwnsFileInfo, TQUDChapters* AChapters,
                                           Integer AFileNumber, Integer AFileCount)
    : TOVIXPropertyListOf(nullptr, false), FRecord(AFileInfo), FOwnsRecord(AOwnsFileInfo), FChapters(AChapters),
      FFileNumber(AFileNumber), FFileCount(AFileCount)
{}

TOVIXFileInfoAdapter::~TOVIXFileInfoAdapter()
{
    // Record and chapters are freed together or not at all. An adapter that does not own its
    // record holds plain pointers, so the owner must keep both alive for as long as the adapter is
    // used.
    if (!FOwnsRecord) return;
    delete FChapters;
    delete FRecord;
}

void TOVIXFileInfoAdapter::AfterConstruction()
{
    inherited::AfterConstruction();
    // Done here because each mapping takes the record as its target, and the constructor has set
    // it by now.
    for (const TMappedId& Mapped : MappedIds) MapProperty(Mapped.ID, Mapped.Property, FileInfo());
}

TOVIXFileInfoAdapter* TOVIXFileInfoAdapter::CreateNew()
{
    return Create(TQUDFileInfo::Create(), true);
}

void TOVIXFileInfoAdapter::RegisterWithCore()
{
    // The function runs for each file info the core is asked for, so every caller gets a new
    // adapter with its own record. The cast picks one of the adapter's interfaces as the way to
    // IInterface.
    TOVIXCore::GetInstance()->RegisterCreateObjectProc(IOVIXFileInfo::IID, [] {
        return TInterfacePtr<IInterface>(static_cast<IOVIXFileInfo*>(CreateNew()));
    });
}

// ---- IOVIXFileInfo ----

HRESULT TOVIXFileInfoAdapter::Assign(IOVIXFileInfo* ASource)
{
    return ApiBarrier([&]() -> HRESULT {
        TInterfacePtr<IOVIXFileInfoInternal> Internal;
        TInterfacePtr<IQUDFileInfo> Source;
        // Both interfaces are required, and both sides must have a record, before anything is
        // changed.
        if (!Supports(ASource, Internal) || !Supports(ASource, Source) || !Source->GetData() || !FileInfo())
            return E_INVALIDARG;
        // Only the record's data is copied; this adapter keeps its own chapters, file number and
        // file count.
        FileInfo()->Assign(Source->GetData());
        // The data may now name another file, so the statistics must be read again.
        FStatisticsRead = false;
        return S_OK;
    });
}

HRESULT TOVIXFileInfoAdapter::Clone(IOVIXFileInfo** AResult)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AResult) return E_POINTER;
        // Held by the interface pointer until the copy is done, so an exception on the way
        // releases the new adapter. The clone owns its record and starts without chapters, with
        // file number and count 0.
        TInterfacePtr<IOVIXFileInfo> Result(static_cast<IOVIXFileInfo*>(CreateNew()));
        static_cast<TOVIXFileInfoAdapter*>(Result.get())->FileInfo()->Assign(FileInfo());
        *AResult = Result.Detach();
        return S_OK;
    });
}

// ---- The property list ----

void TOVIXFileInfoAdapter::DoBeginUpdate()
{
    if (FileInfo()) FileInfo()->BeginUpdate();
}

void TOVIXFileInfoAdapter::DoEndUpdate()
{
    if (FileInfo()) FileInfo()->EndUpdate();
}

HRESULT TOVIXFileInfoAdapter::DoReset()
{
    if (!FileInfo()) return E_HANDLE;
    FileInfo()->Clear();
    FStatisticsRead = false;
    return S_OK;
}

bool TOVIXFileInfoAdapter::ReadStatistics()
{
    if (!FStatisticsRead) {
        // Set before the lookup, so that a file without statistics is remembered too and the
        // manager is not asked again for each id.
        FStatisticsRead = true;
        FStatistics = {};
        TOVIXFileManager* Manager = FileManagerOrNil();
        FStatisticsAvailable = Manager && Manager->GetStatistics(FileInfo()->GetFileName(), FStatistics);
    }
    return FStatisticsAvailable;
}

void TOVIXFileInfoAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    TQUDCustomFileInfo* Info = FileInfo();
    if (!Info) {
        AResult = E_HANDLE;
        return;
    }
    const TQUDStreamInfo& Stream = Info->StreamInfo;
    // Statistics ids fail here with E_FAIL and leave AValue alone when there are none. The record
    // was checked above because ReadStatistics needs its file name. Id 45, the library's text,
    // lies outside the range and does not depend on statistics.
    if (APropertyID >= idStatisticsDate && APropertyID <= idStatisticsRating && !ReadStatistics()) {
        AResult = E_FAIL;
        return;
    }
    AResult = S_OK;
    switch (APropertyID) {
    case idBitrate: AValue = Cardinal(Stream.Bitrate); break;
    // Only the low twelve bits are the count: 0x1002 reads as 2.
    case idChannels: AValue = Integer(Stream.Channels & 0xFFF); break;
    // Milliseconds to seconds at float precision: 61500 gives 61.5.
    case idDuration: AValue = double(float(Stream.Duration / 1000.0)); break;
    case idFileName: AValue = Info->GetFileName(); break;
    case idFileSize: AValue = Info->GetFileSize(); break;
    case idMark: AValue = StarsOf(MarkOf(Info->GetFileName())); break;
    case idSampleRate: AValue = Stream.SampleRate; break;
    case idSampleFormat: AValue = Stream.BitDepth; break;
    case idCodec: AValue = Stream.Format; break;
    case idStatisticsDate: AValue = FStatistics.Date; break;
    case idStatisticsLastPlayDate: AValue = FStatistics.LastPlayDate; break;
    case idStatisticsMark: AValue = FStatistics.Mark; break;
    case idStatisticsPlayCount: AValue = FStatistics.PlayCount; break;
    case idStatisticsRating: AValue = FStatistics.Rating; break;
    // Without a file manager this reads as an empty string and still succeeds, while writing the
    // same id gives E_NOTIMPL.
    case idLibraryText: {
        TOVIXFileManager* Manager = FileManagerOrNil();
        AValue = Manager ? Manager->GetText(Info->GetFileName()) : UnicodeString();
        break;
    }
    default: inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
    }
}

TInterfacePtr<IInterface> TOVIXFileInfoAdapter::DoGetValueAsObject(Integer APropertyID)
{
    if (APropertyID != idAlbumArt) return inherited::DoGetValueAsObject(APropertyID);
    // Only a TQUDFileInfo carries album art; other records, like one without a picture, give nil.
    auto* Info = dynamic_cast<TQUDFileInfo*>(FileInfo());
    if (!Info || !Info->GetAlbumArt()) return nullptr;
    return TInterfacePtr<IInterface>(
        static_cast<IOVIXImageContainer*>(TOVIXImageContainerAdapter::Create(Info->GetAlbumArt().get())));
}

void TOVIXFileInfoAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    TQUDCustomFileInfo* Info = FileInfo();
    if (!Info) {
        AResult = E_HANDLE;
        return;
    }
    TQUDStreamInfo& Stream = Info->StreamInfo;
    AResult = S_OK;
    switch (APropertyID) {
    case idBitrate: Stream.Bitrate = AValue.AsInteger(); break;
    case idChannels: Stream.Channels = Word(AValue.AsInteger()); break;
    // Rounded, not cut, because the value read back is a float: 700 ms reads as 0.69999999, which
    // times 1000 must become 700 again and not 699.
    case idDuration: Stream.Duration = Cardinal(std::nearbyint(AValue.AsDouble() * 1000)); break;
    case idFileName:
        Info->SetFileName(AValue.AsString());
        // The statistics were looked up by the old name.
        FStatisticsRead = false;
        break;
    case idFileSize:
        // The size is kept in two places, so both are set.
        Stream.StreamSize = AValue.AsInt64();
        Info->SetFileSize(Stream.StreamSize);
        break;
    case idMark:
    // Both ids write the user's mark through the file manager, although they are read from
    // different sources.
    case idStatisticsMark: AResult = SetMarkOf(Info->GetFileName(), AValue.AsDouble()); break;
    case idSampleRate: Stream.SampleRate = Cardinal(AValue.AsInt64()); break;
    case idSampleFormat: Stream.BitDepth = SmallInt(AValue.AsInteger()); break;
    case idCodec: Stream.Format = AValue.AsString(); break;
    case idLibraryText: {
        TOVIXFileManager* Manager = FileManagerOrNil();
        AResult = Manager ? Manager->SetValue(Info->GetFileName(), AValue.AsString()) : E_NOTIMPL;
        break;
    }
    // Mapped ids go on to the base, and so do the other four statistics ids, which have no write
    // of their own here.
    default: inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
    }
}

void TOVIXFileInfoAdapter::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    if (APropertyID != idAlbumArt) return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    TInterfacePtr<IOVIXImageContainer> Image;
    if (!Supports(AValue, Image)) {
        AResult = E_INVALIDARG;
        return;
    }
    AResult = S_OK;
    auto* Info = dynamic_cast<TQUDFileInfo*>(FileInfo());
    if (!Info) return;
    TInterfacePtr<IZOLDataContainer> Data;
    // An image that offers a data container is handed over as it is; for others the bytes are
    // copied into a new container, which gets none when the size is 0.
    if (!Supports(Image.get(), Data)) {
        Data = TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create());
        const Integer Size = Image->GetDataSize();
        if (Size > 0 && Data->SetDataSize(Size)) std::memcpy(Data->GetData(), Image->GetData(), size_t(Size));
    }
    Info->SetAlbumArt(Data);
}

// ---- The file-name template ----

UnicodeString FormatFileNameTemplate(const UnicodeString& ATemplate, const UnicodeString& AAlbum,
                                     const UnicodeString& AArtist, const UnicodeString& ATitle,
                                     const UnicodeString& AFileName)
{
    // For example "%artist% - %title%" with the artist "A;B" and no title gives "A,B - Unknown".
    UnicodeString Result = zoStringReplace(ATemplate, u"%album%", ValueOrUnknown(AAlbum), false, false);
    Result = zoStringReplace(Result, u"%artist%", ValueOrUnknown(AArtist), false, false);
    Result = zoStringReplace(Result, u"%title%", ValueOrUnknown(ATitle), false, false);
    // The extension is removed before the empty test, so a name with nothing left also becomes
    // "Unknown".
    return zoStringReplace(Result, u"%filename%", ValueOrUnknown(zoExtractFileNameWithoutExt(AFileName)), false,
                           false);
}

UnicodeString FormatFileNameTemplate(const UnicodeString& ATemplate, TQUDCustomFileInfo* AInfo)
{
    // Without a record the placeholders stay in the result.
    if (!AInfo) return ATemplate;
    return FormatFileNameTemplate(ATemplate, AInfo->GetValue(qivAlbum), AInfo->GetValue(qivArtist),
                                  AInfo->GetValue(qivTitle), TOVIXFileURI::ContainerFileName(AInfo->GetFileName()));
}

UnicodeString FormatFileNameTemplate(const UnicodeString& ATemplate, IOVIXFileInfo* AInfo)
{
    TInterfacePtr<IOVIXFileInfoInternal> Internal;
    TInterfacePtr<IQUDFileInfo> Record;
    // The same test for our own file infos as in Assign. One that has no record passes it and gets
    // the template back from the overload above.
    if (!Supports(AInfo, Internal) || !Supports(AInfo, Record)) return ATemplate;
    return FormatFileNameTemplate(ATemplate, Record->GetData());
}
