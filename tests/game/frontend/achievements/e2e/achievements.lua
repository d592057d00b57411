-- From a clean start to the main menu; the achievement page opened from its button and closed; a
-- won battle unlocks the first campaign achievement, whose banner shows once, during the battle;
-- back in the menu its reward is claimed on the page. Taps go where a player's finger would (the
-- UI is 1080 units high on the 1280 × 720 screen: a unit is 2/3 of a pixel, from the centre).
local function tap(x, y)
  local px, py = 640 + x * 2 / 3, 360 + y * 2 / 3
  test.pointer("down", 0, px, py)
  test.frames(1)
  test.pointer("up", 0, px, py)
  test.frames(2)
end

-- Every banner the unlock pop-up starts, in order.
local banners, showing = {}, nil
local function watch()
  local pop = achievements.State().pop
  local id = pop and pop.id ~= "" and pop.id or nil
  if id and id ~= showing then banners[#banners + 1] = id end
  showing = id
end
local function frames(n)
  for _ = 1, n do
    test.frames(1)
    watch()
  end
end
local function waitFor(what, done, limit)
  local start = test.frame()
  while not done() do
    test.check(test.frame() - start < limit, what .. " within " .. limit .. " frames")
    frames(1)
  end
end
local function count(id)
  local n = 0
  for _, b in ipairs(banners) do if b == id then n = n + 1 end end
  return n
end

local achievementButton, closeCross = {560, 440}, {536, 320}
local firstRowClaim = {448, 132}  -- row 1 (campaign levels) of the page's list

waitFor("the training battle after sign-in", function() return menu.State().scene == "Train" end, 30000)
startup.CompleteTutorials()
startup.LoadToLevel1()
waitFor("the main menu", function() return menu.State().mainPageActive end, 30000)
frames(10)
local a = achievements.State()
test.check(a.badge == 0 and next(a.received) == nil, "a new player has no achievement")

tap(achievementButton[1], achievementButton[2])
frames(30)
a = achievements.State()
test.check(a.page and #a.page == 9, "the page lists the nine kinds")
local first = a.page[1]
test.check(first.id == "1" and first.text == "0/1" and first.stars == 0 and not first.canReceive,
  "the campaign row shows its first tier unreached: " .. first.id .. " " .. first.text)
tap(closeCross[1], closeCross[2])
frames(30)
test.check(achievements.State().page == nil, "the close cross hides the page")

menu.EnterBattle("1")
waitFor("the loader", function() return menu.State().scene == "Level3" end, 10)
local battleScene = menu.State().nextLevel
waitFor("the battle", function() return menu.State().scene == battleScene end, 300)
frames(2)
local status, nextDeploy = battle.Status(), 0
while not status.over do
  if status.time >= nextDeploy then
    TeamA.AddMember("J2", 1)
    TeamA.AddMember("J1", 1)
    nextDeploy = nextDeploy + 2
  end
  frames(1)
  status = battle.Status()
end
test.check(status.result == "Win", "the player wins")
waitFor("the unlock banner of the first campaign achievement", function() return count("1") == 1 end, 300)
test.check(achievements.State().received["1"] == false, "unlocked, its reward waiting")
local waited = 0
while not battle.PageShown("GameOver_NormalOrDare") do
  if waited >= 120 then UIUtils.PopupGameResPage() end
  frames(1)
  waited = waited + 1
end
waitFor("the result page's bring-in", function() return battle.FinishPageCompleted() end, 300)
frames(10)
-- The result page's close leaves for the scene the run started in until the battle knows the
-- menu; the loader's way back stands in.
menu.LoadLevel2()
waitFor("the main menu again", function()
  local s = menu.State()
  return s.scene == "Level2" and s.mainPageActive
end, 600)
frames(10)
a = achievements.State()
test.check(a.badge >= 1, "the badge counts the waiting reward: " .. a.badge)

local gold = menu.State().player.gold
tap(achievementButton[1], achievementButton[2])
frames(30)
first = achievements.State().page[1]
test.check(first.id == "1" and first.stars == 1 and first.canReceive, "the unlocked tier waits to be claimed")
tap(firstRowClaim[1], firstRowClaim[2])
frames(1)
test.check(RequestFront.Sent("ReceiveAchievmentReward") == 1, "one claim sent")
test.check(not achievements.State().page[1].canReceive, "the button is off at once")
waitFor("the server's answer", function() return achievements.State().received["1"] == true end, 600)
frames(5)
test.check(menu.State().player.gold == gold + 200, "the tier's gold arrives with the answer")
first = achievements.State().page[1]
test.check(first.id == "2" and first.stars == 1 and first.text == "1/5", "the row moves on to tier 2: " .. first.text)
frames(60)
test.check(count("1") == 1, "the banner showed once: " .. table.concat(banners, ","))
