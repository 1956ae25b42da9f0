// cNewDoc: the New Form command: a new drawing (1), datasheet form (2) or
// sheet format (4) made from the kind's template in the default project's
// folder, or for a datasheet from the datasheet document it is based on,
// optionally with the first page of a based-on form carried over, saved in
// the project (drawings in its folder, forms below it) and registered; a new
// datasheet also gets its definition. FormCancel stays true until a document
// has been made.
//
// A typed name holding "/" or ".." is refused before anything looks at the
// file system, so no file or folder outside the project's folders is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "FormbayDLL/Common/DialogsPart.h"

#include "FormbayDLL/Customization/INewFormDriver.h"

namespace tavlo {
class TavloDocument;
}

namespace formbay {

class dlgCustNewForm;

class cNewDoc : public DialogsPart, public INewFormDriver {
 public:
  explicit cNewDoc(DialogsContextRef context);
  virtual ~cNewDoc();
  std::int32_t DocumentType() const { return documentType_; }
  void SetDocumentType(std::int32_t value) { documentType_ = value; }
  bool FormCancel() const { return formCancel_; }  // True until a document was made
  void SetFormCancel(bool value) override { formCancel_ = value; }

  // Prepares the dialog and shows it modally; returns once it is hidden.
  virtual void ShowForm();
  // Caption, help topic and proposed name of a datasheet or sheet format, then UpdateForm.
  void UpdateBasedOn();
  // Layout, based-on list and category list of the kind.
  void UpdateForm();
  // The dialog's OK: the checks in order, then OpenTemplate; false keeps the dialog open.
  bool AcceptName() override;
  // Makes the document from the dialog's values; true on success.
  bool OpenTemplate();
  // A typed name that can be a file name in the folder it is meant for.
  static bool IsUsableName(const DialogsPart& part, const std::string& name);

 private:
  // Opens a file for the new document, remembering which file it is for the message.
  std::shared_ptr<tavlo::TavloDocument> Open(const std::string& path, std::int32_t flags);
  // The based-on document's first page onto the new document's first page.
  void CarryFirstPage(const std::string& basedOnPath, tavlo::TavloDocument& document);
  static void Register(const DialogsPart& part, tavlo::TavloDocument& document, std::int32_t kind);
  void MakeDrawing(const std::string& name, const std::string& based);
  void MakeDatasheet(const std::string& name, const std::string& based);
  void MakeSheetFormat(const std::string& name, const std::string& based);
  void ShowCheck(std::int32_t row, std::int32_t icon) const;
  void ShowCheck(const std::string& text, std::int32_t icon) const;

  std::int32_t documentType_ = 2;
  bool formCancel_ = true;
  std::shared_ptr<dlgCustNewForm> dialog_;
  std::vector<std::string> sheetFormats_;  // read once, offered in every based-on list
  std::string opening_;                    // the file being opened, named when it is missing
};

}  // namespace formbay
