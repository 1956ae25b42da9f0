// CellFormula: the formula text a cell holds, with its parsed form. Every
// cell holding the same text holds one entry for it: the shapes placed from
// a master carry the master's formulas, so a drawing of many shapes keeps
// each text and its parsed tree once instead of once per cell, and a cell
// costs one pointer for its formula. A formula that reads no cell has the
// same value wherever it stands, so that value is kept with its text too.
// An entry never changes once made (its parsed form and value are worked
// out from its text alone, on first use); writing a cell points it at the
// entry of the new text. So what one cell is given is
// never seen by another cell, whichever shape or master holds it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ole {
class Variant;
}

namespace tavlo {

class Formula;

class CellFormula {
 public:
  CellFormula() = default;  // the empty text
  CellFormula(std::string_view text);  // NOLINT: a cell's formula is written as its text
  CellFormula(const CellFormula& other) noexcept;
  CellFormula(CellFormula&& other) noexcept : entry_(other.entry_) { other.entry_ = nullptr; }
  CellFormula& operator=(const CellFormula& other) noexcept;
  CellFormula& operator=(CellFormula&& other) noexcept;
  CellFormula& operator=(std::string_view text) { return *this = CellFormula(text); }
  CellFormula& operator=(const std::string& text) { return *this = CellFormula(std::string_view(text)); }
  CellFormula& operator=(const char* text) { return *this = CellFormula(std::string_view(text)); }
  ~CellFormula() { Release(); }

  const std::string& Text() const;
  operator const std::string&() const { return Text(); }  // NOLINT: read as the text it is
  bool empty() const { return entry_ == nullptr; }
  // The parsed form, made on first use for every cell holding this text.
  const Formula& Parsed() const;
  // The value of a formula that reads no cell, worked out once for every
  // cell holding this text: Empty for one that does not parse, is not
  // evaluated or fails. Null for a formula that reads cells.
  const ole::Variant* ConstantValue() const;

  friend bool operator==(const CellFormula& a, const CellFormula& b) { return a.entry_ == b.entry_; }
  friend bool operator==(const CellFormula& a, std::string_view b) { return std::string_view(a.Text()) == b; }

  // Texts held by some cell now, for tests of the sharing.
  static std::size_t DistinctTexts();

  struct Entry;  // one text and the cells holding it

 private:
  void Release() noexcept;

  Entry* entry_ = nullptr;  // null for the empty text
};

}  // namespace tavlo
