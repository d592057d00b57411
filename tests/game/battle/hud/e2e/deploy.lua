-- A J1 dragged from the HUD onto the field is deployed and paid for; a release on its item or
-- below the bar's top edge builds nothing.
LocalUserProfile.SetPlayerLevel(1)
-- J1 is no unit a player unlocks; the loadout takes it once it counts as unlocked.
patch.set("UnitRecordMgr", "GetAllUnlockArmy", function(self, level) return {"J1", "E1"} end)
local loadout = hud.SetLoadout("J1,E1", "")
test.check(loadout.army[1] == "J1", "J1 in the loadout")
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(3)
test.check(hud.Visible(), "the HUD shows")

local function item(code)
  for _, it in ipairs(hud.Items()) do if it.code == code then return it end end
end
local function players()
  local n = 0
  n = hud.PlayerUnits("J1")
  return n
end
local j1 = item("J1")
test.check(j1, "a J1 item on the bar")
local barTop = hud.Labels().barTop
test.check(j1.y < barTop, string.format("the item (y %.0f) lies below the bar's top edge (%.0f)", j1.y, barTop))

-- A drag from (x, y) to (tx, ty) in a few moves, one frame apart.
local function drag(x, y, tx, ty)
  test.pointer("down", -1, x, y)
  test.frames(1)
  for i = 1, 4 do
    test.pointer("move", -1, x + (tx - x) * i / 4, y + (ty - y) * i / 4)
    test.frames(1)
  end
  test.pointer("up", -1, tx, ty)
  test.frames(2)
end

test.check(j1.payable, "the starting energy pays for a J1")
local before = battle.Energy()
drag(j1.x, j1.y, j1.x + 6, j1.y + 30)  -- back onto its own item
test.check(players() == 0, "a release on the item builds nothing")
drag(j1.x, j1.y, j1.x + 40, barTop - 20)  -- below the bar's top edge
test.check(players() == 0, "a release below the bar builds nothing")
test.check(battle.Energy() >= before, "nothing was paid")
test.check(not item("J1").selected, "the item dropped back")

before = battle.Energy()
drag(j1.x, j1.y, 300, 400)
test.frames(2)
test.check(players() == 1, "a J1 deployed from the drop on the field")
local after = battle.Energy()
test.check(after < before - 1.5 and after > before - 2.5,
  string.format("the J1's cost of 2 paid: %.2f -> %.2f", before, after))
test.check(not hud.Labels().dragging, "the drag is over")

-- With deploy drags switched off no drag builds; switched on again they do.
hud.SetFireEnable(false)
before = battle.Energy()
drag(j1.x, j1.y, 300, 400)
test.check(players() == 1, "no deploy while drags are off")
test.check(battle.Energy() >= before, "nothing paid while drags are off")
hud.SetFireEnable(true)

-- A soldier dropped past the flag frontier, deep on the enemy's side, is refused with the centre
-- message and costs nothing; the camera goes back to where it was.
local rig = test.find("CamRoot")
local home = rig.position.x
battle.LookAt(3400)
test.frames(2)
before = battle.Energy()
drag(j1.x, j1.y, 640, 420)
test.check(players() == 1, "nothing built past the frontier")
test.check(battle.Energy() >= before, "nothing paid past the frontier")
local refusal = hud.CentreLabels().dynamic
test.check(refusal ~= nil and refusal ~= "", "the refusal shows in the centre: " .. tostring(refusal))
battle.LookAt(home)
test.frames(2)

-- A drag from an item the energy does not cover warns once and builds nothing.
hud.Listen("WarnEnergyNotEnough")
battle.SpendEnergy(math.floor(battle.Energy()))
test.frames(1)
test.check(not item("J1").payable, "the J1 is not payable now")
drag(j1.x, j1.y, 300, 400)
test.check(hud.Heard("WarnEnergyNotEnough") == 1, "one energy warning, got " .. hud.Heard("WarnEnergyNotEnough"))
test.check(players() == 1, "nothing built without the energy")
