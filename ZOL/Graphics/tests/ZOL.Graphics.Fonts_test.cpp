/*
 * Tests the font repository, the font key and the direction data for characters. The repository is
 * reached through static methods, so its family list and registered fonts are shared by the whole
 * process. The tests compare that list with what the system's own enumeration reports, read it
 * from several threads, and register and remove a private font. The log tests send the program's
 * log to a temporary file and search its text. Character directions are compared with ICU for the
 * whole 16-bit range.
 */
#include "ZOL.Graphics.Fonts.h"

#include "Graphics.Font.h"
#include "Graphics.FontFamilies.h"
#include "GraphicsTestFontFiles.h"
#include "RTL.Streams.h"
#include "ZOL.Graphics.h"
#include "ZOL.Log.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#include <unistd.h>

namespace {

std::vector<UnicodeString> Families()
{
    std::vector<UnicodeString> Names;
    const auto Enumerator = TZOLFontRepository::GetFamilies()->GetEnumerator();
    while (Enumerator->MoveNext())
        Names.push_back(Enumerator->GetCurrent());
    return Names;
}

struct TRawFamily
{
    UnicodeString Name;
    Cardinal Type;
};

// The system calls this once per font it reports. AParam carries the address of the caller's
// vector, and a result other than zero asks for the next font.
Integer CollectRaw(const LOGFONTW* ALogFont, const TEXTMETRICW*, Cardinal AFontType, LPARAM AParam)
{
    reinterpret_cast<std::vector<TRawFamily>*>(AParam)->push_back({ALogFont->lfFaceName, AFontType});
    return 1;
}

TEST(FontRepository, ListsEveryScalableFamilyOnce)
{
    std::vector<UnicodeString> Names = Families();
    // Putting the names in a set drops duplicates, so equal sizes show that no family was listed
    // twice.
    std::set<UnicodeString> Listed(Names.begin(), Names.end());
    EXPECT_EQ(Listed.size(), Names.size());
    EXPECT_TRUE(Listed.contains(u"DejaVu Sans"));
    EXPECT_TRUE(Listed.contains(u"DejaVu Sans Mono"));

    std::vector<TRawFamily> Raw;
    LOGFONTW LogFont;
    // DEFAULT_CHARSET asks for fonts of all character sets. A family can then be reported several
    // times, which is why Expected is a set.
    LogFont.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(nullptr, &LogFont, &CollectRaw, reinterpret_cast<LPARAM>(&Raw), 0);
    std::set<UnicodeString> Expected;
    for (const TRawFamily& Family : Raw)
        if (Family.Type != RASTER_FONTTYPE && !Family.Name.starts_with(u'@')) Expected.insert(Family.Name);
    EXPECT_EQ(Listed, Expected);

    // Loaded once: a later start changes nothing.
    TZOLFontRepository::StartLoader();
    TZOLFontRepository::WaitForLoader(false);
    EXPECT_EQ(Families().size(), Names.size());
}

TEST(FontRepository, ReadersOnSeveralThreadsWaitForTheOneLoader)
{
    std::vector<size_t> Counts(4);
    std::vector<std::thread> Readers;
    // The vector has its full size before the threads start and each thread writes its own
    // element, so no lock is needed. The counts are read after the joins.
    for (size_t I = 0; I < Counts.size(); ++I)
        Readers.emplace_back([&Counts, I] { Counts[I] = Families().size(); });
    for (std::thread& Reader : Readers)
        Reader.join();
    for (size_t Count : Counts)
        EXPECT_EQ(Count, Counts[0]);
    EXPECT_GT(Counts[0], 0u);
}

// The program's log in a file of its own for one test.
class FontRepositoryLog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from sharing a log file.
        FLogFile =
            std::filesystem::temp_directory_path() / ("fonts-log-" + std::to_string(getpid()) + ".txt");
        zoSetLogFileName(UnicodeString(FLogFile.u16string()));
    }
    void TearDown() override
    {
        // The log is turned away from the file before the file is removed.
        zoSetLogFileName({});
        std::filesystem::remove(FLogFile);
    }
    [[nodiscard]] std::string LogText() const
    {
        // Opens the file anew on each call, so the result includes what was logged since the last
        // one.
        std::ifstream File(FLogFile);
        return {std::istreambuf_iterator<char>(File), {}};
    }

    std::filesystem::path FLogFile;
};

TEST_F(FontRepositoryLog, FlushCacheOnlyWritesALine)
{
    TZOLFontRepository::FlushCache();
    EXPECT_NE(LogText().find("D/Fonts:\tFlushCache"), std::string::npos) << LogText();
}

TEST_F(FontRepositoryLog, DataThatIsNoFontGivesZeroAndALogLine)
{
    const char Junk[] = "no font in here, only some words";
    const std::unique_ptr<TMemoryStream> Data(TMemoryStream::Create());
    Data->Write(Junk, sizeof Junk);
    EXPECT_EQ(TZOLFontRepository::RegisterFont(Data.get(), u"Junk.ttf"), 0u);
    EXPECT_NE(LogText().find("RegisterFont(Junk.ttf) failed"), std::string::npos) << LogText();
    // Zero is what a failed registration returns, so callers may hand it back without checking.
    TZOLFontRepository::UnregisterFont(0);
}

Integer TextWidth(const UnicodeString& AFace, const UnicodeString& AText)
{
    // The bitmap merely provides a canvas to measure with; the text may be far wider than its 4
    // pixels.
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(4, 4));
    TCanvas* Canvas = Dib->GetCanvas();
    Canvas->GetFont()->SetName(AFace);
    Canvas->GetFont()->SetHeight(-14);
    return Canvas->TextWidth(AText);
}

// Four narrow and four wide letters have equal widths in a monospaced font alone. While the name
// is unknown, another font stands in and the widths differ, so the comparison tells whether the
// private font is in use. Each measurement creates a new canvas, so no font selected earlier can
// carry over.
TEST(FontRepository, APrivateFontIsUsableByItsNameUntilUnregistered)
{
    const TBytes Font = RenamedFont("DejaVu", "Zolvia");
    const std::unique_ptr<TMemoryStream> Data(TMemoryStream::Create());
    Data->Write(Font.data(), Int64(Font.size()));
    const auto IsMonospaced = [] {
        return TextWidth(u"Zolvia Sans Mono", u"iiii") == TextWidth(u"Zolvia Sans Mono", u"MMMM");
    };
    EXPECT_FALSE(IsMonospaced());
    const THandle Handle = TZOLFontRepository::RegisterFont(Data.get(), u"Zolvia");
    ASSERT_NE(Handle, 0u);
    EXPECT_TRUE(IsMonospaced());
    TZOLFontRepository::UnregisterFont(Handle);
    EXPECT_FALSE(IsMonospaced());
}

// The fields are joined by commas in the order the test's name gives. Size 9 becomes height -12,
// as 9 * 96 / 72 = 12 at 96 dots per inch. Style is a sum of bits: bold 1 and italic 2 make 3,
// underline 4 and strikeout 8 make 12.
TEST(FontKey, GivesNameCharsetHeightOrientationPitchAndStyle)
{
    const std::unique_ptr<TFont> Font(TFont::Create());
    Font->SetName(u"Tahoma");
    Font->SetSize(9);
    Font->SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
    EXPECT_EQ(zoFontToKey(Font.get()), u"Tahoma,1,-12,0,0,3");
    Font->SetPitch(TFontPitch::fpFixed);
    Font->SetStyle({TFontStyle::fsUnderline, TFontStyle::fsStrikeOut});
    EXPECT_EQ(zoFontToKey(Font.get()), u"Tahoma,1,-12,0,2,12");
}

// 1 stands for left to right, 2 for right to left and 0 for no direction of its own. Digits,
// spaces and punctuation give 0, and so does U+202C, which ends an embedding or override without
// starting one.
TEST(CharDirection, StrongLettersAndTheOverridesHaveADirection)
{
    const std::pair<Char, Integer> Cases[] = {{u'A', 1},      {u'\u05D0', 2}, {u'\u0627', 2}, {u'7', 0},
                                              {u' ', 0},      {u'.', 0},      {u'\u202E', 2}, {u'\u202D', 1},
                                              {u'\u202A', 1}, {u'\u202B', 2}, {u'\u202C', 0}};
    for (const auto& [C, Direction] : Cases)
        EXPECT_EQ(zoGetCharDirection(C), Direction) << "U+" << std::hex << int(C);
}

// The classes numbered L 1, R 2, AN 3, EN 4, AL 5, NSM 6, CS 7, ES 8, ET 9, S 11, WS 12, B 13, RLO 14,
// RLE 15, LRO 16, LRE 17, PDF 18, in the order of ICU's UCharDirection.
constexpr Byte ClassNumbers[U_CHAR_DIRECTION_COUNT] = {1,  2, 4,  8,  9,  3, 7,  13, 11, 12, 0, 17,
                                                       16, 5, 15, 14, 18, 6, 10, 21, 19, 20, 22};

TEST(CharDirection, EveryCodeUnitHasTheClassThatIcuGives)
{
    Integer Mismatches = 0;
    // The counter is wider than Char, because a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (Cardinal C = 0; C <= 0xFFFF; ++C) {
        const UCharDirection Icu = u_charDirection(UChar32(C));
        const Byte Class = Byte(zoGetCharBidiClass(Char(C)));
        const Integer Direction = zoGetCharDirection(Char(C));
        // Embeddings and overrides count with the letters of their direction. The isolates are in
        // neither group, so 0 is expected for them.
        const bool LeftToRight =
            Icu == U_LEFT_TO_RIGHT || Icu == U_LEFT_TO_RIGHT_EMBEDDING || Icu == U_LEFT_TO_RIGHT_OVERRIDE;
        const bool RightToLeft = Icu == U_RIGHT_TO_LEFT || Icu == U_RIGHT_TO_LEFT_ARABIC ||
                                 Icu == U_RIGHT_TO_LEFT_EMBEDDING || Icu == U_RIGHT_TO_LEFT_OVERRIDE;
        if (Class != ClassNumbers[Icu] || Direction != (LeftToRight ? 1 : RightToLeft ? 2 : 0)) {
            // Reports the first ten code units in full, so that a wrong table does not flood the
            // output, while the total still counts the rest.
            if (++Mismatches <= 10) ADD_FAILURE() << "U+" << std::hex << C << ": class " << int(Class);
        }
    }
    EXPECT_EQ(Mismatches, 0);
}

} // namespace
