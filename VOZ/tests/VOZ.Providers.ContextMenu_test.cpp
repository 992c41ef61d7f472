/*
 * Tests menus that users build in a skin: their XML form, their bound items, the service they
 * offer and the links that pull in another menu. For the XML tests, small helpers carry a menu
 * through a schema into a document and back, and turn documents and item trees into text that can
 * be compared whole. For the binding test, a stub provider plays the data source and pushes its
 * changes into an item through pins. A design desktop can be installed globally for a moment to
 * switch links to their designer form.
 */
#include "VOZ.Providers.ContextMenu.h"

#include "VOZ.Providers.h"

#include "ZOL.FileFormats.XML.h"

#include "RTL.Streams.h"

#include "VOZFormsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string ToText(TZOLXMLDocument* ADocument)
{
    const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create());
    ADocument->SaveToStream(Stream.get());
    // Only the first GetSize bytes are taken, so spare room at the end of the stream's buffer
    // cannot get into the text.
    return std::string(Stream->Bytes().begin(), Stream->Bytes().begin() + Stream->GetSize());
}

// Goes through a byte stream as ToText does, so a literal in a test is read by the same loader as
// a stored document.
std::unique_ptr<TZOLXMLDocument> Parse(const std::string& AText)
{
    const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(TBytes(AText.begin(), AText.end())));
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Document->LoadFromStream(Stream.get());
    return Document;
}

// The menu's element in a new document.
std::unique_ptr<TZOLXMLDocument> Save(TVOZCustomContextMenu* AMenu)
{
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    // The menu is written into a new element called provider, which callers then find as Nodes(0).
    Schema->SaveObject(AMenu, Document->Add(u"provider"));
    return Document;
}

// Fills a new menu from the element. The schema is needed only during the load and ends with this
// function.
std::unique_ptr<TVOZCustomContextMenu> Load(TZOLXMLNode* ANode)
{
    std::unique_ptr<TVOZCustomContextMenu> Menu(TVOZCustomContextMenu::Create(nullptr));
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    Schema->LoadObject(Menu.get(), ANode);
    return Menu;
}

// Names and classes of the tree, indented by depth.
std::string Tree(TMenuItem* AParent, const std::string& AIndent = {})
{
    std::string Result;
    for (Integer I = 0; I < AParent->Count(); ++I) {
        TMenuItem* Item = AParent->Items(I);
        Result += AIndent + UTF8Encode(Item->ClassName() + u":" + Item->Name()) + "\n";
        // Children follow their parent directly and are two spaces deeper, so a difference in
        // order or nesting shows up as a different string.
        Result += Tree(Item, AIndent + "  ");
    }
    return Result;
}

// A minimal design desktop. The link test needs only that one is installed; the answers are fixed.
class TDesktop final : public TImplements<TInterfacedObject, IVOZDesignDesktop>
{
    RTL_CLASS_INLINE(TDesktop, TInterfacedObject)
public:
    bool AllowFormChange(TCustomForm*) override { return true; }
    TWinControl* GetControl() override { return nullptr; }
    void FormStateChanged(TCustomForm*) override {}
    Integer GetTargetPPI() override { return 96; }
};

// A source of a text and a Boolean the test sets.
class TSource : public TImplements<TVOZCustomProvider, IVOZBindingServiceDataText, IVOZBindingServiceDataBoolean,
                                   IVOZBindingServiceAction, IVOZBindingServiceAccessibility>
{
    RTL_CLASS_INLINE(TSource, TVOZCustomProvider)
public:
    // One object serves three pins. It is registered under each name, and the interface asked for
    // decides which getter answers.
    explicit TSource(TComponent* AOwner) : TImplements(AOwner)
    {
        RegisterService(u"Text", this);
        RegisterService(u"Flag", this);
        RegisterService(u"Action", this);
    }
    UnicodeString GetText() override { return Text; }
    bool GetValue() override { return Flag; }
    // Flag has two jobs: it is the Boolean value of the source and also decides whether its action
    // is enabled.
    bool GetEnabled() override { return Flag; }
    bool Execute() override
    {
        ++Executed;
        return true;
    }
    // Both fields are stored before the first Changed call, so a client that reads back during a
    // notification sees the new pair and not half of it.
    void Set(const UnicodeString& AText, bool AFlag)
    {
        Text = AText;
        Flag = AFlag;
        Changed(u"Text");
        Changed(u"Flag");
        Changed(u"Action");
    }
    UnicodeString Text;
    bool Flag = false;
    Integer Executed = 0;
};

class ContextMenu : public TSkinFormTest
{};

} // namespace

TEST_F(ContextMenu, ANestedTreeWithALinkAndAHintRoundTrips)
{
    std::unique_ptr<TVOZCustomContextMenu> Menu(TVOZCustomContextMenu::Create(nullptr));
    Menu->SetHint(u"Options");
    TVOZCustomContextMenuItem* Play = Menu->NewMenuItem();
    Play->SetCaption(u"Play");
    TVOZCustomContextMenuItem* More = Menu->NewMenuItem();
    // Renaming this item leaves the generated name with number 1 unused, and Deep gets it below.
    More->SetName(u"More");
    TVOZCustomContextMenuItem* Deep = Menu->NewMenuItem(More);
    Deep->SetCaption(u"Deep");
    Menu->NewMenuItem(Deep)->SetRadioGroupIndex(3);
    Menu->NewMenuItemLink(More);
    EXPECT_EQ(Play->Name(), u"CustomContextMenuItem");
    EXPECT_EQ(Deep->Name(), u"CustomContextMenuItem1");

    const auto Document = Save(Menu.get());
    const std::string Text = ToText(Document.get());
    EXPECT_NE(Text.find(R"(<property name="Caption" value="Play"/>)"), std::string::npos) << Text;
    EXPECT_NE(Text.find(R"(<link name="CustomContextMenuItemLink"/>)"), std::string::npos) << Text;
    EXPECT_NE(Text.find(R"(<property name="Hint" value="Options"/>)"), std::string::npos);
    // A property that was not set, such as the glyph, leaves no trace in the document.
    EXPECT_EQ(Text.find("Glyph"), std::string::npos);

    const auto Loaded = Load(Document->Nodes(0));
    EXPECT_EQ(Tree(Loaded->Items()), Tree(Menu->Items()));
    EXPECT_EQ(Loaded->Hint(), u"Options");
    // Saving the loaded menu must give the same text again. This also catches properties that the
    // Tree comparison cannot see, as that covers names and classes only.
    EXPECT_EQ(ToText(Save(Loaded.get()).get()), Text);
    // The path is More (second at the top), then Deep, then the unnamed item under it.
    auto* Radio = dynamic_cast<TVOZCustomContextMenuItem*>(Loaded->Items()->Items(1)->Items(0)->Items(0));
    ASSERT_NE(Radio, nullptr);
    EXPECT_EQ(Radio->RadioGroupIndex(), 3);
    // The test set only the group index; a group of 3 makes the item a radio item without a
    // further call.
    EXPECT_TRUE(Radio->RadioItem());
}

TEST_F(ContextMenu, AMenuWithoutHintWritesOnlyItems)
{
    std::unique_ptr<TVOZCustomContextMenu> Menu(TVOZCustomContextMenu::Create(nullptr));
    Menu->NewMenuItem();
    const auto Document = Save(Menu.get());
    TZOLXMLNode* Node = Document->Nodes(0);
    EXPECT_TRUE(Node->FindNode(u"items"));
    // The hint is the menu's only candidate for this element here, and an unset hint does not
    // create it.
    EXPECT_FALSE(Node->FindNode(u"properties"));
    EXPECT_EQ(ToText(Document.get()).find("<item name=\"CustomContextMenuItem\"/>") != std::string::npos, true)
        << ToText(Document.get());
    Menu->SetHint(u"Old");
    const auto Loaded = Load(Node);
    EXPECT_EQ(Loaded->Hint(), u"");
}

TEST_F(ContextMenu, UnknownElementsAndCollidingNamesAreHandled)
{
    // The separator is an unknown element and is skipped. The first Same keeps its name. The
    // second one collides, "1 bad" is not a valid component name and the last item has none, so
    // these three get generated names: plain, then with 1, then with 2. The link inside the last
    // item keeps L.
    const auto Document = Parse(R"(<provider><items><separator name="X"/><item name="Same"/><item name="Same"/>)"
                                R"(<item name="1 bad"/><item><items><link name="L"/></items></item></items></provider>)");
    const auto Menu = Load(Document->Nodes(0));
    EXPECT_EQ(Tree(Menu->Items()), "TVOZCustomContextMenuItem:Same\n"
                                   "TVOZCustomContextMenuItem:CustomContextMenuItem\n"
                                   "TVOZCustomContextMenuItem:CustomContextMenuItem1\n"
                                   "TVOZCustomContextMenuItem:CustomContextMenuItem2\n"
                                   "  TVOZCustomContextMenuItemLink:L\n");
}

TEST_F(ContextMenu, ItemsFollowTheirPins)
{
    std::unique_ptr<TSource> Source(TSource::Create(nullptr));
    std::unique_ptr<TVOZCustomContextMenu> Menu(TVOZCustomContextMenu::Create(nullptr));
    TVOZCustomContextMenuItem* Item = Menu->NewMenuItem();
    // An item without a linked state does not offer the checkable interface, so no room for a
    // check mark is asked for.
    EXPECT_FALSE(Supports(Item, IZOLMenuItemCheckable::IID));
    Item->Bindings()->AddLink(Source.get(), u"Text", u"DisplayValue");
    Item->Bindings()->AddLink(Source.get(), u"Flag", u"State");
    Item->Bindings()->AddLink(Source.get(), u"Action", u"Action");
    EXPECT_TRUE(Supports(Item, IZOLMenuItemCheckable::IID)) << "a linked state reserves a check mark";

    Source->Set(u"Bound\\nline", true);
    // The source text holds a backslash and an n as two characters; the item turns them into a
    // real line break. The qualified call reads the caption held by the base TMenuItem, not one a
    // derived class may put in front.
    EXPECT_EQ(Item->TMenuItem::Caption(), u"Bound\r\nline");
    EXPECT_TRUE(Item->Checked());
    EXPECT_TRUE(Item->Enabled());
    Item->Click();
    EXPECT_EQ(Source->Executed, 1);

    Item->SetCaption(u"Own");
    EXPECT_EQ(Item->TMenuItem::Caption(), u"Own");
    Source->Set(u"Other", false);
    // Once the item has a caption of its own, that caption wins over the bound text, and a later
    // change of the source no longer shows. State and action still follow their pins.
    EXPECT_EQ(Item->TMenuItem::Caption(), u"Own");
    EXPECT_FALSE(Item->Checked());
    EXPECT_FALSE(Item->Enabled());
    Item->Click();
    EXPECT_EQ(Source->Executed, 1) << "a disabled item runs nothing";
}

TEST_F(ContextMenu, IsAProviderOfItsMenu)
{
    std::unique_ptr<TVOZCustomContextMenu> Menu(TVOZCustomContextMenu::Create(nullptr));
    Menu->SetName(u"cmCustom");
    // The lookup ignores case: the menu was named cmCustom.
    EXPECT_EQ(TVOZBindingProvider::FindProvider(u"CMCUSTOM"), Menu.get());
    TInterfacePtr<IVOZBindingServiceMenu> Service;
    ASSERT_TRUE(Menu->QueryService(u"ContextMenu", IVOZBindingServiceMenu::IID, Service.ReleaseAndGetAddressOf()));
    EXPECT_TRUE(Service->HasMenu(TMouseButton::mbRight));
    EXPECT_TRUE(Supports(Menu.get(), IVOZAnnotations::IID));
}

TEST_F(ContextMenu, ALinkShowsItsTextFormInTheDesigner)
{
    std::unique_ptr<TVOZCustomContextMenu> Other(TVOZCustomContextMenu::Create(nullptr));
    Other->SetName(u"Other");
    Other->NewMenuItem()->SetCaption(u"A");
    Other->NewMenuItem()->SetCaption(u"B");
    std::unique_ptr<TVOZCustomContextMenu> Menu(TVOZCustomContextMenu::Create(nullptr));
    TVOZCustomContextMenuItemLink* Link = Menu->NewMenuItemLink();
    Link->SetLink(Other.get());
    std::vector<UnicodeString> Shown;
    const auto Collect = [&](TMenuItem* AItem) { Shown.push_back(AItem->Caption()); };
    // Outside the designer, the link hands the items of the linked menu to the callback one by
    // one, in their order.
    Link->Expand(Collect);
    EXPECT_EQ(Shown, (std::vector<UnicodeString>{u"A", u"B"}));

    // This is a global, so it is reset right after the second Expand; left in place it would put
    // later tests into design mode.
    VOZDesignDesktop = TDesktop::Create();
    Shown.clear();
    Link->Expand(Collect);
    VOZDesignDesktop.Reset();
    // In design mode the link stands for itself: a single entry with its text form instead of A
    // and B.
    EXPECT_EQ(Shown, (std::vector<UnicodeString>{Link->ToString()}));
}
