#pragma once

// What the skin control tests share: an event handler that notes its calls, solid skin images, and the
// main-road fixture: a skin written by the test (schema, the "Main" form's layout document, skin images),
// loaded by the skin loader into a scene, painted and read back.

#include "VOZFormsTestSupport.h"
#include "VOZLayoutTestSupport.h"
#include "VOZSkinLoadingTestSupport.h"

#include "VOZ.Controls.h"
#include "VOZ.Forms.Impl.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.RenderBuffer.h"

#include "VOZResourcesTestSupport.h"
#include "ZOLSkinImageTestData.h"

#include "TestPng.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Notes "<name> <event> <button> <x>,<y>" (mouse events) or "<name> <event>"; runs OnRun after noting.
class TTestEventHandler final : public TVOZEventHandler
{
    RTL_CLASS_INLINE(TTestEventHandler, TVOZEventHandler)
public:
    explicit TTestEventHandler(TComponent* AOwner = nullptr) : TVOZEventHandler(AOwner) {}

    std::vector<std::string>* Log = nullptr;
    std::string Event;
    std::function<void()> OnRun;

protected:
    void DoExecute(TObject*, TPersistent* AArguments, bool AOwnsArguments) override
    {
        std::string Line = Event;
        if (auto* Mouse = dynamic_cast<TVOZMouseEventArguments*>(AArguments))
            Line += " " + std::to_string(Integer(Mouse->Button)) + " " + std::to_string(Mouse->X) + "," +
                    std::to_string(Mouse->Y);
        if (AOwnsArguments) delete AArguments;
        if (Log) Log->push_back(Line);
        if (OnRun) OnRun();
    }
};

// AFrames frames of AWidth x AHeight side by side, frame I painted by APaint(I, X, Y) in frame coordinates.
inline std::unique_ptr<TZOLSkinImage>
MakeFramedImage(Integer AWidth, Integer AHeight, Integer AFrames,
                const std::function<TZOLPixel32(Integer, Integer, Integer)>& APaint)
{
    auto Image = MakeSkinImage(AWidth * AFrames, AHeight,
                               [&](Integer X, Integer Y) { return APaint(X / AWidth, X % AWidth, Y); });
    Image->SetFrameCount(AFrames);
    return Image;
}

inline std::unique_ptr<TZOLSkinImage> MakeSolidImage(Integer AWidth, Integer AHeight, TZOLPixel32 AColor)
{
    return MakeFramedImage(AWidth, AHeight, 1, [&](Integer, Integer, Integer) { return AColor; });
}

// A design desktop that allows everything, for design-mode behaviour.
class TStubDesignDesktop final : public TImplements<TInterfacedObject, IVOZDesignDesktop>
{
    RTL_CLASS_INLINE(TStubDesignDesktop, TInterfacedObject)
public:
    TStubDesignDesktop() = default;

    bool AllowFormChange(TCustomForm*) override { return true; }
    TWinControl* GetControl() override { return nullptr; }
    void FormStateChanged(TCustomForm*) override {}
    Integer GetTargetPPI() override { return 96; }
};

// The buffer's pixels as APngName.
inline void WriteRenderBufferPng(const std::string& APngName, TVOZRenderBuffer* ABuffer)
{
    std::vector<uint32_t> Pixels(size_t(ABuffer->Width() * ABuffer->Height()));
    std::memcpy(Pixels.data(), ABuffer->Colors(), Pixels.size() * 4);
    WritePng(APngName, Pixels, ABuffer->Width(), ABuffer->Height());
}

// B, G, R, A.
inline bool SamePixel(const TZOLPixel32& A, const TZOLPixel32& B)
{
    return A.B == B.B && A.G == B.G && A.R == B.R && A.A == B.A;
}

class TMainRoadSkinTest : public TSkinLoadingTest
{
protected:
    void TearDown() override
    {
        Buffer.reset();
        TSkinLoadingTest::TearDown();
    }

    // Skin images by name, written as image sets of 96 DPI.
    void AddImage(const UnicodeString& AName, std::unique_ptr<TZOLSkinImage> AImage)
    {
        Images[AName] = std::move(AImage);
    }
    // A skin whose schema has the form "Main" (of AWidth x AHeight) and whose layout document is ALayout.
    std::unique_ptr<TVOZSkin> WriteSkin(const std::string& ALayout, Integer AWidth, Integer AHeight)
    {
        const std::string Schema = R"(<?xml version="1.0" encoding="UTF-8"?><skin target="600"><forms>)"
                                   R"(<form name="Main"/></forms></skin>)";
        auto Skin = SkinOf(Schema);
        Skin->Resources()->Save(u"Main", TVOZSkinFileKind::sfkXML, [&](TStream* AStream) {
            AStream->WriteBuffer(ALayout.data(), Int64(ALayout.size()));
        });
        for (auto& [Name, Image] : Images) {
            std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
            Set->FindByDPI(96)->AssignImage(Image.get());
            Skin->Resources()->SaveImageSet(Name, Set.get());
        }
        Width = AWidth;
        Height = AHeight;
        return Skin;
    }
    // Loads the skin and lays "Main" out over its whole client area.
    TVOZScene* Load(TVOZSkin* ASkin)
    {
        VOZManager()->LoadSkin(ASkin);
        TVOZScene* Main = SceneNamed(u"Main");
        Main->SetBoundsRect(Bounds(100, 100, Width, Height));
        Main->Layout()->SetBounds(Rect(0, 0, Width, Height));
        Main->Layout()->Realign();
        return Main;
    }
    // The scene painted into a fresh buffer, written as APngName.
    void Paint(TVOZScene* AScene, const std::string& APngName)
    {
        Buffer.reset(CreateRenderBuffer(Width, Height));
        AScene->PaintTo(Buffer.get());
        WriteRenderBufferPng(APngName, Buffer.get());
    }
    [[nodiscard]] TZOLPixel32 At(Integer X, Integer Y) const { return Buffer->Colors()[Y * Width + X]; }
    template <class T> T* Find(TVOZScene* AScene, const UnicodeString& AName)
    {
        TVOZLayoutCustomItem* Item = nullptr;
        if (AScene->Layout()->FindByName(AName, Item)) return dynamic_cast<T*>(Item);
        return dynamic_cast<T*>(VOZManager()->FindComponent(AName));
    }

    std::map<UnicodeString, std::unique_ptr<TZOLSkinImage>> Images;
    std::unique_ptr<TVOZRenderBuffer> Buffer;
    Integer Width = 0;
    Integer Height = 0;
};

// A control of class T placed in AParent, owned by the skin manager.
template <class T = TVOZControl>
T* NewControl(TVOZCustomVisualItem* AParent, const TRect& AMargins, TSize ASize,
              TAnchors AAnchors = {TAnchorKind::akLeft, TAnchorKind::akTop})
{
    auto* Control = T::Create(VOZManager());
    Control->PlaceInfo()->SetAnchors(AAnchors);
    Control->PlaceInfo()->Margins()->SetValue(AMargins);
    Control->PlaceInfo()->Size()->SetValue(ASize);
    Control->SetParent(AParent);
    return Control;
}

// A skin form at (100, 100) whose layout is one client-aligned container, "Box", for controls.
class TSkinControlTest : public TSkinFormTest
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
        VOZDesignDesktop = nullptr;
        VOZGlobalState()->SetCapturedItem(nullptr);
        VOZGlobalState()->SetHoveredItem(nullptr);
        Form.reset();
        Handlers.clear();
        TSkinFormTest::TearDown();
    }
    void Show()
    {
        Form->SetBoundsRect(Bounds(100, 100, 300, 200));
        Form->SetVisible(true);
        PumpMessages();
        Form->UpdateLayoutBounds();
    }
    TTestEventHandler* Handler(const std::string& AEvent)
    {
        Handlers.emplace_back(TTestEventHandler::Create(nullptr));
        Handlers.back()->Log = &Log;
        Handlers.back()->Event = AEvent;
        return Handlers.back().get();
    }
    static TPoint At(Integer X, Integer Y) { return {100 + X, 100 + Y}; }
    void Click(TPoint ADown, TPoint AUp)
    {
        Wait(1000);
        Null->MouseMove(ADown);
        Null->MouseDown(TMouseButton::mbLeft, ADown);
        if (AUp != ADown) Null->MouseMove(AUp);
        Null->MouseUp(TMouseButton::mbLeft, AUp);
        PumpMessages();
    }

    std::unique_ptr<TVOZForm> Form;
    TVOZLayoutContainer* Container = nullptr;
    std::vector<std::unique_ptr<TTestEventHandler>> Handlers;
    std::vector<std::string> Log;
};
