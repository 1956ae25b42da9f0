// The objects of the subsystems the command client hands its commands to,
// as the tests stand them in: each writes what it was asked, with the
// properties it was given, into one journal, and answers what the test
// scripted. The Datasheet Windows are counted and report the focus the test
// gives them; releasing one is written too ("DSW1 released").
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Common/DialogsPart.h"

namespace formbay::test {

class RecordingDatasheetWindow;

struct DialogScript {
  std::string dsName = {};           // cExistForm: the datasheet chosen
  bool formCancel = false;           // cNewDoc: the user cancels
  bool chooserCancels = false;       // cChooseFields: the user cancels
  std::string chosenField = {};      // cChooseFields: the field chosen ("" keeps the one given)
  std::string chosenDatasheet = {};  // cChooseFields: the datasheet chosen ("" keeps the one given)
  std::set<std::string> failing = {};  // "Class.Member" entries that raise
};

class DialogDoubles {
 public:
  // The factory whose objects write into this journal, each made with the context.
  DialogFactory Factory(const DialogsContextRef& context);

  // Adds an entry, raising when the script says the member fails.
  void Note(const std::string& member, const std::string& details = {});
  // The entries so far, and forgets them.
  std::vector<std::string> Take();

  // The Datasheet Windows made so far that are still alive, in order.
  std::vector<std::shared_ptr<RecordingDatasheetWindow>> Windows() const;

  std::vector<std::string> journal;
  DialogScript script;

 private:
  std::vector<std::weak_ptr<RecordingDatasheetWindow>> windows_;
  int windowCount_ = 0;
};

}  // namespace formbay::test
