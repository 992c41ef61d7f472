// Playlist files of any content through the version 3 text reader.

#include "QUD.FileFormats.OVIXPL.h"

#include "PlaylistReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzPlaylistReader<TOVIXModernPlaylistFormatReader>(Data, Size);
    return 0;
}
