/*
 * Keeps the program's clipboard formats in an object shared with the display backend. Reads and
 * writes first check that the backend still holds that very object; if not, a read goes to the
 * other owner's data.
 */
#include "UI.ClipboardStore.h"

class TDisplayClipboardStore::TFormats final : public TProgramDisplayData
{
public:
    std::map<Word, TBytes> Data;

    [[nodiscard]] std::vector<Word> Formats() override
    {
        std::vector<Word> Result;
        for (const auto& [Format, Bytes] : Data)
            Result.push_back(Format);
        return Result;
    }
    [[nodiscard]] bool GetFormat(Word AFormat, TBytes& AData) override
    {
        const auto It = Data.find(AFormat);
        if (It == Data.end()) return false;
        AData = It->second;
        return true;
    }
};

TDisplayClipboardStore::TFormats* TDisplayClipboardStore::Held()
{
    // Ownership is a matter of identity: once the backend returns another object, FFormats is
    // stale and must not be served.
    return FFormats && FBackend.Clipboard() == FFormats ? FFormats.get() : nullptr;
}

void TDisplayClipboardStore::Clear()
{
    FFormats = std::make_shared<TFormats>();
    FBackend.SetClipboard(FFormats);
}

void TDisplayClipboardStore::Put(Word AFormat, TBytes AData)
{
    // Without the clipboard, Clear takes it first, so the other owner's formats are gone before
    // this one is added.
    if (!Held()) Clear();
    FFormats->Data[AFormat] = std::move(AData);
}

bool TDisplayClipboardStore::Get(Word AFormat, TBytes& AData)
{
    if (TFormats* Own = Held()) return Own->GetFormat(AFormat, AData);
    const std::shared_ptr<IDisplayData> Other = FBackend.Clipboard();
    return Other && DisplayDataGetFormat(*Other, AFormat, AData);
}

bool TDisplayClipboardStore::Has(Word AFormat)
{
    if (TFormats* Own = Held()) return Own->Data.contains(AFormat);
    const std::shared_ptr<IDisplayData> Other = FBackend.Clipboard();
    return Other && DisplayDataHasFormat(*Other, AFormat);
}
