/*
 * Shows the shell's folders as a tree and keeps the focused node and a path string in step. Each
 * folder node owns a TZOLShellFolder through its Data pointer: AddFolderNode hands it over and
 * NodeRemoving frees it. Children are fetched on demand by DoGetNodeChildren, with the
 * application's windows disabled meanwhile. SetPath turns a path into an item list and SelectPIDL
 * walks the tree to it, while DoFocusedNodeChanged writes the path back. Drive changes, F5,
 * options marked stocReload and the menu commands other than Open go through ReloadData, which
 * rebuilds the nodes and returns to the old path.
 */
#include "ZOL.UI.Controls.ShellTreeView.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.TreeList.ViewInfo.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Utils.Strings.h"

#include "OS.IconTheme.h"
#include "OS.Shell.h"
#include "OS.ShellFolders.h"
#include "UI.Focus.h"
#include "UI.Menus.h"

#include "RTL.Properties.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <filesystem>
#include <memory>

RTL_DEFINE_CLASS(TZOLShellTreeViewCustomOptions);
RTL_PUBLISH(TZOLShellTreeViewOptionsBehavior)
{
    using C = TZOLShellTreeViewOptionsBehavior;
    P.Property(u"AllowLibraryPaths", &C::AllowLibraryPaths, &C::SetAllowLibraryPaths).Default(false);
    P.Property(u"AutoCheckChildren", &C::AutoCheckChildren, &C::SetAutoCheckChildren).Default(false);
    P.Property(u"AutoCheckParents", &C::AutoCheckParents, &C::SetAutoCheckParents).Default(false);
    P.Property(u"SystemMenu", &C::SystemMenu, &C::SetSystemMenu).Default(false);
}
RTL_PUBLISH(TZOLShellTreeViewOptionsView)
{
    using C = TZOLShellTreeViewOptionsView;
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(zoAllBorders);
    P.Property(u"CheckBoxes", &C::CheckBoxes, &C::SetCheckBoxes).Default(false);
    P.Property(u"ShowFavorites", &C::ShowFavorites, &C::SetShowFavorites).Default(false);
    P.Property(u"ShowHidden", &C::ShowHidden, &C::SetShowHidden).Default(TZOLBoolean::Default);
}
RTL_DEFINE_CLASS(TZOLShellImageList);
RTL_DEFINE_CLASS(TZOLShellTreeViewSubClass);
RTL_PUBLISH(TZOLShellTreeView)
{
    using C = TZOLShellTreeView;
    P.Property(u"OptionsBehavior", &C::OptionsBehavior, &C::SetOptionsBehavior);
    P.Property(u"OptionsView", &C::OptionsView, &C::SetOptionsView);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleInplaceEdit", &C::StyleInplaceEdit, &C::SetStyleInplaceEdit);
    P.Property(u"StyleScrollBox", &C::StyleScrollBox, &C::SetStyleScrollBox);
    P.Property(u"OnFocusedNodeChanged", &C::GetOnFocusedNodeChanged, &C::SetOnFocusedNodeChanged);
    P.Property(u"OnNodeChecked", &C::GetOnNodeChecked, &C::SetOnNodeChecked);
    P.Property(u"OnSelectionChanged", &C::GetOnSelectionChanged, &C::SetOnSelectionChanged);
}

namespace {

constexpr Word VK_F5_KEY = 116;
// The file manager's bookmarks as a place of the namespace.
constexpr const char16_t* QuickAccessName = u"shell:::{679F85CB-0220-4080-B29B-5540CC05AAB6}";

// "/home/a/" becomes "/home/a"; the length test keeps the root "/" from turning into an empty
// string.
UnicodeString WithoutTrailingDelimiter(const UnicodeString& APath)
{
    return APath.size() > 1 && APath.back() == u'/' ? APath.substr(0, APath.size() - 1) : APath;
}

} // namespace

// ---- Options ----

TZOLShellTreeViewCustomOptions::TZOLShellTreeViewCustomOptions(TZOLShellTreeViewSubClass* AOwner,
                                                               TZOLTreeListCustomOptions* AWrapped)
    : FOwner(AOwner), FWrapped(AWrapped)
{
}

void TZOLShellTreeViewCustomOptions::BeginUpdate()
{
    // The wrapped options open last here and close first in EndUpdate, so the two update scopes
    // nest.
    inherited::BeginUpdate();
    FWrapped->BeginUpdate();
}

void TZOLShellTreeViewCustomOptions::EndUpdate()
{
    FWrapped->EndUpdate();
    inherited::EndUpdate();
}

void TZOLShellTreeViewCustomOptions::DoAssign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TZOLShellTreeViewCustomOptions*>(Source))
        FWrapped->Assign(Other->FWrapped);
    else
        inherited::DoAssign(Source);
}

void TZOLShellTreeViewCustomOptions::DoChanged(TZOLChanges AChanges)
{
    // Only changes that carry a stocReload bit rebuild the tree; others end here, because the
    // wrapped tree list options deal with their own.
    if ((AChanges.Bits() & stocReload.Bits()) && FOwner) FOwner->ReloadData();
}

bool TZOLShellTreeViewOptionsBehavior::AutoCheckChildren() const
{
    return Wrapped()->AutoCheckChildren();
}

void TZOLShellTreeViewOptionsBehavior::SetAutoCheckChildren(bool Value)
{
    Wrapped()->SetAutoCheckChildren(Value);
}

bool TZOLShellTreeViewOptionsBehavior::AutoCheckParents() const
{
    return Wrapped()->AutoCheckParents();
}

void TZOLShellTreeViewOptionsBehavior::SetAutoCheckParents(bool Value)
{
    Wrapped()->SetAutoCheckParents(Value);
}

void TZOLShellTreeViewOptionsBehavior::DoAssign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TZOLShellTreeViewOptionsBehavior*>(Source)) {
        zoUpdating(*this, [&] {
            SetAllowLibraryPaths(Other->AllowLibraryPaths());
            SetAutoCheckParents(Other->AutoCheckParents());
            SetAutoCheckChildren(Other->AutoCheckChildren());
            SetSystemMenu(Other->SystemMenu());
        });
        return;
    }
    inherited::DoAssign(Source);
}

TZOLTreeListOptionsBehavior* TZOLShellTreeViewOptionsBehavior::Wrapped() const
{
    // The cast holds because CreateShellOptionsBehavior passes the engine's OptionsBehavior() as
    // the wrapped object; another creator must pass the same type.
    return static_cast<TZOLTreeListOptionsBehavior*>(FWrapped);
}

TZOLBorders TZOLShellTreeViewOptionsView::Borders() const
{
    return Wrapped()->Borders();
}

void TZOLShellTreeViewOptionsView::SetBorders(TZOLBorders Value)
{
    Wrapped()->SetBorders(Value);
}

bool TZOLShellTreeViewOptionsView::CheckBoxes() const
{
    return Wrapped()->CheckBoxes();
}

void TZOLShellTreeViewOptionsView::SetCheckBoxes(bool Value)
{
    Wrapped()->SetCheckBoxes(Value);
}

void TZOLShellTreeViewOptionsView::SetShowHidden(TZOLBoolean Value)
{
    // Setting the same value again must not cost a full enumeration, since the change below ends
    // in ReloadData.
    if (FShowHidden == Value) return;
    FShowHidden = Value;
    Changed(stocReload);
}

bool TZOLShellTreeViewOptionsView::ShowsHidden() const
{
    // Default asks the system setting on each call, so the answer can differ between two reloads
    // without a change of the property.
    return FShowHidden == TZOLBoolean::Default ? zoShellShowsHiddenFiles() : FShowHidden == TZOLBoolean::True;
}

void TZOLShellTreeViewOptionsView::DoAssign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TZOLShellTreeViewOptionsView*>(Source)) {
        zoUpdating(*this, [&] {
            SetShowHidden(Other->ShowHidden());
            SetShowFavorites(Other->ShowFavorites());
        });
        return;
    }
    inherited::DoAssign(Source);
}

TZOLTreeListOptionsView* TZOLShellTreeViewOptionsView::Wrapped() const
{
    return static_cast<TZOLTreeListOptionsView*>(FWrapped);
}

// ---- Icons ----

namespace {

// These values index ShellIconPictures and are also the image indexes that GetIconIndex returns,
// so the enum and the table must keep the same order.
enum TShellIcon : Integer
{
    siFolder,
    siHome,
    siDisk,
    siVolume,
    siDesktop
};

struct TShellIconPicture
{
    const char16_t* ThemeName;
    TZOLPixel32 Colour;
};

constexpr TShellIconPicture ShellIconPictures[] = {{u"folder", {64, 190, 240, 255}},
                                                   {u"user-home", {220, 150, 60, 255}},
                                                   {u"drive-harddisk", {150, 150, 150, 255}},
                                                   {u"drive-removable-media", {120, 120, 120, 255}},
                                                   {u"user-desktop", {160, 130, 40, 255}}};

// A folder of ours: a tab and a body in the colour, with a darker outline.
std::unique_ptr<TZOLImage> DrawnFolder(TZOLPixel32 AColour, Integer ASize)
{
    std::vector<TZOLPixel32> Bits(size_t(ASize * ASize));
    const TZOLPixel32 Edge{Byte(AColour.B / 2), Byte(AColour.G / 2), Byte(AColour.R / 2), 255};
    // For a size of 16 the body starts at row 4 and ends before row 14, and the tab adds rows 2
    // and 3 in columns 1 to 8. Column 0 and column 15 stay unpainted.
    const Integer Top = ASize / 4, Bottom = ASize - ASize / 8, TabRight = ASize / 2;
    for (Integer Y = Top - ASize / 8; Y < Bottom; ++Y)
        for (Integer X = 1; X < ASize - 1; ++X) {
            if (Y < Top && X > TabRight) continue;
            // The last condition draws the body's top edge only to the right of the tab, so that
            // tab and body join without a line between them.
            const bool Outline = X == 1 || X == ASize - 2 || Y == Bottom - 1 || Y == Top - ASize / 8 ||
                                 (Y == Top && X > TabRight);
            Bits[size_t(Y * ASize + X)] = Outline ? Edge : AColour;
        }
    return std::unique_ptr<TZOLImage>(TZOLImage::Create(Bits.data(), ASize, ASize));
}

std::unique_ptr<TZOLImage> ShellIconImage(const TShellIconPicture& APicture, Integer ASize)
{
    if (const UnicodeString File = IconThemeFindFile(APicture.ThemeName, ASize); !File.empty()) {
        try {
            std::unique_ptr<TZOLImage> Image(TZOLImage::Create(File));
            // The theme may offer a file of another size, while the image list needs exactly
            // ASize. An Exception from loading or resizing ends in the drawn folder below.
            Image->Resize(ASize, ASize);
            return Image;
        } catch (const Exception&) {
            // A damaged theme file: our own picture instead.
        }
    }
    return DrawnFolder(APicture.Colour, ASize);
}

// The kind of the last item of an absolute list, 0 for the root's empty list.
Byte LastItemKind(PCItemIDList AList, Integer& ACount)
{
    ACount = 0;
    Byte Kind = 0;
    // Each item starts with its own length in two bytes, low byte first, and a zero length ends
    // the list. The bytes 20 and 0 therefore mean a step of 20 to the next item, whose third byte
    // is its kind. A null list is tested before anything is read and gives a count of 0.
    for (auto* Item = reinterpret_cast<const Byte*>(AList); AList && (Item[0] | (Item[1] << 8)) != 0;) {
        Kind = Item[2];
        ++ACount;
        Item += Item[0] | (Item[1] << 8);
    }
    return Kind;
}

} // namespace

TZOLShellImageList::TZOLShellImageList(TComponent* AOwner) : TCustomImageList(AOwner)
{
    // The size comes first, because Width() below decides how large the pictures are made.
    SetSize(16, 16);
    for (const TShellIconPicture& Picture : ShellIconPictures) {
        const std::unique_ptr<TZOLImage> Image = ShellIconImage(Picture, Width());
        const std::unique_ptr<TZOLBitmap> Bitmap(Image->ToBitmap(TAlphaFormat::afPremultiplied));
        // One slice per picture, added in table order, is what makes a TShellIcon value a valid
        // image index.
        ImageListAddSlices(this, Bitmap.get(), 1, 1);
    }
}

Integer TZOLShellImageList::GetIconIndex(const TZOLShellFolder* AFolder) const
{
    if (!AFolder) return siFolder;
    Integer Count = 0;
    const Byte Kind = LastItemKind(AFolder->FullPIDL(), Count);
    // Only a list of exactly one item, a place directly below the root, gets an icon by kind. The
    // empty list is the desktop; a folder inside the home place has two items and is a plain
    // folder whatever its last kind is.
    if (Count == 0) return siDesktop;
    if (Count > 1) return siFolder;
    switch (Kind) {
    case ShellItemHome:
        return siHome;
    case ShellItemFileSystem:
        return siDisk;
    case ShellItemVolume:
        return siVolume;
    default:
        return siFolder;
    }
}

// ---- Engine ----

TZOLShellTreeViewSubClass::TZOLShellTreeViewSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TZOLTreeListSubClass(AContainer)
{
}

TZOLShellTreeViewOptionsBehavior* TZOLShellTreeViewSubClass::CreateShellOptionsBehavior()
{
    return TZOLShellTreeViewOptionsBehavior::Create(this, OptionsBehavior());
}

TZOLShellTreeViewOptionsView* TZOLShellTreeViewSubClass::CreateShellOptionsView()
{
    return TZOLShellTreeViewOptionsView::Create(this, OptionsView());
}

void TZOLShellTreeViewSubClass::AfterConstruction()
{
    inherited::AfterConstruction();
    // Both wrappers must exist before anything can load nodes, since enumeration and GetNodePath
    // read them without a null test.
    FOptionsView = CreateShellOptionsView();
    FOptionsBehavior = CreateShellOptionsBehavior();
    FShellImageList = TZOLShellImageList::Create(nullptr);
    zoUpdating(*this, [&] {
        // The tree uses a single column without a caption, with its header hidden. Its index 0 is
        // the one that the incremental search and CreateFolder look in.
        Columns()->Add(u"");
        OptionsBehavior()->SetAutoBestFit(true);
        OptionsBehavior()->SetIncSearchColumnIndex(0);
        OptionsView()->Nodes()->SetImages(FShellImageList);
        OptionsView()->Columns()->SetVisible(false);
        OptionsView()->Columns()->SetAutoWidth(true);
        OptionsView()->Nodes()->SetGridLines({});
    });
    // Registered last, because a drive change calls ReloadData, which needs the options and the
    // image list made above.
    TZOLDriveManager::ListenerAdd(TZOLDriveManager::TCallback(this, &TZOLShellTreeViewSubClass::DriveChanged));
}

void TZOLShellTreeViewSubClass::BeforeDestruction()
{
    // Removed first, so that no drive change rebuilds a tree that is being taken down.
    TZOLDriveManager::ListenerRemove(TZOLDriveManager::TCallback(this, &TZOLShellTreeViewSubClass::DriveChanged));
    inherited::BeforeDestruction();
    // The node options still point at the image list, so they let go of it before it is deleted
    // below.
    OptionsView()->Nodes()->SetImages(nullptr);
    delete FContextMenu;
    delete FOptionsBehavior;
    delete FOptionsView;
    delete FShellImageList;
}

// The cast is unchecked: Data of a node in this tree may hold nothing but a TZOLShellFolder or
// null.
TZOLShellFolder* TZOLShellTreeViewSubClass::FolderOf(const TZOLTreeListNode* ANode)
{
    return ANode ? static_cast<TZOLShellFolder*>(ANode->Data) : nullptr;
}

TZOLTreeListNode* TZOLShellTreeViewSubClass::AddFolderNode(TZOLShellFolder* AFolder, TZOLTreeListNode* AParent)
{
    TZOLTreeListNode* Node = AParent->AddChildValues({AFolder->DisplayName()});
    // From here the node owns the folder, and NodeRemoving deletes it. Callers give up their
    // pointer with release().
    Node->Data = AFolder;
    // The children are not read yet; this flag only says that there are some, and
    // DoGetNodeChildren fetches them when they are asked for.
    Node->SetHasChildren(AFolder->HasSubFolders());
    Node->SetImageIndex(FShellImageList->GetIconIndex(AFolder));
    return Node;
}

void TZOLShellTreeViewSubClass::DoGetNodeChildren(TZOLTreeListNode* ANode)
{
    const auto Enumerate = [&] {
        if (ANode == GetRootNode())
            DoGetRootChildren();
        else
            DoGetPathChildren(ANode);
    };
    // Expanding a node during an enumeration can lead back here. The inner call just enumerates,
    // so the windows are disabled and enabled once, by the outermost call.
    if (FEnumerating) {
        Enumerate();
        return;
    }
    // Disabling the windows takes the focus away; it comes back once they are enabled again.
    const HWND Focus = GetFocus();
    TZOLModalWindowList Disabled;
    const auto Release = [&] {
        FEnumerating = false;
        TZOLApplication::EndModal(Disabled);
        // The window may have been destroyed during the enumeration, or may already have the focus
        // again; in both cases it is left alone.
        if (Focus && IsWindow(Focus) && GetFocus() != Focus) SetFocus(Focus);
    };
    TZOLApplication::BeginModal(Disabled);
    // While this is set DriveChanged does not reload, which would delete the node whose children
    // are being added.
    FEnumerating = true;
    try {
        Enumerate();
    } catch (...) {
        // The windows must be enabled again on failure as well, or the application would stay
        // blocked; the exception then goes on to the caller.
        Release();
        throw;
    }
    Release();
}

void TZOLShellTreeViewSubClass::DoGetRootChildren()
{
    TZOLTreeListNode* Root = GetRootNode();
    if (FOptionsView->ShowFavorites())
        if (PItemIDList List = zoShellParseDisplayName(TZOLApplication::GetHandle(), QuickAccessName)) {
            std::unique_ptr<TZOLShellFolder> Folder;
            try {
                Folder.reset(TZOLShellFolder::Create(List));
            } catch (const Exception&) {
                // A place that cannot be bound shows no node.
            }
            // Reached after a failed Create too, since the handler above swallows the Exception,
            // so the list is freed on both paths.
            ILFree(List);
            if (Folder) {
                FQuickAccessNode = AddFolderNode(Folder.release(), Root);
                // The state comes from ConfigLoad; the member keeps it for the case that the
                // settings are read before this node exists.
                FQuickAccessNode->SetExpanded(FQuickAccessExpanded);
            }
        }
    // The desktop node opens at once. A load that this sets off runs as a nested enumeration,
    // because FEnumerating is already set.
    AddFolderNode(TZOLShellFolder::Create(), Root)->SetExpanded(true);
}

void TZOLShellTreeViewSubClass::DoGetPathChildren(TZOLTreeListNode* ANode)
{
    TZOLShellFolder* Parent = FolderOf(ANode);
    if (!Parent) return;
    zoUpdating(*this, [&] {
        Parent->EnumChildren(nullptr, FOptionsView->ShowsHidden(), [&](PCItemIDList AChild) {
            std::unique_ptr<TZOLShellFolder> Folder(TZOLShellFolder::Create(Parent, AChild));
            // Children that are not file system folders are freed here by the unique_ptr; the
            // others pass to their node.
            if (Folder->IsFileSystemFolder()) AddFolderNode(Folder.release(), ANode);
        });
        TZOLTreeListNodeList* Children = ANode->Children();
        if (!Children || Children->Count() < 2) return;
        // The order is worked out on a copy, because SetIndex moves nodes within the very list
        // that is being read.
        std::vector<TZOLTreeListNode*> Sorted;
        for (Integer I = 0; I < Children->Count(); ++I)
            Sorted.push_back(Children->Items(I));
        // CompareIDs gives the shell's own order, and the stable sort leaves equal folders as they
        // were enumerated.
        std::stable_sort(Sorted.begin(), Sorted.end(), [&](TZOLTreeListNode* A, TZOLTreeListNode* B) {
            return FolderOf(A)->CompareIDs(FolderOf(A)->PIDL(), FolderOf(B)->PIDL()) < 0;
        });
        // Ascending positions never disturb a node already placed. With C, A, B in the list, A to
        // 0 gives A, C, B, then B to 1 gives A, B, C, and C is already at 2.
        for (Integer I = 0; I < Integer(Sorted.size()); ++I)
            Sorted[size_t(I)]->SetIndex(I);
    });
}

void TZOLShellTreeViewSubClass::NodeRemoving(TZOLTreeListNode* ANode)
{
    // Both remembered nodes are forgotten before the node goes, so ConfigSave and a menu click
    // that comes later test for null instead of using a dead node.
    if (ANode == FQuickAccessNode) FQuickAccessNode = nullptr;
    if (ANode == FContextNode) FContextNode = nullptr;
    delete FolderOf(ANode);
    // Cleared so that FolderOf returns null, not a deleted folder, for anything the inherited call
    // sets off.
    ANode->Data = nullptr;
    inherited::NodeRemoving(ANode);
}

UnicodeString TZOLShellTreeViewSubClass::GetNodePath(TZOLTreeListNode* ANode) const
{
    TZOLShellFolder* Folder = FolderOf(ANode);
    if (!Folder) return {};
    // A library is named by its parsing name, returned as it is, without an added delimiter.
    if (FOptionsBehavior->AllowLibraryPaths() && Folder->HasLibrarySources()) return Folder->ParsingName();
    const UnicodeString Path = Folder->Path();
    // An empty path stays empty and does not become "/"; ProcessContextPopup takes it as the sign
    // of a place outside the file system.
    return Path.empty() ? Path : zoIncludeTrailingPathDelimiter(Path);
}

void TZOLShellTreeViewSubClass::DoFocusedNodeChanged()
{
    // Updated before the inherited call, so that whatever it notifies already reads the new path.
    FPath = WithoutTrailingDelimiter(GetNodePath(FocusedNode()));
    inherited::DoFocusedNodeChanged();
}

void TZOLShellTreeViewSubClass::SetPath(const UnicodeString& APath)
{
    const UnicodeString Path = WithoutTrailingDelimiter(APath);
    // Asking for the current path does nothing, which is why ReloadData and CreateFolder clear
    // FPath before they call this.
    if (zoSameText(Path, FPath)) return;
    FPath = Path;
    // A folder that does not exist is reached as far as it goes: its nearest existing ancestor.
    std::filesystem::path Existing(UTF8Encode(Path));
    std::error_code Error;
    // With only "/home/a" present, "/home/a/x/y" loses y, then x, and stops. At "/" there is no
    // relative part left, so the loop ends there too. The error_code form returns false for an
    // unreadable path instead of throwing.
    while (Existing.has_relative_path() && !std::filesystem::is_directory(Existing, Error))
        Existing = Existing.parent_path();
    const UnicodeString Found = UTF8ToString(Existing.string());
    // A name like that of the bookmarks place has no directory above it and shrinks to nothing;
    // then the text is parsed as it was given.
    PItemIDList List = zoShellParseDisplayName(TZOLApplication::GetHandle(), Found.empty() ? Path : Found);
    if (!List) return;
    SelectPIDL(List);
    ILFree(List);
}

void TZOLShellTreeViewSubClass::SelectPIDL(PCItemIDList AList)
{
    TZOLTreeListNode* Root = GetRootNode();
    if (Root->GetChildrenCount() == 0) return;
    TInterfacePtr<IShellFolder> Desktop;
    if (Failed(SHGetDesktopFolder(Desktop))) return;
    const auto Same = [&](TZOLTreeListNode* ANode, PCItemIDList AWanted) {
        TZOLShellFolder* Folder = FolderOf(ANode);
        // The low 16 bits of the result hold a signed order: 0 means the same item, and 0xFFFF is
        // read as -1, a different one.
        return Folder && SmallInt(Word(Desktop->CompareIDs(0, Folder->FullPIDL(), AWanted))) == 0;
    };
    const auto ChildFor = [&](TZOLTreeListNode* AParent, PCItemIDList AWanted) -> TZOLTreeListNode* {
        for (Integer I = 0; I < AParent->GetChildrenCount(); ++I)
            if (Same(AParent->GetChild(I), AWanted)) return AParent->GetChild(I);
        return nullptr;
    };
    std::vector<PItemIDList> Stripped;
    PItemIDList Current = TPIDLHelper::Copy(AList);
    TZOLTreeListNode* Best = nullptr;
    // Looks for a start directly below the root, from the full list up through its parents, then
    // walks down again along the stripped lists, shortest first. For Home, a, b under the desktop
    // node, the three lists are stripped until the empty one matches the desktop; the way down is
    // then Home, Home a, Home a b.
    while (Current) {
        if (TZOLTreeListNode* Node = ChildFor(Root, Current)) {
            for (auto Step = Stripped.rbegin(); Step != Stripped.rend(); ++Step) {
                TZOLTreeListNode* Next = ChildFor(Node, *Step);
                // A folder that is missing from the tree ends the walk, and the deepest node
                // reached so far still counts.
                if (!Next) break;
                Node = Next;
            }
            // Strictly deeper, so of two starts that reach the same level the first one found
            // stays.
            if (!Best || Node->GetLevel() > Best->GetLevel()) Best = Node;
            if (Same(Best, AList)) break;
        }
        Stripped.push_back(Current);
        Current = TPIDLHelper::CopyParent(Current);
    }
    // After a break the current list has not joined Stripped and must be freed on its own; after a
    // full run it is null.
    TPIDLHelper::Free(Current);
    for (PItemIDList& List : Stripped)
        TPIDLHelper::Free(List);
    if (!Best) return;
    SetFocusedNode(Best);
    MakeTop(Best);
}

void TZOLShellTreeViewSubClass::ReloadData()
{
    // A copy, because deleting the nodes can move the focus, and DoFocusedNodeChanged would then
    // overwrite FPath.
    const UnicodeString Path = FPath;
    zoUpdating(*this, [&] {
        DeleteAll();
        // With its nodes gone the root has to claim children again, so that the load on demand
        // asks for them.
        GetRootNode()->SetHasChildren(true);
        GetRootNode()->LoadChildrenOnDemand();
        FPath.clear();
        if (!Path.empty()) SetPath(Path);
    });
}

void TZOLShellTreeViewSubClass::ProcessKeyDown(Word& AKey, TShiftState AShift)
{
    if (AKey == VK_F5_KEY) {
        ReloadData();
        return;
    }
    inherited::ProcessKeyDown(AKey, AShift);
}

// ---- New folders ----

void TZOLShellTreeViewSubClass::CreateNewFolder(const UnicodeString& ADefaultName)
{
    const UnicodeString& Caption = TZOLDialogsStrs::NewFolder();
    UnicodeString Name = ADefaultName;
    if (!TZOLInputQueryDialog::Execute(Caption, Caption, Name, nullptr)) return;
    // A name made only of spaces falls back to the default as well; closing the dialog without
    // accepting creates nothing.
    CreateFolder(zoTrim(Name).empty() ? UnicodeString(u"New folder") : Name);
}

void TZOLShellTreeViewSubClass::CreateFolder(const UnicodeString& AName)
{
    TZOLTreeListNode* Parent = FocusedNode();
    if (!Parent) return;
    zoUpdating(*this, [&] {
        UnicodeString Name = AName;
        TZOLTreeListNode* Same = nullptr;
        // The names already taken can be found only among loaded nodes, so the children come in
        // before the search.
        Parent->LoadChildrenOnDemand();
        // With "A" and "A (2)" present, the first pass makes "A (2)", the second "A (3)", which is
        // free. The number is always added to AName, so suffixes do not pile up.
        for (Integer Counter = 2; Parent->TryFindByText(Same, Name, 0, false); ++Counter)
            Name = AName + u" (" + IntToStr(Counter) + u")";
        const UnicodeString Folder = GetNodePath(Parent) + Name;
        std::error_code Error;
        // A failure is not reported here: SetPath below then finds no such directory and goes to
        // the nearest existing one above it.
        std::filesystem::create_directories(UTF8Encode(Folder), Error);
        // The parent's children are read afresh, so that the new folder has a node before SetPath
        // looks for it.
        Parent->DeleteChildren();
        Parent->SetHasChildren(true);
        Parent->LoadChildrenOnDemand();
        FPath.clear();
        SetPath(Folder);
    });
}

// ---- Context menu ----

namespace {

// The values index ContextCommandCaptions and travel in each item's Tag, so a new command needs
// its caption at the same place, and the loop in ProcessContextPopup runs up to the last one.
enum TContextCommand : Integer
{
    ccOpen,
    ccNewFolder,
    ccMoveToTrash,
    ccShowInFileManager
};

constexpr const char16_t* ContextCommandCaptions[] = {u"Open", u"New folder", u"Move to Trash",
                                                      u"Show in File Manager"};

} // namespace

void TZOLShellTreeViewSubClass::ProcessContextPopup(bool& AHandled)
{
    inherited::ProcessContextPopup(AHandled);
    if (AHandled || !FOptionsBehavior->SystemMenu()) return;
    TObject* Hit = HitTest()->HitObject;
    auto* Node = dynamic_cast<TZOLTreeListNode*>(Hit);
    // The hit object can be the node itself or the view info that draws it; both lead to the same
    // node.
    if (auto* ViewInfo = dynamic_cast<TZOLTreeListNodeViewInfo*>(Hit)) Node = ViewInfo->Node();
    if (!Node || !FolderOf(Node)) return;
    FContextNode = Node;
    // Created at the first use, kept for later ones and deleted in BeforeDestruction; only its
    // items are rebuilt each time.
    if (!FContextMenu) FContextMenu = TZOLPopupMenu::Create(nullptr);
    FContextMenu->SetStyle(StylePopupMenu());
    TMenuItem* Items = FContextMenu->Items();
    Items->Clear();
    const bool FileSystem = !GetNodePath(Node).empty();
    for (Integer Command = ccOpen; Command <= ccShowInFileManager; ++Command) {
        TMenuItem* Item = TMenuItem::Create(FContextMenu);
        Item->SetCaption(ContextCommandCaptions[Command]);
        Item->SetTag(Command);
        // Without a file system path only Open remains enabled, since the other commands work on
        // that path.
        Item->SetEnabled(Command == ccOpen || FileSystem);
        Item->OnClick = TNotifyEvent(this, &TZOLShellTreeViewSubClass::ContextMenuClick);
        Items->Add(Item);
    }
    AHandled = true;
    FContextMenu->PopupAtPoint(ClientToScreen(HitTest()->HitPoint));
}

void TZOLShellTreeViewSubClass::ContextMenuClick(TObject* Sender)
{
    TZOLTreeListNode* Node = FContextNode;
    // The tree may have been rebuilt since the menu was filled; NodeRemoving has then cleared the
    // node and the click does nothing.
    if (!Node) return;
    const UnicodeString Path = GetNodePath(Node);
    switch (static_cast<TMenuItem*>(Sender)->Tag()) {
    case ccOpen:
        // Expanding changes nothing on disk, so this returns without the reload that follows the
        // other commands.
        Node->SetExpanded(true);
        return;
    case ccNewFolder:
        SetFocusedNode(Node);
        CreateNewFolder(u"New folder");
        break;
    case ccMoveToTrash:
        (void)MoveToTrash(WithoutTrailingDelimiter(Path));
        break;
    case ccShowInFileManager:
        (void)ShellShowItems({WithoutTrailingDelimiter(Path)});
        break;
    default:
        return;
    }
    ReloadData();
}

// ---- Drives and settings ----

void TZOLShellTreeViewSubClass::DriveChanged(const TZOLDriveInfo&, bool)
{
    // A change that arrives during an enumeration is dropped, not queued.
    if (!FEnumerating) ReloadData();
}

void TZOLShellTreeViewSubClass::ConfigLoad(TZOLIniFile* ASettings, const UnicodeString& ASection,
                                           const UnicodeString& AItem)
{
    inherited::ConfigLoad(ASettings, ASection, AItem);
    if (!FOptionsView->ShowFavorites()) return;
    // A missing key means expanded, and ConfigSave relies on this default.
    FQuickAccessExpanded = ASettings->ReadBool(ASection, AItem + u".QuickAccessExpanded", true);
    if (FQuickAccessNode) FQuickAccessNode->SetExpanded(FQuickAccessExpanded);
}

void TZOLShellTreeViewSubClass::ConfigSave(TZOLIniFile* ASettings, const UnicodeString& ASection,
                                           const UnicodeString& AItem)
{
    inherited::ConfigSave(ASettings, ASection, AItem);
    if (!FOptionsView->ShowFavorites()) return;
    // Without a node, for instance when the place could not be bound, the state last loaded is
    // written back unchanged.
    const bool Expanded = FQuickAccessNode ? FQuickAccessNode->Expanded() : FQuickAccessExpanded;
    const UnicodeString Key = AItem + u".QuickAccessExpanded";
    // Only the collapsed state is stored; the expanded one removes the key, which ConfigLoad reads
    // as true.
    if (Expanded)
        ASettings->DeleteKey(ASection, Key);
    else
        ASettings->WriteBool(ASection, Key, false);
}

// ---- Control ----

TZOLCompoundControlSubClass* TZOLShellTreeView::CreateSubClass()
{
    return TZOLShellTreeViewSubClass::Create(this);
}
