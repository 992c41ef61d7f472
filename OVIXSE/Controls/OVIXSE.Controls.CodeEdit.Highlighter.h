#pragma once

// The highlighter base of the code edit: a scanner that walks one line at a time and hands out tokens,
// each with a kind of its own language and an attribute (colours and font style). A scanner may carry a
// range state from the end of one line to the start of the next (inside a comment, say); the edit keeps
// the state at every line start, so that an edit re-scans only until a line starts as it did before.
//
// Scanning: SetLine takes the line (a NUL is appended) and scans the first token; Next scans the next
// one; GetEol is true once the scan position is one past the line's length, so that the loop
//   for (H->SetLine(S, N); !H->GetEol(); H->Next()) ...
// sees every token of the line and never the closing NUL.
//
// Attribute changes reach the edits that use a highlighter through its change hooks. GUI thread only.

#include "Graphics.Colors.h"
#include "Graphics.Font.h"
#include "RTL.Classes.h"

#include <vector>

class TSynHighlighterAttributes final : public TPersistent
{
    RTL_CLASS(TSynHighlighterAttributes, TPersistent)
public:
    TSynHighlighterAttributes(const UnicodeString& AName, const UnicodeString& AStoredName);
    void Assign(TPersistent* Source) override;

    [[nodiscard]] const UnicodeString& Name() const { return FName; }
    // The name the attribute is stored under (settings, streams).
    [[nodiscard]] const UnicodeString& StoredName() const { return FStoredName; }
    // clNone: the edit's own colour.
    [[nodiscard]] TColor Background() const { return FBackground; }
    void SetBackground(TColor Value);
    [[nodiscard]] TColor Foreground() const { return FForeground; }
    void SetForeground(TColor Value);
    [[nodiscard]] TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);

    // After every change of a value.
    TNotifyEvent OnChange;

private:
    void Changed();

    UnicodeString FName;
    UnicodeString FStoredName;
    TColor FBackground = clNone;
    TColor FForeground = clNone;
    TFontStyles FStyle;
};

// The scanner's state between lines; 0 is the state at the start of a text.
using TSynHighlighterRange = Integer;

class TSynCustomHighlighter : public TComponent
{
    RTL_CLASS(TSynCustomHighlighter, TComponent)
public:
    explicit TSynCustomHighlighter(TComponent* AOwner);
    ~TSynCustomHighlighter() override;

    // Attributes, in the order they were added; owned.
    [[nodiscard]] Integer AttrCount() const { return Integer(FAttributes.size()); }
    [[nodiscard]] TSynHighlighterAttributes* Attribute(Integer AIndex) const { return FAttributes[AIndex]; }
    [[nodiscard]] TSynHighlighterAttributes* AttributeByName(const UnicodeString& AName) const;
    // The attribute of a common role (comment, identifier...) by the language's index; none here.
    [[nodiscard]] virtual TSynHighlighterAttributes* GetDefaultAttribute(Integer) const { return nullptr; }

    // Scanning
    void SetLine(const UnicodeString& ALine, Integer ALineNumber);
    virtual void Next() = 0;
    [[nodiscard]] bool GetEol() const { return FRun == FLineLength + 1; }
    [[nodiscard]] Integer GetTokenPos() const { return FTokenPos; }
    [[nodiscard]] Integer GetTokenLength() const { return FRun - FTokenPos; }
    [[nodiscard]] UnicodeString GetToken() const { return FLine.substr(FTokenPos, FRun - FTokenPos); }
    [[nodiscard]] virtual Integer GetTokenKind() const = 0;
    // nullptr: the edit's font and colours.
    [[nodiscard]] virtual TSynHighlighterAttributes* GetTokenAttribute() const = 0;
    [[nodiscard]] virtual TSynHighlighterRange GetRange() const { return 0; }
    virtual void SetRange(TSynHighlighterRange) {}
    virtual void ResetRange() {}
    // Letters, digits, "_" and every character above 255.
    [[nodiscard]] virtual bool IsIdentChar(Char C) const;

    // Names
    [[nodiscard]] virtual UnicodeString GetLanguageName() const = 0;
    [[nodiscard]] virtual UnicodeString GetFriendlyLanguageName() const { return GetLanguageName(); }
    [[nodiscard]] virtual UnicodeString SampleSource() const { return {}; }

    // Change hooks: each fires after any attribute or setting of the highlighter changed.
    void HookAttrChange(TNotifyEvent AHook);
    void UnhookAttrChange(TNotifyEvent AHook);

protected:
    // Takes ownership; the attribute's changes fire the hooks.
    void AddAttribute(TSynHighlighterAttributes* AAttribute);
    // Fires the hooks.
    void DefHighlightChange(TObject* Sender);

    // The line with its closing NUL, the scan position and the current token's start.
    [[nodiscard]] Char At(Integer APos) const { return FLine[APos]; }
    UnicodeString FLine;
    Integer FLineLength = 0;
    Integer FLineNumber = 0;
    Integer FRun = 0;
    Integer FTokenPos = 0;

private:
    std::vector<TSynHighlighterAttributes*> FAttributes;
    std::vector<TNotifyEvent> FHooks;
};

using TSynCustomHighlighterClass = TClassOf<TSynCustomHighlighter>;

// The highlighters a user can place on an edit; registering a class again keeps the one entry.
void RegisterPlaceableHighlighter(TSynCustomHighlighterClass AClass);
[[nodiscard]] const std::vector<TSynCustomHighlighterClass>& GetPlaceableHighlighters();
