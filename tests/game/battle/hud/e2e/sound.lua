-- A short battle whose mix is recorded: a J1 deployed (its born sound) walks up to an enemy fort
-- built near the player's end, and it and the player's main tower open fire (their fire sounds).
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
TeamA.AddMember("J1", 1)
test.seconds(1)
battle.BuildFort("C2", -1, 480)
test.seconds(7)
test.check(not battle.Status().over, "the battle goes on")
