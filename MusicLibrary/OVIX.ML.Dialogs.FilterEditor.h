#pragma once

// The filter editor dialog: a page control whose first page holds the filter editor control in a scroll
// box, over the branded background with OK and Cancel in its footer. It serves as the base of the
// preimage dialog. GUI thread only.

#include "ZOL.UI.Forms.h"

class TAction;
class TActionList;
class TJEBDataProvider;
class TJEBFilter;
class TJEBFilterControl;
class TOVIXBackground;
class TZOLButton;
class TZOLPageControl;
class TZOLPageControlPage;
class TZOLScrollBox;

class TOVIXMLFilterEditorDialog : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXMLFilterEditorDialog, TZOLLocalizableForm)
public:
    // At 96 DPI.
    static constexpr Integer DefaultClientWidth = 684;
    static constexpr Integer DefaultClientHeight = 501;
    static constexpr Integer MinWidth = 700;
    static constexpr Integer MinHeight = 540;
    static constexpr Integer TabWidth = 100;

    explicit TOVIXMLFilterEditorDialog(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}
    // The filter control goes first.
    void BeforeDestruction() override;

    // The filter control over the provider, named "FilterControl", first in the scroll box and localized
    // from the section "OVIXMLFilterEditorDialog.FilterControl".
    void CreateFilterControl(TJEBDataProvider* ADataProvider);
    virtual void LoadFilter(TJEBFilter* AFilter);
    virtual void SaveFilter(TJEBFilter* AFilter);
    [[nodiscard]] virtual bool CanApply() { return true; }
    // The scroll box and the filter control take the page control's content colour.
    void BackgroundResourceChanged(TObject* Sender = nullptr);

    [[nodiscard]] TJEBFilterControl* FilterControl() const noexcept { return FFilterControl; }
    [[nodiscard]] TAction* OKAction() const noexcept { return FOKAction; }

    // The components, named as their fields.
    TOVIXBackground* Background = nullptr;
    TZOLPageControl* pcTabs = nullptr;
    TZOLPageControlPage* pcpFilter = nullptr;
    TZOLScrollBox* sbFilterControl = nullptr;
    TZOLButton* btnOK = nullptr;
    TZOLButton* btnCancel = nullptr;
    TActionList* alActions = nullptr;

protected:
    void AfterCreate() override;
    void DoShow() override;
    virtual void OKActionUpdate(TObject* Sender);
    virtual void OKActionExecute(TObject* Sender);
    [[nodiscard]] TZOLButton* NewFooterButton(const UnicodeString& AName, TModalResult AResult);

private:
    TJEBFilterControl* FFilterControl = nullptr;
    TAction* FOKAction = nullptr;
};
