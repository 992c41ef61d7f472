// The Vorbis comment reader on arbitrary bytes: counts and lengths beyond the data, damaged pictures and
// Base64 must read what they can and nothing beyond the input. A structure that was read is written
// again and must read back whole (the texts may differ: reading repairs guessed encodings).

#include "YUB.Tags.VorbisComments.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::unique_ptr<TYUBTagVorbisComments> Tag(TYUBTagVorbisComments::Create());
    TCustomMemoryStream Stream(Data, Int64(Size));
    try {
        Tag->LoadComments(&Stream, Int64(Size));
    } catch (const EReadError&) {
        return 0;
    }
    const auto Packet = Tag->BuildPacket("");
    std::unique_ptr<TYUBTagVorbisComments> Again(TYUBTagVorbisComments::Create());
    Again->LoadComments(Packet.get(), Packet->GetSize() - 1);
    if (Int64(Again->TagSize) != Packet->GetSize() - 1 || Again->Vendor != Tag->Vendor) std::abort();
    return 0;
}
