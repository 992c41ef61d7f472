/*
 * Checks how the notification service turns core messages into texts for its clients. SetUp hooks
 * the service into the core's dispatcher and registers one recording client. The tests send
 * OVIXM_NOTIFICATION, where a first parameter of 1 makes a text last and a null pointer hides it.
 * A text sent before OVIXE_NOTIFICATIONS_ALLOWED is dropped, so the other tests call Allow first.
 */
#include "VOZ.Providers.Notification.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "TestWindows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TTextClient : public TImplements<TInterfacedObject, IVOZServiceNotificaionClient>
{
    RTL_CLASS_INLINE(TTextClient, TInterfacedObject)
public:
    void SetText(const UnicodeString& AText) override { Texts.push_back(AText); }
    std::vector<UnicodeString> Texts;
};

// The service hooked into the core's dispatcher, as the core runs it, with one client.
class Notifications : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Service = TInterfacePtr<TVOZServiceNotification>(TVOZServiceNotification::Create());
        ASSERT_EQ(TOVIXCore::GetInstance()->Dispatcher()->Hook(Service.get()), S_OK);
        Client = TInterfacePtr<TTextClient>(TTextClient::Create());
        (void)Service->RegisterExtension(static_cast<IVOZServiceNotificaionClient*>(Client.get()));
    }
    void TearDown() override
    {
        (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(Service.get());
        // The service leaves the dispatcher before this reference goes, as the core is shared and
        // later tests send messages through it too.
        Service.Reset();
        TWindowTest::TearDown();
    }
    static HRESULT Notify(const UnicodeString& AText, Integer AParam1 = 0)
    {
        return SendCoreMessage(OVIXM_NOTIFICATION, AParam1, const_cast<Char*>(AText.c_str()));
    }
    static void Allow() { (void)SendCoreMessage(OVIXE_NOTIFICATIONS_ALLOWED, 0, nullptr); }

    TInterfacePtr<TVOZServiceNotification> Service;
    TInterfacePtr<TTextClient> Client;
};

} // namespace

TEST_F(Notifications, TextsShowOnlyOnceAllowed)
{
    // S_OK says that the message was taken, not that the text was shown. "Early" is not replayed
    // after Allow either, as the list below holds one text.
    EXPECT_EQ(Notify(u"Early"), S_OK);
    EXPECT_TRUE(Client->Texts.empty());
    Allow();
    EXPECT_EQ(Notify(u"Volume 50%"), S_OK);
    EXPECT_EQ(Client->Texts, std::vector<UnicodeString>{u"Volume 50%"});
    EXPECT_EQ(Service->Text(), u"Volume 50%");
}

TEST_F(Notifications, AutoHideAfterTwoSecondsRestartsOnEveryText)
{
    Allow();
    (void)Notify(u"A");
    Wait(1500);
    (void)Notify(u"A"); // the same text: told once, the two seconds start again
    Wait(1500);
    // 3000 ms after the first "A" but 1500 after the second: without the restart an empty text
    // would already follow it.
    EXPECT_EQ(Client->Texts, std::vector<UnicodeString>{u"A"});
    (void)Notify(u"B");
    Wait(1990);
    EXPECT_EQ(Service->Text(), u"B");
    Wait(20);
    // 1990 + 20 = 2010 ms after "B". The client learns of the hiding through an empty text.
    EXPECT_EQ(Client->Texts, (std::vector<UnicodeString>{u"A", u"B", u""}));
}

TEST_F(Notifications, ALastingTextStaysUntilANilText)
{
    Allow();
    (void)Notify(u"Recording", 1);
    Wait(5000);
    EXPECT_EQ(Service->Text(), u"Recording");
    EXPECT_EQ(SendCoreMessage(OVIXM_NOTIFICATION, 0, nullptr), S_OK);
    EXPECT_EQ(Client->Texts, (std::vector<UnicodeString>{u"Recording", u""}));
}

TEST_F(Notifications, ALateClientHearsOnlyTheNextChange)
{
    Allow();
    (void)Notify(u"First", 1);
    const TInterfacePtr<TTextClient> Late(TTextClient::Create());
    (void)Service->RegisterExtension(static_cast<IVOZServiceNotificaionClient*>(Late.get()));
    EXPECT_TRUE(Late->Texts.empty());
    (void)Notify(u"Second", 1);
    EXPECT_EQ(Late->Texts, std::vector<UnicodeString>{u"Second"});
    (void)Service->UnregisterExtension(static_cast<IVOZServiceNotificaionClient*>(Late.get()));
    (void)Notify(u"Third", 1);
    EXPECT_EQ(Late->Texts, std::vector<UnicodeString>{u"Second"});
}

TEST_F(Notifications, AnUnterminatedTextShowsNothing)
{
    Allow();
    // Longer than any text a plug-in may pass, without a terminator.
    std::vector<Char> Flood(size_t(OVIXMaxTextLength) + 2, u'x');
    // No zero lies within the limit, so the text is dropped, yet the sender still gets S_OK.
    EXPECT_EQ(SendCoreMessage(OVIXM_NOTIFICATION, 0, Flood.data()), S_OK);
    EXPECT_TRUE(Client->Texts.empty());
}
