#pragma once

// Fake slider and scroll services for the slider, seek-bar and scroll-bar tests.

#include "VOZ.Bindings.h"

#include "ZOL.Utils.Strings.h"

#include <optional>
#include <vector>

// A slider position the test sets; positions it is told are noted and kept.
class TFakeSlider final : public TImplements<TInterfacedObject, IVOZBindingServiceActionSlider>
{
    RTL_CLASS_INLINE(TFakeSlider, TInterfacedObject)
public:
    UnicodeString GetPositionText(float APosition) override
    {
        return u"at " + IntToStr(Integer(APosition + 0.5f));
    }
    bool GetLiveTracking() override { return Live; }
    float GetPosition() override { return Value; }
    bool GetDefaultPosition(float& APosition) override
    {
        if (!Default) return false;
        APosition = *Default;
        return true;
    }
    float GetStep() override { return Step; }
    void SetPosition(float APosition) override
    {
        Value = APosition;
        Written.push_back(APosition);
    }

    bool Live = true;
    float Value = 0;
    std::optional<float> Default;
    float Step = 3;
    std::vector<float> Written;
};

// A scroll range the test sets; positions it is told are noted.
class TFakeScroll final : public TImplements<TInterfacedObject, IVOZBindingServiceActionScroll>
{
    RTL_CLASS_INLINE(TFakeScroll, TInterfacedObject)
public:
    void GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta,
                       Integer& AValue) override
    {
        AMin = Min, AMax = Max, APage = Page, ADelta = Step, AValue = Position;
    }
    void Scroll(Integer AValue) override { Scrolled.push_back(AValue); }

    Integer Min = 0, Max = 100, Page = 10, Step = 5, Position = 0;
    std::vector<Integer> Scrolled;
};
