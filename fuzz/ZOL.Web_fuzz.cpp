// URL parsing and the e-mail check over any text: neither raises, a host holds no "/" and the path,
// when there is one, starts with "/".

#include "RTL.Strings.h"
#include "ZOL.Web.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const UnicodeString Text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
    for (const TZOLWebURL& URL : {TZOLWebURL::Parse(Text), TZOLWebURL::Parse(Text, u"ftp")}) {
        if (URL.Host.find(u'/') != UnicodeString::npos) std::abort();
        if (!URL.Path.empty() && URL.Path[0] != u'/') std::abort();
    }
    (void)zoIsEmail(Text.data(), Integer(Text.size()));
    return 0;
}
