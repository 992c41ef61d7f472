#pragma once

// Helpers of the tag editor: inline expressions evaluated on a file's values (with a cache of compiled
// expressions and a list of the expressions used last), and the meta-data resolver, which moves
// "featuring" artists and bonus marks out of titles.
//
// Threads: the resolver may run on any thread; the unit's factory, cache and recent list belong to the
// main thread.

#include "QUD.FileInfo.FormatString.h"

#include <functional>

class TQUDRecentList;
class TZOLExpressionCache;

// The context of an inline expression: a file's record and the value under edit (macro %Value).
class TYUBInlineExpressionContext : public TQUDFileInfoFormatStringContext
{
    RTL_CLASS(TYUBInlineExpressionContext, TQUDFileInfoFormatStringContext)
public:
    TYUBInlineExpressionContext() = default;

    UnicodeString Value;
};

// The file-info factory with "CleanTitle" and the macros "CueSheet" and "Value". Contexts that are not
// TYUBInlineExpressionContext show an empty %Value.
class TYUBInlineExpressions : public TQUDFileInfoFormatStringFactory
{
    RTL_CLASS(TYUBInlineExpressions, TQUDFileInfoFormatStringFactory)
public:
    static constexpr Byte CategoryCueSheet = 10;

    TYUBInlineExpressions() = default;

protected:
    void RegisterFunctions() override;

private:
    Variant DoCleanTitle(TObject* AContext, const TZOLExpressionElements& AParams);
    UnicodeString GetCueSheet(TObject* AContext);
    UnicodeString GetEditedValue(TObject* AContext);
};

// Titles made ready for tags and searches. Texts are matched with case ignored, line by line.
class TYUBMetaDataResolver
{
public:
    // Receives each artist found.
    class THandler : public TObject
    {
        RTL_CLASS_INLINE(THandler, TObject)
    public:
        explicit THandler(std::function<void(const UnicodeString&)> AProc) : FProc(std::move(AProc)) {}
        void Found(const UnicodeString& AArtist) const { FProc(AArtist); }

    private:
        std::function<void(const UnicodeString&)> FProc;
    };

    TYUBMetaDataResolver() = delete;

    // Drops bonus and exclusive marks from ATitle and moves its featured artists into AArtists, a
    // ";"-separated list that comes out without duplicates or empty entries. A text on which a pattern
    // gives up (too much backtracking) is left as it was by that pattern.
    static void Process(UnicodeString& ATitle, UnicodeString& AArtists);
    // Removes each "(" ... ")" span, collapses double blanks and turns "`" into "'"; no trimming.
    [[nodiscard]] static UnicodeString RemoveBrackets(UnicodeStringView AText);
};

// ---- The unit's shared objects, made on first use and freed at exit, last first ----

// The ten expressions used last.
[[nodiscard]] TQUDRecentList* YUBRecentExpressions();
[[nodiscard]] TYUBInlineExpressions* YUBInlineExpressions();
// At most 255 compiled expressions of YUBInlineExpressions.
[[nodiscard]] TZOLExpressionCache* YUBExpressionCache();

namespace YUBDetail {
// For the benchmarks: matches run without the compiled machine code (on by default).
void SetJitEnabled(bool AValue);
} // namespace YUBDetail
