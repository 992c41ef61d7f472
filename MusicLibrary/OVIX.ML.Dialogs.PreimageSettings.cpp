/*
 * Extends the filter editor with sorting, limit and template pages, and copies their values
 * between the controls and a playlist preimage. Execute creates the dialog, and Load then builds
 * the filter control, fills the field chooser and reads the preimage into the controls. The way
 * back is btnApplyClick, which both Apply and OK use; it calls SaveFilter for the filter, the sort
 * order and the limit, and stores the template itself. LoadFilter and SaveFilter must stay mirror
 * images, or a value would change by merely opening the dialog and choosing OK.
 */
#include "OVIX.ML.Dialogs.PreimageSettings.h"

#include "OVIX.ML.Dialogs.Common.h"
#include "OVIX.ML.Dialogs.FilterEditor.Classes.h"
#include "OVIX.ML.Types.Preimage.h"

#include "DialogGlyphs.h"
#include "OVIX.Background.h"
#include "OVIX.DialogsData.h"
#include "OVIX.FileManager.Formatter.h"
#include "OVIX.Playlists.Storage.Helpers.h"

#include "UI.Actions.h"
#include "ZOL.MUI.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include <algorithm>
#include <memory>

RTL_REGISTER_CLASS(TOVIXMLPreimageDialog);

bool TOVIXMLPreimageDialog::Execute(TOVIXMLPlaylistPreimage* APreimage, HWND AOwner)
{
    // The dialog keeps a bare pointer to the preimage, which therefore has to live until ShowModal
    // returns. A false result does not prove that the preimage is unchanged, since Apply may have
    // been used before Cancel.
    const std::unique_ptr<TOVIXMLPreimageDialog> Dialog(TOVIXMLPreimageDialog::Create(AOwner));
    Dialog->Load(APreimage);
    return Dialog->ShowModal() == mrOk;
}

void TOVIXMLPreimageDialog::AfterCreate()
{
    // The inherited part must run first: it creates pcTabs, which takes the new pages, and the
    // background that NewFooterButton uses as parent.
    inherited::AfterCreate();
    SetName(u"OVIXMLPreimageDialog");
    SetCaption(u"Library playlist");

    pcpSort = pcTabs->AddPage(u"Sort");
    pcpSort->SetName(u"pcpSort");
    FFieldChooser = TOVIXMLFieldChooser::Create(this);
    FFieldChooser->SetName(u"FieldChooser");
    FFieldChooser->SetAlign(TAlign::alClient);
    FFieldChooser->Margins()->SetAll(3);
    FFieldChooser->SetParent(pcpSort);

    pcpPostProcess = pcTabs->AddPage(u"Post-processing");
    pcpPostProcess->SetName(u"pcpPostProcess");
    pcpPostProcess->Padding()->SetAll(8);
    // Counts up with each control made by NewTop, so the order of the calls is the order from top
    // to bottom: cbLimitTo gets 0, cbSortTemplate 1 and L2 2.
    Integer Order = 0;
    const auto NewTop = [&](auto* AControl, const char16_t* AName, Integer AHeight) {
        AControl->SetName(AName);
        AControl->SetAlignOrder(Order++);
        AControl->SetAlign(TAlign::alTop);
        AControl->SetHeight(AHeight);
        AControl->SetParent(pcpPostProcess);
        return AControl;
    };
    cbLimitTo = NewTop(TZOLCheckBox::Create(this), u"cbLimitTo", 36);
    cbLimitTo->SetCaption(u"Limit to");
    cbLimitTo->Margins()->SetBottom(6);
    cbSortTemplate = NewTop(TZOLCheckBox::Create(this), u"cbSortTemplate", 42);
    cbSortTemplate->SetCaption(u"Sort by template");
    L2 = NewTop(TZOLLabel::Create(this), u"L2", 40);
    L2->SetAlignment(TAlignment::taRightJustify);
    L2->SetEnabled(false);

    seLimitTo = TZOLSpinEdit::Create(this);
    seLimitTo->SetName(u"seLimitTo");
    seLimitTo->SetWidth(SpinEditWidth);
    // The filter uses 0 for "no limit", so the smallest limit that can be entered is 1.
    seLimitTo->OptionsValue()->SetMinValue(1);
    seLimitTo->SetValue(1);
    seLimitTo->SetEnabled(false);
    seLimitTo->SetParent(pcpPostProcess);
    // Its own width: the options first, so that no stretched placement ever reaches it.
    cbLimitTo->SubControl()->SetPosition(TZOLBorder::mBottom);
    cbLimitTo->SubControl()->SetAlign(TZOLBoolean::False);
    cbLimitTo->SubControl()->SetControl(seLimitTo);

    edSortTemplate = TZOLEdit::Create(this);
    edSortTemplate->SetName(u"edSortTemplate");
    edSortTemplate->SetEnabled(false);
    TZOLEditButton* Legend = edSortTemplate->Buttons()->Add(UnicodeString());
    Legend->SetImageIndex(Integer(TDialogGlyph::dgBrowse));
    Legend->OnClick = TNotifyEvent(this, &TOVIXMLPreimageDialog::edSortTemplateButtons0Click);
    edSortTemplate->SetParent(pcpPostProcess);
    cbSortTemplate->SubControl()->SetPosition(TZOLBorder::mBottom);
    cbSortTemplate->SubControl()->SetControl(edSortTemplate);

    // The result mrNone keeps the dialog open after Apply.
    btnApply = NewFooterButton(u"btnApply", mrNone);
    btnApply->OnClick = TNotifyEvent(this, &TOVIXMLPreimageDialog::btnApplyClick);
}

void TOVIXMLPreimageDialog::BeforeDestruction()
{
    delete FFieldChooser;
    // DpiChanged tests this pointer, so it must not go on pointing to the deleted chooser while
    // the inherited destruction runs.
    FFieldChooser = nullptr;
    inherited::BeforeDestruction();
}

void TOVIXMLPreimageDialog::Load(TOVIXMLPlaylistPreimage* APreimage)
{
    FPreimage = APreimage;
    TOVIXMLCustomDataStorage* Storage = APreimage->MLStorage();
    // A preimage without a library storage is accepted: the provider is then null and the storage
    // caption empty.
    TJEBDataProvider* Provider = Storage ? Storage->DataProvider() : nullptr;
    CreateFilterControl(Provider);
    FStorageCaption = Storage ? Storage->GetCaption() : UnicodeString();
    FFieldChooser->Load(Provider, 0, nullptr);
    btnApply->SetCaption(::LangGet(u"CommonDialogs", u"B4", u"Apply"));
    btnApply->SetVisible(APreimage->Storage() != nullptr);
    // This virtual call reaches the override below, which fills the filter control, the chooser
    // and the limit. The filter control and the chooser's fields therefore have to be set up
    // before it.
    LoadFilter(APreimage->Filter());
    edSortTemplate->SetText(APreimage->SortingTemplate);
    // An empty template is shown as an unchecked box. Checking the box but leaving the text empty
    // thus comes back unchecked the next time.
    cbSortTemplate->SetChecked(!APreimage->SortingTemplate.empty());
    UpdateCaption();
    // Hands the images for the current DPI to the chooser and the template edit.
    DpiChanged();
}

void TOVIXMLPreimageDialog::LoadFilter(TJEBFilter* AFilter)
{
    inherited::LoadFilter(AFilter);
    const TJEBSortByList* SortBy = AFilter->SortBy();
    for (Integer I = 0; I < SortBy->Count(); ++I)
        FFieldChooser->AddChosen(SortBy->Fields(I), SortBy->Directions(I));
    // A limit of 50 checks the box and shows 50; a limit of 0 clears the box and leaves the spin
    // edit at its earlier value, which is 1 in a new dialog.
    cbLimitTo->SetChecked(AFilter->Limit() > 0);
    if (AFilter->Limit() > 0) seLimitTo->SetValue(Int64(AFilter->Limit()));
}

void TOVIXMLPreimageDialog::SaveFilter(TJEBFilter* AFilter)
{
    // The filter is rewritten in several steps, with the sort list empty for a moment, so they are
    // grouped into one update.
    zoUpdating(*AFilter, [&] {
        inherited::SaveFilter(AFilter);
        AFilter->SortBy()->Clear();
        for (Integer I = 0; I < FFieldChooser->ChosenCount(); ++I)
            AFilter->SortBy()->Add(FFieldChooser->ChosenFields(I), FFieldChooser->ChosenDirections(I));
        AFilter->SetStart(0);
        // The lower bound of 1 keeps a checked limit from being stored as 0, which would mean no
        // limit: checked with 25 gives 25, checked with 0 gives 1, and unchecked gives 0 whatever
        // the spin edit holds.
        AFilter->SetLimit(cbLimitTo->Checked() ? Cardinal(std::max<Int64>(1, seLimitTo->Value().AsInt64()))
                                               : 0);
    });
}

void TOVIXMLPreimageDialog::btnApplyClick(TObject*)
{
    // There is no preimage until Load has run.
    if (!FPreimage) return;
    zoUpdating(*FPreimage, [&] {
        SaveFilter(FPreimage->Filter());
        // Unchecking the box discards the template text; only an empty string is stored.
        FPreimage->SortingTemplate = cbSortTemplate->Checked() ? edSortTemplate->Text() : UnicodeString();
        FPreimage->RestartRefresh();
    });
}

void TOVIXMLPreimageDialog::OKActionUpdate(TObject* Sender)
{
    // The inherited handler sets the state of the OK action first, and Apply then copies it, so
    // the two buttons agree.
    inherited::OKActionUpdate(Sender);
    btnApply->SetEnabled(OKAction()->Enabled());
}

void TOVIXMLPreimageDialog::OKActionExecute(TObject* Sender)
{
    // The values are written before the inherited handler sets the modal result, so the preimage
    // is up to date when Execute returns.
    btnApplyClick();
    inherited::OKActionExecute(Sender);
}

void TOVIXMLPreimageDialog::edSortTemplateButtons0Click(TObject* Sender)
{
    FileInfoFormatterLegend()->PopupAtCursor(Sender, PlaylistItemFormatStringFactory());
}

void TOVIXMLPreimageDialog::Localize()
{
    inherited::Localize();
    // The current caption serves as the default text for the lookup.
    L2->SetCaption(::LangGet(u"OptionsFrameSort", u"L1", L2->Caption()));
    FFieldChooser->Localize(LangSection());
    FFieldChooser->SetChosenCaption(::LangGet(LangSection(), u"cbSortBy", u"Sort by"));
    // The title is composed of a translated text and the storage caption, so it is put together
    // again in the new language.
    UpdateCaption();
}

void TOVIXMLPreimageDialog::UpdateCaption()
{
    UnicodeString Text = ::LangGet(LangSection(), u"Caption", u"Library playlist");
    // A storage caption of "Music" gives "Library playlist - Music" with the default text; without
    // one the title has no dash.
    if (!FStorageCaption.empty()) Text += u" - " + FStorageCaption;
    SetCaption(Text);
}

void TOVIXMLPreimageDialog::DpiChanged()
{
    inherited::DpiChanged();
    // The chooser is missing before AfterCreate has made it and after BeforeDestruction, and the
    // shared dialog data may be missing too; Load calls this method again once the controls are
    // there.
    if (!FFieldChooser || !dmDialogsData) return;
    TCustomImageList* Images = dmDialogsData->GetSmallImages(this);
    FFieldChooser->SetImages(Images);
    edSortTemplate->SetButtonsImages(Images);
}
