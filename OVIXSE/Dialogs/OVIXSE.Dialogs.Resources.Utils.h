#pragma once

// Whole-skin editing of resources on the skin walk: auto-populate moves the own colour, font and texture
// values of the skin's objects into the repository and links each to its item; rename changes every
// reference to one ID into another. The repository holds its change notices until the helper is freed.
// Errors of single properties go to the walk's Log.

#include "OVIXSESkinAnalyzer.h"

class TVOZSkinTheme;

class TOVIXSEResourceEditingHelper : public TOVIXSESkinAnalyzer
{
    RTL_CLASS(TOVIXSEResourceEditingHelper, TOVIXSESkinAnalyzer)
public:
    // ATheme is not owned; its items are inside their update bracket for the helper's lifetime.
    explicit TOVIXSEResourceEditingHelper(TVOZSkinTheme* ATheme);
    ~TOVIXSEResourceEditingHelper() override;
};

class TOVIXSEResourceManagerAutoPopulateHelper final : public TOVIXSEResourceEditingHelper
{
    RTL_CLASS(TOVIXSEResourceManagerAutoPopulateHelper, TOVIXSEResourceEditingHelper)
public:
    class TAdapter
    {
    public:
        virtual ~TAdapter() = default;
        [[nodiscard]] virtual UnicodeString GenerateID(TZOLResource* AResource,
                                                       const UnicodeString& APath) const;
        [[nodiscard]] virtual bool IsEmpty(TZOLResource*) const { return false; }
        // Sets the ID; true when a master was found for it.
        virtual bool Link(TZOLResource* AResource, const UnicodeString& AID) const;
    };
    class TColorAdapter;
    class TFontAdapter;
    class TTextureAdapter;

    explicit TOVIXSEResourceManagerAutoPopulateHelper(TVOZSkinTheme* ATheme);

protected:
    // Repository items are not visited.
    void ProcessRepository() override {}
    void ProcessResource(TZOLResource* AResource, const UnicodeString& APath) override;

private:
    [[nodiscard]] UnicodeString FindEqualID(TZOLResource* AResource) const;
    [[nodiscard]] UnicodeString UniqueID(const UnicodeString& AID);

    TZOLClassMap<const TAdapter*> FAdapters;
    // Numbers the suffixes of taken IDs within this walk.
    UInt64 FCollisionCounter = 0;
};

// Exact, case-sensitive renaming of IDs and of font and skin texture ColorIDs, repository items and theme
// styles included; scripts are left as they are.
class TOVIXSEResourceManagerRenameHelper final : public TOVIXSEResourceEditingHelper
{
    RTL_CLASS(TOVIXSEResourceManagerRenameHelper, TOVIXSEResourceEditingHelper)
public:
    TOVIXSEResourceManagerRenameHelper(TVOZSkinTheme* ATheme, const UnicodeString& AOldID,
                                       const UnicodeString& ANewID);

protected:
    void ProcessResource(TZOLResource* AResource, const UnicodeString& APath) override;

private:
    UnicodeString FOldID;
    UnicodeString FNewID;
};
