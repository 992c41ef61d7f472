#pragma once

// The document that arbitrary bytes hold, read as the program reads its settings files; nil when the
// reader refuses them (a damaged binary form, an early end: the document's own fuzz targets cover those)
// or when they hold no element.

#include "RTL.Streams.h"
#include "ZOL.FileFormats.XML.h"

#include <memory>

inline std::unique_ptr<TZOLXMLDocument> LoadFuzzDocument(const uint8_t* AData, size_t ASize)
{
    const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(TBytes(AData, AData + ASize)));
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    try {
        Document->LoadFromStream(Stream.get());
    } catch (const EZOLXMLDocument&) {
        return nullptr;
    } catch (const EReadError&) {
        return nullptr;
    } catch (const EListError&) {
        // A negative count in the binary forms, refused as the document's own targets refuse it.
        return nullptr;
    }
    return Document->Nodes(0) ? std::move(Document) : nullptr;
}
