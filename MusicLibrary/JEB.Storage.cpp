/*
 * Keeps the settings of a library view: the grouping-tree presets and the selected one, the
 * table-view presets and the group settings, which it loads from and saves to XML. Changes travel
 * upwards: a provider tells its preset, the preset tells its list, and the list tells the storage,
 * which checks the selection again and informs its listeners. Update counters in the list and in
 * the storage gather several changes into one message. Row changes go through DataChanged, where
 * those made during an update are merged until the last EndUpdate. AfterConstruction creates the
 * objects, so the storage is not usable before it has run.
 */
#include "JEB.Storage.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Hashes.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Properties.h"

RTL_DEFINE_CLASS(TJEBDataChanges);
RTL_PUBLISH(TJEBDataStorageGroupingTreePreset)
{
    P.Property(u"ID", &TJEBDataStorageGroupingTreePreset::ID, &TJEBDataStorageGroupingTreePreset::SetID);
    // Setting the name through SetName also refreshes the display name and tells the owning list.
    P.Property(u"Name", &TJEBDataStorageGroupingTreePreset::Name, &TJEBDataStorageGroupingTreePreset::SetName);
}
RTL_DEFINE_CLASS(TJEBDataStorageGroupingTreePresetStandard);
RTL_DEFINE_CLASS(TJEBDataStorageGroupingTreePresets);
RTL_DEFINE_CLASS(TJEBDataStorageTableViewGroupDetailsItem);
RTL_DEFINE_CLASS(TJEBDataStorageTableViewGroupDetails);
RTL_DEFINE_CLASS(TJEBDataStorageTableViewPreset);
RTL_DEFINE_CLASS(TJEBDataStorageTableViewPresets);
RTL_PUBLISH(TJEBDataStorage)
{
    P.Property(u"Caption", &TJEBDataStorage::GetCaption);
}

// ---- TJEBDataChanges ----

TJEBDataChanges::TJEBDataChanges() : FFields(TJEBFields::Create(false)) {}

TJEBDataChanges::~TJEBDataChanges()
{
    delete FFields;
}

// An empty record takes over the other's fields and key. Otherwise the fields are united without
// duplicates, and the key survives just as long as both sides agree: 5 and 5 stay 5, while 5 and 7
// become Null. Once Null, the key stays so through later merges into a record that is not empty.
void TJEBDataChanges::Merge(const TJEBDataChanges* AOther)
{
    if (IsEmpty()) {
        FFields->Assign(AOther->FFields);
        FKey = AOther->FKey;
        return;
    }
    if (jebCompareValues(FKey, AOther->FKey) != 0) FKey = Null();
    for (TJEBField* Field : *AOther->FFields)
        if (!FFields->Contains(Field)) FFields->Add(Field);
}

// ---- TJEBDataStorageGroupingTreePreset ----

TJEBDataStorageGroupingTreePreset::TJEBDataStorageGroupingTreePreset(TJEBDataStorageGroupingTreePresets* AOwner)
    : FOwner(AOwner), FID(zoCreateGUIDString())
{}

TJEBDataStorageGroupingTreePreset::~TJEBDataStorageGroupingTreePreset()
{
    // Assign can make two presets share one provider, so the provider may outlive this preset and
    // must not keep it as a listener.
    if (FProvider) FProvider->RemoveListener(this);
}

// The old provider is left before the new one is stored, so a preset listens to its current
// provider alone. Setting the same provider again removes and adds the listener, which leaves it
// registered as before. A nil provider is allowed.
void TJEBDataStorageGroupingTreePreset::SetProvider(TInterfacePtr<IJEBGroupingTreeDataProvider> AValue)
{
    if (FProvider) FProvider->RemoveListener(this);
    FProvider = std::move(AValue);
    if (FProvider) FProvider->AddListener(this);
}

void TJEBDataStorageGroupingTreePreset::Assign(TPersistent* ASource)
{
    auto* Source = dynamic_cast<TJEBDataStorageGroupingTreePreset*>(ASource);
    if (!Source) return TZOLUnknownPersistent::Assign(ASource);
    // The owner's update turns the notifications of the steps below into a single one. The
    // provider is shared with the source and not copied, so a later change to its levels shows in
    // both presets; the ID is taken over as well.
    if (FOwner) FOwner->BeginUpdate();
    FFlags = Source->FFlags;
    SetProvider(Source->FProvider);
    FID = Source->FID;
    SetName(Source->FName);
    if (FOwner) FOwner->EndUpdate();
}

void TJEBDataStorageGroupingTreePreset::ConfigLoad(const TZOLXMLNode* ANode)
{
    const TZOLXMLAttributes* Attributes = ANode->Attributes();
    // The name is stored directly, without SetName, because the display name can be worked out
    // just once the provider has loaded its levels.
    FName = Attributes->GetValue(u"name");
    // A node without an id leaves the preset the GUID it was constructed with.
    if (UnicodeString ID = Attributes->GetValue(u"id"); !ID.empty()) FID = ID;
    // Loading can set the read-only flag but does not clear one that is already there.
    if (Attributes->GetValueAsBoolean(u"readOnly", false)) FFlags |= jebgpfReadOnly;
    if (FProvider) FProvider->ConfigLoad(ANode);
    UpdateDisplayName();
}

void TJEBDataStorageGroupingTreePreset::ConfigSave(TZOLXMLNode* ANode)
{
    TZOLXMLAttributes* Attributes = ANode->Attributes();
    Attributes->SetValue(u"id", FID);
    if (!FName.empty()) Attributes->SetValue(u"name", FName);
    if (FFlags & jebgpfReadOnly) Attributes->SetValue(u"readOnly", u"1");
    if (FProvider) FProvider->ConfigSave(ANode);
}

void TJEBDataStorageGroupingTreePreset::UpdateDisplayName()
{
    // FName keeps its language links and is what gets saved. The expanded text is held apart, so
    // it can be made anew when the language changes.
    FDisplayName = LangExpandLinks(FName, {});
}

void TJEBDataStorageGroupingTreePreset::SetName(const UnicodeString& AValue)
{
    // An empty name goes on even when unchanged: an unnamed standard preset takes its display name
    // from its levels, which may have changed since the last call.
    if (AValue == FName && !AValue.empty()) return;
    FName = AValue;
    UpdateDisplayName();
    if (FOwner) FOwner->Changed();
}

bool TJEBDataStorageGroupingTreePreset::UsesAnyField(const TJEBFields* AFields) const
{
    return FProvider && FProvider->UsesAnyField(AFields);
}

bool TJEBDataStorageGroupingTreePreset::HasAlphabeticIndex() const
{
    return FProvider && FProvider->GetAlphabeticIndexField() != nullptr;
}

bool TJEBDataStorageGroupingTreePreset::IsEmpty() const
{
    // A preset without a provider counts as empty, and the storage's ConfigLoad throws empty
    // presets away.
    return !FProvider || FProvider->IsEmpty();
}

void TJEBDataStorageGroupingTreePreset::DataProviderChanged()
{
    if (FOwner) FOwner->Changed();
}

// ---- TJEBDataStorageGroupingTreePresetStandard ----

TJEBDataStorageGroupingTreePresetStandard::TJEBDataStorageGroupingTreePresetStandard(
    TJEBDataStorageGroupingTreePresets* AOwner)
    : TJEBDataStorageGroupingTreePreset(AOwner)
{
    // Without an owner the provider gets a nil data provider.
    SetProvider(TInterfacePtr<IJEBGroupingTreeDataProvider>(
        TJEBGroupingTreeDataStandardProvider::Create(AOwner ? AOwner->DataProvider() : nullptr)));
}

TJEBGroupingTreeDataStandardProvider* TJEBDataStorageGroupingTreePresetStandard::StandardProvider() const
{
    // Yields nil when SetProvider or Assign has put in a provider of another class, which is why
    // the callers below test the result.
    return dynamic_cast<TJEBGroupingTreeDataStandardProvider*>(Provider());
}

void TJEBDataStorageGroupingTreePresetStandard::UpdateDisplayName()
{
    TJEBDataStorageGroupingTreePreset::UpdateDisplayName();
    // A given name wins. Without one, the captions of the levels are joined in order, so the
    // levels Artist and Album give "Artist - Album".
    if (!Name().empty()) return;
    TJEBGroupingTreeDataStandardProvider* Standard = StandardProvider();
    if (!Standard) return;
    UnicodeString Joined;
    for (Integer I = 0; I < Standard->LevelCount(); ++I) {
        if (I > 0) Joined += u" - ";
        Joined += Standard->Levels(I)->Caption();
    }
    FDisplayName = Joined;
}

bool TJEBDataStorageGroupingTreePresetStandard::IsGroupedBy(const TJEBField* AField) const
{
    const TJEBGroupingTreeDataStandardProvider* Standard = StandardProvider();
    // Looks at the first level alone: a preset of Artist, then Album, is grouped by Artist and not
    // by Album.
    return Standard && Standard->LevelCount() > 0 && Standard->Levels(0) == AField;
}

// ---- TJEBDataStorageGroupingTreePresets ----

TJEBDataStorageGroupingTreePresets::TJEBDataStorageGroupingTreePresets(TJEBDataProvider* ADataProvider)
    : inherited(true), FDataProvider(ADataProvider)
{}

TJEBDataStorageGroupingTreePresets::~TJEBDataStorageGroupingTreePresets()
{
    // The handler and the owner pointers go before Clear, so that neither the removals nor a
    // provider's late change can call back into a list that is being destroyed.
    FOnChanged = nullptr;
    for (TJEBDataStorageGroupingTreePreset* Preset : *this)
        Preset->FOwner = nullptr;
    Clear();
}

void TJEBDataStorageGroupingTreePresets::Notify(TJEBDataStorageGroupingTreePreset* const& AItem,
                                                TCollectionNotification AAction)
{
    // The base handles the item first, so the handler sees the list after the change. During an
    // update Changed stays silent.
    inherited::Notify(AItem, AAction);
    if (AAction == TCollectionNotification::cnAdded || AAction == TCollectionNotification::cnRemoved) Changed();
}

TJEBDataStorageGroupingTreePresetStandard*
TJEBDataStorageGroupingTreePresets::AddStandard(const std::vector<TJEBField*>& AFields, const UnicodeString& AName,
                                                Byte AFlags)
{
    // Holds back the notifications of the new levels, the name and the added item, so the handler
    // runs once, when the preset is complete.
    BeginUpdate();
    auto* Preset = TJEBDataStorageGroupingTreePresetStandard::Create(this);
    Preset->SetFlags(AFlags);
    for (TJEBField* Field : AFields)
        Preset->StandardProvider()->AddLevel(Field, TZOLSortDirection::sdAscending);
    // Comes after the levels, because an empty name makes the display name from them.
    Preset->SetName(AName);
    // From here on the list owns the preset; the caller gets a pointer it must not free.
    Add(Preset);
    EndUpdate();
    return Preset;
}

void TJEBDataStorageGroupingTreePresets::ClearCustom()
{
    // Runs from the end, since deleting an item moves those behind it to a lower index.
    for (Integer I = Count() - 1; I >= 0; --I)
        if (!Items(I)->IsBuiltIn()) Delete(I);
}

TJEBDataStorageGroupingTreePreset* TJEBDataStorageGroupingTreePresets::FindByID(UnicodeStringView AID) const
{
    // IDs are compared ignoring case. Assign copies IDs, so two presets can share one, and the
    // first in the list is then found.
    for (TJEBDataStorageGroupingTreePreset* Preset : *this)
        if (zoSameText(Preset->ID(), AID)) return Preset;
    return nullptr;
}

TJEBDataStorageGroupingTreePreset* TJEBDataStorageGroupingTreePresets::FindByField(const TJEBField* AField) const
{
    for (TJEBDataStorageGroupingTreePreset* Preset : *this)
        if (Preset->IsGroupedBy(AField)) return Preset;
    return nullptr;
}

bool TJEBDataStorageGroupingTreePresets::HasCustom() const
{
    for (TJEBDataStorageGroupingTreePreset* Preset : *this)
        if (!Preset->IsBuiltIn()) return true;
    return false;
}

void TJEBDataStorageGroupingTreePresets::EndUpdate()
{
    // Reports a change at the end of the outermost update whether or not anything was altered.
    // Each call must have its BeginUpdate, as the count is not checked before it is lowered.
    if (--FUpdateCount == 0) Changed();
}

void TJEBDataStorageGroupingTreePresets::Changed()
{
    if (FUpdateCount == 0 && FOnChanged) FOnChanged(this);
}

void TJEBDataStorageGroupingTreePresets::UpdateDisplayNames()
{
    for (TJEBDataStorageGroupingTreePreset* Preset : *this)
        Preset->UpdateDisplayName();
}

// ---- TJEBDataStorageTableViewGroupDetails ----

TJEBDataStorageTableViewGroupDetails::TJEBDataStorageTableViewGroupDetails()
    : FItems(TZOLObjectListOf<TJEBDataStorageTableViewGroupDetailsItem>::Create(true))
{}

TJEBDataStorageTableViewGroupDetails::~TJEBDataStorageTableViewGroupDetails()
{
    delete FItems;
}

void TJEBDataStorageTableViewGroupDetails::Clear()
{
    FItems->Clear();
    Changed(TZOLChanges::FromBits(1));
}

void TJEBDataStorageTableViewGroupDetails::AddItem(TJEBField* AField)
{
    AddItem(AField, AField->GetDefaultGroupDetailsKind());
}

void TJEBDataStorageTableViewGroupDetails::AddItem(TJEBField* AField, Byte AKind)
{
    FItems->Add(TJEBDataStorageTableViewGroupDetailsItem::Create(AField, AKind));
    Changed(TZOLChanges::FromBits(1));
}

// The copy has items of its own but not the change handler, so it can serve as a silent snapshot
// of the settings.
TJEBDataStorageTableViewGroupDetails* TJEBDataStorageTableViewGroupDetails::Clone() const
{
    TJEBDataStorageTableViewGroupDetails* Result = TJEBDataStorageTableViewGroupDetails::Create();
    for (const TJEBDataStorageTableViewGroupDetailsItem* Item : *FItems)
        Result->FItems->Add(TJEBDataStorageTableViewGroupDetailsItem::Create(Item->Field, Item->Kind));
    return Result;
}

bool TJEBDataStorageTableViewGroupDetails::Equals(const TObject* AOther) const
{
    const auto* Other = dynamic_cast<const TJEBDataStorageTableViewGroupDetails*>(AOther);
    // The order counts: the same fields in another order are different settings, and so is the
    // same field with another kind.
    if (!Other || Other->ClassType() != ClassType() || Other->Count() != Count()) return false;
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Field != Other->Items(I)->Field || Items(I)->Kind != Other->Items(I)->Kind) return false;
    return true;
}

void TJEBDataStorageTableViewGroupDetails::DoAssign(TPersistent* ASource)
{
    auto* Source = dynamic_cast<TJEBDataStorageTableViewGroupDetails*>(ASource);
    if (!Source) return TZOLLockablePersistent::DoAssign(ASource);
    FItems->Clear();
    for (const TJEBDataStorageTableViewGroupDetailsItem* Item : *Source->FItems)
        FItems->Add(TJEBDataStorageTableViewGroupDetailsItem::Create(Item->Field, Item->Kind));
    Changed(TZOLChanges::FromBits(1));
}

void TJEBDataStorageTableViewGroupDetails::DoChanged(TZOLChanges)
{
    if (FOnChange) FOnChange(this);
}

void TJEBDataStorageTableViewGroupDetails::ConfigLoad(const TZOLXMLNode* ANode,
                                                      const TJEBDataProvider* ADataProvider)
{
    Clear();
    const UnicodeString Text = ANode->NodeValue();
    size_t Start = 0;
    // Each part is one character for the kind followed by the field's name. In "2Album;xYear" the
    // first part ends at position 6 and gives Album the kind 2; the second starts at 7 and, as x
    // is no kind, gives Year its field's default. Empty parts and unknown fields are skipped, so a
    // setting that names a vanished field still loads the rest.
    while (Start < Text.size()) {
        size_t End = Text.find(u';', Start);
        if (End == UnicodeString::npos) End = Text.size();
        const UnicodeStringView Part = UnicodeStringView(Text).substr(Start, End - Start);
        Start = End + 1;
        if (Part.empty()) continue;
        TJEBField* Field = ADataProvider->FindField(Part.substr(1));
        if (!Field) continue;
        const Char Kind = Part[0];
        if (Kind >= u'0' && Kind <= u'2')
            AddItem(Field, Byte(Kind - u'0'));
        else
            AddItem(Field);
    }
}

void TJEBDataStorageTableViewGroupDetails::ConfigSave(TZOLXMLNode* ANode) const
{
    UnicodeString Text;
    // Kind 2 of Album and kind 0 of Year become "2Album;0Year;". ConfigLoad reads a single
    // character as the kind, so a kind must stay one digit.
    for (const TJEBDataStorageTableViewGroupDetailsItem* Item : *FItems)
        Text += IntToStr(Item->Kind) + Item->Field->Name() + u";";
    ANode->SetNodeValue(Text);
}

// ---- TJEBDataStorageTableViewPreset ----

TJEBDataStorageTableViewPreset::TJEBDataStorageTableViewPreset()
    : FStream(TMemoryStream::Create()), FFields(TJEBFields::Create(false))
{}

TJEBDataStorageTableViewPreset::~TJEBDataStorageTableViewPreset()
{
    delete FFields;
    delete FStream;
}

bool TJEBDataStorageTableViewPreset::Equals(const TObject* AOther) const
{
    const auto* Other = dynamic_cast<const TJEBDataStorageTableViewPreset*>(AOther);
    if (!Other) return false;
    const Int64 Size = FStream->GetSize();
    // The name plays no part; two presets are equal when their bytes are. The test for size 0
    // avoids comparing memory that an empty stream may not have.
    return Size == Other->FStream->GetSize() &&
           (Size == 0 || std::memcmp(FStream->Memory(), Other->FStream->Memory(), size_t(Size)) == 0);
}

Integer TJEBDataStorageTableViewPreset::GetHashCode() const
{
    // Covers the same bytes as Equals, so equal presets have equal hashes. Writing to the stream
    // changes the hash.
    return TZOLHash::Calculate<TZOLHashBobJenkins>(FStream->Memory(), Cardinal(FStream->GetSize())).AsInteger();
}

void TJEBDataStorageTableViewPreset::ConfigLoad(const TZOLXMLNode* ANode)
{
    Name = ANode->Attributes()->GetValue(u"name");
    FStream->Clear();
    // A failed decoding may have written some bytes already; the second Clear keeps a broken text
    // from leaving half a layout.
    if (!TZOLHexcode::DecodeToStream(ANode->NodeValue(), FStream)) FStream->Clear();
    // Puts the stream back to its start for whoever reads it next.
    FStream->SetPosition(0);
}

void TJEBDataStorageTableViewPreset::ConfigSave(TZOLXMLNode* ANode) const
{
    if (!Name.empty()) ANode->Attributes()->SetValue(u"name", Name);
    if (FStream->GetSize() > 0) ANode->SetNodeValue(TZOLHexcode::EncodeStream(FStream));
}

// ---- TJEBDataStorageTableViewPresets ----

TJEBDataStorageTableViewPresets::TJEBDataStorageTableViewPresets()
    : FDefault(TJEBDataStorageTableViewPreset::Create()), FAlbumThumbnails(TJEBDataStorageTableViewPreset::Create()),
      FGroupDetails(TJEBDataStorageTableViewPreset::Create()),
      FCustoms(TZOLObjectListOf<TJEBDataStorageTableViewPreset>::Create(true))
{}

TJEBDataStorageTableViewPresets::~TJEBDataStorageTableViewPresets()
{
    delete FCustoms;
    delete FGroupDetails;
    delete FAlbumThumbnails;
    delete FDefault;
}

TJEBDataStorageTableViewPreset* TJEBDataStorageTableViewPresets::AddCustom()
{
    TJEBDataStorageTableViewPreset* Preset = TJEBDataStorageTableViewPreset::Create();
    // The list owns the new preset, and the pointer returned is valid until DeleteCustom or
    // ConfigLoad removes it.
    FCustoms->Add(Preset);
    return Preset;
}

void TJEBDataStorageTableViewPresets::DeleteCustom(Integer AIndex)
{
    FCustoms->Delete(AIndex);
}

Integer TJEBDataStorageTableViewPresets::IndexOfCustom(const TJEBDataStorageTableViewPreset* APreset) const
{
    // The object itself is looked for first and equal content second. If customs 0 and 1 hold the
    // same bytes, asking for object 1 gives 1, while a separate copy gives 0.
    if (const Integer Index = FCustoms->IndexOf(const_cast<TJEBDataStorageTableViewPreset*>(APreset)); Index >= 0)
        return Index;
    for (Integer I = 0; I < CustomCount(); ++I)
        if (Customs(I)->Equals(APreset)) return I;
    return -1;
}

void TJEBDataStorageTableViewPresets::ConfigLoad(const TZOLXMLNode* ANode)
{
    // Custom presets are replaced as a whole, even when the node has none. The three fixed presets
    // keep their content when their nodes are missing.
    FCustoms->Clear();
    for (const auto& [Name, Preset] : {std::pair{u"default", FDefault}, std::pair{u"albumThumbnails", FAlbumThumbnails},
                                       std::pair{u"groupDetails", FGroupDetails}})
        if (const TZOLXMLNode* Node = ANode->FindNode(Name)) Preset->ConfigLoad(Node);
    for (Integer I = 0; I < ANode->Count(); ++I)
        if (const TZOLXMLNode* Node = ANode->Nodes(I); Node->NodeName() == UnicodeStringView(u"custom"))
            AddCustom()->ConfigLoad(Node);
}

void TJEBDataStorageTableViewPresets::ConfigSave(TZOLXMLNode* ANode) const
{
    FDefault->ConfigSave(ANode->Add(u"default"));
    FAlbumThumbnails->ConfigSave(ANode->Add(u"albumThumbnails"));
    FGroupDetails->ConfigSave(ANode->Add(u"groupDetails"));
    for (const TJEBDataStorageTableViewPreset* Preset : *FCustoms)
        Preset->ConfigSave(ANode->Add(u"custom"));
}

// ---- TJEBDataStorage ----

TJEBDataStorage::TJEBDataStorage(TComponent* AOwner) : TImplements(AOwner) {}

void TJEBDataStorage::AfterConstruction()
{
    TZOLComponent::AfterConstruction();
    // The order matters: the preset list takes the data provider, and the listener list must exist
    // before a preset change can be reported.
    FDataProvider.reset(CreateDataProvider());
    FListeners = TZOLListenerList::Create();
    FGroupBy = TJEBDataStorageTableViewGroupDetails::Create();
    FGroupDetails = TJEBDataStorageTableViewGroupDetails::Create();
    FPresets = TJEBDataStorageGroupingTreePresets::Create(FDataProvider.get());
    FPresets->SetOnChanged(TNotifyEvent(this, &TJEBDataStorage::PresetsChanged));
    FTableViewPresets = TJEBDataStorageTableViewPresets::Create();
    // The built-in and default presets arrive under one update, so PresetsChanged runs once, at
    // EndUpdate.
    FPresets->BeginUpdate();
    CreateBuiltInPresets();
    CreateDefaultPresets();
    FPresets->EndUpdate();
    TZOLLocalization::ListenerAdd(this);

    // The defaults are copied before any configuration is loaded; ConfigSave compares with them
    // and writes just what differs. The change handlers are attached afterwards.
    FGroupByDefaults.reset(FGroupBy->Clone());
    FGroupDetailsDefaults.reset(FGroupDetails->Clone());
    FGroupBy->SetOnChange(TNotifyEvent(this, &TJEBDataStorage::GroupSettingsChanged));
    FGroupDetails->SetOnChange(TNotifyEvent(this, &TJEBDataStorage::GroupSettingsChanged));
    SetGroupingTreePreset(FPresets->Count() > 0 ? FPresets->Items(0) : nullptr);
    LangChanged();
}

TJEBDataStorage::~TJEBDataStorage()
{
    TZOLLocalization::ListenerRemove(this);
    // The sources of notifications are cut off first, so that deleting the objects informs nobody.
    // The pointers are tested because AfterConstruction may not have run. The data provider is a
    // smart-pointer member and so outlives the presets that refer to it.
    if (FListeners) FListeners->Clear();
    if (FPresets) FPresets->SetOnChanged(nullptr);
    delete FTableViewPresets;
    delete FPresets;
    delete FGroupDetails;
    delete FGroupBy;
    delete FListeners;
}

template <class F> void TJEBDataStorage::TellListeners(F&& ACall)
{
    for (auto Walk = FListeners->Enumerate<IJEBDataStorageListener>()->GetEnumerator(); Walk->MoveNext();)
        ACall(Walk->GetCurrent());
}

void TJEBDataStorage::LangChanged()
{
    FPresets->UpdateDisplayNames();
}

void TJEBDataStorage::SetGroupingTreePreset(TJEBDataStorageGroupingTreePreset* APreset)
{
    // A preset that is not in the list, nil included, is replaced by the first one, or by nil when
    // the list is empty. Callers can therefore pass on the result of a failed search or a preset
    // that was just removed.
    if (FPresets->IndexOf(APreset) < 0) APreset = FPresets->Count() > 0 ? FPresets->Items(0) : nullptr;
    if (APreset == FPreset) return;
    FPreset = APreset;
    TellListeners([](IJEBDataStorageListener* L) { L->GroupingTreePresetChanged(); });
}

void TJEBDataStorage::PresetsChanged(TObject*)
{
    // Checks the selection against the changed list. The listeners are then told in any case,
    // because the selected preset may have new levels or a new name while remaining selected; if
    // the selection did move, they hear of it twice.
    SetGroupingTreePreset(FPreset);
    TellListeners([](IJEBDataStorageListener* L) {
        L->GroupingTreePresetChanged();
        L->GroupingTreePresetsChanged();
    });
}

void TJEBDataStorage::GroupSettingsChanged(TObject*)
{
    TellListeners([](IJEBDataStorageListener* L) { L->TableViewSettingsChanged(); });
}

void TJEBDataStorage::GroupBy(TJEBField* AField)
{
    // The current preset stays when it already starts with the field, even if an earlier one in
    // the list does too. Next comes the first preset that matches, and last a new one, provided
    // that the field is groupable and the storage makes presets on demand. If all this yields
    // nothing, the selection is left alone.
    TJEBDataStorageGroupingTreePreset* Preset = FPreset && FPreset->IsGroupedBy(AField) ? FPreset : nullptr;
    if (!Preset) Preset = FPresets->FindByField(AField);
    if (!Preset && AField && AField->HasFlag(jebffGroupable) && (GetFeatures() & jebsfPresetOnDemand))
        Preset = FPresets->AddStandard({AField}, AField->Caption(), 0);
    if (Preset) SetGroupingTreePreset(Preset);
}

void TJEBDataStorage::DataChanged(TJEBDataChanges* AChanges)
{
    if (!AChanges || AChanges->IsEmpty()) return;
    if (FUpdateCount > 0) {
        // Changes made during an update are merged into one record and wait for EndUpdate.
        FPendingChanges->Merge(AChanges);
        return;
    }
    TellListeners([AChanges](IJEBDataStorageListener* L) { L->DataChanged(AChanges); });
}

void TJEBDataStorage::BeginUpdate()
{
    // The outermost call alone makes the record; nested calls add to the same one.
    if (FUpdateCount++ == 0) FPendingChanges.reset(TJEBDataChanges::Create());
}

void TJEBDataStorage::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored.
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    // The record is taken out before the listeners run, so one of them may begin a new update. It
    // lives until they have returned, and they must not keep it. An update without changes ends
    // silently, as DataChanged ignores an empty record.
    const std::unique_ptr<TJEBDataChanges> Changes(FPendingChanges.release());
    DataChanged(Changes.get());
}

void TJEBDataStorage::ConfigLoad(const TZOLXMLNode* ANode)
{
    const TZOLXMLNode* Tree = ANode->FindNode(u"groupingTree");
    FPresets->BeginUpdate();
    // Built-in presets are not saved and so stay in place. Custom ones go even if the
    // configuration has no tree node.
    FPresets->ClearCustom();
    if (const TZOLXMLNode* Presets = Tree ? Tree->FindNode(u"presets") : nullptr;
        Presets && Presets->NodeName() == UnicodeStringView(u"presets"))
        for (Integer I = 0; I < Presets->Count(); ++I) {
            // The preset belongs to this scope until it is added, so one that turns out empty is
            // freed.
            std::unique_ptr<TJEBDataStorageGroupingTreePresetStandard> Preset(
                TJEBDataStorageGroupingTreePresetStandard::Create(FPresets));
            Preset->ConfigLoad(Presets->Nodes(I));
            if (!Preset->IsEmpty()) FPresets->Add(Preset.release());
        }
    // Without a loaded custom preset the defaults are created again, which also covers a
    // configuration without presets.
    if (!FPresets->HasCustom()) CreateDefaultPresets();
    FPresets->EndUpdate();

    // Needs the finished list. An ID that is unknown or missing selects the first preset.
    if (Tree) SetGroupingTreePreset(FPresets->FindByID(Tree->Attributes()->GetValue(u"preset")));
    if (const TZOLXMLNode* TableView = ANode->FindNode(u"tableView")) FTableViewPresets->ConfigLoad(TableView);
    if (GetFeatures() & jebsfGroupSettings)
        for (auto [Name, Settings] : {std::pair{u"groupDetails", FGroupDetails}, std::pair{u"groupBy", FGroupBy}})
            if (const TZOLXMLNode* Node = ANode->FindNode(Name)) {
                // Encloses the many single changes of loading in one update, which CancelUpdate
                // ends in place of EndUpdate. A missing node leaves the settings as they are, and
                // ConfigSave leaves the node out when they equal the defaults.
                Settings->BeginUpdate();
                Settings->ConfigLoad(Node, FDataProvider.get());
                Settings->CancelUpdate();
            }
}

void TJEBDataStorage::ConfigSave(TZOLXMLNode* ANode)
{
    TZOLXMLNode* Tree = ANode->Add(u"groupingTree");
    // The ID of a built-in preset may be written here although the preset itself is not saved
    // below. Without a selection the text is empty.
    Tree->Attributes()->SetValue(u"preset", FPreset ? FPreset->ID() : UnicodeString());
    TZOLXMLNode* Presets = Tree->Add(u"presets");
    for (TJEBDataStorageGroupingTreePreset* Preset : *FPresets)
        if (!Preset->IsBuiltIn()) Preset->ConfigSave(Presets->Add(u"preset"));
    FTableViewPresets->ConfigSave(ANode->Add(u"tableView"));
    if (GetFeatures() & jebsfGroupSettings) {
        // Settings equal to the snapshot from AfterConstruction are left out of the configuration.
        if (!FGroupBy->Equals(FGroupByDefaults.get())) FGroupBy->ConfigSave(ANode->Add(u"groupBy"));
        if (!FGroupDetails->Equals(FGroupDetailsDefaults.get()))
            FGroupDetails->ConfigSave(ANode->Add(u"groupDetails"));
    }
}
