#pragma once

// The tray icon page of the options dialog: a working copy of the skin's tray icon texture, edited with
// the texture editor, and a test of it: while the test group is checked the icon shows in the tray with
// the frame of seFrame and a balloon. ConfigSave hands the copy to the skin. GUI thread only.

#include "OVIXOptionsDialogClasses.h"

#include <functional>
#include <memory>

class TZOLButton;
class TZOLGroupBox;
class TZOLLabel;
class TZOLResourceTexture;
class TZOLSpinEdit;
class TZOLTrayIcon;

class TOVIXSESkinTray final : public TOVIXOptionsDialogCustomFrameWindow
{
    RTL_CLASS(TOVIXSESkinTray, TOVIXOptionsDialogCustomFrameWindow)
public:
    explicit TOVIXSESkinTray(TComponent* AOwner);
    ~TOVIXSESkinTray() override;

    [[nodiscard]] static Integer GetID() { return 43; }

    void ConfigLoad() override;
    void ConfigSave() override;

    // The working copy.
    [[nodiscard]] TZOLResourceTexture* Texture() const { return FTexture.get(); }
    // The frame of seFrame into the picture of tiIcon.
    void DrawIcon();

    TZOLButton* B1;
    TZOLGroupBox* btnTest;
    TZOLLabel* lbFrame;
    TZOLSpinEdit* seFrame;
    TZOLTrayIcon* tiIcon;
    // Shows the test balloon (title, text, kind); the tray icon's own by default.
    std::function<void(const UnicodeString&, const UnicodeString&, Integer)> ShowBalloon;

private:
    void EditTextureClick(TObject* Sender);
    void TestStateChanged(TObject* Sender);
    void FrameChange(TObject* Sender);

    std::unique_ptr<TZOLResourceTexture> FTexture;
};
