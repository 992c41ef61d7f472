/*
 * Checks the JUX project formats against files put together byte by byte, so the expected layouts
 * do not depend on the code under test. Project writes the header and a checksum from ReferenceCRC
 * in front of a body that each test supplies. The fixture registers six formats, because loading
 * goes through TVOZSkinManager, which chooses by signature; saving calls the wanted format
 * directly. The tests then cover exact output, reading older layouts, and the errors for damaged
 * or unsupported input.
 */
#include "VOZ.Skins.Projects.h"

#include "VOZ.Skins.h"
#include "VOZTestSkins.h"
#include "VOZTestStreams.h"
#include "ZOL.Graphics.h"

#include <gtest/gtest.h>

namespace {

using enum TVOZSkinFileKind;

// Bit by bit: polynomial 0x04C11DB7, most significant bit first, start 0, no final exclusive or.
Cardinal ReferenceCRC(const TBytes& ABytes, size_t AFrom)
{
    Cardinal CRC = 0;
    for (size_t I = AFrom; I < ABytes.size(); ++I) {
        // The byte enters at the top, since the highest bit is handled first. A single byte 0x01
        // becomes 0x01000000, reaches 0x80000000 after seven shifts, and the eighth shifts it out
        // and leaves the polynomial 0x04C11DB7. An empty range gives 0.
        CRC ^= Cardinal(ABytes[I]) << 24;
        for (int Bit = 0; Bit < 8; ++Bit)
            CRC = CRC & 0x80000000 ? CRC << 1 ^ 0x04C11DB7 : CRC << 1;
    }
    return CRC;
}

// A project file of the version: the header with a CRC over ABody, which follows it.
TBytes Project(Byte AVersion, std::optional<Word> ASkinVersion, const TBytes& ABody)
{
    TFixture File;
    File.Raw("JUXJ").U8(AVersion);
    // Stored in 32 bits although the value is a word. With it the header is 4 + 1 + 4 + 4 = 13
    // bytes long; the project versions 1 and 2 have no such field, and theirs is 9.
    if (ASkinVersion) File.U32(*ASkinVersion);
    File.U32(ReferenceCRC(ABody, 0));
    File.Bytes.insert(File.Bytes.end(), ABody.begin(), ABody.end());
    return File.Bytes;
}

// Name, author, description and a closing zero byte, the order that all project versions with a
// details block share.
TBytes DetailsBlock(std::u16string_view AName)
{
    return TFixture().Text(AName).Text(u"Ann").Text(u"Old").U8(0).Bytes;
}

// The older file entry: name, size, data. It has no byte for the kind, so the loader derives that
// from the name: "Schema.xml" turns into Schema of kind sfkXML, while "Main.ini" keeps its full
// name under sfkNone. The fixture passed in is returned, so calls can be nested.
TFixture& NamedFile(TFixture& AFixture, std::u16string_view AFileName, std::string_view AData)
{
    return AFixture.Text(AFileName).U32(Cardinal(AData.size())).Raw(AData);
}

std::string ContentOf(TVOZSkin* ASkin, UnicodeStringView AName, TVOZSkinFileKind AKind)
{
    TVOZSkinFile* File;
    // An absent file gives a marker text, so a comparison fails with a readable difference and
    // File is not used unless Find has set it.
    if (!ASkin->Files()->Find(AName, AKind, File)) return "<missing>";
    return ContentOf(File);
}

class ProgressLog
{
public:
    void Report(TObject*, float AProgress) { Values.push_back(AProgress); }
    // The event holds a pointer to this log, so the log has to outlive the load or save that
    // reports to it.
    TZOLProgressEvent Event() { return TZOLProgressEvent(this, &ProgressLog::Report); }
    std::vector<float> Values;
};

class SkinProjects : public testing::Test
{
protected:
    // As the editor registers them.
    void SetUp() override
    {
        for (const TVOZSkinFormatClass Format : Formats)
            VOZSkinFormats()->Add(Format);
    }
    // The registry is global; without this the project formats would still be found by tests that
    // run later.
    void TearDown() override
    {
        for (const TVOZSkinFormatClass Format : Formats)
            (void)VOZSkinFormats()->Remove(Format);
    }

    static std::unique_ptr<TVOZSkin> Load(const TBytes& ABytes, const TZOLProgressEvent& AProgress = nullptr)
    {
        std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        TVOZSkinManager::Load(StreamOf(ABytes).get(), Skin.get(), AProgress);
        return Skin;
    }
    // The format writes the signature itself, so the bytes returned are a complete file that Load
    // accepts.
    static TBytes Save(TVOZSkinFormatClass AFormat, TVOZSkin* ASkin,
                       const TZOLProgressEvent& AProgress = nullptr)
    {
        const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
        AFormat->Save(Stream.get(), ASkin, AProgress);
        return BytesOf(Stream.get());
    }

    // Tests pick formats by position: 0 is JUX6, 1 is JUX5, 2 is JUX4 and 3 is JUX3v1. Keep the
    // order when adding one.
    const TVOZSkinFormatClass Formats[6] = {
        TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX6>(),   TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX5>(),
        TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX4>(),   TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX3v1>(),
        TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX3v2>(), TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX3v3>()};
};

} // namespace

TEST_F(SkinProjects, AnEmptyVersion6ProjectIs24Bytes)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Version.Version = 600;
    const TBytes Bytes = Save(TVOZSkinFormat::Of<TOVIXSEProjectFormat>(), Skin.get());
    // The 24 bytes are the 13 of the header and 11 of body: three empty texts of 2 bytes each, the
    // zero byte and a file count of 4 bytes.
    EXPECT_EQ(Bytes, Project(6, 600, TFixture().U16(0).U16(0).U16(0).U8(0).U32(0).Bytes));
    EXPECT_EQ(Bytes.size(), 24u);
}

TEST_F(SkinProjects, Versions6And5ReadBackWhatTheyWrote)
{
    const std::unique_ptr<TVOZSkin> Source(TVOZSkin::Create());
    Source->Details()->SetName(u"Night");
    Source->Details()->SetAuthor(u"Ann");
    Source->Details()->Version.Version = 600;
    Source->Files()->Add(u"Schema", sfkXML, StreamOf(TFixture().Raw("<skin/>").Bytes).get(), -1);
    Source->Files()->Add(u"ToDo", sfkNone, StreamOf(TFixture().Raw("later").Bytes).get(), -1);
    // Both versions share one body layout, so their files differ in the version byte of the header
    // alone.
    for (const auto& [Format, Version] : {std::pair{Formats[0], Byte(6)}, std::pair{Formats[1], Byte(5)}}) {
        ProgressLog Saving;
        const TBytes Bytes = Save(Format, Source.get(), Saving.Event());
        const TBytes Body = TFixture()
                                .Text(u"Night")
                                .Text(u"Ann")
                                .Text(u"")
                                .U8(0)
                                .U32(2)
                                .Text(u"ToDo")
                                .U32(5)
                                .U8(0)
                                .Raw("later")
                                .Text(u"Schema")
                                .U32(7)
                                .U8(3)
                                .Raw("<skin/>")
                                .Bytes;
        EXPECT_EQ(Bytes, Project(Version, 600, Body)) << int(Version);
        // Has to stop the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(Saving.Values.empty());
        EXPECT_FLOAT_EQ(Saving.Values.back(), 100);

        ProgressLog Loading;
        const std::unique_ptr<TVOZSkin> Loaded = Load(Bytes, Loading.Event());
        EXPECT_EQ(Loaded->Details()->Name(), u"Night");
        EXPECT_EQ(Loaded->Details()->Version.Version, 600);
        EXPECT_EQ(ContentOf(Loaded.get(), u"Schema", sfkXML), "<skin/>");
        EXPECT_EQ(ContentOf(Loaded.get(), u"ToDo", sfkNone), "later");
        // Progress may repeat a value but must not fall back, and it has to end at 100.
        EXPECT_TRUE(std::is_sorted(Loading.Values.begin(), Loading.Values.end()));
        EXPECT_FLOAT_EQ(Loading.Values.back(), 100);
    }
}

TEST_F(SkinProjects, OlderVersionsLoadFromTheirLayouts)
{
    // The temporary fixture lives until the end of this statement, so its bytes are copied out and
    // no reference to it is kept.
    const TBytes Files =
        NamedFile(NamedFile(TFixture().U32(2), u"Schema.xml", "<skin/>"), u"Main.ini", "[FILE]").Bytes;
    const TBytes Details = DetailsBlock(u"Four");
    // In these versions the details are preceded by their size in bytes, which versions 5 and 6 do
    // not store.
    TBytes Body = TFixture().U32(Cardinal(Details.size())).Bytes;
    Body.insert(Body.end(), Details.begin(), Details.end());
    Body.insert(Body.end(), Files.begin(), Files.end());
    const struct
    {
        Byte Version;
        std::optional<Word> Field;
        // What the loaded skin must report: the header's value if there is one, and 350 for
        // version 2, which has none.
        Word SkinVersion;
    } Cases[] = {{4, 450, 450}, {3, 400, 400}, {2, std::nullopt, 350}};
    for (const auto& Case : Cases) {
        const std::unique_ptr<TVOZSkin> Skin = Load(Project(Case.Version, Case.Field, Body));
        EXPECT_EQ(Skin->Details()->Version.Version, Case.SkinVersion) << int(Case.Version);
        EXPECT_EQ(Skin->Details()->Name(), u"Four");
        EXPECT_EQ(Skin->Details()->Description(), u"Old");
        EXPECT_EQ(ContentOf(Skin.get(), u"Schema", sfkXML), "<skin/>");
        EXPECT_EQ(ContentOf(Skin.get(), u"Main.ini", sfkNone), "[FILE]");
    }

    // Version 1: the details come from the files.
    const std::unique_ptr<TZOLBitmap> Preview(TZOLBitmap::Create());
    Preview->SetSize(2, 1);
    const std::unique_ptr<TMemoryStream> PreviewFile(TMemoryStream::Create());
    Preview->SaveToStream(PreviewFile.get());
    const TBytes PreviewBytes = BytesOf(PreviewFile.get());
    TFixture Legacy;
    Legacy.U32(3);
    NamedFile(Legacy, u"Preview.bmp",
              std::string_view(reinterpret_cast<const char*>(PreviewBytes.data()), PreviewBytes.size()));
    NamedFile(Legacy, u"Info.txt", "  A skin of old  ");
    // The spaces around Bob, like those around the text of Info.txt, are expected to be trimmed on
    // loading.
    NamedFile(Legacy, u"Main.ini", "[FILE]\r\nAuthor= Bob \r\nSkinName=Classic\r\n");
    const std::unique_ptr<TVOZSkin> Skin = Load(Project(1, std::nullopt, Legacy.Bytes));
    // Version 1 stores no skin version either, and its skins count as 304.
    EXPECT_EQ(Skin->Details()->Version.Version, 304);
    EXPECT_EQ(Skin->Details()->Name(), u"Classic");
    EXPECT_EQ(Skin->Details()->Author(), u"Bob");
    EXPECT_EQ(Skin->Details()->Description(), u"A skin of old");
    EXPECT_EQ(Skin->Details()->Preview()->GetWidth(), 2);
}

TEST_F(SkinProjects, TheCRCGuardsEveryByteAfterTheHeader)
{
    const std::unique_ptr<TVOZSkin> Source(TVOZSkin::Create());
    Source->Details()->SetName(u"N");
    Source->Details()->Version.Version = 600;
    Source->Files()->Add(u"Schema", sfkXML, StreamOf(TFixture().Raw("<skin/>").Bytes).get(), -1);
    const TBytes Good = Save(Formats[0], Source.get());
    // 13 is the length of the header, so this walks the whole body. Flipping one bit always
    // changes a CRC, so no position can slip through. Counts and lengths get damaged too, yet the
    // message stays the same, so the checksum error comes ahead of any parsing error.
    for (size_t I = 13; I < Good.size(); ++I) {
        TBytes Damaged = Good;
        Damaged[I] ^= 0x20;
        ExpectRaises<Exception>([&] { (void)Load(Damaged); }, u"CRC32 not matchs");
    }
    TBytes Crc = Good;
    // Bytes 9 to 12 hold the stored CRC; here the body is intact and the checksum itself is wrong.
    Crc[9] ^= 1;
    ExpectRaises<Exception>([&] { (void)Load(Crc); }, u"CRC32 not matchs");

    // The skin version is outside the CRC: a known one is taken, one no engine had is refused.
    TBytes Older = Good;
    // Bytes 5 to 8 hold the skin version, lowest byte first: 500 is 0x01F4, so F4 and then 01.
    Older[5] = 0xF4; // 500
    Older[6] = 0x01;
    EXPECT_EQ(Load(Older)->Details()->Version.Version, 500);
    TBytes Newer = Good;
    // 600 is 0x0258 and 700 is 0x02BC, so the low byte is the only one that differs.
    Newer[5] = 0xBC; // 700
    ExpectRaises<EVOZUnsupportedVersion>([&] { (void)Load(Newer); },
                                         u"Unsupported skin version. v7.0 are required to use it");
    TBytes Ancient = Good;
    Ancient[5] = 100;
    Ancient[6] = 0;
    EXPECT_THROW((void)Load(Ancient), EVOZException);
}

TEST_F(SkinProjects, DamagedAndUnsupportedCasesGiveClearErrors)
{
    // The CRC is right for these four bytes, so it is the length alone that gets refused, at zero
    // as well as when it is far larger than the file.
    for (const Cardinal Length : {Cardinal(0), Cardinal(262140)})
        ExpectRaises<Exception>([&] { (void)Load(Project(4, 450, TFixture().U32(Length).Bytes)); },
                                u"TVOZSkinFormatJUX4.DetailsLoad fails");
    // A CRC that matches what is there cannot make up for a file that ends early.
    EXPECT_THROW((void)Load(Project(4, 450, TFixture().U32(7).Raw("1234567").Bytes)), EReadError);
    TBytes Counted = DetailsBlock(u"");
    // The count promises 1000 files but one entry follows, so reading runs into the end of the
    // stream.
    const TBytes Files = NamedFile(TFixture().U32(1000), u"a.txt", "x").Bytes;
    Counted.insert(Counted.end(), Files.begin(), Files.end());
    EXPECT_THROW((void)Load(Project(6, 600, Counted)), EReadError);
    // A file name that climbs out of its folder is refused on loading.
    const TBytes Escape = NamedFile(TFixture().U32(1), u"../a.txt", "x").Bytes;
    EXPECT_THROW((void)Load(Project(1, std::nullopt, Escape)), EVOZException);

    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    // With no skin given the manager asks the format for the details alone, and JUX6 does not
    // support that, unlike a format that keeps the base behaviour.
    ExpectRaises<ENotSupportedException>(
        [&] {
            TVOZSkinManager::Load(StreamOf(Project(6, 600, DetailsBlock(u""))).get(), nullptr, Details.get(),
                                  nullptr);
        },
        u"TOVIXSEProjectFormatJUX6.LoadDetails");
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // Versions 4 and older can be read but not written; the message names the class that was
    // asked.
    ExpectRaises<ENotSupportedException>([&] { (void)Save(Formats[2], Skin.get()); },
                                         u"TOVIXSEProjectFormatJUX4.Save");
    ExpectRaises<ENotSupportedException>([&] { (void)Save(Formats[3], Skin.get()); },
                                         u"TOVIXSEProjectFormatJUX3v1.Save");
}
