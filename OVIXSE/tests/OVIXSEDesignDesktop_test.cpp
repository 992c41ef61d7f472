/*
 * Covers the desktop's own state: which forms it hosts and activates, the zoom, the tabs, stored
 * settings and view state, the layout of master and child forms, and the painting. Forms made
 * through the fixture become children of the desktop, which alone draws them, so picture checks
 * read pixels of the desktop after PumpMessages. Several tests hang a small counter on an event to
 * show how often the desktop reports a change. Others destroy a linked object and check that the
 * desktop's pointer to it is cleared.
 */
#include "OVIXSEDesignDesktop.h"

#include "DesignDesktopTest.h"
#include "OVIXSEControls.h"

#include "VOZ.Forms.Impl.h"
#include "VOZ.Layout.h"
#include "VOZ.RenderBuffer.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.ObjectInspector.h"

#include "Graphics.Bitmap.h"
#include "RTL.Exceptions.h"
#include "RTL.Properties.h"
#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TEST_F(DesignDesktop, FormsMadeWhileTheSlotIsSetAreNativelessChildren)
{
    TTestSkinForm* Form = NewForm();
    EXPECT_EQ(Form->Parent(), Desktop);
    // Forces the handle to exist, so the missing native window is a property of the form and not
    // just of a handle that was never made.
    Form->HandleNeeded();
    EXPECT_EQ(Null->NativeOf(Form->Handle()), nullptr);
    EXPECT_TRUE(Form->IsDesignChild());
    EXPECT_EQ(TVOZDesigner::GetControl(), Desktop);
    EXPECT_EQ(TVOZDesigner::GetTargetPPI(), 96);
    // The engine may change a form only while the desktop does.
    EXPECT_FALSE(TVOZDesigner::AllowFormChange(Form));
    // The form is visible after this call although 0 is passed, so the second argument must not be
    // read as "hide".
    Desktop->SetObjectVisible(Form, 0);
    EXPECT_TRUE(Form->Visible());
    // The flag covers only the duration of the change and has to be off again afterwards.
    EXPECT_FALSE(Desktop->State() & dsfChangingVisibility);
}

TEST_F(DesignDesktop, ZoomIsClampedAndSetsTheTargetPPI)
{
    Integer Changes = 0;
    struct TCounter
    {
        Integer* Count;
        void Changed(TObject*) { ++*Count; }
    } Counter{&Changes};
    Desktop->OnZoomFactorChanged = TNotifyEvent(&Counter, &TCounter::Changed);
    struct TCase
    {
        // Set is the zoom asked for, PPI the resulting resolution, and Read the zoom as reported
        // afterwards.
        Integer Set, PPI, Read;
    };
    // The zoom is limited to 100..500 and the PPI is 96 times it, rounded: 600 becomes 500 and 480
    // PPI, 50 becomes 100 and 96 PPI. For 333 the product 319.68 rounds to 320, which still reads
    // back as 333.
    const TCase Cases[] = {{125, 120, 125}, {600, 480, 500}, {50, 96, 100}, {150, 144, 150}, {333, 320, 333}};
    for (const TCase& C : Cases) {
        Desktop->SetZoomFactor(C.Set);
        EXPECT_EQ(Desktop->TargetPPI(), C.PPI) << C.Set;
        EXPECT_EQ(Desktop->ZoomFactor(), C.Read) << C.Set;
        EXPECT_EQ(TVOZDesigner::GetTargetPPI(), C.PPI) << C.Set;
    }
    // Each case ends on a zoom different from the one before (125, 500, 100, 150, 333), so five
    // settings give five events.
    EXPECT_EQ(Changes, 5);
    Desktop->SetZoomFactor(100);
    // 40 is raised to 100, which is already set, so only the call above adds to the count.
    Desktop->SetZoomFactor(40);
    EXPECT_EQ(Changes, 6) << "an unchanged zoom fires nothing";
}

TEST_F(DesignDesktop, AChildSceneWithoutItsOwnTabCannotBeActivated)
{
    TTestSkinForm* Master = NewForm();
    Master->SetName(u"Master");
    TTestSkinForm* Child = NewScene(u"Child");
    Child->SetMasterForm(Master);
    Desktop->SetActiveForm(Master);
    try {
        // The desktop must refuse before it changes anything: the master is still the active form
        // after the exception.
        Desktop->SetActiveForm(Child);
        FAIL() << "no exception";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"The Form cannot be displayed separatelly from the MasterForm");
    }
    EXPECT_EQ(Desktop->ActiveForm(), Master);
    EXPECT_FALSE(Desktop->CanHaveTab(Child));
    // With tabs of their own, a free child scene may stand alone.
    Desktop->SetShowChildrenFormsInSeparateTabs(true);
    EXPECT_TRUE(Desktop->CanHaveTab(Child));
    Desktop->SetActiveForm(Child);
    EXPECT_EQ(Desktop->ActiveForm(), Child);
    EXPECT_TRUE(Shows(Child));
    // The child now stands alone, so its master is hidden rather than shown beside it.
    EXPECT_FALSE(Shows(Master));
}

TEST_F(DesignDesktop, TabsFollowTheFormsAndAProjectLoadActivatesTheFirst)
{
    TOVIXSEDesktopTabs* Tabs = TOVIXSEDesktopTabs::Create(Host.get());
    Tabs->SetParent(Host.get());
    TTestSkinForm* A = NewForm();
    A->SetName(u"A");
    A->SetCaption(u"Form A");
    TTestSkinForm* B = NewForm();
    B->SetName(u"B");
    B->SetCaption(u"Form B");
    TTestSkinForm* Child = NewScene(u"Child");
    // With a master the child gets no tab, so three forms give two tabs.
    Child->SetMasterForm(A);
    Desktop->SetDesktopTabs(Tabs);
    Desktop->BeginProjectLoading();
    // Activating B during the load is there to be overruled: EndProjectLoading goes to the first
    // tab, A.
    Desktop->SetActiveForm(B);
    Desktop->EndProjectLoading();
    ASSERT_EQ(Tabs->Tabs()->Count(), 2);
    EXPECT_EQ(Tabs->Tabs()->Items(0)->Caption(), u"Form A");
    EXPECT_EQ(Tabs->ActiveIndex(), 0);
    EXPECT_EQ(Desktop->ActiveForm(), A);
    // The active form and its children show; the others do not.
    EXPECT_TRUE(Shows(A));
    EXPECT_TRUE(Shows(Child));
    EXPECT_FALSE(Shows(B));
    Tabs->SetActiveIndex(1);
    EXPECT_EQ(Desktop->ActiveForm(), B);
    EXPECT_FALSE(Shows(A));
    EXPECT_FALSE(Shows(Child));
    // A form that goes takes its tab with it at the next rebuild.
    Forms.erase(Forms.begin() + 1);
    // The link to the destroyed form is cleared at once, while its tab waits for the rebuild. The
    // rebuild then activates A, the form that is left. B is a dangling pointer from here on.
    EXPECT_EQ(Desktop->ActiveForm(), nullptr);
    Desktop->RebuildForms();
    EXPECT_EQ(Tabs->Tabs()->Count(), 1);
    EXPECT_EQ(Desktop->ActiveForm(), A);
}

TEST_F(DesignDesktop, StructureNotificationsOfOneChangeGiveOneRebuild)
{
    Integer Rebuilds = 0;
    struct TCounter
    {
        Integer* Count;
        void Changed(TObject*) { ++*Count; }
    } Counter{&Rebuilds};
    Desktop->OnStructureChanged = TNotifyEvent(&Counter, &TCounter::Changed);
    Desktop->RebuildForms();
    // Takes the number of events one direct rebuild raises as the measure, so the test does not
    // depend on how many that is.
    const Integer PerRebuild = Rebuilds;
    ASSERT_GT(PerRebuild, 0);
    Rebuilds = 0;
    for (Integer I = 0; I < 3; ++I)
        TVOZDesigner::NotifyStructureChanged();
    EXPECT_EQ(Rebuilds, 0) << "queued, not run";
    PumpMessages();
    // Three notifications raise as many events as one rebuild, so they were merged into a single
    // queued one.
    EXPECT_EQ(Rebuilds, PerRebuild);
    // Ignored while a project loads.
    Rebuilds = 0;
    Desktop->BeginProjectLoading();
    TVOZDesigner::NotifyStructureChanged();
    PumpMessages();
    EXPECT_EQ(Rebuilds, 0);
    // A desktop that goes drops its queued rebuild.
    Desktop->EndProjectLoading();
    TVOZDesigner::NotifyStructureChanged();
    // The global slot is cleared before the host goes, so it does not keep pointing at the desktop
    // destroyed with it.
    VOZDesignDesktop = nullptr;
    Host.reset();
    // There is no expectation here: the pump would deliver a rebuild still queued for the
    // destroyed desktop, and the test passes by getting through it.
    PumpMessages();
}

TEST_F(DesignDesktop, TheViewStateKeepsTheSearchTextsAndMissingNodesGiveEmptyOnes)
{
    TZOLSearchEdit* Search = TZOLSearchEdit::Create(Host.get());
    Search->SetParent(Host.get());
    TZOLObjectInspector* Inspector = TZOLObjectInspector::Create(Host.get());
    Inspector->SetParent(Host.get());
    Desktop->SetStructureBrowserSearchBox(Search);
    Desktop->SetObjectInspector(Inspector);
    Search->SetText(u"old");

    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    // Only the inspector's node is written. The structure node is left out on purpose, so that
    // loading has to replace the "old" text with an empty one.
    Document->NodeByPath({u"SkinEditor", u"view", u"oi"}, true)->Attributes()->SetValue(u"search", u"Color");
    Desktop->LoadViewState(Document.get());
    EXPECT_EQ(Inspector->SearchText(), u"Color");
    EXPECT_EQ(Search->Text(), u"");

    Search->SetText(u"Button");
    const std::unique_ptr<TZOLXMLDocument> Saved(TZOLXMLDocument::Create());
    Desktop->SaveViewState(Saved.get());
    TZOLXMLNode* Node = nullptr;
    // FindNodeByPath is called without the create flag used above, so it proves that saving made
    // the node. The assertion guards the use of Node below.
    ASSERT_TRUE(Saved->FindNodeByPath({u"SkinEditor", u"view", u"structure"}, Node));
    EXPECT_EQ(Node->Attributes()->GetValue(u"search"), u"Button");
    // An empty document gets the path and empty texts.
    const std::unique_ptr<TZOLXMLDocument> Empty(TZOLXMLDocument::Create());
    // Loading writes to the document too: the missing path is created on the way, as the check on
    // Empty shows.
    Desktop->LoadViewState(Empty.get());
    EXPECT_EQ(Search->Text(), u"");
    EXPECT_EQ(Inspector->SearchText(), u"");
    EXPECT_TRUE(Empty->FindNodeByPath({u"SkinEditor", u"view"}, Node));
    // A linked companion that goes leaves no dangling link.
    delete Search;
    EXPECT_EQ(Desktop->StructureBrowserSearchBox(), nullptr);
}

TEST_F(DesignDesktop, DefaultSettingsLeaveNoKeysAndOthersRoundTrip)
{
    TZOLIniFile Config;
    // Keys from earlier are planted first, because saving a default value has to delete its key
    // and not merely skip it.
    Config.WriteInteger(u"SkinEditor", u"ZoomFactor", 300);
    Config.WriteBool(u"SkinEditor", u"DockChildren", true);
    Desktop->SaveSettings(&Config, u"SkinEditor");
    TZOLStringList Keys;
    Config.ReadKeys(u"SkinEditor", &Keys);
    EXPECT_EQ(Keys.Count(), 0);

    Desktop->SetZoomFactor(200);
    Desktop->SetSnapElementsToGuidelines(false);
    Desktop->SetAllowSelectElementsViaRMB(true);
    Desktop->SaveSettings(&Config, u"SkinEditor");
    Config.ReadKeys(u"SkinEditor", &Keys);
    // One key for each of the three settings that differ from their defaults; the others still
    // leave none.
    EXPECT_EQ(Keys.Count(), 3);
    EXPECT_EQ(Config.ReadInteger(u"SkinEditor", u"ZoomFactor", 0), 200);

    const std::unique_ptr<TForm> Other(TForm::Create(nullptr));
    TOVIXSEDesignDesktop* Second = TOVIXSEDesignDesktop::Create(Other.get());
    // Out of range on purpose: a stored zoom passes through the same limit as one set in code and
    // comes out as 500.
    Config.WriteInteger(u"SkinEditor", u"ZoomFactor", 900);
    Second->LoadSettings(&Config, u"SkinEditor");
    EXPECT_EQ(Second->ZoomFactor(), 500);
    EXPECT_FALSE(Second->SnapElementsToGuidelines());
    EXPECT_TRUE(Second->AllowSelectElementsViaRMB());
    // Never changed and so never stored; a missing key leaves the default in force.
    EXPECT_TRUE(Second->Antialiasing());
    // The global follows the desktop created last, even while the first one still exists.
    EXPECT_EQ(OVIXSEDesignDesktop, Second);
}

TEST(DesignDesktopHelper, DisplayNamesAndVisibility)
{
    EXPECT_EQ(TOVIXSEDesignDesktopHelper::GetDisplayName(nullptr), u"<unassigned>");
    const std::unique_ptr<TVOZLayoutTexture> Item(TVOZLayoutTexture::Create());
    // Without a name the class name in angle brackets stands in, so a display name is not
    // necessarily a component name.
    EXPECT_EQ(TOVIXSEDesignDesktopHelper::GetDisplayName(Item.get()), u"<TVOZLayoutTexture>");
    Item->SetName(u"Background");
    EXPECT_EQ(TOVIXSEDesignDesktopHelper::GetDisplayName(Item.get()), u"Background");
    Item->SetVisible(true);
    EXPECT_TRUE(TOVIXSEDesignDesktopHelper::GetVisible(Item.get()));
    TOVIXSEDesignDesktopHelper::SetVisible(Item.get(), false);
    EXPECT_FALSE(TOVIXSEDesignDesktopHelper::GetVisible(Item.get()));
    const std::unique_ptr<TComponent> Other(TComponent::Create(nullptr));
    EXPECT_FALSE(TOVIXSEDesignDesktopHelper::GetVisible(Other.get()));
    // A plain component has no visibility to set. The call has no expectation after it; it only
    // has to return.
    TOVIXSEDesignDesktopHelper::SetVisible(Other.get(), true);
}

// ---- Layout ----

TEST_F(DesignDesktop, LayoutVectors)
{
    TTestSkinForm* Master = NewForm(Bounds(0, 0, 200, 100));
    {
        // The first argument says whether free children have tabs of their own, the second is the
        // scroll position added to the forms' places.
        TOVIXSEDesignDesktopLayoutCalculator Calculator(false, {-30, -20});
        TRect R;
        Calculator.Calculate(Master, R);
        EXPECT_EQ(Master->BoundsRect(), Bounds(-22, -12, 200, 100)) << "(8, 8) minus the scroll";
        // The extent is reported without the scroll: the form sits at (8 - 30, 8 - 20), but the
        // rectangle still starts at (8, 8).
        EXPECT_EQ(R, Bounds(8, 8, 200, 100));
    }
    TTestSkinForm* Left = NewForm(Bounds(0, 0, 100, 60));
    Left->SetMasterForm(Master);
    Left->MasterFormPin()->SetSide(0);
    // The margin of 4 lets the pinned child and the master overlap.
    Left->MasterFormPin()->SetMargins(Rect(4, 0, 0, 0));
    Left->MasterFormPin()->SetPinned(true);
    ASSERT_TRUE(Left->MasterFormPin()->IsPinned());
    {
        TOVIXSEDesignDesktopLayoutCalculator Calculator(false, {});
        TRect R;
        Calculator.Calculate(Master, R);
        // The child is 100 wide and starts at 8, and the master overlaps it by 4: 8 + 100 - 4 =
        // 104. The joint width is 100 + 200 - 4 = 296.
        EXPECT_EQ(Master->Left(), 104);
        EXPECT_EQ(Master->Top(), 8);
        EXPECT_EQ(R, Bounds(8, 8, 296, 100)) << "the pinned child widens the extent";
    }
    // Two free children that belong to no site of the master stack in a column right of the layout.
    TTestSkinForm* First = NewForm(Bounds(0, 0, 50, 40));
    TTestSkinForm* Second = NewForm(Bounds(0, 0, 70, 30));
    First->SetMasterForm(Master);
    Second->SetMasterForm(Master);
    {
        TOVIXSEDesignDesktopLayoutCalculator Calculator(false, {});
        TRect R;
        Calculator.Calculate(Master, R);
        // The pinned layout ends at 8 + 296 = 304 and the column begins 10 further right. The
        // second child follows directly below the first, at 8 + 40 = 48, and its width of 70 sets
        // the right end at 384.
        EXPECT_EQ(First->BoundsRect(), Bounds(314, 8, 50, 40));
        EXPECT_EQ(Second->BoundsRect(), Bounds(314, 48, 70, 30));
        EXPECT_EQ(R.Right, 384);
    }
    // With separate tabs free children are neither measured nor placed.
    First->SetBounds(1, 2, 50, 40);
    {
        TOVIXSEDesignDesktopLayoutCalculator Calculator(true, {});
        TRect R;
        Calculator.Calculate(Master, R);
        // The pinned child still counts with separate tabs, so the extent falls back to 296 and
        // not to the master's 200.
        EXPECT_EQ(First->BoundsRect(), Bounds(1, 2, 50, 40));
        EXPECT_EQ(R, Bounds(8, 8, 296, 100));
    }
}

// ---- Painting ----

TEST_F(DesignDesktop, FormsAreDrawnByTheDesktopAtItsZoom)
{
    TVOZForm* Main = NewSkinForm(u"Main", 200, 120, TAlphaColor(0xFF2080E0u));
    TVOZForm* Panel = NewSkinForm(u"Panel", 80, 40, TAlphaColor(0xFFE08020u));
    Panel->SetMasterForm(Main);
    Desktop->SetActiveForm(Main);
    PumpMessages();
    WriteControlPng("DesignDesktop_100", Null, Desktop);
    EXPECT_EQ(Main->BoundsRect(), Bounds(8, 8, 200, 120));
    EXPECT_EQ(At({100, 60}), 0x2080E0u);
    EXPECT_EQ(At({4, 4}), 0x515151u);
    // The column starts at 8 + 200 + 10 = 218, so the 80 x 40 panel covers 218..298 by 8..48.
    EXPECT_EQ(At({250, 20}), 0xE08020u) << "a free child in the column";

    Desktop->SetZoomFactor(200);
    PumpMessages();
    WriteControlPng("DesignDesktop_200", Null, Desktop);
    // The zoom doubles the form's size but not the 8 pixel border before it.
    EXPECT_EQ(Main->BoundsRect(), Bounds(8, 8, 400, 240));
    EXPECT_EQ(At({390, 230}), 0x2080E0u);

    // A translucent ground shows the checker; a selected scene its red frame.
    Desktop->Style()->ColorContent1()->SetValue(TAlphaColor(0x40000000u));
    Desktop->SetSelectedObject(Main);
    PumpMessages();
    WriteControlPng("DesignDesktop_200_translucent_selected", Null, Desktop);
    // The form ends at y = 248, so a frame line at 400 can only belong to the lines drawn across
    // the whole desktop.
    EXPECT_EQ(At({8, 400}), 0xFF0000u) << "the frame line runs across the desktop";
    EXPECT_NE(At({700, 600}), At({708, 600})) << "the checker";

    const std::unique_ptr<TBitmap> Snapshot(Desktop->CreateSnapshot());
    // The snapshot reaches from the desktop's origin to the far edges of the forms: the panel's
    // right edge, and 8 + 240 = 248 for the height.
    ASSERT_EQ(Snapshot->GetWidth(), Panel->BoundsRect().Right);
    ASSERT_EQ(Snapshot->GetHeight(), 248);
    EXPECT_EQ(Snapshot->ScanLine(0)[0], 0u) << "transparent where no form is";
    // The top byte is alpha and is masked off, so only the colour is compared.
    EXPECT_EQ(Snapshot->ScanLine(100)[100] & 0xFFFFFF, 0x2080E0u);
    std::vector<uint32_t> Pixels;
    for (Integer Y = 0; Y < Snapshot->GetHeight(); ++Y)
        Pixels.insert(Pixels.end(), Snapshot->ScanLine(Y), Snapshot->ScanLine(Y) + Snapshot->GetWidth());
    WritePng("DesignDesktop_snapshot", Pixels, Snapshot->GetWidth(), Snapshot->GetHeight());
}

TEST_F(DesignDesktop, ADoubledFormOnTheGroundHasItsStretchedPictureBlendedOverTheGround)
{
    // A translucent form with an opaque bar, at 200 %: the desktop's pixels under it are the scaled
    // picture over the ground, as filling the ground and blending the picture gives them.
    TVOZForm* Glass = NewSkinForm(u"Glass", 60, 40, zoMakeAlphaColor(128, 224, 128, 32));
    auto* Bar = TVOZLayoutTexture::Create();
    Bar->Color()->SetValue(TAlphaColor(0xFF2040C0u));
    Bar->SetAlignment(TVOZLayoutAlignment::laLeft);
    // 15 wide before scaling, so the opaque bar takes 30 of the picture's 120 columns.
    Bar->SizeMinimal()->SetWidth(15);
    Bar->SetParent(Glass->Layout());
    Desktop->SetActiveForm(Glass);
    Desktop->SetZoomFactor(200);
    PumpMessages();
    // The form renders at half the resolution at which it is shown, so its picture is a stretched
    // one; without that the test would not reach the stretched case.
    ASSERT_EQ(Glass->DisplayDpi(), Glass->RenderDpi() * 2);
    WriteControlPng("DesignDesktop_200_glass", Null, Desktop);
    TVOZRenderBuffer* Picture = Glass->ScaledBuffer();
    ASSERT_EQ(Picture->Size(), TSize(120, 80));
    // Compose works in screen coordinates, so the form's corner is converted first. The area has
    // the picture's size, and one index then serves both.
    const TPoint S = Desktop->ClientToScreen(Glass->BoundsRect().TopLeft());
    const std::vector<uint32_t> Shown = Null->Compose(Bounds(S.X, S.Y, 120, 80));
    const uint32_t Ground = 0x515151;
    Integer Blended = 0;
    for (Integer I = 0; I < Picture->ColorCount(); ++I) {
        const TZOLPixel32 P = Picture->Colors()[I];
        const uint32_t Source = uint32_t(P.R) << 16 | uint32_t(P.G) << 8 | P.B;
        uint32_t Expected = 0;
        for (Integer Shift = 0; Shift < 24; Shift += 8) {
            // Divides by 255 with rounding. For the ground's 0x51 and an alpha of 128: 81 * 127 =
            // 10287, and the result is 40.
            const uint32_t Under = (((Ground >> Shift & 0xFF) * (255u - P.A) + 0x80) * 0x101) >> 16;
            // The picture's colour is added without multiplying by alpha, as it already contains
            // it. The cap at 255 keeps one channel from spilling into the next.
            Expected |= std::min<uint32_t>(Under + (Source >> Shift & 0xFF), 255) << Shift;
        }
        ASSERT_EQ(Shown[size_t(I)] & 0xFFFFFF, Expected) << I % 120 << "," << I / 120;
        // Counts pixels that are neither clear nor opaque. Without the bar 90 x 80 = 7200 remain,
        // well over the 4000 asked for, so the comparison cannot pass on opaque pixels alone.
        Blended += P.A > 0 && P.A < 255;
    }
    EXPECT_GT(Blended, 4000) << "most of the picture is translucent";
    EXPECT_EQ(At({2, 2}), Ground);
    EXPECT_EQ(At({Glass->BoundsRect().Right + 2, 20}), Ground);
}

TEST_F(DesignDesktop, AFormsOwnPaintLeavesTheDesktopsPicture)
{
    TVOZForm* Main = NewSkinForm(u"Main", 100, 80, TAlphaColor(0xFF20E080u));
    Desktop->SetActiveForm(Main);
    PumpMessages();
    // The form asks for a repaint of a part: the desktop redraws that part from the form's picture.
    auto* Fill = static_cast<TVOZLayoutTexture*>(Main->Layout()->GetItem(0));
    // Only the colour of the layout item changes; no call on the desktop follows, so the new pixel
    // proves that the form's request reached it.
    Fill->Color()->SetValue(TAlphaColor(0xFF102030u));
    PumpMessages();
    EXPECT_EQ(At({50, 40}), 0x102030u);
    // Makes the form paint itself at once, outside the desktop's own drawing. The pixel must keep
    // the colour the desktop drew.
    RedrawWindow(Main->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    EXPECT_EQ(At({50, 40}), 0x102030u);
}

TEST_F(DesignDesktop, CompanionsAreLinkedThroughPublishedProperties)
{
    TOVIXSERuler* Ruler = TOVIXSERuler::Create(Host.get());
    // Sets the link by property name, as a form loader would, and the typed getter then has to
    // return the same object.
    GetPropInfo(Desktop, u"RulerHorz")->SetObject(Desktop, Ruler);
    EXPECT_EQ(Desktop->RulerHorz(), Ruler);
    // Names are checked for existence only, so renaming a published property shows up here by its
    // name.
    for (const char16_t* Name :
         {u"ComponentBar", u"DesktopTabs", u"PopupMenuForGuideline", u"ObjectInspector", u"QuickAccessToolbarImages",
          u"QuickAccessToolbarItems", u"RulerVert", u"StructureBrowser", u"StructureBrowserSearchBox", u"Style",
          u"StyleHatch", u"OnDockChildrenForms", u"OnRename", u"OnSelectionChanged", u"OnStructureChanged",
          u"OnUpdatePlaceInfo", u"OnVisibleChanged", u"OnZoomFactorChanged"})
        EXPECT_NE(GetPropInfo(Desktop, Name), nullptr) << UTF8Encode(Name);
    const TPropInfo* Orientation = GetPropInfo(Ruler, u"Orientation");
    ASSERT_NE(Orientation, nullptr);
    // Enumeration properties are set through their ordinal value, hence the cast.
    Orientation->SetOrd(Ruler, Int64(TOVIXSERulerOrientation::roVertical));
    EXPECT_EQ(Ruler->Orientation(), TOVIXSERulerOrientation::roVertical);
    // Either condition is enough: an untouched colour counts as default or is reported as not
    // stored.
    EXPECT_TRUE(GetPropInfo(Ruler->Style(), u"ColorCursor")->IsDefaultValue(Ruler->Style()) ||
                !GetPropInfo(Ruler->Style(), u"ColorCursor")->IsStored(Ruler->Style()));
    // Deleting the ruler must reach the desktop even though the link was made through the property
    // and not the setter.
    delete Ruler;
    EXPECT_EQ(Desktop->RulerHorz(), nullptr);
}

} // namespace
