-- Level 1 with the player sending only drop carriers ahead of the front: what they bring fights,
-- so the enemy loses units although the carriers never fire, and nothing logs an error.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)

for round = 1, 3 do
  TeamA.AddMember("F4", 1, 2200)
  TeamA.AddMember("F5", 1, 2400)
  test.seconds(10)
end

local status = battle.Status()
print(string.format("after %.1f s: kills %d, losses %d", status.time, status.kills, status.losses))
test.check(status.kills > 0, "the dropped soldiers and tanks destroyed enemies")
