// The skin editor's entry point. The user interface is not built yet: start-up runs the layers that
// exist and reports what it found, and opens an empty window for a moment to check the window system.

#include "RTL.Clock.h"
#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"
#include "RTL.Locale.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.Common.h"

#include "UI.MessageQueue.h"
#include "UI.Monitors.h"
#include "UI.Painting.h"
#include "UI.WindowBackend.h"
#include "UI.Windows.h"

#include <cstdio>

namespace {

// Temporary, until the editor's main window exists: an empty window opens on the display and closes.
void CheckWindowSystem()
{
    const UnicodeString Class = u"TOvixseStartupCheck";
    RegisterClass({0, &DefWindowProc, Class});
    HWND Wnd = CreateWindowEx(0, Class, u"ovixse", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 640, 480,
                              nullptr, nullptr);
    if (!Wnd) throw Exception(u"The start-up window cannot be created");
    UpdateWindow(Wnd);
    const UInt64 Until = GetTickCount64() + 300;
    MSG Msg;
    while (GetTickCount64() < Until) {
        while (PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(Msg);
        (void)MsgWaitForMultipleObjects(0, nullptr, 20, QS_ALLINPUT);
    }
    const UnicodeString Line = Format(u"ovixse: window system ready (backend %s, %d monitor(s), %d DPI)",
                                      {AsciiToString(WindowBackend().Name()), GetSystemMetrics(SM_CMONITORS),
                                       Integer(GetDpiForWindow(Wnd))});
    std::puts(UTF8Encode(Line).c_str());
    DestroyWindow(Wnd);
    UnregisterClass(Class);
}

} // namespace

int main()
{
    try {
        const TFormatSettings& Invariant = InvariantFormatSettings();
        const TFormatSettings& User = FormatSettings();
        UnicodeString Line =
            Format(u"ovixse: run-time ready (locale %s, ANSI code page %d, decimal '%s' / '%s')",
                   {AsciiToString(UserLocaleName()), int(GetACP()), User.DecimalSeparator,
                    Invariant.DecimalSeparator});
        std::puts(UTF8Encode(Line).c_str());
        CheckWindowSystem();
        std::puts("ovixse: the editor's windows are not available yet");
        return 0;
    } catch (const Exception& E) {
        std::fprintf(stderr, "ovixse: %s: %s\n", UTF8Encode(E.ClassName()).c_str(), E.what());
        return 1;
    }
}
