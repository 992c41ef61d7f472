#pragma once

// The application-wide look settings: dark mode, the colour schema, the target DPI, whether exceptions
// are caught and how long hints stay. Listeners hear of every change by its flags.
//
// The desktop. Dark mode Default follows the desktop's colour scheme, and the native colour schema the
// desktop's accent colour, both as the desktop portal publishes them (OS.DesktopSettings.h). A change
// there reaches the GUI thread as a restart of a 100-ms timer, so that a burst of changes leads to one
// UpdateColorSet 100 ms after the last of them. The state is set up on first use of the class, with one
// UpdateColorSet, so that it reflects the desktop before any setting is loaded.
//
// GUI thread only (the listener list has its own lock).

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.Common.h"

#include "UI.Controls.h"

#include <string>
#include <vector>

// Change flags of IZOLApplicationListener::Changed.
inline constexpr Byte zoAppChangedDarkMode = 1;
inline constexpr Byte zoAppChangedSystemTheme = 2;
inline constexpr Byte zoAppChangedAccentColor = 4;
// The colour schema changed, or dark mode changed while a colour schema is assigned.
inline constexpr Byte zoAppChangedColorSchema = 8;
inline constexpr Byte zoAppChangedTargetDPI = 16;

struct IZOLApplicationListener : public IInterface
{
    RTL_INTERFACE(IZOLApplicationListener, IInterface, "{5A4F4C41-7070-4C69-7374-656E65720001}")
    virtual void Changed(Byte AChanges) = 0;
};

inline constexpr Integer zoMinTargetDPI = 48;
inline constexpr Integer zoMaxTargetDPI = 480;
inline constexpr Integer zoDefaultHideHintPause = 10000;

// The windows BeginModal disabled.
using TZOLModalWindowList = std::vector<HWND>;

class TZOLApplication
{
public:
    TZOLApplication() = delete;

    // ---- Settings ----

    // Keys "TargetDPI", "DarkMode", "ColorSchema", "UseNativeColorSchema", "CatchExceptions" and
    // "HideHintPause" of ASection. Saving deletes the keys whose values are the defaults.
    static void ConfigLoad(TZOLIniFile* AConfig, UnicodeStringView ASection);
    static void ConfigSave(TZOLIniFile* AConfig, UnicodeStringView ASection);

    [[nodiscard]] static bool IsDarkMode();
    [[nodiscard]] static bool IsDarkModeOfSystem();
    // The desktop's accent colour as last read: opaque, 0 when the desktop has none, the default-colour
    // marker when there is no portal.
    [[nodiscard]] static TAlphaColor AccentColor();
    [[nodiscard]] static TZOLBoolean DarkMode();
    static void SetDarkMode(TZOLBoolean Value);
    [[nodiscard]] static TZOLColorSchema ColorSchema();
    // A new schema switches the native one off.
    static void SetColorSchema(const TZOLColorSchema& Value);
    [[nodiscard]] static bool UseNativeColorSchema();
    static void SetUseNativeColorSchema(bool Value);
    // 0 follows the monitor; other values are held within zoMinTargetDPI..zoMaxTargetDPI.
    [[nodiscard]] static Integer TargetDPI();
    static void SetTargetDPI(Integer Value);
    // TargetDPI, or when 0 the DPI of the monitor that shows the control (the system DPI for nullptr).
    [[nodiscard]] static Integer GetTargetDPI(TControl* AControl);
    [[nodiscard]] static bool CatchExceptions();
    // The crash reporter switches it off for the rest of the run when resources run out.
    static void SetCatchExceptions(bool Value);

    // ---- Listeners ----

    // The list exists from the first ListenerAdd until the last listener is removed.
    static void ListenerAdd(IZOLApplicationListener* AListener);
    static void ListenerRemove(IZOLApplicationListener* AListener);

    // Reads the desktop's theme and accent colour and tells the listeners what changed.
    static void UpdateColorSet();
    // Watches the desktop portal on another bus from now on (tests run a portal of their own); empty
    // for the session bus. Waits up to ATimeout ms for the first read, then runs UpdateColorSet.
    static void WatchDesktop(const std::string& ABusAddress, Cardinal ATimeout);

    // ---- The version text ----

    // The version the program shows of itself; set by the player core at start-up.
    [[nodiscard]] static const UnicodeString& VersionText();
    static void SetVersionText(const UnicodeString& AValue);

    // ---- The default font ----

    // AHeight is a 96-DPI height (negative: an em height), scaled to the system DPI.
    static void SetDefaultFont(const UnicodeString& AName, Integer AHeight);

    // ---- Windows ----

    // The main form's window when it stands for the program on the task bar, else the application's.
    [[nodiscard]] static HWND GetHandle();
    [[nodiscard]] static bool IsMinimized();
    static void RestoreIfMinimized();
    // Closes the main form, or ends the loop when there is none.
    static void PostTerminate();
    // True while the platform application is being destroyed and after it was.
    [[nodiscard]] static bool IsTerminating();
    // Disables every shown, enabled top-level window into AList; EndModal enables them again.
    static void BeginModal(TZOLModalWindowList& AList);
    static void EndModal(TZOLModalWindowList& AList);
};

// zoAssignFontToCanvas.
void zoSetCanvasFont(TCanvas* ACanvas, TFont* AFont);

// Whether the controls animate their transitions: the desktop's "enable-animations" (on without a portal
// that tells), read at start and after each change the desktop announces.
[[nodiscard]] bool zoUIAnimationsEnabled();
