#pragma once

// Points, sizes and rectangles in integer device units. A rectangle holds its right and bottom edges
// exclusively: Width is Right - Left, and Contains takes the left and top edges but not the right and
// bottom ones.

#include "RTL.Types.h"

#include <algorithm>

struct TPoint
{
    Integer X = 0;
    Integer Y = 0;

    // Spelled out so that TPoint(X, Y) compiles without C++20's parenthesised aggregate init.
    constexpr TPoint() = default;
    constexpr TPoint(Integer AX, Integer AY) : X(AX), Y(AY) {}

    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
    friend constexpr TPoint operator+(TPoint A, TPoint B) { return {A.X + B.X, A.Y + B.Y}; }
    friend constexpr TPoint operator-(TPoint A, TPoint B) { return {A.X - B.X, A.Y - B.Y}; }
};

struct TSize
{
    Integer cx = 0;
    Integer cy = 0;

    constexpr TSize() = default;
    constexpr TSize(Integer Acx, Integer Acy) : cx(Acx), cy(Acy) {}

    [[nodiscard]] constexpr Integer Width() const { return cx; }
    [[nodiscard]] constexpr Integer Height() const { return cy; }
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect
{
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
        : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom)
    {}
    constexpr TRect(TPoint ATopLeft, TPoint ABottomRight)
        : TRect(ATopLeft.X, ATopLeft.Y, ABottomRight.X, ABottomRight.Y)
    {}

    [[nodiscard]] constexpr Integer Width() const { return Right - Left; }
    [[nodiscard]] constexpr Integer Height() const { return Bottom - Top; }
    [[nodiscard]] constexpr TSize Size() const { return {Width(), Height()}; }
    [[nodiscard]] constexpr TPoint TopLeft() const { return {Left, Top}; }
    [[nodiscard]] constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    [[nodiscard]] constexpr TPoint CenterPoint() const { return {Left + Width() / 2, Top + Height() / 2}; }
    // No area: the right edge not past the left one, or the bottom not below the top.
    [[nodiscard]] constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    [[nodiscard]] constexpr bool Contains(TPoint P) const
    {
        return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom;
    }
    [[nodiscard]] constexpr bool IntersectsWith(const TRect& R) const
    {
        return !Intersect(*this, R).IsEmpty();
    }

    constexpr void Offset(Integer DX, Integer DY)
    {
        Left += DX;
        Right += DX;
        Top += DY;
        Bottom += DY;
    }
    constexpr void Inflate(Integer DX, Integer DY)
    {
        Left -= DX;
        Right += DX;
        Top -= DY;
        Bottom += DY;
    }

    // The common part, or the empty rectangle when there is none.
    [[nodiscard]] static constexpr TRect Intersect(const TRect& A, const TRect& B)
    {
        const TRect R(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                      std::min(A.Bottom, B.Bottom));
        return R.IsEmpty() ? TRect() : R;
    }
    // The smallest rectangle around both; an empty one does not count.
    [[nodiscard]] static constexpr TRect Union(const TRect& A, const TRect& B)
    {
        if (A.IsEmpty()) return B;
        if (B.IsEmpty()) return A;
        return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                std::max(A.Bottom, B.Bottom)};
    }

    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

[[nodiscard]] constexpr TPoint Point(Integer X, Integer Y)
{
    return {X, Y};
}
[[nodiscard]] constexpr TRect Rect(Integer Left, Integer Top, Integer Right, Integer Bottom)
{
    return {Left, Top, Right, Bottom};
}
[[nodiscard]] constexpr TRect Bounds(Integer Left, Integer Top, Integer Width, Integer Height)
{
    return {Left, Top, Left + Width, Top + Height};
}

// Points and rectangles in floating-point units, for drawing that is not bound to whole pixels.
struct TPointF
{
    float X = 0;
    float Y = 0;

    constexpr TPointF() = default;
    constexpr TPointF(float AX, float AY) : X(AX), Y(AY) {}

    friend constexpr bool operator==(const TPointF&, const TPointF&) = default;
};

struct TSizeF
{
    float cx = 0;
    float cy = 0;

    constexpr TSizeF() = default;
    constexpr TSizeF(float Acx, float Acy) : cx(Acx), cy(Acy) {}

    friend constexpr bool operator==(const TSizeF&, const TSizeF&) = default;
};

struct TRectF
{
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;

    constexpr TRectF() = default;
    constexpr TRectF(float ALeft, float ATop, float ARight, float ABottom)
        : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom)
    {}
    constexpr explicit TRectF(const TRect& R)
        : TRectF(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom))
    {}

    [[nodiscard]] constexpr float Width() const { return Right - Left; }
    [[nodiscard]] constexpr float Height() const { return Bottom - Top; }
    [[nodiscard]] constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }

    friend constexpr bool operator==(const TRectF&, const TRectF&) = default;
};
