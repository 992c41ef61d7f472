#pragma once

// Designators: the compiled form of a name path such as Form.Items[i].Caption, Copy(s, 1, 3) or Inc(n),
// where reading and writing variables, calling script procedures and host functions, host properties
// and indexing arrays and strings meet. Also the set expression of set constructors, "in" and case labels.
//
// Walking a path, each step's arguments are evaluated left to right and written into the item's
// parameters, a helper learns the previous step's item and value, and the item is read (or, at the last
// step of a write, written). Var parameters are written back into their argument expressions afterwards.
// A step that calls a script procedure already running saves all its locals once the arguments are
// evaluated and restores them, also when the call raises, before the var parameters are written back:
// the caller's variables get what the call left in them.

#include "Script.Items.h"

class TfsExpression;
class TfsXMLItem;

enum class TfsDesignatorKind : uint8_t
{
    dkOther,
    dkVariable,
    dkStringArray,
    dkArray,
    dkMember,
    dkCall
};

// One step; its list holds the argument expressions (call arguments or indices).
class TfsDesignatorItem final : public TfsItemList
{
    RTL_CLASS(TfsDesignatorItem, TfsItemList)
public:
    TfsDesignatorItem() = default;

    [[nodiscard]] TfsCustomVariable* GetItem(Integer AIndex) const
    {
        return static_cast<TfsCustomVariable*>(Get(AIndex));
    }

    // What FRef is, as the walk treats it.
    enum class TKind : uint8_t
    {
        kNested,
        kProc,
        kHelper,
        kClass,
        kOther
    };

    // The kind of FRef, found once per item.
    [[nodiscard]] TKind Kind() const
    {
        if (FKindOf != FRef) FindKind();
        return FKind;
    }

    // A step read with an index (an indexed or default property); the walk does not read it.
    bool FFlag = false;
    // Not owned.
    TfsCustomVariable* FRef = nullptr;
    UnicodeString FSourcePos;

private:
    void FindKind() const;

    mutable TfsCustomVariable* FKindOf = nullptr;
    mutable TKind FKind = TKind::kOther;
};

// Its list holds the steps, in path order.
class TfsDesignator : public TfsCustomVariable
{
    RTL_CLASS(TfsDesignator, TfsCustomVariable)
public:
    explicit TfsDesignator(TfsScript* AProgram);
    ~TfsDesignator() override;

    [[nodiscard]] TfsDesignatorItem* GetItem(Integer AIndex) const
    {
        return static_cast<TfsDesignatorItem*>(Get(AIndex));
    }
    // Sets the type, the read-only flag and the kind from the steps.
    void Finalize();
    // Takes over ASource's steps (exchanging the lists), kind, references, type and read-only flag.
    void Borrow(TfsDesignator* ASource);
    // The specialised designator of ASource's kind, holding its steps; nil for dkOther.
    [[nodiscard]] static TfsDesignator* Specialized(TfsDesignator* ASource);
    // What reads and writes as this designator does, more directly: the variable of a plain variable,
    // the parameter of a lone parameter step, else the designator itself.
    [[nodiscard]] TfsCustomVariable* Target();

    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant& Value) override;

    TfsDesignatorKind FKind = TfsDesignatorKind::dkOther;
    TfsScript* FMainProg;
    TfsScript* FProgram;
    // The index expression (dkStringArray) or the element helper (dkArray).
    TfsCustomVariable* FRef1 = nullptr;
    // The step with the index expressions (dkArray), the member's step (dkMember).
    TfsDesignatorItem* FRef2 = nullptr;
    // A fragment compiled on the first evaluation, owned; then nil. The path goes through a Variant that
    // was Null when it was compiled: it is compiled again when its value is there.
    TfsXMLItem* FLateBindingXmlSource = nullptr;

private:
    void ResolveLateBinding();
    [[nodiscard]] Variant Walk(bool AWrite, const Variant& AValue);
};

// A plain variable, read and written directly.
class TfsVariableDesignator final : public TfsDesignator
{
    RTL_CLASS(TfsVariableDesignator, TfsDesignator)
public:
    using TfsDesignator::TfsDesignator;
    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant& Value) override;
};

// s[i] of a string variable, in place: outside 1..length it reads '' and takes no writes.
class TfsStringDesignator final : public TfsDesignator
{
    RTL_CLASS(TfsStringDesignator, TfsDesignator)
public:
    using TfsDesignator::TfsDesignator;
    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant& Value) override;

private:
    // The 0-based index, or -1 outside the string.
    [[nodiscard]] Integer Index() const;
};

// a[i, j] of an array variable through its element helper.
class TfsArrayDesignator final : public TfsDesignator
{
    RTL_CLASS(TfsArrayDesignator, TfsDesignator)
public:
    using TfsDesignator::TfsDesignator;
    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant& Value) override;

private:
    void PrepareHelper();
};

// v.Member, v.Member[i, j] or v.Method(a, b) of a host member through a plain variable: its two steps read
// as the general walk reads them, without asking what they are. At most MaxArguments arguments, none by
// reference; writes take the general way.
class TfsMemberDesignator final : public TfsDesignator
{
    RTL_CLASS(TfsMemberDesignator, TfsDesignator)
public:
    static constexpr Integer MaxArguments = 4;

    using TfsDesignator::TfsDesignator;
    [[nodiscard]] Variant GetValue() override;
};

// F(a, b) of a script procedure, read as the general walk reads it, in one piece; its first two
// arguments, when they are expressions, read integer arithmetic without variants.
class TfsCallDesignator final : public TfsDesignator
{
    RTL_CLASS(TfsCallDesignator, TfsDesignator)
public:
    using TfsDesignator::TfsDesignator;
    [[nodiscard]] Variant GetValue() override;
    // Finds the arguments that are expressions, once they are in place.
    void FindIntegers();

private:
    TfsExpression* FIntegers[2] = {};
};

// Its list holds the element expressions; a nil entry between two marks a range: a, nil, b is a..b.
class TfsSetExpression final : public TfsCustomVariable
{
    RTL_CLASS(TfsSetExpression, TfsCustomVariable)
public:
    TfsSetExpression();

    [[nodiscard]] TfsCustomVariable* GetItem(Integer AIndex) const
    {
        return static_cast<TfsCustomVariable*>(Get(AIndex));
    }
    // The first element or range that holds AValue; a range's upper bound is read only when the lower
    // test passed.
    [[nodiscard]] bool Check(const Variant& AValue);
    // The elements' values, Null for each range marker.
    [[nodiscard]] Variant GetValue() override;
};
