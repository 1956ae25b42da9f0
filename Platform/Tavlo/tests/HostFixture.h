// A host with one new drawing, its window, and a recording sink: the start of
// most host tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Automation/Guid.h"
#include "Automation/SafeArray.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/SheetDump.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloConnect.h"
#include "Tavlo/TavloConnects.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloEventRecorder.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace tavlo::testing {

// Each test gets its own host, drawing and sink. The members are shared pointers, so a test can
// drop them itself to see what the host does when it goes.
class HostFixture : public ::testing::Test {
 protected:
  // The order matters. The seed is fixed before the host exists, so made guids repeat from run to
  // run. The sink is advised only after the drawing is there, and the undo list, events and call
  // log are emptied last, so a test sees only what it causes itself.
  void SetUp() override {
    ole::SeedGuids(7);
    app = TavloApplication::Create();
    doc = app->Documents()->Add("");
    page = doc->PageList().front();
    window = app->CurrentWindow();
    app->Advise(events);
    app->Idle();
    app->ClearUndo();
    events->Clear();
    app->CallLog().Clear();
  }

  // Raises the error number `number`; anything else fails the test.
  template <class F>
  static ole::ErrorNumber ErrorOf(F&& f) {
    // A call that raises nothing gives 0, so comparing with a nonzero number also fails when the
    // call wrongly succeeds.
    try {
      f();
    } catch (const ole::AutomationError& e) {
      return e.Number();
    }
    return 0;
  }

  // A stencil document with one master, "Valve", of one rectangle with a connection point.
  std::shared_ptr<TavloMaster> MakeMaster(const std::string& name = "Valve") {
    auto stencil = app->Documents()->Add("kxs");
    auto master = stencil->Masters()->Add(name);
    auto shape = master->Drawing()->DrawRectangle(0, 0, 1, 0.5);
    shape->InsertNamedRow(kSectionConnections, "Association", 185);
    // The point sits at the middle of the top edge: for the 1 by 0.5 rectangle that is (0.5, 0.5).
    shape->SetFormula("Connections.Association", "Width*0.5");
    shape->SetFormula("Connections.Association.Y", "Height");
    // Adding the stencil may move the activation, so the drawing's window is brought back before
    // the events of this setup are dropped.
    window->Activate();
    events->Clear();
    return master;
  }

  // The name holds the test and the process id, so test processes running side by side do not
  // share a folder. A second call in one test gives the same path and empties it first.
  std::filesystem::path TempFolder() {
    auto folder = std::filesystem::temp_directory_path() /
                  ("tavlo-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    folders_.push_back(folder);
    return folder;
  }

  void TearDown() override {
    for (const auto& folder : folders_) std::filesystem::remove_all(folder);
  }

  std::shared_ptr<TavloApplication> app;
  std::shared_ptr<TavloDocument> doc;
  std::shared_ptr<TavloPage> page;
  std::shared_ptr<TavloWindow> window;
  std::shared_ptr<TavloEventRecorder> events = std::make_shared<TavloEventRecorder>();

 private:
  std::vector<std::filesystem::path> folders_;
};

inline ole::SafeArray Addresses(std::initializer_list<int> values) {
  // The array is one-based: {3, 5} puts 3 at index 1 and 5 at index 2. Elements are 16-bit, so
  // values must lie within -32768 to 32767.
  ole::SafeArray array = ole::SafeArray::Vector(1, static_cast<std::int32_t>(values.size()), ole::vtInteger);
  std::int32_t i = 1;
  for (int v : values) array.Set(i++, ole::Variant(static_cast<std::int16_t>(v)));
  return array;
}

}  // namespace tavlo::testing
