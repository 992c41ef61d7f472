// Writes the built-in pictures of the data-library views as PNG files:
//
//   LibraryImagesGenerator <output folder>
//
// writes TJEBGROUPPINGTREE-ALPHABETICINDEX.png (the index bar's background, one frame with a grip along
// its bottom edge), TJEBGROUPPINGTREE-ALPHABETICINDEX-CELL.png (four 16 x 16 frames stacked vertically:
// normal, hot, selected or pressed, disabled) and TJEBGROUPPINGTREE-ALPHABETICINDEX-SCROLLERS.png (eight
// 9 x 6 arrows stacked vertically: up in the four states, then down in the four states), and the table
// view's TJEBTABLEVIEW-FILTERBUTTON.png (two 15 x 16 funnels: outlined for no filter, filled for an active
// one) and TJEBTABLEVIEW-MARKS.png (six 12 x 12 stars: empty, filled and automatic, then the same for
// selected rows), and the filter editor's CUSTOMFILTER_EDITOR_IMAGES.png, _150.png and _200.png (three
// square images of 16, 24 and 32 pixels stacked vertically: add a condition, add a group, remove).

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

struct TColour
{
    double R, G, B, A;
};

void SetColour(cairo_t* Cr, const TColour& AColour)
{
    cairo_set_source_rgba(Cr, AColour.R, AColour.G, AColour.B, AColour.A);
}

// Draws AHeight-high frames one below the other into a new surface and writes it.
template <class TDraw>
void WritePicture(const std::string& AFileName, int AWidth, int AFrameHeight, int AFrames, TDraw&& ADraw)
{
    cairo_surface_t* Surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, AWidth, AFrameHeight * AFrames);
    cairo_t* Cr = cairo_create(Surface);
    for (int Frame = 0; Frame < AFrames; ++Frame) {
        cairo_save(Cr);
        cairo_translate(Cr, 0, Frame * AFrameHeight);
        ADraw(Cr, Frame);
        cairo_restore(Cr);
    }
    cairo_destroy(Cr);
    const cairo_status_t Status = cairo_surface_write_to_png(Surface, AFileName.c_str());
    cairo_surface_destroy(Surface);
    if (Status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + AFileName);
}

void RoundedRectangle(cairo_t* Cr, double X, double Y, double W, double H, double Radius)
{
    cairo_new_sub_path(Cr);
    cairo_arc(Cr, X + W - Radius, Y + Radius, Radius, -1.5708, 0);
    cairo_arc(Cr, X + W - Radius, Y + H - Radius, Radius, 0, 1.5708);
    cairo_arc(Cr, X + Radius, Y + H - Radius, Radius, 1.5708, 3.14159);
    cairo_arc(Cr, X + Radius, Y + Radius, Radius, 3.14159, 4.71239);
    cairo_close_path(Cr);
}

// The bar: a pale fill, a line at the top, and three dots centred in the bottom 4 pixels as the grip.
void DrawBackground(cairo_t* Cr, int)
{
    SetColour(Cr, {0.965, 0.965, 0.965, 1});
    cairo_paint(Cr);
    SetColour(Cr, {0.80, 0.80, 0.80, 1});
    cairo_rectangle(Cr, 0, 0, 24, 1);
    cairo_rectangle(Cr, 0, 23, 24, 1);
    cairo_fill(Cr);
    SetColour(Cr, {0.60, 0.60, 0.60, 1});
    for (int I = 0; I < 3; ++I)
        cairo_rectangle(Cr, 9 + I * 2, 21, 1, 1);
    cairo_fill(Cr);
}

// A cell: nothing in the normal state, a light frame when hot, a filled frame when selected, grey when
// disabled.
void DrawCell(cairo_t* Cr, int AFrame)
{
    static const TColour Fills[] = {
        {1, 1, 1, 0}, {0.85, 0.92, 1, 1}, {0.70, 0.83, 0.98, 1}, {0.92, 0.92, 0.92, 1}};
    static const TColour Borders[] = {
        {0, 0, 0, 0}, {0.55, 0.72, 0.92, 1}, {0.25, 0.50, 0.85, 1}, {0.80, 0.80, 0.80, 1}};
    RoundedRectangle(Cr, 0.5, 0.5, 15, 15, 2);
    SetColour(Cr, Fills[AFrame]);
    cairo_fill_preserve(Cr);
    SetColour(Cr, Borders[AFrame]);
    cairo_set_line_width(Cr, 1);
    cairo_stroke(Cr);
}

// An arrow pointing up (frames 0-3) or down (4-7); its colour follows the state.
void DrawScroller(cairo_t* Cr, int AFrame)
{
    static const TColour Inks[] = {
        {0.35, 0.35, 0.35, 1}, {0.10, 0.35, 0.75, 1}, {0.05, 0.20, 0.55, 1}, {0.72, 0.72, 0.72, 1}};
    const bool Down = AFrame >= 4;
    SetColour(Cr, Inks[AFrame % 4]);
    if (Down) {
        cairo_move_to(Cr, 0.5, 1);
        cairo_line_to(Cr, 8.5, 1);
        cairo_line_to(Cr, 4.5, 5);
    } else {
        cairo_move_to(Cr, 0.5, 5);
        cairo_line_to(Cr, 8.5, 5);
        cairo_line_to(Cr, 4.5, 1);
    }
    cairo_close_path(Cr);
    cairo_fill(Cr);
}

// A funnel: its outline without a filter, filled with one.
void DrawFilterButton(cairo_t* Cr, int AFrame)
{
    cairo_move_to(Cr, 2.5, 3.5);
    cairo_line_to(Cr, 12.5, 3.5);
    cairo_line_to(Cr, 8.5, 8.5);
    cairo_line_to(Cr, 8.5, 12.5);
    cairo_line_to(Cr, 6.5, 11.5);
    cairo_line_to(Cr, 6.5, 8.5);
    cairo_close_path(Cr);
    if (AFrame == 1) {
        SetColour(Cr, {0.20, 0.45, 0.85, 1});
        cairo_fill_preserve(Cr);
    }
    SetColour(Cr, AFrame == 1 ? TColour{0.10, 0.30, 0.65, 1} : TColour{0.45, 0.45, 0.45, 1});
    cairo_set_line_width(Cr, 1);
    cairo_stroke(Cr);
}

// A five-pointed star in a 12-pixel cell: 0 empty, 1 filled, 2 automatic (pale); 3 to 5 the same for
// selected rows, darker so that they stand out on the pale selection colour.
void DrawMark(cairo_t* Cr, int AFrame)
{
    for (int I = 0; I < 10; ++I) {
        const double Angle = -1.5708 + I * 3.14159 / 5;
        const double Radius = I % 2 == 0 ? 5.5 : 2.3;
        const double X = 6 + Radius * std::cos(Angle), Y = 6.4 + Radius * std::sin(Angle);
        if (I == 0)
            cairo_move_to(Cr, X, Y);
        else
            cairo_line_to(Cr, X, Y);
    }
    cairo_close_path(Cr);
    const bool Selected = AFrame >= 3;
    switch (AFrame % 3) {
    case 0:
        SetColour(Cr, Selected ? TColour{0.45, 0.30, 0.15, 0.7} : TColour{0.55, 0.55, 0.55, 0.55});
        cairo_set_line_width(Cr, 1);
        cairo_stroke(Cr);
        break;
    case 1:
        SetColour(Cr, Selected ? TColour{0.80, 0.40, 0.00, 1} : TColour{0.95, 0.65, 0.10, 1});
        cairo_fill(Cr);
        break;
    default:
        SetColour(Cr, Selected ? TColour{0.85, 0.60, 0.30, 1} : TColour{0.95, 0.80, 0.50, 1});
        cairo_fill(Cr);
    }
}

// The filter editor's buttons, drawn on a 16-unit grid scaled to the image: 0 a green plus, 1 a group
// frame with a green plus at its corner, 2 a red cross.
void DrawFilterEditorImage(cairo_t* Cr, int AFrame, double AScale)
{
    static const TColour Green{0.13, 0.58, 0.20, 1};
    cairo_scale(Cr, AScale, AScale);
    cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
    const auto Plus = [&](double X, double Y, double Half) {
        cairo_move_to(Cr, X - Half, Y);
        cairo_line_to(Cr, X + Half, Y);
        cairo_move_to(Cr, X, Y - Half);
        cairo_line_to(Cr, X, Y + Half);
        SetColour(Cr, Green);
        cairo_set_line_width(Cr, 2.2);
        cairo_stroke(Cr);
    };
    switch (AFrame) {
    case 0:
        Plus(8, 8, 5);
        break;
    case 1:
        RoundedRectangle(Cr, 1.5, 3.5, 10, 9, 1.5);
        SetColour(Cr, {0.25, 0.45, 0.75, 1});
        cairo_set_line_width(Cr, 1.2);
        cairo_stroke(Cr);
        cairo_arc(Cr, 11.5, 11.5, 4.2, 0, 6.2832);
        SetColour(Cr, {1, 1, 1, 1});
        cairo_fill(Cr);
        Plus(11.5, 11.5, 3);
        break;
    default:
        cairo_move_to(Cr, 4, 4);
        cairo_line_to(Cr, 12, 12);
        cairo_move_to(Cr, 12, 4);
        cairo_line_to(Cr, 4, 12);
        SetColour(Cr, {0.80, 0.15, 0.12, 1});
        cairo_set_line_width(Cr, 2.2);
        cairo_stroke(Cr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::string Folder = std::string(argv[1]) + "/";
        WritePicture(Folder + "TJEBGROUPPINGTREE-ALPHABETICINDEX.png", 24, 24, 1, DrawBackground);
        WritePicture(Folder + "TJEBGROUPPINGTREE-ALPHABETICINDEX-CELL.png", 16, 16, 4, DrawCell);
        WritePicture(Folder + "TJEBGROUPPINGTREE-ALPHABETICINDEX-SCROLLERS.png", 9, 6, 8, DrawScroller);
        WritePicture(Folder + "TJEBTABLEVIEW-FILTERBUTTON.png", 15, 16, 2, DrawFilterButton);
        WritePicture(Folder + "TJEBTABLEVIEW-MARKS.png", 12, 12, 6, DrawMark);
        for (const auto& [Suffix, Size] : {std::pair{"", 16}, std::pair{"_150", 24}, std::pair{"_200", 32}})
            WritePicture(
                Folder + "CUSTOMFILTER_EDITOR_IMAGES" + Suffix + ".png", Size, Size, 3,
                [Scale = Size / 16.0](cairo_t* Cr, int AFrame) { DrawFilterEditorImage(Cr, AFrame, Scale); });
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s: %s\n", argv[0], E.what());
        return 1;
    }
    return 0;
}
