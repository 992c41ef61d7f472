/*
 * Implements the life cycle of objects, the run-time records that describe their classes, and the
 * lookup of classes by name. An object answers questions about its type and interfaces through the
 * record its ClassType returns. A record is assembled once, from its own declarations and its
 * parent's finished record, so later queries need no walk for interfaces or properties. The
 * registry maps names to records under one mutex, filled by static initializers at start-up and by
 * explicit calls later. Reference counting builds on the construction and destruction hooks.
 */
#include "RTL.Objects.h"

#include "RTL.Exceptions.h"
#include "RTL.Properties.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

RTL_REGISTER_CLASS(TInterfacedObject);

inline constexpr const char16_t* SDuplicateClass = u"A class named %s already exists";
inline constexpr const char16_t* SCannotCreate = u"Cannot create an instance of class %s";
inline constexpr const char16_t* SInvalidClass = u"Class %s does not descend from %s";

// ---- TObject ----

TClass TObject::StaticClass() noexcept
{
    static const TClassRecord Record(TClassRecord::InitOf<TObject>(u"TObject", nullptr));
    return &Record;
}

TClass TObject::ClassType() const noexcept
{
    return StaticClass();
}

const UnicodeString& TObject::ClassName() const noexcept
{
    return ClassType()->ClassName();
}

TClass TObject::ClassParent() const noexcept
{
    return ClassType()->ClassParent();
}

bool TObject::InheritsFrom(TClass AClass) const noexcept
{
    return ClassType()->InheritsFrom(AClass);
}

bool TObject::Equals(const TObject* Obj) const
{
    return Obj == this;
}

UnicodeString TObject::ToString() const
{
    return ClassName();
}

bool TObject::GetInterface(const TGUID& IID, void** Obj)
{
    // The entry's function adds the reference, so a successful caller owes one _Release. On
    // failure Obj receives nullptr.
    const TInterfaceEntry* Entry = ClassType()->GetInterfaceEntry(IID);
    *Obj = Entry ? Entry->GetInterface(this) : nullptr;
    return Entry != nullptr;
}

HRESULT TObject::QueryInterface(const TGUID& AIID, void** Obj)
{
    return GetInterface(AIID, Obj) ? S_OK : E_NOINTERFACE;
}

Integer TObject::_AddRef()
{
    return -1;
}

Integer TObject::_Release()
{
    return -1;
}

void* TObject::operator new(std::size_t Size)
{
    return ::operator new(Size);
}

// GCC pairs the new-expression of Construct with this global delete once both are inlined into a
// caller and calls them mismatched; they are the class's own pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void TObject::operator delete(void* Memory) noexcept
{
    ::operator delete(Memory);
}
#pragma GCC diagnostic pop

// The destroying form receives the object still alive, so the virtual BeforeDestruction runs on
// the complete object before any destructor.
void TObject::operator delete(TObject* Obj, std::destroying_delete_t) noexcept
{
    if (!Obj) return;
    Obj->BeforeDestruction();
    Destroy(Obj);
}

// Skips BeforeDestruction on purpose: callers have run it already, or, as in Construct when
// AfterConstruction raises, want the object gone without it.
void TObject::Destroy(TObject* Obj) noexcept
{
    Obj->DestroyInstance();
}

void TObject::DestroyInstance() noexcept
{
    // The cast yields the start of the most derived object, which need not be where its TObject
    // part lies. It must come before the destructor call, since afterwards the dynamic type is
    // lost.
    void* Memory = dynamic_cast<void*>(this);
    this->~TObject();
    TObject::operator delete(Memory);
}

void Free(TObject* Obj)
{
    if (!Obj) return;
    Obj->BeforeDestruction();
    TObject::Destroy(Obj);
}

// ---- TClassRecord ----

namespace RTLDetail {

void RaiseCannotCreate(TClass AClass)
{
    throw EInvalidOperation(SCannotCreate, {AClass->ClassName()});
}

void RaiseInvalidClass(TClass AClass, TClass Expected)
{
    throw EInvalidCast(SInvalidClass, {AClass->ClassName(), Expected->ClassName()});
}

} // namespace RTLDetail

TClassRecord::TClassRecord(const TInit& Init)
    : FClassName(Init.Name), FParent(Init.Parent), FCreate(Init.Create), FSignature(Init.Signature),
      FCreateDefault(Init.CreateDefault), FInterfaces(Init.Interfaces),
      FTypeInfo(std::make_unique<TTypeInfo>()), FDeclaresNotification(Init.DeclaresNotification)
{
    // Every query goes through the table: the own entries followed by the ancestors' spare the walk up
    // the parents. The table is never freed, as objects still ask for interfaces while the class
    // records of the statics are destroyed at exit.
    if (FParent && !FParent->FInterfaces.empty()) {
        // Own entries come first because GetInterfaceEntry returns the first match, so a class
        // that lists an inherited interface again answers with its own entry. Two own and three
        // inherited entries make a table of five.
        auto* Table = new TInterfaceEntry[FInterfaces.size() + FParent->FInterfaces.size()];
        std::copy(FParent->FInterfaces.begin(), FParent->FInterfaces.end(),
                  std::copy(FInterfaces.begin(), FInterfaces.end(), Table));
        FInterfaces = {Table, FInterfaces.size() + FParent->FInterfaces.size()};
    }
    // Runs over the joined table; with the own entries alone, the filter in GetInterfaceEntry
    // would turn down inherited interfaces.
    for (const TInterfaceEntry& Entry : FInterfaces)
        FInterfaceBits |= InterfaceBit(Entry.IID);
    FTypeInfo->Name = FClassName;
    FTypeInfo->Kind = TTypeKind::tkClass;
    FTypeInfo->ClassType = this;
    // Publishing fills FDeclaredProperties, which MergeProperties then reads, so this order
    // matters.
    if (Init.Publish) Init.Publish(*this);
    MergeProperties();
}

void TClassRecord::AddProperty(std::unique_ptr<TPropInfo> Prop)
{
    FDeclaredProperties.push_back(std::move(Prop));
}

void TClassRecord::MergeProperties()
{
    // Copies pointers only; the parent's record keeps owning its properties. The parent is built
    // first and so, as a function-local static, destroyed later.
    if (FParent) FProperties = FParent->FProperties;
    for (const std::unique_ptr<TPropInfo>& Prop : FDeclaredProperties) {
        // A redeclared name takes over the inherited slot: a parent with A, B and a class
        // declaring b, C give A, b, C.
        const auto Inherited =
            std::find_if(FProperties.begin(), FProperties.end(),
                         [&](const TPropInfo* Other) { return SameText(Other->Name(), Prop->Name()); });
        if (Inherited == FProperties.end())
            FProperties.push_back(Prop.get());
        else
            *Inherited = Prop.get();
    }
}

const TPropInfo* TClassRecord::FindProperty(UnicodeStringView Name) const noexcept
{
    for (const TPropInfo* Prop : FProperties)
        if (SameText(Prop->Name(), Name)) return Prop;
    return nullptr;
}

TClassRecord::~TClassRecord() = default;

bool TClassRecord::InheritsFrom(TClass AClass) const noexcept
{
    for (TClass Class = this; Class; Class = Class->FParent)
        if (Class == AClass) return true;
    return false;
}

TObject* TClassRecord::CreateDefault() const
{
    if (!FCreateDefault) RTLDetail::RaiseCannotCreate(this);
    return FCreateDefault();
}

const TInterfaceEntry* TClassRecord::GetInterfaceEntry(const TGUID& IID) const noexcept
{
    // A clear bit proves absence, a set bit does not: identifiers whose D1 is 1 and 65 share bit
    // 1. Hence the full comparison below.
    if (!(FInterfaceBits & InterfaceBit(IID))) return nullptr;
    for (const TInterfaceEntry& Entry : FInterfaces)
        if (std::memcmp(&Entry.IID, &IID, sizeof(TGUID)) == 0) return &Entry;
    return nullptr;
}

// ---- Class registry ----

namespace {

// Names compared as UpperCase compares them, looked up without a copy. Not noexcept, so that the
// standard library keeps each name's hash in its node.
struct TClassNameHash
{
    using is_transparent = void;
    // Each character is folded to upper case so that names TClassNameEqual treats as equal also
    // hash alike, which the containers require.
    size_t operator()(UnicodeStringView AName) const
    {
        size_t Hash = 14695981039346656037u;
        for (const Char C : AName)
            Hash = (Hash ^ AsciiUpper(C)) * 1099511628211u;
        return Hash;
    }
};

struct TClassNameEqual
{
    using is_transparent = void;
    bool operator()(UnicodeStringView A, UnicodeStringView B) const noexcept { return SameText(A, B); }
};

// Lock guards both containers. A name in Clashes is also in Classes, where the first class to
// arrive stays.
struct TClassRegistry
{
    std::mutex Lock;
    std::unordered_map<UnicodeString, TClass, TClassNameHash, TClassNameEqual> Classes; // by upper-case name
    // Names that more than one class asked for at start-up.
    std::unordered_set<UnicodeString, TClassNameHash, TClassNameEqual> Clashes;

    // The class of the name, or nullptr; raises for a clashing name. Lock held.
    TClass Find(UnicodeStringView AClassName)
    {
        const auto It = Classes.find(AClassName);
        if (It == Classes.end()) return nullptr;
        if (!Clashes.empty() && Clashes.contains(AClassName))
            throw EFilerError(SDuplicateClass, {It->second->ClassName()});
        return It->second;
    }
};

TClassRegistry& Registry()
{
    // Built on the first call, so static initializers of other source files can register whatever
    // order they run in.
    static TClassRegistry Instance;
    return Instance;
}

} // namespace

void RTLDetail::RegisterAtStartup(TClass AClass) noexcept
{
    if (!AClass->CanCreate()) return;
    TClassRegistry& R = Registry();
    const std::lock_guard Guard(R.Lock);
    UnicodeString Key = UpperCase(AClass->ClassName());
    // Key is copied here, not moved, because the next line may still need it. Registering the same
    // class twice is no clash.
    const auto [It, Added] = R.Classes.try_emplace(Key, AClass);
    if (!Added && It->second != AClass) R.Clashes.insert(std::move(Key));
}

void RegisterClass(TClass AClass)
{
    if (!AClass->CanCreate()) RTLDetail::RaiseCannotCreate(AClass);
    TClassRegistry& R = Registry();
    const std::lock_guard Guard(R.Lock);
    const auto [It, Added] = R.Classes.try_emplace(UpperCase(AClass->ClassName()), AClass);
    if (!Added && It->second != AClass) throw EFilerError(SDuplicateClass, {AClass->ClassName()});
}

// Takes the lock once per class; if one raises, those before it stay registered.
void RegisterClasses(std::initializer_list<TClass> AClasses)
{
    for (TClass Class : AClasses)
        RegisterClass(Class);
}

void UnRegisterClass(TClass AClass)
{
    TClassRegistry& R = Registry();
    const std::lock_guard Guard(R.Lock);
    const UnicodeString Key = UpperCase(AClass->ClassName());
    const auto It = R.Classes.find(Key);
    // A class that does not hold the name changes nothing, so a class refused at start-up cannot
    // evict the holder.
    if (It == R.Classes.end() || It->second != AClass) return;
    R.Classes.erase(It);
    // Clearing the mark makes the name free again. The refused class does not move in by itself;
    // it needs a RegisterClass call.
    R.Clashes.erase(Key);
}

TClass GetClass(UnicodeStringView AClassName)
{
    TClassRegistry& R = Registry();
    const std::lock_guard Guard(R.Lock);
    return R.Find(AClassName);
}

TClass FindClass(UnicodeStringView AClassName)
{
    // Only an unknown name yields nullptr here; a clashing one has already raised EFilerError in
    // GetClass.
    TClass Result = GetClass(AClassName);
    if (!Result) throw EClassNotFound(SClassNotFound, {AClassName});
    return Result;
}

std::vector<TClass> GetRegisteredClasses()
{
    std::vector<TClass> Result;
    {
        TClassRegistry& R = Registry();
        const std::lock_guard Guard(R.Lock);
        for (const auto& [Name, Class] : R.Classes)
            Result.push_back(Class);
    }
    // The hash map has no useful order, so the copy is sorted, after the lock is released.
    std::sort(Result.begin(), Result.end(),
              [](TClass A, TClass B) { return CompareText(A->ClassName(), B->ClassName()) < 0; });
    return Result;
}

// ---- TInterfacedObject ----

void TInterfacedObject::AfterConstruction()
{
    // Lowers the count directly, because _Release would delete the new object on reaching 0. With
    // one reference kept by the constructor, the count goes from 2 to 1.
    FRefCount.fetch_sub(1);
    inherited::AfterConstruction();
}

void TInterfacedObject::BeforeDestruction()
{
    // The last _Release arrives here with the count at 0 and passes.
    if (FRefCount.load() != 0) throw EInvalidPointer();
    inherited::BeforeDestruction();
}

Integer TInterfacedObject::_AddRef()
{
    return FRefCount.fetch_add(1) + 1;
}

Integer TInterfacedObject::_Release()
{
    // The result is kept in a local because the object, and its counter with it, may be gone after
    // the delete. The atomic decrement lets just one caller see the drop to 0.
    const Integer Result = FRefCount.fetch_sub(1) - 1;
    if (Result == 0) delete this;
    return Result;
}

// ---- Supports ----

bool Supports(TClass AClass, const TGUID& IID)
{
    // Consults only the class record, so no instance is needed and no reference is taken; a null
    // class supports nothing.
    return AClass && AClass->GetInterfaceEntry(IID);
}
