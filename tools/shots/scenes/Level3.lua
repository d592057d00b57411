-- The loader's screen uncovered (its 0.5 s fade is over), on the way to the main menu.
menu.LoadLevel2()
test.frames(24)
