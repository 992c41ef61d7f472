#include "OVIXSE.Dialogs.TextureEditor.h"

#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.Resources.h"
#include "OVIXSE.Dialogs.TextureEditorClasses.h"
#include "OVIXSE.Dialogs.h"
#include "OVIXSEControls.h"

#include "OVIX.Core.h"
#include "VOZ.Resources.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.Dialogs.FontPicker.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.FileSystem.h"

#include "OS.FileOperations.h"
#include "RTL.Conversions.h"
#include "RTL.FloatFormat.h"
#include "RTL.Format.h"
#include "RTL.Math.h"
#include "UI.Actions.h"
#include "UI.Menus.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

RTL_REGISTER_CLASS(TOVIXSETextureEditorForm);

namespace {

constexpr const char16_t* SSection = u"OVIXSETextureEditorForm";
const bool GTextureRegistered = [] {
    OVIXSEDialogs().Texture = [](TObject* ASource) { return TOVIXSETextureEditorForm::Execute(ASource); };
    return true;
}();

} // namespace

// ---- TOVIXSETextureFileName ----

bool TOVIXSETextureFileName::Parse(const UnicodeString& AFileName, UnicodeString& ABase, Integer& ADPI)
{
    const UnicodeString Name = zoChangeFileExt(AFileName, u"");
    const size_t At = Name.rfind(u'@');
    const size_t X = Name.rfind(u'x');
    if (At == UnicodeString::npos || X == UnicodeString::npos || At > X) return false;
    double Scale = 0;
    if (!TryStrToFloat(UnicodeStringView(Name).substr(At + 1, X - At - 1), Scale,
                       TFormatSettings::Invariant()))
        return false;
    ADPI = Integer(std::lround(Scale * 96));
    ABase = Name.substr(0, At);
    return ADPI > 0;
}

UnicodeString TOVIXSETextureFileName::Make(const UnicodeString& AFileName, Integer ADPI)
{
    UnicodeString Base;
    Integer DPI = 0;
    if (!Parse(AFileName, Base, DPI)) Base = zoChangeFileExt(AFileName, u"");
    return Base + u"@" + FormatFloat(u"0.00", ADPI / 96.0, TFormatSettings::Invariant()) + u"x" +
           zoExtractFileExt(AFileName);
}

// ---- Execute ----

TOVIXSETextureEditorForm::~TOVIXSETextureEditorForm() = default;

bool TOVIXSETextureEditorForm::Execute(TObject* ASource)
{
    return Execute(TOVIXSETextureEditorValueAdapters::Create(ASource));
}

bool TOVIXSETextureEditorForm::Execute(TOVIXSETextureEditorValueAdapter* AAdapter)
{
    std::unique_ptr<TOVIXSETextureEditorValueAdapter> Adapter(AAdapter);
    const std::unique_ptr<TOVIXSETextureEditorForm> Form(TOVIXSETextureEditorForm::Create(nullptr));
    Form->SetAdapter(Adapter.release());
    if (Form->ShowModal() == mrOk) {
        Form->Apply();
        return true;
    }
    return Form->FApplied;
}

// ---- Building ----

void TOVIXSETextureEditorForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(SSection);
    SetCaption(u"Texture Property");
    SetPosition(TPosition::poMainFormCenter);
    SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMaximize});
    SetShowHint(true);
    const Integer Dpi = CurrentPPI();
    Constraints()->SetMinWidth(zoScaleByDpi(1024, Dpi));
    Constraints()->SetMinHeight(zoScaleByDpi(680, Dpi));
    SetClientWidth(zoScaleByDpi(1024, Dpi));
    SetClientHeight(zoScaleByDpi(680, Dpi));
    Padding()->SetAll(8);
    CreateControls();
    LoadSettings();
}

void TOVIXSETextureEditorForm::BeforeDestruction()
{
    if (siPreview) SaveSettings();
    inherited::BeforeDestruction();
}

void TOVIXSETextureEditorForm::CreateControls()
{
    CreateActions();
    CreateDialogButtonBar(this, {{btnApply, u"btnApply", u"Apply", mrNone},
                                 {btnCancel, u"btnCancel", u"Cancel", mrCancel},
                                 {btnOk, u"btnOk", u"OK", mrOk}});
    btnOk->SetDefault(true);
    btnCancel->SetCancel(true);
    btnApply->OnClick = TNotifyEvent(this, &TOVIXSETextureEditorForm::btnApplyClick);
    btnCancel->OnClick = TNotifyEvent(this, &TOVIXSETextureEditorForm::btnCancelClick);
    CreateLeftPanel();
    CreateRightPanel();
    CreatePreview();
    pTilePoint->SetHeight(FitHeight(pTilePoint, 0));
    for (TZOLGroupBox* Group :
         {gbHitTest, gbMask, gbCover, gbColoration, gbResources, gbFrames, gbContentOffsets, gbSizingParams})
        Group->SetHeight(FitHeight(Group, zoScaleByDpi(22, CurrentPPI())));
}

Integer TOVIXSETextureEditorForm::FitHeight(TWinControl* AControl, Integer ACaption)
{
    Integer Height = ACaption;
    if (auto* Container = dynamic_cast<TZOLContainer*>(AControl))
        Height += Container->Padding()->Top() + Container->Padding()->Bottom();
    for (Integer I = 0; I < AControl->ControlCount(); ++I) {
        TControl* Child = AControl->Controls(I);
        // The margins' and the tiled areas' panels take turns.
        if (Child == pMargins) continue;
        Height += Child->Height() + Child->Margins()->Top() + Child->Margins()->Bottom();
    }
    return Height;
}

void TOVIXSETextureEditorForm::CreateActions()
{
    using C = TOVIXSETextureEditorForm;
    alActions = TActionList::Create(this);
    const auto NewAction = [this](TAction*& AAction, const char16_t* AName, const char16_t* ACaption,
                                  const char16_t* AShortCut, void (C::*AExecute)(TObject*)) {
        AAction = TAction::Create(this);
        AAction->SetName(AName);
        AAction->SetCaption(ACaption);
        AAction->SetShortCut(TextToShortCut(AShortCut));
        AAction->SetOnExecute(TNotifyEvent(this, AExecute));
        AAction->SetActionList(alActions);
    };
    NewAction(acOpen, u"acOpen", u"Open", u"Ctrl+O", &C::acOpenExecute);
    NewAction(acSave, u"acSave", u"Save", u"Ctrl+S", &C::acSaveExecute);
    NewAction(acCopy, u"acCopy", u"Copy", u"Ctrl+C", &C::acCopyExecute);
    NewAction(acPaste, u"acPaste", u"Paste", u"Ctrl+V", &C::acPasteExecute);
    pmImport = TPopupMenu::Create(this);
    pmImport->SetName(u"pmImport");
    NewMenuItem(pmImport, u"miImport", acOpen, {}, u"", nullptr);
    NewMenuItem(pmImport, u"miImportAll", nullptr, u"Import All...", u"Ctrl+Alt+O", &C::miImportAllClick);
    pmExport = TPopupMenu::Create(this);
    pmExport->SetName(u"pmExport");
    NewMenuItem(pmExport, u"miExport", acSave, {}, u"", nullptr);
    NewMenuItem(pmExport, u"miExportAll", nullptr, u"Export All...", u"Ctrl+Alt+S", &C::miExportAllClick);
}

TMenuItem* TOVIXSETextureEditorForm::NewMenuItem(TPopupMenu* AMenu, const UnicodeString& AName,
                                                 TAction* AAction, const UnicodeString& ACaption,
                                                 const char16_t* AShortCut,
                                                 void (TOVIXSETextureEditorForm::*AClick)(TObject*))
{
    auto* Item = TMenuItem::Create(AMenu);
    Item->SetName(AName);
    if (AAction) {
        Item->SetAction(AAction);
    } else {
        Item->SetCaption(ACaption);
        Item->SetShortCut(TextToShortCut(AShortCut));
        Item->OnClick = TNotifyEvent(this, AClick);
    }
    AMenu->Items()->Add(Item);
    return Item;
}

TZOLGroupBox* TOVIXSETextureEditorForm::NewGroup(TWinControl* AParent, const UnicodeString& AName,
                                                 const UnicodeString& ACaption, bool ACheckable)
{
    auto* Group = TZOLGroupBox::Create(this);
    Group->SetName(AName);
    Group->SetCaption(ACaption);
    Group->SetAlign(TAlign::alTop);
    Group->Margins()->SetBottom(6);
    Group->Padding()->SetAll(4);
    Group->SetTop(100000);
    Group->SetParent(AParent);
    if (ACheckable) {
        Group->CheckBox()->SetVisible(true);
        Group->OnCheckBoxStateChanged = TNotifyEvent(this, &TOVIXSETextureEditorForm::LayerSettingsChanged);
    }
    return Group;
}

TZOLContainer* TOVIXSETextureEditorForm::NewRow(TWinControl* AParent)
{
    auto* Row = TZOLContainer::Create(this);
    Row->SetBorders({});
    Row->SetHeight(zoScaleByDpi(24, CurrentPPI()));
    Row->Margins()->SetBottom(3);
    Row->SetAlign(TAlign::alTop);
    Row->SetTop(100000);
    Row->SetParent(AParent);
    return Row;
}

TZOLLabel* TOVIXSETextureEditorForm::NewLabel(TWinControl* AParent, const UnicodeString& AName,
                                              const UnicodeString& ACaption)
{
    auto* Label = TZOLLabel::Create(this);
    Label->SetName(AName);
    Label->SetCaption(ACaption);
    Label->SetAutoSize(false);
    Label->SetWidth(zoScaleByDpi(70, CurrentPPI()));
    Label->SetAlign(TAlign::alLeft);
    Label->SetParent(AParent);
    return Label;
}

TZOLSpinEdit* TOVIXSETextureEditorForm::NewSpin(TWinControl* AParent, const UnicodeString& AName,
                                                Integer AMin, Integer AMax,
                                                void (TOVIXSETextureEditorForm::*AChange)(TObject*))
{
    auto* Edit = TZOLSpinEdit::Create(this);
    Edit->SetName(AName);
    Edit->OptionsValue()->SetMinValue(AMin);
    Edit->OptionsValue()->SetMaxValue(AMax);
    Edit->SetWidth(zoScaleByDpi(54, CurrentPPI()));
    Edit->Margins()->SetLeft(3);
    Edit->SetAlign(TAlign::alLeft);
    Edit->SetLeft(100000);
    Edit->OnChange = TNotifyEvent(this, AChange);
    Edit->SetParent(AParent);
    return Edit;
}

TZOLComboBox* TOVIXSETextureEditorForm::NewList(TWinControl* AParent, const UnicodeString& AName,
                                                std::initializer_list<const char16_t*> AItems,
                                                void (TOVIXSETextureEditorForm::*ASelect)(TObject*))
{
    auto* Combo = TZOLComboBox::Create(this);
    Combo->SetName(AName);
    Combo->SetMode(TZOLComboBoxMode::cbmList);
    for (const char16_t* Item : AItems)
        Combo->AddItem(Item, nullptr);
    Combo->SetAlign(TAlign::alTop);
    Combo->Margins()->SetBottom(3);
    Combo->SetTop(100000);
    Combo->OnSelect = TNotifyEvent(this, ASelect);
    Combo->SetParent(AParent);
    return Combo;
}

TZOLButton* TOVIXSETextureEditorForm::NewTool(TWinControl* AParent, const UnicodeString& AName,
                                              const UnicodeString& ACaption,
                                              void (TOVIXSETextureEditorForm::*AClick)(TObject*))
{
    auto* Button = TZOLButton::Create(this);
    Button->SetName(AName);
    Button->SetCaption(ACaption);
    Button->SetWidth(zoScaleByDpi(std::max<Integer>(26, Integer(ACaption.size()) * 7 + 12), CurrentPPI()));
    Button->Margins()->SetLeft(3);
    Button->SetAlign(TAlign::alLeft);
    Button->SetLeft(100000);
    if (AClick) Button->OnClick = TNotifyEvent(this, AClick);
    Button->SetParent(AParent);
    return Button;
}

TZOLCheckBox* TOVIXSETextureEditorForm::NewCheck(TWinControl* AParent, const UnicodeString& AName,
                                                 const UnicodeString& ACaption,
                                                 void (TOVIXSETextureEditorForm::*AClick)(TObject*))
{
    auto* Box = TZOLCheckBox::Create(this);
    Box->SetName(AName);
    Box->SetCaption(ACaption);
    Box->SetAlign(TAlign::alTop);
    Box->Margins()->SetBottom(4);
    Box->SetTop(100000);
    Box->OnClick = TNotifyEvent(this, AClick);
    Box->SetParent(AParent);
    return Box;
}

void TOVIXSETextureEditorForm::CreateLeftPanel()
{
    using C = TOVIXSETextureEditorForm;
    auto* Panel = TZOLContainer::Create(this);
    Panel->SetName(u"pnlLeft");
    Panel->SetBorders({});
    Panel->SetWidth(zoScaleByDpi(230, CurrentPPI()));
    Panel->Margins()->SetRight(8);
    Panel->SetAlign(TAlign::alLeft);
    Panel->SetParent(this);

    gbHitTest = NewGroup(Panel, u"gbHitTest", u"Hit Test", true);
    cbbHitTestMode =
        NewList(gbHitTest, u"cbbHitTestMode", {u"Opaque", u"Mask", u"Transparent"}, &C::LayerSettingsChanged);
    TZOLContainer* Row = NewRow(gbHitTest);
    L1 = NewLabel(Row, u"L1", u"Index:");
    seHitTestMask = NewSpin(Row, u"seHitTestMask", 0, 1, &C::LayerSettingsChanged);
    gbMask = NewGroup(Panel, u"gbMask", u"Mask", true);
    ccbMaskMode =
        NewList(gbMask, u"ccbMaskMode", {u"Apply to all", u"Apply to content"}, &C::LayerSettingsChanged);
    Row = NewRow(gbMask);
    L2 = NewLabel(Row, u"L2", u"Index:");
    seMaskLayer = NewSpin(Row, u"seMaskLayer", 0, 1, &C::LayerSettingsChanged);
    gbCover = NewGroup(Panel, u"gbCover", u"Cover", true);
    Row = NewRow(gbCover);
    L3 = NewLabel(Row, u"L3", u"Index:");
    seCoverLayer = NewSpin(Row, u"seCoverLayer", 0, 1, &C::LayerSettingsChanged);
    for (TZOLSpinEdit* Edit : {seHitTestMask, seMaskLayer, seCoverLayer})
        Edit->SetOnGetDisplayText(TZOLSpinEditGetDisplayTextEvent(this, &C::FrameDisplayText));

    gbColoration = NewGroup(Panel, u"gbColoration", u"Coloration", false);
    gbColoration->CheckBox()->SetVisible(true);
    gbColoration->OnCheckBoxStateChanged = TNotifyEvent(this, &C::ccbColorSelect);
    ccbColor = NewList(gbColoration, u"ccbColor", {}, &C::ccbColorSelect);
    ccbColor->Buttons()->Add(u"...")->OnClick = TNotifyEvent(this, &C::ccbTintColorButtons0Click);
    ccbColor->OnCustomDraw = TZOLComboBoxCustomDrawEvent(this, &C::ccbColorCustomDraw);
    ccbColor->OnCustomDrawItem = TZOLComboBoxCustomDrawItemEvent(this, &C::ResourceItemCustomDraw);
    ccbColorationMode = NewList(gbColoration, u"ccbColorationMode", {u"Tint", u"Hue", u"Coloration"},
                                &C::ccbColorationModeSelect);
    cbScalable = NewCheck(Panel, u"cbScalable", u"Scalable", &C::cbScalableClick);
    cbScalable->SetAllowGrayed(true);
    gbResources = NewGroup(Panel, u"gbResources", u"Resource", false);
    cbResources = NewList(gbResources, u"cbResources", {}, &C::cbResourcesSelect);
    cbResources->Buttons()->Add(u"+")->OnClick = TNotifyEvent(this, &C::cbResourcesButtons0Click);
    cbResources->OnCustomDraw = TZOLComboBoxCustomDrawEvent(this, &C::cbResourcesCustomDraw);
    cbResources->OnCustomDrawItem = TZOLComboBoxCustomDrawItemEvent(this, &C::ResourceItemCustomDraw);
    cbAllowColoration =
        NewCheck(Panel, u"cbAllowColoration", u"Allow coloration", &C::cbAllowColorationClick);
    cbAllowColoration->SetAllowGrayed(true);
}

void TOVIXSETextureEditorForm::CreateRightPanel()
{
    using C = TOVIXSETextureEditorForm;
    auto* Panel = TZOLContainer::Create(this);
    Panel->SetName(u"pnlRight");
    Panel->SetBorders({});
    Panel->SetWidth(zoScaleByDpi(290, CurrentPPI()));
    Panel->Margins()->SetLeft(8);
    Panel->SetAlign(TAlign::alRight);
    Panel->SetParent(this);

    cbImageSet = NewList(Panel, u"cbImageSet", {}, &C::cbImageSetSelect);
    cbImageSet->Buttons()->Add(u"+")->OnClick = TNotifyEvent(this, &C::cbImageSetAddClick);
    cbImageSet->Buttons()->Add(u"-")->OnClick = TNotifyEvent(this, &C::cbImageSetDeleteClick);
    TZOLContainer* Tools = NewRow(Panel);
    Tools->SetName(u"pnlTextureTools");
    bOpen = NewTool(Tools, u"bOpen", u"Open", nullptr);
    bOpen->SetAction(acOpen);
    bOpen->SetKind(TZOLButtonKind::sbkDropDownButton);
    bOpen->SetDropDownMenu(pmImport);
    bOpen->SetWidth(zoScaleByDpi(64, CurrentPPI()));
    bSave = NewTool(Tools, u"bSave", u"Save", nullptr);
    bSave->SetAction(acSave);
    bSave->SetKind(TZOLButtonKind::sbkDropDownButton);
    bSave->SetDropDownMenu(pmExport);
    bSave->SetWidth(zoScaleByDpi(64, CurrentPPI()));
    bCopy = NewTool(Tools, u"bCopy", u"Copy", nullptr);
    bCopy->SetAction(acCopy);
    bPaste = NewTool(Tools, u"bPaste", u"Paste", nullptr);
    bPaste->SetAction(acPaste);
    btnClear = NewTool(Tools, u"btnClear", u"Clear", &C::btnClearClick);

    gbFrames = NewGroup(Panel, u"gbFrames", u"Frames", false);
    TZOLContainer* Row = NewRow(gbFrames);
    lbFrameCount = NewLabel(Row, u"lbFrameCount", u"Count:");
    seFramesTotal = NewSpin(Row, u"seFramesTotal", 1, 1, &C::seFramesTotalChange);
    cbFrameLayout = NewList(gbFrames, u"cbFrameLayout", {u"Horz", u"Vert"}, &C::cbFrameLayoutSelect);
    cbFrameLayout->Buttons()->Add(u"<>")->OnClick = TNotifyEvent(this, &C::cbFrameLayoutConvertClick);

    gbContentOffsets = NewGroup(Panel, u"gbContentOffsets", u"Content Offsets", false);
    Row = NewRow(gbContentOffsets);
    seContentOffsetLeft = NewSpin(Row, u"seContentOffsetLeft", -zoSkinImageMaxLength, zoSkinImageMaxLength,
                                  &C::ContentOffsetsChange);
    seContentOffsetTop = NewSpin(Row, u"seContentOffsetTop", -zoSkinImageMaxLength, zoSkinImageMaxLength,
                                 &C::ContentOffsetsChange);
    seContentOffsetRight = NewSpin(Row, u"seContentOffsetRight", -zoSkinImageMaxLength, zoSkinImageMaxLength,
                                   &C::ContentOffsetsChange);
    seContentOffsetBottom = NewSpin(Row, u"seContentOffsetBottom", -zoSkinImageMaxLength,
                                    zoSkinImageMaxLength, &C::ContentOffsetsChange);
    btnReset1 = NewTool(Row, u"btnReset1", u"x", &C::btnReset1Click);

    gbSizingParams = NewGroup(Panel, u"gbSizingParams", u"Sizing Params", false);
    Row = NewRow(gbSizingParams);
    NewLabel(Row, u"lbSizeMode", u"Mode:");
    cbSizeMode = NewList(Row, u"cbSizeMode", {u"Margins", u"Tile Areas"}, &C::cbSizeModeSelect);
    cbSizeMode->SetAlign(TAlign::alClient);
    Row = NewRow(gbSizingParams);
    NewLabel(Row, u"lbStretchMode", u"Method:");
    cbStretchMode = NewList(Row, u"cbStretchMode", {u"Stretch", u"Tile", u"Center"}, &C::cbStretchModeSelect);
    cbStretchMode->SetAlign(TAlign::alClient);
    pMargins = NewRow(gbSizingParams);
    pMargins->SetName(u"pMargins");
    seMargineLeft = NewSpin(pMargins, u"seMargineLeft", 0, zoSkinImageMaxLength, &C::MarginsChange);
    seMargineTop = NewSpin(pMargins, u"seMargineTop", 0, zoSkinImageMaxLength, &C::MarginsChange);
    seMargineRight = NewSpin(pMargins, u"seMargineRight", 0, zoSkinImageMaxLength, &C::MarginsChange);
    seMargineBottom = NewSpin(pMargins, u"seMargineBottom", 0, zoSkinImageMaxLength, &C::MarginsChange);
    btnReset2 = NewTool(pMargins, u"btnReset2", u"x", &C::btnReset2Click);
    pTilePoint = TZOLContainer::Create(this);
    pTilePoint->SetName(u"pTilePoint");
    pTilePoint->SetBorders({});
    pTilePoint->SetAlign(TAlign::alTop);
    pTilePoint->SetTop(100000);
    pTilePoint->SetParent(gbSizingParams);
    Row = NewRow(pTilePoint);
    NewLabel(Row, u"lbTileMode", u"Size By:");
    cbTileMode = NewList(Row, u"cbTileMode", {u"Horizontal", u"Vertical"}, &C::cbTileModeSelect);
    cbTileMode->SetAlign(TAlign::alClient);
    Row = NewRow(pTilePoint);
    NewLabel(Row, u"lbSection1", u"Section 1:");
    seTile1 = NewSpin(Row, u"seTile1", 0, zoSkinImageMaxLength, &C::TiledAreasChange);
    seTile1Width = NewSpin(Row, u"seTile1Width", 0, zoSkinImageMaxLength, &C::TiledAreasChange);
    btnReset3 = NewTool(Row, u"btnReset3", u"x", &C::btnReset2Click);
    Row = NewRow(pTilePoint);
    NewLabel(Row, u"lbSection2", u"Section 2:");
    seTile2 = NewSpin(Row, u"seTile2", 0, zoSkinImageMaxLength, &C::TiledAreasChange);
    seTile2Width = NewSpin(Row, u"seTile2Width", 0, zoSkinImageMaxLength, &C::TiledAreasChange);
}

void TOVIXSETextureEditorForm::CreatePreview()
{
    using C = TOVIXSETextureEditorForm;
    auto* Panel = TZOLContainer::Create(this);
    Panel->SetName(u"pnlPreview");
    Panel->SetAlign(TAlign::alClient);
    Panel->SetParent(this);
    TZOLContainer* Bar = NewRow(Panel);
    Bar->SetName(u"pnlPreviewTools");
    Bar->Margins()->SetAll(3);
    cbShowGrid = NewCheck(Bar, u"cbShowGrid", u"Show Grid", &C::cbShowGridClick);
    cbPreviewAllFrames = NewCheck(Bar, u"cbPreviewAllFrames", u"All Frames", &C::cbShowGridClick);
    for (TZOLCheckBox* Box : {cbShowGrid, cbPreviewAllFrames}) {
        Box->SetAlign(TAlign::alLeft);
        Box->SetLeft(100000);
        Box->Margins()->SetLeft(3);
    }
    seFrame = NewSpin(Bar, u"seFrame", 1, 1, &C::seFrameChange);
    btnCopyFrameToClipboard =
        NewTool(Bar, u"btnCopyFrameToClipboard", u"Copy", &C::btnCopyFrameToClipboardClick);
    pnlColor = TZOLFontPickerPreview::Create(this);
    pnlColor->SetName(u"pnlColor");
    pnlColor->SetWidth(zoScaleByDpi(24, CurrentPPI()));
    pnlColor->Margins()->SetLeft(3);
    pnlColor->SetAlign(TAlign::alLeft);
    pnlColor->SetLeft(100000);
    pnlColor->OnClick = TNotifyEvent(this, &C::pnlColorClick);
    pnlColor->OnPaint = TNotifyEvent(this, &C::pnlColorPaint);
    pnlColor->SetParent(Bar);
    seZoom = NewSpin(Bar, u"seZoom", 1, 10, &C::seZoomChange);
    btnRecoverAlpha = NewTool(Bar, u"btnRecoverAlpha", u"Fix Alpha", &C::btnRecoverAlphaClick);
    siPreview = TOVIXSESkinImagePreview::Create(this);
    siPreview->SetName(u"siPreview");
    siPreview->SetAlign(TAlign::alClient);
    siPreview->OnEditMargins = TOVIXSEEditMarginsEvent(this, &C::siPreviewEditMargins);
    siPreview->OnEditTilePoint = TOVIXSEEditTilePointEvent(this, &C::siPreviewEditTilePoint);
    siPreview->SetParent(Panel);
}

void TOVIXSETextureEditorForm::Localize()
{
    inherited::Localize();
    if (!cbAllowColoration) return;
    LocalizeResourcePicker(cbAllowColoration, cbResources, MsgCreateResource);
    if (const UnicodeString Hint = LangGet(u"M1"); !Hint.empty())
        cbFrameLayout->Buttons()->Items(0)->SetHint(Hint);
    if (const UnicodeString Hint = LangGet(u"M2"); !Hint.empty())
        for (TZOLButton* Button : {btnReset1, btnReset2, btnReset3})
            Button->SetHint(Hint);
    if (const UnicodeString Text = LangGet(u"M3"); !Text.empty())
        for (TZOLLabel* Label : {L1, L2, L3})
            Label->SetCaption(Text);
}

// ---- Settings ----

void TOVIXSETextureEditorForm::LoadSettings()
{
    TZOLIniFile* Config = CoreConfig();
    ++FUpdateLock;
    cbShowGrid->SetChecked(Config->ReadBool(SSection, u"PreviewShowGrid", true));
    cbPreviewAllFrames->SetChecked(Config->ReadBool(SSection, u"PreviewShowAllFrames", false));
    seZoom->SetValue(std::clamp(Config->ReadInteger(SSection, u"PreviewZoom", 1), 1, 10));
    --FUpdateLock;
    siPreview->SetShowGrid(cbShowGrid->Checked());
    siPreview->SetShowAllFrames(cbPreviewAllFrames->Checked());
    siPreview->SetZoomFactor(ValueOf(seZoom));
}

void TOVIXSETextureEditorForm::SaveSettings()
{
    TZOLIniFile* Config = CoreConfig();
    Config->WriteBool(SSection, u"PreviewShowGrid", cbShowGrid->Checked());
    Config->WriteBool(SSection, u"PreviewShowAllFrames", cbPreviewAllFrames->Checked());
    Config->WriteInteger(SSection, u"PreviewZoom", ValueOf(seZoom));
}

// ---- The adapter ----

void TOVIXSETextureEditorForm::SetAdapter(TOVIXSETextureEditorValueAdapter* AAdapter)
{
    siPreview->SetImage(nullptr);
    FAdapter.reset(AAdapter);
    FAdapter->OnChange = TNotifyEvent(this, &TOVIXSETextureEditorForm::UpdateControls);
    ShowGroups();
    PopulateResourceLists();
    UpdateImageSetList();
    UpdateControls();
    FChanged = false;
    UpdateActionStates();
}

void TOVIXSETextureEditorForm::PopulateResourceLists()
{
    // Refilling selects again: no edit.
    ++FUpdateLock;
    TOVIXSEResourcesEditor::PopulateResourceIDs(cbResources, FAdapter->ResourceClass());
    TOVIXSEResourcesEditor::PopulateResourceIDs(ccbColor, ClassOf<TZOLResourceColor>());
    --FUpdateLock;
}

void TOVIXSETextureEditorForm::ShowGroups()
{
    const Byte Capabilities = FAdapter->GetCapabilities();
    const auto Show = [Capabilities](std::initializer_list<TControl*> AControls, Byte ABit) {
        for (TControl* Control : AControls)
            Control->SetVisible((Capabilities & ABit) != 0);
    };
    Show({cbAllowColoration, cbImageSet, gbFrames, cbPreviewAllFrames, seFrame}, tecImageSet);
    Show({gbSizingParams}, tecSizing);
    Show({gbMask}, tecMask);
    Show({gbCover}, tecCover);
    Show({gbHitTest}, tecHitTest);
    Show({gbContentOffsets}, tecContentOffsets);
    Show({cbScalable}, tecScalable);
    Show({gbColoration}, tecColoration);
    gbResources->SetVisible(FAdapter->ResourceClass() != nullptr);
}

void TOVIXSETextureEditorForm::Apply()
{
    FAdapter->Apply();
    FApplied = true;
    FChanged = false;
    UpdateActionStates();
}

void TOVIXSETextureEditorForm::Cancel()
{
    FAdapter->Cancel();
    FApplied = false;
}

TZOLSkinImageSetItem* TOVIXSETextureEditorForm::CurrentImage() const
{
    TVOZTexture* Texture = FAdapter ? FAdapter->Value() : nullptr;
    TZOLSkinImageSet* Set = Texture ? Texture->GetImage() : nullptr;
    if (!Set) return nullptr;
    TZOLSkinImageSetItem* Item = Set->FindByDPI(Texture->TargetDPI());
    return Item ? Item : Set->GetBestItem(Texture->TargetDPI());
}

// ---- Showing the texture ----

void TOVIXSETextureEditorForm::UpdateControls(TObject*)
{
    if (!FAdapter) return;
    TVOZTexture* Texture = FAdapter->Value();
    TZOLSkinImageSetItem* Image = CurrentImage();
    ++FUpdateLock;
    try {
        using enum TVOZTextureAssignedValue;
        const TVOZTextureAssignedValues Assigned = Texture->AssignedValues();
        const Integer Frames = Image ? Image->FrameCount() : 1;
        for (TZOLSpinEdit* Edit : {seCoverLayer, seMaskLayer, seHitTestMask, seFrame})
            Edit->OptionsValue()->SetMaxValue(Frames);
        seCoverLayer->SetValue(Texture->GetCoverFrameIndex() + 1);
        seMaskLayer->SetValue(Texture->GetMaskFrameIndex() + 1);
        seHitTestMask->SetValue(Texture->GetHitTestMaskFrameIndex() + 1);
        seFrame->SetValue(std::clamp(siPreview->FrameIndex() + 1, 1, Frames));
        const TRect Offsets = Image ? Image->ContentOffsets() : TRect();
        seContentOffsetLeft->SetValue(Offsets.Left);
        seContentOffsetTop->SetValue(Offsets.Top);
        seContentOffsetRight->SetValue(Offsets.Right);
        seContentOffsetBottom->SetValue(Offsets.Bottom);
        gbCover->CheckBox()->SetChecked(Assigned.Contains(atavCover));
        gbMask->CheckBox()->SetChecked(Assigned.Contains(atavMask));
        gbHitTest->CheckBox()->SetChecked(Assigned.Contains(atavHitTest));
        gbColoration->CheckBox()->SetChecked(Assigned.Contains(atavColor));
        cbbHitTestMode->SetItemIndex(Integer(Texture->GetHitTestMode()));
        ccbMaskMode->SetItemIndex(Integer(Texture->GetMaskMode()));
        ccbColorationMode->SetItemIndex(Integer(Texture->GetColorMode()));
        ccbColor->SetText(Texture->GetColorID());
        const bool MaskIndex = gbHitTest->CheckBox()->Checked() &&
                               Texture->GetHitTestMode() == TZOLSkinImageHitTestMode::ihtmMask;
        seHitTestMask->SetEnabled(MaskIndex);
        L1->SetEnabled(MaskIndex);
        const bool Vertical = Image && Image->Layout() == TZOLSkinImageLayout::ilVertical;
        cbFrameLayout->SetItemIndex(Vertical ? 1 : 0);
        cbFrameLayout->Buttons()->Items(0)->SetEnabled(Frames >= 2);
        cbFrameLayout->Buttons()->Items(0)->SetCaption(Vertical ? u"\u2194" : u"\u2195");
        seFramesTotal->OptionsValue()->SetMaxValue(
            std::max(Image ? (Vertical ? Image->Height() : Image->Width()) : 1, 1));
        seFramesTotal->SetValue(Frames);
        cbAllowColoration->SetState(CheckBoxStateFromZOLBoolean(Texture->AllowColoration()));
        cbScalable->SetState(CheckBoxStateFromZOLBoolean(Texture->Scalable()));
        UpdateSizingControls();
        cbResources->SetText(Texture->ID());
        siPreview->SetImage(Image);
    } catch (...) {
        --FUpdateLock;
        throw;
    }
    --FUpdateLock;
    UpdatePreviewControls();
    FChanged = true;
    UpdateActionStates();
}

void TOVIXSETextureEditorForm::UpdateSizingControls()
{
    TZOLSkinImageSetItem* Image = CurrentImage();
    if (!Image) return;
    ++FUpdateLock;
    const TZOLSkinImageSizingMode Mode = Image->SizingMode() != TZOLSkinImageSizingMode::ismDefault
                                             ? Image->SizingMode()
                                             : Image->GetActualSizingMode();
    const Integer Index = Mode == TZOLSkinImageSizingMode::ismTiledAreas ? 1 : 0;
    cbSizeMode->SetItemIndex(Index);
    pMargins->SetVisible(Index == 0);
    pTilePoint->SetVisible(Index == 1);
    cbStretchMode->SetItemIndex(Integer(Image->StretchMode()));
    cbTileMode->SetItemIndex(Integer(Image->TiledAreasMode()));
    const TRect Margins = Image->Margins();
    seMargineLeft->SetValue(Margins.Left);
    seMargineTop->SetValue(Margins.Top);
    seMargineRight->SetValue(Margins.Right);
    seMargineBottom->SetValue(Margins.Bottom);
    const TZOLSkinImageTiledAreas Areas = Image->TiledAreas();
    seTile1->SetValue(Areas.Tile1);
    seTile1Width->SetValue(Areas.Tile1Width);
    seTile2->SetValue(Areas.Tile2);
    seTile2Width->SetValue(Areas.Tile2Width);
    --FUpdateLock;
}

void TOVIXSETextureEditorForm::UpdateImageSetList()
{
    TZOLSkinImageSet* Set = FAdapter ? FAdapter->Value()->GetImage() : nullptr;
    if (!Set) return;
    ++FUpdateLock;
    TOVIXSETextureEditorHelper::PopulateImageSetCombo(cbImageSet, Set);
    const Integer Index = cbImageSet->Items()->IndexOfObject(CurrentImage());
    cbImageSet->SetItemIndex(Index < 0 ? 0 : Index);
    --FUpdateLock;
}

void TOVIXSETextureEditorForm::UpdateActionStates()
{
    TZOLSkinImageSetItem* Image = CurrentImage();
    const bool HasImage = Image && !Image->IsEmpty();
    acCopy->SetEnabled(HasImage);
    acSave->SetEnabled(HasImage);
    btnClear->SetEnabled(HasImage);
    btnApply->SetEnabled(FChanged);
    cbResources->Buttons()->Items(0)->SetEnabled(cbResources->Text().empty());
}

void TOVIXSETextureEditorForm::UpdatePreviewControls()
{
    seFrame->SetEnabled(!cbPreviewAllFrames->Checked() && ValueOf(seFramesTotal) > 1);
    if (dmSkinEditorData) {
        const Integer Mode = TZOLApplication::IsDarkMode() ? 1 : 0;
        const TAlphaColor Ground = dmSkinEditorData->GetColor(Mode, SkinEditorColorTextureBackground);
        siPreview->PreviewStyle()->ColorContent3()->SetValue(Ground);
        pnlColor->Invalidate();
    }
}

Integer TOVIXSETextureEditorForm::ValueOf(TZOLSpinEdit* AEdit)
{
    return AEdit->Value().AsInteger();
}

Integer TOVIXSETextureEditorForm::IndexOf(TZOLComboBox* ACombo)
{
    return std::max(ACombo->ItemIndex(), 0);
}
