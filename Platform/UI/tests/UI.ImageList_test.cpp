#include "TestPng.h"

#include "UI.ImageList.h"

#include "Graphics.Brushes.h"
#include "Graphics.Colors.h"

#include "RTL.Filer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using TBitmapPtr = std::unique_ptr<TBitmap>;
using TListPtr = std::unique_ptr<TImageList>;

// A strip of ACells opaque cells of 16 x 16, cell I filled with AColors[I] (0x00RRGGBB).
TBitmapPtr Strip(std::initializer_list<uint32_t> AColors)
{
    TBitmapPtr B(TBitmap::Create());
    B->SetPixelFormat(TPixelFormat::pf32bit);
    B->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    B->SetSize(16 * Integer(AColors.size()), 16);
    Integer Cell = 0;
    for (uint32_t Color : AColors) {
        for (Integer Y = 0; Y < 16; ++Y)
            for (Integer X = 0; X < 16; ++X)
                B->ScanLine(Y)[Cell * 16 + X] = 0xFF000000 | Color;
        ++Cell;
    }
    return B;
}

TListPtr NewList()
{
    return TListPtr(TImageList::Create(nullptr));
}

// Opens ReadData to the tests.
class TReader final : public TImageList
{
    RTL_CLASS_INLINE(TReader, TImageList)
public:
    using TImageList::ReadData;
    using TImageList::TImageList;
};

uint32_t PixelOf(TImageList* AList, Integer AIndex, Integer X, Integer Y)
{
    TBitmapPtr B(TBitmap::Create());
    EXPECT_TRUE(AList->GetBitmap(AIndex, B.get()));
    return B->ScanLine(Y)[X];
}

TEST(ImageList, AStripGivesOneImagePerCellAndImagesAreReplacedAndDeleted)
{
    TListPtr List = NewList();
    EXPECT_EQ(List->Width(), 16);
    EXPECT_EQ(List->Count(), 0);
    EXPECT_EQ(List->Add(Strip({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}).get(), nullptr), 0);
    EXPECT_EQ(List->Add(Strip({0x808080}).get(), nullptr), 4);
    EXPECT_EQ(List->Count(), 5);
    EXPECT_EQ(PixelOf(List.get(), 1, 3, 3), 0xFF00FF00u);
    EXPECT_EQ(PixelOf(List.get(), 4, 15, 15), 0xFF808080u);
    List->Replace(1, Strip({0x123456}).get(), nullptr);
    EXPECT_EQ(PixelOf(List.get(), 1, 0, 0), 0xFF123456u);
    List->Delete(0);
    EXPECT_EQ(List->Count(), 4);
    EXPECT_EQ(PixelOf(List.get(), 0, 0, 0), 0xFF123456u);
    EXPECT_EQ(PixelOf(List.get(), 3, 0, 0), 0xFF808080u);
    // Bad input: an empty bitmap adds nothing, a bad index raises, a bad size too.
    TBitmapPtr Empty(TBitmap::Create());
    EXPECT_EQ(List->Add(Empty.get(), nullptr), -1);
    EXPECT_EQ(List->Add(nullptr, nullptr), -1);
    EXPECT_THROW(List->Delete(4), EInvalidOperation);
    EXPECT_THROW(List->Replace(7, Strip({0}).get(), nullptr), EInvalidOperation);
    EXPECT_FALSE(List->GetBitmap(4, Empty.get()));
    EXPECT_THROW(List->SetWidth(0), EInvalidOperation);
    // A new size clears the list.
    List->SetSize(24, 24);
    EXPECT_EQ(List->Count(), 0);
    List->Add(Strip({0xFF0000}).get(), nullptr);
    EXPECT_EQ(List->Count(), 1);
    List->Clear();
    EXPECT_EQ(List->Count(), 0);
}

TEST(ImageList, MasksAndMaskColoursMakePixelsTransparent)
{
    TListPtr List = NewList();
    // An opaque 24-bit picture with a magenta background and a red square in the middle.
    TBitmapPtr Picture(TBitmap::Create());
    Picture->SetPixelFormat(TPixelFormat::pf24bit);
    Picture->SetSize(16, 16);
    for (Integer Y = 0; Y < 16; ++Y)
        for (Integer X = 0; X < 16; ++X)
            Picture->ScanLine(Y)[X] = X >= 4 && X < 12 && Y >= 4 && Y < 12 ? 0xFF0000 : 0xFF00FF;
    EXPECT_EQ(List->AddMasked(Picture.get(), clFuchsia), 0);
    EXPECT_EQ(PixelOf(List.get(), 0, 0, 0), 0u);
    EXPECT_EQ(PixelOf(List.get(), 0, 8, 8), 0xFFFF0000u);
    // The bottom-left pixel is the transparent colour of clDefault.
    EXPECT_EQ(List->AddMasked(Picture.get(), clDefault), 1);
    EXPECT_EQ(PixelOf(List.get(), 1, 15, 0), 0u);
    // A mask: white is transparent.
    TBitmapPtr Mask(TBitmap::Create());
    Mask->SetSize(16, 16);
    for (Integer Y = 0; Y < 16; ++Y)
        for (Integer X = 0; X < 16; ++X)
            Mask->ScanLine(Y)[X] = X < 8 ? 0xFFFFFF : 0;
    EXPECT_EQ(List->Add(Picture.get(), Mask.get()), 2);
    EXPECT_EQ(PixelOf(List.get(), 2, 5, 5), 0u);
    EXPECT_EQ(PixelOf(List.get(), 2, 9, 5), 0xFFFF0000u);
    EXPECT_EQ(PixelOf(List.get(), 2, 13, 1), 0xFFFF00FFu);
    // A 32-bit picture keeps its alpha: straight alpha becomes premultiplied.
    TBitmapPtr Alpha(TBitmap::Create());
    Alpha->SetPixelFormat(TPixelFormat::pf32bit);
    Alpha->SetSize(16, 16);
    Alpha->SetAlphaFormat(TAlphaFormat::afDefined);
    Alpha->ScanLine(0)[0] = 0x80FF0000;
    EXPECT_EQ(List->Add(Alpha.get(), nullptr), 3);
    EXPECT_EQ(PixelOf(List.get(), 3, 0, 0), 0x80800000u);
}

TEST(ImageList, DrawBlendsTheImageAndGraysItWhenDisabled)
{
    TListPtr List = NewList();
    TBitmapPtr Source = Strip({0xFF0000, 0x00FF00});
    // Half of the second image transparent.
    for (Integer Y = 0; Y < 16; ++Y)
        for (Integer X = 16; X < 24; ++X)
            Source->ScanLine(Y)[X] = 0;
    List->Add(Source.get(), nullptr);
    TBitmapPtr Target(TBitmap::Create());
    Target->SetPixelFormat(TPixelFormat::pf32bit);
    Target->SetSize(60, 20);
    Target->GetCanvas()->GetBrush()->SetColor(clBlue);
    Target->GetCanvas()->FillRect(Rect(0, 0, 60, 20));
    List->Draw(Target->GetCanvas(), 2, 2, 1);
    List->Draw(Target->GetCanvas(), 22, 2, 0, false);
    List->Draw(Target->GetCanvas(), 42, 2, 5);
    const auto RGB = [&](Integer X, Integer Y) { return Target->ScanLine(Y)[X] & 0xFFFFFF; };
    EXPECT_EQ(RGB(4, 4), 0x0000FFu);
    EXPECT_EQ(RGB(14, 4), 0x00FF00u);
    // Red grayed: 30 % of its value in each channel.
    EXPECT_EQ(RGB(25, 5), 0x4D4D4Du);
    EXPECT_EQ(RGB(45, 5), 0x0000FFu);
    std::vector<uint32_t> Pixels;
    for (Integer Y = 0; Y < 20; ++Y)
        for (Integer X = 0; X < 60; ++X)
            Pixels.push_back(Target->ScanLine(Y)[X] | 0xFF000000);
    WritePng("imagelist-draw", Pixels, 60, 20);
}

TEST(ImageList, ChangeLinksHearOfChangesUntilEitherSideGoes)
{
    TListPtr List = NewList();
    struct TLog
    {
        Integer Count = 0;
        TObject* Sender = nullptr;
        void Change(TObject* S)
        {
            ++Count;
            Sender = S;
        }
    } Log;
    std::unique_ptr<TChangeLink> Link(TChangeLink::Create());
    Link->OnChange = TNotifyEvent(&Log, &TLog::Change);
    List->RegisterChanges(Link.get());
    EXPECT_EQ(Link->Sender(), List.get());
    List->Add(Strip({0xFF0000}).get(), nullptr);
    List->Delete(0);
    EXPECT_EQ(Log.Count, 2);
    EXPECT_EQ(Log.Sender, List.get());
    List.reset();
    EXPECT_EQ(Link->Sender(), nullptr);
    // A link freed first leaves its list.
    TListPtr Other = NewList();
    Other->RegisterChanges(Link.get());
    Link.reset();
    Other->Add(Strip({0xFF0000}).get(), nullptr);
    EXPECT_EQ(Log.Count, 2);
}

TEST(ImageList, TheImagesStreamWithTheComponentAndDamagedDataIsRefused)
{
    TListPtr List = NewList();
    List->SetSize(8, 4);
    TBitmapPtr Source(TBitmap::Create());
    Source->SetPixelFormat(TPixelFormat::pf32bit);
    Source->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    Source->SetSize(16, 4);
    for (Integer Y = 0; Y < 4; ++Y)
        for (Integer X = 0; X < 16; ++X)
            Source->ScanLine(Y)[X] = 0x40000000u * uint32_t(X % 4) + uint32_t(X * 16 + Y);
    List->Add(Source.get(), nullptr);
    TBytesStream Stream;
    Stream.WriteComponent(List.get());
    Stream.SetPosition(0);
    TListPtr Read(static_cast<TImageList*>(Stream.ReadComponent(nullptr)));
    EXPECT_EQ(Read->Width(), 8);
    EXPECT_EQ(Read->Height(), 4);
    ASSERT_EQ(Read->Count(), 2);
    for (Integer I = 0; I < 2; ++I)
        for (Integer Y = 0; Y < 4; ++Y)
            for (Integer X = 0; X < 8; ++X)
                EXPECT_EQ(PixelOf(Read.get(), I, X, Y), Source->ScanLine(Y)[I * 8 + X]);
    // The data as ReadData takes it: a wrong signature, sizes out of range, data that ends early.
    const auto Refused = [](TBytes AData) {
        TBytesStream Data(std::move(AData));
        std::unique_ptr<TReader> R(TReader::Create(nullptr));
        EXPECT_THROW(R->ReadData(&Data), EReadError);
        EXPECT_EQ(R->Count(), 0);
    };
    const TBytes Header = {'I', 'L', '3', '2', 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
    Refused({'L', 'I', 'a', 'L', 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0});
    Refused({'I', 'L', '3', '2', 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0});
    Refused({'I', 'L', '3', '2', 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x7F, 0, 0, 0xFF, 0x7F, 0, 0});
    Refused(TBytes(Header.begin(), Header.begin() + 10));
    TBytes Short = Header;
    Short.resize(Header.size() + 15);
    Refused(Short);
}

} // namespace
