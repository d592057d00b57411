-- From the main page to the settings, the credits over them, then the language page: Japanese confirmed in the dialog: the game starts
-- again from the sign-in scene and comes back to the main menu in Japanese.
local function waitFor(what, done, limit)
  local start = test.frame()
  while not done() do
    test.check(test.frame() - start < limit, what .. " within " .. limit .. " frames")
    test.frames(1)
  end
end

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
test.check(settings.State().language == "English", "the game starts in English")

tap("UI Root/Camera/MainPage/TopButtons/BtnSetting")
waitFor("the settings", function() return settings.Shown("Setting_Page") end, 60)
test.seconds(1)
-- The credits lie over the settings, which stay open beneath; their close button ends them.
tap("UI Root/Camera/Setting_Page/Content/Pages/BtnCredits")
waitFor("the credits", function() return settings.Shown("CreditPage") end, 60)
test.seconds(1)
test.check(settings.Shown("Setting_Page"), "the settings stay open under the credits")
local credits = test.find("UI Root/Camera/CreditPage/Scroll/Msg")
test.check(credits and scene.GetComponent(credits, "UILabel").text:find("Kestrane LLC", 1, true),
  "the credits name the company")
tap("UI Root/Camera/CreditPage/BtnClose")
waitFor("the credits to close", function() return not settings.Shown("CreditPage") end, 60)
test.check(settings.Shown("Setting_Page"), "back on the settings")
local label = test.find("UI Root/Camera/Setting_Page/Content/Language/Btn/Label")
test.check(label and scene.GetComponent(label, "UILabel").text == "English", "the language button names English")
tap("UI Root/Camera/Setting_Page/Content/Language/Btn")
waitFor("the language page", function() return settings.Shown("SettingLangPage") end, 60)
test.seconds(1)
test.check(not settings.Shown("Setting_Page"), "the settings gave way to it")
tap("UI Root/Camera/SettingLangPage/Content/Rows/Japanese")
waitFor("the confirmation", function() return settings.Shown("ConfirmPage") end, 60)
test.seconds(1)
test.check(menu.State().scene == "Level2", "nothing changes before the confirmation")
tap("UI Root/Camera/ConfirmPage/BtnRight")
waitFor("the sign-in scene", function() return menu.State().scene == "Level1" end, 120)
test.check(settings.State().language == "Japanese", "the language is switched")
waitFor("the main menu again", function() return menu.State().scene == "Level2" end, 30000)
test.seconds(2)
local s = settings.State()
test.check(s.language == "Japanese", "still Japanese: " .. tostring(s.language))
local title = test.find("UI Root/Camera/MainPage/TopButtons/BtnSetting/Label")
test.check(title and scene.GetComponent(title, "UILabel").text == "設定", "the main page speaks Japanese")
