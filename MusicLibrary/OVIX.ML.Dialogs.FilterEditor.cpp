/*
 * Builds the filter editor dialog in code and moves a filter between a TJEBFilter and the filter
 * control. AfterCreate makes the frame: background, page control, scroll box, buttons and the OK
 * action. The filter control needs a data provider, so CreateFilterControl adds it later; that
 * call must come before LoadFilter and SaveFilter, which use the control without a check. OK runs
 * through an action, so a derived dialog can change when it is enabled and what it does by
 * overriding the two handlers.
 */
#include "OVIX.ML.Dialogs.FilterEditor.h"

#include "OVIX.ML.Dialogs.FilterEditor.Classes.h"

#include "OVIX.Background.h"

#include "UI.Actions.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ScrollBox.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Dialogs.Strings.h"

RTL_REGISTER_CLASS(TOVIXMLFilterEditorDialog);

namespace {

constexpr const char16_t* FilterEditorSection = u"OVIXMLFilterEditorDialog";

} // namespace

void TOVIXMLFilterEditorDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetName(FilterEditorSection);
    SetCaption(u"Filter");
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poScreenCenter);
    SetShowHint(true);
    SetClientWidth(DefaultClientWidth);
    SetClientHeight(DefaultClientHeight);
    Constraints()->SetMinWidth(MinWidth);
    Constraints()->SetMinHeight(MinHeight);

    Background = TOVIXBackground::Create(this);
    Background->SetName(u"Background");
    Background->SetAlign(TAlign::alClient);
    Background->SetParent(this);
    // The handler is connected before the page control and the scroll box exist, so
    // BackgroundResourceChanged has to cope with a call that comes in between.
    Background->OnResourceChanged = TNotifyEvent(this, &TOVIXMLFilterEditorDialog::BackgroundResourceChanged);

    pcTabs = TZOLPageControl::Create(this);
    pcTabs->SetName(u"pcTabs");
    pcTabs->SetAlign(TAlign::alClient);
    pcTabs->OptionsView()->SetStyle(TZOLTabsStyle::tsHeaderAlt);
    pcTabs->OptionsView()->SetTabWidth(TabWidth);
    pcTabs->SetParent(Background);
    pcpFilter = pcTabs->AddPage(u"Filter");
    pcpFilter->SetName(u"pcpFilter");

    sbFilterControl = TZOLScrollBox::Create(this);
    sbFilterControl->SetName(u"sbFilterControl");
    sbFilterControl->SetAlign(TAlign::alClient);
    sbFilterControl->Margins()->SetAll(3);
    sbFilterControl->SetBorderStyle(TBorderStyle::bsNone);
    sbFilterControl->SetParent(pcpFilter);

    btnOK = NewFooterButton(u"btnOK", mrOk);
    btnOK->SetDefault(true);
    btnCancel = NewFooterButton(u"btnCancel", mrCancel);
    btnCancel->SetCancel(true);

    // The action takes over the OK button: OKActionUpdate decides whether it is enabled, and a
    // click ends in OKActionExecute.
    alActions = TActionList::Create(this);
    alActions->SetName(u"alActions");
    FOKAction = TAction::Create(this);
    FOKAction->SetName(u"acOK");
    FOKAction->SetActionList(alActions);
    FOKAction->SetOnExecute(TNotifyEvent(this, &TOVIXMLFilterEditorDialog::OKActionExecute));
    static_cast<TBasicAction*>(FOKAction)->OnUpdate =
        TNotifyEvent(this, &TOVIXMLFilterEditorDialog::OKActionUpdate);
    btnOK->SetAction(FOKAction);
}

TZOLButton* TOVIXMLFilterEditorDialog::NewFooterButton(const UnicodeString& AName, TModalResult AResult)
{
    TZOLButton* Result = TZOLButton::Create(this);
    Result->SetName(AName);
    Result->SetBounds(0, 0, 100, 25);
    Result->SetModalResult(AResult);
    // A button on the background joins its footer.
    Result->SetParent(Background);
    return Result;
}

void TOVIXMLFilterEditorDialog::BeforeDestruction()
{
    delete FFilterControl;
    // With the pointer null, BackgroundResourceChanged skips the deleted control if it is called
    // during the rest of the destruction.
    FFilterControl = nullptr;
    inherited::BeforeDestruction();
}

void TOVIXMLFilterEditorDialog::DoShow()
{
    inherited::DoShow();
    // The OK button is linked to the action, so its caption goes there; Cancel has no action and
    // takes its caption directly.
    FOKAction->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbOK));
    btnCancel->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));
    FOKAction->Update();
    if (pcTabs->CanFocus()) SetActiveControl(pcTabs);
}

void TOVIXMLFilterEditorDialog::CreateFilterControl(TJEBDataProvider* ADataProvider)
{
    FFilterControl = TJEBFilterControl::Create(ADataProvider);
    FFilterControl->SetName(u"FilterControl");
    FFilterControl->SetAlign(TAlign::alTop);
    FFilterControl->SetParent(sbFilterControl);
    FFilterControl->SetTabOrder(0);
    FFilterControl->Localize(FilterEditorSection, FFilterControl->Name());
    // The control did not exist at earlier colour changes, so it picks up the current content
    // colour now.
    BackgroundResourceChanged();
}

void TOVIXMLFilterEditorDialog::LoadFilter(TJEBFilter* AFilter)
{
    FFilterControl->LoadFromFilter(AFilter);
}

void TOVIXMLFilterEditorDialog::SaveFilter(TJEBFilter* AFilter)
{
    FFilterControl->SaveToFilter(AFilter);
}

void TOVIXMLFilterEditorDialog::BackgroundResourceChanged(TObject*)
{
    // The scroll box is created after the page control, so once it is there, pcTabs can be used as
    // well.
    if (!sbFilterControl) return;
    const TAlphaColor Content = pcTabs->Style()->ColorContent()->GetValue();
    sbFilterControl->Style()->ColorContent1()->SetValue(Content);
    if (FFilterControl) FFilterControl->SetColor(zoAlphaColorToColor(Content));
}

void TOVIXMLFilterEditorDialog::OKActionUpdate(TObject*)
{
    FOKAction->SetEnabled(CanApply());
}

void TOVIXMLFilterEditorDialog::OKActionExecute(TObject*)
{
    // In a modal dialog a result other than mrNone ends the modal loop, and ShowModal returns it.
    SetModalResult(mrOk);
}
