-- A zombie battle's screen messages: the first wave's banner comes in large and clear, holds at full
-- size and leaves; the start announcement joins the message list at 5 s and fades out 4.5 s later;
-- the minimap starts, frames the camera and marks the camps; the full energy shows its lasting hint.
LocalUserProfile.ChooseGame("Zombie", "")
battle.LoadScene()
hud.AddMessages()
hud.AddMinimap()
-- The battle UI root places the parts with the scene (the two calls above find them there).
local placed = test.frame()
test.frames(2)

local banner, held, gone = nil, false, false
local announced, announcedAt, faded = nil, nil, false
while test.frame() < placed + 360 do
  local info = hud.CentreLabels().gameInfo
  if info.visible and not banner then
    banner = info
    test.check(info.alpha == 0 and info.scale == 3, "the banner starts large and clear")
  end
  if banner and info.visible and info.alpha == 1 then
    held = true
    test.check(info.scale == 1, "the banner holds at its own size")
  end
  if held and not info.visible then gone = true end
  local lines = hud.MessageLines().lines
  if #lines > 0 and not announced then
    announced, announcedAt = lines[1].text, (test.frame() - placed) / 30
  end
  if announced and #lines == 0 then faded = true end
  test.frames(1)
end

test.check(banner ~= nil, "the first wave's banner showed")
print("banner '" .. banner.hint .. "'")
test.check(banner.hint:find("1", 1, true), "the banner names wave 1")
test.check(held and gone, "the banner held and left")
test.check(announced ~= nil, "the start announcement came")
print(string.format("announcement '%s' at %.2f s", announced, announcedAt))
test.check(announcedAt >= 5 and announcedAt < 5.1, "the announcement came 5 s in")
test.check(faded, "the announcement faded out")

local map = hud.Minimap()
test.check(map.started, "the minimap started")
test.check(map.frameWidth > 0 and map.frameWidth < map.right - map.left, "the frame is a share of the strip")
test.check(map.towerA.shown, "the player's main tower has its bar")
local camps = 0
for _, i in ipairs(map.indicators) do
  if i.type == "C1" then camps = camps + 1 end
end
test.check(camps > 0, "the camps are marked")

local static = hud.CentreLabels().static
print(string.format("lasting hint '%s' alpha %.2f", static.text, static.alpha))
test.check(static.text ~= "" and static.alpha > 0, "the full energy shows its hint")
