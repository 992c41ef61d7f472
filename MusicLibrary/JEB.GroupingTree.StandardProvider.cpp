/*
 * Builds a grouping tree over the values of an ordered list of fields, one node at a time, and
 * turns a node's values back into a row filter. PopulateNode picks the field for a node, creates
 * the helper registered for that field's class and lets the data provider feed it values, from
 * which the helper makes child nodes. Filtering goes the opposite way: BuildNodeFilter joins the
 * saved condition with one condition per node value, each written by a short-lived helper of the
 * same class. Helpers therefore have to read in BuildFilter exactly what they stored in AddValue.
 */
#include "JEB.GroupingTree.StandardProvider.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Generics.ClassMap.h"
#include "ZOL.Threading.Pool.h"
#include "ZOL.Utils.Date.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.DateTime.h"
#include "RTL.Variants.h"

#include <cmath>
#include <limits>

RTL_DEFINE_CLASS(TJEBGroupingTreeFieldHelper);
RTL_DEFINE_CLASS(TJEBGroupingTreeRangedFieldHelper);
RTL_DEFINE_CLASS(TJEBGroupingTreeDateTimeRangedFieldHelper);
RTL_DEFINE_CLASS(TJEBGroupingTreeDurationFieldHelper);
RTL_DEFINE_CLASS(TJEBGroupingTreeFileSizeFieldHelper);
RTL_DEFINE_CLASS(TJEBGroupingTreeFileNameFieldHelper);
RTL_DEFINE_CLASS(TJEBGroupingTreeDataStandardProvider);

using TOp = TJEBFieldFilterOperation;

namespace {

// Shared by all date helpers, which read it once in their constructor. SetClock swaps it, so date
// ranges can be built for a chosen day.
TJEBGroupingTreeDateTimeRangedFieldHelper::TClock Clock = &Now;

[[nodiscard]] bool IsPathDelimiter(Char C)
{
    return C == u'\\' || C == u'/';
}

// The position of the last '\' or '/', or npos.
[[nodiscard]] size_t LastPathDelimiter(UnicodeStringView AText)
{
    // The index is unsigned, so the test comes before the decrement: an empty text ends at once,
    // and position 0 is still examined.
    for (size_t I = AText.size(); I-- > 0;)
        if (IsPathDelimiter(AText[I])) return I;
    return UnicodeStringView::npos;
}

// Reads the direction by comparing with the same texts ConfigSave writes. Text that matches
// neither candidate gives ascending.
[[nodiscard]] TZOLSortDirection ReadSortDirection(const TZOLXMLNode* ANode)
{
    const UnicodeString Text = ANode->Attributes()->GetValue(u"sortDirection");
    for (TZOLSortDirection Direction : {TZOLSortDirection::sdDefault, TZOLSortDirection::sdDescending})
        if (Text == jebSortDirectionText(Direction)) return Direction;
    return TZOLSortDirection::sdAscending;
}

// Maps field classes to helper classes. The map is built on first use and shared afterwards; a
// field class it does not resolve gets the plain helper in GetHelperClass.
TZOLClassMap<TJEBGroupingTreeFieldHelperClass>& Registry()
{
    static const std::unique_ptr<TZOLClassMap<TJEBGroupingTreeFieldHelperClass>> Instance = [] {
        std::unique_ptr<TZOLClassMap<TJEBGroupingTreeFieldHelperClass>> Map(
            TZOLClassMap<TJEBGroupingTreeFieldHelperClass>::Create());
        Map->Add(TJEBDateTimeField::StaticClass(), ClassOf<TJEBGroupingTreeDateTimeRangedFieldHelper>());
        Map->Add(TJEBDurationField::StaticClass(), ClassOf<TJEBGroupingTreeDurationFieldHelper>());
        Map->Add(TJEBFileSizeField::StaticClass(), ClassOf<TJEBGroupingTreeFileSizeFieldHelper>());
        Map->Add(TJEBFileNameField::StaticClass(), ClassOf<TJEBGroupingTreeFileNameFieldHelper>());
        return Map;
    }();
    return *Instance;
}

} // namespace

// ---- TJEBGroupingTreeFieldHelper ----

TJEBGroupingTreeFieldHelper::TJEBGroupingTreeFieldHelper(TJEBField* AField, TJEBGroupingTreeNode* ANode)
    : FField(AField), FNode(ANode)
{}

// Adds one child for a fetched value. Descendants reuse this with a value of their own making, and
// the caption still comes from their GetDisplayText, so both must agree on what the value means.
void TJEBGroupingTreeFieldHelper::AddValue(const Variant& AValue)
{
    TJEBGroupingTreeNode* Child = FNode->AddChild(FField, AValue, u'\\');
    Child->SetCaption(GetDisplayText(AValue));
    Child->SetHasChildrenHint(FHasChildren);
    Child->SetHasOwnRows(true);
}

// The plain helper stores the field value itself in the node, so equality is enough to find its
// rows. The exclude-children flag has no meaning here because such values do not nest.
void TJEBGroupingTreeFieldHelper::BuildFilter(TJEBFieldFilterGroup* AGroup, const Variant& AValue, bool)
{
    AGroup->Add(FField, AValue, Variant(), TOp::ffoEquals);
}

UnicodeString TJEBGroupingTreeFieldHelper::GetDisplayText(const Variant& AValue) const
{
    return FField->GetDisplayText(AValue);
}

// ---- TJEBGroupingTreeRangedFieldHelper ----

void TJEBGroupingTreeRangedFieldHelper::AddRange(const Variant& ALow, const Variant& AHigh,
                                                 UnicodeStringView AName)
{
    // Room for eight ranges is made first and doubled when full: 8, 16, 32.
    if (FRanges.size() == FRanges.capacity()) FRanges.reserve(std::max<size_t>(8, FRanges.capacity() * 2));
    FRanges.push_back({ALow, AHigh, UnicodeString(AName)});
}

// Replaces the value by the index of the first range that holds it, low bound included and high
// bound excluded. Ranges may overlap, so their order decides: narrow ones have to be added before
// wide ones. A value outside all ranges adds no node.
void TJEBGroupingTreeRangedFieldHelper::AddValue(const Variant& AValue)
{
    for (size_t I = 0; I < FRanges.size(); ++I)
        if (jebCompareValues(FRanges[I].Low, AValue) <= 0 && jebCompareValues(AValue, FRanges[I].High) < 0) {
            // The node keeps the index, not the value. Its meaning depends on the order of the
            // AddRange calls, so reordering them changes what an existing node stands for.
            TJEBGroupingTreeFieldHelper::AddValue(Integer(I));
            return;
        }
}

// Translates the stored index back into the bounds of its range. A value that is not numeric, or
// an index outside the list, adds no condition at all.
void TJEBGroupingTreeRangedFieldHelper::BuildFilter(TJEBFieldFilterGroup* AGroup, const Variant& AValue, bool)
{
    const Integer Index = VarIsNumeric(AValue) ? AValue.AsInteger() : -1;
    if (Index >= 0 && Index < RangeCount())
        AGroup->Add(FField, Ranges(Index).Low, Ranges(Index).High, TOp::ffoBetween);
}

UnicodeString TJEBGroupingTreeRangedFieldHelper::GetDisplayText(const Variant& AValue) const
{
    const Integer Index = VarIsNumeric(AValue) ? AValue.AsInteger() : -1;
    return Index >= 0 && Index < RangeCount() ? Ranges(Index).Name : UnicodeString();
}

// ---- The ranges ----

TJEBGroupingTreeDateTimeRangedFieldHelper::TJEBGroupingTreeDateTimeRangedFieldHelper(TJEBField* AField,
                                                                                     TJEBGroupingTreeNode* ANode)
    : TJEBGroupingTreeRangedFieldHelper(AField, ANode)
{
    // Dates are day numbers with the time as fraction, so rounding down gives midnight and adding
    // 1 gives the next midnight.
    const double Today = std::floor(double(Clock()));
    Word Year, Month, Day;
    DecodeDate(Today, Year, Month, Day);
    AddRange(Today, Today + 1, u"Today");
    AddRange(Today - 1, Today, u"Yerstarday");
    // The week and month ranges end at today's midnight and come after the two single days, which
    // take their values first. When today is the first day of the week, low equals high and the
    // range matches nothing; the same happens to the month range on the 1st.
    AddRange(double(TZOLDateUtils::StartOfTheWeek(Today)), Today, u"Week");
    AddRange(double(EncodeDate(Year, Month, 1)), Today, u"Month");
    // Covers the earlier months of this year, newest first. In March it adds February and January;
    // in January the counter starts at 0 and the loop is skipped, which leaves the previous
    // December to the year ranges.
    for (Word M = Month - 1; M >= 1; --M) {
        const TDateTime Start = EncodeDate(Year, M, 1);
        AddRange(double(Start), double(EncodeDate(Year, M + 1, 1)), FormatDateTime(u"yyyy mmm", Start));
    }
    // Five whole years follow. For a current year of 2024 these are 2023 down to 2019, and the
    // closing range then ends at 1 January 2019, so no gap is left between them.
    for (Word Y = Year - 1; Y >= Year - 5; --Y) {
        const TDateTime Start = EncodeDate(Y, 1, 1);
        AddRange(double(Start), double(EncodeDate(Y + 1, 1, 1)), FormatDateTime(u"yyyy", Start));
    }
    AddRange(0.0, double(EncodeDate(Year - 5, 1, 1)), u"...");
}

// A null clock restores the system time. Helpers that already exist keep the ranges they were
// built with.
void TJEBGroupingTreeDateTimeRangedFieldHelper::SetClock(TClock AClock)
{
    Clock = AClock ? AClock : &Now;
}

TJEBGroupingTreeDurationFieldHelper::TJEBGroupingTreeDurationFieldHelper(TJEBField* AField,
                                                                         TJEBGroupingTreeNode* ANode)
    : TJEBGroupingTreeRangedFieldHelper(AField, ANode)
{
    // Bounds are in seconds and the high one is excluded, so 59 falls into the first range and 60
    // into the second. The leading spaces are part of the caption.
    AddRange(0, 60, u"   <  1 min");
    AddRange(60, 600, u" 1 - 10 min");
    AddRange(600, 1800, u"10 - 30 min");
    AddRange(1800, 3600, u"30 - 60 min");
    AddRange(3600, 2147483647, u"   > 60 min");
}

TJEBGroupingTreeFileSizeFieldHelper::TJEBGroupingTreeFileSizeFieldHelper(TJEBField* AField,
                                                                         TJEBGroupingTreeNode* ANode)
    : TJEBGroupingTreeRangedFieldHelper(AField, ANode)
{
    // The bounds below are in bytes with 1048576 to the megabyte, for example 10 * 1048576 =
    // 10485760. Only the unit word is taken from the shared list; the numbers in the captions are
    // fixed and must be changed together with the bounds.
    const UnicodeString MB = zoGetSizeUnitWords()[2];
    AddRange(Int64(0), Int64(3145728), u"   <= 3 " + MB);
    AddRange(Int64(3145728), Int64(10485760), u" 3 - 10 " + MB);
    AddRange(Int64(10485760), Int64(52428800), u"10 - 50 " + MB);
    AddRange(Int64(52428800), Int64(104857600), u"50 - 100 " + MB);
    AddRange(Int64(104857600), std::numeric_limits<UInt64>::max(), u"   > 100 " + MB);
}

// ---- TJEBGroupingTreeFileNameFieldHelper ----

void TJEBGroupingTreeFileNameFieldHelper::AddValue(const Variant& AValue)
{
    // Only the folder part matters, up to and including the last delimiter. A name without a
    // delimiter gives an empty folder.
    const UnicodeString Text = VarToStr(AValue);
    const size_t Last = LastPathDelimiter(Text);
    const UnicodeStringView Folder = Last == UnicodeStringView::npos
                                         ? UnicodeStringView()
                                         : UnicodeStringView(Text).substr(0, Last + 1);
    // Many files share a folder, so its chain of nodes is built only for the first of them.
    if (!FFolders->Include(UnicodeString(Folder))) return;

    TJEBGroupingTreeNode* Current = FNode;
    // Under a folder node the scan starts behind the path it already stands for. With "C:\Music"
    // it starts at 8, which is the delimiter itself; the segment is empty there, so no node is
    // made and the next one starts at 9.
    size_t Start = FNode->IsRoot() ? 0 : VarToStr(FNode->Value().Value).size();
    for (size_t I = Start; I < Folder.size(); ++I) {
        const Char C = Folder[I];
        if (!IsPathDelimiter(C)) continue;
        // A doubled delimiter belongs to the segment ("\\server").
        if (I + 1 < Folder.size() && Folder[I + 1] == C) {
            ++I;
            continue;
        }
        if (I > Start) {
            // Each node's value is the whole path so far, while its caption is just the last
            // segment. From the root, "C:\Music\Rock\a.mp3" gives "C:", "C:\Music" and
            // "C:\Music\Rock", captioned "C:", "Music" and "Rock".
            TJEBGroupingTreeNode* Child = Current->AddChild(FField, UnicodeString(Folder.substr(0, I)), C);
            Child->SetCaption(Folder.substr(Start, I - Start));
            Child->SetPathNode(true);
            Current = Child;
        }
        Start = I + 1;
    }
    if (Current->Parent() == FNode) Current->SetHasChildrenHint(true);
    // Marks the deepest folder, the one that directly holds the file. With an empty folder no
    // child was made and the mark goes to the starting node.
    Current->SetHasOwnRows(true);
}

void TJEBGroupingTreeFileNameFieldHelper::BuildFilter(TJEBFieldFilterGroup* AGroup, const Variant& AValue,
                                                      bool AExcludeChildren)
{
    UnicodeString Text = VarToStr(AValue);
    // Ends the path with the delimiter it already uses, so that "C:\Music" becomes "C:\Music\" and
    // does not also match "C:\Music2". A path that ends in one, or contains none, stays as it is.
    if (const size_t Last = LastPathDelimiter(Text); Last != UnicodeString::npos && Last + 1 != Text.size())
        Text += Text[Last];
    // The second operand carries the exclude-children flag as 0 or 1 rather than an upper bound.
    AGroup->Add(FField, Text, Variant(short(AExcludeChildren)), TOp::ffoBeginsWith);
}

// ---- TJEBGroupingTreeFieldHelpers ----

TJEBGroupingTreeFieldHelperClass TJEBGroupingTreeFieldHelpers::GetHelperClass(const TJEBField* AField)
{
    TJEBGroupingTreeFieldHelperClass Result;
    if (AField && Registry().TryGetValue(AField->ClassType(), Result)) return Result;
    return ClassOf<TJEBGroupingTreeFieldHelper>();
}

TJEBGroupingTreeFieldHelper* TJEBGroupingTreeFieldHelpers::CreateHelper(TJEBField* AField,
                                                                        TJEBGroupingTreeNode* ANode)
{
    return GetHelperClass(AField).Create(AField, ANode);
}

bool TJEBGroupingTreeFieldHelpers::IsRanged(const TJEBField* AField)
{
    return GetHelperClass(AField)->InheritsFrom(TJEBGroupingTreeRangedFieldHelper::StaticClass());
}

void TJEBGroupingTreeFieldHelpers::AddCondition(TJEBFieldFilterGroup* AGroup,
                                                const TJEBGroupingTreeNodeValue& AValue, bool AExcludeChildren)
{
    // The helper is needed only for its BuildFilter, so it gets no node. BuildFilter
    // implementations must therefore never touch FNode, and AddValue must not be called on this
    // helper.
    const std::unique_ptr<TJEBGroupingTreeFieldHelper> Helper(CreateHelper(AValue.Field, nullptr));
    Helper->BuildFilter(AGroup, AValue.Value, AExcludeChildren);
}

// ---- TJEBGroupingTreeDataStandardProvider ----

TJEBGroupingTreeDataStandardProvider::TJEBGroupingTreeDataStandardProvider(TJEBDataProvider* ADataProvider)
    : TJEBGroupingTreeCustomDataProvider(ADataProvider), FCalcFields(TJEBFields::Create(true)),
      FLevels(TJEBFields::Create(false)), FConditionGroup(TJEBFieldFilterGroup::Create(ADataProvider))
{
    // Both handlers lead to Changed, so an edit of the levels or of the condition is reported
    // without further calls by the code that makes it.
    FLevels->SetOnNotify(
        TCollectionNotifyEvent<TJEBField*>(this, &TJEBGroupingTreeDataStandardProvider::LevelsChanged));
    FConditionGroup->SetOnChange(TNotifyEvent(this, &TJEBGroupingTreeDataStandardProvider::ConditionGroupChanged));
}

TJEBGroupingTreeDataStandardProvider::~TJEBGroupingTreeDataStandardProvider()
{
    // The handlers are detached first, so that tearing down the lists cannot call back into an
    // object that is being destroyed. FLevels goes before FCalcFields because it may refer to
    // calculated fields held there.
    FLevels->SetOnNotify(nullptr);
    FConditionGroup->SetOnChange(nullptr);
    delete FConditionGroup;
    delete FLevels;
    delete FCalcFields;
}

void TJEBGroupingTreeDataStandardProvider::LevelsChanged(TObject*, TJEBField* const&, TCollectionNotification)
{
    Changed();
}

void TJEBGroupingTreeDataStandardProvider::ConditionGroupChanged(TObject*)
{
    Changed();
}

void TJEBGroupingTreeDataStandardProvider::AddLevel(TJEBField* AField, TZOLSortDirection ADirection)
{
    if (!AField) return;
    // The direction is stored before the field because adding the field raises LevelsChanged, and
    // listeners must find a direction for every level. ClearLevels keeps the same order, and
    // SortChildren accepts the empty direction list this leaves for a moment.
    FSortDirections.push_back(ADirection);
    FLevels->Add(AField);
}

void TJEBGroupingTreeDataStandardProvider::ClearLevels()
{
    FSortDirections.clear();
    FLevels->Clear();
}

void TJEBGroupingTreeDataStandardProvider::BuildNodeFilter(TJEBFieldFilterGroup* AGroup,
                                                           const TJEBGroupingTreeNodeValues* AValues,
                                                           bool AExcludeChildren)
{
    // With neither a condition nor node values nothing is added, so the caller's group does not
    // receive an empty subgroup.
    if (FConditionGroup->IsEmpty() && AValues->Count() == 0) return;
    TJEBFieldFilterGroup* And = AGroup->AddGroup();
    And->SetOperation(TJEBFieldFilterGroupOperation::fgoAND);
    // The saved condition is copied into a subgroup of its own, so its own operation, such as OR,
    // stays separate from the AND that joins it with the node values.
    if (!FConditionGroup->IsEmpty()) And->AddGroup()->Assign(FConditionGroup);
    for (const TJEBGroupingTreeNodeValue& Value : *AValues)
        TJEBGroupingTreeFieldHelpers::AddCondition(And, Value, AExcludeChildren);
}

void TJEBGroupingTreeDataStandardProvider::ConfigLoad(const TZOLXMLNode* ANode)
{
    // Levels are cleared before the calculated fields, since a level may point to one of them.
    ClearLevels();
    FConditionGroup->Clear();
    FCalcFields->Clear();
    if (const TZOLXMLNode* Fields = ANode->FindNode(u"fields"))
        for (Integer I = 0; I < Fields->Count(); ++I) {
            const TZOLXMLNode* Child = Fields->Nodes(I);
            TJEBField* Field = nullptr;
            if (Child->NodeName() == UnicodeStringView(u"calcField")) {
                std::unique_ptr<TJEBCalcField> Calc;
                try {
                    Calc.reset(TJEBCalcField::Create(Child, DataProvider()));
                } catch (const Exception&) {
                    continue; // An expression that does not compile: as invalid as an empty one.
                }
                if (!Calc->IsValid()) continue;
                // Ownership passes to FCalcFields, where the field stays even if it turns out not
                // to be groupable and never becomes a level.
                Field = Calc.release();
                FCalcFields->Add(Field);
            } else {
                Field = DataProvider()->FindField(Child->NodeValue());
            }
            if (Field && Field->HasFlag(jebffGroupable)) AddLevel(Field, ReadSortDirection(Child));
        }
    if (const TZOLXMLNode* Filter = ANode->FindNode(u"filter"); Filter && Filter->Count() > 0) {
        // A stored condition that no longer reads (an unknown field, a value of another type) is
        // skipped like an unknown level.
        try {
            FConditionGroup->LoadFromNode(Filter->Nodes(0));
        } catch (const Exception&) {
            // Loading may fail halfway, so whatever was read up to then is dropped and the tree
            // runs without a condition.
            FConditionGroup->Clear();
        }
    }
}

void TJEBGroupingTreeDataStandardProvider::ConfigSave(TZOLXMLNode* ANode)
{
    if (LevelCount() > 0) {
        TZOLXMLNode* Fields = ANode->Add(u"fields");
        for (Integer I = 0; I < LevelCount(); ++I) {
            TJEBField* Field = Levels(I);
            TZOLXMLNode* Child;
            // Membership in FCalcFields tells the two kinds apart and is what makes the cast below
            // valid. A calculated field is written out in full, an ordinary one only by name, to
            // be looked up again by ConfigLoad.
            if (FCalcFields->Contains(Field)) {
                Child = Fields->Add(u"calcField");
                static_cast<TJEBCalcField*>(Field)->SaveToNode(Child);
            } else {
                Child = Fields->Add(u"field");
                Child->SetNodeValue(Field->Name());
            }
            Child->Attributes()->SetValue(u"sortDirection", jebSortDirectionText(SortDirections(I)));
        }
    }
    if (!FConditionGroup->IsEmpty()) FConditionGroup->ConfigSave(ANode->Add(u"filter"));
}

bool TJEBGroupingTreeDataStandardProvider::UsesAnyField(const TJEBFields* AFields)
{
    return AFields && FLevels->ContainsAny(AFields);
}

TJEBField* TJEBGroupingTreeDataStandardProvider::GetAlphabeticIndexField()
{
    // Nodes of a ranged first level hold range indexes instead of the field's own values, so they
    // offer nothing to index by letter.
    if (LevelCount() == 0 || TJEBGroupingTreeFieldHelpers::IsRanged(Levels(0))) return nullptr;
    return Levels(0);
}

bool TJEBGroupingTreeDataStandardProvider::IsEmpty()
{
    return LevelCount() == 0 && FConditionGroup->IsEmpty();
}

void TJEBGroupingTreeDataStandardProvider::PopulateNode(TJEBGroupingTreeNode* ANode)
{
    TJEBField* Field;
    // The root and ordinary nodes move on to the next level, and a node of the last level has
    // nothing below it. A folder node stays with its own field, because its children are deeper
    // folders of the same level.
    if (ANode->IsRoot() || !ANode->IsFolderNode()) {
        const Integer Level = ANode->Level() + 1;
        if (Level >= LevelCount()) return;
        Field = Levels(Level);
    } else {
        Field = ANode->Value().Field;
    }
    TJEBCancelTest CancelTest;
    // Cancelling is possible only when this runs inside a pool task; otherwise the test stays
    // empty.
    if (TZOLTask* Task = TaskDispatcher().GetCurrentTask()) CancelTest = TJEBCancelTest(Task, &TZOLTask::IsCanceled);

    const std::unique_ptr<TJEBAdvancedFilter> Filter(TJEBAdvancedFilter::Create(DataProvider()));
    const std::unique_ptr<TJEBGroupingTreeFieldHelper> Helper(
        TJEBGroupingTreeFieldHelpers::CreateHelper(Field, ANode));
    // With three levels, children of the first two get the hint and those of the third do not.
    Helper->SetHasChildren(FLevels->IndexOf(Field) < LevelCount() - 1);
    ANode->BuildFilter(Filter.get(), false);
    // The filter limits the fetch to values that occur under this node. Filter and helper are
    // released when this method returns, so all callbacks have to be finished by then.
    DataProvider()->FetchValues(Field, Filter.get(), CancelTest,
                                TJEBValueCallback(Helper.get(), &TJEBGroupingTreeFieldHelper::AddValue));
}

void TJEBGroupingTreeDataStandardProvider::SortChildren(TJEBGroupingTreeNode* ANode)
{
    TJEBGroupingTreeNodes* Children = ANode->Children();
    if (!Children || FSortDirections.empty()) return;
    const Integer Level = ANode->Level() + 1;
    // Nested folders can lie deeper than the number of levels, so the index is capped at the last
    // one: with two levels, depth 4 uses direction 1.
    const TZOLSortDirection Direction = FSortDirections[size_t(std::min<Integer>(Level, LevelCount() - 1))];
    // The default direction keeps the children in the order in which they were added.
    if (Direction == TZOLSortDirection::sdDefault) return;
    const int Factor = Direction == TZOLSortDirection::sdDescending ? -1 : 1;
    if (Level < LevelCount() && TJEBGroupingTreeFieldHelpers::IsRanged(Levels(Level))) {
        const TJEBField* Field = Levels(Level);
        // Ranges are compared by their stored index, which keeps them in the order of their
        // definition. Sorting by caption would put month names in alphabetical order.
        Children->Sort([Field, Factor](TJEBGroupingTreeNode* const& A, TJEBGroupingTreeNode* const& B) {
            return Factor * Field->Compare(A->Value().Value, B->Value().Value);
        });
    } else {
        Children->Sort([Factor](TJEBGroupingTreeNode* const& A, TJEBGroupingTreeNode* const& B) {
            return Factor * zoLogicalCompare(A->GetDisplayText(), B->GetDisplayText(), true);
        });
    }
}
