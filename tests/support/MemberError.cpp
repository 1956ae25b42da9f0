#include "TestSupport/MemberError.h"

#include <gtest/gtest.h>

#include <vector>

#include "Automation/AutomationError.h"
#include "CorvaDLL/KSEnums.h"

namespace testsupport {

void ExpectError(const std::function<void()>& call, std::int32_t row, const std::string& description,
                 const std::string& source) {
  try {
    call();
    ADD_FAILURE() << "no error " << row;
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(row));
    EXPECT_EQ(e.Description(), description);
    if (!source.empty()) {
      EXPECT_EQ(e.Source(), source);
    }
  }
}

void ExpectMemberError(const std::function<void()>& call, std::int32_t row, const std::string& source,
                       const std::string& description, const LogCapture& log) {
  try {
    call();
    ADD_FAILURE() << source << " raised nothing";
    return;
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(row)) << source;
    EXPECT_EQ(e.Source(), source);
    EXPECT_EQ(e.Description(), description) << source;
  }
  const std::vector<LogEntry> entries = log.Entries();
  ASSERT_FALSE(entries.empty()) << source;
  EXPECT_EQ(entries.back().type, corva::KSLogTypeError) << source;
  EXPECT_EQ(entries.back().text, description) << source;
  EXPECT_EQ(entries.back().details, source);
}

}  // namespace testsupport
