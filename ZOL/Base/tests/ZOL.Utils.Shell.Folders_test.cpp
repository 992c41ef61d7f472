/*
 * Tests the shell helpers from raw item ID lists up to folder nodes, dropped item arrays and
 * search paths. The helpers at the top build lists byte by byte and turn results back into bytes
 * or sorted names, so that they can be compared as plain vectors. Node tests first create real
 * files and folders under Home(), parse their paths into lists and make nodes from these. Lists
 * returned by the parsing and copying functions belong to the caller and are freed with
 * TPIDLHelper::Free, while nodes and string lists are held in unique_ptr.
 */
#include "ZOL.Utils.Shell.h"

#include "TestLogProfile.h"

#include "ZOL.Classes.StringList.h"

#include <cstring>
#include <memory>

namespace {

using ZOLShellFolders = TTestLogProfile;

// A list of items of the given sizes, with their bytes numbered.
std::vector<Byte> MakeList(std::initializer_list<Word> ASizes)
{
    std::vector<Byte> Result;
    for (const Word Size : ASizes) {
        // Each item starts with its size as a 16-bit number, low byte first.
        Result.push_back(Byte(Size));
        Result.push_back(Byte(Size >> 8));
        // The size counts its own two bytes, so the numbering starts at 2: an item of 20 holds the
        // bytes 2 to 19 after its size.
        for (Word I = 2; I < Size; ++I)
            Result.push_back(Byte(I));
    }
    // An item size of zero ends the list; with no sizes given, these two bytes are the whole list.
    Result.push_back(0);
    Result.push_back(0);
    return Result;
}

// Only a view into the vector: it is valid as long as the vector lives and is not resized.
PCItemIDList AsList(const std::vector<Byte>& ABytes)
{
    return reinterpret_cast<PCItemIDList>(ABytes.data());
}

std::vector<Byte> BytesOf(PCItemIDList AList)
{
    const Byte* Bytes = reinterpret_cast<const Byte*>(AList);
    // GetSize includes the closing zero size and is 0 for null, so a null list gives an empty
    // vector.
    return std::vector<Byte>(Bytes, Bytes + TPIDLHelper::GetSize(AList));
}

// The names a node's EnumChildren hands out, through child nodes.
std::vector<UnicodeString> ChildNames(TZOLShellFolder& AFolder, bool AHidden)
{
    std::vector<UnicodeString> Result;
    AFolder.EnumChildren(nullptr, AHidden, [&](PCItemIDList AList) {
        // The child is built from the list inside the callback and dropped there; only its name is
        // kept.
        const std::unique_ptr<TZOLShellFolder> Child(TZOLShellFolder::Create(&AFolder, AList));
        Result.push_back(Child->DisplayName());
    });
    // Sorted so that the checks do not depend on the order of enumeration.
    std::sort(Result.begin(), Result.end());
    return Result;
}

} // namespace

TEST_F(ZOLShellFolders, ListsAreSizedCopiedJoinedAndCut)
{
    const std::vector<Byte> List = MakeList({20, 30});
    // 20 + 30 and the two closing bytes.
    EXPECT_EQ(TPIDLHelper::GetSize(AsList(List)), 52u);
    EXPECT_EQ(TPIDLHelper::GetSize(nullptr), 0u);
    PItemIDList Parent = TPIDLHelper::CopyParent(AsList(List));
    EXPECT_EQ(BytesOf(Parent), MakeList({20}));
    PItemIDList Copy = TPIDLHelper::Copy(AsList(List));
    EXPECT_EQ(BytesOf(Copy), List);
    // The first list's closing bytes are dropped when joining: 22 + 52 - 2 = 72 bytes.
    PItemIDList Joined = TPIDLHelper::Concat(Parent, Copy);
    EXPECT_EQ(BytesOf(Joined), MakeList({20, 20, 30}));
    PItemIDList Alone = TPIDLHelper::Concat(nullptr, Parent);
    EXPECT_EQ(BytesOf(Alone), MakeList({20}));
    const std::vector<Byte> Empty = MakeList({});
    // A list without items has no parent, so the answer is null, not another empty list.
    EXPECT_EQ(TPIDLHelper::CopyParent(AsList(Empty)), nullptr);
    EXPECT_EQ(TPIDLHelper::CopyParent(nullptr), nullptr);
    // Pointers to the variables are needed here, because Free also sets the variable it is given
    // to null.
    for (PItemIDList* Each : {&Parent, &Copy, &Joined, &Alone}) {
        TPIDLHelper::Free(*Each);
        EXPECT_EQ(*Each, nullptr);
    }
}

TEST_F(ZOLShellFolders, ReturnedTextsLoseTheirQuestionMarksBeforeADigit)
{
    // Only a question mark at the very start goes, and only with a digit right after it: "?12?ab"
    // keeps its second one.
    const std::pair<UnicodeString, UnicodeString> Cases[] = {
        {u"?12?ab", u"12ab"}, {u"?ab", u"?ab"}, {u"?", u"?"}, {u"a?1", u"a?1"}, {u"", u""}};
    for (const auto& [Text, Expected] : Cases) {
        STRRET Name{};
        Name.uType = STRRET_WSTR;
        // pOleStr is by convention memory from CoTaskMemAlloc. The extra character takes the
        // terminator along, so even the empty text copies one zero.
        Name.pOleStr = static_cast<Char*>(CoTaskMemAlloc((Text.size() + 1) * sizeof(Char)));
        std::memcpy(Name.pOleStr, Text.c_str(), (Text.size() + 1) * sizeof(Char));
        EXPECT_EQ(TPIDLHelper::StrRetToString(Name, nullptr), Expected) << UTF8Encode(Text);
    }
    STRRET Single{};
    Single.uType = STRRET_CSTR;
    std::strcpy(Single.cStr, "?1x");
    EXPECT_EQ(TPIDLHelper::StrRetToString(Single, nullptr), u"1x");
    // An offset into the first item: its text runs to the item's end.
    const Byte Item[] = {8, 0, 'x', 'n', 'a', 'm', 'e', '!', 0, 0};
    STRRET Offset{};
    Offset.uType = STRRET_OFFSET;
    // Counted from the start of the item, size bytes included, so 3 points at 'n'. The text has no
    // terminator of its own and must stop at the item's size of 8, which leaves five characters.
    Offset.uOffset = 3;
    EXPECT_EQ(TPIDLHelper::StrRetToString(Offset, reinterpret_cast<PCItemIDList>(Item)), u"name!");
}

TEST_F(ZOLShellFolders, TheDesktopListsThePlacesAsChildNodes)
{
    // Must exist before the listing, as "Music" is one of the places expected below.
    std::filesystem::create_directories(Home() / "Music");
    // The desktop node is shared: each call returns the same pointer, so it is not deleted here.
    TZOLShellFolder* Desktop = TZOLShellFolder::Desktop();
    EXPECT_EQ(Desktop, TZOLShellFolder::Desktop());
    // The desktop is the root, and its list is the empty one.
    EXPECT_EQ(Desktop->PIDL()->mkid.cb, 0);
    EXPECT_EQ(Desktop->Path(), u"");
    const std::vector<UnicodeString> Places = ChildNames(*Desktop, false);
    for (const UnicodeStringView Place : {u"Home", u"Music", u"File System"})
        EXPECT_NE(std::find(Places.begin(), Places.end(), Place), Places.end()) << UTF8Encode(Place);
}

TEST_F(ZOLShellFolders, NodesOfFoldersKnowTheirNamesAndChildren)
{
    std::filesystem::create_directories(Home() / "Box/Sub/Deeper");
    std::filesystem::create_directories(Home() / "Box/.hidden");
    Put(Home() / "Box/file.txt");
    PItemIDList List = zoShellParseDisplayName(nullptr, Text(Home() / "Box"));
    ASSERT_NE(List, nullptr);
    const std::unique_ptr<TZOLShellFolder> Box(TZOLShellFolder::Create(List));
    // Box is used long after this, so a node must not depend on the list it was created from.
    TPIDLHelper::Free(List);
    EXPECT_EQ(Box->Path(), Text(Home() / "Box"));
    EXPECT_EQ(Box->DisplayName(), u"Box");
    EXPECT_TRUE(Box->IsFileSystemFolder());
    EXPECT_TRUE(Box->HasSubFolders());
    EXPECT_FALSE(Box->HasLibrarySources());
    // file.txt appears in neither listing, since only folders are enumerated; the flag adds the
    // hidden ones.
    EXPECT_EQ(ChildNames(*Box, false), (std::vector<UnicodeString>{u"Sub"}));
    EXPECT_EQ(ChildNames(*Box, true), (std::vector<UnicodeString>{u".hidden", u"Sub"}));

    // Declared after Box and therefore destroyed first, which matters because it keeps a plain
    // pointer to Box as its parent. The callback runs once, as Box has a single visible subfolder.
    std::unique_ptr<TZOLShellFolder> Sub;
    Box->EnumChildren(nullptr, false,
                      [&](PCItemIDList AList) { Sub.reset(TZOLShellFolder::Create(Box.get(), AList)); });
    ASSERT_TRUE(Sub && Sub->ShellFolder());
    EXPECT_EQ(Sub->Parent(), Box.get());
    EXPECT_EQ(Sub->ParsingName(), Text(Home() / "Box/Sub"));
    // The full list is the parent's followed by the node's own, with one pair of closing bytes
    // instead of two.
    EXPECT_EQ(TPIDLHelper::GetSize(Sub->FullPIDL()),
              TPIDLHelper::GetSize(Box->FullPIDL()) + TPIDLHelper::GetSize(Sub->PIDL()) - 2);
    EXPECT_EQ(ChildNames(*Sub, false), (std::vector<UnicodeString>{u"Deeper"}));
    void* Object = nullptr;
    EXPECT_FALSE(Sub->GetUIObjectOf(nullptr, IShellFolder::IID, &Object));

    // Siblings compare in their parent folder: folders first.
    PItemIDList File = nullptr;
    // Parsing through the folder gives a list relative to Box, the same form as Sub->PIDL(), so
    // the two can be compared.
    ASSERT_EQ(Box->ShellFolder()->ParseDisplayName(u"file.txt", File), S_OK);
    EXPECT_EQ(Sub->CompareIDs(Sub->PIDL(), File), -1);
    EXPECT_EQ(Sub->CompareIDs(File, Sub->PIDL()), 1);
    const std::unique_ptr<TZOLShellFolder> FileNode(TZOLShellFolder::Create(Box.get(), File));
    // A child that is no folder: the node is made all the same, without a folder interface.
    EXPECT_FALSE(FileNode->ShellFolder());
    EXPECT_EQ(FileNode->Path(), Text(Home() / "Box/file.txt"));
    TPIDLHelper::Free(File);
}

TEST_F(ZOLShellFolders, AbsoluteNodesRaiseWhenTheyCannotBeBound)
{
    Put(Home() / "file.txt");
    PItemIDList List = ILCreateFromPath(Text(Home() / "file.txt"));
    ASSERT_NE(List, nullptr);
    // Unlike a child node, a node made from an absolute list must bind to a folder, so a plain
    // file raises. The delete takes care of the node should nothing be thrown.
    EXPECT_THROW(delete TZOLShellFolder::Create(static_cast<PCItemIDList>(List)), EOleSysError);
    TPIDLHelper::Free(List);
}

TEST_F(ZOLShellFolders, AFailedParseIsLogged)
{
    // A path that cannot be parsed gives null and a log entry, not an exception.
    EXPECT_EQ(zoShellParseDisplayName(nullptr, Text(Home() / "missing")), nullptr);
    EXPECT_NE(LogContent().find("ParseDisplayName(" + (Home() / "missing").string() + ") failed"),
              std::string::npos);
}

TEST_F(ZOLShellFolders, IDListArraysGiveTheItemsParsingNames)
{
    Put(Home() / "Drop/x.mp3");
    Put(Home() / "Drop/y.mp3");
    PItemIDList Folder = ILCreateFromPath(Text(Home() / "Drop"));
    const std::unique_ptr<TZOLShellFolder> Node(TZOLShellFolder::Create(static_cast<PCItemIDList>(Folder)));
    PItemIDList X = nullptr, Y = nullptr;
    ASSERT_EQ(Node->ShellFolder()->ParseDisplayName(u"x.mp3", X), S_OK);
    ASSERT_EQ(Node->ShellFolder()->ParseDisplayName(u"y.mp3", Y), S_OK);
    // Count, three offsets, then the lists.
    std::vector<Byte> Block(16);
    // The count covers the items only, not the folder, so two items come with three offsets.
    std::vector<Cardinal> Header{2};
    for (PCItemIDList List :
         {static_cast<PCItemIDList>(Folder), static_cast<PCItemIDList>(X), static_cast<PCItemIDList>(Y)}) {
        // The block's size before appending is the offset of the next list, so the folder's is 16.
        Header.push_back(Cardinal(Block.size()));
        const std::vector<Byte> Bytes = BytesOf(List);
        Block.insert(Block.end(), Bytes.begin(), Bytes.end());
    }
    std::memcpy(Block.data(), Header.data(), 16);
    // The names must now come from the block alone.
    for (PItemIDList* List : {&Folder, &X, &Y})
        TPIDLHelper::Free(*List);

    TZOLStringList* Names = nullptr;
    {
        TCustomMemoryStream Stream(Block.data(), Int64(Block.size()));
        // On success the function creates the list and the caller owns it.
        ASSERT_TRUE(zoShellReadIDListArray(&Stream, Names));
    }
    const std::unique_ptr<TZOLStringList> Owned(Names);
    ASSERT_EQ(Names->Count(), 2);
    EXPECT_EQ(Names->GetString(0), Text(Home() / "Drop/x.mp3"));
    EXPECT_EQ(Names->GetString(1), Text(Home() / "Drop/y.mp3"));

    // An offset past the block.
    std::vector<Byte> Broken = Block;
    const Cardinal Far = 1000;
    // Byte 4 holds the first offset, the folder's, so the array fails before any item can be
    // named, and the output stays null.
    std::memcpy(Broken.data() + 4, &Far, 4);
    TCustomMemoryStream BrokenStream(Broken.data(), Int64(Broken.size()));
    TZOLStringList* None = nullptr;
    EXPECT_FALSE(zoShellReadIDListArray(&BrokenStream, None));
    EXPECT_EQ(None, nullptr);
}

TEST_F(ZOLShellFolders, AnEmptyIDListArrayGivesNoList)
{
    // No items, a negative count, and a count whose offsets alone would need far more than the
    // eight bytes given.
    for (const Integer Count : {0, -1, 1000}) {
        const Integer Block[] = {Count, 0};
        TCustomMemoryStream Stream(Block, sizeof(Block));
        TZOLStringList* Names = nullptr;
        EXPECT_FALSE(zoShellReadIDListArray(&Stream, Names)) << Count;
        EXPECT_EQ(Names, nullptr);
    }
}

TEST_F(ZOLShellFolders, SearchPathsExpandLibrariesOnly)
{
    std::vector<UnicodeString> Seen;
    // A plain path is passed on unchanged, trailing slash included; the empty path and the "::"
    // path that follow lead to no callback.
    zoShellExpandPath(u"/music/", [&](const UnicodeString& APath) { Seen.push_back(APath); });
    zoShellExpandPath(u"", [&](const UnicodeString& APath) { Seen.push_back(APath); });
    zoShellExpandPath(u"::{A990AE9F-A03B-4E80-94BC-9912D7504104}",
                      [&](const UnicodeString& APath) { Seen.push_back(APath); });
    EXPECT_EQ(Seen, (std::vector<UnicodeString>{u"/music/"}));
    EXPECT_TRUE(zoShellIsLibraryPath(u"::{x}\\Music.library-ms"));
    // A colon inside an ordinary path does not make it a library path.
    EXPECT_FALSE(zoShellIsLibraryPath(u"/a:b"));

    const std::unique_ptr<TZOLShellSearchPaths> Paths(TZOLShellSearchPaths::Create());
    // Entries are separated by semicolons and start with one digit before the path. The result has
    // the first path without its digit and nothing from the second entry.
    Paths->Assign(u"1/music/;0::{lib}");
    const std::unique_ptr<TZOLStringList> List(Paths->GetPaths());
    ASSERT_EQ(List->Count(), 1);
    EXPECT_EQ(List->GetString(0), u"/music/");
}
