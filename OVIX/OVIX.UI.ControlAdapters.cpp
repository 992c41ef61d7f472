/*
 * Turns a plug-in's request for a basic control into a library control wrapped by an adapter. A
 * static initializer gives the GUI service one factory per interface id; an adapter then creates
 * its control, ties numeric property ids to property names and hooks the events it needs. Id
 * tables build on each other: an override calls the inherited one first, so a derived adapter
 * keeps its base's ids. The unchecked casts of Control() hold only while CreateComponent makes the
 * class that the rest of the adapter expects. Event handlers point back at the adapter, so the
 * ones set in BindEvents are cleared in UnbindEvents, before the inherited part runs.
 */
#include "OVIX.UI.ControlAdapters.h"

#include "OVIX.Background.h"
#include "OVIX.DialogsData.h"
#include "OVIX.UI.Containers.h"
#include "OVIX.UI.Service.h"

#include "RTL.Properties.h"
#include "RTL.Variants.h"
#include "UI.Menus.h"
#include "ZOL.UI.Controls.Bevel.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Category.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.ProgressBar.h"
#include "ZOL.UI.Controls.ScrollBox.h"
#include "ZOL.UI.Controls.Slider.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.Splitter.h"
#include "ZOL.UI.Controls.TimeEdit.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

RTL_DEFINE_CLASS(TOVIXUIBevelControl);
RTL_DEFINE_CLASS(TOVIXUILabelControl);
RTL_DEFINE_CLASS(TOVIXUIValidationLabelControl);
RTL_DEFINE_CLASS(TOVIXUIProgressBarControl);
RTL_DEFINE_CLASS(TOVIXUISplitterControl);
RTL_DEFINE_CLASS(TOVIXUIPaintBoxControl);
RTL_DEFINE_CLASS(TOVIXUIBBCControl);
RTL_DEFINE_CLASS(TOVIXUIBrandBox);
RTL_PUBLISH(TOVIXUIButtonControl)
{
    P.Property(u"Focusable", &TOVIXUIButtonControl::Focusable, &TOVIXUIButtonControl::SetFocusable);
}
RTL_DEFINE_CLASS(TOVIXUIToolButtonControl);
RTL_DEFINE_CLASS(TOVIXUIColorButtonControl);
RTL_DEFINE_CLASS(TOVIXUICategoryControl);
RTL_DEFINE_CLASS(TOVIXUICheckBoxControl);
RTL_DEFINE_CLASS(TOVIXUIRadioBoxControl);
RTL_PUBLISH(TOVIXUIGroupBoxControl)
{
    P.Property(u"CheckBoxMode", &TOVIXUIGroupBoxControl::CheckBoxMode, &TOVIXUIGroupBoxControl::SetCheckBoxMode);
}
RTL_DEFINE_CLASS(TOVIXUIPanelControl);
RTL_DEFINE_CLASS(TOVIXUIScrollBoxControl);
RTL_PUBLISH(TOVIXUISliderControl)
{
    P.Property(u"Horizontal", &TOVIXUISliderControl::Horizontal, &TOVIXUISliderControl::SetHorizontal);
}
RTL_DEFINE_CLASS(TOVIXUISpinEdit);
RTL_DEFINE_CLASS(TOVIXUITimeEdit);

namespace {

// Counted in UTF-16 units after trimming. A longer URL is not opened, but the click is still
// reported.
constexpr size_t MaxURLLength = 2048;

// Every adapter of this unit, by its interface id.
[[maybe_unused]] const bool Registered = [] {
    using S = TOVIXCoreServiceUI;
    // These calls run while the program's globals are being initialized, so the service's registry
    // has to be usable that early, whatever the order of the units. The bool exists just to give
    // the lambda something to initialize. A new adapter in this unit needs its own line here,
    // pairing the interface's id with a class that implements that interface.
    S::RegisterControlClass(IOVIXUIBevel::IID, &OVIXUIMakeAdapter<TOVIXUIBevelControl, IOVIXUIBevel>);
    S::RegisterControlClass(IOVIXUILabel::IID, &OVIXUIMakeAdapter<TOVIXUILabelControl, IOVIXUILabel>);
    S::RegisterControlClass(IOVIXUIValidationLabel::IID,
                            &OVIXUIMakeAdapter<TOVIXUIValidationLabelControl, IOVIXUIValidationLabel>);
    S::RegisterControlClass(IOVIXUIProgressBar::IID,
                            &OVIXUIMakeAdapter<TOVIXUIProgressBarControl, IOVIXUIProgressBar>);
    S::RegisterControlClass(IOVIXUISplitter::IID,
                            &OVIXUIMakeAdapter<TOVIXUISplitterControl, IOVIXUISplitter>);
    S::RegisterControlClass(IOVIXUIPaintBox::IID,
                            &OVIXUIMakeAdapter<TOVIXUIPaintBoxControl, IOVIXUIPaintBox>);
    S::RegisterControlClass(IOVIXUIBBCBox::IID, &OVIXUIMakeAdapter<TOVIXUIBBCControl, IOVIXUIBBCBox>);
    S::RegisterControlClass(IOVIXUIBrandBox::IID, &OVIXUIMakeAdapter<TOVIXUIBrandBox, IOVIXUIBrandBox>);
    S::RegisterControlClass(IOVIXUIButton::IID, &OVIXUIMakeAdapter<TOVIXUIButtonControl, IOVIXUIButton>);
    S::RegisterControlClass(IOVIXUIToolButton::IID,
                            &OVIXUIMakeAdapter<TOVIXUIToolButtonControl, IOVIXUIToolButton>);
    S::RegisterControlClass(IOVIXUIColorButton::IID,
                            &OVIXUIMakeAdapter<TOVIXUIColorButtonControl, IOVIXUIColorButton>);
    S::RegisterControlClass(IOVIXUICategory::IID,
                            &OVIXUIMakeAdapter<TOVIXUICategoryControl, IOVIXUICategory>);
    S::RegisterControlClass(IOVIXUICheckBox::IID,
                            &OVIXUIMakeAdapter<TOVIXUICheckBoxControl, IOVIXUICheckBox>);
    S::RegisterControlClass(IOVIXUIRadioBox::IID,
                            &OVIXUIMakeAdapter<TOVIXUIRadioBoxControl, IOVIXUIRadioBox>);
    S::RegisterControlClass(IOVIXUIGroupBox::IID,
                            &OVIXUIMakeAdapter<TOVIXUIGroupBoxControl, IOVIXUIGroupBox>);
    S::RegisterControlClass(IOVIXUIPanel::IID, &OVIXUIMakeAdapter<TOVIXUIPanelControl, IOVIXUIPanel>);
    S::RegisterControlClass(IOVIXUIScrollBox::IID,
                            &OVIXUIMakeAdapter<TOVIXUIScrollBoxControl, IOVIXUIScrollBox>);
    S::RegisterControlClass(IOVIXUISlider::IID, &OVIXUIMakeAdapter<TOVIXUISliderControl, IOVIXUISlider>);
    S::RegisterControlClass(IOVIXUISpinEdit::IID, &OVIXUIMakeAdapter<TOVIXUISpinEdit, IOVIXUISpinEdit>);
    S::RegisterControlClass(IOVIXUITimeEdit::IID, &OVIXUIMakeAdapter<TOVIXUITimeEdit, IOVIXUITimeEdit>);
    return true;
}();

// The text of a label's URL without blanks and control characters at its ends.
UnicodeString TrimmedURL(const UnicodeString& AURL)
{
    // Anything below 33 is trimmed, that is the space and the control characters. Last is one past
    // the end: for " ab " First stops at 1 and Last at 3, which leaves "ab". In an all-blank text
    // First runs up to Last and the result is empty.
    size_t First = 0, Last = AURL.size();
    while (First < Last && AURL[First] < 33) ++First;
    while (Last > First && AURL[Last - 1] < 33) --Last;
    return AURL.substr(First, Last - First);
}

// What a label's URL opens: an address holding "//" or a mail address as given, nothing for a folder
// (only web and mail addresses open), anything else as a web address.
UnicodeString LabelAddress(const UnicodeString& AURL)
{
    // The tests go from the surest to the loosest. A text that already carries its scheme is
    // returned before the disk is asked; one like "name/page" holds no double slash, passes both
    // tests and gets the web prefix.
    if (AURL.find(u"//") != UnicodeString::npos || zoBeginsWith(AURL, u"mailto:", true)) return AURL;
    // Has to come before the prefix is added, or a folder's path would be turned into a web
    // address. The empty result tells Clicked to open nothing.
    if (zoDirectoryExists(AURL)) return {};
    return u"https://" + AURL;
}

} // namespace

// ---- Graphic controls ----

TComponent* TOVIXUIBevelControl::CreateComponent(TComponent* AOwner)
{
    return TZOLBevel::Create(AOwner);
}

void TOVIXUIBevelControl::MapProperties()
{
    inherited::MapProperties();
    // Borders belongs to the bevel's style object, so that object is passed as the one holding the
    // property.
    MapIds({{21, u"Borders"}}, static_cast<TZOLBevel*>(Control())->Style());
}

TComponent* TOVIXUILabelControl::CreateComponent(TComponent* AOwner)
{
    return TZOLLabel::Create(AOwner);
}

TZOLLabel* TOVIXUILabelControl::Label()
{
    // Also used for the validation label, whose adapter derives from this one, so the component
    // made there has to be a TZOLLabel too.
    return static_cast<TZOLLabel*>(Control());
}

void TOVIXUILabelControl::MapProperties()
{
    inherited::MapProperties();
    TZOLLabel* L = Label();
    // The eleven ids are spread over four objects: the label, its style, the style's text colour
    // and the font. A name counts for the object passed with it, so 27 is the font's Style and has
    // nothing to do with the label's style object.
    MapIds({{21, u"AutoSize"}, {23, u"Caption"}, {24, u"Alignment"}, {25, u"AlignmentVert"}, {28, u"Transparent"},
            {29, u"URL"}},
           L);
    MapIds({{22, u"ShowLine"}, {30, u"WordWrap"}}, L->Style());
    MapIds({{26, u"Value"}}, L->Style()->ColorText());
    MapIds({{27, u"Style"}, {31, u"Height"}}, L->Font());
}

void TOVIXUILabelControl::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    // Id 26 is mapped to the colour's Value, which a string does not fit; a string is therefore
    // taken as a resource ID and given to SetID. AResult is not touched on this path, so the
    // caller's initial value stands. Other variant types, and the other ids, take the inherited
    // way.
    if (APropertyID == 26 && VarIsStr(AValue))
        Label()->Style()->ColorText()->SetID(AValue.AsString());
    else
        inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
}

void TOVIXUILabelControl::BindEvents()
{
    inherited::BindEvents();
    // Hooked directly instead of through ChangeEventSource, because Clicked has work to do before
    // it reports the click.
    Label()->OnClick = TNotifyEvent(this, &TOVIXUILabelControl::Clicked);
}

void TOVIXUILabelControl::UnbindEvents()
{
    // Undone in the reverse order of BindEvents. The handler holds a pointer to this adapter and
    // must not outlive it.
    Label()->OnClick = nullptr;
    inherited::UnbindEvents();
}

void TOVIXUILabelControl::Clicked(TObject*)
{
    // "_" stands for no address; zoCallHyperlinkEvent opens only web and mail addresses.
    const UnicodeString URL = TrimmedURL(Label()->URL());
    // The text was trimmed first, so " _ " counts as "_" as well. The length is tested before
    // LabelAddress, which keeps an overlong text from being looked up as a folder.
    if (!URL.empty() && URL != u"_" && URL.size() <= MaxURLLength)
        if (const UnicodeString Address = LabelAddress(URL); !Address.empty())
            zoCallHyperlinkEvent(Label(), nullptr, Address);
    // Stands outside the conditions: a label with no URL, or with one that is not opened, still
    // reports its clicks to the plug-in.
    NotifyChange();
}

TComponent* TOVIXUIValidationLabelControl::CreateComponent(TComponent* AOwner)
{
    return TZOLValidationLabel::Create(AOwner);
}

void TOVIXUIValidationLabelControl::MapProperties()
{
    inherited::MapProperties();
    // The inherited call has mapped the label's ids 21 to 31 to the same component, so only the
    // icon is added.
    MapIds({{41, u"Icon"}}, Control());
}

TComponent* TOVIXUIProgressBarControl::CreateComponent(TComponent* AOwner)
{
    return TZOLProgressBar::Create(AOwner);
}

void TOVIXUIProgressBarControl::MapProperties()
{
    inherited::MapProperties();
    // Ids have a meaning per control class: 31 is WaitingMode here but the font's Height for a
    // label.
    MapIds({{31, u"WaitingMode"}, {32, u"Max"}, {33, u"Min"}, {34, u"Progress"}, {35, u"AutoSize"}}, Control());
}

TComponent* TOVIXUISplitterControl::CreateComponent(TComponent* AOwner)
{
    return TZOLSplitter::Create(AOwner);
}

void TOVIXUISplitterControl::MapProperties()
{
    inherited::MapProperties();
    // Id 32 is missing from the table because its value is an interface; the two object accessors
    // below serve it.
    MapIds({{31, u"CanToggle"}}, Control());
}

void TOVIXUISplitterControl::BindEvents()
{
    inherited::BindEvents();
    static_cast<TZOLSplitter*>(Control())->OnPaint = TNotifyEvent(this, &TOVIXUISplitterControl::Painted);
}

void TOVIXUISplitterControl::UnbindEvents()
{
    static_cast<TZOLSplitter*>(Control())->OnPaint = nullptr;
    inherited::UnbindEvents();
}

TInterfacePtr<IInterface> TOVIXUISplitterControl::DoGetValueAsObject(Integer APropertyID)
{
    // Gives back the very interface the plug-in set, not one derived from the splitter's control.
    // It is empty until a set has succeeded.
    return APropertyID == 32 ? FTarget : inherited::DoGetValueAsObject(APropertyID);
}

void TOVIXUISplitterControl::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    if (APropertyID != 32) return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    TObject* Target = nullptr;
    // The interface has to lead to an object of class TControl before the cast below may be made.
    // On failure both the splitter and FTarget keep their former values.
    if (ApiFailed(GetObjectFromInterface(AValue, TControl::StaticClass(), Target, true))) {
        AResult = E_INVALIDARG;
        return;
    }
    // The splitter gets the control first and FTarget follows, so if SetControl throws, a later
    // read still gives the previous target.
    static_cast<TZOLSplitter*>(Control())->SetControl(static_cast<TControl*>(Target));
    FTarget = TInterfacePtr<IInterface>(AValue);
}

void TOVIXUISplitterControl::Painted(TObject*)
{
    // Called at each paint of the splitter. Whether the plug-in drew anything makes no difference
    // here, so Draw's answer is dropped; the slider's DrawBackground is the one that passes it on.
    auto* S = static_cast<TZOLSplitter*>(Control());
    (void)TOVIXUICustomDraw::Draw(Sender(), EventsHandler(), S->Canvas(), S->ClientRect());
}

TComponent* TOVIXUIPaintBoxControl::CreateComponent(TComponent* AOwner)
{
    return TZOLPaintBox::Create(AOwner);
}

void TOVIXUIPaintBoxControl::BindEvents()
{
    inherited::BindEvents();
    // The hook leads to Painted, which is fixed, and from there to the virtual DoPaint. A derived
    // adapter can change the drawing without touching the binding.
    static_cast<TZOLPaintBox*>(Control())->OnPaint = TNotifyEvent(this, &TOVIXUIPaintBoxControl::Painted);
}

void TOVIXUIPaintBoxControl::UnbindEvents()
{
    static_cast<TZOLPaintBox*>(Control())->OnPaint = nullptr;
    inherited::UnbindEvents();
}

void TOVIXUIPaintBoxControl::Painted(TObject*)
{
    // The event brings only its sender, so the canvas and the rectangle are read from the control
    // at each paint.
    auto* Box = static_cast<TZOLPaintBox*>(Control());
    DoPaint(Box->Canvas(), Box->ClientRect());
}

void TOVIXUIPaintBoxControl::DoPaint(TCanvas* ACanvas, const TRect& R)
{
    (void)TOVIXUICustomDraw::Draw(Sender(), EventsHandler(), ACanvas, R);
}

// ---- Windowed controls ----

TComponent* TOVIXUIBBCControl::CreateComponent(TComponent* AOwner)
{
    // Start-up values, set while the memo is still empty so that the first text already goes
    // through the markup-only import. Ids 33 to 35 can later change transparency, wrapping and
    // scrolling; the import settings have no id in this adapter's table.
    auto* Memo = TOVIXUIMemo::Create(AOwner);
    Memo->Memo()->SetImportSettings(TZOLTextImporter::MarkupOnlySettings());
    Memo->SetAutoScroll(false);
    Memo->SetWordWrap(true);
    Memo->SetTransparent(true);
    Memo->SetTabStop(false);
    return Memo;
}

void TOVIXUIBBCControl::MapProperties()
{
    inherited::MapProperties();
    auto* Memo = static_cast<TOVIXUIMemo*>(Control());
    // These six names are among those TOVIXUIMemo publishes, AutoScroll being forwarded there to
    // the inner memo. Renaming one there means renaming it here, since the two are tied by text
    // alone and the compiler cannot notice a difference.
    MapIds({{31, u"Borders"}, {32, u"Text"}, {33, u"Transparent"}, {34, u"WordWrap"}, {35, u"AutoScroll"},
            {36, u"Alignment"}},
           Memo);
    MapIds({{37, u"Value"}}, Memo->Style()->ColorText());
    // One number for all four sides; the plug-in has no id here for a single side.
    MapIds({{38, u"All"}}, Memo->Padding());
}

void TOVIXUIBBCControl::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    if (APropertyID == 26 && VarIsStr(AValue))
        static_cast<TOVIXUIMemo*>(Control())->Style()->ColorText()->SetID(AValue.AsString());
    else
        inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
}

TComponent* TOVIXUIBrandBox::CreateComponent(TComponent* AOwner)
{
    return TOVIXBackground::Create(AOwner);
}

void TOVIXUIBrandBox::MapProperties()
{
    inherited::MapProperties();
    MapIds({{31, u"Caption"}}, Control());
}

TComponent* TOVIXUIButtonControl::CreateComponent(TComponent* AOwner)
{
    return TZOLButton::Create(AOwner);
}

void TOVIXUIButtonControl::MapProperties()
{
    inherited::MapProperties();
    auto* B = static_cast<TZOLButton*>(Control());
    // The numbers are part of the contract with plug-ins: a name may move to another object, as 39
    // does with the font, but an id has to keep its meaning.
    MapIds({{31, u"Caption"}, {32, u"Focusable"}, {33, u"Default"}, {34, u"DropDownMenu"}, {35, u"ImageIndex"},
            {36, u"Images"}, {37, u"ModalResult"}, {38, u"Kind"}, {40, u"Down"}},
           B);
    MapIds({{39, u"Style"}}, B->Font());
}

void TOVIXUIButtonControl::BindEvents()
{
    inherited::BindEvents();
    auto* B = static_cast<TZOLButton*>(Control());
    // The dialogs' data module can be absent, and the button then keeps the image list it has. Id
    // 36 can replace the list afterwards.
    if (dmDialogsData) B->SetImages(dmDialogsData->GetSmallImages(B));
}

TNotifyEvent* TOVIXUIButtonControl::ChangeEventSource()
{
    // Without a handler the click stays free for the drop-down menu and the modal result.
    return EventsHandler() ? &Control()->OnClick : nullptr;
}

bool TOVIXUIButtonControl::Focusable() const
{
    // Control() is not a const method, so the constness is cast away for the call; the button is
    // only read.
    return static_cast<TZOLButton*>(const_cast<TOVIXUIButtonControl*>(this)->Control())->FocusOnClick();
}

void TOVIXUIButtonControl::SetFocusable(bool AValue)
{
    auto* B = static_cast<TZOLButton*>(Control());
    // Focus by click and focus by the Tab key are switched together. Focusable reads back only the
    // first, so a TabStop changed on its own does not show in it.
    B->SetFocusOnClick(AValue);
    B->SetTabStop(AValue);
}

HRESULT TOVIXUIButtonControl::ShowDropDownMenu()
{
    HRESULT Result;
    // Comes before the button is touched. When access is refused, CheckAccess has put the reason
    // into Result, which goes back to the plug-in as it is.
    if (!CheckAccess(Result)) return Result;
    auto* B = static_cast<TZOLButton*>(Control());
    // A button without a menu is an ordinary answer to the plug-in, given before any attempt to
    // show one.
    if (!B->DropDownMenu()) return E_FAIL;
    return ApiBarrier([B] {
        B->ShowDropDownMenu();
        return S_OK;
    });
}

TComponent* TOVIXUIToolButtonControl::CreateComponent(TComponent* AOwner)
{
    // Builds on the plain button and changes only its texture, so the ids, the images and the
    // click handling stay those of the base adapter. The cast relies on the base making a
    // TZOLButton.
    auto* B = static_cast<TZOLButton*>(TOVIXUIButtonControl::CreateComponent(AOwner));
    B->Style()->Texture()->SetID(u"Buttons.Textures.ToolButton");
    return B;
}

TComponent* TOVIXUIColorButtonControl::CreateComponent(TComponent* AOwner)
{
    return TZOLColorButton::Create(AOwner);
}

void TOVIXUIColorButtonControl::MapProperties()
{
    inherited::MapProperties();
    // This adapter does not derive from the button's, so its numbering is its own: 33 is Color
    // here and Default there.
    MapIds({{31, u"Caption"}, {33, u"Color"}}, Control());
    MapIds({{32, u"Style"}}, static_cast<TZOLColorButton*>(Control())->Font());
}

TNotifyEvent* TOVIXUIColorButtonControl::ChangeEventSource()
{
    // Given whether or not there is a handler, unlike the plain button: this adapter maps no
    // drop-down menu or modal result that would need the click.
    return &Control()->OnClick;
}

TComponent* TOVIXUICategoryControl::CreateComponent(TComponent* AOwner)
{
    auto* C = TZOLCategory::Create(AOwner);
    // Fixed at creation, as the table below has no padding id, unlike those of the group box and
    // the panel.
    C->Padding()->SetAll(5);
    return C;
}

void TOVIXUICategoryControl::MapProperties()
{
    inherited::MapProperties();
    MapIds({{31, u"AutoSize"}, {32, u"Caption"}}, Control());
}

TComponent* TOVIXUICheckBoxControl::CreateComponent(TComponent* AOwner)
{
    return TZOLCheckBox::Create(AOwner);
}

void TOVIXUICheckBoxControl::MapProperties()
{
    inherited::MapProperties();
    // 33 is the State property, not a plain Checked as in the group box's id 35.
    MapIds({{31, u"AutoSize"}, {32, u"Caption"}, {33, u"State"}, {34, u"WordWrap"}}, Control());
}

TNotifyEvent* TOVIXUICheckBoxControl::ChangeEventSource()
{
    // The pointer leads into the control itself, so it is good only as long as the control lives.
    // The same holds for the other adapters' ChangeEventSource.
    return &Control()->OnClick;
}

TComponent* TOVIXUIRadioBoxControl::CreateComponent(TComponent* AOwner)
{
    // Ids and change event come from the check box adapter, so the radio button has to offer
    // AutoSize, Caption, State and WordWrap under the same names.
    return TZOLRadioButton::Create(AOwner);
}

TComponent* TOVIXUIGroupBoxControl::CreateComponent(TComponent* AOwner)
{
    // The container class is shared with the panel. The group box leaves its OnAfterPaint hook
    // unset, so a plug-in does not draw on it.
    auto* Box = TOVIXContainer::Create(AOwner);
    Box->Padding()->SetAll(5);
    return Box;
}

void TOVIXUIGroupBoxControl::MapProperties()
{
    inherited::MapProperties();
    auto* Box = static_cast<TOVIXContainer*>(Control());
    // Three objects share the ids: the box, the check box in its caption for 35, and the padding
    // for 37. CheckBoxMode is computed by this adapter from the check box's visibility and action.
    MapIds({{31, u"AutoSize"}, {32, u"Borders"}, {33, u"Transparent"}, {34, u"CheckBoxMode"}, {36, u"Caption"}}, Box);
    MapIds({{35, u"Checked"}}, Box->CheckBox());
    MapIds({{37, u"All"}}, Box->Padding());
}

TNotifyEvent* TOVIXUIGroupBoxControl::ChangeEventSource()
{
    // The caption check box's own event, not the box's click, so a click elsewhere in the box is
    // no change.
    return &static_cast<TOVIXContainer*>(Control())->OnCheckBoxStateChanged;
}

Integer TOVIXUIGroupBoxControl::CheckBoxMode() const
{
    const TZOLGroupBoxCheckBox* CheckBox =
        static_cast<TOVIXContainer*>(const_cast<TOVIXUIGroupBoxControl*>(this)->Control())->CheckBox();
    // Visibility decides first: a hidden check box reads as 0 whatever its action. Of the visible
    // ones, the two toggling actions read as 2 and 3 and any other action as 1, cbaNone among
    // them.
    if (!CheckBox->Visible()) return 0;
    switch (CheckBox->Action()) {
    case TZOLGroupBoxCheckBoxAction::cbaToggleChildrenEnableState: return 2;
    case TZOLGroupBoxCheckBoxAction::cbaToggleMinimizeState: return 3;
    default: return 1;
    }
}

void TOVIXUIGroupBoxControl::SetCheckBoxMode(Integer AValue)
{
    TZOLGroupBoxCheckBox* CheckBox = static_cast<TOVIXContainer*>(Control())->CheckBox();
    // Indexed by the mode, so the order must match the numbers CheckBoxMode returns. Modes 0 and 1
    // share cbaNone and differ only in visibility.
    constexpr TZOLGroupBoxCheckBoxAction Actions[] = {TZOLGroupBoxCheckBoxAction::cbaNone,
                                                      TZOLGroupBoxCheckBoxAction::cbaNone,
                                                      TZOLGroupBoxCheckBoxAction::cbaToggleChildrenEnableState,
                                                      TZOLGroupBoxCheckBoxAction::cbaToggleMinimizeState};
    // A value outside 0 to 3 is not refused but acts as 0, and the test also guards the array
    // index. Mode 2 shows the check box and lets it enable and disable the children; 7 is not
    // Known, so the check box is hidden with cbaNone and CheckBoxMode then answers 0.
    const bool Known = AValue >= 0 && AValue <= 3;
    CheckBox->SetVisible(Known && AValue > 0);
    CheckBox->SetAction(Known ? Actions[AValue] : TZOLGroupBoxCheckBoxAction::cbaNone);
}

TComponent* TOVIXUIPanelControl::CreateComponent(TComponent* AOwner)
{
    auto* Box = TOVIXContainer::Create(AOwner);
    // Children can reach the panel's edges until id 34 sets a padding.
    Box->Padding()->SetAll(0);
    return Box;
}

void TOVIXUIPanelControl::MapProperties()
{
    inherited::MapProperties();
    auto* Box = static_cast<TOVIXContainer*>(Control());
    // The same container as the group box but another numbering: 34 is the padding here and
    // CheckBoxMode there. The caption and its check box have no ids for a panel.
    MapIds({{31, u"AutoSize"}, {32, u"Borders"}, {33, u"Transparent"}}, Box);
    MapIds({{34, u"All"}}, Box->Padding());
}

void TOVIXUIPanelControl::BindEvents()
{
    inherited::BindEvents();
    // The hook runs after the box has painted itself, so the plug-in draws over the finished panel
    // and not beneath it.
    static_cast<TOVIXContainer*>(Control())->OnAfterPaint =
        TDelegate<void(TCanvas*, const TRect&)>(this, &TOVIXUIPanelControl::Painted);
}

void TOVIXUIPanelControl::UnbindEvents()
{
    // Cleared before the inherited part, so that a late repaint cannot reach Painted on an adapter
    // that is going away.
    static_cast<TOVIXContainer*>(Control())->OnAfterPaint = nullptr;
    inherited::UnbindEvents();
}

void TOVIXUIPanelControl::Painted(TCanvas* ACanvas, const TRect& R)
{
    (void)TOVIXUICustomDraw::Draw(Sender(), EventsHandler(), ACanvas, R);
}

TComponent* TOVIXUIScrollBoxControl::CreateComponent(TComponent* AOwner)
{
    return TZOLScrollBox::Create(AOwner);
}

void TOVIXUIScrollBoxControl::MapProperties()
{
    inherited::MapProperties();
    MapIds({{31, u"BorderStyle"}}, Control());
}

HRESULT TOVIXUIScrollBoxControl::MakeVisible(IOVIXUIControl* AControl)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    TObject* Object = nullptr;
    // Requires an object of class TControl, which the cast in the next step relies on.
    if (ApiFailed(GetObjectFromInterface(AControl, TControl::StaticClass(), Object, false))) return E_INVALIDARG;
    auto* Target = static_cast<TControl*>(Object);
    // Starts at the parent, so the scroll box itself is refused, while any depth of nesting is
    // accepted. For a button on a panel in the box the walk goes from the panel to the box and
    // stops there; for a control elsewhere it ends at a null parent, and nothing is scrolled.
    TControl* Walk = Target->Parent();
    while (Walk && Walk != Control()) Walk = Walk->Parent();
    if (!Walk) return E_INVALIDARG;
    return ApiBarrier([&] {
        static_cast<TZOLScrollBox*>(Control())->MakeVisible(Target);
        return S_OK;
    });
}

TComponent* TOVIXUISliderControl::CreateComponent(TComponent* AOwner)
{
    auto* Slider = TZOLSlider::Create(AOwner);
    // Only the start-up value; the plug-in can turn it off through id 39.
    Slider->SetAutoSize(true);
    return Slider;
}

void TOVIXUISliderControl::MapProperties()
{
    inherited::MapProperties();
    auto* S = static_cast<TZOLSlider*>(Control());
    // Similar names sit on different objects. 37 and 38 are Max and Min of the value options,
    // while 43 and 45, MinValue and MaxValue, belong to the labels' options and do not set the
    // range.
    MapIds({{31, u"Horizontal"}, {34, u"Transparent"}, {35, u"Position"}, {39, u"AutoSize"}}, S);
    MapIds({{32, u"MarkVisible"}}, S->Options());
    MapIds({{33, u"Page"}, {36, u"Default"}, {37, u"Max"}, {38, u"Min"}}, S->OptionsValue());
    MapIds({{40, u"Layout"},
            {41, u"CurrentValue"},
            {42, u"CurrentValueWidth"},
            {43, u"MinValue"},
            {44, u"MinValueWidth"},
            {45, u"MaxValue"},
            {46, u"MaxValueWidth"}},
           S->OptionsLabels());
}

void TOVIXUISliderControl::BindEvents()
{
    inherited::BindEvents();
    // The background has its own drawing event, so the plug-in's drawing takes the place of that
    // part alone.
    static_cast<TZOLSlider*>(Control())->OnDrawBackground =
        TZOLCustomDrawEvent(this, &TOVIXUISliderControl::DrawBackground);
}

void TOVIXUISliderControl::UnbindEvents()
{
    static_cast<TZOLSlider*>(Control())->OnDrawBackground = nullptr;
    inherited::UnbindEvents();
}

TNotifyEvent* TOVIXUISliderControl::ChangeEventSource()
{
    return &static_cast<TZOLSlider*>(Control())->OnChange;
}

void TOVIXUISliderControl::DrawBackground(TObject*, TCanvas* ACanvas, const TRect& R, bool& AHandled)
{
    // Here the answer matters: true tells the slider that its background is done, false leaves the
    // library to paint it. Without a handler that draws, the slider keeps its usual look.
    AHandled = TOVIXUICustomDraw::Draw(Sender(), EventsHandler(), ACanvas, R);
}

bool TOVIXUISliderControl::Horizontal() const
{
    // Reduces the orientation to a Boolean for id 31; anything but oHorizontal reads as false.
    return static_cast<TZOLSlider*>(const_cast<TOVIXUISliderControl*>(this)->Control())->Orientation() ==
           TZOLOrientation::oHorizontal;
}

void TOVIXUISliderControl::SetHorizontal(bool AValue)
{
    static_cast<TZOLSlider*>(Control())->SetOrientation(AValue ? TZOLOrientation::oHorizontal
                                                               : TZOLOrientation::oVertical);
}

TComponent* TOVIXUISpinEdit::CreateComponent(TComponent* AOwner)
{
    return TZOLSpinEdit::Create(AOwner);
}

void TOVIXUISpinEdit::MapProperties()
{
    inherited::MapProperties();
    auto* E = static_cast<TZOLSpinEdit*>(Control());
    // The format, the step, the limits and the type belong to the value options, but the value
    // itself to the edit. That is why 35 stands in a table of its own, between 34 and 36 by number
    // only.
    MapIds({{31, u"DisplayFormat"}, {32, u"IncCount"}, {33, u"MaxValue"}, {34, u"MinValue"}, {36, u"ValueType"}},
           E->OptionsValue());
    MapIds({{35, u"Value"}}, E);
}

TNotifyEvent* TOVIXUISpinEdit::ChangeEventSource()
{
    // Follows the value through OnChange, whereas the button-like adapters report OnClick.
    return &static_cast<TZOLSpinEdit*>(Control())->OnChange;
}

TComponent* TOVIXUITimeEdit::CreateComponent(TComponent* AOwner)
{
    return TZOLTimeEdit::Create(AOwner);
}

void TOVIXUITimeEdit::MapProperties()
{
    inherited::MapProperties();
    // The one id this adapter adds; whatever else a plug-in can set comes from the inherited
    // tables.
    MapIds({{31, u"Time"}}, Control());
}

TNotifyEvent* TOVIXUITimeEdit::ChangeEventSource()
{
    return &static_cast<TZOLTimeEdit*>(Control())->OnChange;
}
