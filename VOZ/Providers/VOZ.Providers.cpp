/*
 * Gives the providers their shared behaviour: it reports client changes to the provider, turns
 * seconds and byte counts into text or numbers, and moves property values in and out. The time
 * methods rest on GetTimeValue and the size text on GetSize, so a descendant mainly has to supply
 * that one number.
 */
#include "VOZ.Providers.h"

#include "VOZ.Forms.Base.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Core.Messages.h"

#include "ZOL.Utils.Strings.h"

#include <cmath>

RTL_DEFINE_CLASS(TVOZCustomProviderBinding);
RTL_REGISTER_CLASS(TVOZCustomProvider);
RTL_DEFINE_CLASS(TVOZProviderTimeCustomService);
RTL_DEFINE_CLASS(TVOZProviderSizeCustomService);

// ---- TVOZCustomProviderBinding ----

TVOZCustomProviderBinding::TVOZCustomProviderBinding(TVOZCustomProvider* AOwner)
    : TVOZBindingProvider(AOwner), FProvider(AOwner)
{}

void TVOZCustomProviderBinding::ClientsChanged()
{
    // HasClients is asked afresh, so losing one of two clients still passes true.
    FProvider->ActiveChanged(HasClients());
}

// ---- TVOZCustomProvider ----

TVOZCustomProvider::TVOZCustomProvider(TComponent* AOwner)
    : TImplements(AOwner), FBinding(TVOZCustomProviderBinding::Create(this))
{}

TVOZCustomProvider::~TVOZCustomProvider() = default;

// ---- TVOZProviderTimeCustomService ----

UnicodeString TVOZProviderTimeCustomService::FormatValue(const UnicodeString& ATimeFormat)
{
    return TZOLTimeFormat::Format(GetTimeValue(), ATimeFormat.empty() ? UnicodeStringView(u"HMS") : ATimeFormat);
}

float TVOZProviderTimeCustomService::GetTimeValue()
{
    // Raised at run time instead of being pure virtual, so a class without an override can be
    // created but fails on first use.
    throw EAbstractError();
}

UnicodeString TVOZProviderTimeCustomService::GetText(const UnicodeString& AFormat)
{
    static constexpr UnicodeStringView Tag = u"%time(";
    const UnicodeString Format = LocalizeSkinText(AFormat);
    if (const int Start = zoPos(Tag, Format, true); Start >= 0) {
        const int ArgStart = Start + int(Tag.size());
        const int Finish = zoPos(u")", Format, true, ArgStart);
        // For "At %time(HMS)!" Start is 3, ArgStart 9 and Finish 12, so the tail begins at 13. If
        // this test fails, the tag stays in the text.
        if (Finish > ArgStart)
            return Format.substr(0, size_t(Start)) +
                   FormatValue(Format.substr(size_t(ArgStart), size_t(Finish - ArgStart))) +
                   Format.substr(size_t(Finish) + 1);
    }
    const UnicodeString Value = FormatValue({});
    return Format.empty() ? Value : zoStringReplace(Format, u"%v", Value, false, false);
}

Integer TVOZProviderTimeCustomService::GetValue()
{
    const float Seconds = GetTimeValue();
    const float Whole = std::trunc(Seconds);
    // 61.2 leaves a remainder above 61 and gives 62; 61.0 stays 61.
    return Integer(Whole) + (Seconds - Whole > 0 ? 1 : 0);
}

// ---- TVOZProviderSizeCustomService ----

Int64 TVOZProviderSizeCustomService::GetSize()
{
    throw EAbstractError();
}

UnicodeString TVOZProviderSizeCustomService::GetText()
{
    return zoFormatSize(GetSize(), true);
}

// ---- Property values ----

Integer QueryPropertyValue(const Integer* AValue, Cardinal APropertyID, Integer ADefault)
{
    // A pointer takes precedence even when it cannot be read: the core is not asked then.
    if (AValue) return ReadInt32Param(AValue, ADefault);
    return CorePropertyGetInt(Integer(APropertyID), ADefault);
}

float QueryPropertyValue(const float* AValue, Cardinal APropertyID, float ADefault)
{
    if (AValue) return ReadFloatParam(AValue, ADefault);
    return CorePropertyGetFloat(Integer(APropertyID), ADefault);
}

Integer ExchangePropertyValue(bool AIsSet, void* AValue, HRESULT& AResult, Integer ACurrent)
{
    if (!AIsSet) {
        AResult = WriteInt32Param(AValue, ACurrent);
        return ACurrent;
    }
    // A failed read yields ACurrent, so applying the result changes nothing.
    Integer Value = ACurrent;
    return TryReadInt32Param(AValue, Value, AResult) ? Value : ACurrent;
}
