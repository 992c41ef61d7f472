#pragma once

// The adapters of the page control, its pages and the tab control that plug-ins create through the GUI
// service. Both controls show their tabs in the tsHeaderAlt style; a change of the active tab is asked of
// the handler first (a refusal cancels it by a silent abort), then told to it and followed by OnChanged.
// The unit registers the two controls with the service by their interface ids.

#include "OVIX.UI.Controls.h"

#include "ZOL.UI.Controls.TabControl.h"

#include <map>

// A page of the page control, which owns it. 31 Caption, 32 PageIndex, 33 PageVisible.
class TOVIXUIPageControlTabSheet final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUITabSheet>
{
    RTL_CLASS(TOVIXUIPageControlTabSheet, TOVIXUIWinControl)
public:
    TOVIXUIPageControlTabSheet(IInterface* AEventsHandler, TZOLPageControlPage* APage);

    IInterface* Sender() override { return static_cast<IOVIXUITabSheet*>(this); }

protected:
    void MapProperties() override;
};

// A TZOLPageControl. 31 ActiveIndex (also as an object: the active page's tab sheet), 32 TabPosition, 33
// Style. The tab sheets of the pages added here are kept by page; AddPage fires no change events.
class TOVIXUIPageControl final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUIPageControl>
{
    RTL_CLASS(TOVIXUIPageControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    [[nodiscard]] TZOLPageControl* PageControl() { return static_cast<TZOLPageControl*>(Control()); }

    // IOVIXUIPageControl
    HRESULT AddPage(IOVIXString* AName, IOVIXUITabSheet** ATabSheet) override;
    HRESULT DeletePage(Integer AIndex) override;
    HRESULT DeletePageObject(IOVIXUITabSheet* ATabSheet) override;
    HRESULT GetPage(Integer AIndex, IOVIXUITabSheet** ATabSheet) override;
    Integer GetPageCount() override;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    // The page at AIndex; EListError outside the pages.
    [[nodiscard]] TZOLPageControlPage* PageAt(Integer AIndex);
    // The tab sheet kept for the page; nil for a page added otherwise.
    [[nodiscard]] IOVIXUITabSheet* TabSheetOf(TZOLPageControlPage* APage);
    void ActiveChanging(TObject* Sender, Integer ANewIndex);
    void ActiveChanged(TObject* Sender, Integer AIndex);

    std::map<TZOLPageControlPage*, TInterfacePtr<IOVIXUITabSheet>> FTabSheets;
    bool FAdding = false;
};

// A TZOLTabControl, padding 5. 31 ActiveIndex, 32 TabPosition, 33 Style (published here), 34 the
// padding on all sides.
class TOVIXUITabControl final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUITabControl>
{
    RTL_CLASS(TOVIXUITabControl, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    [[nodiscard]] TZOLTabControl* TabControl() { return static_cast<TZOLTabControl*>(Control()); }

    // IOVIXUITabControl
    HRESULT AddTab(IOVIXString* ACaption) override;
    HRESULT DeleteTab(Integer AIndex) override;
    HRESULT GetTab(Integer AIndex, IOVIXString** ACaption) override;
    Integer GetTabCount() override;

    // Published: the tab style; a header style makes every tab 100 wide, tsTab sizes them by caption.
    [[nodiscard]] TZOLTabsStyle Style();
    void SetStyle(TZOLTabsStyle AValue);

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;

private:
    void ActiveChanging(TObject* Sender, Integer ANewIndex);
    void ActiveChanged(TObject* Sender, Integer AIndex);
};
