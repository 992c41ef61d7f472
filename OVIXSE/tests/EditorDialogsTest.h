#pragma once

// The editor dialogs' bench: dialogs run modally with steps played inside, the English texts loaded, and
// the skin engine with the skin's own forms (made as the forms helper makes them) beside a built-in form
// of the editor (listed in the engine's forms, not made by it).

#include "TestModal.h"
#include "TestZOLControls.h"
#include "VOZControlsTestSupport.h"

#include "OVIXSE.Helpers.h"

#include "VOZ.Manager.h"
#include "VOZ.Scenes.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Dialogs.MessageBox.h"

#include "UI.Screen.h"

class TEditorDialogTest : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        LangFile()->LoadFromFile(u"english.lng");
        VOZManager()->SceneClass = ClassOf<TVOZScene>();
    }
    void TearDown() override
    {
        VOZManagerFree();
        TModalTest::TearDown();
    }
    static TVOZScene* NewOwnForm(const UnicodeString& AName) { return TOVIXSEFormsHelper::CreateForm(AName); }
    static TVOZScene* NewBuiltInForm(const UnicodeString& AName)
    {
        TVOZScene* Scene = TVOZScene::Create();
        VOZManager()->InsertComponent(Scene);
        Scene->SetName(AName);
        VOZManager()->Forms()->Add(Scene);
        return Scene;
    }
    // The client container that the forms helper gives a new form.
    static TVOZLayoutContainer* ClientOf(TVOZScene* AForm)
    {
        return static_cast<TVOZLayoutContainer*>(AForm->Layout()->GetItem(0));
    }
    // A left click in the middle of AControl, a second after the last.
    void Click(TControl* AControl)
    {
        ClickOnce(Null, AControl, {AControl->Width() / 2, AControl->Height() / 2});
    }
    // The same left for the running loop, for a click that opens a dialog of its own: the next step runs
    // inside that dialog.
    void InjectClick(TControl* AControl)
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->Click(TMouseButton::mbLeft,
                    AControl->ClientToScreen({AControl->Width() / 2, AControl->Height() / 2}));
    }
    // The open modal dialog of class T, also below another modal one; nullptr when none is open.
    template <class T> static T* Open()
    {
        for (Integer I = 0; I < Screen()->CustomFormCount(); ++I)
            if (auto* Form = dynamic_cast<T*>(Screen()->CustomForms(I));
                Form && Form->FormState().Contains(TFormStateItem::fsModal))
                return Form;
        return nullptr;
    }
    // The message box answered.
    static void Answer(TModalResult AResult)
    {
        if (auto* Box = Open<TZOLMessageDialog>())
            Box->SetModalResult(AResult);
        else
            ADD_FAILURE() << "no question";
    }
    // A left click on the box of a check box or radio button.
    void ClickBox(TControl* ABox) { ClickOnce(Null, ABox, {6, ABox->Height() / 2}); }
    // A check box clicked as the user would.
    static void Toggle(TZOLCustomCheckBox* ABox) { ABox->ChangeState(!ABox->Checked()); }
};
