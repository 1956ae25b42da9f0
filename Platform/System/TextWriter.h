// A text file written line by line, each line ended with CR LF (the line
// end the system's text files have always carried), or in pieces that carry their own
// line ends. The text is written as given (UTF-8). Closing reports data that could not be written.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace winsys {

class TextWriter {
 public:
  // Creates the file or empties an existing one. Raises 52 (a name no file can
  // have), 76 (its folder is not there), 70 (not allowed), 75 (a folder).
  explicit TextWriter(std::string_view path);
  ~TextWriter();  // closes quietly; call Close to hear of failures
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void WriteLine(std::string_view line);  // raises 52 when closed, 57 when the write fails
  void Write(std::string_view text);      // as WriteLine, without the line end
  void Close();                           // raises 57 when the data could not be written
  bool IsOpen() const { return file_ != nullptr; }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace winsys
