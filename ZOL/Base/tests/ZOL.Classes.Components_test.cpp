#include "ZOL.Classes.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// ---- Collections ----

class TProbeItem : public TZOLCollectionItem
{
    RTL_CLASS_INLINE(TProbeItem, TZOLCollectionItem)
public:
    using TZOLCollectionItem::TZOLCollectionItem;
    void Touch() { Changed(false); }
};

class TProbeCollection : public TZOLCollection
{
    RTL_CLASS_INLINE(TProbeCollection, TZOLCollection)
public:
    TProbeCollection() : TZOLCollection(ClassOf<TProbeItem>()) {}
    TProbeItem* AddItem() { return static_cast<TProbeItem*>(Add()); }
    std::vector<TCollectionItem*> Updates;

protected:
    void UpdateCore(TCollectionItem* AItem) override { Updates.push_back(AItem); }
};

TEST(ZOLCollection, ReportsItemChangesAtOnceOutsideALock)
{
    const std::unique_ptr<TProbeCollection> Collection(TProbeCollection::Create());
    TProbeItem* Item = Collection->AddItem();
    Collection->Updates.clear();
    Item->Touch();
    EXPECT_EQ(Collection->Updates, (std::vector<TCollectionItem*>{Item}));
}

TEST(ZOLCollection, ChangesInsideNestedLocksAreOneUpdateOfTheWholeCollection)
{
    const std::unique_ptr<TProbeCollection> Collection(TProbeCollection::Create());
    TProbeItem* Item = Collection->AddItem();
    Collection->Updates.clear();
    Collection->BeginUpdate();
    Collection->BeginUpdate();
    Item->Touch();
    Collection->AddItem()->Touch();
    Collection->EndUpdate();
    EXPECT_TRUE(Collection->Updates.empty());
    Collection->EndUpdate();
    EXPECT_EQ(Collection->Updates, (std::vector<TCollectionItem*>{nullptr}));

    // A lock without changes reports nothing.
    Collection->Updates.clear();
    IZOLUpdateLock* Lock = Collection.get();
    Lock->BeginUpdate();
    Lock->EndUpdate();
    EXPECT_TRUE(Collection->Updates.empty());
}

class TDestroyingProbe : public TImplements<TInterfacedObject, IZOLObjectRemoveNotify>
{
    RTL_CLASS_INLINE(TDestroyingProbe, TInterfacedObject)
public:
    void Removing(TObject* AObject) override
    {
        SawDestroying = static_cast<TProbeItem*>(AObject)->IsDestroying();
    }
    bool SawDestroying = false;
};

TEST(ZOLCollection, ItemsReleaseTheirLinksMarkedAsDestroying)
{
    const std::unique_ptr<TProbeCollection> Collection(TProbeCollection::Create());
    TProbeItem* Item = Collection->AddItem();
    TProbeItem* Ref = nullptr;
    const TInterfacePtr<TDestroyingProbe> Probe(TDestroyingProbe::Create());
    TZOLObjectLinks::RegisterWeakReference(Item, Ref);
    TZOLObjectLinks::RegisterRemoveListener(Item, Probe.get());
    Collection->Delete(0);
    EXPECT_EQ(Ref, nullptr);
    EXPECT_TRUE(Probe->SawDestroying);
}

// ---- Components ----

// Holds a component-valued field set through zoComponentFieldSet, and clears it when the value is freed.
class TReceiver : public TComponent
{
    RTL_CLASS_INLINE(TReceiver, TComponent)
public:
    TReceiver() : TComponent(nullptr) {}
    bool SetTarget(TComponent* Value) { return zoComponentFieldSet(FTarget, this, Value); }
    TComponent* FTarget = nullptr;
    Integer Removals = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        inherited::Notification(AComponent, Operation);
        if (Operation != TOperation::opRemove) return;
        ++Removals;
        if (AComponent == FTarget) FTarget = nullptr;
    }
};

TEST(ComponentHelpers, FieldSetMovesTheFreeNotification)
{
    const std::unique_ptr<TReceiver> Receiver(TReceiver::Create());
    TComponent* Old = TComponent::Create(nullptr);
    TComponent* New = TComponent::Create(nullptr);
    EXPECT_TRUE(Receiver->SetTarget(Old));
    EXPECT_FALSE(Receiver->SetTarget(Old));
    EXPECT_TRUE(Receiver->SetTarget(New));
    EXPECT_EQ(Receiver->FTarget, New);
    delete Old;
    EXPECT_EQ(Receiver->Removals, 0);
    delete New;
    EXPECT_EQ(Receiver->Removals, 1);
    EXPECT_EQ(Receiver->FTarget, nullptr);
    EXPECT_FALSE(Receiver->SetTarget(nullptr));
}

TEST(ComponentHelpers, FieldSetOfTheStoredValueKeepsItsNotification)
{
    const std::unique_ptr<TReceiver> Receiver(TReceiver::Create());
    TComponent* Target = TComponent::Create(nullptr);
    EXPECT_TRUE(Receiver->SetTarget(Target));
    EXPECT_FALSE(Receiver->SetTarget(Target));
    delete Target;
    EXPECT_EQ(Receiver->FTarget, nullptr);
}

TComponent* Named(TComponent* AOwner, const char16_t* AName)
{
    TComponent* Component = TComponent::Create(AOwner);
    Component->SetName(AName);
    return Component;
}

TEST(ComponentHelpers, FindComponentSearchesOwnedComponentsThenDepthFirst)
{
    EXPECT_EQ(zoFindComponent(nullptr, u"A", true), nullptr);
    const std::unique_ptr<TComponent> Root(TComponent::Create(nullptr));
    TComponent* A = Named(Root.get(), u"A");
    TComponent* A1 = Named(A, u"A1");
    TComponent* Deep = Named(A1, u"Target");
    TComponent* B = Named(Root.get(), u"B");
    Named(B, u"Target");

    EXPECT_EQ(zoFindComponent(Root.get(), u"b", false), B);
    EXPECT_EQ(zoFindComponent(Root.get(), u"Target", false), nullptr);
    EXPECT_EQ(zoFindComponent(Root.get(), u"target", true), Deep);
    EXPECT_EQ(zoFindComponent(Root.get(), u"Missing", true), nullptr);
}

TEST(ComponentHelpers, IsValidIdent)
{
    struct TCase
    {
        const char16_t* Ident;
        bool AllowNonAscii;
        bool AllowDots;
        bool Valid;
    };
    const TCase Cases[] = {
        {u"", true, true, false},        {u"Button1", false, false, true}, {u"_x", false, false, true},
        {u"1st", false, false, false},   {u"a-b", true, true, false},      {u"a.b", false, false, false},
        {u"a.b", false, true, true},     {u"a.", false, true, false},      {u"\u00C4b", false, false, false},
        {u"\u00C4b", true, false, true}, {u"a.\u00C4", true, true, true},  {u"a b", true, false, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Ident));
        EXPECT_EQ(zoIsValidIdent(Case.Ident, Case.AllowNonAscii, Case.AllowDots), Case.Valid);
    }
}

class TButton : public TComponent
{
    RTL_CLASS_INLINE(TButton, TComponent)
public:
    using TComponent::TComponent;
};

class TZOLButton : public TComponent
{
    RTL_CLASS_INLINE(TZOLButton, TComponent)
public:
    using TComponent::TComponent;
};

TEST(ComponentHelpers, GeneratedNamesCountUpFromTheClassName)
{
    const std::unique_ptr<TComponent> Form(TComponent::Create(nullptr));
    TComponent* Panel = Named(Form.get(), u"Panel");
    for (const char16_t* Expected : {u"Button1", u"Button2", u"Button3"}) {
        TButton* Button = TButton::Create(Panel);
        const UnicodeString Name = zoGenerateComponentName(Button, u"", u"");
        EXPECT_EQ(Name, Expected);
        Button->SetName(Name);
    }
    for (const char16_t* Expected : {u"OK", u"OK1", u"OK2"}) {
        // Names are unique in the whole tree, ignoring case.
        TButton* Button = TButton::Create(Form.get());
        const UnicodeString Name = zoGenerateComponentName(Button, u"", u"OK");
        EXPECT_EQ(Name, Expected);
        Button->SetName(LowerCase(Name));
    }
}

TEST(ComponentHelpers, GeneratedNamesCleanTheBaseName)
{
    const std::unique_ptr<TComponent> Form(TComponent::Create(nullptr));
    TZOLButton* Button = TZOLButton::Create(Form.get());
    struct TCase
    {
        const char16_t* Prefix;
        const char16_t* BaseName;
        const char16_t* Expected;
    };
    const TCase Cases[] = {
        {u"", u"", u"ZOLButton1"},      {u"tzol", u"", u"Button1"},
        {u"TVOZ", u"", u"ZOLButton1"},  {u"", u"Play / Pause!", u"PlayPause"},
        {u"", u"2nd", u"ZOLButton2nd"}, {u"", u"\u00C4\u00D6", u"ZOLButton"},
        {u"", u"a\U0001F600b", u"ab"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.BaseName));
        EXPECT_EQ(zoGenerateComponentName(Button, Case.Prefix, Case.BaseName), Case.Expected);
    }
}

TEST(ComponentHelpers, FreeNotifierPassesOnTheComponentThatGoes)
{
    struct TSink
    {
        std::vector<TComponent*> Freed;
        void FreeNotify(TComponent* AComponent) { Freed.push_back(AComponent); }
    } Sink;
    const std::unique_ptr<TZOLComponentFreeNotifier> Notifier(TZOLComponentFreeNotifier::Create(nullptr));
    Notifier->SetOnFreeNotify(TZOLFreeNotifyEvent(&Sink, &TSink::FreeNotify));
    TComponent* Watched = TComponent::Create(nullptr);
    Watched->FreeNotification(Notifier.get());
    delete Watched;
    EXPECT_EQ(Sink.Freed, (std::vector<TComponent*>{Watched}));
}

} // namespace

namespace {

// Every class that the layers below register for creation by name can be created that way.
TEST(ClassRegistry, EveryRegisteredClassCanBeCreatedByName)
{
    for (TClass Class : GetRegisteredClasses()) {
        SCOPED_TRACE(UTF8Encode(Class->ClassName()));
        ASSERT_EQ(GetClass(Class->ClassName()), Class);
        EXPECT_NO_THROW(Free(Class->CreateDefault()));
    }
}

} // namespace
