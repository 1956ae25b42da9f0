// The component and document notices as they travel through the dispatcher:
// each layout written as its texts and read back whole, and data that is no
// notice refused with an error that says what is wrong.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/ComponentNotice.h"
#include "CorvaDLL/DocumentNotice.h"

namespace corva::test {
namespace {

using Texts = std::vector<std::string>;
using CLayout = ComponentNotice::Layout;
using DLayout = DocumentNotice::Layout;

ole::Variant ArrayOf(const Texts& texts) { return ole::Variant(ole::SafeArray::OfStrings(texts)); }

// A notice goes as its texts from 0 and comes back whole, read in any
// layout and in its own.
template <class Notice>
void ExpectTravels(const Notice& notice, const Texts& texts) {
  // ToArray is called on the const notice here, which leaves it whole for the comparisons below;
  // only the temporary copy in the last check gives its texts up.
  const ole::Variant data = notice.ToArray();
  ASSERT_TRUE(data.IsArray());
  EXPECT_EQ(data.Array().LBound(), 0);
  EXPECT_EQ(data.Array().ToStrings(), texts);
  // Without a layout, From has the number of elements to tell by: 7 is full, 5 brief and 2 data
  // changed for a component, so no two layouts of one notice may share a length.
  EXPECT_EQ(Notice::From(data), notice);
  EXPECT_EQ(Notice::From(data, notice.Form), notice);
  // A notice about to go gives its texts over: the same texts.
  EXPECT_EQ(Notice(notice).ToArray().Array().ToStrings(), texts);
}

TEST(Notices, EveryLayoutTravelsAsItsTextsAndComesBackWhole) {
  // Rows without Form use the default layout, which writes seven texts. Numbers travel as decimal
  // text, the two not-reported marks both as -1, and a field the layout carries but the row leaves
  // out, such as the brief row's Tag, as an empty text.
  const std::tuple<const char*, ComponentNotice, Texts> components[] = {
      {"full",
       {.Category = "Equipment", .Datasheet = "Pump", .Guid = "{G}", .Tag = "P-1", .MultiLineTag = "P\r\n1",
        .TagLock = 1, .Status = 3},
       {"Equipment", "Pump", "{G}", "P-1", "P\r\n1", "1", "3"}},
      {"status only",
       {.Category = "Equipment", .Datasheet = "Pump", .Guid = "{G}", .Tag = "P-1",
        .MultiLineTag = ComponentNotice::kNotReported, .TagLock = ComponentNotice::kLockNotReported, .Status = 2},
       {"Equipment", "Pump", "{G}", "P-1", "-1", "-1", "2"}},
      {"brief",
       {.Form = CLayout::Brief, .Category = "Valves", .Datasheet = "Valves", .Guid = "{V}", .Status = -1},
       {"Valves", "Valves", "{V}", "", "-1"}},
      {"data changed", {.Form = CLayout::Changed, .Datasheet = "Pump", .Guid = "{G}"}, {"Pump", "{G}"}},
  };
  for (const auto& [name, notice, texts] : components) {
    SCOPED_TRACE(name);
    ExpectTravels(notice, texts);
  }
  // The type's place depends on the layout: second of two texts when named, third when renamed,
  // with the two full names following it in the five-text form.
  const std::tuple<const char*, DocumentNotice, Texts> documents[] = {
      {"named", {.Name = "Unit 100", .Type = 1}, {"Unit 100", "1"}},
      {"renamed", {.Form = DLayout::Renamed, .Name = "/p/B.kxd", .NewName = "/p/C.kxd", .Type = 7},
       {"/p/B.kxd", "/p/C.kxd", "7"}},
      {"renamed with paths",
       {.Form = DLayout::RenamedWithPaths, .Name = "B", .NewName = "C", .Type = 1, .FullName = "/p/B.kxd",
        .NewFullName = "/p/C.kxd"},
       {"B", "C", "1", "/p/B.kxd", "/p/C.kxd"}},
  };
  for (const auto& [name, notice, texts] : documents) {
    SCOPED_TRACE(name);
    ExpectTravels(notice, texts);
  }
}

// An array that starts at 1, as a script may build it, is read from its
// lower bound.
TEST(Notices, ANoticeIsReadFromItsLowerBound) {
  // The elements are numbered 1 and 2, so the GUID is at index 2; a reader that took index 1 for
  // the second text would return Pump.
  const ole::Variant data(ole::SafeArray::OfStrings({"Pump", "{G}"}, 1));
  EXPECT_EQ(ComponentNotice::From(data).Guid, "{G}");
}

TEST(Notices, DataThatIsNoNoticeIsRefusedWithWhatIsWrong) {
  ole::SafeArray matrix = ole::SafeArray::Matrix(0, 1, 0, 1);
  // Two elements is a valid length and element 0 is a text, so only the number in element 1 can
  // cause the refusal.
  ole::SafeArray number = ole::SafeArray::Vector(0, 1);
  number.Set(0, ole::Variant("Pump"));
  number.Set(1, ole::Variant(std::int32_t{7}));
  struct Case {
    const char* name;
    // Held as a callable so that the throw happens inside the loop's try block, not while the
    // table is being built.
    std::function<void()> read;
    std::string description;
  };
  // Five texts fit the brief layout, yet are refused when the caller asks for the full one. A
  // number must use up its whole text, so a trailing blank is as wrong as a word, and 70000 is
  // beyond even the 65535 that 16 bits can hold.
  const Case cases[] = {
      {"nothing", [] { (void)ComponentNotice::From(ole::Variant()); },
       "The component notice is not an array of texts."},
      {"a text", [] { (void)DocumentNotice::From(ole::Variant("Unit 100")); },
       "The document notice is not an array of texts."},
      {"two dimensions", [&] { (void)ComponentNotice::From(ole::Variant(matrix)); },
       "The component notice has 2 dimensions; it has one."},
      {"a number among the texts", [&] { (void)ComponentNotice::From(ole::Variant(number)); },
       "The component notice holds no text in element 1."},
      {"no component layout", [] { (void)ComponentNotice::From(ArrayOf({"a", "b", "c", "d"})); },
       "The component notice has 4 elements where 2, 5 or 7 are expected."},
      {"no document layout", [] { (void)DocumentNotice::From(ArrayOf({"a", "1", "b", "c"})); },
       "The document notice has 4 elements where 2, 3 or 5 are expected."},
      {"empty array", [] { (void)DocumentNotice::From(ArrayOf({})); },
       "The document notice has 0 elements where 2, 3 or 5 are expected."},
      {"another layout than the receiver's",
       [] { (void)ComponentNotice::From(ArrayOf({"Valves", "Valves", "{V}", "", "0"}), CLayout::Full); },
       "The component notice has 5 elements where 7 are expected."},
      {"a status that is no number",
       [] { (void)ComponentNotice::From(ArrayOf({"Valves", "Valves", "{V}", "", "two"})); },
       "The component notice gives \"two\" as its status, which is not a number of its range."},
      {"a number with more after it",
       [] { (void)ComponentNotice::From(ArrayOf({"Valves", "Valves", "{V}", "", "2 "})); },
       "The component notice gives \"2 \" as its status, which is not a number of its range."},
      {"a tag-lock flag past 16 bits",
       [] { (void)ComponentNotice::From(ArrayOf({"E", "Pump", "{G}", "P-1", "P-1", "70000", "3"})); },
       "The component notice gives \"70000\" as its tag-lock flag, which is not a number of its range."},
      {"an empty document type", [] { (void)DocumentNotice::From(ArrayOf({"Unit 100", ""})); },
       "The document notice gives \"\" as its document type, which is not a number of its range."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.read();
      // Reached only when the read returns, so data wrongly accepted fails the test instead of
      // passing unnoticed.
      ADD_FAILURE() << "read as a notice";
    } catch (const ole::AutomationError& e) {
      // Every refusal carries the same error number; the description alone tells the cases apart.
      EXPECT_EQ(e.Number(), ole::rt::kTypeMismatch);
      EXPECT_EQ(e.Description(), c.description);
    }
  }
}

}  // namespace
}  // namespace corva::test
