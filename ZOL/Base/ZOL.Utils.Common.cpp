#include "ZOL.Utils.Common.h"

const TFormatSettings& InvariantFormatSettings()
{
    static const TFormatSettings Settings = TFormatSettings::Invariant();
    return Settings;
}
