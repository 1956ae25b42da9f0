/*
 * Passes the stored tokens and tables through one run of the substitution form.
 */
#include "FormbayDLL/Commands/CSubTables.h"

#include "FormbayDLL/Commands/frmSubstitutions.h"

namespace formbay {

CSubTables::~CSubTables() = default;

void CSubTables::ShowDialog(bool masterTablesMode) {
  const auto form = forms::Form::New<frmSubstitutions>(ContextRef());
  form->TagFields(tagFields_);
  form->MatchedSubTables(fieldSubTables_);
  form->LaunchDialog(masterTablesMode);
  // Read before Unload, while the form still holds its result; a cancel leaves the earlier tables
  // in place.
  if (!form->CancelStatus()) fieldSubTables_ = form->MatchedSubTables();
  form->Unload();
}

}  // namespace formbay
