#pragma once

// The grouping tree: a library's rows grouped level by level, one node per distinct value, filled lazily
// by a grouping-tree provider. The tree knows no levels: the provider adds a node's children when they
// are first asked for, sorts them, and turns a node's path of values back into filter conditions.
//
// Threads: one recursive lock per tree ("GroupingTree") guards every node. BeginUpdate and EndUpdate of
// any node enter and leave it, and every operation that reads or changes children holds it, so a
// population running on a pool thread makes the main thread wait until it is done.

#include "JEB.Core.h"

#include "ZOL.Listeners.h"

#include <unordered_map>

class TJEBGroupingTree;
class TJEBGroupingTreeNode;
class TJEBGroupingTreeNodes;
class TZOLCriticalSection;

// A node's value: never without a field; the hash is the field's hash of the value.
struct TJEBGroupingTreeNodeValue
{
    TJEBField* Field = nullptr;
    Variant Value;
    Cardinal Hash = 0;

    [[nodiscard]] static TJEBGroupingTreeNodeValue Create(TJEBField* AField, const Variant& AValue);
    void Clear() { *this = {}; }
    friend bool operator==(const TJEBGroupingTreeNodeValue& A, const TJEBGroupingTreeNodeValue& B)
    {
        return A.Field == B.Field && A.Hash == B.Hash && A.Value == B.Value;
    }
};

class TJEBGroupingTreeNodeValues : public TZOLListOf<TJEBGroupingTreeNodeValue>
{
    RTL_CLASS(TJEBGroupingTreeNodeValues, TZOLListOf<TJEBGroupingTreeNodeValue>)
public:
    TJEBGroupingTreeNodeValues() = default;
};

struct IJEBGroupingTreeDataProviderListener : public IInterface
{
    RTL_INTERFACE(IJEBGroupingTreeDataProviderListener, IInterface, "{6B1D0F0E-52A4-4E61-8F36-0C4B3A7E9D21}")
    virtual void DataProviderChanged() = 0;
};

// What fills a grouping tree. PopulateNode and SortChildren run under the tree's lock.
struct IJEBGroupingTreeDataProvider : public IInterface
{
    RTL_INTERFACE(IJEBGroupingTreeDataProvider, IInterface, "{C8E3A6B2-1F4D-4B59-A0E7-93D2F6C14B58}")
    virtual void ConfigLoad(const TZOLXMLNode* ANode) = 0;
    virtual void ConfigSave(TZOLXMLNode* ANode) = 0;
    virtual void AddListener(IJEBGroupingTreeDataProviderListener* AListener) = 0;
    virtual void RemoveListener(IJEBGroupingTreeDataProviderListener* AListener) = 0;
    // Adds to AGroup the conditions that select the rows of the node whose path is AValues (the node's
    // own value first).
    virtual void BuildNodeFilter(TJEBFieldFilterGroup* AGroup, const TJEBGroupingTreeNodeValues* AValues,
                                 bool AExcludeChildren) = 0;
    [[nodiscard]] virtual bool ShowAllAtRoot() = 0;
    [[nodiscard]] virtual bool UsesAnyField(const TJEBFields* AFields) = 0;
    [[nodiscard]] virtual TJEBField* GetAlphabeticIndexField() = 0;
    [[nodiscard]] virtual bool IsEmpty() = 0;
    virtual void PopulateNode(TJEBGroupingTreeNode* ANode) = 0;
    virtual void SortChildren(TJEBGroupingTreeNode* ANode) = 0;
};

class TJEBGroupingTreeNode : public TObject
{
    RTL_CLASS(TJEBGroupingTreeNode, TObject)
public:
    TJEBGroupingTreeNode(TJEBGroupingTree* ATree, TJEBGroupingTreeNode* AParent);
    ~TJEBGroupingTreeNode() override;
    TJEBGroupingTreeNode(const TJEBGroupingTreeNode&) = delete;
    TJEBGroupingTreeNode& operator=(const TJEBGroupingTreeNode&) = delete;

    void BeforeDestruction() override;

    virtual void Populate();
    // Empties the value and frees the children; the hints, PathNode and ImageIndex stay.
    virtual void Clear();
    // Enter and leave the tree's lock.
    virtual void BeginUpdate();
    virtual void EndUpdate();

    // The child of that field, value and delimiter, added when there is none.
    TJEBGroupingTreeNode* AddChild(TJEBField* AField, const Variant& AValue, Char APathDelimiter = u'\\');
    // Populated and sorted on first use.
    [[nodiscard]] TJEBGroupingTreeNodes* GetChildren();
    [[nodiscard]] bool HasChildren();
    [[nodiscard]] bool IsPopulated() { return !HasChildren() || FChildren; }
    [[nodiscard]] bool IsRoot() const noexcept { return FParent == nullptr; }
    [[nodiscard]] bool IsFolderNode() const;
    [[nodiscard]] Integer Level() const { return FParent ? FParent->Level() + 1 : -1; }
    [[nodiscard]] Integer GetImageIndex() const;
    [[nodiscard]] UnicodeString GetDisplayText() const;

    // The node's value, then its ancestors' up to the first path node (the root excluded).
    void CollectPath(TJEBGroupingTreeNodeValues* AValues);
    // The provider's conditions for this node's rows; the tree must have a provider.
    void BuildFilter(TJEBFieldFilterGroup* AGroup, bool AExcludeChildren);
    // The child of that value; for a file-name field the folder node holding the file, at any depth.
    [[nodiscard]] TJEBGroupingTreeNode* FindNode(TJEBField* AField, const Variant& AValue);
    // The node whose path text, below this node, is APath (ignoring case).
    [[nodiscard]] TJEBGroupingTreeNode* FindNodeByPath(UnicodeStringView APath);
    // Merges chains of folder nodes without rows of their own.
    void Pack();
    // The path text: the ancestors' parts, then the value as text and the delimiter ("Abba\Gold\").
    [[nodiscard]] UnicodeString ToString() const override;

    [[nodiscard]] TJEBGroupingTreeNodes* Children() const noexcept { return FChildren; }
    [[nodiscard]] Char PathDelimiter() const noexcept { return FPathDelimiter; }
    [[nodiscard]] const UnicodeString& Caption() const noexcept { return FCaption; }
    void SetCaption(UnicodeStringView AValue) { FCaption = AValue; }
    [[nodiscard]] bool HasChildrenHint() const noexcept { return FHasChildrenHint; }
    void SetHasChildrenHint(bool AValue) { FHasChildrenHint = AValue; }
    [[nodiscard]] bool HasOwnRows() const noexcept { return FHasOwnRows; }
    void SetHasOwnRows(bool AValue) { FHasOwnRows = AValue; }
    [[nodiscard]] Integer ImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(Integer AValue) { FImageIndex = AValue; }
    [[nodiscard]] TJEBGroupingTree* Tree() const noexcept { return FTree; }
    [[nodiscard]] TJEBGroupingTreeNode* Parent() const noexcept { return FParent; }
    [[nodiscard]] bool Sorted() const noexcept { return FSorted; }
    [[nodiscard]] bool PathNode() const noexcept { return FPathNode; }
    void SetPathNode(bool AValue) { FPathNode = AValue; }
    [[nodiscard]] const TJEBGroupingTreeNodeValue& Value() const noexcept { return FValue; }

protected:
    TJEBGroupingTreeNodes* FChildren = nullptr;

private:
    friend class TJEBGroupingTree;

    // The text of the value followed by the delimiter, as paths hold it.
    [[nodiscard]] UnicodeString PathPart() const;
    void CreateChildren();
    void MergeWithOnlyChild();
    // The existing child that AddChild would return, or nil.
    [[nodiscard]] TJEBGroupingTreeNode* FindChild(const TJEBGroupingTreeNodeValue& AValue,
                                                  Char APathDelimiter);

    Char FPathDelimiter = u'\\';
    UnicodeString FCaption;
    bool FHasChildrenHint = false;
    bool FHasOwnRows = false;
    Integer FImageIndex = -1;
    TJEBGroupingTree* FTree;
    TJEBGroupingTreeNode* FParent;
    bool FSorted = false;
    bool FPathNode = false;
    TJEBGroupingTreeNodeValue FValue;
    // The children by hash, kept once a node has many, so that adding stays fast; rebuilt when it no
    // longer counts the children.
    std::unique_ptr<std::unordered_multimap<Cardinal, TJEBGroupingTreeNode*>> FChildIndex;
};

class TJEBGroupingTreeNodes : public TZOLObjectListOf<TJEBGroupingTreeNode>
{
    RTL_CLASS(TJEBGroupingTreeNodes, TZOLObjectListOf<TJEBGroupingTreeNode>)
public:
    TJEBGroupingTreeNodes() : inherited(true) {}
};

// The sorted distinct index characters of the first level.
class TJEBGroupingTreeAlphabeticIndex : public TZOLListOf<Char>
{
    RTL_CLASS(TJEBGroupingTreeAlphabeticIndex, TZOLListOf<Char>)
public:
    TJEBGroupingTreeAlphabeticIndex() = default;

    void Build(TJEBGroupingTreeNode* ARoot);
};

// The tree is its own root.
class TJEBGroupingTree : public TJEBGroupingTreeNode
{
    RTL_CLASS(TJEBGroupingTree, TJEBGroupingTreeNode)
public:
    TJEBGroupingTree();
    ~TJEBGroupingTree() override;

    // The first level from the provider, folder chains packed, then the alphabetic index.
    void Populate() override;
    [[nodiscard]] bool ShowAllAtRoot();
    // Clear, then the first level again.
    void Rebuild();

    [[nodiscard]] TJEBGroupingTreeAlphabeticIndex* AlphabeticIndex() const noexcept
    {
        return FAlphabeticIndex;
    }
    [[nodiscard]] bool PackEmptyLevels() const noexcept { return FPackEmptyLevels; }
    void SetPackEmptyLevels(bool AValue) { FPackEmptyLevels = AValue; }
    [[nodiscard]] TZOLCriticalSection* Lock() const noexcept { return FLock; }
    [[nodiscard]] IJEBGroupingTreeDataProvider* DataProvider() const noexcept { return FDataProvider.get(); }
    // Only while no population runs.
    void SetDataProvider(TInterfacePtr<IJEBGroupingTreeDataProvider> AValue)
    {
        FDataProvider = std::move(AValue);
    }

private:
    TJEBGroupingTreeAlphabeticIndex* FAlphabeticIndex;
    bool FPackEmptyLevels = true;
    TZOLCriticalSection* FLock;
    TInterfacePtr<IJEBGroupingTreeDataProvider> FDataProvider;
};

// The base of grouping-tree providers: children sorted by their texts, listeners told of changes.
class TJEBGroupingTreeCustomDataProvider : public TImplements<TInterfacedObject, IJEBGroupingTreeDataProvider>
{
    RTL_CLASS(TJEBGroupingTreeCustomDataProvider, TInterfacedObject)
public:
    using TVirtualConstructor = TConstructorArgs<TJEBDataProvider*>;

    explicit TJEBGroupingTreeCustomDataProvider(TJEBDataProvider* ADataProvider);
    ~TJEBGroupingTreeCustomDataProvider() override;

    void ConfigLoad(const TZOLXMLNode*) override {}
    void ConfigSave(TZOLXMLNode*) override {}
    void AddListener(IJEBGroupingTreeDataProviderListener* AListener) override { FListeners->Add(AListener); }
    void RemoveListener(IJEBGroupingTreeDataProviderListener* AListener) override
    {
        FListeners->Remove(AListener);
    }
    [[nodiscard]] TJEBField* GetAlphabeticIndexField() override { return nullptr; }
    // By Caption, or the display text of the value, naturally and ignoring case.
    void SortChildren(TJEBGroupingTreeNode* ANode) override;

    [[nodiscard]] TJEBDataProvider* DataProvider() const noexcept { return FDataProvider; }
    [[nodiscard]] TZOLListenerList* Listeners() const noexcept { return FListeners; }

protected:
    // Tells every listener.
    void Changed();

private:
    TJEBDataProvider* FDataProvider;
    TZOLListenerList* FListeners;
};
