// TavloUndoManager: the host's undo list. Changes are collected in groups:
// the group of the outermost open scope (OpenUndoGroup), or, outside any
// scope, the group of the current top-level action, which ends at the next
// idle moment. A user action (a command of the host) is one group with what
// the solution does in answer to it until the idle moment that ends it: the
// scopes the solution opens there join the action's group, so the user's
// undo takes back the action and the solution's work on it together (its
// association updates among them). A group holds, in the order they happened, the host's own
// reversible changes (a before-image and an after-image of each) and the
// solution's undo units. Undo replays a group backwards, redo forwards; a
// unit takes part in redo only when it registers itself during Do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"

#include "Tavlo/TavloUndoUnit.h"

namespace tavlo {

class TavloDocument;

class TavloUndoManager : public ole::Dispatchable<TavloUndoManager> {
 public:
  struct Scope {
    std::int32_t id;
    std::string name;
    bool solution;  // opened by OpenUndoGroup (else a command of the host)
  };

  // Scopes. Ids come from one counter for the solution's and the host's scopes.
  std::int32_t OpenScope(std::string name, bool solution);
  // Closes the scope and every scope opened inside it; returns them innermost first.
  // Raises invalid procedure call (5) for an id that is not open.
  std::vector<Scope> CloseScope(std::int32_t id);
  const std::vector<Scope>& OpenScopes() const { return scopes_; }

  // Host changes and solution units join the current group. A host change
  // names the document it changes: replaying it marks that document changed,
  // so a document saved and then taken back by an undo asks to be saved again.
  void Record(std::function<void()> undo, std::function<void()> redo,
              const std::shared_ptr<TavloDocument>& document);
  void AddUnit(TavloUndoUnitPtr unit);
  // Called by a unit during Do so that it takes part in the opposite replay.
  void Register(TavloUndoUnitPtr unit);
  // Ends the group of the current top-level action (idle).
  void EndAction();

  bool IsReplaying() const { return replaying_; }
  // How many undos and redos ran: a replay changes documents without marking them changed.
  std::uint64_t Replays() const { return replays_; }
  // Recording stops while documents are read and while the host replays.
  void Suspend() { ++suspended_; }
  void Resume() { --suspended_; }

  bool CanUndo() const;
  bool CanRedo() const { return !redo_.empty(); }
  // Replays the last group; returns false when there is none.
  bool Undo();
  bool Redo();
  // Empties both lists. The pending group of the running action goes too.
  void Clear();
  std::size_t UndoCount() const;
  std::string LastUndoName() const;

  std::string TypeName() const override { return "TavloUndoManager"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloUndoManager>& t);

 private:
  struct Entry {
    TavloUndoUnitPtr unit;        // a solution unit, or
    std::function<void()> undo;   // a host change: back to the before-image
    std::function<void()> redo;   // and forward to the after-image
    std::weak_ptr<TavloDocument> document;  // what the host change changes
  };
  struct Group {
    std::string name;
    std::vector<Entry> entries;
  };
  Group& Current();
  void Replay(std::vector<Group>& from, std::vector<Group>& to, bool backwards);

  std::vector<Scope> scopes_;
  std::vector<Group> undo_;
  std::vector<Group> redo_;
  Group action_;            // the running top-level action outside any scope
  bool scopeGroupOpen_ = false;
  bool actionOpen_ = false;  // a user action's group, open until the idle moment after it
  std::int32_t nextId_ = 1;
  bool replaying_ = false;
  std::uint64_t replays_ = 0;
  int suspended_ = 0;
  std::vector<TavloUndoUnitPtr>* registered_ = nullptr;  // units registering during the running Do
};

}  // namespace tavlo
