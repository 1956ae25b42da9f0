/*
 * Turns a tag format such as "[A]-[B]" into tokens for literals, fields, line breaks and the
 * counter, then joins them into a design-time sample or the finished tag. Assigning the expression
 * or the stored form parses it; outside run-time mode this also realigns the substitution tables
 * and rebuilds the samples. Field values must come after the format and its tables, since they are
 * matched to the distinct field names by position and substituted at once. CalculateTagNumber then
 * joins the prepared texts with the current counter value. Names, tables, samples and value texts
 * are parallel lists indexed by field token.
 */
#include "LedgeryDLL/Data/CTagExpression.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Automation/Locale.h"
#include "Automation/Text.h"
#include "CorvaDLL/CLocNames.h"
#include "LedgeryDLL/Common/DispatchMembers.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Data/mText.h"

namespace ledgery {
namespace {

constexpr char kTab = '\t';
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kErrorValue = "_Error_";
// Caret positions and the distances kept for them are 16-bit, so a longer expression is refused
// before any distance is stored.
constexpr std::size_t kMaxPositions = std::numeric_limits<std::int16_t>::max();

// The placeholder of field token i (from 1) when no sample can be read:
// the character with code 64 + i ('A', 'B', 'C' ...).
std::string Letter(std::size_t i) {
  // The code is written as UTF-8: i = 1 gives 65, the single byte 'A', while i = 64 gives 128, the
  // bytes C2 80. Three bytes are enough, because an expression of at most 32767 characters holds
  // at most 16383 bracket pairs.
  const std::uint32_t code = 64 + static_cast<std::uint32_t>(i);
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// The text from `at` up to the next Tab, moving past it; the rest when no
// Tab follows; "" once the end is passed.
std::string NextTabPart(std::string_view text, std::size_t& at) {
  if (at > text.size()) return {};
  const std::size_t tab = text.find(kTab, at);
  const std::size_t end = tab == std::string_view::npos ? text.size() : tab;
  std::string part(text.substr(at, end - at));
  // Stepping past the Tab, or past the end, tells an empty last part from no part. For "a" Tab "b"
  // the calls return "a" and "b" and leave `at` at 4, beyond the size of 3, so later calls return
  // "".
  at = end + 1;
  return part;
}

// A list of names separated by ","; a trailing "," adds no empty item.
std::vector<std::string> SplitNameList(std::string_view text) {
  std::vector<std::string> items = Split(text, ',');
  if (!items.empty() && items.back().empty()) items.pop_back();
  return items;
}

ole::SafeArray TextArray(const std::vector<std::string>& items) {
  return ole::SafeArray::OfStrings(items);
}

// Copies a one-dimensional array with any lower bound into a list counted from 0. An unallocated
// array gives an empty list, and its bounds are not asked for.
std::vector<std::string> TextsOf(const ole::Variant& value) {
  const ole::SafeArray& array = value.Array();
  std::vector<std::string> items;
  if (!array.IsAllocated()) return items;
  for (std::int32_t i = array.LBound(); i <= array.UBound(); ++i) items.push_back(array.At(i).ToString());
  return items;
}

}  // namespace

CTagExpression::CTagExpression(std::weak_ptr<LedgeryContext> context)
    : context_(std::move(context)) {}

// A message sink set on this object takes the warning; otherwise it goes to the context.
void CTagExpression::Warn(std::string_view text) const {
  if (messages_ != nullptr)
    messages_->Warn(text);
  else
    ContextOf(context_).Warn(text);
}

// --- parsing ---------------------------------------------------------------

void CTagExpression::ParseExpression() {
  // Splits the expression from left to right. Field and literal tokens carry an index into their
  // own list, so a field used twice has two entries in fieldNames_ and can have a different
  // substitution table at each place.
  const std::string& e = expressionText_;
  tokens_.clear();
  fieldNames_.clear();
  literals_.clear();
  counterPresent_ = false;
  if (e.size() > kMaxPositions) ole::Raise(ole::rt::kOverflow, "CTagExpression");
  // There is one more caret position than there are characters. Positions outside brackets keep
  // the 0 set here.
  before_.assign(e.size() + 1, 0);
  after_.assign(e.size() + 1, 0);

  if (e.empty() && runTimeMode_) {
    // At run time an empty format stands for the tag field alone, its raw value.
    const std::string tagField = ContextOf(context_).LocNames().TagFieldName();
    fieldNames_.push_back(tagField);
    tokens_.push_back({TokenKind::Field, 0});
    if (fieldSubTables_.empty())
      fieldSubTables_.push_back(tagField);
    else
      fieldSubTables_[0] = tagField;
    return;
  }

  const std::string counterName = ContextOf(context_).LocNames().TagCounterName();
  std::size_t p = 0;
  while (p < e.size()) {
    if (e[p] == '[') {
      const std::size_t q = e.find(']', p);
      if (q == std::string::npos)
        ole::Raise(ole::rt::kInvalidCall, "CTagExpression",
                   "The tag format has a \"[\" without a closing \"]\".");
      const std::string name = e.substr(p + 1, q - p - 1);
      // The counter is written like a field but gets no entry in fieldNames_, so it takes up no
      // substitution table and expects no value.
      if (name == counterName) {
        tokens_.push_back({TokenKind::Counter});
        counterPresent_ = true;
      } else {
        fieldNames_.push_back(name);
        tokens_.push_back({TokenKind::Field, fieldNames_.size() - 1});
      }
      // Every caret position inside the brackets gets its distance to both outer edges. In
      // "A[BC]D", p is 1 and q is 4: positions 2, 3 and 4 get 1, 2, 3 before and 3, 2, 1 after.
      // Positions 1 and 5 touch the brackets from outside and stay 0.
      for (std::size_t i = p; i < q; ++i) {
        before_[i + 1] = static_cast<std::int16_t>(i - p + 1);
        after_[i + 1] = static_cast<std::int16_t>(q - i);
      }
      p = q + 1;
    } else if (e.compare(p, kLineBreak.size(), kLineBreak) == 0) {
      tokens_.push_back({TokenKind::LineBreak});
      p += kLineBreak.size();
    } else {
      // npos is the largest value of its type, so the minimum is the nearer of the two ends even
      // when one is not found. A lone "]" or a lone carriage return stays in the literal.
      const std::size_t end = std::min(e.find('[', p), e.find(kLineBreak, p));
      const std::size_t stop = end == std::string::npos ? e.size() : end;
      literals_.push_back(e.substr(p, stop - p));
      tokens_.push_back({TokenKind::Literal, literals_.size() - 1});
      p = stop;
    }
  }
}

// Keeps the order of first appearance, which callers rely on: field values are assigned by
// position in this list. "[B][A][B]" gives B, A.
void CTagExpression::BuildUniqueFields() {
  uniqueFields_.clear();
  for (const std::string& name : fieldNames_)
    if (std::find(uniqueFields_.begin(), uniqueFields_.end(), name) == uniqueFields_.end())
      uniqueFields_.push_back(name);
}

// --- the counter -----------------------------------------------------------

void CTagExpression::ParseCounterStart() {
  // A start that reads as a number makes a numeric counter; other text makes a letter counter,
  // whose case is found by comparing the text with its folded form.
  if (const std::optional<double> number = ole::ParseNumber(counterStart_)) {
    counterKind_ = CounterKind::Numeric;
    counterStartValue_ = ole::Variant(*number).ToInt16();
    return;
  }
  if (counterStart_.empty())
    ole::Raise(ole::rt::kInvalidCall, "CTagExpression", "The counter start is empty.");
  counterKind_ = counterStart_ != ole::FoldCase(counterStart_) ? CounterKind::Upper : CounterKind::Lower;
  const int base = counterKind_ == CounterKind::Upper ? 64 : 96;
  // Only the length and the first character count: 'A' 1, 'Z' 26, 'AA' 27, 'BB' 28.
  const std::int64_t value = 26 * (static_cast<std::int64_t>(counterStart_.size()) - 1) +
                             (static_cast<unsigned char>(counterStart_[0]) - base);
  counterStartValue_ = static_cast<std::int32_t>(value);
}

std::string CTagExpression::FormatCounter(std::int32_t value) const {
  // The wider type lets the smallest 32-bit value be negated without overflow.
  const std::int64_t n = value;
  if (counterKind_ == CounterKind::Numeric) {
    if (counterDigits_ <= 0) return std::to_string(n);
    // The sign is put on after the padding and does not count as a digit: -7 with three digits
    // gives "-007". A number longer than the width is kept whole.
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (digits.size() < static_cast<std::size_t>(counterDigits_))
      digits.insert(0, static_cast<std::size_t>(counterDigits_) - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
  }
  // Letters: 1 'A' ... 26 'Z', 27 'AA', 28 'BB' ... 52 'ZZ', 53 'AAA'.
  const int base = counterKind_ == CounterKind::Upper ? 64 : 96;
  // The inverse of the value made in ParseCounterStart. "CC" was read as 26 + 3 = 29; here 28 / 26
  // + 1 gives 2 repeats and 28 % 26 + 1 gives the third letter, so "CC" comes back.
  const std::int64_t repeat = (n - 1) / 26 + 1;
  // Checked before the cast below, where a negative count would become a huge string length.
  if (repeat < 0) ole::Raise(ole::rt::kInvalidCall, "CTagExpression");
  const char letter = static_cast<char>(base + (n - 1) % 26 + 1);
  return std::string(static_cast<std::size_t>(repeat), letter);
}

// The sample shows the start value, so it is rebuilt at once. BuildSampleText needs a loaded
// sample for each field token and raises when one is missing.
void CTagExpression::SetCounterStart(std::string_view start) {
  counterStart_ = start;
  ParseCounterStart();
  BuildSampleText();
}

void CTagExpression::SetCounterDigits(std::int16_t digits) {
  counterDigits_ = digits;
  BuildSampleText();
}

ole::SafeArray CTagExpression::CounterFields() const { return TextArray(counterFields_); }

// The counter fields take no part in the texts built here; they are only kept and carried in the
// stored form.
void CTagExpression::SetCounterFields(const ole::Variant& fields) { counterFields_ = TextsOf(fields); }

// --- the stored form -------------------------------------------------------

void CTagExpression::BuildStorageText() {
  // An empty expression is stored as an empty string, so its counter settings and tables are not
  // kept; reading it back gives start "1", no padding and empty lists.
  if (expressionText_.empty()) {
    storageText_.clear();
    return;
  }
  // ParseStorageText reads the five parts back in this same order. Tabs separate parts and commas
  // separate names, so neither may occur inside a value it would split.
  storageText_ = expressionText_ + kTab + counterStart_ + kTab + std::to_string(counterDigits_) +
                 kTab + Join(counterFields_, ",") + kTab + Join(fieldSubTables_, ",");
}

void CTagExpression::ParseStorageText() {
  savedSubTables_.clear();
  if (storageText_.empty()) {
    expressionText_.clear();
    counterStart_ = "1";
    counterDigits_ = 0;
    counterFields_.clear();
    fieldSubTables_.clear();
  } else {
    std::size_t at = 0;
    expressionText_ = NextTabPart(storageText_, at);
    counterStart_ = NextTabPart(storageText_, at);
    counterDigits_ = ole::Variant(NextTabPart(storageText_, at)).ToInt16();
    counterFields_ = Split(NextTabPart(storageText_, at), ',');
    fieldSubTables_ = SplitNameList(NextTabPart(storageText_, at));
  }
  // The start is parsed in both branches, so the counter kind and value match the text before any
  // sample is built.
  ParseCounterStart();
}

std::string CTagExpression::StorageText() {
  BuildStorageText();
  return storageText_;
}

void CTagExpression::SetStorageText(std::string_view storage) {
  storageText_ = storage;
  // Only the stored form sets this flag; assigning the expression alone leaves it as it was.
  tagFormatSet_ = !storageText_.empty();
  ParseStorageText();
  // The copy must be made before the next steps: parsing an empty format at run time overwrites
  // the first table, and RemapSubTables clears fieldSubTables_ and refills it from this copy.
  savedSubTables_ = fieldSubTables_;
  ParseExpression();
  BuildUniqueFields();
  if (!runTimeMode_) RebuildDesignData();
}

// savedSubTables_ is left alone here, so a table survives while its field is edited away. With
// saved tables T1 and T2, cutting the expression to one field leaves T1, and adding a second field
// brings T2 back.
void CTagExpression::SetExpressionText(std::string_view expression) {
  expressionText_ = expression;
  ParseExpression();
  BuildUniqueFields();
  if (!runTimeMode_) RebuildDesignData();
}

// --- substitution tables and design-time samples ---------------------------

void CTagExpression::RebuildDesignData() {
  // The order matters: samples are looked up through the realigned tables, and the sample text is
  // joined from the samples.
  RemapSubTables();
  LoadSampleValues();
  BuildSampleText();
}

// The tables stay with token positions: field token i takes saved entry i.
void CTagExpression::RemapSubTables() {
  fieldSubTables_.clear();
  for (std::size_t i = 0; i < fieldNames_.size(); ++i)
    fieldSubTables_.push_back(i < savedSubTables_.size() ? savedSubTables_[i]
                                                         : std::string(kNoSubstitution));
}

ole::SafeArray CTagExpression::FieldSubTables() const { return TextArray(fieldSubTables_); }

void CTagExpression::SetFieldSubTables(const ole::Variant& tables) {
  fieldSubTables_ = TextsOf(tables);
  // Saved as well, so that the next change of the expression realigns from these tables and not
  // from the earlier ones. Samples and value texts already built are not refreshed here.
  savedSubTables_ = fieldSubTables_;
}

const std::string& CTagExpression::SubTableOf(std::size_t fieldToken) const {
  if (fieldToken >= fieldSubTables_.size()) ole::Raise(ole::rt::kSubscript, "CTagExpression");
  return fieldSubTables_[fieldToken];
}

bool CTagExpression::Substitute(const std::string& table, const std::string& value,
                                std::string& result) const {
  // The substitutions are held weakly. When they are gone the result is false, as for a failed
  // lookup, and the caller puts its own placeholder in `result`.
  const std::shared_ptr<ISubstitutions> tables = substitutions_.lock();
  return tables && tables->Substitute(table, value, result);
}

void CTagExpression::LoadSampleValues() {
  sampleValues_.clear();
  std::vector<cFieldInfoPtr> infos;
  try {
    // All field infos are read before the first sample is added, so a failure at one field gives
    // letters for all of them, never a mix of letters and defaults.
    for (const std::string& name : fieldNames_) {
      const std::vector<cFieldInfoPtr> one =
          ContextOf(context_).Project().GetFieldInfo(datasheet_, {name});
      if (one.empty() || !one.front()) ole::Raise(ole::rt::kSubscript, "CTagExpression");
      infos.push_back(one.front());
    }
  } catch (const ole::AutomationError&) {
    Warn("Error reading field info from database.");
    for (std::size_t i = 0; i < fieldNames_.size(); ++i) sampleValues_.push_back(Letter(i + 1));
    return;
  }
  for (std::size_t i = 0; i < fieldNames_.size(); ++i) {
    const std::string& table = SubTableOf(i);
    const std::string& defaultValue = infos[i]->DefaultValue();
    std::string sample;
    if (table == kNoSubstitution) {
      sample = defaultValue;
    } else if (!Substitute(table, defaultValue, sample)) {
      Warn("Error reading substitution value from database.");
      sample = Letter(i + 1);
    }
    sampleValues_.push_back(std::move(sample));
  }
}

// Uses the counter's start value, while CalculateTagNumber uses its current value. The text is
// built aside, so an error leaves the previous sample in place.
void CTagExpression::BuildSampleText() {
  std::string text;
  for (const Token& token : tokens_) {
    switch (token.kind) {
      case TokenKind::Literal: text += literals_[token.index]; break;
      case TokenKind::Field:
        // A run-time instance holds no samples.
        if (token.index >= sampleValues_.size()) ole::Raise(ole::rt::kSubscript, "CTagExpression");
        text += sampleValues_[token.index];
        break;
      case TokenKind::LineBreak: text += kLineBreak; break;
      case TokenKind::Counter: text += FormatCounter(counterStartValue_); break;
    }
  }
  sampleText_ = std::move(text);
}

// --- field values and the tag ----------------------------------------------

ole::SafeArray CTagExpression::ExpressionFields() const { return TextArray(fieldNames_); }

ole::SafeArray CTagExpression::UniqueExpressionFields() const { return TextArray(uniqueFields_); }

ole::SafeArray CTagExpression::FieldValues() const {
  if (fieldValues_.empty()) return ole::SafeArray(ole::vtString);
  const auto last = static_cast<std::int32_t>(fieldValues_.size()) - 1;
  // One row with a column for each value, counted from 0: the layout SetFieldValues reads.
  ole::SafeArray array = ole::SafeArray::Matrix(0, 0, 0, last, ole::vtString);
  for (std::int32_t i = 0; i <= last; ++i) array.Set(0, i, fieldValues_[static_cast<std::size_t>(i)].second);
  return array;
}

void CTagExpression::SetFieldValues(const ole::Variant& values) {
  const ole::SafeArray& array = values.Array();
  const std::int32_t lower = array.LBound(2);
  const std::int32_t upper = array.UBound(2);
  fieldValues_.clear();
  for (std::int32_t j = lower; j <= upper; ++j) {
    // Columns are counted from the array's own lower bound: with bounds 5 to 6, column 5 belongs
    // to the first unique field. Fewer columns than fields are accepted, and the fields left out
    // read as "".
    const auto field = static_cast<std::size_t>(j - lower);
    if (field >= uniqueFields_.size()) ole::Raise(ole::rt::kSubscript, "CTagExpression");
    fieldValues_.emplace_back(uniqueFields_[field], array.At(0, j).ToText());
  }
  LoadFieldValueTexts();
}

void CTagExpression::SetFieldValueTexts(std::vector<std::string>&& texts) {
  // Checked before anything is changed, so a list that is too long leaves the earlier values
  // intact.
  if (texts.size() > uniqueFields_.size()) ole::Raise(ole::rt::kSubscript, "CTagExpression");
  // The pairs of the last values are written over: their names stay.
  fieldValues_.resize(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    fieldValues_[i].first = uniqueFields_[i];
    fieldValues_[i].second = std::move(texts[i]);
  }
  LoadFieldValueTexts();
}

std::string CTagExpression::GetFieldValue(std::string_view fieldName) const {
  for (const auto& [name, value] : fieldValues_)
    if (name == fieldName) return value;
  // A name without a value gives "", the same as an empty value.
  return {};
}

void CTagExpression::LoadFieldValueTexts() {
  const std::string tagField = ContextOf(context_).LocNames().TagFieldName();
  fieldValueTexts_.clear();
  // Works by field token and not by unique name, so one value can appear raw at one place and
  // substituted at another. The tag field's name as a table also means the raw value;
  // ParseExpression sets it for the empty run-time format.
  for (std::size_t i = 0; i < fieldNames_.size(); ++i) {
    const std::string& table = SubTableOf(i);
    const std::string value = GetFieldValue(fieldNames_[i]);
    std::string text;
    if (table == kNoSubstitution || table == tagField) {
      text = value;
    } else if (!Substitute(table, value, text)) {
      Warn("Error reading substitution value from database.");
      // The failure stays visible in the finished tag, and the remaining fields are still worked
      // out.
      text = kErrorValue;
    }
    fieldValueTexts_.push_back(std::move(text));
  }
}

void CTagExpression::CalculateTagNumber() {
  std::string single;
  std::string multi;
  for (const Token& token : tokens_) {
    switch (token.kind) {
      case TokenKind::Literal:
        single += literals_[token.index];
        multi += literals_[token.index];
        break;
      case TokenKind::Field:
        // Raised when field values have not been assigned since the format gained this field.
        if (token.index >= fieldValueTexts_.size()) ole::Raise(ole::rt::kSubscript, "CTagExpression");
        single += fieldValueTexts_[token.index];
        multi += fieldValueTexts_[token.index];
        break;
      case TokenKind::LineBreak:
        // The single-line form replaces each line break with one space, which is its only
        // difference from the multi-line form.
        single += ' ';
        multi += kLineBreak;
        break;
      case TokenKind::Counter: {
        const std::string counter = FormatCounter(counterValue_);
        single += counter;
        multi += counter;
        break;
      }
    }
  }
  // Both results are replaced together at the end, so an error above leaves the previous pair
  // intact.
  singleLineText_ = std::move(single);
  multiLineText_ = std::move(multi);
}

// --- caret support ---------------------------------------------------------

std::int16_t CTagExpression::BeforeSelection(std::int16_t position) const {
  // Valid positions run from 0 to the length of the expression, both included. The result is the
  // number of characters back to the start of the surrounding bracket, or 0 outside one.
  if (position < 0 || static_cast<std::size_t>(position) >= before_.size())
    ole::Raise(ole::rt::kSubscript, "CTagExpression.BeforeSelection");
  return before_[static_cast<std::size_t>(position)];
}

// The counterpart of BeforeSelection, counting forward to just past the "]". Inside a bracket the
// two add up to its full length: 4 for "[BC]".
std::int16_t CTagExpression::AfterSelection(std::int16_t position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= after_.size())
    ole::Raise(ole::rt::kSubscript, "CTagExpression.AfterSelection");
  return after_[static_cast<std::size_t>(position)];
}

// --- dispatch --------------------------------------------------------------

void CTagExpression::BuildDispatchTable(ole::DispatchTable<CTagExpression>& t) {
  using T = CTagExpression;
  using Args = std::span<ole::Variant>;
  namespace d = dispatch;
  const auto array = [&t](std::string name, ole::SafeArray (T::*get)() const,
                          void (T::*set)(const ole::Variant&)) {
    typename ole::DispatchTable<T>::Putter put;
    // The setter pointer is copied into the stored function, which outlives this call. Without a
    // setter `put` stays empty and the property has no write side.
    if (set) put = [set](T& x, Args, const ole::Variant& v) { (x.*set)(v); };
    t.Property(
        std::move(name), [get](T& x, Args) { return ole::Variant((x.*get)()); }, std::move(put));
  };
  // Registered without a getter. The mode is tested while a format is being assigned, so it has to
  // be set before StorageText or ExpressionText.
  t.Property("RunTimeMode", {}, [](T& x, Args, const ole::Variant& v) { x.SetRunTimeMode(v.ToBool()); });
  d::Text(t, "CounterStart", &T::CounterStart, &T::SetCounterStart);
  d::Number(t, "CounterDigits", &T::CounterDigits, &T::SetCounterDigits);
  array("CounterFields", &T::CounterFields, &T::SetCounterFields);
  d::Flag(t, "CounterPresent", &T::CounterPresent);
  d::Number(t, "CounterValue", &T::CounterValue, &T::SetCounterValue);
  d::Text(t, "Datasheet", &T::Datasheet, &T::SetDatasheet);
  t.Property("GUID", {}, [](T& x, Args, const ole::Variant& v) { x.SetGUID(v.ToString()); });
  array("ExpressionFields", &T::ExpressionFields, nullptr);
  array("UniqueExpressionFields", &T::UniqueExpressionFields, nullptr);
  array("FieldSubTables", &T::FieldSubTables, &T::SetFieldSubTables);
  array("FieldValues", &T::FieldValues, &T::SetFieldValues);
  d::Text(t, "SampleText", &T::SampleText);
  d::Text(t, "SingleLineText", &T::SingleLineText);
  d::Text(t, "MultiLineText", &T::MultiLineText);
  d::Text(t, "ExpressionText", &T::ExpressionText, &T::SetExpressionText);
  // Reading this property rebuilds the stored text from the current settings, so the getter works
  // on a non-const object.
  t.Property(
      "StorageText", [](T& x, Args) { return ole::Variant(x.StorageText()); },
      [](T& x, Args, const ole::Variant& v) { x.SetStorageText(v.ToString()); });
  d::Flag(t, "TagFormatSet", &T::TagFormatSet);
  t.Method("BeforeSelection", [](T& x, Args a) {
    ole::RequireArgs(a, 1);
    return ole::Variant(x.BeforeSelection(a[0].ToInt16()));
  });
  t.Method("AfterSelection", [](T& x, Args a) {
    ole::RequireArgs(a, 1);
    return ole::Variant(x.AfterSelection(a[0].ToInt16()));
  });
  t.Method("GetFieldValue", [](T& x, Args a) {
    ole::RequireArgs(a, 1);
    return ole::Variant(x.GetFieldValue(a[0].ToString()));
  });
  t.Method("CalculateTagNumber", [](T& x, Args) {
    x.CalculateTagNumber();
    return ole::Variant();
  });
}

}  // namespace ledgery
