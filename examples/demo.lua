-- The first road through Kesmar, as a new user takes it: a project made
-- from the solution's start template, a look at what it holds (also in the
-- Project Explorer's two trees), its project
-- information form opened for customizing from the menu, a drawing made
-- from the menu and saved, a datasheet "Pumps" made from the menu with two
-- fields, a datasheet given a new category and a list form removed from
-- the menu, the P&ID stencils docked beside the first drawing, components
-- dropped on it from them, one moved and one deleted, a tag overridden in
-- Edit Tag Number, a look at the solution's menu, two equipment shapes edited in the Datasheet Window, a
-- field added to a datasheet form with the Datasheet Builder, the Shape
-- Conversion Wizard up to the types of a stencil's masters, the solution ended from that menu,
-- and the project opened again with everything still there.
--
--   tavlo examples/demo.lua [OUTPUT-FOLDER]     (default: ./demo-output)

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
first:SaveAs(projectFolder .. "/Unit 100.kxd")
local p = project()
tavlo.OnDialog("dlgCustNewForm", function(form)
  tavlo.control(form, "txtName"):UserReplace("Unit 200")
  tavlo.control(form, "cmdOK"):UserClick()
end)
app:ClickMenuItem(2, "&Kesmar", "&New Project Document", "&Drawing...")
local second = app.CurrentDocument
second:Save()
say("Saved:       %s, %s; the project's drawings: %s", first.Name, second.Name,
    table.concat(list(p:GetDrawingList()), ", "))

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

-- 5b. A field added to "Equipment" on its datasheet form as a user adds one:
--     the stencil "Datasheet.kxs" opened by its name and its "Field shape"
--     dropped on the form; the Datasheet Builder opens for the new shape,
--     is given the field's name and unit, and the form is saved.
tavlo.OnDialog("dlgEditField", function(form)
  tavlo.control(form, "txtFieldName"):UserType("Impeller Diameter")
  tavlo.control(form, "cmbUnitType"):UserPick("Length")
  tavlo.control(form, "cmbUnit"):UserPick("mm")
  tavlo.control(form, "cmdOK"):UserClick()
end)
local sheet = app.Documents:OpenWithFlags(projectFolder .. "/Datasheets/Equipment.kxt", 0)
local fieldStencil = app.Documents:OpenWithFlags("Datasheet.kxs", 4)
app.CurrentPage:Place(fieldStencil.Masters("Field shape"), 4, 4)
say("Field added: %s", table.concat(list(p:GetFieldList(0, "Equipment")), ", "))
sheet:Save()
sheet:Close()

-- 5c. The Shape Conversion Wizard, picked in the menu with "Unit 100" active
--     and nothing selected: its start page says what it does, Next shows
--     the choice of source (the selected-shapes option greyed), where it
--     takes "Shapes in a &Tavlo stencil"; the stencil page picks the open
--     stencil "Kesmar Valves.kxs" docked beside the drawing, the types page
--     shows each master with the type and datasheet its shape data string
--     gives it, and Cancel ends the run there with the stencil unchanged;
--     the wizard keeps its place for the next run.
unit100:Activate()
unit100:ClearSelection()
local function describeShown(title, form, kinds)
  for line in form:Describe():gmatch("[^\n]+") do
    local kind = line:match("^  (%a+) ")
    if kinds[kind] and not line:find(" hidden", 1, true) then say("%s %s", title, line:sub(3)) end
  end
end
tavlo.OnDialog("frm1Start", function(form)
  describeShown("Wizard start: ", form, {Label = true})
  tavlo.control(form, "cmdNext"):UserClick()
end)
tavlo.OnDialog("frm2Source", function(form)
  describeShown("Wizard source:", form, {Label = true, OptionButton = true})
  tavlo.control(form, "optSource", 1):UserClick()
  tavlo.control(form, "cmdNext"):UserClick()
end)
tavlo.OnDialog("frm4Stencil", function(form)
  tavlo.control(form, "cmbStencilList"):UserPick("Kesmar Valves.kxs")
  tavlo.control(form, "cmdNext"):UserClick()
end)
tavlo.OnDialog("frm5Datasheets", function(form)
  local types = tavlo.control(form, "MSFlexGrid1")
  for r = 0, types.Rows - 1 do
    say("Wizard types:  %-22s %-12s %s", types:TextMatrix(r, 0), types:TextMatrix(r, 1), types:TextMatrix(r, 2))
  end
  tavlo.control(form, "cmdCancel"):UserClick()
end)
local valves = app.Documents("Kesmar Valves.kxs")
local valvesSaved = valves.IsSaved
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Shape Conversion Wizard...")
tavlo.Idle()
say("Wizard left the stencil open: %s, unchanged: %s",
    tostring(app.Documents("Kesmar Valves.kxs") ~= nil), tostring(valves.IsSaved == valvesSaved))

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
unit100.Document:Save()
for _, text in ipairs(tavlo.Messages()) do say("Message:     %s", text) end
app:ClickMenuItem(drawingMenus, "&Kesmar", "C&lose Project")
