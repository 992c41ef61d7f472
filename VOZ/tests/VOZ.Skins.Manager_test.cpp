/*
 * Runs TVOZSkinManager's loading, converting, searching and saving against two tiny skin formats
 * and two converters that exist for these tests alone. Before each test the fixture registers them
 * and points the shared folder pair at "profile" and "program" directories under the test root;
 * afterwards it takes everything back out. Skin files are made by TestSkin and read by
 * TTestSkinFormat, which the manager picks by the signature at the head of the stream. The
 * converters share the counter ConverterRuns, so it has to be zeroed before a run is counted.
 */
#include "VOZ.Skins.Manager.h"

#include "TestFolder.h"
#include "VOZ.Skins.h"
#include "VOZTestSkins.h"
#include "VOZTestStreams.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// "TEST" v1: a u16 skin version and a u16 length of a name; the name becomes the skin's name and a file.
class TTestSkinFormat : public TVOZSkinFormat
{
    RTL_CLASS(TTestSkinFormat, TVOZSkinFormat)
public:
    TTestSkinFormat() = default;

    [[nodiscard]] UnicodeString GetExt() const override { return u".test"; }
    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override
    {
        return TVOZSkinFormatSignature::Make("TEST", 1);
    }
    // The stream already stands past the signature when this runs. For TestSkin(2100) the manager
    // has consumed "TEST" and the byte 1, so the word read first here is 2100.
    void Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent&) const override
    {
        Word Version;
        AStream->ReadBuffer(&Version, 2);
        ASkin->Details()->Version.Version = Version;
        ASkin->Details()->SetName(u"Loaded");
        // The writer leaves the file empty, but it still counts as an entry, which is how the load
        // test can expect a count of 1.
        ASkin->Files()->Add(u"Schema", TVOZSkinFileKind::sfkXML, [](TStream*) {});
    }
};

// The same extension as TTestSkinFormat under another signature, and the one that can save.
class TTestSkinFormat2 : public TTestSkinFormat
{
    RTL_CLASS(TTestSkinFormat2, TTestSkinFormat)
public:
    TTestSkinFormat2() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override
    {
        return TVOZSkinFormatSignature::Make("TEST", 2);
    }
    void Save(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent&) const override
    {
        // The signature is taken from the base format, so a saved file says version 1 and is read
        // back by TTestSkinFormat. This class's own GetSignature would write version 2 instead.
        TTestSkinFormat().GetSignature().Write(AStream);
        const Word Version = ASkin->Details()->Version.Version;
        AStream->WriteBuffer(&Version, 2);
    }
};

RTL_REGISTER_CLASS(TTestSkinFormat);
RTL_REGISTER_CLASS(TTestSkinFormat2);

// Shared by all instances of the converter template, so one number counts every step of a chain.
Integer ConverterRuns = 0;

// Each pair of versions makes a class of its own, so the steps can be registered and removed one
// by one.
template <Integer Source, Integer Target> class TTestConverter : public TVOZSkinConverter
{
    RTL_CLASS_INLINE(TTestConverter, TVOZSkinConverter)
public:
    using TVOZSkinConverter::TVOZSkinConverter;
    static Integer SourceVersion() { return Source; }
    static Integer TargetVersion() { return Target; }
    void Convert() override
    {
        ++ConverterRuns;
        // Leaves a trace of the order of steps: an empty author becomes ">2200" after the first
        // and ">2200>2300" after the second. The skin's version is not touched here; it is raised
        // outside this method.
        Skin()->Details()->SetAuthor(Skin()->Details()->Author() + u">" + IntToStr(Integer(Target)));
    }
};

class SkinManager : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        std::filesystem::create_directories(FRoot / "profile");
        std::filesystem::create_directories(FRoot / "program");
        // Must be read before the next line overwrites it, because TearDown restores the folders
        // from this copy.
        FSavedFolders = VOZSkinFolders();
        VOZSkinFolders() = {Root() + u"profile/", Root() + u"program/"};
        VOZSkinFormats()->Add(TVOZSkinFormat::Of<TTestSkinFormat>());
        VOZSkinFormats()->Add(TVOZSkinFormat::Of<TTestSkinFormat2>());
        for (const TVOZSkinConverterClass Step : Steps)
            VOZSkinConverters()->Add(Step);
        ConverterRuns = 0;
    }
    // Formats, converters and folders are global, so whatever stayed behind would change the
    // results of later tests in the same process.
    void TearDown() override
    {
        (void)VOZSkinFormats()->Remove(TVOZSkinFormat::Of<TTestSkinFormat>());
        (void)VOZSkinFormats()->Remove(TVOZSkinFormat::Of<TTestSkinFormat2>());
        for (const TVOZSkinConverterClass Step : Steps)
            (void)VOZSkinConverters()->Remove(Step);
        VOZSkinFolders() = FSavedFolders;
        TTestFolder::TearDown();
    }

    UnicodeString Path(std::string_view ARelative) const { return At(ARelative); }
    // The size is passed along with the pointer, so zero bytes in the data do not cut the file
    // short.
    void WriteFile(std::string_view ARelative, const TBytes& ABytes) const
    {
        Put(ARelative, std::string_view(reinterpret_cast<const char*>(ABytes.data()), ABytes.size()));
    }
    // Seven bytes in all: four letters, the format version and the skin version as a word.
    static TBytes TestSkin(Word AVersion) { return TFixture().Raw("TEST").U8(1).U16(AVersion).Bytes; }

    // The two steps join into one chain, 2100 to 2200 to 2300. Versions such as 2150 or 2700 have
    // no step that starts from them, and the conversion test relies on that gap.
    const TVOZSkinConverterClass Steps[2] = {TVOZSkinConverter::Of<TTestConverter<2100, 2200>>(),
                                             TVOZSkinConverter::Of<TTestConverter<2200, 2300>>()};
    TVOZSkinFolders FSavedFolders;
};

} // namespace

TEST_F(SkinManager, LoadPicksTheFormatBySignatureAndNamesAnUnknownOne)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    const std::unique_ptr<TVOZSkinDetails> Details(TVOZSkinDetails::Create());
    // With both targets given, one call fills the skin and hands its details to the separate
    // object as well.
    TVOZSkinManager::Load(StreamOf(TestSkin(2100)).get(), Skin.get(), Details.get(), nullptr);
    EXPECT_EQ(Skin->Details()->Version.Version, 2100);
    EXPECT_EQ(Details->Name(), u"Loaded");
    EXPECT_EQ(Skin->Files()->Count(), 1);

    // Details only: the base loads a whole skin aside and copies its details.
    const std::unique_ptr<TVOZSkinDetails> Only(TVOZSkinDetails::Create());
    TVOZSkinManager::Load(StreamOf(TestSkin(2200)).get(), nullptr, Only.get(), nullptr);
    EXPECT_EQ(Only->Name(), u"Loaded");
    EXPECT_EQ(Only->Version.Version, 2200);

    // No format is registered under this signature here, and the message is put together from the
    // four letters and the version byte found in the stream.
    ExpectRaises<EVOZInvalidFormat>(
        [&] { TVOZSkinManager::Load(StreamOf(TFixture().Raw("JUX6").U8(1).Bytes).get(), Skin.get()); },
        u"JUX6 v1 is invalid skin format");
    // The stream ends before the byte with the format version, which is a read error and not an
    // unknown format.
    EXPECT_THROW(TVOZSkinManager::Load(StreamOf(TFixture().Raw("TEST").Bytes).get(), Skin.get()), EReadError);
    ExpectRaises<EVOZInvalidArgument>([&] { TVOZSkinManager::Load(nullptr, Skin.get()); }, u"Stream is nil");
    ExpectRaises<EVOZInvalidArgument>(
        [&] { TVOZSkinManager::Load(StreamOf(TestSkin(1)).get(), nullptr, nullptr, nullptr); },
        u"Skin and Details are nil");
    // TTestSkinFormat has no Save of its own, so the inherited one raises, naming the actual class
    // in its message.
    ExpectRaises<ENotSupportedException>(
        [&] { TVOZSkinFormat::Of<TTestSkinFormat>()->Save(StreamOf({}).get(), Skin.get(), nullptr); },
        u"TTestSkinFormat.Save");
}

TEST_F(SkinManager, ConvertRaisesStepByStepAndStopsWithoutAConverter)
{
    const struct
    {
        Word From;
        Integer Target;
        bool Reached;
        Word Version;
        Integer Runs;
    } Cases[] = {
        {2100, 2300, true, 2300, 2},  // two registered steps
        {2300, 2300, true, 2300, 0},  // already there: no converter runs
        {2700, 2300, false, 2700, 0}, // newer than the target
        {2150, 2300, false, 2150, 0}, // no converter for this version
        {2100, 2250, false, 2300, 2}, // a target between steps is passed over
    };
    for (const auto& Case : Cases) {
        const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        Skin->Details()->Version.Version = Case.From;
        ConverterRuns = 0;
        // The result is true only when the version ends exactly on the target. From 2100 to 2250
        // the first step gives 2200, still too low, so the second runs and gives 2300; that is
        // past 2250, hence false with two runs.
        EXPECT_EQ(TVOZSkinManager::Convert(Case.Target, Skin.get()), Case.Reached) << Case.From;
        EXPECT_EQ(Skin->Details()->Version.Version, Case.Version) << Case.From;
        EXPECT_EQ(ConverterRuns, Case.Runs) << Case.From;
    }
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Version.Version = 2100;
    ASSERT_TRUE(TVOZSkinManager::Convert(2300, Skin.get()));
    EXPECT_EQ(Skin->Details()->Author(), u">2200>2300");

    // The hundreds become the major number and the rest the minor one without padding: 700 reads
    // as 7.0 and 601 as 6.1.
    ExpectRaises<EVOZUnsupportedVersion>([] { voRaiseUnsupportedVersion(700); },
                                         u"Unsupported skin version. v7.0 are required to use it");
    ExpectRaises<EVOZUnsupportedVersion>([] { voRaiseUnsupportedVersion(601); },
                                         u"Unsupported skin version. v6.1 are required to use it");
}

TEST_F(SkinManager, PackagesAreFoundInTheProfileFirstThenInTheProgramFolder)
{
    TVOZSkinPackage Package;
    // An empty name stands for the default package, which counts as existing although it has no
    // path.
    EXPECT_TRUE(TVOZSkinManager::FindPackage(u"", Package));
    EXPECT_TRUE(Package.IsDefault());
    EXPECT_EQ(Package.GetDisplayName(), u"Default");
    EXPECT_TRUE(Package.Exists());
    EXPECT_EQ(Package.GetFullPath(), u"");
    EXPECT_FALSE(TVOZSkinManager::FindPackage(u"Night", Package));
    EXPECT_TRUE(Package.IsDefault());

    WriteFile("program/Night.test", TestSkin(2100));
    ASSERT_TRUE(TVOZSkinManager::FindPackage(u"Night", Package));
    EXPECT_EQ(Package.FileName, u"Night.test");
    EXPECT_EQ(Package.GetFullPath(), Path("program/Night.test"));
    // The two copies differ in skin version, 2100 in the program folder and 2200 in the profile,
    // so the load further down shows which one was really opened.
    WriteFile("profile/Night.test", TestSkin(2200));
    ASSERT_TRUE(TVOZSkinManager::FindPackage(u"Night", Package));
    EXPECT_EQ(Package.GetFullPath(), Path("profile/Night.test"));

    // Found by name alone, the profile's file wins.
    const TVOZSkinPackage ByName(u"Night.test");
    EXPECT_EQ(ByName.GetFullPath(), Path("profile/Night.test"));
    // Equality goes by the file name, ignoring case, and not by the folder: these two resolve to
    // different files and are still equal.
    EXPECT_TRUE(ByName == TVOZSkinPackage(Path("program/NIGHT.test")));
    // The backup name adds ".bak" after the extension, while the settings name replaces the
    // extension.
    EXPECT_EQ(ByName.GetBackupFileName(), Path("profile/Night.test.bak"));
    EXPECT_EQ(ByName.GetConfigFileName(), Path("profile/Night.ini"));
    EXPECT_NE(ByName.GetHashCode(), 0);
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    TVOZSkinManager::Load(ByName, Skin.get());
    EXPECT_EQ(Skin->Details()->Version.Version, 2200);

    // Package still held Night from the search before, so this shows that a failed lookup resets
    // it to the default package.
    EXPECT_FALSE(TVOZSkinManager::FindFile(Path("profile/None.test"), Package));
    EXPECT_TRUE(Package.IsDefault());
    // A full path is taken as it stands; the profile's file of the same name does not step in
    // front of it.
    EXPECT_TRUE(TVOZSkinManager::FindFile(Path("program/Night.test"), Package));
    EXPECT_EQ(Package.GetFullPath(), Path("program/Night.test"));
}

TEST_F(SkinManager, SaveAsWritesTheProfileFileAndKeepsTheOldOneAsBackup)
{
    WriteFile("program/Old.test", TestSkin(2100));
    TVOZSkinPackage Package(Path("program/Old.test"));
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    TVOZSkinManager::Load(Package, Skin.get());
    ASSERT_TRUE(TVOZSkinManager::Convert(2300, Skin.get()));

    const TVOZSkinFormatClass Format = TVOZSkinFormat::Of<TTestSkinFormat2>();
    // On success the package itself is changed to point at the new file in the profile, so the
    // load below reads what was just saved.
    ASSERT_TRUE(TVOZSkinManager::SaveAs(Package, Skin.get(), Format));
    EXPECT_EQ(Package.GetFullPath(), Path("profile/Old.test"));
    EXPECT_FALSE(zoFileExists(Path("program/Old.test")));
    EXPECT_TRUE(zoFileExists(Path("profile/Old.test.bak")));
    const std::unique_ptr<TVOZSkin> Again(TVOZSkin::Create());
    TVOZSkinManager::Load(Package, Again.get());
    EXPECT_EQ(Again->Details()->Version.Version, 2300);

    // Converted again later: the earlier backup gives way.
    WriteFile("program/Old.test", TestSkin(2100));
    TVOZSkinPackage Second(Path("program/Old.test"));
    EXPECT_TRUE(TVOZSkinManager::SaveAs(Second, Skin.get(), Format));

    // Nothing for the default package; a file that cannot move keeps everything as it was.
    TVOZSkinPackage Default;
    EXPECT_FALSE(TVOZSkinManager::SaveAs(Default, Skin.get(), Format));
    TVOZSkinPackage Missing(Path("program/Missing.test"));
    // The source cannot be moved to a backup because it does not exist, so the call fails without
    // writing a file or changing the package's path.
    EXPECT_FALSE(TVOZSkinManager::SaveAs(Missing, Skin.get(), Format));
    EXPECT_EQ(Missing.GetFullPath(), Path("program/Missing.test"));
    EXPECT_FALSE(zoFileExists(Path("profile/Missing.test")));
    // Exactly Old.test and Old.test.bak may remain, which also rules out leftovers from the failed
    // calls. A default-constructed directory_iterator is the end of the range.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FRoot / "profile"),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(SkinManager, FileMasksListEachExtensionOnce)
{
    const UnicodeString Masks = TVOZSkinManager::GetFileMasks();
    // "*.test;" has 7 characters, so a loss of exactly 7 means that it was listed once although
    // two registered formats share the extension.
    EXPECT_EQ(zoStringReplace(Masks, u"*.test;", u"", false, false).size() + 7, Masks.size());
    EXPECT_EQ(Masks.back(), u';');
}
