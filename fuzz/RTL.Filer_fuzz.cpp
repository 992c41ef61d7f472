// The component-stream reader on arbitrary bytes, with classes of every property kind: reading into a new
// root and into an existing one, and the text form both ways, end in a stream error or a parser error,
// never in a crash, a leak or a read outside the input.

#include "../Platform/RTL/tests/FilerTestClasses.h"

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
    try {
        TBytesStream Input(Bytes);
        TBytesStream Text;
        ObjectBinaryToText(&Input, &Text);
    } catch (const Exception&) {
    }
    try {
        TBytesStream Input(Bytes);
        TBytesStream Binary;
        ObjectTextToBinary(&Input, &Binary);
    } catch (const Exception&) {
    }
    return 0;
}
