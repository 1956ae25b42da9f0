-- Files a user meets damaged or foreign, and what the system tells of them.
--   tavlo DamagedFiles.lua make FOLDER SQLITE3
--                                         a project; lists into workbooks that
--                                         cannot be read; a category whose
--                                         name is blank; components pasted
--                                         after a column of their table was
--                                         renamed
--   tavlo DamagedFiles.lua open FOLDER    the project opened as it now is
local phase, folder = arg[1], arg[2]
local projectFile = folder .. "/Plant/Plant.kxd"
local sessions = dofile(arg[0]:match("^(.*)/") .. "/Sessions.lua")
local drawingMenus = 2

-- Every message box the session saw from `from` on, one line each.
local function messagesSince(from)
  local seen, texts = tavlo.Messages(), {}
  for i = from + 1, #seen do texts[#texts + 1] = (seen[i]:gsub("\r\n", " | ")) end
  return table.concat(texts, " || "), #seen
end

local function write(path, bytes)
  local f = assert(io.open(path, "wb"))
  f:write(bytes)
  f:close()
end

if phase == "make" then
  sessions.NewProject(projectFile)
  app.CurrentDocument:SaveAs(folder .. "/Plant/Unit 100.kxd")
  local unit = app.CurrentWindow
  local seen = #tavlo.Messages()
  -- The list of the whole project into a workbook that cannot be read: the
  -- replace question is answered Yes, the failure is the only other message.
  local book = folder .. "/Plant/Equipment List.xlsx"
  local whole = folder .. "/whole.xlsx"
  local cases = {{"not a zip", function() write(book, "Tag\tSize\r\nP-101\t4\r\n") end},
                 {"empty", function() write(book, "") end},
                 {"truncated", function()
                   local f = assert(io.open(whole, "rb"))
                   local bytes = f:read("a")
                   f:close()
                   write(book, bytes:sub(1, #bytes // 2))
                 end}}
  -- A sound workbook first, made by the spreadsheet itself, for the truncated copy.
  local xl = ole.CreateObject("Excel.Application")
  local made = xl.Workbooks:Add(1)
  made.ActiveSheet:Cells(1, 1).Value = "Tag"
  made:SaveAs(whole)
  made:Close()
  tavlo.OnMessage("Do you want to replace the existing file?", 6)
  tavlo.OnMessage("is not a workbook", 1)
  tavlo.OnMessage("The list has been created.", 1)
  for _, case in ipairs(cases) do
    case[2]()
    unit:Activate()
    tavlo.OnDialog("dlgGenerateList", function(form)
      tavlo.control(form, "cmbListForm"):UserPick("Equipment List")
      tavlo.control(form, "optInclude", 3):UserClick()
      tavlo.control(form, "optExcel"):UserClick()
      tavlo.control(form, "txtFilename"):UserReplace(book)
      tavlo.control(form, "cmdOK"):UserClick()
    end)
    app:ClickMenuItem(drawingMenus, "&Kesmar", "&Lists", "&Generate List...")
    local texts
    texts, seen = messagesSince(seen)
    print("list " .. case[1] .. ": " .. texts)
    local f = assert(io.open(book, "rb"))
    print("list " .. case[1] .. " left: " .. tostring(#f:read("a")) .. " bytes")
    f:close()
  end
  -- A new category whose name is only blanks, made in Categorize Datasheets.
  unit:Activate()
  sessions.AnswerInputBox("   ")
  tavlo.OnDialog("dlgCustDSCategorize", function(form)
    tavlo.control(form, "cmdNew"):UserClick()
    tavlo.control(form, "cmdOK"):UserClick()
  end)
  tavlo.OnMessage("Unable to update category", 1)
  app:ClickMenuItem(drawingMenus, "&Kesmar", "&Datasheets", "Categorize &Datasheets...")
  local texts
  texts, seen = messagesSince(seen)
  print("blank category: " .. texts)
  -- Three equipment components copied, a column of their table renamed by
  -- another program, and the copies pasted: their records cannot be written,
  -- and that is told once.
  unit:Activate()
  local stencil = app.Documents:OpenWithFlags(app.InstallFolder .. "Solutions/Kesmar/Stencils/Kesmar Equipment.kxs", 4)
  unit:Activate()
  local dropped = {}
  for i, name in ipairs({"Tank", "Vessel", "Centrifugal Pump"}) do
    dropped[i] = tavlo.DropMaster(unit, stencil.Masters:ItemByName(name), 2 * i, 3)
  end
  unit:ClearSelection()
  for _, shape in ipairs(dropped) do unit:SelectShape(shape, 2) end
  unit.Selection:Copy()
  assert(os.execute(string.format("'%s' '%s' 'ALTER TABLE Equipment RENAME COLUMN Area TO Zone'", arg[3],
                                  folder .. "/Plant/Plant.mdb")))
  seen = #tavlo.Messages()
  tavlo.OnMessage("Unable to add record", 1)
  tavlo.OnMessage("Unable to copy records", 1)
  tavlo.Paste(unit)
  texts, seen = messagesSince(seen)
  print("pasted: " .. texts)
  tavlo.OnMessage("Save changes to", 7)
  tavlo.RunAddon("Kesmar", "/CMD=4023")
else
  tavlo.OnMessage("Unable to open database file.", 1)
  tavlo.OnMessage("damaged", 1)
  app.Documents:Open(projectFile)
  print("open: " .. (messagesSince(0)))
  print("project open: " .. tostring(ole.GetObject("TavloKS6Database.cProject") ~= nil))
end
