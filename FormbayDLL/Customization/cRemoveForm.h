// cRemoveForm: the Remove Document command. The user picks a document type
// (datasheets by category), one or more documents and, in the confirmation,
// whether their files go too; each chosen document that is not open in the
// host and, for a datasheet, holds no component records is removed from the
// project. A file is deleted only after its document's removal succeeded and
// only when it lies inside the project folder. Documents removed before a
// later failure stay removed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include "FormbayDLL/Common/DialogsPart.h"

#include "FormbayDLL/Customization/IRemoveFormDriver.h"

namespace formbay {

class dlgCustRemoveDS;

class cRemoveForm : public DialogsPart, public IRemoveFormDriver {
 public:
  explicit cRemoveForm(DialogsContextRef context);
  virtual ~cRemoveForm();

  // Also delete the removed documents' files; the confirmation sets it.
  bool DeleteFile() const { return deleteFile_; }
  void SetDeleteFile(bool value) override { deleteFile_ = value; }
  // Fills and shows the dialog modally; returns once it is closed.
  virtual void ShowForm();
  // Takes the document type from the type box and refills the list.
  void UpdateBassedOn() override;
  // Removes the documents selected in the dialog's list.
  void RemoveForm() override;

 private:
  void LoadTexts();
  void FillDocumentList();
  void ShowRemoveError(const std::string& text) const;
  // Steps of one selected document; false when it was not removed.
  bool IsOpenInHost(const std::string& bareName) const;
  bool IsDatasheetInUse(const std::string& bareName) const;
  void DeleteDocumentFile(const std::string& fullName) const;

  std::int32_t m_nDocType;  // the type listed: 2 datasheet, 3 list, 4 sheet format
  bool deleteFile_ = false;
  bool m_bByCategory = true;  // the list shows the datasheets of one category
  std::shared_ptr<dlgCustRemoveDS> m_frmDialog;
  std::string caption_;          // 8601 "Remove Document"
  std::string datasheetText_;    // 8505 "Datasheet"
  std::string listText_;         // 8506 "List"
  std::string sheetFormatText_;  // 8507 "Sheet Format"
  std::string loadErrorText_;    // 8533
  std::string inUseText_;        // 8602
  std::string removeErrorText_;  // 8603
};

}  // namespace formbay
