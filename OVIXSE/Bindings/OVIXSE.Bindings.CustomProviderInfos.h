#pragma once

// The descriptions of the eleven built-in kinds of custom provider, registered in the repository in this
// order when the program starts: custom context menu, commutator, counter, delayer, multiplexer, timer,
// scripted event handler, scripted counter, scripted visualization handler, string concatenator, string
// concatenator notificator. GUI thread only.

#include "OVIXSE.Bindings.CustomProviders.h"

class TOVIXSEBindingLinkPresenter;

class TOVIXSECustomContextMenuInfo : public TOVIXSECustomProviderInfo
{
public:
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;
    // The custom context menu editor.
    bool Edit(TCustomForm* AOwner, TComponent* AProvider) const override;
};

// The expression operators: "Expression: " and the bindings in the description, the expression edited in
// the link editor with the presenter's variables.
class TOVIXSELogicalOperatorCommutatorInfo : public TOVIXSECustomProviderInfo
{
public:
    [[nodiscard]] UnicodeString GetDescription(TComponent* AProvider) const override;
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;
    bool Edit(TCustomForm* AOwner, TComponent* AProvider) const override;
    // The caller owns the presenter.
    [[nodiscard]] virtual TOVIXSEBindingLinkPresenter* CreateLinkPresenter() const;
    // "Value1" .. "Value9".
    virtual void EnumVariables(TOVIXSEBindingLinkPresenter* APresenter) const;
};

class TOVIXSELogicalOperatorMultiplexerInfo final : public TOVIXSELogicalOperatorCommutatorInfo
{
public:
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;
    [[nodiscard]] bool CanEdit() const override { return false; }
};

class TOVIXSEStringOperatorConcatenatorInfo : public TOVIXSELogicalOperatorCommutatorInfo
{
public:
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;
    [[nodiscard]] TOVIXSEBindingLinkPresenter* CreateLinkPresenter() const override;
    // "%Value1" .. "%Value9", then "%TextValue1" .. "%TextValue9".
    void EnumVariables(TOVIXSEBindingLinkPresenter* APresenter) const override;
};

class TOVIXSEStringOperatorConcatenatorNotificatorInfo final : public TOVIXSEStringOperatorConcatenatorInfo
{
public:
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;
};

// "Module: " and the bindings; Module and PositionDefault in an input dialog.
class TOVIXSELogicalOperatorCounterInfo : public TOVIXSECustomProviderInfo
{
public:
    [[nodiscard]] UnicodeString GetDescription(TComponent* AProvider) const override;
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;
    bool Edit(TCustomForm* AOwner, TComponent* AProvider) const override;
};

// "Delay: " or "Interval: " and the bindings; Interval in an input dialog.
class TOVIXSELogicalOperatorDelayerInfo : public TOVIXSECustomProviderInfo
{
public:
    [[nodiscard]] UnicodeString GetDescription(TComponent* AProvider) const override;
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;
    bool Edit(TCustomForm* AOwner, TComponent* AProvider) const override;

protected:
    [[nodiscard]] virtual UnicodeString IntervalLabel() const { return u"Delay: "; }
    // The part of message 19 that prompts for the interval.
    [[nodiscard]] virtual Integer PromptPart() const { return 3; }
};

class TOVIXSELogicalOperatorTimer final : public TOVIXSELogicalOperatorDelayerInfo
{
public:
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;

protected:
    [[nodiscard]] UnicodeString IntervalLabel() const override { return u"Interval: "; }
    [[nodiscard]] Integer PromptPart() const override { return 2; }
};

// The script editor on the handler's script.
class TOVIXSEScriptableEventHandlerInfo : public TOVIXSECustomProviderInfo
{
public:
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;
    bool Edit(TCustomForm* AOwner, TComponent* AProvider) const override;
};

class TOVIXSEScriptableOperatorCounterInfo final : public TOVIXSELogicalOperatorCounterInfo
{
public:
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;
    bool Edit(TCustomForm* AOwner, TComponent* AProvider) const override;
};

// Born bound to "prvVisual"."DisplayValue" on "Action".
class TOVIXSEScriptableVisualizationHandlerInfo final : public TOVIXSEScriptableEventHandlerInfo
{
public:
    [[nodiscard]] TClassOf<TComponent> GetProviderClass() const override;
    TComponent* CreateProvider(const UnicodeString& AName) const override;
};
