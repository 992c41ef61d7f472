/*
 * Tests the equalizer and volume providers against a stub core that answers reads and logs writes.
 * Since the stub does not apply writes, a provider that stored a new value on its own would be
 * caught: the equalizer's gains may change only when the core is read again. Tests change the
 * stub's fields, send the matching core event, and then look at the reported pins and the values
 * behind them. The fixture also fills the language file, because hints and the name for an unnamed
 * preset come from there.
 */
#include "VOZ.Providers.Equalizer.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.MUI.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The core's sound settings; writes are recorded, never applied.
class TSoundCore : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TSoundCore, TInterfacedObject)
public:
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override
    {
        // The parameter packs two things: a low word other than 0 means write, and the high word
        // is the band index. Reading band 7 is 7 << 16 = 458752, whose low word is 0; shifting
        // right by 16 gives 7 again.
        const bool Set = (AParam1 & 0xFFFF) != 0;
        switch (AMessage) {
        case OVIXP_EQUALIZER_BAND:
            // Only the band index of a write is kept, not the gain.
            if (Set) BandWrites.push_back(AParam1 >> 16);
            else *static_cast<float*>(AParam2) = Bands[size_t(AParam1 >> 16)];
            break;
        case OVIXP_EQUALIZER_PREAMP:
        case OVIXP_VOLUME:
            if (Set) FloatWrites.push_back(*static_cast<float*>(AParam2));
            else *static_cast<float*>(AParam2) = AMessage == OVIXP_VOLUME ? Volume : Preamp;
            break;
        case OVIXP_AUTO_EQUALIZER:
        case OVIXP_EQUALIZER_ENABLED:
        case OVIXP_MUTE:
            if (Set) IntWrites.push_back({AMessage, *static_cast<Integer*>(AParam2)});
            else *static_cast<Integer*>(AParam2) = AMessage == OVIXP_MUTE ? Muted : 0;
            break;
        case OVIXM_NOTIFICATION:
            // Notifications are collected as text and return early, which leaves AResult
            // untouched. The sound settings above reach the S_OK below.
            Notifications.push_back(static_cast<const Char*>(AParam2));
            return;
        default:
            return;
        }
        AResult = S_OK;
    }
    std::vector<float> Bands = std::vector<float>(20, 0.0f);
    float Preamp = 0;
    float Volume = 0.57f;
    Integer Muted = 0;
    std::vector<Integer> BandWrites;
    std::vector<float> FloatWrites;
    std::vector<std::pair<Integer, Integer>> IntWrites;
    std::vector<UnicodeString> Notifications;
};

using Pins = std::vector<UnicodeString>;

class SoundProviders : public testing::Test
{
protected:
    void SetUp() override
    {
        Core = TInterfacePtr<TSoundCore>(TSoundCore::Create());
        ASSERT_EQ(TOVIXCore::GetInstance()->Dispatcher()->Hook(Core.get()), S_OK);
        // The three texts that the tests expect later: the volume hint, the name of a preset
        // without a name, and the label of the preamp hint.
        LangFile()->WriteString(u"MSG", u"10", u"Volume");
        LangFile()->WriteString(u"MSG", u"15", u"Custom");
        LangFile()->WriteString(u"DSPDialog", u"lbPreamp", u"Preamp");
    }
    void TearDown() override
    {
        (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(Core.get());
        // The language file is shared beyond the fixture, so the texts written by SetUp are
        // removed again.
        LangFile()->Clear();
    }
    // Reports a missing pin by name and goes on; a helper that returns a value cannot use the
    // ASSERT macros.
    template <class I> static TInterfacePtr<I> Pin(IVOZBindingProvider* AProvider, const UnicodeString& AName)
    {
        TInterfacePtr<I> Service;
        EXPECT_TRUE(AProvider->QueryService(AName, I::IID, Service.ReleaseAndGetAddressOf())) << UTF8Encode(AName);
        return Service;
    }

    TInterfacePtr<TSoundCore> Core;
    TInterfacePtr<TPinLog> Client{TPinLog::Create()};
};

} // namespace

TEST(EqualizerGains, MappingAndTexts)
{
    // Gains from -15 to 15 dB map linearly to 0 to 100 percent: (0 + 15) / 30 gives 50.
    EXPECT_EQ(GainToPercent(0), 50.0f);
    EXPECT_EQ(GainToPercent(15), 100.0f);
    EXPECT_EQ(PercentToGain(100), 15.0f);
    EXPECT_EQ(PercentToGain(0), -15.0f);
    // Gains carry a sign and two decimals, and zero counts as positive. From 1000 Hz on, the
    // frequency is given in kHz with one decimal.
    EXPECT_EQ(EqualizerBandGainText(0, 3), u"31Hz [+3.00 dB]");
    EXPECT_EQ(EqualizerBandGainText(10, -1.5f), u"1.0 kHz [-1.50 dB]");
    EXPECT_EQ(EqualizerBandGainText(19, 0), u"22.0 kHz [+0.00 dB]");
    // Bands run from 0 to 19; the first index beyond them gives an empty text.
    EXPECT_EQ(EqualizerBandFrequencyText(20), u"");
}

TEST_F(SoundProviders, ReloadReportsEachChangedGainThenTheCurveOnce)
{
    std::unique_ptr<TVOZProviderEqualizer> Equalizer(TVOZProviderEqualizer::Create(nullptr));
    Equalizer->RegisterClient(Client.get());
    EXPECT_EQ(Equalizer->BandValue(3), 0.0f) << "nothing is read at construction";

    Core->Bands[3] = 4.5f;
    Core->Bands[7] = -2;
    (void)SendCoreMessage(OVIXE_SETTINGS_APPLIED, 0, nullptr);
    // Bands are reported in ascending order, and the curve follows once although two gains
    // changed. Bands that kept their value are not reported.
    EXPECT_EQ(Client->Pins, (Pins{u"Band3", u"Band7", u"Curve"}));
    EXPECT_EQ(Equalizer->GetBandGain(3), 4.5f);
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_EQUALIZER_BAND, nullptr);
    EXPECT_EQ(Client->Pins.size(), 3u) << "identical values report nothing";

    Client->Pins.clear();
    // The new value differs from the stored 0 by too little to count as a change, so neither the
    // preamp nor the curve is reported.
    Core->Preamp = 0.00005f; // within the Single tolerance
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_EQUALIZER_PREAMP, nullptr);
    EXPECT_TRUE(Client->Pins.empty());
    Core->Preamp = 2;
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_EQUALIZER_PREAMP, nullptr);
    EXPECT_EQ(Client->Pins, (Pins{u"Preamp", u"Curve"}));

    Client->Pins.clear();
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_EQUALIZER_ENABLED, nullptr);
    // A change of the enabled switch reports no pin, unlike the automatic mode just below.
    EXPECT_TRUE(Client->Pins.empty());
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_AUTO_EQUALIZER, nullptr);
    EXPECT_EQ(Client->Pins, Pins{u"Auto"});
    Equalizer->UnregisterClient(Client.get());
}

TEST_F(SoundProviders, BandAndPreampSliders)
{
    std::unique_ptr<TVOZProviderEqualizer> Equalizer(TVOZProviderEqualizer::Create(nullptr));
    Core->Bands[0] = 3;
    Core->Bands[10] = -1.5f;
    Equalizer->Reload();
    auto Band0 = Pin<IVOZBindingServiceActionSlider>(Equalizer.get(), u"Band0");
    // A gain of 3 dB gives (3 + 15) / 30 = 60 percent.
    EXPECT_FLOAT_EQ(Band0->GetPosition(), 60);
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(Equalizer.get(), u"Band0")->GetHint(), u"31Hz [+3.00 dB]");
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(Equalizer.get(), u"Band10")->GetHint(), u"1.0 kHz [-1.50 dB]");
    // The integer form of a band is in hundredths of a dB: -1.5 becomes -150.
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(Equalizer.get(), u"Band10")->GetValue(), -150);
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(Equalizer.get(), u"Band0")->GetText(), u"+3.00 dB");
    float Default = 0;
    EXPECT_TRUE(Band0->GetDefaultPosition(Default));
    EXPECT_EQ(Default, 50.0f);
    // The step is in percent of the slider. 25 / 30 is about 0.833 percent, and that part of the
    // 30 dB range is 0.25 dB.
    EXPECT_NEAR(Band0->GetStep(), 25.0f / 30, 1e-5);
    // Gives the text for a position without moving the slider, so the band may stay at 3 dB while
    // the text says +15.00.
    EXPECT_EQ(Band0->GetPositionText(100), u"31Hz [+15.00 dB]");
    EXPECT_EQ(Band0->GetPositionText(50), u"31Hz [+0.00 dB]");

    Band0->SetPosition(100);
    EXPECT_EQ(Core->BandWrites, std::vector<Integer>{0});
    EXPECT_EQ(Equalizer->BandValue(0), 3.0f) << "only the core's change message changes the field";
    Pin<IVOZBindingServiceActionSlider>(Equalizer.get(), u"Preamp")->SetPosition(0);
    // Position 0 is the lower end and is sent as -15 dB. The hint below still says +0.00, since
    // the stub did not take the value over and sent no change event.
    EXPECT_EQ(Core->FloatWrites, std::vector<float>{-15});
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(Equalizer.get(), u"Preamp")->GetHint(), u"Preamp [+0.00 dB]");

    EXPECT_TRUE(Pin<IVOZBindingServiceAction>(Equalizer.get(), u"Auto")->Execute());
    EXPECT_TRUE(Pin<IVOZBindingServiceAction>(Equalizer.get(), u"Enabled")->Execute());
    EXPECT_EQ(Core->IntWrites, (std::vector<std::pair<Integer, Integer>>{{OVIXP_AUTO_EQUALIZER, -1},
                                                                      {OVIXP_EQUALIZER_ENABLED, -1}}));
}

TEST_F(SoundProviders, PresetNames)
{
    std::unique_ptr<TVOZProviderEqualizer> Equalizer(TVOZProviderEqualizer::Create(nullptr));
    Equalizer->RegisterClient(Client.get());
    auto Preset = Pin<IVOZBindingServiceDataText>(Equalizer.get(), u"Preset");
    UnicodeString Rock = u"Rock";
    (void)SendCoreMessage(OVIXE_EQUALIZER_PRESET_CHANGED, 0, Rock.data());
    EXPECT_EQ(Preset->GetText(), u"Rock");
    (void)SendCoreMessage(OVIXE_EQUALIZER_PRESET_CHANGED, 0, nullptr);
    // Without a name the preset is shown under the localized word written in SetUp.
    EXPECT_EQ(Preset->GetText(), u"Custom");
    (void)SendCoreMessage(OVIXE_LANGUAGE_CHANGED, 0, nullptr);
    // Three events, three reports. The language change counts as well, because the word for an
    // unnamed preset depends on the language.
    EXPECT_EQ(Client->Pins, (Pins{u"Preset", u"Preset", u"Preset"}));
    Equalizer->UnregisterClient(Client.get());
}

TEST_F(SoundProviders, VolumeShowsWholePercentsAndMirrorsMute)
{
    std::unique_ptr<TVOZProviderVolume> Volume(TVOZProviderVolume::Create(nullptr));
    // Unlike the equalizer, this provider knows the core's value right after construction. The
    // stub's 0.57 is shown as 57 percent, compared without tolerance.
    EXPECT_EQ(Volume->GetPercent(), 57.0f);
    EXPECT_EQ(Volume->GetHint(), u"Volume 57%");
    EXPECT_FLOAT_EQ(Volume->GetStep(), 5);
    float Default;
    // A volume has no natural resting point, so there is no default position, while a band has 50.
    EXPECT_FALSE(Volume->GetDefaultPosition(Default));

    Integer Muted = -1;
    // The event's value and the stub's own field are set alike, so the result does not depend on
    // which of the two the provider reads.
    Core->Muted = -1;
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_MUTE, &Muted);
    EXPECT_TRUE(Volume->Mute());
    // Muting shows as position 0 and sends a notification, but the volume behind it is kept: after
    // unmuting below, 57 is back.
    EXPECT_EQ(Volume->GetPosition(), 0.0f);
    EXPECT_EQ(Core->Notifications, std::vector<UnicodeString>{u"Volume 0%"});

    Core->Muted = 0;
    Volume->SetMute(false); // the provider's view only
    EXPECT_FALSE(Volume->Mute());
    EXPECT_EQ(Volume->GetPosition(), 57.0f);
    Volume->SetMute(true);
    EXPECT_TRUE(Volume->Mute());
    // Neither SetMute call may reach the core as a mute write.
    EXPECT_TRUE(std::none_of(Core->IntWrites.begin(), Core->IntWrites.end(),
                             [](const auto& AWrite) { return AWrite.first == OVIXP_MUTE; }));
    EXPECT_TRUE(Core->FloatWrites.empty()) << "what was read is not written back";
}
