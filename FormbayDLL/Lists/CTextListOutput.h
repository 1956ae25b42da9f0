// CTextListOutput: the list as a tab-separated text file (UTF-8). Each line
// is the tag, then every column's value and a Tab, then CR LF; a value
// shorter than its column field's name is padded with blanks to that length
// (counted in characters). A Tab, CR or LF inside a name or value is written
// as one blank, so every component stays one line of the right columns.
// Shown, the file goes to the text viewer as one argument.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FormbayDLL/Common/DialogsPart.h"
#include "FormbayDLL/Lists/IListOutput.h"

namespace winsys {
class TextWriter;
}

namespace formbay {

class CTextListOutput : public IListOutput, private DialogsPart {
 public:
  // `projectPath` takes a name typed without a folder; `tagFieldName` heads
  // the first column. Its texts come from the context's string table.
  CTextListOutput(DialogsContextRef context, std::string projectPath, std::string tagFieldName);
  ~CTextListOutput() override;

  std::string Open(const std::string& typedName) override;
  void WriteHeader(const std::vector<std::string>& columnFields,
                   const std::optional<std::string>& documentName) override;
  void WriteRow(const std::string& tag, const std::vector<std::string>& values) override;
  void Finish(bool view) override;
  void Close() override;

 private:
  winsys::TextWriter& File();

  std::string projectPath_;                   // folder of a name typed without one
  std::string tagFieldName_;                  // heading of the tag column
  std::string fileName_;                      // the file written
  std::unique_ptr<winsys::TextWriter> file_;  // open from Open to Close
  std::vector<std::size_t> headingLengths_;   // characters of each column field's name
  std::vector<bool> skipped_;                 // column fields that are the tag field
};

}  // namespace formbay
