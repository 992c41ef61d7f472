// Docking layout documents from outside, loaded into a site with three panels on the null window
// backend, saved and loaded again. Unknown names and bad values are skipped: only the XML reader's own
// errors may be raised, and only while the document is read.
// Run: build/fuzz/fuzz/ZOL.UI.Controls.Docking_fuzz -dict=fuzz/ZOL.FileFormats.XML.Reader.dict \
//     WORK_DIR fuzz/corpus/ZOL.UI.Controls.Docking

#include "ZOL.UI.Controls.Docking.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.FileFormats.XML.h"

#include "UI.Forms.h"
#include "UI.MessageQueue.h"
#include "UI.NullBackend.h"
#include "UI.Timers.h"

#include <memory>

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
    Fixture.Site->LayoutSave(Document.get());
    Fixture.Site->LayoutLoad(Document.get());
    Pump();
    return 0;
}
