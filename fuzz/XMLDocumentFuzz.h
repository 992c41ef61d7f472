#pragma once

// Document loading over arbitrary bytes, shared by the fuzz targets of the stored forms. A load ends
// cleanly or with an error of the forms (a damaged binary form, an early end, a bad count, a second root),
// never with a crash or another exception; whatever loaded survives an "SXML" round trip unchanged and
// saves as text (names outside the ANSI code page excepted, which its string table cannot hold). The first
// byte picks the stream (in place in memory, or read through a copy) and whether several roots are allowed.

#include "ZOL.FileFormats.XML.h"

#include "RTL.Streams.h"
#include "ZOL.Utils.Encodings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// A seekable stream that is not a memory stream, over bytes it owns.
class TFuzzSeekStream final : public TStream
{
    RTL_CLASS_INLINE(TFuzzSeekStream, TStream)
public:
    explicit TFuzzSeekStream(std::string ABytes = {}) : FBytes(std::move(ABytes)) {}

    Int64 Read(void* Buffer, Int64 Count) override
    {
        const Int64 N = std::clamp<Int64>(Int64(FBytes.size()) - FPosition, 0, Count);
        if (N > 0) std::memcpy(Buffer, FBytes.data() + FPosition, size_t(N));
        FPosition += N;
        return N;
    }
    Int64 Write(const void* Buffer, Int64 Count) override
    {
        if (FPosition + Count > Int64(FBytes.size())) FBytes.resize(size_t(FPosition + Count));
        std::memcpy(FBytes.data() + FPosition, Buffer, size_t(Count));
        FPosition += Count;
        return Count;
    }
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override
    {
        const Int64 Base = Origin == TSeekOrigin::soBeginning ? 0
                           : Origin == TSeekOrigin::soCurrent ? FPosition
                                                              : Int64(FBytes.size());
        return FPosition = Base + Offset;
    }

    [[nodiscard]] const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
    Int64 FPosition = 0;
};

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
            TFuzzSeekStream Stream(Bytes);
            Document->LoadFromStream(&Stream);
        } else {
            TCustomMemoryStream Stream(Bytes.data(), Int64(Bytes.size()));
            Document->LoadFromStream(&Stream);
        }
    } catch (const EZOLXMLDocument&) {
    } catch (const EReadError&) {
    } catch (const EListError&) {
    }

    TFuzzSeekStream Binary;
    Document->SaveToStream(&Binary, TZOLXMLDocumentSettings::Binary());
    std::unique_ptr<TZOLXMLDocument> Again(TZOLXMLDocument::Create());
    Again->SetAllowMultipleRoots(Document->AllowMultipleRoots());
    Binary.SetPosition(0);
    Again->LoadFromStream(&Binary);
    // Compared as bytes: Equals is not reflexive for repeated attribute names.
    TFuzzSeekStream BinaryAgain;
    Again->SaveToStream(&BinaryAgain, TZOLXMLDocumentSettings::Binary());
    if (NamesFitTheStringTable(*Document) && BinaryAgain.Bytes() != Binary.Bytes()) std::abort();

    // Several roots and empty names are the raw writer's to refuse, with its own errors.
    TFuzzSeekStream Text;
    try {
        Document->SaveToStream(&Text, TZOLXMLDocumentSettings::Text(Mode & 4, Mode & 8));
    } catch (const Exception&) {
    }
}
