-- Writes the documents the migration tests start from: a stencil and a
-- drawing made by the previous version of the solution, with version-5
-- shape data strings (":", "," and ";") and the rows, sub-shapes and
-- formats that version gave its shapes.
--
--   tavlo MakePreviousVersion.lua OUTPUT-FOLDER [COUNT]
--
-- With a COUNT it writes only "Previous Version COUNT.kxd", a drawing of
-- COUNT previous-version shapes for the migration benchmark: each with its
-- text sub-shape and association handle, laid out on a grid, and a tenth
-- of them tied in pairs by group id.
--
-- "Previous Version.kxs" holds the master "Old Tank", "Previous
-- Symbols.kxs" the pump "Old Pump" and the pipeline "Old Process Line";
-- "Previous Version.kxd" holds on its page the shapes named below and a
-- pipeline placed from the drawing's own master "Old Line". "Previous Assemblies.kxd"
-- has two pages: on "Unit 1" the shapes "Tank A" and "Tank B" tied by
-- group id "7" and "Tank C" with "0", on "Unit 2" "Tank D" with "7"
-- again; its own stencil holds the version-5 masters "Old Pump" and
-- "Locked Pump" (attribute bits set) and "Old Line", placed on "Unit 1".

local output = arg[1] or "."
if output:sub(-1) ~= "/" then output = output .. "/" end
local count = arg[2] and math.tointeger(tonumber(arg[2]))
if arg[2] and (not count or count < 1) then
  error("The shape count must be a whole number of 1 or more: " .. arg[2])
end

local EQUIPMENT = "PID5:1,0,0,Equipment,Equipment:::"
local PIPELINE = "PID5:1,1,0,Pipelines,Pipelines:::"

local function array(values)
  local a = ole.array(1, #values)
  for i, v in ipairs(values) do a[i] = v end
  return a
end

-- Writes formulas: a list of {section, row, cell, formula}.
local function write(shape, cells)
  local addresses, formulas = {}, {}
  for _, c in ipairs(cells) do
    addresses[#addresses + 1] = c[1]
    addresses[#addresses + 1] = c[2]
    addresses[#addresses + 1] = c[3]
    formulas[#formulas + 1] = c[4]
  end
  shape:WriteFormulas(array(addresses), array(formulas), 10)
end

local function group(window, shapes)
  local selection = window.Selection
  selection:Clear()
  for _, s in ipairs(shapes) do selection:AddShape(s) end
  return selection:MakeGroup()
end

-- A shape of the previous version: "Body", "Text" (its text and character
-- formats, its pin placed by `textPin`, or by a control of the shape when
-- `textControl` names one) and "Association" (line formats of its own);
-- the association handle in control row 0 and a text handle in row 1, with
-- the solution's tips; "User._AssocRow" (`assocRow`, none when false) and
-- "User._ShowAssocLine"; the solution's menu row; the "Association"
-- connection row; an extra character and paragraph row; membership of the
-- page's second layer.
local function oldShape(window, name, facts)
  local page = window.Page
  local body = page:DrawRectangle(1, 1, 2, 2)
  body.Name = "Body"
  local text = page:DrawRectangle(1.2, 1.2, 1.8, 1.4)
  text.Name = "Text"
  text.Text = "P-101"
  write(text, {{3, 0, 7, "10 pt"}, {3, 0, 1, "4"}})
  local association = page:DrawRectangle(1, 1, 1.5, 1.5)
  association.Name = "Association"
  write(association, {{1, 2, 0, facts.lineWeight or "2 pt"}, {1, 2, 1, facts.lineColor or "3"},
                      {1, 2, 2, facts.linePattern or "1"}})
  local shape = group(window, {body, text, association})
  shape.Name = name
  shape.Data3 = facts.data3 or EQUIPMENT
  shape:InsertRow(9, 0, 0)
  shape:InsertRow(9, 1, 0)
  write(shape, {{9, 0, 0, "0.1 in"}, {9, 0, 1, "0.2 in"},
                {9, 0, 8, '"Glue handle to another shape to form an Association"'},
                {9, 1, 0, "0.7 in"}, {9, 1, 1, "0.9 in"}, {9, 1, 8, '"Reposition Text"'}})
  if facts.textControl then
    write(text, {{1, 1, 0, "Sheet." .. shape.Number .. "!" .. facts.textControl}})
  end
  if facts.assocRow ~= false then
    local row = shape:InsertNamedRow(242, "_AssocRow", 0)
    write(shape, {{242, row, 0, facts.assocRow or "1"}})
  end
  local show = shape:InsertNamedRow(242, "_ShowAssocLine", 0)
  write(shape, {{242, show, 0, "1"}})
  shape:InsertRow(240, 0, 0)
  write(shape, {{240, 0, 0, '"_Hide Tag"'}})
  shape:InsertNamedRow(7, "Association", 0)
  shape:InsertRow(3, 1, 0)
  shape:InsertRow(4, 1, 0)
  if page.Layers.Count >= 2 then page.Layers:Item(2):Include(shape, 0) end
  return shape
end

local function member(group) return "PID5:1,0," .. group .. ",Equipment,Equipment:::" end

-- The large drawing: shape i at column i % 50, row i // 50; every tenth
-- shape shares its group id with the tenth after or before it.
if count then
  local large = app.Documents:Add("kxd")
  local on = app.CurrentWindow
  on.Page.Layers:Add("Equipment")
  on.Page.Layers:Add("Old")
  for i = 1, count do
    local facts = {}
    if i % 10 == 0 then facts.data3 = member(tostring((i + 10) // 20)) end
    local shape = oldShape(on, "Tank " .. i, facts)
    write(shape, {{1, 1, 0, tostring(1.5 + (i % 50) * 1.5) .. " in"},
                  {1, 1, 1, tostring(1.5 + (i // 50) * 1.5) .. " in"}})
  end
  local name = "Previous Version " .. count .. ".kxd"
  large:SaveAs(output .. name)
  print(name)
  return
end

-- The drawing.
local drawing = app.Documents:Add("kxd")
local window = app.CurrentWindow
local page = window.Page
page.Layers:Add("Equipment")
page.Layers:Add("Old")
oldShape(window, "Free Text", {})
oldShape(window, "Placed Text", {textControl = "Controls.X2"})
oldShape(window, "No Number", {textControl = "Controls.X"})
oldShape(window, "Missing Control", {assocRow = "5"})
oldShape(window, "No Association Row", {assocRow = false})
oldShape(window, "Plain Line", {lineWeight = "=0.24 pt", lineColor = "2", linePattern = "9"})
local field = page:DrawRectangle(5, 5, 6, 5.5)
field.Name = "Field"
field.Data3 = "PID5:4,100,Size,,0,:Valves:"
local current = page:DrawRectangle(6, 6, 7, 7)
current.Name = "Current"
current.Data3 = "PID6\6" .. "1\5" .. "0\5" .. "Equipment\5" .. "Equipment\6\6\6"

-- A pipeline of the previous version drawn on a page: a line with the
-- solution's menu row.
local function oldLine(on, name)
  local stroke = on:DrawLine(0, 0, 1, 0)
  stroke.Name = name
  stroke.Data3 = PIPELINE
  stroke:InsertRow(240, 0, 0)
  write(stroke, {{240, 0, 0, '"Hide Tag"'}})
  return stroke
end

-- A pipeline "Line" placed on the page from the document's own master "Old Line".
local function placedPipeline(document, on)
  local stroke = oldLine(on, "Old Line")
  local line = document:AddMasterFrom(stroke)
  stroke:Delete()
  on:Place(line, 3, 3).Name = "Line"
end
placedPipeline(drawing, page)
drawing:SaveAs(output .. "Previous Version.kxd")

-- The two-page drawing with its assemblies and masters.
local assemblies = app.Documents:Add("kxd")
local unit1 = app.CurrentWindow
unit1.Page.Name = "Unit 1"
unit1.Page.Layers:Add("Equipment")
unit1.Page.Layers:Add("Old")
oldShape(unit1, "Tank A", {data3 = member("7")})
oldShape(unit1, "Tank B", {data3 = member("7"), textControl = "Controls.X2"})
oldShape(unit1, "Tank C", {data3 = member("0")})
local pump = oldShape(unit1, "Old Pump", {})
assemblies:AddMasterFrom(pump)
pump:Delete()
local locked = oldShape(unit1, "Locked Pump", {})
assemblies:AddMasterFrom(locked).Attributes = 1
locked:Delete()
placedPipeline(assemblies, unit1.Page)
local page2 = assemblies.Pages:Add()
page2.Name = "Unit 2"
page2.Layers:Add("Equipment")
page2.Layers:Add("Old")
oldShape(page2:ShowInWindow(), "Tank D", {data3 = member("7")})
assemblies:SaveAs(output .. "Previous Assemblies.kxd")

-- The stencil, its master drawn on a scratch page.
local stencil = app.Documents:Add("kxs")
local scratch = app.Documents:Add("kxd")
local tank = oldShape(app.CurrentWindow, "Old Tank", {})
stencil:AddMasterFrom(tank)
scratch:Close()
stencil:SaveAs(output .. "Previous Version.kxs")

-- The stencil a user kept from the previous version, opened beside a
-- drawing in the main job: a pump and a process line.
local symbols = app.Documents:Add("kxs")
local sketch = app.Documents:Add("kxd")
symbols:AddMasterFrom(oldShape(app.CurrentWindow, "Old Pump", {}))
symbols:AddMasterFrom(oldLine(app.CurrentWindow.Page, "Old Process Line"))
sketch:Close()
symbols:SaveAs(output .. "Previous Symbols.kxs")
print("Previous Version.kxd, Previous Assemblies.kxd, Previous Version.kxs, Previous Symbols.kxs")
