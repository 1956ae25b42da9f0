-- Builds the P&ID stencils of the solution through the host's object model,
-- as the shape conversion leaves its masters: for each master of a stencil
-- source, the symbol is drawn on a scratch page and grouped; the group gets
-- its type's rows in the row builder's order and its cell table in one bulk
-- write (both from the type's fragment), its shape data string, its custom
-- properties and the host cells the drawing model reads; it becomes a
-- master, whose page sheet gets the page-wide switch that hides all tags.
--
--   tavlo --install INSTALL-FOLDER BuildStencils.lua [OUTPUT-FOLDER [STENCIL]]
--
-- The stencils (or only the one named STENCIL) are saved into OUTPUT-FOLDER,
-- by default the install folder's "Solutions/Kesmar/Stencils/". A source, fragment, row or formula that does
-- not do fails the build with the file and the fault; a stencil is saved
-- whole or not at all.

local here = arg[0]:match("^(.*)/[^/]*$") or "."
local output = arg[1] or (app.InstallFolder .. "Solutions/Kesmar/Stencils/")
if output:sub(-1) ~= "/" then output = output .. "/" end

local stencils = {"Kesmar Equipment", "Kesmar Valves", "Kesmar Instruments", "Kesmar Lines", "Kesmar Annotations",
                  "Datasheet", "Sheet Format", "List"}

-- Each type: its fragment, the shape data it states (shape type, behaviour),
-- whether it names a datasheet and maps properties, whether it is a line,
-- and the host's placing code ObjType (1 placeable, 0 on a line, 2 a line).
local types = {
  Equipment = {shapeType = 1, behavior = 0, process = true, objType = 1},
  Pipeline = {shapeType = 1, behavior = 1, process = true, objType = 2, line = true},
  Valve = {shapeType = 1, behavior = 2, process = true, objType = 0},
  Instrument = {shapeType = 1, behavior = 3, process = true, objType = 0},
  SignalLine = {shapeType = 3, behavior = 1, objType = 2, line = true},
  Annotation = {shapeType = 3, behavior = 3, objType = 0},
  Label = {shapeType = 2, behavior = 3, objType = 0},
  DatasheetField = {shapeType = 4, behavior = 0, objType = 1},
  SheetField = {shapeType = 6, behavior = 0, objType = 1},
  -- A list heading: a line from (0, 0) to (0.5, 0), stood upright across its column when placed.
  ListField = {shapeType = 5, behavior = 0, objType = 2, line = true, ends = {0, 0, 0.5, 0}},
}

-- Sections whose rows every shape has: the cell table writes into them, nothing is inserted.
local ownSections = {["1"] = true, ["3"] = true, ["4"] = true}

local function fail(where, fault) error(where .. ": " .. tostring(fault), 0) end

-- Runs a step; a failure names the source and what was being done.
local function step(where, f, ...)
  local ok, result = pcall(f, ...)
  if not ok then fail(where, result) end
  return result
end

local function number(element, name, where)
  local value = tonumber(element.attributes[name])
  if value == nil then fail(where, "<" .. element.name .. "> needs a number in \"" .. name .. "\"") end
  return value
end

local function text(element, name, where)
  local value = element.attributes[name]
  if value == nil or value == "" then fail(where, "<" .. element.name .. "> needs \"" .. name .. "\"") end
  return value
end

local function array(values)
  local a = ole.array(1, #values)
  for i, v in ipairs(values) do a[i] = v end
  return a
end

-- A type's fragment: its sections as they are listed, each row with its cells.
local fragments = {}
local function fragment(typeName)
  if fragments[typeName] then return fragments[typeName] end
  local path = here .. "/fragments/" .. typeName .. ".xml"
  local sheet = tavlo.ReadXml(path)
  if sheet.name ~= "sheet" then fail(path, "the root element is <" .. sheet.name .. ">, not <sheet>") end
  local sections = {}
  for _, section in ipairs(sheet.children) do
    if section.name ~= "section" then fail(path, "<" .. section.name .. "> where a <section> belongs") end
    local s = {n = section.attributes.n, rows = {}}
    number(section, "n", path)
    for _, row in ipairs(section.children) do
      local r = {i = number(row, "i", path), name = row.attributes.name, tag = tonumber(row.attributes.tag or "0"),
                 cells = {}}
      for _, cell in ipairs(row.children) do
        if cell.name ~= "cell" or cell.attributes.f == nil then fail(path, "a row holds a cell without a formula") end
        r.cells[#r.cells + 1] = {c = number(cell, "c", path), f = cell.attributes.f}
      end
      s.rows[#s.rows + 1] = r
    end
    sections[#sections + 1] = s
  end
  fragments[typeName] = {path = path, sections = sections}
  return fragments[typeName]
end

-- The rows of the type's builder, in its order; a named row must land where
-- the fragment says.
local function addRows(group, frag, where)
  for _, s in ipairs(frag.sections) do
    local n = tonumber(s.n)
    if not ownSections[s.n] then
      if n == 10 then step(where, group.AppendSection, group, 10) end
      for _, r in ipairs(s.rows) do
        if r.name then
          local at = step(where, group.InsertNamedRow, group, n, r.name, 0)
          if at ~= r.i then
            fail(frag.path, "the row \"" .. r.name .. "\" of section " .. s.n .. " came at " .. at .. ", not " .. r.i)
          end
        else
          step(where, group.InsertRow, group, n, r.i, r.tag)
        end
      end
    end
  end
end

-- The cell table, in one bulk write.
local function writeCells(group, frag, where)
  local addresses, formulas = {}, {}
  for _, s in ipairs(frag.sections) do
    for _, r in ipairs(s.rows) do
      for _, cell in ipairs(r.cells) do
        addresses[#addresses + 1] = tonumber(s.n)
        addresses[#addresses + 1] = r.i
        addresses[#addresses + 1] = cell.c
        formulas[#formulas + 1] = cell.f
      end
    end
  end
  step(where, group.WriteFormulas, group, array(addresses), array(formulas), 10)
end

local function quoted(value) return '"' .. value:gsub('"', '""') .. '"' end

-- The sub-shapes of a master: rectangles, lines, and shapes drawn by geometry rows.
local function drawSymbol(page, master, where)
  local shapes = {}
  for _, part in ipairs(master.children) do
    local shape
    if part.name == "rectangle" or part.name == "shape" then
      shape = step(where, page.DrawRectangle, page, number(part, "x1", where), number(part, "y1", where),
                   number(part, "x2", where), number(part, "y2", where))
    elseif part.name == "line" then
      shape = step(where, page.DrawLine, page, number(part, "x1", where), number(part, "y1", where),
                   number(part, "x2", where), number(part, "y2", where))
    end
    if part.name == "shape" then
      step(where, shape.AppendSection, shape, 10)
      step(where, shape.InsertRow, shape, 10, 0, 0)
      local addresses, formulas = {}, {}
      for i, row in ipairs(part.children) do
        step(where, shape.InsertRow, shape, 10, i, number(row, "kind", where))
        for c, name in ipairs({"x", "y", "a", "b", "c", "d"}) do
          if row.attributes[name] then
            addresses[#addresses + 1] = 10
            addresses[#addresses + 1] = i
            addresses[#addresses + 1] = c - 1
            formulas[#formulas + 1] = row.attributes[name]
          end
        end
      end
      step(where, shape.WriteFormulas, shape, array(addresses), array(formulas), 10)
    end
    if shape then
      -- Sub-shapes the system finds by name (the parts of a datasheet's field shape).
      if part.attributes.name then shape.Name = part.attributes.name end
      if part.attributes.pattern then
        step(where, shape.WriteFormulas, shape, array({1, 2, 2}), array({part.attributes.pattern}), 10)  -- LinePattern
      end
      shapes[#shapes + 1] = shape
    elseif part.name ~= "property" then
      fail(where, "<" .. part.name .. "> is not a part of a master")
    end
  end
  if #shapes == 0 then fail(where, "the master draws nothing") end
  return shapes
end

-- Custom properties (label, type, format, value), mapped to datasheet fields.
local function addProperties(group, master, where)
  local props, fields = {}, {}
  for _, part in ipairs(master.children) do
    if part.name == "property" then
      local name = text(part, "name", where)
      local row = step(where, group.InsertNamedRow, group, 243, name, 0)
      local value = part.attributes.value or ""
      local kind = number(part, "type", where)
      step(where, group.WriteFormulas, group, array({243, row, 0, 243, row, 2, 243, row, 3, 243, row, 5}),
           array({kind == 2 and (value ~= "" and value or "0") or quoted(value), quoted(text(part, "label", where)),
                  quoted(part.attributes.format or ""), tostring(kind)}), 10)
      props[#props + 1] = name
      fields[#fields + 1] = text(part, "field", where)
    end
  end
  return props, fields
end

local function clearSubShapeData(shape)
  local subs = shape.Shapes
  for i = 1, subs.Count do
    local sub = subs:Item(i)
    sub.Data3 = ""
    clearSubShapeData(sub)
  end
end

local function writeShapeData(group, kind, master, props, fields, where)
  local parser = ole.CreateObject("TavloKS6Database.CShapeParser")
  parser.ShapeType = kind.shapeType
  parser.Behavior = kind.behavior
  if kind.process then
    parser.DatasheetName = text(master, "datasheet", where)
    if #fields > 0 then
      parser.MappedFields = array(fields)
      parser.MappedCustProps = array(props)
    end
  end
  group.Data3 = parser.Data3
  clearSubShapeData(group)
end

-- The page-wide switch that hides every tag on the master's page.
local function addPageRow(master, where)
  local window = step(where, master.OpenDrawingWindow, master)
  local sheet = window.Page.OwnSheet
  -- A new master's page has no user rows yet: the row is made, not looked for.
  local row = step(where, sheet.InsertNamedRow, sheet, 242, "_HideTag", 0)
  step(where, sheet.WriteFormulas, sheet, array({242, row, 0, 242, row, 1}),
       array({"0", quoted("Show or hide all the tags on the page.")}), 10)
  window:Close()
end

local function buildMaster(stencil, scratch, window, master, source)
  local name = text(master, "name", source)
  local where = source .. ": master \"" .. name .. "\""
  local kind = types[text(master, "type", where)]
  if kind == nil then fail(where, "there is no type \"" .. master.attributes.type .. "\"") end
  local frag = fragment(master.attributes.type)

  local page = scratch.Pages:Item(1)
  local shapes = drawSymbol(page, master, where)
  local selection = window.Selection
  selection:Clear()
  for _, shape in ipairs(shapes) do selection:AddShape(shape) end
  local group = step(where, selection.MakeGroup, selection)
  group.Name = name
  group.OneDimensional = kind.line == true

  -- What the fragment asks of the host fails naming the fragment too.
  local fromFragment = frag.path .. ", for " .. where
  addRows(group, frag, fromFragment)
  writeCells(group, frag, fromFragment)
  if kind.line then
    local ends = kind.ends or {0, 1, 1, 0}
    step(where, group.MoveBegin, group, ends[1], ends[2])
    step(where, group.MoveEnd, group, ends[3], ends[4])
    if not kind.ends then
      -- A P&ID line's own path, from its begin to its end wherever they go:
      -- the drawing model reads its segments from it.
      step(where, group.AppendSection, group, 10)
      step(where, group.InsertRow, group, 10, 0, 0)
      step(where, group.InsertRow, group, 10, 1, 138)  -- move to
      step(where, group.InsertRow, group, 10, 2, 139)  -- line to
      step(where, group.WriteFormulas, group, array({10, 1, 0, 10, 1, 1, 10, 2, 0, 10, 2, 1}),
           array({"0", "LocPinY", "Width", "LocPinY"}), 10)
    end
  end
  step(where, group.WriteFormulas, group, array({1, 17, 11}), array({tostring(kind.objType)}), 10)  -- ObjType
  local props, fields = addProperties(group, master, where)
  if #props > 0 and not kind.process then fail(where, "only process shapes map properties to fields") end
  writeShapeData(group, kind, master, props, fields, where)

  local made = step(where, stencil.AddMasterFrom, stencil, group)
  addPageRow(made, where)
  group:Delete()
end

local function buildStencil(name)
  local source = here .. "/sources/" .. name .. ".xml"
  local root = tavlo.ReadXml(source)
  if root.name ~= "stencil" or root.attributes.name ~= name then
    fail(source, "the root element is not <stencil name=\"" .. name .. "\">")
  end
  local stencil = app.Documents:Add("kxs")
  local scratch = app.Documents:Add("kxd")
  local window = app.CurrentWindow
  local ok, err = pcall(function()
    for _, master in ipairs(root.children) do
      if master.name ~= "master" then fail(source, "<" .. master.name .. "> where a <master> belongs") end
      buildMaster(stencil, scratch, window, master, source)
    end
    step(source, stencil.SaveAs, stencil, output .. name .. ".kxs")
  end)
  scratch:Close()
  stencil:Close()
  if not ok then error(err, 0) end
  print(string.format("%s.kxs: %d masters", name, #root.children))
end

os.execute(string.format("mkdir -p '%s'", output:gsub("'", "'\\''")))
local only = arg[2]
for _, name in ipairs(stencils) do
  if only == nil or only == name then buildStencil(name) end
end
