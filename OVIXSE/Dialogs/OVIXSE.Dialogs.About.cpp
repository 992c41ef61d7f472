/*
 * Puts a launcher for the about box into the OVIXSEDialogs registry during static initialisation
 * and builds the box only when that launcher runs. AfterCreate extends controls that the base form
 * has already made, and the two file name overrides pass the base names through WithLanguage, so
 * the language is read again on each call.
 */
#include "OVIXSE.Dialogs.About.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.FileSystem.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXSEAboutForm);

namespace {

constexpr Integer RussianLangId = 1049;

const bool Registered = [] {
    OVIXSEDialogs().About = [] { TOVIXSEAboutForm::Execute(); };
    return true;
}();

} // namespace

void TOVIXSEAboutForm::Execute()
{
    const std::unique_ptr<TOVIXSEAboutForm> Form(TOVIXSEAboutForm::Create(nullptr));
    (void)Form->ShowModal();
}

void TOVIXSEAboutForm::AfterCreate()
{
    // The base class goes first, because lbWeb and pnlLinks are used below without being created
    // here.
    inherited::AfterCreate();
    SetName(u"OVIXSEAboutForm");
    SetCaption({});
    const Integer Dpi = CurrentPPI();
    SetClientWidth(zoScaleByDpi(625, Dpi));
    lbWeb->SetAlign(TAlign::alRight);
    lbWeb->Margins()->SetLeft(zoScaleByDpi(12, Dpi));
    lbWeb->SetAlignWithMargins(true);
    L8 = TZOLLabel::Create(this);
    L8->SetName(u"L8");
    L8->SetAutoSize(true);
    L8->SetCaption(u"Powered By");
    L8->SetParentFont(false);
    L8->Font()->SetHeight(-12);
    L8->Font()->SetStyle({TFontStyle::fsBold});
    L8->SetAlign(TAlign::alLeft);
    L8->SetParent(pnlLinks);
    L9 = TZOLLabel::Create(this);
    L9->SetName(u"L9");
    L9->SetAutoSize(true);
    L9->SetCaption(u"Pango and Cairo");
    L9->SetURL(u"https://www.pango.org");
    L9->Margins()->SetLeft(zoScaleByDpi(6, Dpi));
    L9->SetAlignWithMargins(true);
    L9->SetAlign(TAlign::alLeft);
    // Left-aligned controls dock in the order of their Left, so a position just past L8 puts this
    // label to its right.
    L9->SetLeft(L8->Left() + L8->Width() + 1);
    L9->SetParent(pnlLinks);
}

UnicodeString TOVIXSEAboutForm::WithLanguage(const UnicodeString& AFileName)
{
    const UnicodeString Suffix = LangFile()->GetLangId() == RussianLangId ? u"-ru" : u"-en";
    // The extension is swapped for suffix plus extension: for Russian, "history.txt" has ".txt"
    // replaced by "-ru.txt" and becomes "history-ru.txt".
    return zoChangeFileExt(AFileName, Suffix + zoExtractFileExt(AFileName));
}

UnicodeString TOVIXSEAboutForm::GetLicenseFileName()
{
    return WithLanguage(inherited::GetLicenseFileName());
}

UnicodeString TOVIXSEAboutForm::GetHistoryFileName()
{
    return WithLanguage(inherited::GetHistoryFileName());
}
