-- The finger hint over the main menu as a player meets it: it presses the army button over and over,
-- a tap on the button under it goes through, and the close event fades it out; sent again while it
-- is hidden, the event changes nothing. Then a drag hint between two buttons of one row, over its arrow.
local function near(a, b) return math.abs(a.x - b.x) < 1e-3 and math.abs(a.y - b.y) < 1e-3 end
local waitFor = test.waitFor

waitFor("the training battle", function() return menu.State().scene == "Train" end, 30000)
startup.CompleteTutorials()
startup.LoadToLevel1()
waitFor("the main menu", function() return menu.State().mainPageActive end, 30000)
test.frames(10)

local btnArmy = "UI Root/Camera/MainPage/Content/BtnArmy"
local armyAt = hints.WorldPos(btnArmy)
local mapAt = hints.WorldPos("UI Root/Camera/MainPage/Content/BtnMap")  -- a button of the same row
test.check(hints.Show({action = "tap", tapPos = armyAt}), "the hint opens")
local seen = {}
for _ = 1, 26 do  -- 1.3 s: two taps and more
  test.seconds(0.05)
  local s = hints.State()
  test.check(s.shown and s.action == "tap", "the tap hint stays up")
  test.check(near(s.handWorld, armyAt), "the finger stays on the army button")
  seen[s.frame] = (seen[s.frame] or 0) + 1
end
test.check((seen.Finger_0 or 0) >= 3 and (seen.Finger_1 or 0) >= 3, "the finger is lifted and pressed in turn")

local at = army.Screen(btnArmy)
test.pointer("down", -1, at.x, at.y)
test.frames(1)
test.pointer("up", -1, at.x, at.y)
waitFor("the deploy page from a tap through the hint", function() return army.State().shown end, 60)
test.check(hints.State().shown, "the hint is still up over the deploy page")

hints.Close()
local s = hints.State()
test.check(s.shown and s.handAlpha == 1, "the close starts a fade, it hides nothing at once")
test.seconds(0.5)
test.check(not hints.State().shown, "gone after its fade")
hints.Close()
test.seconds(0.5)
test.check(not hints.State().shown, "a close while hidden changes nothing")

test.check(hints.Show({action = "drag", durationTap = 0.3, durationMove = 0.8, arrowVisible = true,
                       beginPos = armyAt, endPos = mapAt}), "the drag hint opens")
test.frames(1)
s = hints.State()
test.check(s.arrowVisible and s.arrowWidth > 0, "a horizontal drag shows its arrow")
test.check(near(s.handWorld, armyAt), "the drag starts on the army button")
local arrived = false
for _ = 1, 100 do  -- 5 s: two cycles of 2.2 s
  test.seconds(0.05)
  arrived = arrived or near(hints.State().handWorld, mapAt)
end
test.check(arrived, "and ends on the map button")
hints.Close()
test.seconds(0.5)
test.check(not hints.State().shown, "closed")
