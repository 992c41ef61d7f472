// The Ogg page reader on arbitrary bytes: pages read with resynchronisation, the last page, payloads, and
// a replacement of the first page by a new packet in a copy, whose pages must then read back.

#include "QUD.FileFormats.OGG.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TCustomMemoryStream Stream(Data, Int64(Size));
    TQUDOggStream Ogg(&Stream);
    Int64 FirstEnd = -1;
    try {
        while (Ogg.ReadPage(true, true))
            if (FirstEnd < 0) FirstEnd = Ogg.Page()->EndOffset();
        Ogg.Seek(0);
        Ogg.SeekToLastPage();
        auto Payloads = Ogg.ReadData(0, Int64(Size));
    } catch (const EReadError&) {
        return 0; // a payload cut short
    }
    Ogg.Seek(0);
    if (FirstEnd < 0 || FirstEnd > Int64(Size) || !Ogg.ReadPage(false, false)) return 0;
    TMemoryStream Copy;
    Copy.WriteBuffer(Data, Int64(Size));
    TQUDOggStream Target(&Copy);
    const std::string Packet(600, 'p');
    TCustomMemoryStream NewData(Packet.data(), Int64(Packet.size()));
    try {
        Target.ReplaceData(0, FirstEnd, &NewData, nullptr);
    } catch (const EReadError&) {
        return 0;
    }
    Target.Seek(0);
    if (!Target.ReadPage(false, true) || Target.Page()->PayloadSize() != 600) std::abort();
    return 0;
}
