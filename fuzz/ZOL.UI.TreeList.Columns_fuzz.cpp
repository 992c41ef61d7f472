// A stored column layout from outside (the settings value, hex text or anything else) loaded into a tree
// list of one to eight columns with random customization options on the null window backend. Nothing may be
// raised; afterwards the drawing order holds every column once, the sort-by list only the list's own columns,
// each once, and every width is at least 2. A saved layout loads and saves unchanged.
// Run: build/fuzz/fuzz/ZOL.UI.TreeList.Columns_fuzz WORK_DIR fuzz/corpus/ZOL.UI.TreeList.Columns

#include "ZOL.UI.Controls.TreeList.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Forms.h"
#include "UI.NullBackend.h"
#include "UI.Timers.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void Check(bool ACondition)
{
    if (!ACondition) std::abort();
}

struct TFixture
{
    TFixture()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        UseVirtualTimerClock(true);
        Form = TForm::Create(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        List = TZOLTreeList::Create(Form);
        List->SetParent(Form);
        Form->Show();
    }

    TForm* Form;
    TZOLTreeList* List;
};

void CheckColumns(TZOLTreeListSubClass* AList)
{
    TZOLTreeListColumns* Columns = AList->Columns();
    const Integer Count = Columns->Count();
    Check(Columns->DrawingOrder()->Count() == Count);
    std::vector<bool> Drawn(static_cast<size_t>(Count)), Sorted(static_cast<size_t>(Count));
    for (Integer I = 0; I < Count; ++I) {
        const Integer Index = Columns->DrawingOrder()->Items(I)->Index();
        Check(Index >= 0 && Index < Count && !Drawn[size_t(Index)]);
        Drawn[size_t(Index)] = true;
        Check(Columns->Items(I)->Width() >= 2);
    }
    TZOLTreeListColumnList* SortBy = AList->GetSortByList();
    for (Integer I = 0; I < SortBy->Count(); ++I) {
        TZOLTreeListColumn* Column = SortBy->Items(I);
        Check(Column->Collection() == Columns && !Sorted[size_t(Column->Index())]);
        Sorted[size_t(Column->Index())] = true;
    }
}

UnicodeString Saved(TZOLTreeListSubClass* AList, TZOLIniFile* AFile)
{
    AList->ConfigSave(AFile, u"Layout", u"List");
    return AFile->ReadString(u"Layout", u"List.ColumnsData", u"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static TFixture Fixture;
    if (ASize < 2) return 0;
    TZOLTreeListSubClass* S = Fixture.List->SubClass();
    const uint8_t Options = AData[0];
    const Integer Count = Options % 8 + 1;
    S->Columns()->Clear();
    for (Integer I = 0; I < Count; ++I) {
        TZOLTreeListColumn* Column = S->Columns()->Add(u"c");
        Column->SetCanResize((AData[1] >> I & 1) != 0);
    }
    S->OptionsCustomizing()->SetColumnOrder((Options & 8) != 0);
    S->OptionsCustomizing()->SetColumnVisibility((Options & 16) != 0);
    S->OptionsBehavior()->SetSortingMode(TZOLTreeListSortingMode((Options >> 5) % 3));

    // Hex of the rest as the layout, or (top bit set) the rest as the stored text itself.
    const uint8_t* Rest = AData + 2;
    const Integer RestSize = Integer(ASize - 2);
    const UnicodeString Value = Options & 128 ? UnicodeString(Rest, Rest + RestSize) : TZOLHexcode::Encode(Rest, RestSize);
    const std::unique_ptr<TZOLIniFile> File(TZOLIniFile::Create());
    File->WriteString(u"Layout", u"List.ColumnsData", Value);
    S->ConfigLoad(File.get(), u"Layout", u"List");
    CheckColumns(S);

    const UnicodeString First = Saved(S, File.get());
    Check(First.size() == size_t(Count) * 14);
    S->ConfigLoad(File.get(), u"Layout", u"List");
    CheckColumns(S);
    Check(Saved(S, File.get()) == First);
    return 0;
}
