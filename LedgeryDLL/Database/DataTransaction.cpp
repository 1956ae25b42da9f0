#include "LedgeryDLL/Database/DataTransaction.h"

#include "LedgeryDLL/Database/CLedgery.h"
#include "CorvaDLL/CCommandHandler.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/mGlobals.h"

namespace ledgery {

DataTransaction::DataTransaction(CLedgery& ledgery) : ledgery_(ledgery) {
  if (ledgery_.dataDepth_ == 0) {
    dao::Workspace& workspace = ledgery_.Ws();
    joined_ = workspace.InTransaction();
    if (!joined_) workspace.BeginTrans();
    ledgery_.dataFailed_ = false;
    ledgery_.heldNotices_.clear();
    if (ledgery_.tagNumbers_) ledgery_.tagNumbers_->BeginCounterJournal();
    outermost_ = true;
  }
  ++ledgery_.dataDepth_;
}

void DataTransaction::Commit() {
  if (done_) return;
  if (!outermost_) {
    done_ = true;
    --ledgery_.dataDepth_;
    return;
  }
  if (ledgery_.dataFailed_)
    ole::Raise(dao::err::kReservedError, "cLedgery",
               "A part of the change failed; nothing of it was written.");
  ledgery_.StoreChangedCounters();
  if (!joined_) ledgery_.Ws().CommitTrans();
  if (ledgery_.tagNumbers_) ledgery_.tagNumbers_->EndCounterJournal(true);
  done_ = true;
  --ledgery_.dataDepth_;
  // What was written is announced now, in the order it was.
  std::vector<std::pair<std::int32_t, corva::ICommandDataPtr>> notices = std::move(ledgery_.heldNotices_);
  ledgery_.heldNotices_.clear();
  ole::RequireObject(gCmdHandler);
  for (const auto& [command, data] : notices) gCmdHandler->DoCommand(command, data, corva::KS_DoLast);
}

DataTransaction::~DataTransaction() {
  if (done_) return;
  --ledgery_.dataDepth_;
  if (!outermost_) {
    ledgery_.dataFailed_ = true;
    return;
  }
  ++ledgery_.writes_;
  try {
    // Joined: the failure reaches the code that opened the transaction,
    // which rolls it back.
    if (!joined_) ledgery_.Ws().Rollback();
  } catch (const ole::AutomationError&) {  // nothing more to undo in the file
  }
  if (cTagNumbers* tags = ledgery_.tagNumbers_.get()) {
    const auto components = tags->JournaledComponents();
    tags->EndCounterJournal(false);
    ledgery_.RestoreRegistrations(components);
  }
  ledgery_.dataFailed_ = false;
  ledgery_.heldNotices_.clear();  // nothing of the change is announced
}

DataSavepoint::DataSavepoint(CLedgery& ledgery) : ledgery_(ledgery) {
  if (ledgery_.dataDepth_ == 0)
    ole::Raise(dao::err::kNoTransaction, "cLedgery", "A part of a change opens inside the change.");
  ledgery_.Execute(dao::Sql("SAVEPOINT ledgery_part"));
  notices_ = ledgery_.heldNotices_.size();
  failed_ = ledgery_.dataFailed_;
  if (ledgery_.tagNumbers_) ledgery_.tagNumbers_->BeginPartJournal();
}

DataSavepoint::~DataSavepoint() { Rollback(); }

void DataSavepoint::Release() {
  if (done_) return;
  ledgery_.Execute(dao::Sql("RELEASE ledgery_part"));
  done_ = true;
  if (ledgery_.tagNumbers_) ledgery_.tagNumbers_->EndPartJournal(true);
}

void DataSavepoint::Rollback() noexcept {
  if (done_) return;
  done_ = true;
  bool undone = true;
  try {
    ledgery_.Execute(dao::Sql("ROLLBACK TO ledgery_part"));
    ledgery_.Execute(dao::Sql("RELEASE ledgery_part"));
  } catch (const ole::AutomationError&) {
    undone = false;  // the engine ended the transaction: nothing of it commits
  }
  if (cTagNumbers* tags = ledgery_.tagNumbers_.get())
    ledgery_.RestoreRegistrations(tags->EndPartJournal(false));
  auto& notices = ledgery_.heldNotices_;
  if (notices.size() > notices_) notices.erase(notices.begin() + static_cast<std::ptrdiff_t>(notices_), notices.end());
  ledgery_.dataFailed_ = undone ? failed_ : true;
}

bool CLedgery::HoldNotice(std::int32_t command, const corva::ICommandDataPtr& data) {
  if (dataDepth_ == 0) return false;
  heldNotices_.emplace_back(command, data);
  return true;
}

}  // namespace ledgery
