/*
 * Checks how the font dialog loads a TFont into its controls and writes it back on OK, Apply and
 * Cancel. The fixture owns one font and hands its pointer to the dialog, so the tests read the
 * outcome from that same object. Tests of the buttons run the dialog modally through Run, while
 * those of the face list and the preview create it directly and call Initialize themselves.
 * ApplyProc and the Applied counter show when the dialog reports a change.
 */
#include "ZOL.UI.Dialogs.FontPicker.h"

#include "TestModal.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.TreeList.h"

#include "Graphics.Font.h"

#include <memory>

namespace {

class FontPickerDialogs : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        Font.reset(TFont::Create());
        Font->SetName(u"DejaVu Sans");
        // Negative on purpose: the dialog shows the size without its sign and has to put the sign
        // back when it writes.
        Font->SetSize(-9);
        Font->SetStyle({TFontStyle::fsItalic});
        Font->SetColor(TColor(0x0000C0));
    }
    [[nodiscard]] static TZOLFontPickerDialog* Dialog() { return ModalDialog<TZOLFontPickerDialog>(); }
    // Clicks the middle of the button, converted from client to screen coordinates, so the button
    // is reached by mouse input and not by a direct call.
    void ClickButton(TControl* AButton)
    {
        Null->Click(TMouseButton::mbLeft, AButton->ClientToScreen(AButton->ClientRect().CenterPoint()));
    }
    // Set ApplyProc before calling this. When it is left empty the dialog gets no callback and
    // hides its Apply button.
    bool Run(std::vector<TModalScript::TStep> ASteps)
    {
        return RunModal(std::move(ASteps), [&] {
            return TZOLFontPickerDialog::Execute(Font.get(), nullptr, ApplyProc);
        });
    }

    std::unique_ptr<TFont> Font;
    Integer Applied = 0;
    TZOLFontPickerApplyProc ApplyProc;
};

TEST_F(FontPickerDialogs, TheControlsShowTheFontAndOkWritesItBackWithItsSign)
{
    ApplyProc = [&] { ++Applied; };
    const bool Accepted = Run({[&] {
                                   TZOLFontPickerDialog* D = Dialog();
                                   EXPECT_EQ(D->Caption(), u"Font");
                                   EXPECT_EQ(D->SizeEdit()->Text(), u"9");
                                   EXPECT_EQ(D->NameEdit()->Text(), u"DejaVu Sans");
                                   // Box 1 is italic and box 0 is bold, as the style written back
                                   // below confirms.
                                   EXPECT_TRUE(D->StyleBox(1)->Checked());
                                   EXPECT_FALSE(D->StyleBox(0)->Checked());
                                   // TColor keeps red in the lowest byte and TAlphaColor keeps it
                                   // above green and blue, so 0x0000C0 becomes 0xFFC00000 with
                                   // full alpha.
                                   EXPECT_EQ(D->ColorButton()->Color(), TAlphaColor(0xFFC00000));
                                   // A failed ASSERT leaves only this step, not the test, but it
                                   // keeps the next line from using a null node.
                                   ASSERT_NE(D->NameList()->FocusedNode(), nullptr) << "the installed face";
                                   EXPECT_EQ(D->NameList()->FocusedNode()->GetValue(0), u"DejaVu Sans");
                                   EXPECT_EQ(D->SizeList()->FocusedNode()->GetValue(0), u"9");
                                   EXPECT_EQ(D->SizeList()->RootNode()->GetChildrenCount(), 16);
                                   // Filling the controls from the font must not count as a change
                                   // by the user.
                                   EXPECT_FALSE(D->Modified());
                                   D->StyleBox(0)->SetChecked(true);
                                   D->SizeEdit()->SetText(u"12");
                                   WriteControlPng("fontpicker-dialog", Null, D);
                               },
                               [&] { ClickButton(Dialog()->ButtonOK()); }});
    EXPECT_TRUE(Accepted);
    // The font came with -9, the edit showed 9, and the typed 12 is written as -12.
    EXPECT_EQ(Font->GetSize(), -12) << "the sign of the size as it came";
    EXPECT_EQ(Font->GetStyle(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
    EXPECT_EQ(Font->GetColor(), TColor(0x0000C0));
    EXPECT_EQ(Applied, 1) << "OK calls the callback too";
}

TEST_F(FontPickerDialogs, AnUnknownFaceAndANonNumericSizeAreWrittenAsTyped)
{
    EXPECT_TRUE(Run({[&] {
                         Dialog()->NameEdit()->SetText(u"No Such Face");
                         Dialog()->SizeEdit()->SetText(u"big");
                         // Text that matches no row clears the focus of the list, so no stale row
                         // can override what was typed.
                         EXPECT_EQ(Dialog()->NameList()->FocusedNode(), nullptr);
                         EXPECT_EQ(Dialog()->SizeList()->FocusedNode(), nullptr);
                         EXPECT_FALSE(Dialog()->ButtonApply()->Visible()) << "no Apply without a callback";
                     },
                     [&] { ClickButton(Dialog()->ButtonOK()); }}));
    EXPECT_EQ(Font->GetName(), u"No Such Face");
    // "big" is no number and is written as size 0.
    EXPECT_EQ(Font->GetSize(), 0);
}

TEST_F(FontPickerDialogs, CancelUndoesWhatApplyWroteAndOtherwiseChangesNothing)
{
    std::vector<Integer> Seen;
    ApplyProc = [&] {
        ++Applied;
        // Records the size as the callback sees it, which proves that the font is changed before
        // the callback runs.
        Seen.push_back(Font->GetSize());
    };
    EXPECT_FALSE(Run({[&] { Dialog()->SizeEdit()->SetText(u"20"); },
                      [&] { ClickButton(Dialog()->ButtonApply()); },
                      [&] {
                          EXPECT_EQ(Font->GetSize(), -20);
                          ClickButton(Dialog()->ButtonCancel());
                      }}));
    EXPECT_EQ(Font->GetSize(), -9);
    // Apply writes -20 and reports it; Cancel puts -9 back and reports that too, so a caller that
    // follows the callback ends up with the old font.
    EXPECT_EQ(Seen, (std::vector<Integer>{-20, -9}));

    Applied = 0;
    EXPECT_FALSE(Run({[&] { Dialog()->SizeEdit()->SetText(u"30"); }, [&] { ClickButton(Dialog()->ButtonCancel()); }}));
    EXPECT_EQ(Font->GetSize(), -9);
    // Without an earlier Apply there is nothing to undo, so Cancel stays silent.
    EXPECT_EQ(Applied, 0);
}

TEST_F(FontPickerDialogs, TheNameListHoldsTheInstalledFacesOnce)
{
    const std::unique_ptr<TZOLFontPickerDialog> D(TZOLFontPickerDialog::Create(HWND(nullptr)));
    // Needed by hand here, because no modal Execute runs; the name list is read right after it.
    D->Initialize(Font.get(), nullptr);
    TZOLTreeListNode* Root = D->NameList()->RootNode();
    ASSERT_GT(Root->GetChildrenCount(), 0);
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I) {
        const UnicodeString Name = Root->GetChild(I)->GetValue(0);
        EXPECT_FALSE(Name.starts_with(u'@'));
        if (I > 0) {
            // A strict order between neighbours proves both the sorting and the absence of
            // duplicates. CompareText ignores case, so names that differ only in case would fail
            // too.
            EXPECT_LT(CompareText(Root->GetChild(I - 1)->GetValue(0), Name), 0) << "sorted, each once";
        }
    }
}

TEST_F(FontPickerDialogs, ADarkFontOnADarkGroundPreviewsOnTheTextColour)
{
    for (bool Dark : {false, true}) {
        // Declared before the dialog, so the look is in place when the dialog is created and goes
        // away only after it.
        TDefaultLook Look(Dark);
        // Picks a font colour close to the ground of each look: near black on dark, near white on
        // light.
        Font->SetColor(Dark ? TColor(0x202020) : TColor(0xF0F0F0));
        const std::unique_ptr<TZOLFontPickerDialog> D(TZOLFontPickerDialog::Create(HWND(nullptr)));
        D->Initialize(Font.get(), nullptr);
        D->Show();
        PumpMessages();
        D->Repaint();
        PumpMessages();
        const TColor Content = D->NameEdit()->Style()->ColorContent()->GetAsColor();
        const TColor Text = D->NameEdit()->Style()->ColorText()->GetAsColor();
        // Makes sure that the look has taken effect; otherwise both rounds would test the same
        // case.
        ASSERT_EQ(TZOLColors::IsDark(Content), Dark);
        // The point near the corner shows the ground, not a letter. The preview takes the edit's
        // text colour as its ground there, which keeps the sample readable.
        EXPECT_EQ(PixelAt(Null, D->Preview(), {2, 2}), ColorToRgbPixel(Text)) << "dark " << Dark;
        WriteControlPng(Dark ? "fontpicker-sample-dark" : "fontpicker-sample", Null, D->Preview());
        D->Hide();
    }
}

} // namespace
