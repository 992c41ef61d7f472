#include "OVIXSE.Validator.h"

#include "ProjectTest.h"

#include "VOZ.Bindings.Provider.h"
#include "ZOL.Classes.StringList.h"

namespace {

// A provider with the one pin "Volume".
class TVolumeProvider : public TZOLComponent
{
    RTL_CLASS_INLINE(TVolumeProvider, TZOLComponent)
public:
    explicit TVolumeProvider(TComponent* AOwner) : TZOLComponent(AOwner)
    {
        Side->RegisterService(u"Volume", TVOZBindingProviderCustomService::Create(this));
    }
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        if (AIID == IVOZBindingProvider::IID) return Side->QueryInterface(AIID, Obj);
        return TZOLComponent::QueryInterface(AIID, Obj);
    }
    TInterfacePtr<TVOZBindingProvider> Side{TVOZBindingProvider::Create(this)};
};

// A client with the one target pin "Caption".
class TCaptionClient : public TVOZBindingClient
{
    RTL_CLASS_INLINE(TCaptionClient, TVOZBindingClient)
public:
    explicit TCaptionClient(TComponent* AOwner) : TVOZBindingClient(AOwner) {}

protected:
    void RegisterPins() override { Bindings()->RegisterPin(u"Caption", 0); }
};

class Validator : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        Player->SetName(u"Player");
        Plain->SetName(u"Plain");
        Button->SetName(u"Button");
    }
    std::unique_ptr<TComponent> Owned{TComponent::Create(nullptr)};
    TComponent* Root = Owned.get();
    TVolumeProvider* Player = TVolumeProvider::Create(Root);
    TComponent* Plain = TComponent::Create(Root);
    TCaptionClient* Button = TCaptionClient::Create(Root);
};

TEST_F(Validator, OneLinePerBrokenLink)
{
    TVOZBindings* Bindings = Button->Bindings();
    Bindings->AddLink();
    Bindings->AddLink(Plain, u"Volume", u"Caption");
    Bindings->AddLink(Player, u"Balance", u"Caption");
    Bindings->AddLink(Player, u"volume", u"Title");
    Bindings->AddLink(Player, u"Volume", u"caption");
    TZOLStringList Lines;
    TOVIXSEValidator::CheckComponent(Root, &Lines);
    EXPECT_EQ(
        Lines.GetText(),
        u"Bindings: Object \"Button\" contains an empty link\r\n"
        u"Bindings: Provider \"Plain\" was not found for \"Button\" object\r\n"
        u"Bindings: Source pin \"Balance\" was not found in \"Player\" provider for \"Button\" object\r\n"
        u"Bindings: Target pin \"Title\" was not found in \"Button\" object\r\n");
    EXPECT_FALSE(TOVIXSEValidator::AreLinksComplete(Bindings));
    EXPECT_FALSE(TOVIXSEValidator::IsLinkComplete(Bindings->Links(0)));
    EXPECT_TRUE(TOVIXSEValidator::IsLinkComplete(Bindings->Links(4)));
}

TEST_F(Validator, TheEnginesReportsAndTheLinksGoToTheErrorDialog)
{
    Button->Bindings()->AddLink();
    UnicodeString Report;
    RunModal({[&] {
                 auto* Dialog = ModalDialog<TOVIXErrorDialog>();
                 ASSERT_NE(Dialog, nullptr);
                 Report = Dialog->seReport()->Text();
                 Inject(VK_ESCAPE);
             }},
             [&] {
                 TOVIXSEValidator::BeginCheck();
                 ExpectRaises<EInvalidOperation>([] { TOVIXSEValidator::BeginCheck(); }, u"TOVIXSEValidator");
                 VOZErrorHandler->ReportInvalidExpression(u"Value +", u"Operand expected");
                 VOZErrorHandler->ReportNotFound(Button, u"PopupMenu", u"Menu1");
                 TVOZBindingLink* Link = Button->Bindings()->AddLink(nullptr, u"Position", u"Caption");
                 VOZErrorHandler->ReportNotFound(Link, {}, u"Slider");
                 Button->Bindings()->RemoveLink(Link);
                 TOVIXSEValidator::EndCheck(Root);
                 return 0;
             });
    EXPECT_EQ(Report, u"Bindings: The \"Value +\" expression is invalid (Operand expected)\r\n"
                      u"Bindings: Reference \"Menu1\" was not found for \"Button.PopupMenu\"\r\n"
                      u"Bindings: Source \"Slider\" was not found for link between \"Button.Caption\" and "
                      u"\"Slider.Position\"\r\n"
                      u"Bindings: Object \"Button\" contains an empty link\r\n");
    EXPECT_FALSE(VOZErrorHandler);
    TOVIXSEValidator::BeginCheck();
    TOVIXSEValidator::EndCheck();
}

} // namespace
