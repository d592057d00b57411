-- The battle screen's messages in a zombie battle: the first wave's banner (shown 2.5 s in) held at
-- full size, two posted lines in the message list, and the minimap over the field.
LocalUserProfile.ChooseGame("Zombie", "")
battle.LoadScene()
hud.AddMessages()
hud.AddMinimap()
test.frames(2)
TeamA.AddMember("J1", 1)
TeamA.AddMember("J2", 1)
hud.Post("Reinforcements on the way")
test.seconds(1)
hud.Post("Hold the line")
test.seconds(2.2)
