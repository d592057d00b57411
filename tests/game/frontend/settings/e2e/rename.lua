-- First run from a clean start: the main page's settings button, the rename entry, a typed alias
-- and OK, with taps on the pages' buttons. The alias changes at once; the request waits for the
-- next batch.
local waitFor = test.waitFor

local function tap(path)
  local at = settings.ScreenPoint(path)
  test.pointer("down", 0, at.x, at.y)
  test.frames(1)
  test.pointer("up", 0, at.x, at.y)
  test.frames(2)
end

waitFor("the training battle after sign-in", function() return menu.State().scene == "Train" end, 30000)
startup.CompleteTutorials()
startup.LoadToLevel1()
waitFor("the main menu", function() return menu.State().scene == "Level2" end, 30000)
test.seconds(2)
local before = settings.State()
test.check(before.aliasChangeable, "a new player may rename once")

tap("UI Root/Camera/MainPage/TopButtons/BtnSetting")
waitFor("the settings", function() return settings.Shown("Setting_Page") end, 60)
test.seconds(1)
tap("UI Root/Camera/Setting_Page/Content/Pages/BtnRename")
waitFor("the rename page", function() return settings.Shown("Rename_Page") end, 60)
test.seconds(1)
tap("UI Root/Camera/Rename_Page/Content/Input")
test.text("Commander Ann")
test.frames(2)
tap("UI Root/Camera/Rename_Page/BtnOk")
waitFor("the rename page to close", function() return not settings.Shown("Rename_Page") end, 60)

local after = settings.State()
test.check(after.alias == "Commander Ann", "the new alias at once: " .. tostring(after.alias))
test.check(not after.aliasChangeable, "the one rename is used")
test.frames(2)
test.check(menu.State().player.name == "Commander Ann", "the player panel shows it")
