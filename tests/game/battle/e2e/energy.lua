-- What a script reads of the player's hand is the battle's own: the units unlocked at the profile's
-- level with their costs, and the energy, which a deploy's payment lowers by the price or, past what
-- there is, leaves alone; it grows back up to its cap and stays there.
test.check(#battle.Unlocked() == 0, "a profile of level 0 has nothing unlocked")
test.check(LocalUserProfile.SetPlayerLevel(1) == 1, "a player of level 1")
local hand = battle.Unlocked()
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)

local cap = battle.EnergyCap()
local cheapest
for _, unit in ipairs(hand) do
  test.check(unit.level >= 1 and unit.cost > 0 and unit.cost <= cap, "a payable unit: " .. unit.code)
  if unit.type == "Normal" and (not cheapest or unit.cost < cheapest.cost) then cheapest = unit end
end
test.check(cheapest, "a soldier, vehicle or aircraft among the unlocked units")

-- A frame's growth at most between the reading and the payment.
local before = battle.Energy()
test.check(before >= cheapest.cost, "the starting energy pays for the cheapest unit")
battle.SpendEnergy(cheapest.cost)
local after = battle.Energy()
test.check(after <= before - cheapest.cost + 0.05 and after >= before - cheapest.cost - 1e-3,
  string.format("paid %d: %.3f -> %.3f", cheapest.cost, before, after))
TeamA.AddMember(cheapest.code, cheapest.level)

local ok, err = pcall(battle.SpendEnergy, math.floor(after) + 1)
test.check(not ok and tostring(err):find("does not cover", 1, true), "no payment past the energy: " .. tostring(err))
ok, err = pcall(battle.SpendEnergy, -1)
test.check(not ok and tostring(err):find("a price is 0 or more", 1, true), "no payment back: " .. tostring(err))
test.check(battle.Energy() >= after, "a refused payment takes nothing")

test.frames(1)
local grown = battle.Energy()
test.check(grown > after, "the energy grows back")
test.seconds(60)
test.check(battle.Energy() == cap, "full at the cap, and no further")
