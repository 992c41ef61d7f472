#include "ZOL.UI.Controls.Base.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlsBase, AutoScrollingGoesToTheNearestEdgeFasterTowardsIt)
{
    struct TCase
    {
        TPoint P;
        Integer Dpi;
        bool AllowHorz;
        bool AllowVert;
        Integer Direction;
        Cardinal Delay;
    };
    const TCase Cases[] = {
        // 2 pixels inside the top edge, away from the sides.
        {{50, 2}, 96, true, true, 1, 10 + 290 * 2 / 32},
        {{50, 97}, 96, true, true, 2, 10 + 290 * 3 / 32},
        {{1, 50}, 96, true, true, 3, 10 + 290 * 1 / 32},
        {{99, 50}, 96, true, true, 4, 10 + 290 * 1 / 32},
        // At the edge or beyond it every 10 ms; at the zone's inner border nothing.
        {{50, 0}, 96, true, true, 1, 10},
        {{50, -40}, 96, true, true, 1, 10},
        {{50, 31}, 96, true, true, 1, 291},
        {{50, 32}, 96, true, true, 0, 300},
        {{50, 50}, 96, true, true, 0, 300},
        // In a corner the nearer edge wins.
        {{2, 3}, 96, true, true, 3, 10 + 290 * 2 / 32},
        {{3, 2}, 96, true, true, 1, 10 + 290 * 2 / 32},
        // Directions that are not allowed.
        {{50, 2}, 96, true, false, 0, 300},
        {{2, 50}, 96, false, true, 0, 300},
        {{2, 3}, 96, false, true, 1, 10 + 290 * 3 / 32},
        // The zone grows with the DPI: 64 pixels at 192.
        {{50, 40}, 192, true, true, 1, 10 + 290 * 40 / 64},
    };
    for (const TCase& C : Cases) {
        Cardinal Delay = 0;
        EXPECT_EQ(CalculateAutoScrollingDirection(C.P, Rect(0, 0, 100, 100), C.Dpi, Delay, C.AllowHorz,
                                                  C.AllowVert),
                  C.Direction)
            << C.P.X << "," << C.P.Y;
        EXPECT_EQ(Delay, C.Delay) << C.P.X << "," << C.P.Y;
    }
}

} // namespace
