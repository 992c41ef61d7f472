/*
 * Reads and writes the tags of MP4 audio files through their tree of atoms. Load and Save each
 * parse the file anew with OpenContainer, so a save changes the tree as the file has it then. The
 * reader fills the stream information, the chapters, the tag's items and the rating from "Xtra".
 * The writer cuts the tree down to "moov" and the free space behind it, updates it with the help
 * of TYUBM4ATagsBuilder, corrects the chunk offsets if the media moves, and replaces that region
 * of the file.
 */
#include "YUB.FileFormats.M4A.h"

#include "YUB.FileFormats.WMA.h"
#include "YUB.PredefinedValues.h"

#include "RTL.Conversions.h"
#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Utils.Encodings.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TYUBTagM4A);
RTL_DEFINE_CLASS(TYUBTagsContainerM4A);
RTL_DEFINE_CLASS(TYUBM4AAtomXtra);
RTL_DEFINE_CLASS(TYUBM4AContainer);
RTL_DEFINE_CLASS(TYUBM4AFieldMap);
RTL_DEFINE_CLASS(TYUBM4AFiler);
RTL_DEFINE_CLASS(TYUBM4AReader);
RTL_DEFINE_CLASS(TYUBM4AWriter);
RTL_DEFINE_CLASS(TYUBM4ATagsBuilder);

namespace {

// The comma expression makes the registration run during static initialisation; the constant
// itself is only its carrier.
[[maybe_unused]] const bool TagNameRegistered = (TagsManager()->RegisterTag(u"M4A"), true);

constexpr TMP4FourCC cMoov = MP4Code("moov"), cUdta = MP4Code("udta"), cMeta = MP4Code("meta"),
                     cIlst = MP4Code("ilst"), cData = MP4Code("data"), cXtra = MP4Code("Xtra"),
                     cChpl = MP4Code("chpl"), cFree = MP4Code("free"), cMdat = MP4Code("mdat"),
                     cFreeform = MP4Code("----"), cName = MP4Code("name"), cMean = MP4Code("mean");
// The literals are split after \xA9 because a hex escape takes every hex digit that follows: the
// "a" of "alb" or the "c" of "cmt" would become part of the number.
constexpr TMP4FourCC cAlbum = MP4Code("\xA9" "alb"), cArtist = MP4Code("\xA9" "ART"),
                     cComment = MP4Code("\xA9" "cmt"), cComposer = MP4Code("\xA9" "wrt"),
                     cGenre = MP4Code("\xA9" "gen"), cLyrics = MP4Code("\xA9" "lyr"),
                     cTitle = MP4Code("\xA9" "nam"), cDate = MP4Code("\xA9" "day"),
                     cConductor = MP4Code("\xA9" "con"), cAlbumArtist = MP4Code("aART"),
                     cCopyright = MP4Code("cprt"), cGenreNumber = MP4Code("gnre"), cDisk = MP4Code("disk"),
                     cTrack = MP4Code("trkn"), cLyricist = MP4Code("lyrt"), cMood = MP4Code("mood"),
                     cCompilation = MP4Code("cpil"), cTempo = MP4Code("tmpo"), cCatalog = MP4Code("cat#"),
                     cCover = MP4Code("covr");

constexpr std::string_view SharedUserRating = "WM/SharedUserRating";
constexpr Int64 MaxPadding = 102400;

// Folds ASCII letters only, whatever the locale; other bytes must be equal, and so must the
// lengths.
bool SameAscii(std::string_view A, std::string_view B)
{
    return std::ranges::equal(A, B, [](char X, char Y) {
        const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; };
        return Lower(X) == Lower(Y);
    });
}

AnsiString UpperAscii(std::string_view AText)
{
    AnsiString Result(AText);
    for (char& C : Result)
        if (C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
    return Result;
}

// Bytes beyond the end read as zero, so short data still gives a number: a single byte 01 read as
// two bytes gives 256. Callers that must notice short data test the size themselves.
Cardinal ReadBE(std::string_view AData, size_t AOffset, size_t ABytes)
{
    Cardinal Result = 0;
    for (size_t I = 0; I < ABytes; ++I)
        Result = Result << 8 | (AOffset + I < AData.size() ? Byte(AData[AOffset + I]) : 0);
    return Result;
}

std::string BE32(UInt64 AValue)
{
    return {char(AValue >> 24), char(AValue >> 16), char(AValue >> 8), char(AValue)};
}

// The tree of the file when it is an MP4 file of a supported brand; nullptr otherwise.
std::unique_ptr<TYUBM4AContainer> OpenContainer(TStream* AStream)
{
    static constexpr TMP4FourCC Brands[] = {MP4Code("M4A "), MP4Code("M4B "), MP4Code("M4V "), MP4Code("mp41"),
                                            MP4Code("mp42"), MP4Code("isom"), MP4Code("iso8")};
    std::unique_ptr<TYUBM4AContainer> Tree(TYUBM4AContainer::Create());
    // Any parse failure becomes nullptr, on which Load and Save answer false; a save then has not
    // touched the file.
    try {
        AStream->SetPosition(0);
        Tree->LoadFromStream(AStream, true);
        TMP4Atom* Ftyp;
        if (!Tree->Find(MP4Code("ftyp"), Ftyp)) return nullptr;
        auto* Type = dynamic_cast<TMP4AtomFTYP*>(Ftyp);
        if (!Type || std::ranges::find(Brands, Type->MajorBrand) == std::end(Brands)) return nullptr;
    } catch (const Exception&) {
        return nullptr;
    }
    return Tree;
}

// A chapter title: a 16-bit length, then the text, UTF-8 unless a byte-order mark says otherwise.
UnicodeString DecodeSampleText(std::string_view ASample)
{
    const Cardinal Length = ReadBE(ASample, 0, 2);
    // ReadBE accepts short data, so the size is tested here, and before the subtraction, which
    // would wrap for fewer than two bytes. The exception ends the loop in ReadChapterTrack.
    if (ASample.size() < 2 || Length > ASample.size() - 2) throw EReadError();
    std::string_view Text = ASample.substr(2, Length);
    const auto Utf16 = [](std::string_view ABytes, bool ABigEndian) {
        // The division drops an odd last byte, so both indexes below stay inside the text.
        UnicodeString Result(ABytes.size() / 2, u'\0');
        for (size_t I = 0; I < Result.size(); ++I) {
            const Byte First = Byte(ABytes[2 * I]), Second = Byte(ABytes[2 * I + 1]);
            Result[I] = ABigEndian ? Char(First << 8 | Second) : Char(Second << 8 | First);
        }
        return Result;
    };
    if (Text.starts_with("\xEF\xBB\xBF")) return zoDecodeUTF8(Text.substr(3));
    if (Text.starts_with("\xFF\xFE")) return Utf16(Text.substr(2), false);
    if (Text.starts_with("\xFE\xFF")) return Utf16(Text.substr(2), true);
    return zoDecodeUTF8(Text);
}

TMP4AtomList* AsList(TMP4Atom* AAtom)
{
    return dynamic_cast<TMP4AtomList*>(AAtom);
}

} // namespace

// ---- TYUBTagsContainerM4A ----

TYUBTagsContainerM4A::TYUBTagsContainerM4A()
{
    AddTag(Tag);
}

bool TYUBTagsContainerM4A::Load(TStream* AStream)
{
    const auto Tree = OpenContainer(AStream);
    if (!Tree) return false;
    // Reached only for a file that could be opened; one refused above leaves the tag as it was.
    Tag->Clear();
    // A first value for the whole file, which ReadStreamInfo replaces by the size of "mdat" when
    // there is one.
    StreamInfo.StreamSize = AStream->GetSize();
    const std::unique_ptr<TYUBM4AReader> Reader(TYUBM4AReader::Create(this, Tree.get(), AStream));
    return Reader->Execute();
}

bool TYUBTagsContainerM4A::Save(TStream* AStream)
{
    const auto Tree = OpenContainer(AStream);
    if (!Tree) return false;
    const std::unique_ptr<TYUBM4AWriter> Writer(TYUBM4AWriter::Create(this, Tree.get(), AStream));
    return Writer->Execute();
}

// ---- "Xtra" ----

bool TYUBM4AAtomXtraItems::Find(std::string_view AName, TYUBM4AAtomXtraItem*& AItem)
{
    const auto Found = std::ranges::find_if(Items, [&](const auto& AEach) { return SameAscii(AEach.Name, AName); });
    if (Found == Items.end()) return false;
    // The pointer leads into the vector and dies with the next insertion or deletion.
    AItem = &*Found;
    return true;
}

void TYUBM4AAtomXtraItems::Delete(std::string_view AName)
{
    std::erase_if(Items, [&](const auto& AEach) { return SameAscii(AEach.Name, AName); });
}

void TYUBM4AAtomXtra::LoadContent(TStream* AStream, Int64 AContentSize)
{
    Items.Items.clear();
    // Tested before the allocation, so a damaged atom size does not claim memory for bytes the
    // stream does not have.
    if (AContentSize > AStream->GetSize() - AStream->GetPosition()) throw EReadError();
    RawByteString Content(size_t(AContentSize), '\0');
    AStream->ReadBuffer(Content.data(), AContentSize);
    const std::string_view View = Content;
    // An item is a 4-byte size that counts itself, a 4-byte name length, the name and the data.
    // Fewer than 8 bytes left cannot hold another one.
    for (size_t At = 0; View.size() - At >= 8;) {
        const Cardinal ItemSize = ReadBE(View, At, 4), NameLength = ReadBE(View, At + 4, 4);
        // The order of the tests keeps the unsigned subtraction from wrapping. The last one also
        // makes every item at least 8 bytes long, so At moves on and the loop ends. A damaged item
        // ends the list, and those before it stay.
        if (ItemSize > View.size() - At || NameLength > ItemSize || ItemSize - NameLength < 8) break;
        Items.Items.push_back({RawByteString(View.substr(At + 8, NameLength)),
                               RawByteString(View.substr(At + 8 + NameLength, ItemSize - 8 - NameLength))});
        At += ItemSize;
    }
}

void TYUBM4AAtomXtra::SaveContent(TStream* AStream)
{
    for (const TYUBM4AAtomXtraItem& Item : Items.Items) {
        // For the rating item, with 19 bytes of name and 18 of data, the size field holds 45.
        const std::string Header = BE32(8 + Item.Name.size() + Item.Data.size()) + BE32(Item.Name.size());
        AStream->WriteBuffer(Header.data(), Int64(Header.size()));
        AStream->WriteBuffer(Item.Name.data(), Int64(Item.Name.size()));
        AStream->WriteBuffer(Item.Data.data(), Int64(Item.Data.size()));
    }
}

Int64 TYUBM4AAtomXtra::GetSize()
{
    // The 8 bytes are the atom's own header, which SaveContent does not write. The rest must match
    // what it writes: one rating item makes 8 + 45 = 53.
    Int64 Result = 8;
    for (const TYUBM4AAtomXtraItem& Item : Items.Items)
        Result += 8 + Int64(Item.Name.size() + Item.Data.size());
    return Result;
}

std::unique_ptr<TMP4Atom> TYUBM4AContainer::CreateAtom(TMP4FourCC AName, TMP4Atom* AParent)
{
    // ReadXtra and WriteXtra cast to this class, so the tree has to create it for "Xtra" while
    // parsing as well as when the atom is added.
    if (AName == cXtra) return std::unique_ptr<TMP4Atom>(TYUBM4AAtomXtra::Create(AName, AParent));
    return inherited::CreateAtom(AName, AParent);
}

// ---- TYUBM4AFieldMap, TYUBM4AFiler ----

UnicodeString TYUBM4AFieldMap::GetRating(TYUBTag* ATag, const TPropInfo*)
{
    return ATag->Rating >= 1 ? IntToStr(Integer(ATag->Rating) * 20) : UnicodeString();
}

void TYUBM4AFieldMap::SetRating(TYUBTag* ATag, const TPropInfo*, const UnicodeString& AValue)
{
    // The reverse of GetRating: "60" gives 3. A text that is no number counts as 0, and the clamp
    // keeps the result inside SmallInt.
    ATag->Rating = SmallInt(std::clamp(std::nearbyint(StrToIntDef(AValue, 0) / 20.0), -32768.0, 32767.0));
}

void TYUBM4AFieldMap::Populate()
{
    Add(cAlbum, u"Album", true);
    Add(cAlbumArtist, u"AlbumArtist", true);
    Add(cArtist, u"Artist", true);
    Add(cComment, u"Comment", false);
    Add(cComposer, u"Composer", true);
    Add(cCopyright, u"Copyright", true);
    Add(cGenre, u"Genre", true);
    // Both genre codes lead to the same field; AddGenre therefore deletes both before it writes.
    Add(cGenreNumber, u"Genre", true);
    Add(cDisk, u"Disk", false);
    Add(cTrack, u"Track", false);
    Add(cLyrics, u"Lyrics", false);
    Add(cLyricist, u"Lyricist", true);
    Add(cTitle, u"Title", false);
    Add(cDate, u"Date", false);
    Add(cMood, u"Mood", false);
    Add(cCompilation, u"PartOfCompilation", false);
    Add(cTempo, u"BPM", false);
    Add(cCatalog, u"Catalog", false);
    Add(cConductor, u"Conductor", true);
    // The tag counts stars while the file holds a percentage, hence the pair of conversion
    // functions.
    Add("Rating", u"Rating", false, &GetRating, &SetRating);
    Add("WWW", u"Link", false);
    Add("PUBLISHER", u"Publisher", true);
    Add("ENCODEDBY", u"EncodedBy", false);
    Add("ISRC", u"ISRC", false);
    // The same field as the "lyrt" code above. Either is read, but WriteItems writes this one
    // only.
    Add("LYRICIST", u"Lyricist", true);
    Add("INITIALKEY", u"Key", false);
    inherited::Populate();
}

// Container and stream are borrowed. Load and Save declare the tree before the filer, so it is
// destroyed after it.
TYUBM4AFiler::TYUBM4AFiler(TYUBTagsContainerM4A* AOwner, TYUBM4AContainer* AContainer, TStream* AStream)
    : TYUBTagMappedFiler(AOwner->Tag, AStream), FContainer(AContainer), FOwner(AOwner),
      FTracks(AContainer->GetTracks())
{}

UnicodeString TYUBM4AFiler::DecodeValue(const RawByteString& AValue, TYUBTagFieldMapItem*)
{
    return zoDecodeUTF8(AValue);
}

// ---- TYUBM4AReader ----

bool TYUBM4AReader::Execute()
{
    // The first audio track stands for the file; without one the load fails before any tag data is
    // read.
    const auto Audio = std::ranges::find_if(FTracks->Items, [](const auto& ATrack) {
        return ATrack->Kind == TMP4Track::tkAudio;
    });
    if (Audio == FTracks->Items.end()) return false;
    // Must come before the chapters, which need the duration to close the last one.
    ReadStreamInfo(Audio->get());
    TMP4Atom* Found;
    if (FContainer->Find(cMoov, Found)) ReadChapters(Audio->get());
    if (FindPath(FContainer, {cMoov, cUdta, cMeta, cIlst}, Found))
        if (TMP4AtomList* Ilst = AsList(Found)) ReadItems(Ilst);
    // Comes after the items, so a rating found in "Xtra" replaces one set from there.
    ReadXtra();
    return true;
}

void TYUBM4AReader::ReadStreamInfo(TMP4Track* ATrack)
{
    TQUDStreamInfo& Info = FOwner->StreamInfo;
    TMP4Atom* Mdat;
    if (FContainer->Find(cMdat, Mdat)) Info.StreamSize = Mdat->Size;
    Info.Format = ATrack->Codec;
    Info.Channels = TQUDChannelsHelper::Make(Word(ATrack->Channels));
    Info.SampleRate = ATrack->SampleRate;
    Info.BitDepth = TQUDBitDepthHelper::Make(Integer(ATrack->BitsPerSample), false);
    TQUDStreamInfoUtils::CalculateDuration(Info, ATrack->Duration);
    // An average given by the track wins, scaled down by 1000: 128000 becomes 128. Otherwise the
    // bitrate is worked out from Info, whose stream size and duration have to be set by then.
    if (ATrack->AvgBitrate >= 1)
        Info.Bitrate = Integer(std::lround(ATrack->AvgBitrate / 1000.0));
    else
        TQUDStreamInfoUtils::CalculateBitrate(Info);
    // Doubled last, so that the duration above is worked out with the rate of the track itself. A
    // rate of 22050 ends up as 44100, while 44100 stays.
    if (ATrack->SBR && Info.SampleRate < 40000) Info.SampleRate *= 2;
}

void TYUBM4AReader::ReadChapters(TMP4Track* AAudioTrack)
{
    TQUDChapters* Chapters = FOwner->Chapters();
    TMP4Atom* Found;
    // A "chpl" list takes precedence: once it exists, the chapter track is not looked at, even if
    // the list is empty.
    if (FindPath(FContainer, {cMoov, cUdta, cChpl}, Found)) {
        auto* List = dynamic_cast<TMP4AtomCHPL*>(Found);
        if (!List) return;
        for (Integer I = 0; I < List->Count(); ++I)
            Chapters->Add(List->Title(I), List->Time(I));
        // The list gives start times only and no chapter follows the last, so its open end (below
        // zero) becomes the end of the file: a Duration of 180000 gives 180.
        if (Chapters->Count() > 0 && Chapters->Items(Chapters->Count() - 1)->Finish < 0)
            Chapters->Items(Chapters->Count() - 1)->Finish = FOwner->StreamInfo.Duration / 1000.0;
        return;
    }
    if (AAudioTrack->ChapterTrackID < 1) return;
    for (const auto& Track : FTracks->Items)
        if (Track->TrackID == AAudioTrack->ChapterTrackID && Track->Kind == TMP4Track::tkText) {
            ReadChapterTrack(Track.get());
            return;
        }
}

void TYUBM4AReader::ReadChapterTrack(TMP4Track* ATrack)
{
    // The rate is the divisor of the times below.
    if (ATrack->SampleRate == 0) return;
    const double Scale = ATrack->SampleRate;
    try {
        const TMP4TrackSeekTable Table(ATrack);
        Int64 Time = 0, Delta = 0;
        RawByteString Buffer;
        for (Integer I = 0; I < Table.SampleCount(); ++I) {
            // Time + Delta is where the previous sample ended, so the lookup lands on the next
            // one. With a scale of 1000, a first sample of 5000 gives a chapter from 0 to 5, and
            // the next search is for 5000.
            const TMP4SampleID Sample = Table.FindSample(Time + Delta, true);
            const Integer Size = Table.ReadSample(Stream(), Sample, Buffer);
            Table.GetSampleTime(Sample, Time, Delta);
            const UnicodeString Title = DecodeSampleText(std::string_view(Buffer).substr(0, size_t(Size)));
            FOwner->Chapters()->Add(Title, double(Time) / Scale, double(Time + Delta) / Scale);
        }
    } catch (const Exception&) {
        // A damaged chapter track ends the chapters; those read so far stay.
    }
}

void TYUBM4AReader::ReadItems(TMP4AtomList* AIlst)
{
    Int64 Size = 0;
    for (const auto& Child : AIlst->Children) {
        // Counts all children, also those that ReadItem passes over.
        Size += Child->Size;
        if (TMP4AtomList* Item = AsList(Child.get())) ReadItem(Item);
    }
    // Capped at the largest 32-bit value instead of wrapping round.
    SetTagSize(Cardinal(std::min<Int64>(Size, 0xFFFFFFFF)));
}

void TYUBM4AReader::ReadItem(TMP4AtomList* AItem)
{
    TMP4Atom* Found;
    if (AItem->Name == cCover) {
        // The first cover with any bytes wins. An empty one sets no art, so a later item can still
        // supply it.
        if (Tag()->GetAlbumArt() || !AItem->Find(cData, Found)) return;
        const RawByteString& Bytes = static_cast<TMP4AtomData*>(Found)->Data();
        TCustomMemoryStream Image(Bytes.data(), Int64(Bytes.size()));
        if (!Bytes.empty()) Tag()->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image)));
        return;
    }
    AnsiString Key;
    if (AItem->Name == cFreeform) {
        if (!AItem->Find(cName, Found)) return;
        // Upper case, so that an item named "Publisher" finds the key "PUBLISHER".
        Key = UpperAscii(static_cast<TMP4AtomName*>(Found)->Text);
        if (Key.empty() || !FieldMap()->Find(Key)) return;
    } else if (AItem->Name == 0 || !FieldMap()->Find(AItem->Name))
        return;
    UnicodeString Value;
    // A free-form item also counts its "mean" and "name" atoms and so takes this branch even with
    // a single value; the cast picks out the data atoms.
    if (AItem->Count() > 1) {
        for (const auto& Child : AItem->Children)
            if (auto* Data = dynamic_cast<TMP4AtomData*>(Child.get()))
                Value = TagsAddValue(Value, DecodeData(AItem->Name, Data));
    } else if (AItem->Find(cData, Found))
        if (auto* Data = dynamic_cast<TMP4AtomData*>(Found)) Value = DecodeData(AItem->Name, Data);
    // An empty key means an ordinary item, stored under its four-character code; a free-form one
    // goes by its name.
    if (Key.empty())
        ReadValue(AItem->Name, zoEncodeUTF8(Value));
    else
        ReadValue(Key, zoEncodeUTF8(Value));
}

UnicodeString TYUBM4AReader::DecodeData(TMP4FourCC ACode, TMP4AtomData* AData)
{
    // The number in the file is one above the index that GenreName takes.
    if (ACode == cGenreNumber) return GenreName(AData->GetAsInteger() - 1);
    if (ACode == cDisk || ACode == cTrack) {
        // The layout is the one AddNumberPair writes: 00 00 00 03 00 0C 00 00 gives "3/12".
        // Without a total the result is "3", and with neither it is empty.
        const Cardinal Number = ReadBE(AData->Data(), 2, 2), Total = ReadBE(AData->Data(), 4, 2);
        if (Total > 0) return IntToStr(Integer(Number)) + u"/" + IntToStr(Integer(Total));
        return Number > 0 ? IntToStr(Integer(Number)) : UnicodeString();
    }
    return AData->GetAsString();
}

void TYUBM4AReader::ReadXtra()
{
    TMP4Atom* Found;
    if (!FindPath(FContainer, {cMoov, cUdta, cXtra}, Found)) return;
    auto* Xtra = dynamic_cast<TYUBM4AAtomXtra*>(Found);
    TYUBM4AAtomXtraItem* Item;
    // The rating is the byte at index 10, so at least 11 bytes are needed.
    if (!Xtra || !Xtra->Items.Find(SharedUserRating, Item) || Item->Data.size() <= 10) return;
    Tag()->Rating = SmallInt(WMARatingToStars(Byte(Item->Data[10])));
}

// ---- TYUBM4AWriter ----

bool TYUBM4AWriter::Execute()
{
    TMP4Atom *Mdat, *MoovAtom;
    if (!FContainer->Find(cMdat, Mdat) || !FContainer->Find(cMoov, MoovAtom)) return false;
    TMP4AtomList* Moov = AsList(MoovAtom);
    if (!Moov) return false;
    // Taken before the tree is cut down: the erasures below destroy the atoms that are not kept,
    // and "Mdat" must not be used after them.
    const Int64 MediaAt = Mdat->Position, MoovAt = Moov->Position;

    // Keep "moov" and the "free" atoms right after it: the region the new "moov" may fill.
    auto& Top = FContainer->Children;
    const auto First = std::ranges::find_if(Top, [&](const auto& AAtom) { return AAtom.get() == Moov; });
    auto End = First + 1;
    while (End != Top.end() && (*End)->Name == cFree)
        ++End;
    // From the start of "moov" to the end of the last atom kept: "moov" at 32 with 1000 bytes and
    // a "free" atom of 24 behind it make 1024.
    const Int64 Region = (*(End - 1))->Position + (*(End - 1))->Size - MoovAt;
    const auto Kept = End - First;
    // The tail goes first and Kept is a count, because End does not survive the erasure. After it
    // the atoms to keep are the last ones, so the next line can count back from the end.
    Top.erase(Top.begin() + Kept + (First - Top.begin()), Top.end());
    Top.erase(Top.begin(), Top.end() - Kept);

    UpdateTree(Moov);
    const Int64 Shift = FContainer->FitInto(Region, MaxPadding);
    // Chunk offsets count from the start of the file, so they must follow the media when it moves.
    // Media in front of "moov" stays where it is, whatever the new size.
    if (Shift != 0 && MediaAt > MoovAt)
        for (const auto& Child : Moov->Children) {
            if (Child->Name != MP4Code("trak")) continue;
            // A track holds its offsets in a 32-bit "stco" or a 64-bit "co64" table, so both paths
            // are tried.
            for (const TMP4FourCC Table : {MP4Code("stco"), MP4Code("co64")}) {
                TMP4Atom* Offsets;
                if (FindPath(Child.get(), {MP4Code("mdia"), MP4Code("minf"), MP4Code("stbl"), Table}, Offsets))
                    if (auto* Chunks = dynamic_cast<TMP4AtomSTCO*>(Offsets)) Chunks->Shift(-Shift);
            }
        }
    TMemoryStream Data;
    // Written to memory after the offsets are corrected, so an exception up to here leaves the
    // file unchanged.
    FContainer->SaveToStream(&Data);
    Data.SetPosition(0);
    TagsReplaceRange(Stream(), &Data, MoovAt, Region, FOwner->OnProgress, FOwner);
    return true;
}

void TYUBM4AWriter::UpdateTree(TMP4AtomList* AMoov)
{
    // Has to run first, since it deletes the "chpl" list that WriteChapters creates anew. It runs
    // for a deleted tag too.
    RemoveChapterTracks(AMoov);
    if (Tag()->DeleteTagOnSave) {
        DeletePath(AMoov, {cUdta, cMeta});
        DeletePath(AMoov, {cUdta, cXtra});
        return;
    }
    WriteItems(AMoov);
    WriteXtra(AMoov);
    WriteChapters(AMoov);
}

void TYUBM4AWriter::RemoveChapterTracks(TMP4AtomList* AMoov)
{
    DeletePath(AMoov, {cUdta, cChpl});
    // Both loops go backwards because entries are deleted on the way.
    for (Integer I = FTracks->Count() - 1; I >= 0; --I) {
        TMP4Track* Audio = (*FTracks)[I];
        if (Audio->Kind != TMP4Track::tkAudio || Audio->ChapterTrackID < 1) continue;
        const Cardinal ChapterID = Audio->ChapterTrackID;
        // The reference goes together with the track, so that the audio track does not point to
        // one that no longer exists.
        DeletePath(Audio->Atom, {MP4Code("tref"), MP4Code("chap")});
        for (Integer J = FTracks->Count() - 1; J >= 0; --J)
            if (J != I && (*FTracks)[J]->TrackID == ChapterID) {
                (*FTracks)[J]->Atom->Remove();
                // Comes after the atom has left the tree, because the atom is reached through this
                // entry.
                FTracks->Delete(J);
                if (J < I) --I;
                break;
            }
    }
}

void TYUBM4AWriter::WriteItems(TMP4AtomList* AMoov)
{
    TYUBTag* T = Tag();
    TYUBM4ATagsBuilder Builder(AMoov);
    Builder.AddGenre(T->GetValue(qivGenre));
    const struct
    {
        TMP4FourCC Code;
        Integer Index;
        bool Split;
    } Texts[] = {{cAlbum, qivAlbum, true},          {cAlbumArtist, qivAlbumArtist, true}, {cArtist, qivArtist, true},
                 {cComment, qivComment, false},     {cComposer, qivComposer, true},       {cCopyright, qivCopyright, true},
                 {cLyrics, qivLyrics, false},       {cTitle, qivTitle, false},            {cDate, qivDate, false},
                 {cMood, qivMood, false},           {cCatalog, qivCatalog, false},        {cConductor, qivConductor, true}};
    for (const auto& Text : Texts)
        Builder.AddText(Text.Code, T->GetValue(Text.Index), Text.Split);
    Builder.AddNumberPair(cDisk, T->GetNumberPart(qnpDiskNumber), T->GetNumberPart(qnpDiskTotal));
    Builder.AddNumberPair(cTrack, T->GetNumberPart(qnpTrackNumber), T->GetNumberPart(qnpTrackTotal));
    Builder.AddFlag(cCompilation, T->GetPartOfCompilation() ? 1 : 0);
    // A negative tempo becomes 0, for which AddWord writes nothing.
    Builder.AddWord(cTempo, Word(std::max<SmallInt>(T->GetBPM(), 0)));
    const struct
    {
        const char* Name;
        Integer Index;
        bool Split;
    } Customs[] = {{"replaygain_album_gain", qivAlbumGain, false}, {"replaygain_album_peak", qivAlbumPeak, false},
                   {"replaygain_track_gain", qivTrackGain, false}, {"replaygain_track_peak", qivTrackPeak, false},
                   {"WWW", qivLink, true},                         {"PUBLISHER", qivPublisher, true},
                   {"ENCODEDBY", qivEncodedBy, false},             {"ISRC", qivISRC, false},
                   {"LYRICIST", qivLyricist, true},                {"INITIALKEY", qivKey, false}};
    for (const auto& Custom : Customs)
        Builder.AddCustom(Custom.Name, T->GetValue(Custom.Index), Custom.Split);
    if (T->Rating > 0)
        Builder.AddCustom("Rating", IntToStr(Integer(T->Rating) * 20), false);
    else
        Builder.DeleteFreeform("Rating");
    Builder.AddCover(T->GetAlbumArt().get());
    // The lyricist has been written as the free-form "LYRICIST"; a "lyrt" item left from the file
    // would bring the old name back at the next load.
    Builder.DeleteItems(cLyricist);
}

void TYUBM4AWriter::WriteXtra(TMP4AtomList* AMoov)
{
    TMP4Atom* Found;
    const SmallInt Rating = Tag()->Rating;
    // Without a rating there is work only if the atom exists already, so none is created just to
    // be removed again.
    if (Rating < 1 && !FindPath(AMoov, {cUdta, cXtra}, Found)) return;
    auto* Xtra = dynamic_cast<TYUBM4AAtomXtra*>(FindOrCreatePath(AMoov, {cUdta, cXtra}));
    if (!Xtra) return;
    if (Rating >= 1) {
        TYUBM4AAtomXtraItem* Item;
        if (!Xtra->Items.Find(SharedUserRating, Item)) {
            Xtra->Items.Items.push_back({RawByteString(SharedUserRating), {}});
            // Taken after push_back, which may move the items.
            Item = &Xtra->Items.Items.back();
        }
        const auto Percent = char(std::clamp(StarsToWMARating(Rating), 0, 99));
        // Builds 18 bytes with the rating at index 10, where ReadXtra looks for it; the 14 is the
        // count of bytes from that field to the end. The length 2 is needed because the literal
        // begins with a NUL.
        Item->Data = BE32(1) + BE32(14) + std::string("\0\x13", 2) + Percent + std::string(7, '\0');
    } else
        Xtra->Items.Delete(SharedUserRating);
    // Other items in "Xtra" keep the atom alive; only an empty one is taken out.
    if (Xtra->Items.Items.empty()) Xtra->Remove();
}

void TYUBM4AWriter::WriteChapters(TMP4AtomList* AMoov)
{
    TQUDChapters* Chapters = FOwner->Chapters();
    // Nothing is left to delete here, as RemoveChapterTracks has already removed the old list.
    if (Chapters->Count() == 0) return;
    auto* List = dynamic_cast<TMP4AtomCHPL*>(FindOrCreatePath(AMoov, {cUdta, cChpl}));
    if (!List) return;
    List->Clear();
    // Only title and start are stored; an end time is not written.
    for (Integer I = 0; I < Chapters->Count(); ++I)
        List->Add(Chapters->Items(I)->Title, Chapters->Items(I)->Start);
}

// ---- TYUBM4ATagsBuilder ----

TYUBM4ATagsBuilder::TYUBM4ATagsBuilder(TMP4AtomList* AMoov)
{
    TMP4Atom* Found;
    // An existing list is reused, so items under codes and names that are not written here survive
    // a save.
    if (FindPath(AMoov, {cUdta, cMeta, cIlst}, Found) && AsList(Found)) {
        FIlst = AsList(Found);
        return;
    }
    TMP4Atom* Udta = FindOrCreatePath(AMoov, {cUdta});
    TMP4Atom* Meta;
    if (!Udta->Find(cMeta, Meta)) {
        Meta = Udta->AddChild(cMeta);
        auto* Hdlr = static_cast<TMP4AtomRaw*>(Meta->AddChild(MP4Code("hdlr")));
        // A new "meta" gets its handler atom before the "ilst": 8 zero bytes, "mdirappl" and 9
        // more zeros, 25 bytes in all. The zeros are built as strings because a plain literal
        // would end at the first one.
        Hdlr->Data() = std::string(8, '\0') + "mdirappl" + std::string(9, '\0');
    }
    FIlst = AsList(Meta->AddChild(cIlst));
    if (!FIlst) throw EMP4InvalidAtomStructure(u"MP4: unable to add child to the %s atom", {FourCCToString(cMeta)});
}

TMP4AtomData* TYUBM4ATagsBuilder::AddItem(TMP4FourCC ACode)
{
    // The cast is unchecked and relies on the tree creating a TMP4AtomData for every "data" atom.
    return static_cast<TMP4AtomData*>(FIlst->AddChild(ACode)->AddChild(cData));
}

void TYUBM4ATagsBuilder::AddText(TMP4FourCC ACode, const UnicodeString& AValue, bool ASplit)
{
    // The old items go first, so saving twice does not pile up values. Each part then gets an item
    // of its own under the same code.
    DeleteItems(ACode);
    TagsEnumValues(AValue, ASplit, [&](const UnicodeString& APart) { AddItem(ACode)->SetAsString(APart); });
}

void TYUBM4ATagsBuilder::AddCustom(const AnsiString& AName, const UnicodeString& AValue, bool ASplit)
{
    DeleteFreeform(AName);
    TagsEnumValues(AValue, ASplit, [&](const UnicodeString& APart) {
        // Every part becomes a complete free-form item, with "mean" and "name" ahead of its data;
        // DeleteFreeform later finds them all by name.
        TMP4Atom* Item = FIlst->AddChild(cFreeform);
        static_cast<TMP4AtomName*>(Item->AddChild(cMean))->Text = "com.apple.iTunes";
        static_cast<TMP4AtomName*>(Item->AddChild(cName))->Text = AName;
        static_cast<TMP4AtomData*>(Item->AddChild(cData))->SetAsString(APart);
    });
}

void TYUBM4ATagsBuilder::AddNumberPair(TMP4FourCC ACode, const UnicodeString& ANumber, const UnicodeString& ATotal)
{
    DeleteItems(ACode);
    const Integer Number = StrToIntDef(ANumber, 0), Total = StrToIntDef(ATotal, 0);
    // One of the two is enough: number 3 without a total is stored with a total of 0. A text that
    // is no number counts as 0 as well.
    if (Number < 1 && Total < 1) return;
    // Each number takes two bytes, high byte first, at offsets 2 and 4; only its low 16 bits are
    // stored.
    const std::string Bytes{'\0', '\0', char(Number >> 8), char(Number), char(Total >> 8), char(Total), '\0', '\0'};
    AddItem(ACode)->SetData(TMP4AtomData::dtBinary, Bytes);
}

void TYUBM4ATagsBuilder::AddFlag(TMP4FourCC ACode, Byte AValue)
{
    DeleteItems(ACode);
    // Zero is stored as the absence of the item, so clearing the flag removes it from the file.
    if (AValue != 0) AddItem(ACode)->SetAsByte(AValue);
}

void TYUBM4ATagsBuilder::AddWord(TMP4FourCC ACode, Word AValue)
{
    DeleteItems(ACode);
    if (AValue != 0) AddItem(ACode)->SetAsWord(AValue);
}

void TYUBM4ATagsBuilder::AddGenre(const UnicodeString& AValue)
{
    DeleteItems(cGenre);
    // The genre is written as text only. A numeric one left in place would be read back into the
    // same field beside it.
    DeleteItems(cGenreNumber);
    AddText(cGenre, AValue, true);
}

void TYUBM4ATagsBuilder::AddCover(IZOLDataContainer* AAlbumArt)
{
    DeleteItems(cCover);
    // Checked after the deletion, so null or empty art removes the cover from the file.
    if (!AAlbumArt || AAlbumArt->GetDataSize() < 1) return;
    AddItem(cCover)->SetAsImage(
        std::string_view(static_cast<const char*>(AAlbumArt->GetData()), size_t(AAlbumArt->GetDataSize())));
}

void TYUBM4ATagsBuilder::DeleteItems(TMP4FourCC ACode)
{
    // The list owns its atoms, so pointers that AddItem returned for this code are dead
    // afterwards.
    std::erase_if(FIlst->Children, [&](const auto& AItem) { return AItem->Name == ACode; });
}

void TYUBM4ATagsBuilder::DeleteFreeform(std::string_view AName)
{
    // Free-form items all share the code "----", and only the "name" child tells them apart. Case
    // is ignored, so "Publisher" from another program is replaced by "PUBLISHER"; an item without
    // a name atom stays.
    std::erase_if(FIlst->Children, [&](const auto& AItem) {
        TMP4Atom* Name;
        return AItem->Name == cFreeform && AItem->Find(cName, Name) && dynamic_cast<TMP4AtomName*>(Name) &&
               SameAscii(static_cast<TMP4AtomName*>(Name)->Text, AName);
    });
}
