#pragma once

// A skin window of 300 x 200 at (100, 100) with a client-aligned container, for controls driven by
// injected input on the null backend; the window's picture is read back from the software compositor.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.h"
#include "VOZ.Forms.Impl.h"
#include "VOZ.Layout.Container.h"

#include "VOZControlsTestSupport.h"
#include "VOZFormsTestSupport.h"
#include "VOZLayoutTestSupport.h"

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

class TControlFormTest : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        Null->SetCompositor(true);
        Form.reset(TVOZForm::Create());
        Container = AddItem<TVOZLayoutContainer>(Form->Layout(), TVOZLayoutAlignment::laClient, {}, u"Box");
    }
    void TearDown() override
    {
        VOZGlobalState()->SetCapturedItem(nullptr);
        VOZGlobalState()->SetHoveredItem(nullptr);
        VOZGlobalState()->SetFocusedItem(nullptr);
        Form.reset();
        TSkinFormTest::TearDown();
    }
    // AControl placed at the margins' top-left with ASize, in the container.
    template <class T> T* Place(T* AControl, TPoint ATopLeft, TSize ASize)
    {
        AControl->PlaceInfo()->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop});
        AControl->PlaceInfo()->Margins()->SetValue({ATopLeft.X, ATopLeft.Y, 0, 0});
        AControl->PlaceInfo()->Size()->SetValue(ASize);
        AControl->SetParent(Container);
        return AControl;
    }
    void Show()
    {
        Form->SetBoundsRect(Bounds(100, 100, 300, 200));
        Form->SetVisible(true);
        PumpMessages();
        Form->UpdateLayoutBounds();
        PumpMessages();
    }
    // A point of the window's client area on the screen.
    static TPoint At(Integer X, Integer Y) { return {100 + X, 100 + Y}; }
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
    // The window painted into a fresh buffer (client coordinates), written as APngName when given.
    void Paint(const std::string& APngName = {})
    {
        Buffer.reset(CreateRenderBuffer(300, 200));
        Form->Layout()->PaintTo(Buffer.get(), {});
        if (APngName.empty()) return;
        std::vector<uint32_t> Pixels(size_t(300 * 200));
        std::memcpy(Pixels.data(), Buffer->Colors(), Pixels.size() * 4);
        WritePng(APngName, Pixels, 300, 200);
    }
    [[nodiscard]] TZOLPixel32 At(const TPoint& APoint) const { return Buffer->Colors()[APoint.Y * 300 + APoint.X]; }

    std::unique_ptr<TVOZForm> Form;
    TVOZLayoutContainer* Container = nullptr;
    std::unique_ptr<TVOZRenderBuffer> Buffer;
};
