// The DXF reader on the files ezdxf wrote at build time and on small texts
// written here: what it keeps of blocks and entities, that the ASCII, binary
// and R12 forms of one drawing read the same, texts in both code pages, and
// the files it refuses with their descriptions.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Automation/AutomationError.h"
#include "Cad/CadError.h"
#include "Cad/CadReader.h"
#include "Cad/MText.h"
#include "Cad/TextDecoder.h"

namespace cad {
namespace {

// Binary mode keeps line ends and the bytes of binary files as they are. A file that does not open
// records a failure, and the test goes on with empty content.
std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(KESMAR_DXF_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The model lists offered blocks as indices into its definitions, so the names come out in the
// order of that list.
std::vector<std::string> Offered(const CadModel& model) {
  std::vector<std::string> names;
  for (std::size_t i : model.offered) names.push_back(model.definitions[i].name);
  return names;
}

// The description of the file error reading `bytes` raises; "" when it reads.
std::string Refusal(const std::string& bytes) {
  // The error number is checked on the way, so a refusal with another number fails even where its
  // text fits. Exceptions of other types are not caught here.
  try {
    CadReader::Read(bytes);
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), kCadFileError) << e.Description();
    return e.Description();
  }
  return "";
}

// A small ASCII DXF file: a BLOCKS section holding `blocks`, then the end.
std::string Dxf(const std::string& blocks) {
  // Lines alternate between a group code and its value. What is passed in must hold whole pairs
  // and end with a line feed, or the pairs after it shift.
  return "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nEOF\n";
}
// The flags are 0 and the base point is (0, 0), so entity coordinates need no shift.
std::string Block(const std::string& name, const std::string& entities) {
  return "0\nBLOCK\n2\n" + name + "\n70\n0\n10\n0.0\n20\n0.0\n" + entities + "0\nENDBLK\n";
}

TEST(CadReaderTest, TheSymbolLibraryOffersItsNamedBlocksAndCountsWhatItSkips) {
  const CadModel model = CadReader::Read(Fixture("symbols-r2018.dxf"));
  EXPECT_EQ(model.version, "AC1032");
  EXPECT_EQ(Offered(model), (std::vector<std::string>{"Pump", "Valve", "Tank"}));
  // The whole map is compared, so an entry for another kind would fail, even with a count of 0.
  EXPECT_EQ(model.skipped, (std::map<std::string, int>{{"POINT", 2}}));
  // The block is named "Pump", so the lookup has to ignore case.
  const CadBlockModel& pump = *model.Find("PUMP");
  EXPECT_DOUBLE_EQ(pump.base.x, 1);
  // Fatal, because entity 3 is read below.
  ASSERT_EQ(pump.entities.size(), 4u);
  EXPECT_EQ(pump.entities[0].kind, EntityKind::kCircle);
  EXPECT_DOUBLE_EQ(pump.entities[0].radius, 1);
  const CadEntity& seal = pump.entities[3];
  EXPECT_EQ(seal.kind, EntityKind::kAttDef);
  // The reader keeps the tag as written. The hyphen is dropped later, when CadMasterMaker makes
  // row names.
  EXPECT_EQ(seal.tag, "SEAL-TYPE");
  EXPECT_EQ(seal.prompt, "Seal type");
  EXPECT_EQ(seal.text, "Mechanical");
  // The drawing's own entities: one insert of the pump.
  ASSERT_EQ(model.entities.entities.size(), 1u);
  // An insert keeps the name of the block it places in its text field.
  EXPECT_EQ(model.entities.entities[0].text, "Pump");

  const CadModel kinds = CadReader::Read(Fixture("kinds.dxf"));
  // Inner is offered in its own right although Outer inserts it, and Hatched is offered although
  // the file's HATCH is skipped.
  EXPECT_EQ(Offered(kinds), (std::vector<std::string>{"Line", "Polyline", "Circle", "Arc", "Ellipse", "Solid", "Text",
                                                      "MText", "Inner", "Outer", "Hatched"}));
  EXPECT_EQ(kinds.skipped, (std::map<std::string, int>{{"HATCH", 1}}));
  EXPECT_EQ(kinds.Find("MText")->entities[0].text, "Feed\nline  two");
  const CadEntity& ellipse = kinds.Find("Ellipse")->entities[0];
  // The axis is a vector from the centre and the ratio gives the other half-axis. With 3 and 0.5
  // the half-axes are 3 and 1.5, which the converter's test sees as (4,1) and (1,2.5) around
  // (1,1).
  EXPECT_DOUBLE_EQ(ellipse.axis.x, 3);
  EXPECT_DOUBLE_EQ(ellipse.ratio, 0.5);
  const CadEntity& solid = kinds.Find("Solid")->entities[0];
  // Written (0,0) (1,0) (0,1) (1,1), drawn as the outline 1, 2, 4, 3.
  ASSERT_EQ(solid.vertices.size(), 4u);
  // The fourth corner written has moved to third place. In the written order the outline would
  // cross itself.
  EXPECT_DOUBLE_EQ(solid.vertices[2].x, 1);
  EXPECT_DOUBLE_EQ(solid.vertices[2].y, 1);
}

// Everything the reader keeps of a block, as one text, to compare forms.
std::string Described(const CadModel& model) {
  // Numbers print with the stream's six significant digits, so differences in the last bits
  // between forms do not count. The version is left out because it differs between releases.
  std::ostringstream out;
  for (std::size_t i : model.offered) {
    const CadBlockModel& block = model.definitions[i];
    out << block.name << " @" << block.base.x << "," << block.base.y << "\n";
    for (const CadEntity& e : block.entities) {
      out << "  " << static_cast<int>(e.kind) << (e.closed ? " closed" : "") << " at " << e.at.x << "," << e.at.y
          << " r" << e.radius << " " << e.start << ".." << e.end << " h" << e.height << " rot" << e.rotation << " ["
          << e.text << "|" << e.tag << "|" << e.prompt << "]";
      for (const CadVertex& v : e.vertices) out << " (" << v.x << "," << v.y << "," << v.bulge << ")";
      out << "\n";
    }
  }
  return out.str();
}

TEST(CadReaderTest, R12Release2018AndBinaryFormsReadTheSame) {
  const std::string expected = Described(CadReader::Read(Fixture("symbols-r2018.dxf")));
  // Without this, three empty descriptions would pass as equal.
  EXPECT_NE(expected.find("Tank"), std::string::npos);
  for (const char* name : {"symbols-r12.dxf", "symbols-binary.dxf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Described(CadReader::Read(Fixture(name))), expected);
  }
}

TEST(CadReaderTest, NamesBeyondAsciiReadInTheirCodePageAndInUtf8) {
  for (const char* name : {"names-r12.dxf", "names-r2018.dxf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Offered(CadReader::Read(Fixture(name))), std::vector<std::string>{"Kühler Ø2 Ω"});
  }
}

TEST(CadReaderTest, FilesItCannotReadAreRefusedWithWhatIsWrong) {
  struct Case {
    const char* file;
    const char* description;
  };
  const Case cases[] = {
      {"signature.dxf", "The file is a DWG drawing, which cannot be read here: save the drawing as DXF first."},
      {"not-dxf.dxf", "The file is not a DXF file: line 1 holds no group code."},
      {"truncated.dxf", "The DXF file ends at line "},
      {"truncated-binary.dxf", "The DXF file ends at byte "},
      {"mangled.dxf", "holds \"abc\" where a number belongs."},
      {"mangled-binary.dxf", "The file is not a DXF file: the group code 9999 at byte "},
      {"self-insert.dxf", "The block \"Loop\" inserts itself."},
  };
  // The expected text is a part of the description, since some messages go on with a position that
  // depends on the file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_NE(Refusal(Fixture(c.file)).find(c.description), std::string::npos) << Refusal(Fixture(c.file));
  }
}

TEST(CadReaderTest, SmallTextsAtTheEdges) {
  // "B0" inserts "B1" ... a chain of `levels` blocks.
  const auto chain = [](int levels) {
    // The last block gets no INSERT, so chain(17) runs from B0 to B16, and B16 is the seventeenth
    // level that the refusal names.
    std::string blocks;
    for (int i = 0; i < levels; ++i)
      blocks += Block("B" + std::to_string(i), i + 1 < levels ? "0\nINSERT\n2\nB" + std::to_string(i + 1) + "\n" : "");
    return Dxf(blocks);
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* refusal;  // "" when the file reads
  };
  const Case cases[] = {
      {"sixteen levels of inserts", chain(16), ""},
      {"seventeen levels", chain(17), "nested more than 16 levels deep at the block \"B16\""},
      {"an insert of a block the file lacks", Dxf(Block("A", "0\nINSERT\n2\nNone\n")),
       "The block \"A\" inserts the block \"None\", which the file does not define."},
      {"no EOF marker", "0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n", "The DXF file ends at line 5 before its EOF marker."},
      {"a code without its value", "0\nSECTION\n2", "The DXF file ends at line 3 before its EOF marker."},
      {"a code outside the range", "0\nSECTION\n1234\nX\n", "the group code 1234 on line 3 is outside"},
      {"a negative code", "-1\nX\n", "the group code -1 on line 1 is outside"},
      {"a number that is not finite", Dxf(Block("A", "0\nLINE\n10\n1e999\n")), "holds \"1e999\" where a number"},
      {"a number with trailing text", Dxf(Block("A", "0\nCIRCLE\n40\n1.5x\n")), "holds \"1.5x\" where a number"},
      {"a fraction where flags belong", Dxf(Block("A", "0\nLWPOLYLINE\n70\n0.5\n")), "where a whole number belongs"},
      {"CR LF line ends and spaced codes", "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n", ""},
      {"an empty file", "", "The DXF file ends at line 0 before its EOF marker."},
      {"a section that never ends", "0\nSECTION\n2\nENTITIES\n0\nLINE\n", "before its EOF marker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string refusal = Refusal(c.bytes);
    // An empty text is found inside every string, so find would accept a refusal where none is
    // expected. Files that should read need this comparison of their own.
    if (*c.refusal == '\0')
      EXPECT_EQ(refusal, "");
    else
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
  }
}

// Plain decimals take a quicker road than other numbers; both must give
// the double the standard parse gives, to the last bit.
TEST(CadReaderTest, NumbersReadAsTheStandardParseReadsThem) {
  // The texts include signs, missing digits on either side of the point, exponents and more digits
  // than a double holds. 9007199254740993 is 2^53 + 1, which lies halfway between two doubles and
  // reads as 9007199254740992.
  for (const char* text : {"0.1", "-12.375", "  2.5  ", "0", "-0.0", "00012.50", ".5", "5.", "123456789012345",
                           "1234567890123456789", "0.3000000000000000444", "0.0000000000000000000001", "1e3",
                           "-1.5E-7", "9007199254740993", "0.1000000000000000055511151231257827"}) {
    SCOPED_TRACE(text);
    const CadModel model = CadReader::Read(Dxf(Block("A", "0\nCIRCLE\n40\n" + std::string(text) + "\n")));
    // from_chars does not skip leading blanks, so they are cut first. The loops need at least one
    // character that is not a blank, which each text above has.
    std::string_view trimmed(text);
    while (trimmed.front() == ' ') trimmed.remove_prefix(1);
    while (trimmed.back() == ' ') trimmed.remove_suffix(1);
    double expected = 0;
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), expected);
    const double read = model.Find("A")->entities[0].radius;
    // Bytes are compared because == takes -0.0 and 0.0 as equal, and a lost sign would go unseen.
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << read << " " << expected;
  }
}

TEST(CadReaderTest, TextsDecodeByVersionAndCodePageAndNeverPassABadByteOn) {
  struct Case {
    const char* version;
    const char* codePage;
    std::string raw;
    std::string text;
  };
  // Each bad byte gives its own U+FFFD, so the three bytes of an encoded surrogate give three.
  // Escapes for code 0 or a surrogate give one each, while "\U+12" has too few digits and stays as
  // written. The literal after \xFF is split because the b would otherwise be read as a further
  // hex digit.
  const Case cases[] = {
      {"AC1009", "ANSI_1252", "K\xFChler", "Kühler"},
      {"AC1009", "", "\xD8", "Ø"},
      {"AC1009", "ANSI_1251", "\xC0", "А"},                 // Cyrillic
      {"AC1009", "ANSI_99999", "\xFC", "ü"},               // unknown: 1252
      {"AC1009", "ANSI_1252", "\x81", "\xEF\xBF\xBD"},     // unmapped in 1252
      {"AC1032", "ANSI_1252", "K\xC3\xBChler", "Kühler"},  // UTF-8 from AC1021 on
      {"AC1032", "", "a\xFF" "b\xC3", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
      {"AC1032", "", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"AC1009", "", "\\U+03A9 \\u+00e9", "Ω é"},
      {"AC1032", "", "\\U+0000 \\U+D800 \\U+12", "\xEF\xBF\xBD \xEF\xBF\xBD \\U+12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    // A new decoder per case keeps one code page from carrying over into the next. Configure comes
    // before Decode because it chooses the conversion.
    TextDecoder decoder;
    decoder.Configure(c.version, c.codePage);
    EXPECT_EQ(decoder.Decode(c.raw), c.text);
  }
}

TEST(CadReaderTest, MultiLineTextLosesItsFormatting) {
  struct Case {
    const char* mtext;
    const char* plain;
  };
  // Codes with a value, such as \H2.5x;, go up to and including their semicolon, while \L and \l
  // stand alone. The stack \S1^2; becomes 1/2 and \~ a space. A backslash at the end, or \X
  // without a semicolon, stays in the text.
  const Case cases[] = {
      {"{\\fArial|b1|i0;Feed}\\PPump", "Feed\nPump"}, {"\\H2.5x;big \\C1;red", "big red"},
      {"\\S1^2; in", "1/2 in"},                       {"a\\\\b \\{c\\}", "a\\b {c}"},
      {"\\Lunder\\l\\~x", "under x"},                 {"end\\", "end\\"},
      {"\\Xno end", "\\Xno end"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainText(c.mtext), c.plain) << c.mtext;
}

}  // namespace
}  // namespace cad
