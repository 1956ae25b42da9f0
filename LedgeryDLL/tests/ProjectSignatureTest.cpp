// The document signature: "User._KSSignature" in a document's own sheet,
// "PID6", character 6, the project folder and the project name. Only the
// first four characters are read.
#include "LedgeryDLL/Project/mSignature.h"
#include "TestSupport/ProjectFixture.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloShape.h"

namespace ledgery::test {
namespace {

// The tests write a signature into a document, either through `SignDocument` or as a raw formula,
// and then ask `IsDocSigned` about it. The signature is a string formula in a named row of the
// document's own sheet, so its formula text and its evaluated value differ: the formula carries
// enclosing quotes and doubled inner ones, the value does not. `WithSignatureFormula` bypasses the
// signing code to reach values that it would not write.
class ProjectSignatureTest : public testsupport::ProjectFixture {
 protected:
  // A document whose signature cell holds the formula given.
  std::shared_ptr<tavlo::TavloDocument> WithSignatureFormula(const std::string& formula) {
    auto document = NewDrawing();
    const auto sheet = document->OwnSheet();
    const std::int32_t row = sheet->InsertNamedRow(242, "_KSSignature", 0);
    // The insertion returns the row's index, which is needed to address the cell in the same
    // section.
    sheet->CellAt(242, row, 0)->SetFormula(formula);
    return document;
  }
  static std::string Signature(const std::shared_ptr<tavlo::TavloDocument>& document) {
    return document->OwnSheet()->CellByName("User._KSSignature")->ValueText(ole::Variant(""));
  }
};

TEST_F(ProjectSignatureTest, ASignedDocumentNamesItsProject) {
  auto document = NewDrawing();
  EXPECT_FALSE(project->IsDocSigned(document));
  SignDocument(document, "/plants/unit 1/", "Unit1");
  EXPECT_TRUE(project->IsDocSigned(document));
  EXPECT_EQ(Signature(document), std::string("PID6\x06") + "/plants/unit 1/Unit1");
  EXPECT_EQ(document->OwnSheet()->CellByName("User._KSSignature")->Formula(),
            std::string("\"PID6\x06") + "/plants/unit 1/Unit1\"");
}

TEST_F(ProjectSignatureTest, SigningTwiceKeepsTheFirstSignature) {
  auto document = NewDrawing();
  SignDocument(document, "/a/", "A");
  SignDocument(document, "/b/", "B");
  EXPECT_EQ(Signature(document), std::string("PID6\x06") + "/a/A");
  // The second signing must neither change the value nor add another row.
  EXPECT_EQ(document->OwnSheet()->RowCount(242), 1);
}

TEST_F(ProjectSignatureTest, AQuoteInTheProjectPathIsDoubledInTheFormula) {
  auto document = NewDrawing();
  SignDocument(document, "/plants/\"north\" unit/", "North \"A\"");
  EXPECT_TRUE(project->IsDocSigned(document));
  // Inside the formula each quote is written twice, since a single one would end the string there;
  // evaluated, the value has single quotes again.
  EXPECT_EQ(Signature(document), std::string("PID6\x06") + "/plants/\"north\" unit/North \"A\"");
}

TEST_F(ProjectSignatureTest, OnlyTheExactPrefixSigns) {
  struct Case {
    const char* formula;
    bool isSigned;
  };
  // The four characters alone are enough, letter case counts, and text shorter than the prefix,
  // such as "PID" or nothing, is answered with false rather than an error.
  const Case cases[] = {
      {"\"PID6\"", true}, {"\"pid6/a/A\"", false}, {"\"PID5\"", false},
      {"\"\"", false},    {"\"PID\"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(project->IsDocSigned(WithSignatureFormula(c.formula)), c.isSigned) << c.formula;
}

TEST_F(ProjectSignatureTest, ADocumentThatCannotBeReadFailsWithTheSignatureError) {
  testsupport::MemberMessage message;
  try {
    project->IsDocSigned(nullptr);
    ADD_FAILURE() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(2531));
    EXPECT_EQ(e.Source(), "cProject::IsDocSigned");
    message = testsupport::SplitCause(e.Description());
  }
  // The error and its log entry tell what failed: there is no document.
  EXPECT_EQ(message.text, "Unable to verify document signature.");
  // Finding the text at position 0 makes this a test of how the cause begins; what follows those
  // lines is left open.
  EXPECT_EQ(message.cause.rfind("Err.Number = 91\r\nErr.Source = TavloDocument.OwnSheet\r\n", 0), 0u)
      << message.cause;
  // Stops here on an empty log, because `back()` needs at least one entry.
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back().text, "Unable to verify document signature.");
  EXPECT_EQ(Log().back().details, "cProject::IsDocSigned\r\n" + message.cause);
}

}  // namespace
}  // namespace ledgery::test
