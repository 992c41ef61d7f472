#include "OVIXSE.Dialogs.ScriptEditor.h"

namespace {

UnicodeString& Text()
{
    static UnicodeString Value;
    return Value;
}

} // namespace

void TOVIXSEGlobalVariables::SetText(const UnicodeString& AText)
{
    Text() = AText;
}

const UnicodeString& TOVIXSEGlobalVariables::GetText()
{
    return Text();
}
