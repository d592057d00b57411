-- The level-up page of a new player's first rise, its counts done.
while menu.State().scene ~= "Train" do test.frames(1) end
startup.CompleteTutorials()
startup.LoadToLevel1()
while not menu.State().mainPageActive do test.frames(1) end
test.frames(10)
LocalUserProfile.SetPlayerLevel(2)
while army.LevelUp() == nil do test.frames(1) end
while not army.LevelUp().canClose do test.frames(1) end
test.frames(5)
