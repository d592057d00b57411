-- A zombie battle fought to its end: a steady stream of soldiers clears every wave of the table,
-- the wave after the last one wins, and the result shows the wave reached and each wave's gold once.
LocalUserProfile.ChooseGame("Zombie", "")
battle.LoadScene()
test.frames(2)  -- the scene comes at the start of the next frame, the towers at that frame's end

local status, nextDeploy, lastWave = battle.Status(), 0, 0
while not status.over do
  if status.time >= nextDeploy then
    TeamA.AddMember("J2", 8)
    TeamA.AddMember("J1", 8)
    nextDeploy = nextDeploy + 2
  end
  local wave = battle.ZombieWave()
  test.check(wave == lastWave or wave == lastWave + 1, "waves come one at a time, not " .. wave)
  lastWave = wave
  test.frames(1)
  status = battle.Status()
end

local post = battle.ResultPost()
print(string.format("result %s, battle time %.1f s, wave %d, kills %d, losses %d",
  status.result, status.time, battle.ZombieWave(), status.kills, status.losses))
print("result post " .. post)
test.check(status.result == "Win", "the player wins after the last wave")
test.check(battle.ZombieWave() == 20, "the battle ends on the table's last wave")
test.check(post:find('"wave":"20"', 1, true), "the result shows the wave reached")
-- The sample pays 50 gold per wave number: 50 * (1 + ... + 20).
test.check(post:find('"gold":"10500"', 1, true), "each cleared wave paid once")
-- The first wave starts 2 s in; every later one follows its clear by 5.95 s at least.
test.check(status.time >= 2 + 19 * 5.95, "the banners' waits were kept")
test.check(status.kills > 0, "the zombies fell")
