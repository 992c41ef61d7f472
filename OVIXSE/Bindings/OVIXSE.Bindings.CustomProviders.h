#pragma once

// What the editor knows of each kind of custom provider (operators, custom context menus, scripted
// handlers): its class, its description, how a new one is made and how its parameters are edited; and the
// process-wide repository of these descriptions, in registration order. GUI thread only.

#include "RTL.Classes.h"

#include <vector>

class TCustomForm;

class TOVIXSECustomProviderInfo
{
public:
    virtual ~TOVIXSECustomProviderInfo() = default;

    // The provider's name and a line "Class: " with its short class name; without a name only that line.
    [[nodiscard]] virtual UnicodeString GetDescription(TComponent* AProvider) const;
    // A provider of the class in the skin's custom providers, under AName made unique.
    virtual TComponent* CreateProvider(const UnicodeString& AName) const;
    [[nodiscard]] virtual TClassOf<TComponent> GetProviderClass() const = 0;
    // Proposes "New" and the short class name, made unique, through the rename dialog (the proposal
    // itself while no rename dialog is linked in); true with the new provider.
    virtual bool CreateNew(TCustomForm* AOwner, TComponent*& AProvider) const;
    // Whether something was applied.
    virtual bool Edit(TCustomForm* AOwner, TComponent* AProvider) const = 0;
    [[nodiscard]] virtual bool CanEdit() const { return true; }

    // The description trimmed at both ends.
    [[nodiscard]] UnicodeString GetCaption(TComponent* AProvider) const;
    // The class name as the schema stores it.
    [[nodiscard]] UnicodeString GetShortClassName() const;
};

// The process's descriptions; each lives as long as the program.
class TOVIXSECustomProvidersRepository
{
public:
    TOVIXSECustomProvidersRepository() = delete;

    static void Register(const TOVIXSECustomProviderInfo* AInfo);
    [[nodiscard]] static const std::vector<const TOVIXSECustomProviderInfo*>& Infos();
    // The first info whose class is exactly AClass, or nil.
    [[nodiscard]] static const TOVIXSECustomProviderInfo* FindInfo(TClass AClass);
};
