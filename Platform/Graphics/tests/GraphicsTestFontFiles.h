#pragma once

// Font files for the tests of private fonts.

#include "RTL.Types.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// DejaVu Sans Mono with its family renamed in the name table: a font that no one has installed.
inline TBytes RenamedFont(std::string_view From, std::string_view To)
{
    std::ifstream File("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    TBytes Font{std::istreambuf_iterator<char>(File), {}};
    const auto U32 = [&](size_t At) {
        return uint32_t(Font[At]) << 24 | uint32_t(Font[At + 1]) << 16 | uint32_t(Font[At + 2]) << 8 |
               Font[At + 3];
    };
    const size_t Tables = size_t(Font[4]) << 8 | Font[5];
    for (size_t I = 0; I < Tables; ++I) {
        const size_t Record = 12 + 16 * I;
        if (std::memcmp(Font.data() + Record, "name", 4) != 0) continue;
        const size_t Start = U32(Record + 8), End = Start + U32(Record + 12);
        // The names are stored as 8-bit and as UTF-16BE text.
        const auto Replace = [&](const std::string& A, const std::string& B) {
            for (size_t At = Start; At + A.size() <= End; ++At)
                if (std::equal(A.begin(), A.end(), Font.begin() + std::ptrdiff_t(At)))
                    std::copy(B.begin(), B.end(), Font.begin() + std::ptrdiff_t(At));
        };
        const auto Wide = [](std::string_view S) {
            std::string Out;
            for (const char C : S)
                Out += {'\0', C};
            return Out;
        };
        Replace(std::string(From), std::string(To));
        Replace(Wide(From), Wide(To));
    }
    return Font;
}
