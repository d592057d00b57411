-- A battle of scene 6 (its camps, forts and secondary towers) seen as a player pans: the camera at
-- the far right of its overshoot, with the background's sky, hills and near ground behind the field.
LocalUserProfile.ChooseGame("Normal", "6")
battle.LoadScene()
test.frames(2)
for _ = 1, 4 do
  TeamA.AddMember("J1", 1)
  test.frames(15)
end
local rig = test.find("CamRoot")
test.check(rig ~= nil, "the scene has its camera rig")
-- The pannable field is 4000 wide with a margin of 100; the last x is in the overshoot past the
-- right limit (3673 for the 853-wide view), which the camera pulls back from.
for x = 960, 3760, 40 do
  rig.position = {x = x, y = 130, z = -10}
  test.frames(1)
end
test.frames(30)
local status = battle.Status()
test.check(not status.over, "the battle is still on")
test.check(test.find("Basecamps/Camp4") ~= nil, "the scene's camps")
