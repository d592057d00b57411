-- The run after journey.lua on the same user folder: the profile the server kept (level 1 won, the
-- battle's gold, the troop queue) is what a known player signs in to.
local steps = test.include("steps.lua")
local shot, waitFor, tap = steps.shot, steps.waitFor, steps.tap

waitFor("the main menu after sign-in", function() return menu.State().mainPageActive end, 30000)
test.frames(10)
shot("10-again-main-menu")
local s = map.State()
test.check(s.won["1"] ~= nil, "level 1 is still won")
test.check(s.gold > 1000, "the battle's gold is kept over a new player's 1000: " .. s.gold)
test.check(menu.State().player.gold == s.gold, "the main page shows it")

tap("MainPage/Content/BtnArmy")
waitFor("the deploy page", function() return menu.State().basePage == "Deploy_Page" and army.State().shown end, 60)
tap("Deploy_Page/TopBar/Toggles/ToggleQueue")
test.frames(5)
local q = army.State().queues.army
test.check(#q == 2 and q[1] == "E1" and q[2] ~= "", "the troop queue kept its two units: " .. table.concat(q, ","))
shot("11-again-queue")
tap("Deploy_Page/TopBar/BtnBack")
waitFor("the main page again", function() return menu.State().mainPageActive end, 60)
tap("MainPage/Content/BtnMap")
waitFor("the map", function() return map.State().mapShown end, 60)
test.frames(20)
shot("12-again-map")
