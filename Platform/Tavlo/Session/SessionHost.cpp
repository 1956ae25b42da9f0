#include "SessionHost.h"

#include <lua.hpp>

#include <iostream>

#include "Automation/ClassRegistry.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Core/Form.h"
#include "Forms/FormsRegistration.h"
#include "Forms/Windowing/Keyboard.h"
#include "Forms/Native/NativeButton.h"
#include "Forms/Native/NativeTabControl.h"
#include "Forms/Native/NativeTreeView.h"
#include "Forms/Common/Quote.h"
#include "SolutionDocument.h"
#include "XmlReaderLua.h"
#include "System/HelpViewer.h"
#include "System/ServerRegistration.h"
#include "System/UserLocale.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloEvents.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloUserActions.h"
#include "Tavlo/TavloWindow.h"

namespace session {
namespace {

// Watches documents being made and opened for the add-on they name.
class SolutionDocumentSink : public tavlo::TavloEvents {
 public:
  explicit SolutionDocumentSink(SessionHost& host) : host_(host) {}
  void DocumentCreated(const std::shared_ptr<tavlo::TavloDocument>& doc) override { Check(doc, kAddOnArgsCell); }
  void DocumentOpened(const std::shared_ptr<tavlo::TavloDocument>& doc) override {
    Check(doc, kAddOnArgsOpenCell);
  }

 private:
  void Check(const std::shared_ptr<tavlo::TavloDocument>& doc, const char* argumentsCell) {
    const std::shared_ptr<tavlo::TavloShape> sheet = doc->OwnSheet();
    if (!sheet || !sheet->HasCell(kAddOnNameCell) || !sheet->HasCell(argumentsCell)) return;
    const std::string addon = sheet->CellByName(kAddOnNameCell)->ValueText(ole::Variant());
    if (addon.empty()) return;
    std::string arguments = sheet->CellByName(argumentsCell)->ValueText(ole::Variant());
    // A new document from a template names the template; an opened one, itself.
    const std::string path = doc->IsUntitled() ? doc->PathName() : doc->FilePath();
    arguments += (arguments.empty() ? "" : ",") + std::string("/PATH=") + path;
    host_.QueueSolutionRun(addon, arguments);
  }
  SessionHost& host_;
};

SessionHost* HostOf(lua_State* L) { return static_cast<SessionHost*>(lua_touserdata(L, lua_upvalueindex(1))); }

// Lua raises errors with longjmp, which must not cross a frame that still
// owns objects. Each tavlo function reads and checks its arguments first,
// holding nothing but plain values, then runs its body here. The body raises
// no Lua error itself: a C++ exception it throws becomes a Lua error, placed
// as luaL_error places it, once the body's objects are gone.
template <class F>
int Protected(lua_State* L, F body) {
  try {
    return body();
  } catch (const std::exception& e) {
    luaL_where(L, 1);
    lua_pushstring(L, e.what());
    lua_concat(L, 2);
  }
  return lua_error(L);
}

// A Lua value a handler keeps, held in the registry for as long as the
// handler lives: a handler replaced or cleared lets its value go.
class KeptValue {
 public:
  KeptValue(lua_State* L, LuaBridge& lua, int index) : lua_(lua) {
    lua_pushvalue(L, index);
    ref_ = lua.Reference();
  }
  ~KeptValue() { lua_.Release(ref_); }
  KeptValue(const KeptValue&) = delete;
  KeptValue& operator=(const KeptValue&) = delete;
  int Ref() const { return ref_; }

 private:
  LuaBridge& lua_;
  int ref_;
};
using Kept = std::shared_ptr<const KeptValue>;

// Keeps the Lua value at `index`.
Kept Keep(lua_State* L, LuaBridge& lua, int index) { return std::make_shared<const KeptValue>(L, lua, index); }

// The answer a kept handler gives: a function is called with `args`, any other value is the answer.
ole::Variant AnswerOf(SessionHost* host, const Kept& kept, const std::vector<ole::Variant>& args) {
  lua_State* S = host->Lua().State();
  const int ref = kept->Ref();
  lua_rawgeti(S, LUA_REGISTRYINDEX, ref);
  const bool isFunction = lua_isfunction(S, -1);
  lua_pop(S, 1);
  if (isFunction) return host->Lua().Call(ref, args);
  lua_rawgeti(S, LUA_REGISTRYINDEX, ref);
  ole::Variant v;
  try {
    v = LuaBridge::ToVariant(S, -1);
  } catch (...) {
    lua_pop(S, 1);
    throw;
  }
  lua_pop(S, 1);
  return v;
}

// tavlo.OnDialog(formName, function(form) ... end)
int OnDialog(lua_State* L) {
  SessionHost* host = HostOf(L);
  const char* name = luaL_checkstring(L, 1);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  return Protected(L, [L, host, name] {
    const Kept kept = Keep(L, host->Lua(), 2);
    host->Driver().OnForm(name, [host, kept](forms::Form& form) {
      host->Lua().Call(kept->Ref(), {ole::Variant(std::static_pointer_cast<ole::IDispatch>(form.shared_from_this()))});
    });
    return 0;
  });
}

// tavlo.OnMessage(textPart, button | function(prompt, title) return button end)
int OnMessage(lua_State* L) {
  SessionHost* host = HostOf(L);
  const char* part = luaL_checkstring(L, 1);
  const bool asks = lua_isfunction(L, 2);
  const auto answer = asks ? 0 : static_cast<std::int32_t>(luaL_optinteger(L, 2, 0));
  return Protected(L, [L, host, part, asks, answer] {
    if (asks) {
      const Kept kept = Keep(L, host->Lua(), 2);
      host->Driver().OnMessage(part, [host, kept](const forms::MessageBoxRequest& r) {
        return host->Lua().Call(kept->Ref(), {r.prompt, r.title}).ToInt32();
      });
    } else {
      host->Driver().OnMessage(part, [answer](const forms::MessageBoxRequest&) { return answer; });
    }
    return 0;
  });
}

// tavlo.OnInput(textPart, text | nil | function(prompt, default) return text end)
int OnInput(lua_State* L) {
  SessionHost* host = HostOf(L);
  const char* part = luaL_checkstring(L, 1);
  return Protected(L, [L, host, part] {
    const Kept kept = Keep(L, host->Lua(), 2);
    host->Driver().OnInput(part, [host, kept](const forms::InputBoxRequest& r) -> std::optional<std::string> {
      const ole::Variant v = AnswerOf(host, kept, {r.prompt, r.defaultText});
      if (v.IsEmpty() || v.IsNull()) return std::nullopt;
      return v.ToString();
    });
    return 0;
  });
}

// tavlo.OnFileDialog(titlePart, path | {paths} | nil for Cancel | function(title, fileName) ... end)
int OnFileDialog(lua_State* L) {
  SessionHost* host = HostOf(L);
  const char* part = luaL_checkstring(L, 1);
  return Protected(L, [L, host, part] {
    const Kept kept = Keep(L, host->Lua(), 2);
    host->Driver().OnFileDialog(part, [host, kept](const forms::FileDialogRequest& r) {
      const ole::Variant v = AnswerOf(host, kept, {r.title, r.fileName});
      if (v.IsEmpty() || v.IsNull()) return forms::FileDialogAnswer::Cancel();
      if (v.IsArray()) return forms::FileDialogAnswer::Files(v.Array().ToStrings());
      return forms::FileDialogAnswer::Files({v.ToString()});
    });
    return 0;
  });
}

// tavlo.OnPopupMenu(ownerPart, caption | nil | function(owner, captions) return caption end)
// answers the popup menus whose owner (a form's name or the owner window's
// class) holds `ownerPart` ("" any): the item of that caption is chosen, nil dismisses the menu.
int OnPopupMenu(lua_State* L) {
  SessionHost* host = HostOf(L);
  const char* part = luaL_checkstring(L, 1);
  return Protected(L, [L, host, part] {
    const Kept kept = Keep(L, host->Lua(), 2);
    host->Driver().OnPopupMenu(part, [host, kept](const forms::PopupMenuRequest& r) -> std::optional<std::string> {
      std::vector<std::string> captions;
      for (const forms::PopupMenuItem& item : r.items)
        if (item.id != 0) captions.push_back(item.caption);
      const ole::Variant v = AnswerOf(host, kept, {r.owner, ole::Variant(ole::SafeArray::OfStrings(captions))});
      if (v.IsEmpty() || v.IsNull() || (v.Type() == ole::vtBoolean && !v.ToBool())) return std::nullopt;
      return v.ToString();
    });
    return 0;
  });
}

constexpr const char* kNoForm = "tavlo.control: a form is expected";

// tavlo.control(form, name [, index]) -> the control of a form
int ControlOf(lua_State* L) {
  if (!lua_isuserdata(L, 1)) return luaL_error(L, "%s", kNoForm);
  const char* name = luaL_checkstring(L, 2);
  const auto index = static_cast<std::int16_t>(luaL_optinteger(L, 3, -1));
  return Protected(L, [L, name, index] {
    const ole::Variant v = LuaBridge::ToVariant(L, 1);
    auto form = v.IsObject() ? std::dynamic_pointer_cast<forms::Form>(v.ToObject()) : nullptr;
    if (!form) throw ScriptError(kNoForm);
    forms::Control* control = form->FindControl(name, index);
    if (control == nullptr) throw ScriptError("The form " + form->Name() + " has no control " + name);
    auto object = std::dynamic_pointer_cast<ole::IDispatch>(form->SharedOf(control));
    if (!object) throw ScriptError("The control " + std::string(name) + " cannot be reached by name");
    LuaBridge::Push(L, ole::Variant(object));
    return 1;
  });
}

// tavlo.form(name) -> the last loaded form of that name, or nil: a script
// reaches a form that is not modal (one that sits in a host window) this way.
int FormOf(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  return Protected(L, [L, name] {
    forms::Form* form = forms::Desktop::Instance().FindForm(name);
    auto object = form ? std::dynamic_pointer_cast<ole::IDispatch>(form->weak_from_this().lock()) : nullptr;
    if (object)
      LuaBridge::Push(L, ole::Variant(object));
    else
      lua_pushnil(L);
    return 1;
  });
}

// tavlo.RunAddon(name, arguments) -> reply
// Sends the kill message for every add-on run that has not ended, as the
// host does when it stops its add-ons: they let go without ending their work.
int KillAddons(lua_State* L) {
  SessionHost* host = HostOf(L);
  return Protected(L, [host] {
    host->Addons().KillAll();
    return 0;
  });
}

int RunAddon(lua_State* L) {
  SessionHost* host = HostOf(L);
  const char* name = luaL_checkstring(L, 1);
  const char* args = luaL_optstring(L, 2, "");
  return Protected(L, [L, host, name, args] {
    lua_pushinteger(L, host->Addons().Run(name, args));
    return 1;
  });
}

// tavlo.Messages() -> the texts of every message box shown so far
int Messages(lua_State* L) {
  SessionHost* host = HostOf(L);
  const auto& shown = host->Driver().Messages();
  lua_createtable(L, static_cast<int>(shown.size()), 0);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    lua_pushstring(L, shown[i].prompt.c_str());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

// The host object a user action of the session acts on (argument `index`).
template <class T>
std::shared_ptr<T> ObjectArgument(lua_State* L, int index, std::string_view function, const char* what) {
  const ole::Variant value = LuaBridge::ToVariant(L, index);
  auto object = value.IsObject() ? std::dynamic_pointer_cast<T>(value.ToObject()) : nullptr;
  if (!object) ole::Raise(ole::rt::kTypeMismatch, function, std::string("A ") + what + " is expected.");
  return object;
}

std::shared_ptr<tavlo::TavloShape> ShapeArgument(lua_State* L, std::string_view function) {
  return ObjectArgument<tavlo::TavloShape>(L, 1, function, "shape");
}

std::shared_ptr<tavlo::TavloWindow> WindowArgument(lua_State* L, std::string_view function) {
  return ObjectArgument<tavlo::TavloWindow>(L, 1, function, "window");
}

// Runs a user action of the session as Protected runs a body, except that
// an automation error reaches the session as an object's error does, with
// its number, source and description, so a script can tell what refused it.
template <class F>
int UserAction(lua_State* L, F body) {
  try {
    return body();
  } catch (const ole::AutomationError& e) {
    LuaBridge::PushError(L, e);
  } catch (const std::exception& e) {
    luaL_where(L, 1);
    lua_pushstring(L, e.what());
    lua_concat(L, 2);
  }
  return lua_error(L);
}

// tavlo.PickShapeMenu(shape, row) -> false when the row is disabled or hidden
int PickShapeMenu(lua_State* L) {
  luaL_checktype(L, 1, LUA_TUSERDATA);
  const auto row = static_cast<int>(luaL_checkinteger(L, 2));
  return UserAction(L, [L, row] {
    lua_pushboolean(
        L, tavlo::TavloUserActions::PickShapeMenu(ShapeArgument(L, "tavlo.PickShapeMenu"), row));
    return 1;
  });
}

// tavlo.DoubleClick(shape)
int DoubleClick(lua_State* L) {
  luaL_checktype(L, 1, LUA_TUSERDATA);
  return UserAction(L, [L] {
    tavlo::TavloUserActions::DoubleClick(ShapeArgument(L, "tavlo.DoubleClick"));
    return 0;
  });
}

// tavlo.DropMaster(window, master, x, y) -> the dropped shape, selected
int DropMaster(lua_State* L) {
  luaL_checktype(L, 1, LUA_TUSERDATA);
  luaL_checktype(L, 2, LUA_TUSERDATA);
  const double x = luaL_checknumber(L, 3);
  const double y = luaL_checknumber(L, 4);
  return UserAction(L, [L, x, y] {
    const auto shape = tavlo::TavloUserActions::DropMaster(
        WindowArgument(L, "tavlo.DropMaster"),
        ObjectArgument<tavlo::TavloMaster>(L, 2, "tavlo.DropMaster", "master"), x, y);
    LuaBridge::Push(L, ole::Variant(std::static_pointer_cast<ole::IDispatch>(shape)));
    return 1;
  });
}

// tavlo.MoveSelection(window, dx, dy)
int MoveSelection(lua_State* L) {
  luaL_checktype(L, 1, LUA_TUSERDATA);
  const double dx = luaL_checknumber(L, 2);
  const double dy = luaL_checknumber(L, 3);
  return UserAction(L, [L, dx, dy] {
    tavlo::TavloUserActions::MoveSelection(WindowArgument(L, "tavlo.MoveSelection"), dx, dy);
    return 0;
  });
}

// tavlo.MoveConnectorEnd(connector, isBegin, x, y [, glueToCell])
int MoveConnectorEnd(lua_State* L) {
  luaL_checktype(L, 1, LUA_TUSERDATA);
  luaL_checktype(L, 2, LUA_TBOOLEAN);
  const bool begin = lua_toboolean(L, 2) != 0;
  const double x = luaL_checknumber(L, 3);
  const double y = luaL_checknumber(L, 4);
  const bool glued = !lua_isnoneornil(L, 5);
  if (glued) luaL_checktype(L, 5, LUA_TUSERDATA);
  return UserAction(L, [L, begin, x, y, glued] {
    const auto cell = glued ? ObjectArgument<tavlo::TavloCell>(L, 5, "tavlo.MoveConnectorEnd", "cell") : nullptr;
    tavlo::TavloUserActions::MoveConnectorEnd(ShapeArgument(L, "tavlo.MoveConnectorEnd"), begin, x, y, cell);
    return 0;
  });
}

// tavlo.DragControlHandle(shape, row, x, y)
int DragControlHandle(lua_State* L) {
  luaL_checktype(L, 1, LUA_TUSERDATA);
  const auto row = static_cast<int>(luaL_checkinteger(L, 2));
  const double x = luaL_checknumber(L, 3);
  const double y = luaL_checknumber(L, 4);
  return UserAction(L, [L, row, x, y] {
    tavlo::TavloUserActions::DragControlHandle(ShapeArgument(L, "tavlo.DragControlHandle"), row, x, y);
    return 0;
  });
}

// tavlo.TypeText(shape, text)
int TypeText(lua_State* L) {
  luaL_checktype(L, 1, LUA_TUSERDATA);
  size_t length = 0;
  const char* text = luaL_checklstring(L, 2, &length);
  return UserAction(L, [L, text, length] {
    tavlo::TavloUserActions::TypeText(ShapeArgument(L, "tavlo.TypeText"), std::string(text, length));
    return 0;
  });
}

// tavlo.DeleteSelection(window) -> false when an event sink cancelled the deletion
int DeleteSelection(lua_State* L) {
  luaL_checktype(L, 1, LUA_TUSERDATA);
  return UserAction(L, [L] {
    lua_pushboolean(L, tavlo::TavloUserActions::DeleteSelection(WindowArgument(L, "tavlo.DeleteSelection")));
    return 1;
  });
}

// tavlo.Paste(window)
int Paste(lua_State* L) {
  luaL_checktype(L, 1, LUA_TUSERDATA);
  return UserAction(L, [L] {
    tavlo::TavloUserActions::Paste(WindowArgument(L, "tavlo.Paste"));
    return 0;
  });
}

// A window and the windows under it as text, one per line, indented two
// spaces a level: the class and the quoted text, "hidden" for a window
// without the visible style, and its handle after "#"; a tree view's items
// below it as the tree view describes them.
void DescribeWindowTree(forms::WindowManager& wm, forms::Hwnd hwnd, int depth, std::string& out) {
  const forms::Window* window = wm.Find(hwnd);
  if (!window) return;
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  out += indent + window->className + " " + forms::Quote(window->text) +
         (window->Visible() ? "" : " hidden") + " #" + std::to_string(hwnd) + "\n";
  if (auto* tree = wm.ControlOf<forms::NativeTreeView>(hwnd)) {
    const std::string items = tree->Describe();
    for (std::size_t at = 0; at < items.size();) {
      const std::size_t end = items.find('\n', at);
      out += indent + "  " + items.substr(at, end - at) + "\n";
      at = end == std::string::npos ? items.size() : end + 1;
    }
  }
  for (forms::Hwnd child : wm.Children(hwnd)) DescribeWindowTree(wm, child, depth + 1, out);
}

// tavlo.DescribeWindow(handle) -> the native windows under a window handle, as text
int DescribeWindow(lua_State* L) {
  const auto handle = static_cast<forms::Hwnd>(luaL_checkinteger(L, 1));
  return Protected(L, [L, handle] {
    forms::WindowManager& wm = forms::Desktop::Instance().Windows();
    if (!wm.IsWindow(handle))
      ole::Raise(ole::rt::kInvalidCall, "tavlo.DescribeWindow",
                 "There is no window " + std::to_string(handle) + ".");
    std::string text;
    DescribeWindowTree(wm, handle, 0, text);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
  });
}

// tavlo.ClickWindow(handle): a person's click on a native window: a button
// is pressed and released (and clicked); any other window gets the left
// button down and up. A hidden or disabled window refuses the click.
int ClickWindow(lua_State* L) {
  const auto handle = static_cast<forms::Hwnd>(luaL_checkinteger(L, 1));
  return UserAction(L, [handle] {
    forms::WindowManager& wm = forms::Desktop::Instance().Windows();
    if (!wm.IsWindow(handle))
      ole::Raise(ole::rt::kInvalidCall, "tavlo.ClickWindow", "There is no window " + std::to_string(handle) + ".");
    if (wm.ControlOf<forms::NativeButton>(handle)) {
      forms::NativeButton::UserClick(handle);
      return 0;
    }
    if (!wm.IsWindowVisible(handle) || !wm.IsWindowEnabled(handle))
      ole::Raise(ole::rt::kInvalidCall, "tavlo.ClickWindow",
                 "The window " + std::to_string(handle) + " is hidden or disabled.");
    wm.SendMessage(handle, forms::WM_LBUTTONDOWN, 1, 0);  // MK_LBUTTON
    wm.SendMessage(handle, forms::WM_LBUTTONUP, 0, 0);
    return 0;
  });
}

// The item of a tree view (a window handle at argument 1) that argument 2
// names: a text, the first item in the tree's order that shows it, or a
// sequence of texts, the path to it from a root.
std::pair<forms::Hwnd, forms::HTreeItem> TreeItemArgument(lua_State* L, std::string_view function) {
  const auto handle = static_cast<forms::Hwnd>(lua_tointeger(L, 1));
  std::vector<std::string> path;
  const bool anywhere = !lua_istable(L, 2);
  if (anywhere) {
    path.emplace_back(lua_tostring(L, 2));
  } else {
    for (lua_Integer i = 1; i <= static_cast<lua_Integer>(lua_rawlen(L, 2)); ++i) {
      lua_rawgeti(L, 2, i);
      const char* text = lua_tostring(L, -1);
      path.emplace_back(text ? text : "");
      lua_pop(L, 1);
    }
  }
  auto* tree = forms::Desktop::Instance().Windows().ControlOf<forms::NativeTreeView>(handle);
  if (!tree)
    ole::Raise(ole::rt::kInvalidCall, function, "The window " + std::to_string(handle) + " is no tree view.");
  std::function<forms::HTreeItem(forms::HTreeItem)> walk = [&](forms::HTreeItem item) -> forms::HTreeItem {
    for (; item != 0; item = tree->NextSibling(item)) {
      if (tree->ItemText(item) == path.front()) return item;
      if (const forms::HTreeItem below = walk(tree->Child(item))) return below;
    }
    return 0;
  };
  forms::HTreeItem item = 0;
  if (anywhere) {
    item = walk(tree->Root());
  } else {
    forms::HTreeItem level = tree->Root();
    for (const std::string& text : path) {
      while (level != 0 && tree->ItemText(level) != text) level = tree->NextSibling(level);
      item = level;
      if (item == 0) break;
      level = tree->Child(item);
    }
  }
  std::string named;
  for (const std::string& text : path) named += (named.empty() ? "" : " > ") + forms::Quote(text);
  if (item == 0 || path.empty())
    ole::Raise(ole::rt::kInvalidCall, function,
               "The tree view " + std::to_string(handle) + " has no item " + named + ".");
  return {handle, item};
}

// tavlo.ClickItem(tree, item), tavlo.DoubleClickItem(tree, item),
// tavlo.RightClickItem(tree, item): a person's click on an item of a tree
// view (a window handle), named by its text or its path {root, ..., text};
// a right click opens the menu the tree's owner pops up, answered by
// tavlo.OnPopupMenu. An item inside a collapsed one is not shown and refuses
// the click.
constexpr char kClickItem[] = "tavlo.ClickItem";
constexpr char kDoubleClickItem[] = "tavlo.DoubleClickItem";
constexpr char kRightClickItem[] = "tavlo.RightClickItem";
constexpr char kExpandItem[] = "tavlo.ExpandItem";
template <void (*Gesture)(forms::Hwnd, forms::HTreeItem), const char* Name>
int TreeItemGesture(lua_State* L) {
  luaL_checkinteger(L, 1);
  if (!lua_istable(L, 2)) luaL_checkstring(L, 2);
  return UserAction(L, [L] {
    const auto [tree, item] = TreeItemArgument(L, Name);
    Gesture(tree, item);
    return 0;
  });
}

// tavlo.PickTab(tabs, caption | index): a person's click on a tab of a tab
// control (a window handle), named by its caption or its index from 0.
int PickTab(lua_State* L) {
  const auto handle = static_cast<forms::Hwnd>(luaL_checkinteger(L, 1));
  const bool byIndex = lua_type(L, 2) == LUA_TNUMBER;
  const auto index = byIndex ? static_cast<int>(lua_tointeger(L, 2)) : -1;
  const char* caption = byIndex ? nullptr : luaL_checkstring(L, 2);
  return UserAction(L, [handle, index, caption] {
    auto* tabs = forms::Desktop::Instance().Windows().ControlOf<forms::NativeTabControl>(handle);
    if (!tabs)
      ole::Raise(ole::rt::kInvalidCall, "tavlo.PickTab", "The window " + std::to_string(handle) + " is no tab control.");
    int tab = index;
    if (caption != nullptr)
      for (int i = 0; i < tabs->ItemCount(); ++i)
        if (ole::EqualsNoCase(tabs->ItemText(i), caption)) tab = i;
    if (tab < 0 || tab >= tabs->ItemCount())
      ole::Raise(ole::rt::kInvalidCall, "tavlo.PickTab",
                 "The tab control " + std::to_string(handle) + " has no tab " +
                     (caption ? forms::Quote(caption) : std::to_string(index)) + ".");
    forms::NativeTabControl::UserSelect(handle, tab);
    return 0;
  });
}

// tavlo.PressKey(key [, shift]) and tavlo.TypeKeys(text): keys to whatever
// has the keyboard, the active form or, without one, the host and its
// active window, through the keyboard hooks as a person's keys go.
int PressKey(lua_State* L) {
  const auto key = static_cast<std::int16_t>(luaL_checkinteger(L, 1));
  const auto shift = static_cast<std::int16_t>(luaL_optinteger(L, 2, 0));
  return UserAction(L, [key, shift] {
    forms::Desktop::Instance().Keys().Press(key, shift);
    return 0;
  });
}

int TypeKeys(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  return UserAction(L, [text, length] {
    forms::Desktop::Instance().Keys().TypeText(std::string_view(text, length));
    return 0;
  });
}

int Idle(lua_State* L) {
  SessionHost* host = HostOf(L);
  return Protected(L, [host] {
    host->EndOfAction();
    return 0;
  });
}

}  // namespace

SessionHost::SessionHost(const Options& options) : driver_(std::make_shared<SessionDriver>()) {
  winsys::InstallClassResolver();
  winsys::UserLocale::Apply();
  winsys::HelpViewer::Register();
  forms::RegisterClasses(ole::ClassRegistry::Instance());
  forms::Desktop::Instance().SetDriver(driver_);

  app_ = tavlo::TavloApplication::Create();
  if (!options.installFolder.empty()) app_->SetInstallFolder(options.installFolder);
  ole::ClassRegistry::Instance().RegisterActiveObject(tavlo::TavloApplication::kProgId, app_);
  sinkCookie_ = app_->Advise(std::make_shared<SolutionDocumentSink>(*this));

  for (const std::string& folder : options.addonFolders) addons_.LoadFolder(folder);
  // A picked menu item runs its add-on through the add-on protocol.
  app_->Menus().SetAddonRunner(
      [this](const std::string& addon, const std::string& arguments) { return addons_.Run(addon, arguments); });

  lua_ = std::make_unique<LuaBridge>();
  lua_->SetGlobal("Application", ole::Variant(app_));
  lua_->SetGlobal("app", ole::Variant(app_));
  InstallLuaFunctions();
  lua_->SetStatementHook([this] { EndOfAction(); });
  // Keys no form takes reach the host: its own (Ctrl+Z, Ctrl+Y), else the focus window's.
  forms::Desktop::Instance().SetHostKeyReceiver([this](const forms::KeyMessage& key) {
    if (!app_->ReceiveKey(key)) forms::Desktop::Instance().PostToFocus(key);
  });
}

SessionHost::~SessionHost() {
  try {
    app_->Quit();
    // Add-ons still running are killed while the host and the libraries
    // they hold are alive, as the host does when it quits.
    addons_.KillAll();
  } catch (const std::exception& e) {
    std::cerr << "tavlo: quitting: " << e.what() << "\n";
  }
  // The sink refers to this host: it must not hear the application after the host is gone.
  if (!app_->Unadvise(sinkCookie_)) std::cerr << "tavlo: the solution document sink was not subscribed\n";
  forms::Desktop::Instance().SetHostKeyReceiver(nullptr);
  // The handlers keep Lua values: they go while the Lua state they are kept in is alive.
  driver_->Clear();
  lua_.reset();
  ole::ClassRegistry::Instance().RevokeActiveObject(tavlo::TavloApplication::kProgId);
  forms::Desktop::Instance().SetDriver(nullptr);
}

void SessionHost::InstallLuaFunctions() {
  lua_State* L = lua_->State();
  static const luaL_Reg functions[] = {{"OnDialog", OnDialog},   {"OnMessage", OnMessage},
                                       {"OnInput", OnInput},     {"OnFileDialog", OnFileDialog},
                                       {"control", ControlOf},   {"RunAddon", RunAddon},
                                       {"KillAddons", KillAddons}, {"Messages", Messages},
                                       {"Idle", Idle},           {"PickShapeMenu", PickShapeMenu},
                                       {"DoubleClick", DoubleClick}, {"ReadXml", ReadXml},
                                       {"DescribeWindow", DescribeWindow},
                                       {"ClickWindow", ClickWindow},
                                       {"DropMaster", DropMaster}, {"MoveSelection", MoveSelection},
                                       {"MoveConnectorEnd", MoveConnectorEnd},
                                       {"DragControlHandle", DragControlHandle}, {"TypeText", TypeText},
                                       {"DeleteSelection", DeleteSelection}, {"Paste", Paste},
                                       {"form", FormOf},
                                       {"OnPopupMenu", OnPopupMenu},
                                       {"ClickItem", TreeItemGesture<&forms::NativeTreeView::UserClick, kClickItem>},
                                       {"DoubleClickItem",
                                        TreeItemGesture<&forms::NativeTreeView::UserDblClick, kDoubleClickItem>},
                                       {"RightClickItem",
                                        TreeItemGesture<&forms::NativeTreeView::UserRightClick, kRightClickItem>},
                                       {"ExpandItem", TreeItemGesture<&forms::NativeTreeView::UserToggle, kExpandItem>},
                                       {"PickTab", PickTab}, {"PressKey", PressKey},
                                       {"TypeKeys", TypeKeys},
                                       {nullptr, nullptr}};
  lua_newtable(L);
  lua_pushlightuserdata(L, this);
  luaL_setfuncs(L, functions, 1);
  lua_setglobal(L, "tavlo");
}

void SessionHost::QueueSolutionRun(std::string addon, std::string arguments) {
  pendingRuns_.emplace_back(std::move(addon), std::move(arguments));
}

void SessionHost::RaisePendingFailure() {
  if (auto failure = driver_->TakeFailure()) throw ScriptError(*failure);
}

void SessionHost::EndOfAction() {
  while (!pendingRuns_.empty()) {
    const auto [addon, arguments] = pendingRuns_.front();
    pendingRuns_.erase(pendingRuns_.begin());
    if (addons_.HasAddon(addon)) addons_.Run(addon, arguments);
  }
  forms::Desktop::Instance().DoEvents();
  app_->Idle();
  RaisePendingFailure();
}

void SessionHost::RunFile(const std::string& path, const std::vector<std::string>& args) {
  // As the Lua interpreter does: arg[0] is the script, arg[1..] what follows it.
  lua_State* L = lua_->State();
  lua_createtable(L, static_cast<int>(args.size()), 1);
  lua_pushstring(L, path.c_str());
  lua_rawseti(L, -2, 0);
  for (std::size_t i = 0; i < args.size(); ++i) {
    lua_pushstring(L, args[i].c_str());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setglobal(L, "arg");
  Guarded([&] { lua_->RunFile(path); });
  EndOfAction();
}

void SessionHost::RunCode(const std::string& code, const std::string& name) {
  Guarded([&] { lua_->Run(code, name); });
  EndOfAction();
}

void SessionHost::Guarded(const std::function<void()>& run) {
  try {
    run();
  } catch (const ScriptError&) {
    // The error names the moment that went unanswered; it is reported once.
    driver_->TakeFailure();
    throw;
  }
}

void SessionHost::Repl(std::istream& in, std::ostream& out) {
  std::string line;
  out << "> " << std::flush;
  while (std::getline(in, line)) {
    try {
      // An expression prints its value, as the standalone interpreter does.
      lua_->SetGlobal("_TAVLO_LINE", ole::Variant(line));
      lua_->Run(
          "local f = load('return ' .. _TAVLO_LINE, '=stdin')\n"
          "if f then local r = table.pack(f()) if r.n > 0 then print(table.unpack(r, 1, r.n)) end\n"
          "else assert(load(_TAVLO_LINE, '=stdin'))() end",
          "=stdin");
      EndOfAction();
    } catch (const std::exception& e) {
      out << e.what() << "\n";
    }
    out << "> " << std::flush;
  }
  out << "\n";
}

}  // namespace session
