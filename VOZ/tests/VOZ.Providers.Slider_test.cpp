/*
 * Tests how a slider provider keeps its position between bounds, turns it into percentages and
 * text, and mirrors a core property. The fixture hooks a TBalanceCore into the core's dispatcher,
 * where the slider's property reads, writes and notifications arrive, while a TPinLog collects the
 * pins it reports. The first three tests leave the slider without a property; the last ties it to
 * OVIXP_BALANCE and sends change messages through the core.
 */
#include "VOZ.Providers.Slider.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "RTL.FormatSettings.h"

#include "TestPages.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Answers property 4099 and records writes and notifications.
class TBalanceCore : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TBalanceCore, TInterfacedObject)
public:
    // The property ID arrives as the message itself; AParam1 is 0 for a read and non-zero for a
    // write, and AParam2 points at a float. A write is logged but leaves Value alone, so another
    // read would still give 0.25.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override
    {
        if (AMessage == OVIXP_BALANCE) {
            if (AParam1 == 0)
                *static_cast<float*>(AParam2) = Value;
            else
                Written.push_back(*static_cast<float*>(AParam2));
            AResult = S_OK;
        } else if (AMessage == OVIXM_NOTIFICATION)
            Notifications.push_back(static_cast<const Char*>(AParam2));
    }
    float Value = 0.25f;
    std::vector<float> Written;
    std::vector<UnicodeString> Notifications;
};

// Makes SetEnabled public so that the tests can call it.
class TTestSlider : public TVOZProviderSlider
{
    RTL_CLASS_INLINE(TTestSlider, TVOZProviderSlider)
public:
    using TVOZProviderSlider::TVOZProviderSlider;
    using TVOZProviderSlider::SetEnabled;
};

using Pins = std::vector<UnicodeString>;

class VOZProviderSlider : public testing::Test
{
protected:
    // The hook is in place before the slider exists and is removed after it is gone, so it covers
    // the slider's whole lifetime.
    void SetUp() override
    {
        Core = TInterfacePtr<TBalanceCore>(TBalanceCore::Create());
        ASSERT_EQ(TOVIXCore::GetInstance()->Dispatcher()->Hook(Core.get()), S_OK);
        Slider.reset(TTestSlider::Create(nullptr));
        Slider->RegisterClient(Client.get());
    }
    void TearDown() override
    {
        Slider->UnregisterClient(Client.get());
        Slider.reset();
        (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(Core.get());
    }
    // The host's order: default, maximum, minimum, step.
    void Range(float AMin, float AMax, float ADefault)
    {
        Slider->SetPositionDefault(ADefault);
        Slider->SetPositionMax(AMax);
        Slider->SetPositionMin(AMin);
        Slider->SetPositionSmallChange(0.01f);
        // Changing the bounds can move the position and report pins, so the log is emptied before
        // the test goes on.
        Client->Pins.clear();
    }
    UnicodeString Progress()
    {
        TInterfacePtr<IVOZBindingServiceDataText> Text;
        EXPECT_TRUE(Slider->QueryService(u"Progress", IVOZBindingServiceDataText::IID, Text.ReleaseAndGetAddressOf()));
        return Text->GetText();
    }

    TInterfacePtr<TBalanceCore> Core;
    std::unique_ptr<TTestSlider> Slider;
    TInterfacePtr<TPinLog> Client{TPinLog::Create()};
};

} // namespace

TEST_F(VOZProviderSlider, PositionsStayWithinTheBounds)
{
    Range(0.5f, 3, 1);
    // The bounds lift the position to the minimum; the default of 1 does not set it.
    EXPECT_EQ(Slider->Position(), 0.5f);
    Slider->SetPositionValue(5);
    EXPECT_EQ(Slider->Position(), 3.0f);
    EXPECT_EQ(Client->Pins, (Pins{u"Action", u"Progress"}));
    Slider->SetPositionValue(3);
    EXPECT_EQ(Client->Pins.size(), 2u) << "the same value reports nothing";

    // SetPosition takes a percentage of the range: -20 counts as 0% and gives 0.5, 150 counts as
    // 100% and gives 3.
    Slider->SetPosition(-20);
    EXPECT_EQ(Slider->Position(), 0.5f);
    Slider->SetPosition(150);
    EXPECT_EQ(Slider->Position(), 3.0f);

    // The bounds are kept 0.1 apart. A maximum of 0.55 is too close to the minimum 0.5 and becomes
    // 0.6, pulling the position down with it; a minimum of 2 then becomes 0.6 - 0.1 = 0.5.
    Slider->SetPositionMax(0.55f);
    EXPECT_EQ(Slider->PositionMax(), 0.6f);
    EXPECT_EQ(Slider->Position(), 0.6f);
    Slider->SetPositionMin(2);
    EXPECT_FLOAT_EQ(Slider->PositionMin(), 0.5f);

    // A step of 0 reads back as 0.01, a negative one as 0.
    Slider->SetPositionSmallChange(0);
    EXPECT_EQ(Slider->PositionSmallChange(), 0.01f);
    Slider->SetPositionSmallChange(-2);
    EXPECT_EQ(Slider->PositionSmallChange(), 0.0f);
    EXPECT_TRUE(Core->Written.empty()) << "no property: nothing written";
}

TEST_F(VOZProviderSlider, PercentagesTextsAndDefaults)
{
    // Over -1 to 1, position 0 is (0 + 1) / 2 = 50% and a step of 0.01 is 0.01 / 2 = 0.5%. With
    // the default at the minimum, GetDefaultPosition returns false and leaves its argument at 7; a
    // default of 0 gives 50%.
    Range(-1, 1, -1);
    EXPECT_EQ(Slider->GetPosition(), 50.0f);
    EXPECT_EQ(Progress(), u"50.00%");
    EXPECT_FLOAT_EQ(Slider->GetStep(), 0.5f);
    float Default = 7;
    EXPECT_FALSE(Slider->GetDefaultPosition(Default));
    EXPECT_EQ(Default, 7.0f);
    Slider->SetPositionDefault(0);
    EXPECT_TRUE(Slider->GetDefaultPosition(Default));
    EXPECT_EQ(Default, 50.0f);
    EXPECT_EQ(Slider->GetPositionText(75), u"75.00%");

    TFormatSettings& User = FormatSettings();
    const Char Separator = User.DecimalSeparator;
    // The text is formatted at each read, so the new separator shows without a new position. The
    // settings are shared, so the old separator is put back.
    User.DecimalSeparator = u',';
    EXPECT_EQ(Progress(), u"50,00%");
    User.DecimalSeparator = Separator;

    Slider->SetEnabled(false);
    EXPECT_EQ(Slider->GetHint(), u"");
    EXPECT_FALSE(Slider->GetEnabled());
}

TEST_F(VOZProviderSlider, DefaultsAreStoredOnlyWhenTheyDiffer)
{
    EXPECT_FALSE(Slider->IsPositionMaxStored());
    // Tiny deviations count as the default: 0.005 away from 100 is not stored, 1 away is.
    Slider->SetPositionMax(100.005f);
    EXPECT_FALSE(Slider->IsPositionMaxStored());
    Slider->SetPositionMax(101);
    EXPECT_TRUE(Slider->IsPositionMaxStored());
    EXPECT_FALSE(Slider->IsPositionSmallChangeStored());
    EXPECT_FALSE(Slider->IsPositionDefaultStored());
    Slider->SetPositionDefault(0.00005f);
    EXPECT_FALSE(Slider->IsPositionDefaultStored());
}

TEST_F(VOZProviderSlider, ATiedSliderMirrorsItsPropertyWithoutEcho)
{
    Range(-1, 1, 0);
    Slider->SetPropertyID(OVIXP_BALANCE);
    EXPECT_EQ(Slider->Position(), 0.25f);
    EXPECT_TRUE(Core->Written.empty()) << "read from the core, not written back";

    Slider->SetPosition(100);
    EXPECT_EQ(Core->Written, std::vector<float>{1.0f});

    float Other = 0.9f;
    Client->Pins.clear();
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_CHORUS, &Other);
    EXPECT_TRUE(Client->Pins.empty());
    EXPECT_TRUE(Core->Notifications.empty());

    // -0.5 is (-0.5 + 1) / 2 = 25% of the range. The repeated message reports no pins but still
    // sends its notification, and Written keeps its one entry, so the change is not echoed to the
    // core.
    float Value = -0.5f;
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_BALANCE, &Value);
    EXPECT_EQ(Slider->Position(), -0.5f);
    EXPECT_EQ(Client->Pins, (Pins{u"Action", u"Progress"}));
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_BALANCE, &Value);
    EXPECT_EQ(Client->Pins.size(), 2u);
    EXPECT_EQ(Core->Notifications, (std::vector<UnicodeString>{u"25.00%", u"25.00%"}));
    EXPECT_EQ(Core->Written.size(), 1u);

    // The message's pointer leads to a page without read access, so the slider has to survive a
    // failing read.
    TTestPages Pages;
    Pages.ProtectSecond(PROT_NONE);
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_BALANCE, Pages.Second());
    EXPECT_EQ(Slider->Position(), -0.5f) << "an unreadable value changes nothing";
    EXPECT_EQ(Core->Notifications.size(), 2u);

    Slider->SetEnabled(false);
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_BALANCE, &Value);
    EXPECT_EQ(Core->Notifications.size(), 2u) << "no hint, no notification";

    // Property 0 unties the slider, so the 0.75 sent next is not taken over.
    Slider->SetPropertyID(0);
    Value = 0.75f;
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_BALANCE, &Value);
    EXPECT_EQ(Slider->Position(), -0.5f);
}
