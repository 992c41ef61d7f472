/*
 * Builds each version number, date and text anew from the header's constants, and keeps no state.
 */
#include "ZOL.UI.Version.h"

#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

Integer GetAppVersionNumber()
{
    return zoAppVersionNumber;
}

Integer GetAppBuildNumber()
{
    return zoAppBuildNumber;
}

UnicodeString GetAppBuildState()
{
    return zoAppBuildState;
}

TDateTime GetAppBuildDate()
{
    return zoDosDateTimeToDateTime(zoAppBuildDosDateTime);
}

UnicodeString GetAppBuildDateText()
{
    return FormatDateTime(u"(dd.MM.yyyy)", GetAppBuildDate());
}

UnicodeString GetAppVersionString()
{
    return TZOLAppVersion::Create(zoAppVersionNumber, zoAppBuildNumber, zoAppBuildState, 0).ToDisplayString();
}

UnicodeString GetAppProductToken()
{
    // Build 0 and an empty state are passed in, so the token stays the same from build to build.
    return u"OVIX/" + TZOLAppVersion::Create(zoAppVersionNumber, 0, {}, 0).ToString();
}
