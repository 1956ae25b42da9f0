/*
 * Edits a datasheet's tag format as a CTagExpression that is loaded from the stored text, changed
 * by the form and compared with that text afterwards. Only a confirmed, different text is stored,
 * and the fields' tag-member flags are then rebuilt from the expression. Failures end in a message
 * here and do not reach the caller.
 */
#include "FormbayDLL/Commands/CTagBuilder.h"

#include <vector>

#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "FormbayDLL/Commands/frmTagBuilder.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"

namespace formbay {
namespace {

constexpr std::int32_t kTagMembers = 2;  // the field list's filter of tag members

void ShowFailure(const std::exception& e) {
  formbay::ShowMessage(DescriptionOf(e), corva::kMbExclamation, Globals().LocNames()->SolutionName());
}

// Sets TagMember of each named field and stores its definition.
void MarkTagMembers(const std::string& datasheet, const std::vector<std::string>& names,
                    bool member) {
  if (names.empty()) return;
  // The result is used in parallel with names: infos[i] is the definition of names[i], and is
  // written back under that name.
  const std::vector<ledgery::cFieldInfoPtr> infos = Project().GetFieldInfo(datasheet, names);
  for (std::size_t i = 0; i < infos.size(); ++i) {
    infos[i]->SetTagMember(member);
    (void)Project().UpdateFieldInfo(datasheet, names[i], infos[i]);
  }
}

}  // namespace

CTagBuilder::~CTagBuilder() = default;

void CTagBuilder::StartTagBuilder(const std::string& datasheet) {
  // Declared outside the try so that the handler can unload a form already made; it is still null
  // when the failure came earlier.
  std::shared_ptr<frmTagBuilder> form;
  try {
    auto expression = std::make_shared<ledgery::CTagExpression>(Database().Context());
    expression->SetDatasheet(datasheet);
    expression->SetSubstitutions(Database().Substitutions());
    std::string stored;
    (void)Database().GetTagFormat(datasheet, stored);
    form = forms::Form::New<frmTagBuilder>();
    const std::string tagField = Globals().LocNames()->TagFieldName();
    // The tag field is what the expression produces, so it is not offered as a part of it.
    for (const std::string& field : Project().GetFieldList(0, datasheet))
      if (field != tagField) form->AddField(field);
    expression->SetRunTimeMode(false);
    expression->SetStorageText(stored);
    form->ShowDialog(expression);
    // Confirming without a change writes nothing, neither the format nor the flags.
    if (!form->CancelStatus() && expression->StorageText() != stored) {
      Database().SetTagFormat(datasheet, expression->StorageText());
      (void)UpdateTagMembers(datasheet, *expression);
    }
    form->Unload();
  } catch (const std::exception& e) {
    ShowFailure(e);
    if (form) form->Unload();
  }
}

bool CTagBuilder::UpdateTagMembers(const std::string& datasheet,
                                   const ledgery::CTagExpression& expression) {
  try {
    // Clearing must come first. With members A and B and an expression naming B and C, the flags
    // go to none and then to B and C; in the reverse order the member list would already include B
    // and C, and clearing it would remove them too.
    MarkTagMembers(datasheet, Project().GetFieldList(kTagMembers, datasheet), false);
    MarkTagMembers(datasheet, expression.UniqueFieldNames(), true);
    return true;
  } catch (const std::exception& e) {
    ShowFailure(e);
    return false;
  }
}

}  // namespace formbay
