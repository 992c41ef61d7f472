#pragma once

// Another X client, apart from the program's own connection: Xlib stays out of the tests' headers, whose
// names it would hit.

// Opens a connection that grabs Ctrl+Alt+the key (an X keysym name such as "F10") on the root window;
// nullptr when the display cannot be opened.
void* OtherClientGrabsCtrlAlt(const char* AKeyName);
void OtherClientLeaves(void* AClient);
