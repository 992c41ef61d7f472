#pragma once

// Small published classes that drive the schema and the bindings in the tests, the fuzz target and the
// benchmark: a form-like container that stores its controls itself, and a control with a property of
// every kind the schema writes.

#include "VOZ.Schema.h"
#include "VOZ.Types.h"

#include "ZOL.Geometry.h"

#include "RTL.Classes.h"

#include <string>
#include <vector>

class TZOLResourceColor;
class TZOLResourceFont;
class TZOLResourceTexture;

RTL_ENUM(TVOZTestKind, tkFirst, tkSecond, tkThird);
RTL_ENUM(TVOZTestOption, toBold, toWide, toTall);
using TVOZTestOptions = TSet<TVOZTestOption>;

// A nested object with a default-valued and a stored property.
class TVOZTestNested : public TPersistent
{
    RTL_CLASS(TVOZTestNested, TPersistent)
public:
    TVOZTestNested() = default;

    Integer Level = 0;
    UnicodeString Note;
};

class TVOZTestControl : public TComponent
{
    RTL_CLASS(TVOZTestControl, TComponent)
public:
    explicit TVOZTestControl(TComponent* AOwner);
    ~TVOZTestControl() override;

    // Answers IVOZAnnotations with its annotations object.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    Integer Count = 0;
    Int64 Big = 0;
    Cardinal Color = 0;
    bool Enabled = true;
    double Ratio = 0;
    TVOZTestKind Kind = TVOZTestKind::tkFirst;
    TVOZTestOptions Options;
    UnicodeString Caption;
    TZOLRect* Margins;
    TZOLSize* Extent;
    TVOZTestNested* Nested;
    TZOLResourceColor* Fill;
    TZOLResourceFont* TextFont;
    TZOLResourceTexture* Texture;
    TVOZTestControl* Buddy = nullptr;
    TNotifyEvent OnClick;
    UnicodeString Secret;
    TInterfacePtr<IVOZAnnotations> Annotations;

    void SetBuddy(TVOZTestControl* AValue);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    [[nodiscard]] bool HearsInsertions() const noexcept override { return false; }
};

// Stores its own properties and one "control" element per owned control.
class TVOZTestForm : public TImplements<TComponent, IVOZSchemaCustomStoring>
{
    RTL_CLASS(TVOZTestForm, TComponent)
public:
    explicit TVOZTestForm(TComponent* AOwner) : TImplements(AOwner) {}

    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void Write(TVOZSchemaWriter& AWriter, TVOZSchema* ASchema) override;
    [[nodiscard]] bool NeedsStoring() override { return true; }

    // Loads ANode into a new form, resolving the references among its controls.
    [[nodiscard]] static TVOZTestForm* LoadForm(TZOLXMLNode* ANode, TVOZSkinResources* AResources);
    // The form as the UTF-8 text of a document with the root "skin", written as it is saved.
    [[nodiscard]] std::string SaveToText(TVOZSkinResources* AResources);
    // The same through a document built first.
    [[nodiscard]] std::string SaveToDocumentText(TVOZSkinResources* AResources);
    // Parses AText and loads its root.
    [[nodiscard]] static TVOZTestForm* LoadFromText(const std::string& AText, TVOZSkinResources* AResources);

    UnicodeString Title;
};

// Fills AControl with values other than the defaults in every property.
void FillTestControl(TVOZTestControl* AControl, Integer ASeed);

// Notes what it is told was not found, as property ":" name.
class TRecordingErrorHandler : public TImplements<TInterfacedObject, IVOZErrorHandler>
{
    RTL_CLASS_INLINE(TRecordingErrorHandler, TInterfacedObject)
public:
    void ReportInvalidExpression(const UnicodeString&, const UnicodeString&) override {}
    void ReportNotFound(TObject*, const UnicodeString& APropertyName, const UnicodeString& AName) override
    {
        Reports.push_back(APropertyName + u":" + AName);
    }
    std::vector<UnicodeString> Reports;
};
