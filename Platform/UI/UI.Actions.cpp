/*
 * Implements actions, which keep the caption, state and short-cuts of a command in one place and
 * pass changes on to the linked clients. An action belongs to at most one action list, and its
 * list pointer and the list's vector must change together. Executing or updating goes to the
 * list's handler first, then to the inherited handling and last to the application, stopping at
 * the first that handles it. A list that is not in its normal state suspends its actions, and one
 * of those states also shows them as enabled while it lasts. Key presses reach an action through
 * its list, which looks for a matching short-cut.
 */
#include "UI.Actions.h"

#include "UI.Application.h"
#include "UI.ImageList.h"
#include "UI.Menus.h"

#include "RTL.Consts.h"
#include "RTL.Filer.h"

#include <algorithm>

RTL_DEFINE_CLASS(TShortCutList);
RTL_DEFINE_CLASS(TContainedAction);
RTL_DEFINE_CLASS(TCustomAction);
RTL_PUBLISH(TAction)
{
    P.Property(u"AutoCheck", &TAction::AutoCheck, &TAction::SetAutoCheck).Default(false);
    P.Property(u"Caption", &TAction::Caption, &TAction::SetCaption);
    P.Property(u"Category", &TAction::Category, &TAction::SetCategory);
    P.Property(u"Checked", &TAction::Checked, &TAction::SetChecked).Default(false);
    P.Property(u"Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(true);
    P.Property(u"GroupIndex", &TAction::GroupIndex, &TAction::SetGroupIndex).Default(0);
    P.Property(u"Hint", &TAction::Hint, &TAction::SetHint);
    P.Property(u"ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
    P.Property(u"ShortCut", &TAction::ShortCut, &TAction::SetShortCut).Default(TShortCut(0));
    P.Property(u"SecondaryShortCuts", &TAction::SecondaryShortCuts, &TAction::SetSecondaryShortCuts)
        .Stored(&TAction::IsSecondaryShortCutsStored);
    P.Property(u"Visible", &TAction::Visible, &TAction::SetVisible).Default(true);
}
RTL_DEFINE_CLASS(TCustomActionList);
RTL_PUBLISH(TActionList)
{
    P.Property(u"Images", &TActionList::Images, &TActionList::SetImages);
    P.Property(u"State", &TActionList::State, &TActionList::SetState).Default(TActionListState::asNormal);
}
RTL_DEFINE_CLASS(TActionLink);

// ---- TShortCutList ----

void TShortCutList::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TShortCutList*>(Source);
    if (!Other) return inherited::Assign(Source);
    FItems = Other->FItems;
}

// Text that can't be parsed comes back as scNone and raises here, so it isn't stored as an entry
// that means no key.
void TShortCutList::Add(UnicodeStringView Text)
{
    const TShortCut Value = TextToShortCut(Text);
    if (Value == scNone) throw EConvertError(u"'%s' is not a short-cut", {UnicodeString(Text)});
    Add(Value);
}

// The call to ShortCuts is made for its range check alone: it raises on a bad index before erase
// is reached, where such an index would be undefined behaviour.
void TShortCutList::Delete(Integer Index)
{
    (void)ShortCuts(Index);
    FItems.erase(FItems.begin() + Index);
}

TShortCut TShortCutList::ShortCuts(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(SListIndexError, {Index});
    return FItems[size_t(Index)];
}

Integer TShortCutList::IndexOfShortCut(TShortCut Value) const
{
    const auto It = std::find(FItems.begin(), FItems.end(), Value);
    return It == FItems.end() ? -1 : Integer(It - FItems.begin());
}

// The entries are streamed as a custom list named Strings. The last argument says whether there is
// anything to write.
void TShortCutList::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    Filer->DefineProperty(u"Strings", TReaderProc(this, &TShortCutList::ReadStrings),
                          TWriterProc(this, &TShortCutList::WriteStrings), !FItems.empty());
}

// Clearing first makes loading replace the entries instead of adding to them. A text that is no
// short-cut raises from Add, and the entries read before it stay.
void TShortCutList::ReadStrings(TReader* Reader)
{
    Clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList())
        Add(Reader->ReadString());
    Reader->ReadListEnd();
}

// Must write what ReadStrings can parse, so ShortCutToText and TextToShortCut have to agree.
void TShortCutList::WriteStrings(TWriter* Writer)
{
    Writer->WriteListBegin();
    for (TShortCut Item : FItems)
        Writer->WriteString(ShortCutToText(Item));
    Writer->WriteListEnd();
}

// ---- TContainedAction ----

void TContainedAction::BeforeDestruction()
{
    // Leaves the list while the action is still whole; otherwise the list would keep a pointer to
    // a destroyed action.
    SetActionList(nullptr);
    inherited::BeforeDestruction();
}

// Keeps both sides in step. The old list reports its change while FActionList still points to it,
// but the action is already gone from its vector, and the new list reports once the action is in.
void TContainedAction::SetActionList(TCustomActionList* Value)
{
    if (Value == FActionList) return;
    if (FActionList) {
        std::erase(FActionList->FActions, this);
        FActionList->Change();
    }
    FActionList = Value;
    if (Value) {
        Value->FActions.push_back(this);
        Value->Change();
    }
}

void TContainedAction::SetCategory(const UnicodeString& Value)
{
    if (Value == FCategory) return;
    FCategory = Value;
    if (FActionList) FActionList->Change();
}

// Relies on an action being in the vector of the list it points to; if that broke, the search
// would return the size of the vector as an index.
Integer TContainedAction::Index() const
{
    if (!FActionList) return -1;
    const auto& List = FActionList->FActions;
    return Integer(std::find(List.begin(), List.end(), this) - List.begin());
}

void TContainedAction::SetIndex(Integer Value)
{
    const Integer Current = Index();
    if (Current < 0 || Value == Current) return;
    auto& List = FActionList->FActions;
    // The upper limit is the last position, which after the erase below is the end of the
    // shortened vector. With actions a, b, c, moving a to 9 gives 2: erasing leaves b, c, and
    // inserting at 2 gives b, c, a. The early return for a negative index ensures the vector isn't
    // empty here.
    Value = std::clamp(Value, 0, Integer(List.size()) - 1);
    List.erase(List.begin() + Current);
    List.insert(List.begin() + Value, this);
    FActionList->Change();
}

bool TContainedAction::Suspended() const
{
    return FActionList && FActionList->FState != TActionListState::asNormal;
}

bool TContainedAction::Execute()
{
    return !Suspended() && Dispatch(true);
}

bool TContainedAction::Update()
{
    return !Suspended() && Dispatch(false);
}

// Serves both executing and updating, so the two follow the same route. Callers test Suspended
// first, because this method doesn't.
bool TContainedAction::Dispatch(bool AExecute)
{
    if (FActionList && (AExecute ? FActionList->ExecuteAction(this) : FActionList->UpdateAction(this)))
        return true;
    if (AExecute ? inherited::Execute() : inherited::Update()) return true;
    return Application()->DispatchAction(this, AExecute);
}

TComponent* TContainedAction::GetParentComponent() const
{
    return FActionList;
}

void TContainedAction::SetParentComponent(TComponent* Value)
{
    // A null or a parent of another class leaves the current list as it is.
    if (auto* List = dynamic_cast<TCustomActionList*>(Value)) SetActionList(List);
}

// ---- TCustomAction ----

TCustomAction::~TCustomAction()
{
    delete FSecondaryShortCuts;
}

// Clients that are not TActionLink are skipped, and the count is read again on each pass.
template <class F> void TCustomAction::ForEachLink(F&& AProc)
{
    for (Integer I = 0; I < ClientCount(); ++I)
        if (auto* Link = dynamic_cast<TActionLink*>(Clients(I))) AProc(Link);
}

// Update runs first so that its handler can still enable or disable the action before FEnabled is
// tested. The check mark changes before Dispatch, so the execute handler sees the new state.
bool TCustomAction::Execute()
{
    if (Suspended()) return false;
    Update();
    if (!FEnabled) return false;
    // Without a group, each execution toggles the mark. In a group, such as index 3, a checked
    // action stays checked, so executing it again can't leave the group without a choice.
    if (FAutoCheck && (!FChecked || FGroupIndex == 0)) SetChecked(!FChecked);
    return Dispatch(true);
}

// Links are told before the field changes, so one that reads the action during the call still sees
// the old caption. Change follows last, when both agree. The other setters keep this order.
void TCustomAction::SetCaption(const UnicodeString& Value)
{
    if (Value == FCaption) return;
    ForEachLink([&](TActionLink* L) { L->SetCaption(Value); });
    FCaption = Value;
    Change();
}

// FChecking stops recursion: a link that reacts by setting Checked on this action again returns at
// once.
void TCustomAction::SetChecked(bool Value)
{
    if (FChecking || Value == FChecked) return;
    FChecking = true;
    try {
        ForEachLink([&](TActionLink* L) { L->SetChecked(Value); });
        FChecked = Value;
        // Checking one member of a group above 0 unchecks the others in the same list. Those calls
        // pass false, so they don't spread further, and unchecking a member never picks another.
        if (FGroupIndex > 0 && Value && ActionList())
            for (Integer I = ActionList()->ActionCount() - 1; I >= 0; --I)
                if (auto* Custom = dynamic_cast<TCustomAction*>(ActionList()->Actions(I));
                    Custom && Custom != this && Custom->FGroupIndex == FGroupIndex)
                    Custom->SetChecked(false);
        Change();
    } catch (...) {
        // The flag must be cleared on failure too, or later calls to SetChecked would be ignored.
        FChecking = false;
        throw;
    }
    FChecking = false;
}

void TCustomAction::SetEnabled(bool Value)
{
    if (ActionList() && ActionList()->State() == TActionListState::asSuspendedEnabled) {
        // Kept for when the list leaves that state; the action stays enabled meanwhile.
        FSavedEnabled = Value;
        // With the action already enabled, the comparison below then returns, so just the saved
        // value has changed.
        Value = true;
    }
    if (Value == FEnabled) return;
    ForEachLink([&](TActionLink* L) { L->SetEnabled(Value); });
    FEnabled = Value;
    Change();
}

void TCustomAction::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    ForEachLink([&](TActionLink* L) { L->SetVisible(Value); });
    FVisible = Value;
    Change();
}

void TCustomAction::SetHint(const UnicodeString& Value)
{
    if (Value == FHint) return;
    ForEachLink([&](TActionLink* L) { L->SetHint(Value); });
    FHint = Value;
    Change();
}

void TCustomAction::SetImageIndex(Integer Value)
{
    if (Value == FImageIndex) return;
    ForEachLink([&](TActionLink* L) { L->SetImageIndex(Value); });
    FImageIndex = Value;
    Change();
}

void TCustomAction::SetShortCut(TShortCut Value)
{
    if (Value == FShortCut) return;
    ForEachLink([&](TActionLink* L) { L->SetShortCut(Value); });
    FShortCut = Value;
    Change();
}

// Created on first use, so a null field means there are no secondary short-cuts. IsShortCut tests
// the field directly and thereby avoids creating a list for each action it looks at.
TShortCutList* TCustomAction::SecondaryShortCuts()
{
    if (!FSecondaryShortCuts) FSecondaryShortCuts = TShortCutList::Create();
    return FSecondaryShortCuts;
}

void TCustomAction::SetGroupIndex(Integer Value)
{
    if (Value == FGroupIndex) return;
    ForEachLink([&](TActionLink* L) { L->SetGroupIndex(Value); });
    FGroupIndex = Value;
    Change();
}

void TCustomAction::SetAutoCheck(bool Value)
{
    if (Value == FAutoCheck) return;
    ForEachLink([&](TActionLink* L) { L->SetAutoCheck(Value); });
    FAutoCheck = Value;
    Change();
}

// ---- TCustomActionList ----

TCustomActionList::TCustomActionList(TComponent* AOwner)
    : TComponent(AOwner), FImageChangeLink(TChangeLink::Create())
{
    FImageChangeLink->OnChange = TNotifyEvent(this, &TCustomActionList::ImageListChange);
}

TCustomActionList::~TCustomActionList()
{
    delete FImageChangeLink;
}

// The vector is emptied first and the pointers are cleared directly, since SetActionList would
// erase from the vector and report a change for each action. SetImages then unregisters the change
// link, which has to happen before the destructor deletes it.
void TCustomActionList::BeforeDestruction()
{
    // The actions owned elsewhere stay, out of the list.
    for (TContainedAction* Action : std::exchange(FActions, {}))
        Action->FActionList = nullptr;
    SetImages(nullptr);
    inherited::BeforeDestruction();
}

TContainedAction* TCustomActionList::Actions(Integer Index) const
{
    if (Index < 0 || Index >= ActionCount()) throw EListError(SListIndexError, {Index});
    return FActions[size_t(Index)];
}

// Without a handler, or in another state, the answer stays false and Dispatch goes on to the next
// receiver.
bool TCustomActionList::ExecuteAction(TBasicAction* Action)
{
    bool Handled = false;
    if (FState == TActionListState::asNormal && OnExecute) OnExecute(Action, Handled);
    return Handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action)
{
    bool Handled = false;
    if (FState == TActionListState::asNormal && OnUpdate) OnUpdate(Action, Handled);
    return Handled;
}

bool TCustomActionList::IsShortCut(TMessage& Message)
{
    if (FState != TActionListState::asNormal) return false;
    const TShortCut Pressed = ShortCut(Word(Message.WParam), KeyDataToShiftState(Message.LParam));
    // scNone is refused early because it would match any action whose own short-cut is scNone.
    if (Pressed == scNone) return false;
    // Works on a copy, because a handler may add or remove actions. The first match in list order
    // decides: its result is returned even when false, and later actions with the same short-cut
    // are not tried.
    for (TContainedAction* Action : std::vector<TContainedAction*>(FActions)) {
        auto* Custom = dynamic_cast<TCustomAction*>(Action);
        if (!Custom) continue;
        if (Custom->FShortCut == Pressed ||
            (Custom->FSecondaryShortCuts && Custom->FSecondaryShortCuts->IndexOfShortCut(Pressed) >= 0))
            return Custom->HandleShortCut();
    }
    return false;
}

// Registration and free notification move together with the pointer, so the old image list no
// longer reports to this one.
void TCustomActionList::SetImages(TCustomImageList* Value)
{
    if (Value == FImages) return;
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink);
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (Value) {
        Value->RegisterChanges(FImageChangeLink);
        Value->FreeNotification(this);
    }
    Change();
}

void TCustomActionList::SetState(TActionListState Value)
{
    if (Value == FState) return;
    // The state changes before the loop because SetEnabled reads it: on leaving
    // asSuspendedEnabled, the saved value must be applied and not merely saved again.
    const TActionListState Old = std::exchange(FState, Value);
    for (TContainedAction* Action : std::vector<TContainedAction*>(FActions)) {
        auto* Custom = dynamic_cast<TCustomAction*>(Action);
        if (!Custom) continue;
        if (Value == TActionListState::asSuspendedEnabled) {
            // SetEnabled(true) overwrites FSavedEnabled with true in this state, so the real value
            // is read before and written back after. A disabled action thus shows as enabled but
            // keeps false for its return.
            const bool Saved = Custom->FEnabled;
            Custom->SetEnabled(true);
            Custom->FSavedEnabled = Saved;
        } else if (Old == TActionListState::asSuspendedEnabled)
            Custom->SetEnabled(Custom->FSavedEnabled);
    }
    Change();
}

void TCustomActionList::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomActionList::ImageListChange(TObject* Sender)
{
    if (Sender == FImages) Change();
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // Drops the pointer when the image list goes away, so it isn't used afterwards.
    if (Operation == TOperation::opRemove && AComponent == FImages) SetImages(nullptr);
}

// Passes on only the actions owned by Root; actions in this list with another owner are left out.
void TCustomActionList::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    for (TContainedAction* Action : FActions)
        if (Action->Owner() == Root) Proc(Action);
}

void TCustomActionList::SetChildOrder(TComponent* Child, Integer Order)
{
    if (auto* Action = dynamic_cast<TContainedAction*>(Child); Action && Action->FActionList == this)
        Action->SetIndex(Order);
}

// ---- TActionLink ----

TCustomAction* TActionLink::CustomAction() const
{
    // Gives null both without an action and for an action of another class, so the tests below
    // cover both cases.
    return dynamic_cast<TCustomAction*>(FAction);
}

// The tests from here down share one rule: an attribute counts as linked as soon as the action is
// a TCustomAction, whatever value the client holds.
bool TActionLink::IsCaptionLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsCheckedLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsEnabledLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsGroupIndexLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsHintLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsImageIndexLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsShortCutLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsVisibleLinked()
{
    return CustomAction() != nullptr;
}

bool TActionLink::IsAutoCheckLinked()
{
    return CustomAction() != nullptr;
}
