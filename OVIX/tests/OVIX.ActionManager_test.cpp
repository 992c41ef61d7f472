/*
 * Drives the action and menu managers through the interfaces a plug-in uses and then checks the
 * host objects behind them. Tests create an action or item through the core, set its values by
 * property number, and use ObjectOf to reach the object an adapter stands for. MenuManager builds
 * on the ActionManager fixture, so its tests have both services, and each fixture releases its
 * service before the one below it is torn down. The language file is shared by the whole process
 * and is cleared after each test.
 */
#include "OVIX.ActionManager.h"

#include "OVIX.Core.h"
#include "OVIX.Hotkeys.h"
#include "OVIX.Strings.h"

#include "PluginExceptionCounter.h"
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
        // Recorded before the throw below, so a failing handler still shows that it was called.
        Senders.push_back(ASender);
        EXPECT_EQ(ASender, AData);
        if (FThrows) throw Exception(u"plug-in fault");
    }
    // Kept without references: an entry can be used only while something else holds its sender.
    std::vector<IInterface*> Senders;

private:
    bool FThrows;
};

// Fills the shared language file from INI text; TearDown clears it again.
void LoadLanguage(const char* AText)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(AText, Int64(std::strlen(AText)));
    // Writing leaves the position at the end, where loading would find nothing to read.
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
        // The core is not owned here; the pointer is valid until the core is finalized.
        Core = TOVIXCore::GetInstance();
        Service = Core->QueryService<IOVIXServiceActionManager>();
        ASSERT_TRUE(Service);
    }
    void TearDown() override
    {
        // The service belongs to the core, so the test's reference goes before the base class
        // cleans up.
        Service.Reset();
        // Otherwise the next test would see the translations of this one.
        LangFile()->Clear();
        TTestCoreFolder::TearDown();
    }
    // Sets the ID (property 1) and the caption (property 2) but does not register the action. The
    // checks are EXPECT because ASSERT returns without a value and cannot be used in a function
    // that returns one.
    TInterfacePtr<IOVIXAction> NewAction(const char16_t* AID, const char16_t* ACaption = u"")
    {
        TInterfacePtr<IOVIXAction> Action;
        EXPECT_EQ(Core->CreateObject(IOVIXAction::IID, reinterpret_cast<void**>(Action.ReleaseAndGetAddressOf())), S_OK);
        EXPECT_EQ(Action->SetValueAsVariant(1, Variant(UnicodeString(AID))), S_OK);
        EXPECT_EQ(Action->SetValueAsVariant(2, Variant(UnicodeString(ACaption))), S_OK);
        return Action;
    }
    // Returns a pointer the caller does not own. The interface can outlive the action, so fetch it
    // anew after a withdrawal instead of keeping it.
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

// The modifier bits 1, 2, 4 and 8 become 0x4000, 0x8000, 0x2000 and 0x10000, and the key is added
// below them. Modifiers 5 are 4 + 1, so with key 0x41 the result is 0x2000 + 0x4000 + 0x41 =
// 0x6041. Bit 8 lies beyond 16 bits, so the result does not fit a Word.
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
    EXPECT_EQ(Service->GetByID(CreateOVIXString(u"play").get(), reinterpret_cast<IOVIXAction**>(reinterpret_cast<IOVIXMenuItem**>(Found.ReleaseAndGetAddressOf()))), S_OK);
    // The host objects are compared, not the interface pointers, since one action may be reached
    // through different pointers.
    EXPECT_EQ(ObjectOf(Found.get()), ObjectOf(Play.get()));
    // Only the case of the first letter differs, and that is enough not to be found.
    EXPECT_EQ(Service->GetByID(CreateOVIXString(u"Play").get(), reinterpret_cast<IOVIXAction**>(reinterpret_cast<IOVIXMenuItem**>(Found.ReleaseAndGetAddressOf()))), E_INVALIDARG);
    // An ID of 257 characters is refused when it is set, long before a lookup.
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
    // The ID is looked up in [Common], and the given caption stays if it is not there. A caption
    // "@Menu\next" names section and key itself; when that key is missing, the text is empty and
    // not the caption. Without an ID the caption is shown as given.
    for (const TCase& C : {TCase{u"play", u"Play", u"Abspielen"}, TCase{u"stop", u"Stop", u"Stop"},
                           TCase{u"n1", u"@Menu\\next", u"Weiter"}, TCase{u"n2", u"@Menu\\missing", u""},
                           TCase{u"", u"Plain", u"Plain"}}) {
        const auto Action = NewAction(C.ID, C.Caption);
        ASSERT_EQ(Core->RegisterExtension(IOVIXServiceActionManager::IID, Action.get()), S_OK);
        EXPECT_EQ(ObjectOf(Action.get())->Caption(), C.Shown) << UTF8Encode(C.Caption);
        Variant Given;
        // The property returns what the plug-in set, not what is shown, so a translated text never
        // replaces the reference it came from.
        EXPECT_EQ(Action->GetValueAsVariant(2, &Given), S_OK);
        EXPECT_EQ(VarToStr(Given), C.Caption) << "the given text stays";
    }
    const auto Play = NewAction(u"play", u"Play");
    ASSERT_EQ(Play->SetValueAsVariant(3, Variant(UnicodeString(u"Playback"))), S_OK);
    // The category is looked up under the ID with ".g" added, here "play.g".
    EXPECT_EQ(ObjectOf(Play.get())->Category(), u"Wiedergabe");
    // Nothing touches the action after this load, so the new caption has to come from the language
    // change itself.
    LoadLanguage("[Common]\nplay=Lecture\n");
    EXPECT_EQ(ObjectOf(Play.get())->Caption(), u"Lecture") << "localized again when the language changes";
}

TEST_F(ActionManager, ExecutingCallsTheHandlerWithTheAdapterAndKeepsItsFaults)
{
    const auto Action = NewAction(u"run");
    const TInterfacePtr<TActionEvents> Events(TActionEvents::Create());
    // An object that is no event handler is refused when it is set, not when the action runs.
    EXPECT_EQ(Action->SetValueAsObject(8, CreateOVIXString(u"no handler").get()), E_INVALIDARG);
    ASSERT_EQ(Action->SetValueAsObject(8, static_cast<IOVIXActionEvent*>(Events.get())), S_OK);
    EXPECT_TRUE(ObjectOf(Action.get())->Execute());
    ASSERT_EQ(Events->Senders.size(), 1u);
    TInterfacePtr<IOVIXAction> Sender;
    // The handler must receive something it can use as an action, and it must stand for the same
    // host object.
    ASSERT_TRUE(Supports(Events->Senders[0], Sender));
    EXPECT_EQ(ObjectOf(Sender.get()), ObjectOf(Action.get()));

    // Created before the faulty run, so it can count the exception that Execute holds back from
    // its caller.
    TPluginExceptionCounter Caught;
    const TInterfacePtr<TActionEvents> Faulty(TActionEvents::Create(true));
    ASSERT_EQ(Action->SetValueAsObject(8, static_cast<IOVIXActionEvent*>(Faulty.get())), S_OK);
    EXPECT_NO_THROW((void)ObjectOf(Action.get())->Execute());
    EXPECT_EQ(Caught.Count(), 1);
}

TEST_F(ActionManager, RegisteringLoadsTheHotkeysAndWithdrawingSavesThemAndFreesTheAction)
{
    // Stored before registering, because registering is what reads the configuration.
    CoreConfig()->WriteInteger(u"Global Hotkeys", u"plugin_next_", 0x6042);
    const auto Next = NewAction(u"plugin[next]");
    // The action's own hotkeys are defaults: property 6 is the global one, property 5 the local
    // one. The stored 0x6042 wins over 0x6041, while nothing stored leaves 0x4041.
    ASSERT_EQ(Next->SetValueAsInt32(6, 0x6041), S_OK);
    ASSERT_EQ(Next->SetValueAsInt32(5, 0x4041), S_OK);
    ASSERT_EQ(Core->RegisterExtension(IOVIXServiceActionManager::IID, Next.get()), S_OK);
    TInterfacePtr<IOVIXActionInternal> Internal;
    ASSERT_TRUE(Supports(Next.get(), Internal));
    TOVIXHotkeyItem* Item = Internal->GetHotkeyItem();
    // The brackets of "plugin[next]" become underscores, which gives the key used in the
    // configuration.
    EXPECT_EQ(Item->ID(), u"plugin_next_");
    EXPECT_EQ(Item->HotkeyGlobal1(), 0x6042u) << "loaded";
    EXPECT_EQ(Item->HotkeyLocal(), 0x4041u) << "the default, nothing stored";
    // Changed in memory only; the withdrawal below writes it, under the key with "2" added. Item
    // must not be used after that, as the hotkey list is empty then.
    Item->SetHotkeyGlobal2(0x6043);
    ASSERT_EQ(Core->UnregisterExtension(Next.get()), S_OK);
    EXPECT_EQ(CoreConfig()->ReadInteger(u"Global Hotkeys", u"plugin_next_2", 0), 0x6043);
    EXPECT_FALSE(CoreConfig()->ExistsKey(u"Hotkeys", u"plugin_next_")) << "equal to its default";
    Integer Value = 0;
    // The adapter is still held by the test and answers with an error, so a plug-in that keeps its
    // interface too long does not reach a freed action.
    EXPECT_EQ(Next->GetValueAsInt32(4, &Value), E_HANDLE) << "the action is gone";
    EXPECT_EQ(TOVIXHotkeysManager::Get()->Items()->Count(), 0);
}

// ---- Menu items ----

namespace {

class MenuManager : public ActionManager
{
protected:
    void SetUp() override
    {
        ActionManager::SetUp();
        Menus = Core->QueryService<IOVIXServiceMenuManager>();
        ASSERT_TRUE(Menus);
    }
    void TearDown() override
    {
        // Goes before the base fixture releases its own service and cleans up the core.
        Menus.Reset();
        ActionManager::TearDown();
    }
    // Property 3 is the caption and 2 the ID. The item is not registered here, yet GetByID finds
    // it already.
    TInterfacePtr<IOVIXMenuItem> NewItem(const char16_t* AID, const char16_t* ACaption = u"")
    {
        TInterfacePtr<IOVIXMenuItem> Item;
        EXPECT_EQ(Core->CreateObject(IOVIXMenuItem::IID, reinterpret_cast<void**>(Item.ReleaseAndGetAddressOf())), S_OK);
        EXPECT_EQ(Item->SetValueAsObject(3, CreateOVIXString(ACaption).get()), S_OK);
        EXPECT_EQ(Item->SetValueAsObject(2, CreateOVIXString(AID).get()), S_OK);
        return Item;
    }
    // Asks the adapter for its object and checks the class before the cast. This function hides
    // the base fixture's ObjectOf for actions, so the using line below is needed to have both.
    static TOVIXMenuItem* ObjectOf(IOVIXMenuItem* AItem)
    {
        TObject* Object = nullptr;
        EXPECT_EQ(GetObjectFromInterface(AItem, TOVIXMenuItem::StaticClass(), Object, false), S_OK);
        return static_cast<TOVIXMenuItem*>(Object);
    }
    using ActionManager::ObjectOf;

    TInterfacePtr<IOVIXServiceMenuManager> Menus;
};

} // namespace

TEST_F(MenuManager, CaptionsAreLanguageReferencesAndFallBackToTheAction)
{
    LoadLanguage("[Common]\nplay=Abspielen\nopen=Oeffnen\n[Menu]\nnext=Weiter\n");
    const auto Play = NewAction(u"play", u"Play");
    ASSERT_EQ(Core->RegisterExtension(IOVIXServiceActionManager::IID, Play.get()), S_OK);
    struct TCase
    {
        const char16_t* ID;
        const char16_t* Caption;
        bool WithAction;
        const char16_t* Shown;
    };
    // A missing reference leaves the text empty (m2), unless a linked action lends its caption
    // (m3); an empty caption borrows it too (m4). The last case has an ID that is translated, but
    // "-" stays, because it marks a separator line.
    for (const TCase& C : {TCase{u"open", u"Open", false, u"Oeffnen"}, TCase{u"close", u"Close", false, u"Close"},
                           TCase{u"m1", u"@Menu\\next", false, u"Weiter"},
                           TCase{u"m2", u"@Menu\\missing", false, u""},
                           TCase{u"m3", u"@Menu\\missing", true, u"Abspielen"},
                           TCase{u"m4", u"", true, u"Abspielen"}, TCase{u"open", u"-", false, u"-"}}) {
        const auto Item = NewItem(C.ID, C.Caption);
        if (C.WithAction) ASSERT_EQ(Item->SetValueAsObject(1, Play.get()), S_OK);
        ASSERT_EQ(Core->RegisterExtension(IOVIXServiceMenuManager::IID, Item.get()), S_OK);
        EXPECT_EQ(ObjectOf(Item.get())->Caption(), C.Shown) << UTF8Encode(C.ID);
        IInterface* Given = nullptr;
        ASSERT_EQ(Item->GetValueAsObject(3, IOVIXString::IID, reinterpret_cast<void**>(&Given)), S_OK);
        EXPECT_EQ(IOVIXStringToText(Given), C.Caption) << "the given text stays";
        // Given is a raw pointer, so the reference received from GetValueAsObject has to be
        // released by hand.
        Given->_Release();
    }
    // Has no caption of its own and shows that of the action, so its text is right only if the
    // action was translated first.
    const auto Empty = NewItem(u"m5");
    ASSERT_EQ(Empty->SetValueAsObject(1, Play.get()), S_OK);
    LoadLanguage("[Common]\nplay=Lecture\n");
    EXPECT_EQ(ObjectOf(Empty.get())->Caption(), u"Lecture") << "the action is localized before its items";
}

TEST_F(MenuManager, ItemsAreFoundByTheirExactIDAndNoMenuIsBuiltIn)
{
    const auto Item = NewItem(u"tools");
    const auto Play = NewAction(u"play");
    TInterfacePtr<IOVIXMenuItem> Found;
    // Each search releases the result of the one before, so Found never holds a stale item after a
    // failure.
    const auto Find = [&](const char16_t* AID) {
        return Menus->GetByID(CreateOVIXString(AID).get(), reinterpret_cast<IOVIXMenuItem**>(Found.ReleaseAndGetAddressOf()));
    };
    ASSERT_EQ(Find(u"tools"), S_OK);
    EXPECT_EQ(ObjectOf(Found.get()), ObjectOf(Item.get()));
    EXPECT_EQ(Find(u"Tools"), E_INVALIDARG);
    // Actions and items share their IDs: the object is found but is of the wrong kind, which gives
    // a different error than the unknown ID above.
    EXPECT_EQ(Find(u"play"), E_NOINTERFACE) << "an action is no menu item";
    EXPECT_EQ(NewItem(u"x")->SetValueAsObject(2, CreateOVIXString(UnicodeString(257, u'x')).get()), E_INVALIDARG);

    // These numbers have no item until the host registers one, as is done for number 3 below.
    for (const Integer ID : {0, 1, 15, -1})
        EXPECT_EQ(Menus->GetBuiltIn(ID, reinterpret_cast<IOVIXMenuItem**>(Found.ReleaseAndGetAddressOf())), E_INVALIDARG) << ID;
    TOVIXServiceActionManager::Instance()->RegisterBuiltIn(3, Item.get());
    ASSERT_EQ(Menus->GetBuiltIn(3, reinterpret_cast<IOVIXMenuItem**>(Found.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(ObjectOf(Found.get()), ObjectOf(Item.get()));
}

TEST_F(MenuManager, ValuesReachTheItem)
{
    const auto Item = NewItem(u"i");
    TOVIXMenuItem* Object = ObjectOf(Item.get());
    struct TStyleCase
    {
        Integer Set;
        Integer Read;
        bool CheckBox, Radio;
    };
    // The steps run on one item, so each also checks the change from the style before: going from
    // 1 to 2 must clear AutoCheck, and from 2 to 0 must clear RadioItem.
    for (const TStyleCase& C : {TStyleCase{1, 1, true, false}, TStyleCase{2, 2, false, true},
                                TStyleCase{0, 0, false, false}, TStyleCase{2, 2, false, true},
                                TStyleCase{1, 1, true, false}}) {
        ASSERT_EQ(Item->SetValueAsInt32(5, C.Set), S_OK);
        // Starts at a value that is no style, so an output left unwritten is noticed.
        Integer Style = -1;
        ASSERT_EQ(Item->GetValueAsInt32(5, &Style), S_OK);
        EXPECT_EQ(Style, C.Read);
        EXPECT_EQ(Object->AutoCheck(), C.CheckBox) << C.Set;
        EXPECT_EQ(Object->RadioItem(), C.Radio) << C.Set;
    }
    // Each value set here differs from a new item's usual state, so the checks below would notice
    // a property that reached the wrong field: 4 is enabled, 8 the hint, 9 the tag, 12 visible, 13
    // checked, 14 default and 15 the shortcut.
    ASSERT_EQ(Item->SetValueAsInt32(4, 0), S_OK);
    ASSERT_EQ(Item->SetValueAsObject(8, CreateOVIXString(u"tip").get()), S_OK);
    ASSERT_EQ(Item->SetValueAsInt32(9, 42), S_OK);
    ASSERT_EQ(Item->SetValueAsInt32(12, 0), S_OK);
    ASSERT_EQ(Item->SetValueAsInt32(13, 1), S_OK);
    ASSERT_EQ(Item->SetValueAsInt32(14, 1), S_OK);
    ASSERT_EQ(Item->SetValueAsInt32(15, Service->MakeHotkey(1, 0x4E)), S_OK);
    EXPECT_FALSE(Object->Enabled());
    EXPECT_EQ(Object->Hint(), u"tip");
    EXPECT_EQ(Object->Tag(), 42);
    EXPECT_FALSE(Object->Visible());
    EXPECT_TRUE(Object->Checked());
    EXPECT_TRUE(Object->Default());
    // MakeHotkey(1, 0x4E) gives 0x404E, the same number as Ctrl with that key in a TShortCut, so
    // no conversion is needed.
    EXPECT_EQ(Object->ShortCut(), TShortCut(scCtrl | 0x4E));

    TInterfacePtr<IOVIXDPIAware> Aware;
    ASSERT_TRUE(Supports(Item.get(), Aware));
    EXPECT_EQ(Aware->GetDPI(), zoGetSystemDpi()) << "an item outside any menu";
    // Accepted but without effect: outside a menu the item keeps following the system's value.
    EXPECT_EQ(Aware->SetDPI(300), S_OK);
    EXPECT_EQ(Aware->GetDPI(), zoGetSystemDpi());

    const auto Play = NewAction(u"play", u"Play");
    EXPECT_EQ(Item->SetValueAsObject(1, CreateOVIXString(u"no action").get()), E_INVALIDARG);
    ASSERT_EQ(Item->SetValueAsObject(1, Play.get()), S_OK);
    EXPECT_EQ(Object->Action(), ObjectOf(Play.get()));
    TInterfacePtr<IOVIXAction> Linked;
    ASSERT_EQ(Item->GetValueAsObject(1, IOVIXAction::IID, reinterpret_cast<void**>(Linked.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(ObjectOf(Linked.get()), ObjectOf(Play.get()));
}

TEST_F(MenuManager, TheGlyphTravelsAsAnImage)
{
    const auto Item = NewItem(u"i");
    TInterfacePtr<IOVIXImage> Image;
    ASSERT_EQ(Core->CreateObject(IOVIXImage::IID, reinterpret_cast<void**>(Image.ReleaseAndGetAddressOf())), S_OK);
    TInterfacePtr<IOVIXImage2> Image2;
    ASSERT_TRUE(Supports(Image.get(), Image2));
    // Width and height differ, so a mix-up of the two would show in the size checks.
    std::vector<TZOLPixel32> Red(20 * 12, TZOLPixel32{0, 0, 255, 255});
    ASSERT_EQ(Image2->LoadFromBits(Red.data(), 20, 12), S_OK);

    TInterfacePtr<IOVIXImage> Read;
    const auto ReadGlyph = [&] {
        return Item->GetValueAsObject(10, IOVIXImage::IID, reinterpret_cast<void**>(Read.ReleaseAndGetAddressOf()));
    };
    // Without a picture the read fails and does not hand out an empty image.
    EXPECT_EQ(ReadGlyph(), E_INVALIDARG) << "no picture yet";
    ASSERT_EQ(Item->SetValueAsObject(10, Image.get()), S_OK);
    EXPECT_EQ(ObjectOf(Item.get())->Glyph()->GetFrameSize(), TSize(20, 12));
    ASSERT_EQ(ReadGlyph(), S_OK);
    TSize Size;
    ASSERT_EQ(Read->GetSize(&Size), S_OK);
    EXPECT_EQ(Size, TSize(20, 12));
    TInterfacePtr<IOVIXImage3> Read3;
    ASSERT_TRUE(Supports(Read.get(), Read3));
    std::vector<TZOLPixel32> Back(20 * 12);
    ASSERT_EQ(Read3->SaveToBits(Back.data()), S_OK);
    // Byte for byte, so a change of channel order or alpha on the way in or out is caught as well.
    EXPECT_EQ(std::memcmp(Back.data(), Red.data(), Back.size() * sizeof(TZOLPixel32)), 0);

    // An object that is no image clears the glyph and succeeds, unlike handlers and actions, where
    // a wrong object is refused.
    ASSERT_EQ(Item->SetValueAsObject(10, CreateOVIXString(u"no image").get()), S_OK);
    EXPECT_EQ(ReadGlyph(), E_INVALIDARG) << "cleared";
}

TEST_F(MenuManager, ParentsAreCheckedBeforeTheItemMoves)
{
    const auto Root = NewItem(u"root");
    const auto Other = NewItem(u"other");
    const auto Child = NewItem(u"child");
    const auto Grandchild = NewItem(u"grandchild");
    // The caption "-" makes this a separator line, which cannot be a parent.
    const auto Line = NewItem(u"line", u"-");
    ASSERT_EQ(Child->SetValueAsObject(11, Root.get()), S_OK);
    ASSERT_EQ(Grandchild->SetValueAsObject(11, Child.get()), S_OK);
    EXPECT_EQ(ObjectOf(Child.get())->Parent(), ObjectOf(Root.get()));
    EXPECT_EQ(ObjectOf(Grandchild.get())->Parent(), ObjectOf(Child.get()));

    struct TCase
    {
        IInterface* Parent;
        const char* Why;
    };
    const auto NoMenu = CreateOVIXString(u"no menu");
    // The last two cases would close a loop in the menu tree. Each refusal has to come before the
    // item leaves its old parent, hence the check that Root still has it.
    for (const TCase& C : {TCase{NoMenu.get(), "no menu item"}, TCase{Line.get(), "a line"},
                           TCase{Child.get(), "itself"}, TCase{Grandchild.get(), "below itself"}}) {
        EXPECT_EQ(Child->SetValueAsObject(11, C.Parent), E_UNEXPECTED) << C.Why;
        EXPECT_EQ(ObjectOf(Child.get())->Parent(), ObjectOf(Root.get())) << C.Why << ": nothing moved";
    }
    // A move takes the item out of its old parent; nobody has to detach it first.
    ASSERT_EQ(Child->SetValueAsObject(11, Other.get()), S_OK);
    EXPECT_EQ(ObjectOf(Root.get())->Count(), 0);
    EXPECT_EQ(ObjectOf(Child.get())->Parent(), ObjectOf(Other.get()));
    TInterfacePtr<IOVIXMenuItem> Parent;
    ASSERT_EQ(Child->GetValueAsObject(11, IOVIXMenuItem::IID, reinterpret_cast<void**>(Parent.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(ObjectOf(Parent.get()), ObjectOf(Other.get()));
    // A null parent detaches the item.
    ASSERT_EQ(Child->SetValueAsObject(11, nullptr), S_OK);
    EXPECT_EQ(ObjectOf(Child.get())->Parent(), nullptr);

    // An item whose content is produced takes no children: a new one goes right after it.
    const std::unique_ptr<TZOLMenuItemLink> Link(TZOLMenuItemLink::Create(nullptr));
    // Root now holds the link, and Other is added behind it. Naming the link as parent puts Child
    // at index 1, between the two, and not inside the link or at the end.
    ObjectOf(Root.get())->Add(Link.get());
    ASSERT_EQ(Other->SetValueAsObject(11, Root.get()), S_OK);
    // The link was made without the core, so it needs an adapter before it can be named as a
    // parent through the API.
    const TInterfacePtr<IOVIXMenuItem> LinkItem(
        static_cast<IOVIXMenuItemInternal*>(TOVIXCustomMenuItemAdapter::Create(Link.get(), false)));
    ASSERT_EQ(Child->SetValueAsObject(11, LinkItem.get()), S_OK);
    TMenuItem* RootItem = ObjectOf(Root.get());
    ASSERT_EQ(RootItem->Count(), 3);
    EXPECT_EQ(RootItem->Items(0), Link.get());
    EXPECT_EQ(RootItem->Items(1), ObjectOf(Child.get()));
    EXPECT_EQ(RootItem->Items(2), ObjectOf(Other.get()));
}

TEST_F(MenuManager, ClicksAndShowingRunTheHandlers)
{
    const auto Item = NewItem(u"i");
    const TInterfacePtr<TActionEvents> Clicks(TActionEvents::Create());
    const TInterfacePtr<TActionEvents> Shows(TActionEvents::Create());
    EXPECT_EQ(Item->SetValueAsObject(6, CreateOVIXString(u"no handler").get()), E_INVALIDARG);
    ASSERT_EQ(Item->SetValueAsObject(6, static_cast<IOVIXActionEvent*>(Clicks.get())), S_OK);
    // Property 6 is the click handler and 7 the one for showing; each must run once and not for
    // the other's event.
    ASSERT_EQ(Item->SetValueAsObject(7, static_cast<IOVIXActionEvent*>(Shows.get())), S_OK);
    TOVIXMenuItem* Object = ObjectOf(Item.get());
    Object->Click();
    Object->MenuShowing();
    ASSERT_EQ(Clicks->Senders.size(), 1u);
    ASSERT_EQ(Shows->Senders.size(), 1u);
    TInterfacePtr<IOVIXMenuItem> Sender;
    ASSERT_TRUE(Supports(Clicks->Senders[0], Sender));
    EXPECT_EQ(ObjectOf(Sender.get()), Object);

    // Without a click handler the item runs its action.
    const auto Play = NewAction(u"play");
    const TInterfacePtr<TActionEvents> Runs(TActionEvents::Create());
    ASSERT_EQ(Play->SetValueAsObject(8, static_cast<IOVIXActionEvent*>(Runs.get())), S_OK);
    ASSERT_EQ(Item->SetValueAsObject(1, Play.get()), S_OK);
    // Null removes the click handler. While one is set it is what a click runs; the linked action
    // gets its turn only now.
    ASSERT_EQ(Item->SetValueAsObject(6, nullptr), S_OK);
    Object->Click();
    // Still one call, so the removed handler was not run again beside the action.
    EXPECT_EQ(Clicks->Senders.size(), 1u);
    EXPECT_EQ(Runs->Senders.size(), 1u);

    TPluginExceptionCounter Caught;
    const TInterfacePtr<TActionEvents> Faulty(TActionEvents::Create(true));
    ASSERT_EQ(Item->SetValueAsObject(6, static_cast<IOVIXActionEvent*>(Faulty.get())), S_OK);
    EXPECT_NO_THROW(Object->Click());
    EXPECT_EQ(Caught.Count(), 1);
}

TEST_F(MenuManager, WithdrawingDetachesTheItemAndItsChildrenLastFirst)
{
    const auto Root = NewItem(u"root");
    const auto Menu = NewItem(u"menu");
    const auto First = NewItem(u"first");
    const auto Second = NewItem(u"second");
    ASSERT_EQ(Menu->SetValueAsObject(11, Root.get()), S_OK);
    ASSERT_EQ(First->SetValueAsObject(11, Menu.get()), S_OK);
    ASSERT_EQ(Second->SetValueAsObject(11, Menu.get()), S_OK);
    const std::unique_ptr<TMenuItem> Plain(TMenuItem::Create(nullptr));
    // Put in front of First and Second, so emptying the menu has to pass over an entry it must not
    // remove.
    ObjectOf(Menu.get())->Insert(0, Plain.get());
    const auto Grandchild = NewItem(u"grandchild");
    ASSERT_EQ(Grandchild->SetValueAsObject(11, First.get()), S_OK);

    ASSERT_EQ(Core->UnregisterExtension(Menu.get()), S_OK);
    EXPECT_EQ(ObjectOf(Root.get())->Count(), 0) << "the item left its parent";
    // The host object is still there after the withdrawal, unlike that of an action, whose adapter
    // then answers E_HANDLE.
    TMenuItem* Emptied = ObjectOf(Menu.get());
    ASSERT_EQ(Emptied->Count(), 1) << "a child without an adapter stays";
    EXPECT_EQ(Emptied->Items(0), Plain.get());
    EXPECT_EQ(ObjectOf(First.get())->Parent(), nullptr);
    EXPECT_EQ(ObjectOf(Second.get())->Parent(), nullptr);
    EXPECT_EQ(ObjectOf(First.get())->Count(), 0) << "withdrawn children are emptied too";
    // Taken out by hand because the unique_ptr owns it; the menu and the pointer must not both
    // deal with the same item at the end.
    Emptied->Remove(Plain.get());
}

TEST_F(MenuManager, ItemsAndActionsGoWithTheService)
{
    const auto Item = NewItem(u"i");
    const auto Play = NewAction(u"play");
    // The test's own references go first, so they do not keep the services alive past the end of
    // the core.
    Service.Reset();
    Menus.Reset();
    TOVIXCore::Finalize();
    Integer Value = 0;
    // The interfaces are still held, but their objects went with the service, so calls fail with
    // E_HANDLE and do not touch freed memory.
    EXPECT_EQ(Item->GetValueAsInt32(9, &Value), E_HANDLE);
    EXPECT_EQ(Play->GetValueAsInt32(4, &Value), E_HANDLE);
    // Methods follow the same rule as property access.
    EXPECT_EQ(Item->DeleteChildren(), E_HANDLE);
}
