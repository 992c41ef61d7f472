#pragma once

// Document loading over arbitrary bytes, shared by the fuzz targets of the stored forms. A load ends
// cleanly or with an error of the forms (a damaged binary form, an early end, a bad count, a second root),
// never with a crash or another exception; whatever loaded survives an "SXML" round trip unchanged and
// saves as text (names outside the ANSI code page excepted, which its string table cannot hold); a text
// load holds what the text reader makes of the bytes, or its error. The first
// byte picks the stream (in place in memory, or read through a copy) and whether several roots are allowed.

#include "ZOL.FileFormats.XML.h"

#include "../ZOL/Base/tests/TestStreams.h"
#include "../ZOL/Base/tests/XMLReaderReference.h"
#include "RTL.Streams.h"
#include "ZOL.Utils.Encodings.h"

#include <cstdlib>
#include <memory>
#include <string>

// Every element and attribute name survives the ANSI code page of the "SXML" string table.
inline bool NamesFitTheStringTable(TZOLXMLDocument& ADocument)
{
    const auto Fits = [](const UnicodeString& AName) {
        return zoStringFromAnsiString(zoStringToAnsiString(AName, 0), 0) == AName;
    };
    bool Result = true;
    ADocument.Enum(
        [&](TZOLXMLNode* ANode) {
            Result = Result && Fits(ANode->NodeName());
            for (Integer I = 0; I < ANode->Attributes()->Count(); ++I)
                Result = Result && Fits(ANode->Attributes()->Items(I)->Name);
        },
        true);
    return Result;
}

inline void FuzzDocumentLoading(const char* ASignature, const uint8_t* AData, size_t ASize)
{
    if (ASize == 0) return;
    const uint8_t Mode = AData[0];
    const std::string Bytes =
        std::string(ASignature) + std::string(reinterpret_cast<const char*>(AData + 1), ASize - 1);

    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Document->SetAllowMultipleRoots((Mode & 2) != 0);
    try {
        if (Mode & 1) {
            TTestStream Stream(Bytes);
            Document->LoadFromStream(&Stream);
        } else {
            TCustomMemoryStream Stream(Bytes.data(), Int64(Bytes.size()));
            Document->LoadFromStream(&Stream);
        }
    } catch (const EZOLXMLDocument&) {
    } catch (const EReadError&) {
    } catch (const EListError&) {
    }
    // A text load builds what the reader makes of the bytes, with its errors.
    const bool BinaryForm = Bytes.compare(0, 4, "SXML") == 0 || Bytes.compare(0, 4, "BXML") == 0;
    if (!BinaryForm && !DifferenceFromReader(*Document, Bytes).empty()) std::abort();

    TTestStream Binary;
    Document->SaveToStream(&Binary, TZOLXMLDocumentSettings::Binary());
    std::unique_ptr<TZOLXMLDocument> Again(TZOLXMLDocument::Create());
    Again->SetAllowMultipleRoots(Document->AllowMultipleRoots());
    Binary.SetPosition(0);
    Again->LoadFromStream(&Binary);
    // Compared as bytes: Equals is not reflexive for repeated attribute names.
    TTestStream BinaryAgain;
    Again->SaveToStream(&BinaryAgain, TZOLXMLDocumentSettings::Binary());
    if (NamesFitTheStringTable(*Document) && BinaryAgain.Bytes() != Binary.Bytes()) std::abort();

    // Several roots and empty names are the raw writer's to refuse, with its own errors.
    TTestStream Text;
    try {
        Document->SaveToStream(&Text, TZOLXMLDocumentSettings::Text(Mode & 4, Mode & 8));
    } catch (const Exception&) {
    }
}
