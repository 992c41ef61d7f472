/*
 * Checks ownership, naming, notifications and states of components, then assignment, pointer lists
 * and collections. Small subclasses override the notification hooks and destructors and append a
 * line to one shared log; a test clears it just before the step of interest and compares the whole
 * sequence afterwards, so both the order and the absence of events are checked. NewWatcher and P
 * supply the named components and the fake pointers that the tests work on.
 */
#include "RTL.Classes.h"
#include "RTL.Conversions.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lines outlive each test, and mere creation or clean-up of watchers can add some. Clear the
// log right before the action whose events are compared.
std::vector<std::string>& Log()
{
    static std::vector<std::string> Lines;
    return Lines;
}

std::string Text(UnicodeStringView S)
{
    return UTF8Encode(S);
}

// Logs its destruction and the notifications it receives; keeps a reference to a target.
class TWatcher final : public TComponent
{
    RTL_CLASS(TWatcher, TComponent)
public:
    using TComponent::TComponent;
    ~TWatcher() override
    {
        // The suffix appears only if the destructor starts without csDestroying set. The expected
        // lists contain plain names such as "~A", so they also check that the state is set
        // beforehand.
        const bool Destroying = ComponentState().Contains(TComponentStateItem::csDestroying);
        Log().push_back("~" + Text(Name()) + (Destroying ? "" : " (not marked)"));
    }
    // Registers this watcher with the target, so that freeing the target reaches Notification and
    // clears FTarget.
    void Watch(TComponent* ATarget)
    {
        FTarget = ATarget;
        ATarget->FreeNotification(this);
    }
    TComponent* FTarget = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        // The inherited call passes the event on to owned components first. Their lines therefore
        // come before the owner's own, as in "Label +", "Form +".
        inherited::Notification(AComponent, Operation);
        Log().push_back(Text(Name()) + (Operation == TOperation::opInsert ? " +" : " -") +
                        Text(AComponent->Name()));
        if (Operation == TOperation::opRemove && AComponent == FTarget) FTarget = nullptr;
    }
};

// Records the class of each component it hears about.
class TClassWatcher final : public TComponent
{
    RTL_CLASS_INLINE(TClassWatcher, TComponent)
public:
    using TComponent::TComponent;
    std::vector<std::string> FHeard;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        inherited::Notification(AComponent, Operation);
        // The class name is taken during the call, because it would already be that of a base
        // class if the notification came from a base destructor.
        if (Operation == TOperation::opRemove) FHeard.push_back(Text(AComponent->ClassName()));
    }
};

// Logs the removals it hears; it asks for no insertions.
class TRemovalWatcher final : public TComponent
{
    RTL_CLASS_INLINE(TRemovalWatcher, TComponent)
public:
    using TComponent::TComponent;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        inherited::Notification(AComponent, Operation);
        Log().push_back("R" + std::string(Operation == TOperation::opInsert ? " +" : " -") +
                        Text(AComponent->Name()));
    }
    // Returning false keeps insertions away from this class, while removals still arrive. An
    // insertion that got through would show up as a line starting with "R +".
    [[nodiscard]] bool HearsInsertions() const noexcept override { return false; }
};

// Renames each component inserted beside it while it is told about the insertion.
class TRenamer final : public TComponent
{
    RTL_CLASS_INLINE(TRenamer, TComponent)
public:
    using TComponent::TComponent;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        inherited::Notification(AComponent, Operation);
        // The check against this keeps the renamer from naming itself. The counter goes up before
        // use, so the first component becomes Renamed1 and the next Renamed2.
        if (Operation == TOperation::opInsert && AComponent != this)
            AComponent->SetName(u"Renamed" + IntToStr(++FCount));
    }

private:
    Integer FCount = 0;
};

class TItem final : public TCollectionItem
{
    RTL_CLASS(TItem, TCollectionItem)
public:
    // The default value lets a collection create an item from the collection argument alone, as
    // Add does; such an item starts with FValue 0.
    explicit TItem(TCollection* ACollection, int AValue = 0) : TCollectionItem(ACollection), FValue(AValue) {}
    void Assign(TPersistent* Source) override
    {
        // A null source or one of another class fails the cast and goes to the inherited Assign,
        // which raises EConvertError.
        if (auto* Other = dynamic_cast<TItem*>(Source)) {
            FValue = Other->FValue;
            return;
        }
        inherited::Assign(Source);
    }
    // Reports a change of this item alone, which TLoggedCollection logs with the item's ID, as in
    // "update 0".
    void Touch() { Changed(false); }
    int FValue = 0;
};

class TLoggedCollection final : public TCollection
{
    RTL_CLASS_INLINE(TLoggedCollection, TCollection)
public:
    TLoggedCollection() : TCollection(ClassOf<TItem>()) {}

protected:
    void Update(TCollectionItem* Item) override
    {
        // A null Item means that the collection as a whole changed.
        Log().push_back(Item ? "update " + std::to_string(Item->ID()) : "update all");
    }
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override
    {
        Log().push_back(Text(GetEnumName(TypeInfo<TCollectionNotification>(), Integer(Action))) + " " +
                        std::to_string(Item->ID()));
        // The cast succeeds only while the object is a complete TItem. During the base constructor
        // or base destructor it would give null and leave no entry, so FSeen shows that items join
        // late enough and leave early enough.
        if (auto* Own = dynamic_cast<TItem*>(Item))
            FSeen.push_back(Text(Own->ClassName()) + " " + std::to_string(Own->FValue));
    }

public:
    // The class and value of each item that Notify met as a TItem.
    std::vector<std::string> FSeen;
};

class TLoggedList final : public TList
{
    RTL_CLASS_INLINE(TLoggedList, TList)
protected:
    void Notify(void* Ptr, TListNotification Action) override
    {
        Log().push_back(Text(GetEnumName(TypeInfo<TListNotification>(), Integer(Action))) + " " +
                        std::to_string(reinterpret_cast<intptr_t>(Ptr)));
    }
};

// Makes a recognisable pointer value out of a number. It points to no object, so a list may store
// and compare it but must not dereference it or own it.
void* P(intptr_t N)
{
    return reinterpret_cast<void*>(N);
}

// The name is set only after Create has inserted the component into its owner, so listeners log
// the insertion with an empty name, as in "Label +".
TWatcher* NewWatcher(TComponent* Owner, const char16_t* Name)
{
    TWatcher* Watcher = TWatcher::Create(Owner);
    Watcher->SetName(Name);
    return Watcher;
}

} // namespace

// TWatcher and TItem are declared with RTL_CLASS and have their registration here, at global
// scope; the other classes in this file use RTL_CLASS_INLINE and have no such line.
RTL_REGISTER_CLASS(TWatcher);
RTL_REGISTER_CLASS(TItem);

namespace {

TEST(Components, OwnerFreesItsComponentsNewestFirst)
{
    TWatcher* Form = NewWatcher(nullptr, u"Form");
    TWatcher* A = NewWatcher(Form, u"A");
    TWatcher* B = NewWatcher(Form, u"B");
    NewWatcher(B, u"C");
    EXPECT_EQ(Form->ComponentCount(), 2);
    EXPECT_EQ(Form->Components(1), B);
    EXPECT_EQ(B->ComponentIndex(), 1);
    EXPECT_EQ(Form->FindComponent(u"b"), B);
    // The search covers direct components only; C belongs to B and is not found through Form. The
    // lookup of "b" above shows that case is ignored.
    EXPECT_EQ(Form->FindComponent(u"C"), nullptr);
    EXPECT_EQ(A->Owner(), Form);
    EXPECT_THROW((void)Form->Components(2), EListError);

    B->SetComponentIndex(0);
    EXPECT_EQ(Form->Components(0), B);
    // Puts B back behind A, because the order of destruction checked below follows the positions
    // from last to first.
    B->SetComponentIndex(1);

    Log().clear();
    delete Form;
    // The owner frees them before its own destructor runs.
    EXPECT_EQ(Log(), (std::vector<std::string>{"~C", "~B", "~A", "~Form"}));
}

TEST(Components, NamesMustBeIdentifiersUniqueInTheOwner)
{
    TComponent* Owner = TComponent::Create(nullptr);
    TWatcher* A = NewWatcher(Owner, u"Button1");
    TWatcher* B = NewWatcher(Owner, u"Button2");
    const std::pair<const char16_t*, const char16_t*> Bad[] = {
        {u"1Button", u"'1Button' is not a valid component name"},
        {u"Button 3", u"'Button 3' is not a valid component name"},
        {u"BUTTON1", u"A component named BUTTON1 already exists"},
    };
    for (const auto& [Name, Message] : Bad) {
        try {
            B->SetName(Name);
            // Reached only if SetName accepts the name; the loop then goes on to the remaining
            // cases.
            ADD_FAILURE() << Text(Name);
        } catch (const EComponentError& E) {
            EXPECT_EQ(E.Message(), Message);
        }
    }
    // After three refused names the component still has its old one.
    EXPECT_EQ(B->Name(), u"Button2");
    A->SetName(u"BUTTON1"); // only the case changes
    EXPECT_EQ(Owner->FindComponent(u"button1"), A);
    B->SetName(u"Renamed");
    EXPECT_EQ(Owner->FindComponent(u"Button2"), nullptr);
    EXPECT_EQ(Owner->FindComponent(u"RENAMED"), B);
    B->SetName(u"");
    // B has an empty name now, yet searching for an empty name must not find it.
    EXPECT_EQ(Owner->FindComponent(u""), nullptr);
    EXPECT_EQ(Owner->FindComponent(u"Renamed"), nullptr);
    NewWatcher(Owner, u"Renamed"); // the old name is free again
    delete NewWatcher(Owner, u"Freed");
    EXPECT_EQ(Owner->FindComponent(u"Freed"), nullptr);
    EXPECT_EQ(GetPropText(A, u"Name"), u"BUTTON1");
    SetPropText(A, u"Tag", u"42");
    EXPECT_EQ(A->Tag(), 42);

    // A component taken over by another owner leaves the first one.
    TComponent* Other = TComponent::Create(nullptr);
    Other->InsertComponent(A);
    // Owner held A, the unnamed B and the new "Renamed"; with A gone two are left.
    EXPECT_EQ(Owner->ComponentCount(), 2);
    EXPECT_EQ(A->Owner(), Other);
    EXPECT_EQ(Owner->FindComponent(u"Button1"), nullptr);
    EXPECT_EQ(Other->FindComponent(u"Button1"), A);
    TWatcher* Clash = NewWatcher(Owner, u"Button1");
    // Names are compared without case on insertion too: "Button1" collides with the "BUTTON1" that
    // Other took over.
    EXPECT_THROW(Other->InsertComponent(Clash), EComponentError);
    delete Other;
    delete Owner;
}

TEST(Components, IdentifierTest)
{
    const std::pair<const char16_t*, bool> Cases[] = {
        {u"Button1", true}, {u"_x", true},   {u"\u00c4rger", true}, {u"", false},
        {u"1a", false},     {u"a-b", false}, {u"a.b", false},
    };
    for (const auto& [Ident, Valid] : Cases)
        EXPECT_EQ(IsValidIdent(Ident), Valid) << Text(Ident);
    // With the second argument true, dots may separate identifiers, but each part must be valid on
    // its own: "a..b" has an empty part and "a.1" has one that starts with a digit.
    EXPECT_TRUE(IsValidIdent(u"Font.Style", true));
    for (const char16_t* Ident : {u".a", u"a.", u"a..b", u"a.1"})
        EXPECT_FALSE(IsValidIdent(Ident, true)) << Text(Ident);
}

TEST(Components, FreeNotificationsClearReferences)
{
    TWatcher* Target = NewWatcher(nullptr, u"Target");
    TWatcher* Watcher = NewWatcher(nullptr, u"Watcher");
    Watcher->Watch(Target);
    EXPECT_TRUE(Target->ComponentState().Contains(TComponentStateItem::csFreeNotification));
    Log().clear();
    delete Target;
    EXPECT_EQ(Watcher->FTarget, nullptr);
    // The watcher is told before the target's destructor body runs, so the target's name can still
    // be read.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Watcher -Target", "~Target"}));

    // The other way round: the watcher dies first and the target forgets it.
    TWatcher* Second = NewWatcher(nullptr, u"Second");
    Watcher->Watch(Second);
    delete Watcher;
    Log().clear();
    delete Second;
    // Had the link to the freed watcher survived, deleting Second would have notified a dead
    // object.
    EXPECT_EQ(Log(), (std::vector<std::string>{"~Second"}));

    // A link removed by hand is not told anything.
    TWatcher* Third = NewWatcher(nullptr, u"Third");
    TWatcher* Fourth = NewWatcher(nullptr, u"Fourth");
    Fourth->Watch(Third);
    // Watch made the link from the target's side; removing it from the watcher's side works as
    // well, since the link is known at both ends.
    Fourth->RemoveFreeNotification(Third);
    delete Third;
    // The pointer keeps its old value because no notification came. It is only compared here and
    // must not be followed.
    EXPECT_NE(Fourth->FTarget, nullptr);
    delete Fourth;
}

TEST(Components, OwnersPassNotificationsToSiblings)
{
    TWatcher* Form = NewWatcher(nullptr, u"Form");
    TWatcher* Label = NewWatcher(Form, u"Label");
    Log().clear();
    TWatcher* Button = NewWatcher(Form, u"Button");
    // Button itself does not hear its own insertion, unlike its own removal further down.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Label +", "Form +"})); // named after insertion
    Label->Watch(Button);
    Log().clear();
    delete Button;
    // The dying component is still in its owner's list, and is told as well.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"Button -Button", "Label -Button", "Form -Button", "~Button"}));
    EXPECT_EQ(Label->FTarget, nullptr);
    delete Form;
}

TEST(Components, FreedComponentsAreWholeWhileTheyNotify)
{
    // A listener hears the dying component as what it is.
    TClassWatcher* Listener = TClassWatcher::Create(nullptr);
    TWatcher* Target = NewWatcher(nullptr, u"Target");
    Target->FreeNotification(Listener);
    delete Target;
    // A notification sent from the base destructor would have reported TComponent instead.
    EXPECT_EQ(Listener->FHeard, (std::vector<std::string>{"TWatcher"}));

    // An owner being freed still reaches its own Notification override for the components it frees.
    TWatcher* Owner = NewWatcher(nullptr, u"Owner");
    NewWatcher(Owner, u"Child")->FreeNotification(Listener);
    Log().clear();
    delete Owner;
    // "Owner -Child" can appear only while Owner is still a complete TWatcher, so its components
    // must be freed before ~TWatcher has finished. The listener adds nothing here, because it
    // records into FHeard and not into the log.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Child -Child", "Owner -Child", "~Child", "~Owner"}));
    delete Listener;
}

TEST(Components, ListenersJoinAndLeaveAmongQuietComponents)
{
    // Plain components do not listen; a listener created, nested or freed among them during a load
    // hears every later insertion and removal in order.
    TComponent* Form = TComponent::Create(nullptr);
    // Puts Form into the loading state, so that the insertions and removals below happen as they
    // would in the middle of a load.
    Form->Loading();
    for (int I = 0; I < 50; ++I)
        TComponent::Create(Form);
    TWatcher* First = NewWatcher(Form, u"First");
    TComponent* Quiet = TComponent::Create(Form);
    Log().clear();
    TWatcher* Nested = NewWatcher(Quiet, u"Nested"); // Quiet owns a listener now and passes it on
    TWatcher* Plain = NewWatcher(Form, u"Plain");
    // Quiet was created after First, so the listener nested in Quiet is told before First.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Nested +", "First +"})); // named after insertion
    Log().clear();
    delete First;
    TComponent::Create(Form)->SetName(u"Late");
    EXPECT_EQ(Log(), (std::vector<std::string>{"Plain -First", "Nested -First", "First -First", "~First",
                                               "Plain +", "Nested +"}));
    Log().clear();
    delete Nested; // Quiet owns nothing again and is skipped
    delete Form->FindComponent(u"Late");
    // Plain does not hear of Nested leaving, because Nested belonged to Quiet and not to Form. It
    // does hear of Late, a component of Form.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Nested -Nested", "~Nested", "Plain -Late"}));

    // A new position keeps the order in which listeners are told.
    TWatcher* Second = NewWatcher(Form, u"Second");
    // Moves the newest listener to the front, so it is now told after Plain. Left at the end,
    // "Second +" would have come first.
    Second->SetComponentIndex(0);
    TComponent::Create(Quiet)->SetComponentIndex(0);
    Log().clear();
    TComponent::Create(Form)->SetName(u"Last");
    EXPECT_EQ(Log(), (std::vector<std::string>{"Plain +", "Second +"}));
    Form->Loaded();
    delete Form;
}

TEST(Components, ListenersOfRemovalsAloneHearNoInsertions)
{
    TComponent* Form = TComponent::Create(nullptr);
    TRemovalWatcher::Create(Form);
    TWatcher* Both = NewWatcher(Form, u"Both");
    Log().clear();
    TComponent* Plain = TComponent::Create(Form);
    Plain->SetName(u"Plain");
    delete Plain;
    // Both hears the insertion and the removal, the removal watcher only the latter. Plain is
    // missing after "Both +" because it was named afterwards.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Both +", "Both -Plain", "R -Plain"}));
    // Owning a component makes it pass insertions on to what it owns.
    TComponent* Owner = TComponent::Create(Form);
    NewWatcher(Owner, u"Inner");
    Log().clear();
    TComponent::Create(Form);
    // Inner is reached through Owner, which is newer than Both and therefore comes first. The
    // removal watcher stays silent again.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Inner +", "Both +"}));
    delete Both;
    delete Form;
}

TEST(Components, ListenerRenamesAComponentWhileTold)
{
    TComponent* Form = TComponent::Create(nullptr);
    TRenamer::Create(Form);
    TComponent* Other = TComponent::Create(Form);
    TComponent* Named = TComponent::Create(nullptr);
    Named->SetName(u"Named");
    // Named already has a name when it is inserted, and the renamer changes it during that very
    // call. The two lookups below check that the owner finds the new name and has dropped the old
    // one.
    Form->InsertComponent(Named);
    EXPECT_EQ(Other->Name(), u"Renamed1");
    EXPECT_EQ(Form->FindComponent(u"Renamed2"), Named);
    EXPECT_EQ(Form->FindComponent(u"Named"), nullptr);
    // The new component has just been given Renamed3 by the renamer; asking for Renamed1 collides
    // with Other. It stays in Form and is freed with it.
    EXPECT_THROW(TComponent::Create(Form)->SetName(u"Renamed1"), EComponentError);
    delete Form;
}

TEST(Components, QuietComponentsStillEndTheirLinks)
{
    // A plain component linked to one that joins and then leaves its owner forgets it on the way out.
    TComponent* Form = TComponent::Create(nullptr);
    TComponent* Quiet = TComponent::Create(Form);
    TWatcher* Target = NewWatcher(nullptr, u"Target");
    // Registers Target to be told when Quiet is freed. Joining and leaving the same owner must end
    // that link, otherwise "Target -Quiet" would be logged below.
    Quiet->FreeNotification(Target);
    Form->InsertComponent(Target);
    Form->RemoveComponent(Target);
    Log().clear();
    delete Quiet;
    EXPECT_EQ(Log(), std::vector<std::string>{});
    // RemoveComponent left Target without an owner, so freeing Form would not free it.
    delete Target;
    delete Form;
}

TEST(Components, LoadingAndDesigningStates)
{
    TComponent* Form = TComponent::Create(nullptr);
    TComponent* Child = TComponent::Create(Form);
    Form->Loading();
    EXPECT_TRUE(Form->ComponentState().Contains(TComponentStateItem::csLoading));
    Form->Loaded();
    EXPECT_TRUE(Form->ComponentState().IsEmpty());
    Form->SetDesigning(true);
    EXPECT_TRUE(Child->ComponentState().Contains(TComponentStateItem::csDesigning));
    EXPECT_TRUE(TComponent::Create(Form)->ComponentState().Contains(TComponentStateItem::csDesigning));
    // The second argument limits the change to Form; the first call left it out and reached Child
    // as well.
    Form->SetDesigning(false, false);
    EXPECT_TRUE(Child->ComponentState().Contains(TComponentStateItem::csDesigning));
    EXPECT_FALSE(Form->ComponentState().Contains(TComponentStateItem::csDesigning));
    delete Form;
}

TEST(Persistent, AssignWithoutAWayRaises)
{
    // An item without a collection belongs to nobody and is deleted by the test.
    TItem* Item = TItem::Create(nullptr);
    TComponent* Component = TComponent::Create(nullptr);
    try {
        Item->Assign(Component);
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), u"Cannot assign a TComponent to a TItem");
    }
    try {
        Component->Assign(nullptr);
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), u"Cannot assign a nil to a TComponent");
    }
    EXPECT_EQ(Component->GetOwner(), nullptr);
    delete Component;
    delete Item;
}

TEST(Lists, NotifyHookSeesAdditionsExtractionsAndDeletions)
{
    TLoggedList* List = TLoggedList::Create();
    Log().clear();
    List->Add(P(1));
    List->Add(nullptr);
    List->Insert(0, P(2));
    // Put replaces the 1 at index 1 and reports it as deleted before reporting 3 as added. The
    // list is now 2, 3, null.
    List->Put(1, P(3));
    EXPECT_EQ(List->Extract(P(2)), P(2));
    // Extracting a value that is not in the list returns null and notifies nobody.
    EXPECT_EQ(List->Extract(P(9)), nullptr);
    EXPECT_EQ(List->Remove(P(3)), 0);
    List->Add(P(4));
    delete List;
    // Null entries leave no trace, neither when added nor when the list is freed. The final
    // "lnDeleted 4" needs the override, so the list must be emptied before the base destructor
    // takes over.
    EXPECT_EQ(Log(), (std::vector<std::string>{"lnAdded 1", "lnAdded 2", "lnDeleted 1", "lnAdded 3",
                                               "lnExtracted 2", "lnDeleted 3", "lnAdded 4", "lnDeleted 4"}));
}

TEST(Lists, IndexesCapacityAndMoves)
{
    TList List;
    try {
        (void)List.First();
        FAIL();
    } catch (const EListError& E) {
        EXPECT_EQ(E.Message(), u"List index out of bounds (0)");
    }
    // Capacity after each of nine additions: the first one makes room for 4, the fifth for 8 and
    // the ninth for 12.
    const Integer Capacities[] = {4, 4, 4, 4, 8, 8, 8, 8, 12};
    for (Integer Capacity : Capacities) {
        List.Add(P(List.Count() + 1));
        EXPECT_EQ(List.Capacity(), Capacity);
    }
    // Move takes 1 out and puts it back at index 3, giving 2, 3, 4, 1, 5 and so on. The Exchange
    // below swaps only the two ends, giving 1, 3, 4, 2, 5.
    List.Move(0, 3);
    EXPECT_EQ(List.Get(3), P(1));
    EXPECT_EQ(List.Get(0), P(2));
    List.Exchange(0, 3);
    EXPECT_EQ(List.First(), P(1));
    EXPECT_EQ(List.IndexOf(P(9)), 8);
    // With nine entries, 9 is the last index at which Insert could append; 10 would leave a gap. A
    // capacity of 3 is refused because it is below the count.
    EXPECT_THROW(List.Insert(10, P(1)), EListError);
    EXPECT_THROW(List.SetCapacity(3), EListError);
    // Shrinking keeps the first two entries, 1 and 3; growing again to four fills the new places
    // with null.
    List.SetCount(2);
    EXPECT_EQ(List.Last(), P(3));
    List.SetCount(4);
    EXPECT_EQ(List.Last(), nullptr);
    EXPECT_EQ(List.List()[1], P(3));
}

TEST(Lists, ObjectAndComponentListsOwnTheirItems)
{
    TObjectList* Objects = TObjectList::Create();
    TWatcher* Kept = NewWatcher(nullptr, u"Kept");
    Objects->Add(NewWatcher(nullptr, u"One"));
    Objects->Add(Kept);
    Log().clear();
    // Extract hands the object back without freeing it, whereas Delete frees it. Kept is used
    // again below, so it must survive the list.
    EXPECT_EQ(Objects->Extract(Kept), Kept);
    Objects->Delete(0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"~One"}));
    delete Objects;

    TComponentList* Components = TComponentList::Create();
    TWatcher* Freed = NewWatcher(nullptr, u"Freed");
    Components->Add(Kept);
    Components->Add(Freed);
    delete Freed;
    // Freeing a component elsewhere removes it from the list, which therefore does not free it a
    // second time.
    EXPECT_EQ(Components->Count(), 1);
    EXPECT_EQ(Components->Items(0), Kept);
    Log().clear();
    delete Components;
    EXPECT_EQ(Log(), (std::vector<std::string>{"~Kept"}));
}

TEST(Collections, ItemsNotifyAndUpdatesBatch)
{
    TLoggedCollection* Items = TLoggedCollection::Create();
    Log().clear();
    auto* First = static_cast<TItem*>(Items->Add());
    Items->Insert(0);
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"cnAdded 0", "update all", "cnAdded 1", "update all", "update all"}));
    EXPECT_EQ(Items->Items(0)->ID(), 1);
    EXPECT_EQ(First->Index(), 1);
    EXPECT_EQ(Items->FindItemID(0), First);
    EXPECT_EQ(First->DisplayName(), u"TItem");
    EXPECT_EQ(First->GetOwner(), Items);

    Log().clear();
    Items->BeginUpdate();
    First->Touch();
    Items->Add();
    Items->Delete(0);
    Items->EndUpdate();
    // Between BeginUpdate and EndUpdate each Notify still arrives at once, but Touch, Add and
    // Delete together end in a single update. Deleting by index gives both cnDeleting and
    // cnExtracting.
    EXPECT_EQ(Log(), (std::vector<std::string>{"cnAdded 2", "cnDeleting 1", "cnExtracting 1", "update all"}));
    Log().clear();
    First->Touch();
    EXPECT_EQ(Log(), (std::vector<std::string>{"update 0"}));

    // Assign copies the items through their own Assign.
    First->FValue = 7;
    TLoggedCollection* Copy = TLoggedCollection::Create();
    Copy->Assign(Items);
    // Items now holds First with ID 0 and the item with ID 2; the one with ID 1 was deleted above.
    ASSERT_EQ(Copy->Count(), 2);
    EXPECT_EQ(static_cast<TItem*>(Copy->Items(0))->FValue, 7);
    EXPECT_THROW((void)Copy->Items(2), EListError);

    // An item moves between collections.
    First->SetCollection(Copy);
    EXPECT_EQ(Items->Count(), 1);
    EXPECT_EQ(Copy->Items(2), First);
    Log().clear();
    Copy->Clear();
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"cnExtracting 2", "cnExtracting 1", "cnExtracting 0", "update all"}));
    delete Copy;
    delete Items;
}

TEST(Collections, AnItemJoinsOnceItsConstructorHasRunAndLeavesWhole)
{
    TLoggedCollection* Items = TLoggedCollection::Create();
    delete TItem::Create(Items, 5);
    // The first entry comes from joining and already has the 5 set by the TItem constructor; the
    // second comes from leaving, while the object is still a TItem.
    EXPECT_EQ(Items->FSeen, (std::vector<std::string>{"TItem 5", "TItem 5"}));
    EXPECT_EQ(Items->Count(), 0);
    delete Items;

    TComponent* Owner = TComponent::Create(nullptr);
    TOwnedCollection* Owned = TOwnedCollection::Create(Owner, ClassOf<TItem>());
    // The owner passed to TOwnedCollection is only reported by GetOwner; the test deletes the
    // collection itself.
    EXPECT_EQ(Owned->GetOwner(), Owner);
    EXPECT_EQ(Owned->Add()->GetOwner(), Owned);
    delete Owned;
    delete Owner;
}

} // namespace
