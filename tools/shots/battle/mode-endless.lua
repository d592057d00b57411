-- An endless battle mid-fight: the spawner's soldiers against the player's units.
battle.ChooseEndless()
battle.LoadScene()
test.frames(2)
for _, code in ipairs({"J1", "J2", "E1", "T1", "F1"}) do TeamA.AddMember(code, 1) end
test.seconds(14)
battle.LookAt(1300)
test.frames(1)
