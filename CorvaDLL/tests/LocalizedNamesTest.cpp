// The localized names and the list separator of the user's locale, and the
// option defaults that follow the host's language when the shared services
// are made as the system object makes them.
#include <gtest/gtest.h>

#include "Automation/Locale.h"
#include "CoreFixture.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/CorvaContext.h"
#include "RecordingClient.h"
#include "System/Registry.h"

namespace corva::test {
namespace {

TEST(LocNames, EveryNameIsItsStringTableText) {
  const CLocNames names;
  const std::pair<std::string (CLocNames::*)() const, const char*> rows[] = {
      {&CLocNames::SolutionName, "Kesmar"},
      {&CLocNames::TagFieldName, "Tag"},
      {&CLocNames::TagCounterName, "Counter"},
      {&CLocNames::DatasheetWindowName, "Datasheet Window"},
      {&CLocNames::ProjectExplorerWindowName, "Project Explorer"},
      {&CLocNames::UserActionCell, "User._Action"},
      {&CLocNames::UserAssocRowCell, "User._AssocRow"},
      {&CLocNames::UserAssocStatusCell, "User._AssocStatus"},
      {&CLocNames::UserShapeSelectedCell, "User._ShapeSelected"},
      {&CLocNames::UserTagFieldCell, "User._TagField"},
      {&CLocNames::UserTagShownInLabelCell, "User._TagShownInLabel"},
      {&CLocNames::ConnectionsAssociationCell, "Connections.Association"},
  };
  for (const auto& [get, text] : rows) {
    EXPECT_EQ((names.*get)(), text);
    EXPECT_EQ((names.*get)(), (names.*get)());  // the same on every call
  }
  // Over the dispatch interface too, by the members' names.
  auto shared = std::make_shared<CLocNames>();
  EXPECT_EQ(ole::GetProperty(shared, "UserActionCell").ToString(), "User._Action");
  EXPECT_EQ(ole::GetProperty(shared, "ListSeparator").ToString(), shared->ListSeparator());
}

TEST(LocNames, TheListSeparatorIsTheLocalesAsLongAsItFitsTheBuffer) {
  const ole::Locale before = ole::Locale::Current();
  struct Case {
    const char* separator;
    const char* read;
  };
  const Case cases[] = {
      {";", ";"},
      {",", ","},
      {" ; ", " ; "},              // more than one character is returned whole
      {"123456789", "123456789"},  // nine and its terminating NUL fill the buffer
      {"1234567890", ""},          // no NUL in the buffer: empty text
  };
  for (const Case& c : cases) {
    ole::Locale locale = before;
    locale.listSeparator = c.separator;
    ole::Locale::SetCurrent(locale);
    const CLocNames names;
    ole::Locale::SetCurrent(before);
    EXPECT_EQ(names.ListSeparator(), c.read) << c.separator;
    EXPECT_EQ(names.ListSeparator(), c.read);  // read once, when the object was made
  }
}

class LanguageDefaultsTest : public CoreFixture {};

struct LanguageCase {
  std::int32_t language;
  double spacing;
  bool usUnits;
  std::int32_t unitSystem;
  const char* storedSpacing;  // what the store holds after the first run
};

// The host's language decides the defaults of a first run; the shared
// services read it from the attached host, as the system object makes them.
TEST_F(LanguageDefaultsTest, TheSharedServicesReadTheHostsLanguage) {
  const LanguageCase cases[] = {
      {1033, 0.125, true, 65, " .125"},
      {1031, 0.11811, false, 70, " .11811"},
      {1036, 0.11811, false, 70, " .11811"},
      {2057, 0.11811, false, 70, " .11811"},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.language);
    winsys::TestHome fresh;
    host->SetLanguage(c.language);
    MakeServices();
    {
      const auto options = core->Globals->UserOptions();
      EXPECT_DOUBLE_EQ(options->User_CompCompSpacing(), c.spacing);
      EXPECT_DOUBLE_EQ(options->User_CompCornerSpacing(), c.spacing);
      EXPECT_DOUBLE_EQ(options->User_CompEndSpacing(), 0);
      EXPECT_EQ(options->User_USUnits(), c.usUnits);
      EXPECT_EQ(options->DefaultUnitSystem(), c.unitSystem);
    }
    core->Globals.reset();  // writes the options back
    core->CommandHandler.reset();
    using winsys::Registry;
    EXPECT_EQ(Registry::Instance().ReadString(Registry::Hive::CurrentUser,
                                              "Software\\Tavlo\\Solution\\Kesmar 6.0\\User Options",
                                              "Comp to Comp Spacing", "<missing>"),
              c.storedSpacing);
  }
}

TEST_F(LanguageDefaultsTest, WrittenOptionsAreToldToEveryClient) {
  MakeServices();
  Journal journal;
  auto drawings = std::make_shared<RecordingClient>("Drawings", journal);
  auto menu = std::make_shared<RecordingClient>("Menu", journal);
  core->CommandHandler->AddNotificationClient(drawings, KSCmdGroup_Drawings);
  core->CommandHandler->AddNotificationClient(menu, KSCmdGroup_Global);
  core->Globals->UserOptions()->WriteUserOptions(0.2, 0.3, pidDblClickTag, true, false, true, true);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"Drawings context 4", "Menu context 4"}));
}

}  // namespace
}  // namespace corva::test
