// cDocument: a document of the project: its path relative to the project
// folder (the full path when it lies outside), its bare name, its kind and
// whether it has been saved since it joined the project.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Automation/Dispatch.h"

namespace ledgery {

class cDocument : public ole::Dispatchable<cDocument> {
 public:
  std::int32_t DocType() const { return docType_; }
  void SetDocType(std::int32_t type) { docType_ = type; }
  const std::string& BareName() const { return bareName_; }
  void SetBareName(std::string_view name) { bareName_ = name; }
  const std::string& FullName() const { return fullName_; }
  void SetFullName(std::string_view name) { fullName_ = name; }
  bool Saved() const { return saved_; }
  void SetSaved(bool saved) { saved_ = saved; }

  std::string TypeName() const override { return "cDocument"; }
  static void BuildDispatchTable(ole::DispatchTable<cDocument>& t);

 private:
  std::int32_t docType_ = 0;  // pidDocumentTypes
  std::string bareName_;      // without folder and extension
  std::string fullName_;
  bool saved_ = false;
};

using cDocumentPtr = std::shared_ptr<cDocument>;

}  // namespace ledgery
