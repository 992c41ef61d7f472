// UTF-8 decoding of arbitrary bytes: never reads outside the input, and re-encoding the result
// decodes to the same text.

#include "RTL.Conversions.h"
#include "RTL.Strings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    UnicodeString Text = UTF8ToString(Bytes);
    if (UTF8ToString(UTF8Encode(Text)) != Text)
        std::abort();
    double Value = 0;
    (void)TryStrToFloat(Text, Value);
    Int64 Integer = 0;
    (void)TryStrToInt64(Text, Integer);
    return 0;
}
