// Docking layout documents from outside, loaded into a site with three panels on the null window
// backend, saved and loaded again. Unknown names and bad values are skipped: only the XML reader's own
// errors may be raised, and only while the document is read. A saved layout loads and saves unchanged.
// Run: build/fuzz/fuzz/ZOL.UI.Controls.Docking_fuzz -dict=fuzz/ZOL.FileFormats.XML.Reader.dict \
//     WORK_DIR fuzz/corpus/ZOL.UI.Controls.Docking

#include "ZOL.UI.Controls.Docking.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.FileFormats.XML.h"

#include "UI.Forms.h"
#include "UI.MessageQueue.h"
#include "UI.NullBackend.h"
#include "UI.Timers.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct TFixture
{
    TFixture()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        UseVirtualTimerClock(true);
        Form = TForm::Create(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Site = TZOLDockSite::Create(Form);
        Site->SetParent(Form);
        for (const char16_t* Name : {u"A", u"B", u"C"}) {
            auto* Panel = TZOLDockPanel::Create(Form);
            Panel->SetName(Name);
            Panel->SetParent(Site);
        }
        Form->Show();
    }

    TForm* Form;
    TZOLDockSite* Site;
};

void Pump()
{
    MSG Msg;
    while (PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(Msg);
}

std::string Text(TZOLXMLDocument* ADocument)
{
    std::unique_ptr<TZOLMemoryStream> Stream(TZOLMemoryStream::Create());
    ADocument->SaveToStream(Stream.get());
    return std::string(static_cast<const char*>(Stream->Memory()), size_t(Stream->GetSize()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static TFixture Fixture;
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    std::unique_ptr<TZOLMemoryStream> Stream(TZOLMemoryStream::Create());
    Stream->WriteBuffer(Data, Int64(Size));
    Stream->SetPosition(0);
    try {
        Document->LoadFromStream(Stream.get());
    } catch (const Exception&) {
        return 0;
    }
    Fixture.Site->LayoutLoad(Document.get());
    Pump();
    // What a load made of the document saves, loads and saves again unchanged.
    Fixture.Site->LayoutSave(Document.get());
    const std::string First = Text(Document.get());
    Fixture.Site->LayoutLoad(Document.get());
    Pump();
    Fixture.Site->LayoutSave(Document.get());
    if (Text(Document.get()) != First) std::abort();
    return 0;
}
