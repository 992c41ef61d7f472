#pragma once

// Font services: the installed font families, fonts private to the process, the text key of a font, and
// the reading direction of characters.

#include "ZOL.Generics.Collections.h"

#include "RTL.Types.h"

class TFont;
class TMemoryStream;

// Class-level only. The family names are loaded once per process by a loader task on the thread pool,
// started early (StartLoader, meant for the GUI thread) or by the first reader; readers wait for it. The
// repository's messages go to the program's log under "Fonts".
class TZOLFontRepository
{
public:
    TZOLFontRepository() = delete;

    // Starts the loader unless it has been started before.
    static void StartLoader();
    // Returns once the loader has finished. Before any start: nothing when AFinalizing, else the loader
    // starts. A loader still waiting in the queue is run at once.
    static void WaitForLoader(bool AFinalizing);
    // The names of the installed families, each once, after waiting for the loader. Vertical variants
    // (names beginning with "@") and bitmap fonts are left out. An enumerator holds the repository's lock
    // while it lives, so release it on the thread that made it, and soon.
    [[nodiscard]] static TInterfacePtr<IZOLEnumerable<UnicodeString>> GetFamilies();
    // Writes "FlushCache" to the log; there is nothing else to flush.
    static void FlushCache();

    // Makes the fonts of a font file in AData usable by their family names in this process until
    // unregistered. 0 (and "RegisterFont(<AName>) failed" in the log) when the data holds no font;
    // nothing is raised.
    [[nodiscard]] static THandle RegisterFont(TMemoryStream* AData, const UnicodeString& AName);
    // Nothing for 0.
    static void UnregisterFont(THandle AHandle);
};

// "name,charset,height,orientation,pitch,style": numbers in decimal, the pitch as its ordinal, the style
// as the bits 1 italic, 2 bold, 4 underline, 8 strikeout. Fonts with the same key draw alike.
[[nodiscard]] UnicodeString zoFontToKey(TFont* AFont);

// The Unicode bidirectional classes (Bidi_Class) in the numbering of the direction table.
enum class TZOLBidiClass : Byte
{
    bcON,
    bcL,
    bcR,
    bcAN,
    bcEN,
    bcAL,
    bcNSM,
    bcCS,
    bcES,
    bcET,
    bcBN,
    bcS,
    bcWS,
    bcB,
    bcRLO,
    bcRLE,
    bcLRO,
    bcLRE,
    bcPDF,
    bcLRI,
    bcRLI,
    bcFSI,
    bcPDI
};

// The class of a UTF-16 code unit, from a three-stage table built from ICU's character properties on
// first use: three lookups, no call.
[[nodiscard]] TZOLBidiClass zoGetCharBidiClass(Char AChar);
// 1 (left to right) for L, LRE and LRO; 2 (right to left) for R, AL, RLE and RLO; 0 for all others.
[[nodiscard]] Integer zoGetCharDirection(Char AChar);
