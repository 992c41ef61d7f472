/*
 * Batches change notifications and turns the progress of weighted stages into one percentage.
 * Lockable objects gather change bits in a pending set while their lock count is above zero, and
 * Changed passes the set to DoChanged once the count is zero. The progress calculator expects
 * AddStage, BeginProcess, SetStageProgress and NextStage, then EndProcess, with FActive telling
 * whether a process is running.
 */
#include "ZOL.Classes.h"

#include "RTL.Exceptions.h"
#include "ZOL.Generics.Collections.h"
#include "ZOL.Utils.Math.h"

#include <cmath>

RTL_REGISTER_CLASS(TZOLInterfacedObject);
RTL_REGISTER_CLASS(TZOLUnknownObject);
RTL_REGISTER_CLASS(TZOLUnknownPersistent);
RTL_REGISTER_CLASS(TZOLLockablePersistent);
RTL_REGISTER_CLASS(TZOLProgressCalculator);

namespace {

inline constexpr const char16_t* SInvalidPointerZOL = u"Invalid Pointer";
inline constexpr const char16_t* SStagesLocked = u"Cannot modify stages while process is active";
inline constexpr const char16_t* SWeightNotPositive = u"W <= 0";
inline constexpr const char16_t* SProcessStarted = u"Process is already started";
inline constexpr const char16_t* SNoStages = u"Stages were not defined";
inline constexpr const char16_t* SProcessNotStarted = u"Process was not started";

// The platform's default tolerance for single-precision zero tests.
constexpr float SingleResolution = 1E-4f;
// The smallest move of the overall progress that is reported.
constexpr float ProgressStep = 0.01f;

} // namespace

// ---- TZOLInterfacedObject ----

void TZOLInterfacedObject::BeforeDestruction()
{
    if (RefCount() != 0) throw Exception(SInvalidPointerZOL);
    inherited::BeforeDestruction();
}

// ---- TZOLUnknownPersistent ----

void TZOLUnknownPersistent::BeforeDestruction()
{
    FIsDestroying = true;
    inherited::BeforeDestruction();
}

// ---- TZOLLockablePersistent ----

void TZOLLockablePersistent::Assign(TPersistent* Source)
{
    if (Source == this) return;
    zoUpdating(*this, [&] { DoAssign(Source); });
}

void TZOLLockablePersistent::BeginUpdate()
{
    ++FLockCount;
}

void TZOLLockablePersistent::CancelUpdate()
{
    // Drops only what was gathered so far: in a nested update, changes made after this call are
    // still reported by the outermost EndUpdate.
    FPendingChanges = {};
    EndUpdate();
}

void TZOLLockablePersistent::EndUpdate()
{
    // Each call needs a BeginUpdate before it, because a count below zero would make Changed hold
    // its reports back. The count must reach zero before Changed runs, or Changed would merely
    // gather the set again.
    if (--FLockCount == 0 && !FPendingChanges.IsEmpty()) Changed(FPendingChanges);
}

void TZOLLockablePersistent::Changed(TZOLChanges AChanges)
{
    FPendingChanges = FPendingChanges + AChanges;
    if (FLockCount != 0) return;
    // The pending set is emptied before DoChanged runs, so a Changed call made inside DoChanged
    // reports only its own bits.
    const TZOLChanges Changes = std::exchange(FPendingChanges, TZOLChanges());
    DoChanged(Changes);
}

void TZOLLockablePersistent::DoAssign(TPersistent* Source)
{
    if (Source) TPersistent::Assign(Source);
}

// ---- TZOLProgressCalculator ----

TZOLProgressCalculator::TZOLProgressCalculator(TZOLProgressEvent AOnProgress)
    : FStages(TZOLObjectListOf<TStage>::Create(true)), FOnProgress(AOnProgress)
{}

TZOLProgressCalculator::~TZOLProgressCalculator()
{
    delete FStages;
}

Integer TZOLProgressCalculator::StageCount() const noexcept
{
    return FStages->Count();
}

void TZOLProgressCalculator::AddStage(float AWeight)
{
    if (FActive) throw EInvalidOpException(SStagesLocked);
    // Refusing weights up to 0.0001 keeps the total that BeginProcess divides by above zero.
    if (AWeight < 0 || std::fabs(AWeight) <= SingleResolution) throw EArgumentException(SWeightNotPositive);
    FStages->Add(TStage::Create(AWeight));
}

void TZOLProgressCalculator::BeginProcess()
{
    if (FActive) throw EInvalidOpException(SProcessStarted);
    if (FStages->Count() == 0) throw EArgumentException(SNoStages);
    float Total = 0;
    for (const TStage* Stage : *FStages)
        Total += Stage->Weight;
    // Weights become shares of 1, so weights 1 and 3 turn into 0.25 and 0.75.
    for (TStage* Stage : *FStages) {
        Stage->Weight /= Total;
        Stage->Progress = 0;
    }
    FCurrentStage = 0;
    FProgress = 0;
    FActive = true;
}

void TZOLProgressCalculator::SetStageProgress(float AValue)
{
    CheckActive();
    FStages->Items(FCurrentStage)->Progress = AValue;
    Recalculate();
}

void TZOLProgressCalculator::SetStageProgress(Int64 APosition, Int64 ATotal)
{
    // Position 1 of 4 gives 25, which adds 6.25 to the overall progress in a stage whose share is
    // 0.25.
    if (ATotal > 0) SetStageProgress(float(MulDiv64(100, APosition, ATotal)));
}

void TZOLProgressCalculator::NextStage()
{
    CheckActive();
    static_cast<void>(FStages->Items(FCurrentStage + 1)); // the list's index error past the last stage
    // Reached only when a next stage exists, so a failed call leaves progress and index untouched.
    // The finished stage counts in full even if it last reported less.
    FStages->Items(FCurrentStage)->Progress = 100;
    ++FCurrentStage;
    Recalculate();
}

void TZOLProgressCalculator::EndProcess()
{
    CheckActive();
    // Bypasses Recalculate, so 100 is reported even when stages remain. The handler still sees
    // Active as true.
    FProgress = 100;
    DoProgress();
    FActive = false;
}

void TZOLProgressCalculator::DoProgress()
{
    if (FOnProgress) FOnProgress(this, FProgress);
}

void TZOLProgressCalculator::CheckActive() const
{
    if (!FActive) throw EInvalidOpException(SProcessNotStarted);
}

void TZOLProgressCalculator::Recalculate()
{
    float Overall = 0;
    for (const TStage* Stage : *FStages)
        Overall += Stage->Weight * Stage->Progress;
    // FProgress keeps the last reported value, so small steps add up: after 10, an overall 10.006
    // stays silent but 10.012 is reported.
    if (std::fabs(Overall - FProgress) <= ProgressStep) return;
    FProgress = Overall;
    DoProgress();
}
