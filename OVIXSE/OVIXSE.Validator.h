#pragma once

// Checking the bindings of a skin. While a validation runs (BeginCheck .. EndCheck), the engine's binding
// problems go to a TOVIXSEErrorHandler, which lists them as "Bindings: ..." lines; EndCheck then checks
// every binding link of the application's and the engine's components and shows the lines in the error
// dialog. One validation at a time; GUI thread only.

#include "VOZ.Types.h"

#include "RTL.Classes.h"

class TVOZBindingLink;
class TVOZCustomBindings;
class TZOLStringList;

class TOVIXSEErrorHandler : public TImplements<TInterfacedObject, IVOZErrorHandler>
{
    RTL_CLASS(TOVIXSEErrorHandler, TInterfacedObject)
public:
    // Adds its lines to AMessages, which outlives it.
    explicit TOVIXSEErrorHandler(TZOLStringList* AMessages) : FMessages(AMessages) {}

    void ReportInvalidExpression(const UnicodeString& AExpression, const UnicodeString& AErrorText) override;
    void ReportNotFound(TObject* AObject, const UnicodeString& APropertyName,
                        const UnicodeString& AName) override;

private:
    TZOLStringList* FMessages;
};

class TOVIXSEValidator
{
public:
    TOVIXSEValidator() = delete;

    // Raises EInvalidOperation "TOVIXSEValidator" while a validation runs.
    static void BeginCheck();
    // Checks every binding of the application's components and of AEngineRoot's (recursively), shows the
    // lines found (ShowError) and ends the validation; nothing when none runs.
    static void EndCheck(TComponent* AEngineRoot = nullptr);

    // Adds a line to the running validation; nothing when none runs.
    static void AddMessage(const UnicodeString& AText);
    // Appends the lines of one link's problems.
    static void CheckLink(TVOZBindingLink* ALink, TZOLStringList* AMessages);
    // Every link of the component's bindings and, recursively, of the components it owns.
    static void CheckComponent(TComponent* AComponent, TZOLStringList* AMessages);

    // A provider, a source pin and a target pin.
    [[nodiscard]] static bool IsLinkComplete(TVOZBindingLink* ALink);
    [[nodiscard]] static bool AreLinksComplete(TVOZCustomBindings* ABindings);
    // The bindings of a binding client or of a published "Bindings" property; nullptr for none.
    [[nodiscard]] static TVOZCustomBindings* FindBindings(TComponent* AComponent);
    // The component's name, else its class name.
    [[nodiscard]] static UnicodeString ObjectName(TObject* AObject);
};
