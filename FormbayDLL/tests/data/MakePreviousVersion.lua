-- Writes the documents the migration tests start from: a stencil and a
-- drawing made by the previous version of the solution, with version-5
-- shape data strings (":", "," and ";") and the rows, sub-shapes and
-- formats that version gave its shapes.
--
--   tavlo MakePreviousVersion.lua OUTPUT-FOLDER
--
-- "Previous Version.kxs" holds the master "Old Tank"; "Previous
-- Version.kxd" holds on its page the shapes named below and a pipeline
-- placed from the drawing's own master "Old Line".

local output = arg[1] or "."
if output:sub(-1) ~= "/" then output = output .. "/" end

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

-- A pipeline placed from the drawing's own master.
local stroke = page:DrawLine(0, 0, 1, 0)
stroke.Name = "Old Line"
stroke.Data3 = PIPELINE
stroke:InsertRow(240, 0, 0)
write(stroke, {{240, 0, 0, '"Hide Tag"'}})
local line = drawing:AddMasterFrom(stroke)
stroke:Delete()
local placed = page:Place(line, 3, 3)
placed.Name = "Line"
drawing:SaveAs(output .. "Previous Version.kxd")

-- The stencil, its master drawn on a scratch page.
local stencil = app.Documents:Add("kxs")
local scratch = app.Documents:Add("kxd")
local tank = oldShape(app.CurrentWindow, "Old Tank", {})
stencil:AddMasterFrom(tank)
scratch:Close()
stencil:SaveAs(output .. "Previous Version.kxs")
print("Previous Version.kxd, Previous Version.kxs")
