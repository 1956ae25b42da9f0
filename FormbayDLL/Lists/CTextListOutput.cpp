/*
 * Writes the list line by line through a text writer that exists between Open and Close.
 * WriteHeader must come before the rows, because it records each column's width and whether the
 * column is skipped, and WriteRow goes by those two lists. Finish closes the file first and only
 * then starts the viewer on it.
 */
#include "FormbayDLL/Lists/CTextListOutput.h"

#include <algorithm>

#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/FormbayStrings.h"
#include "System/ProcessLauncher.h"
#include "System/TextWriter.h"

namespace formbay {
namespace {

// One line of one column: the characters that would end the cell or the line become blanks.
std::string OneCell(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return text;
}

// Counts the bytes that do not continue a UTF-8 character: "Größe" has 7 bytes but 5 characters.
std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

CTextListOutput::CTextListOutput(DialogsContextRef context, std::string projectPath,
                                 std::string tagFieldName)
    : DialogsPart(std::move(context)),
      projectPath_(std::move(projectPath)),
      tagFieldName_(std::move(tagFieldName)) {}

CTextListOutput::~CTextListOutput() = default;

std::string CTextListOutput::Open(const std::string& typedName) {
  fileName_ = ListOutputFileName(typedName, projectPath_, LoadResString(str::kTextExtension));
  file_ = std::make_unique<winsys::TextWriter>(fileName_);
  return fileName_;
}

winsys::TextWriter& CTextListOutput::File() {
  if (!file_) ole::Raise(ole::rt::kBadFileName, "CList::WriteToTextFile", "The text file is not open.");
  return *file_;
}

void CTextListOutput::WriteHeader(const std::vector<std::string>& columnFields,
                                  const std::optional<std::string>& documentName) {
  winsys::TextWriter& file = File();
  if (documentName) {
    file.Write(LoadResString(str::kFilenameTitle) + OneCell(*documentName) + "\r\n");
  } else {
    file.Write(LoadResString(str::kEntireProject));
  }
  std::string heading = "\r\n" + OneCell(tagFieldName_);
  headingLengths_.clear();
  skipped_.clear();
  for (const std::string& field : columnFields) {
    const std::string name = OneCell(field);
    headingLengths_.push_back(Characters(name));
    // Skipped columns keep their entry, so that index c means the same column here and in a row's
    // values.
    skipped_.push_back(field == tagFieldName_);
    if (!skipped_.back()) heading += "\t" + name;
  }
  file.Write(heading + "\r\n");
}

void CTextListOutput::WriteRow(const std::string& tag, const std::vector<std::string>& values) {
  std::string line = OneCell(tag) + "\t";
  for (std::size_t c = 0; c < headingLengths_.size(); ++c) {
    if (skipped_[c]) continue;
    std::string value = c < values.size() ? OneCell(values[c]) : std::string();
    const std::size_t length = Characters(value);
    // Under a heading of 8 characters the value "12" gets 6 blanks; a longer value is not cut. A
    // missing value becomes blanks only.
    if (length < headingLengths_[c]) value.append(headingLengths_[c] - length, ' ');
    line += value + "\t";
  }
  File().Write(line + "\r\n");
}

void CTextListOutput::Finish(bool view) {
  Close();
  if (!view) return;
  std::string viewer = LoadResString(str::kTextViewer);
  while (!viewer.empty() && viewer.back() == ' ') viewer.pop_back();
  winsys::ProcessLauncher::Start(viewer, {fileName_});
}

void CTextListOutput::Close() {
  if (!file_) return;
  // The member is emptied before closing, so even if Close throws, the file counts as closed and a
  // second call does nothing.
  std::unique_ptr<winsys::TextWriter> file = std::move(file_);
  file->Close();
}

}  // namespace formbay
