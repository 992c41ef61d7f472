// The font dialog with 1,000 installed families: opening it (the list filled from the font repository,
// each row in its own typeface, the dialog shown and painted; goal: under 300 ms) and a page scroll of the
// name list with its repaint (goal: under 16 ms). The families are one installed font file seen under
// 1,000 names: a private fontconfig file renames 1,000 links to it as they are scanned.

#include "TestLoop.h"

#include "UI.NullBackend.h"
#include "UI.WindowBackend.h"
#include "ZOL.Graphics.Fonts.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.FontPicker.h"
#include "ZOL.UI.Styles.h"

#include "Graphics.Font.h"
#include "UI.Input.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int FamilyCount = 1000;
constexpr const char* SourceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Made before fontconfig first loads its configuration.
const bool FontsReady = [] {
    namespace fs = std::filesystem;
    const fs::path Folder = fs::temp_directory_path() / ("ovix-font-bench-" + std::to_string(getpid()));
    fs::create_directories(Folder / "fonts");
    std::ofstream Config(Folder / "fonts.conf");
    Config << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << (Folder / "fonts").string() << "</dir>\n<cachedir>"
           << (Folder / "cache").string() << "</cachedir>\n";
    for (int I = 0; I < FamilyCount; ++I) {
        char Name[32];
        std::snprintf(Name, sizeof(Name), "Bench Face %04d", I);
        const fs::path Link = Folder / "fonts" / (std::string(Name + 11) + ".ttf");
        fs::create_symlink(SourceFont, Link);
        Config << "<match target=\"scan\"><test name=\"file\"><string>" << Link.string()
               << "</string></test><edit name=\"family\" mode=\"assign_replace\"><string>" << Name
               << "</string></edit></match>\n";
    }
    Config << "</fontconfig>\n";
    setenv("FONTCONFIG_FILE", (Folder / "fonts.conf").c_str(), 1);
    return true;
}();

struct TFixture
{
    TFixture()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Font.reset(TFont::Create());
        Font->SetName(u"Bench Face 0500");
        Font->SetSize(10);
        TZOLFontRepository::WaitForLoader(false);
    }
    ~TFixture()
    {
        Font.reset();
        PumpMessages();
        SetWindowBackend(nullptr);
    }
    TFixture(const TFixture&) = delete;
    TFixture& operator=(const TFixture&) = delete;

    [[nodiscard]] std::unique_ptr<TZOLFontPickerDialog> Open() const
    {
        std::unique_ptr<TZOLFontPickerDialog> Dialog(TZOLFontPickerDialog::Create(HWND(nullptr)));
        Dialog->Initialize(Font.get(), nullptr);
        Dialog->Show();
        PumpMessages();
        return Dialog;
    }

    std::unique_ptr<TFont> Font;
};

void BM_FontPicker_Open(benchmark::State& State)
{
    (void)FontsReady;
    const TFixture Fixture;
    Integer Rows = 0;
    for (auto _ : State) {
        std::unique_ptr<TZOLFontPickerDialog> Dialog = Fixture.Open();
        Rows = Dialog->NameList()->RootNode()->GetChildrenCount();
        Dialog.reset();
        PumpMessages();
    }
    State.counters["families"] = double(Rows);
}

void BM_FontPicker_PageScroll(benchmark::State& State)
{
    (void)FontsReady;
    const TFixture Fixture;
    const std::unique_ptr<TZOLFontPickerDialog> Dialog = Fixture.Open();
    TZOLTreeList* List = Dialog->NameList();
    List->SetFocus();
    PumpMessages();
    bool Down = true;
    Integer Steps = 0;
    for (auto _ : State) {
        // To the end and back, a page at a time.
        List->Perform(WM_KEYDOWN, Down ? VK_NEXT : VK_PRIOR, 0);
        List->Update();
        if (++Steps % 60 == 0) Down = !Down;
    }
    State.counters["families"] = double(List->RootNode()->GetChildrenCount());
}

BENCHMARK(BM_FontPicker_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontPicker_PageScroll)->Unit(benchmark::kMillisecond);

} // namespace
