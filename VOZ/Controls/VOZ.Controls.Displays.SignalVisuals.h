#pragma once

// Displays of the sound being played, fed by the visual provider's frames (IVOZBindingClientVisual):
// the spectrum analyser with falling columns and peaks, drawn as two region fills; the spectrogram and
// the level trace, which scroll one picture in place by a column a frame and stop once their whole width
// shows background; and the frame of the player's visualization, which slides and fades between the
// skin's idle picture and the visualization.

#include "VOZ.Animations.h"
#include "VOZ.Controls.Displays.h"

#include "ZOL.UI.Animation.h"

#include <array>

class TVOZTexture;
class TZOLRect;
class TZOLRegionData;

RTL_ENUM(TVOZSignalSource, ssCommon, ssLeft, ssRight);

// The engine's switch of the signal visuals: while off they keep their state and draw nothing.
inline bool VOZVisualizationsEnabled = true;

class TVOZSpectrumDisplay final : public TImplements<TVOZCustomDisplay, IVOZBindingClientVisual>
{
    RTL_CLASS(TVOZSpectrumDisplay, TVOZCustomDisplay)
public:
    static constexpr Integer MaxColumns = 255;

    explicit TVOZSpectrumDisplay(TComponent* AOwner);
    ~TVOZSpectrumDisplay() override;

    // ---- Published ----
    [[nodiscard]] Integer ColumnsCount() const noexcept { return FColumnsCount; }
    // Kept in 0..MaxColumns.
    void SetColumnsCount(Integer AValue);
    [[nodiscard]] Integer ColumnsIndent() const noexcept { return FColumnsIndent; }
    // Kept in 0..10.
    void SetColumnsIndent(Integer AValue);
    [[nodiscard]] bool DisablePeaks() const noexcept { return FDisablePeaks; }
    void SetDisablePeaks(bool AValue);
    [[nodiscard]] TZOLResourceColor* PeakColor() const noexcept { return FPeakColor; }
    void SetPeakColor(TZOLResourceColor* AValue);
    [[nodiscard]] TVOZTexture* PeakColumns() const noexcept { return FPeakColumns; }
    void SetPeakColumns(TVOZTexture* AValue);
    [[nodiscard]] Integer PeakColumnsSegmentation() const noexcept { return FPeakColumnsSegmentation; }
    // Kept in 1..100.
    void SetPeakColumnsSegmentation(Integer AValue);
    [[nodiscard]] TVOZTexture* PeakLimits() const noexcept { return FPeakLimits; }
    void SetPeakLimits(TVOZTexture* AValue);
    [[nodiscard]] Integer PeakLimitsSegmentation() const noexcept { return FPeakLimitsSegmentation; }
    // Kept in 1..100.
    void SetPeakLimitsSegmentation(Integer AValue);
    [[nodiscard]] TVOZSignalSource Source() const noexcept { return FSource; }
    void SetSource(TVOZSignalSource AValue) { FSource = AValue; }

    // ---- Layout and state ----
    [[nodiscard]] Integer ColumnPitch() const noexcept { return FColumnPitch; }
    [[nodiscard]] Integer ColumnWidth() const noexcept { return FColumnWidth; }
    // The first level of each column; ends with 255 below 255 columns.
    [[nodiscard]] const std::array<Integer, 256>& BandEdges() const noexcept { return FBandEdges; }
    [[nodiscard]] SmallInt ColumnHeight(Integer AIndex) const { return FColumns.at(size_t(AIndex)); }
    [[nodiscard]] SmallInt PeakHeight(Integer AIndex) const { return FPeaks.at(size_t(AIndex)); }
    // One frame of levels (0..65535, 256 of them); whether a column or a peak moved.
    bool UpdateColumns(const Word* ALevels, bool ASound);

    // No button presses it.
    [[nodiscard]] TVOZMouseButtons GetMouseButtons() override { return 0; }

    // ---- IVOZBindingClientVisual ----
    [[nodiscard]] Integer GetRequiredData() override { return 8; }
    void FrameReady(const TOVIXVisualData& AFrame) override;

protected:
    void BoundsChanged() override;
    void DpiChanged() override;
    // Its display value is the frames, not a value to show.
    void DisplayValueChanged() override {}
    // The texture alone: Color is the columns' colour.
    void Paint(TVOZRenderBuffer* ARenderer) override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;

private:
    void Layout();
    [[nodiscard]] Integer Scaled(Integer AValue) const;
    void FillColumns(TVOZRenderBuffer* ARenderer, TVOZTexture* ATexture, TAlphaColor AColor,
                     const std::array<SmallInt, 256>& ATops, Integer AHeight);

    bool FEnabled = true;
    Integer FColumnsCount = 0;
    Integer FColumnsIndent = 1;
    Integer FColumnWidth = 0;
    Integer FColumnPitch = 0;
    bool FDisablePeaks = false;
    std::array<Integer, 256> FBandEdges{};
    TZOLResourceColor* FPeakColor;
    TVOZTexture* FPeakColumns;
    Integer FPeakColumnsSegmentation = 1;
    TVOZTexture* FPeakLimits;
    Integer FPeakLimitsSegmentation = 1;
    std::array<SmallInt, 256> FColumns{};
    std::array<SmallInt, 256> FPeaks{};
    std::array<SmallInt, 256> FSpeeds{};
    TZOLRegionData* FRegion;
    TVOZSignalSource FSource = TVOZSignalSource::ssCommon;
};

// ---- Scrolling signal pictures ----

class TVOZCustomSignalDisplay : public TImplements<TVOZCustomDisplay, IVOZBindingClientVisual>
{
    RTL_CLASS(TVOZCustomSignalDisplay, TVOZCustomDisplay)
public:
    explicit TVOZCustomSignalDisplay(TComponent* AOwner);
    ~TVOZCustomSignalDisplay() override;

    // ---- Published ----
    [[nodiscard]] TZOLResourceColor* ColorBackground() const noexcept { return FColorBackground; }
    void SetColorBackground(TZOLResourceColor* AValue);
    [[nodiscard]] TZOLResourceColor* ColorContent() const noexcept { return FColorContent; }
    void SetColorContent(TZOLResourceColor* AValue);
    [[nodiscard]] TZOLRect* ContentOffsets() const noexcept { return FContentOffsets; }
    void SetContentOffsets(TZOLRect* AValue);
    [[nodiscard]] TVOZSignalSource Source() const noexcept { return FSource; }
    void SetSource(TVOZSignalSource AValue) { FSource = AValue; }

    // ---- State ----
    // The client rectangle less the scaled ContentOffsets.
    [[nodiscard]] const TRect& ContentRect() const noexcept { return FContentRect; }
    // The history, content-sized at the latest draw or frame.
    [[nodiscard]] TVOZRenderBuffer* Picture() const noexcept { return FPicture; }
    // Frames in a row without signal, up to the width + 1.
    [[nodiscard]] Integer IdleCount() const noexcept { return FIdleCount; }
    // The colours as premultiplied pixels.
    [[nodiscard]] const TZOLPixel32& BackgroundPixel() const noexcept { return FBackgroundPixel; }
    [[nodiscard]] const TZOLPixel32& ContentPixel() const noexcept { return FContentPixel; }

    // ---- IVOZBindingClientVisual ----
    // Scrolls the picture by one column and draws the new one.
    void FrameReady(const TOVIXVisualData& AFrame) override;

protected:
    // Draws the picture's column AColumn (one pixel wide); whether it shows any signal.
    virtual bool DrawColumn(const TRect& AColumn, const TOVIXVisualData& AFrame) = 0;
    void BoundsChanged() override;
    void DpiChanged() override;
    void DoResourceChanged() override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;

private:
    void OffsetsChanged(TObject* Sender);
    void UpdateContentRect();
    void UpdateColors();
    // A picture of the content size, the old history kept right-aligned.
    void ResizePicture();

    TZOLResourceColor* FColorBackground;
    TZOLResourceColor* FColorContent;
    TVOZRenderBuffer* FPicture;
    bool FTranslucent = false;
    TZOLRect* FContentOffsets;
    TRect FContentRect;
    Integer FIdleCount = 0;
    TVOZSignalSource FSource = TVOZSignalSource::ssCommon;
    TZOLPixel32 FBackgroundPixel{};
    TZOLPixel32 FContentPixel{};
};

// Each frame's levels as a column of intensities, the highest band on top.
class TVOZSpectrogramDisplay final : public TVOZCustomSignalDisplay
{
    RTL_CLASS(TVOZSpectrogramDisplay, TVOZCustomSignalDisplay)
public:
    explicit TVOZSpectrogramDisplay(TComponent* AOwner) : TVOZCustomSignalDisplay(AOwner) {}

    [[nodiscard]] Integer GetRequiredData() override { return 8; }

protected:
    bool DrawColumn(const TRect& AColumn, const TOVIXVisualData& AFrame) override;
};

// Each frame's first waveform sample as a vertically centred bar.
class TVOZWaveformDisplay final : public TVOZCustomSignalDisplay
{
    RTL_CLASS(TVOZWaveformDisplay, TVOZCustomSignalDisplay)
public:
    explicit TVOZWaveformDisplay(TComponent* AOwner) : TVOZCustomSignalDisplay(AOwner) {}

    [[nodiscard]] Integer GetRequiredData() override { return 1; }

protected:
    bool DrawColumn(const TRect& AColumn, const TOVIXVisualData& AFrame) override;
};

// ---- The player's visualization ----

class TVOZVisualDisplay;

// A transition of a visual display; Frame1 holds the visualization as it was at the start. Its end
// (finished or freed) ends the display's change.
class TVOZVisualDisplayAnimation : public TVOZAnimation
{
    RTL_CLASS(TVOZVisualDisplayAnimation, TVOZAnimation)
public:
    static constexpr Integer Duration = 300;

    TVOZVisualDisplayAnimation(TVOZVisualDisplay* ADisplay, Byte ATargetState);
    ~TVOZVisualDisplayAnimation() override;

    [[nodiscard]] Byte TargetState() const noexcept { return FTargetState; }
    // Its frames are its own pictures, never empty pairs to compare.
    [[nodiscard]] bool CanAnimate() override { return true; }
    // The current look over the display's client rectangle.
    virtual void DrawTo(TVOZRenderBuffer* ARenderer) = 0;

protected:
    [[nodiscard]] TVOZVisualDisplay* Display() const noexcept { return FDisplay; }

private:
    TVOZVisualDisplay* FDisplay;
    Byte FTargetState;
};

// The picture of the start under the live visualization fading in.
class TVOZVisualDisplayFadeAnimation final : public TVOZVisualDisplayAnimation
{
    RTL_CLASS(TVOZVisualDisplayFadeAnimation, TVOZVisualDisplayAnimation)
public:
    explicit TVOZVisualDisplayFadeAnimation(TVOZVisualDisplay* ADisplay);

    void DrawTo(TVOZRenderBuffer* ARenderer) override;
};

// The idle picture moving from AFrom to ATo (pixels down) over the visualization, which fades in when
// it slides up (live) and out when it slides down (the picture of the start).
class TVOZVisualDisplaySlideAnimation final : public TVOZVisualDisplayAnimation
{
    RTL_CLASS(TVOZVisualDisplaySlideAnimation, TVOZVisualDisplayAnimation)
public:
    TVOZVisualDisplaySlideAnimation(TVOZVisualDisplay* ADisplay, Byte ATargetState, Integer AFrom, Integer ATo);

    void DrawTo(TVOZRenderBuffer* ARenderer) override;

private:
    Integer FFrom;
    Integer FTo;
};

class TVOZVisualDisplay final
    : public TImplements<TVOZCustomDisplay, IVOZBindingClientDisplay, IVOZBindingClientVisualFullScreen,
                         IVOZBindingClientVisual, IZOLAnimateControl>
{
    RTL_CLASS(TVOZVisualDisplay, TVOZCustomDisplay)
public:
    // States.
    static constexpr Byte vdsIdle = 0;
    static constexpr Byte vdsStarting = 1;
    static constexpr Byte vdsStopping = 2;
    static constexpr Byte vdsShowing = 3;
    static constexpr Byte vdsSwitching = 4;

    explicit TVOZVisualDisplay(TComponent* AOwner);
    ~TVOZVisualDisplay() override;
    void BeforeDestruction() override;

    [[nodiscard]] Byte State() const noexcept { return FState; }
    [[nodiscard]] bool Active() const noexcept { return FActive; }
    [[nodiscard]] TVOZVisualDisplayAnimation* Animation() const noexcept { return FAnimation; }
    // The "DisplayValue" pin's image service is asked again.
    void ImageServiceChanged();
    // The service is dropped and the display stops.
    void DropImageService();
    // The visualization into the whole of APicture, opaque; black without a service.
    void RenderVisualization(TVOZRenderBuffer* APicture);
    // The skin's idle picture (frame 0) over R.
    void DrawIdle(TVOZRenderBuffer* ARenderer, const TRect& R);

    // ---- Clients ----
    [[nodiscard]] TSize GetDisplaySize() override { return GetClientRect().Size(); }
    [[nodiscard]] TCustomForm* GetOwnerForm() override;
    [[nodiscard]] Integer GetRequiredData() override { return 0; }
    void FrameReady(const TOVIXVisualData& AFrame) override;
    void Animate() override { Invalidate(); }

    // ---- Input ----
    [[nodiscard]] TVOZMouseButtons GetMouseButtons() override;
    // A left double click toggles the visualization's full screen.
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    // A release of any button but the right one is the visualization's click.
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    // Skins of the first formats take every point while a visualization shows.
    [[nodiscard]] bool HitTestPoint(const TVOZHitTestInfo& AInfo) override;

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    void BoundsChanged() override;
    void DisplayValueChanged() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;

private:
    friend class TVOZVisualDisplayAnimation;

    [[nodiscard]] TInterfacePtr<IVOZBindingServiceVisual> VisualService() const;
    void SetActive(bool AValue);
    void ChangeState(Byte ATarget);
    void EndChange(TVOZVisualDisplayAnimation* AAnimation);

    bool FActive = false;
    TVOZVisualDisplayAnimation* FAnimation = nullptr;
    TVOZRenderBuffer* FPicture;
    Byte FState = vdsIdle;
    TInterfacePtr<IVOZBindingServiceImage> FService;
};

// Follows the "DisplayValue" link: its service is taken when the links are set and dropped when they go.
class TVOZVisualDisplayBindings final : public TVOZCustomDisplayBindings
{
    RTL_CLASS(TVOZVisualDisplayBindings, TVOZCustomDisplayBindings)
public:
    explicit TVOZVisualDisplayBindings(TComponent* AOwner) : TVOZCustomDisplayBindings(AOwner) {}

    void PinChanged(const UnicodeString& APinName) override;
    void ResetState() override;
};
