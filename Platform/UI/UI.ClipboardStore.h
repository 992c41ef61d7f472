#pragma once

// The clipboard on the display: the store behind the platform's clipboard (OS.Clipboard.h) that the
// window layer installs with its backend.
//
// While the program holds the clipboard its formats are kept here, and other programs get them through
// the backend as the display's targets (UI.DataExchange.h). Once another program takes the clipboard,
// reads go to that program's data, each waiting for it at most 2 s. GUI thread only.

#include "UI.WindowBackend.h"

#include "OS.Clipboard.h"

#include <map>
#include <memory>

class TDisplayClipboardStore final : public TClipboardStore
{
public:
    explicit TDisplayClipboardStore(IWindowBackend& ABackend) : FBackend(ABackend) {}

    // The program takes the clipboard, empty.
    void Clear() override;
    void Put(Word AFormat, TBytes AData) override;
    [[nodiscard]] bool Get(Word AFormat, TBytes& AData) override;
    [[nodiscard]] bool Has(Word AFormat) override;

private:
    class TFormats;

    // The program's formats while it holds the clipboard, else nullptr.
    [[nodiscard]] TFormats* Held();

    IWindowBackend& FBackend;
    std::shared_ptr<TFormats> FFormats;
};
