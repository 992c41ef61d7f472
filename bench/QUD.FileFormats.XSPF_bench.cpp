// XSPF playlists of 50,000 tracks: reading within 1.5x of libxml2's text reader walking the same file and
// taking the same texts, writing within 1.5x of libxml2's text writer writing the same elements.

#include "QUD.FileFormats.XSPF.h"

#include "RTL.Conversions.h"
#include "RTL.Streams.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The number of tracks written by both writers, and the count XSPFRead requires back.
constexpr int TrackCount = 50000;

// Built once on the first call; both writing benchmarks call it before their loops so that only
// the writing is timed.
std::vector<std::unique_ptr<TQUDPlaylistItem>>& Entries()
{
    static std::vector<std::unique_ptr<TQUDPlaylistItem>> Items = [] {
        std::vector<std::unique_ptr<TQUDPlaylistItem>> Result;
        for (int I = 0; I < TrackCount; ++I) {
            std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
            const UnicodeString N = IntToStr(I);
            Item->SetFileName(u"/home/user/Music/Artist " + IntToStr(I / 120) + u"/Album " +
                              IntToStr(I / 12) + u"/" + IntToStr(I % 12 + 1) + u" - Track title number " + N +
                              u".flac");
            Item->SetValue(qivTitle, u"Track title number " + N);
            Item->SetValue(qivArtist, u"Artist " + IntToStr(I / 120));
            Item->SetValue(qivAlbum, u"Album " + IntToStr(I / 12));
            // The track number is stored as a text value here, and LibXml2Write reads the same
            // value back for its trackNum element.
            Item->SetValue(qivTrack, IntToStr(I % 12 + 1));
            Item->SetValue(qivDate, u"2001");
            // The remainder is taken before the multiplication, so durations run from 180000 to
            // 479000 in steps of 1000: track 301 gets 181000.
            Item->StreamInfo.Duration = Cardinal(180000 + I % 300 * 1000);
            Item->StreamInfo.Bitrate = 900;
            Item->StreamInfo.Channels = 2;
            Item->StreamInfo.SampleRate = 44100;
            Item->SetFileSize(30000000 + I);
            Result.push_back(std::move(Item));
        }
        return Result;
    }();
    return Items;
}

// Writes header, tracks and Commit to a stream that stays the caller's: Text and XSPFWrite still
// use it after the writer is gone.
void WriteWithXSPF(TStream* AStream)
{
    const std::unique_ptr<TXSPFWriter> Writer(TXSPFWriter::Create(AStream, false));
    // The folder all generated file names start with; LibXml2Write cuts off the same prefix by
    // hand.
    Writer->SetBasePath(u"/home/user/Music/");
    Writer->WriteHeader();
    for (const auto& Item : Entries())
        Writer->WriteItem(Item.get(), -1);
    Writer->Commit();
}

// The playlist as bytes, written once by the XSPF writer. Both reading benchmarks parse this same
// text, so their times and throughputs can be compared directly.
const std::string& Text()
{
    static const std::string Result = [] {
        TMemoryStream Stream;
        WriteWithXSPF(&Stream);
        return std::string(static_cast<const char*>(Stream.Memory()), size_t(Stream.GetSize()));
    }();
    return Result;
}

// Only counts the tracks it is handed, so the reading time holds no cost of storing them.
class TCounter final : public TImplements<TZOLUnknownObject, IQUDPlaylistItemsReceiver>
{
    RTL_CLASS_INLINE(TCounter, TZOLUnknownObject)
public:
    TCounter() = default;
    void AddGroup(const UnicodeString&, bool) override {}
    void AddItem(const UnicodeString&, IQUDFileInfo*, Integer) override { ++Count; }
    Integer Count = 0;
};

void XSPFRead(benchmark::State& AState)
{
    const std::string& Bytes = Text();
    for (auto _ : AState) {
        // The stream is made anew for each pass and gets its own copy of the bytes. LibXml2Read
        // copies them too, so both sides pay for it.
        TBytesStream Stream(TBytes(Bytes.begin(), Bytes.end()));
        const std::unique_ptr<TXSPFReader> Reader(TXSPFReader::Create(&Stream, false));
        TCounter Counter;
        Reader->Read(nullptr, &Counter);
        if (Counter.Count != TrackCount) AState.SkipWithError("tracks lost");
    }
    // Total bytes over all iterations, from which the library reports throughput.
    AState.SetBytesProcessed(Int64(AState.iterations()) * Int64(Bytes.size()));
}

// Every element's name and every text, each text taken as a string of its own.
void LibXml2Read(benchmark::State& AState)
{
    const std::string& Bytes = Text();
    for (auto _ : AState) {
        TBytes Copy(Bytes.begin(), Bytes.end());
        // NOBLANKS drops the whitespace nodes of the indentation, so the text branch below sees
        // the real element contents and not the line breaks and tabs between elements.
        xmlTextReaderPtr Reader = xmlReaderForMemory(reinterpret_cast<const char*>(Copy.data()),
                                                     int(Copy.size()), nullptr, nullptr, XML_PARSE_NOBLANKS);
        std::vector<UnicodeString> Texts;
        Texts.reserve(32);
        // Counts the names that were fetched. The sum is handed to DoNotOptimize at the end, so
        // that fetching them has a visible result.
        size_t Names = 0;
        while (xmlTextReaderRead(Reader) == 1) {
            const int Type = xmlTextReaderNodeType(Reader);
            if (Type == XML_READER_TYPE_ELEMENT) {
                Names += size_t(xmlTextReaderConstName(Reader) != nullptr);
                // Moving to an attribute leaves the reader standing there; the next
                // xmlTextReaderRead carries on with the node after the element.
                if (xmlTextReaderHasAttributes(Reader))
                    while (xmlTextReaderMoveToNextAttribute(Reader) == 1)
                        Texts.push_back(
                            UTF8ToString(reinterpret_cast<const char*>(xmlTextReaderConstValue(Reader))));
            } else if (Type == XML_READER_TYPE_TEXT) {
                Texts.push_back(UTF8ToString(reinterpret_cast<const char*>(xmlTextReaderConstValue(Reader))));
            } else if (Type == XML_READER_TYPE_END_ELEMENT && Texts.size() > 24) {
                // Empties the list at the first closing tag after more than 24 texts. The strings
                // are released but the vector keeps its capacity, so memory stays small without a
                // new array each time.
                Texts.clear();
            }
        }
        // The reader parses straight from Copy's memory, so it is freed before Copy goes out of
        // scope at the end of the iteration.
        xmlFreeTextReader(Reader);
        benchmark::DoNotOptimize(Names);
    }
    AState.SetBytesProcessed(Int64(AState.iterations()) * Int64(Bytes.size()));
}

void XSPFWrite(benchmark::State& AState)
{
    (void)Entries();
    for (auto _ : AState) {
        // A new stream each time, so growing the memory is part of the measured work, as it is
        // with the fresh xmlBuffer in LibXml2Write.
        TMemoryStream Stream;
        WriteWithXSPF(&Stream);
        benchmark::DoNotOptimize(Stream.GetSize());
    }
}

void Element(xmlTextWriterPtr AWriter, const char* AName, const std::string& AText)
{
    // libxml2 escapes the content itself, so AText is passed as plain text. It is handed over as a
    // C string and would end at an embedded null character.
    xmlTextWriterWriteElement(AWriter, BAD_CAST AName, BAD_CAST AText.c_str());
}

// Writes by hand the elements the XSPF writer is compared on, from the same entries. Start and end
// calls must stay paired, because the writer keeps a stack of open elements and each end call
// closes the innermost one.
void LibXml2Write(benchmark::State& AState)
{
    (void)Entries();
    for (auto _ : AState) {
        xmlBufferPtr Buffer = xmlBufferCreate();
        xmlTextWriterPtr Writer = xmlNewTextWriterMemory(Buffer, 0);
        // Indentation is set before the first element is written, so that it applies to the whole
        // document.
        xmlTextWriterSetIndent(Writer, 1);
        xmlTextWriterSetIndentString(Writer, BAD_CAST "\t");
        xmlTextWriterStartDocument(Writer, "1.0", "utf-8", nullptr);
        xmlTextWriterStartElement(Writer, BAD_CAST "playlist");
        xmlTextWriterWriteAttribute(Writer, BAD_CAST "xmlns", BAD_CAST "http://xspf.org/ns/0/");
        xmlTextWriterWriteAttribute(Writer, BAD_CAST "xmlns:ovix",
                                    BAD_CAST "https://ovix.invalid/playlist/ns/0/");
        xmlTextWriterWriteAttribute(Writer, BAD_CAST "version", BAD_CAST "1");
        xmlTextWriterStartElement(Writer, BAD_CAST "trackList");
        for (const auto& Item : Entries()) {
            xmlTextWriterStartElement(Writer, BAD_CAST "track");
            // "/home/user/Music/" has 17 characters, so substr(17) leaves the path relative to the
            // base folder: track 0 becomes "Artist 0/Album 0/1 - Track title number 0.flac" before
            // it is encoded.
            Element(Writer, "location",
                    UTF8Encode(TXSPFSchema::EncodeURI(Item->GetFileName().substr(17), true)));
            Element(Writer, "title", UTF8Encode(Item->GetValue(qivTitle)));
            Element(Writer, "creator", UTF8Encode(Item->GetValue(qivArtist)));
            Element(Writer, "album", UTF8Encode(Item->GetValue(qivAlbum)));
            Element(Writer, "trackNum", UTF8Encode(Item->GetValue(qivTrack)));
            Element(Writer, "duration", std::to_string(Item->StreamInfo.Duration));
            // Three meta elements per track: the first letter picks the bitrate, while date and
            // year both take the date value, here 900, 2001 and 2001.
            for (const char* Rel : {"bitrate", "date", "year"}) {
                xmlTextWriterStartElement(Writer, BAD_CAST "meta");
                xmlTextWriterWriteAttribute(Writer, BAD_CAST "rel", BAD_CAST Rel);
                // BAD_CAST is a plain cast and binds after .c_str(), so it converts the pointer
                // and not the string. The temporary string lives until the call returns, which is
                // long enough for the writer to take the text.
                xmlTextWriterWriteString(Writer,
                                         BAD_CAST(Rel[0] == 'b' ? std::to_string(Item->StreamInfo.Bitrate)
                                                                : UTF8Encode(Item->GetValue(qivDate)))
                                             .c_str());
                xmlTextWriterEndElement(Writer);
            }
            xmlTextWriterStartElement(Writer, BAD_CAST "extension");
            xmlTextWriterWriteAttribute(Writer, BAD_CAST "application",
                                        BAD_CAST "https://ovix.invalid/playlist/track/0");
            Element(Writer, "ovix:chans", std::to_string(Item->StreamInfo.Channels));
            Element(Writer, "ovix:samplerate", std::to_string(Item->StreamInfo.SampleRate));
            Element(Writer, "ovix:size", std::to_string(Item->GetFileSize()));
            // The first call closes extension, the second track.
            xmlTextWriterEndElement(Writer);
            xmlTextWriterEndElement(Writer);
        }
        // Closes whatever is still open, here trackList and playlist, which have no end calls of
        // their own.
        xmlTextWriterEndDocument(Writer);
        // The writer puts its output into Buffer but doesn't own it: the writer is freed first,
        // then the length is read, then the buffer is released separately.
        xmlFreeTextWriter(Writer);
        benchmark::DoNotOptimize(xmlBufferLength(Buffer));
        xmlBufferFree(Buffer);
    }
}

} // namespace

BENCHMARK(XSPFRead)->Unit(benchmark::kMillisecond);
BENCHMARK(LibXml2Read)->Unit(benchmark::kMillisecond);
BENCHMARK(XSPFWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(LibXml2Write)->Unit(benchmark::kMillisecond);
