/*
 * Builds the skin editor's main window, joins its parts and carries the window's state between
 * runs. The constructor makes the controls in code, then the project manager, the core hook and
 * the providers; AfterConstruction loads texts and settings and may open a project, and
 * BeforeDestruction undoes this in a fixed order. The design desktop is the centre: it is handed
 * the inspector, structure tree, rulers and tabs, and reports back through events. The project
 * manager calls the window around loading and saving, so drawing locks and view state are handled
 * here. Debug text from scripts reaches the log through one global pointer to the window.
 */
#include "OVIXSEMain.h"

#include "OVIXOptionFrameLang.h"
#include "OVIXSE.ComponentBar.h"
#include "OVIXSE.ComponentInfos.h"
#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.ScriptEditor.h"
#include "OVIXSE.Helpers.h"
#include "OVIXSE.Options.Dialog.h"
#include "OVIXSE.Providers.h"
#include "OVIXSEControls.h"
#include "OVIXSEDesignDesktop.QAT.h"
#include "OVIXSEDesignDesktop.h"
#include "OVIXSEOptionsFrameEditing.h"
#include "OVIXSEOptionsFrameEditor.h"
#include "OVIXSEOptionsFrameFonts.h"
#include "OVIXSEOptionsFrameHints.h"
#include "OVIXSEOptionsFrameInfo.h"
#include "OVIXSEOptionsFrameTray.h"

#include "VOZ.Forms.Impl.h"
#include "VOZ.Manager.h"
#include "VOZ.Providers.Notification.h"
#include "VOZ.Providers.PlayingFileInfo.h"
#include "VOZ.Providers.Playlists.h"
#include "VOZ.Providers.Scrobbler.h"
#include "VOZ.Providers.Time.h"
#include "VOZ.Script.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.h"
#include "VOZ.Types.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.DialogsData.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Docking.h"
#include "ZOL.UI.Controls.ImageComboBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.Language.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.ObjectInspector.h"
#include "ZOL.Utils.FileSystem.h"

#include "OS.CommandLine.h"
#include "RTL.DateTime.h"
#include "RTL.Strings.h"
#include "RTL.Threads.h"
#include "UI.Application.h"
#include "UI.MessageQueue.h"
#include "ZOL.UI.ImageList.h"

#include <filesystem>

RTL_DEFINE_CLASS(TOVIXSEMainForm);

namespace {

// Set as the last step of the constructor and cleared as the first step of BeforeDestruction, so
// outside callers reach the window only between those points. It does not own the window.
TOVIXSEMainForm* GMainForm = nullptr;

// The options dialog's About button.
void RunAboutBox()
{
    // The callback is tested again at the time of the click, as it is read from the dialogs table
    // on each call and not kept from construction.
    if (OVIXSEDialogs().About) OVIXSEDialogs().About();
}

// Loading and saving share this section of the settings file. Its absence also tells LoadSettings
// that the editor has not stored anything yet.
constexpr const char16_t* SSection = u"SkinEditor";

} // namespace

// ---- Start-up ----

void OVIXSEInitialize()
{
    // The flag is set before the work starts, so a second or nested call returns at once.
    static bool Done = false;
    if (Done) return;
    Done = true;
    TOVIXCore::SetDefaultUserMode(false);
    // The hook can be installed before a window exists, because the free function looks up the
    // window for each message.
    ScriptDebugMessageProc = [](const UnicodeString& AText) { AddDebugMessage(AText); };
    SetOptionsDialogClass(ClassOf<TOVIXSEOptionsDialog>());
    // The profile, language and help folders.
    TOVIXCore::SetCreatedFolders(517);
}

void OVIXSERegisterPlayerProviders()
{
    TOVIXCore* Core = TOVIXCore::GetInstance();
    RegisterNotificationService(Core);
    RegisterFileInfoProviders(Core);
    RegisterLocalizationProvider(Core);
    RegisterPlaylistProviders(Core);
    RegisterScrobblerProvider(Core);
}

// Text that arrives while no window is registered is dropped, not kept for later.
void AddDebugMessage(const UnicodeString& AText)
{
    if (GMainForm) GMainForm->AddDebugMessage(AText);
}

// ---- Construction ----

TOVIXSEMainForm::TOVIXSEMainForm(TComponent* AOwner) : TImplements(AOwner)
{
    // The choice between handler and null is made once per window, so an About callback assigned
    // after construction is not picked up by this call.
    SetOptionsAboutProc(OVIXSEDialogs().About ? &RunAboutBox : nullptr);
    SetName(u"OVIXSEMainForm");
    // The steps below use the design desktop, the dock site, the palette and the menus, so the
    // controls have to exist first.
    CreateComponents();
    SetCaption(OVIXSEProductName);
    // Other code reaches the desktop through this global. It is a plain pointer to a control of
    // this window, which is why BeforeDestruction sets it back to null.
    VOZDesignDesktop = static_cast<IVOZDesignDesktop*>(DesignDesktop);
    TOVIXSEHelper::RegisterSkinFormats();
    // The manager gets the window as its project owner and may call back into it, so it must be
    // released before the window goes.
    FProjectManager.reset(
        TOVIXSEProjectManager::Create(static_cast<IOVIXSEProjectOwner*>(this), VOZManager()));
    // The result is remembered so that BeforeDestruction removes the hook only if it was really
    // set.
    FHooked = Succeeded(TOVIXCore::GetInstance()->Dispatcher()->Hook(this));
    // This snapshot holds the layout as built in code. It has to be taken here, before
    // LoadSettings puts the user's saved layout over it.
    DefaultLayout.reset(TZOLXMLDocument::Create());
    dpMain->LayoutSave(DefaultLayout.get());
    TOVIXSEProviders::RegisterServices();
    TOVIXSEProviders::RegisterProviders();
    TOVIXSEProviders::RegisterDemoData();
    cbPalette->SetDarkMode(TZOLApplication::IsDarkMode());
    DesktopTabs->SetDarkMode(TZOLApplication::IsDarkMode());
    FillZoomList();
    FillHighlightMenu();
    RegisterPalette();
    RegisterOptionPages();
    // Comes last, so a debug message raised during construction does not reach a half-built
    // window.
    GMainForm = this;
}

TOVIXSEMainForm::~TOVIXSEMainForm() = default;

TOVIXSEMainForm* TOVIXSEMainForm::Instance()
{
    return GMainForm;
}

// Work that may open a project waits until the constructor has finished. Texts are set first, then
// the settings are loaded, and the commands are updated last to match whatever selection and
// project came out of that.
void TOVIXSEMainForm::AfterConstruction()
{
    TZOLLocalizableForm::AfterConstruction();
    LocalizationChanged();
    LoadSettings();
    UpdateSelectionCommands();
}

// The order matters: outside callers are cut off first, the settings are saved while project and
// controls still exist, and the providers, hook and queued calls are removed before the objects
// they may refer to are freed.
void TOVIXSEMainForm::BeforeDestruction()
{
    GMainForm = nullptr;
    DesignDesktop->SetActiveForm(nullptr);
    // Saved before the project is closed, because the LastProject entry is taken from the
    // manager's file name.
    SaveSettings();
    FProjectManager->Close();
    VOZDesignDesktop = nullptr;
    TOVIXSEProviders::Unregister();
    if (FHooked) (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(this);
    FHooked = false;
    // RebuildQueued leaves a closure that captures this window. One still waiting in the queue
    // would otherwise run on a destroyed object.
    TThread::RemoveQueuedEvents(this);
    DefaultLayout.reset();
    FProjectManager.reset();
    TZOLLocalizableForm::BeforeDestruction();
}

namespace {

// The owner frees the control and the parent shows it, so callers keep plain pointers and never
// delete them. The parent is set last, when name and alignment are already known.
template <class T>
T* Make(TComponent* AOwner, TWinControl* AParent, const UnicodeString& AName, TAlign AAlign)
{
    T* Control = T::Create(AOwner);
    Control->SetName(AName);
    Control->SetAlign(AAlign);
    Control->SetParent(AParent);
    return Control;
}

// The component name doubles as the first caption and stays until other code, such as
// UpdateInspectorCaption, sets a better one.
TZOLDockPanel* MakePanel(TComponent* AOwner, TZOLDockGroup* AGroup, const UnicodeString& AName, TAlign AAlign)
{
    auto* Panel = TZOLDockPanel::Create(AOwner);
    Panel->SetName(AName);
    Panel->SetCaption(AName);
    Panel->SetAlign(AAlign);
    Panel->SetParent(AGroup);
    return Panel;
}

// Width or height is left to the caller, since which of the two counts depends on the alignment: a
// left group gets a custom width, a bottom group a custom height.
TZOLDockGroup* MakeGroup(TComponent* AOwner, TZOLDockGroup* AParent, const UnicodeString& AName,
                         TZOLDockGroupLayout ALayout, TAlign AAlign)
{
    auto* Group = TZOLDockGroup::Create(AOwner);
    Group->SetName(AName);
    Group->SetLayout(ALayout);
    Group->SetAlign(AAlign);
    Group->SetParent(AParent);
    return Group;
}

} // namespace

// Each step uses what the earlier ones made: the menus and the toolbar take the actions, and the
// docked panels take the popup menus and the palette from the toolbar. Moving a step up would hand
// null pointers to the controls.
void TOVIXSEMainForm::CreateComponents()
{
    SetClientWidth(1008);
    SetClientHeight(681);
    // Constraints count the whole window, while the client size leaves out the frame. 1024 by 720
    // against 1008 by 681 allows 16 and 39 pixels for borders and caption.
    Constraints()->SetMinWidth(1024);
    Constraints()->SetMinHeight(720);
    SetShowHint(true);
    alActions = TActionList::Create(this);
    alActions->SetName(u"alActions");
    // The data module may be null. Each use in this window tests it first, and without it the
    // controls work but get no pictures from it.
    if (dmSkinEditorData) alActions->SetImages(dmSkinEditorData->ilActionImages);
    pmMainMenu = TZOLPopupMenu::Create(this);
    pmMainMenu->SetName(u"pmMainMenu");
    pmElements = TZOLPopupMenu::Create(this);
    pmElements->SetName(u"pmElements");
    pmGuidelines = TZOLPopupMenu::Create(this);
    pmGuidelines->SetName(u"pmGuidelines");
    pmRuler = TZOLPopupMenu::Create(this);
    pmRuler->SetName(u"pmRuler");
    CreateActions();
    MainMenu = Make<TZOLMainMenu>(this, this, u"MainMenu", TAlign::alTop);
    CreateMenus();
    // The bar takes its height from the menu before anything is placed below it.
    MainMenu->SetMenu(pmMainMenu);
    // The window's short-cuts go to the menu bar first: F10 opens it.
    OnShortCut = TShortCutEvent(MainMenu, &TZOLMainMenu::HandleShortCut);
    CreateToolbar();
    pnlStatusBar = Make<TZOLPanel>(this, this, u"pnlStatusBar", TAlign::alBottom);
    pnlStatusBar->SetHeight(22);
    CreateDocking();
}

void TOVIXSEMainForm::CreateToolbar()
{
    pnlToolbar = Make<TZOLPanel>(this, this, u"pnlToolbar", TAlign::alTop);
    // Below the menu bar.
    pnlToolbar->SetBounds(0, MainMenu->Top() + MainMenu->Height(), ClientWidth(), 48);
    struct TButton
    {
        const char16_t* Name;
        TAction* Action;
        Integer Image;
        bool GapBefore;
    };
    // The image numbers index the toolbar's own list, not the one used by the actions. With a step
    // of 48 and two gaps of 12, Open sits at 2, Save at 50, Options at 98, Forms at 158, Build at
    // 362, and the palette starts at 470.
    const TButton Buttons[] = {{u"btnOpen", acOpen, 1, false},
                               {u"btnSave", acSave, 0, false},
                               {u"btnOptions", acOptions, 2, false},
                               {u"btnForms", acForms, 3, true},
                               {u"btnLocalizations", acEditLocalizations, 6, false},
                               {u"btnCustomProviders", acCustomProviders, 4, false},
                               {u"btnResourceRepository", acResourceRepository, 5, false},
                               {u"btnBuild", acBuild, 7, true},
                               {u"btnBuildAndRun", acBuildAndRun, 8, false}};
    Integer X = 2;
    for (const TButton& B : Buttons) {
        if (B.GapBefore) X += 12;
        auto* Button = TZOLSimpleButton::Create(this);
        Button->SetName(B.Name);
        // Linking the action copies its caption and image index to the button. The caption is
        // therefore blanked and the index replaced after this line; done earlier, both would be
        // overwritten.
        Button->SetAction(B.Action);
        Button->SetCaption({});
        if (dmSkinEditorData) Button->SetImages(dmSkinEditorData->ilToolbar);
        Button->SetImageIndex(B.Image);
        Button->SetBounds(X, 2, 44, 44);
        Button->SetParent(pnlToolbar);
        X += 44 + 4;
    }
    cbPalette = TOVIXSEComponentBar::Create(this);
    cbPalette->SetName(u"cbPalette");
    cbPalette->SetBounds(X + 12, 2, 400, 44);
    // Anchored to both sides, the palette keeps its distance to the right edge and grows with the
    // toolbar.
    cbPalette->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight});
    cbPalette->SetParent(pnlToolbar);
}

// The site is split left to right. The left group holds the structure panel above the inspector;
// the other holds the client panel above a tabbed group with loupe, to-do list and debug log.
void TOVIXSEMainForm::CreateDocking()
{
    dpMain = Make<TZOLDockSite>(this, this, u"dpMain", TAlign::alClient);
    dpMain->SetLayout(TZOLDockGroupLayout::Horizontal);
    dpGroup3 = MakeGroup(this, dpMain, u"dpGroup3", TZOLDockGroupLayout::Vertical, TAlign::alLeft);
    dpGroup3->SetCustomWidth(300);
    dpGroup1 = MakeGroup(this, dpMain, u"dpGroup1", TZOLDockGroupLayout::Vertical, TAlign::alClient);
    dpStructure = MakePanel(this, dpGroup3, u"dpStructure", TAlign::alClient);
    dpInspector = MakePanel(this, dpGroup3, u"dpInspector", TAlign::alBottom);
    dpClient = MakePanel(this, dpGroup1, u"dpClient", TAlign::alClient);
    dpClient->SetShowCaption(false);
    dpGroup2 = MakeGroup(this, dpGroup1, u"dpGroup2", TZOLDockGroupLayout::Tabbed, TAlign::alBottom);
    dpGroup2->SetCustomHeight(200);
    dpLoupe = MakePanel(this, dpGroup2, u"dpLoupe", TAlign::alClient);
    dpToDo = MakePanel(this, dpGroup2, u"dpToDo", TAlign::alClient);
    dpDebugMessages = MakePanel(this, dpGroup2, u"dpDebugMessages", TAlign::alClient);
    // Goes before CreateClientPanel, which hands the tree, its search box and the inspector to the
    // design desktop.
    CreateStructurePanels();
    CreateClientPanel();
    CreateLoupe();
    meToDo = Make<TZOLMemo>(this, dpToDo, u"meToDo", TAlign::alClient);
    meToDo->SetWordWrap(true);
    CreateDebugLog();
    dpInspector->SetCustomHeight(320);
    DropTarget = TZOLDropTarget::Create(this);
    DropTarget->SetName(u"DropTarget");
    // The whole dock site accepts dropped files, so a drop on any docked panel ends in FilesDrop.
    DropTarget->SetTarget(dpMain);
    DropTarget->OnDrop = TZOLDropTargetDropEvent(this, &TOVIXSEMainForm::FilesDrop);
}

void TOVIXSEMainForm::CreateStructurePanels()
{
    // Each tab control fills its panel and holds the view its tabs filter.
    tcTree = Make<TZOLTabControl>(this, dpStructure, u"tcTree", TAlign::alClient);
    tcObjectInspector = Make<TZOLTabControl>(this, dpInspector, u"tcObjectInspector", TAlign::alClient);
    for (TZOLTabControl* Tabs : {tcTree, tcObjectInspector}) {
        Tabs->OptionsView()->SetTabPosition(TZOLTabsPosition::tpBottom);
        for (Integer I = 0; I < 3; ++I)
            (void)Tabs->Tabs()->Add(IntToStr(I));
        Tabs->SetActiveIndex(0);
    }
    // Connected after the first tab has been made active, so that choice does not call a handler
    // while the tree and the inspector are still missing.
    tcTree->OnTabChanged = TZOLTabsActiveChangeEvent(this, &TOVIXSEMainForm::TreeTabChange);
    tcObjectInspector->OnTabChanged = TZOLTabsActiveChangeEvent(this, &TOVIXSEMainForm::InspectorTabChange);
    seStructure = Make<TZOLSearchEdit>(this, tcTree, u"seStructure", TAlign::alTop);
    tvStructure = Make<TZOLTreeList>(this, tcTree, u"tvStructure", TAlign::alClient);
    tvStructure->SetPopupMenu(pmElements);
    tvStructure->OptionsBehavior()->SetDragSorting(true);
    tvStructure->OptionsBehavior()->SetDragSortingAllowChangeLevel(true);
    tvStructure->OptionsView()->SetCheckBoxes(true);
    if (dmSkinEditorData) tvStructure->OptionsView()->Nodes()->SetImages(dmSkinEditorData->ilStructure);
    tvStructure->SetOnDragSortingNodeOver(
        TZOLTreeListDragSortingNodeOverEvent(this, &TOVIXSEMainForm::StructureDragOver));
    tvStructure->SetOnDragSortingNodeDrop(
        TZOLTreeListDragSortingNodeDropEvent(this, &TOVIXSEMainForm::StructureDragDrop));
    tvStructure->SetOnGetNodeBackground(
        TZOLTreeListGetNodeBackgroundEvent(this, &TOVIXSEMainForm::StructureNodeBackground));
    tvObjectInspector =
        Make<TZOLObjectInspector>(this, tcObjectInspector, u"tvObjectInspector", TAlign::alClient);
    tvObjectInspector->OptionsBehavior()->SetAllowExpressions(true);
    tvObjectInspector->SetOnPropertyAdd(
        TZOLObjectInspectorPropertyAddEvent(this, &TOVIXSEMainForm::InspectorPropertyAdd));
    tvObjectInspector->SetOnPropertyGetGroupName(
        TZOLObjectInspectorGetGroupNameEvent(this, &TOVIXSEMainForm::InspectorGetGroupName));
    tvObjectInspector->SetOnPopulated(TNotifyEvent(this, &TOVIXSEMainForm::InspectorPopulated));
    tvObjectInspector->SetOnPropertyChanged(
        TZOLObjectInspectorPropertyChangedEvent(this, &TOVIXSEMainForm::InspectorPropertyChanged));
}

void TOVIXSEMainForm::CreateClientPanel()
{
    pnlDesktopTools = Make<TZOLPanel>(this, dpClient, u"pnlDesktopTools", TAlign::alTop);
    pnlDesktopTools->SetHeight(29);
    lbDesignWarning = Make<TZOLLabel>(this, pnlDesktopTools, u"lbDesignWarning", TAlign::alLeft);
    lbDesignWarning->SetVisible(false);
    pnlSelectedObjectInfo = Make<TZOLPanel>(this, pnlDesktopTools, u"pnlSelectedObjectInfo", TAlign::alLeft);
    pnlSelectedObjectInfo->SetWidth(300);
    lbPlace = Make<TZOLLabel>(this, pnlSelectedObjectInfo, u"lbPlace", TAlign::alLeft);
    lbSize = Make<TZOLLabel>(this, pnlSelectedObjectInfo, u"lbSize", TAlign::alLeft);
    lbZOrder = Make<TZOLLabel>(this, pnlSelectedObjectInfo, u"lbZOrder", TAlign::alLeft);
    // The fixed width keeps the three texts from shifting as numbers change, and the dash is shown
    // until there is a place to report.
    for (TZOLLabel* Label : {lbPlace, lbSize, lbZOrder}) {
        Label->SetWidth(96);
        Label->SetCaption(u"-");
    }
    cbZoomFactor = Make<TZOLComboBox>(this, pnlDesktopTools, u"cbZoomFactor", TAlign::alRight);
    cbZoomFactor->SetWidth(80);
    cbZoomFactor->OnChange = TNotifyEvent(this, &TOVIXSEMainForm::ZoomFactorChange);
    cbDockChildren = Make<TZOLSimpleButton>(this, pnlDesktopTools, u"cbDockChildren", TAlign::alRight);
    btnSnapshot = Make<TZOLSimpleButton>(this, pnlDesktopTools, u"btnSnapshot", TAlign::alRight);
    icbPlayerState = Make<TZOLImageComboBox>(this, pnlDesktopTools, u"icbPlayerState", TAlign::alRight);
    icbPlayerState->SetWidth(120);
    // The order is a contract with CoreMessage, which uses the playback state as item index
    // without converting it: 0 shows Stopped, 1 Paused and 2 Playing.
    for (const auto& [Text, Image] :
         {std::pair{u"Stopped", 40}, std::pair{u"Paused", 39}, std::pair{u"Playing", 38}})
        (void)icbPlayerState->Items()->Add(Text, Image);
    // Set before OnChange is connected, so the starting choice is not taken for a request by the
    // user.
    icbPlayerState->SetItemIndex(0);
    icbPlayerState->OnChange = TNotifyEvent(this, &TOVIXSEMainForm::PlayerStateChange);
    btnDesktopColor = Make<TZOLSimpleButton>(this, pnlDesktopTools, u"btnDesktopColor", TAlign::alRight);
    btnDesktopColor->OnPaint = TNotifyEvent(this, &TOVIXSEMainForm::DesktopColorPaint);
    // One loop sets up the three buttons from this table. The image -1 means none: the colour
    // button is drawn by DesktopColorPaint instead.
    const struct
    {
        TZOLSimpleButton* Button;
        Integer Image;
        void (TOVIXSEMainForm::*Click)(TObject*);
    } Tools[] = {{cbDockChildren, 46, &TOVIXSEMainForm::DockChildrenClick},
                 {btnSnapshot, 42, &TOVIXSEMainForm::SnapshotClick},
                 {btnDesktopColor, -1, &TOVIXSEMainForm::DesktopColorClick}};
    for (const auto& Tool : Tools) {
        Tool.Button->SetWidth(29);
        if (dmSkinEditorData) Tool.Button->SetImages(dmSkinEditorData->ilActionImages);
        Tool.Button->SetImageIndex(Tool.Image);
        Tool.Button->OnClick = TNotifyEvent(this, Tool.Click);
    }
    lbCompatibilityWarning = Make<TZOLLabel>(this, dpClient, u"lbCompatibilityWarning", TAlign::alBottom);
    lbCompatibilityWarning->SetCursor(crHandPoint);
    lbCompatibilityWarning->SetVisible(false);
    DesktopTabs = Make<TOVIXSEDesktopTabs>(this, dpClient, u"DesktopTabs", TAlign::alTop);
    DesktopTabs->SetHeight(40);
    // Controls aligned to the top are stacked by their position, so the zero puts the tabs above
    // the tools panel, which was made earlier.
    DesktopTabs->SetTop(0);
    ruHorizontal = Make<TOVIXSERuler>(this, dpClient, u"ruHorizontal", TAlign::alTop);
    ruVertical = Make<TOVIXSERuler>(this, dpClient, u"ruVertical", TAlign::alLeft);
    ruVertical->SetOrientation(TOVIXSERulerOrientation::roVertical);
    // Both sizes are set for both rulers. Alignment stretches each along its own direction, which
    // leaves 20 as the thickness.
    for (TOVIXSERuler* Ruler : {ruHorizontal, ruVertical}) {
        Ruler->SetHeight(20);
        Ruler->SetWidth(20);
        Ruler->SetPopupMenu(pmRuler);
    }
    // Made after the controls it works with, because the calls below give it direct pointers to
    // them. All of them belong to the same form, so they live as long as the desktop does.
    DesignDesktop = Make<TOVIXSEDesignDesktop>(this, dpClient, u"DesignDesktop", TAlign::alClient);
    DesignDesktop->SetDesktopTabs(DesktopTabs);
    DesignDesktop->SetRulerHorz(ruHorizontal);
    DesignDesktop->SetRulerVert(ruVertical);
    DesignDesktop->SetComponentBar(cbPalette);
    DesignDesktop->SetPopupMenuForGuideline(pmGuidelines);
    DesignDesktop->SetObjectInspector(tvObjectInspector);
    DesignDesktop->SetStructureBrowser(tvStructure);
    DesignDesktop->SetStructureBrowserSearchBox(seStructure);
    DesignDesktop->SetPopupMenu(pmElements);
    DesignDesktop->OnMouseWheel = TMouseWheelEvent(this, &TOVIXSEMainForm::DesktopMouseWheel);
    if (dmSkinEditorData) DesignDesktop->SetQuickAccessToolbarImages(dmSkinEditorData->ilDesignToolPalette);
    // The position in this array is also the picture index: acEditPlaceInfo takes picture 0 and
    // acUnlockPosition picture 4. A further action needs the loop's bound of 5 raised and a
    // picture at the matching place.
    TAction* const QuickActions[] = {acEditPlaceInfo, acEditBindings, acBindingMap, acLockPosition,
                                     acUnlockPosition};
    for (Integer I = 0; I < 5; ++I) {
        TOVIXSEDesignDesktopQuickAccessToolbarItem* Item = DesignDesktop->QuickAccessToolbarItems()->Add();
        Item->SetAction(QuickActions[I]);
        Item->SetImageIndex(I);
    }
    // The events are connected at the end, so none of the set-up calls above can run a handler of
    // the unfinished window.
    DesignDesktop->OnSelectionChanged = TNotifyEvent(this, &TOVIXSEMainForm::DesktopSelectionChanged);
    DesignDesktop->OnStructureChanged = TNotifyEvent(this, &TOVIXSEMainForm::DesktopStructureChanged);
    DesignDesktop->OnZoomFactorChanged = TNotifyEvent(this, &TOVIXSEMainForm::DesktopZoomFactorChanged);
    DesignDesktop->OnUpdatePlaceInfo = TNotifyEvent(this, &TOVIXSEMainForm::DesktopUpdatePlaceInfo);
    DesignDesktop->OnDockChildrenForms = TNotifyEvent(this, &TOVIXSEMainForm::DesktopDockChildrenChanged);
}

void TOVIXSEMainForm::CreateLoupe()
{
    auto* Bar = Make<TZOLPanel>(this, dpLoupe, u"pnlLoupeTools", TAlign::alTop);
    Bar->SetHeight(29);
    lbCursor = Make<TZOLLabel>(this, Bar, u"lbCursor", TAlign::alLeft);
    lbColor = Make<TZOLLabel>(this, Bar, u"lbColor", TAlign::alLeft);
    pnlColor = Make<TZOLPanel>(this, Bar, u"pnlColor", TAlign::alLeft);
    // Left to right: cursor, colour text, swatch; the texts keep their room as they change.
    lbCursor->SetBounds(0, 0, 120, Bar->Height());
    // 120 + 180 = 300 is the left edge of the swatch, so these positions have to be changed
    // together.
    lbColor->SetBounds(120, 0, 180, Bar->Height());
    pnlColor->SetLeft(300);
    pnlGridColor = Make<TZOLPanel>(this, Bar, u"pnlGridColor", TAlign::alRight);
    for (TZOLPanel* Swatch : {pnlColor, pnlGridColor})
        Swatch->SetWidth(20);
    cbShowGrid = Make<TZOLCheckBox>(this, Bar, u"cbShowGrid", TAlign::alRight);
    cbShowGrid->SetEnabled(false);
    cbShowGrid->OnClick = TNotifyEvent(this, &TOVIXSEMainForm::LoupeChange);
    spZoom = Make<TZOLSpinEdit>(this, Bar, u"spZoom", TAlign::alRight);
    // The limits are in place before the value, and the value before OnChange, so setting up the
    // field calls no handler. The starting 2 is also the default LoadSettings uses.
    spZoom->OptionsValue()->SetMinValue(2);
    spZoom->OptionsValue()->SetMaxValue(50);
    spZoom->SetValue(2);
    spZoom->OnChange = TNotifyEvent(this, &TOVIXSEMainForm::LoupeChange);
    pnlColor->OnPaint = TNotifyEvent(this, &TOVIXSEMainForm::ColorSwatchPaint);
    pnlGridColor->OnPaint = TNotifyEvent(this, &TOVIXSEMainForm::GridColorPaint);
    pnlGridColor->OnClick = TNotifyEvent(this, &TOVIXSEMainForm::GridColorClick);
    seZoom = Make<TOVIXSEZoom>(this, dpLoupe, u"seZoom", TAlign::alClient);
    seZoom->OnUpdate = TNotifyEvent(this, &TOVIXSEMainForm::LoupeUpdate);
    seZoom->OnClick = TNotifyEvent(this, &TOVIXSEMainForm::LoupeClick);
}

void TOVIXSEMainForm::CreateDebugLog()
{
    auto* Bar = Make<TZOLPanel>(this, dpDebugMessages, u"pnlDebugMessagesTools", TAlign::alTop);
    Bar->SetHeight(29);
    btnDebugMessagesClear = Make<TZOLSimpleButton>(this, Bar, u"btnDebugMessagesClear", TAlign::alLeft);
    btnDebugMessagesClear->OnClick = TNotifyEvent(this, &TOVIXSEMainForm::DebugClearClick);
    btnDebugMessagesSave = Make<TZOLSimpleButton>(this, Bar, u"btnDebugMessagesSave", TAlign::alLeft);
    btnDebugMessagesSave->OnClick = TNotifyEvent(this, &TOVIXSEMainForm::DebugSaveClick);
    btnDebugMessagesCopy = Make<TZOLSimpleButton>(this, Bar, u"btnDebugMessagesCopy", TAlign::alLeft);
    btnDebugMessagesCopy->OnClick = TNotifyEvent(this, &TOVIXSEMainForm::DebugCopyClick);
    btnDebugMessagesLint = Make<TZOLSimpleButton>(this, Bar, u"btnDebugMessagesLint", TAlign::alLeft);
    btnDebugMessagesLint->OnClick = TNotifyEvent(this, &TOVIXSEMainForm::bbLinterClick);
    tlLog = Make<TZOLTreeList>(this, dpDebugMessages, u"tlLog", TAlign::alClient);
    // AddDebugMessage supplies its values in column order, the time first and the text second. The
    // time column has a fixed width, and the message column fits itself.
    TZOLTreeListColumn* Time = tlLog->Columns()->Add(u"Time");
    Time->SetWidth(150);
    Time->SetCanResize(false);
    tlLog->Columns()->Add(u"Message")->SetAutoBestFit(true);
    tlLog->OptionsSelection()->SetMultiSelect(true);
    if (dmSkinEditorData) tlLog->OptionsView()->Nodes()->SetImages(dmSkinEditorData->ilActionImages);
    UpdateDebugButtons();
}

void TOVIXSEMainForm::FillZoomList()
{
    // Gives 17 entries, 100% to 500% in steps of 25. The object slot of each entry carries the
    // percentage itself as a number, so it must never be followed or freed as an object.
    for (Integer Percent = 100; Percent <= 500; Percent += 25)
        cbZoomFactor->AddItem(IntToStr(Percent) + u"%", reinterpret_cast<TObject*>(NativeInt(Percent)));
    // Called directly with no sender, so that the box shows the desktop's present zoom without
    // waiting for a change.
    DesktopZoomFactorChanged(nullptr);
}

void TOVIXSEMainForm::FillHighlightMenu()
{
    // The list opens with 0, a colour whose alpha is zero. Nine hues from 0 to 240 at two
    // lightness levels follow, which makes 19 menu items.
    std::vector<TAlphaColor> Colors{TAlphaColor(0)};
    for (const Byte Lightness : {Byte(128), Byte(192)})
        for (Integer Hue = 0; Hue <= 240; Hue += 30) {
            Byte R = 0, G = 0, B = 0;
            TZOLColors::HSLtoRGB(Byte(Hue), Byte(128), Lightness, R, G, B);
            // Packs the bytes as alpha, red, green, blue with full alpha: red 255, green 128 and
            // blue 0 give 0xFFFF8000.
            Colors.push_back(TAlphaColor(0xFF000000u | (Cardinal(R) << 16) | (Cardinal(G) << 8) | B));
        }
    for (const TAlphaColor Color : Colors) {
        // The item's tag holds the colour value. The cast through Cardinal keeps a set top byte
        // from being read as a minus sign when it is widened to NativeInt.
        TMenuItem* Item =
            MenuItemAddTagged(miHighlightColor, zoAlphaColorToString(Color), NativeInt(Cardinal(Color)),
                              TNotifyEvent(this, &TOVIXSEMainForm::HighlightColorClick));
        const std::unique_ptr<TBitmap> Glyph(TBitmap::Create());
        Glyph->SetPixelFormat(TPixelFormat::pf32bit);
        Glyph->SetSize(16, 16);
        DesignDesktop->StyleHatch()->DrawColorPreview(Glyph->GetCanvas(), TRect(0, 0, 16, 16), Color);
        Item->SetBitmap(Glyph.get());
    }
}

void TOVIXSEMainForm::RegisterOptionPages()
{
    // Runs for each window, unlike the page registration below. One page stands for the whole set
    // in the test that follows, so that page must remain among those added.
    OptionsFrames()->RegisterWithCore();
    // A window made again in the same run finds its pages registered.
    if (OptionsFrames()->FindByID(TOVIXSESkinEditorOptions::GetID())) return;
    OptionsFrames()->AddFrame<TOVIXSESkinInfoForm>(false);
    OptionsFrames()->AddFrame<TOVIXSESkinHintsForm>(true);
    OptionsFrames()->AddFrame<TOVIXSESkinFontsForm>(true);
    OptionsFrames()->AddFrame<TOVIXSESkinTray>(true);
    OptionsFrames()->AddFrame<TOVIXSESkinEditorOptions>(false);
    OptionsFrames()->AddFrame<TOVIXSEOptionsEditingFrame>(true);
    OptionsFrames()->AddFrame<TOVIXOptionsFrameLang>(true);
}

void TOVIXSEMainForm::RegisterPalette()
{
    RegisterComponentInfos(cbPalette);
}

// ---- Settings ----

UnicodeString TOVIXSEMainForm::LayoutFileName(const UnicodeString& ASettingsFile)
{
    // A dot counts as the start of an extension only after the last slash. "/a/b.c/Set.ini" and
    // "/a/b.c/Set" both give "/a/b.c/SetDesktop.layout"; without the check the second would be cut
    // inside the folder name.
    const size_t Slash = ASettingsFile.rfind(u'/');
    const size_t Dot = ASettingsFile.rfind(u'.');
    const bool HasExtension = Dot != UnicodeString::npos && (Slash == UnicodeString::npos || Dot > Slash);
    return (HasExtension ? ASettingsFile.substr(0, Dot) : ASettingsFile) + u"Desktop.layout";
}

// Returns all that follows the program's path as one name, so blanks inside it survive even
// without quotes: "ed.exe my skin" gives "my skin". An empty line, or one with only the program in
// it, gives an empty string.
UnicodeString TOVIXSEMainForm::StartProjectCandidate(const UnicodeString& ACommandLine)
{
    UnicodeString Rest = Trim(ACommandLine);
    // The program's own path first, in double quotes when it holds blanks.
    size_t End = 0;
    if (!Rest.empty() && Rest[0] == u'"') {
        // The end lies just past the closing quote. If that quote is missing, the whole line
        // counts as the program's path and no candidate is left.
        End = Rest.find(u'"', 1);
        End = End == UnicodeString::npos ? Rest.size() : End + 1;
    } else
        End = std::min(Rest.find(u' '), Rest.size());
    Rest = Trim(Rest.substr(End));
    // Strips one pair of equal quotes. The length test keeps a single quote character, which is
    // both first and last, from being treated as a pair.
    if (Rest.size() >= 2 && (Rest.front() == u'"' || Rest.front() == u'\'') && Rest.back() == Rest.front())
        Rest = Rest.substr(1, Rest.size() - 2);
    return Rest;
}

// A candidate with the extension of a registered skin format wins over the last project. If that
// file does not exist the result is empty, with no fall-back to the last one. The formats must be
// registered before this runs, which the constructor sees to.
UnicodeString TOVIXSEMainForm::StartProject(const UnicodeString& ACandidate, const UnicodeString& ALast) const
{
    UnicodeString Name = ACandidate;
    const UnicodeString Extension = zoExtractFileExt(Name);
    bool Known = false;
    TVOZSkinFormatList* Formats = VOZSkinFormats();
    // Stops at the first match and ignores case. A name without an extension never counts as
    // known.
    for (Integer I = 0; I < Formats->Count() && !Known; ++I)
        Known = !Extension.empty() && SameText(Formats->Items(I)->GetExt(), Extension);
    if (!Known && FProjectManager->AutoLoadLastProject) Name = ALast;
    return !Name.empty() && zoFileExists(Name) ? Name : UnicodeString();
}

void TOVIXSEMainForm::LoadSettings()
{
    TZOLIniFile* Config = CoreConfig();
    // No section yet means there is nothing saved, so the language is asked for before any other
    // setting is read.
    if (!Config->ExistsSection(SSection)) TZOLLanguageDialog::Execute(Handle());
    TZOLApplication::ConfigLoad(Config, SSection);
    if (dmSkinEditorData) dmSkinEditorData->LoadSettings(Config, SSection);
    LoadPosition(Config);
    // Has to precede the call to StartProject below, which asks the manager whether the last
    // project may be loaded by itself.
    FProjectManager->LoadSettings(Config);
    const UnicodeString Layout = LayoutFileName(Config->FileName());
    if (zoFileExists(Layout)) {
        try {
            dpMain->LayoutLoad(Layout);
        } catch (const Exception&) {
            // A damaged layout leaves the form's own.
        }
    }
    tvObjectInspector->TreeList()->SubClass()->ConfigLoad(Config, SSection, u"ObjectInspector");
    cbShowGrid->ChangeState(Config->ReadBool(SSection, u"ZoomGrid", false));
    // Called by hand with no sender, so the loupe takes over the restored grid setting.
    LoupeChange(nullptr);
    DesignDesktop->LoadSettings(Config, SSection);
    OffsetClonnedElements = Config->ReadBool(SSection, u"OffsetClonnedElements", true);
    spZoom->SetValue(Config->ReadInteger(SSection, u"Zoom", 2));
    SetRulersVisible(Config->ReadBool(SSection, u"Rulers", true));

    // Opening a project comes last, when the layout and the desktop's settings are in place. A
    // CommandLine text takes precedence, and the system's command line is read only if that is
    // empty. With no result, DoShow later asks for a new project.
    const UnicodeString Start =
        StartProject(StartProjectCandidate(CommandLine.empty() ? GetCommandLine() : CommandLine),
                     Config->ReadString(SSection, u"LastProject", {}));
    if (!Start.empty()) FProjectManager->Open(Start);
}

// The keys written here mirror those read in LoadSettings; a name changed on one side only would
// bring back the default at each start.
void TOVIXSEMainForm::SaveSettings()
{
    TZOLIniFile* Config = CoreConfig();
    const UnicodeString Layout = LayoutFileName(Config->FileName());
    // The layout goes to a file of its own next to the settings file, so it is skipped when that
    // folder does not exist.
    if (zoDirectoryExists(zoExtractFileDir(Layout))) dpMain->LayoutSave(Layout);
    SavePosition(Config);
    FProjectManager->SaveSettings(Config);
    tvObjectInspector->TreeList()->SubClass()->ConfigSave(Config, SSection, u"ObjectInspector");
    DesignDesktop->SaveSettings(Config, SSection);
    TZOLApplication::ConfigSave(Config, SSection);
    if (dmSkinEditorData) dmSkinEditorData->SaveSettings(Config, SSection);
    Config->WriteBool(SSection, u"OffsetClonnedElements", OffsetClonnedElements);
    Config->WriteBool(SSection, u"Rulers", GetRulersVisible());
    Config->WriteBool(SSection, u"ZoomGrid", cbShowGrid->Checked());
    Config->WriteInteger(SSection, u"Zoom", spZoom->Value().AsInteger());
    Config->WriteString(SSection, u"LastProject", FProjectManager->FileName());
    // Writes the collected changes to disk, so it must follow the last value.
    Config->UpdateFile();
}

// ---- Showing and closing ----

void TOVIXSEMainForm::DoShow()
{
    TZOLLocalizableForm::DoShow();
    // LoadSettings may have opened a project before the window was visible; the skin is then
    // announced again now that it can be seen. Otherwise the new project is requested by a posted
    // message, so it is made from the message loop after showing has finished.
    if (VOZManager()->IsLoaded())
        VOZManager()->Broadcast(VOZN_SKINAPPLIED, 0, true);
    else
        PostMessage(Handle(), WM_OVIXSE_NEWPROJECT, 0, 0);
}

bool TOVIXSEMainForm::CloseQuery()
{
    // The manager is asked only when the base class has already agreed to close.
    return TZOLLocalizableForm::CloseQuery() && FProjectManager->CanClose();
}

void TOVIXSEMainForm::WndProc(TMessage& AMessage)
{
    // The window's own message ends here and does not reach the base class; all the others are
    // passed on.
    if (AMessage.Msg == WM_OVIXSE_NEWPROJECT) {
        FProjectManager->New();
        return;
    }
    TZOLLocalizableForm::WndProc(AMessage);
}

// ---- The project owner ----

void TOVIXSEMainForm::StoreProjectState(TVOZSkinResources* AResources, bool AForBuild)
{
    try {
        TOVIXSEGlobalVariables::Refresh();
    } catch (const Exception&) {
        // A script that does not compile (from a file) is still saved as it stands.
    }
    // A build gets none of the editor's own data. The variables, to-do text and view state below
    // are needed only when the project is opened for editing again.
    if (AForBuild) return;
    // The text is read after Refresh above, so it reflects the updated variables. ProjectAfterLoad
    // reads the same three resource names, and both sides must use the same spelling.
    AResources->SavePlainText(u"CustomVariables", TOVIXSEGlobalVariables::GetText());
    AResources->SavePlainText(u"ToDo", meToDo->Lines()->GetText());
    const std::unique_ptr<TZOLXMLDocument> View(TZOLXMLDocument::Create());
    DesignDesktop->SaveViewState(View.get());
    AResources->SaveSchema(u"SkinEditor", View.get(), TVOZSkinFileKind::sfkXML);
}

// Starts three holds, on drawing, on the desktop and on the tree, which ProjectAfterLoad releases.
// The two calls belong together: without the second one the desktop stays undrawn.
void TOVIXSEMainForm::ProjectBeforeLoad(TVOZSkin*)
{
    LockDesktopDrawing(true);
    DesignDesktop->BeginProjectLoading();
    tvStructure->BeginLongOperation();
}

void TOVIXSEMainForm::ProjectAfterLoad(TVOZSkinResources* AResources)
{
    // The log is emptied first, so that messages raised by the steps below are not wiped with
    // those of the previous project.
    DebugClearClick(nullptr);
    DesignDesktop->EndProjectLoading();
    UpdateCompatibilityWarning();
    ProjectFileNameChanged();
    TOVIXSEGlobalVariables::SetText(AResources->LoadPlainText(u"CustomVariables"));
    meToDo->Lines()->SetText(AResources->LoadPlainText(u"ToDo"));
    // A load that fails halfway could leave part of its content in the document, which is why the
    // handler swaps in a fresh one.
    std::unique_ptr<TZOLXMLDocument> View(TZOLXMLDocument::Create());
    try {
        AResources->LoadSchema(u"SkinEditor", View.get());
    } catch (const Exception&) {
        // A damaged view state gives an empty view.
        View.reset(TZOLXMLDocument::Create());
    }
    DesignDesktop->LoadViewState(View.get());
    // Handles the waiting messages while the tree and the drawing are still held, so the steps in
    // between are not seen. Only then are the holds released, drawing last.
    Application()->ProcessMessages();
    tvStructure->EndLongOperation();
    LockDesktopDrawing(false);
}

void TOVIXSEMainForm::ProjectFileNameChanged()
{
    SetCaption(UnicodeString(OVIXSEProductName) + u" - " + FProjectManager->GetProjectName());
}

// ---- Core messages ----

void TOVIXSEMainForm::CoreMessage(Integer AMessage, Integer AParam1, void*, HRESULT&)
{
    // Reached through the dispatcher hook set in the constructor. Messages other than these two
    // are ignored, and the result parameter is left as it came.
    switch (AMessage) {
    case OVIXE_SETTINGS_APPLIED:
        DesignDesktop->RebuildForms();
        UpdateCompatibilityWarning();
        break;
    case OVIXE_PLAYBACK_STATE_CHANGED:
        icbPlayerState->SetItemIndex(AParam1);
        break;
    default:
        break;
    }
}

// ---- Debug messages ----

void TOVIXSEMainForm::AddDebugMessage(const UnicodeString& AText)
{
    // Messages are dropped, not delayed, while the window is hidden or a project is loading. State
    // is a set of flags, so one bit is tested.
    if (!Visible() || (DesignDesktop->State() & dsfProjectLoading) != 0) return;
    // A message brings its panel back if it was hidden and makes it the front tab. With no parent
    // group there is no tab to choose, and that step is skipped.
    dpDebugMessages->SetVisible(true);
    if (TZOLDockGroup* Group = dpDebugMessages->ParentGroup())
        Group->SetActiveControlIndex(Group->IndexOf(dpDebugMessages));
    TZOLTreeListNode* Node = tlLog->RootNode()->AddChildValues({FormatDateTime(u"hh:mm:ss", Now()), AText});
    Node->SetImageIndex(45);
    // Focusing the new node keeps the latest message as the current one in the log.
    tlLog->SetFocusedNode(Node);
    UpdateDebugButtons();
}

// ---- Selection and the inspector ----

TComponent* TOVIXSEMainForm::GetSelectedObject() const
{
    return DesignDesktop->SelectedObject();
}

void TOVIXSEMainForm::SelectObject(TComponent* AObject)
{
    DesignDesktop->SetSelectedObject(AObject);
}

void TOVIXSEMainForm::ObjectPropertyChanged(const UnicodeString& APropertyName)
{
    // These three properties lead to a full rebuild of the forms, which is put off through the
    // queue. For others the refresh below is enough. The comparison ignores case.
    if (SameText(APropertyName, u"Placement") || SameText(APropertyName, u"AllowedForms") ||
        SameText(APropertyName, u"DisplayName"))
        RebuildQueued();
    // The cast gives null both for no selection and for an object that is not a form, so neither
    // needs a test of its own.
    if (dynamic_cast<TVOZForm*>(GetSelectedObject())) DesignDesktop->Invalidate();
    tvObjectInspector->Refresh();
    UpdateInspectorCaption();
    UpdateSelectionCommands();
}

// Merges a burst of requests: three changes before the queue runs give one rebuild. The closure is
// tied to this window, so BeforeDestruction can remove it.
void TOVIXSEMainForm::RebuildQueued()
{
    if (FRebuildQueued) return;
    FRebuildQueued = true;
    // ForceQueue delays the call even on the main thread, so the forms are not rebuilt in the
    // middle of the property change that asked for it.
    TThread::ForceQueue(this, [this] {
        // Cleared before the rebuild, so that a change made while it runs can queue another one
        // instead of being lost.
        FRebuildQueued = false;
        DesignDesktop->RebuildForms();
    });
}

// A selected object is shown as name and class, such as "Form1: TVOZForm", or as the class alone
// when it has no name. With nothing selected the panel's translated title returns, its component
// name being both the key and the fallback text.
void TOVIXSEMainForm::UpdateInspectorCaption()
{
    TComponent* Object = GetSelectedObject();
    if (!Object)
        dpInspector->SetCaption(::LangGet(LangSection(), dpInspector->Name(), dpInspector->Name()));
    else if (Object->Name().empty())
        dpInspector->SetCaption(Object->ClassName());
    else
        dpInspector->SetCaption(Object->Name() + u": " + Object->ClassName());
}

// One visible ruler is enough for true. SetRulersVisible treats both alike, so after a restart a
// single visible ruler comes back as a pair.
bool TOVIXSEMainForm::GetRulersVisible() const
{
    return ruVertical->Visible() || ruHorizontal->Visible();
}

void TOVIXSEMainForm::SetRulersVisible(bool AValue)
{
    ruHorizontal->SetVisible(AValue);
    ruVertical->SetVisible(AValue);
}

// ---- Localization ----

void TOVIXSEMainForm::Localize()
{
    TZOLLocalizableForm::Localize();
    LocalizationChanged();
}

// Runs once from AfterConstruction and again after each Localize. It needs the project manager for
// the templates, so it cannot be called before the constructor has made it.
void TOVIXSEMainForm::LocalizationChanged()
{
    TZOLLocalization* Lang = LangFile();
    // Moves the text of the key bOk to btnApply and deletes the old key, so this happens once for
    // a language file that has it. It must come before the next step, which reads btnApply.
    if (Lang->ExistsKey(u"Options", u"bOk")) {
        Lang->WriteString(u"Options", u"btnApply", Lang->ReadString(u"Options", u"bOk", {}));
        (void)Lang->DeleteKey(u"Options", u"bOk");
    }
    Lang->WriteString(u"CommonDialogs", u"B4", Lang->ReadString(u"Options", u"btnApply", {}));
    // Loaded after B4 has been written, so that the dialog strings can take the new text.
    TZOLDialogsStrs::Load();
    // The parts 0 to 2 of messages 12 and 43 replace the number captions given in
    // CreateStructurePanels.
    for (Integer I = 0; I < 3; ++I) {
        tcTree->Tabs()->Items(I)->SetCaption(LangGetMsgPart(12, I));
        tcObjectInspector->Tabs()->Items(I)->SetCaption(LangGetMsgPart(43, I));
    }
    seStructure->SetTextHint(::LangGet(u"OVIXSEResourceManagerForm", u"seFilter.th"));
    // The present caption is passed as the default, so a language without this key leaves the text
    // as it is.
    acBindingMap->SetCaption(
        ::LangGet(u"OVIXSECustomProvidersEditorDialog", u"acMap", acBindingMap->Caption()));
    bbRecentProjects->SetCaption(::LangGet(LangSection(), u"bsiRecentFiles", bbRecentProjects->Caption()));
    // The entries contain the caption of acNew, so they have to be built anew when the language
    // changes.
    InitializeProjectTemplates();
    UpdateInspectorCaption();
}

void TOVIXSEMainForm::InitializeProjectTemplates()
{
    const std::unique_ptr<TZOLStringList> Templates(TZOLStringList::Create());
    FProjectManager->GetTemplates(Templates.get());
    // Emptied first, since each change of language fills the list again and the entries would
    // otherwise double. The items keep the order of the manager's template list.
    bliTemplates->Items()->Clear();
    for (Integer I = 0; I < Templates->Count(); ++I)
        bliTemplates->Items()->Add(acNew->Caption() + u" - " + Templates->GetString(I));
}

void TOVIXSEMainForm::UpdateCompatibilityWarning()
{
    // The mode is read only when a skin is loaded. A skin at cmv500 itself shows no warning, only
    // lower modes do.
    lbCompatibilityWarning->SetVisible(VOZManager()->IsLoaded() &&
                                       VOZManager()->GetCompatibilityMode() < TVOZCompatibilityMode::cmv500);
}

void TOVIXSEMainForm::LockDesktopDrawing(bool ALock)
{
    // WM_SETREDRAW switches a state and does not count, so one unlock ends any number of locks.
    // Windows does not repaint what was missed meanwhile, hence the Invalidate after unlocking.
    DesignDesktop->Perform(WM_SETREDRAW, ALock ? 0 : 1, 0);
    if (!ALock) DesignDesktop->Invalidate();
}
