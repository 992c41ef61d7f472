/*
 * Edits and tests the skin's tray icon texture on a private copy. ConfigLoad fills the copy, the
 * texture dialog changes it in place, and ConfigSave assigns it back to the theme. Whatever
 * changes the texture, the frame or the test state ends in DrawIcon, which renders the copy into
 * the tray icon.
 */
#include "OVIXSEOptionsFrameTray.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.TrayIcon.h"

RTL_REGISTER_CLASS(TOVIXSESkinTray);

namespace {

constexpr Integer BalloonKind = 1;

} // namespace

TOVIXSESkinTray::TOVIXSESkinTray(TComponent* AOwner)
    : TOVIXOptionsDialogCustomFrameWindow(AOwner), FTexture(TZOLResourceTexture::Create(nullptr))
{
    SetName(u"OVIXSESkinTray");
    SetCaption(u"Tray Icon");
    B1 = NewControl<TZOLButton>(nullptr, u"B1", TAlign::alNone);
    B1->SetBounds(Scaled(8), Scaled(8), Scaled(160), Scaled(25));
    B1->SetCaption(u"Edit Texture...");
    B1->OnClick = TNotifyEvent(this, &TOVIXSESkinTray::EditTextureClick);
    btnTest = NewControl<TZOLGroupBox>(nullptr, u"btnTest", TAlign::alNone);
    btnTest->SetBounds(Scaled(8), Scaled(44), Scaled(240), Scaled(60));
    btnTest->SetCaption(u"Test");
    btnTest->CheckBox()->SetVisible(true);
    btnTest->CheckBox()->SetAction(TZOLGroupBoxCheckBoxAction::cbaToggleChildrenEnableState);
    btnTest->OnCheckBoxStateChanged = TNotifyEvent(this, &TOVIXSESkinTray::TestStateChanged);
    lbFrame = NewControl<TZOLLabel>(btnTest, u"lbFrame", TAlign::alNone);
    lbFrame->SetBounds(Scaled(10), Scaled(26), Scaled(80), Scaled(20));
    lbFrame->SetCaption(u"Frame:");
    seFrame = NewControl<TZOLSpinEdit>(btnTest, u"seFrame", TAlign::alNone);
    seFrame->SetBounds(Scaled(100), Scaled(22), Scaled(80), Scaled(24));
    seFrame->OptionsValue()->SetMinValue(0);
    // Four frames, numbered 0 to 3; DrawIcon passes the value on as the frame index without a
    // further check.
    seFrame->OptionsValue()->SetMaxValue(3);
    seFrame->OnChange = TNotifyEvent(this, &TOVIXSESkinTray::FrameChange);
    tiIcon = TZOLTrayIcon::Create(this);
    tiIcon->SetName(u"tiIcon");
    tiIcon->SetHint(u"OVIX Skin Editor: the skin's tray icon");
    // A replaceable function, so the test can run without a real balloon. The lambda captures this
    // and must not be called after the form is gone.
    ShowBalloon = [this](const UnicodeString& ATitle, const UnicodeString& AText, Integer AKind) {
        tiIcon->ShowBalloonHint(ATitle, AText, AKind);
    };
}

// Defined here, where the type of FTexture is complete for unique_ptr to delete.
TOVIXSESkinTray::~TOVIXSESkinTray() = default;

void TOVIXSESkinTray::ConfigLoad()
{
    FTexture->Assign(VOZManager()->Theme()->StyleMisc()->TrayIcons());
    // The texture dialog is a registered function that may be absent; the button is then disabled.
    B1->SetEnabled(bool(OVIXSEDialogs().Texture));
    DrawIcon();
}

void TOVIXSESkinTray::ConfigSave()
{
    VOZManager()->Theme()->StyleMisc()->TrayIcons()->Assign(FTexture.get());
}

void TOVIXSESkinTray::DrawIcon()
{
    TVOZSkinThemeStyleMisc::RenderTrayIcon(FTexture.get(), seFrame->Value().AsInteger(), tiIcon->Icon());
}

void TOVIXSESkinTray::EditTextureClick(TObject*)
{
    // A false result means there is nothing to take over: no redraw, and the page is not marked as
    // modified.
    if (!OVIXSEDialogs().Texture || !OVIXSEDialogs().Texture(FTexture.get())) return;
    DrawIcon();
    Modified();
}

void TOVIXSESkinTray::TestStateChanged(TObject*)
{
    const bool Testing = btnTest->CheckBox()->Checked();
    // The icon has to be in the tray before a balloon can be attached to it.
    tiIcon->SetIconVisible(Testing);
    if (Testing) ShowBalloon(u"Test", tiIcon->Hint(), BalloonKind);
    DrawIcon();
}

void TOVIXSESkinTray::FrameChange(TObject*)
{
    DrawIcon();
}
