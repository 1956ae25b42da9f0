-- New components on a new project, as a user makes them: a tank, a vessel
-- and two pumps dropped from the shipped stencil one after the other, the
-- second pump copied and pasted, and a pump of the previous version's
-- stencil dropped and migrated as it lands. Each prints its shape's text;
-- the checks read the records and the counters with sqlite3.
--   tavlo NewComponentsSession.lua FOLDER PREVIOUS-VERSION-FOLDER
local folder, previousVersion = arg[1], arg[2]
local sessions = dofile(arg[0]:match("^(.*)/") .. "/Sessions.lua")
local projectFolder = folder .. "/Plant"

sessions.NewProject(projectFolder .. "/Plant.kxd")
local unit = app.CurrentDocument
unit:SaveAs(projectFolder .. "/Unit 100.kxd")
local window = app.CurrentWindow
local stencil = app.Documents:OpenWithFlags(app.InstallFolder .. "Solutions/Kesmar/Stencils/Kesmar Equipment.kxs", 4)
window:Activate()

local function show(what, shape) print(string.format("%s: %s", what, shape.Text)) end
local tank = tavlo.DropMaster(window, stencil.Masters:ItemByName("Tank"), 2, 6)
local vessel = tavlo.DropMaster(window, stencil.Masters:ItemByName("Vessel"), 4, 6)
local pump = tavlo.DropMaster(window, stencil.Masters:ItemByName("Centrifugal Pump"), 6, 6)
local second = tavlo.DropMaster(window, stencil.Masters:ItemByName("Centrifugal Pump"), 8, 6)
show("tank", tank)
show("vessel", vessel)
show("pump", pump)
show("second pump", second)
window:ClearSelection()
window:SelectShape(second, 2)
window.Selection:Copy()
tavlo.Paste(window)
show("pasted pump", window.Selection(1))
local symbols = app.Documents:OpenWithFlags(previousVersion .. "/Previous Symbols.kxs", 4)
window:Activate()
local migrated = tavlo.DropMaster(window, symbols.Masters:ItemByName("Old Pump"), 10, 6)
tavlo.control(tavlo.form("dlgMigrateShape"), "cmdOk"):UserClick()
show("migrated pump", migrated)
unit:Save()
