-- The loader's screen uncovered (its 0.5 s fade is over), on the way from the main menu back to it.
menu.LoadLevel2()
test.frames(24)
