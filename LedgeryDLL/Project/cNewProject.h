// cNewProject: a new project made when the solution starts with "NEW". The
// host has just made the start document from the solution's start template;
// the New Project dialog asks where the project file goes and whether the
// project is based on an existing one. Then, in a scratch folder beside the
// project folder (mProjectStaging.h), the start document is signed and saved
// as the project file, the template database (or the based-on project's)
// copied beside it, the document folders made, the database opened and the
// form documents copied in and registered; the whole moves into the project
// folder as the last step, and the project opens from there. A creation cut
// short leaves nothing that opens as a project. The dialog also offers a
// plain drawing with no project.
//
// A new project never overwrites another project's files: a file of the
// folder that one of its form documents would replace is replaced only when
// the user agrees. Documents copied from a based-on project come only from
// inside its folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {
class TavloDocument;
}

namespace ledgery {

class cProject;
class dlgNewProject;

class cNewProject {
 public:
  explicit cNewProject(cProject& project);
  ~cNewProject();

  // Makes the new project or raises 1009 (the start file is a drawing) or
  // 1007 (no project was made), both without text.
  void NewProject(std::string_view startFile);
  // True when the project folder, project file, database and folders exist.
  bool CreateNewProject(std::string_view startFile);
  // Opens the new project's first drawing from the default project's
  // "NEW DRAWING" template; failures are ignored.
  void CreateFirstDrawing();
  // Whether every path a new project of that project file writes (in its
  // scratch folder too) is short enough for the file system and its
  // database's for the data layer.
  bool PathsFit(std::string_view projectFile) const;

 private:
  // Raises 2583 (back to the dialog) when the folder holds another project
  // of the name or the user does not want a folder that is not empty.
  void zp_CheckForExistingFiles();
  void zp_CopySystemFiles(std::string_view sourceFolder, std::string_view sourceName);
  void zp_MakeDirectoryStructure();
  void CopyProjectDocuments();
  // Copies the default project's documents of a kind into the project and
  // registers them.
  void CopyDefaultDocuments(std::string_view subFolder, std::int32_t docType);
  void CopyBaseDocuments(std::string_view subFolder, std::int32_t docType);
  // The names of the default project's form documents of a kind.
  std::vector<std::string> DefaultDocumentNames(std::string_view subFolder,
                                                std::int32_t docType) const;
  // Whether a document may go to that name in the project folder: nothing is
  // there, or the user agrees to replace what is.
  bool MayPlace(std::string_view relativeName) const;
  // The proposed project file: the first free "Project" + n in the first
  // drawing folder of the host, or in the user's documents folder.
  std::string ProposedProjectFile() const;
  // Marks the start document saved and closes it.
  void DropStartDocument();

  cProject& project_;
  std::shared_ptr<dlgNewProject> form_;  // while the dialog flow runs
  std::shared_ptr<tavlo::TavloDocument> startDocument_;
  std::string newProjectFile_;     // proposed, then chosen project file
  std::string projectFolder_;      // its folder, ending in "/": where the project goes
  std::string basedOnFile_;        // chosen based-on project file, "" for none
  std::string basedOnFolder_;      // its folder, ending in "/"
  std::string basedOnName_;        // its base name
  std::string startTemplateName_;  // base name of the start file: names the template database
};

}  // namespace ledgery
