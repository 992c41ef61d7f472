#include "TestControls.h"

#include "UI.Application.h"

#include "Graphics.Colors.h"

#include "RTL.Strings.h"

// The properties a shown control publishes, in the platform's order (the parent flags before the
// values they stand for).
template <class C> void PublishControl(TPublisher<C>& P)
{
    P.Property(u"Align", &C::Align, &C::SetAlign).Default(TAlign::alNone);
    P.Property(u"Anchors", &C::Anchors, &C::SetAnchors).Stored(&C::IsAnchorsStored);
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"ParentColor", &C::ParentColor, &C::SetParentColor).Default(true);
    P.Property(u"Color", &C::Color, &C::SetColor).Stored(&C::IsColorStored);
    P.Property(u"Constraints", &C::Constraints, &C::SetConstraints);
    P.Property(u"Enabled", &C::Enabled, &C::SetEnabled).Default(true);
    P.Property(u"ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
    P.Property(u"Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
    P.Property(u"ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint).Default(true);
    P.Property(u"ShowHint", &C::ShowHint, &C::SetShowHint).Stored(&C::IsShowHintStored);
    P.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
}

RTL_PUBLISH(TTestPanel)
{
    PublishControl(P);
    P.Property(u"Padding", &TTestPanel::Padding, &TTestPanel::SetPadding);
    P.Property(u"TabOrder", &TTestPanel::TabOrder, &TTestPanel::SetTabOrder).Default(-1);
    P.Property(u"TabStop", &TTestPanel::TabStop, &TTestPanel::SetTabStop).Default(false);
}

RTL_PUBLISH(TTestShape)
{
    PublishControl(P);
}

RTL_PUBLISH(TTestForm)
{
    P.Property(u"Caption", &TTestForm::Caption, &TTestForm::SetCaption);
}

// ---- The log ----

std::vector<std::string> TControlLog::Lines(const std::map<UINT, std::string>& Names)
{
    std::vector<std::string> Result;
    for (const TControlMessage& E : Entries)
        if (auto It = Names.find(E.Msg); It != Names.end())
            Result.push_back(UTF8Encode(E.Control->Name()) + ":" + It->second);
    return Result;
}

std::vector<TControl*> TControlLog::Receivers(UINT AMsg)
{
    std::vector<TControl*> Result;
    for (const TControlMessage& E : Entries)
        if (E.Msg == AMsg) Result.push_back(E.Control);
    return Result;
}

// ---- The controls ----

TTestPanel::TTestPanel(TComponent* AOwner) : TRecordingControl(AOwner)
{
    FControlStyle.Include(TControlStyleItem::csAcceptsControls);
}

void TTestForm::WndProc(TMessage& Message)
{
    if (!LogMessage(this, Message)) inherited::WndProc(Message);
}

// ---- The fixture ----

void TControlTest::SetUp()
{
    TWindowTest::SetUp();
    TControlLog::Clear();
    TControlLog::Recorded.clear();
    TControlLog::Answers.clear();
    Owner = TComponent::Create(nullptr);
}

void TControlTest::TearDown()
{
    TControlLog::Answers.clear();
    delete Owner;
    PumpMessages();
    // The next test starts with an application of its own.
    delete Application();
    TWindowTest::TearDown();
}

TTestForm* TControlTest::NewForm(const TRect& ABounds, const UnicodeString& AName)
{
    TTestForm* Form = TTestForm::Create(Owner);
    Form->SetName(AName);
    Form->SetBoundsRect(ABounds);
    return Form;
}

void TControlTest::ShowAndPaint(TTestForm* AForm)
{
    AForm->Show();
    PumpMessages();
}

uint32_t TControlTest::ScreenAt(Integer X, Integer Y) const
{
    return Null->Compose(Bounds(X, Y, 1, 1))[0] & 0xFFFFFF;
}

bool RunApplicationUntil(const std::function<bool()>& ADone, Integer AMaxPasses)
{
    // A far timer: a wait with nothing else to do jumps the virtual clock to it instead of blocking.
    const UINT_PTR Guard = SetTimer(nullptr, 0, 3600000, [](HWND, UINT, UINT_PTR, Cardinal) {});
    bool Done = ADone();
    for (Integer Pass = 0; !Done && Pass < AMaxPasses; ++Pass) {
        Application()->HandleMessage();
        Done = ADone();
    }
    KillTimer(nullptr, Guard);
    return Done;
}
