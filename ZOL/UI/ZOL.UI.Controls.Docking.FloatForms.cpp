#include "ZOL.UI.Controls.Docking.h"

#include "UI.MessageQueue.h"

RTL_DEFINE_CLASS(TZOLFloatDockForm);

TZOLFloatDockForm::TZOLFloatDockForm(TZOLDockSite* ASite) : TZOLForm(nullptr), FDockSite(ASite)
{
    SetBorderStyle(TFormBorderStyle::bsSizeToolWin);
    SetPosition(TPosition::poDesigned);
    SetPopupParent(GetParentForm(ASite));
    SetShowInTaskBar(TShowInTaskbar::stNever);
    ASite->FFloatForms.push_back(this);
    FGroup = TZOLDockGroup::Create(ASite->Owner());
    FGroup->SetAlign(TAlign::alClient);
    FGroup->SetParent(this);
}

TZOLFloatDockForm::~TZOLFloatDockForm()
{
    std::erase(FDockSite->FFloatForms, this);
}

void TZOLFloatDockForm::CreateWnd()
{
    inherited::CreateWnd();
    UpdateCaption();
}

void TZOLFloatDockForm::UpdateCaption()
{
    if (FGroup && FGroup->Parent() == this) SetCaption(FGroup->ToString());
}

void TZOLFloatDockForm::DoClose(TCloseAction& Action)
{
    inherited::DoClose(Action);
    if (FGroup && FGroup->Parent() == this)
        for (Integer I = 0, Count = FGroup->DockControlCount(); I < Count; ++I)
            FGroup->DockControls(I)->Hide();
    Action = TCloseAction::caNone;
}

void TZOLFloatDockForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DOCKING_PACK:
        if (!FGroup || FGroup->Parent() != this || FGroup->DockControlCount() == 0) Release();
        return;
    case CM_DOCKING_UPDATETEXT:
        return UpdateCaption();
    case CM_DOCKING_VISIBILITYCHANGED:
        if (FGroup && FGroup->Parent() == this) SetVisible(FGroup->Visible());
        return;
    default:
        inherited::Dispatch(Message);
    }
}

void TZOLFloatDockForm::CMControlChange(TMessage& Message)
{
    inherited::CMControlChange(Message);
    if (!Message.LParam && reinterpret_cast<TControl*>(Message.WParam) == FGroup) FGroup = nullptr;
    if (ComponentState().Contains(TComponentStateItem::csDestroying) || !HandleAllocated()) return;
    PostMessage(Handle(), CM_DOCKING_UPDATETEXT, 0, 0);
    PostMessage(Handle(), CM_DOCKING_PACK, 0, 0);
}
