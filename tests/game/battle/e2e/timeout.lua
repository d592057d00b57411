-- Level 1 with nothing deployed: the player cannot win. Either the enemy takes the player's main
-- tower, or the time runs out with every tower standing, which the tower state judges a draw.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)  -- the scene comes at the start of the next frame, the towers at that frame's end

local status = battle.Status()
while not status.over do
  test.frames(1)
  status = battle.Status()
end

print(string.format("result %s, battle time %.1f s of %.0f, kills %d, losses %d",
  status.result, status.time, status.limit, status.kills, status.losses))
print("result post " .. battle.ResultPost())
test.check(status.limit > 0 and status.time <= status.limit, "ended within the time limit")
if status.result == "Planish" then
  test.check(status.time == status.limit, "a draw only at the time-out")
else
  test.check(status.result == "Lose", "judged lost or drawn, not " .. status.result)
end
test.check(status.losses == 0, "no player unit was there to lose")
local rst = status.result == "Lose" and "-1" or "0"
test.check(battle.ResultPost():find('"rst":"' .. rst .. '"', 1, true), "the post carries the result")
