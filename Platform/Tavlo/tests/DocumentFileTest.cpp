// Document files: a document goes through save and open unchanged, files
// are written atomically in a stable order, bad files are refused with a
// clear error, templates make untitled documents, and the storage reader
// serves the summary stream of a saved file.
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "Forms/Core/Desktop.h"
#include "Forms/Drivers/DriverScope.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "Forms/MessageBox.h"
#include "HostFixture.h"
#include "Tavlo/DocumentWriter.h"
#include "Tavlo/Documents/AtomicFile.h"
#include "Tavlo/Documents/ByteEscape.h"
#include "Tavlo/Documents/StructuredStorage.h"
#include "Tavlo/Documents/SummaryInfo.h"
#include "Tavlo/Formula/Formula.h"
#include "Tavlo/PageSvg.h"

namespace tavlo::testing {
namespace {

// Most tests here start from one filled document and spoil, rewrite or reopen its file. They rely
// on the order FillDocument draws in: on the first page Item(1) is the pump, Item(2) the valve and
// Item(3) the glued line. A shape drawn earlier, or in another order, would shift those places and
// the numbers that later tests search for in the XML, such as glue source="3".
class DocumentFileTest : public HostFixture {
 protected:
  // A document with something of everything a file carries.
  void FillDocument() {
    // A reference, so the assignment below fills the document's own summary. The nine texts go in
    // by position, with the thumbnail last; the storage test reads back "Title", "Company" and the
    // thumbnail.
    SummaryInfo& s = doc->Summary();
    s = SummaryInfo{"Title", "Subject", "Author", "key words", "Description", "Manager", "Company", "Category",
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"};
    auto sheet = doc->OwnSheet();
    int row = sheet->InsertNamedRow(kSectionUser, "_KSSignature", 0);
    // The value holds a control character after PID6, so the ordinary round trip already needs the
    // byte escape. The hex escape in the literal ends at the slash, as that is no hex digit.
    sheet->CellAt(kSectionUser, row, 0)->SetFormula("\"PID6\x06/p/Plant.kxd\"");

    auto master = doc->Masters()->Add("Pump");
    master->Attributes = 3;
    auto body = master->Drawing()->DrawRectangle(0, 0, 1, 1);
    body->InsertNamedRow(kSectionConnections, "Association", 185);
    // The point sits on the right edge at half height. The body is 1 wide, so an instance with its
    // pin at x = 4 has the point at x = 4.5, and that is where the line's end is glued.
    body->SetFormula("Connections.Association", "Width");
    body->SetFormula("Connections.Association.Y", "Height*0.5");

    auto pump = page->Place(master, 4, 4);
    // The round-trip test finds the pump again by this GUID, and the malformed-GUID case needs a
    // guid attribute in the XML that it can spoil.
    pump->Guid(true);
    pump->SetData3("PID|Pump|P-101");
    pump->SetText("P-101");
    auto valve = page->DrawRectangle(1, 1, 1.5, 1.25);
    valve->InsertNamedRow(kSectionProperties, "Tag", 0);
    // Quotes inside a formula text are doubled: this formula has the value V-"7". The file has to
    // carry both the formula's quotes and the doubled ones inside an attribute.
    valve->SetFormula("Prop.Tag", "\"V-\"\"7\"\"\"");
    valve->SetFormula("Prop.Tag.Label", "\"Tag\"");
    valve->InsertNamedRow(kSectionUser, "_AssocRow", 0);
    valve->SetFormula("User._AssocRow", "2");
    auto line = page->DrawLine(0, 0, 2, 2);
    // Attaching the end makes EndX a glued cell, written with rule="glued". Several tests search
    // for the first such cell in the XML and put other values into it, so this has to stay the
    // first glue in the document.
    line->CellByName("EndX")->AttachTo(pump->CellByName("Connections.Association"));
    auto a = page->DrawRectangle(6, 6, 7, 7);
    auto b = page->DrawRectangle(7, 6, 8, 7);
    // The first call drops whatever was selected and the second adds to it, so the group is made
    // of exactly these two boxes.
    window->SelectShape(a, TavloWindow::kSelectOnly);
    window->SelectShape(b, TavloWindow::kSelectAdd);
    auto group = window->GroupSelection();
    group->SubShapes()->Item(1)->SetNameQuietly("FSV1");
    auto layers = page->Layers();
    layers->Add("CAT_Valves")->Include(valve, 0);
    layers->Add("Annotation")->Include(valve, 0);
    layers->Item(ole::Variant("Annotation"))->Include(pump, 0);
    page->OwnSheet()->InsertNamedRow(kSectionUser, "_RunMode", 0);
    page->OwnSheet()->SetFormula("User._RunMode", "True");
    // Added after the drawing page, so PageList().front() is still the page with the shapes, which
    // is the one the tests read.
    auto back = doc->AddPage("Back");
    back->SetIsBackdrop(true);
    page->SetBackdropPage("Back");
  }

  // Reads the file with a second application in the same process, so nothing the first one holds
  // in memory can stand in for something the file lacks. The application is handed back through
  // `other`, and the caller keeps it for as long as it works with the document.
  std::shared_ptr<TavloDocument> OpenInNewHost(const std::string& path, std::shared_ptr<TavloApplication>& other) {
    other = TavloApplication::Create();
    return other->Documents()->OpenWithFlags(path, 8);
  }

  void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // Binary, so that line ends and control bytes reach the disk as given. The stream is a
    // temporary, closed at the end of the statement, so the file is complete before a test opens
    // it.
    std::ofstream(path, std::ios::binary) << text;
  }
};

// Compares the two documents in three ways: the dump of the sheets, the summary, and the XML the
// second host would write against the bytes saved by the first. The last catches an order that
// depends on how the document was built rather than on what it holds.
TEST_F(DocumentFileTest, ADocumentComesBackFromItsFileWithEveryCellRowLayerAndConnect) {
  FillDocument();
  std::string path = (TempFolder() / "Plant.kxd").string();
  doc->SaveAs(path);
  std::string saved = AtomicFile::Read(path);
  std::string dump = SheetDump::Of(*doc);

  std::shared_ptr<TavloApplication> other;
  auto reopened = OpenInNewHost(path, other);
  EXPECT_EQ(SheetDump::Of(*reopened), dump);
  EXPECT_EQ(reopened->Summary(), doc->Summary());
  EXPECT_EQ(reopened->FilePath(), path);
  EXPECT_EQ(reopened->Name(), "Plant.kxd");
  // Same document, same bytes: the order of the file does not drift.
  EXPECT_EQ(DocumentWriter::ToXml(*reopened), saved);

  auto page1 = reopened->PageList().front();
  EXPECT_EQ(page1->BackdropPage()->Name(), "Back");
  EXPECT_EQ(page1->Layers()->Count(), 2);
  EXPECT_EQ(page1->Layers()->Item(ole::Variant(1))->Name(), "CAT_Valves");
  // The third shape drawn: pump, valve, line. The count is asserted first, because the next line
  // takes the first connect.
  auto line = page1->Shapes()->Item(ole::Variant(3));
  ASSERT_EQ(line->Connections()->Count(), 1);
  EXPECT_EQ(line->Connections()->Item(1)->OwnPart(), kPartEnd);
  // The glue still holds in the new host: the pump moves, the end follows.
  auto pump = page1->Shapes()->Item(ole::Variant("*" + doc->PageList().front()->Shapes()->Item(ole::Variant(1))->Guid(false)));
  // The pin goes from x = 4 to x = 5. The body is 1 wide with its pin in the middle, so its right
  // edge, where the point lies, comes to 5 + 0.5 = 5.5. A line that had kept only its saved number
  // would still end at 4.5.
  pump->MovePin(5, 4);
  EXPECT_DOUBLE_EQ(line->CellNumber("EndX"), 5.5);
  // Compares only the four characters before the control byte in the value.
  EXPECT_EQ(reopened->OwnSheet()->CellByName("User._KSSignature")->ValueText(ole::Variant("")).substr(0, 4), "PID6");
}

// Texts holding bytes that XML 1.0 cannot carry: every control character, bytes
// that are no UTF-8, the two non-characters, the private-use characters the
// file's escape is made of, and a shape data string of each shape type (their
// delimiters are control characters; visible stand-ins here: '|' 6, '^' 5,
// '~' 3).
struct AwkwardText {
  std::string what;
  std::string text;
};

// Each entry pairs a label for the failure trace with the bytes to keep. The position in this list
// ties everything together later: text i is on shape i of the drawing and on master i of the
// stencil.
std::vector<AwkwardText> AwkwardTexts() {
  std::vector<AwkwardText> texts;
  // Starts at 0, so the null character is among them. It is added as a char, which keeps it: "a",
  // null, "b" is a string of three bytes, where a plain literal would have ended at the null.
  for (int c = 0; c < 0x20; ++c) texts.push_back({"control " + std::to_string(c), std::string("a") + char(c) + "b"});
  // The literal is split because b is a hex digit: in one piece, the escape would swallow it.
  texts.push_back({"delete", "a\x7F" "b"});
  // The length is given because the third byte is a null, at which the constructor would otherwise
  // stop after two bytes.
  texts.push_back({"controls in a row", std::string("\x01\x02\x00\x1F", 4)});
  texts.push_back({"a byte that is no UTF-8", "a\xFF" "b"});
  // C3 asks for one continuation byte and E2 is none, so C3 stands alone. E2 82 AC after it is a
  // whole character, the euro sign: a reader that skipped two bytes for the broken start would
  // damage it.
  texts.push_back({"a cut sequence before a whole one", "\xC3\xE2\x82\xAC"});
  texts.push_back({"a sequence cut at the end", "ab\xE2\x82"});
  // These two bytes would spell a slash, which UTF-8 allows only as the single byte 2F. A lenient
  // decoder would give back one byte where two went in.
  texts.push_back({"an overlong form", "\xC0\xAF"});
  // ED A0 80 is the pattern of U+D800, half of a surrogate pair, which is no character in UTF-8 or
  // in XML.
  texts.push_back({"a surrogate", "\xED\xA0\x80"});
  texts.push_back({"the non-characters", "\xEF\xBF\xBE\xEF\xBF\xBF"});
  // U+E000 and U+E0FF, the first and last of the 256 characters the escape uses. Text that already
  // holds them must not be taken for escaped bytes on the way back.
  texts.push_back({"the escape's own characters", "\xEE\x80\x80\xEE\x83\xBF"});
  // U+E100, the first character after that range. It needs no escape and has to pass as it is.
  texts.push_back({"a private-use character past them", "\xEE\x84\x80"});
  texts.push_back({"letters past ASCII", "kgf/cm\xC2\xB2 \xE2\x82\xAC \xF0\x9F\x98\x80"});
  // The tab, carriage return and line feed matter as much as the brackets: an XML reader turns a
  // raw CR LF into a single LF and raw blanks of this kind in an attribute into spaces, so the
  // writer cannot put them down as they are.
  texts.push_back({"markup", "<a href=\"x\">&amp;</a>\t\r\n"});
  // Works on its own copy and swaps one character for one byte, so lengths stay the same: "5^Tag|"
  // becomes 5, byte 05, Tag, byte 06.
  const auto v6 = [](std::string text) {
    for (char& c : text) c = c == '|' ? '\x06' : c == '^' ? '\x05' : c == '~' ? '\x03' : c;
    return text;
  };
  const std::string g = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", p = "{0B3C1A7E-2D4F-4A10-9C3B-5E6F7A8B9C0D}";
  texts.push_back({"process data", v6("PID6|1^0^Pump^Equipment^" + g + "|Size^Size~|" + p + "^0^1~|")});
  texts.push_back({"proxy data", v6("PID6|2^1^" + g + "^Pump^" + p + "^Size|Tag^Tag~Rating^Size~||")});
  texts.push_back({"annotation data", v6("PID6|3^-1^|||")});
  // The inch marks are quotation marks inside the data, so they meet the quoting of the formula
  // and that of the XML attribute together with the control characters.
  texts.push_back({"datasheet field data", v6("PID6|4^101^Size^2\"~4\"~6\"^1^in~mm^1|Pump~Valve~|")});
  texts.push_back({"list field data", v6("PID6|5^Tag|Pump~Valve~|")});
  texts.push_back({"sheet field data", v6("PID6|6^Project Information^Title|")});
  texts.push_back({"jumper data", v6("PID6|7^0^" + g + "^Drawings/Plant 2.kxd^Page-1^" + p + "|||")});
  texts.push_back({"divider data", v6("PID6|8^2^" + g + "|||")});
  return texts;
}

// Whether a real XML reader (Python's) takes the file; its complaint otherwise.
std::string XmlReaderComplaint(const std::filesystem::path& file) {
  // The path is passed as an argument of the script rather than written into its text. Standard
  // error is joined to standard output, because Python puts its traceback there and only the
  // output comes through the pipe.
  const std::string command = std::string(KESMAR_PYTHON3) +
                              " -c 'import sys, xml.etree.ElementTree as t; t.parse(sys.argv[1])' '" +
                              file.string() + "' 2>&1";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  // Answers with a text, not an empty string, since empty means the file was taken. A machine
  // without the interpreter must not pass the test.
  if (pipe == nullptr) return "python3 could not be started";
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  // Closed only after the output is read to its end. This waits for the interpreter and gives its
  // exit status.
  const int status = ::pclose(pipe);
  // The status decides, not the output: a warning with status 0 is no complaint, and a failure
  // that printed nothing still gets a text, so it can't be mistaken for success.
  return status == 0 ? std::string() : out.empty() ? "python3 failed" : out;
}

// Puts each text into every kind of place that takes free text: shape data, shape text, a
// property's value and label, a master's name and the data of a shape inside a master. Both files
// then go through a strict XML reader before they are opened, because the document reader takes
// raw bytes that other programs refuse.
TEST_F(DocumentFileTest, TextsComeBackByteForByteFromAFileAnyXmlReaderTakes) {
  const std::vector<AwkwardText> texts = AwkwardTexts();
  auto stencil = app->Documents()->Add("kxs");
  for (const AwkwardText& t : texts) {
    auto shape = page->DrawRectangle(1, 1, 2, 2);
    shape->SetData3(t.text);
    shape->SetText(t.text);
    shape->InsertNamedRow(kSectionProperties, "Note", 0);
    // The cell needs a formula, so the text is wrapped as a quoted one. After reopening, Formula()
    // must give the quoted form and Result() the bare text, which checks both the stored source
    // and its evaluation.
    shape->SetFormula("Prop.Note", QuoteText(t.text));
    shape->SetFormula("Prop.Note.Label", QuoteText(t.text));
    stencil->Masters()->Add(t.text)->Drawing()->DrawRectangle(0, 0, 1, 1)->SetData3(t.text);
  }
  const auto folder = TempFolder();
  const auto drawing = folder / "Awkward.kxd", shapes = folder / "Awkward.kxs";
  doc->SaveAs(drawing.string());
  stencil->SaveAs(shapes.string());
  for (const auto& file : {drawing, shapes}) EXPECT_EQ(XmlReaderComplaint(file), "") << file;

  std::shared_ptr<TavloApplication> other;
  auto reopened = OpenInNewHost(drawing.string(), other);
  auto reopenedStencil = other->Documents()->OpenWithFlags(shapes.string(), 8);
  // Asserted, not just expected: the loop below pairs texts and shapes by index, and a missing
  // shape would make every later pair wrong or run past the end.
  ASSERT_EQ(reopened->PageList().front()->TopShapes().size(), texts.size());
  EXPECT_EQ(SheetDump::Of(*reopened), SheetDump::Of(*doc));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i].what);
    const std::string& text = texts[i].text;
    const auto& shape = reopened->PageList().front()->TopShapes()[i];
    EXPECT_EQ(shape->Data3(), text);
    EXPECT_EQ(shape->Text(), text);
    EXPECT_EQ(shape->CellByName("Prop.Note")->Formula(), QuoteText(text));
    EXPECT_EQ(shape->CellByName("Prop.Note")->Result().ToText(), text);
    EXPECT_EQ(shape->CellByName("Prop.Note.Label")->Result().ToText(), text);
    const auto master = reopenedStencil->MasterList()[i];
    EXPECT_EQ(master->Name(), text);
    EXPECT_EQ(master->Drawing()->TopShapes().front()->Data3(), text);
  }

  // A file written before the escape holds the bytes raw (pugixml takes them,
  // all but the null character, which such a file could not keep) and its
  // texts read as they were, the escape's own characters included.
  std::string old = AtomicFile::Read(drawing.string());
  // The closing quote is part of the search, so the version="1.0" of the XML declaration is not
  // what gets replaced.
  const std::string version = "version=\"" + std::to_string(DocumentWriter::kVersion) + "\"";
  old.replace(old.find(version), version.size(), "version=\"1\"");
  // Has to come before the decoding below, which would turn these into raw null characters. The
  // search goes on from the same position after an erase, because the rest of the text has moved
  // up and the next escaped null may now begin right there.
  for (std::size_t at = old.find("\xEE\x80\x80"); at != std::string::npos; at = old.find("\xEE\x80\x80", at))
    old.erase(at, ByteEscape::kEscapedSize);  // the escaped null characters
  // Turns the remaining escapes back into raw bytes over the whole file, which is how a file from
  // before the escape looks.
  old = ByteEscape::Decode(old);
  // Nor does it hold object rows by the present numbers: the rows those
  // formats numbered otherwise (the page's, the text-hiding one) are left out.
  old = std::regex_replace(old, std::regex(R"re(<row i="(10|16|17|18|23|24|25)">[\s\S]*?</row>)re"), "");
  const auto oldFile = folder / "Old.kxd";
  WriteFile(oldFile, old);
  std::shared_ptr<TavloApplication> third;
  auto fromOld = OpenInNewHost(oldFile.string(), third);
  ASSERT_EQ(fromOld->PageList().front()->TopShapes().size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Only "control 0" and "controls in a row" are passed over, as their nulls were erased above.
    // Their shapes are still in the file, so the index goes on matching for the texts after them.
    if (texts[i].text.find('\0') != std::string::npos) continue;
    SCOPED_TRACE(texts[i].what);
    EXPECT_EQ(fromOld->PageList().front()->TopShapes()[i]->Data3(), texts[i].text);
  }
}

// Fails a save by sending it to a folder that does not exist, then checks what must be untouched:
// the document's path, the events and the folder.
TEST_F(DocumentFileTest, SavingIsAtomicAndAFailedSaveChangesNothing) {
  FillDocument();
  auto folder = TempFolder();
  std::string path = (folder / "Plant.kxd").string();
  doc->SaveAs(path);
  events->Clear();
  std::string bad = (folder / "missing-folder" / "Plant.kxd").string();
  EXPECT_EQ(ErrorOf([&] { doc->SaveAs(bad); }), kErrorWriteFailed);
  EXPECT_EQ(doc->FilePath(), path);
  // The announcement comes before the write, still under the old name. No event that tells of a
  // finished save may follow it.
  EXPECT_EQ(events->lines, (std::vector<std::string>{"BeforeDocumentSaveAs Plant.kxd"}));
  // The drawing and its lock, while it is open here: no half-written file.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_TRUE(entry.path().filename() == "Plant.kxd" || entry.path().filename() == "Plant.kxd-lock")
        << entry.path();

  events->Clear();
  page->Shapes()->Item(ole::Variant(2))->SetFormula("PinX", "2");
  EXPECT_FALSE(doc->IsSaved());
  // Cleared once more, because the formula change may have raised events of its own and the check
  // after the save compares the whole list.
  events->Clear();
  doc->Save();
  EXPECT_EQ(events->lines, (std::vector<std::string>{"DocumentSaved Plant.kxd"}));
  EXPECT_TRUE(doc->IsSaved());
  auto untitled = app->Documents()->Add("");
  // An untitled document has no file to go to, so a plain save is refused; SaveAs is what gives it
  // one.
  EXPECT_EQ(ErrorOf([&] { untitled->Save(); }), kErrorInvalidState);
}

TEST_F(DocumentFileTest, BadFilesAreRefusedWithoutOpeningAnything) {
  FillDocument();
  auto folder = TempFolder();
  std::string good = DocumentWriter::ToXml(*doc);
  // Changes the first occurrence only, in a copy of the good text. The expectation guards the
  // cases themselves: if the writer changed its format and the text were no longer found, the case
  // would quietly test a good file.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string text;
  };
  // A cell's number spoilt: the cell's value is worked out from its formula,
  // or (glued) is the one the file gives; the file is refused either way.
  auto spoilNumber = [&](const std::string& cell) {
    // Group 1 of the pattern is the number alone, and its position in `good` also holds for the
    // copy. For example v="4.5" rule="glued" becomes v="4x" rule="glued", with the rest of the
    // cell left as it was.
    std::smatch found;
    EXPECT_TRUE(std::regex_search(good, found, std::regex(cell))) << cell;
    std::string text = good;
    return found.empty() ? text : text.replace(static_cast<std::size_t>(found.position(1)), found.length(1), "4x");
  };
  // Each text is the good file with one thing wrong, so a refusal can be laid to that one thing.
  // The places replaced exist only because FillDocument put them there: the signature row, section
  // 242 for user cells, the glue of shape 3.
  const Case cases[] = {
      {"not XML", "this is not a document"},
      {"a worked-out cell's value that is no number", spoilNumber("<cell c=\"\\d+\" f=\"[^\"]*\" v=\"(-?[0-9.]+)\" />")},
      {"a glued cell's value that is no number", spoilNumber("v=\"(-?[0-9.]+)\" rule=\"glued\"")},
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"cut very short", good.substr(0, 40)},
      {"another root", replace("<tavlo-document", "<other-document")},
      {"a newer format", replace("version=\"" + std::to_string(DocumentWriter::kVersion) + "\"", "version=\"99\"")},
      {"an unknown type", replace("type=\"drawing\"", "type=\"spreadsheet\"")},
      {"an unknown section", replace("<section n=\"242\"", "<section n=\"77\"")},
      {"a page row on a shape", replace("<row i=\"1\">", "<row i=\"10\">")},
      {"rows out of order", replace("<row i=\"0\" name=\"_KSSignature\"", "<row i=\"3\" name=\"_KSSignature\"")},
      {"a cell past its row", replace("<cell c=\"1\"", "<cell c=\"99\"")},
      {"a number that is no number", replace(" number=\"2\"", " number=\"two\"")},
      {"a shape number used twice", replace(" number=\"2\"", " number=\"1\"")},
      {"glue to a missing shape", replace("<glue source=\"3\"", "<glue source=\"30\"")},
      {"a damaged summary", replace("<summary-information>", "<summary-information>!!")},
      {"a summary that is no property set", replace("<summary-information>", "<summary-information>AAAA")},
      {"a malformed GUID", replace("guid=\"{", "guid=\"{zz")},
  };
  // Taken before the first case. A refused file may not leave a half-read document in the list, so
  // the count has to be the same after each one.
  std::int32_t open = app->Documents()->Count();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::path path = folder / ("Bad" + std::to_string(++n) + ".kxd");
    WriteFile(path, c.text);
    EXPECT_EQ(ErrorOf([&] { app->Documents()->OpenWithFlags(path.string(), 8); }), kErrorBadFile);
    EXPECT_EQ(app->Documents()->Count(), open);
    // The refusal must also let go of the file, or it would stay locked although no document is
    // open on it.
    EXPECT_FALSE(StructuredStorage::IsHeld(path.string()));
  }
}

// Files written by hand or by other programs read as they always did:
// numbers with blanks, a plus sign or in hexadecimal, an attribute given
// twice (the first counts), an object row that leaves cells out (they keep
// their default formulas). Numbers the C library does not read are refused.
TEST_F(DocumentFileTest, HandWrittenFormsReadAsTheyAlwaysDid) {
  FillDocument();
  auto folder = TempFolder();
  // The XML and the dump come from the same document, so any variant of the text that means the
  // same must give exactly this dump.
  const std::string good = DocumentWriter::ToXml(*doc);
  const std::string dump = SheetDump::Of(*doc);
  // The value of a glued cell is kept as the file gives it.
  const std::smatch glued = [&] {
    // A match only points into the string it was found in. It is used to the end of the test, so
    // `good` must stay alive and unchanged, and each variant is made in a copy.
    std::smatch m;
    EXPECT_TRUE(std::regex_search(good, m, std::regex(" v=\"([^\"]+)\" rule=\"glued\"")));
    return m;
  }();
  const std::string value = glued[1].str();
  char hex[64];
  // Writes the exact binary value in hexadecimal, so nothing is lost by rounding: 4.5 becomes
  // 0x1.2p+2.
  std::snprintf(hex, sizeof hex, "%a", std::stod(value));
  auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  auto withValue = [&](const std::string& form) {
    // Replaces the value together with its rule attribute. The number alone may stand in other
    // cells too, and then the first of those would be changed instead of the glued one.
    return with(glued[0].str(), " v=\"" + form + "\" rule=\"glued\"");
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const Case same[] = {
      {"blanks and a plus sign", with(" number=\"2\"", " number=\" +2\"")},
      {"a tab before a number", with("<row i=\"1\">", "<row i=\"\t1\">")},
      {"leading zeros", with("<row i=\"1\">", "<row i=\"001\">")},
      {"an attribute twice", with("<row i=\"1\">", "<row i=\"1\" i=\"5\">")},
      {"a value with a blank and a plus sign", withValue(" +" + value)},
      {"a value in hexadecimal", withValue(hex)},
      {"a value with an exponent", withValue(value + "e0")},
      {"an object cell left out", with("<cell c=\"6\" f=\"0 deg\" v=\"0\" />", "")},
  };
  // Goes on counting through the refused cases as well, so each case has a file of its own.
  int n = 0;
  for (const Case& c : same) {
    SCOPED_TRACE(c.what);
    std::filesystem::path path = folder / ("Hand" + std::to_string(++n) + ".kxd");
    WriteFile(path, c.text);
    std::shared_ptr<TavloApplication> other;
    EXPECT_EQ(SheetDump::Of(*OpenInNewHost(path.string(), other)), dump);
  }
  // The bounds are narrower than the type: 2147483648 is one past the greatest 32-bit number, but
  // -2147483648 would fit and is refused all the same. A single sign is taken, as the cases above
  // show, but two are not.
  const Case refused[] = {
      {"a number with a tail", with(" number=\"2\"", " number=\"2x\"")},
      {"an empty number", with(" number=\"2\"", " number=\"\"")},
      {"a number past 32 bits", with(" number=\"2\"", " number=\"2147483648\"")},
      {"the lowest 32-bit number", with(" number=\"2\"", " number=\"-2147483648\"")},
      {"a sign twice", with(" number=\"2\"", " number=\"+-2\"")},
      {"a value with a tail", withValue(value + "mm")},
      {"an empty value", withValue("")},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    std::filesystem::path path = folder / ("Refused" + std::to_string(++n) + ".kxd");
    WriteFile(path, c.text);
    EXPECT_EQ(ErrorOf([&] { app->Documents()->OpenWithFlags(path.string(), 8); }), kErrorBadFile);
  }
}

// A cell value goes into the file in its shortest form and comes back bit
// for bit, whichever way the reader and the writer take for it: whole
// numbers, plain decimals of up to 15 digits, and every other form.
TEST_F(DocumentFileTest, CellValuesGoInTheirShortestFormAndComeBackBitForBit) {
  FillDocument();
  const std::string good = DocumentWriter::ToXml(*doc);
  std::smatch glued;
  ASSERT_TRUE(std::regex_search(good, glued, std::regex(" v=\"([^\"]+)\" rule=\"glued\"")));
  // Chosen around the points where the form changes. 99999 stays plain, while 100000 becomes
  // 1e+05, which is one character shorter. 9007199254740993 is 2^53 + 1, which no double can hold,
  // so it is read as its neighbour ending in 992. "00.50" is a form the writer would not choose
  // and comes out as 0.5.
  const std::string forms[] = {"0",        "-0",       "7",         "-7",        "99999",
                               "-99999",   "100000",   "-100000",   "1e+06",     "0.25",
                               "-0.25",    "0.1",      "00.50",     "123.456",   "0.3333333333333333",
                               "123456789012345",      "1234567890123456",       "9007199254740993",
                               "12345678901234.5",     "0.000001",  "1e-07",     "1.5e+300"};
  int n = 0;
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    double expected = 0;
    // Gives the expected value independently of the document reader, correctly rounded and
    // whatever the locale. It takes no leading plus sign, so the forms above have none.
    ASSERT_EQ(std::from_chars(form.data(), form.data() + form.size(), expected).ec, std::errc());
    // to_chars writes no terminator, so the next line puts a null at the end it returns; the
    // buffer is used as a C string below.
    char shortest[64];
    *std::to_chars(shortest, shortest + sizeof shortest, expected).ptr = '\0';
    std::string text = good;
    // Replaces by position in a fresh copy each time, so the position found once in `good` stays
    // right for every form.
    text.replace(static_cast<std::size_t>(glued.position(0)), static_cast<std::size_t>(glued.length(0)),
                 " v=\"" + form + "\" rule=\"glued\"");
    const std::filesystem::path path = TempFolder() / ("Value" + std::to_string(++n) + ".kxd");
    WriteFile(path, text);
    std::shared_ptr<TavloApplication> other;
    auto reopened = OpenInNewHost(path.string(), other);
    const double read = reopened->PageList().front()->Shapes()->Item(ole::Variant(3))->CellNumber("EndX");
    // Compares bits because == calls 0 and -0 equal, and a lost sign would pass unseen.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected));
    EXPECT_NE(DocumentWriter::ToXml(*reopened).find(" v=\"" + std::string(shortest) + "\" rule=\"glued\""),
              std::string::npos);
  }
}

// Each element is indented by its depth, however deep groups nest.
TEST_F(DocumentFileTest, ElementsAreIndentedByTheirDepthInGroupsNestedDeep) {
  auto shape = page->DrawRectangle(0, 0, 1, 1);
  // Each pass puts the previous group, alone, into a new one, so the first rectangle ends up 40
  // groups deep.
  for (int level = 0; level < 40; ++level) {
    window->SelectShape(shape, TavloWindow::kSelectOnly);
    shape = window->GroupSelection();
  }
  const std::string saved = DocumentWriter::ToXml(*doc);
  std::istringstream lines(saved);
  std::string line;
  std::getline(lines, line);  // the declaration
  // The line number starts at 1 because the declaration, which stands outside the tree, has been
  // read already.
  int depth = 0, deepest = 0, number = 1;
  while (std::getline(lines, line)) {
    ++number;
    const std::size_t spaces = line.find_first_not_of(' ');
    // A blank line has no element and would give no position, so it stops the test here.
    ASSERT_NE(spaces, std::string::npos) << "line " << number;
    const std::string_view element = std::string_view(line).substr(spaces);
    // A closing tag belongs at the level of its opening tag, so the depth goes down before the
    // check. An opening tag raises it only after the check, as it is its content that is indented
    // further.
    if (element.starts_with("</")) --depth;
    ASSERT_EQ(static_cast<int>(spaces), depth) << "line " << number << ": " << line;
    // An element that closes itself, or that opens and closes on one line as a short text does,
    // has no lines inside it and leaves the depth alone.
    if (!element.starts_with("</") && !element.ends_with("/>") && element.find("</") == std::string_view::npos)
      deepest = std::max(deepest, ++depth);
  }
  EXPECT_EQ(depth, 0);
  // The 40 groups stand inside a page, which is itself inside other elements, so the deepest level
  // must lie beyond 40.
  EXPECT_GT(deepest, 40);
  const std::string path = (TempFolder() / "Deep.kxd").string();
  doc->SaveAs(path);
  EXPECT_EQ(AtomicFile::Read(path), saved);
  std::shared_ptr<TavloApplication> other;
  EXPECT_EQ(DocumentWriter::ToXml(*OpenInNewHost(path, other)), saved);
}

// Files of the formats before the third numbered the object rows otherwise:
// their cells come back on the cells of the same names, and a save writes
// the present numbers.
TEST_F(DocumentFileTest, AFileOfAnEarlierFormatOpensWithEachCellWhereItWasMeant) {
  // Only the summary is taken from this document: the hand-written file below needs a valid one,
  // or it would be refused before its cells were read.
  FillDocument();
  auto folder = TempFolder();
  std::smatch summary;
  const std::string good = DocumentWriter::ToXml(*doc);
  ASSERT_TRUE(std::regex_search(good, summary, std::regex("<summary-information>[^<]*</summary-information>")));
  // Rows are given by their earlier numbers and cells without values, so the values have to be
  // worked out from the formulas. VERSION is filled in for each round. The formula for HideText
  // names User.A, whose section comes later in the file, so it has to resolve in spite of the
  // order.
  const std::string earlier =
      "<tavlo-document version=\"VERSION\" type=\"drawing\">" + summary.str() +
      "<document-sheet><sheet/></document-sheet><masters/><pages>"
      "<page name=\"Page-1\" next-number=\"2\"><sheet><section n=\"1\">"
      "<row i=\"7\"><cell c=\"0\" f=\"11 in\"/><cell c=\"1\" f=\"17 in\"/></row>"
      "</section></sheet>"
      "<shape number=\"1\" type=\"3\" name=\"Tag\"><text>P-101</text><sheet><section n=\"1\">"
      "<row i=\"1\"><cell c=\"2\" f=\"2 in\"/></row>"
      "<row i=\"10\"><cell c=\"5\" f=\"=OR(User.A,TRUE)\"/><cell c=\"6\" f=\"2\"/></row>"
      "<row i=\"16\"><cell c=\"13\" f=\"1\"/></row>"
      "<row i=\"17\"><cell c=\"0\" f=\"1\"/><cell c=\"5\" f=\"3\"/></row>"
      "<row i=\"18\"><cell c=\"1\" f=\"1\"/></row>"
      "<row i=\"23\"><cell c=\"0\" f=\"1041\"/><cell c=\"3\" f=\"&quot;Help&quot;\"/></row>"
      "</section><section n=\"242\"><row i=\"0\" name=\"A\"><cell c=\"0\" f=\"0\"/></row></section>"
      "</sheet></shape></page></pages></tavlo-document>";
  struct Case {
    const char* cell;
    const char* formula;
  };
  // Nine of these twelve formulas come from the file; the others are defaults. NoObjHandles and
  // GlueType are expected to hold FALSE and 0, which no object row in the file gives, so a formula
  // that landed on either of them would show.
  const Case shapeCells[] = {
      {"Width", "2 in"},            {"HideText", "=OR(User.A,TRUE)"}, {"ObjType", "2"},
      {"ShapeSplit", "1"},          {"BegTrigger", "1"},              {"PlaceStyle", "3"},
      {"AlignCenter", "1"},         {"LangID", "1041"},               {"HelpTopic", "\"Help\""},
      {"NoObjHandles", "FALSE"},    {"GlueType", "0"},                {"DropOnPageScale", "1"},
  };
  for (int version = 1; version < DocumentWriter::kFirstCellNumbersVersion; ++version) {
    // The file is written by hand only in the first round. The second reads what the first saved,
    // which proves that the present numbers were written and not the old ones under a new version.
    for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("version " + std::to_string(version) + (round == 0 ? ", as read" : ", saved and read again"));
    const std::filesystem::path path = folder / ("Earlier" + std::to_string(version) + ".kxd");
    if (round == 0)
      WriteFile(path, std::regex_replace(earlier, std::regex("VERSION"), std::to_string(version)));
    std::shared_ptr<TavloApplication> other;
    auto opened = OpenInNewHost(path.string(), other);
    auto shape = opened->Pages()->Item(ole::Variant(1))->Shapes()->Item(ole::Variant(1));
    for (const Case& c : shapeCells) EXPECT_EQ(shape->CellByName(c.cell)->Formula(), c.formula) << c.cell;
    // The same cell reached by section, row and column instead of by name, so that the names and
    // the present numbers are shown to agree.
    EXPECT_EQ(shape->CellAt(kSectionObject, kRowMisc, 5)->Formula(), "=OR(User.A,TRUE)");
    // User.A is 0, so the result is non-zero only through the TRUE in the formula: the formula was
    // evaluated, not just stored.
    EXPECT_NE(shape->CellByName("HideText")->Value(), 0);
    auto sheet = opened->Pages()->Item(ole::Variant(1))->OwnSheet();
    EXPECT_EQ(sheet->CellByName("PageWidth")->Formula(), "11 in");
    EXPECT_EQ(sheet->CellAt(kSectionObject, kRowPage, 1)->Formula(), "17 in");
    opened->SaveAs(path.string());
    const std::string saved = AtomicFile::Read(path.string());
    EXPECT_NE(saved.find("version=\"" + std::to_string(DocumentWriter::kVersion) + "\""), std::string::npos);
    }
  }
}

// A window that shows the document's name shows the name it is saved under;
// a caption of the caller's own, an anchored window's and the windows of
// other documents stay; a save that fails changes no caption.
TEST_F(DocumentFileTest, AWindowsCaptionIsTheNewNameAfterSaveAs) {
  const auto folder = TempFolder();
  const std::string untitled = doc->Name();
  auto second = page->ShowInWindow();
  auto own = page->ShowInWindow();
  own->SetCaption("Plant overview");
  auto anchored = window->SubWindows()->Add("Datasheet Navigator", 0x8000040, ole::Variant(10), 100, 0, 300, 50);
  auto other = app->Documents()->Add("");
  // Adding a document brings its window to the front, so this is the other document's window and
  // not the fixture's.
  auto otherWindow = app->CurrentWindow();
  // Reads the text the desktop holds for the frame, because a caption could change in the window
  // object without the frame on screen following it.
  const auto frameText = [](const TavloWindow& w) {
    return forms::Desktop::Instance().Windows().GetWindowText(w.ParentHandle());
  };
  // If the caption were not the document's name to begin with, the window would count as one with
  // its own caption and the loop would prove nothing.
  ASSERT_EQ(window->Caption(), untitled);

  // Saved twice, so the caption is seen to follow both from an untitled name and from the name of
  // an earlier file.
  for (const char* name : {"Plant.kxd", "Plant 2.kxd"}) {
    SCOPED_TRACE(name);
    doc->SaveAs((folder / name).string());
    for (const auto& w : {window, second}) {
      EXPECT_EQ(w->Caption(), name);
      EXPECT_EQ(frameText(*w), name);
    }
    EXPECT_EQ(own->Caption(), "Plant overview");
    EXPECT_EQ(anchored->Caption(), "Datasheet Navigator");
    EXPECT_EQ(otherWindow->Caption(), other->Name());
  }
  EXPECT_EQ(ErrorOf([&] { doc->SaveAs((folder / "missing" / "Plant 3.kxd").string()); }), kErrorWriteFailed);
  EXPECT_EQ(window->Caption(), "Plant 2.kxd");
}

TEST_F(DocumentFileTest, ATemplateMakesAnUntitledDocumentAndStaysUntouched) {
  FillDocument();
  auto folder = TempFolder();
  std::string path = (folder / "NEW DRAWING.kxt").string();
  doc->SaveAs(path);
  std::string before = AtomicFile::Read(path);
  events->Clear();
  auto made = app->Documents()->OpenWithFlags(path, 9);
  EXPECT_TRUE(made->IsUntitled());
  // PathName still tells the template it came from, while FilePath is only the name, as the
  // document has no file yet. A plain save therefore cannot go into the template.
  EXPECT_EQ(made->PathName(), path);
  EXPECT_EQ(made->FilePath(), made->Name());
  EXPECT_EQ(made->Type(), DocumentType::kDrawing);
  EXPECT_NE(made->Ident(), doc->Ident());
  // Made from a template, it is announced as created. With the filter on "Document", any event of
  // an opening would show in the list and fail here.
  EXPECT_EQ(events->Only("Document"), (std::vector<std::string>{"DocumentCreated " + made->Name()}));
  EXPECT_EQ(app->CurrentDocument(), made);
  EXPECT_EQ(app->Documents()->Item(ole::Variant(made->Name())), made);
  app->SetCurrentFolder(folder.string());
  made->SaveAs("Plant.kxd");  // a bare name goes to the current folder
  EXPECT_EQ(made->FilePath(), (folder / "Plant.kxd").string());
  // Checked after the new document has been saved, since that is the step that could have written
  // into the template.
  EXPECT_EQ(AtomicFile::Read(path), before);
  EXPECT_EQ(app->CallLog().CallsOf("TavloDocuments.OpenWithFlags").back().args, "\"" + path + "\", 9");
}

TEST_F(DocumentFileTest, MissingFilesRaiseTheFileNotFoundNumberAndBareNamesAreSearched) {
  auto folder = TempFolder();
  // The folder is still empty here; the stencil of that name is written only below.
  EXPECT_EQ(ErrorOf([&] { app->Documents()->OpenWithFlags((folder / "Datasheet.kxs").string(), 4); }),
            static_cast<ole::ErrorNumber>(0x86DB09C6u));
  auto stencil = app->Documents()->Add("kxs");
  stencil->Masters()->Add("Field shape")->Drawing()->DrawRectangle(0, 0, 1, 1);
  stencil->SaveAs((folder / "Datasheet.kxs").string());
  stencil->Close();
  // The stencil had a window of its own in front. Docking goes to the current window, so the
  // drawing's is brought forward first.
  window->Activate();
  // Folders are separated by semicolons. The first does not exist and has to be passed over, not
  // end the search.
  app->SetContentPaths("/nowhere;" + folder.string());
  auto opened = app->Documents()->OpenWithFlags("Datasheet.kxs", 4);
  EXPECT_EQ(opened->FilePath(), (folder / "Datasheet.kxs").string());
  EXPECT_EQ(app->CurrentWindow(), window);  // docked in the drawing window
  EXPECT_EQ(window->DockedStencilNames().At(0).ToText(), opened->FilePath());
  EXPECT_EQ(opened->Masters()->ItemByName("Field shape")->Name(), "Field shape");
  EXPECT_EQ(ErrorOf([&] { opened->Masters()->ItemByName("Missing"); }), static_cast<ole::ErrorNumber>(0x86DB089Eu));
  opened->Close();

  // A folder of the path is searched before the subfolders of any of them.
  const auto nested = folder / "Solution" / "Stencils";
  std::filesystem::create_directories(nested);
  // Only the top folder is on the path, so Forms.kxs can be found solely by going down two levels.
  // Once Datasheet.kxs lies in both places, the copy directly in the folder wins.
  std::filesystem::copy_file(folder / "Datasheet.kxs", nested / "Forms.kxs");
  EXPECT_EQ(app->Documents()->Resolve("Forms.kxs"), (nested / "Forms.kxs").string());
  std::filesystem::copy_file(folder / "Datasheet.kxs", nested / "Datasheet.kxs");
  EXPECT_EQ(app->Documents()->Resolve("Datasheet.kxs"), (folder / "Datasheet.kxs").string());
  EXPECT_EQ(app->Documents()->Resolve("Nothing.kxs"), "");
}

TEST_F(DocumentFileTest, TheStorageReaderServesTheSummaryStreamAndRespectsTheHostsHold) {
  FillDocument();
  std::string path = (TempFolder() / "Plant.kxd").string();
  doc->SaveAs(path);
  const std::string whole = AtomicFile::Read(path);
  EXPECT_TRUE(StructuredStorage::IsStorageFile(path));
  // The document is still open in the host, which holds its file: exclusive access is refused,
  // shared access is granted on the next line.
  EXPECT_EQ(ErrorOf([&] { StructuredStorage::Open(path, true); }), kErrorHeldOpen);

  auto storage = StructuredStorage::Open(path, false);
  auto stream = storage->OpenStream(StructuredStorage::kSummaryStream, true);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream->Size()));
  // 28 bytes is the length of a property set's header. It begins with the byte-order mark FFFE,
  // stored low byte first, so FE comes before FF.
  ASSERT_EQ(stream->Read(bytes.data(), 28), 28u);
  EXPECT_EQ(bytes[0], 0xFE);
  EXPECT_EQ(bytes[1], 0xFF);
  ASSERT_TRUE(stream->Seek(0));
  // Asks for 100 bytes more than the stream has left. The buffer is large enough only because the
  // read stops at the end of the stream and reports what it really gave.
  EXPECT_EQ(stream->Read(bytes.data(), bytes.size() + 100), bytes.size());  // a short read at the end
  std::uint8_t extra = 0;
  EXPECT_EQ(stream->Read(&extra, 1), 0u);
  // The end itself is a valid position; one byte past it is refused.
  EXPECT_FALSE(stream->Seek(bytes.size() + 1));
  auto info = SummaryInfo::FromPropertySet(bytes);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->title, "Title");
  EXPECT_EQ(info->company, "Company");
  EXPECT_EQ(info->thumbnail, doc->Summary().thumbnail);
  EXPECT_EQ(ErrorOf([&] { storage->OpenStream("Contents", false); }), kErrorFileNotFound);

  doc->Close();
  EXPECT_NO_THROW(StructuredStorage::Open(path, true));
  std::string text = (TempFolder() / "plain.txt").string();
  AtomicFile::Write(text, "plain");
  EXPECT_FALSE(StructuredStorage::IsStorageFile(text));

  // The streams are found in the file's head: a file cut off after its
  // summary information still serves it, one cut inside it does not.
  const std::size_t end = whole.find("</summary-information>") + std::string("</summary-information>").size();
  const std::string head = (TempFolder() / "head.kxd").string();
  AtomicFile::Write(head, whole.substr(0, end + 10));
  ASSERT_TRUE(StructuredStorage::IsStorageFile(head));
  EXPECT_EQ(StructuredStorage::Open(head, true)->OpenStream(StructuredStorage::kSummaryStream, true)->Size(),
            bytes.size());
  AtomicFile::Write(head, whole.substr(0, end - 5));
  EXPECT_FALSE(StructuredStorage::IsStorageFile(head));
}

// The copy a reader takes of a held file serves the same summary stream,
// without the shapes, and replaces an older copy.
TEST_F(DocumentFileTest, ASummaryCopyServesTheSummaryWithoutTheShapes) {
  FillDocument();
  auto page = doc->Pages()->Item(ole::Variant(std::int32_t{1}));
  // Makes the file large beside its summary, so the size check below can tell a copy of the
  // summary from a copy of the whole file.
  for (int i = 0; i < 200; ++i) page->DrawRectangle(i, 1, i + 0.5, 2);
  const auto folder = TempFolder();
  const std::string path = (folder / "Held.kxd").string();
  doc->SaveAs(path);
  ASSERT_TRUE(StructuredStorage::IsHeld(path));
  const std::string copy = (folder / "copy.kxd").string();
  // One mebibyte of other content. If the copy were written over it without dropping the rest, the
  // size check would fail.
  AtomicFile::Write(copy, std::string(1 << 20, 'x'));  // an older, bigger copy

  StructuredStorage::CopySummary(path, copy);
  EXPECT_LT(std::filesystem::file_size(copy), std::filesystem::file_size(path) / 4);
  const auto read = [](const std::string& file, bool exclusive) {
    // The storage is a temporary, gone at the end of this statement, while the stream is read
    // afterwards. A stream therefore has to go on serving without the caller keeping its storage.
    auto stream = StructuredStorage::Open(file, exclusive)->OpenStream(StructuredStorage::kSummaryStream, true);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream->Size()));
    stream->Read(bytes.data(), bytes.size());
    return bytes;
  };
  // The copy is opened exclusively, which shows that the hold on the drawing does not extend to
  // it; the drawing itself can only be read shared.
  const std::vector<std::uint8_t> summary = read(copy, true);
  EXPECT_EQ(summary, read(path, false));
  const auto info = SummaryInfo::FromPropertySet(summary);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->thumbnail, doc->Summary().thumbnail);

  const std::string text = (folder / "plain.txt").string();
  AtomicFile::Write(text, "plain");
  EXPECT_EQ(ErrorOf([&] { StructuredStorage::CopySummary(text, copy); }), kErrorBadFile);
  EXPECT_EQ(ErrorOf([&] { StructuredStorage::CopySummary((folder / "none.kxd").string(), copy); }),
            kErrorFileNotFound);
  EXPECT_EQ(ErrorOf([&] { StructuredStorage::CopySummary(path, (folder / "no" / "copy.kxd").string()); }),
            kErrorWriteFailed);
}

// A save keeps the thumbnail it drew while the first page stays as it was,
// and draws it again after any change that shows on that page, undo among
// them; either way the file carries the first page as it is at the save.
TEST_F(DocumentFileTest, EachSaveCarriesTheFirstPageAsItIsNow) {
  const std::string path = (TempFolder() / "Thumb.kxd").string();
  // Reads the thumbnail from the file on disk and not from the document, so a stale one in the
  // file can't hide behind a fresh one in memory.
  const auto inFile = [&] {
    auto stream = StructuredStorage::Open(path, false)->OpenStream(StructuredStorage::kSummaryStream, true);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream->Size()));
    stream->Read(bytes.data(), bytes.size());
    const auto info = SummaryInfo::FromPropertySet(bytes);
    return info ? info->thumbnail : std::string("(no summary)");
  };
  struct Case {
    const char* what;
    std::function<void(const std::shared_ptr<TavloShape>&)> before;  // before the first save
    std::function<void(const std::shared_ptr<TavloShape>&)> change;  // between the saves
  };
  const auto nothing = [](const std::shared_ptr<TavloShape>&) {};
  const std::vector<Case> cases = {
      {"its text", nothing, [](const auto& shape) { shape->SetText("P-102"); }},
      {"a cell", nothing, [](const auto& shape) { shape->SetFormula("PinX", "6 in"); }},
      {"a shape added", nothing, [&](const auto&) { page->DrawRectangle(8, 8, 9, 9); }},
      {"a shape deleted", nothing, [](const auto& shape) { shape->Delete(); }},
      {"the page renamed", nothing, [&](const auto&) { page->SetName("Renamed"); }},
      {"an undo", [](const auto& shape) { shape->SetText("typed"); },
       [&](const auto&) { ASSERT_TRUE(app->UndoManager().Undo()); }},
      {"the first page deleted",
       [&](const auto&) { doc->AddPage("Second")->DrawRectangle(2, 2, 4, 3)->SetText("on the second"); },
       [&](const auto&) { page->Delete(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own document and page. The lambdas reach `page` and `doc` through the
    // test object when they run, so they act on those of the current case.
    SetUp();
    auto shape = page->DrawRectangle(1, 1, 3, 2);
    shape->SetText("P-101");
    c.before(shape);
    app->Idle();
    doc->SaveAs(path);
    const std::string first = inFile();
    EXPECT_EQ(first, PageSvg::Text(*doc->PageList().front()));
    doc->Save();
    EXPECT_EQ(inFile(), first) << "an unchanged page";

    c.change(shape);
    app->Idle();
    doc->Save();
    // Both checks are needed: this one shows that the change is visible in the drawing at all, the
    // next that the file carries the page as it is now.
    EXPECT_NE(inFile(), first);
    EXPECT_EQ(inFile(), PageSvg::Text(*doc->PageList().front()));
    // Lets go of the file, as the next case saves a new document to the same path.
    doc->Close();
  }
}

// An undo or a redo changes the document as much as the change it takes
// back: a document saved before it must ask to be saved again, or closing
// it would drop the undone state without a word.
TEST_F(DocumentFileTest, AnUndoOrRedoAfterASaveLeavesTheDocumentToBeSavedAgain) {
  const std::string path = (TempFolder() / "Undone.kxd").string();
  struct Case {
    const char* what;
    std::function<void(const std::shared_ptr<TavloShape>&)> change;
  };
  const std::vector<Case> cases = {
      {"its text", [](const auto& shape) { shape->SetText("P-102"); }},
      {"a cell", [](const auto& shape) { shape->SetFormula("PinX", "6 in"); }},
      {"a shape added", [&](const auto&) { page->DrawRectangle(8, 8, 9, 9); }},
      {"a shape deleted", [](const auto& shape) { shape->Delete(); }},
      {"the page renamed", [&](const auto&) { page->SetName("Renamed"); }},
      {"a page added", [&](const auto&) { doc->AddPage("Second"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    auto shape = page->DrawRectangle(1, 1, 3, 2);
    shape->SetText("P-101");
    app->Idle();
    doc->SaveAs(path);
    c.change(shape);
    app->Idle();
    doc->Save();
    ASSERT_TRUE(doc->IsSaved());
    ASSERT_TRUE(app->UndoManager().Undo());
    EXPECT_FALSE(doc->IsSaved()) << "after the undo";
    // Saved again so that the redo, too, starts from a document with nothing to save; otherwise
    // the mark left by the undo would make the next check pass by itself.
    doc->Save();
    ASSERT_TRUE(app->UndoManager().Redo());
    EXPECT_FALSE(doc->IsSaved()) << "after the redo";
    doc->Save();
    doc->Close();
  }
}

TEST_F(DocumentFileTest, PropertySetsWithBadSizesOrOffsetsAreRefused) {
  SummaryInfo info{"T", "S", "A", "K", "D", "M", "C", "G", "<svg/>"};
  std::vector<std::uint8_t> bytes = info.ToPropertySet();
  ASSERT_EQ(SummaryInfo::FromPropertySet(bytes), info);
  // The cuts fall at the edges of the format: nothing at all, one byte short of the 28-byte
  // header, and one byte short of the first section's entry, which ends at 28 + 16 + 4 = 48. The
  // last two cut into the section's content.
  for (std::size_t cut : {std::size_t(0), std::size_t(27), std::size_t(47), bytes.size() / 2, bytes.size() - 1}) {
    std::vector<std::uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(SummaryInfo::FromPropertySet(shorter)) << cut;
  }
  std::vector<std::uint8_t> wild = bytes;
  // The offset follows the 16-byte identifier of the section and is stored low byte first. Setting
  // its lowest and highest bytes gives a number above two billion, yet still positive as a signed
  // one, so a check for negative offsets alone would not stop it.
  wild[28 + 16] = 0xFF;  // the first section's offset points far outside
  wild[28 + 19] = 0x7F;
  EXPECT_FALSE(SummaryInfo::FromPropertySet(wild));
}

}  // namespace
// Runs `body` in a child process, another session; answers whether it went
// without a failure. The test's own documents stay open here meanwhile.
bool InAnotherProcess(const std::function<void()>& body) {
  // The child begins with a copy of this process's memory, test results included, so a failure
  // noted before the fork also makes the child report one. Its own failures stay in the child;
  // only the exit status brings them back.
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    // _exit skips the flushing that a normal exit does, and the messages of failed checks would be
    // lost. It also skips destructors and exit handlers, which in the child would act on copies of
    // objects that the parent still uses.
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(DocumentFileTest, ADrawingAnotherSessionHasOpenOpensReadOnlyAndIsNeverSavedOver) {
  auto folder = TempFolder();
  const std::string path = (folder / "Plant.kxd").string();
  const std::string elsewhere = (folder / "Plant copy.kxd").string();
  doc->SaveAs(path);
  const std::string saved = AtomicFile::Read(path);
  // Taken before the fork: the other session must name the process that holds the file, and inside
  // the child getpid would give the child's own number.
  const std::string holder = "process " + std::to_string(::getpid());
  EXPECT_TRUE(InAnotherProcess([&] {
    auto driver = std::make_shared<forms::ScriptedDriver>();
    // The answer has to be ready before the opening, which shows this message and waits for a
    // button.
    driver->OnMessage("is open in another session", forms::vbOK);
    forms::DriverScope scope(driver);
    auto other = TavloApplication::Create();
    auto held = other->Documents()->OpenWithFlags(path, 0);
    EXPECT_TRUE(held->ReadOnly());
    EXPECT_NE(held->HeldBy().find(holder), std::string::npos) << held->HeldBy();
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    EXPECT_NE(driver->MessageBoxes()[0].prompt.find(path), std::string::npos);
    EXPECT_NE(driver->MessageBoxes()[0].prompt.find("It opens read-only"), std::string::npos);
    held->AddPage();
    // Neither its own save nor another document's reaches the held file.
    auto fresh = other->Documents()->Add("");
    // The three ways onto the held file: saving in place, saving under the same path, and another
    // document saved over it. All must fail with the same error and leave the bytes alone.
    const std::function<void()> refused[] = {[&] { held->Save(); }, [&] { held->SaveAs(path); },
                                             [&] { fresh->SaveAs(path); }};
    for (const auto& save : refused) {
      // Caught by hand because the description is checked as well as the number. A save that goes
      // through is recorded without leaving the loop, so the comparison of the bytes still runs.
      try {
        save();
        ADD_FAILURE() << "a save onto the held file went through";
      } catch (const ole::AutomationError& e) {
        EXPECT_EQ(e.Number(), kErrorHeldOpen);
        EXPECT_NE(e.Description().find("is open in another session ("), std::string::npos);
        EXPECT_NE(e.Description().find(holder), std::string::npos) << e.Description();
      }
      EXPECT_EQ(AtomicFile::Read(path), saved);
    }
    // Saved elsewhere, the work is kept and the copy is this session's.
    held->SaveAs(elsewhere);
    // With a file of its own the document is no longer read-only, so the plain save after it must
    // work.
    EXPECT_FALSE(held->ReadOnly());
    held->Save();
  }));
  EXPECT_EQ(AtomicFile::Read(path), saved);
  EXPECT_TRUE(std::filesystem::exists(elsewhere));
  // Closed here, the drawing is free: the other session opens it to work on.
  doc->Close();
  // Closing takes the lock file away, and that is what lets the next session open the drawing for
  // writing.
  EXPECT_FALSE(std::filesystem::exists(path + "-lock"));
  // No scripted answer is set up this time, as a free file should bring no message.
  EXPECT_TRUE(InAnotherProcess([&] {
    auto other = TavloApplication::Create();
    auto free = other->Documents()->OpenWithFlags(path, 0);
    EXPECT_FALSE(free->ReadOnly());
    free->AddPage();
    free->Save();
  }));
  EXPECT_NE(AtomicFile::Read(path), saved);
}

}  // namespace tavlo::testing
