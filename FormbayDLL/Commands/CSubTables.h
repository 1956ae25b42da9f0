// CSubTables: the Tag Substitution dialog.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

namespace formbay {

class CSubTables {
 public:
  virtual ~CSubTables();
  virtual void ShowDialog(bool masterTablesMode);
};

}  // namespace formbay
