/*
 * Reads and writes XSPF playlists, with the player's own data in extension elements. Reading
 * streams the XML through a tree of loader objects shared between reads; the context passed down
 * to them changes from that of the read to a track, group or section, and the OnEnd methods hand
 * finished results to the receiver or summary. Writing sends elements on through one XML writer
 * and follows a track list state of 0 (not begun), 1 (open) and 2 (closed). WriteHeader must come
 * first and Finish last, and no item can follow once the list is closed.
 */
#include "QUD.FileFormats.XSPF.h"

#include "QUD.FileOps.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.Reader.h"
#include "ZOL.FileFormats.XML.Writer.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.Encoding.h"
#include "RTL.Format.h"
#include "RTL.FormatSettings.h"

#include <atomic>
#include <cmath>
#include <memory>

RTL_DEFINE_CLASS(TXSPFReader);
RTL_DEFINE_CLASS(TXSPFWriter);

namespace {

// ---- Texts and numbers ----

constexpr Char ReplacementChar = u'\uFFFD';

// Judges a single UTF-16 unit and lets surrogates pass, because only a caller that sees the
// neighbouring unit can tell a pair from a lone half.
[[nodiscard]] bool IsXMLChar(Char C)
{
    return C >= 0x20 ? C != 0xFFFE && C != 0xFFFF : C == 9 || C == 10 || C == 13;
}

// The text with what XML 1.0 cannot hold (controls, U+FFFE, U+FFFF, lone surrogates) as U+FFFD; AText
// itself when it holds none of them.
[[nodiscard]] UnicodeStringView XMLSafe(UnicodeStringView AText, UnicodeString& ABuffer)
{
    // Stops at the first forbidden control or unit from 0xD800 up; text without one is returned
    // uncopied. The result is a view of either AText or ABuffer, so it holds only while both stay
    // unchanged. "a", U+0001, "b" stops at index 1 and comes back as "a", U+FFFD, "b".
    size_t I = 0;
    while (I < AText.size() && AText[I] < 0xD800 && IsXMLChar(AText[I]))
        ++I;
    if (I == AText.size()) return AText;
    ABuffer.assign(AText);
    for (; I < ABuffer.size(); ++I) {
        const Char C = ABuffer[I];
        // A valid pair is stepped over as a whole; otherwise its low half would be replaced as a
        // lone one.
        if (C >= 0xD800 && C <= 0xDBFF && I + 1 < ABuffer.size() && ABuffer[I + 1] >= 0xDC00 &&
            ABuffer[I + 1] <= 0xDFFF) {
            ++I;
            continue;
        }
        if ((C >= 0xD800 && C <= 0xDFFF) || !IsXMLChar(C)) ABuffer[I] = ReplacementChar;
    }
    return ABuffer;
}

template <class T> [[nodiscard]] T NumberOf(UnicodeStringView AText, T ADefault)
{
    return PlaylistFieldNumber<T>(zoTrim(AText), ADefault);
}

// -1.0 stands for no time, the same value a new track starts with. Parsing is invariant, so the
// decimal separator does not depend on the user's settings, and infinities and NaN count as
// unreadable.
[[nodiscard]] double SecondsOf(UnicodeStringView AText)
{
    double Value = -1.0;
    if (!TryStrToFloat(zoTrim(AText), Value, TFormatSettings::Invariant()) || !std::isfinite(Value))
        return -1.0;
    return Value;
}

[[nodiscard]] UnicodeString SecondsText(double AValue)
{
    return zoFormatFloatInvariant(u"0.###", AValue);
}

[[nodiscard]] bool StartsWithText(UnicodeStringView AText, UnicodeStringView APrefix)
{
    return AText.size() >= APrefix.size() && zoSameText(AText.substr(0, APrefix.size()), APrefix);
}

// Bytes that make a valid UTF-8 text with at least one sequence of several bytes.
[[nodiscard]] bool HoldsMultiByteUTF8(const TBytes& ABytes, UnicodeString& AText)
{
    // Plain ASCII needs no repair, so it is turned down before decoding. An empty decoding result
    // is taken to mean that the bytes are not UTF-8.
    bool MultiByte = false;
    for (const Byte B : ABytes)
        MultiByte = MultiByte || B >= 0x80;
    if (!MultiByte) return false;
    AText = zoDecodeUTF8(std::string_view(reinterpret_cast<const char*>(ABytes.data()), ABytes.size()));
    return !AText.empty();
}

} // namespace

// ---- TXSPFSchema ----

UnicodeString TXSPFSchema::DecodeURI(UnicodeStringView S)
{
    UnicodeString Result(S);
    if (StartsWithText(Result, u"file://")) {
        UnicodeStringView Rest = UnicodeStringView(Result).substr(7);
        // Nine characters, not ten: the slash after the host stays as the root of the path.
        if (StartsWithText(Rest, u"localhost/")) Rest.remove_prefix(9);
        // Another host names no local file.
        if (Rest.empty() || Rest[0] != u'/') return Result;
        // "file:///C:/a.mp3" of a file written on Windows.
        if (Rest.size() >= 3 && Rest[2] == u':' && IsAsciiLetter(Rest[1])) Rest.remove_prefix(1);
        Result = UnicodeString(Rest);
    }
    if (Result.find(u'%') == UnicodeString::npos || zoIsUrlFileName(Result)) return Result;
    Result = zoURLDecode(Result);
    // Text once written as UTF-8 and read in the 8-bit code page.
    TEncoding* ANSI = TZOLEncodings::ANSI();
    const TBytes Bytes = ANSI->GetBytes(Result);
    UnicodeString Repaired;
    // The round trip through the code page must reproduce the text, or characters it lacks would
    // be lost in the repair. With code page 1252, "Ã©" gives the bytes C3 A9, which are UTF-8 for
    // "é".
    if (ANSI->GetString(Bytes) == Result && HoldsMultiByteUTF8(Bytes, Repaired)) return Repaired;
    return Result;
}

UnicodeString TXSPFSchema::EncodeURI(UnicodeStringView AName, bool ARelative)
{
    if (zoIsUrlFileName(AName)) return UnicodeString(AName);
    static constexpr char Hex[] = "0123456789ABCDEF";
    UnicodeString Result;
    Result.reserve(AName.size() + 8);
    // Only an absolute name becomes a "file:" URI; a name that is relative all the same stays relative.
    const bool Rooted = !AName.empty() && (AName[0] == u'/' || AName[0] == u'\\');
    const bool Drive = AName.size() >= 2 && AName[1] == u':' && IsAsciiLetter(AName[0]);
    // A rooted path brings its own first slash, so two slashes suffice here, while a drive letter
    // needs the third one added.
    if (!ARelative && Rooted) Result = u"file://";
    if (!ARelative && Drive) Result = u"file:///";
    const auto Escape = [&](Byte B) {
        Result += u'%';
        Result += Char(Hex[B >> 4]);
        Result += Char(Hex[B & 15]);
    };
    for (size_t I = 0; I < AName.size(); ++I) {
        const Char C = AName[I];
        if (C == u'\\') {
            Result += u'/';
        } else if (C < 0x80) {
            if (C <= 0x20 || C == 0x7F || C == u'%' || C == u'#' || C == u'?')
                Escape(Byte(C));
            else
                Result += C;
        } else {
            // Both halves of a surrogate pair must be encoded together, since UTF-8 has one
            // sequence for the character: U+1F600 becomes %F0%9F%98%80. The loop then skips the
            // second half.
            const size_t Length = C >= 0xD800 && C <= 0xDBFF && I + 1 < AName.size() ? 2 : 1;
            for (const char B : UTF8Encode(AName.substr(I, Length)))
                Escape(Byte(B));
            I += Length - 1;
        }
    }
    return Result;
}

EOVIXXSPFUnexpectedState::EOVIXXSPFUnexpectedState(Integer AState, const UnicodeString& AText)
    : EOVIXXSPFError(Format(u"Unexpected state: %d (%s)", {AState, AText}))
{}

// ---- The loaders ----

namespace {

struct TXSPFReaderContext;

// The entry being read.
class TTrackContext final : public TQUDPlaylistItem
{
    // Being a playlist item itself, the context takes the values directly and can be handed on to
    // the receiver without copying.
    RTL_CLASS_INLINE(TTrackContext, TQUDPlaylistItem)
public:
    explicit TTrackContext(TXSPFReaderContext* AOwner) : Owner(AOwner) {}

    // The extra fields wait for TTrack::OnEnd, because the name of the track follows from several
    // elements that may come in any order. -1 means no clip start and, in PlaybackIndex, no index.
    double ClipStart = -1.0;
    UnicodeString FileURI;
    UnicodeString Location;
    TXSPFReaderContext* Owner;
    Integer PlaybackIndex = -1;
};

class TGroupContext final : public TObject
{
    RTL_CLASS_INLINE(TGroupContext, TObject)
public:
    explicit TGroupContext(TXSPFReaderContext* AOwner) : Owner(AOwner) {}

    bool Expanded = true;
    UnicodeString Name;
    TXSPFReaderContext* Owner;
};

class TSummaryContext final : public TZOLIniFileSection
{
    RTL_CLASS_INLINE(TSummaryContext, TZOLIniFileSection)
public:
    explicit TSummaryContext(TXSPFReaderContext* AOwner) : TZOLIniFileSection(u"SUMMARY"), Owner(AOwner) {}

    TXSPFReaderContext* Owner;
};

// What one Read hands to the loaders. It owns the contexts the loaders make, so that an error in the
// middle of a document leaks none of them.
struct TXSPFReaderContext final : public TObject
{
    RTL_CLASS_INLINE(TXSPFReaderContext, TObject)
public:
    TXSPFReaderContext(IQUDPlaylistItemsReceiver* AReceiver, TQUDPlaylistSummary* ASummary,
                       TXSPFReader* AReader)
        : Receiver(AReceiver), Summary(ASummary), Reader(AReader)
    {}

    // Receiver and Summary may be null, and the loaders test for it; Reader must be set before a
    // document is loaded.
    IQUDPlaylistItemsReceiver* Receiver;
    TQUDPlaylistSummary* Summary;
    TXSPFReader* Reader;
    std::unique_ptr<TTrackContext> Track;
    std::unique_ptr<TGroupContext> Group;
    std::unique_ptr<TSummaryContext> SummaryLines;
};

// An unchecked cast: it holds only where TTrack::OnBegin has made the context a TTrackContext, so
// not in the handlers of a group's children.
[[nodiscard]] TTrackContext* TrackOf(TObject* AContext)
{
    return static_cast<TTrackContext*>(AContext);
}

using TLoaders = TZOLXMLNodeLoaders;

void AddValue(TLoaders& ALoaders, UnicodeStringView AName, Integer AIndex)
{
    ALoaders.Add(AName, [AIndex](TObject* AContext, const UnicodeString& AText) {
        TrackOf(AContext)->SetValue(AIndex, AText);
    });
}

void AddPlayerText(TLoaders& ALoaders, UnicodeStringView AName,
                   void (*ASet)(TTrackContext* ATrack, const UnicodeString& AText))
{
    ALoaders.Add(XSPFPlayerPrefix, AName,
                 [ASet](TObject* AContext, const UnicodeString& AText) { ASet(TrackOf(AContext), AText); });
}

// meta, chosen by "rel".
class TTrackMeta final : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TTrackMeta, TZOLXMLNodeLoader)
public:
    explicit TTrackMeta(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        // The children are picked by the value of this attribute, so the keys below are values of
        // "rel", not element names.
        SelectorAttribute = u"rel";
        Loaders.reset(TLoaders::Create(ANameTable));
        TLoaders& L = *Loaders;
        L.Reserve(12);
        AddValue(L, u"album-artist", qivAlbumArtist);
        L.Add(u"bitrate", [](TObject* C, const UnicodeString& T) {
            TrackOf(C)->StreamInfo.Bitrate = NumberOf<Integer>(T, 0);
        });
        L.Add(u"bpm",
              [](TObject* C, const UnicodeString& T) { TrackOf(C)->SetBPM(NumberOf<SmallInt>(T, 0)); });
        AddValue(L, u"composer", qivComposer);
        AddValue(L, u"date", qivDate);
        L.Add(u"disk-number",
              [](TObject* C, const UnicodeString& T) { TrackOf(C)->SetNumberPart(qnpDiskNumber, T); });
        AddValue(L, u"genre", qivGenre);
        AddValue(L, u"lyricist", qivLyricist);
        AddValue(L, u"mood", qivMood);
        AddValue(L, u"publisher", qivPublisher);
        AddValue(L, u"url", qivLink);
        AddValue(L, u"year", qivDate);
    }
};

// The player's elements of a track.
class TTrackMetaExtension final : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TTrackMetaExtension, TZOLXMLNodeLoader)
public:
    explicit TTrackMetaExtension(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        Loaders.reset(TLoaders::Create(ANameTable));
        TLoaders& L = *Loaders;
        L.Reserve(10);
        AddPlayerText(L, u"bits", [](TTrackContext* A, const UnicodeString& T) {
            A->StreamInfo.BitDepth = NumberOf<SmallInt>(T, 0);
        });
        AddPlayerText(L, u"chans", [](TTrackContext* A, const UnicodeString& T) {
            A->StreamInfo.Channels = NumberOf<Word>(T, 0);
        });
        AddPlayerText(L, u"clipStart",
                      [](TTrackContext* A, const UnicodeString& T) { A->ClipStart = SecondsOf(T); });
        AddPlayerText(L, u"custom", [](TTrackContext* A, const UnicodeString& T) { A->SetCustom(T); });
        AddPlayerText(L, u"format", [](TTrackContext* A, const UnicodeString& T) { A->SetFileFormat(T); });
        AddPlayerText(L, u"size", [](TTrackContext* A, const UnicodeString& T) {
            A->SetFileSize(NumberOf<Int64>(T, 0));
        });
        // Takes precedence over location in TTrack::OnEnd, so it is kept as read and expanded
        // there.
        AddPlayerText(L, u"fileURI", [](TTrackContext* A, const UnicodeString& T) { A->FileURI = T; });
        // An unreadable index becomes -1, not 0, because 0 is a valid index.
        AddPlayerText(L, u"queueIndex", [](TTrackContext* A, const UnicodeString& T) {
            A->PlaybackIndex = NumberOf<Integer>(T, -1);
        });
        AddPlayerText(L, u"samplerate", [](TTrackContext* A, const UnicodeString& T) {
            A->StreamInfo.SampleRate = NumberOf<Cardinal>(T, 0);
        });
        // Only the exact text "10" clears the flag; the writer emits this element just for entries
        // whose flag is off.
        AddPlayerText(L, u"state", [](TTrackContext* A, const UnicodeString& T) {
            A->SetFlag(TQUDPlaylistItem::FlagPlayback, T != u"10");
        });
    }
};

// The group that starts at this track; told to the receiver when the extension ends.
class TGroup final : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TGroup, TZOLXMLNodeLoader)
public:
    explicit TGroup(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        Loaders.reset(TLoaders::Create(ANameTable));
        Loaders->Add(XSPFPlayerPrefix, u"title",
                     [](TObject* C, const UnicodeString& T) { static_cast<TGroupContext*>(C)->Name = T; });
        Loaders->Add(XSPFPlayerPrefix, u"state", [](TObject* C, const UnicodeString& T) {
            // 2 means collapsed, as WriteGroup sets it; other numbers and unreadable text leave
            // the group expanded.
            static_cast<TGroupContext*>(C)->Expanded = NumberOf<Integer>(T, 1) != 2;
        });
    }
    // The group element lies inside a track, so the context coming in is the track's. Replacing it
    // makes the title and state handlers write to the group instead.
    void OnBegin(TObject*& AContext) override
    {
        TXSPFReaderContext* Owner = TrackOf(AContext)->Owner;
        Owner->Group.reset(TGroupContext::Create(Owner));
        AContext = Owner->Group.get();
    }
    void OnEnd(TObject* AContext) override
    {
        TXSPFReaderContext* Owner = static_cast<TGroupContext*>(AContext)->Owner;
        // Moving the group into a local frees it at the end of this call, also when the receiver
        // throws. The extension ends before its track does, so the receiver learns of the group
        // before it gets the group's first item.
        const std::unique_ptr<TGroupContext> Group = std::move(Owner->Group);
        if (Owner->Receiver) Owner->Receiver->AddGroup(Group->Name, Group->Expanded);
    }
};

// "extension", chosen by its "application".
class TExtensionSelector : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TExtensionSelector, TZOLXMLNodeLoader)
public:
    explicit TExtensionSelector(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        SelectorAttribute = u"application";
        Loaders.reset(TLoaders::Create(ANameTable));
    }
};

class TTrackExtension final : public TExtensionSelector
{
    RTL_CLASS_INLINE(TTrackExtension, TExtensionSelector)
public:
    explicit TTrackExtension(TZOLXMLNameTable* ANameTable) : TExtensionSelector(ANameTable)
    {
        Loaders->Add(XSPFTrackExtension, ClassOf<TTrackMetaExtension>());
        Loaders->Add(XSPFGroupExtension, ClassOf<TGroup>());
    }
};

class TTrack final : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TTrack, TZOLXMLNodeLoader)
public:
    explicit TTrack(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        Loaders.reset(TLoaders::Create(ANameTable));
        TLoaders& L = *Loaders;
        L.Reserve(13);
        L.Add(u"location", [](TObject* C, const UnicodeString& T) { TrackOf(C)->Location = T; });
        AddValue(L, u"title", qivTitle);
        AddValue(L, u"creator", qivArtist);
        AddValue(L, u"album", qivAlbum);
        AddValue(L, u"annotation", qivComment);
        // In milliseconds, as StreamInfo.Duration is kept, so unlike the seconds in PLS files it
        // needs no scaling.
        L.Add(u"duration", [](TObject* C, const UnicodeString& T) {
            TrackOf(C)->StreamInfo.Duration = NumberOf<Cardinal>(T, 0);
        });
        L.Add(u"trackNum",
              [](TObject* C, const UnicodeString& T) { TrackOf(C)->SetNumberPart(qnpTrackNumber, T); });
        // Three elements share the link value. The writer emits "image" only when the link is an
        // image file and "info" otherwise.
        AddValue(L, u"image", qivLink);
        AddValue(L, u"url", qivLink);
        AddValue(L, u"info", qivLink);
        L.Add(u"meta", ClassOf<TTrackMeta>());
        L.Add(u"extension", ClassOf<TTrackExtension>());
    }
    void OnBegin(TObject*& AContext) override
    {
        auto* Owner = static_cast<TXSPFReaderContext*>(AContext);
        Owner->Track.reset(TTrackContext::Create(Owner));
        AContext = Owner->Track.get();
    }
    void OnEnd(TObject* AContext) override
    {
        TXSPFReaderContext* Owner = TrackOf(AContext)->Owner;
        // The item leaves the read context first, so that it is freed on each path below until
        // release() hands it on.
        std::unique_ptr<TTrackContext> Track = std::move(Owner->Track);
        if (!Owner->Receiver) return;
        UnicodeString Name;
        // fileURI holds the item's own name, which for a clip can differ from the file name in
        // location. Only without it is the clip found again from location and start time, through
        // the hook.
        if (!Track->FileURI.empty()) {
            Name = Owner->Reader->ExpandFileName(Track->FileURI);
        } else {
            Name = Owner->Reader->ExpandFileName(Track->Location);
            UnicodeString Part;
            if (Track->ClipStart >= 0 && QUDFilePartHook && QUDFilePartHook(Name, Track->ClipStart, Part))
                Name = Part;
        }
        // A new name forgets the stored format.
        const UnicodeString Format = Track->StoredFileFormat();
        Track->SetFileName(Name);
        Track->SetFileFormat(Format);
        // Read now because release() below empties Track, leaving the item to the keeper.
        const Integer PlaybackIndex = Track->PlaybackIndex;
        const TInterfacePtr<IQUDFileInfo> Info(TQUDFileInfoKeeper::Create(Track.release()));
        Owner->Receiver->AddItem(Name, Info.get(), PlaybackIndex);
    }
};

class TTrackList final : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TTrackList, TZOLXMLNodeLoader)
public:
    explicit TTrackList(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        Loaders.reset(TLoaders::Create(ANameTable));
        Loaders->Add(u"track", ClassOf<TTrack>());
    }
};

// One "prop": a line "name=text" of the section that is the context.
class TCustomConfigEntry final : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TCustomConfigEntry, TZOLXMLNodeLoader)
public:
    using TZOLXMLNodeLoader::TZOLXMLNodeLoader;
    // Starts the line with the name alone, so an element without text still leaves "name=". OnText
    // relies on this line being the last one.
    void OnAttributes(TObject* AContext, TZOLXMLReader* AReader) override
    {
        UnicodeString Name;
        (void)AReader->TryGetAttribute(u"name", Name);
        static_cast<TZOLIniFileSection*>(AContext)->Add(Name + u"=");
    }
    void OnText(TObject* AContext, TZOLXMLReader* AReader) override
    {
        // Appends, so text that arrives in several pieces ends up whole: "A=" and then "1=2" give
        // "A=1=2".
        auto* Section = static_cast<TZOLIniFileSection*>(AContext);
        const Integer Last = Section->Count() - 1;
        Section->PutString(Last, Section->GetString(Last) + AReader->GetValue());
    }
};

// The prop elements common to settings and summary; a derived class only chooses the section they
// fill by replacing the context in OnBegin.
class TCustomConfig : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TCustomConfig, TZOLXMLNodeLoader)
public:
    explicit TCustomConfig(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        Loaders.reset(TLoaders::Create(ANameTable));
        Loaders->Add(XSPFPlayerPrefix, u"prop", ClassOf<TCustomConfigEntry>());
    }
};

class TSettings final : public TCustomConfig
{
    RTL_CLASS_INLINE(TSettings, TCustomConfig)
public:
    using TCustomConfig::TCustomConfig;
    // The section belongs to the reader, since it has to outlive the read until ReadSettings
    // fetches it. Several such extensions add to one section.
    void OnBegin(TObject*& AContext) override
    {
        AContext = static_cast<TXSPFReaderContext*>(AContext)->Reader->SettingsSection();
    }
};

class TSummary final : public TCustomConfig
{
    RTL_CLASS_INLINE(TSummary, TCustomConfig)
public:
    using TCustomConfig::TCustomConfig;
    void OnBegin(TObject*& AContext) override
    {
        auto* Owner = static_cast<TXSPFReaderContext*>(AContext);
        Owner->SummaryLines.reset(TSummaryContext::Create(Owner));
        AContext = Owner->SummaryLines.get();
    }
    void OnEnd(TObject* AContext) override
    {
        TXSPFReaderContext* Owner = static_cast<TSummaryContext*>(AContext)->Owner;
        const std::unique_ptr<TSummaryContext> Lines = std::move(Owner->SummaryLines);
        if (Owner->Summary) Owner->Summary->LoadFromSection(Lines.get());
    }
};

// An element below the preimage extension, copied with its attributes and text into the node that is
// the context. Each level of nesting has its own loader; below MaxDepth levels nothing is copied, which
// bounds the loaders a document can make.
class TPreimageNode final : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TPreimageNode, TZOLXMLNodeLoader)
public:
    static constexpr Integer MaxDepth = 32;

    explicit TPreimageNode(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        // Each loader of this class has the class itself as its default child, so the loaders form
        // a chain, one per level, made as the warm-up document goes down. The 32nd finds the count
        // at MaxDepth and gets no table, which ends the chain.
        if (++Made() >= MaxDepth) return;
        Loaders.reset(TLoaders::Create(ANameTable));
        Loaders->SetDefault(ClassOf<TPreimageNode>());
    }
    void OnBegin(TObject*& AContext) override
    {
        // Named in OnAttributes, where the reader is at hand; a second root raises here.
        AContext = static_cast<TZOLXMLNode*>(AContext)->Add(u"_");
    }
    void OnAttributes(TObject* AContext, TZOLXMLReader* AReader) override
    {
        auto* Node = static_cast<TZOLXMLNode*>(AContext);
        // The element's name has to be read before the reader moves to the attributes, as
        // CurrentNode() follows the reader. Qualified names keep the prefixes used in the
        // document.
        Node->SetNodeName(*AReader->CurrentNode().GetQualifiedName(*AReader->NameTable()));
        while (AReader->MoveToNextAttribute()) {
            TZOLXMLNodeData& Attribute = AReader->CurrentNode();
            Node->Attributes()->Add(*Attribute.GetQualifiedName(*AReader->NameTable()), Attribute.GetValue());
        }
        // Puts the reader back on the element, where it stood when this method was called.
        AReader->MoveToElement();
    }
    void OnText(TObject* AContext, TZOLXMLReader* AReader) override
    {
        auto* Node = static_cast<TZOLXMLNode*>(AContext);
        Node->SetNodeValue(UnicodeString(Node->NodeValue().View()) + AReader->GetValue());
    }

private:
    static std::atomic<Integer>& Made()
    {
        static std::atomic<Integer> Count = 0;
        return Count;
    }
};

class TPreimage final : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TPreimage, TZOLXMLNodeLoader)
public:
    explicit TPreimage(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        Loaders.reset(TLoaders::Create(ANameTable));
        Loaders->SetDefault(ClassOf<TPreimageNode>());
    }
    void OnBegin(TObject*& AContext) override
    {
        // The document becomes the parent of the copied root. It is emptied each time, so of
        // several preimage extensions the last one remains.
        AContext = static_cast<TXSPFReaderContext*>(AContext)->Reader->PreimageDocument();
    }
};

class TPlaylistExtension final : public TExtensionSelector
{
    RTL_CLASS_INLINE(TPlaylistExtension, TExtensionSelector)
public:
    explicit TPlaylistExtension(TZOLXMLNameTable* ANameTable) : TExtensionSelector(ANameTable)
    {
        Loaders->Add(XSPFPreimageExtension, ClassOf<TPreimage>());
        Loaders->Add(XSPFSettingsExtension, ClassOf<TSettings>());
        Loaders->Add(XSPFSummaryExtension, ClassOf<TSummary>());
    }
};

class TPlaylist final : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TPlaylist, TZOLXMLNodeLoader)
public:
    explicit TPlaylist(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        Loaders.reset(TLoaders::Create(ANameTable));
        TLoaders& L = *Loaders;
        L.Reserve(4);
        L.Add(u"title", [](TObject* C, const UnicodeString& T) {
            if (TQUDPlaylistSummary* Summary = static_cast<TXSPFReaderContext*>(C)->Summary)
                Summary->Name = T;
        });
        // Matters for the tracks that follow: SetLocation prepares the relocation that
        // ExpandFileName applies, so tracks before this element are expanded without it.
        L.Add(u"location", [](TObject* C, const UnicodeString& T) {
            static_cast<TXSPFReaderContext*>(C)->Reader->SetLocation(T);
        });
        L.Add(u"trackList", ClassOf<TTrackList>());
        L.Add(u"extension", ClassOf<TPlaylistExtension>());
    }
    void OnAttributes(TObject* AContext, TZOLXMLReader* AReader) override
    {
        UnicodeString Base;
        if (AReader->TryGetAttribute(u"xml", u"base", ZOLXMLReservedNsXml, Base))
            static_cast<TXSPFReaderContext*>(AContext)->Reader->AddBasePath(TXSPFSchema::DecodeURI(Base));
    }
};

// One document of every kind of element: loading it once makes every loader of the table, so that later
// loads, on any thread, only read the table.
constexpr char WarmUpDocument[] =
    "<playlist xmlns:ovix=\"https://ovix.invalid/playlist/ns/0/\"><trackList><track><meta rel=\"bpm\"/>"
    "<extension application=\"https://ovix.invalid/playlist/track/0\"/>"
    "<extension application=\"https://ovix.invalid/playlist/group/0\"/></track></trackList>"
    "<extension application=\"https://ovix.invalid/playlist/settings/0\"><ovix:prop/></extension>"
    "<extension application=\"https://ovix.invalid/playlist/summary/0\"><ovix:prop/></extension>"
    "<extension application=\"https://ovix.invalid/playlist/preimage/0\">";

// The table of every XSPF read, on any thread: a document's names stay in its own name table.
class TXSPFLoader final : public TZOLXMLDocumentLoader
{
    RTL_CLASS_INLINE(TXSPFLoader, TZOLXMLDocumentLoader)
public:
    TXSPFLoader()
    {
        Loaders->Add(u"playlist", ClassOf<TPlaylist>());
        SeparateNames = true;
        // Each loader class has to occur in this document; one added elsewhere without being
        // mentioned here would be made during a later load, which may run beside others. The
        // preimage levels are added in a loop to follow MaxDepth.
        std::string WarmUp = WarmUpDocument;
        for (Integer I = 0; I < TPreimageNode::MaxDepth; ++I)
            WarmUp += "<n>";
        for (Integer I = 0; I < TPreimageNode::MaxDepth; ++I)
            WarmUp += "</n>";
        WarmUp += "</extension></playlist>";
        TBytesStream Stream(TBytes(WarmUp.begin(), WarmUp.end()));
        // Receiver and summary stay null, so the warm-up reports nothing, but the settings and
        // preimage loaders call the reader and need a real one. Load is called directly, as the
        // reader's Read would ask Loader() for the table still being made here.
        TXSPFReaderContext Context(nullptr, nullptr, nullptr);
        TXSPFReader* Reader = TXSPFReader::Create(&Stream, false);
        std::unique_ptr<TXSPFReader> Owner(Reader);
        Context.Reader = Reader;
        Load(&Context, &Stream);
    }
};

std::atomic<TXSPFLoader*> SharedLoader = nullptr;

struct TSharedLoaderFinalizer
{
    // Frees the table when static objects are destroyed; the exchange leaves null behind instead
    // of a dangling pointer.
    ~TSharedLoaderFinalizer() { delete SharedLoader.exchange(nullptr); }
} SharedLoaderFinalizer;

[[nodiscard]] TXSPFLoader& Loader()
{
    // Acquire pairs with the release of the exchange below, so a thread that sees the pointer also
    // sees the finished table.
    TXSPFLoader* Current = SharedLoader.load(std::memory_order_acquire);
    if (Current) return *Current;
    std::unique_ptr<TXSPFLoader> Made(TXSPFLoader::Create());
    // Threads that arrive together at first use may each make a table, but only one is stored. A
    // thread that loses finds the stored pointer in Current, and its own table is deleted with
    // Made.
    if (SharedLoader.compare_exchange_strong(Current, Made.get(), std::memory_order_acq_rel))
        return *Made.release();
    return *Current;
}

} // namespace

// ---- TXSPFReader ----

TXSPFReader::~TXSPFReader()
{
    delete FPreimage;
    delete FSettings;
}

void TXSPFReader::Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver)
{
    // Set before loading, so that what was gathered before an error in the document can still be
    // fetched.
    FLoaded = true;
    TXSPFReaderContext Context(AReceiver, ASummary, this);
    Loader().Load(&Context, Stream);
}

TZOLXMLDocument* TXSPFReader::ReadPreimage()
{
    // Hands the document over to the caller, who must delete it. The member is null afterwards, so
    // a second call, like a document without a preimage, returns null.
    if (!FLoaded) throw EOVIXXSPFError(u"Content was not loaded");
    return std::exchange(FPreimage, nullptr);
}

TZOLIniFileSection* TXSPFReader::ReadSettings()
{
    if (!FLoaded) throw EOVIXXSPFError(u"Content was not loaded");
    return std::exchange(FSettings, nullptr);
}

void TXSPFReader::SetLocation(const UnicodeString& AURI)
{
    // Compares the folder the playlist was saved in with the one it is in now. FRelocation is 1
    // when they differ and the move is still unproven, 2 once a file was found in the new folder,
    // and 0 when names stay as they are.
    FNewFolder = zoExtractFilePath(FileName);
    FOldFolder = zoExtractFilePath(TXSPFSchema::DecodeURI(AURI));
    FRelocation = !FNewFolder.empty() && !FOldFolder.empty() && FNewFolder != FOldFolder ? 1 : 0;
}

TZOLXMLDocument* TXSPFReader::PreimageDocument()
{
    if (!FPreimage) FPreimage = TZOLXMLDocument::Create();
    FPreimage->Clear();
    return FPreimage;
}

TZOLIniFileSection* TXSPFReader::SettingsSection()
{
    if (!FSettings) FSettings = TZOLIniFileSection::Create(u"SETTINGS");
    return FSettings;
}

UnicodeString TXSPFReader::ExpandFileName(const UnicodeString& AName)
{
    UnicodeString Result = inherited::ExpandFileName(TXSPFSchema::DecodeURI(AName));
    const auto InOldFolder = [&] { return Result.starts_with(FOldFolder); };
    // The first name inside the old folder decides for those that follow, so at most two existence
    // checks are made per location. Saved as /old/list.xspf and now in /new: if /old/a.mp3 is
    // missing and /new/a.mp3 exists, the state becomes 2 and a later /old/b.mp3 turns into
    // /new/b.mp3 unchecked. A file still at the old place, or found at neither, ends it with 0.
    if (FRelocation == 1 && InOldFolder()) {
        if (QUDFileExistsHook && QUDFileExistsHook(Result)) {
            FRelocation = 0;
        } else {
            const UnicodeString Moved = FNewFolder + Result.substr(FOldFolder.size());
            FRelocation = QUDFileExistsHook && QUDFileExistsHook(Moved) ? 2 : 0;
        }
    }
    if (FRelocation == 2 && InOldFolder()) Result = FNewFolder + Result.substr(FOldFolder.size());
    return Result;
}

// ---- TXSPFWriter ----

TXSPFWriter::~TXSPFWriter() = default;

UnicodeString TXSPFWriter::RelativeFileName(const UnicodeString& AName)
{
    // A name the base class changed has become relative and must get no "file:" prefix; an
    // unchanged one is written as a full URI if it is absolute.
    const UnicodeString Relative = inherited::RelativeFileName(AName);
    return TXSPFSchema::EncodeURI(Relative, Relative != AName);
}

void TXSPFWriter::WriteHeader()
{
    TZOLXMLWriterSettings Settings = TZOLXMLWriterSettings::Default();
    Settings.Indent = true;
    // The other methods write through FWriter, so this must run first. The playlist element stays
    // open until Finish.
    FWriter.reset(TZOLXMLWriter::CreateWriter(Stream, Settings));
    FWriter->WriteStartDocument(TZOLXMLStandalone::xsOmit);
    FWriter->WriteStartElement(u"playlist");
    FWriter->WriteAttributeString(u"xmlns", XSPFNamespace);
    FWriter->WriteAttributeString(u"xmlns", XSPFPlayerPrefix, XSPFPlayerNamespace);
    FWriter->WriteAttributeString(u"version", u"1");
    if (!BasePath.empty())
        FWriter->WriteAttributeString(u"xml", u"base", TXSPFSchema::EncodeURI(BasePath, false));
}

void TXSPFWriter::WriteSummary(const TQUDPlaylistSummary& ASummary)
{
    // An open list is closed, which rules out further items, but a list not yet begun is left
    // alone. Written before the tracks, the location below lets the reader prepare relocation
    // before it expands their names.
    if (FTrackListState == 1) CloseTrackList();
    UnicodeString Buffer;
    FWriter->WriteElementString(u"title", XMLSafe(ASummary.Name, Buffer));
    FWriter->WriteElementString(u"identifier", XMLSafe(ASummary.ID, Buffer));
    if (!FileName.empty()) FWriter->WriteElementString(u"location", TXSPFSchema::EncodeURI(FileName, false));
    const std::unique_ptr<TZOLIniFileSection> Lines(TZOLIniFileSection::Create(u"SUMMARY"));
    ASummary.SaveToSection(Lines.get());
    WriteExtensionOfLines(XSPFSummaryExtension, Lines.get());
}

void TXSPFWriter::WriteSettings(TZOLIniFileSection* ASection)
{
    if (FTrackListState == 1) CloseTrackList();
    WriteExtensionOfLines(XSPFSettingsExtension, ASection);
}

void TXSPFWriter::WriteGroup(const UnicodeString& AName, bool AExpanded)
{
    // Only remembered here, because a group is stored inside its first track, which WriteItem
    // writes later. 1 is expanded, 2 collapsed and 0 none. A second group before any item replaces
    // the first, and one without a following item is not written.
    FPendingGroup = AExpanded ? 1 : 2;
    FPendingGroupName = AName;
}

void TXSPFWriter::WriteItem(TQUDCustomFileInfo* AItem, Integer APlaybackIndex)
{
    if (FTrackListState == 2) throw EOVIXXSPFUnexpectedState(2, u"Tracklist is already created");
    if (FTrackListState == 0) {
        FWriter->WriteStartElement(u"trackList");
        FTrackListState = 1;
    }
    // Null for items of other classes; the fields only playlist entries have are then left out.
    auto* Entry = dynamic_cast<TQUDPlaylistItem*>(AItem);
    UnicodeString FileName = AItem->GetFileName();
    double ClipStart = -1.0, ClipFinish = -1.0;
    const bool Clip = QUDFileClippingHook && QUDFileClippingHook(FileName, ClipStart, ClipFinish);
    // The hook can change FileName, so it is restored when no clip is reported. For a clip,
    // location then names the file the hook gives and fileURI below the item itself.
    if (!Clip) FileName = AItem->GetFileName();
    const UnicodeString& Link = AItem->GetValue(qivLink);
    const bool LinkIsImage = TQUDFileInfoUtils::IsImageFile(Link);
    const TQUDStreamInfo& Info = AItem->StreamInfo;

    FWriter->WriteStartElement(u"track");
    WriteText({}, u"location", RelativeFileName(FileName));
    WriteText({}, u"title", AItem->GetValue(qivTitle));
    WriteText({}, u"creator", AItem->GetValue(qivArtist));
    WriteText({}, u"album", AItem->GetValue(qivAlbum));
    WriteText({}, u"annotation", AItem->GetValue(qivComment));
    if (!LinkIsImage) WriteText({}, u"info", Link);
    WriteNumber({}, u"trackNum", NumberOf<Int64>(AItem->GetNumberPart(qnpTrackNumber), 0));
    WriteNumber({}, u"duration", Info.Duration);
    if (LinkIsImage) WriteText({}, u"image", Link);
    if (!LinkIsImage) WriteMeta(u"url", Link);
    WriteMeta(u"album-artist", AItem->GetValue(qivAlbumArtist));
    if (Info.Bitrate > 0) WriteMeta(u"bitrate", IntToStr(Info.Bitrate));
    if (AItem->GetBPM() > 0) WriteMeta(u"bpm", IntToStr(AItem->GetBPM()));
    WriteMeta(u"composer", AItem->GetValue(qivComposer));
    WriteMeta(u"date", AItem->GetValue(qivDate));
    WriteMeta(u"disk-number", AItem->GetNumberPart(qnpDiskNumber));
    WriteMeta(u"genre", AItem->GetValue(qivGenre));
    WriteMeta(u"lyricist", AItem->GetValue(qivLyricist));
    WriteMeta(u"mood", AItem->GetValue(qivMood));
    WriteMeta(u"publisher", AItem->GetValue(qivPublisher));
    WriteMeta(u"year", AItem->GetValue(qivDate));

    FWriter->WriteStartElement(u"extension");
    FWriter->WriteAttributeString(u"application", XSPFTrackExtension);
    if (Clip) {
        WriteText(XSPFPlayerPrefix, u"fileURI", AItem->GetFileName());
        // -1.0 is the preset for a bound the hook did not give, so a clip from 0 still gets its
        // start written.
        if (ClipStart > -1.0) WriteText(XSPFPlayerPrefix, u"clipStart", SecondsText(ClipStart));
        if (ClipFinish > -1.0) WriteText(XSPFPlayerPrefix, u"clipFinish", SecondsText(ClipFinish));
    }
    if (Entry && !Entry->HasFlag(TQUDPlaylistItem::FlagPlayback))
        WriteText(XSPFPlayerPrefix, u"state", u"10");
    WriteNumber(XSPFPlayerPrefix, u"bits", Info.BitDepth);
    // Only the low 12 bits are written: 0x1002 gives 2.
    WriteNumber(XSPFPlayerPrefix, u"chans", Info.Channels & 0xFFF);
    WriteNumber(XSPFPlayerPrefix, u"samplerate", Info.SampleRate);
    if (Entry) WriteText(XSPFPlayerPrefix, u"format", Entry->StoredFileFormat());
    WriteNumber(XSPFPlayerPrefix, u"size", AItem->GetFileSize());
    // Not through WriteNumber, which would drop index 0.
    if (APlaybackIndex > -1) WriteText(XSPFPlayerPrefix, u"queueIndex", IntToStr(APlaybackIndex));
    if (Entry) WriteText(XSPFPlayerPrefix, u"custom", Entry->GetCustom());
    FWriter->WriteEndElement();

    if (FPendingGroup != 0) {
        FWriter->WriteStartElement(u"extension");
        FWriter->WriteAttributeString(u"application", XSPFGroupExtension);
        WriteText(XSPFPlayerPrefix, u"title", FPendingGroupName);
        WriteText(XSPFPlayerPrefix, u"state", IntToStr(FPendingGroup));
        FWriter->WriteEndElement();
        // Without this the next track would start the same group again.
        FPendingGroup = 0;
    }
    FWriter->WriteEndElement();
}

void TXSPFWriter::WritePreimage(TZOLXMLDocument* ADocument)
{
    // Unlike WriteSummary, this closes the list even if it never began, so no item can follow,
    // whether or not a document is given. Of the document only the first node is written.
    CloseTrackList();
    if (!ADocument || ADocument->Count() == 0) return;
    FWriter->WriteStartElement(u"extension");
    FWriter->WriteAttributeString(u"application", XSPFPreimageExtension);
    WriteNode(ADocument->Nodes(0));
    FWriter->WriteEndElement();
}

void TXSPFWriter::Finish()
{
    // Nothing to do without a header, and a second call finds FWriter reset. The remaining text is
    // flushed before the writer goes.
    if (!FWriter) return;
    CloseTrackList();
    FWriter->WriteEndElement();
    FWriter->Flush();
    FWriter.reset();
}

// A playlist without entries still gets the track list the format requires.
void TXSPFWriter::CloseTrackList()
{
    if (FTrackListState == 2) return;
    if (FTrackListState == 0) FWriter->WriteStartElement(u"trackList");
    FWriter->WriteEndElement();
    FTrackListState = 2;
}

void TXSPFWriter::WriteExtensionOfLines(UnicodeStringView AApplication, TZOLStringList* ALines)
{
    if (!ALines) return;
    FWriter->WriteStartElement(u"extension");
    FWriter->WriteAttributeString(u"application", AApplication);
    UnicodeString Buffer;
    for (Integer I = 0; I < ALines->Count(); ++I) {
        const UnicodeString& Line = ALines->GetString(I);
        // npos becomes the line length, so a line without "=" is all name and gets no text.
        // "A=1=2" splits at the first sign into name A and text "1=2", which TCustomConfigEntry
        // joins again.
        const size_t Equals = std::min(Line.find(u'='), Line.size());
        FWriter->WriteStartElement(XSPFPlayerPrefix, u"prop");
        FWriter->WriteAttributeString(u"name", XMLSafe(UnicodeStringView(Line).substr(0, Equals), Buffer));
        if (Equals + 1 < Line.size())
            FWriter->WriteString(XMLSafe(UnicodeStringView(Line).substr(Equals + 1), Buffer));
        FWriter->WriteEndElement();
    }
    FWriter->WriteEndElement();
}

void TXSPFWriter::WriteNode(TZOLXMLNode* ANode)
{
    UnicodeString Buffer;
    FWriter->WriteStartElement(ANode->NodeName().View());
    TZOLXMLAttributes* Attributes = ANode->Attributes();
    for (Integer I = 0; I < Attributes->Count(); ++I) {
        const TZOLXMLAttribute* Attribute = Attributes->Items(I);
        FWriter->WriteAttributeString(Attribute->Name.View(), XMLSafe(Attribute->Value.View(), Buffer));
    }
    // A node has one text, written before the children, so text that stood between them moves to
    // the front.
    if (!ANode->NodeValue().empty()) FWriter->WriteString(XMLSafe(ANode->NodeValue().View(), Buffer));
    for (Integer I = 0; I < ANode->Count(); ++I)
        WriteNode(ANode->Nodes(I));
    FWriter->WriteEndElement();
}

void TXSPFWriter::WriteText(UnicodeStringView APrefix, UnicodeStringView AName, UnicodeStringView AText)
{
    // An empty value writes no element, so on reading the value stays as a new item has it.
    if (AText.empty()) return;
    UnicodeString Buffer;
    FWriter->WriteStartElement(APrefix, AName);
    FWriter->WriteString(XMLSafe(AText, Buffer));
    FWriter->WriteEndElement();
}

void TXSPFWriter::WriteMeta(UnicodeStringView ARel, UnicodeStringView AText)
{
    if (AText.empty()) return;
    UnicodeString Buffer;
    FWriter->WriteStartElement(u"meta");
    FWriter->WriteAttributeString(u"rel", ARel);
    FWriter->WriteString(XMLSafe(AText, Buffer));
    FWriter->WriteEndElement();
}

void TXSPFWriter::WriteNumber(UnicodeStringView APrefix, UnicodeStringView AName, Int64 AValue)
{
    // Zero and negative numbers are left out, matching the 0 the reader falls back to for sizes
    // and stream data.
    if (AValue > 0) WriteText(APrefix, AName, IntToStr(AValue));
}

// ---- Registration ----

namespace {

// The initialiser exists for its side effect: registration happens while static objects are set
// up, without a call from elsewhere.
const bool Registered = [] {
    TQUDPlaylistFormats::Register({1, u"*.xspf;", UnicodeString(XSPFSignature), u"XML Sharable Playlists",
                                   &TQUDPlaylistFormats::ReaderOf<TXSPFReader>,
                                   &TQUDPlaylistFormats::StreamReaderOf<TXSPFReader>,
                                   &TQUDPlaylistFormats::WriterOf<TXSPFWriter>});
    return true;
}();

} // namespace
