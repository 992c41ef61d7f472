// Playlist files of any content through the .ovixpl4 reader.

#include "QUD.FileFormats.OVIXPL4.h"

#include "PlaylistReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzPlaylistReader<TOVIXPL4FormatReader>(Data, Size);
    return 0;
}
