-- Two hosts on one project. The first makes the project, writes a component
-- through the open database and, with that work not saved yet, runs a second
-- host on the same project file; the second is refused with the database's
-- message and opens nothing; the drawing the first host has open opens
-- read-only there, telling who holds it, and its save is refused with the
-- file left as the first host saved it. The first then finds its work intact
-- and saves.
--   tavlo TwoHosts.lua first FOLDER TAVLO     (runs the second itself)
--   tavlo TwoHosts.lua second FOLDER
local phase, folder = arg[1], arg[2]
local projectFile = folder .. "/Shared/Shared.kxd"
local drawing = folder .. "/Shared/Unit 100.kxd"
local sessions = dofile(arg[0]:match("^(.*)/") .. "/Sessions.lua")

local function quoted(text) return "'" .. text:gsub("'", "'\\''") .. "'" end

if phase == "first" then
  sessions.NewProject(projectFile)
  local unit = app.CurrentDocument  -- the project's first drawing
  unit:SaveAs(drawing)
  local db = assert(ole.GetObject("TavloKS6Database.CLedgery"), "no project database is open")
  assert(db:AddRecord("Equipment", "{E-100}", "Unit 100.kxd", "Page-1", false), "the component was not added")

  local second = string.format("%s %s second %s", quoted(arg[3]), quoted(arg[0]), quoted(folder))
  assert(os.execute(second), "the second host failed")

  local found = db:IsComplete("Equipment", "{E-100}", false)
  assert(found, "the first host lost its component")
  unit:Save()
  tavlo.RunAddon("Kesmar", "/CMD=4023")
  print("first host: saved, messages " .. #tavlo.Messages())
else
  tavlo.OnMessage("Database file is locked or Read-only.", 1)
  tavlo.OnMessage("is open in another session", 1)  -- the project file and the drawing
  app.Documents:Open(projectFile)
  assert(ole.GetObject("TavloKS6Database.cProject") == nil, "the second host opened the project")
  assert(ole.GetObject("TavloKS6Database.CLedgery") == nil, "the second host opened the database")
  -- The first host's drawing: read-only here, and never saved over.
  local function bytes(path)
    local file = assert(io.open(path, "rb"))
    local text = file:read("a")
    file:close()
    return text
  end
  local before = bytes(drawing)
  local unit = app.Documents:Open(drawing)
  assert(unit.ReadOnly, "the drawing of the other session opened for writing")
  unit.Pages:Add()
  local saved, why = pcall(function() unit:Save() end)
  assert(not saved, "the drawing of the other session was saved over")
  assert(bytes(drawing) == before, "the refused save changed the drawing")
  print("second host: save refused: " .. tostring(why))
  for _, text in ipairs(tavlo.Messages()) do print("second host: " .. text) end
end
