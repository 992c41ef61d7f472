#include "OVIXSE.Bindings.LinkEditor.h"

#include "VOZ.Expressions.h"

#include "ZOL.FormatString.h"
#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Actions.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include "RTL.FloatFormat.h"

#include <algorithm>
#include <memory>
#include <set>

RTL_DEFINE_CLASS(TOVIXSEExpVariables);
RTL_DEFINE_CLASS(TZOLExpressionVariableInfo);
RTL_DEFINE_CLASS(TOVIXSEBindingLinkPresenter);
RTL_REGISTER_CLASS(TOVIXSEBindingLinkMathPresenter);
RTL_REGISTER_CLASS(TOVIXSEBindingLinkStringPresenter);
RTL_REGISTER_CLASS(TOVIXSEBindingLinkEditorForm);

namespace {

constexpr Integer LabelWidth = 80;
constexpr Integer EditorGap = 4;
constexpr Integer MinEditorsHeight = 30;
constexpr Integer MaxHintLines = 3;

[[nodiscard]] bool IsFormatStringFactory(const TZOLCustomExpressionFactory* AFactory)
{
    return dynamic_cast<const TZOLFormatStringFactory*>(AFactory) != nullptr;
}

} // namespace

// ---- Variables ----

UnicodeString TOVIXSEExpVariables::ToString() const
{
    UnicodeString Result;
    for (const TOVIXSEExpVariable& Variable : *this) {
        if (!Result.empty()) Result += u", ";
        Result += Variable.Name;
    }
    return Result;
}

UnicodeString TOVIXSEExpVariables::ConstantsText() const
{
    UnicodeString Result;
    for (const TOVIXSEExpVariable& Variable : *this)
        if (Variable.Kind == TOVIXSEExpVariable::KindConstant)
            Result += Variable.Name + u" = " + FloatToStr(Variable.Value) + u"\r\n";
    return Result;
}

TZOLExpressionVariableInfo::TZOLExpressionVariableInfo(UnicodeStringView AName, Variant AValue)
    : TZOLExpressionFunctionInfo(AName, TZOLExpressionFunctionProc(this, &TZOLExpressionVariableInfo::Read), 0,
                                 false, 0),
      Value(std::move(AValue))
{}

Variant TZOLExpressionVariableInfo::Read(TObject*, const TZOLExpressionElements&) const
{
    return Value;
}

// ---- Presenters ----

TOVIXSEBindingLinkPresenter::TOVIXSEBindingLinkPresenter() : FVariables(TOVIXSEExpVariables::Create()) {}

TOVIXSEBindingLinkPresenter::~TOVIXSEBindingLinkPresenter()
{
    delete FFactory;
    delete FVariables;
}

void TOVIXSEBindingLinkPresenter::AfterConstruction()
{
    inherited::AfterConstruction();
    FFactory = CreateFactory();
}

bool TOVIXSEBindingLinkPresenter::EnumVariables(const TOVIXSEBindingLinkEnumProc& ACallback) const
{
    for (const TOVIXSEExpVariable& Variable : *FVariables) ACallback(Variable.Name);
    return FVariables->Count() > 0;
}

bool TOVIXSEBindingLinkPresenter::EnumFunctions(const TOVIXSEBindingLinkEnumProc& ACallback) const
{
    const UnicodeString Prefix =
        IsFormatStringFactory(FFactory) ? UnicodeString(1, static_cast<TZOLFormatStringFactory*>(FFactory)->MacroChar())
                                        : UnicodeString();
    bool Any = false;
    for (TZOLExpressionFunctionInfo* Info : *FFactory->Functions()) {
        if (Info->Category == TZOLExpressionFunctionInfo::HiddenCategory) continue;
        ACallback(Prefix + Info->ToString());
        Any = true;
    }
    return Any;
}

bool TOVIXSEBindingLinkPresenter::EnumOperators(const TOVIXSEBindingLinkEnumProc& ACallback) const
{
    for (TZOLExpressionFunctionInfo* Info : *FFactory->Operators()) ACallback(u" " + Info->Name + u" ");
    return FFactory->Operators()->Count() > 0;
}

void TOVIXSEBindingLinkPresenter::Evaluate(Variant& AResult, const UnicodeString& AText,
                                           const std::vector<Variant>& AValues)
{
    if (AText.empty()) {
        AResult = AValues.empty() ? Variant() : AValues.front();
        return;
    }
    const std::unique_ptr<TZOLCustomExpressionFactory> Factory(CreateFactory());
    const bool DropMacroChar = IsFormatStringFactory(Factory.get());
    for (Integer I = 0; I < FVariables->Count(); ++I) {
        UnicodeStringView Name = FVariables->Items(I).Name;
        if (DropMacroChar && !Name.empty()) Name.remove_prefix(1);
        Factory->Functions()->Add(
            TZOLExpressionVariableInfo::Create(Name, size_t(I) < AValues.size() ? AValues[size_t(I)] : Variant()));
    }
    AResult = Factory->Evaluate(AText, nullptr);
}

TZOLCustomExpressionFactory* TOVIXSEBindingLinkMathPresenter::CreateFactory()
{
    return TVOZMathExpressionFactory::Create();
}

TClassOf<TControl> TOVIXSEBindingLinkMathPresenter::GetEditorClass()
{
    return ClassOf<TZOLSpinEdit>();
}

Variant TOVIXSEBindingLinkMathPresenter::GetEditorValue(TControl* AEditor)
{
    return static_cast<TZOLSpinEdit*>(AEditor)->Value();
}

TZOLCustomExpressionFactory* TOVIXSEBindingLinkStringPresenter::CreateFactory()
{
    return TZOLFormatStringFactory::Create();
}

TClassOf<TControl> TOVIXSEBindingLinkStringPresenter::GetEditorClass()
{
    return ClassOf<TZOLEdit>();
}

Variant TOVIXSEBindingLinkStringPresenter::GetEditorValue(TControl* AEditor)
{
    return Variant(AEditor->Text());
}

// ---- The dialog ----

UnicodeString OVIXSELinkEntryTemplate(UnicodeStringView AEntry)
{
    UnicodeString Result;
    Integer Depth = 0;
    for (const Char C : AEntry) {
        if (C == u'(') {
            ++Depth;
            Result += C;
        } else if (C == u')') {
            Depth = std::max(Depth - 1, 0);
            Result += C;
        } else if (Depth == 0 || C == u',') {
            Result += C;
        }
    }
    return Result;
}

bool TOVIXSEBindingLinkEditorForm::Execute(HWND AOwner, TOVIXSEBindingLinkPresenter* APresenter,
                                           UnicodeString& AExpression, UnicodeString* ATextFormat)
{
    const std::unique_ptr<TOVIXSEBindingLinkEditorForm> Form(TOVIXSEBindingLinkEditorForm::Create(AOwner));
    Form->Initialize(APresenter, AExpression, ATextFormat);
    if (Form->ShowModal() != mrOk) return false;
    if (ATextFormat) *ATextFormat = Form->edFormatLine->Text();
    AExpression = Form->gbExpression->CheckBox()->Checked() ? Form->edExpression->Text() : UnicodeString();
    return true;
}

void TOVIXSEBindingLinkEditorForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXSEBindingLinkEditorForm");
    SetCaption(u"Link Editor");
    SetPosition(TPosition::poMainFormCenter);
    const Integer Dpi = CurrentPPI();
    Constraints()->SetMinWidth(zoScaleByDpi(700, Dpi));
    Constraints()->SetMinHeight(zoScaleByDpi(500, Dpi));
    SetClientWidth(zoScaleByDpi(700, Dpi));
    SetClientHeight(zoScaleByDpi(500, Dpi));
    Padding()->SetAll(8);

    alActions = TActionList::Create(this);
    alActions->SetName(u"alActions");
    acApply = TAction::Create(this);
    acApply->SetName(u"acApply");
    acApply->SetShortCut(ShortCut(VK_RETURN, TShiftState{TShiftStateItem::ssCtrl}));
    acApply->SetOnExecute(TNotifyEvent(this, &TOVIXSEBindingLinkEditorForm::acApplyExecute));
    acApply->SetActionList(alActions);

    pnlButtons = TZOLContainer::Create(this);
    pnlButtons->SetName(u"pnlButtons");
    pnlButtons->SetBorders({});
    pnlButtons->SetHeight(zoScaleByDpi(33, Dpi));
    pnlButtons->SetAlign(TAlign::alBottom);
    pnlButtons->SetParent(this);
    const auto NewButton = [&](TZOLButton*& AButton, const char16_t* AName, TZOLDialogButton AKind,
                               TModalResult AResult) {
        AButton = TZOLButton::Create(this);
        AButton->SetName(AName);
        AButton->SetCaption(TZOLDialogsStrs::Button(AKind));
        AButton->SetWidth(zoScaleByDpi(100, Dpi));
        AButton->Margins()->SetTop(8);
        AButton->Margins()->SetLeft(6);
        AButton->SetModalResult(AResult);
        AButton->SetAlign(TAlign::alRight);
        AButton->SetParent(pnlButtons);
    };
    NewButton(btnCancel, u"btnCancel", TZOLDialogButton::dbCancel, mrCancel);
    btnCancel->SetCancel(true);
    NewButton(btnOk, u"btnOk", TZOLDialogButton::dbOK, mrOk);
    btnOk->SetLeft(0);
    btnOk->SetDefault(true);

    gbTemplate = TZOLGroupBox::Create(this);
    gbTemplate->SetName(u"gbTemplate");
    gbTemplate->SetCaption(u"Template");
    gbTemplate->SetHeight(zoScaleByDpi(56, Dpi));
    gbTemplate->SetAlign(TAlign::alTop);
    gbTemplate->SetParent(this);
    edFormatLine = TZOLEdit::Create(this);
    edFormatLine->SetName(u"edFormatLine");
    edFormatLine->SetAlign(TAlign::alTop);
    edFormatLine->SetParent(gbTemplate);

    CreateExpressionControls();
}

void TOVIXSEBindingLinkEditorForm::CreateExpressionControls()
{
    gbExpression = TZOLGroupBox::Create(this);
    gbExpression->SetName(u"gbExpression");
    gbExpression->SetCaption(u"Expression");
    gbExpression->Margins()->SetTop(8);
    gbExpression->SetAlign(TAlign::alClient);
    gbExpression->CheckBox()->SetVisible(true);
    gbExpression->CheckBox()->SetAction(TZOLGroupBoxCheckBoxAction::cbaToggleChildrenEnableState);
    gbExpression->OnCheckBoxStateChanged =
        TNotifyEvent(this, &TOVIXSEBindingLinkEditorForm::gbExpressionCheckBoxStateChanged);
    gbExpression->SetParent(this);

    lbExpression = TZOLLabel::Create(this);
    lbExpression->SetName(u"lbExpression");
    lbExpression->SetCaption(u"Expression:");
    lbExpression->SetAlign(TAlign::alTop);
    lbExpression->SetParent(gbExpression);
    edExpression = TZOLEdit::Create(this);
    edExpression->SetName(u"edExpression");
    edExpression->SetTop(lbExpression->Top() + lbExpression->Height() + 1);
    edExpression->Margins()->SetTop(3);
    edExpression->SetAlign(TAlign::alTop);
    edExpression->SetParent(gbExpression);

    CreateTestControls();

    L1 = TZOLFormattedLabel::Create(this);
    L1->SetName(u"L1");
    L1->SetAutoSize(false);
    L1->SetAlignmentVert(TVerticalAlignment::taAlignTop);
    L1->Style()->SetWordWrap(true);
    L1->Margins()->SetTop(6);
    L1->SetAlign(TAlign::alClient);
    L1->OnHyperlink = TZOLHyperlinkEvent(this, &TOVIXSEBindingLinkEditorForm::L1Hyperlink);
    L1->SetParent(gbExpression);
}

void TOVIXSEBindingLinkEditorForm::CreateTestControls()
{
    const Integer Dpi = CurrentPPI();
    pnlTest = TZOLContainer::Create(this);
    pnlTest->SetName(u"pnlTest");
    pnlTest->SetBorders({});
    pnlTest->SetHeight(zoScaleByDpi(80, Dpi));
    pnlTest->SetAlign(TAlign::alBottom);
    pnlTest->SetParent(gbExpression);

    btnTest = TZOLButton::Create(this);
    btnTest->SetName(u"btnTest");
    btnTest->SetCaption(u"Test");
    // The button column at the right keeps the button at its own height.
    auto* ButtonColumn = TZOLContainer::Create(this);
    ButtonColumn->SetBorders({});
    ButtonColumn->SetWidth(zoScaleByDpi(100, Dpi));
    ButtonColumn->Margins()->SetLeft(8);
    ButtonColumn->SetAlign(TAlign::alRight);
    ButtonColumn->SetParent(pnlTest);
    btnTest->SetHeight(zoScaleByDpi(25, Dpi));
    btnTest->OnClick = TNotifyEvent(this, &TOVIXSEBindingLinkEditorForm::btnTestClick);
    btnTest->SetAlign(TAlign::alTop);
    btnTest->SetParent(ButtonColumn);

    pnlTestEditors = TZOLContainer::Create(this);
    pnlTestEditors->SetName(u"pnlTestEditors");
    pnlTestEditors->SetBorders({});
    pnlTestEditors->SetHeight(zoScaleByDpi(MinEditorsHeight, Dpi));
    pnlTestEditors->SetAlign(TAlign::alTop);
    pnlTestEditors->SetParent(pnlTest);

    lbResult = TZOLFormattedLabel::Create(this);
    lbResult->SetName(u"lbResult");
    lbResult->SetAutoSize(false);
    lbResult->SetAlignmentVert(TVerticalAlignment::taAlignTop);
    lbResult->Style()->SetWordWrap(true);
    lbResult->SetAlign(TAlign::alClient);
    lbResult->SetParent(pnlTest);
}

void TOVIXSEBindingLinkEditorForm::Initialize(TOVIXSEBindingLinkPresenter* APresenter,
                                              const UnicodeString& AExpression, const UnicodeString* ATextFormat)
{
    FPresenter = APresenter;
    BuildTestEditors();
    gbTemplate->SetVisible(ATextFormat != nullptr);
    if (ATextFormat) edFormatLine->SetText(*ATextFormat);
    edExpression->SetText(AExpression);
    gbExpression->CheckBox()->SetChecked(!AExpression.empty());
    pnlTest->SetEnabled(!AExpression.empty());
    BuildLinks();
}

void TOVIXSEBindingLinkEditorForm::BuildTestEditors()
{
    while (pnlTestEditors->ControlCount() > 0) delete pnlTestEditors->Controls(0);
    const Integer Dpi = CurrentPPI();
    const TOVIXSEExpVariables* Variables = FPresenter->Variables();
    Integer Top = 0;
    Integer Bottom = 0;
    Integer TabOrder = 0;
    for (Integer I = 0; I < Variables->Count(); ++I) {
        const TOVIXSEExpVariable& Variable = Variables->Items(I);
        if (Variable.Kind != TOVIXSEExpVariable::KindInput) continue;
        auto* Editor = static_cast<TControl*>(FPresenter->GetEditorClass().Create(this));
        Editor->SetName(u"edVariable" + IntToStr(I));
        Editor->SetText({});
        Editor->SetParent(pnlTestEditors);
        const Integer LabelLeft = 0;
        Editor->SetBounds(LabelLeft + zoScaleByDpi(LabelWidth, Dpi), Top, zoScaleByDpi(150, Dpi), Editor->Height());
        if (auto* Windowed = dynamic_cast<TWinControl*>(Editor)) Windowed->SetTabOrder(TabOrder++);
        TZOLLabel* Label = TZOLLabel::Create(this);
        Label->SetAutoSize(false);
        Label->SetCaption(Variable.Name + u" = ");
        Label->SetBounds(LabelLeft, Top, zoScaleByDpi(LabelWidth, Dpi), Editor->Height());
        Label->SetParent(pnlTestEditors);
        Bottom = Editor->Top() + Editor->Height();
        Top = Bottom + EditorGap;
    }
    btnTest->SetTabOrder(TabOrder);
    const Integer EditorsHeight = std::max(Bottom + EditorGap, zoScaleByDpi(MinEditorsHeight, Dpi));
    pnlTestEditors->SetHeight(EditorsHeight);
    const Integer LineHeight = zoMeasureText(Font(), u"Qq").cy;
    const Integer Lines = std::min(Variables->Count(), MaxHintLines) + 1;
    const Integer OldHeight = pnlTest->Height();
    const Integer NewHeight = pnlTestEditors->Top() + EditorsHeight + LineHeight * Lines;
    pnlTest->SetHeight(NewHeight);
    if (NewHeight > OldHeight) SetClientHeight(ClientHeight() + NewHeight - OldHeight);
}

UnicodeString TOVIXSEBindingLinkEditorForm::LangText(const UnicodeString& AKey, const UnicodeString& ADefault)
{
    const UnicodeString Text = LangGet(AKey);
    return Text.empty() ? ADefault : Text;
}

void TOVIXSEBindingLinkEditorForm::BuildLinks()
{
    if (!FPresenter) return;
    UnicodeString Markup;
    const auto AddList = [&](const UnicodeString& ATitle, auto AEnum) {
        UnicodeString Line;
        std::set<UnicodeString> Seen;
        const bool Any = AEnum([&](const UnicodeString& AEntry) {
            if (!Seen.insert(AEntry).second) return;
            if (!Line.empty()) Line += u", ";
            Line += u"[URL=" + AEntry + u"]" + AEntry + u"[/URL]";
        });
        if (!Any) return;
        Markup += u"[b]" + ATitle + u"[/b]\n" + Line + u"\n\n";
    };
    AddList(LangText(u"L2", u"Variables:"),
            [this](const TOVIXSEBindingLinkEnumProc& AProc) { return FPresenter->EnumVariables(AProc); });
    AddList(LangText(u"L1", u"Functions:"),
            [this](const TOVIXSEBindingLinkEnumProc& AProc) { return FPresenter->EnumFunctions(AProc); });
    AddList(LangText(u"L3", u"Operators:"),
            [this](const TOVIXSEBindingLinkEnumProc& AProc) { return FPresenter->EnumOperators(AProc); });
    L1->SetCaption(Markup);
}

void TOVIXSEBindingLinkEditorForm::Localize()
{
    inherited::Localize();
    if (L1) BuildLinks();
}

TControl* TOVIXSEBindingLinkEditorForm::FindVariableEditor(Integer AIndex)
{
    return dynamic_cast<TControl*>(FindComponent(u"edVariable" + IntToStr(AIndex)));
}

void TOVIXSEBindingLinkEditorForm::InsertEntry(const UnicodeString& AEntry)
{
    if (!edExpression->Focused()) {
        edExpression->SetFocus();
        edExpression->Editor()->SetCaretPos(Integer(edExpression->Text().size()));
    }
    const UnicodeString Template = OVIXSELinkEntryTemplate(AEntry);
    TZOLEditSubClass* Editor = edExpression->Editor();
    const Integer Start = Editor->SelStart();
    Editor->SetSelText(Template);
    const size_t Bracket = Template.find(u'(');
    Editor->SetCaretPos(Start + Integer(Bracket == UnicodeString::npos ? Template.size() : Bracket + 1));
}

bool TOVIXSEBindingLinkEditorForm::Test()
{
    std::vector<Variant> Values;
    const TOVIXSEExpVariables* Variables = FPresenter->Variables();
    for (Integer I = 0; I < Variables->Count(); ++I) {
        const TOVIXSEExpVariable& Variable = Variables->Items(I);
        TControl* Editor = Variable.Kind == TOVIXSEExpVariable::KindInput ? FindVariableEditor(I) : nullptr;
        Values.push_back(Editor ? FPresenter->GetEditorValue(Editor) : Variant(Variable.Value));
    }
    try {
        Variant Result;
        FPresenter->Evaluate(Result, edExpression->Text(), Values);
        lbResult->SetCaption(Variables->ConstantsText() + u"Result = " + VarToStr(Result));
        return true;
    } catch (const Exception& E) {
        lbResult->SetCaption(E.Message());
        return false;
    }
}

bool TOVIXSEBindingLinkEditorForm::CloseQuery()
{
    if (ModalResult() == mrOk && gbExpression->CheckBox()->Checked() && !Test()) {
        ShowMessageDialog(Handle(), lbResult->Caption(), Caption(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return inherited::CloseQuery();
}

void TOVIXSEBindingLinkEditorForm::L1Hyperlink(TObject*, const UnicodeString& URL, bool& Handled)
{
    Handled = true;
    InsertEntry(URL);
}

void TOVIXSEBindingLinkEditorForm::gbExpressionCheckBoxStateChanged(TObject*)
{
    pnlTest->SetEnabled(gbExpression->CheckBox()->Checked());
}

void TOVIXSEBindingLinkEditorForm::btnTestClick(TObject*)
{
    if (!Test()) ShowMessageDialog(Handle(), lbResult->Caption(), Caption(), MB_OK | MB_ICONEXCLAMATION);
}

void TOVIXSEBindingLinkEditorForm::acApplyExecute(TObject*)
{
    SetModalResult(mrOk);
}
