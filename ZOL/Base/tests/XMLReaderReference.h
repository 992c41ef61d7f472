#pragma once

// A text load as the text reader makes it, node by node through the public model, to compare a
// document's own text load with: the same tree (names, values, attribute lists with their capacity) and
// the same error, message, line and position.

#include "ZOL.FileFormats.XML.Reader.h"
#include "ZOL.FileFormats.XML.h"

#include "RTL.Streams.h"
#include "RTL.Strings.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TXMLReferenceLoad
{
    std::unique_ptr<TZOLXMLDocument> Document;
    std::optional<EZOLXMLException> Error;
};

// ABytes (text XML, without a binary form's signature) as the text reader reads them with the settings of
// a document's text load.
inline TXMLReferenceLoad LoadThroughReader(const std::string& ABytes, bool AAllowMultipleRoots)
{
    TXMLReferenceLoad Load{std::unique_ptr<TZOLXMLDocument>(TZOLXMLDocument::Create()), std::nullopt};
    TZOLXMLDocument& Document = *Load.Document;
    Document.SetAllowMultipleRoots(AAllowMultipleRoots);
    // Too short for a signature: nothing is loaded.
    if (ABytes.size() < 4) return Load;
    TZOLXMLReaderSettings Settings = TZOLXMLReaderSettings::Default();
    Settings.CheckCharacters = false;
    Settings.IgnoreComments = true;
    Settings.IgnoreWhitespace = true;
    Settings.SupportNamespaces = false;
    if (AAllowMultipleRoots) Settings.Conformance = 1;
    TCustomMemoryStream Stream(ABytes.data(), Int64(ABytes.size()));
    try {
        std::unique_ptr<TZOLXMLTextReader> Reader(TZOLXMLTextReader::Create(Settings, &Stream));
        TZOLXMLNameTable& Names = *Reader->NameTable();
        TZOLXMLNode* Current = &Document;
        while (Reader->Read()) {
            TZOLXMLNodeData& Node = Reader->CurrentNode();
            switch (Node.NodeType) {
            case TZOLXMLNodeType::Element: {
                const bool Empty = Node.IsEmptyElement();
                Current = Current->Add(UnicodeStringView(*Node.GetQualifiedName(Names)));
                if (const Integer Count = Reader->AttributeCount(); Count > 0) {
                    Current->Attributes()->SetCapacity(Count);
                    for (Integer I = 0; I < Count; ++I) {
                        TZOLXMLNodeData& Attribute = Reader->AttributeNode(I);
                        Current->Attributes()->Add(*Attribute.GetQualifiedName(Names), Attribute.ValueView());
                    }
                }
                if (Empty) Current = Current->Parent();
                break;
            }
            case TZOLXMLNodeType::Text:
            case TZOLXMLNodeType::CDATA:
            case TZOLXMLNodeType::SignificantWhitespace:
                Current->SetNodeValue(Reader->GetValueView());
                break;
            case TZOLXMLNodeType::EndElement:
                Current = Current->Parent();
                break;
            default:
                break;
            }
        }
    } catch (const EZOLXMLException& E) {
        Load.Error.emplace(E);
    } catch (const Exception& E) {
        Load.Error.emplace(E.Message());
    }
    return Load;
}

// Empty when the trees are the same, else where they differ.
inline std::string XMLTreeDifference(const TZOLXMLNode& A, const TZOLXMLNode& B)
{
    std::vector<std::pair<const TZOLXMLNode*, const TZOLXMLNode*>> Pending{{&A, &B}};
    while (!Pending.empty()) {
        const auto [Mine, Theirs] = Pending.back();
        Pending.pop_back();
        const std::string Where = UTF8Encode(UnicodeString(Mine->NodeName()));
        if (Mine->NodeName() != Theirs->NodeName().View()) return "name of " + Where;
        if (Mine->NodeValue() != Theirs->NodeValue().View()) return "value of " + Where;
        const TZOLXMLAttributes& MyAttributes = *Mine->Attributes();
        const TZOLXMLAttributes& TheirAttributes = *Theirs->Attributes();
        if (MyAttributes.Count() != TheirAttributes.Count() ||
            MyAttributes.Capacity() != TheirAttributes.Capacity())
            return "attribute list of " + Where;
        for (Integer I = 0; I < MyAttributes.Count(); ++I)
            if (MyAttributes.Items(I)->Name != TheirAttributes.Items(I)->Name.View() ||
                MyAttributes.Items(I)->Value != TheirAttributes.Items(I)->Value.View())
                return "attribute " + std::to_string(I) + " of " + Where;
        if (Mine->Count() != Theirs->Count()) return "children of " + Where;
        for (Integer I = 0; I < Mine->Count(); ++I)
            Pending.emplace_back(Mine->Nodes(I), Theirs->Nodes(I));
    }
    return {};
}

// Empty when ADocument, just loaded from ABytes, holds what the reader makes of them, else the difference.
inline std::string DifferenceFromReader(const TZOLXMLDocument& ADocument, const std::string& ABytes)
{
    const TXMLReferenceLoad Reference = LoadThroughReader(ABytes, ADocument.AllowMultipleRoots());
    const EZOLXMLException* Error = ADocument.LoadError();
    if (Error == nullptr) {
        if (Reference.Error) return "no error, the reader's is " + UTF8Encode(Reference.Error->Message());
    } else if (!Reference.Error) {
        return "the error " + UTF8Encode(Error->Message()) + ", none from the reader";
    } else if (Error->Message() != Reference.Error->Message() ||
               Error->LineNumber() != Reference.Error->LineNumber() ||
               Error->LinePosition() != Reference.Error->LinePosition()) {
        return "the error " + UTF8Encode(Error->Message()) + ", the reader's " +
               UTF8Encode(Reference.Error->Message());
    }
    return XMLTreeDifference(ADocument, *Reference.Document);
}
