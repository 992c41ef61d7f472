#pragma once

// Reading a document through TZOLXMLTextReader into one line of text per node, for the reader's tests.

#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Streams.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

// Hands out at most ChunkSize bytes per read, as a pipe or a socket may.
class TChunkStream final : public TStream
{
    RTL_CLASS_INLINE(TChunkStream, TStream)
public:
    TChunkStream(std::string ABytes, Int64 AChunkSize) : FBytes(std::move(ABytes)), FChunkSize(AChunkSize) {}

    Int64 Read(void* Buffer, Int64 Count) override
    {
        const Int64 N = std::min({Count, FChunkSize, Int64(FBytes.size()) - FPosition});
        if (N <= 0) return 0;
        std::memcpy(Buffer, FBytes.data() + FPosition, size_t(N));
        FPosition += N;
        return N;
    }
    Int64 Write(const void*, Int64) override { return 0; }
    Int64 Seek(Int64, TSeekOrigin) override { return -1; }

private:
    std::string FBytes;
    Int64 FChunkSize;
    Int64 FPosition = 0;
};

inline std::string XMLTestEscape(const UnicodeString& S)
{
    std::string Out;
    for (char C : UTF8Encode(S)) {
        if (C == '\n')
            Out += "\\n";
        else if (C == '\t')
            Out += "\\t";
        else
            Out += C;
    }
    return Out;
}

inline std::string XMLTestNode(TZOLXMLTextReader& AReader)
{
    // The reader completes text longer than its buffer.
    (void)AReader.GetValue();
    TZOLXMLNodeData& Node = AReader.CurrentNode();
    const std::string Name = UTF8Encode(*Node.GetQualifiedName(*AReader.NameTable()));
    const std::string Value = XMLTestEscape(Node.GetValue());
    switch (Node.NodeType) {
    case TZOLXMLNodeType::Element: {
        std::string Text = "<" + Name;
        while (AReader.MoveToNextAttribute())
            Text += " " + UTF8Encode(*AReader.CurrentNode().GetQualifiedName(*AReader.NameTable())) + "=" +
                    XMLTestEscape(AReader.CurrentNode().GetValue());
        AReader.MoveToElement();
        return Text + (Node.IsEmptyElement() ? "/>" : ">");
    }
    case TZOLXMLNodeType::EndElement:
        return "</" + Name + ">";
    case TZOLXMLNodeType::Text:
        return "T:" + Value;
    case TZOLXMLNodeType::Whitespace:
        return "W:" + Value;
    case TZOLXMLNodeType::SignificantWhitespace:
        return "S:" + Value;
    case TZOLXMLNodeType::CDATA:
        return "D:" + Value;
    case TZOLXMLNodeType::Comment:
        return "C:" + Value;
    case TZOLXMLNodeType::ProcessingInstruction:
        return "?" + Name + ":" + Value;
    case TZOLXMLNodeType::XmlDeclaration:
        return "X:" + Value;
    default:
        return "?" + std::to_string(int(Node.NodeType));
    }
}

// Every node in order, separated by " | ", and "!" with the message of the error that ended the reading.
inline std::string XMLTrace(std::string ABytes,
                            TZOLXMLReaderSettings ASettings = TZOLXMLReaderSettings::Default(),
                            Int64 AChunkSize = 1 << 30)
{
    std::unique_ptr<TChunkStream> Stream(TChunkStream::Create(std::move(ABytes), AChunkSize));
    std::string Out;
    try {
        std::unique_ptr<TZOLXMLTextReader> Reader(TZOLXMLTextReader::Create(ASettings, Stream.get()));
        try {
            while (Reader->Read())
                Out += (Out.empty() ? "" : " | ") + XMLTestNode(*Reader);
        } catch (const Exception& E) {
            Out += (Out.empty() ? "!" : " | !") + UTF8Encode(E.Message());
        }
    } catch (const Exception& E) {
        Out += "!" + UTF8Encode(E.Message());
    }
    return Out;
}
