-- The troop queue tab of a new player, reached from the main menu's army button (in the language a
-- picture run asks for).
while menu.State().scene ~= "Train" do test.frames(1) end
startup.CompleteTraining()
startup.LoadToLevel1()
while not (menu.State().scene == "Level2" and menu.State().mainPageActive) do test.frames(1) end
test.frames(5)
local language = army.ShotLanguage()
if language then test.check(army.Language(language), language .. " texts load") end

local function tap(path)
  local at = army.Screen(path)
  test.pointer("down", -1, at.x, at.y)
  test.frames(1)
  test.pointer("up", -1, at.x, at.y)
  test.frames(3)
end
tap("UI Root/Camera/MainPage/Content/BtnArmy")
tap("UI Root/Camera/Deploy_Page/TopBar/Toggles/ToggleQueue")
test.frames(10)
