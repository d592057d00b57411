-- The upgrade tab in Japanese, a locked unit selected (the early-unlock button and its hint).
while menu.State().scene ~= "Train" do test.frames(1) end
startup.CompleteTutorials()
startup.LoadToLevel1()
while not menu.State().mainPageActive do test.frames(1) end
test.frames(10)
army.Language("Japanese")
army.OpenUpgrade()
test.frames(5)
local s = army.Upgrade()
local at = s.army[4].at  -- a locked soldier
test.pointer("down", -1, at.x, at.y)
test.frames(1)
test.pointer("up", -1, at.x, at.y)
test.frames(10)
