/*
 * Keeps one active skin form and one selected object in step with the tab strip, the structure
 * tree, the object inspector and the engine. A tab change ends in SetActiveForm, which shows the
 * form and the children belonging to it, refills the tree and lays the forms out; a click in the
 * tree or a change of form ends in SetSelectedObject. Structure changes reported by the engine are
 * gathered into one postponed RebuildForms, which undocks, docks again if wanted, and renews tabs
 * and visibility. The flags in FState, mostly set through TStateScope, tell the notification
 * handlers which changes the desktop is making itself. Companion components are held by Link and
 * dropped in Notification.
 */
#include "OVIXSEDesignDesktop.h"

#include "OVIXSE.ComponentBar.h"
#include "OVIXSEControls.h"
#include "OVIXSEDesignDesktop.QAT.h"
#include "OVIXSEDesignDesktop.StructureBrowser.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.ObjectInspector.h"

#include "RTL.Exceptions.h"
#include "RTL.Math.h"
#include "RTL.Properties.h"
#include "UI.Application.h"
#include "UI.ImageList.h"
#include "UI.Menus.h"
#include "UI.MessageQueue.h"
#include "UI.Painting.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TOVIXSEDesignDesktopStyle);
RTL_PUBLISH(TOVIXSEDesignDesktop)
{
    using C = TOVIXSEDesignDesktop;
    P.Property(u"ComponentBar", &C::ComponentBar, &C::SetComponentBar);
    P.Property(u"DesktopTabs", &C::DesktopTabs, &C::SetDesktopTabs);
    P.Property(u"PopupMenuForGuideline", &C::PopupMenuForGuideline, &C::SetPopupMenuForGuideline);
    P.Property(u"ObjectInspector", &C::ObjectInspector, &C::SetObjectInspector);
    P.Property(u"QuickAccessToolbarImages", &C::QuickAccessToolbarImages, &C::SetQuickAccessToolbarImages);
    P.Property(u"QuickAccessToolbarItems", &C::QuickAccessToolbarItems, &C::SetQuickAccessToolbarItems);
    P.Property(u"RulerHorz", &C::RulerHorz, &C::SetRulerHorz);
    P.Property(u"RulerVert", &C::RulerVert, &C::SetRulerVert);
    P.Property(u"StructureBrowser", &C::StructureBrowser, &C::SetStructureBrowser);
    P.Property(u"StructureBrowserSearchBox", &C::StructureBrowserSearchBox, &C::SetStructureBrowserSearchBox);
    P.Property(u"StyleHatch", &C::StyleHatch, &C::SetStyleHatch);
    // The events are public fields, so the same member pointer serves for reading and for writing.
    P.Property(u"OnDockChildrenForms", &C::OnDockChildrenForms, &C::OnDockChildrenForms);
    P.Property(u"OnRename", &C::OnRename, &C::OnRename);
    P.Property(u"OnSelectionChanged", &C::OnSelectionChanged, &C::OnSelectionChanged);
    P.Property(u"OnStructureChanged", &C::OnStructureChanged, &C::OnStructureChanged);
    P.Property(u"OnUpdatePlaceInfo", &C::OnUpdatePlaceInfo, &C::OnUpdatePlaceInfo);
    P.Property(u"OnVisibleChanged", &C::OnVisibleChanged, &C::OnVisibleChanged);
    P.Property(u"OnZoomFactorChanged", &C::OnZoomFactorChanged, &C::OnZoomFactorChanged);
}

TOVIXSEDesignDesktop* OVIXSEDesignDesktop = nullptr;

namespace {

const TZOLXMLPath ViewPath{u"SkinEditor", u"view"};
// Relative to the node at ViewPath, not to the document.
const TZOLXMLPath GuidelinesPath{u"guidelines"};

} // namespace

// ---- TOVIXSEDesignDesktopStyle ----

void TOVIXSEDesignDesktopStyle::InitializeResources()
{
    // The base sets up its own resources first. Index 4 has to stay the one that ColorGuidelines()
    // reads.
    TZOLScrollBoxStyle::InitializeResources();
    GetColor(4)->InitializeDefaults(UnicodeString(), zoMakeAlphaColor(255, 0, 255, 255));
}

// ---- TOVIXSEDesignDesktopHelper ----

bool TOVIXSEDesignDesktopHelper::GetVisible(TObject* AObject)
{
    // Visual items are tried before forms, in the same order as in SetVisible, so that both act on
    // the same side of an object.
    if (TVOZCustomVisualItem* Item = TVOZCustomVisualItem::AsVisualItem(AObject)) return Item->Visible();
    if (auto* Form = dynamic_cast<TVOZBaseForm*>(AObject)) return Form->Visible();
    return false;
}

void TOVIXSEDesignDesktopHelper::SetVisible(TObject* AObject, bool AValue)
{
    if (TVOZCustomVisualItem* Item = TVOZCustomVisualItem::AsVisualItem(AObject))
        Item->SetVisible(AValue);
    else if (auto* Form = dynamic_cast<TVOZBaseForm*>(AObject))
        Form->SetVisible(AValue);
}

UnicodeString TOVIXSEDesignDesktopHelper::GetDisplayName(TObject* AObject)
{
    // Has to come first, since the last line calls a method on the object.
    if (!AObject) return u"<unassigned>";
    // An object that is no component has no name and falls through to its class name, as does a
    // component whose name is empty.
    if (auto* Component = dynamic_cast<TComponent*>(AObject); Component && !Component->Name().empty())
        return Component->Name();
    return u"<" + AObject->ClassName() + u">";
}

// ---- Construction ----

TOVIXSEDesignDesktop::TOVIXSEDesignDesktop(TComponent* AOwner)
    : TImplements(AOwner), FStyleHatch(TZOLStyleHatch::Create(static_cast<TPersistent*>(this))),
      FGuidelines(std::make_unique<TOVIXSEDesignDesktopGuidelines>(this)),
      FDragHelper(std::make_unique<TOVIXSEDesignDesktopDragHelper>(this))
{
    // The instance created last holds the global; BeforeDestruction clears it only if it still
    // points to the dying one.
    OVIXSEDesignDesktop = this;
    SetColor(clBlack);
    SetTabStop(true);
    TControlStyle S = ControlStyle();
    S.Exclude(TControlStyleItem::csAcceptsControls);
    SetControlStyle(S);
    FSelection = TOVIXSEDesignDesktopSelection::Create(this);
    FQuickAccessToolbar = TOVIXSEDesignDesktopQuickAccessToolbar::Create(this);
    FQuickAccessToolbar->SetAlign(TAlign::alCustom);
    // Hidden before it gets its parent, so that it does not show up on the desktop before there is
    // anything to show it for.
    FQuickAccessToolbar->SetVisible(false);
    FQuickAccessToolbar->SetParent(this);
    FApplicationEvents = TApplicationEvents::Create(this);
    FApplicationEvents->OnShortCut = TShortCutEvent(this, &TOVIXSEDesignDesktop::ShortCut);
    // Comes last, when the members that keyboard and mouse handling may reach exist.
    InstallHooks();
}

TOVIXSEDesignDesktop::~TOVIXSEDesignDesktop()
{
    // A raw pointer made in the constructor and therefore freed by hand; the guidelines and the
    // drag helper are held by unique_ptr.
    delete FStyleHatch;
}

// Lets go of everything outside while the object is still whole. The companions are released
// through their setters, not just set to null, because the setters also take back the event
// handlers that point to this desktop.
void TOVIXSEDesignDesktop::BeforeDestruction()
{
    // Takes the same object that NotifyStructureChanged passes to RunPostponed, so that a queued
    // rebuild does not reach a desktop that is going away.
    TZOLMainThread::Unsubscribe(this);
    RemoveHooks();
    // Before the guidelines are cleared, since the running drag may be moving one of them.
    FDragHelper->EndDrag();
    FGuidelines->Clear();
    if (OVIXSEDesignDesktop == this) OVIXSEDesignDesktop = nullptr;
    SetDesktopTabs(nullptr);
    SetRulerHorz(nullptr);
    SetRulerVert(nullptr);
    SetComponentBar(nullptr);
    SetPopupMenuForGuideline(nullptr);
    SetStructureBrowser(nullptr);
    SetStructureBrowserSearchBox(nullptr);
    SetObjectInspector(nullptr);
    // Linked directly instead of through SetSelectedObject and SetActiveForm, which would fire
    // events and lay out forms during destruction. The cast gives the template a T* to deduce T
    // from, which a bare nullptr does not.
    Link(FSelectedObject, static_cast<TComponent*>(nullptr));
    Link(FActiveForm, static_cast<TVOZBaseForm*>(nullptr));
    TImplements::BeforeDestruction();
}

TZOLScrollBoxStyle* TOVIXSEDesignDesktop::CreateStyle()
{
    return TOVIXSEDesignDesktopStyle::Create(static_cast<TPersistent*>(this));
}

void TOVIXSEDesignDesktop::CreateParams(TCreateParams& Params)
{
    TImplements::CreateParams(Params);
    // Without this style Windows no longer cuts the child windows out of the desktop's drawing
    // area, so its own paint reaches the places where they lie.
    Params.Style &= ~WS_CLIPCHILDREN;
    // An assignment, not an added flag: it drops the class styles set by the base, including a
    // full redraw on resizing, and keeps the one that double-click messages need.
    Params.WindowClass.style = CS_DBLCLKS;
}

// ---- Links ----

TOVIXSEDesignDesktopQuickAccessToolbarItems* TOVIXSEDesignDesktop::QuickAccessToolbarItems() const
{
    return FQuickAccessToolbar->Items();
}

void TOVIXSEDesignDesktop::SetQuickAccessToolbarItems(TOVIXSEDesignDesktopQuickAccessToolbarItems* AValue)
{
    FQuickAccessToolbar->SetItems(AValue);
}

TCustomImageList* TOVIXSEDesignDesktop::QuickAccessToolbarImages() const
{
    return FQuickAccessToolbar->Images();
}

void TOVIXSEDesignDesktop::SetQuickAccessToolbarImages(TCustomImageList* AValue)
{
    FQuickAccessToolbar->SetImages(AValue);
}

void TOVIXSEDesignDesktop::InitiateAction()
{
    TImplements::InitiateAction();
    FQuickAccessToolbar->UpdateActions();
}

// Link asks this after it has overwritten its field, so a hit means that another field still holds
// the component. A new linked field has to be added to the list, or releasing a second link to the
// same component would end its notification too early.
bool TOVIXSEDesignDesktop::IsLinked(TComponent* AComponent) const
{
    const TComponent* Links[] = {FComponentBar,   FDesktopTabs,      FPopupMenuForGuideline,
                                 FStructureBrowser, FObjectInspector, FStructureBrowserSearchBox,
                                 FActiveForm,     FSelectedObject,   FRulerHorz.Ruler,
                                 FRulerVert.Ruler};
    return std::find(std::begin(Links), std::end(Links), AComponent) != std::end(Links);
}

// The notification stays while another link holds the same component (the selection may be the
// active form).
template <class T> void TOVIXSEDesignDesktop::Link(T*& AField, T* AValue)
{
    if (AField == AValue) return;
    T* Old = AField;
    // The field changes before IsLinked is asked; otherwise the old component would be found in
    // this very field and its notification would not be removed.
    AField = AValue;
    if (Old && !IsLinked(Old)) Old->RemoveFreeNotification(this);
    if (AField) AField->FreeNotification(this);
}

// Clears the fields directly, as the component is already going and needs no handlers taken back.
// The tests are separate ifs without else because one component can sit in two fields, for
// instance as active form and as selected object.
void TOVIXSEDesignDesktop::Notification(TComponent* AComponent, TOperation Operation)
{
    TImplements::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FComponentBar) FComponentBar = nullptr;
    if (AComponent == FDesktopTabs) FDesktopTabs = nullptr;
    // Resets the whole link, so the window procedure kept for the ruler goes with it.
    if (AComponent == FRulerHorz.Ruler) FRulerHorz = {};
    if (AComponent == FRulerVert.Ruler) FRulerVert = {};
    if (AComponent == FPopupMenuForGuideline) FPopupMenuForGuideline = nullptr;
    if (AComponent == FStructureBrowser) FStructureBrowser = nullptr;
    if (AComponent == FObjectInspector) FObjectInspector = nullptr;
    if (AComponent == FStructureBrowserSearchBox) FStructureBrowserSearchBox = nullptr;
    if (AComponent == FSelectedObject) {
        // Cleared before UpdateSelection, which would otherwise work on the object being removed.
        FSelectedObject = nullptr;
        UpdateSelection();
        Invalidate();
    }
    if (AComponent == FActiveForm) {
        FActiveForm = nullptr;
        Invalidate();
    }
}

void TOVIXSEDesignDesktop::SetDesktopTabs(TOVIXSEDesktopTabs* AValue)
{
    if (FDesktopTabs == AValue) return;
    if (FDesktopTabs) FDesktopTabs->OnTabChanged = {};
    Link(FDesktopTabs, AValue);
    if (!FDesktopTabs) return;
    // Attached before UpdateTabs, which sets aside the handler it finds and puts that one back
    // after filling the strip.
    FDesktopTabs->OnTabChanged = TZOLTabsActiveChangeEvent(this, &TOVIXSEDesignDesktop::TabChanged);
    UpdateTabs();
}

void TOVIXSEDesignDesktop::SetStyleHatch(TZOLStyleHatch* AValue)
{
    FStyleHatch->Assign(AValue);
}

void TOVIXSEDesignDesktop::SetComponentBar(TOVIXSEComponentBar* AValue)
{
    Link(FComponentBar, AValue);
}

void TOVIXSEDesignDesktop::SetPopupMenuForGuideline(TPopupMenu* AValue)
{
    Link(FPopupMenuForGuideline, AValue);
}

void TOVIXSEDesignDesktop::SetStructureBrowser(TZOLTreeList* AValue)
{
    if (FStructureBrowser == AValue) return;
    // A tree that is being destroyed is left alone here and below; its setters are not called any
    // more.
    if (FStructureBrowser && !FStructureBrowser->ComponentState().Contains(TComponentStateItem::csDestroying)) {
        FStructureBrowser->SetOnFocusedNodeChanged({});
        FStructureBrowser->SetOnNodeChecked({});
        FStructureBrowser->SetOnNodeDblClicked({});
        FStructureBrowser->OnKeyDown = {};
    }
    Link(FStructureBrowser, AValue);
    if (FStructureBrowser && !FStructureBrowser->ComponentState().Contains(TComponentStateItem::csDestroying) &&
        !ComponentState().Contains(TComponentStateItem::csDesigning)) {
        FStructureBrowser->SetOnFocusedNodeChanged(TNotifyEvent(this, &TOVIXSEDesignDesktop::TreeFocusedNodeChanged));
        FStructureBrowser->SetOnNodeChecked(TZOLTreeListNodeEvent(this, &TOVIXSEDesignDesktop::TreeNodeChecked));
        FStructureBrowser->SetOnNodeDblClicked(TZOLTreeListNodeEvent(this, &TOVIXSEDesignDesktop::TreeNodeDblClicked));
        FStructureBrowser->OnKeyDown = TKeyEvent(this, &TOVIXSEDesignDesktop::TreeKeyDown);
    }
    // Runs for a null tree too: no nodes are built then, but the selection display is refreshed
    // and OnStructureChanged fires.
    UpdateStructure();
}

void TOVIXSEDesignDesktop::TreeFocusedNodeChanged(TObject*)
{
    // Keeps SetSelectedObject from setting the focus in the tree from which the selection has just
    // come.
    const TStateScope Scope(FState, dsfSelectingFromTree);
    // The cast is unchecked, so a node that can take the focus must hold a TComponent as its data.
    SetSelectedObject(static_cast<TComponent*>(FStructureBrowser->FocusedNodeData()));
}

void TOVIXSEDesignDesktop::TreeNodeChecked(TObject*, TZOLTreeListNode* ANode)
{
    // The node already has its new check state here: checked gives mode 0 (show), unchecked mode 1
    // (hide).
    SetObjectVisible(static_cast<TObject*>(ANode->Data), ANode->Checked() ? 0 : 1);
}

void TOVIXSEDesignDesktop::TreeNodeDblClicked(TObject*, TZOLTreeListNode*)
{
    OpenSelectedObjectEditor();
}

void TOVIXSEDesignDesktop::TreeKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_F3 || !FStructureBrowserSearchBox) return;
    FStructureBrowserSearchBox->SetFocus();
    // Zero marks the key as handled, so it is not processed further.
    Key = 0;
}

TZOLTreeListNode* TOVIXSEDesignDesktop::NodeOf(TObject* AObject) const
{
    return FStructureBrowser && AObject ? FStructureBrowser->RootNode()->FindByData(AObject, true) : nullptr;
}

void TOVIXSEDesignDesktop::SetObjectInspector(TZOLObjectInspector* AValue)
{
    Link(FObjectInspector, AValue);
}

// Typing in the box refills the tree through SearchBoxChanged. Linking a box does not; its text
// takes effect at the next UpdateStructure.
void TOVIXSEDesignDesktop::SetStructureBrowserSearchBox(TZOLSearchEdit* AValue)
{
    if (FStructureBrowserSearchBox == AValue) return;
    if (FStructureBrowserSearchBox) FStructureBrowserSearchBox->OnChange = {};
    Link(FStructureBrowserSearchBox, AValue);
    if (FStructureBrowserSearchBox)
        FStructureBrowserSearchBox->OnChange = TNotifyEvent(this, &TOVIXSEDesignDesktop::SearchBoxChanged);
}

void TOVIXSEDesignDesktop::TabChanged(TObject*, Integer AActiveIndex)
{
    // The index can be -1 when no tab is active, and then the current form stays.
    if (!FDesktopTabs || AActiveIndex < 0 || AActiveIndex >= FDesktopTabs->Tabs()->Count()) return;
    // The data is the form pointer that UpdateTabs stored with the tab.
    SetActiveForm(static_cast<TVOZBaseForm*>(FDesktopTabs->Tabs()->Items(AActiveIndex)->Data()));
}

// ---- Forms ----

bool TOVIXSEDesignDesktop::CanHaveTab(TVOZBaseForm* AForm) const
{
    if (!AForm) return false;
    // A form that is not among the owned scenes can stand alone in every case. An owned one needs
    // the separate-tabs option and must be neither docked nor pinned to its master.
    if (VOZManager()->OwnedScenes()->IndexOf(AForm) < 0) return true;
    return FShowChildrenFormsInSeparateTabs && TOVIXSEDesignDesktopLayoutCalculator::IsFree(AForm);
}

void TOVIXSEDesignDesktop::SetActiveForm(TVOZBaseForm* AValue)
{
    // Checked before anything is changed, so after the exception the previous form is still active
    // with its selection and tree.
    if (AValue && AValue->MasterForm() && !CanHaveTab(AValue))
        throw EInvalidOperation(UnicodeString(SOVIXSEFormCannotBeDisplayedSeparately));
    if (AValue == FActiveForm) return;
    {
        // While this flag is set, NotifyObjectChanged does not refill the tree for changes the
        // switch itself causes. The block ends before LayoutForms, which runs without the flag.
        const TStateScope Scope(FState, dsfSwitchingForm);
        // Saved before the selection is cleared, because that moves the focus in the tree and the
        // saved list begins with the focused node.
        if (FStructureBrowser && FActiveForm)
            FStructureStates[FActiveForm] = TOVIXSEDesignDesktopStructureState::Save(FStructureBrowser);
        SetSelectedObject(nullptr);
        Link(FActiveForm, AValue);
        FGuidelines->UpdateActive();
        UpdateFormsVisibility();
        UpdateStructure();
        // Has to follow UpdateStructure, since the nodes to expand exist only then. The entry is
        // erased after use and written again when the form is left; no entry is ever saved for a
        // null form.
        if (const auto It = FStructureStates.find(FActiveForm); FStructureBrowser && It != FStructureStates.end()) {
            TOVIXSEDesignDesktopStructureState::Restore(FStructureBrowser, It->second);
            FStructureStates.erase(It);
        }
    }
    LayoutForms();
    Invalidate();
}

void TOVIXSEDesignDesktop::SetSelectedObject(TComponent* AValue)
{
    // Also ends the circle between desktop and tree: if setting the focus below reports a change,
    // the call returns with the same object and stops here.
    if (AValue == FSelectedObject) return;
    Link(FSelectedObject, AValue);
    if (FStructureBrowser && !(FState & dsfSelectingFromTree)) FStructureBrowser->SetFocusedNodeData(FSelectedObject);
    // A null selection is passed on as well and empties the inspector's object.
    if (FObjectInspector) FObjectInspector->SetInspectedObject(FSelectedObject);
    if (!(ComponentState().Contains(TComponentStateItem::csDestroying)) && OnSelectionChanged)
        OnSelectionChanged(this);
    UpdateSelection();
    Invalidate();
}

// AForm must not be null. With separate tabs it goes down through all dependents, even below a
// form that gets no tab itself. The search in the list gives a form one tab although it may be
// reached both from the manager's list and from its master.
void TOVIXSEDesignDesktop::CollectTabForms(TVOZBaseForm* AForm, std::vector<TVOZBaseForm*>& AList) const
{
    if (CanHaveTab(AForm) && std::find(AList.begin(), AList.end(), AForm) == AList.end())
        AList.push_back(AForm);
    if (!FShowChildrenFormsInSeparateTabs) return;
    for (Integer I = 0; I < AForm->DependentForms()->Count(); ++I)
        CollectTabForms(AForm->DependentForms()->GetItem(I), AList);
}

void TOVIXSEDesignDesktop::UpdateTabs()
{
    if (!FDesktopTabs) return;
    std::vector<TVOZBaseForm*> List;
    TVOZFormList* Forms = VOZManager()->AllForms();
    for (Integer I = 0; I < Forms->Count(); ++I)
        CollectTabForms(Forms->GetItem(I), List);
    // The rebuild runs without the tab events; the tab activated at its end decides the form.
    const TZOLTabsActiveChangeEvent Event = FDesktopTabs->OnTabChanged;
    FDesktopTabs->OnTabChanged = {};
    FDesktopTabs->Tabs()->BeginUpdate();
    FDesktopTabs->Tabs()->Clear();
    FDesktopTabs->SetActiveIndex(-1);
    for (TVOZBaseForm* Form : List)
        FDesktopTabs->Tabs()->Add(Form->Caption(), Form);
    FDesktopTabs->Tabs()->EndUpdate();
    FDesktopTabs->OnTabChanged = Event;
    // Without any tab the active form is left as it is.
    if (List.empty()) return;
    // With the forms A, B, C and C active the index is 2; if the active form has no tab any more,
    // the first one, index 0, takes over.
    const auto Found = std::find(List.begin(), List.end(), FActiveForm);
    const Integer Index = Found == List.end() ? 0 : Integer(Found - List.begin());
    FDesktopTabs->SetActiveIndex(Index);
    // Called directly so that the form is set even if the strip reports no change. If it did
    // report one, the form is already active and the call returns at once.
    SetActiveForm(List[size_t(Index)]);
}

bool TOVIXSEDesignDesktop::IsShownFor(TVOZBaseForm* AForm) const
{
    if (!FActiveForm) return false;
    // With separate tabs a free child has its own tab, so it is hidden while its master is active.
    // A docked or pinned child has none and goes on to the test of the master chain, as every form
    // does without the option.
    if (FShowChildrenFormsInSeparateTabs) {
        if (AForm == FActiveForm) return true;
        if (TOVIXSEDesignDesktopLayoutCalculator::IsFree(AForm)) return false;
    }
    return AForm->IsInMasterChain(FActiveForm);
}

void TOVIXSEDesignDesktop::UpdateFormVisibility(TVOZBaseForm* AForm)
{
    // Each dependent is judged on its own, so a hidden master does not hide the forms below it by
    // itself.
    AForm->SetVisible(IsShownFor(AForm));
    for (Integer I = 0; I < AForm->DependentForms()->Count(); ++I)
        UpdateFormVisibility(AForm->DependentForms()->GetItem(I));
}

void TOVIXSEDesignDesktop::UpdateFormsVisibility()
{
    // AllowFormChange answers the engine from this flag, so the visibility of forms may change
    // during this pass.
    const TStateScope Scope(FState, dsfChangingVisibility);
    ForEachForm([&](TVOZBaseForm* AForm) { UpdateFormVisibility(AForm); });
}

void TOVIXSEDesignDesktop::RebuildDocking(bool ADock)
{
    // NotifyStructureChanged ignores reports while this is set; otherwise each docking step could
    // queue another rebuild.
    const TStateScope Scope(FState, dsfDocking);
    TComponent* Selected = FSelectedObject;
    SetSelectedObject(nullptr);
    // The forms are collected first because docking moves windows between parents and so changes
    // the child list that ForEachForm walks.
    std::vector<TVOZBaseForm*> Scenes;
    ForEachForm([&](TVOZBaseForm* AForm) { Scenes.push_back(AForm); });
    for (auto It = Scenes.rbegin(); It != Scenes.rend(); ++It) {
        TVOZBaseForm* Scene = *It;
        if (!ADock) {
            // Counting down keeps the remaining indexes valid if undocking takes the child out of
            // the list.
            for (Integer I = Scene->DependentForms()->Count() - 1; I >= 0; --I) {
                TVOZBaseForm* Child = Scene->DependentForms()->GetItem(I);
                // Undocked to the rectangle it covers on the screen now, so it keeps its place and
                // size.
                if (Child->Docked()) Child->Undock(Child->ClientToScreenRect(Child->ClientRect()));
            }
            if (Scene->Docked()) Scene->Undock(Scene->ClientToScreenRect(Scene->ClientRect()));
        } else if (TInterfacePtr<IVOZDockSite> Site; VOZManager()->FindDockSite(Scene, Site)) {
            Scene->Dock(Site.get());
        }
    }
    // Docking decides whether a form is free, and with separate tabs that decides which forms have
    // tabs and which are shown.
    if (FShowChildrenFormsInSeparateTabs) {
        UpdateFormsVisibility();
        UpdateTabs();
        UpdateStructure();
    }
    LayoutForms();
    // Docking moves windows between parents and frees nothing.
    if (Selected) SetSelectedObject(Selected);
}

void TOVIXSEDesignDesktop::RebuildForms()
{
    // Cleared at the start, so that a change reported later in the rebuild, outside the docking
    // steps, can queue the next one.
    FRebuildPending = false;
    UpdateStructure();
    // Drawing is switched off for the many intermediate steps. Both ways out switch it on again,
    // or the desktop would stay frozen after an exception.
    SendMessage(Handle(), WM_SETREDRAW, 0, 0);
    try {
        // With separate tabs, docking renews the tabs, and a form without a tab at that moment
        // loses its place to the first one. The remembered form is activated again below if the
        // manager still lists it and it can have a tab.
        TVOZBaseForm* Remembered = FActiveForm;
        // Everything is undocked first, even when docking is wanted, so the docking starts from
        // the same state each time.
        RebuildDocking(false);
        if (FDockChildren) RebuildDocking(true);
        if (Remembered && VOZManager()->AllForms()->Contains(Remembered) && CanHaveTab(Remembered))
            SetActiveForm(Remembered);
        UpdateTabs();
        UpdateFormsVisibility();
    } catch (...) {
        SendMessage(Handle(), WM_SETREDRAW, 1, 0);
        throw;
    }
    SendMessage(Handle(), WM_SETREDRAW, 1, 0);
    LayoutForms();
    // Switching drawing on does not repaint by itself, so the desktop and all its children are
    // invalidated and painted at once.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TOVIXSEDesignDesktop::UpdateStructure()
{
    if (FStructureBrowser)
        TOVIXSEDesignDesktopStructureBuilder(this).Build(
            FActiveForm, FStructureBrowserSearchBox ? FStructureBrowserSearchBox->Text() : UnicodeString());
    UpdateSelection();
    if (OnStructureChanged) OnStructureChanged(this);
}

void TOVIXSEDesignDesktop::SetObjectVisible(TObject* AObject, Integer AMode)
{
    // The engine's report of this change then leads NotifyObjectChanged to refresh a single node
    // instead of refilling the tree.
    const TStateScope Scope(FState, dsfChangingVisibility);
    // Mode 2 turns the current state around; of the others, 0 shows and any other value hides.
    TOVIXSEDesignDesktopHelper::SetVisible(
        AObject, AMode == 2 ? !TOVIXSEDesignDesktopHelper::GetVisible(AObject) : AMode == 0);
    RefreshObjectNode(AObject);
}

void TOVIXSEDesignDesktop::BeginProjectLoading()
{
    // Set by hand because it has to last across two calls. It is not counted: the first
    // EndProjectLoading ends it. Until then NotifyStructureChanged queues nothing.
    FState |= dsfProjectLoading;
}

void TOVIXSEDesignDesktop::EndProjectLoading()
{
    FState &= ~dsfProjectLoading;
    // With no form active, the rebuild lets UpdateTabs choose the first form that can have a tab;
    // a project without forms leaves none active.
    SetActiveForm(nullptr);
    RebuildForms();
}

// ---- Engine notifications ----

void TOVIXSEDesignDesktop::FormStateChanged(TCustomForm* AForm)
{
    // Changes to hidden forms do not affect the layout, so they are passed over.
    if (AForm && AForm->Visible()) {
        LayoutForms();
        UpdateSelection();
    }
}

void TOVIXSEDesignDesktop::NotifyFormChanged(TObject* AObject)
{
    if (!AObject || AObject != FSelectedObject) return;
    UpdateSelection();
    Invalidate();
}

void TOVIXSEDesignDesktop::NotifyStructureChanged()
{
    // However many reports arrive before the postponed call runs, the first sets FRebuildPending
    // and the rest return here: ten reports lead to one rebuild.
    if (FState & (dsfDocking | dsfProjectLoading) || FRebuildPending) return;
    FRebuildPending = true;
    TZOLMainThread::RunPostponed(TThreadMethod(this, &TOVIXSEDesignDesktop::PostponedRebuild), this);
}

void TOVIXSEDesignDesktop::NotifyComponentsChanged(TComponent* AComponent)
{
    // The captions of the tabs are taken from the forms only when the tabs are built.
    if (dynamic_cast<TVOZBaseForm*>(AComponent)) UpdateTabs();
    // A form's node shows the bare name, even an empty one; other components get the display name
    // with its fallback to the class name. A component without a node still reaches OnRename.
    if (TZOLTreeListNode* Node = NodeOf(AComponent))
        Node->SetValue(0, dynamic_cast<TVOZBaseForm*>(AComponent) ? AComponent->Name()
                                                                   : TOVIXSEDesignDesktopHelper::GetDisplayName(AComponent));
    if (OnRename) OnRename(this, AComponent);
}

void TOVIXSEDesignDesktop::NotifyObjectChanged(TObject* AObject)
{
    // A visibility change made by the desktop needs just the one node. During a form switch
    // nothing is done, as SetActiveForm refills the tree itself. Any other change refills it here.
    if (FState & dsfChangingVisibility)
        RefreshObjectNode(AObject);
    else if (!(FState & dsfSwitchingForm))
        UpdateStructure();
}

void TOVIXSEDesignDesktop::RefreshObjectNode(TObject* AObject)
{
    // Nodes whose check box is disabled keep their state. The event below fires without a node
    // too, with null for an object that is no component.
    if (TZOLTreeListNode* Node = NodeOf(AObject); Node && Node->CheckEnabled())
        Node->SetChecked(TOVIXSEDesignDesktopHelper::GetVisible(AObject));
    if (OnVisibleChanged) OnVisibleChanged(this, dynamic_cast<TComponent*>(AObject));
    UpdateSelection();
    Invalidate();
}

// ---- Zoom and options ----

Integer TOVIXSEDesignDesktop::ZoomFactor() const
{
    // The percentage is not stored but worked out from the PPI, with 96 as 100 percent: 144 gives
    // 150.
    return Integer(std::lround(100.0 * FTargetPPI / 96));
}

void TOVIXSEDesignDesktop::SetZoomFactor(Integer AValue)
{
    AValue = std::clamp(AValue, MinZoom, MaxZoom);
    if (AValue == ZoomFactor()) return;
    BeginUpdate();
    // Rounded to whole PPI, so neighbouring percentages can meet: 110 becomes 106 PPI and reads
    // back as 110, while 112 and 113 both become 108 and read back as 113.
    FTargetPPI = Integer(std::lround(96.0 * AValue / 100));
    try {
        LayoutForms();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Fired after EndUpdate, when the forms are laid out at the new zoom.
    if (OnZoomFactorChanged) OnZoomFactorChanged(this);
    Invalidate();
}

bool TOVIXSEDesignDesktop::Antialiasing() const
{
    // The option lives in a global of the skin engine, not in this desktop, so it applies to
    // whatever else uses that global.
    return VOZHighQualityScaling;
}

void TOVIXSEDesignDesktop::SetAntialiasing(bool AValue)
{
    if (VOZHighQualityScaling == AValue) return;
    VOZHighQualityScaling = AValue;
    ForEachForm([](TVOZBaseForm* AForm) { AForm->InvalidateAll(); });
    Invalidate();
}

void TOVIXSEDesignDesktop::SetAllowUseShortcuts(bool AValue)
{
    if (FAllowUseShortcuts == AValue) return;
    FAllowUseShortcuts = AValue;
    UpdateSelection();
    Invalidate();
}

void TOVIXSEDesignDesktop::SetAllowUseSizingPoints(bool AValue)
{
    if (FAllowUseSizingPoints == AValue) return;
    FAllowUseSizingPoints = AValue;
    UpdateSelection();
    Invalidate();
}

void TOVIXSEDesignDesktop::SetStructureViewKinds(TOVIXSEDesignDesktopStructureViewKinds AValue)
{
    if (FStructureViewKinds == AValue) return;
    FStructureViewKinds = AValue;
    UpdateStructure();
}

void TOVIXSEDesignDesktop::SetDockChildren(bool AValue)
{
    if (FDockChildren == AValue) return;
    FDockChildren = AValue;
    // Fired when the option has its new value but the forms are not yet docked or undocked.
    if (OnDockChildrenForms) OnDockChildrenForms(this);
    RebuildDocking(AValue);
}

void TOVIXSEDesignDesktop::SetShowChildrenFormsInSeparateTabs(bool AValue)
{
    if (FShowChildrenFormsInSeparateTabs == AValue) return;
    FShowChildrenFormsInSeparateTabs = AValue;
    // Tabs, visibility and docking all depend on this option, so a full rebuild is made at once
    // rather than queued.
    RebuildForms();
}

// ---- Settings and view state ----

void TOVIXSEDesignDesktop::LoadSettings(TZOLIniFile* AConfig, UnicodeStringView ASection)
{
    // Goes through the setters so that each value takes effect; a value that is already set causes
    // no rebuild in those that compare first. The defaults must match those in SaveSettings,
    // because a default value is not kept in the file and is found again only through the default
    // given here.
    SetAntialiasing(AConfig->ReadBool(ASection, u"Antialiasing", true));
    SetAllowDragNonSelectedElements(AConfig->ReadBool(ASection, u"AllowDragNonSelectedElements", false));
    SetAllowSelectElementsViaRMB(AConfig->ReadBool(ASection, u"AllowSelectElementsViaRMB", false));
    SetAllowUseShortcuts(AConfig->ReadBool(ASection, u"AllowUseShortcuts", true));
    SetAllowUseSizingPoints(AConfig->ReadBool(ASection, u"AllowUseSizingPoints", true));
    SetDockChildren(AConfig->ReadBool(ASection, u"DockChildren", false));
    SetShowChildrenFormsInSeparateTabs(
        AConfig->ReadBool(ASection, u"ShowChildrenFormsInSeparateTabs", false));
    SetSnapElementsToGuidelines(AConfig->ReadBool(ASection, u"SnapElementsToGuidelines", true));
    // The setter clamps what the file holds: 700 becomes 500 and 50 becomes 100.
    SetZoomFactor(AConfig->ReadInteger(ASection, u"ZoomFactor", 100));
}

void TOVIXSEDesignDesktop::SaveSettings(TZOLIniFile* AConfig, UnicodeStringView ASection) const
{
    AConfig->WriteBoolDef(ASection, u"Antialiasing", Antialiasing(), true);
    AConfig->WriteBoolDef(ASection, u"AllowDragNonSelectedElements", FAllowDragNonSelectedElements, false);
    AConfig->WriteBoolDef(ASection, u"AllowSelectElementsViaRMB", FAllowSelectElementsViaRMB, false);
    AConfig->WriteBoolDef(ASection, u"AllowUseShortcuts", FAllowUseShortcuts, true);
    AConfig->WriteBoolDef(ASection, u"AllowUseSizingPoints", FAllowUseSizingPoints, true);
    AConfig->WriteBoolDef(ASection, u"DockChildren", FDockChildren, false);
    AConfig->WriteBoolDef(ASection, u"ShowChildrenFormsInSeparateTabs", FShowChildrenFormsInSeparateTabs,
                          false);
    AConfig->WriteBoolDef(ASection, u"SnapElementsToGuidelines", FSnapElementsToGuidelines, true);
    AConfig->WriteIntegerDef(ASection, u"ZoomFactor", ZoomFactor(), 100);
}

void TOVIXSEDesignDesktop::LoadViewState(TZOLXMLNode* ADocument)
{
    TZOLXMLNode* View = ADocument->NodeByPath(ViewPath, true);
    if (TZOLXMLNode* Node = nullptr; View->FindNodeByPath(GuidelinesPath, Node))
        FGuidelines->Load(Node);
    else {
        // A document without guidelines must not keep those of the document shown before.
        FGuidelines->Clear();
        FGuidelines->UpdateActive();
    }
    // A missing node gives an empty text, so a search left from another document is reset instead
    // of kept.
    const auto SearchText = [View](UnicodeStringView AName) {
        TZOLXMLNode* Node = nullptr;
        return View->FindNodeByPath({UnicodeString(AName)}, Node) ? Node->Attributes()->GetValue(u"search")
                                                                  : UnicodeString();
    };
    if (FObjectInspector) FObjectInspector->SetSearchText(SearchText(u"oi"));
    if (FStructureBrowserSearchBox) FStructureBrowserSearchBox->SetText(SearchText(u"structure"));
}

void TOVIXSEDesignDesktop::SaveViewState(TZOLXMLNode* ADocument)
{
    TZOLXMLNode* View = ADocument->NodeByPath(ViewPath, true);
    TZOLXMLNode* Guidelines = View->NodeByPath(GuidelinesPath, true);
    // Emptied first, so that guidelines deleted since the last save do not stay in the document.
    Guidelines->Clear();
    FGuidelines->Save(Guidelines);
    // Without the inspector, and likewise without the search box, the text already stored in the
    // document is left untouched.
    if (FObjectInspector)
        View->NodeByPath({u"oi"}, true)->Attributes()->SetValue(u"search", FObjectInspector->SearchText());
    if (FStructureBrowserSearchBox)
        View->NodeByPath({u"structure"}, true)
            ->Attributes()
            ->SetValue(u"search", FStructureBrowserSearchBox->Text());
}

// ---- Messages ----

void TOVIXSEDesignDesktop::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Asks Windows to send the arrow keys here instead of using them to move the focus between
        // controls; the desktop moves the selection with them.
        Message.Result = DLGC_WANTARROWS;
        return;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // Tells AlignControls, when it runs within the base's handling, that the forms are moving
        // because of a scroll bar.
        const TStateScope Scope(FState, dsfScrolling);
        TImplements::WndProc(Message);
        return;
    }
    default:
        TImplements::WndProc(Message);
    }
}

void TOVIXSEDesignDesktop::AlignControls(TControl* AControl, TRect& R)
{
    TImplements::AlignControls(AControl, R);
    if (FState & dsfScrolling) {
        Invalidate();
        // Paints at once, so the picture keeps up while the scroll bar is dragged instead of
        // waiting for the queue to empty. The test avoids creating a window just by asking for its
        // handle.
        if (HandleAllocated()) UpdateWindow(Handle());
    }
    UpdateSelection();
}

void TOVIXSEDesignDesktop::ScrollContent(Integer DX, Integer DY)
{
    TImplements::ScrollContent(DX, DY);
    // After the base has scrolled, so that the frame is placed by the new positions.
    UpdateSelection();
}

void TOVIXSEDesignDesktop::Resize()
{
    TImplements::Resize();
    // The active form's guidelines take their bounds anew when the desktop's size changes; without
    // an active list there is nothing to adjust.
    if (TOVIXSEDesignDesktopFormGuidelines* List = FGuidelines->Active()) List->UpdateBounds();
    UpdateRulers();
}

void TOVIXSEDesignDesktop::ResourceChanged()
{
    TImplements::ResourceChanged();
    // The guidelines hold a plain color of their own, so the style's alpha color is converted and
    // handed to them again after each change.
    if (FGuidelines) FGuidelines->SetColor(zoAlphaColorToColor(Style()->ColorGuidelines()->GetValue()));
}
