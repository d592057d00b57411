-- Level 1 as the player first sees it, 4 s in: the main tower whole at the player's end, a J1, a
-- tank and a gunship just deployed walking into the view, the camera where the battle put it.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
TeamA.AddMember("J1", 1)
test.seconds(1)
TeamA.AddMember("T1", 1)
TeamA.AddMember("F1", 1)
test.seconds(2)
TeamA.AddMember("J1", 1)
test.seconds(1)
