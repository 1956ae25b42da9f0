// CConvertShapes: migrating a shape or a master of the previous version
// through the same engine steps, keeping what the user had made of it.

#include "Automation/AutomationError.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/EventsIgnored.h"
#include "FormbayDLL/Conversion/CCWShape.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/Conversion/CMigrateShape.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloShapes.h"

namespace formbay {
namespace {

// 111 is 127 without the bit of 16, so a migrated single shape gets back one part less than
// MigrateDrawing restores with its 127.
constexpr std::int16_t kMigrateShapeReset = kResetShapeData | kResetTextPosition | kResetAssocControl |
                                            kResetText | kResetAssocLine | kResetTextFormat;  // 111

// The conversion shape a previous-version shape stands for.
CCWShape WizardShapeOf(const std::string& name, const std::shared_ptr<tavlo::TavloShape>& shape) {
  // Type and kind are read from the shape's Data3, so this must run before the conversion changes
  // the shape. TavloMaster stays unset here; MigrateMaster fills it in for its own case.
  CCWShape cw;
  cw.Name = name;
  cw.NameU = name;
  cw.ShapeType = CCWShape::CWShapeType(shape->Data3());
  cw.SpecialShape = CCWShape::CWSpecialShape(shape->Data3());
  cw.TavloShape = shape;
  return cw;
}

}  // namespace

// The old cells and sub-shapes go before the new rows come in, and SetFormulas is last because it
// needs the row indexes AddSolutionRows has just stored. Unlike ConvertWizardShape, this neither
// groups shapes nor writes shape data.
void CConvertShapes::ConvertInPlace(const CCWShape& cwShape, const std::shared_ptr<tavlo::TavloShape>& shape) {
  RemoveSolutionCells(cwShape, shape);
  RemoveOldSubShapes(cwShape, shape);
  AddSolutionRows(cwShape, shape);
  SetFormulas(cwShape, shape);
}

bool CConvertShapes::MigrateShape(const std::shared_ptr<tavlo::TavloShape>& shape) {
  const corva::EventsIgnored ignored(CommandHandler(), "", "MigrateShape");
  try {
    if (!shape) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.MigrateShape");
    auto parser = std::make_shared<ledgery::CShapeParser>();
    parser->SetData3(shape->Data3());
    // The record has to be taken before any step changes the shape, since ResetShape works from it
    // at the end.
    CMigrateShape state;
    state.ExamineShape(shape);
    // Tested ahead of the examination's result, so a shape of any version but 5 answers True even
    // when it could not be examined.
    if (parser->Version() != 5) return true;
    // A shape whose examination failed is left as it was, for a later
    // migration: converting it would lose its text and positions.
    if (!state.Shape()) return false;
    // A pipeline without a master falls through to the next branch and is converted in place.
    if (parser->Behavior() == ledgery::pidBehavPipeline && state.HasMaster()) {
      const auto copy = shape->Master()->OpenCopy();
      MigrateMaster(copy);
      copy->CloseCopy();
    } else if (IsSolutionShapeType(parser->ShapeType())) {
      ConvertInPlace(WizardShapeOf(shape->Name(), shape), shape);
    }
    // Also reached when the type is not one of the solution's and nothing was converted.
    state.ResetShape(kMigrateShapeReset);
    return true;
  } catch (const std::exception&) {
    // Nothing is logged here: the caller learns of the failure from the answer alone, though
    // MigrateMaster has already logged its own.
    return false;
  }
}

void CConvertShapes::MigrateMaster(const std::shared_ptr<tavlo::TavloMaster>& master) {
  try {
    if (!master) ole::Raise(ole::rt::kObjectNotSet, "CConvertShapes.MigrateMaster");
    const auto top = master->Shapes()->Item(ole::Variant(1));
    auto parser = std::make_shared<ledgery::CShapeParser>();
    parser->SetData3(top->Data3());
    if (parser->Version() != 5) return;
    if (IsSolutionShapeType(parser->ShapeType())) {
      CCWShape cw = WizardShapeOf(master->Name(), top);
      cw.TavloMaster = master;
      ConvertInPlace(cw, top);
    }
    top->SetData3(parser->Data3());
  } catch (const std::exception& e) {
    // The null check raises inside the try block, so the master can still be null here.
    const std::string name = master ? master->Name() : std::string();
    const std::string text = LoadResString(8924) + name;
    LogItem(KSLogTypeError, text, ole::CauseDetails("CConvertShapes.MigrateMaster", e));
    // Raised again so that the callers notice: MigrateShape turns it into False, and
    // MigrateDrawing counts the master as failed and goes on.
    ole::Raise(ole::ObjectError(4503), "CConvertShapes.MigrateMaster", text);
  }
}

}  // namespace formbay
