-- Level 11, whose enemy waves may field gunships: the player sends gunships and bombers, which fly
-- in over the enemy's soldiers and forts and fight a minute of battle.
LocalUserProfile.ChooseGame("Normal", "11")
battle.LoadScene()
test.frames(2)

local status, nextDeploy, sent = battle.Status(), 0, 0
while not status.over and status.time < 60 do
  if status.time >= nextDeploy then
    TeamA.AddMember(sent % 2 == 0 and "F1" or "F2", 1)
    sent = sent + 1
    nextDeploy = nextDeploy + 3
  end
  test.frames(1)
  status = battle.Status()
end

print(string.format("aircraft sent %d, battle time %.1f s, kills %d, losses %d",
  sent, status.time, status.kills, status.losses))
test.check(sent >= 10, "the aircraft kept coming")
test.check(status.kills > 0, "the aircraft destroyed enemy units")
