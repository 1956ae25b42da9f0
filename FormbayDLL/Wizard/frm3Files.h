// frm3Files: the Shape Conversion Wizard's page of CAD files, their units
// and scale. The user types one path, or the first file's path followed by
// further names of its folder separated by ",", or picks files with Browse;
// the page leaves the list in SourceFile as one path or as the folder and
// the names joined by "?" (the form the CAD import splits), and the units
// and scale in CadUnits and CadScale. The page has no default button.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "FormbayDLL/Wizard/WizardPage.h"

namespace formbay {

class frm3Files : public WizardPage {
 public:
  explicit frm3Files(std::shared_ptr<WizardState> state)
      : WizardPage("frm3Files", std::move(state), HelpButton::kHidden) {}

  // What a parse of the file list gives.
  struct FileList {
    std::string sourceFile;              // "" when the text held no item
    std::string shown;                   // the list as the file box shows it (not set for a typed list)
    std::vector<std::string> fileNames;  // the names the type check reads
    std::string folder;                  // the folder of several names ("" for one)
  };
  // Splits a typed list at "," or the open dialog's answer at NUL. Items are
  // not trimmed; an empty item between two separators stays an item.
  static FileList ParseFileList(const DialogsPart& part, const std::string& text, bool fromDialog);
  // Every name ends in ".dxf" or ".dwg" (in any letter case), or also
  // ".dgn" or ".cel" when `dgn`; no name, nor the folder of several, holds
  // "?", which would cut the list where the import splits it.
  static bool CheckFileTypes(const FileList& list, bool dgn);
  // A name in a folder, with one "/" between them; a bare name without a folder.
  static std::string InFolder(const std::string& folder, const std::string& name);

  void RefreshPage() override;

 protected:
  void BuildPage() override;
  void NextClicked() override;

 private:
  void BrowseClicked();
  // The scale box holds a positive number in the user's format; after a
  // message the box has the focus with its whole text selected.
  bool CheckScale();
  void Take(FileList list);

  bool fileListTyped_ = false;
  std::optional<FileList> fileNames_;  // nothing until the first parse of this run
};

}  // namespace formbay
