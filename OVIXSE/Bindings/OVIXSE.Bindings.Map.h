#pragma once

// The bindings map: a modal window that draws the binding graph around one skin object as a diagram: the
// object, every provider its bindings read from, recursively, and, when the object is a provider itself,
// every object bound to it. Bound objects stand in the two left columns, objects both bound and read from
// in the third, pure providers in the right one. GUI thread only.

#include "ZOL.UI.Forms.h"

#include <map>

class TZOLBindingDiagram;
class TZOLBindingDiagramObject;
class TZOLBindingDiagramObjectPin;
enum class TZOLBindingDiagramPinMode : uint8_t;

// Fills a diagram from a root object; the diagram's data stays inside one update while the builder lives.
class TOVIXSEBindingMapBuilder : public TObject
{
    RTL_CLASS(TOVIXSEBindingMapBuilder, TObject)
public:
    static constexpr Integer CardWidth = 190;
    static constexpr Integer RowHeight = 20;
    // The object's Tag flags: it has a pin read from, a pin bound.
    static constexpr NativeInt TagInput = 1;
    static constexpr NativeInt TagOutput = 2;

    TOVIXSEBindingMapBuilder(TZOLBindingDiagram* ADiagram, TComponent* ARoot);
    ~TOVIXSEBindingMapBuilder() override;
    TOVIXSEBindingMapBuilder(const TOVIXSEBindingMapBuilder&) = delete;
    TOVIXSEBindingMapBuilder& operator=(const TOVIXSEBindingMapBuilder&) = delete;

    // The object's box, made with its bindings' boxes and links when it has none yet.
    TZOLBindingDiagramObject* Add(TComponent* AObject);
    // Places the boxes in the four columns.
    void Arrange();
    // The component a binding client stands for: a component itself, the owner of bindings or of any
    // other persistent object, else nil.
    [[nodiscard]] static TComponent* ResolveClient(TObject* AClient);

private:
    TZOLBindingDiagramObjectPin* AddPin(TZOLBindingDiagramObject* AObject, const UnicodeString& AName,
                                        TZOLBindingDiagramPinMode AMode);

    TZOLBindingDiagram* FDiagram;
    TComponent* FRoot;
    std::map<TComponent*, TZOLBindingDiagramObject*> FObjects;
};

class TOVIXSEBindingsMapForm final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSEBindingsMapForm, TZOLLocalizableForm)
public:
    explicit TOVIXSEBindingsMapForm(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}

    // Modal; the map of the root object.
    static void Execute(HWND AOwner, TComponent* ARoot);
    // Builds the map of the root.
    void Fill(TComponent* ARoot);
    void Localize() override;

    // The components, named as their fields.
    TZOLBindingDiagram* bdMap = nullptr;

protected:
    void AfterCreate() override;
};
