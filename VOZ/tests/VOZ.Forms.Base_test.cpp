/*
 * Drives skin windows through creation, docking, pinning, toolbar mode, placement, scaling and
 * painting, and reads back the state they settle in. The tests set up simulated monitors through
 * Null, move or notify a window, pump posted messages where needed and compare exact rectangles.
 * Windows made by NewForm belong to the fixture's Forms list; those held in a local or fixture
 * pointer are freed there. The design desktop, the engine's manager and the timer clock are shared
 * by all windows, so tests that change them depend on the order of setup and cleanup.
 */
#include "VOZ.Forms.Base.h"

#include "VOZFormsTestSupport.h"

#include "VOZ.RenderBuffer.h"
#include "VOZ.Skins.Settings.h"

#include "UI.Application.h"
#include "UI.Screen.h"
#include "ZOL.MUI.h"

#include "UI.Timers.h"
#include "ZOL.Timers.h"

#include "RTL.Clock.h"
#include "RTL.Streams.h"

#include <climits>
#include <fstream>
#include <iterator>

namespace {

// A design desktop whose control skin windows become children of; it may refuse visibility changes.
class TStubDesktop final : public TImplements<TInterfacedObject, IVOZDesignDesktop>
{
    RTL_CLASS_INLINE(TStubDesktop, TInterfacedObject)
public:
    // The control has no owner, so the destructor has to delete it. Its 1000 x 800 area is the
    // parent that windows made under the designer receive.
    TStubDesktop() : Control(TWinControl::Create(nullptr)) { Control->SetBounds(0, 0, 1000, 800); }
    ~TStubDesktop() override { delete Control; }

    // Asked when a window wants to change its visibility. While Allows is false the request is
    // dropped, so the caller has to ask again later.
    bool AllowFormChange(TCustomForm*) override { return Allows; }
    TWinControl* GetControl() override { return Control; }
    void FormStateChanged(TCustomForm*) override { ++StateChanges; }
    Integer GetTargetPPI() override { return TargetPPI; }

    TWinControl* Control;
    bool Allows = true;
    Integer StateChanges = 0;
    // Read when a window scales itself, so a test may change it after the desktop is installed.
    Integer TargetPPI = 96;
};

// Adds an optional design desktop to the common window fixture. Tests that do not call
// InstallDesktop run their windows as ordinary top-level ones.
class SkinForms : public TSkinFormTest
{
protected:
    void TearDown() override
    {
        // The windows go first because they may be children of the desktop's control, which the
        // desktop deletes with itself.
        Forms.clear();
        VOZDesignDesktop = nullptr;
        TSkinFormTest::TearDown();
    }
    // Call this before NewForm when the window should be born on the desktop, since the parent is
    // taken at construction. The returned pointer lets the test steer Allows and TargetPPI
    // afterwards.
    TStubDesktop* InstallDesktop()
    {
        auto* Desktop = TStubDesktop::Create();
        VOZDesignDesktop = Desktop;
        return Desktop;
    }
};

} // namespace

TEST_F(SkinForms, ConstructionGivesTheDefaultsAndJoinsTheEngine)
{
    TTestSkinForm* Form = NewForm();
    EXPECT_EQ(Form->Alpha(), 255);
    // The two values form a ratio, display to render, and need not be real DPI numbers: 1 and 1
    // means unscaled, as 3 and 2 later means 150 %.
    EXPECT_EQ(Form->RenderDpi(), 1);
    EXPECT_EQ(Form->DisplayDpi(), 1);
    EXPECT_EQ(Form->Position(), TPosition::poDesigned);
    EXPECT_EQ(Form->DefaultMonitor(), TDefaultMonitor::dmDesktop);
    // InitialVisible is kept apart from Visible: a new window stays hidden until something shows
    // it.
    EXPECT_TRUE(Form->InitialVisible());
    EXPECT_FALSE(Form->Visible());
    EXPECT_FALSE(Shows(Form));
    EXPECT_EQ(Form->SizingSides(), vossWidth | vossHeight);
    EXPECT_FALSE(Form->ControlStyle().Contains(TControlStyleItem::csAcceptsControls));
    EXPECT_EQ(Form->Parent(), nullptr);
    EXPECT_TRUE(VOZManager()->AllForms()->Contains(Form));
    EXPECT_FALSE(Form->IsRegistered());
    // The border icons follow CanMaximize and CanMinimize (only the main form minimizes).
    EXPECT_EQ(Form->BorderIcons(), (TBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMaximize}));
    // Without a sizable height the window can no longer be maximized, so the maximize icon goes at
    // once.
    Form->SetSizingSides(vossWidth);
    EXPECT_EQ(Form->BorderIcons(), (TBorderIcons{TBorderIcon::biSystemMenu}));

    // Destroying the window takes it out of the engine's list as well, so the list keeps no
    // pointer to a freed window.
    Forms.clear();
    EXPECT_EQ(VOZManager()->AllForms()->Count(), 0);
}

TEST_F(SkinForms, ADesignDesktopParentsNewWindowsAndDecidesVisibility)
{
    TStubDesktop* Desktop = InstallDesktop();
    TTestSkinForm* Form = NewForm();
    EXPECT_EQ(Form->Parent(), Desktop->Control);
    EXPECT_TRUE(Form->IsDesignChild());
    EXPECT_FALSE(Form->Docked());
    EXPECT_FALSE(Form->CanDrag());
    EXPECT_FALSE(Form->CanMaximize());

    // The refused request leaves Visible false, which makes the second SetVisible(true) a real
    // change rather than a repeat of the same value.
    Desktop->Allows = false;
    Form->SetVisible(true);
    EXPECT_FALSE(Form->Visible());
    Desktop->Allows = true;
    Form->SetVisible(true);
    EXPECT_TRUE(Shows(Form));
    EXPECT_GT(Desktop->StateChanges, 0);
    // Taken out of a host, a design child goes back to the desktop.
    Form->SetParent(nullptr);
    EXPECT_EQ(Form->Parent(), Desktop->Control);
}

TEST_F(SkinForms, EffectiveVisibilityFollowsTheMasterDockingSkinUpdatesAndTheDesigner)
{
    // A row combines the conditions that can hide a window. Shows is the effective result; the
    // window's own Visible is expected to stay true in every row.
    struct TCase
    {
        const char* Name;
        bool MasterVisible;
        bool Docked;
        bool SkinUpdating;
        bool Designer;
        bool Shows;
    };
    const TCase Cases[] = {
        {"plain", true, false, false, false, true},
        {"hidden master", false, false, false, false, false},
        {"docked", true, true, false, false, false},
        {"skin updating", true, false, true, false, false},
        {"designer shows it beside a hidden master", false, false, false, true, true},
    };
    for (const TCase& Case : Cases) {
        TStubDesktop* Desktop = Case.Designer ? InstallDesktop() : nullptr;
        TTestSkinForm* Master = NewForm();
        TTestSkinForm* Form = NewForm();
        Form->SetMasterForm(Master);
        Master->SetVisible(Case.MasterVisible);
        if (Case.Docked) Form->SetParent(Master);
        // The update is begun and not ended, so the window is still inside it when it is asked to
        // show.
        if (Case.SkinUpdating) Form->Perform(VOZ_NOTIFY, VOZN_SKINBEGIN, 0);
        Form->SetVisible(true);
        EXPECT_TRUE(Form->Visible()) << Case.Name;
        // Shows and IsShowing must agree. In the docked row both are false because a docked window
        // has no top-level presence of its own, although Visible is true.
        EXPECT_EQ(Shows(Form), Case.Shows) << Case.Name;
        EXPECT_EQ(Form->IsShowing(), Case.Shows) << Case.Name;
        if (Desktop) {
            EXPECT_EQ(Form->Parent(), Desktop->Control) << Case.Name;
        }
        // Same order as in TearDown: windows before desktop. Resetting the desktop also keeps the
        // designer out of the next row.
        Forms.clear();
        VOZDesignDesktop = nullptr;
    }
}

TEST_F(SkinForms, ShowingTheMasterShowsItsDependentsAndUndockingRestoresVisible)
{
    TTestSkinForm* Master = NewForm();
    TTestSkinForm* Form = NewForm();
    Form->SetMasterForm(Master);
    // The wish to be visible is stored while the master is hidden, and takes effect once the
    // master is shown without a second call on the dependent.
    Form->SetVisible(true);
    EXPECT_FALSE(Shows(Form));
    Master->SetVisible(true);
    EXPECT_TRUE(Shows(Form));
    Master->SetVisible(false);
    EXPECT_FALSE(Shows(Form));
    // The master is shown again so that the hiding checked next comes from docking alone.
    Master->SetVisible(true);

    Form->SetParent(Master);
    EXPECT_TRUE(Form->Docked());
    EXPECT_EQ(Form->GetRootForm(), Master);
    EXPECT_FALSE(Form->CanMove());
    EXPECT_FALSE(Shows(Form));
    // Undocking needs no new SetVisible: the stored Visible is applied again and the window
    // reappears.
    Form->SetParent(nullptr);
    EXPECT_FALSE(Form->Docked());
    EXPECT_TRUE(Shows(Form));

    // Between the notifications 9 and 10 the window is hidden, paints nothing and keeps a paint lock.
    Form->Perform(VOZ_NOTIFY, VOZN_SKINBEGIN, 0);
    EXPECT_TRUE(Form->SkinUpdating());
    EXPECT_FALSE(Form->CanPaint());
    // The notification takes one paint lock and its counterpart releases it, so the two must come
    // in pairs or the window stays unable to paint.
    EXPECT_EQ(Form->PaintLock(), 1);
    EXPECT_FALSE(Shows(Form));
    Form->Perform(VOZ_NOTIFY, VOZN_SKINEND, 0);
    EXPECT_FALSE(Form->SkinUpdating());
    EXPECT_EQ(Form->PaintLock(), 0);
    EXPECT_TRUE(Shows(Form));
}

TEST_F(SkinForms, AVisibilityChangeIsPostedToTheSkinWindowsWithTheWindow)
{
    TTestSkinForm* Scene = NewScene(u"Main");
    TTestSkinForm* Other = NewScene(u"Playlist");
    Scene->SetVisible(true);
    EXPECT_TRUE(VOZManager()->VisibleForms()->Contains(Scene));
    // Drops what arrived during creation and showing. The visibility notice is posted, so it is
    // still in the queue here and arrives with PumpMessages.
    for (TTestSkinForm* F : {Scene, Other})
        F->Notices.clear();
    PumpMessages();
    for (TTestSkinForm* F : {Scene, Other}) {
        ASSERT_EQ(F->Notices.size(), 1u) << UTF8Encode(F->Name());
        EXPECT_EQ(F->Notices[0].Code, VOZN_VISIBILITYCHANGED);
        // The value carries the window whose visibility changed, not the receiver. Both windows
        // get it, the changed one included, so a receiver can compare it with itself.
        EXPECT_EQ(F->Notices[0].Value, LPARAM(Scene));
    }
    Scene->SetVisible(false);
    // The list of visible windows changes at once, without waiting for the posted notice.
    EXPECT_FALSE(VOZManager()->VisibleForms()->Contains(Scene));
}

TEST_F(SkinForms, TheMasterChainNeverClosesACycle)
{
    TTestSkinForm* A = NewForm();
    TTestSkinForm* B = NewForm();
    TTestSkinForm* C = NewForm();
    A->SetMasterForm(B);
    // A already has B as master, so this would give A, B, A. The request is ignored and B stays
    // without a master.
    B->SetMasterForm(A);
    EXPECT_EQ(A->MasterForm(), B);
    EXPECT_EQ(B->MasterForm(), nullptr);
    B->SetMasterForm(C);
    // The chain is now A to B to C, so the loop would close over two links. The check has to walk
    // the whole chain and not just look at the direct master.
    C->SetMasterForm(A);
    EXPECT_EQ(C->MasterForm(), nullptr);
    // A window cannot be its own master either, and the refused call leaves the existing master in
    // place.
    A->SetMasterForm(A);
    EXPECT_EQ(A->MasterForm(), B);
    // The chain is followed upwards: C is above A, but A is not above C.
    EXPECT_TRUE(A->IsInMasterChain(C));
    EXPECT_FALSE(C->IsInMasterChain(A));
}

TEST_F(SkinForms, AWindowWithAMasterIsOwnedByItAndFollowsItsAlpha)
{
    TTestSkinForm* Master = NewForm();
    TTestSkinForm* Form = NewForm();
    Master->SetAlpha(200);
    Form->SetMasterForm(Master);
    EXPECT_EQ(Form->ShowInTaskBar(), TShowInTaskbar::stNever);
    EXPECT_EQ(Form->PopupParent(), Master);
    EXPECT_EQ(Form->Alpha(), 200);
    // A dependent shares the animation object of its master, so one fade drives the whole group
    // and there is no separate state to keep in step.
    EXPECT_EQ(Form->GetAlphaBlendAnimation(), Master->GetAlphaBlendAnimation());
    EXPECT_TRUE(Master->DependentForms()->Contains(Form));
    Master->SetAlpha(120);
    EXPECT_EQ(Form->Alpha(), 120);
    // Alpha passes downwards only. A dependent may differ for a while without changing its master.
    Form->SetAlpha(90);
    EXPECT_EQ(Master->Alpha(), 120);
    Master->SetAlpha(200);
    // Set after the master's alpha, which has just been handed down as 200, so that
    // SyncAlphaWithMaster has a difference to remove: 10 becomes 200.
    Form->SetAlpha(10);
    Master->DependentForms()->SyncAlphaWithMaster();
    EXPECT_EQ(Form->Alpha(), 200);

    // The window's handle is owned by the master's.
    Master->HandleNeeded();
    Form->HandleNeeded();
    EXPECT_EQ(GetWindow(Form->Handle(), GW_OWNER), Master->Handle());

    Form->SetMasterForm(nullptr);
    EXPECT_EQ(Form->ShowInTaskBar(), TShowInTaskbar::stDefault);
    EXPECT_EQ(Form->PopupParent(), nullptr);
    EXPECT_FALSE(Master->DependentForms()->Contains(Form));

    // A freed master leaves its dependents without master.
    Form->SetMasterForm(Master);
    // The first entry is the master, since it was made first. Erasing it frees the window, and the
    // dependent must not keep the pointer.
    Forms.erase(Forms.begin());
    EXPECT_EQ(Form->MasterForm(), nullptr);
    EXPECT_EQ(Form->GetAlphaBlendAnimation(), Form->GetAlphaBlendAnimation());
}

TEST_F(SkinForms, SettersKeepTheirValuesInRange)
{
    TTestSkinForm* Form = NewForm();
    struct TCase
    {
        Integer Asked;
        Integer Stored;
    };
    for (TCase Case : {TCase{-5, 0}, TCase{0, 0}, TCase{1, 1}, TCase{12, 12}}) {
        Form->SetBorderWidth(Case.Asked);
        EXPECT_EQ(Form->BorderWidth(), Case.Stored) << Case.Asked;
    }
    // Zero is kept and means no DPI of its own. Other values are held between 48 and 480, so 30
    // and -3 become 48 and 1000 becomes 480.
    for (TCase Case : {TCase{30, 48}, TCase{0, 0}, TCase{144, 144}, TCase{1000, 480}, TCase{-3, 48}}) {
        Form->SetCustomDpi(Case.Asked);
        EXPECT_EQ(Form->CustomDpi(), Case.Stored) << Case.Asked;
    }
    // Negative magnet offsets are cut to 0; a change of them recomputes the border icons.
    Form->MagnetRectOffsets()->SetValue(Rect(-4, 2, 3, -1));
    EXPECT_EQ(Form->MagnetRectOffsets()->Value(), Rect(0, 0, 0, 0));

    // Locking stops dragging and sizing together; unlocking gives sizing back, as the constraints
    // still allow it.
    Form->SetLocked(true);
    EXPECT_FALSE(Form->CanDrag());
    EXPECT_FALSE(Form->CanResize());
    Form->SetLocked(false);
    EXPECT_TRUE(Form->CanResize());
}

TEST_F(SkinForms, NotificationCodesHaveTheirEffects)
{
    TTestSkinForm* Form = NewForm();

    // 1: the translucency learns whether the application is active.
    Form->Perform(VOZ_NOTIFY, VOZN_APPACTIVATE, 0);
    EXPECT_FALSE(Form->GetAlphaBlendAnimation()->ApplicationActive());
    Form->Perform(VOZ_NOTIFY, VOZN_APPACTIVATE, 1);
    EXPECT_TRUE(Form->GetAlphaBlendAnimation()->ApplicationActive());

    // 9: a maximized window is restored; 5: a window that can no longer maximize becomes normal.
    Form->SetWindowState(TWindowState::wsMaximized);
    Form->Perform(VOZ_NOTIFY, VOZN_SKINBEGIN, 0);
    EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal);
    Form->Perform(VOZ_NOTIFY, VOZN_SKINEND, 0);
    Form->SetWindowState(TWindowState::wsMaximized);
    EXPECT_EQ(Form->GetFormState(), voFormStateMaximized);
    // The first notice finds a window that may still maximize and leaves it alone. After the
    // maximum width of 500 is set, the same notice brings it back to normal.
    Form->Perform(VOZ_NOTIFY, VOZN_SKINAPPLIED, 0);
    EXPECT_EQ(Form->WindowState(), TWindowState::wsMaximized);
    Form->Constraints()->SetMaxWidth(500);
    Form->Perform(VOZ_NOTIFY, VOZN_SKINAPPLIED, 0);
    EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal);
    EXPECT_EQ(Form->GetFormState(), voFormStateNormal);

    // 10 re-constrains the size.
    Form->SetBounds(0, 0, 800, 200);
    Form->Perform(VOZ_NOTIFY, VOZN_SKINBEGIN, 0);
    Form->Perform(VOZ_NOTIFY, VOZN_SKINEND, 0);
    EXPECT_EQ(Form->Width(), 500);

    // 48896 and 48897 count updates.
    Form->Perform(VOZ_BEGINUPDATE);
    Form->Perform(VOZ_BEGINUPDATE);
    EXPECT_EQ(Form->UpdateCount(), 2);
    Form->Perform(VOZ_ENDUPDATE);
    Form->Perform(VOZ_ENDUPDATE);
    EXPECT_EQ(Form->UpdateCount(), 0);
}

TEST_F(SkinForms, BoundsSetOnTheUsersBehalfRecaptureTheAnchors)
{
    TTestSkinForm* Form = NewForm();
    Form->HandleNeeded();
    // The program's own moves leave the anchors alone.
    Form->SetBounds(1600, 100, 300, 200);
    // An index of -1 means that nothing has been captured yet, even though the window ends 20
    // pixels from the right edge.
    EXPECT_EQ(Form->PlaceAnchors()->ScreenIndex(), -1);
    // Between 13 and 12 they are captured, as after a Width set by the skin.
    Form->Perform(VOZ_NOTIFY, VOZN_BOUNDSCHANGING, 0);
    // The right edge lies at 1605 + 300 = 1905, which is 15 short of the 1920 wide work area. That
    // is near enough to hug the right side.
    Form->SetBounds(1605, 100, 300, 200);
    Form->Perform(VOZ_NOTIFY, VOZN_BOUNDSCHANGED, 0);
    EXPECT_EQ(Form->PlaceAnchors()->Sides(), (TZOLBorders{TZOLBorder::mRight}));
    EXPECT_EQ(Form->PlaceAnchors()->Offsets().Right, 15);
    EXPECT_EQ(Form->PlaceAnchors()->ScreenIndex(), 0);
    // The notified change is over, so this move leaves the anchor of 15 as it was.
    Form->SetBounds(500, 500, 300, 200);
    EXPECT_EQ(Form->PlaceAnchors()->Offsets().Right, 15);
    // Setting the width captures by itself. The window now spans 500 to 810 and is near no edge,
    // so the anchors become empty.
    Form->SetWidth(310);
    EXPECT_EQ(Form->PlaceAnchors()->Sides(), TZOLBorders{});
}

TEST_F(SkinForms, AnchorsScaleWithTheWorkAreaAndHoldTheHuggedEdges)
{
    TTestSkinForm* Form = NewForm();
    // Capture measures Bounds against WorkBefore, and Apply places the same rectangle in
    // WorkAfter. Positions count from the work area, not from the whole monitor.
    struct TCase
    {
        const char* Name;
        TRect WorkBefore;
        TRect Bounds;
        TRect WorkAfter;
        TRect Expected;
    };
    const TCase Cases[] = {
        // 15 pixels from the right edge of 1920 become MulDiv(15, 1820, 1920) = 14 of 1820.
        {"right", Rect(0, 0, 1920, 1040), Bounds(1605, 300, 300, 200), Rect(0, 0, 1820, 1040),
         Bounds(1820 - 14 - 300, 300, 300, 200)},
        {"top, scaled", Rect(0, 0, 1920, 1000), Bounds(500, 10, 300, 200), Rect(0, 0, 1920, 2000),
         Bounds(500, 20, 300, 200)},
        // Hugging both sides stretches with the work area.
        {"both sides", Rect(0, 0, 1920, 1040), Bounds(0, 300, 1920, 200), Rect(0, 0, 1600, 1040),
         Bounds(0, 300, 1600, 200)},
        {"none keeps the place", Rect(0, 0, 1920, 1040), Bounds(500, 300, 300, 200), Rect(0, 0, 1600, 900),
         Bounds(500, 300, 300, 200)},
        // A window off the new work area is moved back into it.
        {"clamped", Rect(0, 0, 1920, 1040), Bounds(900, 300, 300, 200), Rect(0, 0, 1000, 400),
         Bounds(700, 200, 300, 200)},
    };
    for (const TCase& Case : Cases) {
        // The monitor stays 4000 x 4000 in all rows and only its work area changes, so a result
        // can come from nothing but the work area.
        Null->SetMonitors({{Rect(0, 0, 4000, 4000), Case.WorkBefore, true, 96}});
        Form->PlaceAnchors()->Capture(Case.Bounds);
        Null->SetMonitors({{Rect(0, 0, 4000, 4000), Case.WorkAfter, true, 96}});
        // Apply returns a rectangle and takes the size from its argument. In the scaled top row
        // the offset 10 of 1000 becomes 20 of 2000. In the clamped row 900 becomes 1000 - 300 =
        // 700 and 300 becomes 400 - 200 = 200.
        EXPECT_EQ(Form->PlaceAnchors()->Apply(Case.Bounds), Case.Expected) << Case.Name;
    }
    // A stored left offset of 100 on a 1000 wide work area is 200 on a 2000 wide one.
    Null->SetMonitors({{Rect(0, 0, 4000, 4000), Rect(0, 0, 2000, 1040), true, 96}});
    auto Ini = std::unique_ptr<TZOLIniFile>(TZOLIniFile::Create());
    TZOLIniFileSection* Section = Ini->GetSection(u"Form", true);
    // The four fields run left, top, right, bottom. ScreenSize is the work area the offsets were
    // measured in, without which they could not be scaled.
    Section->WriteString(u"PositionMagnets", u"1,0,0,0");
    Section->WriteString(u"PositionMagnetOffsets", u"100,0,0,0");
    Section->WriteString(u"ScreenSize", u"0,0,1000,1040");
    Section->WriteInteger(u"ScreenIndex", 0);
    Form->PlaceAnchors()->Load(Section);
    EXPECT_EQ(Form->PlaceAnchors()->Sides(), (TZOLBorders{TZOLBorder::mLeft}));
    // The left of 600 passed in is overruled by the anchor: 100 * 2000 / 1000 = 200. The top has
    // no anchor and stays at 300.
    EXPECT_EQ(Form->PlaceAnchors()->Apply(Bounds(600, 300, 300, 200)), Bounds(200, 300, 300, 200));
}

TEST_F(SkinForms, AnchorsSatisfyTheConstraintsAndReadOddSettings)
{
    TTestSkinForm* Form = NewForm();
    Form->Constraints()->SetMinWidth(400);
    Form->Constraints()->SetMaxHeight(150);
    // Hugging the right side, a minimum width grows to the left; the maximum height cuts at the bottom.
    Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96}});
    Form->PlaceAnchors()->Capture(Bounds(1610, 300, 300, 200));
    // The right edge is held at 1910, so a width of 400 moves the left to 1510. No vertical side
    // is hugged, so the top stays and the height of 150 ends at 450.
    const TRect R = Form->PlaceAnchors()->Apply(Bounds(1610, 300, 300, 200));
    EXPECT_EQ(R, Rect(1510, 300, 1910, 450));

    // A monitor index that does not exist means the default monitor; an empty size the current area;
    // offsets that do not fit saturate.
    auto Ini = std::unique_ptr<TZOLIniFile>(TZOLIniFile::Create());
    TZOLIniFileSection* Section = Ini->GetSection(u"Form", true);
    Section->WriteString(u"PositionMagnets", u"1,0,0,0");
    // Scaled from a width of 1 to 1920, this offset goes far beyond 32 bits. It must saturate
    // instead of wrapping, after which the clamp puts the window at 1920 - 400 = 1520.
    Section->WriteString(u"PositionMagnetOffsets", u"2000000000,0,0,0");
    Section->WriteString(u"ScreenSize", u"0,0,1,1");
    Section->WriteInteger(u"ScreenIndex", 7);
    Form->PlaceAnchors()->Load(Section);
    // The index is kept as it was read. The fall back to the default monitor happens when the
    // anchors are applied, so a stored choice is not lost.
    EXPECT_EQ(Form->PlaceAnchors()->ScreenIndex(), 7);
    EXPECT_EQ(Form->PlaceAnchors()->Apply(Bounds(0, 0, 400, 100)).Left, 1920 - 400);
    Section->WriteString(u"ScreenSize", u"0,0,0,0");
    Form->PlaceAnchors()->Load(Section);
    EXPECT_EQ(Form->PlaceAnchors()->Apply(Bounds(0, 0, 400, 100)).Left, 1920 - 400);

    // The window starts 10 from the left and ends at 900 + 130 = 1030, which is 10 above the
    // bottom of 1040. Left and bottom are therefore the saved sides.
    Form->PlaceAnchors()->Capture(Bounds(10, 900, 400, 130));
    TZOLIniFileSection* Saved = Ini->GetSection(u"Saved", true);
    Form->PlaceAnchors()->Save(Saved);
    EXPECT_EQ(Saved->ReadString(u"PositionMagnets", {}), u"1,0,0,1");
    EXPECT_EQ(Saved->ReadString(u"PositionMagnetOffsets", {}), u"10,0,0,10");
    EXPECT_EQ(Saved->ReadString(u"ScreenSize", {}), u"0,0,1920,1040");
    EXPECT_EQ(Saved->ReadString(u"ScreenIndex", {}), u"0");
}

TEST_F(SkinForms, ScreenChangesReapplyTheAnchorsOfMovableWindows)
{
    TTestSkinForm* Form = NewForm(Bounds(1605, 300, 300, 200));
    // Captured before the work area changes, as the offset of 15 has to be measured against the
    // old width of 1920.
    Form->PlaceAnchors()->Capture(Form->BoundsRect());
    Null->SetMonitors({{FirstMonitor, Rect(0, 0, 1820, 1040), true, 96}});
    Form->Perform(VOZ_NOTIFY, VOZN_SCREENCHANGED, 0);
    EXPECT_EQ(Form->BoundsRect(), Bounds(1820 - 14 - 300, 300, 300, 200));

    // A maximized window moves its normal bounds only.
    Form->SetNormalBounds(Bounds(1605, 0, 300, 200));
    Form->SetWindowState(TWindowState::wsMaximized);
    Null->SetMonitors({{FirstMonitor, Rect(0, 0, 1920, 1040), true, 96}});
    Form->ReapplyAnchors();
    EXPECT_EQ(Form->NormalBounds().Right, 1920 - 15);
}

namespace {

// A master with one pinned dependent. Both pointers are borrowed from Forms, which frees the
// windows.
class PinnedForms : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        Master = NewForm();
        Form = NewForm();
        // The minimum size becomes the pin's thickness: 200 wide at the left or right of the
        // master, 100 high above or below it.
        Form->Constraints()->SetMinWidth(200);
        Form->Constraints()->SetMinHeight(100);
        Form->SetMasterForm(Master);
        Form->MasterFormPin()->SetPinned(true);
    }
    // Puts both windows at the master's rectangle first, so the result does not depend on where
    // the last case left them. CalcBounds writes the answer to R; the window itself is not moved
    // to it here.
    TRect Pinned(const TRect& AMasterBounds)
    {
        Master->SetBoundsRect(AMasterBounds);
        Form->SetBoundsRect(AMasterBounds);
        TRect R;
        Form->MasterFormPin()->CalcBounds(R, AMasterBounds);
        return R;
    }

    TTestSkinForm* Master = nullptr;
    TTestSkinForm* Form = nullptr;
};

} // namespace

TEST_F(PinnedForms, APinnedWindowSitsBesideItsMasterAndStretchesAlongIt)
{
    EXPECT_TRUE(Form->MasterFormPin()->IsPinned());
    EXPECT_FALSE(Form->CanMove());
    EXPECT_FALSE(Form->CanMaximize());
    const TRect M = Bounds(400, 300, 500, 400);
    struct TCase
    {
        Byte Side;
        TRect Expected;
    };
    // Sides 0 to 3 are left, top, right and bottom. The master spans 400 to 900 by 300 to 700, so
    // a left pin runs from 400 - 200 = 200 to 400 and takes the full height.
    const TCase Cases[] = {
        {0, Rect(200, 300, 400, 700)},
        {1, Rect(400, 200, 900, 300)},
        {2, Rect(900, 300, 1100, 700)},
        {3, Rect(400, 700, 900, 800)},
    };
    for (TCase Case : Cases) {
        Form->MasterFormPin()->SetSide(Case.Side);
        EXPECT_EQ(Pinned(M), Case.Expected) << int(Case.Side);
        EXPECT_EQ(Form->MasterFormPin()->ActualSide(), Case.Side);
    }
    // Margins come off the master's edges; an older skin keeps the minimum size, centred.
    Form->MasterFormPin()->SetSide(2);
    // The right margin pulls the pin in to 900 - 5 = 895. The top and bottom margins shorten it to
    // 300 + 10 = 310 and 700 - 20 = 680.
    Form->MasterFormPin()->SetMargins(Rect(0, 10, 5, 20));
    EXPECT_EQ(Pinned(M), Rect(895, 310, 1095, 680));
    // In this mode the pin no longer stretches. On the right side it keeps its height of 100 from
    // the top margin, 310 to 410; at the bottom it is centred, (400 + 900 - 200) / 2 = 550.
    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv300);
    EXPECT_EQ(Pinned(M), Rect(895, 310, 1095, 410));
    Form->MasterFormPin()->SetSide(3);
    Form->MasterFormPin()->SetMargins({});
    EXPECT_EQ(Pinned(M), Rect(550, 700, 750, 800));
    // The master's content offset moves the pinned window along.
    Master->SetContentOffset({7, -3});
    // The offset is added to the finished rectangle: 550 + 7 = 557 and 700 - 3 = 697.
    EXPECT_EQ(Pinned(M), Rect(557, 697, 757, 797));
}

TEST_F(PinnedForms, APinFlipsAtTheScreenEdgeOnlyWhenAsked)
{
    // The master ends at the right edge of the last monitor.
    const TRect M = Rect(2800, 200, 3200, 600);
    Form->MasterFormPin()->SetSide(2);
    // Without the option the pin is allowed to lie off the screen, from 3200 to 3400.
    EXPECT_EQ(Pinned(M), Rect(3200, 200, 3400, 600));
    EXPECT_EQ(Form->MasterFormPin()->ActualSide(), 2);
    Form->MasterFormPin()->SetPreventExceedScreenEdges(true);
    // The pin changes to the other side of the master, 2800 - 200 = 2600. ActualSide reports the
    // side in use and may therefore differ from the one that was set.
    EXPECT_EQ(Pinned(M), Rect(2600, 200, 2800, 600));
    EXPECT_EQ(Form->MasterFormPin()->ActualSide(), 0);
    // Below the monitor's bottom a bottom pin goes above.
    Form->MasterFormPin()->SetSide(3);
    // The master ends at 1024, the bottom of this monitor, so the pin moves above it: 824 - 100 =
    // 724.
    EXPECT_EQ(Pinned(Rect(2800, 824, 3200, 1024)), Rect(2800, 724, 3200, 824));
    EXPECT_EQ(Form->MasterFormPin()->ActualSide(), 1);

    // The user's choice of side overrides a left or right pin.
    Form->MasterFormPin()->SetPreventExceedScreenEdges(false);
    Form->MasterFormPin()->SetSide(2);
    Form->MasterFormPin()->SetDefaultPort(TVOZFormDefaultHorzPort::dhpLeft);
    EXPECT_EQ(Pinned(Bounds(400, 300, 500, 400)), Rect(200, 300, 400, 700));
    EXPECT_EQ(Form->MasterFormPin()->ActualSide(), 0);
}

TEST_F(PinnedForms, PinnedWindowsFollowTheirMaster)
{
    Form->MasterFormPin()->SetSide(2);
    Master->SetBoundsRect(Bounds(100, 100, 300, 200));
    // Moves the dependents to the places their pins ask for: a right pin starts at 100 + 300 = 400
    // and takes the master's height of 200.
    Master->UpdatePinnedForms();
    EXPECT_EQ(Form->BoundsRect(), Bounds(400, 100, 200, 200));
    TRect Asked = Bounds(0, 0, 10, 10);
    // For a pinned window the asked rectangle has no say: the 10 x 10 at the origin is replaced by
    // the place beside the master.
    Form->AdjustBounds(Asked);
    EXPECT_EQ(Asked, Bounds(400, 100, 200, 200));

    Master->SetVisible(true);
    // This sets the dependents' own Visible, unlike hiding the master, which leaves their wish
    // untouched.
    Master->DependentForms()->SetVisibleOfPinned(true);
    EXPECT_TRUE(Shows(Form));
    Master->DependentForms()->SetVisibleOfPinned(false);
    EXPECT_FALSE(Form->Visible());
}

TEST_F(SkinForms, ThePlacementIsLoadedFromTheLastWindowAndSavedFromTheFirst)
{
    auto List = std::unique_ptr<TVOZFormList>(TVOZFormList::Create());
    Integer Changes = 0;
    struct TCounter
    {
        Integer* Count;
        void Changed(TObject*) { ++*Count; }
    } Counter{&Changes};
    // Counts the list's notifications. Loading and saving do not raise it: three adds and one
    // removal make the four changes expected at the end.
    List->OnChanged = TNotifyEvent(&Counter, &TCounter::Changed);
    for (const char16_t* Name : {u"A", u"B", u"C"}) {
        TTestSkinForm* Form = NewForm();
        Form->SetName(Name);
        List->Add(Form);
    }
    EXPECT_EQ(Changes, 3);
    auto Ini = std::unique_ptr<TZOLIniFile>(TZOLIniFile::Create());
    List->LoadPlacement(Ini.get());
    List->SavePlacement(Ini.get());
    // OwnOrder is one record shared by all test windows. Loading runs from C to A and saving from
    // A to C, and either order turned round would show here.
    EXPECT_EQ(TTestSkinForm::OwnOrder,
              (std::vector<UnicodeString>{u"load C", u"load B", u"load A", u"save A", u"save B", u"save C"}));
    // Frees window B. The list has to drop the entry itself, which also raises its change event.
    Forms.erase(Forms.begin() + 1);
    EXPECT_EQ(List->Count(), 2);
    EXPECT_EQ(Changes, 4);
}

TEST_F(SkinForms, ConversionsGoThroughTheDockChain)
{
    TTestSkinForm* Host = NewForm(Bounds(100, 50, 600, 400));
    TTestSkinForm* Form = NewForm(Bounds(10, 20, 100, 100));
    // The plain control conversion serves as the reference, so the test does not depend on where
    // the system places the client area.
    const TPoint Origin = Host->TControl::ClientToScreen(TPoint{0, 0});
    EXPECT_EQ(Host->ClientToScreen(TPoint{5, 6}), (Origin + TPoint{5, 6}));
    EXPECT_EQ(Host->ScreenToClient(Origin + TPoint{5, 6}), (TPoint{5, 6}));
    Form->SetParent(Host);
    // Set again after docking, so that the position is one inside the host. A point (1, 2) then
    // lies at (10 + 1, 20 + 2) = (11, 22) from the host's origin.
    Form->SetBounds(10, 20, 100, 100);
    EXPECT_EQ(Form->ClientToScreen(TPoint{1, 2}), (Origin + TPoint{11, 22}));
    EXPECT_EQ(Form->ScreenToClient(Origin + TPoint{11, 22}), (TPoint{1, 2}));
    EXPECT_EQ(Form->WindowClientToScreen(TPoint{1, 2}), (Origin + TPoint{11, 22}));
    EXPECT_EQ(Form->ClientToScreenRect(Rect(0, 0, 5, 5)),
              Rect(Origin.X + 10, Origin.Y + 20, Origin.X + 15, Origin.Y + 25));
}

TEST_F(SkinForms, WheelAndMiddleClicksGoToTheMasterWhenUnhandled)
{
    TTestSkinForm* Master = NewForm();
    TTestSkinForm* Form = NewForm();
    Form->SetMasterForm(Master);
    // The wheel delta travels in the high word: 120 is one notch up, and -120 below is one notch
    // down.
    const WPARAM Up = MAKEWPARAM(0, 120);
    Form->Perform(WM_MOUSEWHEEL, Up, PointToLParam({150, 150}));
    EXPECT_EQ(Form->Wheels, (std::vector<Integer>{120}));
    EXPECT_EQ(Master->Wheels, (std::vector<Integer>{120}));
    // The dependent now handles the wheel itself, so the master's record stays at the one entry
    // from before.
    Form->TakesWheel = true;
    Form->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    EXPECT_EQ(Master->Wheels.size(), 1u);

    Form->DoMiddleClick();
    EXPECT_EQ(Master->MiddleClicks, 1);
}

TEST_F(SkinForms, TextHelpersExpandLanguageReferencesAndLineBreaks)
{
    // A reference runs from @Lng: to the semicolon. A bare name is looked up in SkinCustoms, while
    // a name with a backslash gives section and key itself.
    LangFile()->WriteString(u"SkinCustoms", u"Greeting", u"Hello");
    LangFile()->WriteString(u"Actions", u"Form.Float", u"Float");
    LangFile()->WriteString(u"MSG", u"17", u"zero|one|two");
    // The text holds a backslash and an n as two characters, which become a carriage return and a
    // line feed.
    EXPECT_EQ(LocalizeSkinText(u"@Lng:Greeting;\\nworld"), u"Hello\r\nworld");
    EXPECT_EQ(LocalizeSkinText(u"@Lng:Actions\\Form.Float; now"), u"Float now");
    EXPECT_EQ(LangGetActionTextOf(u"Form", u"Float"), u"Float");
    EXPECT_EQ(LangGetActionText(u"Missing"), u"");
    // The message is split at the bars and counted from 0, so part 1 of zero|one|two is one,
    // returned with a space and brackets.
    EXPECT_EQ(FormatMsgPart(1), u" [one]");
    // The language file is shared, so the entries written here would otherwise be seen by later
    // tests.
    LangFile()->Clear();
}

// ---- Toolbar mode ----

namespace {

// A toolbar that supports the fixed state and notes, at each app-bar update, its state and the window's.
class TTestToolBar final : public TVOZFormToolBar
{
    RTL_CLASS_INLINE(TTestToolBar, TVOZFormToolBar)
public:
    using TVOZFormToolBar::TVOZFormToolBar;
    // Accepts the fixed state too, which the base toolbar turns down, so that the tests can reach
    // the code for bars that reserve space.
    bool IsStateSupported(Byte) override { return true; }
    // Notes both states at the moment of the call. The order of steps can be checked this way:
    // whether the window was still a toolbar when its space was given back.
    void UpdateAppBar() override { Updates.push_back({State(), Form()->GetFormState()}); }
    std::vector<std::pair<Byte, Integer>> Updates;
};

class TToolbarForm final : public TTestSkinForm
{
    RTL_CLASS_INLINE(TToolbarForm, TTestSkinForm)
public:
    TVOZFormToolBar* CreateToolBar() override { return TTestToolBar::Create(this); }
    // The cast holds because CreateToolBar of this class makes no other type.
    [[nodiscard]] TTestToolBar* Bar() const { return static_cast<TTestToolBar*>(ToolBar()); }
};

class Toolbars : public TSkinFormTest
{
protected:
    // The window of 400 x 150 gives the numbers below: its width is the thickness of a left or
    // right bar, its height that of a top or bottom one.
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        Form.reset(TToolbarForm::Create());
        Form->SetBoundsRect(Bounds(300, 200, 400, 150));
        Form->SetVisible(true);
    }
    void TearDown() override
    {
        // This window is not in Forms, so it has to be freed here, ahead of the common cleanup.
        Form.reset();
        TSkinFormTest::TearDown();
    }
    static TVOZMonitorRef Edge(Byte AEdge, Integer AMonitor = 0) { return {-1, AMonitor, AEdge}; }

    std::unique_ptr<TToolbarForm> Form;
};

} // namespace

TEST_F(Toolbars, AWindowBecomesABarAtAnAllowedEdgeAndReturnsToItsNormalBounds)
{
    const TRect Normal = Form->BoundsRect();
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeRight), TVOZFormToolBar::StateFloating);
    EXPECT_TRUE(Form->ToolBar()->Active());
    EXPECT_EQ(Form->GetFormState(), voFormStateToolbar);
    EXPECT_EQ(Form->ToolBar()->State(), TVOZFormToolBar::StateFloating);
    EXPECT_EQ(Form->NormalBounds(), Normal);
    // The thickness is the normal width, 1920 - 400 = 1520, and the length is the full height of
    // the work area.
    EXPECT_EQ(Form->BoundsRect(), Rect(1520, 0, 1920, 1040));
    EXPECT_TRUE(VOZManager()->Toolbars()->Contains(Form.get()));

    // The same monitor and edge does nothing; another edge keeps the normal bounds.
    Form->Bar()->Updates.clear();
    // The place is unchanged, so the whole request is ignored, the new state included: the bar
    // stays floating and no update is sent.
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeRight), TVOZFormToolBar::StateAutoHide);
    EXPECT_EQ(Form->ToolBar()->State(), TVOZFormToolBar::StateFloating);
    EXPECT_TRUE(Form->Bar()->Updates.empty());
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeTop, 1), TVOZFormToolBar::StateFloating);
    EXPECT_EQ(Form->BoundsRect().TopLeft(), (TPoint{1920, 0}));
    EXPECT_EQ(Form->BoundsRect().Right, 3200);
    EXPECT_EQ(Form->NormalBounds(), Normal);

    // The point becomes the new top left, while the size comes from the normal bounds and not from
    // the bar.
    Form->RestoreNormal({350, 250}, nullptr);
    EXPECT_FALSE(Form->ToolBar()->Active());
    EXPECT_EQ(Form->GetFormState(), voFormStateNormal);
    EXPECT_EQ(Form->BoundsRect(), Bounds(350, 250, 400, 150));
    EXPECT_FALSE(VOZManager()->Toolbars()->Contains(Form.get()));
    // Restored near the work area's end, the window stays inside it.
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeLeft), TVOZFormToolBar::StateFloating);
    // Asked for (1700, 1000), the window is held at 1920 - 400 = 1520 and 1040 - 150 = 890.
    Form->RestoreNormal({1700, 1000}, nullptr);
    EXPECT_EQ(Form->BoundsRect(), Bounds(1520, 890, 400, 150));
}

TEST_F(Toolbars, EdgesFollowTheSizingSidesAndConstraints)
{
    struct TCase
    {
        const char* Name;
        Byte Sides;
        Integer MaxWidth, MaxHeight;
        TVOZToolbarEdges Edges;
    };
    // One bit for an edge: the lower two are the left and right pair, the next two top and bottom.
    constexpr TVOZToolbarEdges LeftRight = 3, TopBottom = 12;
    const TCase Cases[] = {
        {"free", vossWidth | vossHeight, 0, 0, LeftRight | TopBottom},
        {"a maximum height", vossWidth | vossHeight, 0, 300, TopBottom},
        {"a maximum width", vossWidth | vossHeight, 500, 0, LeftRight},
        {"only the width sizes", vossWidth, 0, 0, TopBottom},
        {"nothing sizes", 0, 0, 0, 0},
    };
    for (const TCase& Case : Cases) {
        Form->SetSizingSides(Case.Sides);
        Form->Constraints()->SetMaxWidth(Case.MaxWidth);
        Form->Constraints()->SetMaxHeight(Case.MaxHeight);
        // A bar must stretch along its edge. Left and right bars need a free height and top and
        // bottom bars a free width, so a maximum height of 300 leaves top and bottom.
        EXPECT_EQ(Form->ToolBar()->AllowedEdges(), Case.Edges) << Case.Name;
    }
    // A window with a maximum height can not become a left bar.
    Form->SetSizingSides(vossWidth | vossHeight);
    Form->Constraints()->SetMaxHeight(300);
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeLeft), TVOZFormToolBar::StateFloating);
    EXPECT_FALSE(Form->ToolBar()->Active());
    Form->ToolBar()->SetAllowed(false);
    EXPECT_EQ(Form->ToolBar()->AllowedEdges(), 0);

    // The base class supports no fixed bars.
    std::unique_ptr<TTestSkinForm> Plain(TTestSkinForm::Create());
    EXPECT_FALSE(Plain->ToolBar()->IsStateSupported(TVOZFormToolBar::StateFixed));
    Plain->SetToolbarMode(Edge(TVOZMonitorRef::EdgeBottom), TVOZFormToolBar::StateFixed);
    // An unsupported fixed state does not cancel the request. The window still becomes a bar, with
    // auto-hide in its place.
    EXPECT_EQ(Plain->ToolBar()->State(), TVOZFormToolBar::StateAutoHide);
}

TEST_F(Toolbars, AFixedBarGivesItsSpaceBackBeforeTheWindowIsNormal)
{
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeBottom), TVOZFormToolBar::StateFixed);
    EXPECT_EQ(Form->BoundsRect(), Rect(0, 890, 1920, 1040));
    EXPECT_TRUE(Form->ToolBar()->IsFixed());
    Form->Bar()->Updates.clear();
    Form->RestoreNormal({300, 200}, nullptr);
    using TUpdate = std::pair<Byte, Integer>;
    // Exactly one update is expected, with the bar already out of the fixed state but the window
    // still a toolbar. Leaving toolbar mode first would be seen as the normal form state here.
    EXPECT_EQ(Form->Bar()->Updates, (std::vector<TUpdate>{{TVOZFormToolBar::StateAutoHide, voFormStateToolbar}}));

    // A fixed bar moved to another place reserves it again.
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeBottom), TVOZFormToolBar::StateFixed);
    Form->Bar()->Updates.clear();
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeTop), TVOZFormToolBar::StateFixed);
    // Just the last update counts: however the move gets there, it has to end with the space
    // reserved again.
    EXPECT_EQ(Form->Bar()->Updates.back().first, TVOZFormToolBar::StateFixed);
}

TEST_F(Toolbars, ASkinThatTakesTheEdgeAwayReturnsTheBarToNormal)
{
    const TRect Normal = Form->BoundsRect();
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeLeft), TVOZFormToolBar::StateFloating);
    // A 10 x 10 window is still 20 pixels thick as a bar.
    Form->SetBounds(0, 0, 10, 10);
    // The length is stretched to the work area again and the thickness raised from 10 to 20.
    Form->ConstrainBounds();
    EXPECT_EQ(Form->BoundsRect(), Rect(0, 0, 20, 1040));

    // A left bar needs a free height, so the edge is no longer allowed. The window learns of it
    // when the skin is applied, not when the constraint is set.
    Form->Constraints()->SetMaxHeight(300);
    Form->Perform(VOZ_NOTIFY, VOZN_SKINAPPLIED, 0);
    EXPECT_FALSE(Form->ToolBar()->Active());
    // The size from before toolbar mode comes back, so the 10 x 10 given to the bar must not have
    // reached the normal bounds.
    EXPECT_EQ(Form->BoundsRect().Size(), Normal.Size());
}

TEST_F(Toolbars, MaximizingKeepsTheNormalBoundsAndToggles)
{
    const TRect Normal = Form->BoundsRect();
    Form->Maximize();
    EXPECT_EQ(Form->WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(Form->NormalBounds(), Normal);
    Form->ToggleMaximize();
    EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal);
    EXPECT_EQ(Form->BoundsRect(), Normal);
    // A window that cannot be maximized is not.
    Form->Constraints()->SetMaxWidth(500);
    Form->ToggleMaximize();
    EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal);
}

// ---- Placement ----

namespace {

// Saves and loads one scene through an ini file in memory, which lets a test write the keys by
// hand or compare the text that results.
class Placements : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        Ini.reset(TZOLIniFile::Create());
        Scene = NewScene(u"Main");
        // The size used when no position is stored, which the centring below relies on.
        Scene->InitialSize()->SetValue({400, 300});
    }
    void TearDown() override
    {
        Ini.reset();
        TSkinFormTest::TearDown();
    }
    TZOLIniFileSection* Section() { return Ini->GetSection(u"Main", true); }
    // The base class's own placement steps (the test window records its own).
    void Save() { Scene->TVOZBaseForm::SavePlacement(Ini.get()); }
    // The qualified name bypasses the virtual override, which would only record the call.
    void Load() { Scene->TVOZBaseForm::LoadPlacement(Ini.get()); }
    void Write(std::initializer_list<std::pair<const char16_t*, const char16_t*>> AKeys)
    {
        // Clears the section first, so no key of the preceding table row takes part in the load.
        Section()->Clear();
        for (const auto& [Key, Value] : AKeys)
            Section()->WriteString(Key, Value);
    }
    [[nodiscard]] std::string FileBytes()
    {
        TMemoryStream Stream;
        Ini->SaveToStream(&Stream);
        return std::string(static_cast<const char*>(Stream.Memory()), size_t(Stream.GetSize()));
    }

    std::unique_ptr<TZOLIniFile> Ini;
    TTestSkinForm* Scene = nullptr;
};

} // namespace

TEST_F(Placements, TheSectionRoundTripsByteForByteAgainstTheTable)
{
    std::ifstream File(std::string(OVIX_TEST_DATA_DIR) + "/Placement.Main.ini", std::ios::binary);
    const std::string Fixture{std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
    // A file that cannot be opened also reads as empty, so this stops the test before it compares
    // nothing with nothing.
    ASSERT_FALSE(Fixture.empty());
    TMemoryStream Stream;
    Stream.Write(Fixture.data(), Int64(Fixture.size()));
    // Writing leaves the position at the end; without going back the load would find no data.
    Stream.SetPosition(0);
    Ini->LoadFromStream(&Stream);
    Load();
    EXPECT_EQ(Scene->BoundsRect(), Rect(1500, 600, 1900, 900));
    EXPECT_TRUE(Scene->Locked());
    EXPECT_TRUE(Scene->Visible());
    EXPECT_EQ(Scene->MasterFormPin()->DefaultPort(), TVOZFormDefaultHorzPort::dhpLeft);
    EXPECT_EQ(Scene->PlaceAnchors()->Sides(), (TZOLBorders{TZOLBorder::mRight}));
    Save();
    EXPECT_EQ(FileBytes(), Fixture);
}

TEST_F(Placements, DefaultsAreLeftOutAndAMissingPositionCentresTheContent)
{
    Load();
    // The left is (1920 - 400) / 2 = 760 and the top (1080 - 300) / 2 = 390. The height used is
    // 1080, that of the monitor and not the 1040 of its work area.
    EXPECT_EQ(Scene->BoundsRect(), Rect(760, 390, 1160, 690));
    EXPECT_TRUE(Scene->Visible());
    Save();
    // A value equal to its default writes no key, while the position and the toolbar mode are
    // written even if nothing was loaded.
    EXPECT_FALSE(Section()->ExistsKey(u"CustomDpi"));
    EXPECT_FALSE(Section()->ExistsKey(u"DefaultPort"));
    EXPECT_EQ(Section()->ReadString(u"Position", {}), u"760,390,1160,690");
    // Edge 0 stores the width as the thickness.
    EXPECT_EQ(Section()->ReadString(u"ToolbarMode", {}), u"0,0,0,400");
    // Only windows the engine keeps store their visibility.
    std::unique_ptr<TZOLIniFileSection> Loose(TZOLIniFileSection::Create(u"Loose"));
    NewForm()->SavePlacementToSection(Loose.get());
    EXPECT_FALSE(Loose->ExistsKey(u"Visible"));
}

TEST_F(Placements, ThePositionScalesWithTheStoredDpiAndHandEditedValuesAreHeld)
{
    struct TCase
    {
        const char* Name;
        const char16_t* Position;
        const char16_t* Dpi;
        TRect Expected;
    };
    // The stored DPI scales the size and leaves the top left alone: 200 x 150 at 48 becomes 400 x
    // 300 at 96. The window off every monitor is moved to the nearest one, ending at 3200 and
    // 1024, and the widest is cut to 8200.
    const TCase Cases[] = {
        {"same DPI", u"100,100,500,400", u"96", Rect(100, 100, 500, 400)},
        {"stored at 48", u"100,100,300,250", u"48", Rect(100, 100, 500, 400)},
        {"a DPI of 0", u"100,100,500,400", u"0", Rect(100, 100, 500, 400)},
        {"not a number", u"abc", u"96", Rect(760, 390, 1160, 690)},
        {"empty rectangle", u"500,500,400,400", u"96", Rect(760, 390, 1160, 690)},
        {"off every monitor", u"5000,3000,5400,3300", u"96", Rect(2800, 724, 3200, 1024)},
        // Cut to a picture's width, then onto the monitor nearest to its centre.
        {"wider than a picture", u"0,0,9000,300", u"96", Rect(1920, 0, 10120, 300)},
    };
    for (const TCase& Case : Cases) {
        Write({{u"Position", Case.Position}, {u"DPI", Case.Dpi}});
        Load();
        EXPECT_EQ(Scene->NormalBounds(), Case.Expected) << Case.Name;
    }
}

TEST_F(Placements, WindowStatesComeBack)
{
    // A minimized window that restores maximized is stored as maximized and comes back so.
    Scene->SetBoundsRect(Bounds(100, 100, 400, 300));
    // WasMaximized is what a minimized window will return to. With it set, the stored state is
    // maximized; without it the same window comes back normal.
    Scene->WasMaximized = true;
    Scene->SetWindowState(TWindowState::wsMinimized);
    Save();
    EXPECT_EQ(Section()->ReadInteger(u"WindowState", -1), voFormStateMaximized);
    // Back to normal before loading, so the state checked next can come only from the file.
    Scene->SetWindowState(TWindowState::wsNormal);
    Load();
    EXPECT_EQ(Scene->WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(Scene->NormalBounds(), Bounds(100, 100, 400, 300));

    Scene->SetWindowState(TWindowState::wsNormal);
    Scene->WasMaximized = false;
    Scene->SetWindowState(TWindowState::wsMinimized);
    Save();
    Scene->SetWindowState(TWindowState::wsNormal);
    Load();
    EXPECT_EQ(Scene->WindowState(), TWindowState::wsNormal);

    // A toolbar on the second monitor's bottom edge, 60 thick; a monitor that no longer exists is the
    // default one, and an edge out of range loads the window normal.
    struct TCase
    {
        const char* Name;
        const char16_t* Mode;
        bool Toolbar;
        TRect Bounds;
    };
    // The fields are monitor, edge, state and thickness. In the first row edge 3 is the bottom of
    // monitor 1, so the bar starts at 1024 - 60 = 964. For the gone monitor edge 0 gives a left
    // bar 60 wide on the default one.
    const TCase Cases[] = {
        {"second monitor", u"1,3,2,60", true, Rect(1920, 964, 3200, 1024)},
        {"gone monitor", u"9,0,2,60", true, Rect(0, 0, 60, 1040)},
        {"edge out of range", u"0,7,2,60", false, Rect(100, 100, 500, 400)},
        {"state out of range", u"0,0,5,60", false, Rect(100, 100, 500, 400)},
        {"not numbers", u"a,b", false, Rect(100, 100, 500, 400)},
    };
    for (const TCase& Case : Cases) {
        // Ends the toolbar mode of the row before, which a row that loads normal would otherwise
        // inherit.
        Scene->RestoreNormal({100, 100}, nullptr);
        Write({{u"WindowState", u"1"}, {u"ToolbarMode", Case.Mode}, {u"Position", u"100,100,500,400"}, {u"DPI", u"96"}});
        Load();
        EXPECT_EQ(Scene->ToolBar()->Active(), Case.Toolbar) << Case.Name;
        EXPECT_EQ(Scene->BoundsRect(), Case.Bounds) << Case.Name;
        // The normal bounds come from Position in every row, even while the window is a bar, so it
        // can be restored later.
        EXPECT_EQ(Scene->NormalBounds(), Rect(100, 100, 500, 400)) << Case.Name;
    }
}

// ---- Animations ----

TEST(SkinFormSlides, OffsetsRunFromTheExtentToNothingWhenShowingAndBack)
{
    struct TCase
    {
        Byte Direction;
        bool Showing;
        float Progress;
        TPoint Offset;
    };
    // Directions 0 to 3 move along +X, -X, +Y and -Y. Showing uses extent * (1 - progress) and
    // hiding extent * progress, so direction 3 at a quarter of hiding gives -100 * 0.25 = -25.
    const TCase Cases[] = {
        {0, true, 0, {200, 0}},   {0, true, 0.5f, {100, 0}},  {0, true, 1, {0, 0}},
        {1, true, 0, {-200, 0}},  {1, true, 0.5f, {-100, 0}}, {1, true, 1, {0, 0}},
        {2, true, 0, {0, 100}},   {2, true, 0.5f, {0, 50}},   {2, true, 1, {0, 0}},
        {3, true, 0, {0, -100}},  {3, true, 0.5f, {0, -50}},  {3, true, 1, {0, 0}},
        {0, false, 0, {0, 0}},    {0, false, 0.5f, {100, 0}}, {0, false, 1, {200, 0}},
        {3, false, 0.25f, {0, -25}},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TVOZFormShowHideAnimation::OffsetAt(Case.Direction, Case.Showing, {200, 100}, Case.Progress),
                  Case.Offset)
            << int(Case.Direction) << " " << Case.Showing << " " << Case.Progress;
}

namespace {

// A layered window: it slides.
class TSlidingForm final : public TTestSkinForm
{
    RTL_CLASS_INLINE(TSlidingForm, TTestSkinForm)
public:
    bool IsLayered() override { return true; }
    bool ShowHideWithoutAnimation() override { return false; }
};

} // namespace

TEST_F(PinnedForms, PinnedWindowsSlideOutFromBehindTheirMasterWhenLayered)
{
    Master->SetVisible(true);
    Form->MasterFormPin()->SetSide(2);
    Master->UpdatePinnedForms();
    // 9 lies outside the directions 0 to 3. The call returns false here, since a window that is
    // not layered has no slide.
    Byte Direction = 9;
    EXPECT_FALSE(Form->GetSlideDirection(Direction));
    // A window that is not layered shows and hides at once.
    Form->SetVisible(true);
    EXPECT_TRUE(Shows(Form));
    EXPECT_EQ(Form->ContentOffset(), (TPoint{0, 0}));

    std::unique_ptr<TSlidingForm> Sliding(TSlidingForm::Create());
    Sliding->SetMasterForm(Master);
    Sliding->MasterFormPin()->SetSide(0);
    Sliding->MasterFormPin()->SetPinned(true);
    Master->UpdatePinnedForms();
    // A window without parent slides to the end before it returns, on the real clock of animations.
    UseVirtualTimerClock(false);
    // SetVisible returns when the slide is done, so the time it takes can be measured around the
    // call. The 10 ms allowance covers the coarse steps of the tick count.
    const UInt64 Start = GetTickCount64();
    Sliding->SetVisible(true);
    EXPECT_GE(GetTickCount64() - Start, TVOZFormShowHideAnimation::SlideDuration - 10);
    EXPECT_TRUE(Shows(Sliding.get()));
    EXPECT_EQ(Sliding->ContentOffset(), (TPoint{0, 0}));
    Sliding->SetVisible(false);
    // Switched back after the hiding slide has also run in real time. The clock is shared, and
    // later tests advance the virtual one by hand.
    UseVirtualTimerClock(true);
    EXPECT_FALSE(Shows(Sliding.get()));

    // An auto-hide toolbar slides out of its edge.
    std::unique_ptr<TTestSkinForm> Bar(TTestSkinForm::Create());
    Bar->SetToolbarMode({-1, 0, TVOZMonitorRef::EdgeTop}, TVOZFormToolBar::StateAutoHide);
    ASSERT_TRUE(Bar->GetSlideDirection(Direction));
    // Direction 3 has a negative Y offset, so a bar at the top edge comes down from above it.
    EXPECT_EQ(Direction, 3);
}

TEST_F(SkinForms, TranslucencyFollowsTheLevelActivationAndFadesOnTheClock)
{
    TTestSkinForm* Master = NewForm();
    TTestSkinForm* Dependent = NewForm();
    Dependent->SetMasterForm(Master);
    TVOZFormAlphaBlendAnimation* Fade = Master->GetAlphaBlendAnimation();
    EXPECT_EQ(Dependent->GetAlphaBlendAnimation(), Fade);

    // Level 0 is never invisible; the dependents take the master's alpha.
    Fade->SetLevel(0);
    // The level runs from 0 to 100 and maps to alpha 15 to 255. Level 50 is therefore 15 + 240 *
    // 50 / 100 = 135, the value expected further down.
    EXPECT_EQ(Master->Alpha(), 15);
    EXPECT_EQ(Dependent->Alpha(), 15);
    Fade->SetLevel(150);
    EXPECT_EQ(Fade->Level(), 100);
    EXPECT_EQ(Master->Alpha(), 255);

    // Opaque while the application is active, fading over 200 ms.
    Fade->BeginUpdate();
    Fade->SetLevel(50);
    Fade->SetOptions(TVOZFormAlphaBlendAnimation::Fade | TVOZFormAlphaBlendAnimation::OpaqueWhileActive);
    Fade->SetApplicationActive(true);
    Fade->EndUpdate();
    EXPECT_EQ(Master->Alpha(), 255);
    Master->Perform(VOZ_NOTIFY, VOZN_APPACTIVATE, 0);
    EXPECT_TRUE(Fade->IsFading());
    // The fade's timer is a high-resolution one (real time); the fade itself follows the timer clock.
    const auto Run = [](Integer AMs) {
        for (Integer T = 0; T < AMs; T += 10) {
            UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 10);
            Sleep(2);
            TZOLTimerManager::ProcessTimers();
            PumpMessages();
        }
    };
    Run(100);
    // Half of the 200 ms has passed on the way from 255 to 135, so about 255 - 60 = 195. One 10 ms
    // step is worth 6, which the tolerance of 8 covers.
    EXPECT_NEAR(Master->Alpha(), 195, 8);
    // Together 220 ms, past the end of the fade, so the value must be exact and the fade over.
    Run(120);
    EXPECT_EQ(Master->Alpha(), 135);
    EXPECT_FALSE(Fade->IsFading());
    Master->Perform(VOZ_NOTIFY, VOZN_APPACTIVATE, 1);
    Run(220);
    EXPECT_EQ(Master->Alpha(), 255);

    // Without the fade option, or with no duration, the alpha jumps.
    Fade->SetDuration(0);
    Fade->SetApplicationActive(false);
    EXPECT_EQ(Master->Alpha(), 135);
    Fade->SetDuration(200);
    // Replaces the options as a whole: the fade and the rule for the active application are gone,
    // so entering and leaving with the mouse takes effect at once.
    Fade->SetOptions(TVOZFormAlphaBlendAnimation::OpaqueOnHover);
    Fade->MouseEnter();
    EXPECT_EQ(Master->Alpha(), 255);
    Fade->MouseLeave();
    EXPECT_EQ(Master->Alpha(), 135);

    // The engine's settings.
    VOZManager()->TransparencyOptions = 0;
    VOZManager()->TransparencyLevel = 0;
    // Copies the engine-wide options and level into the window's animation; level 0 gives the
    // lowest alpha of 15.
    Master->ApplyAlphaSettings();
    EXPECT_EQ(Master->Alpha(), 15);
}

// ---- Rendering ----

namespace {

// A layered window that counts what goes on screen.
class TPresentedForm final : public TTestSkinForm
{
    RTL_CLASS_INLINE(TPresentedForm, TTestSkinForm)
public:
    bool IsLayered() override { return true; }
    // The three overrides count instead of drawing, which separates painting the picture, shaping
    // the window and putting it on screen.
    void UpdateShape(TVOZRenderBuffer*) override { ++Shapes; }
    void PresentLayered(TVOZRenderBuffer*) override { ++Presents; }
    void PaintTo(TVOZRenderBuffer*) override { ++Paints; }
    Integer Shapes = 0;
    Integer Presents = 0;
    Integer Paints = 0;
};

} // namespace

TEST_F(SkinForms, PicturesAndWindowsAreCutAtTheLargestSize)
{
    std::unique_ptr<TPresentedForm> Form(TPresentedForm::Create());
    Form->SetBounds(0, 0, 9000, 100);
    Form->RenderAndPresent(true);
    // The window may be set to 9000, but its picture is cut to the largest size, which bounds the
    // memory a render buffer takes.
    EXPECT_EQ(Form->RenderBuffer()->Width(), VOZMaxPictureSize);
    EXPECT_EQ(Form->Paints, 1);
    EXPECT_EQ(Form->Shapes, 1);
    EXPECT_EQ(Form->Presents, 1);
    EXPECT_TRUE(Form->LayeredPresented());
    WINDOWPOS Pos{};
    Pos.cx = 9000;
    Pos.cy = 9500;
    // The same limit is applied to a size proposed by the system, for width and height alike.
    Form->AdjustWindowPos(Pos);
    EXPECT_EQ(Pos.cx, VOZMaxPictureSize);
    EXPECT_EQ(Pos.cy, VOZMaxPictureSize);
}

TEST_F(SkinForms, InvalidationsInsideAPaintLockOnlyGrowTheRegion)
{
    std::unique_ptr<TPresentedForm> Form(TPresentedForm::Create());
    Form->SetBounds(100, 100, 300, 200);
    Form->SetVisible(true);
    // A full render and an empty queue come first, so what is pending later stems from the two
    // invalidations alone.
    Form->RenderAndPresent(true);
    PumpMessages();
    Form->BeginPaintLock();
    Form->InvalidateRect(Rect(10, 10, 20, 20), false);
    Form->InvalidateRect(Rect(50, 40, 60, 80), false);
    // The region joins both rectangles, and its box is their union: left and top from the first,
    // right and bottom from the second.
    EXPECT_EQ(Form->UpdateRegion()->GetBox(), Rect(10, 10, 60, 80));
    TRect Pending;
    // Inside the lock the system knows of nothing to paint. Ending the lock hands over the
    // collected box in one piece.
    EXPECT_FALSE(GetUpdateRect(Form->Handle(), &Pending, false));
    Form->EndPaintLock();
    ASSERT_TRUE(GetUpdateRect(Form->Handle(), &Pending, false));
    EXPECT_EQ(Pending, Rect(10, 10, 60, 80));
    // Only the dirty box is painted again; the layered picture goes on screen once per lock.
    const Integer Presents = Form->Presents;
    Form->RenderAndPresent(false);
    EXPECT_EQ(Form->Presents, Presents + 1);
    // A partial render does not shape the window again, so the count is still the one from the
    // full render.
    EXPECT_EQ(Form->Shapes, 1);
    EXPECT_TRUE(Form->UpdateRegion()->IsEmpty());
}

TEST_F(SkinForms, TheDpiPairScalesPointsAndADockedWindowRendersAtItsHosts)
{
    TStubDesktop* Desktop = InstallDesktop();
    (void)Desktop;
    TTestSkinForm* Form = NewForm();
    Integer Display = 0, Render = 0;
    // Returns the DPI the window will have and writes the pair through the two references. Under
    // the designer the picture is drawn at 96 and stretched to the DPI asked for.
    EXPECT_EQ(Form->ChooseDpi(144, Display, Render, false), 144);
    EXPECT_EQ(Display, 144);
    EXPECT_EQ(Render, 96);
    Form->ChangeDpi(144, nullptr);
    EXPECT_EQ(Form->DisplayDpi(), 144);
    EXPECT_EQ(Form->RenderDpi(), 96);
    EXPECT_NE(Form->ScaledBuffer(), nullptr);
    const TPoint Screen = Form->TControl::ClientToScreen({150, 30});
    // Screen pixels are turned back into render pixels: 150 * 96 / 144 = 100 and 30 * 96 / 144 =
    // 20.
    EXPECT_EQ(Form->ScreenToClient(Screen), (TPoint{100, 20}));
    // The windows go before the desktop, and the rest of the test needs windows made without a
    // designer.
    Forms.clear();
    VOZDesignDesktop = nullptr;

    TTestSkinForm* Host = NewForm();
    TTestSkinForm* Docked = NewForm();
    Docked->SetParent(Host);
    // A docked window ignores the 120 it is offered and takes its host's DPI with a ratio of 1 to
    // 1, as the host does the scaling.
    EXPECT_EQ(Docked->ChooseDpi(120, Display, Render, false), Host->GetCurrentDpi());
    EXPECT_EQ(Display, 1);
    EXPECT_EQ(Render, 1);
    // Without designer or docking: the user's DPI, then the engine's override, then the monitor's.
    Host->SetCustomDpi(120);
    EXPECT_EQ(Host->ChooseDpi(144, Display, Render, true), 120);
    // Cleared to 0 so that the next source in the order gets its turn; a custom DPI would win over
    // the override.
    Host->SetCustomDpi(0);
    VOZManager()->ScalingOverride = 192;
    EXPECT_EQ(Host->ChooseDpi(144, Display, Render, true), 192);
    VOZManager()->ScalingOverride = 0;
    EXPECT_EQ(Host->ChooseDpi(144, Display, Render, true), 144);
}

TEST_F(SkinForms, TheSkinsScaleFactorsTurnTheChosenDpiIntoTheRenderPair)
{
    // A skin of 100 % and 200 %: what a window asks for, what it takes and the display / render pair.
    struct TCase
    {
        bool InBetween;
        bool Unsupported;
        Integer CustomDpi;
        Integer NewDpi;
        Integer Dpi;
        Integer Display;
        Integer Render;
    };
    // The pair is the ratio of the DPI to the factor that is drawn, in lowest terms: 144 / 96 = 3
    // / 2 and 480 / 192 = 5 / 2. It is 1 and 1 where a factor is drawn as it is.
    const TCase Cases[] = {
        {true, true, 0, 144, 144, 3, 2},   // in between, scaled from 100 %
        {false, true, 0, 144, 96, 1, 1},   // the lower of two equally close factors, unscaled
        {true, true, 0, 192, 192, 1, 1},   // a factor of its own
        {true, false, 0, 480, 192, 1, 1},  // above the highest factor: drawn at it
        {true, false, 480, 144, 480, 5, 2}, // a DPI the user chose scales past it
    };
    TVOZSkinManifest* Manifest = VOZManager()->Manifest();
    Manifest->SetSupportedScaleFactors(TVOZScalingFactors{TVOZScalingFactor::sf100, TVOZScalingFactor::sf200});
    TTestSkinForm* Form = NewForm();
    for (const TCase& C : Cases) {
        Manifest->SetAutoAdjustForInBetweenScaleFactors(C.InBetween);
        Manifest->SetAutoAdjustForUnsupportedScaleFactors(C.Unsupported);
        // The same 480 is cut to 192 when it comes from outside, but kept when the user chose it.
        Form->SetCustomDpi(C.CustomDpi);
        Integer Display = 0, Render = 0;
        EXPECT_EQ(Form->ChooseDpi(C.NewDpi, Display, Render, false), C.Dpi) << C.NewDpi << " " << C.CustomDpi;
        EXPECT_EQ(Display, C.Display) << C.NewDpi << " " << C.CustomDpi;
        EXPECT_EQ(Render, C.Render) << C.NewDpi << " " << C.CustomDpi;
    }
    // A skin without factors has only its 100 % pictures.
    Manifest->SetSupportedScaleFactors({});
    Form->SetCustomDpi(0);
    Form->ChangeDpi(144, nullptr);
    EXPECT_EQ(Form->GetCurrentDpi(), 144);
    // Compared crosswise, so that 3 to 2 and 144 to 96 both pass: what matters is the ratio, not
    // the numbers that carry it.
    EXPECT_EQ(Form->RenderDpi() * 3, Form->DisplayDpi() * 2);
    EXPECT_NE(Form->ScaledBuffer(), nullptr);
}

TEST_F(SkinForms, ScalingForTheCurrentDpiTakesTheBarsMonitorTheHostTheDesktopOr96)
{
    Null->SetMonitors({{FirstMonitor, Rect(0, 0, 1920, 1040), true, 96}, {SecondMonitor, SecondMonitor, false, 144}});
    // The skin has 150 %: the host on the 144-DPI monitor renders 1:1.
    VOZManager()->Manifest()->SetSupportedScaleFactors(
        TVOZScalingFactors{TVOZScalingFactor::sf100, TVOZScalingFactor::sf150});
    TTestSkinForm* OnSecond = NewForm(Bounds(2000, 100, 300, 200));
    TTestSkinForm* Unscaled = NewForm(Bounds(2000, 100, 300, 200));
    Unscaled->SetScaled(false);
    TTestSkinForm* Docked = NewForm(Bounds(0, 0, 100, 100));
    std::unique_ptr<TToolbarForm> Bar(TToolbarForm::Create());
    Bar->SetBoundsRect(Bounds(300, 200, 400, 150));
    Bar->SetVisible(true);
    Bar->SetToolbarMode({-1, 1, TVOZMonitorRef::EdgeTop}, TVOZFormToolBar::StateFloating);
    // Differs from the host's 144 on purpose, to show that the own choice does not count while
    // docked.
    Docked->SetCustomDpi(192);

    // The host is scaled before the other window docks, so that there is a settled DPI of 144 to
    // take over.
    OnSecond->ScaleForCurrentDPI();
    Docked->SetParent(OnSecond);
    const std::pair<TVOZBaseForm*, Integer> Cases[] = {
        {OnSecond, 144},   // the form library's rule: the monitor's
        {Unscaled, 96},    // on the 144-DPI monitor, but it does not scale
        {Docked, 144},     // its host's, not its own choice
        {Bar.get(), 144},  // its bar's monitor
    };
    for (const auto& [Form, Dpi] : Cases) {
        Form->ScaleForCurrentDPI();
        EXPECT_EQ(Form->GetCurrentDpi(), Dpi) << Form->Left();
    }
    // At 144 the skin's own 150 % pictures are drawn, so display and render are equal and no
    // stretching is needed.
    EXPECT_EQ(Docked->DisplayDpi(), Docked->RenderDpi());

    // On the design desktop the desktop's DPI, rendered at 96 and scaled.
    TStubDesktop* Desktop = InstallDesktop();
    Desktop->TargetPPI = 120;
    // The designer comes first: a window that does not scale on its own still takes the desktop's
    // 120.
    Unscaled->ScaleForCurrentDPI();
    EXPECT_EQ(Unscaled->GetCurrentDpi(), 120);
    EXPECT_EQ(Unscaled->DisplayDpi(), 120);
    EXPECT_EQ(Unscaled->RenderDpi(), 96);
    Bar.reset();
}

TEST_F(Toolbars, MarginsLieOutsideTheBarButOnItsInnerSide)
{
    // The base window keeps no magnet offsets; the border lies around a maximized window and around a
    // bar but on its inner side, where the bar's margin lies in the overhang of the opposite side.
    Form->SetBorderWidth(6);
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeLeft), TVOZFormToolBar::StateFloating);
    // On the inner side, here the right one, the overhang of -6 and the margin of 6 cancel each
    // other. The three outer sides have overhang and no margin.
    EXPECT_EQ(Form->ContentOverhang(), Rect(6, 6, -6, 6));
    EXPECT_EQ(Form->ContentMargins(), Rect(0, 0, 6, 0));
    Form->SetToolbarMode(Edge(TVOZMonitorRef::EdgeBottom), TVOZFormToolBar::StateFloating);
    EXPECT_EQ(Form->ContentOverhang(), Rect(6, -6, 6, 6));
    EXPECT_EQ(Form->ContentMargins(), Rect(0, 6, 0, 0));
    Form->RestoreNormal({100, 100}, nullptr);
    EXPECT_EQ(Form->ContentOverhang(), Rect(0, 0, 0, 0));
    EXPECT_EQ(Form->ContentMargins(), Rect(0, 0, 0, 0));
    Form->Maximize();
    EXPECT_EQ(Form->ContentMargins(), Rect(6, 6, 6, 6));
    // A maximized window has no inner side, so the border of 6 counts on all four sides in both
    // values.
    EXPECT_EQ(Form->ContentOverhang(), Rect(6, 6, 6, 6));
}

namespace {

// Paints vertical bands of 10 render pixels, in the palette of its generation.
class TBandedForm : public TTestSkinForm
{
    RTL_CLASS_INLINE(TBandedForm, TTestSkinForm)
public:
    TBandedForm() = default;

    void PaintTo(TVOZRenderBuffer* ABuffer) override
    {
        for (Integer X = 0; X < ABuffer->Width(); X += 10) {
            // The generation shifts the shade and changes the blue part. At X = 20 it is 80 in
            // generation 0 and 170 in generation 1, so repainted pixels can be told from kept
            // ones.
            const Byte Shade = Byte((X * 4 + Generation * 90) % 256);
            ABuffer->FillRectangle(Rect(X, 0, X + 10, ABuffer->Height()),
                                   zoMakeAlphaColor(255, Shade, Byte(255 - Shade), Byte(Generation * 120)));
        }
    }

    Integer Generation = 0;
};

} // namespace

TEST_F(SkinForms, AScaledWindowStretchesOnlyTheDirtyBoxAgain)
{
    (void)InstallDesktop();
    auto* Form = TBandedForm::Create();
    // Forms takes ownership, so the raw pointer is valid until the list is cleared.
    Forms.emplace_back(Form);
    Form->SetBounds(100, 100, 300, 200);
    Form->SetVisible(true);
    PumpMessages();
    Form->ChangeDpi(144, nullptr);
    // Set again because the DPI change may have altered the size, and the numbers below need
    // exactly 300 x 200.
    Form->SetBounds(100, 100, 300, 200);
    ASSERT_EQ(Form->RenderDpi(), 96);
    Form->RenderAndPresent(true);
    TVOZRenderBuffer* Scaled = Form->ScaledBuffer();
    ASSERT_NE(Scaled, nullptr);
    ASSERT_EQ(Scaled->Size(), TSize(300, 200));
    // The render picture is two thirds of the window: 300 * 96 / 144 = 200, and 200 * 96 / 144 =
    // 133 when rounded.
    EXPECT_EQ(Form->RenderBuffer()->Size(), TSize(200, 133));
    // Returns a copy, so a snapshot keeps its pixels while the buffer is painted over.
    const auto Pixels = [](TVOZRenderBuffer* ABuffer) {
        return std::vector<uint32_t>(reinterpret_cast<const uint32_t*>(ABuffer->Colors()),
                                     reinterpret_cast<const uint32_t*>(ABuffer->Colors()) + ABuffer->ColorCount());
    };
    WritePng("skinform-scaled-144", Pixels(Scaled), 300, 200);

    // Another palette, and a box of 10 x 10 render pixels dirty.
    const std::vector<uint32_t> Before = Pixels(Scaled);
    Form->Generation = 1;
    // Under the designer the desktop takes invalidations; the dirty region is the form's own.
    Form->UpdateRegion()->CombineRect(Rect(20, 20, 30, 30), TZOLRegionCombineFunc::rcmOr);
    Form->RenderAndPresent(false);
    WritePng("skinform-scaled-144-box", Pixels(Scaled), 300, 200);
    std::unique_ptr<TVOZRenderBuffer> Whole(CreateRenderBuffer(300, 200));
    // Stretches the whole render picture into a fresh buffer. Inside the refreshed box, the
    // partial stretch has to match it pixel for pixel, with no seam at its edges.
    Form->RenderBuffer()->StretchDrawTo(Whole.get());
    const std::vector<uint32_t> After = Pixels(Scaled), Expected = Pixels(Whole.get());
    // The box in display pixels, one more on each side.
    const TRect Refreshed = Rect(29, 29, 46, 46);
    Integer Changed = 0;
    for (Integer Y = 0; Y < 200; ++Y)
        for (Integer X = 0; X < 300; ++X) {
            const size_t I = size_t(Y * 300 + X);
            if (Refreshed.Contains({X, Y})) {
                ASSERT_EQ(After[I], Expected[I]) << X << "," << Y;
                Changed += After[I] != Before[I];
            } else {
                // Outside the box the old palette must survive, which shows that nothing more than
                // the box was stretched again.
                ASSERT_EQ(After[I], Before[I]) << X << "," << Y << " outside the box";
            }
        }
    // The box holds 17 * 17 = 289 pixels, and more than 225 of them must differ. Without this the
    // test would also pass if nothing had been repainted.
    EXPECT_GT(Changed, 15 * 15);
    Forms.clear();
    VOZDesignDesktop = nullptr;
}

TEST_F(SkinForms, TheWindowLayersInvalidationAndUpdateGoThroughTheDirtyRegion)
{
    std::unique_ptr<TPresentedForm> Form(TPresentedForm::Create());
    Form->SetBounds(100, 100, 300, 200);
    Form->SetVisible(true);
    Form->RenderAndPresent(true);
    // Empties the queue after the first render, so the pending rectangle read below comes from
    // Invalidate.
    PumpMessages();
    Form->Invalidate();
    TRect Content;
    Form->GetContentRect(Content);
    // Invalidating the window marks its content rectangle in its own dirty region, and the system
    // gets the same rectangle. The two must agree, or the paint message would cover another area
    // than the render.
    EXPECT_EQ(Form->UpdateRegion()->GetBox(), Content);
    TRect Pending;
    ASSERT_TRUE(GetUpdateRect(Form->Handle(), &Pending, false));
    EXPECT_EQ(Pending, Content);
    // Paints without waiting for the message loop, so the system has nothing pending straight
    // afterwards.
    Form->Update();
    EXPECT_FALSE(GetUpdateRect(Form->Handle(), &Pending, false)) << "painted at once";
}
