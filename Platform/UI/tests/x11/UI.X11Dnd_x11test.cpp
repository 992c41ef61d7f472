// XDND on a real X server, with a scripted peer program (xdnd_peer) on the other side.

#include "TestDragDrop.h"
#include "X11Commands.h"

#include "UI.DragDrop.h"
#include "UI.Monitors.h"
#include "UI.Painting.h"
#include "UI.Windows.h"

#include "Graphics.Brushes.h"
#include "Graphics.Drawing.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Drags files and text between a blue window of this program and a peer program, in both
// directions. The peer and the pointer moves run as TCommand on threads of their own while the GUI
// thread pumps, because each side must answer the other during a drag. For incoming drops
// TFileTarget records what it was given; for the outgoing one Seen tells that the mouse button
// went down. The peer's printed output is the other half of each check.
std::vector<UINT> Seen;

LRESULT Proc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == WM_LBUTTONDOWN) Seen.push_back(Msg);
    if (Msg == WM_PAINT) {
        PAINTSTRUCT Paint;
        const HDC DC = BeginPaint(hWnd, Paint);
        // Blue is the high byte of a COLORREF; the capture in SetUp sees it as 0xFF0000FF.
        const HBRUSH Blue = CreateSolidBrush(0xFF0000);
        TRect Client;
        GetClientRect(hWnd, Client);
        FillRect(DC, &Client, Blue);
        DeleteObject(Blue);
        EndPaint(hWnd, Paint);
        return 0;
    }
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

// Takes copies and keeps the file names of what is dropped.
class TFileTarget final : public TImplements<TInterfacedObject, IDropTarget>
{
    RTL_CLASS_INLINE(TFileTarget, TInterfacedObject)
public:
    HRESULT DragEnter(IDataObject*, Cardinal, TPoint, Cardinal&) override { return S_OK; }
    HRESULT DragOver(Cardinal, TPoint pt, Cardinal& pdwEffect) override
    {
        Over = pt;
        // Narrows the offer instead of setting an effect: copy and move together become copy,
        // while move alone becomes none.
        pdwEffect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject* dataObj, Cardinal, TPoint, Cardinal& pdwEffect) override
    {
        // Noted before the data is read, so a drop without a file list still shows as a drop.
        Dropped = true;
        FromOtherProgram = DataObjectFromOtherProgram(dataObj);
        TStgMedium Medium;
        if (dataObj->GetData({CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, Medium) != S_OK)
            return S_OK;
        const auto* Block = static_cast<const Byte*>(GlobalLock(Medium.hGlobal));
        // The names follow the 20-byte DROPFILES header as UTF-16, each ended by a zero, and an
        // empty name ends the list. For "/a" alone the units at 20 and 22 are read, the zero at 24
        // ends the name and the one at 26 the list.
        for (size_t At = 20;;) {
            UnicodeString Name;
            // The comma makes the copied character the loop's condition, so it stops with At on
            // the zero, which the step below skips.
            for (Char C; std::memcpy(&C, Block + At, 2), C; At += 2)
                Name += C;
            At += 2;
            if (Name.empty()) break;
            Files.push_back(UTF8Encode(Name));
        }
        GlobalUnlock(Medium.hGlobal);
        // The receiver owns the medium that GetData filled, so it is released here, after the
        // unlock.
        ReleaseStgMedium(Medium);
        pdwEffect = DROPEFFECT_COPY;
        return S_OK;
    }

    TPoint Over;
    bool Dropped = false;
    bool FromOtherProgram = false;
    std::vector<std::string> Files;
};

class X11Dnd : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_NE(RegisterClass({0, &Proc, u"TX11DndTest"}), 0); }

    void SetUp() override
    {
        ASSERT_STREQ(WindowBackend().Name(), "x11");
        Seen.clear();
        Form = CreateWindowEx(0, u"TX11DndTest", u"drops", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                              nullptr);
        // Shown and placed once the screen has its blue.
        ASSERT_TRUE(PumpUntil(
            [&] {
                std::vector<uint32_t> Pixels;
                return CaptureScreenRect(Bounds(250, 200, 1, 1), Pixels) && Pixels[0] == 0xFF0000FF;
            },
            5000));
    }
    void TearDown() override
    {
        // The target is withdrawn while the window still exists; the tests that registered none
        // pass through here too.
        RevokeDragDrop(Form);
        DestroyWindow(Form);
        PumpUntil([] { return false; }, 100);
    }

    HWND Form = nullptr;
};

TEST_F(X11Dnd, FilesDroppedByAnotherProgramArriveAsPaths)
{
    const TInterfacePtr<TFileTarget> Target(TFileTarget::Create());
    ASSERT_EQ(RegisterDragDrop(Form, Target.get()), S_OK);
    TCommand Peer(std::string(OVIX_XDND_PEER) +
                  " drop 250 200 text/uri-list 'file:///tmp/a%20b\nfile:///tmp/c\n'");
    // Finish keeps the loop running, without which the window could not answer the peer.
    ASSERT_TRUE(Peer.Finish());
    EXPECT_EQ(Peer.Output(), "accepted=1 action=XdndActionCopy\n");
    // The target gets screen coordinates: relative to the form at (100, 100) this would be (150,
    // 100).
    EXPECT_EQ(Target->Over, Point(250, 200));
    EXPECT_TRUE(Target->Dropped);
    EXPECT_TRUE(Target->FromOtherProgram);
    EXPECT_EQ(Target->Files, (std::vector<std::string>{"/tmp/a b", "/tmp/c"}));
}

TEST_F(X11Dnd, AWindowWithoutATargetRefusesTheDrop)
{
    TCommand Peer(std::string(OVIX_XDND_PEER) + " drop 250 200 text/uri-list file:///tmp/x");
    ASSERT_TRUE(Peer.Finish());
    EXPECT_EQ(Peer.Output(), "refused\n");
}

TEST_F(X11Dnd, ADragOutReachesAnotherProgramsWindow)
{
    TCommand Peer(std::string(OVIX_XDND_PEER) + " take 600 100 200 200");
    // The peer's window spans 600 to 799 across and 100 to 299 down; it must be there before the
    // pointer sets out for (650, 150).
    ASSERT_TRUE(Peer.WaitFor("ready\n"));
    TCommand Press("xdotool mousemove 150 150 mousedown 1");
    ASSERT_TRUE(Press.Finish());
    // The drag may start only once the program has seen the press, as the button is held from here
    // until Moves releases it.
    ASSERT_TRUE(PumpUntil([] { return !Seen.empty(); }, 5000));
    // The pointer moves on while the drag runs.
    TCommand Moves("sleep 0.3; xdotool mousemove 650 150; sleep 0.3; xdotool mousemove 660 160; sleep 0.3; "
                   "xdotool mouseup 1");
    const TInterfacePtr<TTestData> Data(
        TTestData::Create(std::vector<std::pair<Word, TBytes>>{{CF_UNICODETEXT, TextBytes(u"dragged out")}}));
    const TInterfacePtr<TTestSource> Source(TTestSource::Create());
    Cardinal Effect = 0;
    // Returns only when the drag ends, so the command that moves the pointer and releases the
    // button had to be started before; its first pause gives the drag time to begin.
    EXPECT_EQ(DoDragDrop(Data.get(), Source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, Effect),
              DRAGDROP_S_DROP);
    EXPECT_EQ(Effect, DROPEFFECT_COPY);
    EXPECT_EQ(Source->Feedback.back(), DROPEFFECT_COPY);
    ASSERT_TRUE(Moves.Finish());
    ASSERT_TRUE(Peer.Finish());
    // The Unicode text offered here reaches the peer converted, under the X target UTF8_STRING.
    EXPECT_EQ(Peer.Output(), "ready\nUTF8_STRING=dragged out\n");
}

} // namespace
