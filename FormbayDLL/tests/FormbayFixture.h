// The command client on the real system: the host, the command handler and
// shared services, the database and the project "Plant" made from the
// default project (as the New Project dialog makes one), attached to the core as the system object
// attaches them; a CFormbay made and initialized as the core makes it, whose commands create the
// recording doubles of DialogDoubles; and a recorder of the commands it sends to the other
// libraries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CDocWindow.h"
#include "CorvaDLL/CEventSink.h"
#include "CorvaDLL/ICommandData.h"
#include "DialogDoubles.h"
#include "FormbayDLL/CFormbay.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "RecordingDatasheetWindow.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/ProjectFixture.h"

namespace formbay::test {

class FormbayFixture : public testsupport::ProjectFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a command on the client as the dispatcher does; answers its result.
  bool Execute(std::int32_t command, const corva::ICommandDataPtr& data = nullptr);
  // Command data with an object and a value.
  static corva::ICommandDataPtr Data(const ole::DispatchPtr& object, ole::Variant value = {});
  static corva::ICommandDataPtr DataValue(ole::Variant value) {
    return Data(nullptr, std::move(value));
  }
  // A drawing of the project in a window of its own, saved in the project
  // folder under the name and registered, its window made the active
  // document window of the window registry.
  corva::CDocWindowPtr ActiveDrawing(const std::string& name);
  // The shape data string of a component's shape: its type, datasheet,
  // GUID and (for a proxy) parent GUID.
  static std::string ComponentData3(std::int16_t type, const std::string& datasheet, const std::string& guid,
                                    const std::string& parent);
  // A shape on a page with a shape data string and a name.
  static std::shared_ptr<tavlo::TavloShape> Shape(const std::shared_ptr<tavlo::TavloPage>& page,
                                                  const std::string& data3,
                                                  const std::string& name);
  // The log entries written since the last call (or the start).
  std::vector<testsupport::LogEntry> NewLog();
  // Those of them that report errors.
  std::vector<testsupport::LogEntry> NewErrors();

  // The library's context, and its shared procedures as the library's
  // objects reach them.
  DialogsContext& Context() const { return formbay->Context(); }
  DialogsContextRef ContextRef() const { return formbay->ContextRef(); }
  DialogsPart Part() const { return DialogsPart(ContextRef()); }

  DialogDoubles doubles;
  // Made with the fixture, so that the library's objects a fixture holds are
  // made with its context; initialized by SetUp.
  std::shared_ptr<CFormbay> formbay = std::make_shared<CFormbay>();
};

// The same, with the system's event sink hearing the host, so that the
// host's notices of saved and opened documents reach the project as they do
// in a session.
class ListeningFormbayFixture : public FormbayFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<corva::CEventSink> sink;
  std::uint32_t cookie = 0;
};

}  // namespace formbay::test
