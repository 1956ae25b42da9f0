// Error numbers the host raises. Two of them are compared by the system
// (file not found on open, stencil or master missing); the others are the
// host's own "a failure" and only need to be clear.
#pragma once

#include "Automation/AutomationError.h"

namespace tavlo {

constexpr ole::ErrorNumber kErrorFileNotFound = ole::ToErrorNumber(0x86DB09C6u);   // open of a missing file
constexpr ole::ErrorNumber kErrorMasterMissing = ole::ToErrorNumber(0x86DB089Eu);  // stencil or master missing
constexpr ole::ErrorNumber kErrorNoSuchCell = ole::ToErrorNumber(0x86DB0C8Bu);     // cell name or address absent
constexpr ole::ErrorNumber kErrorNoSuchRow = ole::ToErrorNumber(0x86DB0C8Cu);      // section row absent
constexpr ole::ErrorNumber kErrorNoSuchSection = ole::ToErrorNumber(0x86DB0C8Du);  // section absent
constexpr ole::ErrorNumber kErrorNotFound = ole::ToErrorNumber(0x86DB03E8u);       // collection item absent
constexpr ole::ErrorNumber kErrorDeleted = ole::ToErrorNumber(0x86DB0BC2u);        // object was deleted or closed
constexpr ole::ErrorNumber kErrorLocked = ole::ToErrorNumber(0x86DB0BC5u);         // refused by a lock cell
constexpr ole::ErrorNumber kErrorBadFile = ole::ToErrorNumber(0x86DB0A00u);        // document file malformed
constexpr ole::ErrorNumber kErrorWriteFailed = ole::ToErrorNumber(0x86DB0A01u);    // document file not written
constexpr ole::ErrorNumber kErrorInvalidState = ole::ToErrorNumber(0x86DB0BB9u);   // not allowed now
constexpr ole::ErrorNumber kErrorBadFormula = ole::ToErrorNumber(0x86DB0BB8u);     // formula text does not parse
constexpr ole::ErrorNumber kErrorHeldOpen = ole::ToErrorNumber(0x80030020u);       // shared access refused

}  // namespace tavlo
