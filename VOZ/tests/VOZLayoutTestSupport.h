#pragma once

// Layout trees for the tests: a window stand-in that notes what its root layout asks of it, and items
// made in one line.

#include "VOZ.Layout.Container.h"

#include <vector>

// Notes invalidations; shows unless told otherwise.
class TTestLayoutWindow final : public TImplements<TComponent, IVOZLayoutWindow, IVOZCoordsConverter>
{
    RTL_CLASS_INLINE(TTestLayoutWindow, TComponent)
public:
    explicit TTestLayoutWindow(TComponent* AOwner = nullptr) : TImplements(AOwner) {}

    void LayoutInvalidate(const TRect& R, Byte) override { Invalidated.push_back(R); }
    [[nodiscard]] bool LayoutIsVisible() override { return Shows; }
    [[nodiscard]] TPoint ClientToScreen(const TPoint& APoint) override
    {
        return APoint + TPoint(100, 200);
    }
    [[nodiscard]] TPoint ScreenToClient(const TPoint& APoint) override
    {
        return APoint - TPoint(100, 200);
    }

    std::vector<TRect> Invalidated;
    bool Shows = true;
};

// An item of class T under AParent with an alignment and a minimal size at 96 DPI.
template <class T = TVOZLayoutItem>
T* AddItem(TVOZLayoutCustomItem* AParent, TVOZLayoutAlignment AAlignment, TSize AMinimal = {},
           const UnicodeString& AName = {})
{
    T* Item = T::Create();
    if (!AName.empty()) Item->SetName(AName);
    Item->SetAlignment(AAlignment);
    Item->SizeMinimal()->SetValue(AMinimal);
    Item->SetParent(AParent);
    return Item;
}
