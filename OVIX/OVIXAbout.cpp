/*
 * Builds the about window in code, fills in its texts and answers its clicks. AfterCreate makes
 * the controls and loads the credits, Localize writes the language-dependent texts into those
 * controls, and UpdateColors then lines up the values beside their labels. The caption and
 * description of Background double as the store of the version text: Localize writes them, and
 * VersionInfo reads them back for the clipboard and for the support mail. The updater service is
 * looked up twice, once to decide whether its button shows and again when the button is clicked.
 */
#include "OVIXAbout.h"

#include "DialogGlyphs.h"
#include "OVIX.Background.h"
#include "OVIX.Core.h"
#include "OVIX.DialogsData.h"
#include "OVIXAboutBanner.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.UI.Version.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Utils.Strings.h"

#include "ZOL.Graphics.h"
#include "OS.Clipboard.h"
#include "RTL.DateTime.h"
#include "UI.Forms.h"

#include <algorithm>

RTL_REGISTER_CLASS(TOVIXAboutForm);

namespace {

constexpr const char16_t* SAuthor = u"The OVIX team";
constexpr const char16_t* SSupportAddress = u"support@ovix.example.org";
constexpr const char16_t* SWebAddress = u"https://ovix.example.org";
// The copy button's hint.
constexpr Integer CopyHintMessage = 86;

// The text ends with an empty line, so the "Translations" heading that CreditsText appends
// directly stands apart from the list of libraries.
constexpr const char16_t* SCredits = u"Author\r\n"
                                     u"+The OVIX team\r\n"
                                     u"\r\n"
                                     u"Design\r\n"
                                     u"+The OVIX team\r\n"
                                     u"\r\n"
                                     u"Testing\r\n"
                                     u"+Everyone who ran the previews and told us what broke\r\n"
                                     u"\r\n"
                                     u"Help\r\n"
                                     u"+The authors of the skins that came with the program\r\n"
                                     u"\r\n"
                                     u"Special thanks\r\n"
                                     u"+Those who wrote the language files\r\n"
                                     u"\r\n"
                                     u"Libraries\r\n"
                                     u"+Cairo\r\n"
                                     u"+Pango, HarfBuzz, fontconfig and FreeType\r\n"
                                     u"+ICU\r\n"
                                     u"+zlib\r\n"
                                     u"+PCRE2\r\n"
                                     u"+libpng, libjpeg-turbo, giflib and libwebp\r\n"
                                     u"+OpenSSL (libcrypto)\r\n"
                                     u"+libcurl\r\n"
                                     u"+Xlib\r\n"
                                     u"\r\n";

constexpr const char16_t* SClosing = u"Thank you for using the program.\r\n"
                                     u"Every report and every skin made with it\r\n"
                                     u"helps to make it better.\r\n";

} // namespace

// ---- Construction ----

void TOVIXAboutForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXAboutForm");
    SetCaption(u"About");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poScreenCenter);
    const Integer Dpi = CurrentPPI();
    // Sizes below are written unscaled and pass through this helper; a bare number would keep its
    // pixel size on a high-DPI screen.
    const auto Scale = [Dpi](Integer AValue) { return zoScaleByDpi(AValue, Dpi); };
    Constraints()->SetMinWidth(Scale(620));
    Constraints()->SetMinHeight(Scale(500));
    SetClientWidth(Scale(614));
    SetClientHeight(Scale(471));

    // Background fills the client area and is the parent of the two panels, the banner and the
    // buttons, so it has to exist before them.
    Background = TOVIXBackground::Create(this);
    Background->SetName(u"Background");
    Background->SetAlign(TAlign::alClient);
    Background->SetParent(this);

    // The label is stored through a reference to the form's field, so the field is set as soon as
    // the label exists. Auto-size is only the starting state; labels that need a fixed column
    // switch it off further down.
    const auto NewLabel = [&](TZOLLabel*& ALabel, const char16_t* AName, TWinControl* AParent) {
        ALabel = TZOLLabel::Create(this);
        ALabel->SetName(AName);
        ALabel->SetAutoSize(true);
        ALabel->SetParent(AParent);
    };
    pnlInfo = TZOLPanel::Create(this);
    pnlInfo->SetName(u"pnlInfo");
    pnlInfo->SetBorders({});
    pnlInfo->SetTransparent(true);
    pnlInfo->SetAlign(TAlign::alTop);
    pnlInfo->SetHeight(Scale(48));
    pnlInfo->SetParent(Background);
    NewLabel(L2, u"L2", pnlInfo);
    L2->SetCaption(u"Author:");
    NewLabel(lbAuthor, u"lbAuthor", pnlInfo);
    for (TZOLLabel* Label : {L2, lbAuthor}) Label->Font()->SetStyle({TFontStyle::fsBold});
    // Both events lead to the same handler, so a quick second click that arrives as a double click
    // still counts towards the ten.
    lbAuthor->OnClick = TNotifyEvent(this, &TOVIXAboutForm::lbAuthorClick);
    lbAuthor->OnDblClick = TNotifyEvent(this, &TOVIXAboutForm::lbAuthorClick);
    NewLabel(L1, u"L1", pnlInfo);
    L1->SetCaption(u"E-mail:");
    NewLabel(lbSupport, u"lbSupport", pnlInfo);
    // The 300 is not the width of these captions but of the whole row, caption and value together;
    // UpdateColors later gives the value label what the caption leaves over.
    for (TZOLLabel* Label : {L1, L2}) {
        Label->SetAutoSize(false);
        Label->SetWidth(Scale(300));
        Label->SetHeight(Scale(18));
    }
    // In unscaled pixels the rows start at 0 and 22 and are 18 high, so the second ends at 40,
    // within the panel's 48.
    L2->SetTop(0);
    L1->SetTop(Scale(22));
    lbAuthor->SetTop(L2->Top());
    lbSupport->SetTop(L1->Top());
    for (TZOLLabel* Label : {lbAuthor, lbSupport}) {
        Label->SetAutoSize(false);
        Label->SetHeight(Scale(18));
    }
    NewLabel(lbWindowsVersion, u"lbWindowsVersion", pnlInfo);
    lbWindowsVersion->SetAlign(TAlign::alRight);
    lbWindowsVersion->SetAutoSize(false);
    lbWindowsVersion->SetWidth(Scale(250));
    lbWindowsVersion->SetAlignment(TAlignment::taRightJustify);
    lbWindowsVersion->SetEnabled(false);
    // The multiplication comes first because this is integer arithmetic: a height of -12 gives -96
    // / 10 = -9, while 8 / 10 on its own would be 0.
    lbWindowsVersion->Font()->SetHeight(Font()->GetHeight() * 8 / 10);

    btnCopy = TZOLButton::Create(this);
    btnCopy->SetName(u"btnCopy");
    btnCopy->SetShowHint(true);
    btnCopy->OnClick = TNotifyEvent(this, &TOVIXAboutForm::btnCopyClick);
    // Without the shared dialog data the button simply has no picture; it still works and still
    // gets its hint.
    if (dmDialogsData) {
        btnCopy->SetImages(dmDialogsData->GetSmallImages(btnCopy));
        btnCopy->SetImageIndex(Integer(TDialogGlyph::dgCopy));
    }
    btnCopy->SetParent(Background);
    // In the header, not in the footer where the background puts its buttons.
    delete Background->FooterControls()->Find(btnCopy);
    // Unscaled, the left edge lies 30 from the right side and the button is 22 wide, which leaves
    // a margin of 8, the same as at the top. The right anchor keeps that margin when the form is
    // resized.
    btnCopy->SetBounds(ClientWidth() - Scale(30), Scale(8), Scale(22), Scale(22));
    btnCopy->SetAnchors(TAnchors{TAnchorKind::akTop, TAnchorKind::akRight});

    pnlLinks = TZOLPanel::Create(this);
    pnlLinks->SetName(u"pnlLinks");
    pnlLinks->SetBorders({});
    pnlLinks->SetTransparent(true);
    pnlLinks->SetAlign(TAlign::alBottom);
    pnlLinks->SetHeight(Scale(20));
    pnlLinks->SetParent(Background);
    NewLabel(lbWeb, u"lbWeb", pnlLinks);
    lbWeb->SetAlign(TAlign::alLeft);
    NewLabel(L6, u"L6", pnlLinks);
    L6->SetCaption(u"History");
    L6->OnClick = TNotifyEvent(this, &TOVIXAboutForm::L6Click);
    NewLabel(L5, u"L5", pnlLinks);
    L5->SetCaption(u"License agreement");
    L5->OnClick = TNotifyEvent(this, &TOVIXAboutForm::L5Click);
    for (TZOLLabel* Label : {L6, L5}) {
        Label->SetAlign(TAlign::alRight);
        Label->Margins()->SetLeft(Scale(12));
        Label->SetAlignWithMargins(true);
        // "_": drawn as a link, opened by the click handler.
        Label->SetURL(u"_");
        Label->SetCursor(crHandPoint);
    }

    FBanner = TOVIXAboutBanner::Create(this);
    FBanner->SetName(u"Banner");
    FBanner->SetAlign(TAlign::alClient);
    FBanner->Margins()->SetTop(Scale(8));
    FBanner->Margins()->SetBottom(Scale(8));
    FBanner->SetAlignWithMargins(true);
    FBanner->SetParent(Background);
    // The credits are built once, here; Localize does not rebuild them, so a language change while
    // the form is open leaves the scrolling text as it was.
    FBanner->Lines()->SetText(CreditsText());

    // The parent must be set before the footer is searched: Find is expected to return the entry
    // for this button, and its result is used without a null test.
    const auto NewButton = [&](TZOLButton*& AButton, const char16_t* AName, TAlignment ASide) {
        AButton = TZOLButton::Create(this);
        AButton->SetName(AName);
        AButton->SetWidth(Scale(100));
        AButton->SetHeight(Scale(25));
        AButton->SetParent(Background);
        Background->FooterControls()->Find(AButton)->SetAlignment(ASide);
    };
    NewButton(B1, u"B1", TAlignment::taRightJustify);
    B1->SetCaption(u"Ok");
    B1->SetDefault(true);
    B1->SetModalResult(mrOk);
    NewButton(btnCheckForUpdates, u"btnCheckForUpdates", TAlignment::taLeftJustify);
    // Replaces the width of 100 that NewButton has just set, so it must come after that call.
    btnCheckForUpdates->SetWidth(Scale(140));
    btnCheckForUpdates->OnClick = TNotifyEvent(this, &TOVIXAboutForm::btnCheckForUpdatesClick);
    // The service is asked for once here, so an updater that is registered later does not make the
    // button appear in an open form.
    btnCheckForUpdates->SetVisible(bool(TOVIXCore::GetInstance()->QueryService<IOVIXServiceUpdater>()));
}

UnicodeString TOVIXAboutForm::CreditsText()
{
    UnicodeString Text = SCredits;
    Text += u"Translations\r\n";
    // The list belongs to this function and is released on every way out, including an exception.
    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    LangEnumFiles(Files.get());
    std::vector<UnicodeString> Lines;
    for (Integer I = 0; I < Files->Count(); ++I) {
        // Info is declared inside the loop so that each file starts with a fresh record and cannot
        // show the name or author of the one before it.
        TZOLLocalizationInfo Info;
        (void)LangGetInfo(Files->GetString(I), Info);
        // The leading "+" makes the banner draw the line as an entry; a language called Deutsch by
        // Anna becomes "+Deutsch - Anna".
        Lines.push_back(u"+" + Info.Name + u" - " + Info.Author);
    }
    // The sort covers the finished lines, so the language name decides first and the author only
    // between equal names. Being stable, it leaves lines that compare equal in the order the files
    // were listed.
    std::stable_sort(Lines.begin(), Lines.end(), [](const UnicodeString& A, const UnicodeString& B) {
        return zoLogicalCompare(A, B, true) < 0;
    });
    for (const UnicodeString& Line : Lines) Text += Line + u"\r\n";
    // Empty lines take up a full line height in the banner, so they act as vertical space before
    // the closing words.
    Text += u"\r\n\r\n\r\n";
    Text += SClosing;
    Text += u"\r\n\r\n";
    return Text;
}

// ---- Localization and colours ----

void TOVIXAboutForm::Localize()
{
    inherited::Localize();
    // From here on the controls are used without null tests, so AfterCreate must have made them
    // before Localize is called.
    btnCopy->SetHint(LangGetMsg(CopyHintMessage));
    btnCheckForUpdates->SetCaption(::LangGet(u"Updater", u"B1"));
    // These two texts must be set before the support link below, because VersionInfo reads them
    // back from Background for the mail body.
    Background->SetCaption(GetProductName() + u" " + GetAppVersionString());
    // Gives "64-bit, Portable" followed by a space and the build date for a portable copy, and
    // "64-bit" with the date otherwise.
    Background->SetDescription(UnicodeString(u"64-bit") + (TOVIXCore::IsPortable() ? u", Portable" : u"") + u" " +
                               GetAppBuildDateText());
    lbAuthor->SetCaption(SAuthor);
    lbWindowsVersion->SetCaption(zoGetOSVersionText());
    lbSupport->SetCaption(SSupportAddress);
    // The body spans several lines and contains spaces, so it is URL-encoded before it goes into
    // the link.
    lbSupport->SetURL(UnicodeString(u"mailto:") + SSupportAddress + u"?subject=" + GetProductName() +
                      u" Support&body=" + zoURLEncode(VersionInfo()));
    lbWeb->SetCaption(SWebAddress);
    lbWeb->SetURL(SWebAddress);
    // The captions have just changed, and with them the text widths from which UpdateColors
    // computes the value column.
    UpdateColors();
}

void TOVIXAboutForm::UpdateColors()
{
    inherited::UpdateColors();
    // L1 is null until AfterCreate has made it; a colour update that arrives earlier has no labels
    // to place.
    if (!L1) return;
    const auto TextWidth = [](TZOLLabel* ALabel) { return zoMeasureText(ALabel->Font(), ALabel->Caption()).cx; };
    // The wider caption sets the column for both rows, so the values line up whatever the
    // language. If the captions measure 40 and 50, W is 50; with a gap of 8 and a row of 300, the
    // values start 58 to the right of L1 and are 242 wide.
    const Integer W = std::max(TextWidth(L1), TextWidth(L2));
    const Integer Gap = zoScaleByDpi(8, CurrentPPI());
    for (TZOLLabel* Label : {lbAuthor, lbSupport}) {
        Label->SetLeft(L1->Left() + W + Gap);
        Label->SetWidth(L1->Width() - W - Gap);
    }
}

UnicodeString TOVIXAboutForm::VersionInfo() const
{
    // The first two lines come from the header as displayed, so they are only filled once Localize
    // has run; the operating system text is asked for afresh.
    return Background->Caption() + u"\r\n" + Background->Description() + u"\r\n" + zoGetOSVersionText();
}

// ---- Handlers ----

UnicodeString TOVIXAboutForm::GetLicenseFileName()
{
    // The name is appended without a separator, so the folder has to come with its trailing
    // delimiter.
    return GetCoreProgramFolder() + u"license.txt";
}

UnicodeString TOVIXAboutForm::GetHistoryFileName()
{
    return GetCoreProgramFolder() + u"history.txt";
}

void TOVIXAboutForm::L5Click(TObject*)
{
    (void)ShellOpen(GetLicenseFileName(), {});
}

void TOVIXAboutForm::L6Click(TObject*)
{
    (void)ShellOpen(GetHistoryFileName(), {});
}

void TOVIXAboutForm::btnCheckForUpdatesClick(TObject*)
{
    // The pointer is held for the whole handler, and a service that is no longer offered ends the
    // click with the form still open.
    const TInterfacePtr<IOVIXServiceUpdater> Updater = TOVIXCore::GetInstance()->QueryService<IOVIXServiceUpdater>();
    if (!Updater) return;
    // The form disappears before the check starts, so it does not stand in front of what the
    // updater shows; the modal result set afterwards ends the dialog.
    Hide();
    (void)Updater->CheckForUpdates();
    SetModalResult(mrOk);
}

void TOVIXAboutForm::btnCopyClick(TObject*)
{
    Clipboard()->SetAsText(VersionInfo());
}

void TOVIXAboutForm::lbAuthorClick(TObject*)
{
    // The label's Tag is the click counter. The test is for equality, so the tenth click raises
    // the error and the eleventh passes quietly.
    lbAuthor->SetTag(lbAuthor->Tag() + 1);
    if (lbAuthor->Tag() == 10) throw EInvalidOperation(SMessedUp);
}
