#pragma once

// The tag library as the file manager and plug-ins reach it: reading a file's tags into a plug-in file
// info. Reading only reads: the file is opened read-only.

#include "OVIX.API.FileManager.h"

#include "RTL.Streams.h"

class TOVIXServiceTagsLibrary
{
public:
    TOVIXServiceTagsLibrary() = delete;

    // Through the file manager's buffered stream, the extension (a double one when the name has it) as
    // the container hint. E_FAIL when the file cannot be opened or holds no known container.
    static HRESULT ReadTagsFromFile(const UnicodeString& AFileName, IOVIXFileInfo* AInfo);
    // The name a file stream reports is the hint.
    static HRESULT ReadTagsFromStream(IOVIXStream* AStream, IOVIXFileInfo* AInfo);
    // E_INVALIDARG without a stream or for a file info that is not ours; the chapters are copied when
    // the file info carries a list.
    static HRESULT ReadTags(IOVIXStream* AStream, const UnicodeString& ANameHint, IOVIXFileInfo* AInfo);
};
