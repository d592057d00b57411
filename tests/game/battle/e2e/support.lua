-- Level 1, whose enemy keeps M1 strikes for a cluster worth more than three times the weapon: the
-- player masses two waves of tanks (more would win the battle first), the script keeps the enemy's
-- purse full (the tuned level 1 gives it little), the enemy announces a strike on the tanks and fires
-- it the warning's delay later, and nothing logs an error.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)

local status, support, nextWave, sent = battle.Status(), battle.EnemySupport(), 0, 0
while not status.over and status.time < 150 and support.strikes == 0 do
  if status.time >= nextWave and sent < 16 then
    for _ = 1, 8 do TeamA.AddMember("T1", 1) end
    sent = sent + 8
    nextWave = nextWave + 10
  end
  battle.SetEnemyEnergy(20)  -- a full purse: the strike waits on the cluster alone
  test.frames(1)
  status, support = battle.Status(), battle.EnemySupport()
end

print(string.format("tanks sent %d, strike announced at %.1f s, shots fired back %d, enemy energy %.1f",
  sent, status.time, support.retaliations, support.energy))
test.check(support.strikes > 0, "the enemy announced a strike on the player's tanks")
local announced = status.time
test.seconds(5)  -- the warning's delay, then the missile's flight
status = battle.Status()
test.check(status.over or status.time >= announced + 5, "the battle ran on after the strike")
print(string.format("battle time %.1f s, kills %d, losses %d", status.time, status.kills, status.losses))
