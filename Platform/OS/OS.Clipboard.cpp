#include "OS.Clipboard.h"

#include "RTL.Encoding.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

// Global memory blocks

struct TGlobalBlock
{
    std::unique_ptr<Byte[]> Memory;
    size_t Size = 0;
    Integer LockCount = 0;
};

class TGlobalBlocks
{
public:
    static TGlobalBlocks& Instance()
    {
        static TGlobalBlocks Blocks;
        return Blocks;
    }

    HGLOBAL Add(TGlobalBlock ABlock)
    {
        const std::lock_guard Guard(FLock);
        const HGLOBAL Handle = FNextHandle++;
        FBlocks.emplace(Handle, std::move(ABlock));
        return Handle;
    }
    bool Remove(HGLOBAL AHandle)
    {
        const std::lock_guard Guard(FLock);
        return FBlocks.erase(AHandle) == 1;
    }
    // Runs AAction on the live block of the handle; ADefault for a bad handle.
    template <class TAction, class TResult> TResult With(HGLOBAL AHandle, TResult ADefault, TAction&& AAction)
    {
        const std::lock_guard Guard(FLock);
        const auto Found = FBlocks.find(AHandle);
        return Found == FBlocks.end() ? ADefault : AAction(Found->second);
    }

private:
    TGlobalBlocks() = default;

    std::mutex FLock;
    std::unordered_map<HGLOBAL, TGlobalBlock> FBlocks;
    HGLOBAL FNextHandle = 1;
};

// Clipboard formats

class TFormatNames
{
public:
    static TFormatNames& Instance()
    {
        static TFormatNames Names;
        return Names;
    }

    Word Register(UnicodeStringView AName)
    {
        const std::lock_guard Guard(FLock);
        const UnicodeString Key = UpperCase(AName);
        if (const auto Found = FIds.find(Key); Found != FIds.end()) return Found->second;
        if (FNames.size() > 0xFFFF - FirstFormat) return 0;
        const Word Id = Word(FirstFormat + FNames.size());
        FNames.emplace_back(AName);
        FIds.emplace(Key, Id);
        return Id;
    }
    UnicodeString Name(Word AFormat)
    {
        const std::lock_guard Guard(FLock);
        return AFormat >= FirstFormat && size_t(AFormat - FirstFormat) < FNames.size()
                   ? FNames[AFormat - FirstFormat]
                   : UnicodeString();
    }

private:
    static constexpr Word FirstFormat = 0xC000;

    TFormatNames() = default;

    std::mutex FLock;
    std::vector<UnicodeString> FNames;
    std::map<UnicodeString, Word> FIds;
};

// The in-process store

class TProcessClipboardStore final : public TClipboardStore
{
public:
    void Clear() override { FData.clear(); }
    void Put(Word AFormat, TBytes AData) override { FData[AFormat] = std::move(AData); }
    bool Get(Word AFormat, TBytes& AData) override
    {
        const auto Found = FData.find(AFormat);
        if (Found == FData.end()) return false;
        AData = Found->second;
        return true;
    }
    bool Has(Word AFormat) override { return FData.contains(AFormat); }

private:
    std::map<Word, TBytes> FData;
};

// Keeps the clipboard open for one change.
class TOpenScope
{
public:
    explicit TOpenScope(TClipboard& AClipboard) : FClipboard(AClipboard) { FClipboard.Open(); }
    ~TOpenScope() { FClipboard.Close(); }
    TOpenScope(const TOpenScope&) = delete;
    TOpenScope& operator=(const TOpenScope&) = delete;

private:
    TClipboard& FClipboard;
};

std::unique_ptr<TClipboardStore>& StoreSlot()
{
    static std::unique_ptr<TClipboardStore> Store = std::make_unique<TProcessClipboardStore>();
    return Store;
}

} // namespace

// Global memory blocks

HGLOBAL GlobalAlloc(Cardinal AFlags, size_t ASize)
{
    TGlobalBlock Block;
    // new[] of zero bytes still gives a distinct address.
    Block.Memory.reset(new (std::nothrow) Byte[ASize == 0 ? 1 : ASize]);
    if (!Block.Memory) return 0;
    if (AFlags & GMEM_ZEROINIT) std::memset(Block.Memory.get(), 0, ASize);
    Block.Size = ASize;
    return TGlobalBlocks::Instance().Add(std::move(Block));
}

void* GlobalLock(HGLOBAL AHandle)
{
    return TGlobalBlocks::Instance().With(AHandle, static_cast<void*>(nullptr), [](TGlobalBlock& ABlock) {
        ++ABlock.LockCount;
        return static_cast<void*>(ABlock.Memory.get());
    });
}

bool GlobalUnlock(HGLOBAL AHandle)
{
    return TGlobalBlocks::Instance().With(AHandle, false, [](TGlobalBlock& ABlock) {
        if (ABlock.LockCount > 0) --ABlock.LockCount;
        return ABlock.LockCount > 0;
    });
}

size_t GlobalSize(HGLOBAL AHandle)
{
    return TGlobalBlocks::Instance().With(AHandle, size_t(0),
                                          [](TGlobalBlock& ABlock) { return ABlock.Size; });
}

HGLOBAL GlobalFree(HGLOBAL AHandle)
{
    return TGlobalBlocks::Instance().Remove(AHandle) ? 0 : AHandle;
}

// Clipboard formats

Word RegisterClipboardFormat(UnicodeStringView AName)
{
    return AName.empty() ? 0 : TFormatNames::Instance().Register(AName);
}

UnicodeString GetClipboardFormatName(Word AFormat)
{
    return TFormatNames::Instance().Name(AFormat);
}

// Data objects' descriptors

void ReleaseStgMedium(TStgMedium& AMedium)
{
    if (AMedium.pUnkForRelease)
        AMedium.pUnkForRelease->_Release();
    else if (AMedium.tymed == TYMED_HGLOBAL)
        GlobalFree(AMedium.hGlobal);
    else if (AMedium.tymed == TYMED_ISTREAM && AMedium.pstm)
        AMedium.pstm->_Release();
    AMedium = TStgMedium();
}

// The clipboard's store

void SetClipboardStore(std::unique_ptr<TClipboardStore> AStore)
{
    StoreSlot() = AStore ? std::move(AStore) : std::make_unique<TProcessClipboardStore>();
}

TClipboardStore& ClipboardStore()
{
    return *StoreSlot();
}

// TClipboard

void TClipboard::Open()
{
    ++FOpenRefCount;
}

void TClipboard::Close()
{
    if (FOpenRefCount == 0) return;
    if (--FOpenRefCount == 0) FEmptied = false;
}

void TClipboard::Clear()
{
    const TOpenScope Scope(*this);
    ClipboardStore().Clear();
    FEmptied = true;
}

void TClipboard::Adding()
{
    if (FEmptied) return;
    ClipboardStore().Clear();
    FEmptied = true;
}

bool TClipboard::HasFormat(Word AFormat)
{
    return ClipboardStore().Has(AFormat);
}

UnicodeString TClipboard::GetAsText()
{
    TBytes Data;
    if (ClipboardStore().Get(CF_UNICODETEXT, Data)) {
        UnicodeString Text(Data.size() / 2, u'\0');
        std::memcpy(Text.data(), Data.data(), Text.size() * 2);
        return Text.substr(0, Text.find(u'\0'));
    }
    if (!ClipboardStore().Get(CF_TEXT, Data)) return {};
    const size_t Length = std::find(Data.begin(), Data.end(), Byte(0)) - Data.begin();
    return TEncoding::ANSI()->GetString(Data.data(), Length);
}

void TClipboard::SetAsText(UnicodeStringView AText)
{
    const UnicodeString Text(AText);
    const Byte* Data = reinterpret_cast<const Byte*>(Text.c_str());
    const TOpenScope Scope(*this);
    Adding();
    ClipboardStore().Put(CF_UNICODETEXT, TBytes(Data, Data + (Text.size() + 1) * sizeof(Char)));
}

void TClipboard::SetAsHandle(Word AFormat, HGLOBAL AHandle)
{
    const Byte* Data = static_cast<const Byte*>(GlobalLock(AHandle));
    if (!Data) return;
    TBytes Bytes(Data, Data + GlobalSize(AHandle));
    GlobalUnlock(AHandle);
    GlobalFree(AHandle);
    const TOpenScope Scope(*this);
    Adding();
    ClipboardStore().Put(AFormat, std::move(Bytes));
}

TClipboard* Clipboard()
{
    static TClipboard Instance;
    return &Instance;
}
