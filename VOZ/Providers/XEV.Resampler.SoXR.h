#pragma once

// The resampling libraries of the sound output, opened once at start-up and never freed. A library is
// opened by its soname only (a name without "/"), so that the dynamic linker searches its configured
// folders and never the working folder; one that lacks an entry point counts as missing and has none
// resolved. This program resolves the entry points without calling them.

#include "RTL.Objects.h"

#include <initializer_list>
#include <vector>

class TXEVResamplerLibrary : public TObject
{
    RTL_CLASS(TXEVResamplerLibrary, TObject)
public:
    // Opens ASoname and resolves ANames in that order.
    TXEVResamplerLibrary(const UnicodeString& ASoname, std::initializer_list<const char*> ANames);

    [[nodiscard]] bool IsAvailable() const noexcept { return FAvailable; }
    // Why the library is missing; empty when it is available.
    [[nodiscard]] const UnicodeString& ErrorText() const noexcept { return FErrorText; }
    [[nodiscard]] const UnicodeString& Soname() const noexcept { return FSoname; }
    // "<soname>: available", or "<soname>: missing (<why>)".
    [[nodiscard]] UnicodeString StatusText() const;

protected:
    // The entry point of that index in the table; nullptr while the library is missing.
    template <class TFunction> [[nodiscard]] TFunction EntryPoint(size_t AIndex) const
    {
        return reinterpret_cast<TFunction>(FEntryPoints[AIndex]);
    }

private:
    UnicodeString FSoname;
    std::vector<void*> FEntryPoints;
    bool FAvailable = false;
    UnicodeString FErrorText;
};

// libsoxr, with the signatures of its public header.
class TXEVResamplerSoXR final : public TXEVResamplerLibrary
{
    RTL_CLASS(TXEVResamplerSoXR, TXEVResamplerLibrary)
public:
    // The soname of Debian's libsoxr0.
    static constexpr const char16_t* DefaultSoname = u"libsoxr.so.0";

    struct TQualitySpec
    {
        double Precision;
        double PhaseResponse;
        double PassbandEnd;
        double StopbandBegin;
        void* Internal;
        unsigned long Flags;
    };
    using TSoxr = struct soxr*;
    using TError = const char*;
    using TCreate = TSoxr (*)(double AInputRate, double AOutputRate, unsigned AChannels, TError* AError,
                              const void* AIoSpec, const TQualitySpec* AQualitySpec,
                              const void* ARuntimeSpec);
    using TDelete = void (*)(TSoxr AResampler);
    using TProcess = TError (*)(TSoxr AResampler, const void* AInput, size_t AInputLength, size_t* AInputDone,
                                void* AOutput, size_t AOutputLength, size_t* AOutputDone);
    using TQualitySpecOf = TQualitySpec (*)(unsigned long ARecipe, unsigned long AFlags);

    explicit TXEVResamplerSoXR(const UnicodeString& ASoname = DefaultSoname);

    [[nodiscard]] TCreate soxr_create() const { return EntryPoint<TCreate>(0); }
    [[nodiscard]] TDelete soxr_delete() const { return EntryPoint<TDelete>(1); }
    [[nodiscard]] TProcess soxr_process() const { return EntryPoint<TProcess>(2); }
    [[nodiscard]] TQualitySpecOf soxr_quality_spec() const { return EntryPoint<TQualitySpecOf>(3); }
};

// The process-wide loader, opened at start-up.
[[nodiscard]] const TXEVResamplerSoXR* XEVResamplerSoXR();
