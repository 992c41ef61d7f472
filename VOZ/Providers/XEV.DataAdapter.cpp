/*
 * Builds the matrices that mix one channel count into another and keeps a shared, sorted list of
 * them. A preset matches the speaker codes of its two layouts, falls back to other speakers where
 * one is absent, then scales each target row that has a source to a sum of 1. A change in the
 * manager's list runs through PresetsChanged and Changed to DoChanged, which sorts the presets
 * before it tells the listeners. BeginUpdate takes the lock and EndUpdate releases it, so the two
 * must be paired.
 */
#include "XEV.DataAdapter.h"

#include "QUD.AudioTypes.h"

#include "ZOL.Collections.h"
#include "ZOL.Listeners.h"
#include "ZOL.Threading.h"

#include "RTL.Exceptions.h"

#include <algorithm>
#include <cmath>
#include <memory>

RTL_DEFINE_CLASS(TXEVChannelsMixingMatrixPreset);
RTL_DEFINE_CLASS(TXEVChannelsMixingMatrixPresetManager);

namespace {

// Indexed by channel count. Shorter layouts are filled up with 0, which means no speaker at that
// position.
constexpr std::array<TXEVSpeakerLayout, 9> Layouts = {{{},
                                                       {1},
                                                       {1, 2},
                                                       {1, 2, 3},
                                                       {1, 2, 5, 6},
                                                       {1, 2, 3, 5, 6},
                                                       {1, 2, 3, 4, 5, 6},
                                                       {1, 2, 3, 5, 6, 7, 8},
                                                       {1, 2, 3, 4, 5, 6, 7, 8}}};

// Places the speakers of layout B into the rows of AMatrix from the channels of layout A.
class TPlacer
{
public:
    TPlacer(TXEVMixingMatrix& AMatrix, const TXEVSpeakerLayout& ALayoutA, bool AFallback, bool ALfe)
        : FMatrix(AMatrix), FLayoutA(ALayoutA), FFallback(AFallback), FLfe(ALfe)
    {}

    void PlaceAll(const TXEVSpeakerLayout& ALayoutB)
    {
        for (size_t Row = 0; Row < ALayoutB.size(); ++Row)
            Place(Row, ALayoutB[Row]);
    }

private:
    // Every channel of layout A with one of the codes feeds the row; whether one did.
    bool Match(size_t ARow, std::initializer_list<Byte> ACodes)
    {
        bool Found = false;
        for (size_t Column = 0; Column < FLayoutA.size(); ++Column)
            if (std::ranges::find(ACodes, FLayoutA[Column]) != ACodes.end()) {
                // Set, not added, so a channel reached by two fallback routes still counts once.
                FMatrix[ARow][Column].Value = 1;
                Found = true;
            }
        return Found;
    }

    bool Place(size_t ARow, Byte ACode)
    {
        if (ACode == 0) return false;
        // The fallbacks below run only when layout A lacks the speaker. Each recursive one asks
        // for a lower code, so the recursion ends.
        if (Match(ARow, {ACode})) return true;
        switch (ACode) {
        case 2:
            return Place(ARow, 1);
        case 3:
            return FFallback && Match(ARow, {1, 2});
        case 4:
            return FLfe && Place(ARow, 3);
        case 5:
            return FFallback && Place(ARow, 1);
        case 6:
            return FFallback && Place(ARow, 2);
        case 7:
            // Both calls are needed for what they write into the row. With six channels in layout
            // A, code 7 takes columns 0 and 4; with two, both calls end at column 0.
            return FFallback && Place(ARow, 1) && Place(ARow, 5);
        case 8:
            return FFallback && Place(ARow, 2) && Place(ARow, 6);
        default:
            return false;
        }
    }

    TXEVMixingMatrix& FMatrix;
    const TXEVSpeakerLayout& FLayoutA;
    bool FFallback;
    bool FLfe;
};

} // namespace

const TXEVSpeakerLayout& XEVSpeakerLayout(Integer AChannels)
{
    // Any other count gets the empty layout, which leads to a matrix of zeros.
    return Layouts[size_t(AChannels >= 1 && AChannels <= 8 ? AChannels : 0)];
}

// ---- TXEVChannelsMixingMatrixPreset ----

TXEVChannelsMixingMatrixPreset::TXEVChannelsMixingMatrixPreset(Integer ASourceChannels,
                                                               Integer ATargetChannels)
    : FSourceChannels(ASourceChannels), FTargetChannels(ATargetChannels)
{
    Build();
}

void TXEVChannelsMixingMatrixPreset::Build()
{
    // Placing only writes ones, so old cells have to be cleared first.
    FMatrix = {};
    if (FSourceChannels > FTargetChannels) {
        // Each source channel finds the target channels it feeds; the transposition makes the rows
        // target channels again. A source's low-frequency channel is dropped when the target has none.
        TPlacer(FMatrix, XEVSpeakerLayout(FTargetChannels), true, false)
            .PlaceAll(XEVSpeakerLayout(FSourceChannels));
        // Starting at Row + 1 swaps each pair once; a full loop would swap it back. For 6 to 2
        // channels, target row 0 then holds source columns 0, 2 and 4, and row 1 holds 1, 2 and 5.
        for (size_t Row = 0; Row < 8; ++Row)
            for (size_t Column = Row + 1; Column < 8; ++Column)
                std::swap(FMatrix[Row][Column], FMatrix[Column][Row]);
    } else
        TPlacer(FMatrix, XEVSpeakerLayout(FSourceChannels), true, true)
            .PlaceAll(XEVSpeakerLayout(FTargetChannels));
    for (auto& Row : FMatrix) {
        float Sum = 0;
        for (const TXEVMixingCell& Cell : Row)
            Sum += Cell.Value;
        // A row without a source has the sum 0 and must not be divided. In the 6 to 2 case each of
        // a row's three cells becomes 1/3.
        if (Sum > 0)
            for (TXEVMixingCell& Cell : Row)
                Cell.Value *= 1 / Sum;
        for (TXEVMixingCell& Cell : Row)
            Cell.Active = std::fabs(Cell.Value) > 0.0001f;
    }
}

void TXEVChannelsMixingMatrixPreset::AssignMatrix(const TXEVChannelsMixingMatrixPreset* ASource)
{
    // The cells have meaning only for one pair of channel counts, so another pair is refused
    // before anything is copied.
    if (ASource->FSourceChannels != FSourceChannels || ASource->FTargetChannels != FTargetChannels)
        throw EInvalidPointer(UnicodeString());
    FMatrix = ASource->FMatrix;
}

TXEVChannelsMixingMatrixPreset* TXEVChannelsMixingMatrixPreset::Clone() const
{
    // Create builds the default matrix, which AssignMatrix then replaces, so the copy keeps this
    // preset's cells even where they differ from the default.
    TXEVChannelsMixingMatrixPreset* Result = Create(FSourceChannels, FTargetChannels);
    Result->AssignMatrix(this);
    return Result;
}

UnicodeString TXEVChannelsMixingMatrixPreset::ToString() const
{
    return ChannelsToText(FSourceChannels) + u" -> " + ChannelsToText(FTargetChannels);
}

// ---- TXEVChannelsMixingMatrixPresetManager ----

TXEVChannelsMixingMatrixPresetManager::TXEVChannelsMixingMatrixPresetManager()
    : FPresets(TZOLObjectList::Create(true)), FListeners(TZOLListenerList::Create()),
      FLock(TZOLCriticalSection::Create(this, u"ChannelsMixingMatrixPresets"))
{
    FPresets->SetOnChanged(TNotifyEvent(this, &TXEVChannelsMixingMatrixPresetManager::PresetsChanged));
}

TXEVChannelsMixingMatrixPresetManager::~TXEVChannelsMixingMatrixPresetManager()
{
    // Detached first, so that nothing the list does while it is deleted can call back into a
    // manager that is being destroyed.
    FPresets->SetOnChanged({});
    delete FPresets;
    delete FListeners;
    delete FLock;
}

void TXEVChannelsMixingMatrixPresetManager::BeginUpdate()
{
    // Held until EndUpdate, so another thread's BeginUpdate waits for the whole batch.
    FLock->Enter();
    inherited::BeginUpdate();
}

void TXEVChannelsMixingMatrixPresetManager::EndUpdate()
{
    try {
        inherited::EndUpdate();
    } catch (...) {
        // An exception from the inherited method would otherwise leave the lock held.
        FLock->Leave();
        throw;
    }
    FLock->Leave();
}

void TXEVChannelsMixingMatrixPresetManager::Add(TXEVChannelsMixingMatrixPreset* APreset)
{
    // The list's change handler leads to a new sort, so the preset need not stay last and indexes
    // held by callers can shift.
    FPresets->Add(APreset);
}

void TXEVChannelsMixingMatrixPresetManager::Delete(Integer AIndex)
{
    FPresets->Delete(AIndex);
}

Integer TXEVChannelsMixingMatrixPresetManager::Count() const
{
    return FPresets->Count();
}

TXEVChannelsMixingMatrixPreset* TXEVChannelsMixingMatrixPresetManager::Items(Integer AIndex) const
{
    return static_cast<TXEVChannelsMixingMatrixPreset*>(FPresets->Items(AIndex));
}

void TXEVChannelsMixingMatrixPresetManager::PresetsChanged(TObject*)
{
    // DoChanged does not look at the bits; this one only marks that something changed.
    Changed(TZOLChanges::FromBits(1));
}

void TXEVChannelsMixingMatrixPresetManager::DoAssign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TXEVChannelsMixingMatrixPresetManager*>(Source);
    // A source of another class is ignored without an error.
    if (!Other) return;
    zoUpdating(*this, [&] {
        FPresets->Clear();
        FPresets->SetCapacity(Other->Count());
        // Clones are stored, so the two managers do not share these preset objects.
        for (Integer Index = 0; Index < Other->Count(); ++Index)
            FPresets->Add(Other->Items(Index)->Clone());
    });
}

void TXEVChannelsMixingMatrixPresetManager::DoChanged(TZOLChanges)
{
    void** Items = FPresets->List();
    // Sorts the list's own array in place, bypassing the list's methods, so the sort does not
    // trigger another change notice. 6 -> 2, 2 -> 6, 2 -> 1 becomes 2 -> 1, 2 -> 6, 6 -> 2; equal
    // pairs keep their order.
    std::stable_sort(Items, Items + FPresets->Count(), [](void* A, void* B) {
        const auto* Left = static_cast<TXEVChannelsMixingMatrixPreset*>(A);
        const auto* Right = static_cast<TXEVChannelsMixingMatrixPreset*>(B);
        return Left->SourceChannels() != Right->SourceChannels()
                   ? Left->SourceChannels() < Right->SourceChannels()
                   : Left->TargetChannels() < Right->TargetChannels();
    });
    // Comes after the sort, so listeners that read the presets find them in their final order.
    for (auto Walk = FListeners->Enumerate<IXEVChannelsMixingMatrixPresets>()->GetEnumerator();
         Walk->MoveNext();)
        Walk->GetCurrent()->PresetsChanged();
}

TXEVChannelsMixingMatrixPresetManager* XEVChannelsMixingMatrixPresets()
{
    // A function-local static is made once, on the first call, even when several threads arrive
    // together.
    static const std::unique_ptr<TXEVChannelsMixingMatrixPresetManager> Instance(
        TXEVChannelsMixingMatrixPresetManager::Create());
    return Instance.get();
}

namespace {

// Forces creation during static initialization; an initializer elsewhere that runs earlier still
// gets the same instance.
[[maybe_unused]] const bool ManagerCreated = XEVChannelsMixingMatrixPresets() != nullptr;

} // namespace
