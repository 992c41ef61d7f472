/*
 * Runs a playlist view's mouse gestures: a press becomes a rubber-band selection or a drag out,
 * and a drag over the view becomes a drop mark and then a move or an insertion. MouseDown records
 * what was pressed, StartDrag enters dsDragging, and returning to dsIdle forgets the recorded
 * data. DragOver settles the drop index and position, which Drop and MoveEntries read afterwards.
 * Two globals, shared by the views, tell whether a drag started in this process and from which
 * playlist.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "OVIX.FileManager.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Threading.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.DropTarget.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Application.h"

#include <algorithm>
#include <memory>

RTL_DEFINE_CLASS(TVOZPlaylistViewDragDropHelper);

namespace {

// The drag running in the process and the playlist it started from.
bool GInternalDrag = false;
TOVIXPlaylistStorage* GSourcePlaylist = nullptr;

// Dropped names from other programs: at most this many, and this much text in all.
constexpr Integer MaxDroppedFiles = 100000;
constexpr size_t MaxDroppedText = 16 * 1024 * 1024;

// Reports with the finish the keys held when the drop happened, not those of the start.
class TVOZPlaylistViewDropSource final : public TZOLDropSourceImpl
{
    RTL_CLASS_INLINE(TVOZPlaylistViewDropSource, TZOLDropSourceImpl)
public:
    using TZOLDropSourceImpl::TZOLDropSourceImpl;

    HRESULT QueryContinueDrag(bool fEscapePressed, Cardinal grfKeyState) override
    {
        const HRESULT Result = TZOLDropSourceImpl::QueryContinueDrag(fEscapePressed, grfKeyState);
        // The keys are read only at the moment of the drop; DragFinish treats Shift or Alt among
        // them as a move.
        if (Result == DRAGDROP_S_DROP) {
            TShiftState Shift;
            if (grfKeyState & MK_SHIFT) Shift.Include(TShiftStateItem::ssShift);
            if (grfKeyState & MK_CONTROL) Shift.Include(TShiftStateItem::ssCtrl);
            if (grfKeyState & MK_ALT) Shift.Include(TShiftStateItem::ssAlt);
            SetShift(Shift);
        }
        return Result;
    }
};

bool IsAcceptedName(const UnicodeString& AName)
{
    // The empty test guards the access to the first character. Relative names and other schemes
    // are refused.
    return (!AName.empty() && AName[0] == u'/') || zoBeginsWith(AName, u"http://", true) ||
           zoBeginsWith(AName, u"https://", true);
}

// Keeps absolute paths and web addresses, within the limits.
void FilterDroppedFiles(TZOLStringList* AFiles)
{
    size_t Text = 0;
    Integer Kept = 0;
    for (Integer I = 0; I < AFiles->Count();) {
        const UnicodeString Name = AFiles->GetString(I);
        // Counted in bytes, and before the name is judged, so refused names use up the allowance
        // too.
        Text += Name.size() * sizeof(Char);
        // The name that meets a limit is dropped with everything after it, working from the end so
        // that no remaining entries have to shift.
        if (Kept == MaxDroppedFiles || Text > MaxDroppedText) {
            while (AFiles->Count() > I)
                AFiles->Delete(AFiles->Count() - 1);
            return;
        }
        if (IsAcceptedName(Name)) {
            ++Kept;
            ++I;
        } else
            AFiles->Delete(I);
    }
}

bool HasCtrl(TShiftState AShift)
{
    return AShift.Contains(TShiftStateItem::ssCtrl);
}

} // namespace

bool InternalDragActive()
{
    return GInternalDrag;
}

TOVIXPlaylistStorage* TVOZPlaylistViewDragDropHelper::SourcePlaylist()
{
    return GSourcePlaylist;
}

TVOZPlaylistViewDragDropHelper::TVOZPlaylistViewDragDropHelper(TVOZPlaylistView* AView) : FView(AView) {}

TVOZPlaylistViewDragDropHelper::~TVOZPlaylistViewDragDropHelper()
{
    // Postponed calls from StartDrag and Drop capture this object and are registered under it, so
    // they must be cancelled before it goes.
    TZOLMainThread::Unsubscribe(this);
    // A drag is still under way. Its process-wide marks are cleared here, or CanStartDrag would go
    // on refusing in the other views.
    if (FDropSource) {
        FDropSource->ReleaseOperation();
        GInternalDrag = false;
        GSourcePlaylist = nullptr;
        PlaylistController()->DragSource = nullptr;
    }
    delete FAutoScrollTimer;
}

TOVIXPlaylistStorage* TVOZPlaylistViewDragDropHelper::Storage() const
{
    return FView->Storage();
}

void TVOZPlaylistViewDragDropHelper::SetState(Byte AValue)
{
    if (AValue == FState) return;
    FState = AValue;
    // A drop mark belongs to the state it was made in, so any change of state removes it; the rest
    // is dropped only on the way to idle.
    ClearDropTarget();
    if (AValue != dsIdle) return;
    delete std::exchange(FAutoScrollTimer, nullptr);
    FAutoScrollStep = 0;
    FDragData = nullptr;
    FDragGroup = nullptr;
}

// ---- Press and rubber band ----

void TVOZPlaylistViewDragDropHelper::MouseDown(const TPoint& P, TShiftState AShift, TVOZPlaylistViewItem* ARow)
{
    // With a mark 8 pixels wide, a press in the rightmost 40 pixels starts a rubber band;
    // elsewhere it takes Shift.
    const Integer Strip = 5 * FView->Painter()->GetMarkSize().cx;
    FRubberBand = P.X >= FView->GetClientRect().Right - Strip || ShiftStateMatches({TShiftStateItem::ssShift}, AShift);
    FPressClientPoint = P;
    // The content point stays on the pressed spot while the view scrolls; the client point
    // supplies the X for later row lookups.
    FPressPoint = FView->ClientToContent(P);
    FDragData = ARow->Data();
    // Later code compares FDragData with FDragGroup: if they are equal, a whole group is being
    // dragged, otherwise a single entry of it.
    FDragGroup = ARow->IsItem() ? ARow->Item()->Group() : ARow->Group();
    SetState(dsPressed);
}

void TVOZPlaylistViewDragDropHelper::MouseMove(const TPoint& P, TVOZPlaylistViewItem* ARow)
{
    if (!FRubberBand) return;
    // With no row under the pointer, the row at its height is sought at the X of the press, so
    // straying sideways keeps the selection going.
    if (!ARow) (void)FView->HitTest({FPressClientPoint.X, P.Y}, ARow);
    const TPoint Current = FView->ClientToContent(P);
    // Ordered by min and max because the pointer may go up or left: from (50, 80) to (20, 30) the
    // rectangle is 20, 30, 50, 80.
    FView->SetSelectionRect(Rect(std::min(FPressPoint.X, Current.X), std::min(FPressPoint.Y, Current.Y),
                                 std::max(FPressPoint.X, Current.X), std::max(FPressPoint.Y, Current.Y)));
    if (TVOZPlaylistViewItem* Pressed = PressedRow(); Pressed && ARow)
        FView->Navigator()->SelectRange(ARow, Pressed, true, true);
    UpdateAutoScroll(P);
}

TVOZPlaylistViewItem* TVOZPlaylistViewDragDropHelper::PressedRow() const
{
    // Looked up by data on each call, so no row pointer is held between mouse messages. MouseMove
    // checks for null.
    return FView->Rows()->FindByData(FDragData);
}

void TVOZPlaylistViewDragDropHelper::EndSelection()
{
    FView->SetSelectionRect({});
    SetState(dsIdle);
}

void TVOZPlaylistViewDragDropHelper::UpdateAutoScroll(const TPoint& P)
{
    Cardinal Delay = 0;
    const Integer Direction =
        CalculateAutoScrollingDirection(P, FView->GetDisplayArea(), FView->GetCurrentDpi(), Delay, false, true);
    // Created on first need and kept until the state returns to idle. The initial interval is
    // replaced at once by the delay the direction call filled in.
    if (!FAutoScrollTimer)
        FAutoScrollTimer =
            TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZPlaylistViewDragDropHelper::AutoScrollTick), 1000);
    FAutoScrollTimer->SetInterval(Delay);
    FAutoScrollStep = Direction == zoAutoScrollUp ? -1 : Direction == zoAutoScrollDown ? 1 : 0;
    FAutoScrollTimer->SetEnabled(FAutoScrollStep != 0);
}

void TVOZPlaylistViewDragDropHelper::AutoScrollTick(TObject*)
{
    // Scrolls through the navigator's wheel handling, one step per tick.
    if (FAutoScrollStep != 0) FView->Navigator()->MouseWheel(FAutoScrollStep > 0, {});
}

// ---- Dragging out ----

bool TVOZPlaylistViewDragDropHelper::CanStartDrag() const
{
    // The global flag allows one drag at a time across the views, not just in this one.
    return Storage() && !GInternalDrag && FState == dsPressed;
}

void TVOZPlaylistViewDragDropHelper::StartDrag()
{
    // A rubber band enters dsDragging too but creates no drop source; EndSelection takes it back
    // to idle.
    SetState(dsDragging);
    if (FRubberBand) return;
    // The drag's loop runs after the mouse message that started it.
    TZOLMainThread::RunPostponedProc([this] { ExecuteDrag(); }, this);
}

void TVOZPlaylistViewDragDropHelper::ExecuteDrag()
{
    // Checked again because the call was postponed: the press may have ended or the playlist gone
    // since.
    if (FState != dsDragging || !Storage()) return;
    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    (void)Storage()->CollectFiles(Files.get(), OVIXPlaylistCollect::Selected);
    FDropSource = TVOZPlaylistViewDropSource::Create(this, FView->GetForm());
    // Targets are offered a copy only; whether the source entries are then deleted is decided in
    // DragFinish.
    FDropSource->SetAllowedActions({TZOLDropSourceAction::dsaCopy});
    FileManager()->CreateDropSourceData(Files.get(), FDropSource->DataProviders());
    // Cleared before Execute, as a drop on this view sets it through MoveEntries and DragFinish
    // reads it.
    FMovedInside = false;
    FDropSource->Execute();
}

void TVOZPlaylistViewDragDropHelper::DragStart()
{
    PlaylistController()->DragSource = static_cast<IOVIXPlaylistStorageData*>(FView);
    // These marks last for the drag; DragFinish removes them, or the destructor if the view goes
    // first.
    GSourcePlaylist = Storage();
    GInternalDrag = true;
    Application()->CancelHint();
}

void TVOZPlaylistViewDragDropHelper::DragFinish(TZOLDropSourceActions APerformed, TShiftState AShift)
{
    FDropSource = nullptr;
    SetState(dsIdle);
    const bool Transferred =
        APerformed.Contains(TZOLDropSourceAction::dsaCopy) || APerformed.Contains(TZOLDropSourceAction::dsaMove);
    const bool Moving = AShift.Contains(TShiftStateItem::ssShift) || AShift.Contains(TShiftStateItem::ssAlt);
    // Kept in a local because the global is cleared before the deletion below needs it.
    TOVIXPlaylistStorage* Source = GSourcePlaylist;
    GInternalDrag = false;
    PlaylistController()->DragSource = nullptr;
    GSourcePlaylist = nullptr;
    // The playlist may have been closed meanwhile.
    const bool Alive = Source && (Source == Storage() || PlaylistController()->IsStorageValid(Source));
    // Entries already moved within the playlist must not be deleted as if they had gone elsewhere,
    // hence FMovedInside.
    if (Transferred && Moving && !FMovedInside && Alive)
        Source->DeleteSelected(false);
}

// ---- Drop position ----

void TVOZPlaylistViewDragDropHelper::SetDropTarget(Integer AIndex, TObject* AData, Byte APosition)
{
    const bool Changed = AIndex != FDropIndex || APosition != FDropPosition;
    FDropIndex = AIndex;
    FDropTarget = AData;
    FDropPosition = APosition;
    // Repaints only when the mark changes, as a drag may report the same place many times.
    if (Changed) FView->Invalidate();
}

void TVOZPlaylistViewDragDropHelper::RowHalf(TVOZPlaylistViewItem* ARow, const TPoint& P, Integer& AIndex,
                                             Byte& APosition) const
{
    APosition = dpAbove;
    if (!ARow) return;
    // For a row at Y 100 with a height of 20, a pointer at 110 still means above, while 111 means
    // below and raises the insertion index by one. Without a row the index stays as passed.
    if (FView->ContentToClient(ARow->Origin()).Y + ARow->ViewInfo()->Height / 2 < P.Y) {
        APosition = dpBelow;
        ++AIndex;
    }
}

// Refuses the places that would leave the dragged entry where it is. For an entry at 4, these are
// index 4 and index 5 reached from above the next row. With Ctrl nothing is refused.
bool TVOZPlaylistViewDragDropHelper::IsRefused(Integer AIndex, Byte APosition, bool ACtrl) const
{
    if (ACtrl || !FDragData) return false;
    if (Storage()->GetItem(AIndex) == FDragData) return true;
    return APosition == dpAbove && AIndex > 0 && Storage()->GetItem(AIndex - 1) == FDragData;
}

void TVOZPlaylistViewDragDropHelper::DragOver(const TPoint& P, TShiftState AKeys)
{
    using enum TVOZPlaylistViewHitCode;
    const bool Ctrl = HasCtrl(AKeys);
    // The group restrictions apply only to drags from this process without Ctrl.
    const bool GroupAware = GInternalDrag && !Ctrl;
    TVOZPlaylistViewItem* Row = nullptr;
    switch (FView->HitTest(P, Row)) {
    case phcHeader:
    case phcHeaderExpandButton:
    case phcHeaderSwitch:
        GroupRule(Row->Group(), Row, P, Ctrl, GroupAware);
        break;
    case phcItem:
    case phcItemRating:
    case phcItemSwitch:
        EntryRule(Row->Item(), Row, P, Ctrl, GroupAware);
        break;
    default:
        if (!EmptyAreaRule(P, Ctrl, GroupAware)) ClearDropTarget();
        break;
    }
}

void TVOZPlaylistViewDragDropHelper::EntryRule(TOVIXPlaylistItem* AEntry, TVOZPlaylistViewItem* ARow,
                                               const TPoint& P, bool ACtrl, bool AGroupAware)
{
    if (AEntry == FDragData && !ACtrl) {
        ClearDropTarget();
        return;
    }
    TOVIXPlaylistStorage* S = Storage();
    Integer Index = AEntry->GetIndex();
    Byte Position = dpNone;
    RowHalf(ARow, P, Index, Position);
    if (IsRefused(Index, Position, ACtrl)) {
        ClearDropTarget();
        return;
    }
    TObject* Target = AEntry;
    TOVIXPlaylistGroup* Group = AEntry->Group();
    if (AGroupAware && FDragGroup && FView->DisplayFlag(VOZPlaylistDisplay::GroupDragDrop)) {
        TOVIXPlaylistItems* Dragged = FDragGroup->Items();
        if (FDragData != FDragGroup) {
            // An entry stays inside its own group.
            if (Group != FDragGroup && Dragged->Count() > 0) {
                // The target is pulled to the near end of the dragged entry's group. If that group
                // spans 10 to 14, pointing at entry 3 gives index 10, above its first entry;
                // pointing at entry 20 gives 15, below its last.
                if (AEntry->GetIndex() < Dragged->First()->GetIndex()) {
                    Index = Dragged->First()->GetIndex();
                    Target = Dragged->First();
                    Position = dpAbove;
                } else {
                    Index = Dragged->Last()->GetIndex() + 1;
                    Target = Dragged->Last();
                    Position = dpBelow;
                }
            }
        } else if (Group && Group->Items()->Count() > 0) {
            // Whole groups land before or after another group.
            const Integer First = Group->Items()->First()->GetIndex();
            // A collapsed group is always passed: the dragged group lands above it if it comes
            // earlier in the list, otherwise below. An expanded one is split by entries: of five,
            // the first two mean above and the other three below. With a single entry, the dragged
            // group's own position decides.
            bool Above;
            if (!Group->Expanded())
                Above = Group->GetIndex() < FDragGroup->GetIndex();
            else if (Group->Items()->Count() == 1)
                Above = Dragged->Count() > 0 && Dragged->First()->GetIndex() > Index;
            else
                Above = Group->Items()->IndexOf(AEntry) < Group->Items()->Count() / 2;
            if (Above) {
                Index = First;
                Target = Group;
                Position = dpAbove;
            } else {
                Index = Group->Items()->Last()->GetIndex() + 1;
                // A collapsed group's entries have no rows of their own, so the mark goes to the
                // header instead of the last entry.
                Target = Group->Expanded() ? static_cast<TObject*>(Group->Items()->Last()) : Group;
                Position = dpBelow;
            }
        }
    } else if (FDragGroup) {
        // At a group boundary the mark moves to the side of the dragged group's name.
        TOVIXPlaylistItem* AtIndex = S->GetItem(Index);
        if (Position == dpAbove && Index > 0 && AtIndex && AtIndex->IsFirstInGroup() && AtIndex->Group() &&
            AtIndex->Group()->Name != FDragGroup->Name) {
            Target = S->GetItem(Index - 1);
            Position = dpBelow;
        } else if (Position == dpBelow && AEntry->IsLastInGroup() && AtIndex && AtIndex->Group() &&
                   AtIndex->Group()->Name == FDragGroup->Name) {
            Target = AtIndex;
            Position = dpAbove;
        }
    }
    SetDropTarget(Index, Target, Position);
}

void TVOZPlaylistViewDragDropHelper::GroupRule(TOVIXPlaylistGroup* AGroup, TVOZPlaylistViewItem* ARow,
                                               const TPoint& P, bool ACtrl, bool AGroupAware)
{
    TOVIXPlaylistItems* Items = AGroup->Items();
    if (Items->Count() == 0) {
        ClearDropTarget();
        return;
    }
    // A collapsed header stands for its whole group: the upper half acts on the first entry, the
    // lower half on the last. The index is a throwaway, as EntryRule computes its own.
    if (!AGroup->Expanded()) {
        Integer Index = 0;
        Byte Position = dpNone;
        RowHalf(ARow, P, Index, Position);
        EntryRule(Position == dpBelow ? Items->Last() : Items->First(), ARow, P, ACtrl, AGroupAware);
        return;
    }
    // On an expanded header the first entry's row is measured; the pointer lies above it, so the
    // drop goes before that entry.
    TVOZPlaylistViewItem* FirstRow = FView->Rows()->FindByData(Items->First());
    EntryRule(Items->First(), FirstRow ? FirstRow : ARow, P, ACtrl, AGroupAware);
}

bool TVOZPlaylistViewDragDropHelper::EmptyAreaRule(const TPoint& P, bool ACtrl, bool AGroupAware)
{
    TVOZPlaylistViewItemList* Rows = FView->Rows();
    if (!FView->GetClientRect().Contains(P) || Rows->Count() == 0) return false;
    TVOZPlaylistViewItem* Last = Rows->GetItem(Rows->Count() - 1);
    // Only the space below the last row counts as the end of the list. A collapsed last group is
    // represented by its last entry.
    if (P.Y <= FView->ContentToClient({0, Last->Bottom()}).Y) return false;
    TOVIXPlaylistItem* Target = Last->IsItem() ? Last->Item() : Last->Group()->Items()->Last();
    if (!Target) return false;
    // When the target lies outside the dragged group, the end of the list is not taken as it is;
    // EntryRule applies the group restrictions first.
    if (AGroupAware && FView->DisplayFlag(VOZPlaylistDisplay::GroupDragDrop) && Target->Group() != FDragGroup)
        EntryRule(Target, Last, P, ACtrl, AGroupAware);
    else if (Target == FDragData)
        ClearDropTarget();
    else
        SetDropTarget(Target->GetIndex() + 1, Target, dpBelow);
    // True means the rule has dealt with the point, even if it cleared the mark.
    return true;
}

// ---- Dropping ----

void TVOZPlaylistViewDragDropHelper::Drop(TZOLDropTarget* ASender, const TPoint& P, bool ADragOver)
{
    if (Storage()) {
        if (GInternalDrag) {
            // A drop during another view's drag changes nothing here.
            if (FState != dsDragging) return;
            // Only a drop back into the source playlist without Ctrl moves entries. The rest,
            // including a Ctrl drop on the same view, takes the file list and inserts it.
            // MoveEntries must run before the mark is cleared, since it reads it.
            if (ADragOver && GSourcePlaylist == Storage() && !HasCtrl(zoGetShiftState())) {
                if (FView->GetClientRect().Contains(P)) MoveEntries();
                ClearDropTarget();
                return;
            }
        }
        TZOLStringList* Files = nullptr;
        if (ASender && ASender->GetFiles(Files)) {
            FilterDroppedFiles(Files);
            // Copied now, because ClearDropTarget below runs before the postponed call does.
            const Integer Index = FDropIndex;
            TZOLMainThread::RunPostponedProc(
                [this, ASender, P, Files, Index] { AddDroppedFiles(ASender, P, Files, Index); }, this);
        } else
            delete Files;
    }
    ClearDropTarget();
}

TOVIXPlaylistItems* TVOZPlaylistViewDragDropHelper::DraggedEntries() const
{
    TOVIXPlaylistStorage* S = Storage();
    // Dragging a header takes every group that has a selected entry, each once and in playlist
    // order, including its unselected entries.
    if (FDragGroup && FDragData == FDragGroup) {
        TOVIXPlaylistItems* Result = TOVIXPlaylistItems::Create(false);
        std::vector<TOVIXPlaylistGroup*> Groups;
        for (Integer I = 0; I < S->GetCount(); ++I) {
            TOVIXPlaylistGroup* Group = S->GetItem(I)->Group();
            if (!S->GetItem(I)->IsSelected() || !Group || std::ranges::find(Groups, Group) != Groups.end()) continue;
            Groups.push_back(Group);
            Result->AddItems(Group->Items());
        }
        return Result;
    }
    // In group mode, selected entries of other groups are left out; the loop runs backwards so
    // that Delete does not shift entries still to be checked. The caller owns the list.
    TOVIXPlaylistItems* Result = S->GetSelectedItems();
    if (FDragGroup && FView->DisplayFlag(VOZPlaylistDisplay::GroupDragDrop))
        for (Integer I = Result->Count() - 1; I >= 0; --I)
            if (Result->GetItem(I)->Group() != FDragGroup) Result->Delete(I);
    return Result;
}

void TVOZPlaylistViewDragDropHelper::MoveEntries()
{
    TOVIXPlaylistStorage* S = Storage();
    if (!S->CanModify(false) || FDropPosition == dpNone) return;
    const std::unique_ptr<TOVIXPlaylistItems> Entries(DraggedEntries());
    // An empty playlist passes -1, a missing drop index means the end, and otherwise the marked
    // index is used.
    const Integer Index = S->GetCount() == 0 ? -1 : FDropIndex < 0 ? S->GetCount() : FDropIndex;
    // Tells DragFinish that the entries stayed here, so a held Shift or Alt does not delete them.
    FMovedInside = true;
    S->MoveItems(Index, Entries.get());
    // Must come last: going idle clears the drag data that DraggedEntries relies on.
    SetState(dsIdle);
}

void TVOZPlaylistViewDragDropHelper::AddDroppedFiles(TZOLDropTarget* ASender, const TPoint& P,
                                                     TZOLStringList* AFiles, Integer AIndex)
{
    // Takes ownership first, so the early returns below free the list as well.
    const std::unique_ptr<TZOLStringList> Files(AFiles);
    TOVIXPlaylistStorage* S = Storage();
    if (!S) return;
    TOVIXPlaylistDropToPosition Position = TOVIXPlaylistDropToPosition::dtpBottom;
    bool Accepted = true;
    // The view may choose another position or refuse the drop. An empty playlist skips the
    // question and appends.
    if (S->GetCount() > 0) FView->DoGetDropToIndex(ASender, P, Position, Accepted);
    if (!Accepted) return;
    Integer Index = OVIXPlaylistInsert::AppendToo;
    switch (Position) {
    case TOVIXPlaylistDropToPosition::dtpCurrent:
        // Only this choice uses the index marked during the drag; dtpBottom falls to the default
        // and keeps AppendToo.
        Index = AIndex;
        break;
    case TOVIXPlaylistDropToPosition::dtpTop:
        Index = 0;
        break;
    case TOVIXPlaylistDropToPosition::dtpRandomize:
        Index = OVIXPlaylistInsert::Random;
        break;
    default:
        break;
    }
    PlaylistController()->AddFiles(Files.get(), false, S, Index, false);
}
