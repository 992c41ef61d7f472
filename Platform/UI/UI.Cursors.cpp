/*
 * Keeps a table from cursor handles to cursor records and shows the current one on one native
 * window. Loading and creating fill the table: monochrome planes, colour bitmaps and PNG resources
 * are all turned into 32-bit pixels and end in CreateImageCursor, while system cursors are stored
 * by identifier alone. SetCursor, ShowCursorOn and DestroyCursor change the shared state and then
 * call Show, which obtains the backend's cursor through NativeOf. Failures in loading, creating
 * and destroying come back as nullptr or false with SetLastError set.
 */
#include "UI.Cursors.h"

#include "UI.Windows.h"

#include "Graphics.Codecs.h"
#include "Graphics.Objects.h"

#include "RTL.Exceptions.h"
#include "RTL.Resources.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace {

struct TCursor
{
    // Decides the kind of the record: with a value it is a system cursor and Pixels stays empty;
    // without one, the image fields below describe it.
    std::optional<TSystemCursor> System;
    // A resource's: kept for the program's life, as system cursors are.
    bool Shared = false;
    // Rows are packed with no padding, so pixel (X, Y) is at Y * Width + X.
    std::vector<uint32_t> Pixels;
    Integer Width = 0;
    Integer Height = 0;
    TPoint HotSpot;
    // The backend's cursor and the generation of the backend it belongs to.
    TNativeCursor Native = 0;
    UInt64 Generation = 0;
};

struct TCursorTable
{
    std::map<HCURSOR, std::unique_ptr<TCursor>> Cursors;
    // Starts above 0xFFFF and counts up, so a handle is not null and a destroyed one is not given
    // out again; a stale handle simply isn't found.
    NativeUInt NextHandle = 0x20000;
    HCURSOR Current = nullptr;
    TNativeWindow ShownOn = 0;
    // Holds only Shared cursors, which DestroyCursor refuses, so the handles kept here stay valid.
    std::map<UnicodeString, HCURSOR> Resources;

    HCURSOR Add(std::unique_ptr<TCursor> ACursor)
    {
        const auto Handle = reinterpret_cast<HCURSOR>(NextHandle++);
        Cursors.emplace(Handle, std::move(ACursor));
        return Handle;
    }
};

TCursorTable& Table()
{
    static TCursorTable Instance;
    return Instance;
}

// Makes the backend's cursor on first use and again after the backend's generation changes, since
// the old value means nothing to a new backend. The generation is noted whatever the result, so a
// 0 from the backend is kept until the next change.
TNativeCursor NativeOf(TCursor& ACursor)
{
    IWindowBackend& Backend = WindowBackend();
    if (ACursor.Generation != WindowBackendGeneration()) {
        ACursor.Generation = WindowBackendGeneration();
        ACursor.Native = ACursor.System ? Backend.LoadSystemCursor(*ACursor.System)
                                        : Backend.CreateImageCursor({ACursor.Pixels.data(), ACursor.Width,
                                                                     ACursor.Height, ACursor.Width},
                                                                    ACursor.HotSpot);
    }
    return ACursor.Native;
}

// Call after changing Current or ShownOn. Without a window it does nothing; the choice stays in
// Current and appears once ShowCursorOn supplies one. A null Current is not in the table, so the
// backend gets 0.
void Show()
{
    TCursorTable& T = Table();
    if (!T.ShownOn) return;
    auto It = T.Cursors.find(T.Current);
    WindowBackend().SetNativeCursor(T.ShownOn, It == T.Cursors.end() ? 0 : NativeOf(*It->second));
}

std::optional<TSystemCursor> SystemCursorOf(NativeUInt AId)
{
    switch (AId) {
    case 32512:
        return TSystemCursor::scArrow;
    case 32513:
        return TSystemCursor::scIBeam;
    case 32514:
        return TSystemCursor::scWait;
    case 32515:
        return TSystemCursor::scCross;
    case 32516:
        return TSystemCursor::scUpArrow;
    case 32642:
        return TSystemCursor::scSizeNWSE;
    case 32643:
        return TSystemCursor::scSizeNESW;
    case 32644:
        return TSystemCursor::scSizeWE;
    case 32645:
        return TSystemCursor::scSizeNS;
    case 32646:
        return TSystemCursor::scSizeAll;
    case 32648:
        return TSystemCursor::scNo;
    case 32649:
        return TSystemCursor::scHand;
    case 32650:
        return TSystemCursor::scAppStarting;
    case 32651:
        return TSystemCursor::scHelp;
    default:
        return std::nullopt;
    }
}

// A cursor file: its first picture, a PNG, with the hot spot of its directory entry; nullptr when the
// data is no such cursor.
HCURSOR CursorFromFile(std::span<const Byte> AData)
{
    constexpr size_t HeaderSize = 6, EntrySize = 16;
    // Little-endian reads without a bounds check. The size test below runs first and guarantees 22
    // bytes, which covers the highest offset read, 6 + 12 + 3 = 21.
    const auto Word16 = [&](size_t At) { return Word(AData[At] | AData[At + 1] << 8); };
    const auto Dword32 = [&](size_t At) { return Cardinal(Word16(At) | Cardinal(Word16(At + 2)) << 16); };
    if (AData.size() < HeaderSize + EntrySize || Word16(0) != 0 || Word16(2) != 2 || Word16(4) == 0)
        return nullptr;
    const TPoint HotSpot{Word16(HeaderSize + 4), Word16(HeaderSize + 6)};
    const Cardinal Size = Dword32(HeaderSize + 8), Offset = Dword32(HeaderSize + 12);
    // Subtracting, after Offset is known to fit, avoids the 32-bit wrap that Offset + Size could
    // have. With 100 bytes, offset 90 and size 20, 20 > 10 is refused.
    if (Offset > AData.size() || Size > AData.size() - Offset) return nullptr;
    try {
        const TRasterImage Image = DecodePNG(AData.subspan(Offset, Size));
        // The decoded image may go out of scope here because CreateImageCursor copies its pixels.
        return CreateImageCursor({Image.Bits(), Image.Width(), Image.Height(), Image.Width()}, HotSpot);
    } catch (const EInvalidGraphic&) {
        return nullptr;
    }
}

HCURSOR LoadResourceCursor(const Char* AName)
{
    TCursorTable& T = Table();
    // Only successes are remembered; a name that failed is looked up and decoded again on the next
    // call.
    if (auto It = T.Resources.find(AName); It != T.Resources.end()) return It->second;
    const TResourceEntry* Entry = FindResource(AName, u"CURSOR");
    const HCURSOR Cursor = Entry ? CursorFromFile({Entry->Data, Entry->Size}) : nullptr;
    if (!Cursor) return nullptr;
    // CreateImageCursor has just added this handle to the same table, so the index finds an
    // existing record rather than inserting an empty one.
    T.Cursors[Cursor]->Shared = true;
    T.Resources.emplace(AName, Cursor);
    return Cursor;
}

} // namespace

void* HInstance()
{
    // Only the address matters: it is a unique non-null value for LoadCursor to compare with.
    static Byte Module;
    return &Module;
}

HCURSOR LoadCursor(void* hInstance, const Char* lpCursorName)
{
    const auto Id = reinterpret_cast<NativeUInt>(lpCursorName);
    // Values up to 0xFFFF are numbers from MAKEINTRESOURCE, not pointers, and must not be read as
    // text.
    if (hInstance == HInstance() && Id > 0xFFFF) {
        const HCURSOR Cursor = LoadResourceCursor(lpCursorName);
        if (!Cursor) SetLastError(ENOENT);
        return Cursor;
    }
    const std::optional<TSystemCursor> System = Id <= 0xFFFF ? SystemCursorOf(Id) : std::nullopt;
    if (hInstance || !System) {
        SetLastError(EINVAL);
        return nullptr;
    }
    TCursorTable& T = Table();
    // Reusing the record gives one handle per system cursor. Image cursors have an empty System
    // and cannot match, as System holds a value here.
    for (const auto& [Handle, Cursor] : T.Cursors)
        if (Cursor->System == System) return Handle;
    auto Cursor = std::make_unique<TCursor>();
    Cursor->System = System;
    return T.Add(std::move(Cursor));
}

HCURSOR CreateCursor(void*, Integer xHotSpot, Integer yHotSpot, Integer nWidth, Integer nHeight,
                     const void* pvANDPlane, const void* pvXORPlane)
{
    if (nWidth <= 0 || nHeight <= 0 || !pvANDPlane || !pvXORPlane) {
        SetLastError(EINVAL);
        return nullptr;
    }
    const auto* And = static_cast<const Byte*>(pvANDPlane);
    const auto* Xor = static_cast<const Byte*>(pvXORPlane);
    // Rounds up to whole 16-bit words: width 16 gives 2 bytes, width 17 gives 4.
    const Integer RowBytes = (nWidth + 15) / 16 * 2;
    std::vector<uint32_t> Pixels(size_t(nWidth) * nHeight);
    for (Integer Y = 0; Y < nHeight; ++Y)
        for (Integer X = 0; X < nWidth; ++X) {
            // For X = 10 this is the row's second byte, and the bit below is 7 - 2 = 5.
            const size_t Byte = size_t(Y) * RowBytes + X / 8;
            const int Bit = 7 - X % 8;
            const bool A = (And[Byte] >> Bit) & 1;
            const bool B = (Xor[Byte] >> Bit) & 1;
            Pixels[size_t(Y) * nWidth + X] = A && !B ? 0 : (!A && B ? 0xFFFFFFFF : 0xFF000000);
        }
    return CreateImageCursor({Pixels.data(), nWidth, nHeight, nWidth}, {xHotSpot, yHotSpot});
}

HICON CreateIconIndirect(const ICONINFO& piconinfo)
{
    BITMAP Color, Mask;
    if (!piconinfo.hbmColor || GetObject(piconinfo.hbmColor, sizeof(BITMAP), &Color) != sizeof(BITMAP) ||
        !Color.bmBits) {
        SetLastError(EINVAL);
        return nullptr;
    }
    // A mask of another width or with too few rows is ignored. Equal widths let one index address
    // the same pixel in both bitmaps; extra mask rows are not read.
    const bool HasMask = piconinfo.hbmMask &&
                         GetObject(piconinfo.hbmMask, sizeof(BITMAP), &Mask) == sizeof(BITMAP) &&
                         Mask.bmBits && Mask.bmWidth == Color.bmWidth && Mask.bmHeight >= Color.bmHeight;
    const auto* Bits = static_cast<const uint32_t*>(Color.bmBits);
    std::vector<uint32_t> Pixels(Bits, Bits + size_t(Color.bmWidth) * Color.bmHeight);
    // One pixel with non-zero alpha is enough to keep the bitmap's own alpha. Otherwise 0x00336699
    // becomes 0xFF336699 where opaque and 0 where masked out.
    if (std::all_of(Pixels.begin(), Pixels.end(), [](uint32_t P) { return (P >> 24) == 0; }))
        for (size_t I = 0; I < Pixels.size(); ++I) {
            const bool Opaque = !HasMask || (static_cast<const uint32_t*>(Mask.bmBits)[I] & 0xFFFFFF) == 0;
            Pixels[I] = Opaque ? Pixels[I] | 0xFF000000 : 0;
        }
    return CreateImageCursor({Pixels.data(), Color.bmWidth, Color.bmHeight, Color.bmWidth},
                             {Integer(piconinfo.xHotspot), Integer(piconinfo.yHotspot)});
}

bool DestroyIcon(HICON hIcon)
{
    return DestroyCursor(hIcon);
}

HCURSOR CreateImageCursor(const TPixelBuffer& AImage, TPoint AHotSpot)
{
    if (!AImage.Bits || AImage.Width <= 0 || AImage.Height <= 0) {
        SetLastError(EINVAL);
        return nullptr;
    }
    auto Cursor = std::make_unique<TCursor>();
    Cursor->Width = AImage.Width;
    Cursor->Height = AImage.Height;
    Cursor->HotSpot = AHotSpot;
    Cursor->Pixels.reserve(size_t(AImage.Width) * AImage.Height);
    // Copying through Pixel drops any row padding of the source, giving the packed layout that
    // NativeOf and IconImage pass on with Width as the row length.
    for (Integer Y = 0; Y < AImage.Height; ++Y)
        for (Integer X = 0; X < AImage.Width; ++X)
            Cursor->Pixels.push_back(AImage.Pixel(X, Y));
    return Table().Add(std::move(Cursor));
}

bool DestroyCursor(HCURSOR hCursor)
{
    TCursorTable& T = Table();
    auto It = T.Cursors.find(hCursor);
    if (It == T.Cursors.end() || It->second->System || It->second->Shared) {
        SetLastError(EINVAL);
        return false;
    }
    // A native cursor from an earlier generation is not handed to the present backend, which did
    // not make it.
    if (It->second->Native && It->second->Generation == WindowBackendGeneration())
        WindowBackend().DestroyCursor(It->second->Native);
    T.Cursors.erase(It);
    // Current must not keep an erased handle; clearing it and calling Show puts the window back to
    // the default cursor.
    if (T.Current == hCursor) {
        T.Current = nullptr;
        Show();
    }
    return true;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    TCursorTable& T = Table();
    // An unknown or destroyed handle counts as nullptr, so Current is either null or in the table.
    if (hCursor && !T.Cursors.count(hCursor)) hCursor = nullptr;
    const HCURSOR Old = std::exchange(T.Current, hCursor);
    if (Old != hCursor) Show();
    return Old;
}

HCURSOR GetCursor()
{
    return Table().Current;
}

void UIDetail::ShowCursorOn(TNativeWindow AWindow)
{
    TCursorTable& T = Table();
    // Repeated calls for the same window cost no backend call.
    if (T.ShownOn == AWindow) return;
    T.ShownOn = AWindow;
    Show();
}

// The result points into the record's own pixels without copying, so it must not be used after
// DestroyCursor or DestroyIcon on that handle.
std::optional<TPixelBuffer> UIDetail::IconImage(HICON AIcon)
{
    auto It = Table().Cursors.find(AIcon);
    if (It == Table().Cursors.end() || It->second->System) return std::nullopt;
    const TCursor& C = *It->second;
    return TPixelBuffer{C.Pixels.data(), C.Width, C.Height, C.Width};
}
