/*
 * Checks the form adapters against real forms made without an owner: starting state, numbered
 * values, placement, closing, modal release, icon, and the hit testing and drawing of layered
 * forms. NewForm keeps a reference to each adapter, so a test can still question an adapter after
 * its form is gone. The handler records what a form reports and can veto closing. Showing, closing
 * and releasing are followed by a message pump before the check, since part of their work is done
 * from the queue.
 */
#include "OVIX.UI.Forms.h"

#include "UIAdapterTest.h"

#include "OVIX.Core.h"
#include "OVIX.Images.h"

#include "Graphics.Brushes.h"
#include "Graphics.Drawing.h"
#include "Graphics.Icon.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class UIForms : public TModalTest
{
protected:
    // The base fixture is set up first. HandlerRef owns the handler, while Handler is a bare
    // pointer to the same object for reading its records.
    void SetUp() override
    {
        TModalTest::SetUp();
        Handler = TRecordingHandler::Create();
        HandlerRef = Handler->AsUnknown();
    }
    // Form() is null for a form that has already been freed, so only the survivors are deleted.
    // They go while their adapters are still referenced; then the references are dropped, and the
    // queue is emptied before the base fixture shuts down.
    void TearDown() override
    {
        // The forms made without an owner go with the test.
        for (const TInterfacePtr<IOVIXUIForm2>& Form : Forms)
            if (TOVIXUIForm* F = static_cast<TOVIXUIFormControl*>(Form.get())->Form()) delete F;
        Forms.clear();
        PumpMessages();
        TModalTest::TearDown();
    }
    // A form adapter over a new form without owner; the fixture keeps a reference.
    TOVIXUIFormControl* NewForm(IInterface* AHandler, const UnicodeString& AName = u"PluginForm",
                                bool ALayered = false)
    {
        TOVIXUIFormControl* Adapter =
            ALayered ? TOVIXUILayeredFormControl::Create(AHandler, nullptr, AName, HWND(nullptr))
                     : TOVIXUIFormControl::Create(AHandler, nullptr, AName, HWND(nullptr), 0);
        // The caller gets a bare pointer, which stays valid through this reference until TearDown
        // clears the list.
        Forms.emplace_back(static_cast<IOVIXUIForm2*>(Adapter));
        return Adapter;
    }
    // Adds no reference; the result lives as long as the entry in Forms.
    static IOVIXUIForm2* Intf(TOVIXUIFormControl* AAdapter) { return static_cast<IOVIXUIForm2*>(AAdapter); }

    TRecordingHandler* Handler = nullptr;
    TInterfacePtr<IInterface> HandlerRef;
    std::vector<TInterfacePtr<IOVIXUIForm2>> Forms;
};

} // namespace

TEST_F(UIForms, AFormStartsAt160By100CentredWithItsSectionAndFont)
{
    TOVIXUIFormControl* Adapter = NewForm(HandlerRef.get());
    TOVIXUIForm* F = Adapter->Form();
    EXPECT_EQ(F->Width(), 160);
    EXPECT_EQ(F->Height(), 100);
    EXPECT_EQ(F->Position(), TPosition::poScreenCenter);
    EXPECT_EQ(F->LangSection(), u"PluginForm");
    EXPECT_EQ(F->Font()->GetHeight(), -11);
    EXPECT_TRUE(F->DoubleBuffered());
    // Comparing the whole list shows that creation reports exactly one event, and does so without
    // a message pump.
    EXPECT_EQ(Handler->Events, std::vector<std::string>{"Created"});
    TInterfacePtr<IOVIXUIForm> Sender;
    EXPECT_TRUE(Supports(Handler->Senders[0], Sender));

    // Ids of the form: 96-DPI client sizes, the border style table with its fallback, the icons.
    ASSERT_EQ(Intf(Adapter)->SetValueAsInt32(42, 300), S_OK);
    EXPECT_EQ(F->ClientWidth(), 300);
    // The last row writes 9, which is not in the table: the form falls back to sizeable and 0 is
    // read back, so the getter does not echo the number written.
    struct
    {
        Integer Written;
        TFormBorderStyle Style;
        Integer Read;
    } const Styles[] = {{0, TFormBorderStyle::bsSizeable, 0},   {1, TFormBorderStyle::bsSingle, 1},
                        {2, TFormBorderStyle::bsDialog, 2},     {3, TFormBorderStyle::bsToolWindow, 3},
                        {4, TFormBorderStyle::bsSizeToolWin, 4}, {5, TFormBorderStyle::bsNone, 5},
                        {9, TFormBorderStyle::bsSizeable, 0}};
    for (const auto& C : Styles) {
        ASSERT_EQ(Intf(Adapter)->SetValueAsInt32(32, C.Written), S_OK);
        EXPECT_EQ(F->BorderStyle(), C.Style) << C.Written;
        // Starting from -1, a getter that leaves its output untouched cannot pass for style 0.
        Integer Read = -1;
        EXPECT_EQ(Intf(Adapter)->GetValueAsInt32(32, &Read), S_OK);
        EXPECT_EQ(Read, C.Read);
    }
    // 1 | 4 is 5: bit 1 brings the system menu and bit 4 the maximize button.
    ASSERT_EQ(Intf(Adapter)->SetValueAsInt32(31, 1 | 4), S_OK);
    EXPECT_EQ(F->BorderIcons(), TBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMaximize}));
    Integer Style = -1;
    EXPECT_EQ(Intf(Adapter)->GetValueAsInt32(38, &Style), S_OK);
    EXPECT_EQ(Style, 0);
}

TEST_F(UIForms, APlacementKeepsTheGivenBoundsWhenShown)
{
    TOVIXUIFormControl* Adapter = NewForm(HandlerRef.get());
    ASSERT_EQ(Intf(Adapter)->SetPlacement({0, {-1, -1, -1, -1}, {1, 1, 0, 0}, {50, 60, 350, 260}}), S_OK);
    // A new form is centred on the screen. Unless the placement switches this to poDesigned,
    // showing the form would move it away from the given bounds.
    EXPECT_EQ(Adapter->Form()->Position(), TPosition::poDesigned);
    ASSERT_EQ(Intf(Adapter)->Show(), S_OK);
    PumpMessages();
    EXPECT_EQ(Adapter->Form()->BoundsRect(), TRect(50, 60, 350, 260));
}

TEST_F(UIForms, ClosingWithAFormHandlerFreesTheFormAndWithoutOneOnlyHides)
{
    TOVIXUIFormControl* WithHandler = NewForm(HandlerRef.get());
    // This handler offers only the change events, so the adapter finds no form events on it and
    // the form counts as one without a form handler.
    const TInterfacePtr<IInterface> Plain = TRecordingHandler::Create(std::vector<TGUID>{IOVIXUIChangeEvents::IID})->AsUnknown();
    TOVIXUIFormControl* Without = NewForm(Plain.get());
    for (TOVIXUIFormControl* A : {WithHandler, Without}) {
        ASSERT_EQ(Intf(A)->Show(), S_OK);
        PumpMessages();
        ASSERT_EQ(Intf(A)->Close(), S_OK);
        PumpMessages();
    }
    EXPECT_TRUE(Handler->Saw("CloseQuery"));
    EXPECT_TRUE(Handler->Saw("Destroyed"));
    EXPECT_TRUE(WithHandler->Destroying());
    // The adapter outlives its form and answers with the Windows code for an invalid handle in
    // HRESULT form.
    EXPECT_EQ(Intf(WithHandler)->Show(), HRESULT(0x80070006));
    // This form is only hidden, so it still exists and is left for TearDown to delete.
    ASSERT_NE(Without->Form(), nullptr);
    EXPECT_FALSE(Without->Form()->Visible());

    // A handler that keeps CanClose false keeps the form.
    Handler->AllowClose = false;
    TOVIXUIFormControl* Kept = NewForm(HandlerRef.get());
    ASSERT_EQ(Intf(Kept)->Show(), S_OK);
    PumpMessages();
    // Close answers S_OK even when the handler vetoes it; only the form, still there and visible,
    // shows the refusal.
    ASSERT_EQ(Intf(Kept)->Close(), S_OK);
    PumpMessages();
    ASSERT_NE(Kept->Form(), nullptr);
    EXPECT_TRUE(Kept->Form()->Visible());
}

TEST_F(UIForms, ReleaseInsideShowModalEndsItWithCancelAndFreesTheFormAfterwards)
{
    TOVIXUIFormControl* Adapter = NewForm(HandlerRef.get());
    // The step in the first argument runs while ShowModal in the second is still waiting, so
    // Release is called on a form whose modal loop is active.
    const Integer Result = RunModal({[&] { EXPECT_EQ(Intf(Adapter)->Release(false), S_OK); }},
                                    [&] { return Intf(Adapter)->ShowModal(); });
    // 2 is the cancel result, which ends the loop without the form being destroyed under it.
    EXPECT_EQ(Result, 2);
    PumpMessages();
    // The form is gone only after the pump. The adapter then answers -1 to ShowModal, which cannot
    // be mistaken for the 2 above.
    EXPECT_EQ(Adapter->Form(), nullptr);
    EXPECT_TRUE(Handler->Saw("Destroyed"));
    EXPECT_EQ(Intf(Adapter)->ShowModal(), -1);
}

TEST_F(UIForms, TheIconComesFromAnImageAndNilGivesTheApplicationsIcon)
{
    TOVIXUIFormControl* Adapter = NewForm(HandlerRef.get());
    std::vector<TZOLPixel32> Pixels(16 * 16, TZOLPixel32{0, 0, 255, 255});
    const TInterfacePtr<IOVIXImage> Image(TOVIXImageAdapter::Create(Pixels.data(), 16, 16));
    ASSERT_EQ(Intf(Adapter)->SetValueAsObject(35, Image.get()), S_OK);
    EXPECT_FALSE(Adapter->Form()->Icon()->GetEmpty());
    EXPECT_EQ(Adapter->Form()->Icon()->GetWidth(), 16);
    ASSERT_EQ(Intf(Adapter)->SetValueAsObject(35, nullptr), S_OK);
    // Nil leaves the form's own icon empty, and an empty icon is what makes the application's
    // show.
    EXPECT_TRUE(Adapter->Form()->Icon()->GetEmpty());
    // Any other object, and a raw handle, are refused.
    EXPECT_EQ(Intf(Adapter)->SetValueAsObject(35, HandlerRef.get()), E_INVALIDARG);
    EXPECT_EQ(Intf(Adapter)->SetValueAsInt64(35, 0x1234), E_INVALIDARG);
}

TEST_F(UIForms, ALayeredSizeableFormAnswersItsBorderBandAndTheCaption)
{
    // Fills the rectangle it is given with plain red, so a single pixel is enough later to tell
    // that the handler drew.
    Handler->OnDrawProc = [](HDC ADC, const TRect& R) {
        const HBRUSH Brush = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(ADC, &R, Brush);
        DeleteObject(Brush);
    };
    TOVIXUIFormControl* Adapter = NewForm(HandlerRef.get(), u"Layered", true);
    // The cast holds because NewForm was asked for the layered kind.
    auto* F = static_cast<TOVIXUILayeredForm*>(Adapter->Form());
    F->SetBounds(100, 100, 200, 120);
    ASSERT_EQ(Intf(Adapter)->SetValueAsInt32(36, 6), S_OK);
    ASSERT_EQ(Intf(Adapter)->ShowWithoutActivation(), S_OK);
    PumpMessages();
    // On the 200 by 120 form, 2 and 197 lie at the left and right edges, 2 and 117 at the top and
    // bottom, and 100 and 60 in the middle. Corners must win over sides: {2, 2} is HTTOPLEFT and
    // neither HTTOP nor HTLEFT.
    struct
    {
        TPoint At;
        Integer Code;
    } const Cases[] = {{{2, 2}, HTTOPLEFT},      {{100, 2}, HTTOP},       {{197, 2}, HTTOPRIGHT},
                       {{2, 60}, HTLEFT},        {{100, 60}, HTCAPTION},  {{197, 60}, HTRIGHT},
                       {{2, 117}, HTBOTTOMLEFT}, {{100, 117}, HTBOTTOM}, {{197, 117}, HTBOTTOMRIGHT}};
    for (const auto& C : Cases) EXPECT_EQ(F->HitTest(C.At), C.Code) << C.At.X << "," << C.At.Y;
    // The caption code lets the window layer drag the form by its middle.
    const TPoint Start = F->ClientToScreen({100, 60});
    Null->MouseDown(TMouseButton::mbLeft, Start);
    Null->MouseMove(Start + TPoint(30, 20));
    Null->MouseUp(TMouseButton::mbLeft, Start + TPoint(30, 20));
    PumpMessages();
    // The form stood at 100, 100 and the mouse moved by 30, 20, which gives 130, 120.
    EXPECT_EQ(F->BoundsRect().TopLeft(), TPoint(130, 120));
    F->SetBorderStyle(TFormBorderStyle::bsNone);
    // Without a border the middle is ordinary client area, so it no longer acts as a caption.
    EXPECT_EQ(F->HitTest({100, 60}), HTCLIENT);

    // Invalidating redraws the picture through the handler, sized to the client area.
    Handler->Events.clear();
    F->Invalidate();
    // No messages are pumped here: the drawing has to happen inside Invalidate.
    EXPECT_TRUE(Handler->Saw("Draw"));
    ASSERT_EQ(F->Dib()->Size(), TSize(F->ClientWidth(), F->ClientHeight()));
    const TZOLPixel32 Pixel = F->Dib()->Colors()[0];
    // Red at 255 with blue at 0 would also expose swapped channels.
    EXPECT_EQ(Pixel.R, 255);
    EXPECT_EQ(Pixel.B, 0);
}

TEST_F(UIForms, PlacementIsSavedInTheMainSettingsUnderTheFormsSection)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path Folder = std::filesystem::path(testing::TempDir()) / ("ovix-ui-forms-" + std::to_string(getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    // The path has to point at the temporary folder before the placement is saved, or the settings
    // would be written elsewhere.
    SetProfilePath(UTF8ToString(Folder.string() + "/"));
    TOVIXUIFormControl* Adapter = NewForm(HandlerRef.get(), u"Placed");
    Adapter->Form()->SetBounds(40, 50, 300, 200);
    ASSERT_EQ(Intf(Adapter)->ShowWithoutActivation(), S_OK);
    PumpMessages();
    ASSERT_EQ(Intf(Adapter)->SavePlacement(), S_OK);
    EXPECT_TRUE(CoreConfig()->ExistsKey(u"Placed", u"WindowRect"));
    EXPECT_TRUE(CoreConfig()->ExistsKey(u"Placed", u"WindowMaximized"));
    // Other bounds are set on purpose: the width of 300 checked below can only come back from the
    // saved settings.
    Adapter->Form()->SetBounds(0, 0, 200, 150);
    ASSERT_EQ(Intf(Adapter)->RestorePlacement(), S_OK);
    EXPECT_EQ(Adapter->Form()->Width(), 300);

    // The name doubles as the settings section, so an empty one leaves nowhere to save to or
    // restore from.
    TOVIXUIFormControl* Unnamed = NewForm(HandlerRef.get(), u"");
    EXPECT_EQ(Intf(Unnamed)->SavePlacement(), E_NOTIMPL);
    EXPECT_EQ(Intf(Unnamed)->RestorePlacement(), E_NOTIMPL);
    // The settings are let go before their folder is removed.
    FreeCoreConfig();
    std::filesystem::remove_all(Folder);
}
