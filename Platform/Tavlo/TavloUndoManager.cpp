/*
 * Collects reversible steps in one pending group and replays finished groups in either direction.
 * OpenScope and CloseScope decide where the pending group starts and ends, Record and AddUnit
 * append to it through Current, and EndAction moves it to the undo list. Undo and Redo share
 * Replay, which takes the newest group off one list and builds the opposite group from what its
 * entries leave behind. While a replay runs, Record does nothing and AddUnit passes its unit on to
 * Register.
 */
#include "Tavlo/TavloUndoManager.h"

#include <algorithm>

#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloDocument.h"

namespace tavlo {

// Only the outermost scope, opened outside a replay, touches the pending group; a nested one just
// goes on the stack and shares that group.
std::int32_t TavloUndoManager::OpenScope(std::string name, bool solution) {
  std::int32_t id = nextId_++;
  if (scopes_.empty() && !replaying_) {
    if (solution && actionOpen_) {
      // The solution answers the user action that just ran: its work joins that action.
      if (action_.name.empty()) action_.name = name;
    } else {
      // Has to run before scopeGroupOpen_ is set, because EndAction returns at once while that
      // flag is on.
      EndAction();
      action_.name = name;
    }
    scopeGroupOpen_ = true;
  }
  scopes_.push_back(Scope{id, std::move(name), solution});
  return id;
}

// Scopes form a stack, so closing one closes those above it: with 1, 2 and 3 open, closing 2
// returns 3, 2 and leaves 1 open.
std::vector<TavloUndoManager::Scope> TavloUndoManager::CloseScope(std::int32_t id) {
  auto it = std::find_if(scopes_.begin(), scopes_.end(), [id](const Scope& s) { return s.id == id; });
  if (it == scopes_.end())
    ole::Raise(ole::rt::kInvalidCall, "TavloApplication.CloseUndoGroup",
               "The undo scope " + std::to_string(id) + " is not open.");
  std::vector<Scope> closed(it, scopes_.end());
  std::reverse(closed.begin(), closed.end());
  scopes_.erase(it, scopes_.end());
  if (scopes_.empty() && scopeGroupOpen_) {
    scopeGroupOpen_ = false;
    // A user action's group stays open for the solution's answer, until the idle moment.
    if (!closed.back().solution) actionOpen_ = true;
    // A solution scope that joined a user action finds actionOpen_ still true and leaves the group
    // pending; one that stood alone is finished here.
    if (!actionOpen_) EndAction();
  }
  return closed;
}

TavloUndoManager::Group& TavloUndoManager::Current() {
  // A change outside any scope is an action of its own, not the answer to the user's last one.
  if (scopes_.empty() && actionOpen_) EndAction();
  return action_;
}

void TavloUndoManager::Record(std::function<void()> undo, std::function<void()> redo,
                              const std::shared_ptr<TavloDocument>& document) {
  if (replaying_ || suspended_ > 0) return;
  // Comes after the guard, so a change ignored during a replay or suspension does not cost the
  // user the redo list.
  redo_.clear();
  Current().entries.push_back(Entry{nullptr, std::move(undo), std::move(redo), document});
}

void TavloUndoManager::AddUnit(TavloUndoUnitPtr unit) {
  if (!unit) ole::Raise(ole::rt::kObjectRequired, "TavloApplication.AddUndoStep");
  if (replaying_) {
    Register(std::move(unit));
    return;
  }
  redo_.clear();
  Group& group = Current();
  // Searches from the newest entry, past host changes, for the latest unit of this group; units in
  // finished groups are not told.
  for (auto it = group.entries.rbegin(); it != group.entries.rend(); ++it)
    if (it->unit) {
      it->unit->OnNextAdd();
      break;
    }
  // The description must be read before the next line moves the unit away.
  if (group.name.empty()) group.name = unit->Description();
  group.entries.push_back(Entry{std::move(unit), {}, {}, {}});
}

void TavloUndoManager::Register(TavloUndoUnitPtr unit) {
  if (!unit) ole::Raise(ole::rt::kObjectRequired, "TavloUndoManager.Register");
  // registered_ points to a list only while Replay is inside a unit's Do.
  if (!registered_)
    ole::Raise(kErrorInvalidState, "TavloUndoManager.Register", "No undo or redo is being replayed.");
  registered_->push_back(std::move(unit));
}

void TavloUndoManager::EndAction() {
  if (scopeGroupOpen_) return;
  actionOpen_ = false;
  // A group without entries is dropped, so a scope that changed nothing leaves no undo step.
  if (!action_.entries.empty()) undo_.push_back(std::move(action_));
  action_ = Group{};
}

bool TavloUndoManager::CanUndo() const { return !undo_.empty() || !action_.entries.empty(); }

std::size_t TavloUndoManager::UndoCount() const { return undo_.size() + (action_.entries.empty() ? 0 : 1); }

std::string TavloUndoManager::LastUndoName() const {
  if (!action_.entries.empty()) return action_.name;
  return undo_.empty() ? std::string() : undo_.back().name;
}

// Needs a non-empty `from`; Undo and Redo check that first.
void TavloUndoManager::Replay(std::vector<Group>& from, std::vector<Group>& to, bool backwards) {
  Group group = std::move(from.back());
  from.pop_back();
  replaying_ = true;
  ++replays_;
  Group opposite{group.name, {}};
  // One slot per entry keeps the original order whatever the direction: A, B, C are undone as C,
  // B, A but stored as A, B, C, ready for redo. A unit that registers nothing leaves its slot
  // empty and drops out.
  std::vector<std::vector<Entry>> slots(group.entries.size());
  auto run = [&](std::size_t i) {
    Entry& entry = group.entries[i];
    if (entry.unit) {
      std::vector<TavloUndoUnitPtr> registered;
      std::vector<TavloUndoUnitPtr>* outer = registered_;
      registered_ = &registered;
      try {
        entry.unit->Do(this);
      } catch (...) {
        registered_ = outer;
        throw;
      }
      registered_ = outer;
      for (TavloUndoUnitPtr& unit : registered) slots[i].push_back(Entry{std::move(unit), {}, {}, {}});
    } else {
      (backwards ? entry.undo : entry.redo)();
      if (const auto document = entry.document.lock()) document->MarkChanged();
      slots[i].push_back(std::move(entry));
    }
  };
  try {
    if (backwards)
      for (std::size_t i = group.entries.size(); i-- > 0;) run(i);
    else
      for (std::size_t i = 0; i < group.entries.size(); ++i) run(i);
  } catch (...) {
    // Reset before rethrowing, since Record would ignore later changes while the flag is set.
    replaying_ = false;
    throw;
  }
  replaying_ = false;
  for (auto& slot : slots)
    for (Entry& entry : slot) opposite.entries.push_back(std::move(entry));
  to.push_back(std::move(opposite));
}

bool TavloUndoManager::Undo() {
  EndAction();
  if (undo_.empty()) return false;
  Replay(undo_, redo_, true);
  return true;
}

bool TavloUndoManager::Redo() {
  // A non-empty redo list means that no new step was added since the last undo, as Record and
  // AddUnit clear it.
  if (redo_.empty()) return false;
  std::vector<Group> redone;
  Replay(redo_, redone, false);
  undo_.push_back(std::move(redone.back()));
  return true;
}

void TavloUndoManager::Clear() {
  undo_.clear();
  redo_.clear();
  action_.entries.clear();
  actionOpen_ = false;
}

void TavloUndoManager::BuildDispatchTable(ole::DispatchTable<TavloUndoManager>& t) {
  t.Method("Register", [](TavloUndoManager& self, std::span<ole::Variant> args) {
    (void)self, (void)args;
    ole::Raise(ole::hr::kNotImpl, "TavloUndoManager.Register",
               "Undo units register through the host's own interface.");
    return ole::Variant();
  });
  t.Property("IsReplaying", [](TavloUndoManager& self, std::span<ole::Variant>) {
    return ole::Variant(self.IsReplaying());
  });
}

}  // namespace tavlo
