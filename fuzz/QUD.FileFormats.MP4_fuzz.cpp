// The MP4 atom tree, the tracks and their seek tables on arbitrary bytes. A tree that loads is saved
// without its media data and must load again to the same size.

#include "QUD.FileFormats.MP4.h"

#include <cstdlib>
#include <memory>

namespace {

void ProbeSeekTable(TMP4Track* ATrack, TStream* AStream)
{
    TMP4TrackSeekTable Table(ATrack);
    RawByteString Buffer;
    const Int64 Samples = std::min<Int64>(Table.SampleCount(), 8);
    for (TMP4SampleID Sample = 1; Sample <= TMP4SampleID(Samples); ++Sample) {
        Int64 Time, Delta;
        try {
            Table.GetSampleTime(Table.FindSample(Int64(Sample) * 100, true), Time, Delta);
        } catch (const EMP4InvalidAtomStructure&) {
        }
        try {
            Table.ReadSample(AStream, Sample, Buffer);
        } catch (const Exception&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TCustomMemoryStream Stream(Data, Int64(Size));
    std::unique_ptr<TMP4Container> Tree(TMP4Container::Create());
    try {
        Tree->LoadFromStream(&Stream, Size % 2 == 0);
    } catch (const Exception&) {
        return 0;
    }
    try {
        auto Tracks = Tree->GetTracks();
        for (const auto& Track : Tracks->Items)
            ProbeSeekTable(Track.get(), &Stream);
    } catch (const Exception&) {
    }
    while (DeletePath(Tree.get(), {MP4Code("mdat")})) {
    }
    TMemoryStream Saved;
    try {
        Tree->SaveToStream(&Saved);
    } catch (const EMP4InvalidAtomStructure&) {
        return 0; // an atom above 4 GiB
    } catch (const EInvalidOperation&) {
        return 0; // an "mdat" below the top level, which holds no data to write
    }
    Saved.SetPosition(0);
    std::unique_ptr<TMP4Container> Again(TMP4Container::Create());
    Again->LoadFromStream(&Saved);
    if (Again->GetSize() != Saved.GetSize()) std::abort();
    return 0;
}
