/*
 * Lets the user pick a language card and a code page, and carries both between the controls and
 * the global language file and default code page. ConfigLoad fills the lists and shows the current
 * state, the selection handlers report changes, and ApplyLanguage makes the selections take
 * effect. Code that changes the controls itself does so inside Loading, while user selections call
 * Modified outside it. Code page numbers travel as the objects of the combo box items, so a
 * selection can be restored after the list is rebuilt.
 */
#include "OVIXOptionFrameLang.h"

#include "OVIXOptionFrameLangClasses.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.TreeList.h"
#include "ZOL.UI.Version.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Locale.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXOptionsFrameLang);

namespace {

constexpr Integer EnglishUnitedStates = 1033;

} // namespace

TOVIXOptionsFrameLang::TOVIXOptionsFrameLang(TComponent* AOwner) : TOVIXOptionsDialogCustomFrameWindow(AOwner)
{
    SetName(u"OptionsFrameLang");
    SetCaption(u"Language");
    SetClientWidth(Scaled(474));
    SetClientHeight(Scaled(427));
    cbCodePage = NewControl<TZOLComboBox>(nullptr, u"cbCodePage", TAlign::alBottom);
    cbCodePage->SetMode(TZOLComboBoxMode::cbmList);
    cbCodePage->OnSelect = TNotifyEvent(this, &TOVIXOptionsFrameLang::CodePageSelect);
    L1 = NewControl<TZOLLabel>(nullptr, u"L1", TAlign::alBottom);
    L1->SetCaption(u"Code page of non-Unicode texts:");
    L1->Margins()->SetTop(Scaled(8));
    L1->SetAlignWithMargins(true);
    C1 = NewControl<TZOLGroupBox>(nullptr, u"C1", TAlign::alClient);
    C1->SetCaption(u"Language");
    LangBox = NewControl<TOVIXLangBox>(C1, u"LangBox", TAlign::alClient);
    LangBox->SubClass()->OnFocusedNodeChanged = TNotifyEvent(this, &TOVIXOptionsFrameLang::LangBoxFocusedNodeChanged);
    LangBox->SubClass()->OnNodeDblClicked = TZOLTreeListNodeEvent(this, &TOVIXOptionsFrameLang::LangBoxNodeDblClicked);
}

TOVIXOptionsDialogFrameOptions TOVIXOptionsFrameLang::GetOptions()
{
    TOVIXOptionsDialogFrameOptions Result = inherited::GetOptions();
    Result.Include(TOVIXOptionsDialogFrameOption::odfoLoadOnlyWhenVisible);
    return Result;
}

void TOVIXOptionsFrameLang::ConfigLoad()
{
    Loading([this] {
        // Each list is filled only while empty, so a repeated load keeps the cards; the code page
        // is selected again on every load.
        if (cbCodePage->Items()->Count() == 0) FillCodePages();
        if (LangBox->ItemCount() == 0) {
            const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
            LangEnumFiles(Files.get());
            LangBox->Fill(Files.get(), GetAppVersionNumber(), LangFile()->GetShortFileName());
        }
        SelectCodePage(zoDefaultCodePage());
    });
}

void TOVIXOptionsFrameLang::ConfigReset()
{
    // The match is by exact number: with a system language of 2057 and no such card, the card of
    // 1033 is taken, and if that is missing too the focus is left alone.
    TOVIXLangBoxItem* Item = LangBox->FindByLangId(GetUserDefaultUILanguage());
    if (!Item) Item = LangBox->FindByLangId(EnglishUnitedStates);
    Loading([&] {
        if (Item) LangBox->SetFocusedNode(Item);
        cbCodePage->SetItemIndex(0);
    });
    Modified();
}

void TOVIXOptionsFrameLang::Localize()
{
    inherited::Localize();
    Loading([this] {
        // The captions go in before Sort, because regrouping builds the group names from them.
        LangBox->LangSubClass()->SetGroupCaptions(LangGet(u"L2"), LangGet(u"L3"));
        LangBox->Sort();
        FillCodePages();
        SelectCodePage(zoDefaultCodePage());
    });
}

void TOVIXOptionsFrameLang::ApplyLanguage()
{
    Loading([this] {
        // The new language localizes the page, which selects the file's code page: the choice is read first.
        const bool HasCodePage = cbCodePage->HasSelection();
        // Held as a number, not as a list index, because Localize clears and refills the list.
        const Integer CodePage = HasCodePage ? Integer(zoObjectToTag(cbCodePage->GetSelectedObject())) : 0;
        const TOVIXLangBoxItem* Item = LangBox->FocusedItem();
        if (Item && !zoSameText(Item->FileName, LangFile()->GetShortFileName()))
            LangFile()->LoadFromFile(Item->FileName);
        if (HasCodePage) {
            zoSetDefaultCodePage(CodePage);
            SelectCodePage(CodePage);
        }
    });
}

void TOVIXOptionsFrameLang::FillCodePages()
{
    // An empty translation leaves the entry named "Default"; the other names are shown as
    // enumerated.
    const UnicodeString DefaultName = LangGet(u"L0");
    cbCodePage->Items()->BeginUpdate();
    cbCodePage->Items()->Clear();
    TZOLEncodings::Enum([&](Integer ACodePage, const UnicodeString& AName) {
        const bool IsDefault = AName == u"Default" && !DefaultName.empty();
        cbCodePage->AddItem(IsDefault ? DefaultName : AName, zoTagToObject(NativeUInt(ACodePage)));
    });
    cbCodePage->Items()->EndUpdate();
}

void TOVIXOptionsFrameLang::SelectCodePage(Integer ACodePage)
{
    // The lookup is by number, not by name, so it works in any language; a code page missing from
    // the list selects the first entry.
    const Integer Index = cbCodePage->IndexOfObject(zoTagToObject(NativeUInt(ACodePage)));
    cbCodePage->SetItemIndex(Index >= 0 ? Index : 0);
}

void TOVIXOptionsFrameLang::LangBoxFocusedNodeChanged(TObject*)
{
    // Null when the focused node is not a card. Focusing the card of the file already loaded does
    // not count as a change.
    const TOVIXLangBoxItem* Item = LangBox->FocusedItem();
    if (Item && !zoSameText(Item->FileName, LangFile()->GetShortFileName())) Modified();
}

void TOVIXOptionsFrameLang::LangBoxNodeDblClicked(TObject*, TZOLTreeListNode*)
{
    // Applies at once, without waiting for ConfigSave, and takes the selected code page along.
    ApplyLanguage();
}

void TOVIXOptionsFrameLang::CodePageSelect(TObject*)
{
    Modified();
}
