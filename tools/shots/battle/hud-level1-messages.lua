-- The battle screen's messages in level 1 after 7 s: the lasting "energy full" hint (nothing is
-- spent), the start announcement above a later line in the list, and the minimap with the
-- player's soldiers marching.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
hud.AddMessages()
hud.AddMinimap()
test.frames(2)
for i = 1, 3 do
  TeamA.AddMember("J2", 1)
  test.seconds(1)
end
battle.LookAt(900)
test.seconds(2)
hud.Post("Scouts report movement ahead")
test.seconds(2)
