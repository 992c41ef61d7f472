// A plug-in module for the host's tests, built from the plug-in API headers alone. TEST_PLUGIN_VARIANT
// chooses what it does wrong: 0 nothing, 1 it has no header export, 2 its header function fails, 3 its
// Initialize throws after registering its service.

#include "TestPlugin.h"

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <tuple>

#ifndef TEST_PLUGIN_VARIANT
// Applies when the build names no variant, so a plain build gives the module that does nothing
// wrong.
#define TEST_PLUGIN_VARIANT 0
#endif

namespace {

// Kept at module level because the header counts and the service reports, and neither holds a
// pointer to the other. Finalize does not reset it, so the count runs on across several starts of
// one loaded module.
std::atomic<Integer> GNotifications{0};

// The IInterface part of the module's counted objects.
template <class... I> class TCounted : public I...
{
public:
    // Virtual so that the delete in _Release runs the destructor of the final class; TService
    // gives back its visualization there.
    virtual ~TCounted() = default;

    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override
    {
        if (AIID == IInterface::IID) {
            *AObj = static_cast<IInterface*>(static_cast<First*>(this));
            _AddRef();
            return S_OK;
        }
        *AObj = nullptr;
        (void)((AIID == I::IID && (*AObj = static_cast<I*>(this), true)) || ...);
        // The fold above stops at the first interface whose IID matches. A pointer that is still
        // nil means that none did, and then no reference is counted.
        if (!*AObj) return E_NOINTERFACE;
        _AddRef();
        return S_OK;
    }
    Integer _AddRef() override { return ++FCount; }
    Integer _Release() override
    {
        // The new count is kept in a local because FCount is gone once the object has deleted
        // itself.
        const Integer Count = --FCount;
        if (Count == 0) delete this;
        return Count;
    }

private:
    using First = std::tuple_element_t<0, std::tuple<I...>>;
    // Starts at zero: a new object has no owner until the first _AddRef, and the _Release matching
    // it destroys the object.
    std::atomic<Integer> FCount{0};
};

class TVisualization final : public TCounted<IOVIXExtensionEmbeddedVisualization>
{
public:
    explicit TVisualization(IOVIXCore* ACore) : FCore(ACore) {}

    Integer GetFlags() override { return 1; }
    HRESULT GetMaxDisplaySize(Integer* AWidth, Integer* AHeight) override
    {
        *AWidth = 640;
        *AHeight = 480;
        return S_OK;
    }
    HRESULT GetName(IOVIXString** AName) override
    {
        IOVIXString* Name = nullptr;
        // The string goes to the caller as the core made it, without another reference. On failure
        // AName stays unwritten and the core's result is passed on.
        const HRESULT Result = FCore->CreateObject(IID_IOVIXString, reinterpret_cast<void**>(&Name));
        if (Result < 0) return Result;
        (void)Name->SetData(TestPluginVisualizationName, -1);
        *AName = Name;
        return S_OK;
    }
    HRESULT Initialize(Integer, Integer) override { return S_OK; }
    void Finalize() override {}
    void Click(Integer, Integer, Integer) override {}
    void Draw(HDC__*, const float* AData) override
    {
        ++Draws;
        // Only the first value is kept, so AData must hold at least one float.
        Peak = AData[0];
    }
    void Resize(Integer, Integer) override {}

    Integer Draws = 0;
    float Peak = 0;

private:
    // Borrowed, not counted: the core must outlive the object.
    IOVIXCore* FCore;
};

class TCustomVisualization final : public TCounted<IOVIXExtensionCustomVisualization>
{
public:
    void Reset() override {}
    void Process(const float*) override {}
};

class TService final : public TCounted<ITestPluginService>
{
public:
    TService(IOVIXCore* ACore, TVisualization* AVisualization) : FCore(ACore), FVisualization(AVisualization)
    {
        // This reference keeps the visualization readable for DrawCount and LastPeak after
        // WithdrawVisualization has taken it from the host.
        FVisualization->_AddRef();
    }
    ~TService() override { FVisualization->_Release(); }

    HRESULT MakeText(IOVIXString** AText) override
    {
        IOVIXString* Text = nullptr;
        const HRESULT Result = FCore->CreateObject(IID_IOVIXString, reinterpret_cast<void**>(&Text));
        if (Result < 0) return Result;
        (void)Text->SetData(u"made by the plug-in", -1);
        *AText = Text;
        return S_OK;
    }
    HRESULT RegisterFromWorker() override
    {
        HRESULT Result = S_OK;
        std::thread Worker([&] { Result = FCore->RegisterService(static_cast<ITestPluginService*>(this)); });
        // The worker writes to Result on this stack frame, so the thread has to end before the
        // value is read and the frame is left.
        Worker.join();
        return Result;
    }
    HRESULT WithdrawVisualization() override
    {
        // The cast names the same interface as the registration in TPlugin::Initialize, so the
        // core is given the same pointer.
        return FCore->UnregisterExtension(static_cast<IOVIXExtensionEmbeddedVisualization*>(FVisualization));
    }
    Integer DrawCount() override { return FVisualization->Draws; }
    float LastPeak() override { return FVisualization->Peak; }
    Integer NotificationCount() override { return GNotifications; }
    void Crash() override
    {
        // Not nil: the undefined-behaviour sanitizer would stop a write through nil before it faults.
        auto* Nowhere = reinterpret_cast<volatile int*>(std::uintptr_t(16));
        *Nowhere = 1;
    }

private:
    IOVIXCore* FCore;
    TVisualization* FVisualization;
};

// The header lives as long as the module and counts nothing.
class TPlugin final : public IOVIXPlugin
{
public:
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override
    {
        *AObj = AIID == IInterface::IID ? static_cast<IInterface*>(this) : nullptr;
        return *AObj ? S_OK : E_NOINTERFACE;
    }
    // A constant in place of a count: the object is static, and a release must never delete it.
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

    const Char* GetInfo(Integer AIndex) override
    {
        switch (AIndex) {
        case 0:
            return u"Test plug-in";
        case 1:
            return u"A plug-in for the host's tests";
        default:
            return nullptr;
        }
    }
    Cardinal GetCategories() override { return 4; }
    HRESULT Initialize(IOVIXCore* ACore) override
    {
        FCore = ACore;
        // Not referenced here: the constructor of TService takes the first reference. If nobody
        // else holds the two objects, releasing the service in Finalize frees both.
        auto* Visualization = new TVisualization(ACore);
        FService = new TService(ACore, Visualization);
        FService->_AddRef();
        HRESULT Result = ACore->RegisterService(static_cast<ITestPluginService*>(FService));
        // Comes after RegisterService, whatever its result, so the host meets an exception while
        // the service may already be registered. Finalize has by then dropped the module's own
        // reference.
        if (TEST_PLUGIN_VARIANT == 3) {
            Finalize();
            throw std::runtime_error("the test plug-in fails to start");
        }
        auto* Custom = new TCustomVisualization;
        // Holds the object through the calls below. If a failed step keeps it from being
        // registered, the _Release at the end takes the count from 1 to 0 and frees it.
        Custom->_AddRef();
        if (Result >= 0)
            Result =
                ACore->RegisterExtension(IID_IOVIXServiceVisualizations,
                                         static_cast<IOVIXExtensionEmbeddedVisualization*>(Visualization));
        if (Result >= 0)
            Result = ACore->RegisterExtension(IID_IOVIXServiceVisualizations,
                                              static_cast<IOVIXExtensionCustomVisualization*>(Custom));
        Custom->_Release();
        return Result;
    }
    HRESULT Finalize() override
    {
        // The field is set to nil after the release, so a second Finalize, such as one that
        // follows the throw in Initialize, releases nothing.
        if (FService) FService->_Release();
        FService = nullptr;
        FCore = nullptr;
        return S_OK;
    }
    void SystemNotification(Integer, IInterface*) override { ++GNotifications; }

private:
    IOVIXCore* FCore = nullptr;
    TService* FService = nullptr;
};

TPlugin GPlugin;

} // namespace

#if TEST_PLUGIN_VARIANT != 1
// C linkage keeps the exported name unmangled for a lookup by name, and default visibility exports
// it even from a build that hides its symbols.
extern "C" __attribute__((visibility("default"))) HRESULT OVIXPluginGetHeader(IOVIXPlugin** AHeader)
{
    if (TEST_PLUGIN_VARIANT == 2) return E_FAIL;
    *AHeader = &GPlugin;
    return S_OK;
}
#endif
