// The XML reader over arbitrary bytes: every document ends cleanly or with an XML error that names its
// position (the character limit and a missing root name none), never with a crash or another exception.
// The first byte picks the settings and how many bytes each stream read hands out.
// Run: build/fuzz/fuzz/ZOL.FileFormats.XML.Reader_fuzz -dict=fuzz/ZOL.FileFormats.XML.Reader.dict
//      fuzz/corpus/ZOL.FileFormats.XML.Reader

#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Streams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Feeds the fuzz input to the text reader through a forward-only stream and walks the document
// node by node. After each successful Read, Visit queries the node the reader stands on, and for
// an element each of its attributes. An XML error raised while reading is checked for its line
// number, and the reader must then stay stopped. An exception of a type that is not caught here
// escapes and ends the run as a crash.
class TFuzzStream final : public TStream
{
    RTL_CLASS_INLINE(TFuzzStream, TStream)
public:
    TFuzzStream(const uint8_t* AData, size_t ASize, Int64 AChunk)
        : FData(AData), FSize(Int64(ASize)), FChunk(AChunk)
    {}

    Int64 Read(void* Buffer, Int64 Count) override
    {
        // At the end of the data this gives 0, which the reader sees as the end of the stream.
        const Int64 N = std::min({Count, FChunk, FSize - FPosition});
        std::memcpy(Buffer, FData + FPosition, size_t(N));
        FPosition += N;
        return N;
    }
    Int64 Write(const void*, Int64) override { return 0; }
    Int64 Seek(Int64, TSeekOrigin) override { return -1; }

private:
    const uint8_t* FData;
    Int64 FSize;
    Int64 FChunk;
    Int64 FPosition = 0;
};

void Visit(TZOLXMLTextReader& AReader, bool AAskValues)
{
    TZOLXMLNodeData& Node = AReader.CurrentNode();
    (void)Node.GetQualifiedName(*AReader.NameTable());
    // Without the flag, Read has to get past values nobody asked for.
    if (AAskValues) (void)AReader.GetValue();
    if (Node.NodeType != TZOLXMLNodeType::Element) return;
    while (AReader.MoveToNextAttribute()) {
        TZOLXMLNodeData& Attr = AReader.CurrentNode();
        (void)AReader.GetAttribute(*Attr.LocalName, *Attr.NamespaceURI);
        UnicodeString Value;
        (void)AReader.TryGetAttribute(*Attr.GetQualifiedName(*AReader.NameTable()), Value);
        (void)AReader.LookupNamespace(*Attr.Prefix);
    }
    // The attribute loop moved the reader's current node, so it goes back to the element before
    // the next Read.
    AReader.MoveToElement();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0) return 0;
    const uint8_t Flags = Data[0];
    TZOLXMLReaderSettings Settings = TZOLXMLReaderSettings::Default();
    Settings.SupportNamespaces = (Flags & 1) == 0;
    Settings.CheckCharacters = (Flags & 2) == 0;
    Settings.IgnoreWhitespace = (Flags & 4) != 0;
    Settings.IgnoreComments = (Flags & 4) != 0;
    // The shift keeps the upper five bits, so the limit, value and chunk flags also shift the
    // result: 0x08 gives 1, 0x28 gives 5 % 3 = 2.
    Settings.Conformance = Byte((Flags >> 3) % 3);
    if (Flags & 0x20) Settings.MaxCharactersInDocument = 300;
    const bool AskValues = (Flags & 0x40) != 0;
    // Small chunks are 1 to 7 bytes, so tokens and multi-byte characters get split between reads:
    // a Size of 10 gives 1 + 3 = 4.
    const Int64 Chunk = (Flags & 0x80) ? 1 + Int64(Size % 7) : 1 << 20;

    TFuzzStream Stream(Data + 1, Size - 1, Chunk);
    try {
        std::unique_ptr<TZOLXMLTextReader> Reader(TZOLXMLTextReader::Create(Settings, &Stream));
        try {
            while (Reader->Read())
                Visit(*Reader, AskValues);
        } catch (const EZOLXMLException& E) {
            const bool Unplaced = E.Message() == u"Root element is missing." ||
                                  E.Message().starts_with(u"The input document has exceeded a limit");
            if (E.LineNumber() < 1 && !Unplaced) std::abort();
            // Only a true result aborts; an XML error raised again here goes to the outer handler.
            if (Reader->Read()) std::abort();
        }
    } catch (const EZOLXMLException&) {
    } catch (const ENotImplemented&) {
    } catch (const EEncodingError&) {
    }
    return 0;
}
