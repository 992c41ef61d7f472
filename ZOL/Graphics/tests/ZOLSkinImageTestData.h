#pragma once

// Skin images for the tests: images painted by a function of the position, the bytes of a stream, and
// the fuzz seeds that the tests write.

#include "ZOL.Graphics.SkinImage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TStream;

using TTestBytes = std::vector<Byte>;
using TPixelFunc = std::function<TZOLPixel32(Integer X, Integer Y)>;

// An image of AWidth x AHeight pixels from APaint, not premultiplied.
[[nodiscard]] std::unique_ptr<TZOLSkinImage> MakeSkinImage(Integer AWidth, Integer AHeight,
                                                           const TPixelFunc& APaint);
// Fills AImage (sized already) from APaint.
void PaintSkinImage(TZOLSkinImage& AImage, const TPixelFunc& APaint);
// A pattern in which neighbouring pixels differ, so that frames and parts can be told apart.
[[nodiscard]] TZOLPixel32 NoisePixel(Integer X, Integer Y);

// The whole stream.
[[nodiscard]] TTestBytes StreamBytes(TStream* AStream);
// What the image's container holds.
[[nodiscard]] TTestBytes ContainerBytes(TZOLSkinImage& AImage);

// To $OVIX_FUZZ_SEED_DIR/<AName> when the variable is set: the seeds of the skin image fuzz target.
void WriteFuzzSeed(const std::string& AName, const TTestBytes& ABytes);
