// INavigatorOwner: what the navigator core and the record bars ask of the
// component that owns them: the requests it sends for them. The navigator's
// component implements it, so the parts below it need not know the
// component.
#pragma once

#include <cstdint>
#include <string>

namespace panely {

// pidNavBarCommands and pidNavBarRecordStates of KSCmd_UpdateNavBar.
enum pidNavBarCommands : std::int32_t {
  pidNavBarStart = 1,
  pidNavBarStop = 2,
  pidNavBarUpdate = 3
};
enum pidNavBarRecordStates : std::int32_t {
  pidNavRecordFirst = 1,
  pidNavRecordMid = 2,
  pidNavRecordLast = 3,
  pidNavRecordOnly = 4,
};

class INavigatorOwner {
 public:
  // Sends a navigation request ("NAV", the word and the record key) with the
  // changed fields of the record key's window. When it cannot be sent, the
  // fields go back on the window's list and the failure is logged.
  virtual bool SendNavRespond(const std::string& navigation, std::int32_t recordKey) = 0;
  virtual bool RequestCoreCommand(std::int32_t kind) = 0;
  // A bar sent a request whose answer refreshes the field.
  virtual void SetRefreshPending() = 0;

 protected:
  ~INavigatorOwner() = default;
};

}  // namespace panely
