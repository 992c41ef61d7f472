#pragma once

// A fresh null backend and a recording window class for window-system tests.

#include "TestLoop.h"
#include "TestPng.h"

#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.NullBackend.h"
#include "UI.Painting.h"
#include "UI.Timers.h"
#include "UI.Windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

struct TRecorded
{
    HWND Wnd;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
};

// Records what its windows receive and lets a test answer any message of a window.
class TWindowTest : public testing::Test
{
protected:
    static inline std::vector<TRecorded> Log;
    // Messages recorded; the others pass by unrecorded.
    static inline std::vector<UINT> Recorded;
    static inline std::map<std::pair<HWND, UINT>, std::function<LRESULT(WPARAM, LPARAM)>> Handlers;

    static LRESULT Proc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
    {
        if (std::find(Recorded.begin(), Recorded.end(), Msg) != Recorded.end())
            Log.push_back({hWnd, Msg, wParam, lParam});
        if (auto It = Handlers.find({hWnd, Msg}); It != Handlers.end()) return It->second(wParam, lParam);
        return DefWindowProc(hWnd, Msg, wParam, lParam);
    }

    void SetUp() override
    {
        auto Backend = std::make_unique<TNullBackend>();
        Null = Backend.get();
        SetWindowBackend(std::move(Backend));
        UseVirtualTimerClock(true);
        Log.clear();
        Recorded.clear();
        Handlers.clear();
        ASSERT_NE(RegisterClass({CS_DBLCLKS, &Proc, u"TTestWindow"}), 0);
        ASSERT_NE(RegisterClass({0, &Proc, u"TPlainWindow"}), 0);
    }

    void TearDown() override
    {
        Handlers.clear();
        for (HWND W : Created)
            if (IsWindow(W)) DestroyWindow(W);
        PumpMessages();
        EXPECT_TRUE(UnregisterClass(u"TTestWindow"));
        EXPECT_TRUE(UnregisterClass(u"TPlainWindow"));
        UseVirtualTimerClock(false);
        SetWindowBackend(nullptr);
    }

    HWND Form(const TRect& ABounds, Cardinal AStyle = WS_OVERLAPPEDWINDOW, Cardinal AExStyle = 0,
              HWND AOwner = nullptr)
    {
        HWND W = CreateWindowEx(AExStyle, u"TTestWindow", u"Form", AStyle, ABounds.Left, ABounds.Top,
                                ABounds.Width(), ABounds.Height(), AOwner, nullptr);
        Created.push_back(W);
        return W;
    }
    HWND Child(HWND AParent, const TRect& ABounds, Cardinal AStyle = WS_VISIBLE,
               const char16_t* AClass = u"TTestWindow")
    {
        HWND W = CreateWindowEx(0, AClass, u"", WS_CHILD | AStyle, ABounds.Left, ABounds.Top, ABounds.Width(),
                                ABounds.Height(), AParent, nullptr);
        Created.push_back(W);
        return W;
    }

    // The virtual clock moved on by AMs, then the messages it released.
    void Wait(Cardinal AMs)
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + AMs);
        PumpMessages();
    }
    // Text typed as the display delivers it.
    void Type(const UnicodeString& AText)
    {
        Null->TypeText(AText);
        PumpMessages();
    }
    // A key pressed and released with the modifiers held.
    void Press(Word AKey, std::initializer_list<Word> AModifiers = {})
    {
        Inject(AKey, AModifiers);
        PumpMessages();
    }
    // The same left for a running loop to read.
    void Inject(Word AKey, std::initializer_list<Word> AModifiers = {})
    {
        for (Word M : AModifiers)
            Null->KeyDown(M);
        Null->KeyDown(AKey);
        Null->KeyUp(AKey);
        for (Word M : AModifiers)
            Null->KeyUp(M);
    }

    // The recorded messages of AMsg, in order.
    static std::vector<TRecorded> Seen(UINT AMsg)
    {
        std::vector<TRecorded> Result;
        for (const TRecorded& R : Log)
            if (R.Msg == AMsg) Result.push_back(R);
        return Result;
    }
    static std::vector<UINT> Messages()
    {
        std::vector<UINT> Result;
        for (const TRecorded& R : Log)
            Result.push_back(R.Msg);
        return Result;
    }

    TNullBackend* Null = nullptr;
    std::vector<HWND> Created;
};
