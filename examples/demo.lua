-- The first road through Kesmar, as a new user takes it: a project made
-- from the solution's start template, a look at what it holds, its project
-- information form opened for customizing, a drawing added and saved, the
-- solution ended from its menu, and the project opened again with
-- everything still there.
--
--   tavlo examples/demo.lua [OUTPUT-FOLDER]     (default: ./demo-output)

local output = arg and arg[1] or "demo-output"
if output:sub(1, 1) ~= "/" then output = os.getenv("PWD") .. "/" .. output end
local projectName = "Demo Plant"
local projectFolder = output .. "/" .. projectName
local projectFile = projectFolder .. "/" .. projectName .. ".kxd"

local function say(format, ...) print(string.format(format, ...)) end

local function list(array)
  local items = {}
  if array == nil then return items end
  for i = array:LBound(), array:UBound() do items[#items + 1] = tostring(array[i]) end
  return items
end

local function project()
  local p = ole.GetObject("TavloKS6Database.cProject")
  assert(p, "no project is open")
  return p
end

local function report(title)
  local p = project()
  say("== %s", title)
  say("Project:     %s", p.ProjectName)
  say("Folder:      %s", p.ProjectPath)
  say("Drawings:    %s", table.concat(list(p:GetDrawingList()), ", "))
  say("Documents:   %d registered", #list(p:GetDocumentList()))
  for _, category in ipairs(list(p:GetCategoryList())) do
    say("Category %-12s %s", category .. ":", table.concat(list(p:GetDSByCat(category)), ", "))
  end
  local fields = list(p:GetFieldList(0, "Equipment"))
  say("Equipment fields (%d): %s", #fields, table.concat(fields, ", "))
end

-- The folder must not hold an earlier run's project: the dialog would ask.
os.execute(string.format("rm -rf '%s'", projectFolder:gsub("'", "'\\''")))
os.execute(string.format("mkdir -p '%s'", output:gsub("'", "'\\''")))

-- 1. A new document from the solution's start template starts the solution,
--    which asks where the new project goes.
tavlo.OnDialog("dlgNewProject", function(form)
  tavlo.control(form, "txtFile"):UserReplace(projectFile)
  tavlo.control(form, "cmdOK"):UserClick()
end)
app.Documents:Add(app.InstallFolder .. "Solutions/Kesmar/Kesmar.kxt")
report("New project")
local first = app.CurrentDocument

-- The menu's "Project Information" > "Project Information Document" opens
-- the project's information form for customizing; it is closed again.
tavlo.RunAddon("Kesmar", "/CMD=4006")
local information = app.CurrentDocument
say("Customizing: %s", information.Name)
information:Close()

-- 2. The first drawing, made by the project, is saved into the project; a
--    second one is made from the project's drawing template.
first:SaveAs(projectFolder .. "/Unit 100.kxd")
local p = project()
local second = app.Documents:Add(p.DefaultProjectPath .. "NEW DRAWING.kxt")
second:SaveAs(projectFolder .. "/Unit 200.kxd")
say("Saved:       %s, %s; the project's drawings: %s", first.Name, second.Name,
    table.concat(list(p:GetDrawingList()), ", "))

-- 3. The solution ends through its menu item.
tavlo.RunAddon("Kesmar", "/CMD=4023")
say("Solution ended; project open: %s", tostring(ole.GetObject("TavloKS6Database.cProject") ~= nil))
for i = app.Documents.Count, 1, -1 do app.Documents(i):Close() end

-- 4. Opening the project file starts the solution again ("/LOAD=OPEN").
app.Documents:Open(projectFile)
report("Project opened again")
for _, text in ipairs(tavlo.Messages()) do say("Message:     %s", text) end
tavlo.RunAddon("Kesmar", "/CMD=4023")
