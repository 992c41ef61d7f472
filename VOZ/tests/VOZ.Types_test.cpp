/*
 * Checks the small value types and helpers of the engine, and how TVOZDesigner answers with and
 * without a design desktop. The value tests run tables of inputs through the conversions and
 * clamps. The designer tests depend on the global VOZDesignDesktop: while it is empty TVOZDesigner
 * gives fixed answers, and once it is set calls go to the desktop and to the further interfaces it
 * supports. The variable is shared, so the test that fills it also resets it.
 */
#include "VOZ.Types.h"

#include "UI.Messages.h"

#include <gtest/gtest.h>

#include <memory>

TEST(VOZTypes, CompatibilityModes)
{
    using enum TVOZCompatibilityMode;
    // A version gets the highest mode that is not above it: 499 falls back to v4.50 and 351 to
    // v3.50. Versions below 300, even 0, still get v3.00.
    const struct
    {
        Integer Version;
        TVOZCompatibilityMode Mode;
        const char16_t* Text;
    } Cases[] = {{600, cmv500, u"v5.00"}, {500, cmv500, u"v5.00"}, {499, cmv450, u"v4.50"},
                 {420, cmv400, u"v4.00"}, {351, cmv350, u"v3.50"}, {305, cmv300, u"v3.00"},
                 {200, cmv300, u"v3.00"}, {0, cmv300, u"v3.00"}};
    for (const auto& Case : Cases) {
        EXPECT_EQ(voCompatibilityModeFromVersion(Case.Version), Case.Mode) << Case.Version;
        EXPECT_EQ(voCompatibilityModeToString(Case.Mode), Case.Text);
    }
    EXPECT_EQ(voCompatibilityModeToString(cmvUndefined), u"v0.00");
    // The newest mode does not count as a compatibility mode; older ones such as cmv450 do.
    EXPECT_FALSE(voIsCompatibilityMode(cmv500));
    EXPECT_TRUE(voIsCompatibilityMode(cmv450));
}

TEST(VOZTypes, SizeConstraintsClamp)
{
    // The order is minimum width, minimum height, maximum width, maximum height. A maximum of 0
    // means no limit, so 1000 stays 1000. When the two conflict the minimum wins: with 80 and 60,
    // a value of 50 gives 80.
    const struct
    {
        TVOZSizeConstraints Constraints;
        Integer Value;
        Integer Width;
    } Cases[] = {{{80, 0, 60, 0}, 50, 80}, {{}, -5, 0},
                 {{0, 0, 60, 0}, 70, 60},  {{10, 0, 60, 0}, 30, 30},
                 {{10, 0, 0, 0}, 10, 10},  {{10, 0, 0, 0}, 5, 10},
                 {{}, 1000, 1000}};
    for (const auto& Case : Cases) {
        EXPECT_EQ(Case.Constraints.ClampWidth(Case.Value), Case.Width) << Case.Value;
        // The same limits moved to the height fields must give the same results.
        const TVOZSizeConstraints Swapped{0, Case.Constraints.MinWidth, 0, Case.Constraints.MaxWidth};
        EXPECT_EQ(Swapped.ClampHeight(Case.Value), Case.Width) << Case.Value;
    }
    TVOZSizeConstraints Fixed{60, 0, 60, 0};
    EXPECT_FALSE(Fixed.CanChangeWidth());
    EXPECT_TRUE(Fixed.CanChangeHeight());
    Fixed.Reset();
    EXPECT_EQ(Fixed, TVOZSizeConstraints{});
}

TEST(VOZTypes, ContentSizesAndSides)
{
    using enum TVOZContentSize;
    // Only the sizes are compared: both rectangles are 10 by 10, so the shift by 5 does not
    // matter.
    EXPECT_EQ(voCompareContentSizes({0, 0, 10, 10}, {5, 5, 15, 15}), TVOZContentSizes{});
    EXPECT_EQ(voCompareContentSizes({0, 0, 10, 10}, {0, 0, 11, 10}), TVOZContentSizes{csWidth});
    EXPECT_EQ(voCompareContentSizes({0, 0, 10, 10}, {0, 0, 11, 9}), (TVOZContentSizes{csWidth, csHeight}));
    const TZOLBorders Sides{TZOLBorder::mLeft, TZOLBorder::mBottom};
    EXPECT_EQ(voBordersToRect(Sides), TRect(1, 0, 0, 1));
    // A side counts as present for any value but 0, so 5 and -1 both set theirs.
    EXPECT_EQ(voRectToBorders({5, 0, 0, -1}), Sides);
    EXPECT_EQ(voRectToBorders(voBordersToRect(zoAllBorders)), zoAllBorders);
}

namespace {

// Refusing form changes and answering 144 differ from the answers given without a desktop, true
// and 96, so the tests can tell a forwarded call from a default one.
class TTestDesktop : public TImplements<TInterfacedObject, IVOZDesignDesktop, IVOZDesignDesktopNotifications>
{
    RTL_CLASS_INLINE(TTestDesktop, TInterfacedObject)
public:
    TTestDesktop() = default;

    bool AllowFormChange(TCustomForm*) override { return false; }
    TWinControl* GetControl() override { return nullptr; }
    void FormStateChanged(TCustomForm*) override { Calls.push_back("state"); }
    Integer GetTargetPPI() override { return 144; }
    void NotifyFormChanged(TObject*) override { Calls.push_back("form"); }
    void NotifyStructureChanged() override { Calls.push_back("structure"); }
    void NotifyComponentsChanged(TComponent*) override { Calls.push_back("components"); }
    void NotifyObjectChanged(TObject*) override { Calls.push_back("object"); }
    void RefreshObjectNode(TObject*) override { Calls.push_back("node"); }

    std::vector<std::string> Calls;
};

class TDesktopWithHook : public TImplements<TTestDesktop, IVOZDesignDesktopHook>
{
    RTL_CLASS_INLINE(TDesktopWithHook, TTestDesktop)
public:
    TDesktopWithHook() = default;

    bool HookMessage(TWinControl*, TMessage& AMessage) override { return AMessage.Msg == 1; }
};

} // namespace

TEST(VOZTypes, HintDataResetClearsTheWindowsPartAndTheEnginesOwn)
{
    TVOZHintData Data;
    EXPECT_TRUE(Data.IsEmpty());
    Data.SecondExtraText = u"Ctrl+P";
    EXPECT_TRUE(Data.IsEmpty()); // only the main text makes a hint
    EXPECT_TRUE(Data.HasExtraText());
    Data.Text = u"Play";
    Data.Rect = TRect(1, 2, 3, 4);
    Data.Font = u"Sans,9";
    Data.Position = TPoint(5, 6);
    Data.Follow = 1;
    std::unique_ptr<TObject> Item(TObject::Create());
    // Item stays owned by the unique_ptr; Reset just drops the pointer.
    Data.Item = Item.get();
    Data.Dpi = 144;
    EXPECT_FALSE(Data.IsEmpty());
    Data.Reset();
    EXPECT_TRUE(Data.IsEmpty());
    EXPECT_FALSE(Data.HasExtraText());
    EXPECT_EQ(Data.Rect, TRect());
    EXPECT_TRUE(Data.Font.empty());
    EXPECT_EQ(Data.Position, TPoint());
    EXPECT_EQ(Data.Follow, 0);
    EXPECT_EQ(Data.Item, nullptr);
    EXPECT_EQ(Data.Dpi, 0);
}

TEST(VOZTypes, DesignerAnswersAsThePlayerWithoutADesktop)
{
    TMessage Message{};
    // The hook desktop accepts this message, so a false result here comes from having no desktop.
    Message.Msg = 1;
    EXPECT_FALSE(TVOZDesigner::IsActive());
    EXPECT_TRUE(TVOZDesigner::AllowFormChange(nullptr));
    EXPECT_EQ(TVOZDesigner::GetControl(), nullptr);
    EXPECT_EQ(TVOZDesigner::GetTargetPPI(), 96);
    EXPECT_FALSE(TVOZDesigner::HookMessage(nullptr, Message));
    TVOZDesigner::NotifyStructureChanged();
    TVOZDesigner::FormStateChanged(nullptr);
}

TEST(VOZTypes, DesignerForwardsToTheDesktopAndItsOptionalParts)
{
    TMessage Message{};
    Message.Msg = 1;
    // Desktop is a plain pointer, so its Calls are read before VOZDesignDesktop is given another
    // object.
    TTestDesktop* Desktop = TTestDesktop::Create();
    VOZDesignDesktop = Desktop;
    EXPECT_TRUE(TVOZDesigner::IsActive());
    EXPECT_FALSE(TVOZDesigner::AllowFormChange(nullptr));
    EXPECT_EQ(TVOZDesigner::GetTargetPPI(), 144);
    TVOZDesigner::FormStateChanged(nullptr);
    TVOZDesigner::NotifyFormChanged(nullptr);
    TVOZDesigner::NotifyStructureChanged();
    TVOZDesigner::NotifyComponentsChanged(nullptr);
    TVOZDesigner::NotifyObjectChanged(nullptr);
    TVOZDesigner::RefreshObjectNode(nullptr);
    EXPECT_EQ(Desktop->Calls,
              (std::vector<std::string>{"state", "form", "structure", "components", "object", "node"}));
    // This desktop lacks the hook interface, so even message 1 is reported as not handled.
    EXPECT_FALSE(TVOZDesigner::HookMessage(nullptr, Message));

    VOZDesignDesktop = TDesktopWithHook::Create();
    EXPECT_TRUE(TVOZDesigner::HookMessage(nullptr, Message));
    Message.Msg = 2;
    EXPECT_FALSE(TVOZDesigner::HookMessage(nullptr, Message));
    VOZDesignDesktop.Reset();
    EXPECT_FALSE(TVOZDesigner::IsActive());
}
