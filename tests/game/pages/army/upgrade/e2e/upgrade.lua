-- From a clean start to the main menu, then the upgrade tab: a rocket trooper's upgrade refused for
-- the player's level, then a rifleman's paid for at level 2; the next run (upgrade-again.lua) finds it kept.
local waitFor = test.waitFor
local function tap(at, what)
  test.check(at ~= nil, what .. " is on screen")
  test.pointer("down", -1, at.x, at.y)
  test.frames(1)
  test.pointer("up", -1, at.x, at.y)
  test.frames(2)
end
local function unit(state, code)
  for _, it in ipairs(state.army) do if it.code == code then return it end end
end

waitFor("the training battle after sign-in", function() return menu.State().scene == "Train" end, 30000)
startup.CompleteTutorials()
startup.LoadToLevel1()
waitFor("the main menu", function() return menu.State().mainPageActive end, 30000)
test.frames(10)

test.check(army.OpenUpgrade(), "the upgrade tab opens")
test.frames(3)
local s = army.Upgrade()
local gold = s.gold
test.check(gold >= 82, "a new player has gold: " .. gold)
local e1 = unit(s, "E1")
test.check(e1 and not e1.locked and e1.level == "lv1", "the rifleman is unlocked at lv1")
tap(unit(s, "E2").at, "the rocket trooper's item")
test.check(army.Upgrade().selected == "E2", "a tap selects the rocket trooper")
tap(e1.at, "the rifleman's item")
s = army.Upgrade()
test.check(s.selected == "E1", "a tap selects the rifleman")
test.check(s.price == "82", "its upgrade costs 82: " .. tostring(s.price))

-- The rifleman's lv2 is open to a new player (the menus' tutorial asks for it); the rocket trooper's
-- waits for player level 2.
test.frames(10)
tap(unit(army.Upgrade(), "E2").at, "the rocket trooper's item")
s = army.Upgrade()
test.check(s.selected == "E2" and s.price == "122", "the rocket trooper's upgrade costs 122: " .. tostring(s.selected) .. " " .. tostring(s.price))
tap(s.upgrade, "the upgrade button")
test.frames(15)  -- the alert's bring-in
s = army.Upgrade()
test.check(s.alert ~= nil and s.alert.content ~= "", "player level 1 is too low: an alert")
test.check(s.gold == gold and unit(s, "E2").level == "lv1", "nothing paid")
tap(s.alert.button1, "the alert's OK")
test.frames(15)
test.check(army.Upgrade().alert == nil, "the alert closed")

LocalUserProfile.SetPlayerLevel(2)
waitFor("the level-up page a second after the rise", function() return army.LevelUp() ~= nil end, 60)
local up = army.LevelUp()
test.check(up.level == "2", "it announces level 2: " .. up.level)
test.check(not up.canClose, "it cannot close while it counts")
tap(up.close, "the level-up page's close cross")
test.check(army.LevelUp() ~= nil, "a tap during the count does nothing")
waitFor("the count", function() return army.LevelUp().canClose end, 60)
up = army.LevelUp()
test.check(up.addlife ~= "+0", "the main tower's hit points counted up: " .. up.addlife)
test.frames(10)  -- the bring-in's tween is over: the cross stands still
tap(army.LevelUp().close, "the level-up page's close cross")
waitFor("the level-up page closed", function() return army.LevelUp() == nil end, 30)
gold = army.Upgrade().gold
tap(unit(army.Upgrade(), "E1").at, "the rifleman's item")
s = army.Upgrade()
test.check(s.selected == "E1", "the rifleman selected again")
tap(s.upgrade, "the upgrade button")
s = army.Upgrade()
test.check(s.alert == nil, "no alert at level 2")
test.check(s.gold == gold - 82, "82 gold paid: " .. s.gold)
test.check(unit(s, "E1").level == "lv2" and s.unitLevels.E1 == 2, "the rifleman is lv2")
test.check(s.prompt, "the upgrade notice floats up")
test.frames(30)
