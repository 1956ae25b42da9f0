#include "SheetryDLL/Model/CPIDShapes.h"

#include "Automation/AutomationError.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloShape.h"

namespace sheetry {
namespace {

// Only model shapes are ever added, so the downcast is safe.
CPIDShapePtr ShapeOf(const ole::Variant& item) {
  return std::static_pointer_cast<CPIDShape>(item.ToObject());
}

}  // namespace

std::int16_t CPIDShapes::Count() const {
  if (shapes_.Count() > 32767) ole::Raise(ole::rt::kOverflow, "CPIDShapes::Count");
  return static_cast<std::int16_t>(shapes_.Count());
}

CPIDShapePtr CPIDShapes::Item(const ole::Variant& index) const {
  if (index.IsString()) return ItemFromID(*index.StringIf());
  const std::int32_t position = index.ToInt32();
  if (position < 1 || position > shapes_.Count())
    RaiseSheetryError(3502, "CPIDShapes::Item", std::to_string(position));
  return ShapeOf(shapes_.Item(position));
}

CPIDShapePtr CPIDShapes::ItemFromID(std::string_view id) const {
  const ole::Variant* found = shapes_.Find(id);
  if (!found) RaiseSheetryError(3502, "CPIDShapes::ItemFromID", id);
  return ShapeOf(*found);
}

CPIDShapePtr CPIDShapes::ItemfromShape(const std::shared_ptr<tavlo::TavloShape>& shape) const {
  if (!shape)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShapes::ItemfromShape", "No host shape was given.");
  const std::string& guid = shape->GuidText();  // a shape without GUID is not given one here
  const ole::Variant* id = guid.empty() ? nullptr : guids_.Find(guid);
  if (!id) RaiseSheetryError(3501, "CPIDShapes::ItemfromShape", shape->Name());
  return ItemFromID(id->ToText());
}

CPIDShapePtr CPIDShapes::ItemfromGUID(std::string_view guid) const {
  const ole::Variant* id = guids_.Find(guid);
  if (!id) RaiseSheetryError(3501, "CPIDShapes::ItemfromGUID", guid);
  return ItemFromID(id->ToText());
}

std::string CPIDShapes::IDfromGUID(std::string_view guid) const {
  const ole::Variant* id = guids_.Find(guid);
  return id ? id->ToText() : std::string();
}

std::string CPIDShapes::IDfromShape(const std::shared_ptr<tavlo::TavloShape>& shape) const {
  if (!shape || shape->GuidText().empty()) return {};
  return IDfromGUID(shape->GuidText());
}

std::string CPIDShapes::AddPIDShape(const std::shared_ptr<tavlo::TavloShape>& shape,
                                    ledgery::CShapeParser& parser, bool startup) {
  if (!shape)
    ole::Raise(ole::rt::kObjectNotSet, "CPIDShapes::AddPIDShape", "No host shape was given.");
  const std::string guid = shape->Guid(true);
  SheetryContext& context = Context();
  const auto bind = [&](CPIDShape& model) {
    try {
      model.InitializeShape(shape, parser, startup);
    } catch (const std::exception& e) {
      context.LogItem(corva::KSLogTypeError, "Error binding shape in AddPIDShape",
                      DescriptionOf(e) + "\r\nCPIDShapes::AddPIDShape");
    }
  };
  if (const ole::Variant* id = guids_.Find(guid)) {
    // The same shape coming back: the model shape it had is bound to it again.
    context.LogItem(corva::KSLogTypeWaypoint, "Duplicate shape in AddPIDShape",
                    "CPIDShapes::AddPIDShape");
    const CPIDShapePtr model = ItemFromID(id->ToText());
    model->SetStatusDuplicateExists(true);
    bind(*model);
    model->SetStatusInitialize(false);
    return model->ID();
  }
  const std::string id = NewShapeID();
  auto model = std::make_shared<CPIDShape>(context_);
  model->SetID(id);
  model->SetGUID(guid);
  model->SetStatusDuplicateExists(false);
  bind(*model);
  model->SetStatusInitialize(!startup);
  guids_.Add(ole::Variant(id), guid);
  shapes_.Add(ole::Variant(model), id);
  return id;
}

void CPIDShapes::Remove(std::string_view id) {
  const CPIDShapePtr model = ItemFromID(id);
  if (guids_.Contains(model->GUID())) guids_.Remove(ole::Variant(model->GUID()));
  shapes_.Remove(ole::Variant(std::string(id)));
}

void CPIDShapes::Clear() {
  shapes_.Clear();
  guids_.Clear();
}

std::string CPIDShapes::NewShapeID() {
  return NextModelID("PID", counter_, "CPIDShapes::NewShapeID");
}

void CPIDShapes::RefreshShapeReference(std::string_view guid) {
  try {
    ItemfromGUID(guid)->RefreshShapeReference();
  } catch (const std::exception& e) {
    Context().LogItem(corva::KSLogTypeError, "Error in RefreshShapeReference", DescriptionOf(e));
  }
}

}  // namespace sheetry
