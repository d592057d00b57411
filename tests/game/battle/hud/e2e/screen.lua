-- The whole battle screen of level 1 as a player meets it: the HUD with its clock and energy, a unit
-- dragged from the item bar deploys and pays without moving the camera while its zones show, a drag
-- on the field pans and the minimap's frame follows, the message list and the minimap are placed,
-- and the HUD's pause button pauses. Points are pixels of a 1280 x 720 screen from the lower left;
-- the UI is 1080 units high from the centre.
LocalUserProfile.SetPlayerLevel(1)
-- J1 is no unit a player unlocks; the loadout takes it once it counts as unlocked.
patch.set("UnitRecordMgr", "GetAllUnlockArmy", function(self, level) return {"J1", "E1"} end)
hud.SetLoadout("J1,E1", "")
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(3)
test.check(hud.Visible(), "the HUD shows")
test.seconds(1)
local labels = hud.Labels()
print(string.format("clock '%s %s', energy '%s'", labels.timeHint, labels.time, labels.energy))
test.check(labels.time:find("^%d+:%d%d$"), "the clock shows a time")
test.check(labels.timeHint ~= "" and not labels.timeHint:find("^%u%l+%u"), "the clock's caption is a text")
test.check(labels.energy:find("^%d+$"), "the energy number shows")
test.check(test.find("HpBar"), "the main towers' health bars are placed")

local root = test.find("CamRoot")
test.check(root ~= nil, "the battle camera's rig")
local function cameraX() return root.position.x end
local j1
for _, it in ipairs(hud.Items()) do if it.code == "J1" then j1 = it end end
test.check(j1 and j1.payable, "a payable J1 on the bar")

-- A drag from the item onto the field: the zones show while it is held and go with the release.
local before, x0 = battle.Energy(), cameraX()
local tx, ty = 600, 420
test.pointer("down", -1, j1.x, j1.y)
test.frames(1)
for i = 1, 4 do
  test.pointer("move", -1, j1.x + (tx - j1.x) * i / 4, j1.y + (ty - j1.y) * i / 4)
  test.frames(1)
end
test.check(hud.Labels().dragging, "the item is held")
test.check(test.find("BlockArea"), "the held soldier's forbidden zone shows")
test.pointer("up", -1, tx, ty)
test.frames(2)
test.check(hud.PlayerUnits("J1") == 1, "the J1 deployed")
local after = battle.Energy()
test.check(after < before - 1.5 and after > before - 2.5,
  string.format("its cost of 2 paid: %.2f -> %.2f", before, after))
test.check(cameraX() == x0, "the drag from the bar did not move the camera: " .. cameraX())
test.seconds(0.5)
test.check(not test.find("BlockArea"), "the zone went with the release")

-- A drag on the field pans, and the minimap's frame follows the camera.
local map = hud.Minimap()
test.check(map and map.started, "the minimap started")
local frame0 = map.frameX
test.pointer("down", -1, 1000, 400)
test.frames(1)
for i = 1, 20 do
  test.pointer("move", -1, 1000 - i * 20, 400)
  test.frames(1)
end
test.pointer("up", -1, 600, 400)
test.frames(3)
test.check(cameraX() > x0 + 200, string.format("the field panned: %.1f -> %.1f", x0, cameraX()))
test.check(hud.Minimap().frameX > frame0, "the minimap's frame followed the camera")

-- The message list and the minimap are the screen's own.
test.check(test.find("MessageList") and test.find("Minimap"), "the message list and the minimap are on the screen")
hud.Post("Reinforcements are coming")
test.frames(1)
local lines = hud.MessageLines().lines
test.check(#lines == 1 and lines[1].text == "Reinforcements are coming", "a message line shows")

-- The pause button at the HUD's top right.
local px, py = 640 + 872 * 2 / 3, 360 + 480 * 2 / 3
test.pointer("down", 0, px, py)
test.frames(1)
test.pointer("up", 0, px, py)
test.seconds(1)
test.check(battle.PageShown("PausePageEx"), "the pause button pauses on PausePageEx")
local paused = battle.Status().time
test.seconds(1)
test.check(math.abs(battle.Status().time - paused) < 0.01, "the battle clock stands while paused")
