/*
 * Reads and writes playlist text divided into marked sections. The reader indexes the markers once
 * after construction, and its later reads look sections up in that index and parse only the slice
 * they need. The writer emits sections in the order its methods are called and opens CONTENT by
 * itself at the first group or entry. Both sides share the marker texts and section names, but the
 * order of the entry fields is spelled out separately in WriteItem and in ReadItem with its table,
 * so the two must change together.
 */
#include "QUD.FileFormats.OVIXPL4.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"

#include <array>

RTL_REGISTER_CLASS(TOVIXPL4FormatReader);
RTL_REGISTER_CLASS(TOVIXPL4FormatWriter);

namespace {

constexpr UnicodeStringView MarkerOpen = u"#-----";
constexpr UnicodeStringView MarkerClose = u"-----#";
constexpr UnicodeStringView SummarySection = u"SUMMARY";
constexpr UnicodeStringView SettingsSection = u"SETTINGS";
constexpr UnicodeStringView ContentSection = u"CONTENT";
constexpr UnicodeStringView PreimageSection = u"PREIMAGE";

constexpr Integer FieldCount = 26;

// The texts of the entry line, by field number (1-based) and value index.
struct TTextField
{
    Integer Field;
    Integer Value;
};
// Used for reading only. The numbers have to match the order of the calls in WriteItem: composer
// is 10 because it is the tenth field written there.
constexpr std::array<TTextField, 11> TextFields = {{
    {2, qivTitle},
    {3, qivArtist},
    {4, qivAlbum},
    {5, qivAlbumArtist},
    {6, qivGenre},
    {7, qivDate},
    {10, qivComposer},
    {11, qivPublisher},
    {21, qivLyricist},
    {22, qivMood},
    {24, qivLink},
}};

[[nodiscard]] bool IsLineBreak(Char C)
{
    return C == u'\r' || C == u'\n';
}

// The line at APosition and the position behind its line break.
[[nodiscard]] UnicodeStringView NextLine(UnicodeStringView AText, size_t& APosition)
{
    // At the end of the text the result is empty and the position stays put, just as an empty line
    // gives an empty result, so callers loop on the position. For "ab\r\ncd" from 0 the result is
    // "ab" and the position becomes 4.
    const size_t Start = APosition;
    size_t End = Start;
    while (End < AText.size() && !IsLineBreak(AText[End]))
        ++End;
    APosition = End;
    if (APosition < AText.size() && AText[APosition] == u'\r') ++APosition;
    if (APosition < AText.size() && AText[APosition] == u'\n') ++APosition;
    return AText.substr(Start, End - Start);
}

// CR, LF and "|" would end the field or the line.
void AppendText(UnicodeString& ALine, UnicodeStringView AText)
{
    // The replacement is one character for one and is not undone on reading: "A|B" comes back as
    // "A_B".
    for (Char C : AText)
        ALine += IsLineBreak(C) || C == u'|' ? u'_' : C;
}

// Unlike the other texts, a comment keeps its line breaks, written as a backslash and "n" so that
// the entry stays on one line. Bars still become "_".
void AppendComment(UnicodeString& ALine, UnicodeStringView AText)
{
    for (size_t I = 0; I < AText.size(); ++I) {
        const Char C = AText[I];
        if (IsLineBreak(C)) {
            ALine += u"\\n";
            // CR LF is one break, so its LF is skipped; otherwise the comment would gain an empty
            // line.
            if (C == u'\r' && I + 1 < AText.size() && AText[I + 1] == u'\n') ++I;
        } else {
            ALine += C == u'|' ? u'_' : C;
        }
    }
}

// Breaks come back as CR LF whichever kind was written, so a lone LF in a comment does not survive
// as such. A backslash without a following "n", also one at the very end, is kept.
[[nodiscard]] UnicodeString DecodeComment(UnicodeStringView AText)
{
    UnicodeString Result;
    Result.reserve(AText.size());
    for (size_t I = 0; I < AText.size(); ++I)
        if (AText[I] == u'\\' && I + 1 < AText.size() && AText[I + 1] == u'n') {
            Result += u"\r\n";
            ++I;
        } else {
            Result += AText[I];
        }
    return Result;
}

void AppendField(UnicodeString& ALine, Int64 AValue)
{
    ALine += IntToStr(AValue);
    ALine += u'|';
}

} // namespace

// ---- TOVIXPL4FormatReader ----

void TOVIXPL4FormatReader::AfterConstruction()
{
    inherited::AfterConstruction();
    const UnicodeStringView Text = this->Text();
    for (size_t Found = Text.find(MarkerOpen); Found != UnicodeStringView::npos;
         Found = Text.find(MarkerOpen, Found + MarkerOpen.size())) {
        // The loop's step still runs on continue, so the search moves on past this match.
        if (Found > 0 && !IsLineBreak(Text[Found - 1])) continue;
        // NextLine moves this from the marker to the first character of the section's text; both
        // offsets are stored.
        size_t Position = Found;
        const UnicodeStringView Line = NextLine(Text, Position);
        // The length check keeps the two markers from overlapping. "#-----#" starts and ends like
        // a marker but has 7 characters, not 12, and the name length 7 - 6 - 6 would wrap around.
        // "#-----SUMMARY-----#" has 19 and leaves 7 for the name.
        if (Line.size() >= MarkerOpen.size() + MarkerClose.size() && Line.ends_with(MarkerClose))
            FSections.push_back(
                {UnicodeString(Line.substr(MarkerOpen.size(), Line.size() - MarkerOpen.size() - MarkerClose.size())),
                 Found, Position});
    }
}

bool TOVIXPL4FormatReader::FindSection(UnicodeStringView AName, UnicodeStringView& AText) const
{
    const UnicodeStringView Text = this->Text();
    for (size_t I = 0; I < FSections.size(); ++I)
        if (FSections[I].Name == AName) {
            // A section reaches to the next indexed marker, whatever its name, or to the end of
            // the text. This relies on the index being in text order, which the front-to-back
            // search provides.
            const size_t End = I + 1 < FSections.size() ? FSections[I + 1].Marker : Text.size();
            AText = Text.substr(FSections[I].Start, End - FSections[I].Start);
            return true;
        }
    return false;
}

// The caller owns the result; Read, for one, puts it into a unique_ptr.
TZOLIniFileSection* TOVIXPL4FormatReader::ReadIniSection(UnicodeStringView AName) const
{
    UnicodeStringView Text;
    if (!FindSection(AName, Text)) return nullptr;
    TZOLIniFileSection* Result = TZOLIniFileSection::Create(UnicodeString(AName));
    Result->SetText(Text);
    return Result;
}

void TOVIXPL4FormatReader::Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver)
{
    if (ASummary) {
        // Cleared first, so a file without a SUMMARY section leaves no old values behind.
        ASummary->Clear();
        if (std::unique_ptr<TZOLIniFileSection> Section{ReadIniSection(SummarySection)})
            ASummary->LoadFromSection(Section.get());
    }
    UnicodeStringView Content;
    if (!AReceiver || !FindSection(ContentSection, Content)) return;
    size_t Position = 0;
    while (Position < Content.size()) {
        const UnicodeStringView Line = NextLine(Content, Position);
        // An empty line ends the entries, even when more lines follow in the section.
        if (Line.empty()) break;
        // The bar tells groups from entries whose file name starts with a sign: "-Rock" is an
        // expanded group, "-intro.mp3|..." an entry. It works because WriteGroup replaces bars in
        // names and entry lines contain them.
        if ((Line[0] == u'-' || Line[0] == u'+') && Line.find(u'|') == UnicodeStringView::npos)
            AReceiver->AddGroup(UnicodeString(Line.substr(1)), Line[0] == u'-');
        else
            ReadItem(Line, AReceiver);
    }
}

void TOVIXPL4FormatReader::ReadItem(UnicodeStringView ALine, IQUDPlaylistItemsReceiver* AReceiver)
{
    // Numbered from 1 as the fields of the line.
    std::array<UnicodeStringView, FieldCount + 1> Fields;
    // Slot 0 stays unused, so that the indices below equal the field numbers.
    SplitPlaylistFields(ALine, std::span(Fields).subspan(1));

    TQUDPlaylistItem* Item = TQUDPlaylistItem::Create();
    TInterfacePtr<IQUDFileInfo> Keeper(TQUDFileInfoKeeper::Create(Item));
    Item->BeginUpdate();
    Item->SetFileName(ExpandFileName(UnicodeString(Fields[1])));
    for (const TTextField& Text : TextFields)
        if (!Fields[size_t(Text.Field)].empty()) Item->SetValue(Text.Value, UnicodeString(Fields[size_t(Text.Field)]));
    Item->SetNumberPart(qnpTrackNumber, UnicodeString(Fields[8]));
    Item->SetNumberPart(qnpDiskNumber, UnicodeString(Fields[9]));
    Item->StreamInfo.Bitrate = PlaylistFieldNumber<Integer>(Fields[12], 0);
    Item->StreamInfo.Channels = PlaylistFieldNumber<Word>(Fields[13], 0);
    Item->StreamInfo.SampleRate = PlaylistFieldNumber<Cardinal>(Fields[14], 0);
    Item->StreamInfo.Duration = PlaylistFieldNumber<Cardinal>(Fields[15], 0);
    Item->SetFileSize(PlaylistFieldNumber<Int64>(Fields[16], 0));
    Item->SetBPM(PlaylistFieldNumber<SmallInt>(Fields[17], 0));
    // The fallback is 1, so an entry without a readable value here counts as enabled for playback.
    Item->SetFlag(TQUDPlaylistItem::FlagPlayback, PlaylistFieldNumber<Int64>(Fields[18], 1) != 0);
    // The receiver gets -1 when the entry names no place; no counter fills in here.
    const Integer PlaybackIndex = PlaylistFieldNumber<Integer>(Fields[19], -1);
    if (!Fields[20].empty()) Item->SetCustom(UnicodeString(Fields[20]));
    Item->StreamInfo.BitDepth = PlaylistFieldNumber<SmallInt>(Fields[23], 0);
    Item->SetFileFormat(UnicodeString(Fields[25]));
    if (!Fields[26].empty()) Item->SetValue(qivComment, DecodeComment(Fields[26]));
    Item->EndUpdate();
    AReceiver->AddItem(Item->GetFileName(), Keeper.get(), PlaybackIndex);
}

TZOLIniFileSection* TOVIXPL4FormatReader::ReadSettings()
{
    return ReadIniSection(SettingsSection);
}

TZOLXMLDocument* TOVIXPL4FormatReader::ReadPreimage()
{
    UnicodeStringView Text;
    if (!FindSection(PreimageSection, Text)) return nullptr;
    // The slice includes the line break after the hexadecimal text. Everything up to and including
    // the space (code 32) is cut from the end, so that only digits reach the decoder.
    while (!Text.empty() && Text.back() < 33)
        Text.remove_suffix(1);
    std::unique_ptr<TMemoryStream> Data(TMemoryStream::Create());
    if (!TZOLHexcode::DecodeToStream(Text, Data.get())) return nullptr;
    // Decoding wrote into this stream, so it is rewound for the XML document to read it from the
    // start.
    Data->SetPosition(0);
    return TZOLXMLDocument::CreateFromStream(Data.get());
}

// ---- TOVIXPL4FormatWriter ----

TEncoding* TOVIXPL4FormatWriter::GetEncoding()
{
    return TEncoding::Unicode();
}

void TOVIXPL4FormatWriter::WriteMarker(UnicodeStringView AName)
{
    // The marker has to begin a line, or AfterConstruction passes over it when the file is read.
    WriteText(UnicodeString(MarkerOpen) + UnicodeString(AName) + UnicodeString(MarkerClose), true);
}

void TOVIXPL4FormatWriter::StartContent()
{
    // The marker is written once, so groups and entries must follow each other without another
    // section between them; later entries would otherwise land in that section. A playlist with
    // neither gets no CONTENT section, and Read then delivers nothing.
    if (FContentStarted) return;
    FContentStarted = true;
    WriteMarker(ContentSection);
}

void TOVIXPL4FormatWriter::WriteSummary(const TQUDPlaylistSummary& ASummary)
{
    std::unique_ptr<TZOLIniFileSection> Section(TZOLIniFileSection::Create(UnicodeString(SummarySection)));
    ASummary.SaveToSection(Section.get());
    WriteMarker(SummarySection);
    WriteText(Section->GetText(), true);
}

void TOVIXPL4FormatWriter::WriteSettings(TZOLIniFileSection* ASection)
{
    WriteMarker(SettingsSection);
    WriteText(ASection->GetText(), true);
}

void TOVIXPL4FormatWriter::WriteGroup(const UnicodeString& AName, bool AExpanded)
{
    StartContent();
    // The sign is the first character of the line, and Read strips it again with substr(1).
    UnicodeString Line(1, AExpanded ? u'-' : u'+');
    AppendText(Line, AName);
    WriteText(Line, true);
}

void TOVIXPL4FormatWriter::WriteItem(TQUDCustomFileInfo* AItem, Integer APlaybackIndex)
{
    StartContent();
    // Null for an item of another class. Such an item is written as enabled for playback, with
    // empty custom and file format fields.
    auto* PlaylistItem = dynamic_cast<TQUDPlaylistItem*>(AItem);
    const auto Text = [AItem](Integer AValue) -> const UnicodeString& { return AItem->GetValue(AValue); };
    UnicodeString Line;
    Line.reserve(256);
    const UnicodeString FileName = RelativeFileName(AItem->GetFileName());
    // A name that would read as a section marker keeps its meaning behind "./".
    if (UnicodeStringView(FileName).starts_with(MarkerOpen)) Line += u"./";
    const auto Field = [&Line](UnicodeStringView AText) {
        AppendText(Line, AText);
        Line += u'|';
    };
    // From here on the order of the calls is the format: each one closes a field with "|", and a
    // call added or moved shifts the numbers ReadItem uses.
    Field(FileName);
    Field(Text(qivTitle));
    Field(Text(qivArtist));
    Field(Text(qivAlbum));
    Field(Text(qivAlbumArtist));
    Field(Text(qivGenre));
    Field(Text(qivDate));
    Field(AItem->GetNumberPart(qnpTrackNumber));
    Field(AItem->GetNumberPart(qnpDiskNumber));
    Field(Text(qivComposer));
    Field(Text(qivPublisher));
    AppendField(Line, AItem->StreamInfo.Bitrate);
    AppendField(Line, AItem->StreamInfo.Channels);
    AppendField(Line, AItem->StreamInfo.SampleRate);
    AppendField(Line, AItem->StreamInfo.Duration);
    AppendField(Line, AItem->GetFileSize());
    AppendField(Line, AItem->GetBPM());
    AppendField(Line, !PlaylistItem || PlaylistItem->HasFlag(TQUDPlaylistItem::FlagPlayback) ? 1 : 0);
    AppendField(Line, APlaybackIndex);
    Field(PlaylistItem ? PlaylistItem->GetCustom() : UnicodeString());
    Field(Text(qivLyricist));
    Field(Text(qivMood));
    AppendField(Line, AItem->StreamInfo.BitDepth);
    Field(Text(qivLink));
    Field(PlaylistItem ? PlaylistItem->StoredFileFormat() : UnicodeString());
    // The comment bypasses Field, which would turn its line breaks into "_"; the closing bar is
    // therefore added by hand.
    AppendComment(Line, Text(qivComment));
    Line += u'|';
    WriteText(Line, true);
}

void TOVIXPL4FormatWriter::WritePreimage(TZOLXMLDocument* ADocument)
{
    std::unique_ptr<TMemoryStream> Data(TMemoryStream::Create());
    ADocument->SaveToStream(Data.get());
    WriteMarker(PreimageSection);
    // The bytes are taken from the stream's memory, not read from its position, so no rewind is
    // needed after saving.
    WriteText(TZOLHexcode::Encode(Data->Memory(), Integer(Data->GetSize())), true);
}

namespace {

// The literal "#-----" repeats MarkerOpen and has to change with it. Unlike the older format, this
// one also registers a writer.
const bool Registered = [] {
    TQUDPlaylistFormats::Register({3, u"*.ovixpl4;", u"#-----", u"OVIX4 Playlist",
                                   &TQUDPlaylistFormats::ReaderOf<TOVIXPL4FormatReader>,
                                   &TQUDPlaylistFormats::StreamReaderOf<TOVIXPL4FormatReader>,
                                   &TQUDPlaylistFormats::WriterOf<TOVIXPL4FormatWriter>});
    return true;
}();

} // namespace
