// The skin editor's program block: the core, the player's dialogs data module, the editor's data module
// and the main window; the program ends when the main window closes.

#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"
#include "RTL.Locale.h"
#include "RTL.Strings.h"
#include "ZOL.UI.CrashReport.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.Shell.h"

#include "OVIX.Core.h"
#include "OVIX.DialogsData.h"
#include "OVIX.FileManager.h"
#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSEMain.h"
#include "VOZ.Manager.h"

#include "XEV.Resampler.SoXR.h"
#include "XEV.Resampler.SoXRate.h"

#include "UI.Application.h"
#include "UI.Screen.h"
#include "UI.WindowBackend.h"

#include <cstdio>
#include <cstring>

namespace {

void ReportStartUp()
{
    const TFormatSettings& Invariant = InvariantFormatSettings();
    const TFormatSettings& User = FormatSettings();
    const UnicodeString Line = Format(
        u"ovixse: run-time ready (locale %s, ANSI code page %d, decimal '%s' / '%s'); window backend %s, "
        u"%d monitor(s), %d DPI",
        {AsciiToString(UserLocaleName()), int(GetACP()), User.DecimalSeparator, Invariant.DecimalSeparator,
         AsciiToString(WindowBackend().Name()), Screen()->MonitorCount(), Screen()->PixelsPerInch()});
    std::puts(UTF8Encode(Line).c_str());
    const TXEVResamplerLibrary* Resamplers[] = {XEVResamplerSoXR(), XEVResamplerSoXRate()};
    for (const TXEVResamplerLibrary* Library : Resamplers)
        std::puts(UTF8Encode(u"ovixse: resampler " + Library->StatusText()).c_str());
}

} // namespace

int main()
{
    TZOLCrashReporter::Install(zoShellGetAppData() + u"OVIX/LastCrash.txt");
    try {
        ReportStartUp();
        OVIXSEInitialize();
        OVIXSERegisterPlayerProviders();
        TOVIXCore::Initialize(true);
        TOVIXFileManager::Initialize();
        TApplication* App = Application();
        App->Initialize();
        App->SetMainFormOnTaskBar(true);
        CreateDialogsData();
        CreateSkinEditorData();
        TOVIXSEMainForm* MainForm = nullptr;
        App->CreateForm(MainForm);
        // Nobody could close a form that no display shows: the program ends once it is up.
        if (std::strcmp(WindowBackend().Name(), "null") == 0) {
            std::puts("ovixse: no display; the main form is not shown");
            App->Terminate();
        }
        App->Run();
        // The window first, then the skin engine it fed, while the application still exists.
        delete MainForm;
        VOZManagerFree();
        delete App;
        TOVIXFileManager::Finalize();
        TOVIXCore::Finalize();
        return 0;
    } catch (const Exception& E) {
        std::fprintf(stderr, "ovixse: %s: %s\n", UTF8Encode(E.ClassName()).c_str(), E.what());
        return 1;
    }
}
