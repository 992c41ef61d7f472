/*
 * Turns two kinds of XML playlist into calls of the receiver's AddItem. Both readers parse the
 * rest of the stream into a document tree through LoadDocument, which bounds its size, and then
 * walk that tree: one searches it at any depth for entries, the other goes to a fixed path.
 * Without a receiver neither reads anything, not even the title. Registration passes no writer for
 * either format.
 */
#include "QUD.FileFormats.WMP.h"

#include "ZOL.FileFormats.XML.h"

#include "RTL.Conversions.h"

#include <algorithm>
#include <memory>
#include <vector>

RTL_REGISTER_CLASS(TASXPlaylistReader);
RTL_REGISTER_CLASS(TWPLPlaylistReader);

namespace {

// Folds only A to Z, so the result depends on no locale: "REF" equals "ref", and letters outside
// ASCII must match exactly.
[[nodiscard]] bool IsNamed(const TZOLXMLNode* ANode, UnicodeStringView AName)
{
    const UnicodeStringView Name = ANode->NodeName().View();
    return Name.size() == AName.size() && std::equal(Name.begin(), Name.end(), AName.begin(), [](Char A, Char B) {
               return (A >= u'A' && A <= u'Z' ? Char(A + 32) : A) == (B >= u'A' && B <= u'Z' ? Char(B + 32) : B);
           });
}

[[nodiscard]] std::unique_ptr<TZOLXMLDocument> LoadDocument(TStream* AStream)
{
    // Only the bytes from the current position on count, and the test comes before parsing because
    // the whole tree is held in memory. The shift by 20 turns bytes into the MB of the message.
    if (AStream->GetSize() - AStream->GetPosition() > TQUDPlaylistReader::MaxFileSize)
        throw EReadError(u"The playlist is larger than " + IntToStr(TQUDPlaylistReader::MaxFileSize >> 20) +
                         u" MB");
    return std::unique_ptr<TZOLXMLDocument>(TZOLXMLDocument::CreateFromStream(AStream));
}

} // namespace

// ---- TASXPlaylistReader ----

void TASXPlaylistReader::Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver)
{
    if (!AReceiver) return;
    const Int64 Position = Stream->GetPosition();
    std::string Head(64, '\0');
    // A short stream gives fewer than 64 bytes and a negative result counts as none, so the search
    // sees only bytes that were read.
    Head.resize(size_t(std::max<Int64>(Stream->Read(Head.data(), Int64(Head.size())), 0)));
    // The parser must see the document from its start, so the probe is undone.
    Stream->SetPosition(Position);
    std::transform(Head.begin(), Head.end(), Head.begin(),
                   [](char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; });
    if (Head.find("<ASX") == std::string::npos) return;

    const std::unique_ptr<TZOLXMLDocument> Document = LoadDocument(Stream);
    if (TZOLXMLNode* Root = Document->Nodes(0)) ReadChildren(Root, ASummary, AReceiver);
}

void TASXPlaylistReader::ReadChildren(TZOLXMLNode* ANode, TQUDPlaylistSummary* ASummary,
                                      IQUDPlaylistItemsReceiver* AReceiver)
{
    // Depth first without recursion: a deeply nested file cannot exhaust the stack.
    std::vector<std::pair<TZOLXMLNode*, Integer>> Stack{{ANode, 0}};
    while (!Stack.empty()) {
        // Index is advanced in the stack before a child is pushed, since emplace_back may move the
        // elements and leave both references dangling; neither is used after it.
        auto& [Node, Index] = Stack.back();
        TZOLXMLNode* Child = Node->Nodes(Index++);
        if (!Child) {
            Stack.pop_back();
        } else if (IsNamed(Child, u"entry")) {
            // Entries are not pushed, so a title inside one never replaces the playlist's. Each
            // ref with an href becomes an item of its own.
            for (Integer I = 0; I < Child->Count(); ++I) {
                TZOLXMLNode* Ref = Child->Nodes(I);
                TZOLXMLAttribute* Href;
                if (IsNamed(Ref, u"ref") && Ref->Attributes()->Find(u"href", Href))
                    AReceiver->AddItem(ExpandFileName(UnicodeString(Href->Value.View())), nullptr, -1);
            }
        } else if (IsNamed(Child, u"title")) {
            if (ASummary) ASummary->Name = UnicodeString(Child->NodeValue().View());
        } else {
            Stack.emplace_back(Child, 0);
        }
    }
}

// ---- TWPLPlaylistReader ----

void TWPLPlaylistReader::Read(TQUDPlaylistSummary* ASummary, IQUDPlaylistItemsReceiver* AReceiver)
{
    if (!AReceiver) return;
    const std::unique_ptr<TZOLXMLDocument> Document = LoadDocument(Stream);
    if (TZOLXMLNode* Sequence = Document->NodeByPath({u"smil", u"body", u"seq"}))
        for (Integer I = 0; I < Sequence->Count(); ++I) {
            TZOLXMLNode* Media = Sequence->Nodes(I);
            if (Media->NodeName().View() == u"media")
                AReceiver->AddItem(Media->Attributes()->GetValue(u"src"), nullptr, -1);
        }
    if (ASummary)
        if (TZOLXMLNode* Title = Document->NodeByPath({u"smil", u"head", u"title"}))
            ASummary->Name = UnicodeString(Title->NodeValue().View());
}

namespace {

const bool Registered = [] {
    TQUDPlaylistFormats::Register({7, u"*.wax;*.asx;*.asf;", u"<asx", u"WMP Playlists",
                                   &TQUDPlaylistFormats::ReaderOf<TASXPlaylistReader>,
                                   &TQUDPlaylistFormats::StreamReaderOf<TASXPlaylistReader>, nullptr});
    TQUDPlaylistFormats::Register({8, u"*.wpl;", u"", u"WMP Playlists",
                                   &TQUDPlaylistFormats::ReaderOf<TWPLPlaylistReader>,
                                   &TQUDPlaylistFormats::StreamReaderOf<TWPLPlaylistReader>, nullptr});
    return true;
}();

} // namespace
