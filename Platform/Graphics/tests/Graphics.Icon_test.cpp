/*
 * Loads a small PNG, built in memory with cairo, into TIcon and checks its pixels, its saving and
 * copying, its refusals and its blending. SamplePng makes the bytes, LoadIcon reads them through a
 * stream, and PixelsOf assigns the icon to a TBitmap so that single pixels can be compared.
 */
#include "Graphics.Bitmap.h"
#include "Graphics.Icon.h"

#include "RTL.Streams.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

namespace {

// Cairo may deliver the file in several pieces, so each one is appended to the TBytes passed as
// Closure.
cairo_status_t AppendBytes(void* Closure, const unsigned char* Data, unsigned int Length)
{
    static_cast<TBytes*>(Closure)->insert(static_cast<TBytes*>(Closure)->end(), Data, Data + Length);
    return CAIRO_STATUS_SUCCESS;
}

// A PNG file of a 2 x 1 picture: a half-transparent red pixel and an opaque green one.
TBytes SamplePng()
{
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1);
    auto* Pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(Surface));
    // Cairo's ARGB32 holds colour already multiplied by alpha: full red at alpha 0x80 is stored as
    // red 0x80, not 0xFF.
    Pixels[0] = 0x80800000;
    Pixels[1] = 0xFF00FF00;
    // Tells cairo that the pixels were written directly, behind its back.
    cairo_surface_mark_dirty(Surface);
    TBytes Png;
    cairo_surface_write_to_png_stream(Surface, AppendBytes, &Png);
    cairo_surface_destroy(Surface);
    return Png;
}

std::unique_ptr<TIcon> LoadIcon(const TBytes& Bytes)
{
    std::unique_ptr<TIcon> Icon(TIcon::Create());
    std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(Bytes));
    Icon->LoadFromStream(Stream.get());
    // The stream is destroyed on return, so the icon must not depend on it afterwards.
    return Icon;
}

std::unique_ptr<TBitmap> PixelsOf(TGraphic* Graphic)
{
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->Assign(Graphic);
    return Bitmap;
}

} // namespace

TEST(Icon, LoadsAndSavesPngKeepingPremultipliedPixels)
{
    auto Icon = LoadIcon(SamplePng());
    ASSERT_FALSE(Icon->GetEmpty());
    EXPECT_EQ(Icon->GetWidth(), 2);
    EXPECT_EQ(Icon->GetHeight(), 1);
    auto Pixels = PixelsOf(Icon.get());
    EXPECT_EQ(Pixels->GetAlphaFormat(), TAlphaFormat::afPremultiplied);
    EXPECT_EQ(Pixels->ScanLine(0)[0], 0x80800000u);
    EXPECT_EQ(Pixels->ScanLine(0)[1], 0xFF00FF00u);

    std::unique_ptr<TBytesStream> Saved(TBytesStream::Create());
    Icon->SaveToStream(Saved.get());
    // Saving leaves the position at the end, where the next load would find nothing to read.
    Saved->SetPosition(0);
    std::unique_ptr<TIcon> Again(TIcon::Create());
    Again->LoadFromStream(Saved.get());
    EXPECT_EQ(PixelsOf(Again.get())->ScanLine(0)[0], 0x80800000u);

    std::unique_ptr<TIcon> Copy(TIcon::Create());
    Copy->Assign(Icon.get());
    EXPECT_EQ(PixelsOf(Copy.get())->ScanLine(0)[1], 0xFF00FF00u);
    // No data at all gives an empty icon, not an exception.
    EXPECT_TRUE(LoadIcon({})->GetEmpty());
}

TEST(Icon, RefusesOtherDataAndResizing)
{
    EXPECT_THROW(LoadIcon({'B', 'M', 1, 2, 3}), EInvalidGraphic);
    TBytes Truncated = SamplePng();
    // Half the file still starts like a PNG, so this reaches the failure inside decoding and not
    // just the check of the format.
    Truncated.resize(Truncated.size() / 2);
    EXPECT_THROW(LoadIcon(Truncated), EInvalidGraphic);
    auto Icon = LoadIcon(SamplePng());
    EXPECT_THROW(Icon->SetWidth(5), EInvalidGraphicOperation);
    EXPECT_TRUE(Icon->GetTransparent());
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    // Assigning works from icon to bitmap, as PixelsOf does, but not the other way.
    EXPECT_THROW(Icon->Assign(Bitmap.get()), EConvertError);
}

TEST(Icon, DrawsBlendedOverTheCanvas)
{
    auto Icon = LoadIcon(SamplePng());
    std::unique_ptr<TBitmap> Target(TBitmap::Create());
    Target->SetPixelFormat(TPixelFormat::pf32bit);
    Target->SetSize(4, 1);
    for (Integer X = 0; X < 4; ++X)
        Target->ScanLine(0)[X] = 0xFF0000FF;
    // Two pixels stretched over four give each source pixel two columns. Column 1 is red over
    // blue: red 0x80 is added as it is, and blue keeps 0xFF * (255 - 128) / 255 = 0x7F. Column 2
    // is the pure green, so neighbours are not mixed in scaling.
    Target->GetCanvas()->StretchDraw(Rect(0, 0, 4, 1), Icon.get());
    EXPECT_EQ(Target->ScanLine(0)[1], 0xFF80007Fu);
    EXPECT_EQ(Target->ScanLine(0)[2], 0xFF00FF00u);
}
