#pragma once

// Turning one name into the files it stands for: the receivers that take the names, the attribute set of
// the caller's options, the object-expander interface and the built-in expanders of folders, symbolic
// links (the shortcuts here) and playlist files, and the hooks the file manager installs for the lower
// layers (file dates, format, clipping of virtual files, existence, the part at a position).
//
// Expansion is bounded: a nested expansion (subfolders, a link, a playlist naming a folder or a playlist)
// carries the chain of folders and playlist files it is in (by device and inode), skips what is already on
// the chain and stops at a depth of 16. What a playlist names is only read.

#include "OVIX.API.FileManager.h"
#include "QUD.FileInfo.h"

#include "RTL.Variants.h"

#include <map>
#include <utility>
#include <vector>

class TOVIXFileManagerExpandAttributes;
class TZOLSearchPaths;

// Takes one expanded name; ACancel set stops the expansion. Called on the expanding thread.
struct IOVIXFileManagerFilesReceiver : public IInterface
{
    RTL_INTERFACE(IOVIXFileManagerFilesReceiver, IInterface, "{6B0F3A27-93D4-4E7B-8C15-2A9E4D7F1B36}")
    virtual void ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, bool& ACancel) = 0;
};

// Asked before a folder is scanned: ASkip leaves it out.
struct IOVIXFileManagerPathReceiver : public IInterface
{
    RTL_INTERFACE(IOVIXFileManagerPathReceiver, IInterface, "{D2A1C9E4-5F68-4B70-9E31-7C0B8A6D4F12}")
    virtual void ReceivePath(const UnicodeString& APath, bool& ASkip, bool& ACancel) = 0;
};

// Claims a source (true) and hands what it finds to the file manager's expansion. AFileAttributes as the
// file system reports them, 0xFFFFFFFF when unknown.
struct IOVIXFileManagerObjectExpander : public IInterface
{
    RTL_INTERFACE(IOVIXFileManagerObjectExpander, IInterface, "{9E47B1D0-2C3A-4F85-A6D9-0B1E5C7F3A28}")
    virtual bool Expand(const UnicodeString& AFileName, Cardinal AFileAttributes,
                        IOVIXFileManagerFilesReceiver* AReceiver, TOVIXFileManagerExpandAttributes* AAttributes,
                        bool& ATerminated) = 0;
};

// The caller's options by exact key: "ScanForExts", "Recursive", "Recursive" + a folder, "SortChildren",
// "CheckExt", "fmaExpandContainers". Also the chain of the expansion in progress.
class TOVIXFileManagerExpandAttributes final : public TObject
{
    RTL_CLASS(TOVIXFileManagerExpandAttributes, TObject)
public:
    static constexpr size_t MaxDepth = 16;

    TOVIXFileManagerExpandAttributes() = default;

    void SetValue(const UnicodeString& AKey, const Variant& AValue) { FValues[AKey] = AValue; }
    [[nodiscard]] bool GetBoolean(const UnicodeString& AKey, bool ADefault) const;
    [[nodiscard]] UnicodeString GetString(const UnicodeString& AKey) const;
    // Clears, then copies every pair (not the chain).
    void Assign(const TOVIXFileManagerExpandAttributes* ASource);
    // An empty AExtensions becomes the known audio extensions; each folder of the list gets its own
    // "Recursive" key, written with the path as the list holds it.
    void Setup(UnicodeString& AExtensions, bool ARecursive, const TZOLSearchPaths* ASearchPaths);

    // The expansion chain: Enter is false (and nothing is entered) for a file or folder already on the
    // chain or beyond the depth; each true Enter is matched by a Leave.
    [[nodiscard]] bool Enter(const UnicodeString& AFileName);
    void Leave() { FChain.pop_back(); }

private:
    std::map<UnicodeString, Variant> FValues;
    std::vector<std::pair<UInt64, UInt64>> FChain;
};

class TOVIXFileManagerExpanderDirectory final : public TImplements<TInterfacedObject, IOVIXFileManagerObjectExpander>
{
    RTL_CLASS(TOVIXFileManagerExpanderDirectory, TInterfacedObject)
public:
    TOVIXFileManagerExpanderDirectory() = default;
    bool Expand(const UnicodeString& AFileName, Cardinal AFileAttributes, IOVIXFileManagerFilesReceiver* AReceiver,
                TOVIXFileManagerExpandAttributes* AAttributes, bool& ATerminated) override;
};

class TOVIXFileManagerExpanderShortcut final : public TImplements<TInterfacedObject, IOVIXFileManagerObjectExpander>
{
    RTL_CLASS(TOVIXFileManagerExpanderShortcut, TInterfacedObject)
public:
    TOVIXFileManagerExpanderShortcut() = default;
    bool Expand(const UnicodeString& AFileName, Cardinal AFileAttributes, IOVIXFileManagerFilesReceiver* AReceiver,
                TOVIXFileManagerExpandAttributes* AAttributes, bool& ATerminated) override;
};

class TOVIXFileManagerPlaylistExpander final : public TImplements<TInterfacedObject, IOVIXFileManagerObjectExpander>
{
    RTL_CLASS(TOVIXFileManagerPlaylistExpander, TInterfacedObject)
public:
    TOVIXFileManagerPlaylistExpander() = default;
    bool Expand(const UnicodeString& AFileName, Cardinal AFileAttributes, IOVIXFileManagerFilesReceiver* AReceiver,
                TOVIXFileManagerExpandAttributes* AAttributes, bool& ATerminated) override;

    class TExpander;
};

// The hooks of the lower layers through the file manager; Uninstall restores the plain ones.
void OVIXInstallFileManagerHooks();
void OVIXUninstallFileManagerHooks();
