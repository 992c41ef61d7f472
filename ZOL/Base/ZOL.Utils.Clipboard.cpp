#include "ZOL.Utils.Clipboard.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.Encodings.h"

#include <cstring>
#include <memory>

RTL_REGISTER_CLASS(TZOLGlobalMemory);
RTL_REGISTER_CLASS(TZOLGlobalMemoryStream);

namespace {

// The file-list block's header.
struct TDropFiles
{
    Cardinal pFiles = 0;
    Integer pt[2] = {0, 0};
    Cardinal fNC = 0;
    Cardinal fWide = 0;
};
static_assert(sizeof(TDropFiles) == 20);

// A block locked for the scope.
class TLockedBlock
{
public:
    explicit TLockedBlock(HGLOBAL ABlock)
        : FBlock(ABlock), FMemory(static_cast<const Byte*>(GlobalLock(ABlock))),
          FSize(FMemory ? GlobalSize(ABlock) : 0)
    {}
    ~TLockedBlock()
    {
        if (FMemory) GlobalUnlock(FBlock);
    }
    TLockedBlock(const TLockedBlock&) = delete;
    TLockedBlock& operator=(const TLockedBlock&) = delete;

    [[nodiscard]] const Byte* Memory() const { return FMemory; }
    [[nodiscard]] size_t Size() const { return FSize; }

private:
    HGLOBAL FBlock;
    const Byte* FMemory;
    size_t FSize;
};

// The characters from AOffset up to the first zero or the block's end, and whether a zero ended them.
UnicodeString WideTextAt(const TLockedBlock& ABlock, size_t AOffset, bool& ATerminated)
{
    UnicodeString Text;
    size_t Offset = AOffset;
    for (; Offset + sizeof(Char) <= ABlock.Size(); Offset += sizeof(Char)) {
        Char C;
        std::memcpy(&C, ABlock.Memory() + Offset, sizeof(C));
        if (C == 0) break;
        Text += C;
    }
    ATerminated = Offset + sizeof(Char) <= ABlock.Size();
    return Text;
}

std::string_view AnsiTextAt(const TLockedBlock& ABlock, size_t AOffset, bool& ATerminated)
{
    const char* Start = reinterpret_cast<const char*>(ABlock.Memory()) + AOffset;
    const size_t Length = strnlen(Start, ABlock.Size() - AOffset);
    ATerminated = AOffset + Length < ABlock.Size();
    return std::string_view(Start, Length);
}

} // namespace

// Formats

Word zoClipboardFormatConfig()
{
    return RegisterClipboardFormat(u"text/ovix-config");
}

Word zoClipboardFormatUriList()
{
    return RegisterClipboardFormat(u"text/ovix-uri-list");
}

Word zoClipboardFormatShellIDList()
{
    return RegisterClipboardFormat(u"Shell IDList Array");
}

// TZOLGlobalMemory

HGLOBAL TZOLGlobalMemory::Alloc(const void* AData, size_t ASize)
{
    if (ASize == 0) return 0;
    const HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, ASize);
    void* Memory = GlobalLock(Block);
    if (!Memory) {
        GlobalFree(Block);
        return 0;
    }
    std::memcpy(Memory, AData, ASize);
    GlobalUnlock(Block);
    return Block;
}

HGLOBAL TZOLGlobalMemory::FromFileList(const TZOLStringList* AList)
{
    size_t Characters = 1;
    for (Integer I = 0; I < AList->Count(); ++I)
        Characters += AList->GetString(I).size() + 1;
    const HGLOBAL Block = GlobalAlloc(GHND, sizeof(TDropFiles) + Characters * sizeof(Char));
    Byte* Memory = static_cast<Byte*>(GlobalLock(Block));
    if (!Memory) {
        GlobalFree(Block);
        return 0;
    }
    TDropFiles Header;
    Header.pFiles = sizeof(TDropFiles);
    Header.fWide = 0xFFFFFFFF;
    std::memcpy(Memory, &Header, sizeof(Header));
    Byte* Name = Memory + sizeof(TDropFiles);
    for (Integer I = 0; I < AList->Count(); ++I) {
        const UnicodeString Text = AList->GetString(I);
        std::memcpy(Name, Text.data(), Text.size() * sizeof(Char));
        Name += (Text.size() + 1) * sizeof(Char);
    }
    GlobalUnlock(Block);
    return Block;
}

TZOLStringList* TZOLGlobalMemory::ToFileList(HGLOBAL ABlock)
{
    const TLockedBlock Block(ABlock);
    if (!Block.Memory() || Block.Size() < sizeof(TDropFiles)) return nullptr;
    TDropFiles Header;
    std::memcpy(&Header, Block.Memory(), sizeof(Header));
    const bool Wide = Header.fWide != 0;
    std::unique_ptr<TZOLStringList> Result;
    // A name that runs to the block's end without its zero is cut off there and ends the list.
    bool Terminated = true;
    for (size_t Offset = Header.pFiles; Terminated && Offset < Block.Size();) {
        UnicodeString Name;
        if (Wide) {
            Name = WideTextAt(Block, Offset, Terminated);
            Offset += (Name.size() + 1) * sizeof(Char);
        } else {
            const std::string_view Bytes = AnsiTextAt(Block, Offset, Terminated);
            Name = zoStringFromAnsiString(Bytes);
            Offset += Bytes.size() + 1;
        }
        if (Name.empty()) break;
        if (!Result) Result.reset(TZOLStringList::Create());
        Result->Add(Name);
    }
    return Result.release();
}

UnicodeString TZOLGlobalMemory::ToString(HGLOBAL ABlock, bool AWide)
{
    const TLockedBlock Block(ABlock);
    if (!Block.Memory()) return {};
    bool Terminated = false;
    return AWide ? WideTextAt(Block, 0, Terminated)
                 : zoStringFromAnsiString(AnsiTextAt(Block, 0, Terminated));
}

UnicodeString TZOLGlobalMemory::ToString(const TStgMedium& AMedium, Word AFormat)
{
    switch (AFormat) {
    case CF_UNICODETEXT:
        return ToString(AMedium.hGlobal, true);
    case CF_HDROP: {
        const std::unique_ptr<TZOLStringList> List(ToFileList(AMedium.hGlobal));
        return List ? List->GetText() : UnicodeString();
    }
    default:
        return ToString(AMedium.hGlobal, false);
    }
}

// TZOLGlobalMemoryStream

TZOLGlobalMemoryStream::TZOLGlobalMemoryStream(HGLOBAL ABlock) : FBlock(ABlock)
{
    if (void* Memory = GlobalLock(FBlock)) SetPointer(Memory, Int64(GlobalSize(FBlock)));
}

TZOLGlobalMemoryStream::~TZOLGlobalMemoryStream()
{
    if (Memory()) GlobalUnlock(FBlock);
}

// Descriptors and media

TFormatEtc zoMakeFormatEtc(Word AFormat)
{
    return TFormatEtc{AFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

bool zoMediumFromData(const void* AData, size_t ASize, TStgMedium& AMedium)
{
    AMedium = TStgMedium{TYMED_HGLOBAL, TZOLGlobalMemory::Alloc(AData, ASize), nullptr};
    return AMedium.hGlobal != 0;
}

bool zoMediumToFileList(const TStgMedium& AMedium, TZOLStringList*& AList)
{
    if (AMedium.tymed != TYMED_HGLOBAL) return false;
    AList = TZOLGlobalMemory::ToFileList(AMedium.hGlobal);
    return AList != nullptr;
}

bool zoMediumToStream(const TStgMedium& AMedium, TStream*& AStream)
{
    if (AMedium.tymed != TYMED_HGLOBAL) return false;
    AStream = TZOLGlobalMemoryStream::Create(AMedium.hGlobal);
    return true;
}

// The clipboard

bool zoClipboardHasText(TClipboard* AClipboard)
{
    return AClipboard->HasFormat(CF_TEXT) || AClipboard->HasFormat(CF_UNICODETEXT);
}

UnicodeString zoClipboardGetText(TClipboard* AClipboard)
{
    return AClipboard->GetAsText();
}

void zoClipboardSetText(TClipboard* AClipboard, const UnicodeString& AText)
{
    AClipboard->Open();
    try {
        AClipboard->Clear();
        AClipboard->SetAsHandle(CF_UNICODETEXT,
                                TZOLGlobalMemory::Alloc(AText.c_str(), (AText.size() + 1) * sizeof(Char)));
    } catch (...) {
        AClipboard->Close();
        throw;
    }
    AClipboard->Close();
}

void zoClipboardSetFiles(TClipboard* AClipboard, const TZOLStringList* AList)
{
    AClipboard->SetAsHandle(CF_HDROP, TZOLGlobalMemory::FromFileList(AList));
}

void zoClipboardSetData(Word AFormat, TCustomMemoryStream* AStream)
{
    Clipboard()->SetAsHandle(AFormat, TZOLGlobalMemory::Alloc(AStream->Memory(), size_t(AStream->GetSize())));
}
