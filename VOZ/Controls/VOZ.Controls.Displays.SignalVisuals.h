#pragma once

// Displays of the sound being played, fed by the visual provider's frames (IVOZBindingClientVisual):
// the spectrum analyser with falling columns and peaks, drawn as two region fills.

#include "VOZ.Controls.Displays.h"

#include <array>

class TVOZTexture;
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
