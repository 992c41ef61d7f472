#pragma once

// The instances' transport of a test process in a folder of its own, so that test processes running side
// by side never hear each other.

#include "QUD.FileChangeNotifier.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

[[nodiscard]] inline const std::string& TestIPCFolder()
{
    static const std::string Folder = [] {
        const std::string Result = "/tmp/ovix-ipc-test-" + std::to_string(getpid());
        (void)QUDInstallIPCTransport(UnicodeString(Result.begin(), Result.end()));
        std::atexit([] {
            std::error_code Error;
            std::filesystem::remove_all("/tmp/ovix-ipc-test-" + std::to_string(getpid()), Error);
        });
        return Result;
    }();
    return Folder;
}
