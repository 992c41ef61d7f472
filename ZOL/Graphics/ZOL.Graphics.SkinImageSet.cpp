// Skin image sets: items with their references, tinted copies and their cache, the set and its stream.

#include "ZOL.Graphics.SkinImageSet.h"

#include "RTL.Format.h"
#include "RTL.Math.h"
#include "RTL.Resources.h"
#include "RTL.Streams.h"
#include "ZOL.Utils.Streams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

// Picks an image for a requested DPI from a list of reference-counted items and recolours it on
// demand. GetItem asks GetBestItem for the source and, for a usable colour or schema, goes through
// the tinted cache, which keeps the copy for later requests. Additions and removals in the item
// list arrive at ItemsNotify, which takes or drops the list's reference, connects the change
// listener and empties the cache; edits inside an item empty it through ItemChanged. A new item
// starts with no references, so it must be handed to a list or holder before anything releases it.
RTL_REGISTER_CLASS(TZOLSkinImageSetItem);
RTL_DEFINE_CLASS(TZOLSkinImageSetTintedItem);
RTL_DEFINE_CLASS(TZOLSkinImageSetTintedItemList);
RTL_REGISTER_CLASS(TZOLSkinImageSet);

namespace {

constexpr Cardinal ChunkXDPI = zoSkinImageChunkID("XDPI");
constexpr Integer BaseDPI = 96;
constexpr TZOLChanges SetChanged = TZOLChanges::FromBits(1);

// Both limits are accepted. Against BaseDPI they are scales of 50% (48 / 96) and 500% (480 / 96).
[[nodiscard]] bool IsValidDPI(Integer ADPI)
{
    return ADPI >= 48 && ADPI <= 480;
}

UnicodeString InvalidDPIText(Integer ADPI)
{
    return Format(u"The %d dpi is not valid.", {ADPI});
}

void CheckDPI(Integer ADPI)
{
    if (!IsValidDPI(ADPI)) throw Exception(InvalidDPIText(ADPI));
}

} // namespace

// ---- Items ----

TZOLSkinImageSetItem::TZOLSkinImageSetItem(Integer ADPI) : FDPI(ADPI) {}

void TZOLSkinImageSetItem::BeforeDestruction()
{
    // Set before the inherited teardown, so that a Release arriving during destruction cannot send
    // a half-destroyed item dormant.
    FDetached = true;
    inherited::BeforeDestruction();
}

void TZOLSkinImageSetItem::AddRef()
{
    ++FRefCount;
}

void TZOLSkinImageSetItem::Release()
{
    // The return after Free matters: the object is gone, and the test below would read its freed
    // fields.
    if (--FRefCount == 0) {
        Free(this);
        return;
    }
    // One reference left on an attached item normally means the set's own list, so nobody outside
    // is using the expanded image. A detached item's last reference belongs to an outside holder
    // that may still draw it, hence the FDetached test.
    if (FRefCount == 1 && !FDetached && SkinImageSetItemDormantOnRelease) MakeDormant();
}

void TZOLSkinImageSetItem::Detach()
{
    FDetached = true;
}

TZOLSkinImageSetItem* TZOLSkinImageSetItem::Clone()
{
    // The smart pointer frees the new item if Assign throws. After release() the caller holds an
    // object with a count of 0, which gets its first reference from the list or holder it goes
    // into.
    std::unique_ptr<TZOLSkinImageSetItem> Result(TZOLSkinImageSetItem::Create(FDPI));
    Result->Assign(this);
    return Result.release();
}

void TZOLSkinImageSetItem::AssignImage(TZOLSkinImage* ASource)
{
    zoUpdating(*this, [&] {
        // Names the base version explicitly: the virtual DoAssign of this class would also take
        // over FDPI when ASource is a set item.
        TZOLSkinImage::DoAssign(ASource);
        Changed();
    });
}

bool TZOLSkinImageSetItem::Equals(const TObject* Obj) const
{
    return inherited::Equals(Obj) && static_cast<const TZOLSkinImageSetItem*>(Obj)->FDPI == FDPI;
}

UnicodeString TZOLSkinImageSetItem::ToString() const
{
    // MulDiv rounds to the nearest whole percent: 110 dpi gives 110 * 100 / 96 = 114.58, shown as
    // 115%.
    return Format(u"%d%% / %d dpi - %dx%d", {MulDiv(FDPI, 100, BaseDPI), FDPI, Width(), Height()});
}

void TZOLSkinImageSetItem::DoAssign(TPersistent* Source)
{
    inherited::DoAssign(Source);
    if (const auto* Item = dynamic_cast<const TZOLSkinImageSetItem*>(Source)) FDPI = Item->FDPI;
}

void TZOLSkinImageSetItem::ReadChunk(TStream* AStream, Cardinal AChunkID, Integer ASize)
{
    // Other chunks belong to the image and go to the base class. If a container has no "XDPI"
    // chunk, this method leaves FDPI as it was, which is 96 for the items LoadFromStream creates.
    if (AChunkID != ChunkXDPI) {
        inherited::ReadChunk(AStream, AChunkID, ASize);
        return;
    }
    const Integer Value = StreamReadWord(AStream);
    // A DPI the set would refuse would give a negative scale later.
    if (!IsValidDPI(Value)) throw EZOLSkinImageException(InvalidDPIText(Value));
    FDPI = Value;
}

void TZOLSkinImageSetItem::WriteChunks(TStream* AStream, Integer& ACount)
{
    inherited::WriteChunks(AStream, ACount);
    // StreamBeginWriteChunk fills Start and StreamEndWriteChunk needs it to finish the same chunk,
    // so the DPI must be written between the two. ACount has to grow with the extra chunk, because
    // the caller counts chunks through it.
    Int64 Start = 0;
    StreamBeginWriteChunk(AStream, ChunkXDPI, Start);
    StreamWriteWord(AStream, Word(FDPI));
    StreamEndWriteChunk(AStream, Start);
    ++ACount;
}

void zoSkinImageSetItemRef(TZOLSkinImageSetItem*& AReference, TZOLSkinImageSetItem* AItem)
{
    // Storing the same item again must do nothing: if this holder had the sole reference, Release
    // would free the item and AddRef would then touch freed memory.
    if (AReference == AItem) return;
    if (AReference) AReference->Release();
    AReference = AItem;
    if (AItem) AItem->AddRef();
}

// ---- Tinted copies ----

TZOLSkinImageSetTintedItem::TZOLSkinImageSetTintedItem(TZOLSkinImageSetTintedItemList* AList,
                                                       TZOLSkinImageSetItem* ASource, TAlphaColor AColor,
                                                       TZOLSkinImageColorationMode AMode)
    : TZOLSkinImageSetItem(ASource->DPI()), FOwner(AList), FKey(KeyOf(AColor, AMode))
{
    Assign(ASource);
    // The recolouring below works on straight colour values, so premultiplied pixels are converted
    // before Pixels() is fetched.
    SetPremultiplied(false);
    TZOLPixel32* Colors = Pixels();
    const Integer Count = Width() * Height();
    switch (AMode) {
    case TZOLSkinImageColorationMode::cmTint:
        TZOLColors::Tint(Colors, Count, zoAlphaColorToQuad(AColor));
        break;
    case TZOLSkinImageColorationMode::cmHue: {
        const TZOLPixel32 C = zoAlphaColorToQuad(AColor);
        Byte H, S, L;
        // The target colour's hue and saturation are passed on to ChangeHue; its lightness L is
        // computed but not used.
        TZOLColors::RGBtoHSL(C.R, C.G, C.B, H, S, L);
        TZOLColors::ChangeHue(Colors, Count, H, S);
        break;
    }
    case TZOLSkinImageColorationMode::cmColor:
        TZOLColors::Colorize(Colors, Count, AColor);
        break;
    }
    // Comes last because the cache then holds a pointer to this object. If a step above threw, the
    // destructor of this class would not run and could not remove the entry again.
    AList->Add(this);
}

TZOLSkinImageSetTintedItem::TZOLSkinImageSetTintedItem(TZOLSkinImageSetTintedItemList* AList,
                                                       TZOLSkinImageSetItem* ASource,
                                                       const TZOLColorSchema& ASchema)
    : TZOLSkinImageSetItem(ASource->DPI()), FOwner(AList), FKey(KeyOf(ASchema))
{
    Assign(ASource);
    SetPremultiplied(false);
    TZOLColors::ApplyColorSchema(Pixels(), Width() * Height(), ASchema);
    AList->Add(this);
}

TZOLSkinImageSetTintedItem::~TZOLSkinImageSetTintedItem()
{
    // FOwner is null once the cache has let go of the copy, so a copy that outlives its cache does
    // not reach back into it.
    if (FOwner) FOwner->Remove(this);
}

UInt64 TZOLSkinImageSetTintedItem::KeyOf(TAlphaColor AColor, TZOLSkinImageColorationMode AMode)
{
    // With cmHue as ordinal 1 and the colour 0xFF0000FF the key is 0x00000001FF0000FF, so one
    // colour in two modes gives two cache entries.
    return UInt64(AMode) << 32 | Cardinal(AColor);
}

UInt64 TZOLSkinImageSetTintedItem::KeyOf(const TZOLColorSchema& ASchema)
{
    // The high half is a value no coloration mode has, which keeps schema keys apart from colour
    // keys. The Cardinal cast stops a negative integer form from spreading its sign bits into that
    // half.
    return UInt64(0xFFFFFFFF) << 32 | Cardinal(ASchema.ToInteger());
}

void TZOLSkinImageSetTintedItem::Detach()
{
    inherited::Detach();
    FOwner = nullptr;
}

TZOLSkinImageSetTintedItemList::TZOLSkinImageSetTintedItemList(TZOLSkinImageSet* AOwner) : FOwner(AOwner) {}

TZOLSkinImageSetTintedItemList::~TZOLSkinImageSetTintedItemList()
{
    Clear();
}

TZOLSkinImageSetTintedItem* TZOLSkinImageSetTintedItemList::Find(Integer ADPI, UInt64 AKey) const
{
    const auto Found =
        std::find_if(FItems.begin(), FItems.end(), [&](const TZOLSkinImageSetTintedItem* Item) {
            return Item->DPI() == ADPI && Item->Key() == AKey;
        });
    return Found == FItems.end() ? nullptr : *Found;
}

// Copies carry the DPI of their source, not the one asked for. With items of 96 and 144, a request
// for 120 misses the first lookup, gets 96 as best item and looks again under 96. Without that
// second lookup, repeated requests for 120 would each add another copy. The result is referenced
// by the cache alone until the caller takes its own reference.
template <class TMake>
TZOLSkinImageSetTintedItem* TZOLSkinImageSetTintedItemList::GetOrCreate(Integer ADPI, UInt64 AKey,
                                                                        TMake AMake)
{
    if (TZOLSkinImageSetTintedItem* Found = Find(ADPI, AKey)) return Found;
    TZOLSkinImageSetItem* Best = FOwner->GetBestItem(ADPI);
    if (!Best) return nullptr;
    if (Best->DPI() != ADPI)
        if (TZOLSkinImageSetTintedItem* Found = Find(Best->DPI(), AKey)) return Found;
    return AMake(Best);
}

TZOLSkinImageSetTintedItem* TZOLSkinImageSetTintedItemList::GetOrCreate(Integer ADPI, TAlphaColor AColor,
                                                                        TZOLSkinImageColorationMode AMode)
{
    return GetOrCreate(ADPI, TZOLSkinImageSetTintedItem::KeyOf(AColor, AMode),
                       [&](TZOLSkinImageSetItem* Best) {
                           return TZOLSkinImageSetTintedItem::Create(this, Best, AColor, AMode);
                       });
}

TZOLSkinImageSetTintedItem* TZOLSkinImageSetTintedItemList::GetOrCreate(Integer ADPI,
                                                                        const TZOLColorSchema& ASchema)
{
    return GetOrCreate(ADPI, TZOLSkinImageSetTintedItem::KeyOf(ASchema), [&](TZOLSkinImageSetItem* Best) {
        return TZOLSkinImageSetTintedItem::Create(this, Best, ASchema);
    });
}

void TZOLSkinImageSetTintedItemList::Clear()
{
    // The list is emptied first, so nothing triggered by the loop can alter the sequence being
    // walked. Detach must precede Release: Release may free the copy, and a copy that survives
    // must no longer point to this cache.
    const std::vector<TZOLSkinImageSetTintedItem*> Items = std::exchange(FItems, {});
    for (TZOLSkinImageSetTintedItem* Item : Items) {
        Item->Detach();
        Item->Release();
    }
}

void TZOLSkinImageSetTintedItemList::Add(TZOLSkinImageSetTintedItem* AItem)
{
    FItems.push_back(AItem);
    AItem->AddRef();
}

void TZOLSkinImageSetTintedItemList::Remove(TZOLSkinImageSetTintedItem* AItem)
{
    // Called from the copy's destructor, so it just drops the pointer; a Release here would act on
    // an object already being destroyed.
    std::erase(FItems, AItem);
}

// ---- The set ----

TZOLSkinImageSet::TZOLSkinImageSet()
    : FTinted(this)
{
    // Hooked up before Clear, since the first item added there must already receive its reference
    // and listener through ItemsNotify.
    FItems.SetOnNotify(TCollectionNotifyEvent<TZOLSkinImageSetItem*>(this, &TZOLSkinImageSet::ItemsNotify));
    Clear();
}

TZOLSkinImageSet::~TZOLSkinImageSet()
{
    // Silences the event, so that emptying the list does not call a listener with a set under
    // destruction.
    OnChanged = nullptr;
    // Must happen while both members exist. C++ destroys them in reverse order of declaration,
    // FTinted before FItems, and removing items later would make ItemsNotify use a destroyed
    // cache.
    RemoveAll();
}

void TZOLSkinImageSet::ItemsNotify(TObject*, TZOLSkinImageSetItem* const& AItem,
                                   TCollectionNotification AAction)
{
    const TNotifyEvent Listener(this, &TZOLSkinImageSet::ItemChanged);
    if (AAction == TCollectionNotification::cnAdded) {
        AItem->AddRef();
        ++AItem->FSetCount;
        // An item that had left its last set becomes attached again, and with that may go dormant
        // again.
        AItem->FDetached = false;
        AItem->ListenerAdd(Listener);
    } else {
        // Shared with another set, the item stays attached there.
        if (--AItem->FSetCount == 0) AItem->Detach();
        // Release stands last because it may free the item. Detaching earlier also keeps this
        // Release from sending an item dormant that now belongs to an outside holder alone.
        AItem->ListenerRemove(Listener);
        AItem->Release();
    }
    FTinted.Clear();
    Changed(SetChanged);
}

void TZOLSkinImageSet::ItemChanged(TObject*)
{
    // Tinted copies are made from the items' pixels and settings, so an edit makes them stale;
    // they are rebuilt at the next request.
    FTinted.Clear();
    Changed(SetChanged);
}

// Inserts after the last item of lower DPI: 144 into 96, 192 gives index 1. With no lower item the
// index stays 0, and an item of equal DPI ends up behind the new one.
void TZOLSkinImageSet::InsertInOrder(TZOLSkinImageSetItem* AItem)
{
    Integer Index = 0;
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->DPI() < AItem->DPI()) Index = I + 1;
    FItems.Insert(Index, AItem);
}

// Leaves the set without items, which the rest of the class does not expect outside an update;
// callers refill it, apart from the destructor.
void TZOLSkinImageSet::RemoveAll()
{
    FTinted.Clear();
    FItems.Clear();
}

void TZOLSkinImageSet::SetItem(Integer AIndex, TZOLSkinImageSetItem* AItem)
{
    FItems.SetItem(AIndex, AItem);
}

void TZOLSkinImageSet::Clear()
{
    zoUpdating(*this, [this] {
        FTinted.Clear();
        // Runs from the end, so that a deletion does not shift the indexes still to be visited.
        for (Integer I = Count() - 1; I >= 0; --I)
            if (Items(I)->DPI() != BaseDPI) FItems.Delete(I);
        if (Count() > 0)
            Items(0)->Clear();
        else
            FItems.Add(TZOLSkinImageSetItem::Create(BaseDPI));
    });
}

bool TZOLSkinImageSet::IsEmpty() const
{
    return Count() == 1 && Items(0)->DPI() == BaseDPI && Items(0)->IsEmpty();
}

TZOLSkinImageSetItem* TZOLSkinImageSet::Add(Integer ADPI)
{
    CheckDPI(ADPI);
    // Both checks come before Create, so a refused DPI leaves neither a stray item nor a changed
    // set. The returned item is owned by the list's reference.
    if (FindByDPI(ADPI)) throw Exception(Format(u"Image for %d dpi is already exists.", {ADPI}));
    TZOLSkinImageSetItem* Item = TZOLSkinImageSetItem::Create(ADPI);
    InsertInOrder(Item);
    return Item;
}

void TZOLSkinImageSet::AddOrReplace(TZOLSkinImageSetItem* AItem)
{
    zoUpdating(*this, [&] {
        TZOLSkinImageSetItem* Replaced = GetBestItem(AItem->DPI());
        // An item already in its place stays there (removing it first could free it).
        if (Replaced == AItem) return;
        // GetBestItem may return a neighbour with another DPI, which must stay. For a set of 96
        // and 144, a new 144 replaces the old one, while a new 120 finds 96 as best and is
        // inserted between them.
        if (Replaced && Replaced->DPI() == AItem->DPI()) FItems.Remove(Replaced);
        InsertInOrder(AItem);
    });
}

void TZOLSkinImageSet::AddFromBitmap(TBitmap* ABitmap, Integer ADPI)
{
    CheckDPI(ADPI);
    // Until release() the smart pointer frees the item if loading the bitmap fails; afterwards the
    // list's reference decides its lifetime.
    std::unique_ptr<TZOLSkinImageSetItem> Item(TZOLSkinImageSetItem::Create(ADPI));
    Item->LoadFromBitmap(ABitmap);
    AddOrReplace(Item.release());
}

void TZOLSkinImageSet::LoadFromBitmap(TBitmap* ABitmap, Integer ADPI)
{
    // Checked before RemoveAll, although AddFromBitmap checks again, so that an invalid DPI leaves
    // the existing items in place.
    CheckDPI(ADPI);
    zoUpdating(*this, [&] {
        RemoveAll();
        AddFromBitmap(ABitmap, ADPI);
    });
}

void TZOLSkinImageSet::Delete(Integer AIndex)
{
    if (Count() < 2) throw EInvalidOperation(u"You cannot delete the last image");
    FItems.Delete(AIndex);
}

TZOLSkinImageSetItem* TZOLSkinImageSet::FindByDPI(Integer ADPI) const
{
    for (TZOLSkinImageSetItem* Item : FItems)
        if (Item->DPI() == ADPI) return Item;
    return nullptr;
}

// With items of 96, 144 and 192, a request for 150 gives 144: 192 lies above and is skipped, and
// 144 is nearer than 96. A request for 72 finds nothing at or below it and falls back to the first
// item, 96.
TZOLSkinImageSetItem* TZOLSkinImageSet::GetBestItem(Integer ADPI) const
{
    if (Count() == 0) return nullptr;
    TZOLSkinImageSetItem* Best = Items(0);
    for (TZOLSkinImageSetItem* Item : FItems)
        if (Item->DPI() <= ADPI && std::abs(Item->DPI() - ADPI) < std::abs(Best->DPI() - ADPI)) Best = Item;
    return Best;
}

// The result may be a cached copy or an item of the set itself. Callers that keep it need their
// own reference, since the next change of the set empties the cache and can free the copy.
TZOLSkinImageSetItem* TZOLSkinImageSet::GetItem(Integer ADPI, TAlphaColor AColor,
                                                TZOLSkinImageColorationMode AMode)
{
    if (zoAlphaColorIsValid(AColor)) return FTinted.GetOrCreate(ADPI, AColor, AMode);
    return GetBestItem(ADPI);
}

TZOLSkinImageSetItem* TZOLSkinImageSet::GetItem(Integer ADPI, const TZOLColorSchema& ASchema)
{
    if (ASchema.IsAssigned()) return FTinted.GetOrCreate(ADPI, ASchema);
    return GetBestItem(ADPI);
}

void TZOLSkinImageSet::MakeItemsUnique()
{
    zoUpdating(*this, [this] {
        // The list itself accounts for one reference, so a count above 1 means another holder. The
        // clone arrives with none and gets its first from the list.
        for (Integer I = 0; I < Count(); ++I)
            if (Items(I)->RefCount() > 1) FItems.SetItem(I, Items(I)->Clone());
    });
}

TInterfacePtr<IZOLImage> TZOLSkinImageSet::GetPreview(const TSize& ASize, Integer AFrameIndex)
{
    if (IsEmpty() || ASize.cx < 1 || ASize.cy < 1) return nullptr;
    TZOLSkinImageSetItem* Chosen = nullptr;
    TSize Best{65535, 65535};
    for (TZOLSkinImageSetItem* Item : FItems) {
        const TSize Distance{std::abs(Item->GetFrameWidth() - ASize.cx),
                             std::abs(Item->GetFrameHeight() - ASize.cy)};
        // Both dimensions must be strictly nearer, so on a tie the earlier item stays: for 36 x
        // 36, frames of 24 x 24 and 48 x 48 are both 12 away and the first is kept.
        if (Distance.cx < Best.cx && Distance.cy < Best.cy) {
            Chosen = Item;
            Best = Distance;
        }
    }
    if (!Chosen || Chosen->IsEmpty()) return nullptr;
    const Integer FrameWidth = Chosen->GetFrameWidth();
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(FrameWidth, Chosen->GetFrameHeight()));
    Chosen->Draw(Dib->GetCanvas(), Dib->GetClientRect(), AFrameIndex, Byte(255));
    TInterfacePtr<IZOLImage> Result(TZOLImageKeeper::Create(*Dib));
    const double Ratio = double(FrameWidth) / ASize.cx;
    // Within 5% the frame is left unscaled to avoid needless resampling. A 48 pixel frame for a
    // width of 50 has ratio 0.96 and stays; for a width of 32 it is 1.5 and Scale receives 32 and
    // 48.
    if (Ratio < 0.95 || Ratio > 1.05) Result->GetImage()->Scale(ASize.cx, FrameWidth);
    return Result;
}

// ---- Stream form ----

void TZOLSkinImageSet::LoadFromStream(TStream* AStream)
{
    zoUpdating(*this, [&] {
        Clear();
        for (;;) {
            Items(Count() - 1)->LoadFromStream(AStream);
            char Separator[4];
            const Int64 Read = AStream->Read(Separator, sizeof(Separator));
            if (Read == sizeof(Separator) && std::memcmp(Separator, "NEXT", 4) == 0) {
                // Its "XDPI" chunk gives the DPI; the item goes last, whatever it is.
                FItems.Add(TZOLSkinImageSetItem::Create(BaseDPI));
                continue;
            }
            // These bytes are not a separator and belong to whatever follows, so the stream steps
            // back by the number actually read, which can be below 4 at its end. The stream must
            // therefore support seeking.
            AStream->Seek(-Read, TSeekOrigin::soCurrent);
            break;
        }
        Changed(SetChanged);
    });
}

void TZOLSkinImageSet::SaveToStream(TStream* AStream)
{
    for (Integer I = 0; I < Count(); ++I) {
        if (I > 0) AStream->WriteBuffer("NEXT", 4);
        Items(I)->SaveToStream(AStream);
    }
}

void TZOLSkinImageSet::LoadFromResource(const UnicodeString& AName, const UnicodeString& AResType)
{
    const std::unique_ptr<TResourceStream> Stream(TResourceStream::Create(AName, AResType));
    LoadFromStream(Stream.get());
}

bool TZOLSkinImageSet::Equals(const TObject* Obj) const
{
    if (Obj == this) return true;
    // The exact class match makes the cast below valid. Items are then compared by position, so
    // the same images in another order count as different.
    if (!Obj || Obj->ClassType() != ClassType()) return false;
    const auto* Other = static_cast<const TZOLSkinImageSet*>(Obj);
    if (Other->Count() != Count()) return false;
    for (Integer I = 0; I < Count(); ++I)
        if (!Items(I)->Equals(Other->Items(I))) return false;
    return true;
}

Integer TZOLSkinImageSet::GetHashCode() const
{
    // Equal sets have equal counts, so the hash agrees with Equals; different sets of the same
    // size share a value.
    return Count();
}

void TZOLSkinImageSet::DoAssign(TPersistent* Source)
{
    if (const auto* Set = dynamic_cast<const TZOLSkinImageSet*>(Source)) {
        RemoveAll();
        // Adds the same item objects, not copies: ItemsNotify gives each a further reference and
        // this set's listener, so a later edit of a shared item reaches both sets. MakeItemsUnique
        // separates them.
        for (TZOLSkinImageSetItem* Item : Set->FItems)
            FItems.Add(Item);
        return;
    }
    Clear();
    MakeItemsUnique();
    Items(0)->Assign(Source);
}

void TZOLSkinImageSet::DoChanged(TZOLChanges)
{
    if (OnChanged) OnChanged(this);
}
