// Path names: string routines that never touch the disk.

#include "ZOL.Utils.FileSystem.h"

#include "ZOL.Utils.Strings.h"

#include <algorithm>

namespace {

constexpr UnicodeStringView FolderDelimiters = u"\\/";
// Characters that end the search for an extension.
constexpr UnicodeStringView ExtensionStops = u" .\\/";
// Counted in UTF-16 units of the finished name, since zoValidateFileName applies it to the size of
// its result.
constexpr size_t MaxFileNameLength = 260;

bool IsAsciiLetterOrDigit(Char C)
{
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9');
}

// The length of a URL's scheme ("zz" of "zz://"), or npos when the text does not begin like a URL.
size_t SchemeLength(UnicodeStringView AText)
{
    size_t I = 0;
    while (I < AText.size() && IsAsciiLetterOrDigit(AText[I]))
        ++I;
    // The length test comes first because it guards the reads at I, I + 1 and I + 2. The two
    // characters behind the colon must be the same delimiter, so "C:\dir" is no URL while
    // "http:\\x" is one.
    if (I + 2 >= AText.size() || AText[I] != u':') return UnicodeStringView::npos;
    const Char A = AText[I + 1], B = AText[I + 2];
    return A == B && zoIsPathDelimiter(A) ? I : UnicodeStringView::npos;
}

// 0-based index just behind the last delimiter of AText[0, AEnd), 0 when there is none.
size_t FolderEnd(UnicodeStringView AText, size_t AEnd)
{
    // The result is both the length of the folder part with its delimiter and the start of the
    // name: "a/b" gives 2.
    const size_t P = AText.substr(0, AEnd).find_last_of(FolderDelimiters);
    return P == UnicodeStringView::npos ? 0 : P + 1;
}

// The half-open range [Start, End) of an extension, its dot included. End is valid even when Start
// is npos, and zoChangeFileExt relies on that to find its insertion point.
struct TExtension
{
    size_t Start = UnicodeStringView::npos; // npos: none
    size_t End = 0;                         // the extension ends here; a URL's query follows
};

// The last stop character decides: a blank or delimiter behind the last dot means no extension, so
// "a.b c" has none. With ADoubleExt "a.tar.gz" yields ".tar.gz". A name such as ".abc" is all
// extension.
TExtension FindExtension(UnicodeStringView AName, bool ADoubleExt)
{
    TExtension Result;
    Result.End = AName.size();
    if (zoIsUrlFileName(AName)) {
        const size_t Query = AName.find_last_of(u'?');
        if (Query != UnicodeStringView::npos) Result.End = Query;
    }
    const UnicodeStringView Name = AName.substr(0, Result.End);
    const size_t P = Name.find_last_of(ExtensionStops);
    if (P == UnicodeStringView::npos || Name[P] != u'.') return Result;
    Result.Start = P;
    if (ADoubleExt && P > 0) {
        // Searching for all stops, not just the dot, keeps the second part inside the name: for
        // "a.b/c.gz" the search meets "/" and the extension stays ".gz".
        const size_t Q = Name.substr(0, P).find_last_of(ExtensionStops);
        if (Q != UnicodeStringView::npos && Name[Q] == u'.') Result.Start = Q;
    }
    return Result;
}

// Whether AFolder is the root of ADrive ("/" of "/", "\\srv\" of "\\srv").
bool IsDriveRoot(UnicodeStringView AFolder, UnicodeStringView ADrive)
{
    if (ADrive.empty() || AFolder.empty() || !zoIsPathDelimiter(AFolder.back())) return false;
    return AFolder == ADrive || (AFolder.size() == ADrive.size() + 1 && AFolder.starts_with(ADrive));
}

} // namespace

bool zoIsPathDelimiter(Char C)
{
    return C == u'/' || C == u'\\';
}

bool zoIsUrlFileName(UnicodeStringView AText)
{
    return AText.size() >= 4 && SchemeLength(AText) != UnicodeStringView::npos;
}

bool zoIsUNCPath(UnicodeStringView AText)
{
    return AText.starts_with(u"\\\\");
}

bool zoIsUnixFileName(UnicodeStringView AText)
{
    return AText.find(u'/') != UnicodeStringView::npos && !zoIsUrlFileName(AText);
}

// An empty text and one with a single leading backslash count as relative. A colon in second place
// makes the path absolute, whatever precedes or follows it.
bool zoIsRelativePath(UnicodeStringView AText)
{
    if (!AText.empty() && AText[0] == u'/') return false;
    if (AText.size() >= 2 && AText[1] == u':') return false;
    return !zoIsUrlFileName(AText) && !zoIsUNCPath(AText);
}

UnicodeString zoExtractFileScheme(UnicodeStringView AText)
{
    const size_t Length = SchemeLength(AText);
    return Length == UnicodeStringView::npos ? UnicodeString() : UnicodeString(AText.substr(0, Length));
}

int zoLastDelimiter(UnicodeStringView ADelimiters, UnicodeStringView AText)
{
    const size_t P = AText.find_last_of(ADelimiters);
    return P == UnicodeStringView::npos ? -1 : int(P);
}

// Splits at the same place as zoExtractFileName, so the two results joined give the input again:
// "/a/b.c" becomes "/a/" and "b.c".
UnicodeString zoExtractFilePath(UnicodeStringView AFileName)
{
    return UnicodeString(AFileName.substr(0, FolderEnd(AFileName, AFileName.size())));
}

UnicodeString zoExtractFileName(UnicodeStringView AFileName)
{
    return UnicodeString(AFileName.substr(FolderEnd(AFileName, AFileName.size())));
}

UnicodeString zoExtractFileDir(UnicodeStringView AFileName)
{
    const size_t End = FolderEnd(AFileName, AFileName.size());
    // A delimiter right behind another one (or at the start) belongs to a root and stays.
    if (End >= 2 && !zoIsPathDelimiter(AFileName[End - 2]))
        return UnicodeString(AFileName.substr(0, End - 1));
    return UnicodeString(AFileName.substr(0, End));
}

// Returns the last ACount parts without outer delimiters. For "/a/b/c" and 2, End goes from 6 to
// 5, then over the delimiter to 3, which leaves "b/c". A count beyond the number of parts yields
// the whole path, and 0 yields an empty text.
UnicodeString zoExtractFilePathPart(UnicodeStringView APath, int ACount)
{
    if (APath.empty()) return {};
    size_t End = APath.size();
    for (int I = 0; I < ACount && End > 0; ++I) {
        // Without this step FolderEnd would find the same delimiter again and End would stop
        // moving.
        if (zoIsPathDelimiter(APath[End - 1])) --End;
        End = FolderEnd(APath, End);
    }
    UnicodeStringView Part = APath.substr(End);
    while (!Part.empty() && zoIsPathDelimiter(Part.back()))
        Part.remove_suffix(1);
    while (!Part.empty() && zoIsPathDelimiter(Part.front()))
        Part.remove_prefix(1);
    return UnicodeString(Part);
}

UnicodeString zoExtractFileDirName(UnicodeStringView AFileName)
{
    return zoExtractFilePathPart(zoExtractFileDir(AFileName), 1);
}

UnicodeString zoExtractFileDrive(UnicodeStringView APath)
{
    // Must precede the UNC test, because this prefix also begins with two backslashes and would
    // otherwise be taken for a server name.
    if (APath.starts_with(u"\\\\?\\")) return zoExtractFileDrive(APath.substr(4));
    if (!APath.empty() && APath[0] == u'/') return u"/";
    // Only the server belongs to the drive: "\\srv\share\x" gives "\\srv". Without a further
    // backslash the whole text is returned.
    if (zoIsUNCPath(APath)) return UnicodeString(APath.substr(0, APath.find(u'\\', 2)));
    return {};
}

UnicodeString zoExtractFileExt(UnicodeStringView AFileName, bool ADoubleExt)
{
    const TExtension Ext = FindExtension(AFileName, ADoubleExt);
    if (Ext.Start == UnicodeStringView::npos) return {};
    return UnicodeString(AFileName.substr(Ext.Start, Ext.End - Ext.Start));
}

UnicodeString zoExtractFileFormat(UnicodeStringView AFileName)
{
    const TExtension Ext = FindExtension(AFileName, false);
    if (Ext.Start == UnicodeStringView::npos) return {};
    return zoUpperCase(AFileName.substr(Ext.Start + 1, Ext.End - Ext.Start - 1));
}

UnicodeString zoChangeFileExt(UnicodeStringView AFileName, UnicodeStringView AExtension, bool ADoubleExt)
{
    const TExtension Ext = FindExtension(AFileName, ADoubleExt);
    const size_t Start = Ext.Start == UnicodeStringView::npos ? Ext.End : Ext.Start;
    UnicodeString Result(AFileName.substr(0, Start));
    Result += AExtension;
    Result += AFileName.substr(Ext.End);
    return Result;
}

UnicodeString zoExtractFileNameWithoutExt(UnicodeStringView AFileName)
{
    return zoChangeFileExt(zoExtractFileName(AFileName), u"");
}

bool zoHasDoubleExt(UnicodeStringView AFileName)
{
    return zoExtractFileExt(AFileName, false) != zoExtractFileExt(AFileName, true);
}

// AExtList has the form "*.mp3;*.ogg;" and AExtension includes the dot. An entry counts only with
// its closing ";", the last one too.
bool zoIsOurFile(UnicodeStringView AExtList, UnicodeStringView AExtension)
{
    const size_t Length = AExtension.size();
    if (AExtList.size() < 3 || Length == 0 || AExtList.size() <= Length) return false;
    // The checks above make Length at least 1 and less than the list's size, so the unsigned
    // subtraction cannot wrap before the loop ends.
    for (size_t I = 0; AExtList.size() - I >= Length; ++I) {
        // Requiring ";" right behind the compared text stops ".mp" from matching the entry
        // "*.mp3;".
        if (AExtList[I] != u'*' || I + Length + 1 >= AExtList.size() || AExtList[I + Length + 1] != u';')
            continue;
        if (zoCompareStringBuffers(AExtList.data() + I + 1, int(Length), AExtension.data(), int(Length),
                                   true) == 0)
            return true;
    }
    return false;
}

// Names are compared only when the folders compare equal, so sorting does not mix the files of a
// subfolder with those of its parent.
int zoCompareFileNames(UnicodeStringView A, UnicodeStringView B)
{
    const size_t FolderA = FolderEnd(A, A.size()), FolderB = FolderEnd(B, B.size());
    const int Result = zoCompareStringBuffers(A.data(), int(FolderA), B.data(), int(FolderB), false);
    if (Result != 0) return Result;
    return zoCompareStringBuffers(A.data() + FolderA, int(A.size() - FolderA), B.data() + FolderB,
                                  int(B.size() - FolderB), false);
}

// An empty path stays empty; adding a delimiter would turn it into the root.
UnicodeString zoIncludeTrailingPathDelimiter(UnicodeStringView APath)
{
    UnicodeString Result(APath);
    if (!Result.empty() && !zoIsPathDelimiter(Result.back())) Result += PathDelim;
    return Result;
}

// Takes off a single delimiter, so "/" becomes empty.
UnicodeString zoExcludeTrailingPathDelimiter(UnicodeStringView APath)
{
    if (!APath.empty() && zoIsPathDelimiter(APath.back())) APath.remove_suffix(1);
    return UnicodeString(APath);
}

UnicodeString zoToWindowsPath(UnicodeStringView AText)
{
    return zoReplaceChar(AText, u'/', u'\\');
}

UnicodeString zoToUnixPath(UnicodeStringView AText)
{
    return zoReplaceChar(AText, u'\\', u'/');
}

UnicodeString zoRemoveLongPathPrefix(UnicodeStringView APath)
{
    // The longer prefix is tested first since the shorter one matches it too. "\\?\UNC\srv\x"
    // becomes "\\srv\x".
    if (zoBeginsWith(APath, u"\\\\?\\UNC\\", true)) return u"\\\\" + UnicodeString(APath.substr(8));
    if (zoBeginsWith(APath, u"\\\\?\\", true)) return UnicodeString(APath.substr(4));
    return UnicodeString(APath);
}

// May return an empty text, which callers have to expect. Double quotes become single ones, and an
// AReplacement of 0 drops the other forbidden characters.
UnicodeString zoValidateFileName(UnicodeStringView AText, Char AReplacement)
{
    if (AText.empty()) return {};
    auto Builder = TZOLStringBuilder::Get(Integer(AText.size()));
    for (const Char C : AText) {
        if (C == u'"')
            Builder->Append(u'\'');
        else if (UnicodeStringView(u"\\<>*:?|/").find(C) != UnicodeStringView::npos) {
            if (AReplacement != 0) Builder->Append(AReplacement);
        } else if (C >= 0x20)
            Builder->Append(C);
    }
    // Control characters are gone, so what trimming takes off is blanks.
    UnicodeString Result = Builder->ToTrimmedString();
    if (Result.size() > MaxFileNameLength) Result.resize(MaxFileNameLength);
    // Tested last because removing characters can produce these names: ".?" without a replacement
    // ends up as ".".
    if (Result == u"." || Result == u"..") Result.clear();
    return Result;
}

// For "/a/x/y.mp3" and the base "/a/b/c", Common shrinks from "/a/b/c/" to "/a/", two levels
// remain to climb, and the result is "../../x/y.mp3".
UnicodeString zoExtractRelativePath(UnicodeStringView AFileName, UnicodeStringView ABaseFolder)
{
    const UnicodeString Base = zoIncludeTrailingPathDelimiter(ABaseFolder);
    const UnicodeString Folder = zoExtractFilePath(AFileName);
    UnicodeString Common = Base;
    // Common keeps its trailing delimiter, so only whole folders match: "/ab/" does not count as
    // lying in "/a/". Each pass shortens Common, which ends the loop.
    while (!Common.empty() && !UnicodeStringView(Folder).starts_with(Common)) {
        UnicodeString Parent = zoExtractFilePath(zoExcludeTrailingPathDelimiter(Common));
        if (Parent.size() >= Common.size()) Parent.clear();
        Common = std::move(Parent);
    }
    // Nothing in common, or an empty base: the name is returned unchanged.
    if (Common.empty()) return UnicodeString(AFileName);

    const UnicodeStringView Climbed = UnicodeStringView(Base).substr(Common.size());
    // Each delimiter left in the base behind Common stands for one folder to leave.
    const auto Levels = std::count_if(Climbed.begin(), Climbed.end(), zoIsPathDelimiter);
    // Climbing more than two levels up to the root gives way to a path from that root. The - 1
    // keeps the root's delimiter in front: "\\srv\s\f" becomes "\s\f", and a name below "/" stays
    // whole.
    if (Levels > 2 && IsDriveRoot(Common, zoExtractFileDrive(AFileName)))
        return UnicodeString(AFileName.substr(Common.size() - 1));
    UnicodeString Result;
    for (auto I = Levels; I > 0; --I)
        Result += u"../";
    Result += AFileName.substr(Common.size());
    return Result;
}
