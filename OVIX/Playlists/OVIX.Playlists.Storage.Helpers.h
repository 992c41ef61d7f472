#pragma once

// What the playlist storage uses besides itself: item lines from templates, the filter of file names and
// the comparison behind sorting by a template.

#include "OVIX.Playlists.Storage.h"

#include "QUD.FileInfo.FormatString.h"

#include <memory>
#include <unordered_set>

class TZOLExpression;
class TZOLFormatString;

// Options: {fsoReadableValues} for item lines and group keys, {fsoFileDirAsParentDir, fsoReadableValues}
// for group headers, {} for sorting.
[[nodiscard]] UnicodeString FormatItem(const UnicodeString& ATemplate, TOVIXPlaylistItem* AItem,
                                       TQUDFileInfoFormatStringOptions AOptions);
// Gives every sort key of the template the opposite direction; false (ATemplate unchanged) when it has
// no macro or function.
bool InvertTemplate(UnicodeString& ATemplate);

// One template compiled once and formatted for item after item (group keys of a whole playlist). One
// thread at a time.
class TOVIXPlaylistItemTemplate final : public TObject
{
    RTL_CLASS(TOVIXPlaylistItemTemplate, TObject)
public:
    TOVIXPlaylistItemTemplate(const UnicodeString& ATemplate, TQUDFileInfoFormatStringOptions AOptions);
    ~TOVIXPlaylistItemTemplate() override;

    [[nodiscard]] UnicodeString Format(TOVIXPlaylistItem* AItem);

private:
    std::unique_ptr<TZOLExpression> FExpression;
    std::unique_ptr<TQUDFileInfoFormatStringContext> FContext;
};

// A set of file names (case-sensitive: file names are on Linux).
class TOVIXPlaylistItemsFilter final : public TObject
{
    RTL_CLASS(TOVIXPlaylistItemsFilter, TObject)
public:
    TOVIXPlaylistItemsFilter();

    void AddNames(const TZOLStringList* AList);
    [[nodiscard]] bool IsNotListed(TOVIXPlaylistItem* AItem) const;
    [[nodiscard]] static bool IsSelected(TOVIXPlaylistItem* AItem) { return AItem->IsSelected(); }

private:
    std::unordered_set<UnicodeString> FNames;
};

// Orders items by the keys of a template, compiled once; values compare raw. Compare may run on several
// threads at once.
class TOVIXPlaylistStorageSortByTemplateHelper final : public TObject
{
    RTL_CLASS(TOVIXPlaylistStorageSortByTemplateHelper, TObject)
public:
    explicit TOVIXPlaylistStorageSortByTemplateHelper(const UnicodeString& ATemplate);
    ~TOVIXPlaylistStorageSortByTemplateHelper() override;

    [[nodiscard]] Integer Compare(TOVIXPlaylistItem* AItemA, TOVIXPlaylistItem* AItemB) const;

private:
    std::unique_ptr<TZOLFormatString> FTemplate;
};
