-- A host that kills the solution and a second host that opens the project
-- again: what was saved is all there, what was not saved is not.
--   tavlo KillRestart.lua make|check FOLDER
local phase, folder = arg[1], arg[2]
local projectFile = folder .. "/Killed/Killed.kxd"
local drawing = folder .. "/Killed/Unit 100.kxd"
local sessions = dofile(arg[0]:match("^(.*)/") .. "/Sessions.lua")

local function project() return assert(ole.GetObject("TavloKS6Database.cProject"), "no project is open") end

local function drawings()
  local names, list = {}, project():GetDrawingList()
  for i = list:LBound(), list:UBound() do names[#names + 1] = list[i] end
  return table.concat(names, ",")
end

if phase == "make" then
  sessions.NewProject(projectFile)
  local unit = app.CurrentDocument  -- the project's first drawing
  unit:SaveAs(drawing)
  unit.Pages:Add()  -- a change that is never saved
  tavlo.KillAddons()
  assert(ole.GetObject("TavloKS6Database.cProject") == nil, "the killed system left its project behind")
  print("killed with drawings " .. tostring(unit.Pages.Count) .. " pages unsaved")
else
  -- The killed session never closed the database: it is recovered, and says so.
  tavlo.OnMessage("Recovering data from last saved versions.", 1)
  app.Documents:Open(projectFile)
  assert(drawings() == "Unit 100", "drawings after the restart: " .. drawings())
  local unit = app.Documents:Open(drawing)
  assert(unit.Pages.Count == 1, "the unsaved page came back")
  print("restarted: " .. project().ProjectName .. " with " .. drawings())
  tavlo.RunAddon("Kesmar", "/CMD=4023")
end
