/*
 * Loads a resampling library while the program starts and keeps its entry points, or the reason
 * why it has none. The base constructor does all the work; the derived one supplies the soname and
 * the names, whose order fixes the indices its accessors use. The constant at the end makes the
 * load happen during static initialisation rather than at the first request.
 */
#include "XEV.Resampler.SoXR.h"

#include "ZOL.Utils.Common.h"

RTL_DEFINE_CLASS(TXEVResamplerLibrary);
RTL_DEFINE_CLASS(TXEVResamplerSoXR);

// ---- TXEVResamplerLibrary ----

TXEVResamplerLibrary::TXEVResamplerLibrary(const UnicodeString& ASoname,
                                           std::initializer_list<const char*> ANames)
    : FSoname(ASoname), FEntryPoints(ANames.size(), nullptr)
{
    if (ASoname.empty() || ASoname.find(u'/') != UnicodeString::npos) {
        FErrorText = u"not a library name";
        return;
    }
    const HMODULE Handle = zoLoadLibrary(ASoname, &FErrorText);
    if (!Handle) return;
    bool AllFound = true;
    size_t Index = 0;
    for (const char* Name : ANames)
        FEntryPoints[Index++] = zoGetProcAddress(Handle, Name, AllFound);
    FAvailable = AllFound;
    if (!AllFound) {
        // The table is wiped as a whole, so that an accessor cannot return one address while
        // another entry point is null.
        std::fill(FEntryPoints.begin(), FEntryPoints.end(), nullptr);
        FErrorText = u"an entry point is missing";
    }
    // The library stays loaded until the process ends, also when it lacks an entry point.
}

UnicodeString TXEVResamplerLibrary::StatusText() const
{
    return FSoname + (FAvailable ? UnicodeString(u": available") : u": missing (" + FErrorText + u")");
}

// ---- TXEVResamplerSoXR ----

TXEVResamplerSoXR::TXEVResamplerSoXR(const UnicodeString& ASoname)
    : TXEVResamplerLibrary(ASoname, {"soxr_create", "soxr_delete", "soxr_process", "soxr_quality_spec"})
{}

const TXEVResamplerSoXR* XEVResamplerSoXR()
{
    static const TXEVResamplerSoXR* const Instance = TXEVResamplerSoXR::Create();
    return Instance;
}

namespace {

[[maybe_unused]] const bool Loaded = XEVResamplerSoXR() != nullptr;

} // namespace
