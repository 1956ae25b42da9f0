// Text and GUID helpers of the library. Narrow texts are UTF-8, as every
// text of the system; an automation text is the same UTF-8 text, so the
// conversions between them copy, and only the wide (UTF-16) form converts.
// GUIDs are the braced 38-character texts of ole::Guid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Automation/Guid.h"

namespace panely {

// An automation text as a new narrow copy; nothing for nothing.
std::optional<std::string> BstrToText(const std::string* text);
// A narrow text as a new automation text; no text gives an empty one.
// Answers whether a text was given.
[[nodiscard]] bool TextToBstr(const char* text, std::string& out);
// A narrow text as a wide one; false for no text or a text that is not
// valid UTF-8 (a stray, overlong or truncated sequence, a surrogate, a
// character past U+10FFFF), and out is left empty then.
[[nodiscard]] bool TextToWide(const char* text, std::u16string& out);

// The decimal number at the start of a text (an optional sign, then
// digits), 0 when there is none; a number past 32 bits is cut to its limit.
std::int32_t LeadingNumber(std::string_view text);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string GuidToText(const ole::Guid& guid);
// A braced GUID text; nothing for a text that is not one. GUID keys are
// ordered by ole::GuidLess.
std::optional<ole::Guid> TextToGuid(std::string_view text);

}  // namespace panely
