#include "Cad/CadReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <initializer_list>
#include <cmath>
#include <numbers>

#include "Cad/CadError.h"
#include "Cad/AsciiDxfTokenizer.h"
#include "Cad/BinaryDxfTokenizer.h"
#include "Cad/DxfTokenizer.h"
#include "Cad/MText.h"
#include "Cad/TextDecoder.h"

namespace cad {
namespace {

constexpr std::string_view kSource = "CadReader";

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Most numbers of a file are plain decimals ("-12.375"). One with at most 15
// significant digits is its whole mantissa over a power of ten, both exact
// doubles, so one division rounds it as from_chars does, in a fraction of
// the time; anything else is left to from_chars.
bool PlainDecimal(std::string_view text, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  std::uint64_t mantissa = 0;
  int significant = 0, fraction = 0;
  bool point = false, digit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (mantissa != 0 || c != '0') ++significant;
    if (significant > 15) return false;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    digit = true;
    if (point) ++fraction;
  }
  if (!digit || fraction >= static_cast<int>(std::size(kPowers))) return false;
  value = static_cast<double>(mantissa) / kPowers[fraction];
  if (negative) value = -value;
  return true;
}

// One reading of a file, over the tokenizer of its form: held by value, so
// every pair is read by a direct call.
template <class Tokens>
class Reading {
 public:
  explicit Reading(std::string_view bytes) : tokens_(bytes) {}

  CadModel Run() {
    DxfPair p;
    while (Next(p)) {
      if (p.code == 999) continue;  // a comment
      const std::string_view word = Trimmed(p.text);
      if (p.code == 0 && word == "EOF") {
        CheckInserts();
        return std::move(model_);
      }
      if (p.code != 0 || word != "SECTION")
        NotDxf(tokens_.Position() + " holds " + Quoted(word) + " where a section begins");
      if (!Next(p) || p.code != 2) NotDxf(tokens_.Position() + " gives no section name");
      const std::string_view name = Trimmed(p.text);
      if (name == "HEADER")
        Header();
      else if (name == "BLOCKS")
        Blocks();
      else if (name == "ENTITIES")
        Entities(model_.entities, "ENDSEC");
      else
        SkipSection();
    }
    Truncated();
  }

 private:
  // ---- pairs
  bool Next(DxfPair& p) {
    if (pushed_) {
      p = pushedPair_;
      pushed_ = false;
      return true;
    }
    return tokens_.Next(p);
  }
  void Unread(const DxfPair& p) {
    pushedPair_ = p;
    pushed_ = true;
  }
  // The next pair, which must be there before the EOF marker.
  void Need(DxfPair& p) {
    if (!Next(p)) Truncated();
  }
  [[noreturn]] void Truncated() const {
    RaiseFileError(kSource, "The DXF file ends at " + tokens_.Position() + " before its EOF marker.");
  }
  [[noreturn]] void NotDxf(const std::string& what) const {
    RaiseFileError(kSource, "The file is not a DXF file: " + what + ".");
  }
  double Number(const DxfPair& p) const {
    if (p.typed) return p.number;
    const std::string_view text = Trimmed(p.text);
    double value = 0;
    if (PlainDecimal(text, value)) return value;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
      NotDxf(tokens_.Position() + " holds " + Quoted(text) + " where a number belongs");
    return value;
  }
  int Whole(const DxfPair& p) const {
    const double value = Number(p);
    if (value != std::floor(value) || std::fabs(value) > 2147483647.0)
      NotDxf(tokens_.Position() + " holds " + Quoted(Trimmed(p.text)) + " where a whole number belongs");
    return static_cast<int>(value);
  }
  std::string Text(const DxfPair& p) { return decoder_.Decode(p.text); }

  // Reads the pairs of one entity, up to the next code 0, which is left to be read.
  template <class F>
  void EntityPairs(F&& take) {
    DxfPair p;
    bool embedded = false;  // after code 101 the pairs belong to an embedded object
    for (;;) {
      Need(p);
      if (p.code == 0) {
        Unread(p);
        return;
      }
      if (p.code == 101) embedded = true;
      if (!embedded) take(p);
    }
  }

  // Where the number of a group code goes.
  struct Field {
    int code;
    double* to;
  };
  // Reads an entity's pairs, keeping the numbers of the codes `fields` name;
  // `other` sees every other pair.
  template <class F>
  void EntityFields(std::initializer_list<Field> fields, F&& other) {
    EntityPairs([&](const DxfPair& p) {
      for (const Field& f : fields)
        if (f.code == p.code) {
          *f.to = Number(p);
          return;
        }
      other(p);
    });
  }
  void EntityFields(std::initializer_list<Field> fields) {
    EntityFields(fields, [](const DxfPair&) {});
  }

  // ---- sections
  void SkipSection() {
    DxfPair p;
    for (;;) {
      Need(p);
      if (p.code == 0 && Trimmed(p.text) == "ENDSEC") return;
    }
  }

  void Header() {
    DxfPair p;
    std::string variable;
    for (;;) {
      Need(p);
      if (p.code == 0 && Trimmed(p.text) == "ENDSEC") break;
      if (p.code == 9)
        variable = std::string(Trimmed(p.text));
      else if (p.code == 1 && variable == "$ACADVER")
        model_.version = std::string(Trimmed(p.text));
      else if (p.code == 3 && variable == "$DWGCODEPAGE")
        model_.codePage = std::string(Trimmed(p.text));
    }
    decoder_.Configure(model_.version, model_.codePage);
  }

  void Blocks() {
    DxfPair p;
    for (;;) {
      Need(p);
      if (p.code != 0) continue;
      const std::string_view word = Trimmed(p.text);
      if (word == "ENDSEC") return;
      if (word == "BLOCK") Block();
    }
  }

  void Block() {
    CadBlockModel block;
    int flags = 0;
    EntityFields({{10, &block.base.x}, {20, &block.base.y}}, [&](const DxfPair& p) {
      if (p.code == 2) block.name = Text(p);
      if (p.code == 70) flags = Whole(p);
    });
    Entities(block, "ENDBLK");
    const std::string key = Upper(block.name);
    // Anonymous blocks (dimensions, hatches), external references and the
    // layouts' own blocks are not symbols a user picks.
    const bool offered = !block.name.empty() && block.name.front() != '*' && (flags & (1 | 4 | 8 | 32)) == 0 &&
                         key != "$MODEL_SPACE" && key != "$PAPER_SPACE";
    const auto [at, added] = model_.byName.emplace(key, model_.definitions.size());
    if (!added) return;  // a second definition of a name: the first holds
    if (offered) model_.offered.push_back(model_.definitions.size());
    model_.definitions.push_back(std::move(block));
  }

  void Entities(CadBlockModel& into, std::string_view end) {
    DxfPair p;
    for (;;) {
      Need(p);
      if (p.code != 0) continue;
      const std::string_view kind = Trimmed(p.text);
      if (kind == end) return;
      if (kind == "ENDSEC" || kind == "ENDBLK" || kind == "EOF")
        NotDxf(tokens_.Position() + " holds " + Quoted(kind) + " before " + std::string(end));
      Entity(kind, into);
    }
  }

  // `kind` views the bytes of the file, which outlive the reading.
  void Entity(std::string_view kind, CadBlockModel& into) {
    CadEntity e;
    if (kind == "LINE") {
      e.kind = EntityKind::kLine;
      e.vertices.resize(2);
      EntityFields({{10, &e.vertices[0].x}, {20, &e.vertices[0].y}, {11, &e.vertices[1].x}, {21, &e.vertices[1].y}});
    } else if (kind == "LWPOLYLINE") {
      e.kind = EntityKind::kPolyline;
      e.vertices.reserve(4);  // most outlines are short; the file's own count is not trusted
      EntityPairs([&](const DxfPair& p) {
        if (p.code == 70) e.closed = (Whole(p) & 1) != 0;
        if (p.code == 10) e.vertices.push_back(CadVertex{Number(p), 0, 0});
        if (e.vertices.empty()) return;  // a vertex's other codes follow its 10
        if (p.code == 20) e.vertices.back().y = Number(p);
        if (p.code == 42) e.vertices.back().bulge = Number(p);
      });
    } else if (kind == "POLYLINE") {
      if (!Polyline(e)) return Skip(kind);
    } else if (kind == "CIRCLE" || kind == "ARC") {
      e.kind = kind == "CIRCLE" ? EntityKind::kCircle : EntityKind::kArc;
      EntityFields({{10, &e.at.x}, {20, &e.at.y}, {40, &e.radius}, {50, &e.start}, {51, &e.end}});
    } else if (kind == "ELLIPSE") {
      e.kind = EntityKind::kEllipse;
      e.end = 2 * std::numbers::pi;
      EntityFields({{10, &e.at.x}, {20, &e.at.y}, {11, &e.axis.x}, {21, &e.axis.y}, {40, &e.ratio}, {41, &e.start},
                    {42, &e.end}});
    } else if (kind == "SOLID") {
      e.kind = EntityKind::kSolid;
      CadVertex corners[4];
      bool fourth = false;
      EntityPairs([&](const DxfPair& p) {
        if (p.code >= 10 && p.code <= 13) corners[p.code - 10].x = Number(p);
        if (p.code >= 20 && p.code <= 23) corners[p.code - 20].y = Number(p);
        fourth = fourth || p.code == 13 || p.code == 23;
      });
      if (!fourth) corners[3] = corners[2];
      // The corners are written 1, 2, 3, 4 and drawn 1, 2, 4, 3.
      e.vertices = {corners[0], corners[1], corners[3], corners[2]};
      if (!fourth || (corners[2].x == corners[3].x && corners[2].y == corners[3].y)) e.vertices.pop_back();
    } else if (kind == "TEXT" || kind == "MTEXT") {
      e.kind = EntityKind::kText;
      std::string raw;
      std::string last;
      EntityFields({{10, &e.at.x}, {20, &e.at.y}, {40, &e.height}, {50, &e.rotation}}, [&](const DxfPair& p) {
        if (p.code == 1) last = std::string(p.text);
        if (p.code == 3) raw.append(p.text);  // MTEXT: the chunks before the last
      });
      raw += last;
      e.text = kind == "MTEXT" ? PlainText(decoder_.Decode(raw)) : decoder_.Decode(raw);
    } else if (kind == "INSERT") {
      e.kind = EntityKind::kInsert;
      EntityFields({{10, &e.at.x}, {20, &e.at.y}, {41, &e.xscale}, {42, &e.yscale}, {50, &e.rotation}},
                   [&](const DxfPair& p) {
                     if (p.code == 2) e.text = Text(p);
                   });
    } else if (kind == "ATTDEF") {
      e.kind = EntityKind::kAttDef;
      EntityFields({{10, &e.at.x}, {20, &e.at.y}, {40, &e.height}, {50, &e.rotation}}, [&](const DxfPair& p) {
        if (p.code == 1) e.text = Text(p);
        if (p.code == 2) e.tag = Text(p);
        if (p.code == 3) e.prompt = Text(p);
      });
    } else if (kind == "ATTRIB" || kind == "SEQEND" || kind == "VERTEX") {
      // The attributes of an insert and a sequence's end: part of the entity before.
      EntityPairs([](const DxfPair&) {});
      return;
    } else {
      return Skip(kind);
    }
    into.entities.push_back(std::move(e));
  }

  void Skip(std::string_view kind) {
    ++model_.skipped[std::string(kind)];
    EntityPairs([](const DxfPair&) {});
  }

  // A POLYLINE and its VERTEX entities up to SEQEND; false for a mesh or a
  // polyface, which are no outline.
  bool Polyline(CadEntity& e) {
    e.kind = EntityKind::kPolyline;
    int flags = 0;
    EntityPairs([&](const DxfPair& p) {
      if (p.code == 70) flags = Whole(p);
    });
    e.closed = (flags & 1) != 0;
    DxfPair p;
    for (;;) {
      Need(p);
      const std::string_view word = Trimmed(p.text);
      if (p.code != 0 || (word != "VERTEX" && word != "SEQEND")) {
        Unread(p);
        break;
      }
      if (word == "SEQEND") {
        EntityPairs([](const DxfPair&) {});
        break;
      }
      CadVertex v;
      int vertexFlags = 0;
      EntityFields({{10, &v.x}, {20, &v.y}, {42, &v.bulge}}, [&](const DxfPair& q) {
        if (q.code == 70) vertexFlags = Whole(q);
      });
      if ((vertexFlags & (16 | 128)) == 0) e.vertices.push_back(v);  // no spline frame or face record
    }
    return (flags & (16 | 64)) == 0;
  }

  // ---- inserts
  // Every insert names a block of the file, and no block reaches itself or
  // nests deeper than kMaxNesting. Depths are kept, so each block is walked once.
  void CheckInserts() {
    depth_.assign(model_.definitions.size(), -1);
    for (std::size_t i = 0; i < model_.definitions.size(); ++i) Depth(i, 1);
    for (const CadEntity& e : model_.entities.entities)
      if (e.kind == EntityKind::kInsert) Depth(Inserted("", e.text), 1);
  }
  std::size_t Inserted(const std::string& by, const std::string& name) const {
    const auto found = model_.byName.find(Upper(name));
    if (found == model_.byName.end()) {
      const std::string where = by.empty() ? "The drawing" : "The block " + Quoted(by);
      RaiseFileError(kSource, where + " inserts the block " + Quoted(name) + ", which the file does not define.");
    }
    return found->second;
  }
  // The nesting depth of a block: 1 when it inserts nothing.
  int Depth(std::size_t index, int level) {
    constexpr int kWalking = -2;
    if (depth_[index] == kWalking)
      RaiseFileError(kSource, "The block " + Quoted(model_.definitions[index].name) + " inserts itself.");
    if (depth_[index] >= 0) return depth_[index];
    const CadBlockModel& block = model_.definitions[index];
    if (level > CadReader::kMaxNesting)
      RaiseFileError(kSource, "Inserts are nested more than " + std::to_string(CadReader::kMaxNesting) +
                                  " levels deep at the block " + Quoted(block.name) + ".");
    depth_[index] = kWalking;
    int depth = 1;
    for (const CadEntity& e : block.entities)
      if (e.kind == EntityKind::kInsert) depth = std::max(depth, 1 + Depth(Inserted(block.name, e.text), level + 1));
    if (depth > CadReader::kMaxNesting)
      RaiseFileError(kSource, "Inserts are nested more than " + std::to_string(CadReader::kMaxNesting) +
                                  " levels deep at the block " + Quoted(block.name) + ".");
    depth_[index] = depth;
    return depth;
  }

  Tokens tokens_;
  TextDecoder decoder_;
  CadModel model_;
  DxfPair pushedPair_;
  bool pushed_ = false;
  std::vector<int> depth_;
};

}  // namespace

const CadBlockModel* CadModel::Find(const std::string& name) const {
  const auto found = byName.find(Upper(name));
  return found == byName.end() ? nullptr : &definitions[found->second];
}

bool CadReader::IsDwg(std::string_view bytes) {
  return bytes.size() >= 6 && bytes.starts_with("AC10") && bytes[4] >= '0' && bytes[4] <= '9' && bytes[5] >= '0' &&
         bytes[5] <= '9';
}

CadModel CadReader::Read(std::string_view bytes) {
  if (IsDwg(bytes))
    RaiseFileError(kSource, "The file is a DWG drawing, which cannot be read here: save the drawing as DXF first.");
  if (DxfTokenizer::IsBinary(bytes)) return Reading<BinaryDxfTokenizer>(bytes).Run();
  return Reading<AsciiDxfTokenizer>(bytes).Run();
}

}  // namespace cad
