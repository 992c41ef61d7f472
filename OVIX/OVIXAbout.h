#pragma once

// The about box of the player family: the version and platform in the header, the author and support
// links, the operating system, the scrolling credits with a line per language file, and links to the
// licence and the history file of the program folder. The copy button puts the version information
// (three lines) on the clipboard; the update check shows only when the core offers the updater.
// Its language section is "About". GUI thread only.

#include "ZOL.UI.Forms.h"

class TOVIXAboutBanner;
class TOVIXBackground;
class TZOLButton;
class TZOLImageBox;
class TZOLLabel;
class TZOLPanel;

class TOVIXAboutForm : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXAboutForm, TZOLLocalizableForm)
public:
    inline static constexpr const char16_t* SMessedUp = u"Looks like you messed everything up :-)";

    explicit TOVIXAboutForm(TComponent* AOwner) : TZOLLocalizableForm(AOwner, 0) {}

    [[nodiscard]] UnicodeString LangSection() override { return u"About"; }
    void Localize() override;

    // The header's two lines and the operating system, joined by CR LF.
    [[nodiscard]] UnicodeString VersionInfo() const;
    // The credits: the fixed sections, "Translations" with a line per language file, the closing words.
    [[nodiscard]] static UnicodeString CreditsText();
    [[nodiscard]] TOVIXAboutBanner* Banner() const noexcept { return FBanner; }

    // The components, named as their fields.
    TOVIXBackground* Background = nullptr;
    TZOLLabel* L1 = nullptr;
    TZOLLabel* L2 = nullptr;
    TZOLLabel* lbAuthor = nullptr;
    TZOLLabel* lbSupport = nullptr;
    TZOLLabel* lbWindowsVersion = nullptr;
    TZOLImageBox* ibLogo = nullptr;
    TZOLButton* btnCopy = nullptr;
    TZOLPanel* pnlInfo = nullptr;
    TZOLPanel* pnlLinks = nullptr;
    TZOLLabel* lbWeb = nullptr;
    TZOLLabel* L5 = nullptr;
    TZOLLabel* L6 = nullptr;
    TZOLButton* B1 = nullptr;
    TZOLButton* btnCheckForUpdates = nullptr;

    // The handlers.
    void L5Click(TObject*);
    void L6Click(TObject*);
    void btnCheckForUpdatesClick(TObject*);
    void btnCopyClick(TObject*);
    // The tenth click raises SMessedUp, once.
    void lbAuthorClick(TObject*);

protected:
    void AfterCreate() override;
    void UpdateColors() override;
    // The program folder's "license.txt" and "history.txt".
    [[nodiscard]] virtual UnicodeString GetLicenseFileName();
    [[nodiscard]] virtual UnicodeString GetHistoryFileName();
    // The name the support mail's subject starts with.
    [[nodiscard]] virtual UnicodeString GetProductName() { return u"OVIX"; }

private:
    TOVIXAboutBanner* FBanner = nullptr;
};
