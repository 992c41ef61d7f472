// XSPF files of any content through the reader; what it reads is written again and read back, and every
// name that a file can hold unchanged must come back the same.

#include "QUD.FileFormats.XSPF.h"

#include "PlaylistReaderFuzz.h"

#include <cstdlib>
#include <vector>

namespace {

class TNames final : public TImplements<TZOLUnknownObject, IQUDPlaylistItemsReceiver>
{
    RTL_CLASS_INLINE(TNames, TZOLUnknownObject)
public:
    TNames() = default;
    void AddGroup(const UnicodeString&, bool) override {}
    void AddItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, Integer APlaybackIndex) override
    {
        Names.push_back(AFileName);
        Items.emplace_back(AFileInfo);
        Indexes.push_back(APlaybackIndex);
    }
    std::vector<UnicodeString> Names;
    std::vector<TInterfacePtr<IQUDFileInfo>> Items;
    std::vector<Integer> Indexes;
};

// An absolute name of printable ASCII without "\\" and without a blank at the end, not in the form of a
// drive of a file written on Windows ("/C:..."): a name the file keeps as it is. (Relative names are
// read against the base folder of each read.)
bool KeepsUnchanged(const UnicodeString& AName)
{
    if (AName.empty() || AName.front() != u'/' || AName.back() == u' ') return false;
    if (AName.size() >= 3 && AName[2] == u':') return false;
    for (const Char C : AName)
        if (C < 0x20 || C > 0x7E || C == u'\\') return false;
    return true;
}

void RoundTrip(const TNames& AFirst)
{
    TMemoryStream Stream;
    {
        const std::unique_ptr<TXSPFWriter> Writer(TXSPFWriter::Create(&Stream, false));
        Writer->WriteHeader();
        for (size_t I = 0; I < AFirst.Items.size(); ++I) {
            TQUDCustomFileInfo* Item = AFirst.Items[I]->GetData();
            Item->SetFileName(AFirst.Names[I]);
            Writer->WriteItem(Item, AFirst.Indexes[I]);
        }
        Writer->Commit();
    }
    Stream.SetPosition(0);
    const std::unique_ptr<TXSPFReader> Reader(TXSPFReader::Create(&Stream, false));
    TNames Second;
    Reader->Read(nullptr, &Second);
    if (Second.Names.size() != AFirst.Names.size()) std::abort();
    for (size_t I = 0; I < AFirst.Names.size(); ++I)
        if (KeepsUnchanged(AFirst.Names[I]) && Second.Names[I] != AFirst.Names[I]) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzPlaylistReader<TXSPFReader>(Data, Size);
    TBytesStream Stream(TBytes(Data, Data + Size));
    TNames First;
    try {
        const std::unique_ptr<TXSPFReader> Reader(TXSPFReader::Create(&Stream, false));
        Reader->AddBasePath(u"/Lists/");
        Reader->Read(nullptr, &First);
    } catch (const Exception&) {
        // What was delivered before the error still writes and reads back.
    }
    RoundTrip(First);
    return 0;
}
