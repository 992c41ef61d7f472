#pragma once

// Drives a modal loop from inside: each step runs on a timer tick of its own, after the loop handled what
// the step before injected. What a step injected after the key that closed the form (the release of a
// modifier) is lost with it: see ReleaseModifiers. A watchdog ends the modal form with mrAbort when the steps
// are done and the form is still open, so that a failing test does not hang (the virtual clock makes the wait
// instant).

#include "TestLoop.h"
#include "TestWindows.h"

#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.NullBackend.h"
#include "UI.Screen.h"
#include "UI.Timer.h"

#include <functional>
#include <memory>
#include <vector>

// The platform's key state keeps a modifier down when its release came after the focused form closed
// (no window took it): a form of its own takes the releases.
inline void ReleaseModifiers(TNullBackend* ANull)
{
    std::unique_ptr<TForm> Form(TForm::Create(nullptr));
    Form->SetBounds(0, 0, 50, 50);
    Form->Show();
    for (Word Key : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU})
        if (GetKeyState(Key) < 0) ANull->KeyUp(Key);
    PumpMessages();
}

class TModalScript : public TObject
{
    RTL_CLASS_INLINE(TModalScript, TObject)
public:
    using TStep = std::function<void()>;

    explicit TModalScript(std::vector<TStep> ASteps)
        : FSteps(std::move(ASteps)), FTimer(TTimer::Create(nullptr))
    {
        FTimer->SetInterval(10);
        FTimer->SetOnTimer(TNotifyEvent(this, &TModalScript::Tick));
    }
    ~TModalScript() override { delete FTimer; }

    // The modal form, nullptr outside a modal loop.
    [[nodiscard]] static TCustomForm* ModalForm()
    {
        for (Integer I = 0; I < Screen()->CustomFormCount(); ++I)
            if (TCustomForm* Form = Screen()->CustomForms(I);
                Form->FormState().Contains(TFormStateItem::fsModal))
                return Form;
        return nullptr;
    }
    [[nodiscard]] bool Finished() const { return FNext == FSteps.size(); }

private:
    void Tick(TObject*)
    {
        TCustomForm* Form = ModalForm();
        if (!Form) return;
        if (FNext < FSteps.size()) {
            FSteps[FNext++]();
        } else if (++FIdleTicks > 20) {
            Form->SetModalResult(mrAbort);
        }
    }

    std::vector<TStep> FSteps;
    size_t FNext = 0;
    Integer FIdleTicks = 0;
    TTimer* FTimer;
};

// A window test on one monitor of 1920 x 1080 at 96 DPI whose dialogs run modally with steps played inside.
class TModalTest : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96}});
    }
    void TearDown() override
    {
        PumpMessages();
        TWindowTest::TearDown();
    }
    // Runs ACall, which shows a dialog modally, with the steps played inside the dialog's loop.
    template <class F> auto RunModal(std::vector<TModalScript::TStep> ASteps, F&& ACall)
    {
        const std::unique_ptr<TModalScript> Script(TModalScript::Create(std::move(ASteps)));
        auto Result = ACall();
        ReleaseModifiers(Null);
        EXPECT_TRUE(Script->Finished()) << "the dialog closed before the last step";
        return Result;
    }
    // The modal form as a T, nullptr when none is open.
    template <class T> static T* ModalDialog() { return dynamic_cast<T*>(TModalScript::ModalForm()); }
};
