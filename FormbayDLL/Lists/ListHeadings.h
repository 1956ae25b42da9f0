// ListHeadings: what the generation reads from the heading field shapes of a
// list form, and what the list drawing is laid out by: the datasheets to
// list, the field keys, the drawing columns (one per field, sorted by X
// within each list form page), the value headings with a column in heading
// order, the count of them on each page, and the tag heading.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace formbay {

struct ListHeadings {
  struct Column {
    std::string field;  // the heading's field
    std::string shape;  // the heading's shape name
    double x = 0;       // its "BeginX" in inches
  };

  std::vector<std::string> datasheets;                          // in first appearance
  std::vector<std::pair<std::string, std::string>> fieldKeys;   // (field, datasheet), once each
  std::vector<Column> columns;                                  // the drawing columns
  std::vector<std::pair<std::string, std::string>> headings;    // (shape, field) of those columns, heading order
  std::vector<std::int16_t> perPage;                            // value headings with a column, per page
  std::string tagX;                                             // the tag heading's X, shortest text
  std::string tagHeading;                                       // the last tag heading's shape name
  std::vector<std::string> tagHeadings;                         // every tag heading's name, in order

  // The field names of the field keys, once each, without the tag field.
  std::vector<std::string> ColumnFields(const std::string& tagField) const;
  // The fields that have a key for the datasheet, once each, in key order.
  std::vector<std::string> FieldsOf(const std::string& datasheet) const;
  // The X of the leftmost value heading of a list form page (from 1); 0 when it has none.
  double ColumnX(std::int16_t formPage) const;
};

}  // namespace formbay
