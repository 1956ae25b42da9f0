-- The first road through Kesmar, as a new user takes it: a project made
-- from the solution's start template and looked at, its forms, datasheets,
-- lists and units changed from the menu, a P&ID drawn on its first drawing
-- from the stencils and reported, its components edited in the Datasheet
-- Window and in their datasheet documents, shapes of the previous version
-- migrated as they are dropped, a list generated into a drawing, a text
-- file and a workbook, the Shape Conversion Wizard run on a stencil and
-- on a CAD symbol library whose pump is then dropped on the drawing, the
-- solution ended from its menu, and the project opened again with
-- everything still there. Each numbered step below is one thing the user
-- does; the report says what came of it.
--
--   tavlo examples/demo.lua [OUTPUT-FOLDER [PREVIOUS-VERSION-FOLDER]]
--
-- OUTPUT-FOLDER defaults to ./demo-output; PREVIOUS-VERSION-FOLDER holds the
-- build's previous-version stencil "Previous Symbols.kxs" (without it, the
-- drops from that stencil are left out).

local output = arg and arg[1] or "demo-output"
if output:sub(1, 1) ~= "/" then output = os.getenv("PWD") .. "/" .. output end
local projectName = "Demo Plant"
local projectFolder = output .. "/" .. projectName
local projectFile = projectFolder .. "/" .. projectName .. ".kxd"

local function say(format, ...) print(string.format(format, ...)) end

local function list(array)
  local items = {}
  if array == nil then return items end
  for i = array:LBound(), array:UBound() do items[#items + 1] = tostring(array[i]) end
  return items
end

local function project()
  local p = ole.GetObject("TavloKS6Database.cProject")
  assert(p, "no project is open")
  return p
end

-- The Project Explorer's two trees, read from the native windows under its
-- anchored window: each tree view's items, indented by level.
local function explorerTrees()
  for i = 1, app.Windows.Count do
    local window = app.Windows(i)
    if window.Caption == "Project Explorer" and window.Visible then
      local depth
      for line in tavlo.DescribeWindow(window.Handle):gmatch("[^\n]+") do
        local indent = #line:match("^ *")
        if line:find("SysTreeView32", 1, true) then
          depth = indent
          say("Explorer tree:")
        elseif depth and indent > depth then
          say("  %s", line:sub(depth + 3))
        else
          depth = nil
        end
      end
    end
  end
end

local function report(title)
  local p = project()
  say("== %s", title)
  say("Project:     %s", p.ProjectName)
  say("Folder:      %s", p.ProjectPath)
  say("Drawings:    %s", table.concat(list(p:GetDrawingList()), ", "))
  say("Documents:   %d registered", #list(p:GetDocumentList()))
  for _, category in ipairs(list(p:GetCategoryList())) do
    say("Category %-12s %s", category .. ":", table.concat(list(p:GetDSByCat(category)), ", "))
  end
  local fields = list(p:GetFieldList(0, "Equipment"))
  say("Equipment fields (%d): %s", #fields, table.concat(fields, ", "))
  -- The project's database is reached the same way, and answers through the
  -- members the system itself calls.
  local db = ole.GetObject("TavloKS6Database.CLedgery")
  assert(db, "no project database is open")
  local project = db:Project()
  for _, datasheet in ipairs(list(project:GetDatasheetList())) do
    local _, _, components = db:KXLGetComponentList(datasheet, ole.array())
    local rows = components:Count() == 0 and 0 or components:UBound(1) - components:LBound(1) + 1
    say("Datasheet %-13s %2d fields, %d components", datasheet .. ":",
        #list(project:GetFieldList(0, datasheet)), rows)
  end
end

-- The folder must not hold an earlier run's project: the dialog would ask.
os.execute(string.format("rm -rf '%s'", projectFolder:gsub("'", "'\\''")))
os.execute(string.format("mkdir -p '%s'", output:gsub("'", "'\\''")))

-- 1. A new document from the solution's start template starts the solution,
--    which asks where the new project goes.
tavlo.OnDialog("dlgNewProject", function(form)
  tavlo.control(form, "txtFile"):UserReplace(projectFile)
  tavlo.control(form, "cmdOK"):UserClick()
end)
app.Documents:Add(app.InstallFolder .. "Solutions/Kesmar/Kesmar.kxt")
report("New project")
explorerTrees()
local first = app.CurrentDocument

-- The menu's "Project Information" > "Project Information Document" opens
-- the project's information form for customizing; it is closed again.
app:ClickMenuItem(2, "&Kesmar", "&Project Information", "&Project Information Document")
local information = app.CurrentDocument
say("Customizing: %s", information.Name)
information:Close()

-- 2. The first drawing, made by the project, is saved into the project; a
--    second one is made through the menu's "New Project Document" >
--    "Drawing..." (its name typed into the New Form dialog) and saved.
--    The project's client is typed first in the menu's "Project Information"
--    > "Edit Project Information" (its field's control in the run-mode
--    form, the window closed), and "Unit 200" is based on the sheet format
--    "Title Block", whose sheet fields show the project's information.
first:SaveAs(projectFolder .. "/Unit 100.kxd")
local p = project()
local informationParser = ole.CreateObject("TavloKS6Database.CShapeParser")
app:ClickMenuItem(2, "&Kesmar", "&Project Information", "&Edit Project Information")
tavlo.Idle()
local informationWindow = app.CurrentWindow
for i = 1, informationWindow.Page.Shapes.Count do
  local shape = informationWindow.Page.Shapes(i)
  informationParser.Data3 = shape.Data3
  if informationParser.ShapeType == 4 and informationParser.FieldName == "Client" then
    informationWindow:SelectShape(shape, 256)
  end
end
tavlo.Idle()
for i = 1, informationWindow.Page.Shapes.Count do
  local control = informationWindow.Page.Shapes(i).Object
  if control then control:UserType("Northwind Chemicals") end
end
informationWindow:UserClose()
tavlo.Idle()
tavlo.OnDialog("dlgCustNewForm", function(form)
  tavlo.control(form, "txtName"):UserReplace("Unit 200")
  tavlo.control(form, "cmbBasedOn"):UserPick("Title Block")
  tavlo.control(form, "cmdOK"):UserClick()
end)
app:ClickMenuItem(2, "&Kesmar", "&New Project Document", "&Drawing...")
local second = app.CurrentDocument
second:Save()
say("Saved:       %s, %s; the project's drawings: %s", first.Name, second.Name,
    table.concat(list(p:GetDrawingList()), ", "))
local titleFields = {}
for i = 1, second.Pages(1).Shapes.Count do
  local shape = second.Pages(1).Shapes(i)
  informationParser.Data3 = shape.Data3
  if informationParser.ShapeType == 6 then
    titleFields[#titleFields + 1] = informationParser.FieldName .. " = " .. shape.Shapes:ByKey("FSV1").Text
  end
end
say("Title block: %s: %s", second.Name, table.concat(titleFields, "; "))

-- The menu's "Datasheets" > "Categorize Datasheets..." makes the category
-- "Rotating Equipment" (its name typed into the input box) and moves the
-- datasheet "Equipment" into it; "Project Information" > "Remove
-- Document..." takes the list form "Valve List" out of the project, and its
-- file with it (Yes).
tavlo.OnDialog("dlgInputBox", function(form)
  tavlo.control(form, "txtInput"):UserReplace("Rotating Equipment")
  tavlo.control(form, "cmdOK"):UserClick()
end)
tavlo.OnDialog("dlgCustDSCategorize", function(form)
  tavlo.control(form, "cmdNew"):UserClick()
  tavlo.control(form, "lstCombined"):UserClickItem("      Equipment")
  tavlo.control(form, "cmbMove"):UserPick("Rotating Equipment")
  tavlo.control(form, "cmdOK"):UserClick()
end)
app:ClickMenuItem(2, "&Kesmar", "&Datasheets", "Categorize &Datasheets...")
say("Categorized: Equipment in %s", p:GetCategory("Equipment"))
tavlo.OnMessage("The selected documents will be removed from the Project.", 6)
tavlo.OnDialog("dlgCustRemoveDS", function(form)
  tavlo.control(form, "cmbType"):UserPick("List")
  tavlo.control(form, "lstForms"):UserClickItem("Valve List")
  tavlo.control(form, "cmdOK"):UserClick()
end)
app:ClickMenuItem(2, "&Kesmar", "&Project Information", "&Remove Document...")
say("Removed:     Valve List; the project's lists: %s", table.concat(list(p:GetDocListByType(3)), ", "))

-- The menu's "New Project Document" > "Datasheet..." makes the datasheet
-- "Pumps" in the category "Equipment"; the Datasheet Builder then opens on
-- its new form in add mode and is given two fields (Add Field, then OK);
-- the form is saved and closed.
tavlo.OnDialog("dlgCustNewForm", function(form)
  tavlo.control(form, "txtName"):UserReplace("Pumps")
  tavlo.control(form, "cmbCategory"):UserPick("Equipment")
  tavlo.control(form, "cmdOK"):UserClick()
end)
tavlo.OnDialog("dlgEditField", function(form)
  tavlo.control(form, "txtFieldName"):UserType("Flow Rate")
  tavlo.control(form, "cmdAdd"):UserClick()
  tavlo.control(form, "txtFieldName"):UserType("Head")
  tavlo.control(form, "cmdOK"):UserClick()
end)
app:ClickMenuItem(2, "&Kesmar", "&New Project Document", "D&atasheet...")
local pumps = app.CurrentDocument
say("New datasheet: %s in %s; fields: %s", pumps.Name, p:GetCategory("Pumps"),
    table.concat(list(p:GetFieldList(0, "Pumps")), ", "))
pumps:Save()
pumps:Close()
-- The field-shape stencil the Datasheet Builder opened beside the form is closed with it.
app.Documents:Item("Datasheet.kxs"):Close()

-- The menu's "New Project Document" > "List..." makes the list form "Pump
-- List": the category "Equipment" (which now holds "Pumps") is checked in
-- the New List dialog's tree, then "Rotating Equipment", where the datasheet
-- "Equipment" went, so that its fields are offered; "Tag", "Description",
-- "Design Pressure" and "Capacity" are checked and "Capacity" moved up one
-- place. Its heading field shapes are printed in page order; the form is
-- saved and closed, and the stencil "List.kxs" docked beside it with it.
tavlo.OnDialog("dlgCreateList", function(form)
  tavlo.control(form, "txtFilename"):UserReplace("Pump List")
  local tree = tavlo.control(form, "TreeView1")
  tree:SetFocus()
  for i = 1, tree.NodeCount do
    local node = tree:Node(i)
    if node.Children > 0 and (node.Text == "Equipment" or node.Text == "Rotating Equipment") then
      tree:UserCheck(node.Key)
    end
  end
  local fields = tavlo.control(form, "lstFields")
  local function entry(name)
    for i = 0, fields.ListCount - 1 do
      if fields:List(i) == name then return i end
    end
    error("New List offers no field " .. name)
  end
  for _, name in ipairs({"Tag", "Description", "Design Pressure", "Capacity"}) do
    fields:UserCheckItem(entry(name))
  end
  fields:UserClickItem(entry("Capacity"))
  tavlo.control(form, "cmdMoveUp"):UserClick()
  tavlo.control(form, "cmdOK"):UserClick()
end)
app:ClickMenuItem(2, "&Kesmar", "&New Project Document", "&List...")
local pumpList = app.CurrentDocument
for n = 1, pumpList.Pages.Count do
  local page = pumpList.Pages:Item(n)
  local headings = {}
  for i = 1, page.Shapes.Count do
    headings[#headings + 1] = (page.Shapes:Item(i).Text:gsub("\r\n", " "))
  end
  say("New list: %s page %s headings: %s", pumpList.Name, page.Name, table.concat(headings, " | "))
end
pumpList:Save()
pumpList:Close()
app.Documents:Item("List.kxs"):Close()

-- 3. The P&ID stencils, docked in the window of "Unit 100" as a user opens
--    them beside a drawing; each master's shape data says what it makes.
local unit100
for i = 1, app.Windows.Count do
  local window = app.Windows(i)
  if window.Document and window.Document.Name == first.Name then unit100 = window end
end
unit100:Activate()
local shapeTypes = {[1] = "process", [2] = "proxy", [3] = "annotation"}
local behaviours = {[-1] = "none", [0] = "parent", [1] = "pipeline", [2] = "snapped", [3] = "offset"}
local parser = ole.CreateObject("TavloKS6Database.CShapeParser")
local stencils = {}
for _, name in ipairs({"Kesmar Equipment", "Kesmar Valves", "Kesmar Instruments", "Kesmar Lines",
                       "Kesmar Annotations"}) do
  local stencil = app.Documents:OpenWithFlags(app.InstallFolder .. "Solutions/Kesmar/Stencils/" .. name .. ".kxs", 4)
  stencils[name] = stencil
  say("Stencil:     %s, %d masters", name, stencil.Masters.Count)
  for i = 1, stencil.Masters.Count do
    local master = stencil.Masters(i)
    parser.Data3 = master.Shapes(1).Data3
    local datasheet = parser.DatasheetName ~= "" and parser.DatasheetName or "none"
    say("  %-18s %s, %s, datasheet %s", master.Name .. ":", shapeTypes[parser.ShapeType] or tostring(parser.ShapeType),
        behaviours[parser.Behavior] or tostring(parser.Behavior), datasheet)
  end
end
say("Docked in %s: %d stencils", unit100.Document.Name, #list(unit100.DockedStencilNames))

-- The user draws on "Unit 100": a vessel, a tank, a valve and an instrument
-- dropped from the docked stencils; then the tank moved and the instrument
-- deleted. Each dropped shape becomes a component: its record, its tag as
-- its text, its category's layer; the deleted one loses its record.
local function drop(stencil, name, x, y)
  return tavlo.DropMaster(unit100, stencils[stencil].Masters:ItemByName(name), x, y)
end
local function drawn(title)
  say("Drawn (%s):", title)
  local page = unit100.Page
  for i = 1, page.Shapes.Count do
    local shape = page.Shapes(i)
    parser.Data3 = shape.Data3
    if parser.DatasheetName ~= "" then
      local layers = {}
      for index in shape:CellByName("LayerMember").Formula:gmatch("%d+") do
        layers[#layers + 1] = page.Layers(tonumber(index) + 1).Name
      end
      say("  %-11s %-12s on %s", shape.Text, parser.DatasheetName, table.concat(layers, ", "))
    end
  end
end
local vessel = drop("Kesmar Equipment", "Vessel", 2, 6)
local tank = drop("Kesmar Equipment", "Tank", 8, 6)
drop("Kesmar Valves", "Gate Valve", 5, 3)
local transmitter = drop("Kesmar Instruments", "Field Instrument", 5, 8)
drawn("four shapes dropped")
unit100:SelectShape(tank, 258)
tavlo.MoveSelection(unit100, 0, 1)
unit100:SelectShape(transmitter, 258)
tavlo.DeleteSelection(unit100)
drawn("the tank moved, the instrument deleted")

-- The vessel's tag overridden in Edit Tag Number, picked in the menu with the
-- vessel selected: the shape shows the typed tag.
local drawingMenus, noDocumentMenus = 2, 1
tavlo.OnDialog("frmEditTag", function(form)
  tavlo.control(form, "optOverride", 1):UserClick()
  tavlo.control(form, "txtOverride"):UserReplace("V-101")
  tavlo.control(form, "cmdOK"):UserClick()
end)
unit100:ClearSelection()
unit100:SelectShape(vessel, 2)
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Tags", "&Edit Tag Number...")
tavlo.Idle()
say("Tag overridden: the vessel shows %s", vessel.Text)
unit100:ClearSelection()
first:Save()

-- 3b. A P&ID drawn between the vessel and the tank, as a user draws it: a
--     process line dropped and each of its ends dragged onto an equipment
--     shape's outline (the line takes it as the parent of that end and is
--     glued to it); a valve dropped on the line (snapped to it); an
--     instrument above the valve, joined to it by a signal line dragged from
--     the instrument's outline to the valve. Then the vessel moved (the line's
--     end follows it, the valve stays on the line), the instrument deleted,
--     and a note and a label dropped beside the line, each with its
--     association handle dragged onto it; the label shows the line's fluid,
--     picked in Choose Fields. The report lists what each component's shape
--     stores: its tag (its text), its layers, its parents and children
--     (snapped or at an offset) and a valve's pin.
local function labelOf(shape)
  if shape.Text ~= "" then return shape.Text end
  return (shape.Name:gsub("%.%d+$", ""))
end
local function pidReport(title, window)
  local page = window.Page
  local shapes, names, parents = {}, {}, {}
  for i = 1, page.Shapes.Count do
    local shape = page.Shapes(i)
    parser.Data3 = shape.Data3
    if parser.ShapeType >= 1 and parser.ShapeType <= 3 then
      shapes[#shapes + 1] = {shape = shape, guid = parser.GUID, behavior = parser.Behavior}
      names[parser.GUID] = labelOf(shape)
    end
  end
  local behaviorOf = {}
  for _, s in ipairs(shapes) do behaviorOf[s.guid] = s.behavior end
  -- Each association as its parent stores it: the child, whether it is at an
  -- offset, and for a line the end that lies on the parent.
  local children = {}
  for _, s in ipairs(shapes) do
    parser.Data3 = s.shape.Data3
    children[s.guid] = {}
    local rows = parser.Associations
    if rows:Count() > 0 then
      for r = rows:LBound(1), rows:UBound(1) do
        local child = rows:get(r, 0)
        local how = rows:get(r, 1) == "True" and "offset" or "snapped"
        if behaviorOf[child] == 1 then how = how .. (rows:get(r, 2) == "True" and ", its begin" or ", its end") end
        table.insert(children[s.guid], string.format("%s (%s)", names[child] or "not on the page", how))
        parents[child] = parents[child] or {}
        table.insert(parents[child], string.format("%s (%s)", names[s.guid], how))
      end
    end
  end
  say("P&ID of %s (%s):", window.Document.Name, title)
  for _, s in ipairs(shapes) do
    local shape = s.shape
    parser.Data3 = shape.Data3
    local layers = {}
    for index in shape:CellByName("LayerMember").Formula:gmatch("%d+") do
      layers[#layers + 1] = page.Layers(tonumber(index) + 1).Name
    end
    local what = parser.DatasheetName ~= "" and parser.DatasheetName or shapeTypes[parser.ShapeType]
    say("  %-15s %-15s on %s", labelOf(shape), what, #layers > 0 and table.concat(layers, ", ") or "no layer")
    if parents[s.guid] then say("    parent   %s", table.concat(parents[s.guid], ", ")) end
    if #children[s.guid] > 0 then say("    children %s", table.concat(children[s.guid], ", ")) end
    if s.behavior == 2 then
      say("    pin      %.3f, %.3f", shape:CellByName("PinX").Value, shape:CellByName("PinY").Value)
    end
  end
end
-- Drags a shape's association handle (the row before "User._AssocRow") to a point of the page.
local function dragHandleTo(shape, x, y)
  local row = math.floor(shape:CellByName("User._AssocRow").Value) - 1
  local localX = x - shape:CellByName("PinX").Value + shape:CellByName("LocPinX").Value
  local localY = y - shape:CellByName("PinY").Value + shape:CellByName("LocPinY").Value
  tavlo.DragControlHandle(shape, row, localX, localY)
  tavlo.Idle()
end
-- A line dropped and its begin and end dragged to two points of the page.
local function drawLine(name, x, y, from, to)
  local line = drop("Kesmar Lines", name, x, y)
  tavlo.Idle()
  tavlo.MoveConnectorEnd(line, true, from[1], from[2])
  tavlo.Idle()
  tavlo.MoveConnectorEnd(line, false, to[1], to[2])
  tavlo.Idle()
  return line
end
local processLine = drawLine("Process Line", 5, 4.5, {2.375, 6.5}, {7.5, 6.5})
unit100:ClearSelection()
drop("Kesmar Valves", "Globe Valve", 5, 6.5)
tavlo.Idle()
local instrument = drop("Kesmar Instruments", "Field Instrument", 5, 8)
tavlo.Idle()
drawLine("Electric Signal", 6, 8, {5, 7.75}, {5, 6.5})
pidReport("drawn", unit100)
unit100:ClearSelection()
unit100:SelectShape(vessel, 2)
tavlo.MoveSelection(unit100, 0, 1)
tavlo.Idle()
unit100:ClearSelection()
unit100:SelectShape(instrument, 2)
tavlo.DeleteSelection(unit100)
tavlo.Idle()
-- The point of the process line at a given x.
local function onLine(x)
  local bx, by = processLine:CellByName("BeginX").Value, processLine:CellByName("BeginY").Value
  local ex, ey = processLine:CellByName("EndX").Value, processLine:CellByName("EndY").Value
  return x, by + (x - bx) * (ey - by) / (ex - bx)
end
local note = drop("Kesmar Annotations", "Note", 3.5, 6.3)
tavlo.Idle()
dragHandleTo(note, onLine(3.5))
tavlo.OnDialog("dlgChooseFields", function(form)
  tavlo.control(form, "cmbField"):UserPick("Fluid")
  tavlo.control(form, "cmdOK"):UserClick()
end)
local label = drop("Kesmar Annotations", "Label", 6.5, 6.4)
tavlo.Idle()
dragHandleTo(label, onLine(6.5))
pidReport("the vessel moved, the instrument deleted, a note and a label added", unit100)
unit100:ClearSelection()
first:Save()

-- 4. The solution's menu in the drawing window's menu set, as the host shows
--    it: each item with its check and enabled state and what a pick runs.
local function solutionMenu(set)
  local bar = app.CurrentMenus.MenuSets:ItemByID(set).Menus
  for i = 0, bar.Count - 1 do
    if bar:Item(i).Caption == "&Kesmar" then return bar:Item(i) end
  end
end
local function printItems(items, indent)
  for i = 0, items.Count - 1 do
    local item = items:Item(i)
    if item.ItemKind == 200 then
      say("%s%s", indent, item.Caption)
      printItems(item.MenuItems, indent .. "  ")
    elseif item.Caption == "" then
      say("%s--", indent)
    else
      say("%s%-" .. (34 - #indent) .. "s %-7s %-7s %s", indent, item.Caption, item.State == -1 and "checked" or "-",
          item.Enabled and "enabled" or "greyed", item.AddOnArgs)
    end
  end
end
say("Menu:        &Kesmar in the drawing window")
printItems(solutionMenu(drawingMenus).MenuItems, "  ")

-- 5. Two equipment shapes dropped on "Unit 100", both selected, and their
--    data in the Datasheet Window of the menu's "Datasheet &Window".
local equipment = {}
for i, name in ipairs({"Tank", "Centrifugal Pump"}) do
  equipment[i] = drop("Kesmar Equipment", name, 2 + 3 * i, 1.5)
end
unit100:ClearSelection()
for _, shape in ipairs(equipment) do unit100:SelectShape(shape, 2) end
app:ClickMenuItem(drawingMenus, "&Kesmar", "Datasheet &Window")
local grid = tavlo.control(tavlo.form("dlgDatasheetWindow"), "FlexGrid")
local function printGrid(title)
  say("Datasheet Window (%s):", title)
  local tags = {}
  for c = 2, grid.Cols - 1 do tags[#tags + 1] = grid:TextMatrix(0, c) end
  say("  %-22s %-5s %s", "Tag", "", table.concat(tags, " | "))
  for r = 1, grid.Rows - 1 do
    local values = {}
    for c = 2, grid.Cols - 1 do values[#values + 1] = grid:TextMatrix(r, c) end
    say("  %-22s %-5s %s", grid:TextMatrix(r, 0), grid:TextMatrix(r, 1), table.concat(values, " | "))
  end
end
printGrid("as shown")
local pressureRow
for r = 1, grid.Rows - 1 do
  if grid:TextMatrix(r, 0) == "Design Pressure" then pressureRow = r end
end
-- 10 typed into the first component's cell, then Ctrl+C there and Ctrl+V
-- in the second component's, as a user does; the notices come back at the
-- next idle moment.
local form = tavlo.form("dlgDatasheetWindow")
grid:UserClickCell(pressureRow, 2)
form:TypeText("10")
form:PressKey(13)
grid:UserClickCell(pressureRow, 2)
form:PressKey(67, 2)
grid:UserClickCell(pressureRow, 3)
form:PressKey(86, 2)
tavlo.Idle()
printGrid("after typing and pasting")
app:ClickMenuItem(drawingMenus, "&Kesmar", "Datasheet &Window")
say("Datasheet Window shown: %s", tostring(tavlo.form("dlgDatasheetWindow") ~= nil))
unit100.Document:Save()

-- 5a. The menu's "Project Information" > "System of Units..." adds the unit
--     "kgf/cm2" to "Pressure", typed into the grid's "<New Unit>" row with
--     its multiplier, and OK stores it; opened again, the dialog shows the
--     units of "Pressure" and is cancelled.
local function pressureUnits(form)
  tavlo.control(form, "cmbUnitType"):UserPick("Pressure")
  local units = tavlo.control(form, "MSFlexGrid1")
  units:UserScroll(units.Rows - 5, 0)
  return units
end
tavlo.OnDialog("dlgCustSU", function(form)
  local units = pressureUnits(form)
  units:UserClickCell(units.Rows - 1, 0)
  form:TypeText("kgf/cm2")
  form:PressKey(13)
  units = pressureUnits(form)
  units:UserClickCell(units.Rows - 2, 1)
  form:TypeText("0.0101972")
  form:PressKey(13)
  tavlo.control(form, "cmdOK"):UserClick()
end)
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Project Information", "&System of Units...")
tavlo.OnDialog("dlgCustSU", function(form)
  local units = pressureUnits(form)
  for r = 1, units.Rows - 2 do
    say("Pressure unit: %-8s %-12s %s", units:TextMatrix(r, 0), units:TextMatrix(r, 1), units:TextMatrix(r, 2))
  end
  tavlo.control(form, "cmdCancel"):UserClick()
end)
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Project Information", "&System of Units...")

-- 5b. A field added to "Equipment" on its datasheet form as a user adds one:
--     the form opened with the menu's "Datasheets" > "Customize
--     Datasheet..." (its category and name picked in the Customize
--     Existing Form dialog), which docks the stencil "Datasheet.kxs" beside
--     it; its "Field shape" dropped on the form; the Datasheet Builder opens
--     for the new shape, is given the field's name and unit, and the form
--     is saved.
tavlo.OnDialog("dlgEditField", function(form)
  tavlo.control(form, "txtFieldName"):UserType("Impeller Diameter")
  tavlo.control(form, "cmbUnitType"):UserPick("Length")
  tavlo.control(form, "cmbUnit"):UserPick("mm")
  tavlo.control(form, "cmdOK"):UserClick()
end)
tavlo.OnDialog("dlgCustExistForm", function(form)
  tavlo.control(form, "cmbCategory"):UserPick("Rotating Equipment")
  tavlo.control(form, "cmbForm"):UserPick("Equipment")
  tavlo.control(form, "cmdOK"):UserClick()
end)
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Datasheets", "&Customize Datasheet...")
local sheet = app.CurrentDocument
local dockedNames = {}
for _, path in ipairs(list(app.CurrentWindow.DockedStencilNames)) do dockedNames[#dockedNames + 1] = path:match("[^/]*$") end
say("Customizing: %s, docked: %s", sheet.Name, table.concat(dockedNames, ", "))
local fieldStencil = app.Documents:OpenWithFlags("Datasheet.kxs", 4)
local fieldShape = app.CurrentPage:Place(fieldStencil.Masters("Field shape"), 4, 4)
say("Field added: %s", table.concat(list(p:GetFieldList(0, "Equipment")), ", "))
-- "Set Tab Order..." from the field shape's menu opens the modeless Set Tab
-- Order dialog on the open form; "Design Pressure" is picked in its tab-stop
-- list (given a tab stop first if it has none), moved to the top and OK
-- stores the order.
tavlo.PickShapeMenu(fieldShape, 2)
local tabOrder = tavlo.form("dlgCustDSTabOrder")
local function entry(listName, label)
  local entries = tavlo.control(tabOrder, listName)
  for i = 0, entries.ListCount - 1 do
    if entries:List(i) == label then return i end
  end
end
if not entry("lstTabFields", "Design Pressure") then
  tavlo.control(tabOrder, "lstDSFields"):UserClickItem(entry("lstDSFields", "Design Pressure"))
  tavlo.control(tabOrder, "cmdAddRemove", 0):UserClick()
end
tavlo.control(tabOrder, "lstTabFields"):UserClickItem(entry("lstTabFields", "Design Pressure"))
while entry("lstTabFields", "Design Pressure") > 0 do tavlo.control(tabOrder, "cmdMoveUp"):UserClick() end
local tabStops = tavlo.control(tabOrder, "lstTabFields")
local order = {}
for i = 0, tabStops.ListCount - 1 do order[#order + 1] = tabStops:List(i) end
say("Tab order:   %s", table.concat(order, ", "))
tavlo.control(tabOrder, "btnOK"):UserClick()
say("Set Tab Order shown: %s", tostring(tavlo.form("dlgCustDSTabOrder") ~= nil))
sheet:Save()
sheet:Close()

-- 5c. The Shape Conversion Wizard, picked in the menu with "Unit 100" active
--     and nothing selected: its start page says what it does, Next shows
--     the choice of source (the selected-shapes option greyed), where it
--     takes "Shapes in a &Tavlo stencil"; the stencil page picks the open
--     stencil "Kesmar Valves.kxs" docked beside the drawing; the types page
--     shows each master with the type and datasheet its shape data string
--     gives it, keeps the types and gives "Control Valve" the new datasheet
--     "Control Valves"; the fields page gives its valve type a new field of
--     that datasheet, a drop-down of the property's items; the finish page
--     names the stencil "Demo Valves". The engine asks where the new
--     datasheet goes ("Valves"), saves the stencil into the project folder
--     and opens it again; the source stencil stays open and unchanged,
--     and the wizard keeps its place for the next run.
local function describeShown(title, form, kinds)
  for line in form:Describe():gmatch("[^\n]+") do
    local kind = line:match("^  (%a+) ")
    if kinds[kind] and not line:find(" hidden", 1, true) then say("%s %s", title, line:sub(3)) end
  end
end
-- The row of a wizard grid that names the shape or property.
local function rowOf(grid, name)
  for r = 1, grid.Rows - 1 do
    if grid:TextMatrix(r, 0) == name then return r end
  end
  error("the wizard's grid lists no " .. name)
end
-- An entry of a grid cell's drop-down picked as a user picks it: the cell
-- clicked, the drop-down's button pressed, the entry chosen. With `new`,
-- the list's "<New ...>" entry is chosen and the input box it opens is
-- answered with the entry.
local function pickInCell(form, grid, row, col, button, list, entry, new)
  grid:UserClickCell(row, col)
  tavlo.control(form, button):UserClick()
  if new then
    tavlo.OnDialog("dlgInputBox", function(box)
      tavlo.control(box, "txtInput"):UserReplace(entry)
      tavlo.control(box, "cmdOK"):UserClick()
    end)
  end
  tavlo.control(form, list):UserPick(new or entry)
end
local function printTypes(title, grid)
  for r = 0, grid.Rows - 1 do
    say("%-14s %-22s %-12s %s", title, grid:TextMatrix(r, 0), grid:TextMatrix(r, 1), grid:TextMatrix(r, 2))
  end
end
-- The answers of one wizard run, page by page: `run.describe` prints what
-- pages 1 and 2 show; `run.source` the option of page 2; `run.stencil`
-- (page 4) or `run.files`, `run.units`, `run.scale` (page 3); `run.types`
-- the rows changed on page 5 ({shape, type, datasheet, new}); `run.fields`
-- the properties assigned on page 6 ({shape, property, field, new});
-- `run.name` the stencil of page 7; `run.categories` the category of each
-- new datasheet ({datasheet, category}).
local function answerWizard(run)
  tavlo.OnDialog("frm1Start", function(form)
    if run.describe then describeShown("Wizard start: ", form, {Label = true}) end
    tavlo.control(form, "cmdNext"):UserClick()
  end)
  tavlo.OnDialog("frm2Source", function(form)
    if run.describe then describeShown("Wizard source:", form, {Label = true, OptionButton = true}) end
    tavlo.control(form, "optSource", run.source):UserClick()
    tavlo.control(form, "cmdNext"):UserClick()
  end)
  tavlo.OnDialog("frm3Files", function(form)
    tavlo.control(form, "txtFileList"):UserReplace(run.files)
    tavlo.control(form, "cboUnits"):UserPick(run.units)
    tavlo.control(form, "txtScale"):UserReplace(run.scale)
    tavlo.control(form, "cmdNext"):UserClick()
  end)
  tavlo.OnDialog("frm4Stencil", function(form)
    tavlo.control(form, "cmbStencilList"):UserPick(run.stencil)
    tavlo.control(form, "cmdNext"):UserClick()
  end)
  tavlo.OnDialog("frm5Datasheets", function(form)
    local grid = tavlo.control(form, "MSFlexGrid1")
    printTypes("Wizard types:", grid)
    for _, choice in ipairs(run.types) do
      local row = rowOf(grid, choice.shape)
      if choice.type then
        pickInCell(form, grid, row, 1, "cmdDropType", "cmbType", choice.type)
        say("Wizard proposed: %s for %s", grid:TextMatrix(row, 2), choice.shape)
      end
      pickInCell(form, grid, row, 2, "cmdDropDS", "cmbDS", choice.datasheet, choice.new and "<New Datasheet>")
    end
    printTypes("Wizard chosen:", grid)
    tavlo.control(form, "cmdNext"):UserClick()
  end)
  -- Each shape picked in the list; the properties of one that has a
  -- datasheet, with the field each is assigned to, after the run's choices.
  tavlo.OnDialog("frm6Fields", function(form)
    local shapes = tavlo.control(form, "lstShapes")
    for i = 0, shapes.ListCount - 1 do
      local name = shapes:List(i)
      shapes:UserClickItem(i)
      local grid = tavlo.control(form, "MSFlexGrid1")
      if tavlo.control(form, "fraDetail").Visible then
        for _, assignment in ipairs(run.fields) do
          if assignment.shape == name then
            pickInCell(form, grid, rowOf(grid, assignment.property), 1, "cmdFields", "cmbFields",
                       assignment.field, assignment.new and "<New Field>")
          end
        end
        local properties = {}
        for r = 1, grid.Visible and grid.Rows - 1 or 0 do
          local field = grid:TextMatrix(r, 1)
          properties[#properties + 1] = grid:TextMatrix(r, 0) .. " -> " .. (field ~= "" and field or "none")
        end
        say("Wizard fields: %-16s %s: %s", name, tavlo.control(form, "lblDatasheet").Caption,
            #properties > 0 and table.concat(properties, ", ") or "no properties")
      end
    end
    tavlo.control(form, "cmdNext"):UserClick()
  end)
  tavlo.OnDialog("frm7Finish", function(form)
    tavlo.control(form, "txtFilename"):UserReplace(run.name)
    tavlo.control(form, "cmdFinish"):UserClick()
  end)
  tavlo.OnDialog("dlgCustDSCategorize", function(form)
    say("Wizard asks:  %s", form.Caption)
    for _, datasheet in ipairs(run.categories or {}) do
      tavlo.control(form, "lstCombined"):UserClickItem("      " .. datasheet[1])
      tavlo.control(form, "cmbMove"):UserPick(datasheet[2])
    end
    tavlo.control(form, "cmdOK"):UserClick()
  end)
  tavlo.OnMessage("Shape conversion finished.", function(prompt)
    say("Wizard message: %s", prompt)
    return 1
  end)
  unit100:Activate()
  unit100:ClearSelection()
  app:ClickMenuItem(drawingMenus, "&Kesmar", "&Shape Conversion Wizard...")
  tavlo.Idle()
end
-- A stencil the wizard saved, each master with the type, datasheet and
-- property-to-field pairs its shape data string gives.
local function convertedStencil(name)
  local stencil = app.Documents(name)
  say("Converted stencil: %s, %d masters, in the project folder: %s", stencil.Name, stencil.Masters.Count,
      tostring(stencil.FullName == projectFolder .. "/" .. name))
  for i = 1, stencil.Masters.Count do
    local master = stencil.Masters(i)
    parser.Data3 = master.Shapes(1).Data3
    local properties, fields = list(parser.MappedCustProps), list(parser.MappedFields)
    local mapped = {}
    for k, property in ipairs(properties) do mapped[k] = property .. " -> " .. (fields[k] or "") end
    say("  %-18s %s, datasheet %s; %s", master.Name .. ":", shapeTypes[parser.ShapeType] or tostring(parser.ShapeType),
        parser.DatasheetName ~= "" and parser.DatasheetName or "none",
        #mapped > 0 and table.concat(mapped, ", ") or "no mapped properties")
  end
  return stencil
end
-- The engine leaves the form of a datasheet it gave fields open, the new
-- field shapes on it; the user saves and closes it.
local function saveFieldsForm(datasheet)
  local form = app.Documents(datasheet .. ".kxt")
  say("Form left open: %s, saved: %s", form.Name, tostring(form.IsSaved))
  form:Save()
  form:Close()
end
local valves = app.Documents("Kesmar Valves.kxs")
local valvesSaved = valves.IsSaved
answerWizard{describe = true, source = 1, stencil = "Kesmar Valves.kxs",
              types = {{shape = "Control Valve", datasheet = "Control Valves", new = true}},
              fields = {{shape = "Control Valve", property = "ValveType", field = "Valve Type", new = true}},
              name = "Demo Valves", categories = {{"Control Valves", "Valves"}}}
say("Wizard left its source open: %s, unchanged: %s",
    tostring(app.Documents("Kesmar Valves.kxs") ~= nil), tostring(valves.IsSaved == valvesSaved))
convertedStencil("Demo Valves.kxs")
saveFieldsForm("Control Valves")
say("Datasheet Control Valves in %s; fields: %s", p:GetCategory("Control Valves"),
    table.concat(list(p:GetFieldList(0, "Control Valves")), ", "))

-- 5d. The pump's datasheet, picked in the menu's "&Edit Datasheet" with the
--     pump selected, opens in run mode with its values; a description is
--     typed into its "Description" field through the Datasheet Navigator's
--     field control, the record bar's next button shows the next equipment
--     in tag order (the move stores what was typed), and the window is closed.
local function fieldShapes(window)
  local shapes = {}
  local page = window.Page
  for i = 1, page.Shapes.Count do
    local shape = page.Shapes(i)
    parser.Data3 = shape.Data3
    if parser.ShapeType == 4 then shapes[#shapes + 1] = {shape = shape, field = parser.FieldName} end
  end
  return shapes
end
local function printDatasheet(window, title)
  say("Datasheet document (%s):", title)
  for _, field in ipairs(fieldShapes(window)) do
    local parts = field.shape.Shapes
    local unit = parts:ByKey("Fsu1").Text
    say("  %-22s %s%s", parts:ByKey("Fsl1").Text, parts:ByKey("Fsv1").Text,
        (unit ~= "" and unit ~= "None") and " " .. unit or "")
  end
end
unit100:Activate()
unit100:ClearSelection()
unit100:SelectShape(equipment[2], 2)
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Datasheets", "&Edit Datasheet")
tavlo.Idle()
local datasheetWindow = app.CurrentWindow
printDatasheet(datasheetWindow, datasheetWindow.Document.Name)
for _, field in ipairs(fieldShapes(datasheetWindow)) do
  if field.field == "Description" then datasheetWindow:SelectShape(field.shape, 256) end
end
tavlo.Idle()
local page = datasheetWindow.Page
for i = 1, page.Shapes.Count do
  local control = page.Shapes(i).Object
  if control then control:UserType("Feed pump of the vessel") end
end
local nextButton
for i = 1, datasheetWindow.SubWindows.Count do
  local pane = datasheetWindow.SubWindows(i)
  if pane.Caption == "Datasheet Navigator" then
    -- The bar's buttons, in the order it made them: first, previous, next, last.
    local buttons = {}
    for handle in tavlo.DescribeWindow(pane.Handle):gmatch('Button "[^"]*" #(%d+)') do
      buttons[#buttons + 1] = tonumber(handle)
    end
    table.sort(buttons)
    nextButton = buttons[3]
  end
end
tavlo.ClickWindow(nextButton)
tavlo.Idle()
printDatasheet(datasheetWindow, "after the record bar's next button")
-- The user closes the window; the solution closes its document at the
-- next idle moment, after the window's fields were written back.
datasheetWindow:UserClose()
tavlo.Idle()
say("Datasheet closed; run-mode documents left: %d", #list(p:GetDocListByType(5)))

-- 5e. A stencil kept from the previous version opened beside "Unit 100", as
--     a user who kept one does. Its pump dropped on the drawing is migrated
--     and the "Migrating Shape" notice comes; the user ticks its box and
--     presses Ok, so the process line dropped next brings none. Both shapes
--     become components, in the shape data of this version.
local previousVersion = arg and arg[2]
if previousVersion and previousVersion:sub(1, 1) ~= "/" then previousVersion = os.getenv("PWD") .. "/" .. previousVersion end
if previousVersion then
  local symbols = app.Documents:OpenWithFlags(previousVersion .. "/Previous Symbols.kxs", 4)
  unit100:Activate()
  local pump = tavlo.DropMaster(unit100, symbols.Masters:ItemByName("Old Pump"), 8, 3)
  local notice = tavlo.form("dlgMigrateShape")
  say("Notice:      %s", notice and notice.Visible and notice.Caption or "none")
  for _, label in ipairs({"Label1", "Label2", "Label3"}) do say("  %s", tavlo.control(notice, label).Caption) end
  tavlo.control(notice, "chkNotAgain"):UserClick()
  tavlo.control(notice, "cmdOk"):UserClick()
  local line = tavlo.DropMaster(unit100, symbols.Masters:ItemByName("Old Process Line"), 3, 3)
  notice = tavlo.form("dlgMigrateShape")
  say("Notice after the second drop: %s", notice.Visible and notice.Caption or "none")
  for _, shape in ipairs({pump, line}) do
    parser.Data3 = shape.Data3
    say("Migrated:    %-18s version %d, %s, datasheet %s, tag %s", shape.Master.Name .. ":", parser.Version,
        shapeTypes[parser.ShapeType] or tostring(parser.ShapeType), parser.DatasheetName, shape.Text)
  end
  unit100.Document:Save()
end
-- 5f. The menu's "Lists" > "Generate List..." writes the list form
--     "Equipment List" of the entire project into a drawing: the name
--     "Equipment List" becomes the project folder's "Equipment List.kxd".
--     The closing message, the list drawing's rows (its tag and value
--     cells) and its first page, exported as a picture, are shown.
tavlo.OnDialog("dlgGenerateList", function(form)
  tavlo.control(form, "cmbListForm"):UserPick("Equipment List")
  tavlo.control(form, "optInclude", 3):UserClick()
  tavlo.control(form, "optDrawing"):UserClick()
  tavlo.control(form, "txtFilename"):UserReplace("Equipment List")
  tavlo.control(form, "cmbListForm"):SetFocus()
  say("Generate List: %s, view %s", tavlo.control(form, "txtFilename").Text,
      tostring(tavlo.control(form, "chkViewFile").Value == 1))
  tavlo.control(form, "cmdOK"):UserClick()
end)
tavlo.OnMessage("The list has been created.", function(prompt)
  say("Generate List message: %s", prompt)
  return 1
end)
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Lists", "&Generate List...")
local equipmentList = app.CurrentDocument
say("List drawing: %s, %d page(s)", equipmentList.Name, equipmentList.Pages.Count)
for n = 1, equipmentList.Pages.Count do
  local shapes = equipmentList.Pages:Item(n).Shapes
  local row
  for i = 1, shapes.Count do
    local shape = shapes:Item(i)
    parser.Data3 = shape.Data3
    if parser.FieldName == "ValueShapes" then
      if row then row[#row + 1] = shape.Text end
    elseif parser.ShapeType ~= 5 or parser.FieldName == "" then
      if row then say("  %s", table.concat(row, " | ")) end
      row = {shape.Text}
    end
  end
  if row then say("  %s", table.concat(row, " | ")) end
end
equipmentList.Pages:Item(1):ExportSVG(output .. "/Equipment List.svg")
say("Exported:    Equipment List.svg")

-- 5g. The same list twice more, with "Unit 100" active and the view box
--     unchecked: into the text file "Equipment List.txt", printed, and into
--     the workbook "Equipment List.xlsx", both in the project folder.
for _, option in ipairs({"optText", "optExcel"}) do
  unit100:Activate()
  tavlo.OnDialog("dlgGenerateList", function(form)
    tavlo.control(form, "cmbListForm"):UserPick("Equipment List")
    tavlo.control(form, "optInclude", 3):UserClick()
    tavlo.control(form, option):UserClick()
    tavlo.control(form, "txtFilename"):UserReplace("Equipment List")
    tavlo.control(form, "chkViewFile"):UserClick()
    tavlo.control(form, "cmdOK"):UserClick()
  end)
  tavlo.OnMessage("The list has been created.", function(prompt)
    say("Generate List message (%s): %s", option, prompt)
    return 1
  end)
  app:ClickMenuItem(drawingMenus, "&Kesmar", "&Lists", "&Generate List...")
end
local textList = assert(io.open(projectFolder .. "/Equipment List.txt", "rb"))
say("Text list:")
for line in textList:read("a"):gmatch("[^\r\n]+") do say("  %s", line) end
textList:close()

-- 5h. A second run of the wizard takes the CAD road: a small script writes
--     the symbol library "Plant Symbols.dxf" into the output folder (the
--     system's python3 with ezdxf, which ./run setup installs); page 2
--     takes "&CAD symbols from one or more files", page 3 the typed path,
--     Millimeters and scale 1; page 5 gives the pump Equipment and the
--     valve Valve with "Valves" over the proposal; page 6 shows each
--     block's attributes, "Capacity" and "Size" matched to the fields of
--     the same names, and gives "Seal_Type" a new Equipment field "Seal
--     Type"; page 7 saves "Plant Symbols.kxs" in the project folder, which
--     the end of the run closes and opens again.
local examples = (arg and arg[0] or "examples/demo.lua"):match("^(.*)/[^/]*$") or "."
local symbolFile = output .. "/Plant Symbols.dxf"
assert(os.execute(string.format("/usr/bin/python3 '%s/plant-symbols.py' '%s'", examples:gsub("'", "'\\''"),
                                symbolFile:gsub("'", "'\\''"))), "plant-symbols.py could not write " .. symbolFile)
answerWizard{source = 0, files = symbolFile, units = "Millimeters", scale = "1",
              types = {{shape = "Diaphragm Pump", type = "Equipment", datasheet = "Equipment"},
                       {shape = "Ball Valve", type = "Valve", datasheet = "Valves"}},
              fields = {{shape = "Diaphragm Pump", property = "Seal_Type", field = "Seal Type", new = true}},
              name = "Plant Symbols"}
local plantSymbols = convertedStencil("Plant Symbols.kxs")
saveFieldsForm("Equipment")
local equipmentFields = list(p:GetFieldList(0, "Equipment"))
say("Equipment fields (%d): %s", #equipmentFields, table.concat(equipmentFields, ", "))

-- 5i. The pump of the stencil opened again dropped on "Unit 100", as a user
--     drops a symbol: it becomes a component with its tag, its record in
--     "Equipment" and its category's layer, as the shapes drawn before.
unit100:Activate()
unit100:ClearSelection()
local diaphragmPump = tavlo.DropMaster(unit100, plantSymbols.Masters:ItemByName("Diaphragm Pump"), 10, 4.5)
tavlo.Idle()
unit100:ClearSelection()
say("Dropped:     Diaphragm Pump, tag %s", diaphragmPump.Text)
pidReport("the diaphragm pump dropped", unit100)
unit100.Document:Save()

-- 6. The solution ends through its menu item, picked as the user picks it;
--    "Unit 100", whose shapes the model touched since it was saved, is saved.
tavlo.OnMessage("Save changes to 'Unit 100.kxd'?", 6)
app:ClickMenuItem(drawingMenus, "&Kesmar", "C&lose Project")
say("Solution ended; project open: %s; menu shown: %s",
    tostring(ole.GetObject("TavloKS6Database.cProject") ~= nil), tostring(solutionMenu(drawingMenus) ~= nil))
for i = app.Documents.Count, 1, -1 do app.Documents(i):Close() end

-- 7. Opening the project file starts the solution again ("/LOAD=OPEN"); the
--    project file closes, so the menu is the one shown with no document open.
app.Documents:Open(projectFile)
report("Project opened again")
explorerTrees()
-- "Unit 100" opened again: its model is built anew from what its shapes
-- store, and the tags come back from the project's records.
app.Documents:Open(projectFolder .. "/Unit 100.kxd")
unit100 = app.CurrentWindow
drawn("Unit 100 opened again")
-- The P&ID as its shapes store it, the same as before the solution ended,
-- and its page exported as a picture into the output folder.
pidReport("opened again", unit100)
unit100.Page:ExportSVG(output .. "/Unit 100.svg")
say("Exported:    Unit 100.svg")
unit100.Document:Save()
for _, text in ipairs(tavlo.Messages()) do say("Message:     %s", text) end
app:ClickMenuItem(drawingMenus, "&Kesmar", "C&lose Project")
