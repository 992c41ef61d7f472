#pragma once

// Conversions between the program's data and global memory blocks, the currency of the clipboard and
// of drag and drop: the program's clipboard formats, the file-list block (which serves the standard
// file-drop format and the program's URI-list format), texts in both character widths, a block seen as a
// stream, the descriptors of data objects, and putting data on the clipboard.
//
// File-list block, little-endian: pFiles (offset of the first name, 20), the drop point (two 32-bit
// integers), the non-client flag (32 bits), fWide (32 bits, non-zero for UTF-16 names); then the names,
// each followed by one zero character, and one more zero character at the end.
//
// Blocks handed to the clipboard belong to it; blocks read through a medium belong to the medium's
// owner. Clipboard calls belong to the main thread; the conversions have no shared state.

#include "OS.Clipboard.h"
#include "RTL.Streams.h"

class TZOLStringList;

// Formats, registered by name on every call: "text/ovix-config", "text/ovix-uri-list",
// "Shell IDList Array".
[[nodiscard]] Word zoClipboardFormatConfig();
[[nodiscard]] Word zoClipboardFormatUriList();
[[nodiscard]] Word zoClipboardFormatShellIDList();

class TZOLGlobalMemory final : public TObject
{
    RTL_CLASS(TZOLGlobalMemory, TObject)
public:
    TZOLGlobalMemory() = delete;

    // A movable block with a copy of the data; none (0) for a size of 0.
    [[nodiscard]] static HGLOBAL Alloc(const void* AData, size_t ASize);
    [[nodiscard]] static HGLOBAL FromFileList(const TZOLStringList* AList);
    // A new list of the block's names, or nil when it holds none or cannot be read. Names are read within
    // the block only.
    [[nodiscard]] static TZOLStringList* ToFileList(HGLOBAL ABlock);
    // The zero-terminated text of the block (or all of it without a zero): UTF-16 with AWide, else
    // single-byte text in the system's ANSI code page.
    using TObject::ToString;
    [[nodiscard]] static UnicodeString ToString(HGLOBAL ABlock, bool AWide);
    // By format: CF_UNICODETEXT UTF-16, CF_HDROP the names each followed by CR LF, others single-byte.
    [[nodiscard]] static UnicodeString ToString(const TStgMedium& AMedium, Word AFormat);
};

// A read-only stream over a block, which stays locked while the stream lives. The block is not freed.
class TZOLGlobalMemoryStream : public TCustomMemoryStream
{
    RTL_CLASS(TZOLGlobalMemoryStream, TCustomMemoryStream)
public:
    // A zero handle gives an empty stream.
    explicit TZOLGlobalMemoryStream(HGLOBAL ABlock);
    ~TZOLGlobalMemoryStream() override;
    TZOLGlobalMemoryStream(const TZOLGlobalMemoryStream&) = delete;
    TZOLGlobalMemoryStream& operator=(const TZOLGlobalMemoryStream&) = delete;

private:
    HGLOBAL FBlock;
};

// Descriptors and media (always TYMED_HGLOBAL here)

[[nodiscard]] TFormatEtc zoMakeFormatEtc(Word AFormat);
// True when a block was made.
bool zoMediumFromData(const void* AData, size_t ASize, TStgMedium& AMedium);
// False, leaving the medium alone, for other media; true when a list resulted.
bool zoMediumToFileList(const TStgMedium& AMedium, TZOLStringList*& AList);
// A new stream on the medium's block; false for other media.
bool zoMediumToStream(const TStgMedium& AMedium, TStream*& AStream);

// The clipboard

[[nodiscard]] bool zoClipboardHasText(TClipboard* AClipboard);
[[nodiscard]] UnicodeString zoClipboardGetText(TClipboard* AClipboard);
// Replaces the content by the text as CF_UNICODETEXT with its terminating zero.
void zoClipboardSetText(TClipboard* AClipboard, const UnicodeString& AText);
// The file-list block as CF_HDROP.
void zoClipboardSetFiles(TClipboard* AClipboard, const TZOLStringList* AList);
// The stream's bytes under the format, on the process's clipboard.
void zoClipboardSetData(Word AFormat, TCustomMemoryStream* AStream);
