-- Level 1 won by a steady stream of heavy soldiers: they take the enemy main tower in time.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)  -- the scene comes at the start of the next frame, the towers at that frame's end

local status, nextDeploy = battle.Status(), 0
while not status.over do
  if status.time >= nextDeploy then
    TeamA.AddMember("J2", 1)
    TeamA.AddMember("J1", 1)
    nextDeploy = nextDeploy + 2
  end
  test.frames(1)
  status = battle.Status()
end

print(string.format("result %s, battle time %.1f s of %.0f, kills %d, losses %d",
  status.result, status.time, status.limit, status.kills, status.losses))
print("result post " .. battle.ResultPost())
test.check(status.result == "Win", "the player wins")
test.check(status.limit > 0 and status.time < status.limit, "won before the time ran out")
test.check(status.kills > 0, "the enemy lost units")
test.check(battle.ResultPost():find('"rst":"1"', 1, true), "the post carries the win")
local ok, err = pcall(TeamA.AddMember, "J1", 1)
test.check(not ok and tostring(err):find("the battle is over", 1, true), "no deployment after the end")
