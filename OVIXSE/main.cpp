// The skin editor's entry point. The user interface is not built yet: start-up runs the layers that
// exist and reports what it found.

#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"
#include "RTL.Locale.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.Common.h"

#include <cstdio>

int main()
{
    try {
        const TFormatSettings& Invariant = InvariantFormatSettings();
        const TFormatSettings& User = FormatSettings();
        UnicodeString Line = Format(u"ovixse: run-time ready (locale %s, ANSI code page %d, decimal '%s' / '%s')",
                                    {AsciiToString(UserLocaleName()), int(GetACP()), User.DecimalSeparator,
                                     Invariant.DecimalSeparator});
        std::puts(UTF8Encode(Line).c_str());
        std::puts("ovixse: the editor's windows are not available yet");
        return 0;
    } catch (const Exception& E) {
        std::fprintf(stderr, "ovixse: %s: %s\n", UTF8Encode(E.ClassName()).c_str(), E.what());
        return 1;
    }
}
