/*
 * Puts edit and combo box controls behind plug-in interfaces, with numeric property ids mapped to
 * the controls' published properties. A static initialiser registers a factory per interface; a
 * created adapter then builds its control, maps its ids and binds its events. Interface calls run
 * inside RunChecked or after CheckAccess, so exceptions and refused access turn into result codes
 * or fallback values. The combo boxes hold the plug-in's objects in FItems beside the control's
 * own items, and each change has to reach both lists at the same index. Their selection and text
 * events share one flag, so that a selection is not reported a second time as a text change.
 */
#include "OVIX.UI.EditAdapters.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.DialogsData.h"
#include "OVIX.UI.Service.h"

#include "OVIX.Strings.h"

#include "RTL.Properties.h"
#include "RTL.Variants.h"
#include "UI.ImageList.h"
#include "ZOL.UI.Controls.CheckComboBox.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.DateTimeEdit.h"
#include "ZOL.UI.Controls.ImageComboBox.h"
#include "ZOL.Utils.RTTI.h"

#include <utility>

RTL_DEFINE_CLASS(TOVIXUIBaseEditControl);
RTL_DEFINE_CLASS(TOVIXUIBaseButtonedEditControl);
RTL_DEFINE_CLASS(TOVIXUIEditControl);
// Mask is published on the adapter itself, which lets MapProperties map it by name like a
// control's property.
RTL_PUBLISH(TOVIXUINumericEdit)
{
    P.Property(u"Mask", &TOVIXUINumericEdit::Mask, &TOVIXUINumericEdit::SetMask);
}
RTL_DEFINE_CLASS(TOVIXUIDateEdit);
RTL_DEFINE_CLASS(TOVIXUIDateTimeEdit);
RTL_DEFINE_CLASS(TOVIXUIBaseButtonedEditButton);
RTL_DEFINE_CLASS(TOVIXUIBaseComboBoxControl);
RTL_DEFINE_CLASS(TOVIXUIComboBoxControl);
RTL_DEFINE_CLASS(TOVIXUIItemsComboBoxControl);
RTL_DEFINE_CLASS(TOVIXUICheckComboBoxControl);
RTL_DEFINE_CLASS(TOVIXUIImageComboBoxControl);

namespace {

// The variable exists for its initialiser, which registers the factories during static
// initialisation. An adapter class missing from this list cannot be created by its interface id.
[[maybe_unused]] const bool Registered = [] {
    using S = TOVIXCoreServiceUI;
    S::RegisterControlClass(IOVIXUIEdit::IID, &OVIXUIMakeAdapter<TOVIXUIEditControl, IOVIXUIEdit>);
    S::RegisterControlClass(IOVIXUINumericEdit::IID,
                            &OVIXUIMakeAdapter<TOVIXUINumericEdit, IOVIXUINumericEdit>);
    S::RegisterControlClass(IOVIXUIDateEdit::IID, &OVIXUIMakeAdapter<TOVIXUIDateEdit, IOVIXUIDateEdit>);
    S::RegisterControlClass(IOVIXUIDateTimeEdit::IID,
                            &OVIXUIMakeAdapter<TOVIXUIDateTimeEdit, IOVIXUIDateTimeEdit>);
    S::RegisterControlClass(IOVIXUIComboBox::IID,
                            &OVIXUIMakeAdapter<TOVIXUIComboBoxControl, IOVIXUIComboBox>);
    S::RegisterControlClass(IOVIXUICheckComboBox::IID,
                            &OVIXUIMakeAdapter<TOVIXUICheckComboBoxControl, IOVIXUICheckComboBox>);
    S::RegisterControlClass(IOVIXUIImageComboBox::IID,
                            &OVIXUIMakeAdapter<TOVIXUIImageComboBoxControl, IOVIXUIImageComboBox>);
    S::RegisterControlClass(IOVIXUIMemo::IID, &OVIXUIMakeAdapter<TOVIXUIMemoControl, IOVIXUIMemo>);
    // A button without an adapter of its own gets one without a handler.
    TOVIXCoreAdaptersMap::Register(TZOLEditButton::StaticClass(), [](TObject* AObject, bool, void*) {
        // GetButton reaches this through the adapters map. The cast picks the interface that is
        // handed out, and the null is the absent events handler.
        return TInterfacePtr<IInterface>(static_cast<IOVIXUIEditButton*>(
            TOVIXUIBaseButtonedEditButton::Create(nullptr, static_cast<TZOLEditButton*>(AObject))));
    });
    return true;
}();

// ExecuteCommand indexes this table with the numbers the adapters pass: 0 copy, 1 cut, 2 paste and
// 4 select all. Entry 3 keeps select all at 4, so the order must not change.
constexpr TZOLEditAction Commands[] = {TZOLEditAction::eaCopy, TZOLEditAction::eaCut, TZOLEditAction::eaPaste,
                                       TZOLEditAction::eaUndo, TZOLEditAction::eaSelectAll};

} // namespace

// ---- The edit base ----

void TOVIXUIBaseEditControl::MapProperties()
{
    inherited::MapProperties();
    TControl* E = Control();
    // Borders and Text are mapped unconditionally, so a control under this base has to publish
    // both.
    MapIds({{31, u"Borders"}, {37, u"Text"}}, E);
    // Looked up one by one, because a control may publish one of the two without the other.
    for (const TOVIXUIPropertyName& Id : {TOVIXUIPropertyName{32, u"MaxLength"}, TOVIXUIPropertyName{33, u"ReadOnly"}})
        if (TRTTI::FindProperty(E, Id.Name)) MapProperty(Id.ID, Id.Name, E);
    // SelText stands for all three: a control that publishes it is taken to publish SelLength and
    // SelStart as well.
    if (TRTTI::FindProperty(E, u"SelText")) MapIds({{34, u"SelLength"}, {35, u"SelStart"}, {36, u"SelText"}}, E);
}

// Holds only for controls derived from TZOLCustomEdit. The memo and the combo boxes override it.
TNotifyEvent* TOVIXUIBaseEditControl::ChangeEventSource()
{
    return &static_cast<TZOLCustomEdit*>(Control())->OnChange;
}

// ACommand has to be an index into Commands, 0 to 4. The control is asked for its edit actions at
// run time, so the same code serves the single-line edits and the memo.
HRESULT TOVIXUIBaseEditControl::ExecuteCommand(Integer ACommand)
{
    return RunChecked([&] {
        TInterfacePtr<IZOLEditActions> Actions;
        if (!Supports(Control(), Actions)) return E_UNEXPECTED;
        const TZOLEditAction Action = Commands[ACommand];
        // A command that is not possible at the moment, such as a copy without a selection, is
        // skipped and still reported as S_OK.
        if (Actions->CanExecute(Action)) Actions->Execute(Action);
        return S_OK;
    });
}

HRESULT TOVIXUIBaseEditControl::ClearSelection()
{
    return RunChecked([this] { DoSelectNone(); });
}

// ---- The buttoned edit ----

void TOVIXUIBaseButtonedEditControl::BindEvents()
{
    inherited::BindEvents();
    // Without the dialogs' data module the buttons keep the images they have. A list set later
    // through property 41 replaces this one.
    if (dmDialogsData) Edit()->SetButtonsImages(dmDialogsData->GetSmallImages(Edit()));
}

void TOVIXUIBaseButtonedEditControl::DoSelectNone()
{
    // Leaves an empty selection at the start of the text, not at the caret.
    Edit()->Select(0, 0, false);
}

HRESULT TOVIXUIBaseButtonedEditControl::AddButton(IInterface* AEventsHandler, IOVIXUIEditButton** AButton)
{
    if (!AButton) return E_POINTER;
    *AButton = nullptr;
    return RunChecked([&] {
        // The button belongs to the edit's collection, and the adapter only refers to it. The
        // caller receives the one reference that Detach gives up.
        TZOLEditButton* Button = Edit()->Buttons()->Add(UnicodeString());
        *AButton = TInterfacePtr<IOVIXUIEditButton>(
                       static_cast<IOVIXUIEditButton*>(
                           TOVIXUIBaseButtonedEditButton::Create(AEventsHandler, Button)))
                       .Detach();
    });
}

HRESULT TOVIXUIBaseButtonedEditControl::DeleteButton(Integer AIndex)
{
    // Deleting the object is also what removes the button from the edit; the code counts on the
    // button leaving its collection when destroyed.
    return RunChecked([&] { delete Edit()->Buttons()->Items(AIndex); });
}

HRESULT TOVIXUIBaseButtonedEditControl::DeleteButtonObject(IOVIXUIEditButton* AButton)
{
    return RunChecked([&] {
        TObject* Object = nullptr;
        // The collection test keeps a plug-in from deleting another edit's button through this
        // one. It comes second because Object is only usable once the lookup has succeeded.
        if (ApiFailed(GetObjectFromInterface(AButton, TZOLEditButton::StaticClass(), Object, false)) ||
            static_cast<TZOLEditButton*>(Object)->Collection() != Edit()->Buttons())
            return E_INVALIDARG;
        delete Object;
        return S_OK;
    });
}

HRESULT TOVIXUIBaseButtonedEditControl::GetButton(Integer AIndex, IOVIXUIEditButton** AButton)
{
    if (!AButton) return E_POINTER;
    *AButton = nullptr;
    return RunChecked([&] {
        // The map supplies the button's adapter, through the factory registered above if it has
        // none. A bad index throws in Items, and the caller's pointer stays null.
        return TOVIXCoreAdaptersMap::Query(Edit()->Buttons()->Items(AIndex), IOVIXUIEditButton::IID,
                                           reinterpret_cast<void**>(AButton));
    });
}

Integer TOVIXUIBaseButtonedEditControl::GetButtonCount()
{
    HRESULT Result;
    // The return type has no room for a result code, so refused access shows as -1, while 0 means
    // an edit without buttons.
    if (!CheckAccess(Result)) return -1;
    return Edit()->Buttons()->Count();
}

TInterfacePtr<IInterface> TOVIXUIBaseButtonedEditControl::DoGetValueAsObject(Integer APropertyID)
{
    if (APropertyID != 41) return inherited::DoGetValueAsObject(APropertyID);
    // An image list has to reach the plug-in as an adapter, hence the map here instead of a
    // property mapped by name.
    return TOVIXCoreAdaptersMap::GetAdapter(Edit()->ButtonsImages(), false);
}

void TOVIXUIBaseButtonedEditControl::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    if (APropertyID != 41) return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    TObject* Object = nullptr;
    // The class passed in makes the cast below valid. With any other object the images stay
    // unchanged and the caller gets E_INVALIDARG.
    if (ApiFailed(GetObjectFromInterface(AValue, TCustomImageList::StaticClass(), Object, true))) {
        AResult = E_INVALIDARG;
        return;
    }
    Edit()->SetButtonsImages(static_cast<TCustomImageList*>(Object));
}

// ---- The edits ----

TComponent* TOVIXUIEditControl::CreateComponent(TComponent* AOwner)
{
    return TZOLEdit::Create(AOwner);
}

void TOVIXUIEditControl::MapProperties()
{
    inherited::MapProperties();
    MapIds({{52, u"PasswordChar"}, {53, u"TextHint"}}, Control());
}

TComponent* TOVIXUINumericEdit::CreateComponent(TComponent* AOwner)
{
    auto* E = static_cast<TZOLEdit*>(TOVIXUIEditControl::CreateComponent(AOwner));
    // A new numeric edit thus reads back as Mask 6: signs (2) and leading zeros (4), but no
    // decimals.
    E->SetNumbersOnly({TZOLEditNumberOption::Digits, TZOLEditNumberOption::Signs, TZOLEditNumberOption::Zeros});
    return E;
}

void TOVIXUINumericEdit::MapProperties()
{
    inherited::MapProperties();
    // Mapped on the adapter, not on the control, because Mask is published by this class.
    MapIds({{61, u"Mask"}}, this);
}

// Builds the number from the control's options, so there is no second copy to keep in step. Digits
// has no bit: digits, decimals and signs give 1 + 2 = 3.
Integer TOVIXUINumericEdit::Mask()
{
    const TZOLEditNumberOptions Options = Edit()->NumbersOnly();
    return (Options.Contains(TZOLEditNumberOption::Decimals) ? 1 : 0) |
           (Options.Contains(TZOLEditNumberOption::Signs) ? 2 : 0) |
           (Options.Contains(TZOLEditNumberOption::Zeros) ? 4 : 0);
}

// Replaces the whole set instead of adding to it. 5 allows digits, decimals and leading zeros but
// drops signs, and 0 leaves digits alone. Higher bits are ignored, so 8 reads back as 0.
void TOVIXUINumericEdit::SetMask(Integer AValue)
{
    TZOLEditNumberOptions Options{TZOLEditNumberOption::Digits};
    if (AValue & 1) Options.Include(TZOLEditNumberOption::Decimals);
    if (AValue & 2) Options.Include(TZOLEditNumberOption::Signs);
    if (AValue & 4) Options.Include(TZOLEditNumberOption::Zeros);
    Edit()->SetNumbersOnly(Options);
}

void TOVIXUINumericEdit::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    // Value is handled here, outside the mapped ids, and passes as a Variant, which can also carry
    // Null.
    if (APropertyID == 62)
        AValue = Edit()->Value();
    else
        inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
}

void TOVIXUINumericEdit::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    if (APropertyID == 62)
        Edit()->SetValue(AValue);
    else
        inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
}

TComponent* TOVIXUIDateEdit::CreateComponent(TComponent* AOwner)
{
    auto* E = TZOLDateTimeEdit::Create(AOwner);
    E->SetMode(TZOLDateTimeEditMode::dtmDate);
    return E;
}

void TOVIXUIDateEdit::MapProperties()
{
    inherited::MapProperties();
    MapIds({{51, u"Value"}}, Control());
}

// Differs from the date edit only in the mode. The mapping of 51 to Value is inherited.
TComponent* TOVIXUIDateTimeEdit::CreateComponent(TComponent* AOwner)
{
    auto* E = TZOLDateTimeEdit::Create(AOwner);
    E->SetMode(TZOLDateTimeEditMode::dtmDateAndTime);
    return E;
}

// ---- The edit button ----

TOVIXUIBaseButtonedEditButton::TOVIXUIBaseButtonedEditButton(IInterface* AEventsHandler, TZOLEditButton* AButton)
    : TOVIXPropertyListOf(AEventsHandler, nullptr)
{
    // Done in the constructor's body, where virtual calls already reach this class's overrides;
    // from a base constructor they would not.
    SetObject(AButton);
}

void TOVIXUIBaseButtonedEditButton::MapProperties()
{
    inherited::MapProperties();
    MapIds({{1, u"Caption"},
            {2, u"Enabled"},
            {3, u"Hint"},
            {4, u"Index"},
            {5, u"ImageIndex"},
            {6, u"Visible"},
            {7, u"Width"}},
           Button());
}

void TOVIXUIBaseButtonedEditButton::BindEvents()
{
    inherited::BindEvents();
    Button()->OnClick = TNotifyEvent(this, &TOVIXUIBaseButtonedEditButton::Clicked);
}

// The edit owns the button, which can outlive this adapter, so the handler is cleared before the
// base lets go; otherwise a click could call an adapter that is gone.
void TOVIXUIBaseButtonedEditButton::UnbindEvents()
{
    Button()->OnClick = nullptr;
    inherited::UnbindEvents();
}

// ---- Combo boxes ----

IInterface* TOVIXUIBaseComboBoxControl::ItemAt(Integer AIndex) const
{
    // RunChecked turns this exception into the caller's result code. The returned pointer is
    // borrowed, and it is null where a null object was added.
    if (AIndex < 0 || size_t(AIndex) >= FItems.size()) throw EListError(u"List index out of bounds");
    return FItems[size_t(AIndex)].get();
}

// An object that yields no string is still added, as the conversion's result is ignored. The
// control comes first: if DoAdd throws, FItems has not grown and the two lists still match.
void TOVIXUIBaseComboBoxControl::DoAddItem(IInterface* AItem, Integer AData)
{
    UnicodeString Text;
    (void)TryOVIXStringToString(AItem, Text);
    DoAdd(Text, AData);
    FItems.emplace_back(AItem);
}

HRESULT TOVIXUIBaseComboBoxControl::Add(IInterface* AItem, Integer AData)
{
    return RunChecked([&] { DoAddItem(AItem, AData); });
}

HRESULT TOVIXUIBaseComboBoxControl::AddList(IOVIXObjectList* AList)
{
    return RunChecked([&] {
        if (!AList) return E_INVALIDARG;
        // Holds the property list and the control's items for the whole batch. Both exits below
        // must release it, and the rethrow lets RunChecked report the error.
        DoBeginUpdate();
        try {
            const Integer Count = AList->GetCount();
            for (Integer I = 0; I < Count; ++I) {
                TInterfacePtr<IInterface> Object;
                // An object that cannot be fetched is skipped without failing the call: a list of
                // five with one failure adds four items. The data is 0, so a check combo box gets
                // unchecked items and an image combo box gets image index 0.
                if (ApiSucceeded(AList->GetObject(I, IInterface::IID, reinterpret_cast<void**>(Object.ReleaseAndGetAddressOf()))))
                    DoAddItem(Object.get(), 0);
            }
        } catch (...) {
            DoEndUpdate();
            throw;
        }
        DoEndUpdate();
        return S_OK;
    });
}

HRESULT TOVIXUIBaseComboBoxControl::Clear()
{
    return RunChecked([&] {
        FItems.clear();
        DoClear();
    });
}

HRESULT TOVIXUIBaseComboBoxControl::Delete(Integer AIndex)
{
    // ItemAt is called only for its range check. A bad index stops here, before either list has
    // changed.
    return RunChecked([&] {
        (void)ItemAt(AIndex);
        DoDelete(AIndex);
        // Later objects move down by one, as the control's items do: after deleting index 1 of
        // three, the former item 2 is at 1 in both lists.
        FItems.erase(FItems.begin() + AIndex);
    });
}

HRESULT TOVIXUIBaseComboBoxControl::GetItem(Integer AIndex, const TGUID& AIID, void** AItem)
{
    if (!AItem) return E_POINTER;
    *AItem = nullptr;
    return RunChecked([&] {
        IInterface* Item = ItemAt(AIndex);
        // A null item answers E_NOINTERFACE, which sets it apart from an index outside the items.
        return Item ? Item->QueryInterface(AIID, AItem) : E_NOINTERFACE;
    });
}

Integer TOVIXUIBaseComboBoxControl::GetItemCount()
{
    HRESULT Result;
    if (!CheckAccess(Result)) return -1;
    // Counts the kept objects, not the control's items, and so relies on both lists being in step.
    return Integer(FItems.size());
}

HRESULT TOVIXUIBaseComboBoxControl::SetItem(Integer AIndex, IInterface* AItem)
{
    // The same order as for adding: range check, text in the control, then the object, so the old
    // object stays if the text cannot be set. Only the text goes to the control; a check mark or
    // image index is not passed on.
    return RunChecked([&] {
        (void)ItemAt(AIndex);
        UnicodeString Text;
        (void)TryOVIXStringToString(AItem, Text);
        DoSetText(AIndex, Text);
        FItems[size_t(AIndex)] = TInterfacePtr<IInterface>(AItem);
    });
}

// The item list is locked inside the property list's update, and DoEndUpdate undoes the two in
// reverse order.
void TOVIXUIBaseComboBoxControl::DoBeginUpdate()
{
    inherited::DoBeginUpdate();
    ItemsLock()->BeginUpdate();
}

void TOVIXUIBaseComboBoxControl::DoEndUpdate()
{
    ItemsLock()->EndUpdate();
    inherited::DoEndUpdate();
}

TNotifyEvent* TOVIXUIBaseComboBoxControl::ChangeEventSource()
{
    // No single event will do: BindEvents hooks both OnChange and OnSelect and decides between
    // them.
    return nullptr;
}

void TOVIXUIBaseComboBoxControl::BindEvents()
{
    inherited::BindEvents();
    auto* Box = static_cast<TZOLBasicComboBox*>(Control());
    Box->OnChange = TNotifyEvent(this, &TOVIXUIBaseComboBoxControl::TextChanged);
    Box->OnSelect = TNotifyEvent(this, &TOVIXUIBaseComboBoxControl::Selected);
}

void TOVIXUIBaseComboBoxControl::UnbindEvents()
{
    auto* Box = static_cast<TZOLBasicComboBox*>(Control());
    Box->OnChange = nullptr;
    Box->OnSelect = nullptr;
    inherited::UnbindEvents();
}

// Uses up the flag that Selected raises. In list mode a pick first runs Selected, which notifies,
// and the OnChange after it finds the flag set, clears it and returns, so the plug-in hears of it
// once.
void TOVIXUIBaseComboBoxControl::TextChanged(TObject*)
{
    // The change that follows every selection is the selection's, not the text's.
    if (std::exchange(FSelectionChanging, false)) return;
    if (TextChangeNotifies()) NotifyChange();
}

void TOVIXUIBaseComboBoxControl::Selected(TObject*)
{
    // Raised whether or not the selection itself notifies, as the OnChange that follows has to be
    // recognised in either case.
    FSelectionChanging = true;
    if (SelectNotifies()) NotifyChange();
}

TZOLComboBox* TOVIXUIComboBoxControl::ComboBox()
{
    return static_cast<TZOLComboBox*>(Control());
}

TComponent* TOVIXUIComboBoxControl::CreateComponent(TComponent* AOwner)
{
    return TZOLComboBox::Create(AOwner);
}

void TOVIXUIComboBoxControl::MapProperties()
{
    inherited::MapProperties();
    // 53 is left out because it is an object, answered by DoGetValueAsObject. 54 maps the same
    // Text that the base maps as 37.
    MapIds({{51, u"AutoComplete"}, {52, u"ItemIndex"}, {54, u"Text"}, {55, u"Mode"}}, Control());
}

// A plain combo box has no use for the item's data, so the number is dropped.
void TOVIXUIComboBoxControl::DoAdd(const UnicodeString& AText, Integer)
{
    ComboBox()->Items()->Add(AText);
}

void TOVIXUIComboBoxControl::DoClear()
{
    ComboBox()->Items()->Clear();
}

void TOVIXUIComboBoxControl::DoDelete(Integer AIndex)
{
    ComboBox()->Items()->Delete(AIndex);
}

void TOVIXUIComboBoxControl::DoSetText(Integer AIndex, const UnicodeString& AText)
{
    ComboBox()->Items()->PutString(AIndex, AText);
}

IZOLUpdateLock* TOVIXUIComboBoxControl::ItemsLock()
{
    return ComboBox()->Items();
}

// Together with SelectNotifies this ties the notification to the mode: typing counts in edit mode,
// picking in list mode. The two are never true at once.
bool TOVIXUIComboBoxControl::TextChangeNotifies()
{
    return ComboBox()->Mode() == TZOLComboBoxMode::cbmEdit;
}

bool TOVIXUIComboBoxControl::SelectNotifies()
{
    return ComboBox()->Mode() == TZOLComboBoxMode::cbmList;
}

TInterfacePtr<IInterface> TOVIXUIComboBoxControl::DoGetValueAsObject(Integer APropertyID)
{
    if (APropertyID != 53) return inherited::DoGetValueAsObject(APropertyID);
    // No selection is a normal state, so an index of -1, or one past the kept objects, gives null
    // here instead of the exception ItemAt would throw.
    const Integer Index = ComboBox()->ItemIndex();
    return TInterfacePtr<IInterface>(Index >= 0 && size_t(Index) < Items().size() ? Items()[size_t(Index)].get()
                                                                                   : nullptr);
}

TZOLBasicImageComboBox* TOVIXUIItemsComboBoxControl::ImageComboBox()
{
    return static_cast<TZOLBasicImageComboBox*>(Control());
}

void TOVIXUIItemsComboBoxControl::DoClear()
{
    ImageComboBox()->Items()->Clear();
}

void TOVIXUIItemsComboBoxControl::DoDelete(Integer AIndex)
{
    // Destroying the item is meant to take it out of the collection too. Delete has already
    // checked the index against FItems.
    delete ImageComboBox()->Items()->Items(AIndex);
}

void TOVIXUIItemsComboBoxControl::DoSetText(Integer AIndex, const UnicodeString& AText)
{
    ImageComboBox()->Items()->Items(AIndex)->SetText(AText);
}

IZOLUpdateLock* TOVIXUIItemsComboBoxControl::ItemsLock()
{
    return ImageComboBox()->Items();
}

// The item is looked up inside RunChecked, so with a bad index ACall never runs and the variables
// its callers capture keep their starting values.
template <class TCall> HRESULT TOVIXUIItemsComboBoxControl::OnItem(Integer AIndex, TCall&& ACall)
{
    return RunChecked([&] { ACall(ImageComboBox()->Items()->Items(AIndex)); });
}

TComponent* TOVIXUICheckComboBoxControl::CreateComponent(TComponent* AOwner)
{
    return TZOLCheckComboBox::Create(AOwner);
}

void TOVIXUICheckComboBoxControl::MapProperties()
{
    inherited::MapProperties();
    // Ids from 51 up depend on the class: 51 is Text here, AutoComplete in the plain combo box and
    // Value in the date edit.
    MapIds({{51, u"Text"}}, Control());
}

void TOVIXUICheckComboBoxControl::DoAdd(const UnicodeString& AText, Integer AData)
{
    static_cast<TZOLCheckComboBox*>(Control())->Items()->Add(AText, AData != 0);
}

Integer TOVIXUICheckComboBoxControl::GetChecked(Integer AIndex)
{
    Integer Checked = 0;
    (void)OnItem(AIndex, [&](TZOLImageComboBoxItem* AItem) {
        // Checked is reported as -1, not 1. A failed lookup leaves 0, the same as unchecked.
        Checked = static_cast<TZOLCheckComboBoxItem*>(AItem)->Checked() ? -1 : 0;
    });
    return Checked;
}

HRESULT TOVIXUICheckComboBoxControl::SetChecked(Integer AIndex, Integer AValue)
{
    // Any non-zero value checks the item, so the -1 from GetChecked can be passed straight back.
    return OnItem(AIndex,
                  [&](TZOLImageComboBoxItem* AItem) { static_cast<TZOLCheckComboBoxItem*>(AItem)->SetChecked(AValue != 0); });
}

TComponent* TOVIXUIImageComboBoxControl::CreateComponent(TComponent* AOwner)
{
    return TZOLImageComboBox::Create(AOwner);
}

void TOVIXUIImageComboBoxControl::MapProperties()
{
    inherited::MapProperties();
    MapIds({{51, u"Images"}, {52, u"ItemIndex"}}, Control());
}

void TOVIXUIImageComboBoxControl::DoAdd(const UnicodeString& AText, Integer AData)
{
    // The data becomes the image index as it stands, without a range check here.
    ImageComboBox()->Items()->Add(AText, AData);
}

Integer TOVIXUIImageComboBoxControl::GetImageIndex(Integer AIndex)
{
    // Returned unchanged when OnItem fails, since the failure code itself is dropped.
    Integer Index = -1;
    (void)OnItem(AIndex, [&](TZOLImageComboBoxItem* AItem) { Index = AItem->ImageIndex(); });
    return Index;
}

HRESULT TOVIXUIImageComboBoxControl::SetImageIndex(Integer AIndex, Integer AValue)
{
    return OnItem(AIndex, [&](TZOLImageComboBoxItem* AItem) { AItem->SetImageIndex(AValue); });
}
