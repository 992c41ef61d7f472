#include "VOZ.Controls.Displays.SignalVisuals.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "XEV.Visualizer.h"

#include "OVIX.Visualization.h"

#include "ZOL.Graphics.h"

#include "RTL.Math.h"

#include <algorithm>
#include <span>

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

namespace {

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
    default:
        return AFrame.LogarithmicSpectrum[2];
    }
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
    for (TVOZTexture* Texture : {FPeakColumns, FPeakLimits})
        Texture->OnChange = TNotifyEvent(this, &TVOZSpectrumDisplay::TextureChanged);
    SetColumnsCount(20);
}

TVOZSpectrumDisplay::~TVOZSpectrumDisplay()
{
    for (TVOZTexture* Texture : {FPeakColumns, FPeakLimits}) {
        Texture->OnChange = {};
        delete Texture;
    }
    delete FRegion;
    delete FPeakColor;
}

// ---- Setters ----

void TVOZSpectrumDisplay::SetColumnsCount(Integer AValue)
{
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
    return MulDiv(AValue, TargetDPI(), 96);
}

void TVOZSpectrumDisplay::Layout()
{
    Integer Count = FColumnsCount;
    if (Count <= 0) return;
    const Integer Width = GetClientRect().Width();
    FColumnPitch = Width / Count;
    FColumnWidth = FColumnPitch - Scaled(FColumnsIndent);
    const TVOZCompatibilityMode Mode = VOZManager()->GetCompatibilityMode();
    if ((Mode == TVOZCompatibilityMode::cmvUndefined || Mode == TVOZCompatibilityMode::cmv300) &&
        FColumnWidth >= 1) {
        Count = std::min(Integer(std::lround(double(Width) / FColumnPitch)), MaxColumns);
        FColumnsCount = Count;
    }
    FRegion->SetCount(Count);
    FBandEdges.fill(0);
    TXEVVisualizer::CalculateBands(std::span<Integer>(FBandEdges.data(), size_t(Count)), Count, 255, 20000,
                                   1.5f);
    if (Count + 1 < 256) FBandEdges[size_t(Count)] = 255;
    // Outside numbers never lead a column past the 256 levels.
    Integer Lowest = 0;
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
    Layout();
    TImplements::DpiChanged();
}

// ---- Frames ----

bool TVOZSpectrumDisplay::UpdateColumns(const Word* ALevels, bool ASound)
{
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
            const Integer Next = Index + 1 < FBandEdges.size() ? FBandEdges[Index + 1] : 0;
            Word Most = ALevels[First];
            for (Integer J = First + 1; J < Next; ++J)
                Most = std::max(Most, ALevels[J]);
            Level = MulDiv(Most, Height, 65535);
        }
        auto NewColumn = SmallInt(std::max(Column - (ASound ? 5 : 2), Level));
        if (ColumnStep > 1) NewColumn = SmallInt(NewColumn - NewColumn % ColumnStep);
        auto NewPeak = SmallInt(std::clamp(Peak + Speed, 0, Height));
        if (NewColumn > NewPeak) {
            Speed = SmallInt((NewColumn - Column) / 3);
            NewPeak = NewColumn;
        }
        if (PeakStep > 1) NewPeak = SmallInt(NewPeak - NewPeak % PeakStep);
        if (Speed > 0)
            --Speed;
        else
            Speed = SmallInt(Peak < Height / 2 ? -2 : -1);
        Moved = Moved || NewColumn != Column || NewPeak != Peak;
        FColumns[Index] = NewColumn;
        FPeaks[Index] = NewPeak;
        FSpeeds[Index] = Speed;
    }
    return Moved;
}

void TVOZSpectrumDisplay::FrameReady(const TOVIXVisualData& AFrame)
{
    if (FEnabled != VOZVisualizationsEnabled) {
        FEnabled = VOZVisualizationsEnabled;
        Invalidate();
    }
    if (!FEnabled) return;
    if (UpdateColumns(LevelsOf(AFrame, FSource), AFrame.Reserved != 0)) Invalidate();
}

// ---- Painting ----

void TVOZSpectrumDisplay::FillColumns(TVOZRenderBuffer* ARenderer, TVOZTexture* ATexture, TAlphaColor AColor,
                                      const std::array<SmallInt, 256>& ATops, Integer AHeight)
{
    const Integer Bottom = GetClientRect().Height();
    TRect* Rects = FRegion->Rects();
    for (Integer I = 0; I < FRegion->Count(); ++I) {
        const Integer Top = Bottom - ATops[size_t(I)];
        Rects[I] = TRect(I * FColumnPitch, Top, I * FColumnPitch + FColumnWidth,
                         AHeight > 0 ? Top + AHeight : Bottom);
    }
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
    if (FPeakColumns->Image() || Paints(Color()->GetValue()))
        FillColumns(ARenderer, FPeakColumns, Color()->GetValue(), FColumns, 0);
    if (!FDisablePeaks && (FPeakLimits->Image() || Paints(FPeakColor->GetValue())))
        FillColumns(ARenderer, FPeakLimits, FPeakColor->GetValue(), FPeaks, Scaled(FPeakLimitsSegmentation));
}
