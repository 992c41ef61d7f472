/*
 * Tests the dialog that edits where a control sits in its container: margins, anchors, size and Z
 * order. Each test places controls in a client container of known size, so the expected distances
 * can be worked out by hand, then changes the dialog's fields from a modal step. Apply writes to
 * the control while the dialog stays open, and Cancel puts back what was there before. The preview
 * is checked both as a calculated rectangle and as painted pixels.
 */
#include "OVIXSE.Dialogs.PlaceInfoEditor.h"

#include "EditorDialogsTest.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "OVIX.UI.Containers.h"

#include "VOZ.Layout.Container.h"
#include "VOZ.Resources.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"

namespace {

// Its texture fixes both sizes.
class TFixedSizeTestControl final : public TVOZControl
{
    RTL_CLASS_INLINE(TFixedSizeTestControl, TVOZControl)
public:
    explicit TFixedSizeTestControl(TComponent* AOwner) : TVOZControl(AOwner)
    {
        // With this flag the size comes from the skin image, and the dialog locks both size
        // fields.
        SetStyleFlag(TVOZControlStyleFlag::vcsFixedSize, true);
    }
};

// Controls in the client container of a form of 300 x 200.
class PlaceInfoDialog : public TEditorDialogTest
{
protected:
    using TDialog = TOVIXSEPlaceInfoEditorForm;
    void SetUp() override
    {
        TEditorDialogTest::SetUp();
        Main = NewOwnForm(u"Main");
        Main->SetBoundsRect(Bounds(100, 100, 300, 200));
        // The layout is sized and realigned by hand, so the client container has its final 300 x
        // 200 before a control is placed. Right and bottom distances depend on it.
        Main->Layout()->SetBounds(Rect(0, 0, 300, 200));
        Main->Layout()->Realign();
        Box = ClientOf(Main);
    }
    static TDialog* Dialog() { return ModalDialog<TDialog>(); }
    static Integer ValueOf(TZOLSpinEdit* AEdit) { return AEdit->Value().AsInteger(); }
    static TRect Margins(TVOZControl* AControl) { return AControl->PlaceInfo()->Margins()->Value(); }

    TVOZScene* Main = nullptr;
    TVOZLayoutContainer* Box = nullptr;
};

TEST_F(PlaceInfoDialog, AFixedSizeShowsTheWarningAndOppositeAnchorsExcludeEachOther)
{
    auto* Control = NewControl<TFixedSizeTestControl>(Box, {10, 10, 0, 0}, {40, 16});
    // Supplies the fixed size of 40 x 16, at 96 DPI.
    Control->Skin()->ImportImage(MakeSolidImage(40, 16, {0, 0, 255, 255}).get(), 96);
    (void)RunModal({[&] {
                       TDialog* D = Dialog();
                       ASSERT_NE(D, nullptr);
                       EXPECT_FALSE(D->WidthEditable());
                       EXPECT_FALSE(D->HeightEditable());
                       EXPECT_TRUE(D->W1->Visible());
                       EXPECT_FALSE(D->seWidth->Enabled());
                       EXPECT_FALSE(D->seHeight->Enabled());
                       // Left and right anchors together would stretch the control, which a fixed
                       // width does not allow, so setting one clears the other. The same holds for
                       // top and bottom.
                       Toggle(D->cbAnchorRight);
                       EXPECT_TRUE(D->cbAnchorRight->Checked());
                       EXPECT_FALSE(D->cbAnchorLeft->Checked()) << "right clears left on a fixed width";
                       Toggle(D->cbAnchorBottom);
                       EXPECT_FALSE(D->cbAnchorTop->Checked());
                       EXPECT_TRUE(D->btnApply->Enabled());
                       // Reset brings back the anchors the dialog was opened with, and does not
                       // close it.
                       Click(D->btnReset);
                       EXPECT_TRUE(D->cbAnchorLeft->Checked());
                       EXPECT_TRUE(D->cbAnchorTop->Checked());
                       EXPECT_FALSE(D->cbAnchorRight->Checked());
                       Click(D->btnCancel);
                   }},
                   [&] { return TDialog::Execute(nullptr, Control); });
    EXPECT_EQ(Control->PlaceInfo()->Anchors(), (TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop}));
}

TEST_F(PlaceInfoDialog, AFreeSideShowsTheActualDistanceAndBothAnchorsFreezeTheSize)
{
    // Anchored right and top, so the left edge is 300 - 30 - 50 = 220 and the free bottom distance
    // is 200 - 20 - 20 = 160.
    auto* Control = NewControl(Box, {0, 20, 30, 0}, {50, 20}, {TAnchorKind::akRight, TAnchorKind::akTop});
    // Two siblings make three controls in the container, so the Z order runs from 0 to 2.
    NewControl(Box, {}, {5, 5});
    NewControl(Box, {}, {5, 5});
    ASSERT_EQ(Control->GetBounds(), Rect(220, 20, 270, 40));
    (void)RunModal({[&] {
                       TDialog* D = Dialog();
                       EXPECT_EQ(ValueOf(D->seAnchorLeft), 220) << "the real left margin";
                       EXPECT_EQ(ValueOf(D->seAnchorBottom), 160) << "the real bottom margin";
                       EXPECT_EQ(ValueOf(D->seAnchorRight), 30);
                       EXPECT_EQ(ValueOf(D->seAnchorTop), 20);
                       EXPECT_FALSE(D->seAnchorLeft->Enabled());
                       EXPECT_FALSE(D->seAnchorBottom->Enabled());
                       EXPECT_EQ(ValueOf(D->seWidth), 50);
                       EXPECT_EQ(D->seZOrder->OptionsValue()->MaxValue().AsInteger(), 2);
                       EXPECT_FALSE(D->W1->Visible());
                       EXPECT_FALSE(D->btnApply->Enabled());
                       EXPECT_TRUE(D->seWidth->Enabled());
                       // With both sides anchored, the width is what the two margins leave over,
                       // so its field is locked while the height stays free.
                       Toggle(D->cbAnchorLeft);
                       EXPECT_TRUE(D->cbAnchorRight->Checked()) << "a free width may stretch";
                       EXPECT_FALSE(D->seWidth->Enabled()) << "the width follows the parent";
                       EXPECT_TRUE(D->seHeight->Enabled());
                       Click(D->btnCancel);
                   }},
                   [&] { return TDialog::Execute(nullptr, Control); });
    // The stored left margin is still 0: the 220 shown for the free side was only a display value
    // and must not be written back.
    EXPECT_EQ(Margins(Control), Rect(0, 20, 30, 0)) << "Cancel alone changes nothing";
}

TEST_F(PlaceInfoDialog, CancelAfterApplyRestoresThePlaceAndTheZOrder)
{
    auto* Control = NewControl(Box, {10, 10, 0, 0}, {50, 20});
    // Without a sibling there would be no Z order 1 to move to.
    NewControl(Box, {}, {5, 5});
    (void)RunModal({[&] {
                       TDialog* D = Dialog();
                       D->seAnchorTop->SetValue(33);
                       D->seZOrder->SetValue(1);
                       Click(D->btnApply);
                       EXPECT_TRUE(D->Applied());
                       EXPECT_FALSE(D->btnApply->Enabled());
                       // Read while the dialog is still open, which shows that Apply has already
                       // changed the control.
                       EXPECT_EQ(Margins(Control).Top, 33);
                       EXPECT_EQ(Control->ZOrder(), 1);
                       Click(D->btnCancel);
                   }},
                   [&] { return TDialog::Execute(nullptr, Control); });
    EXPECT_EQ(Margins(Control), Rect(10, 10, 0, 0));
    EXPECT_EQ(Control->ZOrder(), 0);

    EXPECT_TRUE(RunModal({[&] {
                             Dialog()->seHeight->SetValue(24);
                             // Return with the left Ctrl key held accepts the dialog, and the
                             // height is written without a click on Apply.
                             Press(VK_RETURN, {VK_LCONTROL});
                         }},
                         [&] { return OVIXSEDialogs().PlaceInfo(nullptr, Control); }));
    EXPECT_EQ(Control->PlaceInfo()->Size()->Value(), (TSize{50, 24}));
}

TEST_F(PlaceInfoDialog, ThePreviewScalesTheControlIntoThePaintBox)
{
    auto* Control = NewControl(Box, {30, 50, 0, 0}, {150, 50});
    (void)RunModal(
        {[&] {
            TDialog* D = Dialog();
            PumpMessages();
            WriteControlPng("place_info_dialog", Null, D);
            WriteControlPng("place_info_preview", Null, D->pbPreview);
            const TRect Box_ = D->pbPreview->ClientRect();
            // 300 x 200 into the box: x * W / 300, y * H / 200.
            const TRect Expected = Rect(30 * Box_.Width() / 300, 50 * Box_.Height() / 200,
                                        180 * Box_.Width() / 300, 100 * Box_.Height() / 200);
            EXPECT_EQ(D->PreviewRect(), Expected);
            // Both points lie outside the control: the corner, and the right edge of the box,
            // since the control ends at 180 of 300.
            EXPECT_EQ(PixelAt(Null, D->pbPreview, {0, 0}), 0x808080u);
            EXPECT_EQ(PixelAt(Null, D->pbPreview, {Box_.Width() - 1, Box_.Height() / 2}), 0x808080u);
            // Two pixels in from the corner and the centre have different colours, so these checks
            // also tell a drawn control from a flat fill.
            EXPECT_EQ(PixelAt(Null, D->pbPreview, {Expected.Left + 2, Expected.Top + 2}), 0xC0C0C0u);
            EXPECT_EQ(PixelAt(Null, D->pbPreview, Expected.CenterPoint()), 0xFFFFFFu);
            // Fills in the real right distance, 300 - 180 = 120, so the rectangle does not move.
            Toggle(D->cbAnchorRight);
            PumpMessages();
            EXPECT_EQ(D->PreviewRect(), Expected) << "the right margin shows the real distance";
            D->seAnchorRight->SetValue(0);
            // Read without handling messages first, so the rectangle has to follow the fields and
            // not the last paint. With a margin of 0 the right edge is 300 * W / 300 = W.
            EXPECT_EQ(D->PreviewRect().Right, Box_.Width()) << "both anchors stretch to the margin";
            Click(D->btnCancel);
        }},
        [&] { return TDialog::Execute(nullptr, Control); });
}

} // namespace
