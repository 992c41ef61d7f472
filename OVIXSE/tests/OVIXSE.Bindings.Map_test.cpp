/*
 * Checks the map that draws an object with the bindings around it as boxes joined by links. Each
 * test adds links between the skin's objects, fills the form from one starting object and then
 * reads the diagram data. Columns run from bound controls on the left to pure providers on the
 * right, and a box's column is worked out from its pixel position. The last test goes through the
 * dialog slot instead and saves a picture.
 */
#include "OVIXSE.Bindings.Map.h"

#include "OVIXSE.Controls.BindingDiagram.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSEBindingsTestSkin.h"
#include "TestModal.h"
#include "TestZOLControls.h"

#include "OVIX.Core.h"

#include "UI.Input.h"

#include <filesystem>
#include <map>
#include <memory>

namespace {

// Fixture with a map form that is created but not shown; filling it is enough to get boxes, pins
// and positions.
class BindingsMap : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        Skin = std::make_unique<TTestBindingsSkin>();
        Form.reset(TOVIXSEBindingsMapForm::Create(HWND(nullptr)));
    }
    void TearDown() override
    {
        // The form goes before the skin whose objects it was filled from.
        Form.reset();
        Skin.reset();
        TModalTest::TearDown();
    }
    TZOLBindingDiagramData* Data() const { return Form->bdMap->Data(); }
    // The box of the object named, by the first line of its caption.
    TZOLBindingDiagramObject* Box(const UnicodeString& AName) const
    {
        // The line break after the name belongs to the match, so "Button1" cannot find a box named
        // "Button10". Gives null when no box has the name.
        for (Integer I = 0; I < Data()->ObjectCount(); ++I)
            if (Data()->Objects(I)->Caption().starts_with(AName + u"\r\n")) return Data()->Objects(I);
        return nullptr;
    }
    // The column of the box by its position.
    Integer Column(TZOLBindingDiagramObject* ABox) const
    {
        // Positions are in scaled pixels, so the builder's constants are scaled as well. A column
        // is one card plus one row height wide, and the integer division drops any remainder.
        const Integer R = Form->bdMap->SubClass()->ScaleValue(TOVIXSEBindingMapBuilder::RowHeight);
        const Integer W = Form->bdMap->SubClass()->ScaleValue(TOVIXSEBindingMapBuilder::CardWidth) + R;
        return ABox->Position().X / W;
    }

    std::unique_ptr<TTestBindingsSkin> Skin;
    std::unique_ptr<TOVIXSEBindingsMapForm> Form;
};

TEST_F(BindingsMap, AControlBoundToTwoProvidersStandsLeftOfThem)
{
    Skin->Object->Bindings()->AddLink(Skin->Text.get(), u"Title", u"Caption");
    Skin->Object->Bindings()->AddLink(Skin->Player.get(), u"Play", u"Action");
    Skin->Object->Bindings()->AddLink(Skin->Text.get(), u"Artist", u"Value");
    Form->Fill(Skin->Object.get());
    // Three links but three boxes, not four: both links to prvText lead to the same box.
    ASSERT_EQ(Data()->ObjectCount(), 3);
    EXPECT_EQ(Box(u"Button1")->Caption(), u"Button1\r\nTTestBoundObject");
    EXPECT_EQ(Column(Box(u"Button1")), 0);
    EXPECT_EQ(Column(Box(u"prvText")), 3);
    EXPECT_EQ(Column(Box(u"prvPlayer")), 3);
    // Each column's cursor moves down by the box's pins and two rows.
    EXPECT_EQ(Box(u"prvText")->Position().Y, 0);
    // prvText shows two pins, Title and Artist. With two rows added that is 4 rows of 20 pixels,
    // so the next box in the column starts at 80.
    EXPECT_EQ(Box(u"prvPlayer")->Position().Y, (2 + 2) * 20);
    ASSERT_EQ(Data()->LinkCount(), 3);
    TZOLBindingDiagramLink* Link = Data()->Links(0);
    EXPECT_EQ(Link->SourcePin()->Caption(), u"Caption");
    EXPECT_EQ(Link->SourcePin()->Owner(), Box(u"Button1"));
    EXPECT_EQ(Link->TargetPin()->Caption(), u"Title");
    EXPECT_EQ(Link->Hint, u"Button1.Caption <-> prvText.Title");
    EXPECT_TRUE(Link->Arrows().IsEmpty());
    EXPECT_EQ(Box(u"Button1")->Tag, TOVIXSEBindingMapBuilder::TagOutput);
    // Unreached objects are absent.
    EXPECT_EQ(Data()->ObjectCount(), 3);
}

TEST_F(BindingsMap, AProviderShowsItsClientsAlternatingInTheFirstTwoColumns)
{
    std::unique_ptr<TTestBoundObject> Second(TTestBoundObject::Create(nullptr));
    Second->SetName(u"Button2");
    std::unique_ptr<TTestBoundObject> Third(TTestBoundObject::Create(nullptr));
    Third->SetName(u"Button3");
    for (TTestBoundObject* Client : {Skin->Object.get(), Second.get(), Third.get()})
        Client->Bindings()->AddLink(Skin->Player.get(), u"Play", u"Action");
    // Filling from a provider works against the direction of the links: the clients that read from
    // it are found and drawn.
    Form->Fill(Skin->Player.get());
    ASSERT_EQ(Data()->ObjectCount(), 4);
    EXPECT_EQ(Column(Box(u"prvPlayer")), 3);
    // Clients take columns 0, 1 and 0 in turn, which spreads a long list over two columns.
    EXPECT_EQ(Column(Box(u"Button1")), 0);
    EXPECT_EQ(Column(Box(u"Button2")), 1);
    EXPECT_EQ(Column(Box(u"Button3")), 0);
    EXPECT_EQ(Data()->LinkCount(), 3);
    EXPECT_EQ(Box(u"prvPlayer")->PinCount(), 1) << "one pin read three times";
}

TEST_F(BindingsMap, APinUsedBothWaysGetsBothModes)
{
    // Makes the provider itself a bound object. The pin is written "title" here and "Title" in the
    // next link, and both must end up as one pin.
    Skin->Text->Bindings()->AddLink(Skin->Player.get(), u"Volume", u"title");
    Skin->Object->Bindings()->AddLink(Skin->Text.get(), u"Title", u"Caption");
    Form->Fill(Skin->Object.get());
    ASSERT_EQ(Data()->ObjectCount(), 3);
    TZOLBindingDiagramObject* Text = Box(u"prvText");
    ASSERT_EQ(Text->PinCount(), 1);
    // One link writes into the pin and the other reads from it, so it carries the input and the
    // output mode together.
    EXPECT_EQ(Text->Pins(0)->Modes(),
              (TZOLBindingDiagramPinModes{TZOLBindingDiagramPinMode::dpmInput, TZOLBindingDiagramPinMode::dpmOutput}));
    // An object on both sides stands between the controls in column 0 and the pure provider in
    // column 3.
    EXPECT_EQ(Column(Text), 2) << "both bound and read from";
    EXPECT_EQ(Column(Box(u"prvPlayer")), 3);
    EXPECT_EQ(Column(Box(u"Button1")), 0);
}

TEST_F(BindingsMap, APictureOfASmallSkin)
{
    // The dialog slot opens a map of its own.
    Form.reset();
    const std::filesystem::path Folder = MakeTestFolder("ovixse_bindings_map");
    ASSERT_FALSE(Folder.empty());
    SetProfilePath(UTF8ToString((Folder / "").string()));
    std::unique_ptr<TTestBoundObject> Second(TTestBoundObject::Create(nullptr));
    Second->SetName(u"Label1");
    Skin->Object->Bindings()->AddLink(Skin->Text.get(), u"Title", u"Caption");
    Skin->Object->Bindings()->AddLink(Skin->Player.get(), u"Play", u"Action");
    Second->Bindings()->AddLink(Skin->Text.get(), u"Artist", u"Caption");
    Second->Bindings()->AddLink(Skin->Player.get(), u"Volume", u"Value");
    // Links one provider to another, so the map also has a box for the middle column.
    Skin->Text->Bindings()->AddLink(Skin->Player.get(), u"Volume", u"Track2");
    ASSERT_TRUE(OVIXSEDialogs().Map);
    RunModal({[&] {
                  auto* Map = ModalDialog<TOVIXSEBindingsMapForm>();
                  ASSERT_NE(Map, nullptr);
                  PumpMessages();
                  WriteControlPng("bindings_map", Null, Map);
                  // Starting at prvText, the map reaches Button1, Label1 and prvPlayer, which
                  // makes four boxes.
                  EXPECT_EQ(Map->bdMap->Data()->ObjectCount(), 4);
                  Inject(VK_ESCAPE);
              }},
             [&] {
                 OVIXSEDialogs().Map(nullptr, Skin->Text.get());
                 // The slot's result is not of interest here; the 0 just gives RunModal a value to
                 // return.
                 return 0;
             });
    // The configuration is released before its profile folder is deleted.
    FreeCoreConfig();
    std::filesystem::remove_all(Folder);
}

} // namespace
