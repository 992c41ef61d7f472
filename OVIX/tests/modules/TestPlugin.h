#pragma once

// The interface of the test plug-in module's service, shared by the module and the tests. The module is
// built from the plug-in API headers alone.

#include "OVIX.API.h"

struct ITestPluginService : public IInterface
{
    RTL_INTERFACE(ITestPluginService, IInterface, "{54455354-506C-7567-5365-727669636500}")
    // A string made through the core the plug-in was given, holding "made by the plug-in".
    virtual HRESULT MakeText(IOVIXString** AText) = 0;
    // The result of registering a service from a thread of the plug-in's own.
    virtual HRESULT RegisterFromWorker() = 0;
    // Withdraws the module's embedded visualization through its core.
    virtual HRESULT WithdrawVisualization() = 0;
    // The frames its embedded visualization drew and the first peak of the last one.
    virtual Integer DrawCount() = 0;
    virtual float LastPeak() = 0;
    // The system notifications its header received.
    virtual Integer NotificationCount() = 0;
    // Writes to an address where no memory is.
    virtual void Crash() = 0;
};

// The name of the module's embedded visualization.
inline constexpr const char16_t* TestPluginVisualizationName = u"Module visualization";
