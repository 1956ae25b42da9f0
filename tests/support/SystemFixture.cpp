/*
 * Each test gets a new scripted driver, installed in the shared Desktop before the host and its
 * core context are created. TearDown undoes this in reverse, then searches the driver's transcript
 * for forms that no script answered.
 */
#include "TestSupport/SystemFixture.h"

#include <algorithm>

#include "Automation/ClassRegistry.h"
#include "Forms/Core/Desktop.h"
#include "Forms/FormsRegistration.h"
#include "TestSupport/CoreHost.h"

namespace testsupport {

void SystemFixture::SetUp() {
  driver = std::make_shared<forms::ScriptedDriver>();
  driver->SetRelaxed(true);
  forms::Desktop::Instance().SetDriver(driver);
  // The toolkit's creatable classes, as the host registers them when it
  // starts (the keyboard hook component, the controls over host windows).
  forms::RegisterClasses(ole::ClassRegistry::Instance());
  host = tavlo::TavloApplication::Create();
  core = MakeCoreContext(host);
}

void SystemFixture::TearDown() {
  core.reset();
  host.reset();
  // Only the Desktop lets go here; the fixture's own pointer keeps the driver alive for the
  // transcript below.
  forms::Desktop::Instance().SetDriver(nullptr);
  if (formsMayClose) return;
  for (const forms::ScriptedDriver::Record& record : driver->Transcript()) {
    // The "(relaxed)" ending marks an answer the driver gave by itself.
    if (record.kind == forms::ScriptedDriver::Kind::Form && record.answer.ends_with("(relaxed)"))
      ADD_FAILURE() << "a form nobody expected was shown: " << record.what;
  }
}

std::vector<forms::MessageBoxRequest> SystemFixture::MessageBoxes() const {
  const auto& asked = driver->MessageBoxes();
  // Skips what ForgetMessages counted: with 2 seen of 5 asked, the last 3 are returned. The min
  // keeps the start within the list.
  return {asked.begin() + static_cast<std::ptrdiff_t>(std::min(messagesSeen_, asked.size())), asked.end()};
}

std::vector<std::string> SystemFixture::Messages() const {
  std::vector<std::string> texts;
  for (const forms::MessageBoxRequest& request : MessageBoxes()) texts.push_back(request.prompt);
  return texts;
}

}  // namespace testsupport
