// CLocNames: the names a localised build may change, read once from the
// core's string table (rows 1601-1612) when the object is made: the solution
// name that titles every message box, the tag and counter field names, the
// captions of the two docked windows, the host cell names the solution reads
// and writes, and the list separator of the user's locale.
#pragma once

#include <string>

#include "Automation/Dispatch.h"

namespace corva {

class CLocNames : public ole::Dispatchable<CLocNames> {
 public:
  CLocNames();

  std::string SolutionName() const { return solutionName_; }
  std::string TagFieldName() const { return tagFieldName_; }
  std::string TagCounterName() const { return tagCounterName_; }
  std::string DatasheetWindowName() const { return datasheetWindowName_; }
  std::string ProjectExplorerWindowName() const { return projectExplorerWindowName_; }
  std::string UserActionCell() const { return userActionCell_; }
  std::string UserAssocRowCell() const { return userAssocRowCell_; }
  std::string UserAssocStatusCell() const { return userAssocStatusCell_; }
  std::string UserShapeSelectedCell() const { return userShapeSelectedCell_; }
  std::string UserTagFieldCell() const { return userTagFieldCell_; }
  std::string UserTagShownInLabelCell() const { return userTagShownInLabelCell_; }
  std::string ConnectionsAssociationCell() const { return connectionsAssociationCell_; }
  std::string ListSeparator() const { return listSeparator_; }

  std::string TypeName() const override { return "CLocNames"; }
  static void BuildDispatchTable(ole::DispatchTable<CLocNames>& t);

 private:
  static std::string GetListSeparator();

  std::string solutionName_;
  std::string tagFieldName_;
  std::string tagCounterName_;
  std::string userActionCell_;
  std::string userAssocRowCell_;
  std::string userAssocStatusCell_;
  std::string userShapeSelectedCell_;
  std::string userTagFieldCell_;
  std::string userTagShownInLabelCell_;
  std::string connectionsAssociationCell_;
  std::string datasheetWindowName_;
  std::string projectExplorerWindowName_;
  std::string listSeparator_;
};

}  // namespace corva
