/*
 * Checks how a skin's file list, details and version behave in memory and how they are stored as
 * bytes. TFixture chains numbers, counted text and raw bytes into input, which the tests load
 * through a stream and compare with what is saved again. ContainerOf supplies the content of small
 * files, and FileNames exposes the order of the list. The last test joins the parts in a TVOZSkin,
 * whose resources are either its own or borrowed.
 */
#include "VOZ.Skins.h"

#include "VOZ.Types.h"
#include "VOZTestSkins.h"
#include "VOZTestStreams.h"
#include "ZOL.Graphics.h"

#include "RTL.Properties.h"

#include <gtest/gtest.h>

namespace {

TInterfacePtr<IZOLStreamContainer> ContainerOf(std::string_view ABytes)
{
    return TZOLStreamContainer::Create(StreamOf(TFixture().Raw(ABytes).Bytes).release());
}

std::vector<UnicodeString> FileNames(const TVOZSkinFiles& AFiles)
{
    std::vector<UnicodeString> Names;
    for (Integer I = 0; I < AFiles.Count(); ++I)
        Names.push_back(AFiles.Items(I)->GetFileName());
    return Names;
}

} // namespace

TEST(SkinFiles, KindFromFileName)
{
    using enum TVOZSkinFileKind;
    // Case does not matter and the last extension decides, so a.IMGSET is an image set while
    // a.img.zip has no kind. An unknown or absent extension gives sfkNone, not an error.
    const struct
    {
        UnicodeString FileName;
        TVOZSkinFileKind Kind;
    } Cases[] = {{u"a.img", sfkImage},      {u"a.IMGSET", sfkImageSet}, {u"Schema.xml", sfkXML},
                 {u"Fonts/x.ttf", sfkFont}, {u"p.Bmp", sfkBitmap},      {u"en.lng", sfkLocalization},
                 {u"s.script", sfkScript},  {u"n.txt", sfkText},        {u"Main.ini", sfkNone},
                 {u"noext", sfkNone},       {u"old.myimg", sfkImage},   {u"old.MyImgSet", sfkImageSet},
                 {u"a.img.zip", sfkNone}};
    for (const auto& Case : Cases)
        EXPECT_EQ(TVOZSkinFileKindFromFileName(Case.FileName), Case.Kind) << UTF8Encode(Case.FileName);
}

TEST(SkinFiles, NameAndKindIdentifyAFileAndTheListStaysSorted)
{
    using enum TVOZSkinFileKind;
    const std::unique_ptr<TVOZSkinFiles> Files(TVOZSkinFiles::Create());
    // The second XML entry differs from the first just in case, so it replaces the content and
    // keeps the spelling Main. The third has the same name but another kind and stays a separate
    // file.
    Files->Add(u"Main", sfkXML, ContainerOf("1").get());
    Files->Add(u"main", sfkXML, ContainerOf("22").get());
    Files->Add(u"Main", sfkNone, ContainerOf("333").get());
    Files->Add(u"Fonts/Sans.ttf", ContainerOf("f").get());
    Files->Add(u"Main.ini", ContainerOf("ini").get());
    Files->Add(u"b", sfkImage, ContainerOf("b").get());
    Files->Add(u"A", sfkImage, ContainerOf("a").get());
    // Order is by kind first, then by name without case, which puts A.img before b.img although b
    // was added first.
    EXPECT_EQ(FileNames(*Files), (std::vector<UnicodeString>{u"Main", u"Main.ini", u"A.img", u"b.img",
                                                             u"Main.xml", u"Fonts/Sans.ttf"}));
    TVOZSkinFile* File;
    ASSERT_TRUE(Files->Find(u"MAIN", sfkXML, File));
    EXPECT_EQ(File->Name, u"Main");
    EXPECT_EQ(ContentOf(File), "22");
    EXPECT_EQ(File->GetSize(), 2);
    Integer Index;
    // A failed search still sets Index, to the place where the name would go: a0 falls between A
    // at 2 and b at 3.
    EXPECT_FALSE(Files->Find(u"a0", sfkImage, Index));
    EXPECT_EQ(Index, 3);

    // The target name is taken, so the renamed file replaces it and A now holds the content of b.
    Files->Rename(u"b", u"A", sfkImage);
    ASSERT_TRUE(Files->Find(u"a", sfkImage, File));
    EXPECT_EQ(ContentOf(File), "b");
    EXPECT_FALSE(Files->Find(u"b", sfkImage, Index));
    Files->Rename(u"A", u"c", sfkImage);
    EXPECT_TRUE(Files->Find(u"c", sfkImage, File));
    Files->Delete(u"c", sfkImage);
    Files->Delete(u"missing", sfkImage);
    EXPECT_EQ(FileNames(*Files),
              (std::vector<UnicodeString>{u"Main", u"Main.ini", u"Main.xml", u"Fonts/Sans.ttf"}));
}

TEST(SkinFiles, AddCopiesFromTheStreamAndWriters)
{
    using enum TVOZSkinFileKind;
    const std::unique_ptr<TVOZSkinFiles> Files(TVOZSkinFiles::Create());
    const auto Stream = StreamOf(TFixture().Raw("0123456789").Bytes);
    // Add reads from the current position and moves it on. From 2, three bytes give 234 and leave
    // it at 5; a size of -1 takes the rest; one more byte is past the end, and that failed Add
    // leaves no entry.
    Stream->SetPosition(2);
    EXPECT_EQ(ContentOf(Files->Add(u"part", sfkText, Stream.get(), 3)), "234");
    EXPECT_EQ(ContentOf(Files->Add(u"rest.txt", Stream.get(), -1)), "56789");
    EXPECT_THROW(Files->Add(u"short", sfkText, Stream.get(), 1), EReadError);
    EXPECT_EQ(ContentOf(Files->Add(u"w", sfkScript, [](TStream* S) { S->WriteBuffer("abc", 3); })), "abc");
    EXPECT_EQ(Files->Count(), 3);
}

TEST(SkinFiles, FileListRoundTripsByteForByte)
{
    // A count comes first, then for each file its name, data size, kind byte and data. The entries
    // already stand in the list's sort order; otherwise saving would write them in another order
    // and the bytes would differ.
    const TBytes Fixture = TFixture()
                               .U32(4)
                               .Text(u"Main.ini")
                               .U32(3)
                               .U8(0)
                               .Raw("ini")
                               .Text(u"Button")
                               .U32(0)
                               .U8(1)
                               .Text(u"Кнопка")
                               .U32(2)
                               .U8(1)
                               .Raw("\x01\x02")
                               .Text(u"Schema")
                               .U32(5)
                               .U8(3)
                               .Raw("<a/>\n")
                               .Bytes;
    const std::unique_ptr<TVOZSkinFiles> Files(TVOZSkinFiles::Create());
    // Loading replaces the list, so this entry must not show up in the names below.
    Files->Add(u"stale", TVOZSkinFileKind::sfkText, ContainerOf("x").get());
    const auto Source = StreamOf(Fixture);
    Files->LoadFromStream(Source.get());
    EXPECT_EQ(Source->GetPosition(), Int64(Fixture.size()));
    EXPECT_EQ(FileNames(*Files),
              (std::vector<UnicodeString>{u"Main.ini", u"Button.img", u"Кнопка.img", u"Schema.xml"}));
    const std::unique_ptr<TMemoryStream> Target(TMemoryStream::Create());
    Files->SaveToStream(Target.get());
    EXPECT_EQ(BytesOf(Target.get()), Fixture);
}

TEST(SkinFiles, DamagedFileListsGiveClearErrors)
{
    const std::unique_ptr<TVOZSkinFiles> Files(TVOZSkinFiles::Create());
    const auto Load = [&](const TFixture& AFixture) {
        Files->LoadFromStream(StreamOf(AFixture.Bytes).get());
    };
    // Counts and sizes that the data cannot hold are refused before anything is allocated.
    EXPECT_THROW(Load(TFixture().U32(0xFFFFFFFF)), EReadError);
    EXPECT_THROW(Load(TFixture().U32(1).Text(u"a").U32(0xFFFFFFF0).U8(1).Raw("abc")), EReadError);
    EXPECT_THROW(Load(TFixture().U32(1).U16(60000).Raw("ab")), EReadError);
    EXPECT_THROW(Load(TFixture().U32(2).Text(u"a").U32(0).U8(1)), EReadError);
    // The data is complete here but 9 is no known kind, hence EVOZException and not the stream's
    // EReadError.
    EXPECT_THROW(Load(TFixture().U32(1).Text(u"a").U32(0).U8(9)), EVOZException);
}

TEST(SkinFiles, NamesThatLeaveTheSkinAreRefusedWhenRead)
{
    // Refused are names that begin with a separator or a drive letter and colon, or that have ..
    // as a whole path part, with either slash. Size and kind are 0, so just the name can fail.
    for (const UnicodeString Name : {u"/etc/passwd", u"\\share", u"C:evil", u"z:\\x", u"..", u"../up",
                                     u"a/../../b", u"a\\..\\b", u"a/..", u"..\\x"}) {
        const TBytes Fixture = TFixture().U32(1).Text(Name).U32(0).U8(0).Bytes;
        const std::unique_ptr<TVOZSkinFiles> Files(TVOZSkinFiles::Create());
        EXPECT_THROW(Files->LoadFromStream(StreamOf(Fixture).get()), EVOZException) << UTF8Encode(Name);
    }
    // Dots within a longer part are allowed, and 1:x passes because a digit is no drive letter.
    for (const UnicodeString Name : {u"a..b", u"..a", u"Fonts/x", u"a\\b", u"a./.b", u"", u"1:x"})
        EXPECT_NO_THROW(TVOZSkinFiles::CheckFileName(Name)) << UTF8Encode(Name);
}

TEST(SkinFiles, NamesLongerThanTheirCountAreRefusedWhenWritten)
{
    const std::unique_ptr<TVOZSkinFiles> Files(TVOZSkinFiles::Create());
    // Names are stored behind a 16-bit count, which ends at 65535, so this one is a character too
    // long. Add accepts it; the error comes on saving.
    Files->Add(UnicodeString(65536, u'n'), TVOZSkinFileKind::sfkText, ContainerOf("x").get());
    const std::unique_ptr<TMemoryStream> Target(TMemoryStream::Create());
    EXPECT_THROW(Files->SaveToStream(Target.get()), EVOZException);
}

// ---- Details ----

TEST(SkinDetails, RoundTripByteForByteAndTrimmedWhenRead)
{
    const TBytes Fixture = TFixture().Text(u"Cinder").Text(u"Me").Text(u"A dark skin").U8(0).Bytes;
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    // Author and description lose the white space around them, but the name is kept as read. It is
    // therefore set again below, or the saved bytes would differ from Fixture.
    Details->LoadFromStream(
        StreamOf(TFixture().Text(u" Cinder ").Text(u"\t Me \r\n").Text(u"  A dark skin ").U8(0).Bytes).get());
    EXPECT_EQ(Details->Name(), u" Cinder ");
    EXPECT_EQ(Details->Author(), u"Me");
    EXPECT_EQ(Details->Description(), u"A dark skin");
    EXPECT_TRUE(Details->Preview()->GetEmpty());
    Details->SetName(u"Cinder");
    const std::unique_ptr<TMemoryStream> Target(TMemoryStream::Create());
    Details->SaveToStream(Target.get());
    EXPECT_EQ(BytesOf(Target.get()), Fixture);
    Details->LoadFromStream(StreamOf(Fixture).get());
    EXPECT_EQ(Details->Name(), u"Cinder");
}

TEST(SkinDetails, PreviewFollowsAsABitmapFile)
{
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    Details->SetAuthor(u"A");
    Details->Preview()->SetSize(3, 2);
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Details->SaveToStream(Stream.get());
    const TBytes Bytes = BytesOf(Stream.get());
    // Empty name, "A", empty description, the flag, then "BM".
    ASSERT_GT(Bytes.size(), 12u);
    // Text is a 16-bit count and two bytes per character, low byte first, so 1, 0, 'A', 0 is the
    // author. The flag is then byte 8 and the bitmap starts at byte 9.
    EXPECT_EQ(TBytes(Bytes.begin(), Bytes.begin() + 10), (TBytes{0, 0, 1, 0, 'A', 0, 0, 0, 1, 'B'}));

    const std::unique_ptr<TVOZSkinDetails> Copy(TVOZSkinDetails::Create());
    Stream->SetPosition(0);
    Copy->LoadFromStream(Stream.get());
    EXPECT_EQ(Stream->GetPosition(), Stream->GetSize());
    EXPECT_EQ(Copy->Author(), u"A");
    EXPECT_EQ(Copy->Preview()->GetWidth(), 3);
    EXPECT_EQ(Copy->Preview()->GetHeight(), 2);

    // A block that ends early fails with the stream's error.
    Stream->SetSize(20);
    // The texts and the flag take 9 of the 20 bytes, which leaves 11 for the bitmap, fewer than
    // its 14-byte file header.
    Stream->SetPosition(0);
    EXPECT_ANY_THROW(Copy->LoadFromStream(Stream.get()));
    EXPECT_THROW(Copy->LoadFromStream(StreamOf(TFixture().Text(u"x").U16(5).Bytes).get()), EReadError);
}

TEST(SkinDetails, AssignClearAndPublishedProperties)
{
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    Details->SetName(u"N");
    Details->SetAuthor(u"  A  ");
    Details->SetDescription(u"D");
    Details->Version.Version = 600;
    Details->Preview()->SetSize(2, 2);
    const std::unique_ptr<TVOZSkinDetails> Copy(TVOZSkinDetails::Create());
    Copy->Assign(Details.get());
    EXPECT_EQ(Copy->Name(), u"N");
    EXPECT_EQ(Copy->Author(), u"A");
    EXPECT_EQ(Copy->Description(), u"D");
    EXPECT_EQ(Copy->Version.Version, 600);
    EXPECT_EQ(Copy->Preview()->GetWidth(), 2);
    EXPECT_EQ(GetPropText(Copy.get(), u"Author"), u"A");
    SetPropText(Copy.get(), u"Description", u" new ");
    EXPECT_EQ(Copy->Description(), u"new");

    // Assigning null clears the object, version and preview included, instead of raising an error.
    Copy->Assign(nullptr);
    EXPECT_EQ(Copy->Name(), u"");
    EXPECT_EQ(Copy->Author(), u"");
    EXPECT_EQ(Copy->Version.Version, 0);
    EXPECT_TRUE(Copy->Preview()->GetEmpty());

    std::vector<UnicodeString> Names;
    for (const TPropInfo* Info : TVOZSkinDetails::StaticClass()->Properties())
        Names.push_back(UnicodeString(Info->Name()));
    EXPECT_EQ(Names, (std::vector<UnicodeString>{u"Author", u"Description", u"Name"}));
}

TEST(SkinDetails, WeakLinksAreClearedWhenTheDetailsGo)
{
    TVOZSkinDetails* Details = TVOZSkinDetails::Create();
    TVOZSkinDetails* Link = nullptr;
    // Registering sets Link and remembers the variable itself, so deleting the details can set it
    // to null.
    TZOLObjectLinks::RegisterWeakReference(Details, Link);
    EXPECT_EQ(Link, Details);
    delete Details;
    EXPECT_EQ(Link, nullptr);
}

TEST(SkinVersion, StoredAsFourBytes)
{
    const TVOZSkinVersion Version{600};
    const Cardinal Stored = Version.ToCardinal();
    TBytes Bytes(4);
    std::memcpy(Bytes.data(), &Stored, 4);
    EXPECT_EQ(Bytes, (TBytes{0x58, 0x02, 0x00, 0x00}));
    // The upper half, 0x0007 here, makes no difference to the comparison; 0x0258 is 600.
    EXPECT_EQ(TVOZSkinVersion::FromCardinal(0x00070258), Version);
    EXPECT_FALSE((TVOZSkinVersion{500} == Version));
}

TEST(Skin, OwnsItsResourcesUnlessTold)
{
    const std::unique_ptr<TVOZSkinResources> Shared(TVOZSkinResources::Create());
    {
        const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create(Shared.get(), false));
        EXPECT_EQ(Skin->Files(), Shared->Files());
        Skin->Files()->Add(u"n.txt", ContainerOf("t").get());
        Skin->Details()->SetName(u"S");
        // Clear empties the borrowed files too. So n.txt goes here, and kept.txt, added
        // afterwards, is the one file still counted once the skin is destroyed.
        Skin->Clear();
        EXPECT_EQ(Skin->Details()->Name(), u"");
        Skin->Files()->Add(u"kept.txt", ContainerOf("t").get());
    }
    EXPECT_EQ(Shared->Files()->Count(), 1);
    const std::unique_ptr<TVOZSkin> Own(TVOZSkin::Create());
    EXPECT_TRUE(Own->OwnsResources());
}
