// IListOutput: a file output of list generation, the text file or the
// workbook. The generation opens it under the name typed in the dialog (and
// shows the dialog the completed name), writes the header with the column
// fields, one row per component, then finishes it: shown to the user or just
// closed. A failure raises an automation error; the generation reports it and
// goes on with the next step.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace formbay {

class IListOutput {
 public:
  virtual ~IListOutput() = default;

  // Opens the output for the typed name and returns the name it writes to.
  virtual std::string Open(const std::string& typedName) = 0;
  // The title (the document's name, or the whole project when there is none)
  // and the heading: the tag, then the column fields.
  virtual void WriteHeader(const std::vector<std::string>& columnFields,
                           const std::optional<std::string>& documentName) = 0;
  // One component: its tag and its values in column-field order (empty where
  // its datasheet lacks the field).
  virtual void WriteRow(const std::string& tag, const std::vector<std::string>& values) = 0;
  // Ends the list: with `view`, shows it to the user; otherwise closes it.
  virtual void Finish(bool view) = 0;
  // Closes what is open without showing it (no rows, or the generation stopped).
  virtual void Close() = 0;
};

// The output's file name: the typed name's folder (the project folder when it
// has none), its base name and the output's extension. The dialog rewrites
// its file name the same way.
std::string ListOutputFileName(const std::string& typedName, const std::string& projectPath,
                               const std::string& extension);

}  // namespace formbay
