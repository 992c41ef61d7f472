#include "VOZ.Skins.v211.h"

RTL_REGISTER_CLASS(TVOZSkinFormatJUXPv2);

namespace {

[[maybe_unused]] const bool Registered = [] {
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUXPv2>());
    return true;
}();

constexpr size_t NameFieldSize = 32;

} // namespace

TVOZSkinFormatSignature TVOZSkinFormatJUXPv2::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXP", 2);
}

UnicodeString TVOZSkinFormatJUXPv2::ReadFileName(TStream* AStream) const
{
    Byte Name[NameFieldSize];
    AStream->ReadBuffer(Name, NameFieldSize);
    return voReadFixedAnsi(Name, NameFieldSize);
}
