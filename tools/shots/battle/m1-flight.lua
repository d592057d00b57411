-- The player's M1 fired at x 1400 in level 1, pictured 0.5 s later with the camera at x 700.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
battle.FireSuperWeapon("M1", 1, 1400, 0)
test.seconds(0.5)
battle.LookAt(700)
test.frames(1)
