#pragma once

// The editor's about box: the player family's one with a "Powered By" link to the libraries the script
// editor draws its text with, and licence and history files in the language's variant ("-ru" for
// Russian, else "-en"). GUI thread only.

#include "OVIXAbout.h"

class TOVIXSEAboutForm final : public TOVIXAboutForm
{
    RTL_CLASS(TOVIXSEAboutForm, TOVIXAboutForm)
public:
    explicit TOVIXSEAboutForm(TComponent* AOwner) : TOVIXAboutForm(AOwner) {}

    // Modal, without owner.
    static void Execute();

    TZOLLabel* L8 = nullptr;
    TZOLLabel* L9 = nullptr;

protected:
    void AfterCreate() override;
    [[nodiscard]] UnicodeString GetLicenseFileName() override;
    [[nodiscard]] UnicodeString GetHistoryFileName() override;
    [[nodiscard]] UnicodeString GetProductName() override { return u"OVIX Skin Editor"; }

private:
    // "license.txt" becomes "license-en.txt".
    [[nodiscard]] static UnicodeString WithLanguage(const UnicodeString& AFileName);
};
