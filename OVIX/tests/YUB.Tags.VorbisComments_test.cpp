/*
 * Builds comment structures byte by byte, loads them into tags, saves the tags and compares the
 * bytes or fields that come out. Structure, PictureBlock and PngBytes make input without using the
 * code under test, and CommentsOf takes saved output apart, so an error shared by the loader and
 * the saver can't cancel itself out. Load and Save wrap the tag's stream calls. Lengths in the
 * comment structure are little-endian while those inside a picture block are big-endian, hence the
 * two integer helpers.
 */
#include "YUB.FileFormats.FLAC.h"

#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Strings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string Little32(Cardinal AValue)
{
    return {char(AValue), char(AValue >> 8), char(AValue >> 16), char(AValue >> 24)};
}

std::string Big32(Cardinal AValue)
{
    return {char(AValue >> 24), char(AValue >> 16), char(AValue >> 8), char(AValue)};
}

// Layout: vendor length, vendor, comment count, then a length and the bytes of each comment. No
// framing byte follows; the packet test appends that itself.
std::string Structure(const std::string& AVendor, const std::vector<std::string>& AComments)
{
    std::string Result = Little32(Cardinal(AVendor.size())) + AVendor + Little32(Cardinal(AComments.size()));
    for (const std::string& Comment : AComments)
        Result += Little32(Cardinal(Comment.size())) + Comment;
    return Result;
}

// The comments of a structure, after the vendor.
std::vector<std::string> CommentsOf(const std::string& AData, std::string* AVendor = nullptr)
{
    // The Byte casts matter: where char is signed, a byte of 0x80 or more would otherwise
    // sign-extend and corrupt the higher bits. Nothing is bounds-checked here, so the input must
    // be well formed.
    const auto Number = [&](size_t AAt) {
        return Cardinal(Byte(AData[AAt])) | Cardinal(Byte(AData[AAt + 1])) << 8 |
               Cardinal(Byte(AData[AAt + 2])) << 16 | Cardinal(Byte(AData[AAt + 3])) << 24;
    };
    // At is the offset just past the vendor: for "vendor x" it is 4 + 8 = 12, where the count
    // starts.
    size_t At = 4 + Number(0);
    if (AVendor) *AVendor = AData.substr(4, At - 4);
    const Cardinal Count = Number(At);
    At += 4;
    std::vector<std::string> Result;
    for (Cardinal I = 0; I < Count; ++I) {
        const Cardinal Length = Number(At);
        Result.push_back(AData.substr(At + 4, Length));
        At += 4 + Length;
    }
    // Bytes left over after the last comment, such as a stray framing byte, fail the calling test.
    EXPECT_EQ(At, AData.size());
    return Result;
}

// The explicit length of 32 is needed because the literal holds zero bytes, at which a plain C
// string would end. AColour becomes byte 33 and is all that tells two images apart.
std::string PngBytes(char AColour)
{
    return std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4", 32) +
           AColour;
}

// The 16 zero bytes stand where the format keeps width, height, depth and colour count. With empty
// MIME type and description the data starts at offset 32, which the truncated cases below rely on.
std::string PictureBlock(Cardinal AType, const std::string& AMime, const std::string& ADescription,
                         const std::string& AData)
{
    return Big32(AType) + Big32(Cardinal(AMime.size())) + AMime + Big32(Cardinal(ADescription.size())) +
           ADescription + std::string(16, '\0') + Big32(Cardinal(AData.size())) + AData;
}

std::string Base64(const std::string& ABytes)
{
    const auto Text = TZOLMimecode::EncodeToStream(ABytes.data(), Integer(ABytes.size()));
    return {static_cast<const char*>(Text->Memory()), size_t(Text->GetSize())};
}

// An empty string means the tag has no art.
std::string ArtOf(TYUBTag* ATag)
{
    IZOLDataContainer* Art = ATag->GetAlbumArt().get();
    return Art ? std::string(static_cast<const char*>(Art->GetData()), size_t(Art->GetDataSize()))
               : std::string();
}

// The tag is owned before parsing starts, so it is freed when LoadComments throws. A test that
// looks at a half-read tag therefore can't use this helper.
template <class T = TYUBTagVorbisComments> std::unique_ptr<T> Load(const std::string& AData)
{
    std::unique_ptr<T> Tag(T::Create());
    TCustomMemoryStream Stream(AData.data(), Int64(AData.size()));
    Tag->LoadComments(&Stream, Stream.GetSize());
    return Tag;
}

std::string Save(TYUBTagVorbisComments* ATag)
{
    TMemoryStream Stream;
    ATag->SaveComments(&Stream);
    return {static_cast<const char*>(Stream.Memory()), size_t(Stream.GetSize())};
}

} // namespace

TEST(YUBTagVorbisComments, ReadsAndWritesTheFieldsByTheMap)
{
    // Eleven comments go in. NOEQUALS has no separator and is dropped; "=value" is kept as a
    // custom field with an empty name; MY_FIELD splits at its first equals sign, leaving "a=b" as
    // the value.
    const std::string Data = Structure("vendor x", {"ARTIST=A", "artist=B", "Year=1999", "NOEQUALS", "=value",
                                                    "TITLE=T\xC3\xADtulo", "TRACKTOTAL=12", "TrackNumber=3",
                                                    "UNSYNCEDLYRICS=la", "Rating=80", "MY_FIELD=a=b"});
    auto Tag = Load(Data);
    EXPECT_EQ(Tag->Vendor, "vendor x");
    EXPECT_EQ(Tag->TagSize, Data.size());
    EXPECT_EQ(Tag->GetValue(qivArtist), u"A;B");
    EXPECT_EQ(Tag->GetValue(qivDate), u"1999");
    EXPECT_EQ(Tag->GetValue(qivTitle), u"T\u00EDtulo");
    EXPECT_EQ(Tag->GetNumberPart(qnpTrackTotal), u"12");
    EXPECT_EQ(Tag->GetNumberPart(qnpTrackNumber), u"3");
    EXPECT_EQ(Tag->GetValue(qivLyrics), u"la");
    // Ratings in the file run to 100 and those in the tag to 5, so 80 / 20 gives 4.
    EXPECT_EQ(Tag->Rating, 4);
    ASSERT_EQ(Tag->CustomFields()->Count(), 2);
    EXPECT_EQ(Tag->CustomFields()->Items(0)->Name, "");
    EXPECT_EQ(Tag->CustomFields()->Items(0)->Value, "value");
    EXPECT_EQ(Tag->CustomFields()->Items(1)->Value, "a=b");

    std::string Vendor;
    const std::vector<std::string> Written = CommentsOf(Save(Tag.get()), &Vendor);
    EXPECT_EQ(Vendor, "vendor x");
    // Keys read under another name than the map's stay under it; a difference in case alone is none.
    for (const char* Expected :
         {"Artist=A", "Artist=B", "Year=1999", "=value", "Rating=80", "MY_FIELD=a=b", "Title=T\xC3\xADtulo",
          "TRACKTOTAL=12", "TrackNumber=3", "UNSYNCEDLYRICS=la"})
        EXPECT_NE(std::ranges::find(Written, std::string(Expected)), Written.end()) << Expected;
    // Ten are left of eleven, NOEQUALS being the one lost. The joined "A;B" is split again into
    // two Artist comments.
    EXPECT_EQ(Written.size(), 10u);
}

TEST(YUBTagVorbisComments, Ratings)
{
    // Values up to 5 are taken as they are, larger ones divided by 20. Halves go to the even
    // neighbour: 50 gives 2.5 and then 2, 70 gives 3.5 and then 4. Text that isn't a number gives
    // 0, and 1e9 is held at the SmallInt maximum.
    const std::pair<const char*, SmallInt> Cases[] = {{"60", 3}, {"50", 2},     {"70", 4}, {"3", 3},
                                                      {"5", 5},  {"100", 5},    {"x", 0},  {"0", 0},
                                                      {"", 0},   {"1e9", 32767}};
    for (const auto& [Text, Rating] : Cases)
        EXPECT_EQ(Load(Structure("", {std::string("RATING=") + Text}))->Rating, Rating) << Text;
    auto Tag = Load(Structure("", {}));
    // A tag without a rating writes no comment at all, not "Rating=0".
    EXPECT_TRUE(CommentsOf(Save(Tag.get())).empty());
    Tag->Rating = 2;
    EXPECT_EQ(CommentsOf(Save(Tag.get())), std::vector<std::string>{"Rating=40"});
}

TEST(YUBTagVorbisComments, CountsAndLengthsBeyondTheDataFail)
{
    // In turn: a vendor longer than the data, a huge count whose first comment length reads as
    // 0x78787878 from the x bytes, a second comment claiming 100 bytes where 3 remain, and a
    // missing count.
    const std::string Cases[] = {
        Little32(5) + "abc",
        Structure("v", {}).substr(0, 5) + Little32(0xFFFFFFFF) + std::string(1000, 'x'),
        Little32(0) + Little32(2) + Little32(3) + "A=B" + Little32(100) + "X=Y",
        Little32(0),
    };
    for (const std::string& Data : Cases)
        EXPECT_THROW(Load(Data), EReadError) << Data.size();
    // What was read before the error stays.
    EXPECT_THROW(
        {
            std::unique_ptr<TYUBTagVorbisComments> Tag(TYUBTagVorbisComments::Create());
            const std::string Data = Little32(0) + Little32(2) + Little32(3) + "A=B" + Little32(100);
            TCustomMemoryStream Stream(Data.data(), Int64(Data.size()));
            try {
                // The inner try sits inside the tag's scope so that the fields can be checked
                // while the tag still exists; the rethrow then satisfies EXPECT_THROW.
                Tag->LoadComments(&Stream, Stream.GetSize());
            } catch (const EReadError&) {
                EXPECT_EQ(Tag->CustomFields()->Items(0)->Value, "B");
                throw;
            }
        },
        EReadError);
}

TEST(YUBTagVorbisComments, Pictures)
{
    const std::string Red = PngBytes('r'), Blue = PngBytes('b');
    // A type-0 "back" picture is a back cover: it does not replace the cover read before it.
    auto Tag =
        Load(Structure("", {"CoverArt=" + Base64(Red),
                            "METADATA_BLOCK_PICTURE=" + Base64(PictureBlock(0, "image/png", "back", Blue))}));
    EXPECT_EQ(ArtOf(Tag.get()), Red);
    // It is the art when there is none; a front cover replaces it; a damaged block leaves it.
    Tag = Load(Structure("", {"metadata_block_picture=" + Base64(PictureBlock(4, "image/png", "", Blue))}));
    EXPECT_EQ(ArtOf(Tag.get()), Blue);
    // Blue comes first as type 4, then the description "FRONT" makes the type-0 Red a front cover,
    // which replaces it. The third block has 18 of its 33 image bytes and the fourth isn't Base64,
    // so Red stays.
    Tag = Load(Structure("", {"METADATA_BLOCK_PICTURE=" + Base64(PictureBlock(4, "image/png", "", Blue)),
                              "METADATA_BLOCK_PICTURE=" + Base64(PictureBlock(0, "", "FRONT", Red)),
                              "METADATA_BLOCK_PICTURE=" + Base64(PictureBlock(3, "", "", Blue).substr(0, 50)),
                              "METADATA_BLOCK_PICTURE=not base64!"}));
    EXPECT_EQ(ArtOf(Tag.get()), Red);

    struct TCase
    {
        std::string Block;
        bool Read;
        Cardinal Type;
    };
    // A type of 0 is refined by the description, whatever its case: "Leaflet" gives 5, "front" 3,
    // and an unknown word leaves 0. MIME types are accepted up to 512 bytes; 513 is refused, for
    // descriptions too. A block without image data is refused as well.
    const TCase Cases[] = {
        {PictureBlock(0, "image/png", "Leaflet", Red), true, 5},
        {PictureBlock(0, "image/png", "front", Red), true, 3},
        {PictureBlock(0, "image/png", "other", Red), true, 0},
        {PictureBlock(3, std::string(512, 'm'), "", Red), true, 3},
        {PictureBlock(3, std::string(513, 'm'), "", Red), false, 3},
        {PictureBlock(3, "", std::string(513, 'd'), Red), false, 3},
        {PictureBlock(3, "", "", ""), false, 3},
        {PictureBlock(3, "", "", Red).substr(0, 40), false, 3},
        {Big32(3) + Big32(0xFFFFFFFF), false, 3},
        {"", false, 0},
    };
    for (const TCase& Case : Cases) {
        Cardinal Type = 0;
        TInterfacePtr<IZOLDataContainer> Image;
        TCustomMemoryStream Stream(Case.Block.data(), Int64(Case.Block.size()));
        EXPECT_EQ(TYUBTagVorbisPicture::Read(&Stream, Stream.GetSize(), Type, Image), Case.Read)
            << Case.Block.size();
        // The type is checked for refused blocks too: it is read before the lengths, so it is set
        // even when Read returns false. Only the empty block leaves the initial 0.
        EXPECT_EQ(Type, Case.Type) << Case.Block.size();
        EXPECT_EQ(bool(Image), Case.Read);
    }

    // Written as a front cover with the image's MIME type; the comment's length counts the name.
    Tag = Load(Structure("", {"CoverArt=" + Base64(Red)}));
    const std::string Saved = Save(Tag.get());
    const std::vector<std::string> Written = CommentsOf(Saved);
    ASSERT_EQ(Written.size(), 1u);
    // 23 is the length of "METADATA_BLOCK_PICTURE=", so Text is the bare Base64.
    const std::string Text = Written[0].substr(23);
    EXPECT_EQ(Written[0].substr(0, 23), "METADATA_BLOCK_PICTURE=");
    EXPECT_NE(Saved.find(Little32(Cardinal(Text.size() + 23))), std::string::npos);
    TMemoryStream Block;
    ASSERT_TRUE(TZOLMimecode::DecodeToStream(Text, &Block));
    // CoverArt carries no MIME type, so "image/png" here has to come from the image bytes.
    EXPECT_EQ(std::string(static_cast<const char*>(Block.Memory()), size_t(Block.GetSize())),
              PictureBlock(3, "image/png", "", Red));
}

TEST(YUBTagVorbisComments, JpegIsWrittenAsImageJpeg)
{
    TMemoryStream Stream;
    TYUBTagVorbisPicture::Write(&Stream, "abc", 3, u"image/jpg");
    EXPECT_EQ(std::string(static_cast<const char*>(Stream.Memory()), size_t(Stream.GetSize())),
              PictureBlock(3, "image/jpeg", "", "abc"));
    // Without image data nothing is written, not even a header.
    TMemoryStream Empty;
    TYUBTagVorbisPicture::Write(&Empty, "", 0, u"image/png");
    EXPECT_EQ(Empty.GetSize(), 0);
}

TEST(YUBTagVorbisComments, PacketsVendorsAndDeletion)
{
    auto Tag = Load(Structure("", {"TITLE=T"}));
    EXPECT_EQ(Tag->Vendor, "");
    const auto Packet = Tag->BuildPacket("\x03vorbis");
    const std::string Bytes(static_cast<const char*>(Packet->Memory()), size_t(Packet->GetSize()));
    EXPECT_EQ(Packet->GetPosition(), 0);
    // The packet is the given prefix, the structure and a closing framing byte of 1, with the
    // stream rewound for the caller.
    EXPECT_EQ(Bytes, "\x03vorbis" + Structure("", {"Title=T"}) + "\x01");

    auto Flac = Load<TYUBTagFLAC>(Structure("", {"TITLE=T", "COMMENT=x", "TRACKTOTAL=9", "TotalDiscs=2"}));
    std::string Vendor;
    // The vector comparison fixes the order too, which isn't that of the input. The FLAC tag
    // writes one comment value under both Comment and Description, and puts a default vendor in
    // place of an empty one.
    EXPECT_EQ(
        CommentsOf(Save(Flac.get()), &Vendor),
        (std::vector<std::string>{"TotalDiscs=2", "TRACKTOTAL=9", "Comment=x", "Title=T", "Description=x"}));
    EXPECT_EQ(Vendor, "reference libFLAC 1.1.0 20030126");

    Tag->DeleteTagOnSave = true;
    Tag->Vendor = "kept";
    // Deleting removes the comments but still writes a valid structure: the vendor and a count of
    // 0, 12 bytes here.
    EXPECT_EQ(Save(Tag.get()), Structure("kept", {}));

    auto Copy = std::unique_ptr<TYUBTagVorbisComments>(TYUBTagVorbisComments::Create());
    Copy->Assign(Tag.get());
    EXPECT_EQ(Copy->Vendor, "kept");
    EXPECT_EQ(Copy->TagName, u"Vorbis");
}
