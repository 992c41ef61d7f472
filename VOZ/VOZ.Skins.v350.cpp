#include "VOZ.Skins.v350.h"

#include "VOZ.Skins.StreamHelper.h"

RTL_REGISTER_CLASS(TVOZSkinFormatJUX3v6);
RTL_REGISTER_CLASS(TVOZSkinFormatJUX3v5);
RTL_REGISTER_CLASS(TVOZSkinFormatJUX3v3);

namespace {

[[maybe_unused]] const bool Registered = [] {
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX3v6>());
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX3v5>());
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX3v3>());
    return true;
}();

} // namespace

// ---- TVOZSkinFormatJUX3v6 ----

TVOZSkinFormatSignature TVOZSkinFormatJUX3v6::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX3", 6);
}

void TVOZSkinFormatJUX3v6::Save(TStream*, TVOZSkin*, const TVOZSkinProgressEvent&) const
{
    throw ENotSupportedException(u"TVOZSkinFormatJUX3v6.Save");
}

TInterfacePtr<IZOLStreamContainer>
TVOZSkinFormatJUX3v6::OpenFileTable(TStream* AStream, Cardinal AKey,
                                    const TVOZSkinProgressEvent& AProgress) const
{
    return TZOLStreamContainer::Create(
        TVOZSkinStreamHelper::Inflate(AStream, AProgress, &AKey, 0, MaxUnpackedSize));
}

// ---- TVOZSkinFormatJUX3v5 ----

TVOZSkinFormatSignature TVOZSkinFormatJUX3v5::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX3", 5);
}

Cardinal TVOZSkinFormatJUX3v5::ReadVersion(TStream*) const
{
    return 350;
}

// ---- TVOZSkinFormatJUX3v3 ----

TVOZSkinFormatSignature TVOZSkinFormatJUX3v3::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUX3", 3);
}
