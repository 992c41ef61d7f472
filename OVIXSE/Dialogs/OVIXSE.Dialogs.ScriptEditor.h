#pragma once

// The skin script editor's process-wide state. The editor dialog itself joins this unit later; for now
// only the text of the editor's custom variables script is kept. Main thread only.

#include "RTL.Strings.h"

class TOVIXSEGlobalVariables
{
public:
    TOVIXSEGlobalVariables() = delete;

    // The custom variables script, empty at start.
    static void SetText(const UnicodeString& AText);
    [[nodiscard]] static const UnicodeString& GetText();
};
