/*
 * Connects host classes, methods, properties, array elements and string characters to the script
 * engine. Declarations are parsed once into typed parameters, which the helpers take over; at run
 * time the arguments lie in those parameters and the value to the left in FParentValue, and
 * GetValue or SetValue passes both to the host's handler. Objects cross this border as handles,
 * made and resolved by one process-wide table. A class variable holds its members, finds inherited
 * ones by ancestor name, and serves as a cast or as a creator depending on whether its hidden
 * argument was set.
 */
#include "Script.Classes.h"

#include "Script.Tokenizer.h"

#include "ZOL.ObjectLinks.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"

#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

RTL_DEFINE_CLASS(TfsCustomHelper);
RTL_DEFINE_CLASS(TfsMethodHelper);
RTL_DEFINE_CLASS(TfsIndexedMethodHelper);
RTL_DEFINE_CLASS(TfsPropertyHelper);
RTL_DEFINE_CLASS(TfsClassVariable);
RTL_DEFINE_CLASS(TfsArrayHelper);
RTL_DEFINE_CLASS(TfsStringHelper);

using enum TfsVarType;

// ---- Object handles ----

namespace {

// A handle is the generation of its entry in the high 32 bits and the entry's index + 1 in the low ones;
// generations start at 1, so no small integer is a handle.
class TfsObjectHandleTable
{
public:
    [[nodiscard]] static TfsObjectHandleTable& Instance()
    {
        // Never freed: the weak references in it must not be unregistered from a link table that static
        // destruction may already have taken down.
        static TfsObjectHandleTable* Table = new TfsObjectHandleTable;
        return *Table;
    }

    // Returns the existing handle of a live object, so the same object keeps the same number. The
    // first object registered gets entry 0 and generation 1, handle 4294967297 (1 in the high
    // half, 1 in the low). If it is freed and another object later appears at its address, the
    // entry is reused with generation 2, handle 8589934593, and the old handle reads as nil.
    [[nodiscard]] Int64 HandleOf(TObject* AObject)
    {
        if (!AObject) return 0;
        const auto Known = FIndexOf.find(AObject);
        // The map keeps the addresses of freed objects, so finding the address is not enough: the
        // entry must still point to the object.
        if (Known != FIndexOf.end() && FEntries[Known->second].Object == AObject)
            return HandleAt(Known->second);
        // A dead entry of an object that had this address is taken again.
        const bool Reuse = Known != FIndexOf.end() && !FEntries[Known->second].Object;
        const size_t Index = Reuse ? Known->second : FEntries.size();
        if (!Reuse) FEntries.emplace_back();
        TEntry& Entry = FEntries[Index];
        // The weak reference is registered on the entry's own field, so the entry has to exist
        // first. On failure a new entry is removed again, and neither the generation nor the map
        // has been touched yet.
        try {
            TZOLObjectLinks::RegisterWeakReference(AObject, Entry.Object);
        } catch (const Exception&) {
            if (!Reuse) FEntries.pop_back();
            throw Exception(
                Format(u"Object of class %s cannot be passed to scripts", {AObject->ClassName()}));
        }
        // Raising the generation makes the handles of the entry's earlier objects stale.
        ++Entry.Generation;
        FIndexOf[AObject] = Index;
        return HandleAt(Index);
    }

    [[nodiscard]] TObject* ObjectOf(Int64 AHandle) const
    {
        if (AHandle == 0) return nullptr;
        // A low half of 0 wraps round to the largest UInt64 and so fails the range check below.
        const UInt64 Index = (UInt64(AHandle) & 0xFFFFFFFFu) - 1;
        const Cardinal Generation = Cardinal(UInt64(AHandle) >> 32);
        if (Index >= FEntries.size() || Generation == 0 || Generation > FEntries[Index].Generation)
            throw Exception(UnicodeString(u"Invalid object reference"));
        // An older generation names an object that has gone.
        return Generation == FEntries[Index].Generation ? FEntries[Index].Object : nullptr;
    }

private:
    // Object is the weak reference, nil once the object has gone; Generation counts the objects
    // the entry has held.
    struct TEntry
    {
        TObject* Object = nullptr;
        Cardinal Generation = 0;
    };

    [[nodiscard]] Int64 HandleAt(size_t AIndex) const
    {
        return Int64((UInt64(FEntries[AIndex].Generation) << 32) | UInt64(AIndex + 1));
    }

    // A deque keeps the entries, and so the weak references, in place as it grows.
    std::deque<TEntry> FEntries;
    // From address to entry index. Addresses stay here after their objects are freed, which is how
    // HandleOf finds an entry to reuse.
    std::unordered_map<TObject*, size_t> FIndexOf;
};

// Handles are varInt64, but a script's plain 0 may come in a narrower type, so all these integer
// types are let through to the table.
[[nodiscard]] bool IsIntegerVarType(TVarType AType)
{
    switch (AType) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

} // namespace

Variant fsObjectToVariant(TObject* AObject)
{
    return Variant(TfsObjectHandleTable::Instance().HandleOf(AObject));
}

TObject* fsVariantToObject(const Variant& AValue)
{
    const TVarType Type = AValue.VType();
    if (Type == varNull || Type == varEmpty) return nullptr;
    // Strings, floats and Booleans are refused here rather than converted to a number that might
    // match a handle.
    if (!IsIntegerVarType(Type)) throw Exception(UnicodeString(u"Invalid object reference"));
    return TfsObjectHandleTable::Instance().ObjectOf(AValue.AsInt64());
}

// ---- The declaration parser ----

namespace {

// Tries a number, a string, a negative number and then a named item. A minus without a number, or
// an unknown name, gives Null, which the caller takes as no default.
[[nodiscard]] Variant ReadDefaultValue(TfsParser& AParser, TfsScript* AScript)
{
    if (const UnicodeString Number = AParser.GetNumber(); !Number.empty()) return ParseConstValue(Number);
    if (const UnicodeString Text = AParser.GetString(); !Text.empty()) return ParseConstValue(Text);
    const Integer Start = AParser.Position();
    if (AParser.GetChar() == u"-") {
        const UnicodeString Number = AParser.GetNumber();
        return Number.empty() ? Null() : ParseConstValue(u"-" + Number);
    }
    // The character was read only to look for a minus; it belongs to the identifier read next.
    AParser.SetPosition(Start);
    const TfsCustomVariable* Item = AScript->Find(AParser.GetIdent());
    // The item is evaluated now, while the declaration is parsed, so a later change of its value
    // does not reach the default.
    return Item ? const_cast<TfsCustomVariable*>(Item)->GetValue() : Null();
}

[[nodiscard]] UnicodeString NextChar(TfsParser& AParser)
{
    AParser.SkipSpaces();
    return AParser.GetChar();
}

// One group "[var|const] a, b: Type [= default]"; false when the list ends without one.
bool ReadParamGroup(TfsParser& AParser, TfsScript* AScript, TfsCustomVariable* AItem, UnicodeString& ANext)
{
    bool IsVar = false;
    std::vector<UnicodeString> Names;
    for (;;) {
        const UnicodeString Word = AParser.GetIdent();
        if (SameText(Word, u"var")) {
            IsVar = true;
            continue;
        }
        // The word is skipped and leaves no mark on the parameter, which is made like one without
        // it.
        if (SameText(Word, u"const")) continue;
        if (!Word.empty()) Names.push_back(Word);
        ANext = NextChar(AParser);
        // An empty name also ends the loop, so a malformed list such as "a,,b" stops here and is
        // rejected by the colon test.
        if (ANext != u"," || Word.empty()) break;
    }
    // Empty parentheses end up here too, with ")" in ANext and no parameter added.
    if (ANext != u":") return false;
    const UnicodeString TypeName = AParser.GetIdent();
    Variant Default = Null();
    const Integer AfterType = AParser.Position();
    // A trial read: without "=" the position goes back, so that the separator is still there for
    // the read at the end.
    if (NextChar(AParser) == u"=")
        Default = ReadDefaultValue(AParser, AScript);
    else
        AParser.SetPosition(AfterType);
    const TfsVarType Typ = StrToVarType(TypeName, AScript);
    for (size_t I = 0; I < Names.size(); ++I) {
        TfsParamItem* Param = TfsParamItem::Create(Names[I], Typ, TypeName, false, IsVar);
        // The default belongs to the last name alone: "a, b: Integer = 5" makes b optional and
        // leaves a required.
        if (I + 1 == Names.size()) {
            Param->FDefValue = Default;
            Param->FIsOptional = !VarIsNull(Default);
        }
        AItem->Add(Param);
    }
    // Tells the caller's loop whether another group follows: ";" continues, anything else ends the
    // list.
    ANext = NextChar(AParser);
    return true;
}

} // namespace

TfsCustomVariable* ParseMethodSyntax(const UnicodeString& ASyntax, TfsScript* AScript)
{
    TfsParser Parser;
    Parser.SetText(ASyntax);
    UnicodeString Kind = Parser.GetIdent();
    const bool IsMacro = LowerCase(Kind).starts_with(u"macro");
    // "macrofunction" becomes "function", so the kind test below works for macros as well.
    if (IsMacro) Kind.erase(0, 5);
    const bool IsFunc = SameText(Kind, u"function");
    const UnicodeString Name = Parser.GetIdent();

    UnicodeString TypeName;
    if (IsFunc) {
        const Integer AfterName = Parser.Position();
        // The result type follows the last colon, since the earlier ones belong to parameters. It
        // is read ahead because the item is created with its type; the position then returns to
        // just after the name for the parameter list.
        const size_t Colon = ASyntax.rfind(u':');
        if (Colon != UnicodeString::npos) {
            Parser.SetPosition(Integer(Colon) + 2);
            TypeName = Parser.GetIdent();
        }
        Parser.SetPosition(AfterName);
    }

    // Held by a smart pointer, so that the item is freed if a parameter group raises.
    std::unique_ptr<TfsCustomVariable> Item(
        TfsCustomVariable::Create(Name, StrToVarType(TypeName, AScript), TypeName));
    Item->FIsMacro = IsMacro;
    if (NextChar(Parser) != u"(") return Item.release();
    UnicodeString Next;
    while (ReadParamGroup(Parser, AScript, Item.get(), Next) && Next == u";") {
    }
    return Item.release();
}

// ---- TfsCustomHelper ----

Variant TfsCustomHelper::GetVParam(Integer AIndex) const
{
    return GetParam(AIndex)->GetValue();
}

void TfsCustomHelper::SetVParam(Integer AIndex, const Variant& AValue) const
{
    GetParam(AIndex)->SetValue(AValue);
}

// ---- TfsMethodHelper ----

TfsMethodHelper::TfsMethodHelper(const UnicodeString& ASyntax, TfsScript* AScript)
    : TfsCustomHelper(UnicodeString(), fvtVariant, UnicodeString()), FSyntax(ASyntax)
{
    // The declaration is parsed into a temporary item, whose name, type and parameters are then
    // moved into this helper.
    const std::unique_ptr<TfsCustomVariable> Parsed(ParseMethodSyntax(ASyntax, AScript));
    FName = Parsed->FName;
    FUppercaseName = Parsed->FUppercaseName;
    FTyp = Parsed->FTyp;
    FTypeName = Parsed->FTypeName;
    FIsMacro = Parsed->FIsMacro;
    // Taking the first parameter each time keeps their order. Each is removed before it is added
    // here, so that it is not still listed in the temporary item when that is destroyed.
    while (Parsed->Count() > 0) {
        TObject* Param = Parsed->Get(0);
        Parsed->Remove(Param);
        Add(Param);
    }
    // Holds for plain methods; AddIndexProperty sets it again according to whether there is a
    // setter.
    FIsReadOnly = true;
}

Variant TfsMethodHelper::GetValue()
{
    // Instance() resolves the handle anew at each call, so a handler receives nil for an object
    // that has been freed meanwhile.
    return FOnCall ? FOnCall(Instance(), this) : Variant(0);
}

// ---- TfsIndexedMethodHelper ----

Variant TfsIndexedMethodHelper::GetValue()
{
    return FOnGetValue ? FOnGetValue(Instance(), this) : Variant(0);
}

void TfsIndexedMethodHelper::SetValue(const Variant& Value)
{
    if (FOnSetValue) FOnSetValue(Instance(), Value, this);
}

// ---- TfsPropertyHelper ----

namespace {

// A property needs an instance: Null raises the variant conversion error.
void CheckInstance(const Variant& AValue)
{
    if (VarIsNull(AValue)) (void)AValue.AsInt64();
}

} // namespace

Variant TfsPropertyHelper::GetValue()
{
    // Instance() would quietly turn Null into nil, so the check has to come before it.
    CheckInstance(FParentValue);
    Variant Result = FOnGetValue ? FOnGetValue(Instance(), this) : Null();
    // Null is tested before the comparison with 0 and reads as False; 5 reads as True.
    if (FTyp == fvtBool) Result = !VarIsNull(Result) && !(Result == Variant(0));
    return Result;
}

void TfsPropertyHelper::SetValue(const Variant& Value)
{
    // A write to a read-only property is dropped without an error, even on a Null instance,
    // because this comes before the check.
    if (FIsReadOnly) return;
    CheckInstance(FParentValue);
    if (FOnSetValue) FOnSetValue(Instance(), Value, this);
}

// ---- TfsClassVariable ----

TfsClassVariable::TfsClassVariable(TClass AClass, const UnicodeString& AAncestor)
    : TfsCustomVariable(AClass->ClassName(), fvtClass, AClass->ClassName()), FAncestor(AAncestor),
      FClassRef(AClass), FMembers(TfsItemList::Create())
{
    // Unassigned tells no argument from a cast of Null.
    TfsParamItem* Argument = TfsParamItem::Create(UnicodeString(), fvtVariant, UnicodeString(), true, false);
    Argument->FDefValue = Unassigned();
    Argument->StoreValue(Unassigned());
    Add(Argument);
}

TfsClassVariable::~TfsClassVariable()
{
    delete FMembers;
}

Variant TfsClassVariable::GetValue()
{
    const Variant Argument = GetParam(0)->FValue;
    // The argument is cleared before anything below can raise; otherwise the next use without an
    // argument would look like a cast of this old value.
    GetParam(0)->StoreValue(Unassigned());
    if (VarIsNull(Argument)) return Argument;
    // The handle is resolved just for the exception that a value which is no handle raises; the
    // script gets the same handle back.
    if (!VarIsEmpty(Argument)) {
        (void)fsVariantToObject(Argument);
        return Argument;
    }
    if (!FFactory) throw Exception(Format(u"Class %s cannot be created by scripts", {FName}));
    // The caller's scope holds for this evaluation only: it may be gone by the next one.
    TfsScript* Caller = std::exchange(FCallerProgram, nullptr);
    return (Caller ? Caller : FProgram)->OwnerScript()->AdoptObject(FFactory());
}

// The declaration is parsed at once, and its type names are looked up from FProgram at that
// moment.
void TfsClassVariable::AddMethod(const UnicodeString& ASyntax, const TfsCallMethodEvent& ACallEvent)
{
    TfsMethodHelper* Helper = TfsMethodHelper::Create(ASyntax, FProgram);
    Helper->FOnCall = ACallEvent;
    Helper->FClassRef = FClassRef;
    FMembers->Add(Helper);
}

void TfsClassVariable::AddConstructor(const UnicodeString& ASyntax, const TfsCallMethodEvent& ACallEvent)
{
    // Everything before the first blank is replaced, whatever the word is. "constructor Create(A:
    // Integer)" becomes "function Create(A: Integer): Constructor", and as the added colon is the
    // last one, the parser reads Constructor as the result type.
    const size_t Blank = ASyntax.find(u' ');
    AddMethod(u"function" + (Blank == UnicodeString::npos ? UnicodeString() : ASyntax.substr(Blank)) +
                  u": Constructor",
              ACallEvent);
}

void TfsClassVariable::AddProperty(const UnicodeString& AName, const UnicodeString& ATypeName,
                                   const TfsGetValueEvent& AGetEvent, const TfsSetValueEvent& ASetEvent)
{
    TfsPropertyHelper* Helper =
        TfsPropertyHelper::Create(AName, StrToVarType(ATypeName, FProgram), ATypeName);
    Helper->FClassRef = FClassRef;
    Helper->FOnGetValue = AGetEvent;
    Helper->FOnSetValue = ASetEvent;
    Helper->FIsReadOnly = !ASetEvent;
    FMembers->Add(Helper);
}

void TfsClassVariable::AddIndexProperty(const UnicodeString& AName, const UnicodeString& AParamTypes,
                                        const UnicodeString& ATypeName, const TfsGetValueEvent& AGetEvent,
                                        const TfsSetValueEvent& ASetEvent)
{
    UnicodeString Params;
    Integer K = 0;
    // Builds a parameter list with generated names: "Integer, string" becomes "p0: Integer; p1:
    // string". The last piece ends at the text's size, which puts Start one past it and ends the
    // loop.
    for (size_t Start = 0; Start <= AParamTypes.size(); ++K) {
        const size_t Comma = std::min(AParamTypes.find(u',', Start), AParamTypes.size());
        if (K > 0) Params += u"; ";
        Params +=
            u"p" + IntToStr(K) + u": " + Trim(UnicodeStringView(AParamTypes).substr(Start, Comma - Start));
        Start = Comma + 1;
    }
    TfsIndexedMethodHelper* Helper =
        TfsIndexedMethodHelper::Create(u"function " + AName + u"(" + Params + u"): " + ATypeName, FProgram);
    Helper->FOnGetValue = AGetEvent;
    Helper->FOnSetValue = ASetEvent;
    // Replaces the True that the method helper's constructor has set.
    Helper->FIsReadOnly = !ASetEvent;
    FMembers->Add(Helper);
}

TfsCustomVariable* TfsClassVariable::Find(const UnicodeString& AName) const
{
    // An ancestor chain that names itself again ends at the class registered so far.
    constexpr Integer MaxAncestors = 64;
    const TfsClassVariable* Class = this;
    for (Integer Depth = 0; Class && Depth < MaxAncestors; ++Depth) {
        // Going backwards lets a later registration replace an earlier one of the same name, and a
        // class's own members hide those of its ancestors.
        for (Integer I = Class->MembersCount() - 1; I >= 0; --I)
            if (SameText(Class->GetMembers(I)->FName, AName)) return Class->GetMembers(I);
        // The ancestor is looked up by name at each search, so it may be registered after its
        // descendants.
        const TfsClassVariable* Ancestor =
            Class->FProgram ? Class->FProgram->FindClass(Class->FAncestor) : nullptr;
        // A class that names itself stops here; a loop through several classes runs until
        // MaxAncestors ends it.
        Class = Ancestor == Class ? nullptr : Ancestor;
    }
    return nullptr;
}

TfsCustomVariable* TfsClassVariable::GetMembers(Integer AIndex) const
{
    return static_cast<TfsCustomVariable*>(FMembers->Get(AIndex));
}

// ---- TfsArrayHelper ----

TfsArrayHelper::TfsArrayHelper(const UnicodeString& AName, Integer ADimCount, TfsVarType ATyp,
                               const UnicodeString& ATypeName)
    : TfsCustomHelper(AName, ATyp, ATypeName)
{
    const Integer Params = ADimCount == -1 ? 3 : ADimCount;
    for (Integer I = 0; I < Params; ++I)
        Add(TfsParamItem::Create(UnicodeString(), fvtInt64, UnicodeString(), ADimCount == -1 && I > 0,
                                 false));
}

// The array's dimensions decide how many parameters are read, not the number the script wrote: a
// two-dimensional array on a helper with three parameters uses the first two. Returns false, with
// no index read, for a value that is no array or has more dimensions than the helper has
// parameters.
bool TfsArrayHelper::ReadIndices(const Variant& AArray, std::vector<Integer>& AIndices) const
{
    const Integer Dims = VarIsArray(AArray) ? VarArrayDimCount(AArray) : 0;
    if (Dims < 1 || Dims > 3 || Dims > Count()) return false;
    for (Integer I = 0; I < Dims; ++I)
        AIndices.push_back(GetParam(I)->FValue.AsInteger());
    return true;
}

Variant TfsArrayHelper::GetValue()
{
    std::vector<Integer> Indices;
    // Works on the variable's own value, not on FParentValue, as SetValue must for its write to
    // reach the variable.
    if (!ReadIndices(FParentRef->FValue, Indices)) return Null();
    return VarArrayGet(FParentRef->FValue, Indices);
}

void TfsArrayHelper::SetValue(const Variant& Value)
{
    std::vector<Integer> Indices;
    if (!ReadIndices(FParentRef->FValue, Indices)) return;
    // The element's share of the array's size changes with it.
    const Int64 Delta =
        TfsRunBudget::SizeOf(Value) - TfsRunBudget::SizeOf(VarArrayGet(FParentRef->FValue, Indices));
    // The size is booked before the element is stored. Reading the old element for the difference
    // also makes an index outside the bounds raise before anything has changed.
    FParentRef->ResizeValue(Delta);
    VarArrayPut(FParentRef->FValue, Value, Indices);
}

// ---- TfsStringHelper ----

TfsStringHelper::TfsStringHelper() : TfsCustomHelper(u"__StringHelper", fvtChar, UnicodeString())
{
    Add(TfsParamItem::Create(UnicodeString(), fvtInt, UnicodeString(), false, false));
}

Variant TfsStringHelper::GetValue()
{
    const UnicodeString S = VarToStr(FParentValue);
    const Integer Index = GetParam(0)->FValue.AsInteger();
    // Script positions start at 1: in "abc", index 2 reads S[1], "b", while 0 and 4 give an empty
    // string.
    if (Index < 1 || Index > Integer(S.size())) return Variant(u"");
    return Variant(UnicodeString(1, S[size_t(Index - 1)]));
}

void TfsStringHelper::SetValue(const Variant& Value)
{
    UnicodeString S = VarToStr(FParentValue);
    const Integer Index = GetParam(0)->FValue.AsInteger();
    const UnicodeString Text = VarToStr(Value);
    // An empty text has no character to store, so it leaves the string as it is instead of
    // deleting one.
    if (Index < 1 || Index > Integer(S.size()) || Text.empty()) return;
    // Only the first character counts: writing "xy" to index 2 of "abc" gives "axc".
    S[size_t(Index - 1)] = Text[0];
    // S is a copy, so the whole string goes back through the parent's SetValue; for a property
    // that runs its setter.
    FParentRef->SetValue(Variant(S));
}
