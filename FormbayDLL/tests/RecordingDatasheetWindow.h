// A Datasheet Window as the tests stand it in: it writes each call into the
// journal under its own name, reports the focus the test gives it, and
// writes its release.
#pragma once

#include <string>

#include "DialogDoubles.h"
#include "FormbayDLL/Datasheets/CDatasheetWindow.h"

namespace formbay::test {

class RecordingDatasheetWindow : public CDatasheetWindow {
 public:
  RecordingDatasheetWindow(const DialogsContextRef& context, DialogDoubles& doubles,
                           std::string name)
      : CDatasheetWindow(context), d_(doubles), name_(std::move(name)) {}
  ~RecordingDatasheetWindow() override { d_.journal.push_back(name_ + " released"); }

  void ShowWindow(const corva::CDocWindowPtr& window) override;
  void HideWindow() override { d_.Note(name_ + ".HideWindow"); }
  void SelectionChanged(const corva::CDocWindowPtr& window) override;
  void TagChanged(const std::string& datasheet, const std::string& guid,
                  const std::string& tag) override {
    d_.Note(name_ + ".TagChanged", datasheet + " " + guid + " " + tag);
  }
  void DataChanged(const std::string& datasheet, const std::string& guid) override {
    d_.Note(name_ + ".DataChanged", datasheet + " " + guid);
  }
  void RefreshData() override { d_.Note(name_ + ".RefreshData"); }
  bool WindowHasFocus() override { return focus; }
  void DoAcceleratorCommand(std::int32_t code) override {
    d_.Note(name_ + ".DoAcceleratorCommand", std::to_string(code));
  }

  bool focus = false;

 private:
  DialogDoubles& d_;
  std::string name_;
};

}  // namespace formbay::test
