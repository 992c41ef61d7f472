/*
 * Checks popup windows, the drag image, localizable forms and the lookup of the active form on a
 * simulated window system. The fixture puts a main form and a popup under one owner component.
 * While a popup opens and closes, the main form counts the menu loop and key messages it is sent,
 * and the popup counts its own closings, so the tests can tell a missing notice from a doubled
 * one. The language file is shared by all forms, and the test that fills it clears it again.
 */
#include "ZOL.UI.Forms.h"

#include "TestWindows.h"

#include "UI.Application.h"
#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Screen.h"

#include "RTL.Streams.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts what a popup's owner form is told of the popup.
class TOwnerForm : public TZOLForm
{
    RTL_CLASS_INLINE(TOwnerForm, TZOLForm)
public:
    using TZOLForm::TZOLForm;

    // Counts before the inherited handling, which still receives each message.
    void Dispatch(TMessage& AMessage) override
    {
        if (AMessage.Msg == WM_ENTERMENULOOP) ++MenuLoops;
        if (AMessage.Msg == WM_EXITMENULOOP) --MenuLoops;
        // A zero parameter asks for the inactive caption, so false here means that the form was
        // told to look inactive.
        if (AMessage.Msg == WM_NCACTIVATE) CaptionActive = AMessage.WParam != 0;
        if (AMessage.Msg == CM_DIALOGKEY || AMessage.Msg == WM_KEYDOWN) ++KeysSeen;
        if (AMessage.Msg == CN_KEYDOWN) ++KeysHandedOn;
        inherited::Dispatch(AMessage);
    }

    // A balance rather than a total: 1 while a popup shows, 0 once each entry has been matched by
    // an exit.
    Integer MenuLoops = 0;
    bool CaptionActive = true;
    Integer KeysSeen = 0;
    // Counts key messages in the form in which one control passes them to another, apart from the
    // keys the form receives itself.
    Integer KeysHandedOn = 0;
};

class TTestPopup : public TZOLPopupWindow
{
    RTL_CLASS_INLINE(TTestPopup, TZOLPopupWindow)
public:
    using TZOLPopupWindow::SetCaptureMode;
    using TZOLPopupWindow::TZOLPopupWindow;

    // Dispatch comes after the window procedure, so what is counted here was not held back there.
    void Dispatch(TMessage& AMessage) override
    {
        if (AMessage.Msg == WM_MOUSEWHEEL || AMessage.Msg == WM_CONTEXTMENU) ++PassedOn;
        inherited::Dispatch(AMessage);
    }
    // Attached to the popup's own close event in SetUp.
    void Closed(TObject*) { ++Closes; }

    Integer Closes = 0;
    Integer PassedOn = 0;
};

class Forms : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The work area ends at 1040 and the monitor at 1080, which lets the tests tell which of
        // the two limits a popup.
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96}});
        Owner.reset(TComponent::Create(nullptr));
        // The second argument creates the form without reading a form resource.
        Main = TOwnerForm::Create(Owner.get(), 0);
        Main->SetBounds(50, 50, 800, 600);
        Main->Show();
        // Main has to be active before a popup opens, since several tests check who holds the
        // activation.
        Main->SetFocus();
        Popup = TTestPopup::Create(Owner.get());
        Popup->SetBounds(0, 0, 200, 300);
        Popup->OnClosePopup = TNotifyEvent(Popup, &TTestPopup::Closed);
    }
    void TearDown() override
    {
        // Frees the form, the popup and whatever else a test created under this owner.
        Owner.reset();
        TWindowTest::TearDown();
    }

    std::unique_ptr<TComponent> Owner;
    // Both pointers are plain references; Owner holds the objects.
    TOwnerForm* Main = nullptr;
    TTestPopup* Popup = nullptr;
};

TEST_F(Forms, APopupOpensUnderItsControlOrAboveItWithinTheWorkArea)
{
    struct TCase
    {
        const char* Name;
        TRect Control;
        Integer Height;
        TAlignment Alignment;
        Integer MinWidth;
        TRect Expected;
    };
    // The popup starts 2 pixels below the control, 520 + 2 = 522. At 900 high it would pass 1040,
    // so it goes above and is cut at 0. It is as wide as the control unless the minimum is larger:
    // 300 wide, right aligned to 600, it starts at 300, and centred on 550 it spans 400 to 700. At
    // 1850 a width of 150 would reach 2000, so it moves left by 80.
    const TCase Cases[] = {
        {"below", Rect(100, 500, 300, 520), 300, TAlignment::taLeftJustify, 0, Rect(100, 522, 300, 822)},
        // 100 pixels above the work area's bottom: it ends 2 pixels above the control.
        {"above", Rect(100, 920, 300, 940), 300, TAlignment::taLeftJustify, 0, Rect(100, 618, 300, 918)},
        {"cut at the top", Rect(100, 200, 300, 220), 900, TAlignment::taLeftJustify, 0,
         Rect(100, 0, 300, 198)},
        {"right aligned", Rect(500, 100, 600, 120), 100, TAlignment::taRightJustify, 300,
         Rect(300, 122, 600, 222)},
        {"centred", Rect(500, 100, 600, 120), 100, TAlignment::taCenter, 300, Rect(400, 122, 700, 222)},
        {"minimum width", Rect(500, 100, 600, 120), 100, TAlignment::taLeftJustify, 150,
         Rect(500, 122, 650, 222)},
        {"inside the work area", Rect(1850, 100, 1950, 120), 100, TAlignment::taLeftJustify, 150,
         Rect(1770, 122, 1920, 222)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Popup->Constraints()->SetMinWidth(C.MinWidth);
        // Set for each case, because the case cut at the top leaves the popup with a smaller
        // height.
        Popup->SetHeight(C.Height);
        Popup->PopupUnderControl(C.Control, C.Alignment);
        EXPECT_EQ(Popup->BoundsRect(), C.Expected);
        EXPECT_TRUE(Popup->Visible());
        Popup->ClosePopup();
    }
}

TEST_F(Forms, APopupAtARectangleKeepsItsSizeLimitsAndStaysOnTheMonitor)
{
    Popup->Constraints()->SetMaxHeight(200);
    Popup->Popup(Rect(100, 100, 300, 600));
    // The requested height of 500 is limited to 200, measured from the top edge, which stays at
    // 100.
    EXPECT_EQ(Popup->BoundsRect(), Rect(100, 100, 300, 300));
    Popup->ClosePopup();
    // The monitor's bounds, not its work area.
    Popup->Popup(Rect(1800, 1000, 2000, 1150));
    // The size of 200 x 150 is kept, and the popup moves left by 80 and up by 70. Its bottom at
    // 1080 lies below the work area.
    EXPECT_EQ(Popup->BoundsRect(), Rect(1720, 930, 1920, 1080));
}

TEST_F(Forms, TheOwnerFormKeepsItsActiveCaptionWhileThePopupShows)
{
    Popup->Popup(Rect(100, 100, 300, 300));
    // The popup really takes the activation, so the caption of the owner form stays active only
    // because it is told so.
    EXPECT_EQ(GetActiveWindow(), Popup->Handle());
    EXPECT_EQ(Main->MenuLoops, 1);
    EXPECT_TRUE(Main->CaptionActive);
    // Shown again while shown, it counts once.
    Popup->Popup(Rect(120, 100, 320, 300));
    EXPECT_EQ(Main->MenuLoops, 1);
    Popup->ClosePopup();
    EXPECT_EQ(Main->MenuLoops, 0);
    // Two calls to show it were one opening, so there is one closing.
    EXPECT_EQ(Popup->Closes, 1);
    // Freed while shown, it ends the loop too.
    Popup->Popup(Rect(100, 100, 300, 300));
    // The popup leaves its owner when freed, so TearDown does not free it again. The fixture's
    // pointer must not be used after this.
    delete Popup;
    EXPECT_EQ(Main->MenuLoops, 0);
}

TEST_F(Forms, APopupClosesOnEachOfItsClosingEvents)
{
    TZOLForm* Other = TZOLForm::Create(Owner.get(), 0);
    Other->SetBounds(1000, 50, 300, 200);
    // Mode 2 shows the form without taking the activation from Main.
    Other->ShowAndActivate(2);
    auto* Inside = TWinControl::Create(Popup);
    Inside->SetParent(Popup);
    // Activates Main first, because the step before may have left another window or another
    // program active. The mode is set before the popup opens.
    const auto Open = [&](bool ACapture) {
        SetActiveWindow(Main->Handle());
        Popup->SetCaptureMode(ACapture);
        Popup->Popup(Rect(100, 100, 300, 400));
        PumpMessages();
        EXPECT_TRUE(Popup->Visible());
    };
    // ACloses is the running total of the whole test, so a popup that closes twice for one event
    // fails here. The queue is emptied first, as some closings arrive through it.
    const auto ExpectClosed = [&](const char* AWhat, Integer ACloses) {
        PumpMessages();
        EXPECT_FALSE(Popup->Visible()) << AWhat;
        EXPECT_EQ(Popup->Closes, ACloses) << AWhat;
        EXPECT_EQ(Main->MenuLoops, 0) << AWhat;
    };

    // Capture mode: the popup never becomes active; a click outside reaches it through the capture.
    Open(true);
    EXPECT_EQ(GetActiveWindow(), Main->Handle());
    EXPECT_EQ(GetCapture(), Popup->Handle());
    // 150, 150 lies inside the popup, which spans 100 to 300 by 100 to 400, and keeps it open;
    // 600, 500 lies outside.
    Null->Click(TMouseButton::mbLeft, {150, 150});
    EXPECT_TRUE(Popup->Visible());
    Null->Click(TMouseButton::mbLeft, {600, 500});
    ExpectClosed("a click outside", 1);
    Open(true);
    ReleaseCapture();
    ExpectClosed("the capture lost", 2);
    Open(true);
    Null->ActivateOtherProgram();
    ExpectClosed("another program", 3);

    // Without: it is the active window and closes when it is not.
    Open(false);
    EXPECT_EQ(GetActiveWindow(), Popup->Handle());
    Other->SetFocus();
    // Closed from the queue, after the activation.
    EXPECT_TRUE(Popup->Visible());
    ExpectClosed("deactivation", 4);
    Open(false);
    Null->KeyDown(VK_ESCAPE);
    Null->KeyUp(VK_ESCAPE);
    ExpectClosed("Escape", 5);
    // Escape ended at the popup and did not reach the form behind it.
    EXPECT_EQ(Main->KeysSeen, 0);
    Open(false);
    // The message names the control that caused it. A child of the popup leaves it open, a control
    // elsewhere closes it.
    Popup->Perform(CM_CANCELMODE, 0, LPARAM(Inside));
    EXPECT_TRUE(Popup->Visible());
    Popup->Perform(CM_CANCELMODE, 0, LPARAM(Other));
    ExpectClosed("cancel mode", 6);
}

TEST_F(Forms, APopupKeepsTheWheelAndContextMenuFromItsForm)
{
    Popup->Popup(Rect(100, 100, 300, 400));
    Null->Wheel({150, 150}, 120);
    PumpMessages();
    Popup->Perform(WM_CONTEXTMENU, WPARAM(Popup->Handle()), MAKELPARAM(150, 150));
    // Both messages were taken before they came to Dispatch, and neither closed the popup.
    EXPECT_EQ(Popup->PassedOn, 0);
    EXPECT_EQ(Popup->Perform(WM_GETDLGCODE, 0, 0), 135);
    EXPECT_TRUE(Popup->Visible());
}

TEST_F(Forms, APopupOfAControlTakesItsDpiFontAndFormAndHandsItTheTabKey)
{
    auto* Edit = TWinControl::Create(Main);
    Edit->SetParent(Main);
    Edit->SetBounds(10, 10, 100, 20);
    // Rescaled before the popup is created, so that its PPI can only come from the control's form.
    Main->ChangeDpi(144, nullptr);
    Edit->Font()->SetHeight(-30);
    // Owned by the control, from which the popup finds its form.
    TTestPopup* Drop = TTestPopup::Create(Edit);
    EXPECT_EQ(Drop->PopupParent(), Main);
    Drop->SetCaptureMode(true);
    Drop->Popup(Rect(100, 100, 300, 300));
    EXPECT_EQ(Drop->CurrentPPI(), 144);
    // The height is taken over as it is, without being scaled a second time.
    EXPECT_EQ(Drop->Font()->GetHeight(), -30);
    // In capture mode the keys end at the popup, Tab after the popup parent has seen it.
    Drop->Perform(CN_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(Main->KeysHandedOn, 1);
    // An ordinary key is not handed on, so the count stays at the one Tab.
    Drop->Perform(CN_KEYDOWN, 'A', 0);
    EXPECT_EQ(Main->KeysHandedOn, 1);
    Drop->Perform(CN_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(Drop->Visible());
}

TEST_F(Forms, TheDragImageIsATranslucentTopMostWindowThatClicksGoThrough)
{
    // Over a popup, to look at.
    Popup->SetCaptureMode(true);
    Popup->Popup(Rect(250, 120, 350, 280));
    TZOLDragImage* Image = TZOLDragImage::Create(Owner.get());
    Image->SetBounds(100, 100, 200, 100);
    Image->ShowNoActivate();
    EXPECT_EQ(GetActiveWindow(), Main->Handle());
    const TNullBackend::TNative* Native = Null->NativeOf(Image->Handle());
    ASSERT_NE(Native, nullptr);
    EXPECT_EQ(Native->Params.Kind, TNativeKind::nkDragImage);
    EXPECT_TRUE(Native->InputTransparent);
    EXPECT_TRUE(Native->Topmost);
    // Opacity runs to 255, so 150 lets a little over 40 percent of the background through.
    EXPECT_EQ(Native->Opacity, 150);
    // The hit test passes through the image and finds the form; the popup only begins at 250.
    EXPECT_EQ(WindowFromPoint({150, 150}), Main->Handle());
    PumpMessages();
    // 0x29, 0x29, 0x8F at 150 of 255 over the form's grey.
    const std::vector<uint32_t> Screen = Null->Compose(Rect(0, 0, 400, 300));
    WritePng("drag-image", Screen, 400, 300);
    // The pixel at 60, 60 belongs to the form, which starts at 50, and lies outside the image, so
    // it gives the plain background. Rows are 400 pixels wide.
    const uint32_t Grey = Screen[size_t(60) * 400 + 60];
    // Blends one channel: 150 parts of the image colour and 255 - 150 = 105 of the background,
    // with 127 added so that the division rounds. Over a grey of 0xF0, 0x29 gives (41 * 150 + 240
    // * 105 + 127) / 255 = 123.
    const auto Mix = [&](uint32_t AShift, uint32_t AValue) {
        return (AValue * 150 + ((Grey >> AShift) & 0xFF) * 105 + 127) / 255;
    };
    const uint32_t Pixel = Screen[size_t(150) * 400 + 150];
    // A difference of 1 is allowed for rounding. Red sits at bit 16 and blue at bit 0.
    EXPECT_NEAR(double((Pixel >> 16) & 0xFF), double(Mix(16, 0x29)), 1);
    EXPECT_NEAR(double(Pixel & 0xFF), double(Mix(0, 0x8F)), 1);
    Image->Hide();
    EXPECT_FALSE(IsWindowVisible(Image->Handle()));
}

TEST_F(Forms, TheActiveOrMainForm)
{
    // Main has been active since SetUp, and the popup is not shown here.
    EXPECT_EQ(GetActiveOrMainForm(), Main);
    EXPECT_EQ(GetActiveOrMainFormHandle(), Main->Handle());
}

} // namespace

namespace {

class TLangForm : public TZOLLocalizableForm
{
    RTL_CLASS_INLINE(TLangForm, TZOLLocalizableForm)
public:
    using TZOLLocalizableForm::TZOLLocalizableForm;
};

// Builds a UTF-16 file in memory: the little-endian byte order mark, then the characters as they
// lie in memory, two bytes each. Loading it tells the forms of the new language.
void LoadLanguage(std::u16string_view AText)
{
    TBytesStream Stream;
    Stream.Write("\xFF\xFE", 2);
    Stream.Write(AText.data(), Int64(AText.size() * 2));
    // Loading starts at the current position, which writing left at the end.
    Stream.SetPosition(0);
    LangFile()->LoadFromStream(&Stream);
}

TEST_F(Forms, ALocalizableFormTakesItsTextsFromItsSectionWheneverTheLanguageChanges)
{
    TLangForm* Form = TLangForm::Create(Owner.get(), 0);
    Form->SetName(u"Options");
    Form->SetCaption(u"Designed");
    auto* Help = TZOLForm::Create(Form, 0);
    Help->SetName(u"Help");
    // The section follows the name of the form itself, not that of the form it owns.
    EXPECT_EQ(Form->ConfigSection(), u"Options");
    LoadLanguage(u"[Options]\r\nCaption=Optionen\r\nList=Eins|Zwei\r\n");
    // No call to the form was needed; loading the language was enough.
    EXPECT_EQ(Form->Caption(), u"Optionen");
    // Parts are separated by "|" and counted from 0, so 1 gives the second.
    EXPECT_EQ(Form->LangGetPart(u"List", 1), u"Zwei");
    EXPECT_EQ(Form->LangGet(u"Missing"), u"");
    // A section without "Caption" keeps the caption.
    Form->SetCaption(u"Designed");
    LoadLanguage(u"[Options]\r\nList=One\r\n");
    EXPECT_EQ(Form->Caption(), u"Designed");
    // The language file outlives this test, and later forms would otherwise take texts from it.
    LangFile()->Clear();
}

} // namespace
