/*
 * Tests the drag and drop controller of a compound control with a box that can be dragged. A press
 * arms the controller; a move past the threshold asks the box for a drag object, whose DragStart
 * may still refuse. After that, moves arrive as deltas, and a release or Escape ends the drag
 * through DragFinished. The box and its drag object write to one log, which shows the order of the
 * events. Most tests call the engine directly, while the drop source test sends its input through
 * the null backend's queue.
 */
#include "CompoundControlTest.h"

#include "ZOL.UI.CompoundControl.h"

#include "UI.Forms.h"

#include <memory>

namespace {

class TDraggableBox;

// Moves its box by the deltas and asks for auto-scrolling over the engine's area.
class TBoxDrag final : public TZOLCompoundControlDragObject
{
    RTL_CLASS_INLINE(TBoxDrag, TZOLCompoundControlDragObject)
public:
    explicit TBoxDrag(TDraggableBox* ABox) : FBox(ABox) {}

    bool DragStart() override;
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;
    void DragFinished(bool Canceled) override;
    void Draw(TCanvas* Canvas) override;

private:
    // Not owned: the box creates the drag object and has to outlive it.
    TDraggableBox* FBox;
};

class TDraggableBox final : public TImplements<TTestBox, IZOLDraggableObject>
{
    RTL_CLASS_INLINE(TDraggableBox, TTestBox)
public:
    using TImplements::TImplements;

    TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo*) override
    {
        // Counts the attempts to drag, including those that DragStart then refuses.
        ++Created;
        return TBoxDrag::Create(this);
    }

    Integer Created = 0;
    bool Accepts = true;
    bool WithImage = false;
    // Starts a drop source at the first move.
    bool HandsOver = false;
    TPoint Moved;
};

// The result decides whether the drag goes on. The log entry comes first, so a refused attempt
// leaves its "start" there too.
bool TBoxDrag::DragStart()
{
    FBox->Log->push_back("start");
    if (FBox->WithImage) CreateDragImage(FBox);
    SetCursor(crHandPoint);
    return FBox->Accepts;
}

void TBoxDrag::DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY)
{
    // The deltas are relative to the previous move, so their sum is the total way from the press:
    // (4, 0) and then (6, 15) give (10, 15).
    FBox->Moved = {FBox->Moved.X + DeltaX, FBox->Moved.Y + DeltaY};
    UpdateAutoScroll(P, SubClass()->Bounds(), {1000, 1000});
    // The wish is cleared as it is read, so a later move of the same drag does not start a second
    // drop source.
    if (std::exchange(FBox->HandsOver, false))
        StartDropSource({TZOLDropSourceAction::dsaCopy}, nullptr, FBox);
}

void TBoxDrag::DragFinished(bool Canceled)
{
    FBox->Log->push_back(Canceled ? "cancelled" : "finished");
}

void TBoxDrag::Draw(TCanvas* Canvas)
{
    // Lies outside the box, which covers 10 to 60, so green found here comes from the drag object
    // and not from the item.
    zoFillRect(Canvas, Rect(150, 50, 160, 60), clLime);
}

// Keeps what the drag image was told.
struct TImageLog
{
    std::vector<std::string> Calls;

    class TImage final : public TZOLCompoundControlDragImage
    {
    public:
        // Only refers to the log: the images are handed to the controller through the factory, and
        // the log has to stay readable after they are gone.
        explicit TImage(TImageLog& ALog) : Log(ALog) {}
        void BeginDrag(TZOLDib* AImage, TCursor, TPoint) override
        {
            Log.Calls.push_back("begin " + std::to_string(AImage->Width()) + "x" +
                                std::to_string(AImage->Height()));
        }
        void MoveTo(TPoint) override { Log.Calls.push_back("move"); }
        void SetDragCursor(TCursor) override { Log.Calls.push_back("cursor"); }
        void EndDrag() override { Log.Calls.push_back("end"); }
        TImageLog& Log;
    };
};

class TDragController : public TCompoundControlTest
{
protected:
    void SetUp() override
    {
        TCompoundControlTest::SetUp();
        Box = Engine->Root()->Adopt(
            TDraggableBox::Create(Engine, std::string("a"), Rect(10, 10, 60, 60), clRed, &Log));
    }
    [[nodiscard]] TZOLCompoundControlDragAndDropController* Controller() const
    {
        return Engine->DragAndDropController();
    }
    void Press(TPoint P) { Engine->MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, P); }
    // The display's pointer goes along: auto-scrolling reads it.
    void Move(TPoint P, TShiftState Shift = {TShiftStateItem::ssLeft})
    {
        Null->MouseMove(Host->ClientToScreen(P));
        PumpMessages();
        Engine->MouseMove(Shift, P);
    }
    void Release(TPoint P) { Engine->MouseUp(TMouseButton::mbLeft, {}, P); }
    // Waiting alone does not run the timers' handlers; the pump afterwards delivers what fell due
    // in the meantime.
    void PumpFor(Cardinal Ms)
    {
        Wait(Ms);
        PumpMessages();
    }

    TDraggableBox* Box = nullptr;
};

// Three pixels across and two down still count as a click, whereas the next test starts its drag
// with four pixels across.
TEST_F(TDragController, AMoveInsideTheThresholdIsAPlainClick)
{
    Press({20, 20});
    Move({23, 22});
    Release({23, 22});
    EXPECT_EQ(Box->Created, 0);
    EXPECT_EQ(Engine->ClickCount(), 1);
    EXPECT_FALSE(Controller()->IsPressed());
}

TEST_F(TDragController, ADragStartsPastTheThresholdAndEndsOnRelease)
{
    Press({20, 20});
    Move({24, 20});
    ASSERT_TRUE(Controller()->IsActive());
    // The way covered before the drag began is not lost: the first delta counts from the press at
    // (20, 20).
    EXPECT_EQ(Box->Moved, TPoint(4, 0));
    EXPECT_EQ(Controller()->Cursor(), crHandPoint);
    EXPECT_EQ(Engine->HotObject(), nullptr) << "hot tracking rests during a drag";
    Move({30, 35});
    EXPECT_EQ(Box->Moved, TPoint(10, 15));
    EXPECT_EQ(Engine->ClickCount(), 0);

    TZOLDib* Dib = TZOLDib::Create(200, 100);
    Engine->Draw(Dib->GetCanvas());
    EXPECT_EQ(PixelAt(Dib, 155, 55).G, 255) << "the drag object's marks";
    delete Dib;

    Release({30, 35});
    EXPECT_FALSE(Controller()->IsActive());
    EXPECT_EQ(Controller()->DragObject(), nullptr);
    EXPECT_EQ(Controller()->Cursor(), crDefault);
    // The drag ends before the box hears of the release, so "finished" stands ahead of "a up".
    EXPECT_EQ(Log, (std::vector<std::string>{"a down", "start", "finished", "a up"}));
}

TEST_F(TDragController, NoDragStartsWithTwoButtonsOrForARefusingItem)
{
    Press({20, 20});
    Move({40, 20}, {TShiftStateItem::ssLeft, TShiftStateItem::ssRight});
    EXPECT_FALSE(Controller()->IsActive());
    Release({40, 20});

    // Sets the second press apart from the first at the same point, so that the two are not taken
    // for a double click.
    Wait(1000);
    Box->Accepts = false;
    Press({20, 20});
    Move({40, 20});
    EXPECT_FALSE(Controller()->IsActive());
    EXPECT_FALSE(Controller()->IsPressed());
    EXPECT_EQ(Controller()->DragObject(), nullptr);
    Move({60, 20});
    // The two-button move asked for no drag object at all, and after the refusal the controller is
    // no longer pressed, so the further move asks for none either.
    EXPECT_EQ(Box->Created, 1) << "one attempt per press";
    Release({60, 20});
}

TEST_F(TDragController, ADragWhoseItemVanishedIsCancelled)
{
    Press({20, 20});
    // The box moves away between press and move, and the layout notification makes that take
    // effect. The pressed point no longer hits it, so the drag is dropped before a drag object is
    // asked for.
    Box->Place = Rect(100, 10, 150, 60);
    Engine->Changed(cccnLayout);
    Move({40, 20});
    EXPECT_FALSE(Controller()->IsActive());
    EXPECT_EQ(Box->Created, 0);
}

TEST_F(TDragController, EscapeCancelsAndRestoresTheDefaultCursor)
{
    Press({20, 20});
    Move({40, 20});
    ASSERT_TRUE(Controller()->IsActive());
    Word Key = VK_ESCAPE;
    // No release follows: the key alone ends the drag, and DragFinished is told that it was
    // cancelled.
    Engine->KeyDown(Key, {});
    EXPECT_FALSE(Controller()->IsActive());
    EXPECT_EQ(Controller()->Cursor(), crDefault);
    EXPECT_EQ(Log.back(), "cancelled");
}

TEST_F(TDragController, HoldingTheMouseInTheEdgeZoneScrollsUntilItLeaves)
{
    Press({20, 20});
    Move({40, 95});
    ASSERT_EQ(Controller()->AutoScrollDirection(), zoAutoScrollDown);
    // Timers run in steps of 10 ms.
    const Cardinal Interval = (Controller()->AutoScrollTimer()->Interval() + 9) / 10 * 10;
    EXPECT_LT(Interval, 300u);
    PumpFor(Interval);
    PumpFor(Interval);
    EXPECT_EQ(Engine->VerticalScrolls.size(), 2u);
    EXPECT_EQ(Engine->VerticalScrolls[0], TScrollCode::scLineDown);
    Move({40, 50});
    EXPECT_FALSE(Controller()->AutoScrollTimer()->Enabled());
    // Longer than the interval, which was checked to be below 300, so a timer still running would
    // have added a scroll.
    PumpFor(500);
    EXPECT_EQ(Engine->VerticalScrolls.size(), 2u);
    Release({40, 50});
    // Leaving the edge zone only disables the timer; the end of the drag removes it.
    EXPECT_EQ(Controller()->AutoScrollTimer(), nullptr);
}

TEST_F(TDragController, TheDragImageFollowsTheDragWhenADisplayCanShowIt)
{
    TImageLog Images;
    // The factory is static and shared by all controllers, and this one captures a local log by
    // reference. It must be set back to the default before the test returns.
    TZOLCompoundControlDragAndDropController::DragImageFactory = [&] {
        return std::make_unique<TImageLog::TImage>(Images);
    };
    Box->WithImage = true;
    Press({20, 20});
    Move({40, 20});
    Move({50, 20});
    Release({50, 20});
    TZOLCompoundControlDragAndDropController::DragImageFactory = &zoDragImageWindow;
    // The first move starts the drag and already moves the image once, the second moves it again.
    // The size is that of the box, 60 - 10 = 50 each way.
    EXPECT_EQ(Images.Calls, (std::vector<std::string>{"begin 50x50", "move", "move", "end"}));
}

TEST_F(TDragController, TheDefaultDragImageIsATranslucentClickThroughWindowThatFollowsTheCursor)
{
    // Searches the backend's window stack afresh at each call, so it returns null once the image
    // has been hidden or destroyed.
    const auto ShownImage = [&]() -> const TNullBackend::TNative* {
        for (const TNativeWindow W : Null->Stack())
            if (const TNullBackend::TNative* N = Null->Native(W);
                N->Visible && N->Params.Kind == TNativeKind::nkDragImage)
                return N;
        return nullptr;
    };
    Box->WithImage = true;
    Press({20, 20});
    Move({40, 20});
    Move({50, 30});
    PumpMessages();
    const TNullBackend::TNative* Image = ShownImage();
    ASSERT_NE(Image, nullptr);
    const TPoint Cursor = Host->ClientToScreen(TPoint{50, 30});
    // The image's top left corner sits at the cursor, in screen coordinates.
    EXPECT_EQ(Image->Bounds, Bounds(Cursor.X, Cursor.Y, 50, 50));
    EXPECT_LT(Image->Opacity, 255);
    EXPECT_TRUE(Image->InputTransparent);
    // The picture shows through the window over the black screen: the red box, dimmed.
    const std::vector<uint32_t> Screen = Null->Compose(Image->Bounds);
    WritePng("compound-drag-image", Screen, 50, 50);
    // Rows follow each other without gaps, so row 25, column 25 is at 25 * 50 + 25 = 1275. Red
    // lies in bits 16 to 23 and blue in the lowest byte; a red strictly between the bounds shows
    // that the image is blended and not opaque.
    const uint32_t Middle = Screen[25 * 50 + 25];
    EXPECT_GT((Middle >> 16) & 0xFF, 0x50u);
    EXPECT_LT((Middle >> 16) & 0xFF, 0xF0u);
    EXPECT_LT(Middle & 0xFF, 0x30u);
    Release({50, 30});
    PumpMessages();
    EXPECT_EQ(ShownImage(), nullptr);
}

// A drop source needs a window control: a compound control on a form.
class TDropSourceHost : public TZOLCompoundControl
{
    RTL_CLASS_INLINE(TDropSourceHost, TZOLCompoundControl)
public:
    using TZOLCompoundControl::TZOLCompoundControl;

protected:
    // Supplies the test engine, which is what makes the cast of SubClass() to TTestSubClass in the
    // test below valid.
    TZOLCompoundControlSubClass* CreateSubClass() override { return TTestSubClass::Create(this); }
};

// Receives the drop source events: one entry for each finish, holding whether it was cancelled,
// and a count of the requests for data.
struct TFinishLog
{
    std::vector<bool> Finished;
    Integer Data = 0;
    void Finish(TObject*, bool Canceled, TShiftState) { Finished.push_back(Canceled); }
    void Fill(TObject*, TZOLDropSource*) { ++Data; }
};

TEST_F(TDragController, ADropSourceThatDropsNothingFinishesCancelled)
{
    std::unique_ptr<TForm> Form(TForm::Create(nullptr));
    Form->SetBounds(100, 100, 400, 300);
    auto* Control = TDropSourceHost::Create(Form.get());
    Control->SetParent(Form.get());
    Form->Show();
    PumpMessages();
    auto* Engine2 = static_cast<TTestSubClass*>(Control->SubClass());
    auto* Item = Engine2->Root()->Adopt(
        TDraggableBox::Create(Engine2, std::string("b"), Rect(10, 10, 60, 60), clRed, &Log));
    Item->HandsOver = true;
    TFinishLog Finish;
    Engine2->OnDropSourceFinish = TZOLCompoundControlDropSourceFinishEvent(&Finish, &TFinishLog::Finish);
    Engine2->OnDropSourceData = TZOLCompoundControlDropSourceDataEvent(&Finish, &TFinishLog::Fill);

    // The release waits in the queue for the drag loop, which starts after the move that asked for it.
    Null->MouseMove(Control->ClientToScreen({20, 20}));
    Null->MouseDown(TMouseButton::mbLeft, Control->ClientToScreen({20, 20}));
    Null->MouseMove(Control->ClientToScreen({40, 20}));
    Null->MouseUp(TMouseButton::mbLeft, Control->ClientToScreen({40, 20}));
    ASSERT_TRUE(PumpUntil([&] { return !Finish.Finished.empty(); }, 2000));
    EXPECT_EQ(Finish.Data, 1);
    EXPECT_EQ(Finish.Finished, std::vector<bool>{true});
    EXPECT_FALSE(Engine2->DragAndDropController()->IsActive());
}

} // namespace
