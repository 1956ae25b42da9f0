/*
 * Marks a document as belonging to a project and tells whether it is marked. Reading and writing
 * both go through the document's own sheet, and SignDocument asks the same CarriesSignature test
 * as IsDocSigned, so a second signing changes nothing. Only IsDocSigned wraps its failures in a
 * project error.
 */
#include "LedgeryDLL/Project/mSignature.h"

#include "Automation/AutomationError.h"
#include "Automation/Variant.h"
#include "LedgeryDLL/LedgeryStrings.h"
#include "LedgeryDLL/Project/mProject.h"
#include "Tavlo/Formula/Formula.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloShape.h"

namespace ledgery {

namespace {

constexpr int kSectionUser = 242;  // the user-defined cells
// The row name is the cell name without "User."; the two must change together, or a signature
// written is not found again.
constexpr std::string_view kSignatureRow = "_KSSignature";
constexpr std::string_view kSignatureCell = "User._KSSignature";
constexpr std::string_view kSignaturePrefix = "PID6";
constexpr char kMajorDelimiter = '\x06';  // the shape data string's major separator

std::shared_ptr<tavlo::TavloShape> OwnSheetOf(
    const std::shared_ptr<tavlo::TavloDocument>& document) {
  auto sheet = document ? document->OwnSheet() : nullptr;
  if (!sheet) ole::Raise(ole::rt::kObjectNotSet, "TavloDocument.OwnSheet");
  return sheet;
}

bool CarriesSignature(const std::shared_ptr<tavlo::TavloDocument>& document) {
  const auto sheet = OwnSheetOf(document);
  if (!sheet->HasCell(kSignatureCell)) return false;
  const std::string text = sheet->CellByName(kSignatureCell)->ValueText(ole::Variant(""));
  // A text shorter than the prefix compares unequal without raising: "PID" is unsigned, "PID6"
  // alone is signed.
  return text.compare(0, kSignaturePrefix.size(), kSignaturePrefix) == 0;
}

}  // namespace

bool IsDocSigned(const LedgeryContext& context,
                 const std::shared_ptr<tavlo::TavloDocument>& document) {
  try {
    return CarriesSignature(document);
  } catch (const std::exception& e) {
    // A null document also lands here, through OwnSheetOf, and leaves the name empty. The inner
    // try keeps a failing Name() from replacing the error in e.
    std::string name;
    try {
      if (document) name = document->Name();
    } catch (const std::exception&) {
      // The document's name only completes the message; the error is raised below.
    }
    RaiseProjectError(context, str::kVerifySignatureFailed, "IsDocSigned", name, e);
  }
}

std::string SignatureFormula(std::string_view projectPath, std::string_view projectName) {
  std::string text(kSignaturePrefix);
  text += kMajorDelimiter;
  text += projectPath;
  // No separator is added, so the path must bring its own slash: "/p/" and "Unit 1" give "/p/Unit
  // 1".
  text += projectName;
  return tavlo::QuoteText(text);
}

void SignDocument(const std::shared_ptr<tavlo::TavloDocument>& document,
                  std::string_view projectPath, std::string_view projectName) {
  if (CarriesSignature(document)) return;
  const auto sheet = OwnSheetOf(document);
  const std::int32_t row = sheet->InsertNamedRow(kSectionUser, std::string(kSignatureRow), 0);
  sheet->CellAt(kSectionUser, row, 0)->SetFormula(SignatureFormula(projectPath, projectName));
}

}  // namespace ledgery
