/*
 * Publishes the object inspector's properties and events and joins a property tree with a search
 * box above it. The constructor creates and wires both children. Search text and Tab steps go on
 * to the sub class, while keys pressed in child controls arrive through CMChildKey. F3 from either
 * route ends in TreeListKeyDown, which moves the focus to the search box and then runs the user's
 * OnKeyDown.
 */
#include "ZOL.UI.ObjectInspector.h"

#include "RTL.Properties.h"
#include "UI.ControlMessages.h"
#include "UI.Input.h"

RTL_PUBLISH(TZOLObjectInspector)
{
    using C = TZOLObjectInspector;
    // The constructor sets empty borders to match this default; with other starting borders, an
    // inspector saved with empty ones would load differently.
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(TZOLBorders());
    P.Property(u"InspectedObject", &C::InspectedObject, &C::SetInspectedObject);
    P.Property(u"OptionsBehavior", &C::OptionsBehavior, &C::SetOptionsBehavior);
    P.Property(u"OptionsView", &C::OptionsView, &C::SetOptionsView);
    P.Property(u"SearchBox", &C::SearchBox, &C::SetSearchBox).Default(false);
    P.Property(u"SearchBoxTextHint", &C::SearchBoxTextHint, &C::SetSearchBoxTextHint);
    P.Property(u"Style", &C::TreeStyle, &C::SetTreeStyle);
    P.Property(u"StyleHatch", &C::StyleHatch, &C::SetStyleHatch);
    P.Property(u"StyleInplaceEdit", &C::StyleInplaceEdit, &C::SetStyleInplaceEdit);
    P.Property(u"StyleInplaceEditButton", &C::StyleInplaceEditButton, &C::SetStyleInplaceEditButton);
    P.Property(u"StyleScrollBox", &C::StyleScrollBox, &C::SetStyleScrollBox);
    P.Property(u"StyleSearchEdit", &C::StyleSearchEdit, &C::SetStyleSearchEdit);
    P.Property(u"StyleSearchEditButton", &C::StyleSearchEditButton, &C::SetStyleSearchEditButton);
    P.Property(u"OnPopulated", &C::GetOnPopulated, &C::SetOnPopulated);
    P.Property(u"OnPropertyAdd", &C::GetOnPropertyAdd, &C::SetOnPropertyAdd);
    P.Property(u"OnPropertyChanged", &C::GetOnPropertyChanged, &C::SetOnPropertyChanged);
    P.Property(u"OnPropertyChanging", &C::GetOnPropertyChanging, &C::SetOnPropertyChanging);
    P.Property(u"OnPropertyGetGroupName", &C::GetOnPropertyGetGroupName, &C::SetOnPropertyGetGroupName);
    P.Property(u"OnKeyPress", &C::GetOnKeyPress, &C::SetOnKeyPress);
    P.Property(u"OnKeyUp", &C::GetOnKeyUp, &C::SetOnKeyUp);
    P.Property(u"OnMouseDown", &C::GetOnMouseDown, &C::SetOnMouseDown);
    P.Property(u"OnMouseMove", &C::GetOnMouseMove, &C::SetOnMouseMove);
    P.Property(u"OnMouseUp", &C::GetOnMouseUp, &C::SetOnMouseUp);
}

RTL_REGISTER_CLASS(TZOLObjectInspectorControl);

// ---- TZOLObjectInspectorControl ----

TZOLCompoundControlSubClass* TZOLObjectInspectorControl::CreateSubClass()
{
    return TZOLObjectInspectorSubClass::Create(this);
}

// ---- TZOLObjectInspector ----

TZOLObjectInspector::TZOLObjectInspector(TComponent* AOwner)
    : TZOLContainer(AOwner), FTreeList(TZOLObjectInspectorControl::Create(this)),
      FSearchEdit(TZOLSearchEdit::Create(this))
{
    // The tree fills what the search box, aligned to the top, leaves free; while the box is hidden
    // the tree has the whole area.
    FTreeList->SetAlign(TAlign::alClient);
    FTreeList->OptionsBehavior()->SetIncSearchColumnIndex(0);
    // The tree's keys pass through the inspector first, so that F3 can reach the search box before
    // the user's handler runs.
    FTreeList->OnKeyDown = TKeyEvent(this, &TZOLObjectInspector::TreeListKeyDown);
    FTreeList->SetParent(this);

    FSearchEdit->SetAlign(TAlign::alTop);
    FSearchEdit->Margins()->SetAll(0);
    // Must follow SetAll, which would set the bottom margin back to 0. The 6 is the gap between
    // search box and tree.
    FSearchEdit->Margins()->SetBottom(6);
    // The box is created after the tree, so it needs an explicit place at the front of the Tab
    // order.
    FSearchEdit->SetTabOrder(0);
    FSearchEdit->OnChange = TNotifyEvent(this, &TZOLObjectInspector::SearchEditChange);
    FSearchEdit->SetFocusControl(FTreeList);
    // Hidden before it gets a parent, so it does not appear for a moment; this agrees with the
    // published default of SearchBox.
    FSearchEdit->SetVisible(false);
    FSearchEdit->SetParent(this);

    SetBounds(Left(), Top(), 200, 400);
    SetBorders({});
}

void TZOLObjectInspector::SetSearchText(const UnicodeString& Value)
{
    // An unchanged text does not start the search again.
    if (Value == FSearchEdit->Text()) return;
    FSearchEdit->SetText(Value);
    // The sub class gets the string directly, so the search does not hang on the edit's OnChange.
    SubClass()->SetSearchString(Value);
}

void TZOLObjectInspector::Localize(const UnicodeString& ASection)
{
    TZOLContainer::Localize(ASection);
    FSearchEdit->Localize(ASection);
}

void TZOLObjectInspector::AlignControls(TControl* AControl, TRect& R)
{
    TZOLContainer::AlignControls(AControl, R);
    // Both children are repainted after each alignment pass, even when their bounds stayed the
    // same.
    FSearchEdit->Invalidate();
    FTreeList->Invalidate();
}

void TZOLObjectInspector::RefreshStyles()
{
    // The children receive the resource collection before the inherited refresh, so they already
    // hold the current one when it runs.
    FTreeList->SetResourceCollection(ResourceCollection());
    FSearchEdit->SetResourceCollection(ResourceCollection());
    TZOLContainer::RefreshStyles();
}

void TZOLObjectInspector::CMChildKey(TMessage& Message)
{
    const auto Key = Word(Message.WParam);
    auto* Source = reinterpret_cast<TControl*>(Message.LParam);
    const TShiftState Shift = zoGetShiftState();
    // Tab steps through the properties, backwards with Shift. FocusNextProperty stands last
    // because it moves the focus: it must run only when the other conditions hold. When it answers
    // false, the key goes to the inherited handling, as do Tab from the search box and Tab with
    // Ctrl or Alt.
    if (Source != FSearchEdit && Key == VK_TAB && !Shift.Contains(TShiftStateItem::ssCtrl) &&
        !Shift.Contains(TShiftStateItem::ssAlt) &&
        SubClass()->FocusNextProperty(!Shift.Contains(TShiftStateItem::ssShift))) {
        Message.Result = 1;
        return;
    }
    if (Key == VK_F3) {
        // TreeListKeyDown takes the key by reference, so it gets a copy; what a handler writes
        // there is dropped. On this route OnKeyDown sees the inspector as sender and no shift
        // state, and F3 counts as handled even while the search box is hidden.
        Word F3 = Key;
        TreeListKeyDown(this, F3, {});
        Message.Result = 1;
        return;
    }
    TZOLContainer::CMChildKey(Message);
}

void TZOLObjectInspector::TreeListKeyDown(TObject* Sender, Word& Key, TShiftState Shift)
{
    // Key is left as it is, so OnKeyDown still receives F3 after the focus has moved.
    if (Key == VK_F3 && SearchBox() && FSearchEdit->CanFocus()) FSearchEdit->SetFocus();
    if (OnKeyDown) OnKeyDown(Sender, Key, Shift);
}

