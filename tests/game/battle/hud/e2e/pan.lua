-- A player pans the battle with the mouse: the field follows the drag, and a drag past the
-- player's end of the field is pulled back inside once let go.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
local root = test.find("CamRoot")
test.check(root ~= nil, "the battle camera's rig")
local function x() return root.position.x end
local left = x()
-- The view is 480 tall on a 16:9 screen: 853.3 wide, its left edge 100 short of TeamA at 0.
test.check(math.abs(left - (-100 + 1280 / 720 * 480 / 2)) < 0.01, "starts at the player's end: " .. left)

-- Drags the left mouse button from (x0, y) by dx in 20 px steps, one a frame, and lets go.
local function drag(x0, y, dx)
  test.pointer("down", -1, x0, y)
  test.frames(1)
  local steps = math.abs(dx) // 20
  local step = dx > 0 and 20 or -20
  for i = 1, steps do
    test.pointer("move", -1, x0 + i * step, y)
    test.frames(1)
  end
  test.pointer("up", -1, x0 + steps * step, y)
  test.frames(1)
end

-- To the left: the field follows the finger and the camera moves right, a pixel being 853.3/1280
-- world units; the first 20 px start the drag and do not pan, the frame of the release coasts.
drag(1000, 400, -600)
local panned = x()
test.check(panned > left + 380 and panned < left + 410, "the view moved right: " .. panned)
test.frames(90)
local coasted = x()
test.check(coasted >= panned, "it coasts on after the release: " .. coasted)
test.frames(30)
test.check(x() == coasted, "and comes to rest")

-- Back and on past the player's end: half speed beyond the limit, then the rubber band.
drag(200, 400, 1000)
local beyond = x()
test.check(beyond < left, "pushed past the limit: " .. beyond)
test.check(beyond >= left - 100 * 853.34 / 1280 - 1, "at most about 100 px of drag past it: " .. beyond)
test.frames(3)
test.check(x() > beyond, "pulled back at once")
test.frames(150)
test.check(x() >= left and x() < left + 0.2, "back inside, at rest by the limit: " .. x())

local status = battle.Status()
test.check(not status.over, "the battle goes on")
