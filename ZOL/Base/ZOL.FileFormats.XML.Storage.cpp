// Loading and saving a document: the form chosen by signature or settings, text XML through the text
// reader and the raw writer, and the file routines.

#include "ZOL.FileFormats.XML.h"

#include "ZOL.FileFormats.XML.Reader.h"
#include "ZOL.FileFormats.XML.Writer.h"
#include "ZOL.Log.h"
#include "ZOL.Utils.FileSystem.h"

#include <cstring>

RTL_REGISTER_CLASS(TZOLXMLBuilder);
RTL_REGISTER_CLASS(TZOLTextXMLBuilder);

namespace {

constexpr Integer FileBufferSize = 262144;
constexpr UnicodeStringView TemporarySuffix = u".tmp";
constexpr UnicodeStringView LogTag = u"XML";

} // namespace

// ---- Loading ----

void TZOLXMLDocument::LoadFromStream(TStream* AStream, TEncoding* AEncoding)
{
    Clear();
    FLoadError.reset();
    if (AStream->GetSize() - AStream->GetPosition() < 4) return;
    char Signature[4];
    AStream->ReadBuffer(Signature, sizeof(Signature));
    if (std::memcmp(Signature, "SXML", 4) == 0) {
        TZOLBinaryXMLParser::Parse(this, AStream);
    } else if (std::memcmp(Signature, "BXML", 4) == 0) {
        TZOLLegacyBinaryXMLParser::Parse(this, AStream);
    } else {
        AStream->Seek(-4, TSeekOrigin::soCurrent);
        LoadText(AStream, AEncoding);
    }
}

// Errors of the reader end the load with the tree built so far; errors of building it (a second root)
// propagate. Input the buffer loader takes never reaches the reader: it builds the same tree.
void TZOLXMLDocument::LoadText(TStream* AStream, TEncoding* AEncoding)
{
    if (!AEncoding && !FAllowMultipleRoots && LoadTextBuffer(AStream)) return;

    TZOLXMLReaderSettings Settings = TZOLXMLReaderSettings::Default();
    Settings.CheckCharacters = false;
    Settings.Encoding = AEncoding;
    Settings.IgnoreComments = true;
    Settings.IgnoreWhitespace = true;
    Settings.SupportNamespaces = false;
    if (FAllowMultipleRoots) Settings.Conformance = 1;

    // Loaded names point into this table, which lives in the arena as long as the nodes.
    Settings.NameTable = &LoadedNames();

    std::unique_ptr<TZOLXMLTextReader> Reader;
    bool Failed = false;
    // Every call into the reader may meet an error of the input (text is decoded as it is asked for).
    const auto FromReader = [&](auto AStep) {
        try {
            return AStep();
        } catch (const Exception& E) {
            KeepLoadError(E, AStream);
            Failed = true;
            return decltype(AStep())();
        }
    };
    FromReader([&] { Reader.reset(TZOLXMLTextReader::Create(Settings, AStream)); });
    if (Failed) return;
    TZOLXMLNameTable& Names = *Reader->NameTable();
    TZOLXMLNode* Current = this;
    while (!Failed && FromReader([&] { return Reader->Read(); })) {
        TZOLXMLNodeData& Node = Reader->CurrentNode();
        switch (Node.NodeType) {
        case TZOLXMLNodeType::Element:
            if (Current) {
                const bool Empty = Node.IsEmptyElement();
                Current = AddLoaded(Current, *Node.GetQualifiedName(Names));
                if (const Integer Count = Reader->AttributeCount(); Count > 0) {
                    TZOLXMLAttributes* Attributes = Current->Attributes();
                    Attributes->SetCapacity(Count);
                    for (Integer I = 0; I < Count; ++I) {
                        TZOLXMLNodeData& Attribute = Reader->AttributeNode(I);
                        AddLoaded(Attributes, *Attribute.GetQualifiedName(Names), Attribute.ValueView());
                    }
                }
                if (Empty) Current = Current->Parent();
            }
            break;
        case TZOLXMLNodeType::Text:
        case TZOLXMLNodeType::CDATA:
        case TZOLXMLNodeType::SignificantWhitespace:
            if (Current) {
                const UnicodeStringView Value = FromReader([&] { return Reader->GetValueView(); });
                if (!Failed) Current->SetNodeValue(Value);
            }
            break;
        case TZOLXMLNodeType::EndElement:
            if (Current) Current = Current->Parent();
            break;
        default:
            break;
        }
    }
}

void TZOLXMLDocument::KeepLoadError(const Exception& AError, TStream* AStream)
{
    const auto* XMLError = dynamic_cast<const EZOLXMLException*>(&AError);
    FLoadError.emplace(XMLError ? *XMLError : EZOLXMLException(AError.Message()));
    UnicodeString FileName;
    (void)TZOLFileStream::GetFileName(AStream, FileName);
    zoLogException(zoGetLogFileName(), LogTag, AError, FileName);
}

void TZOLXMLDocument::LoadFromFile(const UnicodeString& AFileName, TEncoding* AEncoding)
{
    TZOLBufferedFileStream* Stream = nullptr;
    if (!TZOLBufferedFileStream::TryCreate(AFileName, fmOpenRead | fmShareDenyNone, Stream)) {
        Clear();
        FLoadError.reset();
        return;
    }
    std::unique_ptr<TZOLBufferedFileStream> Owner(Stream);
    LoadFromStream(Stream, AEncoding);
}

// ---- Saving ----

void TZOLXMLDocument::SaveToStream(TStream* AStream, const TZOLXMLDocumentSettings& ASettings)
{
    static const TClassOf<TZOLXMLBuilder> Builders[2] = {ClassOf<TZOLBinaryXMLBuilder>(),
                                                         ClassOf<TZOLTextXMLBuilder>()};
    std::unique_ptr<TZOLXMLBuilder> Builder(
        Builders[ASettings.TextFormat ? 1 : 0].Create(AStream, ASettings));
    Builder->Build(this);
}

void TZOLXMLDocument::SaveToFile(const UnicodeString& AFileName, const TZOLXMLDocumentSettings& ASettings)
{
    // Beside the target, so that the replacement is a rename; never over a file that is already there.
    const UnicodeString TemporaryName = zoMakeUniqueFileName(AFileName + UnicodeString(TemporarySuffix));
    TZOLBufferedFileStream* Stream = TZOLBufferedFileStream::Create(TemporaryName, fmCreate, FileBufferSize);
    try {
        SaveToStream(Stream, ASettings);
        Stream->FlushBuffer();
    } catch (...) {
        // The temporary file is dropped: what its buffer holds need not reach it, but freeing must not
        // raise on the way out.
        try {
            Stream->FlushBuffer();
        } catch (...) {
        }
        Free(Stream);
        zoDeleteFile(TemporaryName);
        throw;
    }
    Free(Stream);
    if (!zoReplaceFile(TemporaryName, AFileName)) {
        const int Code = GetLastError();
        zoDeleteFile(TemporaryName);
        throw EFCreateError(Format(SFCreateErrorEx, {AFileName, SysErrorMessage(Code)}));
    }
}

// ---- TZOLTextXMLBuilder ----

TZOLTextXMLBuilder::TZOLTextXMLBuilder(TStream* AStream, TZOLXMLDocumentSettings ASettings)
    : TZOLXMLBuilder(AStream, ASettings), FWriter(CreateWriter(AStream, ASettings))
{}

TZOLXMLRawWriter* TZOLTextXMLBuilder::CreateWriter(TStream* AStream, TZOLXMLDocumentSettings ASettings)
{
    TZOLXMLWriterSettings Settings = TZOLXMLWriterSettings::Default();
    Settings.CheckCharacters = false;
    Settings.CheckWellFormed = false;
    Settings.NewLineOnAttributes = ASettings.NewLineOnAttributes;
    Settings.Indent = ASettings.Indent;
    return TZOLXMLRawWriter::Create(AStream, Settings);
}

TZOLTextXMLBuilder::~TZOLTextXMLBuilder() = default;

void TZOLTextXMLBuilder::Build(TZOLXMLDocument* ADocument)
{
    TZOLXMLRawWriter& Writer = *FWriter;
    Writer.WriteStartDocument(TZOLXMLStandalone::xsOmit);
    // Depth first without recursion: each entry is a node and the index of its next child.
    std::vector<std::pair<const TZOLXMLNode*, Integer>> Open{{ADocument, 0}};
    while (!Open.empty()) {
        auto& [Node, Next] = Open.back();
        if (Next >= Node->Count()) {
            if (Open.size() > 1) Writer.WriteEndElement();
            Open.pop_back();
            continue;
        }
        const TZOLXMLNode* Child = Node->Nodes(Next++);
        Writer.WriteStartElement(Child->NodeName());
        const TZOLXMLAttributes* Attributes = Child->Attributes();
        for (Integer I = 0; I < Attributes->Count(); ++I) {
            const TZOLXMLAttribute* Attribute = Attributes->Items(I);
            Writer.WriteAttributeString(Attribute->Name, Attribute->Value);
        }
        if (!Child->NodeValue().empty()) Writer.WriteString(Child->NodeValue());
        Open.emplace_back(Child, 0);
    }
    Writer.WriteEndDocument();
    Writer.Flush();
}
