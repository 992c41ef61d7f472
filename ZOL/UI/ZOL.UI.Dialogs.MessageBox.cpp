/*
 * Turns a set of MB_ flags into a modal box and hands back the result of the button that closed
 * it. ShowMessageDialog creates the form, gives it caption and text, lets ApplyFlags choose type,
 * buttons and default, then runs it modally. Showing loads the icon first, because PlaceControls
 * and PaintWindow both take FIcon as the sign that there is one. The three buttons of the base
 * dialog serve as slots, filled from the left with what the set holds.
 */
#include "ZOL.UI.Dialogs.MessageBox.h"

#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Dialogs.Strings.h"

#include "ZOL.Graphics.Images.h"

#include "UI.Application.h"
#include "UI.Monitors.h"
#include "UI.Screen.h"

#include "OS.IconTheme.h"

#include "Graphics.Icon.h"

#include "RTL.Resources.h"

#include <memory>

RTL_REGISTER_CLASS(TZOLMessageDialog);

namespace {

// Layout at 96 DPI.
constexpr Integer MessageClientWidth = 400;
constexpr Integer IconSize = 32;
constexpr Integer TextGap = 7;

struct TButtonSpec
{
    TZOLDialogButton Caption;
    TModalResult Result;
};

// The buttons of a set (the flags' low four bits), left to right; sets above 5 are MB_OK's.
std::vector<TButtonSpec> ButtonSet(UINT AFlags)
{
    using enum TZOLDialogButton;
    switch (AFlags & 15) {
    case MB_OKCANCEL:
        return {{dbOK, mrOk}, {dbCancel, mrCancel}};
    case MB_ABORTRETRYIGNORE:
        return {{dbAbort, mrAbort}, {dbRetry, mrRetry}, {dbIgnore, mrIgnore}};
    case MB_YESNOCANCEL:
        return {{dbYes, mrYes}, {dbNo, mrNo}, {dbCancel, mrCancel}};
    case MB_YESNO:
        return {{dbYes, mrYes}, {dbNo, mrNo}};
    case MB_RETRYCANCEL:
        return {{dbRetry, mrRetry}, {dbCancel, mrCancel}};
    default:
        return {{dbOK, mrOk}};
    }
}

// MB_ICONEXCLAMATION (0x30) is the bits of MB_ICONHAND (0x10) and MB_ICONQUESTION (0x20) together,
// so it is compared whole and before them; tested later, a warning would come out as a
// confirmation. No icon bit gives mtCustom.
TMsgDlgType MessageTypeOf(UINT AFlags)
{
    if (AFlags & MB_ICONASTERISK) return TMsgDlgType::mtInformation;
    if ((AFlags & MB_ICONEXCLAMATION) == MB_ICONEXCLAMATION) return TMsgDlgType::mtWarning;
    if (AFlags & MB_ICONQUESTION) return TMsgDlgType::mtConfirmation;
    if (AFlags & MB_ICONHAND) return TMsgDlgType::mtError;
    return TMsgDlgType::mtCustom;
}

struct TIconNames
{
    const char16_t* Theme;
    const char16_t* Resource;
};

// By message type; the custom type has none.
constexpr TIconNames IconNames[] = {{u"dialog-warning", u"ZOLDLG_WARNING"},
                                    {u"dialog-error", u"ZOLDLG_ERROR"},
                                    {u"dialog-information", u"ZOLDLG_INFORMATION"},
                                    {u"dialog-information", u"ZOLDLG_INFORMATION"}};

// The theme's icon file, else the program's resource; an empty image when neither loads.
std::unique_ptr<TZOLImage> LoadIcon(const TIconNames& ANames, Integer ASize)
{
    std::unique_ptr<TZOLImage> Image(TZOLImage::Create());
    if (const UnicodeString File = IconThemeFindFile(ANames.Theme, ASize); !File.empty()) {
        try {
            Image->LoadFromFile(File);
            return Image;
        } catch (const Exception&) {
            // A damaged theme file: the program's own icon instead.
        }
    }
    // Looked up first, so a missing resource leaves the image empty, which StockIconToDib turns
    // into nullptr.
    if (FindResource(ANames.Resource, u"PNG")) Image->LoadFromResource(ANames.Resource, u"PNG");
    return Image;
}

} // namespace

// ---- Icons ----

TZOLDib* StockIconToDib(HWND AWindow, TMsgDlgType AType)
{
    // IconNames has four entries and none for mtCustom, so this check also keeps the index below
    // within the table.
    if (AType == TMsgDlgType::mtCustom) return nullptr;
    const Integer Size = zoScaleByDpi(IconSize, AWindow ? Integer(GetDpiForWindow(AWindow)) : 96);
    const std::unique_ptr<TZOLImage> Image = LoadIcon(IconNames[Integer(AType)], Size);
    if (Image->IsEmpty()) return nullptr;
    Image->Resize(Size, Size);
    TZOLDib* Dib = TZOLDib::Create();
    Image->ToDib(*Dib);
    return Dib;
}

TZOLDib* IconToDib(TIcon* AIcon)
{
    TZOLDib* Dib = TZOLDib::Create();
    Dib->Assign(AIcon);
    return Dib;
}

// ---- TZOLMessageDialog ----

TZOLMessageDialog::~TZOLMessageDialog()
{
    // FIcon belongs to the dialog, though Icon() hands it out: a pointer got there ends with the
    // dialog or with its next showing.
    delete FIcon;
    delete FCanvas;
}

void TZOLMessageDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetClientWidth(Scaled(MessageClientWidth));
    CreateButtons();
    // No click handlers: the modal result that ApplyFlags gives a button is what closes the box.
    for (TZOLButton* Button : {ButtonOK(), ButtonCancel(), ButtonApply()})
        Button->OnClick = nullptr;
    FMessageLabel = TZOLLabel::Create(this);
    FMessageLabel->Style()->SetWordWrap(true);
    FMessageLabel->SetAutoSize(true);
    FMessageLabel->SetParent(this);
    FCanvas = TControlCanvas::Create(this);
}

void TZOLMessageDialog::ApplyFlags(UINT AFlags)
{
    SetModified(true);
    FMessageType = MessageTypeOf(AFlags);
    const std::vector<TButtonSpec> Specs = ButtonSet(AFlags);
    const UINT DefaultButton = AFlags & 0xF00;
    // Slots by position, whatever their names: for MB_YESNOCANCEL ButtonOK shows Yes, ButtonCancel
    // shows No and ButtonApply shows Cancel.
    TZOLButton* const Buttons[] = {ButtonOK(), ButtonCancel(), ButtonApply()};
    for (size_t I = 0; I < std::size(Buttons); ++I) {
        TZOLButton* Button = Buttons[I];
        Button->SetVisible(I < Specs.size());
        if (I >= Specs.size()) continue;
        const UnicodeString& Caption = TZOLDialogsStrs::Button(Specs[I].Caption);
        Button->SetCaption(Caption);
        Button->SetModalResult(Specs[I].Result);
        Button->SetCancel(Caption == TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));
        Button->SetDefault(DefaultButton == I * 0x100);
        if (Button->Default()) SetFirstControl(Button);
    }
    // Only an empty caption is filled, so the caller's has to be set before ApplyFlags.
    if (Caption().empty()) SetCaption(TZOLDialogsStrs::MessageCaption(Integer(FMessageType)));
    FBringToFront = (AFlags & MB_SYSTEMMODAL) != 0;
}

void TZOLMessageDialog::DoShow()
{
    // Loaded anew at each showing, for the window's DPI, and ahead of the inherited call, since
    // the layout reserves room only if FIcon is set.
    delete FIcon;
    FIcon = StockIconToDib(HandleAllocated() ? Handle() : nullptr, FMessageType);
    inherited::DoShow();
    MessageBeep(MessageBeepByType(FMessageType));
    if (FBringToFront) zoForceForegroundWindow(Handle());
}

void TZOLMessageDialog::PlaceControls(TRect& ARect)
{
    // The label is made near the end of AfterCreate; a layout asked for before that finds nothing
    // to place.
    if (!FMessageLabel) return;
    const Integer Gap = Scaled(TextGap);
    const Integer Icon = FIcon ? Scaled(IconSize) : 0;
    FIconRect = Bounds(ARect.Left, ARect.Top, Icon, Icon);
    const Integer TextLeft = FIcon ? FIconRect.Right + Gap : ARect.Left;
    FMessageLabel->SetBounds(TextLeft, ARect.Top, Screen()->Width() / 2, FMessageLabel->Height());
    const TRect Text = FMessageLabel->BoundsRect();
    ARect.Right = std::max(ARect.Right, Text.Right);
    // The buttons start two gaps below the lower end of icon and text. At 96 DPI from (0, 0), the
    // icon ends at 32, the text starts at 39, and a one-line text ending at 15 leaves the top at
    // 32 + 14 = 46.
    ARect.Top = std::max(FIconRect.Bottom, Text.Bottom) + 2 * Gap;
    inherited::PlaceControls(ARect);
}

void TZOLMessageDialog::PaintWindow(HDC ADC)
{
    inherited::PaintWindow(ADC);
    if (!FIcon) return;
    FCanvas->PaintOn(ADC, [this] { FIcon->DrawBlend(FCanvas, FIconRect, 255, true); });
}

// ---- Routines ----

Integer ShowMessageDialog(HWND AOwnerWindow, const UnicodeString& AMessage, const UnicodeString& ACaption,
                          UINT AFlags)
{
    if (!AOwnerWindow) AOwnerWindow = GetActiveOrMainFormHandle();
    const std::unique_ptr<TZOLMessageDialog> Dialog(TZOLMessageDialog::Create(AOwnerWindow));
    Dialog->SetCaption(ACaption);
    Dialog->MessageLabel()->SetCaption(AMessage);
    Dialog->ApplyFlags(AFlags);
    return Integer(Dialog->ShowModal());
}

void ShowMessage(const UnicodeString& AMessage)
{
    TCustomForm* Active = Screen()->ActiveCustomForm();
    if (Active && Active->HandleAllocated())
        (void)ShowMessageDialog(Active->Handle(), AMessage, Active->Caption(), MB_OK);
    else
        (void)ShowMessageDialog(nullptr, AMessage, Application()->Title(), MB_OK);
}
