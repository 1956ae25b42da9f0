// IProjectModel: what the database library's data classes and the database
// object need of the open project (cProject): where the project lives, its
// two tag settings, names relative to its folder, document types, and the
// datasheet, category and field look-ups of its definition model.
//
// The project object implements it beside corva::ICoreProject and
// corva::ICommandNotify; CLedgery makes it in Initialize and keeps it in the
// library's context (LedgeryContext::Project). Look-ups raise the project's
// own errors (0x80040000 plus the message number, source "cProject::" and
// the member's name).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LedgeryDLL/Data/cFieldInfo.h"

namespace ledgery {

// The name the open project has in the running-object table.
inline constexpr std::string_view kProjectRunningName = "TavloKS6Database.cProject";

class IProjectModel {
 public:
  virtual ~IProjectModel() = default;

  // The project folder, ending with the path separator; and the base name
  // of the project drawing (the database is folder + name + ".mdb").
  virtual std::string ProjectPath() const = 0;
  virtual std::string ProjectName() const = 0;

  // The tag settings as last handed to WriteProjectSettings. Never fail.
  virtual bool IntelligentTagsOn() const = 0;
  virtual bool ReuseTags() const = 0;
  // Stores the three settings and announces the options change; does not
  // write the database.
  virtual void WriteProjectSettings(bool intelligentTagsOn, bool reuseTags,
                                    bool changeDisplayUnits) = 0;

  // The rest of a name after ProjectPath when it begins with it (exact
  // case), otherwise the name unchanged. Never fails.
  virtual std::string RelativeName(std::string_view name) const = 0;
  // pidDocumentTypes of a document given by full or relative name; 0 when
  // the project does not list it (message 2529 on failure).
  virtual std::int32_t GetDocType(std::string_view name) = 0;

  // Every datasheet of the category model, categories in order and their
  // datasheets in order; the project-information datasheet is not among
  // them (2523).
  virtual std::vector<std::string> GetDatasheetList() = 0;
  // The category of a datasheet, names compared ignoring case (2525).
  virtual std::string GetCategory(std::string_view datasheet) = 0;
  // The names of a datasheet's fields that a filter (dbFieldFilters)
  // selects, by field name (2522).
  virtual std::vector<std::string> GetFieldList(std::int32_t filter, std::string_view datasheet) = 0;
  // The definition records the project keeps for the named fields, one per
  // name in order; the very objects, not copies. An unknown name or an
  // empty list fails (2521).
  virtual std::vector<cFieldInfoPtr> GetFieldInfo(std::string_view datasheet,
                                                  const std::vector<std::string>& fieldNames) = 0;
};

using IProjectModelPtr = std::shared_ptr<IProjectModel>;

}  // namespace ledgery
