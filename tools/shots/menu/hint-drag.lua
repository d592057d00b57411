-- The finger hint half-way through a drag from the army button to the map button, over its arrow.
while menu.State().scene ~= "Train" do test.frames(1) end
startup.CompleteTraining()
startup.LoadToLevel1()
while not menu.State().mainPageActive do test.frames(1) end
test.frames(10)
hints.Show({action = "drag", durationTap = 0.3, durationMove = 0.8, arrowVisible = true,
            beginPos = hints.WorldPos("UI Root/Camera/MainPage/Content/BtnArmy"),
            endPos = hints.WorldPos("UI Root/Camera/MainPage/Content/BtnMap")})
test.seconds(1.5)
