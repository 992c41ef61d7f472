// Skin schemas and binding-link expressions from outside. The first byte chooses: even, the rest is
// schema XML loaded through the serializer into the test classes (references resolved, then saved
// again); odd, the rest is a link expression, compiled and evaluated with a global variable present.
// Bad input may only raise the system's exceptions.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/VOZ.Schema_fuzz \
//     -dict=fuzz/ZOL.FileFormats.XML.Reader.dict WORK_DIR fuzz/corpus/VOZ.Schema

#include "VOZ.Expressions.h"
#include "VOZSchemaTestClasses.h"

#include "RTL.Strings.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0) return 0;
    const std::string Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    if (Data[0] % 2 == 0) {
        try {
            const std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::LoadFromText(Text, nullptr));
            (void)Form->SaveToText(nullptr);
        } catch (const Exception&) {
        }
        return 0;
    }
    TVOZExpressionGlobalVariables::SetValue(u"Zoom", 2);
    std::unique_ptr<TVOZBindingLinkExpression> Expression;
    try {
        Expression.reset(TVOZBindingLinkExpressionFactory::Instance()->Compile(UTF8ToString(Text)));
    } catch (const Exception&) {
        return 0;
    }
    (void)Expression->UsesGlobalVariables();
    try {
        Variant Result;
        Expression->Evaluate(Result, Variant(Integer(3)), Variant(u"text"));
    } catch (const Exception&) {
    }
    return 0;
}
