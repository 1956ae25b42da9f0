// The shared services: the objects they own, splitting and joining delimited
// texts, a free file name in a real folder, the message box, the
// engineering-shape test and the help.
#include <gtest/gtest.h>

#include <fstream>

#include "Automation/Collection.h"
#include "CoreFixture.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CProgressBar.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/CorvaContext.h"
#include "Forms/MessageBox.h"
#include "ShapeData.h"
#include "System/HelpViewer.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace corva::test {
namespace {

using Texts = std::vector<std::string>;

// Each test gets its own core, and globals is taken from it only after MakeServices has run,
// because the tests reach the services through core->Globals.
class SharedServicesTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    MakeServices();
    globals = core->Globals;
  }
  // Turns each item into text in collection order, so a whole result can be compared with a Texts
  // list in one check, whatever variant type the items hold.
  static Texts ItemsOf(const ole::Collection& collection) {
    Texts items;
    for (const ole::Variant& item : collection) items.push_back(item.ToString());
    return items;
  }
  std::shared_ptr<CProcessGlobals> globals;
};

TEST_F(SharedServicesTest, OwnsOneOfEachServiceAndHandsOutTheHost) {
  EXPECT_EQ(globals->AppTavlo(), host);
  ASSERT_TRUE(globals->AppContext() && globals->UserOptions() && globals->LocNames() &&
              globals->ProgressBar());
  // Each getter is called twice and the pointers compared: one that built a new object on every
  // call would fail here.
  EXPECT_EQ(globals->AppContext(), globals->AppContext());
  EXPECT_EQ(globals->UserOptions(), globals->UserOptions());
  EXPECT_EQ(globals->AppContext()->WindowCount(), 0);
  EXPECT_FALSE(globals->AppContext()->ExplorerWinVisible());
}

struct SplitCase {
  const char* text;
  const char* delimiter;
  Texts items;
};

TEST_F(SharedServicesTest, SplittingGivesNoEmptyLastItem) {
  // A delimiter closes the item before it, and a rest is added only when something is left. So
  // "one,two," gives two items and ",," gives two empty ones, one before each comma and none after
  // the last. With "<>" the search in "a<>b<>c" finds the "<" after "a" and goes on at ">", which
  // is why the next item is ">b".
  const SplitCase cases[] = {
      {"", ",", {}},
      {"one", ",", {"one"}},
      {"one,two", ",", {"one", "two"}},
      {"one,two,", ",", {"one", "two"}},
      {",two", ",", {"", "two"}},
      {"one,,three", ",", {"one", "", "three"}},
      {",,", ",", {"", ""}},
      {"a;b", ",", {"a;b"}},
      {"a<>b<>c",
       "<>",
       {"a", ">b", ">c"}},  // scanning resumes one character after the delimiter's first
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" at \"" + c.delimiter + "\"");
    auto collection = std::make_shared<ole::Collection>();
    // The leftover item shows that nothing the caller had in the collection gets into the result.
    collection->Add(ole::Variant("left over"));
    // This second reference keeps the old collection alive, so a new one cannot be given the same
    // address and the comparison below means something.
    auto given = collection;
    EXPECT_TRUE(globals->ConvertStringToCollection(c.text, c.delimiter, collection));
    EXPECT_NE(collection, given);  // always a new collection
    EXPECT_EQ(ItemsOf(*collection), c.items);
  }
}

TEST_F(SharedServicesTest, SplittingFailsWhereTheTextPositionsOverflow) {
  // Starts as null: the call makes the collection itself, so a caller need not supply one.
  ole::CollectionPtr collection;
  // Positions are limited to the signed 16-bit range, which ends at 32767. With 32766 characters
  // even the position just after the text still fits.
  const std::string fits(32766, 'x');
  EXPECT_TRUE(globals->ConvertStringToCollection(fits, ",", collection));
  EXPECT_EQ(collection->Count(), 1);
  // 32769 characters in all. The comma at position 2 is found and "a" is added before the rest of
  // the text leads past 32767.
  const std::string tooLong = "a," + std::string(32767, 'x');
  // The collection still holds the long item of the first call. After the failure it holds only
  // "a", so a caller gets a partial new result and not its old content.
  EXPECT_FALSE(globals->ConvertStringToCollection(tooLong, ",", collection));
  EXPECT_EQ(ItemsOf(*collection), Texts{"a"});  // what was split before stays
}

TEST_F(SharedServicesTest, JoiningLeavesNoDelimiterAtTheEnd) {
  ole::Collection two;
  two.Add(ole::Variant("one"));
  two.Add(ole::Variant(std::int32_t{2}));
  // The old text must be replaced and not added to; the empty collection below likewise clears the
  // text and still counts as success.
  std::string text = "old";
  EXPECT_TRUE(globals->ConvertCollectionToString(two, ";", text));
  EXPECT_EQ(text, "one;2");
  EXPECT_TRUE(globals->ConvertCollectionToString(ole::Collection(), ";", text));
  EXPECT_EQ(text, "");

  ole::Collection withObject;
  withObject.Add(ole::Variant(ole::DispatchPtr(globals)));  // not a text
  EXPECT_FALSE(globals->ConvertCollectionToString(withObject, ";", text));
  ole::Collection tooMany;
  // 32768 items is one more than a signed 16-bit count can hold, so the join fails although each
  // item is a plain text.
  for (int i = 0; i < 32768; ++i) tooMany.Add(ole::Variant("x"));
  EXPECT_FALSE(globals->ConvertCollectionToString(tooMany, ",", text));
}

TEST_F(SharedServicesTest, AFreeFileNameSkipsDrawingsStencilsAndTemplates) {
  const auto folder = home.Path() / "drawings";
  std::filesystem::create_directories(folder);
  // Folder and base name are passed as separate texts, and the folder is given with its closing
  // separator. The name that comes back has neither folder nor extension.
  const std::string path = folder.string() + "/";
  EXPECT_EQ(globals->GetFreeFilename(path, "Drawing"), "Drawing1");
  // Numbers 1, 2 and 4 are taken by a drawing, a stencil and a template. The .txt file does not
  // count, so 3 is the first free number.
  for (const char* name : {"Drawing1.kxd", "Drawing2.kxs", "Drawing3.txt", "Drawing4.kxt"})
    std::ofstream(folder / name) << "x";
  EXPECT_EQ(globals->GetFreeFilename(path, "Drawing"), "Drawing3");
  // Now 3 is taken too and 4 still belongs to the template, so the search goes on to 5.
  std::ofstream(folder / "Drawing3.kxd") << "x";
  EXPECT_EQ(globals->GetFreeFilename(path, "Drawing"), "Drawing5");
}

TEST_F(SharedServicesTest, TheMessageBoxAlwaysComesToTheForeground) {
  std::int32_t buttons = 4;  // Yes and No
  driver->OnMessage("", forms::vbNo);
  // 7 is the No button and 6, returned by the next call, is Yes: the prepared answer serves one
  // box only.
  EXPECT_EQ(globals->LogMsgBox("Delete the fields?", buttons, "Kesmar", "", 0), 7);
  EXPECT_EQ(buttons, 0x10004);  // the caller's variable holds the new value
  EXPECT_EQ(globals->LogMsgBox("Again?", buttons, "Kesmar", "", 0), 6);
  // The foreground flag 0x10000 is combined as a bit: 4 becomes 0x10004, and a second call with
  // the same variable leaves it there. Adding it instead would give 0x20004.
  EXPECT_EQ(buttons, 0x10004);
  ASSERT_EQ(MessageBoxes().size(), 2u);
  EXPECT_EQ(MessageBoxes()[0].style, 0x10004);
  EXPECT_EQ(MessageBoxes()[0].prompt, "Delete the fields?");
  EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
}

TEST_F(SharedServicesTest, EngineeringShapesAreKnownByTheirShapeData) {
  RegisterShapeParser();
  auto page = host->Documents()->Add("")->PageList().front();
  // One shape data string with the answer expected from each form of the test: the quick one, and
  // the one that also wants a known shape type.
  struct Case {
    const char* what;
    std::string data3;
    bool quick;     // VerifyWithShapeType false
    bool verified;  // true
  };
  // The quick form goes by the upper-case "PID" at the start, so the bare prefix passes and "pid6"
  // fails even with a valid remainder. The verified form also needs a shape type it knows, such as
  // 1 or 3 here; type 0 is refused.
  const Case cases[] = {
      {"a valve", Data3(1, "{A}"), true, true},
      {"an annotation", Data3(3, "{B}"), true, true},
      {"\"PID\" and no known shape type", Data3(0, ""), true, false},
      {"\"PID\" alone", "PID", true, false},
      {"lower case", "pid6" + Data3(1, "{C}").substr(4), false, false},
      {"nothing", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new shape for each case, so no data of the case before can influence the answer.
    auto shape = page->DrawRectangle(0, 0, 1, 1);
    shape->SetData3(c.data3);
    EXPECT_EQ(globals->IsKSShape(shape, false), c.quick);
    EXPECT_EQ(globals->IsKSShape(shape, true), c.verified);
  }
}

TEST_F(SharedServicesTest, HelpGoesToTheHelpComponentOrNowhere) {
  // Registration is shared by the whole process, so the test sets the state it needs and does not
  // rely on what ran before.
  winsys::HelpViewer::Unregister();
  globals->ShowHelpTopic(12, 4005);  // no help component: nothing, and nothing raised
  const std::size_t logged = Log().size();
  winsys::HelpViewer::Register();
  winsys::HelpViewer::ClearRequests();
  globals->ShowHelpTopic(12, 4005);
  globals->ShowHelpContents(14);
  // The request carries the topic before the caller's first argument: (12, 4005) arrives as 4005,
  // 12. The contents are asked for as topic 0.
  EXPECT_EQ(winsys::HelpViewer::Requests(),
            (std::vector<winsys::HelpRequest>{{"Tav_KSH.chm", 4005, 12}, {"Tav_KSH.chm", 0, 14}}));
  winsys::HelpViewer::Unregister();
  EXPECT_EQ(Log().size(), logged);  // help logs nothing
}

}  // namespace
}  // namespace corva::test
