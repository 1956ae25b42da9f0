// The process bench_sheetry measures the memory of a modelled project in:
// `sheetry_memory_probe N` starts a session, makes a project of N
// components on N / 500 saved drawings of one page (the unit of
// SheetrySession repeated), then opens every drawing, each with its model
// built, and keeps them open. It prints its peak resident size in
// kilobytes, as the kernel keeps it for this program's own memory (VmHWM),
// and exits 0 when every model was built.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SheetrySession.h"
#include "Tavlo/TavloDocument.h"

namespace {

constexpr int kComponentsPerDrawing = 500;
constexpr int kFirstKey = 100000;  // the drawings' GUIDs apart from DrawingOf's

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::atoi(argv[1]) < kComponentsPerDrawing) {
    std::fprintf(stderr, "usage: sheetry_memory_probe COMPONENTS (%d or more)\n", kComponentsPerDrawing);
    return 2;
  }
  const int components = std::atoi(argv[1]);
  try {
    bench::SheetrySession session;
    if (kComponentsPerDrawing % session.RecordsPerUnit() != 0)
      throw std::runtime_error("the unit's components do not make up a drawing of 500");
    const int units = kComponentsPerDrawing / session.RecordsPerUnit();
    std::vector<std::string> paths;
    for (int d = 0; d < components / kComponentsPerDrawing; ++d)
      paths.push_back(session.MakeDrawing("Block " + std::to_string(d + 1) + ".kxd", units, 1, kFirstKey + d));
    // What making the drawings freed goes back to the system first.
    malloc_trim(0);
    std::vector<std::shared_ptr<tavlo::TavloDocument>> opened;
    for (const std::string& path : paths) opened.push_back(session.Open(path, units * session.ShapesPerUnit()));
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmHWM:")) std::printf("%ld\n", std::atol(line.c_str() + 6));
    for (const auto& document : opened) document->Close();
    opened.clear();
    session.Idle();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sheetry_memory_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
