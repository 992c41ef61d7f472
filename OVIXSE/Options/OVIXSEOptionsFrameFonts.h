#pragma once

// The embedded fonts page of the options dialog: a working copy of the skin's fonts, with fonts added
// from files, removed and cleared; ConfigSave hands the copy to the skin, Cancel leaves the skin as it
// was. A font file enters only when it is at most MaxFontFileSize bytes and fontconfig reads a TrueType
// or OpenType face from it. GUI thread only.

#include "OVIXOptionsDialogClasses.h"

#include <memory>

class TVOZSkinFonts;
class TZOLButton;
class TZOLFileDialog;
class TZOLTreeList;

class TOVIXSESkinFontsForm final : public TOVIXOptionsDialogCustomFrameWindow
{
    RTL_CLASS(TOVIXSESkinFontsForm, TOVIXOptionsDialogCustomFrameWindow)
public:
    explicit TOVIXSESkinFontsForm(TComponent* AOwner);
    ~TOVIXSESkinFontsForm() override;

    [[nodiscard]] static Integer GetID() { return 41; }
    static constexpr Int64 MaxFontFileSize = Int64(32) << 20;

    void ConfigLoad() override;
    void ConfigSave() override;

    // The working copy.
    [[nodiscard]] TVOZSkinFonts* Fonts() const { return FFonts.get(); }
    // The font of AFileName joins the copy; a refused file shows an error box naming it and adds nothing.
    bool AddFont(const UnicodeString& AFileName);
    void RemoveFocusedFont();
    void ClearFonts();
    // Empty when AFileName may enter a skin, else the message why not.
    [[nodiscard]] static UnicodeString CheckFontFile(const UnicodeString& AFileName);

    TZOLTreeList* ListView;
    TZOLButton* bAddFont;
    TZOLButton* bRemoveFont;
    TZOLButton* bClear;
    TZOLFileDialog* OpenDialog;

private:
    void Refill();
    void UpdateButtons();
    void AddFontClick(TObject* Sender);
    void RemoveFontClick(TObject* Sender);
    void ClearClick(TObject* Sender);
    void ListViewFocusedNodeChanged(TObject* Sender);
    void ListViewKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    std::unique_ptr<TVOZSkinFonts> FFonts;
};
