/*
 * Owns the one backend in use and creates the default on demand. Installing a backend, at first
 * use or through SetWindowBackend, also raises the generation and sets a clipboard store built on
 * that backend.
 */
#include "UI.WindowBackend.h"

#include "UI.ClipboardStore.h"
#include "UI.NullBackend.h"
#include "UI.X11Backend.h"

#include "RTL.Exceptions.h"

#include <cstdlib>
#include <cstring>

namespace {

struct TBackendSlot
{
    std::unique_ptr<IWindowBackend> Backend;
    UInt64 Generation = 0;
};

TBackendSlot& Slot()
{
    static TBackendSlot Instance;
    return Instance;
}

std::unique_ptr<IWindowBackend> CreateDefaultBackend()
{
    const char* Forced = std::getenv("OVIX_WINDOW_BACKEND");
    if (Forced && std::strcmp(Forced, "null") == 0) return std::make_unique<TNullBackend>();
    std::unique_ptr<IWindowBackend> X11 = TX11Backend::Open(nullptr);
    // Forcing x11 turns a failed open into an error instead of the fallback to null; an
    // unrecognised value acts as if unset.
    if (Forced && std::strcmp(Forced, "x11") == 0 && !X11)
        throw Exception(u"The X11 display cannot be opened (OVIX_WINDOW_BACKEND=x11)");
    if (X11) return X11;
    return std::make_unique<TNullBackend>();
}

} // namespace

IWindowBackend& WindowBackend()
{
    TBackendSlot& S = Slot();
    if (!S.Backend) {
        S.Backend = CreateDefaultBackend();
        ++S.Generation;
        SetClipboardStore(std::make_unique<TDisplayClipboardStore>(*S.Backend));
    }
    return *S.Backend;
}

IWindowBackend* CurrentWindowBackend()
{
    return Slot().Backend.get();
}

UInt64 WindowBackendGeneration()
{
    return Slot().Generation;
}

void SetWindowBackend(std::unique_ptr<IWindowBackend> ABackend)
{
    TBackendSlot& S = Slot();
    // The old store was built on the old backend, so it goes first.
    SetClipboardStore(nullptr);
    S.Backend = std::move(ABackend);
    ++S.Generation;
    // After nullptr the slot stays empty, and the next WindowBackend call creates the default.
    if (S.Backend) SetClipboardStore(std::make_unique<TDisplayClipboardStore>(*S.Backend));
}
