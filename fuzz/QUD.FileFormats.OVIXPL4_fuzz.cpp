// Playlist files of any content through the .ovixpl4 reader: the summary, the entries, the settings and
// the preimage are read without crashing and without reading past the text.

#include "QUD.FileFormats.OVIXPL4.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"

#include <memory>

namespace {

class TReceiver final : public TImplements<TZOLUnknownObject, IQUDPlaylistItemsReceiver>
{
    RTL_CLASS_INLINE(TReceiver, TZOLUnknownObject)
public:
    TReceiver() = default;
    void AddGroup(const UnicodeString&, bool) override {}
    void AddItem(const UnicodeString&, IQUDFileInfo* AFileInfo, Integer) override
    {
        if (AFileInfo) (void)AFileInfo->GetData()->GetFileName();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TBytesStream Stream(TBytes(Data, Data + Size));
    std::unique_ptr<TOVIXPL4FormatReader> Reader(TOVIXPL4FormatReader::Create(&Stream, false));
    Reader->AddBasePath(u"/Lists/");
    TQUDPlaylistSummary Summary;
    TReceiver Receiver;
    Reader->Read(&Summary, &Receiver);
    std::unique_ptr<TZOLIniFileSection>(Reader->ReadSettings());
    std::unique_ptr<TZOLXMLDocument>(Reader->ReadPreimage());
    return 0;
}
