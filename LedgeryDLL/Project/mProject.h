// mProject: what the classes of the project manager share: its failures
// (logged, then raised as 0x80040000 + message row with the source
// "cProject::" and the operation), its own message rows, folder texts in
// native form, and the one-line notices it posts about documents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Variant.h"
#include "CorvaDLL/DocumentNotice.h"

namespace ledgery {

class LedgeryContext;

// Line break of the message texts.
inline constexpr std::string_view kLineBreak = "\r\n";

// The message of a row, followed by a blank and the appended names when there are any.
std::string ProjectMessage(std::int32_t row, std::string_view appended = {});

// Logs the message with KSLogTypeError, the source "cProject::" + operation
// and the lines of the error that caused it as details, then raises it as the
// automation error of its row with that source, the message followed by the
// same lines as description (LedgeryContext::LogAndRaiseWithCause).
[[noreturn]] void RaiseProjectError(const LedgeryContext& context, std::int32_t row,
                                    std::string_view operation, std::string_view appended,
                                    const std::exception& cause);

// Runs an operation's body; any failure in it becomes the operation's own
// error, which carries the failure.
template <class Body>
auto Guarded(const LedgeryContext& context, std::int32_t row, std::string_view operation,
             std::string_view appended, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& e) {
    RaiseProjectError(context, row, operation, appended, e);
  }
}

// Whether a file the user did not choose may be replaced: true when nothing
// is at the path, else the user's answer to the overwrite question a save
// dialog asks ("<path> already exists." & CRLF & "Do you want to replace
// it?", Yes and No, No the default).
bool MayReplace(const LedgeryContext& context, std::string_view path);

// Texts of the rows the project manager adds (Project.strings); others come
// from the library's table.
std::string ProjectString(std::int32_t row);

// A folder text of the string table ("Solutions\Kesmar\") in native form,
// "/" for every backslash.
std::string NativePath(std::string_view text);
// The folder with one "/" at its end.
std::string WithSlash(std::string_view folder);
// Where "c:\My Documents\" points on this system: the user's home folder.
std::string DocumentsFolder();

// The notices go through the command handler of the library's context.
// Sends a document notice at once, with its comparison identifier; nothing
// without a command handler.
void NotifyDocument(const LedgeryContext& context, std::int32_t cmdNum,
                    std::string_view comparisonId, const corva::DocumentNotice& notice);
// Posts a command without data to run last (the refresh notices); nothing
// without a command handler.
void PostRefresh(const LedgeryContext& context, std::int32_t cmdNum);
// Queues the model build of a drawing: KSCmd_DrawingOpened with the path
// as comparison identifier and the document as data object.
void QueueDrawingOpened(const LedgeryContext& context, const std::string& path,
                        const ole::DispatchPtr& document);

}  // namespace ledgery
