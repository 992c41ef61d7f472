/*
 * Keeps the name and remaining seconds of the scheduler's nearest task and offers them to skins as
 * pins. Data enters through CoreMessage, which checks the incoming record, updates the cached
 * fields and reports the pins whose content changed. The services defined here store nothing
 * themselves: on each read they go back to their owner, so the provider's fields are the one
 * shared state. The hook set in the constructor lasts until BeforeDestruction.
 */
#include "VOZ.Providers.Scheduler.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Core.h"

#include "OS.Memory.h"
#include "ZOL.MUI.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Properties.h"

#include <cmath>

RTL_PUBLISH(TVOZProviderScheduler)
{
    P.Property(u"State", &TVOZProviderScheduler::State);
}
RTL_DEFINE_CLASS(TVOZProviderSchedulerTimeService);
RTL_DEFINE_CLASS(TVOZProviderSchedulerDisplayValueService);
RTL_DEFINE_CLASS(TVOZProviderSchedulerTaskService);

namespace {

TVOZProviderScheduler* SchedulerOf(TObject* AOwner)
{
    // The cast is unchecked, so these services may only be created with a TVOZProviderScheduler as
    // owner.
    return static_cast<TVOZProviderScheduler*>(AOwner);
}

} // namespace

TVOZProviderScheduler::TVOZProviderScheduler(TComponent* AOwner) : TImplements(AOwner)
{
    IOVIXServiceMessageDispatcher* Dispatcher = TOVIXCore::GetInstance()->Dispatcher();
    FHooked = ApiSucceeded(Dispatcher->Hook(this));
    FNearestTaskMessageID = Dispatcher->Register(UnicodeString(SchedulerNearestTaskMessage).c_str());
    RegisterService(u"DisplayValue", TVOZProviderSchedulerDisplayValueService::Create(this));
    RegisterService(u"State", TVOZBindingProviderBooleanPropertyBasedService::Create(this, u"State"));
    RegisterService(u"Task", TVOZProviderSchedulerTaskService::Create(this));
}

void TVOZProviderScheduler::BeforeDestruction()
{
    // Unhooks before the base class tears down, so no message arrives at a half-destroyed
    // provider.
    if (FHooked) (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(this);
    FHooked = false;
    TImplements::BeforeDestruction();
}

TObject* TVOZProviderScheduler::CreateTimeService()
{
    return TVOZProviderSchedulerTimeService::Create(this);
}

void TVOZProviderScheduler::TimeChanged()
{
    // The display text contains the time, so it goes stale together with "Time".
    Changed(u"DisplayValue");
    Changed(u"Time");
}

UnicodeString TVOZProviderScheduler::BuildText(const UnicodeString& APrefix, const UnicodeString& ASeparator,
                                               bool ADotsHidden) const
{
    UnicodeString Text = APrefix;
    auto Append = [&](const UnicodeString& APart) {
        // An empty prefix leaves no leading separator: the first part starts the text.
        if (!Text.empty()) Text += ASeparator;
        Text += APart;
    };
    if (!FTaskName.empty()) Append(FTaskName);
    // Seconds arrive as whole numbers, so this leaves out the time only at 0.
    if (std::fabs(FRemainingSeconds) > 0.0001f)
        Append(TZOLTimeFormat::Format(FRemainingSeconds, ADotsHidden ? u"HMS; ;Z" : u"HMS;:;Z"));
    return Text;
}

UnicodeString TVOZProviderScheduler::SchedulerHint() const
{
    // The hint keeps its separators visible whatever the blink phase.
    return BuildText(LangGet(u"OVIX", u"N7"), u"\r\n", false);
}

void TVOZProviderScheduler::CoreMessage(Integer AMessage, Integer /*AParam1*/, void* AParam2, HRESULT& /*AResult*/)
{
    if (AMessage != FNearestTaskMessageID || FNearestTaskMessageID == 0) return;
    Integer Size = 0;
    HRESULT Result;
    TOVIXSchedulerNearestTask Record;
    // The leading size field must equal 24 before the whole record is copied; otherwise the cached
    // task stays as it was.
    if (!TryReadInt32Param(AParam2, Size, Result) || Size != Integer(sizeof(Record)) ||
        !TryReadMemory(&Record, AParam2, sizeof(Record)))
        return;
    FRemainingSeconds = float(Record.Seconds);
    // Converts seconds to days: 43200 s gives 0.5.
    SetValue(double(FRemainingSeconds) * 1000 / 86400000);
    // FState still holds the previous message's state below, so a new task's first message shows
    // the separator and hiding starts with the second.
    const bool State = Record.Name != nullptr;
    // Blinks with each message while a task is pending; shown once none is.
    SetHideDots(State && FState && !HideDots());
    if (State != FState) {
        FState = State;
        Changed(u"State");
    }
    UnicodeString Name;
    // An unreadable name becomes empty, while State stays true.
    if (Record.Name && ApiFailed(ReadTextParam(Record.Name, -1, Name))) Name.clear();
    if (Name == FTaskName) return;
    FTaskName = Name;
    Changed(u"DisplayValue");
    Changed(u"Task");
}

// ---- Services ----

UnicodeString TVOZProviderSchedulerTimeService::GetHint()
{
    return SchedulerOf(Owner())->SchedulerHint();
}

UnicodeString TVOZProviderSchedulerDisplayValueService::GetText()
{
    TVOZProviderScheduler* Scheduler = SchedulerOf(Owner());
    return Scheduler->BuildText({}, u", ", Scheduler->HideDots());
}

UnicodeString TVOZProviderSchedulerDisplayValueService::GetHint()
{
    return SchedulerOf(Owner())->SchedulerHint();
}

UnicodeString TVOZProviderSchedulerTaskService::GetText()
{
    return SchedulerOf(Owner())->TaskName();
}

UnicodeString TVOZProviderSchedulerTaskService::GetHint()
{
    return SchedulerOf(Owner())->SchedulerHint();
}
