/*
 * Tests the message box from three sides: the mapping from MB_ flags to buttons, caption, type and
 * icon; the answers to keys and clicks; and layout and drawing. Make builds a box that the fixture
 * owns, for tests that inspect it directly, while RunDialog goes through ShowMessageDialog and a
 * modal loop to get a result. The last tests turn stock icons into bitmaps, with and without an
 * icon theme and at a higher DPI.
 */
#include "ZOL.UI.Dialogs.MessageBox.h"

#include "TestModal.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.Labels.h"

#include "ZOL.Graphics.h"

#include "Graphics.Icon.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

class MessageBox : public TModalTest
{
protected:
    void TearDown() override
    {
        // The window has to go while the base fixture is still set up.
        Dialog.reset();
        TModalTest::TearDown();
    }
    // The result belongs to the fixture and is destroyed by the next Make. The caption is set
    // before the flags are applied, because ApplyFlags supplies one of its own when it is empty.
    TZOLMessageDialog* Make(const UnicodeString& AMessage, UINT AFlags, const UnicodeString& ACaption = {})
    {
        Dialog.reset(TZOLMessageDialog::Create(HWND(nullptr)));
        Dialog->SetCaption(ACaption);
        Dialog->MessageLabel()->SetCaption(AMessage);
        Dialog->ApplyFlags(AFlags);
        return Dialog.get();
    }
    // The visible buttons, left to right.
    std::vector<TZOLButton*> Buttons() const
    {
        std::vector<TZOLButton*> Result;
        // The same three buttons serve every combination under changing captions, so ButtonOK may
        // well read "&Yes".
        for (TZOLButton* B : {Dialog->ButtonOK(), Dialog->ButtonCancel(), Dialog->ButtonApply()})
            if (B->Visible()) Result.push_back(B);
        // Sorted by position, so that the tests compare what is seen on screen and not the order
        // of the list above.
        std::sort(Result.begin(), Result.end(),
                  [](TControl* A, TControl* B) { return A->Left() < B->Left(); });
        return Result;
    }
    // Runs a box without a caption of its own through one step and returns its modal result.
    Integer RunDialog(const UnicodeString& AMessage, UINT AFlags, TModalScript::TStep AStep)
    {
        return RunModal({std::move(AStep)}, [&] { return ShowMessageDialog(nullptr, AMessage, {}, AFlags); });
    }

    std::unique_ptr<TZOLMessageDialog> Dialog;
};

TEST_F(MessageBox, TheFlagsChooseButtonsDefaultCaptionAndType)
{
    struct TCase
    {
        UINT Flags;
        std::vector<UnicodeString> Captions;
        std::vector<TModalResult> Results;
        // An index into Captions. A value past the end, such as 9, says that no button is the
        // default.
        size_t Default;
        UnicodeString Caption;
        TMsgDlgType Type;
    };
    // Two rows are unusual. MB_ICONASTERISK with MB_ICONQUESTION is 0x40 | 0x20 = 0x60, which
    // counts as information. Button code 7 falls back to a single OK, and since MB_DEFBUTTON2 then
    // names a button that is not shown, nothing becomes the default.
    const TCase Cases[] = {
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
         {u"&Yes", u"&No"},
         {mrYes, mrNo},
         1,
         u"Confirm",
         TMsgDlgType::mtConfirmation},
        {0, {u"OK"}, {mrOk}, 0, u"", TMsgDlgType::mtCustom},
        {MB_OKCANCEL | MB_ICONASTERISK,
         {u"OK", u"Cancel"},
         {mrOk, mrCancel},
         0,
         u"Information",
         TMsgDlgType::mtInformation},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_DEFBUTTON3,
         {u"&Abort", u"&Retry", u"&Ignore"},
         {mrAbort, mrRetry, mrIgnore},
         2,
         u"Error",
         TMsgDlgType::mtError},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION,
         {u"&Yes", u"&No", u"Cancel"},
         {mrYes, mrNo, mrCancel},
         0,
         u"Warning",
         TMsgDlgType::mtWarning},
        {MB_RETRYCANCEL | MB_ICONASTERISK | MB_ICONQUESTION,
         {u"&Retry", u"Cancel"},
         {mrRetry, mrCancel},
         0,
         u"Information",
         TMsgDlgType::mtInformation},
        {7 | MB_DEFBUTTON2, {u"OK"}, {mrOk}, 9, u"", TMsgDlgType::mtCustom},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "flags " << C.Flags);
        // The box has to be shown before its buttons and its active control can be read.
        Make(u"Text", C.Flags)->Show();
        const std::vector<TZOLButton*> Shown = Buttons();
        // Stops here on a different count, since the loop below uses one index for both lists.
        ASSERT_EQ(Shown.size(), C.Captions.size());
        for (size_t I = 0; I < Shown.size(); ++I) {
            EXPECT_EQ(Shown[I]->Caption(), C.Captions[I]);
            EXPECT_EQ(Shown[I]->ModalResult(), C.Results[I]);
            EXPECT_EQ(Shown[I]->Default(), I == C.Default);
            // Just the button captioned "Cancel" answers to Escape; "&No" and "&Abort" do not take
            // that part.
            EXPECT_EQ(Shown[I]->Cancel(), C.Captions[I] == u"Cancel");
            EXPECT_TRUE(Shown[I]->Enabled());
        }
        // Skips the row whose default is 9, which would read past the end of Shown.
        if (C.Default < Shown.size()) {
            EXPECT_EQ(Dialog->ActiveControl(), Shown[C.Default]);
        }
        EXPECT_EQ(Dialog->Caption(), C.Caption);
        EXPECT_EQ(Dialog->MessageType(), C.Type);
        // Custom boxes have no icon, and all other types must have one.
        EXPECT_EQ(Dialog->Icon() == nullptr, C.Type == TMsgDlgType::mtCustom);
    }
    // A caption given by the caller wins over the "Error" that the flags would supply. The next
    // line looks at this same box.
    EXPECT_EQ(Make(u"Text", MB_ICONHAND, u"Mine")->Caption(), u"Mine");
    EXPECT_FALSE(Dialog->BringToFront());
    EXPECT_TRUE(Make(u"Text", MB_SYSTEMMODAL)->BringToFront());
}

TEST_F(MessageBox, KeysAndButtonsAnswerTheirResultsAndShowingRings)
{
    const UINT Flags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    // A Yes/No box has no Cancel button, yet Escape closes it with mrCancel and not with mrNo.
    EXPECT_EQ(RunDialog(u"Delete?", Flags, [&] { Inject(VK_ESCAPE); }), mrCancel);
    // MB_DEFBUTTON2 makes No the default, so Enter answers No.
    EXPECT_EQ(RunDialog(u"Delete?", Flags, [&] { Inject(VK_RETURN); }), mrNo);
    EXPECT_EQ(RunDialog(u"Delete?", Flags,
                        [&] {
                            auto* D = ModalDialog<TZOLMessageDialog>();
                            // ButtonOK carries the Yes of this box.
                            Null->Click(TMouseButton::mbLeft, D->ButtonOK()->ClientToScreen({20, 10}));
                        }),
              mrYes);
    EXPECT_EQ(RunDialog(u"Done.", 0, [&] { Inject(VK_RETURN); }), mrOk);
    // Four boxes were shown above, one of them without an icon, and each has rung once.
    EXPECT_EQ(Null->Bells, 4);
}

TEST_F(MessageBox, TheBoxCanNeitherBeSizedNorMaximized)
{
    Make(u"Short.", MB_ICONASTERISK)->Show();
    PumpMessages();
    // The display's own record of the window, which shows what was asked for when it was created.
    const TNullBackend::TNative* Native = Null->NativeOf(Dialog->Handle());
    ASSERT_NE(Native, nullptr);
    EXPECT_EQ(Native->Params.Kind, TNativeKind::nkNormal);
    EXPECT_FALSE(Native->Params.Maximizable);
    EXPECT_FALSE(Native->Params.Minimizable);
    EXPECT_FALSE(Native->Params.Sizeable);
}

TEST_F(MessageBox, ALongMessageWrapsAtHalfTheScreenAndTheBoxGrows)
{
    Make(u"Short.", MB_ICONASTERISK)->Show();
    EXPECT_EQ(Dialog->ClientWidth(), 400);
    // A 32 x 32 icon at the padding of 7 ends at 39, and another 7 puts the text at 46.
    EXPECT_EQ(Dialog->IconRect(), Rect(7, 7, 39, 39));
    EXPECT_EQ(Dialog->MessageLabel()->Left(), 46);
    const Integer OneLine = Dialog->MessageLabel()->Height();
    // The button sits 14 below whichever ends lower, the icon or the text.
    EXPECT_EQ(Dialog->ButtonOK()->Top(), std::max(39, Dialog->MessageLabel()->BoundsRect().Bottom) + 14);

    // 40 sentences of 46 characters make 1840, far more than one line can hold.
    UnicodeString Long;
    for (Integer I = 0; I < 40; ++I)
        Long += u"The project could not be saved to its folder. ";
    Make(Long, MB_ICONHAND)->Show();
    const TRect Text = Dialog->MessageLabel()->BoundsRect();
    // The text may take up to 960, half of a screen 1920 wide. The lower bound of 800 shows that
    // it uses this room and does not wrap at the usual box width of 400.
    EXPECT_LE(Text.Width(), 960);
    EXPECT_GT(Text.Width(), 800);
    EXPECT_GT(Text.Height(), 3 * OneLine);
    EXPECT_EQ(Dialog->ClientWidth(), Text.Right + 7);
    EXPECT_EQ(Dialog->ClientHeight(), Dialog->ButtonOK()->BoundsRect().Bottom + 7);

    // Without an icon the text starts at the padding.
    Make(u"Plain.", MB_OK)->Show();
    EXPECT_EQ(Dialog->MessageLabel()->Left(), 7);
}

TEST_F(MessageBox, TheBoxDrawsItsIconBesideTheText)
{
    Make(u"The skin has 3 unbound controls.\nBuild it anyway?", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    // Set after the flags were applied, so it replaces the "Warning" they supplied.
    Dialog->SetCaption(u"Build");
    Dialog->Show();
    PumpMessages();
    WriteControlPng("message_box", Null, Dialog.get());
    // The icon is coloured, the background around it is not.
    const auto MostSaturated = [&](const TRect& R) {
        // Compose takes screen coordinates, so the rectangle is moved from client coordinates
        // first.
        const TPoint S = Dialog->ClientToScreen(R.TopLeft());
        uint32_t Best = 0;
        for (uint32_t P : Null->Compose(Bounds(S.X, S.Y, R.Width(), R.Height()))) {
            const uint32_t Red = P >> 16 & 0xFF, Green = P >> 8 & 0xFF, Blue = P & 0xFF;
            // The gap between the strongest and the weakest channel measures colour: 0xFFCC00
            // gives 255 - 0 = 255, while a grey such as 0xF0F0F0 gives 0.
            Best = std::max(Best, std::max({Red, Green, Blue}) - std::min({Red, Green, Blue}));
        }
        return Best;
    };
    EXPECT_GT(MostSaturated(Dialog->IconRect()), 60u);
    // The strip to the left of the icon, which starts at 7, so only background is in it.
    EXPECT_LT(MostSaturated(Rect(0, 0, 7, 40)), 20u);
}

// The data folders of the tests' own: no icon theme.
class WithoutIconTheme
{
public:
    WithoutIconTheme()
    {
        // Both variables name places where icon themes are searched. Pointing them at a folder
        // that does not exist leaves the program's own icons.
        for (const char* Name : {"XDG_DATA_DIRS", "XDG_DATA_HOME"}) {
            const char* Value = std::getenv(Name);
            // The old value is copied before setenv, which may invalidate the pointer. A variable
            // that was not set is kept as an empty optional, so that the destructor can unset it
            // again.
            FSaved.emplace_back(Name, Value ? std::optional<std::string>(Value) : std::nullopt);
            setenv(Name, "/nonexistent-ovix-icons", 1);
        }
    }
    ~WithoutIconTheme()
    {
        for (const auto& [Name, Value] : FSaved)
            Value ? setenv(Name.c_str(), Value->c_str(), 1) : unsetenv(Name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST_F(MessageBox, StockIconsComeFromTheThemeOrTheProgramAtTheWindowsDpi)
{
    const std::unique_ptr<TZOLDib> Themed(StockIconToDib(nullptr, TMsgDlgType::mtError));
    ASSERT_NE(Themed, nullptr);
    EXPECT_EQ(Themed->Width(), 32);
    {
        // Lives until the end of this block; after that the theme folders are back for the large
        // icon below.
        const WithoutIconTheme NoTheme;
        for (TMsgDlgType Type : {TMsgDlgType::mtWarning, TMsgDlgType::mtError, TMsgDlgType::mtInformation,
                                 TMsgDlgType::mtConfirmation}) {
            const std::unique_ptr<TZOLDib> Own(StockIconToDib(nullptr, Type));
            ASSERT_NE(Own, nullptr);
            EXPECT_EQ(Own->Height(), 32);
            // Row 16, column 16 of a bitmap 32 wide: 16 * 32 + 16 = 528.
            EXPECT_EQ(Own->Colors()[16 * 32 + 16].A, 255) << "opaque in the middle";
            EXPECT_EQ(Own->Colors()[0].A, 0) << "clear in the corner";
        }
        EXPECT_EQ(StockIconToDib(nullptr, TMsgDlgType::mtCustom), nullptr);
    }
    // 144 DPI is 1.5 times the usual 96, so the 32 pixel icon has to come out at 48.
    Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 144}});
    Make(u"Text", MB_ICONHAND);
    // Brings the box itself to the monitor's 144 DPI, as the icon size follows the window whose
    // handle is passed.
    Dialog->ChangeDpi(144, nullptr);
    const std::unique_ptr<TZOLDib> Large(StockIconToDib(Dialog->Handle(), TMsgDlgType::mtError));
    EXPECT_EQ(Large->Width(), 48);
}

TEST_F(MessageBox, AnIconBecomesABitmapOfItsSize)
{
    const std::unique_ptr<TIcon> Icon(TIcon::Create());
    // An icon without an image still gives a bitmap object, with a width of 0, and not null. The
    // caller owns it, hence the temporary unique_ptr.
    EXPECT_EQ(std::unique_ptr<TZOLDib>(IconToDib(Icon.get()))->Width(), 0);
}

} // namespace
