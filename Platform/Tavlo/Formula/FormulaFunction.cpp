#include "Tavlo/Formula/FormulaFunction.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Automation/Locale.h"
#include "Automation/Text.h"
#include "Tavlo/Formula/FormulaArguments.h"
#include "Tavlo/Formula/FormulaNode.h"
#include "Tavlo/Formula/FormulaResolver.h"

namespace tavlo {
namespace {

constexpr double kCharWidthPerSize = 0.5;
constexpr double kLineHeightPerSize = 1.2;

ole::Variant Guard(FormulaArguments& arguments, const FormulaNode& call) {
  // GUARD only protects its formula from being replaced; its value is its argument's.
  return arguments.Value(call.operands.front());
}

ole::Variant If(FormulaArguments& arguments, const FormulaNode& call) {
  // Only the branch taken is worked out, so the other may divide by zero.
  return arguments.Value(call.operands[arguments.Truth(call.operands[0]) ? 1 : 2]);
}

ole::Variant And(FormulaArguments& arguments, const FormulaNode& call) {
  for (const FormulaNode& operand : call.operands) {
    if (!arguments.Truth(operand)) return false;
  }
  return true;
}

ole::Variant Or(FormulaArguments& arguments, const FormulaNode& call) {
  for (const FormulaNode& operand : call.operands) {
    if (arguments.Truth(operand)) return true;
  }
  return false;
}

ole::Variant Not(FormulaArguments& arguments, const FormulaNode& call) {
  return !arguments.Truth(call.operands.front());
}

// GETREF(cell): the cell itself, as SETF's target; read anywhere else, its value.
ole::Variant GetRef(FormulaArguments& arguments, const FormulaNode& call) {
  return arguments.Cell(arguments.ReferenceOf(call));
}

// The cell SETF writes: GETREF(cell), or a text naming a cell of the formula's own sheet.
CellRef TargetOf(FormulaArguments& arguments, const FormulaNode& target) {
  if (target.kind == FormulaNode::Kind::kCall && target.function->evaluate == GetRef) {
    return arguments.References().at(arguments.ReferenceOf(target));
  }
  const ole::Variant name = arguments.Value(target);
  if (!name.IsString() || name.StringIf()->empty()) {
    ole::Raise(ole::rt::kTypeMismatch, "Formula::Run",
               "SETF writes a cell named by GETREF(cell) or by a text.");
  }
  return CellRef{std::string(), *name.StringIf()};
}

// The formula SETF writes for a value: a text is the formula itself, as the
// host takes a text expression (Formula::Run refuses one that does not
// parse); a number or a Boolean is written as a constant.
std::string FormulaFor(FormulaArguments& arguments, const ole::Variant& value) {
  if (value.IsString()) return *value.StringIf();
  if (value.IsBoolean()) return value.ToBool() ? "TRUE" : "FALSE";
  return ole::FormatNumber(arguments.NumberOf(value), ole::Locale::Invariant());
}

// SETF(cell, expression): the cell takes the expression's result once the
// action has been worked out.
ole::Variant SetF(FormulaArguments& arguments, const FormulaNode& call) {
  CellRef target = TargetOf(arguments, call.operands[0]);
  std::string formula = FormulaFor(arguments, arguments.Value(call.operands[1]));
  arguments.Actions().SetFormula(target, std::move(formula));
  return true;
}

// DEPENDSON only makes its formula depend on its arguments; its value is 0.
ole::Variant DependsOn(FormulaArguments&, const FormulaNode&) { return 0.0; }

ole::Variant OpenTextWindow(FormulaArguments& arguments, const FormulaNode&) {
  arguments.Actions().OpenText();
  return true;
}

double CharSizeOf(FormulaArguments& arguments, const FormulaNode& call) {
  return arguments.NumberOf(arguments.Cell(call.reference));
}

ole::Variant TextWidth(FormulaArguments& arguments, const FormulaNode& call) {
  return TextWidthOf(arguments.Text(call.operands[0]), CharSizeOf(arguments, call));
}

ole::Variant TextHeight(FormulaArguments& arguments, const FormulaNode& call) {
  const std::string text = arguments.Text(call.operands[0]);
  return TextHeightOf(text, arguments.Number(call.operands[1]), CharSizeOf(arguments, call));
}

// INDEX(n, list[, delimiter[, error]]): item n, counted from 0, of a list of
// texts parted by the delimiter (";" when it is left out or empty); when
// there is no item n, the error text (empty when left out), worked out only
// then.
ole::Variant Index(FormulaArguments& arguments, const FormulaNode& call) {
  const double n = std::floor(arguments.Number(call.operands[0]));
  const std::string list = arguments.Text(call.operands[1]);
  std::string delimiter = call.operands.size() > 2 ? arguments.Text(call.operands[2]) : std::string();
  if (delimiter.empty()) delimiter = ";";
  if (n >= 0) {
    std::size_t start = 0;
    for (double item = 0;; ++item) {
      const std::size_t end = list.find(delimiter, start);
      if (item == n) return list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (end == std::string::npos) break;
      start = end + delimiter.size();
    }
  }
  return call.operands.size() > 3 ? ole::Variant(arguments.Text(call.operands[3])) : ole::Variant(std::string());
}

// MAX(a, b, ...): the greatest of its numbers, in internal units.
ole::Variant Max(FormulaArguments& arguments, const FormulaNode& call) {
  double greatest = arguments.Number(call.operands.front());
  for (std::size_t i = 1; i < call.operands.size(); ++i) greatest = std::max(greatest, arguments.Number(call.operands[i]));
  return greatest;
}

// CEILING(x[, multiple]): x rounded up to the next multiple (1 when left
// out; a negative multiple counts as its size); a multiple of 0 gives 0. A
// quotient a rounding error above a whole number counts as that number, so
// CEILING(1.1, 0.1) is 1.1.
ole::Variant Ceiling(FormulaArguments& arguments, const FormulaNode& call) {
  const double x = arguments.Number(call.operands[0]);
  const double multiple = call.operands.size() > 1 ? std::fabs(arguments.Number(call.operands[1])) : 1.0;
  if (multiple == 0) return 0.0;
  const double quotient = x / multiple;
  const double whole = std::round(quotient);
  return (std::fabs(quotient - whole) < 1e-9 ? whole : std::ceil(quotient)) * multiple;
}

// DOCMD(command): the host is to run one of its commands.
ole::Variant DoCmd(FormulaArguments& arguments, const FormulaNode& call) {
  arguments.Actions().RunCommand(static_cast<std::int32_t>(arguments.Number(call.operands.front())));
  return true;
}

constexpr int kAny = FormulaFunction::kNoLimit;

constexpr std::array<FormulaFunction, 15> kFunctions{{
    {"GUARD", 1, 1, Guard, false},
    {"INDEX", 2, 4, Index, false, false, true},
    {"MAX", 1, kAny, Max, false},
    {"CEILING", 1, 2, Ceiling, false},
    {"IF", 3, 3, If, false},
    {"AND", 1, kAny, And, false},
    {"OR", 1, kAny, Or, false},
    {"NOT", 1, 1, Not, false},
    {"TEXTWIDTH", 1, 1, TextWidth, true},
    {"TEXTHEIGHT", 2, 2, TextHeight, true},
    // Actions: worked out when a user action runs the formula.
    {"SETF", 2, 2, SetF, false, true},
    {"GETREF", 1, 1, GetRef, false, true},
    {"DEPENDSON", 1, kAny, DependsOn, false, true},
    {"_OPENTEXTWIN", 0, 0, OpenTextWindow, false, true},
    {"DOCMD", 1, 1, DoCmd, false, true},
}};

// Characters of a line of UTF-8 text: every byte that does not continue a character.
double CharactersOf(std::string_view line) {
  const auto count = std::count_if(line.begin(), line.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return static_cast<double>(count);
}

// Calls `each` with every line of the text, split at line feeds ("\r\n",
// "\n" or "\r"); an empty text is one empty line.
template <class Each>
void ForEachLine(std::string_view text, Each each) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      each(text.substr(start));
      return;
    }
    each(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

}  // namespace

const FormulaFunction* FormulaFunction::Find(std::string_view name) {
  for (const FormulaFunction& function : kFunctions) {
    if (ole::EqualsNoCase(function.name, name)) return &function;
  }
  return nullptr;
}

double TextWidthOf(std::string_view text, double charSize) {
  if (!(charSize > 0)) return 0;
  double widest = 0;
  ForEachLine(text, [&](std::string_view line) { widest = std::max(widest, CharactersOf(line)); });
  return widest * kCharWidthPerSize * charSize;
}

double TextHeightOf(std::string_view text, double width, double charSize) {
  if (!(charSize > 0)) return 0;
  // At least one character goes on a line, however narrow the width; a width
  // of exactly n characters holds n, whatever the rounding of the division.
  double perLine = std::floor(width / (kCharWidthPerSize * charSize) + 1e-9);
  if (!(perLine >= 1)) perLine = 1;
  double lines = 0;
  ForEachLine(text, [&](std::string_view line) {
    lines += std::max(1.0, std::ceil(CharactersOf(line) / perLine));
  });
  return lines * kLineHeightPerSize * charSize;
}

}  // namespace tavlo
