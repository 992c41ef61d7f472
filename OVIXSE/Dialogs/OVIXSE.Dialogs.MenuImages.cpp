/*
 * Edits the glyph images of the theme's menu style and shows that style as a mock popup menu.
 * TOVIXSEContextMenu paints the mock rows straight from the theme's style and resizes itself when
 * the theme reports a change. The property editor opens TOVIXSEPropertyEditorMenuImagesForm on a
 * texture and reports a change only after OK. The form works on a private image set and a private
 * copy of the style: every edit goes to FImageSet, SelectItem picks the item shown, and Save
 * writes the set into the texture.
 */
#include "OVIXSE.Dialogs.MenuImages.h"

#include "OVIXSE.Clipboard.h"
#include "OVIXSE.Dialogs.Resources.h"
#include "OVIXSE.Dialogs.TextureEditor.h"
#include "OVIXSE.Dialogs.TextureEditorClasses.h"
#include "OVIXSE.Dialogs.h"
#include "OVIXSE.Helpers.PropertyEditors.h"

#include "OVIX.UI.Containers.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Skins.Settings.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.ScrollBar.h"
#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Menus.Styles.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"

#include "Graphics.Canvas.h"
#include "Graphics.DrawText.h"

#include "RTL.Math.h"

#include <algorithm>

// Publishing Menu lets the schema's property loading and saving reach the theme's menu style
// through this control.
RTL_PUBLISH(TOVIXSEContextMenu)
{
    P.Property(u"Menu", &TOVIXSEContextMenu::Menu, &TOVIXSEContextMenu::SetMenu);
}
RTL_REGISTER_CLASS(TOVIXSEMenuImageListPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEPropertyEditorMenuImagesForm);

namespace {

// Runs during static initialization and ties the editor to one property only: Glyphs of the menu
// style, where its type is a resource texture.
const bool GRegistered = [] {
    TZOLPropertyEditors::Register(TypeInfo<TZOLResourceTexture*>(), TVOZSkinThemeStyleMenu::StaticClass(),
                                  u"Glyphs", ClassOf<TOVIXSEMenuImageListPropertyEditor>());
    return true;
}();

// The mock rows, a separator where the caption is nil; flags: 1 check box, 2 radio box, 4 checked,
// 8 selected, 16 enabled.
constexpr Byte mfCheckBox = 1, mfRadioBox = 2, mfChecked = 4, mfSelected = 8, mfEnabled = 16;
// Flags add up: 29 is 16 + 8 + 4 + 1, an enabled, selected, checked check box. The table has 12
// captioned rows and 2 separators, and CalculateSize and PaintMenu use these counts as literals,
// so all three must change together.
constexpr struct
{
    const char16_t* Caption;
    // The -1 of a separator is never tested, because PaintMenu leaves the loop step before it
    // looks at the flags.
    Integer Flags;
} MockRows[] = {
    {u"Normal", 16},
    {u"Selected", 24},
    {u"Disabled", 0},
    {u"Disabled, Selected", 8},
    {nullptr, -1},
    {u"CheckBox", 17},
    {u"CheckBox, Selected", 25},
    {u"CheckBox (Checked)", 21},
    {u"CheckBox (Checked), Selected", 29},
    {nullptr, -1},
    {u"RadioBox", 18},
    {u"RadioBox, Selected", 26},
    {u"RadioBox (Checked)", 22},
    {u"RadioBox (Checked), Selected", 30},
};

[[nodiscard]] TVOZSkinThemeStyleMenu* ThemeMenuStyle()
{
    return VOZManager()->Theme()->StyleMenu();
}

// A missing image and an empty one both count as no gutter. The answer also decides whether the
// two scroll arrow rows exist, in the size as well as in the painting.
[[nodiscard]] bool HasGutter(TZOLStylePopupMenu* AStyle)
{
    TZOLSkinImageSetItem* Image = AStyle->TextureGutter()->Image();
    return Image && !Image->IsEmpty();
}

[[nodiscard]] Integer SeparatorHeight(TZOLStylePopupMenu* AStyle)
{
    return AStyle->TextureSeparator()->GetFrameSize().cy;
}

} // namespace

// ---- TOVIXSEContextMenu ----

TOVIXSEContextMenu::TOVIXSEContextMenu(TComponent* AOwner)
{
    // With an owner the component is freed by it; without one its lifetime is up to the creator.
    if (AOwner) AOwner->InsertComponent(this);
}

void TOVIXSEContextMenu::AfterConstruction()
{
    inherited::AfterConstruction();
    FTheme = VOZManager()->Theme();
    // The theme may be freed before this control. The free notification lets Notification clear
    // FTheme then, which is why the other methods test the pointer.
    FTheme->FreeNotification(this);
    FTheme->ListenerAdd(static_cast<IZOLResourceChangeListener*>(this));
    UpdateSize();
}

void TOVIXSEContextMenu::BeforeDestruction()
{
    // FTheme is null here if the theme went first, and there is nothing left to unhook. Otherwise
    // both registrations must go, or the theme would keep calling a destroyed control.
    if (FTheme) {
        FTheme->ListenerRemove(static_cast<IZOLResourceChangeListener*>(this));
        FTheme->RemoveFreeNotification(this);
        FTheme = nullptr;
    }
    inherited::BeforeDestruction();
}

void TOVIXSEContextMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // From here on Menu returns null, CalculateSize gives an empty size, and UpdateSize and
    // PaintTo do nothing.
    if (Operation == TOperation::opRemove && AComponent == FTheme) FTheme = nullptr;
}

TVOZSkinThemeStyleMenu* TOVIXSEContextMenu::Menu() const
{
    return FTheme ? FTheme->StyleMenu() : nullptr;
}

void TOVIXSEContextMenu::SetMenu(TVOZSkinThemeStyleMenu* AValue)
{
    // The values are copied into the theme's own style object, so setting this property changes
    // the theme itself and not just the mock.
    if (FTheme) FTheme->StyleMenu()->Assign(AValue);
}

TSize TOVIXSEContextMenu::CalculateSize() const
{
    TVOZSkinThemeStyleMenu* Style = Menu();
    if (!Style) return {};
    const TRect Margins = Style->Borders()->GetValue();
    // With items of 20, separators of 5 and borders of 3 the height is 240 + 10 + 6 = 256. Without
    // a gutter the two arrow rows make it 296.
    Integer Height = 12 * Style->ItemHeight() + 2 * SeparatorHeight(Style) + Margins.Top + Margins.Bottom;
    if (!HasGutter(Style)) Height += 2 * Style->ItemHeight();
    // The sum is in the style's target DPI and is brought to the control's: 296 at 96 becomes 444
    // at 144, and the width, three quarters of it, 333.
    Height = MulDiv(Height, const_cast<TOVIXSEContextMenu*>(this)->CurrentPPI(), Style->TargetDPI());
    return {Height * 3 / 4, Height};
}

void TOVIXSEContextMenu::UpdateSize()
{
    if (!FTheme) return;
    const TSize Size = CalculateSize();
    // The minimums are dropped first, so that a shrinking menu does not set a maximum below its
    // old minimum.
    Constraints()->SetMinWidth(0);
    Constraints()->SetMinHeight(0);
    Constraints()->SetMaxWidth(Size.cx);
    Constraints()->SetMaxHeight(Size.cy);
    // Equal minimum and maximum pin the control to the computed size; only its position stays
    // free.
    Constraints()->SetMinWidth(Size.cx);
    Constraints()->SetMinHeight(Size.cy);
    SetBounds(Left(), Top(), Size.cx, Size.cy);
}

void TOVIXSEContextMenu::Update()
{
    UpdateSize();
    inherited::Update();
}

void TOVIXSEContextMenu::ResourceChanged(TObject* ASender, TZOLResource* AResource)
{
    inherited::ResourceChanged(ASender, AResource);
    // Only the theme's own notifications can change the mock's size; other senders get the
    // inherited handling alone.
    if (ASender != FTheme) return;
    UpdateSize();
    Invalidate();
}

void TOVIXSEContextMenu::PaintTo(TVOZRenderBuffer* ABuffer)
{
    const TRect R = ABuffer->GetClientRect();
    if (!FTheme || R.Width() < 1 || R.Height() < 1) return;
    // What is behind the form here is its parent's background: the screen is not read.
    ABuffer->DrawWithCanvas(R, true, [&](TCanvas* ACanvas) {
        zoDrawParentBackground(this, ACanvas->GetHandle(), R, false);
        PaintMenu(ACanvas, R);
    });
}

void TOVIXSEContextMenu::PaintMenu(TCanvas* ACanvas, const TRect& R) const
{
    TVOZSkinThemeStyleMenu* Style = Menu();
    Style->DrawBorder(ACanvas, R);
    const TRect Margins = Style->Borders()->GetValue();
    // Row starts with no height at the top inner edge. Each NextRow begins at the former bottom,
    // so the rows follow one another without gaps.
    TRect Row(R.Left + Margins.Left, R.Top + Margins.Top, R.Right - Margins.Right, R.Top + Margins.Top);
    const Integer ItemHeight = Style->ItemHeight();
    const auto NextRow = [&](Integer AHeight) {
        Row.Top = Row.Bottom;
        Row.Bottom = Row.Top + AHeight;
    };
    const auto ArrowRow = [&](bool AUp) {
        NextRow(ItemHeight);
        Style->DrawBackground(ACanvas, Row, false);
        Style->DrawScrollButton(ACanvas, Row, AUp, true);
    };
    const bool Gutter = HasGutter(Style);
    if (Gutter) {
        // The gutter is drawn once, over the height of all items and separators, and before the
        // rows, which then paint on top of it.
        const Integer ItemsHeight = 12 * ItemHeight + 2 * SeparatorHeight(Style);
        Style->TextureGutter()->Draw(
            ACanvas, TRect(Row.Left, Row.Top, Row.Left + Style->GutterWidth(), Row.Top + ItemsHeight), 0);
    } else {
        // The up arrow takes the first row and the down arrow, after the loop, the last; these are
        // the two extra rows CalculateSize adds.
        ArrowRow(true);
    }
    for (const auto& Mock : MockRows) {
        if (!Mock.Caption) {
            NextRow(SeparatorHeight(Style));
            Style->DrawSeparator(ACanvas, Row);
            continue;
        }
        NextRow(ItemHeight);
        const bool Selected = Mock.Flags & mfSelected;
        const bool Enabled = Mock.Flags & mfEnabled;
        Style->DrawBackground(ACanvas, Row, Selected);
        if (Mock.Flags & (mfCheckBox | mfRadioBox))
            Style->DrawCheckMark(ACanvas, Row, Mock.Flags & mfChecked, Mock.Flags & mfRadioBox, Selected,
                                 Enabled);
        Style->DrawItemText(ACanvas, Row, Mock.Caption, 0, Selected, false, Enabled, false);
    }
    if (!Gutter) ArrowRow(false);
}

void TOVIXSEContextMenu::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    // Loading, Save and NeedsStoring share this test: the theme's menu style travels with this
    // control only while the clipboard is active. A node without properties loads nothing.
    if (!TOVIXSEClipboard::Active()) return;
    if (TZOLXMLNode* Properties = ANode->FindNode(u"properties")) ASchema->LoadProperties(this, Properties);
}

void TOVIXSEContextMenu::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    if (!TOVIXSEClipboard::Active()) return;
    TZOLXMLNode* Properties = ANode->Add(u"properties");
    ASchema->SaveProperties(this, Properties, Name() + u".");
    // The node is added before it is known whether any property gets written, so an empty one is
    // taken out again.
    TVOZSchema::RemoveIfEmpty(Properties, true);
}

bool TOVIXSEContextMenu::NeedsStoring()
{
    return TOVIXSEClipboard::Active();
}

// ---- TOVIXSEMenuImageListPropertyEditor ----

void TOVIXSEMenuImageListPropertyEditor::Edit()
{
    // The cast gives null when the property holds no texture, and then no form opens. AfterChange
    // runs only if the form was confirmed.
    if (auto* Texture = dynamic_cast<TZOLResourceTexture*>(GetPropertyObject(this)))
        if (TOVIXSEPropertyEditorMenuImagesForm::Execute(Texture)) AfterChange();
}

// ---- TOVIXSEPropertyEditorMenuImagesForm ----

TOVIXSEPropertyEditorMenuImagesForm::~TOVIXSEPropertyEditorMenuImagesForm()
{
    // The handler leads to the form's controls, so it is detached before the image set is
    // destroyed with the other members. The set is null if AfterCreate never got to make it.
    if (FImageSet) FImageSet->OnChanged = {};
}

bool TOVIXSEPropertyEditorMenuImagesForm::Execute(TZOLResourceTexture* ATexture)
{
    const std::unique_ptr<TOVIXSEPropertyEditorMenuImagesForm> Form(
        TOVIXSEPropertyEditorMenuImagesForm::Create(nullptr));
    // Load copies out of the texture and Save copies back, so leaving the form any other way than
    // by OK keeps the texture as it was.
    Form->Load(ATexture);
    if (Form->ShowModal() != mrOk) return false;
    Form->Save(ATexture);
    return true;
}

void TOVIXSEPropertyEditorMenuImagesForm::AfterCreate()
{
    inherited::AfterCreate();
    // The form's name doubles as the language section in which pbPreviewPaint looks up the row
    // captions.
    SetName(SCaptionsSection);
    SetCaption(u"Context Menu");
    SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMaximize});
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetPosition(TPosition::poMainFormCenter);
    const Integer Dpi = CurrentPPI();
    Constraints()->SetMinWidth(zoScaleByDpi(400, Dpi));
    Constraints()->SetMinHeight(zoScaleByDpi(500, Dpi));
    SetClientWidth(zoScaleByDpi(400, Dpi));
    SetClientHeight(zoScaleByDpi(500, Dpi));
    Padding()->SetAll(8);

    FImageSet.reset(TZOLSkinImageSet::Create());
    FPreviewStyle.reset(TZOLStylePopupMenu::Create(nullptr));
    // The style is copied because SelectItem changes its target DPI, which must not reach the
    // style in the theme.
    FPreviewStyle->Assign(ThemeMenuStyle());
    FPreviewStyle->SetCollection(VOZManager()->Theme());
    FCurrentItem = FImageSet->GetBestItem(96);
    CreateControls();
    // Attached only after CreateControls: ImageSetChanged ends in SelectItem, which uses the
    // combo, the scroll bar and the preview.
    FImageSet->OnChanged = TNotifyEvent(this, &TOVIXSEPropertyEditorMenuImagesForm::ImageSetChanged);
    TOVIXSEResourcesEditor::PopulateResourceIDs(cbResources, ClassOf<TZOLResourceTexture>());
    SelectItem(FCurrentItem);
}

void TOVIXSEPropertyEditorMenuImagesForm::CreateControls()
{
    const Integer Dpi = CurrentPPI();
    // The field comes by reference, so one call both creates the button and stores it in its
    // member.
    const auto NewButton = [&](TWinControl* AParent, TZOLButton*& AButton, const char16_t* AName,
                               const char16_t* ACaption,
                               void (TOVIXSEPropertyEditorMenuImagesForm::*AClick)(TObject*)) {
        AButton = TZOLButton::Create(this);
        AButton->SetName(AName);
        AButton->SetCaption(ACaption);
        AButton->SetWidth(zoScaleByDpi(56, Dpi));
        AButton->SetAlign(TAlign::alLeft);
        AButton->Margins()->SetRight(4);
        AButton->OnClick = TNotifyEvent(this, AClick);
        AButton->SetParent(AParent);
    };
    using F = TOVIXSEPropertyEditorMenuImagesForm;

    CreateDialogButtonBar(this,
                          {{btnCancel, u"btnCancel", u"Cancel", mrCancel}, {btnOk, u"btnOk", u"OK", mrOk}});
    btnCancel->SetCancel(true);
    btnOk->SetDefault(true);

    gbResources = TZOLGroupBox::Create(this);
    gbResources->SetName(u"gbResources");
    gbResources->SetCaption(u"Resource");
    gbResources->SetHeight(zoScaleByDpi(56, Dpi));
    gbResources->SetAlign(TAlign::alBottom);
    gbResources->Margins()->SetTop(6);
    gbResources->SetParent(this);
    cbResources = TZOLComboBox::Create(this);
    cbResources->SetName(u"cbResources");
    cbResources->SetMode(TZOLComboBoxMode::cbmList);
    cbResources->SetAlign(TAlign::alTop);
    cbResources->Margins()->SetAll(4);
    cbResources->OnSelect = TNotifyEvent(this, &F::cbResourcesSelect);
    cbResources->OnCustomDraw = TZOLComboBoxCustomDrawEvent(this, &F::cbResourcesCustomDraw);
    cbResources->OnCustomDrawItem = TZOLComboBoxCustomDrawItemEvent(this, &F::cbResourcesCustomDrawItem);
    // This must stay the combo's first button: Localize and UpdateControls address it as Items(0).
    cbResources->Buttons()->Add(u"+")->OnClick = TNotifyEvent(this, &F::cbResourcesCreateClick);
    cbResources->SetParent(gbResources);

    auto* Tools = TZOLContainer::Create(this);
    Tools->SetName(u"pnlTools");
    Tools->SetBorders({});
    Tools->SetHeight(zoScaleByDpi(28, Dpi));
    Tools->SetAlign(TAlign::alTop);
    Tools->Margins()->SetBottom(6);
    Tools->SetParent(this);
    NewButton(Tools, bImlLoad, u"bImlLoad", u"Load...", &F::bImlLoadClick);
    NewButton(Tools, bImlSave, u"bImlSave", u"Save...", &F::bImlSaveClick);
    NewButton(Tools, bImlRemove, u"bImlRemove", u"Remove", &F::bImlRemoveClick);
    NewButton(Tools, bImlReset, u"bImlReset", u"Reset", &F::bImlResetClick);
    cbImageSet = TZOLComboBox::Create(this);
    cbImageSet->SetName(u"cbImageSet");
    cbImageSet->SetMode(TZOLComboBoxMode::cbmList);
    cbImageSet->SetAlign(TAlign::alClient);
    cbImageSet->OnSelect = TNotifyEvent(this, &F::cbImageSetSelect);
    cbImageSet->Buttons()->Add(u"+")->OnClick = TNotifyEvent(this, &F::cbImageSetAddClick);
    cbImageSet->Buttons()->Add(u"-")->OnClick = TNotifyEvent(this, &F::cbImageSetDeleteClick);
    cbImageSet->SetParent(Tools);

    sbScroll = TZOLScrollBar::Create(this);
    sbScroll->SetName(u"sbScroll");
    sbScroll->SetKind(TScrollBarKind::sbVertical);
    sbScroll->SetAlign(TAlign::alRight);
    sbScroll->OnScroll = TScrollEvent(this, &F::sbScrollScroll);
    sbScroll->SetParent(this);
    pbPreview = TZOLPaintBox::Create(this);
    pbPreview->SetName(u"pbPreview");
    pbPreview->SetAlign(TAlign::alClient);
    pbPreview->OnPaint = TNotifyEvent(this, &F::pbPreviewPaint);
    pbPreview->SetParent(this);
}

void TOVIXSEPropertyEditorMenuImagesForm::Load(TZOLResourceTexture* ATexture)
{
    // The lock keeps this index change from being taken for a user's choice, which would run
    // cbResourcesSelect and load that resource's images.
    cbResources->LockSelect(true);
    cbResources->SetItemIndex(cbResources->IndexOf(ATexture->ID()));
    cbResources->LockSelect(false);
    // A copy: editing the images leaves the texture's own alone until OK.
    FImageSet->Assign(ATexture->GetImage());
    FImageSet->MakeItemsUnique();
    SelectItem(FImageSet->GetBestItem(96));
}

void TOVIXSEPropertyEditorMenuImagesForm::Save(TZOLResourceTexture* ATexture)
{
    ATexture->SetOverriden(true);
    // The texture gets an image set of its own before the assignment, so that others sharing the
    // former one do not change with it.
    ATexture->MakeUnique();
    ATexture->GetImage()->Assign(FImageSet.get());
    const Integer Index = cbResources->ItemIndex();
    // Only rows from 1 on name a resource. Index 0 and -1, the latter left by
    // ClearResourceSelection, save an empty ID.
    ATexture->SetID(Index > 0 ? cbResources->Items()->GetString(Index) : UnicodeString());
}

void TOVIXSEPropertyEditorMenuImagesForm::Localize()
{
    inherited::Localize();
    // The combo is null until CreateControls has run, so an earlier call ends after the inherited
    // part.
    if (!cbResources) return;
    // An empty translation leaves the hint as it is.
    if (const UnicodeString Hint = LangGetMsg(TOVIXSETextureEditorForm::MsgCreateResource); !Hint.empty())
        cbResources->Buttons()->Items(0)->SetHint(Hint);
}

// ---- Images ----

void TOVIXSEPropertyEditorMenuImagesForm::SelectItem(TZOLSkinImageSetItem* AItem)
{
    FCurrentItem = AItem;
    // The DPI is set before UpdateControls, which derives the scroll range from the style's item
    // height. ImageSetChanged later uses the same DPI to find the matching item again. With a null
    // item the last DPI stays.
    if (AItem) FPreviewStyle->SetTargetDPI(AItem->DPI());
    // The combo is filled anew at each selection, since items may have been added or removed, and
    // the item is then found by its pointer.
    TOVIXSETextureEditorHelper::PopulateImageSetCombo(cbImageSet, FImageSet.get());
    cbImageSet->LockSelect(true);
    cbImageSet->SetItemIndex(cbImageSet->Items()->IndexOfObject(AItem));
    cbImageSet->LockSelect(false);
    UpdateControls();
}

Integer TOVIXSEPropertyEditorMenuImagesForm::FrameCount() const
{
    // An empty item still counts as one frame; pbPreviewPaint therefore tests for emptiness again
    // before it draws.
    return FCurrentItem && !FCurrentItem->IsEmpty() ? FCurrentItem->FrameCount() : 1;
}

void TOVIXSEPropertyEditorMenuImagesForm::UpdateFrameLayout()
{
    // An empty item leaves here, ahead of the divisions by its width or height.
    if (!FCurrentItem || FCurrentItem->IsEmpty()) return;
    const Integer W = FCurrentItem->Width(), H = FCurrentItem->Height();
    FCurrentItem->BeginUpdate();
    FCurrentItem->SetLayout(W <= H ? TZOLSkinImageLayout::ilVertical : TZOLSkinImageLayout::ilHorizontal);
    // Frames are taken as squares along the longer side: 16 x 480 gives 30 stacked frames, 480 x
    // 16 gives 30 side by side. A remainder is dropped, so 16 x 40 gives 2.
    FCurrentItem->SetFrameCount(W <= H ? H / W : W / H);
    FCurrentItem->EndUpdate();
}

void TOVIXSEPropertyEditorMenuImagesForm::LoadImage(TZOLSkinImage* AImage)
{
    // The update bracket holds the change notification back until the image and its frame layout
    // agree. The catch closes the bracket too, before the exception goes on; otherwise the set
    // would stay locked.
    FImageSet->BeginUpdate();
    try {
        // The images no longer come from the chosen resource, so its selection goes and Save will
        // not write its ID.
        ClearResourceSelection();
        FCurrentItem->AssignImage(AImage);
        UpdateFrameLayout();
    } catch (...) {
        FImageSet->EndUpdate();
        throw;
    }
    FImageSet->EndUpdate();
    UpdateControls();
}

void TOVIXSEPropertyEditorMenuImagesForm::LoadImageFromFile(const UnicodeString& AFileName)
{
    // Decoded aside first: a failing load keeps what it read so far.
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->LoadFromFile(AFileName);
    LoadImage(Image.get());
}

void TOVIXSEPropertyEditorMenuImagesForm::ClearResourceSelection()
{
    cbResources->LockSelect(true);
    cbResources->SetItemIndex(-1);
    cbResources->LockSelect(false);
}

Integer TOVIXSEPropertyEditorMenuImagesForm::RowHeight()
{
    // At least 1, so that the rows always advance and the scroll range is never zero.
    return std::max(FPreviewStyle->ItemHeight(), 1);
}

void TOVIXSEPropertyEditorMenuImagesForm::UpdateControls()
{
    const bool HasImage = FCurrentItem && !FCurrentItem->IsEmpty();
    bImlRemove->SetEnabled(HasImage);
    bImlSave->SetEnabled(HasImage);
    // A new resource can be created only while none is chosen, that is at index -1 or 0.
    cbResources->Buttons()->Items(0)->SetEnabled(cbResources->ItemIndex() <= 0);
    const Integer Total = RowCount * RowHeight();
    const Integer Page = pbPreview->Height();
    sbScroll->SetEnabled(Total > Page);
    // The position is held to the last full page: with a total of 600 and a page of 400 a position
    // of 300 becomes 200. If all rows fit, the range is zeroed and the disabled bar makes the
    // painting start at row 1.
    if (Total > Page)
        sbScroll->SetScrollParams(0, Total, std::min(sbScroll->Position(), Total - Page), Page);
    else
        sbScroll->SetScrollParams(0, 0, 0, 0);
    pbPreview->Invalidate();
}

// ---- Handlers ----

void TOVIXSEPropertyEditorMenuImagesForm::ImageSetChanged(TObject*)
{
    // The change may have replaced or removed the item FCurrentItem points to, so it is chosen
    // anew, as the best match for the DPI on show.
    SelectItem(FImageSet->GetBestItem(FPreviewStyle->TargetDPI()));
}

void TOVIXSEPropertyEditorMenuImagesForm::bImlLoadClick(TObject*)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    // The image is read into a temporary one, so a cancelled choice leaves the current item alone.
    if (SelectTexture(Image.get(), this)) LoadImage(Image.get());
}

void TOVIXSEPropertyEditorMenuImagesForm::bImlSaveClick(TObject*)
{
    if (FCurrentItem) (void)SaveTexture(FCurrentItem, this);
}

void TOVIXSEPropertyEditorMenuImagesForm::bImlRemoveClick(TObject*)
{
    ClearResourceSelection();
    // This empties the item but keeps its entry in the set; cbImageSetDeleteClick takes out the
    // entry itself.
    FCurrentItem->Clear();
    UpdateFrameLayout();
    UpdateControls();
}

void TOVIXSEPropertyEditorMenuImagesForm::bImlResetClick(TObject*)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->LoadFromResource(u"DEFAULT_IMAGE_LIST", u"RCDATA");
    // Only the current item receives the default images; those for other DPIs stay.
    LoadImage(Image.get());
}

void TOVIXSEPropertyEditorMenuImagesForm::cbImageSetSelect(TObject*)
{
    const Integer Index = cbImageSet->ItemIndex();
    if (Index >= 0) SelectItem(static_cast<TZOLSkinImageSetItem*>(cbImageSet->Items()->GetObject(Index)));
}

void TOVIXSEPropertyEditorMenuImagesForm::cbImageSetAddClick(TObject*)
{
    // Only scale factors the set does not have yet are offered, so no DPI is added twice.
    const std::unique_ptr<TZOLStringList> Missing(
        TOVIXSETextureEditorHelper::GetMissingScaleFactors(FImageSet.get()));
    Integer Index = 0;
    if (!TZOLSelectQueryDialog::Execute(Caption(), LangGetMsg(39), Missing.get(), Index, Handle()) ||
        Index < 0)
        return;
    // The list's object slots carry the factor as a number cast to a pointer. It is cast back and
    // must never be dereferenced.
    const auto Factor = TVOZScalingFactor(reinterpret_cast<std::intptr_t>(Missing->GetObject(Index)));
    SelectItem(FImageSet->Add(voScalingFactorDPI(Factor)));
}

void TOVIXSEPropertyEditorMenuImagesForm::cbImageSetDeleteClick(TObject*)
{
    // The combo index serves as the index in the set, which holds only as long as the combo lists
    // the items in the set's order.
    if (const Integer Index = cbImageSet->ItemIndex(); Index >= 0) FImageSet->Delete(Index);
}

void TOVIXSEPropertyEditorMenuImagesForm::cbResourcesSelect(TObject*)
{
    const Integer Index = cbResources->ItemIndex();
    // Index 0 and -1 carry no texture to load: the images stay as they are and only the controls
    // are refreshed.
    if (auto* Texture = Index > 0 ? dynamic_cast<TZOLResourceTexture*>(cbResources->Items()->GetObject(Index))
                                  : nullptr) {
        FImageSet->BeginUpdate();
        FImageSet->Assign(Texture->GetImage());
        FImageSet->MakeItemsUnique();
        FImageSet->EndUpdate();
        // The layout waits for EndUpdate, because ImageSetChanged has to select an item of the new
        // set first; the one selected before may be gone.
        UpdateFrameLayout();
    }
    UpdateControls();
}

void TOVIXSEPropertyEditorMenuImagesForm::cbResourcesCustomDraw(TObject* Sender, TCanvas* ACanvas,
                                                                const TRect& R)
{
    TOVIXSEResourcesEditor::DrawComboBoxValue(Sender, ACanvas, R);
}

void TOVIXSEPropertyEditorMenuImagesForm::cbResourcesCustomDrawItem(TObject* Sender, TCanvas* ACanvas,
                                                                    const TRect& R, Integer AIndex,
                                                                    bool& AHandled)
{
    TOVIXSEResourcesEditor::DrawComboBoxItem(Sender, ACanvas, R, AIndex, AHandled);
}

void TOVIXSEPropertyEditorMenuImagesForm::cbResourcesCreateClick(TObject*)
{
    TZOLResource* Made = nullptr;
    if (!ExecuteCreateNewResourceDialog(this, ClassOf<TZOLResourceTexture>(), Made)) return;
    auto* Texture = static_cast<TZOLResourceTexture*>(Made);
    Texture->SetOverriden(true);
    Texture->MakeUnique();
    // The new resource starts with the images being edited, and with items of its own, so later
    // edits in the form do not reach it. It is made at once and does not depend on the form's OK.
    Texture->GetImage()->Assign(FImageSet.get());
    Texture->GetImage()->MakeItemsUnique();
    // The list is read again to include the new resource, which is then selected by pointer under
    // the lock, without loading its images back.
    TOVIXSEResourcesEditor::PopulateResourceIDs(cbResources, ClassOf<TZOLResourceTexture>());
    cbResources->LockSelect(true);
    cbResources->SetItemIndex(cbResources->Items()->IndexOfObject(Texture));
    cbResources->LockSelect(false);
    UpdateControls();
}

void TOVIXSEPropertyEditorMenuImagesForm::pbPreviewPaint(TObject*)
{
    TCanvas* Canvas = pbPreview->Canvas();
    const TRect Client = pbPreview->ClientRect();
    const Integer H = RowHeight();
    Canvas->GetFont()->Assign(Font());
    const Integer NumberWidth = Canvas->TextWidth(u"000 ");
    const Integer Frames = FrameCount();
    const Integer Offset = sbScroll->Enabled() ? sbScroll->Position() : 0;
    Integer Top = Client.Top - Offset;
    for (Integer Row = 1; Row <= RowCount; ++Row, Top += H) {
        // Rows above the view are skipped and still advance Top: with a height of 20 and an offset
        // of 50 rows 1 and 2 end above the edge and row 3, from -10 to 10, is the first drawn.
        if (Top + H <= Client.Top) continue;
        // Returning is enough here, as the rows already reach the bottom and leave nothing to
        // fill.
        if (Top >= Client.Bottom) return;
        const TRect Number(Client.Left, Top, Client.Left + NumberWidth, Top + H);
        Canvas->GetBrush()->SetColor(Color());
        Canvas->FillRect(Number);
        Canvas->GetFont()->Assign(Font());
        TRect Text = Number;
        zoDrawText(Canvas, Text, IntToStr(Row), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        TRect Item(Number.Right, Top, Client.Right, Top + H);
        FPreviewStyle->DrawBackground(Canvas, Item, false);
        // The glyph area is at least as wide as the row is high, so a square glyph fits even with
        // a narrow gutter.
        const Integer GlyphArea = std::max(FPreviewStyle->GutterWidth(), H);
        if (Row <= Frames && FCurrentItem && !FCurrentItem->IsEmpty()) {
            const TSize Frame{FCurrentItem->GetFrameWidth(), FCurrentItem->GetFrameHeight()};
            // The frame is centred in its area: 16 wide in 30 leaves 7 on the left. A larger frame
            // gets a negative offset and overhangs on both sides.
            const TPoint At(Item.Left + (GlyphArea - Frame.cx) / 2, Top + (H - Frame.cy) / 2);
            // Rows count from 1, frames from 0.
            FCurrentItem->Draw(Canvas, TRect(At.X, At.Y, At.X + Frame.cx, At.Y + Frame.cy), Row - 1, 255);
        }
        TRect Caption = Item;
        // Only the excess over the gutter is added: an area of 30 with a gutter of 24 moves the
        // caption by 6.
        Caption.Left += GlyphArea - FPreviewStyle->GutterWidth();
        FPreviewStyle->DrawItemText(Canvas, Caption, ::LangGet(SCaptionsSection, IntToStr(Row)), 0, false,
                                    false, true, false);
    }
    // The space under the last row gets the plain menu background, so no old pixels stay there.
    if (Top < Client.Bottom)
        FPreviewStyle->DrawBackground(
            Canvas, TRect(Client.Left, std::max(Top, Client.Top), Client.Right, Client.Bottom), false);
}

void TOVIXSEPropertyEditorMenuImagesForm::sbScrollScroll(TObject*, TScrollCode, Integer&)
{
    // The painting reads the scroll position itself, so a repaint is all that scrolling needs.
    pbPreview->Invalidate();
}
