-- From a clean start to the main menu (the new player's training battle taken as done), then a
-- battle entered through the loader scene (at least 2 s behind its screen) and the way back (at
-- least 4 s), on the headless 1/30 s clock.
local function state() return menu.State() end

local function waitFor(what, done, limit)
  local start = test.frame()
  local s = state()
  while not done(s) do
    test.check(test.frame() - start < limit, what .. " within " .. limit .. " frames")
    test.frames(1)
    s = state()
  end
  return s, test.frame() - start
end

waitFor("the training battle after sign-in", function(x) return x.scene == "Train" end, 30000)
startup.CompleteTutorials()
startup.LoadToLevel1()
waitFor("the main menu after sign-in", function(x) return x.scene == "Level2" end, 30000)
test.frames(2)
local s = state()
test.check(s.scene == "Level2" and s.level == "Level2", "the main menu is up")
test.check(s.music == "Music/Main", "the main-menu music plays: " .. tostring(s.music))
test.check(s.basePage == "MainPage" and s.mainPageActive, "with the main page as its base page")
test.check(s.player and s.player.name ~= "" and s.player.level ~= "", "the player panel shows the player")
test.check(test.find("MainPage/Content/BtnArmy") ~= nil or test.find("UI Root/Camera/MainPage/Content/BtnArmy") ~= nil,
  "the army button is there")

menu.EnterBattle("1")
s = waitFor("the loader", function(x) return x.scene == "Level3" end, 5)
test.check(s.level == "Level3", "the loader scene marks itself")
test.check(s.loader and s.loader.text == "Loading...", "its loading screen shows the loading text")
local battle = s.nextLevel
test.check(battle ~= "" and battle ~= "Level2", "a battle scene is next: " .. battle)
s, frames = waitFor("the battle", function(x) return x.scene == battle end, 200)
test.check(frames >= 60 + 15, "the battle waits 2 s and the fade: " .. frames .. " frames")
test.check(s.level == "Level3", "a battle leaves the loader current")
test.check(s.downForce == 100, "the down force is back at its stored value")
test.check(test.find("Loader") == nil and test.find("UI Root/Camera/Loading") == nil, "the loader is gone")
test.check(s.music == "Music/Ingame", "the battle music plays: " .. tostring(s.music))

test.frames(30)
menu.LoadLevel2()
s, frames = waitFor("the main menu", function(x) return x.scene == "Level2" end, 300)
test.check(frames >= 120 + 15, "the main menu waits 4 s and the fade: " .. frames .. " frames")
test.frames(2)
s = state()
test.check(s.level == "Level2" and s.mainPageActive, "the main page again")
test.check(s.music == "Music/Main", "the main-menu music plays: " .. tostring(s.music))
