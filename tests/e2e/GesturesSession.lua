-- A person's gestures on a project, from a session: a process line drawn by
-- dragging the ends of a line that is not selected, a move of the shape it
-- is glued to undone and redone (the host's Undo and Redo, then Ctrl+Z and
-- Ctrl+Y), texts in many scripts typed key by key into Edit Tag Number and
-- the Datasheet Window and into a shape, the Project Explorer's popup menus,
-- double-clicks and Components tab, and keys to a datasheet in run mode
-- opened from there. Each step prints what came of it.
--   tavlo GesturesSession.lua FOLDER
local folder = arg[1]
local sessions = dofile(arg[0]:match("^(.*)/") .. "/Sessions.lua")
local projectFolder = folder .. "/Plant"
local drawingMenus = 2
local vkTab, vkReturn, vkEscape, vkZ, vkY, ctrl = 9, 13, 27, 90, 89, 2

local function say(format, ...) print(string.format(format, ...)) end

local unit, window, page = sessions.PlantWithUnit100(projectFolder)
local parser = ole.CreateObject("TavloKS6Database.CShapeParser")
local stencils = {}
for _, name in ipairs({"Kesmar Equipment", "Kesmar Lines"}) do
  stencils[name] = app.Documents:OpenWithFlags(app.InstallFolder .. "Solutions/Kesmar/Stencils/" .. name .. ".kxs", 4)
end
local function drop(stencil, name, x, y)
  local shape = tavlo.DropMaster(window, stencils[stencil].Masters:ItemByName(name), x, y)
  tavlo.Idle()
  return shape
end
local function guidOf(shape)
  parser.Data3 = shape.Data3
  return parser.GUID
end
-- The parents a shape's associations give it, as each parent stores them:
-- "<parent's tag> <begin|end>" for a line's ends, sorted.
local function parentsOf(child)
  local guid, found = guidOf(child), {}
  for i = 1, page.Shapes.Count do
    local shape = page.Shapes(i)
    parser.Data3 = shape.Data3
    local rows = parser.Associations
    if rows:Count() > 0 then
      for r = rows:LBound(1), rows:UBound(1) do
        if rows:get(r, 0) == guid then
          found[#found + 1] = shape.Text .. (rows:get(r, 2) == "True" and " begin" or " end")
        end
      end
    end
  end
  table.sort(found)
  return #found > 0 and table.concat(found, ", ") or "none"
end
local function point(shape, cell)
  return string.format("%.3f %.3f", shape:CellByName(cell .. "X").Value, shape:CellByName(cell .. "Y").Value)
end

-- 1. A vessel and a tank dropped, and a process line dropped below them;
--    nothing is selected when each end of the line is dragged onto an
--    equipment shape's outline: the press selects the line, and the end
--    glues to the shape it lands on.
local vessel = drop("Kesmar Equipment", "Vessel", 2, 6)
local tank = drop("Kesmar Equipment", "Tank", 8, 7)
local line = drop("Kesmar Lines", "Process Line", 5, 4.5)
window:ClearSelection()
tavlo.MoveConnectorEnd(line, true, 2.375, 6.5)
tavlo.Idle()
say("begin dragged: selected %s, parents %s", tostring(window.Selection.Count == 1 and window.Selection(1) == line),
    parentsOf(line))
window:ClearSelection()
tavlo.MoveConnectorEnd(line, false, 7.5, 6.5)
tavlo.Idle()
say("end dragged: parents %s, end %s", parentsOf(line), point(line, "End"))
say("line: tag %s, guid %s", line.Text, guidOf(line))
say("vessel: tag %s, guid %s", vessel.Text, guidOf(vessel))
say("tank: tag %s, guid %s", tank.Text, guidOf(tank))

-- 2. The vessel moved with the line's begin glued to it, and the move
--    undone and redone, from the host's Edit menu (Undo, Redo) and by its
--    keys (Ctrl+Z, Ctrl+Y) with no form open: the system's association
--    updates replayed with it, the begin goes back with the vessel and
--    comes back with it, glued all along.
local function state(what)
  say("%s: vessel %s, begin %s, parents %s", what, point(vessel, "Pin"), point(line, "Begin"), parentsOf(line))
end
window:ClearSelection()
window:SelectShape(vessel, 2)
tavlo.MoveSelection(window, 0, 1)
tavlo.Idle()
state("moved")
app:Undo()
state("undone")
app:Redo()
state("redone")
tavlo.PressKey(vkZ, ctrl)
state("Ctrl+Z")
tavlo.PressKey(vkY, ctrl)
state("Ctrl+Y")
window:ClearSelection()
unit:Save()

-- 3. Texts in Latin, Cyrillic, Hangul, CJK and an emoji: the vessel's tag
--    overridden in Edit Tag Number and the tank's description typed into
--    its cell of the Datasheet Window, key by key; and a text typed into a
--    shape of the host.
local texts = {latin = "Été", cyrillic = "насос", hangul = "펌프", cjk = "泵站", emoji = "🚀"}
local tag = texts.hangul .. "-" .. texts.cyrillic .. "-" .. texts.emoji
tavlo.OnDialog("frmEditTag", function(form)
  tavlo.control(form, "optOverride", 1):UserClick()
  local box = tavlo.control(form, "txtOverride")
  box:UserReplace("")
  box:SetFocus()
  form:TypeText(tag)
  tavlo.control(form, "cmdOK"):UserClick()
end)
window:ClearSelection()
window:SelectShape(vessel, 2)
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Tags", "&Edit Tag Number...")
tavlo.Idle()
say("tag typed: %s", vessel.Text)
window:ClearSelection()
window:SelectShape(tank, 2)
app:ClickMenuItem(drawingMenus, "&Kesmar", "Datasheet &Window")
local sheet = tavlo.form("dlgDatasheetWindow")
local grid = tavlo.control(sheet, "FlexGrid")
local description = texts.latin .. " " .. texts.cyrillic .. " " .. texts.cjk .. " " .. texts.emoji
for r = 1, grid.Rows - 1 do
  if grid:TextMatrix(r, 0) == "Description" then grid:UserClickCell(r, 2) end
end
sheet:TypeText(description)
sheet:PressKey(vkReturn)
tavlo.Idle()
for r = 1, grid.Rows - 1 do
  if grid:TextMatrix(r, 0) == "Description" then say("description typed: %s", grid:TextMatrix(r, 2)) end
end
app:ClickMenuItem(drawingMenus, "&Kesmar", "Datasheet &Window")
local box = page:DrawRectangle(9, 1, 10, 1.5)
tavlo.TypeText(box, texts.cjk .. texts.hangul .. texts.emoji)
say("shape text typed: %s", box.Text)
window:ClearSelection()
unit:Save()

-- 4. The Project Explorer: its trees and tab control found under its window.
local explorer
for i = 1, app.Windows.Count do
  if app.Windows(i).Caption == "Project Explorer" then explorer = app.Windows(i) end
end
assert(explorer, "no Project Explorer")
local trees, tabs = {}, nil
for line in tavlo.DescribeWindow(explorer.Handle):gmatch("[^\n]+") do
  local tree = line:match("SysTreeView32 .*#(%d+)$")
  if tree then trees[#trees + 1] = tonumber(tree) end
  tabs = tabs or tonumber(line:match("SysTabControl32 .*#(%d+)$"))
end
local function items(tree)
  local lines = {}
  for item in tavlo.DescribeWindow(tree):gmatch("[^\n]+") do
    if not item:find("SysTreeView32", 1, true) then lines[#lines + 1] = item:gsub("^%s+", ""):gsub(" image %d+", "") end
  end
  return table.concat(lines, "; ")
end
local projectTree, componentTree = trees[1], trees[2]
say("explorer: %d trees, tabs %s", #trees, tostring(tabs ~= nil))

-- A second drawing made from the menu and saved; then taken out of the
-- project from its node's popup menu (Remove from Project, Yes), and put
-- back from the same menu under "Not In Project" (Add to Project).
sessions.NewProjectDrawing("Unit 200")
local second = app.CurrentDocument
second:Save()
say("project tree: %s", items(projectTree))
tavlo.OnMessage("Removing a drawing from the Project", 6)
tavlo.OnPopupMenu("", "Remove from Project")
tavlo.RightClickItem(projectTree, "Unit 200")
tavlo.Idle()
say("removed: %s", items(projectTree))
second:Save()
tavlo.OnPopupMenu("", "Add to Project")
tavlo.RightClickItem(projectTree, "Unit 200")
tavlo.Idle()
say("added: %s", items(projectTree))
-- Go to Drawing from the popup menu and by a double-click bring the
-- drawing's window forward.
tavlo.OnPopupMenu("", "Go to Drawing")
tavlo.RightClickItem(projectTree, "Unit 100")
tavlo.Idle()
say("go to drawing: %s", app.CurrentWindow.Document.Name)
tavlo.DoubleClickItem(projectTree, "Unit 200")
tavlo.Idle()
say("double-clicked: %s", app.CurrentWindow.Document.Name)

-- 5. The Components tab: Go to Shape on the tank's node brings its drawing
--    forward with the tank selected alone.
tavlo.PickTab(tabs, "Components")
tavlo.Idle()
tavlo.ExpandItem(componentTree, {"Equipment"})
tavlo.ExpandItem(componentTree, {"Equipment", "Equipment"})
say("components tree: %s", items(componentTree))
tavlo.OnPopupMenu("", "Go to Shape")
tavlo.RightClickItem(componentTree, {"Equipment", "Equipment", tank.Text})
tavlo.Idle()
local active = app.CurrentWindow
say("go to shape: %s, selected %d, the tank %s", active.Document.Name, active.Selection.Count,
    tostring(active.Selection.Count == 1 and active.Selection(1) == tank))
unit:Save()
second:Save()

-- 6. Edit Datasheet on the tank's node opens its datasheet in run mode. A
--    click on its Description field, then keys to the window with no form
--    open, as the datasheet takes them: the typed characters (of any
--    script) go into the field, TAB moves on to the next field and ESC
--    leaves the fields; closing the window stores the edit.
tavlo.OnPopupMenu("", "Edit Datasheet")
tavlo.RightClickItem(componentTree, {"Equipment", "Equipment", tank.Text})
tavlo.Idle()
local datasheet = app.CurrentWindow
local function field(name)
  local shapes = datasheet.Page.Shapes
  for i = 1, shapes.Count do
    parser.Data3 = shapes(i).Data3
    if parser.ShapeType == 4 and parser.FieldName == name then return shapes(i) end
  end
  error("the datasheet has no field " .. name)
end
local function selectedField()
  if datasheet.Selection.Count ~= 1 then return "none" end
  parser.Data3 = datasheet.Selection(1).Data3
  return parser.FieldName
end
-- The field under the control that takes the typing, found by where it lies.
local function fieldWithControl()
  local shapes = datasheet.Page.Shapes
  for i = 1, shapes.Count do
    local control = shapes(i)
    if control.Object then
      local x, y = control:CellByName("PinX").Value, control:CellByName("PinY").Value
      for j = 1, shapes.Count do
        local f = shapes(j)
        parser.Data3 = f.Data3
        local left = f:CellByName("PinX").Value - f:CellByName("LocPinX").Value
        local bottom = f:CellByName("PinY").Value - f:CellByName("LocPinY").Value
        if parser.ShapeType == 4 and x > left and x < left + f:CellByName("Width").Value and y > bottom and
            y < bottom + f:CellByName("Height").Value then
          return parser.FieldName
        end
      end
    end
  end
  return "none"
end
datasheet:SelectShape(field("Description"), 256)
tavlo.Idle()
local clicked = fieldWithControl()
tavlo.TypeKeys(" " .. texts.hangul)
tavlo.PressKey(vkTab)
tavlo.Idle()
say("run mode: typed into %s: %s; TAB moves on to %s", clicked, field("Description").Shapes:ByKey("Fsv1").Text,
    fieldWithControl() ~= clicked and "another field" or "the same field")
tavlo.PressKey(vkEscape)
tavlo.Idle()
say("run mode: ESC leaves the fields: %s", tostring(fieldWithControl() == "none"))
datasheet:UserClose()
tavlo.Idle()
unit:Save()
second:Save()
