#pragma once

// TVOZSchemaWriter: where a schema save puts its elements, either as nodes below a node of a document
// (TVOZSchemaNodeWriter) or straight as XML text (TVOZSchemaTextWriter), which builds no node at all.
//
// The calls come in document order: Begin opens a child of the element begun last, then its
// attributes, its text and its children follow, and End closes it. An attribute after the element's
// text or a child, and text after a child or a second text, raise EVOZSchemaError, on both writers
// alike. An element begun with a keep rule other than Always is left out when it ends without children
// (WithChildren) or without children and attributes (WithContent); its text alone does not keep it.
// Objects that store themselves into a node (SaveNode) get the element begun last: the node writer hands
// over its node, the text writer a node of its own that it writes out afterwards.

#include "VOZ.Types.h"

#include "ZOL.FileFormats.XML.h"

#include <functional>
#include <memory>
#include <vector>

class TStream;
class TZOLXMLRawWriter;

class TVOZSchemaWriter
{
public:
    enum class TKeep : Byte
    {
        Always,
        WithContent,
        WithChildren
    };

    TVOZSchemaWriter() = default;
    TVOZSchemaWriter(const TVOZSchemaWriter&) = delete;
    TVOZSchemaWriter& operator=(const TVOZSchemaWriter&) = delete;
    virtual ~TVOZSchemaWriter() = default;

    // Names in static storage are kept by the node writer without a copy.
    void Begin(TZOLXMLStaticName AName, TKeep AKeep = TKeep::Always)
    {
        BeginElement(AName.View(), &AName, AKeep);
    }
    void Begin(UnicodeStringView AName, TKeep AKeep = TKeep::Always) { BeginElement(AName, nullptr, AKeep); }
    void Attribute(TZOLXMLStaticName AName, UnicodeStringView AValue)
    {
        AddAttribute(AName.View(), &AName, AValue);
    }
    void Attribute(UnicodeStringView AName, UnicodeStringView AValue)
    {
        AddAttribute(AName, nullptr, AValue);
    }
    // A "property" element of the attributes "name" and "value" and nothing else: Begin, the two
    // attributes and End.
    void Property(UnicodeStringView AName, UnicodeStringView AValue)
    {
        DoProperty(AName, AValue);
        FContent = TContent::Child;
    }
    // An empty text writes nothing.
    void Text(UnicodeStringView AText);
    void End();
    // ASave fills the node of the element begun last.
    void SaveNode(const std::function<void(TZOLXMLNode* ANode)>& ASave);

    // The attribute forms of the document model: "l,t,r,b", "cx,cy", decimal integers, and for a
    // TZOLBoolean "1", "0" or nothing for Default.
    void AttributeRect(UnicodeStringView AName, const TRect& AValue);
    void AttributeSize(UnicodeStringView AName, const TSize& AValue);
    void AttributeInteger(UnicodeStringView AName, Int64 AValue);
    void AttributeBoolean(UnicodeStringView AName, TZOLBoolean AValue);

protected:
    // Every element begun has ended.
    [[nodiscard]] bool AllEnded() const noexcept { return FDepth == 0; }

    // AStatic: the name in static storage, or nil.
    virtual void DoBegin(UnicodeStringView AName, const TZOLXMLStaticName* AStatic, TKeep AKeep) = 0;
    virtual void DoAttribute(UnicodeStringView AName, const TZOLXMLStaticName* AStatic,
                             UnicodeStringView AValue) = 0;
    virtual void DoText(UnicodeStringView AText) = 0;
    virtual void DoEnd() = 0;
    virtual void DoProperty(UnicodeStringView AName, UnicodeStringView AValue);
    // True when the node got text or children.
    virtual bool DoSaveNode(const std::function<void(TZOLXMLNode* ANode)>& ASave) = 0;

private:
    // What the element begun last has had so far. Elements below it have had a child: it.
    enum class TContent : Byte
    {
        None,
        Text,
        Child
    };

    void BeginElement(UnicodeStringView AName, const TZOLXMLStaticName* AStatic, TKeep AKeep)
    {
        DoBegin(AName, AStatic, AKeep);
        FContent = TContent::None;
        ++FDepth;
    }
    void AddAttribute(UnicodeStringView AName, const TZOLXMLStaticName* AStatic, UnicodeStringView AValue)
    {
        if (FContent != TContent::None) RaiseAttributeAfterContent(AName);
        DoAttribute(AName, AStatic, AValue);
    }
    [[noreturn]] static void RaiseAttributeAfterContent(UnicodeStringView AName);

    // The first level is where the writer starts: the node given, or the document.
    Integer FDepth = 0;
    TContent FContent = TContent::None;
};

// Adds the elements as children of a node; the attributes and text of the first level go to that node
// itself, as the elements a save writes into the node it is given.
class TVOZSchemaNodeWriter final : public TVOZSchemaWriter
{
public:
    explicit TVOZSchemaNodeWriter(TZOLXMLNode* ANode);

protected:
    void DoBegin(UnicodeStringView AName, const TZOLXMLStaticName* AStatic, TKeep AKeep) override;
    void DoAttribute(UnicodeStringView AName, const TZOLXMLStaticName* AStatic,
                     UnicodeStringView AValue) override;
    void DoText(UnicodeStringView AText) override;
    void DoEnd() override;
    bool DoSaveNode(const std::function<void(TZOLXMLNode* ANode)>& ASave) override;

private:
    TZOLXMLNode* FNode;
    std::vector<TKeep> FKeeps;
};

// The text a document of the same elements gives with TZOLXMLDocument::SaveToStream in text form, byte for
// byte: the declaration, then the elements through the raw writer. Finish ends the text and flushes it
// (errors of the stream propagate); a writer freed without Finish writes nothing more.
class TVOZSchemaTextWriter final : public TVOZSchemaWriter
{
public:
    TVOZSchemaTextWriter(TStream* AStream, const TZOLXMLDocumentSettings& ASettings);
    ~TVOZSchemaTextWriter() override;

    void Finish();

protected:
    void DoBegin(UnicodeStringView AName, const TZOLXMLStaticName* AStatic, TKeep AKeep) override;
    void DoAttribute(UnicodeStringView AName, const TZOLXMLStaticName* AStatic,
                     UnicodeStringView AValue) override;
    void DoText(UnicodeStringView AText) override;
    void DoEnd() override;
    void DoProperty(UnicodeStringView AName, UnicodeStringView AValue) override;
    bool DoSaveNode(const std::function<void(TZOLXMLNode* ANode)>& ASave) override;

private:
    // An open element whose keep rule is not Always waits until a child (or, for WithContent, an
    // attribute) shows that it stays: its name, attributes and text are kept in FPending meanwhile. The
    // waiting elements are the innermost open ones; one that stays writes those around it first.
    struct TPart
    {
        Integer Start;
        Integer Length;
    };
    struct TWaiting
    {
        TKeep Keep;
        // The name when it is in static storage, else nil and the name is in FPending.
        const Char* StaticName;
        TPart Name;
        TPart Text;
        // Its attributes in FWaitingAttributes from here on.
        size_t FirstAttribute;
    };

    void WriteWaiting();
    void WriteStartElement(UnicodeStringView AName, bool AStatic);
    [[nodiscard]] TPart Keep(UnicodeStringView AText);
    [[nodiscard]] UnicodeStringView Part(TPart APart) const
    {
        return {FPending.data() + APart.Start, size_t(APart.Length)};
    }
    void WriteNodeContent(const TZOLXMLNode* ANode);

    std::unique_ptr<TZOLXMLRawWriter> FWriter;
    std::vector<TWaiting> FWaiting;
    // Name and value of each waiting attribute.
    std::vector<std::pair<TPart, TPart>> FWaitingAttributes;
    UnicodeString FPending;
};
