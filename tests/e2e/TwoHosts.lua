-- Two hosts on one project. The first makes the project, saves the drawing
-- "Unit 200" with three vessels and closes it, writes a component through the
-- open database and, with that work not saved yet, runs a second host on the
-- same project file; the second is refused with the database's message and
-- opens nothing; the drawing the first host has open opens read-only there,
-- telling who holds it, and its save is refused with the file left as the
-- first host saved it. A third host opens "Unit 200" alone, a drawing of the
-- held project that no window of the first shows: read-only, the holder
-- named, its save refused, the vessels kept. The first then finds its work
-- intact, saves, and opens "Unit 200" to work on.
--   tavlo TwoHosts.lua first FOLDER TAVLO     (runs the others itself)
--   tavlo TwoHosts.lua second FOLDER
--   tavlo TwoHosts.lua alone FOLDER
local phase, folder = arg[1], arg[2]
local projectFile = folder .. "/Shared/Shared.kxd"
local drawing = folder .. "/Shared/Unit 100.kxd"
local unit200 = folder .. "/Shared/Unit 200.kxd"
local sessions = dofile(arg[0]:match("^(.*)/") .. "/Sessions.lua")

local function quoted(text) return "'" .. text:gsub("'", "'\\''") .. "'" end
local function bytes(path)
  local file = assert(io.open(path, "rb"))
  local text = file:read("a")
  file:close()
  return text
end
local function exists(path)
  local file = io.open(path, "rb")
  if file then file:close() end
  return file ~= nil
end

-- The vessels of a drawing's first page, by their GUIDs.
local function vessels(document)
  local parser = ole.CreateObject("TavloKS6Database.CShapeParser")
  local shapes = document.Pages:Item(1).Shapes
  local found = {}
  for i = 1, shapes.Count do
    local shape = shapes:Item(i)
    if shape.Master and shape.Master.Name == "Vessel" then
      parser.Data3 = shape.Data3
      found[#found + 1] = parser.GUID
    end
  end
  table.sort(found)
  return table.concat(found, " ")
end

if phase == "first" then
  sessions.NewProject(projectFile)
  local unit = app.CurrentDocument  -- the project's first drawing
  unit:SaveAs(drawing)
  local db = assert(ole.GetObject("TavloKS6Database.CLedgery"), "no project database is open")
  print("first host: holder " .. bytes(folder .. "/Shared/Shared.mdb-lock"))

  -- "Unit 200", made from the menu, three vessels dropped on it, saved and closed.
  sessions.NewProjectDrawing("Unit 200")
  tavlo.Idle()
  local window = app.CurrentWindow
  local stencil = app.Documents:OpenWithFlags(app.InstallFolder .. "Solutions/Kesmar/Stencils/Kesmar Equipment.kxs", 4)
  window:Activate()
  for i = 1, 3 do
    tavlo.DropMaster(window, stencil.Masters:ItemByName("Vessel"), 2 * i, 4)
    tavlo.Idle()
  end
  local second200 = window.Document
  assert(not second200.ReadOnly, "the project's own drawing opened read-only")
  second200:Save()
  print("first host: Unit 200 vessels " .. vessels(second200))
  second200:Close()
  tavlo.Idle()

  assert(db:AddRecord("Equipment", "{E-100}", "Unit 100.kxd", "Page-1", false), "the component was not added")
  for _, other in ipairs({"second", "alone"}) do
    local command = string.format("%s %s %s %s", quoted(arg[3]), quoted(arg[0]), other, quoted(folder))
    assert(os.execute(command), "the " .. other .. " host failed")
  end

  local found = db:IsComplete("Equipment", "{E-100}", false)
  assert(found, "the first host lost its component")
  unit:Save()
  -- Its own drawing that the others could not save: this session works on it.
  local again = app.Documents:Open(unit200)
  tavlo.Idle()
  print("first host: Unit 200 again, read-only " .. tostring(again.ReadOnly) .. ", vessels " .. vessels(again))
  again.Pages:Add()
  again:Save()
  again:Close()
  tavlo.RunAddon("Kesmar", "/CMD=4023")
  print("first host: saved, messages " .. #tavlo.Messages())
elseif phase == "second" then
  tavlo.OnMessage("Database file is locked or Read-only.", 1)
  tavlo.OnMessage("is open in another session", 1)  -- the project file and the drawing
  app.Documents:Open(projectFile)
  assert(ole.GetObject("TavloKS6Database.cProject") == nil, "the second host opened the project")
  assert(ole.GetObject("TavloKS6Database.CLedgery") == nil, "the second host opened the database")
  -- The first host's drawing: read-only here, and never saved over.
  local before = bytes(drawing)
  local unit = app.Documents:Open(drawing)
  assert(unit.ReadOnly, "the drawing of the other session opened for writing")
  unit.Pages:Add()
  local saved, why = pcall(function() unit:Save() end)
  assert(not saved, "the drawing of the other session was saved over")
  assert(bytes(drawing) == before, "the refused save changed the drawing")
  print("second host: save refused: " .. tostring(why))
  for _, text in ipairs(tavlo.Messages()) do print("second host: " .. text) end
else
  -- A drawing of the held project, opened by itself: the vessels deleted
  -- and the drawing saved, in place and under another name beside it.
  tavlo.OnMessage("is open in another session", 1)
  local before = bytes(unit200)
  local unit = app.Documents:Open(unit200)
  assert(unit.ReadOnly, "a drawing of the held project opened for writing")
  local shapes = unit.Pages:Item(1).Shapes
  for i = shapes.Count, 1, -1 do shapes:Item(i):Delete() end
  local copy = folder .. "/Shared/Unit 200 copy.kxd"
  for what, save in pairs({save = function() unit:Save() end, ["save as"] = function() unit:SaveAs(copy) end}) do
    local saved, why = pcall(save)
    assert(not saved, "the " .. what .. " into the held project went through")
    print("alone host: " .. what .. " refused: " .. tostring(why))
  end
  assert(bytes(unit200) == before, "the refused save changed the drawing")
  assert(not exists(copy), "the refused save as left a file")
  for _, text in ipairs(tavlo.Messages()) do print("alone host: " .. text) end
end
