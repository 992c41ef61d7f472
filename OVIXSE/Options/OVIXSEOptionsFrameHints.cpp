/*
 * Edits five colours of the skin's hint style on a private copy, FStyle, and shows them as notes
 * around a painted sample hint. A click on a note opens the colour dialog on a temporary colour,
 * and SetNoteColor stores the result, refreshes the notes and reports the change. The sample is
 * painted from FStyle too, so it shows an edit before ConfigSave writes it to the skin. A note's
 * position in Notes is also its picker item's index.
 */
#include "OVIXSEOptionsFrameHints.h"

#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSEControls.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"

#include "Graphics.Canvas.h"
#include "UI.Screen.h"

#include <array>

RTL_REGISTER_CLASS(TOVIXSESkinHintsForm);

namespace {

// A note's place, its pick point and the hint style colour it edits.
struct TNote
{
    TPoint Note;
    TPoint Pick;
    Integer Color;
};
// ColorBorder, ColorText, ColorContent1, ColorContent2, ColorTextHyperlink.
constexpr std::array<TNote, TOVIXSESkinHintsForm::NoteCount> Notes{{
    {{15, 15}, {100, 56}, 0},
    {{15, 68}, {60, 68}, 3},
    {{220, 15}, {180, 60}, 1},
    {{220, 130}, {180, 94}, 2},
    {{15, 88}, {60, 88}, 4},
}};

constexpr TSize PickerSize{250, 155};
constexpr TSize SampleSize{150, 42};

} // namespace

TOVIXSESkinHintsForm::TOVIXSESkinHintsForm(TComponent* AOwner)
    : TOVIXOptionsDialogCustomFrameWindow(AOwner), FStyle(TVOZStyleHint::Create(nullptr))
{
    SetName(u"OVIXSESkinHintsForm");
    SetCaption(u"Hints");
    Hints = NewControl<TOVIXSEPicker>(nullptr, u"Hints", TAlign::alNone);
    Hints->SetBounds(Scaled(8), Scaled(8), Scaled(PickerSize.cx), Scaled(PickerSize.cy));
    for (const TNote& Entry : Notes) {
        TOVIXSEPickerItem* Item = Hints->Items()->Add();
        Item->SetNoteX(Entry.Note.X);
        Item->SetNoteY(Entry.Note.Y);
        Item->SetPickX(Entry.Pick.X);
        Item->SetPickY(Entry.Pick.Y);
    }
    Hints->OnItemClick = TOVIXSEPickerItemClickEvent(this, &TOVIXSESkinHintsForm::HintsItemClick);
    Hints->OnPaint = TNotifyEvent(this, &TOVIXSESkinHintsForm::HintsPaint);
}

TOVIXSESkinHintsForm::~TOVIXSESkinHintsForm() = default;

// AIndex is the note's position, not the style's colour number: note 1 maps to colour 3. at()
// throws for an index outside the table, including a negative one, which the cast turns into a
// huge value.
TZOLResourceColor* TOVIXSESkinHintsForm::NoteColor(Integer AIndex) const
{
    return FStyle->GetColor(Notes.at(size_t(AIndex)).Color);
}

void TOVIXSESkinHintsForm::ConfigLoad()
{
    FStyle->Assign(VOZManager()->Theme()->StyleHint());
    SyncNotes();
}

void TOVIXSESkinHintsForm::ConfigSave()
{
    TVOZSkinThemeStyleHint* Style = VOZManager()->Theme()->StyleHint();
    // Copies just the colours listed in Notes rather than assigning the whole style, so the rest
    // of the skin's hint style is left alone.
    zoUpdating(*Style, [&] {
        for (const TNote& Entry : Notes)
            Style->GetColor(Entry.Color)->Assign(FStyle->GetColor(Entry.Color));
    });
}

void TOVIXSESkinHintsForm::SetNoteColor(Integer AIndex, TZOLResourceColor* AColor)
{
    NoteColor(AIndex)->Assign(AColor);
    SyncNotes();
    Modified();
}

// Relies on the constructor having added one picker item per note. The final Invalidate also
// repaints the sample in the new colours.
void TOVIXSESkinHintsForm::SyncNotes()
{
    for (Integer I = 0; I < NoteCount; ++I)
        Hints->Items()->Items(I)->SetColor(NoteColor(I)->GetAsColor());
    Hints->Invalidate();
}

void TOVIXSESkinHintsForm::HintsItemClick(TObject*, TOVIXSEPickerItem* AItem)
{
    if (!OVIXSEDialogs().Colour) return;
    const Integer Index = AItem->Index();
    // The dialog works on a copy, so a false result leaves FStyle as it was.
    const std::unique_ptr<TZOLResourceColor> Color(TZOLResourceColor::Create(nullptr));
    Color->Assign(NoteColor(Index));
    if (OVIXSEDialogs().Colour(this, Color.get(), false)) SetNoteColor(Index, Color.get());
}

void TOVIXSESkinHintsForm::HintsPaint(TObject*)
{
    TCanvas* Canvas = Hints->Canvas();
    const Integer Dpi = Hints->CurrentPPI();
    const TSize Size(zoScaleByDpi(SampleSize.cx, Dpi), zoScaleByDpi(SampleSize.cy, Dpi));
    // Centres the sample: at 96 DPI a 250 by 155 picker and a 150 by 42 sample give left 50 and
    // top 56, the half pixel being dropped.
    TRect R = Bounds((Hints->Width() - Size.cx) / 2, (Hints->Height() - Size.cy) / 2, Size.cx, Size.cy);
    FStyle->DrawBackground(Canvas, R);
    R.Inflate(-zoScaleByDpi(8, Dpi), -zoScaleByDpi(4, Dpi));
    Canvas->GetFont()->Assign(Screen()->HintFont());
    Canvas->GetFont()->SetColor(FStyle->ColorText());
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoTextDraw(Canvas, Caption(), R, TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop, false, true, true);
    // The address goes one line below the caption. The height is measured after the hint font is
    // assigned, as it depends on that font.
    R.Top += Canvas->TextHeight(u"Wg");
    Canvas->GetFont()->SetColor(FStyle->ColorTextHyperlink());
    Canvas->GetFont()->SetStyle(TFontStyles{TFontStyle::fsUnderline});
    zoTextDraw(Canvas, SampleAddress, R, TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop, true, true, false);
}
