/*
 * Turns the events an adapter raises into text a test can compare. The event methods go through
 * Note, which stores the text and the sender under the same index of two lists, so order and
 * origin can be checked afterwards. The public fields are switches a test sets before it triggers
 * an event: they refuse a close, throw from a key handler, replace a key or draw.
 */
#pragma once

// What the tests of the plug-in GUI adapters share: an events handler that answers only the event
// interfaces it is given and records what reached it, and a modal-capable window test on one 96-DPI
// monitor.

#include "OVIX.API.UI.h"

#include "TestModal.h"

#include "RTL.Objects.h"

#include <string>
#include <vector>

// Each event appends its name (and its values) to Events.
class TRecordingHandler final
    : public TImplements<TInterfacedObject, IOVIXUIChangeEvents, IOVIXUIMouseEvents, IOVIXUIFormEvents,
                         IOVIXUIKeyboardEvents, IOVIXUIDrawEvents, IOVIXUIPlacementEvents>
{
    RTL_CLASS_INLINE(TRecordingHandler, TInterfacedObject)
public:
    // The interfaces the handler answers, by id; empty answers all of them.
    explicit TRecordingHandler(std::vector<TGUID> AAnswered = {}) : FAnswered(std::move(AAnswered)) {}

    // Makes the handler look as if it implemented only part of the event interfaces. Built with
    // the mouse interface's id alone, it answers a query for the keyboard interface with a null
    // pointer and E_NOINTERFACE.
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override
    {
        // IInterface itself is answered whatever the list holds, so a restricted handler can still
        // be asked for its base interface.
        if (!FAnswered.empty() && AIID != IInterface::IID &&
            std::find(FAnswered.begin(), FAnswered.end(), AIID) == FAnswered.end()) {
            *AObj = nullptr;
            return E_NOINTERFACE;
        }
        return TImplements::QueryInterface(AIID, AObj);
    }

    void OnChanged(IInterface* ASender) override { Note("Changed", ASender); }
    void OnMouseDoubleClick(IInterface* ASender, Integer AButton, Integer X, Integer Y, Integer AMods) override
    {
        Note("DoubleClick " + Values(AButton, X, Y, AMods), ASender);
    }
    void OnMouseDown(IInterface* ASender, Integer AButton, Integer X, Integer Y, Integer AMods) override
    {
        Note("Down " + Values(AButton, X, Y, AMods), ASender);
    }
    void OnMouseLeave(IInterface* ASender) override { Note("Leave", ASender); }
    void OnMouseMove(IInterface* ASender, Integer X, Integer Y, Integer AMods) override
    {
        Note("Move " + Values(X, Y, AMods), ASender);
    }
    void OnMouseUp(IInterface* ASender, Integer AButton, Integer X, Integer Y, Integer AMods) override
    {
        Note("Up " + Values(AButton, X, Y, AMods), ASender);
    }
    void OnActivated(IInterface* ASender) override { Note("Activated", ASender); }
    void OnDeactivated(IInterface* ASender) override { Note("Deactivated", ASender); }
    void OnCreated(IInterface* ASender) override { Note("Created", ASender); }
    void OnDestroyed(IInterface* ASender) override { Note("Destroyed", ASender); }
    void OnCloseQuery(IInterface* ASender, Integer& ACanClose) override
    {
        Note("CloseQuery", ASender);
        // Written only to refuse; otherwise the caller's initial value stands.
        if (!AllowClose) ACanClose = 0;
    }
    void OnLocalize(IInterface* ASender) override { Note("Localize", ASender); }
    void OnShortCut(IInterface* ASender, Integer, Integer, Integer&) override { Note("ShortCut", ASender); }
    void OnEnter(IInterface* ASender) override { Note("Enter", ASender); }
    void OnExit(IInterface* ASender) override { Note("Exit", ASender); }
    void OnKeyDown(IInterface* ASender, Word& AKey, Integer) override
    {
        // Noted before the throw and before the replacement, so the text holds the key as it
        // arrived: with ReplaceKey 66, key 65 is recorded as "KeyDown 65" and the caller gets 66
        // back.
        Note("KeyDown " + std::to_string(AKey), ASender);
        if (RaiseOnKey) throw Exception(u"handler failed");
        AKey = ReplaceKey ? ReplaceKey : AKey;
    }
    void OnKeyPress(IInterface* ASender, Char&) override { Note("KeyPress", ASender); }
    void OnKeyUp(IInterface* ASender, Word&, Integer) override { Note("KeyUp", ASender); }
    void OnDraw(IInterface* ASender, HDC ADC, const TRect& R) override
    {
        Note("Draw", ASender);
        if (OnDrawProc) OnDrawProc(ADC, R);
    }
    void OnBoundsChanged(IInterface* ASender) override { Note("Bounds", ASender); }

    // The cast picks one of the several interface bases. No reference is added for the caller.
    [[nodiscard]] IInterface* AsUnknown() { return static_cast<IOVIXUIChangeEvents*>(this); }
    // Compares the whole text, values included: "Down" alone doesn't match "Down 0,5,5,0".
    [[nodiscard]] bool Saw(const std::string& AEvent) const
    {
        return std::find(Events.begin(), Events.end(), AEvent) != Events.end();
    }

    std::vector<std::string> Events;
    // Plain pointers that hold no reference, so they keep no sender alive.
    std::vector<IInterface*> Senders;
    bool AllowClose = true;
    bool RaiseOnKey = false;
    Word ReplaceKey = 0;
    std::function<void(HDC, const TRect&)> OnDrawProc;

private:
    // A negative D counts as not given: 1, 2, 3 become "1,2,3", and a fourth value of 0 makes it
    // "1,2,3,0".
    static std::string Values(Integer A, Integer B, Integer C, Integer D = -1)
    {
        std::string Result = std::to_string(A) + "," + std::to_string(B) + "," + std::to_string(C);
        return D < 0 ? Result : Result + "," + std::to_string(D);
    }
    void Note(const std::string& AEvent, IInterface* ASender)
    {
        Events.push_back(AEvent);
        Senders.push_back(ASender);
    }

    std::vector<TGUID> FAnswered;
};
