// XDND on a real X server, with a scripted peer program (xdnd_peer) on the other side.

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

std::vector<UINT> Seen;

LRESULT Proc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == WM_LBUTTONDOWN) Seen.push_back(Msg);
    if (Msg == WM_PAINT) {
        PAINTSTRUCT Paint;
        const HDC DC = BeginPaint(hWnd, Paint);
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
        pdwEffect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject* dataObj, Cardinal, TPoint, Cardinal& pdwEffect) override
    {
        Dropped = true;
        FromOtherProgram = DataObjectFromOtherProgram(dataObj);
        TStgMedium Medium;
        if (dataObj->GetData({CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, Medium) != S_OK)
            return S_OK;
        const auto* Block = static_cast<const Byte*>(GlobalLock(Medium.hGlobal));
        for (size_t At = 20;;) {
            UnicodeString Name;
            for (Char C; std::memcpy(&C, Block + At, 2), C; At += 2)
                Name += C;
            At += 2;
            if (Name.empty()) break;
            Files.push_back(UTF8Encode(Name));
        }
        GlobalUnlock(Medium.hGlobal);
        ReleaseStgMedium(Medium);
        pdwEffect = DROPEFFECT_COPY;
        return S_OK;
    }

    TPoint Over;
    bool Dropped = false;
    bool FromOtherProgram = false;
    std::vector<std::string> Files;
};

// A text as CF_UNICODETEXT.
class TTextData final : public TImplements<TInterfacedObject, IDataObject, IEnumFORMATETC>
{
    RTL_CLASS_INLINE(TTextData, TInterfacedObject)
public:
    HRESULT GetData(const TFormatEtc& formatetcIn, TStgMedium& medium) override
    {
        medium = TStgMedium();
        if (formatetcIn.cfFormat != CF_UNICODETEXT) return DV_E_FORMATETC;
        const UnicodeString Text = u"dragged out";
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, (Text.size() + 1) * 2);
        std::memcpy(GlobalLock(medium.hGlobal), Text.c_str(), (Text.size() + 1) * 2);
        GlobalUnlock(medium.hGlobal);
        return S_OK;
    }
    HRESULT GetDataHere(const TFormatEtc&, TStgMedium&) override { return E_NOTIMPL; }
    HRESULT QueryGetData(const TFormatEtc&) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(const TFormatEtc&, TFormatEtc&) override { return E_NOTIMPL; }
    HRESULT SetData(const TFormatEtc&, TStgMedium&, bool) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(Cardinal, TInterfacePtr<IEnumFORMATETC>& enumFormatEtc) override
    {
        FNext = 0;
        enumFormatEtc = this;
        return S_OK;
    }
    HRESULT DAdvise(const TFormatEtc&, Cardinal, IAdviseSink*, Cardinal&) override { return E_NOTIMPL; }
    HRESULT DUnadvise(Cardinal) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(TInterfacePtr<IEnumSTATDATA>&) override { return E_NOTIMPL; }
    HRESULT Next(Cardinal celt, TFormatEtc* rgelt, Cardinal* pceltFetched) override
    {
        const Cardinal N = celt > 0 && FNext == 0 ? 1 : 0;
        if (N) rgelt[0] = {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        FNext += N;
        if (pceltFetched) *pceltFetched = N;
        return N == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(Cardinal) override { return E_NOTIMPL; }
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT Clone(TInterfacePtr<IEnumFORMATETC>&) override { return E_NOTIMPL; }

private:
    Cardinal FNext = 0;
};

class TSource final : public TImplements<TInterfacedObject, IDropSource>
{
    RTL_CLASS_INLINE(TSource, TInterfacedObject)
public:
    HRESULT QueryContinueDrag(bool fEscapePressed, Cardinal grfKeyState) override
    {
        if (fEscapePressed) return DRAGDROP_S_CANCEL;
        return grfKeyState & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(Cardinal dwEffect) override
    {
        Effects.push_back(dwEffect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    std::vector<Cardinal> Effects;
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
    ASSERT_TRUE(Peer.Finish());
    EXPECT_EQ(Peer.Output(), "accepted=1 action=XdndActionCopy\n");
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
    ASSERT_TRUE(Peer.WaitFor("ready\n"));
    TCommand Press("xdotool mousemove 150 150 mousedown 1");
    ASSERT_TRUE(Press.Finish());
    ASSERT_TRUE(PumpUntil([] { return !Seen.empty(); }, 5000));
    // The pointer moves on while the drag runs.
    TCommand Moves("sleep 0.3; xdotool mousemove 650 150; sleep 0.3; xdotool mousemove 660 160; sleep 0.3; "
                   "xdotool mouseup 1");
    const TInterfacePtr<TTextData> Data(TTextData::Create());
    const TInterfacePtr<TSource> Source(TSource::Create());
    Cardinal Effect = 0;
    EXPECT_EQ(DoDragDrop(Data.get(), Source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, Effect),
              DRAGDROP_S_DROP);
    EXPECT_EQ(Effect, DROPEFFECT_COPY);
    EXPECT_EQ(Source->Effects.back(), DROPEFFECT_COPY);
    ASSERT_TRUE(Moves.Finish());
    ASSERT_TRUE(Peer.Finish());
    EXPECT_EQ(Peer.Output(), "ready\nUTF8_STRING=dragged out\n");
}

} // namespace
