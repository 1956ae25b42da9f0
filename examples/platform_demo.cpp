// Shows the automation layer at work: values, arrays with bounds, keyed
// collections and late-bound calls, as the system's libraries use them.
#include <iostream>

#include "Automation/Collection.h"
#include "Automation/Dictionary.h"
#include "Automation/Guid.h"
#include "Automation/Locale.h"
#include "Automation/SafeArray.h"

int main() {
  using namespace ole;
  // The generator is seeded before NewGuidText draws from it further down.
  SeedGuids(6);
  std::cout << "Kesmar 6.0 platform check\n";

  Variant flag(true);
  std::cout << "  Boolean True as a number: " << flag.ToInt32() << "\n";
  // 0.125 is exactly one eighth in binary, so two decimals is a true tie and the output shows how
  // FormatFixed settles it.
  std::cout << "  0.125 with two decimals: " << FormatFixed(0.125, 2) << "\n";
  {
    Locale comma;
    comma.decimalSeparator = ",";
    comma.thousandSeparator = ".";
    comma.listSeparator = ";";
    // The inner block ends the scope's lifetime, so the comma locale is set up for this one
    // conversion and not for the lines after it.
    LocaleScope scope(comma);
    std::cout << "  2.5 in a comma locale: " << Variant(2.5).ToString() << "\n";
  }

  // The bounds are given as pairs, rows 1 to 2 and columns 1 to 3. Only row 1 is filled: an
  // identifier, a field name and its value.
  SafeArray batch = SafeArray::Matrix(1, 2, 1, 3, vtString);
  batch.Set(1, 1, NewGuidText());
  batch.Set(1, 2, "Tag");
  batch.Set(1, 3, "P-101");
  std::cout << "  field value batch (" << batch.LBound(1) << ".." << batch.UBound(1) << ", "
            << batch.LBound(2) << ".." << batch.UBound(2) << "): " << batch.At(1, 2).ToString()
            << " = " << batch.At(1, 3).ToString() << "\n";

  auto fields = std::make_shared<Collection>();
  fields->Add("Equipment tag", "Tag");
  fields->Add("Design pressure", "Pressure");
  Variant args[1] = {Variant("TAG")};
  const DispatchPtr object = fields;
  // Late binding takes two steps: the name is turned into an id, then the id is invoked as a
  // method with the argument array.
  std::cout << "  late-bound Item(\"TAG\") ignoring case: "
            << object->Invoke(object->GetIDsOfNames("Item"), kMethod, args).ToString() << "\n";

  // Text comparison makes "P-" and "p-" one key, so Set replaces the 3 and Item("P-") gives 4.
  Dictionary counters(kTextCompare);
  counters.Add("P-", 3);
  counters.Set("p-", 4);
  std::cout << "  counter of \"P-\" after an update through \"p-\": "
            << counters.Item("P-").ToInt32() << "\n";
  return 0;
}
