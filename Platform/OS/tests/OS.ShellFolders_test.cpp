/*
 * Checks the shell's folder tree over real folders made in the throw-away profile. Paths are
 * parsed into item lists, the lists are named, compared or bound to folders, and the folders list
 * their children. The fixture holds the desktop folder, the root from which the tests start. Item
 * lists belong to the test that received them and are released with ILFree. The last test needs no
 * folders: it feeds a mount table as text to the parser.
 */
#include "OS.ShellFolders.h"

#include "OS.Shell.h"

#include "TestProfile.h"

namespace {

class OSShellFolders : public TTestProfile
{
protected:
    void SetUp() override
    {
        // The profile comes first, so that the desktop folder is obtained when HOME already points
        // into the temporary folder.
        TTestProfile::SetUp();
        SHGetDesktopFolder(FDesktop);
    }

    [[nodiscard]] UnicodeString NameOf(IShellFolder& AFolder, PCItemIDList AList, Cardinal AFlags) const
    {
        STRRET Name;
        // A marker instead of an empty text, so that a failed call shows up in the comparison's
        // message.
        if (Failed(AFolder.GetDisplayNameOf(AList, AFlags, Name))) return u"<failed>";
        const UnicodeString Result = Name.pOleStr;
        // The caller owns the returned name, so it is freed here, after Result has been made from
        // it.
        CoTaskMemFree(Name.pOleStr);
        return Result;
    }
    // The in-folder names of a folder's children.
    [[nodiscard]] std::vector<UnicodeString> Children(IShellFolder& AFolder, Cardinal AFlags) const
    {
        std::vector<UnicodeString> Result;
        TInterfacePtr<IEnumIDList> Enum;
        EXPECT_EQ(AFolder.EnumObjects(AFlags, Enum), S_OK);
        PItemIDList Item = nullptr;
        // Fetches one item per call and ends at the first answer other than S_OK. Each item is a
        // list of its own that has to be freed.
        while (Enum->Next(1, &Item, nullptr) == S_OK) {
            Result.push_back(NameOf(AFolder, Item, SHGDN_INFOLDER));
            ILFree(Item);
        }
        // Sorted, so that the expected lists do not depend on the order in which the file system
        // returns entries.
        std::sort(Result.begin(), Result.end());
        return Result;
    }

    TInterfacePtr<IShellFolder> FDesktop;
};

} // namespace

TEST_F(OSShellFolders, TheRootListsTheUsersPlaces)
{
    std::filesystem::create_directories(Home() / "Music");
    std::filesystem::create_directories(Home() / "Desktop");
    const std::vector<UnicodeString> Places = Children(*FDesktop, SHCONTF_FOLDERS);
    for (const UnicodeString Expected : {u"Home", u"Music", u"Desktop", u"File System"})
        EXPECT_NE(std::find(Places.begin(), Places.end(), Expected), Places.end()) << UTF8Encode(Expected);
    // User folders that do not exist are left out.
    EXPECT_EQ(std::find(Places.begin(), Places.end(), u"Videos"), Places.end());
    EXPECT_TRUE(Children(*FDesktop, SHCONTF_NONFOLDERS).empty());
}

TEST_F(OSShellFolders, PathsParseIntoListsBelowTheirClosestPlace)
{
    std::filesystem::create_directories(Home() / "Music/Rock");
    // The slash at the end must not add an item or show up in the parsing name checked below.
    PItemIDList List = ILCreateFromPath(Text(Home() / "Music/Rock/"));
    ASSERT_NE(List, nullptr);
    // The Music place, then "Rock": two items.
    const Byte* Bytes = reinterpret_cast<const Byte*>(List);
    // An item starts with its own size as a 16-bit little-endian number, followed here by a kind
    // byte. With a first item of 10 bytes, the second would start at byte 10 and have its kind at
    // byte 12.
    const Word First = Word(Bytes[0] | Bytes[1] << 8);
    EXPECT_EQ(Bytes[2], ShellItemUserFolder);
    EXPECT_EQ(Bytes[First + 2], ShellItemEntry);
    EXPECT_EQ(NameOf(*FDesktop, List, SHGDN_FORPARSING), Text(Home() / "Music/Rock"));
    EXPECT_EQ(NameOf(*FDesktop, List, SHGDN_INFOLDER), u"Rock");
    ILFree(List);
    EXPECT_EQ(ILCreateFromPath(Text(Home() / "Music/None")), nullptr);
    EXPECT_EQ(ILCreateFromPath(u"relative"), nullptr);
    // A ".." part is refused, not resolved.
    EXPECT_EQ(FDesktop->ParseDisplayName(Text(Home() / "a/../b"), List), E_INVALIDARG);
}

TEST_F(OSShellFolders, FoldersBindAndListTheirEntries)
{
    Put(Home() / "box/a.txt");
    // Put creates the parent folders, so .hidden is a hidden folder here, not a hidden file.
    Put(Home() / "box/.hidden/x");
    std::filesystem::create_directories(Home() / "box/Sub");
    PItemIDList List = ILCreateFromPath(Text(Home() / "box"));
    ASSERT_NE(List, nullptr);
    TInterfacePtr<IShellFolder> Box;
    ASSERT_EQ(FDesktop->BindToObject(List, IShellFolder::IID, Box.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Children(*Box, SHCONTF_FOLDERS), (std::vector<UnicodeString>{u"Sub"}));
    EXPECT_EQ(Children(*Box, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN),
              (std::vector<UnicodeString>{u".hidden", u"Sub"}));
    EXPECT_EQ(Children(*Box, SHCONTF_NONFOLDERS), (std::vector<UnicodeString>{u"a.txt"}));

    PItemIDList File = nullptr, Sub = nullptr;
    // Parsed by Box, so these lists are relative to it and must be passed back to Box, while List
    // is relative to the desktop.
    ASSERT_EQ(Box->ParseDisplayName(u"a.txt", File), S_OK);
    ASSERT_EQ(Box->ParseDisplayName(u"Sub", Sub), S_OK);
    // Attributes goes in as the set of questions and comes out with the bits that hold: for a text
    // file the two folder bits are cleared.
    Cardinal Attributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_STREAM | SFGAO_HASSUBFOLDER;
    PCItemIDList Items[] = {File};
    EXPECT_EQ(Box->GetAttributesOf(1, Items, Attributes), S_OK);
    EXPECT_EQ(Attributes, SFGAO_FILESYSTEM | SFGAO_STREAM);
    Attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
    Items[0] = List;
    EXPECT_EQ(FDesktop->GetAttributesOf(1, Items, Attributes), S_OK);
    EXPECT_EQ(Attributes, SFGAO_FOLDER | SFGAO_HASSUBFOLDER);
    // Folders sort before files.
    EXPECT_EQ(SmallInt(Box->CompareIDs(0, Sub, File)), -1);
    EXPECT_EQ(SmallInt(Box->CompareIDs(0, File, Sub)), 1);
    EXPECT_EQ(SmallInt(Box->CompareIDs(0, File, File)), 0);
    void* None = nullptr;
    // A file cannot be bound as a folder; the system's error number comes back wrapped in an
    // HRESULT.
    EXPECT_EQ(Box->BindToObject(File, IShellFolder::IID, &None), HResultFromError(ENOTDIR));
    ILFree(File);
    ILFree(Sub);
    ILFree(List);
}

TEST_F(OSShellFolders, TheRootsListIsEmpty)
{
    PItemIDList List = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(CSIDL_DESKTOP, List), S_OK);
    // A size of 0 is the mark that ends a list, so the root is a list with no items before its
    // end.
    EXPECT_EQ(List->mkid.cb, 0);
    EXPECT_EQ(NameOf(*FDesktop, List, SHGDN_INFOLDER), u"Computer");
    ILFree(List);
    // The fresh profile has no Music folder, so there is no place to give a list for.
    EXPECT_EQ(SHGetSpecialFolderLocation(CSIDL_MYMUSIC, List), E_INVALIDARG);
}

TEST_F(OSShellFolders, MountTablesGiveTheUsersVolumes)
{
    // Seven mounts give three volumes. The system's own mounts /proc, / and /run/user/1000 drop
    // out, the repeated disk counts once, and \040, the table's octal escape for a space, is
    // decoded.
    const std::string Table = "proc /proc proc rw 0 0\n"
                              "/dev/sda1 / ext4 rw 0 0\n"
                              "/dev/sdb1 /media/me/My\\040Disk vfat rw 0 0\n"
                              "/dev/sdb1 /media/me/My\\040Disk vfat rw 0 0\n"
                              "server:/x /home/me/net nfs rw 0 0\n"
                              "/dev/sdc1 /mnt ext4 rw 0 0\n"
                              "tmpfs /run/user/1000 tmpfs rw 0 0\n";
    EXPECT_EQ(ParseMountTable(Table, u"/home/me"),
              (std::vector<UnicodeString>{u"/media/me/My Disk", u"/home/me/net", u"/mnt"}));
}
