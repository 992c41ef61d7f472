#pragma once

#include "RTL.FormatSettings.h"

// The process-wide invariant format settings: every number and date conversion that must not depend on
// the user's locale (string routines, settings files, XML, expressions) passes these.
[[nodiscard]] const TFormatSettings& InvariantFormatSettings();
