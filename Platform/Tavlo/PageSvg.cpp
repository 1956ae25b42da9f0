#include "Tavlo/PageSvg.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string_view>
#include <vector>

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {
namespace {

constexpr double kDefaultTextSize = 12.0 / 72.0;  // 12 pt, in inches
constexpr double kThinnestLine = 1.0 / 96.0;      // one pixel at the usual screen resolution
constexpr double kSame = 1e-9;                    // points closer than this are one point
// The picture's user unit is the point: renderers that round small font
// sizes to whole user units still draw every glyph of a tag at 72 units an
// inch, and the page keeps its size in inches.
constexpr double kUnitsPerInch = 72.0;

// A number as SVG reads it: fixed point, at most four decimals, no trailing
// zeros, never "-0", never NaN.
void AppendNum(std::string& out, double value) {
  char buffer[64];
  auto [end, ec] = std::isfinite(value) ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                                        std::chars_format::fixed, 4)
                                        : std::to_chars_result{buffer, std::errc::value_too_large};
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  while (end[-1] == '0') --end;  // the fixed form has a point, so this stops there
  if (end[-1] == '.') --end;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  if (text == "-0") {
    out += '0';
  } else {
    out += text;
  }
}

std::string Num(double value) {
  std::string text;
  AppendNum(text, value);
  return text;
}

// Appends a text as XML character data. Bytes that are not UTF-8 become
// U+FFFD and control characters are left out, so any shape text gives a
// well-formed document.
void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        default:
          if (c >= 0x20 || c == '\t') out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // The length of the sequence, and the range of its second byte that keeps it
    // shortest, out of the surrogates and below U+110000.
    std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
    unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      valid = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    }
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

// The host's colour indexes: the sixteen colours of the standard palette.
std::string ColorOf(double index) {
  static const char* const kPalette[] = {
      "#000000", "#ffffff", "#ff0000", "#00ff00", "#0000ff", "#ffff00", "#ff00ff", "#00ffff",
      "#800000", "#008000", "#000080", "#808000", "#800080", "#008080", "#c0c0c0", "#808080"};
  long n = std::isfinite(index) ? std::lround(index) : 0;
  return n >= 0 && n < 16 ? kPalette[n] : kPalette[0];
}

// Dashes of a line pattern (2 and up), in multiples of the line's weight.
std::string DashesOf(int pattern, double weight) {
  static const std::vector<std::vector<double>> kDashes = {
      {6, 3}, {1, 2}, {6, 2, 1, 2}, {6, 2, 1, 2, 1, 2}, {12, 4}, {12, 4, 4, 4}};
  std::string text;
  for (double dash : kDashes[static_cast<std::size_t>(pattern - 2) % kDashes.size()])
    text += (text.empty() ? "" : " ") + Num(dash * weight);
  return text;
}

// Places a shape's own coordinates on the picture: through the shape's frame
// and those of the groups around it to the page, then y flipped and scaled
// to the picture's units.
class Placement {
 public:
  Placement(TavloShape& shape, double pageHeight) : pageHeight_(pageHeight) {
    frames_.push_back(shape.Frame());
    for (auto parent = shape.ParentShape(); parent; parent = parent->ParentShape())
      frames_.push_back(parent->Frame());
  }
  Point operator()(Point local) const {
    for (const ShapeFrame& frame : frames_) local = frame.ToParent(local);
    return Point{local.x * kUnitsPerInch, (pageHeight_ - local.y) * kUnitsPerInch};
  }

 private:
  std::vector<ShapeFrame> frames_;
  double pageHeight_;
};

void AppendXY(std::string& out, Point p) {
  AppendNum(out, p.x);
  out += ' ';
  AppendNum(out, p.y);
}

std::string XY(Point p) {
  std::string text;
  AppendXY(text, p);
  return text;
}

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

double CellOf(TavloShape& shape, const SheetRowPtr& row, int column) {
  if (column >= static_cast<int>(row->cells.size())) return 0;
  return CellEvaluator::ToNumber(CellEvaluator::Value(shape, *row, column));
}

// The path data of a shape's outline, closed parts (which may be filled) apart from open ones.
struct Outline {
  std::string closed;
  std::string open;
  bool noFill = false;
  bool noLine = false;
};

// Builds path data one sub-path at a time in the shape's own coordinates.
class PathBuilder {
 public:
  PathBuilder(const Placement& place, bool mayClose, Outline& outline)
      : place_(place), mayClose_(mayClose), outline_(outline) {}

  void MoveTo(Point p) {
    Finish();
    data_ = "M";
    AppendXY(data_, place_(p));
    start_ = last_ = p;
    segments_ = 0;
  }
  void LineTo(Point p) {
    if (data_.empty()) return MoveTo(p);
    data_ += " L";
    AppendXY(data_, place_(p));
    Advance(p);
  }
  // An arc to `p` whose middle lies `bow` from the middle of its chord:
  // positive bows bulge to the right of the way from the last point to `p`.
  void ArcTo(Point p, double bow) {
    double chord = Distance(last_, p);
    if (data_.empty() || std::fabs(bow) < kSame || chord < kSame) return LineTo(p);
    double radius = (bow * bow + chord * chord / 4) / (2 * std::fabs(bow)) * kUnitsPerInch;
    Point middle{(last_.x + p.x) / 2 + (p.y - last_.y) / chord * bow,
                 (last_.y + p.y) / 2 - (p.x - last_.x) / chord * bow};
    Point a = place_(last_), m = place_(middle), b = place_(p);
    bool clockwise = (m.x - a.x) * (b.y - m.y) - (m.y - a.y) * (b.x - m.x) > 0;  // as seen, y down
    data_ += " A" + Num(radius) + " " + Num(radius) + " 0 " +
             (std::fabs(bow) > chord / 2 ? "1 " : "0 ") + (clockwise ? "1 " : "0 ") + XY(b);
    Advance(p);
  }
  // An ellipse from its centre and one point on each axis: a closed sub-path of its own.
  void Ellipse(Point centre, Point axis1, Point axis2) {
    Finish();
    Point c = place_(centre), a = place_(axis1), b = place_(axis2);
    double rx = Distance(a, c), ry = Distance(b, c);
    Point opposite{2 * c.x - a.x, 2 * c.y - a.y};
    double rotation = std::atan2(a.y - c.y, a.x - c.x) * 180 / std::numbers::pi;
    std::string radii = " A" + Num(rx) + " " + Num(ry) + " " + Num(rotation) + " 0 1 ";
    Append(outline_.closed, "M" + XY(a) + radii + XY(opposite) + radii + XY(a) + " Z");
  }
  // Ends the sub-path being built: closed when it comes back to its start.
  void Finish() {
    if (data_.empty()) return;
    if (mayClose_ && segments_ > 1 && Distance(start_, last_) < kSame)
      Append(outline_.closed, data_, " Z");
    else if (segments_ > 0)
      Append(outline_.open, data_);
    data_.clear();
  }

 private:
  void Advance(Point p) {
    last_ = p;
    ++segments_;
  }
  static void Append(std::string& to, std::string_view part, std::string_view tail = {}) {
    if (!to.empty()) to += ' ';
    to += part;
    to += tail;
  }

  const Placement& place_;
  bool mayClose_;
  Outline& outline_;
  std::string data_;  // the sub-path being built
  Point start_, last_;
  int segments_ = 0;
};

Outline OutlineOf(TavloShape& shape, const Placement& place) {
  Outline outline;
  ShapeSheet& sheet = shape.Sheet();
  int rows = sheet.RowCount(kSectionGeometry);
  PathBuilder path(place, !shape.IsOneDimensional(), outline);
  if (rows > 1) {
    SheetRowPtr header = sheet.Row(kSectionGeometry, 0);
    outline.noFill = CellOf(shape, header, 0) != 0;
    outline.noLine = CellOf(shape, header, 1) != 0;
    if (CellOf(shape, header, 2) != 0) return outline;  // NoShow: nothing drawn
    for (int r = 1; r < rows; ++r) {
      SheetRowPtr row = sheet.Row(kSectionGeometry, r);
      Point end{CellOf(shape, row, 0), CellOf(shape, row, 1)};
      switch (row->tag) {
        case kRowKindMoveTo:
          path.MoveTo(end);
          break;
        case kRowKindArcTo:
          path.ArcTo(end, CellOf(shape, row, 2));
          break;
        case kRowKindEllipse:
          path.Ellipse(end, {CellOf(shape, row, 2), CellOf(shape, row, 3)},
                       {CellOf(shape, row, 4), CellOf(shape, row, 5)});
          break;
        default:
          path.LineTo(end);  // line-to rows; a polyline row reaches its end point
      }
    }
    path.Finish();
    return outline;
  }
  double width = shape.CellNumber("Width");
  if (shape.IsOneDimensional()) {
    double y = shape.CellNumber("LocPinY");
    path.MoveTo({0, y});
    path.LineTo({width, y});
    path.Finish();
    return outline;
  }
  double height = shape.CellNumber("Height");
  path.MoveTo({0, 0});
  path.LineTo({width, 0});
  path.LineTo({width, height});
  path.LineTo({0, height});
  path.LineTo({0, 0});
  path.Finish();
  return outline;
}

class SvgWriter {
 public:
  explicit SvgWriter(double pageHeight) : pageHeight_(pageHeight) {}
  std::string& Out() { return out_; }

  void Shape(TavloShape& shape, int depth) {
    if (shape.IsDeleted()) return;
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string inner = indent + "  ";
    out_ += indent;
    out_ += "<g id=\"shape";
    out_ += std::to_string(shape.Number());
    out_ += "\">\n";
    Placement place(shape, pageHeight_);
    if (shape.Type() == TavloShape::kTypeGroup && !shape.Children().empty()) {
      for (const auto& child : shape.Children()) Shape(*child, depth + 1);
    } else {
      Lines(shape, place, inner);
    }
    Text(shape, place, inner);
    out_ += indent;
    out_ += "</g>\n";
  }

 private:
  void Lines(TavloShape& shape, const Placement& place, const std::string& indent) {
    Outline outline = OutlineOf(shape, place);
    std::string stroke = Stroke(shape, outline.noLine);
    if (!outline.closed.empty()) {
      bool filled = !outline.noFill && std::lround(shape.CellNumber("FillPattern")) != 0;
      std::string fill = filled ? ColorOf(shape.CellNumber("FillForegnd")) : "none";
      Path(indent, outline.closed, fill, stroke);
    }
    if (!outline.open.empty()) Path(indent, outline.open, "none", stroke);
  }

  void Path(std::string_view indent, std::string_view data, std::string_view fill,
            std::string_view stroke) {
    out_ += indent;
    out_ += "<path d=\"";
    out_ += data;
    out_ += "\" fill=\"";
    out_ += fill;
    out_ += '"';
    out_ += stroke;
    out_ += "/>\n";
  }

  static std::string Stroke(TavloShape& shape, bool noLine) {
    int pattern = static_cast<int>(std::lround(shape.CellNumber("LinePattern")));
    if (noLine || pattern <= 0) return " stroke=\"none\"";
    double weight = std::max(shape.CellNumber("LineWeight"), kThinnestLine) * kUnitsPerInch;
    std::string stroke = " stroke=\"" + ColorOf(shape.CellNumber("LineColor")) +
                         "\" stroke-width=\"" + Num(weight) + "\"";
    if (pattern > 1) stroke += " stroke-dasharray=\"" + DashesOf(pattern, weight) + "\"";
    return stroke;
  }

  // The text centred in the shape's text block, one line under another,
  // turned with the shape and, within it, by the text block's own angle
  // about its pin.
  void Text(TavloShape& shape, const Placement& place, const std::string& indent) {
    if (shape.Text().empty() || shape.CellNumber("HideText") != 0) return;
    double size = shape.HasCell("Char.Size") ? shape.CellNumber("Char.Size") : kDefaultTextSize;
    if (!(size > 0)) size = kDefaultTextSize;
    size *= kUnitsPerInch;
    std::string color = ColorOf(shape.HasCell("Char.Color") ? shape.CellNumber("Char.Color") : 0);
    double turn = shape.CellNumber("TxtAngle");
    if (!std::isfinite(turn)) turn = 0;
    const double cosTurn = std::cos(turn), sinTurn = std::sin(turn);
    const double dx = shape.CellNumber("TxtWidth") / 2 - shape.CellNumber("TxtLocPinX");
    const double dy = shape.CellNumber("TxtHeight") / 2 - shape.CellNumber("TxtLocPinY");
    Point centre = place({shape.CellNumber("TxtPinX") + dx * cosTurn - dy * sinTurn,
                          shape.CellNumber("TxtPinY") + dx * sinTurn + dy * cosTurn});
    Point origin = place({0, 0}), across = place({cosTurn, sinTurn});
    double angle = std::atan2(across.y - origin.y, across.x - origin.x) * 180 / std::numbers::pi;

    std::vector<std::string_view> lines;
    std::string_view text = shape.Text();
    for (std::size_t start = 0;;) {
      std::size_t end = text.find_first_of("\r\n", start);
      lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    double spacing = size * 1.2;
    double baseline = centre.y - spacing * static_cast<double>(lines.size() - 1) / 2 + size * 0.35;

    out_ += indent + "<text x=\"" + Num(centre.x) + "\" y=\"" + Num(baseline) +
            "\" font-family=\"sans-serif\" font-size=\"" + Num(size) + "\" fill=\"" + color +
            "\" text-anchor=\"middle\"";
    if (std::fabs(angle) > 1e-6)
      out_ += " transform=\"rotate(" + Num(angle) + " " + XY(centre) + ")\"";
    out_ += ">";
    if (lines.size() == 1) {
      AppendEscaped(out_, lines[0]);
    } else {
      for (std::size_t i = 0; i < lines.size(); ++i) {
        out_ += "<tspan x=\"" + Num(centre.x) + "\" y=\"" +
                Num(baseline + spacing * static_cast<double>(i)) + "\">";
        AppendEscaped(out_, lines[i]);
        out_ += "</tspan>";
      }
    }
    out_ += "</text>\n";
  }

  std::string out_;
  double pageHeight_;
};

double PageLength(TavloShape* sheet, std::string_view cell) {
  double length = sheet && sheet->HasCell(cell) ? sheet->CellNumber(cell) : 0;
  return std::isfinite(length) && length > 0 ? length : 1;
}

}  // namespace

std::string PageSvg::Text(TavloPage& page) {
  auto sheet = page.OwnSheet();
  double width = PageLength(sheet.get(), "PageWidth");
  double height = PageLength(sheet.get(), "PageHeight");
  SvgWriter writer(height);
  std::string& out = writer.Out();
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string across = Num(width * kUnitsPerInch), down = Num(height * kUnitsPerInch);
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(width) +
         "in\" height=\"" + Num(height) + "in\" viewBox=\"0 0 " + across + " " + down + "\">\n";
  out += "  <title>" + Escaped(page.Name()) + "</title>\n";
  out += "  <rect width=\"" + across + "\" height=\"" + down + "\" fill=\"#ffffff\"/>\n";
  for (const auto& shape : page.TopShapes()) writer.Shape(*shape, 1);
  out += "</svg>\n";
  return out;
}

void PageSvg::Write(TavloPage& page, const std::string& path) {
  std::string text = Text(page);
  // Written beside the target and renamed over it, so a failed write leaves the old file as it was.
  std::string temporary = path + ".tmp";
  bool written = false;
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (file) {
      file.write(text.data(), static_cast<std::streamsize>(text.size()));
      file.close();
      written = !file.fail();
    }
  }
  std::error_code error;
  if (written) std::filesystem::rename(temporary, path, error);
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    ole::Raise(kErrorWriteFailed, "TavloPage.ExportSVG",
               "The picture could not be written to \"" + path + "\".");
  }
}

}  // namespace tavlo
