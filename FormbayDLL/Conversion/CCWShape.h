// CCWShape: one master or shape of a conversion: the wizard shape type,
// special kind and datasheet chosen for it, its source in the host and its
// custom properties; and CCWShapes, the list of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FormbayDLL/Conversion/CCWCollection.h"
#include "FormbayDLL/Conversion/CCWCustomProp.h"

namespace tavlo {
class TavloMaster;
class TavloShape;
}  // namespace tavlo

namespace formbay {

class DialogsPart;

// Wizard shape types (CCWShape::ShapeType).
enum CWShapeTypes : std::int32_t {
  kCWTypeNone = -1,
  kCWEquipment = 0,
  kCWPipeline = 1,
  kCWValve = 2,
  kCWInstrument = 3,
  kCWAnnotation = 4,
  kCWSignalLine = 5,
};
// Special kinds of an annotation (CCWShape::SpecialShape).
enum CWSpecialKinds : std::int32_t {
  kCWKindSignalLine = -1,  // annotation data with pipeline behaviour
  kCWStandardAnnotation = 0,
  kCWAutomaticLabel = 1,
  kCWJumper = 2,
};
// Where a record came from (CCWShape::FileType).
enum CWFileTypes : std::int32_t {
  kCWFromStencil = 2,
  kCWFromSelection = 3,
  kCWFromDrawing = 4,
  kCWFromDwgFamily = 5,  // DWG and DXF
  kCWFromOtherCad = 6,
};

class CCWShape : public CCWRecord {
 public:
  std::int32_t ShapeType = kCWTypeNone;
  std::string NameU;             // the source's language-independent name
  std::string Name;              // the source's name as the user sees it
  std::string DatasheetName;     // chosen; "" for none
  std::string OldDatasheetName;  // named in the source's shape data string when read
  std::string DatasheetID;       // ID of the chosen datasheet's record; "" for none
  bool ReadProps = false;        // GetCustomProps has filled CustomProps
  std::int32_t SpecialShape = kCWStandardAnnotation;
  std::shared_ptr<CCWCustomProps> CustomProps = std::make_shared<CCWCustomProps>();
  std::shared_ptr<tavlo::TavloShape> TavloShape;    // the source shape, or a master's first shape
  std::shared_ptr<tavlo::TavloMaster> TavloMaster;  // the source master, or the one a shape was made from
  std::int32_t FileType = 0;

  // The display name of ShapeType, from the part's string table at each
  // read; "" for no type or a value outside the table.
  std::string ShapeTypeName(const DialogsPart& part) const;

  // What the shape data string of TavloShape records, parsed at each read:
  // its pidShapeType, pidBehavior and version (0, -1 and 0 without one).
  // Raise the host's or the parser's error.
  std::int16_t OldShapeType() const;
  std::int16_t OldBehaviour() const;
  double OldVersion() const;

  // Reads the custom properties of TavloShape into a new CustomProps list
  // and sets ReadProps. The first failure of a call is shown (8938 and its
  // description, titled `title`); the failing step keeps its default and
  // the reading goes on.
  void GetCustomProps(const DialogsPart& part, const std::string& title);

  // The wizard shape type and the special kind a shape data string stands for.
  static std::int16_t CWShapeType(std::string_view data3);
  static std::int16_t CWSpecialShape(std::string_view data3);
};

// A pidShapeType of the solution's own shapes, the ones with menu rows,
// handles and old sub-shapes: process, proxy, annotation, jumper, divider.
bool IsSolutionShapeType(std::int16_t pidShapeType);

// The shapes of a conversion, keyed "SH0001"...
class CCWShapes : public CCWCollection<CCWShape> {
 public:
  CCWShapes() : CCWCollection("SH") {}
  // Some record's ShapeTypeName equals the text exactly (searched from the last record).
  bool IsMember(const DialogsPart& part, std::string_view typeName) const;
};

}  // namespace formbay
