/*
 * Turns a file-info record into text through templates whose macros and functions read the
 * record's tags, stream data, file dates and folders. The factory registers names and short
 * aliases once and binds them to its own methods; on evaluation each method gets a context object,
 * which holds the record and works out file name, format, index and total only when asked. The
 * context must be initialized with a record before any evaluation, and its options choose between
 * readable and raw values. A shared demo record with fixed values serves for previews.
 */
#include "QUD.FileInfo.FormatString.h"

#include "RTL.Conversions.h"
#include "RTL.DateTime.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Utils.Strings.h"

#include <cassert>
#include <memory>
#include <random>

RTL_DEFINE_CLASS(TQUDFileInfoFormatStringContext);
RTL_DEFINE_CLASS(TQUDFileInfoFormatString);
RTL_DEFINE_CLASS(TQUDFileInfoFormatStringFactory);
RTL_DEFINE_CLASS(TQUDFileInfoPreview);

using enum TQUDFileInfoFormatStringOption;
using enum TZOLTimeFormatPart;

namespace {

// The blank belongs to each prefix, so "The Wall" matches while "Theory" does not.
// FindArticlePrefix returns views of these literals, which stay valid for the whole run.
constexpr UnicodeStringView ArticlePrefixes[] = {u"The ", u"A "};
constexpr UnicodeStringView DateFormat = u"yyyy.MM.dd";
constexpr UnicodeStringView DefaultTodayFormat = u"yyyy.MM.dd hh:mm:ss";
constexpr Integer DefaultRandomRange = 100;

// Raw values keep the milliseconds ("zzz"); readable ones stop at seconds.
UnicodeStringView TimeFormat(bool AReadable)
{
    return AReadable ? u"hh:mm:ss" : u"hh:mm:ss:zzz";
}

UnicodeStringView DateTimeFormat(bool AReadable)
{
    return AReadable ? u"yyyy.MM.dd hh:mm:ss" : u"yyyy.MM.dd hh:mm:ss:zzz";
}

// A date of zero or below counts as unknown and gives an empty text instead of the formatted zero
// date.
UnicodeString FormatDate(TDateTime AValue, UnicodeStringView AFormat)
{
    return AValue > 0 ? FormatDateTime(AFormat, AValue) : UnicodeString();
}

// The first argument as an integer, when there is one and it converts.
bool IntegerArgument(TObject* AContext, const TZOLExpressionElements& AParams, Integer& AValue)
{
    // The count is tested first, so nothing is evaluated when the argument is missing. On false
    // the caller must set AValue itself, as it may never have been assigned.
    return AParams.Count() > 0 && zoTryVarToInt(AParams.Evaluate(0, AContext), AValue);
}

// IntToStr(AValue) + AUnit (a short word) in one string.
UnicodeString WithUnit(Int64 AValue, UnicodeStringView AUnit)
{
    // The digits end where the unit begins.
    constexpr size_t UnitStart = 20;
    // A 64-bit value needs at most 19 digits and a sign, which just fills the 20 places before the
    // unit; 16 more places remain for the unit. Raising either length means resizing this buffer.
    Char Text[UnitStart + 16];
    assert(AUnit.size() <= std::size(Text) - UnitStart);
    Char* Start = Text + UnitStart;
    // Negating in unsigned arithmetic also works for the lowest Int64, whose positive counterpart
    // does not fit into Int64.
    UInt64 Magnitude = AValue < 0 ? UInt64(0) - UInt64(AValue) : UInt64(AValue);
    // Digits are written backwards from the fixed unit position: 256 with " kbps" puts 6, 5, 2 at
    // places 19, 18, 17 and the unit at 20 to 24. The loop runs at least once, so 0 gives "0".
    do {
        *--Start = Char(u'0' + Magnitude % 10);
        Magnitude /= 10;
    } while (Magnitude != 0);
    if (AValue < 0) *--Start = u'-';
    for (size_t I = 0; I < AUnit.size(); ++I)
        Text[UnitStart + I] = AUnit[I];
    return UnicodeString(Start, Text + UnitStart + AUnit.size());
}

UnicodeString TextArgument(TObject* AContext, const TZOLExpressionElements& AParams)
{
    return AParams.Count() > 0 ? VarToStr(AParams.Evaluate(0, AContext)) : UnicodeString();
}

// The article prefix AText begins with (letter case ignored), or an empty view.
UnicodeStringView FindArticlePrefix(UnicodeStringView AText)
{
    // The length is tested before the prefix is cut out, so a text shorter than the article is
    // passed over.
    for (UnicodeStringView Prefix : ArticlePrefixes)
        if (AText.size() >= Prefix.size() && zoSameText(AText.substr(0, Prefix.size()), Prefix))
            return Prefix;
    return {};
}

// Accepts the ASCII digits and the full-width ones (U+FF10 to U+FF19), so a disc folder numbered
// with either kind is recognized.
bool IsDigit(Char C)
{
    return (C >= u'0' && C <= u'9') || (C >= u'\uFF10' && C <= u'\uFF19');
}

// Both slashes separate on every platform, since a record's name may use either. The colon
// separates too, which makes the "C" of "C:/Music" a piece of its own.
bool IsDelimiter(Char C)
{
    return C == u'/' || C == u'\\' || C == u':';
}

// One engine per thread, seeded on that thread's first use, so evaluations on several threads need
// no lock.
std::minstd_rand& RandomEngine()
{
    thread_local std::minstd_rand Engine{std::random_device{}()};
    return Engine;
}

} // namespace

// ---- Context ----

void TQUDFileInfoFormatStringContext::Initialize(TQUDCustomFileInfo* AFileInfo, Integer AIndex,
                                                 Integer ATotal, const UnicodeString& AFileFormat)
{
    // A context can be used again for another record: every cached value is replaced or dropped
    // here. An empty format, or an index or total of 0 or less, means "not given" and is looked up
    // on first use.
    FFileInfo = AFileInfo;
    FIndex = AIndex;
    FTotal = ATotal;
    FFileFormat = AFileFormat;
    FFileFormatKnown = !AFileFormat.empty();
    FFileName.clear();
    FFileNameKnown = false;
}

const UnicodeString& TQUDFileInfoFormatStringContext::FileFormat()
{
    // A separate flag marks the value as known because an empty format is a valid result, for
    // instance for a URL, and must not be looked up again.
    if (!FFileFormatKnown) {
        FFileFormat = GetFileFormat();
        FFileFormatKnown = true;
    }
    return FFileFormat;
}

const UnicodeString& TQUDFileInfoFormatStringContext::FileName()
{
    if (!FFileNameKnown) {
        FFileName = GetFileName();
        FFileNameKnown = true;
    }
    return FFileName;
}

Integer TQUDFileInfoFormatStringContext::Index()
{
    // Here the value itself is the marker: only a positive index is kept, so as long as GetIndex
    // yields 0 or less it is asked again on each call. Total works the same way.
    if (FIndex <= 0) FIndex = GetIndex();
    return FIndex;
}

Integer TQUDFileInfoFormatStringContext::Total()
{
    if (FTotal <= 0) FTotal = GetTotal();
    return FTotal;
}

UnicodeString TQUDFileInfoFormatStringContext::GetFileFormat()
{
    // A URL has no file format, whatever its last part looks like. The test takes the record's own
    // name, while the format is taken from the cached FileName().
    if (zoIsUrlFileName(FFileInfo->GetFileName())) return {};
    return zoExtractFileFormat(FileName());
}

UnicodeString TQUDFileInfoFormatStringContext::GetFileName()
{
    return FFileInfo->GetFileName();
}

// ---- Factory ----

TQUDFileInfoFormatStringFactory::TQUDFileInfoFormatStringFactory()
{
    SetRaiseErrors(false);
}

TZOLExpression* TQUDFileInfoFormatStringFactory::CreateExpression(const UnicodeString& AText,
                                                                  TZOLExpressionElement* ARoot)
{
    return TQUDFileInfoFormatString::Create(this, ARoot, AText);
}

TQUDFileInfoFormatStringContext& TQUDFileInfoFormatStringFactory::ContextOf(TObject* AContext)
{
    // The cast is unchecked, so whoever evaluates a template must pass a context of this class,
    // already initialized. The assertion catches only a null context or a missing record, and only
    // in builds that keep assertions.
    auto* Context = static_cast<TQUDFileInfoFormatStringContext*>(AContext);
    assert(Context && Context->FileInfo() && "a file-info template needs an initialized context");
    return *Context;
}

bool TQUDFileInfoFormatStringFactory::IsReadable(TObject* AContext)
{
    // The option is read from the context on every evaluation, so one template can give readable
    // and raw text in turn without being built again.
    return ContextOf(AContext).Options.Contains(fsoReadableValues);
}

void TQUDFileInfoFormatStringFactory::Register(UnicodeStringView AName, TFunction AFunction,
                                               Integer AParamCount, bool APure, Byte ACategory)
{
    // The member function is bound to this factory object, so the registered name calls back into
    // it with the context and the parameters.
    RegisterFunction(AName, TZOLExpressionFunctionProc(this, AFunction), AParamCount, APure, ACategory);
}

void TQUDFileInfoFormatStringFactory::RegisterMacros(std::span<const TMacro> AMacros)
{
    for (const TMacro& Macro : AMacros)
        RegisterMacro(Macro.Name, TZOLFormatStringMacroGetter(this, Macro.Getter), Macro.Category);
}

void TQUDFileInfoFormatStringFactory::RegisterFunctions()
{
    using F = TQUDFileInfoFormatStringFactory;
    // The inherited functions are registered first, then this class adds its own.
    inherited::RegisterFunctions();

    // The parameter count -1 is used for functions whose argument may be left out; they check the
    // count themselves. The pure flag is true only for the two prefix functions, whose result
    // depends on nothing but their argument. The others read the context, the clock or the random
    // engine, so a result must not be kept for later evaluations.
    Register(u"Random", &F::DoRandom, -1, false, CategoryGeneral);
    Register(u"Today", &F::DoToday, -1, false, CategoryGeneral);
    Register(u"PrefixToTail", &F::DoPrefixToTail, 1, true, CategoryText);
    Register(u"PrefixTrim", &F::DoPrefixTrim, 1, true, CategoryText);

    // Plain tag values share the GetValue template, one instance per value index, and only values
    // with special handling have a method of their own. "Year" reads the date value and passes it
    // on as it is, without cutting it to a year.
    static constexpr TMacro Values[] = {
        {u"Album", CategoryValues, &F::GetValue<qivAlbum>},
        {u"AlbumArtist", CategoryValues, &F::GetValue<qivAlbumArtist>},
        {u"AlbumGain", CategoryValues, &F::GetValue<qivAlbumGain>},
        {u"Artist", CategoryValues, &F::GetArtist},
        {u"Bitrate", CategoryValues, &F::GetBitrate},
        {u"BitDepth", CategoryValues, &F::GetBitDepth},
        {u"BPM", CategoryValues, &F::GetBPM},
        {u"Catalog", CategoryValues, &F::GetValue<qivCatalog>},
        {u"Channels", CategoryValues, &F::GetChannels},
        {u"Comment", CategoryValues, &F::GetCommentMacro},
        {u"Composer", CategoryValues, &F::GetValue<qivComposer>},
        {u"Conductor", CategoryValues, &F::GetValue<qivConductor>},
        {u"Copyright", CategoryValues, &F::GetValue<qivCopyright>},
        {u"DiskNumber", CategoryValues, &F::GetNumberPart<qnpDiskNumber>},
        {u"DiskTotal", CategoryValues, &F::GetNumberPart<qnpDiskTotal>},
        {u"Duration", CategoryValues, &F::GetDuration},
        {u"EncodedBy", CategoryValues, &F::GetValue<qivEncodedBy>},
        {u"Genre", CategoryValues, &F::GetMultiValue<qivGenre>},
        {u"Index", CategoryValues, &F::GetIndex},
        {u"Total", CategoryValues, &F::GetTotal},
        {u"ISRC", CategoryValues, &F::GetValue<qivISRC>},
        {u"Link", CategoryValues, &F::GetValue<qivLink>},
        {u"Lyricist", CategoryValues, &F::GetMultiValue<qivLyricist>},
        {u"Lyrics", CategoryValues, &F::GetValue<qivLyrics>},
        {u"Mood", CategoryValues, &F::GetMultiValue<qivMood>},
        {u"Publisher", CategoryValues, &F::GetValue<qivPublisher>},
        {u"SampleRate", CategoryValues, &F::GetSampleRate},
        {u"Title", CategoryValues, &F::GetTitle},
        {u"TrackGain", CategoryValues, &F::GetValue<qivTrackGain>},
        {u"TrackNumber", CategoryValues, &F::GetNumberPart<qnpTrackNumber>},
        {u"TrackTotal", CategoryValues, &F::GetNumberPart<qnpTrackTotal>},
        {u"Year", CategoryValues, &F::GetValue<qivDate>},
    };
    RegisterMacros(Values);
    Register(u"Tag", &F::DoTag, 1, false, CategoryValues);

    // The template argument picks the date that is handed to GetFileDate: 0 for created, 1 for
    // modified.
    static constexpr TMacro FileProperties[] = {
        {u"FileCreatedDate", CategoryFile, &F::GetFileDateOnly<0>},
        {u"FileCreatedTime", CategoryFile, &F::GetFileTime<0>},
        {u"FileCreatedDateAndTime", CategoryFile, &F::GetFileDateAndTime<0>},
        {u"FileFormat", CategoryFile, &F::GetFileFormat},
        {u"FileModifiedDateAndTime", CategoryFile, &F::GetFileDateAndTime<1>},
        {u"FileModifiedDate", CategoryFile, &F::GetFileDateOnly<1>},
        {u"FileModifiedTime", CategoryFile, &F::GetFileTime<1>},
        {u"FileSize", CategoryFile, &F::GetFileSize},
    };
    RegisterMacros(FileProperties);
    Register(u"FileDir", &F::DoFileDir, -1, false, CategoryFile);
    Register(u"FileName", &F::DoFileName, -1, false, CategoryFile);
    Register(u"FileParentDir", &F::DoFileParentDir, -1, false, CategoryFile);

    static constexpr std::pair<UnicodeStringView, UnicodeStringView> Aliases[] = {
        {u"A", u"Album"},
        {u"B", u"Bitrate"},
        {u"C", u"Channels"},
        {u"D", u"FileDir"},
        {u"E", u"FileFormat"},
        {u"F", u"FileName"},
        {u"G", u"Genre"},
        {u"H", u"SampleRate"},
        {u"L", u"Duration"},
        {u"R", u"Artist"},
        {u"S", u"FileSize"},
        {u"T", u"Title"},
        {u"Y", u"Year"},
        {u"dc", u"FileCreatedDate"},
        {u"dm", u"FileModifiedDate"},
        {u"dn", u"DiskNumber"},
        {u"in", u"Index"},
        {u"pd", u"FileParentDir"},
        {u"tc", u"FileCreatedTime"},
        {u"tm", u"FileModifiedTime"},
        {u"tn", u"TrackNumber"},
    };
    // Aliases come last, when every name they refer to has been registered above. A new alias
    // needs its target in one of these lists or among the inherited names.
    for (const auto& [Alias, Name] : Aliases)
        RegisterAlias(Alias, Name);
}

// Values of the record

template <Integer AIndex> UnicodeString TQUDFileInfoFormatStringFactory::GetValue(TObject* AContext)
{
    return ContextOf(AContext).FileInfo()->GetValue(AIndex);
}

template <Integer AIndex> UnicodeString TQUDFileInfoFormatStringFactory::GetMultiValue(TObject* AContext)
{
    const UnicodeString& Text = ContextOf(AContext).FileInfo()->GetValue(AIndex);
    // Several values are held in one text separated by ";", and the readable form adds a blank:
    // "Rock;Pop" becomes "Rock; Pop".
    return IsReadable(AContext) ? zoStringReplace(Text, u";", u"; ", false, false) : Text;
}

template <Integer APart> UnicodeString TQUDFileInfoFormatStringFactory::GetNumberPart(TObject* AContext)
{
    return ContextOf(AContext).FileInfo()->GetNumberPart(APart);
}

UnicodeString TQUDFileInfoFormatStringFactory::GetArtist(TObject* AContext)
{
    const UnicodeString Text = ContextOf(AContext).FileInfo()->GetArtistVirtual();
    return IsReadable(AContext) ? zoStringReplace(Text, u";", u"; ", false, false) : Text;
}

UnicodeString TQUDFileInfoFormatStringFactory::GetTitle(TObject* AContext)
{
    return ContextOf(AContext).FileInfo()->GetTitleVirtual();
}

UnicodeString TQUDFileInfoFormatStringFactory::GetBitrate(TObject* AContext)
{
    return WithUnit(ContextOf(AContext).FileInfo()->StreamInfo.Bitrate, u" kbps");
}

UnicodeString TQUDFileInfoFormatStringFactory::GetBitDepth(TObject* AContext)
{
    return BitDepthToText(ContextOf(AContext).FileInfo()->StreamInfo.BitDepth);
}

UnicodeString TQUDFileInfoFormatStringFactory::GetBPM(TObject* AContext)
{
    // The conversion to Integer cuts off any fraction.
    return IntToStr(Integer(ContextOf(AContext).FileInfo()->GetBPM()));
}

UnicodeString TQUDFileInfoFormatStringFactory::GetChannels(TObject* AContext)
{
    const Word Channels = ContextOf(AContext).FileInfo()->StreamInfo.Channels;
    // The raw form is the bare channel count. Joint stereo is a flag beside the count, so the
    // readable form must test it first; otherwise it would be named by its count alone.
    if (!IsReadable(AContext)) return IntToStr(TQUDChannelsHelper::Count(Channels));
    if (Channels & QUDJointStereo) return u"Joint Stereo";
    return ChannelsToText(TQUDChannelsHelper::Count(Channels));
}

UnicodeString TQUDFileInfoFormatStringFactory::GetComment(TObject* AContext)
{
    return ContextOf(AContext).FileInfo()->GetValue(qivComment);
}

UnicodeString TQUDFileInfoFormatStringFactory::GetDuration(TObject* AContext)
{
    const Cardinal Duration = ContextOf(AContext).FileInfo()->StreamInfo.Duration;
    // The duration is held in milliseconds. The raw form gives that number, such as 320000, while
    // the readable form divides it by 1000 and formats 320 seconds as hours, minutes and seconds.
    if (!IsReadable(AContext)) return IntToStr(Int64(Duration));
    return TZOLTimeFormat::Format(float(double(Duration) / 1000.0),
                                  TZOLTimeFormatParts{tfpHours, tfpMinutes, tfpSeconds}, u":", true);
}

UnicodeString TQUDFileInfoFormatStringFactory::GetIndex(TObject* AContext)
{
    const Integer Value = ContextOf(AContext).Index();
    // An index that is still unknown, 0 or less, gives an empty text rather than a zero.
    return Value > 0 ? zoFormatTwoDigits(Value) : UnicodeString();
}

UnicodeString TQUDFileInfoFormatStringFactory::GetTotal(TObject* AContext)
{
    const Integer Value = ContextOf(AContext).Total();
    return Value > 0 ? zoFormatTwoDigits(Value) : UnicodeString();
}

UnicodeString TQUDFileInfoFormatStringFactory::GetSampleRate(TObject* AContext)
{
    // The rate is held in hertz and the unit text has no room for a fraction: 44100 gives "44
    // kHz".
    return WithUnit(ContextOf(AContext).FileInfo()->StreamInfo.SampleRate / 1000, u" kHz");
}

// File properties

template <Integer ADate> UnicodeString TQUDFileInfoFormatStringFactory::GetFileDateOnly(TObject* AContext)
{
    return FormatDate(ContextOf(AContext).FileInfo()->GetFileDate(ADate), DateFormat);
}

template <Integer ADate> UnicodeString TQUDFileInfoFormatStringFactory::GetFileTime(TObject* AContext)
{
    return FormatDate(ContextOf(AContext).FileInfo()->GetFileDate(ADate), TimeFormat(IsReadable(AContext)));
}

template <Integer ADate> UnicodeString TQUDFileInfoFormatStringFactory::GetFileDateAndTime(TObject* AContext)
{
    return FormatDate(ContextOf(AContext).FileInfo()->GetFileDate(ADate),
                      DateTimeFormat(IsReadable(AContext)));
}

UnicodeString TQUDFileInfoFormatStringFactory::GetFileFormat(TObject* AContext)
{
    return ContextOf(AContext).FileFormat();
}

UnicodeString TQUDFileInfoFormatStringFactory::GetFileSize(TObject* AContext)
{
    const Int64 Size = ContextOf(AContext).FileInfo()->GetFileSize();
    return IsReadable(AContext) ? zoFormatSize(Size, true) : IntToStr(Size);
}

// Functions

Variant TQUDFileInfoFormatStringFactory::FunctionRandom(TObject* AContext,
                                                        const TZOLExpressionElements& AParams)
{
    // The whole argument is the range; a missing or non-integer one counts as none.
    Integer Range = DefaultRandomRange;
    // The default is set again so that the result does not depend on what a failed conversion left
    // in Range.
    if (!IntegerArgument(AContext, AParams, Range)) Range = DefaultRandomRange;
    // The distribution needs a lower bound not above the upper one, which a range of 0 or less
    // would break; a range of 1 could only give 0 anyway. The default of 100 yields 0 to 99.
    if (Range < 2) return Variant(0);
    return Variant(std::uniform_int_distribution<Integer>(0, Range - 1)(RandomEngine()));
}

Variant TQUDFileInfoFormatStringFactory::DoRandom(TObject* AContext, const TZOLExpressionElements& AParams)
{
    return FunctionRandom(AContext, AParams);
}

Variant TQUDFileInfoFormatStringFactory::DoToday(TObject* AContext, const TZOLExpressionElements& AParams)
{
    // The default applies only when there is no argument at all; an argument that evaluates to an
    // empty text is passed on as the pattern.
    const UnicodeString Pattern =
        AParams.Count() > 0 ? TextArgument(AContext, AParams) : UnicodeString(DefaultTodayFormat);
    return Variant(FormatDateTime(Pattern, Now()));
}

Variant TQUDFileInfoFormatStringFactory::DoPrefixToTail(TObject* AContext,
                                                        const TZOLExpressionElements& AParams)
{
    const UnicodeString Text = TextArgument(AContext, AParams);
    const UnicodeStringView Prefix = FindArticlePrefix(Text);
    if (Prefix.empty()) return Variant(Text);
    // "The Wall" becomes "Wall, The". The article is appended from the table, without its blank,
    // so "the wall" becomes "wall, The" with the table's letter case.
    return Variant(Text.substr(Prefix.size()) + u", " + TrimRight(Prefix));
}

Variant TQUDFileInfoFormatStringFactory::DoPrefixTrim(TObject* AContext,
                                                      const TZOLExpressionElements& AParams)
{
    const UnicodeString Text = TextArgument(AContext, AParams);
    // Without an article the prefix is empty and its size 0, so the whole text is returned.
    return Variant(Text.substr(FindArticlePrefix(Text).size()));
}

Variant TQUDFileInfoFormatStringFactory::DoTag(TObject* AContext, const TZOLExpressionElements& AParams)
{
    return Variant(ContextOf(AContext).FileInfo()->GetPropValue(TextArgument(AContext, AParams)));
}

Variant TQUDFileInfoFormatStringFactory::DoFileDir(TObject* AContext, const TZOLExpressionElements& AParams)
{
    // With this option the macro takes the same optional level as FileParentDir; without it the
    // arguments are ignored and the complete folder path is returned.
    if (ContextOf(AContext).Options.Contains(fsoFileDirAsParentDir))
        return DoFileParentDir(AContext, AParams);
    return Variant(GetFileDir(ContextOf(AContext).FileInfo()->GetFileName(), 0));
}

Variant TQUDFileInfoFormatStringFactory::DoFileName(TObject* AContext, const TZOLExpressionElements& AParams)
{
    const UnicodeString& Name = ContextOf(AContext).FileName();
    Integer Mode;
    // Without a usable argument a URL is shown in full, since its last part may say little, and a
    // file by its bare name. Mode is unassigned until here when no argument was given.
    if (!IntegerArgument(AContext, AParams, Mode)) Mode = zoIsUrlFileName(Name) ? 0 : 2;
    switch (Mode) {
    case 0:
        return Variant(Name);
    case 1:
        return Variant(zoExtractFileName(Name));
    // Any number other than 0 and 1, negative ones included, gives the name without folder and
    // extension.
    default:
        return Variant(zoExtractFileNameWithoutExt(Name));
    }
}

Variant TQUDFileInfoFormatStringFactory::DoFileParentDir(TObject* AContext,
                                                         const TZOLExpressionElements& AParams)
{
    Integer Level;
    if (!IntegerArgument(AContext, AParams, Level)) Level = 1;
    return Variant(GetFileDir(ContextOf(AContext).FileInfo()->GetFileName(), Level));
}

// Folders

UnicodeString TQUDFileInfoFormatStringFactory::GetFileDir(const UnicodeString& AFileName, Integer ALevel)
{
    // Level 0 or less gives the whole path, 1 the innermost folder, 2 the one above it, and so on.
    const UnicodeString Dir = zoExtractFileDir(AFileName);
    if (ALevel <= 0) return Dir;
    UnicodeString Result = ExtractFolderName(Dir, ALevel);
    // A disc folder says little about the album, so its parent is taken: "/Music/Album/CD1/a.mp3"
    // gives "Album". This happens only at level 1; a caller asking for a deeper level gets exactly
    // that one.
    if (ALevel == 1 && IsDiscFolderName(Result)) Result = ExtractFolderName(Dir, 2);
    // Reached when the path has fewer folders than asked for, or when a disc folder has no parent.
    // A URL then falls back to its whole folder part, a file to the name of its drive.
    if (Result.empty()) Result = zoIsUrlFileName(AFileName) ? Dir : DriveDisplayName(AFileName);
    return Result;
}

UnicodeString TQUDFileInfoFormatStringFactory::ExtractFolderName(UnicodeStringView ADir, Integer ALevel)
{
    // Walks from the end of the path, one folder per round. For "/Music/Album" and level 2 the
    // first round finds "Album" (7 to 12), the second skips the slash and returns "Music" (1 to
    // 6). The level must be at least 1, which GetFileDir ensures before calling.
    size_t End = ADir.size();
    for (;;) {
        // Skipping a run of delimiters lets trailing and doubled ones pass without counting as
        // empty folders.
        while (End > 0 && IsDelimiter(ADir[End - 1]))
            --End;
        if (End == 0) return {};
        size_t Start = End;
        while (Start > 0 && !IsDelimiter(ADir[Start - 1]))
            --Start;
        if (--ALevel == 0) return UnicodeString(ADir.substr(Start, End - Start));
        End = Start;
    }
}

bool TQUDFileInfoFormatStringFactory::IsDiscFolderName(UnicodeStringView AName)
{
    // "CD" must be in capitals with the digit right after it, as in "CD1" or "CD2 Live"; what
    // follows the digit does not matter.
    if (AName.size() > 2 && AName.starts_with(u"CD") && IsDigit(AName[2])) return true;
    // The other form is "disc" or "disk" in any letter case, optional blanks, then a digit: "Disc
    // 1" and "DISK02" match, "Discovery" fails at its fifth character. The length test also makes
    // the access to the fourth character valid.
    if (AName.size() <= 4 || !zoSameText(AName.substr(0, 3), u"DIS")) return false;
    if (UnicodeStringView(u"CKck").find(AName[3]) == UnicodeStringView::npos) return false;
    size_t I = 4;
    while (I < AName.size() && AName[I] == u' ')
        ++I;
    return I < AName.size() && IsDigit(AName[I]);
}

UnicodeString TQUDFileInfoFormatStringFactory::DriveDisplayName(UnicodeStringView AFileName)
{
    // Volume labels come with the drive manager; until then every drive is unnamed and its root is the
    // file system's.
    UnicodeString Root = zoExtractFileDrive(AFileName);
    // A name without a drive part is shown under the root, as "Drive (/)".
    if (Root.empty()) Root = u"/";
    return u"Drive (" + Root + u")";
}

// ---- Preview ----

TQUDFileInfoPreview::TQUDFileInfoPreview()
{
    static constexpr std::pair<Integer, UnicodeStringView> Values[] = {
        {qivAlbum, u"Album"},         {qivAlbumArtist, u"AlbumArtist"},
        {qivArtist, u"Artist"},       {qivComment, u"Here is very long comment"},
        {qivComposer, u"Composer"},   {qivCopyright, u"Copyright"},
        {qivDate, u"2007"},           {qivEncodedBy, u"Encoded By"},
        {qivGenre, u"Genre"},         {qivLink, u"https://www.example.com/"},
        {qivLyrics, u"Lyrics"},       {qivTitle, u"Title"},
        {qivTrack, u"10/21"},         {qivDisk, u"01/02"},
        {qivPublisher, u"Publisher"}, {qivLyricist, u"Lyricist"},
    };
    // The values are set within one update bracket, so BeginUpdate and EndUpdate must stay paired
    // around all of them.
    BeginUpdate();
    for (const auto& [Index, Value] : Values)
        SetValue(Index, UnicodeString(Value));
    SetBPM(90);
    SetFileName(zoIncludeTrailingPathDelimiter(zoShellGetMyMusic()) + u"DemoTrack.mp3");
    StreamInfo.Channels = TQUDChannelsHelper::Make(2);
    StreamInfo.BitDepth = TQUDBitDepthHelper::Make(16, false);
    StreamInfo.Bitrate = 256;
    StreamInfo.Duration = 320000;
    StreamInfo.SampleRate = 44100;
    // Milliseconds times kilobits per second gives bits, and dividing by 8 gives bytes: 320000 *
    // 256 / 8 = 10240000. Duration and bitrate must therefore be set before this line, and the
    // file size below builds on the result.
    StreamInfo.StreamSize = Integer(StreamInfo.Duration * Cardinal(StreamInfo.Bitrate) / 8);
    SetFileSize(StreamInfo.StreamSize + 4096);
    EndUpdate();
}

TQUDFileInfoPreview* TQUDFileInfoPreview::Instance()
{
    // Created on the first call and then shared by all callers; the language guarantees that
    // concurrent first calls create just one. The static pointer owns the record, so callers must
    // not free it.
    static const std::unique_ptr<TQUDFileInfoPreview> Preview(TQUDFileInfoPreview::Create());
    return Preview.get();
}

void TQUDFileInfoPreview::ReadFileDates()
{
    // Constant dates are supplied instead of asking the file system, so the demo track need not
    // exist. Both lie above zero, so the date macros show a text for them.
    SetFileDates(EncodeDate(2006, 8, 8) + EncodeTime(1, 13, 25, 0),
                 EncodeDate(2021, 12, 31) + EncodeTime(8, 26, 13, 0));
}
