/*
 * Keeps a scope's sorted name table, registers library and program items in it, hands source text
 * to the parser and meters what running scripts use. An item enters through Add, which stamps it
 * as a library item while AddRTTI runs; Clear and ClearRTTI later tell the two groups apart by
 * that stamp. Objects made by scripts are listed apart from the items, by handle. The module list
 * and the global unit live in one static, guarded by a flag once it is gone. The limits share one
 * run state: statements count steps, measured values add work, and both together decide when the
 * clock is read.
 */
#include "Script.Engine.h"

#include "Script.Classes.h"
#include "Script.Compiler.h"
#include "Script.Errors.h"
#include "Script.Library.h"
#include "Script.Statements.h"

#include "RTL.Conversions.h"
#include "RTL.DateTime.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <chrono>
#include <memory>

RTL_DEFINE_CLASS(TfsScript);
RTL_DEFINE_CLASS(TfsRTTIModule);

namespace {

// The stamp of library items: no object lives at this address.
TObject* const LibraryStamp = reinterpret_cast<TObject*>(uintptr_t(1));

// Set when the globals are freed at exit; neither is made again afterwards.
constinit bool GEngineShutDown = false;

struct TEngineGlobals
{
    // The built-in functions come first, so modules appended later can build on their types.
    std::vector<TfsRTTIModuleClass> Modules{ClassOf<TfsBuiltInFunctions>()};
    TfsScript* GlobalUnit = nullptr;

    // The global unit (and with it every module instance) goes before the module list.
    ~TEngineGlobals()
    {
        // Set before the delete: destructors running inside it that ask for the global unit or the
        // module list get nil.
        GEngineShutDown = true;
        delete GlobalUnit;
    }
};

TEngineGlobals& EngineGlobals()
{
    // Made on the first call, so a unit may append its module during static initialisation,
    // whatever the order of units.
    static TEngineGlobals Globals;
    return Globals;
}

} // namespace

// ---- TfsScript: items ----

TfsScript::TfsScript(TComponent* AOwner)
    : TComponent(AOwner), FStatement(TfsStatement::Create(this, UnicodeString()))
{}

TfsScript::~TfsScript()
{
    // Adopted objects go last, after the items and statements of the scope.
    Clear();
    // Every library entry, also a module added by hand without AddRTTI.
    RemoveEntries(true);
    delete FStatement;
    FreeAdoptedObjects();
}

void TfsScript::Add(const UnicodeString& AName, TObject* AItem)
{
    // FAddedBy is nil outside AddRTTI, so any stamp the item had before is overwritten.
    if (auto* Item = dynamic_cast<TfsCustomVariable*>(AItem)) Item->FAddedBy = FAddedBy;
    UnicodeString Key = UpperCase(AName);
    // The first place not below the key, so a duplicate lands before its equals: adding B to A, B,
    // C puts it at index 1, and FindLocal meets it first.
    const auto At = std::lower_bound(FItems.begin(), FItems.end(), Key,
                                     [](const TEntry& E, const UnicodeString& K) { return E.Key < K; });
    FItems.insert(At, TEntry{std::move(Key), AItem});
}

void TfsScript::Extract(TObject* AItem)
{
    // Searched by object, as the key is not known here; without an entry nothing happens.
    const auto Found =
        std::find_if(FItems.begin(), FItems.end(), [&](const TEntry& E) { return E.Object == AItem; });
    if (Found != FItems.end()) FItems.erase(Found);
}

TfsCustomVariable* TfsScript::FindLocal(const UnicodeString& AName) const
{
    const UnicodeString Key = UpperCase(AName);
    const auto At = std::lower_bound(FItems.begin(), FItems.end(), Key,
                                     [](const TEntry& E, const UnicodeString& K) { return E.Key < K; });
    // The search may stop at the next greater key.
    if (At == FItems.end() || At->Key != Key) return nullptr;
    return dynamic_cast<TfsCustomVariable*>(At->Object);
}

TfsCustomVariable* TfsScript::Find(const UnicodeString& AName) const
{
    for (const TfsScript* Scope = this; Scope; Scope = Scope->FParent)
        if (TfsCustomVariable* Item = Scope->FindLocal(AName)) return Item;
    return nullptr;
}

TfsClassVariable* TfsScript::FindClass(const UnicodeString& AName) const
{
    // The innermost item of the name decides: if it is not a class, the result is nil even when an
    // outer scope has a class so named.
    return dynamic_cast<TfsClassVariable*>(Find(AName));
}

bool TfsScript::IsLibraryEntry(const TEntry& AEntry) const
{
    // Modules are known by their type and carry no stamp, which is why one added by hand counts
    // too.
    if (dynamic_cast<TfsRTTIModule*>(AEntry.Object)) return true;
    const auto* Item = dynamic_cast<TfsCustomVariable*>(AEntry.Object);
    return Item && Item->FAddedBy == LibraryStamp;
}

void TfsScript::RemoveEntries(bool ALibrary)
{
    // Stable, so the kept entries stay sorted with equal keys newest first, as the binary searches
    // need.
    const auto Kept = std::stable_partition(FItems.begin(), FItems.end(),
                                            [&](const TEntry& E) { return IsLibraryEntry(E) != ALibrary; });
    std::vector<TObject*> Removed;
    for (auto Entry = Kept; Entry != FItems.end(); ++Entry)
        Removed.push_back(Entry->Object);
    // The entries leave the table before their objects are freed, so a destructor that looks into
    // this scope finds no dying item.
    FItems.erase(Kept, FItems.end());
    for (TObject* Object : Removed)
        delete Object;
}

void TfsScript::Clear()
{
    // Objects adopted from scripts stay alive here; FreeObject or the destructor frees them.
    RemoveEntries(false);
    FStatement->Clear();
}

// ---- TfsScript: registration ----

void TfsScript::AddType(const UnicodeString& AName, TfsVarType ATyp)
{
    if (Find(AName)) return;
    Add(AName, TfsTypeVariable::Create(AName, ATyp, UnicodeString()));
}

TfsVariable* TfsScript::NewVariable(const UnicodeString& AName, const UnicodeString& ATypeName,
                                    const Variant& AValue) const
{
    // Held until the value is stored, so an error in SetValue does not leak the item.
    std::unique_ptr<TfsVariable> Item(
        TfsVariable::Create(AName, StrToVarType(ATypeName, const_cast<TfsScript*>(this)), ATypeName));
    Item->SetValue(AValue);
    return Item.release();
}

void TfsScript::AddConst(const UnicodeString& AName, const UnicodeString& ATypeName, const Variant& AValue)
{
    if (Find(AName)) return;
    TfsVariable* Item = NewVariable(AName, ATypeName, AValue);
    // Set after NewVariable has stored the value.
    Item->FIsReadOnly = true;
    Add(AName, Item);
}

void TfsScript::AddVariable(const UnicodeString& AName, const UnicodeString& ATypeName, const Variant& AValue)
{
    if (Find(AName)) return;
    Add(AName, NewVariable(AName, ATypeName, AValue));
}

void TfsScript::AddMethod(const UnicodeString& ASyntax, const TfsCallMethodEvent& ACallEvent)
{
    TfsMethodHelper* Helper = TfsMethodHelper::Create(ASyntax, this);
    Helper->FOnCall = ACallEvent;
    // No check for a known name: a later method hides an earlier one of the same name.
    Add(Helper->FName, Helper);
}

TfsClassVariable* TfsScript::AddClass(TClass AClass, const UnicodeString& AAncestor)
{
    if (Find(AClass->ClassName())) return nullptr;
    TfsClassVariable* Class = TfsClassVariable::Create(AClass, AAncestor);
    Class->FProgram = this;
    Add(Class->FName, Class);
    // Looked up after Add, so a class naming itself as ancestor finds itself, hence the second
    // test. The ancestor must be registered already, and a default property it gets later is not
    // passed on.
    if (const TfsClassVariable* Ancestor = FindClass(AAncestor); Ancestor && Ancestor != Class)
        Class->FDefProperty = Ancestor->FDefProperty;
    return Class;
}

// ---- TfsScript: library modules ----

void TfsScript::AddRTTI()
{
    std::vector<TfsRTTIModuleClass>* Modules = fsRTTIModules();
    if (FRTTIAdded || !Modules) return;
    // Resets the stamp also when a module's constructor raises; otherwise later program items
    // would pass for library items and survive Clear.
    struct TStampScope
    {
        TfsScript* Script;
        ~TStampScope() { Script->FAddedBy = nullptr; }
    } Stamp{this};
    FAddedBy = LibraryStamp;
    // A module's constructor must not append to the module list, as that could invalidate this
    // loop.
    for (const TfsRTTIModuleClass& Module : *Modules)
        Add(UnicodeString(), Module.Create(this));
    FRTTIAdded = true;
}

void TfsScript::ClearRTTI()
{
    // Modules added by hand without AddRTTI therefore stay until the destructor.
    if (!FRTTIAdded) return;
    RemoveEntries(true);
    FRTTIAdded = false;
}

// ---- TfsScript: compiling ----

void TfsScript::Compile()
{
    const std::unique_ptr<TfsILParser> Parser(TfsILParser::Create(this));
    Parser->MakeILScript(FSourceCode);
    Parser->ParseILScript();
}

TfsXMLDocument* TfsScript::GetILCode()
{
    const std::unique_ptr<TfsILParser> Parser(TfsILParser::Create(this));
    Parser->MakeILScript(FSourceCode);
    // Taken from the parser, which is freed on return.
    return Parser->FILScript.release();
}

void TfsScript::GetILCode(TStream* AStream)
{
    const std::unique_ptr<TfsXMLDocument> Document(GetILCode());
    Document->SaveToBinaryStream(AStream);
}

void TfsScript::SetILCode(TStream* AStream)
{
    const std::unique_ptr<TfsILParser> Parser(TfsILParser::Create(this));
    Parser->FILScript->LoadFromStream(AStream);
    Parser->ParseILScript();
}

// ---- TfsScript: objects created by scripts ----

TfsScript* TfsScript::OwnerScript()
{
    // Read directly, so that asking for the owner does not create the global unit. From a
    // procedure's scope inside program P below the global unit, the walk stops at P.
    TfsScript* Global = GEngineShutDown ? nullptr : EngineGlobals().GlobalUnit;
    TfsScript* Scope = this;
    while (Scope->FParent && Scope->FParent != Global)
        Scope = Scope->FParent;
    return Scope;
}

Variant TfsScript::AdoptObject(TObject* AObject)
{
    Variant Handle;
    try {
        Handle = fsObjectToVariant(AObject);
    } catch (...) {
        // Ownership passes on entry: the object is freed even when no handle can be made.
        delete AObject;
        throw;
    }
    FAdopted.push_back(Handle.AsInt64());
    return Handle;
}

void TfsScript::FreeObject(const Variant& AHandle)
{
    TObject* Object = fsVariantToObject(AHandle);
    if (!Object) return;
    // Only this scope's list is searched, so the call must go to the scope that adopted the
    // object.
    const auto Found = std::find(FAdopted.begin(), FAdopted.end(), AHandle.AsInt64());
    if (Found == FAdopted.end()) throw Exception(UnicodeString(u"Object not created by the script"));
    // Removed before the delete, so nothing reached from the destructor can free it a second time.
    FAdopted.erase(Found);
    delete Object;
}

void TfsScript::FreeAdoptedObjects()
{
    // Newest first. Each handle is taken off before its object goes, and the list is tested
    // afresh, so destructors may change it.
    while (!FAdopted.empty()) {
        const Int64 Handle = FAdopted.back();
        FAdopted.pop_back();
        delete fsVariantToObject(Variant(Handle));
    }
}

// ---- Engine globals ----

std::vector<TfsRTTIModuleClass>* fsRTTIModules()
{
    return GEngineShutDown ? nullptr : &EngineGlobals().Modules;
}

TfsScript* fsGlobalUnit()
{
    if (GEngineShutDown) return nullptr;
    TEngineGlobals& Globals = EngineGlobals();
    if (!Globals.GlobalUnit) {
        // Stored before AddRTTI, so a module asking for the global unit while registering gets
        // this one instead of starting another.
        Globals.GlobalUnit = TfsScript::Create(nullptr);
        Globals.GlobalUnit->AddRTTI();
    }
    return Globals.GlobalUnit;
}

// ---- Conversion helpers ----

bool ValidInt(const UnicodeString& S)
{
    Integer Value;
    return TryStrToInt(S, Value);
}

bool ValidFloat(const UnicodeString& S)
{
    double Value;
    return TryStrToFloat(S, Value);
}

bool ValidDate(const UnicodeString& S)
{
    TDateTime Value;
    return TryStrToDate(S, Value);
}

Integer DaysInMonth(Word AYear, Integer AMonth)
{
    static constexpr Integer Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (AMonth < 1 || AMonth > 12) throw EConvertError(u"Invalid month: %d", {AMonth});
    // For example, month 2 of 2024 gives 28 + 1 = 29, of 1900 just 28.
    return Days[AMonth - 1] + (AMonth == 2 && IsLeapYear(AYear) ? 1 : 0);
}

// ---- Limits ----

namespace fsDetail {

constinit TfsEngineLimits GLimits;
constinit TRunState GRun;

} // namespace fsDetail

namespace {

using fsDetail::GRun;

// The start of the outermost run in progress.
std::chrono::steady_clock::time_point GRunStart;

constexpr Int64 ClockWork = 4096;

[[noreturn]] void RaiseLimit(const char16_t* AMessage)
{
    throw ERaraVozavaLimitError(UnicodeString(), UnicodeString(AMessage));
}

// The clock goes by work done, not by steps alone: one step may copy a string of millions of characters.
void Spend(Int64 AWork)
{
    // Values measured outside a run, such as constants being registered, cost no time budget.
    if (GRun.StatementDepth == 0) return;
    GRun.Measured += AWork;
    // The clock comes AWork steps earlier; a step limit ahead is found again at the earlier check.
    GRun.FreeSteps -= AWork;
    // After Spend(1000) at the start of a run FreeSteps falls from 4095 to 3095, and step 3096
    // reads the clock, as 3096 + 1000 = 4096. If the clock is read here, FreeSteps stays low until
    // the next step recomputes it in CheckStep.
    if (GRun.Steps + GRun.Measured >= GRun.NextClock) fsDetail::CheckClock();
}

constexpr Int64 VariantSize = sizeof(Variant);

Int64 TextSize(Int64 ALength)
{
    // Tested before the work is counted. Within the limit, 10 characters make 20 bytes plus the
    // Variant itself.
    if (ALength > fsEngineLimits().MaxStringLength) RaiseLimit(u"Script memory limit exceeded");
    Spend(ALength);
    return VariantSize + 2 * ALength;
}

Int64 ValueSize(const Variant& AValue)
{
    const TfsEngineLimits& Limits = fsEngineLimits();
    if (VarIsStr(AValue)) return TextSize(Int64(VarToStr(AValue).size()));
    if (!VarIsArray(AValue)) return VariantSize;
    const Integer Dims = VarArrayDimCount(AValue);
    std::vector<Integer> Low(static_cast<size_t>(Dims)), High(static_cast<size_t>(Dims));
    Int64 Elements = 1;
    for (Integer D = 0; D < Dims; ++D) {
        Low[size_t(D)] = VarArrayLowBound(AValue, D + 1);
        High[size_t(D)] = VarArrayHighBound(AValue, D + 1);
        // Widened to Int64 before subtracting, so extreme bounds do not overflow; an empty
        // dimension counts 0. Testing after each dimension keeps the product small enough for the
        // next multiplication.
        Elements *= std::max<Int64>(0, Int64(High[size_t(D)]) - Low[size_t(D)] + 1);
        if (Elements > Limits.MaxArrayElements) RaiseLimit(u"Script memory limit exceeded");
    }
    Spend(Elements);
    const TVarType ElementType = VarType(AValue) & varTypeMask;
    // Other element types count as a whole Variant each: 2 by 3 integers make 7 Variant sizes with
    // the array's own. Empty arrays must leave here, as the loop below reads an element before
    // testing bounds.
    if (Elements == 0 || (ElementType != varVariant && ElementType != varUString && ElementType != varOleStr))
        return VariantSize + Elements * VariantSize;
    // Elements that hold strings or arrays of their own are measured one by one.
    Int64 Size = VariantSize;
    std::vector<Integer> Index = Low;
    for (;;) {
        Size += ValueSize(VarArrayGet(AValue, Index));
        Integer D = Dims - 1;
        // Counts like an odometer, last dimension fastest: with bounds 0..1 and 0..2, [0,2] is
        // followed by [1,0]. When every index is at its upper bound, D reaches -1 and the walk
        // ends.
        while (D >= 0 && Index[size_t(D)] == High[size_t(D)]) {
            Index[size_t(D)] = Low[size_t(D)];
            --D;
        }
        if (D < 0) return Size;
        ++Index[size_t(D)];
    }
}

} // namespace

void fsDetail::StartRun()
{
    ++GRun.Runs;
    GRun.Steps = 0;
    GRun.Measured = 0;
    // Must precede FindFreeSteps, which reads it. Held is not reset, since item values outlive a
    // run.
    GRun.NextClock = ClockWork;
    FindFreeSteps();
    GRunStart = std::chrono::steady_clock::now();
}

void fsDetail::CheckClock()
{
    // Counted from the present work, so one huge string leads to one reading, not one for each
    // 4096 units it passed.
    GRun.NextClock = GRun.Steps + GRun.Measured + ClockWork;
    if (std::chrono::steady_clock::now() - GRunStart > std::chrono::milliseconds(GLimits.MaxMilliseconds))
        RaiseLimit(u"Script time limit exceeded");
}

void fsDetail::CheckStep()
{
    if (GRun.Steps > GLimits.MaxSteps) RaiseStepLimit();
    if (GRun.Steps + GRun.Measured >= GRun.NextClock) CheckClock();
    // Comes last, because CheckClock may have moved NextClock.
    FindFreeSteps();
}

void fsDetail::FindFreeSteps()
{
    // The clock is due when steps plus measured work equal NextClock, so the last free step is one
    // before: 4096 - 0 - 1 = 4095 at the start.
    GRun.FreeSteps = std::min(GLimits.MaxSteps, GRun.NextClock - GRun.Measured - 1);
}

void fsDetail::RaiseStepLimit()
{
    RaiseLimit(u"Script step limit exceeded");
}

void fsDetail::RaiseRecursionLimit()
{
    RaiseLimit(u"Script recursion too deep");
}

Int64 TfsRunBudget::SizeOf(const Variant& AValue)
{
    return ValueSize(AValue);
}

Int64 TfsRunBudget::SizeOfText(Int64 ALength)
{
    return TextSize(ALength);
}

void TfsRunBudget::Grow(Int64 ADelta, bool ACheck)
{
    // Tested before adding, so a refused growth leaves Held unchanged and must not be taken back
    // by the caller. Shrinking passes even above the limit.
    if (ACheck && ADelta > 0 && GRun.Held + ADelta > fsEngineLimits().MaxMemory)
        RaiseLimit(u"Script memory limit exceeded");
    GRun.Held += ADelta;
}

