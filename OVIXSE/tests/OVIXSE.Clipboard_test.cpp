/*
 * Checks copying skin objects as a stream payload and pasting them into other objects. A payload
 * is one mode byte followed by a list of skin files, among them the document that describes the
 * copied object. Most tests build a payload and paste it straight from the stream; one goes
 * through the system clipboard. In object mode a paste creates its own providers and free names,
 * while a plain copy links to what is already there. Controls live on test forms, which the engine
 * searches by name through the fixture's callback.
 */
#include "OVIXSE.Clipboard.h"

#include "OVIXSEClipboardTestClasses.h"
#include "VOZSchemaTestClasses.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.Settings.h"
#include "VOZ.Skins.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.UI.Resources.h"

#include "OS.Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Fixture keeping the forms and one stored provider. Forms must hold the forms for as long as
// names are looked up, since FindInForms sees no others.
class Clipboard : public testing::Test
{
protected:
    void SetUp() override
    {
        // The engine finds the controls of the test's forms as it finds a skin's layout items.
        VOZManager()->OnFindObject = TVOZFindObjectEvent(this, &Clipboard::FindInForms);
        // This provider is the 1 that the provider counts in the tests start from.
        Provider = VOZManager()->CreateProvider(u"Player", ClassOf<TVOZClipProvider>());
    }
    void TearDown() override
    {
        // The forms go first because their controls may be bound to providers of the manager,
        // which is freed next. Clearing the system clipboard then keeps one test's data out of the
        // following one.
        Forms.clear();
        VOZManagerFree();
        ::Clipboard()->Clear();
    }

    TComponent* FindInForms(const UnicodeString& AName)
    {
        // Searches in order of creation, so when two forms hold the same name the older form wins.
        for (const std::unique_ptr<TVOZTestForm>& Form : Forms)
            if (TComponent* Found = Form->FindComponent(AName)) return Found;
        return nullptr;
    }
    TVOZTestForm* NewForm() { return Forms.emplace_back(TVOZTestForm::Create(nullptr)).get(); }
    // A form with one control bound to Provider.
    TVOZTestForm* BoundForm()
    {
        TVOZTestForm* Form = NewForm();
        // The form is the control's owner, which makes it Components(0) and lets it go away with
        // the form.
        auto* Client = TVOZClipClient::Create(Form);
        Client->SetName(u"Knob");
        Client->Bindings()->AddLink(Provider, u"Volume", u"Caption");
        return Form;
    }
    // Builds the payload as Copy would, with the standalone option added each time. Object mode is
    // one bit of AOptions and is also passed as a flag of its own. The stream is returned rewound.
    static std::unique_ptr<TZOLMemoryStream> Payload(TObject* AObject, Byte AOptions)
    {
        std::unique_ptr<TZOLMemoryStream> Stream(TZOLMemoryStream::Create());
        TOVIXSEClipboard::BuildPayload(AObject, (AOptions & ccoObjectMode) != 0,
                                       Byte(AOptions | ccoStandalone), Stream.get());
        Stream->SetPosition(0);
        return Stream;
    }
    static bool Paste(TObject* ATarget, TStream* APayload)
    {
        // Rewinds first, so that one payload can be pasted several times.
        APayload->SetPosition(0);
        return TOVIXSEClipboard::PasteFromStream(ATarget, APayload);
    }
    static TComponent* LinkSource(TVOZTestForm* AForm)
    {
        // Gives null both when the first component is no client and when it has no link, so a
        // failed paste shows up as a wrong source and not as a crash.
        auto* Client = dynamic_cast<TVOZClipClient*>(AForm->Components(0));
        return Client && Client->Bindings()->LinkCount() > 0 ? Client->Bindings()->Links(0)->Source()
                                                             : nullptr;
    }
    static std::unique_ptr<TZOLMemoryStream> PayloadOf(TVOZSkinFiles* AFiles, Byte AMode = 0)
    {
        std::unique_ptr<TZOLMemoryStream> Stream(TZOLMemoryStream::Create());
        // The mode byte has to come first, directly before the file list.
        Stream->WriteBuffer(&AMode, 1);
        AFiles->SaveToStream(Stream.get());
        return Stream;
    }
    // A payload in object mode whose document has the root ARoot and, unless AProviderClass is empty, a
    // provider "X" of that class.
    static std::unique_ptr<TZOLMemoryStream> DocumentPayload(UnicodeStringView ARoot,
                                                             UnicodeStringView AProviderClass)
    {
        const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
        const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        TZOLXMLNode* Root = Document->Add(ARoot);
        // An empty class name leaves the provider out altogether.
        if (!AProviderClass.empty()) {
            TZOLXMLNode* Used = Root->Add(u"usedObjects")->Add(u"provider");
            Used->Attributes()->SetValue(u"name", u"X");
            Used->Attributes()->SetValue(u"class", AProviderClass);
        }
        Resources->SaveSchema(u"Clipboard", Document.get());
        // Writes the 10 characters of "begin end." without a terminator.
        Resources->Save(u"Evil", TVOZSkinFileKind::sfkScript,
                        [](TStream* S) { S->WriteBuffer("begin end.", 10); });
        return PayloadOf(Resources->Files(), 1);
    }

    std::vector<std::unique_ptr<TVOZTestForm>> Forms;
    TComponent* Provider = nullptr;
};

TEST_F(Clipboard, APayloadReadBackGivesTheSameBytes)
{
    TVOZTestForm* Source = NewForm();
    for (Integer I = 0; I < 3; ++I) {
        auto* Control = TVOZTestControl::Create(Source);
        Control->SetName(u"Control" + IntToStr(I));
        FillTestControl(Control, I);
    }
    // The first payload is the reference; the copy made from the pasted form is compared with it
    // byte by byte.
    const auto Copied = Payload(Source, ccoCopyStructure);
    EXPECT_EQ(static_cast<const Byte*>(Copied->Memory())[0], 1);

    TVOZTestForm* Target = NewForm();
    ASSERT_TRUE(Paste(Target, Copied.get()));
    ASSERT_EQ(Target->ComponentCount(), 3);
    // The originals are in the skin: the copies take free names.
    EXPECT_EQ(Target->Components(0)->Name(), u"Control01");
    for (Integer I = 0; I < 3; ++I)
        Target->Components(I)->SetName(Source->Components(I)->Name());
    const auto Again = Payload(Target, ccoCopyStructure);
    // Fatal, because memcmp below reads as many bytes from both streams as the first one holds.
    ASSERT_EQ(Again->GetSize(), Copied->GetSize());
    EXPECT_EQ(std::memcmp(Again->Memory(), Copied->Memory(), size_t(Copied->GetSize())), 0);
}

TEST_F(Clipboard, ResourcesOnlyChangeColoursFontsAndTextures)
{
    TVOZTestForm* Form = NewForm();
    auto* Source = TVOZTestControl::Create(Form);
    FillTestControl(Source, 1);
    // Set apart from the filled-in values, so a match on the target can only come from the paste.
    Source->Fill->SetValue(TAlphaColor(0xFF112233u));
    auto* Target = TVOZTestControl::Create(Form);
    Target->SetName(u"Target");
    Target->Caption = u"Kept";

    ASSERT_TRUE(Paste(Target, Payload(Source, ccoCopyResources).get()));
    EXPECT_EQ(Target->Fill->GetValue(), TAlphaColor(0xFF112233u));
    EXPECT_EQ(Target->TextFont->GetName(), u"DejaVu Sans");
    EXPECT_EQ(Target->Texture->AllowColoration(), TZOLBoolean::True);
    // Name, caption and counter are not resources. They keep the target's own values although the
    // source has others.
    EXPECT_EQ(Target->Name(), u"Target");
    EXPECT_EQ(Target->Caption, u"Kept");
    EXPECT_EQ(Target->Count, 0);
}

TEST_F(Clipboard, StructurePastedTwiceBringsItsOwnProviders)
{
    const auto Copied = Payload(BoundForm(), ccoCopyStructure);
    TVOZTestForm* First = NewForm();
    TVOZTestForm* Second = NewForm();
    ASSERT_TRUE(Paste(First, Copied.get()));
    ASSERT_TRUE(Paste(Second, Copied.get()));

    // The original "Knob" still exists, so the first copy becomes Knob1 and the second, finding
    // that taken too, Knob2.
    EXPECT_EQ(First->Components(0)->Name(), u"Knob1");
    EXPECT_EQ(Second->Components(0)->Name(), u"Knob2");
    TVOZCustomProviders* Providers = VOZManager()->CustomProviders();
    // The original plus one new provider for each paste.
    ASSERT_EQ(Providers->Count(), 3);
    EXPECT_EQ(Providers->Items(1)->Name(), u"Player1");
    EXPECT_EQ(Providers->Items(2)->Name(), u"Player2");
    // Each copy is bound to the provider that came with it, not to the original and not to the
    // other copy's.
    EXPECT_EQ(LinkSource(First), Providers->Items(1));
    EXPECT_EQ(LinkSource(Second), Providers->Items(2));
}

TEST_F(Clipboard, ACopyWithoutObjectModeKeepsTheStoredProviders)
{
    TVOZTestForm* Source = BoundForm();
    auto* Target = TVOZClipClient::Create(NewForm());
    // ccoCopy comes without object mode: the paste fills an existing client, and its link finds
    // the stored "Player" by name, so no provider is added.
    ASSERT_TRUE(Paste(Target, Payload(Source->Components(0), ccoCopy).get()));
    EXPECT_EQ(VOZManager()->CustomProviders()->Count(), 1);
    ASSERT_EQ(Target->Bindings()->LinkCount(), 1);
    EXPECT_EQ(Target->Bindings()->Links(0)->Source(), Provider);
}

TEST_F(Clipboard, HostileDocumentsChangeNothing)
{
    // Each payload also holds a script, which never enters the skin.
    struct TCase
    {
        const char* What;
        UnicodeStringView Root;
        UnicodeStringView ProviderClass;
        // The expected answer of Paste. A wrong root is refused as a whole. With a provider class
        // that cannot be used the paste still counts as done, just without that provider.
        bool Pasted;
    } Cases[] = {
        {"not an object", u"skin", u"ClipProvider", false},
        {"a form class as provider", u"object", u"TestForm", true},
        {"an unknown class", u"object", u"Nowhere", true},
        {"no class", u"object", u"", true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // A fresh form for each case, so nothing left by one case can affect the counts of the
        // next.
        TVOZTestForm* Target = NewForm();
        EXPECT_EQ(Paste(Target, DocumentPayload(Case.Root, Case.ProviderClass).get()), Case.Pasted);
        EXPECT_EQ(Target->ComponentCount(), 0);
        EXPECT_EQ(VOZManager()->CustomProviders()->Count(), 1);
        EXPECT_EQ(VOZManager()->FindObject(u"X"), nullptr);
    }
}

TEST_F(Clipboard, ARefusedFileListStopsBeforeTheTarget)
{
    TVOZTestForm* Target = NewForm();
    const std::unique_ptr<TZOLMemoryStream> Data(TZOLMemoryStream::Create());
    TVOZSkinFiles Outside;
    // The name leads out of the folder, so reading the file list must raise an exception before
    // the target is touched.
    Outside.Add(u"../x", TVOZSkinFileKind::sfkImage, Data.get(), 0);
    EXPECT_THROW(Paste(Target, PayloadOf(&Outside).get()), EVOZException);
    TVOZSkinFiles One;
    One.Add(u"x", TVOZSkinFileKind::sfkImage, Data.get(), 0);
    const auto Huge = PayloadOf(&One);
    // Skips the mode byte at offset 0 and sets the first four bytes of the file list to 0xFF.
    std::memset(static_cast<Byte*>(Huge->Memory()) + 1, 0xFF, 4);
    EXPECT_THROW(Paste(Target, Huge.get()), Exception);
    EXPECT_EQ(Target->ComponentCount(), 0);
}

TEST_F(Clipboard, CopyAndPasteThroughTheClipboard)
{
    TVOZTestForm* Source = BoundForm();
    // A start value that differs from the expected mode, so the 1 checked below must have been
    // written by HasData.
    Byte Mode = 7;
    EXPECT_FALSE(TOVIXSEClipboard::HasData(Source, Mode));
    EXPECT_FALSE(TOVIXSEClipboard::Paste(NewForm()));

    TOVIXSEClipboard::Copy(Source, ccoCopyStructure);
    EXPECT_TRUE(TOVIXSEClipboard::HasData(Source, Mode));
    EXPECT_EQ(Mode, 1);
    // Data is present, but without a target the answer is still false.
    EXPECT_FALSE(TOVIXSEClipboard::HasData(nullptr, Mode));
    TVOZTestForm* Target = NewForm();
    EXPECT_TRUE(TOVIXSEClipboard::Paste(Target));
    EXPECT_EQ(Target->ComponentCount(), 1);
    EXPECT_FALSE(TOVIXSEClipboard::Active());

    auto* Plain = TComponent::Create(Source);
    // Caught by hand because the message is checked as well as the type. FAIL is reached if Copy
    // returns normally.
    try {
        TOVIXSEClipboard::Copy(Plain, ccoCopyStructure);
        FAIL();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"Internal Error: object does not support storing");
    }
    // The active state must also be reset when Copy ends with an exception.
    EXPECT_FALSE(TOVIXSEClipboard::Active());
}

// A scene copied whole brings its name (a free one beside the original) and its layout, whose items get
// free names too; pasted onto itself it keeps its name.
TEST_F(Clipboard, AScenePastesItsNameAndItsLayout)
{
    TVOZManager* Engine = VOZManager();
    // Set before the scenes are created, as the casts below rely on CreateScene making this class.
    Engine->SceneClass = ClassOf<TVOZScene>();
    auto* Main = static_cast<TVOZScene*>(Engine->CreateScene(u"Main"));
    Main->SetDisplayName(u"Player");
    auto* Back = TVOZLayoutTexture::Create();
    Back->SetName(u"Back");
    Back->SetParent(Main->Layout());
    auto* Target = static_cast<TVOZScene*>(Engine->CreateScene(u"Target"));
    // An item already in the target, there to show that a paste replaces the layout and does not
    // add to it.
    auto* Old = TVOZLayoutTexture::Create();
    Old->SetName(u"Old");
    Old->SetParent(Target->Layout());

    // 255 sets every bit of the option byte, so object mode is on as well.
    const auto Copied = Payload(Main, 255);
    ASSERT_TRUE(Paste(Target, Copied.get()));
    // "Main" is still in use by the original, so the copy gets the next free name. The display
    // name need not be unique and is taken unchanged.
    EXPECT_EQ(Target->Name(), u"Main1");
    EXPECT_EQ(Target->DisplayName(), u"Player");
    ASSERT_EQ(Target->Layout()->GetCount(), 1);
    EXPECT_EQ(Target->Layout()->GetItem(0)->Name(), u"Back1");
    EXPECT_EQ(Engine->FindObject(u"Old"), nullptr);

    // Here the name in the payload is the target's own and stays. The count of 1 shows that the
    // old layout item was replaced, not doubled.
    ASSERT_TRUE(Paste(Main, Copied.get()));
    EXPECT_EQ(Main->Name(), u"Main");
    EXPECT_EQ(Main->Layout()->GetCount(), 1);
}

} // namespace
