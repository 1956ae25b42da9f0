// CTagExpression: a datasheet's tag format and the tag it gives.
//
// An expression is read left to right: "[" field "]" names a field,
// "[Counter]" (the localized counter name, exact case) the counter, CR LF a
// line break, anything else is literal text. The stored form (StorageText)
// is five Tab-separated parts: expression, counter start, counter digits,
// counter fields joined by ",", and the substitution table of each field
// token joined by ",".
//
// At design time the object builds a sample tag from the fields' default
// values and tells the tag builder where tokens begin and end; at run time
// (RunTimeMode) it composes the tag of one component from the field values
// and counter it is given. It holds no database connection: the database
// side loads values and counter into it and reads the texts back. The
// substitution tables its field tokens name, and the place its warnings go,
// are given to it by whoever makes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Automation/Dispatch.h"
#include "Automation/SafeArray.h"
#include "LedgeryDLL/Common/IMessages.h"
#include "LedgeryDLL/Data/ISubstitutions.h"

namespace ledgery {

class LedgeryContext;

class CTagExpression : public ole::Dispatchable<CTagExpression> {
 public:
  // The expression reads the localized tag field and counter names, and at
  // design time the project's field defaults, through the library's context.
  explicit CTagExpression(std::weak_ptr<LedgeryContext> context);

  // The substitution table name that means "the raw value".
  static constexpr std::string_view kNoSubstitution = "<None>";

  // The tables values are substituted through; without them (or once they
  // are gone) no value has a substitution.
  void SetSubstitutions(std::weak_ptr<ISubstitutions> substitutions) {
    substitutions_ = std::move(substitutions);
  }
  // Where the warnings go (the library's context until another is given);
  // it must outlive the expression.
  void SetMessages(IMessages& messages) { messages_ = &messages; }

  // Takes effect at the next StorageText or ExpressionText assignment.
  void SetRunTimeMode(bool runTime) { runTimeMode_ = runTime; }
  bool RunTimeMode() const { return runTimeMode_; }

  // A number, or letters (upper or lower case) for an alphabetic counter.
  const std::string& CounterStart() const { return counterStart_; }
  void SetCounterStart(std::string_view start);
  // Minimum width of a numeric counter (leading zeros); 0 for none.
  std::int16_t CounterDigits() const { return counterDigits_; }
  void SetCounterDigits(std::int16_t digits);
  // Fields whose value combination has a counter of its own.
  ole::SafeArray CounterFields() const;
  void SetCounterFields(const ole::Variant& fields);
  const std::vector<std::string>& CounterFieldNames() const { return counterFields_; }
  bool CounterPresent() const { return counterPresent_; }
  std::int32_t CounterValue() const { return counterValue_; }
  void SetCounterValue(std::int32_t value) { counterValue_ = value; }
  // The numeric value of CounterStart ('A' and 'a' are 1, 'AA' 27).
  std::int32_t CounterStartValue() const { return counterStartValue_; }

  const std::string& Datasheet() const { return datasheet_; }
  void SetDatasheet(std::string_view datasheet) { datasheet_ = datasheet; }
  // The component the instance is loaded for; kept for the callers.
  void SetGUID(std::string_view guid) { guid_ = guid; }
  const std::string& GUID() const { return guid_; }

  // Field names of the field tokens in order, duplicates kept.
  ole::SafeArray ExpressionFields() const;
  // The distinct names, in order of first appearance (exact case).
  ole::SafeArray UniqueExpressionFields() const;
  const std::vector<std::string>& UniqueFieldNames() const { return uniqueFields_; }
  // One substitution table per field token, by position.
  ole::SafeArray FieldSubTables() const;
  void SetFieldSubTables(const ole::Variant& tables);
  // One row (0, 0..n-1) of raw values in the order of UniqueExpressionFields.
  ole::SafeArray FieldValues() const;
  void SetFieldValues(const ole::Variant& values);
  // The same values as texts, one per unique field in that order; raises
  // subscript (9), with nothing changed, for more texts than fields.
  void SetFieldValueTexts(std::vector<std::string>&& texts);

  const std::string& SampleText() const { return sampleText_; }
  const std::string& SingleLineText() const { return singleLineText_; }
  const std::string& MultiLineText() const { return multiLineText_; }

  const std::string& ExpressionText() const { return expressionText_; }
  void SetExpressionText(std::string_view expression);
  // Get rebuilds the text from the current parts first.
  std::string StorageText();
  void SetStorageText(std::string_view storage);
  bool TagFormatSet() const { return tagFormatSet_; }

  // How far a caret after `position` characters is inside a bracketed
  // token: characters back to its "[" and forward past its "]"; 0 outside.
  std::int16_t BeforeSelection(std::int16_t position) const;
  std::int16_t AfterSelection(std::int16_t position) const;

  // The raw value of a field (exact name); "" when it has none.
  std::string GetFieldValue(std::string_view fieldName) const;
  // Rebuilds SingleLineText and MultiLineText from the field values and CounterValue.
  void CalculateTagNumber();

  std::string TypeName() const override { return "CTagExpression"; }
  static void BuildDispatchTable(ole::DispatchTable<CTagExpression>& t);

 private:
  enum class TokenKind { Field, Counter, LineBreak, Literal };
  struct Token {
    TokenKind kind;
    std::size_t index = 0;  // into fieldNames_ or literals_
  };
  enum class CounterKind { Numeric, Upper, Lower };

  void ParseExpression();
  void BuildUniqueFields();
  void ParseCounterStart();
  std::string FormatCounter(std::int32_t value) const;
  void BuildStorageText();
  void ParseStorageText();
  void RemapSubTables();
  void LoadSampleValues();
  void BuildSampleText();
  void LoadFieldValueTexts();
  void RebuildDesignData();
  const std::string& SubTableOf(std::size_t fieldToken) const;
  // The substitution of a value, or nothing when the table does not give one.
  bool Substitute(const std::string& table, const std::string& value, std::string& result) const;
  void Warn(std::string_view text) const;

  std::weak_ptr<LedgeryContext> context_;
  std::weak_ptr<ISubstitutions> substitutions_;
  IMessages* messages_ = nullptr;  // none: the context
  bool runTimeMode_ = false;
  std::string datasheet_;
  std::string guid_;
  std::string storageText_;
  bool tagFormatSet_ = false;
  std::string expressionText_;
  std::string counterStart_;
  CounterKind counterKind_ = CounterKind::Numeric;
  std::int32_t counterStartValue_ = 0;
  std::int16_t counterDigits_ = 0;
  std::vector<std::string> counterFields_;
  std::int32_t counterValue_ = 0;
  bool counterPresent_ = false;
  std::vector<Token> tokens_;
  std::vector<std::string> fieldNames_;  // field token n -> field name
  std::vector<std::string> literals_;    // literal m -> its text
  std::vector<std::string> fieldSubTables_;
  std::vector<std::string> savedSubTables_;  // kept across re-parsing, by position
  std::vector<std::string> uniqueFields_;
  std::vector<std::pair<std::string, std::string>> fieldValues_;  // in insertion order
  std::vector<std::string> fieldValueTexts_;  // field token n -> value after substitution
  std::vector<std::string> sampleValues_;     // field token n -> design-time placeholder
  std::string sampleText_;
  std::string singleLineText_;
  std::string multiLineText_;
  std::vector<std::int16_t> before_;  // caret tables, 0 .. length of the expression
  std::vector<std::int16_t> after_;
};

using CTagExpressionPtr = std::shared_ptr<CTagExpression>;

}  // namespace ledgery
