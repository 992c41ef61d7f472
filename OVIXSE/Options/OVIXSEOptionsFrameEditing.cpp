#include "OVIXSEOptionsFrameEditing.h"

#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSE.Helpers.h"
#include "OVIXSEDesignDesktop.h"
#include "OVIXSEMain.h"

#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.Resources.h"

RTL_REGISTER_CLASS(TOVIXSEColorSwatch);
RTL_REGISTER_CLASS(TOVIXSEOptionsEditingFrame);

namespace {

// The rows of C1: the editor colour's set position and its index among the defaults.
struct TEditorColor
{
    Integer Position;
    // GetDefaultColor takes this index, while GetColor and SetColor take Position; the two
    // numberings differ and must not be swapped.
    Integer DefaultIndex;
    const char16_t* Label;
    const char16_t* Light;
    const char16_t* Dark;
    const char16_t* Caption;
};
// The loops run to the size of the frame's Colors array and index this table with the same I, so
// both must keep the same length and order.
constexpr std::array<TEditorColor, 4> EditorColors{{
    {SkinEditorColorDesktopBackground, 1, u"L1", u"btnColor1", u"btnColor1DM", u"Desktop background"},
    {SkinEditorColorMagnifierGridline, 2, u"L2", u"btnColor2", u"btnColor2DM", u"Loupe grid lines"},
    {SkinEditorColorDesktopGuidelines, 0, u"L3", u"btnColor3", u"btnColor3DM", u"Guidelines"},
    {SkinEditorColorTextureBackground, 3, u"L4", u"btnColor4", u"btnColor4DM", u"Texture background"},
}};

constexpr TAlphaColor SwatchBorder = TAlphaColor(0xFF9A9A9A);
constexpr Integer LightMode = 0;
constexpr Integer DarkMode = 1;

// Looks the desktop up anew at each call and gives null when there is no main form, so callers
// test the result before use.
TOVIXSEDesignDesktop* Desktop()
{
    TOVIXSEMainForm* Main = TOVIXSEMainForm::Instance();
    return Main ? Main->Desktop() : nullptr;
}

} // namespace

// ---- TOVIXSEColorSwatch ----

TOVIXSEColorSwatch::TOVIXSEColorSwatch(TComponent* AOwner) : TZOLContainer(AOwner)
{
    SetCursor(crHandPoint);
}

void TOVIXSEColorSwatch::AfterConstruction()
{
    inherited::AfterConstruction();
    Style()->ColorBorder1()->SetValue(SwatchBorder);
    Style()->ColorBorder2()->SetValue(SwatchBorder);
}

TAlphaColor TOVIXSEColorSwatch::Color() const
{
    return Style()->ColorContent1()->GetValue();
}

// Does not report a change, so ConfigLoad can use it without marking the page as modified;
// SwatchClick and ConfigReset call Modified themselves.
void TOVIXSEColorSwatch::SetColor(TAlphaColor AValue)
{
    Style()->ColorContent1()->SetValue(AValue);
    Invalidate();
}

void TOVIXSEColorSwatch::Paint()
{
    // The preview is left out without dmSkinEditorData. The border is drawn last so that it lies
    // over the preview.
    if (dmSkinEditorData) dmSkinEditorData->DrawColorPreview(this);
    Style()->DrawBorder(Canvas(), ClientRect(), zoAllBorders);
}

// ---- TOVIXSEOptionsEditingFrame ----

TOVIXSEOptionsEditingFrame::TOVIXSEOptionsEditingFrame(TComponent* AOwner)
    : TOVIXOptionsDialogCustomFrameWindow(AOwner)
{
    SetName(u"OVIXSEOptionsEditingFrame");
    SetCaption(u"Editing");
    const Integer RowHeight = Scaled(28);

    // The 28 is RowHeight before scaling: four rows give 28 * 4 + 30 = 142.
    C1 = NewGroup(nullptr, u"C1", u"Colors", 28 * Integer(Colors.size()) + 30);
    for (size_t I = 0; I < Colors.size(); ++I) {
        const TEditorColor& Entry = EditorColors[I];
        auto* Row = NewControl<TZOLContainer>(C1, u"pnlColor" + IntToStr(Integer(I) + 1));
        Row->SetBorders({});
        Row->SetHeight(RowHeight);
        TColorRow& Line = Colors[I];
        Line.Dark = NewSwatch(Row, Entry.Dark);
        Line.Light = NewSwatch(Row, Entry.Light);
        // alClient gives the label the width that the two right-aligned swatches leave.
        Line.Label = NewControl<TZOLLabel>(Row, Entry.Label, TAlign::alClient);
        Line.Label->SetCaption(Entry.Caption);
    }

    C2 = NewGroup(nullptr, u"C2", u"Editing", 150);
    const TNotifyEvent Change = ChangeHandler();
    // Captures by reference, so it must not outlive the constructor, whose local Change it reads.
    const auto NewSwitch = [&](const UnicodeString& AName, const UnicodeString& ACaption) {
        auto* Box = NewControl<TZOLCheckBox>(C2, AName);
        Box->SetCaption(ACaption);
        Box->OnClick = Change;
        return Box;
    };
    CB5 = NewSwitch(u"CB5", u"Offset cloned elements");
    CB3 = NewSwitch(u"CB3", u"Allow keyboard shortcuts on the desktop");
    CB4 = NewSwitch(u"CB4", u"Show sizing points");
    CB1 = NewSwitch(u"CB1", u"Select elements with the right mouse button");
    CB6 = NewSwitch(u"CB6", u"Show child forms in tabs of their own");
    CB7 = NewSwitch(u"CB7", u"Snap elements to guidelines");
    CB8 = NewSwitch(u"CB8", u"Antialiasing");
}

TOVIXSEColorSwatch* TOVIXSEOptionsEditingFrame::NewSwatch(TWinControl* AParent, const UnicodeString& AName)
{
    auto* Swatch = NewControl<TOVIXSEColorSwatch>(AParent, AName, TAlign::alRight);
    Swatch->SetWidth(Scaled(60));
    Swatch->Margins()->SetAll(Scaled(3));
    Swatch->SetAlignWithMargins(true);
    Swatch->OnClick = TNotifyEvent(this, &TOVIXSEOptionsEditingFrame::SwatchClick);
    return Swatch;
}

void TOVIXSEOptionsEditingFrame::ConfigLoad()
{
    // OffsetClonnedElements is read outside the desktop check, so CB5 is filled even without a
    // desktop; the other switches then keep their present state.
    CB5->SetChecked(OffsetClonnedElements);
    if (const TOVIXSEDesignDesktop* Desk = Desktop()) {
        CB3->SetChecked(Desk->AllowUseShortcuts());
        CB4->SetChecked(Desk->AllowUseSizingPoints());
        CB1->SetChecked(Desk->AllowSelectElementsViaRMB());
        CB6->SetChecked(Desk->ShowChildrenFormsInSeparateTabs());
        CB7->SetChecked(Desk->SnapElementsToGuidelines());
        CB8->SetChecked(Desk->Antialiasing());
    }
    if (!dmSkinEditorData) return;
    for (size_t I = 0; I < Colors.size(); ++I) {
        Colors[I].Light->SetColor(dmSkinEditorData->GetColor(LightMode, EditorColors[I].Position));
        Colors[I].Dark->SetColor(dmSkinEditorData->GetColor(DarkMode, EditorColors[I].Position));
    }
}

void TOVIXSEOptionsEditingFrame::ConfigReset()
{
    // Changes the controls alone: CB1 and CB6 go off, the other switches on, whatever the live
    // objects hold.
    for (TZOLCheckBox* Box : {CB5, CB3, CB4, CB7, CB8})
        Box->SetChecked(true);
    for (TZOLCheckBox* Box : {CB1, CB6})
        Box->SetChecked(false);
    if (dmSkinEditorData)
        for (size_t I = 0; I < Colors.size(); ++I) {
            // Defaults are found by DefaultIndex, not by row: the guidelines, at I = 2, read
            // default 0 in both modes.
            Colors[I].Light->SetColor(dmSkinEditorData->GetDefaultColor(LightMode, EditorColors[I].DefaultIndex));
            Colors[I].Dark->SetColor(dmSkinEditorData->GetDefaultColor(DarkMode, EditorColors[I].DefaultIndex));
        }
    Modified();
}

// Writes each value whether or not the user changed it, so the setters are also called with values
// they already hold.
void TOVIXSEOptionsEditingFrame::ConfigSave()
{
    if (dmSkinEditorData)
        for (size_t I = 0; I < Colors.size(); ++I) {
            dmSkinEditorData->SetColor(LightMode, EditorColors[I].Position, Colors[I].Light->Color());
            dmSkinEditorData->SetColor(DarkMode, EditorColors[I].Position, Colors[I].Dark->Color());
        }
    if (TOVIXSEDesignDesktop* Desk = Desktop()) {
        Desk->SetAllowSelectElementsViaRMB(CB1->Checked());
        Desk->SetAllowUseShortcuts(CB3->Checked());
        Desk->SetAllowUseSizingPoints(CB4->Checked());
        Desk->SetShowChildrenFormsInSeparateTabs(CB6->Checked());
        Desk->SetAntialiasing(CB8->Checked());
        Desk->SetSnapElementsToGuidelines(CB7->Checked());
    }
    OffsetClonnedElements = CB5->Checked();
}

void TOVIXSEOptionsEditingFrame::SwatchClick(TObject* Sender)
{
    // The cast holds because NewSwatch is the one place that connects this handler.
    auto* Swatch = static_cast<TOVIXSEColorSwatch*>(Sender);
    TAlphaColor Color = Swatch->Color();
    // Execute edits the local copy; on a false result neither the swatch nor the page's modified
    // state is touched.
    if (!TZOLColorPickerDialog::Execute(Color, Handle(), {})) return;
    Swatch->SetColor(Color);
    Modified();
}
