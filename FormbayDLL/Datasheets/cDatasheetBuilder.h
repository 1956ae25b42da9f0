// cDatasheetBuilder: the Datasheet Builder (form customization). It shows
// the field editor (dlgEditField) on a datasheet form document, stores the
// fields it defines, renames and deletes fields, and places their field
// shapes; the conversion engine makes datasheets and fields through it
// without the dialog.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "FormbayDLL/Common/DialogsPart.h"

#include "FormbayDLL/Datasheets/IEditFieldOwner.h"

namespace ledgery {
class cFieldInfo;
}
namespace tavlo {
class TavloShape;
}

namespace formbay {

class dlgEditField;

class cDatasheetBuilder : public DialogsPart, public IEditFieldOwner {
 public:
  using DialogsPart::DialogsPart;
  virtual ~cDatasheetBuilder();
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string value) { caption_ = std::move(value); }
  const std::string& DSName() const override { return dSName_; }
  void SetDSName(std::string value) { dSName_ = std::move(value); }
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string value) { fieldName_ = std::move(value); }
  std::int32_t DSEditMode() const { return dSEditMode_; }  // 0 add fields, 1 edit one field
  void SetDSEditMode(std::int32_t value) { dSEditMode_ = value; }
  std::int32_t FieldType() const { return fieldType_; }  // control type of the field edited
  void SetFieldType(std::int32_t value) { fieldType_ = value; }
  // Edit mode: the field shape the command was given for. Without one the
  // first shape of the active window's selection is taken.
  void SetFieldShape(std::shared_ptr<tavlo::TavloShape> shape) { fieldShape_ = std::move(shape); }

  // Shows the Datasheet Builder field editor: add mode
  // adds fields to the active datasheet form, edit mode changes (or
  // defines) the field of the shape the command was given for.
  virtual void ShowForm();

  // The Datasheet Builder. The record the dialog shows and fills: a new
  // one, or a working copy of the field edited, stored only by OK.
  const std::shared_ptr<ledgery::cFieldInfo>& m_objFieldInfo() const override { return fieldInfo_; }
  void SetFieldInfo(std::shared_ptr<ledgery::cFieldInfo> record) override {
    fieldInfo_ = std::move(record);
  }
  // Fills every control from the record.
  void InitialiseForm() override;
  // Refills the unit list for the unit type shown and selects its base unit.
  void UpdateUnitList() override;
  // Copies the controls into the record.
  void ReadForm() override;
  // Takes over the attributes of the field chosen to inherit from (source
  // "txtInherited"); the typed name and label stay.
  void UpdateForm(const std::string& fieldName, const std::string& source) override;
  // Shows the record's units, default value, precision, type and options.
  void UpdateFormCommonArea();
  // Stores the record as a new field of DSName under the typed name;
  // answers whether it was stored (a failure is shown).
  bool InsertFieldDB() override;
  // Stores the edited field (edit mode): updated, added or renamed, and
  // its shape rewritten; answers whether it was stored.
  bool UpdateFieldDB() override;

  // Field definitions.
  // Gives the field of DSName a new name with the record: the new field
  // added, the values copied, the tag format rewritten and only then the old
  // field deleted. When a step fails the earlier ones are undone in reverse
  // and the error is raised again: the old field, its values and its tag
  // format stay as they were.
  void RenameField(const std::string& oldName, const std::string& newName,
                   const std::shared_ptr<ledgery::cFieldInfo>& record);
  // Replaces the field's tokens (and its name among the counter fields) in
  // the datasheet's tag format and stores it when it named the field;
  // answers whether it was stored.
  bool RenameFieldInTagFormat(const std::string& datasheet, const std::string& oldName,
                                     const std::string& newName);
  // The tag format with the field's tokens "[" name "]", found without
  // regard to case from left to right, and its counter field renamed; found
  // tells whether it named the field.
  static std::string RenamedTagFormat(std::string_view tagFormat, std::string_view oldName,
                                      std::string_view newName, bool& found);
  // Deletes the field of DSName with its values; a failure is shown.
  void DeleteDS(const std::string& fieldName);

  // Field shapes.
  // The master of the stencil "Datasheet.kxs" a field's shape is placed
  // from: by its control type, display unit and label, named in the part's
  // string table.
  static std::string MasterName(const DialogsPart& part, const ledgery::cFieldInfo& record);
  // Whether a check box's default value is checked: True in any letter case
  // or a number other than 0; False or 0 is not; any other text raises 13.
  static bool ReadsAsTrue(std::string_view defaultValue);
  // Places and fills the record's field shape on the current page and sets
  // its ShapeID and TabNumber. external: a field made without the dialog
  // (no unit list). A failure is shown, the placed shape deleted again, and
  // the answer is false.
  bool AddFieldShape(bool external) override;
  // Rewrites a field shape from the record and the dialog's unit list.
  void UpdateFieldShape(tavlo::TavloShape& shape);
  // Lays out the shapes placed in this opening in columns of 17 and centres
  // them on the page, selected.
  void ArrangeShapes() override;
  // Deletes the shapes placed in this opening and their fields.
  void DeleteShapes();
  // The shapes placed and the fields added during this opening of the builder.
  const std::vector<std::shared_ptr<tavlo::TavloShape>>& colNewShapes() const { return newShapes_; }
  const std::vector<std::string>& colNewFields() const { return newFields_; }
  // The pin of the n-th shape placed (from 0) in millimetres: 17 rows per
  // column from 280 mm down 15 mm apart, columns 95 mm apart from 60 mm.
  static std::pair<std::int32_t, std::int32_t> GridPin(std::size_t n);

  // Datasheets and fields made without a dialog, for the conversion engine.
  // A new datasheet: its form copied from the default project's template to
  // "Datasheets/<name>.kxt" in the project folder, the datasheet added to
  // "Uncategorized" and the form registered as a datasheet document; True
  // when every step was done. A failure is shown and the steps done before
  // it stay done.
  virtual bool AddNewDatasheet(const std::string& dsName);
  // Drops a field shape on the datasheet's form and adds its definition, for
  // each record in order; the form stays open and unsaved. True when every
  // field was added. A field whose definition cannot be added loses its new
  // shape again; the fields before it stay, each whole. A failure is shown
  // ("Could not find file: " and the datasheet name for a missing form).
  virtual bool AddNewFields(const std::string& dsName,
                            const std::vector<std::shared_ptr<ledgery::cFieldInfo>>& fieldInfos);

 private:
  // Shows an operation's failure: its message, a line break and the
  // error's description, with the error icon, titled with the solution name.
  void ShowFailure(std::int32_t row, const std::exception& e) const;
  // The dialog's unit entries joined with the list delimiter, and the
  // position of the unit chosen.
  std::pair<std::string, std::int16_t> DialogUnits() const;
  void WriteFieldShape(tavlo::TavloShape& shape, bool update, bool external);

  std::shared_ptr<ledgery::cFieldInfo> fieldInfo_;
  std::shared_ptr<tavlo::TavloShape> fieldShape_;
  std::shared_ptr<dlgEditField> form_;
  std::vector<std::shared_ptr<tavlo::TavloShape>> newShapes_;
  std::vector<std::string> newFields_;
  std::string caption_;
  std::string dSName_;
  std::string fieldName_;
  std::int32_t dSEditMode_ = 0;
  std::int32_t fieldType_ = 0;
};

}  // namespace formbay
