#pragma once

// Other programs for the x11 tests: shell commands that run on a thread of their own while the GUI thread
// keeps its loop going, so that the program answers what they ask of it.

#include "TestLoop.h"

#include "UI.WindowTree.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

class TCommand
{
public:
    explicit TCommand(std::string ACommand)
        : FThread([this, Command = std::move(ACommand)] {
              if (FILE* Pipe = popen(Command.c_str(), "r")) {
                  char Buffer[4096];
                  // Reads what is there, so that a line is seen while the command still runs.
                  for (ssize_t Count; (Count = read(fileno(Pipe), Buffer, sizeof Buffer)) > 0;) {
                      const std::lock_guard Lock(FLock);
                      FOutput.append(Buffer, size_t(Count));
                  }
                  FStatus = pclose(Pipe);
              }
              FDone = true;
          })
    {}
    ~TCommand() { FThread.join(); }
    TCommand(const TCommand&) = delete;
    TCommand& operator=(const TCommand&) = delete;

    [[nodiscard]] std::string Output() const
    {
        const std::lock_guard Lock(FLock);
        return FOutput;
    }
    // Pumps the loop until the command ends (false after ATimeout ms).
    bool Finish(Cardinal ATimeout = 10000)
    {
        return PumpUntil([this] { return FDone.load(); }, ATimeout);
    }
    // Pumps the loop until the output holds AText.
    bool WaitFor(const std::string& AText, Cardinal ATimeout = 10000)
    {
        return PumpUntil([&] { return Output().find(AText) != std::string::npos; }, ATimeout);
    }
    [[nodiscard]] int Status() const { return FStatus; }

private:
    mutable std::mutex FLock;
    std::string FOutput;
    std::atomic<bool> FDone{false};
    int FStatus = -1;
    std::thread FThread;
};

// The command's output, the loop running meanwhile.
inline std::string RunPumping(const std::string& ACommand)
{
    TCommand Command(ACommand);
    Command.Finish();
    return Command.Output();
}

// The command's output; the loop stands still meanwhile (for commands that need nothing of the program).
inline std::string Shell(const std::string& ACommand)
{
    std::string Output;
    if (FILE* Pipe = popen(ACommand.c_str(), "r")) {
        char Buffer[256];
        while (fgets(Buffer, sizeof Buffer, Pipe))
            Output += Buffer;
        pclose(Pipe);
    }
    return Output;
}

// The X window of a window of this program; 0 while it has none.
inline unsigned long XWindowOf(HWND AWnd)
{
    const UIDetail::TWindow* Window = UIDetail::FindWindowRecord(AWnd);
    return Window ? Window->Native : 0;
}
