/*
 * Reports a search text once the typing pauses, on top of a combo box that has no items. An edit
 * reaches TextChanged, which shows or hides the cancel button and restarts the one timer. The
 * timer, Enter during the delay and Cancel all end in DoSearch, which stops the timer and sends
 * CM_CHANGED through DoChange. KeyDown lets an open drop-down list go first, then a pending
 * search, then the hand-over of the focus. While the component is loading no delay starts and no
 * change is sent.
 */
#include "ZOL.UI.Controls.SearchBox.h"

#include "ZOL.Timers.h"
#include "ZOL.UI.Dialogs.Strings.h"

#include "UI.Input.h"

#include "RTL.Properties.h"

#include <algorithm>

RTL_REGISTER_CLASS(TZOLSearchEditStyleButton);

RTL_PUBLISH(TZOLSearchEdit)
{
    using C = TZOLSearchEdit;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    P.Property(u"ChangeDelay", &C::ChangeDelay, &C::SetChangeDelay).Default(C::DefaultChangeDelay);
    P.Property(u"FocusControl", &C::FocusControl, &C::SetFocusControl);
    P.Property(u"MaxLength", &C::MaxLength, &C::SetMaxLength).Default(0);
    P.Property(u"Text", &C::Text, &C::SetText);
    P.Property(u"TextHint", &C::TextHint, &C::SetTextHint);
}

namespace {

TZOLCustomEdit::TParts SearchEditParts()
{
    TZOLCustomEdit::TParts Parts;
    Parts.StyleButton = ClassOf<TZOLSearchEditStyleButton>();
    return Parts;
}

} // namespace

// ---- TZOLSearchEditStyleButton ----

void TZOLSearchEditStyleButton::InitializeTextures()
{
    GetTexture(0)->InitializeDefaults(u"EditBox.Textures.Cancel");
}

// ---- TZOLSearchEdit ----

TZOLSearchEdit::TZOLSearchEdit(TComponent* AOwner)
    : TZOLBasicComboBox(AOwner, SearchEditParts(), ClassOf<TZOLButtonSubClass>()),
      FChangeTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLSearchEdit::ChangeTimerFired),
                                       Cardinal(DefaultChangeDelay)))
{
    // The drop-down button of the combo box serves as the cancel button, so a click empties the
    // text instead of opening a list.
    DropDownButton()->OnClick = TNotifyEvent(this, &TZOLSearchEdit::CancelClick);
    Editor()->SetOption(TZOLEditSubClass::eoInputEnabled, true);
}

TZOLSearchEdit::~TZOLSearchEdit()
{
    // The timer's event calls into this object, so the timer goes before the base parts do.
    delete FChangeTimer;
}

Integer TZOLSearchEdit::ChangeDelay() const
{
    return FChangeDelay;
}

void TZOLSearchEdit::SetChangeDelay(Integer Value)
{
    FChangeDelay = std::clamp(Value, 0, MaxChangeDelay);
    FChangeTimer->SetInterval(Cardinal(FChangeDelay));
}

void TZOLSearchEdit::SetFocusControl(TWinControl* Value)
{
    if (Value == FFocusControl) return;
    // Registration follows the pointer: the old target is released before the new one is joined,
    // so Notification hears of the current one.
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TZOLSearchEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLBasicComboBox::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TZOLSearchEdit::Cancel()
{
    if (Text().empty()) return;
    SetText(UnicodeString());
    DoSearch();
}

void TZOLSearchEdit::DoSearch()
{
    // Stopped before the change goes out, so a handler that edits the text starts a fresh delay
    // that nothing here cancels.
    FChangeTimer->SetEnabled(false);
    DoChange();
}

void TZOLSearchEdit::DoChange()
{
    if (!ComponentState().Contains(TComponentStateItem::csLoading)) Perform(CM_CHANGED, 0, LPARAM(this));
}

void TZOLSearchEdit::TextChanged()
{
    SetCancelVisible(!Text().empty());
    // Text that arrives while loading still updates the cancel button above, but must not start a
    // search.
    if (!ComponentState().Contains(TComponentStateItem::csLoading)) FChangeTimer->Restart();
}

void TZOLSearchEdit::SetCancelVisible(bool Value)
{
    if (FCancelVisible == Value) return;
    FCancelVisible = Value;
    FullRefresh();
}

void TZOLSearchEdit::CalculateButtons(TRect& R, Integer Indent)
{
    if (FCancelVisible) return TZOLBasicComboBox::CalculateButtons(R, Indent);
    TZOLCustomTextEdit::CalculateButtons(R, Indent);
    // The combo box's own step is skipped while there is no text; the empty rectangle keeps the
    // button from holding its former place.
    DropDownButton()->Calculate({});
}

void TZOLSearchEdit::Localize(const UnicodeString& ASection)
{
    TZOLBasicComboBox::Localize(ASection);
    if (TextHint().empty()) SetTextHint(TZOLDialogsStrs::Search());
}

void TZOLSearchEdit::PrepareDropDownList(TZOLBasicDropDownList* AList)
{
    AList->OptionsBehavior()->SetIncSearchMode(TZOLIncrementalSearchMode::ismFilter);
    DoPrepareDropDownList(AList);
}

bool TZOLSearchEdit::CanRouteKeyToList(Word Key, TShiftState)
{
    return Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_UP || Key == VK_DOWN;
}

bool TZOLSearchEdit::CanRouteCharToList(Char C)
{
    return C == u'\r' || C == u'\x1B';
}

bool TZOLSearchEdit::CanFocusTarget()
{
    return Focused() && TZOLControls::IsControlVisible(FFocusControl) && FFocusControl->CanFocus();
}

void TZOLSearchEdit::FocusTarget()
{
    if (!CanFocusTarget()) return;
    if (TInterfacePtr<IZOLFocusableControl2> Target; Supports(FFocusControl, Target))
        Target->FocusFromSearch();
    else
        SafeSetFocus(FFocusControl);
}

void TZOLSearchEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (TZOLBasicDropDownList * List; TryGetDropDownList(List) && CanRouteKeyToList(Key, Shift))
        return TZOLBasicComboBox::KeyDown(Key, Shift);
    switch (Key) {
    case VK_RETURN:
        // Enter works in two steps: pressed 200 ms after the last edit, with a delay of 750, it
        // searches at once and keeps the focus; pressed again with the timer idle, it falls
        // through and moves to the target.
        if (FChangeTimer->Enabled()) {
            DoSearch();
            Key = 0;
            return;
        }
        [[fallthrough]];
    case VK_DOWN:
        if (CanFocusTarget())
            FocusTarget();
        else
            TZOLBasicComboBox::KeyDown(Key, Shift);
        Key = 0;
        return;
    case VK_ESCAPE:
        // The first Escape empties the text, the next one hands over the focus, and only without a
        // target does the combo box see it.
        if (!Text().empty())
            Cancel();
        else if (CanFocusTarget())
            SafeSetFocus(FFocusControl);
        else
            TZOLBasicComboBox::KeyDown(Key, Shift);
        Key = 0;
        return;
    default:
        TZOLBasicComboBox::KeyDown(Key, Shift);
    }
}

void TZOLSearchEdit::CMWantSpecialKey(TMessage& Message)
{
    // The same conditions as in the Escape branch of KeyDown; change both together, or the key is
    // claimed here without being used there.
    if (Message.WParam == VK_ESCAPE && (!Text().empty() || CanFocusTarget())) {
        Message.Result = 1;
        return;
    }
    TZOLBasicComboBox::CMWantSpecialKey(Message);
}
