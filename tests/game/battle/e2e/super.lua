-- The player's super weapons fired into level 1 through the real binary and its shipped templates:
-- each flies, lands or explodes and the battle runs on without an error.
local ok, err = pcall(battle.FireSuperWeapon, "M1", 1, 1000, 0)
test.check(not ok and tostring(err):find("no battle is running", 1, true), "no firing without a battle: " .. tostring(err))

LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
for i, code in ipairs({"M1", "M2", "M3", "M4", "M5", "M6", "M7"}) do
  battle.FireSuperWeapon(code, 1, 900 + 200 * i, 0)
end
test.seconds(8)  -- the missiles are back in their pools, the mines armed, the bombs gone off
local status = battle.Status()
test.check(not status.over, "the battle runs on")
print(string.format("battle time %.1f s, kills %d, losses %d", status.time, status.kills, status.losses))
