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

void ShowFailure(const DialogsPart& part, const std::exception& e) {
  part.ShowMessage(DescriptionOf(e), corva::kMbExclamation, part.Globals().LocNames()->SolutionName());
}

// Sets TagMember of each named field and stores its definition.
void MarkTagMembers(const DialogsPart& part, const std::string& datasheet, const std::vector<std::string>& names,
                    bool member) {
  if (names.empty()) return;
  const std::vector<ledgery::cFieldInfoPtr> infos = part.Project().GetFieldInfo(datasheet, names);
  for (std::size_t i = 0; i < infos.size(); ++i) {
    infos[i]->SetTagMember(member);
    (void)part.Project().UpdateFieldInfo(datasheet, names[i], infos[i]);
  }
}

}  // namespace

CTagBuilder::~CTagBuilder() = default;

void CTagBuilder::StartTagBuilder(const std::string& datasheet) {
  std::shared_ptr<frmTagBuilder> form;
  try {
    auto expression = std::make_shared<ledgery::CTagExpression>(Database().Context());
    expression->SetDatasheet(datasheet);
    expression->SetSubstitutions(Database().Substitutions());
    std::string stored;
    (void)Database().GetTagFormat(datasheet, stored);
    form = forms::Form::New<frmTagBuilder>(ContextRef());
    const std::string tagField = Globals().LocNames()->TagFieldName();
    for (const std::string& field : Project().GetFieldList(0, datasheet))
      if (field != tagField) form->AddField(field);
    expression->SetRunTimeMode(false);
    expression->SetStorageText(stored);
    form->ShowDialog(expression);
    if (!form->CancelStatus() && expression->StorageText() != stored) {
      Database().SetTagFormat(datasheet, expression->StorageText());
      (void)UpdateTagMembers(*this, datasheet, *expression);
    }
    form->Unload();
  } catch (const std::exception& e) {
    ShowFailure(*this, e);
    if (form) form->Unload();
  }
}

bool CTagBuilder::UpdateTagMembers(const DialogsPart& part, const std::string& datasheet,
                                   const ledgery::CTagExpression& expression) {
  try {
    MarkTagMembers(part, datasheet, part.Project().GetFieldList(kTagMembers, datasheet), false);
    MarkTagMembers(part, datasheet, expression.UniqueFieldNames(), true);
    return true;
  } catch (const std::exception& e) {
    ShowFailure(part, e);
    return false;
  }
}

}  // namespace formbay
