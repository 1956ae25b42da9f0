// ComponentNotice: what the Public group's commands 48 to 51 tell the rest
// of the system about one component: added (48), data changed (49),
// deleted (50), tag or status changed (51). Senders fill the named fields
// and send ToArray() as the command's DataVariant; receivers read it back
// with From(). Through the dispatcher the notice stays a one-dimensional
// array of texts from 0, numbers in decimal, in one of three layouts:
//
//   Full     category, datasheet, GUID, tag, multi-line tag, tag-lock flag,
//            status: the database's 48 and 51. A 51 that reports a status
//            only carries "-1" as multi-line tag and as tag-lock flag.
//   Brief    category, datasheet, GUID, tag, status: the database's 50, and
//            48, 50 and 51 from the dialogs library.
//   Changed  datasheet, GUID: the database's 49.
#pragma once

#include <cstdint>
#include <string>

#include "Automation/Variant.h"

namespace corva {

struct ComponentNotice {
  // Each layout is named by its length.
  enum class Layout { Full = 7, Brief = 5, Changed = 2 };

  // The text of a multi-line tag, and the value of a tag-lock flag, that a
  // status-only notice does not report.
  static constexpr const char* kNotReported = "-1";
  static constexpr std::int16_t kLockNotReported = -1;

  Layout Form = Layout::Full;
  std::string Category = {};
  std::string Datasheet = {};
  std::string Guid = {};
  std::string Tag = {};           // the tag in its single-line form
  std::string MultiLineTag = {};  // Full only
  std::int16_t TagLock = 0;  // Full only: 1 when the shape's text follows the tag format
  std::int32_t Status = 0;   // the component's status (or counter); not in Changed

  bool operator==(const ComponentNotice&) const = default;

  // The notice's texts as the command's DataVariant; a notice about to go
  // gives its texts over rather than copies.
  ole::Variant ToArray() const&;
  ole::Variant ToArray() &&;

  // The notice a command's DataVariant holds. Raises type mismatch (13) for
  // anything but a one-dimensional array of 2, 5 or 7 texts whose numbers
  // are decimal numbers, naming what is wrong.
  static ComponentNotice From(const ole::Variant& data);
  // The same, of the one layout the receiver reads: another layout raises too.
  static ComponentNotice From(const ole::Variant& data, Layout layout);
};

}  // namespace corva
