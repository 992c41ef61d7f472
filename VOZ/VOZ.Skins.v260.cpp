#include "VOZ.Skins.v260.h"

RTL_REGISTER_CLASS(TVOZSkinFormatJUXPv3);

namespace {

[[maybe_unused]] const bool Registered = [] {
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUXPv3>());
    return true;
}();

} // namespace

TVOZSkinFormatSignature TVOZSkinFormatJUXPv3::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXP", 3);
}
