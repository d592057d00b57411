-- The player's M3 fired at x 1400 in level 1, pictured 4 s later (the mines under their parachutes) with the camera at x 1400.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
battle.FireSuperWeapon("M3", 1, 1400, 0)
test.seconds(4)
battle.LookAt(1400)
test.frames(1)
