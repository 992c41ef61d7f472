// Playlist files of any content through the M3U reader.

#include "QUD.FileFormats.M3U.h"

#include "PlaylistReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzPlaylistReader<TM3UPlaylistReader>(Data, Size);
    return 0;
}
