#include "ZOL.UI.Controls.Base.h"

#include "RTL.Math.h"

#include <algorithm>
#include <cstdlib>

Integer CalculateAutoScrollingDirection(TPoint P, const TRect& Bounds, Integer DPI, Cardinal& ADelay,
                                        bool AllowHorz, bool AllowVert)
{
    enum : Integer
    {
        None,
        Up,
        Down,
        Left,
        Right
    };
    const Integer Zone = MulDiv(32, DPI, 96);
    const TRect Inner =
        Rect(Bounds.Left + Zone, Bounds.Top + Zone, Bounds.Right - Zone, Bounds.Bottom - Zone);
    const auto Vertical = [&] { return P.Y < Inner.Top ? Up : P.Y > Inner.Bottom ? Down : None; };
    const bool VerticalDominates = AllowVert && std::max(Bounds.Top - P.Y, P.Y - Bounds.Bottom) >
                                                    std::max(P.X - Bounds.Right, Bounds.Left - P.X);
    Integer Direction = None;
    if (VerticalDominates)
        Direction = Vertical();
    else if (AllowHorz && P.X < Inner.Left)
        Direction = Left;
    else if (AllowHorz && P.X > Inner.Right)
        Direction = Right;
    else if (AllowVert)
        Direction = Vertical();
    if (Direction == None) {
        ADelay = 300;
        return None;
    }
    Integer Edge, InnerEdge, Coordinate;
    switch (Direction) {
    case Up:
        Edge = Bounds.Top, InnerEdge = Inner.Top, Coordinate = P.Y;
        break;
    case Down:
        Edge = Bounds.Bottom, InnerEdge = Inner.Bottom, Coordinate = P.Y;
        break;
    case Left:
        Edge = Bounds.Left, InnerEdge = Inner.Left, Coordinate = P.X;
        break;
    default:
        Edge = Bounds.Right, InnerEdge = Inner.Right, Coordinate = P.X;
        break;
    }
    const Integer Depth =
        std::abs(std::clamp(Coordinate, std::min(Edge, InnerEdge), std::max(Edge, InnerEdge)) - Edge);
    const Integer Width = std::abs(InnerEdge - Edge);
    ADelay = Cardinal(10 + (Width > 0 ? MulDiv(290, Depth, Width) : 0));
    return Direction;
}
