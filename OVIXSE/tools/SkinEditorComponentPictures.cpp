/*
 * Draws two kinds of picture with cairo, both chosen by a component's name: a small glyph for a
 * kind, and a texture made of equally sized frames. ComponentGlyph and ComponentTexture create the
 * surface and hand it to DrawGlyph or DrawTextureFrame, which pick a drawing by comparing strings.
 * Those build on small helpers, some of which paint at once while others only lay down a path that
 * the caller must fill or stroke. The context's current path, colour and line settings are the
 * state they share, so a path has to be consumed before the next shape begins.
 */
#include "SkinEditorComponentPictures.h"

#include <cmath>
#include <string>

namespace {

// Colour components in cairo's range of 0 to 1. Opacity is not part of the colour but is passed to
// Use and Fill.
struct TRgb
{
    double R, G, B;
};

constexpr TRgb Ink{0.42, 0.45, 0.50};
constexpr TRgb Blue{0.20, 0.55, 0.90};
constexpr TRgb Orange{0.93, 0.55, 0.13};
constexpr TRgb Green{0.30, 0.70, 0.35};
constexpr TRgb Paper{0.93, 0.95, 0.98};
constexpr TRgb Steel{0.55, 0.58, 0.63};

// Sets the source for whatever is painted next. It leaves the path alone, so it may be called
// between building a path and filling it.
void Use(cairo_t* Cr, const TRgb& C, double A = 1)
{
    cairo_set_source_rgba(Cr, C.R, C.G, C.B, A);
}

// Paints at once. The rectangle is added to the current path, so a path still pending from the
// caller would be filled along with it.
void Fill(cairo_t* Cr, double X, double Y, double W, double H, const TRgb& C, double A = 1)
{
    Use(Cr, C, A);
    cairo_rectangle(Cr, X, Y, W, H);
    cairo_fill(Cr);
}

// Only lays down the path. The four arcs go clockwise from the top right corner, and cairo joins
// them with the straight sides.
void Rounded(cairo_t* Cr, double X, double Y, double W, double H, double R)
{
    // Without a new sub-path, the first arc would be joined by a line to the point where earlier
    // drawing stopped.
    cairo_new_sub_path(Cr);
    cairo_arc(Cr, X + W - R, Y + R, R, -M_PI / 2, 0);
    cairo_arc(Cr, X + W - R, Y + H - R, R, 0, M_PI / 2);
    cairo_arc(Cr, X + R, Y + H - R, R, M_PI / 2, M_PI);
    cairo_arc(Cr, X + R, Y + R, R, M_PI, 1.5 * M_PI);
    cairo_close_path(Cr);
}

// A rounded face filled with AFill and outlined with ABorder.
void Face(cairo_t* Cr, double X, double Y, double W, double H, double R, const TRgb& AFill,
          const TRgb& ABorder)
{
    // The half pixel inset puts the outline, 1 wide, on whole pixels: it covers exactly the box
    // from X to X + W and is not smeared over two pixel columns.
    Rounded(Cr, X + 0.5, Y + 0.5, W - 1, H - 1, R);
    Use(Cr, AFill);
    // The fill keeps the path so that the border can be stroked along the same shape; the stroke
    // then clears it.
    cairo_fill_preserve(Cr);
    Use(Cr, ABorder);
    cairo_set_line_width(Cr, 1);
    cairo_stroke(Cr);
}

void Stroke(cairo_t* Cr, const TRgb& C, double AWidth)
{
    Use(Cr, C);
    cairo_set_line_width(Cr, AWidth);
    cairo_stroke(Cr);
}

// Lays down a five-pointed star path around (CX, CY) and leaves the painting to the caller. Ten
// points, 36 degrees apart, start at the top and alternate between R and 0.45 R.
void Star(cairo_t* Cr, double CX, double CY, double R)
{
    for (int I = 0; I < 10; ++I) {
        const double A = -M_PI / 2 + I * M_PI / 5, Rad = I % 2 ? R * 0.45 : R;
        if (I == 0)
            cairo_move_to(Cr, CX + Rad * std::cos(A), CY + Rad * std::sin(A));
        else
            cairo_line_to(Cr, CX + Rad * std::cos(A), CY + Rad * std::sin(A));
    }
    cairo_close_path(Cr);
}

// Path only, so several triangles can be collected and filled with one call, as the scroll bar
// glyph does with its two arrows.
void Triangle(cairo_t* Cr, double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    cairo_move_to(Cr, X1, Y1);
    cairo_line_to(Cr, X2, Y2);
    cairo_line_to(Cr, X3, Y3);
    cairo_close_path(Cr);
}

// Columns of a spectrum in the box, their heights from a fixed pattern.
void Columns(cairo_t* Cr, double X, double Y, double W, double H, int ACount, const TRgb& C)
{
    static const double Heights[] = {0.5, 0.8, 0.65, 0.95, 0.7, 0.45, 0.6, 0.35, 0.55, 0.3};
    const double Step = W / ACount;
    for (int I = 0; I < ACount; ++I) {
        // The pattern repeats after ten columns. For the SPECTRUM glyph, H is 13 and the first
        // height 0.5, so that column is 6.5 high and its top lies at 5 + 13 - 6.5 = 11.5.
        const double Bar = H * Heights[I % 10];
        Fill(Cr, X + I * Step, Y + H - Bar, Step * 0.7, Bar, C);
    }
}

// Lays down an open path for the caller to stroke: two sine periods across W, sampled at each
// unit. The second sine scales the swing between 0.4 and 1 of half the height, which roughens the
// curve.
void Wave(cairo_t* Cr, double X, double Y, double W, double H)
{
    for (double T = 0; T <= W; T += 1) {
        const double V =
            Y + H / 2 + std::sin(T / W * 4 * M_PI) * H / 2 * (0.4 + 0.6 * std::fabs(std::sin(T * 1.7)));
        if (T == 0)
            cairo_move_to(Cr, X + T, V);
        else
            cairo_line_to(Cr, X + T, V);
    }
}

// Two squares of side 5, one above the other, share the middle edge, so the digit is 5 wide and 10
// high without the stroke.
void SevenSegment8(cairo_t* Cr, double X, double Y, const TRgb& C)
{
    Use(Cr, C);
    cairo_set_line_width(Cr, 1.6);
    cairo_rectangle(Cr, X, Y, 5, 5);
    cairo_rectangle(Cr, X, Y + 5, 5, 5);
    cairo_stroke(Cr);
}

// Draws the glyph of kind K on a canvas laid out for 22 x 22 units. A kind that matches no branch
// draws nothing and leaves the surface transparent.
void DrawGlyph(cairo_t* Cr, const std::string& K)
{
    cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
    if (K == "BUTTON") {
        Face(Cr, 2, 6, 18, 11, 3, Paper, Blue);
        Fill(Cr, 6, 11, 10, 1.5, Ink);
    } else if (K == "PANEL") {
        Face(Cr, 2, 3, 18, 16, 1.5, Paper, Steel);
        Fill(Cr, 3, 4, 16, 3, Steel, 0.5);
    } else if (K == "RUNNINGLINE") {
        Face(Cr, 1, 7, 20, 9, 1.5, Paper, Steel);
        Fill(Cr, 4, 11, 9, 1.5, Ink);
        Triangle(Cr, 15, 9.5, 19, 11.5, 15, 13.5);
        Use(Cr, Orange);
        cairo_fill(Cr);
    } else if (K == "SWITCH") {
        Face(Cr, 3, 3, 16, 16, 2, Paper, Blue);
        cairo_move_to(Cr, 6.5, 11);
        cairo_line_to(Cr, 9.5, 14.5);
        cairo_line_to(Cr, 15.5, 7);
        Stroke(Cr, Green, 2);
    } else if (K == "TEXT" || K == "TEXTEX") {
        cairo_move_to(Cr, 5, 17);
        cairo_line_to(Cr, 11, 4);
        cairo_line_to(Cr, 17, 17);
        cairo_move_to(Cr, 7.5, 12.5);
        cairo_line_to(Cr, 14.5, 12.5);
        Stroke(Cr, Ink, 1.8);
        // TEXTEX is the same letter with an orange square added in the upper right corner.
        if (K == "TEXTEX") Fill(Cr, 15, 2, 5, 5, Orange);
    } else if (K == "ANIMATOR") {
        for (int I = 0; I < 8; ++I) {
            const double A = I * M_PI / 4;
            cairo_move_to(Cr, 11 + 4 * std::cos(A), 11 + 4 * std::sin(A));
            cairo_line_to(Cr, 11 + 8.5 * std::cos(A), 11 + 8.5 * std::sin(A));
            Stroke(Cr, Blue, 2);
            Use(Cr, Paper, 0.12 * I);
        }
    } else if (K == "BLURREDGLASS") {
        // Four nested shapes of opacity 0.18 overlap, so the tint deepens towards the middle:
        // where all four lie, the opacity is 1 - 0.82^4, about 0.55.
        for (int I = 0; I < 4; ++I) {
            Rounded(Cr, 2 + I, 2 + I, 18 - 2 * I, 18 - 2 * I, 4);
            Use(Cr, Blue, 0.18);
            cairo_fill(Cr);
        }
    } else if (K == "STATEDISPLAY") {
        cairo_arc(Cr, 11, 11, 7, 0, 2 * M_PI);
        Use(Cr, Green);
        cairo_fill_preserve(Cr);
        Stroke(Cr, Ink, 1);
        cairo_arc(Cr, 9, 9, 2, 0, 2 * M_PI);
        Use(Cr, Paper, 0.8);
        cairo_fill(Cr);
    } else if (K == "COVERART") {
        Face(Cr, 2, 2, 18, 18, 1.5, Paper, Steel);
        cairo_arc(Cr, 11, 11, 6, 0, 2 * M_PI);
        Use(Cr, Ink);
        cairo_fill(Cr);
        cairo_arc(Cr, 11, 11, 1.5, 0, 2 * M_PI);
        Use(Cr, Orange);
        cairo_fill(Cr);
    } else if (K == "DIGITS" || K == "TIME") {
        // The outer digits are common to both kinds. The space between them takes two dots for
        // TIME and a third digit for DIGITS.
        SevenSegment8(Cr, 3, 6, Orange);
        SevenSegment8(Cr, 14, 6, Orange);
        if (K == "TIME") {
            Fill(Cr, 10, 8.5, 2, 2, Ink);
            Fill(Cr, 10, 12.5, 2, 2, Ink);
        } else {
            SevenSegment8(Cr, 8.5, 6, Orange);
        }
    } else if (K == "EQDISPLAY") {
        Face(Cr, 1, 3, 20, 16, 1.5, Paper, Steel);
        cairo_move_to(Cr, 3, 13);
        cairo_curve_to(Cr, 7, 5, 12, 17, 19, 8);
        Stroke(Cr, Orange, 1.6);
    } else if (K == "RATING") {
        for (int I = 0; I < 3; ++I) {
            Star(Cr, 4.5 + I * 6.5, 11, 3.6);
            // Two of the three stars are orange and the last one is grey, which shows a partly
            // given rating.
            Use(Cr, I < 2 ? Orange : Steel);
            cairo_fill(Cr);
        }
    } else if (K == "SPECTROGRAMM" || K == "SPECTRUM") {
        Face(Cr, 1, 2, 20, 18, 1.5, Paper, Steel);
        Columns(Cr, 3, 5, 16, 13, K == "SPECTRUM" ? 6 : 9, K == "SPECTRUM" ? Green : Blue);
    } else if (K == "VISUAL") {
        Face(Cr, 1, 2, 20, 18, 1.5, {0.12, 0.14, 0.20}, Steel);
        cairo_arc(Cr, 11, 11, 5, 0, 2 * M_PI);
        Stroke(Cr, Green, 1.4);
        cairo_arc(Cr, 11, 11, 2, 0, 2 * M_PI);
        Stroke(Cr, Orange, 1.4);
    } else if (K == "WAVEFORM") {
        Face(Cr, 1, 2, 20, 18, 1.5, Paper, Steel);
        Wave(Cr, 3, 5, 16, 12);
        Stroke(Cr, Blue, 1.2);
    } else if (K == "GAUGE") {
        Face(Cr, 2, 7, 18, 8, 1.5, Paper, Steel);
        Fill(Cr, 3.5, 8.5, 9, 5, Green);
    } else if (K == "SEEKBAR") {
        Fill(Cr, 2, 10, 18, 3, Steel);
        Fill(Cr, 2, 10, 10, 3, Blue);
        // The knob is centred at x = 12, where the blue part of the bar ends, and is drawn after
        // it to cover that end.
        cairo_arc(Cr, 12, 11.5, 3.5, 0, 2 * M_PI);
        Use(Cr, Paper);
        cairo_fill_preserve(Cr);
        Stroke(Cr, Blue, 1.2);
    } else if (K == "SCROLL_H" || K == "SCROLL_V") {
        const bool V = K == "SCROLL_V";
        cairo_save(Cr);
        // Turns the horizontal drawing a quarter clockwise: a point (x, y) lands at (22 - y, x),
        // so the left arrow becomes the upper one. The translation brings the turned drawing back
        // onto the canvas.
        if (V) {
            cairo_translate(Cr, 22, 0);
            cairo_rotate(Cr, M_PI / 2);
        }
        Face(Cr, 1, 7, 20, 8, 1, Paper, Steel);
        Face(Cr, 7, 8, 8, 6, 2, Steel, Ink);
        Triangle(Cr, 2.5, 11, 5, 9, 5, 13);
        Triangle(Cr, 19.5, 11, 17, 9, 17, 13);
        Use(Cr, Ink);
        cairo_fill(Cr);
        cairo_restore(Cr);
    } else if (K == "SLIDER_H" || K == "SLIDER_V") {
        const bool V = K == "SLIDER_V";
        cairo_save(Cr);
        // Turned the other way from the scroll bar: (x, y) lands at (y, 22 - x). The orange part
        // at the left therefore ends up at the bottom, and the vertical slider fills upwards.
        if (V) {
            cairo_translate(Cr, 0, 22);
            cairo_rotate(Cr, -M_PI / 2);
        }
        Fill(Cr, 2, 10, 18, 2, Steel);
        Fill(Cr, 2, 10, 8, 2, Orange);
        Face(Cr, 8, 6, 5, 10, 1.5, Paper, Ink);
        cairo_restore(Cr);
    } else if (K == "SLIDER_M") {
        cairo_arc(Cr, 11, 11, 8, 0, 2 * M_PI);
        Use(Cr, Paper);
        cairo_fill_preserve(Cr);
        Stroke(Cr, Ink, 1.3);
        cairo_move_to(Cr, 11, 11);
        cairo_line_to(Cr, 11 + 6 * std::cos(-2.2), 11 + 6 * std::sin(-2.2));
        Stroke(Cr, Orange, 2);
    } else if (K == "PAGESELECTOR") {
        for (int I = 0; I < 3; ++I) {
            cairo_arc(Cr, 5 + I * 6, 11, 2.3, 0, 2 * M_PI);
            Use(Cr, I == 1 ? Blue : Steel);
            cairo_fill(Cr);
        }
    } else if (K == "TABS") {
        Face(Cr, 1, 6, 10, 8, 2, Paper, Blue);
        Face(Cr, 11, 7, 10, 7, 2, {0.85, 0.87, 0.90}, Steel);
        // The page is painted over the lower edges of both tabs, so it has to come after them; its
        // outline follows last.
        Fill(Cr, 1, 13, 20, 6, Paper);
        Use(Cr, Blue);
        cairo_rectangle(Cr, 1.5, 13.5, 19, 5);
        cairo_set_line_width(Cr, 1);
        cairo_stroke(Cr);
    } else if (K == "SEARCHEDIT") {
        Face(Cr, 1, 5, 20, 12, 2, Paper, Steel);
        cairo_arc(Cr, 8, 10.5, 3, 0, 2 * M_PI);
        Stroke(Cr, Ink, 1.4);
        cairo_move_to(Cr, 10.2, 12.7);
        cairo_line_to(Cr, 13, 15);
        Stroke(Cr, Ink, 1.6);
    }
}

// One frame of a texture at (0, 0); AFrame of AName.
void DrawTextureFrame(cairo_t* Cr, const std::string& AName, int AFrame, int W, int H)
{
    // Drops the first ten characters without comparing them, so AName has to begin with the
    // prefix. A name shorter than that makes substr throw std::out_of_range.
    const std::string K = AName.substr(std::string("COMPONENT_").size());
    // Normal, hot, pressed, disabled faces.
    static const TRgb States[4] = {
        {0.90, 0.92, 0.95}, {0.82, 0.90, 0.99}, {0.62, 0.76, 0.93}, {0.80, 0.80, 0.80}};
    if (K == "BUTTON") {
        // The frame number indexes the four states directly, so a button may have frames 0 to 3
        // only; the last one also gets a grey border.
        Face(Cr, 0, 0, W, H, 4, States[AFrame], AFrame == 3 ? Steel : Blue);
    } else if (K == "RUNNINGLINE") {
        Fill(Cr, 0, 0, W, H, AFrame ? TRgb{0.16, 0.30, 0.48} : TRgb{0.10, 0.12, 0.16});
    } else if (K == "CHECKBOX") {
        // Eight frames: the four states unchecked, then the same four checked. Frame 5 has 5 % 4 =
        // 1, the hot face, and since it is at least 4 it gets the mark.
        Face(Cr, 2, 2, 12, 12, 2, States[AFrame % 4], AFrame % 4 == 3 ? Steel : Blue);
        if (AFrame >= 4) {
            cairo_move_to(Cr, 4.5, 8);
            cairo_line_to(Cr, 7, 11);
            cairo_line_to(Cr, 11.5, 5);
            Stroke(Cr, AFrame == 7 ? Steel : Green, 2);
        }
    } else if (K == "ANIMATOR") {
        for (int I = 0; I < 12; ++I) {
            // Twelve spokes, 30 degrees apart, fade from full opacity at I = 0 to about 0.15 at I
            // = 11. Each frame turns the whole wheel 30 degrees counterclockwise, so twelve frames
            // make a full turn and the loop closes. The centre at 16 suits a 32 x 32 frame.
            const double A = (I - AFrame) * M_PI / 6;
            cairo_move_to(Cr, 16 + 7 * std::cos(A), 16 + 7 * std::sin(A));
            cairo_line_to(Cr, 16 + 13 * std::cos(A), 16 + 13 * std::sin(A));
            Use(Cr, Blue, 1 - I / 13.0);
            cairo_set_line_width(Cr, 3);
            cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(Cr);
        }
    } else if (K == "STATEDISPLAY") {
        static const TRgb Lights[3] = {{0.45, 0.47, 0.50}, {0.30, 0.75, 0.35}, {0.90, 0.30, 0.25}};
        cairo_arc(Cr, W / 2.0, H / 2.0, W / 2.0 - 2, 0, 2 * M_PI);
        // One colour per state, so the frame has to be 0 to 2.
        Use(Cr, Lights[AFrame]);
        cairo_fill_preserve(Cr);
        Stroke(Cr, Ink, 1);
    } else if (K == "DIGITS") {
        // Seven segments (a to g) of the strip "0123456789:- "; ':' two dots.
        static const int Segments[13] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D,
                                         0x07, 0x7F, 0x6F, 0,    0x40, 0};
        // Edges of the digit, inset by about 2 so that the stroke stays within the cell. M is the
        // height shared by the upper and lower halves.
        const double L = 2, R = W - 2.5, T = 2, M = H / 2.0, B = H - 2;
        const double Lines[7][4] = {{L, T, R, T}, {R, T, R, M}, {R, M, R, B}, {L, B, R, B},
                                    {L, M, L, B}, {L, T, L, M}, {L, M, R, M}};
        // Bit n of the mask switches on row n of Lines. Frame 1 has 0x06, bits 1 and 2, which are
        // the two right-hand sides and form a 1. The masks of the colon and the space are 0, so
        // the stroke after the loop has no path and paints nothing.
        for (int Segment = 0; Segment < 7; ++Segment)
            if (Segments[AFrame] & (1 << Segment)) {
                cairo_move_to(Cr, Lines[Segment][0], Lines[Segment][1]);
                cairo_line_to(Cr, Lines[Segment][2], Lines[Segment][3]);
            }
        Stroke(Cr, Orange, 1.8);
        if (AFrame == 10) {
            Fill(Cr, W / 2.0 - 1, H / 3.0, 2, 2, Orange);
            Fill(Cr, W / 2.0 - 1, 2 * H / 3.0, 2, 2, Orange);
        }
    } else if (K == "EQDISPLAY" || K == "VISUAL") {
        Fill(Cr, 0, 0, W, H, {0.10, 0.12, 0.16});
        Use(Cr, Steel, 0.35);
        cairo_set_line_width(Cr, 1);
        // H / 4 is an integer division, so H has to be at least 4, or the step would be 0 and the
        // loop would not end. A height of 64 gives lines at 16, 32 and 48, and the added 0.5 keeps
        // each within one pixel row.
        for (int Y = H / 4; Y < H; Y += H / 4) {
            cairo_move_to(Cr, 0, Y + 0.5);
            cairo_line_to(Cr, W, Y + 0.5);
        }
        cairo_stroke(Cr);
    } else if (K == "RATING") {
        Star(Cr, W / 2.0, H / 2.0 + 0.5, W / 2.0 - 0.5);
        static const TRgb Fills[4] = {
            {0.55, 0.58, 0.63}, {0.93, 0.55, 0.13}, {0.35, 0.62, 0.90}, {0.78, 0.80, 0.84}};
        // Four frames, one fill colour each; the star shape itself is the same in all of them.
        Use(Cr, Fills[AFrame]);
        cairo_fill(Cr);
    } else if (K == "GAUGE") {
        Face(Cr, 0, 0, W, H, 2, AFrame ? Green : TRgb{0.20, 0.22, 0.26}, Ink);
    } else if (K.rfind("SCROLL_", 0) == 0) {
        // After "SCROLL_" comes the direction letter at index 7, then a separator, then the part
        // from index 9. For "SCROLL_V_THUMB", V is true and Part is "THUMB".
        const bool V = K[7] == 'V';
        const std::string Part = K.substr(9);
        if (Part == "BK") {
            Fill(Cr, 0, 0, W, H, {0.88, 0.89, 0.91});
        } else if (Part == "THUMB") {
            Face(Cr, 1, 1, W - 2, H - 2, 3, {0.68, 0.71, 0.76}, Ink);
        } else {
            // Any part other than BK and THUMB is drawn as an arrow button with the four state
            // faces, so its frame has to be 0 to 3. BK and THUMB look the same in every frame.
            Face(Cr, 0, 0, W, H, 2, States[AFrame], Steel);
            const bool Up = Part == "UP";
            // UP points up on a vertical bar and left on a horizontal one; any other name gives
            // the opposite arrow. The corners are fixed for a button of 16 x 16 and do not follow
            // W and H.
            if (V)
                Up ? Triangle(Cr, 8, 5, 4, 10, 12, 10) : Triangle(Cr, 8, 11, 4, 6, 12, 6);
            else
                Up ? Triangle(Cr, 5, 8, 10, 4, 10, 12) : Triangle(Cr, 11, 8, 6, 4, 6, 12);
            Use(Cr, AFrame == 3 ? Steel : Ink);
            cairo_fill(Cr);
        }
    } else if (K == "SLIDER_H" || K == "SLIDER_V") {
        Face(Cr, 0, 0, W, H, 3, AFrame ? Orange : TRgb{0.72, 0.74, 0.78}, Ink);
    } else if (K == "SLIDER_M") {
        // Frames 0 to 7 show the knob turned to successive positions. Frame 8 is a map from pixel
        // to position and returns before the knob is drawn.
        if (AFrame == 8) {
            // The mask: each opaque pixel's grey is the position, clockwise from the lower left.
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X) {
                    const double DX = X + 0.5 - W / 2.0, DY = Y + 0.5 - H / 2.0;
                    // Pixels outside the circle stay transparent, so they carry no position.
                    if (std::hypot(DX, DY) > W / 2.0 - 1) continue;
                    // atan2 with these arguments is 0 at the top and grows clockwise; adding 0.75
                    // pi moves the zero to the lower left. The top gives 0.75 pi / 1.5 pi = 0.5,
                    // and the lower right gives 1.
                    double A = std::atan2(DX, -DY) + M_PI * 0.75;
                    if (A < 0) A += 2 * M_PI;
                    // The scale covers three quarters of a turn. Angles in the gap at the bottom
                    // exceed 1.5 pi and are clamped to 1.
                    const double P = std::min(std::max(A / (1.5 * M_PI), 0.0), 1.0);
                    const double Grey = P;
                    cairo_set_source_rgb(Cr, Grey, Grey, Grey);
                    cairo_rectangle(Cr, X, Y, 1, 1);
                    cairo_fill(Cr);
                }
            return;
        }
        cairo_arc(Cr, W / 2.0, H / 2.0, W / 2.0 - 2, 0, 2 * M_PI);
        Use(Cr, {0.85, 0.87, 0.90});
        cairo_fill_preserve(Cr);
        Stroke(Cr, Ink, 1.5);
        // Uses the same range as the mask: frame 0 points to the lower left, and frame 7 at 2.25
        // pi to the lower right, with the six frames between them at equal steps.
        const double A = M_PI * 0.75 + AFrame / 7.0 * 1.5 * M_PI;
        cairo_move_to(Cr, W / 2.0 + 5 * std::cos(A), H / 2.0 + 5 * std::sin(A));
        cairo_line_to(Cr, W / 2.0 + 14 * std::cos(A), H / 2.0 + 14 * std::sin(A));
        Stroke(Cr, Orange, 3);
    } else if (K == "PAGESELECTOR") {
        cairo_arc(Cr, W / 2.0, H / 2.0, 4, 0, 2 * M_PI);
        Use(Cr, AFrame ? Blue : Steel);
        cairo_fill(Cr);
    } else if (K == "TABS") {
        // The shape is taller than the frame, so its lower corners and bottom edge fall outside
        // and are cut off by the clip in ComponentTexture. The tab is left open at the bottom.
        Rounded(Cr, 0.5, 0.5, W - 1, H + 4, 4);
        Use(Cr, AFrame ? Paper : TRgb{0.80, 0.82, 0.86});
        cairo_fill_preserve(Cr);
        Stroke(Cr, AFrame ? Blue : Steel, 1);
    }
}

} // namespace

// The caller owns the returned surface and releases it with cairo_surface_destroy. Only the
// context is destroyed here.
cairo_surface_t* ComponentGlyph(const std::string& AKind)
{
    cairo_surface_t* Surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ComponentGlyphSize, ComponentGlyphSize);
    cairo_t* Cr = cairo_create(Surface);
    DrawGlyph(Cr, AKind);
    cairo_destroy(Cr);
    return Surface;
}

// Lays the frames out below each other when Stacked is set and side by side otherwise. Four frames
// of 16 x 16 give 64 x 16, with frame 2 at x = 32. FrameCount has to fit the drawing, because
// DrawTextureFrame uses the frame number as an index into its tables. The caller owns the surface.
cairo_surface_t* ComponentTexture(const TComponentPicture& APicture)
{
    const int W = APicture.FrameWidth, H = APicture.FrameHeight, N = APicture.FrameCount;
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, APicture.Stacked ? W : W * N,
                                                          APicture.Stacked ? H * N : H);
    cairo_t* Cr = cairo_create(Surface);
    for (int Frame = 0; Frame < N; ++Frame) {
        // Each frame starts from the same state: the restore undoes the clip, the translation and
        // settings such as the round caps of the animator. The clip comes before the translation
        // because it is given in surface coordinates.
        cairo_save(Cr);
        cairo_rectangle(Cr, APicture.Stacked ? 0 : Frame * W, APicture.Stacked ? Frame * H : 0, W, H);
        cairo_clip(Cr);
        cairo_translate(Cr, APicture.Stacked ? 0 : Frame * W, APicture.Stacked ? Frame * H : 0);
        DrawTextureFrame(Cr, APicture.Name, Frame, W, H);
        cairo_restore(Cr);
    }
    cairo_destroy(Cr);
    return Surface;
}
