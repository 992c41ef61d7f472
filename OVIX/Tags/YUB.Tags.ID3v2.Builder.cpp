// TYUBTagID3v2Builder: the version 2.3 form of a tag.

#include "YUB.Tags.ID3v2.h"

#include "YUB.PredefinedValues.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest size of a written tag, header included; the part the frames don't fill is zero
// padding, which leaves room for later edits.
constexpr Cardinal MinTagSize = 4096;
// An old tag up to this size is kept when the new one fits, so that the audio stays in place.
constexpr Cardinal KeptTagSizeLimit = 102400;

// The text in little-endian UTF-16 behind a byte-order mark, without the encoding byte, which
// stands once at the start of a frame and not before every string.
const RawByteString MarkedUTF16(UnicodeStringView AText)
{
    return TID3v2Encoding::Encode(AText, TID3v2Encoding::eoByteOrderMark);
}

UnicodeString Replaced(const UnicodeString& AText, Char AFrom, Char ATo)
{
    UnicodeString Result = AText;
    std::ranges::replace(Result, AFrom, ATo);
    return Result;
}

// A text frame read from a 2.4 tag in UTF-8 (encoding 3, which 2.3 lacks) in UTF-16 with marks.
RawByteString AsVersion3(std::string_view AName, const RawByteString& AValue)
{
    // Values are split at their zero characters so that each part gets its own mark: 03 'a' 00 'b'
    // becomes 01, FF FE 61 00, 00 00, FF FE 62 00. Frames whose name doesn't start with T, and
    // other encodings, pass unchanged.
    if (AName[0] != 'T' || AValue.empty() || AValue[0] != '\x03') return AValue;
    RawByteString Result = "\x01";
    UnicodeString First, Rest = zoDecodeUTF8(std::string_view(AValue).substr(1));
    for (size_t Nul; (Nul = Rest.find(u'\0')) != UnicodeString::npos; Rest.erase(0, Nul + 1))
        Result += MarkedUTF16(UnicodeStringView(Rest).substr(0, Nul)) + std::string(2, '\0');
    return Result + MarkedUTF16(Rest);
}

} // namespace

// Collects the frames in FFrames first, because the header in front of them needs the final size.
// AOldSize is the size of the tag being replaced, 0 for none.
RawByteString TYUBTagID3v2Builder::Build(Cardinal AOldSize)
{
    const UnicodeString& Comment = FTag->GetValue(qivComment);
    if (!Comment.empty()) AddComment(ID3v2FrameID("COMM"), u"", Comment);
    if (!FTag->GetValue(qivCatalog).empty())
        AddComment(ID3v2FrameID("COMM"), u"Catalog Number", FTag->GetValue(qivCatalog));
    // The bytes are chosen to survive the reader's Rating / 63 + 1: 1, 64, 128, 196 and 255 come
    // back as 1 to 5. A rating outside that range writes no frame.
    if (FTag->Rating >= 1 && FTag->Rating <= 5) {
        static constexpr Byte Ratings[] = {1, 64, 128, 196, 255};
        AddFrame(ID3v2FrameID("POPM"),
                 std::string("Windows Media Player 9 Series") + '\0' + char(Ratings[FTag->Rating - 1]));
    }
    // The reader expects bare little-endian UTF-16 behind the owner's zero byte, hence option 0:
    // no encoding byte and no mark. The mood is written again as TMOO below.
    if (!FTag->GetValue(qivMood).empty())
        AddFrame(ID3v2FrameID("PRIV"), std::string("WM/Mood") + '\0' +
                                           TID3v2Encoding::Encode(FTag->GetValue(qivMood), 0) +
                                           std::string(2, '\0'));
    AddText(ID3v2FrameID("TALB"), FTag->GetValue(qivAlbum));
    if (FTag->GetPartOfCompilation()) AddText(ID3v2FrameID("TCMP"), u"1");
    AddText(ID3v2FrameID("TCOM"), Replaced(FTag->GetValue(qivComposer), u';', u'/'));
    AddGenre();
    AddText(ID3v2FrameID("TCOP"), FTag->GetValue(qivCopyright));
    AddText(ID3v2FrameID("TENC"), FTag->GetValue(qivEncodedBy));
    AddText(ID3v2FrameID("TEXT"), Replaced(FTag->GetValue(qivLyricist), u';', u'/'));
    AddText(ID3v2FrameID("TIT2"), FTag->GetValue(qivTitle));
    AddText(ID3v2FrameID("TMOO"), FTag->GetValue(qivMood));
    // Artists are separated by zero characters, not by '/', as the reader doesn't split TPE1 and
    // TPE2 at a slash: an artist "A/B" stays one name.
    AddText(ID3v2FrameID("TPE1"), Replaced(FTag->GetValue(qivArtist), u';', u'\0'));
    AddText(ID3v2FrameID("TPE2"), Replaced(FTag->GetValue(qivAlbumArtist), u';', u'\0'));
    AddText(ID3v2FrameID("TPE3"), FTag->GetValue(qivConductor));
    AddText(ID3v2FrameID("TPOS"), FTag->GetValue(qivDisk));
    AddText(ID3v2FrameID("TPUB"), Replaced(FTag->GetValue(qivPublisher), u';', u'/'));
    AddText(ID3v2FrameID("TRCK"), FTag->GetValue(qivTrack));
    AddText(ID3v2FrameID("TSRC"), FTag->GetValue(qivISRC));
    AddText(ID3v2FrameID("TKEY"), FTag->GetValue(qivKey));
    AddUserText("replaygain_album_gain", FTag->GetValue(qivAlbumGain), false);
    AddUserText("replaygain_album_peak", FTag->GetValue(qivAlbumPeak), false);
    AddUserText("replaygain_track_gain", FTag->GetValue(qivTrackGain), false);
    AddUserText("replaygain_track_peak", FTag->GetValue(qivTrackPeak), false);
    // Read back through the base map's key, so that a save keeps it.
    AddUserText("CueSheet", FTag->GetValue(qivCueSheet), true);
    AddText(ID3v2FrameID("TYER"), FTag->GetValue(qivDate));
    if (!FTag->GetValue(qivLyrics).empty()) AddComment(ID3v2FrameID("USLT"), u"", FTag->GetValue(qivLyrics));
    if (!FTag->GetValue(qivLink).empty())
        AddFrame(ID3v2FrameID("WXXX"), std::string(2, '\0') + ID3v2EncodeLink(FTag->GetValue(qivLink)));
    if (FTag->GetBPM() > 0) AddText(ID3v2FrameID("TBPM"), IntToStr(Integer(FTag->GetBPM())));
    AddCustomFields();
    AddChapters();
    AddPicture();

    const Cardinal Content = Cardinal(10 + FFrames.GetSize());
    Cardinal Total = std::max(Content, MinTagSize);
    // Frames of 2990 bytes make a content of 3000 and a total of 4096. Over an old tag of 5000
    // bytes the total becomes 5000, with 2000 bytes of padding, and nothing behind the tag has to
    // move.
    if (AOldSize < KeptTagSizeLimit && Total <= AOldSize) Total = AOldSize;
    TID3v2BytesStream Tag;
    Tag.WriteBytes(std::string_view("ID3\x03\x00\x00", 6));
    // The stored size leaves out the 10 header bytes.
    Tag.WriteSyncSafe(Total - 10);
    Tag.WriteBytes(FFrames.View());
    Tag.WriteBytes(std::string(Total - Content, '\0'));
    return RawByteString(Tag.View());
}

// Writes the ID from its low byte up, since the first character is packed there, then a plain
// big-endian size, as version 2.3 has it, and two zero flag bytes.
void TYUBTagID3v2Builder::AddFrame(Cardinal AID, std::string_view AData)
{
    for (int Shift = 0; Shift < 32; Shift += 8)
        FFrames.WriteByte(Byte(AID >> Shift));
    FFrames.WriteCardinal(Cardinal(AData.size()));
    FFrames.WriteBytes(std::string_view("\0\0", 2));
    FFrames.WriteBytes(AData);
}

void TYUBTagID3v2Builder::AddText(Cardinal AID, const UnicodeString& AText)
{
    if (AText.empty()) return;
    AddFrame(AID,
             TID3v2Encoding::Encode(AText, TID3v2Encoding::eoEncodingByte | TID3v2Encoding::eoByteOrderMark));
}

void TYUBTagID3v2Builder::AddComment(Cardinal AID, const UnicodeString& ADescription,
                                     const UnicodeString& AText)
{
    // The literal is split because the hex escape would otherwise swallow the "e" of "eng" as
    // another digit. COMM and USLT share this layout, and the reader skips the three language
    // bytes.
    AddFrame(AID, "\x01"
                  "eng" +
                      MarkedUTF16(ADescription) + std::string(2, '\0') + MarkedUTF16(AText));
}

// With AUnicode false both strings go out as single bytes behind encoding byte 0, so the text is
// limited to the ANSI code page; otherwise both are marked UTF-16.
void TYUBTagID3v2Builder::AddUserText(const char* ADescription, const UnicodeString& AText, bool AUnicode)
{
    if (AText.empty()) return;
    if (AUnicode)
        AddFrame(ID3v2FrameID("TXXX"), "\x01" + MarkedUTF16(zoDecodeUTF8(ADescription)) +
                                           std::string(2, '\0') + MarkedUTF16(AText));
    else
        AddFrame(ID3v2FrameID("TXXX"),
                 std::string(1, '\0') + ADescription + '\0' + zoStringToAnsiString(AText) + '\0');
}

void TYUBTagID3v2Builder::AddGenre()
{
    const UnicodeString& Genre = FTag->GetValue(qivGenre);
    Integer Index;
    // A genre found in the list is stored as its number, such as "(17)", which the reader turns
    // back into the name.
    if (TryGenreIndex(Genre, Index))
        AddFrame(ID3v2FrameID("TCON"), std::string(1, '\0') + "(" + std::to_string(Index) + ")");
    else
        AddText(ID3v2FrameID("TCON"), Replaced(Genre, u';', u'/'));
}

void TYUBTagID3v2Builder::AddCustomFields()
{
    TQUDFileInfoCustomFields* Fields = FTag->CustomFields();
    for (Integer Index = 0; Index < Fields->Count(); ++Index) {
        const TQUDFileInfoCustomField* Field = Fields->Items(Index);
        // Writes back frames the reader kept raw under their frame name. Three-character names
        // from version 2.2 have no place in a 2.3 tag and are left out, as are names that aren't
        // known frames.
        if (Field->Name.size() != 4) continue;
        const Cardinal ID = ID3v2FrameID({Field->Name[0], Field->Name[1], Field->Name[2], Field->Name[3], 0});
        if (ID3v2IsKnownFrame(ID)) AddFrame(ID, AsVersion3(Field->Name, Field->Value));
    }
}

void TYUBTagID3v2Builder::AddChapters()
{
    TQUDChapters* Chapters = FTag->Chapters();
    if (Chapters->Count() == 0) return;
    // The table of contents stores the count in one byte. Its entries "Ch1", "Ch2" and so on must
    // match the names the CHAP frames start with below.
    const Integer Count = std::min(Chapters->Count(), 255);
    std::string Toc = std::string("chapter toc") + '\0' + '\x03' + char(Count);
    for (Integer Index = 0; Index < Count; ++Index)
        Toc += "Ch" + std::to_string(Index + 1) + '\0';
    AddFrame(ID3v2FrameID("CTOC"), Toc);
    for (Integer Index = 0; Index < Count; ++Index) {
        const TQUDChapter* Chapter = Chapters->Items(Index);
        TID3v2BytesStream Frame;
        Frame.WriteBytes("Ch" + std::to_string(Index + 1) + '\0');
        // Seconds become whole milliseconds: 12.3456 gives 12345, and a negative time gives 0.
        Frame.WriteCardinal(Cardinal(std::max(0.0, std::trunc(Chapter->Start * 1000))));
        Frame.WriteCardinal(Cardinal(std::max(0.0, std::trunc(Chapter->Finish * 1000))));
        Frame.WriteCardinal(0xFFFFFFFF);
        Frame.WriteCardinal(0xFFFFFFFF);
        const RawByteString Title = TID3v2Encoding::Encode(
            Chapter->Title, TID3v2Encoding::eoEncodingByte | TID3v2Encoding::eoByteOrderMark);
        // The title is a frame inside the frame, with the same layout AddFrame writes, but it goes
        // into Frame instead of FFrames.
        Frame.WriteBytes("TIT2");
        Frame.WriteCardinal(Cardinal(Title.size()));
        Frame.WriteBytes(std::string_view("\0\0", 2));
        Frame.WriteBytes(Title);
        AddFrame(ID3v2FrameID("CHAP"), Frame.View());
    }
}

void TYUBTagID3v2Builder::AddPicture()
{
    IZOLDataContainer* Art = FTag->GetAlbumArt().get();
    if (!Art) return;
    UnicodeString Mime = TZOLImageFormatRepository::GetMimeType(Art);
    if (Mime == u"image/jpeg") Mime = u"image/jpg";
    TMemoryStream* Image = Art->LockData();
    std::string Frame = std::string(1, '\0') + zoStringToAnsiString(Mime) + '\0' + '\x03' + '\0';
    // The bytes are copied between LockData and UnlockData, so the frame doesn't depend on the
    // container afterwards.
    Frame.append(static_cast<const char*>(Image->Memory()), size_t(Image->GetSize()));
    Art->UnlockData();
    AddFrame(ID3v2FrameID("APIC"), Frame);
}
