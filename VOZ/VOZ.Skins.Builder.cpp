/*
 * Collects the manager's live objects into the files of one skin. Build copies the details, saves
 * the fonts, fills a single XML tree section by section and then writes the layouts, with one
 * TVOZSchema shared by the steps that store objects. The tree itself is stored last, and twice,
 * because it carries an ID computed from the files already written. FProgress exists from the
 * start of Build to its end, and SaveLayouts relies on it.
 */
#include "VOZ.Skins.Builder.h"

#include "VOZ.Expressions.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.Fonts.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Hashes.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

RTL_DEFINE_CLASS(TVOZSkinBuilder);

namespace {

// Simple case folding code point by code point, then the code units: no locale changes it.
bool FileNameLess(const UnicodeString& A, const UnicodeString& B)
{
    // Each name has its own index, as a code point takes one or two code units. Folding puts
    // "a.png" before "B.png", where bare code units (0x61 against 0x42) would put it after.
    int32_t I = 0;
    int32_t J = 0;
    const auto LengthA = int32_t(A.size());
    const auto LengthB = int32_t(B.size());
    while (I < LengthA && J < LengthB) {
        UChar32 CA;
        UChar32 CB;
        U16_NEXT(A.data(), I, LengthA, CA);
        U16_NEXT(B.data(), J, LengthB, CB);
        CA = u_foldCase(CA, U_FOLD_CASE_DEFAULT);
        CB = u_foldCase(CB, U_FOLD_CASE_DEFAULT);
        if (CA != CB) return CA < CB;
    }
    if ((I < LengthA) != (J < LengthB)) return J < LengthB;
    // Names that differ in case only still get a fixed order: "Logo" comes before "logo", as 0x4C
    // is below 0x6C. Only identical names tie.
    return A < B;
}

bool IsHashedKind(TVOZSkinFileKind AKind)
{
    // Font files are not among these kinds, so their bytes do not feed the ID.
    return AKind == TVOZSkinFileKind::sfkImage || AKind == TVOZSkinFileKind::sfkImageSet ||
           AKind == TVOZSkinFileKind::sfkXML || AKind == TVOZSkinFileKind::sfkScript;
}

TZOLXMLNode* AddChild(TZOLXMLNode* ARoot, UnicodeStringView AName)
{
    // A section already under the root is reused, so that it does not appear twice.
    TZOLXMLNode* Node = ARoot->FindNode(AName);
    return Node ? Node : ARoot->Add(AName);
}

} // namespace

TVOZSkinBuilder::TVOZSkinBuilder(TVOZManager* AManager) : FManager(AManager) {}

TVOZSkinBuilder::~TVOZSkinBuilder() = default;

void TVOZSkinBuilder::Build(TVOZSkin* ASkin)
{
    ASkin->Details()->Assign(FManager->Details());
    // Set after Assign, so that the target version holds whatever the live details carry.
    ASkin->Details()->Version.Version = Word(TargetVersion);
    FProgress.reset(TZOLProgressCalculator::Create(FManager->OnProgress));
    // The four stages are the fonts, the schema tree, the layouts, and the storing with the ID,
    // which EndProcess closes.
    for (Integer I = 0; I < 4; ++I)
        FProgress->AddStage(1);
    FProgress->BeginProcess();
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"skin");
    {
        TVOZSchema Schema(ASkin->Resources());
        FManager->Fonts()->SaveToSkin(ASkin);
        FProgress->NextStage();
        BuildSchema(Root, ASkin, &Schema);
        FProgress->NextStage();
        SaveLayouts(&Schema);
        FProgress->NextStage();
    }
    TVOZSkinManifest* Manifest = FManager->Manifest();
    const auto Store = [&] {
        Manifest->SaveToXML(Root);
        ASkin->Resources()->SaveSchema(u"Schema", Document.get());
    };
    // The ID is emptied and the document stored before hashing, so that the ID of an earlier build
    // cannot influence the new one. The second Store then changes the document, so ComputeID on
    // the finished skin need not return the ID its manifest holds.
    Manifest->SetID({});
    Store();
    Manifest->SetID(ComputeID(ASkin->Files()));
    Store();
    FProgress->EndProcess();
    FProgress.reset();
}

void TVOZSkinBuilder::BuildSchema(TZOLXMLNode* ARoot, TVOZSkin* ASkin, TVOZSchema* ASchema)
{
    FManager->Theme()->SaveToXML(ASchema, ARoot);
    SaveVariables(ARoot);
    SaveForms(ARoot, ASchema);
    SaveProviders(ARoot, ASchema);
    SaveLocalizations(ARoot, ASkin);
    ARoot->Attributes()->SetValueAsInteger(u"target", TargetVersion);
}

void TVOZSkinBuilder::SaveVariables(TZOLXMLNode* ARoot)
{
    TZOLXMLNode* Variables = AddChild(ARoot, u"variables");
    TVOZExpressionGlobalVariables::Enum([Variables](const UnicodeString& AName, const Variant& AValue) {
        TZOLXMLAttributes* Attributes = Variables->Add(u"variable")->Attributes();
        Attributes->SetValue(u"name", AName);
        Attributes->SetValueAsVariant(u"value", AValue);
    });
}

void TVOZSkinBuilder::SaveForms(TZOLXMLNode* ARoot, TVOZSchema* ASchema)
{
    TZOLXMLNode* Forms = AddChild(ARoot, u"forms");
    for (Integer I = 0; I < FManager->Forms()->Count(); ++I) {
        TVOZBaseForm* Form = FManager->Forms()->GetItem(I);
        // Asked before the storing interface is required: a form that declines storing may lack
        // IVOZSchemaStoring, while one without the custom interface is always stored.
        if (TInterfacePtr<IVOZSchemaCustomStoring> Custom; Supports(Form, Custom) && !Custom->NeedsStoring())
            continue;
        TInterfacePtr<IVOZSchemaStoring> Storing;
        if (!Supports(Form, Storing)) throw EInvalidOperation(ClassName() + u">" + Form->Name());
        TZOLXMLNode* Node = Forms->Add(u"form");
        Node->Attributes()->SetValue(u"name", Form->Name());
        // The class is written only for an owned scene that differs from the manager's SceneClass;
        // without the attribute the loader makes a scene of the default class.
        if (FManager->OwnedScenes()->IndexOf(Form) >= 0 && Form->ClassType() != FManager->SceneClass.get())
            Node->Attributes()->SetValue(u"class", Form->ClassName());
        if (TVOZBaseForm* Master = Form->MasterForm())
            Node->Attributes()->SetValue(u"master", Master->Name());
        Storing->Save(Node, ASchema);
    }
}

void TVOZSkinBuilder::SaveProviders(TZOLXMLNode* ARoot, TVOZSchema* ASchema)
{
    TZOLXMLNode* Providers = AddChild(ARoot, u"providers");
    TVOZCustomProviders* Custom = FManager->CustomProviders();
    for (Integer I = 0; I < Custom->Count(); ++I) {
        TComponent* Provider = Custom->Items(I);
        TZOLXMLNode* Node = Providers->Add(u"provider");
        Node->Attributes()->SetValue(u"name", Provider->Name());
        Node->Attributes()->SetValue(u"class", TVOZSchema::GetClassShortName(Provider->ClassType()));
        ASchema->SaveObject(Provider, Node);
    }
}

void TVOZSkinBuilder::SaveLocalizations(TZOLXMLNode* ARoot, TVOZSkin* ASkin)
{
    TZOLXMLNode* Localizations = AddChild(ARoot, u"localizations");
    TVOZCustomLocalizations* Custom = FManager->CustomLocalizations();
    Localizations->Attributes()->SetValue(u"default", Custom->DefaultName());
    for (Integer I = 0; I < Custom->Count(); ++I) {
        // The tree lists just the names, by which the loader finds the localizations that the
        // resources store.
        Localizations->Add(u"item")->SetNodeValue(Custom->Names(I));
        ASkin->Resources()->SaveLocalization(Custom->Names(I), Custom->Items(I));
    }
}

void TVOZSkinBuilder::SaveLayouts(TVOZSchema* ASchema)
{
    TVOZFormList* Forms = FManager->AllForms();
    // Layouts are written in the order of their forms; one whose form is not in AllForms is not
    // written.
    for (Integer I = 0; I < Forms->Count(); ++I) {
        for (TVOZLayout* Layout : FManager->Layouts())
            if (Layout->GetForm() == Forms->GetItem(I)) SaveLayoutDocument(Layout, ASchema);
        FProgress->SetStageProgress(I + 1, Forms->Count());
    }
}

UnicodeString TVOZSkinBuilder::ComputeID(const TVOZSkinFiles* AFiles)
{
    std::vector<std::pair<UnicodeString, TVOZSkinFile*>> Hashed;
    for (Integer I = 0; I < AFiles->Count(); ++I)
        if (TVOZSkinFile* File = AFiles->Items(I); IsHashedKind(File->Kind))
            Hashed.emplace_back(File->GetFileName(), File);
    // A stable sort keeps files of identical names in list order, so the digest does not depend on
    // the sort's workings.
    std::stable_sort(Hashed.begin(), Hashed.end(),
                     [](const auto& A, const auto& B) { return FileNameLess(A.first, B.first); });
    TZOLHashState State;
    TZOLHashMD5::Initialize(State);
    try {
        for (const auto& Entry : Hashed)
            Entry.second->ReadData([&State](TStream* AStream) {
                // Rewound so that the whole file counts. Names are not fed: with "a.png" and
                // "d.png" as neighbours, renaming "b.png" to "c.png" leaves the digest as it was.
                AStream->SetPosition(0);
                TZOLHash::Update<TZOLHashMD5>(State, AStream, nullptr);
            });
    } catch (...) {
        (void)TZOLHashMD5::Finalize(State);
        // The hash state is finalized on failure too, its result dropped, and the reader's error
        // goes on to the caller.
        throw;
    }
    return TZOLHashMD5::Finalize(State).AsString();
}
