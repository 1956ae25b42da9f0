// A session as the host runs it: modal moments answered by the script's
// handlers (or failing the session, naming what went unanswered), and
// solution documents that start their add-on when they are opened.
#include "Session/SessionHost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Forms/Core/Desktop.h"
#include "Forms/Core/ModalDriver.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/MessageBox.h"
#include "Forms/Native/NativeTabControl.h"
#include "Forms/Native/NativeTreeView.h"
#include "Forms/Windowing/WindowClass.h"
#include "Session/SolutionDocument.h"
#include "System/TestHome.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloEvents.h"
#include "Tavlo/TavloShape.h"

namespace {

using ole::Variant;

// A small dialog: a tag box and an OK button that hides the form.
class frmAskTag : public forms::Form {
 public:
  frmAskTag() : Form("frmAskTag") {}
  // Filled by the OK click and read by the caller once Show has returned, so the text box need not
  // be touched after the form is hidden.
  std::string answer;

 protected:
  void Build() override {
    Caption("Tag");
    auto text = Add<forms::TextBox>("txtTag");
    auto ok = Add<forms::CommandButton>("cmdOK");
    // The text is copied before Hide, because hiding ends the modal Show and the caller reads the
    // answer right after that.
    connection_ = ok->Click.Connect([this, text] {
      answer = text->Text();
      Hide();
    });
  }

 private:
  // Kept in a member so that the connection lives as long as the form, beyond the end of Build.
  forms::Connection connection_;
};

// What a system library does in front of the user, reachable from the script.
class Probe : public ole::Dispatchable<Probe> {
 public:
  std::string TypeName() const override { return "Probe"; }
  static void BuildDispatchTable(ole::DispatchTable<Probe>& t) {
    // Argument 0 is read without a count check, so a script has to pass the question.
    t.Method("Ask", [](Probe&, std::span<Variant> a) {
       return Variant(forms::MsgBox(a[0].ToString(), forms::vbYesNo | forms::vbQuestion, "Kesmar"));
     })
        .Method("Popup", [](Probe&, std::span<Variant>) {
          // A popup menu of "PaneWindow": two items, the second greyed, and a separator.
          forms::PopupMenuRequest request;
          request.owner = "PaneWindow";
          // The two items carry the numbers 1 and 2, and the separator carries 0. The driver's
          // answer is the number of the chosen item, or 0 when the handler chooses nothing, which
          // is what the popup test compares.
          request.items = {{"&Go to Drawing", "", 1, true}, {"", "", 0, true, false, true},
                           {"&Add to Project", "", 2, false}};
          return Variant(forms::Desktop::Instance().Driver().AnswerPopupMenu(request));
        })
        .Method("AskTag", [](Probe&, std::span<Variant>) {
          auto form = forms::Form::New<frmAskTag>();
          // Show returns only after the form is hidden, so a script's handler has to end the
          // dialog from inside this call. The answer is then copied out before Unload, while the
          // form's state is still there to read.
          form->Show(forms::vbModal);
          const std::string answer = form->answer;
          form->Unload();
          return Variant(answer);
        });
  }
};

// Each test gets its own host and its own home folder. The host is released in TearDown, before
// the home that holds the files it may have open. Some tests also release or replace the host
// themselves, which is fine because resetting an empty pointer does nothing.
class SessionHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<session::SessionHost>(session::SessionHost::Options{{TEST_ADDON_DIR}, {}});
    // Makes the modal calls above reachable from Lua as "probe". The global belongs to this host's
    // Lua state, so a test that builds a new host has to set it again.
    host->Lua().SetGlobal("probe", Variant(std::make_shared<Probe>()));
  }
  void TearDown() override { host.reset(); }
  winsys::TestHome home;
  std::unique_ptr<session::SessionHost> host;
};

TEST_F(SessionHostTest, MessageBoxIsAnsweredByTheScriptsHandler) {
  // The handler is registered first, since the box is answered while probe:Ask is still running.
  // Its text is only a part of the question, "delete the component" within "Do you want to delete
  // the component P-101?", and its 7 is the button returned, vbNo.
  host->RunCode("tavlo.OnMessage('delete the component', 7)\n"
                "answer = probe:Ask('Do you want to delete the component P-101?')");
  EXPECT_EQ(host->Lua().GetGlobal("answer").ToInt32(), forms::vbNo);
}

TEST_F(SessionHostTest, ModalFormIsAnsweredByTheScriptsHandler) {
  // The handler runs inside probe:AskTag. It types the tag and clicks OK, whose click handler
  // stores "P-101" and hides the form, so the modal call returns and the tag travels back to the
  // script as the method's result.
  host->RunCode("tavlo.OnDialog('frmAskTag', function(form)\n"
                "  tavlo.control(form, 'txtTag').Text = 'P-101'\n"
                "  tavlo.control(form, 'cmdOK'):UserClick()\n"
                "end)\n"
                "tag = probe:AskTag()");
  EXPECT_EQ(host->Lua().GetGlobal("tag").ToString(), "P-101");
}

TEST_F(SessionHostTest, UnansweredMomentsFailTheSessionNamingThem) {
  struct Case {
    const char* code;
    const char* named;
  };
  // All cases share one host, so their order matters: the dialog handler in the last case stays
  // registered, and the case that expects no handler for frmAskTag has to come before it. It also
  // shows that a failed run leaves the host able to run the next one.
  const Case cases[] = {
      {"probe:Ask('Save changes to Plant?')", "Save changes to Plant?"},
      {"probe:AskTag()", "frmAskTag"},
      // A handler that leaves its dialog open is as unanswered as none.
      {"tavlo.OnDialog('frmAskTag', function(form) end)\nprobe:AskTag()", "left it open"},
  };
  for (const Case& c : cases) {
    try {
      host->RunCode(c.code);
      ADD_FAILURE() << c.code << " should have failed the session";
    } catch (const session::ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST_F(SessionHostTest, AnXmlFileReadsAsTablesAndAMalformedOneFailsNamingIt) {
  const std::filesystem::path good = home.Path() / "sheet.xml";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the script reads it.
  std::ofstream(good) << "<sheet type=\"Valve\">\n  <section n=\"242\"><row i=\"0\" name=\"_HideTag\">"
                         "<cell c=\"0\" f=\"&quot;x&quot;\"/></row></section>\n  <note>a &amp; b</note>\n</sheet>\n";
  // The child tables count from 1, and the line breaks between elements do not count as children:
  // the sheet has 2, the section and the note. The entities come back decoded, so f reads as "x"
  // with its quotes and the note as a & b.
  host->RunCode("local s = tavlo.ReadXml('" + good.string() + "')\n"
                "local row = s.children[1].children[1]\n"
                "summary = s.name .. ' ' .. s.attributes.type .. ' ' .. #s.children .. ' ' .. row.attributes.name ..\n"
                "  ' ' .. row.children[1].attributes.f .. ' ' .. s.children[2].text");
  EXPECT_EQ(host->Lua().GetGlobal("summary").ToString(), "sheet Valve 2 _HideTag \"x\" a & b");

  const std::filesystem::path bad = home.Path() / "broken.xml";
  std::ofstream(bad) << "<sheet><section n=\"1\"></sheet>";
  // A file that cannot be opened has to fail in the same form as one that does not parse, with its
  // path and a byte position, so a script's author finds both the same way.
  for (const std::filesystem::path& path : {bad, home.Path() / "missing.xml"}) {
    try {
      host->RunCode("tavlo.ReadXml('" + path.string() + "')");
      ADD_FAILURE() << path << " should not read";
    } catch (const session::ScriptError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(path.string()), std::string::npos) << message;
      EXPECT_NE(message.find(" at byte "), std::string::npos) << message;
    }
  }
  // The loop above has already required this file to fail, so only the exact text is checked here.
  // The offset counts from 0: <sheet> takes 7 bytes and <section n="1"> takes 15, so the closing
  // tag starts at 22 and its name, after the two characters </, at 24.
  try {
    host->RunCode("tavlo.ReadXml('" + bad.string() + "')");
  } catch (const session::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("Start-end tags mismatch at byte 24"), std::string::npos) << e.what();
  }
}

TEST_F(SessionHostTest, SolutionDocumentsRunTheirAddonWhenMadeAndWhenOpened) {
  const std::string start = (home.Path() / "Start.kxt").string();
  const std::string drawing = (home.Path() / "Plant.kxd").string();
  {
    auto doc = host->App()->Documents()->Add("kxt");
    // The rows come first, because the cells given formulas below belong to them.
    for (const char* row : {"AddOnName", "AddOnArgs", "AddOnArgsOpen"})
      doc->OwnSheet()->InsertNamedRow(tavlo::kSectionUser, row, 0);
    // The inner quotes make the formula a string constant, so the cell's value is the plain text
    // Test Addon and not an expression to evaluate.
    doc->OwnSheet()->SetFormula(session::kAddOnNameCell, "\"Test Addon\"");
    doc->OwnSheet()->SetFormula(session::kAddOnArgsCell, "\"/LOAD=NEW\"");
    doc->OwnSheet()->SetFormula(session::kAddOnArgsOpenCell, "\"/LOAD=OPEN\"");
    doc->SaveAs(start);
    // The template is closed here so that the script starts from the saved file and not from a
    // document still open.
    doc->Close();
  }
  // A new document from the start template runs the add-on for a new document
  // and, saved, becomes a drawing that runs it for an opened one.
  host->RunCode("local d = app.Documents:Add('" + start + "')\n"
                "d:SaveAs('" + drawing + "')\n"
                "d:Close()\n"
                "app.Documents:Open('" + drawing + "')");

  // RTLD_NOLOAD gives a handle only when the library is already in the process, so a non-null
  // result also shows that the host loaded the add-on. It is the same instance the host called,
  // which is why its transcript holds the host's runs.
  void* addon = dlopen(TEST_ADDON_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(addon, nullptr);
  auto transcript = reinterpret_cast<const char* (*)()>(dlsym(addon, "TestAddonTranscript"));
  // The text is copied into a string before dlclose, since the characters belong to the library.
  // The close gives back only the reference taken by this dlopen.
  const std::string text = transcript();
  dlclose(addon);
  // The host adds /PATH to the arguments stored in the document. For the new document it is the
  // template's path, as the document has no file of its own yet, and for the opened one it is the
  // drawing's.
  const auto made = text.find("/LOAD=NEW,/PATH=" + start);
  const auto opened = text.find("/LOAD=OPEN,/PATH=" + drawing);
  // Both positions are checked on their own, because npos is the largest value: if the second run
  // were missing, the comparison of positions alone would still pass.
  EXPECT_NE(made, std::string::npos) << text;
  EXPECT_NE(opened, std::string::npos) << text;
  EXPECT_LT(made, opened);
}

TEST_F(SessionHostTest, HostIsIdleAfterEveryStatementOfTheSession) {
  struct IdleCounter : tavlo::TavloEvents {
    int idles = 0;
    void NoEventsPending(tavlo::TavloApplication&) override { ++idles; }
  };
  auto counter = std::make_shared<IdleCounter>();
  // The cookie is what Unadvise needs to find this listener again.
  const auto cookie = host->App()->Advise(counter);
  host->RunCode("local a = 1\nlocal b = 2\nlocal c = 3");
  // The closing idle moment has already been delivered when RunCode returns, so removing the
  // listener here loses none of the four counted below.
  EXPECT_TRUE(host->App()->Unadvise(cookie));
  // One idle moment before each of the three statements, and one when the session ends.
  EXPECT_EQ(counter->idles, 4);
}

TEST_F(SessionHostTest, SessionPicksAShapeMenuRowAndDoubleClicksReadingCellsByName) {
  // Row 0 of section 240 gets its caption in cell 0 and its action in cell 3. Picking the row
  // evaluates cell 3, which turns User._HideTag from 0 to its opposite. The double click evaluates
  // EventDblClick, whose SETF puts 5 into User._Action. The formula texts are read right after
  // each step, and members are called with a colon and with a dot, as both have to work.
  host->RunCode(
      "local page = app.Documents:Add('').Pages(1)\n"
      "shape = page:DrawRectangle(1, 1, 2, 2)\n"
      "shape:InsertNamedRow(242, '_Action', 0)\n"
      "shape:InsertNamedRow(242, '_HideTag', 0)\n"
      "shape:CellByName('User._Action').Formula = '0'\n"
      "shape:CellByName('User._HideTag').Formula = '0'\n"
      "shape:InsertRow(240, 0, 0)\n"
      "shape:CellAt(240, 0, 0).Formula = '\"Hide Tag\"'\n"
      "shape:CellAt(240, 0, 3).Formula = 'SETF(GetRef(User._HideTag),NOT(User._HideTag))'\n"
      "shape.CellByName('EventDblClick').Formula = '=SETF(\"User._Action\",5)'\n"
      "picked = tavlo.PickShapeMenu(shape, 0)\n"
      "hidden = shape:CellByName('User._HideTag').Formula\n"
      "tavlo.DoubleClick(shape)\n"
      "action = shape:CellByName('User._Action').Value\n"
      "pinX = shape:CellByName('PinX').Formula\n"
      "pinXAt = shape:CellAt(1, 1, 0).Formula\n"
      "has, hasNot = shape:HasCell('User._HideTag'), shape.HasCell('User._Nope')\n"
      "local ok, err = pcall(function() return shape:CellAt(1, 0, 0) end)\n"
      "noCell = err.description\n"
      "ok, err = pcall(tavlo.PickShapeMenu, shape, 7)\n"
      "noRow = err.description\n"
      "ok, err = pcall(tavlo.DoubleClick, 'Sheet.1')\n"
      "notAShape = tostring(err)");
  session::LuaBridge& lua = host->Lua();
  EXPECT_TRUE(lua.GetGlobal("picked").ToBool());
  // NOT of 0 is stored as a formula, so the cell reads back as the text TRUE and not as a number.
  EXPECT_EQ(lua.GetGlobal("hidden").ToString(), "TRUE");
  EXPECT_EQ(lua.GetGlobal("action").ToInt32(), 5);
  // PinX is the middle of the rectangle drawn from 1 to 2, (1 + 2) / 2 = 1.5. The address (1, 1,
  // 0) names the same cell, so both reads have to agree.
  EXPECT_EQ(lua.GetGlobal("pinX").ToString(), "1.5");
  EXPECT_EQ(lua.GetGlobal("pinXAt").ToString(), "1.5");
  EXPECT_TRUE(lua.GetGlobal("has").ToBool());
  EXPECT_FALSE(lua.GetGlobal("hasNot").ToBool());
  // The address reaches the host as written, and the host answers for it.
  EXPECT_NE(lua.GetGlobal("noCell").ToString().find("(1, 0, 0)"), std::string::npos);
  // PickShapeMenu looks for the action cell of the row it is given, so row 7, which was never
  // inserted, fails as cell (240, 7, 3).
  EXPECT_NE(lua.GetGlobal("noRow").ToString().find("(240, 7, 3)"), std::string::npos);
  // A string in place of the shape is stopped by Lua's own argument check. That error is read with
  // tostring, while the two before it are object errors with a description.
  EXPECT_NE(lua.GetGlobal("notAShape").ToString().find("userdata expected"), std::string::npos);
}

// A script sees the stencils a drawing's file docked in the window it opens with.
TEST_F(SessionHostTest, ADrawingOpenedFromAScriptBringsItsDockedStencils) {
  const std::string folder = home.Path().string() + "/";
  // The stencil is saved and closed, then opened again beside the new drawing, so the drawing's
  // file records it as docked. Both are closed before the drawing is opened alone; otherwise the
  // stencil could still be open from before and the test would prove nothing about the file.
  host->RunCode(
      "local stencil = app.Documents:Add('kxs')\n"
      "stencil:SaveAs('" + folder + "Forms.kxs')\n"
      "stencil:Close()\n"
      "local drawing = app.Documents:Add('')\n"
      "app.Documents:OpenWithFlags('" + folder + "Forms.kxs', 4)\n"
      "drawing:SaveAs('" + folder + "Plant.kxd')\n"
      "drawing:Close()\n"
      "app.Documents:Item('Forms.kxs'):Close()\n"
      "app.Documents:Open('" + folder + "Plant.kxd')\n"
      "local docked = app.CurrentWindow.DockedStencilNames\n"
      "count, first = docked:UBound() - docked:LBound() + 1, docked[docked:LBound()]\n"
      "open = app.Documents.Count");
  session::LuaBridge& lua = host->Lua();
  // Taken from the array's bounds as UBound - LBound + 1, so it holds for whatever lower bound the
  // array has.
  EXPECT_EQ(lua.GetGlobal("count").ToInt32(), 1);
  EXPECT_EQ(lua.GetGlobal("first").ToString(), folder + "Forms.kxs");
  // The drawing and the stencil it brought with it.
  EXPECT_EQ(lua.GetGlobal("open").ToInt32(), 2);
}

TEST_F(SessionHostTest, MenuItemRunsItsAddonWithItsArguments) {
  // The item is filled in on the menu tree first, and ReplaceMenus then hands the tree to the
  // application, where ClickMenuItem finds the item by menu set and captions. The captions are
  // given with their & marks, just as they were set.
  host->RunCode(
      "local tree = app.StandardMenus\n"
      "local menus = tree.MenuSets:ItemByID(2).Menus\n"
      "local menu = menus:AddAt(menus.Count - 1)\n"
      "menu.Caption = '&Kesmar'\n"
      "local item = menu.MenuItems:Add()\n"
      "item.Caption = '&New Drawing'\n"
      "item.CommandNumber = 1000\n"
      "item.AddOnName = 'Test Addon'\n"
      "item.AddOnArgs = '/CMD=4001'\n"
      "app:ReplaceMenus(tree)\n"
      "reply = app:ClickMenuItem(2, '&Kesmar', '&New Drawing')");
  // The add-on's own reply to the run comes back through the click.
  EXPECT_EQ(host->Lua().GetGlobal("reply").ToInt32(), addon::kReplyRunning);
  void* addon = dlopen(TEST_ADDON_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(addon, nullptr);
  auto transcript = reinterpret_cast<const char* (*)()>(dlsym(addon, "TestAddonTranscript"));
  const std::string text = transcript();
  dlclose(addon);
  // Searched for as a part of the text, because the transcript also holds the add-on's loading and
  // may hold earlier runs from the same process.
  EXPECT_NE(text.find("/CMD=4001"), std::string::npos) << text;
}

// The tavlo functions check their arguments before they hold anything: an
// argument error (a longjmp in Lua) leaves no text or object behind.
// A popup menu is answered by the newest handler whose owner part matches:
// an item by its caption, nothing for nil, or what a function picks from the
// captions offered; a caption the menu lacks, a greyed item or no handler
// fails the session naming the menu.
TEST_F(SessionHostTest, PopupMenusAreAnsweredByTheScriptsHandler) {
  struct Case {
    const char* code;
    // Compared only when the session is expected to go on; the failing cases leave it at 0.
    std::int32_t chosen;
    const char* failure;  // nullptr: the session goes on
  };
  // An empty owner part matches any menu, and 'pane' matches PaneWindow whatever the letter case.
  // Captions are compared without the & and without regard to case. The captions given to a
  // function count from 0, so captions[0] is the first item, "&Go to Drawing", which gives 1. In
  // the case with two handlers the newer one is for 'Tree', which is no part of PaneWindow, so the
  // older one answers.
  const Case cases[] = {
      {"tavlo.OnPopupMenu('', 'Go to Drawing')", 1, nullptr},
      {"tavlo.OnPopupMenu('pane', '&go to drawing')", 1, nullptr},
      {"tavlo.OnPopupMenu('', nil)", 0, nullptr},
      {"tavlo.OnPopupMenu('', function(owner, captions) return owner == 'PaneWindow' and captions[0] end)", 1,
       nullptr},
      {"tavlo.OnPopupMenu('', 'Go to Drawing') tavlo.OnPopupMenu('Tree', 'Add to Project')", 1, nullptr},
      {"tavlo.OnPopupMenu('', 'Add to Project')", 0, "is greyed"},
      {"tavlo.OnPopupMenu('', 'Print Datasheets')", 0, "has no item \"Print Datasheets\""},
      {"", 0, "register one with tavlo.OnPopupMenu"},
  };
  for (const Case& c : cases) {
    // Handlers stay registered for the life of a host, so an earlier case would answer for the
    // last one, which needs none. The old host is released before the new one is built, since
    // assigning alone would keep both alive for a moment.
    host.reset();
    host = std::make_unique<session::SessionHost>(session::SessionHost::Options{{TEST_ADDON_DIR}, {}});
    host->Lua().SetGlobal("probe", Variant(std::make_shared<Probe>()));
    try {
      host->RunCode(std::string(c.code) + "\nchosen = probe:Popup()");
      EXPECT_EQ(c.failure, nullptr) << c.code;
      EXPECT_EQ(host->Lua().GetGlobal("chosen").ToInt32(), c.chosen) << c.code;
    } catch (const session::ScriptError& e) {
      // This has to stop the test when no failure was expected, because the null pointer would
      // otherwise be passed to find below.
      ASSERT_NE(c.failure, nullptr) << c.code << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.failure), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("popup menu of PaneWindow"), std::string::npos) << e.what();
    }
  }
}

// A person's clicks on tree items, named by text or by path: an item inside
// a collapsed one refuses until its parent is opened; a tab picked by its
// caption or index; what is not there is refused, naming it.
TEST_F(SessionHostTest, TreeItemsAndTabsAreClickedAsAPersonClicksThem) {
  forms::WindowManager& wm = forms::Desktop::Instance().Windows();
  const forms::Hwnd main = host->App()->MainWindowHandle();
  // The pane hangs under the application's main window and is visible, as are the tree and the
  // tabs inside it, so a refusal below comes from the item or tab and not from a hidden window.
  const forms::Hwnd pane = wm.CreateWindowEx(0, "STATIC", "Pane", forms::WS_CHILD | forms::WS_VISIBLE,
                                             0, 0, 200, 200, main, 0, 0, nullptr);
  const forms::Hwnd tree = wm.CreateWindowEx(0, "SysTreeView32", "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0,
                                             200, 100, pane, 0, 0, nullptr);
  // The control behind the handle is used to fill the tree and later to read its state directly,
  // so the checks do not depend on the script functions under test.
  auto* view = wm.ControlOf<forms::NativeTreeView>(tree);
  const forms::HTreeItem plant = view->InsertItem(tree, forms::TVI_ROOT, forms::TVI_LAST, "Plant", 1, 1, 0);
  const forms::HTreeItem unit = view->InsertItem(tree, plant, forms::TVI_LAST, "Unit 1", 3, 3, 0);
  const forms::Hwnd tabs = wm.CreateWindowEx(0, "SysTabControl32", "", forms::WS_CHILD | forms::WS_VISIBLE, 0,
                                             100, 200, 100, pane, 0, 0, nullptr);
  auto* strip = wm.ControlOf<forms::NativeTabControl>(tabs);
  strip->InsertItem(0, "Project");
  strip->InsertItem(1, "Components");
  strip->SetCurSel(0);
  const std::string t = std::to_string(tree);
  const std::string s = std::to_string(tabs);
  // The path to Unit 1 is refused while Plant is collapsed and accepted once it is expanded. A
  // name alone also finds an item below the root, as 'Unit 1' does for ExpandItem. Tab indexes
  // count from 0, so with two tabs index 2 is the first one refused. The last statement replaces
  // the error objects with their descriptions, so that C++ can compare them as text.
  host->RunCode("tavlo.ClickItem(" + t + ", 'Plant')\n"
                "okHidden, eHidden = pcall(tavlo.ClickItem, " + t + ", {'Plant', 'Unit 1'})\n"
                "tavlo.ExpandItem(" + t + ", 'Plant')\n"
                "tavlo.ClickItem(" + t + ", {'Plant', 'Unit 1'})\n"
                "okMissing, eMissing = pcall(tavlo.DoubleClickItem, " + t + ", {'Plant', 'Unit 2'})\n"
                "okLeaf, eLeaf = pcall(tavlo.ExpandItem, " + t + ", 'Unit 1')\n"
                "tavlo.PickTab(" + s + ", 'Components')\n"
                "okTab, eTab = pcall(tavlo.PickTab, " + s + ", 2)\n"
                "eHidden, eMissing, eLeaf, eTab = eHidden.description, eMissing.description, eLeaf.description, eTab.description");
  // The refused calls that follow the click on Unit 1 leave the selection where it was, and
  // likewise the refused tab 2 leaves Components, index 1, in front.
  EXPECT_EQ(view->Selection(), unit);
  EXPECT_TRUE(view->ItemState(plant) & forms::TVIS_EXPANDED);
  EXPECT_EQ(strip->CurSel(), 1);
  const std::pair<const char*, const char*> refused[] = {{"eHidden", "not shown"},
                                                         {"eMissing", "no item \"Plant\" > \"Unit 2\""},
                                                         {"eLeaf", "has no children"},
                                                         {"eTab", "has no tab 2"}};
  for (const auto& [name, text] : refused)
    EXPECT_NE(host->Lua().GetGlobal(name).ToString().find(text), std::string::npos)
        << name << ": " << host->Lua().GetGlobal(name).ToString();
  // Destroying the pane takes the tree and the tabs with it.
  wm.DestroyWindow(pane);
}

TEST_F(SessionHostTest, DescribeWindowWritesTheWindowsUnderAHandleWithTreeItems) {
  forms::WindowManager& wm = forms::Desktop::Instance().Windows();
  const forms::Hwnd main = host->App()->MainWindowHandle();
  const forms::Hwnd pane = wm.CreateWindowEx(0, "STATIC", "Pane", forms::WS_CHILD | forms::WS_VISIBLE,
                                             0, 0, 100, 100, main, 0, 0, nullptr);
  // Created without WS_VISIBLE, so that the description has a hidden window to mark.
  const forms::Hwnd tree = wm.CreateWindowEx(0, "SysTreeView32", "", forms::WS_CHILD, 0, 0, 100, 100,
                                             pane, 0, 0, nullptr);
  auto* view = wm.ControlOf<forms::NativeTreeView>(tree);
  const forms::HTreeItem root = view->InsertItem(tree, forms::TVI_ROOT, forms::TVI_LAST, "Plant", 1, 1, 0);
  view->InsertItem(tree, root, forms::TVI_LAST, "Unit 1", 3, 3, 0);
  host->RunCode("text = tavlo.DescribeWindow(" + std::to_string(pane) + ")\n"
                "ok, e = pcall(tavlo.DescribeWindow, 1)");
  // Children are indented by two more spaces than their parent, and tree items continue the
  // indentation below their tree. [+] marks an item with children that is collapsed, yet its
  // children are still listed. The image numbers are those given to InsertItem, and the class is
  // written as Static although the window was created as "STATIC".
  EXPECT_EQ(host->Lua().GetGlobal("text").ToString(),
            "Static \"Pane\" #" + std::to_string(pane) + "\n" +
            "  SysTreeView32 \"\" hidden #" + std::to_string(tree) + "\n" +
            "    [+] \"Plant\" image 1\n"
            "      \"Unit 1\" image 3\n");
  EXPECT_FALSE(host->Lua().GetGlobal("ok").ToBool());
  EXPECT_NE(host->Lua().GetGlobal("e").ToString().find("There is no window 1."), std::string::npos)
      << host->Lua().GetGlobal("e").ToString();
  wm.DestroyWindow(pane);
}

// A click as a person makes it: a button found by its handle is pressed
// and clicked, and its parent hears of it; a hidden button or a handle of
// no window refuses with an error the script can read.
TEST_F(SessionHostTest, ClickWindowPressesAButtonAsAPersonDoes) {
  forms::WindowManager& wm = forms::Desktop::Instance().Windows();
  const forms::Hwnd main = host->App()->MainWindowHandle();
  std::vector<std::uint32_t> heard;
  forms::WindowClass bar;
  bar.name = "ClickTestBar";
  // The procedure records the low word of WM_COMMAND, which is the identifier of the control that
  // sent it, and passes the message on to the default handling. It holds a reference to the local
  // list, so the class must not outlive this test.
  bar.proc = [&](forms::Hwnd h, std::uint32_t msg, forms::WParam w, forms::LParam l) -> forms::LResult {
    if (msg == forms::WM_COMMAND) heard.push_back(static_cast<std::uint32_t>(w & 0xFFFF));
    return wm.DefWindowProc(h, msg, w, l);
  };
  wm.RegisterClass(bar);
  const forms::Hwnd pane = wm.CreateWindowEx(0, "ClickTestBar", "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0,
                                             100, 100, main, 0, 0, nullptr);
  const forms::Hwnd button = wm.CreateWindowEx(0, "Button", "Next", forms::WS_CHILD | forms::WS_VISIBLE,
                                               0, 0, 20, 20, pane, 118, 0, nullptr);
  // Its identifier, 119, differs from the visible button's, so a click that got through by mistake
  // would show up in the list.
  const forms::Hwnd hidden = wm.CreateWindowEx(0, "Button", "Last", forms::WS_CHILD, 20, 0, 20, 20, pane, 119, 0,
                                               nullptr);
  host->RunCode("tavlo.ClickWindow(" + std::to_string(button) + ")\n"
                "okHidden, eHidden = pcall(tavlo.ClickWindow, " + std::to_string(hidden) + ")\n"
                "okNone, eNone = pcall(tavlo.ClickWindow, 1)\n"
                "eHidden, eNone = eHidden.description, eNone.description");
  // Comparing the whole list also proves that the refused clicks sent no command.
  EXPECT_EQ(heard, std::vector<std::uint32_t>{118u});  // the button's command, once
  EXPECT_FALSE(host->Lua().GetGlobal("okHidden").ToBool());
  EXPECT_NE(host->Lua().GetGlobal("eHidden").ToString().find("hidden or disabled"), std::string::npos);
  EXPECT_FALSE(host->Lua().GetGlobal("okNone").ToBool());
  EXPECT_NE(host->Lua().GetGlobal("eNone").ToString().find("There is no window 1."), std::string::npos);
  // The window goes before its class, because a class cannot be unregistered while a window of it
  // exists.
  wm.DestroyWindow(pane);
  EXPECT_TRUE(wm.UnregisterClass("ClickTestBar", 0));
}

TEST_F(SessionHostTest, AnArgumentErrorOfATavloFunctionLeavesNothingBehind) {
  auto probe = std::make_shared<Probe>();
  const std::weak_ptr<Probe> watch = probe;
  host->Lua().SetGlobal("other", Variant(probe));
  // From here on only Lua holds the object, so the weak pointer shows whether Lua let go of it.
  probe.reset();
  // The first three calls pass a valid first argument and a wrong second one, so a text already
  // taken from the first would be lost when the error jumps out. At 64 characters it is too long
  // for a string's internal buffer in the common libraries. The fourth passes a real object that
  // is not a form. A call that did not fail would leave an empty text, which keeps the count at 4
  // but fails the search below.
  host->RunCode("local long = string.rep('x', 64)\n"
                "local calls = {\n"
                "  function() tavlo.OnDialog(long, 1) end,\n"
                "  function() tavlo.OnMessage(long, {}) end,\n"
                "  function() tavlo.RunAddon(long, {}) end,\n"
                "  function() tavlo.control(other, 'cmdOK') end,\n"
                "}\n"
                "errors = {}\n"
                "for i, call in ipairs(calls) do\n"
                "  local ok, e = pcall(call)\n"
                "  errors[i] = ok and '' or tostring(e)\n"
                "end\n"
                "other = nil");
  const std::vector<std::string> errors = host->Lua().GetGlobal("errors").Array().ToStrings();
  ASSERT_EQ(errors.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(errors[i].find("bad argument #2"), std::string::npos) << errors[i];
  // The probe is an object, so it passes the check for the argument's type and is refused
  // afterwards, with the function's own message.
  EXPECT_NE(errors[3].find("tavlo.control: a form is expected"), std::string::npos) << errors[3];
  // Setting the global to nil only drops the reference; closing the Lua state is what surely
  // collects the object, so the check has to come after the host is gone.
  host.reset();
  EXPECT_TRUE(watch.expired()) << "the object passed where a form belongs was left behind";
}

}  // namespace
