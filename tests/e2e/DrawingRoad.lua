-- A new user's road through a small P&ID on a new project: the project's
-- information typed in Edit Project Information and shown by a new drawing
-- based on the sheet format "Title Block" (and its change at the next
-- write); a tank, a vessel and two pumps dropped; the drawing saved, closed
-- and opened; a calculated tag typed over (the message, Yes, Edit Tag
-- Number); 20 vessels dropped by one statement, as a macro's loop drops
-- them. Each step prints what came of it.
--   tavlo DrawingRoad.lua FOLDER
local folder = arg[1]
local sessions = dofile(arg[0]:match("^(.*)/") .. "/Sessions.lua")
local projectFolder = folder .. "/Plant"
local drawingMenus = 2

local function say(format, ...) print(string.format(format, ...)) end

sessions.NewProject(projectFolder .. "/Plant.kxd")
local unit = app.CurrentDocument
unit:SaveAs(projectFolder .. "/Unit 100.kxd")
local parser = ole.CreateObject("TavloKS6Database.CShapeParser")

-- The shapes of a page whose shape data is of a type, with their field names.
local function shapesOfType(page, type)
  local found = {}
  for i = 1, page.Shapes.Count do
    local shape = page.Shapes(i)
    parser.Data3 = shape.Data3
    if parser.ShapeType == type then found[#found + 1] = {shape = shape, field = parser.FieldName} end
  end
  return found
end

-- 1. Edit Project Information from the menu: the project's information
--    opens in run mode; a text is typed into the field through its control
--    and the window closed, which stores it.
local function editProjectInformation(field, text)
  app:ClickMenuItem(drawingMenus, "&Kesmar", "&Project Information", "&Edit Project Information")
  tavlo.Idle()
  local window = app.CurrentWindow
  local found = false
  for _, f in ipairs(shapesOfType(window.Page, 4)) do
    if f.field == field then
      window:SelectShape(f.shape, 256)
      found = true
    end
  end
  assert(found, "the project information shows no field " .. field)
  tavlo.Idle()
  local page = window.Page
  for i = 1, page.Shapes.Count do
    local control = page.Shapes(i).Object
    if control then control:UserType(text) end
  end
  window:UserClose()
  tavlo.Idle()
end
editProjectInformation("Client", "Northwind Chemicals")

-- 2. A new drawing based on "Title Block", made with the menu's New Project
--    Document > Drawing: its sheet fields show the project's information.
sessions.NewProjectDrawing("Unit 300", "Title Block")
tavlo.Idle()
local titled = app.CurrentWindow
local function titleBlock(title)
  local texts = {}
  for _, f in ipairs(shapesOfType(titled.Page, 6)) do
    texts[#texts + 1] = f.field .. " = " .. f.shape.Shapes:ByKey("FSV1").Text
  end
  say("title block (%s): %s", title, table.concat(texts, "; "))
end
titleBlock("new drawing")
-- The information changed while the drawing is open shows at once.
editProjectInformation("Client", "Contoso Refining")
titleBlock("after the change")
titled.Document:Save()

-- 3. On "Unit 100": a tank, a vessel and two pumps dropped by the user.
local stencil = app.Documents:OpenWithFlags(app.InstallFolder .. "Solutions/Kesmar/Stencils/Kesmar Equipment.kxs", 4)
local window
for i = 1, app.Windows.Count do
  if app.Windows(i).Document and app.Windows(i).Document.Name == "Unit 100.kxd" then window = app.Windows(i) end
end
window:Activate()
local function drop(name, x, y) return tavlo.DropMaster(window, stencil.Masters:ItemByName(name), x, y) end
local dropped = {}
for i, name in ipairs({"Tank", "Vessel", "Centrifugal Pump", "Centrifugal Pump"}) do
  dropped[i] = drop(name, 2 * i, 3)
  tavlo.Idle()
end
local guids = {}
for i, shape in ipairs(dropped) do
  parser.Data3 = shape.Data3
  guids[i] = parser.GUID
  say("dropped %s: %s", shape.Name, shape.Text)
end

-- 4. Saved, closed and opened again; the vessel's calculated tag typed over:
--    the message comes, Yes opens Edit Tag Number (cancelled), the tag stays.
window.Document:Save()
window.Document:Close()
tavlo.Idle()
app.Documents:Open(projectFolder .. "/Unit 100.kxd")
tavlo.Idle()
window = app.CurrentWindow
local vessel = window.Page.Shapes("*" .. guids[2])
local tag = vessel.Text
local editTag = 0
tavlo.OnMessage("This shape's tag number is a calculated value.", 6)
tavlo.OnDialog("frmEditTag", function(form)
  editTag = editTag + 1
  tavlo.control(form, "cmdCancel"):UserClick()
end)
tavlo.TypeText(vessel, "V-999")
tavlo.Idle()
say("typed over %s: text %s, Edit Tag opened %d", tag, vessel.Text, editTag)
-- The shape's own menu row opens it again.
tavlo.OnDialog("frmEditTag", function(form)
  editTag = editTag + 1
  tavlo.control(form, "cmdCancel"):UserClick()
end)
tavlo.PickShapeMenu(vessel, 1)
tavlo.Idle()
say("menu row: Edit Tag opened %d", editTag)

-- 5. Twenty vessels dropped by one statement, with no idle moment between.
local master = stencil.Masters:ItemByName("Vessel")
for i = 1, 20 do tavlo.DropMaster(window, master, 1 + (i % 10) * 0.8, 6 + (i // 10) * 2) end
tavlo.Idle()
local components = 0
for i = 1, window.Page.Shapes.Count do
  parser.Data3 = window.Page.Shapes(i).Data3
  if parser.DatasheetName == "Equipment" then components = components + 1 end
end
say("equipment shapes: %d", components)
window.Document:Save()
for _, text in ipairs(tavlo.Messages()) do say("Message: %s", text) end
