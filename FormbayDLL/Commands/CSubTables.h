// CSubTables: runs the Tag Substitution dialog, in master mode for the
// command, or in assignment mode for the Tag Builder, which hands it the
// field tokens of its expression and their tables and takes the tables back.
#pragma once

#include <string>
#include <vector>
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay {

class CSubTables : public DialogsPart {
 public:
  using DialogsPart::DialogsPart;
  virtual ~CSubTables();

  // The field tokens to assign tables to, in expression order (a field may repeat).
  void TagFields(std::vector<std::string> fields) { tagFields_ = std::move(fields); }
  // The table of each token, "<None>" for none: in before the dialog, out after OK.
  void FieldSubTables(std::vector<std::string> tables) { fieldSubTables_ = std::move(tables); }
  const std::vector<std::string>& FieldSubTables() const { return fieldSubTables_; }

  // Shows the dialog: master mode (True) or assignment mode (False).
  virtual void ShowDialog(bool masterTablesMode);

 private:
  std::vector<std::string> tagFields_;
  std::vector<std::string> fieldSubTables_;
};

}  // namespace formbay
