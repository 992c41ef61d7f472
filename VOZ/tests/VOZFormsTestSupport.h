#pragma once

// A skin window with the platform slots left empty that records what it is told, and a window test with
// two monitors and a fresh skin engine.

#include "VOZ.Forms.Base.h"
#include "VOZ.Manager.h"

#include "TestWindows.h"

#include "ZOL.FileFormats.Ini.h"

#include "RTL.Conversions.h"

#include <memory>
#include <vector>

class TTestSkinForm : public TVOZBaseForm
{
    RTL_CLASS_INLINE(TTestSkinForm, TVOZBaseForm)
public:
    TTestSkinForm() = default;

    void UpdateShape(TVOZRenderBuffer*) override {}
    void PresentLayered(TVOZRenderBuffer*) override {}
    void UpdateMaximizedInset() override {}
    void UpdateFrameStyle() override {}
    void RestoreFocus() override {}
    void SaveFocus() override {}
    bool IsLayered() override { return false; }
    bool ShowHideWithoutAnimation() override { return true; }
    void ApplyStayOnTop() override {}
    void Restore() override {}
    void UpdateFrame() override {}
    bool RestoresToMaximized() override { return WasMaximized; }

    bool MouseWheel(TShiftState, Integer AWheelDelta, const TPoint&) override
    {
        Wheels.push_back(AWheelDelta);
        return TakesWheel;
    }
    void DoMiddleClick() override
    {
        ++MiddleClicks;
        TVOZBaseForm::DoMiddleClick();
    }
    // The placement goes to the section "Placement" as the order of the calls, and a shared key.
    void LoadPlacement(TZOLIniFile* AIni) override
    {
        Order->push_back(u"load " + Name());
        SharedValue = AIni->ReadString(u"shared", Name(), {});
        OwnValue = AIni->ReadString(Name(), u"Key", {});
    }
    void SavePlacement(TZOLIniFile* AIni) override
    {
        Order->push_back(u"save " + Name());
        AIni->WriteString(u"shared", Name(), u"kept");
        AIni->WriteString(Name(), u"Key", u"own");
    }

    using TVOZBaseForm::ConstrainSize;
    using TVOZBaseForm::UpdateBorderIcons;

    struct TNotice
    {
        WPARAM Code;
        LPARAM Value;
    };
    std::vector<TNotice> Notices;
    std::vector<Integer> Wheels;
    bool TakesWheel = false;
    bool WasMaximized = false;
    Integer MiddleClicks = 0;
    UnicodeString SharedValue;
    UnicodeString OwnValue;
    static inline std::vector<UnicodeString> OwnOrder;
    // Every window's notifications as name ":" code.
    static inline std::vector<UnicodeString> NoticeLog;
    std::vector<UnicodeString>* Order = &OwnOrder;

protected:
    void HandleNotification(WPARAM ACode, LPARAM AValue) override
    {
        Notices.push_back({ACode, AValue});
        NoticeLog.push_back(Name() + u":" + IntToStr(Integer(ACode)));
        TVOZBaseForm::HandleNotification(ACode, AValue);
    }
};

class TSkinFormTest : public TWindowTest
{
protected:
    // A 1920 x 1080 monitor with a 40 pixel panel at the bottom, and a 1280 x 1024 one right of it.
    static inline const TRect FirstMonitor = Rect(0, 0, 1920, 1080);
    static inline const TRect SecondMonitor = Rect(1920, 0, 3200, 1024);

    void SetUp() override
    {
        TWindowTest::SetUp();
        Null->SetMonitors(
            {{FirstMonitor, Rect(0, 0, 1920, 1040), true, 96}, {SecondMonitor, SecondMonitor, false, 96}});
        VOZManager()->SceneClass = ClassOf<TTestSkinForm>();
        TTestSkinForm::OwnOrder.clear();
        TTestSkinForm::NoticeLog.clear();
    }
    void TearDown() override
    {
        Forms.clear();
        VOZManagerFree();
        TWindowTest::TearDown();
    }

    // A window of the test, freed with it.
    TTestSkinForm* NewForm(const TRect& ABounds = Bounds(100, 100, 300, 200))
    {
        Forms.emplace_back(TTestSkinForm::Create());
        Forms.back()->SetBoundsRect(ABounds);
        return Forms.back().get();
    }
    // A scene of the engine (whose placement the engine keeps), freed by the engine.
    TTestSkinForm* NewScene(const UnicodeString& AName)
    {
        auto* Scene = static_cast<TTestSkinForm*>(VOZManager()->CreateScene(AName));
        Scene->SetBoundsRect(Bounds(100, 100, 300, 200));
        return Scene;
    }
    static bool Shows(TVOZBaseForm* AForm) { return AForm->TControl::Visible(); }

    std::vector<std::unique_ptr<TTestSkinForm>> Forms;
};
