// Feeds arbitrary bytes to the document reader. A file is either read whole
// or refused with the host's bad-file error; what was read must write out
// and dump (every cell evaluated) without fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Automation/AutomationError.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/DocumentReader.h"
#include "Tavlo/DocumentWriter.h"
#include "Tavlo/SheetDump.h"
#include "Tavlo/TavloDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = tavlo::TavloDocument::Create(nullptr, tavlo::DocumentType::kDrawing, 1);
  try {
    tavlo::DocumentReader::FromXml(*doc, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.kxd");
  } catch (const ole::AutomationError& error) {
    if (error.Number() != tavlo::kErrorBadFile) __builtin_trap();
    doc->MarkClosed();
    return 0;
  }
  (void)tavlo::DocumentWriter::ToXml(*doc);
  (void)tavlo::SheetDump::Of(*doc);
  doc->MarkClosed();
  return 0;
}
