/*
 * Declares a component whose public fields cover numbers, texts, sets, colours, component links,
 * an event and nested objects, each with a known starting value. The fields are public so that
 * tests can compare them directly with what the property system reads or writes. The component
 * creates and deletes its font and options itself.
 */
#pragma once

// A component with a published property of every kind the object inspector shows, for the tests of the
// property editors and the inspector.

#include "ZOL.Graphics.h"

#include "Graphics.Font.h"
#include "RTL.Classes.h"
#include "RTL.Properties.h"

RTL_ENUM(TInspectedKind, ikAlpha, ikBeta, ikGamma);
using TInspectedKinds = TSet<TInspectedKind>;
// With 34 members, a set of this type needs more than 32 bits.
RTL_ENUM(TWideMember, wm00, wm01, wm02, wm03, wm04, wm05, wm06, wm07, wm08, wm09, wm10, wm11, wm12, wm13,
         wm14, wm15, wm16, wm17, wm18, wm19, wm20, wm21, wm22, wm23, wm24, wm25, wm26, wm27, wm28, wm29, wm30,
         wm31, wm32, wm33);
using TWideMembers = TSet<TWideMember>;

// Types only the registry tests register editors for.
enum class TTagValue : Integer
{
};
RTL_ORDINAL_TYPE(TTagValue);
enum class THiddenValue : Integer
{
};
RTL_ORDINAL_TYPE(THiddenValue);

class TInspectedOptions : public TPersistent
{
    RTL_CLASS(TInspectedOptions, TPersistent)
public:
    TInspectedOptions() = default;
    Integer FDepth = 1;
};

class TInspected : public TComponent
{
    RTL_CLASS(TInspected, TComponent)
public:
    explicit TInspected(TComponent* AOwner) : TComponent(AOwner)
    {
        // The member initializers have already created FFont when this body runs.
        FFont->SetName(u"DejaVu Sans");
        FFont->SetSize(9);
    }
    ~TInspected() override
    {
        delete FFont;
        delete FOptions;
    }

    TFont* GetFont() const { return FFont; }
    // Copies the value, so the caller keeps its own font and FFont stays the same object until the
    // destructor.
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TInspectedOptions* GetOptions() const { return FOptions; }

    Integer FNumber = 0;
    Integer FFixed = 7;
    double FRatio = 0;
    UnicodeString FCaption;
    UnicodeString FScratch;
    UnicodeString FSecret;
    bool FActive = false;
    TInspectedKind FKind = TInspectedKind::ikAlpha;
    TInspectedKinds FKinds;
    TWideMembers FWide;
    TColor FColor = clNone;
    TAlphaColor FTint = claNone;
    // The component references are plain pointers that the destructor leaves alone.
    TComponent* FLink = nullptr;
    TComponent* FOther = nullptr;
    TInspected* FPeer = nullptr;
    Char FLetter = u'a';
    TNotifyEvent FOnChange;
    TTagValue FTag = TTagValue(0);
    THiddenValue FHidden = THiddenValue(0);
    TFont* FFont = TFont::Create();
    TInspectedOptions* FOptions = TInspectedOptions::Create();
};
