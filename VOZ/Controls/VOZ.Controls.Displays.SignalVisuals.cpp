/*
 * Draws sound: spectrum columns with falling peaks, a scrolling spectrogram and waveform, and a
 * display for a visualization service. For the first three, FrameReady turns a frame of levels or
 * samples into stored state, asks for a repaint when something changed, and painting then uses
 * that state. The scrolling displays share a base class that owns the picture and moves it left,
 * while their DrawColumn fills the newest column. The visualization display is a small state
 * machine: SetActive picks a target, ChangeState starts a slide or fade, and the animation's
 * destructor reports back through EndChange to settle the state.
 */
#include "VOZ.Controls.Displays.SignalVisuals.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "XEV.Visualizer.h"

#include "OVIX.Visualization.h"

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Forms.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>

// The defaults for the column count and the colours are set again in the constructor, so a change
// to a default here has to be made there too.
RTL_PUBLISH(TVOZSpectrumDisplay)
{
    P.Property(u"Color", &TVOZControl::Color, &TVOZControl::SetColor);
    P.Property(u"ColumnsCount", &TVOZSpectrumDisplay::ColumnsCount, &TVOZSpectrumDisplay::SetColumnsCount)
        .Default(20);
    P.Property(u"ColumnsIndent", &TVOZSpectrumDisplay::ColumnsIndent, &TVOZSpectrumDisplay::SetColumnsIndent)
        .Default(1);
    P.Property(u"DisablePeaks", &TVOZSpectrumDisplay::DisablePeaks, &TVOZSpectrumDisplay::SetDisablePeaks)
        .Default(false);
    P.Property(u"FlipHorizontally", &TVOZControl::FlipHorizontally, &TVOZControl::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZControl::FlipVertically, &TVOZControl::SetFlipVertically)
        .Default(false);
    P.Property(u"PeakColor", &TVOZSpectrumDisplay::PeakColor, &TVOZSpectrumDisplay::SetPeakColor);
    P.Property(u"PeakColumns", &TVOZSpectrumDisplay::PeakColumns, &TVOZSpectrumDisplay::SetPeakColumns);
    P.Property(u"PeakColumnsSegmentation", &TVOZSpectrumDisplay::PeakColumnsSegmentation,
               &TVOZSpectrumDisplay::SetPeakColumnsSegmentation)
        .Default(1);
    P.Property(u"PeakLimits", &TVOZSpectrumDisplay::PeakLimits, &TVOZSpectrumDisplay::SetPeakLimits);
    P.Property(u"PeakLimitsSegmentation", &TVOZSpectrumDisplay::PeakLimitsSegmentation,
               &TVOZSpectrumDisplay::SetPeakLimitsSegmentation)
        .Default(1);
    P.Property(u"Source", &TVOZSpectrumDisplay::Source, &TVOZSpectrumDisplay::SetSource);
}

RTL_PUBLISH(TVOZCustomSignalDisplay)
{
    P.Property(u"ColorBackground", &TVOZCustomSignalDisplay::ColorBackground,
               &TVOZCustomSignalDisplay::SetColorBackground);
    P.Property(u"ColorContent", &TVOZCustomSignalDisplay::ColorContent, &TVOZCustomSignalDisplay::SetColorContent);
    P.Property(u"ContentOffsets", &TVOZCustomSignalDisplay::ContentOffsets,
               &TVOZCustomSignalDisplay::SetContentOffsets);
    P.Property(u"FlipHorizontally", &TVOZControl::FlipHorizontally, &TVOZControl::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZControl::FlipVertically, &TVOZControl::SetFlipVertically)
        .Default(false);
    P.Property(u"Source", &TVOZCustomSignalDisplay::Source, &TVOZCustomSignalDisplay::SetSource)
        .Default(TVOZSignalSource::ssCommon);
}
RTL_REGISTER_CLASS(TVOZSpectrogramDisplay);
RTL_REGISTER_CLASS(TVOZWaveformDisplay);
RTL_REGISTER_CLASS(TVOZVisualDisplay);
RTL_DEFINE_CLASS(TVOZVisualDisplayBindings);
RTL_DEFINE_CLASS(TVOZVisualDisplayAnimation);
RTL_DEFINE_CLASS(TVOZVisualDisplayFadeAnimation);
RTL_DEFINE_CLASS(TVOZVisualDisplaySlideAnimation);

namespace {

constexpr TAlphaColor OpaqueBlack = TAlphaColor(0xFF000000);
constexpr TAlphaColor OpaqueWhite = TAlphaColor(0xFFFFFFFF);
constexpr TAlphaColor OpaqueYellow = TAlphaColor(0xFFFFFF00);

// A colour that paints: neither none nor the no-colour marker.
bool Paints(TAlphaColor AColor)
{
    return AColor != claNone && AColor != claDefault && Cardinal(AColor) != 0x00010203;
}

const Word* LevelsOf(const TOVIXVisualData& AFrame, TVOZSignalSource ASource)
{
    switch (ASource) {
    case TVOZSignalSource::ssLeft:
        return AFrame.LogarithmicSpectrum[0];
    case TVOZSignalSource::ssRight:
        return AFrame.LogarithmicSpectrum[1];
    // Index 2 serves ssCommon and also any unexpected value, so callers get a valid array in every
    // case.
    default:
        return AFrame.LogarithmicSpectrum[2];
    }
}

// A colour as a premultiplied pixel; all zero when fully transparent.
TZOLPixel32 PixelOf(TAlphaColor AColor)
{
    const auto Value = Cardinal(AColor);
    const auto A = Byte(Value >> 24);
    if (A == 0) return {};
    // The bytes go in the order blue, green, red, alpha. Half-transparent red, 0x80FF0000, has
    // alpha 128, and premultiplying lowers its red from 255 to about 128. Opaque colours skip that
    // step since it would not change them.
    TZOLPixel32 Result{Byte(Value), Byte(Value >> 8), Byte(Value >> 16), A};
    if (A < 255) TZOLColors::Premultiply(Result);
    return Result;
}

} // namespace

// ---- Life ----

TVOZSpectrumDisplay::TVOZSpectrumDisplay(TComponent* AOwner)
    : TImplements(AOwner), FPeakColor(CreateResourceColor(this, OpaqueYellow)),
      FPeakColumns(TVOZTexture::Create(this)), FPeakLimits(TVOZTexture::Create(this)),
      FRegion(TZOLRegionData::Create())
{
    SetStyleFlag(TVOZControlStyleFlag::vcsFixedSize, true);
    Color()->SetValue(OpaqueWhite);
    FPeakColor->SetValue(OpaqueYellow);
    // A texture change has to reach the display, because the textures are painted as part of its
    // content.
    for (TVOZTexture* Texture : {FPeakColumns, FPeakLimits})
        Texture->OnChange = TNotifyEvent(this, &TVOZSpectrumDisplay::TextureChanged);
    // Comes last because it runs Layout, which needs FRegion and the other members in place.
    SetColumnsCount(20);
}

TVOZSpectrumDisplay::~TVOZSpectrumDisplay()
{
    for (TVOZTexture* Texture : {FPeakColumns, FPeakLimits}) {
        // Unhooked before the delete, so that a texture going away cannot call back into a display
        // that is half destroyed.
        Texture->OnChange = {};
        delete Texture;
    }
    delete FRegion;
    delete FPeakColor;
}

// ---- Setters ----

void TVOZSpectrumDisplay::SetColumnsCount(Integer AValue)
{
    // No check for an equal value, as the setters below have: Layout may have replaced the stored
    // count with one of its own.
    FColumnsCount = std::clamp(AValue, 0, MaxColumns);
    Layout();
}

void TVOZSpectrumDisplay::SetColumnsIndent(Integer AValue)
{
    AValue = std::clamp(AValue, 0, 10);
    if (AValue == FColumnsIndent) return;
    FColumnsIndent = AValue;
    Layout();
}

void TVOZSpectrumDisplay::SetDisablePeaks(bool AValue)
{
    if (AValue == FDisablePeaks) return;
    FDisablePeaks = AValue;
    Invalidate();
}

void TVOZSpectrumDisplay::SetPeakColor(TZOLResourceColor* AValue)
{
    FPeakColor->Assign(AValue);
}

void TVOZSpectrumDisplay::SetPeakColumns(TVOZTexture* AValue)
{
    FPeakColumns->Assign(AValue);
}

void TVOZSpectrumDisplay::SetPeakLimits(TVOZTexture* AValue)
{
    FPeakLimits->Assign(AValue);
}

void TVOZSpectrumDisplay::SetPeakColumnsSegmentation(Integer AValue)
{
    AValue = std::clamp(AValue, 1, 100);
    if (AValue == FPeakColumnsSegmentation) return;
    FPeakColumnsSegmentation = AValue;
    Invalidate();
}

void TVOZSpectrumDisplay::SetPeakLimitsSegmentation(Integer AValue)
{
    AValue = std::clamp(AValue, 1, 100);
    if (AValue == FPeakLimitsSegmentation) return;
    FPeakLimitsSegmentation = AValue;
    Invalidate();
}

// ---- Layout ----

Integer TVOZSpectrumDisplay::Scaled(Integer AValue) const
{
    // Sizes are given for 96 DPI; 2 becomes 3 at 144 DPI.
    return MulDiv(AValue, TargetDPI(), 96);
}

void TVOZSpectrumDisplay::Layout()
{
    Integer Count = FColumnsCount;
    if (Count <= 0) return;
    const Integer Width = GetClientRect().Width();
    // Integer division leaves the remainder free at the right edge: 110 pixels for 20 columns give
    // a pitch of 5 and use 100 of them.
    FColumnPitch = Width / Count;
    FColumnWidth = FColumnPitch - Scaled(FColumnsIndent);
    const TVOZCompatibilityMode Mode = VOZManager()->GetCompatibilityMode();
    // In these modes the count is refitted so that the columns fill the width: with 110 pixels and
    // a pitch of 5 the count goes from 20 to 22. The test for a visible column also guarantees a
    // pitch above zero for the division. The result replaces FColumnsCount, so the next Layout
    // starts from it.
    if ((Mode == TVOZCompatibilityMode::cmvUndefined || Mode == TVOZCompatibilityMode::cmv300) &&
        FColumnWidth >= 1) {
        Count = std::min(Integer(std::lround(double(Width) / FColumnPitch)), MaxColumns);
        FColumnsCount = Count;
    }
    // UpdateColumns and FillColumns loop over the region's count, so this is the number of columns
    // that move and paint.
    FRegion->SetCount(Count);
    // Leftover edges of an earlier, larger count must not survive as the upper limit of a column.
    FBandEdges.fill(0);
    TXEVVisualizer::CalculateBands(std::span<Integer>(FBandEdges.data(), size_t(Count)), Count, 255, 20000,
                                   1.5f);
    if (Count + 1 < 256) FBandEdges[size_t(Count)] = 255;
    // Outside numbers never lead a column past the 256 levels.
    Integer Lowest = 0;
    // The edges are also made ascending, since UpdateColumns reads from one edge up to the next.
    // Edges 0, 3, 2, 300 become 0, 3, 3, 255; a column whose two edges are equal reads the single
    // level at its first edge.
    for (Integer I = 0; I <= std::min(Count, 255); ++I) {
        Integer& Edge = FBandEdges[size_t(I)];
        Edge = std::clamp(Edge, Lowest, 255);
        Lowest = Edge;
    }
    if (ComponentState().Contains(TComponentStateItem::csDesigning)) Invalidate();
}

void TVOZSpectrumDisplay::BoundsChanged()
{
    TImplements::BoundsChanged();
    Layout();
}

void TVOZSpectrumDisplay::DpiChanged()
{
    // The indent is scaled by DPI, so the column width has to be worked out again.
    Layout();
    TImplements::DpiChanged();
}

// ---- Frames ----

bool TVOZSpectrumDisplay::UpdateColumns(const Word* ALevels, bool ASound)
{
    // Works out one animation step for the columns and peaks and tells whether anything moved.
    // FColumns and FPeaks hold heights in pixels from the bottom, FSpeeds the pixels a peak moves
    // in the next frame.
    const Integer Height = GetClientRect().Height();
    const Integer ColumnStep = Scaled(FPeakColumnsSegmentation);
    const Integer PeakStep = Scaled(FPeakLimitsSegmentation);
    bool Moved = false;
    for (Integer I = 0; I < FRegion->Count(); ++I) {
        const auto Index = size_t(I);
        const SmallInt Column = FColumns[Index];
        const SmallInt Peak = FPeaks[Index];
        SmallInt Speed = FSpeeds[Index];
        Integer Level = 0;
        if (const Integer First = FBandEdges[Index]; ASound) {
            // The last array element has no successor; 0 keeps the loop below from running, so
            // that column uses its first level alone.
            const Integer Next = Index + 1 < FBandEdges.size() ? FBandEdges[Index + 1] : 0;
            Word Most = ALevels[First];
            for (Integer J = First + 1; J < Next; ++J)
                Most = std::max(Most, ALevels[J]);
            // The loudest level of the band stands for the whole column: 32768 of 65535 in a
            // display 100 pixels high gives 50.
            Level = MulDiv(Most, Height, 65535);
        }
        // A column jumps up at once but sinks by at most 5 pixels a frame, or 2 when there is no
        // sound. From 40 with a new level of 10 it goes to 35, and in silence to 38.
        auto NewColumn = SmallInt(std::max(Column - (ASound ? 5 : 2), Level));
        // Rounded down to whole segments: 35 with a step of 4 becomes 32.
        if (ColumnStep > 1) NewColumn = SmallInt(NewColumn - NewColumn % ColumnStep);
        auto NewPeak = SmallInt(std::clamp(Peak + Speed, 0, Height));
        // A column that overtakes its peak throws it upwards with a third of its own rise. With
        // column 10, peak 12, speed -1 and level 40, the peak lands on 40 with speed 10, which
        // drops to 9 below; the next frame lifts it to 49 while the column starts to sink.
        if (NewColumn > NewPeak) {
            Speed = SmallInt((NewColumn - Column) / 3);
            NewPeak = NewColumn;
        }
        if (PeakStep > 1) NewPeak = SmallInt(NewPeak - NewPeak % PeakStep);
        // A rising peak loses one pixel of speed per frame. Once the speed is used up it falls, by
        // 2 pixels a frame in the lower half of the display and by 1 above it.
        if (Speed > 0)
            --Speed;
        else
            Speed = SmallInt(Peak < Height / 2 ? -2 : -1);
        // Compared after rounding to segments, so movement within one segment causes no repaint.
        Moved = Moved || NewColumn != Column || NewPeak != Peak;
        FColumns[Index] = NewColumn;
        FPeaks[Index] = NewPeak;
        FSpeeds[Index] = Speed;
    }
    return Moved;
}

void TVOZSpectrumDisplay::FrameReady(const TOVIXVisualData& AFrame)
{
    // VOZVisualizationsEnabled is a global switch without a notification here, so it is polled on
    // frames. The one repaint on a change makes the columns vanish or come back.
    if (FEnabled != VOZVisualizationsEnabled) {
        FEnabled = VOZVisualizationsEnabled;
        Invalidate();
    }
    if (!FEnabled) return;
    // A nonzero Reserved is taken as the sign that the frame carries sound; otherwise the levels
    // are not read and the columns just sink. Once everything has settled, UpdateColumns returns
    // false and repainting stops.
    if (UpdateColumns(LevelsOf(AFrame, FSource), AFrame.Reserved != 0)) Invalidate();
}

// ---- Painting ----

void TVOZSpectrumDisplay::FillColumns(TVOZRenderBuffer* ARenderer, TVOZTexture* ATexture, TAlphaColor AColor,
                                      const std::array<SmallInt, 256>& ATops, Integer AHeight)
{
    // Both passes reuse the region's rectangles, so each call fills them anew. AHeight 0 gives
    // bars down to the bottom, a positive one gives strips of that height. With height 100, pitch
    // 5 and width 4, column 2 at level 30 covers 10, 70, 14, 100; with AHeight 2 it ends at 72.
    const Integer Bottom = GetClientRect().Height();
    TRect* Rects = FRegion->Rects();
    for (Integer I = 0; I < FRegion->Count(); ++I) {
        const Integer Top = Bottom - ATops[size_t(I)];
        Rects[I] = TRect(I * FColumnPitch, Top, I * FColumnPitch + FColumnWidth,
                         AHeight > 0 ? Top + AHeight : Bottom);
    }
    // Without an image the plain colour is used and the texture is left out.
    const bool Textured = ATexture->Image() != nullptr;
    ARenderer->FillRegionData(GetClientRect(), FRegion, AColor, Textured ? ATexture : nullptr);
}

void TVOZSpectrumDisplay::Paint(TVOZRenderBuffer* ARenderer)
{
    ARenderer->DrawTexture(GetClientRect(), Skin(), 0, 255);
}

void TVOZSpectrumDisplay::PaintContent(TVOZRenderBuffer* ARenderer)
{
    if (!FEnabled || FRegion->Count() == 0) return;
    // The peaks come second so that they lie on top of the columns. A pass with neither an image
    // nor a paintable colour is skipped.
    if (FPeakColumns->Image() || Paints(Color()->GetValue()))
        FillColumns(ARenderer, FPeakColumns, Color()->GetValue(), FColumns, 0);
    if (!FDisablePeaks && (FPeakLimits->Image() || Paints(FPeakColor->GetValue())))
        FillColumns(ARenderer, FPeakLimits, FPeakColor->GetValue(), FPeaks, Scaled(FPeakLimitsSegmentation));
}

// ---- Signal displays ----

TVOZCustomSignalDisplay::TVOZCustomSignalDisplay(TComponent* AOwner)
    : TImplements(AOwner), FColorBackground(CreateResourceColor(this, OpaqueBlack)),
      FColorContent(CreateResourceColor(this, OpaqueWhite)), FPicture(CreateRenderBuffer(0, 0)),
      FContentOffsets(TZOLRect::Create(TNotifyEvent(this, &TVOZCustomSignalDisplay::OffsetsChanged)))
{
    // Fills the cached pixels right away, since DrawColumn and ResizePicture read those and not
    // the colour objects.
    UpdateColors();
}

TVOZCustomSignalDisplay::~TVOZCustomSignalDisplay()
{
    delete FColorContent;
    delete FColorBackground;
    delete FContentOffsets;
    delete FPicture;
}

void TVOZCustomSignalDisplay::SetColorBackground(TZOLResourceColor* AValue)
{
    FColorBackground->Assign(AValue);
}

void TVOZCustomSignalDisplay::SetColorContent(TZOLResourceColor* AValue)
{
    FColorContent->Assign(AValue);
}

void TVOZCustomSignalDisplay::SetContentOffsets(TZOLRect* AValue)
{
    FContentOffsets->Assign(AValue);
}

void TVOZCustomSignalDisplay::UpdateColors()
{
    FBackgroundPixel = PixelOf(FColorBackground->GetValue());
    FContentPixel = PixelOf(FColorContent->GetValue());
    // Decides in PaintContent between blending the picture and the plain copy, which is enough
    // when both colours are opaque.
    FTranslucent = FBackgroundPixel.A < 255 || FContentPixel.A < 255;
}

void TVOZCustomSignalDisplay::DoResourceChanged()
{
    // The colours can come from resources, so the cached pixels are refreshed before the inherited
    // handling.
    UpdateColors();
    TImplements::DoResourceChanged();
}

void TVOZCustomSignalDisplay::UpdateContentRect()
{
    // The offsets are given for 96 DPI: 10 becomes 15 at 144 DPI. Large offsets can make the
    // rectangle negative, which ResizePicture takes as empty.
    const TRect& Offsets = FContentOffsets->Value();
    const Integer Dpi = TargetDPI();
    const TRect Client = GetClientRect();
    FContentRect = TRect(Client.Left + MulDiv(Offsets.Left, Dpi, 96), Client.Top + MulDiv(Offsets.Top, Dpi, 96),
                         Client.Right - MulDiv(Offsets.Right, Dpi, 96),
                         Client.Bottom - MulDiv(Offsets.Bottom, Dpi, 96));
}

void TVOZCustomSignalDisplay::OffsetsChanged(TObject*)
{
    // The rectangle comes first because ResizePicture takes its size from it.
    UpdateContentRect();
    ResizePicture();
    Invalidate();
}

void TVOZCustomSignalDisplay::BoundsChanged()
{
    TImplements::BoundsChanged();
    // The picture itself is resized later, by the next frame or paint, whichever comes first.
    UpdateContentRect();
}

void TVOZCustomSignalDisplay::DpiChanged()
{
    TImplements::DpiChanged();
    UpdateContentRect();
}

void TVOZCustomSignalDisplay::ResizePicture()
{
    const Integer Width = std::max(FContentRect.Width(), 0);
    const Integer Height = std::max(FContentRect.Height(), 0);
    if (FPicture->Width() == Width && FPicture->Height() == Height) return;
    // Old takes over the previous buffer and frees it on return, after its pixels have been
    // copied.
    const std::unique_ptr<TVOZRenderBuffer> Old(std::exchange(FPicture, CreateRenderBuffer(Width, Height)));
    std::fill_n(FPicture->Colors(), FPicture->ColorCount(), FBackgroundPixel);
    if (!FPicture->Empty() && !Old->Empty()) {
        // The history stays aligned to the right edge, where the newest column is. From 100 to 80
        // pixels the Shift is -20, so the 20 oldest columns are dropped and the rest starts at 0;
        // from 80 to 100 it is 20, and the new space on the left keeps the background.
        const Integer Shift = Width - Old->Width();
        const Integer FirstKept = std::max(-Shift, 0);
        const Integer Columns = Old->Width() - FirstKept;
        for (Integer Y = 0; Y < std::min(Height, Old->Height()); ++Y)
            std::memcpy(FPicture->Colors() + Y * Width + FirstKept + Shift,
                        Old->Colors() + Y * Old->Width() + FirstKept, size_t(Columns) * sizeof(TZOLPixel32));
    }
    FIdleCount = std::min(FIdleCount, Width);
}

void TVOZCustomSignalDisplay::FrameReady(const TOVIXVisualData& AFrame)
{
    // Bounds and DPI changes leave the picture at its old size, so it is adapted before the column
    // is drawn.
    ResizePicture();
    if (FPicture->Empty()) return;
    const Integer Width = FPicture->Width();
    // One move of the whole picture scrolls every row: each row's first pixel lands at the end of the row
    // above, in the column drawn next.
    if (FIdleCount < Width)
        std::memmove(FPicture->Colors(), FPicture->Colors() + 1,
                     size_t(FPicture->ColorCount() - 1) * sizeof(TZOLPixel32));
    // The last column overwrites what the move left there: the first pixels of the rows below.
    const bool Signal = DrawColumn(TRect(Width - 1, 0, Width, FPicture->Height()), AFrame);
    // Counts silent columns. After Width of them the picture is plain background and scrolling
    // would change nothing. With a width of 3, silent frames count 1, 2, 3 with a repaint each;
    // the next one reaches 4 and both scrolling and repainting stop until a signal resets the
    // count.
    FIdleCount = Signal ? 0 : std::min(FIdleCount + 1, Width + 1);
    if (FIdleCount <= Width) Invalidate();
}

void TVOZCustomSignalDisplay::PaintContent(TVOZRenderBuffer* ARenderer)
{
    ResizePicture();
    if (FPicture->Empty()) return;
    if (FTranslucent)
        ARenderer->DrawBuffer(FContentRect, FPicture, 255);
    else
        ARenderer->CopyRect(FPicture, FPicture->GetClientRect(), FContentRect);
}

bool TVOZSpectrogramDisplay::DrawColumn(const TRect& AColumn, const TOVIXVisualData& AFrame)
{
    const Word* Levels = LevelsOf(AFrame, Source());
    const auto& T = TZOLColors::PremultiplyTable;
    const TZOLPixel32 Back = BackgroundPixel();
    const TZOLPixel32 Fore = ContentPixel();
    const Integer Stride = Picture()->Width();
    const Integer Height = AColumn.Height();
    TZOLPixel32* Pixel = Picture()->Colors() + AColumn.Top * Stride + AColumn.Left;
    bool Signal = false;
    for (Integer Y = 0; Y < Height; ++Y, Pixel += Stride) {
        // The top row shows the highest level, 255; with 100 rows, row 50 reads level 127. The
        // high byte of the word becomes the strength I, so levels below 256 count as silence.
        const auto I = Byte(Levels[255 - MulDiv(255, Y, Height)] >> 8);
        Signal = Signal || I > 0;
        // Full strength of an opaque colour hides the background, so no mixing is needed.
        if (I == 255 && Fore.A == 255) {
            *Pixel = Fore;
            continue;
        }
        // Lays the content colour over the background with strength I; both pixels are
        // premultiplied, so alpha is mixed like the colours. Opaque white over opaque black at I =
        // 128 gives K = 127 and a grey of 128 with alpha 255. The limit of 255 catches table
        // values that round up to one too many.
        const auto K = Byte(255 - T[Fore.A][I]);
        const auto Mix = [&](Byte ABack, Byte AFore) { return Byte(std::min(T[ABack][K] + T[AFore][I], 255)); };
        *Pixel = {Mix(Back.B, Fore.B), Mix(Back.G, Fore.G), Mix(Back.R, Fore.R), Mix(Back.A, Fore.A)};
    }
    return Signal;
}

bool TVOZWaveformDisplay::DrawColumn(const TRect& AColumn, const TOVIXVisualData& AFrame)
{
    float Value = 0;
    switch (Source()) {
    case TVOZSignalSource::ssLeft:
        Value = AFrame.Waveform[0][0];
        break;
    case TVOZSignalSource::ssRight:
        Value = AFrame.Waveform[1][0];
        break;
    case TVOZSignalSource::ssCommon:
        Value = std::max(AFrame.Waveform[0][0], AFrame.Waveform[1][0]);
        break;
    }
    const Integer Height = AColumn.Height();
    // Samples come from plug-ins: anything beyond the column (or no number) is clipped.
    const float Scaled = std::fabs(Value) * float(Height);
    // The limit is applied before the conversion, because turning an out-of-range float into an
    // integer is undefined. A value that is not a number fails the comparison and gives no bar.
    const auto Bar = Integer(std::nearbyint(Scaled >= 0 ? std::min(Scaled, float(Height)) : 0));
    // The bar is centred: 0.5 in a column of 100 gives 50 pixels from row 25 to row 74.
    const Integer Top = (AColumn.Top + AColumn.Bottom - Bar) / 2;
    const Integer Stride = Picture()->Width();
    TZOLPixel32* Pixel = Picture()->Colors() + AColumn.Top * Stride + AColumn.Left;
    for (Integer Y = AColumn.Top; Y < AColumn.Bottom; ++Y, Pixel += Stride)
        *Pixel = Y >= Top && Y < Top + Bar ? ContentPixel() : BackgroundPixel();
    return Bar > 0;
}

// ---- Visual display animations ----

TVOZVisualDisplayAnimation::TVOZVisualDisplayAnimation(TVOZVisualDisplay* ADisplay, Byte ATargetState)
    : TVOZAnimation(static_cast<IZOLAnimateControl*>(ADisplay), TZOLAnimatorCrossFade::Create(), Duration),
      FDisplay(ADisplay), FTargetState(ATargetState)
{
    // The picture at the start is kept in Frame1, which therefore needs its size before it is
    // rendered.
    Frame1()->Resize(ADisplay->GetClientRect());
    ADisplay->RenderVisualization(Frame1());
}

TVOZVisualDisplayAnimation::~TVOZVisualDisplayAnimation()
{
    // Runs however the animation ends. EndChange tells from its pointer whether the animation
    // finished or was replaced by the display.
    FDisplay->EndChange(this);
}

TVOZVisualDisplayFadeAnimation::TVOZVisualDisplayFadeAnimation(TVOZVisualDisplay* ADisplay)
    : TVOZVisualDisplayAnimation(ADisplay, TVOZVisualDisplay::vdsSwitching)
{}

void TVOZVisualDisplayFadeAnimation::DrawTo(TVOZRenderBuffer* ARenderer)
{
    // The new visualization keeps running during the fade, so it is rendered afresh for each draw
    // and laid over the still snapshot with growing opacity.
    Frame2()->Resize(Frame1()->GetClientRect());
    Display()->RenderVisualization(Frame2());
    ARenderer->DrawBuffer(Frame1()->GetClientRect(), Frame1(), 255);
    ARenderer->DrawBuffer(Frame2()->GetClientRect(), Frame2(), Byte(std::lround(Progress() * 255)));
}

TVOZVisualDisplaySlideAnimation::TVOZVisualDisplaySlideAnimation(TVOZVisualDisplay* ADisplay, Byte ATargetState,
                                                                 Integer AFrom, Integer ATo)
    : TVOZVisualDisplayAnimation(ADisplay, ATargetState), FFrom(AFrom), FTo(ATo)
{}

void TVOZVisualDisplaySlideAnimation::DrawTo(TVOZRenderBuffer* ARenderer)
{
    const TRect Client = Display()->GetClientRect();
    // Offset and opacity both follow from Q. For a height of 200 and Q = 0.25, a start moves the
    // idle texture to -50 with the visualization at 64 of 255; a stop puts the texture at -150
    // with the visualization at 191.
    const float Q = std::clamp(Progress(), 0.0f, 1.0f);
    ARenderer->FillRectangle(Client, OpaqueBlack);
    auto Alpha = Integer(std::lround(Q * 255));
    if (FFrom < FTo) Alpha = 255 - Alpha;
    // A start shows the live visualization; a stop fades out the snapshot, since by then the
    // service may have nothing more to draw.
    if (FFrom > FTo) Display()->RenderVisualization(Frame1());
    ARenderer->DrawBuffer(Client, Frame1(), Byte(Alpha));
    TVOZSavedClip Saved = nullptr;
    // The idle texture is partly outside the display during the slide and must not paint over its
    // surroundings. When nothing is left to paint, there is no clip to restore.
    if (!ARenderer->IntersectClip(Client, Saved)) return;
    TRect Idle = Client;
    Idle.Offset(0, FFrom + Integer(std::lround(Q * float(FTo - FFrom))));
    Display()->DrawIdle(ARenderer, Idle);
    ARenderer->RestoreClip(Saved);
}

// ---- Visual display ----

TVOZVisualDisplay::TVOZVisualDisplay(TComponent* AOwner) : TImplements(AOwner), FPicture(CreateRenderBuffer(0, 0))
{}

TVOZVisualDisplay::~TVOZVisualDisplay()
{
    delete std::exchange(FAnimation, nullptr);
    delete FPicture;
}

void TVOZVisualDisplay::BeforeDestruction()
{
    // Animations point at this display and call EndChange when destroyed, so they must be gone
    // while it is still intact. If Stop has already freed the running one, EndChange has cleared
    // FAnimation and the delete does nothing.
    TVOZAnimations::Stop(this);
    delete std::exchange(FAnimation, nullptr);
    TImplements::BeforeDestruction();
}

TVOZBindings* TVOZVisualDisplay::CreateBindings()
{
    return TVOZVisualDisplayBindings::Create(this);
}

void TVOZVisualDisplay::ImageServiceChanged()
{
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    // Cleared first, so that a failed query leaves no old service in use.
    FService.Reset();
    if (Bindings()->QueryService(u"DisplayValue", IVOZBindingServiceImage::IID, Link, Service))
        (void)Supports(Service.get(), FService);
}

void TVOZVisualDisplay::DropImageService()
{
    FService.Reset();
    // Without a service there is nothing to show, so the display goes back to its idle texture.
    SetActive(false);
}

TInterfacePtr<IVOZBindingServiceVisual> TVOZVisualDisplay::VisualService() const
{
    TInterfacePtr<IVOZBindingServiceVisual> Result;
    // The image service may also offer the visual interface; the result is null if it does not or
    // if there is no service, and callers test for that.
    if (FService) (void)Supports(FService.get(), Result);
    return Result;
}

TCustomForm* TVOZVisualDisplay::GetOwnerForm()
{
    return IsVisibleInTree() ? dynamic_cast<TCustomForm*>(GetForm()) : nullptr;
}

void TVOZVisualDisplay::DisplayValueChanged()
{
    SetActive(FService && FService->HasImage());
    TImplements::DisplayValueChanged();
}

void TVOZVisualDisplay::SetActive(bool AValue)
{
    // Bindings can still be reset during destruction, and no new animation may start then.
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    // An idle display that stays idle has nothing to slide down.
    if (!AValue && !FActive && FState == vdsIdle) return;
    // Must be worked out before FActive changes: going from active to active means another
    // visualization and gives a fade, while inactive to active gives a slide.
    const Byte Target = !AValue ? vdsStopping : FActive ? vdsSwitching : vdsStarting;
    FActive = AValue;
    ChangeState(Target);
}

void TVOZVisualDisplay::ChangeState(Byte ATarget)
{
    // A change already under way towards the same target carries on without starting over.
    if (ATarget == FState) return;
    // FAnimation is null by the time the destructor calls EndChange, so the old animation cannot
    // overwrite the state set below.
    delete std::exchange(FAnimation, nullptr);
    // With animations off or the bindings refreshing, the display goes straight to the state the
    // animation would have ended in.
    if (!zoUIAnimationsEnabled() || Bindings()->Refreshing()) {
        FState = ATarget == vdsStopping ? vdsIdle : vdsShowing;
        Invalidate();
        return;
    }
    FState = ATarget;
    const Integer Height = GetClientRect().Height();
    switch (ATarget) {
    case vdsStarting:
        // The idle texture moves up and out of view for a start, and comes back down from above
        // for a stop.
        FAnimation = TVOZVisualDisplaySlideAnimation::Create(this, ATarget, 0, -Height);
        break;
    case vdsStopping:
        FAnimation = TVOZVisualDisplaySlideAnimation::Create(this, ATarget, -Height, 0);
        break;
    default:
        FAnimation = TVOZVisualDisplayFadeAnimation::Create(this);
        break;
    }
    FAnimation->Run();
}

void TVOZVisualDisplay::EndChange(TVOZVisualDisplayAnimation* AAnimation)
{
    // False for an animation the display itself has discarded; just the current one may settle the
    // state.
    if (AAnimation != FAnimation) return;
    FAnimation = nullptr;
    FState = AAnimation->TargetState() == vdsStopping ? vdsIdle : vdsShowing;
    Invalidate();
}

void TVOZVisualDisplay::FrameReady(const TOVIXVisualData&)
{
    // The idle texture does not depend on the sound, so frames cause no repaint there.
    if (FState != vdsIdle) Invalidate();
}

void TVOZVisualDisplay::BoundsChanged()
{
    TImplements::BoundsChanged();
    // Drops the pixels at once; Paint gives the picture its new size when the visualization is
    // next shown.
    FPicture->Resize(0, 0);
    if (FService) FService->BoundsChanged();
}

// ---- Painting ----

void TVOZVisualDisplay::RenderVisualization(TVOZRenderBuffer* APicture)
{
    if (APicture->Empty()) return;
    if (FService) {
        FService->Draw(APicture, APicture->GetClientRect());
        // The picture is copied to the screen or used as a layer of a fade, so alpha values left
        // by the service must not show through.
        APicture->MakeOpaque();
    } else
        std::fill_n(APicture->Colors(), APicture->ColorCount(), TZOLPixel32{0, 0, 0, 255});
}

void TVOZVisualDisplay::DrawIdle(TVOZRenderBuffer* ARenderer, const TRect& R)
{
    ARenderer->DrawTexture(R, Skin(), 0, 255);
}

void TVOZVisualDisplay::Paint(TVOZRenderBuffer* ARenderer)
{
    switch (FState) {
    case vdsIdle:
        DrawIdle(ARenderer, GetClientRect());
        break;
    case vdsShowing:
        FPicture->Resize(GetClientRect());
        RenderVisualization(FPicture);
        ARenderer->CopyRect(FPicture, FPicture->GetClientRect(), FPicture->GetClientRect());
        break;
    default:
        // During a change the animation does the whole painting, including the idle texture and
        // the visualization.
        if (FAnimation) FAnimation->DrawTo(ARenderer);
        break;
    }
}

// ---- Input ----

TVOZMouseButtons TVOZVisualDisplay::GetMouseButtons()
{
    // Adds the middle button, so that its clicks can reach the visualization through MouseUp.
    return TImplements::GetMouseButtons() | voMouseButton(TMouseButton::mbMiddle);
}

void TVOZVisualDisplay::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    if (AButton == TMouseButton::mbLeft && AShift.Contains(TShiftStateItem::ssDouble))
        if (const auto Visual = VisualService()) Visual->ToggleFullScreen();
    TImplements::MouseDown(AButton, AShift, APoint);
}

void TVOZVisualDisplay::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // The inherited handler can run actions that destroy this control. Guard is therefore tested
    // before Width and Height are read.
    const TVOZScopedWeakReference<TVOZVisualDisplay> Guard(this);
    TImplements::MouseUp(AButton, AShift, APoint);
    if (!Guard.Get() || AButton == TMouseButton::mbRight || Width() < 1 || Height() < 1) return;
    // The position is passed as a fraction of the size: X = 50 in a width of 200 gives 0.25. The
    // size test above rules out a division by zero.
    if (const auto Visual = VisualService())
        Visual->Click(float(APoint.X) / float(Width()), float(APoint.Y) / float(Height()), AButton);
}

bool TVOZVisualDisplay::HitTestPoint(const TVOZHitTestInfo& AInfo)
{
    using enum TVOZCompatibilityMode;
    const TVOZCompatibilityMode Mode = VOZManager()->GetCompatibilityMode();
    // In these modes an active visualization takes the mouse over its whole area, whatever the
    // inherited test would say.
    if (FActive && (Mode == cmvUndefined || Mode == cmv300 || Mode == cmv350)) return true;
    return TImplements::HitTestPoint(AInfo);
}

// ---- Bindings ----

void TVOZVisualDisplayBindings::PinChanged(const UnicodeString& APinName)
{
    // The service is renewed first, so that the inherited handling finds the one that belongs to
    // the new pin value.
    if (zoSameText(APinName, u"DisplayValue")) static_cast<TVOZVisualDisplay*>(Owner())->ImageServiceChanged();
    TVOZCustomDisplayBindings::PinChanged(APinName);
}

void TVOZVisualDisplayBindings::ResetState()
{
    TVOZCustomDisplayBindings::ResetState();
    // Dropping the service also starts the return to the idle state, which makes no sense for an
    // owner that is being destroyed.
    if (!IsDestroying()) static_cast<TVOZVisualDisplay*>(Owner())->DropImageService();
}
