-- The whole battle screen of level 1 as a player sees it 6 s in: the HUD with its clock and energy,
-- a J2 being dragged from the item bar with its forbidden zone showing, the message list with a
-- line, the minimap and the deploy and health bars of what is on the field.
LocalUserProfile.SetPlayerLevel(1)
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
TeamA.AddMember("J2", 1)
test.seconds(3)
hud.Post("Scouts report movement ahead")
test.seconds(2)
local item = hud.Items()[1]
if item then
  test.pointer("down", -1, item.x, item.y)
  test.frames(1)
  for i = 1, 4 do
    test.pointer("move", -1, item.x + (700 - item.x) * i / 4, item.y + (430 - item.y) * i / 4)
    test.frames(1)
  end
end
test.frames(3)
