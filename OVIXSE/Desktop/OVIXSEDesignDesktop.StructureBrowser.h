#pragma once

// The structure tree of the design desktop's active form: the form, its layout items and its controls,
// each node holding its object as data and, below the form, a check box for its visibility. Child forms
// that cannot stand alone follow their master as further roots.

#include "RTL.Classes.h"

#include <vector>

class TOVIXSEDesignDesktop;
class TVOZBaseForm;
class TVOZCustomVisualItem;
class TVOZControls;
class TZOLTreeList;
class TZOLTreeListNode;

class TOVIXSEDesignDesktopStructureBuilder
{
public:
    explicit TOVIXSEDesignDesktopStructureBuilder(TOVIXSEDesignDesktop* ADesktop);

    // Refills the desktop's tree for AForm (or nothing), keeping the expanded objects, the focused
    // object and the scroll position, without the tree's focus and check events. A search text keeps
    // the matching nodes and their ancestors, all expanded.
    void Build(TVOZBaseForm* AForm, const UnicodeString& ASearchText);
    // The structure image of a node's object.
    [[nodiscard]] static Integer ImageIndexOf(TObject* AObject);

private:
    void AddForm(TVOZBaseForm* AForm);
    void AddItem(TVOZCustomVisualItem* AItem, TZOLTreeListNode* AParent);
    void AddControls(TVOZControls* AControls, TZOLTreeListNode* AParent);
    TZOLTreeListNode* AddNode(TZOLTreeListNode* AParent, TObject* AObject, const UnicodeString& AText,
                              Integer AImageIndex);
    void Filter(const UnicodeString& ASearchText);

    TOVIXSEDesignDesktop* FDesktop;
    std::vector<void*> FExpanded;
    bool FShowControls;
    bool FShowLayoutItems;
    TZOLTreeList* FTree;
};

// The expanded nodes of a tree while another form is shown.
class TOVIXSEDesignDesktopStructureState
{
public:
    TOVIXSEDesignDesktopStructureState() = delete;

    // The focused node's data, then the data of each expanded visible node.
    [[nodiscard]] static std::vector<void*> Save(TZOLTreeList* ATree);
    // Everything collapsed, the saved nodes expanded and the first focused; nothing for an empty list.
    static void Restore(TZOLTreeList* ATree, const std::vector<void*>& AList);
};
