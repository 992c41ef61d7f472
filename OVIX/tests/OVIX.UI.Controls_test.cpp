/*
 * Drives panel and label adapters through their interfaces and compares what they answer with the
 * real controls underneath. The fixture shows a form and makes a recording handler; its helper
 * then creates a panel adapter on that handler and parents the panel to the form. Tests hold the
 * adapter through a counted interface reference and reach the control itself through the adapter
 * or the form. Between them they check numbered properties, placement and its units, event
 * forwarding, refused calls, painting and batched alignment.
 */
#include "OVIX.UI.Controls.h"

#include "UIAdapterTest.h"

#include "OVIX.Core.h"

#include "Graphics.DC.h"
#include "RTL.Exceptions.h"
#include "UI.Forms.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// The adapters the tests build their controls with: a panel (windowed) and a label (not windowed).
class TTestPanelAdapter final : public TOVIXUIWinControl
{
    RTL_CLASS_INLINE(TTestPanelAdapter, TOVIXUIWinControl)
public:
    using TOVIXUIWinControl::TOVIXUIWinControl;

protected:
    // The base adapter gets its control from this override. Passing AOwner on ties the control's
    // life to that component, which the test with a separate owner relies on.
    TComponent* CreateComponent(TComponent* AOwner) override { return TZOLPanel::Create(AOwner); }
};

class TTestLabelAdapter final : public TOVIXUIControl
{
    RTL_CLASS_INLINE(TTestLabelAdapter, TOVIXUIControl)
public:
    using TOVIXUIControl::TOVIXUIControl;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override { return TZOLLabel::Create(AOwner); }
};

// The cast picks the IOVIXUIWinControl base of the adapter before the counted reference is taken,
// so a test can keep the concrete pointer beside it.
template <class T> TInterfacePtr<IOVIXUIWinControl> WinAdapter(T* AAdapter)
{
    return TInterfacePtr<IOVIXUIWinControl>(static_cast<IOVIXUIWinControl*>(AAdapter));
}

// Four sides of -1 mark a rectangle as absent in a placement record; the margins or bounds it
// stands for then keep their values.
constexpr TRect NotGiven{-1, -1, -1, -1};

class UIControls : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Form->Show();
        PumpMessages();
        Handler = TRecordingHandler::Create();
        HandlerRef = Handler->AsUnknown();
    }
    void TearDown() override
    {
        // The catcher that one test installs lives on that test's stack, so the core's slot is
        // emptied before the form and its controls go.
        TOVIXCore::SetPluginExceptionHandler(nullptr);
        Form.reset();
        TModalTest::TearDown();
    }
    // A panel adapter owned by the form, placed into it through the form's adapter-less parent link.
    TTestPanelAdapter* NewPanel(TComponent* AOwner = nullptr)
    {
        // A separate owner lets a test end the control's life while the form still stands; the
        // parent is the form either way.
        auto* Adapter = TTestPanelAdapter::Create(HandlerRef.get(),
                                                  AOwner ? AOwner : Form.get());
        Adapter->Control()->SetParent(Form.get());
        return Adapter;
    }
    TPoint ScreenOf(TControl* AControl, TPoint P) { return AControl->ClientToScreen(P); }

    std::unique_ptr<TForm> Form;
    // Plain pointer for reading the recorded events. HandlerRef holds the counted reference, so a
    // test that swaps the handler must replace both.
    TRecordingHandler* Handler = nullptr;
    TInterfacePtr<IInterface> HandlerRef;
};

} // namespace

TEST_F(UIControls, TheControlIsMadeLinkedAndMappedBeforeItsEventsAreBound)
{
    const TInterfacePtr<IOVIXUIWinControl> Panel = WinAdapter(NewPanel());
    Integer Enabled = 0;
    EXPECT_EQ(Panel->GetValueAsInt32(1, &Enabled), S_OK);
    EXPECT_NE(Enabled, 0);
    EXPECT_EQ(Panel->SetValueAsInt32(6, 0), S_OK);
    Variant Visible;
    TInterfacePtr<IOVIXPropertyList2> List;
    ASSERT_TRUE(Supports(Panel.get(), List));
    // Property 6 was written as the Int32 0 and is read here as a Variant through the second
    // interface, so both views must share one value.
    EXPECT_EQ(List->GetValueAsVariant(6, &Visible), S_OK);
    EXPECT_FALSE(Visible.AsBoolean());
    EXPECT_EQ(Panel->SetValueAsInt32(99, 1), E_INVALIDARG);
    // The ZOL margins start at 3 on every side.
    TOVIXUIControlPlacement Placement;
    ASSERT_EQ(Panel->GetPlacement(&Placement), S_OK);
    EXPECT_EQ(Placement.AlignmentMargins, TRect(3, 3, 3, 3));
}

TEST_F(UIControls, APlacementWithoutRectanglesChangesOnlyAlignmentAndAnchors)
{
    const TInterfacePtr<IOVIXUIWinControl> Panel = WinAdapter(NewPanel());
    // The fields are alignment, margins, anchors and bounds. Rectangles run left, top, right,
    // bottom, so these bounds are 100 wide and 50 high.
    TOVIXUIControlPlacement Start{0, {1, 2, 3, 4}, {1, 1, 0, 0}, {10, 20, 110, 70}};
    ASSERT_EQ(Panel->SetPlacement(Start), S_OK);
    // Anchor sides are flags of 0 or 1. This record moves them from left and top to right and
    // bottom while both rectangles are absent.
    const TOVIXUIControlPlacement AllMissing{0, NotGiven, {0, 0, 1, 1}, NotGiven};
    ASSERT_EQ(Panel->SetPlacement(AllMissing), S_OK);
    TOVIXUIControlPlacement Now;
    ASSERT_EQ(Panel->GetPlacement(&Now), S_OK);
    EXPECT_EQ(Now.Alignment, 0);
    EXPECT_EQ(Now.AlignmentMargins, TRect(1, 2, 3, 4));
    EXPECT_EQ(Now.Anchors, TRect(0, 0, 1, 1));
    EXPECT_EQ(Now.Bounds, TRect(10, 20, 110, 70));
    // With an alignment the anchors are the alignment's, not the record's.
    ASSERT_EQ(Panel->SetPlacement({1, NotGiven, {0, 0, 0, 0}, NotGiven}), S_OK);
    ASSERT_EQ(Panel->GetPlacement(&Now), S_OK);
    EXPECT_EQ(Now.Alignment, 1);
    EXPECT_EQ(Now.Anchors, TRect(1, 1, 1, 0));
}

TEST_F(UIControls, ValuesCrossIn96DpiUnitsUnlessTheAdapterIsDpiAware)
{
    // Scaled before the panel is made, so the panel joins a form already at 144, one and a half
    // times 96.
    Form->ScaleForPPI(144);
    auto* Adapter = NewPanel();
    const TInterfacePtr<IOVIXUIWinControl> Panel = WinAdapter(Adapter);
    TInterfacePtr<IOVIXDPIAware> Dpi;
    TInterfacePtr<IOVIXUIDPIAwareness> Awareness;
    ASSERT_TRUE(Supports(Panel.get(), Dpi));
    ASSERT_TRUE(Supports(Panel.get(), Awareness));
    EXPECT_EQ(Dpi->GetDPI(), 144);
    EXPECT_EQ(Dpi->SetDPI(96), E_NOTIMPL);
    ASSERT_EQ(Panel->SetPlacement({0, NotGiven, {1, 1, 0, 0}, {10, 20, 110, 60}}), S_OK);
    // Each side is multiplied by 144/96: 10, 20, 110, 60 arrive as 15, 30, 165, 90.
    EXPECT_EQ(Adapter->Control()->BoundsRect(), TRect(15, 30, 165, 90));
    // The second field is the maximum width and the third the minimum height: 300 becomes 450 and
    // 10 becomes 15.
    TOVIXUIControlPlacementConstraints Limits{200, 300, 10, 20};
    ASSERT_EQ(Panel->SetPlacementConstraints(Limits), S_OK);
    EXPECT_EQ(Adapter->Control()->Constraints()->MaxWidth(), 450);
    EXPECT_EQ(Adapter->Control()->Constraints()->MinHeight(), 15);

    // The flag is kept as a truth value, so 7 goes in and -1 comes back. From here on bounds cross
    // unscaled: the control has not moved, but its placement now reads in its own pixels.
    ASSERT_EQ(Awareness->SetDPIAware(7), S_OK);
    EXPECT_EQ(Awareness->GetDPIAware(), -1);
    EXPECT_EQ(Dpi->GetDPI(), 96);
    TOVIXUIControlPlacement Now;
    ASSERT_EQ(Panel->GetPlacement(&Now), S_OK);
    EXPECT_EQ(Now.Bounds, TRect(15, 30, 165, 90));

    // A child placed into it through property 4 takes the flag.
    auto* Child = TTestLabelAdapter::Create(nullptr, Form.get());
    const TInterfacePtr<IOVIXUIControl> ChildRef(static_cast<IOVIXUIControl*>(Child));
    ASSERT_EQ(ChildRef->SetValueAsObject(4, Panel.get()), S_OK);
    EXPECT_EQ(Child->Control()->Parent(), Adapter->Control());
    EXPECT_TRUE(Child->DPIAware());
    EXPECT_EQ(Child->Control()->Align(), TAlign::alTop);
    EXPECT_EQ(Panel->GetControlCount(), 1);
    TInterfacePtr<IOVIXUIWinControl> Parent;
    ASSERT_EQ(ChildRef->GetValueAsObject(4, IOVIXUIWinControl::IID, Parent.ReleaseAndGetAddressOf()), S_OK);
    // Property 4 gives back the very adapter that was set as parent, not a new wrapper around the
    // same control.
    EXPECT_EQ(Parent.get(), Panel.get());
    TInterfacePtr<IOVIXUIControl> First;
    EXPECT_EQ(Panel->GetControl(0, IOVIXUIControl::IID, First.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Panel->GetControl(1, IOVIXUIControl::IID, First.ReleaseAndGetAddressOf()), E_INVALIDARG);
}

TEST_F(UIControls, ADoubleClickReportsOnlyTheDoubleClickWithItsModifiers)
{
    const TInterfacePtr<IOVIXUIWinControl> Panel = WinAdapter(NewPanel());
    TControl* C = Form->Controls(0);
    // Drops whatever creating and placing the panel reported, so the list holds just the two
    // presses below.
    Handler->Events.clear();
    Handler->Senders.clear();
    C->OnMouseDown(C, TMouseButton::mbLeft, {TShiftStateItem::ssDouble, TShiftStateItem::ssCtrl}, 4, 5);
    C->OnMouseDown(C, TMouseButton::mbRight, {TShiftStateItem::ssShift, TShiftStateItem::ssAlt}, 6, 7);
    // The numbers are button, x, y and modifiers: Ctrl gives 2, Shift with Alt gives 5. The double
    // state adds no modifier; it turns the press into DoubleClick, and no Down may stand beside
    // it.
    const std::vector<std::string> Expected{"DoubleClick 0,4,5,2", "Down 1,6,7,5"};
    EXPECT_EQ(Handler->Events, Expected);
    TInterfacePtr<IOVIXUIControl> Sender;
    EXPECT_TRUE(Supports(Handler->Senders[0], Sender));
}

TEST_F(UIControls, AHandlerThatOffersSomeInterfacesGetsOnlyThoseEvents)
{
    // The swap has to come before NewPanel, because the adapter is given its handler when it is
    // created.
    Handler = TRecordingHandler::Create(std::vector<TGUID>{IOVIXUIKeyboardEvents::IID});
    HandlerRef = Handler->AsUnknown();
    const TInterfacePtr<IOVIXUIWinControl> Panel = WinAdapter(NewPanel());
    TWinControl* C = static_cast<TWinControl*>(Form->Controls(0));
    // This press must leave no entry, as the handler does not offer the mouse interface; the key
    // press after it must.
    C->OnMouseDown(C, TMouseButton::mbLeft, {}, 1, 1);
    Word Key = 65;
    C->OnKeyDown(C, Key, {});
    EXPECT_EQ(Handler->Events, std::vector<std::string>{"KeyDown 65"});

    // A handler that raises leaves the key as it was and hands the exception to the core's slot.
    UnicodeString Caught;
    struct TCatcher
    {
        UnicodeString* Text;
        void Caught(const Exception& E) { *Text = E.Message(); }
    } Catcher{&Caught};
    TOVIXCore::SetPluginExceptionHandler(TOVIXPluginExceptionHandler(&Catcher, &TCatcher::Caught));
    Handler->RaiseOnKey = true;
    // The replacement is set while the handler still raises, so a key taken over despite the
    // exception would show as 66. Once raising is off, the same call does change 65 to 66.
    Handler->ReplaceKey = 66;
    C->OnKeyDown(C, Key, {});
    EXPECT_EQ(Key, 65);
    EXPECT_EQ(Caught, u"handler failed");
    Handler->RaiseOnKey = false;
    C->OnKeyDown(C, Key, {});
    EXPECT_EQ(Key, 66);
}

TEST_F(UIControls, WorkersAreRefusedAndAGoneControlAnswersEHandle)
{
    // Deleting this owner destroys the control while the interface reference still keeps the
    // adapter there to answer.
    auto* Owner = TComponent::Create(nullptr);
    const TInterfacePtr<IOVIXUIWinControl> Panel = WinAdapter(NewPanel(Owner));
    HRESULT FromWorker = S_OK;
    // The join comes before the result is read, so the two threads do not race on FromWorker.
    // 0x80070005 is E_ACCESSDENIED.
    std::thread([&] { FromWorker = Panel->SetValueAsInt32(1, 0); }).join();
    EXPECT_EQ(FromWorker, HRESULT(0x80070005));
    delete Owner;
    EXPECT_EQ(Panel->SetValueAsInt32(1, 0), HRESULT(0x80070006));
    TOVIXUIControlPlacement Placement;
    EXPECT_EQ(Panel->GetPlacement(&Placement), HRESULT(0x80070006));
    // Methods that return no HRESULT cannot report E_HANDLE, so they answer 0 and null.
    EXPECT_EQ(Panel->HasHandle(), 0);
    EXPECT_EQ(Panel->GetHandle(), nullptr);
}

TEST_F(UIControls, PaintToDrawsWhatTheControlPaintsOnItsForm)
{
    auto* Adapter = NewPanel();
    const TInterfacePtr<IOVIXUIWinControl> Panel = WinAdapter(Adapter);
    TControl* C = Adapter->Control();
    C->SetBounds(20, 30, 80, 40);
    static_cast<TZOLPanel*>(C)->SetColor(TColor(0x3366CC));
    // The form has to paint the new bounds and colour before its pixels are taken for the
    // comparison.
    PumpMessages();
    const TPoint Origin = C->ClientToScreen({0, 0});
    const std::vector<uint32_t> OnForm = Null->Compose(Bounds(Origin.X, Origin.Y, 80, 40));
    TZOLDib Dib(80, 40);
    ASSERT_EQ(Panel->PaintTo(Dib.Handle(), 0, 0), S_OK);
    ASSERT_EQ(OnForm.size(), size_t(Dib.ColorCount()));
    Integer Differences = 0;
    for (Integer I = 0; I < Dib.ColorCount(); ++I) {
        const TZOLPixel32 P = Dib.Colors()[I];
        // Blue goes lowest, then green and red, with alpha forced to 0xFF on both sides so that
        // just the colour counts. Red CC, green 66 and blue 33 pack to 0xFFCC6633.
        const uint32_t Packed = uint32_t(P.B) | uint32_t(P.G) << 8 | uint32_t(P.R) << 16 | 0xFF000000u;
        if (Packed != (OnForm[size_t(I)] | 0xFF000000u)) ++Differences;
    }
    EXPECT_EQ(Differences, 0);
}

TEST_F(UIControls, BatchUpdatesRealignTheChildrenOnce)
{
    auto* Adapter = NewPanel();
    const TInterfacePtr<IOVIXUIWinControl> Panel = WinAdapter(Adapter);
    auto* Child = TTestLabelAdapter::Create(nullptr, Form.get());
    const TInterfacePtr<IOVIXUIControl> ChildRef(static_cast<IOVIXUIControl*>(Child));
    ASSERT_EQ(ChildRef->SetValueAsObject(4, Panel.get()), S_OK);
    // The panel gets its size before Before is read, so the label's later change can come from the
    // new alignment alone.
    Adapter->Control()->SetBounds(0, 0, 200, 100);
    const TRect Before = Child->Control()->BoundsRect();
    Panel->BeginUpdate();
    // Alignment 5 is alClient. Inside the update the call succeeds but the label's bounds stay;
    // EndUpdate is what makes it fill the panel.
    ASSERT_EQ(ChildRef->SetPlacement({5, NotGiven, NotGiven, NotGiven}), S_OK);
    EXPECT_EQ(Child->Control()->BoundsRect(), Before);
    Panel->EndUpdate();
    EXPECT_EQ(Child->Control()->Align(), TAlign::alClient);
    EXPECT_NE(Child->Control()->BoundsRect(), Before);
}
