/*
 * Wraps the library's page control and tab control for plug-ins; a page has an adapter of its own,
 * while a tab is just a caption at an index. The page control keeps FTabSheets, a map from each
 * page it adds to that page's adapter, and adding and deleting must keep the map in step with the
 * pages. A change of tab reaches the handler twice: first as a question it can answer with no,
 * which aborts the change, then as a notice once the change is made. Simple properties are mapped
 * by id to property names, and page objects are translated through the map.
 */
#include "OVIX.UI.PageAdapters.h"

#include "OVIX.Strings.h"
#include "OVIX.UI.Service.h"

#include "RTL.Exceptions.h"
#include "RTL.Properties.h"

#include <utility>

RTL_DEFINE_CLASS(TOVIXUIPageControlTabSheet);
RTL_DEFINE_CLASS(TOVIXUIPageControl);
RTL_PUBLISH(TOVIXUITabControl)
{
    // MapIds finds properties by name, so the adapter's Style must be published for id 33 to reach
    // it.
    P.Property(u"Style", &TOVIXUITabControl::Style, &TOVIXUITabControl::SetStyle);
}

namespace {

[[maybe_unused]] const bool Registered = [] {
    // Runs during static initialisation, so both ids are known to the service without a call from
    // elsewhere.
    TOVIXCoreServiceUI::RegisterControlClass(IOVIXUIPageControl::IID,
                                             &OVIXUIMakeAdapter<TOVIXUIPageControl, IOVIXUIPageControl>);
    TOVIXCoreServiceUI::RegisterControlClass(IOVIXUITabControl::IID,
                                             &OVIXUIMakeAdapter<TOVIXUITabControl, IOVIXUITabControl>);
    return true;
}();

// The width of every tab in a header style, at 96 DPI.
constexpr Integer HeaderTabWidth = 100;

} // namespace

// ---- The tab sheet ----

TOVIXUIPageControlTabSheet::TOVIXUIPageControlTabSheet(IInterface* AEventsHandler, TZOLPageControlPage* APage)
    : TOVIXUIWinControlOf(AEventsHandler, nullptr)
{
    // The page exists already, made by AddPage, so it is set here instead of being created as a
    // component.
    SetObject(APage);
}

void TOVIXUIPageControlTabSheet::MapProperties()
{
    inherited::MapProperties();
    // DeletePageObject reads id 32 to learn where a sheet stands, so this id must stay tied to
    // PageIndex.
    MapIds({{31, u"Caption"}, {32, u"PageIndex"}, {33, u"PageVisible"}}, Control());
}

// ---- The page control ----

TComponent* TOVIXUIPageControl::CreateComponent(TComponent* AOwner)
{
    auto* Pages = TZOLPageControl::Create(AOwner);
    Pages->OptionsView()->SetStyle(TZOLTabsStyle::tsHeaderAlt);
    return Pages;
}

void TOVIXUIPageControl::MapProperties()
{
    inherited::MapProperties();
    MapIds({{31, u"ActiveIndex"}}, Control());
    // TabPosition and Style belong to the view options and not to the control, so they are mapped
    // with that object as the target.
    MapIds({{32, u"TabPosition"}, {33, u"Style"}}, PageControl()->OptionsView());
}

void TOVIXUIPageControl::BindEvents()
{
    inherited::BindEvents();
    PageControl()->OnTabChanging = TZOLTabsActiveChangeEvent(this, &TOVIXUIPageControl::ActiveChanging);
    PageControl()->OnTabChanged = TZOLTabsActiveChangeEvent(this, &TOVIXUIPageControl::ActiveChanged);
}

void TOVIXUIPageControl::UnbindEvents()
{
    // Unbinding runs in the reverse order of BindEvents: the tab events go first, then the
    // inherited ones.
    PageControl()->OnTabChanging = nullptr;
    PageControl()->OnTabChanged = nullptr;
    inherited::UnbindEvents();
}

TZOLPageControlPage* TOVIXUIPageControl::PageAt(Integer AIndex)
{
    TZOLPageControlPage* Page = PageControl()->Pages(AIndex);
    // A nil page becomes an exception, so DeletePage and GetPage can use the result without a
    // test. Both call this inside RunChecked.
    if (!Page) throw EListError(u"List index out of bounds");
    return Page;
}

IOVIXUITabSheet* TOVIXUIPageControl::TabSheetOf(TZOLPageControlPage* APage)
{
    const auto Found = FTabSheets.find(APage);
    // The pointer is borrowed: the map holds the reference, and code that hands the sheet to a
    // plug-in must add one, as GetPage does. A page without an entry gives nil.
    return Found == FTabSheets.end() ? nullptr : Found->second.get();
}

HRESULT TOVIXUIPageControl::AddPage(IOVIXString* AName, IOVIXUITabSheet** ATabSheet)
{
    if (!ATabSheet) return E_POINTER;
    *ATabSheet = nullptr;
    return RunChecked([&] {
        UnicodeString Name;
        HRESULT Result;
        // A name that cannot be read ends the call before a page is made.
        if (!TryStringParam(AName, Name, Result)) return Result;
        // While this is set, ActiveChanging and ActiveChanged return at once. A page that becomes
        // active inside AddPage has no entry in FTabSheets yet, so the handler would be told of a
        // nil sheet.
        FAdding = true;
        try {
            TZOLPageControlPage* Page = PageControl()->AddPage(Name);
            auto Sheet = TInterfacePtr<IOVIXUITabSheet>(
                static_cast<IOVIXUITabSheet*>(TOVIXUIPageControlTabSheet::Create(nullptr, Page)));
            // The map takes its reference before Detach empties Sheet. The adapter therefore lasts
            // as long as its entry, even if the plug-in releases its own reference at once.
            FTabSheets[Page] = Sheet;
            *ATabSheet = Sheet.Detach();
        } catch (...) {
            // Without this reset, one failed call would silence the tab events for good.
            FAdding = false;
            throw;
        }
        FAdding = false;
        return S_OK;
    });
}

HRESULT TOVIXUIPageControl::DeletePage(Integer AIndex)
{
    return RunChecked([&] {
        TZOLPageControlPage* Page = PageAt(AIndex);
        // The sheet goes after the page, so that its link is already clear.
        TInterfacePtr<IOVIXUITabSheet> Sheet;
        // The entry leaves the map before the page is deleted, so a lookup made during the
        // deletion cannot find a dying page. The local Sheet keeps the adapter alive until the
        // lambda ends.
        if (const auto Found = FTabSheets.find(Page); Found != FTabSheets.end()) {
            Sheet = std::move(Found->second);
            FTabSheets.erase(Found);
        }
        delete Page;
    });
}

HRESULT TOVIXUIPageControl::DeletePageObject(IOVIXUITabSheet* ATabSheet)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    TObject* Page = nullptr;
    // A sheet of another page control is refused, because its index would point to a different
    // page here. The owner is compared only after the conversion succeeded, since Page is nil
    // otherwise.
    if (ApiFailed(GetObjectFromInterface(ATabSheet, TZOLPageControlPage::StaticClass(), Page, false)) ||
        static_cast<TZOLPageControlPage*>(Page)->PageControl() != PageControl())
        return E_INVALIDARG;
    // The sheet is turned into its index, property 32, so that DeletePage stays the one place that
    // removes a page and its entry together.
    Integer Index = -1;
    if (ApiFailed(ATabSheet->GetValueAsInt32(32, &Index))) return E_UNEXPECTED;
    return DeletePage(Index);
}

HRESULT TOVIXUIPageControl::GetPage(Integer AIndex, IOVIXUITabSheet** ATabSheet)
{
    if (!ATabSheet) return E_POINTER;
    *ATabSheet = nullptr;
    return RunChecked([&] {
        IOVIXUITabSheet* Sheet = TabSheetOf(PageAt(AIndex));
        // A page that did not come through AddPage has no sheet, and this is reported as an error
        // instead of a nil result.
        if (!Sheet) throw EListError(u"No tab sheet for the page");
        // The map keeps its own reference, so the caller needs a second one to release.
        Sheet->_AddRef();
        *ATabSheet = Sheet;
    });
}

Integer TOVIXUIPageControl::GetPageCount()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return -1;
    return PageControl()->PageCount();
}

TInterfacePtr<IInterface> TOVIXUIPageControl::DoGetValueAsObject(Integer APropertyID)
{
    // Read as an object, id 31 is the active page's sheet; read as a number, it is the ActiveIndex
    // mapped in MapProperties. With no active page the object is nil.
    if (APropertyID != 31) return inherited::DoGetValueAsObject(APropertyID);
    TZOLPageControlPage* Page = PageControl()->ActivePage();
    return TInterfacePtr<IInterface>(Page ? TabSheetOf(Page) : nullptr);
}

void TOVIXUIPageControl::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    if (APropertyID != 31) return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    TObject* Page = nullptr;
    // The order of the two tests matters: Page can be used only when the conversion has succeeded.
    // A page of another control is refused, as its index means nothing here.
    if (ApiFailed(GetObjectFromInterface(AValue, TZOLPageControlPage::StaticClass(), Page, false)) ||
        static_cast<TZOLPageControlPage*>(Page)->PageControl() != PageControl()) {
        AResult = E_INVALIDARG;
        return;
    }
    PageControl()->SetActiveIndex(static_cast<TZOLPageControlPage*>(Page)->PageIndex());
}

void TOVIXUIPageControl::ActiveChanging(TObject*, Integer ANewIndex)
{
    if (FAdding) return;
    // Allow starts as true, so the change goes ahead when no handler takes the event or the
    // handler leaves the flag alone.
    bool Allow = true;
    IOVIXUITabSheet* Sheet = TabSheetOf(PageControl()->Pages(ANewIndex));
    (void)Fire<IOVIXUIPageControlEvents>(
        [&](IOVIXUIPageControlEvents* E) { E->OnActivePageChanging(Sender(), Sheet, Allow); });
    // Thrown after Fire has returned and not inside the handler's call, so it reaches the tab
    // control and stops the change. By RTL convention EAbort is the silent exception, which shows
    // no error message.
    if (!Allow) throw EAbort();
}

void TOVIXUIPageControl::ActiveChanged(TObject*, Integer AIndex)
{
    if (FAdding) return;
    // The result of Fire is dropped, so the general change notice follows whether or not the
    // handler has page events.
    IOVIXUITabSheet* Sheet = TabSheetOf(PageControl()->Pages(AIndex));
    (void)Fire<IOVIXUIPageControlEvents>(
        [&](IOVIXUIPageControlEvents* E) { E->OnActivePageChanged(Sender(), Sheet); });
    NotifyChange();
}

// ---- The tab control ----

TComponent* TOVIXUITabControl::CreateComponent(TComponent* AOwner)
{
    auto* Tabs = TZOLTabControl::Create(AOwner);
    Tabs->OptionsView()->SetStyle(TZOLTabsStyle::tsHeaderAlt);
    // A starting value; id 34 lets the plug-in change the padding on all sides at once.
    Tabs->Padding()->SetAll(5);
    return Tabs;
}

void TOVIXUITabControl::MapProperties()
{
    inherited::MapProperties();
    MapIds({{31, u"ActiveIndex"}}, Control());
    MapIds({{32, u"TabPosition"}}, TabControl()->OptionsView());
    // The target is this adapter and not the view, so writing id 33 runs SetStyle, which adjusts
    // the tab width too. The page control maps its Style straight to the view.
    MapIds({{33, u"Style"}}, this);
    MapIds({{34, u"All"}}, TabControl()->Padding());
}

void TOVIXUITabControl::BindEvents()
{
    inherited::BindEvents();
    TabControl()->OnTabChanging = TZOLTabsActiveChangeEvent(this, &TOVIXUITabControl::ActiveChanging);
    TabControl()->OnTabChanged = TZOLTabsActiveChangeEvent(this, &TOVIXUITabControl::ActiveChanged);
}

void TOVIXUITabControl::UnbindEvents()
{
    TabControl()->OnTabChanging = nullptr;
    TabControl()->OnTabChanged = nullptr;
    inherited::UnbindEvents();
}

TZOLTabsStyle TOVIXUITabControl::Style()
{
    return TabControl()->OptionsView()->Style();
}

void TOVIXUITabControl::SetStyle(TZOLTabsStyle AValue)
{
    TZOLTabsOptionsView* View = TabControl()->OptionsView();
    View->SetStyle(AValue);
    // The width is written for both kinds of style. After a header style with 100, a return to
    // tsTab has to put 0 back, or the tabs would keep the header width.
    View->SetTabWidth(AValue == TZOLTabsStyle::tsTab ? 0 : HeaderTabWidth);
}

HRESULT TOVIXUITabControl::AddTab(IOVIXString* ACaption)
{
    return RunChecked([&] {
        UnicodeString Caption;
        HRESULT Result;
        // A caption that cannot be read returns its own code and adds no tab.
        if (!TryStringParam(ACaption, Caption, Result)) return Result;
        (void)TabControl()->Tabs()->Add(Caption);
        return S_OK;
    });
}

HRESULT TOVIXUITabControl::DeleteTab(Integer AIndex)
{
    return RunChecked([&] { TabControl()->Tabs()->Delete(AIndex); });
}

HRESULT TOVIXUITabControl::GetTab(Integer AIndex, IOVIXString** ACaption)
{
    // ACaption is cleared before the index is used, so a call that fails on it leaves nil. On
    // success Detach passes the string's reference to the caller.
    if (!ACaption) return E_POINTER;
    *ACaption = nullptr;
    return RunChecked(
        [&] { *ACaption = CreateOVIXString(TabControl()->Tabs()->Items(AIndex)->Caption()).Detach(); });
}

Integer TOVIXUITabControl::GetTabCount()
{
    HRESULT Result;
    // -1 means access was refused; a control without tabs gives 0.
    if (!CheckAccess(Result)) return -1;
    return TabControl()->Tabs()->Count();
}

void TOVIXUITabControl::ActiveChanging(TObject*, Integer ANewIndex)
{
    // Tabs have no adapters to look up, so the handler gets the bare index, and adding a tab needs
    // no quiet phase such as FAdding gives the page control.
    bool Allow = true;
    (void)Fire<IOVIXUITabControlEvents>(
        [&](IOVIXUITabControlEvents* E) { E->OnActiveTabChanging(Sender(), ANewIndex, Allow); });
    if (!Allow) throw EAbort();
}

void TOVIXUITabControl::ActiveChanged(TObject*, Integer AIndex)
{
    (void)Fire<IOVIXUITabControlEvents>([&](IOVIXUITabControlEvents* E) { E->OnActiveTabChanged(Sender(), AIndex); });
    // Sent in addition to the tab event, so a handler that knows just the general change event
    // still hears of the new tab.
    NotifyChange();
}
