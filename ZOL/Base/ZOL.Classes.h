#pragma once

// The root classes of the base library. They settle two things once for the whole program: whether an
// object's interfaces count references (TZOLInterfacedObject) or leave its lifetime to its owner
// (TZOLUnknownObject, TZOLUnknownPersistent), and how persistent objects batch their change
// notifications between BeginUpdate and EndUpdate (TZOLLockablePersistent). TZOLProgressCalculator turns
// the progress of weighted stages into one percentage. The collection, item and component roots carry
// object links (ZOL.ObjectLinks) and release them when destroyed; the component helpers set
// component-valued fields, find components by name and make unique component names.

#include "RTL.Classes.h"
#include "RTL.Delegates.h"
#include "RTL.Sets.h"
#include "ZOL.ObjectLinks.h"

#include <type_traits>

template <class T> class TZOLObjectListOf;

RTL_ENUM(TZOLSortDirection, sdDefault, sdAscending, sdDescending);

struct IZOLUpdateLock : public IInterface
{
    RTL_INTERFACE(IZOLUpdateLock, IInterface, "{7D4A7E68-7D1A-4D48-915D-287DC1D0EE9C}")
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
};

// Runs AWork between ATarget's BeginUpdate and EndUpdate; the update also ends when AWork raises.
template <class TTarget, class TWork> void zoUpdating(TTarget& ATarget, TWork&& AWork)
{
    ATarget.BeginUpdate();
    try {
        AWork();
    } catch (...) {
        ATarget.EndUpdate();
        throw;
    }
    ATarget.EndUpdate();
}

// ---- Interface roots ----

// The platform's counted root (count 1 until AfterConstruction, freed by the last _Release), except that
// freeing it while references exist raises Exception "Invalid Pointer" from BeforeDestruction.
class TZOLInterfacedObject : public TInterfacedObject
{
    RTL_CLASS(TZOLInterfacedObject, TInterfacedObject)
public:
    TZOLInterfacedObject() = default;

    void BeforeDestruction() override;
};

// Answers interface queries without counting (_AddRef and _Release return -1): its owner frees it, also
// while its interfaces are handed out.
class TZOLUnknownObject : public TImplements<TObject, IInterface>
{
    RTL_CLASS(TZOLUnknownObject, TObject)
public:
    TZOLUnknownObject() = default;
};

class TZOLUnknownPersistent : public TImplements<TPersistent, IInterface>
{
    RTL_CLASS(TZOLUnknownPersistent, TPersistent)
public:
    TZOLUnknownPersistent() = default;

    // Sets IsDestroying before the inherited step, so that code notified during destruction can tell.
    void BeforeDestruction() override;
    [[nodiscard]] bool IsDestroying() const noexcept { return FIsDestroying; }

private:
    bool FIsDestroying = false;
};

// ---- Lockable persistent ----

// Eight change kinds whose meaning each descendant defines; a descendant's own enumeration of up to eight
// values converts to and from it.
class TZOLChanges
{
public:
    constexpr TZOLChanges() noexcept = default;
    template <CNamedEnum E>
    requires(EnumCount<E> <= 8) constexpr TZOLChanges(const TSet<E>& AChanges) noexcept
        : FBits(Byte(AChanges.ToBits()))
    {}
    [[nodiscard]] static constexpr TZOLChanges FromBits(Byte ABits) noexcept
    {
        TZOLChanges Result;
        Result.FBits = ABits;
        return Result;
    }

    [[nodiscard]] constexpr Byte Bits() const noexcept { return FBits; }
    template <CNamedEnum E>
    requires(EnumCount<E> <= 8) [[nodiscard]] constexpr TSet<E> As() const noexcept
    {
        return TSet<E>::FromBits(FBits);
    }
    [[nodiscard]] constexpr bool IsEmpty() const noexcept { return FBits == 0; }
    friend constexpr TZOLChanges operator+(TZOLChanges A, TZOLChanges B) noexcept
    {
        return FromBits(Byte(A.FBits | B.FBits));
    }
    friend constexpr bool operator==(TZOLChanges, TZOLChanges) noexcept = default;

private:
    Byte FBits = 0;
};

// Changes made between BeginUpdate and the outermost EndUpdate are reported once, with their union, to
// DoChanged; outside an update each Changed reports at once.
class TZOLLockablePersistent : public TImplements<TZOLUnknownPersistent, IZOLUpdateLock>
{
    RTL_CLASS(TZOLLockablePersistent, TZOLUnknownPersistent)
public:
    TZOLLockablePersistent() = default;

    // One notification for the whole assignment, also when DoAssign raises; nothing for Source == this.
    void Assign(TPersistent* Source) override;

    void BeginUpdate() override;
    // Ends the update without reporting what it gathered.
    virtual void CancelUpdate();
    void EndUpdate() override;
    void Changed(TZOLChanges AChanges);
    [[nodiscard]] Integer LockCount() const noexcept { return FLockCount; }

protected:
    // The default lets a non-nil Source assign itself (AssignTo).
    virtual void DoAssign(TPersistent* Source);
    virtual void DoChanged(TZOLChanges AChanges) = 0;

private:
    TZOLChanges FPendingChanges;
    Integer FLockCount = 0;
};

// ---- Progress calculator ----

using TZOLProgressEvent = TDelegate<void(TObject* Sender, float AProgress)>;

// Stages are added with weights, the process begins, the current stage reports its percentage and moves
// on, and the process ends; OnProgress hears the overall percentage (0..100) whenever it moves by more
// than 0.01, and always at EndProcess. Meant for one thread at a time.
class TZOLProgressCalculator : public TObject
{
    RTL_CLASS(TZOLProgressCalculator, TObject)
public:
    class TStage : public TObject
    {
        RTL_CLASS_INLINE(TStage, TObject)
    public:
        explicit TStage(float AWeight) : Weight(AWeight) {}

        float Progress = 0;
        float Weight;
    };

    explicit TZOLProgressCalculator(TZOLProgressEvent AOnProgress = nullptr);
    ~TZOLProgressCalculator() override;
    TZOLProgressCalculator(const TZOLProgressCalculator&) = delete;
    TZOLProgressCalculator& operator=(const TZOLProgressCalculator&) = delete;

    void AddStage(float AWeight);
    void BeginProcess();
    void SetStageProgress(float AValue);
    // 100 * APosition / ATotal; nothing when ATotal <= 0.
    void SetStageProgress(Int64 APosition, Int64 ATotal);
    // Raises the list's index error on the last stage.
    void NextStage();
    void EndProcess();

    [[nodiscard]] float Progress() const noexcept { return FProgress; }
    [[nodiscard]] bool Active() const noexcept { return FActive; }
    [[nodiscard]] Integer StageCount() const noexcept;
    [[nodiscard]] const TZOLProgressEvent& OnProgress() const noexcept { return FOnProgress; }
    void SetOnProgress(TZOLProgressEvent Value) { FOnProgress = Value; }

protected:
    virtual void DoProgress();

private:
    void CheckActive() const;
    void Recalculate();

    Integer FCurrentStage = -1;
    float FProgress = 0;
    TZOLObjectListOf<TStage>* FStages;
    bool FActive = false;
    TZOLProgressEvent FOnProgress;
};

// ---- Collections and components ----

// An item that can carry object links; it releases them in BeforeDestruction, after setting IsDestroying.
class TZOLCollectionItem : public TImplements<TCollectionItem, IZOLObjectLinksSupport>
{
    RTL_CLASS(TZOLCollectionItem, TCollectionItem)
public:
    explicit TZOLCollectionItem(TCollection* ACollection) : TImplements(ACollection) {}

    void BeforeDestruction() override;
    [[nodiscard]] bool IsDestroying() const noexcept { return FIsDestroying; }

private:
    bool FIsDestroying = false;
};

// Keeps its own update lock: changes of single items made while it is held are reported as one update
// of the whole collection (UpdateCore with nil) when the outermost EndUpdate releases it.
class TZOLCollection : public TImplements<TCollection, IZOLUpdateLock>
{
    RTL_CLASS(TZOLCollection, TCollection)
public:
    explicit TZOLCollection(TClassOf<TCollectionItem> AItemClass) : TImplements(AItemClass) {}

    void BeginUpdate() override;
    void EndUpdate() override;

protected:
    void Update(TCollectionItem* AItem) override;
    // Where descendants react to a change of AItem, or of the whole collection for nil.
    virtual void UpdateCore(TCollectionItem* AItem);

private:
    bool FUpdatePending = false;
    Integer FLockCount = 0;
};

// A component that can carry object links; it releases them in BeforeDestruction, after the base has
// sent its free notifications.
class TZOLComponent : public TImplements<TComponent, IZOLObjectLinksSupport>
{
    RTL_CLASS(TZOLComponent, TComponent)
public:
    explicit TZOLComponent(TComponent* AOwner) : TImplements(AOwner) {}

    void BeforeDestruction() override;
};

using TZOLFreeNotifyEvent = TDelegate<void(TComponent* AComponent)>;

// Hears the free notifications of the components that were asked to notify it, and passes each on to
// OnFreeNotify.
class TZOLComponentFreeNotifier : public TComponent
{
    RTL_CLASS(TZOLComponentFreeNotifier, TComponent)
public:
    explicit TZOLComponentFreeNotifier(TComponent* AOwner) : TComponent(AOwner) {}

    [[nodiscard]] const TZOLFreeNotifyEvent& OnFreeNotify() const noexcept { return FOnFreeNotify; }
    void SetOnFreeNotify(TZOLFreeNotifyEvent Value) { FOnFreeNotify = Value; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TZOLFreeNotifyEvent FOnFreeNotify;
};

// ---- Component helpers ----

// Sets a component-valued field of AReceiver: the old value stops notifying AReceiver, a new non-nil
// value notifies it when it is freed. False, and nothing changes, when AField already holds ANewValue.
template <class T>
requires std::is_base_of_v<TComponent, T>
bool zoComponentFieldSet(T*& AField, TComponent* AReceiver, std::type_identity_t<T>* ANewValue)
{
    if (AField == ANewValue) return false;
    if (AField) AField->RemoveFreeNotification(AReceiver);
    AField = nullptr;
    if (ANewValue) {
        AField = ANewValue;
        ANewValue->FreeNotification(AReceiver);
    }
    return true;
}

// AOwner's own component named AName (ignoring ASCII case); when there is none and ARecursive, the first
// match below each owned component in index order, depth first. Nil for a nil AOwner.
[[nodiscard]] TComponent* zoFindComponent(const TComponent* AOwner, UnicodeStringView AName, bool ARecursive);

// False for an empty text; unless AAllowNonAscii only ASCII letters, digits, "_" and "." pass; then the
// platform's identifier test (dots between parts only with AAllowDots).
[[nodiscard]] bool zoIsValidIdent(UnicodeStringView AIdent, bool AAllowNonAscii = false,
                                  bool AAllowDots = false);

// A name that no component of AComponent's top owner's tree (the top owner excepted) has, ignoring case:
// ABaseName cleaned to ASCII letters, digits and "_", behind the class name when that leaves nothing or a
// leading digit (the class name loses AClassPrefix when it starts with it, else a leading "T"), followed
// by the first index that makes it unique (from 1 for an empty ABaseName, else from 0 meaning none).
[[nodiscard]] UnicodeString zoGenerateComponentName(const TComponent* AComponent,
                                                    UnicodeStringView AClassPrefix,
                                                    UnicodeStringView ABaseName);
