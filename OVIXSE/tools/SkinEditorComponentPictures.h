#pragma once

// The component palette's glyphs and the starting textures of the skin control kinds, drawn for the
// pictures generator.

#include "SkinEditorPictures.h"

#include <cairo.h>

// A 22 x 22 glyph of the kind named in ComponentGlyphs; the caller destroys it.
[[nodiscard]] cairo_surface_t* ComponentGlyph(const std::string& AKind);
// All frames of a texture of ComponentTextures; the caller destroys it.
[[nodiscard]] cairo_surface_t* ComponentTexture(const TComponentPicture& APicture);
