-- A mixed battle mid-fight on level 1: tanks, launchers and aircraft of both sides between a gun
-- fort and a missile fort of each side.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
battle.BuildFort("C2", 1, 1200)
battle.BuildFort("C3", 1, 1100)
battle.BuildFort("C2", -1, 2300)
battle.BuildFort("C3", -1, 2400)
for _, code in ipairs({"T1", "T3", "T4", "F1", "F2", "T2", "T5", "J1", "E1"}) do
  TeamA.AddMember(code, 1)
  TeamB.AddMember(code, 1)
end
test.seconds(10.5)
battle.LookAt(1450)
test.frames(2)
