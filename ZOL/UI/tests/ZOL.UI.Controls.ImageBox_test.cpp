/*
 * Checks how an image box places its picture, picks the picture's class by name, follows an image
 * list and goes through a stream. The fixture puts a box of 100 x 100 on a shown form. UseGlyph
 * and List16 supply the two kinds of picture from plain one-colour images, so that sizes and
 * pixels are known in advance. A picture exists only after a class name or another picture has
 * been given to the box, which is why the tests set the class first and then fetch the picture and
 * fill it.
 */
#include "ZOL.UI.Controls.ImageBox.h"

#include "TestWindows.h"

#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.ImageList.h"

#include "UI.Forms.h"

#include "RTL.Filer.h"
#include "RTL.Streams.h"

#include <memory>

namespace {

// A one-frame opaque image of one colour.
std::unique_ptr<TZOLSkinImage> Solid(Integer AWidth, Integer AHeight, TZOLPixel32 AColor)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(AWidth, AHeight);
    for (Integer I = 0; I < AWidth * AHeight; ++I)
        Image->Pixels()[I] = AColor;
    return Image;
}

class ImageBoxes : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 300, 200);
        Box = TZOLImageBox::Create(Form.get());
        Box->SetBounds(10, 10, 100, 100);
        Box->SetParent(Form.get());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // Gives the box a glyph picture filled with one solid image, imported for 96 DPI. The colour
    // is opaque red: the composed pixel reads back as 0xFF0000, so the third value is the red one.
    TZOLImagePictureGlyph* UseGlyph(Integer AWidth, Integer AHeight)
    {
        Box->SetPictureClassName(u"TZOLImagePictureGlyph");
        auto* Picture = dynamic_cast<TZOLImagePictureGlyph*>(Box->Picture());
        Picture->Glyph()->ImportImage(Solid(AWidth, AHeight, {0, 0, 255, 255}).get(), 96);
        return Picture;
    }
    // Makes a list with one opaque green image of 16 x 16. With full alpha the premultiplied and
    // the plain colour are the same, so the pixels can be written directly.
    std::unique_ptr<TZOLImageList> List16()
    {
        std::unique_ptr<TZOLImageList> List(TZOLImageList::Create(nullptr));
        std::unique_ptr<TBitmap> Sheet(TBitmap::Create());
        Sheet->SetPixelFormat(TPixelFormat::pf32bit);
        Sheet->SetAlphaFormat(TAlphaFormat::afPremultiplied);
        Sheet->SetSize(16, 16);
        for (Integer Y = 0; Y < 16; ++Y)
            for (Integer X = 0; X < 16; ++X)
                Sheet->ScanLine(Y)[X] = 0xFF00FF00u;
        // The result is the index of the first image added, which the tests then use as image
        // index 0.
        EXPECT_EQ(ImageListAddBitmap(List.get(), Sheet.get()), 0);
        return List;
    }

    std::unique_ptr<TForm> Form;
    TZOLImageBox* Box = nullptr;
};

TEST_F(ImageBoxes, FitModesPlaceThePictureInTheMiddle)
{
    EXPECT_EQ(Box->GetPictureRect(), TRect()) << "no picture";
    UseGlyph(20, 10);
    EXPECT_EQ(Box->FitMode(), TZOLFitMode::afmProportionalStretch);
    // The smaller of 100 / 20 and 100 / 10 sets the scale: 5 gives 100 x 50, and the 50 rows left
    // over are split into 25 above and 25 below.
    EXPECT_EQ(Box->GetPictureRect(), Rect(0, 25, 100, 75)) << "the aspect ratio kept";
    Box->SetFitMode(TZOLFitMode::afmNormal);
    // Unscaled, the margins are (100 - 20) / 2 = 40 and (100 - 10) / 2 = 45.
    EXPECT_EQ(Box->GetPictureRect(), Rect(40, 45, 60, 55)) << "its own size";
    Box->SetFitMode(TZOLFitMode::afmStretch);
    EXPECT_EQ(Box->GetPictureRect(), Rect(0, 0, 100, 100));

    Box->SetFitMode(TZOLFitMode::afmProportionalStretch);
    PumpMessages();
    const TPoint Origin = Box->ClientToScreen({0, 0});
    const std::vector<uint32_t> Pixels = Null->Compose(Bounds(Origin.X, Origin.Y, 100, 100));
    WritePng("image-box-glyph", Pixels, 100, 100);
    // Pixels are stored row by row, 100 to a row. Row 50 lies inside the picture's 25 to 75, row
    // 10 above it, and the mask drops the alpha byte.
    EXPECT_EQ(Pixels[50 * 100 + 50] & 0xFFFFFF, 0xFF0000u) << "the glyph in the middle";
    EXPECT_NE(Pixels[10 * 100 + 50] & 0xFFFFFF, 0xFF0000u) << "the form above it";
}

TEST_F(ImageBoxes, PictureClassesAreChosenByName)
{
    TZOLImagePictureGlyph* Glyph = UseGlyph(8, 8);
    Box->SetPictureClassName(u"TZOLImagePictureGlyph");
    EXPECT_EQ(Box->Picture(), Glyph) << "the same class keeps the picture";
    EXPECT_FALSE(Glyph->IsEmpty());
    EXPECT_EQ(Box->PictureClassName(), u"TZOLImagePictureGlyph");
    EXPECT_EQ(Glyph->GetDescription(), u"Glyph");
    Box->SetPictureClassName(u"TZOLImagePictureImageList");
    EXPECT_EQ(Box->Picture()->GetDescription(), u"ImageList");
    for (const char16_t* Name : {u"TNoSuchPicture", u"TZOLImageBox", u""}) {
        // Each pass starts from a valid picture, so the null afterwards comes from the name under
        // test and isn't left over from the pass before.
        Box->SetPictureClassName(u"TZOLImagePictureGlyph");
        Box->SetPictureClassName(Name);
        // The length in the message tells which name failed, for example 14 for the first and 12
        // for the second.
        EXPECT_EQ(Box->Picture(), nullptr) << std::u16string(Name).size();
    }
    EXPECT_NE(FindClass(u"TZOLImagePictureImageList"), nullptr) << "registered by name";
}

TEST_F(ImageBoxes, AnImageListPictureFollowsItsList)
{
    std::unique_ptr<TZOLImageList> List = List16();
    Box->SetPictureClassName(u"TZOLImagePictureImageList");
    auto* Picture = static_cast<TZOLImagePictureImageList*>(Box->Picture());
    EXPECT_TRUE(Picture->IsEmpty());
    Picture->SetImages(List.get());
    // The picture counts as empty until it has both a list and an index that the list holds.
    Picture->SetImageIndex(0);
    EXPECT_FALSE(Picture->IsEmpty());
    Box->SetAutoSize(true);
    EXPECT_EQ(std::pair(Box->Width(), Box->Height()), std::pair(16, 16));
    Box->ScaleForPPI(144);
    // 144 DPI is 1.5 times 96, so the 16 pixels become 24 once the box has measured its picture
    // again.
    Box->PictureChanged();
    EXPECT_EQ(std::pair(Box->Width(), Box->Height()), std::pair(24, 24)) << "the list scales to the DPI";

    // Copying a picture takes its class and settings.
    std::unique_ptr<TZOLImageBox> Other(TZOLImageBox::Create(nullptr));
    Other->SetPicture(Picture);
    auto* Copy = dynamic_cast<TZOLImagePictureImageList*>(Other->Picture());
    ASSERT_NE(Copy, nullptr);
    // The copy refers to the same list; the images themselves aren't duplicated.
    EXPECT_EQ(Copy->Images(), List.get());
    EXPECT_EQ(Copy->ImageIndex(), 0);
    Other->SetPicture(nullptr);
    EXPECT_EQ(Other->Picture(), nullptr);

    // The box and its picture outlive the list here, so the picture must let go of its pointer by
    // itself.
    List.reset();
    EXPECT_EQ(Picture->Images(), nullptr) << "a freed list is dropped";
    EXPECT_TRUE(Picture->IsEmpty());
}

TEST_F(ImageBoxes, StreamsWriteTheClassNameBeforeThePicture)
{
    UseGlyph(12, 6);
    // Not the default, which is afmProportionalStretch, so a fit mode lost on the way would show
    // up below.
    Box->SetFitMode(TZOLFitMode::afmNormal);
    std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Stream->WriteComponent(Box);
    Stream->SetPosition(0);
    std::unique_ptr<TZOLImageBox> Read(TZOLImageBox::Create(nullptr));
    // The new box has no picture yet. The class name has to be read first, because it creates the
    // object that the picture's own properties are then read into.
    Stream->ReadComponent(Read.get());
    auto* Picture = dynamic_cast<TZOLImagePictureGlyph*>(Read->Picture());
    ASSERT_NE(Picture, nullptr);
    EXPECT_EQ(Picture->GetSize(), (TSize{12, 6}));
    EXPECT_EQ(Read->FitMode(), TZOLFitMode::afmNormal);
}

} // namespace
