// The conformance corpus: programs run by the engine, their output through Out compared with the
// expected files, which Free Pascal (fpc -Mdelphi, with the unit shim defining Out as writeln) printed.
// The programs under divergences/ show the known differences: each keeps the engine's output in .out and
// Free Pascal's in .fpc.out. With fpc installed the corpus is built with it again and compared.

#include "Script.Classes.h"
#include "Script.Engine.h"
#include "Script.Errors.h"
#include "Script.Statements.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = fs::path(OVIX_TEST_DATA_DIR) / "conformance";

std::string ReadFile(const fs::path& APath)
{
    std::ifstream File(APath, std::ios::binary);
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// The programs of a folder, the shim left out.
std::vector<fs::path> Programs(const fs::path& AFolder)
{
    std::vector<fs::path> Result;
    for (const auto& Entry : fs::directory_iterator(AFolder))
        if (Entry.path().extension() == ".pas" && Entry.path().stem() != "shim")
            Result.push_back(Entry.path());
    std::sort(Result.begin(), Result.end());
    return Result;
}

struct TOutput
{
    Variant Out(TObject*, TfsMethodHelper* ACaller)
    {
        Text += UTF8Encode(VarToStr(ACaller->GetVParam(0))) + "\n";
        return Null();
    }
    std::string Text;
};

std::string RunWithEngine(const fs::path& AProgram)
{
    TOutput Output;
    const std::unique_ptr<TfsScript> Host(TfsScript::Create(nullptr));
    Host->FParent = fsGlobalUnit();
    Host->AddMethod(u"procedure Out(const s: string)", TfsCallMethodEvent(&Output, &TOutput::Out));
    const std::unique_ptr<TfsScript> Script(TfsScript::Create(nullptr));
    Script->FParent = Host.get();
    Script->FSourceCode = UTF8ToString(ReadFile(AProgram));
    try {
        Script->Compile();
        Script->FStatement->Execute();
    } catch (const Exception& E) {
        Output.Text += "error: " + UTF8Encode(E.Message()) + "\n";
    }
    return Output.Text;
}

TEST(ScriptConformance, TheEngineMatchesTheExpectedOutputs)
{
    for (const fs::path& Folder : {Corpus, Corpus / "divergences"})
        for (const fs::path& Program : Programs(Folder)) {
            SCOPED_TRACE(Program.string());
            fs::path Expected = Program;
            EXPECT_EQ(RunWithEngine(Program), ReadFile(Expected.replace_extension(".out")));
        }
}

// The program's output, or "fpc refused" when it does not compile.
std::string RunWithFreePascal(const fs::path& AProgram, const fs::path& AWork)
{
    const fs::path Binary = AWork / AProgram.stem();
    const std::string Build = "fpc -Mdelphi -FaSysUtils,shim -Fu'" + AWork.string() + "' -FU'" +
                              AWork.string() + "' -o'" + Binary.string() + "' '" + AProgram.string() +
                              "' >/dev/null 2>&1";
    if (std::system(Build.c_str()) != 0) return "fpc refused\n";
    const fs::path Output = AWork / (AProgram.stem().string() + ".txt");
    if (std::system(("'" + Binary.string() + "' >'" + Output.string() + "' 2>&1").c_str()) != 0)
        return "fpc program failed\n";
    return ReadFile(Output);
}

TEST(ScriptConformance, FreePascalPrintsTheSameExceptForTheListedDivergences)
{
    if (std::system("command -v fpc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "fpc not installed: corpus not rebuilt";
    const fs::path Work = fs::temp_directory_path() / ("ovix-conformance-" + std::to_string(getpid()));
    fs::create_directories(Work);
    const std::string Shim = "cd '" + Work.string() + "' && fpc -Mdelphi -FU'" + Work.string() + "' '" +
                             (Corpus / "shim.pas").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(Shim.c_str()), 0) << "the shim unit does not compile";
    for (const fs::path& Program : Programs(Corpus)) {
        SCOPED_TRACE(Program.string());
        fs::path Expected = Program;
        EXPECT_EQ(RunWithFreePascal(Program, Work), ReadFile(Expected.replace_extension(".out")));
    }
    for (const fs::path& Program : Programs(Corpus / "divergences")) {
        SCOPED_TRACE(Program.string());
        fs::path Expected = Program;
        EXPECT_EQ(RunWithFreePascal(Program, Work), ReadFile(Expected.replace_extension(".fpc.out")));
    }
    fs::remove_all(Work);
}

} // namespace
