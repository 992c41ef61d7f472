#include "OVIX.ActionManager.h"

#include "OVIX.Core.h"
#include "OVIX.Hotkeys.h"
#include "OVIX.Strings.h"

#include "TestCoreFolder.h"

#include "RTL.Streams.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class TActionEvents final : public TImplements<TInterfacedObject, IOVIXActionEvent>
{
    RTL_CLASS_INLINE(TActionEvents, TInterfacedObject)
public:
    explicit TActionEvents(bool AThrows = false) : FThrows(AThrows) {}
    void OnExecute(IInterface* ASender, IInterface* AData) override
    {
        Senders.push_back(ASender);
        EXPECT_EQ(ASender, AData);
        if (FThrows) throw Exception(u"plug-in fault");
    }
    std::vector<IInterface*> Senders;

private:
    bool FThrows;
};

void LoadLanguage(const char* AText)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(AText, Int64(std::strlen(AText)));
    Stream.SetPosition(0);
    LangFile()->LoadFromStream(&Stream);
}

class ActionManager : public TTestCoreFolder
{
protected:
    void SetUp() override
    {
        TTestCoreFolder::SetUp();
        TOVIXCore::Initialize();
        Core = TOVIXCore::GetInstance();
        Service = Core->QueryService<IOVIXServiceActionManager>();
        ASSERT_TRUE(Service);
    }
    void TearDown() override
    {
        Service.Reset();
        LangFile()->Clear();
        TTestCoreFolder::TearDown();
    }
    TInterfacePtr<IOVIXAction> NewAction(const char16_t* AID, const char16_t* ACaption = u"")
    {
        TInterfacePtr<IOVIXAction> Action;
        EXPECT_EQ(Core->CreateObject(IOVIXAction::IID, reinterpret_cast<void**>(Action.ReleaseAndGetAddressOf())), S_OK);
        EXPECT_EQ(Action->SetValueAsVariant(1, Variant(UnicodeString(AID))), S_OK);
        EXPECT_EQ(Action->SetValueAsVariant(2, Variant(UnicodeString(ACaption))), S_OK);
        return Action;
    }
    static TOVIXAction* ObjectOf(IOVIXAction* AAction)
    {
        TInterfacePtr<IOVIXActionInternal> Internal;
        EXPECT_TRUE(Supports(AAction, Internal));
        return Internal->GetAction();
    }

    TOVIXCore* Core = nullptr;
    TInterfacePtr<IOVIXServiceActionManager> Service;
};

} // namespace

TEST_F(ActionManager, MakeHotkeyTakesItsOwnModifierBits)
{
    struct TCase
    {
        Word Modifiers, Key;
        Integer Value;
    };
    for (const TCase& C : {TCase{5, 0x41, 0x6041}, TCase{1, 0x41, 0x4041}, TCase{2, 0x42, 0x8042},
                           TCase{8, 0x43, 0x10043}, TCase{0, 0x70, 0x70}})
        EXPECT_EQ(Service->MakeHotkey(C.Modifiers, C.Key), C.Value) << C.Modifiers;
}

TEST_F(ActionManager, ActionsAreFoundByTheirExactID)
{
    const auto Play = NewAction(u"play");
    ASSERT_EQ(Core->RegisterExtension(IOVIXServiceActionManager::IID, Play.get()), S_OK);
    TInterfacePtr<IOVIXAction> Found;
    EXPECT_EQ(Service->GetByID(CreateOVIXString(u"play").get(), reinterpret_cast<IOVIXAction**>(Found.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(ObjectOf(Found.get()), ObjectOf(Play.get()));
    EXPECT_EQ(Service->GetByID(CreateOVIXString(u"Play").get(), reinterpret_cast<IOVIXAction**>(Found.ReleaseAndGetAddressOf())), E_INVALIDARG);
    EXPECT_EQ(Play->SetValueAsVariant(1, Variant(UnicodeString(257, u'x'))), E_INVALIDARG);
}

TEST_F(ActionManager, TextsAreLanguageReferences)
{
    LoadLanguage("[Common]\nplay=Abspielen\nplay.g=Wiedergabe\n[Menu]\nnext=Weiter\n");
    struct TCase
    {
        const char16_t* ID;
        const char16_t* Caption;
        const char16_t* Shown;
    };
    for (const TCase& C : {TCase{u"play", u"Play", u"Abspielen"}, TCase{u"stop", u"Stop", u"Stop"},
                           TCase{u"n1", u"@Menu\\next", u"Weiter"}, TCase{u"n2", u"@Menu\\missing", u""},
                           TCase{u"", u"Plain", u"Plain"}}) {
        const auto Action = NewAction(C.ID, C.Caption);
        ASSERT_EQ(Core->RegisterExtension(IOVIXServiceActionManager::IID, Action.get()), S_OK);
        EXPECT_EQ(ObjectOf(Action.get())->Caption(), C.Shown) << UTF8Encode(C.Caption);
        Variant Given;
        EXPECT_EQ(Action->GetValueAsVariant(2, &Given), S_OK);
        EXPECT_EQ(VarToStr(Given), C.Caption) << "the given text stays";
    }
    const auto Play = NewAction(u"play", u"Play");
    ASSERT_EQ(Play->SetValueAsVariant(3, Variant(UnicodeString(u"Playback"))), S_OK);
    EXPECT_EQ(ObjectOf(Play.get())->Category(), u"Wiedergabe");
    LoadLanguage("[Common]\nplay=Lecture\n");
    EXPECT_EQ(ObjectOf(Play.get())->Caption(), u"Lecture") << "localized again when the language changes";
}

TEST_F(ActionManager, ExecutingCallsTheHandlerWithTheAdapterAndKeepsItsFaults)
{
    const auto Action = NewAction(u"run");
    const TInterfacePtr<TActionEvents> Events(TActionEvents::Create());
    EXPECT_EQ(Action->SetValueAsObject(8, CreateOVIXString(u"no handler").get()), E_INVALIDARG);
    ASSERT_EQ(Action->SetValueAsObject(8, static_cast<IOVIXActionEvent*>(Events.get())), S_OK);
    EXPECT_TRUE(ObjectOf(Action.get())->Execute());
    ASSERT_EQ(Events->Senders.size(), 1u);
    TInterfacePtr<IOVIXAction> Sender;
    ASSERT_TRUE(Supports(Events->Senders[0], Sender));
    EXPECT_EQ(ObjectOf(Sender.get()), ObjectOf(Action.get()));

    Integer Caught = 0;
    struct TSlot
    {
        Integer* Count;
        void Handle(const Exception&, IInterface*, const UnicodeString&) { ++*Count; }
    } Slot{&Caught};
    TOVIXCore::SetPluginExceptionHandler(TOVIXPluginExceptionHandler(&Slot, &TSlot::Handle));
    const TInterfacePtr<TActionEvents> Faulty(TActionEvents::Create(true));
    ASSERT_EQ(Action->SetValueAsObject(8, static_cast<IOVIXActionEvent*>(Faulty.get())), S_OK);
    EXPECT_NO_THROW((void)ObjectOf(Action.get())->Execute());
    EXPECT_EQ(Caught, 1);
    TOVIXCore::SetPluginExceptionHandler({});
}

TEST_F(ActionManager, RegisteringLoadsTheHotkeysAndWithdrawingSavesThemAndFreesTheAction)
{
    CoreConfig()->WriteInteger(u"Global Hotkeys", u"plugin_next_", 0x6042);
    const auto Next = NewAction(u"plugin[next]");
    ASSERT_EQ(Next->SetValueAsInt32(6, 0x6041), S_OK);
    ASSERT_EQ(Next->SetValueAsInt32(5, 0x4041), S_OK);
    ASSERT_EQ(Core->RegisterExtension(IOVIXServiceActionManager::IID, Next.get()), S_OK);
    TInterfacePtr<IOVIXActionInternal> Internal;
    ASSERT_TRUE(Supports(Next.get(), Internal));
    TOVIXHotkeyItem* Item = Internal->GetHotkeyItem();
    EXPECT_EQ(Item->ID(), u"plugin_next_");
    EXPECT_EQ(Item->HotkeyGlobal1(), 0x6042u) << "loaded";
    EXPECT_EQ(Item->HotkeyLocal(), 0x4041u) << "the default, nothing stored";
    Item->SetHotkeyGlobal2(0x6043);
    ASSERT_EQ(Core->UnregisterExtension(Next.get()), S_OK);
    EXPECT_EQ(CoreConfig()->ReadInteger(u"Global Hotkeys", u"plugin_next_2", 0), 0x6043);
    EXPECT_FALSE(CoreConfig()->ExistsKey(u"Hotkeys", u"plugin_next_")) << "equal to its default";
    Integer Value = 0;
    EXPECT_EQ(Next->GetValueAsInt32(4, &Value), E_HANDLE) << "the action is gone";
    EXPECT_EQ(TOVIXHotkeysManager::Get()->Items()->Count(), 0);
}
