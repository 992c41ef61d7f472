#pragma once

// The geometry vocabulary of the controls: sides and fit modes, rectangle routines, fitting content
// into an area, the nine-part split of a rectangle by margins, a calculator that shares a length among
// items with minimum and maximum sizes, and the persistent size and rectangle properties.
//
// Rectangles keep their right and bottom edges exclusive (RTL.Geometry.h). A TRect also serves as
// margins: Left, Top, Right and Bottom are then the four margin widths.

#include "RTL.Geometry.h"
#include "RTL.Sets.h"
#include "ZOL.Classes.h"

#include <array>
#include <vector>

// ---- Vocabulary ----

RTL_ENUM(TZOLBorder, mLeft, mTop, mRight, mBottom);
// As a number bit 0 is left, 1 top, 2 right, 3 bottom: all four sides are 15.
using TZOLBorders = TSet<TZOLBorder>;
inline constexpr TZOLBorders zoAllBorders{TZOLBorder::mLeft, TZOLBorder::mTop, TZOLBorder::mRight,
                                          TZOLBorder::mBottom};

RTL_ENUM(TZOLFitMode, afmNormal, afmStretch, afmProportionalStretch, afmFit, afmFill);
RTL_ENUM(TZOLStretchMode, isStretch, isTile, isCenter);
RTL_ENUM(TZOLMarginPart, mzLeftTop, mzLeft, mzLeftBottom, mzTop, mzBottom, mzRight, mzRightTop, mzRightBottom,
         mzClient);

// The nine parts, indexed by TZOLMarginPart.
using TZOLMarginParts = std::array<TRect, EnumCount<TZOLMarginPart>>;

// Side indices of the strip routines (not the order of TZOLBorder).
inline constexpr Integer zoSideLeft = 0;
inline constexpr Integer zoSideRight = 1;
inline constexpr Integer zoSideTop = 2;
inline constexpr Integer zoSideBottom = 3;

// A 2-D affine transform: x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct XFORM
{
    float eM11 = 0;
    float eM12 = 0;
    float eM21 = 0;
    float eM22 = 0;
    float eDx = 0;
    float eDy = 0;

    friend constexpr bool operator==(const XFORM&, const XFORM&) = default;
};

// ---- Rectangle routines ----
// Those taking a TRect& change it in place.

// R widens to cover R2: the smaller left and top, the larger right and bottom (empty rectangles count).
void zoRectUnion(TRect& R, const TRect& R2);
// Centre R on a size, halves rounded towards negative infinity: (0, 0, 5, 0) with width 2 becomes
// (1, 0, 3, 0), (-5, 0, 0, 0) becomes (-4, 0, -2, 0).
void zoRectCenter(TRect& R, const TSize& ASize);
void zoRectCenterHorz(TRect& R, Integer AWidth);
void zoRectCenterVert(TRect& R, Integer AHeight);
void zoRectDeflate(TRect& R, const TRect& AMargins);
// Only the sides named in ABorders.
void zoRectDeflateBorders(TRect& R, const TRect& AMargins, TZOLBorders ABorders);
void zoRectDeflateBorders(TRect& R, Integer AWidth, TZOLBorders ABorders);
[[nodiscard]] TRect zoRectContent(const TRect& R, const TRect& AMargins);
void zoRectFromSize(TRect& R, const TSize& ASize);
[[nodiscard]] TRect zoMakeRectFromSize(const TSize& ASize);
void zoRectFromPointAndSize(TRect& R, const TPoint& APoint, const TSize& ASize);
// Margins of one width on all four sides.
[[nodiscard]] TRect zoRectAll(Integer AValue);
// The margins that lie between AOuter and AInner.
[[nodiscard]] TRect zoMarginsBetween(const TRect& AOuter, const TRect& AInner);
[[nodiscard]] bool zoRectSizeEqual(const TRect& R1, const TRect& R2);
// R mirrored inside AContainer, keeping its width.
void zoRectMirrorHorz(TRect& R, const TRect& AContainer);
// Each side := MulDiv(side, ANumerator, ADenominator).
void zoRectMulDiv(TRect& R, Integer ANumerator, Integer ADenominator);
// The strip of AThickness along one side (zoSideLeft...) inside R; another side value gives R.
[[nodiscard]] TRect zoRectSideSlice(const TRect& R, Integer ASide, Integer AThickness);
// A strip of AThickness across R that starts at ACoordinate and runs away from the side: right and
// bottom strips end at ACoordinate. Another side value gives R.
[[nodiscard]] TRect zoRectSideSliceAt(const TRect& R, Integer ASide, Integer ACoordinate, Integer AThickness);
[[nodiscard]] TRect zoRectOffset(const TRect& R, const TPoint& APoint);
[[nodiscard]] TRect zoRectOffsetNegative(const TRect& R, const TPoint& APoint);
// AMargins with the sides not named in ABorders set to 0.
[[nodiscard]] TRect zoBordersMask(const TRect& AMargins, TZOLBorders ABorders);
[[nodiscard]] TSize zoMakeSize(Integer X, Integer Y);
[[nodiscard]] TSize zoMakeSizeAll(Integer AValue);
// A / B rounded up; 0 when A < 1 or B is 0.
[[nodiscard]] Integer zoDivCeil(Integer A, Integer B);
// Divides both by their common factors; values below 2 are left alone.
void zoReduceRatio(Integer& A, Integer& B);

// ---- Transforms ----

[[nodiscard]] XFORM zoXForm(float M11, float M12, float M21, float M22, float Dx, float Dy);
[[nodiscard]] XFORM zoXFormScale(float Sx, float Sy);
[[nodiscard]] XFORM zoXFormTranslate(float Dx, float Dy);

// ---- Fitting ----

// The size of content AWidth x AHeight fitted into AAreaSize; (0, 0) for content without area.
// afmFit never enlarges; afmProportionalStretch fits inside, afmFill covers the area, both keeping the
// content's proportions; afmNormal keeps the content size. Scaled sides round half to even.
[[nodiscard]] TSize zoFitSize(const TSize& AAreaSize, Integer AWidth, Integer AHeight, TZOLFitMode AMode);
// The fitted size placed in R: centred when ACenter, else at R's top-left corner.
[[nodiscard]] TRect zoFitRect(const TRect& R, Integer AWidth, Integer AHeight, TZOLFitMode AMode,
                              bool ACenter);
// The nine parts of ADestRect split by AMargins. With isCenter the centre part keeps ASourceRect's inner
// size and the margins share the rest in proportion; the other modes use the margins as they are.
void zoCalculateMarginParts(TZOLMarginParts& AParts, const TRect& AMargins, const TRect& ADestRect,
                            const TRect& ASourceRect, TZOLStretchMode AMode);

// ---- Auto-size calculator ----

// Shares AvailableSize among a fixed number of items, each kept within its minimum and maximum: the
// caller adds the items, sets AvailableSize, calls Calculate and reads each item's Size.
class TZOLAutoSizeCalculator : public TObject
{
    RTL_CLASS(TZOLAutoSizeCalculator, TObject)
public:
    struct TItem
    {
        Integer Size = 0;
        Integer MinSize = 0;
        Integer MaxSize = 0;
    };

    explicit TZOLAutoSizeCalculator(Integer ACapacity = 0);

    // Add(ASize, ASize, AMaxSize, AResizable).
    void Add(Integer ASize, Integer AMaxSize, bool AResizable);
    // Size := max(ASize, AMinSize); a resizable item may grow to AMaxSize (0: unlimited), a fixed one
    // keeps AMinSize. Raises EInvalidArgument when Count has reached Capacity.
    void Add(Integer ASize, Integer AMinSize, Integer AMaxSize, bool AResizable);
    void Calculate();
    [[nodiscard]] Integer TotalSize() const;

    Integer AvailableSize = 0;
    [[nodiscard]] Integer Capacity() const noexcept { return Integer(FItems.size()); }
    [[nodiscard]] Integer Count() const noexcept { return FCount; }
    [[nodiscard]] TItem& Items(Integer AIndex) { return FItems.at(size_t(AIndex)); }
    [[nodiscard]] const TItem& Items(Integer AIndex) const { return FItems.at(size_t(AIndex)); }

private:
    [[nodiscard]] Int64 Sum() const;
    void ProportionalPasses();
    void UnitPasses();

    std::vector<TItem> FItems;
    Integer FCount = 0;
};

// ---- Persistent size and rectangle ----

using TZOLSizeValidateEvent = TDelegate<void(TObject* Sender, TSize& AValue)>;
using TZOLRectValidateEvent = TDelegate<void(TObject* Sender, TRect& AValue)>;

// A size property: a new value is validated (negative sides become 0, then OnValidate), and stored and
// reported through OnChange only when it differs from the current one.
class TZOLSize : public TZOLUnknownPersistent
{
    RTL_CLASS(TZOLSize, TZOLUnknownPersistent)
public:
    explicit TZOLSize(TNotifyEvent AOnChange = nullptr);

    // Another TZOLSize's value.
    void Assign(TPersistent* Source) override;
    void Reset();
    [[nodiscard]] UnicodeString ToString() const override;
    // Width or height is 0.
    [[nodiscard]] bool IsEmpty() const;

    [[nodiscard]] const TSize& Value() const noexcept { return FValue; }
    void SetValue(TSize AValue);
    [[nodiscard]] const TSize& DefaultValue() const noexcept { return FDefaultValue; }
    void SetDefaultValue(const TSize& AValue) { FDefaultValue = AValue; }

    // The width when both sides are equal, else 0; setting it sets both.
    [[nodiscard]] Integer GetAll() const;
    void SetAll(Integer AValue);
    [[nodiscard]] virtual Integer GetHeight() const;
    void SetHeight(Integer AValue);
    [[nodiscard]] virtual Integer GetWidth() const;
    void SetWidth(Integer AValue);

    TNotifyEvent OnChange;
    TZOLSizeValidateEvent OnValidate;

protected:
    virtual void DoChanged();
    virtual void Validate(TSize& AValue);

private:
    [[nodiscard]] bool IsHeightStored() const;
    [[nodiscard]] bool IsWidthStored() const;

    TSize FDefaultValue;
    TSize FValue;
};

// A rectangle property (or four margins) with the same change rule; validation is OnValidate only.
class TZOLRect : public TZOLUnknownPersistent
{
    RTL_CLASS(TZOLRect, TZOLUnknownPersistent)
public:
    explicit TZOLRect(TNotifyEvent AOnChange = nullptr);
    // The value still starts at zero.
    TZOLRect(TNotifyEvent AOnChange, const TRect& ADefault);

    // Another TZOLRect's value.
    void Assign(TPersistent* Source) override;
    void Reset();
    [[nodiscard]] UnicodeString ToString() const override;

    [[nodiscard]] const TRect& Value() const noexcept { return FValue; }
    void SetValue(TRect AValue);
    [[nodiscard]] const TRect& DefaultValue() const noexcept { return FDefaultValue; }
    void SetDefaultValue(const TRect& AValue) { FDefaultValue = AValue; }

    // The common value when all four sides are equal, else 0; setting it sets all four.
    [[nodiscard]] Integer GetAll() const;
    void SetAll(Integer AValue);
    // Sides by index: 0 left, 1 top, 2 right, 3 bottom.
    [[nodiscard]] Integer GetSide(Integer AIndex) const;
    void SetSide(Integer AIndex, Integer AValue);

    TNotifyEvent OnChange;
    TZOLRectValidateEvent OnValidate;

protected:
    virtual void DoChanged();
    virtual void Validate(TRect& AValue);

private:
    [[nodiscard]] bool IsSideStored(Integer AIndex) const;
    [[nodiscard]] bool IsLeftStored() const { return IsSideStored(0); }
    [[nodiscard]] bool IsTopStored() const { return IsSideStored(1); }
    [[nodiscard]] bool IsRightStored() const { return IsSideStored(2); }
    [[nodiscard]] bool IsBottomStored() const { return IsSideStored(3); }

    TRect FDefaultValue;
    TRect FValue;
};
