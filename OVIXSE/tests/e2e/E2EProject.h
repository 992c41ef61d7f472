#pragma once

// The projects and packages of the end-to-end tests, through the editor's own formats and the skin
// engine of this process (on the null window backend): the fixture the editor opens, and what it wrote.

#include "RTL.Geometry.h"
#include "RTL.Types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// "OVIXMainForm" with the panel "pnlE2E" (margins 10, 10, size 100 x 50) and the text display
// "tdE2EPosition" below it, bound to "prvPlayerState"."TrackPosition", as a project file.
void WriteFixtureProject(const std::filesystem::path& AFile);

// A skin file read back through the skin manager (projects with their CRC checked, packages too).
struct TE2ESkinReadBack
{
    // The error of the reader, empty when it read the file.
    std::string Error;
    std::vector<UnicodeString> Files;
    // pnlE2E as the engine loaded it, when the skin has it.
    std::optional<TRect> PanelMargins;
    UnicodeString PanelHint;

    [[nodiscard]] bool HasFile(UnicodeStringView AName) const;
};

[[nodiscard]] TE2ESkinReadBack ReadSkin(const std::filesystem::path& AFile);
