#pragma once

// A skin script: the declarations a skin object carries (its entry point is the procedure "Execute"),
// compiled on first use into a script scope whose parent is the global unit, run with the arguments the
// owner chooses, and stored in the skin as source or, in a build, as compiled intermediate code.
//
// States: 0 not compiled, 1 failed (not compiled or run again until the source changes or the script is
// cleared), 2 compiled. Compile errors are raised by an explicit Compile; the compile that a run makes
// tells its error once, to ScriptDebugMessageProc when it is set and to the engine's load errors while a
// skin loads. Run-time errors go to ScriptDebugMessageProc when it is set, else they are re-raised with
// the skin's and the script's name and disable the script.
//
// Threads: the GUI thread only.

#include "ZOL.Classes.h"
#include "ZOL.ObjectLinks.h"

#include "RTL.Variants.h"

#include <functional>
#include <vector>

class TfsScript;
class TfsXMLDocument;
class TVOZSchema;
class TZOLXMLNode;

// The editor's sink for script messages; unset by default.
using TVOZScriptDebugMessageProc = std::function<void(const UnicodeString& AMessage)>;
extern TVOZScriptDebugMessageProc ScriptDebugMessageProc;

// The name of the first component owner along the script's parent chain; "UnknownScript" when there is
// none or its name is empty.
[[nodiscard]] UnicodeString ScriptName(const TfsScript* AScript);

// Carries object links, so that caches keyed by a script hear of its end.
class TVOZScript : public TImplements<TZOLUnknownPersistent, IZOLObjectLinksSupport>
{
    RTL_CLASS(TVOZScript, TZOLUnknownPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TComponent*>;
    explicit TVOZScript(TComponent* AOwner);
    ~TVOZScript() override;
    void BeforeDestruction() override;
    TVOZScript(const TVOZScript&) = delete;
    TVOZScript& operator=(const TVOZScript&) = delete;

    // The template shown for a new script.
    [[nodiscard]] virtual UnicodeString GetDefaultSource() const;
    // Another script's source, then its compiled state (compiling here) or its failed state; other
    // classes are ignored.
    void Assign(TPersistent* ASource) override;

    [[nodiscard]] const UnicodeString& Source() const noexcept { return FSource; }
    // Trimmed of characters up to blank; the default template is stored as ''. A different text clears
    // the script; an equal one changes nothing.
    void SetSource(const UnicodeString& AValue);
    [[nodiscard]] Byte State() const noexcept { return FState; }
    [[nodiscard]] TfsScript* Script() const noexcept { return FScript; }
    [[nodiscard]] TComponent* Owner() const noexcept { return FOwner; }

    // Frees the compiled program; the source stays.
    void Clear();
    // No source and no compiled items.
    [[nodiscard]] bool IsEmpty() const;
    // Source, CR LF and "begin end."; raises the compiler's errors (State 1).
    void Compile();
    // Compiles once when needed, swallowing errors; true in State 2.
    [[nodiscard]] bool IsCompiled();

    // Runs "Execute" with Sender as an object value.
    void Execute(TObject* ASender);
    void Execute(Variant& AValue);
    void Execute(Integer& AState);
    // Runs "Execute" with the arguments in order and reads every argument back. Nothing happens unless
    // the script compiles and has such a procedure.
    void ExecuteProc(std::vector<Variant>& AArgs);

    // The compiled program's intermediate form, else an empty document; the caller owns it.
    [[nodiscard]] TfsXMLDocument* GetILCode();

    // Storage: attribute "value" names the skin file (kind script) of the owner's name, "Compiled"
    // tells its form. A build stores compiled code only, and nothing for a script that does not compile.
    void Load(TZOLXMLNode* ANode, TVOZSchema* AContext);
    void Save(TZOLXMLNode* ANode, TVOZSchema* AContext);

private:
    // IsCompiled for a run: a compile error is told.
    [[nodiscard]] bool CompileForRun();
    // The skin's display name, "Default" without an engine.
    [[nodiscard]] static UnicodeString SkinName();

    TfsScript* FScript;
    TComponent* FOwner;
    UnicodeString FSource;
    Byte FState = 0;
};
