-- Level 1 after a first exchange, near the player's tower: the health bars of the tower and of the
-- hurt units, and the deploy bars of two fresh deploys filling.
LocalUserProfile.SetPlayerLevel(3)
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
battle.ShowBars()
for _, code in ipairs({"T1", "J1", "E1", "J2"}) do
  TeamA.AddMember(code, 1)
  TeamB.AddMember(code, 1)
end
test.seconds(9)
TeamA.AddMember("J1", 1)
TeamA.AddMember("T1", 1)
test.seconds(1.5)
battle.LookAt(420)
test.frames(2)
