/*
 * Supplies a second library's soname and three entry point names, in the order its accessors index
 * them, and loads it during static initialisation.
 */
#include "XEV.Resampler.SoXRate.h"

RTL_DEFINE_CLASS(TXEVResamplerSoXRate);

TXEVResamplerSoXRate::TXEVResamplerSoXRate(const UnicodeString& ASoname)
    : TXEVResamplerLibrary(ASoname, {"sox_rate_create", "sox_rate_destroy", "sox_rate_process"})
{}

const TXEVResamplerSoXRate* XEVResamplerSoXRate()
{
    static const TXEVResamplerSoXRate* const Instance = TXEVResamplerSoXRate::Create();
    return Instance;
}

namespace {

[[maybe_unused]] const bool Loaded = XEVResamplerSoXRate() != nullptr;

} // namespace
