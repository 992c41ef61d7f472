/*
 * Keeps the process's graphics objects in one table and gives out handles for them. AddObject
 * stores an object and makes its handle, the Find functions turn a handle back into a pointer, and
 * RemoveObject hands ownership back. DeleteObject adds the rules about device contexts, stock
 * objects and selected objects. Stock objects are ordinary table entries marked so that deleting
 * them does nothing. Lookups read atomics only, so the order in which a slot's fields are written
 * matters.
 */
#include "Graphics.Objects.h"

#include "Graphics.Brushes.h"
#include "Graphics.Fonts.h"
#include "Graphics.Pens.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace GraphicsDetail {

namespace {

// A handle is kind (bits 0-3), slot index (bits 4-27) and the slot's generation (bits 28-59): a slot
// that is reused gets a new generation, so the handles of earlier objects stay dead.
constexpr NativeUInt KindBits = 4;
constexpr NativeUInt IndexBits = 24;
constexpr NativeUInt MaxSlots = NativeUInt(1) << IndexBits;
// The low 12 bits of an index choose the slot and the rest the chunk: index 5000 is slot 904 of
// chunk 1.
constexpr NativeUInt ChunkBits = 12;
constexpr NativeUInt ChunkSize = NativeUInt(1) << ChunkBits;

struct TSlot
{
    // The handle of the living object, 0 while the slot is free.
    std::atomic<NativeUInt> Handle{0};
    // Repeats Owned's pointer for lookups without the lock; Owned itself is touched only with the
    // lock held.
    std::atomic<TGdiObject*> Object{nullptr};
    std::unique_ptr<TGdiObject> Owned;
    // Outlives the object, so the next one in this slot gets a different handle.
    NativeUInt Generation = 0;
};

// Every drawing call looks handles up, so lookups take no lock: slots live in chunks that never move,
// and a slot's handle is published after its object. Adding and removing take the lock.
class THandleTable
{
public:
    ~THandleTable()
    {
        for (std::atomic<TSlot*>& Chunk : FChunks) delete[] Chunk.load(std::memory_order_relaxed);
    }

    void* Add(std::unique_ptr<TGdiObject> Object)
    {
        std::lock_guard Lock(FMutex);
        size_t Index;
        if (!FFree.empty()) {
            Index = FFree.back();
            FFree.pop_back();
        } else if (FSlotCount < MaxSlots) {
            Index = FSlotCount++;
            // The first index of a chunk allocates it: index 4096 creates chunk 1. Chunks are
            // freed only with the table, so slot addresses stay valid.
            if (Index % ChunkSize == 0)
                FChunks[Index >> ChunkBits].store(new TSlot[ChunkSize], std::memory_order_release);
        } else {
            return Fail(nullptr, ENOMEM);
        }
        TSlot& Slot = SlotAt(Index);
        Slot.Generation = (Slot.Generation + 1) & 0xFFFFFFFF;
        // Skipping 0 when the 32-bit count wraps keeps a handle from being 0, the value that means
        // no object.
        if (Slot.Generation == 0) Slot.Generation = 1;
        // Kind 3 in slot 5 with generation 2 gives 3 + 0x50 + 0x20000000 = 0x20000053.
        const NativeUInt Value = NativeUInt(Object->Kind()) | NativeUInt(Index) << KindBits |
                                 Slot.Generation << (KindBits + IndexBits);
        Slot.Owned = std::move(Object);
        Slot.Object.store(Slot.Owned.get(), std::memory_order_relaxed);
        // Must come last: a thread that reads this handle with acquire order then also sees the
        // object pointer stored before it.
        Slot.Handle.store(Value, std::memory_order_release);
        ++FCount;
        return reinterpret_cast<void*>(Value);
    }

    // The pointer is borrowed and nothing pins it, so it may be used only until the handle is
    // removed.
    TGdiObject* Find(const void* Handle)
    {
        TSlot* Slot = SlotOf(Handle);
        return Slot ? Slot->Object.load(std::memory_order_relaxed) : Fail(nullptr, EINVAL);
    }

    std::unique_ptr<TGdiObject> Remove(const void* Handle)
    {
        std::lock_guard Lock(FMutex);
        TSlot* Slot = SlotOf(Handle);
        if (!Slot) return Fail(nullptr, EINVAL);
        // Clearing the handle first makes new lookups fail before the slot is emptied and offered
        // for reuse.
        Slot->Handle.store(0, std::memory_order_release);
        Slot->Object.store(nullptr, std::memory_order_relaxed);
        FFree.push_back(reinterpret_cast<NativeUInt>(Handle) >> KindBits & (MaxSlots - 1));
        --FCount;
        // The object leaves with the caller, so its destructor runs after the lock is released and
        // may itself use the table.
        return std::move(Slot->Owned);
    }

    Cardinal Count()
    {
        std::lock_guard Lock(FMutex);
        return FCount;
    }

private:
    TSlot& SlotAt(size_t AIndex) { return FChunks[AIndex >> ChunkBits].load()[AIndex & (ChunkSize - 1)]; }

    TSlot* SlotOf(const void* Handle)
    {
        const NativeUInt Value = reinterpret_cast<NativeUInt>(Handle);
        if (Value == 0) return nullptr;
        const size_t Index = (Value >> KindBits) & (MaxSlots - 1);
        // The index is masked to the table's range, so an arbitrary value stays in bounds; a chunk
        // not yet allocated means the handle was never given out.
        TSlot* Chunk = FChunks[Index >> ChunkBits].load(std::memory_order_acquire);
        if (!Chunk) return nullptr;
        TSlot& Slot = Chunk[Index & (ChunkSize - 1)];
        // Compares the whole value, so a handle from an earlier generation of the slot, or one
        // with another kind, does not match.
        return Slot.Handle.load(std::memory_order_acquire) == Value ? &Slot : nullptr;
    }

    std::mutex FMutex;
    std::atomic<TSlot*> FChunks[MaxSlots / ChunkSize] = {};
    size_t FSlotCount = 0;
    std::vector<size_t> FFree;
    Cardinal FCount = 0;
};

THandleTable& Table()
{
    static THandleTable Instance;
    return Instance;
}

} // namespace

HGDIOBJ MakeStock(HGDIOBJ Handle)
{
    // Handle must name a living object, as the lookup is not checked.
    FindAnyObject(Handle)->Stock = true;
    return Handle;
}

Integer TGdiObject::GetObjectData(Integer, void*) const
{
    return 0;
}

void* AddObject(std::unique_ptr<TGdiObject> Object)
{
    return Table().Add(std::move(Object));
}

TGdiObject* FindObject(const void* Handle, TGdiKind Kind)
{
    TGdiObject* Object = Table().Find(Handle);
    // A living object of another kind fails with the same error as a dead handle.
    return Object && Object->Kind() == Kind ? Object : Fail(nullptr, EINVAL);
}

TGdiObject* FindAnyObject(const void* Handle)
{
    return Table().Find(Handle);
}

std::unique_ptr<TGdiObject> RemoveObject(const void* Handle)
{
    return Table().Remove(Handle);
}

} // namespace GraphicsDetail

using namespace GraphicsDetail;

bool DeleteObject(HGDIOBJ ho)
{
    TGdiObject* Object = FindAnyObject(ho);
    if (!Object || Object->Kind() == TGdiKind::DC) return Fail(false, EINVAL);
    // Stock objects report success but stay, so callers may delete whatever they were given.
    if (Object->Stock) return true;
    // An object still selected is kept and the call fails with EBUSY; it has to be deselected
    // first.
    if (Object->SelectCount > 0) return Fail(false, EBUSY);
    RemoveObject(ho);
    return true;
}

Integer GetObject(HGDIOBJ h, Integer c, void* pv)
{
    const TGdiObject* Object = FindAnyObject(h);
    return Object ? Object->GetObjectData(c, pv) : 0;
}

Cardinal GetObjectType(const void* h)
{
    const TGdiObject* Object = FindAnyObject(h);
    return Object ? Object->ObjectType() : 0;
}

namespace {

// The default UI face at the default height.
HFONT StockFont()
{
    // The empty face name and zero weight left by default resolve to the default family at normal
    // weight.
    LOGFONTW Log;
    Log.lfHeight = DefaultFontHeight;
    return CreateFontIndirectW(&Log);
}

} // namespace

namespace {

// The default palette: the 20 static colours, 8 dark, 4 special, 8 bright.
class TGdiPalette final : public TGdiObject
{
public:
    static constexpr TGdiKind Kind = TGdiKind::Palette;
    TGdiPalette() : TGdiObject(Kind) {}

    [[nodiscard]] Cardinal ObjectType() const override { return OBJ_PAL; }

    static constexpr PALETTEENTRY Entries[20] = {
        {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
        {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
        {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
        {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
};

} // namespace

Cardinal GetPaletteEntries(HPALETTE hpal, Cardinal iStart, Cardinal nEntries, PALETTEENTRY* pPalEntries)
{
    if (!Find<TGdiPalette>(hpal)) return Fail(0u, EINVAL);
    const Cardinal Size = std::size(TGdiPalette::Entries);
    // Without a buffer the answer is the palette's size, whatever range was asked for.
    if (!pPalEntries) return Size;
    if (iStart >= Size) return 0;
    // The check above keeps the subtraction from wrapping. Asking for 10 entries from 18 copies 2.
    const Cardinal Count = std::min(nEntries, Size - iStart);
    std::copy_n(TGdiPalette::Entries + iStart, Count, pPalEntries);
    return Count;
}

HGDIOBJ GetStockObject(Integer i)
{
    // The position in the array is the stock number, so the gaps must stay: the fonts sit at 13
    // (SYSTEM_FONT) and 17 (DEFAULT_GUI_FONT). The whole set is made once, on the first call, and
    // each number keeps its handle from then on.
    static const HGDIOBJ Stock[] = {MakeStock(CreateSolidBrush(RGB(255, 255, 255))),
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    MakeStock(CreateSolidBrush(RGB(0, 0, 0))),
                                    MakeStock(CreateBrushIndirect(LOGBRUSH{BS_NULL, 0, 0})),
                                    MakeStock(CreatePen(PS_SOLID, 1, RGB(255, 255, 255))),
                                    MakeStock(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))),
                                    MakeStock(CreatePen(PS_NULL, 0, 0)),
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    MakeStock(StockFont()),
                                    nullptr,
                                    MakeStock(Add<HPALETTE>(std::make_unique<TGdiPalette>())),
                                    nullptr,
                                    MakeStock(StockFont())};
    return i >= 0 && size_t(i) < std::size(Stock) && Stock[i] ? Stock[i] : Fail(nullptr, EINVAL);
}

Cardinal GetGuiResources(THandle, Cardinal uiFlags)
{
    // Counts the living objects of every kind in the table, stock objects included once they have
    // been made; the process handle is ignored.
    return uiFlags == GR_GDIOBJECTS ? Table().Count() : 0;
}
