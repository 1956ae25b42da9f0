/*
 * Classifies a caught failure into an error kind, and from the kind picks the message text and
 * icon for a log entry and a box. ReportCurrentException does this for a caller's own catch block,
 * while RunReported wraps a whole body and decides whether its failure counts as handled. Both log
 * before the box opens, and logging needs the exception still to be the current one.
 */
#include "Panely/Frame/UIErrorKind.h"

#include <new>

#include "Automation/AutomationError.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/MessageBox.h"
#include "Panely/Frame/mResources.h"
#include "Panely/Frame/oleexception.h"
#include "Panely/PanelyStrings.h"

namespace panely {
namespace {

constexpr std::uint32_t kIconStop = 0x10;
constexpr std::uint32_t kIconExclamation = 0x30;

}  // namespace

std::int32_t MessageRowOf(std::int32_t kind) {
  switch (kind) {
    case kUIErrorUnknown:
      return str::kUnknownFailure;
    case kUIErrorMenuUpdate:
      return str::kMenuUpdateFailure;
    case kUIErrorOle:
      return str::kOleFailure;
    case kUIErrorMemory:
      return str::kMemoryFailure;
    case kUIErrorDatabase:
      return str::kDatabaseFailure;
    default:
      return str::kProjectDllFailure;
  }
}

std::uint32_t IconOf(std::int32_t kind) {
  return kind == kUIErrorUnknown ? kIconStop : kIconExclamation;
}

void ShowErrorMessage(forms::Hwnd owner, forms::Instance module, std::int32_t kind) {
  const auto text = LoadString(module, MessageRowOf(kind));
  const auto title = LoadString(module, str::kSolutionName);
  // Without its text or title in the given module no box appears, and the caller is not told.
  if (!text || !title) return;
  (void)forms::MessageBoxOwned(owner, *text, *title, IconOf(kind));
}

void LogCurrentException(const corva::CProcessGlobals* globals, std::string_view source,
                         std::int32_t kind) {
  if (globals == nullptr) return;
  // The text comes from this library's own module, whatever module the box uses; if it is missing,
  // kind 6 is logged as "UIErrorKind 6".
  const std::string text = LoadString(ModuleInstance(), MessageRowOf(kind))
                               .value_or("UIErrorKind " + std::to_string(kind));
  globals->LogItem(corva::KSLogTypeError, text,
                   std::string(source) + "\r\n" + ole::CurrentCauseLines());
}

void ReportCurrentException(const corva::CProcessGlobals* globals, std::string_view source,
                            forms::Hwnd owner, forms::Instance module) {
  const std::int32_t kind = KindOfCurrentException();
  LogCurrentException(globals, source, kind);
  ShowErrorMessage(owner, module, kind);
}

std::int32_t KindOfCurrentException() {
  try {
    // Rethrows to sort by type, so it may run only inside a catch block: with no exception being
    // handled this ends the program. The derived types stand before ole::AutomationError, which
    // would otherwise take them.
    throw;
  } catch (const UIError& e) {
    return e.Kind();
  } catch (const oleexception&) {
    return kUIErrorOle;
  } catch (const DispatchException&) {
    return kUIErrorDatabase;
  } catch (const ole::AutomationError&) {
    return kUIErrorOle;
  } catch (const std::bad_alloc&) {
    return kUIErrorMemory;
  } catch (...) {
    return kUIErrorUnknown;
  }
}

bool RunReported(const std::function<forms::Hwnd()>& owner, forms::Instance module,
                 const corva::CProcessGlobals* globals, std::string_view source,
                 const std::function<bool()>& body) {
  // Called inside the handlers below, so the failure is still the one handled.
  const auto report = [&](std::int32_t kind) {
    LogCurrentException(globals, source, kind);
    // The owner is asked for only on failure, so the box gets the window as it is then.
    ShowErrorMessage(owner(), module, kind);
  };
  try {
    return body();
  } catch (const UIError& e) {
    report(e.Kind());
    // True although the body failed: a UIError or a host failure counts as handled once reported,
    // while the last three handlers answer false.
    return true;
  } catch (const oleexception&) {
    report(kUIErrorOle);
    return true;
  } catch (const DispatchException&) {
    report(kUIErrorUnknown);  // no host failure: these handlers do not tell it apart
    return false;
  } catch (const ole::AutomationError&) {
    report(kUIErrorOle);
    return false;
  } catch (...) {
    report(kUIErrorUnknown);
    return false;
  }
}

}  // namespace panely
