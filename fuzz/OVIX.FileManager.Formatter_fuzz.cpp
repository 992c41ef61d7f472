// Templates from skins and plug-ins through the player's factory: any text compiles quietly (a syntax
// error keeps what was built) and renders against the preview record and a plain record, read for people
// and raw, without crashing.

#include "OVIX.FileManager.Formatter.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    UnicodeString Template(Size / 2, u'\0');
    for (size_t I = 0; I < Template.size(); ++I)
        Template[I] = Char(Data[2 * I] | (Data[2 * I + 1] << 8));
    (void)FormatFileInfoPreview(Template);

    static const std::unique_ptr<TQUDFileInfo> Record = [] {
        std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
        Info->SetFileName(u"/Music/Rock/CD1/01 Song.flac");
        Info->SetValue(qivArtist, u"The Band;Guest");
        Info->StreamInfo.Duration = 215000;
        return Info;
    }();
    TOVIXFileInfoFormatStringContext Context;
    Context.Initialize(Record.get(), -1, -1, u"");
    Context.Options = {};
    (void)FileInfoFormatStringFactory()->Format(Template, &Context);
    return 0;
}
