#pragma once

// The grouping-tree provider of every library view: levels of fields, each with a sort direction, and a
// condition group that restricts the whole tree. Date-time, duration and file-size values fall into named
// ranges and file names become nested folder nodes, through field helpers found by the field's class.

#include "JEB.Core.Fields.h"
#include "JEB.GroupingTree.h"

#include "ZOL.Generics.HashSet.h"

#include <memory>
#include <vector>

// Makes the children of one node from the values of one field, and turns a node value back into a
// condition. Lives for one population or one filter build.
class TJEBGroupingTreeFieldHelper : public TObject
{
    RTL_CLASS(TJEBGroupingTreeFieldHelper, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TJEBField*, TJEBGroupingTreeNode*>;

    // ANode is the parent of the children to add; nil when only filters are built.
    TJEBGroupingTreeFieldHelper(TJEBField* AField, TJEBGroupingTreeNode* ANode);

    virtual void AddValue(const Variant& AValue);
    virtual void BuildFilter(TJEBFieldFilterGroup* AGroup, const Variant& AValue, bool AExcludeChildren);
    [[nodiscard]] virtual UnicodeString GetDisplayText(const Variant& AValue) const;

    [[nodiscard]] bool HasChildren() const noexcept { return FHasChildren; }
    void SetHasChildren(bool AValue) { FHasChildren = AValue; }

protected:
    TJEBField* FField;
    TJEBGroupingTreeNode* FNode;
    bool FHasChildren = false;
};

using TJEBGroupingTreeFieldHelperClass = TClassOf<TJEBGroupingTreeFieldHelper>;

// Values fall into the first range that holds them (low <= value < high); a child's value is the index
// of its range and its text the range's name. A value in no range adds nothing.
class TJEBGroupingTreeRangedFieldHelper : public TJEBGroupingTreeFieldHelper
{
    RTL_CLASS(TJEBGroupingTreeRangedFieldHelper, TJEBGroupingTreeFieldHelper)
public:
    struct TRange
    {
        Variant Low;
        Variant High;
        UnicodeString Name;
    };

    using TJEBGroupingTreeFieldHelper::TJEBGroupingTreeFieldHelper;

    void AddValue(const Variant& AValue) override;
    void BuildFilter(TJEBFieldFilterGroup* AGroup, const Variant& AValue, bool AExcludeChildren) override;
    [[nodiscard]] UnicodeString GetDisplayText(const Variant& AValue) const override;

    [[nodiscard]] Integer RangeCount() const { return Integer(FRanges.size()); }
    [[nodiscard]] const TRange& Ranges(Integer AIndex) const { return FRanges[size_t(AIndex)]; }

protected:
    void AddRange(const Variant& ALow, const Variant& AHigh, UnicodeStringView AName);

private:
    std::vector<TRange> FRanges;
};

// Today, yesterday, this week, this month, the earlier months of this year, five years, then the rest;
// built from the clock at construction.
class TJEBGroupingTreeDateTimeRangedFieldHelper : public TJEBGroupingTreeRangedFieldHelper
{
    RTL_CLASS(TJEBGroupingTreeDateTimeRangedFieldHelper, TJEBGroupingTreeRangedFieldHelper)
public:
    using TClock = TDateTime (*)();

    TJEBGroupingTreeDateTimeRangedFieldHelper(TJEBField* AField, TJEBGroupingTreeNode* ANode);

    // The local time the ranges are built from; nil restores the system's clock.
    static void SetClock(TClock AClock);
};

// Seconds: below one minute, 1 to 10, 10 to 30, 30 to 60 and above 60 minutes.
class TJEBGroupingTreeDurationFieldHelper : public TJEBGroupingTreeRangedFieldHelper
{
    RTL_CLASS(TJEBGroupingTreeDurationFieldHelper, TJEBGroupingTreeRangedFieldHelper)
public:
    TJEBGroupingTreeDurationFieldHelper(TJEBField* AField, TJEBGroupingTreeNode* ANode);
};

// Bytes: up to 3, 3 to 10, 10 to 50, 50 to 100 and above 100 megabytes.
class TJEBGroupingTreeFileSizeFieldHelper : public TJEBGroupingTreeRangedFieldHelper
{
    RTL_CLASS(TJEBGroupingTreeFileSizeFieldHelper, TJEBGroupingTreeRangedFieldHelper)
public:
    TJEBGroupingTreeFileSizeFieldHelper(TJEBField* AField, TJEBGroupingTreeNode* ANode);
};

// A file name adds its folders as a chain of folder nodes below the parent, each keyed by its path up to
// its delimiter; a node's filter selects the rows whose names begin with its folder.
class TJEBGroupingTreeFileNameFieldHelper : public TJEBGroupingTreeFieldHelper
{
    RTL_CLASS(TJEBGroupingTreeFileNameFieldHelper, TJEBGroupingTreeFieldHelper)
public:
    using TJEBGroupingTreeFieldHelper::TJEBGroupingTreeFieldHelper;

    void AddValue(const Variant& AValue) override;
    void BuildFilter(TJEBFieldFilterGroup* AGroup, const Variant& AValue, bool AExcludeChildren) override;

private:
    std::unique_ptr<TZOLStringSet> FFolders{TZOLStringSet::Create()};
};

// The helper classes by field class.
class TJEBGroupingTreeFieldHelpers
{
public:
    TJEBGroupingTreeFieldHelpers() = delete;

    // The helper registered for the field's class or its nearest ancestor, else the plain helper.
    [[nodiscard]] static TJEBGroupingTreeFieldHelperClass GetHelperClass(const TJEBField* AField);
    [[nodiscard]] static TJEBGroupingTreeFieldHelper* CreateHelper(TJEBField* AField, TJEBGroupingTreeNode* ANode);
    [[nodiscard]] static bool IsRanged(const TJEBField* AField);
    static void AddCondition(TJEBFieldFilterGroup* AGroup, const TJEBGroupingTreeNodeValue& AValue,
                             bool AExcludeChildren);
};

class TJEBGroupingTreeDataStandardProvider : public TJEBGroupingTreeCustomDataProvider
{
    RTL_CLASS(TJEBGroupingTreeDataStandardProvider, TJEBGroupingTreeCustomDataProvider)
public:
    explicit TJEBGroupingTreeDataStandardProvider(TJEBDataProvider* ADataProvider);
    ~TJEBGroupingTreeDataStandardProvider() override;

    void BuildNodeFilter(TJEBFieldFilterGroup* AGroup, const TJEBGroupingTreeNodeValues* AValues,
                         bool AExcludeChildren) override;
    // "fields" with one "field" or "calcField" per level, and "filter"; each only when not empty.
    void ConfigLoad(const TZOLXMLNode* ANode) override;
    void ConfigSave(TZOLXMLNode* ANode) override;
    [[nodiscard]] bool ShowAllAtRoot() override { return true; }
    [[nodiscard]] bool UsesAnyField(const TJEBFields* AFields) override;
    // Level 0's field, unless it falls into ranges.
    [[nodiscard]] TJEBField* GetAlphabeticIndexField() override;
    [[nodiscard]] bool IsEmpty() override;
    void PopulateNode(TJEBGroupingTreeNode* ANode) override;
    void SortChildren(TJEBGroupingTreeNode* ANode) override;

    // A nil field is ignored.
    void AddLevel(TJEBField* AField, TZOLSortDirection ADirection);
    void ClearLevels();
    [[nodiscard]] Integer LevelCount() const { return FLevels->Count(); }
    [[nodiscard]] TJEBField* Levels(Integer AIndex) const { return FLevels->Items(AIndex); }
    [[nodiscard]] TZOLSortDirection SortDirections(Integer AIndex) const { return FSortDirections[size_t(AIndex)]; }
    [[nodiscard]] const TJEBFields* GetLevels() const noexcept { return FLevels; }
    [[nodiscard]] TJEBFieldFilterGroup* ConditionGroup() const noexcept { return FConditionGroup; }

private:
    void LevelsChanged(TObject* Sender, TJEBField* const& Item, TCollectionNotification Action);
    void ConditionGroupChanged(TObject* Sender);

    TJEBFields* FCalcFields;
    TJEBFields* FLevels;
    std::vector<TZOLSortDirection> FSortDirections;
    TJEBFieldFilterGroup* FConditionGroup;
};
