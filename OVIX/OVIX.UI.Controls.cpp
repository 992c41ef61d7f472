#include "OVIX.UI.Controls.h"

#include "OVIX.Background.h"

#include "Graphics.DC.h"
#include "Graphics.Font.h"
#include "RTL.Properties.h"
#include "UI.Menus.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.RTTI.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>

RTL_DEFINE_CLASS(TOVIXUIComponent);

RTL_PUBLISH(TOVIXUIControl)
{
    using C = TOVIXUIControl;
    P.Property(u"Enabled", &C::ControlEnabled, &C::SetControlEnabled);
    P.Property(u"Hint", &C::ControlHint, &C::SetControlHint);
    P.Property(u"Visible", &C::ControlVisible, &C::SetControlVisible);
}

RTL_PUBLISH(TOVIXUIWinControl)
{
    using C = TOVIXUIWinControl;
    P.Property(u"TabOrder", &C::ControlTabOrder, &C::SetControlTabOrder);
}

RTL_PUBLISH(TOVIXUIFont)
{
    using C = TOVIXUIFont;
    P.Property(u"Color", &C::Color, &C::SetColor);
    P.Property(u"AsText", &C::AsText, &C::SetAsText);
}

RTL_DEFINE_CLASS(TOVIXUIColorSchema);
RTL_DEFINE_CLASS(TOVIXUIMode);

namespace {

constexpr TRect NotGiven{-1, -1, -1, -1};
constexpr Integer MaxPlacementValue = 32767;

Integer Clamped(Integer AValue)
{
    return std::clamp(AValue, -MaxPlacementValue, MaxPlacementValue);
}

} // namespace

// ---- Conversions ----

Integer OVIXUIModifiers(TShiftState AShift)
{
    Integer Result = 0;
    if (AShift.Contains(TShiftStateItem::ssAlt)) Result |= 1;
    if (AShift.Contains(TShiftStateItem::ssCtrl)) Result |= 2;
    if (AShift.Contains(TShiftStateItem::ssShift)) Result |= 4;
    return Result;
}

Integer OVIXUIMouseButton(TMouseButton AButton)
{
    switch (AButton) {
    case TMouseButton::mbRight: return 1;
    case TMouseButton::mbMiddle: return 2;
    default: return 0;
    }
}

// ---- The component ----

TOVIXUIComponent::TOVIXUIComponent(IInterface* AEventsHandler, TComponent* AOwner, bool AOwnsObject)
    : TOVIXMappedObjectAdapter(nullptr, AOwnsObject), FEventsHandler(AEventsHandler), FOwner(AOwner)
{}

void TOVIXUIComponent::AfterConstruction()
{
    // Runs while the adapter still counts its creation's reference, so that the events fired here
    // cannot free it.
    if (TComponent* Component = CreateComponent(FOwner)) SetObject(Component);
    FOwner = nullptr;
    if (GetObject()) {
        MapProperties();
        BindEvents();
    }
    inherited::AfterConstruction();
}

void TOVIXUIComponent::BeforeDestruction()
{
    if (GetObject()) UnbindEvents();
    inherited::BeforeDestruction();
}

TComponent* TOVIXUIComponent::CreateComponent(TComponent*)
{
    return nullptr;
}

IInterface* TOVIXUIComponent::Sender()
{
    return static_cast<IOVIXPropertyList2*>(this);
}

void TOVIXUIComponent::NotifyChange()
{
    (void)Fire<IOVIXUIChangeEvents>([this](IOVIXUIChangeEvents* E) { E->OnChanged(Sender()); });
}

void TOVIXUIComponent::MapOwnOrObject(Integer APropertyID, UnicodeStringView AName)
{
    TObject* Object = GetObject();
    MapProperty(APropertyID, AName, TRTTI::FindProperty(Object, AName) ? Object : this);
}

void TOVIXUIComponent::MapIds(std::initializer_list<TOVIXUIPropertyName> AIds, TObject* AInstance)
{
    for (const TOVIXUIPropertyName& Id : AIds)
        MapProperty(Id.ID, Id.Name, TRTTI::FindProperty(AInstance, Id.Name) ? AInstance : this);
}

// ---- The control ----

TOVIXUIControl::TOVIXUIControl(IInterface* AEventsHandler, TComponent* AOwner)
    : TOVIXPropertyListOf(AEventsHandler, AOwner)
{}

void TOVIXUIControl::MapProperties()
{
    TZOLMargins* Margins = nullptr;
    if (TZOLControls::GetMargins(Control(), Margins)) Margins->SetAll(3);
    MapOwnOrObject(1, u"Enabled");
    MapOwnOrObject(2, u"Hint");
    MapOwnOrObject(3, u"Name");
    MapOwnOrObject(6, u"Visible");
}

Integer TOVIXUIControl::DPI()
{
    if (FDPIAware || !Control()) return 96;
    const Integer Dpi = zoGetCurrentDpi(Control());
    return Dpi > 0 ? Dpi : zoGetSystemDpi();
}

Integer TOVIXUIControl::Scale(Integer AValue)
{
    return zoScaleByDpi(Clamped(AValue), DPI());
}

Integer TOVIXUIControl::Unscale(Integer AValue)
{
    return zoUnscaleByDpi(AValue, DPI());
}

TRect TOVIXUIControl::ScaleRect(const TRect& R)
{
    return {Scale(R.Left), Scale(R.Top), Scale(R.Right), Scale(R.Bottom)};
}

TRect TOVIXUIControl::UnscaleRect(const TRect& R)
{
    return zoUnscaleRectByDpi(R, DPI());
}

HRESULT TOVIXUIControl::SetDPIAware(Integer AValue)
{
    FDPIAware = AValue != 0;
    return S_OK;
}

void TOVIXUIControl::Detach()
{
    if (GetObject()) UnbindEvents();
    SetObject(nullptr);
}

// Placement

HRESULT TOVIXUIControl::GetPlacement(TOVIXUIControlPlacement* APlacement)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    if (!APlacement) return E_POINTER;
    TControl* C = Control();
    APlacement->Alignment = Integer(C->Align());
    TZOLMargins* Margins = nullptr;
    if (TZOLControls::GetMargins(C, Margins))
        APlacement->AlignmentMargins = Margins->GetMargins();
    else
        APlacement->AlignmentMargins = UnscaleRect(TRect(C->Margins()->Left(), C->Margins()->Top(),
                                                         C->Margins()->Right(), C->Margins()->Bottom()));
    const TAnchors Anchors = C->Anchors();
    APlacement->Anchors = {Anchors.Contains(TAnchorKind::akLeft), Anchors.Contains(TAnchorKind::akTop),
                           Anchors.Contains(TAnchorKind::akRight), Anchors.Contains(TAnchorKind::akBottom)};
    APlacement->Bounds = C->Parent() ? UnscaleRect(C->BoundsRect()) : C->BoundsRect();
    return S_OK;
}

HRESULT TOVIXUIControl::SetPlacement(const TOVIXUIControlPlacement& APlacement)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    DoSetPlacement(APlacement);
    return S_OK;
}

void TOVIXUIControl::DoSetPlacement(const TOVIXUIControlPlacement& APlacement)
{
    TControl* C = Control();
    const bool HasBounds = APlacement.Bounds != NotGiven;
    if (FSubControlOptions && FSubControlOptions->Control() == C) {
        constexpr TZOLBorder Sides[] = {TZOLBorder::mTop, TZOLBorder::mBottom, TZOLBorder::mLeft,
                                        TZOLBorder::mRight};
        if (APlacement.Alignment >= 1 && APlacement.Alignment <= 4)
            FSubControlOptions->SetPosition(Sides[APlacement.Alignment - 1]);
        if (HasBounds) C->SetBoundsRect(ScaleRect(APlacement.Bounds));
        return;
    }
    if (auto* Background = dynamic_cast<TOVIXBackground*>(C->Parent())) {
        if (TOVIXBackgroundControl* Item = Background->FooterControls()->Find(C)) {
            const bool Left = APlacement.Alignment == 1 || APlacement.Alignment == 3;
            Item->SetAlignment(Left ? TAlignment::taLeftJustify : TAlignment::taRightJustify);
            if (HasBounds) C->SetWidth(Scale(APlacement.Bounds.Width()));
            return;
        }
    }
    const bool KnownAlign = APlacement.Alignment >= 0 && APlacement.Alignment <= Integer(TAlign::alClient);
    C->SetAlign(KnownAlign ? TAlign(APlacement.Alignment) : TAlign::alNone);
    if (HasBounds) C->SetBoundsRect(ScaleRect(APlacement.Bounds));
    if (C->Align() == TAlign::alNone) {
        const TRect& A = APlacement.Anchors;
        TAnchors Anchors;
        if (A.Left) Anchors.Include(TAnchorKind::akLeft);
        if (A.Top) Anchors.Include(TAnchorKind::akTop);
        if (A.Right) Anchors.Include(TAnchorKind::akRight);
        if (A.Bottom) Anchors.Include(TAnchorKind::akBottom);
        C->SetAnchors(Anchors);
    }
    if (APlacement.AlignmentMargins != NotGiven) {
        TZOLMargins* Margins = nullptr;
        if (TZOLControls::GetMargins(C, Margins)) {
            Margins->SetMargins(APlacement.AlignmentMargins);
        } else {
            const TRect M = ScaleRect(APlacement.AlignmentMargins);
            C->Margins()->SetMargins(M.Left, M.Top, M.Right, M.Bottom);
        }
    }
}

HRESULT TOVIXUIControl::GetPlacementConstraints(TOVIXUIControlPlacementConstraints* AConstraints)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    if (!AConstraints) return E_POINTER;
    return ApiBarrier([&] {
        const TSizeConstraints* K = Control()->Constraints();
        *AConstraints = {Unscale(K->MaxHeight()), Unscale(K->MaxWidth()), Unscale(K->MinHeight()),
                         Unscale(K->MinWidth())};
        return S_OK;
    });
}

HRESULT TOVIXUIControl::SetPlacementConstraints(const TOVIXUIControlPlacementConstraints& AConstraints)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier([&] {
        if (auto* W = dynamic_cast<TWinControl*>(Control())) (void)W->Handle();
        TSizeConstraints* K = Control()->Constraints();
        // The minimums go first, so that no new maximum meets an old, larger minimum.
        K->SetMinWidth(0);
        K->SetMinHeight(0);
        K->SetMaxHeight(std::max(0, Scale(AConstraints.MaxHeight)));
        K->SetMaxWidth(std::max(0, Scale(AConstraints.MaxWidth)));
        K->SetMinHeight(std::max(0, Scale(AConstraints.MinHeight)));
        K->SetMinWidth(std::max(0, Scale(AConstraints.MinWidth)));
        return S_OK;
    });
}

HRESULT TOVIXUIControl::ClientToScreen(TPoint* APoint)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    if (!APoint) return E_POINTER;
    *APoint = Control()->ClientToScreen({Scale(APoint->X), Scale(APoint->Y)});
    return S_OK;
}

HRESULT TOVIXUIControl::ScreenToClient(TPoint* APoint)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    if (!APoint) return E_POINTER;
    const TPoint P = Control()->ScreenToClient(*APoint);
    *APoint = {Unscale(P.X), Unscale(P.Y)};
    return S_OK;
}

HRESULT TOVIXUIControl::PaintTo(HDC ADC, Integer X, Integer Y)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    if (!ADC) return E_INVALIDARG;
    TControl* C = Control();
    if (auto* W = dynamic_cast<TWinControl*>(C)) {
        W->PaintTo(ADC, X, Y);
        return S_OK;
    }
    const UIDetail::TControlStateFlag PaintCopy(C, TControlStateItem::csPaintCopy);
    const TSavedDC Saved(ADC);
    POINT Org;
    GetViewportOrgEx(ADC, &Org);
    SetViewportOrgEx(ADC, Org.X + Scale(X), Org.Y + Scale(Y), nullptr);
    IntersectClipRect(ADC, 0, 0, C->Width(), C->Height());
    C->Perform(WM_ERASEBKGND, WPARAM(ADC), LPARAM(ADC));
    C->Perform(WM_PAINT, WPARAM(ADC));
    return S_OK;
}

HRESULT TOVIXUIControl::Invalidate()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    Control()->Invalidate();
    return S_OK;
}

// The parent and the popup menu

TInterfacePtr<IInterface> TOVIXUIControl::DoGetValueAsObject(Integer APropertyID)
{
    TInterfacePtr<IInterface> Result;
    switch (APropertyID) {
    case 4:
        if (TWinControl* Parent = Control()->Parent())
            (void)TZOLObjectLinks::Supports(Parent, IOVIXUIWinControl::IID, Result.ReleaseAndGetAddressOf());
        return Result;
    case 5:
        if (TPopupMenu* Menu = Control()->PopupMenu())
            (void)TZOLObjectLinks::Supports(Menu, IID_IOVIXUIPopupMenu, Result.ReleaseAndGetAddressOf());
        return Result;
    default: return inherited::DoGetValueAsObject(APropertyID);
    }
}

void TOVIXUIControl::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    TObject* Object = nullptr;
    switch (APropertyID) {
    case 4:
        if (ApiSucceeded(GetObjectFromInterface(AValue, TControl::StaticClass(), Object, true)) && Object)
            SetParentControl(static_cast<TControl*>(Object));
        return;
    case 5:
        if (ApiFailed(GetObjectFromInterface(AValue, TPopupMenu::StaticClass(), Object, true))) {
            AResult = E_INVALIDARG;
            return;
        }
        Control()->SetPopupMenu(static_cast<TPopupMenu*>(Object));
        return;
    default: inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    }
}

void TOVIXUIControl::NotifyParentAdapter(TControl* AParent, bool AAdding)
{
    TInterfacePtr<IOVIXUIControlContainer> Container;
    if (!AParent || !TZOLObjectLinks::Supports(AParent, Container)) return;
    if (AAdding)
        (void)Container->ControlAdding(this);
    else
        (void)Container->ControlRemoving(this);
}

void TOVIXUIControl::SetParentControl(TControl* AParent)
{
    TControl* C = Control();
    if (AParent == C) return;
    if (TZOLSubControlOptions* Options = TZOLSubControlOptions::FromControl(AParent)) {
        FSubControlOptions = Options;
        NotifyParentAdapter(C->Parent(), false);
        TOVIXUIControlPlacement Placement;
        (void)GetPlacement(&Placement);
        Options->SetControl(C);
        DoSetPlacement(Placement);
        NotifyParentAdapter(AParent, true);
        return;
    }
    auto* Parent = dynamic_cast<TWinControl*>(AParent);
    if (!Parent || Parent == C->Parent()) return;
    NotifyParentAdapter(C->Parent(), false);
    if (!C->Parent()) C->SetAlign(TAlign::alTop);
    C->SetParent(Parent);
    TInterfacePtr<IOVIXUIDPIAwareness> ParentAwareness;
    if (TZOLObjectLinks::Supports(Parent, ParentAwareness)) FDPIAware = ParentAwareness->GetDPIAware() != 0;
    if (const TPropInfo* AlignOrder = TRTTI::FindProperty(C, u"AlignOrder"))
        TRTTI::SetPropValueFromVariant(C, AlignOrder, Variant(Parent->ControlCount()));
    NotifyParentAdapter(Parent, true);
}

// Events

void TOVIXUIControl::BindEvents()
{
    TControl* C = Control();
    C->OnContextPopup = TContextPopupEvent(this, &TOVIXUIControl::ContextPopup);
    C->OnMouseDown = TMouseEvent(this, &TOVIXUIControl::MouseDown);
    C->OnMouseMove = TMouseMoveEvent(this, &TOVIXUIControl::MouseMove);
    C->OnMouseLeave = TNotifyEvent(this, &TOVIXUIControl::MouseLeave);
    C->OnMouseUp = TMouseEvent(this, &TOVIXUIControl::MouseUp);
    C->OnMouseWheel = TMouseWheelEvent(this, &TOVIXUIControl::MouseWheel);
    if (auto* Z = dynamic_cast<TZOLCustomControl*>(C))
        Z->OnBoundsChanged = TNotifyEvent(this, &TOVIXUIControl::BoundsChanged);
    else if (auto* G = dynamic_cast<TZOLGraphicControl*>(C))
        G->OnBoundsChanged = TNotifyEvent(this, &TOVIXUIControl::BoundsChanged);
    if (TNotifyEvent* Change = ChangeEventSource()) *Change = TNotifyEvent(this, &TOVIXUIControl::ChangeEvent);
}

void TOVIXUIControl::UnbindEvents()
{
    TControl* C = Control();
    if (TNotifyEvent* Change = ChangeEventSource()) *Change = nullptr;
    C->OnContextPopup = nullptr;
    C->OnMouseDown = nullptr;
    C->OnMouseMove = nullptr;
    C->OnMouseLeave = nullptr;
    C->OnMouseUp = nullptr;
    C->OnMouseWheel = nullptr;
    if (auto* Z = dynamic_cast<TZOLCustomControl*>(C))
        Z->OnBoundsChanged = nullptr;
    else if (auto* G = dynamic_cast<TZOLGraphicControl*>(C))
        G->OnBoundsChanged = nullptr;
}

void TOVIXUIControl::ContextPopup(TObject*, TPoint MousePos, bool& Handled)
{
    (void)Fire<IOVIXUIPopupMenuEvents>([&](IOVIXUIPopupMenuEvents* E) {
        Handled = E->OnContextPopup(Sender(), Unscale(MousePos.X), Unscale(MousePos.Y));
    });
}

void TOVIXUIControl::MouseDown(TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    const bool Double = Shift.Contains(TShiftStateItem::ssDouble);
    (void)Fire<IOVIXUIMouseEvents>([&](IOVIXUIMouseEvents* E) {
        if (Double)
            E->OnMouseDoubleClick(Sender(), OVIXUIMouseButton(Button), Unscale(X), Unscale(Y), OVIXUIModifiers(Shift));
        else
            E->OnMouseDown(Sender(), OVIXUIMouseButton(Button), Unscale(X), Unscale(Y), OVIXUIModifiers(Shift));
    });
}

void TOVIXUIControl::MouseMove(TObject*, TShiftState Shift, Integer X, Integer Y)
{
    (void)Fire<IOVIXUIMouseEvents>(
        [&](IOVIXUIMouseEvents* E) { E->OnMouseMove(Sender(), Unscale(X), Unscale(Y), OVIXUIModifiers(Shift)); });
}

void TOVIXUIControl::MouseLeave(TObject*)
{
    (void)Fire<IOVIXUIMouseEvents>([&](IOVIXUIMouseEvents* E) { E->OnMouseLeave(Sender()); });
}

void TOVIXUIControl::MouseUp(TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    (void)Fire<IOVIXUIMouseEvents>([&](IOVIXUIMouseEvents* E) {
        E->OnMouseUp(Sender(), OVIXUIMouseButton(Button), Unscale(X), Unscale(Y), OVIXUIModifiers(Shift));
    });
}

void TOVIXUIControl::MouseWheel(TObject*, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)
{
    const TPoint P = Control()->ScreenToClient(MousePos);
    (void)Fire<IOVIXUIMouseWheelEvents>([&](IOVIXUIMouseWheelEvents* E) {
        Handled = E->OnMouseWheel(Sender(), WheelDelta, Unscale(P.X), Unscale(P.Y), OVIXUIModifiers(Shift));
    });
}

void TOVIXUIControl::BoundsChanged(TObject*)
{
    (void)Fire<IOVIXUIPlacementEvents>([&](IOVIXUIPlacementEvents* E) { E->OnBoundsChanged(Sender()); });
}

// ---- The windowed control ----

TOVIXUIWinControl::TOVIXUIWinControl(IInterface* AEventsHandler, TComponent* AOwner)
    : TOVIXUIControlOf(AEventsHandler, AOwner)
{}

void TOVIXUIWinControl::MapProperties()
{
    inherited::MapProperties();
    MapOwnOrObject(22, u"TabOrder");
}

void TOVIXUIWinControl::Detach()
{
    inherited::Detach();
    FControls.clear();
}

void TOVIXUIWinControl::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    if (APropertyID == 21)
        AValue = Variant(WinControl()->Focused());
    else
        inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
}

void TOVIXUIWinControl::DoBeginUpdate()
{
    if (GetObject()) WinControl()->DisableAlign();
}

void TOVIXUIWinControl::DoEndUpdate()
{
    if (GetObject()) WinControl()->EnableAlign();
}

HRESULT TOVIXUIWinControl::GetControl(Integer AIndex, const TGUID& AIID, void** AObj)
{
    if (!AObj) return E_POINTER;
    *AObj = nullptr;
    if (AIndex < 0 || AIndex >= GetControlCount()) return E_INVALIDARG;
    return FControls[size_t(AIndex)]->QueryInterface(AIID, AObj);
}

HWND TOVIXUIWinControl::GetHandle()
{
    if (!IsMainThread() || !GetObject()) return nullptr;
    return WinControl()->Handle();
}

Integer TOVIXUIWinControl::HasHandle()
{
    return GetObject() && WinControl()->HandleAllocated() ? -1 : 0;
}

HRESULT TOVIXUIWinControl::SetFocus()
{
    if (!IsMainThread()) return E_ACCESSDENIED;
    if (!GetObject()) return E_HANDLE;
    try {
        if (WinControl()->CanFocus()) WinControl()->SetFocus();
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT TOVIXUIWinControl::ControlAdding(IOVIXUIControl* AControl)
{
    if (!AControl) return E_INVALIDARG;
    const auto Found = std::find(FControls.begin(), FControls.end(), AControl);
    if (Found == FControls.end()) FControls.emplace_back(AControl);
    return S_OK;
}

HRESULT TOVIXUIWinControl::ControlRemoving(IOVIXUIControl* AControl)
{
    const auto Found = std::find(FControls.begin(), FControls.end(), AControl);
    if (Found != FControls.end()) FControls.erase(Found);
    return S_OK;
}

void TOVIXUIWinControl::BindEvents()
{
    inherited::BindEvents();
    TWinControl* W = WinControl();
    W->OnEnter = TNotifyEvent(this, &TOVIXUIWinControl::Enter);
    W->OnExit = TNotifyEvent(this, &TOVIXUIWinControl::Exit);
    W->OnKeyDown = TKeyEvent(this, &TOVIXUIWinControl::KeyDown);
    W->OnKeyPress = TKeyPressEvent(this, &TOVIXUIWinControl::KeyPress);
    W->OnKeyUp = TKeyEvent(this, &TOVIXUIWinControl::KeyUp);
    W->OnContextPopup = TContextPopupEvent(this, &TOVIXUIWinControl::WinContextPopup);
}

void TOVIXUIWinControl::UnbindEvents()
{
    TWinControl* W = WinControl();
    W->OnEnter = nullptr;
    W->OnExit = nullptr;
    W->OnKeyDown = nullptr;
    W->OnKeyPress = nullptr;
    W->OnKeyUp = nullptr;
    inherited::UnbindEvents();
}

void TOVIXUIWinControl::Enter(TObject*)
{
    (void)Fire<IOVIXUIKeyboardEvents>([&](IOVIXUIKeyboardEvents* E) { E->OnEnter(Sender()); });
}

void TOVIXUIWinControl::Exit(TObject*)
{
    (void)Fire<IOVIXUIKeyboardEvents>([&](IOVIXUIKeyboardEvents* E) { E->OnExit(Sender()); });
}

void TOVIXUIWinControl::KeyDown(TObject*, Word& Key, TShiftState Shift)
{
    Word Value = Key;
    if (Fire<IOVIXUIKeyboardEvents>(
            [&](IOVIXUIKeyboardEvents* E) { E->OnKeyDown(Sender(), Value, OVIXUIModifiers(Shift)); }))
        Key = Value;
}

void TOVIXUIWinControl::KeyPress(TObject*, Char& Key)
{
    Char Value = Key;
    if (Fire<IOVIXUIKeyboardEvents>([&](IOVIXUIKeyboardEvents* E) { E->OnKeyPress(Sender(), Value); })) Key = Value;
}

void TOVIXUIWinControl::KeyUp(TObject*, Word& Key, TShiftState Shift)
{
    Word Value = Key;
    if (Fire<IOVIXUIKeyboardEvents>(
            [&](IOVIXUIKeyboardEvents* E) { E->OnKeyUp(Sender(), Value, OVIXUIModifiers(Shift)); }))
        Key = Value;
}

void TOVIXUIWinControl::WinContextPopup(TObject*, TPoint MousePos, bool& Handled)
{
    bool Result = false;
    if (Fire<IOVIXUIPopupMenuEvents>(
            [&](IOVIXUIPopupMenuEvents* E) { Result = E->OnContextPopup(Sender(), MousePos.X, MousePos.Y); }) &&
        Result)
        Handled = true;
}

// ---- Font ----

TOVIXUIFont::TOVIXUIFont(IInterface* AEventsHandler, TComponent* AOwner)
    : TOVIXPropertyListOf(AEventsHandler, AOwner, true), FFont(TFont::Create())
{
    FFont->SetPixelsPerInch(96);
}

TOVIXUIFont::~TOVIXUIFont()
{
    delete FFont;
}

TComponent* TOVIXUIFont::CreateComponent(TComponent* AOwner)
{
    return TComponent::Create(AOwner);
}

TObject* TOVIXUIFont::GetObject()
{
    return inherited::GetObject() ? FFont : nullptr;
}

void TOVIXUIFont::MapProperties()
{
    MapProperty(1, u"Name", FFont);
    MapProperty(2, u"Color", this);
    MapProperty(3, u"Style", FFont);
    MapProperty(4, u"Size", FFont);
    MapProperty(5, u"AsText", this);
}

Cardinal TOVIXUIFont::Color() const
{
    return Cardinal(zoColorToAlphaColor(FFont->GetColor()));
}

void TOVIXUIFont::SetColor(Cardinal AValue)
{
    FFont->SetColor(zoAlphaColorToColor(TAlphaColor(AValue)));
}

UnicodeString TOVIXUIFont::AsText() const
{
    return zoFontToString(FFont->GetName(), Integer(FFont->GetColor()), FFont->GetHeight(), FFont->GetStyle());
}

void TOVIXUIFont::SetAsText(const UnicodeString& AValue)
{
    UnicodeString Name;
    Integer Color = 0;
    Integer Height = 0;
    TFontStyles Style;
    zoStringToFont(AValue, Name, Color, Height, Style);
    FFont->SetName(Name);
    FFont->SetColor(TColor(Color));
    FFont->SetHeight(Height);
    FFont->SetStyle(Style);
}

// ---- Colour schema ----

HRESULT TOVIXUIColorSchema::ApplyToAlphaColor(Cardinal* AColor)
{
    if (!AColor) return E_POINTER;
    TAlphaColor Color = TAlphaColor(*AColor);
    TZOLColors::ApplyColorSchema(Color, TZOLApplication::ColorSchema());
    *AColor = Cardinal(Color);
    return S_OK;
}

HRESULT TOVIXUIColorSchema::ApplyToColor(Integer* AColor)
{
    if (!AColor) return E_POINTER;
    TColor Color = TColor(*AColor);
    TZOLColors::ApplyColorSchema(Color, TZOLApplication::ColorSchema());
    *AColor = Integer(Color);
    return S_OK;
}

HRESULT TOVIXUIColorSchema::ApplyToPixels(void* APixels, Integer ACount)
{
    if (ACount <= 0) return S_OK;
    if (!APixels) return E_POINTER;
    TZOLColors::ApplyColorSchema(static_cast<TZOLPixel32*>(APixels), ACount, TZOLApplication::ColorSchema());
    return S_OK;
}

HRESULT TOVIXUIColorSchema::ApplyToImage(IInterface* AImage)
{
    TInterfacePtr<IZOLImage> Image;
    if (!Supports(AImage, Image) || !Image->GetImage()) return S_OK;
    TInterfacePtr<IZOLColorSchema> Target;
    if (Supports(static_cast<TObject*>(Image->GetImage()), Target))
        Target->ApplyColorSchema(TZOLApplication::ColorSchema());
    return S_OK;
}

// ---- UI mode ----

void TOVIXUIMode::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    switch (APropertyID) {
    case 1: {
        const TZOLColorSchema Schema = TZOLApplication::ColorSchema();
        AValue = Variant(Schema.IsAssigned() ? Integer(zoApplyColorSchema(TAlphaColor(0xFFFF0000), Schema)) : 0);
        return;
    }
    case 2: AValue = Variant(TZOLApplication::TargetDPI()); return;
    case 3: AValue = Variant(TZOLApplication::IsDarkMode() ? 1 : 0); return;
    default: inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
    }
}

// ---- Custom drawing ----

bool TOVIXUICustomDraw::Draw(IInterface* ASender, IInterface* AEventsHandler, TCanvas* ACanvas, const TRect& R)
{
    TInterfacePtr<IOVIXUIDrawEvents> Events;
    if (!Supports(AEventsHandler, Events)) return false;
    try {
        Events->OnDraw(ASender, ACanvas->GetHandle(), R);
    } catch (...) {
        TOVIXCore::HandlePluginException();
    }
    return true;
}
