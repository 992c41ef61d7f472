#include "Script.Compiler.h"

#include "Script.Classes.h"
#include "Script.Designators.h"
#include "Script.Engine.h"
#include "Script.Errors.h"
#include "Script.Expressions.h"
#include "Script.Grammar.h"
#include "Script.Statements.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"
#include "RTL.Strings.h"

RTL_DEFINE_CLASS(TfsILParser);

using enum TfsVarType;

namespace {

template <class T> using TOwned = std::unique_ptr<T>;

[[noreturn]] void Fail(const UnicodeString& AMessage)
{
    throw Exception(AMessage);
}

bool IsPosition(const UnicodeString& AText)
{
    const size_t Colon = AText.find(u':');
    if (Colon == 0 || Colon == UnicodeString::npos || Colon + 1 == AText.size() || AText.size() > 21)
        return false;
    for (size_t I = 0; I < AText.size(); ++I)
        if (I != Colon && (AText[I] < u'0' || AText[I] > u'9')) return false;
    return true;
}

bool IsNamed(const TfsXMLItem* AElement, UnicodeStringView AName)
{
    return AElement->NameInLowerCase() == AName;
}

} // namespace

TfsILParser::TfsILParser(TfsScript* AProgram)
    : FILScript(TfsXMLDocument::Create()), FParser(TfsParser::Create()), FProgram(AProgram),
      FStmtFactory([]() -> const TStmtFactory& {
          static const TStmtFactory Factory = {{u"assignstmt", &TfsILParser::DoAssign},
                                               {u"break", &TfsILParser::DoBreak},
                                               {u"callstmt", &TfsILParser::DoCall},
                                               {u"casestmt", &TfsILParser::DoCase},
                                               {u"compoundstmt", &TfsILParser::DoCompoundStmt},
                                               {u"const", &TfsILParser::DoConst},
                                               {u"continue", &TfsILParser::DoContinue},
                                               {u"delete", &TfsILParser::DoDelete},
                                               {u"exit", &TfsILParser::DoExit},
                                               {u"forstmt", &TfsILParser::DoFor},
                                               {u"function", &TfsILParser::DoFunc},
                                               {u"ifstmt", &TfsILParser::DoIf},
                                               {u"procedure", &TfsILParser::DoProc},
                                               {u"repeatstmt", &TfsILParser::DoRepeat},
                                               {u"return", &TfsILParser::DoReturn},
                                               {u"trystmt", &TfsILParser::DoTry},
                                               {u"var", &TfsILParser::DoVar},
                                               {u"whilestmt", &TfsILParser::DoWhile},
                                               {u"with", &TfsILParser::DoWith}};
          return Factory;
      }())
{
    SelectLanguage(TfsGramma::Pascal());
}

TfsILParser::~TfsILParser() = default;

void TfsILParser::ParseILScript()
{
    FWithList.clear();
    FErrorPos.clear();
    try {
        TfsXMLItem* Root = FILScript->Root();
        ExpectName(Root, u"program");
        DoProgram(Root, FProgram);
    } catch (const VArarUrivurEvezeruRivor&) {
        throw;
    } catch (const ERaraVozavaError& E) {
        throw VArarUrivurEvezeruRivor(
            E.HasPosition() ? IntToStr(E.Position().Y) + u":" + IntToStr(E.Position().X) : FErrorPos,
            E.ErrorMessage());
    } catch (const Exception& E) {
        throw VArarUrivurEvezeruRivor(FErrorPos, E.Message());
    }
}

// ---- Checked access to the intermediate form ----

void TfsILParser::RaiseInvalidCode() const
{
    Fail(u"Invalid intermediate code");
}

TfsXMLItem* TfsILParser::ChildOf(TfsXMLItem* AElement, Integer AIndex)
{
    if (AIndex >= AElement->Count()) {
        SetErrorPos(AElement);
        RaiseInvalidCode();
    }
    return AElement->Items(AIndex);
}

void TfsILParser::ExpectName(TfsXMLItem* AElement, UnicodeStringView AName)
{
    if (IsNamed(AElement, AName)) return;
    SetErrorPos(AElement);
    RaiseInvalidCode();
}

UnicodeString TfsILParser::PosOf(TfsXMLItem* AElement) const
{
    UnicodeString Pos = AElement->Prop(u"pos");
    if (!Pos.empty() && !IsPosition(Pos)) RaiseInvalidCode();
    return Pos;
}

UnicodeString TfsILParser::NameOf(TfsXMLItem* AElement) const
{
    UnicodeString Name = AElement->Prop(u"text");
    if (Name.empty()) RaiseInvalidCode();
    return Name;
}

void TfsILParser::SetErrorPos(TfsXMLItem* AElement)
{
    FErrorPos = PosOf(AElement);
}

// ---- Names and types ----

void TfsILParser::CheckIdent(TfsScript* AProgram, const UnicodeString& AName) const
{
    if (AProgram->FindLocal(AName)) Fail(u"Identifier redeclared: '" + AName + u"'");
}

TfsClassVariable* TfsILParser::FindClassType(const UnicodeString& ATypeName) const
{
    TfsClassVariable* Class = FProgram->FindClass(ATypeName);
    if (!Class) Fail(u"Unknown type: '" + ATypeName + u"'");
    return Class;
}

TfsCustomVariable* TfsILParser::FindVar(TfsScript* AProgram, const UnicodeString& AName) const
{
    if (TfsCustomVariable* Item = AProgram->Find(AName)) return Item;
    if (FNeedDeclareVars) Fail(u"Undeclared identifier: '" + AName + u"'");
    TfsVariable* Item = TfsVariable::Create(AName, fvtVariant, UnicodeString());
    FProgram->Add(AName, Item);
    return Item;
}

TfsVarType TfsILParser::FindType(UnicodeString& ATypeName) const
{
    for (TfsXMLItem* Root : {FProgRoot, FGrammarRoot}) {
        const Integer TypesIndex = Root ? Root->Find(u"types") : -1;
        if (TypesIndex < 0) continue;
        const TfsXMLItem* Types = Root->Items(TypesIndex);
        if (const Integer Alias = Types->Find(ATypeName); Alias >= 0) {
            ATypeName = Types->Items(Alias)->Prop(u"type");
            break;
        }
    }
    const TfsVarType Typ = StrToVarType(ATypeName, FProgram);
    if (Typ == fvtClass) (void)FindClassType(ATypeName);
    return Typ;
}

void TfsILParser::CheckTypeCompatibility(TfsCustomVariable* ATarget, TfsCustomVariable* ASource) const
{
    if (!AssignCompatible(ATarget, ASource, FProgram))
        Fail(u"Incompatible types: '" + ATarget->GetFullTypeName() + u"', '" + ASource->GetFullTypeName() +
             u"'");
}

Int64 TfsILParser::EvaluateInteger(TfsXMLItem* AElement, TfsScript* AProgram)
{
    const TOwned<TfsExpression> Expression(DoExpression(AElement, AProgram));
    return Expression->GetValue().AsInt64();
}

Variant TfsILParser::CreateArray(TfsXMLItem* AArray, TfsScript* AProgram)
{
    std::vector<Integer> Bounds;
    Int64 Elements = 1;
    for (Integer I = 0; I < AArray->Count(); ++I) {
        TfsXMLItem* Dim = AArray->Items(I);
        if (!IsNamed(Dim, u"dim")) continue;
        SetErrorPos(Dim);
        Int64 Low = 0;
        Int64 High;
        if (Dim->Count() >= 2) {
            Low = EvaluateInteger(Dim->Items(0), AProgram);
            High = EvaluateInteger(Dim->Items(1), AProgram);
        } else {
            High = EvaluateInteger(ChildOf(Dim, 0), AProgram) - 1;
        }
        // Checked before anything is allocated: the bounds come from the script.
        const Int64 Limit = fsEngineLimits().MaxArrayElements;
        const Int64 Length = std::max<Int64>(0, High - Low + 1);
        if (Low < INT32_MIN || High > INT32_MAX || High - Low >= Limit || Elements * Length > Limit)
            throw ERaraVozavaLimitError(UnicodeString(), UnicodeString(u"Script memory limit exceeded"));
        Elements *= Length;
        Bounds.push_back(Integer(Low));
        Bounds.push_back(Integer(High));
    }
    if (Bounds.empty()) Bounds = {0, 0};
    return VarArrayCreate(Bounds, varVariant);
}

TfsCustomVariable* TfsILParser::CreateVar(TfsXMLItem* AElement, TfsScript* AProgram,
                                          const UnicodeString& AName, TfsStatement* AStatement,
                                          bool ACreateParam, bool AIsVarParam)
{
    const UnicodeString SourcePos = FErrorPos;
    UnicodeString TypeName = u"Variant";
    bool TypeFirst = false;
    if (const Integer TypeIndex = AElement->Find(u"type"); TypeIndex >= 0) {
        TfsXMLItem* Type = AElement->Items(TypeIndex);
        SetErrorPos(Type);
        TypeName = NameOf(Type);
        TypeFirst = TypeIndex == 0;
    }
    const TfsVarType ElementTyp = FindType(TypeName);
    TfsVarType Typ = ElementTyp;
    Variant Value;
    switch (Typ) {
    case fvtInt:
    case fvtFloat:
    case fvtClass:
    case fvtInt64:
        Value = Variant(0);
        break;
    case fvtBool:
        Value = Variant(false);
        break;
    case fvtChar:
    case fvtString:
        Value = Variant(UnicodeString());
        break;
    default:
        Value = Null();
        break;
    }

    Integer Index = 0;
    while (Index < AElement->Count() && !SameText(AElement->Items(Index)->Prop(u"text"), AName))
        ++Index;
    TfsArrayHelper* Helper = nullptr;
    TfsXMLItem* Init = nullptr;
    for (++Index; Index < AElement->Count(); ++Index) {
        TfsXMLItem* X = AElement->Items(Index);
        if (TypeFirst && IsNamed(X, u"ident")) break;
        if (IsNamed(X, u"array") && !Helper) {
            Value = CreateArray(X, AProgram);
            Typ = fvtArray;
            Helper = TfsArrayHelper::Create(UnicodeString(), VarArrayDimCount(Value), ElementTyp, TypeName);
            AProgram->Add(UnicodeString(), Helper);
        } else if (IsNamed(X, u"init")) {
            Init = X;
            if (!AStatement) {
                TfsXMLItem* Source = ChildOf(Init, 0);
                const TOwned<TfsVariable> Target(TfsVariable::Create(UnicodeString(), Typ, TypeName));
                const TOwned<TfsExpression> Expression(DoExpression(Source, AProgram));
                CheckTypeCompatibility(Target.get(), Expression.get());
                Value = Expression->GetValue();
            }
        }
    }

    TOwned<TfsCustomVariable> Item;
    if (ACreateParam)
        Item.reset(TfsParamItem::Create(AName, Typ, TypeName, Init != nullptr, AIsVarParam));
    else if (Typ == fvtChar || Typ == fvtString)
        Item.reset(TfsStringVariable::Create(AName, Typ, TypeName));
    else
        Item.reset(TfsVariable::Create(AName, Typ, TypeName));
    Item->SetValue(Value);
    Item->FRefItem = Helper;
    Item->FSourcePos = SourcePos;

    if (Init && AStatement) {
        TfsXMLItem* Source = ChildOf(Init, 0);
        auto* Assignment = TfsAssignmentStmt::Create(AProgram, PosOf(AElement));
        AStatement->Add(Assignment);
        Assignment->FDesignator = TfsVariableDesignator::Create(AProgram);
        TfsDesignatorItem* Step = TfsDesignatorItem::Create();
        Step->FRef = Item.get();
        Assignment->FDesignator->Add(Step);
        Assignment->FDesignator->Finalize();
        Assignment->FExpression = DoExpression(Source, AProgram);
        CheckTypeCompatibility(Item.get(), Assignment->FExpression);
        Assignment->Optimize();
    }
    return Item.release();
}

// ---- Programs and declarations ----

void TfsILParser::DoProgram(TfsXMLItem* AElement, TfsScript* AProgram)
{
    TfsXMLItem* const SavedRoot = FProgRoot;
    FProgRoot = AElement;
    DeclareRoutines(AElement, AProgram);
    DoCompoundStmt(AElement, AProgram, AProgram->FStatement);
    FProgRoot = SavedRoot;
}

void TfsILParser::DeclareRoutines(TfsXMLItem* AElement, TfsScript* AProgram)
{
    for (Integer I = 0; I < AElement->Count(); ++I) {
        TfsXMLItem* X = AElement->Items(I);
        if (IsNamed(X, u"procedure"))
            DoProcHeader(X, AProgram);
        else if (IsNamed(X, u"function"))
            DoFuncHeader(X, AProgram);
        else if (IsNamed(X, u"compoundstmt"))
            DeclareRoutines(X, AProgram);
    }
}

void TfsILParser::DoProcHeader(TfsXMLItem* AElement, TfsScript* AProgram)
{
    TfsXMLItem* First = ChildOf(AElement, 0);
    SetErrorPos(First);
    const UnicodeString Name = NameOf(First);
    CheckIdent(AProgram, Name);
    // Read before the procedure exists: the program owns it only once added.
    const UnicodeString Position = PosOf(AElement);
    auto* Proc = TfsProcVariable::Create(Name, fvtInt64, UnicodeString(), AProgram, false);
    Proc->FSourcePos = Position;
    AProgram->Add(Name, Proc);
    for (Integer I = 0; I < AElement->Count(); ++I)
        DoParameters(AElement->Items(I), Proc);
}

void TfsILParser::DoFuncHeader(TfsXMLItem* AElement, TfsScript* AProgram)
{
    TfsVarType Typ = fvtVariant;
    UnicodeString TypeName;
    UnicodeString Name;
    for (Integer I = 0; I < AElement->Count(); ++I) {
        TfsXMLItem* X = AElement->Items(I);
        SetErrorPos(X);
        if (IsNamed(X, u"type")) {
            TypeName = NameOf(X);
            Typ = FindType(TypeName);
        } else if (IsNamed(X, u"name")) {
            Name = NameOf(X);
            CheckIdent(AProgram, Name);
        }
    }
    if (Name.empty()) RaiseInvalidCode();
    const UnicodeString Position = PosOf(AElement);
    auto* Func = TfsProcVariable::Create(Name, Typ, TypeName, AProgram, !SameText(TypeName, u"void"));
    Func->FSourcePos = Position;
    AProgram->Add(Name, Func);
    for (Integer I = 0; I < AElement->Count(); ++I)
        DoParameters(AElement->Items(I), Func);
}

void TfsILParser::DoParameters(TfsXMLItem* AElement, TfsCustomVariable* ARoutine)
{
    if (!IsNamed(AElement, u"parameters")) return;
    TfsScript* Scope = static_cast<TfsProcVariable*>(ARoutine)->FProgram;
    bool ByReference = false;
    for (Integer I = 0; I < AElement->Count(); ++I) {
        TfsXMLItem* Group = AElement->Items(I);
        if (IsNamed(Group, u"varparams")) {
            ByReference = true;
            continue;
        }
        if (!IsNamed(Group, u"var")) continue;
        bool VarParam = false;
        for (Integer J = 0; J < Group->Count(); ++J) {
            TfsXMLItem* X = Group->Items(J);
            SetErrorPos(X);
            if (IsNamed(X, u"varparam")) {
                VarParam = true;
            } else if (IsNamed(X, u"ident")) {
                const UnicodeString Name = NameOf(X);
                CheckIdent(Scope, Name);
                auto* Param = static_cast<TfsParamItem*>(
                    CreateVar(Group, Scope, Name, nullptr, true, ByReference || VarParam));
                Param->FDefValue = Param->FValue;
                ARoutine->Add(Param);
                Scope->Add(Name, Param);
                VarParam = false;
            }
        }
        ByReference = false;
    }
}

void TfsILParser::DoProc(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement*)
{
    TfsXMLItem* First = ChildOf(AElement, 0);
    SetErrorPos(First);
    auto* Proc = dynamic_cast<TfsProcVariable*>(FindVar(AProgram, NameOf(First)));
    if (!Proc) RaiseInvalidCode();
    DoProgram(AElement, Proc->FProgram);
}

void TfsILParser::DoFunc(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement*)
{
    const Integer NameIndex = AElement->Find(u"name");
    if (NameIndex < 0) RaiseInvalidCode();
    TfsXMLItem* NameItem = AElement->Items(NameIndex);
    SetErrorPos(NameItem);
    auto* Func = dynamic_cast<TfsProcVariable*>(FindVar(AProgram, NameOf(NameItem)));
    if (!Func) RaiseInvalidCode();
    DoProgram(AElement, Func->FProgram);
}

void TfsILParser::DoVar(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    for (Integer I = 0; I < AElement->Count(); ++I) {
        TfsXMLItem* X = AElement->Items(I);
        SetErrorPos(X);
        if (!IsNamed(X, u"ident")) continue;
        const UnicodeString Name = NameOf(X);
        CheckIdent(AProgram, Name);
        AProgram->Add(Name, CreateVar(AElement, AProgram, Name, AStatement, false, false));
    }
}

void TfsILParser::DoConst(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement*)
{
    TfsXMLItem* First = ChildOf(AElement, 0);
    SetErrorPos(First);
    const UnicodeString Name = NameOf(First);
    CheckIdent(AProgram, Name);
    const UnicodeString SourcePos = FErrorPos;
    const TOwned<TfsExpression> Expression(DoExpression(ChildOf(AElement, 1), AProgram));
    TOwned<TfsVariable> Constant(TfsVariable::Create(Name, Expression->FTyp, Expression->FTypeName));
    Constant->SetValue(Expression->GetValue());
    Constant->FIsReadOnly = true;
    Constant->FSourcePos = SourcePos;
    AProgram->Add(Name, Constant.release());
}

// ---- Statements ----

void TfsILParser::DoStatement(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    const auto Builder = FStmtFactory.find(AElement->NameInLowerCase());
    if (Builder != FStmtFactory.end()) (this->*Builder->second)(AElement, AProgram, AStatement);
}

void TfsILParser::DoCompoundStmt(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    for (Integer I = 0; I < AElement->Count(); ++I)
        DoStatement(AElement->Items(I), AProgram, AStatement);
}

void TfsILParser::DoAssign(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    const UnicodeString Pos = PosOf(AElement);
    TOwned<TfsDesignator> Designator(DoDesignator(ChildOf(AElement, 0), AProgram, TfsEmitOp::emNone));
    UnicodeString Modificator = u" ";
    Integer ExpressionIndex = 1;
    if (TfsXMLItem* Second = ChildOf(AElement, 1); IsNamed(Second, u"modificator")) {
        Modificator = Second->Prop(u"text");
        ExpressionIndex = 2;
    }
    TOwned<TfsExpression> Expression(DoExpression(ChildOf(AElement, ExpressionIndex), AProgram));
    if (Designator->FIsReadOnly) Fail(u"Left side cannot be assigned to");
    CheckTypeCompatibility(Designator.get(), Expression.get());
    if (Modificator == u" ") Expression->Optimize(Modificator, Designator.get());

    TfsAssignmentStmt* Statement;
    switch (Modificator.empty() ? u' ' : Modificator[0]) {
    case u'*':
        Statement = TfsAssignMulStmt::Create(AProgram, Pos);
        break;
    case u'+':
        Statement = TfsAssignPlusStmt::Create(AProgram, Pos);
        break;
    case u'-':
        Statement = TfsAssignMinusStmt::Create(AProgram, Pos);
        break;
    case u'/':
        Statement = TfsAssignDivStmt::Create(AProgram, Pos);
        break;
    default:
        if (std::vector<TfsExpressionNode*> Joins = Expression->AppendedJoins(Designator.get());
            !Joins.empty()) {
            auto* Append = TfsAppendStmt::Create(AProgram, Pos);
            Append->FJoins = std::move(Joins);
            Statement = Append;
        } else {
            Statement = TfsAssignmentStmt::Create(AProgram, Pos);
        }
        break;
    }
    AStatement->Add(Statement);
    Statement->FDesignator = Designator.release();
    Statement->FExpression = Expression.release();
    Statement->Optimize();
}

void TfsILParser::DoCall(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    auto* Call = TfsCallStmt::Create(AProgram, PosOf(AElement));
    AStatement->Add(Call);
    Call->FDesignator = DoDesignator(ChildOf(AElement, 0), AProgram, TfsEmitOp::emNone);
    if (AElement->Count() > 1) {
        Call->FModificator = AElement->Items(1)->Prop(u"text");
        if (Call->FDesignator->FIsReadOnly) Fail(u"Left side cannot be assigned to");
    }
}

void TfsILParser::DoIf(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    auto* If = TfsIfStmt::Create(AProgram, PosOf(AElement));
    AStatement->Add(If);
    If->FCondition = DoExpression(ChildOf(AElement, 0), AProgram);
    for (Integer I = 1; I < AElement->Count(); ++I) {
        TfsXMLItem* X = AElement->Items(I);
        if (IsNamed(X, u"thenstmt"))
            DoCompoundStmt(X, AProgram, If);
        else if (IsNamed(X, u"elsestmt"))
            DoCompoundStmt(X, AProgram, If->FElseStmt);
    }
}

void TfsILParser::DoCase(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    auto* Case = TfsCaseStmt::Create(AProgram, PosOf(AElement));
    AStatement->Add(Case);
    Case->FCondition = DoExpression(ChildOf(AElement, 0), AProgram);
    const Integer Last = AElement->Count() - 1;
    for (Integer I = 1; I <= Last; ++I) {
        TfsXMLItem* X = AElement->Items(I);
        if (IsNamed(X, u"caseselector")) {
            if (X->Count() != 2) continue;
            auto* Selector = TfsCaseSelector::Create(AProgram, PosOf(X));
            Case->Add(Selector);
            Selector->FSetExpression = DoSet(X->Items(0), AProgram);
            DoStatement(X->Items(1), AProgram, Selector);
        } else if (I == Last) {
            DoStatement(X, AProgram, Case->FElseStmt);
        }
    }
}

void TfsILParser::DoWhile(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    auto* While = TfsWhileStmt::Create(AProgram, PosOf(AElement));
    AStatement->Add(While);
    While->FCondition = DoExpression(ChildOf(AElement, 0), AProgram);
    if (AElement->Count() > 1) DoStatement(AElement->Items(1), AProgram, While);
}

void TfsILParser::DoRepeat(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    auto* Repeat = TfsRepeatStmt::Create(AProgram, PosOf(AElement));
    AStatement->Add(Repeat);
    Integer Condition = AElement->Count() - 1;
    if (Condition >= 0 && IsNamed(AElement->Items(Condition), u"inverse")) {
        Repeat->FInverseCondition = true;
        --Condition;
    }
    if (Condition < 0) RaiseInvalidCode();
    Repeat->FCondition = DoExpression(AElement->Items(Condition), AProgram);
    for (Integer I = 0; I < Condition; ++I)
        DoStatement(AElement->Items(I), AProgram, Repeat);
}

void TfsILParser::DoFor(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    auto* For = TfsForStmt::Create(AProgram, PosOf(AElement));
    AStatement->Add(For);
    TfsXMLItem* First = ChildOf(AElement, 0);
    SetErrorPos(First);
    TfsCustomVariable* Variable = FindVar(AProgram, NameOf(First));
    const TfsVarType Typ = Variable->FTyp;
    if (!dynamic_cast<TfsVariable*>(Variable) || Variable->FIsReadOnly ||
        (Typ != fvtInt && Typ != fvtFloat && Typ != fvtVariant && Typ != fvtInt64))
        Fail(u"For loop variable must be numeric variable");
    For->FVariable = Variable;
    For->FBeginValue = DoExpression(ChildOf(AElement, 1), AProgram);
    CheckTypeCompatibility(Variable, For->FBeginValue);
    Integer EndIndex = 2;
    if (IsNamed(ChildOf(AElement, 2), u"downto")) {
        For->FDown = true;
        EndIndex = 3;
    }
    For->FEndValue = DoExpression(ChildOf(AElement, EndIndex), AProgram);
    CheckTypeCompatibility(Variable, For->FEndValue);
    if (AElement->Count() > EndIndex + 1) DoStatement(AElement->Items(EndIndex + 1), AProgram, For);
}

void TfsILParser::DoTry(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    auto* Try = TfsTryStmt::Create(AProgram, PosOf(AElement));
    AStatement->Add(Try);
    for (Integer I = 0; I < AElement->Count(); ++I) {
        TfsXMLItem* X = AElement->Items(I);
        if (IsNamed(X, u"exceptstmt")) {
            Try->FIsExcept = true;
            DoCompoundStmt(X, AProgram, Try->FExceptStmt);
        } else if (IsNamed(X, u"finallystmt")) {
            DoCompoundStmt(X, AProgram, Try->FExceptStmt);
        } else {
            DoStatement(X, AProgram, Try);
        }
    }
}

void TfsILParser::DoBreak(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    AStatement->Add(TfsBreakStmt::Create(AProgram, PosOf(AElement)));
}

void TfsILParser::DoContinue(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    AStatement->Add(TfsContinueStmt::Create(AProgram, PosOf(AElement)));
}

void TfsILParser::DoExit(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    AStatement->Add(TfsExitStmt::Create(AProgram, PosOf(AElement)));
}

void TfsILParser::DoReturn(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    if (AElement->Count() == 1) {
        TfsXMLItem* Value = AElement->Items(0);
        TfsXMLItem* Designator = TfsXMLItem::Create();
        Designator->SetName(u"dsgn");
        AElement->InsertItem(0, Designator);
        TfsXMLItem* Node = Designator->Add();
        Node->SetName(u"node");
        Node->SetText(u"text=\"Result\" pos=\"" + StrToXML(PosOf(Value)) + u"\"");
        DoAssign(AElement, AProgram, AStatement);
    }
    AStatement->Add(TfsExitStmt::Create(AProgram, PosOf(AElement)));
}

void TfsILParser::DoDelete(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    auto* Call = TfsCallStmt::Create(AProgram, PosOf(AElement));
    AStatement->Add(Call);
    Call->FDesignator = DoDesignator(ChildOf(AElement, 0), AProgram, TfsEmitOp::emFree);
}

void TfsILParser::DoWith(TfsXMLItem* AElement, TfsScript* AProgram, TfsStatement* AStatement)
{
    // The statement is absent when the body is empty.
    const Integer Count = AElement->Count();
    const Integer Designators = Count > 0 && IsNamed(AElement->Items(Count - 1), u"dsgn") ? Count : Count - 1;
    if (Designators < 1) RaiseInvalidCode();
    const size_t Added = FWithList.size();
    for (Integer I = 0; I < Designators; ++I) {
        TOwned<TfsDesignator> Designator(DoDesignator(AElement->Items(I), AProgram, TfsEmitOp::emNone));
        if (Designator->FTyp != fvtClass && Designator->FTyp != fvtVariant) Fail(u"Class type required");
        const UnicodeString Name = MakeWithVarName(AProgram);
        auto* Variable = TfsVariable::Create(Name, Designator->FTyp, Designator->FTypeName);
        AProgram->Add(Name, Variable);
        auto* With = TfsWithStmt::Create(AProgram, PosOf(AElement));
        AStatement->Add(With);
        With->FVariable = Variable;
        With->FDesignator = Designator.release();
        FWithList.push_back({Name, With});
    }
    if (Designators < Count) DoStatement(AElement->Items(Designators), AProgram, AStatement);
    FWithList.resize(Added);
}

UnicodeString TfsILParser::MakeWithVarName(TfsScript* AProgram) const
{
    for (Integer N = 0;; ++N) {
        const UnicodeString Name = u"_WithList_" + IntToStr(N);
        const bool Listed = std::any_of(FWithList.begin(), FWithList.end(), [&](const TWithEntry& AEntry) {
            return SameText(AEntry.Name, Name);
        });
        if (!Listed && !AProgram->FindLocal(Name)) return Name;
    }
}

// ---- Designators ----

TfsDesignator* TfsILParser::DoDesignator(TfsXMLItem* AElement, TfsScript* AProgram, TfsEmitOp AEmitOp)
{
    ExpectName(AElement, u"dsgn");
    TOwned<TfsDesignator> Designator(TfsDesignator::Create(AProgram));
    bool IsAddress = false;
    for (Integer I = 0; I < AElement->Count() && !IsAddress; ++I) {
        TfsXMLItem* X = AElement->Items(I);
        SetErrorPos(X);
        if (IsNamed(X, u"node")) {
            const UnicodeString Name = NameOf(X);
            TfsDesignatorItem* Item = TfsDesignatorItem::Create();
            Item->FSourcePos = FErrorPos;
            Designator->Add(Item);
            if (Designator->Count() > 1) {
                if (!ResolveStep(AElement, AProgram, Designator.get(), Item, Name))
                    return Designator.release();
                continue;
            }
            bool LateBound = false;
            if (FindInWithList(Name, AElement, AProgram, Designator.get(), Item, LateBound)) {
                if (LateBound) return Designator.release();
            } else {
                Item->FRef = FindVar(AProgram, Name);
            }
            if (AEmitOp == TfsEmitOp::emCreate) {
                auto* Class = dynamic_cast<TfsClassVariable*>(Item->FRef);
                if (!Class) Fail(u"Class type required");
                TfsDesignatorItem* Create = TfsDesignatorItem::Create();
                Create->FSourcePos = FErrorPos;
                Designator->Add(Create);
                Create->FRef = Class->Find(u"Create");
                if (!Create->FRef) Fail(u"Undeclared identifier: 'Create'");
            }
        } else if (IsNamed(X, u"expr")) {
            if (Designator->Count() == 0) RaiseInvalidCode();
            TfsDesignatorItem* Last = Designator->GetItem(Designator->Count() - 1);
            Last->Add(DoExpression(X, AProgram));
        } else if (IsNamed(X, u"addr")) {
            IsAddress = true;
        }
    }
    if (IsAddress) {
        if (AElement->Count() != 2) Fail(u"Variable required");
        TfsXMLItem* Target = AElement->Items(1);
        TfsDesignatorItem* Item = TfsDesignatorItem::Create();
        Designator->Add(Item);
        SetErrorPos(Target);
        Item->FSourcePos = FErrorPos;
        auto* Name = TfsStringVariable::Create(UnicodeString(), fvtString, UnicodeString());
        AProgram->Add(UnicodeString(), Name);
        Name->SetValue(Variant(NameOf(Target)));
        Item->FRef = Name;
    }
    if (Designator->Count() == 0) RaiseInvalidCode();
    if (AEmitOp == TfsEmitOp::emFree) {
        const TfsVarType Typ = Designator->GetItem(Designator->Count() - 1)->FRef->FTyp;
        if (Typ != fvtClass && Typ != fvtVariant) Fail(u"Class type required");
        TfsDesignatorItem* Free = TfsDesignatorItem::Create();
        Free->FSourcePos = FErrorPos;
        Designator->Add(Free);
        Free->FRef = FindClassType(u"TObject")->Find(u"Free");
        if (!Free->FRef) Fail(u"Undeclared identifier: 'Free'");
    }
    Designator->Finalize();
    TOwned<TfsDesignator> Result(TfsDesignator::Specialized(Designator.get()));
    if (Result) Designator.reset(Result.release());
    CheckArguments(Designator.get());
    return Designator.release();
}

bool TfsILParser::ResolveStep(TfsXMLItem* AElement, TfsScript* AProgram, TfsDesignator* ADesignator,
                              TfsDesignatorItem* AItem, const UnicodeString& AName)
{
    TfsDesignatorItem* Prev = ADesignator->GetItem(ADesignator->Count() - 2);
    TfsCustomVariable* Ref = Prev->FRef;
    const bool PendingIndex = dynamic_cast<TfsIndexedMethodHelper*>(Ref) && !Prev->FFlag;
    TfsVarType Typ = Ref->FTyp;
    const bool IsIndex = AName == u"[";
    if (Typ == fvtVariant && !PendingIndex) {
        const Variant& Value = Ref->FValue;
        if (VarIsNull(Value) || VarIsEmpty(Value)) {
            ADesignator->Remove(AItem);
            delete AItem;
            ADesignator->Finalize();
            ADesignator->FLateBindingXmlSource = TfsXMLItem::Create();
            ADesignator->FLateBindingXmlSource->Assign(AElement);
            return false;
        }
        if (VarIsStr(Value)) {
            Typ = fvtString;
        } else if (VarIsArray(Value)) {
            if (!IsIndex) Fail(u"Index required");
            AItem->FRef = FindVar(AProgram, u"__ArrayHelper");
            return true;
        } else {
            Typ = fvtClass;
            TObject* Object = fsVariantToObject(Value);
            Ref->FTypeName = Object ? Object->ClassName() : UnicodeString();
        }
    }
    if (PendingIndex) {
        Prev->FFlag = true;
        ADesignator->Remove(AItem);
        delete AItem;
        FErrorPos = Prev->FSourcePos;
        if (!IsIndex) Fail(u"Index required");
    } else if (Typ == fvtString) {
        if (!IsIndex) Fail(u"Strings doesn't have properties or methods");
        AItem->FRef = FindVar(AProgram, u"__StringHelper");
    } else if (Typ == fvtClass) {
        TfsClassVariable* Class = FindClassType(Ref->FTypeName);
        if (IsIndex) {
            AItem->FFlag = true;
            AItem->FRef = Class->FDefProperty;
            if (!AItem->FRef) Fail(Format(u"Class %s does not have a default property", {Ref->FTypeName}));
        } else if (TfsCustomVariable* Member = Class->Find(AName)) {
            AItem->FRef = Member;
        } else {
            auto* Owner =
                dynamic_cast<TComponent*>(VarIsNull(Ref->FValue) ? nullptr : fsVariantToObject(Ref->FValue));
            TComponent* Owned = Owner ? Owner->FindComponent(AName) : nullptr;
            if (!Owned) Fail(u"Undeclared identifier: '" + AName + u"'");
            auto* Component = TfsVariable::Create(UnicodeString(), fvtClass, Owned->ClassName());
            AProgram->Add(UnicodeString(), Component);
            Component->SetValue(fsObjectToVariant(Owned));
            AItem->FRef = Component;
        }
    } else if (Typ == fvtArray && Ref->FRefItem) {
        AItem->FRef = Ref->FRefItem;
    } else {
        Fail(u"Array type required");
    }
    return true;
}

void TfsILParser::CheckArguments(TfsDesignator* ADesignator)
{
    for (Integer I = 0; I < ADesignator->Count(); ++I) {
        TfsDesignatorItem* Item = ADesignator->GetItem(I);
        TfsCustomVariable* Ref = Item->FRef;
        if (dynamic_cast<TfsDesignator*>(Ref)) continue;
        FErrorPos = Item->FSourcePos;
        if (Item->Count() < Ref->GetNumberOfRequiredParams()) Fail(u"Not enough actual parameters");
        if (Item->Count() > Ref->Count()) Fail(u"Too many actual parameters");
        for (Integer J = Item->Count(); J < Ref->Count(); ++J) {
            TOwned<TfsExpression> Default(TfsExpression::Create(FProgram));
            Default->FSourcePos = FErrorPos;
            Default->AddConst(Ref->GetParam(J)->FDefValue);
            UnicodeString ErrorPos;
            Default->Finalize(ErrorPos);
            Item->Add(Default.release());
        }
        for (Integer J = 0; J < Item->Count(); ++J) {
            TfsCustomVariable* Argument = Item->GetItem(J);
            FErrorPos = Argument->FSourcePos;
            CheckTypeCompatibility(Ref->GetParam(J), Argument);
        }
    }
}

bool TfsILParser::FindInWithList(const UnicodeString& AName, TfsXMLItem* AElement, TfsScript* AProgram,
                                 TfsDesignator* ADesignator, TfsDesignatorItem* AItem, bool& ALateBound)
{
    for (auto Entry = FWithList.rbegin(); Entry != FWithList.rend(); ++Entry) {
        if (!AProgram->FindLocal(Entry->Name)) continue;
        TfsCustomVariable* Variable = Entry->Statement->FVariable;
        if (Variable->FTyp == fvtVariant) {
            if (AProgram->Find(AName)) return false;
            AItem->FRef = Variable;
            ADesignator->Finalize();
            TfsXMLItem* Source = TfsXMLItem::Create();
            ADesignator->FLateBindingXmlSource = Source;
            Source->Assign(AElement);
            TfsXMLItem* Node = TfsXMLItem::Create();
            Node->SetName(u"node");
            Node->SetText(u"text=\"" + StrToXML(Entry->Name) + u"\" pos=\"" + StrToXML(AItem->FSourcePos) +
                          u"\"");
            Source->InsertItem(0, Node);
            ALateBound = true;
            return true;
        }
        if (TfsCustomVariable* Member = FindClassType(Variable->FTypeName)->Find(AName)) {
            AItem->FRef = Member;
            TfsDesignatorItem* Head = TfsDesignatorItem::Create();
            Head->FRef = Variable;
            Head->FSourcePos = AItem->FSourcePos;
            ADesignator->Remove(AItem);
            ADesignator->Add(Head);
            ADesignator->Add(AItem);
            return true;
        }
    }
    return false;
}

// ---- Expressions and sets ----

TfsExpression* TfsILParser::DoExpression(TfsXMLItem* AElement, TfsScript* AProgram)
{
    ExpectName(AElement, u"expr");
    const UnicodeString Pos = PosOf(AElement);
    TOwned<TfsExpression> Expression(TfsExpression::Create(FProgram));
    DoExpressionItems(AElement, Expression.get(), AProgram);
    Expression->FSourcePos = Pos;
    Expression->FSource = GetSourceText(Pos, AElement->Prop(u"pos1"));
    UnicodeString ErrorPos;
    Expression->Finalize(ErrorPos);
    if (!ErrorPos.empty()) {
        FErrorPos = ErrorPos;
        Fail(u"Incompatible types");
    }
    return Expression.release();
}

void TfsILParser::DoExpressionItems(TfsXMLItem* AElement, TfsExpression* AExpression, TfsScript* AProgram)
{
    for (Integer I = 0; I < AElement->Count(); ++I) {
        TfsXMLItem* X = AElement->Items(I);
        SetErrorPos(X);
        AExpression->FSourcePos = FErrorPos;
        if (IsNamed(X, u"op")) {
            const UnicodeString Op = LowerCase(X->Prop(u"text"));
            if (I < AElement->Count() - 1 || Op == u")") AExpression->AddOperator(Op);
        } else if (IsNamed(X, u"number") || IsNamed(X, u"string")) {
            AExpression->AddConst(ParseConstValue(X->Prop(u"text")));
        } else if (IsNamed(X, u"dsgn")) {
            AExpression->AddDesignator(DoDesignator(X, AProgram, TfsEmitOp::emNone));
        } else if (IsNamed(X, u"set")) {
            AExpression->AddSet(DoSet(X, AProgram));
        } else if (IsNamed(X, u"new")) {
            AExpression->AddDesignator(DoDesignator(ChildOf(X, 0), AProgram, TfsEmitOp::emCreate));
        } else if (IsNamed(X, u"expr")) {
            DoExpressionItems(X, AExpression, AProgram);
        }
    }
}

UnicodeString TfsILParser::GetSourceText(const UnicodeString& APos, const UnicodeString& APos1) const
{
    if (!IsPosition(APos) || !IsPosition(APos1)) return UnicodeString();
    const Integer Start = FParser->GetPlainPosition(SourcePosToPoint(APos));
    const Integer End = FParser->GetPlainPosition(SourcePosToPoint(APos1));
    const UnicodeStringView Text = FParser->Text();
    if (Start < 1 || End < Start || End - 1 > Integer(Text.size())) return UnicodeString();
    return UnicodeString(Text.substr(size_t(Start - 1), size_t(End - Start)));
}

TfsSetExpression* TfsILParser::DoSet(TfsXMLItem* AElement, TfsScript* AProgram)
{
    ExpectName(AElement, u"set");
    TOwned<TfsSetExpression> Set(TfsSetExpression::Create());
    for (Integer I = 0; I < AElement->Count(); ++I) {
        TfsXMLItem* X = AElement->Items(I);
        if (IsNamed(X, u"expr"))
            Set->Add(DoExpression(X, AProgram));
        else if (IsNamed(X, u"range"))
            Set->Add(nullptr);
    }
    return Set.release();
}
