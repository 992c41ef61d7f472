// Lyrics and subtitle files from anywhere: the first byte picks the reader (LRC, SubRip or plain text),
// the rest is the file's bytes, byte-order mark and all. Whatever they hold, the parts come out ordered,
// and writing them in every format and reading that back works.

#include "QUD.SubTitles.h"

#include "ZOL.Classes.Streams.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0) return 0;
    const TQUDSubTitlesFormatClass Format = TQUDSubTitlesFormatRepository::Get(Data[0] % 3);
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Stream->WriteBuffer(Data + 1, Int64(Size - 1));
    Stream->SetPosition(0);

    const std::unique_ptr<TQUDSubTitles> SubTitles(TQUDSubTitles::Create());
    SubTitles->LoadFromStream(Stream.get(), Format);
    for (Integer I = 1; I < SubTitles->Count(); ++I)
        if (SubTitles->Items(I - 1)->Start > SubTitles->Items(I)->Start) std::abort();
    (void)SubTitles->FindPart(SubTitles->Count() > 0 ? SubTitles->Items(0)->Start : 0);

    const std::unique_ptr<TQUDSubTitles> Copy(TQUDSubTitles::Create());
    for (Integer I = 0; I < TQUDSubTitlesFormatRepository::Count(); ++I) {
        const TQUDSubTitlesFormatClass Writer = TQUDSubTitlesFormatRepository::Get(I);
        Copy->LoadFromString(SubTitles->SaveToString(Writer), Writer);
    }
    return 0;
}
