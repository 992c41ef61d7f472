#pragma once

// The seek bar: a tracking slider for the playback position that also draws two text labels, a
// selection span ("Seleciton": a range, markers and a hint), markers that the thumb snaps to and the
// track's waveform ("Waveform": a region of the bar's size, cached per size). Each span is drawn twice,
// clipped to the remainder and to the progress, so that the parts over the progress take their colours.

#include "VOZ.Controls.Sliders.h"
#include "VOZ.Resources.h"

#include "Graphics.Regions.h"

#include <memory>

class TZOLFloatList;
class TZOLRegionData;

// The label fonts (0 measures and draws, 1 gives the colour over the progress), their offsets, an
// optional box colour and the two templates; a template without "%" and a letter is a fixed text.
class TVOZSliderTextLabels final : public TVOZFonts
{
    RTL_CLASS(TVOZSliderTextLabels, TVOZFonts)
public:
    TVOZSliderTextLabels(TComponent* AOwner, TNotifyEvent AOnChange);
    ~TVOZSliderTextLabels() override;

    [[nodiscard]] TVOZFont* Font() { return GetItem(0); }
    void SetFont(TVOZFont* AValue) { SetItem(0, AValue); }
    [[nodiscard]] TVOZFont* FontProgress() { return GetItem(1); }
    void SetFontProgress(TVOZFont* AValue) { SetItem(1, AValue); }
    // In pixels as stored.
    [[nodiscard]] TZOLRect* Offsets() const noexcept { return FOffsets; }
    void SetOffsets(TZOLRect* AValue) { FOffsets->Assign(AValue); }
    [[nodiscard]] TZOLResourceColor* OverlayColor() const noexcept { return FOverlayColor; }
    void SetOverlayColor(TZOLResourceColor* AValue) { FOverlayColor->Assign(AValue); }
    [[nodiscard]] const UnicodeString& Template1() const noexcept { return FTemplates[0]; }
    void SetTemplate1(const UnicodeString& AValue) { SetTemplate(0, AValue); }
    [[nodiscard]] const UnicodeString& Template2() const noexcept { return FTemplates[1]; }
    void SetTemplate2(const UnicodeString& AValue) { SetTemplate(1, AValue); }
    [[nodiscard]] const UnicodeString& Template(Integer AIndex) const { return FTemplates[AIndex]; }
    [[nodiscard]] bool IsPlainText(Integer AIndex) const { return FPlainText[AIndex]; }

private:
    void SetTemplate(Integer AIndex, const UnicodeString& AValue);
    void PartChanged(TObject*) { Changed(); }

    TZOLRect* FOffsets;
    TZOLResourceColor* FOverlayColor;
    UnicodeString FTemplates[2];
    bool FPlainText[2] = {true, true};
};

// The waveform's offsets (pixels as stored) and its colours over the remainder and the progress, outside
// and inside the selection; the colours may carry alpha.
class TVOZSliderWaveform final : public TVOZOptionsPersistent
{
    RTL_CLASS(TVOZSliderWaveform, TVOZOptionsPersistent)
public:
    TVOZSliderWaveform(TComponent* AOwner, TNotifyEvent AOnChange);
    ~TVOZSliderWaveform() override;

    // The offsets and colours of another waveform, with one change notification.
    void Assign(TPersistent* Source) override;

    [[nodiscard]] TZOLRect* Offsets() const noexcept { return FOffsets; }
    void SetOffsets(TZOLRect* AValue) { FOffsets->Assign(AValue); }
    // 0 Color, 1 ColorProgress, 2 ColorSelection, 3 ColorSelectionProgress.
    [[nodiscard]] TZOLResourceColor* GetColor(Integer AIndex) const { return FColors[AIndex]; }
    void SetColor(Integer AIndex, TZOLResourceColor* AValue) { FColors[AIndex]->Assign(AValue); }

private:
    void PartChanged(TObject*) { Changed(); }

    TZOLRect* FOffsets;
    TZOLResourceColor* FColors[4];
};

class TVOZSeekBar final : public TVOZCustomTrackingSlider
{
    RTL_CLASS(TVOZSeekBar, TVOZCustomTrackingSlider)
public:
    // A waveform of more rectangles counts as absent.
    static constexpr Integer MaxWaveformRects = 65536;

    explicit TVOZSeekBar(TComponent* AOwner);
    ~TVOZSeekBar() override;
    void BeforeDestruction() override;

    void SnapPosition(float& APosition) override;
    [[nodiscard]] UnicodeString GetPositionText(float APosition) override;

    // Laid out by the last recalculation; empty when not shown.
    [[nodiscard]] const TRect& LabelRect(Integer AIndex) const { return FLabelRects[AIndex]; }
    [[nodiscard]] const UnicodeString& LabelText(Integer AIndex) const { return FLabelTexts[AIndex]; }
    // 0 before the selection, 1 the selection, 2 after it.
    [[nodiscard]] const TRect& SelectionRect(Integer AIndex) const { return FSelectionRects[AIndex]; }
    [[nodiscard]] bool SelectionShown() const { return !FSelectionRects[1].IsEmpty(); }
    [[nodiscard]] const TZOLRegionData* MarkerRects() const noexcept { return FMarkerRects.get(); }
    [[nodiscard]] const TZOLRegionData* WaveformCache() const noexcept { return FWaveformCache.get(); }
    // Three pixels of track, in percent.
    [[nodiscard]] float MarkerTolerance() const;

    // ---- Published ----
    [[nodiscard]] TZOLResourceColor* ColorSelection() const noexcept { return FColorSelection; }
    void SetColorSelection(TZOLResourceColor* AValue) { FColorSelection->Assign(AValue); }
    [[nodiscard]] TZOLResourceColor* ColorSelectionProgress() const noexcept
    {
        return FColorSelectionProgress;
    }
    void SetColorSelectionProgress(TZOLResourceColor* AValue) { FColorSelectionProgress->Assign(AValue); }
    [[nodiscard]] TVOZTexture* SkinSelection() const noexcept { return FSkinSelection; }
    void SetSkinSelection(TVOZTexture* AValue) { FSkinSelection->Assign(AValue); }
    [[nodiscard]] TVOZSliderTextLabels* TextLabels() const noexcept { return FTextLabels; }
    void SetTextLabels(TVOZSliderTextLabels* AValue) { FTextLabels->Assign(AValue); }
    [[nodiscard]] TVOZSliderWaveform* Waveform() const noexcept { return FWaveform; }
    void SetWaveform(TVOZSliderWaveform* AValue) { FWaveform->Assign(AValue); }

protected:
    void RegisterPins() override;
    void BoundsChanged() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;
    [[nodiscard]] bool HasHotTrackFrames() override;

private:
    // The colours of one span: track, waveform and label text, over the remainder and the progress.
    struct TSpanColors
    {
        TAlphaColor Color, Waveform, Font, ColorProgress, WaveformProgress, FontProgress;
    };

    void LabelsChanged(TObject*);
    void WaveformChanged(TObject*);
    void DropWaveform();
    void FreeWaveformCache();
    void RecalcLabels();
    void RecalcSelection();
    [[nodiscard]] bool GetMarkers(TZOLFloatList* AList);
    template <class I> bool SelectionService(TInterfacePtr<I>& AService);
    void FillWaveformCache(const TRect& AArea);

    void PaintTexturePart(TVOZRenderBuffer* ARenderer, TVOZTexture* ATexture, Integer AFrame,
                          TAlphaColor AColor);
    void PaintSpan(TVOZRenderBuffer* ARenderer, const TRect& ARect, TVOZTexture* ATexture,
                   const TSpanColors& AColors, const TRect& AProgress, const TRect& ARemainder);
    // AClip (may be 0) narrows the waveform; without it the labels are drawn too.
    void PaintWaveformAndLabels(TVOZRenderBuffer* ARenderer, TAlphaColor AWaveform, TAlphaColor AFont,
                                HRGN AClip);
    void PaintMarkers(TVOZRenderBuffer* ARenderer, const TRect& AClip, Integer AFrame, TAlphaColor AColor,
                      TAlphaColor AWaveform);

    TZOLResourceColor* FColorSelection;
    TZOLResourceColor* FColorSelectionProgress;
    UnicodeString FLabelTexts[2];
    TVOZTexture* FSkinSelection;
    TVOZSliderTextLabels* FTextLabels;
    TVOZSliderWaveform* FWaveform;
    TRect FLabelRects[2];
    std::unique_ptr<TZOLRegionData> FMarkerRects;
    HRGN FMarkerRegion = nullptr;
    float FSelectionStart = 0;
    TRect FSelectionRects[3];
    float FSelectionFinish = 0;
    std::unique_ptr<TZOLRegionData> FWaveformCache;
    // The cached shape as a region, made once per cache.
    HRGN FWaveformRegion = nullptr;
};
