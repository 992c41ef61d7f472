// Writes the pictures of the dialogs data module (the glyph sheets of its image lists and the textures
// of its thin scroll bars) and of the dialogs' brand box (its logo, light and dark, and its search
// picture), as PNG files.
//
//   DialogGlyphsGenerator <output folder> [<preview PNG>]
//
// writes <output folder>/DIALOGGLYPHS_<size>.png and DIALOGGLYPHS_DARK_<size>.png for the sizes 16, 20,
// 24, 32, 40, 48 and 64 (one row of glyphs each, in the order of TDialogGlyph), and the TINYSCROLLBARS_*
// textures, BRANDBOX_IMAGE_Light.png, BRANDBOX_IMAGE_Dark.png, BRANDBOX_SEARCH.png and the card view's
// CARDVIEW_GLYPH_SETTINGS.png; the preview shows every sheet, light above dark.

#include "DialogGlyphs.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct TColour
{
    double R, G, B, A;
};

// Named after the theme, not the tone: the light sheets get dark grey strokes and the dark sheets
// light grey ones.
constexpr TColour LightInk{0.25, 0.25, 0.25, 1};
constexpr TColour DarkInk{0.88, 0.88, 0.88, 1};

void SetInk(cairo_t* Cr, const TColour& AInk)
{
    cairo_set_source_rgba(Cr, AInk.R, AInk.G, AInk.B, AInk.A);
}

// One glyph in a 16-unit box; the context is scaled to the cell.
void DrawGlyph(cairo_t* Cr, int AGlyph, const TColour& AInk)
{
    SetInk(Cr, AInk);
    // The width is in box units and grows with the context's scale: 1.5 pixels on the 16-pixel
    // sheet, 6 on the 64-pixel one.
    cairo_set_line_width(Cr, 1.5);
    cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
    switch (TDialogGlyph(AGlyph)) {
    case TDialogGlyph::dgBrowse:
        for (const double X : {4.0, 8.0, 12.0}) {
            // Each dot is filled on its own; the fill empties the path, so no line joins one dot
            // to the next.
            cairo_arc(Cr, X, 11, 1.3, 0, 2 * M_PI);
            cairo_fill(Cr);
        }
        break;
    case TDialogGlyph::dgClear:
        cairo_move_to(Cr, 4, 4);
        cairo_line_to(Cr, 12, 12);
        cairo_move_to(Cr, 12, 4);
        cairo_line_to(Cr, 4, 12);
        cairo_stroke(Cr);
        break;
    case TDialogGlyph::dgSearch:
        // The lens reaches about 9.8 on its diagonal (7 + 4 * 0.707), so the handle that starts at
        // 10, 10 touches it.
        cairo_arc(Cr, 7, 7, 4, 0, 2 * M_PI);
        cairo_stroke(Cr);
        cairo_move_to(Cr, 10, 10);
        cairo_line_to(Cr, 13.5, 13.5);
        cairo_stroke(Cr);
        break;
    case TDialogGlyph::dgAdd:
        cairo_move_to(Cr, 8, 3);
        cairo_line_to(Cr, 8, 13);
        cairo_move_to(Cr, 3, 8);
        cairo_line_to(Cr, 13, 8);
        cairo_stroke(Cr);
        break;
    case TDialogGlyph::dgRemove:
        cairo_move_to(Cr, 3, 8);
        cairo_line_to(Cr, 13, 8);
        cairo_stroke(Cr);
        break;
    case TDialogGlyph::dgUp:
        cairo_move_to(Cr, 3.5, 10.5);
        cairo_line_to(Cr, 8, 6);
        cairo_line_to(Cr, 12.5, 10.5);
        cairo_stroke(Cr);
        break;
    case TDialogGlyph::dgDown:
        cairo_move_to(Cr, 3.5, 6);
        cairo_line_to(Cr, 8, 10.5);
        cairo_line_to(Cr, 12.5, 6);
        cairo_stroke(Cr);
        break;
    case TDialogGlyph::dgFolder:
        cairo_move_to(Cr, 2.5, 4.5);
        cairo_line_to(Cr, 6.5, 4.5);
        cairo_line_to(Cr, 8, 6);
        cairo_line_to(Cr, 13.5, 6);
        cairo_line_to(Cr, 13.5, 12.5);
        cairo_line_to(Cr, 2.5, 12.5);
        cairo_close_path(Cr);
        cairo_stroke(Cr);
        break;
    case TDialogGlyph::dgPower:
        // Angles run clockwise on screen because Y points down, and -M_PI / 2 is the top. The arc
        // leaves out 0.7 radians on each side of the top, and the upright stroke stands in that
        // gap.
        cairo_arc(Cr, 8, 8.5, 5, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
        cairo_stroke(Cr);
        cairo_move_to(Cr, 8, 2.5);
        cairo_line_to(Cr, 8, 8);
        cairo_stroke(Cr);
        break;
    case TDialogGlyph::dgCopy:
        cairo_rectangle(Cr, 5.5, 5.5, 7.5, 8);
        cairo_stroke(Cr);
        // Only the left and top edges of the rear sheet are drawn, so the front sheet seems to
        // cover the rest.
        cairo_move_to(Cr, 3, 10.5);
        cairo_line_to(Cr, 3, 3);
        cairo_line_to(Cr, 9.5, 3);
        cairo_stroke(Cr);
        break;
    case TDialogGlyph::dgInclude:
    case TDialogGlyph::dgExclude: {
        // The shaft is the same for both glyphs. Only the head differs: its tip is at 12.5
        // pointing right for include, at 3.5 pointing left for exclude.
        const double Tip = TDialogGlyph(AGlyph) == TDialogGlyph::dgInclude ? 12.5 : 3.5;
        const double Back = TDialogGlyph(AGlyph) == TDialogGlyph::dgInclude ? 8.5 : 7.5;
        cairo_move_to(Cr, 3.5, 8);
        cairo_line_to(Cr, 12.5, 8);
        cairo_move_to(Cr, Back, 4);
        cairo_line_to(Cr, Tip, 8);
        cairo_line_to(Cr, Back, 12);
        cairo_stroke(Cr);
        break;
    }
    case TDialogGlyph::dgEdit:
        cairo_move_to(Cr, 3.5, 12.5);
        cairo_line_to(Cr, 4.5, 9.5);
        cairo_line_to(Cr, 10.5, 3.5);
        cairo_line_to(Cr, 12.5, 5.5);
        cairo_line_to(Cr, 6.5, 11.5);
        cairo_close_path(Cr);
        cairo_stroke(Cr);
        break;
    case TDialogGlyph::dgSortAscending:
    case TDialogGlyph::dgSortDescending: {
        // An arrow beside bars that grow in the arrow's direction.
        const bool Up = TDialogGlyph(AGlyph) == TDialogGlyph::dgSortAscending;
        cairo_move_to(Cr, 4.5, 3);
        cairo_line_to(Cr, 4.5, 13);
        cairo_move_to(Cr, 2, Up ? 5.5 : 10.5);
        cairo_line_to(Cr, 4.5, Up ? 3 : 13);
        cairo_line_to(Cr, 7, Up ? 5.5 : 10.5);
        for (int I = 0; I < 3; ++I) {
            // The rows lie at 4.5, 8 and 11.5, evenly about the middle of the 16-unit box.
            const double Y = 4.5 + I * 3.5;
            // From the top row down the lengths are 2, 4, 6 with the arrow up and 6, 4, 2 with it
            // down, so the shortest bar is level with the arrow's head.
            const double Length = Up ? 2 + I * 2 : 6 - I * 2;
            cairo_move_to(Cr, 9, Y);
            cairo_line_to(Cr, 9 + Length, Y);
        }
        cairo_stroke(Cr);
        break;
    }
    case TDialogGlyph::dgSortDefault:
        for (int I = 0; I < 3; ++I) {
            const double Y = 4.5 + I * 3.5;
            cairo_move_to(Cr, 4, Y);
            cairo_line_to(Cr, 12, Y);
        }
        cairo_stroke(Cr);
        break;
    }
}

// Reports a failure and returns instead of ending the program, so main can still write the other
// pictures and give the failure as its exit code.
bool Write(cairo_surface_t* ASurface, const std::string& APath)
{
    if (cairo_surface_write_to_png(ASurface, APath.c_str()) == CAIRO_STATUS_SUCCESS) return true;
    std::fprintf(stderr, "DialogGlyphsGenerator: cannot write %s\n", APath.c_str());
    return false;
}

// Draws every glyph into one row and returns a surface that the caller must destroy.
cairo_surface_t* Sheet(int ASize, const TColour& AInk)
{
    cairo_surface_t* Surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ASize * DialogGlyphCount, ASize);
    cairo_t* Cr = cairo_create(Surface);
    for (int Glyph = 0; Glyph < DialogGlyphCount; ++Glyph) {
        // Each cell starts from the untouched matrix; without the save and restore, the offsets
        // and scales of the cells would add up.
        cairo_save(Cr);
        // The move comes before the scale, so it counts in pixels. On the 24-pixel sheet glyph 2
        // starts at 48; after the scale of 1.5 the same move would end at 72.
        cairo_translate(Cr, Glyph * ASize, 0);
        cairo_scale(Cr, ASize / 16.0, ASize / 16.0);
        DrawGlyph(Cr, Glyph, AInk);
        cairo_restore(Cr);
    }
    // The surface outlives its context, since the caller's reference to it remains.
    cairo_destroy(Cr);
    return Surface;
}

// A thumb of four frames (normal, hot, pressed, disabled), each AWidth x AHeight, stacked along the
// other axis than its length.
cairo_surface_t* Thumb(int AWidth, int AHeight, bool AVertical)
{
    // A vertical thumb has its frames side by side, a horizontal one has them one below the other.
    // Both 4 x 16 and 16 x 4 thus give a 16 x 16 sheet.
    const int W = AVertical ? AWidth * 4 : AWidth;
    const int H = AVertical ? AHeight : AHeight * 4;
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* Cr = cairo_create(Surface);
    // Indexed by frame, so the order must stay normal, hot, pressed, disabled. Only the opacity
    // tells the states apart.
    const double Alpha[4] = {0.35, 0.55, 0.7, 0.15};
    for (int Frame = 0; Frame < 4; ++Frame) {
        const double X = AVertical ? Frame * AWidth : 0;
        const double Y = AVertical ? 0 : Frame * AHeight;
        // Half the shorter side makes the ends full half circles: a thumb 4 pixels thick gets a
        // radius of 2.
        const double Radius = std::min(AWidth, AHeight) / 2.0;
        cairo_new_sub_path(Cr);
        // Four quarter circles run clockwise from the top right corner. cairo_arc draws a straight
        // line from the current point to its start, which gives the sides of the outline.
        cairo_arc(Cr, X + AWidth - Radius, Y + Radius, Radius, -M_PI / 2, 0);
        cairo_arc(Cr, X + AWidth - Radius, Y + AHeight - Radius, Radius, 0, M_PI / 2);
        cairo_arc(Cr, X + Radius, Y + AHeight - Radius, Radius, M_PI / 2, M_PI);
        cairo_arc(Cr, X + Radius, Y + Radius, Radius, M_PI, 3 * M_PI / 2);
        cairo_close_path(Cr);
        cairo_set_source_rgba(Cr, 0.5, 0.5, 0.5, Alpha[Frame]);
        cairo_fill(Cr);
    }
    cairo_destroy(Cr);
    return Surface;
}

// A uniform tile without frames; at 8 % opacity what lies beneath shows through. The caller
// destroys the surface.
cairo_surface_t* Background(int ASize)
{
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ASize, ASize);
    cairo_t* Cr = cairo_create(Surface);
    cairo_set_source_rgba(Cr, 0.5, 0.5, 0.5, 0.08);
    cairo_paint(Cr);
    cairo_destroy(Cr);
    return Surface;
}

// The brand box's logo at 96 DPI: a rounded square in the accent colour holding a play mark, with room
// on its left.
cairo_surface_t* BrandLogo(bool ADark)
{
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 32);
    cairo_t* Cr = cairo_create(Surface);
    // The square covers 14 to 42 across and 2 to 30 down on the 48 x 32 surface, leaving 14 pixels
    // on the left, 6 on the right and 2 above and below.
    const double X = 14, Y = 2, Side = 28, Radius = 6;
    cairo_new_sub_path(Cr);
    cairo_arc(Cr, X + Side - Radius, Y + Radius, Radius, -M_PI / 2, 0);
    cairo_arc(Cr, X + Side - Radius, Y + Side - Radius, Radius, 0, M_PI / 2);
    cairo_arc(Cr, X + Radius, Y + Side - Radius, Radius, M_PI / 2, M_PI);
    cairo_arc(Cr, X + Radius, Y + Radius, Radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(Cr);
    if (ADark)
        cairo_set_source_rgb(Cr, 200 / 255.0, 119 / 255.0, 32 / 255.0);
    else
        cairo_set_source_rgb(Cr, 222 / 255.0, 140 / 255.0, 51 / 255.0);
    cairo_fill(Cr);
    // The mark spans 24 to 35 across and 9 to 23 down. Its height is centred on 16, the middle of
    // the square.
    cairo_move_to(Cr, X + 10, Y + 7);
    cairo_line_to(Cr, X + 21, Y + 14);
    cairo_line_to(Cr, X + 10, Y + 21);
    cairo_close_path(Cr);
    // The mark is white on the light logo and black on the dark one.
    cairo_set_source_rgb(Cr, ADark ? 0 : 1, ADark ? 0 : 1, ADark ? 0 : 1);
    cairo_fill(Cr);
    cairo_destroy(Cr);
    return Surface;
}

cairo_surface_t* BrandSearch()
{
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* Cr = cairo_create(Surface);
    // A 16-pixel surface matches the glyph's 16-unit box, so no scale is needed. The picture
    // exists in the light ink alone.
    DrawGlyph(Cr, int(TDialogGlyph::dgSearch), LightInk);
    cairo_destroy(Cr);
    return Surface;
}

// The card view's settings button at 96 DPI: a gear of eight teeth, black, coloured when drawn.
cairo_surface_t* CardSettings()
{
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 12);
    cairo_t* Cr = cairo_create(Surface);
    cairo_set_source_rgb(Cr, 0, 0, 0);
    cairo_set_line_width(Cr, 2);
    for (int Tooth = 0; Tooth < 8; ++Tooth) {
        const double Angle = Tooth * M_PI / 4;
        // A tooth starts at radius 3, inside the ring's outer edge of 3.6, so no gap shows between
        // them. It ends at 5.5, within the 6 pixels from centre to border.
        cairo_move_to(Cr, 6 + 3 * std::cos(Angle), 6 + 3 * std::sin(Angle));
        cairo_line_to(Cr, 6 + 5.5 * std::cos(Angle), 6 + 5.5 * std::sin(Angle));
    }
    cairo_stroke(Cr);
    cairo_arc(Cr, 6, 6, 3.6, 0, 2 * M_PI);
    // The inner circle runs the other way round, so under cairo's default winding rule it cancels
    // the outer one and leaves a hole. Run in the same direction, it would be filled as well.
    cairo_arc_negative(Cr, 6, 6, 1.6, 2 * M_PI, 0);
    cairo_fill(Cr);
    cairo_destroy(Cr);
    return Surface;
}

} // namespace

// Returns 0 when every picture was written, 1 when at least one failed and 2 when the output
// folder is missing from the command line.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: DialogGlyphsGenerator <output folder> [<preview PNG>]\n");
        return 2;
    }
    const std::string Folder = argv[1];
    bool Ok = true;
    std::vector<std::pair<cairo_surface_t*, int>> Preview;
    for (const int Size : DialogGlyphSizes)
        for (const bool Dark : {false, true}) {
            cairo_surface_t* Surface = Sheet(Size, Dark ? DarkInk : LightInk);
            // Write stands to the left of the && so that it still runs after an earlier failure;
            // the other way round, the first failure would skip all later files.
            Ok = Write(Surface, Folder + "/" + DialogGlyphSheetName(Size, Dark) + ".png") && Ok;
            // The sheets stay alive for the preview, which paints from them, and are destroyed at
            // the end of main. The number marks a dark sheet.
            Preview.push_back({Surface, Dark ? 1 : 0});
        }
    // The surfaces are all drawn while this array is initialised; the loop below writes each one
    // and destroys it.
    const struct
    {
        const char* Name;
        cairo_surface_t* Surface;
    } Textures[] = {
        {"TINYSCROLLBARS_BACKGROUND", Background(TinyScrollBarSize)},
        {"TINYSCROLLBARS_HORZ_THUMB", Thumb(16, TinyScrollBarSize, false)},
        {"TINYSCROLLBARS_VERT_THUMB", Thumb(TinyScrollBarSize, 16, true)},
        {"BRANDBOX_IMAGE_Light", BrandLogo(false)},
        {"BRANDBOX_IMAGE_Dark", BrandLogo(true)},
        {"BRANDBOX_SEARCH", BrandSearch()},
        {"CARDVIEW_GLYPH_SETTINGS", CardSettings()},
    };
    for (const auto& Texture : Textures) {
        Ok = Write(Texture.Surface, Folder + "/" + Texture.Name + ".png") && Ok;
        cairo_surface_destroy(Texture.Surface);
    }
    if (argc > 2) {
        // The page is as wide as the widest sheet and as high as all of them, with 4 pixels for
        // each. Sixteen glyphs of 64 pixels give 1024, and 14 sheets give 488 + 56 = 544, so the
        // page is 1032 x 548.
        int Width = 0, Height = 0;
        for (const auto& [Surface, Dark] : Preview) {
            Width = std::max(Width, cairo_image_surface_get_width(Surface));
            Height += cairo_image_surface_get_height(Surface) + 4;
        }
        cairo_surface_t* Page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width + 8, Height + 4);
        cairo_t* Cr = cairo_create(Page);
        double Y = 4;
        for (const auto& [Surface, Dark] : Preview) {
            const int H = cairo_image_surface_get_height(Surface);
            // The band reaches 2 pixels above and below its sheet. The next sheet starts H + 4
            // further down, so neighbouring bands meet without a gap or an overlap.
            cairo_rectangle(Cr, 0, Y - 2, Width + 8, H + 4);
            cairo_set_source_rgb(Cr, Dark ? 0.15 : 1, Dark ? 0.15 : 1, Dark ? 0.15 : 1);
            cairo_fill(Cr);
            // The sheet is placed at 4, Y as the source. Painting covers the whole page, but
            // outside the sheet the source is transparent and changes nothing.
            cairo_set_source_surface(Cr, Surface, 4, Y);
            cairo_paint(Cr);
            Y += H + 4;
        }
        cairo_destroy(Cr);
        Ok = Write(Page, argv[2]) && Ok;
        cairo_surface_destroy(Page);
    }
    for (const auto& [Surface, Dark] : Preview)
        cairo_surface_destroy(Surface);
    return Ok ? 0 : 1;
}
