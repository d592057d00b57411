-- The player's M2 fired at x 1400 in level 1, pictured 0.6 s later with the camera at x 1400.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
battle.FireSuperWeapon("M2", 1, 1400, 0)
test.seconds(0.6)
battle.LookAt(1400)
test.frames(1)
