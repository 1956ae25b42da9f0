/*
 * Fills the two explorer trees from late-bound project and database calls, and afterwards keeps
 * them in step with single changes. Each document, category and datasheet node gets a fresh key
 * stored in a name map, and that map is how a later notice that gives only a name reaches its
 * node. Components are in no map: their key comes from their GUID text. SetTrees has to come
 * before Load, because without the tree pointers nothing is built. Load fetches the project first,
 * since the drawing, category and datasheet lists are all asked of it.
 */
#include "Panely/Explorer/CExplorerModel.h"

#include <optional>
#include <vector>

#include "Automation/SafeArray.h"
#include "Panely/Explorer/NodeKindTable.h"
#include "Panely/Frame/mLateBound.h"
#include "Panely/Frame/mResources.h"
#include "Panely/Frame/mText.h"
#include "Panely/PanelyStrings.h"
#include "Panely/Panes/CTreeWindow.h"

namespace panely {
namespace {

// Columns are counted from 0 here; LoadComponents adds the array's own lower bound.
constexpr std::int32_t kColumnGuid = 0;
constexpr std::int32_t kColumnTag = 1;
constexpr std::int32_t kColumnStatus = 4;
// Image states of documents.
constexpr std::int32_t kShownOpen = 3;
constexpr std::int32_t kShownClosed = 4;

NodeKey Key(const ole::Guid& guid) { return NodeKey::Of(guid); }

// The texts of a one-dimensional array, in order; an element that is no
// text is none. Anything but such an array has no elements.
std::vector<std::optional<std::string>> Texts(const ole::Variant& answer) {
  std::vector<std::optional<std::string>> texts;
  if (!answer.IsArray() || answer.Array().Dimensions() != 1) return texts;
  // An element without text keeps its place, so the counts the loaders return include it: "A", 5,
  // "B" gives 3 although only two names are used.
  for (const ole::Variant& element : answer.Array().Elements())
    texts.push_back(element.Type() == ole::vtString ? std::optional(element.ToString())
                                                    : std::nullopt);
  return texts;
}

// A record's key: the GUID of its text, else a new one.
ole::Guid KeyOfText(const std::string& text) {
  // A record given a new key here cannot be reached by its text later, because RemoveComponent and
  // RetagComponent give up on text that is no GUID.
  return TextToGuid(text).value_or(ole::Guid::New());
}

}  // namespace

CExplorerModel::CExplorerModel(ole::DispatchPtr database, forms::Instance module)
    : database_(std::move(database)), module_(module) {}

CExplorerModel::~CExplorerModel() = default;

void CExplorerModel::SetTrees(CTreeWindow* projectTree, CTreeWindow* componentsTree) {
  projectTree_ = projectTree;
  componentsTree_ = componentsTree;
}

bool CExplorerModel::Load() {
  project_ = CallProject(database_);
  projectName_ = CallProjectName(project_);
  // The drawings must be in their map before the tree is built from it. The results of the steps
  // from here on are not passed on, so an empty list still lets Load return true.
  LoadDrawings();
  BuildProjectTree();
  RefreshComponents();
  return true;
}

std::int32_t CExplorerModel::LoadDrawings() {
  drawings_.clear();
  // Outside documents are not read from the project; they enter this map only through AddDocument.
  outside_.clear();
  ole::Variant answer;
  if (!CallGetDrawingList(project_, answer)) return 0;
  const auto names = Texts(answer);
  for (const auto& name : names)
    if (name) drawings_.try_emplace(*name, ole::Guid::New());
  return static_cast<std::int32_t>(names.size());
}

bool CExplorerModel::BuildProjectTree() {
  if (projectName_.empty() || projectTree_ == nullptr) return false;
  if (!projectTree_->AddNode(Key(kProjectNodeKey), Key(kExplorerRootKey), kNodeProject,
                             projectName_))
    return false;
  if (!projectTree_->AddRootNode(Key(kNotInProjectNodeKey), Key(kExplorerRootKey),
                                 kNodeNotInProject,
                                 LoadString(module_, str::kNotInProject).value_or("")))
    return false;
  // Points into the map, which the loop does not change. The drawing selected is the last in byte
  // order: of "B" and "a" it is "a". With no drawings the result is false, though both top nodes
  // were made.
  const ole::Guid* last = nullptr;
  for (const auto& [name, key] : drawings_) {
    if (!projectTree_->AddNode(Key(key), Key(kProjectNodeKey), kNodeDrawing, name)) return false;
    last = &key;
  }
  return last != nullptr && projectTree_->SelectNode(Key(*last));
}

bool CExplorerModel::RefreshComponents() {
  if (componentsTree_ == nullptr) return false;
  // Removal needs the old keys, so the maps are cleared only after every category node is gone.
  for (const auto& [name, key] : categories_)
    if (!componentsTree_->RemoveNode(Key(key))) return false;
  categories_.clear();
  datasheets_.clear();
  // Zero stands for no answer, an empty list or a refused node alike; the refresh still counts as
  // done.
  if (LoadCategories() <= 0) return true;
  // One level at a time: the datasheet map must be filled from all categories before components
  // are hung under its keys.
  for (const auto& [name, key] : categories_) LoadDatasheets(name, key);
  for (const auto& [name, key] : datasheets_) LoadComponents(name, key);
  return true;
}

std::int32_t CExplorerModel::LoadCategories() {
  ole::Variant answer;
  if (!CallGetCategoryList(project_, answer)) return 0;
  const auto names = Texts(answer);
  // Cleared only after a node was added, so a leading element without text does not use up the
  // root's place.
  bool first = true;
  for (const auto& name : names) {
    if (!name) continue;
    const ole::Guid key = ole::Guid::New();
    categories_.try_emplace(*name, key);
    // The first goes into the empty tree as its root; the others as roots of their own.
    const bool added =
        first ? componentsTree_->AddNode(Key(key), Key(kComponentsRootKey), kNodeCategory, *name)
              : componentsTree_->AddRootNode(Key(key), Key(kComponentsRootKey), kNodeCategory,
                                             *name);
    // Returning 0 makes RefreshComponents stop before it loads any datasheets.
    if (!added) return 0;
    first = false;
  }
  return static_cast<std::int32_t>(names.size());
}

std::int32_t CExplorerModel::LoadDatasheets(const std::string& category, const ole::Guid& key) {
  ole::Variant answer;
  if (!CallGetDSByCat(project_, category, answer)) return 0;
  const auto names = Texts(answer);
  for (const auto& name : names) {
    if (!name) continue;
    const ole::Guid sheetKey = ole::Guid::New();
    // The map goes by datasheet name alone. A name met under a second category keeps its first
    // key, so its components are placed under the first node.
    datasheets_.try_emplace(*name, sheetKey);
    componentsTree_->AddNode(Key(sheetKey), Key(key), kNodeDatasheet, *name);
  }
  return static_cast<std::int32_t>(names.size());
}

std::int32_t CExplorerModel::LoadComponents(const std::string& datasheet, const ole::Guid& key) {
  ole::Variant list{ole::SafeArray()};
  if (!CallKXLGetComponentList(database_, datasheet, list)) return 0;
  // Only a table is accepted, with records along dimension 1 and their columns along dimension 2.
  if (!list.IsArray() || list.Array().Dimensions() != 2) return 0;
  const ole::SafeArray& rows = list.Array();
  const std::int32_t count = rows.Count(1), columns = rows.Count(2);
  // Indexes start at the array's own bounds: with both at 1, row 0 and column 4 are read at (1,
  // 5).
  const std::int32_t row0 = rows.LBound(1), column0 = rows.LBound(2);
  // Static so that the lambda can return a reference to it that stays valid.
  static const std::string none;
  const auto text = [&](std::int32_t row, std::int32_t column) -> const std::string& {
    // A narrower table reads as empty text: with four columns there is no status, and the node's
    // image is left alone.
    if (column >= columns) return none;
    const std::string* held = rows.At(row0 + row, column0 + column).StringIf();
    return held ? *held : none;
  };
  // Starts at all rows and drops by one for each node the tree refuses: 5 rows with 2 refused give
  // 3.
  std::int32_t shown = count;
  for (std::int32_t row = 0; row < count; ++row) {
    const ole::Guid componentKey = KeyOfText(text(row, kColumnGuid));
    if (!componentsTree_->AddNode(Key(componentKey), Key(key), kNodeComponent,
                                  text(row, kColumnTag))) {
      --shown;
      continue;
    }
    const std::string& status = text(row, kColumnStatus);
    const std::int32_t state = status.empty() ? 0 : LeadingNumber(status);
    if (state == 1 || state == 2) componentsTree_->SetNodeImage(Key(componentKey), state);
  }
  return shown;
}

// Null for any other type, which the callers must check before they search.
CExplorerModel::NameMap* CExplorerModel::DocumentMap(std::int32_t type) {
  if (type == kProjectDrawing) return &drawings_;
  if (type == kOutsideDocument) return &outside_;
  return nullptr;
}

bool CExplorerModel::AddDocument(const std::string& name, std::int32_t type, bool shownOpen) {
  if (projectTree_ == nullptr) return false;
  const ole::Guid key = ole::Guid::New();
  if (type == kProjectDrawing || type == kOutsideDocument) {
    // A name already in the map keeps its key there; the new node still shows.
    DocumentMap(type)->try_emplace(name, key);
    const ole::Guid& parent = type == kProjectDrawing ? kProjectNodeKey : kNotInProjectNodeKey;
    const std::int32_t kind = type == kProjectDrawing ? kNodeDrawing : kNodeOutside;
    if (!projectTree_->AddNode(Key(key), Key(parent), kind, name)) return false;
  }
  if (shownOpen && !projectTree_->SetNodeImage(Key(key), kShownOpen)) return false;
  return projectTree_->SelectNode(Key(key));
}

bool CExplorerModel::RemoveDocument(const std::string& name, std::int32_t type) {
  NameMap* map = DocumentMap(type);
  if (map == nullptr || projectTree_ == nullptr) return false;
  const auto found = map->find(name);
  if (found == map->end()) return false;
  // The tree goes first: if it refuses, the map entry stays and still matches the node.
  if (!projectTree_->RemoveNode(Key(found->second))) return false;
  map->erase(found);
  return true;
}

bool CExplorerModel::RenameDocument(const std::string& oldName, const std::string& newName,
                                    std::int32_t type) {
  NameMap* map = DocumentMap(type);
  if (map == nullptr || projectTree_ == nullptr) return false;
  const auto found = map->find(oldName);
  if (found == map->end()) return false;
  // Copied because the erase below destroys the entry. The node keeps this key, so FindByKey
  // answers the new name for it.
  const ole::Guid key = found->second;
  if (!projectTree_->RenameNode(Key(key), newName)) return false;
  map->erase(found);
  map->try_emplace(newName, key);
  return true;
}

bool CExplorerModel::SetDocumentOpen(const std::string& name, std::int32_t type,
                                     std::int32_t state) {
  NameMap* map = DocumentMap(type);
  // Nothing to change counts as success here; false comes only from a tree that refuses the image.
  if (map == nullptr || projectTree_ == nullptr) return true;
  const auto found = map->find(name);
  if (found == map->end() || (state != kShownOpen && state != kShownClosed)) return true;
  return projectTree_->SetNodeImage(Key(found->second), state);
}

bool CExplorerModel::AddComponent(const std::string& datasheet, const std::string& guidText,
                                  const std::string& tag, std::int32_t status) {
  if (componentsTree_ == nullptr) return false;
  // The datasheet must already have been loaded, as its key is the parent of the new node.
  const auto sheet = datasheets_.find(datasheet);
  if (sheet == datasheets_.end()) return false;
  const ole::Guid key = KeyOfText(guidText);
  if (!componentsTree_->AddNode(Key(key), Key(sheet->second), kNodeComponent, tag)) return false;
  if ((status == 1 || status == 2) && !componentsTree_->SetNodeImage(Key(key), status))
    return false;
  return componentsTree_->SelectNode(Key(key));
}

bool CExplorerModel::RemoveComponent(const std::string& guidText) {
  // No new key is made up here as KeyOfText does, since it would match no node.
  const std::optional<ole::Guid> key = TextToGuid(guidText);
  if (!key || componentsTree_ == nullptr) return false;
  return componentsTree_->RemoveNode(Key(*key));
}

void CExplorerModel::RetagComponent(const std::string& guidText, const std::string& tag,
                                    std::int32_t status) {
  const std::optional<ole::Guid> key = TextToGuid(guidText);
  if (!key || componentsTree_ == nullptr) return;
  // A negative status changes the tag only. Unlike in AddComponent, 0 and values above 2 are
  // passed to the tree as well.
  if (componentsTree_->RenameNode(Key(*key), tag) && status >= 0)
    componentsTree_->SetNodeImage(Key(*key), status);
}

// The maps are ordered by name, so a key is found by walking through them. Filters choose a pair
// of maps, not one: filter 1 with an outside document's key answers 7. Project and component keys
// are in no map and give kNone, with name left as it was.
std::int16_t CExplorerModel::FindByKey(const ole::Guid& key, std::string& name,
                                       std::int32_t filter) const {
  const auto search = [&](const NameMap& map) {
    for (const auto& [entry, entryKey] : map)
      if (entryKey == key) {
        name = entry;
        return true;
      }
    return false;
  };
  if (filter == 0 || filter == kDrawing || filter == kOutside) {
    if (search(drawings_)) return kDrawing;
    if (search(outside_)) return kOutside;
  }
  if (filter == 0 || filter == kDatasheet || filter == kCategory) {
    if (search(datasheets_)) return kDatasheet;
    if (search(categories_)) return kCategory;
  }
  return kNone;
}

}  // namespace panely
