#pragma once

// Drives the main thread's message loop in tests.

#include "UI.MessageQueue.h"

#include "RTL.Clock.h"

#include <functional>

// One pass of the loop: reads and dispatches everything waiting; the number of messages.
inline int PumpMessages()
{
    int Count = 0;
    MSG Msg;
    while (PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(Msg);
        DispatchMessage(Msg);
        ++Count;
    }
    return Count;
}

// Runs the loop until ADone holds or ATimeout ms pass; false on the time-out.
inline bool PumpUntil(const std::function<bool()>& ADone, Cardinal ATimeout = 10000)
{
    const UInt64 Start = GetTickCount64();
    while (!ADone()) {
        if (GetTickCount64() - Start > ATimeout) return false;
        PumpMessages();
        if (ADone()) break;
        (void)MsgWaitForMultipleObjects(0, nullptr, 10, QS_ALLINPUT);
    }
    return true;
}
