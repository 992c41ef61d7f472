// Names from playlists, skins and plug-ins: every virtual name parses and builds back to itself, every
// other name parses as nothing; the service's transformations and the path macros take any text.

#include "OVIX.API.Helpers.h"
#include "OVIX.FileManager.FileURI.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    UnicodeString Name(Size / 2, u'\0');
    for (size_t I = 0; I < Name.size(); ++I) Name[I] = Char(Data[2 * I] | (Data[2 * I + 1] << 8));

    UnicodeString Container, Part;
    if (TOVIXFileURI::Parse(Name, Container, Part)) {
        if (TOVIXFileURI::Build(Container, Part) != Name) abort();
    } else if (!Container.empty() || !Part.empty()) {
        abort();
    }

    static const TInterfacePtr<IOVIXServiceFileURI3> Service(TOVIXServiceFileURI::Create());
    const TInterfacePtr<IOVIXString> Text = CreateOVIXString(Name);
    TInterfacePtr<IOVIXString> Result;
    (void)Service->ExtractFileName(Text.get(), OVIXOut(Result));
    (void)Service->ExtractFileParentName(Text.get(), OVIXOut(Result));
    for (Integer Flags = 0; Flags < 4; ++Flags) {
        (void)Service->ExtractFileExt(Text.get(), OVIXOut(Result), Flags);
        IOVIXString* Changed = CreateOVIXString(Name).Detach();
        (void)Service->ChangeFileExt(&Changed, Text.get(), Flags);
        Changed->_Release();
    }
    UnicodeString Path = Name;
    try {
        TOVIXFileURI::ProcessPathMacros(Path, 2);
        TOVIXFileURI::ProcessPathMacros(Path, 1);
    } catch (const Exception&) {
        // "%Profile%" without a core.
    }
    return 0;
}
