#pragma once

// Skins made of schema text for the converter tests, and the converted schema read back as compact text.

#include "VOZ.Skins.h"
#include "VOZTestStreams.h"
#include "ZOL.FileFormats.XML.h"

#include <memory>
#include <string>
#include <string_view>

inline std::string DocumentText(TZOLXMLNode* ANode)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Document->Add(u"")->Assign(ANode);
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Document->SaveToStream(Stream.get(), TZOLXMLDocumentSettings::Text(false, false));
    std::string Text(static_cast<const char*>(Stream->Memory()), size_t(Stream->GetSize()));
    // Without the declaration and its line break.
    const size_t End = Text.find('<', Text.find("?>"));
    return End == std::string::npos ? Text : Text.substr(End);
}

inline void AddText(TVOZSkin* ASkin, const UnicodeString& AName, TVOZSkinFileKind AKind,
                    std::string_view AText)
{
    ASkin->Files()->Add(AName, AKind, StreamOf(TFixture().Raw(AText).Bytes).get(), -1);
}

inline std::unique_ptr<TVOZSkin> SkinOf(std::string_view ASchema, Word AVersion)
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Version.Version = AVersion;
    AddText(Skin.get(), u"Schema", TVOZSkinFileKind::sfkXML, ASchema);
    return Skin;
}

// The element at the path of the converted document, as compact text; "<missing>" when there is none.
inline std::string At(TVOZSkin* ASkin, const TZOLXMLPath& APath, UnicodeStringView AFile = u"Schema")
{
    const std::unique_ptr<TZOLXMLDocument> Document(ASkin->Resources()->LoadSchema(AFile));
    TZOLXMLNode* Node;
    if (!Document->FindNodeByPath(APath, Node)) return "<missing>";
    return DocumentText(Node);
}
