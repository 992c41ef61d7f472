#include "ZOL.UI.Controls.Buttons.h"

#include "ZOL.UI.ImageList.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLStyleButton)
{
    using C = TZOLStyleButton;
    const char16_t* Names[] = {u"ColorText", u"ColorTextHover", u"ColorTextPressed", u"ColorTextDisabled"};
    for (Integer Index = 0; Index < 4; ++Index)
        P.Property(Names[Index], &C::GetColor, &C::SetColor).Index(Index).Stored(&C::IsColorStored);
    P.Property(u"Texture", &C::GetTexture, &C::SetTexture).Index(0).Stored(&C::IsTextureStored);
}

RTL_REGISTER_CLASS(TZOLSimpleButtonSubClass);
RTL_REGISTER_CLASS(TZOLButtonSubClass);

RTL_PUBLISH(TZOLCustomButton)
{
    using C = TZOLCustomButton;
    P.Property(u"Action", &C::Action, &C::SetAction);
    P.Property(u"Alignment", &C::Alignment, &C::SetAlignment).Default(TAlignment::taCenter);
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Cursor", &C::Cursor, &C::SetCursor).Default(crHandPoint);
    P.Property(u"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(true);
    P.Property(u"FocusOnClick", &C::FocusOnClick, static_cast<void (C::*)(bool)>(&C::SetFocusOnClick))
        .Default(true);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"ShowCaption", &C::ShowCaption, &C::SetShowCaption).Default(true);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"TabStop", &C::TabStop, &C::SetTabStop).Default(true);
    P.Property(u"OnMouseEnter", &C::OnMouseEnter, &C::OnMouseEnter);
}

RTL_PUBLISH(TZOLSimpleButton)
{
    using C = TZOLSimpleButton;
    P.Property(u"Cancel", &C::Cancel, &C::SetCancel).Default(false);
    P.Property(u"Default", &C::Default, &C::SetDefault).Default(false);
    P.Property(u"Down", &C::Down, &C::SetDown).Default(false);
    P.Property(u"Glyph", &C::Glyph, &C::SetGlyph).Stored(&C::IsGlyphStored);
    P.Property(u"ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1).Stored(&C::IsImageIndexStored);
    P.Property(u"Images", &C::Images, &C::SetImages);
    P.Property(u"ModalResult", &C::ModalResult, &C::SetModalResult).Default(0);
    P.Property(u"OnPaint", &C::OnPaint, &C::OnPaint);
}

RTL_REGISTER_CLASS(TZOLSimpleButtonActionLink);

RTL_PUBLISH(TZOLButton)
{
    using C = TZOLButton;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    P.Property(u"DropDownMenu", &C::DropDownMenu, &C::SetDropDownMenu);
    P.Property(u"Kind", &C::Kind, &C::SetKind).Default(TZOLButtonKind::sbkNormal);
    P.Property(u"OnDropDownClick", &C::OnDropDownClick, &C::OnDropDownClick);
}

namespace {

bool IsDestroying(const TComponent* AComponent)
{
    return AComponent->ComponentState().Contains(TComponentStateItem::csDestroying);
}

TRect Deflated(const TRect& R, const TRect& Offsets)
{
    return Rect(R.Left + Offsets.Left, R.Top + Offsets.Top, R.Right - Offsets.Right,
                R.Bottom - Offsets.Bottom);
}

void SetOpaque(TControl* Control, bool Opaque)
{
    TControlStyle Style = Control->ControlStyle();
    if (Opaque)
        Style.Include(TControlStyleItem::csOpaque);
    else
        Style.Exclude(TControlStyleItem::csOpaque);
    Control->SetControlStyle(Style);
}

bool HoldsImage(const TZOLResourceTexture* Texture)
{
    return Texture->Image() && !Texture->Image()->IsEmpty();
}

TRect Centred(const TRect& R, const TSize& S)
{
    return ::Bounds(R.Left + (R.Width() - S.cx) / 2, R.Top + (R.Height() - S.cy) / 2, S.cx, S.cy);
}

} // namespace

// ---- TZOLStyleButton ----

void TZOLStyleButton::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"Buttons.Colors.Text", false);
    GetColor(1)->InitializeDefaults(u"Buttons.Colors.TextHover", false);
    GetColor(2)->InitializeDefaults(u"Buttons.Colors.TextPressed", false);
    GetColor(3)->InitializeDefaults(u"Buttons.Colors.TextDisabled", false);
    InitializeTextures();
}

void TZOLStyleButton::InitializeTextures()
{
    GetTexture(0)->InitializeDefaults(u"Buttons.Textures.Button");
}

void TZOLStyleButton::Draw(TCanvas* Canvas, const TRect& R, TZOLButtonState State, Integer Part)
{
    TZOLSkinImageSetItem* Image = Texture()->Image();
    const bool Split = Image && Image->FrameCount() >= 15;
    Texture()->Draw(Canvas, R, Integer(State) + (Split ? 5 * Part : 0));
}

void TZOLStyleButton::DrawCheckBox(TCanvas* Canvas, const TRect& R, TZOLButtonState State,
                                   TCheckBoxState CheckState)
{
    Texture()->Draw(Canvas, R, Integer(State) + 5 * Integer(CheckState));
}

TColor TZOLStyleButton::GetTextColor(TZOLButtonState State) const
{
    TZOLResourceColor* Color = nullptr;
    switch (State) {
    case TZOLButtonState::absHover:
        Color = ColorTextHover();
        break;
    case TZOLButtonState::absPressed:
        Color = ColorTextPressed();
        break;
    case TZOLButtonState::absDisabled:
        Color = ColorTextDisabled();
        break;
    default:
        break;
    }
    if (Color && !zoAlphaColorIsDefault(Color->GetValue())) return Color->GetAsColor();
    return ColorText()->GetAsColor();
}

TRect TZOLStyleButton::GetContentOffsets() const
{
    TZOLSkinImageSetItem* Image = Texture()->Image();
    return Image ? zoScaleRectByDpi(Image->ContentOffsets(), TargetDPI()) : TRect();
}

TSize TZOLStyleButton::GetTextureSize() const
{
    return Texture()->GetFrameSize();
}

// ---- TZOLSimpleButtonSubClass ----

TZOLSimpleButtonSubClass::TZOLSimpleButtonSubClass(IZOLControl* AOwner, TZOLStyleButton* AStyle)
    : TImplements(AOwner), FStyle(AStyle)
{
    FState = GetState();
}

void TZOLSimpleButtonSubClass::BeforeDestruction()
{
    if (TZOLAnimationManager* Manager = AnimationManager())
        Manager->RemoveOwner(static_cast<IZOLAnimateControl*>(this));
    if (HasFlag(FlagInClick)) throw EInvalidOperation(SZOLDestroyInClick);
    inherited::BeforeDestruction();
}

void TZOLSimpleButtonSubClass::SetCaption(const UnicodeString& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    FullRefresh();
}

void TZOLSimpleButtonSubClass::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    Refresh();
}

bool TZOLSimpleButtonSubClass::HasFlag(Integer Index) const
{
    return Index >= 0 && Index < 8 && (FFlags >> Index & 1) != 0;
}

void TZOLSimpleButtonSubClass::SetFlag(Integer Index, bool Value)
{
    if (Index < 0 || Index >= 8 || HasFlag(Index) == Value) return;
    FFlags = Byte(Value ? FFlags | 1 << Index : FFlags & ~(1 << Index));
    if (Index == FlagFocused && !Value) FFlags = Byte(FFlags & ~(1 << FlagPressed));
    UpdateState();
}

TZOLButtonState TZOLSimpleButtonSubClass::GetState()
{
    if (!HasFlag(FlagEnabled) || (OwnerControl() && !OwnerControl()->GetEnabled()))
        return TZOLButtonState::absDisabled;
    if (HasFlag(FlagPressed) || HasFlag(FlagDown)) return TZOLButtonState::absPressed;
    if (HasFlag(FlagHover)) return TZOLButtonState::absHover;
    if (HasFlag(FlagFocused) || HasFlag(FlagDefault)) return TZOLButtonState::absActive;
    return TZOLButtonState::absNormal;
}

void TZOLSimpleButtonSubClass::UpdateState()
{
    const TZOLButtonState New = GetState();
    if (New == FState) return;
    const bool Fades = CanAnimate() && !FButtonRect.IsEmpty() && FState == TZOLButtonState::absHover &&
                       (New == TZOLButtonState::absNormal || New == TZOLButtonState::absActive);
    if (Fades) {
        TZOLBitmapAnimation* Fade = TZOLBitmapAnimation::Create(
            static_cast<IZOLAnimateControl*>(this), Rect(0, 0, FButtonRect.Width(), FButtonRect.Height()),
            TZOLAnimatorFadeOut::Create());
        const TZOLRenderFrameProc Render(this, &TZOLSimpleButtonSubClass::DrawStateBackground);
        Fade->RenderFrame1(Render);
        FState = New;
        Fade->RenderFrame2(Render);
        Fade->Run();
    }
    FState = New;
    StateChanged();
    Invalidate();
}

void TZOLSimpleButtonSubClass::StateChanged()
{
    if (FState == TZOLButtonState::absHover) Application()->CancelHint();
}

void TZOLSimpleButtonSubClass::Click()
{
    SetFlag(FlagInClick, true);
    try {
        if (OnClick) OnClick(this);
    } catch (...) {
        SetFlag(FlagInClick, false);
        throw;
    }
    SetFlag(FlagInClick, false);
}

TColor TZOLSimpleButtonSubClass::GetTextColor()
{
    return FStyle->GetTextColor(FState);
}

bool TZOLSimpleButtonSubClass::IsTransparent()
{
    TZOLSkinImageSetItem* Image = FStyle->Texture()->Image();
    return Image && Image->HasAlpha();
}

void TZOLSimpleButtonSubClass::GetPreferredSize(Integer& Width, Integer& Height)
{
    if (FCaption.empty()) {
        Width = Height = 0;
        return;
    }
    const TSize S = zoMeasureText(OwnerControl()->GetFont(), StripHotkey(FCaption));
    Width = S.cx;
    Height = S.cy;
}

void TZOLSimpleButtonSubClass::Calculate(const TRect& R)
{
    TZOLControlSubClass::Calculate(R);
    FButtonRect = R;
    FFocusRect = R;
    FTextRect = R;
}

void TZOLSimpleButtonSubClass::PrepareCanvas(TCanvas* Canvas)
{
    zoAssignFontToCanvas(Canvas, OwnerControl()->GetFont());
    Canvas->GetFont()->SetColor(GetTextColor());
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
}

void TZOLSimpleButtonSubClass::Draw(TCanvas* Canvas)
{
    HRGN Saved = nullptr;
    if (!zoBeginClippedDraw(Canvas, Bounds(), Saved)) return;
    try {
        PrepareCanvas(Canvas);
        TZOLAnimationManager* Manager = AnimationManager();
        if (!Manager || !Manager->Draw(static_cast<IZOLAnimateControl*>(this), Canvas, FButtonRect))
            DrawBackground(Canvas, FButtonRect);
        if (HasFlag(FlagFocused)) DrawFocusRect(Canvas);
        DrawContent(Canvas);
    } catch (...) {
        zoEndClippedDraw(Canvas, Saved);
        throw;
    }
    zoEndClippedDraw(Canvas, Saved);
}

void TZOLSimpleButtonSubClass::DrawStateBackground(TCanvas* Canvas, const TRect& R)
{
    DrawBackground(Canvas, R);
}

void TZOLSimpleButtonSubClass::DrawBackground(TCanvas* Canvas, const TRect& R)
{
    FStyle->Draw(Canvas, R, FState, 0);
}

void TZOLSimpleButtonSubClass::DrawFocusRect(TCanvas* Canvas)
{
    zoDrawFocusRect(Canvas, FFocusRect, GetTextColor());
}

void TZOLSimpleButtonSubClass::DrawContent(TCanvas* Canvas)
{
    if (FCaption.empty()) return;
    Canvas->GetFont()->SetColor(GetTextColor());
    // The mnemonic marker is not shown; "&&" shows one "&".
    zoTextDraw(Canvas, StripHotkey(FCaption), FTextRect, FAlignment, TVerticalAlignment::taVerticalCenter,
               true, false, false);
}

void TZOLSimpleButtonSubClass::KeyDown(Word& Key, TShiftState)
{
    if (Key == VK_SPACE && HasFlag(FlagFocused)) {
        SetFlag(FlagPressed, true);
        Key = 0;
    }
}

void TZOLSimpleButtonSubClass::KeyUp(Word& Key, TShiftState)
{
    if (Key == VK_ESCAPE)
        SetFlag(FlagPressed, false);
    else if (Key == VK_SPACE && HasFlag(FlagPressed)) {
        Click();
        SetFlag(FlagPressed, false);
    }
}

void TZOLSimpleButtonSubClass::MouseDown(TMouseButton Button, TShiftState, TPoint P)
{
    if (HasFlag(FlagEnabled)) SetFlag(FlagPressed, Button == TMouseButton::mbLeft && Bounds().Contains(P));
}

void TZOLSimpleButtonSubClass::MouseMove(TShiftState Shift, TPoint P)
{
    SetFlag(FlagHover,
            HasFlag(FlagEnabled) && Bounds().Contains(P) && !Shift.Contains(TShiftStateItem::ssLeft));
}

void TZOLSimpleButtonSubClass::MouseUp(TMouseButton Button, TShiftState, TPoint P)
{
    if (!HasFlag(FlagPressed)) return;
    if (Button == TMouseButton::mbLeft && Bounds().Contains(P)) Click();
    SetFlag(FlagPressed, false);
}

void TZOLSimpleButtonSubClass::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_ENABLEDCHANGED)
        UpdateState();
    else if (Message.Msg == CM_CANCELMODE)
        SetFlag(FlagPressed, false);
}

void TZOLSimpleButtonSubClass::Animate()
{
    if (!OwnerControl()) return;
    OwnerControl()->InvalidateRect(FButtonRect);
    OwnerControl()->Update();
}

// ---- TZOLButtonSubClass ----

TZOLButtonSubClass::TZOLButtonSubClass(IZOLControl* AOwner, TZOLStyleButton* AStyle)
    : TZOLSimpleButtonSubClass(AOwner, AStyle)
{}

void TZOLButtonSubClass::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Invalidate();
}

TZOLGlyph* TZOLButtonSubClass::GetGlyph()
{
    TInterfacePtr<IZOLGlyph> Host;
    return Supports(dynamic_cast<TObject*>(OwnerControl()), Host) ? Host->GetGlyph() : nullptr;
}

bool TZOLButtonSubClass::HasImage()
{
    if (FPart == PartArrow) return false;
    if (FImages && FImageIndex >= 0) return true;
    return GetGlyph() != nullptr;
}

TSize TZOLButtonSubClass::ImageSize()
{
    if (TZOLGlyph* Glyph = GetGlyph(); Glyph && !(FImages && FImageIndex >= 0)) return Glyph->GetFrameSize();
    return GetImageListSize(FImages, OwnerControl()->GetCurrentDpi());
}

void TZOLButtonSubClass::Calculate(const TRect& R)
{
    TZOLSimpleButtonSubClass::Calculate(R);
    TRect Rc = Deflated(Bounds(), Style()->GetContentOffsets());
    SetFocusRect(Rc);
    Rc = Deflated(Rc, Rect(1, 1, 1, 1));
    FArrowRect = {};
    FImageRect = {};
    if (FHasArrow) CalculateArrowRect(Rc);
    if (HasImage()) CalculateImageRect(Rc);
    CalculateTextRect(Rc);
}

void TZOLButtonSubClass::CalculateArrowRect(TRect& R)
{
    if (FPart == PartArrow) {
        FArrowRect = R;
        return;
    }
    const Integer Dpi = OwnerControl()->GetCurrentDpi();
    const Integer I = zoScaleByDpi(5, Dpi);
    const Integer W = zoGetArrowSize(TZOLArrowKind::makBottom, Dpi).cx;
    FArrowRect = Rect(R.Right - I - W, R.Top, R.Right - I, R.Bottom);
    if (FArrowRect.Left < R.Left + I) FArrowRect = Rect(R.Left + (R.Width() - W) / 2, R.Top, 0, R.Bottom);
    FArrowRect.Right = FArrowRect.Left + W;
    R.Right = FArrowRect.Left - I;
}

void TZOLButtonSubClass::CalculateImageRect(TRect& R)
{
    const TSize S = ImageSize();
    if (Caption().empty())
        FImageRect = Centred(R, S);
    else
        FImageRect = ::Bounds(R.Left, R.Top + (R.Height() - S.cy) / 2, S.cx, S.cy);
    R.Left = FImageRect.Right + zoScaleByDpi(5, OwnerControl()->GetCurrentDpi());
}

void TZOLButtonSubClass::CalculateTextRect(TRect& R)
{
    const Integer One = zoScaleByDpi(1, OwnerControl()->GetCurrentDpi());
    SetTextRect(Rect(R.Left + One, R.Top, R.Right - One, R.Bottom));
}

void TZOLButtonSubClass::GetPreferredSize(Integer& Width, Integer& Height)
{
    TZOLSimpleButtonSubClass::GetPreferredSize(Width, Height);
    const Integer Dpi = OwnerControl()->GetCurrentDpi();
    const Integer Gap = zoScaleByDpi(5, Dpi);
    if (FHasArrow) Width += zoGetArrowSize(TZOLArrowKind::makBottom, Dpi).cx + Gap;
    if (HasImage()) {
        const TSize S = ImageSize();
        Width += S.cx + Gap;
        Height = std::max(Height, Integer(S.cy));
    }
    const TRect Offsets = Style()->GetContentOffsets();
    const Integer Frame = 2 + 2 * zoScaleByDpi(1, Dpi);
    Height += Frame + Offsets.Top + Offsets.Bottom;
    Width += Frame + Offsets.Left + Offsets.Right;
}

void TZOLButtonSubClass::KeyDown(Word& Key, TShiftState Shift)
{
    if (FPart == PartArrow && zoIsDropDownShortcut(Key, Shift)) {
        SetFlag(FlagPressed, true);
        Click();
        SetFlag(FlagPressed, false);
        Key = 0;
        return;
    }
    TZOLSimpleButtonSubClass::KeyDown(Key, Shift);
}

void TZOLButtonSubClass::DrawBackground(TCanvas* Canvas, const TRect& R)
{
    Style()->Draw(Canvas, R, State(), FPart);
}

void TZOLButtonSubClass::DrawContent(TCanvas* Canvas)
{
    TZOLSimpleButtonSubClass::DrawContent(Canvas);
    const bool Enabled = State() != TZOLButtonState::absDisabled;
    if (FHasArrow)
        zoDrawArrow(Canvas, FArrowRect, GetTextColor(), TZOLArrowKind::makBottom,
                    OwnerControl()->GetCurrentDpi());
    if (FImageRect.IsEmpty()) return;
    if (FImages && FImageIndex >= 0)
        DrawImageListItem(Canvas, FImageRect, FImages, FImageIndex, Enabled, true);
    else if (TZOLGlyph* Glyph = GetGlyph())
        Glyph->Draw(Canvas, FImageRect, Enabled, 255);
}

// ---- TZOLCustomButton ----

TZOLCustomButton::TZOLCustomButton(TComponent* AOwner) : TZOLCustomControl(AOwner)
{
    SetCursor(crHandPoint);
    SetFocusOnClick(true);
    SetDoubleBuffered(true);
    SetTabStop(true);
    SetControlStyle(ControlStyle() -
                    TControlStyle{TControlStyleItem::csClickEvents, TControlStyleItem::csDoubleClicks});
    SetBounds(Left(), Top(), 100, 25);
}

TZOLCustomButton::~TZOLCustomButton()
{
    delete FStyle;
}

void TZOLCustomButton::AfterConstruction()
{
    FStyle = CreateStyle();
    RegisterSubClass(FSubClass, CreateSubClass());
    FSubClass->OnClick = TNotifyEvent(this, &TZOLCustomButton::SubClassClick);
    inherited::AfterConstruction();
    BoundsChanged();
}

void TZOLCustomButton::BeforeDestruction()
{
    if (TZOLControlSubClasses* Engines = SubClasses())
        for (Integer I = 0; I < Engines->Count(); ++I)
            if (auto* Engine = dynamic_cast<TZOLSimpleButtonSubClass*>(Engines->Items(I));
                Engine && Engine->HasFlag(TZOLSimpleButtonSubClass::FlagInClick))
                throw EInvalidOperation(SZOLDestroyInClick);
    ForgetSubClasses();
    inherited::BeforeDestruction();
}

void TZOLCustomButton::ForgetSubClasses()
{
    FSubClass = nullptr;
}

void TZOLCustomButton::SetShowCaption(bool Value)
{
    if (FShowCaption == Value) return;
    FShowCaption = Value;
    Perform(CM_TEXTCHANGED);
}

void TZOLCustomButton::Calculate(const TRect& R)
{
    FSubClass->Calculate(R);
}

void TZOLCustomButton::BoundsChanged()
{
    inherited::BoundsChanged();
    if (FSubClass && !IsDestroying(this)) Calculate(ClientRect());
}

bool TZOLCustomButton::DialogChar(TMessage& Message)
{
    if (!FSubClass || !IsAccel(Word(Message.WParam), Caption()) || !CanFocus()) return false;
    SetFocusOnClick();
    FSubClass->Click();
    return true;
}

void TZOLCustomButton::DoGetHint(TPoint P, UnicodeString& AHint)
{
    if (!FShowCaption && AHint.empty()) AHint = Caption();
    inherited::DoGetHint(P, AHint);
}

void TZOLCustomButton::FocusChanged()
{
    if (!FSubClass) return;
    FSubClass->SetFlag(TZOLSimpleButtonSubClass::FlagFocused,
                       !ComponentState().Contains(TComponentStateItem::csDesigning) && Focused());
}

void TZOLCustomButton::WMKillFocus(TMessage& Message)
{
    inherited::WMKillFocus(Message);
    // The window still holds the focus while it is told it loses it.
    if (FSubClass) FSubClass->SetFlag(TZOLSimpleButtonSubClass::FlagFocused, false);
}

void TZOLCustomButton::UpdateTransparency()
{
    SetOpaque(this, !FSubClass || !FSubClass->IsTransparent());
}

void TZOLCustomButton::Paint()
{
    SubClasses()->Draw(Canvas());
}

void TZOLCustomButton::CMHintShow(TMessage& Message)
{
    if (FSubClass && FSubClass->HasFlag(TZOLSimpleButtonSubClass::FlagPressed)) {
        Message.Result = 1;
        return;
    }
    inherited::CMHintShow(Message);
}

void TZOLCustomButton::CMTextChanged(TMessage& Message)
{
    if (FSubClass) FSubClass->SetCaption(FShowCaption ? Caption() : UnicodeString());
    inherited::CMTextChanged(Message);
}

// ---- TZOLSimpleButton ----

TZOLSimpleButton::TZOLSimpleButton(TComponent* AOwner)
    : TImplements(AOwner), FGlyph(TZOLGlyph::Create(this)), FImageChangeLink(TChangeLink::Create())
{
    FImageChangeLink->OnChange = TNotifyEvent(this, &TZOLSimpleButton::ImageListChange);
}

TZOLSimpleButton::~TZOLSimpleButton()
{
    delete FImageChangeLink;
    delete FGlyph;
}

void TZOLSimpleButton::BeforeDestruction()
{
    TZOLCustomButton::BeforeDestruction();
    ImageListSetLinked(nullptr, FImages, FImageChangeLink, this);
}

TZOLStyleButton* TZOLSimpleButton::CreateStyle()
{
    return TZOLStyleButton::Create(this);
}

TZOLSimpleButtonSubClass* TZOLSimpleButton::CreateSubClass()
{
    return TZOLButtonSubClass::Create(static_cast<IZOLControl*>(this), Style());
}

void TZOLSimpleButton::SetDefault(bool Value)
{
    if (FDefault == Value) return;
    FDefault = Value;
    if (!HandleAllocated()) return;
    if (TCustomForm* Form = GetParentForm(this))
        Form->Perform(CM_FOCUSCHANGED, 0, LPARAM(Form->ActiveControl()));
}

bool TZOLSimpleButton::IsGlyphStored() const
{
    return HoldsImage(FGlyph);
}

void TZOLSimpleButton::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Engine()->SetImageIndex(Value);
    if (FImages) FullRefresh();
}

bool TZOLSimpleButton::IsImageIndexStored() const
{
    auto* Link = dynamic_cast<TZOLSimpleButtonActionLink*>(ActionLink());
    return !Link || !Link->IsImageIndexLinked();
}

void TZOLSimpleButton::SetImages(TCustomImageList* Value)
{
    if (Value == FImages) return;
    ImageListSetLinked(Value, FImages, FImageChangeLink, this);
    Engine()->SetImages(FImages);
    FullRefresh();
}

void TZOLSimpleButton::ImageListChange(TObject*)
{
    // Destruction unlinks the images after the engine is gone.
    if (!Engine()) return;
    Engine()->SetImages(FImages);
    FullRefresh();
}

TZOLGlyph* TZOLSimpleButton::GetGlyph()
{
    return HoldsImage(FGlyph) ? FGlyph : nullptr;
}

void TZOLSimpleButton::PerformClick()
{
    TZOLCustomButton::Click();
}

void TZOLSimpleButton::Click()
{
    if (!Enabled()) return;
    PerformClick();
    if (FModalResult == mrNone) return;
    if (TCustomForm* Form = GetParentForm(this)) Form->SetModalResult(FModalResult);
}

TClassOf<TControlActionLink> TZOLSimpleButton::GetActionLinkClass() const
{
    return ClassOf<TZOLSimpleButtonActionLink>();
}

void TZOLSimpleButton::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TZOLCustomButton::ActionChange(Sender, CheckDefaults);
    if (auto* Action = dynamic_cast<TCustomAction*>(Sender); Action && (!CheckDefaults || FImageIndex == -1))
        SetImageIndex(Action->ImageIndex());
}

void TZOLSimpleButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLCustomButton::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FImages) SetImages(nullptr);
}

void TZOLSimpleButton::Paint()
{
    TZOLCustomButton::Paint();
    if (OnPaint) OnPaint(this);
}

void TZOLSimpleButton::SetTargetDPI(Integer Value)
{
    TZOLCustomButton::SetTargetDPI(Value);
    FGlyph->SetTargetDPI(Value);
}

void TZOLSimpleButton::CMDialogKey(TMessage& Message)
{
    if (!Engine()) return TZOLCustomButton::CMDialogKey(Message);
    const TShiftState Modifiers =
        KeyDataToShiftState(Message.LParam) *
        TShiftState{TShiftStateItem::ssShift, TShiftStateItem::ssCtrl, TShiftStateItem::ssAlt};
    const bool Active = Engine()->HasFlag(TZOLSimpleButtonSubClass::FlagFocused) ||
                        Engine()->HasFlag(TZOLSimpleButtonSubClass::FlagDefault);
    const bool Mine = (Message.WParam == VK_RETURN && Active) || (Message.WParam == VK_ESCAPE && FCancel);
    if (Mine && Modifiers.IsEmpty() && CanFocus()) {
        Engine()->Click();
        Message.Result = 1;
        return;
    }
    TZOLCustomButton::CMDialogKey(Message);
}

void TZOLSimpleButton::CMFocusChanged(TMessage& Message)
{
    auto* Focused = dynamic_cast<TZOLSimpleButton*>(reinterpret_cast<TControl*>(Message.LParam));
    if (Engine())
        Engine()->SetFlag(TZOLSimpleButtonSubClass::FlagDefault,
                          Focused ? FDefault && Focused == this : FDefault);
    TZOLCustomButton::CMFocusChanged(Message);
}

// ---- TZOLSimpleButtonActionLink ----

bool TZOLSimpleButtonActionLink::IsImageIndexLinked()
{
    return TControlActionLink::IsImageIndexLinked() &&
           static_cast<TZOLSimpleButton*>(FClient)->ImageIndex() == CustomAction()->ImageIndex();
}

void TZOLSimpleButtonActionLink::SetImageIndex(Integer Value)
{
    if (IsImageIndexLinked()) static_cast<TZOLSimpleButton*>(FClient)->SetImageIndex(Value);
}

// ---- TZOLButton ----

void TZOLButton::AfterConstruction()
{
    TZOLSimpleButton::AfterConstruction();
    RegisterSubClass(FDropDownSubClass, TZOLButtonSubClass::Create(static_cast<IZOLControl*>(this), Style()));
    FDropDownSubClass->SetHasArrow(true);
    FDropDownSubClass->SetPart(TZOLButtonSubClass::PartArrow);
    FDropDownSubClass->OnClick = TNotifyEvent(this, &TZOLButton::DropDownClick);
    BoundsChanged();
}

void TZOLButton::SetDropDownMenu(TPopupMenu* Value)
{
    if (FDropDownMenu == Value) return;
    if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
    FDropDownMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TZOLButton::ForgetSubClasses()
{
    TZOLSimpleButton::ForgetSubClasses();
    FDropDownSubClass = nullptr;
}

Integer TZOLButton::ArrowPartWidth() const
{
    return FDropDownSubClass ? FDropDownSubClass->Style()->GetTextureSize().cx : 0;
}

void TZOLButton::SetKind(TZOLButtonKind Value)
{
    if (FKind == Value) return;
    const TComponentState State = ComponentState();
    const bool Designed = State.Contains(TComponentStateItem::csDesigning) &&
                          !State.Contains(TComponentStateItem::csLoading) &&
                          !State.Contains(TComponentStateItem::csReading);
    if (Designed && (FKind == TZOLButtonKind::sbkNormal) != (Value == TZOLButtonKind::sbkNormal))
        SetWidth(Width() + (Value == TZOLButtonKind::sbkNormal ? -ArrowPartWidth() : ArrowPartWidth()));
    FKind = Value;
    UpdateTransparency();
    FullRefresh();
}

void TZOLButton::ShowDropDownMenu()
{
    if (!FDropDownMenu) return;
    FDropDownMenu->SetPopupComponent(this);
    const TPoint P = ClientToScreen({0, 0});
    TInterfacePtr<IZOLPopup> Popup;
    if (Supports(FDropDownMenu, Popup))
        Popup->Popup(Rect(P.X, P.Y - 1, P.X + Width(), P.Y + Height() + 1));
    else
        FDropDownMenu->Popup(P.X, P.Y + Height() + 1);
}

void TZOLButton::Calculate(const TRect& R)
{
    const bool Split = FKind == TZOLButtonKind::sbkDropDownButton;
    TRect Main = R;
    if (FDropDownSubClass) {
        const Integer A = Split ? ArrowPartWidth() : 0;
        FDropDownSubClass->Calculate(Rect(R.Right - A, R.Top, R.Right, R.Bottom));
        Main.Right = R.Right - A;
    }
    TZOLButtonSubClass* Engine = ButtonSubClass();
    Engine->SetImageIndex(ImageIndex());
    Engine->SetHasArrow(FKind == TZOLButtonKind::sbkDropDown);
    Engine->SetPart(Split ? TZOLButtonSubClass::PartMain : TZOLButtonSubClass::PartButton);
    Engine->Calculate(Main);
}

void TZOLButton::PerformClick()
{
    if (OnClick || Action() || ModalResult() != mrNone || !FDropDownMenu)
        return TZOLSimpleButton::PerformClick();
    if (FKind == TZOLButtonKind::sbkDropDownButton) {
        TMenuItem* Items = FDropDownMenu->Items();
        for (Integer I = 0; I < Items->Count(); ++I)
            if (Items->Items(I)->Default()) return Items->Items(I)->Click();
    }
    ShowDropDownMenu();
}

void TZOLButton::DropDownClick(TObject*)
{
    if (OnDropDownClick)
        OnDropDownClick(this);
    else
        ShowDropDownMenu();
}

bool TZOLButton::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    NewWidth = NewHeight = -1;
    ButtonSubClass()->GetPreferredSize(NewWidth, NewHeight);
    if (FKind == TZOLButtonKind::sbkDropDownButton) NewWidth += ArrowPartWidth();
    NewHeight = std::max(NewHeight, zoScaleByDpi(25, CurrentPPI()));
    return true;
}

void TZOLButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLSimpleButton::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

void TZOLButton::Paint()
{
    if (FDropDownSubClass) {
        TZOLButtonSubClass* Main = ButtonSubClass();
        FDropDownSubClass->SetFlag(TZOLSimpleButtonSubClass::FlagDefault,
                                   Main->HasFlag(TZOLSimpleButtonSubClass::FlagDefault) ||
                                       Main->HasFlag(TZOLSimpleButtonSubClass::FlagFocused));
    }
    TZOLSimpleButton::Paint();
}

void TZOLButton::UpdateTransparency()
{
    const bool Split = FKind == TZOLButtonKind::sbkDropDownButton;
    SetOpaque(this, !(ButtonSubClass() && ButtonSubClass()->IsTransparent()) &&
                        !(Split && FDropDownSubClass && FDropDownSubClass->IsTransparent()));
}
