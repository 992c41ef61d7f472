/*
 * Builds small skin containers in memory and loads them through the skin manager, then checks the
 * version, details and files that come out. The JUX2 builder makes a container with a name and
 * author header, while JUX3 puts a signature in front of a block that is either sequential or a
 * table. Well-formed input is covered first, then header and name edge cases, aliases and direct
 * detail loading. The last test feeds counts, sizes, names and blocks that have to end in an
 * exception.
 */
#include "VOZ.Skins.v300.h"

#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v211.h"
#include "VOZ.Skins.v260.h"
#include "VOZTestSkins.h"
#include "VOZTestLegacySkins.h"
#include "VOZTestStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using enum TVOZSkinFileKind;
using namespace VOZTestLegacy;

// The temporary stream lives until the Load statement ends, so the skin must be complete by then.
// An exception from the loader passes through to the caller and the unique_ptr frees the
// half-filled skin, which is what the EXPECT_THROW tests rely on.
std::unique_ptr<TVOZSkin> Load(const TBytes& ABytes)
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    TVOZSkinManager::Load(StreamOf(ABytes).get(), Skin.get());
    return Skin;
}

// A file that isn't found gives a marker text instead of a test failure, so absence can be checked
// with EXPECT_EQ as well. Known kinds are looked up without their extension, as "A" with sfkText
// for A.txt, while sfkNone needs the full name, as in "Main.ini".
std::string FileContent(TVOZSkin* ASkin, UnicodeStringView AName, TVOZSkinFileKind AKind)
{
    TVOZSkinFile* File = nullptr;
    if (!ASkin->Files()->Find(AName, AKind, File)) return "<missing>";
    return ContentOf(File);
}

} // namespace

TEST(LegacySkinFormats, SevenReadOnlyFormatsAreRegistered)
{
    // The version byte tells apart formats that share their four letters: JUXP stands here with
    // 30, 3, 2, 33 and 32. The last four rows expect the message of TVOZSkinFormatJUX3v6, not one
    // with their own name.
    const struct
    {
        TVOZSkinFormatClass Format;
        const char* Signature;
        Byte Version;
        const char16_t* Ext;
        const char16_t* SaveError;
    } Cases[] = {
        {TVOZSkinFormat::Of<TVOZSkinFormatJUXPv30>(), "JUXP", 30, u".jux2", u"TVOZSkinFormatJUXPv30.Save"},
        {TVOZSkinFormat::Of<TVOZSkinFormatJUXPv3>(), "JUXP", 3, u".jux2", u"TVOZSkinFormatJUXPv3.Save"},
        {TVOZSkinFormat::Of<TVOZSkinFormatJUXPv2>(), "JUXP", 2, u".jux2", u"TVOZSkinFormatJUXPv2.Save"},
        {TVOZSkinFormat::Of<TVOZSkinFormatJUX3v2>(), "JUX3", 2, u".jux3", u"TVOZSkinFormatJUX3v6.Save"},
        {TVOZSkinFormat::Of<TVOZSkinFormatJUX3v1>(), "JUX3", 1, u".jux3", u"TVOZSkinFormatJUX3v6.Save"},
        {TVOZSkinFormat::Of<TVOZSkinFormatJUXPv33>(), "JUXP", 33, u".jux3", u"TVOZSkinFormatJUX3v6.Save"},
        {TVOZSkinFormat::Of<TVOZSkinFormatJUXPv32>(), "JUXP", 32, u".jux3", u"TVOZSkinFormatJUX3v6.Save"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.SaveError));
        TVOZSkinFormatClass Found = nullptr;
        EXPECT_TRUE(TVOZSkinManager::FindFormat(Case.Format->GetSignature(), Found));
        EXPECT_EQ(Found, Case.Format);
        const TVOZSkinFormatSignature Signature = Case.Format->GetSignature();
        // Compares exactly the four letters, since the signature field carries no terminating zero
        // to stop at.
        EXPECT_EQ(std::memcmp(&Signature.Signature, Case.Signature, 4), 0);
        EXPECT_EQ(Signature.Version, Case.Version);
        EXPECT_EQ(Case.Format->GetExt(), Case.Ext);
        const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
        ExpectRaises<ENotSupportedException>([&] { Case.Format->Save(Stream.get(), Skin.get(), nullptr); },
                                             Case.SaveError);
        // Save has to refuse before it writes, so the stream must still be empty after the
        // exception.
        EXPECT_EQ(Stream->GetSize(), 0);
    }
}

TEST(LegacySkinFormats, EveryReaderSetsItsVersion)
{
    const TBytes Sequential = SequentialBlock(1, {{u"A.txt", "a"}});
    const TBytes Table = TableBlock({{u"A.txt", "a"}});
    const struct
    {
        TBytes File;
        // The number expected in the details is not the version byte itself: byte 3 gives 260,
        // byte 2 gives 211, and hex 21, which is 33, gives 303.
        Word Version;
    } Cases[] = {
        {JUX2(30, "", "", {{"A.txt", "a"}}), 300}, {JUX2(3, "", "", {{"A.txt", "a"}}), 260},
        {JUX2(2, "", "", {{"A.txt", "a"}}), 211},  {JUX3("JUX3\x02", Table), 305},
        {JUX3("JUX3\x01", Table), 304},            {JUX3("JUXP\x21", Sequential), 303},
        {JUX3("JUXP\x20", Sequential), 302},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Version);
        const std::unique_ptr<TVOZSkin> Skin = Load(Case.File);
        EXPECT_EQ(Skin->Details()->Version.Version, Case.Version);
        EXPECT_EQ(FileContent(Skin.get(), u"A", sfkText), "a");
    }
}

TEST(LegacySkinFormats, EmptyContainerTakesNameAndAuthorFromItsHeader)
{
    // This form of JUX2 takes the file count and the raw block separately, so the count can be set
    // to 0 here and to false values in the tests for refused input.
    const std::unique_ptr<TVOZSkin> Skin = Load(JUX2(30, "Dusk", "Ann", 0, {}));
    EXPECT_EQ(Skin->Files()->Count(), 0);
    EXPECT_EQ(Skin->Details()->Name(), u"Dusk");
    EXPECT_EQ(Skin->Details()->Author(), u"Ann");
    EXPECT_EQ(Skin->Details()->Description(), u"");
}

TEST(LegacySkinFormats, HeaderFieldsEndAtTheirFirstZeroOrAfter32Bytes)
{
    // 32 letters fill the field and leave no room for a zero, so the reader must stop at the
    // field's end and not run on into the author. The second name needs its explicit length of 5,
    // because a plain literal would already end at the embedded zero.
    const std::string Full(32, 'N');
    EXPECT_EQ(Load(JUX2(30, Full, "Ann", 0, {}))->Details()->Name(), UnicodeString(32, u'N'));
    EXPECT_EQ(Load(JUX2(30, std::string("Ab\0cd", 5), "", 0, {}))->Details()->Name(), u"Ab");
}

TEST(LegacySkinFormats, ContainerNamesLoseEverySkinSuffix)
{
    // The spaces around Bob are there to prove trimming; the same goes for the blanks and line
    // break in Info.txt.
    const std::string Ini = Settings(u"[FILE]\r\nAuthor=  Bob  \r\nSkinName=Night\r\n");
    const std::unique_ptr<TVOZSkin> Skin =
        Load(JUX2(30, "", "", {{"Main_skin.ini", Ini}, {"Play_skin_skin.bmp", "bm"}, {"Info.txt", "  About it \r\n"}}));
    EXPECT_EQ(FileContent(Skin.get(), u"Main.ini", sfkNone), Ini);
    EXPECT_EQ(FileContent(Skin.get(), u"Play", sfkBitmap), "bm");
    // Header fields empty: the details come from the files, trimmed.
    EXPECT_EQ(Skin->Details()->Author(), u"Bob");
    EXPECT_EQ(Skin->Details()->Name(), u"Night");
    EXPECT_EQ(Skin->Details()->Description(), u"About it");
    // A header author wins over the settings.
    EXPECT_EQ(Load(JUX2(30, "", "Ann", {{"Main_skin.ini", Ini}}))->Details()->Author(), u"Ann");

    // Early JUX3 files keep their names, so the settings are not found.
    const std::unique_ptr<TVOZSkin> Early = Load(JUX3("JUXP\x21", SequentialBlock(1, {{u"Main_skin.ini", Ini}})));
    EXPECT_EQ(FileContent(Early.get(), u"Main_skin.ini", sfkNone), Ini);
    EXPECT_EQ(Early->Details()->Author(), u"");
}

TEST(LegacySkinFormats, AliasesShareTheirTargetsData)
{
    // A record is two 32-byte names, first the alias and then its target. Button points to Knob,
    // which exists, and Ghost to Missing, which doesn't. The tail is shorter than the 64 bytes of
    // a record.
    TFixture Links;
    FixedAnsi(Links, "Button_skin.bmp", 32);
    FixedAnsi(Links, "Knob.bmp", 32);
    FixedAnsi(Links, "Ghost.bmp", 32);
    FixedAnsi(Links, "Missing.bmp", 32);
    const std::string Records(Links.Bytes.begin(), Links.Bytes.end());
    // Two records and a tail of 36 bytes, which is ignored.
    const std::unique_ptr<TVOZSkin> Skin =
        Load(JUX2(30, "", "", {{"Knob.bmp", "knob"}, {"links.system", Records + std::string(36, 'x')}}));
    TVOZSkinFile* Knob = nullptr;
    TVOZSkinFile* Button = nullptr;
    ASSERT_TRUE(Skin->Files()->Find(u"Knob", sfkBitmap, Knob));
    ASSERT_TRUE(Skin->Files()->Find(u"Button", sfkBitmap, Button));
    // Compares the pointers, not the content: an alias must hold the same data object as its
    // target, so a copy with equal bytes would fail.
    EXPECT_EQ(Button->Data.get(), Knob->Data.get());
    EXPECT_EQ(ContentOf(Button), "knob");
    EXPECT_EQ(FileContent(Skin.get(), u"links.system", sfkNone), "<missing>");
    EXPECT_EQ(FileContent(Skin.get(), u"Ghost", sfkBitmap), "<missing>");
    // Knob and Button remain. The link table is used up while loading, and an alias without a
    // target is dropped without an error.
    EXPECT_EQ(Skin->Files()->Count(), 2);
}

TEST(LegacySkinFormats, NameFieldsByVersion)
{
    // JUXP v2: fixed 32-byte names, read in full.
    const std::string Long = std::string(28, 'L') + ".txt";
    // 28 letters and ".txt" make exactly 32 bytes, so no zero ends the name. A reader that kept
    // the last byte for a terminator would lose the final "t" and with it the file's kind.
    EXPECT_EQ(FileContent(Load(JUX2(2, "", "", {{Long, "long"}})).get(), UnicodeString(28, u'L'), sfkText), "long");
    // JUXP v3: a name of length 0 is an empty name.
    const std::unique_ptr<TVOZSkin> Skin = Load(JUX2(3, "", "", {{"", "nameless"}}));
    ASSERT_EQ(Skin->Files()->Count(), 1);
    EXPECT_EQ(Skin->Files()->Items(0)->Name, u"");
    EXPECT_EQ(ContentOf(Skin->Files()->Items(0)), "nameless");
}

TEST(LegacySkinFormats, EarlyJUX3FilesAreWindowsOrCopies)
{
    const std::unique_ptr<TVOZSkin> Table = Load(JUX3("JUX3\x02", TableBlock({{u"A.txt", "aa"}, {u"B.xml", "<b/>"}})));
    EXPECT_EQ(FileContent(Table.get(), u"A", sfkText), "aa");
    EXPECT_EQ(FileContent(Table.get(), u"B", sfkXML), "<b/>");
    // A count of zero or below gives an empty skin and no error, unlike a count that is too high
    // for its block.
    for (const Integer Count : {0, -5})
        EXPECT_EQ(Load(JUX3("JUXP\x20", SequentialBlock(Count, {})))->Files()->Count(), 0);
}

TEST(LegacySkinFormats, LoadDetailsReadsTheWholeFile)
{
    TBytes File = JUX2(30, "Dusk", "Ann", {{"Info.txt", "About"}});
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    const std::unique_ptr<TMemoryStream> Stream = StreamOf(File);
    // The reader is called directly here, without the manager, so the stream must already stand
    // behind the signature: four letters and the version byte make 5.
    Stream->SetPosition(5);
    TVOZSkinFormat::Of<TVOZSkinFormatJUXPv30>()->LoadDetails(Stream.get(), Details.get());
    EXPECT_EQ(Details->Description(), u"About");
    EXPECT_EQ(Details->Version.Version, 300);

    // Damage at the end of the block fails the details too.
    File.resize(File.size() - 3);
    const std::unique_ptr<TMemoryStream> Damaged = StreamOf(File);
    Damaged->SetPosition(5);
    EXPECT_THROW(TVOZSkinFormat::Of<TVOZSkinFormatJUXPv30>()->LoadDetails(Damaged.get(), Details.get()), Exception);
    // Details is reused on purpose: it still holds "About" and 300, so the checks below also show
    // that a second load replaces earlier values.
    const TBytes Early = JUX3("JUX3\x01", TableBlock({{u"Info.txt", "Early"}}));
    const std::unique_ptr<TMemoryStream> EarlyStream = StreamOf(Early);
    EarlyStream->SetPosition(5);
    TVOZSkinFormat::Of<TVOZSkinFormatJUX3v1>()->LoadDetails(EarlyStream.get(), Details.get());
    EXPECT_EQ(Details->Description(), u"Early");
    EXPECT_EQ(Details->Version.Version, 304);
}

TEST(LegacySkinFormats, OversizedCountsSizesAndNamesAreRefused)
{
    // Counts the block cannot hold, at the smallest entry of each layout.
    EXPECT_THROW((void)Load(JUX2(30, "", "", 3, JUX2Block({{"A.txt", "a"}}, false))), EVOZStreamCorrupted);
    EXPECT_THROW((void)Load(JUX2(2, "", "", 2, JUX2Block({{"A.txt", "a"}}, true))), EVOZStreamCorrupted);
    EXPECT_THROW((void)Load(JUX2(30, "", "", 2000000000, {})), EVOZStreamCorrupted);
    EXPECT_THROW((void)Load(JUX3("JUXP\x21", SequentialBlock(1000, {{u"A.txt", "a"}}))), EVOZStreamCorrupted);
    // A size past the end of the block.
    TFixture Block;
    // Three bytes follow where the size claims 0x7FFFFFFF. Adding the current position to that
    // size would overflow a signed 32-bit integer, so this also covers a bounds check done by
    // addition.
    Block.U8(5).Raw("A.txt").U32(0x7FFFFFFF).Raw("abc");
    EXPECT_THROW((void)Load(JUX2(30, "", "", 1, Block.Bytes)), EVOZStreamCorrupted);
    TFixture Early;
    // Read as a signed 32-bit number this size is -1, which would slip past a check that only
    // compares it with the bytes left.
    Early.U32(1).Text(u"A.txt").U32(0xFFFFFFFF).Raw("abc");
    EXPECT_THROW((void)Load(JUX3("JUXP\x20", Early.Bytes)), EVOZStreamCorrupted);
    // Names that leave the skin's folder.
    EXPECT_THROW((void)Load(JUX2(30, "", "", {{"../up.txt", "x"}})), EVOZException);
    EXPECT_THROW((void)Load(JUX3("JUXP\x21", SequentialBlock(1, {{u"/abs.txt", "x"}}))), EVOZException);
    // A block that is no zlib stream, and one cut short.
    TBytes Garbage = JUX2(30, "", "", {{"A.txt", "a"}});
    Garbage.resize(76);
    // In a zlib stream the low four bits of the first byte name the method, which is 8 for
    // deflate. Here they are 2, so inflation fails at the header.
    Garbage.insert(Garbage.end(), {0x12, 0x34, 0x56, 0x78});
    EXPECT_THROW((void)Load(Garbage), Exception);
    // The measured inflation stops at the formats' limit.
    const TBytes Zeros(size_t(TVOZSkinFormatJUX4::MaxUnpackedSize + 4096), 0);
    EXPECT_THROW((void)Load(JUX2(30, "", "", 0, Zeros)), EVOZException);
}
