-- A drawing never saved, at the close of its project: Yes to "Save changes"
-- asks for its file in the save dialog, which opens on the project folder;
-- the drawing is saved and registered under that name, and nothing goes
-- into the host's working folder.
--   tavlo UntitledAtClose.lua FOLDER
local folder = arg[1]
local projectFolder = folder .. "/Plant/"
local sessions = dofile(arg[0]:match("^(.*)/") .. "/Sessions.lua")

sessions.NewProject(projectFolder .. "Plant.kxd")
app.CurrentDocument:SaveAs(projectFolder .. "Unit 100.kxd")
local drawing = app.Documents:Add("")  -- a new drawing of the project, never saved
local name = drawing.Name
tavlo.OnMessage("Save changes to '" .. name .. "'?", 6)
local offered = "no dialog"
tavlo.OnFileDialog("Save As", function(title, fileName)
  offered = fileName
  return projectFolder .. "Unit 200"
end)
tavlo.RunAddon("Kesmar", "/CMD=4023")
print("untitled " .. name .. ", the dialog offered " .. offered)
