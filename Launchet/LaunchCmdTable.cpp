#include "LaunchCmdTable.h"

#include <array>

namespace launchet {
namespace {

// The two hide items carry the number of their show item plus 100.
constexpr std::array<LaunchCmd, 26> kTable = {{
    {4001, 41, 0},  // new drawing
    {4002, 40, 0},  // new datasheet
    {4003, 42, 0},  // new list
    {4004, 44, 0},  // new sheet format
    {4005, 29, 0},  // edit project information
    {4006, 14, 0},  // customize project information
    {4007, 79, 0},  // system of units
    {4008, 63, 0},  // remove document
    {4009, 75, 0},  // show project explorer
    {4109, 38, 0},  // hide project explorer
    {4010, 74, 0},  // show datasheet window
    {4110, 37, 0},  // hide datasheet window
    {4011, 30, 0},  // edit tag number
    {4012, 80, 0},  // tag builder
    {4013, 82, 0},  // tag substitution
    {4014, 81, 0},  // tag settings
    {4015, 27, 0},  // edit datasheet
    {4016, 12, 0},  // customize datasheet
    {4017, 8, 0},   // categorize datasheets
    {4018, 33, 0},  // generate list
    {4019, 13, 0},  // customize list
    {4024, 15, 0},  // customize sheet format
    {4020, 72, 0},  // shape conversion wizard
    {4021, 3, 0},   // assign datasheets wizard
    {4022, 88, 0},  // user options
    {4023, 76, 0},  // solution terminate
}};

}  // namespace

std::span<const LaunchCmd> LaunchCmdTable() { return kTable; }

LaunchCmd LookUpMenuCommand(std::int32_t menuNumber) {
  for (const LaunchCmd& row : kTable)
    if (row.menuNumber == menuNumber) return row;
  return LaunchCmd{menuNumber, -1, 0};
}

}  // namespace launchet
