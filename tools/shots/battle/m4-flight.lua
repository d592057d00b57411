-- The player's M4 fired at x 1400 in level 1, pictured 0.9 s later with the camera at x 1150.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
battle.FireSuperWeapon("M4", 1, 1400, 0)
test.seconds(0.9)
battle.LookAt(1150)
test.frames(1)
