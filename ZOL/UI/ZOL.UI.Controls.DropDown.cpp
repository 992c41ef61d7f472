#include "ZOL.UI.Controls.DropDown.h"

#include "ZOL.Threading.h"

#include "UI.Focus.h"
#include "UI.ImageList.h"
#include "UI.Input.h"
#include "UI.Menus.h"
#include "UI.Timers.h"

#include "RTL.Properties.h"

RTL_DEFINE_CLASS(TZOLAbstractDropDownEdit);

RTL_PUBLISH(TZOLCustomDropDown)
{
    using C = TZOLCustomDropDown;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Cursor", &C::Cursor, &C::SetCursor).Default(crHandPoint);
    P.Property(u"Glyph", &C::Glyph, &C::SetGlyph).Stored(&C::IsGlyphStored);
    P.Property(u"ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
    P.Property(u"Images", &C::ButtonsImages, &C::SetButtonsImages);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::StyleButton, &C::SetStyleButton);
    P.Property(u"OnDropDown", &C::OnDropDown, &C::OnDropDown);
}

RTL_PUBLISH(TZOLDropDown)
{
    using C = TZOLDropDown;
    P.Property(u"Control", &C::Control, &C::SetControl);
    P.Property(u"DropDownAlignment", &C::DropDownAlignment, &C::SetDropDownAlignment)
        .Default(TAlignment::taLeftJustify);
}

namespace {

bool HasState(const TComponent* AComponent, TComponentStateItem AItem)
{
    return AComponent->ComponentState().Contains(AItem);
}

// On the timer clock, which a test's virtual clock drives too.
Cardinal Ticks()
{
    return Cardinal(GetTimerClock());
}

} // namespace

// ---- TZOLAbstractDropDownEdit ----

TZOLAbstractDropDownEdit::TZOLAbstractDropDownEdit(TComponent* AOwner)
    : TZOLAbstractDropDownEdit(AOwner, TParts())
{}

TZOLAbstractDropDownEdit::TZOLAbstractDropDownEdit(TComponent* AOwner, const TParts& AParts,
                                                   const TZOLInplaceInfo* AInplace,
                                                   TClassOf<TZOLButtonSubClass> ADropDownButton)
    : TZOLCustomTextEdit(AOwner, AParts, AInplace), FLastCloseTime(Ticks() - ReopenGuard)
{
    RegisterSubClass(FDropDownButton, ADropDownButton.Create(static_cast<IZOLControl*>(this), StyleButton()));
    FDropDownButton->OnClick = TNotifyEvent(this, &TZOLAbstractDropDownEdit::DropDownButtonClick);
    Editor()->SetOption(TZOLEditSubClass::eoInputEnabled, false);
}

void TZOLAbstractDropDownEdit::BeforeDestruction()
{
    delete std::exchange(FDropDownWindow, nullptr);
    TZOLMainThread::Unsubscribe(this);
    TZOLCustomTextEdit::BeforeDestruction();
}

void TZOLAbstractDropDownEdit::SetDropDownAllowed(bool Value)
{
    if (FDropDownAllowed == Value) return;
    FDropDownAllowed = Value;
    FullRefresh();
}

void TZOLAbstractDropDownEdit::SetDroppedDown(bool Value)
{
    if (Value == DroppedDown()) return;
    if (!Value || !TryOpen()) FreeDropDownWindow();
}

bool TZOLAbstractDropDownEdit::TryOpen()
{
    if (FDropDownWindow || !Enabled() || !FDropDownAllowed) return false;
    DoDropDown();
    if (!Enabled() || Ticks() - FLastCloseTime < ReopenGuard) return false;
    FDropDownWindow = CreateDropDownWindow();
    if (!FDropDownWindow) return false;
    FDropDownWindow->OnClosePopup = TNotifyEvent(this, &TZOLAbstractDropDownEdit::DropDownClosed);
    FDropDownButton->SetFlag(TZOLSimpleButtonSubClass::FlagDown, true);
    ShowDropDownWindow();
    return true;
}

void TZOLAbstractDropDownEdit::DropDownClosed(TObject*)
{
    FLastCloseTime = Ticks();
    TZOLMainThread::RunPostponed(TThreadMethod(this, &TZOLAbstractDropDownEdit::FreeDropDownWindow), this);
}

TZOLPopupWindow* TZOLAbstractDropDownEdit::CreateDropDownWindow()
{
    return TZOLPopupWindow::Create(this);
}

void TZOLAbstractDropDownEdit::DoDropDown()
{
    if (OnDropDown) OnDropDown(this);
}

void TZOLAbstractDropDownEdit::FreeDropDownWindow()
{
    delete std::exchange(FDropDownWindow, nullptr);
    if (HasState(this, TComponentStateItem::csDestroying)) return;
    FDropDownButton->SetFlag(TZOLSimpleButtonSubClass::FlagDown, false);
    FDropDownButton->SetFlag(TZOLSimpleButtonSubClass::FlagPressed, false);
    InvalidateBorders();
}

void TZOLAbstractDropDownEdit::ShowDropDownWindow()
{
    const TRect R = ClientRect();
    const TPoint TopLeft = ClientToScreen({R.Left, R.Top});
    FDropDownWindow->PopupUnderControl(Bounds(TopLeft.X, TopLeft.Y, R.Width(), R.Height()),
                                       FDropDownAlignment);
}

bool TZOLAbstractDropDownEdit::Focused()
{
    if (TZOLCustomTextEdit::Focused()) return true;
    const HWND Focus = GetFocus();
    return Focus && FDropDownWindow && FDropDownWindow->HandleAllocated() &&
           (Focus == FDropDownWindow->Handle() || IsChild(FDropDownWindow->Handle(), Focus));
}

void TZOLAbstractDropDownEdit::ButtonsChanged(TObject* Sender)
{
    if (FDropDownButton && !HasState(this, TComponentStateItem::csDestroying))
        FDropDownButton->SetImages(ButtonsImages());
    TZOLCustomTextEdit::ButtonsChanged(Sender);
}

void TZOLAbstractDropDownEdit::CalculateButtons(TRect& R, Integer Indent)
{
    TZOLCustomTextEdit::CalculateButtons(R, Indent);
    const Integer Height = R.Height() - 2 * Indent;
    FDropDownButton->Calculate(
        TRect(R.Right - Indent - Height, R.Top + Indent, R.Right - Indent, R.Bottom - Indent));
    R.Right = FDropDownButton->Bounds().Left;
}

void TZOLAbstractDropDownEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLCustomTextEdit::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FDropDownWindow) FDropDownWindow = nullptr;
}

void TZOLAbstractDropDownEdit::CMEnabledChanged(TMessage& Message)
{
    FreeDropDownWindow();
    TZOLCustomTextEdit::CMEnabledChanged(Message);
}

// The popup handles Escape itself.
void TZOLAbstractDropDownEdit::WMChar(TMessage& Message)
{
    if (Message.WParam == VK_ESCAPE && DroppedDown()) return;
    TZOLCustomTextEdit::WMChar(Message);
}

// ---- TZOLCustomDropDown ----

namespace {

TZOLCustomEdit::TParts PlainButtonStyle()
{
    TZOLCustomEdit::TParts Parts;
    Parts.StyleButton = ClassOf<TZOLStyleButton>();
    return Parts;
}

} // namespace

TZOLCustomDropDown::TZOLCustomDropDown(TComponent* AOwner)
    : TImplements(AOwner, PlainButtonStyle()), FGlyph(TZOLGlyph::Create(static_cast<TPersistent*>(this)))
{
    DropDownButton()->SetHasArrow(true);
    SetCursor(crHandPoint);
    SetAutoSize(false);
    SetBounds(Left(), Top(), DefaultSize().cx, DefaultSize().cy);
}

TZOLCustomDropDown::~TZOLCustomDropDown()
{
    delete FGlyph;
}

void TZOLCustomDropDown::SetCaption(const UnicodeString& Value)
{
    DropDownButton()->SetCaption(Value);
}

void TZOLCustomDropDown::SetImageIndex(Integer Value)
{
    DropDownButton()->SetImageIndex(Value);
    FullRefresh();
}

void TZOLCustomDropDown::CalculateContent(TRect& R)
{
    DropDownButton()->Calculate(R);
}

void TZOLCustomDropDown::DrawContent()
{
    DropDownButton()->Draw(Canvas());
}

void TZOLCustomDropDown::Paint()
{
    DrawContent();
    if (OnAfterPaint) OnAfterPaint(this);
}

void TZOLCustomDropDown::UpdateTransparency()
{
    TZOLSkinImageSetItem* Image = StyleButton()->Texture()->Image();
    TControlStyle Style = ControlStyle();
    if (Image && Image->HasAlpha())
        Style.Exclude(TControlStyleItem::csOpaque);
    else
        Style.Include(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

// Return while focused, or the caption's accelerator, clicks the button.
bool TZOLCustomDropDown::DialogChar(TMessage& Message)
{
    const Word Key = Word(Message.WParam);
    if (!((Key == VK_RETURN && TZOLCustomTextEdit::Focused()) || (IsAccel(Key, Caption()) && CanFocus())))
        return TZOLAbstractDropDownEdit::DialogChar(Message);
    SetFocusOnClick();
    DropDownButton()->SetFlag(TZOLSimpleButtonSubClass::FlagPressed, true);
    DropDownButton()->Click();
    DropDownButton()->SetFlag(TZOLSimpleButtonSubClass::FlagPressed, false);
    return true;
}

void TZOLCustomDropDown::WMKillFocus(TMessage& Message)
{
    TZOLAbstractDropDownEdit::WMKillFocus(Message);
    // The engines went first.
    if (HasState(this, TComponentStateItem::csDestroying)) return;
    DropDownButton()->SetFlag(TZOLSimpleButtonSubClass::FlagFocused, false);
}

void TZOLCustomDropDown::WMSetFocus(TMessage& Message)
{
    TZOLAbstractDropDownEdit::WMSetFocus(Message);
    // The engines went first.
    if (HasState(this, TComponentStateItem::csDestroying)) return;
    DropDownButton()->SetFlag(TZOLSimpleButtonSubClass::FlagFocused, true);
}

// ---- TZOLDropDown ----

void TZOLDropDown::SetControl(TControl* Value)
{
    if (Value == FControl) return;
    if (Value && (IsChildOrSelf(Value, this) || IsChildOrSelf(this, Value)))
        throw EInvalidArgument(SZOLDropDownInvalidChild, {Value->Name()});
    if (FControl) FControl->RemoveFreeNotification(this);
    FControl = Value;
    if (FControl) FControl->FreeNotification(this);
}

TZOLPopupWindow* TZOLDropDown::CreateDropDownWindow()
{
    if (!FControl || HasState(this, TComponentStateItem::csDesigning)) return nullptr;
    TZOLPopupWindow* Popup = TZOLAbstractDropDownEdit::CreateDropDownWindow();
    Popup->SetAutoSize(true);
    FControl->SetParent(Popup);
    FControl->Show();
    return Popup;
}

void TZOLDropDown::FreeDropDownWindow()
{
    if (FControl && DropDownWindow() && !HasState(this, TComponentStateItem::csDestroying) &&
        !HasState(this, TComponentStateItem::csDesigning)) {
        FControl->SetAlign(TAlign::alNone);
        FControl->SetParent(this);
        FControl->Hide();
    }
    TZOLCustomDropDown::FreeDropDownWindow();
}

void TZOLDropDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLCustomDropDown::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FControl) FControl = nullptr;
}
