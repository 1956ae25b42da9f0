/*
 * Turns each event into one line of text, its name followed by what identifies its subject, and
 * appends it to the public `lines`, so the order of the lines is the order of the calls. The text
 * is built while the event is being raised, so a shape or document renamed later keeps its old
 * name in lines already written. Only() picks lines out by how they start. The two query handlers
 * also answer the host, each with the flag a test has set beforehand.
 */
#include "Tavlo/TavloEventRecorder.h"

#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace tavlo {
namespace {

// Names are joined by commas with no space after them, as in "Sheet.1,Sheet.2". An empty selection
// gives "", so its event line ends in the space that follows the event name, and a comparison must
// include that space.
std::string Names(const TavloSelection& selection) {
  std::string names;
  for (const auto& shape : selection.Shapes()) names += (names.empty() ? "" : ",") + shape->Name();
  return names;
}

// A cell whose owner shape can no longer be had is written with "?" in its place, as in "?!PinX",
// so that recording the event still works.
std::string CellText(const TavloCell& cell) {
  auto shape = cell.OwnerShape();
  return (shape ? shape->Name() : std::string("?")) + "!" + cell.Name();
}

}  // namespace

// Looking with rfind at position 0 alone makes this a starts-with test. The prefix "DocumentSaved"
// therefore also finds "DocumentSavedAs" lines; end it with a space to get the one event. An empty
// prefix finds every line. The result holds copies, which outlast Clear().
std::vector<std::string> TavloEventRecorder::Only(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

void TavloEventRecorder::EnterScope(TavloApplication&, std::int32_t id, const std::string& description) {
  lines.push_back("EnterScope " + std::to_string(id) + " " + description);
}
void TavloEventRecorder::ExitScope(TavloApplication&, std::int32_t id, const std::string& description, bool failed) {
  // A scope with id 3 and description "Drop Shape" that ends badly gives "ExitScope 3 Drop Shape
  // failed"; a normal end has nothing after the description.
  lines.push_back("ExitScope " + std::to_string(id) + " " + description + (failed ? " failed" : ""));
}
void TavloEventRecorder::MarkerEvent(TavloApplication&, std::int32_t sequence, const std::string& tag) {
  lines.push_back("MarkerEvent " + std::to_string(sequence) + " " + tag);
}
// Like the other handlers that take a pointer, this one uses it without a null test: whoever
// raises the event must pass a live object.
void TavloEventRecorder::BeforeDocumentClose(const std::shared_ptr<TavloDocument>& doc) {
  lines.push_back("BeforeDocumentClose " + doc->Name());
}
void TavloEventRecorder::BeforeDocumentSaveAs(const std::shared_ptr<TavloDocument>& doc) {
  lines.push_back("BeforeDocumentSaveAs " + doc->Name());
}
void TavloEventRecorder::DocumentCreated(const std::shared_ptr<TavloDocument>& doc) {
  lines.push_back("DocumentCreated " + doc->Name());
}
void TavloEventRecorder::DocumentOpened(const std::shared_ptr<TavloDocument>& doc) {
  lines.push_back("DocumentOpened " + doc->Name());
}
void TavloEventRecorder::DocumentSaved(const std::shared_ptr<TavloDocument>& doc) {
  lines.push_back("DocumentSaved " + doc->Name());
}
void TavloEventRecorder::DocumentSavedAs(const std::shared_ptr<TavloDocument>& doc) {
  lines.push_back("DocumentSavedAs " + doc->Name());
}
void TavloEventRecorder::BeforePageDelete(const std::shared_ptr<TavloPage>& page) {
  lines.push_back("BeforePageDelete " + page->Name());
}
void TavloEventRecorder::PageAdded(const std::shared_ptr<TavloPage>& page) { lines.push_back("PageAdded " + page->Name()); }
void TavloEventRecorder::ShapeAdded(const std::shared_ptr<TavloShape>& shape) {
  lines.push_back("ShapeAdded " + shape->Name());
}
void TavloEventRecorder::ShapeParentChanged(const std::shared_ptr<TavloShape>& shape) {
  lines.push_back("ShapeParentChanged " + shape->Name());
}
void TavloEventRecorder::TextChanged(const std::shared_ptr<TavloShape>& shape) {
  lines.push_back("TextChanged " + shape->Name());
}
void TavloEventRecorder::CellChanged(const std::shared_ptr<TavloCell>& cell) {
  lines.push_back("CellChanged " + CellText(*cell));
}
void TavloEventRecorder::FormulaChanged(const std::shared_ptr<TavloCell>& cell) {
  lines.push_back("FormulaChanged " + CellText(*cell));
}
bool TavloEventRecorder::QueryCancelSelectionDelete(const std::shared_ptr<TavloSelection>& selection) {
  // Written before the answer is given, so a refused deletion leaves its question in the record,
  // with no BeforeSelectionDelete from that request to follow.
  lines.push_back("QueryCancelSelectionDelete " + Names(*selection));
  return cancelSelectionDelete;
}
void TavloEventRecorder::BeforeSelectionDelete(const std::shared_ptr<TavloSelection>& selection) {
  lines.push_back("BeforeSelectionDelete " + Names(*selection));
}
void TavloEventRecorder::SelectionAdded(const std::shared_ptr<TavloSelection>& selection) {
  lines.push_back("SelectionAdded " + Names(*selection));
}
void TavloEventRecorder::SelectionChanged(const std::shared_ptr<TavloWindow>& window) {
  // The event carries only the window, so the names are those selected in it at the moment of the
  // call.
  lines.push_back("SelectionChanged " + Names(*window->Selection()));
}
bool TavloEventRecorder::QueryCancelWindowClose(const std::shared_ptr<TavloWindow>& window) {
  lines.push_back("QueryCancelWindowClose " + window->Caption());
  return cancelWindowClose;
}
void TavloEventRecorder::BeforeWindowClosed(const std::shared_ptr<TavloWindow>& window) {
  lines.push_back("BeforeWindowClosed " + window->Caption());
}
void TavloEventRecorder::WindowActivated(const std::shared_ptr<TavloWindow>& window) {
  lines.push_back("WindowActivated " + window->Caption());
}

}  // namespace tavlo
