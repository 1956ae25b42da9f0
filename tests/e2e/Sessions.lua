-- What the end-to-end sessions share, loaded with
--   local sessions = dofile(arg[0]:match("^(.*)/") .. "/Sessions.lua")
local sessions = {}
local drawingMenus = 2  -- the host's menus of a drawing window

-- A new document from the solution's start template, with the answer to the
-- New Project dialog it brings: the solution starts at the host's idle
-- moment after the statement that calls this, and makes the project there.
function sessions.NewProject(projectFile)
  tavlo.OnDialog("dlgNewProject", function(form)
    tavlo.control(form, "txtFile"):UserReplace(projectFile)
    tavlo.control(form, "cmdOK"):UserClick()
  end)
  app.Documents:Add(app.InstallFolder .. "Solutions/Kesmar/Kesmar.kxt")
end

-- A new project "Plant" in the folder, its first drawing saved there as
-- "Unit 100.kxd": the drawing, its window and its page. The solution makes
-- the project at the idle moment, had here before the drawing is saved.
function sessions.PlantWithUnit100(projectFolder)
  sessions.NewProject(projectFolder .. "/Plant.kxd")
  tavlo.Idle()
  local unit = app.CurrentDocument
  unit:SaveAs(projectFolder .. "/Unit 100.kxd")
  local window = app.CurrentWindow
  return unit, window, window.Page
end

-- A new drawing of the open project, made with the menu's New Project
-- Document > Drawing and named in its dialog, on the sheet format
-- `basedOn` when one is given; its window is the active one then.
function sessions.NewProjectDrawing(name, basedOn)
  tavlo.OnDialog("dlgCustNewForm", function(form)
    tavlo.control(form, "txtName"):UserReplace(name)
    if basedOn then tavlo.control(form, "cmbBasedOn"):UserPick(basedOn) end
    tavlo.control(form, "cmdOK"):UserClick()
  end)
  app:ClickMenuItem(drawingMenus, "&Kesmar", "&New Project Document", "&Drawing...")
end

-- Answers the solution's input box with the text, from now until another
-- answer is registered.
function sessions.AnswerInputBox(text)
  tavlo.OnDialog("dlgInputBox", function(form)
    tavlo.control(form, "txtInput"):UserReplace(text)
    tavlo.control(form, "cmdOK"):UserClick()
  end)
end

return sessions
