#pragma once

// The lyrics provider built into the program: lyrics files beside the audio file.

#include "OVIX.FileManager.Services.Lyrics.h"

// Looks for each of the program-wide file-name templates expanded with the file's values, with each
// timed-text format's extension in the repository's order (LRC, SRT, TXT), relative names against the
// audio file's folder; the first that exists is loaded. Tag values are made file-name components before
// they go into a template, so they cannot lead out of that folder. Category 1 (local files).
class TOVIXLyricsServiceFileBasedProvider final : public TImplements<TInterfacedObject, IOVIXExtensionLyricsProvider>
{
    RTL_CLASS(TOVIXLyricsServiceFileBasedProvider, TInterfacedObject)
public:
    TOVIXLyricsServiceFileBasedProvider() = default;

    // E_FAIL when no candidate exists or loads.
    HRESULT Get(IOVIXTaskOwner* AOwner, IOVIXFileInfo* AFileInfo, Integer AFlags, IOVIXLyrics* ALyrics) override;
    Integer GetCategory() override { return 1; }

    // The candidates for AFileInfo, in the order they are tried.
    [[nodiscard]] static std::vector<UnicodeString> Candidates(IOVIXFileInfo* AFileInfo);
};

class TOVIXLyricsServiceBuiltInExtensions
{
public:
    TOVIXLyricsServiceBuiltInExtensions() = delete;

    // A new file-based provider as an extension of the lyrics service.
    static void Register();
};
