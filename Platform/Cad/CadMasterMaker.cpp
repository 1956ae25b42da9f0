/*
 * Builds a master from a block: CadGeometry supplies the pieces, Make draws each as a shape on the
 * master's page and groups them under one top shape, and the block's attribute definitions become
 * property rows of that shape. Outline writes geometry measured from the shape's lower left
 * corner, while Text pins its shape at the insertion point. RowNames turns free tags into distinct
 * row names, which Make matches to the definitions by position.
 */
#include "Cad/CadMasterMaker.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Automation/Text.h"
#include "Cad/CadGeometry.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Formula/Formula.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace cad {
namespace {

using ShapePtr = std::shared_ptr<tavlo::TavloShape>;

// Custom-property cells.
constexpr int kValue = 0;
constexpr int kPrompt = 1;
constexpr int kLabel = 2;
constexpr int kType = 5;

constexpr double kTextWidthPerCharacter = 0.6;  // of the text's height: the frame a text is given

// Starts inside out, so the first point added sets all four sides.
struct Box {
  double left = HUGE_VAL, bottom = HUGE_VAL, right = -HUGE_VAL, top = -HUGE_VAL;
  void Add(double x, double y) {
    left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
  }
};

Box BoxOf(const CadPiece& piece) {
  Box box;
  for (const GeometryRow& row : piece.rows) {
    if (row.kind != tavlo::kRowKindEllipse) {
      box.Add(row.x, row.y);
      continue;
    }
    // An ellipse reaches √(u² + v²) from its centre along each axis of the page.
    const double ux = row.a - row.x, uy = row.b - row.y, vx = row.c - row.x, vy = row.d - row.y;
    // With u (3, 0) and v (0, 2) about (5, 5) the box runs from (2, 3) to (8, 7).
    const double w = std::hypot(ux, vx), h = std::hypot(uy, vy);
    box.Add(row.x - w, row.y - h);
    box.Add(row.x + w, row.y + h);
  }
  return box;
}

ShapePtr Outline(tavlo::TavloPage& page, const CadPiece& piece) {
  const Box box = BoxOf(piece);
  ShapePtr shape = page.DrawRectangle(box.left, box.bottom, box.right, box.top);
  shape->AppendSection(tavlo::kSectionGeometry);
  // Takes index 0, so the piece's own rows are numbered from 1 by the ++r below.
  shape->InsertRow(tavlo::kSectionGeometry, 0, 0);
  int r = 0;
  for (const GeometryRow& row : piece.rows) {
    shape->InsertRow(tavlo::kSectionGeometry, ++r, row.kind);
    // Points in the shape's own coordinates, from its lower left corner; a bow is a length.
    double cells[6] = {row.x - box.left, row.y - box.bottom, row.a, row.b, row.c, row.d};
    if (row.kind == tavlo::kRowKindEllipse) {
      // An ellipse keeps two points in these cells, so they shift with the corner as x and y do.
      cells[2] -= box.left, cells[3] -= box.bottom, cells[4] -= box.left, cells[5] -= box.bottom;
    }
    // Cells a kind does not use are left unwritten: x and y serve a move or a line, and an arc
    // adds the bow as its third.
    const int columns = row.kind == tavlo::kRowKindEllipse ? 6 : row.kind == tavlo::kRowKindArcTo ? 3 : 2;
    for (int column = 0; column < columns; ++column)
      shape->SetValue(shape->Locate(tavlo::kSectionGeometry, r, column), cells[column]);
  }
  return shape;
}

// The characters of a UTF-8 text: its bytes less the continuation bytes.
std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Continuation bytes have the form 10xxxxxx: é is the bytes C3 A9 and counts once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

ShapePtr Text(tavlo::TavloPage& page, const CadPiece& piece) {
  const double height = piece.height > 0 ? piece.height : 0.1;
  // DOOR at height 0.5 gets a frame 4 * 0.5 * 0.6 = 1.2 wide. An empty text still gets the width
  // of one character, so the frame does not collapse.
  const double width = static_cast<double>(std::max<std::size_t>(1, Characters(piece.text))) * height * kTextWidthPerCharacter;
  ShapePtr shape = page.DrawRectangle(piece.x, piece.y, piece.x + width, piece.y + height);
  // Placed and turned about its insertion point, as the file places it.
  shape->SetFormula("LocPinX", "0");
  shape->SetFormula("LocPinY", "0");
  shape->SetValue("PinX", piece.x);
  shape->SetValue("PinY", piece.y);
  shape->SetValue("Angle", piece.angle);
  shape->SetValue("Char.Size", height);
  shape->SetText(piece.text);
  return shape;
}

}  // namespace

// Answers one name per tag, in the same order. Characters other than ASCII letters, digits and
// underscores are dropped, and a name left empty or starting with a digit gets a prefix: PART NO
// becomes PARTNO and 1A becomes Property1A.
std::vector<std::string> CadMasterMaker::RowNames(const std::vector<std::string>& tags) {
  std::vector<std::string> names;
  std::set<std::string, ole::NoCaseLess> taken;
  for (const std::string& tag : tags) {
    std::string base;
    for (char c : tag)
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') base += c;
    if (base.empty() || (base.front() >= '0' && base.front() <= '9')) base = "Property" + base;
    std::string name = base;
    // Tries _2, _3 and so on against the names given so far, so the tags A, A_2, A yield A, A_2,
    // A_3.
    for (int n = 2; taken.count(name); ++n) name = base + "_" + std::to_string(n);
    taken.insert(name);
    names.push_back(name);
  }
  return names;
}

std::shared_ptr<tavlo::TavloMaster> CadMasterMaker::Make(const std::shared_ptr<tavlo::TavloDocument>& document,
                                                         const std::string& name, const CadModel& model,
                                                         const CadBlockModel& block, double factor) {
  // The pieces first: a block that cannot be drawn leaves no master behind.
  const std::vector<CadPiece> pieces = CadGeometry::PiecesOf(model, block, factor);
  auto master = document->Masters()->Add(name);
  tavlo::TavloPage& page = *master->Drawing();
  std::vector<ShapePtr> shapes;
  shapes.reserve(pieces.size());
  for (const CadPiece& piece : pieces) shapes.push_back(piece.isText ? Text(page, piece) : Outline(page, piece));
  // A block of attribute definitions only still has its one top shape.
  ShapePtr top = shapes.empty() ? page.DrawRectangle(0, 0, 0, 0) : page.Group(shapes);
  top->SetName(name);

  std::vector<const CadEntity*> attributes;
  std::vector<std::string> tags;
  // Looks at the block's own entities only; definitions inside inserted blocks add no rows. Both
  // lists grow together, so one index serves both.
  for (const CadEntity& e : block.entities)
    if (e.kind == EntityKind::kAttDef) {
      attributes.push_back(&e);
      tags.push_back(e.tag);
    }
  const std::vector<std::string> rows = RowNames(tags);
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const int row = top->InsertNamedRow(tavlo::kSectionProperties, rows[i], 0);
    const auto cell = [&](int column) { return top->Locate(tavlo::kSectionProperties, row, column); };
    top->SetFormula(cell(kValue), tavlo::QuoteText(attributes[i]->text));
    top->SetFormula(cell(kPrompt), tavlo::QuoteText(attributes[i]->prompt));
    top->SetFormula(cell(kLabel), tavlo::QuoteText(attributes[i]->tag));
    top->SetFormula(cell(kType), "");
  }
  return master;
}

}  // namespace cad
