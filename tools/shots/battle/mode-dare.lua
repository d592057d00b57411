-- A dare stage mid-fight.
LocalUserProfile.SetPlayerLevel(5)
LocalUserProfile.ChooseGame("Dare", "")
battle.LoadScene()
test.frames(2)
for _, code in ipairs({"J1", "J2", "E1", "T1", "F1"}) do TeamA.AddMember(code, 1) end
test.seconds(14)
battle.LookAt(1300)
test.frames(1)
