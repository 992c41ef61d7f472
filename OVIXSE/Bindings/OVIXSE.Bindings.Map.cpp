/*
 * Registers a callback that opens a modal window showing the bindings around a root component. The
 * form's Fill makes a short-lived builder: Add turns components into boxes and binding links into
 * pins and diagram links, recursively, and Arrange places the boxes by the Tag bits that AddPin
 * gathered. Arrange has to come after Add, because tags and pin counts are final only then. The
 * component-to-box map gives a component one box and stops the recursion on cycles.
 */
#include "OVIXSE.Bindings.Map.h"

#include "OVIXSE.Bindings.Editor.h"
#include "OVIXSE.Controls.BindingDiagram.h"
#include "OVIXSE.Dialogs.Registry.h"

#include "OVIX.Core.h"

#include "VOZ.Bindings.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.Utils.DPIAware.h"

#include <array>
#include <memory>

RTL_DEFINE_CLASS(TOVIXSEBindingMapBuilder);
RTL_REGISTER_CLASS(TOVIXSEBindingsMapForm);

namespace {

constexpr Integer ColumnCount = 4;

// Runs during static initialization, so the registry gets its Map callback without an explicit
// call. A root that is null or no TComponent opens nothing.
const bool GRegistered = [] {
    OVIXSEDialogs().Map = [](TWinControl* AOwner, TObject* ARoot) {
        if (auto* Root = dynamic_cast<TComponent*>(ARoot))
            TOVIXSEBindingsMapForm::Execute(AOwner ? AOwner->Handle() : nullptr, Root);
    };
    return true;
}();

} // namespace

// ---- TOVIXSEBindingMapBuilder ----

TOVIXSEBindingMapBuilder::TOVIXSEBindingMapBuilder(TZOLBindingDiagram* ADiagram, TComponent* ARoot)
    : FDiagram(ADiagram), FRoot(ARoot)
{
    FDiagram->Data()->BeginUpdate();
    FDiagram->OptionsView()->SetCardWidth(CardWidth);
    FDiagram->OptionsView()->SetRowHeight(RowHeight);
}

TOVIXSEBindingMapBuilder::~TOVIXSEBindingMapBuilder()
{
    FDiagram->Data()->EndUpdate();
}

TComponent* TOVIXSEBindingMapBuilder::ResolveClient(TObject* AClient)
{
    // Climbs the owner chain until a component or a bindings object turns up. An object that is
    // none of the three tested kinds ends the climb with nullptr, as does a null client.
    for (TObject* Object = AClient; Object;) {
        if (auto* Component = dynamic_cast<TComponent*>(Object)) return Component;
        if (auto* Bindings = dynamic_cast<TVOZCustomBindings*>(Object)) return Bindings->Owner();
        auto* Persistent = dynamic_cast<TPersistent*>(Object);
        Object = Persistent ? Persistent->GetOwner() : nullptr;
    }
    return nullptr;
}

TZOLBindingDiagramObjectPin* TOVIXSEBindingMapBuilder::AddPin(TZOLBindingDiagramObject* AObject,
                                                               const UnicodeString& AName,
                                                               TZOLBindingDiagramPinMode AMode)
{
    // The bits add up over the box's pins: one pin read from and another bound give 1 | 2 = 3,
    // which Arrange takes for neither pure case.
    AObject->Tag |= AMode == TZOLBindingDiagramPinMode::dpmInput ? TagInput : TagOutput;
    if (TZOLBindingDiagramObjectPin* Pin = AObject->FindPin(AName)) {
        // A property both bound and read from keeps one pin with both modes; AddLink would refuse
        // the pin if the new mode were missing.
        Pin->SetModes(Pin->Modes().Include(AMode));
        return Pin;
    }
    return AObject->AddPin(AName, TZOLBindingDiagramPinModes{AMode});
}

TZOLBindingDiagramObject* TOVIXSEBindingMapBuilder::Add(TComponent* AObject)
{
    if (const auto It = FObjects.find(AObject); It != FObjects.end()) return It->second;
    TZOLBindingDiagramObject* Box = FDiagram->Data()->AddObject(AObject->Name() + u"\r\n" + AObject->ClassName());
    // Stored before the links are followed: if A reads from B and B from A, the inner Add(A) finds
    // this box and returns instead of recursing without end.
    FObjects.emplace(AObject, Box);
    if (TVOZBindings* Bindings = TOVIXSEBindingPropertyEditorHelper::GetBindings(AObject))
        for (Integer I = 0; I < Bindings->LinkCount(); ++I) {
            TVOZBindingLink* Link = Bindings->Links(I);
            // A link without a source has nothing to point at.
            if (!Link->Source()) continue;
            // The roles turn round here: the binding's target becomes the diagram link's source
            // pin, so the link runs from the bound object to its provider.
            TZOLBindingDiagramObjectPin* From = AddPin(Box, Link->TargetPin(), TZOLBindingDiagramPinMode::dpmOutput);
            TZOLBindingDiagramObject* Source = Add(Link->Source());
            TZOLBindingDiagramObjectPin* To = AddPin(Source, Link->SourcePin(), TZOLBindingDiagramPinMode::dpmInput);
            // AddLink throws for two pins already joined, so a further binding between them is
            // skipped and the first one's hint stays.
            if (FDiagram->Data()->FindLink(From, To)) continue;
            FDiagram->Data()->AddLink(From, To, {})->Hint = Link->ToString();
        }
    TInterfacePtr<IVOZBindingProvider> Provider;
    // Clients are listed for the root alone; doing it for the providers reached would also pull in
    // their other clients. A client's links come from its own bindings, in Add.
    if (AObject == FRoot && Supports(AObject, Provider))
        Provider->EnumClients([this](IVOZBindingClient* AClient) {
            if (TComponent* Client = ResolveClient(dynamic_cast<TObject*>(static_cast<IInterface*>(AClient))))
                Add(Client);
        });
    return Box;
}

void TOVIXSEBindingMapBuilder::Arrange()
{
    // At a 1:1 scale R is 20 and W is 190 + 20 = 210, so the columns start at x = 0, 210, 420 and
    // 630.
    const Integer R = FDiagram->SubClass()->ScaleValue(FDiagram->OptionsView()->RowHeight());
    const Integer W = FDiagram->SubClass()->ScaleValue(FDiagram->OptionsView()->CardWidth()) + R;
    std::array<TPoint, ColumnCount> Cursors;
    for (Integer C = 0; C < ColumnCount; ++C) Cursors[size_t(C)] = TPoint(C * W, 0);
    Integer NextBound = 0;
    TZOLBindingDiagramData* Data = FDiagram->Data();
    for (Integer I = 0; I < Data->ObjectCount(); ++I) {
        TZOLBindingDiagramObject* Box = Data->Objects(I);
        // Also the place of a box without pins, whose Tag is still 0.
        Integer Column = 2;
        if (Box->Tag == TagOutput) {
            Column = NextBound;
            NextBound = 1 - NextBound;
        } else if (Box->Tag == TagInput) {
            Column = 3;
        }
        TPoint& Cursor = Cursors[size_t(Column)];
        Box->SetPosition(Cursor);
        // Moves down by the pins plus two rows: three pins at R = 20 take (3 + 2) * 20 = 100.
        Cursor.Y += (Box->PinCount() + 2) * R;
    }
}

// ---- TOVIXSEBindingsMapForm ----

void TOVIXSEBindingsMapForm::Execute(HWND AOwner, TComponent* ARoot)
{
    const std::unique_ptr<TOVIXSEBindingsMapForm> Form(TOVIXSEBindingsMapForm::Create(AOwner));
    Form->LoadPosition(CoreConfig());
    Form->Fill(ARoot);
    Form->ShowModal();
    Form->SavePosition(CoreConfig());
}

void TOVIXSEBindingsMapForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXSEBindingsMapForm");
    SetCaption(u"Bindings Map");
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMaximize});
    SetPosition(TPosition::poMainFormCenter);
    SetDoubleBuffered(true);
    const Integer Dpi = CurrentPPI();
    Constraints()->SetMinWidth(zoScaleByDpi(720, Dpi));
    Constraints()->SetMinHeight(zoScaleByDpi(480, Dpi));
    SetClientWidth(zoScaleByDpi(980, Dpi));
    SetClientHeight(zoScaleByDpi(600, Dpi));

    bdMap = TZOLBindingDiagram::Create(this);
    bdMap->SetName(u"bdMap");
    bdMap->Margins()->SetAll(4);
    bdMap->SetAlign(TAlign::alClient);
    // Nothing here writes back to the bindings, so a link edited in the diagram would no longer
    // match them.
    bdMap->OptionsBehavior()->AllowCreateLinks = false;
    bdMap->OptionsBehavior()->AllowDeleteLinks = false;
    bdMap->OptionsBehavior()->AllowEditLinks = false;
    bdMap->SetParent(this);
}

void TOVIXSEBindingsMapForm::Fill(TComponent* ARoot)
{
    // Freed on return, after Arrange, so the update ends with the boxes already in place.
    const std::unique_ptr<TOVIXSEBindingMapBuilder> Builder(TOVIXSEBindingMapBuilder::Create(bdMap, ARoot));
    Builder->Add(ARoot);
    Builder->Arrange();
}

void TOVIXSEBindingsMapForm::Localize()
{
    inherited::Localize();
    const UnicodeString Caption = ::LangGet(u"OVIXSECustomProvidersEditorDialog", u"acMap");
    if (!Caption.empty()) SetCaption(Caption);
}
