#pragma once

// Skin image sets: a texture as one skin image per DPI it was drawn for, the best of them picked for a
// target DPI, and a cache of recoloured (tinted) copies made on demand.
//
// Ownership. Items are reference-counted (AddRef, Release; holders keep them with zoSkinImageSetItemRef)
// and shared between sets after an assignment: a set's list counts as one holder. An item that a set
// holds and whose last outside holder lets go (the count falls back to 1) turns dormant while
// SkinImageSetItemDormantOnRelease is on; an item whose count falls to 0 is freed. An item is attached
// while some set holds it and detached once it left every set; a detached item never goes dormant.
//
// Tinted copies are cached per DPI and key (a colour with a coloration mode, or a colour schema) until
// the set or any of its items changes. The cache holds a reference to each copy, so a copy that a holder
// still keeps lives on after the cache let go of it.
//
// Stream form: the items' containers (each with its "XDPI" chunk) in list order, the four bytes "NEXT"
// before every container but the first.
//
// Sets and items belong to the GUI thread; the reference counts are plain integers.

#include "ZOL.Classes.h"
#include "ZOL.Generics.Collections.h"
#include "ZOL.Graphics.SkinImage.h"

#include <vector>

RTL_ENUM(TZOLSkinImageColorationMode, cmTint, cmHue, cmColor);

// Whether an item whose last outside holder releases it goes dormant. Bulk work switches it off for its
// duration and restores the previous value.
inline bool SkinImageSetItemDormantOnRelease = true;

class TZOLSkinImageSet;
class TZOLSkinImageSetTintedItemList;

// ---- Items ----

class TZOLSkinImageSetItem : public TZOLSkinImage
{
    RTL_CLASS(TZOLSkinImageSetItem, TZOLSkinImage)
public:
    // An empty image for ADPI, which is not checked here.
    explicit TZOLSkinImageSetItem(Integer ADPI = 96);

    void BeforeDestruction() override;

    // References
    void AddRef();
    // Frees the item at 0 references; at 1, an attached item goes dormant (see above).
    void Release();
    [[nodiscard]] Integer RefCount() const noexcept { return FRefCount; }
    [[nodiscard]] bool Detached() const noexcept { return FDetached; }
    virtual void Detach();

    // A new item (no references) with the same DPI and a copy of the image.
    [[nodiscard]] TZOLSkinImageSetItem* Clone();
    // The image of ASource with its settings; the DPI stays. One notification.
    void AssignImage(TZOLSkinImage* ASource);

    [[nodiscard]] Integer DPI() const noexcept { return FDPI; }
    // Equal images and DPI.
    [[nodiscard]] bool Equals(const TObject* Obj) const override;
    // "150% / 144 dpi - 48x48".
    [[nodiscard]] UnicodeString ToString() const override;

protected:
    // A set item's DPI comes with its image.
    void DoAssign(TPersistent* Source) override;
    // "XDPI": a u16 DPI from 48 to 480; another raises EZOLSkinImageException "The %d dpi is not valid.".
    void ReadChunk(TStream* AStream, Cardinal AChunkID, Integer ASize) override;
    // The image's chunks, then "XDPI".
    void WriteChunks(TStream* AStream, Integer& ACount) override;

private:
    friend class TZOLSkinImageSet;

    Integer FDPI;
    Integer FRefCount = 0;
    bool FDetached = false;
    // The sets whose lists hold the item.
    Integer FSetCount = 0;
};

// Stores AItem in a holder variable: the item held before is released, the new one gains a reference.
void zoSkinImageSetItemRef(TZOLSkinImageSetItem*& AReference, TZOLSkinImageSetItem* AItem);

// A recoloured copy of an item, in a set's cache of tinted copies.
class TZOLSkinImageSetTintedItem : public TZOLSkinImageSetItem
{
    RTL_CLASS(TZOLSkinImageSetTintedItem, TZOLSkinImageSetItem)
public:
    // A straight copy of ASource (DPI, settings and pixels) recoloured by the colour in the mode, or by the
    // schema, and added to AList.
    TZOLSkinImageSetTintedItem(TZOLSkinImageSetTintedItemList* AList, TZOLSkinImageSetItem* ASource,
                               TAlphaColor AColor, TZOLSkinImageColorationMode AMode);
    TZOLSkinImageSetTintedItem(TZOLSkinImageSetTintedItemList* AList, TZOLSkinImageSetItem* ASource,
                               const TZOLColorSchema& ASchema);
    ~TZOLSkinImageSetTintedItem() override;

    // The colour in the low 32 bits and the mode's ordinal in the high ones; a schema's integer form in the
    // low 32 bits under 0xFFFFFFFF.
    [[nodiscard]] static UInt64 KeyOf(TAlphaColor AColor, TZOLSkinImageColorationMode AMode);
    [[nodiscard]] static UInt64 KeyOf(const TZOLColorSchema& ASchema);
    [[nodiscard]] UInt64 Key() const noexcept { return FKey; }

    // A copy stays expanded.
    void MakeDormant() override {}
    // Leaves the cache.
    void Detach() override;

private:
    TZOLSkinImageSetTintedItemList* FOwner;
    UInt64 FKey;
};

// The cache of tinted copies of one set.
class TZOLSkinImageSetTintedItemList : public TObject
{
    RTL_CLASS(TZOLSkinImageSetTintedItemList, TObject)
public:
    explicit TZOLSkinImageSetTintedItemList(TZOLSkinImageSet* AOwner);
    ~TZOLSkinImageSetTintedItemList() override;
    TZOLSkinImageSetTintedItemList(const TZOLSkinImageSetTintedItemList&) = delete;
    TZOLSkinImageSetTintedItemList& operator=(const TZOLSkinImageSetTintedItemList&) = delete;

    [[nodiscard]] TZOLSkinImageSetTintedItem* Find(Integer ADPI, UInt64 AKey) const;
    // The copy for ADPI, else the one for the DPI of the set's best item for ADPI, else a new copy of that
    // item; nullptr for a set without items.
    [[nodiscard]] TZOLSkinImageSetTintedItem* GetOrCreate(Integer ADPI, TAlphaColor AColor,
                                                          TZOLSkinImageColorationMode AMode);
    [[nodiscard]] TZOLSkinImageSetTintedItem* GetOrCreate(Integer ADPI, const TZOLColorSchema& ASchema);
    // Detaches every copy and lets go of it.
    void Clear();
    [[nodiscard]] Integer Count() const noexcept { return Integer(FItems.size()); }

private:
    friend class TZOLSkinImageSetTintedItem;

    // The cached copy for ADPI and AKey, else AMake(best item) for a new one.
    template <class TMake> TZOLSkinImageSetTintedItem* GetOrCreate(Integer ADPI, UInt64 AKey, TMake AMake);
    void Add(TZOLSkinImageSetTintedItem* AItem);
    void Remove(TZOLSkinImageSetTintedItem* AItem);

    TZOLSkinImageSet* FOwner;
    std::vector<TZOLSkinImageSetTintedItem*> FItems;
};

// ---- Sets ----

class TZOLSkinImageSet : public TZOLLockablePersistent
{
    RTL_CLASS(TZOLSkinImageSet, TZOLLockablePersistent)
public:
    // One empty item of 96 DPI.
    TZOLSkinImageSet();
    ~TZOLSkinImageSet() override;

    // Items, normally in ascending DPI order; never none outside an update.
    [[nodiscard]] Integer Count() const noexcept { return FItems.Count(); }
    [[nodiscard]] TZOLSkinImageSetItem* Items(Integer AIndex) const { return FItems.Items(AIndex); }
    void SetItem(Integer AIndex, TZOLSkinImageSetItem* AItem);
    // Only the first 96-DPI item is left, emptied (or a new one), and no tinted copies.
    void Clear();
    // One item of 96 DPI, empty.
    [[nodiscard]] bool IsEmpty() const;
    // A new empty item in DPI order. Raises Exception "The %d dpi is not valid." outside 48..480 and
    // "Image for %d dpi is already exists." for a DPI the set has.
    TZOLSkinImageSetItem* Add(Integer ADPI);
    // Takes the place of the item of exactly AItem's DPI, if any; AItem goes in DPI order.
    void AddOrReplace(TZOLSkinImageSetItem* AItem);
    void AddFromBitmap(TBitmap* ABitmap, Integer ADPI);
    // The bitmap as the only item.
    void LoadFromBitmap(TBitmap* ABitmap, Integer ADPI);
    // EInvalidOperation "You cannot delete the last image" when one item is left.
    void Delete(Integer AIndex);
    [[nodiscard]] TZOLSkinImageSetItem* FindByDPI(Integer ADPI) const;
    // The item closest to ADPI from below, else the first; nullptr only without items.
    [[nodiscard]] TZOLSkinImageSetItem* GetBestItem(Integer ADPI) const;
    // A tinted copy for a usable colour, else the best item.
    [[nodiscard]] TZOLSkinImageSetItem* GetItem(Integer ADPI, TAlphaColor AColor,
                                                TZOLSkinImageColorationMode AMode);
    // A tinted copy for an assigned schema, else the best item.
    [[nodiscard]] TZOLSkinImageSetItem* GetItem(Integer ADPI, const TZOLColorSchema& ASchema);
    // Items shared with another holder are replaced by copies, so that editing this set leaves them alone.
    void MakeItemsUnique();
    // Frame AFrameIndex of the item whose frame size is closest to ASize, drawn and scaled to about
    // ASize's width; nullptr for an empty set or a size below 1 x 1.
    [[nodiscard]] TInterfacePtr<IZOLImage> GetPreview(const TSize& ASize, Integer AFrameIndex);

    // Stream form
    // The items read before a failure stay. The stream is left after the last container.
    void LoadFromStream(TStream* AStream);
    void SaveToStream(TStream* AStream);
    void LoadFromResource(const UnicodeString& AName, const UnicodeString& AResType);

    // Same class and count, items equal pairwise.
    [[nodiscard]] bool Equals(const TObject* Obj) const override;
    // The item count.
    [[nodiscard]] Integer GetHashCode() const;

    TNotifyEvent OnChanged;

protected:
    // Another set: its items are shared. A skin image or a bitmap goes into the first item.
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;

private:
    void ItemsNotify(TObject* Sender, TZOLSkinImageSetItem* const& AItem, TCollectionNotification AAction);
    void ItemChanged(TObject* Sender);
    void InsertInOrder(TZOLSkinImageSetItem* AItem);
    void RemoveAll();

    // In place: every set has both.
    TZOLListOf<TZOLSkinImageSetItem*> FItems;
    TZOLSkinImageSetTintedItemList FTinted;
};
