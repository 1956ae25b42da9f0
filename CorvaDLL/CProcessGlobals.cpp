/*
 * Owns the shared helper objects (application context, user options, localised names, progress
 * bar) and offers common services: help, list conversion, free file names, logging, message boxes
 * and a shape test. The host is not kept here but read through the context at each use, and
 * construction already needs it for its language. The dispatch table at the end exposes part of
 * this to automation clients; the two converters and IsKSShape have no entry there.
 */
#include "CProcessGlobals.h"

#include "Automation/ClassRegistry.h"
#include "CAppContext.h"
#include "CLocNames.h"
#include "CProgressBar.h"
#include "CUserOptions.h"
#include "CorvaDLL/CorvaStrings.h"
#include "ShapeParser.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloShape.h"
#include "mCorva.h"
#include "mDialogGlobals.h"
#include "mGlobals.h"

namespace corva {
namespace {

constexpr const char* kHelpViewerClassId = "{FD440445-EE97-11D2-BCFC-00C04F79E8E8}";
constexpr std::int32_t kMaxPosition = 32767;  // text positions and counts are 16-bit

void ShowHelp(const ole::DispatchPtr& host, std::int32_t hWnd, std::int32_t topic,
              const std::string& helpFile) {
  try {
    // The viewer takes its arguments by position: host, file, topic, window, which is not the
    // order of this function's parameters.
    const ole::DispatchPtr viewer = ole::CreateObject(kHelpViewerClassId);
    (void)ole::CallMethod(viewer, "ShowHelp",
                          {ole::Variant(host), ole::Variant(helpFile), ole::Variant(topic),
                           ole::Variant(hWnd), ole::Variant(""), ole::Variant(std::int32_t{0})});
  } catch (const std::exception&) {
    // Help is a courtesy: no message, no log.
  }
}

}  // namespace

// Members are initialised in declaration order, so context_ has to be declared ahead of the
// objects built from it. They read context_ because the parameter has been moved from.
CProcessGlobals::CProcessGlobals(CorvaContextRef context)
    : context_(std::move(context)),
      appContext_(std::make_shared<CAppContext>(context_)),
      userOptions_(std::make_shared<CUserOptions>(context_, ContextOf(context_).Host().Language())),
      locNames_(std::make_shared<CLocNames>()),
      progressBar_(std::make_shared<CProgressBar>()),
      helpFile_(LoadResString(str::kHelpFile)) {}

// Fixes the order of release. A reset gives up this object's share alone, so the options outlive
// it while someone else still holds them.
CProcessGlobals::~CProcessGlobals() {
  appContext_.reset();
  userOptions_.reset();  // writes the options back
  locNames_.reset();
  progressBar_.reset();
}

std::shared_ptr<tavlo::TavloApplication> CProcessGlobals::AppTavlo() const {
  return ContextOf(context_).TavloApp;
}

void CProcessGlobals::ShowHelpTopic(std::int32_t hWnd, std::int32_t topic) const {
  ShowHelp(AppTavlo(), hWnd, topic, helpFile_);
}

void CProcessGlobals::ShowHelpContents(std::int32_t hWnd) const {
  ShowHelp(AppTavlo(), hWnd, 0, helpFile_);
}

// The delimiter must be one character, as the scan resumes at q + 1. With a comma, "a,,b" gives a,
// an empty item and b, while "a," gives a alone. Empty text gives an empty collection and true; on
// false the collection keeps the items added so far.
bool CProcessGlobals::ConvertStringToCollection(const std::string& text, const std::string& delimiter,
                                                ole::CollectionPtr& collection) const {
  collection = std::make_shared<ole::Collection>();
  std::size_t p = 0;  // 0-based here; the positions callers see run from 1
  while (p < text.size()) {
    const std::size_t q = text.find(delimiter, p);
    const std::size_t end = q == std::string::npos ? text.size() : q;
    const std::size_t next = q == std::string::npos ? text.size() : q + 1;
    // A text of 32766 characters still passes, its last step giving 32767; with 32767 characters
    // the check fails before the final item is added.
    if (next + 1 > static_cast<std::size_t>(kMaxPosition)) return false;  // the position overflows
    try {
      collection->Add(ole::Variant(text.substr(p, end - p)));
    } catch (const std::exception&) {
      return false;
    }
    p = next;
  }
  return true;
}

// Items a and b become "a,b," and then "a,b". The early return for an empty collection keeps
// pop_back off an empty string. When an item fails to convert, text holds the ones before it.
bool CProcessGlobals::ConvertCollectionToString(const ole::Collection& collection, const std::string& delimiter,
                                                std::string& text) const {
  text.clear();
  if (collection.Count() == 0) return true;
  if (collection.Count() > kMaxPosition) return false;
  try {
    for (const ole::Variant& item : collection) text += item.ToString() + delimiter;
  } catch (const std::exception&) {
    return false;
  }
  text.pop_back();  // the trailing one-character delimiter
  return true;
}

// The path is joined as it stands, so it must bring its closing separator. With Plan1.kxa and
// Plan3.kxb present, base Plan gives Plan2, without path or extension. Nothing is created, so the
// name is not reserved.
std::string CProcessGlobals::GetFreeFilename(const std::string& path, const std::string& defaultFile) const {
  const winsys::FileSystem files;
  for (std::int32_t n = 1;; ++n) {
    if (n > kMaxPosition) ole::Raise(ole::rt::kOverflow, "CProcessGlobals::GetFreeFilename");
    const std::string name = defaultFile + std::to_string(n);
    if (files.ListDirectory(path + name + ".kx*").empty()) return name;
  }
}

void CProcessGlobals::LogItem(std::int32_t logType, std::string_view logText, std::string_view logDetails) const {
  // Without the qualifier the name would find this method, which would call itself without end.
  corva::LogItem(logType, logText, logDetails);
}

std::int32_t CProcessGlobals::LogMsgBox(const std::string& prompt, std::int32_t& buttons, const std::string& title,
                                        const std::string& helpFile, std::int32_t context) const {
  if ((buttons & kMbSetForeground) == 0) buttons |= kMbSetForeground;
  return SystemMessageBox(prompt, buttons, title, helpFile, context);
}

// The quick test needs only the PID prefix, and shorter or empty data simply compares unequal; the
// other relies on the parser finding a non-zero shape type.
bool CProcessGlobals::IsKSShape(const std::shared_ptr<tavlo::TavloShape>& shape, bool verifyWithShapeType) const {
  const std::string data3 = Require(shape)->Data3();
  if (!verifyWithShapeType) return data3.compare(0, 3, "PID") == 0;
  ShapeParser parser;
  parser.SetData3(data3);
  return parser.ShapeType() != 0;
}

void CProcessGlobals::BuildDispatchTable(ole::DispatchTable<CProcessGlobals>& t) {
  using ole::Variant;
  t.Property("AppTavlo", [](CProcessGlobals& self, auto) { return Variant(ole::DispatchPtr(self.AppTavlo())); })
      .Property("AppContext", [](CProcessGlobals& self, auto) { return Variant(self.AppContext()); })
      .Property("UserOptions", [](CProcessGlobals& self, auto) { return Variant(self.UserOptions()); })
      .Property("LocNames", [](CProcessGlobals& self, auto) { return Variant(self.LocNames()); })
      .Property("ProgressBar", [](CProcessGlobals& self, auto) { return Variant(self.ProgressBar()); })
      .Method("ShowHelpTopic",
              [](CProcessGlobals& self, std::span<Variant> a) {
                ole::RequireArgs(a, 2);
                self.ShowHelpTopic(a[0].ToInt32(), a[1].ToInt32());
                return Variant();
              })
      .Method("ShowHelpContents",
              [](CProcessGlobals& self, std::span<Variant> a) {
                ole::RequireArgs(a, 1);
                self.ShowHelpContents(a[0].ToInt32());
                return Variant();
              })
      .Method("GetFreeFilename",
              [](CProcessGlobals& self, std::span<Variant> a) {
                ole::RequireArgs(a, 2);
                return Variant(self.GetFreeFilename(a[0].ToString(), a[1].ToString()));
              })
      .Method("LogItem",
              [](CProcessGlobals& self, std::span<Variant> a) {
                ole::RequireArgs(a, 3);
                self.LogItem(a[0].ToInt32(), a[1].ToText(), a[2].ToText());
                return Variant();
              })
      .Method("LogMsgBox", [](CProcessGlobals& self, std::span<Variant> a) {
        ole::RequireArgs(a, 2);
        // LogMsgBox changes buttons through a reference, so the value needs a local that is stored
        // back after the call. Title, help file and context may be left out and then become empty
        // text or 0.
        std::int32_t buttons = a[1].ToInt32();
        const std::int32_t answer = self.LogMsgBox(a[0].ToString(), buttons, ole::Arg(a, 2).IsMissing() ? "" : a[2].ToString(),
                                                   ole::Arg(a, 3).IsMissing() ? "" : a[3].ToString(),
                                                   ole::Arg(a, 4).IsMissing() ? 0 : a[4].ToInt32());
        a[1] = Variant(buttons);  // by reference
        return Variant(answer);
      });
}

}  // namespace corva
