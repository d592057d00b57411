-- The battle HUD on level 1 as a player sees it mid-battle: the loadout on the item bar, the energy,
-- a few units on the field, and a soldier being dragged from its item onto the field.
LocalUserProfile.SetPlayerLevel(5)
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
for _, code in ipairs({"E1", "E2", "T1"}) do
  TeamA.AddMember(code, 1)
  TeamB.AddMember(code, 1)
end
test.seconds(6)
local e1
for _, it in ipairs(hud.Items()) do if it.code == "E1" then e1 = it end end
test.check(e1, "an E1 item")
test.pointer("down", -1, e1.x, e1.y)
test.frames(1)
for i = 1, 6 do
  test.pointer("move", -1, e1.x + (420 - e1.x) * i / 6, e1.y + (330 - e1.y) * i / 6)
  test.frames(1)
end
test.frames(2)
