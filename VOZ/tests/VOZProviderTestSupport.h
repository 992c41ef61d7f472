#pragma once

// A binding client that notes the pins its providers report, in order.

#include "VOZ.Bindings.h"

#include <algorithm>
#include <vector>

class TPinLog : public TImplements<TInterfacedObject, IVOZBindingClient>
{
    RTL_CLASS_INLINE(TPinLog, TInterfacedObject)
public:
    void ProviderChanged(TObject* /*AProvider*/, const UnicodeString& ASourcePin) override
    {
        Pins.push_back(ASourcePin);
    }
    [[nodiscard]] size_t Count(const UnicodeString& APin) const
    {
        return size_t(std::count(Pins.begin(), Pins.end(), APin));
    }
    std::vector<UnicodeString> Pins;
};
