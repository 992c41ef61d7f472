/*
 * Keeps the single engine object that ties a skin to the program: its forms, layouts, controls,
 * providers, dock sites, settings and appearance. VOZManager() creates it on first use, and a
 * static object frees it at exit. A skin change is split into BeginUnload, which locks the
 * controls, ClearSkin, which drops the skin's objects, and FinishLoading, which unlocks the
 * controls and announces the result. Forms hear of changes through Broadcast. Name lookup, layout
 * cleanup and colouring walk the same form and layout lists, so those lists must hold live
 * objects.
 */
#include "VOZ.Manager.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.h"
#include "VOZ.Expressions.h"
#include "VOZ.Layout.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.Builder.h"
#include "VOZ.Skins.Fonts.h"
#include "VOZ.Skins.Loader.h"
#include "VOZ.Skins.Theme.h"
#include "VOZ.Skins.h"

#include "Graphics.Font.h"
#include "UI.Application.h"
#include "UI.MessageQueue.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Hashes.h"
#include "ZOL.Threading.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Menus.Windows.h"
#include "ZOL.UI.Monitors.h"

#include "RTL.Format.h"
#include "RTL.Math.h"

#include <algorithm>
#include <memory>

RTL_DEFINE_CLASS(TVOZManager);

namespace {

TVOZManager*& Instance()
{
    // A function-local static is ready at the first call, whichever translation unit makes it, and
    // the plain pointer needs no destructor, so it can still be read while InstanceKeeper is being
    // destroyed.
    static TVOZManager* Manager = nullptr;
    return Manager;
}

// Frees the engine when the program ends.
struct TInstanceKeeper
{
    ~TInstanceKeeper() { VOZManagerFree(); }
} InstanceKeeper;

// Every component that AOwner owns, depth first, AOwner excluded.
template <class F> void ForEachOwned(TComponent* AOwner, const F& AProc)
{
    // The count is read again on each pass, but AProc must not delete C, because C's own
    // components are walked right after the call.
    for (Integer I = 0; I < AOwner->ComponentCount(); ++I) {
        TComponent* C = AOwner->Components(I);
        AProc(C);
        ForEachOwned(C, AProc);
    }
}

void ResetToDefaults(TComponent* AComponent)
{
    // The component itself comes first, then everything it owns; objects without the interface are
    // passed over.
    if (TInterfacePtr<IVOZSchemaDefaults> Defaults; Supports(AComponent, Defaults))
        Defaults->ResetToDefaults();
    ForEachOwned(AComponent, [](TComponent* C) {
        if (TInterfacePtr<IVOZSchemaDefaults> Defaults; Supports(C, Defaults)) Defaults->ResetToDefaults();
    });
}

// Controls that do not support IZOLUpdateLock are skipped. The pointer handed to AProc is held
// only for the length of that call.
template <class F> void ForEachControlLock(TComponentList* AControls, const F& AProc)
{
    for (Integer I = 0; I < AControls->Count(); ++I)
        if (TInterfacePtr<IZOLUpdateLock> Lock; Supports(AControls->Items(I), Lock)) AProc(Lock.get());
}

} // namespace

// ---- Singleton ----

TVOZManager* VOZManager()
{
    TVOZManager*& Manager = Instance();
    // A call made after VOZManagerFree builds a new engine; use VOZManagerAssigned to test for one
    // without creating it.
    if (!Manager) Manager = TVOZManager::Create();
    return Manager;
}

bool VOZManagerAssigned()
{
    return Instance() != nullptr;
}

void VOZManagerFree()
{
    TVOZManager*& Manager = Instance();
    // The pointer is cleared after the delete, so code that calls VOZManager() while the
    // destructor runs gets the engine being destroyed and does not create a second one.
    delete Manager;
    Manager = nullptr;
}

// ---- Construction ----

TVOZManager::TVOZManager()
    : TImplements(nullptr), FDetails(TVOZSkinDetails::Create()), FManifest(TVOZSkinManifest::Create()),
      FTheme(TVOZSkinTheme::Create(nullptr)), FFonts(TVOZSkinFonts::Create()),
      FCustomLocalizations(TVOZCustomLocalizations::Create()),
      FCustomProviders(TVOZCustomProviders::Create()), FConfigurableObjects(TVOZCustomProviders::Create()),
      FCustomSettings(TVOZCustomSettings::Create()), FForms(TVOZFormList::Create()),
      FOwnedScenes(TComponentList::Create(true)), FVisibleForms(TVOZFormList::Create()),
      FAllForms(TVOZFormList::Create()), FDraggedForms(TVOZFormList::Create()),
      FToolbars(TVOZFormList::Create()), FControls(TComponentList::Create(true))
{
    FDraggedForms->OnChanged = TNotifyEvent(this, &TVOZManager::DraggedFormsChanged);
    // Owned by the engine through the constructor argument, so the destructor has no delete for
    // it.
    auto* Events = TApplicationEvents::Create(this);
    Events->OnActivate = TNotifyEvent(this, &TVOZManager::ApplicationActivated);
    Events->OnDeactivate = TNotifyEvent(this, &TVOZManager::ApplicationDeactivated);
    // The listeners are added last, when all the objects their callbacks use already exist.
    TZOLApplication::ListenerAdd(this);
    TZOLLocalization::ListenerAdd(this);
}

// Runs ahead of the destructor, so postponed calls and listener callbacks are cut off while the
// fields are still alive.
void TVOZManager::BeforeDestruction()
{
    TZOLMainThread::Unsubscribe(this);
    TZOLLocalization::ListenerRemove(this);
    TZOLApplication::ListenerRemove(this);
    inherited::BeforeDestruction();
}

TVOZManager::~TVOZManager()
{
    delete FDockingArrowTimer;
    delete FControls;
    delete FOwnedScenes;
    delete FToolbars;
    delete FDraggedForms;
    delete FAllForms;
    delete FVisibleForms;
    delete FForms;
    delete FCustomSettings;
    // The list does not own the skin's providers; the engine made them.
    while (FCustomProviders->Count() > 0)
        delete FCustomProviders->Items(FCustomProviders->Count() - 1);
    delete FCustomProviders;
    delete FConfigurableObjects;
    delete FCustomLocalizations;
    delete FFonts;
    delete FTheme;
    delete FManifest;
    delete FDetails;
}

bool TVOZManager::IsDestroying() const
{
    // Application() is asked for its state only once ApplicationAssigned() has confirmed that it
    // exists.
    return ComponentState().Contains(TComponentStateItem::csDestroying) ||
           (ApplicationAssigned() &&
            Application()->ComponentState().Contains(TComponentStateItem::csDestroying));
}

void TVOZManager::ValidateRename(TComponent* AComponent, UnicodeStringView CurName, UnicodeStringView NewName)
{
    // The inherited check deals with the components owned here; the forms in FForms are compared
    // separately, ignoring case.
    inherited::ValidateRename(AComponent, CurName, NewName);
    for (Integer I = 0; I < FForms->Count(); ++I)
        if (SameText(FForms->GetItem(I)->Name(), NewName))
            throw EComponentError(u"A component named %s already exists", {UnicodeString(NewName)});
}

// ---- Skin state ----

void TVOZManager::AddError(const UnicodeString& AText)
{
    // Messages are joined with line breaks, and FinishLoading throws them together as one
    // exception.
    if (!FErrorText.empty()) FErrorText += u"\r\n";
    FErrorText += AText;
}

TVOZCompatibilityMode TVOZManager::GetCompatibilityMode() const
{
    return FManifest->CompatibilityMode();
}

// ---- Windows ----

void TVOZManager::AddForm(TVOZBaseForm* AForm)
{
    if (!FAllForms->Contains(AForm)) FAllForms->Add(AForm);
}

// Takes the form out of every tracking list but does not delete it. FOwnedScenes is left alone, as
// it governs lifetime, not tracking.
void TVOZManager::RemoveForm(TVOZBaseForm* AForm)
{
    FAllForms->Remove(AForm);
    FForms->Remove(AForm);
    FVisibleForms->Remove(AForm);
    FDraggedForms->Remove(AForm);
    FToolbars->Remove(AForm);
}

void TVOZManager::SetFormVisible(TVOZBaseForm* AForm)
{
    // The qualified call reads the flag as TControl defines it, whatever TVOZBaseForm declares
    // under that name. When flag and list already agree nothing is done, so a form is not added
    // twice.
    const bool Shown = AForm->TControl::Visible();
    if (Shown == FVisibleForms->Contains(AForm)) return;
    if (Shown)
        FVisibleForms->Add(AForm);
    else
        FVisibleForms->Remove(AForm);
}

TVOZBaseForm* TVOZManager::MainForm() const
{
    // The first form added to FForms counts as the main one, so the order of creation matters.
    return FForms->Count() > 0 ? FForms->GetItem(0) : nullptr;
}

TVOZBaseForm* TVOZManager::CreateScene(const UnicodeString& AName, TVOZSceneClass AClass)
{
    if (!AClass) AClass = SceneClass;
    if (!AClass) throw EVOZException(u"No scene class is registered");
    // The smart pointer frees the scene if SetName throws, for instance on a rejected name. After
    // that FOwnedScenes, created as an owning list, controls its lifetime, and the caller gets a
    // borrowed pointer.
    auto Scene = std::unique_ptr<TVOZBaseForm>(AClass.Create());
    Scene->SetName(AName);
    FOwnedScenes->Add(Scene.get());
    FForms->Add(Scene.get());
    return Scene.release();
}

// ---- Layouts, controls, providers ----

void TVOZManager::RegisterLayout(TVOZLayout* ALayout)
{
    // Layouts are held as plain pointers and are not deleted by the engine. A layout must be
    // unregistered before it dies, since FindObject, ClearSkin and ApplyColoration call into each
    // entry.
    if (std::find(FLayouts.begin(), FLayouts.end(), ALayout) == FLayouts.end()) FLayouts.push_back(ALayout);
}

void TVOZManager::UnregisterLayout(TVOZLayout* ALayout)
{
    std::erase(FLayouts, ALayout);
}

void TVOZManager::RegisterControl(TComponent* AControl)
{
    // FControls is an owning list, so a registered control is destroyed together with the engine.
    if (FControls->IndexOf(AControl) < 0) FControls->Add(AControl);
}

TComponent* TVOZManager::FindControl(const UnicodeString& AName) const
{
    for (Integer I = 0; I < FControls->Count(); ++I)
        if (SameText(FControls->Items(I)->Name(), AName)) return FControls->Items(I);
    return nullptr;
}

TComponent* TVOZManager::CreateProvider(const UnicodeString& AName, TClassOf<TComponent> AClass)
{
    // The list does not own the provider: ClearSkin or the destructor deletes it, so the returned
    // pointer is good only until the skin is cleared.
    auto Provider = std::unique_ptr<TComponent>(AClass.Create(nullptr));
    Provider->SetName(AName);
    FCustomProviders->Add(Provider.get());
    return Provider.release();
}

// ---- Dock sites ----

void TVOZManager::RegisterDockSite(IVOZDockSite* ASite)
{
    for (const TInterfacePtr<IVOZDockSite>& Site : FDockSites)
        if (Site.get() == ASite) return;
    FDockSites.emplace_back(ASite);
}

void TVOZManager::UnregisterDockSite(IVOZDockSite* ASite)
{
    std::erase_if(FDockSites,
                  [ASite](const TInterfacePtr<IVOZDockSite>& Site) { return Site.get() == ASite; });
}

bool TVOZManager::FindDockSite(TVOZBaseForm* AForm, TInterfacePtr<IVOZDockSite>& ASite) const
{
    // Sites are tried in the order of registration and the first match wins; without a match ASite
    // is set to null.
    for (const TInterfacePtr<IVOZDockSite>& Site : FDockSites)
        if (Site->IsSiteOf(AForm) && Site->CanAccept(AForm)) {
            ASite = Site;
            return true;
        }
    ASite = nullptr;
    return false;
}

void TVOZManager::EnumDockSites(TVOZBaseForm* AForm, std::vector<TInterfacePtr<IVOZDockSite>>& AList,
                                TVOZBaseForm* AHost) const
{
    for (const TInterfacePtr<IVOZDockSite>& Site : FDockSites) {
        TVOZBaseForm* Host = Site->GetHostForm();
        // A null AHost accepts sites on any form. Sites without a host form, or with a hidden one,
        // are left out, and matches are appended to whatever AList already holds.
        if (AHost && Host != AHost) continue;
        if (Host && Host->Visible() && Site->CanAccept(AForm)) AList.push_back(Site);
    }
}

// ---- Names ----

TComponent* TVOZManager::FindObject(const UnicodeString& AName) const
{
    // Unnamed components have an empty name, so without this test the first of them would match an
    // empty search.
    if (AName.empty()) return nullptr;
    // The order of the searches below decides which object wins when a name is used twice: the
    // engine's own components, binding providers, the main form's tree, skin providers, forms,
    // layout items, and last the OnFindObject callback.
    if (TComponent* Own = FindComponent(AName)) return Own;
    for (TComponent* Provider : TVOZBindingProvider::GetProviders()) {
        if (SameText(Provider->Name(), AName)) return Provider;
        if (TComponent* Owned = Provider->FindComponent(AName)) return Owned;
    }
    if (TVOZBaseForm* Main = MainForm()) {
        TComponent* Found = nullptr;
        ForEachOwned(Main, [&](TComponent* C) {
            // ForEachOwned cannot stop early, so the test on Found keeps the first match from
            // being replaced by a later one.
            if (!Found && SameText(C->Name(), AName)) Found = C;
        });
        if (Found) return Found;
    }
    if (TComponent* Provider = FCustomProviders->FindComponent(AName, true)) return Provider;
    if (TComponent* Form = FForms->FindComponent(AName, false)) return Form;
    for (Integer I = 0; I < FAllForms->Count(); ++I)
        for (TVOZLayout* Layout : FLayouts)
            if (Layout->GetForm() == FAllForms->GetItem(I))
                if (TVOZLayoutCustomItem * Item; Layout->FindByName(AName, Item)) return Item;
    return OnFindObject ? OnFindObject(AName) : nullptr;
}

UnicodeString TVOZManager::GenerateName(const UnicodeString& ABaseName) const
{
    UnicodeString Name = ABaseName;
    // The plain name is tried first, then numbers from 1 up. With Button and Button1 taken, the
    // result is Button2. An empty base name comes back unchanged, because FindObject finds nothing
    // for it.
    for (Integer N = 1; FindObject(Name); ++N)
        Name = ABaseName + IntToStr(N);
    return Name;
}

UnicodeString TVOZManager::GenerateName(TClass AClass) const
{
    return GenerateName(TVOZSchema::GetClassShortName(AClass));
}

// ---- Loading and saving ----

void TVOZManager::BeginUnload()
{
    // While this is false LoadSkin cannot take its early return, so a load that breaks off midway
    // can be repeated with the same package.
    FLoaded = false;
    Broadcast(VOZN_SKINBEGIN, 0, false);
    // FinishLoading calls the matching EndUpdate, so the controls stay locked while their contents
    // are replaced.
    ForEachControlLock(FControls, [](IZOLUpdateLock* Lock) { Lock->BeginUpdate(); });
}

void TVOZManager::ClearSkin()
{
    // Deleting from the end relies on each provider leaving the list as it is destroyed; the loop
    // has no other way to finish. The layout items below follow the same pattern.
    while (FCustomProviders->Count() > 0)
        delete FCustomProviders->Items(FCustomProviders->Count() - 1);
    FOwnedScenes->Clear();
    FDockSites.clear();
    for (Integer I = 0; I < FAllForms->Count(); ++I)
        for (TVOZLayout* Layout : FLayouts)
            if (Layout->GetForm() == FAllForms->GetItem(I))
                while (Layout->GetCount() > 0)
                    delete Layout->GetItem(Layout->GetCount() - 1);
    FCustomLocalizations->Clear();
    FDetails->Assign(nullptr);
    FManifest->Reset();
    TVOZExpressionGlobalVariables::Clear();
    FFonts->Clear();
    // Close sets FClosing, and then the providers and controls are not put back to their defaults.
    if (FClosing) return;
    // The loop runs over a copy, so a reset that changes the registered list cannot invalidate the
    // iteration.
    for (TComponent* Provider : std::vector<TComponent*>(TVOZBindingProvider::GetProviders()))
        ResetToDefaults(Provider);
    for (Integer I = 0; I < FControls->Count(); ++I)
        ResetToDefaults(FControls->Items(I));
}

void TVOZManager::StoreSettings()
{
    std::unique_ptr<TZOLIniFile> Ini(FPackage.CreateConfig());
    Ini->Clear();
    // RestoreSettings compares this ID with the manifest to tell whether the stored settings
    // belong to the current skin.
    Ini->WriteString(u"!", u"ID", FManifest->ID());
    FCustomProviders->ConfigSave(Ini.get());
    FConfigurableObjects->ConfigSave(Ini.get());
    for (Integer I = FForms->Count() - 1; I >= 0; --I)
        FForms->GetItem(I)->SavePlacement(Ini.get());
    FCustomSettings->ConfigSave(Ini.get());
    // Read back only after all the saves, so that the text includes anything they wrote to the
    // shared section. RestoreSettings puts it into the next configuration, which carries these
    // values from one skin to another.
    FSharedSettings = Ini->ReadSectionText(u"shared");
    Ini->UpdateFile();
}

void TVOZManager::RestoreSettings()
{
    std::unique_ptr<TZOLIniFile> Ini(FPackage.CreateConfig());
    // Settings stored under another ID are discarded before anything is loaded from them.
    if (Ini->ReadString(u"!", u"ID", {}) != FManifest->ID()) Ini->Clear();
    FCustomSettings->ConfigLoad(Ini.get());
    // Must come before the loads below, so that providers, configurable objects and form placement
    // see the carried-over shared values instead of those in the file.
    Ini->WriteSectionText(u"shared", FSharedSettings);
    FCustomProviders->ConfigLoad(Ini.get());
    FConfigurableObjects->ConfigLoad(Ini.get());
    FForms->LoadPlacement(Ini.get());
}

void TVOZManager::FinishLoading()
{
    for (Integer I = 0; I < FAllForms->Count(); ++I)
        (void)FAllForms->GetItem(I)->Handle();
    ForEachControlLock(FControls, [](IZOLUpdateLock* Lock) { Lock->EndUpdate(); });
    // Taking the text and emptying the field in one step keeps these errors from being reported
    // again after the next load. The throw waits until the end, so the skin counts as loaded and
    // the forms are notified even when there were errors.
    const UnicodeString Errors = std::exchange(FErrorText, {});
    FLoaded = true;
    Broadcast(VOZN_SKINAPPLIED, 0, false);
    Broadcast(VOZN_SKINFRAME, 0, false);
    Broadcast(VOZN_SKINEND, 0, false);
    PostSkinApplied();
    if (!Errors.empty()) throw EVOZException(Errors);
}

void TVOZManager::PostSkinApplied()
{
    // Passing this as the receiver lets BeforeDestruction withdraw the call if the engine goes
    // away before it runs.
    TZOLMainThread::RunPostponed(TThreadMethod(this, &TVOZManager::RunSkinAppliedHooks), this);
}

void TVOZManager::RunSkinAppliedHooks()
{
    for (Integer I = 0; I < FControls->Count(); ++I)
        if (auto* Control = dynamic_cast<TVOZControl*>(FControls->Items(I))) Control->SkinApplied();
}

void TVOZManager::SetPackage(const TVOZSkinPackage& APackage, Integer AHash)
{
    FPackage = APackage;
    FPackageHash = AHash;
}

Integer TVOZManager::PackageHash(const TVOZSkinPackage& APackage)
{
    // The value depends on the path text, not on the contents found there.
    return zoElfHashOfString(APackage.GetFullPath(), false);
}

void TVOZManager::LoadSkin(const TVOZSkinPackage& APackage)
{
    // Skips the work only if a skin is fully loaded and both the package and its stored hash
    // match.
    if (FLoaded && APackage == FPackage && PackageHash(APackage) == FPackageHash) return;
    TVOZSkinLoader(this).LoadFromFile(APackage);
}

void TVOZManager::LoadSkin(TVOZSkin* ASkin)
{
    TVOZSkinLoader(this).LoadFromSkin(ASkin);
}

void TVOZManager::SaveSkin(TVOZSkin* ASkin)
{
    TVOZSkinBuilder(this).Build(ASkin);
}

void TVOZManager::Close()
{
    // Tells ClearSkin to stop before resetting defaults. The flag is lowered on both the normal
    // and the exception path, or later skin changes would skip that reset too.
    FClosing = true;
    try {
        BeginUnload();
        ClearSkin();
    } catch (...) {
        FClosing = false;
        throw;
    }
    FClosing = false;
}

// ---- Notifications ----

void TVOZManager::Broadcast(WPARAM ACode, LPARAM AValue, bool APost)
{
    if (IsDestroying()) return;
    for (Integer I = FForms->Count() - 1; I >= 0; --I) {
        // Perform runs the handler at once, and a handler may remove forms. If five forms shrink
        // to two while index 4 is handled, indexes 3 and 2 are skipped and the walk goes on at 1.
        if (I >= FForms->Count()) continue;
        TVOZBaseForm* Form = FForms->GetItem(I);
        if (Form->ComponentState().Contains(TComponentStateItem::csDestroying)) continue;
        // A posted message returns immediately and is handled later from the queue, so AValue must
        // not refer to anything that ends with the caller.
        if (APost)
            PostMessage(Form->Handle(), VOZ_NOTIFY, ACode, AValue);
        else
            Form->Perform(VOZ_NOTIFY, ACode, AValue);
    }
}

void TVOZManager::ApplicationActivated(TObject*)
{
    Broadcast(VOZN_APPACTIVATE, 1, false);
}

void TVOZManager::ApplicationDeactivated(TObject*)
{
    Broadcast(VOZN_APPACTIVATE, 0, false);
}

void TVOZManager::LangChanged()
{
    Broadcast(VOZN_LANGFILECHANGED, 0, false);
}

void TVOZManager::Changed(Byte AChanges)
{
    // AChanges is a set of bit flags; other changes are ignored here.
    if (AChanges & zoAppChangedColorSchema) ApplyColoration();
}

void TVOZManager::ApplyLocalization()
{
    TZOLIniFile* File = nullptr;
    // With no localization for the current language, nothing is merged and the forms are not
    // notified.
    if (!FCustomLocalizations->FindCurrent(File)) return;
    LangFile()->Merge(File, true);
    Broadcast(VOZN_LANGUAGECHANGED, 0, false);
}

// ---- Appearance ----

void TVOZManager::ScaleFont(TFont* AFont) const
{
    if (FScalePercent == 100) return;
    // Turns points into pixels at 96 per inch and applies the percentage in one rounding: size 9
    // at 150 percent gives 9 * 14400 / 7200 = 18, set as -18. A negative height measures the
    // characters without internal leading.
    AFont->SetHeight(-MulDiv(AFont->GetSize(), 96 * FScalePercent, 100 * 72));
}

void TVOZManager::ApplyColoration()
{
    if (!FManifest->AllowColoration()) return;
    const TZOLColorSchema Schema = TZOLApplication::ColorSchema();
    // The theme takes the new colours before the layouts; only layouts whose form is in FAllForms
    // are updated.
    FTheme->ApplyColorSchema(Schema);
    for (Integer I = 0; I < FAllForms->Count(); ++I)
        for (TVOZLayout* Layout : FLayouts)
            if (Layout->GetForm() == FAllForms->GetItem(I)) Layout->ApplyColorSchema(Schema);
}

void TVOZManager::SetLayeredWindows(bool AValue)
{
    if (LayeredWindows == AValue) return;
    // Stored before the loop, so rendering already sees the new mode. Forms without a window are
    // skipped and not forced to create one.
    LayeredWindows = AValue;
    for (Integer I = 0; I < FAllForms->Count(); ++I) {
        TVOZBaseForm* Form = FAllForms->GetItem(I);
        if (!Form->HandleAllocated()) continue;
        Form->RenderAndPresent(true);
        Form->Invalidate();
    }
}

// ---- Docking arrow ----

void TVOZManager::DraggedFormsChanged(TObject*)
{
    // The timer lives only while something is being dragged. Further forms joining the drag reuse
    // it, and the last one leaving deletes it and clears the arrow form.
    if (FDraggedForms->Count() > 0 && !FDockingArrowTimer) {
        FDockingArrowTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZManager::DockingArrowTimer), 100);
        FDockingArrowTimer->SetEnabled(true);
    } else if (FDraggedForms->Count() == 0 && FDockingArrowTimer) {
        delete FDockingArrowTimer;
        FDockingArrowTimer = nullptr;
        FArrowForm = nullptr;
    }
}

void TVOZManager::DockingArrowTimer(TObject*)
{
    // While a menu is open the previous arrow form is kept.
    if (zoMenuLoopCount() > 0) return;
    const TPoint Cursor = MouseCursorPos();
    FArrowForm = nullptr;
    // The first dragged form under the cursor wins and ends the loop; if there is none, FArrowForm
    // stays null.
    for (Integer I = 0; I < FDraggedForms->Count() && !FArrowForm; ++I)
        if (FDraggedForms->GetItem(I)->BoundsRect().Contains(Cursor)) FArrowForm = FDraggedForms->GetItem(I);
}
