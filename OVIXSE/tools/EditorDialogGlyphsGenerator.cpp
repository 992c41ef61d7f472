// Writes the glyph strips of the editor's dialogs, each a horizontal strip of 16 x 16 glyphs:
//
//   EditorDialogGlyphsGenerator <output folder>
//
// writes RCDATA/DEFAULT_IMAGE_LIST.png (the default glyph list of skin popup menus, in the order of the glyph
// slots that the menu glyph editor lists), PNG/OVIXSE_PROVIDER_GLYPHS.png (the custom providers editor's
// mark of faulty bindings) and PNG/OVIXSE_MENU_ITEM_GLYPHS.png (the custom context menu editor's item,
// separator and link).

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The glyphs below use literal coordinates laid out for a cell of 16, so changing this constant
// alone moves and clips the cells but does not scale the drawings.
constexpr int GlyphSize = 16;
constexpr double Pi = std::numbers::pi;

// The first point starts the path and the others extend it. The fill closes the shape in the
// current colour and clears the path, so the next helper starts from an empty one.
void Polygon(cairo_t* Cr, std::initializer_list<std::pair<double, double>> APoints)
{
    bool First = true;
    for (const auto& [X, Y] : APoints) {
        if (First)
            cairo_move_to(Cr, X, Y);
        else
            cairo_line_to(Cr, X, Y);
        First = false;
    }
    cairo_close_path(Cr);
    cairo_fill(Cr);
}

// Width and round caps come from the context that WriteStrip sets up: at a width of 1.4 the stroke
// reaches 0.7 beyond both end points.
void Line(cairo_t* Cr, double X1, double Y1, double X2, double Y2)
{
    cairo_move_to(Cr, X1, Y1);
    cairo_line_to(Cr, X2, Y2);
    cairo_stroke(Cr);
}

void Bar(cairo_t* Cr, double X, double Y, double W, double H)
{
    cairo_rectangle(Cr, X, Y, W, H);
    cairo_fill(Cr);
}

// cairo_arc draws a line from a pending current point to the start of the arc, so this needs an
// empty path, which the other helpers leave behind by filling or stroking.
void Ring(cairo_t* Cr, double X, double Y, double R)
{
    cairo_arc(Cr, X, Y, R, 0, 2 * Pi);
    cairo_stroke(Cr);
}

// Stays left of x = 9, which leaves the right part of the cell for the arcs of the volume glyph or
// the cross of the mute glyph.
void Speaker(cairo_t* Cr)
{
    Polygon(Cr, {{2, 6}, {5, 6}, {9, 2.5}, {9, 13.5}, {5, 10}, {2, 10}});
}

using TGlyph = std::function<void(cairo_t*)>;

// Each glyph in its 16 x 16 cell, drawn in the current colour.
const std::vector<TGlyph> MenuGlyphs = {
    [](cairo_t* Cr) {
        Polygon(Cr, {{4, 2.5}, {13, 8}, {4, 13.5}});
    },                                                               // play
    [](cairo_t* Cr) { Bar(Cr, 4, 3, 3, 10), Bar(Cr, 9, 3, 3, 10); }, // pause
    [](cairo_t* Cr) { Bar(Cr, 3.5, 3.5, 9, 9); },                    // stop
    [](cairo_t* Cr) {
        Bar(Cr, 3, 3, 2, 10), Polygon(Cr, {{13, 3}, {5.5, 8}, {13, 13}});
    }, // previous
    [](cairo_t* Cr) {
        Bar(Cr, 11, 3, 2, 10), Polygon(Cr, {{3, 3}, {10.5, 8}, {3, 13}});
    },                // next
    [](cairo_t* Cr) { // open file
        // One outline with its top right corner cut off. Nothing is stroked until the path is
        // closed, so the joins are rounded as well.
        cairo_move_to(Cr, 3.5, 1.5), cairo_line_to(Cr, 9.5, 1.5), cairo_line_to(Cr, 12.5, 4.5);
        cairo_line_to(Cr, 12.5, 14.5), cairo_line_to(Cr, 3.5, 14.5), cairo_close_path(Cr), cairo_stroke(Cr);
    },
    [](cairo_t* Cr) {
        Polygon(Cr, {{1.5, 4}, {6, 4}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 13}, {1.5, 13}});
    },                                                               // folder
    [](cairo_t* Cr) { Bar(Cr, 7, 2, 2, 12), Bar(Cr, 2, 7, 12, 2); }, // add
    [](cairo_t* Cr) { Bar(Cr, 2, 7, 12, 2); },                       // remove
    [](cairo_t* Cr) {                                                // shuffle
        Line(Cr, 2, 4.5, 12, 11.5), Line(Cr, 2, 11.5, 12, 4.5);
        Polygon(Cr, {{11, 2}, {15, 4.5}, {11, 7}}), Polygon(Cr, {{11, 9}, {15, 11.5}, {11, 14}});
    },
    [](cairo_t* Cr) { // repeat
        // With y pointing down, angles grow clockwise. The arc runs from 54 to 342 degrees and
        // leaves a gap on the right, next to the arrowhead.
        cairo_arc(Cr, 8, 8, 5, 0.3 * Pi, 1.9 * Pi), cairo_stroke(Cr);
        Polygon(Cr, {{11, 1.5}, {15, 4.5}, {10.5, 6}});
    },
    [](cairo_t* Cr) { // volume
        Speaker(Cr);
        // Each arc has its own stroke, because a second arc added to the same path would be joined
        // to the first by a straight line.
        cairo_arc(Cr, 9, 8, 3, -0.3 * Pi, 0.3 * Pi), cairo_stroke(Cr);
        cairo_arc(Cr, 9, 8, 5.5, -0.3 * Pi, 0.3 * Pi), cairo_stroke(Cr);
    },
    [](cairo_t* Cr) {
        Speaker(Cr), Line(Cr, 10.5, 5.5, 14.5, 10.5), Line(Cr, 10.5, 10.5, 14.5, 5.5);
    },                // mute
    [](cairo_t* Cr) { // equalizer
        Bar(Cr, 2, 8, 2, 6), Bar(Cr, 5.5, 3, 2, 11), Bar(Cr, 9, 6, 2, 8), Bar(Cr, 12.5, 10, 2, 4);
    },
    [](cairo_t* Cr) { // playlist
        for (double Y : {3.5, 7.5, 11.5})
            Line(Cr, 6, Y, 14.5, Y);
        // The bullets start at Y - 1 and are 2 high, so each is centred on the line of its row.
        for (double Y : {3.5, 7.5, 11.5})
            Bar(Cr, 1.5, Y - 1, 2, 2);
    },
    [](cairo_t* Cr) {
        Bar(Cr, 2, 2.5, 2.5, 11), Bar(Cr, 6, 2.5, 2.5, 11),
            Polygon(Cr, {{10, 3.5}, {12, 3}, {14.5, 13}, {12.5, 13.5}});
    },                // library
    [](cairo_t* Cr) { // settings
        Ring(Cr, 8, 8, 2.5);
        for (int I = 0; I < 8; ++I) {
            // Eight teeth, 45 degrees apart, run from radius 4.5 to 6.5; they start on the outer
            // ring drawn after the loop.
            const double A = I * Pi / 4;
            Line(Cr, 8 + 4.5 * std::cos(A), 8 + 4.5 * std::sin(A), 8 + 6.5 * std::cos(A),
                 8 + 6.5 * std::sin(A));
        }
        Ring(Cr, 8, 8, 4.5);
    },
    [](cairo_t* Cr) { Ring(Cr, 8, 8, 6.5), Bar(Cr, 7, 7, 2, 5), Bar(Cr, 7, 4, 2, 2); }, // information
    [](cairo_t* Cr) { Ring(Cr, 6.5, 6.5, 4.5), Line(Cr, 10, 10, 14.5, 14.5); },         // search
    [](cairo_t* Cr) {                                                                   // favourite
        cairo_move_to(Cr, 8, 1.5);
        for (int I = 1; I < 10; ++I) {
            // Even points lie on the outer radius and odd ones on the inner. For I = 5 the angle
            // is a quarter turn downwards and R is 2.8, which gives the notch at the bottom, (8,
            // 11.3).
            const double A = -Pi / 2 + I * Pi / 5, R = I % 2 ? 2.8 : 6.5;
            cairo_line_to(Cr, 8 + R * std::cos(A), 8.5 + R * std::sin(A));
        }
        cairo_close_path(Cr), cairo_fill(Cr);
    },
};

const std::vector<TGlyph> ProviderGlyphs = {
    [](cairo_t* Cr) { // faulty bindings: a warning sign
        // Replaces the grey that WriteStrip sets before each glyph. The white mark has to follow
        // the triangle, or the triangle would cover it.
        cairo_set_source_rgb(Cr, 0.90, 0.62, 0.10);
        Polygon(Cr, {{8, 1.5}, {15, 14.5}, {1, 14.5}});
        cairo_set_source_rgb(Cr, 1, 1, 1);
        Bar(Cr, 7.2, 5.5, 1.6, 5), Bar(Cr, 7.2, 11.5, 1.6, 1.6);
    },
};

const std::vector<TGlyph> MenuItemGlyphs = {
    [](cairo_t* Cr) { // item
        cairo_rectangle(Cr, 1.5, 3.5, 13, 9), cairo_stroke(Cr);
        Bar(Cr, 4, 7, 8, 2);
    },
    [](cairo_t* Cr) { Bar(Cr, 1, 7, 14, 1.5); }, // separator
    [](cairo_t* Cr) {                            // link
        // Two half circles, open towards each other. The lines after them join their ends at y = 5
        // and y = 11 into one long loop.
        cairo_arc(Cr, 5.5, 8, 3, 0.5 * Pi, 1.5 * Pi), cairo_stroke(Cr);
        cairo_arc(Cr, 10.5, 8, 3, -0.5 * Pi, 0.5 * Pi), cairo_stroke(Cr);
        Line(Cr, 5.5, 5, 8, 5), Line(Cr, 5.5, 11, 8, 11), Line(Cr, 8, 5, 10.5, 5), Line(Cr, 8, 11, 10.5, 11);
        Line(Cr, 5.5, 8, 10.5, 8);
    },
};

// Returns false when the file cannot be written, for example when its folder does not exist, since
// no folder is created here. A surface that could not be created turns the drawing calls into
// no-ops and also ends as a failed write.
bool WriteStrip(const std::vector<TGlyph>& AGlyphs, const std::string& AFileName)
{
    const int Count = int(AGlyphs.size());
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, GlyphSize * Count, GlyphSize);
    cairo_t* Cr = cairo_create(Surface);
    cairo_set_line_width(Cr, 1.4);
    cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
    for (int I = 0; I < Count; ++I) {
        // The save and restore pair confines the clip, the translation and any colour a glyph sets
        // to its own cell.
        cairo_save(Cr);
        // The clip is set before the translation, so it is given in strip coordinates: glyph 2
        // gets x from 32 to 48. It keeps round caps and wide strokes out of the neighbouring
        // cells.
        cairo_rectangle(Cr, I * GlyphSize, 0, GlyphSize, GlyphSize);
        cairo_clip(Cr);
        cairo_translate(Cr, I * GlyphSize, 0);
        cairo_set_source_rgb(Cr, 0.30, 0.30, 0.30);
        AGlyphs[size_t(I)](Cr);
        cairo_restore(Cr);
    }
    cairo_destroy(Cr);
    const bool Ok = cairo_surface_write_to_png(Surface, AFileName.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(Surface);
    if (!Ok) std::fprintf(stderr, "cannot write %s\n", AFileName.c_str());
    return Ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string Folder = argv[1];
    // The && stops at the first strip that fails, so later ones are not written. The exit code is
    // then 1, while a wrong argument count gives 2.
    const bool Ok = WriteStrip(MenuGlyphs, Folder + "/RCDATA/DEFAULT_IMAGE_LIST.png") &&
                    WriteStrip(ProviderGlyphs, Folder + "/PNG/OVIXSE_PROVIDER_GLYPHS.png") &&
                    WriteStrip(MenuItemGlyphs, Folder + "/PNG/OVIXSE_MENU_ITEM_GLYPHS.png");
    return Ok ? 0 : 1;
}
