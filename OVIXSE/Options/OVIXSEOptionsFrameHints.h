#pragma once

// The hint look page of the options dialog: the five colours of the skin's hint style as notes of a
// picker around a sample hint. The notes work on a copy of the style, so a colour keeps its resource ID
// (a reference to a look-and-feel colour); ConfigSave writes all five in one update of the style. GUI
// thread only.

#include "OVIXOptionsDialogClasses.h"

#include "VOZ.Hints.h"

#include <memory>

class TOVIXSEPicker;
class TOVIXSEPickerItem;
class TZOLResourceColor;

class TOVIXSESkinHintsForm final : public TOVIXOptionsDialogCustomFrameWindow
{
    RTL_CLASS(TOVIXSESkinHintsForm, TOVIXOptionsDialogCustomFrameWindow)
public:
    explicit TOVIXSESkinHintsForm(TComponent* AOwner);
    ~TOVIXSESkinHintsForm() override;

    [[nodiscard]] static Integer GetID() { return 42; }
    static constexpr Integer NoteCount = 5;
    static constexpr const char16_t* SampleAddress = u"https://www.example.com";

    void ConfigLoad() override;
    void ConfigSave() override;

    // The colour that note AIndex edits, with its ID.
    [[nodiscard]] TZOLResourceColor* NoteColor(Integer AIndex) const;
    // A confirmed colour dialog's result for note AIndex: the note shows it, the page is modified.
    void SetNoteColor(Integer AIndex, TZOLResourceColor* AColor);

    TOVIXSEPicker* Hints;

private:
    void SyncNotes();
    void HintsItemClick(TObject* Sender, TOVIXSEPickerItem* AItem);
    void HintsPaint(TObject* Sender);

    std::unique_ptr<TVOZStyleHint> FStyle;
};
