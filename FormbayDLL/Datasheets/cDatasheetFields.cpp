// cDatasheet's field definitions, the builder half: a field renamed in steps
// that are undone in reverse when one fails, its name carried into the
// datasheet's tag format, a field deleted.
#include <vector>

#include "Automation/Text.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/DialogsContext.h"
#include "FormbayDLL/mDialogGlobals.h"
#include "LedgeryDLL/Data/mText.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

constexpr std::int32_t kRowDeleteFailed = 8659;
constexpr std::size_t kCounterFieldsPart = 3;  // of the stored tag format's Tab-separated parts

// Runs an undo step of a failed rename; a step that fails too is logged, and
// the steps after it still run.
template <class Step>
void Undo(const char* what, Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, std::string("cDatasheet::RenameField: ") + what, DescriptionOf(e));
  }
}

}  // namespace

std::string cDatasheet::RenamedTagFormat(std::string_view tagFormat, std::string_view oldName,
                                         std::string_view newName, bool& found) {
  found = false;
  std::vector<std::string> parts = ledgery::Split(tagFormat, '\t');
  if (parts.empty()) return std::string(tagFormat);
  const std::string oldToken = "[" + ole::FoldCase(oldName) + "]";
  const std::string newToken = "[" + std::string(newName) + "]";
  std::string& expression = parts[0];
  std::string folded = ole::FoldCase(expression);
  std::string renamed;
  std::size_t from = 0;
  for (std::size_t at = folded.find(oldToken); at != std::string::npos;
       at = folded.find(oldToken, from)) {
    renamed += expression.substr(from, at - from) + newToken;
    from = at + oldToken.size();
    found = true;
  }
  expression = renamed + expression.substr(from);
  if (parts.size() > kCounterFieldsPart) {
    std::vector<std::string> fields = ledgery::Split(parts[kCounterFieldsPart], ',');
    for (std::string& field : fields)
      if (ole::EqualsNoCase(field, oldName)) {
        field = std::string(newName);
        found = true;
      }
    parts[kCounterFieldsPart] = ledgery::Join(fields, ",");
  }
  return ledgery::Join(parts, "\t");
}

bool cDatasheet::RenameFieldInTagFormat(const std::string& datasheet, const std::string& oldName,
                                        const std::string& newName) {
  std::string tagFormat;
  (void)Database().GetTagFormat(datasheet, tagFormat);
  bool found = false;
  const std::string renamed = RenamedTagFormat(tagFormat, oldName, newName, found);
  if (!found) return false;
  (void)Database().SetTagFormat(datasheet, renamed);
  return true;
}

void cDatasheet::RenameField(const std::string& oldName, const std::string& newName,
                             const std::shared_ptr<ledgery::cFieldInfo>& record) {
  const std::string datasheet = DSName();
  std::string tagFormat;
  (void)Database().GetTagFormat(datasheet, tagFormat);
  Project().AddField(datasheet, newName, record);
  bool formatRewritten = false;
  try {
    (void)Database().CopyFieldValues(datasheet, oldName, newName);
    formatRewritten = RenameFieldInTagFormat(datasheet, oldName, newName);
    Project().DeleteField(datasheet, oldName);
  } catch (const std::exception&) {
    if (formatRewritten)
      Undo("the tag format put back", [&] { (void)Database().SetTagFormat(datasheet, tagFormat); });
    Undo("the new field deleted", [&] { Project().DeleteField(datasheet, newName); });
    throw;
  }
}

void cDatasheet::DeleteDS(const std::string& fieldName) {
  try {
    Project().DeleteField(DSName(), fieldName);
  } catch (const std::exception& e) {
    (void)formbay::ShowMessage(LoadResString(kRowDeleteFailed) + "\r\n" + DescriptionOf(e),
                               corva::kMbCritical, Globals().LocNames()->SolutionName());
  }
}

}  // namespace formbay
