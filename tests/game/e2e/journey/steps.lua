-- The pointer steps of a player's session, shared by the journey's runs: waits on a condition,
-- taps on UI objects by path, drags between screen points, and a picture of the frame into the
-- working folder.
local steps = {}

function steps.shot(name) test.screenshot(name .. ".png") end

steps.waitFor = test.waitFor

-- The screen point of a UI object under the UI root (pages hang below its camera).
function steps.find(path)
  for _, p in ipairs({"UI Root/Camera/" .. path, path}) do
    local at = map.Screen(p)
    if at.found then return at end
  end
  test.check(false, "no object " .. path)
end

function steps.tapAt(x, y)
  test.pointer("down", -1, x, y)
  test.frames(1)
  test.pointer("up", -1, x, y)
  test.frames(2)
end

function steps.tap(path)
  local at = steps.find(path)
  test.check(at.shown, path .. " is shown")
  steps.tapAt(at.x, at.y)
end

-- A drag from (x, y) to (tx, ty) in a few moves, one frame apart.
function steps.drag(x, y, tx, ty)
  test.pointer("down", -1, x, y)
  test.frames(1)
  for i = 1, 6 do
    test.pointer("move", -1, x + (tx - x) * i / 6, y + (ty - y) * i / 6)
    test.frames(1)
  end
  test.pointer("up", -1, tx, ty)
  test.frames(3)
end

return steps
