#pragma once

// Guidelines of the design desktop: per skin form, horizontal and vertical lines at skin-pixel positions
// from the desktop's content origin. Only the list of the active form, while visible, draws, hit-tests
// and catches dragged edges. The store keeps the lists by form name and stores them in the view state.

#include "Graphics.Colors.h"
#include "RTL.Classes.h"
#include "UI.Controls.h"

#include <map>
#include <memory>
#include <vector>

class TCanvas;
class TOVIXSEDesignDesktop;
class TOVIXSEDesignDesktopFormGuidelines;
class TOVIXSEDesignDesktopGuidelines;
class TZOLXMLNode;

// A component, so that it can be a popup menu's popup component. Freeing it removes it from its list.
class TOVIXSEDesignDesktopFormGuideline final : public TComponent
{
    RTL_CLASS(TOVIXSEDesignDesktopFormGuideline, TComponent)
public:
    TOVIXSEDesignDesktopFormGuideline(TOVIXSEDesignDesktopFormGuidelines* AOwner, Integer APosition,
                                      bool AVertical);
    ~TOVIXSEDesignDesktopFormGuideline() override;

    // Skin pixels (96 DPI) from the desktop's content origin.
    [[nodiscard]] Integer Position() const { return FPosition; }
    void SetPosition(Integer AValue);
    // The distance from the ruler origin, as the rulers show it.
    [[nodiscard]] Integer Offset() const;
    void SetOffset(Integer AValue);
    [[nodiscard]] bool Vertical() const { return FVertical; }
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { FColor = AValue; }
    [[nodiscard]] const TRect& GetBounds() const { return FBounds; }
    // The offset and " px".
    [[nodiscard]] UnicodeString ToString() const override;
    [[nodiscard]] TCursor GetCursor() const;
    [[nodiscard]] bool HitTest(TPoint APoint, Integer ATolerance) const;
    [[nodiscard]] TRect GetScreenRect() const;
    void Draw(TCanvas* ACanvas) const;
    // The line across the desktop at its client coordinate; the old and new places are invalidated.
    void UpdateBounds();

private:
    friend class TOVIXSEDesignDesktopFormGuidelines;
    [[nodiscard]] TOVIXSEDesignDesktop* Desktop() const;
    // The ruler origin's distance from the content origin, in skin pixels, along the line's axis.
    [[nodiscard]] Integer RulerTerm() const;

    TRect FBounds;
    TColor FColor;
    bool FVertical;
    TOVIXSEDesignDesktopFormGuidelines* FOwner;
    Integer FPosition;
};

// One form's guidelines; it owns them. Additions and removals repaint the desktop.
class TOVIXSEDesignDesktopFormGuidelines final
{
public:
    TOVIXSEDesignDesktopFormGuidelines(TOVIXSEDesignDesktopGuidelines* AOwner, const UnicodeString& AFormName)
        : FFormName(AFormName), FOwner(AOwner)
    {}
    ~TOVIXSEDesignDesktopFormGuidelines();
    TOVIXSEDesignDesktopFormGuidelines(const TOVIXSEDesignDesktopFormGuidelines&) = delete;
    TOVIXSEDesignDesktopFormGuidelines& operator=(const TOVIXSEDesignDesktopFormGuidelines&) = delete;

    [[nodiscard]] const UnicodeString& FormName() const { return FFormName; }
    [[nodiscard]] TOVIXSEDesignDesktopGuidelines* Owner() const { return FOwner; }
    [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
    [[nodiscard]] TOVIXSEDesignDesktopFormGuideline* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }

    TOVIXSEDesignDesktopFormGuideline* Add(Integer APosition, bool AVertical);
    // The first guideline of the kind whose offset is AOffset.
    bool Find(Integer AOffset, bool AVertical, TOVIXSEDesignDesktopFormGuideline*& AGuideline) const;
    // Last first; nil unless the list is active.
    [[nodiscard]] TOVIXSEDesignDesktopFormGuideline* HitTest(TPoint APoint, Integer ATolerance) const;
    void Draw(TCanvas* ACanvas) const;
    void UpdateBounds();
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    void Clear();
    // Visible and the store's active list.
    [[nodiscard]] bool IsActive() const;

private:
    friend class TOVIXSEDesignDesktopFormGuideline;
    void Removed(TOVIXSEDesignDesktopFormGuideline* AGuideline);
    void Repaint() const;

    UnicodeString FFormName;
    std::vector<TOVIXSEDesignDesktopFormGuideline*> FItems;
    TOVIXSEDesignDesktopGuidelines* FOwner;
    bool FVisible = true;
};

// The lists by form name; the active one follows the desktop's active form.
class TOVIXSEDesignDesktopGuidelines final
{
public:
    explicit TOVIXSEDesignDesktopGuidelines(TOVIXSEDesignDesktop* ADesktop) : FDesktop(ADesktop) {}
    TOVIXSEDesignDesktopGuidelines(const TOVIXSEDesignDesktopGuidelines&) = delete;
    TOVIXSEDesignDesktopGuidelines& operator=(const TOVIXSEDesignDesktopGuidelines&) = delete;

    [[nodiscard]] TOVIXSEDesignDesktop* Desktop() const { return FDesktop; }
    [[nodiscard]] TOVIXSEDesignDesktopFormGuidelines* Active() const { return FActive; }
    [[nodiscard]] TColor Color() const { return FColor; }
    // Every guideline of every list takes a new colour.
    void SetColor(TColor AValue);
    [[nodiscard]] TOVIXSEDesignDesktopFormGuidelines* GetOrCreate(const UnicodeString& AFormName);
    // The active form's list, created empty when missing; nil without an active form.
    void UpdateActive();
    void Clear();
    // "form"@name with "guideline"@horizontal@offset children; a form without children makes no list.
    void Load(TZOLXMLNode* ANode);
    // Empty lists are not written.
    void Save(TZOLXMLNode* ANode) const;

private:
    TOVIXSEDesignDesktop* FDesktop;
    TOVIXSEDesignDesktopFormGuidelines* FActive = nullptr;
    TColor FColor = TColor(0xFFFF00);
    std::map<UnicodeString, std::unique_ptr<TOVIXSEDesignDesktopFormGuidelines>> FLists;
};
