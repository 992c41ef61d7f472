/*
 * Covers the font picker in two layers: the adapters that copy a font's values out and back, and
 * the dialog that edits such an adapter. An adapter takes its values when it is made, writes the
 * parts flagged as assigned on apply, and can restore the font to the state it was opened with.
 * The dialog's check boxes stand for those flags, and its Apply writes to the live font while the
 * dialog is still open. Cancel therefore has to undo, not merely close.
 */
#include "OVIXSE.Dialogs.FontPicker.h"

#include "ResourceTestSkin.h"
#include "TestModal.h"
#include "TestPng.h"
#include "TestZOLControls.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.Fonts.h"

#include "ZOL.Graphics.Fonts.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.TreeList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Adds nothing but a class identity of its own, which is all the factory needs to turn it down.
class TDerivedFont final : public TZOLResourceFont
{
    RTL_CLASS_INLINE(TDerivedFont, TZOLResourceFont)
public:
    using TZOLResourceFont::TZOLResourceFont;
};

using TAdapter = TOVIXFontPickerValueAdapter;

class FontPickerAdapters : public ResourceSkinTest
{
protected:
    static std::unique_ptr<TAdapter> Make(TObject* AFont)
    {
        // The caller owns the adapter but not the font. The font must live longer, since applying
        // and restoring write to it.
        return std::unique_ptr<TAdapter>(TOVIXFontPickerValueAdapters::Create(AFont));
    }
};

TEST_F(FontPickerAdapters, TheFactoryTakesExactClassesOnly)
{
    const std::unique_ptr<TZOLResourceFont> Plain(TZOLResourceFont::Create(nullptr));
    const std::unique_ptr<TVOZFont> Skin(TVOZFont::Create(nullptr));
    const std::unique_ptr<TDerivedFont> Derived(TDerivedFont::Create(nullptr));
    const auto PlainAdapter = Make(Plain.get());
    const auto SkinAdapter = Make(Skin.get());
    // Compares the exact adapter class, so that a skin font falling back to the plain adapter
    // would be noticed.
    EXPECT_EQ(PlainAdapter->ClassType(), TOVIXFontPickerResourceFontValueAdapter::StaticClass());
    EXPECT_EQ(SkinAdapter->ClassType(), TOVIXFontPickerResourceFontExValueAdapter::StaticClass());
    const struct
    {
        // Expected abilities per adapter. The two differ in alpha and shadow, which only the skin
        // font's adapter offers.
        TAdapter* Adapter;
        bool Alpha, Assigned, Resources, Shadow;
    } Cases[] = {{PlainAdapter.get(), false, true, true, false}, {SkinAdapter.get(), true, true, true, true}};
    for (const auto& C : Cases) {
        EXPECT_EQ(C.Adapter->AllowAlpha(), C.Alpha);
        EXPECT_EQ(C.Adapter->HasAssignedValues(), C.Assigned);
        EXPECT_EQ(C.Adapter->HasResources(), C.Resources);
        EXPECT_EQ(C.Adapter->HasShadow(), C.Shadow);
    }
    EXPECT_EQ(SkinAdapter->GetResourceClass().get(), TVOZFont::StaticClass());
    try {
        (void)Make(Derived.get());
        // Reached only if the factory throws nothing.
        ADD_FAILURE() << "a descendant class was taken";
    } catch (const EOVIXFontPickerValueAdapterUnsupported& E) {
        EXPECT_EQ(E.Message(), u"Class is not supported");
    }
    // Applying to another class than the source's.
    try {
        // The target is a skin font while the adapter was made from a plain one, and the mismatch
        // must be refused with an exception.
        PlainAdapter->ApplyTo(Skin.get());
        ADD_FAILURE() << "another class was written";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"TOVIXFontPickerResourceFontValueAdapter.ApplyTo");
    }
}

TEST_F(FontPickerAdapters, ApplyWritesTheAssignedPartsAndRestoreTheOpening)
{
    const std::unique_ptr<TZOLResourceFont> Font(TZOLResourceFont::Create(nullptr));
    Font->SetName(u"DejaVu Sans");
    Font->SetSize(10);
    const auto Adapter = Make(Font.get());
    EXPECT_EQ(Adapter->Name, u"DejaVu Sans");
    // Setting the name and the size on the font is what raised these two flags; style and the rest
    // stay clear.
    EXPECT_EQ(Adapter->AssignedValues, fpavName | fpavSize);
    Adapter->Name = u"DejaVu Serif";
    Adapter->Size = -12;
    Adapter->Style = TFontStyles{TFontStyle::fsBold};
    // Changing the fields is not enough: without fpavStyle the bold set above would not be
    // written.
    Adapter->AssignedValues = fpavName | fpavSize | fpavStyle;
    Adapter->ApplyToSource();
    EXPECT_EQ(Font->GetName(), u"DejaVu Serif");
    EXPECT_EQ(Font->GetSize(), -12);
    EXPECT_TRUE(Font->GetStyle().Contains(TFontStyle::fsBold));
    // A part not assigned is not written.
    Adapter->AssignedValues = fpavName;
    // The size flag was dropped, so this apply also takes away the size that the previous one had
    // assigned to the font.
    Adapter->ApplyToSource();
    EXPECT_FALSE(Font->AssignedValues().Contains(TZOLResourceFontAssignedValue::rfavHeight));
    // Goes back to the state at the adapter's creation and not to the one before the last apply:
    // the old name, size 10, and no style.
    Adapter->Restore();
    EXPECT_EQ(Font->GetName(), u"DejaVu Sans");
    EXPECT_EQ(Font->GetSize(), 10);
    // The font's own set and the adapter's flags are compared as plain bits, so both must number
    // their parts alike.
    EXPECT_EQ(Integer(Font->AssignedValues().ToBits()), fpavName | fpavSize);
}

TEST_F(FontPickerAdapters, AnUnsetColourComesFromTheMasterAndTheShadowIsFlagged)
{
    auto* Master = AddRepositoryItem<TVOZFont>(u"Skin.Title");
    Master->SetColor(TAlphaColor(0xFF336699));
    TVOZFont* Font = AddItem(u"Label")->Font();
    Font->SetID(u"Skin.Title");
    // The ID is what links the two fonts; without the link the colour check below would have
    // nothing to inherit from.
    ASSERT_EQ(Font->Master(), Master);
    auto Adapter = Make(Font);
    EXPECT_EQ(Adapter->Color, TAlphaColor(0xFF336699));
    EXPECT_EQ(Adapter->ID, u"Skin.Title");
    // The skin font has set no shadow value of its own yet, so the flag is clear.
    EXPECT_EQ(Adapter->AssignedValues & fpavShadow, 0);
    Font->Shadow()->SetColor(TAlphaColor(0x80000000));
    Font->Shadow()->SetSize(2);
    // A new adapter is needed because the old one keeps the values and flags it read when it was
    // made.
    Adapter = Make(Font);
    EXPECT_NE(Adapter->AssignedValues & fpavShadow, 0);
    EXPECT_EQ(Adapter->Shadow->GetSize(), 2);
    // Applying the shadow flag keeps the own shadow; without it the shadow follows the master.
    Adapter->Shadow->SetSize(3);
    Adapter->ApplyToSource();
    EXPECT_EQ(Font->Shadow()->GetSize(), 3);
    // The own shadow stays assigned after the apply, with the new size of 3 in place of 2.
    EXPECT_TRUE(Font->Shadow()->Assigned());
}

using TForm = TOVIXFontPickerForm;

// Offers two ways in. Open shows the form without a modal loop, so a test can call its members
// directly; Run goes through the registered slot and plays steps inside the modal call, which is
// needed to see how it ends.
class FontPickerDialog : public ResourceSkinTest
{
protected:
    void SetUp() override
    {
        ResourceSkinTest::SetUp();
        Item = AddItem(u"Item");
    }
    void TearDown() override
    {
        // The form still works on a font through its adapter, so it goes before the base fixture
        // is taken down.
        Form.reset();
        ResourceSkinTest::TearDown();
    }
    TForm* Open(TObject* AFont)
    {
        // Frees the previous form first; the next line alone would create the new form while the
        // old one still existed.
        Form.reset();
        Form.reset(TForm::Create(nullptr));
        Form->Load(TOVIXFontPickerValueAdapters::Create(AFont));
        Form->Show();
        PumpMessages();
        return Form.get();
    }
    // The dialog through its slot, with the steps played inside.
    bool Run(TObject* AFont, std::vector<TModalScript::TStep> ASteps)
    {
        // Has to exist before the slot is called, as the call returns only when the dialog has
        // closed.
        const std::unique_ptr<TModalScript> Script(TModalScript::Create(std::move(ASteps)));
        EXPECT_TRUE(OVIXSEDialogs().Font);
        const bool Result = OVIXSEDialogs().Font(AFont);
        // Catches a dialog that closed before all steps were played.
        EXPECT_TRUE(Script->Finished());
        return Result;
    }
    // Null when the current modal form is of another class.
    [[nodiscard]] static TForm* Modal() { return dynamic_cast<TForm*>(TModalScript::ModalForm()); }

    TResourceTestItem* Item = nullptr;
    std::unique_ptr<TForm> Form;
};

TEST_F(FontPickerDialog, ATypedSizeIsStoredNegativeAndShownWithoutItsSign)
{
    TVOZFont* Font = Item->Font();
    Open(Font);
    // The group's check box marks the size as assigned, so that Apply writes it.
    Form->lbFontSize->CheckBox()->SetChecked(true);
    Form->cbFontSize->SetText(u"12");
    EXPECT_TRUE(Form->btnApply->Enabled());
    Form->Apply();
    EXPECT_EQ(Font->GetSize(), -12);
    EXPECT_FALSE(Form->btnApply->Enabled());
    // Text that is not a number gives -1 in the adapter. It is never applied, so the font keeps
    // its -12.
    Form->cbFontSize->SetText(u"big");
    EXPECT_EQ(Form->Adapter()->Size, -1);
    Open(Font);
    // Stored as -12, shown as 12, and the box is checked because the font now owns a size.
    EXPECT_EQ(Form->cbFontSize->Text(), u"12");
    EXPECT_TRUE(Form->lbFontSize->CheckBox()->Checked());
}

TEST_F(FontPickerDialog, AResourceIDClearsTheGroupsAndTheFontThenOwnsNothing)
{
    // The shared font sets just a name, so after the link any name the item's font reports must
    // come from here.
    auto* Shared = AddRepositoryItem<TVOZFont>(u"Skin.Font.Title");
    Shared->SetName(u"DejaVu Serif");
    TVOZFont* Font = Item->Font();
    Font->SetName(u"DejaVu Sans");
    Font->SetSize(-20);
    Open(Font);
    // Makes sure the name group starts out checked, so that finding it unchecked later means
    // something.
    ASSERT_TRUE(Form->lbFontName->CheckBox()->Checked());
    ASSERT_TRUE(Form->gbResources->Visible());
    Form->cbResources->SetItemIndex(Form->cbResources->Items()->IndexOf(u"Skin.Font.Title"));
    for (TZOLGroupBox* Group : {Form->lbFontName, Form->lbFontStyles, Form->lbFontSize, Form->lbQuality,
                                Form->lbColor, Form->gbShadow})
        EXPECT_FALSE(Group->CheckBox()->Checked()) << UTF8Encode(Group->Name());
    // The adapter switches to the inherited name at once, before anything is applied.
    EXPECT_EQ(Form->Adapter()->Name, u"DejaVu Serif");
    Form->Apply();
    EXPECT_EQ(Font->ID(), u"Skin.Font.Title");
    EXPECT_EQ(Font->Master(), Shared);
    // Apply must also drop the name and the size of -20 that the font owned before; what it
    // reports now comes through the link.
    EXPECT_TRUE(Font->GetAssignedValues().IsEmpty());
    EXPECT_EQ(Font->GetName(), u"DejaVu Serif");
}

TEST_F(FontPickerDialog, TheShadowGroupIsASkinFontsAndEmbeddedFontsAreListedInOrder)
{
    // The process ID keeps test runs that share the temporary directory apart.
    const std::filesystem::path File =
        std::filesystem::temp_directory_path() / ("ZzEmbeddedFace" + std::to_string(::getpid()) + ".ttf");
    // The content is no real font, yet the entry is expected in the list under the file name
    // without its extension.
    std::ofstream(File) << "no outlines";
    VOZManager()->Fonts()->AddFromFile(UTF8ToString(File.string()));
    // Deleted right after being added, so the list below cannot depend on the file.
    std::filesystem::remove(File);
    const std::unique_ptr<TZOLResourceFont> Plain(TZOLResourceFont::Create(Item));
    Open(Plain.get());
    EXPECT_FALSE(Form->gbShadow->Visible());
    TZOLTreeListNode* Root = Form->lvFontList->RootNode();
    const UnicodeString Embedded = UTF8ToString(File.stem().string());
    Integer Found = -1;
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I) {
        if (Root->GetChild(I)->GetValue(0) == Embedded) Found = I;
        // Each row is compared with the one before it, ignoring case; equal names are allowed.
        if (I > 0)
            EXPECT_LE(CompareText(Root->GetChild(I - 1)->GetValue(0), Root->GetChild(I)->GetValue(0)), 0);
    }
    EXPECT_GE(Found, 0);
    // With a single row the order check above would have compared nothing.
    EXPECT_GT(Root->GetChildrenCount(), 1);
    // The manager is reached globally, so the added font is taken out again.
    VOZManager()->Fonts()->Clear();

    Item->Font()->Shadow()->SetSize(2);
    Open(Item->Font());
    EXPECT_TRUE(Form->gbShadow->Visible());
    // Setting a shadow size was enough to make the shadow count as the font's own.
    EXPECT_TRUE(Form->gbShadow->CheckBox()->Checked());
    Form->SD[8]->ChangeState(true);
    EXPECT_EQ(Form->Adapter()->Shadow->GetDirection(), TZOLMarginPart::mzRightBottom);
    PumpMessages();
    WriteControlPng("font_picker_dialog", Null, Form.get());
}

TEST_F(FontPickerDialog, CancelAndEscapeAfterApplyBothRestoreAndOKKeeps)
{
    TVOZFont* Font = Item->Font();
    Font->SetSize(-10);
    // Builds a step that types a size and applies it. The text pointer is captured by value, which
    // works because the callers pass literals.
    const auto ApplySize = [](const char16_t* ASize) {
        return [ASize] {
            ASSERT_NE(Modal(), nullptr);
            Modal()->lbFontSize->CheckBox()->SetChecked(true);
            Modal()->cbFontSize->SetText(ASize);
            Modal()->Apply();
        };
    };
    EXPECT_FALSE(Run(Font, {ApplySize(u"30"), [this] {
                                // Apply has already written to the font while the dialog is open,
                                // so the cancel that follows has something to undo.
                                EXPECT_EQ(Item->Font()->GetSize(), -30);
                                ClickOnce(Null, Modal()->bCancel, {10, 10});
                            }}));
    EXPECT_EQ(Font->GetSize(), -10);
    // Escape must take the same way back as the button: -40 is applied, and -10 is what remains.
    EXPECT_FALSE(Run(Font, {ApplySize(u"40"), [this] { Inject(VK_ESCAPE); }}));
    EXPECT_EQ(Font->GetSize(), -10);
    // No Apply here: ending with OK is enough to write the typed 16, stored as -16.
    EXPECT_TRUE(Run(Font, {[] {
                        Modal()->lbFontSize->CheckBox()->SetChecked(true);
                        Modal()->cbFontSize->SetText(u"16");
                        Modal()->SetModalResult(mrOk);
                    }}));
    EXPECT_EQ(Font->GetSize(), -16);
}

} // namespace
