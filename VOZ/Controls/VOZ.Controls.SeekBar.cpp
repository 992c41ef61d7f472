/*
 * Draws a seek bar whose progress, selected range, markers, waveform and two text labels share one
 * client area. Changes to pins, options or bounds recompute the label, selection and marker
 * rectangles at once, while the waveform is only dropped and then rebuilt by the next paint that
 * needs it. Painting cuts the bar into spans before, inside and after the selection, splits each
 * into played and remaining parts by clipping, and lays the markers on top. The same marker list
 * also serves snapping and the position text. Region handles live beside the rectangle data they
 * were made from and must be freed with it.
 */
#include "VOZ.Controls.SeekBar.h"

#include "VOZ.Animations.h"
#include "VOZ.Forms.Base.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Types.h"

#include "ZOL.Collections.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

RTL_PUBLISH(TVOZSliderTextLabels)
{
    P.Property(u"Font", &TVOZSliderTextLabels::Font, &TVOZSliderTextLabels::SetFont);
    P.Property(u"FontProgress", &TVOZSliderTextLabels::FontProgress, &TVOZSliderTextLabels::SetFontProgress);
    P.Property(u"Offsets", &TVOZSliderTextLabels::Offsets, &TVOZSliderTextLabels::SetOffsets);
    P.Property(u"OverlayColor", &TVOZSliderTextLabels::OverlayColor, &TVOZSliderTextLabels::SetOverlayColor);
    P.Property(u"Template1", &TVOZSliderTextLabels::Template1, &TVOZSliderTextLabels::SetTemplate1);
    P.Property(u"Template2", &TVOZSliderTextLabels::Template2, &TVOZSliderTextLabels::SetTemplate2);
}

RTL_PUBLISH(TVOZSliderWaveform)
{
    P.Property(u"Offsets", &TVOZSliderWaveform::Offsets, &TVOZSliderWaveform::SetOffsets);
    // The four colours share one getter and setter, told apart by index: 0 and 1 are the plain and
    // progress colours, 2 and 3 the same pair inside the selection.
    P.Property(u"Color", &TVOZSliderWaveform::GetColor, &TVOZSliderWaveform::SetColor).Index(0);
    P.Property(u"ColorProgress", &TVOZSliderWaveform::GetColor, &TVOZSliderWaveform::SetColor).Index(1);
    P.Property(u"ColorSelection", &TVOZSliderWaveform::GetColor, &TVOZSliderWaveform::SetColor).Index(2);
    P.Property(u"ColorSelectionProgress", &TVOZSliderWaveform::GetColor, &TVOZSliderWaveform::SetColor)
        .Index(3);
}

RTL_PUBLISH(TVOZSeekBar)
{
    P.Property(u"ColorSelection", &TVOZSeekBar::ColorSelection, &TVOZSeekBar::SetColorSelection);
    P.Property(u"ColorSelectionProgress", &TVOZSeekBar::ColorSelectionProgress,
               &TVOZSeekBar::SetColorSelectionProgress);
    P.Property(u"SkinSelection", &TVOZSeekBar::SkinSelection, &TVOZSeekBar::SetSkinSelection);
    P.Property(u"TextLabels", &TVOZSeekBar::TextLabels, &TVOZSeekBar::SetTextLabels);
    P.Property(u"Waveform", &TVOZSeekBar::Waveform, &TVOZSeekBar::SetWaveform);
}

namespace {

// Both special values count as "not set". The painting code uses this test to leave out the
// waveform, the label boxes and the labels themselves.
bool IsColor(TAlphaColor AColor)
{
    return AColor != claNone && AColor != claDefault;
}

// The rectangles of ASource inside AArea, or nil when none is left.
std::unique_ptr<TZOLRegionData> ClipRegionData(const TZOLRegionData& ASource, const TRect& AArea)
{
    std::vector<TRect> Rects;
    Rects.reserve(size_t(ASource.Count()));
    for (Integer I = 0; I < ASource.Count(); ++I) {
        if (const TRect R = TRect::Intersect(ASource.Rects()[I], AArea); !R.IsEmpty()) Rects.push_back(R);
    }
    // Nil instead of an empty set lets callers test the pointer alone.
    if (Rects.empty()) return nullptr;
    std::unique_ptr<TZOLRegionData> Result(TZOLRegionData::Create(Integer(Rects.size())));
    std::copy(Rects.begin(), Rects.end(), Result->Rects());
    return Result;
}

// Moves each side inwards by its own offset: {0, 0, 100, 20} with offsets {5, 2, 5, 2} becomes {5,
// 2, 95, 18}. Offsets larger than the rectangle turn it inside out, and nothing here corrects
// that.
TRect Deflated(const TRect& R, const TRect& AOffsets)
{
    return {R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right,
            R.Bottom - AOffsets.Bottom};
}

} // namespace

// ---- TVOZSliderTextLabels ----

TVOZSliderTextLabels::TVOZSliderTextLabels(TComponent* AOwner, TNotifyEvent AOnChange)
    : TVOZFonts(AOwner, AOnChange),
      FOffsets(TZOLRect::Create(TNotifyEvent(this, &TVOZSliderTextLabels::PartChanged))),
      FOverlayColor(CreateResourceColor(this, claNone))
{}

TVOZSliderTextLabels::~TVOZSliderTextLabels()
{
    delete FOverlayColor;
    delete FOffsets;
}

void TVOZSliderTextLabels::SetTemplate(Integer AIndex, const UnicodeString& AValue)
{
    if (AValue == FTemplates[AIndex]) return;
    FTemplates[AIndex] = AValue;
    // Worked out once per change, so RecalcLabels can skip the binding lookup for text without
    // template parts.
    FPlainText[AIndex] = VOZIsTemplateConstant(AValue);
    Changed();
}

// ---- TVOZSliderWaveform ----

TVOZSliderWaveform::TVOZSliderWaveform(TComponent* AOwner, TNotifyEvent AOnChange)
    : TVOZOptionsPersistent(AOwner, AOnChange),
      FOffsets(TZOLRect::Create(TNotifyEvent(this, &TVOZSliderWaveform::PartChanged)))
{
    // Colours start as claNone, which IsColor rejects, so no waveform is requested or drawn until
    // a colour is set.
    for (TZOLResourceColor*& Color : FColors)
        Color = CreateResourceColor(this, claNone);
}

TVOZSliderWaveform::~TVOZSliderWaveform()
{
    for (TZOLResourceColor* Color : FColors)
        delete Color;
    delete FOffsets;
}

void TVOZSliderWaveform::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TVOZSliderWaveform*>(Source);
    if (!Other) {
        TVOZOptionsPersistent::Assign(Source);
        return;
    }
    // Five parts are copied, and each could raise its own change event. The handler is taken off
    // meanwhile, so the owner drops its cache once, after the whole set is consistent.
    const TNotifyEvent Saved = OnChange;
    OnChange = {};
    try {
        FOffsets->Assign(Other->FOffsets);
        for (Integer I = 0; I < 4; ++I)
            FColors[I]->Assign(Other->FColors[I]);
    } catch (...) {
        // The handler must come back on failure too, or later edits would go unnoticed. No change
        // is announced on this path.
        OnChange = Saved;
        throw;
    }
    OnChange = Saved;
    Changed();
}

// ---- TVOZSeekBar ----

TVOZSeekBar::TVOZSeekBar(TComponent* AOwner)
    : TVOZCustomTrackingSlider(AOwner), FColorSelection(CreateResourceColor(this, claNone)),
      FColorSelectionProgress(CreateResourceColor(this, claNone)), FSkinSelection(TVOZTexture::Create(this)),
      FTextLabels(TVOZSliderTextLabels::Create(this, TNotifyEvent(this, &TVOZSeekBar::LabelsChanged))),
      FWaveform(TVOZSliderWaveform::Create(this, TNotifyEvent(this, &TVOZSeekBar::WaveformChanged)))
{
    FSkinSelection->SetAvailableValues({TVOZTextureAssignedValue::atavColor});
    // Connected after construction and taken off again in the destructor before the texture is
    // deleted.
    FSkinSelection->OnChange = TNotifyEvent(this, &TVOZSeekBar::TextureChanged);
}

TVOZSeekBar::~TVOZSeekBar()
{
    // Region handles are GDI objects that no smart pointer here releases, so they are deleted by
    // hand.
    if (FMarkerRegion) DeleteObject(FMarkerRegion);
    FreeWaveformCache();
    FSkinSelection->OnChange = {};
    delete FWaveform;
    delete FTextLabels;
    delete FSkinSelection;
    delete FColorSelectionProgress;
    delete FColorSelection;
}

void TVOZSeekBar::BeforeDestruction()
{
    // The options are silenced before teardown begins, because their handlers query the bindings
    // and invalidate the control.
    FWaveform->OnChange = {};
    FTextLabels->OnChange = {};
    TVOZCustomTrackingSlider::BeforeDestruction();
}

void TVOZSeekBar::RegisterPins()
{
    TVOZCustomTrackingSlider::RegisterPins();
    // One handler serves both value pins, since RecalcLabels lays out the two labels together.
    const auto Labels = TVOZBindings::TChangeHandler([this] {
        RecalcLabels();
        Invalidate();
    });
    Bindings()->RegisterPin(u"DisplayValue1", Labels, 0);
    Bindings()->RegisterPin(u"DisplayValue2", Labels, 0);
    Bindings()->RegisterPin(u"Seleciton", TVOZBindings::TChangeHandler([this] {
                                // Refreshes the markers as well as the range, because both are
                                // read through this pin.
                                RecalcSelection();
                                Invalidate();
                            }),
                            0);
    Bindings()->RegisterPin(u"Waveform", TVOZBindings::TChangeHandler([this] { DropWaveform(); }), 0);
}

void TVOZSeekBar::BoundsChanged()
{
    TVOZCustomTrackingSlider::BoundsChanged();
    // The cached shape was requested for the old area, so it can't be reused. It is only dropped
    // here; the rectangles below are recomputed at once because hit testing and painting read them
    // directly.
    FreeWaveformCache();
    RecalcLabels();
    RecalcSelection();
}

bool TVOZSeekBar::HasHotTrackFrames()
{
    // Four frames are the threshold PaintTexturePart uses for its hover pair, so the two tests
    // must stay in step.
    return Skin()->FrameCount() >= 4 || FSkinSelection->FrameCount() >= 4;
}

void TVOZSeekBar::LabelsChanged(TObject*)
{
    RecalcLabels();
    Invalidate();
}

void TVOZSeekBar::WaveformChanged(TObject*)
{
    DropWaveform();
}

void TVOZSeekBar::DropWaveform()
{
    FreeWaveformCache();
    Invalidate();
}

void TVOZSeekBar::FreeWaveformCache()
{
    FWaveformCache.reset();
    // The handle is cleared as it is deleted, so a second call does nothing.
    if (FWaveformRegion) DeleteObject(std::exchange(FWaveformRegion, nullptr));
}

// ---- Labels ----

void TVOZSeekBar::RecalcLabels()
{
    static const UnicodeString Pins[2] = {u"DisplayValue1", u"DisplayValue2"};
    const TRect Area = Deflated(GetContentRect(), FTextLabels->Offsets()->Value());
    TVOZFont* Font = FTextLabels->Font();
    const bool HasColor = IsColor(Font->GetColor());
    for (Integer I = 0; I < 2; ++I) {
        UnicodeString Text = FTextLabels->Template(I);
        // Constant text is used as it stands; anything else goes through the binding, with the
        // template passed along.
        if (!FTextLabels->IsPlainText(I)) Text = Bindings()->GetValueAsText(Pins[I], Text);
        FLabelTexts[I] = LocalizeSkinText(Text);
        // An empty rectangle is the mark of a hidden label that painting tests for. It stays empty
        // when there is no text or the font has no colour.
        FLabelRects[I] = {};
        if (FLabelTexts[I].empty() || !HasColor) continue;
        const TSize Size = Font->MeasureText(FLabelTexts[I]);
        TPoint At;
        // The first label sits at the left or top edge, the second at the opposite one, both
        // centred across the bar. In an area from 0 to 200, two texts 40 wide start at 0 and 160.
        if (Vertical())
            At = {(Area.Left + Area.Right - Size.cx) / 2, I == 0 ? Area.Top : Area.Bottom - Size.cy};
        else
            At = {I == 0 ? Area.Left : Area.Right - Size.cx, (Area.Top + Area.Bottom - Size.cy) / 2};
        FLabelRects[I] = Bounds(At.X, At.Y, Size.cx, Size.cy);
    }
}

// ---- Selection and markers ----

template <class I> bool TVOZSeekBar::SelectionService(TInterfacePtr<I>& AService)
{
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    // The result is emptied first, so a failed lookup leaves no old service behind.
    AService.Reset();
    return Bindings()->QueryService(u"Seleciton", I::IID, Link, Service) && Supports(Service.get(), AService);
}

bool TVOZSeekBar::GetMarkers(TZOLFloatList* AList)
{
    TInterfacePtr<IVOZBindingServiceDataMarkers> Markers;
    return SelectionService(Markers) && Markers->GetMarkers(AList);
}

void TVOZSeekBar::RecalcSelection()
{
    // Cleared before the query, so a missing service or range leaves no old selection on screen.
    for (TRect& R : FSelectionRects)
        R = {};
    const Integer W = Width(), H = Height();
    if (TInterfacePtr<IVOZBindingServiceDataRange> Range;
        SelectionService(Range) && Range->GetRange(FSelectionStart, FSelectionFinish)) {
        TRect S, F, Remainder;
        // Positions are turned into pixels by the same routine that lays out the progress, which
        // keeps the selection edges aligned with it. The remainder is not needed.
        GetProgressRects(FSelectionStart, S, Remainder);
        GetProgressRects(FSelectionFinish, F, Remainder);
        if (Vertical()) {
            // The progress grows from the bottom: the selection lies between the finish and the start.
            FSelectionRects[0] = {0, S.Top, W, H};
            FSelectionRects[1] = {0, F.Top, W, S.Top};
            FSelectionRects[2] = {0, 0, W, F.Top};
        } else {
            // The three spans meet without gaps. If the start reaches x = 50 and the finish x =
            // 150 in a bar 200 wide, they cover 0 to 50, 50 to 150 and 150 to 200.
            FSelectionRects[0] = {0, 0, S.Right, H};
            FSelectionRects[1] = {S.Right, 0, F.Right, H};
            FSelectionRects[2] = {F.Right, 0, W, H};
        }
    }

    // Old markers go before the early return below, so a null FMarkerRects reliably means there
    // are none. Paint, SnapPosition and GetPositionText depend on that.
    FMarkerRects.reset();
    if (FMarkerRegion) DeleteObject(std::exchange(FMarkerRegion, nullptr));
    std::unique_ptr<TZOLFloatList> List(TZOLFloatList::Create());
    if (!GetMarkers(List.get()) || List->Count() == 0) return;
    const Integer Half = zoScaleByDpi(3, TargetDPI()) / 2;
    FMarkerRects.reset(TZOLRegionData::Create(List->Count()));
    for (Integer I = 0; I < List->Count(); ++I) {
        TRect P, Remainder;
        GetProgressRects(List->Items(I), P, Remainder);
        FMarkerRects->Rects()[I] =
            Vertical() ? TRect(0, P.Top - Half, W, P.Top) : TRect(P.Right - Half, 0, P.Right + Half, H);
    }
    // The region holds all markers at once; PaintMarkers uses it to limit the waveform to them.
    FMarkerRegion = FMarkerRects->CreateHandle();
}

float TVOZSeekBar::MarkerTolerance() const
{
    const Integer Length = Vertical() ? Height() : Width();
    // Avoids dividing by zero. A tolerance of 0 matches nothing, as the callers demand a distance
    // strictly below it.
    if (Length <= 0) return 0;
    // Converts three DPI-scaled pixels into the 0 to 100 position scale. On a bar 300 pixels long
    // at 96 DPI this gives 3 * 100 / 300 = 1, so a marker attracts positions less than one unit
    // away.
    return float(zoScaleByDpi(3, TargetDPI())) * 100.0f / float(Length);
}

void TVOZSeekBar::SnapPosition(float& APosition)
{
    if (FMarkerRects) {
        std::unique_ptr<TZOLFloatList> List(TZOLFloatList::Create());
        if (GetMarkers(List.get())) {
            const float Tolerance = MarkerTolerance();
            for (Integer I = 0; I < List->Count(); ++I)
                if (std::fabs(List->Items(I) - APosition) < Tolerance) {
                    APosition = List->Items(I);
                    return;
                }
        }
    }
    TVOZCustomTrackingSlider::SnapPosition(APosition);
}

UnicodeString TVOZSeekBar::GetPositionText(float APosition)
{
    // The selection has priority over markers, and both of its ends count as inside. While the
    // user drags, the plain position text is shown instead of the selection's hint; without a hint
    // service the search goes on to the markers.
    if (SelectionShown() && FSelectionStart <= APosition && APosition <= FSelectionFinish) {
        if (Tracking()) return TVOZCustomTrackingSlider::GetPositionText(APosition);
        if (TInterfacePtr<IVOZBindingServiceHint> Hint; SelectionService(Hint)) return Hint->GetHint();
    }
    if (TInterfacePtr<IVOZBindingServiceDataMarkers> Markers; FMarkerRects && SelectionService(Markers)) {
        std::unique_ptr<TZOLFloatList> List(TZOLFloatList::Create());
        if (Markers->GetMarkers(List.get())) {
            const float Tolerance = MarkerTolerance();
            for (Integer I = 0; I < List->Count(); ++I) {
                if (std::fabs(List->Items(I) - APosition) >= Tolerance) continue;
                // The list index doubles as the marker's index in the service, so the list must
                // not be sorted or filtered in between. A marker without text ends the search and
                // leaves the inherited text.
                if (UnicodeString Text; Markers->GetMarkerText(Text, I)) return Text;
                break;
            }
        }
    }
    return TVOZCustomTrackingSlider::GetPositionText(APosition);
}

// ---- Waveform ----

void TVOZSeekBar::FillWaveformCache(const TRect& AArea)
{
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    TInterfacePtr<IVOZBindingServiceDataRegion> Region;
    // Without a region service the cache stays null, and the callers draw no waveform.
    if (!Bindings()->QueryService(u"Waveform", IVOZBindingServiceDataRegion::IID, Link, Service) ||
        !Supports(Service.get(), Region))
        return;
    const std::unique_ptr<TZOLRegionData> Shape(Region->GetRegion(AArea, Vertical()));
    // A shape with too many rectangles is refused as a whole, not cut short.
    if (!Shape || Shape->Count() > MaxWaveformRects) return;
    // Clipping keeps the waveform within its offsets even if the service returns rectangles beyond
    // the requested area.
    FWaveformCache = ClipRegionData(*Shape, AArea);
    if (FWaveformCache) FWaveformRegion = FWaveformCache->CreateHandle();
}

// ---- Painting ----

void TVOZSeekBar::PaintTexturePart(TVOZRenderBuffer* ARenderer, TVOZTexture* ATexture, Integer AFrame,
                                   TAlphaColor AColor)
{
    TZOLSkinImageSetItem* Image = ATexture->Image();
    // With no usable image the part falls back to a flat colour. In both cases the whole client
    // area is drawn, and the caller's clip decides what shows.
    if (!Image || Image->IsEmpty()) {
        FillColor(ARenderer, GetClientRect(), AColor);
        return;
    }
    // Frames 0 and 1 are the remaining and played looks. Textures with four or more frames hold
    // the hover pair at 2 and 3, so a played part under the mouse uses 1 + 2 = 3.
    if (ATexture->FrameCount() >= 4 && (HoverState() & vshOverControl)) AFrame += 2;
    ARenderer->DrawTexture(GetClientRect(), ATexture, AFrame, 255);
}

void TVOZSeekBar::PaintWaveformAndLabels(TVOZRenderBuffer* ARenderer, TAlphaColor AWaveform,
                                         TAlphaColor AFont, HRGN AClip)
{
    // Taken from the rectangles, since RecalcLabels leaves them empty for hidden labels.
    const bool LabelsVisible = !FLabelRects[0].IsEmpty() || !FLabelRects[1].IsEmpty();
    const TAlphaColor Overlay = FTextLabels->OverlayColor()->GetValue();
    const TRect Client = GetClientRect();
    if (IsColor(AWaveform)) {
        const TRect Area = Deflated(Client, FWaveform->Offsets()->Value());
        if (ARenderer->RectVisible(Area)) {
            // Built on first use and shared by every span and marker pass until FreeWaveformCache
            // drops it, so it covers the full area and not just the current clip.
            if (!FWaveformCache) FillWaveformCache(Area);
            // The cached region can be filled directly when nothing has to be cut out: there is no
            // marker clip, and the labels are either hidden or get an overlay box painted over the
            // waveform.
            if (FWaveformCache && !AClip && (IsColor(Overlay) || !LabelsVisible)) {
                ARenderer->FillRegion(Client, FWaveformRegion, AWaveform, nullptr);
            } else if (FWaveformCache) {
                const HRGN Shape = CreateRectRgn(0, 0, 0, 0);
                // Works on a copy, because the cuts below would otherwise damage the cached region
                // for later passes.
                CombineRgn(Shape, FWaveformRegion, nullptr, RGN_COPY);
                for (const TRect& Label : FLabelRects) {
                    if (Label.IsEmpty()) continue;
                    TRect Box = Label;
                    // Leaves a margin of three pixels around the text: a label at {10, 5, 60, 20}
                    // clears {7, 2, 63, 23}. The overlay boxes further down use the same margin.
                    Box.Inflate(3, 3);
                    const HRGN Cut = CreateRectRgn(Box.Left, Box.Top, Box.Right, Box.Bottom);
                    CombineRgn(Shape, Shape, Cut, RGN_DIFF);
                    DeleteObject(Cut);
                }
                // Limits the shape to the markers, which have just been painted over the earlier
                // waveform.
                if (AClip) CombineRgn(Shape, Shape, AClip, RGN_AND);
                ARenderer->FillRegion(Client, Shape, AWaveform, nullptr);
                DeleteObject(Shape);
            }
        }
    }
    // A marker pass stops here, so only the span passes draw label boxes and text.
    if (!LabelsVisible || AClip) return;
    if (IsColor(Overlay))
        for (const TRect& Label : FLabelRects) {
            if (Label.IsEmpty()) continue;
            TRect Box = Label;
            Box.Inflate(3, 3);
            ARenderer->FillRectangle(Box, Overlay);
        }
    for (Integer I = 0; I < 2; ++I)
        if (!FLabelRects[I].IsEmpty())
            ARenderer->DrawText(FLabelRects[I], FLabelTexts[I],
                                TVOZFont::GetTempFont(FTextLabels->Font(), AFont), TAlignment::taLeftJustify,
                                TVerticalAlignment::taAlignTop, false);
}

void TVOZSeekBar::PaintSpan(TVOZRenderBuffer* ARenderer, const TRect& ARect, TVOZTexture* ATexture,
                            const TSpanColors& AColors, const TRect& AProgress, const TRect& ARemainder)
{
    TVOZSavedClip Span = nullptr;
    // A false result means nothing of the span is visible. Each successful IntersectClip must be
    // matched by RestoreClip, inner clips before outer ones.
    if (!ARenderer->IntersectClip(ARect, Span)) return;
    const bool Replace = ProgressFillingMode() == TVOZSkinFillMode::pfmReplace;
    // Outside replace mode the background runs under the whole span and the progress is laid over
    // it. In replace mode each part gets only its own frame, so nothing shows through a
    // translucent progress image.
    if (!Replace) PaintTexturePart(ARenderer, ATexture, 0, AColors.Color);
    if (TVOZSavedClip Part = nullptr; ARenderer->IntersectClip(ARemainder, Part)) {
        if (Replace) PaintTexturePart(ARenderer, ATexture, 0, AColors.Color);
        // Waveform and labels are drawn whole in both parts, each time with that part's colours;
        // the clip joins the halves at the progress edge.
        PaintWaveformAndLabels(ARenderer, AColors.Waveform, AColors.Font, nullptr);
        ARenderer->RestoreClip(Part);
    }
    if (TVOZSavedClip Part = nullptr; ARenderer->IntersectClip(AProgress, Part)) {
        PaintTexturePart(ARenderer, ATexture, 1, AColors.ColorProgress);
        PaintWaveformAndLabels(ARenderer, AColors.WaveformProgress, AColors.FontProgress, nullptr);
        ARenderer->RestoreClip(Part);
    }
    ARenderer->RestoreClip(Span);
}

void TVOZSeekBar::PaintMarkers(TVOZRenderBuffer* ARenderer, const TRect& AClip, Integer AFrame,
                               TAlphaColor AColor, TAlphaColor AWaveform)
{
    TVOZSavedClip Part = nullptr;
    if (!ARenderer->IntersectClip(AClip, Part)) return;
    for (Integer I = 0; I < FMarkerRects->Count(); ++I)
        if (TVOZSavedClip Marker = nullptr; ARenderer->IntersectClip(FMarkerRects->Rects()[I], Marker)) {
            PaintTexturePart(ARenderer, FSkinSelection, AFrame, AColor);
            ARenderer->RestoreClip(Marker);
        }
    // The marker texture has covered the waveform, so it is drawn again inside the marker region.
    // No font colour is needed because this pass draws no labels.
    PaintWaveformAndLabels(ARenderer, AWaveform, claNone, FMarkerRegion);
    ARenderer->RestoreClip(Part);
}

void TVOZSeekBar::Paint(TVOZRenderBuffer* ARenderer)
{
    // A disabled bar shows just its background, without progress, waveform, labels or markers.
    if (!Enabled()) {
        PaintTexturePart(ARenderer, Skin(), 0, Color()->GetValue());
        return;
    }
    TRect Progress, Remainder;
    GetProgressRects(DisplayPosition(), Progress, Remainder);
    const TAlphaColor Font = FTextLabels->Font()->GetColor();
    const TAlphaColor FontProgress = FTextLabels->FontProgress()->GetColor();
    // The first three values belong to the remaining part and the last three to the played part,
    // in the order PaintSpan reads them.
    const TSpanColors Normal{Color()->GetValue(),         FWaveform->GetColor(0)->GetValue(), Font,
                             ColorProgress()->GetValue(), FWaveform->GetColor(1)->GetValue(), FontProgress};
    if (SelectionShown()) {
        const TSpanColors Selected{
            FColorSelection->GetValue(),         FWaveform->GetColor(2)->GetValue(), Font,
            FColorSelectionProgress->GetValue(), FWaveform->GetColor(3)->GetValue(), FontProgress};
        PaintSpan(ARenderer, FSelectionRects[0], Skin(), Normal, Progress, Remainder);
        // In overlay mode the selection texture lies on top of the bar's own background, so that
        // background must be painted first.
        if (ProgressFillingMode() == TVOZSkinFillMode::pfmOverlay)
            if (TVOZSavedClip Saved = nullptr; ARenderer->IntersectClip(FSelectionRects[1], Saved)) {
                PaintTexturePart(ARenderer, Skin(), 0, Normal.Color);
                ARenderer->RestoreClip(Saved);
            }
        PaintSpan(ARenderer, FSelectionRects[1], FSkinSelection, Selected, Progress, Remainder);
        PaintSpan(ARenderer, FSelectionRects[2], Skin(), Normal, Progress, Remainder);
    } else {
        PaintSpan(ARenderer, GetClientRect(), Skin(), Normal, Progress, Remainder);
    }
    if (!FMarkerRects) return;
    // Markers come last to stay above the spans. They are painted twice, in the remaining and the
    // played area, so a marker crossed by the progress edge changes its look there.
    PaintMarkers(ARenderer, Remainder, 0, FColorSelection->GetValue(), FWaveform->GetColor(2)->GetValue());
    PaintMarkers(ARenderer, Progress, 1, FColorSelectionProgress->GetValue(),
                 FWaveform->GetColor(3)->GetValue());
}
