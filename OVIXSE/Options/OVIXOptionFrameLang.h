#pragma once

// The language page of the options dialog: the language file of the user interface, chosen from the
// cards of the installed language files, and the code page of 8-bit texts. Applying loads the language
// first and sets the code page afterwards, so the page's choice wins over the file's "ANSICP". The page
// fills itself when first shown. GUI thread only.

#include "OVIXOptionsDialogClasses.h"

class TOVIXLangBox;
class TZOLComboBox;
class TZOLGroupBox;
class TZOLLabel;
class TZOLTreeListNode;

class TOVIXOptionsFrameLang final : public TOVIXOptionsDialogCustomFrameWindow
{
    RTL_CLASS(TOVIXOptionsFrameLang, TOVIXOptionsDialogCustomFrameWindow)
public:
    explicit TOVIXOptionsFrameLang(TComponent* AOwner);

    [[nodiscard]] static Integer GetID() { return 15; }
    [[nodiscard]] TOVIXOptionsDialogFrameOptions GetOptions() override;
    [[nodiscard]] UnicodeString LangSection() override { return u"OptionsFrameLang"; }

    void ConfigLoad() override;
    void ConfigReset() override;
    void ConfigSave() override { ApplyLanguage(); }
    // The cards sort again and the code page list takes the new texts.
    void Localize() override;

    TZOLGroupBox* C1;
    TOVIXLangBox* LangBox;
    TZOLLabel* L1;
    TZOLComboBox* cbCodePage;

private:
    void ApplyLanguage();
    void FillCodePages();
    void SelectCodePage(Integer ACodePage);
    void LangBoxFocusedNodeChanged(TObject* Sender);
    void LangBoxNodeDblClicked(TObject* Sender, TZOLTreeListNode* ANode);
    void CodePageSelect(TObject* Sender);
};
