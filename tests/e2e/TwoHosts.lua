-- Two hosts on one project. The first makes the project, writes a component
-- through the open database and, with that work not saved yet, runs a second
-- host on the same project file; the second is refused with the database's
-- message and opens nothing. The first then finds its work intact and saves.
--   tavlo TwoHosts.lua first FOLDER TAVLO SCRIPT
--   tavlo TwoHosts.lua second FOLDER
local phase, folder = arg[1], arg[2]
local projectFile = folder .. "/Shared/Shared.kxd"
local drawing = folder .. "/Shared/Unit 100.kxd"

local function quoted(text) return "'" .. text:gsub("'", "'\\''") .. "'" end

if phase == "first" then
  local tavloFile, script = arg[3], arg[4]
  tavlo.OnDialog("dlgNewProject", function(form)
    tavlo.control(form, "txtFile"):UserReplace(projectFile)
    tavlo.control(form, "cmdOK"):UserClick()
  end)
  app.Documents:Add(app.InstallFolder .. "Solutions/Kesmar/Kesmar.kxt")
  local unit = app.CurrentDocument
  unit:SaveAs(drawing)
  local db = assert(ole.GetObject("TavloKS6Database.CLedgery"), "no project database is open")
  assert(db:AddRecord("Equipment", "{E-100}", "Unit 100.kxd", "Page-1", false), "the component was not added")

  local second = string.format("%s %s second %s", quoted(tavloFile), quoted(script), quoted(folder))
  assert(os.execute(second), "the second host failed")

  local found = db:IsComplete("Equipment", "{E-100}", false)
  assert(found, "the first host lost its component")
  unit:Save()
  tavlo.RunAddon("Kesmar", "/CMD=4023")
  print("first host: saved, messages " .. #tavlo.Messages())
else
  tavlo.OnMessage("Database file is locked or Read-only.", 1)
  app.Documents:Open(projectFile)
  assert(ole.GetObject("TavloKS6Database.cProject") == nil, "the second host opened the project")
  assert(ole.GetObject("TavloKS6Database.CLedgery") == nil, "the second host opened the database")
  for _, text in ipairs(tavlo.Messages()) do print("second host: " .. text) end
end
