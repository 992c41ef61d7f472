/*
 * Checks the list of code pages offered to the user by collecting what Enum passes to its
 * callback, then verifying order, uniqueness and names, and that TZOLEncodings::Get can open each
 * listed page.
 */
#include "ZOL.Utils.Encodings.h"

#include "RTL.Strings.h"
#include "ZOL.Utils.Strings.h"

#include <gtest/gtest.h>

#include <map>

TEST(ZOLCodePageList, ListStartsWithDefaultAndIsInLogicalOrder)
{
    std::vector<std::pair<Integer, UnicodeString>> Items;
    TZOLEncodings::Enum(
        [&](Integer ACodePage, const UnicodeString& AName) { Items.emplace_back(ACodePage, AName); });
    ASSERT_GT(Items.size(), 10u);
    EXPECT_EQ(Items[0], (std::pair<Integer, UnicodeString>{0, u"Default"}));
    std::map<Integer, UnicodeString> ByCodePage;
    // The Default entry at index 0 stands outside the ordering, so neighbours are compared from
    // index 2 on. The second member of emplace's result is false when the code page is already
    // present, which exposes duplicates.
    for (size_t I = 1; I < Items.size(); ++I) {
        if (I > 1) {
            EXPECT_LE(zoLogicalCompare(Items[I - 1].second, Items[I].second, true), 0)
                << UTF8Encode(Items[I].second);
        }
        EXPECT_GT(Items[I].first, 0);
        EXPECT_TRUE(ByCodePage.emplace(Items[I].first, Items[I].second).second) << Items[I].first;
    }
    EXPECT_EQ(ByCodePage[1252], u"1252 (windows-1252)");
    EXPECT_EQ(ByCodePage[65001], u"65001 (UTF-8)");
    EXPECT_TRUE(ByCodePage.contains(866));
    EXPECT_TRUE(ByCodePage.contains(1200));
    // Every entry names an encoding the program can open.
    for (const auto& [CodePage, Name] : ByCodePage)
        EXPECT_EQ(TZOLEncodings::Get(CodePage)->CodePage(), Cardinal(CodePage)) << UTF8Encode(Name);
}
