-- What the deploy page's pictures share: a new player at the main menu (in the language a picture run
-- asks for), the army button tapped, then the tab named by its toggle ("ToggleQueue").
local deploy = {}

function deploy.tap(path)
  local at = army.Screen(path)
  test.pointer("down", -1, at.x, at.y)
  test.frames(1)
  test.pointer("up", -1, at.x, at.y)
  test.frames(3)
end

function deploy.open(toggle)
  while menu.State().scene ~= "Train" do test.frames(1) end
  startup.CompleteTutorials()
  startup.LoadToLevel1()
  while not (menu.State().scene == "Level2" and menu.State().mainPageActive) do test.frames(1) end
  test.frames(5)
  local language = army.ShotLanguage()
  if language then test.check(army.Language(language), language .. " texts load") end
  deploy.tap("UI Root/Camera/MainPage/Content/BtnArmy")
  deploy.tap("UI Root/Camera/Deploy_Page/TopBar/Toggles/" .. toggle)
  test.frames(10)
end

return deploy
