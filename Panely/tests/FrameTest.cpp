// What the library's components share: Initialize and the registrations it
// makes with the core's command handler, the members of the notification
// objects as command clients and as command data, the late-bound helpers,
// the error kinds and their message boxes, and the text and GUID helpers.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ICoreLibrary.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Panely/Common/UIErrorKind.h"
#include "Panely/Common/mLateBound.h"
#include "Panely/Common/mResources.h"
#include "Panely/Common/mText.h"
#include "Panely/Common/oleexception.h"
#include "Panely/Frame/PanelyCmdNotify.h"
#include "Panely/PanelyStrings.h"
#include "TestSupport/SystemFixture.h"

// Checks the pieces the components share, first along the path the core takes and then one helper
// at a time. The fixture builds a real command handler and places a recording dispatch object in
// front of it, so a component's registrations can be read back in order or refused one group at a
// time. The same recording object later serves as a callee that lacks the member a helper asks
// for. Many tests are tables: a local struct pairs an input with its expected outcome, and one
// loop runs the rows over shared objects. Recorded groups, message boxes and log marks therefore
// have to be reset before each row that counts them.
extern "C" void PanelyRegisterClasses(ole::ClassRegistry& registry);

namespace panely::test {
namespace {

using ole::Variant;

// The core's command handler as the components reach it, by member name: it
// keeps the groups each registration asks for and hands it on to the real
// handler, or refuses one group as a failing handler would.
class HandlerInFront : public ole::Dispatchable<HandlerInFront> {
 public:
  explicit HandlerInFront(std::shared_ptr<corva::CCommandHandler> real) : real_(std::move(real)) {}
  // Groups in the order they were asked for, refused ones included. It keeps growing until a test
  // clears it.
  std::vector<std::int32_t> groups;
  // Empty means no group is refused: an empty optional compares unequal to every number.
  std::optional<std::int32_t> refused;

  std::string TypeName() const override { return "CCommandHandler"; }
  // AddNotificationClient is the one member in the table. Later tests rely on this when they use
  // the object as one without Project, DataVariant or ProjectPath, so adding such a member here
  // would change what they prove.
  static void BuildDispatchTable(ole::DispatchTable<HandlerInFront>& t) {
    // The arguments arrive as the client first and the group second.
    t.Method("AddNotificationClient", [](HandlerInFront& self, std::span<Variant> a) {
      const std::int32_t group = a[1].ToInt32();
      // Recorded ahead of the refusal check, so a refused request still shows up in the list that
      // the cases compare.
      self.groups.push_back(group);
      // The error leaves before the forwarding call, so the real handler never sees a client for
      // the refused group.
      if (self.refused == group)
        ole::Raise(ole::ObjectError(1308), "CCommandHandler::AddNotificationClient");
      // The real handler is called through its typed method, so the client is first converted from
      // the variant that the late-bound call carried.
      self.real_->AddNotificationClient(corva::CommandNotifyFrom(a[0]), group);
      return Variant();
    });
  }

 private:
  std::shared_ptr<corva::CCommandHandler> real_;
};

class FrameTest : public testsupport::SystemFixture {
 protected:
  void SetUp() override {
    SystemFixture::SetUp();
    // The tests create their objects by class id or ProgID, so the classes have to be registered
    // before any test body runs. SetUp runs once per test, so this call is repeated when several
    // tests share a process.
    PanelyRegisterClasses(ole::ClassRegistry::Instance());
    handler = std::make_shared<corva::CCommandHandler>(core);
    // Wraps the same handler the fixture keeps, so a registration made through the front reaches
    // the object that other tests call directly.
    front = std::make_shared<HandlerInFront>(handler);
    globals = std::make_shared<corva::CProcessGlobals>(core);
    // Only constructed here. A test that needs the project object has to call the database's own
    // Initialize first.
    database = std::make_shared<ledgery::CLedgery>(ledgery::MakeProject);
  }
  // A component made by its class id and initialized by dispatch id 1, as
  // the core does; answers whether Initialize succeeded.
  bool Initialize(const char* classId, const ole::DispatchPtr& withGlobals,
                  const ole::DispatchPtr& withDatabase) {
    // Kept in the fixture so the component outlives this call. On the next call the new object is
    // created before the reference to the previous one is dropped.
    component = ole::CreateObject(classId);
    // The component gets the recording front, not the real handler, followed by the globals and
    // the database. A null pointer still takes its place in the list, so the argument count stays
    // at three when a service is withheld.
    std::vector<Variant> args{Variant(ole::DispatchPtr(front)), Variant(withGlobals),
                              Variant(withDatabase)};
    try {
      (void)component->Invoke(corva::kPanelyInitializeDispId, ole::kMethod, args);
      return true;
    } catch (const ole::AutomationError& e) {
      // Whatever went wrong inside, the caller has to see the general failure code. When the front
      // refuses a group with object error 1308, for example, a failing Initialize must not let
      // that number through. A mismatch is recorded, and the method still answers false.
      EXPECT_EQ(e.Number(), ole::hr::kFail);
      return false;
    }
  }

  std::shared_ptr<corva::CCommandHandler> handler;
  std::shared_ptr<HandlerInFront> front;
  std::shared_ptr<corva::CProcessGlobals> globals;
  std::shared_ptr<ledgery::CLedgery> database;
  ole::DispatchPtr component;
};

// Each row withholds a service or has one group refused, then compares both the outcome and the
// exact sequence of groups asked for. The sequence matters because success alone would not show
// whether a component registered at all.
TEST_F(FrameTest, InitializeRegistersTheClientForTheComponentsGroupsWhenItHasWhatItNeeds) {
  using corva::KSCmdGroup_Datasheet;
  using corva::KSCmdGroup_Global;
  using corva::KSCmdGroup_Public;
  using corva::KSCmdGroup_Window;
  struct Case {
    const char* what;
    const char* classId;
    bool withGlobals;
    bool withDatabase;
    // The group the front refuses in this row; empty lets every registration through.
    std::optional<std::int32_t> refused;
    bool succeeds;
    std::vector<std::int32_t> groups;  // as the handler received them
  };
  const char* menu = corva::kProcessMenuClassId;
  const char* explorer = corva::kProcessExplorerClassId;
  const char* navigator = corva::kProcessDSNavClassId;
  // The menu and the navigator succeed in every row, even when a service is absent and they
  // register for nothing. The explorer fails without globals or database, and when Global is
  // refused, but not when Public is refused. In that last row the list is still Public, Window,
  // Global, which shows that it carries on after the refused first group.
  const Case cases[] = {
      {"menu", menu, true, true, {}, true, {KSCmdGroup_Window, KSCmdGroup_Global}},
      {"menu without globals", menu, false, true, {}, true, {}},
      {"menu without database", menu, true, false, {}, true, {}},
      {"menu refused Global",
       menu,
       true,
       true,
       KSCmdGroup_Global,
       true,
       {KSCmdGroup_Window, KSCmdGroup_Global}},
      {"explorer",
       explorer,
       true,
       true,
       {},
       true,
       {KSCmdGroup_Public, KSCmdGroup_Window, KSCmdGroup_Global}},
      {"explorer without globals", explorer, false, true, {}, false, {}},
      {"explorer without database", explorer, true, false, {}, false, {}},
      {"explorer refused Global",
       explorer,
       true,
       true,
       KSCmdGroup_Global,
       false,
       {KSCmdGroup_Public, KSCmdGroup_Window, KSCmdGroup_Global}},
      {"explorer refused Public",
       explorer,
       true,
       true,
       KSCmdGroup_Public,
       true,
       {KSCmdGroup_Public, KSCmdGroup_Window, KSCmdGroup_Global}},
      {"navigator", navigator, true, true, {}, true, {KSCmdGroup_Datasheet, KSCmdGroup_Global}},
      {"navigator without globals", navigator, false, true, {}, true, {}},
      {"navigator without database", navigator, true, false, {}, true, {}},
      {"navigator refused Global",
       navigator,
       true,
       true,
       KSCmdGroup_Global,
       true,
       {KSCmdGroup_Datasheet, KSCmdGroup_Global}},
  };
  for (const Case& c : cases) {
    // The front is shared by all rows. Without this, "menu without globals" would still hold
    // Window and Global from the row before it and fail against its empty list.
    front->groups.clear();
    front->refused = c.refused;
    EXPECT_EQ(Initialize(c.classId, c.withGlobals ? globals : nullptr,
                         c.withDatabase ? database : nullptr),
              c.succeeds)
        << c.what;
    // Compares order as well as content, so swapping two registrations in a component fails here.
    EXPECT_EQ(front->groups, c.groups) << c.what;
  }
  // No message box: a failed registration leaves no trace beyond the outcome.
  EXPECT_TRUE(MessageBoxes().empty());
}

// The members of the three notification objects as command data, over the
// dispatch interface as the core and other clients reach them.
TEST_F(FrameTest, TheNotificationObjectsAnswerTheCommandDataMembersTheyImplement) {
  // LastLet expects the text given by an earlier property put on the same object. Success only
  // requires that the call returns without an error.
  enum Answer { NotImplemented, Empty, LastLet, Success };
  struct Case {
    const char* progId;
    const char* member;
    std::uint16_t kind;
    Answer answer;
  };
  // Row order matters because the rows of one ProgID share an object: the put of DataVariant has
  // to come before the get that expects its text. For the navigator a set by reference sits
  // between the two, and the get still expects "given", so that set must leave the stored value
  // alone.
  const Case cases[] = {
      {"Panely.MenuCmdNotify", "ComparisonID", ole::kPropertyGet, NotImplemented},
      {"Panely.MenuCmdNotify", "ComparisonID", ole::kPropertyPut, NotImplemented},
      {"Panely.MenuCmdNotify", "DataObject", ole::kPropertyGet, NotImplemented},
      {"Panely.MenuCmdNotify", "DataObject", ole::kPropertyPutRef, NotImplemented},
      {"Panely.MenuCmdNotify", "DataVariant", ole::kPropertyGet, NotImplemented},
      {"Panely.MenuCmdNotify", "DataVariant", ole::kPropertyPut, NotImplemented},
      {"Panely.MenuCmdNotify", "DataVariant", ole::kPropertyPutRef, NotImplemented},
      {"Panely.ExplorerCmdNotify", "ComparisonID", ole::kPropertyGet, Empty},
      {"Panely.ExplorerCmdNotify", "ComparisonID", ole::kPropertyPut, NotImplemented},
      {"Panely.ExplorerCmdNotify", "DataObject", ole::kPropertyGet, NotImplemented},
      {"Panely.ExplorerCmdNotify", "DataObject", ole::kPropertyPutRef, NotImplemented},
      {"Panely.ExplorerCmdNotify", "DataVariant", ole::kPropertyPut, Success},
      {"Panely.ExplorerCmdNotify", "DataVariant", ole::kPropertyGet, LastLet},
      {"Panely.ExplorerCmdNotify", "DataVariant", ole::kPropertyPutRef, NotImplemented},
      {"Panely.DSNavCmdNotify", "ComparisonID", ole::kPropertyGet, Empty},
      {"Panely.DSNavCmdNotify", "ComparisonID", ole::kPropertyPut, NotImplemented},
      {"Panely.DSNavCmdNotify", "DataObject", ole::kPropertyGet, NotImplemented},
      {"Panely.DSNavCmdNotify", "DataObject", ole::kPropertyPutRef, NotImplemented},
      {"Panely.DSNavCmdNotify", "DataVariant", ole::kPropertyPut, Success},
      {"Panely.DSNavCmdNotify", "DataVariant", ole::kPropertyPutRef, Success},
      {"Panely.DSNavCmdNotify", "DataVariant", ole::kPropertyGet, LastLet},
  };
  // One object per ProgID, kept for the whole test so a put is still visible to a later get, and
  // reused for the client checks at the end.
  std::map<std::string, ole::DispatchPtr> objects;
  for (const Case& c : cases) {
    // Indexing the map inserts a null pointer on first use. The reference lets the next line fill
    // that entry in place.
    ole::DispatchPtr& object = objects[c.progId];
    if (!object) object = ole::CreateObject(c.progId);
    // The kind is part of the label because the same member appears in several rows that differ
    // only in how it is invoked.
    const std::string what =
        std::string(c.progId) + "." + c.member + " kind " + std::to_string(c.kind);
    // A let gives a text; a set by reference gives an object, which a set keeps nothing of.
    std::vector<Variant> args;
    if (c.kind == ole::kPropertyPut) args.emplace_back("given");
    if (c.kind == ole::kPropertyPutRef) args.emplace_back(ole::DispatchPtr(front));
    try {
      // The name lookup sits inside the try as well. A member missing from the table would thus
      // land in the handler too, where the check on the number separates it from one that exists
      // but is not implemented.
      const Variant answer = object->Invoke(object->GetIDsOfNames(c.member), c.kind, args);
      switch (c.answer) {
        case NotImplemented:
          ADD_FAILURE() << what << " answered";
          break;
        case Empty:
          EXPECT_EQ(answer.ToText(), "") << what;
          break;
        case LastLet:
          EXPECT_EQ(answer.ToText(), "given") << what;
          break;
        case Success:
          break;
      }
    } catch (const ole::AutomationError& e) {
      // An error is right only for a NotImplemented row, and then only with that exact number; any
      // other row fails here with the error's description.
      EXPECT_EQ(c.answer, NotImplemented) << what << ": " << e.Description();
      EXPECT_EQ(e.Number(), ole::hr::kNotImpl) << what;
    }
  }
  // As clients, all three answer no class name and take undo and redo as done.
  for (const auto& [progId, object] : objects) {
    // The object that answered the data members must also offer the client interface. The
    // assertion stops the test because the pointer is dereferenced next.
    auto* client = dynamic_cast<corva::ICommandNotify*>(object.get());
    ASSERT_TRUE(client) << progId;
    EXPECT_EQ(client->ClassName(), "") << progId;
    EXPECT_TRUE(client->ExecuteUndoRedo(corva::KSCmd_ShowPanely, nullptr, corva::KS_Undo))
        << progId;
  }
}

// The slots are filled with a marker beforehand, so each row shows which of them were written as
// well as what was answered.
TEST_F(FrameTest, ReadCommandStringsCopiesTheElementsOfTheTypesExpected) {
  // The fifth text holds a line break and the last two are digits, so the copy must neither trim
  // nor convert what it reads.
  const std::vector<std::string> seven{"Pumps", "Pump", "{GUID}", "P-101", "P-\n101", "0", "1"};
  struct Case {
    const char* what;
    Variant value;
    bool answer;
    std::vector<std::string> copied;  // the slots after the call
  };
  ole::SafeArray withNumber = ole::SafeArray::OfStrings(seven);
  ole::SafeArray mixed = ole::SafeArray::Vector(0, 6);
  // Element 3 becomes the number 101 in place of a text. Its slot is expected to keep the marker
  // while elements 4 to 6 are still copied: one wrong element makes the answer false but does not
  // stop the copying.
  for (std::int32_t i = 0; i < 7; ++i)
    mixed.Set(i, i == 3 ? Variant(std::int32_t{101}) : Variant(seven[i]));
  const std::vector<std::string> untouched(7, "slot");
  // A wrong shape is refused before anything is copied: six elements where seven are asked for, a
  // plain text, or a second dimension. The lower bound is free, so an array numbered from 1 fills
  // the same slots as one numbered from 0.
  const Case cases[] = {
      {"seven texts", Variant(ole::SafeArray::OfStrings(seven)), true, seven},
      {"seven texts from 1", Variant(ole::SafeArray::OfStrings(seven, 1)), true, seven},
      {"six texts", Variant(ole::SafeArray::OfStrings({"a", "b", "c", "d", "e", "f"})), false,
       untouched},
      {"a number among seven",
       Variant(mixed),
       false,
       {"Pumps", "Pump", "{GUID}", "slot", "P-\n101", "0", "1"}},
      {"a text", Variant("Pumps"), false, untouched},
      {"two dimensions", Variant(ole::SafeArray::Matrix(0, 6, 0, 0, ole::vtString)), false,
       untouched},
  };
  auto data = std::make_shared<corva::ICommandData>();
  for (const Case& c : cases) {
    data->SetDataVariant(c.value);
    // Fresh slots for each row, so texts copied by an earlier row cannot pass for this row's
    // result.
    std::vector<Variant> slots(7, Variant("slot"));
    EXPECT_EQ(ReadCommandStrings(data, 7, slots), c.answer) << c.what;
    std::vector<std::string> texts;
    for (const Variant& slot : slots) texts.push_back(slot.ToText());
    EXPECT_EQ(texts, c.copied) << c.what;
  }
  // A value that cannot be read.
  std::vector<Variant> slots(7, Variant("slot"));
  EXPECT_FALSE(ReadCommandStrings(nullptr, 7, slots));
  // The front has no DataVariant member, and the failed lookup must come back as false, not as an
  // exception.
  EXPECT_FALSE(ReadCommandStrings(ole::DispatchPtr(front), 7, slots));
}

// These helpers turn a failure into false or an empty answer and let no error out, unlike the
// helpers in the next test, which throw.
TEST_F(FrameTest, LateBoundHelpersByNameAnswerWhetherTheCallSucceeded) {
  auto recorder = std::make_shared<corva::ICommandData>();
  EXPECT_TRUE(CallDoCommand(handler, corva::KSCmd_ShowPanely, nullptr, corva::KS_DoNow));
  EXPECT_FALSE(CallDoCommand(handler, 9999, nullptr,
                             corva::KS_DoNow));  // not in the table: the handler raises
  EXPECT_FALSE(CallDoCommand(nullptr, corva::KSCmd_ShowPanely, nullptr, corva::KS_DoNow));
  EXPECT_FALSE(
      CallAddNotificationClient(handler, recorder, corva::KSCmdGroup_Global));  // no command client
  recorder->SetDataVariant(Variant("value"));
  EXPECT_EQ(GetDataVariant(recorder)->ToText(), "value");
  // An empty answer means the read failed, which a caller can tell apart from a value that is
  // itself empty.
  EXPECT_FALSE(GetDataVariant(ole::DispatchPtr(front)));
  EXPECT_FALSE(CallProjectPath(ole::DispatchPtr(front)));
}

TEST_F(FrameTest, ACalleesErrorByIdIsADispatchException) {
  database->Initialize(handler, globals);  // makes the project object
  const ole::DispatchPtr project = CallProject(database);
  ASSERT_TRUE(project);
  // Both sides are compared as IDispatch pointers, so this checks that the helper answers the very
  // object the database holds and not another one like it.
  EXPECT_EQ(project, std::dynamic_pointer_cast<ole::IDispatch>(database->Project()));
  // An object without the member, and no object.
  EXPECT_THROW(CallProject(ole::DispatchPtr(front)), DispatchException);
  // A null object raises the same exception type as a missing member, so callers need one handler
  // for both.
  EXPECT_THROW(CallProjectName(nullptr), DispatchException);
  try {
    (void)CallChangeDisplayUnits(ole::DispatchPtr(front));
    ADD_FAILURE() << "no error";
  } catch (const DispatchException& e) {
    EXPECT_EQ(e.Number(), ole::hr::kMemberNotFound);
    EXPECT_FALSE(e.Source().empty());  // the callee's own, kept
    // KindOfCurrentException looks at the exception being handled, so the error is thrown again
    // and classified inside a catch-all, where its static type is no longer known.
    try {
      throw;
    } catch (...) {
      EXPECT_EQ(KindOfCurrentException(), kUIErrorDatabase);
    }
  }
}

// A failed host call keeps the host's number and source, and the component's
// report of it writes the error to the log as well as showing its message.
TEST_F(FrameTest, AReportedFailureKeepsItsNumberAndSourceAndIsLogged) {
  // Always throws. CheckedHostCall turns the raised automation error into an oleexception and puts
  // the name of the call before the description, giving "TavloApplication.Windows: no host".
  const auto failingHostCall = [] {
    CheckedHostCall("TavloApplication.Windows",
                    [] { ole::Raise(ole::rt::kObjectNotSet, "TavloApplication", "no host"); });
  };
  try {
    failingHostCall();
    ADD_FAILURE() << "no error";
  } catch (const oleexception& e) {
    EXPECT_EQ(e.Number(), ole::rt::kObjectNotSet);
    EXPECT_EQ(e.Source(), "TavloApplication");
    EXPECT_STREQ(e.what(), "TavloApplication.Windows: no host");
  }
  struct Case {
    const char* what;
    std::function<bool()> body;
    // What RunReported answers after the body has thrown. It is true for the host failure and the
    // library's own error, and false for the failed call into the project.
    bool answer;
    const char* message;
    // Only the start of the logged details. The project row stops after the number because the
    // source and description that follow come from the callee.
    std::string details;
  };
  const Case cases[] = {
      {"a host call",
       [&] {
         // The call above the return never comes back, so the expected true is RunReported's own
         // answer and not the body's.
         failingHostCall();
         return true;
       },
       true, "An OLE exception has occurred",
       "CProcessMenu::Execute\r\nErr.Number = 91\r\nErr.Source = TavloApplication\r\n"
       "Err.Description = TavloApplication.Windows: no host"},
      {"a call into the project", [&] { return CallChangeDisplayUnits(ole::DispatchPtr(front)); },
       false, "An exception has occurred.",
       "CProcessMenu::Execute\r\nErr.Number = " + std::to_string(ole::hr::kMemberNotFound) +
           "\r\n"},
      {"a failure of the library's own kind", []() -> bool { throw UIError(kUIErrorMenuUpdate); },
       true, "An exception has occurred while updating the Kesmar User Interface.",
       "CProcessMenu::Execute\r\nErr.Number = 0\r\nErr.Source = \r\nErr.Description = UIErrorKind "
       "4"},
  };
  for (const Case& c : cases) {
    // Each row expects exactly one message and one log entry, so the earlier ones must be put out
    // of the way before the body runs.
    ForgetMessages();
    log.Mark();
    EXPECT_EQ(RunReported([&] { return host->MainWindowHandle(); }, ModuleInstance(), globals.get(),
                          "CProcessMenu::Execute", c.body),
              c.answer)
        << c.what;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.what;
    const auto entries = Log();
    // Stops the test on a wrong count, because the first entry is indexed right after.
    ASSERT_EQ(entries.size(), 1u) << c.what;
    EXPECT_EQ(entries[0].type, corva::KSLogTypeError) << c.what;
    EXPECT_EQ(entries[0].text, c.message) << c.what;
    // A prefix test: searching backwards from position 0 can match only at 0, and a mismatch gives
    // npos instead.
    EXPECT_EQ(entries[0].details.rfind(c.details, 0), 0u) << c.what << ": " << entries[0].details;
  }
  // Without the shared services the message still shows; nothing is logged.
  ForgetMessages();
  log.Mark();
  // A null owner window and null globals must not keep the failure from being reported, and the
  // answer is the same true as for the host row above.
  EXPECT_TRUE(RunReported([] { return forms::Hwnd{0}; }, ModuleInstance(), nullptr,
                          "CProcessMenu::Execute",
                          [&] {
                            failingHostCall();
                            return true;
                          }));
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Log().empty());
}

TEST_F(FrameTest, EveryErrorKindShowsItsMessageTitledKesmar) {
  struct Case {
    std::int32_t kind;
    const char* text;
    std::uint32_t icon;
  };
  // Kinds 99 and -1 have no text of their own and get that of kind 13, so an unknown kind still
  // shows something. Kind 0 is the one row with a different icon value.
  const Case cases[] = {
      {0, "An exception has occurred.", 0x10},
      {4, "An exception has occurred while updating the Kesmar User Interface.", 0x30},
      {6, "An OLE exception has occurred", 0x30},
      {8, "A memory exception has occurred.", 0x30},
      {11, "Error communicating with project database.", 0x30},
      {13, "Error communicating with project DLL.", 0x30},
      {99, "Error communicating with project DLL.", 0x30},
      {-1, "Error communicating with project DLL.", 0x30},
  };
  for (const Case& c : cases) {
    ForgetMessages();
    ShowErrorMessage(host->MainWindowHandle(), ModuleInstance(), c.kind);
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.kind;
    EXPECT_EQ(boxes[0].prompt, c.text) << c.kind;
    EXPECT_EQ(boxes[0].title, "Kesmar") << c.kind;
    // The whole style is compared, so a flag added next to the icon would fail here.
    EXPECT_EQ(static_cast<std::uint32_t>(boxes[0].style), c.icon) << c.kind;
    EXPECT_EQ(boxes[0].owner, host->MainWindowHandle()) << c.kind;
  }
  // Without the library's module instance no text can be loaded: nothing shows.
  ForgetMessages();
  ShowErrorMessage(0, 0, 4);
  // The same valid kind with a wrong instance, so the silence comes from the instance and not from
  // the kind.
  ShowErrorMessage(0, ModuleInstance() + 1, 4);
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(FrameTest, GuidsOrderAsSignedLittleEndianWords) {
  // Dereferences the answer unchecked, so the table may hold only well-formed, braced GUIDs.
  const auto guid = [](const char* text) { return *TextToGuid(text); };
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // Worked examples of the word order. FFFFFFFF read as a signed word is -1, which is below 1. In
  // the fourth row the second words are 0x00010002 and 0x00020001, so the first is less although
  // its Data2 is larger. In the fifth the third words are 1 and 0x01000000. In the sixth a final
  // byte of 80 makes the last word negative. Equal GUIDs answer false, as a strict ordering needs.
  const Case cases[] = {
      {"{FFFFFFFF-0000-0000-0000-000000000000}", "{00000001-0000-0000-0000-000000000000}", true},
      {"{00000001-0000-0000-0000-000000000000}", "{FFFFFFFF-0000-0000-0000-000000000000}", false},
      {"{00000001-0002-0000-0000-000000000000}", "{00000001-0001-0000-0000-000000000000}", false},
      // The second word holds Data3 in its high half: Data3 decides before Data2.
      {"{00000001-0002-0001-0000-000000000000}", "{00000001-0001-0002-0000-000000000000}", true},
      // The third word is bytes 0-3 of Data4 read little-endian: byte 3 decides first.
      {"{00000001-0000-0000-0100-000000000000}", "{00000001-0000-0000-0000-000100000000}", true},
      {"{00000001-0000-0000-0000-000000000080}", "{00000001-0000-0000-0000-000000000000}", true},
      {"{12345678-9ABC-DEF0-1234-56789ABCDEF0}", "{12345678-9ABC-DEF0-1234-56789ABCDEF0}", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ole::GuidLess(guid(c.a), guid(c.b)), c.less) << c.a << " < " << c.b;
}

TEST_F(FrameTest, TextHelpersCopyAndWideTextRejectsInvalidUtf8) {
  const std::string automation = "Pump \xC3\xA9";
  EXPECT_EQ(BstrToText(&automation), automation);
  EXPECT_FALSE(BstrToText(nullptr));
  // Starts with old text to show that the output is overwritten in both cases: a null source
  // answers false and also empties it.
  std::string out = "old";
  EXPECT_TRUE(TextToBstr("P-101", out));
  EXPECT_EQ(out, "P-101");
  EXPECT_FALSE(TextToBstr(nullptr, out));
  EXPECT_EQ(out, "");
  struct Case {
    const char* text;
    bool valid;
    std::u16string wide;
  };
  // C3 A9 decodes to U+00E9 and E2 82 AC to U+20AC. The four-byte sequence lies above U+FFFF and
  // becomes two UTF-16 units, D83D DE00. One bad byte rejects the whole text, so "ok" before a
  // stray byte is not kept. The empty text is valid, and only the answer tells it from a rejected
  // one.
  const Case cases[] = {
      {"abc", true, u"abc"},
      {"\xC3\xA9\xE2\x82\xAC", true, u"\u00E9\u20AC"},
      {"\xF0\x9F\x98\x80", true, u"\U0001F600"},
      {"", true, u""},
      {"\xC3", false, u""},              // truncated
      {"\xC0\xAF", false, u""},          // overlong
      {"\xED\xA0\x80", false, u""},      // a surrogate
      {"\xF4\x90\x80\x80", false, u""},  // past U+10FFFF
      {"ok\x80", false, u""},            // a stray continuation byte
  };
  for (const Case& c : cases) {
    // Old content in the output proves that a rejected text clears it and leaves nothing stale
    // behind.
    std::u16string wide = u"old";
    EXPECT_EQ(TextToWide(c.text, wide), c.valid) << c.text;
    EXPECT_EQ(wide, c.wide) << c.text;
  }
  std::u16string wide;
  EXPECT_FALSE(TextToWide(nullptr, wide));
  // Lower-case digits are accepted on the way in, and the text written back is upper case with
  // braces.
  EXPECT_EQ(GuidToText(*TextToGuid("{0f83a3d1-f64a-11d2-ae9d-00c04f8a0cd5}")),
            "{0F83A3D1-F64A-11D2-AE9D-00C04F8A0CD5}");
  EXPECT_FALSE(TextToGuid("0F83A3D1-F64A-11D2-AE9D-00C04F8A0CD5"));  // not braced
  EXPECT_FALSE(TextToGuid("{0F83A3D1-F64A-11D2-AE9D-00C04F8A0CDZ}"));
}

// The resources come from the library's own module instance only.
TEST_F(FrameTest, ResourcesLoadFromTheLibrarysModuleInstance) {
  const forms::Instance module = ModuleInstance();
  ASSERT_NE(module, 0);
  EXPECT_EQ(LoadString(module, 2), "Kesmar");
  EXPECT_EQ(LoadString(module, 40018), "&Help");
  EXPECT_FALSE(LoadString(module, 11));  // a row the table does not have
  EXPECT_FALSE(LoadString(module + 1, 2));

  // The number 109 is also used for a bitmap below; ids are separate for each kind of resource.
  const auto dialog = LoadDialogTemplate(module, 109);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->cx, 186);
  EXPECT_EQ(dialog->cy, 68);
  std::vector<std::intptr_t> ids;
  for (const forms::DialogItem& item : dialog->items) ids.push_back(item.id);
  // The list is compared in template order, so reordering the dialog's controls fails here even
  // when the ids stay the same.
  EXPECT_EQ(ids, (std::vector<std::intptr_t>{forms::IDCANCEL, 1003, 1004, 1005}));
  EXPECT_FALSE(LoadDialogTemplate(module, 110));

  struct Menu {
    std::int32_t id;
    std::vector<std::uint32_t> items;
  };
  for (const Menu& menu : {Menu{162, {str::kGoToDrawingCommand, str::kAddToProjectCommand}},
                           Menu{163, {str::kGoToDrawingCommand, str::kRemoveFromProjectCommand}},
                           Menu{164, {str::kPrintDatasheetsCommand}},
                           Menu{165, {str::kGoToShapeCommand, str::kEditDatasheetCommand}}}) {
    const auto items = LoadMenuResource(module, menu.id);
    ASSERT_TRUE(items) << menu.id;
    std::vector<std::uint32_t> loaded;
    for (const forms::MenuTemplateItem& item : *items) {
      loaded.push_back(item.id);
      // A menu item's id doubles as the id of its caption in the string table, so a caption has to
      // be changed in both places.
      EXPECT_EQ(item.text, LoadResString(static_cast<std::int32_t>(item.id))) << item.id;
      EXPECT_TRUE(item.items.empty()) << item.id;
    }
    EXPECT_EQ(loaded, menu.items) << menu.id;
  }
  // The tree's pictures are 16 x 16, the record bar's 11 x 11, in 16 colours.
  for (std::int32_t id :
       {101, 109, 110, 111, 112, 113, 114, 122, 123, 124, 116, 117, 118, 119, 120, 121}) {
    const auto picture = LoadBitmap(module, id);
    ASSERT_TRUE(picture) << id;
    // Ids 116 to 121 are the record bar's pictures; the others in the list belong to the tree.
    const std::int32_t size = id >= 116 && id <= 121 ? 11 : 16;
    EXPECT_EQ(picture->width, size) << id;
    EXPECT_EQ(picture->height, size) << id;
    EXPECT_EQ(picture->bitsPerPixel, 4) << id;
    // At 4 bits a pixel, a row of 16 takes 64 bits, exactly 8 bytes. A row of 11 takes 44 bits and
    // is padded to 64, again 8 bytes. The totals are thus 128 and 88 bytes.
    EXPECT_EQ(picture->bits.size(), static_cast<std::size_t>(size) * 8)
        << id;  // rows padded to whole words
  }
  EXPECT_FALSE(LoadBitmap(module, 102));
  EXPECT_FALSE(LoadBitmap(0, 101));
}

}  // namespace
}  // namespace panely::test
