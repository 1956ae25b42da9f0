/*
 * Packs a component notice into an array of strings and reads it back. Packing follows Form, while
 * reading has only the number of texts to go by: 7, 5 or 2. Both directions must therefore keep
 * the same order of texts, and no two layouts may share a length.
 */
#include "ComponentNotice.h"

#include <limits>
#include <vector>

#include "Automation/SafeArray.h"
#include "NoticeTexts.h"

namespace corva {
namespace {

constexpr std::string_view kSource = "ComponentNotice::From";
constexpr std::string_view kWhat = "The component notice";

std::int32_t StatusOf(const std::string& text) {
  return NoticeNumber(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                      kSource, kWhat, "status");
}

}  // namespace

// Packs a copy, so this notice keeps its texts; the overload for temporaries moves them out
// instead.
ole::Variant ComponentNotice::ToArray() const& { return ComponentNotice(*this).ToArray(); }

ole::Variant ComponentNotice::ToArray() && {
  std::vector<std::string> texts;
  texts.reserve(7);
  switch (Form) {
    case Layout::Full:
      for (std::string* text : {&Category, &Datasheet, &Guid, &Tag, &MultiLineTag}) texts.push_back(std::move(*text));
      texts.push_back(std::to_string(TagLock));
      texts.push_back(std::to_string(Status));
      break;
    case Layout::Brief:
      for (std::string* text : {&Category, &Datasheet, &Guid, &Tag}) texts.push_back(std::move(*text));
      // Status sits at index 4 here, where the full layout has MultiLineTag.
      texts.push_back(std::to_string(Status));
      break;
    case Layout::Changed:
      texts.push_back(std::move(Datasheet));
      texts.push_back(std::move(Guid));
      break;
  }
  return ole::Variant(ole::SafeArray::OfStrings(std::move(texts)));
}

ComponentNotice ComponentNotice::From(const ole::Variant& data) {
  std::vector<std::string> t = NoticeTexts(data, kSource, kWhat);
  ComponentNotice notice;
  switch (t.size()) {
    case 7:
      notice.MultiLineTag = std::move(t[4]);
      // The limits are those of int16_t, so the cast cannot change the number.
      notice.TagLock = static_cast<std::int16_t>(NoticeNumber(t[5], std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max(), kSource,
                                                              kWhat, "tag-lock flag"));
      notice.Status = StatusOf(t[6]);
      break;
    case 5:
      notice.Form = Layout::Brief;
      notice.Status = StatusOf(t[4]);
      break;
    case 2:
      notice.Form = Layout::Changed;
      // This layout has no category, so Datasheet is at index 0 rather than 1; the early return
      // skips the shared assignments below.
      notice.Datasheet = std::move(t[0]);
      notice.Guid = std::move(t[1]);
      return notice;
    default:
      // Must not return: the code below reads four texts.
      RaiseNoticeLength(t.size(), "2, 5 or 7", kSource, kWhat);
  }
  notice.Category = std::move(t[0]);
  notice.Datasheet = std::move(t[1]);
  notice.Guid = std::move(t[2]);
  notice.Tag = std::move(t[3]);
  return notice;
}

ComponentNotice ComponentNotice::From(const ole::Variant& data, Layout layout) {
  return InLayout(From(data), layout, kSource, kWhat);
}

}  // namespace corva
