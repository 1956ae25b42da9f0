// frm6Fields: the Shape Conversion Wizard's page that assigns the custom
// properties of each shape (the attributes or tags of a CAD symbol) to
// fields of its datasheet, one shape at a time, and defines new fields for
// them; for an annotation it chooses between a standard annotation and an
// automatic label. The choices go into the conversion model: the
// properties' FieldName, new field records of the datasheet (made in the
// project by the conversion engine at Finish), the annotation's
// SpecialShape. The page changes nothing in the project itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FormbayDLL/Grid/CGridControl.h"
#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class CCWDatasheet;
class CCWShape;

class frm6Fields : public WizardPage {
 public:
  explicit frm6Fields(std::shared_ptr<WizardState> state)
      : WizardPage("frm6Fields", std::move(state), HelpButton::kHidden),
        mGridControl(ContextRef()) {}

  // Lists every wizard shape and shows the first, storing nothing.
  void RefreshPage() override;

  // Asks for the name of a new field of CurrentDatasheet for one property
  // (the property's name in proper case offered) and adds the field record;
  // True with the name in `fieldName`. A name the datasheet already has,
  // saved or added in this run and whatever its letter case, is refused
  // with a notice; so is nothing typed (or Cancel), silently.
  bool NewField(std::string& fieldName, const std::string& propName, std::int16_t propType,
                const std::string& propFormat);

  // The value list of a new field made from a list property's format cell:
  // the text of a text constant, any other formula as it stands.
  static std::string ListOfFormat(const std::string& propFormat);

  std::shared_ptr<CCWShape> CurrentShape;          // the shape shown
  std::shared_ptr<CCWDatasheet> CurrentDatasheet;  // its datasheet, for a shape with fields
  std::vector<std::string> ShapeIDs;               // the wizard shape of each list entry
  std::int16_t AnnotationKind = 0;                 // the annotation option last chosen
  bool Refilling = false;                          // the shape list is being filled

 protected:
  void BuildPage() override;
  void NextClicked() override;
  void FinishClicked() override;

 private:
  void ShapePicked();
  void ShowShapeDetails();
  void FillPropertyGrid();
  void PlaceFieldDropDown();
  void PositionFieldDropDown();
  void OpenFieldList();
  void FieldChosen();
  void StoreAssignments();

  CGridControl mGridControl;
  // The caption of the two frames in front of the shape's name.
  std::string detailCaption_ = "Details for Shape:";
  // The field list is being set to the cell's text: that is no choice.
  bool positioning_ = false;
};

}  // namespace formbay
