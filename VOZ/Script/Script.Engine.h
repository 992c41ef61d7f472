#pragma once

// TfsScript: the script engine's scope object. One holds a program's named items, its main statement
// list and its source text; the same class is the local scope of every script procedure and the
// process-wide global unit with the library, so scopes chain through FParent and lookup goes inner first.
//
// The name table is sorted, ignores ASCII case and takes duplicates; of equal names the one added last
// is found. Library modules (TfsRTTIModule) sit in it under the empty name; they and the items added
// while they register are library items, which Clear keeps and ClearRTTI removes.
//
// Objects cross into scripts as handles (Script.Classes.h); a scope owns the objects that its scripts
// created, until they free them, and frees the rest with itself.
//
// Threads: the GUI thread only; the global unit and the module list are made on first use.

#include "Script.Items.h"

#include "RTL.Classes.h"
#include "RTL.Delegates.h"

#include <vector>

class TfsClassVariable;
class TfsMethodHelper;
class TfsStatement;
class TfsRTTIModule;
class TfsXMLDocument;
class TStream;

using TfsCallMethodEvent = TDelegate<Variant(TObject* AInstance, TfsMethodHelper* ACaller)>;

class TfsScript final : public TComponent
{
    RTL_CLASS(TfsScript, TComponent)
public:
    explicit TfsScript(TComponent* AOwner);
    ~TfsScript() override;

    // Items
    // Takes AItem over; a TfsCustomVariable gets the library stamp while modules register.
    void Add(const UnicodeString& AName, TObject* AItem);
    // Takes the entry of AItem out without freeing it.
    void Extract(TObject* AItem);
    // The library modules included.
    [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
    [[nodiscard]] TObject* GetItem(Integer AIndex) const { return FItems[size_t(AIndex)].Object; }
    // This scope only; never a library module.
    [[nodiscard]] TfsCustomVariable* FindLocal(const UnicodeString& AName) const;
    // This scope, then the enclosing ones.
    [[nodiscard]] TfsCustomVariable* Find(const UnicodeString& AName) const;
    [[nodiscard]] TfsClassVariable* FindClass(const UnicodeString& AName) const;
    // Frees every item but the library's, and the statements.
    void Clear();

    // Registration; all but AddMethod skip a name known anywhere in the scope chain.
    void AddType(const UnicodeString& AName, TfsVarType ATyp);
    void AddConst(const UnicodeString& AName, const UnicodeString& ATypeName, const Variant& AValue);
    void AddVariable(const UnicodeString& AName, const UnicodeString& ATypeName, const Variant& AValue);
    // ASyntax is a declaration in the script language: "function Copy(s: string; from, count: Integer):
    // string".
    void AddMethod(const UnicodeString& ASyntax, const TfsCallMethodEvent& ACallEvent);
    // The class item, or nil when the name is known; it takes over the ancestor's default property.
    TfsClassVariable* AddClass(TClass AClass, const UnicodeString& AAncestor);

    // Compiling
    // FSourceCode into this scope. Raises VArarUrivurEvezeruRivor for syntax and compile errors; the
    // items compiled before the error stay until Clear.
    void Compile();
    // The intermediate form of FSourceCode, owned by the caller; syntax errors as Compile.
    [[nodiscard]] TfsXMLDocument* GetILCode();
    // The same in the binary form.
    void GetILCode(TStream* AStream);
    // Compiles stored intermediate code (either form): the loader's errors, else those of Compile.
    void SetILCode(TStream* AStream);

    // Library modules
    // Creates one instance of every module class into this scope, once.
    void AddRTTI();
    // Frees the modules and every item they registered.
    void ClearRTTI();

    // Objects created by the scripts of this scope and those within it
    // The outermost scope below the global unit: it owns what its scripts create.
    [[nodiscard]] TfsScript* OwnerScript();
    // AObject is freed with this scope at the latest; returns its handle.
    [[nodiscard]] Variant AdoptObject(TObject* AObject);
    // Frees an object this scope adopted. Raises Exception "Object not created by the script" for any
    // other, "Invalid object reference" for a forged handle; nil does nothing.
    void FreeObject(const Variant& AHandle);

    bool FBreakCalled = false;
    bool FContinueCalled = false;
    bool FExitCalled = false;
    // The enclosing scope, not owned.
    TfsScript* FParent = nullptr;
    bool FRTTIAdded = false;
    UnicodeString FSourceCode;
    // The main statement list, owned.
    TfsStatement* FStatement;

private:
    struct TEntry
    {
        UnicodeString Key;
        TObject* Object;
    };

    [[nodiscard]] bool IsLibraryEntry(const TEntry& AEntry) const;
    void RemoveEntries(bool ALibrary);
    [[nodiscard]] TfsVariable* NewVariable(const UnicodeString& AName, const UnicodeString& ATypeName,
                                           const Variant& AValue) const;
    void FreeAdoptedObjects();

    TObject* FAddedBy = nullptr;
    // Sorted by key; equal keys newest first.
    std::vector<TEntry> FItems;
    // The handles of the objects adopted, in creation order.
    std::vector<Int64> FAdopted;
};

// A library module: its constructor registers types, constants, classes and functions into AScript.
class TfsRTTIModule : public TObject
{
    RTL_CLASS(TfsRTTIModule, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TfsScript*>;
    explicit TfsRTTIModule(TfsScript* AScript) : FScript(AScript) {}

    TfsScript* FScript;
};

using TfsRTTIModuleClass = TClassOf<TfsRTTIModule>;

// The module classes that AddRTTI creates, in order; units append theirs. Nil after shut-down.
[[nodiscard]] std::vector<TfsRTTIModuleClass>* fsRTTIModules();
// The process-wide global script with every library module; nil after shut-down.
[[nodiscard]] TfsScript* fsGlobalUnit();

// Limits of script runs: scripts come with skins from anywhere.
struct TfsEngineLimits
{
    // Statements executed and loop rounds, per outermost run.
    Int64 MaxSteps = 10000000;
    // Wall clock per outermost run, checked every 4096 units of work: a step, a character or an array
    // element that a value holds when it is stored or measured.
    Integer MaxMilliseconds = 2000;
    // Nested script procedure calls.
    Integer MaxRecursion = 256;
    Int64 MaxStringLength = 16777216;
    Int64 MaxArrayElements = 4194304;
    // Bytes held in the values of all script items.
    Int64 MaxMemory = Int64(64) << 20;
    // Nodes from an expression's root to its deepest leaf.
    Integer MaxExpressionDepth = 1000;
};

namespace fsDetail {

// The limits and the spending of the run in progress; the hot checks below read them inline.
extern TfsEngineLimits GLimits;

struct TRunState
{
    Integer StatementDepth = 0;
    Int64 Runs = 0;
    Int64 Steps = 0;
    // Characters and array elements measured. With the steps, the work by which the clock is read: once
    // it reaches NextClock.
    Int64 Measured = 0;
    Int64 NextClock = 0;
    // The steps up to this one need no check: at most the step limit, and before the clock is due.
    Int64 FreeSteps = 0;
    Integer CallDepth = 0;
    Int64 Held = 0;
};

extern TRunState GRun;

void StartRun();
// Reads the clock once the work reached NextClock; raises past the time limit.
void CheckClock();
// A step past FreeSteps: raises past the step limit, reads the clock when it is due.
void CheckStep();
// FreeSteps for the limits and the work so far.
void FindFreeSteps();
[[noreturn]] void RaiseStepLimit();
[[noreturn]] void RaiseRecursionLimit();

} // namespace fsDetail

[[nodiscard]] inline TfsEngineLimits& fsEngineLimits()
{
    return fsDetail::GLimits;
}

// The spending of the limits. Each raises ERaraVozavaLimitError, without a position, when a limit is
// passed; the first statement that the error leaves gives it its position.
class TfsRunBudget
{
public:
    TfsRunBudget() = delete;

    // Statement nesting: the outermost statement starts a new budget of steps and time.
    static void EnterStatement()
    {
        // A statement within a run takes the limits as they are now.
        if (fsDetail::GRun.StatementDepth++ == 0)
            fsDetail::StartRun();
        else
            fsDetail::FindFreeSteps();
    }
    static void LeaveStatement() { --fsDetail::GRun.StatementDepth; }
    // Within an outermost statement.
    [[nodiscard]] static bool Running() { return fsDetail::GRun.StatementDepth != 0; }
    // The number of the outermost run in progress (or the last one): each outermost statement is one.
    [[nodiscard]] static Int64 RunNumber() { return fsDetail::GRun.Runs; }
    // A statement or a loop round, within an outermost statement.
    static void Step()
    {
        if (++fsDetail::GRun.Steps > fsDetail::GRun.FreeSteps) fsDetail::CheckStep();
    }
    static void EnterCall()
    {
        if (fsDetail::GRun.CallDepth >= fsDetail::GLimits.MaxRecursion) fsDetail::RaiseRecursionLimit();
        ++fsDetail::GRun.CallDepth;
    }
    static void LeaveCall() { --fsDetail::GRun.CallDepth; }
    // The bytes a value holds; raises for a string or an array past its limit.
    [[nodiscard]] static Int64 SizeOf(const Variant& AValue);
    // The bytes a string of ALength characters holds; raises past the string limit.
    [[nodiscard]] static Int64 SizeOfText(Int64 ALength);
    // The values of script items hold ADelta bytes more (or fewer); raises past the memory limit
    // unless told not to check.
    static void Grow(Int64 ADelta, bool ACheck = true);
    [[nodiscard]] static Int64 Held() { return fsDetail::GRun.Held; }
};

// Conversion helpers of the built-in library
[[nodiscard]] bool ValidInt(const UnicodeString& S);
[[nodiscard]] bool ValidFloat(const UnicodeString& S);
[[nodiscard]] bool ValidDate(const UnicodeString& S);
// Raises EConvertError "Invalid month: %d" for a month outside 1 to 12.
[[nodiscard]] Integer DaysInMonth(Word AYear, Integer AMonth);
