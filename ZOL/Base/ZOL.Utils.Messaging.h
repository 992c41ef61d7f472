#pragma once

// Hidden utility windows: windows of the main thread that exist only to receive messages (the timer
// manager's, for one), with an object's method as their window procedure.

#include "UI.Messages.h"

// Creates a hidden window of the class AClassName, registered on first use with the default window
// procedure (a class of that name with another procedure is registered anew). AMessageOnly makes it a
// message-only window, else it is a hidden top-level one. When AMethod is assigned, every message goes
// to it as a TMessage record. Raises EInvalidOpException off the main thread; nullptr when the window
// cannot be made.
[[nodiscard]] HWND zoWndAlloc(TWndMethod AMethod, UnicodeStringView AClassName, bool AMessageOnly = false,
                              UnicodeStringView AWindowName = u"");
// Destroys a window of zoWndAlloc and what joins it to its method; nothing for nullptr.
void zoWndFree(HWND AWnd);
// The default window procedure for the record; the result goes into it.
void zoWndDefaultProc(HWND AWnd, TMessage& AMessage);

LRESULT zoSendMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam);
// True when the message was posted.
bool zoPostMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam);
// Translates and dispatches every queued message AMsg of AWnd (of every window of the main thread for
// nullptr) until none is left. AMsg 0 is the queue's no-filter value: every message.
void zoProcessMessages(UINT AMsg, HWND AWnd = nullptr);
