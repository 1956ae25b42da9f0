// tavlo: the host. It runs a session script, a chunk given on the command
// line, or a prompt, with the add-ons of its add-on path loaded.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "SessionHost.h"

namespace {

// Turns the command line and environment into SessionHost options, then runs exactly one of a code
// chunk, a session file or a prompt in a single host. Parsing and the folder defaults come first,
// since the host takes its options only at construction. Folders come from options, then for
// add-ons from TAVLO_ADDONS, and only then from directories located relative to the executable.
// Usage errors end the program before a host exists, while exceptions from the host are reported
// on standard error.
constexpr const char* kHelp = R"(usage: tavlo [options] [session.lua [argument ...]]
       tavlo [options] -e 'lua code'
       tavlo [options]                  (a Lua prompt)

The diagramming host, headless. A session is a Lua script that drives the
host's object model by member name: `app` (also `Application`) is the host
application; properties read as `obj.Name`, are written as `obj.Name = v`,
methods are called as `obj:Open(path)`, and so are properties that take
arguments (`shape:CellByName("PinX").Formula`); a call returns its result
followed by every argument as the callee left it (by-reference results).
The words after the session file are the session's: arg[1], arg[2] ...

Options:
  --addons DIR     load every add-on library in DIR (repeatable; the setting
                   TAVLO_ADDONS, a ":"-separated list, is read as well)
  --install DIR    the folder the host reports as its InstallFolder
  -e CODE          run CODE instead of a session file
  -h, --help       this text

In a session:
  tavlo.OnDialog(name, fn)       answer the modal form `name`: fn(form) must close it
  tavlo.control(form, name)      a control of a form, to set Text/Value or click
  tavlo.OnMessage(text, button)  answer a message box whose text holds `text`
                                 (button: 1 OK, 2 Cancel, 6 Yes, 7 No, or a function)
  tavlo.OnInput(text, answer)    answer an input box (a text, nil for Cancel, or a function)
  tavlo.OnFileDialog(title, p)   answer a file dialog with a path, a list, nil (Cancel)
  tavlo.OnPopupMenu(owner, item)  answer the popup menus whose owner (form name or
                                 window class) holds `owner` ("" any): `item` is the
                                 caption to choose, nil to dismiss, or a function
                                 fn(owner, captions) that answers one of them
  tavlo.RunAddon(name, args)     run an add-on as a menu item or a template does
  tavlo.KillAddons()             send the kill message to every add-on still running
  tavlo.Messages()               the texts of every message box shown so far
  tavlo.Idle()                   the host's idle moment now
  tavlo.PickShapeMenu(shape, row)  pick row `row` (from 0) of the shape's menu, as
                                 a person does: its action runs as one command;
                                 false when the row is disabled or hidden
  tavlo.DoubleClick(shape)       double-click the shape: its EventDblClick formula
                                 runs, or its text opens for editing
  tavlo.DropMaster(window, master, x, y)  drop a master on the window's page with
                                 its pin at (x, y), as a person drops it; the new
                                 shape, selected, is the answer
  tavlo.MoveSelection(window, dx, dy)  move the window's selection by (dx, dy)
  tavlo.MoveConnectorEnd(connector, isBegin, x, y [, cell])  drag a connector's
                                 begin or end to (x, y) and glue it to `cell` (a
                                 connection point's X cell or any cell of a shape);
                                 a connector not selected is selected first, as a
                                 press on it does
  tavlo.DragControlHandle(shape, row, x, y)  drag control handle `row` to (x, y),
                                 the shape's own coordinates
  tavlo.TypeText(shape, text)    type a text into the shape
  tavlo.DeleteSelection(window)  delete the window's selection; false when cancelled
  tavlo.Paste(window)            paste the clipboard on the window's page
  tavlo.ReadXml(path)            an XML file as tables: {name, attributes, children, text}
  tavlo.DescribeWindow(handle)   the native windows under a window handle as text, one
                                 a line, indented, with class, text and "#" handle
                                 (tree items too)
  tavlo.ClickWindow(handle)      click a native window as a person does (a button is
                                 pressed and released)
  tavlo.ClickItem(tree, item)    click an item of a tree view (its window handle) as a
                                 person does; `item` is its text (the first item
                                 showing it) or its path {root, ..., text}; an item
                                 in a collapsed one is not shown and refuses clicks
  tavlo.DoubleClickItem(tree, item)  double-click that item (a parent toggles open)
  tavlo.RightClickItem(tree, item)   right-click that item: the menu it opens is
                                 answered by tavlo.OnPopupMenu
  tavlo.ExpandItem(tree, item)   click that item's expand button: a parent opens,
                                 or closes when open
  tavlo.PickTab(tabs, tab)       click a tab of a tab control (its window handle),
                                 by its caption or its index from 0
  tavlo.PressKey(key [, shift])  press a key (a virtual key code: 9 TAB, 13 ENTER,
                                 27 ESC ...; shift 1 Shift, 2 Ctrl, 4 Alt) as a
                                 person does: it goes to the active form or,
                                 without one, to the host and its active window
                                 (Ctrl+Z undoes, Ctrl+Y redoes)
  tavlo.TypeKeys(text)           type a text there, character by character (any
                                 character of Unicode)
  app:Undo(), app:Redo()         undo or redo the last user action, as Ctrl+Z and
                                 Ctrl+Y do
  ole.array(l, u [, l2, u2])     an array with bounds; ole.null, ole.nothing
  ole.items(collection)          for i, item in ole.items(c) walks Item(1..Count)
  ole.CreateObject(progid)       make an object by ProgID

After every statement of the session the host has its idle moment: documents
that name a solution add-on start it, and "no events pending" is raised. A
modal moment that the session does not answer fails the session with an error
that names it; nothing waits for input that cannot come.

Exit status: 0 when the session ran to its end, 1 when it failed (the error
on standard error), 2 for wrong usage.
)";

// Finds a path relative to the running binary, not the working directory, by reading the Linux
// link /proc/self/exe. With the binary at /opt/t/bin/tavlo, "../addons" gives
// /opt/t/bin/../addons, which normalizes to /opt/t/addons. The normalization is purely textual, so
// the result may not exist and callers must test it. An unreadable link gives an empty string
// rather than an exception.
std::string BesideExecutable(const std::string& relative) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (self.parent_path() / relative).lexically_normal().string();
}

}  // namespace

// Options are read left to right up to the session file, so host options must precede it; anything
// later, even "--help", reaches the script as an argument.
int main(int argc, char** argv) {
  session::SessionHost::Options options;
  std::string script;
  std::vector<std::string> scriptArgs;
  std::string code;
  // Kept apart from the text so that -e with an empty chunk still counts as code to run and does
  // not fall through to the prompt.
  bool haveCode = false;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes effect as soon as it is reached: an unknown option further left has already returned
    // 2, and one further right is not looked at.
    if (a == "-h" || a == "--help") {
      std::cout << kHelp;
      return 0;
    }
    // Checked once for all three options that take a value, so each args[++i] below stays in
    // range. The value is taken as it stands, even when it begins with a dash.
    if ((a == "--addons" || a == "--install" || a == "-e") && i + 1 >= args.size()) {
      std::cerr << "tavlo: " << a << " needs a value\n" << "Try 'tavlo --help'.\n";
      return 2;
    }
    // The ++i consumes the value, so the loop does not read it as an option. Add-on folders
    // accumulate in the order given, whereas a repeated --install or -e replaces the earlier
    // value.
    if (a == "--addons") options.addonFolders.push_back(args[++i]);
    else if (a == "--install") options.installFolder = args[++i];
    else if (a == "-e") code = args[++i], haveCode = true;
    else if (!a.empty() && a[0] == '-') {
      std::cerr << "tavlo: unknown option " << a << "\nTry 'tavlo --help'.\n";
      return 2;
    } else {
      // The session file; what follows it is the session's own arguments.
      script = a;
      // For "--install D s.lua x y" the file is at i = 2, so the copy starts at index 3 and holds
      // x and y. When the file is the last word the range is empty.
      scriptArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
  }
  // The setting adds to the --addons folders rather than replacing them, and its entries come
  // after them.
  if (const char* env = std::getenv("TAVLO_ADDONS")) {
    std::string list = env;
    // Empty entries are skipped: "a::b" (size 4) gives "a" from 0 to 1, nothing at 2, then "b"
    // from 3 to 4. The min turns the npos of a last entry into the list's size, after which start
    // becomes size + 1 and ends the loop.
    for (std::size_t start = 0; start <= list.size();) {
      const std::size_t end = std::min(list.find(':', start), list.size());
      if (end > start) options.addonFolders.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  // Only a fallback: one folder from either source suppresses it, but a setting with only empty
  // entries does not. Without such a directory the list stays empty and the host starts all the
  // same.
  if (options.addonFolders.empty()) {
    const std::string beside = BesideExecutable("../addons");
    if (!beside.empty() && std::filesystem::is_directory(beside)) options.addonFolders.push_back(beside);
  }
  if (options.installFolder.empty()) {
    const std::string beside = BesideExecutable("../install");
    // The normalized path has no trailing separator, so one is added here; a value given with
    // --install is passed on unchanged.
    if (!beside.empty() && std::filesystem::is_directory(beside)) options.installFolder = beside + "/";
  }

  // The host is constructed inside the try, so a failure while starting up is reported like a
  // failing session. Being local to the block, it is destroyed, and so quits, before the handler
  // prints or the program returns 0.
  try {
    session::SessionHost host(options);
    // Code given with -e wins over a session file, whose name and arguments are then unused. The
    // prompt runs only when neither was given.
    if (haveCode) host.RunCode(code);
    else if (!script.empty()) host.RunFile(script, scriptArgs);
    else host.Repl(std::cin, std::cout);
  } catch (const std::exception& e) {
    std::cerr << "tavlo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
