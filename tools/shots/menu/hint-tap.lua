-- The finger hint pressing the main menu's army button.
while menu.State().scene ~= "Train" do test.frames(1) end
startup.CompleteTraining()
startup.LoadToLevel1()
while not menu.State().mainPageActive do test.frames(1) end
test.frames(10)
hints.Show({action = "tap", tapPos = hints.WorldPos("UI Root/Camera/MainPage/Content/BtnArmy")})
test.seconds(0.45)
