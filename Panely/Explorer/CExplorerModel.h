// CExplorerModel: what the Project Explorer's two trees hold and under which
// keys. It fills the "Project" tree (the project, its drawings, the
// documents that are not in the project) and the "Components" tree
// (categories, their datasheets, their components) from the project and the
// database, late bound, applies the explorer's notices to both, and tells
// which document, datasheet or category a node key stands for.
//
// Four name maps (byte-wise, case-sensitive order, each name once) give the
// keys of drawings, outside documents, categories and datasheets; those keys
// are made fresh whenever the node is made. A component's key is the GUID of
// its record.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Automation/Dispatch.h"
#include "Automation/Guid.h"
#include "Forms/Common/WindowDefs.h"

namespace panely {

class CTreeWindow;

// The fixed keys; none of them is sent to other parts of the system.
inline const ole::Guid kExplorerRootKey =
    *ole::Guid::Parse("{1138A191-11F5-11D3-AEA0-00C04F8A0CD5}");
inline const ole::Guid kProjectNodeKey =
    *ole::Guid::Parse("{1138A192-11F5-11D3-AEA0-00C04F8A0CD5}");
inline const ole::Guid kNotInProjectNodeKey =
    *ole::Guid::Parse("{1138A193-11F5-11D3-AEA0-00C04F8A0CD5}");
inline const ole::Guid kComponentsRootKey =
    *ole::Guid::Parse("{1DBCE5C1-12AF-11D3-AEA0-00C04F8A0CD5}");

class CExplorerModel {
 public:
  // Document types of the notices.
  static constexpr std::int32_t kProjectDrawing = 1;
  static constexpr std::int32_t kOutsideDocument = 7;
  // What FindByKey answers.
  enum Found : std::int16_t { kNone = 0, kDrawing = 1, kDatasheet = 2, kOutside = 7, kCategory = 8 };

  CExplorerModel(ole::DispatchPtr database, forms::Instance module);
  ~CExplorerModel();
  CExplorerModel(const CExplorerModel&) = delete;
  CExplorerModel& operator=(const CExplorerModel&) = delete;

  void SetTrees(CTreeWindow* projectTree, CTreeWindow* componentsTree);

  // Fills both trees. A failure of the project or its name is passed on
  // (DispatchException); a list that cannot be read leaves its part empty.
  bool Load();
  // Rebuilds the Components tree.
  bool RefreshComponents();

  bool AddDocument(const std::string& name, std::int32_t type, bool shownOpen);
  bool RemoveDocument(const std::string& name, std::int32_t type);
  bool RenameDocument(const std::string& oldName, const std::string& newName, std::int32_t type);
  // State 3 open, 4 closed.
  bool SetDocumentOpen(const std::string& name, std::int32_t type, std::int32_t state);
  bool AddComponent(const std::string& datasheet, const std::string& guidText,
                    const std::string& tag, std::int32_t status);
  bool RemoveComponent(const std::string& guidText);
  void RetagComponent(const std::string& guidText, const std::string& tag, std::int32_t status);

  // Filter 0: every map; 1 or 7: the documents; 2 or 8: datasheets and
  // categories. The first map entry with the key gives its name.
  std::int16_t FindByKey(const ole::Guid& key, std::string& name, std::int32_t filter) const;

  const std::string& ProjectName() const { return projectName_; }

 private:
  using NameMap = std::map<std::string, ole::Guid>;  // std::string orders byte by byte

  std::int32_t LoadDrawings();
  bool BuildProjectTree();
  std::int32_t LoadCategories();
  std::int32_t LoadDatasheets(const std::string& category, const ole::Guid& key);
  std::int32_t LoadComponents(const std::string& datasheet, const ole::Guid& key);
  NameMap* DocumentMap(std::int32_t type);

  ole::DispatchPtr database_;
  forms::Instance module_;
  ole::DispatchPtr project_;
  std::string projectName_;
  CTreeWindow* projectTree_ = nullptr;     // not owned
  CTreeWindow* componentsTree_ = nullptr;  // not owned
  NameMap drawings_;
  NameMap outside_;
  NameMap categories_;
  NameMap datasheets_;
};

}  // namespace panely
