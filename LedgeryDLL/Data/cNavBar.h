// cNavBar: the navigation record of one datasheet window in run mode: the
// document it shows, the datasheet, the components it steps through in
// order, the window handle that keys the record in the project, and the
// component shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Automation/Collection.h"
#include "Automation/Dispatch.h"

namespace ledgery {

class cNavBar : public ole::Dispatchable<cNavBar> {
 public:
  static constexpr std::string_view kClassId = "{AAA447AD-0DC3-11D3-B2DC-00C04F621FA9}";

  const ole::DispatchPtr& objDocument() const { return document_; }
  void SetObjDocument(ole::DispatchPtr document) { document_ = std::move(document); }
  const std::string& DSName() const { return dsName_; }
  void SetDSName(std::string_view name) { dsName_ = name; }
  // Any object may be given; one that is not an ordered collection raises
  // type mismatch.
  const ole::CollectionPtr& colGUIDs() const { return guids_; }
  void SetColGUIDs(const ole::DispatchPtr& guids);
  std::int32_t handleWindow() const { return handleWindow_; }
  void SetHandleWindow(std::int32_t handle) { handleWindow_ = handle; }
  const std::string& CurrentGUID() const { return currentGuid_; }
  void SetCurrentGUID(std::string_view guid) { currentGuid_ = guid; }

  std::string TypeName() const override { return "cNavBar"; }
  static void BuildDispatchTable(ole::DispatchTable<cNavBar>& t);

 private:
  ole::DispatchPtr document_;  // a host document
  std::string dsName_;
  ole::CollectionPtr guids_;
  std::int32_t handleWindow_ = 0;
  std::string currentGuid_;
};

using cNavBarPtr = std::shared_ptr<cNavBar>;

}  // namespace ledgery
