// The format-string compiler over any text, raising errors or keeping what was built, with and without
// closing tags: compiling either gives a template or raises the compiler's error, and a template prints,
// renders, compares (its cached sort keys as its macros do) and reverses its sort order without crashing.

#include "RTL.Strings.h"
#include "ZOL.FormatString.h"

#include <cstdlib>
#include <memory>

namespace {

class TItem : public TObject
{
    RTL_CLASS_INLINE(TItem, TObject)
public:
    explicit TItem(UnicodeString AName) : Name(std::move(AName)) {}
    UnicodeString Name;
};

class TFuzzFactory : public TZOLFormatStringFactory
{
    RTL_CLASS_INLINE(TFuzzFactory, TZOLFormatStringFactory)
protected:
    void RegisterFunctions() override
    {
        inherited::RegisterFunctions();
        RegisterMacro(u"name", TZOLFormatStringMacroGetter(this, &TFuzzFactory::GetName), 4);
        RegisterMacro(u"n", TZOLFormatStringMacroGetter(this, &TFuzzFactory::GetName), 4);
    }

private:
    UnicodeString GetName(TObject* AContext) { return static_cast<TItem*>(AContext)->Name; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0) return 0;
    // The first byte chooses the options.
    const Byte Options = Data[0];
    const UnicodeString Text =
        UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1));
    static TFuzzFactory* const Factory = TFuzzFactory::Create();
    Factory->SetRaiseErrors(Options & 1);
    Factory->SetMacroClosingTag(Options & 2);
    TItem First(u"Alpha 2"), Second(u"alpha 10");
    std::unique_ptr<TZOLFormatString> Template;
    try {
        Template.reset(static_cast<TZOLFormatString*>(Factory->Compile(Text, Options & 4)));
    } catch (const Exception&) {
        return 0;
    }
    try {
        (void)VarToStr(Template->Evaluate(&First));
        // Keys evaluated once order as the macros evaluated per comparison do.
        if (TZOLFormatString::CompareSortKeys(Template->SortKeys(&First), Template->SortKeys(&Second),
                                              Template->SortKeyDirections()) !=
            Template->CompareByMacros(&First, &Second))
            std::abort();
        (void)Template->ReverseSortOrder();
        (void)Template->CompareByMacros(&Second, &First);
    } catch (const Exception&) {
    }
    (void)Template->ToString();
    return 0;
}
