#pragma once

// The editing page of the options dialog: the design desktop's behaviour switches and the four editor
// colours in light and dark mode, each shown on a swatch that opens the colour dialog. Reset restores
// the colours the program started with. The values reach the live objects only in ConfigSave. GUI
// thread only.

#include "OVIXOptionsDialogClasses.h"

#include "ZOL.UI.Controls.Base.h"

#include <array>

class TZOLCheckBox;
class TZOLGroupBox;
class TZOLLabel;

// A colour sample on the editor's hatch, with a grey frame: its content colour is the edited colour.
class TOVIXSEColorSwatch final : public TZOLContainer
{
    RTL_CLASS(TOVIXSEColorSwatch, TZOLContainer)
public:
    explicit TOVIXSEColorSwatch(TComponent* AOwner);
    void AfterConstruction() override;

    [[nodiscard]] TAlphaColor Color() const;
    void SetColor(TAlphaColor AValue);

protected:
    void Paint() override;
};

class TOVIXSEOptionsEditingFrame final : public TOVIXOptionsDialogCustomFrameWindow
{
    RTL_CLASS(TOVIXSEOptionsEditingFrame, TOVIXOptionsDialogCustomFrameWindow)
public:
    explicit TOVIXSEOptionsEditingFrame(TComponent* AOwner);

    [[nodiscard]] static Integer GetID() { return 45; }

    void ConfigLoad() override;
    void ConfigReset() override;
    void ConfigSave() override;

    // One row of C1: the label, the light and the dark swatch of an editor colour.
    struct TColorRow
    {
        TZOLLabel* Label;
        TOVIXSEColorSwatch* Light;
        TOVIXSEColorSwatch* Dark;
    };

    TZOLGroupBox* C1;
    std::array<TColorRow, 4> Colors{};
    TZOLGroupBox* C2;
    TZOLCheckBox* CB5;
    TZOLCheckBox* CB3;
    TZOLCheckBox* CB4;
    TZOLCheckBox* CB1;
    TZOLCheckBox* CB6;
    TZOLCheckBox* CB7;
    TZOLCheckBox* CB8;

private:
    [[nodiscard]] TOVIXSEColorSwatch* NewSwatch(TWinControl* AParent, const UnicodeString& AName);
    void SwatchClick(TObject* Sender);
};
