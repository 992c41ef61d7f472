#pragma once

// The pictures of the built-in resource sets' textures: a flat desktop look in a light and a dark
// variant, drawn with Cairo from code.

#include <cairo.h>

#include <string_view>

// Draws frame AFrame of the texture AID, AWidth x AHeight in 96-DPI units (the context is scaled to the
// image's DPI). False for an ID without a picture.
bool zoDrawDefaultSkinFrame(cairo_t* ACairo, std::string_view AID, int AFrame, double AWidth, double AHeight,
                            bool ADark);
