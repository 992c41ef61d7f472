// The component-stream reader on arbitrary bytes, with classes of every property kind: reading into a new
// root and into an existing one, and the text form both ways, end in a stream error or a parser error,
// never in a crash, a leak or a read outside the input. Text that the converter writes reads back, and
// converts to the same text again.

#include "../Platform/RTL/tests/FilerTestClasses.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const TBytes Bytes(Data, Data + Size);
    try {
        TBytesStream Stream(Bytes);
        delete Stream.ReadComponent(nullptr);
    } catch (const Exception&) {
    }
    TTestComponent* Root = TTestComponent::Create(nullptr);
    try {
        TBytesStream Stream(Bytes);
        (void)Stream.ReadComponent(Root);
    } catch (const Exception&) {
    }
    delete Root;
    TBytesStream Text;
    try {
        TBytesStream Input(Bytes);
        ObjectBinaryToText(&Input, &Text);
    } catch (const Exception&) {
        Text.SetSize(0);
    }
    if (Text.GetSize() > 0) {
        Text.SetPosition(0);
        TBytesStream Binary;
        ObjectTextToBinary(&Text, &Binary);
        Binary.SetPosition(0);
        TBytesStream Again;
        ObjectBinaryToText(&Binary, &Again);
        if (Again.GetSize() != Text.GetSize() ||
            std::memcmp(Again.Memory(), Text.Memory(), size_t(Text.GetSize())) != 0)
            std::abort();
    }
    try {
        TBytesStream Input(Bytes);
        TBytesStream Binary;
        ObjectTextToBinary(&Input, &Binary);
    } catch (const Exception&) {
    }
    return 0;
}
