#pragma once

// Counts the exceptions that reach the core's plug-in exception slot while it lives; the slot is
// cleared again when it goes, also when a test stops early.

#include "OVIX.Core.h"

class TPluginExceptionCounter
{
public:
    TPluginExceptionCounter()
    {
        TOVIXCore::SetPluginExceptionHandler(
            TOVIXPluginExceptionHandler(this, &TPluginExceptionCounter::Handle));
    }
    ~TPluginExceptionCounter() { TOVIXCore::SetPluginExceptionHandler({}); }
    TPluginExceptionCounter(const TPluginExceptionCounter&) = delete;
    TPluginExceptionCounter& operator=(const TPluginExceptionCounter&) = delete;

    [[nodiscard]] Integer Count() const { return FCount; }

private:
    void Handle(const Exception&) { ++FCount; }

    Integer FCount = 0;
};
