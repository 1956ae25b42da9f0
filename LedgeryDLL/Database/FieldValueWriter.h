// FieldValueWriter: the write engine behind CLedgery.SetFieldValues and
// CopyRecords. For each component of a batch it works out what the change
// does to the component's tag (the tag effect), updates the row, then takes
// the steps that effect calls for: a typed tag is registered as it is, a
// calculated tag gets a new counter when its counter fields changed and is
// worked out again; the change is announced, and the values are passed on
// to the associated components whose fields inherit them.
//
// It opens no transaction: its caller's DataTransaction makes a batch one
// change, so a write that fails part-way leaves nothing of it. Every failure
// raises with the error that caused it; the caller reports it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Automation/SafeArray.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Database/ComponentValues.h"

namespace ledgery {

class DatabaseConnection;
class IFieldWriteContext;
class IMessages;
class LedgeryContext;
class RowSnapshot;
class TagService;
class UnitConverter;
class cDatasheetInfo;

class FieldValueWriter {
 public:
  // What a change of a component's values does to its tag.
  enum TagChange : std::int32_t {
    kTypedTag = 1,
    kRecalculate = 2,
    kNewCounter = 3,
    kNoTagChange = 4
  };

  // All of them outlive the writer.
  FieldValueWriter(IFieldWriteContext& context, DatabaseConnection& connection,
                   RowSnapshot& snapshot, TagService& tags, const UnitConverter& units,
                   LedgeryContext& library);
  FieldValueWriter(const FieldValueWriter&) = delete;
  FieldValueWriter& operator=(const FieldValueWriter&) = delete;

  // A batch (rows from its lower bound; columns 1 GUID, 2 column name, 3
  // value) grouped by component. Raises for a column written twice for one
  // component and for more entries than a 16-bit count holds.
  static GroupedValues GroupBatch(const ole::SafeArray& batch);
  // Raises (type mismatch, naming the column and the value) for a value that
  // does not fit a column the system keeps: the counter and the status take
  // whole numbers of 32 bits, the typed-tag flag True, False or a whole
  // number, the GUID a text of 1 to 50 characters. The document, page and
  // multi-line tag take any text.
  static void CheckInternalValues(const GroupedValues& components);
  // Drops the entries equal to the stored values and converts the numeric
  // values of fields shown in another unit to their stored unit; components
  // left without entries go. Raises when a component has no row or a column
  // cannot be read.
  void RemoveUnchangedValues(std::string_view datasheet, GroupedValues& components);
  // Writes the components' values with their effect on the tags, the notices
  // and the values passed on. In copy mode the values are taken as they are
  // and every tag is new. Raises at the first failure.
  void Write(std::string_view datasheet, GroupedValues& components, bool copyMode);

  // The tag effect of writing `values` to `columns` of a component whose tag
  // inputs `tag` holds; `calculated` when its tag comes from the format.
  // `tagField` is the localized name of the tag field.
  static std::int32_t GetTagChangeKind(std::string_view tagField,
                                       const std::vector<std::string>& columns,
                                       const std::vector<std::string>& values,
                                       const CTagExpression& tag, bool calculated);
  // The fields of a datasheet that inherit, as (source field, inheriting
  // field), the first field of each source only; none for "None". Raises
  // when the definitions cannot be read.
  std::vector<std::pair<std::string, std::string>> InheritingFields(std::string_view datasheet);

  // While the component's one statement is being put together: its status is
  // written with it (nothing, when it is the stored one). False for any
  // other component, whose status the caller writes.
  [[nodiscard]] bool DeferStatus(std::string_view datasheet, std::string_view guid,
                                 std::int32_t status);

 private:
  // The tag effect of a component's change, worked out before its row is
  // written.
  struct TagEffect {
    std::int32_t kind = kNoTagChange;
    bool formatSet = false;    // the datasheet has a tag format
    bool tagOverride = false;  // the component's tag is typed in
    CTagExpressionPtr tag;     // its tag inputs, once read
    // The row snapshot gave the inputs, at this count of the connection's
    // writes: it gives them again while nothing is written.
    bool inputsFromSnapshot = false;
    std::uint64_t inputsAtWrites = 0;
    // The counters of the later components of its old combination, lowered
    // (a counter gap closed, tags reused), written before its new counter.
    ole::SafeArray counterBatch;
    bool counterBatchPending = false;
    bool counterTaken = false;  // a new counter was taken: `counter`
    std::int32_t counter = 0;
  };

  using Texts = std::vector<std::pair<std::string, std::string>>;

  // The statement of a component's change, put together while its tag work
  // runs on the row as it will be (RowSnapshot::Stage).
  struct PendingRow {
    bool active = false;
    std::string datasheet;
    std::string guid;
    Texts set;
    void Set(std::string_view column, std::string text);
  };

  void WriteComponent(std::string_view datasheet, cDatasheetInfo& info,
                      const CTagExpressionPtr& format, const ComponentValues& component,
                      bool copyMode);
  TagEffect WorkOutTagEffect(std::string_view datasheet, cDatasheetInfo& info,
                             const CTagExpression& format, const ComponentValues& component,
                             bool copyMode);
  // Whether the change can be written in one statement: the snapshot can
  // take its values and answers the tag inputs.
  bool CanWriteOnce(std::string_view datasheet, const ComponentValues& component,
                    const TagEffect& effect);
  // The change in one UPDATE of the row: values, counter, tags and status.
  void WriteOnce(std::string_view datasheet, const CTagExpressionPtr& format,
                 const ComponentValues& component, TagEffect& effect);
  // One statement for the component's values, which the row snapshot takes on.
  void UpdateRow(std::string_view datasheet, const ComponentValues& component);
  // A typed tag: registered as the row holds it, and its multi-line tag the same.
  void RegisterTypedTag(std::string_view datasheet, std::string_view guid, const TagEffect& effect,
                        bool copyMode);
  // A calculated tag: a new counter first when the effect asks for one, then
  // the tag worked out and registered.
  void TakeNewCounter(std::string_view datasheet, std::string_view guid, TagEffect& effect);
  void RecalculateTag(std::string_view datasheet, std::string_view guid,
                      const CTagExpressionPtr& format, TagEffect& effect, bool copyMode);
  // Passes the component's written values on to the associated components
  // whose fields inherit them, each a nested write.
  void PassOn(std::string_view datasheet, const ComponentValues& component);
  // Whether a field of any datasheet inherits one of these columns; the
  // fields inherited from are read again after the definitions change.
  bool AnyInherits(const std::vector<std::string>& columns);

  IFieldWriteContext& context_;
  DatabaseConnection& connection_;
  RowSnapshot& snapshot_;
  TagService& tags_;
  const UnitConverter& units_;
  LedgeryContext& library_;  // the library's context
  IMessages& messages_;
  PendingRow pending_;
  // The fields some field inherits from, as read at a count of the
  // connection's definition changes.
  std::vector<std::string> inheritedSources_;
  std::uint64_t sourcesRead_ = 0;
  bool sourcesKnown_ = false;
};

}  // namespace ledgery
