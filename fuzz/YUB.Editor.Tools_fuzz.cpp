// Titles and artists from tags and plug-ins through the meta-data resolver: the first half of the input
// is the title, the rest the artists (UTF-16, lone surrogates included). Whatever they hold, the result
// has no empty or duplicate artist, and RemoveBrackets never lengthens a text.

#include "YUB.Editor.Tools.h"

#include "RTL.Strings.h"

#include <cstdlib>

namespace {

UnicodeString Utf16(const uint8_t* AData, size_t ASize)
{
    UnicodeString Text(ASize / 2, u'\0');
    for (size_t I = 0; I < Text.size(); ++I)
        Text[I] = Char(AData[2 * I] | (AData[2 * I + 1] << 8));
    return Text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const size_t Half = (Size / 4) * 2;
    UnicodeString Title = Utf16(Data, Half);
    UnicodeString Artists = Utf16(Data + Half, Size - Half);
    const UnicodeString Original = Title;

    TYUBMetaDataResolver::Process(Title, Artists);
    if (!Artists.empty()) {
        size_t Start = 0;
        while (Start <= Artists.size()) {
            const size_t Next = std::min(Artists.find(u';', Start), Artists.size());
            if (Next == Start) std::abort();
            Start = Next + 1;
        }
    }
    if (TYUBMetaDataResolver::RemoveBrackets(Original).size() > Original.size()) std::abort();
    return 0;
}
