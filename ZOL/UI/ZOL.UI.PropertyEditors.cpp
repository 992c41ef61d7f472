#include "ZOL.UI.PropertyEditors.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"
#include "RTL.Strings.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.Dialogs.FontPicker.h"
#include "ZOL.Utils.RTTI.h"

#include <array>
#include <memory>
#include <cstdlib>
#include <vector>

RTL_DEFINE_CLASS(TZOLPropertyEditor);
RTL_DEFINE_CLASS(TZOLAlphaColorPropertyEditor);
RTL_DEFINE_CLASS(TZOLColorPropertyEditor);
RTL_DEFINE_CLASS(TZOLBooleanPropertyEditor);
RTL_DEFINE_CLASS(TZOLCustomFontPropertyEditor);
RTL_DEFINE_CLASS(TZOLFontPropertyEditor);
RTL_DEFINE_CLASS(TZOLCustomComponentPropertyEditor);
RTL_DEFINE_CLASS(TZOLComponentPropertyEditor);
RTL_DEFINE_CLASS(TZOLEnumPropertyEditor);
RTL_DEFINE_CLASS(TZOLObjectPropertyEditor);
RTL_DEFINE_CLASS(TZOLSetPropertyEditor);
RTL_DEFINE_CLASS(TZOLSetSubPropertyEditor);

namespace {

// ---- Registry storage ----

struct TPropertyInfo
{
    TClass ClassType;
    TZOLPropertyEditorClass EditorClass;
    UnicodeString PropName;
    const TTypeInfo* PropType;
};

// The most recent registration first.
std::vector<TPropertyInfo>& Registrations()
{
    static std::vector<TPropertyInfo> List;
    return List;
}

constexpr size_t TypeKindCount = size_t(TTypeKind::tkMRecord) + 1;

std::array<TZOLPropertyEditorClass, TypeKindCount>& DefaultEditors()
{
    static std::array<TZOLPropertyEditorClass, TypeKindCount> Table;
    return Table;
}

// AType is a class type descending from ABase's class, or an interface type with ABase's interface among
// its ancestors.
bool DescendsFrom(const TTypeInfo* AType, const TTypeInfo* ABase)
{
    if (AType->Kind == TTypeKind::tkClass && ABase->Kind == TTypeKind::tkClass)
        return AType->ClassType && ABase->ClassType && AType->ClassType->InheritsFrom(ABase->ClassType);
    if (AType->Kind == TTypeKind::tkInterface && ABase->Kind == TTypeKind::tkInterface)
        for (const TTypeInfo* Parent = AType->IntfParent; Parent; Parent = Parent->IntfParent)
            if (Parent == ABase || Parent->Guid == ABase->Guid) return true;
    return false;
}

bool IsCandidate(const TPropertyInfo& AInfo, const TTypeInfo* ATypeInfo)
{
    return AInfo.PropType == ATypeInfo || DescendsFrom(ATypeInfo, AInfo.PropType);
}

bool Matches(const TPropertyInfo& AInfo, TObject* AInstance, UnicodeStringView APropName)
{
    if (AInfo.ClassType && !(AInstance && AInstance->InheritsFrom(AInfo.ClassType))) return false;
    return AInfo.PropName.empty() || SameText(AInfo.PropName, APropName);
}

bool IsBetter(const TPropertyInfo& ANew, const TPropertyInfo& ABest, const TTypeInfo* ATypeInfo)
{
    if (!ABest.ClassType && ANew.ClassType) return true;
    if (ABest.PropName.empty() && !ANew.PropName.empty()) return true;
    if (ANew.PropType == ATypeInfo && ABest.PropType != ATypeInfo) return true;
    if (ANew.PropType != ABest.PropType) return DescendsFrom(ANew.PropType, ABest.PropType);
    return ABest.ClassType && ANew.ClassType && ANew.ClassType != ABest.ClassType &&
           ANew.ClassType->InheritsFrom(ABest.ClassType);
}

// The square of the cell's height at its left and the text area beside it.
void SplitSampleCell(const TRect& R, TRect& ASquare, TRect& AText)
{
    ASquare = Rect(R.Left, R.Top, R.Left + R.Height(), R.Bottom);
    AText = Rect(ASquare.Right + 2, R.Top, R.Right, R.Bottom);
    ASquare.Inflate(-2, -2);
}

void DrawColorSample(IZOLObjectInspectorStyleSet* AStyleSet, TCanvas* ACanvas, const TRect& R,
                     TAlphaColor AColor)
{
    if (AStyleSet)
        AStyleSet->GetStyleHatch()->DrawColorPreview(ACanvas, R, AColor);
    else
        zoDrawColorPreview(ACanvas, R, AColor);
}

void DrawValueText(TCanvas* ACanvas, const UnicodeString& AText, const TRect& R)
{
    zoTextDraw(ACanvas, AText, R, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, true,
               false, false);
}

} // namespace

// ---- TZOLPropertyEditor ----

TZOLPropertyEditor::TZOLPropertyEditor(const TPropInfo* APropInfo, TObject* AInstance,
                                       IZOLObjectInspector* AOwner)
    : FOwner(AOwner), FPropInfo(APropInfo), FInstance(AInstance)
{
    if (AOwner) (void)Supports(AOwner, FStyleSet);
}

UnicodeString TZOLPropertyEditor::GetValueText()
{
    try {
        return TRTTI::GetPropValueAsString(FInstance, FPropInfo);
    } catch (const Exception&) {
        return {};
    }
}

void TZOLPropertyEditor::SetValueText(const UnicodeString& AText)
{
    if (IsReadOnly() || !BeforeChange(Variant(AText))) return;
    TRTTI::SetPropValueFromString(FInstance, FPropInfo, AText);
    AfterChange();
}

bool TZOLPropertyEditor::IsReadOnly() const
{
    return !FPropInfo->IsWritable() && FPropInfo->Kind() != TTypeKind::tkClass;
}

bool TZOLPropertyEditor::IsNonStorable() const
{
    return FPropInfo->IsNeverStored();
}

bool TZOLPropertyEditor::BeforeChange(const Variant& AValue)
{
    return !FOwner || FOwner->PropertyChanging(this, AValue);
}

void TZOLPropertyEditor::AfterChange()
{
    if (FOwner) FOwner->PropertyChanged(this);
}

void TZOLPropertyEditor::ChangeOrd(Int64 AValue)
{
    if (!BeforeChange(Variant(Integer(AValue)))) return;
    FPropInfo->SetOrd(FInstance, AValue);
    AfterChange();
}

// ---- TZOLPropertyEditors ----

void TZOLPropertyEditors::Register(const TTypeInfo* ATypeInfo, TClass AClass, UnicodeStringView APropName,
                                   TZOLPropertyEditorClass AEditorClass)
{
    std::vector<TPropertyInfo>& List = Registrations();
    List.insert(List.begin(), TPropertyInfo{AClass, AEditorClass,
                                            AClass ? UnicodeString(APropName) : UnicodeString(), ATypeInfo});
}

void TZOLPropertyEditors::RegisterDefault(TTypeKind AKind, TZOLPropertyEditorClass AEditorClass)
{
    DefaultEditors()[size_t(AKind)] = AEditorClass;
}

void TZOLPropertyEditors::HideProperty(TClass AClass, UnicodeStringView APropName)
{
    if (const TPropInfo* Prop = AClass->FindProperty(APropName))
        Register(Prop->PropType(), AClass, APropName, nullptr);
}

void TZOLPropertyEditors::HideProperties(TClass AClass, std::initializer_list<UnicodeStringView> ANames)
{
    for (UnicodeStringView Name : ANames)
        HideProperty(AClass, Name);
}

TZOLPropertyEditorClass TZOLPropertyEditors::GetEditorClass(const TTypeInfo* ATypeInfo, TObject* AInstance,
                                                            UnicodeStringView APropName)
{
    const TPropertyInfo* Best = nullptr;
    for (const TPropertyInfo& Info : Registrations()) {
        if (!IsCandidate(Info, ATypeInfo) || !Matches(Info, AInstance, APropName)) continue;
        if (!Best || IsBetter(Info, *Best, ATypeInfo)) Best = &Info;
    }
    return Best ? Best->EditorClass : DefaultEditors()[size_t(ATypeInfo->Kind)];
}

TZOLPropertyEditorClass TZOLPropertyEditors::GetEditorClass(const TPropInfo* APropInfo, TObject* AInstance)
{
    return GetEditorClass(APropInfo->PropType(), AInstance, APropInfo->Name());
}

// ---- TZOLAlphaColorPropertyEditor ----

TAlphaColor TZOLAlphaColorPropertyEditor::GetColorValue()
{
    return TAlphaColor(Cardinal(PropInfo()->GetOrd(Instance())));
}

void TZOLAlphaColorPropertyEditor::SetColorValue(TAlphaColor AColor)
{
    ChangeOrd(Int64(Cardinal(AColor)));
}

UnicodeString TZOLAlphaColorPropertyEditor::GetValueText()
{
    return zoAlphaColorToString(GetColorValue());
}

void TZOLAlphaColorPropertyEditor::SetValueText(const UnicodeString& AText)
{
    if (IsReadOnly()) return;
    // The value text's own words read back as what they show, so that applying an unchanged text keeps
    // the value.
    const UnicodeString Text = Trim(AText);
    if (SameText(Text, u"None"))
        SetColorValue(claNone);
    else if (SameText(Text, u"Default"))
        SetColorValue(claDefault);
    else
        SetColorValue(zoAlphaColorFromHex(Text));
}

void TZOLAlphaColorPropertyEditor::Edit()
{
    if (IsReadOnly()) return;
    TAlphaColor Color = GetColorValue();
    if (TZOLColorPickerDialog::Execute(Color, AllowAlpha(), nullptr, GetName(), nullptr)) SetColorValue(Color);
}

void TZOLAlphaColorPropertyEditor::Draw(TCanvas* ACanvas, const TRect& R)
{
    TRect Square, TextRect;
    SplitSampleCell(R, Square, TextRect);
    DrawValueText(ACanvas, GetValueText(), TextRect);
    DrawColorSample(StyleSet(), ACanvas, Square, GetColorValue());
}

// ---- TZOLColorPropertyEditor ----

TAlphaColor TZOLColorPropertyEditor::GetColorValue()
{
    return zoColorToAlphaColor(TColor(Integer(PropInfo()->GetOrd(Instance()))), 255);
}

void TZOLColorPropertyEditor::SetColorValue(TAlphaColor AColor)
{
    if (AColor == GetColorValue()) return;
    ChangeOrd(Integer(zoAlphaColorToColor(AColor)));
}

// ---- TZOLBooleanPropertyEditor ----

TZOLBooleanPropertyEditor::TZOLBooleanPropertyEditor(const TPropInfo* APropInfo, TObject* AInstance,
                                                     IZOLObjectInspector* AOwner)
    : TImplements(APropInfo, AInstance, AOwner)
{}

TZOLBooleanPropertyEditor::~TZOLBooleanPropertyEditor()
{
    delete FDrawBox;
}

TComponent* TZOLBooleanPropertyEditor::CreateEditBox(const TZOLInplaceInfo& AParams)
{
    TZOLInplaceCheckBox* Box = TZOLInplaceCheckBox::CreateInplace(AParams);
    ApplyStyle(Box);
    Box->SetValueAsText(GetValueText());
    return Box;
}

void TZOLBooleanPropertyEditor::Draw(TCanvas* ACanvas, const TRect& R)
{
    if (!FDrawBox) {
        FDrawBox = TZOLInplaceCheckBox::Create(nullptr);
        FDrawBox->SetAutoSize(false);
    }
    ApplyStyle(FDrawBox);
    FDrawBox->SetValueAsText(GetValueText());
    FDrawBox->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    FDrawBox->Engine()->Calculate(R);
    FDrawBox->Engine()->Draw(ACanvas);
}

void TZOLBooleanPropertyEditor::ApplyStyle(TZOLInplaceCheckBox* ABox)
{
    IZOLObjectInspectorStyleSet* Styles = StyleSet();
    if (!Styles) return;
    ABox->SetResourceCollection(Styles->GetResourceCollection());
    if (TZOLStyle* TreeStyle = Styles->GetStyle()) ABox->Style()->SetTargetDPI(TreeStyle->TargetDPI());
    if (TZOLStyleEdit* EditStyle = Styles->GetStyleInplaceEdit()) {
        ABox->Style()->ColorText()->Assign(EditStyle->ColorText());
        ABox->Style()->ColorTextDisabled()->Assign(EditStyle->ColorTextDisabled());
    }
}

// ---- TZOLCustomFontPropertyEditor ----

TFont* TZOLCustomFontPropertyEditor::GetFont() const
{
    return dynamic_cast<TFont*>(PropInfo()->GetObject(Instance()));
}

void TZOLCustomFontPropertyEditor::Draw(TCanvas* ACanvas, const TRect& R)
{
    TRect Square, TextRect;
    SplitSampleCell(R, Square, TextRect);
    TFont* Font = GetFont();
    const TFontName SavedName = ACanvas->GetFont()->GetName();
    if (Font) ACanvas->GetFont()->SetName(Font->GetName());
    DrawValueText(ACanvas, GetValueText(), TextRect);
    ACanvas->GetFont()->SetName(SavedName);
    if (Font) DrawColorSample(StyleSet(), ACanvas, Square, zoColorToAlphaColor(Font->GetColor(), 255));
}

// ---- TZOLFontPropertyEditor ----

UnicodeString TZOLFontPropertyEditor::GetValueText()
{
    TFont* Font = GetFont();
    if (!Font) return {};
    return Format(u"%s, %dpt", {Font->GetName(), std::abs(Font->GetSize())});
}

void TZOLFontPropertyEditor::SetValueText(const UnicodeString& AText)
{
    TFont* Font = GetFont();
    if (!Font) return;
    UnicodeString Name = Trim(AText);
    UnicodeString Size;
    if (const size_t Comma = AText.rfind(u','); Comma != UnicodeString::npos) {
        Name = Trim(UnicodeStringView(AText).substr(0, Comma));
        Size = Trim(UnicodeStringView(AText).substr(Comma + 1));
        if (Size.size() >= 2 && SameText(UnicodeStringView(Size).substr(Size.size() - 2), u"pt"))
            Size = Trim(UnicodeStringView(Size).substr(0, Size.size() - 2));
    }
    if (!BeforeChange(Variant(AText))) return;
    // The size first: when it does not convert, the font keeps its name too.
    if (!Size.empty()) TRTTI::SetPropValue(Font, u"Size", Size);
    if (!Name.empty()) TRTTI::SetPropValue(Font, u"Name", Name);
    AfterChange();
}

void TZOLFontPropertyEditor::Edit()
{
    TFont* Font = GetFont();
    if (!Font || IsReadOnly()) return;
    const std::unique_ptr<TFont> Chosen(TFont::Create());
    Chosen->Assign(Font);
    if (!TZOLFontPickerDialog::Execute(Chosen.get(), nullptr, nullptr)) return;
    if (!BeforeChange(VarFromObject(Chosen.get()))) return;
    Font->Assign(Chosen.get());
    AfterChange();
}

// ---- TZOLCustomComponentPropertyEditor ----

TZOLCustomComponentPropertyEditor::TZOLCustomComponentPropertyEditor(const TPropInfo* APropInfo,
                                                                     TObject* AInstance,
                                                                     IZOLObjectInspector* AOwner)
    : TImplements(APropInfo, AInstance, AOwner), FPropClass(APropInfo->PropType()->ClassType)
{}

UnicodeString TZOLCustomComponentPropertyEditor::GetComponentText(TComponent* AComponent)
{
    if (!AComponent) return {};
    if (!AComponent->Name().empty()) return AComponent->Name();
    return Format(u"<Components[%d]>", {AComponent->ComponentIndex()});
}

UnicodeString TZOLCustomComponentPropertyEditor::GetValueText()
{
    return GetComponentText(GetComponent());
}

void TZOLCustomComponentPropertyEditor::SetValueText(const UnicodeString& AText)
{
    if (AText.empty()) return SetComponent(nullptr);
    const std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    GetValues(List.get());
    const Integer Index = List->IndexOf(AText);
    if (Index >= 0) SetComponent(dynamic_cast<TComponent*>(List->GetObject(Index)));
}

void TZOLCustomComponentPropertyEditor::GetValues(TZOLStringList* AList)
{
    zoUpdating(*AList, [&] {
        PopulateValues(AList);
        AList->SortLogical();
        AList->Insert(0, UnicodeString());
        TComponent* Current = GetComponent();
        const UnicodeString CurrentText = GetComponentText(Current);
        if (AList->IndexOf(CurrentText) < 0) AList->Insert(1, CurrentText, Current);
    });
}

void TZOLCustomComponentPropertyEditor::AddValue(TComponent* AComponent, TZOLStringList* AList)
{
    if (AComponent && !AComponent->Name().empty() && AComponent->InheritsFrom(FPropClass))
        AList->Add(GetComponentText(AComponent), AComponent);
}

void TZOLCustomComponentPropertyEditor::AddOwnedComponents(TComponent* AOwnerComponent, TZOLStringList* AList)
{
    for (Integer I = 0; I < AOwnerComponent->ComponentCount(); ++I)
        AddValue(AOwnerComponent->Components(I), AList);
}

void TZOLCustomComponentPropertyEditor::AddObjects(std::span<TObject* const> AObjects, TZOLStringList* AList)
{
    for (TObject* Object : AObjects)
        AddValue(dynamic_cast<TComponent*>(Object), AList);
}

TComponent* TZOLCustomComponentPropertyEditor::GetComponent() const
{
    return dynamic_cast<TComponent*>(PropInfo()->GetObject(Instance()));
}

void TZOLCustomComponentPropertyEditor::SetComponent(TComponent* AComponent)
{
    if (!BeforeChange(VarFromObject(AComponent))) return;
    if (!AComponent || AComponent->InheritsFrom(FPropClass)) PropInfo()->SetObject(Instance(), AComponent);
    AfterChange();
}

// ---- TZOLComponentPropertyEditor ----

void TZOLComponentPropertyEditor::PopulateValues(TZOLStringList* AList)
{
    if (!Owner() || !dynamic_cast<TPersistent*>(Instance())) return;
    TPersistent* Inspected = Owner()->GetInspectedObject();
    TPersistent* Current = Inspected ? Inspected->GetOwner() : nullptr;
    while (Current && !dynamic_cast<TComponent*>(Current))
        Current = Current->GetOwner();
    if (auto* OwnerComponent = dynamic_cast<TComponent*>(Current)) AddOwnedComponents(OwnerComponent, AList);
}

// ---- TZOLEnumPropertyEditor ----

void TZOLEnumPropertyEditor::GetValues(TZOLStringList* AList)
{
    const TTypeInfo* Type = PropInfo()->PropType();
    for (Int64 Ordinal = Type->MinValue; Ordinal <= Type->MaxValue; ++Ordinal)
        AList->Add(GetEnumName(Type, Ordinal), zoTagToObject(NativeUInt(Ordinal)));
}

// ---- TZOLObjectPropertyEditor ----

UnicodeString TZOLObjectPropertyEditor::GetValueText()
{
    TObject* Object = nullptr;
    try {
        Object = PropInfo()->GetObject(Instance());
    } catch (const Exception&) {
    }
    UnicodeString Text = Object ? Object->ToString() : UnicodeString();
    if (Text.empty()) {
        const TTypeInfo* Type = PropInfo()->PropType();
        Text = Type->ClassType ? Type->ClassType->ClassName() : Type->Name;
    }
    return u"(" + Text + u")";
}

// ---- TZOLSetPropertyEditor ----

UnicodeString TZOLSetPropertyEditor::GetValueText()
{
    return u"[" + TZOLPropertyEditor::GetValueText() + u"]";
}

void TZOLSetPropertyEditor::GetSubProperties(const TZOLPropertyEditorProc& AProc)
{
    const TTypeInfo* Element = PropInfo()->PropType()->CompType;
    for (Int64 Ordinal = Element->MinValue; Ordinal <= Element->MaxValue; ++Ordinal)
        AProc(std::unique_ptr<TZOLPropertyEditor>(TZOLSetSubPropertyEditor::Create(
            PropInfo(), Instance(), Owner(), GetEnumName(Element, Ordinal), Cardinal(Ordinal))));
}

// ---- TZOLSetSubPropertyEditor ----

TZOLSetSubPropertyEditor::TZOLSetSubPropertyEditor(const TPropInfo* APropInfo, TObject* AInstance,
                                                   IZOLObjectInspector* AOwner,
                                                   const UnicodeString& AItemName, Cardinal ABitIndex)
    : TZOLBooleanPropertyEditor(APropInfo, AInstance, AOwner), FBitIndex(ABitIndex), FItemName(AItemName)
{}

UnicodeString TZOLSetSubPropertyEditor::GetFullName()
{
    return FullName().substr(0, FullName().find(u'.'));
}

UnicodeString TZOLSetSubPropertyEditor::GetValueText()
{
    const bool Set = FBitIndex < 32 && (UInt64(PropInfo()->GetOrd(Instance())) >> FBitIndex & 1) != 0;
    return Set ? u"True" : u"False";
}

void TZOLSetSubPropertyEditor::SetValueText(const UnicodeString& AText)
{
    if (FBitIndex >= 32 || IsReadOnly()) return;
    const Int64 Current = PropInfo()->GetOrd(Instance());
    const Int64 Bit = Int64(1) << FBitIndex;
    const Int64 Value = AText == u"True" ? Current | Bit : Current & ~Bit;
    if (Value != Current) ChangeOrd(Value);
}

// ---- Standard registrations ----

namespace {

const bool StandardEditorsRegistered = [] {
    using enum TTypeKind;
    TZOLPropertyEditors::RegisterDefault(tkClass, ClassOf<TZOLObjectPropertyEditor>());
    TZOLPropertyEditors::RegisterDefault(tkEnumeration, ClassOf<TZOLEnumPropertyEditor>());
    for (TTypeKind Kind : {tkFloat, tkInt64, tkInteger, tkLString})
        TZOLPropertyEditors::RegisterDefault(Kind, ClassOf<TZOLPropertyEditor>());
    TZOLPropertyEditors::RegisterDefault(tkSet, ClassOf<TZOLSetPropertyEditor>());
    for (TTypeKind Kind : {tkString, tkUString, tkWString, tkVariant})
        TZOLPropertyEditors::RegisterDefault(Kind, ClassOf<TZOLPropertyEditor>());
    TZOLPropertyEditors::Register(TypeInfo<TComponent*>(), TPersistent::StaticClass(), u"",
                                  ClassOf<TZOLComponentPropertyEditor>());
    TZOLPropertyEditors::Register(TypeInfo<TAlphaColor>(), nullptr, u"",
                                  ClassOf<TZOLAlphaColorPropertyEditor>());
    TZOLPropertyEditors::Register(TypeInfo<TColor>(), nullptr, u"", ClassOf<TZOLColorPropertyEditor>());
    TZOLPropertyEditors::Register(TypeInfo<bool>(), nullptr, u"", ClassOf<TZOLBooleanPropertyEditor>());
    TZOLPropertyEditors::Register(TypeInfo<TFont*>(), nullptr, u"", ClassOf<TZOLFontPropertyEditor>());
    return true;
}();

} // namespace
