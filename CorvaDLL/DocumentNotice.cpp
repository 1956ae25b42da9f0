/*
 * Turns a document notice into the array of texts a command carries, and back. Writing picks the
 * texts by Form; reading infers Form from the number of texts, so both switches must agree on
 * count and order. The reader that takes a layout parses through the general one first, then holds
 * the result against the layout asked for.
 */
#include "DocumentNotice.h"

#include <limits>
#include <vector>

#include "Automation/SafeArray.h"
#include "NoticeTexts.h"

namespace corva {
namespace {

constexpr std::string_view kSource = "DocumentNotice::From";
constexpr std::string_view kWhat = "The document notice";

}  // namespace

ole::Variant DocumentNotice::ToArray() const {
  const std::string type = std::to_string(Type);
  std::vector<std::string> texts;
  switch (Form) {
    case Layout::Named:
      texts = {Name, type};
      break;
    case Layout::Renamed:
      texts = {Name, NewName, type};
      break;
    case Layout::RenamedWithPaths:
      texts = {Name, NewName, type, FullName, NewFullName};
      break;
  }
  return ole::Variant(ole::SafeArray::OfStrings(texts));
}

DocumentNotice DocumentNotice::From(const ole::Variant& data) {
  std::vector<std::string> t = NoticeTexts(data, kSource, kWhat);
  DocumentNotice notice;
  const auto typeOf = [](const std::string& text) {
    return NoticeNumber(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                        kSource, kWhat, "document type");
  };
  // Two texts leave Form at its default, Named. Three texts such as "a", "b", "1" give Renamed
  // with NewName "b" and Type 1.
  switch (t.size()) {
    case 2:
      notice.Type = typeOf(t[1]);
      break;
    case 3:
      notice.Form = Layout::Renamed;
      notice.NewName = std::move(t[1]);
      notice.Type = typeOf(t[2]);
      break;
    case 5:
      notice.Form = Layout::RenamedWithPaths;
      notice.NewName = std::move(t[1]);
      notice.Type = typeOf(t[2]);
      notice.FullName = std::move(t[3]);
      notice.NewFullName = std::move(t[4]);
      break;
    default:
      RaiseNoticeLength(t.size(), "2, 3 or 5", kSource, kWhat);
  }
  // The name comes first in each layout, so it is moved out once, after the switch.
  notice.Name = std::move(t[0]);
  return notice;
}

DocumentNotice DocumentNotice::From(const ole::Variant& data, Layout layout) {
  return InLayout(From(data), layout, kSource, kWhat);
}

}  // namespace corva
