// The reader accepts and refuses the same documents as xmllint, but for the differences listed below.

#include "ZOL.FileFormats.XML.Reader.h"

#include "XMLTestReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

// POSIX leaves the declaration of this variable to the program. The spawn call below passes it on,
// so that xmllint runs with the environment of the test itself.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Documents the two readers judge differently on purpose, with the reader's verdict.
struct TIntendedDifference
{
    std::string Document;
    bool ReaderAccepts;
    // Shown only when a check on the entry fails, to tell the maintainer which rule the document
    // stands for.
    const char* Why;
};

// The test appends these after the other documents and checks two things for each: the reader
// gives the verdict noted here, and xmllint gives the opposite one. An entry on which the two come
// to agree therefore fails and has to move to the corpus.
const TIntendedDifference IntendedDifferences[] = {
    {"<a>&nbsp;</a>", true, "only the five predefined entities exist; another reference stays text"},
    {"<a>x & y</a>", true, "an '&' that starts no reference is an ordinary character"},
    {"<a>&amp</a>", true, "so is one whose reference lacks the ';'"},
    {"<a b='x & y'/>", true, "the same in attribute values"},
    {"<a x='1' x='2'/>", true, "repeated attributes are all reported"},
    {"<?xml version='2.5'?><a/>", true, "the version is taken as written"},
    {"<?xml version='1.0' standalone='maybe'?><a/>", true, "standalone other than 'yes' counts as 'no'"},
    {"<!DOCTYPE a [<!ELEMENT>]><a/>", true, "the internal subset is skipped, not parsed"},
    {"<!DOCTYPE a><!DOCTYPE a><a/>", true,
     "document-type declarations are skipped wherever they precede the root"},
    {"<!DOCTYPEa><a/>", false, "white space must follow the DOCTYPE keyword"},
    {"<a xml:space='keep'/>", false, "xml:space must be 'preserve' or 'default'"},
    {"<a xmlns:p=''/>", false, "a prefix cannot be bound to the empty namespace"},
    {"<:a/>", false, "with namespaces a name cannot begin with a colon"},
    {"<a:b:c/>", false, "nor hold two colons"},
    {"<\xC4\xB2/>", false, "names follow the fourth edition's letters, which leave out U+0132"},
    {"<a\xF0\x90\x80\x80/>", false, "and hold no characters beyond U+FFFF"},
    {"\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-1'?><a/>", false,
     "a declaration cannot name another encoding than the byte-order mark's"},
};

// Documents both readers must judge alike.
const char* const Corpus[] = {
    "<a/>",
    "<a></a>",
    "  <a/>\n",
    "\xEF\xBB\xBF<a/>",
    "<?xml version='1.0'?><a/>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<a/>",
    "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>",
    "<?xml version='1.0' encoding='bogus-encoding'?><a/>",
    "<?xml encoding='UTF-8' version='1.0'?><a/>",
    "<?xml version='1.0'encoding='UTF-8'?><a/>",
    "<?xml?><a/>",
    " <?xml version='1.0'?><a/>",
    "<a/><?xml version='1.0'?>",
    "<?xml-stylesheet href='s'?><a/>",
    "<?pi?><a/><?pi x?>",
    "<a><?pi  data ? more?></a>",
    "<a><?pi?x?></a>",
    "<a><?xml x?></a>",
    "<a><!-- c - c --></a>",
    "<a><!-- c -- c --></a>",
    "<a><!-- c ---></a>",
    "<a><![CDATA[ <&> ]] ]]></a>",
    "<![CDATA[x]]><a/>",
    "<a><![CDATA[x</a>",
    "<a>]]></a>",
    "<a>] ]> ]]</a>",
    "<a>&amp;&lt;&gt;&apos;&quot;&#65;&#x41;&#x1F600;</a>",
    "<a>&#0;</a>",
    "<a>&#xD800;</a>",
    "<a>&#x110000;</a>",
    "<a>&#xFFFFFFFFF;</a>",
    "<a>&#99999999999;</a>",
    "<a>&#;</a>",
    "<a>&#x;</a>",
    "<a>&#65</a>",
    "<!DOCTYPE a [<!ENTITY e 'x'>]><a b='&e;'>&e;</a>",
    "<a b='&lt;&#60;&quot;'/>",
    "<a b='<'/>",
    "<a b='>'/>",
    "<a b=\"'\" c='\"'/>",
    "<a b='1'c='2'/>",
    "<a b/>",
    "<a b=1/>",
    "<a b='1/>",
    "<a\tb = '1'\n/>",
    "<a></b>",
    "<a></a >",
    "<a></a b>",
    "<a><b></a></b>",
    "<a>",
    "<a><b/>",
    "</a>",
    "<a/></a>",
    "<a/><b/>",
    "<a/>text",
    "text<a/>",
    "",
    "   ",
    "<1a/>",
    "<a1 2b='x'/>",
    "<_a-b.c\xC2\xB7/>",
    "<a\xCC\x80/>",
    "<\xCC\x80"
    "a/>",
    "<\xE4\xB8\x80/>",
    "<a>\x01</a>",
    "<a b='\x01'/>",
    "<a>\xEF\xBF\xBE</a>",
    "<a>\xFF</a>",
    "<a>\xC0\xAF</a>",
    "<a>\xED\xA0\x80</a>",
    "<a>\xF0\x9F\x98\x80</a>",
    "<a>\xE2\x82</a>",
    "<!DOCTYPE a><a/>",
    "<!DOCTYPE a SYSTEM 'a.dtd'><a/>",
    "<!DOCTYPE a PUBLIC 'p' 's'><a/>",
    "<!DOCTYPE a PUBLIC 'p'><a/>",
    "<!DOCTYPE a SYSTEM><a/>",
    "<!DOCTYPE a [<!ENTITY e ']'><!-- ] --><?pi ]?>]><a/>",
    "<!DOCTYPE a [",
    "<a/><!DOCTYPE a>",
    "<a><!DOCTYPE a></a>",
    "<!ELEMENT a><a/>",
    "<a><!x></a>",
    "<p:a xmlns:p='urn:p'><p:b/></p:a>",
    "<a xmlns='urn:d'><b xmlns=''/></a>",
    "<a xmlns:xml='http://www.w3.org/XML/1998/namespace'/>",
    "<a xml:space='preserve' xml:lang='en'> </a>",
    "<a>\r\n\r</a>",
};

// A document with every construct, cut at every length and mutated at every position.
const char* const Rich = "<?xml version='1.0'?>\n<!DOCTYPE r [<!ENTITY e 'v'>]>\n<r xmlns:p='urn:p' id=\"1\">"
                         "<p:c at='x&amp;y'>t&#65;<![CDATA[c]]><!--k--><?pi d?></p:c>\n</r>\n";
const char* const Plain =
    "<root id='1' name=\"n\"><item>text</item><!-- c --><![CDATA[d]]><?p x?><e/>\n</root>";

// The documents that xmllint refuses; false when it cannot be run.
bool XmllintRejects(const std::vector<std::string>& APaths, std::set<std::string>& ARejected)
{
    // The file lies beside the documents, so it disappears with their folder. APaths must not be
    // empty, since its first path names that folder.
    const fs::path ErrorFile = fs::path(APaths.front()).parent_path() / "xmllint.err";
    // One process judges all the documents. With --noout it prints no document back, which leaves
    // only its messages.
    std::vector<std::string> Arguments{"xmllint", "--noout"};
    Arguments.insert(Arguments.end(), APaths.begin(), APaths.end());
    std::vector<char*> Argv;
    // Argv points into the strings of Arguments, so Arguments must not change from here until the
    // child is started.
    for (std::string& Argument : Arguments)
        Argv.push_back(Argument.data());
    // The argument list of a new process ends at a null pointer.
    Argv.push_back(nullptr);

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    // The messages on standard error are the result that is read below, so they go to a file
    // instead of the test's own output.
    posix_spawn_file_actions_addopen(&Actions, 2, ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t Child = 0;
    const int Failed = posix_spawnp(&Child, "xmllint", &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    // posix_spawnp returns an error number and starts no child in that case, so there is nothing
    // to wait for.
    if (Failed != 0) return false;
    int Status = 0;
    waitpid(Child, &Status, 0);
    // Refused documents are expected and may give status 1. A higher one means the run cannot be
    // relied on; POSIX lets a child whose program could not be started end with 127, which is
    // caught here too.
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) > 1) return false;

    std::ifstream Errors(ErrorFile);
    for (std::string Line; std::getline(Errors, Line);) {
        // Only lines with this mark count as a refusal. The other lines, such as the quoted source
        // below a message or a message of another kind, leave the document accepted.
        const size_t Mark = Line.find(": parser error :");
        if (Mark == std::string::npos) continue;
        const std::string Location = Line.substr(0, Mark);
        // What precedes the mark is the path and the line number: "/tmp/x/d7.xml:1" is cut at its
        // last colon to "/tmp/x/d7.xml". Several errors in one document give the same path, which
        // the set keeps once.
        ARejected.insert(Location.substr(0, Location.rfind(':')));
    }
    return true;
}

bool ReaderAccepts(const std::string& ADocument)
{
    // A failure stands in the trace as an entry that starts with '!', either as the first entry or
    // behind the separator " | ". Text such as "T:!" does not match. None of the documents here
    // holds a '|', so content cannot be taken for a failure.
    const std::string Trace = XMLTrace(ADocument);
    return Trace.find(" | !") == std::string::npos && Trace.rfind("!", 0) != 0;
}

TEST(XMLReaderAgreement, JudgesLikeXmllint)
{
    std::vector<std::string> Documents(std::begin(Corpus), std::end(Corpus));
    // Each length from 0 to one less than the whole gives a prefix, the empty document among them.
    for (const std::string Base : {Rich, Plain})
        for (size_t Length = 0; Length < Base.size(); ++Length)
            Documents.push_back(Base.substr(0, Length));
    // Mutations stay clear of the listed differences: no '&' or ':' comes in, and the plain document has
    // no reference, namespace or declaration for a change to break into one.
    for (size_t Pos = 0; Pos < std::strlen(Plain); ++Pos) {
        // Each position gives one document that is a character shorter and 15 of the same length.
        std::string Deleted = Plain;
        Documents.push_back(Deleted.erase(Pos, 1));
        for (char C : std::string("<>/=\"' x1\x01]-?!\n")) {
            std::string Mutated = Plain;
            // Where C equals the character already there, the document is Plain unchanged, so the
            // uncut text is judged as well.
            Mutated[Pos] = C;
            Documents.push_back(Mutated);
        }
    }
    // These must come last: the index alone tells below which of the two rules a document falls
    // under.
    for (const TIntendedDifference& Difference : IntendedDifferences)
        Documents.push_back(Difference.Document);

    // mkdtemp writes the folder's final name over the six X, so this has to be a writable array
    // and not a pointer to a literal.
    char Template[] = "/tmp/ovix-xmllint-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    const fs::path Folder = Template;
    std::vector<std::string> Paths;
    for (size_t I = 0; I < Documents.size(); ++I) {
        // xmllint repeats the path as it was given, and the verdict is looked up by that same
        // string.
        Paths.push_back((Folder / ("d" + std::to_string(I) + ".xml")).string());
        // Binary mode keeps the line ends as they are. The unnamed stream is closed at the end of
        // the statement, so the file is complete before xmllint reads it.
        std::ofstream(Paths.back(), std::ios::binary) << Documents[I];
    }
    std::set<std::string> Rejected;
    const bool Ran = XmllintRejects(Paths, Rejected);
    // The messages have been read by now, and the folder must go before the skip below leaves the
    // test.
    fs::remove_all(Folder);
    if (!Ran) GTEST_SKIP() << "xmllint is not installed";

    const size_t Compared = Documents.size() - std::size(IntendedDifferences);
    for (size_t I = 0; I < Documents.size(); ++I) {
        // A document that xmllint did not complain about counts as accepted.
        const bool Xmllint = !Rejected.contains(Paths[I]);
        if (I < Compared) {
            EXPECT_EQ(ReaderAccepts(Documents[I]), Xmllint)
                << testing::PrintToString(Documents[I]) << "\n  reader: " << XMLTrace(Documents[I]);
        } else {
            const TIntendedDifference& Difference = IntendedDifferences[I - Compared];
            EXPECT_EQ(ReaderAccepts(Documents[I]), Difference.ReaderAccepts) << Difference.Why;
            // Without this check an entry could stay in the table after xmllint had come to share
            // the reader's verdict.
            EXPECT_NE(Xmllint, Difference.ReaderAccepts) << Difference.Why;
        }
    }
}

} // namespace
