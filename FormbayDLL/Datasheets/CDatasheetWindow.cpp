#include "FormbayDLL/Datasheets/CDatasheetWindow.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

CDatasheetWindow::~CDatasheetWindow() = default;

void CDatasheetWindow::ShowWindow(const corva::CDocWindowPtr&) {
  RaiseNotBuilt("CDatasheetWindow");
}
void CDatasheetWindow::HideWindow() { RaiseNotBuilt("CDatasheetWindow"); }
void CDatasheetWindow::SelectionChanged(const corva::CDocWindowPtr&) {
  RaiseNotBuilt("CDatasheetWindow");
}
void CDatasheetWindow::TagChanged(const std::string&, const std::string&, const std::string&) {
  RaiseNotBuilt("CDatasheetWindow");
}
void CDatasheetWindow::DataChanged(const std::string&, const std::string&) {
  RaiseNotBuilt("CDatasheetWindow");
}
void CDatasheetWindow::RefreshData() { RaiseNotBuilt("CDatasheetWindow"); }
bool CDatasheetWindow::WindowHasFocus() { RaiseNotBuilt("CDatasheetWindow"); }
void CDatasheetWindow::DoAcceleratorCommand(std::int32_t) { RaiseNotBuilt("CDatasheetWindow"); }

}  // namespace formbay
