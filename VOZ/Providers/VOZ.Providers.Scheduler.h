#pragma once

// The scheduler provider: the nearest task of the player's scheduler (its name, the time left, a
// separator that blinks with every message while a task is pending), from the named core message
// "OVIX.Scheduler.MSG.NearestTask". Its "Time" is the remaining time. GUI thread only.

#include "VOZ.Providers.Time.h"

#include "OVIX.API.h"

// The message's record, as the scheduler sends it.
struct TOVIXSchedulerNearestTask
{
    Integer Size = sizeof(TOVIXSchedulerNearestTask);
    Integer Reserved = 0;
    // Nil when no task is pending.
    const Char* Name = nullptr;
    UInt64 Seconds = 0;
};
static_assert(sizeof(TOVIXSchedulerNearestTask) == 24 && offsetof(TOVIXSchedulerNearestTask, Name) == 8 &&
              offsetof(TOVIXSchedulerNearestTask, Seconds) == 16);

inline constexpr UnicodeStringView SchedulerNearestTaskMessage = u"OVIX.Scheduler.MSG.NearestTask";

class TVOZProviderScheduler : public TImplements<TVOZProviderTime, IOVIXMessageHook>
{
    RTL_CLASS(TVOZProviderScheduler, TVOZProviderTime)
public:
    explicit TVOZProviderScheduler(TComponent* AOwner);
    void BeforeDestruction() override;

    [[nodiscard]] bool State() const noexcept { return FState; }
    [[nodiscard]] float RemainingSeconds() const noexcept { return FRemainingSeconds; }
    [[nodiscard]] const UnicodeString& TaskName() const noexcept { return FTaskName; }

    // APrefix, the task and the remaining time, each after ASeparator; the time's parts joined by a blank
    // when ADotsHidden.
    [[nodiscard]] UnicodeString BuildText(const UnicodeString& APrefix, const UnicodeString& ASeparator,
                                          bool ADotsHidden) const;
    // The language's "OVIX"/"N7", then the task and the time on lines of their own.
    [[nodiscard]] UnicodeString SchedulerHint() const;

    // IOVIXMessageHook: records of 24 bytes only, read checked.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

protected:
    [[nodiscard]] TObject* CreateTimeService() override;
    void TimeChanged() override;

private:
    Integer FNearestTaskMessageID = 0;
    bool FState = false;
    float FRemainingSeconds = 0;
    UnicodeString FTaskName;
    bool FHooked = false;
};

class TVOZProviderSchedulerTimeService : public TImplements<TVOZProviderTimeService, IVOZBindingServiceHint>
{
    RTL_CLASS(TVOZProviderSchedulerTimeService, TVOZProviderTimeService)
public:
    explicit TVOZProviderSchedulerTimeService(TVOZProviderScheduler* AOwner) : TImplements(AOwner) {}
    [[nodiscard]] UnicodeString GetHint() override;
};

class TVOZProviderSchedulerDisplayValueService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText, IVOZBindingServiceHint>
{
    RTL_CLASS(TVOZProviderSchedulerDisplayValueService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    // "Shutdown, 1:02:05"; "Shutdown, 1 02 05" while the separator is hidden.
    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] UnicodeString GetHint() override;
};

class TVOZProviderSchedulerTaskService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText, IVOZBindingServiceHint>
{
    RTL_CLASS(TVOZProviderSchedulerTaskService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] UnicodeString GetHint() override;
};
