#pragma once

// Controls for the control-layer tests: a windowed panel, a graphic shape and a form that record the
// messages a test asks for and let it answer any message, on a fresh null backend.

#include "TestWindows.h"

#include "UI.Controls.h"
#include "UI.Forms.h"
#include "UI.Timer.h"

#include "RTL.Strings.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct TControlMessage
{
    TControl* Control;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
};

// What the test controls received of the messages in Recorded, and the answers a test gives in place
// of a control's own handling.
struct TControlLog
{
    static inline std::vector<TControlMessage> Entries;
    static inline std::vector<UINT> Recorded;
    static inline std::map<std::pair<TControl*, UINT>, std::function<void(TMessage&)>> Answers;

    static void Clear() { Entries.clear(); }
    // "Name:MSG" for each entry, MSG one of the names given.
    static std::vector<std::string> Lines(const std::map<UINT, std::string>& Names);
    // The controls that received AMsg, in order.
    static std::vector<TControl*> Receivers(UINT AMsg);
};

// The name of the control that sent an event.
inline std::string NameOf(TObject* Sender)
{
    return UTF8Encode(static_cast<TControl*>(Sender)->Name());
}

// Records and answers for a test control, then hands the message on.
template <class TBase> bool LogMessage(TBase* Self, TMessage& Message)
{
    if (std::find(TControlLog::Recorded.begin(), TControlLog::Recorded.end(), Message.Msg) !=
        TControlLog::Recorded.end())
        TControlLog::Entries.push_back({Self, Message.Msg, Message.WParam, Message.LParam});
    if (auto It = TControlLog::Answers.find({Self, Message.Msg}); It != TControlLog::Answers.end()) {
        It->second(Message);
        return true;
    }
    return false;
}

// A control that records and answers messages, counts its paints and Loaded calls, and paints its
// client area with its Color.
template <class TBase> class TRecordingControl : public TBase
{
    RTL_CLASS_INLINE(TRecordingControl, TBase)
public:
    using TBase::TBase;

    Integer Paints = 0;
    Integer LoadedCalls = 0;

protected:
    void WndProc(TMessage& Message) override
    {
        if (!LogMessage(this, Message)) TBase::WndProc(Message);
    }
    void Paint() override
    {
        ++Paints;
        this->Canvas()->GetBrush()->SetColor(this->Color());
        this->Canvas()->FillRect(this->ClientRect());
    }
    void Loaded() override
    {
        TBase::Loaded();
        ++LoadedCalls;
    }
};

// A windowed control that accepts children.
class TTestPanel : public TRecordingControl<TCustomControl>
{
    RTL_CLASS(TTestPanel, TRecordingControl<TCustomControl>)
public:
    explicit TTestPanel(TComponent* AOwner);
};

class TTestShape : public TRecordingControl<TGraphicControl>
{
    RTL_CLASS(TTestShape, TRecordingControl<TGraphicControl>)
public:
    using TRecordingControl::TRecordingControl;
};

class TTestForm : public TCustomForm
{
    RTL_CLASS(TTestForm, TCustomForm)
public:
    explicit TTestForm(TComponent* AOwner) : TCustomForm(AOwner) {}

protected:
    void WndProc(TMessage& Message) override;
};

// Runs a procedure once from the message loop after a delay, as the user's next action would.
class TLater final : public TComponent
{
    RTL_CLASS_INLINE(TLater, TComponent)
public:
    explicit TLater(TComponent* AOwner) : TComponent(AOwner), FTimer(TTimer::Create(this)) {}

    // Freed with AOwner.
    static void Run(TComponent* AOwner, Cardinal ADelay, std::function<void()> AProc)
    {
        TLater* Later = TLater::Create(AOwner);
        Later->FProc = std::move(AProc);
        Later->FTimer->SetInterval(ADelay);
        Later->FTimer->SetOnTimer(TNotifyEvent(Later, &TLater::Fire));
    }

private:
    void Fire(TObject*)
    {
        FTimer->SetEnabled(false);
        FProc();
    }

    TTimer* FTimer;
    std::function<void()> FProc;
};

// Runs the application's loop (HandleMessage) until ADone holds; false when it still does not after
// AMaxPasses messages and idle waits.
bool RunApplicationUntil(const std::function<bool()>& ADone, Integer AMaxPasses = 1000);

// A null backend, a recording log and helpers to build trees.
class TControlTest : public TWindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A form at ABounds (screen) with the test's controls' parent set; not shown.
    TTestForm* NewForm(const TRect& ABounds, const UnicodeString& AName = u"Form");
    template <class T>
    T* New(TWinControl* AParent, const UnicodeString& AName, const TRect& ABounds,
           TComponent* AOwner = nullptr)
    {
        T* Control = T::Create(AOwner ? AOwner : Owner);
        Control->SetName(AName);
        Control->SetBoundsRect(ABounds);
        Control->SetParent(AParent);
        return Control;
    }
    // Shows the form and lets it paint.
    void ShowAndPaint(TTestForm* AForm);
    // The screen's pixel as 0xRRGGBB.
    [[nodiscard]] uint32_t ScreenAt(Integer X, Integer Y) const;

    // Owns every control a test makes.
    TComponent* Owner = nullptr;
};
