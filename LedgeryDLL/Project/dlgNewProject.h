// dlgNewProject: the New Project dialog. It asks where the new project's
// file goes and whether the project is based on an existing project, or
// offers a plain drawing with no project instead. It remembers the project
// file and the based-on file between showings (the flow shows it again
// after a refused folder or a missing based-on database), and checks the
// names before it closes: a project file that is only an extension, a path
// too long for the project's files, a folder that cannot be written, then
// the project's ValidateFilename.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Forms/Core/Form.h"

namespace ledgery {

class cProject;

class dlgNewProject : public forms::Form {
 public:
  explicit dlgNewProject(cProject& project);

  // Shows the dialog modally with the proposed project file. Answers false
  // when cancelled; otherwise newProject tells "Create a new project" from
  // "Create a drawing with no project", fullName is the chosen project file
  // and basedOnFullName the based-on project file ("" for none).
  bool ShowDialog(bool& newProject, std::string& fullName, std::string& basedOnFullName);

  // The nearest folder that exists: the folder itself or one above it; "/"
  // when none is found.
  static std::string ExistingFolder(std::string_view folder);

 protected:
  void Build() override;
  // Applies the system's font rule for East Asian locales.
  void Form_Load() override;
  // Closed from its window rather than by a button: as Cancel.
  void Form_QueryUnload(bool& cancel, std::int16_t unloadMode) override;

 private:
  void optProject_Click(std::int16_t index);
  void cmdBrowse_Click();
  void cmdBasedOnBrowse_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  void ChooseNewProject();
  // A browse button: asks for a file (save or open dialog), starting from the
  // box's text while "Create a new project" is chosen, else from the
  // remembered file; a chosen file goes into the box and is remembered.
  void BrowseInto(std::string_view textBox, std::string& remembered, bool& typed, bool save);

  cProject& project_;
  std::string projectFile_;  // the remembered project file
  std::string basedOnFile_;  // the remembered based-on project file
  bool cancelled_ = false;
  bool fileTyped_ = false;     // txtFile was changed in its box
  bool basedOnTyped_ = false;  // txtBasedOn was changed in its box
};

}  // namespace ledgery
