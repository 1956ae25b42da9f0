/*
 * Checks how formula texts are parsed, evaluated to a value, listed for the cells they refer to,
 * and run as actions. Most tests are tables: each row goes through Formula::Parse or
 * Formula::Stored, and the result is compared with the row's expected value, error number,
 * reference list or recorded requests. TestResolver supplies cell values and logs what was read,
 * while TestActions logs the writes and commands a run asks for. The expected numbers rest on the
 * cells set up in TestResolver's constructor, so changing one of those means reworking the rows
 * that read it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "Automation/Locale.h"
#include "Automation/Text.h"
#include "Tavlo/Formula/Formula.h"

namespace tavlo {
namespace {

constexpr ole::ErrorNumber kNoSuchCell = ole::ObjectError(1);  // whatever the resolver raises
// Lengths are expected in inches and lengths with a unit are converted to them, so "0.24 pt" is
// 0.24 / 72 and "60 mm" is 60 / 25.4, about 2.362.
constexpr double kPoint = 1.0 / 72.0;
constexpr double kMillimetre = 1.0 / 25.4;

// A few sheets of cells, looked up ignoring case as the host does; records
// every cell asked for.
class TestResolver : public FormulaResolver {
 public:
  // The empty sheet name stands for the sheet the formula belongs to, so a plain "Width" is found
  // here as ("", "Width"). The value types are mixed on purpose: User._AssocRow is an integer,
  // Prop.Size a number held as text, and User.Nothing an empty variant that exists, unlike a cell
  // that is missing. Char.Size is 12 points, or 1/6 inch, which the text measures below depend on.
  TestResolver() {
    Set("", "Width", 2.0);
    Set("", "Height", 1.0);
    Set("", "LocPinX", 1.0);
    Set("", "User._AssocRow", std::int32_t{2});
    Set("", "User._HideTag", false);
    Set("", "User._TagShownInLabel", false);
    Set("", "TheText", "Tag-1");
    Set("", "Char.Size", 12 * kPoint);
    Set("", "TxtWidth", 0.5);
    Set("", "LeftMargin", 4 * kPoint);
    Set("", "RightMargin", 4 * kPoint);
    Set("", "Prop.Size", "1.5");
    Set("", "Prop.Name", "Gate valve");
    Set("", "User.Nothing", ole::Variant());
    Set("ThePage", "PageWidth", 8.5);
    Set("ThePage", "PageHeight", 11.0);
    Set("Sheet.0", "User._HideTag", false);
    Set("H1", "Height", 0.25);
    Set("H1", "TheText", "Flow rate");
    Set("H1", "Char.Size", 24 * kPoint);
    Set("Field shape.12", "Prop.Value", "V");
    Set("It's", "PinX", 3.0);
    Set("TheDoc", "User._KSSignature", "PID6");
  }

  // Replaces the value when the cell is already there, which lets a test start from the standard
  // cells and change one of them, such as emptying TheText.
  void Set(std::string_view sheet, std::string_view cell, ole::Variant value) {
    cells_[Key(sheet, cell)] = std::move(value);
  }

  ole::Variant CellValue(const CellRef& ref) override {
    // Logged before the lookup, so a reference to a cell that does not exist is recorded too, and
    // an empty list proves that nothing was even attempted.
    asked.push_back(ref);
    const auto found = cells_.find(Key(ref.sheet, ref.cell));
    if (found == cells_.end()) {
      // Missing cells raise instead of giving an empty value, so a test can tell a failed lookup
      // from a cell like User.Nothing that holds nothing.
      ole::Raise(kNoSuchCell, "TestResolver", "No cell " + ref.sheet + "!" + ref.cell);
    }
    return found->second;
  }

  std::vector<CellRef> asked;  // every reference resolved, in order

 private:
  // Folds both parts, so "width", "Width" and "WIDTH" share one entry. A cell of the formula's own
  // sheet gets a key that starts with "!", such as "!" followed by the folded "Width".
  static std::string Key(std::string_view sheet, std::string_view cell) {
    return ole::FoldCase(sheet) + "!" + ole::FoldCase(cell);
  }
  std::map<std::string, ole::Variant> cells_;
};

// Compares the type before the value, so an integer 2 does not pass for a double 2.0, nor the text
// "2" for a number.
void ExpectSameValue(const ole::Variant& actual, const ole::Variant& expected) {
  // A fatal assertion leaves only this helper, not the calling test. That is enough to keep the
  // conversions below from running on a value of the wrong type, and the caller's loop goes on to
  // its next row.
  ASSERT_EQ(actual.Type(), expected.Type()) << "value " << actual.ToText();
  if (expected.Type() == ole::vtDouble) {
    const double want = expected.ToDouble();
    // The tolerance is relative for large values and absolute below 1: about 2e-8 for 20001, but
    // 1e-12 for 0.0015. Sums of converted units seldom come out bit for bit equal to the expected
    // expression.
    EXPECT_NEAR(actual.ToDouble(), want, 1e-12 * std::max(1.0, std::abs(want)));
  } else {
    EXPECT_TRUE(actual == expected) << "value " << actual.ToText();
  }
}

struct EvaluationCase {
  // A view, not a copy: the characters must outlive the case. Literals do, and texts built at run
  // time need a named owner, as in the INDEX test.
  std::string_view text;
  ole::Variant expected;
};

// Runs each row on a resolver of its own, so no row sees cells or a log left by another. It also
// requires the text to be kept exactly as given and the formula to count as evaluated, so texts
// with action functions do not belong in these tables.
void ExpectEvaluations(const std::vector<EvaluationCase>& cases) {
  for (const EvaluationCase& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    TestResolver resolver;
    const Formula formula = Formula::Parse(c.text);
    EXPECT_EQ(formula.Text(), c.text);
    EXPECT_TRUE(formula.IsEvaluated());
    ExpectSameValue(formula.Evaluate(resolver), c.expected);
  }
}

// Gives 0 when the text parses, so comparing with an error number also fails for a text that was
// wrongly accepted. Exceptions of other types pass through and fail the test.
ole::ErrorNumber ParseErrorOf(std::string_view text) {
  try {
    Formula::Parse(text);
  } catch (const ole::AutomationError& error) {
    return error.Number();
  }
  return 0;
}

// Parsing happens inside the same try block, so a text that does not parse yields its parse
// error's number here, not 0.
ole::ErrorNumber EvaluationErrorOf(std::string_view text) {
  TestResolver resolver;
  try {
    Formula::Parse(text).Evaluate(resolver);
  } catch (const ole::AutomationError& error) {
    return error.Number();
  }
  return 0;
}

TEST(FormulaTest, ConstantsEvaluateWithoutReadingCells) {
  // The rows also fix the grammar. Operators of equal rank group from the left, so 10 - 4 - 3 is
  // 3. Arithmetic binds tighter than "&", which makes 1 + 2 & 3 the text "33", and tighter than
  // comparison. A comparison of text with a number does not raise: "10" = 10 holds and "x" = 0 is
  // false. IF leaves the branch it does not choose alone, so the 1/0 in IF(TRUE, 1, 1/0) does no
  // harm.
  const std::vector<EvaluationCase> cases = {
      {"0", 0.0},
      {"=2", 2.0},
      {"-1", -1.0},
      {"1.5", 1.5},
      {".5", 0.5},
      {"1E3", 1000.0},
      {"1.5e-3", 0.0015},
      {"   7   ", 7.0},
      {"60 mm", 60 * kMillimetre},
      {"1.8 in.", 1.8},
      {"1.8in.", 1.8},
      {"5 IN", 5.0},
      {"0 in", 0.0},
      {"-0.25 in", -0.25},
      {"0.24 pt", 0.24 * kPoint},
      {"45 deg", std::numbers::pi / 4},
      {"2 * 3 + 4", 10.0},
      {"2 + 3 * 4", 14.0},
      {"(2 + 3) * 4", 20.0},
      {"10 - 4 - 3", 3.0},
      {"12 / 4 / 3", 1.0},
      {"-2 * -3", 6.0},
      {"--2", 2.0},
      {"+2", 2.0},
      {"50%", 0.5},
      {"200% * 3", 6.0},
      {"-10%", -0.1},
      {"1 in + 10 mm", 1 + 10 * kMillimetre},
      {"TRUE + 1", 2.0},
      {"\"PID6\"", "PID6"},
      {"\"say \"\"hi\"\"\"", "say \"hi\""},
      {"\"\"", ""},
      {"\"\"\"\"", "\""},
      {"\"PID6\x06/home/ks/Plant.mdb\"", "PID6\x06/home/ks/Plant.mdb"},
      {"\"Größe\"", "Größe"},
      {"True", true},
      {"FALSE", false},
      {"=true", true},
      {"1 < 2", true},
      {"2 <= 2", true},
      {"3 > 4", false},
      {"3 >= 4", false},
      {"1 = 1", true},
      {"1 <> 1", false},
      {"\"abc\" = \"ABC\"", true},
      {"\"a\" < \"b\"", true},
      {"\"10\" = 10", true},
      {"\"x\" = 0", false},
      {"1 + 1 = 2", true},
      {"\"a\" & \"b\" & 1.5", "ab1.5"},
      {"TRUE & 1", "TRUE1"},
      {"1 + 2 & 3", "33"},
      {"IF(1 > 2, \"yes\", \"no\")", "no"},
      {"IF(TRUE, 1, 1/0)", 1.0},
      {"if(0, 1, 2 mm)", 2 * kMillimetre},
      {"AND(TRUE, 1, \"TRUE\")", true},
      {"AND(TRUE, 0)", false},
      {"OR(FALSE, 0)", false},
      {"OR(FALSE, 0, 3)", true},
      {"NOT(0)", true},
      {"GUARD(3 mm)", 3 * kMillimetre},
      {"=Guard(2)", 2.0},
      {"IF(1;2;3)", 2.0},
  };
  // Written out instead of calling ExpectEvaluations because the resolver must still be at hand
  // afterwards to show that its log is empty.
  for (const EvaluationCase& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    TestResolver resolver;
    const Formula formula = Formula::Parse(c.text);
    EXPECT_TRUE(formula.IsConstant());
    ExpectSameValue(formula.Evaluate(resolver), c.expected);
    EXPECT_TRUE(resolver.asked.empty());
  }
}

TEST(FormulaTest, ReferencesReadCellsOfEverySheet) {
  // A sheet name may hold spaces and dots unquoted, as in Field shape.12!Prop.Value; inside single
  // quotes a doubled quote stands for one. An empty cell stays empty when read alone, but counts
  // as 0 in arithmetic and as "" when joined. In the last row TheText is 5/12 inch wide, less 8/72
  // for the margins leaves about 0.306, which is not below 0.1 pt, so the result is 0.
  ExpectEvaluations({
      {"=LocPinX", 1.0},
      {"=Guard(Width * 0.5)", 1.0},
      {"width + HEIGHT", 3.0},
      {"User._AssocRow - 1", 1.0},
      {"User._AssocRow", 2.0},  // numbers come back as doubles
      {"ThePage!PageWidth/2", 4.25},
      {"ThePage!PageHeight/2", 5.5},
      {"Sheet.0!User._HideTag", false},
      {"H1!Height * 2", 0.5},
      {"Field shape.12!Prop.Value", "V"},
      {"'It''s'!PinX", 3.0},
      {"TheDoc!User._KSSignature & \"!\"", "PID6!"},
      {"Prop.Size * 2", 3.0},
      {"Prop.Name", "Gate valve"},
      {"Prop.Name = \"GATE VALVE\"", true},
      {"User.Nothing", ole::Variant()},
      {"User.Nothing + 1", 1.0},
      {"User.Nothing & \"x\"", "x"},
      {"=OR(User._HideTag,User._TagShownInLabel,Sheet.0!User._HideTag)", false},
      {"=IF(OR(Sheet.0!User._HideTag,User._TagShownInLabel,User._HideTag,"
       "TEXTWIDTH(TheText)-LeftMargin-RightMargin<0.1 pt),5,0)",
       0.0},
  });
}

TEST(FormulaTest, ReferencesAreListedOnceInOrder) {
  struct Case {
    std::string_view text;
    std::vector<CellRef> references;
  };
  // Text measures depend on a cell the text never names: the character size. It comes after the
  // written arguments and from the sheet of the measured cell, so TEXTHEIGHT(H1!TheText, TxtWidth)
  // lists H1's Char.Size last, while a quoted text uses the formula's own. A quoted SETF target
  // such as "Height" is not listed, as it is written and not read.
  const std::vector<Case> cases = {
      {"1 + 2", {}},
      {"\"Width\"", {}},
      {"Width + width + WIDTH", {{"", "Width"}}},
      {"ThePage!PageWidth/2 + Sheet.5!PinX", {{"ThePage", "PageWidth"}, {"Sheet.5", "PinX"}}},
      {"Sheet.5!PinX + PinX", {{"Sheet.5", "PinX"}, {"", "PinX"}}},
      {"=IF(OR(Sheet.0!User._HideTag,User._TagShownInLabel,User._HideTag,"
       "TEXTWIDTH(TheText)-LeftMargin-RightMargin<0.1 pt),5,0)",
       {{"Sheet.0", "User._HideTag"},
        {"", "User._TagShownInLabel"},
        {"", "User._HideTag"},
        {"", "TheText"},
        {"", "Char.Size"},
        {"", "LeftMargin"},
        {"", "RightMargin"}}},
      {"TEXTHEIGHT(H1!TheText, TxtWidth)",
       {{"H1", "TheText"}, {"", "TxtWidth"}, {"H1", "Char.Size"}}},
      {"TEXTWIDTH(\"abc\")", {{"", "Char.Size"}}},
      {"'Field shape'!Width", {{"Field shape", "Width"}}},
      {"Field shape.12 ! Prop.Value", {{"Field shape.12", "Prop.Value"}}},
      {"SETF(\"Height\",TEXTWIDTH(TheText))", {{"", "TheText"}, {"", "Char.Size"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const Formula formula = Formula::Parse(c.text);
    EXPECT_EQ(formula.References(), c.references);
    // Ties the two answers together: a formula is constant exactly when it lists no references.
    // TEXTWIDTH("abc") is therefore not constant, although its argument is.
    EXPECT_EQ(formula.IsConstant(), c.references.empty());
  }
}

// Width is that of the longest line, so "ab\ncdef\r\ngh" measures 4 characters, with CR LF counted
// as one break. Characters are counted, not bytes, which is why "äöü" is 3. Height wraps by
// characters per line: 0.25 inch holds 3 of 1/12 inch, so ten characters take 4 lines. An empty
// text still has the height of one line.
TEST(FormulaTest, TextMeasuresUseTheFixedMetric) {
  // 12 pt characters: 1/12 in wide, lines 0.2 in high.
  const double charWidth = 12 * kPoint * 0.5;
  const double line = 12 * kPoint * 1.2;
  ExpectEvaluations({
      {"TEXTWIDTH(TheText)", 5 * charWidth},
      {"TEXTWIDTH(\"\")", 0.0},
      {"TEXTWIDTH(\"ab\ncdef\r\ngh\")", 4 * charWidth},
      {"TEXTWIDTH(\"äöü\")", 3 * charWidth},
      {"TEXTWIDTH(H1!TheText)", 9 * 24 * kPoint * 0.5},   // the size of H1's characters
      {"TEXTHEIGHT(TheText,TxtWidth)", line},             // 5 characters, 6 to a line
      {"TEXTHEIGHT(\"abcdefghij\", 0.25 in)", 4 * line},  // 3 to a line
      {"TEXTHEIGHT(\"ab\ncd\", 1)", 2 * line},
      {"TEXTHEIGHT(\"\", 1)", line},
      {"TEXTHEIGHT(\"abc\", 0)", 3 * line},  // one character to a line at the least
      {"TEXTHEIGHT(\"abc\", -1)", 3 * line},
      {"=GUARD(TEXTHEIGHT(TheText,TxtWidth))", line},
  });

  TestResolver resolver;
  // With no text the width is 0, and taking off both margins leaves about -0.111, which is below
  // 0.1 pt. The OR turns true and the formula gives 5 where the standard cells give 0.
  resolver.Set("", "TheText", "");
  const Formula hiding = Formula::Parse(
      "=IF(OR(Sheet.0!User._HideTag,User._TagShownInLabel,User._HideTag,"
      "TEXTWIDTH(TheText)-LeftMargin-RightMargin<0.1 pt),5,0)");
  ExpectSameValue(hiding.Evaluate(resolver), 5.0);  // an empty text hides the handle
  // Characters of no size make the width of a character 0 as well; the height must come out as 0
  // and not as a division error.
  resolver.Set("", "Char.Size", 0.0);
  ExpectSameValue(Formula::Parse("TEXTHEIGHT(\"abc\", 1)").Evaluate(resolver), 0.0);
}

TEST(FormulaTest, IndexPicksAnItemOfItsListCountedFromZero) {
  const std::string tips =
      "\"Glue handle to another shape to form an Association;Drag handle off of shape to remove "
      "Association;Drag shape off of pipeline to remove Association\"";
  // Leaves the third argument empty, so the list is split at the default ";", and passes the error
  // text as the fourth. The status is pasted in as formula text, so it can be a number, a cell or
  // a whole expression.
  const auto tip = [&](std::string_view status) {
    return "=INDEX(" + std::string(status) + "," + tips + ",,\"Error: Unknown Association code\")";
  };
  // These strings are held by name because the rows below only keep views of them.
  const std::vector<std::string> texts = {tip("0"), tip("1"), tip("2"), tip("3"), tip("-1"), tip("User._AssocRow"),
                                          tip("IF(User._AssocRow>2,User._AssocRow-2,User._AssocRow)")};
  ExpectEvaluations({
      {texts[0], "Glue handle to another shape to form an Association"},
      {texts[1], "Drag handle off of shape to remove Association"},
      {texts[2], "Drag shape off of pipeline to remove Association"},
      {texts[3], "Error: Unknown Association code"},  // past the last item
      {texts[4], "Error: Unknown Association code"},
      {texts[5], "Drag shape off of pipeline to remove Association"},  // a cell's value: 2
      {texts[6], "Drag shape off of pipeline to remove Association"},
      {"INDEX(1.9, \"a;b;c\")", "b"},                 // the whole part of the number
      {"INDEX(5, \"a;b;c\")", ""},                    // no error text: empty
      {"INDEX(1, \"a, b\", \", \")", "b"},             // a delimiter of its own
      {"INDEX(2, \"a;;c\")", "c"},                    // an empty item counts
      {"INDEX(0, \"\")", ""},
      {"INDEX(\"1\", \"a;b\")", "b"},                // a text that reads as a number
      {"INDEX(0, \"a;b\", , 1/0)", "a"},  // the error text is worked out only when it is needed
  });
}

TEST(FormulaTest, MaxAndCeilingWorkInInternalUnits) {
  // Arguments are converted before they are compared: 30 mm, about 1.18 inches, beats 1 in, and 13
  // mm, about 0.512, goes up to 0.75 in steps of 0.25 in. CEILING steps by 1 when no step is given
  // and rounds toward positive infinity, so -2.5 becomes -2. The sign of the step does not matter
  // (0.3 by -0.25 gives 0.5), and a step of 0 gives 0 instead of an error.
  ExpectEvaluations({
      {"MAX(1, 3, 2)", 3.0},
      {"MAX(-1)", -1.0},
      {"MAX(Width, 72 pt, 1 in)", 2.0},
      {"MAX(1 in, 30 mm)", 30 * kMillimetre},
      {"MAX(TEXTWIDTH(TheText), 8*Char.Size)", 8 * 12 * kPoint},  // a short tag: eight characters
      {"MAX(TRUE, 0.5)", 1.0},
      {"CEILING(0.3, 0.125)", 0.375},
      {"CEILING(0.375, 0.125)", 0.375},  // a multiple stays
      {"CEILING(1.1, 0.1)", 1.1},        // no step up for a rounding error
      {"CEILING(2.2)", 3.0},
      {"CEILING(-2.5)", -2.0},
      {"CEILING(0.3, -0.25)", 0.5},
      {"CEILING(0.3, 0)", 0.0},
      {"CEILING(TxtWidth, 0.125)", 0.5},
      {"CEILING(13 mm, 0.25 in)", 0.75},
      {"=GUARD(MAX(TEXTWIDTH(TheText),2*Char.Size))", 5 * 6 * kPoint},
  });
}

TEST(FormulaTest, ActionFunctionsAreKeptButNotEvaluatedForAValue) {
  // One action function anywhere takes the whole formula out of evaluation, even in a branch that
  // would not be chosen, as in the IF on User._HideTag, or beside an ordinary term. GETREF alone
  // has the same effect.
  const std::vector<std::string_view> texts = {
      "SETF(\"Height\",TEXTWIDTH(TheText))",
      "=SETF(\"HEIGHT\",H1!Height)",
      "=SETF(\"HEIGHT\";H1!Height)",
      "=DOCMD(1048)",
      "_OPENTEXTWIN()",
      "DEPENDSON(Width, Height)",
      "IF(User._HideTag, SETF(\"User._Action\", 9), 0)",
      "=IF(User._ResizeWithText=1,SETF(\"Width\",CEILING(TxtWidth,0.125)),0)+DEPENDSON(Width)",
      "SETF(GetRef(User._Action),10)",
      "=GETREF(Width)",
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(std::string(text));
    TestResolver resolver;
    const Formula formula = Formula::Parse(text);
    EXPECT_EQ(formula.Text(), text);
    EXPECT_TRUE(formula.Parses());
    EXPECT_FALSE(formula.IsEvaluated());
    // Asking for the value is allowed and gives empty without an error. The log check that follows
    // shows that not even the cells beside the action were read.
    EXPECT_TRUE(formula.Evaluate(resolver).IsEmpty());
    EXPECT_TRUE(resolver.asked.empty());
  }
}

TEST(FormulaTest, BadTextsDoNotParse) {
  // The comma in "1,5" is never a decimal sign, and 1e999 is refused because it does not fit a
  // double. Argument counts are checked here too, not left until evaluation. The last row gives
  // its length explicitly: without it the view would end at the null character and the text would
  // be a valid "1".
  const std::vector<std::string_view> texts = {
      "IF(User._HideTag,,1)",  // only INDEX may leave an argument out
      "1 +",
      "(1",
      "1)",
      "()",
      "\"abc",
      "'abc",
      "'abc'PinX",
      "''!PinX",
      "Sheet.0!",
      "Sheet.0!1",
      "!PinX",
      "FOO(1)",
      "GETREF(1)",
      "SETF(GETREF(Width + 1), 2)",
      "IF(1,2)",
      "IF(1,2,3,4)",
      "NOT()",
      "GUARD(1,2)",
      "SETF(\"a\")",
      "TEXTHEIGHT(TheText)",
      "AND()",
      "1 2",
      "Width Height",
      "1,5",
      "GUARD(1,,2)",
      "GUARD(1",
      "1e999",
      "1 ** 2",
      "1 # 2",
      "==1",
      "5 furlongs",
      "=<",
      "Sheet.0!(1)",
      "TRUE(1)",
      std::string_view("1\0", 2),
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(ParseErrorOf(text), kErrorBadFormula);
  }
}

TEST(FormulaTest, ParseErrorSaysWhereAndKeepsTheNumber) {
  try {
    Formula::Parse("Width + * 2");
    // FAIL returns from the test, so the second text is not tried if the first one parses. It does
    // not throw by default, so the catch below does not swallow it.
    FAIL() << "parsed";
  } catch (const ole::AutomationError& error) {
    EXPECT_EQ(error.Number(), kErrorBadFormula);
    // Characters are counted from 1: in "Width + * 2" the star is the ninth. For a wrong number of
    // arguments the position is that of the function's name, hence character 1 in the next text.
    EXPECT_EQ(error.Description(),
              "The formula \"Width + * 2\" is not valid at character 9: a value is expected.");
  }
  try {
    Formula::Parse("IF(1,2)");
    FAIL() << "parsed";
  } catch (const ole::AutomationError& error) {
    EXPECT_EQ(error.Description(),
              "The formula \"IF(1,2)\" is not valid at character 1: IF does not take 2 "
              "arguments.");
  }
}

TEST(FormulaTest, EvaluationErrorsCarryTheirNumbers) {
  struct Case {
    std::string_view text;
    ole::ErrorNumber number;
  };
  // These texts parse and fail only once values are known: Width / (Height - 1) is 2 / 0 with the
  // standard cells. The IF and INDEX rows are the other side of lazy evaluation: a branch that is
  // chosen, or an error text that is needed, does raise its error.
  const std::vector<Case> cases = {
      {"1/0", ole::rt::kDivisionByZero},
      {"Width / (Height - 1)", ole::rt::kDivisionByZero},
      {"\"abc\" + 1", ole::rt::kTypeMismatch},
      {"-Prop.Name", ole::rt::kTypeMismatch},
      {"IF(\"maybe\", 1, 2)", ole::rt::kTypeMismatch},
      {"Missing + 1", kNoSuchCell},
      {"Sheet.9!PinX", kNoSuchCell},
      {"IF(FALSE, 1, Sheet.9!PinX)", kNoSuchCell},
      {"INDEX(3, \"a;b\", , 1/0)", ole::rt::kDivisionByZero},
      {"INDEX(\"first\", \"a;b\")", ole::rt::kTypeMismatch},
      {"MAX(1, \"many\")", ole::rt::kTypeMismatch},
      {"CEILING(Prop.Name, 0.125)", ole::rt::kTypeMismatch},
      {"CEILING(1, Missing)", kNoSuchCell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(EvaluationErrorOf(c.text), c.number);
  }
}

// What a formula run as an action asks the host for, one line each:
// "sheet!cell = formula", "open text" or "command n".
class TestActions : public FormulaActions {
 public:
  // The sheet is written even when it is empty, so a target on the formula's own sheet shows up as
  // "!Width = 4". Requests are only logged and never reach TestResolver's cells.
  void SetFormula(const CellRef& cell, std::string formula) override {
    asked.push_back(cell.sheet + "!" + cell.cell + " = " + formula);
  }
  void OpenText() override { asked.push_back("open text"); }
  void RunCommand(std::int32_t command) override { asked.push_back("command " + std::to_string(command)); }
  std::vector<std::string> asked;
};

TEST(FormulaTest, ActionsAskForTheirWritesInOrderReadingCellsAsTheyAre) {
  struct Case {
    std::string_view text;
    std::vector<std::string> asked;
  };
  // A target is not read: User._Action and PinX are not among the standard cells, yet writing them
  // raises nothing. Values are turned into formula text, so NOT(User._HideTag) is written as TRUE
  // and 25.4 mm as 1, with no unit. Functions in a branch that is not chosen ask for nothing, and
  // a formula without actions runs to no effect.
  const std::vector<Case> cases = {
      {"SETF(GetRef(User._Action),9)", {"!User._Action = 9"}},
      {"=SETF(\"User._Action\",1)", {"!User._Action = 1"}},
      {"=SETF(\"User._HideTag\",NOT(User._HideTag))", {"!User._HideTag = TRUE"}},
      {"SETF(GetRef(Sheet.0!User._HideTag),TRUE)", {"Sheet.0!User._HideTag = TRUE"}},
      // Both read Width as it was before the action.
      {"SETF(GetRef(Width),Width*2)+SETF(GetRef(Height),Width)", {"!Width = 4", "!Height = 2"}},
      {"SETF(GetRef(User.A),1)&SETF(GetRef(User.A),2)", {"!User.A = 1", "!User.A = 2"}},
      {"SETF(GetRef(PinX),25.4 mm)", {"!PinX = 1"}},
      {"=DOCMD(1048)", {"command 1048"}},
      {"SETF(\"Width\",CEILING(TxtWidth,0.125))+DOCMD(1048)", {"!Width = 0.5", "command 1048"}},
      // A text is the formula the cell takes.
      {"SETF(GetRef(Prop.Name),\"\"\"Pump\"\"\")", {"!Prop.Name = \"Pump\""}},
      {"SETF(GetRef(User.X),\"Width*2\")", {"!User.X = Width*2"}},
      {"IF(User._HideTag,SETF(GetRef(User._Action),9),SETF(GetRef(User._Action),1))", {"!User._Action = 1"}},
      {"IF(AND(Width>1,OR(User._HideTag,Height=1)),SETF(\"User.A\",5),0)", {"!User.A = 5"}},
      {"IF(Width=2,SETF(\"Height\",3),0)+DEPENDSON(Width,Height)", {"!Height = 3"}},
      {"_OPENTEXTWIN()", {"open text"}},
      {"DEPENDSON(Width)", {}},
      {"Width*2", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    TestResolver resolver;
    TestActions actions;
    Formula::Parse(c.text).Run(resolver, actions);
    EXPECT_EQ(actions.asked, c.asked);
  }
}

TEST(FormulaTest, ActionsThatCannotRunRaiseTheirError) {
  struct Case {
    std::string_view text;
    ole::ErrorNumber number;
  };
  // A target has to be a GETREF or a text naming a cell; the number 5 and the empty text both give
  // a type mismatch. The row with "1 +" parses as a whole and fails because the text it would
  // write is no formula.
  const std::vector<Case> cases = {
      {"SETF(GetRef(User._Action),", kErrorBadFormula},
      {"FOO(1)", kErrorBadFormula},
      {"SETF(\"User.A\",\"1 +\")", kErrorBadFormula},  // a text that is no formula
      {"SETF(\"User.A\",User.Missing)", kNoSuchCell},
      {"SETF(5,1)", ole::rt::kTypeMismatch},
      {"SETF(\"\",1)", ole::rt::kTypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    TestResolver resolver;
    TestActions actions;
    try {
      // Stored accepts a broken text without raising, so for the first two rows the parse error
      // comes out of Run.
      Formula::Stored(c.text).Run(resolver, actions);
      // ADD_FAILURE records the failure and carries on, so the check that nothing was asked for
      // still runs for this row.
      ADD_FAILURE() << "ran";
    } catch (const ole::AutomationError& error) {
      EXPECT_EQ(error.Number(), c.number);
    }
    // The host is handed nothing of an action that fails, a text that is no formula least of all.
    EXPECT_TRUE(actions.asked.empty());
  }
}

TEST(FormulaTest, StoredKeepsAnyTextAsWritten) {
  TestResolver resolver;
  // Unlike Parse, Stored takes a text that does not parse and keeps it. Such a formula is not
  // empty, lists no references and evaluates to empty, so callers tell it from a blank one by
  // Parses and IsEmpty.
  const Formula broken = Formula::Stored("=GUARD(Width *");
  EXPECT_EQ(broken.Text(), "=GUARD(Width *");
  EXPECT_FALSE(broken.Parses());
  EXPECT_FALSE(broken.IsEvaluated());
  EXPECT_FALSE(broken.IsEmpty());
  EXPECT_TRUE(broken.References().empty());
  EXPECT_TRUE(broken.Evaluate(resolver).IsEmpty());

  const Formula good = Formula::Stored("=Guard(Width * 0.5)");
  EXPECT_TRUE(good.Parses());
  ExpectSameValue(good.Evaluate(resolver), 1.0);
}

TEST(FormulaTest, EmptyFormulasAndTextsKeptExactly) {
  TestResolver resolver;
  // A lone "=" counts as empty, with or without blanks around it, but the text is still given back
  // character for character.
  for (std::string_view text : {"", "=", "  ", " = "}) {
    SCOPED_TRACE(std::string(text));
    const Formula formula = Formula::Parse(text);
    EXPECT_TRUE(formula.IsEmpty());
    EXPECT_EQ(formula.Text(), text);
    EXPECT_TRUE(formula.Evaluate(resolver).IsEmpty());
  }
  EXPECT_TRUE(Formula().IsEmpty());
  EXPECT_EQ(Formula().Text(), "");

  const Formula spaced = Formula::Parse(" =Guard( Width*0.5 ) ");
  EXPECT_EQ(spaced.Text(), " =Guard( Width*0.5 ) ");
  EXPECT_FALSE(spaced.IsEmpty());

  const Formula copy = spaced;  // copies share the parsed tree and evaluate alike
  ExpectSameValue(copy.Evaluate(resolver), 1.0);
}

TEST(FormulaTest, NestingIsLimitedButLongChainsAreNot) {
  // Builds depth openings, a single 1 and depth closings; nested(2, "(", ")") gives "((1))". Each
  // form used here leaves the value 1 or must be refused for its depth.
  auto nested = [](int depth, std::string_view open, std::string_view close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  TestResolver resolver;
  // The limit must lie somewhere from 50 levels up to below 100000. Beyond it the answer has to be
  // an ordinary bad formula error, where unbounded recursion could exhaust the stack. Repeated
  // signs and percent marks count as nesting too, although they use no brackets.
  ExpectSameValue(Formula::Parse(nested(50, "(", ")")).Evaluate(resolver), 1.0);
  ExpectSameValue(Formula::Parse(nested(50, "GUARD(", ")")).Evaluate(resolver), 1.0);
  EXPECT_EQ(ParseErrorOf(nested(100000, "(", ")")), kErrorBadFormula);
  EXPECT_EQ(ParseErrorOf(nested(100000, "NOT(", ")")), kErrorBadFormula);
  EXPECT_EQ(ParseErrorOf(std::string(100000, '-') + "1"), kErrorBadFormula);
  EXPECT_EQ(ParseErrorOf("1" + std::string(100000, '%')), kErrorBadFormula);
  EXPECT_EQ(ParseErrorOf(std::string(100000, '(')), kErrorBadFormula);

  // A long chain is wide, not deep, and must not run into the nesting limit, neither while parsing
  // nor while evaluating. The 20000 additions to the first 1 give 20001.
  std::string sum = "1";
  for (int i = 0; i < 20000; ++i) sum += "+1";
  ExpectSameValue(Formula::Parse(sum).Evaluate(resolver), 20001.0);
  std::string many = "AND(TRUE";
  for (int i = 0; i < 20000; ++i) many += ",TRUE";
  ExpectSameValue(Formula::Parse(many + ")").Evaluate(resolver), true);
}

TEST(FormulaTest, NumbersReadTheSameUnderACommaLocale) {
  ole::Locale comma;
  comma.lcid = 1031;
  comma.decimalSeparator = ",";
  comma.thousandSeparator = ".";
  comma.listSeparator = ";";
  // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before the
  // rows below are run.
  const ole::LocaleScope scope(comma);
  // The point remains the decimal sign in formula text, in a cell's text such as Prop.Size's
  // "1.5", and in numbers turned into text, even though this locale uses it to group thousands.
  ExpectEvaluations({
      {"1.5 in", 1.5},
      {"=Guard(Width * 0.5)", 1.0},
      {"Prop.Size * 2", 3.0},
      {"\"a\" & 1.5", "a1.5"},
  });
  EXPECT_EQ(ParseErrorOf("1,5 in"), kErrorBadFormula);
}

// A text made a constant reads back as itself, whatever quotes it holds.
TEST(FormulaTest, QuotedTextReadsBackAsItself) {
  struct Case {
    std::string text;
    std::string formula;
  };
  const Case cases[] = {
      {"Edit Datasheet", "\"Edit Datasheet\""},
      {"", "\"\""},
      {"Say \"hi\"", "\"Say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"Datenblatt \u00e4ndern;\"x\"", "\"Datenblatt \u00e4ndern;\"\"x\"\"\""},
  };
  TestResolver resolver;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Checks the exact spelling, with each inner quote doubled and a pair put around the whole;
    // the line after it checks that parsing undoes this. Either check alone could miss a mistake
    // made the same way in both directions.
    EXPECT_EQ(QuoteText(c.text), c.formula);
    EXPECT_EQ(Formula::Parse(QuoteText(c.text)).Evaluate(resolver).ToText(), c.text);
  }
}

}  // namespace
}  // namespace tavlo
