// The built-in sets' texture pictures. Coordinates are 96-DPI pixels; one-pixel lines sit on half
// pixels so that they stay sharp at 96 DPI and scale evenly.

#include "DefaultSkinTextures.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace {

using TColor32 = uint32_t; // 0xAARRGGBB

// Button states in frame order: normal, hover, pressed, disabled, active (focused or default).
enum TState
{
    // The order is an index as well as a name: Face and Border in TPalette are laid out in it, and
    // several pictures get a state with AFrame % 5.
    sNormal,
    sHover,
    sPressed,
    sDisabled,
    sActive
};

// Both palettes fill this by position, and the members share one element type, so a member moved
// here without the same change in both lists compiles and gives wrong colours.
struct TPalette
{
    TColor32 Accent, AccentDeep, OnAccent;
    // One entry per TState value. In both palettes the active face equals the normal one, so focus
    // shows in the border alone.
    TColor32 Face[5], Border[5];
    TColor32 Content, ContentDisabled, Box, BoxDisabled;
    TColor32 Glyph, GlyphDisabled, GlyphHover;
    // Thumb has four entries, and ScrollThumb masks its frame with 3 to match, so frame 4 comes
    // back to entry 0.
    TColor32 Track, TrackBorder, Thumb[4];
    TColor32 Header, HeaderLine, Line, Hot;
    TColor32 Success, Warning, Error, Info;
};

const TPalette LightPalette = {
    0xFFDE8C33,
    0xFFC57721,
    0xFFFFFFFF,
    {0xFFFDFDFD, 0xFFFFF4E6, 0xFFFCE2C2, 0xFFF4F4F4, 0xFFFDFDFD},
    {0xFFBCBCBC, 0xFFDE8C33, 0xFFC57721, 0xFFD9D9D9, 0xFFDE8C33},
    0xFFFFFFFF,
    0xFFF0F0F0,
    0xFF8C8C8C,
    0xFFC8C8C8,
    0xFF404040,
    0xFFA8A8A8,
    0xFF202020,
    0xFFE6E6E6,
    0xFFD0D0D0,
    {0xFFC2C2C2, 0xFFA6A6A6, 0xFF8A8A8A, 0xFFE0E0E0},
    0xFFF7F7F7,
    0xFFD3D3D3,
    0xFFD6D6D6,
    0xFFE8E8E8,
    0xFF3C9A3C,
    0xFFE8A317,
    0xFFD13438,
    0xFF2F7BD6,
};

const TPalette DarkPalette = {
    0xFFDC8628,
    0xFFC87720,
    0xFFFFFFFF,
    {0xFF2B2B2B, 0xFF3A3024, 0xFF4A3822, 0xFF222222, 0xFF2B2B2B},
    {0xFF505050, 0xFFDC8628, 0xFFC87720, 0xFF3A3A3A, 0xFFDC8628},
    0xFF141414,
    0xFF2D2D2D,
    0xFF8A8A8A,
    0xFF4A4A4A,
    0xFFD0D0D0,
    0xFF6A6A6A,
    0xFFF0F0F0,
    0xFF262626,
    0xFF383838,
    {0xFF5A5A5A, 0xFF707070, 0xFF8A8A8A, 0xFF333333},
    0xFF242424,
    0xFF464646,
    0xFF404040,
    0xFF363636,
    0xFF4FB84F,
    0xFFF0B43C,
    0xFFE14343,
    0xFF4A94E8,
};

// A small drawing vocabulary over one Cairo context.
class TPainter
{
public:
    // The context is borrowed and its state is not saved: source colour, line width, cap and join
    // stay set after drawing. The palette is held by reference and must outlive the painter.
    TPainter(cairo_t* ACairo, const TPalette& APalette) : Cr(ACairo), P(APalette) {}

    cairo_t* Cr;
    const TPalette& P;

    // Splits the colour into the 0 to 1 values Cairo takes: 0xFFDE8C33 gives red 222/255, green
    // 140/255, blue 51/255 and alpha 1.
    void Color(TColor32 C)
    {
        cairo_set_source_rgba(Cr, ((C >> 16) & 0xFF) / 255.0, ((C >> 8) & 0xFF) / 255.0, (C & 0xFF) / 255.0,
                              (C >> 24) / 255.0);
    }
    // Leaves the path on the context for the caller to fill or stroke. The arcs run clockwise from
    // the top right, and Cairo joins them with the straight sides. R of 0 gives square corners; R
    // above half the shorter side would make them overlap.
    void RoundRect(double X, double Y, double W, double H, double R)
    {
        // Without this the first arc would be joined by a line to a current point left on the
        // context.
        cairo_new_sub_path(Cr);
        cairo_arc(Cr, X + W - R, Y + R, R, -M_PI / 2, 0);
        cairo_arc(Cr, X + W - R, Y + H - R, R, 0, M_PI / 2);
        cairo_arc(Cr, X + R, Y + H - R, R, M_PI / 2, M_PI);
        cairo_arc(Cr, X + R, Y + R, R, M_PI, 3 * M_PI / 2);
        cairo_close_path(Cr);
    }
    // A filled shape with a one-pixel border inside W x H at (X, Y).
    void Box(double X, double Y, double W, double H, double R, TColor32 AFill, TColor32 ABorder)
    {
        // The half-pixel inset keeps the stroke inside: for X of 0 and W of 13 the outline runs
        // from 0.5 to 12.5, and its stroke covers 0 to 1 and 12 to 13.
        RoundRect(X + 0.5, Y + 0.5, W - 1, H - 1, R);
        Color(AFill);
        // The path must survive the fill, because the border strokes the same one and then covers
        // the rim of the fill.
        cairo_fill_preserve(Cr);
        Color(ABorder);
        cairo_set_line_width(Cr, 1);
        cairo_stroke(Cr);
    }
    void Fill(double X, double Y, double W, double H, TColor32 C)
    {
        cairo_rectangle(Cr, X, Y, W, H);
        Color(C);
        cairo_fill(Cr);
    }
    void Disc(double CX, double CY, double R, TColor32 C)
    {
        cairo_new_sub_path(Cr);
        cairo_arc(Cr, CX, CY, R, 0, 2 * M_PI);
        Color(C);
        cairo_fill(Cr);
    }
    // R is the middle of the stroke, so the ring reaches R + AWidth / 2, while a Disc ends at R
    // itself. RadioBox and SliderThumb allow for this when they pair the two.
    void Ring(double CX, double CY, double R, TColor32 C, double AWidth = 1)
    {
        cairo_new_sub_path(Cr);
        cairo_arc(Cr, CX, CY, R, 0, 2 * M_PI);
        Color(C);
        cairo_set_line_width(Cr, AWidth);
        cairo_stroke(Cr);
    }
    // An open line through the points, with round ends and joins.
    void Polyline(std::initializer_list<std::pair<double, double>> APoints, TColor32 C, double AWidth)
    {
        bool First = true;
        for (const auto& [X, Y] : APoints) {
            if (First)
                cairo_move_to(Cr, X, Y);
            else
                cairo_line_to(Cr, X, Y);
            First = false;
        }
        Color(C);
        cairo_set_line_width(Cr, AWidth);
        cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(Cr);
    }
    void Triangle(std::pair<double, double> A, std::pair<double, double> B, std::pair<double, double> C,
                  TColor32 AColor)
    {
        cairo_move_to(Cr, A.first, A.second);
        cairo_line_to(Cr, B.first, B.second);
        cairo_line_to(Cr, C.first, C.second);
        cairo_close_path(Cr);
        Color(AColor);
        cairo_fill(Cr);
    }
    // A chevron pointing down (or up) centred at (CX, CY), ASize wide.
    void Chevron(double CX, double CY, double ASize, bool AUp, TColor32 C, double AWidth = 1.3)
    {
        // D is signed, so AUp flips arms and tip together. With ASize 7 pointing down, D is 1.75:
        // the arms start 1.75 above CY and the tip lies 1.75 below it.
        const double H = ASize / 2, D = AUp ? -ASize / 4 : ASize / 4;
        Polyline({{CX - H, CY - D}, {CX, CY + D}, {CX + H, CY - D}}, C, AWidth);
    }
    void Cross(double CX, double CY, double ASize, TColor32 C, double AWidth = 1.3)
    {
        const double H = ASize / 2;
        Polyline({{CX - H, CY - H}, {CX + H, CY + H}}, C, AWidth);
        Polyline({{CX - H, CY + H}, {CX + H, CY - H}}, C, AWidth);
    }

    TColor32 GlyphOf(int AState) const
    {
        return AState == sDisabled                      ? P.GlyphDisabled
               : AState == sHover || AState == sPressed ? P.GlyphHover
                                                        : P.Glyph;
    }
    // The background of a flat tool or edit button: nothing at rest.
    void HotBackground(double W, double H, int AState, double R = 2)
    {
        // Normal and disabled match none of the tests and leave the frame untouched, as does a
        // value above sActive. Hover passes one colour for fill and border, so it has no visible
        // outline.
        if (AState == sHover) Box(0, 0, W, H, R, P.Hot, P.Hot);
        if (AState == sPressed) Box(0, 0, W, H, R, P.Face[sPressed], P.Border[sPressed]);
        if (AState == sActive) Box(0, 0, W, H, R, P.Face[sNormal], P.Accent);
    }
};

// ---- The pictures ----

void Button(TPainter& T, int AFrame, double W, double H)
{
    const int State = AFrame % 5;
    T.Box(0, 0, W, H, 3, T.P.Face[State], T.P.Border[State]);
}

void CheckBox(TPainter& T, int AFrame, double W, double H)
{
    // Three runs of five states: unchecked, checked, then a third state with a square inside.
    // Frame 8 gives State 3 and Check 1, a disabled checked box.
    const int State = AFrame % 5, Check = AFrame / 5;
    const bool Disabled = State == sDisabled;
    const TColor32 Border = State == sNormal ? T.P.Box : Disabled ? T.P.BoxDisabled : T.P.Border[State];
    if (Check == 1) {
        const TColor32 Fill = Disabled ? T.P.BoxDisabled : State == sPressed ? T.P.AccentDeep : T.P.Accent;
        T.Box(0, 0, W, H, 2, Fill, Fill);
        // The tick has fixed coordinates centred on (6.5, 6.5), which fits a 13 x 13 frame; it
        // doesn't follow W and H.
        T.Polyline({{3, 6.5}, {5.5, 9}, {10, 4}}, T.P.OnAccent, 1.6);
        return;
    }
    T.Box(0, 0, W, H, 2, Disabled ? T.P.ContentDisabled : T.P.Content, Border);
    if (Check == 2) T.Fill(3, 3, W - 6, H - 6, Disabled ? T.P.BoxDisabled : T.P.Accent);
}

void RadioBox(TPainter& T, int AFrame, double W, double H)
{
    const int State = AFrame % 5;
    const bool Checked = AFrame >= 5, Disabled = State == sDisabled;
    // R is the centre line of the one-pixel ring. In a 13 x 13 frame it is 6, so the ring ends at
    // 6.5, the frame's edge; the checked disc adds 0.5 to reach the same size.
    const double CX = W / 2, CY = H / 2, R = std::min(W, H) / 2 - 0.5;
    const TColor32 Border = State == sNormal ? T.P.Box : Disabled ? T.P.BoxDisabled : T.P.Border[State];
    if (Checked) {
        const TColor32 Fill = Disabled ? T.P.BoxDisabled : State == sPressed ? T.P.AccentDeep : T.P.Accent;
        T.Disc(CX, CY, R + 0.5, Fill);
        T.Disc(CX, CY, 2.5, T.P.OnAccent);
        return;
    }
    T.Disc(CX, CY, R, Disabled ? T.P.ContentDisabled : T.P.Content);
    T.Ring(CX, CY, R, Border);
}

void ToolButton(TPainter& T, int AFrame, double W, double H)
{
    // AFrame is passed on without % 5, so frames above 4 stay empty.
    T.HotBackground(W, H, AFrame, 3);
}

void Icons(TPainter& T, int AFrame, double W, double H)
{
    const double CX = W / 2, CY = H / 2;
    // The heights are fixed and don't follow H. With round caps the bar ends at 9.9 and the dot
    // starts at 10.9, which leaves a gap of one pixel.
    const auto Mark = [&](TColor32 C) {
        T.Polyline({{CX, 4.5}, {CX, 9}}, C, 1.8);
        T.Disc(CX, 12, 1.1, C);
    };
    switch (AFrame) {
    case 0: // success
        T.Disc(CX, CY, 7.5, T.P.Success);
        T.Polyline({{4.5, 8.5}, {7, 11}, {11.5, 5.5}}, 0xFFFFFFFF, 1.8);
        break;
    case 1: // warning
    case 3: // critical warning
        T.Triangle({CX, 0.5}, {W - 0.5, H - 1}, {0.5, H - 1}, AFrame == 1 ? T.P.Warning : T.P.Error);
        Mark(0xFFFFFFFF);
        break;
    case 2: // error
        T.Disc(CX, CY, 7.5, T.P.Error);
        T.Cross(CX, CY, 6, 0xFFFFFFFF, 1.8);
        break;
    default: // information
        // The letter is Mark turned over, with the dot above the bar. Frames outside 0 to 3 end
        // here as well.
        T.Disc(CX, CY, 7.5, T.P.Info);
        T.Disc(CX, 4.5, 1.1, 0xFFFFFFFF);
        T.Polyline({{CX, 7}, {CX, 12}}, 0xFFFFFFFF, 1.8);
        break;
    }
}

void ProgressBar(TPainter& T, int AFrame, double W, double H)
{
    if (AFrame == 1)
        T.Box(0, 0, W, H, 2, T.P.Accent, T.P.AccentDeep);
    else
        T.Box(0, 0, W, H, 2, AFrame == 0 ? T.P.Content : T.P.ContentDisabled, T.P.TrackBorder);
}

void SliderBackground(TPainter& T, int AFrame, double W, double H)
{
    T.Box(0, 0, W, H, 1, AFrame == 0 ? T.P.Track : T.P.ContentDisabled, T.P.TrackBorder);
}

void SliderThumb(TPainter& T, int AFrame, double W, double H)
{
    const TColor32 Fill = AFrame == sDisabled  ? T.P.BoxDisabled
                          : AFrame == sPressed ? T.P.AccentDeep
                                               : T.P.Accent;
    const double R = std::min(W, H) / 2;
    T.Disc(W / 2, H / 2, R - 0.5, Fill);
    // The fill is the same at rest and on hover, so this ring marks the hover. In a 16 x 16 frame
    // R is 8: the disc ends at 7.5, and the ring covers 6.5 to 7.5, just its rim.
    if (AFrame == sHover) T.Ring(W / 2, H / 2, R - 1, T.P.AccentDeep);
    T.Disc(W / 2, H / 2, R / 3, T.P.OnAccent);
}

void TabHeader(TPainter& T, int AFrame, double W, double H)
{
    // 0 tab, 1 active tab (both open at the bottom, where they meet the content frame), 2 header,
    // 3 active header.
    switch (AFrame) {
    case 0:
        // The two extra units put the bottom line between H + 1 and H + 2, below the frame, so the
        // box doesn't close inside it.
        T.Box(0, 0, W, H + 2, 2, T.P.Header, T.P.Line);
        break;
    case 1:
    case 3:
        T.Box(0, 0, W, H + 2, 2, T.P.Content, T.P.Line);
        T.Fill(1, 0, W - 2, 2, T.P.Accent);
        break;
    // Frame 2, the header that is not active, draws nothing.
    default:
        break;
    }
}

// The frames a side bar draws: 2 a tab at rest, 3 the tab of the shown popup (0 and 1 as the tab headers).
void SideBarTab(TPainter& T, int AFrame, double W, double H)
{
    // From frame 2 on the box keeps the frame's own height and has square corners, so it is closed
    // on four sides.
    if (AFrame < 2) return TabHeader(T, AFrame, W, H);
    T.Box(0, 0, W, H, 0, AFrame == 3 ? T.P.Content : T.P.Header, T.P.Line);
}

void Gutter(TPainter& T, double W, double H)
{
    T.Fill(0, 0, W - 1, H, T.P.Header);
    T.Fill(W - 1, 0, 1, H, T.P.Line);
}

void Separator(TPainter& T, double W, double H)
{
    // Rounding down keeps the line on one pixel row: with H of 5 it fills 2 to 3, where starting
    // at 2.5 would spread it over two rows.
    T.Fill(0, std::floor(H / 2), W, 1, T.P.Line);
}

void Track(TPainter& T, double W, double H)
{
    T.Fill(0, 0, W, H, T.P.Track);
}

void ScrollThumb(TPainter& T, int AFrame, double W, double H)
{
    T.Fill(0, 0, W, H, T.P.Thumb[AFrame & 3]);
}

void EditButton(TPainter& T, int AFrame, double W, double H)
{
    const int State = AFrame % 5;
    T.HotBackground(W, H, State);
    const TColor32 C = T.GlyphOf(State);
    if (AFrame < 5) {
        for (double X : {W / 2 - 3.5, W / 2, W / 2 + 3.5})
            T.Disc(X, H / 2 + 0.5, 1, C);
    } else
        T.Chevron(W / 2, H / 2, 7, false, C);
}

void Cancel(TPainter& T, int AFrame, double W, double H)
{
    if (AFrame == 1) T.Disc(W / 2, H / 2, 7, T.P.Hot);
    T.Cross(W / 2, H / 2, 6, AFrame == 1 ? T.P.GlyphHover : T.P.Glyph);
}

void SpinButton(TPainter& T, int AFrame, double W, double H)
{
    const int State = AFrame % 5;
    T.HotBackground(W, H, State);
    // Frames from 5 on point up: frame 7 is the pressed up button, frame 2 the pressed down
    // button.
    T.Chevron(W / 2, H / 2, 7, AFrame >= 5, T.GlyphOf(State));
}

void ColumnHeader(TPainter& T, double W, double H)
{
    T.Fill(0, 0, W, H, T.P.Header);
    // The lines are on the right and bottom edges alone, so headers set side by side have one line
    // between them, not two.
    T.Fill(W - 1, 0, 1, H, T.P.HeaderLine);
    T.Fill(0, H - 1, W, 1, T.P.HeaderLine);
}

void SortingArrow(TPainter& T, int AFrame, double W, double H)
{
    // The frames as the tree list picks them: descending, then ascending (pointing up), each disabled
    // and then enabled.
    const bool Ascending = AFrame >= 2, Enabled = AFrame % 2 == 1;
    T.Chevron(W / 2, H / 2, 7, Ascending, Enabled ? T.P.Glyph : T.P.GlyphDisabled, 1.2);
}

void ExpandButton(TPainter& T, int AFrame, double W, double H, bool ATriangle)
{
    const double CX = W / 2, CY = H / 2;
    if (ATriangle) {
        if (AFrame == 0)
            T.Triangle({CX - 2, CY - 4}, {CX + 2.5, CY}, {CX - 2, CY + 4}, T.P.Glyph);
        else
            T.Triangle({CX + 3, CY - 3}, {CX + 3, CY + 3}, {CX - 3, CY + 3}, T.P.Glyph);
        return;
    }
    // Chevron has no sideways form, so the one pointing right is drawn point by point, with the
    // size of a Chevron of 6 turned a quarter: 3 wide and 6 high.
    if (AFrame == 0)
        T.Polyline({{CX - 1.5, CY - 3}, {CX + 1.5, CY}, {CX - 1.5, CY + 3}}, T.P.Glyph, 1.3);
    else
        T.Chevron(CX, CY, 6, false, T.P.Glyph);
}

void HeaderButton(TPainter& T, int AFrame, double W, double H)
{
    // Normal, hover, pressed, disabled, active, active hover.
    if (AFrame == 1 || AFrame == 5) T.Box(0, 0, W, H, 3, T.P.Hot, T.P.Hot);
    // Frames 0 and 3 meet none of these tests and stay empty.
    if (AFrame == 2) T.Box(0, 0, W, H, 3, T.P.Face[sPressed], T.P.Border[sPressed]);
    if (AFrame == 4) T.Box(0, 0, W, H, 3, T.P.Face[sNormal], T.P.Accent);
}

void HeaderGlyphs(TPainter& T, int AFrame, double W, double H)
{
    // Close, pin, menu.
    const double CX = W / 2, CY = H / 2;
    if (AFrame == 0)
        T.Cross(CX, CY, 6, T.P.Glyph, 1.2);
    else if (AFrame == 1) {
        T.Box(CX - 2.5, 0.5, 5, 5, 0.5, T.P.Content, T.P.Glyph);
        T.Polyline({{1, 5.5}, {W - 1, 5.5}}, T.P.Glyph, 1);
        T.Polyline({{CX, 6}, {CX, H - 0.5}}, T.P.Glyph, 1);
    } else
        T.Chevron(CX, CY, 6, false, T.P.Glyph, 1.2);
}

void FormGlyphs(TPainter& T, int AFrame, double W, double H)
{
    // Close, maximize, minimize, restore.
    const TColor32 C = T.P.Glyph;
    switch (AFrame) {
    case 0:
        T.Cross(W / 2, H / 2, 8, C, 1.1);
        break;
    case 1:
        cairo_rectangle(T.Cr, 1.5, 1.5, W - 3, H - 3);
        T.Color(C);
        cairo_set_line_width(T.Cr, 1);
        cairo_stroke(T.Cr);
        break;
    case 2:
        T.Fill(1, H / 2, W - 2, 1, C);
        break;
    default:
        // The front window is whole, the back one shows just its visible corner. With W and H of
        // 10 the front spans (1.5, 3.5) to (6.5, 8.5); the open path starts on its top edge at
        // (3.5, 3.5) and ends on its right edge at (6.5, 6.5).
        cairo_rectangle(T.Cr, 1.5, 3.5, W - 5, H - 5);
        cairo_move_to(T.Cr, 3.5, 3.5);
        cairo_line_to(T.Cr, 3.5, 1.5);
        cairo_line_to(T.Cr, W - 1.5, 1.5);
        cairo_line_to(T.Cr, W - 1.5, H - 3.5);
        cairo_line_to(T.Cr, W - 3.5, H - 3.5);
        T.Color(C);
        cairo_set_line_width(T.Cr, 1);
        cairo_stroke(T.Cr);
        break;
    }
}

using TPicture = std::function<void(TPainter&, int, double, double)>;

// std::less<> lets find take a string_view as it is, without building a std::string for the
// lookup.
const std::map<std::string, TPicture, std::less<>>& Pictures()
{
    // Built on the first call and kept for the rest of the program. A picture has to be listed
    // here to be found by its ID, and the lambdas fit functions with other parameters to TPicture.
    static const std::map<std::string, TPicture, std::less<>> Map = {
        {"Buttons.Textures.Button", Button},
        {"Buttons.Textures.CheckBox", CheckBox},
        {"Buttons.Textures.RadioBox", RadioBox},
        {"Buttons.Textures.ToolButton", ToolButton},
        {"Labels.Textures.Icons", Icons},
        {"ProgressBar.Texture", ProgressBar},
        {"Slider.Textures.Background", SliderBackground},
        {"Slider.Textures.Thumb", SliderThumb},
        {"Tabs.Textures.Header", TabHeader},
        {"Docking.Textures.SideBar", SideBarTab},
        {"Popup.Textures.Gutter", [](TPainter& T, int, double W, double H) { Gutter(T, W, H); }},
        {"Popup.Textures.Separator", [](TPainter& T, int, double W, double H) { Separator(T, W, H); }},
        {"ScrollBox.Textures.Horz.Background", [](TPainter& T, int, double W, double H) { Track(T, W, H); }},
        {"ScrollBox.Textures.SizeGrip", [](TPainter& T, int, double W, double H) { Track(T, W, H); }},
        {"ScrollBox.Textures.Horz.Thumb", ScrollThumb},
        {"ScrollBox.Textures.Vert.Thumb", ScrollThumb},
        {"EditBox.Textures.Button", EditButton},
        {"EditBox.Textures.Cancel", Cancel},
        {"EditBox.Textures.SpinButton", SpinButton},
        {"TreeList.Textures.ColumnHeader",
         [](TPainter& T, int, double W, double H) { ColumnHeader(T, W, H); }},
        {"TreeList.Textures.ColumnHeaderSortingArrow", SortingArrow},
        {"TreeList.Textures.GroupHeaderExpandButton",
         [](TPainter& T, int F, double W, double H) { ExpandButton(T, F, W, H, false); }},
        {"TreeList.Textures.RowExpandButton",
         [](TPainter& T, int F, double W, double H) { ExpandButton(T, F, W, H, true); }},
        {"Docking.Textures.HeaderButton", HeaderButton},
        {"Docking.Textures.HeaderButtonGlyphs", HeaderGlyphs},
        {"Form.Textures.Glyphs", FormGlyphs},
    };
    return Map;
}

} // namespace

// Runs the picture found for the ID on a painter made for this call. An unknown ID returns before
// the context is touched. AFrame is passed on unchecked; the pictures decide what an unlisted
// frame shows.
bool zoDrawDefaultSkinFrame(cairo_t* ACairo, std::string_view AID, int AFrame, double AWidth, double AHeight,
                            bool ADark)
{
    const auto Found = Pictures().find(AID);
    if (Found == Pictures().end()) return false;
    // The icons and the window glyphs look the same in both sets.
    const bool Shared = AID == "Labels.Textures.Icons" || AID == "Form.Textures.Glyphs";
    // For a shared ID the light palette is taken even when ADark is true.
    TPainter Painter(ACairo, ADark && !Shared ? DarkPalette : LightPalette);
    Found->second(Painter, AFrame, AWidth, AHeight);
    return true;
}
