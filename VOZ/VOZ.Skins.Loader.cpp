/*
 * Replaces the manager's current skin with one read from a package or handed over in memory. Both
 * entry points go through Run, which sets Begin and End around the load: switches are turned off,
 * glued windows remembered and settings stored, and afterwards the switches return whether or not
 * the load succeeded. LoadSkin depends on its order: fonts and global data first, then theme,
 * scenes, providers and layouts, and at the end the links between objects, resolved by name. An
 * error during the load still reaches the caller after End has run.
 */
#include "VOZ.Skins.Loader.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Expressions.h"
#include "VOZ.Forms.Magnets.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Scenes.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.Fonts.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.Theme.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v600.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.Ex.Cairo.h"
#include "ZOL.Graphics.Fonts.h"
#include "ZOL.UI.Forms.Base.h"

#include <list>

RTL_DEFINE_CLASS(TVOZSkinLoader);

namespace {

// A creatable component class that provides bindings and is no window or control.
bool IsProviderClass(TClass AClass)
{
    // The interface is looked up on the class itself, so an unsuitable class is turned down before
    // an object is made.
    return AClass->InheritsFrom(ClassOf<TComponent>()) && !AClass->InheritsFrom(ClassOf<TControl>()) &&
           AClass->CanCreate() && AClass->GetInterfaceEntry(IVOZBindingProvider::IID);
}

// A named class that is not made is told as a class not found.
void ReportSkipped(const UnicodeString& AClassName)
{
    // Without an installed handler the class is skipped silently.
    if (VOZErrorHandler) VOZErrorHandler->ReportNotFound(nullptr, u"class", AClassName);
}

// The scene class a form node names by its class name or its short name; none (the engine's scene class)
// when it names none or no creatable scene, which is told.
TVOZSceneClass SceneClassOf(TZOLXMLNode* ANode)
{
    const UnicodeString Name = ANode->Attributes()->GetValue(u"class");
    if (Name.empty()) return nullptr;
    TClass Class = nullptr;
    try {
        Class = GetClass(Name);
    } catch (const EFilerError&) {
        // A name that two classes claim names neither.
    }
    // The short name is tried also when the full name led to a class that is no creatable form;
    // that second lookup writes its own result into Class.
    if ((Class && Class->InheritsFrom(ClassOf<TVOZBaseForm>()) && Class->CanCreate()) ||
        (TVOZSchema::GetClass(ANode, ClassOf<TVOZBaseForm>(), Class) && Class->CanCreate()))
        return TVOZSceneClass(Class);
    ReportSkipped(Name);
    return nullptr;
}

} // namespace

TVOZSkinLoader::TVOZSkinLoader(TVOZManager* AManager) : FManager(AManager) {}

TVOZSkinLoader::~TVOZSkinLoader() = default;

TZOLIniFile* TVOZSkinLoader::SettingsFile()
{
    // Made on the first call and kept from then on, so the manager's package must be set before:
    // both load paths call SetPackage ahead of LoadSkin.
    if (!FSettingsFile) FSettingsFile.reset(FManager->Package().CreateConfig());
    return FSettingsFile.get();
}

// ---- Begin and End ----

void TVOZSkinLoader::Begin()
{
    TZOLApplication::BeginModal(FModalWindows);
    // Saved before the lines below turn them off; End puts back these values, not fixed defaults.
    FSavedSwitches = {TVOZSkinFonts::RefreshRepository, VOZSceneSwitches.Animations,
                      VOZSceneSwitches.StayOnTop};
    TVOZSkinFonts::RefreshRepository = false;
    VOZSceneSwitches.Animations = false;
    VOZSceneSwitches.StayOnTop = false;
    // The glued windows are recorded and the settings stored before BeginUnload, while the old
    // skin's windows are still in place.
    if (TVOZBaseForm* Main = FManager->MainForm()) FGluedForms.reset(TVOZGluedForms::Create(Main, true));
    if (FManager->Loaded() && !TVOZDesigner::IsActive()) FManager->StoreSettings();
    TZOLApplication::RestoreIfMinimized();
    FManager->BeginUnload();
}

void TVOZSkinLoader::End(bool ASucceeded)
{
    // Shared by the normal and the failing way out, so that the modal state and the switches are
    // restored exactly once. The refresh comes last because it has to see the restored StayOnTop.
    const auto Leave = [this] {
        FGluedForms.reset();
        TZOLApplication::EndModal(FModalWindows);
        TVOZSkinFonts::RefreshRepository = FSavedSwitches.FontRefresh;
        VOZSceneSwitches.Animations = FSavedSwitches.Animations;
        VOZSceneSwitches.StayOnTop = FSavedSwitches.StayOnTop;
        TZOLStayOnTopHelper::Refresh();
    };
    try {
        // Sent after a failed load as well; settings and glued windows are brought back only after
        // a successful one.
        FManager->Broadcast(VOZN_SKINAPPLIED, 0, false);
        if (ASucceeded) {
            FManager->RestoreSettings();
            if (FGluedForms) {
                TVOZFormList* Forms = FManager->Forms();
                // Windows are looked up again by name, as the load may have replaced the objects
                // recorded in Begin. This must come before Reattach.
                FGluedForms->ResolveAll([Forms](const UnicodeString& AName) {
                    return static_cast<TVOZBaseForm*>(Forms->FindComponent(AName, false));
                });
                FGluedForms->Reattach();
            }
        }
        FManager->FinishLoading();
    } catch (...) {
        Leave();
        // After a failed load an error raised here is dropped, so that Run can rethrow the load's
        // own error, which tells the cause.
        if (ASucceeded) throw;
        return;
    }
    Leave();
}

template <class F> void TVOZSkinLoader::Run(F&& ALoad)
{
    Begin();
    try {
        ALoad();
    } catch (...) {
        End(false);
        throw;
    }
    // Stands outside the try block: an error from End(true) must not lead to a second End. The
    // hook is called only when both the load and End succeeded.
    End(true);
    if (VOZCoreMessageHook) VOZCoreMessageHook(VOZ_CORE_SKINLOADED, 0, 0);
}

// ---- Entry points ----

void TVOZSkinLoader::LoadFromFile(const TVOZSkinPackage& APackage)
{
    Run([&] {
        try {
            LoadPackage(APackage);
        } catch (Exception& E) {
            // Puts the package in front of the message, as in "Night: message", and rethrows the
            // same exception object, so its class is kept for the caller's handlers.
            E.SetMessage((APackage.IsDefault() ? APackage.GetDisplayName() : APackage.FileName) + u": " +
                         E.Message());
            throw;
        }
    });
}

void TVOZSkinLoader::LoadPackage(const TVOZSkinPackage& APackage)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // The old skin is cleared before the new package is read, so a package that cannot be read
    // does not leave the old skin in use.
    FManager->ClearSkin();
    TZOLCairoResourcesCache::Flush();
    TVOZSkinManager::Load(APackage, Skin.get(), FManager->OnProgress);
    // Noted before Convert, since both the error and the decision to save need the version that
    // the package came with.
    const Integer LoadedVersion = Skin->Details()->Version.Version;
    if (!TVOZSkinManager::Convert(VOZCurrentSkinVersion, Skin.get()))
        voRaiseUnsupportedVersion(LoadedVersion);
    TVOZSkinPackage Package = APackage;
    // Only a skin that came in another version is written back in the new format; the result is
    // ignored, so an unsuccessful return does not stop the load. SaveAs gets the local copy, and
    // that copy is what the manager is given.
    if (LoadedVersion != VOZCurrentSkinVersion)
        (void)TVOZSkinManager::SaveAs(Package, Skin.get(), TVOZSkinFormat::Of<TVOZSkinFormatJUX6>());
    FManager->SetPackage(Package, TVOZManager::PackageHash(Package));
    LoadSkin(Skin.get());
}

void TVOZSkinLoader::LoadFromSkin(TVOZSkin* ASkin)
{
    Run([&] {
        FManager->ClearSkin();
        // A skin in memory has no package of its own, so the default one stands in with hash 0. No
        // conversion takes place here: ASkin is read as it is.
        FManager->SetPackage(TVOZSkinPackage::Default(), 0);
        LoadSkin(ASkin);
    });
}

// ---- The skin ----

void TVOZSkinLoader::LoadSkin(TVOZSkin* ASkin)
{
    FProgress.reset(TZOLProgressCalculator::Create(FManager->OnProgress));
    // The stages are the global data up to the localizations, then theme with scenes and
    // providers, then layouts, then links and coloration.
    for (Integer I = 0; I < 4; ++I)
        FProgress->AddStage(1);
    FProgress->BeginProcess();

    FManager->Details()->Assign(ASkin->Details());
    const std::unique_ptr<TZOLXMLDocument> Document(ASkin->Resources()->LoadSchema(u"Schema"));
    // Loaded ahead of the theme and the scenes, so that the embedded families are registered when
    // those are read.
    FManager->Fonts()->LoadFromSkin(ASkin);
    if (FManager->Fonts()->Count() > 0) TZOLFontRepository::FlushCache();
    std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(ASkin->Resources()));
    TZOLXMLNode* Root = Document->FindNode(u"skin");
    // Only a document with a different root element is refused. An empty one gets an empty "skin"
    // root below, and the section loaders then find nothing to read.
    if (!Root && Document->Count() > 0)
        throw EVOZException(u"The skin file \"Schema\" has the root element \"%s\"; expected \"skin\"",
                            {UnicodeString(Document->Nodes(0)->NodeName().View())});
    if (!Root) Root = Document->Add(u"skin");
    FManager->Manifest()->LoadFromXML(Root);
    LoadVariables(Root);
    FManager->CustomSettings()->ConfigLoad(SettingsFile());
    LoadLocalizations(ASkin, Root);
    FProgress->NextStage();

    FManager->Theme()->LoadFromXML(Schema.get(), Root);
    FProgress->SetStageProgress(1, 3);
    LoadForms(Root, Schema.get());
    FProgress->SetStageProgress(2, 3);
    LoadProviders(Root, Schema.get());
    FProgress->NextStage();

    LoadLayouts(Schema.get());
    FProgress->NextStage();

    TVOZManager* Manager = FManager;
    // Resolved only now, because a link may name an object that any of the steps above creates;
    // earlier, a reference to a later object would not be found.
    Schema->ResolveLinks(
        [Manager](const UnicodeString& AName) -> TObject* { return Manager->FindObject(AName); });
    Schema.reset();
    FManager->ApplyColoration();
    FProgress->EndProcess();
    FProgress.reset();
}

void TVOZSkinLoader::LoadVariables(TZOLXMLNode* ARoot)
{
    TZOLXMLNode* Variables = ARoot->FindNode(u"variables");
    if (!Variables) return;
    for (Integer I = 0; I < Variables->Count(); ++I) {
        TZOLXMLAttributes* Attributes = Variables->Nodes(I)->Attributes();
        TVOZExpressionGlobalVariables::SetValue(Attributes->GetValue(u"name"),
                                                Attributes->GetValueAsVariant(u"value"));
    }
}

void TVOZSkinLoader::LoadLocalizations(TVOZSkin* ASkin, TZOLXMLNode* ARoot)
{
    if (TZOLXMLNode* Localizations = ARoot->FindNode(u"localizations")) {
        TVOZCustomLocalizations* Custom = FManager->CustomLocalizations();
        Custom->SetDefaultName(Localizations->Attributes()->GetValue(u"default"));
        for (Integer I = 0; I < Localizations->Count(); ++I) {
            const UnicodeString Name(Localizations->Nodes(I)->NodeValue().View());
            ASkin->Resources()->LoadLocalization(Name, Custom->Add(Name));
        }
    }
    // Runs also when the skin has no "localizations" section.
    FManager->ApplyLocalization();
}

// Masters first: a pass loads every pending form whose master is loaded (or that has none); passes repeat
// while one loads something, and what is left (a missing master, a loop) loads without master.
void TVOZSkinLoader::LoadForms(TZOLXMLNode* ARoot, TVOZSchema* ASchema)
{
    TZOLXMLNode* Forms = ARoot->FindNode(u"forms");
    if (!Forms) return;
    std::list<TZOLXMLNode*> Pending;
    for (Integer I = 0; I < Forms->Count(); ++I)
        Pending.push_back(Forms->Nodes(I));
    // With C (master B), B (master A) and A in file order, the first pass loads A, the second B
    // and the third C; in the order A, B, C one pass is enough. Every pass removes a node or ends
    // the loop, so two forms naming each other as master cannot keep it running.
    for (bool Loaded = true; Loaded && !Pending.empty();) {
        Loaded = false;
        for (auto It = Pending.begin(); It != Pending.end();) {
            const UnicodeString MasterName = (*It)->Attributes()->GetValue(u"master");
            TComponent* Master =
                MasterName.empty() ? nullptr : FManager->Forms()->FindComponent(MasterName, false);
            if (!MasterName.empty() && !Master) {
                ++It;
                continue;
            }
            LoadForm(*It, static_cast<TVOZBaseForm*>(Master), ASchema);
            It = Pending.erase(It);
            Loaded = true;
        }
    }
    for (TZOLXMLNode* Node : Pending)
        LoadForm(Node, nullptr, ASchema);
}

void TVOZSkinLoader::LoadForm(TZOLXMLNode* ANode, TVOZBaseForm* AMaster, TVOZSchema* ASchema)
{
    const UnicodeString Name = ANode->Attributes()->GetValue(u"name");
    auto* Form = static_cast<TVOZBaseForm*>(FManager->Forms()->FindComponent(Name, false));
    // A form already in the list, such as one named by an earlier node, keeps its class and master
    // and only has its state loaded from this node.
    if (!Form) {
        Form = FManager->CreateScene(Name, SceneClassOf(ANode));
        Form->Perform(VOZ_NOTIFY, VOZN_SKINBEGIN, 0);
        // The master is set before the handle is requested and before the node's own state is
        // read.
        Form->SetMasterForm(AMaster);
        (void)Form->Handle();
    }
    TInterfacePtr<IVOZSchemaStoring> Storing;
    if (!Supports(Form, Storing)) throw EInvalidOperation(ClassName() + u">" + Form->Name());
    Storing->Load(ANode, ASchema);
}

void TVOZSkinLoader::LoadProviders(TZOLXMLNode* ARoot, TVOZSchema* ASchema)
{
    TZOLXMLNode* Providers = ARoot->FindNode(u"providers");
    if (!Providers) return;
    for (Integer I = 0; I < Providers->Count(); ++I) {
        TZOLXMLNode* Node = Providers->Nodes(I);
        TClass Class = nullptr;
        // An unsuitable provider is reported and left out; the remaining ones still load.
        if (!TVOZSchema::GetClass(Node, ClassOf<TComponent>(), Class) || !IsProviderClass(Class)) {
            ReportSkipped(Node->Attributes()->GetValue(u"class"));
            continue;
        }
        TComponent* Provider =
            FManager->CreateProvider(Node->Attributes()->GetValue(u"name"), TClassOf<TComponent>(Class));
        ASchema->LoadObject(Provider, Node);
    }
}

void TVOZSkinLoader::LoadLayouts(TVOZSchema* ASchema)
{
    TVOZFormList* Forms = FManager->AllForms();
    for (Integer I = 0; I < Forms->Count(); ++I) {
        // Iterates over a copy of the list, as loading a document may add or remove layouts, which
        // would invalidate iterators into the manager's own list.
        for (TVOZLayout* Layout : std::vector<TVOZLayout*>(FManager->Layouts()))
            if (Layout->GetForm() == Forms->GetItem(I)) LoadLayoutDocument(Layout, ASchema);
        // I + 1 counts the form just done: after the third of five forms the stage stands at 3 of
        // 5. Forms without layouts count too.
        FProgress->SetStageProgress(I + 1, Forms->Count());
    }
}
