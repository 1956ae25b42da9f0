/*
 * Maps a failure to an error kind, and the kind to a message text and icon for a box. RunReported
 * wraps a body so that its exceptions end in such a box and a bool; KindOfCurrentException serves
 * handlers that need only the kind.
 */
#include "Panely/Common/UIErrorKind.h"

#include <new>

#include "Automation/AutomationError.h"
#include "Forms/MessageBox.h"
#include "Panely/Common/mResources.h"
#include "Panely/Common/oleexception.h"

namespace panely {
namespace {

constexpr std::uint32_t kIconStop = 0x10;
constexpr std::uint32_t kIconExclamation = 0x30;

}  // namespace

std::int32_t MessageRowOf(std::int32_t kind) {
  switch (kind) {
    case kUIErrorUnknown:
      return 92;
    case kUIErrorMenuUpdate:
      return 100;
    case kUIErrorOle:
      return 104;
    case kUIErrorMemory:
      return 105;
    case kUIErrorDatabase:
      return 98;
    default:
      return 102;
  }
}

std::uint32_t IconOf(std::int32_t kind) {
  return kind == kUIErrorUnknown ? kIconStop : kIconExclamation;
}

void ShowErrorMessage(forms::Hwnd owner, forms::Instance module, std::int32_t kind) {
  const auto text = LoadString(module, MessageRowOf(kind));
  const auto title = LoadString(module, kStringSolutionName);
  // Both texts must load before a box appears; otherwise the failure passes without one.
  if (!text || !title) return;
  (void)forms::MessageBoxOwned(owner, *text, *title, IconOf(kind));
}

std::int32_t KindOfCurrentException() {
  try {
    // Rethrows the exception in flight so that the handlers below can sort it by type. With no
    // exception being handled, this throw ends the program through std::terminate.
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
                 const std::function<bool()>& body) {
  try {
    return body();
  } catch (const UIError& e) {
    ShowErrorMessage(owner(), module, e.Kind());
    return true;
  } catch (const oleexception&) {
    ShowErrorMessage(owner(), module, kUIErrorOle);
    return true;
  } catch (const ole::AutomationError&) {
    ShowErrorMessage(owner(), module, kUIErrorOle);
    return false;
  } catch (...) {
    // Coarser than KindOfCurrentException: std::bad_alloc is kind 8 there but lands here as kind
    // 0.
    ShowErrorMessage(owner(), module, kUIErrorUnknown);
    return false;
  }
}

}  // namespace panely
