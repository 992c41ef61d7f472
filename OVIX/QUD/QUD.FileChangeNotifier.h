#pragma once

// Changes, renames and deletions of files told to every view of them, in this process and in the other
// running instances, as text messages on the process-wide hub:
//   "OVIX:BatchFileRename"  "1" when a batch of changes begins, "0" when it ends;
//   "OVIX:FileChanging"     the file name;
//   "OVIX:FileChanged"      "name|kind|new name" (kind 0 content, 1 renamed, 2 deleted).
// A name holding "|" cannot be told: receivers ignore a changed message without exactly three parts.
//
// The first use also installs the hub's transport to the other instances: one Unix datagram socket per
// instance in $XDG_RUNTIME_DIR/OVIX (mode 0700), found by listing the folder. A datagram is taken only
// from a process of the same user; a message above 64 KiB is refused when sent; malformed ones are dropped.
//
// Threads: sending from any thread; listeners are called on the main thread.

#include "ZOL.Listeners.h"

#include <optional>

struct IQUDFileChangeNotification : public IInterface
{
    RTL_INTERFACE(IQUDFileChangeNotification, IInterface, "{B2CDF22C-9CDA-4680-BBCE-4E6CF222F1AA}")
    virtual void FileChanging(const UnicodeString& AFileName) = 0;
    // AKind: QUDFileChange; other values pass through.
    virtual void FileChanged(const UnicodeString& AFileName, Byte AKind, const UnicodeString& ANewFileName) = 0;
};

struct IQUDFileBatchOperationNotification : public IInterface
{
    RTL_INTERFACE(IQUDFileBatchOperationNotification, IInterface, "{D2039028-EA76-4B25-8370-3D456F96A1E2}")
    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;
};

namespace QUDFileChange {
inline constexpr Byte Content = 0;
inline constexpr Byte Renamed = 1;
inline constexpr Byte Deleted = 2;
} // namespace QUDFileChange

class TQUDFileChangeNotifier final : public TObject
{
    RTL_CLASS(TQUDFileChangeNotifier, TObject)
public:
    static constexpr UnicodeStringView BatchMessage = u"OVIX:BatchFileRename";
    static constexpr UnicodeStringView ChangingMessage = u"OVIX:FileChanging";
    static constexpr UnicodeStringView ChangedMessage = u"OVIX:FileChanged";

    TQUDFileChangeNotifier();
    ~TQUDFileChangeNotifier() override;

    void BeginBatch();
    void EndBatch();
    void FileChanging(const UnicodeString& AFileName);
    void FileChanged(const UnicodeString& AFileName, Byte AKind, const UnicodeString& ANewFileName);
    void FileChanged(const UnicodeString& AFileName) { FileChanged(AFileName, QUDFileChange::Content, {}); }
    void FileChanged(const UnicodeString& AFileName, bool ADeleted)
    {
        FileChanged(AFileName, ADeleted ? QUDFileChange::Deleted : QUDFileChange::Content, {});
    }

    // Both listener kinds on one list.
    [[nodiscard]] TZOLListenerList* Listeners() const noexcept { return FListeners; }

    // The hub's receiver.
    void MessageReceived(Integer AId, const UnicodeString& AText);

    // The changed message's text split into its three parts; empty unless there are exactly three.
    struct TChange
    {
        UnicodeString FileName;
        Integer Kind = 0;
        UnicodeString NewFileName;
    };
    [[nodiscard]] static std::optional<TChange> ParseChanged(UnicodeStringView AText);

private:
    void Send(Integer AId, const UnicodeString& AText);

    TZOLListenerList* FListeners;
    Integer FBatchMessageId;
    Integer FChangingMessageId;
    Integer FChangedMessageId;
};

// The process-wide notifier, created on first use.
[[nodiscard]] TQUDFileChangeNotifier* FileChangeNotifier();

// ---- The transport between instances ----

namespace QUDIPCDatagram {
inline constexpr size_t MaxSize = 65536;
// (id as 32 bits little-endian, the text as UTF-16LE); false when it would exceed MaxSize.
[[nodiscard]] bool Encode(Integer AId, UnicodeStringView AText, std::string& AData);
// False for a datagram shorter than the id or with half a code unit.
[[nodiscard]] bool Decode(const char* AData, size_t ASize, Integer& AId, UnicodeString& AText);
} // namespace QUDIPCDatagram

// Installs the hub's transport once; the folder is $XDG_RUNTIME_DIR/OVIX unless AFolder is given (tests).
// False when no socket could be set up (the hub then stays local).
bool QUDInstallIPCTransport(const UnicodeString& AFolder = {});
