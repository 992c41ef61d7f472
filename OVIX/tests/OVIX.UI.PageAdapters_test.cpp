/*
 * Checks the page control and tab control adapters: adding, reading and deleting their entries,
 * tab widths, and the events around a change of the active one. Each control is made with the same
 * recording handler, which writes events as text and can also refuse a change or throw. Tests
 * therefore clear the record after building their controls and compare the whole list afterwards.
 * Changes come either from a simulated click or from setting property 31.
 */
#include "OVIX.UI.PageAdapters.h"

#include "PluginExceptionCounter.h"
#include "UIControlAdapterTest.h"

#include "TestZOLControls.h"

#include "OVIX.Core.h"

#include "UI.Application.h"

#include <cstdlib>

namespace {

// Records the change events of both controls as "Changing <index>", "PageChanged <index>" (the page's
// index, -1 for no tab sheet), "TabChanged <index>" and "Changed".
class TTabEvents final
    : public TImplements<TInterfacedObject, IOVIXUIChangeEvents, IOVIXUIPageControlEvents, IOVIXUITabControlEvents>
{
    RTL_CLASS_INLINE(TTabEvents, TInterfacedObject)
public:
    TTabEvents() = default;

    void OnChanged(IInterface*) override { Events.push_back("Changed"); }
    void OnActivePageChanging(IInterface*, IOVIXUITabSheet* ATabSheet, bool& AAllow) override
    {
        Changing("Changing " + std::to_string(IndexOf(ATabSheet)), AAllow);
    }
    void OnActivePageChanged(IInterface*, IOVIXUITabSheet* ATabSheet) override
    {
        Events.push_back("PageChanged " + std::to_string(IndexOf(ATabSheet)));
    }
    // Recorded like the others, so an unexpected call would spoil the exact comparisons of the
    // event lists.
    void OnReserved(IInterface*) override { Events.push_back("Reserved"); }
    void OnActiveTabChanging(IInterface*, Integer AIndex, bool& AAllow) override
    {
        Changing("Changing " + std::to_string(AIndex), AAllow);
    }
    void OnActiveTabChanged(IInterface*, Integer AIndex) override
    {
        Events.push_back("TabChanged " + std::to_string(AIndex));
    }

    std::vector<std::string> Events;
    // The answer given to a "Changing" event; with Raise set it is never given.
    bool Allow = true;
    bool Raise = false;

private:
    // Reads the index from the sheet through property 32, so the recorded text also shows that the
    // event carried a working sheet of the right page.
    static Integer IndexOf(IOVIXUITabSheet* ATabSheet)
    {
        Integer Index = -1;
        if (ATabSheet) (void)ATabSheet->GetValueAsInt32(32, &Index);
        return Index;
    }
    // The event is recorded before the throw, so a raising handler still leaves its trace. The
    // throw comes before AAllow is written, which leaves the caller's own value in place.
    void Changing(const std::string& AEvent, bool& AAllow)
    {
        Events.push_back(AEvent);
        if (Raise) throw Exception(u"handler failed");
        AAllow = Allow;
    }
};

class UIPageAdapters : public TUIControlAdapterTest
{
protected:
    void SetUp() override
    {
        TUIControlAdapterTest::SetUp();
        Events = TTabEvents::Create();
        // Several bases lead to IInterface, so the cast picks one of them. This reference keeps
        // the handler alive; Events is a bare pointer to the same object.
        EventsRef = TInterfacePtr<IInterface>(static_cast<IOVIXUIChangeEvents*>(Events));
    }
    // Places the control on the form with an area of 400 by 200, from 10,10 to 410,210, so that
    // its tabs have room to be laid out and clicked. The pump lets pending messages finish before
    // the test goes on.
    template <class I> TInterfacePtr<I> MakeWithEvents()
    {
        void* Obj = nullptr;
        EXPECT_EQ(Service->CreateControl(Form.get(), Form.get(), nullptr, EventsRef.get(), I::IID, &Obj), S_OK);
        auto Control = TInterfacePtr<I>::Attach(static_cast<I*>(Obj));
        if (Control) (void)Control->SetPlacement({0, {-1, -1, -1, -1}, {1, 1, 0, 0}, {10, 10, 410, 210}});
        PumpMessages();
        return Control;
    }
    // Pages get their indexes in the order of the names, starting at 0. The recorded events are
    // not cleared here.
    TInterfacePtr<IOVIXUIPageControl> MakePages(std::initializer_list<const char16_t*> ANames)
    {
        auto Pages = MakeWithEvents<IOVIXUIPageControl>();
        for (const char16_t* Name : ANames) {
            IOVIXUITabSheet* Sheet = nullptr;
            EXPECT_EQ(Pages->AddPage(CreateOVIXString(Name).get(), &Sheet), S_OK);
            // AddPage hands out a reference with the sheet. It is dropped because the tests fetch
            // their sheets again by index.
            if (Sheet) Sheet->_Release();
        }
        PumpMessages();
        return Pages;
    }
    TInterfacePtr<IOVIXUITabSheet> Page(IOVIXUIPageControl* APages, Integer AIndex)
    {
        IOVIXUITabSheet* Sheet = nullptr;
        EXPECT_EQ(APages->GetPage(AIndex, &Sheet), S_OK);
        return TInterfacePtr<IOVIXUITabSheet>::Attach(Sheet);
    }
    // A click on the tab at AIndex, dispatched by the application's loop, which swallows a silent abort.
    void ClickTab(IInterface* AAdapter, Integer AIndex)
    {
        auto* Tabs = static_cast<TZOLCustomTabControl*>(ControlOf(AAdapter));
        // Brings the tab bounds up to date before they are read, because a tab added just before
        // may not have been laid out yet.
        Tabs->Calculate();
        // The click goes to the middle of these bounds: a tab from 0 to 100 across is hit at 50.
        // ClientToScreen then turns the point into screen coordinates.
        const TRect R = Tabs->ViewItems()->Items(AIndex)->Bounds;
        Wait(1000);
        Null->Click(TMouseButton::mbLeft, Tabs->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
        Application()->ProcessMessages();
    }

    TTabEvents* Events = nullptr;
    TInterfacePtr<IInterface> EventsRef;
};

using TEventList = std::vector<std::string>;

} // namespace

TEST_F(UIPageAdapters, AddedPagesFireNothingAndKeepTheirTabSheets)
{
    const auto Pages = MakeWithEvents<IOVIXUIPageControl>();
    IOVIXUITabSheet* Added = nullptr;
    ASSERT_EQ(Pages->AddPage(CreateOVIXString(u"General").get(), &Added), S_OK);
    const auto First = TInterfacePtr<IOVIXUITabSheet>::Attach(Added);
    ASSERT_EQ(Pages->AddPage(CreateOVIXString(u"Advanced").get(), &Added), S_OK);
    // Gives up the reference to the second sheet at once. Its caption can still be read below,
    // because the page keeps its sheet without help from the caller.
    TInterfacePtr<IOVIXUITabSheet>::Attach(Added).Reset();
    PumpMessages();
    EXPECT_EQ(Events->Events, TEventList{});
    EXPECT_EQ(Pages->GetPageCount(), 2);
    // The same pointer has to come back, so GetPage returns the page's existing sheet and does not
    // wrap the page anew.
    EXPECT_EQ(Page(Pages.get(), 0).get(), First.get());
    EXPECT_EQ(Get(Page(Pages.get(), 1).get(), 31).AsString(), u"Advanced");
    EXPECT_EQ(Get(Page(Pages.get(), 1).get(), 32).AsInteger(), 1);
    EXPECT_EQ(Get(Pages.get(), 33).AsInteger(), Integer(TZOLTabsStyle::tsHeaderAlt));
    // Starts as a non-null value so that the check below can tell that a failed GetPage clears its
    // output.
    IOVIXUITabSheet* None = reinterpret_cast<IOVIXUITabSheet*>(1);
    EXPECT_EQ(Pages->GetPage(2, &None), E_UNEXPECTED);
    EXPECT_EQ(None, nullptr);
    WriteControlPng("plugin_page_control", Null, ControlOf(Pages.get()));
}

TEST_F(UIPageAdapters, APageChangeIsAskedThenToldAndARefusalKeepsTheOldPage)
{
    struct
    {
        bool Allow, Raise;
        Integer Active;
        TEventList Expected;
    } const Cases[] = {
        {true, false, 1, {"Changing 1", "PageChanged 1", "Changed"}},
        {false, false, 0, {"Changing 1"}},
        // A handler that raised does not refuse; its exception goes to the plug-in exception slot.
        {true, true, 1, {"Changing 1", "PageChanged 1", "Changed"}},
    };
    TPluginExceptionCounter Caught;
    for (const auto& C : Cases) {
        // New pages for each case, so each starts on page 0 and the click on page 1 is a real
        // change. The handler is shared, hence the clearing and the new settings.
        const auto Pages = MakePages({u"One", u"Two"});
        Events->Events.clear();
        Events->Allow = C.Allow;
        Events->Raise = C.Raise;
        ClickTab(Pages.get(), 1);
        EXPECT_EQ(Get(Pages.get(), 31).AsInteger(), C.Active) << C.Allow << C.Raise;
        EXPECT_EQ(Events->Events, C.Expected) << C.Allow << C.Raise;
    }
    // One exception for all three cases together: just the last one raises, and it raises once.
    EXPECT_EQ(Caught.Count(), 1);
}

TEST_F(UIPageAdapters, TheActivePageIsAlsoATabSheetOfThisControl)
{
    const auto Pages = MakePages({u"One", u"Two", u"Three"});
    const auto Other = MakePages({u"Elsewhere"});
    TInterfacePtr<IOVIXUITabSheet> Active;
    // Property 31 is read as an object here and as an index below; both forms stand for the active
    // page.
    ASSERT_EQ(Pages->GetValueAsObject(31, IOVIXUITabSheet::IID, reinterpret_cast<void**>(Active.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(Active.get(), Page(Pages.get(), 0).get());
    ASSERT_EQ(Pages->SetValueAsObject(31, Page(Pages.get(), 2).get()), S_OK);
    EXPECT_EQ(Get(Pages.get(), 31).AsInteger(), 2);
    EXPECT_EQ(Events->Events.back(), "Changed");
    // The foreign sheet has index 0, which would be valid here as well. It is refused because it
    // belongs to another control, and the active page stays at 2.
    EXPECT_EQ(Pages->SetValueAsObject(31, Page(Other.get(), 0).get()), E_INVALIDARG);
    EXPECT_EQ(Pages->SetValueAsObject(31, Pages.get()), E_INVALIDARG);
    EXPECT_EQ(Get(Pages.get(), 31).AsInteger(), 2);
}

TEST_F(UIPageAdapters, PagesAreDeletedByIndexAndByTheirTabSheet)
{
    const auto Pages = MakePages({u"One", u"Two", u"Three"});
    const auto Other = MakePages({u"Elsewhere"});
    // Held across the deletion, so the sheet outlives its page and can be asked afterwards.
    const auto Second = Page(Pages.get(), 1);
    EXPECT_EQ(Pages->DeletePageObject(Page(Other.get(), 0).get()), E_INVALIDARG);
    EXPECT_EQ(Pages->DeletePageObject(nullptr), E_INVALIDARG);
    ASSERT_EQ(Pages->DeletePageObject(Second.get()), S_OK);
    EXPECT_EQ(Pages->GetPageCount(), 2);
    Integer Index = 0;
    EXPECT_EQ(Second->GetValueAsInt32(32, &Index), E_HANDLE) << "the sheet lost its page";
    // "Three" moved from index 2 to 1 when the page before it went, which also makes 2 an invalid
    // index below.
    EXPECT_EQ(Get(Page(Pages.get(), 1).get(), 31).AsString(), u"Three");
    EXPECT_EQ(Pages->DeletePage(2), E_UNEXPECTED);
    ASSERT_EQ(Pages->DeletePage(0), S_OK);
    EXPECT_EQ(Pages->GetPageCount(), 1);
    EXPECT_EQ(Get(Page(Pages.get(), 0).get(), 31).AsString(), u"Three");
}

TEST_F(UIPageAdapters, TabsAreAddedReadAndDeleted)
{
    const auto Tabs = MakeWithEvents<IOVIXUITabControl>();
    ASSERT_EQ(Tabs->AddTab(CreateOVIXString(u"Artists").get()), S_OK);
    ASSERT_EQ(Tabs->AddTab(CreateOVIXString(u"Albums").get()), S_OK);
    EXPECT_EQ(Tabs->GetTabCount(), 2);
    IOVIXString* Caption = nullptr;
    ASSERT_EQ(Tabs->GetTab(1, &Caption), S_OK);
    // Attach takes over the reference returned by GetTab and releases it once the text is copied
    // out.
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Caption).get()), u"Albums");
    EXPECT_EQ(Tabs->GetTab(2, &Caption), E_UNEXPECTED);
    EXPECT_EQ(Tabs->DeleteTab(-1), E_UNEXPECTED);
    // The event handler is passed as if it were a string; the adapter has to find out that it is
    // not one.
    EXPECT_EQ(Tabs->AddTab(reinterpret_cast<IOVIXString*>(EventsRef.get())), E_INVALIDARG);
    ASSERT_EQ(Tabs->DeleteTab(0), S_OK);
    EXPECT_EQ(Tabs->GetTabCount(), 1);
    EXPECT_EQ(Get(Tabs.get(), 34).AsInteger(), 5);
}

TEST_F(UIPageAdapters, TheTabStyleSetsTheTabWidth)
{
    const auto Tabs = MakeWithEvents<IOVIXUITabControl>();
    (void)Tabs->AddTab(CreateOVIXString(u"A").get());
    (void)Tabs->AddTab(CreateOVIXString(u"A much longer caption").get());
    auto* Control = static_cast<TZOLTabControl*>(ControlOf(Tabs.get()));
    struct
    {
        TZOLTabsStyle Style;
        Integer TabWidth;
    } const Cases[] = {{TZOLTabsStyle::tsHeader, 100}, {TZOLTabsStyle::tsTab, 0}, {TZOLTabsStyle::tsHeaderAlt, 100}};
    for (const auto& C : Cases) {
        ASSERT_EQ(Set(Tabs.get(), 33, Variant(Integer(C.Style))), S_OK);
        EXPECT_EQ(Get(Tabs.get(), 33).AsInteger(), Integer(C.Style));
        // A width of 0 stands for no fixed width, so each tab follows its caption.
        EXPECT_EQ(Control->OptionsView()->TabWidth(), C.TabWidth);
        // The new style has to reach the layout before the bounds are read, or the widths could
        // still be those of the previous case.
        PumpMessages();
        Control->Calculate();
        const Integer W0 = Control->ViewItems()->Items(0)->Bounds.Width();
        const Integer W1 = Control->ViewItems()->Items(1)->Bounds.Width();
        // Header tabs are 100 wide; tsTab tabs are as wide as their captions.
        if (C.TabWidth != 0) {
            EXPECT_EQ(W0, C.TabWidth);
            EXPECT_EQ(W1, C.TabWidth);
        } else
            EXPECT_LT(W0, W1);
    }
}

TEST_F(UIPageAdapters, ATabChangeIsAskedThenToldAndARefusalKeepsTheOldTab)
{
    struct
    {
        bool Allow;
        Integer Active;
        TEventList Expected;
    } const Cases[] = {
        {true, 1, {"Changing 1", "TabChanged 1", "Changed"}},
        {false, 0, {"Changing 1"}},
    };
    for (const auto& C : Cases) {
        const auto Tabs = MakeWithEvents<IOVIXUITabControl>();
        (void)Tabs->AddTab(CreateOVIXString(u"First").get());
        (void)Tabs->AddTab(CreateOVIXString(u"Second").get());
        // Selects the first tab explicitly, so the click on the second is a change. The events of
        // this step are cleared below and do not count.
        ASSERT_EQ(Set(Tabs.get(), 31, Variant(0)), S_OK);
        PumpMessages();
        Events->Events.clear();
        Events->Allow = C.Allow;
        ClickTab(Tabs.get(), 1);
        EXPECT_EQ(Get(Tabs.get(), 31).AsInteger(), C.Active) << C.Allow;
        EXPECT_EQ(Events->Events, C.Expected) << C.Allow;
    }
}
