-- Level 1 mid-fight with a soldier's build item selected: the health bars over the hurt units and
-- forts of both sides, and the forbidden zone's band from the player's flag frontier on.
LocalUserProfile.SetPlayerLevel(3)
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
battle.ShowBars()
battle.BuildFort("C2", 1, 1200)
battle.BuildFort("C2", -1, 2300)
for _, code in ipairs({"T1", "T3", "F1", "J1", "E1"}) do
  TeamA.AddMember(code, 1)
  TeamB.AddMember(code, 1)
end
test.seconds(10)
BlockAreaDisplayMgr.SetPlayerUnitSelectedDisplay("J1")
test.seconds(0.5)
battle.LookAt(1450)
test.frames(2)
