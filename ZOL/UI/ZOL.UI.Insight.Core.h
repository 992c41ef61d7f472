#pragma once

// The core of searching settings pages by the texts their controls show. Adapters, registered by
// control class, tell a control's searchable texts, its section caption, its children and its bounds;
// a builder walks a tree of controls through them and collects candidates; a candidate remembers the
// chain of objects that led to it and the section captions around it, outermost first, joined by " » ".
//
// Adapters are stateless: the registry keeps one of each registered class for the process. A control
// class without a registered ancestor is skipped while building. GUI thread only; registrations happen
// at start-up.

#include "ZOL.Generics.Collections.h"

#include "UI.Controls.h"

#include <vector>

class TZOLUIInsightSearchQueueBuilder;

class TZOLUIInsightCandidate final : public TObject
{
    RTL_CLASS(TZOLUIInsightCandidate, TObject)
public:
    TZOLUIInsightCandidate(std::vector<TObject*> APath, UnicodeString ALocation, UnicodeString AText)
        : FPath(std::move(APath)), FLocation(std::move(ALocation)), FText(std::move(AText))
    {}

    // From the object below the walk's start down to the object that produced the text.
    [[nodiscard]] const std::vector<TObject*>& Path() const { return FPath; }
    [[nodiscard]] const UnicodeString& Location() const { return FLocation; }
    [[nodiscard]] const UnicodeString& Text() const { return FText; }

    [[nodiscard]] TZOLUIInsightCandidate* Clone() const;
    // The first object of the path whose children are not visible (a minimized group, a drop-down),
    // else the last one. EInvalidOperation "Adapter was not found for "<class>"" for an object of the
    // path without adapter.
    [[nodiscard]] TObject* GetTarget() const;

private:
    std::vector<TObject*> FPath;
    UnicodeString FLocation;
    UnicodeString FText;
};

using TZOLUIInsightCandidates = TZOLObjectListOf<TZOLUIInsightCandidate>;

class TZOLUIInsightAdapter : public TObject
{
    RTL_CLASS(TZOLUIInsightAdapter, TObject)
public:
    TZOLUIInsightAdapter() = default;

    [[nodiscard]] virtual bool GetCaption(TObject*, UnicodeString& AText) const;
    virtual void AddChildren(TObject*, TZOLUIInsightSearchQueueBuilder*) const {}
    [[nodiscard]] virtual bool GetSectionCaption(TObject* AObject, UnicodeString& AText) const
    {
        return GetCaption(AObject, AText);
    }
    [[nodiscard]] virtual bool GetHint(TObject*, UnicodeString& AText) const;
    // ABounds in AParent's client coordinates.
    [[nodiscard]] virtual bool GetBounds(TObject*, TRect&, TWinControl*&) const { return false; }
    [[nodiscard]] virtual bool AreChildrenVisible(TObject*) const { return true; }
};

using TZOLUIInsightAdapterClass = TClassOf<TZOLUIInsightAdapter>;

// The published "Caption" and "Hint" texts of a control and its bounds while its parent shows.
class TZOLUIInsightAdapterControl : public TZOLUIInsightAdapter
{
    RTL_CLASS(TZOLUIInsightAdapterControl, TZOLUIInsightAdapter)
public:
    TZOLUIInsightAdapterControl() = default;

    [[nodiscard]] bool GetCaption(TObject* AObject, UnicodeString& AText) const override;
    [[nodiscard]] bool GetHint(TObject* AObject, UnicodeString& AText) const override;
    [[nodiscard]] bool GetBounds(TObject* AObject, TRect& ABounds, TWinControl*& AParent) const override;
};

// And its visible child controls, in child order.
class TZOLUIInsightAdapterWinControl : public TZOLUIInsightAdapterControl
{
    RTL_CLASS(TZOLUIInsightAdapterWinControl, TZOLUIInsightAdapterControl)
public:
    TZOLUIInsightAdapterWinControl() = default;

    void AddChildren(TObject* AObject, TZOLUIInsightSearchQueueBuilder* ABuilder) const override;
};

// The registry. Class-level only.
class TZOLUIInsight
{
public:
    TZOLUIInsight() = delete;

    // Adds or replaces the entry.
    static void Register(TClass AControlClass, TZOLUIInsightAdapterClass AAdapterClass);
    // The adapter of the object's class or of its nearest registered ancestor.
    [[nodiscard]] static bool FindAdapter(const TObject* AObject, const TZOLUIInsightAdapter*& AAdapter);
};

class TZOLUIInsightSearchQueueBuilder final : public TObject
{
    RTL_CLASS(TZOLUIInsightSearchQueueBuilder, TObject)
public:
    // ACandidates is filled, not owned.
    explicit TZOLUIInsightSearchQueueBuilder(TZOLUIInsightCandidates* ACandidates) : FCandidates(ACandidates)
    {}

    // The object's caption and hint become candidates; its children are walked inside its section.
    void Add(TObject* AObject);
    // The children alone: the object yields no candidate and opens no section.
    void AddChildren(TObject* AObject);
    // A candidate for the object on top of the walk (called from its adapter); nothing for an empty text.
    void AddCandidate(TObject* AObject, const UnicodeString& AText);

private:
    TZOLUIInsightCandidates* FCandidates;
    std::vector<UnicodeString> FSections;
    std::vector<TObject*> FObjects;
};
