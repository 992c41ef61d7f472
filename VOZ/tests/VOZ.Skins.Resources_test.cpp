/*
 * Checks how TVOZSkinResources turns texts, images, image sets, schemas and localizations into
 * entries of a file list and back. Most tests save through one method, look at the stored names or
 * raw bytes, and load again under the same name. Two subclasses vary the storing:
 * TOptimizedResources switches on the optimized form, and TOnlyBase turns away image set items
 * other than the 96-DPI ones. Some tests also write their finished file list as a seed for the
 * fuzz target, so running them produces files besides results.
 */
#include "VOZ.Skins.h"

#include "VOZ.Types.h"
#include "VOZTestStreams.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"
#include "ZOLSkinImageTestData.h"

#include <gtest/gtest.h>

namespace {

using enum TVOZSkinFileKind;

// Resources as a package builder has them.
class TOptimizedResources : public TVOZSkinResources
{
    RTL_CLASS_INLINE(TOptimizedResources, TVOZSkinResources)
public:
    // Set in the constructor, so an object from Create is already in optimized mode before its
    // first save.
    TOptimizedResources() { SetOptimized(true); }
};

TBytes FileBytes(TVOZSkinResources& AResources, UnicodeStringView AName, TVOZSkinFileKind AKind)
{
    TBytes Bytes;
    // The data is copied inside the callback, where the stream is at hand. A missing file fails
    // the test under its name and gives an empty array.
    EXPECT_TRUE(AResources.Load(AName, AKind, [&](TStream* AStream) {
        Bytes.resize(size_t(AStream->GetSize()));
        AStream->ReadBuffer(Bytes.data(), Int64(Bytes.size()));
    })) << UTF8Encode(AName);
    return Bytes;
}

// A seed of the skin fuzz target: its file-list reader (first byte 0) on the files.
void WriteFileListSeed(const std::string& AName, const TVOZSkinResources& AResources)
{
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    const Byte FileListReader = 0;
    Stream->WriteBuffer(&FileListReader, 1);
    AResources.Files()->SaveToStream(Stream.get());
    WriteFuzzSeed(AName, BytesOf(Stream.get()));
}

// Keeps the order of the file list, so comparisons with it also pin down the order in which files
// are stored.
std::vector<UnicodeString> FileNames(const TVOZSkinResources& AResources)
{
    std::vector<UnicodeString> Names;
    for (Integer I = 0; I < AResources.Files()->Count(); ++I)
        Names.push_back(AResources.Files()->Items(I)->GetFileName());
    return Names;
}

std::unique_ptr<TZOLSkinImageSet> SetOf(std::initializer_list<Integer> ADPIs)
{
    std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    for (const Integer DPI : ADPIs) {
        // A new set already holds its 96-DPI item at index 0, so that one is filled in place and
        // other densities are added.
        TZOLSkinImageSetItem* Item = DPI == 96 ? Set->Items(0) : Set->Add(DPI);
        // The width depends on the density, 12 for 96 and 18 for 144, so items that get mixed up
        // differ in size as well.
        Item->SetSize(DPI / 8, 4);
        PaintSkinImage(*Item, NoisePixel);
    }
    return Set;
}

// Same size and pixels, whether either is dormant or not.
bool SamePixels(TZOLSkinImage* A, TZOLSkinImage* B)
{
    // The sizes have to be compared first: std::equal reads as many pixels from B as A has, and
    // would run past the end of a smaller B.
    return A->Width() == B->Width() && A->Height() == B->Height() && A->FrameCount() == B->FrameCount() &&
           std::equal(A->Pixels(), A->Pixels() + A->Width() * A->Height(), B->Pixels());
}

// Resources that keep only the 96-DPI items of image sets.
class TOnlyBase : public TVOZSkinResources
{
    RTL_CLASS_INLINE(TOnlyBase, TVOZSkinResources)
public:
    TOnlyBase() = default;
    // Asked for the items while a set is saved; a refused one gets neither an image file nor a
    // line in the list.
    bool CanStoreImageSetItem(TZOLSkinImageSetItem* AItem) override { return AItem->DPI() == 96; }
};

} // namespace

TEST(SkinResources, MissingFilesAreNoError)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    // The reader fails the test if it is called at all: a missing file must return false without
    // running it.
    EXPECT_FALSE(Resources->Load(u"", sfkXML, [](TStream*) { FAIL(); }));
    EXPECT_FALSE(Resources->Load(u"none", sfkXML, [](TStream*) { FAIL(); }));
    EXPECT_EQ(Resources->LoadPlainText(u"none"), u"");
    const std::unique_ptr<TZOLDib> Dib(Resources->LoadBitmap(u"none"));
    EXPECT_TRUE(Dib->Empty());
    // The targets here and below start with content, because loading a missing file has to empty
    // them and not leave the old data in place.
    const auto Image = MakeSkinImage(4, 4, NoisePixel);
    Resources->LoadImage(u"none", Image.get());
    EXPECT_TRUE(Image->IsEmpty());
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Document->Add(u"old");
    Resources->LoadSchema(u"none", Document.get());
    EXPECT_EQ(Document->Count(), 0);
    const auto Set = SetOf({96, 144});
    Resources->LoadImageSet(u"none", Set.get());
    EXPECT_TRUE(Set->IsEmpty());
}

TEST(SkinResources, PlainTextIsUTF16WithItsMarkAndBlanksDeleteIt)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    Resources->SavePlainText(u"Notes", u" Hi ");
    // The bytes FF FE are the UTF-16 mark for low byte first, and the blanks around the word are
    // kept as they are.
    EXPECT_EQ(FileBytes(*Resources, u"Notes", sfkText), (TBytes{0xFF, 0xFE, ' ', 0, 'H', 0, 'i', 0, ' ', 0}));
    EXPECT_EQ(Resources->LoadPlainText(u"notes"), u" Hi ");
    // A text of nothing but blanks removes the file saved above, so the list is empty again.
    Resources->SavePlainText(u"Notes", u" \t\r\n ");
    EXPECT_EQ(Resources->Files()->Count(), 0);
    // Files from elsewhere may be UTF-8; the mark EF BB BF selects the decoding and is not part of
    // the text returned.
    Resources->Files()->Add(u"Utf8", sfkText, StreamOf(TFixture().Raw("\xEF\xBB\xBFж").Bytes).get(), -1);
    EXPECT_EQ(Resources->LoadPlainText(u"Utf8"), u"ж");
}

TEST(SkinResources, ImagesAndBitmapsRoundTrip)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    const auto Image = MakeSkinImage(6, 3, NoisePixel);
    Image->SetFrameCount(3);
    Resources->SaveImage(u"Button", Image.get());
    const std::unique_ptr<TZOLSkinImage> Loaded(TZOLSkinImage::Create());
    Resources->LoadImage(u"Button", Loaded.get());
    EXPECT_TRUE(SamePixels(Loaded.get(), Image.get()));

    // Without an image file the bitmap of the name is loaded.
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(2, 1));
    Dib->Colors()[0] = {10, 20, 30, 255};
    Dib->Colors()[1] = {40, 50, 60, 255};
    Resources->SaveBitmap(u"Preview", Dib.get());
    // A bitmap file starts with the letters "BM", so the stored form is an ordinary one.
    EXPECT_EQ(FileBytes(*Resources, u"Preview", sfkBitmap)[0], 'B');
    const std::unique_ptr<TZOLDib> Back(Resources->LoadBitmap(u"Preview"));
    EXPECT_TRUE(Back->Equals(Dib.get()));
    Resources->LoadImage(u"Preview", Loaded.get());
    EXPECT_EQ(Loaded->Width(), 2);
    EXPECT_EQ(Loaded->Pixels()[1], (TZOLPixel32{40, 50, 60, 255}));

    const std::unique_ptr<TZOLDib> Empty(TZOLDib::Create());
    // An empty bitmap stores no file, which the list of names confirms.
    Resources->SaveBitmap(u"Nothing", Empty.get());
    EXPECT_EQ(FileNames(*Resources), (std::vector<UnicodeString>{u"Button.img", u"Preview.bmp"}));
}

TEST(SkinResources, OptimizedImagesAreStoredNormalisedAndTheCallersImageStaysAsItWas)
{
    const std::unique_ptr<TOptimizedResources> Resources(TOptimizedResources::Create());
    // Half transparent on the left and opaque on the right, so premultiplying really changes pixel
    // values. The border at 20 is also the border between the two frames.
    const auto Image = MakeSkinImage(40, 20, [](Integer X, Integer Y) {
        return TZOLPixel32{Byte(X), Byte(Y), 0, Byte(X < 20 ? 128 : 255)};
    });
    Image->SetFrameCount(2);
    const TTestBytes Before = ContainerBytes(*Image);
    // The compression level is a global that an optimized save may change, so it has to have its
    // old value again afterwards.
    const TZCompressionLevel Level = SkinImageCompressionLevel;
    Resources->SaveImage(u"Wide", Image.get());
    EXPECT_EQ(SkinImageCompressionLevel, Level);
    EXPECT_EQ(Image->Layout(), TZOLSkinImageLayout::ilHorizontal);
    EXPECT_FALSE(Image->Premultiplied());
    // Compares the whole serialized image, which catches changes that the separate checks of
    // layout and premultiplying would miss.
    EXPECT_EQ(ContainerBytes(*Image), Before);

    const std::unique_ptr<TZOLSkinImage> Stored(TZOLSkinImage::Create());
    Resources->LoadImage(u"Wide", Stored.get());
    // The stored copy has its frames stacked: two frames side by side in 40 by 20 become two of 20
    // by 20, one above the other.
    EXPECT_EQ(Stored->Layout(), TZOLSkinImageLayout::ilVertical);
    EXPECT_TRUE(Stored->Premultiplied());
    EXPECT_EQ(Stored->FrameCount(), 2);
    EXPECT_EQ(Stored->GetFrameWidth(), 20);
    WriteFileListSeed("file-list-image", *Resources);
}

// Saving leaves the image as it was: the textures and windows that listen to it hear nothing.
TEST(SkinResources, SavingAnImageTellsNoListener)
{
    struct TCounter
    {
        void Heard(TObject*) { ++Calls; }
        Integer Calls = 0;
    } Counter;
    const std::unique_ptr<TVOZSkinResources> Plain(TVOZSkinResources::Create());
    const std::unique_ptr<TOptimizedResources> Optimized(TOptimizedResources::Create());
    // Both pointers need the same static type for the list to be deduced, hence the cast.
    for (TVOZSkinResources* Resources : {Plain.get(), static_cast<TVOZSkinResources*>(Optimized.get())}) {
        const auto Image = MakeSkinImage(8, 8, [](Integer X, Integer Y) {
            return TZOLPixel32{Byte(X), Byte(Y), 0, 255};
        });
        Image->ListenerAdd(TNotifyEvent(&Counter, &TCounter::Heard));
        Resources->SaveImage(u"Quiet", Image.get());
        // The counter is not reset between the passes, so it has to stay at zero through the plain
        // and the optimized save alike.
        EXPECT_EQ(Counter.Calls, 0);
        Image->ListenerRemove(TNotifyEvent(&Counter, &TCounter::Heard));
    }
}

TEST(SkinResources, ImageSetsOfOneItemAreASingleImage)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    const auto Set = SetOf({96});
    Resources->SaveImageSet(u"N", Set.get());
    // Saving under an empty name stores nothing, so N.img remains the single file.
    Resources->SaveImageSet(u"", Set.get());
    EXPECT_EQ(FileNames(*Resources), (std::vector<UnicodeString>{u"N.img"}));
    // Starts with three items, the built-in 96-DPI one and the two added, to show that loading a
    // single image drops the rest.
    const auto Loaded = SetOf({120, 144});
    Resources->LoadImageSet(u"N", Loaded.get());
    ASSERT_EQ(Loaded->Count(), 1);
    EXPECT_TRUE(SamePixels(Loaded->Items(0), Set->Items(0)));
}

TEST(SkinResources, ImageSetsListTheirItemsUnderNameAndDPI)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    const auto Set = SetOf({96, 144});
    Resources->SaveImageSet(u"N", Set.get());
    // The 96-DPI item takes the plain name and the others get their density as a suffix. The list
    // comes last and names both.
    EXPECT_EQ(FileNames(*Resources), (std::vector<UnicodeString>{u"N.img", u"N-144.img", u"N.imgset"}));
    const std::unique_ptr<TZOLXMLDocument> List(TZOLXMLDocument::Create());
    List->LoadFromStream(StreamOf(FileBytes(*Resources, u"N", sfkImageSet)).get());
    TZOLXMLNode* Root;
    ASSERT_TRUE(List->FindNode(u"imageSet", Root));
    ASSERT_EQ(Root->Count(), 2);
    EXPECT_EQ(Root->Nodes(0)->NodeValue(), u"N");
    EXPECT_EQ(Root->Nodes(0)->Attributes()->GetValueAsInteger(u"dpi"), 96);
    EXPECT_EQ(Root->Nodes(1)->NodeValue(), u"N-144");
    EXPECT_EQ(Root->Nodes(1)->Attributes()->GetValueAsInteger(u"dpi"), 144);

    const std::unique_ptr<TZOLSkinImageSet> Loaded(TZOLSkinImageSet::Create());
    // The lower-case name shows that the list is found ignoring case, and the images it refers to
    // follow from it.
    Resources->LoadImageSet(u"n", Loaded.get());
    ASSERT_EQ(Loaded->Count(), 2);
    for (Integer I = 0; I < 2; ++I) {
        EXPECT_EQ(Loaded->Items(I)->DPI(), Set->Items(I)->DPI());
        EXPECT_TRUE(SamePixels(Loaded->Items(I), Set->Items(I)));
    }
    WriteFileListSeed("file-list-imageset", *Resources);
}

TEST(SkinResources, ImageSetListsFromOutsideAreReadWithCare)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    const auto Set = SetOf({96, 192});
    Resources->SaveImageSet(u"N", Set.get());
    // Adding under the same name and kind replaces the list saved before, while the image files
    // N.img and N-192.img stay in place.
    const auto List = [&](const std::string& AXML) {
        Resources->Files()->Add(u"N", sfkImageSet, StreamOf(TFixture().Raw(AXML).Bytes).get(), -1);
    };
    const std::unique_ptr<TZOLSkinImageSet> Loaded(TZOLSkinImageSet::Create());
    // Missing images are skipped, other elements ignored, names and attributes found ignoring case.
    List("<ImageSet><IMAGE DPI=\"192\">N-192</IMAGE><image "
         "dpi=\"144\">gone</image><other>N</other></ImageSet>");
    Resources->LoadImageSet(u"N", Loaded.get());
    // The two items are the 96-DPI one, which a set keeps even when the list does not mention it
    // and which is therefore empty, and the 192 one. The 144 entry refers to an image that does
    // not exist and adds no item.
    ASSERT_EQ(Loaded->Count(), 2);
    EXPECT_TRUE(Loaded->Items(0)->IsEmpty());
    EXPECT_TRUE(SamePixels(Loaded->Items(1), Set->Items(1)));
    // An image without a DPI of its own takes the listed one, which must be one a set can hold.
    Resources->SaveImage(u"Plain", MakeSkinImage(2, 2, NoisePixel).get());
    for (const std::string_view Item : {"<image>Plain</image>", "<image dpi=\"1000\">Plain</image>"}) {
        List("<imageSet>" + std::string(Item) + "</imageSet>");
        // The first entry gives no density at all and the second one a density that is out of
        // range; both raise instead of being skipped like a missing image.
        EXPECT_THROW(Resources->LoadImageSet(u"N", Loaded.get()), EVOZException) << Item;
    }
    List("<imageSet><image dpi=\"120\">Plain</image></imageSet>");
    Resources->LoadImageSet(u"N", Loaded.get());
    EXPECT_NE(Loaded->FindByDPI(120), nullptr);
    // The root element is not closed, so the error comes from the XML reader before any image is
    // looked up.
    List("<imageSet><image dpi=\"96\">N</image>");
    EXPECT_THROW(Resources->LoadImageSet(u"N", Loaded.get()), EZOLXMLException);
}

TEST(SkinResources, ImageSetItemsTheResourcesRefuseAreLeftOut)
{
    const std::unique_ptr<TOnlyBase> Resources(TOnlyBase::Create());
    // Three items go in and one is accepted, yet the list is still written, unlike for a set that
    // has a single item to begin with.
    Resources->SaveImageSet(u"N", SetOf({96, 144, 192}).get());
    EXPECT_EQ(FileNames(*Resources), (std::vector<UnicodeString>{u"N.img", u"N.imgset"}));
}

TEST(SkinResources, SchemasAreTextOrCompactBinary)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Document->Add(u"skin")->Add(u"form")->Attributes()->SetValue(u"name", u"Main");
    const std::unique_ptr<TVOZSkinResources> Text(TVOZSkinResources::Create());
    const std::unique_ptr<TOptimizedResources> Binary(TOptimizedResources::Create());
    for (TVOZSkinResources* Resources : {Text.get(), static_cast<TVOZSkinResources*>(Binary.get())}) {
        Resources->SaveSchema(u"Schema", Document.get());
        // This form of LoadSchema returns a new document that the caller has to free; the one with
        // two arguments fills a document it is given.
        const std::unique_ptr<TZOLXMLDocument> Loaded(Resources->LoadSchema(u"schema"));
        TZOLXMLNode* Root;
        ASSERT_TRUE(Loaded->FindNode(u"skin", Root));
        EXPECT_EQ(Root->Nodes(0)->Attributes()->GetValue(u"name"), u"Main");
    }
    const TBytes TextBytes = FileBytes(*Text, u"Schema", sfkXML);
    const TBytes BinaryBytes = FileBytes(*Binary, u"Schema", sfkXML);
    // The binary form is recognised by these four letters. Both forms are stored under the same
    // name and kind, so the reader has to tell them apart by content.
    EXPECT_EQ(std::string(BinaryBytes.begin(), BinaryBytes.begin() + 4), "SXML");
    EXPECT_NE(std::string(TextBytes.begin(), TextBytes.end()).find("<form name=\"Main\""), std::string::npos);
    WriteFileListSeed("file-list-schema-text", *Text);
    WriteFileListSeed("file-list-schema-binary", *Binary);

    Text->Files()->Add(u"Bad", sfkXML, StreamOf(TFixture().Raw("<skin><form></skin>").Bytes).get(), -1);
    // An exception leaves nothing to free. The delete matters if the call returns after all, so
    // that a failing test does not leak the document.
    EXPECT_THROW(delete Text->LoadSchema(u"Bad"), EZOLXMLException);
}

TEST(SkinResources, LocalizationsAreSettingsFiles)
{
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    const std::unique_ptr<TZOLIniFile> English(TZOLIniFile::Create());
    English->WriteString(u"Main", u"Caption", u"Player");
    Resources->SaveLocalization(u"English", English.get());
    // The first byte of the UTF-16 mark, as with plain texts.
    EXPECT_EQ(FileBytes(*Resources, u"English", sfkLocalization)[0], 0xFF);
    const std::unique_ptr<TZOLIniFile> Loaded(TZOLIniFile::Create());
    Resources->LoadLocalization(u"english", Loaded.get());
    // Section and key are written with capitals and read without them, so both must be matched
    // ignoring case.
    EXPECT_EQ(Loaded->ReadString(u"main", u"caption", u""), u"Player");
}

TEST(SkinResources, WriterMethodsAndReaderMethods)
{
    struct TIO
    {
        // Writes three bytes, leaving out the zero that ends the literal, which is why the reader
        // must see a size of 3.
        void Write(TStream* AStream) { AStream->WriteBuffer("xyz", 3); }
        void Read(TStream* AStream) { Size = AStream->GetSize(); }
        Int64 Size = 0;
    } IO;
    const std::unique_ptr<TVOZSkinResources> Resources(TVOZSkinResources::Create());
    // Save and Load also take an object with one of its methods in place of a lambda. The object
    // is held by pointer, so IO has to live until both calls have returned.
    Resources->Save(u"S", sfkScript, TVOZSkinFileWriterMethod(&IO, &TIO::Write));
    EXPECT_TRUE(Resources->Load(u"S", sfkScript, TVOZSkinFileReaderMethod(&IO, &TIO::Read)));
    EXPECT_EQ(IO.Size, 3);
}
