/*
 * Checks the weights of the channel mixing presets and the manager that holds such presets and
 * tells listeners of changes. The matrix test compares whole matrices with tables, the next one
 * covers names, clones and speaker layouts. The last test follows one manager through a grouped
 * update, a copy, a deletion and an update ended from a second thread, with a listener that
 * records what it saw at its latest call.
 */
#include "XEV.DataAdapter.h"

#include "ZOL.Listeners.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The non-zero weights of one target channel, by source channel.
std::vector<float> Row(const TXEVChannelsMixingMatrixPreset& APreset, size_t ATarget)
{
    // One entry per source channel, zeros included, so an index in the result is the channel's own
    // index.
    std::vector<float> Result;
    for (Integer Source = 0; Source < APreset.SourceChannels(); ++Source)
        Result.push_back(APreset.Matrix()[ATarget][size_t(Source)].Value);
    return Result;
}

constexpr float Third = 1.0f / 3;

TEST(XEVChannelsMixingMatrixPreset, MatricesOfTheLayouts)
{
    struct TCase
    {
        Integer Source;
        Integer Target;
        std::vector<std::vector<float>> Rows;
    };
    // Rows are target channels and columns are sources. In 6 -> 2, target 0 takes a third of each
    // of sources 0, 2 and 4, target 1 a third of 1, 2 and 5, and source 3 goes to neither.
    const TCase Cases[] = {
        {1, 2, {{1}, {1}}},
        {2, 1, {{0.5f, 0.5f}}},
        {2, 6, {{1, 0}, {0, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 1}}},
        {6, 2, {{Third, 0, Third, 0, Third, 0}, {0, Third, Third, 0, 0, Third}}},
        {8,
         6,
         {{0.5f, 0, 0, 0, 0, 0, 0.5f, 0},
          {0, 0.5f, 0, 0, 0, 0, 0, 0.5f},
          {0, 0, 1, 0, 0, 0, 0, 0},
          {0, 0, 0, 1, 0, 0, 0, 0},
          {0, 0, 0, 0, 0.5f, 0, 0.5f, 0},
          {0, 0, 0, 0, 0, 0.5f, 0, 0.5f}}},
        {4, 4, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    };
    for (const TCase& Case : Cases) {
        const std::unique_ptr<TXEVChannelsMixingMatrixPreset> Preset(
            TXEVChannelsMixingMatrixPreset::Create(Case.Source, Case.Target));
        // Eight rows are read whatever the preset's counts; those past the case's table are
        // expected to be zeros.
        for (size_t Target = 0; Target < 8; ++Target) {
            const std::vector<float> Expected =
                Target < Case.Rows.size() ? Case.Rows[Target] : std::vector<float>(size_t(Case.Source), 0.0f);
            const std::vector<float> Actual = Row(*Preset, Target);
            ASSERT_EQ(Actual.size(), Expected.size());
            for (size_t Source = 0; Source < Actual.size(); ++Source) {
                EXPECT_FLOAT_EQ(Actual[Source], Expected[Source])
                    << Case.Source << " -> " << Case.Target << " [" << Target << "][" << Source << "]";
                // A cell is active exactly when its expected weight isn't zero.
                EXPECT_EQ(Preset->Matrix()[Target][Source].Active, Expected[Source] != 0);
            }
            // Nothing beyond the counts.
            for (size_t Source = size_t(Case.Source); Source < 8; ++Source)
                EXPECT_FALSE(Preset->Matrix()[Target][Source].Active);
        }
    }
}

TEST(XEVChannelsMixingMatrixPreset, NamesAndCopies)
{
    const std::unique_ptr<TXEVChannelsMixingMatrixPreset> Up(TXEVChannelsMixingMatrixPreset::Create(2, 6));
    EXPECT_EQ(Up->ToString(), u"Stereo -> 5.1 Surround");
    EXPECT_EQ(std::unique_ptr<TXEVChannelsMixingMatrixPreset>(TXEVChannelsMixingMatrixPreset::Create(3, 8))
                  ->ToString(),
              u"3 -> 7.1 Surround");
    const std::unique_ptr<TXEVChannelsMixingMatrixPreset> Copy(Up->Clone());
    EXPECT_EQ(Copy->SourceChannels(), 2);
    EXPECT_FLOAT_EQ(Copy->Matrix()[2][0].Value, 0.5f);

    const std::unique_ptr<TXEVChannelsMixingMatrixPreset> Down(TXEVChannelsMixingMatrixPreset::Create(6, 2));
    try {
        // The counts are 2 -> 6 and 6 -> 2, so the copy is refused by an exception, and the check
        // after it shows that no weight was overwritten.
        Down->AssignMatrix(Up.get());
        FAIL() << "copied between different counts";
    } catch (const EInvalidPointer& E) {
        EXPECT_EQ(E.Message(), u"");
    }
    EXPECT_FLOAT_EQ(Down->Matrix()[0][0].Value, Third) << "the target stays";
    // Seven channels leave out speaker 4 and fill the eighth place with 0; nine channels have no
    // layout and give an empty one.
    EXPECT_EQ(XEVSpeakerLayout(7), (TXEVSpeakerLayout{1, 2, 3, 5, 6, 7, 8, 0}));
    EXPECT_EQ(XEVSpeakerLayout(9), TXEVSpeakerLayout{});
}

// Counts the notifications and rebuilds the list of names from the manager at each one. It holds a
// plain pointer, so the manager has to outlive the last call.
class TCountingListener final : public TImplements<TInterfacedObject, IXEVChannelsMixingMatrixPresets>
{
    RTL_CLASS_INLINE(TCountingListener, TInterfacedObject)
public:
    explicit TCountingListener(TXEVChannelsMixingMatrixPresetManager* AManager) : FManager(AManager) {}
    void PresetsChanged() override
    {
        ++Calls;
        // Cleared first, so that the text shows the state at the latest call and not a history.
        Order.clear();
        for (Integer Index = 0; Index < FManager->Count(); ++Index)
            Order += FManager->Items(Index)->ToString() + u"; ";
    }

    int Calls = 0;
    UnicodeString Order;

private:
    TXEVChannelsMixingMatrixPresetManager* FManager;
};

TEST(XEVChannelsMixingMatrixPresetManager, OneNotificationPerUpdateInOrder)
{
    EXPECT_EQ(XEVChannelsMixingMatrixPresets()->Count(), 0);
    const std::unique_ptr<TXEVChannelsMixingMatrixPresetManager> Manager(
        TXEVChannelsMixingMatrixPresetManager::Create());
    TInterfacePtr<TCountingListener> Listener(TCountingListener::Create(Manager.get()));
    Manager->Listeners()->Add(static_cast<IXEVChannelsMixingMatrixPresets*>(Listener.get()));
    Manager->BeginUpdate();
    // Added in the opposite order to the one expected below: 2 -> 6 goes in first, yet 1 -> 2 is
    // listed first.
    Manager->Add(TXEVChannelsMixingMatrixPreset::Create(2, 6));
    Manager->Add(TXEVChannelsMixingMatrixPreset::Create(1, 2));
    EXPECT_EQ(Listener->Calls, 0);
    Manager->EndUpdate();
    EXPECT_EQ(Listener->Calls, 1);
    EXPECT_EQ(Listener->Order, u"Mono -> Stereo; Stereo -> 5.1 Surround; ");

    // A copy clones the presets of another manager only.
    const std::unique_ptr<TXEVChannelsMixingMatrixPresetManager> Copy(
        TXEVChannelsMixingMatrixPresetManager::Create());
    Copy->Assign(Manager.get());
    ASSERT_EQ(Copy->Count(), 2);
    EXPECT_NE(Copy->Items(0), Manager->Items(0));
    EXPECT_EQ(Copy->Items(1)->ToString(), u"Stereo -> 5.1 Surround");

    // Outside an update a single change notifies at once, which brings the count from 1 to 2.
    Manager->Delete(0);
    EXPECT_EQ(Listener->Calls, 2);
    EXPECT_EQ(Listener->Order, u"Stereo -> 5.1 Surround; ");

    // Ending another thread's update fails: the lock is not that thread's.
    Manager->BeginUpdate();
    std::string Error;
    // The exception has to be caught inside the thread, since one leaving it would end the
    // process. The join comes before Error is read, so the two threads don't touch it together.
    std::thread([&] {
        try {
            Manager->EndUpdate();
        } catch (const Exception& E) {
            Error = E.what();
        }
    }).join();
    // A match at position 0 means that the message starts so; what follows the bracket isn't
    // compared.
    EXPECT_EQ(Error.rfind("Section is not owned (", 0), 0u) << Error;
    // The failed attempt left the update open, and the thread that began it ends it here.
    Manager->EndUpdate();
    Manager->Listeners()->Remove(static_cast<IXEVChannelsMixingMatrixPresets*>(Listener.get()));
}

} // namespace
