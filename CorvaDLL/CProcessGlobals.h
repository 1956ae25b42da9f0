// CProcessGlobals: the shared services object the system core hands to every
// library: the host application, the window registry, the user options, the
// localized names, the progress bar, and a handful of services (compiled
// help, splitting and joining delimited texts, a free file name, the log,
// the message box, the engineering-shape test). One object per system.
//
// The log: LogItem is the one place every library reports events, commands,
// errors and waypoints. When the environment variable KESMAR_LOG names a
// file, each entry is appended to it as one line
//   <type> TAB <text> TAB <details>
// with backslash, tab, carriage return and line feed written as \\ \t \r \n.
// Otherwise it does nothing; it never fails and never shows anything.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Automation/Collection.h"
#include "Automation/Dispatch.h"
#include "CorvaContext.h"

namespace tavlo {
class TavloApplication;
class TavloShape;
}  // namespace tavlo

namespace corva {

class CAppContext;
class CUserOptions;
class CLocNames;
class CProgressBar;

class CProcessGlobals : public ole::Dispatchable<CProcessGlobals> {
 public:
  // Makes CAppContext, CUserOptions, CLocNames and CProgressBar, in this
  // order, handing the system's context to the first two. The context must
  // hold the host first (the user options read the host's language).
  explicit CProcessGlobals(CorvaContextRef context);
  ~CProcessGlobals() override;
  CProcessGlobals(const CProcessGlobals&) = delete;
  CProcessGlobals& operator=(const CProcessGlobals&) = delete;

  // The host of the system's context; none once the system has ended.
  std::shared_ptr<tavlo::TavloApplication> AppTavlo() const;
  std::shared_ptr<CAppContext> AppContext() const { return appContext_; }
  std::shared_ptr<CUserOptions> UserOptions() const { return userOptions_; }
  std::shared_ptr<CLocNames> LocNames() const { return locNames_; }
  std::shared_ptr<CProgressBar> ProgressBar() const { return progressBar_; }

  // Shows a topic of the compiled help file for a window; silent on any failure.
  void ShowHelpTopic(std::int32_t hWnd, std::int32_t topic) const;
  void ShowHelpContents(std::int32_t hWnd) const;

  // Splits a text at a delimiter into a new collection (no empty last item
  // after a trailing delimiter). False on failure; items made so far stay.
  [[nodiscard]] bool ConvertStringToCollection(const std::string& text, const std::string& delimiter,
                                               ole::CollectionPtr& collection) const;
  // Joins the items of a collection, each followed by the delimiter, less the last character.
  [[nodiscard]] bool ConvertCollectionToString(const ole::Collection& collection,
                                               const std::string& delimiter, std::string& text) const;
  // The first defaultFile + n (n = 1, 2 ...) with no file path + name + ".kx*".
  std::string GetFreeFilename(const std::string& path, const std::string& defaultFile) const;

  // The system's log (KSLogTypes). Never fails.
  void LogItem(std::int32_t logType, std::string_view logText, std::string_view logDetails) const;
  // A message box that always comes to the foreground: adds 0x10000 to
  // buttons (the caller's variable keeps the new value). Answers the button.
  std::int32_t LogMsgBox(const std::string& prompt, std::int32_t& buttons, const std::string& title,
                         const std::string& helpFile, std::int32_t context) const;
  // Whether a host shape is an engineering shape: its shape data begins "PID"
  // or, verifying, the shape parser reads a known shape type.
  bool IsKSShape(const std::shared_ptr<tavlo::TavloShape>& shape, bool verifyWithShapeType) const;

  std::string TypeName() const override { return "CProcessGlobals"; }
  static void BuildDispatchTable(ole::DispatchTable<CProcessGlobals>& t);

 private:
  CorvaContextRef context_;
  std::shared_ptr<CAppContext> appContext_;
  std::shared_ptr<CUserOptions> userOptions_;
  std::shared_ptr<CLocNames> locNames_;
  std::shared_ptr<CProgressBar> progressBar_;
  std::string helpFile_;  // row 1702, "Tav_KSH.chm"
};

using CProcessGlobalsPtr = std::shared_ptr<CProcessGlobals>;

}  // namespace corva
