#pragma once

// The skin walk: every object of the loaded skin that can hold resources or scripts (the repository and
// the theme styles, the forms' layout trees, the engine's components, the providers) is visited through
// its published object properties, and each resource and script is handed to a virtual handler with a
// readable path ("btnPlay.Texture", "Repository: Skin.Red", "StyleMenu.Font"). Find usages, the usage set
// of the resource manager, the linter and the resource-editing helpers are built on it.
//
// One walk per object; GUI thread only, the script cache included.

#include "ZOL.Generics.ClassMap.h"
#include "ZOL.Generics.HashSet.h"

#include "RTL.Streams.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class TComponent;
class TVOZBaseForm;
class TVOZLayoutCustomItem;
class TVOZScript;
class TVOZSkinTheme;
class TZOLResource;
class TZOLStringList;

// ---- Analyzer ----

class TOVIXSESkinAnalyzer : public TObject
{
    RTL_CLASS(TOVIXSESkinAnalyzer, TObject)
public:
    // The engine's theme unless another is given (not owned).
    explicit TOVIXSESkinAnalyzer(TVOZSkinTheme* ATheme = nullptr);
    ~TOVIXSESkinAnalyzer() override;

    // The error lines of the walk, one per property that raised.
    [[nodiscard]] TZOLStringList* Log() const noexcept { return FLog.get(); }

    // The whole walk with a non-modal progress dialog; it cannot be cancelled.
    virtual void Execute();

    // An ID set and other than the default ID: the resource takes its value from another one.
    [[nodiscard]] static bool IsReference(TZOLResource* AResource);
    // Values not worth sharing: a colour resolving to 0 (transparent black), a texture of one empty
    // 96-DPI image.
    [[nodiscard]] static bool IsEmptyColor(TZOLResource* AColor);
    [[nodiscard]] static bool IsEmptyTexture(TZOLResource* ATexture);

protected:
    virtual void ProcessResource(TZOLResource*, const UnicodeString&) {}
    virtual void ProcessScript(TVOZScript*, const UnicodeString&) {}
    // The repository items ("Repository: " + ID), then the three theme styles.
    virtual void ProcessRepository();
    // Every published object property of AObject: resources and scripts to the handlers, other
    // persistents walked into, components and nil skipped. A property that raises is logged.
    void ProcessObject(TObject* AObject, const UnicodeString& APath);
    [[nodiscard]] TVOZSkinTheme* Theme() const noexcept { return FTheme; }

private:
    void ProcessForm(TVOZBaseForm* AForm);
    void ProcessLayoutItem(TVOZLayoutCustomItem* AItem);
    void ProcessComponent(TComponent* AComponent);

    TVOZSkinTheme* FTheme;
    // A component reached again (a control that is also a provider) is walked once per run.
    std::unordered_set<const TComponent*> FVisited;
    std::unique_ptr<TZOLStringList> FLog;
};

// ---- Find usages ----

class TOVIXSESkinAnalyzerCustomFindUsages : public TOVIXSESkinAnalyzer
{
    RTL_CLASS(TOVIXSESkinAnalyzerCustomFindUsages, TOVIXSESkinAnalyzer)
public:
    TOVIXSESkinAnalyzerCustomFindUsages() = default;

protected:
    // The ID, and the ColorID of fonts and skin textures (path + ".ColorID").
    void ProcessResource(TZOLResource* AResource, const UnicodeString& APath) override;
    // Every string literal of the script that may be a resource ID, at path + " at " + position.
    void ProcessScript(TVOZScript* AScript, const UnicodeString& APath) override;
    virtual void CheckUsage(const UnicodeString& AID, const UnicodeString& ALocation, bool AFromScript) = 0;
};

// The locations of one ID: property IDs equal to it ignoring case, script literals it begins with
// (ignoring case, as scripts build IDs from pieces).
class TOVIXSESkinAnalyzerFindUsages final : public TOVIXSESkinAnalyzerCustomFindUsages
{
    RTL_CLASS(TOVIXSESkinAnalyzerFindUsages, TOVIXSESkinAnalyzerCustomFindUsages)
public:
    explicit TOVIXSESkinAnalyzerFindUsages(const UnicodeString& AID);
    ~TOVIXSESkinAnalyzerFindUsages() override;

    [[nodiscard]] const UnicodeString& ID() const noexcept { return FID; }
    // One location per line.
    [[nodiscard]] TZOLStringList* Results() const noexcept { return FResults.get(); }

protected:
    void CheckUsage(const UnicodeString& AID, const UnicodeString& ALocation, bool AFromScript) override;

private:
    UnicodeString FID;
    std::unique_ptr<TZOLStringList> FResults;
};

// IDs as the resource manager asks for them: exact, case-sensitive IDs of properties, and script literals
// as prefixes ignoring case.
class TOVIXSEUsageSet final : public TZOLStringSet
{
    RTL_CLASS(TOVIXSEUsageSet, TZOLStringSet)
public:
    TOVIXSEUsageSet();
    ~TOVIXSEUsageSet() override;

    void Add(const UnicodeString& AID, bool AFromScript);
    [[nodiscard]] bool Contains(const UnicodeString& AID) const override;
    void Clear() override;
    // Each prefix once, in the order first added.
    [[nodiscard]] TZOLStringList* Prefixes() const noexcept { return FPrefixes.get(); }

private:
    std::unique_ptr<TZOLStringList> FPrefixes;
    // The prefixes ignoring case and their lengths, so that a lookup probes the ID's own beginnings
    // instead of comparing every prefix.
    TZOLStringSet FPrefixSet{true};
    std::vector<size_t> FPrefixLengths;
};

// Fills a usage set it does not own; creating it empties the set.
class TOVIXSESkinAnalyzerFindUsagesEx final : public TOVIXSESkinAnalyzerCustomFindUsages
{
    RTL_CLASS(TOVIXSESkinAnalyzerFindUsagesEx, TOVIXSESkinAnalyzerCustomFindUsages)
public:
    explicit TOVIXSESkinAnalyzerFindUsagesEx(TOVIXSEUsageSet* AUsageSet);

protected:
    void CheckUsage(const UnicodeString& AID, const UnicodeString& ALocation, bool AFromScript) override;

private:
    TOVIXSEUsageSet* FUsageSet;
};

// ---- Script cache ----

// The string literals of scripts that look like resource IDs (dotted identifiers), each with the
// position where it first occurs, kept per script object while its source stays the same. An entry goes
// when its script is freed.
class TFindUsagesScriptCache final
{
public:
    using TLiterals = std::vector<std::pair<UnicodeString, UnicodeString>>;

    class TCacheItem;

    [[nodiscard]] static TFindUsagesScriptCache& Instance();
    // The table of AScript, compiled again only when its source changed; valid until the next call for
    // the same script or the script's end.
    [[nodiscard]] const TLiterals& GetLiterals(TVOZScript* AScript);
    [[nodiscard]] Integer Count() const noexcept { return Integer(FItems.size()); }
    // How many tables were built, for the tests of the cache.
    [[nodiscard]] Integer BuildCount() const noexcept { return FBuildCount; }

    TFindUsagesScriptCache(const TFindUsagesScriptCache&) = delete;
    TFindUsagesScriptCache& operator=(const TFindUsagesScriptCache&) = delete;

private:
    friend class TCacheItem;

    TFindUsagesScriptCache() = default;
    ~TFindUsagesScriptCache();

    std::unordered_map<TVOZScript*, TInterfacePtr<TCacheItem>> FItems;
    Integer FBuildCount = 0;
};

// ---- Linter ----

// A stream that stores nothing and counts what is written.
class TCalculateSizeStream final : public TStream
{
    RTL_CLASS(TCalculateSizeStream, TStream)
public:
    TCalculateSizeStream() = default;

    Int64 Read(void*, Int64) override { return 0; }
    Int64 Write(const void* ABuffer, Int64 ACount) override;
    Int64 Seek(Int64 AOffset, TSeekOrigin AOrigin) override;
    [[nodiscard]] Int64 GetSize() override { return FSize; }

private:
    Int64 FPosition = 0;
    Int64 FSize = 0;
};

// Reports colour and texture values repeated in the skin, which could be one shared repository resource,
// to the script debug-message procedure; nothing when that is unset.
class TOVIXSESkinLinter final : public TOVIXSESkinAnalyzer
{
    RTL_CLASS(TOVIXSESkinLinter, TOVIXSESkinAnalyzer)
public:
    class TAdapter
    {
    public:
        virtual ~TAdapter() = default;
        [[nodiscard]] virtual bool Compare(TZOLResource* A, TZOLResource* B) const;
        [[nodiscard]] virtual bool IsEmpty(TZOLResource* AResource) const = 0;
    };
    class TColorAdapter;
    class TTextureAdapter;

    TOVIXSESkinLinter();
    ~TOVIXSESkinLinter() override;

protected:
    // Every repository item is listed first, whatever its kind, then examined as in the base walk.
    void ProcessRepository() override;
    void ProcessResource(TZOLResource* AResource, const UnicodeString& APath) override;

private:
    struct TItem
    {
        UnicodeString Text;
        TZOLResource* Resource;
    };

    void Report(const UnicodeString& APath, const UnicodeString& ADuplicate, Integer ASize);
    [[nodiscard]] Integer SizeOf(TZOLResource* AResource, const UnicodeString& ADuplicate);

    TZOLClassMap<const TAdapter*> FAdapters;
    // Listed in walk order, grouped by exact class: a duplicate is always of the same class, and the
    // first of a group is the first of the whole list.
    std::unordered_map<TClass, std::vector<TItem>> FItems;
    TZOLStringIndexes FSizeCache;
};
