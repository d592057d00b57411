-- A unit deployed from the menu gets a deploy bar that fills while it gets ready and goes when it is
-- ready; the main towers show their health bars from the start; a soldier's selected build item
-- shows one band from the player's flag frontier to past the enemy's side, and it fades out when the
-- selection ends.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
battle.ShowBars()
TeamA.AddMember("J1", 1)

local bar
for _ = 1, 60 do
  test.frames(1)
  bar = test.find("DeployTimingItem")
  if bar then break end
end
test.check(bar, "a deploy bar for the unit deployed from the menu")
local fill = scene.GetComponent(bar, "UIProgressBar")
local first = fill.value
test.seconds(0.5)
test.check(fill.value > first, string.format("the bar fills: %.3f -> %.3f", first, fill.value))
for _ = 1, 150 do
  if not test.find("DeployTimingItem") then break end
  test.frames(1)
end
test.check(not test.find("DeployTimingItem"), "the bar goes when the deploy time is over")

test.check(test.find("HpBar"), "the main towers' health bars")

BlockAreaDisplayMgr.SetPlayerUnitSelectedDisplay("J1")
test.frames(1)
local band = test.find("BlockArea")
test.check(band, "a soldier's forbidden zone")
-- Level 1 opens with the player's frontier at x 1900; the band ends 1000 past the enemy's side.
local right = test.find("TeamB").position.x + 1000
test.check(math.abs(band.position.x - (1900 + right) / 2) < 0.01,
  string.format("the band's middle: %.2f", band.position.x))
BlockAreaDisplayMgr.Clear()
test.seconds(0.5)
test.check(not test.find("BlockArea"), "the band fades out and goes back to its pool")
