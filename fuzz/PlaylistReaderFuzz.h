#pragma once

// Drives one playlist reader over bytes of any content: the summary, the entries, the settings and the
// preimage are read without crashing and without reading past the input. Errors the reader reports by
// raising (malformed XML, a file too large) are fine.

#include "QUD.Playlists.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"

#include <memory>

class TFuzzPlaylistReceiver final : public TImplements<TZOLUnknownObject, IQUDPlaylistItemsReceiver>
{
    RTL_CLASS_INLINE(TFuzzPlaylistReceiver, TZOLUnknownObject)
public:
    TFuzzPlaylistReceiver() = default;
    void AddGroup(const UnicodeString&, bool) override {}
    void AddItem(const UnicodeString&, IQUDFileInfo* AFileInfo, Integer) override
    {
        if (AFileInfo) (void)AFileInfo->GetData()->GetFileName();
    }
};

template <class TReader> void FuzzPlaylistReader(const uint8_t* AData, size_t ASize)
{
    TBytesStream Stream(TBytes(AData, AData + ASize));
    try {
        std::unique_ptr<TReader> Reader(TReader::Create(&Stream, false));
        Reader->AddBasePath(u"/Lists/");
        TQUDPlaylistSummary Summary;
        TFuzzPlaylistReceiver Receiver;
        Reader->Read(&Summary, &Receiver);
        std::unique_ptr<TZOLIniFileSection>(Reader->ReadSettings());
        std::unique_ptr<TZOLXMLDocument>(Reader->ReadPreimage());
    } catch (const Exception&) {
    }
}
