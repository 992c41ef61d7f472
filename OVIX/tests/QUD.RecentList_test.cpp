/*
 * Exercises a newest-first list of recent names, from adding entries to an ini round trip and the
 * removal of vanished files. Each test builds its own list, drives it through its public calls,
 * and compares the entries joined into one string. Where change notices matter, a small counting
 * object is hooked to the list and its total is checked at the end.
 */
#include "QUD.RecentList.h"

#include "ZOL.FileFormats.Ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Puts a comma before each entry but the first, so an expected text such as "a,B,c" shows the
// order as well as the content.
UnicodeString Lines(const TQUDRecentList& AList)
{
    UnicodeString Text;
    for (Integer I = 0; I < AList.Items()->Count(); ++I)
        Text += (I ? u"," : u"") + AList.Items()->GetString(I);
    return Text;
}

struct TChanges : TObject
{
    RTL_CLASS_INLINE(TChanges, TObject)
public:
    void Changed(TObject*) { ++Count; }
    Integer Count = 0;
};

TEST(RecentList, AddMovesAnEqualNameOfAnyCaseToTheTop)
{
    const std::unique_ptr<TQUDRecentList> List(TQUDRecentList::Create(10));
    for (const char16_t* Value : {u"c", u"B", u"a"})
        List->Add(Value);
    EXPECT_EQ(Lines(*List), u"a,B,c");
    // The match ignores case but the new spelling wins: "B" leaves the middle and "b" goes on top.
    List->Add(u"b");
    EXPECT_EQ(Lines(*List), u"b,a,c");
}

TEST(RecentList, AFullListDropsOneEntryPerAdd)
{
    const std::unique_ptr<TQUDRecentList> List(TQUDRecentList::Create(10));
    // Eleven adds against a limit of 10 push out "0", the oldest, leaving "10" down to "1".
    for (Integer I = 0; I < 11; ++I)
        List->Add(IntToStr(I));
    EXPECT_EQ(List->Items()->Count(), 10);
    EXPECT_EQ(List->Items()->GetString(0), u"10");
    EXPECT_EQ(List->Items()->GetString(9), u"1");

    TZOLIniFile Ini({}, false);
    UnicodeString Text;
    // Loading 15 lines does not trim to the limit of 10. The next add drops just one, so "v14"
    // goes and "v13" becomes the last.
    for (Integer I = 0; I < 15; ++I)
        Text += u"v" + IntToStr(I) + u"\r\n";
    Ini.WriteSectionText(u"Recents", Text);
    List->LoadFromIni(&Ini, u"Recents");
    EXPECT_EQ(List->Items()->Count(), 15);
    List->Add(u"new");
    EXPECT_EQ(List->Items()->Count(), 15);
    EXPECT_EQ(List->Items()->GetString(0), u"new");
    EXPECT_EQ(List->Items()->GetString(14), u"v13");
}

TEST(RecentList, TheSectionHoldsOneEntryPerLineNewestFirst)
{
    const std::unique_ptr<TQUDRecentList> List(TQUDRecentList::Create(10));
    const std::unique_ptr<TChanges> Changes(TChanges::Create());
    // Hooked before the adds, so the count of 2 also proves that saving raises no notice.
    List->OnChange = TNotifyEvent(Changes.get(), &TChanges::Changed);
    List->Add(u"/old");
    List->Add(u"/new");
    TZOLIniFile Ini({}, false);
    List->SaveToIni(&Ini, u"Recents");
    EXPECT_EQ(Ini.ReadSectionText(u"Recents"), u"/new\r\n/old\r\n");

    const std::unique_ptr<TQUDRecentList> Back(TQUDRecentList::Create(10));
    Back->LoadFromIni(&Ini, u"Recents");
    EXPECT_EQ(Lines(*Back), u"/new,/old");
    EXPECT_EQ(Changes->Count, 2);
}

TEST(RecentFileList, RemoveInvalidDropsMissingFilesAndKeepsTheOrder)
{
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "ovixrecent";
    std::filesystem::create_directories(Folder);
    const auto Make = [&](const char* AName) {
        std::ofstream(Folder / AName) << "x";
        return UTF8ToString((Folder / AName).string());
    };
    const UnicodeString A = Make("a.jux6proj"), C = Make("c.jux6proj");
    const UnicodeString Missing = UTF8ToString((Folder / "b.jux6proj").string());

    const std::unique_ptr<TQUDRecentFileList> List(TQUDRecentFileList::Create(10));
    const std::unique_ptr<TChanges> Changes(TChanges::Create());
    for (const UnicodeString& Name : {C, Missing, A, UnicodeString()})
        List->Add(Name);
    // Hooked after the adds, so only the removal counts: one notice for the whole pass, not one
    // per name.
    List->OnChange = TNotifyEvent(Changes.get(), &TChanges::Changed);
    List->RemoveInvalid();
    EXPECT_EQ(Lines(*List), A + u"," + C);
    EXPECT_EQ(Changes->Count, 1);
    List->RemoveInvalid();
    EXPECT_EQ(Changes->Count, 1) << "nothing removed, nothing told";
    std::filesystem::remove_all(Folder);
}

} // namespace
