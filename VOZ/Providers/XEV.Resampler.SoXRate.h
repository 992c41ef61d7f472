#pragma once

// The second resampling library of the sound output. No distribution packages it: the loader tries it
// at start-up and reports it missing where it is not installed.

#include "XEV.Resampler.SoXR.h"

class TXEVResamplerSoXRate final : public TXEVResamplerLibrary
{
    RTL_CLASS(TXEVResamplerSoXRate, TXEVResamplerLibrary)
public:
    static constexpr const char16_t* DefaultSoname = u"libsoxrate.so.0";

    // The library publishes no header: the entry points are kept untyped.
    using TEntryPoint = void (*)();

    explicit TXEVResamplerSoXRate(const UnicodeString& ASoname = DefaultSoname);

    [[nodiscard]] TEntryPoint sox_rate_create() const { return EntryPoint<TEntryPoint>(0); }
    [[nodiscard]] TEntryPoint sox_rate_destroy() const { return EntryPoint<TEntryPoint>(1); }
    [[nodiscard]] TEntryPoint sox_rate_process() const { return EntryPoint<TEntryPoint>(2); }
};

// The process-wide loader, opened at start-up.
[[nodiscard]] const TXEVResamplerSoXRate* XEVResamplerSoXRate();
