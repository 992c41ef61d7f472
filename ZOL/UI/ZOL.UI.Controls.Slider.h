#pragma once

// The slider: a skinned track bar with a continuous value between Min and Max, horizontal or vertical,
// with tick marks every Page, a mark at a default value, up to three labels (the value and the range
// ends), snapping to pages or to the default value, a floating value hint while it is dragged or moved by
// keys or the wheel, and OnChange. Without ImmediateUpdate a drag shows a moving value and reports it once,
// at the release.

#include "ZOL.UI.Animation.h"
#include "ZOL.UI.Controls.Base.h"

#include <vector>

class TFiler;
class TReader;
class TWriter;
class TZOLHintWindow;
class TZOLSlider;

RTL_ENUM(TZOLOrientation, oHorizontal, oVertical);
RTL_ENUM(TZOLSliderLabelsLayout, sllAroundEdges, sllAfterTrackBar, sllBeforeTrackBar);
// 1 to 5.
using TZOLSliderMarkSize = Integer;

// AHandled starts false; true leaves the default drawing out.
using TZOLCustomDrawEvent = TDelegate<void(TObject* Sender, TCanvas* ACanvas, const TRect& R, bool& AHandled)>;
using TZOLSliderGetHintEvent = TDelegate<void(TObject* Sender, float AValue, UnicodeString& AHint)>;

// ---- Options ----

// A change with flag 1 or 2 refreshes the slider in full, any other only repaints it.
class TZOLSliderCustomOptions : public TZOLCustomOptionsPersistent
{
    RTL_CLASS(TZOLSliderCustomOptions, TZOLCustomOptionsPersistent)
public:
    explicit TZOLSliderCustomOptions(TZOLSlider* AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TZOLSlider* Owner() const { return FOwner; }

protected:
    void DoChanged(TZOLChanges AChanges) override;

private:
    TZOLSlider* FOwner;
};

class TZOLSliderOptions : public TZOLSliderCustomOptions
{
    RTL_CLASS(TZOLSliderOptions, TZOLSliderCustomOptions)
public:
    using TZOLSliderCustomOptions::TZOLSliderCustomOptions;

    [[nodiscard]] bool ImmediateUpdate() const { return FImmediateUpdate; }
    void SetImmediateUpdate(bool Value) { FImmediateUpdate = Value; }
    [[nodiscard]] bool MagnetToDefaultValue() const { return FMagnetToDefaultValue; }
    void SetMagnetToDefaultValue(bool Value) { FMagnetToDefaultValue = Value; }
    [[nodiscard]] TZOLSliderMarkSize MarkSize() const { return FMarkSize; }
    void SetMarkSize(TZOLSliderMarkSize Value);
    [[nodiscard]] bool MarkVisible() const { return FMarkVisible; }
    void SetMarkVisible(bool Value);
    [[nodiscard]] Integer TrackAreaOffset() const { return FTrackAreaOffset; }
    void SetTrackAreaOffset(Integer Value);

protected:
    void DoAssign(TPersistent* Source) override;

private:
    bool FImmediateUpdate = true;
    bool FMagnetToDefaultValue = false;
    TZOLSliderMarkSize FMarkSize = 3;
    bool FMarkVisible = true;
    Integer FTrackAreaOffset = 6;
};

class TZOLSliderOptionsLabels : public TZOLSliderCustomOptions
{
    RTL_CLASS(TZOLSliderOptionsLabels, TZOLSliderCustomOptions)
public:
    static constexpr Integer CurrentValueIndex = 0;
    static constexpr Integer MaxValueIndex = 1;
    static constexpr Integer MinValueIndex = 2;

    using TZOLSliderCustomOptions::TZOLSliderCustomOptions;

    [[nodiscard]] const UnicodeString& GetText(Integer AIndex) const { return FTexts[size_t(AIndex)]; }
    void SetText(Integer AIndex, const UnicodeString& Value);
    // 0: the text's own width.
    [[nodiscard]] Integer GetWidth(Integer AIndex) const { return FWidths[size_t(AIndex)]; }
    // Below 1 stored as 0.
    void SetWidth(Integer AIndex, Integer Value);
    [[nodiscard]] TZOLSliderLabelsLayout Layout() const { return FLayout; }
    void SetLayout(TZOLSliderLabelsLayout Value);

    [[nodiscard]] const UnicodeString& CurrentValue() const { return GetText(CurrentValueIndex); }
    [[nodiscard]] const UnicodeString& MaxValue() const { return GetText(MaxValueIndex); }
    [[nodiscard]] const UnicodeString& MinValue() const { return GetText(MinValueIndex); }
    [[nodiscard]] bool HasRangeLabels() const { return !MinValue().empty() || !MaxValue().empty(); }
    [[nodiscard]] bool HasLabels() const { return HasRangeLabels() || !CurrentValue().empty(); }
    // CurrentValue formatted with AValue when it holds "%", else as it is.
    [[nodiscard]] UnicodeString GetCurrentValueText(float AValue) const;

protected:
    void DoAssign(TPersistent* Source) override;
    // The "%" flag is recomputed before the owner hears.
    void DoChanged(TZOLChanges AChanges) override;

private:
    UnicodeString FTexts[3];
    Integer FWidths[3] = {0, 0, 0};
    TZOLSliderLabelsLayout FLayout = TZOLSliderLabelsLayout::sllAroundEdges;
    bool FCurrentValueFormatted = false;
};

class TZOLSliderOptionsValue : public TZOLSliderCustomOptions
{
    RTL_CLASS(TZOLSliderOptionsValue, TZOLSliderCustomOptions)
public:
    using TZOLSliderCustomOptions::TZOLSliderCustomOptions;

    [[nodiscard]] float Default() const { return FDefault; }
    void SetDefault(float Value);
    [[nodiscard]] float Max() const { return FMax; }
    // At least Min + 1.
    void SetMax(float Value);
    [[nodiscard]] float Min() const { return FMin; }
    // At most Max - 1.
    void SetMin(float Value);
    [[nodiscard]] float Page() const { return FPage; }
    // At least 0.01.
    void SetPage(float Value);
    [[nodiscard]] bool Paginate() const { return FPaginate; }
    void SetPaginate(bool Value);
    [[nodiscard]] bool Reverse() const { return FReverse; }
    void SetReverse(bool Value);
    [[nodiscard]] float SmallChange() const { return FSmallChange; }
    void SetSmallChange(float Value) { FSmallChange = Value; }

    [[nodiscard]] float Range() const { return FMax - FMin; }
    [[nodiscard]] bool IsDefaultValueInRange() const { return FMin <= FDefault && FDefault <= FMax; }
    // Snapped to pages with Paginate (halves to the even page), then within Min .. Max.
    [[nodiscard]] float Validate(float AValue) const;

    // Stored beyond the float tolerance of their defaults.
    [[nodiscard]] bool IsDefaultStored() const;
    [[nodiscard]] bool IsMaxStored() const;
    [[nodiscard]] bool IsMinStored() const;
    [[nodiscard]] bool IsPageStored() const;
    [[nodiscard]] bool IsSmallChangeStored() const;

protected:
    void DoAssign(TPersistent* Source) override;
    // "Default" as a double when Default is 0 and in range: a zero float is never streamed.
    void DefineProperties(TFiler* Filer) override;

private:
    void ReadDefault(TReader* Reader);
    void WriteDefault(TWriter* Writer);
    void RangeChanged();

    float FDefault = -1;
    float FMax = 100;
    float FMin = 0;
    float FPage = 10;
    bool FPaginate = false;
    bool FReverse = false;
    float FSmallChange = 1;
};

// ---- Style ----

class TZOLStyleSlider : public TZOLStyleContent
{
    RTL_CLASS(TZOLStyleSlider, TZOLStyleContent)
public:
    explicit TZOLStyleSlider(TPersistent* AOwner) : TZOLStyleContent(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorMark() const { return GetColor(6); }
    [[nodiscard]] TZOLResourceColor* ColorMarkDisabled() const { return GetColor(7); }
    [[nodiscard]] TZOLResourceColor* ColorRangeLabel() const { return GetColor(8); }
    [[nodiscard]] TZOLResourceColor* ColorDefaultValue() const { return GetColor(9); }
    [[nodiscard]] TZOLResourceTexture* Texture() const { return GetTexture(0); }
    [[nodiscard]] TZOLResourceTexture* TextureThumb() const { return GetTexture(1); }

    // Frame 0 disabled, 1 enabled.
    void DrawBackground(TCanvas* ACanvas, const TRect& R, bool AEnabled);
    // AState: 0 normal, 1 hot, 2 pressed, 3 disabled.
    void DrawThumb(TCanvas* ACanvas, const TRect& R, Integer AState);
    [[nodiscard]] TAlphaColor GetMarkColor(bool AEnabled);

protected:
    void InitializeResources() override;
};

// ---- View infos ----

struct TZOLSliderTextViewInfo
{
    TRect Bounds;
    TAlignment Alignment = TAlignment::taLeftJustify;
    UnicodeString Text;
    TColor Color = clWindowText;
    TSize Size;

    [[nodiscard]] bool HasSize() const { return Size.cx > 0; }
    void Reset() { *this = TZOLSliderTextViewInfo(); }
};

// The layout of one orientation; coordinates along the track are x for the horizontal class and y for
// the vertical one.
class TZOLSliderViewInfo : public TObject
{
    RTL_CLASS(TZOLSliderViewInfo, TObject)
public:
    explicit TZOLSliderViewInfo(TZOLSlider* AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TZOLSlider* Owner() const { return FOwner; }
    [[nodiscard]] const TRect& DefaultValueMark() const { return FDefaultValueMark; }
    [[nodiscard]] const TZOLSliderTextViewInfo& CurrentLabel() const { return FCurrentLabel; }
    // MaxValue, or MinValue with Reverse.
    [[nodiscard]] const TZOLSliderTextViewInfo& FirstRangeLabel() const { return FFirstRangeLabel; }
    [[nodiscard]] const TZOLSliderTextViewInfo& SecondRangeLabel() const { return FSecondRangeLabel; }
    [[nodiscard]] const TRect& TrackArea() const { return FTrackArea; }
    [[nodiscard]] const TRect& Thumb() const { return FThumb; }
    [[nodiscard]] const std::vector<TRect>& Marks() const { return FMarks; }
    [[nodiscard]] const TRect& TrackBar() const { return FTrackBar; }

    // Own operations
    virtual void CalculateLabels(TRect& ABounds) = 0;
    virtual void CalculateTrackArea(const TRect& ABounds) = 0;
    virtual void CalculateThumb(float AFraction) = 0;
    virtual void CalculateMarks(float AStep) = 0;
    virtual void CalculateTrackBar() = 0;
    [[nodiscard]] virtual Integer GetThumbSize() = 0;
    [[nodiscard]] virtual Integer GetTrackLength() = 0;
    virtual void CalculateAutoSize(Integer& AWidth, Integer& AHeight) = 0;
    virtual void Calculate();
    // 0 .. 1 along the track.
    [[nodiscard]] virtual float GetFractionFromPoint(Integer X, Integer Y) = 0;
    [[nodiscard]] virtual TSize GetMinSize();

protected:
    // At the slider's DPI.
    [[nodiscard]] Integer Scaled(Integer AValue) const;
    // MarkSize scaled while marks are visible, else 0.
    [[nodiscard]] Integer MarkLength() const;
    [[nodiscard]] Integer TrackOffset() const;
    [[nodiscard]] TSize ThumbFrameSize() const;
    // Track bar position of AValue: half the thumb plus its share of the track length.
    [[nodiscard]] Integer PositionOf(float AValue);
    // The track bar shrunk by 1 across, 1 pixel (scaled) wide at the default value, or empty.
    void CalculateDefaultValueMark(bool AHorizontal);
    // The minimum size of the track alone (along, across), without padding.
    [[nodiscard]] TSize GetTrackMinSize();
    void AddMark(const TRect& R) { FMarks.push_back(R); }
    static void CentreVertically(TZOLSliderTextViewInfo& ALabel, const TRect& R, Integer ALeft);
    static void CentreHorizontally(TZOLSliderTextViewInfo& ALabel, const TRect& R, Integer ATop);

    TRect FDefaultValueMark;
    TZOLSliderTextViewInfo FCurrentLabel;
    TZOLSliderTextViewInfo FFirstRangeLabel;
    TZOLSliderTextViewInfo FSecondRangeLabel;
    TRect FTrackArea;
    TRect FThumb;
    std::vector<TRect> FMarks;
    TRect FTrackBar;

private:
    void CalculateLabelSizes();

    TZOLSlider* FOwner;
};

class TZOLSliderHorizontalViewInfo : public TZOLSliderViewInfo
{
    RTL_CLASS(TZOLSliderHorizontalViewInfo, TZOLSliderViewInfo)
public:
    using TZOLSliderViewInfo::TZOLSliderViewInfo;

    void CalculateLabels(TRect& ABounds) override;
    void CalculateTrackArea(const TRect& ABounds) override;
    void CalculateThumb(float AFraction) override;
    void CalculateMarks(float AStep) override;
    void CalculateTrackBar() override;
    [[nodiscard]] Integer GetThumbSize() override;
    [[nodiscard]] Integer GetTrackLength() override;
    void CalculateAutoSize(Integer& AWidth, Integer& AHeight) override;
    [[nodiscard]] float GetFractionFromPoint(Integer X, Integer Y) override;
    [[nodiscard]] TSize GetMinSize() override;
};

class TZOLSliderVerticalViewInfo : public TZOLSliderViewInfo
{
    RTL_CLASS(TZOLSliderVerticalViewInfo, TZOLSliderViewInfo)
public:
    using TZOLSliderViewInfo::TZOLSliderViewInfo;

    void CalculateLabels(TRect& ABounds) override;
    void CalculateTrackArea(const TRect& ABounds) override;
    void CalculateThumb(float AFraction) override;
    void CalculateMarks(float AStep) override;
    void CalculateTrackBar() override;
    [[nodiscard]] Integer GetThumbSize() override;
    [[nodiscard]] Integer GetTrackLength() override;
    void CalculateAutoSize(Integer& AWidth, Integer& AHeight) override;
    [[nodiscard]] float GetFractionFromPoint(Integer X, Integer Y) override;
    [[nodiscard]] TSize GetMinSize() override;
};

// ---- The control ----

class TZOLSlider : public TImplements<TZOLContainer, IZOLAnimateControl>
{
    RTL_CLASS(TZOLSlider, TZOLContainer)
public:
    explicit TZOLSlider(TComponent* AOwner);
    ~TZOLSlider() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TZOLSliderOptions* Options() const { return FOptions; }
    void SetOptions(TZOLSliderOptions* Value) { FOptions->Assign(Value); }
    [[nodiscard]] TZOLSliderOptionsLabels* OptionsLabels() const { return FOptionsLabels; }
    void SetOptionsLabels(TZOLSliderOptionsLabels* Value) { FOptionsLabels->Assign(Value); }
    [[nodiscard]] TZOLSliderOptionsValue* OptionsValue() const { return FOptionsValue; }
    void SetOptionsValue(TZOLSliderOptionsValue* Value) { FOptionsValue->Assign(Value); }
    [[nodiscard]] TZOLOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TZOLOrientation Value);
    [[nodiscard]] float Position() const { return FPosition; }
    // Reports through OnChange with ImmediateUpdate.
    void SetPosition(float Value) { SetPositionCore(Value, FOptions->ImmediateUpdate()); }
    [[nodiscard]] bool IsPositionStored() const;
    [[nodiscard]] Integer PositionAsInteger() const;
    [[nodiscard]] TZOLStyleSlider* SliderStyle() const { return static_cast<TZOLStyleSlider*>(Style()); }
    void SetSliderStyle(TZOLStyleSlider* Value) { Style()->Assign(Value); }
    [[nodiscard]] TZOLSliderViewInfo* ViewInfo() const { return FViewInfo; }
    // The moving position while dragging without ImmediateUpdate, else Position.
    [[nodiscard]] float DisplayPosition() const;
    [[nodiscard]] bool Dragging() const { return FDragging; }
    [[nodiscard]] Integer ThumbState() const { return FThumbState; }
    [[nodiscard]] TZOLHintWindow* HintWindow() const { return FHintWindow; }

    void SetPositionCore(float AValue, bool ANotify);
    // The value under a client point, snapped by the magnet.
    [[nodiscard]] float GetValueFromPoint(Integer X, Integer Y);
    // One step towards +1 (ADirection) or -1, on screen.
    void ChangePosition(bool ADirection, float ADelta);
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    // The value re-applied to a new range and the layout refreshed.
    void RangeChanged();

    // IZOLAnimateControl
    void Animate() override;

    TNotifyEvent OnChange;
    TZOLCustomDrawEvent OnDrawBackground;
    TZOLCustomDrawEvent OnDrawThumb;
    TZOLSliderGetHintEvent OnGetHint;

protected:
    // Own operations
    [[nodiscard]] TZOLStyleBackground* CreateStyle() override;
    virtual void Calculate();
    [[nodiscard]] virtual TZOLSliderOptions* CreateOptions();
    [[nodiscard]] virtual TZOLSliderOptionsLabels* CreateOptionsLabels();
    [[nodiscard]] virtual TZOLSliderOptionsValue* CreateOptionsValue();
    [[nodiscard]] virtual TZOLSliderViewInfo* CreateViewInfo();
    virtual void DrawThumb(TCanvas* ACanvas, const TRect& R);
    virtual void DrawBackground(TCanvas* ACanvas, const TRect& R);

    [[nodiscard]] bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void BoundsChanged() override;
    void DoFullRefresh() override { Calculate(); }
    void DoGetHint(TPoint P, UnicodeString& AHint) override;
    void FocusChanged() override;
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    bool MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseLeave() override;
    void CMCancelMode(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;

private:
    void MovePosition(float AValue);
    void CancelDragging();
    void ShowValueHint(float AValue, bool AAutoHide);
    void FreeHintWindow();
    void HintHidden();
    void UpdateThumbState(TPoint P);
    void SetThumbState(Integer AState);
    void DrawThumbInState(TCanvas* ACanvas, const TRect& R);
    void DrawLabel(const TZOLSliderTextViewInfo& ALabel);

    TZOLSliderOptions* FOptions = nullptr;
    TZOLSliderOptionsLabels* FOptionsLabels = nullptr;
    TZOLSliderOptionsValue* FOptionsValue = nullptr;
    TZOLOrientation FOrientation = TZOLOrientation::oVertical;
    float FPosition = 0;
    float FMovingPosition = 0;
    Integer FThumbState = 0;
    TZOLSliderViewInfo* FViewInfo = nullptr;
    bool FDragging = false;
    TZOLHintWindow* FHintWindow = nullptr;
    float FSavedPosition = 0;
};
