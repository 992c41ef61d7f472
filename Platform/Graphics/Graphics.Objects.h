#pragma once

// Drawing objects and their handles: bitmaps, pens, brushes, fonts and regions, and the device contexts
// that draw with them.
//
// Objects live in one process-wide handle table; creating, finding and deleting take its lock, so
// handles may be made and deleted on any thread. An object itself is used by one thread at a time (a
// device context and what is selected into it belong to the thread that paints with them).
//
// Calls given an invalid or stale handle fail with the platform's failure result and set the last
// error to EINVAL.

#include "Graphics.Types.h"

#include "RTL.Exceptions.h"

#include <atomic>
#include <cstring>
#include <memory>

// Deletes a pen, brush, font, bitmap or region. Fails for a device context (DeleteDC deletes those) and
// for an object selected into a device context; deleting a stock object does nothing and succeeds.
bool DeleteObject(HGDIOBJ ho);
// Copies the object's description into pv and answers the bytes written: BITMAP (or DIBSECTION when c
// is that large) for bitmaps, LOGPEN for pens, LOGBRUSH for brushes; with pv nullptr, the size needed.
// 0 for regions, device contexts and a c too small.
Integer GetObject(HGDIOBJ h, Integer c, void* pv);
// OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_DC or OBJ_MEMDC; 0 for an invalid handle.
[[nodiscard]] Cardinal GetObjectType(const void* h);
// WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, DEFAULT_PALETTE, SYSTEM_FONT,
// DEFAULT_GUI_FONT; nullptr for other indices.
[[nodiscard]] HGDIOBJ GetStockObject(Integer i);
// GR_GDIOBJECTS: the number of live objects and device contexts, stock objects included. The process
// argument is not used: there is only the calling process.
[[nodiscard]] Cardinal GetGuiResources(THandle hProcess, Cardinal uiFlags);

struct PALETTEENTRY
{
    Byte peRed;
    Byte peGreen;
    Byte peBlue;
    Byte peFlags;
};
// Copies up to nEntries entries from iStart into pPalEntries and answers how many it copied; with
// pPalEntries nullptr, the palette's size. Only the stock default palette exists: the 20 static colours.
Cardinal GetPaletteEntries(HPALETTE hpal, Cardinal iStart, Cardinal nEntries, PALETTEENTRY* pPalEntries);

namespace GraphicsDetail {

enum class TGdiKind : Byte
{
    DC = 1,
    Bitmap,
    Pen,
    Brush,
    Font,
    Region,
    Palette
};

// The base of every entry in the handle table. A kind's class names its kind as `static constexpr
// TGdiKind Kind`.
class TGdiObject
{
public:
    explicit TGdiObject(TGdiKind AKind) : FKind(AKind) {}
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;
    virtual ~TGdiObject() = default;

    [[nodiscard]] TGdiKind Kind() const noexcept { return FKind; }
    // What GetObjectType answers.
    [[nodiscard]] virtual Cardinal ObjectType() const = 0;
    // The description GetObject copies; the base has none.
    virtual Integer GetObjectData(Integer Count, void* Buffer) const;

    // Stock objects are never deleted.
    bool Stock = false;
    // How many device contexts have the object selected; stock objects are selected on many threads.
    std::atomic<Integer> SelectCount{0};

private:
    TGdiKind FKind;
};

// Adds an object to the table; nullptr (last error ENOMEM) when the table is full.
[[nodiscard]] void* AddObject(std::unique_ptr<TGdiObject> Object);
// The object of a live handle of that kind, else nullptr with the last error EINVAL.
[[nodiscard]] TGdiObject* FindObject(const void* Handle, TGdiKind Kind);
// Any live object, or nullptr with the last error EINVAL.
[[nodiscard]] TGdiObject* FindAnyObject(const void* Handle);
// Takes the object out of the table; its handle is dead from then on.
std::unique_ptr<TGdiObject> RemoveObject(const void* Handle);
// Marks a new object as a stock object and answers its handle.
HGDIOBJ MakeStock(HGDIOBJ Handle);

template <class T> [[nodiscard]] T* Find(const void* Handle)
{
    return static_cast<T*>(FindObject(Handle, T::Kind));
}

template <class THandle, class T> [[nodiscard]] THandle Add(std::unique_ptr<T> Object)
{
    return static_cast<THandle>(AddObject(std::move(Object)));
}

// GetObjectData's rule: the size of T without a buffer, 0 for a buffer smaller than T, else T copied.
template <class T> Integer CopyObjectData(const T& Data, Integer Count, void* Buffer)
{
    if (!Buffer) return Integer(sizeof(T));
    if (Count < Integer(sizeof(T))) return 0;
    std::memcpy(Buffer, &Data, sizeof(T));
    return Integer(sizeof(T));
}

// Fails a call: the last error becomes Code, the result is Result.
template <class R> R Fail(R Result, int Code)
{
    SetLastError(Code);
    return Result;
}

} // namespace GraphicsDetail
