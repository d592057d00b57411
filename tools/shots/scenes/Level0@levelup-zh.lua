-- The level-up page in Simplified Chinese, a rise of two levels.
while menu.State().scene ~= "Train" do test.frames(1) end
startup.CompleteTutorials()
startup.LoadToLevel1()
while not menu.State().mainPageActive do test.frames(1) end
test.frames(10)
army.Language("Simplified_Chinese")
LocalUserProfile.SetPlayerLevel(3)
while army.LevelUp() == nil do test.frames(1) end
while not army.LevelUp().canClose do test.frames(1) end
test.frames(5)
