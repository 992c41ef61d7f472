#pragma once

// The editing operations on the designed skin's objects: each family answers whether it can act (the
// commands enable or show themselves by it) and acts, returning the new or changed object, or nothing
// when it cannot. Objects are skin forms, skin controls and layout items. GUI thread only.

#include "RTL.Strings.h"
#include "RTL.Types.h"

#include <vector>

class TComponent;
class TObject;
class TVOZBaseForm;
class TVOZLayoutCustomItem;
class TVOZScene;
class TZOLTreeListNode;

class TOVIXSEHelper
{
public:
    TOVIXSEHelper() = delete;

    // The editor reads every project version and the two oldest skin formats, and nothing else.
    static void RegisterSkinFormats();
};

// Layout item kinds: 0 container, 1 texture, 2 tabbed group, 3 split view, 4 scroll view, 5 dock site,
// 6 root view.
class TOVIXSELayoutHelper
{
public:
    TOVIXSELayoutHelper() = delete;

    static constexpr Integer KindCount = 7;

    // The object itself for a layout item, the form layout for a skin form, else nothing.
    [[nodiscard]] static TVOZLayoutCustomItem* LayoutTarget(TObject* AObject);
    [[nodiscard]] static bool CanAdd(TObject* AObject, Integer AKind);
    // A split view comes with two client containers.
    static TVOZLayoutCustomItem* Add(TObject* AObject, Integer AKind);
    [[nodiscard]] static bool CanGroup(TObject* AObject);
    // The target moves into a new item at its place, which takes its alignment.
    static TVOZLayoutCustomItem* Group(TObject* AObject);
};

class TOVIXSEDeletionHelper
{
public:
    TOVIXSEDeletionHelper() = delete;
    [[nodiscard]] static bool CanDelete(TObject* AObject);
};

class TOVIXSECloneHelper
{
public:
    TOVIXSECloneHelper() = delete;
    [[nodiscard]] static bool CanClone(TObject* AObject);
    // A copy beside the source (8 pixels off while OffsetClonnedElements is on), with its properties,
    // bindings and children.
    static TComponent* Clone(TObject* AObject);
};

class TOVIXSEAdjustToTextureHelper
{
public:
    TOVIXSEAdjustToTextureHelper() = delete;
    [[nodiscard]] static bool CanAdjust(TObject* AObject);
    static void Execute(TObject* AObject);
};

// The structure tree's drag sorting; nodes carry their objects as data. Modes: 0 before the target, 1
// after it, 2 into it.
class TOVIXSEDragDropHelper
{
public:
    TOVIXSEDragDropHelper() = delete;

    [[nodiscard]] static bool CanDrop(TZOLTreeListNode* ASource, TZOLTreeListNode* ATarget, Integer AMode);
    static void Drop(TZOLTreeListNode* ASource, TZOLTreeListNode* ATarget, Integer AMode);
    // The index the source takes among its siblings.
    [[nodiscard]] static Integer DropIndex(Integer ASourceIndex, Integer ATargetIndex, Integer AMode,
                                           Integer AIntoIndex);
};

class TOVIXSEFormsHelper
{
public:
    TOVIXSEFormsHelper() = delete;

    // A new scene of the skin, dependent on its first form, with a client container "<name>Client".
    static TVOZScene* CreateForm(const UnicodeString& AName);
    // Its dependent forms take its master form.
    static void DeleteForm(TVOZBaseForm* AForm);
    // The skin's own forms, in the order of the engine's form list; the editor's built-in forms are not.
    [[nodiscard]] static std::vector<TVOZBaseForm*> OwnForms();
};

// Cloned elements are placed 8 pixels off their source.
inline bool OffsetClonnedElements = true;
