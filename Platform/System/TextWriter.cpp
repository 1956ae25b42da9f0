/*
 * Writes a file through a buffered C stream opened in binary mode, so bytes and CR LF pairs are
 * passed on untranslated. The constructor checks the name before opening, the write methods refuse
 * a closed stream, and Close reports failures that buffering had delayed. A second Close does
 * nothing.
 */
#include "TextWriter.h"

#include <cerrno>
#include <system_error>

#include "FileError.h"

namespace winsys {

TextWriter::TextWriter(std::string_view path) : path_(path) {
  constexpr std::string_view source = "TextWriter::Open";
  CheckNewName(source, path);
  file_.reset(std::fopen(path_.c_str(), "wb"));
  if (!file_)
    RaiseFileError(std::error_code(errno, std::generic_category()), source, path_,
                   ole::rt::kPathNotFound);
}

TextWriter::~TextWriter() = default;

void TextWriter::WriteLine(std::string_view line) {
  constexpr std::string_view source = "TextWriter::WriteLine";
  if (!file_) RaiseFileError(ole::rt::kBadFileName, source, path_);
  if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() ||
      std::fwrite("\r\n", 1, 2, file_.get()) != 2)
    RaiseFileError(ole::rt::kDeviceIO, source, path_);
}

void TextWriter::Write(std::string_view text) {
  constexpr std::string_view source = "TextWriter::Write";
  if (!file_) RaiseFileError(ole::rt::kBadFileName, source, path_);
  if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size())
    RaiseFileError(ole::rt::kDeviceIO, source, path_);
}

void TextWriter::Close() {
  if (!file_) return;
  std::FILE* file = file_.release();
  // The error flag must be read before fclose ends the stream; it keeps an earlier failed write
  // from being lost when the final flush succeeds.
  const bool failed = std::ferror(file) != 0;
  if (std::fclose(file) != 0 || failed)
    RaiseFileError(ole::rt::kDeviceIO, "TextWriter::Close", path_);
}

}  // namespace winsys
