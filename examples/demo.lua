-- The first road through Kesmar, as a new user takes it: a project made
-- from the solution's start template, a look at what it holds, a drawing
-- added and saved, a look at the solution's menu, the solution ended from
-- that menu, and the project opened again with everything still there.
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

-- 2. The first drawing, made by the project, is saved into the project; a
--    second one is made from the project's drawing template.
local first = app.CurrentDocument
first:SaveAs(projectFolder .. "/Unit 100.kxd")
local p = project()
local second = app.Documents:Add(p.DefaultProjectPath .. "NEW DRAWING.kxt")
second:SaveAs(projectFolder .. "/Unit 200.kxd")
say("Saved:       %s, %s; the project's drawings: %s", first.Name, second.Name,
    table.concat(list(p:GetDrawingList()), ", "))

-- 3. The solution's menu in the drawing window's menu set, as the host shows
--    it: each item with its check and enabled state and what a pick runs.
local drawingMenus, noDocumentMenus = 2, 1
local function solutionMenu(set)
  local bar = app.CurrentMenus.MenuSets:ItemByID(set).Menus
  for i = 0, bar.Count - 1 do
    if bar:Item(i).Caption == "&Kesmar" then return bar:Item(i) end
  end
end
local function printItems(items, indent)
  for i = 0, items.Count - 1 do
    local item = items:Item(i)
    if item.ItemKind == 200 then
      say("%s%s", indent, item.Caption)
      printItems(item.MenuItems, indent .. "  ")
    elseif item.Caption == "" then
      say("%s--", indent)
    else
      say("%s%-" .. (34 - #indent) .. "s %-7s %-7s %s", indent, item.Caption, item.State == -1 and "checked" or "-",
          item.Enabled and "enabled" or "greyed", item.AddOnArgs)
    end
  end
end
say("Menu:        &Kesmar in the drawing window")
printItems(solutionMenu(drawingMenus).MenuItems, "  ")

-- 4. The solution ends through its menu item, picked as the user picks it.
app:ClickMenuItem(drawingMenus, "&Kesmar", "C&lose Project")
say("Solution ended; project open: %s; menu shown: %s",
    tostring(ole.GetObject("TavloKS6Database.cProject") ~= nil), tostring(solutionMenu(drawingMenus) ~= nil))
for i = app.Documents.Count, 1, -1 do app.Documents(i):Close() end

-- 5. Opening the project file starts the solution again ("/LOAD=OPEN"); the
--    project file closes, so the menu is the one shown with no document open.
app.Documents:Open(projectFile)
report("Project opened again")
for _, text in ipairs(tavlo.Messages()) do say("Message:     %s", text) end
app:ClickMenuItem(noDocumentMenus, "&Kesmar", "C&lose Project")
