// Writes the data of the editor's live preview: the cover that the emulated album-art service shows and
// about ten seconds of visual frames that the emulated visual provider replays.
//
//   PreviewDataGenerator <output folder>
//
// writes <output folder>/DEFAULTCOVERART.png and <output folder>/DEFAULTVISUALDATA.bin. The frames carry a
// sine sweep that moves up and down the bands: a peak in the spectrum, a sine in the waveforms whose
// frequency follows it, and peak levels that breathe with it.

#include "OVIX.Visualization.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

constexpr int FrameCount = 300; // 33 ms apart
constexpr double FramePeriod = 0.033;
constexpr double SweepPeriod = 5.0;
constexpr int CoverSize = 256;

bool WriteCover(const std::string& AFileName)
{
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, CoverSize, CoverSize);
    cairo_t* Cr = cairo_create(Surface);
    cairo_pattern_t* Sky = cairo_pattern_create_linear(0, 0, CoverSize, CoverSize);
    cairo_pattern_add_color_stop_rgb(Sky, 0, 0.12, 0.16, 0.32);
    cairo_pattern_add_color_stop_rgb(Sky, 1, 0.55, 0.20, 0.45);
    cairo_set_source(Cr, Sky);
    cairo_paint(Cr);
    cairo_pattern_destroy(Sky);
    // A record with its grooves and label.
    const double C = CoverSize / 2.0;
    cairo_set_source_rgb(Cr, 0.06, 0.06, 0.07);
    cairo_arc(Cr, C, C, C * 0.82, 0, 2 * std::numbers::pi);
    cairo_fill(Cr);
    cairo_set_line_width(Cr, 1);
    for (double R = C * 0.36; R < C * 0.8; R += 6) {
        cairo_set_source_rgba(Cr, 1, 1, 1, 0.07);
        cairo_arc(Cr, C, C, R, 0, 2 * std::numbers::pi);
        cairo_stroke(Cr);
    }
    cairo_set_source_rgb(Cr, 0.95, 0.62, 0.18);
    cairo_arc(Cr, C, C, C * 0.3, 0, 2 * std::numbers::pi);
    cairo_fill(Cr);
    cairo_set_source_rgb(Cr, 0.06, 0.06, 0.07);
    cairo_arc(Cr, C, C, C * 0.04, 0, 2 * std::numbers::pi);
    cairo_fill(Cr);
    cairo_destroy(Cr);
    const bool Ok = cairo_surface_write_to_png(Surface, AFileName.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(Surface);
    return Ok;
}

void FillFrame(TOVIXVisualData& AFrame, int AIndex)
{
    const double T = AIndex * FramePeriod;
    // 0..1 and back over the sweep period.
    const double Sweep = (1 - std::cos(2 * std::numbers::pi * T / SweepPeriod)) / 2;
    const double Centre = Sweep * 255;
    const double Level = 0.55 + 0.35 * std::sin(2 * std::numbers::pi * T * 1.5);
    for (int C = 0; C < 2; ++C)
        AFrame.Peaks[C] = float(Level * (C == 0 ? 1.0 : 0.9));
    for (int C = 0; C < 3; ++C)
        for (int B = 0; B < 256; ++B) {
            const double D = (B - Centre) / 14;
            const double Value = Level * std::exp(-D * D) + 0.04 * (1 - B / 255.0);
            AFrame.Spectrum[C][B] = float(Value);
            AFrame.LogarithmicSpectrum[C][B] = Word(std::lround(std::fmin(Value, 1.0) * 65535));
        }
    const double Cycles = 2 + Sweep * 22;
    for (int C = 0; C < 2; ++C)
        for (int S = 0; S < 512; ++S)
            AFrame.Waveform[C][S] =
                float(Level * std::sin(2 * std::numbers::pi * (Cycles * S / 512.0 + T * 3) + C * 0.6));
    // The frames carry sound: the spectrum displays read their levels.
    AFrame.Reserved = 1;
}

bool WriteFrames(const std::string& AFileName)
{
    std::FILE* File = std::fopen(AFileName.c_str(), "wb");
    if (!File) return false;
    bool Ok = true;
    for (int I = 0; I < FrameCount && Ok; ++I) {
        TOVIXVisualData Frame{};
        FillFrame(Frame, I);
        Ok = std::fwrite(&Frame, sizeof(Frame), 1, File) == 1;
    }
    return std::fclose(File) == 0 && Ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: PreviewDataGenerator <output folder>\n");
        return 2;
    }
    const std::string Folder = argv[1];
    if (!WriteCover(Folder + "/DEFAULTCOVERART.png") || !WriteFrames(Folder + "/DEFAULTVISUALDATA.bin")) {
        std::fprintf(stderr, "PreviewDataGenerator: cannot write into %s\n", Folder.c_str());
        return 1;
    }
    return 0;
}
