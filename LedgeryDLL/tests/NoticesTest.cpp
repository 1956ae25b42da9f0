#include <gtest/gtest.h>

#include <functional>

#include "LedgeryDLL/mDBGlobals.h"
#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

using Texts = std::vector<std::string>;

class NoticesTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Open();
    AddDatasheet("Pump", "Equipment");
    RunQueues();
  }
};

struct NoticeCase {
  const char* name;
  std::function<void()> post;
  std::int32_t command;
  std::string comparisonId;
  Texts data;
};

TEST_F(NoticesTest, EachNoticeHasItsLayout) {
  const NoticeCase cases[] = {
      {"added", [] { NotifyComponentAdded("Pump", "{G}", "P-1", "P\r\n1", true, false, 1); },
       corva::KSCmd_KSComponentAdded, "{G}", {"Equipment", "Pump", "{G}", "P-1", "P\r\n1", "1", "1"}},
      {"added, tag typed in", [] { NotifyComponentAdded("Pump", "{G}", "X", "X", true, true, 2); },
       corva::KSCmd_KSComponentAdded, "{G}", {"Equipment", "Pump", "{G}", "X", "X", "0", "2"}},
      {"added, no format", [] { NotifyComponentAdded("Pump", "{G}", "X", "X", false, false, 0); },
       corva::KSCmd_KSComponentAdded, "{G}", {"Equipment", "Pump", "{G}", "X", "X", "0", "0"}},
      {"data changed", [] { NotifyComponentDataChanged("Nowhere", "{G}"); },
       corva::KSCmd_KSComponentDataChanged, "{G}", {"Nowhere", "{G}"}},
      {"deleted", [] { NotifyComponentDeleted("Pump", "{G}", "", 0); },
       corva::KSCmd_KSComponentDeleted, "{G}", {"Equipment", "Pump", "{G}", "", "0"}},
      {"status", [] { NotifyComponentStatus("Pump", "{G}", "P-1", 2); },
       corva::KSCmd_KSComponentTagChanged, "{G}Status", {"Equipment", "Pump", "{G}", "P-1", "-1", "-1", "2"}},
      {"tag changed", [] { NotifyComponentTagChanged("Pump", "{G}", "P-2", "P-2", true, false, -1); },
       corva::KSCmd_KSComponentTagChanged, "{G}", {"Equipment", "Pump", "{G}", "P-2", "P-2", "1", "-1"}},
  };
  for (const NoticeCase& c : cases) {
    c.post();
    EXPECT_TRUE(handler->IsCommandQueued(c.command, c.comparisonId)) << c.name;
    const std::vector<NoticeRecorder::Notice> notices = RunQueues();
    ASSERT_EQ(notices.size(), 1u) << c.name;
    EXPECT_EQ(notices[0].command, c.command) << c.name;
    EXPECT_EQ(notices[0].comparisonId, c.comparisonId) << c.name;
    EXPECT_EQ(notices[0].data, c.data) << c.name;
  }
}

TEST_F(NoticesTest, ALaterTagNoticeReplacesTheWaitingOneButNotTheStatusNotice) {
  NotifyComponentTagChanged("Pump", "{G}", "P-1", "P-1", true, false, -1);
  NotifyComponentStatus("Pump", "{G}", "P-1", 2);
  NotifyComponentTagChanged("Pump", "{G}", "P-2", "P-2", true, false, -1);
  const std::vector<NoticeRecorder::Notice> notices = RunQueues();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].comparisonId, "{G}Status");
  EXPECT_EQ(notices[1].data[3], "P-2");
}

TEST_F(NoticesTest, ANoticeAboutADatasheetWithoutCategoryFailsAndQueuesNothing) {
  EXPECT_THROW(NotifyComponentStatus("Nowhere", "{G}", "P-1", 2), ole::AutomationError);
  EXPECT_TRUE(RunQueues().empty());
}

}  // namespace
}  // namespace ledgery::test
