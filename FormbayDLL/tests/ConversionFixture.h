// The conversion engine on the real system: a stencil with a master whose
// page holds the shapes to convert, the seven types and kinds with what
// their builders make, and a conversion shape of a type and kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/Conversion/CellTable.h"
#include "FormbayFixture.h"
#include "Tavlo/TavloMaster.h"

namespace formbay::test {

// One of the seven types and kinds with a cell table.
struct TypeCase {
  const char* name;      // the fragment of the P&ID stencils
  std::int32_t type;
  std::int32_t kind;
  std::vector<std::string> userRows;  // section 242, in the builder's order
  bool association;                   // the "Association" row of section 7
  int actionRows;
  int controlRows;
  bool line;       // one-dimensional, without the association line
  std::size_t cells;  // the table's size
  const char* stencil;  // an installed stencil holding a master of the type
  const CellTable& (*table)();
};
const std::vector<TypeCase>& TypeCases();

class ConversionFixture : public FormbayFixture {
 protected:
  void SetUp() override;

  // A conversion shape of the type and kind, from the source kind.
  static CCWShape Wizard(std::int32_t type, std::int32_t kind = 0, std::int32_t fileType = kCWFromStencil);
  static CCWShape Wizard(const TypeCase& c, std::int32_t fileType = kCWFromStencil) {
    return Wizard(c.type, c.kind, fileType);
  }
  // A new master of the stencil and a rectangle on its page.
  std::shared_ptr<tavlo::TavloMaster> NewMaster(const std::string& name);
  std::shared_ptr<tavlo::TavloShape> Rectangle(const std::shared_ptr<tavlo::TavloMaster>& master);
  // Two rectangles grouped on the master's page; the group.
  std::shared_ptr<tavlo::TavloShape> Group(const std::shared_ptr<tavlo::TavloMaster>& master);
  // The formula of a cell.
  static std::string FormulaAt(tavlo::TavloShape& shape, int section, int row, int cell);
  // A copy, in the test's home, of a document the previous version made
  // (written at build time by MakePreviousVersion.lua), opened.
  std::shared_ptr<tavlo::TavloDocument> OpenPreviousVersion(const std::string& name);
  // The version its shape data string gives a shape.
  static double VersionOf(const tavlo::TavloShape& shape);
  // The calls of a host member since the last ForgetCalls.
  std::vector<std::string> CallsOf(const std::string& member) const;
  void ForgetCalls();

  std::shared_ptr<tavlo::TavloDocument> stencil;
  CConvertShapes engine{ContextRef()};
};

}  // namespace formbay::test
