-- The training's M1 step: two enemy soldiers lined up on the enemy side, the HUD risen with M1 alone
-- in its bar and the strike's hint shown.
LocalUserProfile.SetPlayerLevel(1)
LocalUserProfile.ChooseGame("Train", "0")
battle.LoadScene()
test.frames(2)
training.EnterNextStep(5)
while not training.State().isCanFirMissle_06 do test.frames(1) end
test.seconds(0.6)
