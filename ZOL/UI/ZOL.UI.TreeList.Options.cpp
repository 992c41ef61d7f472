/*
 * Holds the tree list's option groups: their published properties, how one group is copied to
 * another, and the setters that report a change. A setter returns early on an equal value, stores
 * a new one and notifies the listener with the smallest refresh that suits it, or calls the
 * listener directly for a full refresh or a cleared selection. The published lists also decide
 * what DoAssign copies. The view options own two nested groups that share their listener, and the
 * image options follow an image list they do not own.
 */
#include "ZOL.UI.TreeList.Options.h"

#include "UI.ImageList.h"

#include "RTL.Properties.h"

RTL_DEFINE_CLASS(TZOLTreeListCustomOptions);
RTL_PUBLISH(TZOLTreeListCustomOptionsImage)
{
    using C = TZOLTreeListCustomOptionsImage;
    P.Property(u"Images", &C::Images, &C::SetImages);
}
RTL_PUBLISH(TZOLTreeListOptionsBehavior)
{
    using C = TZOLTreeListOptionsBehavior;
    P.Property(u"AllowDefocus", &C::AllowDefocus, &C::SetAllowDefocus).Default(true);
    P.Property(u"AutoBestFit", &C::AutoBestFit, &C::SetAutoBestFit).Default(false);
    P.Property(u"AutoCheckChildren", &C::AutoCheckChildren, &C::SetAutoCheckChildren).Default(false);
    P.Property(u"AutoCheckParents", &C::AutoCheckParents, &C::SetAutoCheckParents).Default(false);
    P.Property(u"CellHints", &C::CellHints, &C::SetCellHints).Default(true);
    P.Property(u"Deleting", &C::Deleting, &C::SetDeleting).Default(false);
    P.Property(u"DragSorting", &C::DragSorting, &C::SetDragSorting).Default(false);
    P.Property(u"DragSortingAllowChangeLevel", &C::DragSortingAllowChangeLevel,
               &C::SetDragSortingAllowChangeLevel)
        .Default(false);
    P.Property(u"DropSource", &C::DropSource, &C::SetDropSource).Default(false);
    P.Property(u"DropTarget", &C::DropTarget, &C::SetDropTarget).Default(false);
    P.Property(u"DropTargetAllowCreateLevel", &C::DropTargetAllowCreateLevel,
               &C::SetDropTargetAllowCreateLevel)
        .Default(false);
    P.Property(u"Editing", &C::Editing, &C::SetEditing).Default(false);
    // Counts only while Editing is on. In the two single-click modes a click on a cell's text is
    // used up by the editor, so a double click there does not expand the node.
    P.Property(u"EditingStartingMode", &C::EditingStartingMode, &C::SetEditingStartingMode)
        .Default(TZOLTreeListStartEditingMode::esmOnDoubleClick);
    P.Property(u"Groups", &C::Groups, &C::SetGroups).Default(false);
    P.Property(u"GroupsAllowCollapse", &C::GroupsAllowCollapse, &C::SetGroupsAllowCollapse).Default(false);
    P.Property(u"GroupsFocus", &C::GroupsFocus, &C::SetGroupsFocus).Default(true);
    // While this is off, a click on an expanded group focuses the group's first node instead.
    P.Property(u"GroupsFocusOnClick", &C::GroupsFocusOnClick, &C::SetGroupsFocusOnClick).Default(false);
    P.Property(u"HotTrack", &C::HotTrack, &C::SetHotTrack).Default(false);
    P.Property(u"IncSearchAutoSelect", &C::IncSearchAutoSelect, &C::SetIncSearchAutoSelect).Default(true);
    // A position among the visible columns in drawing order, not a column index. Negative values
    // switch the incremental search off.
    P.Property(u"IncSearchColumnIndex", &C::IncSearchColumnIndex, &C::SetIncSearchColumnIndex).Default(-1);
    P.Property(u"IncSearchMode", &C::IncSearchMode, &C::SetIncSearchMode)
        .Default(TZOLIncrementalSearchMode::ismSearch);
    // 0 keeps the number of lines the wheel helper reports; a positive value replaces it for
    // vertical scrolling.
    P.Property(u"MouseWheelScrollLines", &C::MouseWheelScrollLines, &C::SetMouseWheelScrollLines).Default(0);
    P.Property(u"SortingMode", &C::SortingMode, &C::SetSortingMode)
        .Default(TZOLTreeListSortingMode::tlsmMulti);
    P.Property(u"SortingUseMultithreading", &C::SortingUseMultithreading, &C::SetSortingUseMultithreading)
        .Default(true);
}
RTL_PUBLISH(TZOLTreeListOptionsCustomizing)
{
    using C = TZOLTreeListOptionsCustomizing;
    P.Property(u"ColumnOrder", &C::ColumnOrder, &C::SetColumnOrder).Default(false);
    P.Property(u"ColumnVisibility", &C::ColumnVisibility, &C::SetColumnVisibility).Default(false);
    P.Property(u"ColumnWidth", &C::ColumnWidth, &C::SetColumnWidth).Default(true);
}
RTL_PUBLISH(TZOLTreeListOptionsSelection)
{
    using C = TZOLTreeListOptionsSelection;
    P.Property(u"FocusCell", &C::FocusCell, &C::SetFocusCell).Default(false);
    P.Property(u"MultiSelect", &C::MultiSelect, &C::SetMultiSelect).Default(false);
}
RTL_PUBLISH(TZOLTreeListOptionsViewColumns)
{
    using C = TZOLTreeListOptionsViewColumns;
    P.Property(u"AutoWidth", &C::AutoWidth, &C::SetAutoWidth).Default(false);
    P.Property(u"Height", &C::Height, &C::SetHeight).Default(0);
    P.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
}
RTL_PUBLISH(TZOLTreeListOptionsViewNodes)
{
    using C = TZOLTreeListOptionsViewNodes;
    P.Property(u"GridLines", &C::GridLines, &C::SetGridLines)
        .Default(
            TZOLTreeListGridLines{TZOLTreeListGridLine::tlglVertical, TZOLTreeListGridLine::tlglHorzontal});
    P.Property(u"Height", &C::Height, &C::SetHeight).Default(0);
    P.Property(u"ImageAlignment", &C::ImageAlignment, &C::SetImageAlignment)
        .Default(TAlignment::taLeftJustify);
}
RTL_PUBLISH(TZOLTreeListOptionsView)
{
    using C = TZOLTreeListOptionsView;
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(zoAllBorders);
    P.Property(u"CheckBoxes", &C::CheckBoxes, &C::SetCheckBoxes).Default(false);
    // A nested group, like Nodes below. DoAssign hands it over as an object through the property's
    // setter.
    P.Property(u"Columns", &C::Columns, &C::SetColumns);
    P.Property(u"GroupHeight", &C::GroupHeight, &C::SetGroupHeight).Default(0);
    P.Property(u"GroupStyle", &C::GroupStyle, &C::SetGroupStyle).Default(TZOLTreeListGroupStyle::gsClassic);
    P.Property(u"Nodes", &C::Nodes, &C::SetNodes);
}

// ---- Custom options ----

void TZOLTreeListCustomOptions::DoAssign(TPersistent* Source)
{
    // The properties are copied only between objects of exactly the same class, as the loop reads
    // the source through this class's property list. Null and other classes go to the inherited
    // method.
    if (!Source || Source->ClassType() != ClassType()) {
        inherited::DoAssign(Source);
        return;
    }
    for (const TPropInfo* Property : ClassType()->Properties()) {
        // A read-only property has no setter to write through.
        if (!Property->IsWritable()) continue;
        switch (Property->Kind()) {
        case TTypeKind::tkClass:
            Property->SetObject(this, Property->GetObject(Source));
            break;
        default:
            // All other kinds are moved as ordinals, which suits Booleans, integers, enumerations
            // and small sets. A published string or floating-point property would need a case of
            // its own.
            Property->SetOrd(this, Property->GetOrd(Source));
        }
    }
}

void TZOLTreeListCustomOptions::DoChanged(TZOLChanges AChanges)
{
    // The listener takes a plain bit mask, so the set is passed on as its bits.
    FListener->Changed(AChanges.Bits());
}

// ---- Options with images ----

TZOLTreeListCustomOptionsImage::TZOLTreeListCustomOptionsImage(IZOLTreeListOptionsListener* AListener)
    : TImplements(AListener), FChangeLink(TChangeLink::Create())
{
    // The link belongs to this object and lives as long as it does, whichever image list it is
    // registered with at the time.
    FChangeLink->OnChange = TNotifyEvent(this, &TZOLTreeListCustomOptionsImage::ImagesChanged);
}

TZOLTreeListCustomOptionsImage::~TZOLTreeListCustomOptionsImage()
{
    delete FChangeLink;
}

void TZOLTreeListCustomOptionsImage::BeforeDestruction()
{
    // Detaches from the image list while the change link still exists; the destructor then deletes
    // a link that no list refers to. If a list was set this reports a change, so the listener must
    // still be alive here.
    SetImages(nullptr);
    inherited::BeforeDestruction();
}

void TZOLTreeListCustomOptionsImage::SetImages(TCustomImageList* Value)
{
    if (Value == FImages) return;
    if (FImages) {
        // Both registrations with the old list have to end: the change link, which reports edits
        // of the images, and the remove listener, which reports the list's destruction.
        FImages->UnRegisterChanges(FChangeLink);
        TZOLObjectLinks::UnregisterRemoveListener(this, FImages);
    }
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(FChangeLink);
        // The list is not owned and may be freed first. This registration leads to Removing, which
        // clears the pointer before it can dangle.
        TZOLObjectLinks::RegisterRemoveListener(FImages, this);
    }
    Changed(tlocLayout + tlocContent);
}

void TZOLTreeListCustomOptionsImage::Removing(TObject* AObject)
{
    // Other objects may be announced too, so only the current list counts. The steps are those of
    // SetImages(nullptr), except that the remove listener is not unregistered.
    if (AObject != FImages) return;
    FImages->UnRegisterChanges(FChangeLink);
    FImages = nullptr;
    Changed(tlocLayout + tlocContent);
}

void TZOLTreeListCustomOptionsImage::ImagesChanged(TObject*)
{
    // Layout is included because a changed list may have images of another size, which moves the
    // text beside them.
    Changed(tlocLayout + tlocContent);
}

// ---- Behavior and selection ----

void TZOLTreeListOptionsBehavior::SetGroupsAllowCollapse(bool Value)
{
    if (Value == FGroupsAllowCollapse) return;
    FGroupsAllowCollapse = Value;
    // Asks for a full refresh directly instead of reporting a set of changes.
    Listener()->FullRefresh();
}

void TZOLTreeListOptionsSelection::SetMultiSelect(bool Value)
{
    if (Value == FMultiSelect) return;
    FMultiSelect = Value;
    // The selection is cleared on switching either way, so no multiple selection is left over in a
    // list that now allows only one row.
    Listener()->SelectNone();
}

// ---- View ----

void TZOLTreeListOptionsViewNodes::SetGridLines(TZOLTreeListGridLines Value)
{
    if (Value == FGridLines) return;
    FGridLines = Value;
    // Only the layout is affected, as the lines change neither the nodes nor their order.
    Changed(tlocLayout);
}

void TZOLTreeListOptionsViewNodes::SetImageAlignment(TAlignment Value)
{
    if (Value == FImageAlignment) return;
    FImageAlignment = Value;
    Changed(tlocLayout);
}

void TZOLTreeListOptionsView::AfterConstruction()
{
    // The nested groups exist only from here on, so constructors must not touch FColumns or
    // FNodes.
    FColumns = CreateColumns();
    FNodes = CreateNodes();
    inherited::AfterConstruction();
}

TZOLTreeListOptionsView::~TZOLTreeListOptionsView()
{
    // This object owns both groups, and no one else may free them.
    delete FColumns;
    delete FNodes;
}

TZOLTreeListOptionsViewColumns* TZOLTreeListOptionsView::CreateColumns()
{
    // The nested group gets the same listener, so its changes reach the tree list directly and not
    // by way of this object.
    return TZOLTreeListOptionsViewColumns::Create(Listener());
}

TZOLTreeListOptionsViewNodes* TZOLTreeListOptionsView::CreateNodes()
{
    return TZOLTreeListOptionsViewNodes::Create(Listener());
}

void TZOLTreeListOptionsView::SetBorders(TZOLBorders Value)
{
    if (Value == FBorders) return;
    FBorders = Value;
    Changed(tlocLayout);
}

void TZOLTreeListOptionsView::SetGroupStyle(TZOLTreeListGroupStyle Value)
{
    if (Value == FGroupStyle) return;
    FGroupStyle = Value;
    // Reported as a structure change, which goes further than the layout change that the borders
    // need.
    Changed(tlocStruct);
}
