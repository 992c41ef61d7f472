/*
 * Tests three providers that turn outside state into pins: a given time, the system clock and the
 * loaded language file. Each test registers a TPinLog, changes the state or waits for it to
 * change, and compares the pins reported. The clock and language tests also check that reports
 * stop once the client or the provider is gone.
 */
#include "VOZ.Providers.Time.h"

#include "ZOL.Timers.h"
#include "ZOL.Utils.Strings.h"

#include "TestFolder.h"
#include "TestWindows.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

template <class I> TInterfacePtr<I> Pin(IVOZBindingProvider* AProvider, const UnicodeString& AName)
{
    TInterfacePtr<I> Service;
    EXPECT_TRUE(AProvider->QueryService(AName, I::IID, Service.ReleaseAndGetAddressOf())) << UTF8Encode(AName);
    return Service;
}

using Pins = std::vector<UnicodeString>;

} // namespace

TEST(VOZProviderTime, TheTimeOfDayInSecondsAndOnlyChangesAreReported)
{
    std::unique_ptr<TVOZProviderTime> Provider(TVOZProviderTime::Create(nullptr));
    const TInterfacePtr<TPinLog> Client(TPinLog::Create());
    Provider->RegisterClient(Client.get());

    // Two of these four calls change nothing and stay silent. The new value reports Time, and
    // hiding the dots reports Flashing and Time again.
    Provider->SetValue(EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 250));
    Provider->SetValue(Provider->Value());
    Provider->SetHideDots(false);
    Provider->SetHideDots(true);
    EXPECT_EQ(Client->Pins, (Pins{u"Time", u"Flashing", u"Time"}));

    // 13:05:09.250 is 13 * 3600 + 5 * 60 + 9.25 = 47109.25 seconds, and the date drops out. The
    // integer pin rounds this up to 47110, while the text is formatted from the unrounded value.
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(Provider.get(), u"Time")->GetValue(), 47110);
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(Provider.get(), u"Time")->GetText(),
              TZOLTimeFormat::Format(47109.25f, u"HMS"));
    EXPECT_TRUE(Pin<IVOZBindingServiceDataBoolean>(Provider.get(), u"Flashing")->GetValue());
    Provider->UnregisterClient(Client.get());
}

class VOZProviderSystemTime : public TWindowTest
{};

TEST_F(VOZProviderSystemTime, TicksOnlyWhileBound)
{
    std::unique_ptr<TVOZProviderSystemTime> Provider(TVOZProviderSystemTime::Create(nullptr));
    EXPECT_FALSE(Provider->Timer()->Enabled());
    const TInterfacePtr<TPinLog> First(TPinLog::Create());
    const TInterfacePtr<TPinLog> Second(TPinLog::Create());
    Provider->RegisterClient(First.get());
    Provider->RegisterClient(Second.get());
    Wait(500);
    EXPECT_EQ(First->Pins, (Pins{u"Flashing", u"Time", u"Time"}));
    EXPECT_TRUE(Provider->HideDots());

    // One remaining client is enough to keep the timer running; it stops with the last one.
    Provider->UnregisterClient(First.get());
    EXPECT_TRUE(Provider->Timer()->Enabled());
    Wait(500);
    // The clock's own value may not have moved on the virtual clock; the blink always has.
    EXPECT_EQ(std::count(Second->Pins.begin(), Second->Pins.end(), u"Flashing"), 2);
    EXPECT_FALSE(Provider->HideDots());

    Provider->UnregisterClient(Second.get());
    EXPECT_FALSE(Provider->Timer()->Enabled());
    const size_t Told = Second->Pins.size();
    Wait(2000);
    EXPECT_EQ(Second->Pins.size(), Told);
}

class VOZProviderLocalization : public TTestFolder
{
protected:
    void TearDown() override
    {
        // The language folder is shared by the process, so the earlier one is put back before the
        // test folder is torn down.
        LangSetFolder(SavedFolder);
        TTestFolder::TearDown();
    }
    // A language file of that name in the test's language folder, then loaded.
    void Load(const std::string& AName)
    {
        // The file is UTF-16 with a byte order mark, copied in memory order; a char16_t takes two
        // bytes, hence the size times 2.
        const std::u16string Text = u"\uFEFF[File]\r\nName=Test\r\n";
        Put(AName, std::string(reinterpret_cast<const char*>(Text.data()), Text.size() * 2));
        // The folder has to be set first, because the file is loaded by its bare name.
        LangSetFolder(Root());
        LangFile()->LoadFromFile(UTF8ToString(AName));
    }

    // Read when the fixture is constructed, before Load can change the folder.
    UnicodeString SavedFolder = LangFolder();
};

TEST_F(VOZProviderLocalization, NameIsTheLanguageFileWithoutExtensionReportedOncePerChange)
{
    std::unique_ptr<TVOZProviderLocalization> Provider(TVOZProviderLocalization::Create(nullptr));
    const TInterfacePtr<TPinLog> Client(TPinLog::Create());
    Provider->RegisterClient(Client.get());
    Load("English.lng");
    EXPECT_EQ(Client->Pins, Pins{u"Name"});
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(Provider.get(), u"Name")->GetText(), u"English");
    Provider->UnregisterClient(Client.get());
    Provider.reset();
    Load("english.lng"); // a freed provider hears nothing
    EXPECT_EQ(Client->Pins, Pins{u"Name"});
}
