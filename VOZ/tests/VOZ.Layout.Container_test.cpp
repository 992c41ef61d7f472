/*
 * Checks layout containers and the tabbed group that shows one of its enabled child containers at
 * a time. The group tests add pages to a 300 x 200 layout, change the active page by index,
 * enabled state, service call or loaded settings, and then read which page is active. Other tests
 * follow the notices sent to a bound tab client, the animator chosen for a change of page, and the
 * pixels drawn during and after an animation. The last test loads a whole skin from XML and checks
 * the painted result and a hit test.
 */
#include "VOZ.Layout.Container.h"

#include "VOZ.RenderBuffer.h"

#include "VOZControlsTestSupport.h"
#include "VOZLayoutTestSupport.h"

#include "TestWindows.h"

#include "ZOL.FileFormats.Ini.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A tab strip's side of the "Pages" service: notes what it is told.
class TTestTabClient final : public TImplements<TVOZComponent, IVOZBindingClientTabControl>
{
    RTL_CLASS_INLINE(TTestTabClient, TVOZComponent)
public:
    TTestTabClient() : TImplements(nullptr) {}

    void TabAdded(TVOZTabKey AKey) override { Note("added", AKey); }
    void TabChanged(TVOZTabKey AKey) override { Note("changed", AKey); }
    // Left out of the log on purpose of the comparison: requests to scroll a tab into view never
    // appear in the expected lists.
    void TabMakeVisible(TVOZTabKey) override {}
    void TabMoved(TVOZTabKey AKey, Integer ANewIndex) override
    {
        Note("moved " + std::to_string(ANewIndex), AKey);
    }
    void TabRemoved(TVOZTabKey AKey) override { Note("removed", AKey); }

    std::vector<std::string> Log;

private:
    void Note(const std::string& AWhat, TVOZTabKey AKey)
    {
        // A key is turned back into a component to get its name; a null key or one that is no
        // component is logged as "-". The name is copied character by character into a narrow
        // string, so test names should stay plain ASCII.
        const auto* Page = dynamic_cast<TComponent*>(AKey);
        const UnicodeString Name = Page ? Page->Name() : UnicodeString(u"-");
        Log.push_back(AWhat + " " + std::string(Name.begin(), Name.end()));
    }
};

class TabbedGroups : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Root->SetBounds({0, 0, 300, 200});
        Group = AddItem<TVOZLayoutTabbedGroup>(Root.get(), TVOZLayoutAlignment::laClient, {}, u"Group");
    }
    // The name and the enabled state are set before the parent, so the group meets a finished
    // page: its first notice already carries the name, and a disabled container is not taken as a
    // page even for a moment.
    TVOZLayoutContainer* AddPage(const UnicodeString& AName, bool AEnabled = true)
    {
        auto* Page = TVOZLayoutContainer::Create();
        Page->SetName(AName);
        Page->SetAlignment(TVOZLayoutAlignment::laClient);
        Page->SetEnabled(AEnabled);
        Page->SetParent(Group);
        return Page;
    }
    // The bounds are the same as in SetUp, so the calculated state is dropped first to have the
    // layout worked out afresh.
    void Place()
    {
        Root->ResetCalculated();
        Root->SetBounds({0, 0, 300, 200});
    }
    [[nodiscard]] std::string ActiveName() const
    {
        TVOZLayoutContainer* Page = Group->ActivePage();
        return Page ? std::string(Page->Name().begin(), Page->Name().end()) : "-";
    }

    // Members are destroyed in reverse order, so the layout goes before the window it was created
    // on. Group is a plain pointer into the layout's tree and must not be used once Root is gone.
    std::unique_ptr<TTestLayoutWindow> Window{TTestLayoutWindow::Create()};
    std::unique_ptr<TVOZLayout> Root{TVOZLayout::Create(Window.get())};
    TVOZLayoutTabbedGroup* Group = nullptr;
};

} // namespace

TEST_F(TabbedGroups, EnabledContainersArePagesAndThePageIndexIsClamped)
{
    EXPECT_EQ(Group->PageIndex(), -1);
    TVOZLayoutContainer* A = AddPage(u"A");
    TVOZLayoutContainer* B = AddPage(u"B", false);
    TVOZLayoutContainer* C = AddPage(u"C");
    // This item counts as a child but not as a page: four children, of which only A and C are
    // pages while B is disabled.
    AddItem(Group, TVOZLayoutAlignment::laTop, {0, 10});
    EXPECT_EQ(Group->PageCount(), 2);
    EXPECT_EQ(Group->GetCount(), 4);
    EXPECT_EQ(ActiveName(), "A");
    EXPECT_FALSE(B->Visible());
    EXPECT_FALSE(C->Visible());
    struct TCase
    {
        Integer Value;
        Integer Expected;
    };
    // With two pages the valid indexes are 0 and 1, so 7 becomes 1 and -3 becomes 0. The case
    // order matters: the last one leaves C active, and the checks after the loop build on that.
    for (const TCase& Case : {TCase{7, 1}, TCase{-3, 0}, TCase{1, 1}}) {
        Group->SetPageIndex(Case.Value);
        EXPECT_EQ(Group->PageIndex(), Case.Expected) << Case.Value;
        EXPECT_EQ(A->Visible(), Case.Expected == 0);
        EXPECT_EQ(C->Visible(), Case.Expected == 1);
        EXPECT_FALSE(B->Visible());
    }
    // The user's choice is kept by name when the pages are rebuilt.
    EXPECT_EQ(Group->UserSelectedPage(), u"C");
    B->SetEnabled(true);
    EXPECT_EQ(Group->PageCount(), 3);
    EXPECT_EQ(ActiveName(), "C");
    // Pages keep the order of the children, so B comes back between A and C and moves C from index
    // 1 to 2.
    EXPECT_EQ(Group->PageIndex(), 2);
    // The active page disabled: the page now at its index.
    C->SetEnabled(false);
    // C was at index 2, and with A and B left the index falls to 1, which is B. That fallback is
    // not a choice by the user, so the remembered name stays C.
    EXPECT_EQ(ActiveName(), "B");
    EXPECT_EQ(Group->UserSelectedPage(), u"C");
    delete B;
    EXPECT_EQ(ActiveName(), "A");
    delete A;
    EXPECT_EQ(Group->PageIndex(), -1);
    EXPECT_EQ(Group->ActivePage(), nullptr);
}

TEST_F(TabbedGroups, ClientsOfThePagesHearOfEveryChange)
{
    const std::unique_ptr<TTestTabClient> Client(TTestTabClient::Create());
    // The link is made before any page exists, so the log also holds the first "added" notices.
    Client->Bindings()->AddLink(Group, u"Pages", u"Tabs");
    ASSERT_EQ(Group->Provider()->ClientCount(), 1);
    TVOZLayoutContainer* A = AddPage(u"A");
    TVOZLayoutContainer* B = AddPage(u"B");
    A->SetDisplayName(u"First");
    Group->SetPageIndex(1);
    B->SetEnabled(false);
    // Disabling the active page B gives the last two entries: the client hears of the new active
    // tab A first, and of B's removal after it.
    EXPECT_EQ(Client->Log, (std::vector<std::string>{"added A", "changed A", "added B", "changed A",
                                                     "changed B", "changed A", "removed B"}));
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    TInterfacePtr<IVOZBindingServiceTabControl> Pages;
    ASSERT_TRUE(Client->Bindings()->QueryService(u"Tabs", IVOZBindingServiceTabControl::IID, Link, Service));
    ASSERT_TRUE(Supports(Service, Pages));
    EXPECT_EQ(Pages->GetActiveTab(), A);
    EXPECT_EQ(Pages->GetTabCaption(A), u"First");
    std::vector<TVOZTabKey> Tabs;
    Pages->EnumTabs([&](TVOZTabKey AKey) { Tabs.push_back(AKey); });
    // B is still disabled here, so the enumeration leaves it out.
    EXPECT_EQ(Tabs, std::vector<TVOZTabKey>{A});
    B->SetEnabled(true);
    Pages->ActivateTab(B, 1);
    EXPECT_EQ(ActiveName(), "B");
    EXPECT_EQ(Group->GetValue(), 1);
    Integer Min, Max, Page, Delta, Value;
    Group->GetScrollInfo(Min, Max, Page, Delta, Value);
    // The group acts as a scroller over page indexes: with two pages the range is 0 to 1, and page
    // size and step are both 1.
    EXPECT_EQ(std::vector<Integer>({Min, Max, Page, Delta, Value}), std::vector<Integer>({0, 1, 1, 1, 1}));
    // Index 1 with a scroll of -4 would be -3, which is clamped to 0.
    Group->Scroll(-4);
    EXPECT_EQ(ActiveName(), "A");
    // The group's text is the active page's display name, not its component name "A".
    EXPECT_EQ(Group->GetText(), u"First");
}

TEST_F(TabbedGroups, AnimationsFollowTheDirectionAndTheTimeIsClamped)
{
    Group->SetAnimationTime(9000);
    EXPECT_EQ(Group->AnimationTime(), 5000);
    Group->SetAnimationTime(-1);
    EXPECT_EQ(Group->AnimationTime(), 0);
    struct TCase
    {
        TVOZLayoutTabbedGroupAnimation Kind;
        Integer From, To;
        TClass Expected;
        bool Reversed;
    };
    using enum TVOZLayoutTabbedGroupAnimation;
    // The direction comes from comparing the two indexes. Slides pick an opposite class for the
    // way back, while the paper slide keeps one class and reports the way back through the
    // Reversed flag. The group has no pages here, so the choice depends on the indexes alone.
    const TCase Cases[] = {
        {tgaSlideHorizontal, 0, 2, TZOLAnimatorSlideRightToLeft::StaticClass(), false},
        {tgaSlideHorizontal, 2, 0, TZOLAnimatorSlideLeftToRight::StaticClass(), false},
        {tgaSlideVertical, 0, 1, TZOLAnimatorSlideBottomToTop::StaticClass(), false},
        {tgaSlideVertical, 1, 0, TZOLAnimatorSlideTopToBottom::StaticClass(), false},
        {tgaFade, 0, 1, TZOLAnimatorCrossFade::StaticClass(), false},
        {tgaPaperSlide, 0, 1, TZOLAnimatorPaperSlideLeftToRight::StaticClass(), false},
        {tgaPaperSlide, 1, 0, TZOLAnimatorPaperSlideLeftToRight::StaticClass(), true},
        {tgaNone, 0, 1, nullptr, false},
    };
    for (const TCase& C : Cases) {
        Group->SetAnimation(C.Kind);
        // Reset for each case, so a true left by the paper slide cannot leak into the next check.
        bool Reversed = false;
        const std::unique_ptr<TZOLFramesAnimator> Animator(Group->CreateAnimator(C.From, C.To, Reversed));
        EXPECT_EQ(Animator ? Animator->ClassType() : nullptr, C.Expected) << C.From << " " << C.To;
        EXPECT_EQ(Reversed, C.Reversed);
    }
}

TEST_F(TabbedGroups, AnimatedPageChangesDrawTheAnimationInPlaceOfThePage)
{
    TVOZLayoutContainer* A = AddPage(u"A");
    TVOZLayoutContainer* B = AddPage(u"B");
    A->Color()->SetValue(TAlphaColor(0xFFFF0000));
    B->Color()->SetValue(TAlphaColor(0xFF0000FF));
    Place();
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(300, 200));
    Group->SetAnimation(TVOZLayoutTabbedGroupAnimation::tgaSlideHorizontal);
    // A time of 0 switches pages at once, with no animation registered for the group. This makes
    // blue B the old page for the animated change below.
    Group->SetAnimationTime(0);
    Group->SetPageIndex(1);
    TVOZAnimation* Running = nullptr;
    EXPECT_FALSE(TVOZAnimations::Find(Group, Running));
    Place();
    Group->SetAnimationTime(100);
    Group->SetPageIndex(0);
    ASSERT_TRUE(TVOZAnimations::Find(Group, Running));
    EXPECT_EQ(Running->Duration(), 100u);
    // Index 100 * 300 + 150 is the middle of the 300 x 200 buffer. The expected colour lists blue
    // first, so {255, 0, 0, 255} is the blue of B and {0, 0, 255, 255} the red of A.
    Root->PaintTo(Buffer.get(), {});
    // At the start the old page (blue) still covers the group.
    EXPECT_TRUE(SamePixel(Buffer->Colors()[100 * 300 + 150], {255, 0, 0, 255}));
    // With the animation stopped, the group paints its active page itself again. The buffer is
    // cleared so that nothing of the earlier frame can pass for the new one.
    TVOZAnimations::Stop(Group);
    Buffer->Reset();
    Root->PaintTo(Buffer.get(), {});
    EXPECT_TRUE(SamePixel(Buffer->Colors()[100 * 300 + 150], {0, 0, 255, 255}));
}

TEST_F(TabbedGroups, TheFormStateKeepsTheActivePageAndTheUserChoiceButNoPageVisibility)
{
    TVOZLayoutContainer* A = AddPage(u"A");
    AddPage(u"B");
    auto* Side = AddItem<TVOZLayoutContainer>(Root.get(), TVOZLayoutAlignment::laLeft, {20, 0}, u"Side");
    Group->SetPageIndex(1);
    Side->SetVisible(false);
    const std::unique_ptr<TZOLIniFile> Settings(TZOLIniFile::Create());
    Root->SaveStateTree(Settings.get(), u"Main");
    EXPECT_EQ(Settings->ReadString(u"Main.Group", u"ActivePage", {}), u"B");
    EXPECT_EQ(Settings->ReadString(u"Main.Group", u"UserSelectedPage", {}), u"B");
    // A page's visibility follows from the active page, so no key is written for it. An ordinary
    // container such as Side does store its own, and the default of true below shows that the
    // false was really read.
    EXPECT_FALSE(Settings->ExistsKey(u"Main.A", u"Visible"));
    EXPECT_FALSE(Settings->ReadBool(u"Main.Side", u"Visible", true));

    // The live state is turned round before loading, so the checks can pass only if the values
    // come from the settings.
    Group->SetPageIndex(0);
    Side->SetVisible(true);
    Root->LoadStateTree(Settings.get(), u"Main");
    EXPECT_EQ(ActiveName(), "B");
    EXPECT_FALSE(Side->Visible());
    EXPECT_FALSE(A->Visible());
    // An active page that names no page selects the first.
    Settings->WriteString(u"Main.Group", u"ActivePage", u"Gone");
    Root->LoadStateTree(Settings.get(), u"Main");
    EXPECT_EQ(ActiveName(), "A");
    // The two names are restored separately: the fallback to the first page leaves the stored user
    // choice B as it was.
    EXPECT_EQ(Group->UserSelectedPage(), u"B");
}

TEST_F(TabbedGroups, TheVisibilityActionTogglesAContainer)
{
    auto* Side = AddItem<TVOZLayoutContainer>(Root.get(), TVOZLayoutAlignment::laLeft, {20, 0}, u"Side");
    TInterfacePtr<IVOZBindingServiceAction> Action;
    ASSERT_TRUE(
        Side->QueryService(u"Visibility", IVOZBindingServiceAction::IID, Action.ReleaseAndGetAddressOf()));
    // The action flips the current state, so two runs bring the container back to visible.
    EXPECT_TRUE(Action->Execute());
    EXPECT_FALSE(Side->Visible());
    EXPECT_TRUE(Action->Execute());
    EXPECT_TRUE(Side->Visible());
    TInterfacePtr<IVOZBindingServiceDataBoolean> Active;
    ASSERT_TRUE(
        Side->QueryService(u"IsActive", IVOZBindingServiceDataBoolean::IID, Active.ReleaseAndGetAddressOf()));
    // This value follows the mouse: it is true between the hover calls with true and false.
    EXPECT_FALSE(Active->GetValue());
    Side->MouseHover(true);
    EXPECT_TRUE(Active->GetValue());
    Side->MouseHover(false);
    EXPECT_FALSE(Active->GetValue());
}

// ---- The main road ----

TEST_F(TMainRoadSkinTest, ATabbedGroupShowsOneOfItsPagesWithTheirControls)
{
    AddImage(u"Red", MakeSolidImage(20, 10, {0, 0, 255, 255}));
    AddImage(u"Green", MakeSolidImage(20, 10, {0, 255, 0, 255}));
    // The colours are decimal ARGB: 4284900966 is 0xFF666666, which gives the 102 checked below,
    // 4294967295 is opaque white and 4278190080 opaque black. A control without an anchor on an
    // axis is centred there. The badge is tied to the right edge with a margin of 4, so it spans x
    // 86 to 96 and, in a bar 20 high, y 5 to 15.
    const std::string Layout =
        R"(<layout><items>)"
        R"(<item class="LayoutContainer" name="Top"><properties><property name="Alignment" value="laTop"/>)"
        R"(<property name="SizeMinimal" value="0,20"/><property name="AllowResizeByHeight" value="False"/>)"
        R"(<property name="Color" value="4284900966"/></properties><controls>)"
        R"(<control class="Control" name="Badge"><properties><property name="Skin" value="Green"/>)"
        R"(<property name="PlaceInfo" anchors="0,0,1,0" margins="0,0,4,0" Size="10,10"/></properties></control>)"
        R"(</controls></item>)"
        R"(<item class="LayoutTabbedGroup" name="Pages"><properties><property name="Alignment" value="laClient"/>)"
        R"(</properties><items>)"
        R"(<item class="LayoutContainer" name="One"><properties><property name="Alignment" value="laClient"/>)"
        R"(<property name="Color" value="4294967295"/></properties><controls>)"
        R"(<control class="Control" name="OneRed"><properties><property name="Skin" value="Red"/>)"
        R"(<property name="PlaceInfo" anchors="1,1,0,0" margins="10,10,0,0" Size="20,10"/></properties></control>)"
        R"(</controls></item>)"
        R"(<item class="LayoutContainer" name="Two"><properties><property name="Alignment" value="laClient"/>)"
        R"(<property name="Color" value="4278190080"/></properties><controls>)"
        R"(<control class="Control" name="TwoGreen"><properties><property name="Skin" value="Green"/>)"
        R"(<property name="PlaceInfo" anchors="0,0,0,0" margins="0,0,0,0" Size="40,20"/></properties></control>)"
        R"(</controls></item>)"
        R"(</items></item></items></layout>)";
    auto Skin = WriteSkin(Layout, 100, 80);
    TVOZScene* Main = Load(Skin.get());
    auto* Group = Find<TVOZLayoutTabbedGroup>(Main, u"Pages");
    ASSERT_NE(Group, nullptr);
    ASSERT_EQ(Group->PageCount(), 2);
    EXPECT_EQ(Group->PageIndex(), 0);
    Paint(Main, "controls-mainroad-page-one");
    EXPECT_TRUE(SamePixel(At(90, 5), {0, 255, 0, 255}));    // the badge at the top right
    EXPECT_TRUE(SamePixel(At(5, 5), {102, 102, 102, 255})); // the top bar's colour
    // Page one starts below the bar at y = 20, and the margins of 10 put its 20 x 10 control at x
    // 10 to 30, y 30 to 40.
    EXPECT_TRUE(SamePixel(At(15, 35), {0, 0, 255, 255}));   // page one's control
    EXPECT_TRUE(SamePixel(At(50, 60), {255, 255, 255, 255}));

    Group->SetPageIndex(1);
    Paint(Main, "controls-mainroad-page-two");
    // The same point now shows page two's black, which proves that page one's control is no longer
    // drawn. The green control is 40 x 20 in the middle of the area from y 20 to 80, so it covers
    // x 30 to 70, y 40 to 60.
    EXPECT_TRUE(SamePixel(At(15, 35), {0, 0, 0, 255}));
    EXPECT_TRUE(SamePixel(At(50, 50), {0, 255, 0, 255})); // centred on page two
    EXPECT_TRUE(SamePixel(At(90, 5), {0, 255, 0, 255}));
    // Hit testing has to follow the active page as painting does, so the point in the middle finds
    // page two's control.
    EXPECT_EQ(Main->HitTestItem({50, 50}, 0), Find<TVOZControl>(Main, u"TwoGreen"));
}
