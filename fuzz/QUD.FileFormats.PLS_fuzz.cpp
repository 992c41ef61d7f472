// Playlist files of any content through the PLS reader.

#include "QUD.FileFormats.PLS.h"

#include "PlaylistReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzPlaylistReader<TPLSPlaylistReader>(Data, Size);
    return 0;
}
