#pragma once

// The card list of the language page: one card per language file, with the language's icon, name and
// author. Cards sort by group (the built-in languages, the other languages, the outdated other
// languages), then by name; the built-in group and the group of the others carry the captions given
// with SetGroupCaptions. Outdated cards are drawn in the dimmed text colour. GUI thread only.

#include "OVIX.CardView.h"

#include "RTL.Sets.h"

// The flags of a language card.
RTL_ENUM(TOVIXLangBoxItemFlag, lbifOutdated, lbifNotBuiltIn);
using TOVIXLangBoxItemFlags = TSet<TOVIXLangBoxItemFlag>;

class TOVIXLangBoxItem final : public TOVIXCardViewItem
{
    RTL_CLASS(TOVIXLangBoxItem, TOVIXCardViewItem)
public:
    using TOVIXCardViewItem::TOVIXCardViewItem;

    // 0 the built-in languages, 1 the other current ones, 2 the other outdated ones.
    [[nodiscard]] Integer GroupRank() const;

    Integer LangId = 0;
    // Without a folder.
    UnicodeString FileName;
    TOVIXLangBoxItemFlags Flags;
};

class TOVIXLangBoxSubClass final : public TOVIXCardViewSubClass
{
    RTL_CLASS(TOVIXLangBoxSubClass, TOVIXCardViewSubClass)
public:
    using TOVIXCardViewSubClass::TOVIXCardViewSubClass;
    void AfterConstruction() override;

    void SetGroupCaptions(const UnicodeString& ABuiltIn, const UnicodeString& AOthers);
    // Outdated cards take the dimmed text colour.
    void GetRowColors(bool AOdd, TAlphaColor& ABackground, TAlphaColor& AText, TZOLTreeListNode* ANode) override;

protected:
    void DoGetNodeClass(TZOLTreeListNodeClass& AClass) override;

private:
    void CompareCards(TObject* Sender, TZOLTreeListNode* ALeft, TZOLTreeListNode* ARight, Integer& AResult);
    void GroupOfCard(TObject* Sender, TZOLTreeListNode* ANode, UnicodeString& AGroupName);

    UnicodeString FBuiltInCaption;
    UnicodeString FOthersCaption;
};

class TOVIXLangBox final : public TOVIXCustomCardView
{
    RTL_CLASS(TOVIXLangBox, TOVIXCustomCardView)
public:
    using TOVIXCustomCardView::TOVIXCustomCardView;

    [[nodiscard]] TOVIXLangBoxSubClass* LangSubClass() const
    {
        return static_cast<TOVIXLangBoxSubClass*>(TZOLCompoundControl::SubClass());
    }
    [[nodiscard]] TOVIXLangBoxItem* FocusedItem() const { return dynamic_cast<TOVIXLangBoxItem*>(FocusedNode()); }
    [[nodiscard]] Integer ItemCount() const;
    [[nodiscard]] TOVIXLangBoxItem* Items(Integer AIndex) const;
    // The first card of that file name (compared without regard to case), else nil.
    [[nodiscard]] TOVIXLangBoxItem* FindByFileName(const UnicodeString& AFileName) const;
    [[nodiscard]] TOVIXLangBoxItem* FindByLangId(Integer ALangId) const;

    // A card per file of AFiles (full names), in their order: those older than ARequiredVersion are
    // outdated; the card of ACurrentFile becomes the focused one. Then the cards are sorted.
    void Fill(TZOLStringList* AFiles, Integer ARequiredVersion, const UnicodeString& ACurrentFile);
    // Groups and order again, after a change of the group captions.
    void Sort();

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
};
