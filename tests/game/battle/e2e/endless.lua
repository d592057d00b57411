-- An endless battle: the scene's spawner sends soldiers whose level rises by one every 20 s up to
-- 12. The player holds the line past the level cap, then stops deploying; the battle ends when the
-- player's main tower falls.
battle.ChooseEndless()
battle.LoadScene()
test.frames(2)

-- The level the spawner should have at clock time t: one more per 20 s, never above 12.
local function levelAt(t) return math.min(1 + math.floor(t / 20), 12) end

local status, top, topAt, nextDeploy = battle.Status(), 1, 0, 0
while not status.over do
  if status.time >= nextDeploy and status.time < 240 then
    TeamA.AddMember("J2", 6)
    TeamA.AddMember("J1", 6)
    nextDeploy = nextDeploy + 3
  end
  local level = battle.EndlessLevel()
  -- The clock moves in half-second ticks, so a rise may show up to one tick off its mark.
  test.check(level >= levelAt(status.time - 0.5) and level <= levelAt(status.time + 0.5),
    string.format("level %d at %.1f s", level, status.time))
  if level > top then top, topAt = level, status.time end
  test.frames(1)
  status = battle.Status()
end

print(string.format("result %s, battle time %.1f s, top level %d from %.1f s, losses %d",
  status.result, status.time, top, topAt, status.losses))
test.check(status.result == "Lose", "judged lost when the player's main tower fell")
test.check(status.time >= 220, "the tower stood long enough to see the level cap")
test.check(top == 12 and topAt >= 219.5 and topAt <= 220.5, "level 12 from 220 s on")
test.check(battle.ResultPost():find('"gameMode":"None"', 1, true), "a battle of no mode")
