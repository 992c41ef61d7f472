// Writes the pictures of the editor data module (one glyph sheet per image-list family, size and look)
// and of the component palette (its background, button faces, separator and glyphs), as PNG files.
//
//   SkinEditorPicturesGenerator <output folder> [<preview PNG>]
//
// writes <output folder>/PNG/<sheet>.png for every sheet named by SkinEditorSheetName and
// <output folder>/BITMAP/PALETTEBAR_*.png and COMPONENT_*.png; the preview shows every picture, light above dark.

#include "SkinEditorComponentPictures.h"
#include "SkinEditorPictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Draws every picture with cairo on transparent image surfaces, saves each one as a PNG and keeps
// it in memory for an optional preview page. The tables in the shared header drive main:
// image-list families go through Sheet and DrawGlyph, palette and tab pictures through
// PalettePicture, and component pictures through ComponentGlyph and ComponentTexture. Each of
// these returns a surface that main owns, hands to Write and then puts in the preview list, which
// holds one cairo reference per entry until the end. The drawing helpers share nothing but the
// cairo context, so its colour, line width and pending path carry over from one call to the next.
struct TColour
{
    // Components run from 0 to 1, as cairo expects. A colour given with three values is opaque,
    // because A falls back to 1.
    double R, G, B, A = 1;
};

// The inks are named after the look they are drawn for, not their own brightness: LightInk is a
// dark grey for light grounds, DarkInk a pale grey for dark ones. The other three colours are the
// same in both looks.
constexpr TColour LightInk{0.25, 0.25, 0.25};
constexpr TColour DarkInk{0.88, 0.88, 0.88};
constexpr TColour Accent{0.20, 0.55, 0.90};
constexpr TColour Warm{0.86, 0.55, 0.11};
constexpr TColour Alert{0.85, 0.25, 0.25};

void SetColour(cairo_t* Cr, const TColour& AColour)
{
    cairo_set_source_rgba(Cr, AColour.R, AColour.G, AColour.B, AColour.A);
}

// Strokes with whatever colour, width and dash are current. The stroke is centred on the
// rectangle's edge, so half the line width falls outside the given box.
void Box(cairo_t* Cr, double X, double Y, double W, double H)
{
    cairo_rectangle(Cr, X, Y, W, H);
    cairo_stroke(Cr);
}

void Line(cairo_t* Cr, double X1, double Y1, double X2, double Y2)
{
    cairo_move_to(Cr, X1, Y1);
    cairo_line_to(Cr, X2, Y2);
    cairo_stroke(Cr);
}

// A half circle over the top with its head at AToX. The arc runs from left to right in either
// case; only Dir, and so the head, tells undo from redo. Arrow(12, 4, 9) has its centre at (8, 10)
// and radius 4, and the head strokes go from (4, 10) to (6.5, 8) and (3.5, 7).
void Arrow(cairo_t* Cr, double AFromX, double AToX, double AY)
{
    const double Dir = AToX > AFromX ? 1 : -1;
    cairo_arc(Cr, (AFromX + AToX) / 2, AY + 1, std::abs(AToX - AFromX) / 2, M_PI, 2 * M_PI);
    cairo_stroke(Cr);
    Line(Cr, AToX, AY + 1, AToX - Dir * 2.5, AY - 1);
    Line(Cr, AToX, AY + 1, AToX + Dir * 0.5, AY - 2);
}

// The body spans x from 3.5 to 12.5. The closed shackle stands on x 5 and 11; the open one is
// moved 3 units to the right, onto 8 and 14, so one foot hangs clear of the body. The shackle
// takes its thickness from the line width the caller has set.
void Padlock(cairo_t* Cr, const TColour& AInk, bool AOpen)
{
    SetColour(Cr, AInk);
    cairo_rectangle(Cr, 3.5, 7.5, 9, 6.5);
    cairo_fill(Cr);
    cairo_arc(Cr, AOpen ? 11 : 8, 7, 3, M_PI, 2 * M_PI);
    cairo_stroke(Cr);
}

// One glyph in a 16-unit box; the context is scaled to the cell.
void DrawGlyph(cairo_t* Cr, TSkinEditorGlyph AGlyph, const TColour& AInk)
{
    // Defaults for every glyph; a case that needs another colour, width or dash overrides them
    // after this point. Sheet wraps each call in a save and restore, so such changes don't reach
    // the next cell.
    SetColour(Cr, AInk);
    cairo_set_line_width(Cr, 1.3);
    cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
    switch (AGlyph) {
    case TSkinEditorGlyph::sgNew:
        cairo_move_to(Cr, 3.5, 1.5);
        cairo_line_to(Cr, 9.5, 1.5);
        cairo_line_to(Cr, 12.5, 4.5);
        cairo_line_to(Cr, 12.5, 14.5);
        cairo_line_to(Cr, 3.5, 14.5);
        cairo_close_path(Cr);
        cairo_stroke(Cr);
        SetColour(Cr, Warm);
        Line(Cr, 11, 9, 15, 9);
        Line(Cr, 13, 7, 13, 11);
        break;
    case TSkinEditorGlyph::sgOpen:
        cairo_move_to(Cr, 1.5, 3.5);
        cairo_line_to(Cr, 5.5, 3.5);
        cairo_line_to(Cr, 7, 5);
        cairo_line_to(Cr, 13.5, 5);
        cairo_line_to(Cr, 13.5, 13.5);
        cairo_line_to(Cr, 1.5, 13.5);
        cairo_close_path(Cr);
        cairo_stroke(Cr);
        SetColour(Cr, Warm);
        Line(Cr, 3, 8, 12, 8);
        break;
    case TSkinEditorGlyph::sgSave:
        Box(Cr, 2.5, 2.5, 11, 11);
        cairo_rectangle(Cr, 5, 2.5, 6, 4);
        cairo_fill(Cr);
        SetColour(Cr, Accent);
        cairo_rectangle(Cr, 4.5, 9, 7, 4);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgUndo:
        Arrow(Cr, 12, 4, 9);
        break;
    case TSkinEditorGlyph::sgRedo:
        Arrow(Cr, 4, 12, 9);
        break;
    case TSkinEditorGlyph::sgCut:
        cairo_arc(Cr, 5, 12, 2, 0, 2 * M_PI);
        cairo_stroke(Cr);
        cairo_arc(Cr, 11, 12, 2, 0, 2 * M_PI);
        cairo_stroke(Cr);
        Line(Cr, 6, 10.5, 11, 2);
        Line(Cr, 10, 10.5, 5, 2);
        break;
    case TSkinEditorGlyph::sgCopy:
        Box(Cr, 2.5, 2.5, 8, 9);
        SetColour(Cr, Accent);
        Box(Cr, 5.5, 5.5, 8, 9);
        break;
    case TSkinEditorGlyph::sgPaste:
        Box(Cr, 3.5, 2.5, 9, 12);
        SetColour(Cr, Warm);
        cairo_rectangle(Cr, 6, 1.5, 4, 2.5);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgDelete:
        SetColour(Cr, Alert);
        cairo_set_line_width(Cr, 1.8);
        Line(Cr, 4, 4, 12, 12);
        Line(Cr, 12, 4, 4, 12);
        break;
    case TSkinEditorGlyph::sgBuild:
        cairo_move_to(Cr, 2.5, 13.5);
        cairo_line_to(Cr, 9, 7);
        cairo_stroke(Cr);
        SetColour(Cr, Warm);
        cairo_rectangle(Cr, 8, 2, 6, 5);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgRun:
        SetColour(Cr, TColour{0.20, 0.65, 0.30});
        cairo_move_to(Cr, 4, 2.5);
        cairo_line_to(Cr, 13, 8);
        cairo_line_to(Cr, 4, 13.5);
        cairo_close_path(Cr);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgOptions:
        // Eight teeth, 45 degrees apart, reach from the ring's radius 4 out to 6.5. Tooth 1 runs
        // from about (10.8, 10.8) to (12.6, 12.6).
        for (int Tooth = 0; Tooth < 8; ++Tooth) {
            const double A = Tooth * M_PI / 4;
            Line(Cr, 8 + 4 * std::cos(A), 8 + 4 * std::sin(A), 8 + 6.5 * std::cos(A), 8 + 6.5 * std::sin(A));
        }
        cairo_arc(Cr, 8, 8, 4, 0, 2 * M_PI);
        cairo_stroke(Cr);
        break;
    // The three glyphs share the lens and handle. Both zoom glyphs add the horizontal bar, and
    // zooming in adds the vertical one that turns the minus into a plus.
    case TSkinEditorGlyph::sgSearch:
    case TSkinEditorGlyph::sgZoomIn:
    case TSkinEditorGlyph::sgZoomOut:
        cairo_arc(Cr, 7, 7, 4.5, 0, 2 * M_PI);
        cairo_stroke(Cr);
        Line(Cr, 10.5, 10.5, 14, 14);
        if (AGlyph != TSkinEditorGlyph::sgSearch) Line(Cr, 5, 7, 9, 7);
        if (AGlyph == TSkinEditorGlyph::sgZoomIn) Line(Cr, 7, 5, 7, 9);
        break;
    case TSkinEditorGlyph::sgHelp:
        SetColour(Cr, Accent);
        cairo_arc(Cr, 8, 8, 6.5, 0, 2 * M_PI);
        cairo_fill(Cr);
        // White in both looks, since the mark sits on the accent disc and not on the ground.
        cairo_set_source_rgb(Cr, 1, 1, 1);
        // The hook and the stem are one path: the arc ends near (9.2, 8.1), and the line goes on
        // from there to (8, 10). The dot is filled separately, after the stroke has cleared the
        // path.
        cairo_arc(Cr, 8, 6.5, 2, M_PI, 2.3 * M_PI);
        cairo_line_to(Cr, 8, 10);
        cairo_stroke(Cr);
        cairo_arc(Cr, 8, 12, 0.9, 0, 2 * M_PI);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgForm:
        Box(Cr, 1.5, 2.5, 13, 11);
        SetColour(Cr, Accent);
        cairo_rectangle(Cr, 1.5, 2.5, 13, 3);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgControl:
        SetColour(Cr, Accent);
        Box(Cr, 2.5, 4.5, 11, 7);
        break;
    case TSkinEditorGlyph::sgLayoutItem: {
        const double Dash[] = {1.5, 1.5};
        cairo_set_dash(Cr, Dash, 2, 0);
        Box(Cr, 2.5, 2.5, 11, 11);
        break;
    }
    case TSkinEditorGlyph::sgTexture:
        SetColour(Cr, Warm);
        cairo_move_to(Cr, 2, 13);
        cairo_line_to(Cr, 6, 7);
        cairo_line_to(Cr, 9, 10);
        cairo_line_to(Cr, 11, 8);
        cairo_line_to(Cr, 14, 13);
        cairo_close_path(Cr);
        cairo_fill(Cr);
        Box(Cr, 1.5, 2.5, 13, 11);
        break;
    case TSkinEditorGlyph::sgContainer:
        Box(Cr, 1.5, 1.5, 13, 13);
        SetColour(Cr, Accent);
        // Both bars are gathered in one path and filled by a single call.
        cairo_rectangle(Cr, 4, 4, 8, 3);
        cairo_rectangle(Cr, 4, 9, 8, 3);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgTabbedGroup:
        Box(Cr, 1.5, 5.5, 13, 9);
        SetColour(Cr, Accent);
        cairo_rectangle(Cr, 1.5, 2, 5, 3.5);
        cairo_fill(Cr);
        Box(Cr, 7.5, 2.5, 5, 3);
        break;
    case TSkinEditorGlyph::sgDockSite:
        Box(Cr, 1.5, 1.5, 13, 13);
        SetColour(Cr, Accent);
        cairo_rectangle(Cr, 1.5, 1.5, 4.5, 13);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgControlContainer:
        SetColour(Cr, Accent);
        Box(Cr, 1.5, 2.5, 13, 11);
        cairo_rectangle(Cr, 4, 5, 8, 6);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgRootControl:
        SetColour(Cr, Warm);
        Box(Cr, 2.5, 4.5, 11, 7);
        cairo_arc(Cr, 13, 3, 2, 0, 2 * M_PI);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgSplitView:
        Box(Cr, 1.5, 2.5, 13, 11);
        SetColour(Cr, Accent);
        Line(Cr, 8, 2.5, 8, 13.5);
        break;
    case TSkinEditorGlyph::sgScrollView:
        Box(Cr, 1.5, 1.5, 13, 13);
        SetColour(Cr, Accent);
        cairo_rectangle(Cr, 11, 3.5, 2, 5);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgOwnResource:
        SetColour(Cr, Accent);
        cairo_arc(Cr, 8, 8, 4, 0, 2 * M_PI);
        cairo_fill(Cr);
        break;
    case TSkinEditorGlyph::sgReference:
        SetColour(Cr, Warm);
        cairo_set_line_width(Cr, 1.6);
        // Two open halves of a chain link: the left arc goes from (6, 11) by way of (3, 8) to (6,
        // 5), the right one mirrors it. The stroke between them matters, because otherwise cairo
        // would join the second arc to the end of the first line.
        cairo_arc(Cr, 6, 8, 3, 0.5 * M_PI, 1.5 * M_PI);
        cairo_line_to(Cr, 8, 5);
        cairo_stroke(Cr);
        cairo_arc(Cr, 10, 8, 3, 1.5 * M_PI, 2.5 * M_PI);
        cairo_line_to(Cr, 8, 11);
        cairo_stroke(Cr);
        Line(Cr, 6, 8, 10, 8);
        break;
    case TSkinEditorGlyph::sgPlaceInfo:
        // This glyph and the four after it use a width of 2 because their family has the smallest
        // cells: at 9 pixels a width of 2 comes to about 1.1 pixels, while the default 1.3 would
        // shrink to about 0.7.
        cairo_set_line_width(Cr, 2);
        Box(Cr, 3, 3, 10, 10);
        Line(Cr, 8, 0.5, 8, 5);
        break;
    case TSkinEditorGlyph::sgBindings:
        cairo_set_line_width(Cr, 2);
        cairo_arc(Cr, 4, 12, 2.5, 0, 2 * M_PI);
        cairo_stroke(Cr);
        cairo_arc(Cr, 12, 4, 2.5, 0, 2 * M_PI);
        cairo_stroke(Cr);
        Line(Cr, 6, 10, 10, 6);
        break;
    case TSkinEditorGlyph::sgBindingMap:
        cairo_set_line_width(Cr, 2);
        Box(Cr, 1.5, 1.5, 5, 5);
        Box(Cr, 9.5, 9.5, 5, 5);
        // An elbow from the right edge of the upper box, along y = 4 and down x = 12 to the top
        // edge of the lower box.
        Line(Cr, 6.5, 4, 12, 4);
        Line(Cr, 12, 4, 12, 9.5);
        break;
    case TSkinEditorGlyph::sgLock:
        cairo_set_line_width(Cr, 2);
        Padlock(Cr, AInk, false);
        break;
    case TSkinEditorGlyph::sgUnlock:
        cairo_set_line_width(Cr, 2);
        Padlock(Cr, AInk, true);
        break;
    }
    // Clears the dash pattern of the layout item, so that solid strokes follow whatever glyph was
    // drawn.
    cairo_set_dash(Cr, nullptr, 0, 0);
}

// Reports a failure on stderr and returns false, leaving it to the caller to go on. The surface
// stays the caller's. The target folder must exist already, as cairo creates the file but no
// folders.
bool Write(cairo_surface_t* ASurface, const std::string& APath)
{
    if (cairo_surface_write_to_png(ASurface, APath.c_str()) == CAIRO_STATUS_SUCCESS) return true;
    std::fprintf(stderr, "SkinEditorPicturesGenerator: cannot write %s\n", APath.c_str());
    return false;
}

// One row of square cells, the glyph's position being its image index; the caller destroys the
// surface. The 16 action glyphs at size 20 give a sheet of 320 x 20 pixels.
cairo_surface_t* Sheet(const TSkinEditorImageFamily& AFamily, int ASize, const TColour& AInk)
{
    const int Count = SkinEditorGlyphCount(AFamily);
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ASize * Count, ASize);
    cairo_t* Cr = cairo_create(Surface);
    for (int Index = 0; Index < Count; ++Index) {
        cairo_save(Cr);
        // The move comes before the scaling, so it counts in pixels: cell 2 at size 20 starts at
        // 40. After scaling by 20 / 16 the same move would land at 50.
        cairo_translate(Cr, Index * ASize, 0);
        cairo_scale(Cr, ASize / 16.0, ASize / 16.0);
        // Counts up from the family's first glyph, which relies on the enumerators being
        // consecutive and in image order. In the structure family index 2 gives sgForm + 2, that
        // is sgLayoutItem.
        DrawGlyph(Cr, TSkinEditorGlyph(int(AFamily.First) + Index), AInk);
        cairo_restore(Cr);
    }
    cairo_destroy(Cr);
    return Surface;
}

// Adds the outline to the path and leaves filling or stroking to the caller. The arcs go clockwise
// from the upper right corner; cairo joins them with the straight sides, and closing the path
// draws the top edge. The new sub-path keeps a stray line from being drawn from an earlier current
// point.
void RoundedBox(cairo_t* Cr, double X, double Y, double W, double H, double Radius)
{
    cairo_new_sub_path(Cr);
    cairo_arc(Cr, X + W - Radius, Y + Radius, Radius, -M_PI / 2, 0);
    cairo_arc(Cr, X + W - Radius, Y + H - Radius, Radius, 0, M_PI / 2);
    cairo_arc(Cr, X + Radius, Y + H - Radius, Radius, M_PI / 2, M_PI);
    cairo_arc(Cr, X + Radius, Y + Radius, Radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(Cr);
}

// A nine-part face per frame: a fill and a one-pixel border with rounded corners of 3 pixels.
void Face(cairo_t* Cr, int AFrame, int AW, int AH, const TColour& AFill, const TColour& ABorder)
{
    // The half-pixel inset puts the one-pixel border exactly on whole pixels inside the frame.
    // Frame 1 of a 12-pixel face has its edges at 12.5 and 23.5, so the border covers columns 12
    // and 23 and never touches frame 0.
    RoundedBox(Cr, AFrame * AW + 0.5, 0.5, AW - 1, AH - 1, 3);
    SetColour(Cr, AFill);
    cairo_fill_preserve(Cr);
    SetColour(Cr, ABorder);
    cairo_set_line_width(Cr, 1);
    cairo_stroke(Cr);
}

// Draws the pictures whose frames lie side by side, chosen by name. A name without a branch here
// leaves the surface transparent, so a new table entry needs a branch of its own.
void DrawPalettePicture(cairo_t* Cr, const TPaletteBarPicture& APicture)
{
    const int W = APicture.FrameWidth, H = APicture.FrameHeight;
    const std::string Name = APicture.Name;
    if (Name == "PALETTEBAR_BACKGROUND") {
        Face(Cr, 0, W, H, {0.96, 0.96, 0.97}, {0.85, 0.85, 0.87});
        Face(Cr, 1, W, H, {0.18, 0.18, 0.19}, {0.27, 0.27, 0.29});
    } else if (Name == "PALETTEBAR_BUTTONS") {
        Face(Cr, 0, W, H, {0.80, 0.89, 0.97}, {0.20, 0.55, 0.90});
        Face(Cr, 1, W, H, {0.90, 0.95, 0.99}, {0.60, 0.78, 0.95});
        Face(Cr, 2, W, H, {0.20, 0.33, 0.47}, {0.33, 0.55, 0.80});
        Face(Cr, 3, W, H, {0.26, 0.26, 0.28}, {0.40, 0.40, 0.43});
    } else if (Name == "PALETTEBAR_SEPARATOR") {
        for (int Frame = 0; Frame < 2; ++Frame) {
            const double Grey = Frame ? 0.36 : 0.76;
            cairo_set_source_rgb(Cr, Grey, Grey, Grey);
            // Only the left column of each two-pixel frame is painted; the right one stays
            // transparent. With a height of 24 the line runs from 2 to 22.
            cairo_rectangle(Cr, Frame * W, 2, 1, H - 4);
            cairo_fill(Cr);
        }
    } else if (Name == "PALETTEBAR_CURSOR") {
        cairo_move_to(Cr, 7, 3);
        cairo_line_to(Cr, 7, 18);
        cairo_line_to(Cr, 10.5, 14.5);
        cairo_line_to(Cr, 13, 19.5);
        cairo_line_to(Cr, 15, 18.5);
        cairo_line_to(Cr, 12.5, 13.5);
        cairo_line_to(Cr, 17, 13.5);
        cairo_close_path(Cr);
        // A dark body with a white outline shows on light and dark grounds alike, so a single
        // frame serves both.
        cairo_set_source_rgb(Cr, 0.1, 0.1, 0.1);
        cairo_fill_preserve(Cr);
        cairo_set_source_rgb(Cr, 1, 1, 1);
        cairo_set_line_width(Cr, 1);
        cairo_stroke(Cr);
    } else if (Name == "PALETTEBAR_MORE") {
        for (int Frame = 0; Frame < 2; ++Frame) {
            SetColour(Cr, Frame ? DarkInk : LightInk);
            // Shifts the triangle into its frame: with a width of 8, frame 1 has its corners at x
            // 9 and 15 and its tip at 12.
            const double X = Frame * W;
            cairo_move_to(Cr, X + 1, 9);
            cairo_line_to(Cr, X + W - 1, 9);
            cairo_line_to(Cr, X + W / 2.0, 14);
            cairo_close_path(Cr);
            cairo_fill(Cr);
        }
    } else if (Name == "PALETTEBAR_GLYPH_DEFAULT") {
        RoundedBox(Cr, 3.5, 5.5, 15, 11, 2);
        cairo_set_source_rgb(Cr, 0.92, 0.95, 0.99);
        cairo_fill_preserve(Cr);
        SetColour(Cr, Accent);
        cairo_set_line_width(Cr, 1);
        cairo_stroke(Cr);
        cairo_rectangle(Cr, 6, 8, 6, 6);
        cairo_fill(Cr);
    }
}

// A tab face with rounded upper corners, open at the bottom, in the frame at row AFrame.
void TabFace(cairo_t* Cr, int AFrame, int AW, int AH, const TColour& AFill, const TColour& ABorder)
{
    // Top is inset by half a pixel for a sharp border, but Bottom is the frame's very edge, so the
    // sides run right down to it. Frame 1 with a height of 27 goes from 27.5 to 54.
    const double Top = AFrame * AH + 0.5, Bottom = (AFrame + 1) * AH, R = 4;
    cairo_new_path(Cr);
    cairo_move_to(Cr, 0.5, Bottom);
    cairo_arc(Cr, 0.5 + R, Top + R, R, M_PI, 1.5 * M_PI);
    cairo_arc(Cr, AW - 0.5 - R, Top + R, R, 1.5 * M_PI, 2 * M_PI);
    cairo_line_to(Cr, AW - 0.5, Bottom);
    // The path is left unclosed on purpose: filling closes it implicitly, while the stroke draws
    // just the sides and the top.
    SetColour(Cr, AFill);
    cairo_fill_preserve(Cr);
    SetColour(Cr, ABorder);
    cairo_set_line_width(Cr, 1);
    cairo_stroke(Cr);
}

// Draws the stacked pictures. Any name other than the header's is drawn as the two-frame
// background.
void DrawTabsPicture(cairo_t* Cr, const TPaletteBarPicture& APicture)
{
    const int W = APicture.FrameWidth, H = APicture.FrameHeight;
    if (std::string(APicture.Name) == "DESKTOPTABS_HEADER") {
        TabFace(Cr, 0, W, H, {0.88, 0.89, 0.91}, {0.70, 0.71, 0.74});
        TabFace(Cr, 1, W, H, {1.00, 1.00, 1.00}, {0.62, 0.64, 0.68});
        TabFace(Cr, 2, W, H, {0.22, 0.22, 0.24}, {0.34, 0.34, 0.37});
        TabFace(Cr, 3, W, H, {0.32, 0.32, 0.35}, {0.46, 0.46, 0.50});
        return;
    }
    for (int Frame = 0; Frame < 2; ++Frame) {
        const TColour Ground = Frame ? TColour{0.16, 0.16, 0.17} : TColour{0.94, 0.94, 0.95};
        // This colour hides the function Line within the loop.
        const TColour Line = Frame ? TColour{0.32, 0.32, 0.35} : TColour{0.62, 0.64, 0.68};
        SetColour(Cr, Ground);
        // The ground stops three pixels short, and the strip below fills the rest: with a height
        // of 40, frame 0 has ground from 0 to 37 and the strip from 37 to 40.
        cairo_rectangle(Cr, 0, Frame * H, W, H - 3);
        cairo_fill(Cr);
        SetColour(Cr, Line);
        cairo_rectangle(Cr, 0, (Frame + 1) * H - 3, W, 3);
        cairo_fill(Cr);
    }
}

// Stacked decides both the layout and which function draws: PALETTEBAR_BUTTONS becomes 48 x 12,
// DESKTOPTABS_HEADER 40 x 108. The caller destroys the result.
cairo_surface_t* PalettePicture(const TPaletteBarPicture& APicture)
{
    const int Frames = APicture.FrameCount;
    cairo_surface_t* Surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, APicture.FrameWidth * (APicture.Stacked ? 1 : Frames),
                                   APicture.FrameHeight * (APicture.Stacked ? Frames : 1));
    cairo_t* Cr = cairo_create(Surface);
    if (APicture.Stacked)
        DrawTabsPicture(Cr, APicture);
    else
        DrawPalettePicture(Cr, APicture);
    cairo_destroy(Cr);
    return Surface;
}

// Every picture in a row of its own, on a light or dark ground, twice its size.
bool WritePreview(const std::vector<std::pair<cairo_surface_t*, bool>>& APictures, const std::string& APath)
{
    // The page must be measured first, since a cairo image surface has a fixed size. Each row
    // takes twice the picture's height plus 8, so a 16-pixel sheet needs 40.
    int Width = 0, Height = 0;
    for (const auto& [Surface, Dark] : APictures) {
        Width = std::max(Width, 2 * cairo_image_surface_get_width(Surface));
        Height += 2 * cairo_image_surface_get_height(Surface) + 8;
    }
    cairo_surface_t* Page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width + 16, Height + 8);
    cairo_t* Cr = cairo_create(Page);
    double Y = 8;
    for (const auto& [Surface, Dark] : APictures) {
        const int H = 2 * cairo_image_surface_get_height(Surface);
        // The band reaches 4 pixels above and below its picture. As Y moves on by H + 8, each band
        // begins where the previous one ends, and a light and a dark row meet without a gap.
        cairo_rectangle(Cr, 0, Y - 4, Width + 16, H + 8);
        const double Ground = Dark ? 0.15 : 1;
        cairo_set_source_rgb(Cr, Ground, Ground, Ground);
        cairo_fill(Cr);
        cairo_save(Cr);
        cairo_translate(Cr, 8, Y);
        cairo_scale(Cr, 2, 2);
        cairo_set_source_surface(Cr, Surface, 0, 0);
        // Keeps the doubled pixels sharp instead of blending them. It has to follow the call that
        // sets the source, because the filter belongs to the pattern which that call creates.
        cairo_pattern_set_filter(cairo_get_source(Cr), CAIRO_FILTER_NEAREST);
        cairo_paint(Cr);
        cairo_restore(Cr);
        Y += H + 8;
    }
    cairo_destroy(Cr);
    const bool Ok = Write(Page, APath);
    cairo_surface_destroy(Page);
    return Ok;
}

} // namespace

// Returns 0 when every file was written, 1 when at least one failed and 2 when the output folder
// is not given.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: SkinEditorPicturesGenerator <output folder> [<preview PNG>]\n");
        return 2;
    }
    const std::string Folder = argv[1];
    bool Ok = true;
    // Each entry owns one reference to its surface, and the flag selects the dark ground.
    std::vector<std::pair<cairo_surface_t*, bool>> Preview;
    for (const TSkinEditorImageFamily& Family : SkinEditorImageFamilies) {
        std::set<int> Written;
        for (const int Size : Family.Sizes) {
            // A family may use one size for two scales: ilResourceState has 16 for both 100 and
            // 125 %. Without this check the same file would be written twice and shown twice in
            // the preview.
            if (!Written.insert(Size).second) continue;
            for (const bool Dark : {false, true}) {
                if (Dark && !Family.Dark) continue;
                cairo_surface_t* Surface = Sheet(Family, Size, Dark ? DarkInk : LightInk);
                // Write stands before && Ok so that it runs even after an earlier failure; the
                // other way round, the first error would skip all later files.
                Ok =
                    Write(Surface, Folder + "/PNG/" + SkinEditorSheetName(Family, Size, Dark) + ".png") && Ok;
                Preview.push_back({Surface, Dark});
            }
        }
    }
    for (const TPaletteBarPicture& Picture : PaletteBarPictures) {
        cairo_surface_t* Surface = PalettePicture(Picture);
        Ok = Write(Surface, Folder + "/BITMAP/" + Picture.Name + ".png") && Ok;
        Preview.push_back({Surface, false});
        // Pictures with several frames hold light and dark ones, and the cursor serves both looks,
        // so these are shown on both grounds. The second entry takes a reference of its own,
        // because the closing loop releases one per entry. The conversion to std::string makes
        // this compare text and not pointers.
        if (Picture.FrameCount > 1 || Picture.Name == std::string("PALETTEBAR_CURSOR"))
            Preview.push_back({cairo_surface_reference(Surface), true});
    }
    for (const char* Kind : ComponentGlyphs) {
        cairo_surface_t* Surface = ComponentGlyph(Kind);
        Ok = Write(Surface, Folder + "/BITMAP/" + ComponentGlyphName(Kind) + ".png") && Ok;
        Preview.push_back({Surface, false});
        // The same glyph serves both looks, so it is previewed on both grounds, again with an
        // extra reference.
        Preview.push_back({cairo_surface_reference(Surface), true});
    }
    for (const TComponentPicture& Picture : ComponentTextures) {
        cairo_surface_t* Surface = ComponentTexture(Picture);
        Ok = Write(Surface, Folder + "/BITMAP/" + Picture.Name + ".png") && Ok;
        // Textures appear on the light ground only, so the reference received from
        // ComponentTexture is enough.
        Preview.push_back({Surface, false});
    }
    if (argc > 2) Ok = WritePreview(Preview, argv[2]) && Ok;
    // Runs after the preview, which still reads the surfaces. A surface listed twice is freed when
    // its second entry is released.
    for (const auto& [Surface, Dark] : Preview)
        cairo_surface_destroy(Surface);
    return Ok ? 0 : 1;
}
