-- A new player's first session, with pointer input only: sign-in to the main menu, the menus'
-- tutorial (a unit upgraded, a unit dragged into the troop queue), level 1 opened on the map and
-- started, units dragged from the HUD onto the field until the battle is won, the result page closed.
-- A picture of each step goes to the working folder.
local steps = test.include("steps.lua")
local shot, waitFor, tap, drag = steps.shot, steps.waitFor, steps.tap, steps.drag

-- 1, 2: sign-in from an empty user folder. A new player is sent to the training battle (played
-- through by the training's own run): here it is taken as done, and the way back to the menu is a
-- battle's, through the loader.
waitFor("the training battle after sign-in", function() return menu.State().scene == "Train" end, 30000)
startup.CompleteTraining()
menu.LoadLevel2()
waitFor("the main menu", function() return menu.State().scene == "Level2" and menu.State().mainPageActive end, 30000)
-- Each of the tutorial's steps is taken once its finger points.
local function hint(stage, action)
  waitFor("the tutorial's stage " .. stage, function()
    local t = tutorial.State()
    return t.stage == stage and t.hint == action
  end, 120)
end
hint(1, "tap")
test.frames(10)
shot("01-main-menu")

-- 3, 4: the tutorial: the deploy page by the army button, the rifleman's upgrade, the queue tab, the
-- rocket trooper dragged into the free army slot, back to the main page.
tap("MainPage/Content/BtnArmy")
waitFor("the deploy page", function() return menu.State().basePage == "Deploy_Page" and army.State().shown end, 60)
hint(2, "tap")
local up = army.Upgrade()
test.check(up.selected == "E1" and up.upgrade, "the rifleman's upgrade button")
steps.tapAt(up.upgrade.x, up.upgrade.y)
waitFor("the rifleman at level 2", function() return army.Upgrade().unitLevels.E1 == 2 end, 60)
hint(3, "tap")
tap("Deploy_Page/TopBar/Toggles/ToggleQueue")
test.frames(5)
local s = army.State()
test.check(s.tab == "Queue_Page", "the queue tab shows")
hint(4, "drag")
s = army.State()
local free = s.out.army[2]
test.check(free and free.code == "" and not free.locked, "the second army slot is free")
local candidate
for _, c in ipairs(s.total.army) do
  if c.code == "E2" then candidate = c break end
end
test.check(candidate, "the rocket trooper to drag")
drag(candidate.x, candidate.y, free.x, free.y)
test.frames(10)
s = army.State()
test.check(s.queues.army[2] == candidate.code, "the queue holds " .. candidate.code .. ": " .. table.concat(s.queues.army, ","))
shot("02-queue")
hint(5, "tap")
tap("Deploy_Page/TopBar/BtnBack")
waitFor("the main page again", function() return menu.State().mainPageActive end, 60)
test.frames(10)
test.check(not tutorial.State().working, "the tutorial is over")
local gold = menu.State().player.gold

-- 5: the map, level 1's detail page, the start through the loader.
tap("MainPage/Content/BtnMap")
waitFor("the map", function() return map.State().mapShown end, 60)
test.frames(20)
shot("03-map")
tap("LevelMap_Page/Lens/Map/Level_01")
waitFor("level 1's detail page", function() return map.State().detailShown end, 60)
test.frames(20)
shot("04-level-1")
tap("LevelInfoPage/Dialog/BtnStart")
waitFor("the loader", function() return menu.State().scene == "Level3" end, 30)
local scene = menu.State().nextLevel
waitFor("the battle", function() return menu.State().scene == scene end, 300)
test.frames(10)
test.check(hud.Visible(), "the HUD shows")
shot("05-battle")

-- 6, 7: as a player saves up for a push: with the energy nearly full, the queued unit twice and a
-- rifleman dragged from the HUD onto the field; again and again until the battle's own rules end it.
local wave, deployed = {candidate.code, candidate.code, "E1"}, 0
local status, start = battle.Status(), test.frame()
while not status.over do
  test.check(test.frame() - start < 30 * 60 * 10, "the battle ends within ten minutes")
  if battle.Energy() >= battle.EnergyCap() - 1 then
    for _, code in ipairs(wave) do
      for _, it in ipairs(hud.Items()) do
        if it.code == code and it.payable then
          drag(it.x, it.y, 300, 400)
          deployed = deployed + 1
          break
        end
      end
    end
    if deployed <= #wave then shot("06-deployed") end
  end
  test.frames(5)
  status = battle.Status()
end
test.check(deployed > 0, "units were deployed")
test.check(status.result == "Win", "the player wins: " .. tostring(status.result))

-- 8: the result page, closed by its continue button, back to the main menu with level 1 won.
waitFor("the result page", function() return battle.PageShown("GameOver_NormalOrDare") end, 30 * 20)
waitFor("the result page's bring-in", function() return battle.FinishPageCompleted() end, 30 * 20)
test.frames(10)
shot("07-won")
tap("GameOver_NormalOrDare/BtnContinue")
waitFor("the main menu after the battle", function()
  local m = menu.State()
  return m.scene == "Level2" and m.mainPageActive
end, 30 * 30)
test.frames(10)
local after = map.State()
-- Its stars are the sub-tasks passed (level 1's win and kill-count rows count none).
test.check(after.won["1"] ~= nil, "level 1 is recorded as won")
test.check(after.gold > gold, "the level's gold is credited: " .. gold .. " -> " .. after.gold)
test.check(menu.State().player.gold == after.gold, "the main page shows it")
shot("08-main-menu-after")
tap("MainPage/Content/BtnMap")
waitFor("the map", function() return map.State().mapShown end, 60)
test.frames(20)
shot("09-map-after")
