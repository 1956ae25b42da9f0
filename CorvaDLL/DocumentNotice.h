// DocumentNotice: what the Public group's commands 52 to 57 tell the rest
// of the system about one project document: added (52), closed (53),
// opened (54), removed (55), renamed (56), saved (57). Senders fill the
// named fields and send ToArray() as the command's DataVariant; receivers
// read it back with From(). Through the dispatcher the notice stays a
// one-dimensional array of texts from 0, the type in decimal, in one of
// three layouts:
//
//   Named             name, type: every notice but a rename (the project
//                     sends the bare name, the dialogs library the path).
//   Renamed           old name, new name, type: the dialogs library's 56.
//   RenamedWithPaths  old bare name, new bare name, type, old full name,
//                     new full name: the project's 56.
#pragma once

#include <cstdint>
#include <string>

#include "Automation/Variant.h"

namespace corva {

struct DocumentNotice {
  // Each layout is named by its length.
  enum class Layout { Named = 2, Renamed = 3, RenamedWithPaths = 5 };

  Layout Form = Layout::Named;
  std::string Name = {};          // the document's name; a rename's old name
  std::string NewName = {};       // a rename's new name
  std::int32_t Type = 0;     // the document type (pidDocumentTypes)
  std::string FullName = {};      // RenamedWithPaths: the old full name
  std::string NewFullName = {};   // RenamedWithPaths: the new full name

  bool operator==(const DocumentNotice&) const = default;

  // The notice's texts as the command's DataVariant.
  ole::Variant ToArray() const;

  // The notice a command's DataVariant holds. Raises type mismatch (13) for
  // anything but a one-dimensional array of 2, 3 or 5 texts whose type is a
  // decimal number, naming what is wrong.
  static DocumentNotice From(const ole::Variant& data);
  // The same, of the one layout the receiver reads: another layout raises too.
  static DocumentNotice From(const ole::Variant& data, Layout layout);
};

}  // namespace corva
