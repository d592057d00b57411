-- The player's M6 fired at x 1400 in level 1, pictured 2.5 s later with the camera at x 1400.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
battle.FireSuperWeapon("M6", 1, 1400, 0)
test.seconds(2.5)
battle.LookAt(1400)
test.frames(1)
