/*
 * Checks that installed fonts and fonts added from memory can be listed and used by name through
 * the Win32 font calls. Families hands a TSeen through EnumFontFamiliesExW to Collect, which fills
 * it, while TextWidth shows which face a name resolves to by measuring text with it. The
 * private-font tests use two different made-up family names, so neither can find the other's font.
 * The last two tests list and measure on separate threads at once.
 */
#include "Graphics.FontFamilies.h"

#include "Graphics.Text.h"
#include "GraphicsTestBitmap.h"
#include "GraphicsTestFontFiles.h"
#include "GraphicsTestFonts.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct TSeen
{
    std::vector<std::u16string> Names;
    std::vector<Cardinal> Types;
    std::vector<Byte> Pitches;
    size_t StopAfter = SIZE_MAX;
};

// A nonzero result continues the enumeration and zero ends it. The name is stored before the
// comparison, so with StopAfter at 2 the first call returns 1 < 2 and goes on, and the second
// returns 2 < 2 and stops.
Integer Collect(const LOGFONTW* Log, const TEXTMETRICW*, Cardinal FontType, LPARAM Param)
{
    auto* Seen = reinterpret_cast<TSeen*>(Param);
    Seen->Names.emplace_back(Log->lfFaceName);
    Seen->Types.push_back(FontType);
    // The low two bits of lfPitchAndFamily hold the pitch; the bits above them hold the font
    // family and would spoil a comparison with FIXED_PITCH.
    Seen->Pitches.push_back(Log->lfPitchAndFamily & 3);
    return Seen->Names.size() < Seen->StopAfter;
}

TSeen Families(const char16_t* Face = u"", size_t StopAfter = SIZE_MAX)
{
    TSeen Seen;
    Seen.StopAfter = StopAfter;
    LOGFONTW Log = LogFontOf({Face});
    Log.lfCharSet = DEFAULT_CHARSET;
    // The address of a local is passed, which works because the callback runs before this call
    // returns.
    EnumFontFamiliesExW(nullptr, &Log, Collect, reinterpret_cast<LPARAM>(&Seen), 0);
    return Seen;
}

Integer TextWidth(const char16_t* Face, std::u16string_view Text)
{
    TTestBitmap Bitmap(4, 4);
    const TFontOwner Font = MakeFont({Face, -14});
    SelectObject(Bitmap.DC(), Font.get());
    SIZE Size;
    GetTextExtentPoint32W(Bitmap.DC(), Text.data(), Integer(Text.size()), &Size);
    // Font is declared after Bitmap and so destroyed first, while the DC still exists. Selecting
    // the stock font here keeps it from being deleted while selected.
    SelectObject(Bitmap.DC(), GetStockObject(SYSTEM_FONT));
    return Size.cx;
}

} // namespace

TEST(FontFamilies, EveryFamilyComesOnceInNameOrder)
{
    const TSeen All = Families();
    ASSERT_FALSE(All.Names.empty());
    EXPECT_TRUE(std::is_sorted(All.Names.begin(), All.Names.end()));
    // Comparing neighbours finds every duplicate only because the names were just shown to be
    // sorted.
    EXPECT_EQ(std::adjacent_find(All.Names.begin(), All.Names.end()), All.Names.end());
    for (const char16_t* Face : {u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono"}) {
        const auto It = std::find(All.Names.begin(), All.Names.end(), Face);
        ASSERT_NE(It, All.Names.end()) << UTF8Encode(Face);
        const size_t I = size_t(It - All.Names.begin());
        EXPECT_EQ(All.Types[I], TRUETYPE_FONTTYPE);
        EXPECT_EQ(All.Pitches[I],
                  std::u16string_view(Face).ends_with(u"Mono") ? FIXED_PITCH : VARIABLE_PITCH);
    }
    for (const std::u16string& Name : All.Names)
        EXPECT_NE(Name.front(), u'@');

    // The lookup ignores case but reports the family's own spelling.
    const TSeen One = Families(u"dejavu serif");
    ASSERT_EQ(One.Names.size(), 1u);
    EXPECT_EQ(One.Names[0], u"DejaVu Serif");
    EXPECT_TRUE(Families(u"No Such Family").Names.empty());
    EXPECT_EQ(Families(u"", 2).Names.size(), 2u);
}

TEST(FontFamilies, APrivateFontIsUsableByNameUntilRemoved)
{
    const TBytes Font = RenamedFont("DejaVu", "Ovixia");
    ASSERT_GT(Font.size(), 10000u);
    const auto Listed = [] { return !Families(u"Ovixia Sans Mono").Names.empty(); };
    // Unknown at first: the default (proportional) face stands in.
    EXPECT_FALSE(Listed());
    EXPECT_NE(TextWidth(u"Ovixia Sans Mono", u"iiii"), TextWidth(u"Ovixia Sans Mono", u"MMMM"));

    Cardinal Count = 0;
    const THandle Handle = AddFontMemResourceEx(Font.data(), Cardinal(Font.size()), nullptr, &Count);
    ASSERT_NE(Handle, 0u);
    EXPECT_EQ(Count, 1u);
    EXPECT_TRUE(Listed());
    EXPECT_EQ(TextWidth(u"Ovixia Sans Mono", u"iiii"), TextWidth(u"Ovixia Sans Mono", u"MMMM"));
    // The renamed font keeps the glyph widths of the family it was made from.
    EXPECT_EQ(TextWidth(u"Ovixia Sans Mono", u"Private"), TextWidth(u"DejaVu Sans Mono", u"Private"));

    EXPECT_TRUE(RemoveFontMemResourceEx(Handle));
    EXPECT_FALSE(Listed());
    EXPECT_NE(TextWidth(u"Ovixia Sans Mono", u"iiii"), TextWidth(u"Ovixia Sans Mono", u"MMMM"));
    // The first removal used up the handle, so a second one must fail, as must the null handle.
    EXPECT_FALSE(RemoveFontMemResourceEx(Handle));
    EXPECT_FALSE(RemoveFontMemResourceEx(0));
}

TEST(FontFamilies, DataThatIsNoFontAddsNothing)
{
    const Byte Junk[] = "this is not a font at all, only some text";
    // Starts at a value other than 0, so the check below proves that the failed call wrote the
    // count.
    Cardinal Count = 7;
    EXPECT_EQ(AddFontMemResourceEx(Junk, sizeof Junk, nullptr, &Count), 0u);
    EXPECT_EQ(Count, 0u);
    EXPECT_EQ(AddFontMemResourceEx(nullptr, 10, nullptr, &Count), 0u);
    EXPECT_EQ(AddFontMemResourceEx(Junk, sizeof Junk, nullptr, nullptr), 0u);
}

TEST(FontFamilies, EnumeratingOnAnotherThreadWhileMeasuring)
{
    std::thread Loader([] { EXPECT_FALSE(Families().Names.empty()); });
    for (int I = 0; I < 50; ++I)
        EXPECT_GT(TextWidth(u"DejaVu Sans", u"measured meanwhile " + UTF8ToString(std::to_string(I))), 0);
    Loader.join();
}

// Pango asks fontconfig on a thread of its own: new private fonts come in a new configuration, never by
// changing the one that thread reads, while faces are resolved on another thread meanwhile.
TEST(FontFamilies, PrivateFontsComeAndGoWhileAnotherThreadMeasures)
{
    const TBytes Font = RenamedFont("DejaVu", "Ovixib");
    // Atomic because this thread writes it while the measuring thread reads it on every round.
    std::atomic<bool> Done = false;
    std::thread Measurer([&] {
        // Odd rounds ask for the private family and even ones for an installed one. The width is
        // above 0 whether or not the private font is present, since a default face stands in. The
        // number in the text makes each round's string a new one.
        for (int I = 0; !Done; ++I)
            EXPECT_GT(TextWidth(I % 2 ? u"Ovixib Sans Mono" : u"DejaVu Serif",
                                u"measured meanwhile " + UTF8ToString(std::to_string(I))),
                      0);
    });
    for (int I = 0; I < 5; ++I) {
        Cardinal Count = 0;
        const THandle Handle = AddFontMemResourceEx(Font.data(), Cardinal(Font.size()), nullptr, &Count);
        ASSERT_NE(Handle, 0u);
        EXPECT_FALSE(Families(u"Ovixib Sans Mono").Names.empty());
        EXPECT_TRUE(FontHasCodePoint(u"Ovixib Sans Mono", U'M'));
        EXPECT_TRUE(RemoveFontMemResourceEx(Handle));
    }
    // Must come before the join, because the measuring loop ends only when it sees this flag.
    Done = true;
    Measurer.join();
    EXPECT_TRUE(Families(u"Ovixib Sans Mono").Names.empty());
}
