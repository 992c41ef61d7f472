/*
 * Runs a modal editor in which the links of one TVOZBindings are drawn as wires between source
 * provider cards and a target card. Execute loads the links onto the binding surface, lets the
 * user work there, and on OK rebuilds the link list from the wires, so until then the surface
 * holds the only copy of the changes. A helper answers questions about pins by querying the
 * provider's services and the target's pin flags; the form uses these answers for hints, wire
 * directions and the variables offered to an expression. The order matters when loading: cards
 * must exist before wires, because a wire is attached to rows found on the cards. Links that
 * cannot be attached are reported once and are absent after OK.
 */
#include "OVIXSE.Bindings.Editor.h"

#include "OVIXSE.Bindings.AddProvider.h"
#include "OVIXSE.Bindings.CustomProviders.h"
#include "OVIXSE.Bindings.LinkEditor.h"
#include "OVIXSE.Controls.BindingSurface.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.h"

#include "OVIX.Background.h"
#include "OVIX.Core.h"

#include "VOZ.Bindings.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Actions.h"
#include "UI.Application.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include "RTL.Properties.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXSEBindingsEditorForm);

namespace {

// The initialiser runs during static initialisation and is there for its side effect: it stores
// the handler that opens this form, so callers go through OVIXSEDialogs() and need not include the
// form. The bool itself only gives the lambda a variable to initialise.
const bool GRegistered = [] {
    OVIXSEDialogs().Bindings = [](TVOZBindings* ABindings) { return TOVIXSEBindingsEditorForm::Execute(ABindings); };
    return true;
}();

constexpr Integer HintMessage = 23;
constexpr Integer IncompleteLinkMessage = 24;

// One kind of service that a source pin can offer. A pin is of this kind when it answers IID or,
// if AlternativeIID is not nil, that one instead.
struct TSourcePinKind
{
    const TGUID* IID;
    const TGUID* AlternativeIID;
    const char16_t* Label;
};

// The position in this table is the bit number in the mask built by GetSourcePinKinds, so the
// order must agree with the spk constants tested against that mask. Each entry needs a non-nil
// IID, because it is dereferenced without a check; AlternativeIID may be nil.
const TSourcePinKind SourcePinKinds[SourcePinKindCount] = {
    {&IVOZBindingServiceAction::IID, &IVOZBindingServiceActionEqualizer::IID, u"+ Action"},
    {&IVOZBindingServiceActionSlider::IID, nullptr, u"+ Action: Slider"},
    {&IVOZBindingServiceActionScroll::IID, nullptr, u"+ Action: Scroll"},
    {&IVOZBindingServiceAccessibility::IID, nullptr, u"+ Accessibility"},
    {&IVOZBindingServiceEvent::IID, nullptr, u"+ Event"},
    {&IVOZBindingServiceDataInteger::IID, nullptr, u"+ Data: Integer"},
    {&IVOZBindingServiceDataBoolean::IID, nullptr, u"+ Data: Boolean"},
    {&IVOZBindingServiceDataText::IID, nullptr, u"+ Data: Text"},
    {&IVOZBindingServiceDataTextEx::IID, nullptr, u"+ Data: Text (Formatting supported)"},
    {&IVOZBindingServiceImage::IID, nullptr, u"+ Data: Image"},
    {&IVOZBindingServiceHint::IID, nullptr, u"+ Hint"},
    {&IVOZBindingServiceMenu::IID, nullptr, u"+ ContextMenu"},
    {&IVOZBindingServiceTabControl::IID, nullptr, u"+ TabControl"},
    {&IVOZBindingServiceSearchEdit::IID, nullptr, u"+ SearchEdit"},
    {&IVOZBindingServiceDataRegion::IID, nullptr, u"+ Data: Region"},
    {&IVOZBindingServiceRating::IID, nullptr, u"+ Data: Rating"},
    {&IVOZBindingServiceDataRange::IID, nullptr, u"+ Data: Ranges"},
};

// The service of the pin answering AIID, with its reference; nil when there is none.
template <class I> [[nodiscard]] TInterfacePtr<I> QuerySourceService(TComponent* AProvider, const UnicodeString& APin)
{
    // Nil comes back for a nil component, for one that is no binding provider and for a pin
    // without this service, so callers need only test the result.
    TInterfacePtr<IVOZBindingProvider> Provider;
    if (!AProvider || !Supports(AProvider, Provider)) return nullptr;
    void* Service = nullptr;
    if (!Provider->QueryService(APin, I::IID, &Service) || !Service) return nullptr;
    // QueryService hands over a reference along with the pointer. Attach takes that reference over
    // without adding another, and the smart pointer releases it.
    return TInterfacePtr<I>::Attach(static_cast<I*>(Service));
}

// Only asks whether the service is there. AProvider must not be nil.
[[nodiscard]] bool HasSourceService(IVOZBindingProvider* AProvider, const UnicodeString& APin, const TGUID& AIID)
{
    void* Service = nullptr;
    if (!AProvider->QueryService(APin, AIID, &Service) || !Service) return false;
    // The query has returned a reference that nobody keeps, so it is released here; without this
    // each test of a pin would leak one.
    static_cast<IInterface*>(Service)->_Release();
    return true;
}

// Takes a part of the localized hint message, or ADefault when the language gives no text. Part 0
// heads a source pin's hint, part 1 precedes the expression and part 2 the format line.
[[nodiscard]] UnicodeString MessagePart(Integer AIndex, const char16_t* ADefault)
{
    const UnicodeString Text = LangGetMsgPart(HintMessage, AIndex);
    return Text.empty() ? UnicodeString(ADefault) : Text;
}

// The start of each line in the list of links that could not be loaded; the caller adds a space
// and the link's text.
[[nodiscard]] UnicodeString IncompleteLinkText()
{
    const UnicodeString Text = LangGetMsg(IncompleteLinkMessage);
    return Text.empty() ? UnicodeString(u"Bindings: an incomplete link or a link to a pin that does not exist "
                                        u"is removed on OK:")
                        : Text;
}

} // namespace

// ---- TOVIXSEBindingPropertyEditorHelper ----

TVOZBindings* TOVIXSEBindingPropertyEditorHelper::GetBindings(TComponent* AComponent)
{
    // The bindings are found through the component's property named "Bindings", so no common base
    // class is needed. Nil is the answer for a nil component, for a missing property, for one that
    // is not of a class type and for an object of another class.
    if (!AComponent) return nullptr;
    const TPropInfo* Info = GetPropInfo(AComponent, u"Bindings");
    if (!Info || Info->Kind() != TTypeKind::tkClass) return nullptr;
    return dynamic_cast<TVOZBindings*>(Info->GetObject(AComponent));
}

TZOLStringList* TOVIXSEBindingPropertyEditorHelper::GetTargetPins(TComponent* AComponent)
{
    // The caller owns the returned list and must free it. It is never nil: a component without
    // bindings gives an empty list.
    auto* List = TZOLStringList::Create();
    if (TVOZBindings* Bindings = GetBindings(AComponent)) {
        // Each pin's flags are stored as a number in the object slot of its name. The slots
        // therefore hold no real objects and must be read back with zoObjectToTag, as
        // GetTargetPinFlags does.
        Bindings->EnumPins(
            [List](const UnicodeString& AName, Cardinal AFlags) { List->Add(AName, zoTagToObject(AFlags)); });
        List->Sort();
    }
    return List;
}

// Looks the flags up by the caption of the link's target row, enumerating the pins anew on each
// call. A pin that is not in the list has no flags, so every flag test on it fails.
Cardinal TOVIXSEBindingPropertyEditorHelper::GetTargetPinFlags(TZOLBindingSurfaceLink* ALink)
{
    const std::unique_ptr<TZOLStringList> Pins(GetTargetPins(ALink->TargetObject()->Component()));
    const Integer Index = Pins->IndexOf(ALink->TargetProperty()->Caption());
    return Index < 0 ? 0 : Cardinal(zoObjectToTag(Pins->GetObject(Index)));
}

bool TOVIXSEBindingPropertyEditorHelper::HasCurrentValue(TZOLBindingSurfaceLink* ALink)
{
    return (GetTargetPinFlags(ALink) & vbpfCurrentValue) != 0;
}

// Tries each kind in the table on the pin and returns a bit mask of those it answers; 0 for a nil
// component or one that is no provider.
Cardinal TOVIXSEBindingPropertyEditorHelper::GetSourcePinKinds(TComponent* AProvider, const UnicodeString& APinName)
{
    TInterfacePtr<IVOZBindingProvider> Provider;
    if (!AProvider || !Supports(AProvider, Provider)) return 0;
    Cardinal Kinds = 0;
    for (Integer I = 0; I < SourcePinKindCount; ++I) {
        const TSourcePinKind& Kind = SourcePinKinds[I];
        if (HasSourceService(Provider.get(), APinName, *Kind.IID) ||
            (Kind.AlternativeIID && HasSourceService(Provider.get(), APinName, *Kind.AlternativeIID)))
            Kinds |= Cardinal(1) << I;
    }
    // A scroll action is also a slider action.
    if (Kinds & spkActionScroll) Kinds |= spkActionSlider;
    return Kinds;
}

// AIndex is not checked here and must lie between 0 and SourcePinKindCount - 1.
UnicodeString TOVIXSEBindingPropertyEditorHelper::GetSourcePinKindLabel(Integer AIndex)
{
    return SourcePinKinds[AIndex].Label;
}

UnicodeString TOVIXSEBindingPropertyEditorHelper::GetSourcePinHint(TComponent* AProvider,
                                                                   const UnicodeString& APinName)
{
    // The heading is followed by one line for each bit set, in table order. A pin without known
    // services shows the heading alone.
    UnicodeString Hint = MessagePart(0, u"Source pin");
    const Cardinal Kinds = GetSourcePinKinds(AProvider, APinName);
    for (Integer I = 0; I < SourcePinKindCount; ++I)
        if (Kinds & (Cardinal(1) << I)) Hint += u"\r\n" + GetSourcePinKindLabel(I);
    return Hint;
}

bool TOVIXSEBindingPropertyEditorHelper::GetScrollDelta(TZOLBindingSurfaceLink* ALink, double& ADelta)
{
    // The delta matters only where the target pin is an action; for other targets the source is
    // not even queried. ADelta is left untouched whenever the result is false.
    if (!(GetTargetPinFlags(ALink) & vbpfAction)) return false;
    TComponent* Provider = ALink->SourceObject()->Component();
    const UnicodeString& Pin = ALink->SourceProperty()->Caption();
    // The slider is asked first, so a pin that offers both services reports the slider's step and
    // not the delta of its scroll info.
    if (const auto Slider = QuerySourceService<IVOZBindingServiceActionSlider>(Provider, Pin)) {
        ADelta = Slider->GetStep();
        return true;
    }
    if (const auto Scroll = QuerySourceService<IVOZBindingServiceActionScroll>(Provider, Pin)) {
        Integer Min = 0, Max = 0, Page = 0, Delta = 0, Value = 0;
        // GetScrollInfo fills all five values at once; only Delta is of use here.
        Scroll->GetScrollInfo(Min, Max, Page, Delta, Value);
        ADelta = Delta;
        return true;
    }
    return false;
}

bool TOVIXSEBindingPropertyEditorHelper::HasTextFormat(TZOLBindingSurfaceLink* ALink)
{
    return (GetSourcePinKinds(ALink->SourceObject()->Component(), ALink->SourceProperty()->Caption()) & spkText) != 0;
}

// ---- TOVIXSEBindingsEditorForm ----

TOVIXSEBindingsEditorForm::TOVIXSEBindingsEditorForm(TComponent* AOwner)
    : TZOLLocalizableForm(AOwner, 0), FErrors(TZOLStringList::Create())
{}

TOVIXSEBindingsEditorForm::~TOVIXSEBindingsEditorForm()
{
    // The error list is a plain object created in the constructor, with no owner to free it, so
    // the form does so.
    delete FErrors;
}

bool TOVIXSEBindingsEditorForm::Execute(TVOZBindings* ABindings)
{
    const std::unique_ptr<TOVIXSEBindingsEditorForm> Form(TOVIXSEBindingsEditorForm::Create(nullptr));
    Form->LoadPosition(CoreConfig());
    // The update bracket spans the whole dialog, including the rebuilding in Save. Each way out
    // must pass exactly one EndUpdate, hence the catch block that ends the update and throws the
    // exception on.
    ABindings->BeginUpdate();
    bool Ok = false;
    try {
        Form->Load(ABindings);
        Ok = Form->ShowModal() == mrOk;
        // Load only reads the bindings, so leaving by Cancel needs no undo: the wires vanish with
        // the form and the links stay as they were.
        if (Ok) Form->Save(ABindings);
    } catch (...) {
        ABindings->EndUpdate();
        throw;
    }
    ABindings->EndUpdate();
    // The window position is kept after Cancel as well as after OK, but not when an exception has
    // left the function.
    Form->SavePosition(CoreConfig());
    return Ok;
}

void TOVIXSEBindingsEditorForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXSEBindingsEditorForm");
    SetCaption(u"Bindings Editor");
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMaximize});
    SetPosition(TPosition::poMainFormCenter);
    SetDoubleBuffered(true);
    const Integer Dpi = CurrentPPI();
    Constraints()->SetMinWidth(zoScaleByDpi(700, Dpi));
    Constraints()->SetMinHeight(zoScaleByDpi(540, Dpi));
    SetClientWidth(zoScaleByDpi(684, Dpi));
    SetClientHeight(zoScaleByDpi(502, Dpi));

    Background = TOVIXBackground::Create(this);
    Background->SetName(u"Background");
    Background->SetShowCaption(false);
    Background->SetAlign(TAlign::alClient);
    Background->SetParent(this);

    // The actions come first because the menu items and the buttons are tied to them, and the menu
    // comes before the surface that receives it.
    CreateActions();
    CreatePopupMenu();

    vbDisplay = TZOLBindingSurface::Create(this);
    vbDisplay->SetName(u"vbDisplay");
    vbDisplay->Margins()->SetAll(10);
    vbDisplay->SetAlign(TAlign::alClient);
    // Lets whole source cards be removed, not just wires; acDelete is accordingly enabled for any
    // selection.
    vbDisplay->OptionsBehavior()->SetAllowRemoveCards(true);
    vbDisplay->SetTransparent(true);
    vbDisplay->SetPopupMenu(pmContext);
    vbDisplay->OnGetHint = TZOLBindingSurfaceGetHintEvent(this, &TOVIXSEBindingsEditorForm::vbDisplayGetHint);
    vbDisplay->OnDblClick = TNotifyEvent(this, &TOVIXSEBindingsEditorForm::vbDisplayDblClick);
    vbDisplay->OnGetLinkDirection =
        TZOLBindingSurfaceGetLinkDirectionEvent(this, &TOVIXSEBindingsEditorForm::vbDisplayGetLinkDirection);
    vbDisplay->OnSelectionChanged = TNotifyEvent(this, &TOVIXSEBindingsEditorForm::vbDisplaySelectionChanged);
    vbDisplay->SetShowHint(true);
    vbDisplay->SetParent(Background);

    CreateButtons();
    // Must come last, since it reads the surface's selection and sets the actions. Nothing is
    // selected yet, so Edit and Delete start disabled.
    UpdateActions();
}

void TOVIXSEBindingsEditorForm::CreateActions()
{
    alActions = TActionList::Create(this);
    alActions->SetName(u"alActions");
    const auto NewAction = [this](TAction*& AAction, const char16_t* AName, const char16_t* ACaption,
                                  TShortCut AShortCut, void (TOVIXSEBindingsEditorForm::*AExecute)(TObject*)) {
        AAction = TAction::Create(this);
        AAction->SetName(AName);
        AAction->SetCaption(ACaption);
        AAction->SetShortCut(AShortCut);
        AAction->SetOnExecute(TNotifyEvent(this, AExecute));
        // Joining the action list is what makes the shortcut work: the form looks for shortcuts in
        // its action lists, even for an action that no control shows.
        AAction->SetActionList(alActions);
    };
    NewAction(acAdd, u"acAdd", u"Add", ShortCut(VK_INSERT, {}), &TOVIXSEBindingsEditorForm::acAddExecute);
    NewAction(acEdit, u"acEdit", u"Edit", ShortCut(VK_F4, {}), &TOVIXSEBindingsEditorForm::acEditExecute);
    NewAction(acDelete, u"acDelete", u"Delete", ShortCut(VK_DELETE, {}),
              &TOVIXSEBindingsEditorForm::acDeleteExecute);
    // No button or menu item carries this action, hence the empty caption; it is reached by
    // Ctrl+Enter alone.
    NewAction(acApply, u"acApply", u"", ShortCut(VK_RETURN, TShiftState{TShiftStateItem::ssCtrl}),
              &TOVIXSEBindingsEditorForm::acApplyExecute);
}

void TOVIXSEBindingsEditorForm::CreatePopupMenu()
{
    pmContext = TZOLPopupMenu::Create(this);
    pmContext->SetName(u"pmContext");
    pmContext->OnPopup = TNotifyEvent(this, &TOVIXSEBindingsEditorForm::pmContextPopup);
    // An item without an action becomes a separator, with the caption "-".
    const auto NewItem = [this](TMenuItem*& AItem, const char16_t* AName, TAction* AAction) {
        AItem = TMenuItem::Create(this);
        AItem->SetName(AName);
        if (AAction)
            AItem->SetAction(AAction);
        else
            AItem->SetCaption(u"-");
        pmContext->Items()->Add(AItem);
    };
    NewItem(miEdit, u"miEdit", acEdit);
    miEdit->SetDefault(true);
    NewItem(N1, u"N1", nullptr);
    NewItem(miAdd, u"miAdd", acAdd);
    NewItem(miDelete, u"miDelete", acDelete);
}

void TOVIXSEBindingsEditorForm::CreateButtons()
{
    const Integer Dpi = CurrentPPI();
    // Buttons join the background's footer: the editing ones at the left, OK and Cancel at the right.
    const auto NewButton = [&](TZOLButton*& AButton, const char16_t* AName, TAlignment ASide) {
        AButton = TZOLButton::Create(this);
        AButton->SetName(AName);
        AButton->SetWidth(zoScaleByDpi(115, Dpi));
        AButton->SetHeight(zoScaleByDpi(25, Dpi));
        AButton->SetParent(Background);
        // Find looks the button up among the footer's controls and its result is used at once, so
        // the parent has to be set before this line.
        Background->FooterControls()->Find(AButton)->SetAlignment(ASide);
    };
    NewButton(btnAdd, u"btnAdd", TAlignment::taLeftJustify);
    btnAdd->SetAction(acAdd);
    // Despite its name, this button runs acEdit and takes its caption and enabled state from it.
    NewButton(btnClear, u"btnClear", TAlignment::taLeftJustify);
    btnClear->SetAction(acEdit);
    NewButton(btnDelete, u"btnDelete", TAlignment::taLeftJustify);
    btnDelete->SetAction(acDelete);
    NewButton(btnCancel, u"btnCancel", TAlignment::taRightJustify);
    btnCancel->SetCaption(u"Cancel");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    NewButton(btnOk, u"btnOk", TAlignment::taRightJustify);
    btnOk->SetCaption(u"OK");
    btnOk->SetDefault(true);
    btnOk->SetModalResult(mrOk);
}

// ---- Loading and saving ----

void TOVIXSEBindingsEditorForm::Load(TVOZBindings* ABindings)
{
    // Fills an empty surface and expects to be called once, before the form is shown. The owner of
    // the bindings becomes the target card.
    FBindings = ABindings;
    FErrors->Clear();
    TComponent* Owner = ABindings->Owner();
    {
        const std::unique_ptr<TZOLStringList> Pins(TOVIXSEBindingPropertyEditorHelper::GetTargetPins(Owner));
        TZOLBindingSurfaceObject* Target = vbDisplay->Target();
        Target->SetComponent(Owner);
        // The rows of the target card are the owner's pins; LoadLink later finds a wire's target
        // end among them by caption.
        Target->Properties()->Assign(Pins.get());
        Target->SetCaption(Owner ? Owner->Name() : UnicodeString());
    }
    // Two passes: first a card for every source, then the wires. Three links from one provider
    // give one card and three wires, because AddSource skips a component that already has its
    // card.
    for (Integer I = 0; I < ABindings->LinkCount(); ++I) AddSource(ABindings->Links(I)->Source());
    for (Integer I = 0; I < ABindings->LinkCount(); ++I) LoadLink(ABindings->Links(I));
    // The failed links are gathered over the whole pass and shown in one message rather than one
    // message per link.
    if (FErrors->Count() > 0) ShowError(TrimRight(FErrors->GetText()), Caption(), this);
}

void TOVIXSEBindingsEditorForm::AddSource(TComponent* AComponent)
{
    // Serves both loading and the Add command, so a nil source and a provider that is already on
    // the surface are quietly passed over.
    if (!AComponent || vbDisplay->Sources()->FindByComponent(AComponent)) return;
    const std::unique_ptr<TZOLStringList> Pins(TZOLStringList::Create());
    TInterfacePtr<IVOZBindingProvider> Provider;
    // A component that is no binding provider still gets a card, but without rows; its links then
    // find no source row and are reported by LoadLink.
    if (Supports(AComponent, Provider)) Provider->GetServiceNames(Pins.get());
    Pins->Sort([](const TZOLStringListItem& A, const TZOLStringListItem& B) {
        return Integer(zoLogicalCompare(A.FString, B.FString, true));
    }, false);
    TZOLBindingSurfaceObjectItem* Item = vbDisplay->Sources()->Add(AComponent->Name());
    Item->Data()->SetComponent(AComponent);
    Item->Data()->Properties()->Assign(Pins.get());
}

void TOVIXSEBindingsEditorForm::LoadLink(TVOZBindingLink* ALink)
{
    // A wire needs a provider and a pin at each end. A link lacking any of these is only noted in
    // FErrors, named by its own text or, when that is empty, by its target pin.
    if (!ALink->Source() || ALink->SourcePin().empty() || ALink->TargetPin().empty()) {
        const UnicodeString Text = ALink->ToString();
        FErrors->Add(IncompleteLinkText() + u" " + (Text.empty() ? ALink->TargetPin() : Text));
        return;
    }
    // A complete link can still fail here when a pin it names is no longer offered by the provider
    // or the owner, as after a pin was renamed.
    TZOLBindingSurfaceObjectItem* Item = vbDisplay->Sources()->FindByComponent(ALink->Source());
    TZOLBindingSurfaceObjectProperty* SourceRow =
        Item ? Item->Data()->Properties()->FindByCaption(ALink->SourcePin()) : nullptr;
    TZOLBindingSurfaceObjectProperty* TargetRow = vbDisplay->Target()->Properties()->FindByCaption(ALink->TargetPin());
    if (!SourceRow || !TargetRow) {
        // Listed so that the author sees what OK will remove.
        FErrors->Add(IncompleteLinkText() + u" " + TrimRight(ALink->ToString()));
        return;
    }
    // The expression and text format travel with the wire; EditLink changes them there and Save
    // writes them back.
    vbDisplay->Links()->Add(Item->Data(), vbDisplay->Target(), SourceRow, TargetRow, clDefault, ALink->Expression(),
                            ALink->TextFormat());
}

void TOVIXSEBindingsEditorForm::Save(TVOZBindings* ABindings)
{
    // The list is rebuilt from nothing, not merged: after this only what is drawn as a wire
    // exists. Removing all wires and pressing OK leaves the bindings empty, and the links take the
    // order of the surface's wires.
    ABindings->Clear();
    TZOLBindingSurfaceLinks* Links = vbDisplay->Links();
    for (Integer I = 0; I < Links->Count(); ++I) {
        TZOLBindingSurfaceLink* Wire = Links->Items(I);
        TVOZBindingLink* Link = ABindings->AddLink();
        Link->SetSource(Wire->SourceObject()->Component());
        Link->SetSourcePin(Wire->SourceProperty()->Caption());
        Link->SetTargetPin(Wire->TargetProperty()->Caption());
        Link->SetExpression(Wire->Expression);
        Link->SetTextFormat(Wire->TextFormat);
    }
}

// ---- Editing ----

bool TOVIXSEBindingsEditorForm::EditLink(TZOLBindingSurfaceLink* ALink)
{
    const std::unique_ptr<TOVIXSEBindingLinkMathPresenter> Presenter(TOVIXSEBindingLinkMathPresenter::Create());
    // The presenter tells the link editor which variables the expression may use. Value is there
    // for every link, the other two only when the pins support them.
    Presenter->Variables()->Add(TOVIXSEExpVariable(u"Value"));
    // For an action target fed by a slider whose step is 0.05, GetScrollDelta returns true and
    // ScrollDelta is offered with 0.05.
    if (double Delta = 0; TOVIXSEBindingPropertyEditorHelper::GetScrollDelta(ALink, Delta))
        Presenter->Variables()->Add(TOVIXSEExpVariable(u"ScrollDelta", Delta));
    if (TOVIXSEBindingPropertyEditorHelper::HasCurrentValue(ALink))
        Presenter->Variables()->Add(TOVIXSEExpVariable(u"CurrentValue", 0));
    // The dialog works on copies, so cancelling it leaves the wire unchanged.
    UnicodeString Expression = ALink->Expression;
    UnicodeString TextFormat = ALink->TextFormat;
    const bool HasFormat = TOVIXSEBindingPropertyEditorHelper::HasTextFormat(ALink);
    // A nil format pointer goes to the editor when the source pin offers no text service. The copy
    // then keeps its value, and the assignment below puts the same format back on the wire.
    if (!TOVIXSEBindingLinkEditorForm::Execute(Handle(), Presenter.get(), Expression,
                                               HasFormat ? &TextFormat : nullptr))
        return false;
    ALink->TextFormat = TextFormat;
    ALink->Expression = Expression;
    // The fields are written directly on the wire, so the surface is told to repaint.
    vbDisplay->Invalidate();
    return true;
}

// A wire is tested before the cards, so where one is hit its expression is shown. An empty
// expression or format appears as "-".
UnicodeString TOVIXSEBindingsEditorForm::GetHint(TZOLBindingSurfaceHitTest* AHitTest)
{
    if (TZOLBindingSurfaceLink* Link = AHitTest->HitLink()) {
        UnicodeString Hint = MessagePart(1, u"Expression: ") + (Link->Expression.empty() ? u"-" : Link->Expression);
        if (TOVIXSEBindingPropertyEditorHelper::HasTextFormat(Link))
            Hint += u"\r\n" + MessagePart(2, u"Format Line: ") + (Link->TextFormat.empty() ? u"-" : Link->TextFormat);
        return Hint;
    }
    TZOLBindingSurfaceObject* Card = AHitTest->HitCard();
    if (!Card) return {};
    // IsRow must be tested before HitIndex is used as a row number, because the same field also
    // carries codes such as htCaption and htBody.
    if (Card != vbDisplay->Target() && AHitTest->IsRow())
        return TOVIXSEBindingPropertyEditorHelper::GetSourcePinHint(
            Card->Component(), Card->Properties()->Items(AHitTest->HitIndex)->Caption());
    // The target card is described wherever it is hit, its rows included; a source card only on
    // its caption or body. Any other spot on a source card gives no hint.
    if (Card == vbDisplay->Target() || AHitTest->HitIndex == TZOLBindingSurfaceHitTest::htCaption ||
        AHitTest->HitIndex == TZOLBindingSurfaceHitTest::htBody)
        return TOVIXSECustomProviderInfo::Describe(Card->Component());
    return {};
}

// ---- Actions and events ----

void TOVIXSEBindingsEditorForm::UpdateActions()
{
    // Only a wire can be edited, whereas cards can be selected too; the cast tells them apart and
    // gives nil for an empty selection.
    acEdit->SetEnabled(dynamic_cast<TZOLBindingSurfaceLink*>(vbDisplay->Selection()) != nullptr);
    acDelete->SetEnabled(vbDisplay->Selection() != nullptr);
}

void TOVIXSEBindingsEditorForm::UpdatePopup()
{
    // The menu items are derived from the action states, so these are brought up to date first.
    UpdateActions();
    miEdit->SetVisible(acEdit->Enabled());
    // Exactly one of Edit and Add is the default item: Edit when a wire is selected, otherwise
    // Add. The separator is hidden together with Edit, so the menu does not begin with a line.
    miEdit->SetDefault(miEdit->Visible());
    miAdd->SetDefault(!miEdit->Visible());
    N1->SetVisible(miEdit->Visible());
}

void TOVIXSEBindingsEditorForm::acAddExecute(TObject*)
{
    TComponent* Component = nullptr;
    // The chosen component gets a card only. It creates no link by itself, so a card left without
    // wires is not stored by Save.
    if (TOVIXSEBindingPropertyEditorAdd::Execute(Handle(), Component)) AddSource(Component);
}

void TOVIXSEBindingsEditorForm::acEditExecute(TObject*)
{
    // The action can be run by its shortcut as well as by the button or the menu, so the selection
    // is checked again here.
    if (auto* Link = dynamic_cast<TZOLBindingSurfaceLink*>(vbDisplay->Selection())) EditLink(Link);
}

void TOVIXSEBindingsEditorForm::acDeleteExecute(TObject*)
{
    vbDisplay->DeleteSelection();
    UpdateActions();
}

void TOVIXSEBindingsEditorForm::acApplyExecute(TObject*)
{
    // Setting the modal result ends ShowModal just as the OK button does. It is read from btnOk,
    // so both ways give the same answer.
    SetModalResult(btnOk->ModalResult());
}

void TOVIXSEBindingsEditorForm::pmContextPopup(TObject*)
{
    UpdatePopup();
}

void TOVIXSEBindingsEditorForm::vbDisplayDblClick(TObject*)
{
    // A double click runs the menu's default command without opening the menu, so the visibility
    // of miEdit must first be worked out for the present selection. On a wire this opens the link
    // editor, elsewhere the Add dialog.
    UpdatePopup();
    (miEdit->Visible() ? miEdit : miAdd)->Click();
}

void TOVIXSEBindingsEditorForm::vbDisplayGetHint(TObject*, TZOLBindingSurfaceHitTest* AHitTest, UnicodeString& AHint)
{
    AHint = GetHint(AHitTest);
}

void TOVIXSEBindingsEditorForm::vbDisplayGetLinkDirection(TObject*, TZOLBindingSurfaceLink* ALink,
                                                          TZOLBindingSurfaceLinkDirections& ADirections)
{
    // An action pin works both ways, so its wire gets both directions; any other target pin only
    // receives from the source.
    if (TOVIXSEBindingPropertyEditorHelper::GetTargetPinFlags(ALink) & vbpfAction)
        ADirections = {TZOLBindingSurfaceLinkDirection::ldToSource, TZOLBindingSurfaceLinkDirection::ldToTarget};
    else
        ADirections = {TZOLBindingSurfaceLinkDirection::ldToTarget};
}

void TOVIXSEBindingsEditorForm::vbDisplaySelectionChanged(TObject*)
{
    UpdateActions();
}
