// DocumentWriter: a document as the host's XML file. Elements come in a fixed
// order (document sheet, masters, pages, the stencils docked in its window;
// sections by number, rows by index, cells by column) so that two saves of
// the same document are the same bytes and files diff cleanly. Only rows in
// use are written; a cell carries its formula exactly as written and its
// value. The summary information and thumbnail travel as the base64 of their
// property set. Every text is written so that any XML 1.0 reader takes the
// file (XmlOut).
#pragma once

#include <string>

namespace tavlo {

class TavloDocument;

class DocumentWriter {
 public:
  static constexpr int kVersion = 3;  // the file format this host writes; it reads the older ones too
  // The first format whose texts carry the bytes XML cannot hold escaped
  // (ByteEscape); files of an older one hold them raw and still open.
  static constexpr int kFirstEscapingVersion = 2;
  // The first format whose object rows carry the present numbers; files of
  // an older one are renumbered as they are read (CellRenumbering).
  static constexpr int kFirstCellNumbersVersion = 3;

  static std::string ToXml(TavloDocument& doc);
  // Writes atomically; raises kErrorWriteFailed and leaves an existing file as it was on failure.
  static void Write(TavloDocument& doc, const std::string& path);
};

}  // namespace tavlo
