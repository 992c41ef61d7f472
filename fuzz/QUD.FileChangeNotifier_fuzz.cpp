// The datagrams of the instances' transport and the changed message's split: a datagram that decodes
// encodes back to the same bytes; a text splits into three parts exactly when it holds two "|", and the
// parts joined again give the text back (the kind compares as read).

#include "QUD.FileChangeNotifier.h"

#include "RTL.Conversions.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    Integer Id = 0;
    UnicodeString Text;
    if (!QUDIPCDatagram::Decode(reinterpret_cast<const char*>(AData), ASize, Id, Text)) return 0;
    std::string Encoded;
    if (!QUDIPCDatagram::Encode(Id, Text, Encoded) || Encoded != std::string(reinterpret_cast<const char*>(AData), ASize))
        std::abort();
    const auto Change = TQUDFileChangeNotifier::ParseChanged(Text);
    const auto Bars = std::count(Text.begin(), Text.end(), u'|');
    if (Change.has_value() != (Bars == 2)) std::abort();
    if (Change) {
        const size_t First = Text.find(u'|');
        const size_t Second = Text.find(u'|', First + 1);
        if (Change->FileName != Text.substr(0, First) || Change->NewFileName != Text.substr(Second + 1)) std::abort();
        Integer Kind = 0;
        if (TryStrToInt(Text.substr(First + 1, Second - First - 1), Kind) && Kind != Change->Kind) std::abort();
    }
    return 0;
}
