#pragma once

// The object model: TObject, class records, creation and destruction, interface tables.
//
// Every class of the system descends from TObject and declares itself with one line at the top of its
// body, and registers once at the top of its .cpp:
//
//   class TZOLTimer : public TComponent            // header
//   {
//       RTL_CLASS(TZOLTimer, TComponent)
//   public:
//       explicit TZOLTimer(TComponent* AOwner);
//       ...
//   };
//
//   RTL_REGISTER_CLASS(TZOLTimer);                  // .cpp: record defined, findable by name
//
// RTL_DEFINE_CLASS(TSelf) defines the record without registering the class by name (internal classes,
// classes nobody creates by name). A class with published properties uses RTL_PUBLISH (RTL.Properties.h)
// in place of RTL_REGISTER_CLASS. Class templates and header-only classes use RTL_CLASS_INLINE(TSelf,
// TBase): their record lives in the header, without published properties, and is not registered by name.
// Only classes that can be created (CanCreate) are registered: an abstract class, or one without the
// constructor its virtual constructor names, keeps a record but is not found by name.
//
// The class record (TClass) holds the name, the parent, the interface table, the published properties
// and the virtual constructor. Records are built on first use (function-local statics), parent first.
//
// Creation: TZOLTimer::Create(AOwner) runs the C++ constructor, then AfterConstruction. `new` on a
// TObject class does not compile, so no object misses AfterConstruction. Objects held by value (members,
// thrown exceptions) are allowed and skip both hooks.
//
// Destruction: `delete Obj` and Free(Obj) run BeforeDestruction, then the destructors. Free lets an
// exception from BeforeDestruction reach the caller (the object stays alive); with `delete` it terminates
// the program, since deallocation cannot raise. The destructors and the release of the memory are the
// virtual DestroyInstance, so that a class can place its instances elsewhere than on the heap.
//
// Virtual constructors: a hierarchy names the arguments of its constructor that creation by class uses,
// `using TVirtualConstructor = TConstructorArgs<TComponent*>;`; TClassOf<TComponent>(...).Create(AOwner)
// then creates any registered descendant. TObject's is the parameterless constructor.
//
// Interfaces: a class derives from TImplements<TBase, IFoo, IBar> to implement IFoo and IBar (its RTL_CLASS
// line still names TBase, and its constructor initializes `TImplements(...)`); QueryInterface answers
// from that list (and the ancestors of each listed interface), then from the parent class's list. TObject
// itself answers from the table and does not count (_AddRef and _Release return -1); TInterfacedObject
// counts.
//
// Layer libraries are linked whole (cmake/OvixLayer.cmake), so every RTL_REGISTER_CLASS runs at start-up
// even for a class that is only ever created by name.

#include "RTL.Interfaces.h"

#include <array>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class TObject;
class TClassRecord;
class TPropInfo;
struct TTypeInfo;
template <class C> class TPublisher;

using TClass = const TClassRecord*;

template <class... P> struct TConstructorArgs
{};

template <class... T> struct TTypeList
{};

struct TInterfaceEntry
{
    TGUID IID;
    // The interface of the instance, with a reference added.
    void* (*GetInterface)(TObject* Instance) = nullptr;
};

class TObject
{
public:
    using TSelfClass = TObject;
    using TVirtualConstructor = TConstructorArgs<>;

    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    [[nodiscard]] static TObject* Create() { return Construct<TObject>(); }

    // Class information
    [[nodiscard]] static TClass StaticClass() noexcept;
    [[nodiscard]] virtual TClass ClassType() const noexcept;
    [[nodiscard]] const UnicodeString& ClassName() const noexcept;
    [[nodiscard]] TClass ClassParent() const noexcept;
    [[nodiscard]] bool InheritsFrom(TClass AClass) const noexcept;

    [[nodiscard]] virtual bool Equals(const TObject* Obj) const;
    [[nodiscard]] virtual UnicodeString ToString() const;

    // Construction and destruction hooks
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

    // Interfaces: GetInterface looks in the class's table and adds a reference.
    [[nodiscard]] bool GetInterface(const TGUID& IID, void** Obj);
    virtual HRESULT QueryInterface(const TGUID& AIID, void** Obj);
    virtual Integer _AddRef();
    virtual Integer _Release();

    static void operator delete(TObject* Obj, std::destroying_delete_t) noexcept;
    // Frees the memory of an object whose constructor raised.
    static void operator delete(void* Memory) noexcept;

protected:
    template <class T, class... A> [[nodiscard]] static T* Construct(A&&... Args);
    // Runs the destructors and gives the memory back; every way of freeing an object ends here. A class
    // whose instances may live in memory of its own (an arena) overrides it to run the destructors alone.
    virtual void DestroyInstance() noexcept;

private:
    friend class TClassRecord;
    friend void Free(TObject* Obj);

    static void* operator new(std::size_t Size);
    static void* operator new[](std::size_t Size) = delete;
    static void Destroy(TObject* Obj) noexcept;
};

// The null-safe free: BeforeDestruction, then the destructors.
void Free(TObject* Obj);

template <class T> void FreeAndNil(T*& Obj)
{
    T* Doomed = Obj;
    Obj = nullptr;
    Free(Doomed);
}

// ---- Class records ----

namespace RTLDetail {

template <class... P> inline constexpr char SignatureTag = 0;

template <class I> constexpr size_t InterfaceDepth()
{
    if constexpr (std::is_same_v<I, IInterface>)
        return 1;
    else
        return 1 + InterfaceDepth<typename I::inherited>();
}

template <class T, class I, class A> void* InterfaceOf(TObject* Instance)
{
    A* Intf = static_cast<I*>(static_cast<T*>(Instance));
    Intf->_AddRef();
    return Intf;
}

template <class T, class I, class A> constexpr void AppendInterface(TInterfaceEntry* Entries, size_t& Count)
{
    Entries[Count++] = {A::IID, &InterfaceOf<T, I, A>};
    if constexpr (!std::is_same_v<A, IInterface>)
        AppendInterface<T, I, typename A::inherited>(Entries, Count);
}

template <class T, class List> struct TInterfaceTable;

template <class T, class... I> struct TInterfaceTable<T, TTypeList<I...>>
{
    static constexpr std::array<TInterfaceEntry, (InterfaceDepth<I>() + ... + 0)> Entries = [] {
        std::array<TInterfaceEntry, (InterfaceDepth<I>() + ... + 0)> Result{};
        size_t Count = 0;
        (AppendInterface<T, I, I>(Result.data(), Count), ...);
        return Result;
    }();
};

[[noreturn]] void RaiseCannotCreate(TClass AClass);
[[noreturn]] void RaiseInvalidClass(TClass AClass, TClass Expected);

// Whether the member pointer names a member that T declares itself (not one it inherits).
template <class T, class C, class R, class... A> constexpr bool IsMemberOf(R (C::*)(A...)) noexcept
{
    return std::is_same_v<T, C>;
}
template <class T, class C, class R, class... A> constexpr bool IsMemberOf(R (C::*)(A...) const) noexcept
{
    return std::is_same_v<T, C>;
}

} // namespace RTLDetail

class TClassRecord final
{
public:
    // What the class-declaration macros gather about a class.
    struct TInit
    {
        UnicodeStringView Name;
        TClass Parent = nullptr;
        void (*Create)() = nullptr;
        const void* Signature = nullptr;
        TObject* (*CreateDefault)() = nullptr;
        std::span<const TInterfaceEntry> Interfaces;
        void (*Publish)(TClassRecord& Record) = nullptr;
        bool DeclaresNotification = false;
    };
    template <class T>
    [[nodiscard]] static TInit InitOf(UnicodeStringView AName, void (*APublish)(TClassRecord&));

    explicit TClassRecord(const TInit& Init);
    ~TClassRecord();
    TClassRecord(const TClassRecord&) = delete;
    TClassRecord& operator=(const TClassRecord&) = delete;

    [[nodiscard]] const UnicodeString& ClassName() const noexcept { return FClassName; }
    [[nodiscard]] TClass ClassParent() const noexcept { return FParent; }
    [[nodiscard]] bool InheritsFrom(TClass AClass) const noexcept;
    // Whether the class itself (not an ancestor) declares a member named Notification: the component
    // library tells only the components whose class listens.
    [[nodiscard]] bool DeclaresNotification() const noexcept { return FDeclaresNotification; }

    // Virtual constructor: P are the parameter types of the hierarchy's TVirtualConstructor. Raises
    // EInvalidOperation for an abstract class or one whose virtual constructor takes other arguments.
    template <class... P, class... A> [[nodiscard]] TObject* CreateInstance(A&&... Args) const
    {
        if (FSignature != &RTLDetail::SignatureTag<P...>) RTLDetail::RaiseCannotCreate(this);
        return reinterpret_cast<TObject* (*)(P...)>(FCreate)(std::forward<A>(Args)...);
    }
    // Creates with every argument of the virtual constructor value-initialized (no owner).
    [[nodiscard]] TObject* CreateDefault() const;
    // False for an abstract class and one without the constructor its TVirtualConstructor names.
    [[nodiscard]] bool CanCreate() const noexcept { return FCreate != nullptr; }

    // The entry for IID in this class's table or its ancestors', or nullptr.
    [[nodiscard]] const TInterfaceEntry* GetInterfaceEntry(const TGUID& IID) const noexcept;

    // Published properties (RTL.Properties.h): the inherited ones first, each in declaration order; a
    // class that publishes an inherited name again replaces it in its place.
    [[nodiscard]] std::span<const TPropInfo* const> Properties() const noexcept { return FProperties; }
    // Those this class declares itself.
    [[nodiscard]] std::span<const std::unique_ptr<TPropInfo>> DeclaredProperties() const noexcept
    {
        return FDeclaredProperties;
    }
    // By name ignoring ASCII case, or nullptr.
    [[nodiscard]] const TPropInfo* FindProperty(UnicodeStringView Name) const noexcept;
    // The type record of the class kind (TypeInfo<TFoo*>()).
    [[nodiscard]] const TTypeInfo* TypeInfo() const noexcept { return FTypeInfo.get(); }

private:
    template <class C> friend class TPublisher;

    template <class T, class... P> static TObject* CreateThunk(P... Args)
    {
        return TObject::Construct<T>(std::forward<P>(Args)...);
    }
    template <class T, class... P> static TObject* CreateDefaultThunk()
    {
        return TObject::Construct<T>(std::remove_cvref_t<P>{}...);
    }
    template <class T, class... P> static void SetCreate(TInit& Init, TConstructorArgs<P...>);
    void AddProperty(std::unique_ptr<TPropInfo> Prop);
    void MergeProperties();
    // One of 64 bits per identifier: most questions for an interface the class lacks end at its bit.
    static UInt64 InterfaceBit(const TGUID& IID) noexcept { return UInt64(1) << (IID.D1 & 63); }

    UnicodeString FClassName;
    TClass FParent;
    void (*FCreate)();
    const void* FSignature;
    TObject* (*FCreateDefault)();
    std::span<const TInterfaceEntry> FInterfaces;
    // The bits of the identifiers in FInterfaces.
    UInt64 FInterfaceBits = 0;
    std::unique_ptr<TTypeInfo> FTypeInfo;
    std::vector<std::unique_ptr<TPropInfo>> FDeclaredProperties;
    std::vector<const TPropInfo*> FProperties;
    bool FDeclaresNotification;
};

// A class reference restricted to B and its descendants (the platform's "class of B").
template <class B> class TClassOf
{
public:
    constexpr TClassOf() noexcept = default;
    constexpr TClassOf(std::nullptr_t) noexcept {}
    template <class D>
    requires std::is_base_of_v<B, D>
    constexpr TClassOf(const TClassOf<D>& Other) noexcept : FClass(Other.get()) {}
    // Raises EInvalidCast when AClass does not descend from B.
    explicit TClassOf(TClass AClass) : FClass(AClass)
    {
        if (AClass && !AClass->InheritsFrom(B::StaticClass()))
            RTLDetail::RaiseInvalidClass(AClass, B::StaticClass());
    }
    [[nodiscard]] TClass get() const noexcept { return FClass; }
    operator TClass() const noexcept { return FClass; }
    const TClassRecord* operator->() const noexcept { return FClass; }
    explicit operator bool() const noexcept { return FClass != nullptr; }

    // Creates an instance through B's virtual constructor.
    template <class... A> [[nodiscard]] B* Create(A&&... Args) const
    {
        return static_cast<B*>(CreateWith(typename B::TVirtualConstructor{}, std::forward<A>(Args)...));
    }

private:
    template <class... P, class... A> TObject* CreateWith(TConstructorArgs<P...>, A&&... Args) const
    {
        return FClass->template CreateInstance<P...>(std::forward<A>(Args)...);
    }

    TClass FClass = nullptr;
};

template <class T> [[nodiscard]] TClassOf<T> ClassOf()
{
    return TClassOf<T>(T::StaticClass());
}

// ---- Class declaration ----

#define RTL_CLASS_MEMBERS(TSelf, TBase)                                                                      \
public:                                                                                                      \
    using inherited = TBase;                                                                                 \
    using TSelfClass = TSelf;                                                                                \
    [[nodiscard]] TClass ClassType() const noexcept override                                                 \
    {                                                                                                        \
        return StaticClass();                                                                                \
    }                                                                                                        \
    template <class... TArgs> [[nodiscard]] static TSelf* Create(TArgs&&... Args)                            \
    {                                                                                                        \
        return TObject::Construct<TSelf>(static_cast<TArgs&&>(Args)...);                                     \
    }                                                                                                        \
    template <class TProbe = TSelf> [[nodiscard]] static constexpr bool RTLDeclaresNotification() noexcept   \
    {                                                                                                        \
        if constexpr (requires { &TProbe::Notification; })                                                   \
            return RTLDetail::IsMemberOf<TProbe>(&TProbe::Notification);                                     \
        else                                                                                                 \
            return false;                                                                                    \
    }

#define RTL_CLASS(TSelf, TBase)                                                                              \
    RTL_CLASS_MEMBERS(TSelf, TBase)                                                                          \
    [[nodiscard]] static TClass StaticClass() noexcept;                                                      \
    static void Publish(TPublisher<TSelf>& P);                                                               \
                                                                                                             \
private:

#define RTL_CLASS_INLINE(TSelf, TBase)                                                                       \
    RTL_CLASS_MEMBERS(TSelf, TBase)                                                                          \
    [[nodiscard]] static TClass StaticClass() noexcept                                                       \
    {                                                                                                        \
        static const TClassRecord Record(TClassRecord::InitOf<TSelf>(u"" #TSelf, nullptr));                  \
        return &Record;                                                                                      \
    }                                                                                                        \
                                                                                                             \
private:

#define RTL_CONCAT_IMPL(A, B) A##B
#define RTL_CONCAT(A, B) RTL_CONCAT_IMPL(A, B)

#define RTL_CLASS_RECORD(TSelf, PublishThunk)                                                                \
    TClass TSelf::StaticClass() noexcept                                                                     \
    {                                                                                                        \
        static const TClassRecord Record(TClassRecord::InitOf<TSelf>(u"" #TSelf, PublishThunk));             \
        return &Record;                                                                                      \
    }

#define RTL_REGISTER_AT_STARTUP(TSelf)                                                                       \
    [[maybe_unused]] static const bool RTL_CONCAT(RTLClassRegistered, __LINE__) =                            \
        (RTLDetail::RegisterAtStartup(TSelf::StaticClass()), true)

#define RTL_DEFINE_CLASS(TSelf) RTL_CLASS_RECORD(TSelf, nullptr)
#define RTL_REGISTER_CLASS(TSelf)                                                                            \
    RTL_CLASS_RECORD(TSelf, nullptr)                                                                         \
    RTL_REGISTER_AT_STARTUP(TSelf)

// ---- The class registry (creation by name) ----

// The registry holds classes that can be created by name; names compare ignoring ASCII case.
//
// RegisterClass raises EFilerError "A class named %s already exists" when another class has the name,
// and EInvalidOperation "Cannot create an instance of class %s" for a class that cannot be created;
// registering a class again does nothing. Registration at start-up (RTL_REGISTER_CLASS, RTL_PUBLISH)
// cannot raise before main: a second class of a taken name is refused there, and the name is marked, so
// that GetClass and FindClass of it raise that EFilerError instead of answering either class.
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> AClasses);
void UnRegisterClass(TClass AClass);
[[nodiscard]] TClass GetClass(UnicodeStringView AClassName);
// Raises EClassNotFound "Class %s not found".
[[nodiscard]] TClass FindClass(UnicodeStringView AClassName);
// Every registered class, ordered by name.
[[nodiscard]] std::vector<TClass> GetRegisteredClasses();

namespace RTLDetail {
void RegisterAtStartup(TClass AClass) noexcept;
} // namespace RTLDetail

// ---- Implementing interfaces ----

// The base of a class that implements interfaces I beyond those of TBase. Its IInterface operations
// forward to TBase's, so every interface of the object shares them; a class overrides QueryInterface,
// _AddRef or _Release once to change them for all.
template <class TBase, class... I> class TImplements : public TBase, public I...
{
public:
    using TBase::TBase;
    using TImplementsBase = TBase;
    using TInterfaceList = TTypeList<I...>;

    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        return TBase::QueryInterface(AIID, Obj);
    }
    Integer _AddRef() override { return TBase::_AddRef(); }
    Integer _Release() override { return TBase::_Release(); }
};

// The reference-counted root: a new instance starts with count 1, which AfterConstruction drops to 0, so
// references taken inside a constructor cannot free the half-built object. The last _Release frees it;
// freeing it directly while references exist raises EInvalidPointer from BeforeDestruction.
class TInterfacedObject : public TImplements<TObject, IInterface>
{
    RTL_CLASS(TInterfacedObject, TObject)
public:
    TInterfacedObject() = default;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    Integer _AddRef() override;
    Integer _Release() override;
    [[nodiscard]] Integer RefCount() const noexcept { return FRefCount.load(); }

private:
    std::atomic<Integer> FRefCount{1};
};

// ---- Supports ----

// Asks an object or an interface (through its QueryInterface) for IID; Intf receives the interface with
// a reference added, or nullptr. It differs from testing QueryInterface for S_OK in two ways: nil
// supports nothing (no call is made), and an answer of S_OK with a nil interface counts as not
// supported.
template <class T> [[nodiscard]] bool Supports(T* Instance, const TGUID& IID, void** Intf)
{
    *Intf = nullptr;
    return Instance && Instance->QueryInterface(IID, Intf) == S_OK && *Intf;
}

template <class T> [[nodiscard]] bool Supports(T* Instance, const TGUID& IID)
{
    void* Intf = nullptr;
    if (!Supports(Instance, IID, &Intf)) return false;
    static_cast<IInterface*>(Intf)->_Release();
    return true;
}

template <class I, class T> [[nodiscard]] bool Supports(T* Instance, TInterfacePtr<I>& Intf)
{
    return Supports(Instance, I::IID, Intf.ReleaseAndGetAddressOf());
}

template <class J> [[nodiscard]] bool Supports(const TInterfacePtr<J>& Instance, const TGUID& IID)
{
    return Supports(Instance.get(), IID);
}

template <class I, class J>
[[nodiscard]] bool Supports(const TInterfacePtr<J>& Instance, TInterfacePtr<I>& Intf)
{
    return Supports(Instance.get(), Intf);
}

// Whether the class's interface table (or an ancestor's) lists IID.
[[nodiscard]] bool Supports(TClass AClass, const TGUID& IID);

// ---- Templates ----

template <class T, class... A> T* TObject::Construct(A&&... Args)
{
    static_assert(std::is_same_v<typename T::TSelfClass, T>, "the class lacks its RTL_CLASS line");
    T* Obj = new T(std::forward<A>(Args)...);
    try {
        Obj->AfterConstruction();
    } catch (...) {
        Destroy(Obj);
        throw;
    }
    return Obj;
}

template <class T, class... P> void TClassRecord::SetCreate(TInit& Init, TConstructorArgs<P...>)
{
    if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, P...>) {
        Init.Create = reinterpret_cast<void (*)()>(&CreateThunk<T, P...>);
        Init.Signature = &RTLDetail::SignatureTag<P...>;
        Init.CreateDefault = &CreateDefaultThunk<T, P...>;
    }
}

template <class T>
TClassRecord::TInit TClassRecord::InitOf(UnicodeStringView AName, void (*APublish)(TClassRecord&))
{
    TInit Init;
    Init.Name = AName;
    Init.Publish = APublish;
    if constexpr (!std::is_same_v<T, TObject>) {
        using TBase = typename T::inherited;
        static_assert(std::is_base_of_v<TBase, T>, "RTL_CLASS names a base the class does not derive from");
        Init.Parent = TBase::StaticClass();
        Init.DeclaresNotification = T::RTLDeclaresNotification();
        if constexpr (requires { typename T::TImplementsBase; }) {
            // Only the class that derives from TImplements directly owns its list.
            if constexpr (std::is_same_v<typename T::TImplementsBase, TBase>)
                Init.Interfaces = RTLDetail::TInterfaceTable<T, typename T::TInterfaceList>::Entries;
        }
    }
    SetCreate<T>(Init, typename T::TVirtualConstructor{});
    return Init;
}
