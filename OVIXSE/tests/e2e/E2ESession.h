#pragma once

// One editor run as a user sees it, on the X display of scripts/with-xvfb: a sandbox folder with a copy
// of the program and its language files (its profile then lives in bin/Profile), a home and XDG folders
// of its own and no session bus; the program started as its own process, its windows found and driven
// through xdotool, and its main window photographed after each step.

#include "Graphics.Codecs.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

class TE2ESession
{
public:
    // A fresh sandbox named after ATest; kept, with its pictures, when the test failed or OVIX_E2E_KEEP
    // is set.
    explicit TE2ESession(std::string ATest);
    ~TE2ESession();
    TE2ESession(const TE2ESession&) = delete;
    TE2ESession& operator=(const TE2ESession&) = delete;

    [[nodiscard]] const std::filesystem::path& Root() const noexcept { return FRoot; }
    [[nodiscard]] std::filesystem::path Bin() const { return FRoot / "bin"; }
    [[nodiscard]] std::filesystem::path Profile() const { return Bin() / "Profile"; }

    // Starts bin/ovixse with AArguments, each one argv element.
    void Start(const std::vector<std::string>& AArguments = {});
    [[nodiscard]] bool Running();
    // The exit status once the program ended within the wait, else -1 (and the program is killed).
    int WaitForExit();
    void Kill();

    // The first visible window of the program whose title matches the regular expression, or "" after
    // the wait.
    [[nodiscard]] std::string FindWindow(const std::string& ATitle);
    [[nodiscard]] std::string Title(const std::string& AWindow);
    // Waits until AWindow's title matches ATitle; false after the wait.
    bool WaitForTitle(const std::string& AWindow, const std::string& ATitle);
    // Whether a window matching ATitle shows within AWait.
    [[nodiscard]] bool Shows(const std::string& ATitle, std::chrono::milliseconds AWait);

    void Activate(const std::string& AWindow);
    // xdotool key names ("Return", "ctrl+s") to the active window.
    void Key(const std::string& AKeys);
    void Type(const std::string& AText);
    // A left click at (X, Y) of AWindow's client area.
    void Click(const std::string& AWindow, int AX, int AY);

    // The window's pixels, straight from the X server.
    [[nodiscard]] TRasterImage Capture(const std::string& AWindow);
    // Captures AWindow as e2e-<test>-<NN>-<step>.png into OVIX_TEST_PNG_DIR, else the sandbox.
    TRasterImage Photograph(const std::string& AWindow, const std::string& AStep);

    // What the program logged to its standard output and error.
    [[nodiscard]] std::string Output() const;

    // The bounded wait of every step.
    static constexpr std::chrono::seconds StepWait{20};

private:
    // The first visible window of the program whose title matches, asked until ADeadline.
    [[nodiscard]] std::string SearchWindow(const std::string& ATitle,
                                           std::chrono::steady_clock::time_point ADeadline);

    std::string FTest;
    std::filesystem::path FRoot;
    pid_t FPid = -1;
    int FShots = 0;
};
