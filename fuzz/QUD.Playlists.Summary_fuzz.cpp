// Summary sections of any text: loading takes defaults for what does not parse, and what was loaded
// saves and loads back to the same record.

#include "QUD.Playlists.h"

#include "ZOL.FileFormats.Ini.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    UnicodeString Text(Size / 2, u'\0');
    for (size_t I = 0; I < Text.size(); ++I)
        Text[I] = Char(Data[2 * I] | (Data[2 * I + 1] << 8));
    std::unique_ptr<TZOLIniFileSection> Section(TZOLIniFileSection::Create(u"SUMMARY"));
    Section->SetText(Text);
    TQUDPlaylistSummary Summary;
    Summary.LoadFromSection(Section.get());
    (void)Summary.ToString();

    std::unique_ptr<TZOLIniFileSection> Saved(TZOLIniFileSection::Create(u"SUMMARY"));
    Summary.SaveToSection(Saved.get());
    TQUDPlaylistSummary Again;
    Again.LoadFromSection(Saved.get());
    if (Again.Name != Summary.Name || Again.Custom != Summary.Custom ||
        Again.PlaybackCursor != Summary.PlaybackCursor || Again.ContentSize != Summary.ContentSize)
        std::abort();
    return 0;
}
