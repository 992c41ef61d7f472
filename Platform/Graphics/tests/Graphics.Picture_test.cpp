/*
 * Checks a picture as the holder of one graphic whose kind can change. The single test takes one
 * picture through its states: it receives a bitmap, passes on that bitmap's changes, turns into an
 * icon on request, and is then copied to and from other objects. Each step builds on the state
 * left by the one before, so their order matters.
 */
#include "Graphics.Bitmap.h"
#include "Graphics.Icon.h"
#include "Graphics.Picture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TCounter
{
    Integer Count = 0;
    void Changed(TObject*) { ++Count; }
};

} // namespace

TEST(Picture, HoldsACopyOfItsGraphicAndTellsOfChanges)
{
    std::unique_ptr<TPicture> Picture(TPicture::Create());
    TCounter Changes;
    Picture->OnChange = TNotifyEvent(&Changes, &TCounter::Changed);
    std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->SetSize(3, 2);
    Picture->SetGraphic(Bitmap.get());
    ASSERT_NE(Picture->GetGraphic(), Bitmap.get());
    EXPECT_EQ(Picture->GetGraphic()->ClassType(), TBitmap::StaticClass());
    EXPECT_EQ(Picture->GetWidth(), 3);
    EXPECT_EQ(Changes.Count, 1);
    // Resizing the held bitmap directly still reaches the picture's OnChange, so the count goes
    // from 1 to 2.
    Picture->GetBitmap()->SetSize(5, 5);
    EXPECT_EQ(Changes.Count, 2);
    EXPECT_EQ(Picture->GetHeight(), 5);

    // Asking for an icon replaces the bitmap by an empty icon.
    TIcon* Icon = Picture->GetIcon();
    EXPECT_TRUE(Icon->GetEmpty());
    EXPECT_EQ(Picture->GetWidth(), 0);

    std::unique_ptr<TPicture> Other(TPicture::Create());
    Other->Assign(Picture.get());
    EXPECT_EQ(Other->GetGraphic()->ClassType(), TIcon::StaticClass());
    Other->Assign(Bitmap.get());
    EXPECT_EQ(Other->GetWidth(), 3);
    Other->Assign(nullptr);
    EXPECT_EQ(Other->GetGraphic(), nullptr);
    std::unique_ptr<TBitmap> Copy(TBitmap::Create());
    Picture->Assign(Bitmap.get());
    Copy->Assign(Picture.get());
    EXPECT_EQ(Copy->GetWidth(), 3);
}
