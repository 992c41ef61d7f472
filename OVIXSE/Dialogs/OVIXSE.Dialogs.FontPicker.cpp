/*
 * Edits a font resource through an adapter that holds a working copy of its values. Load shows the
 * copy in the controls, the handlers write each edit back into it, and Apply collects the group
 * checks and the resource ID before writing the copy to the font. A second adapter keeps the
 * opening values, which Restore writes back if the dialog is cancelled after an Apply. While
 * FUpdating is above zero the controls are being filled by code, and handlers must not take that
 * for an edit.
 */
#include "OVIXSE.Dialogs.FontPicker.h"

#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.Resources.h"
#include "OVIXSE.Dialogs.h"

#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Skins.Fonts.h"
#include "VOZ.Skins.Settings.h"

#include "ZOL.Graphics.Fonts.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.Dialogs.FontPicker.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Conversions.h"
#include "UI.Actions.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

RTL_REGISTER_CLASS(TOVIXFontPickerValueAdapter);
RTL_REGISTER_CLASS(TOVIXFontPickerResourceFontValueAdapter);
RTL_REGISTER_CLASS(TOVIXFontPickerResourceFontExValueAdapter);
RTL_REGISTER_CLASS(TOVIXFontPickerForm);

namespace {

// Runs at program start and puts this dialog behind the Font entry of the registry, so callers
// need not know the form class.
const bool GFontRegistered = [] {
    OVIXSEDialogs().Font = [](TObject* AFont) { return TOVIXFontPickerForm::Execute(AFont); };
    return true;
}();

// These are suggestions; the size box also accepts typed text, which cbFontSizeChange converts.
constexpr const char16_t* SSizes[] = {u"4",  u"5",  u"6",  u"7",  u"8",  u"9",  u"10", u"11", u"12", u"13",
                                      u"14", u"16", u"18", u"20", u"24", u"32", u"36", u"48", u"60", u"72"};
// The position of each name is the ordinal of its TFontQuality value, since ShowValues and
// cbbQualitySelect convert between item index and quality by a cast. The order must therefore
// match the enumeration.
constexpr const char16_t* SQualities[] = {u"fqDefault",         u"fqDraft ",      u"fqProof",
                                          u"fqNonAntialiased",  u"fqAntialiased", u"fqClearType",
                                          u"fqClearTypeNatural"};
// The shadow directions of SD1 .. SD9, a 3 x 3 grid read left to right and top down.
constexpr TZOLMarginPart SDirections[9] = {
    TZOLMarginPart::mzLeftTop,    TZOLMarginPart::mzTop,    TZOLMarginPart::mzRightTop,
    TZOLMarginPart::mzLeft,       TZOLMarginPart(8),        TZOLMarginPart::mzRight,
    TZOLMarginPart::mzLeftBottom, TZOLMarginPart::mzBottom, TZOLMarginPart::mzRightBottom};

} // namespace

// ---- TOVIXFontPickerValueAdapter ----

TOVIXFontPickerValueAdapter::TOVIXFontPickerValueAdapter(TObject* ASource)
    : Shadow(TZOLFontShadow::Create(TNotifyEvent())), Source(ASource)
{}

TOVIXFontPickerValueAdapter::~TOVIXFontPickerValueAdapter() = default;

// Loading waits until construction is complete because Load is virtual: called from the base
// constructor it would not reach the derived class.
void TOVIXFontPickerValueAdapter::AfterConstruction()
{
    inherited::AfterConstruction();
    // This also ends the recursion: the copy made below is created without a source, so it returns
    // here and makes no copy of its own.
    if (!Source) return;
    Load(Source);
    // Created through the run-time class, so the copy has the same Load and DoApplyTo as this
    // adapter and keeps the extra values of a derived one.
    Initial.reset(static_cast<TOVIXFontPickerValueAdapter*>(
        TClassOf<TOVIXFontPickerValueAdapter>(ClassType()).Create(static_cast<TObject*>(nullptr))));
    Initial->Load(Source);
}

// Copies the values but neither Source nor Initial, so the adapter still applies to, and restores,
// its own font. The shadow is copied by content because each adapter owns its shadow object.
void TOVIXFontPickerValueAdapter::Assign(const TOVIXFontPickerValueAdapter* AOther)
{
    AllowColoration = AOther->AllowColoration;
    AssignedValues = AOther->AssignedValues;
    Color = AOther->Color;
    ColorID = AOther->ColorID;
    Name = AOther->Name;
    Quality = AOther->Quality;
    ID = AOther->ID;
    Shadow->Assign(AOther->Shadow.get());
    Size = AOther->Size;
    Style = AOther->Style;
}

void TOVIXFontPickerValueAdapter::ApplyTo(TObject* AFont)
{
    // The classes must be identical, a descendant is not enough, because DoApplyTo casts without a
    // check. A plain TZOLResourceFont given to an adapter made for a TVOZFont raises the
    // exception.
    if (!AFont || !Source || AFont->ClassType() != Source->ClassType())
        throw EInvalidOperation(ClassName() + u".ApplyTo");
    DoApplyTo(AFont);
}

void TOVIXFontPickerValueAdapter::Restore()
{
    // The copy was made without a source of its own: the class check is this adapter's.
    if (Initial && Source) Initial->DoApplyTo(Source);
}

TZOLResourceClass TOVIXFontPickerValueAdapter::GetResourceClass() const
{
    // The cast yields null for a missing source or one that is not a resource, and the result is
    // then an empty class reference.
    auto* Resource = dynamic_cast<TZOLResource*>(Source);
    return Resource ? TZOLResourceClass(Resource->ClassType()) : TZOLResourceClass(nullptr);
}

// ---- TOVIXFontPickerResourceFontValueAdapter ----

void TOVIXFontPickerResourceFontValueAdapter::Load(TObject* AFont)
{
    auto* Font = static_cast<TZOLResourceFont*>(AFont);
    AllowColoration = Font->GetAllowColoration();
    AssignedValues = Integer(Font->AssignedValues().ToBits());
    Color = Font->Color()->OwnValue();
    // An own value of claDefault is no concrete colour, so the one the font resolves to is taken,
    // giving the colour picker a real colour to start from.
    if (Color == claDefault) Color = Font->GetColor();
    ColorID = Font->GetColorID();
    Name = Font->GetName();
    Quality = Font->GetQuality();
    ID = Font->ID();
    Size = Font->GetSize();
    Style = Font->GetStyle();
}

void TOVIXFontPickerResourceFontValueAdapter::DoApplyTo(TObject* AFont)
{
    auto* Font = static_cast<TZOLResourceFont*>(AFont);
    Font->BeginUpdate();
    try {
        // Reset clears the font's earlier values first, and what is not flagged below is not
        // written again. Those values are then left to the resource named by ID.
        Font->Reset();
        Font->SetID(ID);
        if (AssignedValues & fpavName) Font->SetName(Name);
        if (AssignedValues & fpavQuality) Font->SetQuality(Quality);
        if (AssignedValues & fpavSize) Font->SetSize(Size);
        if (AssignedValues & fpavStyle) Font->SetStyle(Style);
        if (AssignedValues & fpavColor) {
            Font->SetColor(Color);
            Font->SetColorID(ColorID);
        }
        Font->SetAllowColoration(AllowColoration);
        // The flags are written after the values, so the final set is the stored one whatever the
        // setters above did to it. The mask keeps the five low bits: 37 (binary 100101) becomes 5
        // (000101).
        Font->SetAssignedValues(TZOLResourceFontAssignedValues::FromBits(Byte(AssignedValues & 31)));
    } catch (...) {
        // The update count must be balanced on the error path too, or the font would stay in its
        // updating state.
        Font->EndUpdate();
        throw;
    }
    Font->EndUpdate();
}

// ---- TOVIXFontPickerResourceFontExValueAdapter ----

void TOVIXFontPickerResourceFontExValueAdapter::Load(TObject* AFont)
{
    TOVIXFontPickerResourceFontValueAdapter::Load(AFont);
    auto* Font = static_cast<TVOZFont*>(AFont);
    Shadow->Assign(Font->Shadow());
    // Replaces the flags read by the base class with the set of TVOZFont itself; the shadow's flag
    // is then added according to the shadow's own state.
    AssignedValues = Integer(Font->GetAssignedValues().ToBits());
    if (Font->Shadow()->Assigned()) AssignedValues |= fpavShadow;
}

void TOVIXFontPickerResourceFontExValueAdapter::DoApplyTo(TObject* AFont)
{
    auto* Font = static_cast<TVOZFont*>(AFont);
    // This pair encloses the one in the base method, so the update stays open until the shadow and
    // the full set of flags are written as well.
    Font->BeginUpdate();
    try {
        TOVIXFontPickerResourceFontValueAdapter::DoApplyTo(AFont);
        if (AssignedValues & fpavShadow) Font->Shadow()->Assign(Shadow.get());
        // Comes after the base call, which cuts the flags down to five bits; writing them again
        // here brings back the rest.
        Font->SetAssignedValues(TVOZFontAssignedValues::FromBits(Byte(AssignedValues)));
    } catch (...) {
        Font->EndUpdate();
        throw;
    }
    Font->EndUpdate();
}

// ---- TOVIXFontPickerValueAdapters ----

TOVIXFontPickerValueAdapter* TOVIXFontPickerValueAdapters::Create(TObject* AFont)
{
    // Compares exact classes, so a descendant of either font class is refused. A null font has no
    // class, matches neither test and ends in the exception.
    const TClass Class = AFont ? AFont->ClassType() : nullptr;
    if (Class == TVOZFont::StaticClass()) return TOVIXFontPickerResourceFontExValueAdapter::Create(AFont);
    if (Class == TZOLResourceFont::StaticClass())
        return TOVIXFontPickerResourceFontValueAdapter::Create(AFont);
    throw EOVIXFontPickerValueAdapterUnsupported(UnicodeString(u"Class is not supported"));
}

// ---- TOVIXFontPickerForm ----

TOVIXFontPickerForm::~TOVIXFontPickerForm() = default;

bool TOVIXFontPickerForm::Execute(TObject* AFont)
{
    // Created before the form, so an unsupported font raises its exception without a window having
    // been built.
    std::unique_ptr<TOVIXFontPickerValueAdapter> Adapter(TOVIXFontPickerValueAdapters::Create(AFont));
    const std::unique_ptr<TOVIXFontPickerForm> Form(TOVIXFontPickerForm::Create(nullptr));
    // Load takes ownership of the adapter, hence the release.
    Form->Load(Adapter.release());
    if (Form->ShowModal() == mrOk) {
        // OK writes the values whether or not Apply was used before, so pressing Apply first is
        // not required.
        Form->Apply();
        return true;
    }
    // Escape and the close box end as Cancel does: the applied values go too.
    Form->Restore();
    return false;
}

void TOVIXFontPickerForm::AfterCreate()
{
    inherited::AfterCreate();
    SetName(u"OVIXFontPickerForm");
    SetCaption(u"Font Property");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons({TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poMainFormCenter);
    SetShowHint(true);
    const Integer Dpi = CurrentPPI();
    SetClientWidth(zoScaleByDpi(560, Dpi));
    SetClientHeight(zoScaleByDpi(470, Dpi));
    Padding()->SetAll(8);
    CreateControls();
}

TZOLGroupBox* TOVIXFontPickerForm::NewGroup(TWinControl* AParent, const UnicodeString& AName,
                                            const UnicodeString& ACaption, Integer AHeight)
{
    auto* Group = TZOLGroupBox::Create(this);
    Group->SetName(AName);
    Group->SetCaption(ACaption);
    Group->SetHeight(zoScaleByDpi(AHeight, CurrentPPI()));
    Group->Padding()->SetAll(4);
    Group->Margins()->SetBottom(6);
    Group->SetAlign(TAlign::alTop);
    // Top-aligned controls stack by their top edge. A value far below the others places each new
    // group under the earlier ones, so the order of creation is the order on screen. The same
    // number is used for the other stacked controls, and as a left edge for the style boxes.
    Group->SetTop(100000);
    Group->SetParent(AParent);
    return Group;
}

void TOVIXFontPickerForm::CreateControls()
{
    using C = TOVIXFontPickerForm;
    const Integer Dpi = CurrentPPI();
    CreateDialogButtonBar(this, {{bOk, u"bOk", u"OK", mrOk},
                                 {bCancel, u"bCancel", u"Cancel", mrCancel},
                                 {btnApply, u"btnApply", u"Apply", mrNone}});
    bOk->SetDefault(true);
    bCancel->SetCancel(true);
    btnApply->OnClick = TNotifyEvent(this, &C::btnApplyClick);
    auto* Actions = TActionList::Create(this);
    Action1 = TAction::Create(this);
    Action1->SetName(u"Action1");
    Action1->SetShortCut(TextToShortCut(u"Ctrl+Enter"));
    // Ctrl+Enter ends the dialog as OK does, also from controls that use Enter for themselves.
    Action1->SetOnExecute(TNotifyEvent(this, &C::Action1Execute));
    Action1->SetActionList(Actions);

    lbFontName = NewGroup(this, u"lbFontName", u"Font", 0);
    lbFontName->SetAlign(TAlign::alLeft);
    lbFontName->SetWidth(zoScaleByDpi(230, Dpi));
    lbFontName->Margins()->SetBottom(0);
    lbFontName->Margins()->SetRight(8);
    lvFontList = TZOLTreeList::Create(this);
    lvFontList->SetName(u"lvFontList");
    TZOLTreeListColumn* Column = lvFontList->Columns()->Add(u"");
    lvFontList->OptionsBehavior()->SetIncSearchColumnIndex(0);
    lvFontList->OptionsView()->Columns()->SetAutoWidth(true);
    lvFontList->OptionsView()->Columns()->SetVisible(false);
    lvFontList->OptionsView()->Nodes()->SetGridLines({});
    lvFontList->SetAlign(TAlign::alClient);
    lvFontList->SetOnCustomDrawNodeCell(TZOLTreeListCustomDrawNodeCellEvent(this, &C::lvFontListCustomDraw));
    lvFontList->SetOnFocusedNodeChanged(TNotifyEvent(this, &C::lvFontListFocusedNodeChanged));
    lvFontList->SetParent(lbFontName);
    // Filling can move the focus while no adapter is loaded yet; the focus handler tests for that.
    // Sorting follows once the rows exist.
    FillFontList();
    lvFontList->SubClass()->Sort(Column, TZOLSortDirection::sdAscending, true);

    auto* Right = TZOLContainer::Create(this);
    Right->SetName(u"pnlRight");
    Right->SetBorders({});
    Right->SetAlign(TAlign::alClient);
    Right->SetParent(this);
    lbFontStyles = NewGroup(Right, u"lbFontStyles", u"Style", 52);
    // Box is a reference to the member pointer, so the loop below stores each new check box
    // directly in its field.
    const struct
    {
        TZOLCheckBox*& Box;
        const char16_t* Name;
        const char16_t* Caption;
        TFontStyle Style;
    } Styles[] = {{cbBold, u"cbBold", u"B", TFontStyle::fsBold},
                  {cbItalic, u"cbItalic", u"I", TFontStyle::fsItalic},
                  {cbUnderline, u"cbUnderline", u"U", TFontStyle::fsUnderline},
                  {cbStrikeOut, u"cbStrikeOut", u"S", TFontStyle::fsStrikeOut}};
    for (const auto& S : Styles) {
        S.Box = TZOLCheckBox::Create(this);
        S.Box->SetName(S.Name);
        S.Box->SetCaption(S.Caption);
        // Without its own font a box would follow its parent and could not show its letter in the
        // style it stands for.
        S.Box->SetParentFont(false);
        S.Box->Font()->SetStyle({S.Style});
        S.Box->SetWidth(zoScaleByDpi(60, Dpi));
        S.Box->SetAlign(TAlign::alLeft);
        S.Box->SetLeft(100000);
        S.Box->OnClick = TNotifyEvent(this, &C::StyleClick);
        S.Box->SetParent(lbFontStyles);
    }

    pnlSomeParams = TZOLContainer::Create(this);
    pnlSomeParams->SetName(u"pnlSomeParams");
    pnlSomeParams->SetBorders({});
    pnlSomeParams->SetHeight(zoScaleByDpi(58, Dpi));
    pnlSomeParams->SetAlign(TAlign::alTop);
    pnlSomeParams->SetTop(100000);
    pnlSomeParams->SetParent(Right);
    lbFontSize = NewGroup(pnlSomeParams, u"lbFontSize", u"Size", 0);
    lbFontSize->SetAlign(TAlign::alLeft);
    lbFontSize->SetWidth(zoScaleByDpi(100, Dpi));
    lbFontSize->Margins()->SetRight(6);
    cbFontSize = TZOLComboBox::Create(this);
    cbFontSize->SetName(u"cbFontSize");
    for (const char16_t* Size : SSizes)
        cbFontSize->AddItem(Size, nullptr);
    cbFontSize->SetAlign(TAlign::alTop);
    cbFontSize->OnChange = TNotifyEvent(this, &C::cbFontSizeChange);
    cbFontSize->SetParent(lbFontSize);
    lbQuality = NewGroup(pnlSomeParams, u"lbQuality", u"Quality", 0);
    lbQuality->SetAlign(TAlign::alClient);
    cbbQuality = TZOLComboBox::Create(this);
    cbbQuality->SetName(u"cbbQuality");
    // List mode allows no free text, so a selected index can be cast to a quality.
    cbbQuality->SetMode(TZOLComboBoxMode::cbmList);
    for (const char16_t* Quality : SQualities)
        cbbQuality->AddItem(Quality, nullptr);
    cbbQuality->SetAlign(TAlign::alTop);
    cbbQuality->OnSelect = TNotifyEvent(this, &C::cbbQualitySelect);
    cbbQuality->SetParent(lbQuality);

    CreateShadowGroup(Right);

    gbResources = NewGroup(Right, u"gbResources", u"Resource", 52);
    cbResources = TZOLComboBox::Create(this);
    cbResources->SetName(u"cbResources");
    cbResources->SetMode(TZOLComboBoxMode::cbmList);
    cbResources->SetAlign(TAlign::alTop);
    cbResources->Buttons()->Add(u"+")->OnClick = TNotifyEvent(this, &C::cbResourcesButtonClick);
    cbResources->OnSelect = TNotifyEvent(this, &C::cbResourcesSelect);
    cbResources->OnCustomDraw = TZOLComboBoxCustomDrawEvent(this, &C::cbResourcesCustomDraw);
    cbResources->OnCustomDrawItem = TZOLComboBoxCustomDrawItemEvent(this, &C::ResourceItemCustomDraw);
    cbResources->SetParent(gbResources);
    cbAllowColoration = TZOLCheckBox::Create(this);
    cbAllowColoration->SetName(u"cbAllowColoration");
    cbAllowColoration->SetCaption(u"Allow coloration");
    cbAllowColoration->SetAlign(TAlign::alTop);
    cbAllowColoration->Margins()->SetBottom(6);
    cbAllowColoration->SetTop(100000);
    cbAllowColoration->OnClick = TNotifyEvent(this, &C::cbAllowColorationClick);
    cbAllowColoration->SetParent(Right);
    lbColor = NewGroup(Right, u"lbColor", u"Color", 52);
    cbColorReference = TZOLComboBox::Create(this);
    cbColorReference->SetName(u"cbColorReference");
    cbColorReference->SetMode(TZOLComboBoxMode::cbmList);
    cbColorReference->SetAlign(TAlign::alTop);
    cbColorReference->Buttons()->Add(u"...")->OnClick = TNotifyEvent(this, &C::cbColorReferenceButtonClick);
    cbColorReference->OnSelect = TNotifyEvent(this, &C::cbColorReferenceSelect);
    cbColorReference->OnCustomDraw = TZOLComboBoxCustomDrawEvent(this, &C::cbResourcesCustomDraw);
    cbColorReference->OnCustomDrawItem = TZOLComboBoxCustomDrawItemEvent(this, &C::ResourceItemCustomDraw);
    cbColorReference->SetParent(lbColor);

    // Unchecking a group disables the controls in it, which shows that the value is not set by
    // this font. The adapter keeps the value, so checking the group again brings it back.
    for (TZOLGroupBox* Group : {lbFontName, lbFontStyles, lbFontSize, lbQuality, lbColor, gbShadow}) {
        Group->CheckBox()->SetAction(TZOLGroupBoxCheckBoxAction::cbaToggleChildrenEnableState);
        Group->OnCheckBoxStateChanged = TNotifyEvent(this, &C::GroupCheckChanged);
    }
    // Replaces the handler set in the loop, as the name group must also bring the list back to the
    // stored name.
    lbFontName->OnCheckBoxStateChanged = TNotifyEvent(this, &C::lbFontNameCheckChanged);
}

void TOVIXFontPickerForm::CreateShadowGroup(TWinControl* AParent)
{
    using C = TOVIXFontPickerForm;
    const Integer Dpi = CurrentPPI();
    gbShadow = NewGroup(AParent, u"gbShadow", u"Shadow", 112);
    pbShadowColor = TZOLFontPickerPreview::Create(this);
    pbShadowColor->SetName(u"pbShadowColor");
    pbShadowColor->SetBounds(zoScaleByDpi(8, Dpi), zoScaleByDpi(24, Dpi), zoScaleByDpi(60, Dpi),
                             zoScaleByDpi(60, Dpi));
    pbShadowColor->OnPaint = TNotifyEvent(this, &C::pbShadowColorPaint);
    pbShadowColor->OnClick = TNotifyEvent(this, &C::pbShadowColorClick);
    pbShadowColor->SetParent(gbShadow);
    const Integer Cell = zoScaleByDpi(22, Dpi);
    for (Integer I = 0; I < 9; ++I) {
        TZOLRadioButton* Button = TZOLRadioButton::Create(this);
        Button->SetName(u"SD" + IntToStr(I + 1));
        Button->SetCaption({});
        // The tag carries the direction: ShadowDirectionClick reads it from the clicked button,
        // and ShowValues compares it to find the button to check.
        Button->SetTag(Integer(SDirections[I]));
        // The remainder gives the column and the quotient the row. At 96 DPI button 5 has column 2
        // and row 1, so it sits at left 84 + 44 = 128 and top 22 + 22 = 44, matching the right
        // direction in SDirections.
        Button->SetBounds(zoScaleByDpi(84, Dpi) + I % 3 * Cell, zoScaleByDpi(22, Dpi) + I / 3 * Cell, Cell,
                          Cell);
        Button->OnClick = TNotifyEvent(this, &C::ShadowDirectionClick);
        Button->SetParent(gbShadow);
        SD[I] = Button;
    }
    // The limits are set before any value arrives, and Top is an unscaled offset within the group.
    // Edit refers to the member to be filled, as in the table of style boxes.
    const struct
    {
        TZOLSpinEdit*& Edit;
        const char16_t* Name;
        const char16_t* Caption;
        Integer Min, Max, Top;
    } Spins[] = {{seShadowSize, u"seShadowSize", u"Size:", 1, 3, 26},
                 {seBluring, u"seBluring", u"Blur:", 0, 50, 58}};
    for (const auto& S : Spins) {
        auto* Label = TZOLLabel::Create(this);
        Label->SetName(UnicodeString(S.Name) + u"Label");
        Label->SetCaption(S.Caption);
        Label->SetBounds(zoScaleByDpi(170, Dpi), zoScaleByDpi(S.Top + 4, Dpi), zoScaleByDpi(44, Dpi),
                         zoScaleByDpi(20, Dpi));
        Label->SetParent(gbShadow);
        S.Edit = TZOLSpinEdit::Create(this);
        S.Edit->SetName(S.Name);
        S.Edit->OptionsValue()->SetMinValue(S.Min);
        S.Edit->OptionsValue()->SetMaxValue(S.Max);
        S.Edit->SetBounds(zoScaleByDpi(216, Dpi), zoScaleByDpi(S.Top, Dpi), zoScaleByDpi(64, Dpi),
                          zoScaleByDpi(24, Dpi));
        S.Edit->OnChange = TNotifyEvent(this, &C::ShadowSpinChange);
        S.Edit->SetParent(gbShadow);
    }
}

void TOVIXFontPickerForm::FillFontList()
{
    std::vector<UnicodeString> Names;
    TInterfacePtr<IZOLEnumerable<UnicodeString>> Families = TZOLFontRepository::GetFamilies();
    for (auto It = Families->GetEnumerator(); It->MoveNext();)
        Names.push_back(It->GetCurrent());
    // The skin may have no font collection, in which case the repository's families are the whole
    // list.
    if (TVOZSkinFonts* Embedded = VOZManager()->Fonts())
        for (Integer I = 0; I < Embedded->Count(); ++I)
            Names.push_back(Embedded->Items(I)->GetName());
    // An embedded face registers with the repository too: each name once.
    std::sort(Names.begin(), Names.end());
    // std::unique removes neighbouring duplicates and nothing else, which is why the names are
    // sorted first.
    Names.erase(std::unique(Names.begin(), Names.end()), Names.end());
    lvFontList->BeginUpdate();
    try {
        for (const UnicodeString& Name : Names)
            lvFontList->RootNode()->AddChildValues({Name});
    } catch (...) {
        lvFontList->EndUpdate();
        throw;
    }
    lvFontList->EndUpdate();
}

void TOVIXFontPickerForm::Localize()
{
    inherited::Localize();
    // The controls are absent until CreateControls has run, and a call before that has nothing to
    // localise here.
    if (!cbAllowColoration) return;
    LocalizeResourcePicker(cbAllowColoration, cbResources, MsgCreateResource);
}

// ---- Loading ----

void TOVIXFontPickerForm::Load(TOVIXFontPickerValueAdapter* AAdapter)
{
    // Takes ownership; an adapter from an earlier Load is destroyed.
    FAdapter.reset(AAdapter);
    // A counter, not a flag: ShowValues and FocusFontName raise it again within their own scope,
    // and handlers stay silent until the outermost block has lowered it to 0.
    ++FUpdating;
    if (FAdapter->HasResources()) {
        TOVIXSEResourcesEditor::PopulateResourceIDs(cbColorReference, ClassOf<TZOLResourceColor>());
        TOVIXSEResourcesEditor::PopulateResourceIDs(cbResources, FAdapter->GetResourceClass());
    }
    --FUpdating;
    ShowValues();
    ++FUpdating;
    for (TZOLGroupBox* Group : {lbFontName, lbFontStyles, lbFontSize, lbQuality, lbColor, gbShadow})
        Group->CheckBox()->SetVisible(FAdapter->HasAssignedValues());
    cbAllowColoration->SetVisible(FAdapter->HasResources());
    gbResources->SetVisible(FAdapter->HasResources());
    // The lists were filled above, so these texts can now be matched with an entry.
    cbResources->SetText(FAdapter->ID);
    cbColorReference->SetText(FAdapter->ColorID);
    --FUpdating;
    ShowGroupChecks(FAdapter->AssignedValues);
    // Cleared after the controls are filled, so that the dialog opens with Apply disabled.
    FModified = false;
    UpdateButtons();
}

// Shows the adapter's values but not its group checks or references. Load and cbResourcesSelect
// both use it and treat those parts differently.
void TOVIXFontPickerForm::ShowValues()
{
    ++FUpdating;
    FocusFontName();
    const TVOZSkinManifest* Manifest = VOZManager()->Manifest();
    const bool SkinAllows = !Manifest || Manifest->AllowColoration();
    // Unchecked means that the font forbids coloration. If the font allows it, the box is checked
    // or, where the skin's manifest forbids it, greyed. Without a manifest the skin counts as
    // allowing it.
    cbAllowColoration->SetState(!FAdapter->AllowColoration ? TCheckBoxState::cbUnchecked
                                : SkinAllows               ? TCheckBoxState::cbChecked
                                                           : TCheckBoxState::cbGrayed);
    cbBold->SetChecked(FAdapter->Style.Contains(TFontStyle::fsBold));
    cbItalic->SetChecked(FAdapter->Style.Contains(TFontStyle::fsItalic));
    cbUnderline->SetChecked(FAdapter->Style.Contains(TFontStyle::fsUnderline));
    cbStrikeOut->SetChecked(FAdapter->Style.Contains(TFontStyle::fsStrikeOut));
    // Sizes may be stored as negative numbers; -12 is shown as 12, and cbFontSizeChange puts the
    // sign back when the text is edited.
    cbFontSize->SetText(IntToStr(std::abs(FAdapter->Size)));
    cbbQuality->SetItemIndex(Integer(FAdapter->Quality));
    gbShadow->SetVisible(FAdapter->HasShadow());
    seShadowSize->SetValue(FAdapter->Shadow->GetSize());
    seBluring->SetValue(FAdapter->Shadow->GetBlur());
    for (TZOLRadioButton* Button : SD)
        Button->SetChecked(Button->Tag() == Integer(FAdapter->Shadow->GetDirection()));
    --FUpdating;
    pbShadowColor->Invalidate();
}

// The flags come as an argument and not from the adapter, so cbResourcesSelect can clear the
// checks with 0. GroupChecks is the inverse and must cover the same six groups.
void TOVIXFontPickerForm::ShowGroupChecks(Integer AAssignedValues)
{
    ++FUpdating;
    const struct
    {
        TZOLGroupBox* Group;
        Integer Flag;
    } Checks[] = {{lbFontName, fpavName},   {lbFontStyles, fpavStyle}, {lbFontSize, fpavSize},
                  {lbQuality, fpavQuality}, {lbColor, fpavColor},      {gbShadow, fpavShadow}};
    for (const auto& C : Checks)
        C.Group->CheckBox()->SetChecked((AAssignedValues & C.Flag) != 0);
    --FUpdating;
}

Integer TOVIXFontPickerForm::GroupChecks() const
{
    Integer Result = 0;
    if (lbFontName->CheckBox()->Checked()) Result |= fpavName;
    if (lbFontStyles->CheckBox()->Checked()) Result |= fpavStyle;
    if (lbFontSize->CheckBox()->Checked()) Result |= fpavSize;
    if (lbQuality->CheckBox()->Checked()) Result |= fpavQuality;
    if (lbColor->CheckBox()->Checked()) Result |= fpavColor;
    if (gbShadow->CheckBox()->Checked()) Result |= fpavShadow;
    return Result;
}

// Looks for an exact match in the visible text. A name that is not listed, such as a font missing
// on this machine, leaves the focus where it was and stays in the adapter unchanged.
void TOVIXFontPickerForm::FocusFontName()
{
    TZOLTreeListNode* Root = lvFontList->RootNode();
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
        if (Root->GetChild(I)->GetValue(0) == FAdapter->Name) {
            // Without this, moving the focus would reach lvFontListFocusedNodeChanged and count as
            // a choice by the user.
            ++FUpdating;
            lvFontList->SetFocusedNode(Root->GetChild(I));
            lvFontList->SubClass()->MakeVisible(Root->GetChild(I));
            --FUpdating;
            return;
        }
}

void TOVIXFontPickerForm::SetModified()
{
    FModified = true;
    UpdateButtons();
}

void TOVIXFontPickerForm::UpdateButtons()
{
    // A new resource can be made from the values just while no existing one is referenced.
    cbResources->Buttons()->Items(0)->SetEnabled(cbResources->Text().empty());
    btnApply->SetEnabled(FModified);
    pbShadowColor->Invalidate();
    cbColorReference->Invalidate();
}

// The handlers have kept the other values current; the group checks and the resource ID are read
// from the controls here, as most edits do not store them.
void TOVIXFontPickerForm::Apply()
{
    FAdapter->AssignedValues = GroupChecks();
    FAdapter->ID = cbResources->Text();
    FAdapter->ApplyToSource();
    // Stays set after further edits, so a later cancel still goes back to the values from before
    // the first Apply.
    FApplied = true;
    FModified = false;
    UpdateButtons();
}

void TOVIXFontPickerForm::Restore()
{
    // Without an Apply the font has not been written to, and there is nothing to take back.
    if (FApplied) FAdapter->Restore();
}

// ---- Handlers ----

void TOVIXFontPickerForm::lvFontListFocusedNodeChanged(TObject*)
{
    TZOLTreeListNode* Node = lvFontList->FocusedNode();
    // The focus can move while the list is filled, before Load has supplied an adapter, and can
    // also be on no node at all.
    if (FUpdating > 0 || !FAdapter || !Node) return;
    FAdapter->Name = Node->GetValue(0);
    SetModified();
}

void TOVIXFontPickerForm::lvFontListCustomDraw(TObject*, TCanvas* ACanvas,
                                               TZOLTreeListNodeCustomDrawData& AData, bool& AHandled)
{
    // Each face is listed in its own typeface; fontconfig takes the text as a family name only.
    ACanvas->GetFont()->SetName(AData.Node->GetValue(0));
    // Leaves the drawing to the tree, which then uses the font name set on the canvas.
    AHandled = false;
}

void TOVIXFontPickerForm::lbFontNameCheckChanged(TObject*)
{
    if (FUpdating > 0) return;
    FocusFontName();
    SetModified();
}

void TOVIXFontPickerForm::StyleClick(TObject*)
{
    if (FUpdating > 0) return;
    // The set is built anew from all four boxes, so unchecking one removes its style without a
    // separate step.
    TFontStyles Style;
    if (cbBold->Checked()) Style.Include(TFontStyle::fsBold);
    if (cbItalic->Checked()) Style.Include(TFontStyle::fsItalic);
    if (cbUnderline->Checked()) Style.Include(TFontStyle::fsUnderline);
    if (cbStrikeOut->Checked()) Style.Include(TFontStyle::fsStrikeOut);
    FAdapter->Style = Style;
    SetModified();
}

void TOVIXFontPickerForm::cbFontSizeChange(TObject*)
{
    if (FUpdating > 0) return;
    // The box shows the size without its sign: a typed size is a negative one.
    FAdapter->Size = -StrToIntDef(cbFontSize->Text(), 1);
    SetModified();
}

void TOVIXFontPickerForm::cbbQualitySelect(TObject*)
{
    if (FUpdating > 0) return;
    // With nothing selected the index is -1, which is raised to 0, the first quality.
    FAdapter->Quality = TFontQuality(std::max(cbbQuality->ItemIndex(), 0));
    SetModified();
}

void TOVIXFontPickerForm::cbAllowColorationClick(TObject*)
{
    if (FUpdating > 0) return;
    FAdapter->AllowColoration = cbAllowColoration->Checked();
    SetModified();
}

void TOVIXFontPickerForm::ShadowDirectionClick(TObject* Sender)
{
    if (FUpdating > 0) return;
    FAdapter->Shadow->SetDirection(TZOLMarginPart(static_cast<TComponent*>(Sender)->Tag()));
    SetModified();
}

void TOVIXFontPickerForm::ShadowSpinChange(TObject*)
{
    if (FUpdating > 0) return;
    // Both spin edits share this handler, so size and blur are stored together whichever one
    // changed.
    FAdapter->Shadow->SetSize(seShadowSize->Value().AsInteger());
    FAdapter->Shadow->SetBlur(seBluring->Value().AsInteger());
    SetModified();
}

void TOVIXFontPickerForm::pbShadowColorClick(TObject*)
{
    TAlphaColor Color = FAdapter->Shadow->GetColor();
    // The picker works on a local copy. Cancelling, or confirming the same colour, leaves the
    // adapter unchanged and does not enable Apply.
    if (!TZOLColorPickerDialog::Execute(Color, FAdapter->AllowAlpha(), Handle(), Caption(), nullptr) ||
        Color == FAdapter->Shadow->GetColor())
        return;
    FAdapter->Shadow->SetColor(Color);
    SetModified();
}

void TOVIXFontPickerForm::pbShadowColorPaint(TObject*)
{
    TOVIXSEResourcesEditor::DrawColor(pbShadowColor->Canvas(), pbShadowColor->ClientRect(),
                                      FAdapter ? FAdapter->Shadow->GetColor() : claNone);
}

void TOVIXFontPickerForm::cbColorReferenceButtonClick(TObject*)
{
    TAlphaColor Color = FAdapter->Color;
    if (!TZOLColorPickerDialog::Execute(Color, FAdapter->AllowAlpha(), Handle(), Caption(), nullptr) ||
        Color == FAdapter->Color)
        return;
    ++FUpdating;
    // A colour picked directly replaces the reference to a colour resource, so the box is emptied.
    // The counter keeps the select handler from reading that as a choice.
    cbColorReference->SetText({});
    --FUpdating;
    FAdapter->Color = Color;
    FAdapter->ColorID.clear();
    SetModified();
}

void TOVIXFontPickerForm::cbColorReferenceSelect(TObject*)
{
    if (FUpdating > 0) return;
    const Integer Index = cbColorReference->ItemIndex();
    // Choosing a resource stores its present colour for display and its ID as the reference. With
    // no resource behind the entry the last colour stays and the ID becomes the box's text.
    if (auto* Chosen = Index >= 0
                           ? dynamic_cast<TZOLResourceColor*>(cbColorReference->Items()->GetObject(Index))
                           : nullptr)
        FAdapter->Color = Chosen->GetValue();
    FAdapter->ColorID = cbColorReference->Text();
    SetModified();
}

void TOVIXFontPickerForm::cbResourcesSelect(TObject*)
{
    if (FUpdating > 0) return;
    const Integer Index = cbResources->ItemIndex();
    auto* Chosen = Index >= 0 ? cbResources->Items()->GetObject(Index) : nullptr;
    if (!cbResources->Text().empty() && Chosen) {
        // The referenced font's values are shown, and every value now comes from it.
        const std::unique_ptr<TOVIXFontPickerValueAdapter> Referenced(
            TOVIXFontPickerValueAdapters::Create(Chosen));
        // Takes over the values while the adapter keeps its own source, so Apply still writes to
        // the font being edited and not to the referenced one.
        FAdapter->Assign(Referenced.get());
        ShowValues();
        // With all checks cleared, an Apply sends no flags: the font is reset and receives the ID
        // and the coloration setting, but no name, size, style, quality or colour of its own.
        ShowGroupChecks(0);
    } else {
        FAdapter->ID.clear();
    }
    SetModified();
}

void TOVIXFontPickerForm::cbResourcesButtonClick(TObject*)
{
    TZOLResource* Made = nullptr;
    if (!ExecuteCreateNewResourceDialog(this, FAdapter->GetResourceClass(), Made)) return;
    // The flags in the adapter date from the last load, selection or Apply, so the current checks
    // are fetched before the new resource is written.
    FAdapter->AssignedValues = GroupChecks();
    // The class test in ApplyTo holds because the dialog was asked for a resource of the source's
    // own class.
    FAdapter->ApplyTo(Made);
    ++FUpdating;
    // The list must be rebuilt before the lookup below, since it was filled before the new
    // resource existed.
    TOVIXSEResourcesEditor::PopulateResourceIDs(cbResources, FAdapter->GetResourceClass());
    --FUpdating;
    cbResources->SetItemIndex(cbResources->Items()->IndexOfObject(Made));
}

void TOVIXFontPickerForm::cbResourcesCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R)
{
    // Both resource boxes share this handler. The font box without a selection shows the name of
    // the edited font in place of an empty field; the remaining cases go to the common drawing
    // code.
    if (Sender == cbResources && !cbResources->HasSelection() && FAdapter) {
        ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
        zoTextDraw(ACanvas, FAdapter->Name, R, TAlignment::taLeftJustify,
                   TVerticalAlignment::taVerticalCenter, true, false, false);
        return;
    }
    TOVIXSEResourcesEditor::DrawComboBoxValue(Sender, ACanvas, R);
}

void TOVIXFontPickerForm::ResourceItemCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R,
                                                 Integer AIndex, bool& AHandled)
{
    TOVIXSEResourcesEditor::DrawComboBoxItem(Sender, ACanvas, R, AIndex, AHandled);
}

void TOVIXFontPickerForm::GroupCheckChanged(TObject*)
{
    if (FUpdating == 0) SetModified();
}

void TOVIXFontPickerForm::Action1Execute(TObject*)
{
    // Ends the modal loop with the button's own result, so Execute sees mrOk and applies the
    // values as after a click.
    SetModalResult(bOk->ModalResult());
}

void TOVIXFontPickerForm::btnApplyClick(TObject*)
{
    Apply();
}
