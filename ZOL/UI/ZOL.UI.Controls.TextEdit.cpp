/*
 * Implements a text edit that can carry a row of buttons at its right side and limit its text to
 * numbers. A button item holds the settings, and an engine registered with the edit as a sub-class
 * provides the bounds and the click. Adding or removing an item attaches or detaches its engine;
 * later changes reach ButtonsChanged through the collection's Update and are pushed to the
 * engines. Text set by code and typed text both go through TryTextToValue, which judges them by
 * FNumbersOnly.
 */
#include "ZOL.UI.Controls.TextEdit.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.HintWindow.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Consts.h"
#include "RTL.Conversions.h"
#include "RTL.FormatSettings.h"
#include "RTL.Properties.h"

#include <cmath>

RTL_PUBLISH(TZOLEditButton)
{
    using C = TZOLEditButton;
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Enabled", &C::Enabled, &C::SetEnabled).Default(true);
    P.Property(u"Hint", &C::Hint, &C::SetHint);
    P.Property(u"ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
    // Not stored: the order of the items in the stream already gives the index.
    P.Property(u"Index", &C::GetIndex, &C::SetIndex).Stored(false);
    P.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
    P.Property(u"Width", &C::Width, &C::SetWidth).Default(0);
    P.Property(u"OnClick", &C::OnClick, &C::OnClick);
}

RTL_DEFINE_CLASS(TZOLEditButtons);

RTL_PUBLISH(TZOLCustomTextEdit)
{
    using C = TZOLCustomTextEdit;
    P.Property(u"Color", &C::Color, &C::SetColor).Default(clWindow);
    P.Property(u"OnChange", &C::OnChange, &C::OnChange);
}

RTL_PUBLISH(TZOLEdit)
{
    using C = TZOLEdit;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(true);
    P.Property(u"Buttons", &C::Buttons, &C::SetButtons);
    P.Property(u"ButtonsImages", &C::ButtonsImages, &C::SetButtonsImages);
    P.Property(u"NumbersOnly", &C::NumbersOnly, &C::SetNumbersOnly).Default(TZOLEditNumberOptions());
    P.Property(u"MaxLength", &C::MaxLength, &C::SetMaxLength).Default(0);
    P.Property(u"PasswordChar", &C::PasswordChar, &C::SetPasswordChar).Default(false);
    P.Property(u"ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleButton", &C::StyleButton, &C::SetStyleButton);
    P.Property(u"Text", &C::Text, &C::SetText);
    P.Property(u"TextHint", &C::TextHint, &C::SetTextHint);
}

namespace {

bool IsDestroying(const TComponent* AComponent)
{
    return AComponent->ComponentState().Contains(TComponentStateItem::csDestroying);
}

} // namespace

// ---- TZOLEditButton ----

TZOLEditButton::TZOLEditButton(TCollection* ACollection) : TZOLCollectionItem(ACollection)
{
    // No collection at all is accepted, but a foreign one is refused, because attaching an engine
    // needs the edit that owns a TZOLEditButtons.
    if (ACollection && !dynamic_cast<TZOLEditButtons*>(ACollection))
        throw EInvalidArgument(SZOLEditButtonPlacement + ACollection->ClassName());
}

void TZOLEditButton::SetCaption(const UnicodeString& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    Changed(false);
}

void TZOLEditButton::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Changed(false);
}

void TZOLEditButton::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Changed(false);
}

// Visibility and width move the neighbouring buttons too, so they report a change of all items;
// caption, image and enabled state report this item only.
void TZOLEditButton::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    Changed(true);
}

void TZOLEditButton::SetWidth(Integer Value)
{
    if (FWidth == Value) return;
    FWidth = Value;
    Changed(true);
}

// Writes the fields directly instead of calling the setters, so the edit is told once, at the end.
void TZOLEditButton::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TZOLEditButton*>(Source);
    if (!Other) return TZOLCollectionItem::Assign(Source);
    FCaption = Other->FCaption;
    FHint = Other->FHint;
    FImageIndex = Other->FImageIndex;
    FVisible = Other->FVisible;
    FWidth = Other->FWidth;
    Changed(true);
}

// An image replaces the caption: with the caption "Go" and image index 3 the engine gets an empty
// caption and image 3. Visible and Width are not passed on here; CalculateButtons reads them from
// the item. Without an engine, before attaching or after detaching, there is nothing to do.
void TZOLEditButton::UpdateEngine()
{
    if (!FEngine) return;
    FEngine->SetCaption(FImageIndex < 0 ? FCaption : UnicodeString());
    FEngine->SetImageIndex(FImageIndex);
    FEngine->SetFlag(TZOLSimpleButtonSubClass::FlagEnabled, FEnabled);
}

// ---- TZOLEditButtons ----

TZOLEditButtons::TZOLEditButtons(TZOLCustomTextEdit* AOwner)
    : TCollection(ClassOf<TZOLEditButton>()), FOwner(AOwner)
{}

TPersistent* TZOLEditButtons::GetOwner()
{
    return FOwner;
}

TZOLEditButton* TZOLEditButtons::Add(const UnicodeString& ACaption)
{
    TZOLEditButton* Button = nullptr;
    // Joins the insertion and the caption into one update. The catch block ends the update as
    // well, or the collection would stay locked after an exception.
    BeginUpdate();
    try {
        Button = static_cast<TZOLEditButton*>(TCollection::Add());
        Button->SetCaption(ACaption);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return Button;
}

// Tests the bounds only, not Visible or Enabled, so callers that care check these themselves.
// AButton is set to nullptr on a miss.
bool TZOLEditButtons::HitTest(TPoint P, TZOLEditButton*& AButton) const
{
    for (Integer I = Count() - 1; I >= 0; --I)
        if (TZOLEditButton* Button = Items(I); Button->Engine() && Button->Engine()->Bounds().Contains(P)) {
            AButton = Button;
            return true;
        }
    AButton = nullptr;
    return false;
}

// Both kinds of change, one item or all, end in the same full pass over the buttons.
void TZOLEditButtons::Update(TCollectionItem* Item)
{
    TCollection::Update(Item);
    FOwner->ButtonsChanged(nullptr);
}

void TZOLEditButtons::Notify(TCollectionItem* Item, TCollectionNotification Action)
{
    TCollection::Notify(Item, Action);
    auto* Button = static_cast<TZOLEditButton*>(Item);
    if (Action == TCollectionNotification::cnAdded)
        FOwner->AttachButton(Button);
    else if (Action == TCollectionNotification::cnExtracting || Action == TCollectionNotification::cnDeleting)
        FOwner->DetachButton(Button);
}

// ---- TZOLCustomTextEdit ----

TZOLCustomTextEdit::TZOLCustomTextEdit(TComponent* AOwner) : TZOLCustomTextEdit(AOwner, TParts(), nullptr) {}

// The parent of an in-place edit also becomes its owner.
TZOLCustomTextEdit::TZOLCustomTextEdit(const TZOLInplaceInfo& AParams)
    : TZOLCustomTextEdit(AParams.Parent, TParts(), &AParams)
{}

TZOLCustomTextEdit::TZOLCustomTextEdit(TComponent* AOwner, const TParts& AParts,
                                       const TZOLInplaceInfo* AInplace)
    : TImplements(AOwner, AParts, AInplace), FButtons(TZOLEditButtons::Create(this)),
      FButtonsImagesLink(TChangeLink::Create())
{
    // Must match the default declared for Color: a value equal to the default is left out of the
    // stream, so a new edit has to start with it.
    SetColor(clWindow);
    Editor()->OnValidate = TZOLEditValidateEvent(this, &TZOLCustomTextEdit::ValidateInput);
    FButtonsImagesLink->OnChange = TNotifyEvent(this, &TZOLCustomTextEdit::ButtonsChanged);
}

TZOLCustomTextEdit::~TZOLCustomTextEdit()
{
    // Unlinks the image list while the link object still exists; deleting the link first would
    // leave this call with a dangling pointer.
    SetButtonsImages(nullptr);
    delete FButtonsImagesLink;
    delete FButtons;
}

void TZOLCustomTextEdit::SetButtonsImages(TCustomImageList* Value)
{
    ImageListSetLinked(Value, FButtonsImages, FButtonsImagesLink, this);
}

// Runs when the collection reports a new item. The click goes to the item's EngineClick, so the
// engine must not outlive the item while the edit is in use; DetachButton sees to that.
void TZOLCustomTextEdit::AttachButton(TZOLEditButton* AButton)
{
    auto* Engine = TZOLButtonSubClass::Create(static_cast<IZOLControl*>(this), StyleButton());
    RegisterSubClass(AButton->FEngine, Engine);
    Engine->OnClick = TNotifyEvent(AButton, &TZOLEditButton::EngineClick);
    AButton->UpdateEngine();
}

void TZOLCustomTextEdit::DetachButton(TZOLEditButton* AButton)
{
    // The field is cleared before anything else, so a second notification for the same item finds
    // no engine and returns.
    TZOLButtonSubClass* Engine = std::exchange(AButton->FEngine, nullptr);
    if (!Engine || IsDestroying(this)) return;
    SubClasses()->Remove(Engine);
}

// Also the OnChange handler of the image list link, hence the unused sender.
void TZOLCustomTextEdit::ButtonsChanged(TObject*)
{
    // The engines go before the buttons.
    if (IsDestroying(this)) return;
    for (Integer I = 0; I < FButtons->Count(); ++I) {
        TZOLEditButton* Button = FButtons->Items(I);
        Button->UpdateEngine();
        if (Button->Engine()) Button->Engine()->SetImages(FButtonsImages);
    }
    FullRefresh();
}

void TZOLCustomTextEdit::CalculateButtons(TRect& R, Integer Indent)
{
    TRect Rest(R.Left + Indent, R.Top + Indent, R.Right - Indent, R.Bottom - Indent);
    for (Integer I = FButtons->Count() - 1; I >= 0; --I) {
        TZOLEditButton* Button = FButtons->Items(I);
        if (!Button->Engine()) continue;
        const Integer Width = !Button->Visible()    ? 0
                              : Button->Width() < 1 ? Rest.Height()
                                                    : zoScaleByDpi(Button->Width(), CurrentPPI());
        Button->Engine()->Calculate(TRect(Rest.Right - Width, Rest.Top, Rest.Right, Rest.Bottom));
        Rest.Right = Button->Engine()->Bounds().Left;
        if (Button->Visible()) Rest.Right -= Indent;
    }
    R.Right = Rest.Right + Indent;
}

TCursor TZOLCustomTextEdit::GetCursor(TPoint P)
{
    TZOLEditButton* Button;
    if (FButtons->HitTest(P, Button) && Button->Enabled() && Button->Visible()) return crHandPoint;
    return TZOLCustomEdit::GetCursor(P);
}

void TZOLCustomTextEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLCustomEdit::Notification(AComponent, Operation);
    // Drops the reference when the image list is freed elsewhere, so no dangling pointer stays
    // behind.
    if (Operation == TOperation::opRemove && AComponent == FButtonsImages) SetButtonsImages(nullptr);
}

// A button with its own hint answers for itself, even when disabled; other positions get the
// edit's usual hint. CursorRect limits the hint to that button, so moving to the next one asks
// again.
void TZOLCustomTextEdit::CMHintShow(TMessage& Message)
{
    auto* Info = reinterpret_cast<THintInfo*>(Message.LParam);
    TZOLEditButton* Button;
    if (Info && FButtons->HitTest(Info->CursorPos, Button) && !Button->Hint().empty()) {
        Info->HintStr = Button->Hint();
        Info->HintWindowClass = TZOLHintWindow::StaticClass();
        Info->CursorRect = Button->Engine()->Bounds();
        Message.Result = 0;
        return;
    }
    TZOLCustomEdit::CMHintShow(Message);
}

// The text is converted to a value and back, so a number is stored in the form ValueToText gives
// it. A text that does not fit FNumbersOnly raises EConvertError and leaves the old text in place.
void TZOLCustomTextEdit::SetText(const UnicodeString& Value)
{
    if (Value == Text()) return;
    Variant Converted;
    if (!TryTextToValue(Value, Converted))
        throw EConvertError(
            FNumbersOnly.Contains(TZOLEditNumberOption::Decimals) ? SInvalidFloat : SInvalidInteger, {Value});
    SetTextCore(ValueToText(Converted));
}

// Goes through SetText, so a value that does not fit FNumbersOnly raises the same exception.
void TZOLCustomTextEdit::SetValue(const Variant& Value)
{
    SetText(ValueToText(Value));
}

void TZOLCustomTextEdit::SetNumbersOnly(TZOLEditNumberOptions Value)
{
    // The other options mean nothing without Digits: a set of just Signs and Zeros becomes empty,
    // which lifts the restriction.
    if (!Value.Contains(TZOLEditNumberOption::Digits)) Value = {};
    if (FNumbersOnly == Value) return;
    FNumbersOnly = Value;
    // A text that is no number of the new kind stays as it is.
    if (Variant Converted; TryTextToValue(Text(), Converted)) SetTextCore(ValueToText(Converted));
}

// Maps the identifiers of the InputMask property to number options; an unknown identifier lifts
// the restriction.
void TZOLCustomTextEdit::SetLegacyInputMask(const UnicodeString& AIdent)
{
    using O = TZOLEditNumberOption;
    if (AIdent == u"eimInteger")
        SetNumbersOnly({O::Digits, O::Signs, O::Zeros});
    else if (AIdent == u"eimFloat")
        SetNumbersOnly({O::Digits, O::Decimals, O::Signs, O::Zeros});
    else
        SetNumbersOnly({});
}

// With no restriction every text is its own value. AValue may already be written when the result
// is false: "-5" without Signs stores -5 and then fails, so use it only on success.
bool TZOLCustomTextEdit::TryTextToValue(const UnicodeString& AText, Variant& AValue)
{
    if (FNumbersOnly.IsEmpty() || AText.empty()) {
        // An empty numbers-only edit holds no number.
        AValue = FNumbersOnly.IsEmpty() ? Variant(AText) : Null();
        return true;
    }
    double Number = 0;
    if (FNumbersOnly.Contains(TZOLEditNumberOption::Decimals)) {
        // The user's regional format is tried first, then the invariant one.
        if (!TryStrToFloat(AText, Number, FormatSettings()) &&
            !TryStrToFloat(AText, Number, TFormatSettings::Invariant()))
            return false;
        AValue = Number;
    } else {
        Integer Whole = 0;
        if (!TryStrToInt(AText, Whole)) return false;
        Number = Whole;
        AValue = Whole;
    }
    if (Number < 0 && !FNumbersOnly.Contains(TZOLEditNumberOption::Signs)) return false;
    // Anything within 1e-12 of zero counts as zero and needs the Zeros option.
    return std::fabs(Number) > 1e-12 || FNumbersOnly.Contains(TZOLEditNumberOption::Zeros);
}

// Null stands both for a refused text and for an empty numbers-only edit; callers that must tell
// them apart need TryTextToValue.
Variant TZOLCustomTextEdit::TextToValue(const UnicodeString& AText)
{
    Variant Result;
    return TryTextToValue(AText, Result) ? Result : Null();
}

// Judges the whole text as it would be after the input, not just the typed part: "-" typed before
// "5" is tested as "-5". A typed point is first turned into the regional decimal separator, in
// AText itself. A lone sign is no number yet, but it is let through with Signs, since otherwise a
// signed number could not be typed from its start.
void TZOLCustomTextEdit::ValidateInput(UnicodeString& AText, const UnicodeString& Before,
                                       const UnicodeString& After, bool& Accept)
{
    if (FNumbersOnly.IsEmpty()) return;
    if (const Char Separator = FormatSettings().DecimalSeparator;
        FNumbersOnly.Contains(TZOLEditNumberOption::Decimals) && Separator != u'.')
        for (Char& C : AText)
            if (C == u'.') C = Separator;
    const UnicodeString Candidate = Before + AText + After;
    Variant Converted;
    Accept = TryTextToValue(Candidate, Converted) ||
             (FNumbersOnly.Contains(TZOLEditNumberOption::Signs) && (Candidate == u"-" || Candidate == u"+"));
}

void TZOLCustomTextEdit::SetFocus()
{
    TZOLCustomEdit::SetFocus();
    Execute(TZOLEditAction::eaSelectAll);
}

// The text hint comes from key "th" of the given section, the captions from keys "b[0]", "b[1]"
// and so on in the edit's sub-section. The keys follow the button order, so reordering buttons
// shifts their translations. Missing entries fall back to the current texts.
void TZOLCustomTextEdit::Localize(const UnicodeString& ASection)
{
    SetTextHint(LangGet(ASection, u"th", TextHint()));
    const UnicodeString Section = LangSubSection(ASection, Name());
    if (FButtons->Count() == 0 || !LangFile()->ExistsSection(Section)) return;
    FButtons->BeginUpdate();
    try {
        for (Integer I = 0; I < FButtons->Count(); ++I) {
            TZOLEditButton* Button = FButtons->Items(I);
            Button->SetCaption(LangGet(Section, u"b[" + IntToStr(I) + u"]", Button->Caption()));
        }
    } catch (...) {
        FButtons->EndUpdate();
        throw;
    }
    FButtons->EndUpdate();
}

void TZOLCustomTextEdit::DefineProperties(TFiler* Filer)
{
    TZOLCustomEdit::DefineProperties(Filer);
    // Read but not written: there is no writer and the data flag is false, so a stream with
    // InputMask still loads and is saved without it.
    Filer->DefineProperty(u"InputMask", TReaderProc(this, &TZOLCustomTextEdit::ReadInputMask), nullptr,
                          false);
}

void TZOLCustomTextEdit::Loaded()
{
    TZOLCustomEdit::Loaded();
    // Announces a non-empty text once loading is complete, when the other properties are in place.
    if (!Text().empty()) Perform(CM_CHANGED, 0, LPARAM(this));
}
