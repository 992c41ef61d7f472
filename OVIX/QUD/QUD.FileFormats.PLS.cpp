#include "QUD.FileFormats.PLS.h"

#include "ZOL.FileFormats.Ini.h"

#include "RTL.Conversions.h"

#include <algorithm>
#include <memory>

RTL_REGISTER_CLASS(TPLSPlaylistReader);
RTL_REGISTER_CLASS(TPLSPlaylistWriter);

// ---- TPLSPlaylistReader ----

void TPLSPlaylistReader::Read(TQUDPlaylistSummary*, IQUDPlaylistItemsReceiver* AReceiver)
{
    if (!AReceiver) return;
    if (Stream->GetSize() - Stream->GetPosition() > MaxFileSize)
        throw EReadError(u"The playlist is larger than " + IntToStr(MaxFileSize >> 20) + u" MB");
    std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    Ini->LoadFromStream(Stream);
    TZOLIniFileSection* Section = Ini->GetSection(u"playlist", false);
    if (!Section) return;
    const Integer Count = std::min(Section->ReadInteger(u"NumberOfEntries", 0), Section->Count());
    for (Integer N = 1; N <= Count; ++N) {
        const UnicodeString Number = IntToStr(N);
        TQUDPlaylistItem* Item = TQUDPlaylistItem::Create();
        TInterfacePtr<IQUDFileInfo> Keeper(TQUDFileInfoKeeper::Create(Item));
        Item->BeginUpdate();
        Item->SetFileName(ExpandFileName(Section->ReadString(u"File" + Number, {})));
        Item->SetValue(qivTitle, Section->ReadString(u"Title" + Number, {}));
        const Int64 Seconds = Section->ReadInteger(u"Length" + Number, 0);
        Item->StreamInfo.Duration = Seconds > 0 && Seconds <= 4294967 ? Cardinal(Seconds * 1000) : 0;
        Item->EndUpdate();
        AReceiver->AddItem(Item->GetFileName(), Keeper.get(), -1);
    }
}

// ---- TPLSPlaylistWriter ----

void TPLSPlaylistWriter::WriteHeader()
{
    WriteText(u"[playlist]", true);
}

void TPLSPlaylistWriter::WriteItem(TQUDCustomFileInfo* AItem, Integer)
{
    const UnicodeString Number = IntToStr(++FCount);
    WriteText(u"File" + Number + u"=" + RelativeFileName(AItem->GetFileName()), true);
    WriteText(u"Length" + Number + u"=" + IntToStr(Int64(AItem->StreamInfo.Duration / 1000)), true);
    WriteText(u"Title" + Number + u"=" + TQUDFileInfoUtils::MakeTitle(AItem), true);
}

void TPLSPlaylistWriter::Finish()
{
    WriteText(u"NumberOfEntries=" + IntToStr(FCount), true);
    WriteText(u"Version=2", true);
}

namespace {

const bool Registered = [] {
    TQUDPlaylistFormats::Register({6, u"*.pls;", u"[playlist]", u"Winamp Playlists",
                                   &TQUDPlaylistFormats::ReaderOf<TPLSPlaylistReader>,
                                   &TQUDPlaylistFormats::StreamReaderOf<TPLSPlaylistReader>,
                                   &TQUDPlaylistFormats::WriterOf<TPLSPlaylistWriter>});
    return true;
}();

} // namespace
