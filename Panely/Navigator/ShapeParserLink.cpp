/*
 * Turns typed reads and writes into late-bound calls on an automation object, by member name.
 * Create makes the object or raises a UIError; the property accessors then go through Number,
 * PutNumber and Text, which run inside CheckedHostCall under a name such as "CShapeParser.Data3".
 */
#include "Panely/Navigator/ShapeParserLink.h"

#include <exception>

#include "Automation/ClassRegistry.h"
#include "Panely/Common/UIErrorKind.h"
#include "Panely/Common/oleexception.h"

namespace panely {
namespace {

constexpr std::string_view kShapeParserProgId = "TavloKS6Database.CShapeParser";

std::string Operation(std::string_view member) { return "CShapeParser." + std::string(member); }

}  // namespace

ShapeParserLink ShapeParserLink::Create() {
  ole::DispatchPtr parser;
  // A failed creation and an empty result raise the same error, so a link returned from here holds
  // a parser.
  try {
    parser = ole::CreateObject(kShapeParserProgId);
  } catch (const std::exception&) {
    throw UIError(kUIErrorProjectDll);
  }
  if (!parser) throw UIError(kUIErrorProjectDll);
  return ShapeParserLink(std::move(parser));
}

std::string ShapeParserLink::Data3() const { return Text("Data3"); }

void ShapeParserLink::SetData3(std::string_view data) {
  CheckedHostCall(Operation("Data3").c_str(),
                  [&] { ole::PutProperty(parser_, "Data3", ole::Variant(std::string(data))); });
}

void ShapeParserLink::UpdateData() {
  CheckedHostCall(Operation("UpdateData").c_str(),
                  [&] { (void)ole::CallMethod(parser_, "UpdateData"); });
}

std::int16_t ShapeParserLink::Number(std::string_view member) const {
  // Asking for the member's id first lets an empty link or a missing member read as -1 without a
  // host call; Text has no such test.
  if (!parser_ || parser_->GetIDsOfNames(member) == ole::kDispIdUnknown) return -1;
  return CheckedHostCall(Operation(member).c_str(),
                         [&] { return ole::GetProperty(parser_, member).ToInt16(); });
}

void ShapeParserLink::PutNumber(std::string_view member, std::int16_t value) {
  CheckedHostCall(Operation(member).c_str(),
                  [&] { ole::PutProperty(parser_, member, ole::Variant(value)); });
}

std::string ShapeParserLink::Text(std::string_view member) const {
  return CheckedHostCall(Operation(member).c_str(),
                         [&] { return ole::GetProperty(parser_, member).ToText(); });
}

}  // namespace panely
