#pragma once

// The file formats the player can open, by kind (0 audio, 1 counted with audio, 2 playlists; a mask
// has bit 1 << kind): whether a file name is supported, the joined extension lists and the filters of
// file dialogs. Playlist extensions come from the playlist format registry. Also the plug-in service of
// file formats, to which file-format extensions add their formats. Every call locks.

#include "OVIX.API.FileManager.h"

#include "ZOL.Classes.h"
#include "ZOL.Threading.h"

#include <memory>
#include <vector>

class TOVIXFileManagerKnownFormatInfo final : public TObject
{
    RTL_CLASS(TOVIXFileManagerKnownFormatInfo, TObject)
public:
    // AExtensions gets a closing ";" when it lacks one.
    TOVIXFileManagerKnownFormatInfo(Byte AKind, UnicodeString ADescription, const UnicodeString& AExtensions);

    // "Description (*.a;*.b;)|*.a;*.b;", the list in parentheses cut to 128 characters and "...".
    [[nodiscard]] UnicodeString ToFilterString() const;

    Byte Kind;
    UnicodeString Description;
    UnicodeString Extensions;
};

class TOVIXFileManagerKnownFormats final
    : public TImplements<TZOLUnknownObject, IOVIXServiceFileFormats, IOVIXServiceAttrExtendable>
{
    RTL_CLASS(TOVIXFileManagerKnownFormats, TZOLUnknownObject)
public:
    static constexpr Integer AllKinds = 7;
    static constexpr Integer AudioKinds = 3;
    static constexpr Integer PlaylistKinds = 4;

    TOVIXFileManagerKnownFormats() = default;

    TOVIXFileManagerKnownFormatInfo* Register(const UnicodeString& ADescription, const UnicodeString& AExtensions,
                                              Byte AKind);
    [[nodiscard]] bool Contains(const TOVIXFileManagerKnownFormatInfo* AInfo);
    // URLs and virtual names always; else a format of AMask lists the extension (the newest first).
    [[nodiscard]] bool IsSupported(const UnicodeString& AFileName, Integer AMask = AllKinds);
    // The playlist extensions first (mask bit 2), then the formats' lists; each extension once.
    [[nodiscard]] UnicodeString GetExtensions(Integer AMask);
    // "All Supported" and "All Playlists" entries when asked, then the single entries sorted; ends "|".
    [[nodiscard]] UnicodeString GetFilter(Integer AMask, bool AWithAllEntries);

    // Plug-in flags (1 audio, 2 playlists, 3 both) as a kind mask; 0 for anything else.
    [[nodiscard]] static Integer FlagsToMask(Integer AFlags);

    HRESULT GetFormats(Integer AFlags, IOVIXString** AExtensions) override;
    HRESULT IsSupported(IOVIXString* AFileName, Integer AFlags) override;
    // An extension with the file-format interface and flags 1 or 2 registers its format; formats stay
    // when it goes.
    HRESULT RegisterExtension(IInterface* AExtension) override;
    HRESULT UnregisterExtension(IInterface*) override { return S_OK; }

private:
    [[nodiscard]] static bool InMask(const TOVIXFileManagerKnownFormatInfo& AInfo, Integer AMask)
    {
        return (AMask & (1 << AInfo.Kind)) != 0;
    }

    TZOLCriticalSection FLock{this, u"KnownFormats"};
    std::vector<std::unique_ptr<TOVIXFileManagerKnownFormatInfo>> FItems;
};
