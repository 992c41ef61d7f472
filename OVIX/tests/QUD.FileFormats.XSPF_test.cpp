/*
 * Checks the XSPF playlist writer, reader and name encoding, mostly by sending playlists through
 * memory streams. WriteFullPlaylist drives the writer through its parts in a working order; its
 * text is compared with a golden file, validated by xmllint and read back field by field.
 * Hand-made documents from Playlist go through ReadText, which gathers entries, summary, settings
 * and preimage in one TReadResult. The tests on moved playlists and base folders need real files,
 * so they work below the FRoot folder of TTestFolder. One test replaces global file hooks and has
 * to put them back.
 */
#include "QUD.FileFormats.XSPF.h"

#include "QUD.FileOps.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"

#include "RTL.Streams.h"

#include "PlaylistTestReceiver.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// OVIX_TEST_DATA_DIR has to be a string literal set by the build, because it is joined to the next
// literal at compile time.
const std::string Fixtures = OVIX_TEST_DATA_DIR "/playlists/";

// The tests fill this by position, so the order of the fields counts. Whatever a test leaves out
// keeps its default: empty texts and the playback flag set.
struct TEntrySpec
{
    const char16_t* FileName;
    const char16_t* Title = u"";
    const char16_t* Link = u"";
    const char16_t* Date = u"";
    bool Playback = true;
};

[[nodiscard]] std::unique_ptr<TQUDPlaylistItem> MakeEntry(const TEntrySpec& ASpec)
{
    // Create hands out a plain pointer; the unique_ptr takes it at once, so callers of MakeEntry
    // own the entry and pass get() to the writer.
    std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
    Item->SetFileName(ASpec.FileName);
    Item->SetValue(qivTitle, ASpec.Title);
    Item->SetValue(qivLink, ASpec.Link);
    Item->SetValue(qivDate, ASpec.Date);
    Item->SetFlag(TQUDPlaylistItem::FlagPlayback, ASpec.Playback);
    return Item;
}

[[nodiscard]] std::string TextOf(TMemoryStream& AStream)
{
    // The length is given explicitly, so the stream needs no terminating zero. The result is a
    // copy and stays valid after the stream is gone.
    return {static_cast<const char*>(AStream.Memory()), size_t(AStream.GetSize())};
}

// The writer's output for a playlist that uses every part of the layout.
[[nodiscard]] std::string WriteFullPlaylist()
{
    TMemoryStream Stream;
    {
        // The inner block destroys the writer before TextOf reads the stream. Stream is declared
        // outside the block because the writer works on it until then.
        const std::unique_ptr<TXSPFWriter> Writer(TXSPFWriter::Create(&Stream, false));
        Writer->SetBasePath(u"/music/");
        // The calls follow the writer's states: header, summary, settings, then groups and
        // entries, preimage and Commit. Settings written before the first entry leave the track
        // list open for later; written after an entry they close it, as
        // AnEntryAfterTheTrackListIsAnError shows.
        Writer->WriteHeader();
        TQUDPlaylistSummary Summary;
        // The angle brackets have to be escaped in the XML; the reading test expects the name to
        // come back unchanged.
        Summary.Name = u"Mix <1>";
        Summary.ID = u"{5E1F}";
        Summary.ContentFiles = 2;
        Writer->WriteSummary(Summary);
        const std::unique_ptr<TZOLIniFileSection> Settings(TZOLIniFileSection::Create(u"SETTINGS"));
        // The value holds an equals sign of its own. The key ends at the first one, so Template
        // reads back as "%Artist = %Title".
        Settings->Add(u"Template=%Artist = %Title");
        Writer->WriteSettings(Settings.get());
        Writer->WriteGroup(u"Rock", false);
        // U+0001 is not a legal character in XML 1.0, and the reading test expects U+FFFD in its
        // place. The escape ends after 01 because the letter O is not a hex digit. The last field
        // clears the playback flag, so that a value other than the default is stored too.
        std::unique_ptr<TQUDPlaylistItem> First =
            MakeEntry({u"/music/a b.mp3", u"Song\x01One", u"http://host/cover.jpg", u"2001", false});
        First->SetValue(qivArtist, u"Artist");
        First->SetValue(qivAlbum, u"Album");
        First->SetValue(qivTrack, u"3/12");
        First->SetValue(qivGenre, u"Rock");
        First->SetBPM(120);
        First->StreamInfo.Duration = 215000;
        First->StreamInfo.Bitrate = 320;
        First->StreamInfo.BitDepth = 16;
        // The joint stereo bit is set on purpose: only the plain count of 2 is expected back from
        // the file.
        First->StreamInfo.Channels = 2 | QUDJointStereo;
        First->StreamInfo.SampleRate = 44100;
        First->SetFileSize(1234567);
        First->SetFileFormat(u"MP3");
        First->SetCustom(u"mine");
        Writer->WriteItem(First.get(), 1);
        // The temporary entry lives until the end of this statement, which covers the whole
        // WriteItem call. Its name has a bare percent sign that must survive encoding, its title
        // is empty, and the index is -1 where the first entry has 1.
        Writer->WriteItem(MakeEntry({u"/other/100%.mp3", u"", u"https://example.com/page"}).get(), -1);
        const std::unique_ptr<TZOLXMLDocument> Preimage(TZOLXMLDocument::Create());
        TZOLXMLNode* Root = Preimage->Add(u"preimage");
        Root->Attributes()->Add(u"class", u"TOVIXPlaylistFoldersPreimage");
        Root->Add(u"paths")->Add(u"path")->SetNodeValue(u"/music/");
        Writer->WritePreimage(Preimage.get());
        Writer->Commit();
    }
    return TextOf(Stream);
}

// Holds everything one read yields. Settings and Preimage stay null when the document has no such
// extension, so tests check them before use.
struct TReadResult
{
    TPlaylistTestReceiver Receiver;
    TQUDPlaylistSummary Summary;
    std::unique_ptr<TZOLIniFileSection> Settings;
    std::unique_ptr<TZOLXMLDocument> Preimage;
};

void ReadInto(TXSPFReader* AReader, TReadResult& AResult)
{
    // Read has to come first: it collects the parts that ReadSettings and ReadPreimage hand out,
    // and without it both throw EOVIXXSPFError. The two results are plain pointers which AResult
    // takes over.
    AReader->Read(&AResult.Summary, &AResult.Receiver);
    AResult.Settings.reset(AReader->ReadSettings());
    AResult.Preimage.reset(AReader->ReadPreimage());
}

[[nodiscard]] std::unique_ptr<TReadResult> ReadText(std::string_view AText)
{
    auto Result = std::make_unique<TReadResult>();
    // The text is copied into the stream's own bytes, so AText only has to live until this line is
    // done. Stream is declared before Reader and is therefore destroyed after it.
    TBytesStream Stream(TBytes(AText.begin(), AText.end()));
    const std::unique_ptr<TXSPFReader> Reader(TXSPFReader::Create(&Stream, false));
    ReadInto(Reader.get(), *Result);
    return Result;
}

// AAttributes go into the root's start tag, AElements before the track list.
[[nodiscard]] std::string Playlist(std::string_view ATracks, std::string_view AAttributes = {},
                                   std::string_view AElements = {})
{
    // The pieces are inserted as they are, without escaping, so callers pass well-formed XML.
    // AAttributes must begin with a blank, since it directly follows the closing quote of the
    // version. The ovix prefix is declared on the root, so fragments may use it without a
    // declaration.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><playlist xmlns=\"http://xspf.org/ns/0/\" "
           "xmlns:ovix=\"https://ovix.invalid/playlist/ns/0/\" version=\"1\"" +
           std::string(AAttributes) + ">" + std::string(AElements) + "<trackList>" + std::string(ATracks) +
           "</trackList></playlist>";
}

[[nodiscard]] std::string Located(const UnicodeString& AName)
{
    return "<location>" + UTF8Encode(TXSPFSchema::EncodeURI(AName, false)) + "</location>";
}

// A schema of the format's version 1 elements, for xmllint.
constexpr char Schema[] = R"(<grammar xmlns="http://relaxng.org/ns/structure/1.0" ns="http://xspf.org/ns/0/"
  datatypeLibrary="http://www.w3.org/2001/XMLSchema-datatypes">
 <start>
  <element name="playlist">
   <attribute name="version"><value>1</value></attribute>
   <optional><attribute><name ns="http://www.w3.org/XML/1998/namespace">base</name><data type="anyURI"/></attribute></optional>
   <interleave>
    <optional><element name="title"><text/></element></optional>
    <optional><element name="creator"><text/></element></optional>
    <optional><element name="annotation"><text/></element></optional>
    <optional><element name="info"><data type="anyURI"/></element></optional>
    <optional><element name="location"><data type="anyURI"/></element></optional>
    <optional><element name="identifier"><data type="anyURI"/></element></optional>
    <optional><element name="image"><data type="anyURI"/></element></optional>
    <optional><element name="date"><data type="dateTime"/></element></optional>
    <optional><element name="license"><data type="anyURI"/></element></optional>
    <optional><element name="attribution"><zeroOrMore><choice>
     <element name="location"><data type="anyURI"/></element>
     <element name="identifier"><data type="anyURI"/></element></choice></zeroOrMore></element></optional>
    <zeroOrMore><ref name="link"/></zeroOrMore>
    <zeroOrMore><ref name="meta"/></zeroOrMore>
    <zeroOrMore><ref name="extension"/></zeroOrMore>
    <element name="trackList"><zeroOrMore><ref name="track"/></zeroOrMore></element>
   </interleave>
  </element>
 </start>
 <define name="track">
  <element name="track">
   <interleave>
    <zeroOrMore><element name="location"><data type="anyURI"/></element></zeroOrMore>
    <zeroOrMore><element name="identifier"><data type="anyURI"/></element></zeroOrMore>
    <optional><element name="title"><text/></element></optional>
    <optional><element name="creator"><text/></element></optional>
    <optional><element name="annotation"><text/></element></optional>
    <optional><element name="info"><data type="anyURI"/></element></optional>
    <optional><element name="image"><data type="anyURI"/></element></optional>
    <optional><element name="album"><text/></element></optional>
    <optional><element name="trackNum"><data type="nonNegativeInteger"/></element></optional>
    <optional><element name="duration"><data type="nonNegativeInteger"/></element></optional>
    <zeroOrMore><ref name="link"/></zeroOrMore>
    <zeroOrMore><ref name="meta"/></zeroOrMore>
    <zeroOrMore><ref name="extension"/></zeroOrMore>
   </interleave>
  </element>
 </define>
 <define name="link"><element name="link"><attribute name="rel"><data type="anyURI"/></attribute><data type="anyURI"/></element></define>
 <define name="meta"><element name="meta"><attribute name="rel"><data type="anyURI"/></attribute><text/></element></define>
 <define name="extension">
  <element name="extension"><attribute name="application"><data type="anyURI"/></attribute>
   <zeroOrMore><choice><ref name="any"/><text/></choice></zeroOrMore></element>
 </define>
 <define name="any">
  <element><anyName/><zeroOrMore><attribute><anyName/></attribute></zeroOrMore>
   <zeroOrMore><choice><ref name="any"/><text/></choice></zeroOrMore></element>
 </define>
</grammar>
)";

// Fixture for tests that need files on disk or the verdict of xmllint, which must be found on the
// path of the shell.
class XSPFFiles : public TTestFolder
{
protected:
    // xmllint's verdict on the text: well-formed, and valid against the schema.
    void ExpectValid(const std::string& AText, const std::string& AName)
    {
        const std::string File = (FRoot / (AName + ".xspf")).string();
        const std::string SchemaFile = (FRoot / "xspf.rng").string();
        // Each unnamed stream is closed at the end of its statement, so both files are complete on
        // disk before xmllint starts. Binary mode keeps the CR LF line ends of the text as
        // written.
        std::ofstream(File, std::ios::binary) << AText;
        std::ofstream(SchemaFile, std::ios::binary) << Schema;
        // The first run checks only that the text is well-formed, the second adds the schema, so a
        // failure shows which of the two went wrong. Any result but 0 fails, which includes a
        // missing xmllint. Its own messages are dropped; the document is printed instead.
        EXPECT_EQ(std::system(("xmllint --noout '" + File + "' 2>/dev/null").c_str()), 0) << AText;
        EXPECT_EQ(std::system(
                      ("xmllint --noout --relaxng '" + SchemaFile + "' '" + File + "' 2>/dev/null").c_str()),
                  0)
            << AText;
    }
};

} // namespace

// ---- Names ----

TEST(XSPFSchema, NamesAreEncodedAsURIsAndDecodedBack)
{
    // A percent sign in a name becomes %25, and characters outside ASCII are encoded byte by byte
    // from their UTF-8 form: U+00F6 gives %C3%B6, and the surrogate pair of U+1F3B5 gives four
    // escapes. Names that already are http addresses pass unchanged, even with a blank in them.
    // The cases with backslashes are written with slashes, so RoundTrips is false and the way back
    // is not compared.
    const struct
    {
        const char16_t* Name;
        bool Relative;
        const char16_t* Encoded;
        bool RoundTrips;
    } Cases[] = {
        {u"/music/a b.mp3", false, u"file:///music/a%20b.mp3", true},
        {u"/music/100%.mp3", false, u"file:///music/100%25.mp3", true},
        {u"sub\\a#1?.mp3", true, u"sub/a%231%3F.mp3", false},
        {u"C:\\Music\\a.mp3", false, u"file:///C:/Music/a.mp3", false},
        {u"Bj\u00F6rk/\U0001F3B5.mp3", true, u"Bj%C3%B6rk/%F0%9F%8E%B5.mp3", true},
        {u"http://host/a b.mp3", false, u"http://host/a b.mp3", true},
        {u"tab\there", true, u"tab%09here", true},
        {u"music/a b.mp3", false, u"music/a%20b.mp3", true},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(TXSPFSchema::EncodeURI(Case.Name, Case.Relative), Case.Encoded) << UTF8Encode(Case.Name);
        if (Case.RoundTrips) {
            EXPECT_EQ(TXSPFSchema::DecodeURI(Case.Encoded), Case.Name) << UTF8Encode(Case.Encoded);
        }
    }
    // Input that the encoder would not produce. The scheme is matched in any case and localhost
    // counts as this machine, but another host keeps the whole URI. "/old/100%.mp3" has a percent
    // sign with no hex digits after it and stays as it is, while "a%20b.mp3" is decoded. An http
    // address keeps its escapes.
    const struct
    {
        const char16_t* URI;
        const char16_t* Decoded;
    } Decoding[] = {
        {u"file:///music/a.mp3", u"/music/a.mp3"},
        {u"FILE://localhost/music/a.mp3", u"/music/a.mp3"},
        {u"file://server/share/a.mp3", u"file://server/share/a.mp3"},
        {u"file:///C:/a.mp3", u"C:/a.mp3"},
        {u"/old/100%.mp3", u"/old/100%.mp3"},
        {u"a%20b.mp3", u"a b.mp3"},
        {u"http://host/a%20b.mp3", u"http://host/a%20b.mp3"},
    };
    for (const auto& Case : Decoding)
        EXPECT_EQ(TXSPFSchema::DecodeURI(Case.URI), Case.Decoded) << UTF8Encode(Case.URI);
}

// ---- Writing ----

TEST_F(XSPFFiles, TheWrittenLayoutMatchesItsGoldenFileAndTheSchema)
{
    const std::string Text = WriteFullPlaylist();
    ASSERT_GT(Text.size(), 3u);
    // The writer puts no UTF-8 byte order mark in front; the declaration is the very first thing
    // and its line ends with CR LF.
    EXPECT_NE(Text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(Text.substr(0, Text.find("\r\n")), "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    // Opened in binary mode so that the line ends are compared too. If the file cannot be opened,
    // Expected stays empty and the comparison fails, because Text is known to be longer than three
    // bytes.
    std::ifstream Golden(Fixtures + "layout.xspf", std::ios::binary);
    std::stringstream Expected;
    Expected << Golden.rdbuf();
    EXPECT_EQ(Text, Expected.str());
    ExpectValid(Text, "full");

    // Without entries the track list is still there, as the format requires.
    TMemoryStream Stream;
    {
        // A playlist with a default summary and no entry. Commit still has to produce the
        // trackList element, since the schema does not make it optional.
        const std::unique_ptr<TXSPFWriter> Writer(TXSPFWriter::Create(&Stream, false));
        Writer->WriteHeader();
        Writer->WriteSummary({});
        Writer->Commit();
    }
    ExpectValid(TextOf(Stream), "empty");
}

TEST(XSPFWriter, AnEntryAfterTheTrackListIsAnError)
{
    TMemoryStream Stream;
    const std::unique_ptr<TXSPFWriter> Writer(TXSPFWriter::Create(&Stream, false));
    Writer->WriteHeader();
    Writer->WriteItem(MakeEntry({u"/a.mp3"}).get(), -1);
    // Settings after an entry close the track list, even when there are none to write and the
    // argument is null. The next WriteItem therefore meets a state it does not accept.
    Writer->WriteSettings(nullptr);
    try {
        Writer->WriteItem(MakeEntry({u"/b.mp3"}).get(), -1);
        // Reached only if the writer takes the entry without complaint. An exception of another
        // type is not caught here and fails the test as well.
        FAIL();
    } catch (const EOVIXXSPFUnexpectedState& E) {
        EXPECT_EQ(E.Message(), u"Unexpected state: 2 (Tracklist is already created)");
    }
}

// ---- Reading ----

TEST(XSPFReader, WhatIsWrittenReadsBack)
{
    // Most values return as they were set. The exceptions are the control character in the title,
    // which comes back as U+FFFD, and the channels, which lose the joint stereo bit.
    const auto Read = ReadText(WriteFullPlaylist());
    EXPECT_EQ(Read->Summary.Name, u"Mix <1>");
    EXPECT_EQ(Read->Summary.ID, u"{5E1F}");
    EXPECT_EQ(Read->Summary.ContentFiles, 2u);
    // The pointers are asserted rather than expected, because the lines after them dereference
    // them and a null would end the whole test program.
    ASSERT_NE(Read->Settings, nullptr);
    EXPECT_EQ(Read->Settings->ReadString(u"Template", u""), u"%Artist = %Title");
    ASSERT_NE(Read->Preimage, nullptr);
    TZOLXMLNode* Root = Read->Preimage->FindNode(u"preimage");
    ASSERT_NE(Root, nullptr);
    EXPECT_EQ(Root->Attributes()->GetValue(u"class"), u"TOVIXPlaylistFoldersPreimage");
    EXPECT_EQ(Root->FindNode(u"paths")->FindNode(u"path")->NodeValue(), u"/music/");

    EXPECT_EQ(Read->Receiver.Groups, std::vector<UnicodeString>{u"+Rock"});
    ASSERT_EQ(Read->Receiver.Items.size(), 2u);
    const auto& [Name, Info, PlaybackIndex] = Read->Receiver.Items[0];
    EXPECT_EQ(Name, u"/music/a b.mp3");
    EXPECT_EQ(PlaybackIndex, 1);
    TQUDPlaylistItem* First = Read->Receiver.Items[0].Item();
    EXPECT_EQ(First->GetValue(qivTitle), u"Song\uFFFDOne");
    EXPECT_EQ(First->GetValue(qivArtist), u"Artist");
    EXPECT_EQ(First->GetValue(qivAlbum), u"Album");
    // The track was set as "3/12"; only the number in front of the slash is compared.
    EXPECT_EQ(First->GetNumberPart(qnpTrackNumber), u"3");
    EXPECT_EQ(First->GetValue(qivDate), u"2001");
    EXPECT_EQ(First->GetValue(qivLink), u"http://host/cover.jpg");
    EXPECT_EQ(First->GetBPM(), 120);
    EXPECT_EQ(First->StreamInfo.Duration, 215000u);
    EXPECT_EQ(First->StreamInfo.Bitrate, 320);
    EXPECT_EQ(First->StreamInfo.BitDepth, 16);
    EXPECT_EQ(First->StreamInfo.Channels, 2);
    EXPECT_EQ(First->StreamInfo.SampleRate, 44100u);
    EXPECT_EQ(First->GetFileSize(), 1234567);
    EXPECT_EQ(First->StoredFileFormat(), u"MP3");
    EXPECT_EQ(First->GetCustom(), u"mine");
    EXPECT_FALSE(First->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(Read->Receiver.Items[1].FileName, u"/other/100%.mp3");
    EXPECT_TRUE(Read->Receiver.Items[1].Item()->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(Read->Receiver.Items[1].PlaybackIndex, -1);
}

TEST(XSPFReader, LinksDatesStatesAndGroups)
{
    // Three tracks with gaps and bad values. The first has no track extension, so its playback
    // flag stays set, and its link comes from info; the second takes its link from image. State 10
    // clears the playback flag and state 1 leaves it set. Numbers that cannot be read do not stop
    // the read: queueIndex "x" gives -1, size "big" gives 0 and duration "soon" gives 0. The
    // element of a foreign namespace is skipped.
    const auto Read = ReadText(Playlist(
        "<track><location>/a.mp3</location><meta rel=\"year\">1999</meta><info>http://page/</info>"
        "<extension "
        "application=\"https://ovix.invalid/playlist/group/0\"><ovix:title>G</ovix:title></extension>"
        "</track>"
        "<track><location>/b.mp3</location><image>http://host/b.png</image>"
        "<extension application=\"https://ovix.invalid/playlist/track/0\"><ovix:state>10</ovix:state>"
        "<ovix:queueIndex>x</ovix:queueIndex><ovix:size>big</ovix:size></extension>"
        "<extension application=\"https://ovix.invalid/playlist/group/0\"><ovix:title>H</ovix:title>"
        "<ovix:state>2</ovix:state></extension></track>"
        "<track><location>/c.mp3</location><duration>soon</duration>"
        "<extension "
        "application=\"https://ovix.invalid/playlist/track/0\"><ovix:state>1</ovix:state></extension>"
        "<other:x xmlns:other=\"urn:o\">skipped</other:x></track>"));
    // The receiver notes each group with a sign in front. Group G has no state and arrives with a
    // minus, group H has state 2 and arrives with a plus.
    EXPECT_EQ(Read->Receiver.Groups, (std::vector<UnicodeString>{u"-G", u"+H"}));
    ASSERT_EQ(Read->Receiver.Items.size(), 3u);
    TQUDPlaylistItem* A = Read->Receiver.Items[0].Item();
    TQUDPlaylistItem* B = Read->Receiver.Items[1].Item();
    TQUDPlaylistItem* C = Read->Receiver.Items[2].Item();
    EXPECT_EQ(A->GetValue(qivDate), u"1999");
    EXPECT_EQ(A->GetValue(qivLink), u"http://page/");
    EXPECT_TRUE(A->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(B->GetValue(qivLink), u"http://host/b.png");
    EXPECT_FALSE(B->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(Read->Receiver.Items[1].PlaybackIndex, -1);
    EXPECT_EQ(B->GetFileSize(), 0);
    EXPECT_TRUE(C->HasFlag(TQUDPlaylistItem::FlagPlayback));
    EXPECT_EQ(C->StreamInfo.Duration, 0u);
    // Without extensions there are no settings and no preimage.
    EXPECT_EQ(Read->Settings, nullptr);
    EXPECT_EQ(Read->Preimage, nullptr);
}

TEST(XSPFReader, CollectedPartsNeedARead)
{
    // An empty stream is enough, because Read is never called and the exceptions come from asking
    // for the parts too early.
    TBytesStream Stream(TBytes{});
    const std::unique_ptr<TXSPFReader> Reader(TXSPFReader::Create(&Stream, false));
    EXPECT_THROW((void)Reader->ReadPreimage(), EOVIXXSPFError);
    EXPECT_THROW((void)Reader->ReadSettings(), EOVIXXSPFError);
    // This block checks the message only. It would pass silently if nothing were thrown, which the
    // EXPECT_THROW lines before it rule out.
    try {
        (void)Reader->ReadSettings();
    } catch (const EOVIXXSPFError& E) {
        EXPECT_EQ(E.Message(), u"Content was not loaded");
    }
}

TEST(XSPFReader, ASecondPreimageRootEndsTheRead)
{
    const std::string Text = Playlist("<track><location>/a.mp3</location></track>");
    // Cuts off the closing playlist tag, adds a preimage extension with two root elements, a and
    // b, and closes the document again. An XML document can have one root only.
    const std::string Doubled = Text.substr(0, Text.size() - std::string("</playlist>").size()) +
                                "<extension application=\"https://ovix.invalid/playlist/preimage/0\"><a/><b/>"
                                "</extension></playlist>";
    // ReadText calls both Read and ReadPreimage, so the test holds whichever of them raises the
    // error.
    EXPECT_THROW((void)ReadText(Doubled), EZOLXMLDocument);
}

TEST(XSPFReader, EntriesOfAContainerRoundTripUnderTheirVirtualNames)
{
    struct THooks
    {
        // Takes a virtual name apart. "/cd.flac:Track 2" gives the range 180.5 to 400 and shortens
        // AFileName to "/cd.flac"; a name without that beginning is left alone and gives false.
        static bool Split(UnicodeString& AFileName, double& AStart, double& AFinish)
        {
            if (!AFileName.starts_with(u"/cd.flac:")) return false;
            AStart = AFileName.ends_with(u"2") ? 180.5 : 0;
            AFinish = AFileName.ends_with(u"2") ? 400 : 180.5;
            AFileName = u"/cd.flac";
            return true;
        }
        // The way back, from a container and a position to a virtual name. Any position above 100
        // counts as the second track, so it need not match the clip start exactly.
        static bool Find(const UnicodeString& AFileName, double APosition, UnicodeString& APart)
        {
            if (AFileName != u"/cd.flac") return false;
            APart = APosition > 100 ? u"/cd.flac:Track 2" : u"/cd.flac:Track 1";
            return true;
        }
    };
    // The hooks are global and other tests in the same process see them, so the former values are
    // kept for the end. The checks in between are EXPECT, which do not leave the function; an
    // ASSERT there would skip the restoring when it fails.
    const TQUDFileClippingHook SavedSplit = QUDFileClippingHook;
    const TQUDFilePartHook SavedFind = QUDFilePartHook;
    QUDFileClippingHook = &THooks::Split;
    QUDFilePartHook = &THooks::Find;
    TMemoryStream Stream;
    {
        const std::unique_ptr<TXSPFWriter> Writer(TXSPFWriter::Create(&Stream, false));
        Writer->WriteHeader();
        Writer->WriteItem(MakeEntry({u"/cd.flac:Track 2"}).get(), -1);
        Writer->Commit();
    }
    const std::string Text = TextOf(Stream);
    // The location names the real file, so that the URI alone leads to the container. The virtual
    // name and the clip range go into separate elements.
    EXPECT_NE(Text.find("<location>file:///cd.flac</location>"), std::string::npos) << Text;
    EXPECT_NE(Text.find("<ovix:fileURI>/cd.flac:Track 2</ovix:fileURI>"), std::string::npos);
    EXPECT_NE(Text.find("<ovix:clipStart>180.5</ovix:clipStart>"), std::string::npos);
    EXPECT_NE(Text.find("<ovix:clipFinish>400</ovix:clipFinish>"), std::string::npos);
    EXPECT_EQ(ReadText(Text)->Receiver.Names(), std::vector<UnicodeString>{u"/cd.flac:Track 2"});
    // An older file with the clip start only is matched through the container.
    const std::string WithoutURI =
        Playlist("<track><location>file:///cd.flac</location>"
                 "<extension application=\"https://ovix.invalid/playlist/track/0\">"
                 "<ovix:clipStart>181</ovix:clipStart></extension></track>");
    // There is no fileURI here, so the name comes from the Find hook: 181 is above 100, which
    // gives "/cd.flac:Track 2".
    EXPECT_EQ(ReadText(WithoutURI)->Receiver.Names(), std::vector<UnicodeString>{u"/cd.flac:Track 2"});
    QUDFileClippingHook = SavedSplit;
    QUDFilePartHook = SavedFind;
}

TEST_F(XSPFFiles, AMovedPlaylistFindsItsMusicInTheNewFolder)
{
    // From is the folder the playlist says it was saved in, To the one it now lies in. In the
    // third case only a.mp3 is still in the old folder, yet sub/b.mp3 is expected there as well:
    // the entries move together or not at all.
    const struct
    {
        const char* From;
        const char* To;
        bool FromStillHasIt;
        const char* Expected;
    } Cases[] = {{"old", "new", false, "new"}, {"new", "old", false, "old"}, {"old", "new", true, "old"}};
    for (const auto& Case : Cases) {
        // The cases swap the roles of the two folders. A file left by the case before would look
        // like music still present in the From folder and change the result.
        std::filesystem::remove_all(FRoot / "old");
        std::filesystem::remove_all(FRoot / "new");
        Put(std::string(Case.To) + "/a.mp3");
        Put(std::string(Case.To) + "/sub/b.mp3");
        if (Case.FromStillHasIt) Put(std::string(Case.From) + "/a.mp3");
        const UnicodeString From = At(std::string(Case.From) + "/");
        // The playlist names its own former place in a location element before the track list,
        // which tells the reader where From was. The third entry lies outside that folder and must
        // keep its path.
        Put(std::string(Case.To) + "/list.xspf",
            Playlist("<track>" + Located(From + u"a.mp3") + "</track><track>" + Located(From + u"sub/b.mp3") +
                         "</track><track>" + Located(u"/elsewhere/c.mp3") + "</track>",
                     {}, Located(From + u"list.xspf")));
        // Created from a file name and not a stream, so that the reader knows the folder the
        // playlist lies in now.
        const std::unique_ptr<TXSPFReader> Reader(
            TXSPFReader::Create(At(std::string(Case.To) + "/list.xspf")));
        TReadResult Result;
        ReadInto(Reader.get(), Result);
        const UnicodeString Folder = At(std::string(Case.Expected) + "/");
        EXPECT_EQ(Result.Receiver.Names(),
                  (std::vector<UnicodeString>{Folder + u"a.mp3", Folder + u"sub/b.mp3", u"/elsewhere/c.mp3"}))
            << Case.From << " -> " << Case.To;
    }
}

TEST_F(XSPFFiles, ABaseFolderIsTriedFirstForRelativeEntries)
{
    // Both folders have an a.mp3, so the result shows which one is preferred. "x y.mp3" is in
    // neither of them and still resolves to the base folder, with %20 decoded.
    Put("base/a.mp3");
    Put("list/a.mp3");
    const std::string Text =
        Playlist("<track><location>a.mp3</location></track><track><location>x%20y.mp3</location></track>",
                 " xml:base=\"" + UTF8Encode(TXSPFSchema::EncodeURI(At("base/"), false)) + "\"");
    Put("list/list.xspf", Text);
    const std::unique_ptr<TXSPFReader> Reader(TXSPFReader::Create(At("list/list.xspf")));
    TReadResult Result;
    ReadInto(Reader.get(), Result);
    EXPECT_EQ(Result.Receiver.Names(), (std::vector<UnicodeString>{At("base/a.mp3"), At("base/x y.mp3")}));
}

TEST(XSPFFormats, TheRegistryKnowsTheFormatByExtensionAndContent)
{
    const TQUDPlaylistFormats::TFormatInfo* Info = TQUDPlaylistFormats::FindByExtension(u".xspf");
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(Info->Description, u"XML Sharable Playlists");
    const std::string Text = Playlist("<track><location>/a.mp3</location></track>");
    // The stream carries no file name, so the format can be recognised by its content alone.
    TBytesStream Stream(TBytes(Text.begin(), Text.end()));
    TQUDPlaylistReader* Reader = nullptr;
    ASSERT_TRUE(TQUDPlaylistFormats::CreateReaderForStream(&Stream, Reader));
    // The reader arrives through a plain out parameter and is owned from here on. Owner is
    // declared after Stream and is destroyed before it.
    const std::unique_ptr<TQUDPlaylistReader> Owner(Reader);
    EXPECT_NE(dynamic_cast<TXSPFReader*>(Reader), nullptr);
}

TEST(XSPFReader, ReadersOnSeveralThreadsShareTheLoaderTable)
{
    const std::string Text = WriteFullPlaylist();
    std::vector<std::thread> Threads;
    std::atomic<Integer> Good = 0;
    for (Integer T = 0; T < 4; ++T)
        Threads.emplace_back([&, T] {
            for (Integer I = 0; I < 20; ++I) {
                // Names of their own in each document, which no other read may see.
                const std::string Mine = Playlist("<track><location>/a.mp3</location><x" + std::to_string(T) +
                                                  "_" + std::to_string(I) + "/></track>");
                // The unknown x element must not disturb the entry count. Threads only count their
                // good reads, and the one check is made after joining: 4 threads with 20 rounds
                // each give 80.
                if (ReadText(Text)->Receiver.Items.size() == 2 && ReadText(Mine)->Receiver.Items.size() == 1)
                    ++Good;
            }
        });
    for (std::thread& Thread : Threads)
        Thread.join();
    EXPECT_EQ(Good, 80);
}
