// The stream readers on arbitrary bytes: tagged variants, counted strings, chunks walked through
// sub-streams, text loading and UTF-8 decoding. Bad data may raise the library's exceptions; anything
// else (a read outside the input, an allocation beyond it, a crash) is a finding. Decoded UTF-8 never
// holds a "/" or "." that the bytes did not hold as such.

#include "ZOL.Classes.Streams.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Streams.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

template <class F> void Quietly(F AStep)
{
    try {
        AStep();
    } catch (const Exception&) {
    }
}

void ReadVariants(TStream* AStream)
{
    while (StreamGetRemainingSize(AStream) > 0) {
        Variant Value;
        StreamReadVariant(AStream, Value);
        TMemoryStream Copy;
        Quietly([&] {
            StreamWriteVariant(&Copy, Value);
            Copy.SetPosition(0);
            StreamReadVariant(&Copy, Value);
        });
    }
}

void ReadStrings(TStream* AStream)
{
    while (StreamGetRemainingSize(AStream) > 0) {
        (void)StreamReadWideStringWithLength(AStream);
        (void)StreamReadAnsiStringWithLength(AStream);
    }
}

// Chunk envelopes: a 32-bit id and size, the payload read through a window, then the next chunk.
void WalkChunks(TStream* AStream)
{
    while (StreamGetRemainingSize(AStream) >= 8) {
        Cardinal Id = 0;
        Integer Size = 0;
        AStream->ReadBuffer(&Id, 4);
        AStream->ReadBuffer(&Size, 4);
        if (Size < 0) return;
        const Int64 Start = AStream->GetPosition();
        TZOLSubStream Payload(AStream, Start, Size, false);
        Quietly([&] { ((Id & 1) ? ReadVariants : ReadStrings)(&Payload); });
        AStream->SetPosition(Start + Payload.GetSize());
    }
}

void CheckUTF8(std::string_view ABytes)
{
    const UnicodeString Text = zoDecodeUTF8(ABytes);
    if (Text.empty() == zoIsUTF8(ABytes.data(), Integer(ABytes.size())) && !ABytes.empty()) std::abort();
    if (Text.empty()) return;
    for (const char C : {'/', '.'})
        if (std::count(Text.begin(), Text.end(), Char(C)) != std::count(ABytes.begin(), ABytes.end(), C))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::unique_ptr<TCustomMemoryStream> Stream(StreamCreateView(Data, Int64(Size)));
    for (auto* Reader : {&ReadVariants, &ReadStrings, &WalkChunks}) {
        Stream->SetPosition(0);
        Quietly([&] { Reader(Stream.get()); });
    }
    Stream->SetPosition(0);
    Quietly([&] {
        TEncoding* Used = nullptr;
        (void)zoLoadString(Stream.get(), nullptr, Used);
    });
    CheckUTF8(std::string_view(reinterpret_cast<const char*>(Data), Size));
    if (Size > 2) {
        Stream->SetPosition(0);
        AnsiString Found;
        const AnsiString Pattern(reinterpret_cast<const char*>(Data),
                                 std::min<size_t>(Data[0] % 8 + 1, Size - 1));
        const Int64 Offset = StreamFindPatterns(Stream.get(), {Pattern}, Found, Integer(Size));
        if (Offset >= 0 &&
            (Offset + Int64(Found.size()) > Int64(Size) ||
             std::string_view(reinterpret_cast<const char*>(Data) + Offset, Found.size()) != Found))
            std::abort();
    }
    return 0;
}
