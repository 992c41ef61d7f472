/*
 * The order of one string list is the whole record of recency, so saving and loading its text
 * through an ini section needs no ranks or times.
 */
#include "QUD.RecentList.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.FileSystem.h"

RTL_REGISTER_CLASS(TQUDRecentList);
RTL_REGISTER_CLASS(TQUDRecentFileList);

// ---- TQUDRecentList ----

TQUDRecentList::TQUDRecentList(Integer ACapacity) : FCapacity(ACapacity), FItems(TZOLStringList::Create())
{
    // Makes IndexOf in Add match names that differ only in case; the newly added spelling then
    // replaces the old one.
    FItems->SetIgnoreCase(true);
}

TQUDRecentList::~TQUDRecentList()
{
    delete FItems;
}

void TQUDRecentList::Add(const UnicodeString& AValue)
{
    const Integer Index = FItems->IndexOf(AValue);
    if (Index >= 0) FItems->Delete(Index);
    FItems->Insert(0, AValue);
    // With capacity 3, adding D to C, B, A drops A; adding B again gives B, C, A and drops
    // nothing.
    if (FItems->Count() > FCapacity) FItems->Delete(FItems->Count() - 1);
    Changed();
}

void TQUDRecentList::LoadFromIni(TZOLIniFile* AIni, const UnicodeString& ASection)
{
    FItems->SetText(AIni->ReadSectionText(ASection));
    Changed();
}

void TQUDRecentList::SaveToIni(TZOLIniFile* AIni, const UnicodeString& ASection)
{
    AIni->WriteSectionText(ASection, FItems->GetText());
}

void TQUDRecentList::RemoveInvalid()
{
    bool Removed = false;
    // Runs backwards so that a deletion shifts only entries already checked.
    for (Integer I = FItems->Count() - 1; I >= 0; --I)
        if (!IsValid(FItems->GetString(I))) {
            FItems->Delete(I);
            Removed = true;
        }
    if (Removed) Changed();
}

void TQUDRecentList::Changed()
{
    if (OnChange) OnChange(this);
}

// ---- TQUDRecentFileList ----

bool TQUDRecentFileList::IsValid(const UnicodeString& AValue)
{
    return zoFileExists(AValue);
}
