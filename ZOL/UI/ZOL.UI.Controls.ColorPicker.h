#pragma once

// The colour picker: a hue and saturation square (the gamut), a lightness slider, an optional alpha slider
// and a column with a preview swatch, seven numeric edits (A, R, G, B, H, S, L, each 0 to 255) and a hex
// code edit. Every part edits one colour, held as HSL plus alpha; when one part changes it, the engine
// sends the colour flag and every other part follows before the control paints and OnColorChanged fires.
// The part under the mouse or with the focus is not moved by its own updates.

#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.CompoundControl.h"

#include <array>

class TZOLColorPickerSubClass;
class TZOLCustomEdit;
class TZOLDib;
class TZOLSpinEdit;
class TZOLStyleButton;
class TZOLStyleEdit;

// Change flag of the colour picker: the colour changed.
inline constexpr TZOLCompoundControlChanges zcccnColor = 16;

// The colour being edited: hue, saturation and lightness (0 to 1) and alpha; red, green and blue are
// derived from them. Each setter fires OnChanged only on a change.
class TZOLColorPickerColorInfo : public TObject
{
    RTL_CLASS(TZOLColorPickerColorInfo, TObject)
public:
    TZOLColorPickerColorInfo() = default;

    [[nodiscard]] Byte Alpha() const { return FAlpha; }
    void SetAlpha(Byte Value);
    [[nodiscard]] float H() const { return FH; }
    void SetH(float Value);
    [[nodiscard]] float L() const { return FL; }
    void SetL(float Value);
    [[nodiscard]] float S() const { return FS; }
    void SetS(float Value);
    [[nodiscard]] Byte R() const;
    void SetR(Byte Value);
    [[nodiscard]] Byte G() const;
    void SetG(Byte Value);
    [[nodiscard]] Byte B() const;
    void SetB(Byte Value);

    [[nodiscard]] TColor GetColor() const;
    [[nodiscard]] TAlphaColor GetAlphaColor() const;
    // No colour (0) gives black at alpha 0, the default marker black at alpha 255.
    void SetAlphaColor(TAlphaColor Value);

    TNotifyEvent OnChanged;

private:
    void SetComponent(Integer AShift, Byte Value);
    void Changed();

    Byte FAlpha = 0;
    float FH = 0;
    float FL = 0;
    float FS = 0;
};

class TZOLColorPickerOptions : public TZOLCustomOptionsPersistent
{
    RTL_CLASS(TZOLColorPickerOptions, TZOLCustomOptionsPersistent)
public:
    TZOLColorPickerOptions() = default;

    [[nodiscard]] bool AllowEditAlpha() const { return FAllowEditAlpha; }
    void SetAllowEditAlpha(bool Value);

    TNotifyEvent OnChanged;

protected:
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;

private:
    bool FAllowEditAlpha = true;
};

class TZOLColorPickerPainter : public TZOLCompoundControlPersistent
{
    RTL_CLASS(TZOLColorPickerPainter, TZOLCompoundControlPersistent)
public:
    explicit TZOLColorPickerPainter(TZOLCompoundControlSubClass* ASubClass)
        : TZOLCompoundControlPersistent(ASubClass)
    {}

    [[nodiscard]] virtual Integer GetFrameSize() { return 2; }
    // The content style's border on all four sides of R.
    virtual void DrawFrame(TCanvas* ACanvas, const TRect& R);
    [[nodiscard]] TZOLStyleContent* Style() const;
    [[nodiscard]] TZOLStyleHatch* StyleHatch() const;
};

// ---- Cells ----

// A part that edits the colour. It is dragged without a threshold: the press already moves it.
class TZOLColorPickerColorModifierCell
    : public TImplements<TZOLCompoundControlCustomViewInfo, IZOLDraggableObject>
{
    RTL_CLASS(TZOLColorPickerColorModifierCell, TZOLCompoundControlCustomViewInfo)
public:
    explicit TZOLColorPickerColorModifierCell(TZOLCompoundControlSubClass* ASubClass)
        : TImplements(ASubClass)
    {}

    [[nodiscard]] TZOLColorPickerSubClass* Picker() const;
    [[nodiscard]] TZOLColorPickerColorInfo* ColorInfo() const;
    [[nodiscard]] TZOLColorPickerPainter* Painter() const;
    [[nodiscard]] bool Updating() const { return FUpdating; }
    // Where the layout puts the cell.
    void Place(const TRect& R, TZOLCompoundControlChanges Changes) { Calculate(R, Changes); }

    // Own operations
    // Pressed; an edit cell: its edit has the focus.
    [[nodiscard]] virtual bool IsActive();
    virtual void UpdateFromColor() {}
    // X and Y: client coordinates.
    virtual void SetCursorPosition(Integer, Integer) {}
    [[nodiscard]] virtual TSize MeasureSize() = 0;

    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

protected:
    // With the colour flag an inactive cell follows the colour.
    void DoCalculate(TZOLCompoundControlChanges Changes) override;
    [[nodiscard]] Integer Scaled(Integer AValue) const;

private:
    bool FUpdating = false;
};

class TZOLColorPickerColorModifierCellDragObject : public TZOLCompoundControlDragObject
{
    RTL_CLASS(TZOLColorPickerColorModifierCellDragObject, TZOLCompoundControlDragObject)
public:
    explicit TZOLColorPickerColorModifierCellDragObject(TZOLColorPickerColorModifierCell* ACell) : FCell(ACell)
    {}

    [[nodiscard]] TZOLColorPickerColorModifierCell* Cell() const { return FCell; }
    [[nodiscard]] bool DragStart() override { return true; }
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;

private:
    TZOLColorPickerColorModifierCell* FCell;
};

// A cell that paints its content once into a cached bitmap of the content size, with a frame and a cursor.
class TZOLColorPickerVisualColorModifierCell : public TZOLColorPickerColorModifierCell
{
    RTL_CLASS(TZOLColorPickerVisualColorModifierCell, TZOLColorPickerColorModifierCell)
public:
    explicit TZOLColorPickerVisualColorModifierCell(TZOLCompoundControlSubClass* ASubClass)
        : TZOLColorPickerColorModifierCell(ASubClass)
    {}
    ~TZOLColorPickerVisualColorModifierCell() override;
    TZOLColorPickerVisualColorModifierCell(const TZOLColorPickerVisualColorModifierCell&) = delete;
    TZOLColorPickerVisualColorModifierCell& operator=(const TZOLColorPickerVisualColorModifierCell&) = delete;

    [[nodiscard]] TZOLDib* Content() const { return FContent; }
    // Relative to the content rectangle.
    [[nodiscard]] TPoint CursorPosition() const { return FCursorPosition; }

    // Own operations
    [[nodiscard]] virtual TPoint GetCursorPosition() = 0;
    virtual void DrawContent(TCanvas* ACanvas);
    virtual void FreeContent();
    [[nodiscard]] virtual TRect GetContentRect();
    [[nodiscard]] virtual TRect GetFrameRect();
    [[nodiscard]] virtual TColor GetCursorColor() { return clBlack; }
    virtual void PaintContent(TCanvas* ACanvas, Integer AWidth, Integer AHeight) = 0;

    // The cursor follows the colour and the content is painted again.
    void UpdateFromColor() override;

protected:
    void SetCursorPositionPoint(TPoint Value);

    void DoCalculate(TZOLCompoundControlChanges Changes) override;
    void DoDraw(TCanvas* ACanvas) override;

private:
    TZOLDib* FContent = nullptr;
    TPoint FCursorPosition;
};

// Hue from left to right, saturation from the top down.
class TZOLColorPickerGamutCell : public TZOLColorPickerVisualColorModifierCell
{
    RTL_CLASS(TZOLColorPickerGamutCell, TZOLColorPickerVisualColorModifierCell)
public:
    using TZOLColorPickerVisualColorModifierCell::TZOLColorPickerVisualColorModifierCell;

    // An open crosshair around the cursor.
    virtual void DrawCursor(TCanvas* ACanvas);

    void SetCursorPosition(Integer X, Integer Y) override;
    [[nodiscard]] TSize MeasureSize() override;
    [[nodiscard]] TPoint GetCursorPosition() override;
    void PaintContent(TCanvas* ACanvas, Integer AWidth, Integer AHeight) override;

protected:
    void DoDraw(TCanvas* ACanvas) override;
};

// A vertical strip with a triangle cursor at its right edge.
class TZOLColorPickerSliderCell : public TZOLColorPickerVisualColorModifierCell
{
    RTL_CLASS(TZOLColorPickerSliderCell, TZOLColorPickerVisualColorModifierCell)
public:
    using TZOLColorPickerVisualColorModifierCell::TZOLColorPickerVisualColorModifierCell;

    virtual void DrawCursor(TCanvas* ACanvas);
    [[nodiscard]] virtual TRect GetCursorRect();

    [[nodiscard]] TRect GetContentRect() override;
    [[nodiscard]] TSize MeasureSize() override;

protected:
    // The position in the content's height of a client Y.
    [[nodiscard]] Integer ClampedY(Integer Y);
    void DoDraw(TCanvas* ACanvas) override;
};

// White at the top, the hue at full saturation in the middle, black at the bottom.
class TZOLColorPickerLightnessSliderCell : public TZOLColorPickerSliderCell
{
    RTL_CLASS(TZOLColorPickerLightnessSliderCell, TZOLColorPickerSliderCell)
public:
    using TZOLColorPickerSliderCell::TZOLColorPickerSliderCell;

    void SetCursorPosition(Integer X, Integer Y) override;
    [[nodiscard]] TPoint GetCursorPosition() override;
    void PaintContent(TCanvas* ACanvas, Integer AWidth, Integer AHeight) override;
};

// Transparent at the top to opaque at the bottom, over the hatch.
class TZOLColorPickerAlphaSliderCell : public TZOLColorPickerSliderCell
{
    RTL_CLASS(TZOLColorPickerAlphaSliderCell, TZOLColorPickerSliderCell)
public:
    using TZOLColorPickerSliderCell::TZOLColorPickerSliderCell;

    void SetCursorPosition(Integer X, Integer Y) override;
    [[nodiscard]] TPoint GetCursorPosition() override;
    void PaintContent(TCanvas* ACanvas, Integer AWidth, Integer AHeight) override;
};

// The colour over the hatch.
class TZOLColorPickerPreviewCell : public TZOLColorPickerColorModifierCell
{
    RTL_CLASS(TZOLColorPickerPreviewCell, TZOLColorPickerColorModifierCell)
public:
    using TZOLColorPickerColorModifierCell::TZOLColorPickerColorModifierCell;

    [[nodiscard]] TSize MeasureSize() override;
    void UpdateFromColor() override { Invalidate(); }

protected:
    void DoDraw(TCanvas* ACanvas) override;
};

// A caption at the left and an edit control, owned by the cell, at the right end.
class TZOLColorPickerCustomEditCell : public TZOLColorPickerColorModifierCell
{
    RTL_CLASS(TZOLColorPickerCustomEditCell, TZOLColorPickerColorModifierCell)
public:
    using TZOLColorPickerColorModifierCell::TZOLColorPickerColorModifierCell;
    ~TZOLColorPickerCustomEditCell() override;
    TZOLColorPickerCustomEditCell(const TZOLColorPickerCustomEditCell&) = delete;
    TZOLColorPickerCustomEditCell& operator=(const TZOLColorPickerCustomEditCell&) = delete;
    // The edit is made here, where the descendant's factory can be reached.
    void AfterConstruction() override;

    [[nodiscard]] TZOLCustomEdit* Edit() const { return FEdit; }

    // Own operations
    [[nodiscard]] virtual TZOLCustomEdit* CreateEdit() = 0;
    [[nodiscard]] virtual UnicodeString GetCaption() = 0;
    [[nodiscard]] virtual Integer MeasureEditWidth() = 0;

    [[nodiscard]] bool IsActive() override;
    [[nodiscard]] TSize MeasureSize() override;

protected:
    // The widest of the hex digits in the control's font.
    [[nodiscard]] Integer MaxDigitWidth();
    // Parented to the control, placed by the cell, in the engine's resources and edit style.
    void PrepareEdit(TZOLCustomEdit* AEdit);

    void DoCalculate(TZOLCompoundControlChanges Changes) override;
    void DoDraw(TCanvas* ACanvas) override;

private:
    TZOLCustomEdit* FEdit = nullptr;
};

class TZOLColorPickerCustomSpinEditCell : public TZOLColorPickerCustomEditCell
{
    RTL_CLASS(TZOLColorPickerCustomSpinEditCell, TZOLColorPickerCustomEditCell)
public:
    using TZOLColorPickerCustomEditCell::TZOLColorPickerCustomEditCell;

    [[nodiscard]] TZOLSpinEdit* SpinEdit() const;

    // 0 to 255, with the engine's spin buttons.
    [[nodiscard]] TZOLCustomEdit* CreateEdit() override;
    // Three digits and the two buttons.
    [[nodiscard]] Integer MeasureEditWidth() override;
};

// Index 0 alpha, 1 to 3 red, green and blue, 4 to 6 hue, saturation and lightness.
class TZOLColorPickerSpinEditCell : public TZOLColorPickerCustomSpinEditCell
{
    RTL_CLASS(TZOLColorPickerSpinEditCell, TZOLColorPickerCustomSpinEditCell)
public:
    TZOLColorPickerSpinEditCell(TZOLCompoundControlSubClass* ASubClass, Integer AIndex)
        : TZOLColorPickerCustomSpinEditCell(ASubClass), FIndex(AIndex)
    {}

    [[nodiscard]] Integer Index() const { return FIndex; }

    // Own operations
    [[nodiscard]] virtual Integer GetValue();
    virtual void SetValue(Integer AValue);

    // Typing sets the value.
    [[nodiscard]] TZOLCustomEdit* CreateEdit() override;
    // "A:", "R:", "G:", "B:", "H:", "S:", "L:".
    [[nodiscard]] UnicodeString GetCaption() override;
    void UpdateFromColor() override;

private:
    void EditChanged(TObject*);

    Integer FIndex;
};

// Eight hex digits (alpha, red, green, blue) with alpha editing, else six.
class TZOLColorPickerHexCodeEditCell : public TZOLColorPickerCustomEditCell
{
    RTL_CLASS(TZOLColorPickerHexCodeEditCell, TZOLColorPickerCustomEditCell)
public:
    using TZOLColorPickerCustomEditCell::TZOLColorPickerCustomEditCell;

    // Only hex digits and control characters can be typed.
    [[nodiscard]] TZOLCustomEdit* CreateEdit() override;
    [[nodiscard]] UnicodeString GetCaption() override { return u"#"; }
    [[nodiscard]] Integer MeasureEditWidth() override;
    // Empty for alpha 0.
    void UpdateFromColor() override;

private:
    void EditChanged(TObject*);
    void EditKeyPress(TObject*, Char& Key);
};

// ---- The view info ----

class TZOLColorPickerViewInfo : public TZOLCompoundControlContainerViewInfo
{
    RTL_CLASS(TZOLColorPickerViewInfo, TZOLCompoundControlContainerViewInfo)
public:
    static constexpr Integer EditCount = 7;

    explicit TZOLColorPickerViewInfo(TZOLCompoundControlSubClass* ASubClass)
        : TZOLCompoundControlContainerViewInfo(ASubClass)
    {}

    // Each may be absent: index 0 without alpha editing.
    [[nodiscard]] TZOLColorPickerSpinEditCell* Edits(Integer Index) const { return FEdits[size_t(Index)]; }
    [[nodiscard]] TZOLColorPickerGamutCell* Gamut() const { return FGamut; }
    [[nodiscard]] TZOLColorPickerHexCodeEditCell* HexEdit() const { return FHexEdit; }
    [[nodiscard]] TZOLColorPickerPreviewCell* Preview() const { return FPreview; }
    [[nodiscard]] TZOLColorPickerLightnessSliderCell* LightnessSlider() const { return FLightnessSlider; }
    // Absent without alpha editing.
    [[nodiscard]] TZOLColorPickerAlphaSliderCell* AlphaSlider() const { return FAlphaSlider; }
    [[nodiscard]] Integer Spacing() const { return FSpacing; }
    // The cells exist and are not being made.
    [[nodiscard]] bool IsReady() const { return FGamut && !FRecreating; }

    void Calculate(const TRect& R, TZOLCompoundControlChanges Changes) override;
    // The size the cells need (the gamut made square unless AMinSizeOnly); nothing while recreating.
    virtual void CalculateAutoSize(Integer& AWidth, Integer& AHeight, bool AMinSizeOnly);

protected:
    void CalculateSubCells(TZOLCompoundControlChanges Changes) override;
    void RecreateSubCells() override;

private:
    template <class F> void ForEachColumnCell(F&& AProc) const;
    [[nodiscard]] Integer ColumnWidth() const;
    [[nodiscard]] Integer ColumnHeight() const;
    [[nodiscard]] Integer SpacingAfter(const TZOLColorPickerColorModifierCell* ACell) const;

    std::array<TZOLColorPickerSpinEditCell*, EditCount> FEdits{};
    TZOLColorPickerGamutCell* FGamut = nullptr;
    TZOLColorPickerHexCodeEditCell* FHexEdit = nullptr;
    TZOLColorPickerPreviewCell* FPreview = nullptr;
    TZOLColorPickerLightnessSliderCell* FLightnessSlider = nullptr;
    TZOLColorPickerAlphaSliderCell* FAlphaSlider = nullptr;
    bool FRecreating = false;
    Integer FSpacing = 6;
};

// ---- The engine and the control ----

class TZOLColorPickerSubClass : public TZOLCompoundControlSubClass
{
    RTL_CLASS(TZOLColorPickerSubClass, TZOLCompoundControlSubClass)
public:
    explicit TZOLColorPickerSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    ~TZOLColorPickerSubClass() override;

    [[nodiscard]] TZOLColorPickerColorInfo* ColorInfo() const { return FColorInfo; }
    [[nodiscard]] TZOLColorPickerOptions* Options() const { return FOptions; }
    void SetOptions(TZOLColorPickerOptions* Value) { FOptions->Assign(Value); }
    [[nodiscard]] TZOLColorPickerPainter* Painter() const { return FPainter; }
    [[nodiscard]] TZOLStyleContent* Style() const { return FStyle; }
    void SetStyle(TZOLStyleContent* Value) { FStyle->Assign(Value); }
    [[nodiscard]] TZOLStyleEdit* StyleEdit() const { return FStyleEdit; }
    void SetStyleEdit(TZOLStyleEdit* Value);
    [[nodiscard]] TZOLStyleButton* StyleEditButton() const { return FStyleEditButton; }
    void SetStyleEditButton(TZOLStyleButton* Value);
    [[nodiscard]] TZOLStyleHatch* StyleHatch() const { return FStyleHatch; }
    void SetStyleHatch(TZOLStyleHatch* Value) { FStyleHatch->Assign(Value); }
    [[nodiscard]] Integer TargetDPI() const { return FTargetDPI; }
    [[nodiscard]] TZOLColorPickerViewInfo* Root() const
    {
        return static_cast<TZOLColorPickerViewInfo*>(ViewInfo());
    }

    [[nodiscard]] TZOLCompoundControlChanges GetFullRefreshChanges() override { return 15 | zcccnColor; }
    void CalculateAutoSize(Integer& AWidth, Integer& AHeight) override;
    void SetTargetDPI(Integer Value) override;

    // After every colour change, with the control as sender.
    TNotifyEvent OnColorChanged;

protected:
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override;
    // A press on a part moves it to the mouse at once.
    void ProcessMouseDown(TMouseButton Button, TShiftState Shift) override;

private:
    void ColorChanged(TObject*);
    void OptionsChanged(TObject*);

    TZOLColorPickerColorInfo* FColorInfo;
    TZOLColorPickerOptions* FOptions;
    TZOLColorPickerPainter* FPainter;
    TZOLStyleContent* FStyle;
    TZOLStyleEdit* FStyleEdit;
    TZOLStyleButton* FStyleEditButton;
    TZOLStyleHatch* FStyleHatch;
    Integer FTargetDPI = 96;
};

class TZOLCustomColorPicker : public TZOLCompoundControl
{
    RTL_CLASS(TZOLCustomColorPicker, TZOLCompoundControl)
public:
    explicit TZOLCustomColorPicker(TComponent* AOwner);
    void AfterConstruction() override;

    [[nodiscard]] TZOLColorPickerSubClass* Picker() const
    {
        return static_cast<TZOLColorPickerSubClass*>(SubClass());
    }
    [[nodiscard]] TZOLColorPickerViewInfo* ViewInfo() const { return Picker()->Root(); }

    [[nodiscard]] TZOLBorders Borders() const { return FBorders; }
    // The size is measured again.
    void SetBorders(TZOLBorders Value);
    // Alpha 255 when alpha editing is off, unless no colour.
    [[nodiscard]] TAlphaColor Color() const;
    void SetColor(TAlphaColor Value);
    [[nodiscard]] TZOLColorPickerOptions* Options() const { return Picker()->Options(); }
    void SetOptions(TZOLColorPickerOptions* Value) { Picker()->SetOptions(Value); }
    [[nodiscard]] TZOLStyleContent* Style() const { return Picker()->Style(); }
    void SetStyle(TZOLStyleContent* Value) { Picker()->SetStyle(Value); }
    [[nodiscard]] TZOLStyleEdit* StyleEdit() const { return Picker()->StyleEdit(); }
    void SetStyleEdit(TZOLStyleEdit* Value) { Picker()->SetStyleEdit(Value); }
    [[nodiscard]] TZOLStyleButton* StyleEditButton() const { return Picker()->StyleEditButton(); }
    void SetStyleEditButton(TZOLStyleButton* Value) { Picker()->SetStyleEditButton(Value); }
    [[nodiscard]] TZOLStyleHatch* StyleHatch() const { return Picker()->StyleHatch(); }
    void SetStyleHatch(TZOLStyleHatch* Value) { Picker()->SetStyleHatch(Value); }
    [[nodiscard]] TNotifyEvent OnColorChanged() const { return Picker()->OnColorChanged; }
    void SetOnColorChanged(TNotifyEvent Value) { Picker()->OnColorChanged = Value; }

    // The size the parts need: the smallest one with AMinSizeOnly, else with a square gamut.
    void CalculateAutoSize(Integer& AWidth, Integer& AHeight, bool AMinSizeOnly);
    // Without auto size never below the smallest size.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
    [[nodiscard]] TZOLPadding* CreatePadding() override { return TZOLPadding::Create(6); }
    // 2 pixels on each side with a border.
    [[nodiscard]] TRect GetContentOffset() override;
    [[nodiscard]] bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void UpdateTransparency() override;
    void ResourceChanged() override;
    void Paint() override;
    // The edits take their final heights once shown: the size is measured again.
    void CMShowingChanged(TMessage& Message) override;

private:
    // The client size less the content rectangle's.
    [[nodiscard]] TSize ExtraSize();

    TZOLBorders FBorders = zoAllBorders;
};

class TZOLColorPicker : public TZOLCustomColorPicker
{
    RTL_CLASS(TZOLColorPicker, TZOLCustomColorPicker)
public:
    using TZOLCustomColorPicker::TZOLCustomColorPicker;
};
