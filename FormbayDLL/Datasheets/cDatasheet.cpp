#include "FormbayDLL/Datasheets/cDatasheet.h"

#include "FormbayDLL/Commands/DialogFactory.h"

namespace formbay {

cDatasheet::~cDatasheet() = default;

void cDatasheet::OpenDatasheet(const std::string&, const std::string&) {
  RaiseNotBuilt("cDatasheet");
}
void cDatasheet::NextDatasheet(const std::string&, const std::string&) {
  RaiseNotBuilt("cDatasheet");
}
void cDatasheet::CloseDatasheet(const std::string&) { RaiseNotBuilt("cDatasheet"); }
void cDatasheet::AddNavigationRecord() { RaiseNotBuilt("cDatasheet"); }
void cDatasheet::PrintDatasheets(const std::string&) { RaiseNotBuilt("cDatasheet"); }
void cDatasheet::PrintCategoryDatasheets(const std::string&) { RaiseNotBuilt("cDatasheet"); }
void cDatasheet::ShowForm() { RaiseNotBuilt("cDatasheet"); }

}  // namespace formbay
