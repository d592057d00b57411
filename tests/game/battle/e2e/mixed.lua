-- Every vehicle, aircraft and bomb or flame kind deployed on both sides of level 1: the battle goes on, they fight,
-- and nothing logs an error (the run fails on any).
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)

local kinds = {"T1", "T2", "T3", "T4", "T5", "T6", "F1", "F2", "F3", "F4", "F5", "J3", "J4"}
-- The drop carriers' drop points: ahead of each side's base.
local dropA = {F4 = 900, F5 = 1100}
local dropB = {F4 = 3100, F5 = 2900}
for round = 1, 2 do
  for _, code in ipairs(kinds) do
    TeamA.AddMember(code, 1, dropA[code])
    TeamB.AddMember(code, 1, dropB[code])
  end
  test.seconds(20)
end

local status = battle.Status()
print(string.format("after %.1f s: over %s, kills %d, losses %d", status.time, tostring(status.over),
  status.kills, status.losses))
test.check(status.kills > 0, "the player's units destroyed enemies")
test.check(status.losses > 0, "the enemy's units destroyed some of the player's")
