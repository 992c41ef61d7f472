#pragma once

// The data storage of a library view family: the data provider, the grouping-tree presets with the
// current one, the stored table-view layouts and the table's group settings, all read and written as one
// XML configuration. Listeners hear of data changes (batched inside updates) and of preset changes.
// Main thread only.

#include "JEB.GroupingTree.StandardProvider.h"

#include "ZOL.MUI.h"

#include "RTL.Streams.h"

class TJEBDataStorage;
class TJEBDataStorageGroupingTreePresets;

// The fields that changed and the key of the record, Null when unknown or when several changed.
class TJEBDataChanges : public TObject
{
    RTL_CLASS(TJEBDataChanges, TObject)
public:
    TJEBDataChanges();
    ~TJEBDataChanges() override;

    [[nodiscard]] bool IsEmpty() const { return FFields->Count() == 0; }
    // Takes AOther's fields and key when empty; otherwise adds its new fields, and the key becomes Null
    // when the keys differ.
    void Merge(const TJEBDataChanges* AOther);

    [[nodiscard]] TJEBFields* Fields() const noexcept { return FFields; }
    [[nodiscard]] const Variant& Key() const noexcept { return FKey; }
    void SetKey(const Variant& AValue) { FKey = AValue; }

private:
    TJEBFields* FFields;
    Variant FKey = Null();
};

struct IJEBDataStorageListener : public IInterface
{
    RTL_INTERFACE(IJEBDataStorageListener, IInterface, "{8F2C7A41-3D5B-4E96-B1A0-6C4E2D9F7B13}")
    virtual void DataChanged(TJEBDataChanges* AChanges) = 0;
    virtual void GroupingTreePresetChanged() = 0;
    virtual void GroupingTreePresetsChanged() = 0;
    virtual void TableViewSettingsChanged() = 0;
};

// The bits of a preset's flags.
inline constexpr Byte jebgpfBuiltIn = 1;
inline constexpr Byte jebgpfReadOnly = 2;

// A named grouping-tree provider. Built-in presets are made by code and never stored.
class TJEBDataStorageGroupingTreePreset
    : public TImplements<TZOLUnknownPersistent, IJEBGroupingTreeDataProviderListener, IZOLObjectLinksSupport>
{
    RTL_CLASS(TJEBDataStorageGroupingTreePreset, TZOLUnknownPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TJEBDataStorageGroupingTreePresets*>;

    explicit TJEBDataStorageGroupingTreePreset(TJEBDataStorageGroupingTreePresets* AOwner);
    ~TJEBDataStorageGroupingTreePreset() override;

    // The flags, the provider (then shared), the ID and the name, inside an update of the owner.
    void Assign(TPersistent* ASource) override;
    // "name", "id" and "readOnly", then the provider's configuration.
    virtual void ConfigLoad(const TZOLXMLNode* ANode);
    virtual void ConfigSave(TZOLXMLNode* ANode);
    virtual void UpdateDisplayName();
    [[nodiscard]] virtual bool CanEdit() const { return false; }
    [[nodiscard]] virtual bool IsGroupedBy(const TJEBField*) const { return false; }

    [[nodiscard]] bool UsesAnyField(const TJEBFields* AFields) const;
    [[nodiscard]] bool HasAlphabeticIndex() const;
    [[nodiscard]] bool IsEmpty() const;
    [[nodiscard]] bool IsBuiltIn() const noexcept { return (FFlags & jebgpfBuiltIn) != 0; }

    [[nodiscard]] const UnicodeString& DisplayName() const noexcept { return FDisplayName; }
    [[nodiscard]] Byte Flags() const noexcept { return FFlags; }
    void SetFlags(Byte AValue) { FFlags = AValue; }
    [[nodiscard]] const UnicodeString& ID() const noexcept { return FID; }
    void SetID(const UnicodeString& AValue) { FID = AValue; }
    [[nodiscard]] const UnicodeString& Name() const noexcept { return FName; }
    // The same non-empty name changes nothing; otherwise the display name follows and the owner changes.
    void SetName(const UnicodeString& AValue);
    [[nodiscard]] IJEBGroupingTreeDataProvider* Provider() const noexcept { return FProvider.get(); }
    void SetProvider(TInterfacePtr<IJEBGroupingTreeDataProvider> AValue);
    [[nodiscard]] TJEBDataStorageGroupingTreePresets* Owner() const noexcept { return FOwner; }

protected:
    // IJEBGroupingTreeDataProviderListener: the owner changes.
    void DataProviderChanged() override;

    UnicodeString FDisplayName;

private:
    friend class TJEBDataStorageGroupingTreePresets;

    TJEBDataStorageGroupingTreePresets* FOwner;
    TInterfacePtr<IJEBGroupingTreeDataProvider> FProvider;
    Byte FFlags = 0;
    UnicodeString FName;
    UnicodeString FID;
};

using TJEBDataStorageGroupingTreePresetClass = TClassOf<TJEBDataStorageGroupingTreePreset>;

// A preset over a standard provider; without a name it is named after its levels ("Artist - Album").
class TJEBDataStorageGroupingTreePresetStandard : public TJEBDataStorageGroupingTreePreset
{
    RTL_CLASS(TJEBDataStorageGroupingTreePresetStandard, TJEBDataStorageGroupingTreePreset)
public:
    explicit TJEBDataStorageGroupingTreePresetStandard(TJEBDataStorageGroupingTreePresets* AOwner);

    void UpdateDisplayName() override;
    [[nodiscard]] bool CanEdit() const override { return (Flags() & (jebgpfBuiltIn | jebgpfReadOnly)) == 0; }
    // Level 0 is AField.
    [[nodiscard]] bool IsGroupedBy(const TJEBField* AField) const override;

    [[nodiscard]] TJEBGroupingTreeDataStandardProvider* StandardProvider() const;
};

// Owning. Every insertion and removal, and the EndUpdate that ends the last update, calls Changed, which
// fires OnChanged outside updates.
class TJEBDataStorageGroupingTreePresets : public TZOLObjectListOf<TJEBDataStorageGroupingTreePreset>
{
    RTL_CLASS(TJEBDataStorageGroupingTreePresets, TZOLObjectListOf<TJEBDataStorageGroupingTreePreset>)
public:
    explicit TJEBDataStorageGroupingTreePresets(TJEBDataProvider* ADataProvider);
    ~TJEBDataStorageGroupingTreePresets() override;

    // A standard preset with one ascending level per field, appended.
    TJEBDataStorageGroupingTreePresetStandard* AddStandard(const std::vector<TJEBField*>& AFields,
                                                           const UnicodeString& AName, Byte AFlags);
    // Deletes every preset that is not built in.
    void ClearCustom();
    // Ignoring case.
    [[nodiscard]] TJEBDataStorageGroupingTreePreset* FindByID(UnicodeStringView AID) const;
    [[nodiscard]] TJEBDataStorageGroupingTreePreset* FindByField(const TJEBField* AField) const;
    [[nodiscard]] bool HasCustom() const;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();
    void UpdateDisplayNames();

    [[nodiscard]] TJEBDataProvider* DataProvider() const noexcept { return FDataProvider; }
    void SetOnChanged(TNotifyEvent AValue) { FOnChanged = AValue; }

protected:
    void Notify(TJEBDataStorageGroupingTreePreset* const& AItem, TCollectionNotification AAction) override;

private:
    TJEBDataProvider* FDataProvider;
    Integer FUpdateCount = 0;
    TNotifyEvent FOnChanged;
};

// A field of the table's group settings with its details kind (first value, average, sum).
class TJEBDataStorageTableViewGroupDetailsItem : public TObject
{
    RTL_CLASS(TJEBDataStorageTableViewGroupDetailsItem, TObject)
public:
    TJEBDataStorageTableViewGroupDetailsItem(TJEBField* AField, Byte AKind) : Field(AField), Kind(AKind) {}

    TJEBField* Field;
    Byte Kind;
};

// Stored as text: per item its kind in decimal, the field's name and ";" ("0Album;2Year;").
class TJEBDataStorageTableViewGroupDetails : public TZOLLockablePersistent
{
    RTL_CLASS(TJEBDataStorageTableViewGroupDetails, TZOLLockablePersistent)
public:
    TJEBDataStorageTableViewGroupDetails();
    ~TJEBDataStorageTableViewGroupDetails() override;

    void Clear();
    // With the field's default kind.
    void AddItem(TJEBField* AField);
    void AddItem(TJEBField* AField, Byte AKind);
    [[nodiscard]] Integer Count() const { return FItems->Count(); }
    [[nodiscard]] TJEBDataStorageTableViewGroupDetailsItem* Items(Integer AIndex) const
    {
        return FItems->Items(AIndex);
    }
    [[nodiscard]] TJEBDataStorageTableViewGroupDetails* Clone() const;
    // Same class and pairwise equal items.
    [[nodiscard]] bool Equals(const TObject* AOther) const override;
    // Fields the provider does not know are skipped; a kind other than 0, 1 or 2 is the field's default.
    void ConfigLoad(const TZOLXMLNode* ANode, const TJEBDataProvider* ADataProvider);
    void ConfigSave(TZOLXMLNode* ANode) const;

    void SetOnChange(TNotifyEvent AValue) { FOnChange = AValue; }

protected:
    void DoAssign(TPersistent* ASource) override;
    void DoChanged(TZOLChanges) override;

private:
    TZOLObjectListOf<TJEBDataStorageTableViewGroupDetailsItem>* FItems;
    TNotifyEvent FOnChange;
};

// A saved table-view layout: equal to another when the streams hold the same bytes.
class TJEBDataStorageTableViewPreset : public TObject
{
    RTL_CLASS(TJEBDataStorageTableViewPreset, TObject)
public:
    TJEBDataStorageTableViewPreset();
    ~TJEBDataStorageTableViewPreset() override;

    [[nodiscard]] bool Equals(const TObject* AOther) const override;
    // lookup3 of the stream's bytes.
    [[nodiscard]] Integer GetHashCode() const;
    // "name", and as text the stream in hexadecimal; text that does not decode leaves the stream empty.
    void ConfigLoad(const TZOLXMLNode* ANode);
    void ConfigSave(TZOLXMLNode* ANode) const;

    UnicodeString Name;
    [[nodiscard]] TMemoryStream* Stream() const noexcept { return FStream; }
    [[nodiscard]] TJEBFields* Fields() const noexcept { return FFields; }

private:
    TMemoryStream* FStream;
    TJEBFields* FFields;
};

// The three fixed layouts and the custom ones.
class TJEBDataStorageTableViewPresets : public TObject
{
    RTL_CLASS(TJEBDataStorageTableViewPresets, TObject)
public:
    TJEBDataStorageTableViewPresets();
    ~TJEBDataStorageTableViewPresets() override;

    TJEBDataStorageTableViewPreset* AddCustom();
    void DeleteCustom(Integer AIndex);
    [[nodiscard]] Integer CustomCount() const { return FCustoms->Count(); }
    [[nodiscard]] TJEBDataStorageTableViewPreset* Customs(Integer AIndex) const { return FCustoms->Items(AIndex); }
    // That very preset's index, else the first equal one's, else -1.
    [[nodiscard]] Integer IndexOfCustom(const TJEBDataStorageTableViewPreset* APreset) const;
    // "default", "albumThumbnails", "groupDetails" and one "custom" per custom layout.
    void ConfigLoad(const TZOLXMLNode* ANode);
    void ConfigSave(TZOLXMLNode* ANode) const;

    [[nodiscard]] TJEBDataStorageTableViewPreset* Default() const noexcept { return FDefault; }
    [[nodiscard]] TJEBDataStorageTableViewPreset* AlbumThumbnails() const noexcept { return FAlbumThumbnails; }
    [[nodiscard]] TJEBDataStorageTableViewPreset* GroupDetails() const noexcept { return FGroupDetails; }

private:
    TJEBDataStorageTableViewPreset* FDefault;
    TJEBDataStorageTableViewPreset* FAlbumThumbnails;
    TJEBDataStorageTableViewPreset* FGroupDetails;
    TZOLObjectListOf<TJEBDataStorageTableViewPreset>* FCustoms;
};

// The bits of GetFeatures.
inline constexpr Cardinal jebsfBookmarks = 1;
inline constexpr Cardinal jebsfPresetOnDemand = 2;
inline constexpr Cardinal jebsfGroupSettings = 4;
inline constexpr Cardinal jebsfAlbumModes = 8;

class TJEBDataStorage : public TImplements<TZOLComponent, IZOLLocalizationListener>
{
    RTL_CLASS(TJEBDataStorage, TZOLComponent)
public:
    explicit TJEBDataStorage(TComponent* AOwner);
    ~TJEBDataStorage() override;
    // Runs the construction steps that call the descendant's virtual operations.
    void AfterConstruction() override;

    [[nodiscard]] virtual Cardinal GetFeatures() const { return jebsfBookmarks | jebsfPresetOnDemand; }
    [[nodiscard]] virtual UnicodeString GetCaption() const { return {}; }
    // Every preset's display name again.
    void LangChanged() override;
    virtual void ConfigLoad(const TZOLXMLNode* ANode);
    virtual void ConfigSave(TZOLXMLNode* ANode);
    virtual void RefreshData() {}
    // 0: not done (the caller fetches again), 1: done, 2: done and the views refresh the rows.
    [[nodiscard]] virtual Integer UpdateRows(TJEBDataTable*, const Variant&, const TJEBFields*) { return 0; }
    virtual void BeginUpdate();
    virtual void EndUpdate();

    // Empty changes are dropped; inside an update they are merged and told at its end.
    void DataChanged(TJEBDataChanges* AChanges);
    // Selects the current preset if it groups by AField, else the first that does, else (with the
    // on-demand feature and a groupable field) a new standard preset of that field.
    void GroupBy(TJEBField* AField);
    // Any object; it hears the calls of IJEBDataStorageListener when it implements it.
    void AddListener(IInterface* AListener) { FListeners->Add(AListener); }
    void RemoveListener(IInterface* AListener) { FListeners->Remove(AListener); }

    [[nodiscard]] TJEBDataStorageGroupingTreePreset* GroupingTreePreset() const noexcept { return FPreset; }
    // A preset not in the list is replaced by the first one.
    void SetGroupingTreePreset(TJEBDataStorageGroupingTreePreset* APreset);
    [[nodiscard]] TJEBDataProvider* DataProvider() const noexcept { return FDataProvider.get(); }
    [[nodiscard]] TJEBDataStorageGroupingTreePresets* GroupingTreePresets() const noexcept { return FPresets; }
    [[nodiscard]] TJEBDataStorageTableViewPresets* TableViewPresets() const noexcept { return FTableViewPresets; }
    [[nodiscard]] TJEBDataStorageTableViewGroupDetails* GroupBySettings() const noexcept { return FGroupBy; }
    [[nodiscard]] TJEBDataStorageTableViewGroupDetails* GroupDetails() const noexcept { return FGroupDetails; }

protected:
    [[nodiscard]] TZOLListenerList* Listeners() const noexcept { return FListeners; }
    [[nodiscard]] virtual TJEBDataProvider* CreateDataProvider() = 0;
    virtual void CreateBuiltInPresets() {}
    virtual void CreateDefaultPresets() {}

private:
    void PresetsChanged(TObject* Sender);
    void GroupSettingsChanged(TObject* Sender);
    template <class F> void TellListeners(F&& ACall);

    std::unique_ptr<TJEBDataProvider> FDataProvider;
    TZOLListenerList* FListeners = nullptr;
    TJEBDataStorageTableViewGroupDetails* FGroupBy = nullptr;
    TJEBDataStorageTableViewGroupDetails* FGroupDetails = nullptr;
    std::unique_ptr<TJEBDataStorageTableViewGroupDetails> FGroupByDefaults;
    std::unique_ptr<TJEBDataStorageTableViewGroupDetails> FGroupDetailsDefaults;
    TJEBDataStorageGroupingTreePresets* FPresets = nullptr;
    TJEBDataStorageGroupingTreePreset* FPreset = nullptr;
    TJEBDataStorageTableViewPresets* FTableViewPresets = nullptr;
    std::unique_ptr<TJEBDataChanges> FPendingChanges;
    Integer FUpdateCount = 0;
};
