// Playlist files of any content through the ASX and WPL readers.

#include "QUD.FileFormats.WMP.h"

#include "PlaylistReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzPlaylistReader<TASXPlaylistReader>(Data, Size);
    FuzzPlaylistReader<TWPLPlaylistReader>(Data, Size);
    return 0;
}
