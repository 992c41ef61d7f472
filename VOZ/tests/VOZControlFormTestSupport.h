#pragma once

// A provider of fake services and the control tests' window with injected presses and painting.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.h"

#include "VOZControlsTestSupport.h"

#include <memory>

// A provider whose services the test registers; the links of controls find it by its name.
class TTestServiceProvider final : public TZOLComponent
{
    RTL_CLASS_INLINE(TTestServiceProvider, TZOLComponent)
public:
    explicit TTestServiceProvider(TComponent* AOwner)
        : TZOLComponent(AOwner), Side(TVOZBindingProvider::Create(this))
    {}

    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        if (AIID == IVOZBindingProvider::IID && Side) return Side->QueryInterface(AIID, Obj);
        return TZOLComponent::QueryInterface(AIID, Obj);
    }

    TInterfacePtr<TVOZBindingProvider> Side;
};

// The skin form of the control tests with presses of any button and the layout painted into a buffer.
class TControlFormTest : public TSkinControlTest
{
protected:
    void TearDown() override
    {
        VOZGlobalState()->SetFocusedItem(nullptr);
        Buffer.reset();
        TSkinControlTest::TearDown();
    }
    using TSkinControlTest::At;
    using TSkinFormTest::Press;
    void Press(TMouseButton AButton, TPoint APoint)
    {
        Null->MouseMove(APoint);
        Null->MouseDown(AButton, APoint);
        PumpMessages();
    }
    void Release(TMouseButton AButton, TPoint APoint)
    {
        Null->MouseUp(AButton, APoint);
        PumpMessages();
    }
    // Down and up injected together: a press that may move the window waits for the release.
    void ClickAt(TPoint APoint, TMouseButton AButton = TMouseButton::mbLeft)
    {
        Wait(1000);
        Null->MouseMove(APoint);
        Null->MouseDown(AButton, APoint);
        Null->MouseUp(AButton, APoint);
        PumpMessages();
    }
    // The window's layout painted into a fresh buffer, written as APngName when given.
    void Paint(const std::string& APngName = {})
    {
        Buffer.reset(CreateRenderBuffer(300, 200));
        Form->Layout()->PaintTo(Buffer.get(), {});
        if (APngName.empty()) return;
        std::vector<uint32_t> Pixels(size_t(300 * 200));
        std::memcpy(Pixels.data(), Buffer->Colors(), Pixels.size() * 4);
        WritePng(APngName, Pixels, 300, 200);
    }
    // A pixel of the painted window, in client coordinates.
    [[nodiscard]] TZOLPixel32 At(const TPoint& APoint) const
    {
        return Buffer->Colors()[APoint.Y * 300 + APoint.X];
    }

    std::unique_ptr<TVOZRenderBuffer> Buffer;
};
