// The installed code-page list of TZOLEncodings.

#include "ZOL.Utils.Encodings.h"

#include "OS.CodePages.h"
#include "RTL.Conversions.h"
#include "ZOL.Classes.StringList.h"

#include <memory>

namespace {

std::unique_ptr<TZOLStringList> BuildCodePageList()
{
    std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    EnumSystemCodePages([&List](const UnicodeString& AText) {
        TCPInfoEx Info;
        const Integer CodePage = StrToIntDef(AText, -1);
        if (CodePage > 0 && GetCPInfoEx(Cardinal(CodePage), Info))
            List->Add(Info.CodePageName, zoTagToObject(NativeUInt(CodePage)));
        return true;
    });
    List->SortLogical();
    List->Insert(0, u"Default", zoTagToObject(0));
    return List;
}

} // namespace

void TZOLEncodings::Enum(const TZOLCodePageEnumProc& AProc)
{
    static const std::unique_ptr<TZOLStringList> List = BuildCodePageList();
    for (Integer I = 0; I < List->Count(); ++I)
        AProc(Integer(zoObjectToTag(List->GetObject(I))), List->GetString(I));
}
