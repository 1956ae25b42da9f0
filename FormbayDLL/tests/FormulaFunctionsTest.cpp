// Every function the system's formulas call is one the host works out. The
// formulas are taken from where they are written: the seven cell tables, the
// fragments, sources and build script of the P&ID stencils, and the text
// constants of the system's code that are formulas (the drawing model's, the
// list and form builders'). A stencil that starts to call a function the
// host does not evaluate fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ConversionFixture.h"
#include "SystemSources.h"
#include "FormbayDLL/Conversion/CellTable.h"
#include "Tavlo/Formula/FormulaFunction.h"

namespace formbay::test {
namespace {

namespace fs = std::filesystem;

// The names a formula calls: a name followed by an opening parenthesis,
// outside its quoted texts.
std::set<std::string> CalledNames(const std::string& formula) {
  std::string bare;
  bool quoted = false;
  for (char c : formula) {
    if (c == '"') quoted = !quoted;
    else if (!quoted) bare += c;
  }
  std::set<std::string> names;
  static const std::regex call(R"(([A-Za-z_][A-Za-z0-9_]*)\s*\()");
  for (auto it = std::sregex_iterator(bare.begin(), bare.end(), call); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

// Where each called name was found.
using Calls = std::map<std::string, std::set<std::string>>;

void Note(Calls& calls, const std::string& formula, const std::string& where) {
  for (const std::string& name : CalledNames(formula)) calls[name].insert(where);
}

// The formulas of a stencil file: every attribute of its elements that holds
// a formula (a cell's "f", a geometry row's coordinates, a part's pattern).
void NoteXmlFormulas(Calls& calls, const fs::path& path) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(path.c_str())) << path;
  const std::string where = fs::relative(path, SourceRoot()).string();
  std::vector<pugi::xml_node> pending{document.document_element()};
  while (!pending.empty()) {
    pugi::xml_node node = pending.back();
    pending.pop_back();
    for (pugi::xml_attribute a : node.attributes())
      if (std::string_view(a.name()) == "f" || std::string_view(node.name()) == "row" ||
          std::string_view(a.name()) == "pattern")
        Note(calls, a.value(), where);
    for (pugi::xml_node child : node.children()) pending.push_back(child);
  }
}

// The text constants of a source that read as formulas: written into a
// cell (on a line that writes or compares formulas) or starting with "=".
// Database statements are not formulas.
void NoteSourceFormulas(Calls& calls, const fs::path& path) {
  const std::string text = ReadSource(path);
  const std::string where = fs::relative(path, SourceRoot()).string();
  static const std::regex literal(R"delim(R"\(([^)]*)\)"|"((?:[^"\\\n]|\\.)*)"|'([^'\n]*)')delim");
  static const std::regex formulaLine(R"(Formula|SETF|Controls\.|User\.|Width|Height|Pin[XY])");
  static const std::regex statement(R"(\b(SELECT|INSERT|UPDATE|DELETE|CREATE|ALTER|DROP)\b)");
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (!std::regex_search(line, formulaLine)) continue;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), literal); it != std::sregex_iterator(); ++it) {
      std::string value = (*it)[1].matched ? (*it)[1].str() : (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
      value = std::regex_replace(value, std::regex(R"(\\")"), "\"");
      if (std::regex_search(value, statement)) continue;
      Note(calls, value, where + ":" + std::to_string(number));
    }
  }
}

// The names that are no function the host evaluates, with where they are called.
std::vector<std::string> Unevaluated(const Calls& calls) {
  std::vector<std::string> missing;
  for (const auto& [name, where] : calls) {
    const tavlo::FormulaFunction* function = tavlo::FormulaFunction::Find(name);
    if (function && function->evaluate) continue;
    std::string text = name + " in";
    for (const std::string& w : where) text += " " + w;
    missing.push_back(text);
  }
  return missing;
}

Calls SystemCalls() {
  Calls calls;
  for (const TypeCase& c : TypeCases())
    for (const CellEntry& e : c.table().Entries()) Note(calls, std::string(e.formula), std::string(c.name) + " table");
  const fs::path stencils = SourceRoot() / "Solutions/Kesmar/Stencils";
  for (const char* folder : {"fragments", "sources"})
    for (const auto& entry : fs::directory_iterator(stencils / folder)) NoteXmlFormulas(calls, entry.path());
  // The code that writes formulas: the stencil build, the drawing model, the
  // dialogs (list and form builders, conversion), the core, the explorer and
  // the solution's tools.
  for (const fs::path& path :
       SystemSources({"Solutions", "SheetryDLL", "FormbayDLL", "CorvaDLL", "LedgeryDLL", "Panely"}, {".cpp", ".lua"}))
    NoteSourceFormulas(calls, path);
  return calls;
}

TEST(FormulaFunctionsTest, EveryFunctionTheSystemsFormulasCallIsEvaluated) {
  const Calls calls = SystemCalls();
  EXPECT_EQ(Unevaluated(calls), std::vector<std::string>());
  // The scan sees the functions of the tables and the stencils.
  for (const char* name : {"INDEX", "MAX", "CEILING", "TEXTWIDTH", "TEXTHEIGHT", "GUARD", "SETF", "DOCMD",
                           "DEPENDSON", "_OPENTEXTWIN", "IF", "OR", "AND", "NOT"})
    EXPECT_TRUE(calls.count(name)) << name << " is not found by the scan";
}

TEST(FormulaFunctionsTest, TheScanFindsAFunctionTheHostDoesNotEvaluate) {
  const ScratchSource scratch("FormulaFunctionsScan.xml",
                              "<sheet><section n=\"1\"><row i=\"12\">"
                              "<cell c=\"2\" f=\"=ROUND(MAX(TEXTWIDTH(TheText),1 in),2)\"/>"
                              "<cell c=\"3\" f=\"&quot;LOOKS(LIKE) A CALL&quot;\"/>"
                              "</row></section></sheet>");
  Calls calls;
  NoteXmlFormulas(calls, scratch.Path());
  const std::vector<std::string> missing = Unevaluated(calls);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing.front().substr(0, 9), "ROUND in ");
}

}  // namespace
}  // namespace formbay::test
