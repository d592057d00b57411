-- The menus' tutorial at its drag step: a new player's first three steps tapped where the finger
-- points, then the drag hint over the troop queue.
local function waitFor(what, done)
  local start = test.frame()
  while not done() do
    test.check(test.frame() - start < 1800, what)
    test.frames(1)
  end
end
waitFor("the training battle", function() return menu.State().scene == "Train" end)
startup.CompleteTraining()
menu.LoadLevel2()
local steps = {{1, "TAL_MainPage", "Area_ArmyMgr"}, {2, "TAL_UpgradePage", "Area_UpgradeBtn"},
               {3, "TAL_UpgradePage", "Area_QueueBtn"}}
for _, s in ipairs(steps) do
  waitFor("step " .. s[1], function() return tutorial.State().stage == s[1] and tutorial.State().hint == "tap" end)
  local at = tutorial.Area(s[2], s[3])
  test.pointer("down", -1, at.x, at.y)
  test.frames(1)
  test.pointer("up", -1, at.x, at.y)
  test.frames(2)
end
waitFor("the drag step", function() return tutorial.State().stage == 4 and tutorial.State().hint == "drag" end)
test.seconds(1.9)  -- the finger halfway to the queue
