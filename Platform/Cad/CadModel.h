// CadModel: what the reader keeps of a DXF file: its header's version and
// code page, its block definitions with their entities, the entities of the
// ENTITIES section, and the kinds of entity it skipped, counted. Coordinates
// are the file's own; texts are UTF-8.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace cad {

struct CadPoint {
  double x = 0;
  double y = 0;
};

// A vertex of a polyline: the bulge is the tangent of a quarter of the
// included angle of the arc to the next vertex, positive counter-clockwise.
struct CadVertex {
  double x = 0;
  double y = 0;
  double bulge = 0;
};

enum class EntityKind { kLine, kPolyline, kCircle, kArc, kEllipse, kSolid, kText, kInsert, kAttDef };

struct CadEntity {
  EntityKind kind = EntityKind::kLine;
  std::vector<CadVertex> vertices;  // LINE: its two ends; polylines; SOLID: its corners in drawing order
  bool closed = false;              // a closed polyline
  CadPoint at;                      // centre, insertion point or text position
  CadPoint axis;                    // ELLIPSE: the end of the major axis, from the centre
  double radius = 0;                // CIRCLE, ARC
  double ratio = 1;                 // ELLIPSE: minor axis over major axis
  double start = 0;                 // ARC: degrees; ELLIPSE: parameter in radians
  double end = 0;                   // ARC: degrees; ELLIPSE: parameter in radians
  double height = 0;                // TEXT, MTEXT, ATTDEF
  double rotation = 0;              // TEXT, MTEXT, ATTDEF, INSERT: degrees
  double xscale = 1;                // INSERT
  double yscale = 1;                // INSERT
  std::string text;                 // TEXT and MTEXT (formatting dropped), ATTDEF default value, INSERT block name
  std::string tag;                  // ATTDEF
  std::string prompt;               // ATTDEF
};

struct CadBlockModel {
  std::string name;                // the block's name; empty for the ENTITIES section
  CadPoint base;                   // its base point
  std::vector<CadEntity> entities; // in file order
};

struct CadModel {
  std::string version;   // $ACADVER, "" when the header gives none
  std::string codePage;  // $DWGCODEPAGE, "" when the header gives none
  std::vector<CadBlockModel> definitions;        // every block definition, in file order
  std::vector<std::size_t> offered;              // the named ones a user picks from, as indexes of `definitions`
  std::unordered_map<std::string, std::size_t> byName;  // definitions by name in upper case
  CadBlockModel entities;                        // the ENTITIES section
  std::map<std::string, int> skipped;            // entity kinds skipped, by kind

  // The definition of a block by name (letter case ignored), or null.
  const CadBlockModel* Find(const std::string& name) const;
};

}  // namespace cad
