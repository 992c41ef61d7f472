#pragma once

// A plug-in's own kind of generated playlist: TOVIXPlaylistPluginBasedPreimage wraps the plug-in's preimage
// object so that the playlist treats it like any other preimage, under the factory whose ID the object
// names; its task asks the object for its files on a pool thread and expands them with the file manager.
//
// Calls into the plug-in are guarded: what escapes goes to the core's plug-in exception slot and counts
// as a failed call. The plug-in's listener calls may come from any thread and run on the main thread.

#include "OVIX.API.Playlists.h"
#include "OVIX.Playlists.Preimages.h"

#include "OVIX.FileManager.Expanders.h"

class TOVIXPlaylistPluginBasedPreimage final
    : public TImplements<TOVIXPlaylistCustomPreimage, IOVIXPlaylistPreimageListener>
{
    RTL_CLASS(TOVIXPlaylistPluginBasedPreimage, TOVIXPlaylistCustomPreimage)
public:
    // The longest configuration read back, in hexadecimal digits.
    static constexpr size_t MaxConfigText = 64u << 20;

    // Raises "Factory with \"%s\" ID was not found" when no factory has the object's ID (property 1).
    explicit TOVIXPlaylistPluginBasedPreimage(IOVIXPlaylistPreimage* APluginObject);
    // Finalizes and releases the plug-in's object.
    void BeforeDestruction() override;

    [[nodiscard]] IOVIXPlaylistPreimage* PluginObject() const noexcept { return FPluginObject.get(); }

    // ---- The kind's part ----
    [[nodiscard]] bool IsAutoSync() override;
    [[nodiscard]] bool IsEmpty() override { return !FPluginObject; }
    [[nodiscard]] bool HasDialog() override;
    bool ShowDialog(HWND AOwner) override;
    // Takes the sorting template from the plug-in (property 4) first.
    [[nodiscard]] TOVIXPlaylistCustomPreimageTask* CreateTask() override;
    void FactoryRemoved() override;
    // The sorting template; the plug-in's settings only between objects of the same ID.
    void AssignFrom(TOVIXPlaylistCustomPreimage* ASource) override;
    // The plug-in's settings as the node's text, two hexadecimal digits per byte. A text that is too long
    // or no hexadecimal leaves the plug-in's settings as they were.
    void ConfigLoad(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext) override;
    void ConfigSave(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext) override;

    // ---- IOVIXPlaylistPreimageListener ----
    HRESULT DataChanged() override;
    HRESULT SettingsChanged() override;

private:
    // Runs ACall into the plug-in's object; false when it raised.
    template <class F> bool Guarded(F&& ACall);
    [[nodiscard]] UnicodeString PluginID();
    // The plug-in's settings into AStream (a plug-in stream).
    bool SaveSettings(TStream* AStream);
    void LoadSettings(TStream* AStream);

    TInterfacePtr<IOVIXPlaylistPreimage> FPluginObject;
};

class TOVIXPlaylistPluginBasedPreimageTask final
    : public TImplements<TOVIXPlaylistCustomPreimageTask, IOVIXFileManagerFilesReceiver>
{
    RTL_CLASS(TOVIXPlaylistPluginBasedPreimageTask, TOVIXPlaylistCustomPreimageTask)
public:
    explicit TOVIXPlaylistPluginBasedPreimageTask(TOVIXPlaylistPluginBasedPreimage* APreimage);
    ~TOVIXPlaylistPluginBasedPreimageTask() override;

    void ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, bool& ACancel) override;

protected:
    void CollectFiles() override;

private:
    class TOwner;
    TInterfacePtr<IOVIXPlaylistPreimage> FPluginObject;
    TOwner* FOwner;
};
