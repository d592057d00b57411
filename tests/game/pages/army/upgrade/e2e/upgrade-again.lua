-- The run after upgrade.lua on the same user folder: the profile the server kept shows the
-- rifleman at lv2 and the gold spent.
-- A known player signs in straight to the main menu.
for _ = 1, 30000 do
  if menu.State().mainPageActive then break end
  test.frames(1)
end
test.check(menu.State().mainPageActive, "the main menu after sign-in")
test.frames(10)
test.check(army.OpenUpgrade(), "the upgrade tab opens")
test.frames(3)
local s = army.Upgrade()
local e1
for _, it in ipairs(s.army) do if it.code == "E1" then e1 = it end end
test.check(e1 and e1.level == "lv2", "the rifleman is still lv2: " .. tostring(e1 and e1.level))
-- 1000 to start, 200 for reaching level 2, 82 for the upgrade.
test.check(s.gold == 1118, "the gold after the upgrade: " .. s.gold)
