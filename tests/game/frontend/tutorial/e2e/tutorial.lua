-- A new player's five menu stages after the training, with pointer input only: the finger's area over
-- each button, touches outside it swallowed, each stage recorded once when its goal is reached.
local waitFor = test.waitFor
local function at(path)
  local p = map.Screen("UI Root/Camera/" .. path)
  test.check(p.found and p.shown, path .. " is shown")
  return p
end
local function tap(p)
  test.pointer("down", -1, p.x, p.y)
  test.frames(1)
  test.pointer("up", -1, p.x, p.y)
  test.frames(2)
end
local function drag(from, to)
  test.pointer("down", -1, from.x, from.y)
  test.frames(1)
  for i = 1, 6 do
    test.pointer("move", -1, from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6)
    test.frames(1)
  end
  test.pointer("up", -1, to.x, to.y)
  test.frames(2)
end
local function count(stage)
  local n = 0
  for _, s in ipairs(tutorial.State().recorded) do
    if s == "st_" .. stage then n = n + 1 end
  end
  return n
end
local function has(list, value)
  for _, v in ipairs(list) do
    if v == value then return true end
  end
  return false
end
-- The stage's area lies over the button it stands for and is the one enabled; the tap hint is up.
local function areaOver(layer, name, button)
  local area = tutorial.Area(layer, name)
  test.check(area.found and area.enabled, layer .. "/" .. name .. " is enabled")
  test.check(button.x >= area.x1 and button.x <= area.x2 and button.y >= area.y1 and button.y <= area.y2,
    name .. " holds its button's centre")
  return area
end
local function setUp(stage, hint)
  waitFor("stage " .. stage .. " begun", function() return tutorial.State().stage == stage end, 120)
  waitFor("stage " .. stage .. "'s hint", function() return tutorial.State().hint == hint end, 60)
  test.check(tutorial.State().catching, "the catcher is on in stage " .. stage)
  waitFor("the finger hint page's " .. hint, function()
    local h = hints.State()
    return h.shown and h.action == hint
  end, 30)
end

-- The training's way back to the menu, through the loader as a battle returns. The player stays at
-- level 1: the rifleman's lv2, which stage 2 asks for, is open to a new player.
waitFor("the training battle after sign-in", function() return menu.State().scene == "Train" end, 30000)
startup.CompleteTraining()
menu.LoadLevel2()
waitFor("the main menu", function() return menu.State().scene == "Level2" and menu.State().mainPageActive end, 30000)
local s = tutorial.State()
test.check(s.working, "the menus wait for the tutorial before stage 1 is recorded")
test.check(s.stage == 1 and s.hint == "", "stage 1 begun, its hint not yet up")

-- 1: the tap hint over the army button after 0.5 s; a tap elsewhere does nothing.
local start = test.frame()
setUp(1, "tap")
test.check(test.frame() - start >= 10, "the hint waits about half a second")
local armyBtn = at("MainPage/Content/BtnArmy")
areaOver("TAL_MainPage", "Area_ArmyMgr", armyBtn)
tap(at("MainPage/Content/BtnMap"))
test.frames(20)
test.check(not map.State().mapShown and menu.State().basePage == "MainPage", "the map button is swallowed")
test.check(count(1) == 0, "nothing recorded yet")
tap(armyBtn)
waitFor("the deploy page", function() return menu.State().basePage == "Deploy_Page" end, 30)
test.frames(1)
test.check(count(1) == 1, "stage 1 recorded")
test.check(tutorial.State().hint == "", "its hint closed")

-- 2: the upgrade button, with the rifleman selected.
setUp(2, "tap")
local up = army.Upgrade()
test.check(up.selected == "E1" and up.upgrade ~= nil, "the rifleman's upgrade button is up")
areaOver("TAL_UpgradePage", "Area_UpgradeBtn", up.upgrade)
tap(at("Deploy_Page/TopBar/Toggles/ToggleQueue"))
test.frames(10)
test.check(army.State().tab ~= "Queue_Page", "the queue tab is not yet open to the player")
tap(up.upgrade)
waitFor("the rifleman at level 2", function() return army.Upgrade().unitLevels.E1 == 2 end, 60)
waitFor("stage 2 recorded", function() return count(2) == 1 end, 5)

-- 3: the queue tab's button.
setUp(3, "tap")
local queueTab = at("Deploy_Page/TopBar/Toggles/ToggleQueue")
areaOver("TAL_UpgradePage", "Area_QueueBtn", queueTab)
test.check(not tutorial.Area("TAL_UpgradePage", "Area_UpgradeBtn").enabled, "the upgrade area is off again")
tap(queueTab)
waitFor("stage 3 recorded", function() return count(3) == 1 end, 30)
test.check(army.State().tab == "Queue_Page", "the queue tab shows")

-- 4: a second later the drag hint; the rocket trooper dragged into the queue.
setUp(4, "drag")
s = army.State()
local e2, free
for _, c in ipairs(s.total.army) do
  if c.code == "E2" then e2 = c end
end
for _, o in ipairs(s.out.army) do
  if not free and o.code == "" and not o.locked then free = o end
end
test.check(e2 and free, "the rocket trooper and a free army slot")
local near = function(p, q) return math.abs(p.x - q.x) < 2 and math.abs(p.y - q.y) < 2 end
s = tutorial.State()
test.check(near(s.hintFrom, e2) and near(s.hintTo, free), "the finger drags the trooper to the free slot")
waitFor("the finger carrying the trooper's icon", function() return hints.State().objVisible end, 90)
local area = tutorial.Area("TAL_QueuePage", "Area_QueueDragable")
test.check(e2.x >= area.x1 and e2.x <= area.x2 and e2.y >= area.y1 and e2.y <= area.y2, "the trooper lies in the drag area")
-- A drag from outside the area moves nothing.
drag({x = free.x, y = free.y}, {x = e2.x, y = e2.y})
test.frames(10)
test.check(not has(army.State().queues.army, "E2"), "a drag from the queue row does nothing")
-- A drop beside the queue queues nothing: the hint comes back about 0.6 s later.
drag({x = e2.x, y = e2.y}, {x = 640, y = 40})
test.check(tutorial.State().hint == "", "the hint gives way to the finger")
waitFor("the drag hint again", function() return tutorial.State().hint == "drag" end, 30)
test.check(not has(army.State().queues.army, "E2") and count(4) == 0, "nothing queued, nothing recorded")
drag({x = e2.x, y = e2.y}, {x = free.x, y = free.y})
waitFor("the trooper queued", function() return has(army.State().queues.army, "E2") end, 30)
waitFor("stage 4 recorded", function() return count(4) == 1 end, 5)

-- 5: back to the main page.
setUp(5, "tap")
local back = at("Deploy_Page/TopBar/BtnBack")
areaOver("TAL_QueuePage", "Area_Back2Main", back)
test.check(not tutorial.Area("TAL_QueuePage", "Area_QueueDragable").enabled, "the drag area is off again")
tap(back)
waitFor("the main page", function() return menu.State().mainPageActive end, 60)
waitFor("stage 5 recorded", function() return count(5) == 1 end, 5)

-- Done: the catcher is off, the menus are free, each stage went to the server once.
test.frames(30)
s = tutorial.State()
test.check(not s.catching and not s.working and s.hint == "", "the tutorial is over")
test.check(not hints.State().shown, "the finger hint page closed")
for stage = 0, 5 do test.check(count(stage) == 1, "stage " .. stage .. " recorded once") end
test.check(RequestFront.Sent("HandleToturialStageData") == 6, "one request per stage: " .. RequestFront.Sent("HandleToturialStageData"))
tap(at("MainPage/Content/BtnMap"))
waitFor("the map opened by the player", function() return map.State().mapShown end, 60)
