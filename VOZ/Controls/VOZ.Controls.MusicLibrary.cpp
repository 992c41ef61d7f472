/*
 * Wraps tree-list engines as skin controls: a common base forwards painting, keys, wheel, hints
 * and drag and drop to the engine, and a grouping tree and a table build on it. Both register
 * named services with their binding provider. A service reads or sets engine state on request,
 * while engine overrides such as SearchTextChanged and DataControllerChanged call the provider's
 * Changed with the same names to announce new values. The table's count, duration and size
 * describe either the selection or the whole list, and IsSelectionCase decides which.
 */
#include "VOZ.Controls.MusicLibrary.h"

#include "VOZ.Controls.Playlist.h"
#include "VOZ.Forms.Base.h"
#include "VOZ.Manager.h"
#include "VOZ.Menus.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.ScrollBar.h"
#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.TreeList.DragAndDrop.h"

#include "RTL.Math.h"

#include <cmath>

RTL_PUBLISH(TVOZCustomCompoundControl)
{
    using C = TVOZCustomCompoundControl;
    P.Property(u"Font", &C::HostFont);
    P.Property(u"ParentBackground", &C::ParentBackground, &C::SetParentBackground).Default(false);
}
RTL_DEFINE_CLASS(TVOZMusicLibraryCustomQuickSearchService);
RTL_PUBLISH(TVOZMusicLibraryCustomControl)
{
    using C = TVOZMusicLibraryCustomControl;
    P.Property(u"Borders", &C::Borders, &C::SetBorders);
    P.Property(u"GridLines", &C::GridLines, &C::SetGridLines);
    P.Property(u"StyleScrollBox", &C::StyleScrollBox);
    P.Property(u"OnDrop", &C::EngineEvent<&TZOLTreeListSubClass::OnDrop>,
               &C::SetEngineEvent<&TZOLTreeListSubClass::OnDrop>);
    P.Property(u"OnDropOver", &C::EngineEvent<&TZOLTreeListSubClass::OnDropOver>,
               &C::SetEngineEvent<&TZOLTreeListSubClass::OnDropOver>);
    P.Property(u"OnStartIncrementalSearch", &C::OnStartIncrementalSearch, &C::OnStartIncrementalSearch);
}
RTL_DEFINE_CLASS(TVOZMusicLibraryGroupingTreeSubClass);
RTL_DEFINE_CLASS(TVOZMusicLibraryGroupingTreeServiceQuickSearch);
RTL_PUBLISH(TVOZMusicLibraryGroupingTree)
{
    using C = TVOZMusicLibraryGroupingTree;
    using E = TZOLTreeListSubClass;
    P.Property(u"Style", &C::Style);
    P.Property(u"OnFocusedChanged", &C::EngineEvent<&E::OnFocusedNodeChanged>,
               &C::SetEngineEvent<&E::OnFocusedNodeChanged>);
    P.Property(u"OnNodeDblClicked", &C::EngineEvent<&E::OnNodeDblClicked>, &C::SetEngineEvent<&E::OnNodeDblClicked>);
    P.Property(u"OnSelectionChanged", &C::EngineEvent<&E::OnSelectionChanged>,
               &C::SetEngineEvent<&E::OnSelectionChanged>);
}
RTL_DEFINE_CLASS(TVOZMusicLibraryTableSubClass);
RTL_DEFINE_CLASS(TVOZMusicLibraryTableService);
RTL_DEFINE_CLASS(TVOZMusicLibraryTableServiceCount);
RTL_DEFINE_CLASS(TVOZMusicLibraryTableServiceContentInfo);
RTL_DEFINE_CLASS(TVOZMusicLibraryTableServiceDuration);
RTL_DEFINE_CLASS(TVOZMusicLibraryTableServiceGroupMode);
RTL_DEFINE_CLASS(TVOZMusicLibraryTableServiceGroupModeAvailable);
RTL_DEFINE_CLASS(TVOZMusicLibraryTableServiceQuickSearch);
RTL_DEFINE_CLASS(TVOZMusicLibraryTableServiceFileSize);
RTL_PUBLISH(TVOZMusicLibraryTable)
{
    using C = TVOZMusicLibraryTable;
    P.Property(u"Style", &C::Style);
    P.Property(u"StyleFilterBox", &C::StyleFilterBox);
    P.Property(u"OnCustomizeGroupDetails", &C::EngineEvent<&TJEBTableViewSubClass::OnCustomize>,
               &C::SetEngineEvent<&TJEBTableViewSubClass::OnCustomize>);
    P.Property(u"OnFocusedChanged", &C::EngineEvent<&TZOLTreeListSubClass::OnFocusedNodeChanged>,
               &C::SetEngineEvent<&TZOLTreeListSubClass::OnFocusedNodeChanged>);
    P.Property(u"OnNodeDblClicked", &C::EngineEvent<&TZOLTreeListSubClass::OnNodeDblClicked>,
               &C::SetEngineEvent<&TZOLTreeListSubClass::OnNodeDblClicked>);
    P.Property(u"OnRemovePhysicallyConfirmation", &C::EngineEvent<&TOVIXMLTableSubClass::OnRemovePhysicallyConfirmation>,
               &C::SetEngineEvent<&TOVIXMLTableSubClass::OnRemovePhysicallyConfirmation>);
    P.Property(u"OnSelectionChanged", &C::EngineEvent<&TZOLTreeListSubClass::OnSelectionChanged>,
               &C::SetEngineEvent<&TZOLTreeListSubClass::OnSelectionChanged>);
}

namespace {

// The name a preset gets: the typed text, trimmed, at most this long; it stays text.
constexpr size_t PresetNameLimit = 255;
// Serves both as the caption of the menu item and as the first text of the input dialog.
constexpr Integer MessageSavePreset = 58;
constexpr Integer MessagePresetPrompt = 2;

// Left and Right are not included; the table handles them itself in its thumbnail view.
[[nodiscard]] bool IsNavigationKey(Word AKey)
{
    return AKey == VK_PRIOR || AKey == VK_NEXT || AKey == VK_END || AKey == VK_HOME || AKey == VK_UP ||
           AKey == VK_DOWN;
}

[[nodiscard]] bool HasModifier(TShiftState AShift)
{
    return AShift.Contains(TShiftStateItem::ssShift) || AShift.Contains(TShiftStateItem::ssAlt) ||
           AShift.Contains(TShiftStateItem::ssCtrl);
}

} // namespace

// ---- TVOZCustomCompoundControl ----

TVOZCustomCompoundControl::TVOZCustomCompoundControl(TComponent* AOwner)
    : TImplements(AOwner), FFont(TZOLResourceFont::Create(this)), FScaledFont(TFont::Create())
{
    FFont->InitializeDefaults(u"Common.Fonts.Default");
}

TVOZCustomCompoundControl::~TVOZCustomCompoundControl()
{
    delete FFont;
    delete FScaledFont;
}

void TVOZCustomCompoundControl::SetParentBackground(bool AValue)
{
    if (AValue == FParentBackground) return;
    FParentBackground = AValue;
    Invalidate();
}

// Returns the same font object on every call, refilled from the unscaled resource font. Starting
// from the unscaled font keeps repeated calls from scaling twice. The control owns the object, so
// callers must not free it, and the next call overwrites its contents.
TFont* TVOZCustomCompoundControl::GetFont()
{
    FScaledFont->Assign(FFont->GetFont());
    if (TVOZManager* Manager = VOZManager()) Manager->ScaleFont(FScaledFont);
    return FScaledFont;
}

// Null when the form is missing or is not a TWinControl.
TWinControl* TVOZCustomCompoundControl::GetControl()
{
    return dynamic_cast<TWinControl*>(GetForm());
}

void TVOZCustomCompoundControl::UpdateCursor()
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    // WM_SETCURSOR makes the form choose its cursor again now, without waiting for the next mouse
    // move.
    if (auto* Form = dynamic_cast<TWinControl*>(GetForm())) Form->Perform(WM_SETCURSOR, 0, 0);
}

// Null without a manager.
TZOLCustomResourceCollection* TVOZCustomCompoundControl::GetCollection()
{
    TVOZManager* Manager = VOZManager();
    return Manager ? Manager->Theme() : nullptr;
}

void TVOZCustomCompoundControl::MouseWheel(TShiftState AShift, bool AUp)
{
    Engine()->MouseWheel(AUp ? TZOLMouseWheelDirection::mwdUp : TZOLMouseWheelDirection::mwdDown, AShift);
}

void TVOZCustomCompoundControl::BeginUpdate()
{
    TImplements::BeginUpdate();
    if (Engine()) Engine()->BeginUpdate();
}

// Mirrors BeginUpdate: the engine's block, opened last, is closed first, so it lies entirely
// inside the control's own. Both methods do without the engine when there is none.
void TVOZCustomCompoundControl::EndUpdate()
{
    if (Engine()) Engine()->EndUpdate();
    TImplements::EndUpdate();
}

void TVOZCustomCompoundControl::FocusChanged()
{
    TImplements::FocusChanged();
    if (Engine()) Engine()->Changed(cccnContent);
}

void TVOZCustomCompoundControl::SetDefaults()
{
    TImplements::SetDefaults();
    FFont->Reset();
}

void TVOZCustomCompoundControl::DpiChanged()
{
    TImplements::DpiChanged();
    // The engine must have the new DPI before DoResourceChanged runs, since that makes it refresh
    // fully.
    if (Engine()) Engine()->SetTargetDPI(TargetDPI());
    DoResourceChanged();
}

void TVOZCustomCompoundControl::DoResourceChanged()
{
    TImplements::DoResourceChanged();
    if (Engine()) Engine()->FullRefresh();
}

bool TVOZCustomCompoundControl::HasContextMenu(TMouseButton AButton)
{
    return AButton == TMouseButton::mbRight || TImplements::HasContextMenu(AButton);
}

// A right click is offered to the engine first, and the inherited menu appears only if the engine
// leaves it unhandled. This is why HasContextMenu answers true for the right button whatever the
// base says.
void TVOZCustomCompoundControl::ShowContextMenu(TMouseButton AButton, const TPoint& APoint)
{
    if (AButton == TMouseButton::mbRight) {
        bool Handled = false;
        Engine()->ContextPopup(APoint, Handled);
        if (Handled) return;
    }
    TImplements::ShowContextMenu(AButton, APoint);
}

// Navigation keys are wanted even when the engine declines them, unless Alt or Ctrl is held. Shift
// does not matter: Shift+Down is wanted, while Ctrl+Home is wanted only if the engine asks for it.
// For other keys the engine's answer is final here; derived controls add their own keys.
bool TVOZCustomCompoundControl::WantKey(Word AKey, TShiftState AShift)
{
    const bool Wanted = Engine()->WantSpecialKey(AKey, AShift);
    if (!IsNavigationKey(AKey) || Wanted) return Wanted;
    return !AShift.Contains(TShiftStateItem::ssAlt) && !AShift.Contains(TShiftStateItem::ssCtrl);
}

void TVOZCustomCompoundControl::IsShortCut(Word AKey, TShiftState AShift, bool& AHandled)
{
    // Only ever sets the flag, so a key that was already handled stays handled.
    if (WantKey(AKey, AShift)) AHandled = true;
}

void TVOZCustomCompoundControl::GetGestureOptions(TInteractiveGestures& AGestures,
                                                  TInteractiveGestureOptions& AOptions)
{
    AGestures = {TInteractiveGesture::igPan};
    AOptions = {TInteractiveGestureOption::igoPanSingleFingerHorizontal,
                TInteractiveGestureOption::igoPanSingleFingerVertical, TInteractiveGestureOption::igoPanInertia};
}

void TVOZCustomCompoundControl::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    try {
        SetFocus();
    } catch (const Exception&) {
        // The press reaches the engine whatever became of the focus.
    }
    TImplements::MouseDown(AButton, AShift, APoint);
}

void TVOZCustomCompoundControl::GetHint(TVOZHintData& AData, const TPoint& APoint)
{
    // The hit test must be brought up to date for this point before its hint is read. The
    // assignment through the base type fills only the TZOLHintData part of AData and leaves the
    // other fields as the caller set them.
    Engine()->UpdateHitTest(APoint, {}, true);
    static_cast<TZOLHintData&>(AData) = Engine()->HitTest()->HintData;
}

void TVOZCustomCompoundControl::Paint(TVOZRenderBuffer* ARenderer)
{
    ARenderer->DrawTexture(GetClientRect(), Skin(), 0, 255);
}

void TVOZCustomCompoundControl::PaintContent(TVOZRenderBuffer* ARenderer)
{
    ARenderer->DrawWithCanvas(GetClientRect(), !FParentBackground, [this](TCanvas* ACanvas) { Engine()->Draw(ACanvas); });
}

// ---- TVOZMusicLibraryCustomQuickSearchService ----

TVOZMusicLibraryCustomQuickSearchService::TVOZMusicLibraryCustomQuickSearchService(
    TVOZMusicLibraryCustomControl* AOwner)
    : TImplements(AOwner), FControl(AOwner)
{}

TZOLStringList* TVOZMusicLibraryCustomQuickSearchService::GetSearchHistory()
{
    return VOZSearchHistory();
}

void TVOZMusicLibraryCustomQuickSearchService::GetSearchHint(UnicodeString& AText)
{
    AText = LangGetActionText(u"QuickSearch");
}

// Steps from the focused node to its next or previous sibling. With no focused node the first
// child of the root is taken, whatever the direction. Past the last or first sibling there is no
// node and the focus stays where it is, so the search does not wrap round.
void TVOZMusicLibraryCustomQuickSearchService::SelectNextMatch(bool ADown)
{
    TJEBCustomViewSubClass* View = FControl->View();
    TZOLTreeListNode* Node = View->FocusedNode();
    if (Node)
        Node = ADown ? Node->GetNextSibling() : Node->GetPrevSibling();
    else if (View->GetRootNode()->GetChildrenCount() > 0)
        Node = View->GetRootNode()->GetChild(0);
    if (Node) View->SetFocusedNode(Node);
}

void TVOZMusicLibraryCustomQuickSearchService::FocusTarget()
{
    FControl->SetFocused(true);
}

// ---- TVOZMusicLibraryCustomControl ----

TVOZMusicLibraryCustomControl::TVOZMusicLibraryCustomControl(TComponent* AOwner)
    : TImplements(AOwner), FProvider(TVOZBindingProvider::Create(this))
{
    SetStyleFlag(TVOZControlStyleFlag::vcsShared, true);
}

// Runs once the whole constructor chain is done, so virtual calls such as GetCollection and
// Refresh reach the overrides of the derived classes; in a constructor they would not.
void TVOZMusicLibraryCustomControl::AfterConstruction()
{
    TImplements::AfterConstruction();
    TJEBCustomViewSubClass* Engine = View();
    // An index of 0 or more also makes WantKey ask the incremental search about keys; a negative
    // one would leave it out.
    Engine->OptionsBehavior()->SetIncSearchColumnIndex(0);
    TZOLCustomResourceCollection* Theme = GetCollection();
    Engine->Style()->SetCollection(Theme);
    Engine->StyleScrollBox()->SetCollection(Theme);
    // Only a skin theme carries a menu style, so with another collection, or none, the popup menu
    // style is left alone.
    if (auto* SkinTheme = dynamic_cast<TVOZSkinTheme*>(Theme))
        Engine->StylePopupMenu()->SetCollection(SkinTheme->StyleMenu()->Resources());
    Refresh();
}

TVOZMusicLibraryCustomControl::~TVOZMusicLibraryCustomControl()
{
    FProvider = nullptr;
}

TZOLBorders TVOZMusicLibraryCustomControl::Borders() const
{
    return View()->OptionsView()->Borders();
}

void TVOZMusicLibraryCustomControl::SetBorders(TZOLBorders AValue)
{
    View()->OptionsView()->SetBorders(AValue);
}

TZOLTreeListGridLines TVOZMusicLibraryCustomControl::GridLines() const
{
    return View()->OptionsView()->Nodes()->GridLines();
}

void TVOZMusicLibraryCustomControl::SetGridLines(TZOLTreeListGridLines AValue)
{
    View()->OptionsView()->Nodes()->SetGridLines(AValue);
}

bool TVOZMusicLibraryCustomControl::WantKey(Word AKey, TShiftState AShift)
{
    bool Wanted = TImplements::WantKey(AKey, AShift);
    // The incremental search is asked only if the base does not want the key already.
    // OnStartIncrementalSearch is passed along as part of that question.
    if (View()->OptionsBehavior()->IncSearchColumnIndex() >= 0)
        Wanted = Wanted || View()->IncSearch()->CanProcessKey(AKey, AShift, OnStartIncrementalSearch);
    return Wanted;
}

void TVOZMusicLibraryCustomControl::Refresh()
{
    TImplements::Refresh();
    static_cast<TZOLCompoundControlSubClass*>(View())->Localize(SLangSection);
}

void TVOZMusicLibraryCustomControl::SetDefaults()
{
    TImplements::SetDefaults();
    View()->Style()->Reset();
    View()->StyleScrollBox()->Reset();
    SetVisible(true);
}

void TVOZMusicLibraryCustomControl::SkinApplied()
{
    // The base must finish applying the skin before the view's state is restored from its
    // bookmarks.
    TImplements::SkinApplied();
    View()->RestoreStateFromBookmarks();
}

// The drop position comes from the drag controller's current target, not from the point. A target
// that is not a tree node is passed to the handler as null, and the action is always reported as a
// copy. Without a handler or a matching controller nothing happens.
void TVOZMusicLibraryCustomControl::DragDrop(TZOLDropTarget* AData, const TPoint&)
{
    auto* Controller = dynamic_cast<TZOLTreeListDragAndDropController*>(View()->DragAndDropController());
    if (!View()->OnDrop || !Controller) return;
    View()->OnDrop(this, AData, TZOLDropAction::daCopy,
                   dynamic_cast<TZOLTreeListNode*>(Controller->DropTargetObject()), Controller->DropTargetInsertMode());
}

void TVOZMusicLibraryCustomControl::DragEnter(TZOLDropTarget*)
{
    if (auto* Target = dynamic_cast<TZOLDropTarget*>(View()->DragAndDropController()->DropTarget())) Target->Enter();
}

void TVOZMusicLibraryCustomControl::DragLeave(TZOLDropTarget*)
{
    if (auto* Target = dynamic_cast<TZOLDropTarget*>(View()->DragAndDropController()->DropTarget())) Target->Leave();
}

// With an engine drop target, that target decides on acceptance and effect; it gets the point in
// screen coordinates, and its hint text is not used. Without one the drop is refused unless an
// OnDropOver handler accepts it, which is why AAccept is cleared before the event is called.
void TVOZMusicLibraryCustomControl::DragOver(TZOLDropTarget* AData, TShiftState AKeyState, const TPoint& APoint,
                                             TZOLDropAction& AEffect, bool& AAccept)
{
    if (auto* Target = dynamic_cast<TZOLDropTarget*>(View()->DragAndDropController()->DropTarget())) {
        UnicodeString Hint;
        Target->Over(AKeyState, TVOZControl::ClientToScreen(APoint), Hint, AAccept, AEffect);
        return;
    }
    AAccept = false;
    TObject* Over = nullptr;
    TZOLTreeListDropTargetInsertMode Mode{};
    if (View()->OnDropOver) View()->OnDropOver(this, AData, AEffect, Over, Mode, AAccept);
}

// ---- The grouping tree ----

TVOZMusicLibraryGroupingTreeSubClass::TVOZMusicLibraryGroupingTreeSubClass(TVOZMusicLibraryGroupingTree* AOwner)
    : TOVIXMLGroupingTreeSubClass(static_cast<IZOLCompoundControlSubClassContainer*>(AOwner)), FOwner(AOwner)
{}

void TVOZMusicLibraryGroupingTreeSubClass::SearchTextChanged()
{
    TOVIXMLGroupingTreeSubClass::SearchTextChanged();
    // The name must match the one registered in the tree's constructor. The base runs first, so
    // whoever reads the text in response finds the engine already updated.
    FOwner->Provider()->Changed(u"QuickSearch");
}

void TVOZMusicLibraryGroupingTreeServiceQuickSearch::GetSearchText(UnicodeString& AText)
{
    AText = static_cast<TJEBGroupingTreeViewSubClass*>(FControl->View())->SearchText();
}

void TVOZMusicLibraryGroupingTreeServiceQuickSearch::SetSearchText(const UnicodeString& AText)
{
    static_cast<TJEBGroupingTreeViewSubClass*>(FControl->View())->SetSearchText(AText);
}

TVOZMusicLibraryGroupingTree::TVOZMusicLibraryGroupingTree(TComponent* AOwner) : TVOZMusicLibraryCustomControl(AOwner)
{
    Provider()->RegisterService(u"QuickSearch", TVOZMusicLibraryGroupingTreeServiceQuickSearch::Create(this));
}

TZOLControlSubClass* TVOZMusicLibraryGroupingTree::CreateSubClass()
{
    return TVOZMusicLibraryGroupingTreeSubClass::Create(this);
}

// For skins below the cmv450 mode the size grip area and the horizontal scroll bar's background
// and thumb are marked as overridden and left without a texture. This happens before the inherited
// EndLoading, so that one already sees the changed style. Without a manager the step is skipped.
void TVOZMusicLibraryGroupingTree::EndLoading()
{
    TVOZManager* Manager = VOZManager();
    if (Manager && Manager->GetCompatibilityMode() < TVOZCompatibilityMode::cmv450) {
        TZOLStyleScrollBox* Box = StyleScrollBox();
        for (TZOLResourceTexture* Texture : {Box->TextureSizeGripArea(), Box->TextureBackground(TScrollBarKind::sbHorizontal),
                                             Box->TextureThumb(TScrollBarKind::sbHorizontal)}) {
            Texture->SetOverriden(true);
            Texture->Assign(nullptr);
        }
    }
    TVOZMusicLibraryCustomControl::EndLoading();
}

// ---- The table's engine ----

TVOZMusicLibraryTableSubClass::TVOZMusicLibraryTableSubClass(TVOZMusicLibraryTable* AOwner)
    : TOVIXMLTableSubClass(static_cast<IZOLCompoundControlSubClassContainer*>(AOwner)), FOwner(AOwner)
{}

// Each name must be one registered in the table's constructor.
void TVOZMusicLibraryTableSubClass::Notify(std::initializer_list<const char16_t*> APins)
{
    for (const char16_t* Pin : APins)
        FOwner->Provider()->Changed(Pin);
}

void TVOZMusicLibraryTableSubClass::UpdateSelectionTotals()
{
    TOVIXMLTableSubClass::UpdateSelectionTotals();
    FOwner->TotalsChanged();
}

void TVOZMusicLibraryTableSubClass::DataControllerChanged()
{
    TOVIXMLTableSubClass::DataControllerChanged();
    // A new data controller brings its own search text, and the view modes on offer may differ.
    // The totals are announced separately, by TotalsChanged after UpdateSelectionTotals.
    Notify({u"GroupMode", u"GroupModeAvailable", u"QuickSearch"});
}

void TVOZMusicLibraryTableSubClass::ViewModeChanged()
{
    TOVIXMLTableSubClass::ViewModeChanged();
    // The search text does not depend on the view mode, so its pin is left out.
    Notify({u"GroupMode", u"GroupModeAvailable"});
}

// "Nothing found" needs both a search text and an existing result table without rows. An empty
// library without a search, or a result that is not there yet, gets the inherited banner.
void TVOZMusicLibraryTableSubClass::UpdateBannerText()
{
    TJEBDataController* Controller = DataController();
    if (Controller && !Controller->SearchString().empty() && Controller->ResultTable() &&
        Controller->ResultTable()->Rows()->Count() == 0) {
        SetBannerText(LangGetMsg(MessageNothingFound));
        return;
    }
    TOVIXMLTableSubClass::UpdateBannerText();
}

// Extends the inherited menu with a submenu of presets. Each insertion goes to position 0, so the
// order from the top is presets, separator, inherited items. The submenu has a fixed layout that
// PresetsMenuOpened relies on: item 0 saves, item 1 removes, item 2 is a separator and the presets
// start at item 3.
TZOLPopupMenu* TVOZMusicLibraryTableSubClass::CreateColumnsCustomizationMenu(TPoint P)
{
    TZOLPopupMenu* Menu = TOVIXMLTableSubClass::CreateColumnsCustomizationMenu(P);
    TMenuItem* Items = Menu->Items();
    TMenuItem* Separator = TMenuItem::Create(Menu);
    Separator->SetCaption(u"-");
    Items->Insert(0, Separator);
    FPresetsItem = TMenuItem::Create(Menu);
    FPresetsItem->SetCaption(LangGet(u"OptionsFrameSort", u"Caption"));
    FPresetsItem->OnClick = TNotifyEvent(this, &TVOZMusicLibraryTableSubClass::PresetsMenuOpened);
    Items->Insert(0, FPresetsItem);
    const auto Add = [&](const UnicodeString& ACaption, TNotifyEvent AOnClick) {
        TMenuItem* Item = TMenuItem::Create(Menu);
        Item->SetCaption(ACaption);
        Item->OnClick = AOnClick;
        FPresetsItem->Add(Item);
        return Item;
    };
    Add(LangGetMsg(MessageSavePreset), TNotifyEvent(this, &TVOZMusicLibraryTableSubClass::SavePresetClick));
    Add(LangGet(u"OVIX", u"miMLGroupingPresetRemove"),
        TNotifyEvent(this, &TVOZMusicLibraryTableSubClass::RemovePresetClick));
    Add(u"-", {});
    if (TJEBDataController* Controller = DataController()) {
        TJEBDataStorageTableViewPresets* Presets = Controller->Storage()->TableViewPresets();
        for (Integer I = 0; I < Presets->CustomCount(); ++I) {
            TMenuItem* Item = Add(Presets->Customs(I)->Name, TNotifyEvent(this, &TVOZMusicLibraryTableSubClass::LoadPresetClick));
            Item->SetRadioItem(true);
            // The tag carries the preset's index, which is its position in the submenu minus 3;
            // LoadPresetClick and PresetsMenuOpened read it back.
            Item->SetTag(I);
        }
    }
    // Sets visibility and check marks once right away, so they are correct even before the
    // submenu's click event fires.
    PresetsMenuOpened(FPresetsItem);
    return Menu;
}

// Compares the current columns with the stored presets and adjusts the submenu. An unknown layout,
// index -1, can be saved; a known one can be removed. If the columns match preset 1, the save item
// is hidden, the remove item is shown with tag 1, and item 4, whose tag is also 1, is checked.
void TVOZMusicLibraryTableSubClass::PresetsMenuOpened(TObject*)
{
    if (!FPresetsItem || FPresetsItem->Count() < 3) return;
    Integer Index = -1;
    if (TJEBDataController* Controller = DataController()) {
        // A temporary preset receives the current columns just for the comparison and is freed at
        // the end of the block; it never enters the storage.
        const std::unique_ptr<TJEBDataStorageTableViewPreset> Current(TJEBDataStorageTableViewPreset::Create());
        TableColumns()->SaveColumnSet(Current.get());
        Index = Controller->Storage()->TableViewPresets()->IndexOfCustom(Current.get());
    }
    FPresetsItem->Items(0)->SetVisible(Index < 0);
    FPresetsItem->Items(1)->SetVisible(Index >= 0);
    FPresetsItem->Items(1)->SetTag(Index);
    // With index -1 no preset is checked, as the preset tags start at 0.
    for (Integer I = 3; I < FPresetsItem->Count(); ++I)
        FPresetsItem->Items(I)->SetChecked(FPresetsItem->Items(I)->Tag() == Index);
}

void TVOZMusicLibraryTableSubClass::ShowColumnsCustomizationMenu(TPoint P)
{
    TZOLPopupMenu* Menu = CreateColumnsCustomizationMenu(P);
    // P is relative to the control, while the popup needs screen coordinates.
    VOZPopupMenu(Menu, FOwner, ClientToScreen(P));
}

void TVOZMusicLibraryTableSubClass::SavePresetClick(TObject*)
{
    TJEBDataController* Controller = DataController();
    if (!Controller) return;
    UnicodeString Name;
    // The dialog comes before AddCustom, so cancelling leaves the list of presets untouched.
    if (!TZOLInputQueryDialog::Execute(LangGetMsg(MessageSavePreset), LangGetMsg(MessagePresetPrompt), Name)) return;
    // Trimming before the cut keeps leading blanks from using up the limit.
    Name = Trim(Name).substr(0, PresetNameLimit);
    TJEBDataStorageTableViewPreset* Preset = Controller->Storage()->TableViewPresets()->AddCustom();
    Preset->Name = Name;
    TableColumns()->SaveColumnSet(Preset);
}

void TVOZMusicLibraryTableSubClass::RemovePresetClick(TObject* Sender)
{
    TJEBDataController* Controller = DataController();
    // PresetsMenuOpened puts the index of the matching preset, or -1, in this tag. It is checked
    // again here because the presets may have changed since the menu was filled, and an index past
    // the end must not reach DeleteCustom.
    const Integer Index = static_cast<TMenuItem*>(Sender)->Tag();
    if (!Controller || Index < 0 || Index >= Controller->Storage()->TableViewPresets()->CustomCount()) return;
    Controller->Storage()->TableViewPresets()->DeleteCustom(Index);
}

void TVOZMusicLibraryTableSubClass::LoadPresetClick(TObject* Sender)
{
    TJEBDataController* Controller = DataController();
    // This tag was set when the menu was built, so the same range check is needed before the
    // preset is used.
    const Integer Index = static_cast<TMenuItem*>(Sender)->Tag();
    if (!Controller || Index < 0 || Index >= Controller->Storage()->TableViewPresets()->CustomCount()) return;
    TableColumns()->LoadColumnSet(Controller->Storage()->TableViewPresets()->Customs(Index));
}

// ---- The table's services ----

TVOZMusicLibraryTableService::TVOZMusicLibraryTableService(TVOZMusicLibraryTable* AOwner)
    : TVOZBindingProviderCustomService(AOwner), FTable(AOwner)
{}

Integer TVOZMusicLibraryTableServiceCount::GetValue()
{
    return FTable->GetCount();
}

UnicodeString TVOZMusicLibraryTableServiceContentInfo::GetHint()
{
    // Uses the same test as the figures, so the hint always describes what the text next to it
    // counts.
    return LangGet(u"OVIX", FTable->IsSelectionCase() ? u"N143" : u"N141");
}

UnicodeString TVOZMusicLibraryTableServiceContentInfo::GetText()
{
    // The duration is scaled by 1000 and rounded, not cut off: 12.3456 becomes 12346.
    return VOZFormatContentInfo(FTable->GetCount(), Int64(std::llround(FTable->GetDuration() * 1000)),
                                FTable->GetSize());
}

TVOZMusicLibraryTableServiceDuration::TVOZMusicLibraryTableServiceDuration(TVOZMusicLibraryTable* AOwner)
    : TVOZProviderTimeCustomService(AOwner), FTable(AOwner)
{}

UnicodeString TVOZMusicLibraryTableServiceDuration::FormatValue(const UnicodeString& ATimeFormat)
{
    // An empty format falls back to "DHMS".
    return TZOLTimeFormat::Format(GetTimeValue(), ATimeFormat.empty() ? UnicodeStringView(u"DHMS") : ATimeFormat);
}

float TVOZMusicLibraryTableServiceDuration::GetTimeValue()
{
    return float(FTable->GetDuration());
}

Integer TVOZMusicLibraryTableServiceGroupMode::GetValue()
{
    return Integer(FTable->Engine()->ViewMode());
}

// The range 0..3 must agree with the values Scroll accepts and with the view modes the number is
// cast to.
void TVOZMusicLibraryTableServiceGroupMode::GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage,
                                                          Integer& ADelta, Integer& AValue)
{
    AMin = 0;
    AMax = 3;
    APage = 1;
    ADelta = 1;
    AValue = GetValue();
}

void TVOZMusicLibraryTableServiceGroupMode::Scroll(Integer AValue)
{
    // Any value outside the range becomes mode 0, not the nearest end: 4 gives 0, so stepping past
    // the last mode returns to the first, while -1 stays at the first.
    if (AValue < 0 || AValue > 3) AValue = 0;
    FTable->Engine()->SetViewMode(TJEBTableViewMode(AValue));
}

bool TVOZMusicLibraryTableServiceGroupModeAvailable::GetValue()
{
    // One mode stands for all: grouping counts as available when the group details view can be
    // used.
    return FTable->Engine()->CanUseViewMode(TJEBTableViewMode::tvmGroupDetails);
}

// The table's search text lives in the data controller, whereas the tree keeps it in its view.
// Without a controller the text reads as empty and setting it has no effect, so a text typed then
// is not remembered.
void TVOZMusicLibraryTableServiceQuickSearch::GetSearchText(UnicodeString& AText)
{
    TJEBDataController* Controller = FControl->View()->DataController();
    AText = Controller ? Controller->SearchString() : UnicodeString();
}

void TVOZMusicLibraryTableServiceQuickSearch::SetSearchText(const UnicodeString& AText)
{
    if (TJEBDataController* Controller = FControl->View()->DataController()) Controller->SetSearchString(AText);
}

TVOZMusicLibraryTableServiceFileSize::TVOZMusicLibraryTableServiceFileSize(TVOZMusicLibraryTable* AOwner)
    : TVOZProviderSizeCustomService(AOwner), FTable(AOwner)
{}

Int64 TVOZMusicLibraryTableServiceFileSize::GetSize()
{
    return FTable->GetSize();
}

// ---- TVOZMusicLibraryTable ----

TVOZMusicLibraryTable::TVOZMusicLibraryTable(TComponent* AOwner) : TImplements(AOwner)
{
    TVOZBindingProvider* P = Provider();
    P->RegisterService(u"Count", TVOZMusicLibraryTableServiceCount::Create(this));
    P->RegisterService(u"ContentInfo", TVOZMusicLibraryTableServiceContentInfo::Create(this));
    P->RegisterService(u"Duration", TVOZMusicLibraryTableServiceDuration::Create(this));
    P->RegisterService(u"GroupMode", TVOZMusicLibraryTableServiceGroupMode::Create(this));
    P->RegisterService(u"GroupModeAvailable", TVOZMusicLibraryTableServiceGroupModeAvailable::Create(this));
    P->RegisterService(u"QuickSearch", TVOZMusicLibraryTableServiceQuickSearch::Create(this));
    P->RegisterService(u"Size", TVOZMusicLibraryTableServiceFileSize::Create(this));
}

void TVOZMusicLibraryTable::AfterConstruction()
{
    TImplements::AfterConstruction();
    TJEBTableViewFilterBoxStyle* Box = StyleFilterBox();
    TZOLCustomResourceCollection* Theme = GetCollection();
    // The filter box has four separate styles, and each needs the theme set on it; the inherited
    // step covers only the view, its scroll box and the popup menu.
    Box->Style()->SetCollection(Theme);
    Box->StyleButton()->SetCollection(Theme);
    Box->StyleTreeList()->SetCollection(Theme);
    Box->StyleTreeListScrollBox()->SetCollection(Theme);
    TVOZMusicLibraryTableSubClass* View = Engine();
    View->OptionsCustomizing()->SetColumnOrder(true);
    View->OptionsCustomizing()->SetColumnVisibility(true);
    View->OptionsSelection()->SetMultiSelect(true);
    View->OptionsBehavior()->SetGroupsAllowCollapse(true);
    // Paired with RemoveListener in BeforeDestruction, since the settings object is not owned by
    // the table.
    PlaylistCommonSettings()->AddListener(this);
}

void TVOZMusicLibraryTable::BeforeDestruction()
{
    // Unregistering comes before the inherited steps, so the settings cannot call a table that is
    // already being taken apart.
    PlaylistCommonSettings()->RemoveListener(this);
    TImplements::BeforeDestruction();
}

TZOLControlSubClass* TVOZMusicLibraryTable::CreateSubClass()
{
    return TVOZMusicLibraryTableSubClass::Create(this);
}

// Decides whether the totals cover the selection or the whole list. With the option off, or
// nothing selected, it is the whole list. Two or more selected rows, or any selection among album
// thumbnails, mean the selection. A single selected row counts only in the group details view, and
// only if its whole group is selected: one track of a ten-track group gives the list totals, the
// only track of its group gives its own.
bool TVOZMusicLibraryTable::IsSelectionCase() const
{
    TVOZMusicLibraryTableSubClass* View = Engine();
    const Integer Selected = View->SelectedCount();
    if (!PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::ShowInfoAboutSelectedFiles) || Selected == 0)
        return false;
    if (Selected > 1 || View->ViewMode() == TJEBTableViewMode::tvmAlbumThumbnails) return true;
    if (View->ViewMode() != TJEBTableViewMode::tvmGroupDetails) return false;
    TZOLTreeListGroup* Group = View->Selection()->Items(0)->Group();
    if (!Group) return false;
    for (Integer I = 0; I < Group->Links()->Count(); ++I)
        if (!Group->Links()->Items(I)->Selected()) return false;
    return true;
}

// Count, duration and size all make the same choice, so the figures shown together describe the
// same set of files. The list count covers the direct children of the root.
Integer TVOZMusicLibraryTable::GetCount() const
{
    return IsSelectionCase() ? Engine()->SelectedCount() : Engine()->GetRootNode()->GetChildrenCount();
}

double TVOZMusicLibraryTable::GetDuration() const
{
    return IsSelectionCase() ? Engine()->SelectedDuration() : Engine()->TotalDuration();
}

Int64 TVOZMusicLibraryTable::GetSize() const
{
    return IsSelectionCase() ? Engine()->SelectedSize() : Engine()->TotalSize();
}

void TVOZMusicLibraryTable::TotalsChanged()
{
    // ContentInfo combines the other three figures, so it has to be announced along with them.
    for (const char16_t* Pin : {u"Count", u"ContentInfo", u"Duration", u"Size"})
        Provider()->Changed(Pin);
}

// Adds keys for the album thumbnails, which are also walked sideways. There Left and Right are
// wanted without modifiers, and Up and Down also with Alt alone; Alt+Shift+Up does not match,
// because the whole shift state is compared. Plain Up and Down are already wanted by the base.
bool TVOZMusicLibraryTable::WantKey(Word AKey, TShiftState AShift)
{
    const bool Wanted = TImplements::WantKey(AKey, AShift);
    if (Engine()->ViewMode() != TJEBTableViewMode::tvmAlbumThumbnails) return Wanted;
    if (AKey == VK_LEFT || AKey == VK_RIGHT) return Wanted || !HasModifier(AShift);
    if (AKey == VK_UP || AKey == VK_DOWN)
        return Wanted || AShift == TShiftState{TShiftStateItem::ssAlt};
    return Wanted;
}

void TVOZMusicLibraryTable::SetDefaults()
{
    TImplements::SetDefaults();
    StyleFilterBox()->Reset();
}

// Derives the group title's look from the group header when the skin sets nothing for the title
// font: neither a master nor any value of its own. A skin that sets any of these keeps its own
// title font and offsets.
void TVOZMusicLibraryTable::EndLoading()
{
    TJEBStyleTableView* S = Style();
    TZOLResourceFont* Title = S->GroupDetailsTitleFont();
    if (!Title->Master() && Title->AssignedValues().IsEmpty()) {
        // Assign comes first because it replaces the whole font; the height is then read from that
        // copy, so a header height of -12 gives a title of -16.
        Title->Assign(S->GroupHeaderFont());
        Title->SetHeight(MulDiv(Title->GetFont()->GetHeight(), 4, 3));
        Title->SetStyle({TFontStyle::fsBold});
        TZOLResourceMargins* Offsets = S->GroupDetailsTitleOffsets();
        Offsets->Assign(S->GroupDetailsContentOffsets());
        TRect Value = Offsets->GetValue();
        // The title gets twice the space above that it has below: a bottom offset of 6 makes the
        // top 12. The side offsets stay as in the content.
        Value.Top = 2 * Value.Bottom;
        Offsets->SetValue(Value);
    }
    TImplements::EndLoading();
}
