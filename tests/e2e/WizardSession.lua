-- The conversion wizards on a project, as a user runs them from the menu.
-- The Shape Conversion Wizard turns the blocks of a CAD symbol library into
-- a saved stencil (one block given a new datasheet, one attribute a new
-- field); a master of that stencil is dropped on the project's drawing; a
-- plain shape drawn there is converted and replaced in place; then the
-- Assign Datasheets Wizard gives the drawing's pump master another
-- datasheet, and the placed pump follows. Each step prints what came of it.
--   tavlo WizardSession.lua FOLDER SYMBOLS.dxf
local folder, symbols = arg[1], arg[2]
local sessions = dofile(arg[0]:match("^(.*)/") .. "/Sessions.lua")
local projectFolder = folder .. "/Plant"
local drawingMenus = 2

local function say(format, ...) print(string.format(format, ...)) end

local unit, window, page = sessions.PlantWithUnit100(projectFolder)
local parser = ole.CreateObject("TavloKS6Database.CShapeParser")

local function layersOf(shape)
  local names = {}
  for index in shape:CellByName("LayerMember").Formula:gmatch("%d+") do
    names[#names + 1] = page.Layers(tonumber(index) + 1).Name
  end
  return table.concat(names, ",")
end
-- A shape as the checks read it: GUID, text, datasheet, category and layers.
local function describe(what, shape)
  parser.Data3 = shape.Data3
  say("%s: guid %s, tag %s, datasheet %s, category %s, layers %s, pin %.2f %.2f", what, parser.GUID, shape.Text,
      parser.DatasheetName, parser.CategoryName, layersOf(shape), shape:CellByName("PinX").Value,
      shape:CellByName("PinY").Value)
end

-- The grid of the types page: clicks the row's cell, opens the list over it
-- and picks the entry.
local function choose(form, row, col, list, button, entry)
  tavlo.control(form, "MSFlexGrid1"):UserClickCell(row, col)
  tavlo.control(form, button):UserClick()
  tavlo.control(form, list):UserPick(entry)
end
local function rowOf(grid, name)
  for r = 1, grid.Rows - 1 do
    if grid:TextMatrix(r, 0) == name then return r end
  end
  error("no row " .. name)
end
local function nextPage(form) tavlo.control(form, "cmdNext"):UserClick() end

tavlo.OnMessage("Shape conversion finished.", 1)
tavlo.OnMessage("Datasheet assignments updated.", 1)

-- 1. The CAD road: the symbol library typed on the files page in
--    millimetres; on the types page the pump and the tank are equipment,
--    the tank in a new datasheet "Storage Tanks", the valve a valve; on the
--    fields page the pump's "CAPACITY" goes to "Capacity" and its
--    "SEALTYPE" to "Description", the tank's "NOTE" to a new field
--    "Description" of "Storage Tanks"; the finish page saves "Plant
--    Symbols.kxs" in the project folder. The conversion asks where the new
--    datasheet goes: into a new category "Tanks".
tavlo.OnDialog("frm1Start", nextPage)
tavlo.OnDialog("frm2Source", function(form)
  tavlo.control(form, "optSource", 0):UserClick()
  nextPage(form)
end)
tavlo.OnDialog("frm3Files", function(form)
  tavlo.control(form, "txtFileList"):UserReplace(symbols)
  tavlo.control(form, "cboUnits"):UserPick("Millimeters")
  tavlo.control(form, "txtScale"):UserReplace("1")
  nextPage(form)
end)
tavlo.OnDialog("frm5Datasheets", function(form)
  local grid = tavlo.control(form, "MSFlexGrid1")
  sessions.AnswerInputBox("Storage Tanks")
  for _, typed in ipairs({{"Pump", "Equipment", "Equipment"}, {"Valve", "Valve", "Valves"},
                          {"Tank", "Equipment", "<New Datasheet>"}}) do
    local row = rowOf(grid, typed[1])
    choose(form, row, 1, "cmbType", "cmdDropType", typed[2])
    choose(form, row, 2, "cmbDS", "cmdDropDS", typed[3])
  end
  for r = 1, grid.Rows - 1 do
    say("types: %s | %s | %s", grid:TextMatrix(r, 0), grid:TextMatrix(r, 1), grid:TextMatrix(r, 2))
  end
  nextPage(form)
end)
tavlo.OnDialog("frm6Fields", function(form)
  local grid = tavlo.control(form, "MSFlexGrid1")
  local function assign(property, field)
    grid:UserClickCell(rowOf(grid, property), 1)
    tavlo.control(form, "cmdFields"):UserClick()
    tavlo.control(form, "cmbFields"):UserPick(field)
  end
  local function show(shape)
    for r = 1, grid.Rows - 1 do say("fields: %s %s -> %s", shape, grid:TextMatrix(r, 0), grid:TextMatrix(r, 1)) end
  end
  tavlo.control(form, "lstShapes"):UserClickItem("Pump")
  assign("CAPACITY", "Capacity")
  assign("SEALTYPE", "Description")
  show("Pump")
  sessions.AnswerInputBox("Description")
  tavlo.control(form, "lstShapes"):UserClickItem("Tank")
  assign("NOTE", "<New Field>")
  show("Tank")
  nextPage(form)
end)
tavlo.OnDialog("frm7Finish", function(form)
  tavlo.control(form, "txtFilename"):UserReplace("Plant Symbols")
  tavlo.control(form, "cmdFinish"):UserClick()
end)
tavlo.OnDialog("dlgCustDSCategorize", function(form)
  sessions.AnswerInputBox("Tanks")
  tavlo.control(form, "cmdNew"):UserClick()
  tavlo.control(form, "lstCombined"):UserClickItem("      Storage Tanks")
  tavlo.control(form, "cmbMove"):UserPick("Tanks")
  tavlo.control(form, "cmdOK"):UserClick()
end)
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Shape Conversion Wizard...")
tavlo.Idle()
-- The stencil the wizard saved is open again, its masters converted; the
-- import's untitled stencil is gone.
local stencil = app.Documents(projectFolder .. "/Plant Symbols.kxs")
for i = 1, stencil.Masters.Count do
  local master = stencil.Masters(i)
  parser.Data3 = master.Shapes(1).Data3
  say("master: %s, type %d, behaviour %d, datasheet %s", master.Name, parser.ShapeType, parser.Behavior,
      parser.DatasheetName)
end
local function openDocuments(when)
  local names = {}
  for i = 1, app.Documents.Count do names[#names + 1] = app.Documents(i).Name end
  say("open %s: %s", when, table.concat(names, ", "))
end
openDocuments("after the CAD conversion")

-- 2. Back in the window of "Unit 100", the pump of the stencil dropped on
--    it: a component.
local db = ole.GetObject("TavloKS6Database.CLedgery")
local function field(datasheet, guid, name)
  local _, _, _, _, value = db:GetFieldValue(datasheet, guid, name, "")
  return tostring(value)
end
window:Activate()
local pump = tavlo.DropMaster(window, stencil.Masters:ItemByName("Pump"), 3, 4)
tavlo.Idle()
describe("dropped", pump)
parser.Data3 = pump.Data3
local pumpGuid = parser.GUID
say("dropped record: Tag %s, Description %s", field("Equipment", pumpGuid, "Tag"),
    field("Equipment", pumpGuid, "Description"))

-- 3. A plain rectangle drawn on "Unit 100", selected, and the wizard run on
--    the selection: typed as equipment of "Equipment", no stencil kept.
local box = page:DrawRectangle(7, 1, 8, 2)
box.Text = "Filter"
window:ClearSelection()
window:SelectShape(box, 2)
tavlo.OnDialog("frm2Source", function(form)
  tavlo.control(form, "optSource", 2):UserClick()
  nextPage(form)
end)
tavlo.OnDialog("frm5Datasheets", function(form)
  local grid = tavlo.control(form, "MSFlexGrid1")
  for r = 1, grid.Rows - 1 do
    choose(form, r, 1, "cmbType", "cmdDropType", "Equipment")
    choose(form, r, 2, "cmbDS", "cmdDropDS", "Equipment")
    say("types: %s | %s | %s", grid:TextMatrix(r, 0), grid:TextMatrix(r, 1), grid:TextMatrix(r, 2))
  end
  nextPage(form)
end)
tavlo.OnDialog("frm6Fields", nextPage)
tavlo.OnDialog("frm7Finish", function(form)
  tavlo.control(form, "chkSave"):UserClick()
  tavlo.control(form, "cmdFinish"):UserClick()
end)
local shapes = page.Shapes.Count
local rectangle = box:Guid(1)
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Shape Conversion Wizard...")
tavlo.Idle()
local replaced = page.Shapes(page.Shapes.Count)
say("replaced: shapes %d before, %d after; the rectangle %s gone: %s", shapes, page.Shapes.Count, rectangle,
    tostring(not pcall(function() return page.Shapes:Item(rectangle) end)))
describe("replaced", replaced)
openDocuments("after the replacement")

-- 4. The Assign Datasheets Wizard on the project drawing "Unit 100": its
--    pump master goes to "Storage Tanks", and the placed pump follows.
tavlo.OnDialog("frm4Stencil", function(form)
  tavlo.control(form, "optStencil", 2):UserClick()
  tavlo.control(form, "cmbDrawingList"):UserPick("Unit 100")
  nextPage(form)
end)
tavlo.OnDialog("frm5Datasheets", function(form)
  local grid = tavlo.control(form, "MSFlexGrid1")
  choose(form, rowOf(grid, "Pump"), 2, "cmbDS", "cmdDropDS", "Storage Tanks")
  for r = 1, grid.Rows - 1 do
    say("assigned: %s | %s | %s", grid:TextMatrix(r, 0), grid:TextMatrix(r, 1), grid:TextMatrix(r, 2))
  end
  nextPage(form)
end)
tavlo.OnDialog("frm7Finish", function(form) tavlo.control(form, "cmdFinish"):UserClick() end)
app:ClickMenuItem(drawingMenus, "&Kesmar", "&Assign Datasheets Wizard...")
tavlo.Idle()
describe("moved", page.Shapes:Item(pumpGuid))
say("moved record: Tag %s, Description %s", field("Storage Tanks", pumpGuid, "Tag"),
    field("Storage Tanks", pumpGuid, "Description"))
-- Every message box of the three runs.
for _, text in ipairs(tavlo.Messages()) do say("message: %s", text) end
openDocuments("after the assignment")
say("current window after the assignment: %s, the user's own: %s", app.CurrentWindow.Document.Name,
    tostring(app.CurrentWindow == window))

-- The project closed from the menu, so that the checks read the database
-- as the solution left it; the host asks about the drawing and about the
-- form of "Storage Tanks", left open with the field shape of its new field,
-- and both are saved.
tavlo.OnMessage("Save changes to 'Unit 100.kxd'?", 6)
tavlo.OnMessage("Save changes to 'Storage Tanks.kxt'?", 6)
app:ClickMenuItem(drawingMenus, "&Kesmar", "C&lose Project")
say("project closed: %s", tostring(ole.GetObject("TavloKS6Database.cProject") == nil))
