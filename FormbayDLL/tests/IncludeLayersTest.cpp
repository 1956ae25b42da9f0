// The subfolders of a library are layers: a file includes files of its own
// folder and of the folders below it, never one above it, and no two folders
// include each other, directly or around a circle. In the libraries the table
// names so, no two components (a header and its .cpp) include each other
// either, from either file of the pair. The build keeps the
// libraries themselves in order (a library does not see the headers of one
// it does not link against); this keeps the inside of each in order too. The
// layers of each library are written once, in data/IncludeLayers.txt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "SystemSources.h"

namespace formbay::test {
namespace {

namespace fs = std::filesystem;

// The folder a library's top-level files stand for: its top layer.
const std::string kTop;

std::string FolderName(const std::string& folder) {
  return folder.empty() ? "(top level)" : folder;
}

struct LibraryLayers {
  std::string folder;               // below the source root, "Platform/Forms"
  std::string prefix;               // how its headers are included, "Forms"
  std::vector<std::string> layers;  // its subfolders, bottom to top
  bool exception = false;
  bool components = false;  // its components include no circle either
};

struct LayerTable {
  std::vector<LibraryLayers> libraries;
};

LayerTable ReadLayerTable(const fs::path& path) {
  std::ifstream in(path);
  LayerTable table;
  std::set<std::string> exceptions, components;
  for (std::string line; std::getline(in, line);) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
    if (fields.empty()) continue;
    if (fields[0] == "exception" || fields[0] == "components") {
      (fields[0] == "exception" ? exceptions : components).insert(fields.begin() + 1, fields.end());
      continue;
    }
    LibraryLayers library{fields[0], fields.size() > 1 ? fields[1] : fields[0], {}, false, false};
    library.layers.assign(fields.begin() + std::min<std::size_t>(2, fields.size()), fields.end());
    table.libraries.push_back(library);
  }
  for (LibraryLayers& library : table.libraries) {
    library.exception = exceptions.count(library.folder) > 0;
    library.components = components.count(library.folder) > 0;
  }
  return table;
}

// One include of one file, resolved to the library's own folders.
struct Include {
  std::string file;      // the including file, below the library's folder
  std::string included;  // the included file, likewise
};

// The first folder of a path below the library's folder ("" for a top-level file).
std::string FolderOf(const std::string& path) {
  const auto slash = path.find('/');
  return slash == std::string::npos ? kTop : path.substr(0, slash);
}

bool Skipped(const fs::path& root, const fs::path& folder) {
  static const std::set<std::string> notLayers = {"tests", "fuzz", "tools"};
  return notLayers.count(folder.filename().string()) > 0 ||
         (folder != root && fs::exists(folder / "CMakeLists.txt"));
}

// Every include of the library's sources that names one of its own files,
// by its full name ("Prefix/Sub/X.h") or beside the including file.
std::vector<Include> OwnIncludes(const fs::path& root, const std::string& prefix) {
  static const std::regex include(R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re");
  std::vector<Include> includes;
  std::vector<fs::path> folders{root};
  while (!folders.empty()) {
    const fs::path folder = folders.back();
    folders.pop_back();
    for (const auto& entry : fs::directory_iterator(folder)) {
      const fs::path& path = entry.path();
      if (entry.is_directory()) {
        if (!Skipped(root, path)) folders.push_back(path);
        continue;
      }
      if (path.extension() != ".h" && path.extension() != ".cpp") continue;
      std::istringstream text(ReadSource(path));
      const std::string file = fs::relative(path, root).generic_string();
      for (std::string line; std::getline(text, line);) {
        std::smatch match;
        if (line.find("include") == std::string::npos || !std::regex_search(line, match, include))
          continue;
        const std::string name = match[1];
        fs::path target;
        if (name.rfind(prefix + "/", 0) == 0)
          target = root / name.substr(prefix.size() + 1);
        else
          target = path.parent_path() / name;
        // A header the build generates (a string table's names) is not in
        // the sources and includes nothing of the library.
        if (!fs::exists(target)) continue;
        includes.push_back({file, fs::relative(target.lexically_normal(), root).generic_string()});
      }
    }
  }
  std::sort(includes.begin(), includes.end(), [](const Include& a, const Include& b) {
    return std::tie(a.file, a.included) < std::tie(b.file, b.included);
  });
  return includes;
}

// The folders (or components) that include each other around a circle, each
// circle once: the strongly connected parts of the graph with more than one node.
std::vector<std::vector<std::string>> Cycles(
    const std::map<std::string, std::set<std::string>>& edges) {
  std::set<std::string> nodes;
  for (const auto& [from, tos] : edges) {
    nodes.insert(from);
    nodes.insert(tos.begin(), tos.end());
  }
  // What each node reaches, itself included.
  std::map<std::string, std::set<std::string>> reached;
  for (const std::string& from : nodes) {
    std::set<std::string>& seen = reached[from];
    seen.insert(from);
    std::vector<std::string> pending{from};
    while (!pending.empty()) {
      const std::string node = pending.back();
      pending.pop_back();
      if (const auto it = edges.find(node); it != edges.end())
        for (const std::string& next : it->second)
          if (seen.insert(next).second) pending.push_back(next);
    }
  }
  auto reaches = [&](const std::string& from, const std::string& to) {
    return reached.at(from).count(to) > 0;
  };
  std::vector<std::vector<std::string>> cycles;
  std::set<std::string> placed;
  for (const std::string& node : nodes) {
    if (placed.count(node)) continue;
    std::vector<std::string> part;
    for (const std::string& other : nodes)
      if (reaches(node, other) && reaches(other, node)) part.push_back(other);
    placed.insert(part.begin(), part.end());
    if (part.size() > 1) cycles.push_back(part);
  }
  return cycles;
}

// Who includes whom (folders or components), with the first include of each pair.
struct IncludeGraph {
  std::map<std::string, std::set<std::string>> edges;
  std::map<std::pair<std::string, std::string>, Include> example;
  void Add(const std::string& from, const std::string& to, const Include& include) {
    edges[from].insert(to);
    example.emplace(std::make_pair(from, to), include);
  }
};

// One fault per circle of the graph: "<what> in <library>: <nodes> include
// each other", then the includes that close it.
std::vector<std::string> CycleFaults(IncludeGraph& graph, const std::string& what,
                                     const std::string& library,
                                     const std::function<std::string(const std::string&)>& name) {
  const std::string lib = library + "/";
  std::vector<std::string> faults;
  for (const std::vector<std::string>& part : Cycles(graph.edges)) {
    std::string names, through;
    const std::set<std::string> members(part.begin(), part.end());
    for (const std::string& node : part) {
      names += (names.empty() ? "" : ", ") + name(node);
      for (const std::string& to : graph.edges[node])
        if (members.count(to)) {
          const Include& include = graph.example.at({node, to});
          through += "; " + lib + include.file + " includes " + lib + include.included;
        }
    }
    faults.push_back(what + " in " + library + ": " + names + " include each other" + through);
  }
  return faults;
}

// The component of a file: its path without the extension, so that a header
// and its .cpp are one ("Lists/CList").
std::string ComponentOf(const std::string& path) {
  return fs::path(path).replace_extension().generic_string();
}

// The components that include each other around a circle, from either file
// of each pair, one line per circle naming the includes that close it.
std::vector<std::string> ComponentCycles(const fs::path& root, const LibraryLayers& library) {
  IncludeGraph graph;
  for (const Include& include : OwnIncludes(root, library.prefix)) {
    const std::string from = ComponentOf(include.file), to = ComponentOf(include.included);
    if (from != to) graph.Add(from, to, include);
  }
  return CycleFaults(graph, "component cycle", library.folder,
                     [](const std::string& component) { return component; });
}

// What a library's files break, one line each: the including file, the
// included file and the rule.
std::vector<std::string> LayerFaults(const fs::path& root, const LibraryLayers& library) {
  std::map<std::string, int> rank{{kTop, static_cast<int>(library.layers.size())}};
  for (std::size_t i = 0; i < library.layers.size(); ++i)
    rank[library.layers[i]] = static_cast<int>(i);
  std::string order;
  for (const std::string& layer : library.layers) order += layer + ", ";
  order += "then the top-level files";

  std::vector<std::string> faults;
  std::set<std::string> unknown;
  IncludeGraph graph;
  const std::string lib = library.folder + "/";
  for (const Include& include : OwnIncludes(root, library.prefix)) {
    const std::string from = FolderOf(include.file), to = FolderOf(include.included);
    for (const std::string& folder : {from, to})
      if (!rank.count(folder) && unknown.insert(folder).second)
        faults.push_back(
            lib + folder + "/ is a folder of " + library.folder +
            " that its layers do not name: give it its place in data/IncludeLayers.txt");
    if (from == to || !rank.count(from) || !rank.count(to)) continue;
    graph.Add(from, to, include);
    if (rank[to] > rank[from])
      faults.push_back(lib + include.file + " includes " + lib + include.included + ": " +
                       FolderName(from) + " includes " + FolderName(to) + ", a layer above it (" +
                       library.folder + " bottom to top: " + order + ")");
  }
  const std::vector<std::string> cycles =
      CycleFaults(graph, "include cycle", library.folder, FolderName);
  faults.insert(faults.end(), cycles.begin(), cycles.end());
  if (library.components) {
    const std::vector<std::string> cycles = ComponentCycles(root, library);
    faults.insert(faults.end(), cycles.begin(), cycles.end());
  }
  return faults;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

TEST(IncludeLayersTest, EveryLibraryIncludesOnlyItsOwnLayerAndTheLayersBelow) {
  const LayerTable table = ReadLayerTable(fs::path(FORMBAY_TEST_DATA) / "IncludeLayers.txt");
  ASSERT_FALSE(table.libraries.empty());
  for (const LibraryLayers& library : table.libraries) {
    SCOPED_TRACE(library.folder);
    const fs::path root = SourceRoot() / library.folder;
    ASSERT_TRUE(fs::is_directory(root)) << root;
    const std::vector<std::string> faults = LayerFaults(root, library);
    if (library.exception) {
      if (!faults.empty())
        std::cout << library.folder << " (the exception) breaks its layers " << faults.size()
                  << " times\n";
      continue;
    }
    EXPECT_TRUE(faults.empty()) << library.folder << " breaks its layers:\n" << Lines(faults);
  }
}

// Every library of the system with subfolders has its layers written down.
TEST(IncludeLayersTest, EveryLibraryWithSubfoldersHasItsLayers) {
  const LayerTable table = ReadLayerTable(fs::path(FORMBAY_TEST_DATA) / "IncludeLayers.txt");
  std::set<std::string> listed;
  for (const LibraryLayers& library : table.libraries) listed.insert(library.folder);
  std::vector<std::string> libraries = {"CorvaDLL",   "LedgeryDLL", "SheetryDLL",
                                        "FormbayDLL", "Panely",     "Launchet"};
  for (const auto& entry : fs::directory_iterator(SourceRoot() / "Platform"))
    if (entry.is_directory()) libraries.push_back("Platform/" + entry.path().filename().string());
  for (const std::string& library : libraries) {
    const fs::path root = SourceRoot() / library;
    bool layered = false;
    for (const auto& entry : fs::directory_iterator(root))
      layered = layered || (entry.is_directory() && !Skipped(root, entry.path()));
    EXPECT_TRUE(!layered || listed.count(library))
        << library << " has subfolders but no layers in the table";
  }
}

// A small library of the test's own, in the temporary folder.
class ScratchLibrary {
 public:
  explicit ScratchLibrary(const std::map<std::string, std::string>& files)
      : root_(fs::temp_directory_path() / ("layers-" + std::to_string(::getpid())) / "Lib") {
    fs::remove_all(root_.parent_path());
    for (const auto& [name, text] : files) {
      fs::create_directories((root_ / name).parent_path());
      std::ofstream(root_ / name) << text;
    }
  }
  ~ScratchLibrary() {
    std::error_code ignored;
    fs::remove_all(root_.parent_path(), ignored);
  }
  ScratchLibrary(const ScratchLibrary&) = delete;
  ScratchLibrary& operator=(const ScratchLibrary&) = delete;
  std::vector<std::string> Faults(std::vector<std::string> layers, bool components) const {
    return LayerFaults(root_, {"Lib", "Lib", std::move(layers), false, components});
  }

 private:
  fs::path root_;
};

TEST(IncludeLayersTest, FaultsNameTheFilesAndTheRule) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<std::string> layers;
    std::vector<std::string> faults;
    bool components = false;
  };
  const std::vector<Case> cases = {
      {"downward includes, by full name and beside the file",
       {{"Top.h", "#include \"Lib/Up/A.h\"\n"},
        {"Up/A.h",
         "#include \"Lib/Down/B.h\"\n#include \"C.h\"\n#include <vector>\n#include "
         "\"Other/X.h\"\n"},
        {"Up/C.h", ""},
        {"Down/B.h", ""}},
       {"Down", "Up"},
       {}},
      {"a subfolder includes a top-level file",
       {{"Shared.h", ""}, {"Down/B.cpp", "  #  include \"Lib/Shared.h\"\n"}},
       {"Down"},
       {"Lib/Down/B.cpp includes Lib/Shared.h: Down includes (top level), a layer above it "
        "(Lib bottom to top: Down, then the top-level files)"}},
      {"two subfolders include each other",
       {{"Down/B.h", "#include \"Lib/Up/A.h\"\n"}, {"Up/A.h", "#include \"Lib/Down/B.h\"\n"}},
       {"Down", "Up"},
       {"Lib/Down/B.h includes Lib/Up/A.h: Down includes Up, a layer above it "
        "(Lib bottom to top: Down, Up, then the top-level files)",
        "include cycle in Lib: Down, Up include each other; Lib/Down/B.h includes Lib/Up/A.h; "
        "Lib/Up/A.h includes Lib/Down/B.h"}},
      {"a circle through three folders",
       {{"A/a.h", "#include \"Lib/C/c.h\"\n"},
        {"B/b.h", "#include \"Lib/A/a.h\"\n"},
        {"C/c.h", "#include \"Lib/B/b.h\"\n"}},
       {"A", "B", "C"},
       {"Lib/A/a.h includes Lib/C/c.h: A includes C, a layer above it (Lib bottom to top: A, B, C, "
        "then the "
        "top-level files)",
        "include cycle in Lib: A, B, C include each other; Lib/A/a.h includes Lib/C/c.h; Lib/B/b.h "
        "includes "
        "Lib/A/a.h; Lib/C/c.h includes Lib/B/b.h"}},
      {"a folder the layers do not name",
       {{"New/N.h", "#include \"Lib/Down/B.h\"\n"}, {"Down/B.h", ""}},
       {"Down"},
       {"Lib/New/ is a folder of Lib that its layers do not name: give it its place in "
        "data/IncludeLayers.txt"}},
      {"tests and libraries of their own are not layers",
       {{"Down/B.h", ""},
        {"tests/T.cpp", "#include \"Lib/Shared.h\"\n"},
        {"Shared.h", ""},
        {"Own/CMakeLists.txt", ""},
        {"Own/O.cpp", "#include \"Lib/Shared.h\"\n"}},
       {"Down"},
       {}},
      {"two components of one folder whose .cpp files include each other's header",
       {{"Down/A.h", ""},
        {"Down/A.cpp", "#include \"Lib/Down/A.h\"\n#include \"Lib/Down/B.h\"\n"},
        {"Down/B.h", ""},
        {"Down/B.cpp", "#include \"Lib/Down/B.h\"\n#include \"A.h\"\n"}},
       {"Down"},
       {"component cycle in Lib: Down/A, Down/B include each other; Lib/Down/A.cpp includes "
        "Lib/Down/B.h; Lib/Down/B.cpp includes Lib/Down/A.h"},
       true},
      {"a circle of three components through headers and .cpp files",
       {{"Down/A.h", "#include \"Lib/Down/B.h\"\n"},
        {"Down/B.cpp", "#include \"Lib/Down/C.h\"\n"},
        {"Down/B.h", ""},
        {"Down/C.h", ""},
        {"Down/C.cpp", "#include \"Lib/Down/A.h\"\n"}},
       {"Down"},
       {"component cycle in Lib: Down/A, Down/B, Down/C include each other; Lib/Down/A.h "
        "includes Lib/Down/B.h; Lib/Down/B.cpp includes Lib/Down/C.h; Lib/Down/C.cpp includes "
        "Lib/Down/A.h"},
       true},
      {"an interface between a form and its driver is no circle",
       {{"Down/IDriver.h", ""},
        {"Down/Form.h", ""},
        {"Down/Form.cpp", "#include \"Lib/Down/Form.h\"\n#include \"Lib/Down/IDriver.h\"\n"},
        {"Down/Driver.h", "#include \"Lib/Down/IDriver.h\"\n"},
        {"Down/Driver.cpp", "#include \"Lib/Down/Driver.h\"\n#include \"Lib/Down/Form.h\"\n"}},
       {"Down"},
       {},
       true},
      {"components that include each other count only where the table asks",
       {{"Down/A.h", ""},
        {"Down/A.cpp", "#include \"Lib/Down/B.h\"\n"},
        {"Down/B.h", ""},
        {"Down/B.cpp", "#include \"Lib/Down/A.h\"\n"}},
       {"Down"},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchLibrary library(c.files);
    EXPECT_EQ(library.Faults(c.layers, c.components), c.faults);
  }
}

}  // namespace
}  // namespace formbay::test
