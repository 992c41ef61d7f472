#pragma once

// The editor's main window: it owns the project manager, wires the design desktop to its companions
// (palette, structure tree, inspector, tabs, rulers), registers the preview's player objects, reads and
// writes the editor's settings and docking layout, keeps the editor's own files inside every project,
// hears the core's messages and collects the debug messages of skin scripts. Its component names are
// the keys of the language file and of the docking layout. Its commands are in OVIXSEMain.Commands.cpp.
//
// Start-up: OVIXSEInitialize before the core, then the two data modules, then the window; the new
// project follows the first show (message WM_OVIXSE_NEWPROJECT). GUI thread only.

#include "OVIXSE.ProjectManager.h"

#include "OVIX.API.h"

#include "ZOL.UI.DropTarget.h"
#include "ZOL.UI.Forms.h"
#include "ZOL.UI.TreeList.h"

#include "UI.Messages.h"

#include <memory>

class TAction;
class TActionList;
class TBasicAction;
class TMenuItem;
class TOVIXSEComponentBar;
class TOVIXSEDesignDesktop;
class TOVIXSERuler;
class TZOLCheckBox;
class TZOLComboBox;
class TZOLCustomTabControl;
class TZOLDockGroup;
class TZOLDockPanel;
class TZOLDockSite;
class TZOLImageComboBox;
class TZOLLabel;
class TZOLMainMenu;
class TZOLMemo;
class TZOLMenuListItem;
class TPropInfo;
class TZOLObjectInspector;
class TZOLObjectInspectorNode;
class TZOLPropertyEditor;
class TZOLPanel;
class TZOLPopupMenu;
class TZOLSearchEdit;
class TZOLSimpleButton;
class TZOLSpinEdit;
class TOVIXSEDesktopTabs;
class TOVIXSEZoom;
class TZOLTabControl;
class TZOLTreeList;
class TZOLXMLDocument;

inline constexpr UINT WM_OVIXSE_NEWPROJECT = WM_USER + 1;
// The caption, before " - " and the project's name.
inline constexpr const char16_t* OVIXSEProductName = u"ovixse";

// The process's part before the core starts: the core's defaults, the debug-message slot and the folders
// the core makes. Runs once.
void OVIXSEInitialize();

// The loupe's colour text: "RRR.GGG.BBB | #RRGGBB".
[[nodiscard]] UnicodeString OVIXSELoupeColorText(TColor AColor);
// The player's own providers (notifications, playing and playlist file info, localization, playlists,
// scrobbler), made and freed with the core as in the player; before each start of the core.
void OVIXSERegisterPlayerProviders();
// The sink of skin-script and analyzer messages: a row of the main window's log.
void AddDebugMessage(const UnicodeString& AText);

class TOVIXSEMainForm : public TImplements<TZOLLocalizableForm, IOVIXSEProjectOwner, IOVIXMessageHook>
{
    RTL_CLASS(TOVIXSEMainForm, TZOLLocalizableForm)
public:
    explicit TOVIXSEMainForm(TComponent* AOwner);
    ~TOVIXSEMainForm() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // The window that exists, or nullptr.
    [[nodiscard]] static TOVIXSEMainForm* Instance();

    [[nodiscard]] TOVIXSEProjectManager* ProjectManager() const { return FProjectManager.get(); }
    [[nodiscard]] TOVIXSEDesignDesktop* Desktop() const { return DesignDesktop; }

    // ---- Selection and the inspector ----
    [[nodiscard]] TComponent* GetSelectedObject() const;
    void SelectObject(TComponent* AObject);
    // After a change through the inspector or a property editor.
    void ObjectPropertyChanged(const UnicodeString& APropertyName);
    void UpdateSelectionCommands();
    void UpdateInspectorCaption();
    [[nodiscard]] bool GetRulersVisible() const;
    void SetRulersVisible(bool AValue);
    void AddDebugMessage(const UnicodeString& AText);
    // The desktop's snapshot of the shown forms as a PNG file, written beside it first.
    void SaveSnapshot(const UnicodeString& AFileName);

    // ---- Settings ----
    // The settings file's name with its extension replaced by "Desktop.layout".
    [[nodiscard]] static UnicodeString LayoutFileName(const UnicodeString& ASettingsFile);
    // The command line without the program, trimmed, one pair of enclosing quotes removed.
    [[nodiscard]] static UnicodeString StartProjectCandidate(const UnicodeString& ACommandLine);
    // The project to open at start: the candidate, or "LastProject" instead of a file no skin format
    // reads while auto-load is on; empty when the result is no file.
    [[nodiscard]] UnicodeString StartProject(const UnicodeString& ACandidate,
                                             const UnicodeString& ALast) const;
    // The command line the start project comes from; the process's own unless set.
    UnicodeString CommandLine;

    // ---- IOVIXSEProjectOwner ----
    void StoreProjectState(TVOZSkinResources* AResources, bool AForBuild) override;
    void ProjectBeforeLoad(TVOZSkin* ASkin) override;
    void ProjectAfterLoad(TVOZSkinResources* AResources) override;
    void ProjectFileNameChanged() override;

    // ---- IOVIXMessageHook ----
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

    // ---- Components (language and layout keys) ----
    TZOLPopupMenu* pmMainMenu;
    TZOLMainMenu* MainMenu;
    TActionList* alActions;
    TZOLPanel* pnlToolbar;
    TOVIXSEComponentBar* cbPalette;
    TZOLPanel* pnlStatusBar;
    TZOLDockSite* dpMain;
    TZOLDockGroup* dpGroup1;
    TZOLDockGroup* dpGroup2;
    TZOLDockGroup* dpGroup3;
    TZOLDockPanel* dpStructure;
    TZOLDockPanel* dpInspector;
    TZOLDockPanel* dpClient;
    TZOLDockPanel* dpLoupe;
    TZOLDockPanel* dpToDo;
    TZOLDockPanel* dpDebugMessages;
    TZOLTabControl* tcTree;
    TZOLSearchEdit* seStructure;
    TZOLTreeList* tvStructure;
    TZOLTabControl* tcObjectInspector;
    TZOLObjectInspector* tvObjectInspector;
    TOVIXSEDesktopTabs* DesktopTabs;
    TOVIXSERuler* ruHorizontal;
    TOVIXSERuler* ruVertical;
    TZOLPanel* pnlDesktopTools;
    TOVIXSEDesignDesktop* DesignDesktop;
    TZOLLabel* lbCompatibilityWarning;
    TZOLLabel* lbDesignWarning;
    TZOLPanel* pnlSelectedObjectInfo;
    TZOLLabel* lbPlace;
    TZOLLabel* lbSize;
    TZOLLabel* lbZOrder;
    TZOLSimpleButton* btnDesktopColor;
    TZOLImageComboBox* icbPlayerState;
    TZOLSimpleButton* btnSnapshot;
    TZOLSimpleButton* cbDockChildren;
    TZOLComboBox* cbZoomFactor;
    TOVIXSEZoom* seZoom;
    TZOLLabel* lbColor;
    TZOLLabel* lbCursor;
    TZOLPanel* pnlColor;
    TZOLPanel* pnlGridColor;
    TZOLCheckBox* cbShowGrid;
    TZOLSpinEdit* spZoom;
    TZOLMemo* meToDo;
    TZOLTreeList* tlLog;
    TZOLSimpleButton* btnDebugMessagesClear;
    TZOLSimpleButton* btnDebugMessagesSave;
    TZOLSimpleButton* btnDebugMessagesCopy;
    // Runs the skin linter into a cleared log.
    TZOLSimpleButton* btnDebugMessagesLint;
    TZOLPopupMenu* pmElements;
    TZOLPopupMenu* pmGuidelines;
    TZOLPopupMenu* pmRuler;
    TMenuItem* miHighlightColor;
    TZOLMenuListItem* bliTemplates;
    TZOLMenuListItem* bbRecentProjects;
    TMenuItem* bbCustomVariables;
    // Files dropped on the dock site.
    TZOLDropTarget* DropTarget;

    // ---- Actions ----
    TAction* acNew;
    TAction* acOpen;
    TAction* acSave;
    TAction* acSaveAs;
    TAction* acBuild;
    TAction* acBuildAs;
    TAction* acBuildAndRun;
    TAction* acDescription;
    TAction* acEmbededFonts;
    TAction* acOptions;
    TAction* acEditLocalizations;
    TAction* acCustomProviders;
    TAction* acResourceRepository;
    TAction* acForms;
    TAction* acEditBindings;
    TAction* acEditPlaceInfo;
    TAction* acRename;
    TAction* acBindingMap;
    TAction* acCopy;
    TAction* acCopyResources;
    TAction* acCopyStructure;
    TAction* acCopySpecial;
    TAction* acPaste;
    TAction* acHelp;
    TAction* acHelpCompatibilityMode;
    TAction* acGuidelinesAdd;
    TAction* acGuidelinesRemoveAll;
    TAction* acGuidelinesToggle;
    TAction* acLockPosition;
    TAction* acUnlockPosition;

protected:
    void LocalizationChanged();
    void Localize() override;
    void DoShow() override;
    [[nodiscard]] bool CloseQuery() override;
    void WndProc(TMessage& AMessage) override;

private:
    // ---- Construction (OVIXSEMain.cpp) ----
    void CreateComponents();
    void CreateToolbar();
    void CreateDocking();
    void CreateStructurePanels();
    void CreateClientPanel();
    void CreateLoupe();
    void CreateDebugLog();
    void FillZoomList();
    void FillHighlightMenu();
    void RegisterPalette();
    // Once per options service: a later window finds the pages there.
    void RegisterOptionPages();
    void LoadSettings();
    void SaveSettings();
    void InitializeProjectTemplates();
    void UpdateCompatibilityWarning();
    void RebuildQueued();
    void LockDesktopDrawing(bool ALock);

    // ---- Commands (OVIXSEMain.Commands.cpp) ----
    void CreateActions();
    void CreateMenus();
    TAction* NewAction(const UnicodeString& AName, const UnicodeString& ACaption, TShortCut AShortCut,
                       Integer AImage, void (TOVIXSEMainForm::*AExecute)(TObject*));
    void ActionsUpdate(TBasicAction* AAction, bool& AHandled);
    void acNewExecute(TObject*);
    void acOpenExecute(TObject*);
    void acSaveExecute(TObject*);
    void acSaveAsExecute(TObject*);
    void acBuildExecute(TObject*);
    void acBuildAsExecute(TObject*);
    void acBuildAndRunExecute(TObject*);
    void acDescriptionExecute(TObject*);
    void acEmbededFontsExecute(TObject*);
    void acOptionsExecute(TObject*);
    void acEditLocalizationsExecute(TObject*);
    void acCustomProvidersExecute(TObject*);
    void acResourceRepositoryExecute(TObject*);
    void acFormsExecute(TObject*);
    void acEditBindingsExecute(TObject*);
    void acEditPlaceInfoExecute(TObject*);
    void acRenameExecute(TObject*);
    void acBindingMapExecute(TObject*);
    void acCopyExecute(TObject*);
    void acPasteExecute(TObject*);
    void acHelpExecute(TObject*);
    void acHelpCompatibilityModeExecute(TObject*);
    void acGuidelinesAddExecute(TObject*);
    void acGuidelinesRemoveAllExecute(TObject*);
    void acGuidelinesToggleExecute(TObject*);
    void GuidelineMoveClick(TObject*);
    void GuidelineRemoveClick(TObject*);
    void acLockPositionExecute(TObject*);
    void DesktopSelectionChanged(TObject*);
    void DesktopStructureChanged(TObject*);
    void DesktopZoomFactorChanged(TObject*);
    void DesktopUpdatePlaceInfo(TObject*);
    void PlayerStateChange(TObject*);
    void ZoomFactorChange(TObject*);
    void SnapshotClick(TObject*);
    void DockChildrenClick(TObject*);
    void DesktopDockChildrenChanged(TObject*);
    void DesktopColorClick(TObject*);
    void TreeTabChange(TObject* Sender, Integer AIndex);
    void InspectorTabChange(TObject* Sender, Integer AIndex);
    void InspectorPropertyAdd(TObject* Sender, TObject* AObject, const TPropInfo* APropInfo, bool& AAllow);
    void InspectorGetGroupName(TObject* Sender, TZOLObjectInspectorNode* ANode, UnicodeString& AGroupName);
    void InspectorPopulated(TObject* Sender);
    void InspectorPropertyChanged(TObject* Sender, TObject* AObject, const TPropInfo* APropInfo,
                                  TZOLPropertyEditor* AProperty);
    void LoupeChange(TObject*);
    void LoupeUpdate(TObject*);
    void LoupeClick(TObject*);
    void ColorSwatchPaint(TObject*);
    void GridColorPaint(TObject*);
    void GridColorClick(TObject*);
    void DesktopColorPaint(TObject*);
    void DesktopMouseWheel(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos,
                           bool& AHandled);
    void FilesDrop(TZOLDropTarget* Sender, TShiftState Shift, const TPoint& P, TZOLDropAction Action);
    void StructureDragOver(TObject* Sender, TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode,
                           bool& AAllowed);
    void StructureDragDrop(TObject* Sender, TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode,
                           bool& AHandled);
    void StructureNodeBackground(TObject* Sender, TZOLTreeListNode* ANode, TAlphaColor& AColor);
    void CustomVariablesClick(TObject*);
    void DebugClearClick(TObject*);
    void bbLinterClick(TObject*);
    void DebugCopyClick(TObject*);
    void DebugSaveClick(TObject*);
    void UpdateDebugButtons();
    [[nodiscard]] UnicodeString DebugLogText() const;
    void FileMenuShow(TObject*);
    void RecentClick(TObject*);
    void TemplateClick(TObject*);
    void ImportClick(TObject*);
    void ExportClick(TObject*);
    void ExitClick(TObject*);
    void AboutClick(TObject*);
    void WindowsMenuShow(TObject*);
    void WindowsItemClick(TObject*);
    void WindowsResetClick(TObject*);
    void DesktopMenuShow(TObject*);
    void RulersClick(TObject*);
    void ElementsPopup(TObject*);
    void miAddLayoutItemClick(TObject*);
    void CloneClick(TObject*);
    void MakeVisibleClick(TObject*);
    void AdjustToTextureClick(TObject*);
    void ChangeParentClick(TObject*);
    void DeleteClick(TObject*);
    void HighlightColorClick(TObject*);
    [[nodiscard]] UnicodeString HelpFile() const;

    std::unique_ptr<TOVIXSEProjectManager> FProjectManager;
    std::unique_ptr<TZOLXMLDocument> DefaultLayout;
    TMenuItem* miGroupItems = nullptr;
    TMenuItem* miAddItems[7] = {};
    TMenuItem* miClone = nullptr;
    TMenuItem* miMakeVisible = nullptr;
    TMenuItem* miAdjustToTexture = nullptr;
    TMenuItem* miChangeParent = nullptr;
    TMenuItem* miDelete = nullptr;
    TMenuItem* bbWindows = nullptr;
    TMenuItem* bbRulers = nullptr;
    bool FRebuildQueued = false;
    // The paste action's language text: "paste|paste a form".
    UnicodeString FPasteCaption = u"Paste";
    bool FHooked = false;
};
