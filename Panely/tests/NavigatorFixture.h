// The Datasheet Navigator among the real libraries: the system started on
// the project "Plant", its navigator component reached as the library keeps
// it, and small run-mode datasheet pages the test builds itself: one field
// shape per field (a group with the value sub-shape "Fsv1" and, for a field
// with a unit, the unit sub-shape "Fsu1", shape data of type 4 written by the
// shape parser), the datasheet and its fields in the project database with
// the field shapes' IDs, the document registered as a run-mode datasheet
// and opened in a window of its own.
//
// A recording client of the Datasheet group answers KSCmd_NavRespond as the
// datasheet documents do: it keeps the navigation text and queues
// KSCmd_UpdateNavBar with four texts. The dialogs library's datasheet
// documents hear it as well; they keep no navigation record for the windows
// the test opens, so a move shows their message that it failed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandNotify.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Panely/Frame/CProcessDSNav.h"
#include "Panely/Navigator/CDatasheetNavigator.h"
#include "SolutionFixture.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloShape.h"

namespace panely::test {

// One field of a test datasheet and its field shape.
struct TestField {
  std::string name = "";
  std::int16_t type = dsEdit;  // dsFieldTypes
  bool tabStop = true;         // in the tab order, in the order of the fields
  std::string value = "";      // the text of "Fsv1"
  std::string list = "";       // the value list, items separated by the character 3
  std::int16_t controlIndex = 0;
  std::int16_t unitIndex = 0;  // in the unit list "m", "ft" of the fields with a unit
  double height = 0.25;        // of the field shape, in inches
  std::int32_t horzAlign = 0;  // Para.HorzAlign
  bool unitShape = true;       // a field with a unit has "Fsu1"
  bool checkCell = false;      // the user cell "User._CheckBox"
  std::string data3 = "";      // shape data written as it is, in place of the field's
};

// The datasheet documents' side of the Datasheet group: keeps the number and
// the DataVariant text of every command (the navigator's command data
// answers nothing else), and answers a navigation request as
// mDialogGlobals.NotifyNavBar does, queueing KSCmd_UpdateNavBar.
class DatasheetDocuments : public corva::ICommandNotify {
 public:
  struct Received {
    std::int32_t command;
    std::string text;  // DataVariant, "" for none
  };
  void ContextChanged(std::int32_t) override {}
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data, corva::ICommandDataPtr&,
               corva::ICommandDataPtr&) override;
  std::string ClassName() const override { return "cDatasheet"; }
  std::vector<std::int32_t> Numbers() const;

  std::vector<Received> received;
  std::function<void(const std::string&)> onNavigation;
};

class NavigatorFixture : public SolutionFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The navigator component made last (the system's, or one a test made).
  CProcessDSNav& Component() const;
  CDatasheetNavigator& Core() const;

  // A run-mode datasheet window for a datasheet of these fields, active;
  // with a navigation record (the database converts units only for a window
  // that has one) and, when `bar`, its record bar asked for.
  std::shared_ptr<tavlo::TavloWindow> OpenRunMode(const std::string& datasheet,
                                                  const std::vector<TestField>& fields,
                                                  bool navigationRecord = true, bool bar = true);
  // The shape ID of a field of the last window opened.
  std::int16_t Field(const std::string& name) const;
  std::shared_ptr<tavlo::TavloShape> FieldShape(const std::string& name) const;
  std::shared_ptr<tavlo::TavloShape> Sub(const std::string& field, const std::string& sub) const;
  // The control objects now placed (null when none).
  ole::DispatchPtr ValueControl() const;
  ole::DispatchPtr UnitControl() const;

  // KSCmd_UpdateNavBar queued with four texts, as the datasheet documents
  // queue it; runs at the next idle moment.
  void QueueNavBar(const std::string& command, const std::string& state, const std::string& text,
                   const std::string& window);
  // The host's idle moment. When the navigator's KSCmd_NotifyNEP set the
  // document's control mode in it, the host leaves design mode as a real
  // one does: it clears the window's selection.
  void Idle();
  // A command with no data, sent now.
  void SendNow(std::int32_t command) { Send(command); }
  // The user selects a shape of the active window (null clears the selection).
  void Select(const std::shared_ptr<tavlo::TavloShape>& shape);
  // A drawing window becomes the active window (made the first time), so
  // the run-mode window is deactivated; window->Activate() comes back.
  void ActivateAnother();
  // A key pressed through the forms layer's keyboard path.
  void Press(std::int16_t key, std::int16_t shift = 0);

  // The navigation texts the datasheet documents received.
  std::vector<std::string> NavigationTexts() const;

  std::shared_ptr<corva::CCommandHandler> commands;
  std::shared_ptr<ledgery::CLedgery> database;
  std::shared_ptr<ledgery::cProject> project;
  std::shared_ptr<DatasheetDocuments> datasheets;
  // The answer the datasheet documents give to a navigation: state and tag.
  std::string answerState = "2";
  std::string answerTag = "P-102";
  std::shared_ptr<tavlo::TavloWindow> window;  // the last run-mode window opened
  std::vector<std::string> keysReceived;       // "<key> down|up" that reached the host

 private:
  // Registers the navigator component's class again around the library's
  // own factory, so that the fixture sees each component made; TearDown
  // puts the library's entries back.
  void WatchNavigatorComponents();
  void BuildFieldShapes(const std::vector<TestField>& fields);
  void DefineDatasheet(const std::string& datasheet, const std::vector<TestField>& fields);

  std::vector<std::pair<std::string, std::int16_t>> fieldIds_;
  std::shared_ptr<tavlo::TavloDocument> other_;  // the drawing of ActivateAnother
  bool unitsDefined_ = false;
  std::vector<ole::ClassInfo> navigatorClasses_;  // the library's own entries of the class
  // Shared with the factory, which may outlive the fixture.
  std::shared_ptr<std::weak_ptr<CProcessDSNav>> lastComponent_ =
      std::make_shared<std::weak_ptr<CProcessDSNav>>();
};

// "m" and "ft", the unit list of every field with a unit.
inline const std::string kUnits = std::string("m") + '\x03' + "ft";

}  // namespace panely::test
