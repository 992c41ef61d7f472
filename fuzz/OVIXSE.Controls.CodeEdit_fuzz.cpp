// A script file read into the code edit: the bytes decoded by their byte-order mark, as UTF-8 or in the
// ANSI code page, split into lines and scanned by the Pascal and the markup highlighters, and, when the
// first byte is odd, wrapped into rows that must cover each line in order. On the first lines, Tab and
// Backspace with smart tabs and smart tab delete must each be taken back by one undo. Bad input may only
// raise the system's exceptions.
// Run: build/fuzz/fuzz/OVIXSE.Controls.CodeEdit_fuzz WORK_DIR fuzz/corpus/OVIXSE.Controls.CodeEdit

#include "OVIXSE.Controls.CodeEdit.Pascal.h"
#include "OVIXSE.Controls.CodeEdit.h"
#include "OVIXSE.Dialogs.Styling.h"

#include "RTL.Streams.h"
#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const bool Backend = [] {
        SetWindowBackend(std::make_unique<TNullBackend>());
        return true;
    }();
    (void)Backend;
    static TSynMemo* Memo = [] {
        auto* M = TSynMemo::Create(nullptr);
        M->SetBounds(0, 0, 160, 120);
        return M;
    }();
    static TSynPasSyn* Pascal = TSynPasSyn::Create(nullptr);
    static TSynHelperHighlighter* Markup = TSynHelperHighlighter::Create(nullptr);
    TSynEditSubClass* Edit = Memo->Editor();
    try {
        TBytesStream Stream(TBytes(Data, Data + Size));
        Memo->Lines()->LoadFromStream(&Stream);
    } catch (const Exception&) {
        return 0;
    }
    Memo->SetHighlighter(Pascal);
    (void)Edit->RangeAt(Edit->LineCount() - 1);
    for (Integer I = 0; I < Edit->LineCount(); ++I)
        for (Markup->SetLine(Edit->Line(I), I); !Markup->GetEol(); Markup->Next())
            (void)Markup->GetTokenAttribute();
    Memo->SetHighlighter(nullptr);
    Memo->SetWordWrap(Size > 0 && (Data[0] & 1) != 0);
    Integer Line = 0, Column = 0;
    for (Integer R = 0; R < Edit->RowCount(); ++R) {
        const TSynDisplayRow Row = Edit->Row(R);
        if (Row.Line != Line || Row.Start != Column || (Row.End <= Row.Start && !Row.Last) ||
            Edit->PositionToRow({Row.End, Row.Line}, !Row.Last) != R)
            std::abort();
        (void)Edit->RowColumnToPixels({Row.End, Row.Line}, !Row.Last);
        Line = Row.Last ? Line + 1 : Line;
        Column = Row.Last ? 0 : Row.End;
    }
    if (Line != Edit->LineCount()) std::abort();
    using O = TSynEditorOption;
    TSynEditorOptions Options{O::eoSmartTabs, O::eoSmartTabDelete};
    if (Size > 0 && (Data[0] & 2) != 0) Options.Include(O::eoTabsToSpaces);
    Memo->SetOptions(Options);
    Memo->SetWantTabs(true);
    const UnicodeString Before = Edit->Text();
    for (Integer I = 0; Size > 0 && I < std::min(Edit->LineCount(), 32); ++I) {
        const TBufferCoord At{Integer(Data[I % Size]) % (Integer(Edit->Line(I).size()) + 1), I};
        for (Word Key : {Word(VK_TAB), Word(VK_BACK)}) {
            Edit->SetCaretXY(At);
            Edit->KeyDown(Key, {});
            Edit->Undo();
            if (Edit->Text() != Before || Edit->CaretXY() != At) std::abort();
        }
    }
    return 0;
}
