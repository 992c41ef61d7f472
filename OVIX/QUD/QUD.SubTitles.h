#pragma once

// Timed text: lyrics and subtitles as a list of parts with start and finish times (milliseconds) and a
// few descriptive fields, with the formats that read and write it (plain text, LRC, SubRip) and their
// repository. Readers never raise on malformed text: what is not understood stays text or gives time 0.

#include "ZOL.Generics.Collections.h"

#include "ZOL.ObjectLinks.h"

#include "RTL.Classes.h"

class TStream;
class TZOLStringBuilder;
class TQUDSubTitles;

class TQUDSubTitlesPart : public TObject
{
    RTL_CLASS(TQUDSubTitlesPart, TObject)
public:
    // Zero-width spaces are removed from AText.
    TQUDSubTitlesPart(UnicodeStringView AText, Integer AStart, Integer AFinish, Integer AIndex);

    // ATime >= Start and (the part is open or ATime <= Finish).
    [[nodiscard]] bool Contains(Integer ATime) const noexcept
    {
        return ATime >= Start && (Finish < 0 || ATime <= Finish);
    }

    Integer Start;
    UnicodeString Text;
    // -1: open, until further notice.
    Integer Finish;
    // The number of parts the list held when this one was added: the tie-break of sorting.
    Integer Index;
};

// A format of timed text; each class has one shared instance.
class TQUDSubTitlesFormat
{
public:
    virtual ~TQUDSubTitlesFormat() = default;

    virtual void Read(TQUDSubTitles* ASubTitles, const UnicodeString& AText) const = 0;
    virtual void Write(const TQUDSubTitles* ASubTitles, TZOLStringBuilder& ABuilder) const = 0;
    [[nodiscard]] virtual UnicodeString GetDescription() const = 0;
    // With its dot.
    [[nodiscard]] virtual UnicodeString GetExtension() const = 0;
};

using TQUDSubTitlesFormatClass = const TQUDSubTitlesFormat*;

class TQUDSubTitlesFormatTXT final : public TQUDSubTitlesFormat
{
public:
    [[nodiscard]] static TQUDSubTitlesFormatClass Instance();
    // The whole text as one untimed part.
    void Read(TQUDSubTitles* ASubTitles, const UnicodeString& AText) const override;
    void Write(const TQUDSubTitles* ASubTitles, TZOLStringBuilder& ABuilder) const override;
    [[nodiscard]] UnicodeString GetDescription() const override { return u"Text Files"; }
    [[nodiscard]] UnicodeString GetExtension() const override { return u".txt"; }
};

// "[mm:ss.xx]" time tags and "[key:value]" meta tags. Fractions of one digit are tenths, two hundredths,
// three milliseconds. Word timings ("<mm:ss.xx>") are dropped.
class TQUDSubTitlesFormatLRC final : public TQUDSubTitlesFormat
{
public:
    [[nodiscard]] static TQUDSubTitlesFormatClass Instance();
    void Read(TQUDSubTitles* ASubTitles, const UnicodeString& AText) const override;
    void Write(const TQUDSubTitles* ASubTitles, TZOLStringBuilder& ABuilder) const override;
    [[nodiscard]] UnicodeString GetDescription() const override { return u"Lyrics"; }
    [[nodiscard]] UnicodeString GetExtension() const override { return u".lrc"; }

    // The milliseconds of the text between the brackets of a time tag, or -1.
    [[nodiscard]] static Integer ParseTime(UnicodeStringView AText);
};

// SubRip: numbered blocks (counted from 0 when written) with "hh:mm:ss,mmm --> hh:mm:ss,mmm" lines. An
// open part is written as lasting until the next part starts, the last one 5 seconds.
class TQUDSubTitlesFormatSRT final : public TQUDSubTitlesFormat
{
public:
    static constexpr Integer LastOpenPartLength = 5000;

    [[nodiscard]] static TQUDSubTitlesFormatClass Instance();
    void Read(TQUDSubTitles* ASubTitles, const UnicodeString& AText) const override;
    void Write(const TQUDSubTitles* ASubTitles, TZOLStringBuilder& ABuilder) const override;
    [[nodiscard]] UnicodeString GetDescription() const override { return u"Subrip Subtitles"; }
    [[nodiscard]] UnicodeString GetExtension() const override { return u".srt"; }
};

// LRC, SRT and TXT, in that order.
class TQUDSubTitlesFormatRepository
{
public:
    TQUDSubTitlesFormatRepository() = delete;

    static void Register(TQUDSubTitlesFormatClass AFormat);
    [[nodiscard]] static TQUDSubTitlesFormatClass Get(Integer AIndex);
    [[nodiscard]] static Integer Count();
};

// Carries object links (the plug-in adapter links itself to its model).
class TQUDSubTitles : public TImplements<TPersistent, IZOLObjectLinksSupport>
{
    RTL_CLASS(TQUDSubTitles, TPersistent)
public:
    TQUDSubTitles();
    ~TQUDSubTitles() override;
    // Releases the object's links.
    void BeforeDestruction() override;

    // Adds a part and keeps the list ordered.
    void Add(UnicodeStringView AText, Integer AStart, Integer AFinish);
    // Adds a part at the end, for the readers, which order the list when done.
    void AddPart(UnicodeStringView AText, Integer AStart, Integer AFinish);
    // Takes the parts and fields of another TQUDSubTitles; other sources are ignored.
    void Assign(TPersistent* ASource) override;
    void Clear();
    void Delete(Integer AIndex);
    [[nodiscard]] Integer Count() const { return FParts->Count(); }
    [[nodiscard]] TQUDSubTitlesPart* Items(Integer AIndex) const { return FParts->Items(AIndex); }

    // The first part that contains ATime + Offset, or -1.
    [[nodiscard]] Integer FindPart(Integer ATime) const;
    // Some part starts after 0.
    [[nodiscard]] bool HasTimeStamps() const;
    // By Start, then Index.
    void ValidateOrder();
    // Every part's text followed by CR LF.
    [[nodiscard]] UnicodeString ToString() const override;

    void LoadFromString(const UnicodeString& AText, TQUDSubTitlesFormatClass AFormat);
    // The rest of the stream: a byte-order mark selects UTF-8, UTF-16LE or UTF-16BE, else UTF-8.
    void LoadFromStream(TStream* AStream, TQUDSubTitlesFormatClass AFormat);
    [[nodiscard]] UnicodeString SaveToString(TQUDSubTitlesFormatClass AFormat) const;
    // UTF-8 with its byte-order mark.
    void SaveToStream(TStream* AStream, TQUDSubTitlesFormatClass AFormat) const;

    // Published
    UnicodeString Album;
    UnicodeString Creator;
    UnicodeString CreatorApp;
    UnicodeString CreatorAppVersion;
    UnicodeString Lyricist;
    // Added to every time looked up.
    Integer Offset = 0;
    UnicodeString Title;

private:
    TZOLObjectListOf<TQUDSubTitlesPart>* FParts;
};
