// CList: one list generation, made by the Generate List dialog's OK. It
// reads every choice from the loaded dialog, checks the output name (as the
// dialog rewrites it for the output kind), the active document and the
// selection, makes the list drawing from the list form, reads the form's
// heading field shapes, gathers the components in scope datasheet by
// datasheet from the project database and writes one row per component into
// the chosen output: the list drawing, a text file or a workbook.
//
// Every outcome is told in a message box. After the checks no failure stops
// the list, except a missing list form or list stencil: a failing step is
// skipped, and the closing message tells of the first one skipped (a value
// whose field the component's datasheet lacks just stays empty). Lists are
// held to 32,762 rows; the rows past them are not written and reported so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FormbayDLL/Lists/CDrawingListOutput.h"
#include "FormbayDLL/Lists/IGenerateListForm.h"
#include "FormbayDLL/Lists/IListOutput.h"
#include "FormbayDLL/Lists/ListHeadings.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace tavlo {
class TavloDocument;
class TavloMaster;
class TavloPage;
}  // namespace tavlo

namespace formbay {

class CList : public DialogsPart {
 public:
  // What a generation writes through for an output kind: the list drawing
  // (its document, master and layout given) or a file output. Tests put
  // their own in place of the system's.
  struct Target {
    IGenerateListForm::Output kind;
    std::shared_ptr<tavlo::TavloDocument> drawing;
    std::shared_ptr<tavlo::TavloMaster> master;
    const ListHeadings* headings;
    CDrawingListOutput::Area area;
  };
  using OutputMaker = std::function<std::unique_ptr<IListOutput>(const Target&)>;

  explicit CList(DialogsContextRef context, OutputMaker outputs = {});
  ~CList();

  // Generates the list the dialog describes.
  void ListFieldValues(IGenerateListForm& dialog);

  // The most rows a list holds: the workbook's row number, rows plus 5, stays within 16 bits.
  static constexpr std::int32_t kMostRows = 32762;

 private:
  struct Stop {
    std::int32_t row;  // the message; 0: stopped without one
  };
  template <class Step>
  bool Try(Step step);
  void Failed(const std::exception& e);
  bool CheckName(IGenerateListForm& dialog, std::string& name);
  void ReadHeadings(tavlo::TavloDocument& drawing, bool fromSelection);
  void ReadSelection(IGenerateListForm& dialog);
  std::unique_ptr<IListOutput> MakeOutput(const Target& target);
  std::int32_t WriteRows(IListOutput& output, int scope);
  void Remember(IGenerateListForm& dialog, const std::string& name);

  OutputMaker outputs_;
  ListHeadings headings_;
  std::vector<std::pair<std::string, std::string>> colSelection;  // (GUID, datasheet), selection order
  std::shared_ptr<tavlo::TavloDocument> document_;  // the document listed; none for the whole project
  std::shared_ptr<tavlo::TavloPage> page_;          // the page shown in its window
  std::string tagField_;
  std::optional<std::string> firstFailure_;         // the first failure skipped
};

}  // namespace formbay
