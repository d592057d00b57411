-- A new player's first run with pointer input only: sign-in from an empty user folder leads into the
-- training battle, which is played through as its hints ask (a camera drag, M1 dragged onto the
-- enemy soldiers until both fall, a rifleman dragged onto the field, then the free fight until a main
-- tower falls); the result page's continue button leads to the main menu with the training's stage
-- recorded. The step timeline is printed and checked against what the script allows; a picture of
-- each step goes to the working folder.
local function shot(name) test.screenshot(name .. ".png") end

local timeline, lastStep, begun = {}, nil, nil
local function now() return training.Time() end
-- One frame, noting when the training enters a step.
local function frame()
  test.frames(1)
  local s = training.State()
  if s.present and s.step ~= lastStep then
    begun = begun or now()
    timeline[s.step] = now() - begun
    print(string.format("%6.2f s  %s", timeline[s.step], s.step))
    lastStep = s.step
  end
end
local function waitFor(what, done, limit)
  local start = test.frame()
  while not done() do
    test.check(test.frame() - start < limit, what .. " within " .. limit .. " frames")
    frame()
  end
end
local function frames(n) for _ = 1, n do frame() end end
local function drag(x, y, tx, ty)
  test.pointer("down", -1, x, y)
  frame()
  for i = 1, 8 do
    test.pointer("move", -1, x + (tx - x) * i / 8, y + (ty - y) * i / 8)
    frame()
  end
  test.pointer("up", -1, tx, ty)
  frames(2)
end
local function step() return training.State().step end
local function item(code)
  for _, it in ipairs(hud.Items()) do if it.code == code then return it end end
end

-- Sign-in sends a player without the training's stage into the training battle.
waitFor("the training battle after sign-in", function() return menu.State().scene == "Train" end, 1200)
waitFor("the training controller", function() return training.State().present end, 60)
test.check(not training.StageRecorded(), "a new player has not done the training")
test.check(not hud.Visible(), "the HUD hides at first")

-- 0 .. 3: the opening tour runs by itself; the soldiers talk, the strike kills them.
waitFor("the soldiers' talk", function() return step() == "SoldierTalk_02" end, 30 * 15)
frames(30 * 5)
shot("01-soldiers-talk")
waitFor("the view of the enemy", function() return step() == "EnemyView_03" end, 30 * 30)
test.check(training.State().soldiers == 0, "the strike killed the talking soldiers")
frames(30 * 5)
shot("02-enemy-view")
waitFor("the view of the player's side", function() return step() == "PlayerView_04" end, 30 * 15)
waitFor("the camera-drag step", function() return step() == "TipSlideScene_05" end, 30 * 30)

-- 4: a drag before the hint changes nothing (after the zoom's move); the first one after it pans
-- and moves on.
frames(30 * 4)
local x0 = training.State().cameraX
drag(900, 420, 500, 420)
test.check(not training.State().isPlayerSlideScene and training.State().cameraX == x0,
  "a drag before the hint neither pans nor counts")
waitFor("the camera-drag hint", function() return training.State().isCanSlideScene end, 30 * 8)
shot("03-drag-hint")
x0 = training.State().cameraX
drag(500, 420, 1000, 420)
test.check(training.State().isPlayerSlideScene, "the first drag after the hint counts")
test.check(training.State().cameraX ~= x0, "and pans the camera: " .. x0 .. " -> " .. training.State().cameraX)
waitFor("the strike step", function() return step() == "TipKillEnemy_06" end, 30 * 7)

-- 5: only M1 shows in the bar; it is dragged onto the enemy soldiers until none is left.
waitFor("the M1 hint", function() return training.State().isCanFirMissle_06 end, 30 * 6)
test.check(hud.Visible(), "the HUD has come up")
test.check(item("M1") and not item("E1") and not item("E2"), "only M1 is in the bar")
test.check(#training.State().enemies == 2, "two enemy soldiers stand: " .. table.concat(training.State().enemies, ","))
shot("04-strike-hint")
local strikes = 0
while step() == "TipKillEnemy_06" do
  test.check(strikes < 6, "the enemy soldiers fall within six strikes")
  local m1, target = item("M1"), nil
  for _, e in ipairs(training.Enemies()) do
    if e.code == "E1" or e.code == "E2" then target = e break end
  end
  if m1 and m1.payable and target then
    drag(m1.x, m1.y, target.x, target.y + 30)
    strikes = strikes + 1
    if strikes == 1 then shot("05-strike") end
  end
  frames(30 * 2)
end
test.check(strikes >= 1, "M1 was fired")

-- 6: the camera goes home, E1 and E2 join the bar; a rifleman dragged onto the field starts free fight.
waitFor("E1 in the bar", function() return item("E1") ~= nil end, 30 * 8)
waitFor("the camera free again", function() return not training.State().cameraBlocked end, 30 * 4)
frames(15)
shot("06-deploy-hint")
test.check(training.State().pauseMasked, "the pause button is still masked")
local e1 = item("E1")
drag(e1.x, e1.y, 640, 420)
waitFor("free fight", function() return step() == "FreeFight_08" end, 30 * 2)
test.check(not training.State().pauseMasked, "the pause button is reachable")
test.check(training.StageRecorded(), "the training's stage is recorded as free fight starts")

-- 7: units from the bar whenever they are paid for, until the battle's own rules end it.
local status, start, first = battle.Status(), test.frame(), true
while not status.over do
  test.check(test.frame() - start < 30 * 60 * 8, "the free fight ends within eight minutes")
  for _, code in ipairs({"E2", "E1"}) do
    local it = item(code)
    if it and it.payable then
      drag(it.x, it.y, 640, 420)
      if first then shot("07-free-fight") first = false end
    end
  end
  frames(30)
  status = battle.Status()
end
test.check(training.State().MakeCount <= 3, "the enemy made at most three soldiers: " .. training.State().MakeCount)
print("result " .. tostring(status.result))
-- "Guide_Over" comes 4 s after the tower's fall, in place of the hint shown last.
local before = (hud.CentreLabels().etc or {}).hint
waitFor("the training's last hint", function()
  local etc = hud.CentreLabels().etc
  return etc and etc.visible and etc.alpha > 0.9 and etc.hint ~= "" and etc.hint ~= before
end, 30 * 8)
shot("08-guide-over")
waitFor("the result page", function() return battle.PageShown("GameOver_NormalOrDare") end, 30 * 20)
waitFor("the result page's bring-in", function() return battle.FinishPageCompleted() end, 30 * 20)
frames(10)
shot("09-result")

-- The timeline against what the script allows, each entry seen up to a frame late (a frame's real
-- time is at most 1/3 s): step 1 after 9 s and the 2.5 s camera move, the strike's end after the
-- leader's 13 s, the next steps by the tour's fixed times and the camera-drag step's 6 + 5 s.
local t, slack = timeline, 0.35
test.check(t.SoldierTalk_02 >= 11.5 - slack and t.SoldierTalk_02 < 12.5, "step 1 at 11.5 s: " .. t.SoldierTalk_02)
test.check(t.EnemyView_03 - t.SoldierTalk_02 >= 13 - slack, "the strike ends the talk after 13 s: " .. t.EnemyView_03)
test.check(t.PlayerView_04 - t.EnemyView_03 >= 7 - slack, "the enemy view lasts 2 + 3 + 2 s")
test.check(t.TipSlideScene_05 - t.PlayerView_04 >= 15 - slack, "the player's view lasts 1 + 3 + 7 + 4 s")
test.check(t.TipKillEnemy_06 - t.TipSlideScene_05 >= 11 - slack, "the camera-drag step lasts the hint's 6 s and 5 s more")

-- The continue button leaves through the loader to the main menu.
local tapAt = map.Screen("UI Root/Camera/GameOver_NormalOrDare/BtnContinue")
if not tapAt.found then tapAt = map.Screen("GameOver_NormalOrDare/BtnContinue") end
test.check(tapAt.found and tapAt.shown, "the result page's continue button")
test.pointer("down", -1, tapAt.x, tapAt.y)
frames(1)
test.pointer("up", -1, tapAt.x, tapAt.y)
waitFor("the main menu after the training", function()
  local m = menu.State()
  return m.scene == "Level2" and m.mainPageActive
end, 30 * 30)
test.frames(10)
test.check(training.StageRecorded(), "the stage st_0 stays recorded")
shot("10-main-menu")

-- A new player meets the menus' tutorial next: its first stage points at the army button.
waitFor("the tutorial's first stage", function()
  local s = tutorial.State()
  return s.stage == 1 and s.catching and s.hint == "tap" and s.helperPageShown
end, 60)
test.check(tutorial.State().enabled[1] == "TAL_MainPage/Area_ArmyMgr", "the army button's area is the one open")
shot("11-tutorial-first-stage")
