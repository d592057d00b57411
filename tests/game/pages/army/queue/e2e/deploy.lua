-- From a clean start to the main menu, into the deploy page by its button, a candidate dragged into
-- the army queue with synthetic pointer input; back to the main page and in again: the queue and the
-- tab are kept.
local waitFor = test.waitFor

local function tap(path)
  local at = army.Screen(path)
  test.check(at, path .. " is on the screen")
  test.pointer("down", -1, at.x, at.y)
  test.frames(1)
  test.pointer("up", -1, at.x, at.y)
  test.frames(2)
end

-- A drag from (x, y) to (tx, ty) in a few moves, one frame apart.
local function drag(x, y, tx, ty)
  test.pointer("down", -1, x, y)
  test.frames(1)
  for i = 1, 6 do
    test.pointer("move", -1, x + (tx - x) * i / 6, y + (ty - y) * i / 6)
    test.frames(1)
  end
  test.pointer("up", -1, tx, ty)
  test.frames(3)
end

local function deployShown()
  local s = army.State()
  return menu.State().basePage == "Deploy_Page" and s.shown
end

-- The menus' tutorial done up to the queue tab: its last two steps (the rocket trooper dragged into
-- the queue, back) are this script's, each taken once the tutorial's finger points.
local function hint(stage, action)
  waitFor("the tutorial's stage " .. stage, function()
    local t = tutorial.State()
    return t.stage == stage and t.hint == action
  end, 120)
end

waitFor("the training battle after sign-in", function() return menu.State().scene == "Train" end, 30000)
startup.CompleteTutorials(3)
startup.LoadToLevel1()
waitFor("the main menu", function() return menu.State().scene == "Level2" and menu.State().mainPageActive end, 30000)
test.frames(5)

tap("UI Root/Camera/MainPage/Content/BtnArmy")
waitFor("the deploy page", deployShown, 60)
local s = army.State()
test.check(s.tab == "Upgrade_Page", "the upgrade tab comes first: " .. tostring(s.tab))
tap("UI Root/Camera/Deploy_Page/TopBar/Toggles/ToggleQueue")
test.frames(5)
s = army.State()
test.check(s.tab == "Queue_Page" and s.out, "the queue tab shows")
test.check(s.queues.army[1] == "E1", "E1 leads the army queue of a new player")
test.check(s.out.army[1].code == "E1", "and stands in the first army slot")
local free = s.out.army[2]
test.check(free and free.code == "" and not free.locked, "the second army slot is free")

local candidate
for _, c in ipairs(s.total.army) do
  if c.code == "E2" then candidate = c break end
end
test.check(candidate, "the rocket trooper to drag")
hint(4, "drag")
drag(candidate.x, candidate.y, free.x, free.y)
test.frames(10)
s = army.State()
test.check(s.queues.army[1] == "E1" and s.queues.army[2] == candidate.code,
  "the army queue is E1, " .. candidate.code .. ": " .. table.concat(s.queues.army, ","))
test.check(s.out.army[2].code == candidate.code, "the second slot holds it")
for _, c in ipairs(s.total.army) do
  if c.own == candidate.code then test.check(c.code == "", "its candidate slot is empty now") end
end
test.screenshot("queue-drag.png")  -- into the test's working folder

hint(5, "tap")
tap("UI Root/Camera/Deploy_Page/TopBar/BtnBack")
waitFor("the main page again", function() return menu.State().mainPageActive end, 60)
tap("UI Root/Camera/MainPage/Content/BtnArmy")
waitFor("the deploy page again", deployShown, 60)
test.frames(5)
s = army.State()
test.check(s.tab == "Queue_Page", "the queue tab is kept: " .. tostring(s.tab))
test.check(s.queues.army[2] == candidate.code, "the queue is kept")
test.check(s.out.army[1].code == "E1" and s.out.army[2].code == candidate.code, "and shown in its slots")
