// The text form of the registry store, one file for every hive:
//
//   ; comment
//   [HKEY_CURRENT_USER\Software\Tavlo\Solution\Kesmar 6.0\User Options]
//   "Comp to Comp Spacing"=" .125"
//   "Count"=dword:0000002a
//   @="the key's default value"
//
// A "[...]" line names a key by its full path; the value lines under it belong
// to it. Texts are quoted with \\, \" and \xHH (control characters) escaped;
// in key names "%" and control characters are written %HH. Every key is
// written, empty ones too, so an empty key survives a reload.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RegistryKey.h"

namespace winsys {

class RegistryFile {
 public:
  struct Problem {
    int line = 0;      // 1-based line of the file
    std::string what;  // what is wrong with it
  };

  // The text of the given hives; each hive's name starts its keys' paths.
  static std::string Format(std::span<const RegistryKey* const> hives);

  // Reads a text into the given hives (matched by name), which should be empty.
  // Lines that cannot be read are passed over and reported; values under a
  // key line that cannot be read are passed over with it.
  static std::vector<Problem> Parse(std::string_view text, std::span<RegistryKey* const> hives);
};

}  // namespace winsys
