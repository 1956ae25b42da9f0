// The picture of a page: its SVG text for a small page against a golden
// file, well-formed output for any shape text, files written whole, and a
// real renderer (rsvg-convert) drawing the shapes where the page has them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/PageSvg.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace {

namespace fs = std::filesystem;
using tavlo::PageSvg;
using tavlo::TavloPage;
using tavlo::TavloShape;
using ShapePtr = std::shared_ptr<TavloShape>;

// Regenerate the golden files after an intended change:
//   TAVLO_UPDATE_GOLDEN=1 build/asan/bin/tavlo_tests --gtest_filter='PageSvg*'
const fs::path kData = TAVLO_TEST_DATA;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void Set(const ShapePtr& shape,
         std::initializer_list<std::pair<const char*, const char*>> formulas) {
  for (const auto& [cell, formula] : formulas) shape->SetFormula(cell, formula);
}

// Gives a shape a geometry section: the header, then one row per (kind, X, Y, A, B, C, D) formulas.
struct Vertex {
  int kind;
  std::vector<const char*> cells;
};
void SetGeometry(const ShapePtr& shape, const std::vector<Vertex>& vertices) {
  shape->AppendSection(tavlo::kSectionGeometry);
  shape->InsertRow(tavlo::kSectionGeometry, 0, 0);
  static const char* const kColumns[] = {"X", "Y", "A", "B", "C", "D"};
  for (std::size_t r = 0; r < vertices.size(); ++r) {
    int row = static_cast<int>(r) + 1;
    shape->InsertRow(tavlo::kSectionGeometry, row, vertices[r].kind);
    for (std::size_t c = 0; c < vertices[r].cells.size(); ++c)
      shape->SetFormula("Geometry1." + std::string(kColumns[c]) + std::to_string(row),
                        vertices[r].cells[c]);
  }
}

bool CanRun(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

const std::vector<Vertex> kEllipse = {
    {tavlo::kRowKindEllipse,
     {"Width*0.5", "Height*0.5", "Width", "Height*0.5", "Width*0.5", "Height"}}};

class PageSvgTest : public testing::Test {
 protected:
  void SetUp() override {
    app_ = tavlo::TavloApplication::Create();
    auto doc = app_->Documents()->Add("");
    page_ = doc->PageList().front();
    folder_ =
        fs::temp_directory_path() / ("page-svg-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A shape that shows only its text, at the given size.
  void TextOnly(const ShapePtr& shape, const char* size, const char* text) {
    shape->AppendSection(tavlo::kSectionCharacter);
    shape->InsertRow(tavlo::kSectionCharacter, 0, 0);
    Set(shape, {{"LinePattern", "0"}, {"FillPattern", "0"}, {"Char.Size", size}});
    shape->SetText(text);
  }

  // The page written as SVG and drawn by rsvg-convert at `dpi` pixels an inch; the PNG file.
  fs::path Render(const std::string& name, int dpi) {
    fs::path svg = folder_ / (name + ".svg"), png = folder_ / (name + ".png");
    PageSvg::Write(*page_, svg.string());
    const std::string d = std::to_string(dpi);
    EXPECT_TRUE(CanRun("rsvg-convert -d " + d + " -p " + d + " -o '" + png.string() + "' '" + svg.string() + "'"));
    return png;
  }

  void PageSize(const char* width, const char* height) {
    Set(page_->OwnSheet(), {{"PageWidth", width}, {"PageHeight", height}});
  }

  // Compares the page's SVG with a golden file, or rewrites the file when asked to.
  void ExpectGolden(const std::string& name) {
    std::string svg = PageSvg::Text(*page_);
    if (std::getenv("TAVLO_UPDATE_GOLDEN")) {
      std::ofstream(kData / name, std::ios::binary) << svg;
      GTEST_SKIP() << "rewrote " << name;
    }
    EXPECT_EQ(svg, ReadFile(kData / name)) << "regenerate with TAVLO_UPDATE_GOLDEN=1";
  }

  std::shared_ptr<tavlo::TavloApplication> app_;
  std::shared_ptr<TavloPage> page_;
  fs::path folder_;
};

TEST_F(PageSvgTest, SmallPageMatchesTheGoldenFile) {
  PageSize("4 in", "3 in");
  ShapePtr pump = page_->DrawRectangle(0.5, 2, 1.5, 2.5);
  Set(pump, {{"FillForegnd", "5"}, {"LineWeight", "0.02 in"}});
  pump->SetText("Pump \"P-101\" <A&B>");

  ShapePtr tank = page_->DrawRectangle(2.5, 2, 3.5, 2.6);
  SetGeometry(tank, kEllipse);
  Set(tank, {{"FillForegnd", "4"}});

  ShapePtr line = page_->DrawLine(1.5, 2.25, 2.5, 2.3);
  Set(line, {{"LineColor", "2"}, {"LinePattern", "2"}, {"LineWeight", "0.02 in"}});

  // A closed outline with an arc, turned by 30 degrees, with two lines of text.
  ShapePtr vessel = page_->DrawRectangle(0.5, 0.5, 1.5, 1.5);
  SetGeometry(vessel, {{tavlo::kRowKindMoveTo, {"0", "0"}},
                       {tavlo::kRowKindLineTo, {"Width", "0"}},
                       {tavlo::kRowKindArcTo, {"Width", "Height", "0.2 in"}},
                       {tavlo::kRowKindLineTo, {"0", "Height"}},
                       {tavlo::kRowKindLineTo, {"0", "0"}}});
  Set(vessel, {{"Angle", "30 deg"}, {"FillPattern", "0"}});
  vessel->SetText("Line one\nLine two");

  // A group of two, drawn inside its own element; an open outline is never filled.
  ShapePtr left = page_->DrawRectangle(2.5, 0.5, 3, 1);
  ShapePtr right = page_->DrawRectangle(3, 0.5, 3.5, 1);
  SetGeometry(right,
              {{tavlo::kRowKindMoveTo, {"0", "0"}}, {tavlo::kRowKindLineTo, {"Width", "Height"}}});
  page_->Group({left, right});

  ExpectGolden("page_small.svg");
}

// Shape texts of any bytes give a well-formed document holding the text.
TEST_F(PageSvgTest, AnyShapeTextGivesWellFormedSvg) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"<tag> & \"quotes\" 'single'", "<tag> & \"quotes\" 'single'"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA7", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA7"},
      {"stray \xFF byte", "stray \xEF\xBF\xBD byte"},
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"bell\x07 and\x01 tab\t", "bell and tab\t"},
  };
  for (const Case& c : cases) {
    ShapePtr shape = page_->DrawRectangle(1, 1, 2, 2);
    shape->SetText(c.text);
    std::string svg = PageSvg::Text(*page_);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svg.c_str())) << c.text;
    EXPECT_EQ(std::string(doc.child("svg").child("g").child("text").child_value()), c.shown)
        << c.text;
    shape->Delete();
  }
}

TEST_F(PageSvgTest, WriteReplacesTheFileWhole) {
  page_->DrawRectangle(1, 1, 2, 2);
  fs::path path = folder_ / "page.svg";
  std::ofstream(path) << std::string(100000, 'x');
  PageSvg::Write(*page_, path.string());
  EXPECT_EQ(ReadFile(path), PageSvg::Text(*page_));
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder_), {}),
            std::vector<fs::path>{path});
}

TEST_F(PageSvgTest, WriteToAFolderThatIsNotThereFailsClearly) {
  fs::path path = folder_ / "missing" / "page.svg";
  try {
    PageSvg::Write(*page_, path.string());
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), tavlo::kErrorWriteFailed);
    EXPECT_NE(e.Description().find(path.string()), std::string::npos) << e.Description();
  }
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// The colour of each pixel asked for, read from a PNG file (8-bit RGB or
// RGBA, not interlaced) with Python's own zlib, and the count of pixels that
// are not white. Empty when python3 cannot be run.
std::string PixelsOf(const fs::path& png, const std::vector<std::pair<int, int>>& points) {
  static const char* const kReader = R"PY(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, idat = 8, b''
while pos < len(data):
    size, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + size]
    pos += 12 + size
    if kind == b'IHDR':
        width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
    elif kind == b'IDAT':
        idat += body
assert depth == 8 and colour in (2, 6) and interlace == 0
bpp = 3 if colour == 2 else 4
stride = width * bpp
raw = zlib.decompress(idat)
rows, prev = [], bytearray(stride)
for y in range(height):
    f = raw[y * (stride + 1)]
    row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1: row[i] = (row[i] + a) & 255
        elif f == 2: row[i] = (row[i] + b) & 255
        elif f == 3: row[i] = (row[i] + (a + b) // 2) & 255
        elif f == 4:
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(row)
    prev = row
def rgb(x, y):
    return tuple(rows[y][x * bpp:x * bpp + 3])
print(sum(1 for y in range(height) for x in range(width) if rgb(x, y) != (255, 255, 255)))
for arg in sys.argv[2:]:
    x, y = map(int, arg.split(','))
    print('%d,%d,%d' % rgb(x, y))
)PY";
  fs::path script = png.parent_path() / "pixels.py";
  std::ofstream(script) << kReader;
  std::string command = "python3 '" + script.string() + "' '" + png.string() + "'";
  for (const auto& [x, y] : points) command += " " + std::to_string(x) + "," + std::to_string(y);
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (::pclose(pipe) != 0) out.clear();
  }
  return out;
}

// Both tools come with ./run setup; a machine without them cannot run the tests that draw.
void RequireRenderer() {
  ASSERT_TRUE(CanRun("rsvg-convert --version"))
      << "rsvg-convert is missing: install Debian's librsvg2-bin (./run setup does)";
  ASSERT_TRUE(CanRun("python3 -c pass")) << "python3 is missing to read the picture: install Debian's python3 "
                                            "(./run setup does)";
}

TEST_F(PageSvgTest, RendersWithARealRenderer) {
  ASSERT_NO_FATAL_FAILURE(RequireRenderer());
  PageSize("8.5 in", "11 in");
  Set(page_->DrawRectangle(1, 8, 3, 10), {{"FillForegnd", "5"}});  // yellow
  ShapePtr tank = page_->DrawRectangle(5, 8, 7, 10);
  SetGeometry(tank, kEllipse);
  Set(tank, {{"FillForegnd", "4"}});                                                 // blue
  Set(page_->DrawLine(3, 9, 5, 9), {{"LineColor", "2"}, {"LineWeight", "0.1 in"}});  // red
  TextOnly(page_->DrawRectangle(1, 2, 7, 4), "60 pt", "P&ID 101");

  const fs::path png = Render("page", 32);
  // At 32 pixels an inch the page is 272 by 352; page y runs upwards, pixel rows downwards.
  auto pixel = [](double x, double y) {
    return std::pair<int, int>(int(x * 32), int((11 - y) * 32));
  };
  std::string out =
      PixelsOf(png, {pixel(2, 9), pixel(6, 9), pixel(4, 9), pixel(4, 6), pixel(2, 2.5)});
  ASSERT_FALSE(out.empty()) << "the picture could not be read";
  std::istringstream lines(out);
  long dark = 0;
  lines >> dark;
  std::vector<std::string> colours(5);
  for (std::string& colour : colours) lines >> colour;
  EXPECT_GT(dark, 272 * 352 / 20) << "the picture is nearly blank";
  EXPECT_EQ(colours[0], "255,255,0") << "rectangle";
  EXPECT_EQ(colours[1], "0,0,255") << "ellipse";
  EXPECT_EQ(colours[2], "255,0,0") << "connector";
  EXPECT_EQ(colours[3], "255,255,255") << "empty paper";

  // The text draws dark pixels in its block and nowhere else in the label.
  std::vector<std::pair<int, int>> block;
  for (int x = 32; x < 7 * 32; x += 2)
    for (int y = 7 * 32; y < 9 * 32; y += 2) block.emplace_back(x, y);
  std::string text = PixelsOf(png, block);
  std::istringstream textLines(text);
  std::string line;
  std::getline(textLines, line);
  int inked = 0;
  while (std::getline(textLines, line)) inked += line != "255,255,255";
  EXPECT_GT(inked, 50) << "no text was drawn";
}

// A tag's text at the size the stencils give it: every glyph is drawn, a
// hyphen too (a renderer that rounds small font sizes to whole user units
// leaves out a hyphen a tenth of an inch high when the unit is the inch).
TEST_F(PageSvgTest, AHyphenAtTagSizeIsDrawn) {
  ASSERT_NO_FATAL_FAILURE(RequireRenderer());
  PageSize("2 in", "1 in");
  TextOnly(page_->DrawRectangle(0.5, 0.25, 1.5, 0.75), "0.17 in", "-");
  const fs::path png = Render("tag", 96);
  std::string out = PixelsOf(png, {});
  ASSERT_FALSE(out.empty()) << "the picture could not be read";
  EXPECT_GT(std::stol(out), 4) << "the hyphen was not drawn:\n" << PageSvg::Text(*page_);
}

}  // namespace
