#pragma once

// Data transfer: global memory blocks (the currency of the clipboard and of drag and drop), clipboard
// formats, the descriptors of data objects, and the clipboard itself.
//
// The clipboard keeps one byte string per format in a store. The store of this unit lives in the
// process; the window layer installs its own (the display's selections) with SetClipboardStore.

#include "OS.Com.h"
#include "RTL.Interfaces.h"
#include "RTL.Objects.h"

#include <memory>

// Global memory blocks. A handle is never used again once its block is freed; calls with a handle that
// is not a live block fail.

using HGLOBAL = NativeUInt;

inline constexpr Cardinal GMEM_FIXED = 0x00;
inline constexpr Cardinal GMEM_MOVEABLE = 0x02;
inline constexpr Cardinal GMEM_ZEROINIT = 0x40;
inline constexpr Cardinal GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// 0 when the memory cannot be had. Without GMEM_ZEROINIT the content is undefined.
[[nodiscard]] HGLOBAL GlobalAlloc(Cardinal AFlags, size_t ASize);
// The block's memory, which stays in place until the block is freed; nullptr for a bad handle. Locks
// count, and unlocking once for every lock is the caller's part.
[[nodiscard]] void* GlobalLock(HGLOBAL AHandle);
// False when the block is no longer locked afterwards (or the handle is bad).
bool GlobalUnlock(HGLOBAL AHandle);
// 0 for a bad handle.
[[nodiscard]] size_t GlobalSize(HGLOBAL AHandle);
// 0 on success, else the handle.
HGLOBAL GlobalFree(HGLOBAL AHandle);

// Clipboard formats

inline constexpr Word CF_TEXT = 1;
// A bitmap as the BMP file that TBitmap.SaveToStream writes.
inline constexpr Word CF_BITMAP = 2;
inline constexpr Word CF_UNICODETEXT = 13;
inline constexpr Word CF_HDROP = 15;

// The identifier of a named format, from 0xC000 up; the same name (ignoring ASCII case) always gives
// the same identifier within the process. 0 for an empty name.
[[nodiscard]] Word RegisterClipboardFormat(UnicodeStringView AName);
// The name a registered format was registered with; empty for other identifiers.
[[nodiscard]] UnicodeString GetClipboardFormatName(Word AFormat);

// Data objects' descriptors

inline constexpr Cardinal DVASPECT_CONTENT = 1;
inline constexpr Cardinal TYMED_NULL = 0;
inline constexpr Cardinal TYMED_HGLOBAL = 1;
inline constexpr Cardinal TYMED_FILE = 2;
inline constexpr Cardinal TYMED_ISTREAM = 4;

struct TFormatEtc
{
    Word cfFormat = 0;
    void* ptd = nullptr;
    Cardinal dwAspect = 0;
    Integer lindex = 0;
    Cardinal tymed = TYMED_NULL;

    friend bool operator==(const TFormatEtc&, const TFormatEtc&) = default;
};

// A medium owns its block (TYMED_HGLOBAL) or one reference to its stream (TYMED_ISTREAM) unless
// pUnkForRelease is set (the data then belongs to that object).
struct TStgMedium
{
    Cardinal tymed = TYMED_NULL;
    HGLOBAL hGlobal = 0;
    IInterface* pUnkForRelease = nullptr;
    IStream* pstm = nullptr;
};

// Frees the medium's block or releases its stream (or releases its owner) and empties the medium.
void ReleaseStgMedium(TStgMedium& AMedium);

// The clipboard's store: one byte string per format. Called on the main thread only.
class TClipboardStore
{
public:
    virtual ~TClipboardStore() = default;

    virtual void Clear() = 0;
    virtual void Put(Word AFormat, TBytes AData) = 0;
    [[nodiscard]] virtual bool Get(Word AFormat, TBytes& AData) = 0;
    [[nodiscard]] virtual bool Has(Word AFormat) = 0;
};

// Replaces the store; nullptr returns to the in-process store (empty again).
void SetClipboardStore(std::unique_ptr<TClipboardStore> AStore);
[[nodiscard]] TClipboardStore& ClipboardStore();

// The platform's clipboard object. Open and Close nest; the first change within an outermost Open
// clears the clipboard, so that the formats put during one Open replace its whole content. Text is
// read as CF_UNICODETEXT, else as CF_TEXT in the system's ANSI code page, up to the first zero.
class TClipboard : public TObject
{
    RTL_CLASS_INLINE(TClipboard, TObject)
public:
    TClipboard() = default;
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    void Open();
    void Close();
    void Clear();
    [[nodiscard]] bool HasFormat(Word AFormat);
    [[nodiscard]] UnicodeString GetAsText();
    // As CF_UNICODETEXT with its terminating zero.
    void SetAsText(UnicodeStringView AText);
    // Puts the block's bytes under the format and frees the block; nothing for a bad handle.
    void SetAsHandle(Word AFormat, HGLOBAL AHandle);

private:
    void Adding();

    Integer FOpenRefCount = 0;
    bool FEmptied = false;
};

// The process's clipboard object.
[[nodiscard]] TClipboard* Clipboard();
