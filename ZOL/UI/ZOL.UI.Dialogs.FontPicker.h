#pragma once

// The modal font dialog: a face name and a size, each an edit over a list, bold, italic, underline and
// strike-out boxes and a colour button, and a live sample. OK and Apply write the caller's font; with an
// apply callback Cancel undoes what Apply wrote. GUI thread only.

#include "ZOL.UI.Dialogs.Base.h"

#include <array>
#include <functional>

class TFont;
class TZOLCheckBox;
class TZOLColorButton;
class TZOLContainer;
class TZOLEdit;
class TZOLTreeList;
struct TZOLTreeListNodeCustomDrawData;

// Called after Apply or OK wrote the font, and after Cancel restored it.
using TZOLFontPickerApplyProc = std::function<void()>;

// A control that leaves its painting to OnPaint.
class TZOLFontPickerPreview : public TGraphicControl
{
    RTL_CLASS(TZOLFontPickerPreview, TGraphicControl)
public:
    explicit TZOLFontPickerPreview(TComponent* AOwner) : TGraphicControl(AOwner) {}

    TNotifyEvent OnPaint;

protected:
    void Paint() override
    {
        if (OnPaint) OnPaint(this);
    }
};

class TZOLFontPickerDialog : public TZOLCustomInputDialog
{
    RTL_CLASS(TZOLFontPickerDialog, TZOLCustomInputDialog)
public:
    static constexpr Integer StyleCount = 4;

    explicit TZOLFontPickerDialog(HWND AOwner) : TZOLCustomInputDialog(AOwner, true) {}
    ~TZOLFontPickerDialog() override;
    TZOLFontPickerDialog(const TZOLFontPickerDialog&) = delete;
    TZOLFontPickerDialog& operator=(const TZOLFontPickerDialog&) = delete;
    // The saved font; the caption "Font".
    void AfterConstruction() override;

    // Shows the dialog over AOwner for AFont; true after OK (AFont then holds the choice).
    static bool Execute(TFont* AFont, HWND AOwner, TZOLFontPickerApplyProc AApplyProc);

    [[nodiscard]] TZOLColorButton* ColorButton() const { return FColorButton; }
    [[nodiscard]] TZOLTreeList* NameList() const { return FNameList; }
    [[nodiscard]] TZOLTreeList* SizeList() const { return FSizeList; }
    [[nodiscard]] TZOLEdit* NameEdit() const { return FNameEdit; }
    [[nodiscard]] TZOLEdit* SizeEdit() const { return FSizeEdit; }
    [[nodiscard]] TZOLContainer* StylePanel() const { return FStylePanel; }
    // Index: 0 bold, 1 italic, 2 underline, 3 strike-out.
    [[nodiscard]] TZOLCheckBox* StyleBox(Integer AIndex) const { return FStyleBoxes[size_t(AIndex)]; }
    [[nodiscard]] TZOLFontPickerPreview* Preview() const { return FPreview; }
    [[nodiscard]] TFont* SavedFont() const { return FSavedFont; }
    [[nodiscard]] Integer SizeSign() const { return FSizeSign; }

    // The controls for AFont, the modified flag cleared.
    void Initialize(TFont* AFont, TZOLFontPickerApplyProc AApplyProc);
    void LoadControls(TFont* AFont);
    // Name, style, size (with the size's sign when the dialog opened; 0 for a size that is no number) and
    // the colour.
    void SaveControls(TFont* AFont);

    // Writes the target font, then the apply callback.
    void DoApply(TObject* ASender) override;

protected:
    // The edits, lists, style boxes, colour button and sample, then the buttons.
    void CreateButtons() override;
    // After Apply, with the callback, the font as it was is written back and the callback runs.
    void DoCancel(TObject* ASender) override;
    void PlaceControls(TRect& ARect) override;

private:
    [[nodiscard]] TZOLTreeList* CreateList(TNotifyEvent AOnSelectionChanged);
    void FillNames();
    void FillSizes();
    static void FocusMatchingNode(TZOLTreeList* AList, const UnicodeString& AText);
    void ControlsChanged(TObject*);
    void ColorButtonClicked(TObject*);
    void NameListSelectionChanged(TObject*);
    void SizeListSelectionChanged(TObject*);
    void DrawNameCell(TObject* Sender, TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData, bool& AHandled);
    void PaintPreview(TObject*);

    TZOLColorButton* FColorButton = nullptr;
    TZOLTreeList* FNameList = nullptr;
    TZOLTreeList* FSizeList = nullptr;
    TZOLEdit* FNameEdit = nullptr;
    TZOLEdit* FSizeEdit = nullptr;
    TZOLContainer* FStylePanel = nullptr;
    std::array<TZOLCheckBox*, StyleCount> FStyleBoxes{};
    TZOLFontPickerPreview* FPreview = nullptr;
    TFont* FTargetFont = nullptr;
    TFont* FSavedFont = nullptr;
    Integer FSizeSign = 0;
    bool FApplied = false;
    // The lists follow the edits without writing back into them.
    bool FSyncing = false;
    TZOLFontPickerApplyProc FApplyProc;
};
