// The common dialog for opening and saving files. ShowOpen and ShowSave
// hand the request to the desktop's driver; the chosen file lands in
// FileName (several files of one folder, where the flags allow it, as the
// folder, NUL, name, NUL, name ...). With CancelError set, Cancel raises
// error 32755; without, Cancel changes nothing. An answer the real dialog
// would not accept (a missing file under cdlOFNFileMustExist, several files
// without multi-selection) is refused with an error naming it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Forms/Core/DispatchControl.h"
#include "Forms/Core/ModalDriver.h"

namespace forms {

enum CommonDialogFlags : std::int32_t {
  cdlOFNReadOnly = 0x1,
  cdlOFNOverwritePrompt = 0x2,
  cdlOFNHideReadOnly = 0x4,
  cdlOFNNoChangeDir = 0x8,
  cdlOFNHelpButton = 0x10,
  cdlOFNNoValidate = 0x100,
  cdlOFNAllowMultiselect = 0x200,
  cdlOFNExtensionDifferent = 0x400,
  cdlOFNPathMustExist = 0x800,
  cdlOFNFileMustExist = 0x1000,
  cdlOFNCreatePrompt = 0x2000,
  cdlOFNShareAware = 0x4000,
  cdlOFNNoReadOnlyReturn = 0x8000,
  cdlOFNExplorer = 0x80000,
  cdlOFNNoDereferenceLinks = 0x100000,
  cdlOFNLongNames = 0x200000,
};

class CommonDialog : public DispatchControl<CommonDialog> {
 public:
  static constexpr std::string_view kTypeName = "CommonDialog";
  CommonDialog(std::string name = "CommonDialog1", std::int16_t index = -1)
      : DispatchControl(std::move(name), index) {}

  const std::string& DialogTitle() const { return title_; }
  void DialogTitle(std::string_view title) { title_ = std::string(title); }
  const std::string& Filter() const { return filter_; }
  void Filter(std::string_view filter) { filter_ = std::string(filter); }
  std::int16_t FilterIndex() const { return filterIndex_; }
  void FilterIndex(std::int16_t index) { filterIndex_ = index; }
  const std::string& DefaultExt() const { return defaultExt_; }
  void DefaultExt(std::string_view ext) { defaultExt_ = std::string(ext); }
  const std::string& InitDir() const { return initDir_; }
  void InitDir(std::string_view dir) { initDir_ = std::string(dir); }
  const std::string& FileName() const { return fileName_; }
  void FileName(std::string_view name) { fileName_ = std::string(name); }
  const std::string& FileTitle() const { return fileTitle_; }
  std::int32_t Flags() const { return flags_; }
  void Flags(std::int32_t flags) { flags_ = flags; }
  bool CancelError() const { return cancelError_; }
  void CancelError(bool on) { cancelError_ = on; }

  void ShowOpen() { Run(false); }
  void ShowSave() { Run(true); }

  Font* GetFont() override { return nullptr; }
  static void BuildDispatchTable(ole::DispatchTable<CommonDialog>& t);

 protected:
  bool TakesFocus() const override { return false; }
  std::string DescribeState() const override;

 private:
  void Run(bool save);
  std::string WithDefaultExt(const std::string& path) const;

  std::string title_;
  std::string filter_;
  std::int16_t filterIndex_ = 0;
  std::string defaultExt_;
  std::string initDir_;
  std::string fileName_;
  std::string fileTitle_;
  std::int32_t flags_ = 0;
  bool cancelError_ = false;
};

}  // namespace forms
