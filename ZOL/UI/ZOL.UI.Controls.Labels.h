#pragma once

// Labels: the non-windowed text controls. A label aligns its text in both directions inside itself,
// optionally draws an etched separator line beside it, wraps or cuts it with an ellipsis (a cut text
// shows in full as a hint over itself), sizes itself to it, and can carry an attached control that a
// click on the label focuses. The plain label may be one hyperlink (URL), the formatted label lays out
// bracket markup with links, and the validation label puts a status icon before its text.
//
// Links open through the shell only for http, https and mailto addresses (see zoCallHyperlinkEvent);
// OnHyperlink sees every link first, "time:" links of time codes among them.

#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.HintWindow.h"

#include "ZOL.Graphics.TextLayout.h"

#include <memory>

RTL_ENUM(TZOLValidationLabelIcon, vliSuccess, vliWarning, vliError, vliCriticalWarning, vliInformation);

// ---- Styles ----

class TZOLStyleLabel : public TZOLStyle
{
    RTL_CLASS(TZOLStyleLabel, TZOLStyle)
public:
    explicit TZOLStyleLabel(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorContent() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorLine1() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorLine2() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* ColorText() const { return GetColor(3); }
    [[nodiscard]] TZOLResourceColor* ColorTextDisabled() const { return GetColor(4); }
    [[nodiscard]] TZOLResourceColor* ColorTextHyperlink() const { return GetColor(5); }

    // ShowLine and WordWrap exclude each other: turning one on turns the other off.
    [[nodiscard]] bool ShowLine() const { return FShowLine; }
    void SetShowLine(bool Value);
    [[nodiscard]] bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

    [[nodiscard]] TColor GetTextColor(bool Enabled) const;

protected:
    void DoAssign(TPersistent* Source) override;
    void InitializeResources() override;

private:
    bool FShowLine = false;
    bool FWordWrap = false;
};

class TZOLStyleValidationLabel : public TZOLStyleLabel
{
    RTL_CLASS(TZOLStyleValidationLabel, TZOLStyleLabel)
public:
    explicit TZOLStyleValidationLabel(TPersistent* AOwner) : TZOLStyleLabel(AOwner) {}

    // One frame per TZOLValidationLabelIcon, in its order.
    [[nodiscard]] TZOLResourceTexture* Icons() const { return GetTexture(0); }

protected:
    void InitializeResources() override;
};

// The attachment options of labels.
class TZOLLabelSubControlOptions : public TZOLSubControlOptions
{
    RTL_CLASS(TZOLLabelSubControlOptions, TZOLSubControlOptions)
public:
    explicit TZOLLabelSubControlOptions(TControl* AOwner) : TZOLSubControlOptions(AOwner) {}
};

// The etched separator of labels and check boxes: two lines of a 2-pixel band centred vertically in R,
// from 4 pixels after the text to R's right edge (left and centred text) and from R's left edge to 4
// pixels before it (right and centred text).
void zoDrawLabelLine(TCanvas* Canvas, const TRect& R, const TRect& TextRect, TAlphaColor Color1,
                     TAlphaColor Color2, TAlignment Alignment);

// ---- Labels ----

class TZOLCustomLabel : public TImplements<TZOLGraphicControl, IZOLCursorProvider>
{
    RTL_CLASS(TZOLCustomLabel, TZOLGraphicControl)
public:
    explicit TZOLCustomLabel(TComponent* AOwner);
    ~TZOLCustomLabel() override;
    // The style and the attachment options come from the virtual factories, then the default size.
    void AfterConstruction() override;

    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    [[nodiscard]] TVerticalAlignment AlignmentVert() const { return FAlignmentVert; }
    void SetAlignmentVert(TVerticalAlignment Value);
    [[nodiscard]] bool EndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    [[nodiscard]] TZOLStyleLabel* Style() const { return FStyle; }
    void SetStyle(TZOLStyleLabel* Value) { FStyle->Assign(Value); }
    [[nodiscard]] TZOLLabelSubControlOptions* SubControl() const { return FSubControl; }
    void SetSubControl(TZOLLabelSubControlOptions* Value) { FSubControl->Assign(Value); }
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // Where the text stands in the control, and whether it did not fit there.
    [[nodiscard]] const TRect& TextRect() const { return FTextRect; }
    [[nodiscard]] bool TextTruncated() const { return FTextTruncated; }

    // crHandPoint over a link, else the control's cursor.
    [[nodiscard]] TCursor GetCursor(TPoint P) override;
    // The link at P (client coordinates).
    [[nodiscard]] virtual bool GetLinkAt(TPoint P, UnicodeString& URL) = 0;
    [[nodiscard]] virtual TColor GetTextColor();

    // Sees every link clicked; leaving Handled false opens it (see zoCallHyperlinkEvent).
    TZOLHyperlinkEvent OnHyperlink;

protected:
    // Places the attached control and the text in R.
    virtual void Calculate(TRect R);
    [[nodiscard]] virtual TZOLStyleLabel* CreateStyle();
    [[nodiscard]] virtual TZOLLabelSubControlOptions* CreateSubControlOptions();
    virtual void DrawText() = 0;
    void SetTextRect(const TRect& R) { FTextRect = R; }
    // The text's size for MaxWidth (below 1: no limit).
    [[nodiscard]] virtual TSize MeasureSize(Integer MaxWidth) = 0;

    void BoundsChanged() override;
    void ResourceChanged() override;
    void SetTargetDPI(Integer Value) override { FStyle->SetTargetDPI(Value); }
    // Opaque only when not Transparent and the content colour has no alpha.
    void UpdateTransparency() override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    // A link opens; else the attached control takes the focus; else the platform's click. An action or
    // OnClick leaves only the platform's click.
    void Click() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void CMHintShow(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;

private:
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TVerticalAlignment FAlignmentVert = TVerticalAlignment::taVerticalCenter;
    bool FEndEllipsis = false;
    TZOLHintData FHintData;
    TZOLStyleLabel* FStyle = nullptr;
    TZOLLabelSubControlOptions* FSubControl = nullptr;
    TRect FTextRect;
    bool FTextTruncated = false;
    bool FTransparent = true;
};

class TZOLLabel : public TZOLCustomLabel
{
    RTL_CLASS(TZOLLabel, TZOLCustomLabel)
public:
    explicit TZOLLabel(TComponent* AOwner) : TZOLCustomLabel(AOwner) {}

    // The label is one link to it; "_" is a link that opens nothing.
    [[nodiscard]] const UnicodeString& URL() const { return FURL; }
    void SetURL(const UnicodeString& Value);

    [[nodiscard]] bool GetLinkAt(TPoint P, UnicodeString& URL) override;
    // The hyperlink colour while the pointer is over a link.
    [[nodiscard]] TColor GetTextColor() override;
    void MouseEnter() override;
    void MouseLeave() override;

protected:
    void DrawText() override;
    [[nodiscard]] TSize MeasureSize(Integer MaxWidth) override;
    // With a URL only the text is a hit.
    void CMHitTest(TMessage& Message) override;

private:
    UnicodeString FURL;
};

class TZOLFormattedLabel;

// The formatted label's text: hyperlinks in the label style's colour, text in the label's.
class TZOLLabelFormattedText : public TZOLTextLayout
{
    RTL_CLASS(TZOLLabelFormattedText, TZOLTextLayout)
public:
    explicit TZOLLabelFormattedText(TZOLFormattedLabel* ALabel);

    [[nodiscard]] TColor GetDefaultHyperlinkColor() const override;
    [[nodiscard]] TColor GetDefaultTextColor() const override;

private:
    TZOLFormattedLabel* FLabel;
};

// The caption is read as bracket markup with web addresses and "\n" line breaks.
class TZOLFormattedLabel : public TZOLCustomLabel
{
    RTL_CLASS(TZOLFormattedLabel, TZOLCustomLabel)
public:
    explicit TZOLFormattedLabel(TComponent* AOwner);
    ~TZOLFormattedLabel() override;

    [[nodiscard]] TZOLLabelFormattedText* FormattedText() const { return FFormattedText; }
    [[nodiscard]] bool GetLinkAt(TPoint P, UnicodeString& URL) override;

protected:
    void DrawText() override;
    [[nodiscard]] TSize MeasureSize(Integer MaxWidth) override;
    void CMTextChanged(TMessage& Message) override;

private:
    // The layout calculated over the text rectangle.
    void CalculateInTextRect();

    TZOLLabelFormattedText* FFormattedText;
};

// A label with a status icon before its text; sizes itself by default.
class TZOLValidationLabel : public TZOLLabel
{
    RTL_CLASS(TZOLValidationLabel, TZOLLabel)
public:
    explicit TZOLValidationLabel(TComponent* AOwner) : TZOLLabel(AOwner) {}
    void AfterConstruction() override;

    [[nodiscard]] TZOLValidationLabelIcon Icon() const { return FIcon; }
    void SetIcon(TZOLValidationLabelIcon Value);
    [[nodiscard]] TZOLStyleValidationLabel* Style() const
    {
        return static_cast<TZOLStyleValidationLabel*>(TZOLLabel::Style());
    }
    void SetStyle(TZOLStyleValidationLabel* Value) { Style()->Assign(Value); }

protected:
    void Calculate(TRect R) override;
    [[nodiscard]] TZOLStyleLabel* CreateStyle() override;
    [[nodiscard]] TSize MeasureSize(Integer MaxWidth) override;
    void Paint() override;

private:
    // The icon's width and the gap after it.
    [[nodiscard]] Integer IconArea() const;

    TZOLValidationLabelIcon FIcon = TZOLValidationLabelIcon::vliWarning;
};
