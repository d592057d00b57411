-- The training battle's opening: the talking soldiers near x 2510, the second one's speech bubble up.
LocalUserProfile.SetPlayerLevel(1)
LocalUserProfile.ChooseGame("Train", "0")
battle.LoadScene()
test.frames(2)
while training.State().step ~= "SoldierTalk_02" do test.frames(1) end
test.seconds(4.5)
