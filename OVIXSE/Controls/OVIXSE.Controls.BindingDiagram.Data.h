#pragma once

// The data of the binding diagram: freely placed objects with named pins, and links that join an output
// pin of one object to an input pin of another. It draws nothing; its owner (the diagram's engine)
// listens to OnChanged, which reports the changes made inside an update once, as bits: structure
// (objects, pins, captions, links added, removed or re-pointed), layout (positions, arrows), content.
//
// Ownership: the data owns its objects and links, an object its pins. Freeing an object or a pin frees
// the links that use it; freeing anything takes it out of its owner's list. GUI thread only.

#include "ZOL.Classes.h"
#include "ZOL.Generics.Collections.h"

#include "RTL.Geometry.h"
#include "RTL.Sets.h"
#include "RTL.Types.h"

class TZOLBindingDiagramData;
class TZOLBindingDiagramObject;

RTL_ENUM(TZOLBindingDiagramPinMode, dpmInput, dpmOutput);
using TZOLBindingDiagramPinModes = TSet<TZOLBindingDiagramPinMode>;
RTL_ENUM(TZOLBindingDiagramLinkArrow, dlaTarget, dlaSource);
using TZOLBindingDiagramLinkArrows = TSet<TZOLBindingDiagramLinkArrow>;

using TZOLBindingDiagramChanges = Byte;
inline constexpr TZOLBindingDiagramChanges dcStructure = 1;
inline constexpr TZOLBindingDiagramChanges dcLayout = 2;
inline constexpr TZOLBindingDiagramChanges dcContent = 4;

using TZOLBindingDiagramChangedEvent = TDelegate<void(TObject* Sender, TZOLBindingDiagramChanges Changes)>;

inline constexpr const char16_t* SZOLBindingDiagramSourcePinMode =
    u"Source pin must support for \"output\" mode";
inline constexpr const char16_t* SZOLBindingDiagramTargetPinMode =
    u"Target pin must support for \"input\" mode";
inline constexpr const char16_t* SZOLBindingDiagramLinkExists = u"Link between these pins are already exists";

class TZOLBindingDiagramObjectPin : public TObject
{
    RTL_CLASS(TZOLBindingDiagramObjectPin, TObject)
public:
    explicit TZOLBindingDiagramObjectPin(TZOLBindingDiagramObject* AOwner) : FOwner(AOwner) {}
    // Frees the links that use the pin and leaves the owner's list.
    ~TZOLBindingDiagramObjectPin() override;
    TZOLBindingDiagramObjectPin(const TZOLBindingDiagramObjectPin&) = delete;
    TZOLBindingDiagramObjectPin& operator=(const TZOLBindingDiagramObjectPin&) = delete;

    [[nodiscard]] TZOLBindingDiagramObject* Owner() const { return FOwner; }
    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    [[nodiscard]] TZOLBindingDiagramPinModes Modes() const { return FModes; }
    void SetModes(TZOLBindingDiagramPinModes Value);
    NativeInt Tag = 0;

private:
    TZOLBindingDiagramObject* FOwner;
    UnicodeString FCaption;
    TZOLBindingDiagramPinModes FModes;
};

class TZOLBindingDiagramObject : public TZOLLockablePersistent
{
    RTL_CLASS(TZOLBindingDiagramObject, TZOLLockablePersistent)
public:
    explicit TZOLBindingDiagramObject(TZOLBindingDiagramData* AData) : FData(AData) {}
    // Frees the links that use the object, leaves the data's list, then frees the pins.
    ~TZOLBindingDiagramObject() override;
    TZOLBindingDiagramObject(const TZOLBindingDiagramObject&) = delete;
    TZOLBindingDiagramObject& operator=(const TZOLBindingDiagramObject&) = delete;

    [[nodiscard]] TZOLBindingDiagramData* Data() const { return FData; }
    [[nodiscard]] bool CanRemove() const { return FCanRemove; }
    void SetCanRemove(bool Value) { FCanRemove = Value; }
    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    // Shown as the caption's hint instead of the caption when not empty.
    UnicodeString Hint;
    // The top-left corner; (-1, -1) for a new object.
    [[nodiscard]] TPoint Position() const { return FPosition; }
    void SetPosition(TPoint Value);
    NativeInt Tag = 0;

    TZOLBindingDiagramObjectPin* AddPin(const UnicodeString& ACaption, TZOLBindingDiagramPinModes AModes,
                                        NativeInt ATag = 0);
    // The first pin of that caption ignoring case, or nullptr.
    [[nodiscard]] TZOLBindingDiagramObjectPin* FindPin(UnicodeStringView ACaption) const;
    [[nodiscard]] Integer PinCount() const { return FPins.Count(); }
    [[nodiscard]] TZOLBindingDiagramObjectPin* Pins(Integer AIndex) const { return FPins.Items(AIndex); }

protected:
    void DoChanged(TZOLChanges AChanges) override;

private:
    friend class TZOLBindingDiagramObjectPin;
    friend class TZOLBindingDiagramData;

    TZOLBindingDiagramData* FData;
    bool FCanRemove = false;
    UnicodeString FCaption;
    TPoint FPosition{-1, -1};
    TZOLListOf<TZOLBindingDiagramObjectPin*> FPins;
};

class TZOLBindingDiagramLink : public TZOLLockablePersistent
{
    RTL_CLASS(TZOLBindingDiagramLink, TZOLLockablePersistent)
public:
    explicit TZOLBindingDiagramLink(TZOLBindingDiagramData* AData) : FData(AData) {}
    // Leaves the data's list.
    ~TZOLBindingDiagramLink() override;
    TZOLBindingDiagramLink(const TZOLBindingDiagramLink&) = delete;
    TZOLBindingDiagramLink& operator=(const TZOLBindingDiagramLink&) = delete;

    [[nodiscard]] TZOLBindingDiagramData* Data() const { return FData; }
    [[nodiscard]] TZOLBindingDiagramLinkArrows Arrows() const { return FArrows; }
    void SetArrows(TZOLBindingDiagramLinkArrows Value);
    UnicodeString Hint;
    [[nodiscard]] TZOLBindingDiagramObjectPin* SourcePin() const { return FSourcePin; }
    void SetSourcePin(TZOLBindingDiagramObjectPin* Value);
    [[nodiscard]] TZOLBindingDiagramObjectPin* TargetPin() const { return FTargetPin; }
    void SetTargetPin(TZOLBindingDiagramObjectPin* Value);
    [[nodiscard]] bool Uses(const TZOLBindingDiagramObjectPin* APin) const
    {
        return FSourcePin == APin || FTargetPin == APin;
    }
    [[nodiscard]] bool Uses(const TZOLBindingDiagramObject* AObject) const;

protected:
    void DoChanged(TZOLChanges AChanges) override;

private:
    friend class TZOLBindingDiagramData;

    TZOLBindingDiagramData* FData;
    TZOLBindingDiagramLinkArrows FArrows;
    TZOLBindingDiagramObjectPin* FSourcePin = nullptr;
    TZOLBindingDiagramObjectPin* FTargetPin = nullptr;
};

class TZOLBindingDiagramData : public TZOLLockablePersistent
{
    RTL_CLASS(TZOLBindingDiagramData, TZOLLockablePersistent)
public:
    TZOLBindingDiagramData() = default;
    // OnChanged is cleared, then the objects and the links are freed.
    ~TZOLBindingDiagramData() override;
    TZOLBindingDiagramData(const TZOLBindingDiagramData&) = delete;
    TZOLBindingDiagramData& operator=(const TZOLBindingDiagramData&) = delete;

    TZOLBindingDiagramChangedEvent OnChanged;

    TZOLBindingDiagramObject* AddObject(const UnicodeString& ACaption);
    // EInvalidInsert when the source pin has no output, the target pin no input, or the two are linked.
    TZOLBindingDiagramLink* AddLink(TZOLBindingDiagramObjectPin* ASourcePin,
                                    TZOLBindingDiagramObjectPin* ATargetPin,
                                    TZOLBindingDiagramLinkArrows AArrows);
    [[nodiscard]] bool FindLink(const TZOLBindingDiagramObjectPin* ASourcePin,
                                const TZOLBindingDiagramObjectPin* ATargetPin) const;
    // Frees every link that uses it, from the last link to the first.
    void RemoveLinksOf(const TZOLBindingDiagramObjectPin* APin);
    void RemoveLinksOf(const TZOLBindingDiagramObject* AObject);
    // Every position multiplied by ANumerator / ADenominator.
    void Scale(Integer ANumerator, Integer ADenominator);

    [[nodiscard]] Integer ObjectCount() const { return FObjects.Count(); }
    [[nodiscard]] TZOLBindingDiagramObject* Objects(Integer AIndex) const { return FObjects.Items(AIndex); }
    [[nodiscard]] Integer LinkCount() const { return FLinks.Count(); }
    [[nodiscard]] TZOLBindingDiagramLink* Links(Integer AIndex) const { return FLinks.Items(AIndex); }

    void ReportChange(TZOLBindingDiagramChanges AChanges) { Changed(TZOLChanges::FromBits(AChanges)); }

protected:
    void DoChanged(TZOLChanges AChanges) override;

private:
    friend class TZOLBindingDiagramObject;
    friend class TZOLBindingDiagramLink;

    template <class TPredicate> void RemoveLinksWhere(TPredicate&& AUses);

    TZOLListOf<TZOLBindingDiagramObject*> FObjects;
    TZOLListOf<TZOLBindingDiagramLink*> FLinks;
};
