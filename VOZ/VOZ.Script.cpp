/*
 * Holds a skin script as source text and compiled code and runs its Execute procedure. FState
 * links the methods: 0 is not compiled yet, 1 failed, 2 ready. Clearing returns it to 0, and the
 * first run or query compiles on demand; a failed script is not retried until it is cleared or
 * compiled explicitly. Arguments travel as variants, written into the procedure's parameters
 * before the call and read back after it.
 */
#include "VOZ.Script.h"

#include "Script.Classes.h"
#include "Script.Errors.h"
#include "Script.Items.h"
#include "Script.XML.h"

#include "VOZ.Manager.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Utils.Encodings.h"

#include "RTL.Exceptions.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"

#include <memory>

RTL_DEFINE_CLASS(TVOZScript);

TVOZScriptDebugMessageProc ScriptDebugMessageProc;

// Climbs to the nearest scope with an owner. An owner without a name ends the search with
// "UnknownScript" too.
UnicodeString ScriptName(const TfsScript* AScript)
{
    for (const TfsScript* Scope = AScript; Scope; Scope = Scope->FParent)
        if (const TComponent* Owner = Scope->Owner())
            return Owner->Name().empty() ? UnicodeString(u"UnknownScript") : Owner->Name();
    return u"UnknownScript";
}

TVOZScript::TVOZScript(TComponent* AOwner) : FScript(TfsScript::Create(AOwner)), FOwner(AOwner)
{
    FScript->FParent = fsGlobalUnit();
}

TVOZScript::~TVOZScript()
{
    delete FScript;
}

void TVOZScript::BeforeDestruction()
{
    inherited::BeforeDestruction();
    TZOLObjectLinks::Release(this);
}

UnicodeString TVOZScript::GetDefaultSource() const
{
    return u"procedure Execute(Sender: TComponent);\r\nbegin\r\n\r\nend;";
}

void TVOZScript::Assign(TPersistent* ASource)
{
    const auto* Other = dynamic_cast<TVOZScript*>(ASource);
    if (!Other) return;
    SetSource(Other->FSource);
    // Compiled code is not copied but made anew from the source. A failed state is taken over,
    // which saves repeating a compile that failed.
    if (Other->FState == 2)
        (void)IsCompiled();
    else
        FState = Other->FState;
}

void TVOZScript::SetSource(const UnicodeString& AValue)
{
    UnicodeString Text = Trim(AValue);
    // An untouched template becomes empty text, so it counts as no script and is not compiled.
    if (SameText(Text, Trim(GetDefaultSource()))) Text.clear();
    // The same text keeps the compiled code and the state, including a failure.
    if (Text == FSource) return;
    Clear();
    FSource = std::move(Text);
}

void TVOZScript::Clear()
{
    FScript->Clear();
    FState = 0;
}

// A script loaded as compiled code has no source, so the items in FScript are counted as well.
bool TVOZScript::IsEmpty() const
{
    return FSource.empty() && FScript->Count() == 0;
}

void TVOZScript::Compile()
{
    try {
        FScript->Clear();
        // The source holds declarations, and the appended empty main block completes the program.
        // It starts on a new line so that a closing // comment cannot swallow it, and stands at
        // the end so that line numbers in the source do not shift.
        FScript->FSourceCode = FSource + u"\r\nbegin end.";
        FScript->Compile();
        FState = 2;
    } catch (...) {
        FState = 1;
        throw;
    }
}

// Drops the compile error without reporting it; CompileForRun is the variant that reports.
bool TVOZScript::IsCompiled()
{
    if (!IsEmpty() && FState == 0) {
        try {
            Compile();
        } catch (const Exception&) {
        }
    }
    return FState == 2;
}

void TVOZScript::Execute(TObject* ASender)
{
    std::vector<Variant> Args{fsObjectToVariant(ASender)};
    ExecuteProc(Args);
}

void TVOZScript::Execute(Variant& AValue)
{
    std::vector<Variant> Args{AValue};
    ExecuteProc(Args);
    AValue = Args[0];
}

// With State := State + 1 a passed 4 comes back as 5; when nothing can run it comes back as 4.
void TVOZScript::Execute(Integer& AState)
{
    std::vector<Variant> Args{Variant(AState)};
    ExecuteProc(Args);
    AState = Args[0].AsInteger();
}

bool TVOZScript::CompileForRun()
{
    // State 1 returns False here, so a broken script is reported once and not at every event.
    if (IsEmpty() || FState != 0) return FState == 2;
    try {
        Compile();
    } catch (const Exception& E) {
        const UnicodeString Text = ScriptName(FScript) + u": " + E.Message();
        if (ScriptDebugMessageProc) ScriptDebugMessageProc(Text);
        // The manager collects the error just while it is not yet loaded, prefixed with the skin's
        // name; the debug hook gets it at any time.
        if (VOZManagerAssigned() && !VOZManager()->Loaded()) VOZManager()->AddError(SkinName() + u"." + Text);
    }
    return FState == 2;
}

UnicodeString TVOZScript::SkinName()
{
    return VOZManagerAssigned() ? VOZManager()->Package().GetDisplayName() : UnicodeString(u"Default");
}

void TVOZScript::ExecuteProc(std::vector<Variant>& AArgs)
{
    if (!CompileForRun()) return;
    auto* Proc = dynamic_cast<TfsProcVariable*>(FScript->FindLocal(u"Execute"));
    // A script without a procedure of that name is no error; the arguments stay as they were.
    if (!Proc) return;
    try {
        auto Param = [Proc](size_t AIndex) {
            if (AIndex >= size_t(Proc->Count()))
                throw EListError(u"List index out of bounds (%d)", {Integer(AIndex)});
            return Proc->GetParam(Integer(AIndex));
        };
        for (size_t I = 0; I < AArgs.size(); ++I)
            Param(I)->SetValue(AArgs[I]);
        (void)Proc->GetValue();
        for (size_t I = 0; I < AArgs.size(); ++I)
            AArgs[I] = Param(I)->GetValue();
    } catch (Exception& E) {
        // With a debug hook the error is reported and the state stays 2, so the next event runs
        // the script again. Without one the state becomes 1, which blocks further runs, and the
        // exception goes on with the skin and script names in front.
        if (ScriptDebugMessageProc) {
            ScriptDebugMessageProc(ScriptName(FScript) + u": " + E.Message());
            return;
        }
        E.SetMessage(SkinName() + u"." + ScriptName(FScript) + u": " + E.Message());
        FState = 1;
        throw;
    }
}

TfsXMLDocument* TVOZScript::GetILCode()
{
    if (IsCompiled()) {
        try {
            return FScript->GetILCode();
        } catch (const VArarUrivurEvezeruRivor&) {
            // Code loaded compiled has no source to write again.
        }
    }
    return TfsXMLDocument::Create();
}

void TVOZScript::Load(TZOLXMLNode* ANode, TVOZSchema* AContext)
{
    Clear();
    TVOZSkinResources* Resources = AContext->Resources();
    TVOZSkinFile* File = nullptr;
    const UnicodeString Name = ANode->Attributes()->GetValue(u"value");
    if (!Resources || !Resources->Files()->Find(Name, TVOZSkinFileKind::sfkScript, File)) return;
    const bool Compiled = ANode->Attributes()->GetValueAsBoolean(u"Compiled");
    File->ReadData([&](TStream* AStream) {
        AStream->SetPosition(0);
        if (Compiled) {
            try {
                FScript->SetILCode(AStream);
            } catch (...) {
                // Without this the state would stay 0 and a later run could try to compile
                // instead.
                FState = 1;
                throw;
            }
            // Set directly, since loaded code does not pass through Compile.
            FState = 2;
        } else {
            TEncoding* Encoding = nullptr;
            SetSource(zoLoadString(AStream, nullptr, Encoding));
        }
    });
}

void TVOZScript::Save(TZOLXMLNode* ANode, TVOZSchema* AContext)
{
    TVOZSkinResources* Resources = AContext->Resources();
    const UnicodeString Name = FOwner ? FOwner->Name() : UnicodeString();
    if (Resources && Resources->Optimized()) {
        // An optimized skin stores compiled code alone; a script that is empty or does not compile
        // leaves the node without attributes.
        if (!IsCompiled()) return;
        // The code goes to memory first, so a failure leaves neither attributes nor a resource
        // behind.
        const std::unique_ptr<TMemoryStream> Code(TMemoryStream::Create());
        try {
            FScript->GetILCode(Code.get());
        } catch (const VArarUrivurEvezeruRivor&) {
            return;
        }
        ANode->Attributes()->SetValue(u"value", Name);
        ANode->Attributes()->SetValueAsBoolean(u"Compiled", true);
        Resources->Save(Name, TVOZSkinFileKind::sfkScript, [&](TStream* AStream) {
            AStream->WriteBuffer(Code->Memory(), size_t(Code->GetSize()));
        });
        return;
    }
    ANode->Attributes()->SetValue(u"value", Name);
    ANode->Attributes()->SetValueAsBoolean(u"Compiled", false);
    if (Resources)
        Resources->Save(Name, TVOZSkinFileKind::sfkScript,
                        [this](TStream* AStream) { zoSaveString(AStream, FSource, nullptr, true); });
}
