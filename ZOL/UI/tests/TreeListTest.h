#pragma once

// A tree list engine on a mock host, 200 x 100 (five rows of 20 pixels), with a view info that names the
// row under the mouse and flags the first 10 pixels of a row as its expand button and the next 10 as its
// check box. The band y >= 1000 stands for the column bar: column i lies at x = 50 i .. 50 i + 49.

#include "CompoundControlTest.h"

#include "ZOL.UI.TreeList.h"

#include <functional>
#include <string>
#include <vector>

// Lets a test hand a lambda to an event: the sink object holds it and its member function calls it.
template <class Sig> class TLambdaSink;
template <class R, class... A> class TLambdaSink<R(A...)> final : public TObject
{
    RTL_CLASS_INLINE(TLambdaSink, TObject)
public:
    explicit TLambdaSink(std::function<R(A...)> AFunction) : FFunction(std::move(AFunction)) {}
    R Call(A... Args) { return FFunction(std::forward<A>(Args)...); }

private:
    std::function<R(A...)> FFunction;
};

template <class TEvent> struct TEventSignature;
template <class Sig> struct TEventSignature<TDelegate<Sig>>
{
    using Type = Sig;
};

// Events that call lambdas; their sinks live as long as this.
class TLambdaEvents
{
public:
    TLambdaEvents() = default;
    TLambdaEvents(const TLambdaEvents&) = delete;
    TLambdaEvents& operator=(const TLambdaEvents&) = delete;
    ~TLambdaEvents()
    {
        for (TObject* Sink : FSinks)
            delete Sink;
    }
    // An event that calls AFunction.
    template <class TEvent, class F> TEvent On(F&& AFunction)
    {
        using Sig = typename TEventSignature<TEvent>::Type;
        auto* Sink = TLambdaSink<Sig>::Create(std::function<Sig>(std::forward<F>(AFunction)));
        FSinks.push_back(Sink);
        return TEvent(Sink, &TLambdaSink<Sig>::Call);
    }

private:
    std::vector<TObject*> FSinks;
};

class TTestTreeListViewInfo final : public TZOLCompoundControlCustomViewInfo
{
    RTL_CLASS_INLINE(TTestTreeListViewInfo, TZOLCompoundControlCustomViewInfo)
public:
    explicit TTestTreeListViewInfo(TZOLTreeListSubClass* AOwner)
        : TZOLCompoundControlCustomViewInfo(AOwner), FOwner(AOwner)
    {}

protected:
    void DoCalculate(TZOLCompoundControlChanges) override { SetBounds(Rect(0, 0, 200, 2000)); }
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override
    {
        TZOLCompoundControlCustomViewInfo::DoCalculateHitTest(HitTest);
        const TPoint P = HitTest->HitPoint;
        if (P.Y >= 1000) {
            if (P.X / 50 < FOwner->Columns()->Count())
                HitTest->HitObject = FOwner->Columns()->Items(P.X / 50);
            return;
        }
        const Integer Row = FOwner->GetRowAt(P);
        if (Row < 0) return;
        HitTest->HitObject = FOwner->Rows()[size_t(Row)].Object;
        if (P.X < 10) HitTest->SetHitObjectFlag(cchtExpandable, true);
        if (P.X >= 10 && P.X < 20) HitTest->SetHitObjectFlag(cchtCheckable, true);
    }

private:
    TZOLTreeListSubClass* FOwner;
};

class TTestTreeList final : public TZOLTreeListSubClass
{
    RTL_CLASS_INLINE(TTestTreeList, TZOLTreeListSubClass)
public:
    using TZOLTreeListSubClass::CreateColumnsCustomizationMenu;
    using TZOLTreeListSubClass::TZOLTreeListSubClass;

protected:
    TZOLCompoundControlCustomViewInfo* CreateViewInfo() override
    {
        return TTestTreeListViewInfo::Create(this);
    }
};

class TTreeListTest : public TEngineTest<TTestTreeList>, protected TLambdaEvents
{
protected:
    TZOLTreeListNode* Add(TZOLTreeListNode* AParent, const char16_t* ACaption)
    {
        return AParent->AddChildValues({ACaption});
    }
    TZOLTreeListNode* Add(const char16_t* ACaption) { return Add(Engine->GetRootNode(), ACaption); }
    // The rows as captions: a node by its first value, a group as [caption].
    [[nodiscard]] std::string RowsText() const
    {
        std::string Text;
        for (const TZOLTreeListRow& Row : Engine->Rows()) {
            if (!Text.empty()) Text += ' ';
            Text += NameOf(Row.Object);
        }
        return Text;
    }
    [[nodiscard]] static std::string NameOf(TObject* AObject)
    {
        if (!AObject) return "none";
        if (auto* Group = dynamic_cast<TZOLTreeListGroup*>(AObject))
            return "[" + UTF8Encode(Group->Caption()) + "]";
        return UTF8Encode(static_cast<TZOLTreeListNode*>(AObject)->GetValue(0));
    }
    [[nodiscard]] std::string Focused() const { return NameOf(Engine->FocusedObject()); }
    [[nodiscard]] std::string SelectedText() const
    {
        std::string Text;
        for (Integer I = 0; I < Engine->SelectedCount(); ++I)
            Text += (I ? " " : "") + NameOf(Engine->Selected(I));
        return Text;
    }
    void Key(Word AKey, TShiftState AShift = {})
    {
        Engine->KeyDown(AKey, AShift);
        Engine->KeyUp(AKey, AShift);
    }
    void Press(Word AKey, TShiftState AShift) { Engine->KeyDown(AKey, AShift); }
    void Release(Word AKey) { Engine->KeyUp(AKey, {}); }
    void Type(const char16_t* AText)
    {
        for (const char16_t* C = AText; *C; ++C) {
            Char Ch = *C;
            Engine->KeyChar(Ch);
        }
    }
    // A click on the text part of row ARow.
    void Click(Integer ARow, TShiftState AShift = {}, TMouseButton AButton = TMouseButton::mbLeft,
               Integer AX = 50)
    {
        const TPoint P{AX, ARow * 20 + 5};
        Engine->MouseDown(AButton, AShift, P);
        Engine->MouseUp(AButton, AShift, P);
    }
};
