/*
 * Checks how a failure is written out as number, source and description lines, and how these lines
 * travel in the description of an error raised on top of it. Texts are compared whole, line ends
 * included. Caught turns a raised error into a value, so that one level's error can be handed to
 * the next as its cause.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Automation/AutomationError.h"

namespace {

using ole::AutomationError;

// The error `call` raises; an error numbered -1 when it raises none.
template <class Call>
AutomationError Caught(Call&& call) {
  // Only automation errors are caught; another exception passes through and fails the test.
  try {
    call();
  } catch (const AutomationError& e) {
    return e;
  }
  return AutomationError(-1, "", "nothing raised");
}

TEST(CauseLines, TellNumberSourceAndDescriptionOfAnyFailure) {
  struct Case {
    const char* what;
    // An exception_ptr lets one table mix exception types and keeps the real type of each.
    std::exception_ptr cause;
    std::string_view label;
    std::string lines;
  };
  // A failure that is no automation error shows number 0 and an empty source. A caller's label
  // replaces the last one exactly, spacing included.
  const Case cases[] = {
      {"an automation error",
       std::make_exception_ptr(AutomationError(3000, "Dao.Database", "the duty is locked")),
       ole::kDescriptionLabel,
       "Err.Number = 3000\r\nErr.Source = Dao.Database\r\nErr.Description = the duty is locked"},
      {"a standard text",
       std::make_exception_ptr(AutomationError(ole::rt::kSubscript, "Collection", "")),
       ole::kDescriptionLabel, "Err.Number = 9\r\nErr.Source = Collection\r\nErr.Description = "},
      {"a result code, in decimal",
       std::make_exception_ptr(AutomationError(ole::hr::kFail, "Host", "failed")),
       ole::kDescriptionLabel,
       "Err.Number = -2147467259\r\nErr.Source = Host\r\nErr.Description = failed"},
      {"no automation error", std::make_exception_ptr(std::runtime_error("bad file")),
       ole::kDescriptionLabel, "Err.Number = 0\r\nErr.Source = \r\nErr.Description = bad file"},
      {"a label of the caller's",
       std::make_exception_ptr(AutomationError(5, "TavloShape.InsertNamedRow", "injected")),
       "Err.Description= ",
       "Err.Number = 5\r\nErr.Source = TavloShape.InsertNamedRow\r\nErr.Description= injected"},
  };
  for (const Case& c : cases) {
    try {
      // Rethrowing makes the case the exception being handled. CurrentCauseLines gets no argument
      // and depends on that, so it is called inside the handler.
      std::rethrow_exception(c.cause);
    } catch (const std::exception& e) {
      EXPECT_EQ(ole::CauseLines(e, c.label), c.lines) << c.what;
      // The two calls below pass no label, so their text can match only in cases that use the
      // default one.
      if (c.label == ole::kDescriptionLabel) {
        EXPECT_EQ(ole::CurrentCauseLines(), c.lines) << c.what;
        EXPECT_EQ(ole::CauseDetails("CAssembly.Group", e), "CAssembly.Group\r\n" + c.lines)
            << c.what;
      }
    }
  }
  try {
    // An int carries no text to show, so a fixed wording is expected.
    throw 42;
  } catch (...) {
    EXPECT_EQ(ole::CurrentCauseLines(),
              "Err.Number = 0\r\nErr.Source = \r\nErr.Description = an unknown failure");
  }
}

TEST(CauseLines, DescriptionOfIsTheTextTheUserIsShown) {
  EXPECT_EQ(ole::DescriptionOf(AutomationError(5, "Source", "the text")), "the text");
  EXPECT_EQ(ole::DescriptionOf(std::runtime_error("plain")), "plain");
}

// A failure raised on through two members keeps every number and source on
// its way: each level's description is its text and then the lines of the
// level below it.
TEST(RaiseWithCause, KeepsTheNumbersOfEveryLevel) {
  const AutomationError database(3000, "Dao.Database", "the duty is locked");
  const AutomationError member = Caught([&] {
    ole::RaiseWithCause(ole::ObjectError(2537), "cLedgery::SetFieldValues",
                        "Unable to set field values.", database);
  });
  EXPECT_EQ(member.Number(), ole::ObjectError(2537));
  EXPECT_EQ(member.Source(), "cLedgery::SetFieldValues");
  EXPECT_EQ(
      member.Description(),
      "Unable to set field values.\r\n"
      "Err.Number = 3000\r\nErr.Source = Dao.Database\r\nErr.Description = the duty is locked");
  // Code that knows only std::exception must see the whole chain as well.
  EXPECT_STREQ(member.what(), member.Description().c_str());

  // The cause is now the member's error, whose description already holds the database lines, so
  // three levels appear in one text, outermost first.
  const AutomationError command = Caught([&] {
    ole::RaiseWithCause(ole::ObjectError(8105), "cDatasheet::Save", "The datasheet was not saved.",
                        member);
  });
  EXPECT_EQ(command.Number(), ole::ObjectError(8105));
  EXPECT_EQ(command.Source(), "cDatasheet::Save");
  EXPECT_EQ(
      command.Description(),
      "The datasheet was not saved.\r\n"
      "Err.Number = " +
          std::to_string(ole::ObjectError(2537)) +
          "\r\n"
          "Err.Source = cLedgery::SetFieldValues\r\n"
          "Err.Description = Unable to set field values.\r\n"
          "Err.Number = 3000\r\nErr.Source = Dao.Database\r\nErr.Description = the duty is locked");
}

}  // namespace
