/*
 * Drives the colour picker dialog against the resource colours of a test skin and checks which
 * actions change a colour and which take the change back. The fixture seeds two repository colours
 * and one item, and Open loads a colour into a new form shown without a modal loop, so a test can
 * work its controls directly. In normal mode a change waits in the form until Apply or OK, and
 * Restore returns the colour to its state at loading; in simple mode it is written at once. One
 * test goes through the dialog registry instead and acts from inside the modal loop.
 */
#include "OVIXSE.Dialogs.ColorPicker.h"

#include "ResourceTestSkin.h"
#include "TestModal.h"
#include "TestPng.h"
#include "TestZOLControls.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ColorPalette.h"
#include "ZOL.UI.Controls.ColorPicker.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Slider.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using TForm = TOVIXSEColorPickerForm;

class ColorPickerDialog : public ResourceSkinTest
{
protected:
    void SetUp() override
    {
        ResourceSkinTest::SetUp();
        // The two colours differ in alpha, 0xFF against 0x80, so a test can tell an opacity that
        // scales the master's alpha from one that replaces it.
        AddRepositoryColor(u"Skin.Red", TAlphaColor(0xFFFF0000));
        AddRepositoryColor(u"Skin.Half", TAlphaColor(0x80008000));
        Item = AddItem(u"Item");
        Item->Color()->SetValue(TAlphaColor(0xFF102030));
    }
    void TearDown() override
    {
        // The form works on a colour of the fixture's item, so it goes before the base class tears
        // down.
        Form.reset();
        ResourceSkinTest::TearDown();
    }
    TForm* Open(TZOLResourceColor* AColor, bool ASimple = false)
    {
        // The old form is destroyed before the new one is created; a single reset with the new
        // form would have both alive for a moment.
        Form.reset();
        Form.reset(TForm::Create(nullptr));
        Form->Load(AColor, ASimple);
        Form->Show();
        PumpMessages();
        return Form.get();
    }
    // A snapshot of a colour. The defaulted comparison goes member by member, so one EXPECT_EQ
    // covers the value, ID, opacity and coloration together.
    struct TValues
    {
        TAlphaColor Value;
        UnicodeString ID;
        Byte Opacity;
        TZOLBoolean Coloration;
        bool operator==(const TValues&) const = default;
    };
    static TValues ValuesOf(TZOLResourceColor* AColor)
    {
        return {AColor->OwnValue(), AColor->ID(), AColor->Opacity(), AColor->AllowColoration()};
    }

    TResourceTestItem* Item = nullptr;
    std::unique_ptr<TForm> Form;
};

TEST_F(ColorPickerDialog, CancelAfterApplyRestoresEveryValueAndCancelAloneChangesNothing)
{
    TZOLResourceColor* Color = Item->Color();
    const TValues Before = ValuesOf(Color);
    // Cancel without Apply.
    Open(Color);
    Form->ColorPicker->SetColor(TAlphaColor(0xFF00FF00));
    EXPECT_TRUE(Form->btnApply->Enabled());
    Form->Restore();
    EXPECT_EQ(ValuesOf(Color), Before);
    // Apply, then Cancel.
    Open(Color);
    // The index is looked up by ID, so the test does not depend on the order of the list.
    Form->cbResources->SetItemIndex(Form->cbResources->Items()->IndexOf(u"Skin.Red"));
    Form->cbAllowColoration->SetState(TCheckBoxState::cbChecked);
    Form->slOpacity->SetPosition(128);
    Form->Apply();
    EXPECT_EQ(Color->ID(), u"Skin.Red");
    EXPECT_EQ(Color->Opacity(), 128);
    EXPECT_EQ(Color->AllowColoration(), TZOLBoolean::True);
    EXPECT_FALSE(Form->btnApply->Enabled());
    // Restore goes back to the state at Load, not to the last Apply: the ID, opacity and
    // coloration just written are all undone.
    Form->Restore();
    EXPECT_EQ(ValuesOf(Color), Before);
}

TEST_F(ColorPickerDialog, ExecuteAnswersOKAndRestoresOnCancel)
{
    TZOLResourceColor* Color = Item->Color();
    const TValues Before = ValuesOf(Color);
    // The steps run while the call to Colour below is blocked in its modal loop. The first applies
    // blue, the second cancels, so a false answer must also undo a value that was already written.
    const std::unique_ptr<TModalScript> Script(TModalScript::Create(
        std::vector<TModalScript::TStep>{[] {
                                             auto* D = dynamic_cast<TForm*>(TModalScript::ModalForm());
                                             ASSERT_NE(D, nullptr);
                                             D->ColorPicker->SetColor(TAlphaColor(0xFF0000FF));
                                             D->Apply();
                                         },
                                         [] { TModalScript::ModalForm()->SetModalResult(mrCancel); }}));
    ASSERT_TRUE(OVIXSEDialogs().Colour);
    EXPECT_FALSE(OVIXSEDialogs().Colour(nullptr, Color, false));
    EXPECT_EQ(ValuesOf(Color), Before);
    // This time Apply is not called: mrOk alone has to write the picked colour.
    const std::unique_ptr<TModalScript> Confirm(TModalScript::Create(std::vector<TModalScript::TStep>{[] {
        auto* D = dynamic_cast<TForm*>(TModalScript::ModalForm());
        D->ColorPicker->SetColor(TAlphaColor(0xFF0000FF));
        D->SetModalResult(mrOk);
    }}));
    EXPECT_TRUE(OVIXSEDialogs().Colour(nullptr, Color, false));
    EXPECT_EQ(Color->OwnValue(), TAlphaColor(0xFF0000FF));
}

TEST_F(ColorPickerDialog, AHandPickedColourClearsTheIDAndAnIDShowsItsColour)
{
    Item->Color()->SetID(u"Skin.Red");
    Open(Item->Color());
    EXPECT_EQ(Form->cbResources->Text(), u"Skin.Red");
    EXPECT_EQ(Form->ColorPicker->Color(), TAlphaColor(0xFFFF0000));
    EXPECT_TRUE(Form->slOpacity->Enabled());
    // Opacity belongs to a reference to a repository colour, so dropping the ID also disables the
    // slider.
    Form->ColorPicker->SetColor(TAlphaColor(0xFF00FF00));
    EXPECT_EQ(Form->cbResources->Text(), u"");
    EXPECT_FALSE(Form->slOpacity->Enabled());
    Form->cbResources->SetItemIndex(Form->cbResources->Items()->IndexOf(u"Skin.Half"));
    EXPECT_EQ(Form->ColorPicker->Color(), TAlphaColor(0x80008000));
    Form->Apply();
    EXPECT_EQ(Item->Color()->ID(), u"Skin.Half");
}

TEST_F(ColorPickerDialog, TheOpacityScalesTheMastersAlphaAndShowsItsPercentage)
{
    Item->Color()->SetID(u"Skin.Half");
    Open(Item->Color());
    // The scale runs to 255: 128 / 255 is shown as 50%, and the master's alpha 0x80 (128) becomes
    // 128 * 128 / 255 = 64, which is 0x40. The green channel stays as it is.
    Form->slOpacity->SetPosition(128);
    EXPECT_NE(Form->slOpacity->OptionsLabels()->GetCurrentValueText(128).find(u"50%"), UnicodeString::npos);
    EXPECT_EQ(Form->ColorPicker->Color(), TAlphaColor(0x40008000));
    Form->Invalidate();
    PumpMessages();
    WriteControlPng("color_picker_dialog", Null, Form.get());
}

TEST_F(ColorPickerDialog, AColourWithoutAlphaHidesTheOpacity)
{
    const std::unique_ptr<TZOLResourceColor> Opaque(TZOLResourceColor::Create(nullptr));
    // With false as the second argument the dialog offers alpha nowhere: the slider is hidden and
    // the picker refuses to edit it.
    Opaque->InitializeDefaults(UnicodeString(), false);
    Open(Opaque.get());
    EXPECT_FALSE(Form->slOpacity->Visible());
    EXPECT_FALSE(Form->ColorPicker->Options()->AllowEditAlpha());
}

TEST_F(ColorPickerDialog, SimpleModeWritesEveryChange)
{
    Open(Item->Color(), true);
    EXPECT_FALSE(Form->GB1->Visible());
    EXPECT_FALSE(Form->btnApply->Visible());
    EXPECT_FALSE(Form->cbAllowColoration->Visible());
    // No Apply follows, so the value can reach the colour only through the change itself. The
    // palette below is a second way in and must write as well.
    Form->ColorPicker->SetColor(TAlphaColor(0xFF00FF00));
    EXPECT_EQ(Item->Color()->OwnValue(), TAlphaColor(0xFF00FF00));
    Form->ColorPalette->SetColor(TAlphaColor(0xFF0000FF));
    EXPECT_EQ(Item->Color()->OwnValue(), TAlphaColor(0xFF0000FF));
    WriteControlPng("color_picker_dialog_simple", Null, Form.get());
}

} // namespace
