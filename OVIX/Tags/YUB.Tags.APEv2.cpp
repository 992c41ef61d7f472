/*
 * Reads and writes the APEv2 tag at the end of a file, in front of an ID3v1 tag if there is one.
 * FindFooter locates the tag from the back and records the stream and trailing sizes that both
 * Read and Write calculate with. Read splits the items into mapped fields, album art and RawItems,
 * which holds what the tag can't express. Write cuts the old tag off, writes header, items and
 * footer anew, and puts the trailing bytes back behind them.
 */
#include "YUB.Tags.APEv2.h"

#include "YUB.Tags.ID3v1.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Strings.h"

#include <memory>

RTL_REGISTER_CLASS(TYUBTagAPEv2);
RTL_DEFINE_CLASS(TYUBTagAPEv2FieldMap);
RTL_DEFINE_CLASS(TYUBTagAPEv2Filer);
RTL_DEFINE_CLASS(TYUBTagAPEv2Reader);
RTL_DEFINE_CLASS(TYUBTagAPEv2Writer);

namespace {

// Defined for the side effect of its initializer: the comma expression registers the name during
// static initialization and then yields true.
[[maybe_unused]] const bool TagNameRegistered = (TagsManager()->RegisterTag(u"APE"), true);

constexpr Int64 FooterSize = 32;
// Text values of this size or more are not decoded; Read keeps them as raw items.
constexpr Cardinal LongTextSize = 65535;
constexpr Cardinal BinaryItem = 2;
constexpr std::string_view FrontCover = "Cover Art (Front)";

// Folds only a to z, independent of the locale; other bytes must match exactly.
bool SameAscii(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return (X >= 'a' && X <= 'z' ? X - 32 : X) == (Y >= 'a' && Y <= 'z' ? Y - 32 : Y);
           });
}

constexpr Cardinal HasHeaderFlag = 0x80000000u, IsHeaderFlag = 0x20000000u;

// Lowest byte first, whatever the platform's byte order: 2000 (0x7D0) becomes D0 07 00 00.
void PutNumber(std::string& ATo, Cardinal AValue)
{
    for (int I = 0; I < 4; ++I) ATo.push_back(char(AValue >> (8 * I)));
}

// The header or footer of a tag of ATagSize bytes (items and footer) holding ACount items.
std::string HeaderOrFooter(Cardinal ATagSize, Cardinal ACount, Cardinal AFlags)
{
    std::string Bytes = "APETAGEX";
    PutNumber(Bytes, 2000);
    PutNumber(Bytes, ATagSize);
    PutNumber(Bytes, ACount);
    PutNumber(Bytes, AFlags);
    // Fills up to 8 + 4 * 4 + 8 = 32 bytes. Write passes FooterSize as the length, so the string
    // must not be shorter.
    Bytes.append(8, '\0');
    return Bytes;
}

} // namespace

// ---- TYUBTagAPEv2 ----

TYUBTagAPEv2::TYUBTagAPEv2()
{
    TagName = u"APE";
}

TYUBTagAPEv2* TYUBTagAPEv2::CreateFromStream(TStream* AStream)
{
    return YUBLoadTag<TYUBTagAPEv2>(AStream);
}

void TYUBTagAPEv2::Load(TStream* AStream)
{
    BeginUpdate();
    std::unique_ptr<TYUBTagAPEv2Reader>(TYUBTagAPEv2Reader::Create(this, AStream))->Read();
    EndUpdate();
}

void TYUBTagAPEv2::Save(TStream* AStream)
{
    std::unique_ptr<TYUBTagAPEv2Writer>(TYUBTagAPEv2Writer::Create(this, AStream))->Write();
}

void TYUBTagAPEv2::AssignCore(TQUDCustomFileInfo* ASource)
{
    inherited::AssignCore(ASource);
    // A source of another tag type has no raw items to give, and RawItems then stays as it is.
    if (auto* Source = dynamic_cast<TYUBTagAPEv2*>(ASource)) RawItems = Source->RawItems;
}

// ---- TYUBTagAPEv2FieldMap ----

void TYUBTagAPEv2FieldMap::Populate()
{
    inherited::Populate();
    Add("ALBUM", u"Album", true);
    Add("ALBUM ARTIST", u"AlbumArtist", true);
    Add("ARTIST", u"Artist", true);
    Add("BPM", u"BPM", false);
    Add("COMMENT", u"Comment", false);
    Add("COMPILATION", u"PartOfCompilation", false);
    Add("COMPOSER", u"Composer", true);
    Add("CONDUCTOR", u"Conductor", false);
    Add("COPYRIGHT", u"Copyright", true);
    Add("YEAR", u"Date", false);
    // Both DISC and DiscNumber are tied to the one property Disk.
    Add("DISC", u"Disk", false);
    Add("DiscNumber", u"Disk", false);
    Add("ENCODEDBY", u"EncodedBy", true);
    Add("GENRE", u"Genre", true);
    Add("INITIALKEY", u"Key", false);
    Add("LYRICS", u"Lyrics", false);
    Add("LYRICIST", u"Lyricist", true);
    Add("MOOD", u"Mood", true);
    Add("Publisher", u"Publisher", true);
    Add("RATING", u"Rating", false);
    Add("TITLE", u"Title", false);
    Add("TRACK", u"Track", false);
    Add("LABELNO", u"Catalog", false);
    Add("ISRC", u"ISRC", false);
    Add("URL", u"Link", true);
}

// ---- TYUBTagAPEv2Filer ----

bool TYUBTagAPEv2Filer::FindFooter(TYUBAPEv2Footer& AFooter)
{
    AFooter = {};
    FStreamSize = Stream()->GetSize();
    // Set even when no footer is found, since Write then needs both sizes to place a new tag.
    FTrailingSize = TYUBTagID3v1::GetTagSize(Stream());
    if (FStreamSize - FTrailingSize <= FooterSize) return false;
    // With 1000 bytes and 128 trailing ones, the footer is expected at 840.
    Stream()->SetPosition(FStreamSize - FTrailingSize - FooterSize);
    char Bytes[FooterSize];
    if (Stream()->Read(Bytes, FooterSize) != FooterSize || std::string_view(Bytes, 8) != "APETAGEX") return false;
    TYUBLittleEndianReader Reader(std::string_view(Bytes + 8, 16));
    AFooter.Version = Reader.Number();
    AFooter.TagSize = Reader.Number();
    AFooter.ItemCount = Reader.Number();
    AFooter.Flags = Reader.Number();
    return true;
}

UnicodeString TYUBTagAPEv2Filer::DecodeValue(const RawByteString& AValue, TYUBTagFieldMapItem* AItem)
{
    // Values that are not valid UTF-8 are left to the inherited decoding.
    if (AValue.empty() || !zoIsUTF8(AValue.data(), Integer(AValue.size())))
        return TYUBTagMappedFiler::DecodeValue(AValue, AItem);
    return zoTrim(zoDecodeUTF8(AValue));
}

UnicodeString TYUBTagAPEv2Filer::DecodeMultiValue(const UnicodeString& AValue, TYUBTagFieldMapItem*)
{
    // The file separates several values by a zero character, the tag by a semicolon: "Rock", zero,
    // "Pop" becomes "Rock;Pop".
    return zoReplaceChar(AValue, u'\0', u';');
}

UnicodeString TYUBTagAPEv2Filer::EncodeMultiValue(const UnicodeString& AValue, TYUBTagFieldMapItem*)
{
    return zoReplaceChar(AValue, u';', u'\0');
}

// ---- TYUBTagAPEv2Reader ----

void TYUBTagAPEv2Reader::Read()
{
    FTag->TagSize = 0;
    FTag->RawItems.clear();
    TYUBAPEv2Footer Footer;
    if (!FindFooter(Footer)) return;
    FTag->TagSize = Footer.TagSize;
    // The items must lie inside the file in front of the footer; an item that does not fit ends them.
    if (Footer.TagSize < FooterSize || Footer.TagSize > FStreamSize - FTrailingSize) return;
    // TagSize counts items and footer but not the header. In the 1000-byte example a TagSize of
    // 200 gives start 672 and 168 bytes of items.
    const Int64 Start = FStreamSize - FTrailingSize - Footer.TagSize;
    std::string Items(size_t(Footer.TagSize - FooterSize), '\0');
    Stream()->SetPosition(Start);
    Stream()->ReadBuffer(Items.data(), Int64(Items.size()));
    TYUBLittleEndianReader Reader(Items);
    try {
        for (Cardinal I = 0; I < Footer.ItemCount; ++I) {
            const Cardinal Size = Reader.Number();
            const Cardinal Flags = Reader.Number();
            const size_t KeyEnd = Items.find('\0', Reader.Offset());
            if (KeyEnd == std::string::npos) break;
            const std::string Key(Reader.Take(KeyEnd - Reader.Offset()));
            Reader.Skip(1);
            // Size comes from the file, so it is checked against what is left before the value is
            // taken.
            if (Size > Reader.Left()) break;
            const std::string_view Value = Reader.Take(Size);
            // Three ways: short text goes to the fields, the first front cover becomes the album
            // art, and the rest, further covers included, is kept raw with its flags so that Write
            // can put it back.
            if (!(Flags & BinaryItem) && Size < LongTextSize) {
                ReadValue(AnsiString(Key), RawByteString(Value));
            } else if ((Flags & BinaryItem) && SameAscii(Key, FrontCover) && !FTag->GetAlbumArt()) {
                // A cover value is a description, a zero byte and then the image, of which at
                // least one byte must be present.
                const size_t DescriptionEnd = Value.find('\0');
                if (DescriptionEnd != std::string_view::npos && DescriptionEnd + 1 < Value.size()) {
                    TMemoryStream Image;
                    Image.WriteBuffer(Value.data() + DescriptionEnd + 1, Int64(Value.size() - DescriptionEnd - 1));
                    FTag->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image)));
                }
            } else {
                FTag->RawItems.push_back({Flags, AnsiString(Key), RawByteString(Value)});
            }
        }
    } catch (const EReadError&) {
        // A count larger than the items: what was read stays.
    }
}

// ---- TYUBTagAPEv2Writer ----

void TYUBTagAPEv2Writer::WriteItem(Cardinal AFlags, std::string_view AKey, std::string_view AValue)
{
    std::string Item;
    // The size covers the value only: "TITLE" with "Abc" stores 3 and takes 4 + 4 + 5 + 1 + 3 = 17
    // bytes.
    PutNumber(Item, Cardinal(AValue.size()));
    PutNumber(Item, AFlags);
    Item.append(AKey);
    Item.push_back('\0');
    Item.append(AValue);
    Stream()->WriteBuffer(Item.data(), Int64(Item.size()));
    ++FItemCount;
}

void TYUBTagAPEv2Writer::Write()
{
    TYUBAPEv2Footer Footer;
    const bool Found = FindFooter(Footer);
    // An empty tag is not written: it would add an empty footer to every file saved.
    const bool Writes = !FTag->DeleteTagOnSave && !(FTag->IsEmpty() && FTag->RawItems.empty());
    // A found tag goes on even if nothing is to be written, because it still has to be removed.
    if (!Found && !Writes) return;
    std::string Trailing(size_t(FTrailingSize), '\0');
    Stream()->SetPosition(FStreamSize - FTrailingSize);
    // Has to be read before SetSize below cuts these bytes off.
    Stream()->ReadBuffer(Trailing.data(), FTrailingSize);
    Int64 Cut = FStreamSize - FTrailingSize;
    if (Found && Footer.TagSize >= FooterSize && Footer.TagSize <= Cut) {
        Cut -= Footer.TagSize;
        // The header is not part of TagSize and is taken off separately: 872 - 200 = 672, then
        // 640.
        if (Footer.HasHeader() && Cut >= FooterSize) Cut -= FooterSize;
    }
    Stream()->SetSize(Cut);
    Stream()->SetPosition(Cut);
    if (Writes) {
        // The optional header, as other taggers write it, filled in once the size is known: readers that
        // come to the tag from the front find its start by it.
        Stream()->WriteBuffer(std::string(FooterSize, '\0').data(), FooterSize);
        const Int64 ItemsStart = Stream()->GetPosition();
        FItemCount = 0;
        EnumValues([&](const AnsiString& AKey, const RawByteString& AValue) { WriteItem(0, AKey, AValue); }, false);
        if (IZOLDataContainer* Art = FTag->GetAlbumArt().get(); Art && Art->GetDataSize() > 0) {
            const TZOLImageFormatClass Format = TZOLImageFormatRepository::GetFormat(Art);
            std::string Value(FrontCover);
            // An unrecognized image format is still written, with a description that has no
            // extension.
            if (Format) Value += zoStringToAnsiString(Format->Ext());
            Value.push_back('\0');
            Value.append(static_cast<const char*>(Art->GetData()), size_t(Art->GetDataSize()));
            WriteItem(BinaryItem, FrontCover, Value);
        }
        for (const TYUBTagAPEv2::TRawItem& Item : FTag->RawItems) WriteItem(Item.Flags, Item.Key, Item.Value);
        const Int64 ItemsEnd = Stream()->GetPosition();
        // Leaves out the 32 header bytes at Cut, matching how Read and the cut above use the size.
        const Cardinal TagSize = Cardinal(ItemsEnd - ItemsStart + FooterSize);
        Stream()->WriteBuffer(HeaderOrFooter(TagSize, FItemCount, HasHeaderFlag).data(), FooterSize);
        // Back to the placeholder, now that size and count are known.
        Stream()->SetPosition(Cut);
        Stream()->WriteBuffer(HeaderOrFooter(TagSize, FItemCount, HasHeaderFlag | IsHeaderFlag).data(),
                              FooterSize);
        // Moves behind the footer again; otherwise the trailing bytes would overwrite the first
        // items.
        Stream()->SetPosition(ItemsEnd + FooterSize);
    }
    // An ID3v1 tag is looked for at the very end of a file, so these bytes go last.
    Stream()->WriteBuffer(Trailing.data(), Int64(Trailing.size()));
}
