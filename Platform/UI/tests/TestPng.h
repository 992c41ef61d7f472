#pragma once

// Pictures of what tests drew, for a look.

#include "RTL.Types.h"

#include <cairo.h>

#include <cstdlib>
#include <string>
#include <vector>

// Writes 32-bit premultiplied pixels to $OVIX_TEST_PNG_DIR/AName.png when the variable is set, for a look.
inline void WritePng(const std::string& AName, const std::vector<uint32_t>& APixels, Integer AWidth,
                     Integer AHeight)
{
    const char* Folder = std::getenv("OVIX_TEST_PNG_DIR");
    if (!Folder) return;
    std::vector<uint32_t> Copy = APixels;
    cairo_surface_t* Surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(Copy.data()), CAIRO_FORMAT_ARGB32, AWidth, AHeight, AWidth * 4);
    cairo_surface_write_to_png(Surface, (std::string(Folder) + "/" + AName + ".png").c_str());
    cairo_surface_destroy(Surface);
}
