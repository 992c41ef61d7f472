/*
 * Turns a list of language files into grouped and sorted cards. Fill reads each file's details
 * into a card and sets its flags, GroupRank reduces the flags to a number, and the subclass uses
 * that number both to compare cards and to choose their group. Group names are built from stored
 * captions, so new captions need a call of Sort to show.
 */
#include "OVIXOptionFrameLangClasses.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.TreeList.Options.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

RTL_REGISTER_CLASS(TOVIXLangBoxItem);
RTL_REGISTER_CLASS(TOVIXLangBoxSubClass);
RTL_REGISTER_CLASS(TOVIXLangBox);

namespace {

constexpr Integer CardHeight = 40;

// Expects a bare file name: with a folder in front, neither comparison would match.
bool IsBuiltInLanguage(const UnicodeString& AFileName)
{
    return zoSameText(AFileName, u"english.lng") || zoSameText(AFileName, u"russian.lng");
}

} // namespace

// ---- TOVIXLangBoxItem ----

Integer TOVIXLangBoxItem::GroupRank() const
{
    // The built-in test comes first, so an outdated russian.lng still ranks 0, although
    // GetRowColors dims it by its flag.
    if (!Flags.Contains(TOVIXLangBoxItemFlag::lbifNotBuiltIn)) return 0;
    return Flags.Contains(TOVIXLangBoxItemFlag::lbifOutdated) ? 2 : 1;
}

// ---- TOVIXLangBoxSubClass ----

void TOVIXLangBoxSubClass::AfterConstruction()
{
    inherited::AfterConstruction();
    OnCompare = TZOLTreeListCompareEvent(this, &TOVIXLangBoxSubClass::CompareCards);
    OnGetNodeGroup = TZOLTreeListGetNodeGroupEvent(this, &TOVIXLangBoxSubClass::GroupOfCard);
    OptionsBehavior()->SetGroups(true);
    // CompareCards reads the cards without a lock, so sorting is kept off multiple threads.
    OptionsBehavior()->SetSortingUseMultithreading(false);
    OptionsView()->Nodes()->SetHeight(CardHeight);
}

void TOVIXLangBoxSubClass::SetGroupCaptions(const UnicodeString& ABuiltIn, const UnicodeString& AOthers)
{
    FBuiltInCaption = ABuiltIn;
    FOthersCaption = AOthers;
}

void TOVIXLangBoxSubClass::GetRowColors(bool AOdd, TAlphaColor& ABackground, TAlphaColor& AText,
                                        TZOLTreeListNode* ANode)
{
    // The inherited colours come first; only the text colour is then replaced, and nodes that are
    // not cards keep both.
    inherited::GetRowColors(AOdd, ABackground, AText, ANode);
    const auto* Item = dynamic_cast<TOVIXLangBoxItem*>(ANode);
    if (Item && Item->Flags.Contains(TOVIXLangBoxItemFlag::lbifOutdated))
        AText = Style()->RowColorDisabledText()->GetValue();
}

void TOVIXLangBoxSubClass::DoGetNodeClass(TZOLTreeListNodeClass& AClass)
{
    // The static casts in Fill, Items, CompareCards and GroupOfCard rely on nodes being created
    // with this class.
    AClass = ClassOf<TOVIXLangBoxItem>();
}

void TOVIXLangBoxSubClass::CompareCards(TObject*, TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight,
                                        Integer& AResult)
{
    const auto* Left = static_cast<TOVIXLangBoxItem*>(ALeft);
    const auto* Right = static_cast<TOVIXLangBoxItem*>(ARight);
    // Ranks 0 and 2 give -2, which places the built-in card first; names decide only between equal
    // ranks.
    AResult = Left->GroupRank() - Right->GroupRank();
    if (AResult == 0) AResult = zoCompareStrings(Left->GetValue(0), Right->GetValue(0), true);
}

void TOVIXLangBoxSubClass::GroupOfCard(TObject*, TZOLTreeListNode* ANode, UnicodeString& AGroupName)
{
    // Ranks 1 and 2 share the second group. The number keeps the two names distinct even while
    // both captions are empty.
    AGroupName = static_cast<TOVIXLangBoxItem*>(ANode)->GroupRank() == 0 ? u"1. " + FBuiltInCaption
                                                                         : u"2. " + FOthersCaption;
}

// ---- TOVIXLangBox ----

TZOLCompoundControlSubClass* TOVIXLangBox::CreateSubClass()
{
    return TOVIXLangBoxSubClass::Create(this);
}

Integer TOVIXLangBox::ItemCount() const
{
    return RootNode()->GetChildrenCount();
}

TOVIXLangBoxItem* TOVIXLangBox::Items(Integer AIndex) const
{
    return static_cast<TOVIXLangBoxItem*>(RootNode()->GetChild(AIndex));
}

TOVIXLangBoxItem* TOVIXLangBox::FindByFileName(const UnicodeString& AFileName) const
{
    for (Integer I = 0; I < ItemCount(); ++I)
        if (zoSameText(Items(I)->FileName, AFileName)) return Items(I);
    return nullptr;
}

TOVIXLangBoxItem* TOVIXLangBox::FindByLangId(Integer ALangId) const
{
    // Compares the whole number, with no fallback to a related language; of several cards with the
    // same one, the first is returned.
    for (Integer I = 0; I < ItemCount(); ++I)
        if (Items(I)->LangId == ALangId) return Items(I);
    return nullptr;
}

void TOVIXLangBox::Fill(TZOLStringList* AFiles, Integer ARequiredVersion, const UnicodeString& ACurrentFile)
{
    TOVIXLangBoxItem* Current = nullptr;
    // Cards are appended without clearing, so the caller fills an empty list only, as a second
    // call would duplicate them.
    zoUpdating(*SubClass(), [&] {
        for (Integer I = 0; I < AFiles->Count(); ++I) {
            auto* Item = static_cast<TOVIXLangBoxItem*>(RootNode()->AddChild());
            TZOLLocalizationInfo Info;
            (void)LangGetInfo(AFiles->GetString(I), Info, Item->Image());
            Item->SetValue(0, Info.Name);
            Item->SetValue(1, Info.Author);
            // Set before the built-in and current-file checks below, which both compare bare
            // names.
            Item->FileName = zoExtractFileName(AFiles->GetString(I));
            Item->LangId = Info.LangID;
            // A version equal to the required one is current: with 300 required, 299 is outdated
            // and 300 is not.
            if (Info.VersionID < ARequiredVersion) Item->Flags.Include(TOVIXLangBoxItemFlag::lbifOutdated);
            if (!IsBuiltInLanguage(Item->FileName)) Item->Flags.Include(TOVIXLangBoxItemFlag::lbifNotBuiltIn);
            if (!Current && zoSameText(Item->FileName, ACurrentFile)) Current = Item;
        }
    });
    Sort();
    // Current refers to the card itself, not its position, so the sorting above does not change
    // which one is focused.
    if (Current) SetFocusedNode(Current);
}

void TOVIXLangBox::Sort()
{
    SubClass()->Regroup();
    SubClass()->Resort();
}
