// IEditFieldOwner: what the field editor (dlgEditField) asks of the
// Datasheet Builder that opened it, so the dialog needs no more of it than this.
#pragma once

#include <memory>
#include <string>

namespace ledgery {
class cFieldInfo;
}

namespace formbay {

class IEditFieldOwner {
 public:
  // The datasheet the fields belong to.
  virtual const std::string& DSName() const = 0;
  // The record the dialog shows and fills.
  virtual const std::shared_ptr<ledgery::cFieldInfo>& m_objFieldInfo() const = 0;
  virtual void SetFieldInfo(std::shared_ptr<ledgery::cFieldInfo> record) = 0;
  // Fills every control from the record.
  virtual void InitialiseForm() = 0;
  // Refills the unit list for the unit type shown.
  virtual void UpdateUnitList() = 0;
  // Copies the controls into the record.
  virtual void ReadForm() = 0;
  // Takes over the attributes of the field chosen to inherit from.
  virtual void UpdateForm(const std::string& fieldName, const std::string& source) = 0;
  // Store the record as a new field, or the edited field; whether it was stored.
  virtual bool InsertFieldDB() = 0;
  virtual bool UpdateFieldDB() = 0;
  // Places the record's field shape; whether it was placed.
  virtual bool AddFieldShape(bool external) = 0;
  // Lays out the shapes placed in this opening.
  virtual void ArrangeShapes() = 0;

 protected:
  ~IEditFieldOwner() = default;
};

}  // namespace formbay
