/*
 * Writes the calls that carry a document window into the shared journal, under the double's name
 * with the window's ID.
 */
#include "RecordingDatasheetWindow.h"

#include "CorvaDLL/CDocWindow.h"

namespace formbay::test {

void RecordingDatasheetWindow::ShowWindow(const corva::CDocWindowPtr& window) {
  d_.Note(name_ + ".ShowWindow", window->ID());
}

void RecordingDatasheetWindow::SelectionChanged(const corva::CDocWindowPtr& window) {
  d_.Note(name_ + ".SelectionChanged", window->ID());
}

}  // namespace formbay::test
