/*
 * Edits a private font list and shows it as a tree with a name and a file name in each row.
 * ConfigLoad copies the skin's fonts into the list, and ConfigSave assigns the list back. Adding,
 * removing and clearing change the list first, then call Refill and Modified. Refill adds the rows
 * in list order, so the index of a root node is also the index of its font, which removal relies
 * on.
 */
#include "OVIXSEOptionsFrameFonts.h"

#include "OVIXSE.Dialogs.Data.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.Fonts.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Dialogs.h"
#include "ZOL.UI.TreeList.Options.h"
#include "ZOL.Utils.FileSystem.h"

#include "Graphics.FontFamilies.h"
#include "RTL.Conversions.h"
#include "RTL.Format.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

RTL_REGISTER_CLASS(TOVIXSESkinFontsForm);

namespace {

constexpr Integer MsgFontTooLarge = 77;
constexpr Integer MsgNotAFont = 78;

// A translated text wins over ADefault. Either one has to carry a single %s, since Format gets the
// file name as its one argument.
UnicodeString Message(Integer AID, const char16_t* ADefault, const UnicodeString& AFileName)
{
    const UnicodeString Text = LangGetMsg(AID);
    return Format(Text.empty() ? UnicodeString(ADefault) : Text, {AFileName});
}

// The signature of a TrueType or OpenType file or collection.
bool HasFontSignature(const std::vector<char>& ABytes)
{
    // The first signature contains zero bytes, so four bytes are compared with memcmp; a string
    // comparison would stop at the first zero.
    static constexpr std::array<const char*, 4> Signatures{"\x00\x01\x00\x00", "OTTO", "true", "ttcf"};
    // Shorter input is refused first, as memcmp would read past its end.
    if (ABytes.size() < 4) return false;
    for (const char* Signature : Signatures)
        if (std::memcmp(ABytes.data(), Signature, 4) == 0) return true;
    return false;
}

} // namespace

TOVIXSESkinFontsForm::TOVIXSESkinFontsForm(TComponent* AOwner)
    : TOVIXOptionsDialogCustomFrameWindow(AOwner), FFonts(TVOZSkinFonts::Create())
{
    SetName(u"OVIXSESkinFontsForm");
    SetCaption(u"Embedded Fonts");
    FFonts->SetKeepData(true);

    auto* Buttons = NewControl<TZOLContainer>(nullptr, u"pnlButtons", TAlign::alBottom);
    Buttons->SetBorders({});
    Buttons->SetHeight(Scaled(33));
    bAddFont = NewControl<TZOLButton>(Buttons, u"bAddFont", TAlign::alLeft);
    bAddFont->SetCaption(u"Add Font");
    bAddFont->OnClick = TNotifyEvent(this, &TOVIXSESkinFontsForm::AddFontClick);
    bRemoveFont = NewControl<TZOLButton>(Buttons, u"bRemoveFont", TAlign::alLeft);
    bRemoveFont->SetCaption(u"Remove Font");
    bRemoveFont->OnClick = TNotifyEvent(this, &TOVIXSESkinFontsForm::RemoveFontClick);
    bClear = NewControl<TZOLButton>(Buttons, u"bClear", TAlign::alRight);
    bClear->SetCaption(u"Clear All");
    bClear->OnClick = TNotifyEvent(this, &TOVIXSESkinFontsForm::ClearClick);
    for (TZOLButton* Button : {bAddFont, bRemoveFont, bClear}) {
        Button->SetWidth(Scaled(110));
        Button->Margins()->SetAll(Scaled(4));
        Button->SetAlignWithMargins(true);
    }
    // Left-aligned controls are placed in the order of their Left values, so the larger value puts
    // this button after bAddFont.
    bRemoveFont->SetLeft(Scaled(200));
    if (dmSkinEditorData) {
        bAddFont->SetImages(dmSkinEditorData->ilActionImages);
        bAddFont->SetImageIndex(9);
        bRemoveFont->SetImages(dmSkinEditorData->ilActionImages);
        bRemoveFont->SetImageIndex(10);
    }

    ListView = NewControl<TZOLTreeList>(nullptr, u"ListView", TAlign::alClient);
    // The columns take the font's name and its file name; their captions can stay empty because
    // the headers are hidden below.
    ListView->Columns()->Add(u"");
    ListView->Columns()->Add(u"");
    ListView->OptionsView()->Columns()->SetVisible(false);
    ListView->OptionsView()->Columns()->SetAutoWidth(true);
    ListView->OptionsView()->Nodes()->SetGridLines({TZOLTreeListGridLine::tlglVertical});
    ListView->SubClass()->OnFocusedNodeChanged = TNotifyEvent(this, &TOVIXSESkinFontsForm::ListViewFocusedNodeChanged);
    ListView->OnKeyDown = TKeyEvent(this, &TOVIXSESkinFontsForm::ListViewKeyDown);

    OpenDialog = TZOLFileDialog::Create(this);
    OpenDialog->SetName(u"OpenDialog");
    OpenDialog->SetFilter(u"All Supported Fonts (*.ttf;*.otf;)|*.ttf;*.otf;");
    OpenDialog->SetMRUId(u"SkinFonts");
    // Reads the tree and all the buttons it switches, so it can run only once they exist. The tree
    // is still empty here, so Clear All starts disabled.
    UpdateButtons();
}

// Defined here because the header only forward-declares TVOZSkinFonts, and unique_ptr needs the
// complete type to delete it.
TOVIXSESkinFontsForm::~TOVIXSESkinFontsForm() = default;

void TOVIXSESkinFontsForm::ConfigLoad()
{
    FFonts->Assign(VOZManager()->Fonts());
    Refill();
}

void TOVIXSESkinFontsForm::ConfigSave()
{
    VOZManager()->Fonts()->Assign(FFonts.get());
}

// The tests run from cheap to costly: opening, size, signature, then a trial load. The first
// failure decides the message.
UnicodeString TOVIXSESkinFontsForm::CheckFontFile(const UnicodeString& AFileName)
{
    const char16_t* NotAFont = u"The file \"%s\" is not a TrueType or OpenType font.";
    // Opening at the end lets tellg give the size at once; the seek back to 0 must therefore come
    // before the read.
    std::ifstream File(UTF8Encode(AFileName), std::ios::binary | std::ios::ate);
    if (!File) return Message(MsgNotAFont, NotAFont, AFileName);
    const std::streamoff Size = File.tellg();
    // Tested before the buffer is allocated, so an oversized file is not read into memory. The
    // limit itself passes: 32 << 20 = 33554432 bytes are accepted, one more is refused.
    if (Size > MaxFontFileSize)
        return Message(MsgFontTooLarge, u"The font file \"%s\" is larger than 32 MiB.", AFileName);
    // tellg gives -1 on failure; the clamp turns that into an empty buffer instead of a huge size,
    // and the signature test refuses it.
    std::vector<char> Bytes(size_t(std::max<std::streamoff>(Size, 0)));
    File.seekg(0);
    if (!File.read(Bytes.data(), std::streamsize(Bytes.size())) || !HasFontSignature(Bytes))
        return Message(MsgNotAFont, NotAFont, AFileName);
    Cardinal Faces = 0;
    // A matching signature says nothing about the rest of the file, so the bytes are loaded as a
    // font for trial. The handle serves to undo this at once, so the check leaves no font
    // registered.
    const THandle Handle = AddFontMemResourceEx(Bytes.data(), Cardinal(Bytes.size()), nullptr, &Faces);
    if (!Handle) return Message(MsgNotAFont, NotAFont, AFileName);
    (void)RemoveFontMemResourceEx(Handle);
    return {};
}

bool TOVIXSESkinFontsForm::AddFont(const UnicodeString& AFileName)
{
    if (const UnicodeString Problem = CheckFontFile(AFileName); !Problem.empty()) {
        (void)ShowMessageDialog(Handle(), Problem, Caption(), MB_OK | MB_ICONHAND);
        return false;
    }
    FFonts->AddFromFile(AFileName);
    Refill();
    Modified();
    return true;
}

void TOVIXSESkinFontsForm::RemoveFocusedFont()
{
    const TZOLTreeListNode* Node = ListView->FocusedNode();
    if (!Node) return;
    // The index is taken while Node is still valid; Refill clears the tree, so Node must not be
    // used after it.
    FFonts->Delete(Node->GetIndex());
    Refill();
    Modified();
}

void TOVIXSESkinFontsForm::ClearFonts()
{
    FFonts->Clear();
    Refill();
    Modified();
}

void TOVIXSESkinFontsForm::Refill()
{
    // The rows are replaced as one update, and the buttons follow afterwards because both the row
    // count and the focus may have changed.
    zoUpdating(*ListView->SubClass(), [this] {
        ListView->RootNode()->Clear();
        for (Integer I = 0; I < FFonts->Count(); ++I)
            (void)ListView->RootNode()->AddChildValues({FFonts->Items(I)->GetName(), FFonts->Items(I)->GetFileName()});
    });
    UpdateButtons();
}

void TOVIXSESkinFontsForm::UpdateButtons()
{
    // The two conditions are independent: with rows but no focused node, Clear All is enabled and
    // Remove Font is not.
    bClear->SetEnabled(ListView->RootNode()->GetChildrenCount() > 0);
    bRemoveFont->SetEnabled(ListView->FocusedNode() != nullptr);
}

void TOVIXSESkinFontsForm::AddFontClick(TObject*)
{
    if (OpenDialog->Execute(false, Handle())) (void)AddFont(OpenDialog->FileName());
}

void TOVIXSESkinFontsForm::RemoveFontClick(TObject*)
{
    RemoveFocusedFont();
}

void TOVIXSESkinFontsForm::ClearClick(TObject*)
{
    ClearFonts();
}

void TOVIXSESkinFontsForm::ListViewFocusedNodeChanged(TObject*)
{
    UpdateButtons();
}

void TOVIXSESkinFontsForm::ListViewKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_DELETE) return;
    RemoveFocusedFont();
    // Zero marks the key as handled. This happens for Delete even when no row is focused; other
    // keys pass on unchanged.
    Key = 0;
}
