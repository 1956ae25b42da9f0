/*
 * Exercises TextWriter against real files in a temporary home and compares the bytes that reach
 * the disk. The cases cover CR LF line ends, truncation of an existing file, closing by call or by
 * destructor, and the error numbers raised when opening, writing or flushing fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Automation/AutomationError.h"
#include "System/TestHome.h"
#include "System/TextWriter.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the CR LF pairs as they are on platforms that would translate them.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TextWriter, WritesEachLineWithCrLf) {
  winsys::TestHome home;
  const auto file = home.Path() / "list.txt";
  {
    winsys::TextWriter writer(file.string());
    writer.WriteLine("Tag\tSize");
    writer.WriteLine("");
    writer.WriteLine("P-101\t2\"  Grüße");
    writer.Close();
    EXPECT_FALSE(writer.IsOpen());
  }
  EXPECT_EQ(ReadFile(file), "Tag\tSize\r\n\r\nP-101\t2\"  Grüße\r\n");
}

TEST(TextWriter, EmptiesAnExistingFileAndClosesOnDestruction) {
  winsys::TestHome home;
  const auto file = home.Path() / "list.txt";
  std::ofstream(file) << "old content that is longer";
  {
    winsys::TextWriter writer(file.string());
    // The writer is not closed by hand: its destructor must flush this line before the file is
    // read back.
    writer.WriteLine("new");
  }
  EXPECT_EQ(ReadFile(file), "new\r\n");
}

TEST(TextWriter, OpenAndWriteFailuresRaiseRunTimeErrors) {
  winsys::TestHome home;
  const struct {
    std::string path;
    ole::ErrorNumber expected;
  } cases[] = {{(home.Path() / "no" / "list.txt").string(), ole::rt::kPathNotFound},
               {(home.Path() / "a*.txt").string(), ole::rt::kBadFileName},
               {home.Path().string(), ole::rt::kPathFileAccess}};
  for (const auto& c : cases) {
    try {
      winsys::TextWriter writer(c.path);
      ADD_FAILURE() << "opened " << c.path;
    } catch (const ole::AutomationError& error) {
      EXPECT_EQ(error.Number(), c.expected) << c.path;
    }
  }
  winsys::TextWriter writer((home.Path() / "ok.txt").string());
  writer.Close();
  EXPECT_THROW(writer.WriteLine("late"), ole::AutomationError);
}

TEST(TextWriter, FullDeviceIsReportedOnClose) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  winsys::TextWriter writer("/dev/full");
  try {
    // At 30 bytes a line with its CR LF this offers 300,000 bytes. The error may surface in a
    // WriteLine or only in Close, so both stand inside the try.
    for (int i = 0; i < 10000; ++i) writer.WriteLine("a line that fills the buffer");
    writer.Close();
    FAIL() << "a full device took every line";
  } catch (const ole::AutomationError& error) {
    EXPECT_EQ(error.Number(), ole::rt::kDeviceIO);
  }
}

}  // namespace
